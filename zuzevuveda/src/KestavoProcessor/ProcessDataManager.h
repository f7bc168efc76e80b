#pragma once

#include "KestavoProcessor/IHardwareOutputQueues.h"
#include "KestavoProcessor/IProcessDataController.h"
#include "KestavoProcessor/IProcessorSlotHost.h"
#include "KestavoProcessor/OutputMessageQueue.h"
#include "KestavoProcessor/ProcessDataWithBuffers.h"
#include "KestavoProcessor/ProcessRecords.h"
#include "KestavoProcessor/RealtimeLogLine.h"
#include "KestavoProcessor/SpscRing.h"
#include "KestavoProcessorContract.h"
#include "graphics/feedback/FeedbackStreamBuffer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <tsl/robin_map.h>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
class PlugInHandler;

/**
 * The bridge between the threads that edit parameters (the message thread and the preset
 * loader's thread) and the audio thread that runs the engines. Per processor slot it keeps
 * bounded lock-free rings: values, data blocks and notes go to the audio thread; values and data
 * blocks the engines report come back and a 20 ms timer on the message thread hands them to the
 * controller with change source 3 (engine). After a second of ticks that found at most one
 * report, the timer looks only every kRestPeriodMs (with an editor open: kEditorRestPeriodMs, so
 * that its meters still follow the first sound promptly) until more comes back or the message
 * thread sends something, so that an instance at rest wakes next to nothing. It also holds
 * what the per-block preparation needs on the audio thread: value mirrors, the note bases, held
 * notes, MIDI output settings and scratch containers reserved once.
 *
 * Each ring has one producing and one consuming thread, as its name says; nothing on the audio
 * thread allocates, locks or blocks.
 */
class ProcessDataManager
{
public:
    static constexpr std::uint32_t kSlotCount = 4;      // ring sets; three slots carry engines
    static constexpr std::uint32_t kParameterSlots = 3; // slots with value mirrors
    static constexpr std::int32_t kEngineSource = 3;    // change source of engine reports
    static constexpr int kTimerPeriodMs = 20;
    static constexpr int kRestPeriodMs = 100;
    static constexpr int kEditorRestPeriodMs = 50;
    static constexpr int kTicksBeforeRest = 50;
    static constexpr std::int32_t kMessagesPerTick = 512;

    using ParameterValuePairs = std::vector<std::pair<ParamId, float>>;

    /**
     * The rings of one slot. The ones that only the message thread and the preset loader fill
     * (values, data blocks, notes) are left untouched until they push (most of their cells never
     * hold anything); the rings the audio thread fills are written before the slot may process:
     * the slot's own (WriteCells) for slot 0 at construction and for the other slots when the
     * processing set-up finds them, and the cross-slot ring, which only other slots' blocks fill,
     * when there is more than one slot (WriteSlotRings).
     */
    struct SlotQueues
    {
        SpscRing<Processor::ParameterDataRecord, 4096, RingCells::Untouched> mMessageInputQueue;
        SpscRing<UiParameterMessage, 16384, RingCells::Untouched> mParamInputQueue;
        SpscRing<CrossSlotParameterChange, 1792, RingCells::Deferred> mCrossSlotParamQueue;
        SpscRing<Processor::MidiEventRecord, 1024, RingCells::Untouched> mMidiInputQueue;
        SpscRing<Processor::MidiEventRecord, 1024, RingCells::Deferred> mDeferredMidiQueue;
        OutputMessageQueue mMessageOutputQueue;
        SpscRing<Processor::ParameterChange, 4096, RingCells::Deferred> mParamOutputQueue;
        SpscRing<Processor::ParameterDataRecord, 4096, RingCells::Deferred> mMessageReturnQueue;

        /** The rings the slot's own block fills (not the cross-slot ring). */
        void WriteCells() noexcept;
    };

    /** Where the timer comes from: JUCE's message thread, or the caller (tests, tools). */
    enum class TimerMode
    {
        Juce,
        Manual,
    };

    /** Rings, arenas and scratch containers; with TimerMode::Juce also the 20 ms timer. */
    explicit ProcessDataManager(TimerMode timerMode = TimerMode::Juce); // @thread message
    virtual ~ProcessDataManager();

    ProcessDataManager(const ProcessDataManager&) = delete;
    ProcessDataManager& operator=(const ProcessDataManager&) = delete;

