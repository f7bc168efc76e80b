#pragma once

#include "KestavoProcessor/IParametersModifier.h"
#include "KestavoProcessor/IProcessorSlotHost.h"
#include "KestavoProcessor/LoadProcessorFactories.h"
#include "KestavoProcessor/PluginCache.h"
#include "KestavoProcessor/PluginSlot.h"
#include "KestavoProcessor/PrePlugInHandler.h"
#include "KestavoProcessor/RealtimeLogLine.h"
#include "KestavoProcessor/SlotLock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Kestavo
{
class InstrumentParamDesc;
}

namespace Kestavo::ZuzevuvEda
{
class IPerformanceManager;

/**
 * The DSP engines of one plug-in instance. Each processor slot has three engine places: the one
 * that plays, the one a preset transition is replacing (it may still sound) and one prepared for
 * the next preset. The manager loads the DSP module of every described processor once, creates
 * engines (taking spare ones from its engine cache when it can), applies the sample rate and
 * block-size limit to them, binds the instrument's parameters to them, and guards every slot with
 * the locks the audio thread shares with the other threads.
 *
 * Threads. The audio thread (the mixer) only reads places whose slot lock it took and only
 * changes which place plays (StartTransition). Every other operation runs on a non-audio thread
 * (message thread or preset loader) and is serialised by an internal mutex that is never held
 * while waiting for a slot lock; a caller that changes the places of a slot holds that slot's lock
 * (LockSlotFromUI) and must not wait for the audio thread meanwhile. Discarded engines are
 * destroyed on the collector thread "PluginGC", never on the audio thread.
 */
class PlugInsManager : public IProcessorSlotHost
{
public:
    static constexpr std::uint32_t kMaxSlots = 3;
    static constexpr std::int32_t kOwnInstrumentId = 12;
    static constexpr std::uint32_t kPoolThreads = 4;

    /** How many engines of one processor the cache keeps ready at least and at most. */
    struct CacheSetting
    {
        std::uint32_t minimum = 0;
        std::uint32_t maximum = 0;
    };

    using CacheSettings = std::unordered_map<std::int32_t, CacheSetting>;

    /** Called around the values pushed into a new engine (slot, handler, variant). */
    using BindingNotification = std::function<void(std::uint32_t, PlugInHandler&, bool)>;

    /** One engine parameter the audio thread reads back for the editor. */
    struct PollEntry
    {
        ParamId mParameterId = 0;
        std::int32_t mProcessorIndex = -1;
        bool mIsData = false;
        float mFloat = 0.0f;
        std::vector<std::uint8_t> mData; // capacity fixed when the lists are built
        std::int32_t mSize = 0;          // bytes of the last value read (4 for a float)
        std::int32_t mStepCount = 0;     // the engine's step count of the parameter
    };

    struct PollLists
    {
        std::vector<PollEntry> mAlways;
        std::vector<PollEntry> mShown; // only while the controller shows the slot
        std::int32_t mProcessorId = -1;
    };

    /** Starts the collector thread. @thread message */
    PlugInsManager();
    ~PlugInsManager() override;

    PlugInsManager(const PlugInsManager&) = delete;
    PlugInsManager& operator=(const PlugInsManager&) = delete;

    /**
     * One slot when the description names one processor, else three; checks the descriptors.
     * The modifier answers the parameter values pushed into new engines (not owned).
     * @thread message
     */
    bool Init(IParametersModifier* modifier, IPerformanceManager* performanceManager);
    /**
     * Loads every described module, puts the main engine in slot 0, fills the engine cache.
     * False (logged) when a module is missing: its slots stay empty. @thread message
     */
    bool LoadPlugInsFactories();
    /** Loads one processor's module and keeps its factories. @thread message */
    bool LoadPlugInFactory(std::int32_t processorId);

    /**
     * Makes the place hold an engine of the processor (-1: empty), reusing the engine it has, a
     * cached one, or a new one; a replaced engine goes to the cache or the collector.
     * @thread message or loader, holding the place's slot lock
     */
    bool PutProcessorInstanceInSlot(PluginSlot& place, std::int32_t processorId,
                                    std::int32_t instrumentId);
    /** A new engine in the place (an engine it held goes to the collector). @thread message */
    bool CreateEngineInSlot(PluginSlot& place, std::int32_t processorId, std::int32_t instrumentId,
                            bool forceInfoVersion1);
    /** Applies the current sample rate and block-size limit where they differ. @thread message */
    bool SetUpPluginSlot(PluginSlot& place);

    /** Hands the prepared engine of the slot to the cache or the collector. @thread message */
    void ReleasePreloadedEngine(std::uint32_t slot);

    /**
     * Puts the prepared engine of the slot into play at once (no transition); the engine it
     * replaces goes to the cache or the collector. False when nothing is prepared.
     * @thread message or loader, holding the slot lock
     */
    bool SwapPreloadedIntoPlay(std::uint32_t slot);

    /**
     * Starts a preset transition: the prepared engine plays, the playing one becomes the
     * outgoing one. Refused (false) while the outgoing place still holds an engine, without a
     * prepared engine, or when a lock is busy. Moves nothing: only which place plays changes.
     * @thread audio (between blocks; takes and releases both locks of the slot)
     */
    bool StartTransition(std::uint32_t slot) noexcept;

    /**
     * Ends a transition: hands the outgoing engine to the cache or the collector under the
     * outgoing lock. @thread message
     */
    bool ReleaseOutgoingEngine(std::uint32_t slot);

    /**
     * The non-audio side of a slot's lock (true: wait and take; false: release). Never wait for
     * the audio thread while holding it. @thread message or loader
     */
    void LockSlotFromUI(bool lock, std::uint32_t slot);
    void LockOutgoingFromUI(bool lock, std::uint32_t slot);

    /**
     * Stores the rate and limit, applies them to every place and resets the rebufferizers.
     * @thread message, while no block is processed
     */
    void SetProcessingSetUp(float sampleRate, std::optional<std::uint32_t> maxBlockSize);

    float GetSampleRate() const { return mSampleRate; }

    /** 1 or 3 after Init, 0 before. @thread any */
    std::uint32_t GetSlotCount() const { return mSlotCount.load(); }

    /** The places of a slot (below GetSlotCount). The caller holds the matching lock. */
    PluginSlot& GetPlugInSlot(std::uint32_t slot);
    PluginSlot& GetOutgoingPlugInSlot(std::uint32_t slot);
    PluginSlot& GetPreloadedPlugInSlot(std::uint32_t slot);

    /** Locks of slots 0 to 2 (all three exist whatever the slot count). @thread any */
    SlotLock& GetSlotLock(std::uint32_t slot) { return mSlotLocks[slot]; }

    SlotLock& GetOutgoingLock(std::uint32_t slot) { return mOutgoingLocks[slot]; }

    /**
     * The instrument id of the main processor's engines (the product's own, 12, unless a test
     * host loads its description under another id). @thread message, before loading
     */
    void SetMainInstrumentId(std::int32_t instrumentId) { mMainInstrumentId = instrumentId; }

    std::int32_t GetMainInstrumentId() const { return mMainInstrumentId; }

    /** Preset-transition kind: 0 none, 1 switch at first note, 2 play both, 3 automatic. */
    void SetTransitionKind(std::uint32_t kind) { mTransitionKind.store(kind); }

    void SetSmoothTransition(bool smooth) { mSmoothTransition.store(smooth); }

    bool IsSmoothTransition() const { return mSmoothTransition.load(); }

    // The engine cache: every operation below runs on the message thread or the loader's.

    /**
     * Engine cache settings (per processor id, and the most engines that may exist at once; 0
     * disables the cache). Min above max counts as max. Then InitEngineCache when loaded.
     * @thread message
     */
    void SetCacheSettings(CacheSettings settings, std::uint32_t capacity);
    /** Evicts what the settings no longer allow, creates what they ask for (four at a time). */
    void InitEngineCache();
    /**
     * Keeps a discarded engine (moved out of its place first) when the settings want it, else
     * hands it to the collector; true when kept. Main-processor engines are always kept.
     */
    bool AddToCacheOrDestroy(PluginSlot&& place);
    /** Evicts the oldest cached engine whose processor has more than its minimum. */
    bool EvictOldest();
    /** Places of the slots naming the processor (engine or not) plus its cached engines. */
    std::uint32_t CountEnginesOf(std::int32_t processorId);
    /** Places of the slots holding an engine plus every cached engine. */
    std::uint32_t CountEngines();

    std::size_t GetCachedEngineCount();

    PluginGC& GetCollector() { return mPluginCache.GetCollector(); }

    /**
     * Binds the slot's parameters to a new engine, pushes the current values into it and
     * prepares the engine-parameter polling. Holds the slot's hold parameter at 1 meanwhile and
     * flashes "All Sounds Off". @thread message or loader, holding the slot lock
     */
    bool BindVst3AndEngineParameters(PluginSlot& place, bool variant, std::uint32_t slot,
                                     std::int32_t instrumentId,
                                     const BindingNotification& notification = {});
    /**
     * Binds every descriptor of the slot's instrument once per engine (a bound engine returns
     * true at once). The description's own parameters that no engine knows (the last internal
     * ones, the host-exposed ones just before the MIDI-controller helpers) are marked not sent;
     * any other unknown one fails the binding. @thread message or loader, holding the slot lock
     */
    bool BindSlotParameters(PluginSlot& place, std::uint32_t slot, std::int32_t instrumentId);
    /** Binds one descriptor (local id) and pushes its current value into the engine. */
    bool InitBindingParamId(PluginSlot& place, ParamId id, std::uint32_t slot,
                            std::uint32_t localId, InstrumentParamDesc& set);
    /**
     * Pushes the current values of the instrument's value lists (the state lists, or the preset
     * lists for `variant`) and the controller's extra values into the engine.
     */
    void PushSlotParameterValues(std::uint32_t slot, std::int32_t instrumentId,
                                 PlugInHandler& handler, std::int32_t processorId, bool variant,
                                 const BindingNotification& notification);
    /** The engine-reported parameters of the slot to poll, under every poll lock. */
    void BuildPollLists(std::uint32_t slot, std::int32_t instrumentId, std::int32_t processorId,
                        PlugInHandler& handler);