    /**
     * Binds the controller, the slots and the hardware controller's output queues (may be null);
     * looks up "MIDI Channel" and the slot-0 note base.
     */
    void SetUp(IProcessDataController* controller, IProcessorSlotHost* slots,
               IHardwareOutputQueues* hardwareQueues = nullptr); // @thread message

    /** Replaces the hardware output queues; null before their owner goes. @thread message */
    void SetHardwareOutputQueues(IHardwareOutputQueues* queues) noexcept
    {
        mHardwareQueues.store(queues, std::memory_order_release);
    }

    /**
     * With more than one slot, writes the rings the audio thread fills for slots 1 to
     * `slotCount` - 1 and the cross-slot rings of slots 0 to `slotCount` - 1 (slot 0's own are
     * written at construction), once each. @thread message, while the host processes no block
     */
    void WriteSlotRings(std::uint32_t slotCount) noexcept;

    /** After a slot's engine received its parameters: instrument, mirrors, note base. */
    void SetUpSlot(std::uint32_t slot); // @thread message

    /**
     * Sends an edited value (a float, a data block or a note) towards the slot's engine: at once
     * through the handler before the host's first process call, else through the slot's rings.
     * @thread message or the preset loader's thread
     */
    bool PushParamDataToProcessorFromUIThread(ParamId id, const void* value, std::size_t size);

    /** @thread audio */
    bool AddParameterPacketOnOutputQueue(const Processor::ParameterChange& change,
                                         std::uint32_t slot) noexcept;

    /** Empties a slot's rings (and MIDI rings when asked) while it does not process. */
    void ClearQueues(std::uint32_t slot, bool clearMidi); // @thread message

    /** Delivers what the engines reported (at most 514 messages and values per slot). */
    virtual void timerCallback(); // @thread message
    /** The JUCE timer's period now; 0 without one (TimerMode::Manual). @thread message */
    int GetTimerPeriodMs() const;

    /** One feedback stream per engine feedback channel, at the sample rate. @thread message */
    void SetFeedbackStreamCount(std::uint32_t slot, std::uint32_t count, float sampleRate);

    // Per block, on the audio thread, in this order for each slot: SetUpKestavoProcessData,
    // SetUpMidi, the handler's Process, TearDownKestavoProcessData.

    bool SetUpKestavoProcessData(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& record,
                                 std::uint32_t slot, PlugInHandler& handler,
                                 bool withParameters) noexcept;
    void SetUpAudio(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& record,
                    PlugInHandler& handler) noexcept;
    bool SetUpParams(Steinberg::Vst::IParameterChanges* changes, ProcessDataWithBuffers& record,
                     std::uint32_t slot, PlugInHandler& handler) noexcept;
    bool AddParameterPacketOnAudioEngineQueue(ProcessDataWithBuffers& record, ParamId id,
                                              float value, std::int32_t sampleOffset,
                                              std::uint32_t slot, PlugInHandler& handler) noexcept;
    void SetUpMidi(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& record,
                   std::uint32_t slot, PlugInHandler& handler, std::int32_t* mode) noexcept;
    /** True for a note-on. */
    bool AddMidiEvent(std::uint32_t slot, PlugInHandler& handler, ProcessDataWithBuffers& record,
                      const Processor::MidiEventRecord& event, std::int32_t* mode,
                      bool live) noexcept;
    bool TearDownKestavoProcessData(ProcessDataWithBuffers& record,
                                    Steinberg::Vst::ProcessData& host, std::uint32_t slot,
                                    PlugInHandler& handler, bool withOutputs) noexcept;
    void EchoNoteEvents(std::uint32_t slot, const Processor::MidiEventRecord* events,
                        std::int32_t count) noexcept;
    /** The block's notes to the hardware output while it forwards every note. */
    void ForwardNotesToHardware(const ProcessDataWithBuffers& record, std::uint32_t slot) noexcept;

    /** Hooks for subclasses; the defaults do nothing and accept every event. @thread audio */
    virtual void OnHostMidi(std::uint32_t slot, PlugInHandler& handler,
                            Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& record,
                            std::int32_t* mode) noexcept;
    virtual void OnOutputMidi(std::uint32_t slot, ProcessDataWithBuffers& record,
                              Steinberg::Vst::ProcessData& host) noexcept;
    virtual bool AcceptMidiEvent(std::uint32_t slot, PlugInHandler& handler,
                                 ProcessDataWithBuffers& record, std::uint32_t word,
                                 std::int32_t sampleOffset) noexcept;

    /** The last value the audio thread knows for an id of slots 0 to 2 (0 unknown). @thread any */
    float GetMirror(ParamId id) const noexcept;
    void SetMirror(ParamId id, float value) noexcept;

    /** Scratch for the controller's audio-thread mapping work (reserved for 100 entries). */
    ParameterValuePairs& GetScratchPairs(std::size_t which) { return mScratchPairs[which]; }

    using ScratchTable = tsl::robin_map<ParamId, std::int32_t>; // flat: clear keeps its room

    ScratchTable& GetScratchTable(std::size_t which) { return mScratchTables[which]; }

    SlotQueues& GetSlotQueues(std::uint32_t slot) { return mRings->mSlots[slot]; }

    std::int32_t GetHeldNoteCount(std::uint32_t slot) const { return mHeldNoteCounts[slot]; }

    bool IsNoteHeld(std::uint32_t slot, std::uint32_t note) const
    {
        return (mHeldNotes[slot][note / 64] >> (note % 64) & 1u) != 0;
    }

    const std::vector<std::unique_ptr<JuceKestavoLib::FeedbackStreamBuffer>>&
    GetFeedbackStreams(std::uint32_t slot) const
    {
        return mFeedbackStreams[slot];
    }

    bool IsSetUp() const { return mSetUp.load(); }

    /** Engine data blocks dropped so far (ring full, or no arena room). @thread any */
    std::uint64_t GetDroppedOutputMessages(std::uint32_t slot) const
    {
        return mDroppedOutputMessages[slot].load(std::memory_order_relaxed);
    }

    bool IsOutputOverflowing(std::uint32_t slot) const { return mOutputOverflow[slot].load() != 0; }

    /**
     * Whether a block of the slot would take nothing from the message thread (no data, parameter
     * or MIDI waiting in its rings) and leave nothing behind (no engine change waiting for room
     * in the output ring), and the block's own road is set up. @thread audio
     */
    bool IsSlotQuiet(std::uint32_t slot) const noexcept;

    /**
     * What a block the slot's engine skips still does: the hardware output's worker is woken
     * when the message thread queued something for it. @thread audio
     */
    void ServeSkippedBlock() noexcept;

    /** The slot's MIDI output settings (construction: global mode 2, slot mode 1, no overrides). */
    struct MidiOutputSettings
    {
        bool mEnabled = true;
        std::int32_t mMode = 2;
        std::optional<std::uint8_t> mChannelOverride;
        std::array<std::int32_t, kSlotCount> mSlotModes = {1, 1, 1, 1};
        std::array<std::optional<std::uint8_t>, kSlotCount> mSlotChannelOverrides;
    };

    MidiOutputSettings& GetMidiOutputSettings() { return mMidiOutput; }

    /** Whether the plug-in runs directly in Ableton Live (set at start-up). @thread any */
    void SetLiveHost(bool live) { mLiveHost.store(live); }

    bool IsLiveHost() const { return mLiveHost.load(); }

private:
    struct RingBlock
    {
        std::array<SlotQueues, kSlotCount> mSlots;
    };

    /**
     * A value mirror: atomics so the message thread may read and write it too. Made once at the
     * largest size any loaded instrument needs and reused by every instrument of the slot.
     */
    struct Mirror
    {
        std::unique_ptr<std::atomic<float>[]> mValues;
        std::size_t mCapacity = 0;
        std::atomic<std::size_t> mSize{0};
    };

    struct SlotMirrors
    {
        std::atomic<Mirror*> mVst{nullptr};
        std::atomic<Mirror*> mInternal{nullptr};
    };

    class JuceTimer;

    /** An optional parameter id one thread sets and another reads. */
    class AtomicParamId
    {
    public:
        void Store(std::optional<ParamId> id) noexcept
        {
            mValue.store(id.has_value() ? static_cast<std::int64_t>(*id) : -1,
                         std::memory_order_release);
        }

        std::optional<ParamId> Load() const noexcept
        {
            const std::int64_t value = mValue.load(std::memory_order_acquire);
            return value < 0 ? std::nullopt : std::optional<ParamId>(static_cast<ParamId>(value));
        }

    private:
        std::atomic<std::int64_t> mValue{-1};
    };