    /**
     * Reads the engine-reported parameters of the slot into the poll lists; false when the slot
     * has no engine or its poll lists are busy. @thread audio, holding the slot lock
     */
    bool PollEngineParameters(std::uint32_t slot) noexcept;

    /** Takes the "poll updated" mark (read and cleared at once). @thread any */
    bool TakePollUpdated() noexcept { return mPollUpdated.exchange(0) != 0; }

    /**
     * Copies the slot's polled values under its poll lock, then hands each entry to `visit`
     * without the lock: the always-polled ones, then (with `includeShown`) those polled only
     * while the slot is shown. @thread message
     */
    void ReadPolledValues(std::uint32_t slot, const std::function<void(const PollEntry&)>& visit,
                          bool includeShown = true);

    /** The shared pre-processor handler, null for modules without one. @thread message */
    PrePlugInHandler* GetPreProcessorHandler();

    // IProcessorSlotHost: the audio thread calls these for slots whose lock it holds.
    PlugInHandler* GetPlayingHandler(std::uint32_t slot) noexcept override;
    std::optional<std::int32_t> GetPlayingProcessorId(std::uint32_t slot) noexcept override;

    std::uint32_t GetTransitionKind() const noexcept override { return mTransitionKind.load(); }

private:
    /** The three places of one slot; which plays and which is outgoing is an atomic index. */
    struct SlotPlaces
    {
        std::array<PluginSlot, 3> mPlaces;
        std::atomic<std::uint8_t> mPlaying{0};
        std::atomic<std::uint8_t> mOutgoing{1};

        std::uint8_t Preloaded() const
        {
            return static_cast<std::uint8_t>(3 - mPlaying.load() - mOutgoing.load());
        }
    };

    bool CreateEngineInPlace(PluginSlot& place, std::int32_t processorId, std::int32_t instrumentId,
                             bool forceInfoVersion1);
    void CreateProcessor(std::int32_t processorId, PluginSlot* place);
    bool SetUpPluginSlotLocked(PluginSlot& place);
    CacheSetting& SettingOf(std::int32_t processorId);
    void EvictOne();
    void AcquirePollLocks();
    void ReleasePollLocks();
    bool PollEntries(std::vector<PollEntry>& entries, PlugInHandler& handler) noexcept;

    // Declared first, destroyed last: the modules outlive every engine they made.
    std::recursive_mutex mMutex;
    IParametersModifier* mParametersModifier = nullptr;
    IPerformanceManager* mPerformanceManager = nullptr;
    float mSampleRate = 44100.0f;
    // Until the host sets processing up, an engine keeps the rate it was made with: a rate told
    // before would have it prepare for a rate the host may never use (its reverb's layouts).
    bool mHostRateSet = false;
    std::optional<std::uint32_t> mMaxBlockSize;
    bool mLoaded = false;
    std::int32_t mMainInstrumentId = kOwnInstrumentId;
    std::atomic<std::uint32_t> mTransitionKind{0};
    std::atomic<bool> mSmoothTransition{false};
    std::vector<std::unique_ptr<DynamicLibrary>> mLibraries;
    std::map<std::int32_t, ProcessorFactoryPair> mPlugInFactories;
    std::mutex mPreProcessorMutex; // the shared handler may be made by the cache's pool threads
    std::unique_ptr<PrePlugInHandler> mPreProcessorHandler;
    std::atomic<std::uint32_t> mSlotCount{0};
    std::array<SlotPlaces, kMaxSlots> mSlots;
    CacheSettings mCacheSettings;
    std::uint32_t mCacheCapacity = 0;
    std::array<std::atomic<std::int32_t>, kMaxSlots> mPollLocks{};
    std::atomic<std::uint8_t> mPollUpdated{0};
    std::array<PollLists, kMaxSlots> mPollLists;
    std::array<PollLists, kMaxSlots> mPollListsCopy;
    std::array<SlotLock, kMaxSlots> mSlotLocks;
    std::array<SlotLock, kMaxSlots> mOutgoingLocks;
    RealtimeLogLimiter mTransitionLimiter;
    // Declared last, destroyed first: cached engines go, then the collector stops.
    PluginCache mPluginCache;
};
} // namespace Kestavo::ZuzevuvEda