    const ParameterDescriptors& FindDescriptor(std::int32_t instrumentId,
                                               ParamId id) const noexcept;
    bool IsNoteParameter(ParamId id) const noexcept;
    template <typename Ring>
    void DrainMidiQueue(Ring& ring, std::uint32_t slot, PlugInHandler& handler,
                        ProcessDataWithBuffers& record, std::int32_t* mode) noexcept;
    void AppendMappedValues(ProcessDataWithBuffers& record, ParamId id,
                            const ParameterDescriptors& descriptor, std::uint32_t slot,
                            std::int32_t pointCount, std::int32_t point, float value,
                            std::int32_t sampleOffset, bool fromMidiController, std::int32_t& base,
                            std::int32_t& reserved) noexcept;
    void TearDownOutputData(ProcessDataWithBuffers& record, std::uint32_t slot,
                            PlugInHandler& handler) noexcept;
    void TearDownOutputChanges(ProcessDataWithBuffers& record, std::uint32_t slot,
                               PlugInHandler& handler) noexcept;
    void SendMidiToHost(ProcessDataWithBuffers& record, Steinberg::Vst::ProcessData& host,
                        std::uint32_t slot) noexcept;
    void EchoNotes(ProcessDataWithBuffers& record, std::uint32_t slot) noexcept;
    /** Hands the slot's engine reports to the controller; gives how many there were. */
    std::int32_t DeliverSlot(std::uint32_t slot);
    /** The timer's period after a tick that was busy (or not), with an editor open (or not).
        @thread message */
    void FollowDeliveries(bool busy, bool editor = false);

    std::atomic<bool> mSetUp{false};
    std::atomic<IHardwareOutputQueues*> mHardwareQueues{nullptr};
    std::atomic<bool> mLiveHost{false};
    IProcessDataController* mController = nullptr;
    IProcessorSlotHost* mSlotHost = nullptr;
    std::unique_ptr<RingBlock> mRings;
    std::array<bool, kSlotCount> mRingsWritten{};
    std::array<bool, kSlotCount> mCrossSlotRingsWritten{};
    std::array<std::atomic<std::uint8_t>, kSlotCount> mOutputOverflow{};
    std::array<ParameterValuePairs, 2> mScratchPairs;
    std::array<ScratchTable, 2> mScratchTables;
    std::array<SlotMirrors, kParameterSlots> mMirrors;
    // Every mirror made, freed at the end: a replaced one may still be read by the audio thread.
    // Only an instrument larger than any loaded before replaces a slot's mirror.
    std::vector<std::unique_ptr<Mirror>> mMirrorStore;
    // Ids the message thread finds and the audio thread reads.
    AtomicParamId mAllSoundsOffId;
    AtomicParamId mAllNotesOffId;
    AtomicParamId mSlot0NoteBase;
    std::array<AtomicParamId, kSlotCount> mNoteBases;
    AtomicParamId mMidiChannelId;
    MidiOutputSettings mMidiOutput;
    std::array<NoteEchoEntry, 128> mNoteEcho{};
    std::array<std::array<std::uint64_t, 2>, kSlotCount> mHeldNotes{};
    std::array<std::int32_t, kSlotCount> mHeldNoteCounts{};
    std::array<std::atomic<std::int32_t>, kSlotCount> mSlotInstrumentIds{};
    std::atomic<std::int64_t> mFirstMidiControllerIndex{-1}; // of slot 0's instrument
    std::array<std::vector<std::unique_ptr<JuceKestavoLib::FeedbackStreamBuffer>>, kSlotCount>
        mFeedbackStreams;
    std::array<std::atomic<std::uint64_t>, kSlotCount> mDroppedOutputMessages{};
    std::array<std::uint64_t, kSlotCount> mReportedDrops{};
    std::mutex mPushMutex;              // message and loader threads only
    ParameterDescriptors mNoDescriptor; // empty name: "no descriptor"
    std::unique_ptr<JuceTimer> mTimer;
    int mIdleTicks = 0; // ticks in a row that delivered nothing (message thread)

    RealtimeLogLimiter mSetUpLimiter;
    RealtimeLogLimiter mParamLimiter;
    RealtimeLogLimiter mMidiLimiter;
    RealtimeLogLimiter mOutputLimiter;
    RealtimeLogLimiter mChannelLimiter;
    RealtimeLogLimiter mFeedbackLimiter;
};
} // namespace Kestavo::ZuzevuvEda
