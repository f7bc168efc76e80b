/*
 * Loads one engine factory per processor descriptor and keeps the engines built from them in slots
 * and in a bounded cache. A slot has a playing, an outgoing and a preloaded place; a change of
 * engine moves the slot's indexes, and the engine left over goes back to the cache or to the
 * collector, which destroys it. Init comes first, then LoadPlugInsFactories, which also fills the
 * cache. mMutex guards places, cache and settings on the control side, while StartTransition uses
 * only the slot locks and never waits.
 */
#include "KestavoProcessor/PlugInsManager.h"

#include "CTiming.h"
#include "KestavoProcessor/MultiPlugInHandler.h"
#include "KestavoProcessor/ProcessLog.h"
#include "Params/ProcessorDescriptors.h"
#include "Resources.h"
#include "Vocabulary/ProductTable.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <thread>

namespace Kestavo::ZuzevuvEda
{
using namespace Processor;

namespace
{
std::string ProductName(std::int32_t instrumentId)
{
    // A negative id would wrap in the cast below, -1 to 4294967295, so it gets the empty name that
    // an id without a row also gets.
    if (instrumentId < 0)
    {
        return {};
    }
    const JuceKestavoLib::ProductRow* row =
        JuceKestavoLib::ProductTable::Current().Find(static_cast<std::uint32_t>(instrumentId));
    return row != nullptr ? row->displayName : std::string();
}

std::string FactoryName(const IProcessorFactory& factory)
{
    const ProcessorFactoryStrings& strings = GetFactoryStrings(factory);
    // The length is bounded by the size of the field, so a name that fills it without a
    // terminating zero is not read past its end.
    return std::string(strings.mProcessorName,
                       strnlen(strings.mProcessorName, sizeof(strings.mProcessorName)));
}
} // namespace

PlugInsManager::PlugInsManager() = default;

PlugInsManager::~PlugInsManager() = default;

bool PlugInsManager::Init(IParametersModifier* modifier, IPerformanceManager* performanceManager)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mParametersModifier = modifier;
    mPerformanceManager = performanceManager;
    mLoaded = false;

    const ProcessorDescriptors& processors = ProcessorDescriptors::GetInstance();
    const std::size_t count = processors.GetCount();
    // A single processor needs one slot only; any other count, zero included, opens all kMaxSlots.
    // The loops below still reset every slot, whatever the count.
    mSlotCount.store(count == 1 ? 1u : kMaxSlots);
    for (SlotPlaces& slot : mSlots)
    {
        for (PluginSlot& place : slot.mPlaces)
        {
            // Engines still here (a second Init) are destroyed by the collector.
            mPluginCache.GetCollector().Collect(std::move(place));
        }
        // Places 0 and 1 become playing and outgoing, which leaves the remaining place for
        // preloading. StartTransition relies on the two indexes being different.
        slot.mPlaying.store(0);
        slot.mOutgoing.store(1);
    }
    for (std::uint32_t slot = 0; slot < kMaxSlots; ++slot)
    {
        mPollLocks[slot].store(0);
        mPollLists[slot] = PollLists{};
        mPollListsCopy[slot] = PollLists{};
    }

    for (std::size_t k = 0; k < count; ++k)
    {
        const ProcessorDescriptor& descriptor = processors.GetByIndex(static_cast<std::int32_t>(k));
        // The position in the list serves as processor id from here on, for mLibraries,
        // mPlugInFactories and GetByIndex alike, so a descriptor whose mIndex differs from its
        // position is refused.
        if (descriptor.mInstanceName.empty() || descriptor.mIndex != static_cast<std::int32_t>(k))
        {
            KESTAVO_PROCESS_LOG("description", LogLevel::Error, "one of the processor is bad");
            return false;
        }
        if (mPlugInFactories.count(descriptor.mIndex) != 0)
        {
            KESTAVO_PROCESS_LOG(
                "description", LogLevel::Error, "twice the same ",
                "\n[LOG] ## desc.mProcessorId = ", descriptor.mIndex,
                "\n[LOG] ## desc.mProcessorInstanceName = ", descriptor.mInstanceName,
                " ProcessorDescriptor state:\n ", processors.LogDescriptors());
            return false;
        }
    }
    return true;
}

// Loads each factory in descriptor order and puts the main processor into slot 0 as soon as its
// factory is there. One failure makes the result false but does not stop the others. Once it has
// run, further calls do nothing until Init clears mLoaded.
bool PlugInsManager::LoadPlugInsFactories()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mLoaded)
    {
        KESTAVO_PROCESS_LOG("internal", LogLevel::Error,
                            "Plugins already loaded, no need to reload");
        return true;
    }
    const ProcessorDescriptors& processors = ProcessorDescriptors::GetInstance();
    const std::size_t count = processors.GetCount();
    mLibraries.resize(count);
    bool result = true;
    for (std::size_t i = 0; i < count; ++i)
    {
        const ProcessorDescriptor& descriptor = processors.GetByIndex(static_cast<std::int32_t>(i));
        const auto id = static_cast<std::int32_t>(i);
        if (!LoadPlugInFactory(id))
        {
            KESTAVO_PROCESS_LOG("internal", LogLevel::Error, "could not load the engine ",
                                "\n[LOG] ## processor_name.c_str() = ", descriptor.mInstanceName);
            result = false;
            continue;
        }
        if (descriptor.mIsMain && GetSlotCount() > 0)
        {
            // The call stands left of && so that the main engine is still placed when an earlier
            // library has failed.
            result = PutProcessorInstanceInSlot(GetPlugInSlot(0), id, mMainInstrumentId) && result;
        }
    }
    mLoaded = true;
    // Runs after the main engine has been placed, because the cache fill counts playing engines
    // against the minimums and the capacity.
    InitEngineCache();
    return result;
}

bool PlugInsManager::LoadPlugInFactory(std::int32_t processorId)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    const ProcessorDescriptors& processors = ProcessorDescriptors::GetInstance();
    if (processorId < 0 || static_cast<std::size_t>(processorId) >= processors.GetCount())
    {
        KESTAVO_PROCESS_LOG("process", LogLevel::Error, "invalid processor id");
        return false;
    }
    const std::string path = processors.GetByIndex(processorId).mLibraryPath;
    if (path.empty())
    {
        return false;
    }
    std::string folder;
    std::string found = path;
    bool exists = Resources::GetInstance().FindFile(path, folder, true);
    // A path that starts with "./" gets a second search without the prefix: "./engines/a.so" is
    // then looked up as "engines/a.so".
    if (!exists && path.size() >= 3 && path.compare(0, 2, "./") == 0)
    {
        found = path.substr(2);
        exists = Resources::GetInstance().FindFile(found, folder, true);
    }
    if (!exists)
    {
        KESTAVO_PROCESS_LOG("process", LogLevel::Error, "unable to find lib: ", path);
        return false;
    }
    // The two parts are joined as they are, so the folder has to bring its own trailing separator.
    const std::string fullPath = folder + found;
    try
    {
        KESTAVO_PROCESS_LOG("process", LogLevel::Notice, "Loading PlugIn ", fullPath, "...");
        if (mLibraries.size() <= static_cast<std::size_t>(processorId))
        {
            mLibraries.resize(static_cast<std::size_t>(processorId) + 1);
        }
        // The factories of the previous module go before the module itself.
        mPlugInFactories.erase(processorId);
        mLibraries[static_cast<std::size_t>(processorId)].reset();
        // The new module stays in a local until its factories are loaded. If loading throws, the
        // local releases it and the processor is left with neither library nor factory, which
        // CreateEngineInPlace reports as an invalid id.
        auto library = std::make_unique<DynamicLibrary>();
        ProcessorFactoryPair pair = LoadProcessorFactories(fullPath, *library);
        mLibraries[static_cast<std::size_t>(processorId)] = std::move(library);
        // Read before the pair is moved away. A pair without a processor factory is stored all the
        // same, and CreateEngineInPlace checks for that case.
        const bool loaded = pair.mProcessorFactory != nullptr;
        mPlugInFactories[processorId] = std::move(pair);
        return loaded;
    }
    catch (const std::exception& error)
    {
        KESTAVO_PROCESS_LOG("process", LogLevel::Error, "ERROR : exception caught ", error.what());
    }
    catch (...)
    {
        KESTAVO_PROCESS_LOG("process", LogLevel::Error, "ERROR : exception caught");
    }
    return false;
}

// Tries the cheapest way first: keep the engine if it already has the wanted id, then take one
// from the cache, then create one. An id of -1 just empties the place. Every engine that ends up
// in the place goes through SetUpPluginSlotLocked, since a cached one may still have an older
// sample rate or block size.
bool PlugInsManager::PutProcessorInstanceInSlot(PluginSlot& place, std::int32_t processorId,
                                                std::int32_t instrumentId)
{
    // Built before the lock is taken, so the wait for mMutex is part of the measured time.
    CTiming timing("PutProcessorInstanceInSlot " + ProductName(instrumentId), "timing",
                   LogLevel::Info);
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mParametersModifier == nullptr)
    {
        return false;
    }
    if (place.HasEngine() && place.processorId == processorId)
    {
        return SetUpPluginSlotLocked(place);
    }
    if (place.HasEngine())
    {
        AddToCacheOrDestroy(std::move(place));
    }
    if (processorId == -1)
    {
        place.processorId = -1;
        return true;
    }
    if (mPluginCache.Take(processorId, place))
    {
        return SetUpPluginSlotLocked(place);
    }
    if (CountEngines() >= mCacheCapacity)
    {
        // Makes room before creation. With capacity 4, three engines in places and one cached, the
        // cached one goes. If the cache is empty nothing can be evicted and the engine is created
        // anyway, so the capacity limits the cache and not what a slot may ask for.
        EvictOne();
    }
    return CreateEngineInPlace(place, processorId, instrumentId, instrumentId == 16);
}

bool PlugInsManager::CreateEngineInSlot(PluginSlot& place, std::int32_t processorId,
                                        std::int32_t instrumentId, bool forceInfoVersion1)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return CreateEngineInPlace(place, processorId, instrumentId, forceInfoVersion1);
}

// Takes no lock on mMutex: callers either hold it or, like the workers of InitEngineCache, run
// while the thread that started them holds it. On failure the place keeps the new id and may keep
// a handler that is not initialised, so callers must look at the result or at IsInitialized.
bool PlugInsManager::CreateEngineInPlace(PluginSlot& place, std::int32_t processorId,
                                         std::int32_t instrumentId, bool forceInfoVersion1)
{
    // An engine still in the place is destroyed on the collector thread, not here.
    mPluginCache.GetCollector().Collect(std::move(place));
    place.processorId = processorId;
    const auto found = mPlugInFactories.find(processorId);
    if (found == mPlugInFactories.end())
    {
        KESTAVO_PROCESS_LOG("process", LogLevel::Error, "invalid processorid ", processorId,
                            " for mPlugInFactories");
        return false;
    }
    if (found->second.mProcessorFactory == nullptr)
    {
        KESTAVO_PROCESS_LOG("process", LogLevel::Error, "invalid handler ", processorId,
                            " for mPlugInFactories");
        return false;
    }
    try
    {
        {
            // Several pool workers can get here at once and share mPreProcessorHandler, so
            // handlers are created one after another. Initialize runs outside this lock and can
            // overlap.
            std::lock_guard<std::mutex> preLock(mPreProcessorMutex);
            place.handler =
                CreatePlugInHandler(FactoryName(*found->second.mProcessorFactory), instrumentId,
                                    found->second, mPreProcessorHandler, mPerformanceManager);
        }
        if (place.handler->Initialize(forceInfoVersion1))
        {
            place.needsBinding = true;
            return SetUpPluginSlotLocked(place);
        }
    }
    catch (const std::exception& error)
    {
        KESTAVO_PROCESS_LOG("internal", LogLevel::Error,
                            "exception while creating the engine: ", error.what());
    }
    KESTAVO_PROCESS_LOG("internal", LogLevel::Error, "could not init the engine ",
                        place.handler != nullptr ? place.handler->GetName() : std::string());
    return false;
}

// Worker task of the cache fill. It calls CreateEngineInPlace directly because CreateEngineInSlot
// would wait for mMutex, which InitEngineCache holds until the workers are joined: neither side
// could go on.
void PlugInsManager::CreateProcessor(std::int32_t processorId, PluginSlot* place)
{
    const ProcessorDescriptor& descriptor =
        ProcessorDescriptors::GetInstance().GetByIndex(processorId);
    std::int32_t instrumentId = 0;
    if (descriptor.mIsMain)
    {
        instrumentId = mMainInstrumentId;
    }
    else
    {
        // The instrument is found from the library path, folder by folder: "engines/x/a.so" tries
        // "engines", "x" and "a.so", and the first name with a non-zero id wins. Without a match
        // the id stays 0.
        for (const auto& element : std::filesystem::path(descriptor.mLibraryPath))
        {
            instrumentId = JuceKestavoLib::GetInstrumentIdFromName(element.string());
            if (instrumentId != 0)
            {
                break;
            }
        }
    }
    if (!CreateEngineInPlace(*place, processorId, instrumentId, false))
    {
        KESTAVO_PROCESS_LOG("init", LogLevel::Error, "Failed to create processor for ",
                            descriptor.mInstanceName);
    }
}

bool PlugInsManager::SetUpPluginSlot(PluginSlot& place)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return SetUpPluginSlotLocked(place);
}

// Passes the host rate and the block size on only where they differ from what the place recorded
// at its last successful set-up, so repeated calls cost little. The caller must hold mMutex or
// have it held for the duration of the call.
bool PlugInsManager::SetUpPluginSlotLocked(PluginSlot& place)
{
    if (!place.HasEngine())
    {
        place.sampleRate = 0.0f;
        place.maxBlockSize.reset();
        return true;
    }
    bool result = true;
    // Until SetProcessingSetUp has run, mSampleRate is not a host value, and engines are left
    // without a rate.
    if (mHostRateSet && mSampleRate != place.sampleRate)
    {
        const float rate = mSampleRate;
        if (place.handler->SetUpProcessing(&rate))
        {
            place.sampleRate = rate;
        }
        else
        {
            KESTAVO_PROCESS_LOG("init", LogLevel::Error,
                                "error when setting processor::setup on plug in handler ",
                                place.handler->GetName());
            // Forgetting the rate makes the next call differ again and retry. The block size below
            // is still attempted, but the result stays false.
            place.sampleRate = 0.0f;
            result = false;
        }
    }
    if (mMaxBlockSize != place.maxBlockSize)
    {
        if (place.handler->SetStandaloneBlockSize(mMaxBlockSize))
        {
            place.maxBlockSize = mMaxBlockSize;
        }
        else
        {
            KESTAVO_PROCESS_LOG("init", LogLevel::Error,
                                "error when setting processor::setup on plug in handler ",
                                place.handler->GetName());
            place.maxBlockSize.reset();
            return false;
        }
    }
    return result;
}

// The slot is not checked here or in the two getters below; callers compare it with GetSlotCount
// first. The reference names a fixed place, which stops being the playing one once the indexes
// move.
PluginSlot& PlugInsManager::GetPlugInSlot(std::uint32_t slot)
{
    SlotPlaces& places = mSlots[slot];
    return places.mPlaces[places.mPlaying.load()];
}

PluginSlot& PlugInsManager::GetOutgoingPlugInSlot(std::uint32_t slot)
{
    SlotPlaces& places = mSlots[slot];
    return places.mPlaces[places.mOutgoing.load()];
}

PluginSlot& PlugInsManager::GetPreloadedPlugInSlot(std::uint32_t slot)
{
    SlotPlaces& places = mSlots[slot];
    return places.mPlaces[places.Preloaded()];
}

void PlugInsManager::ReleasePreloadedEngine(std::uint32_t slot)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (slot >= GetSlotCount())
    {
        return;
    }
    PluginSlot& place = GetPreloadedPlugInSlot(slot);
    if (place.HasEngine())
    {
        AddToCacheOrDestroy(std::move(place));
    }
}

bool PlugInsManager::SwapPreloadedIntoPlay(std::uint32_t slot)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (slot >= GetSlotCount())
    {
        return false;
    }
    SlotPlaces& places = mSlots[slot];
    const std::uint8_t preloaded = places.Preloaded();
    if (!places.mPlaces[preloaded].HasEngine())
    {
        return false;
    }
    const std::uint8_t playing = places.mPlaying.load();
    // The new engine becomes the playing one before the old place is emptied, so the index never
    // points at a place being cleared. The outgoing index is untouched, and the old playing place
    // becomes the next one for preloading.
    places.mPlaying.store(preloaded);
    PluginSlot& replaced = places.mPlaces[playing];
    if (replaced.HasEngine())
    {
        AddToCacheOrDestroy(std::move(replaced));
    }
    return true;
}

// Called from the audio thread, so it only tries the locks and returns false if the UI holds one;
// the caller can ask again later. Both locks are needed because both places change their role. No
// engine is moved, created or destroyed, only indexes change.
bool PlugInsManager::StartTransition(std::uint32_t slot) noexcept
{
    if (slot >= GetSlotCount())
    {
        return false;
    }
    SlotLock& main = mSlotLocks[slot];
    SlotLock& outgoing = mOutgoingLocks[slot];
    if (!main.TryLockFromAudio())
    {
        return false;
    }
    if (!outgoing.TryLockFromAudio())
    {
        main.UnlockFromAudio();
        return false;
    }
    SlotPlaces& places = mSlots[slot];
    const std::uint8_t playing = places.mPlaying.load();
    const std::uint8_t out = places.mOutgoing.load();
    const std::uint8_t preloaded = places.Preloaded();
    bool started = false;
    if (places.mPlaces[out].HasEngine())
    {
        // The engine of the last transition is still there: replacing it would destroy it here.
        KESTAVO_REALTIME_LOG(mTransitionLimiter, "process", LogLevel::Warning,
                             "transition refused: the outgoing place of slot ", slot,
                             " is not empty yet");
    }
    else if (places.mPlaces[preloaded].HasEngine())
    {
        // With playing 0, outgoing 1 and preloaded 2, the slot ends with outgoing 0 and playing 2.
        // Place 1, checked to be empty above, is then free for the next preload.
        places.mOutgoing.store(playing);
        places.mPlaying.store(preloaded);
        started = true;
    }
    outgoing.UnlockFromAudio();
    main.UnlockFromAudio();
    return started;
}

// Ends a transition from the control side: until the outgoing place is emptied here,
// StartTransition refuses the next one. The slot lock is taken before mMutex and keeps
// StartTransition from moving the index meanwhile.
bool PlugInsManager::ReleaseOutgoingEngine(std::uint32_t slot)
{
    if (slot >= GetSlotCount())
    {
        return false;
    }
    ScopedSlotLock outgoing(mOutgoingLocks[slot]);
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    PluginSlot& place = GetOutgoingPlugInSlot(slot);
    if (!place.HasEngine())
    {
        return false;
    }
    AddToCacheOrDestroy(std::move(place));
    return true;
}

void PlugInsManager::LockSlotFromUI(bool lock, std::uint32_t slot)
{
    // Checked against kMaxSlots and not the current slot count, as the locks exist for every slot.
    // A lock call needs a matching unlock call with the same slot.
    if (slot >= kMaxSlots)
    {
        return;
    }
    if (lock)
    {
        mSlotLocks[slot].LockFromUI();
    }
    else
    {
        mSlotLocks[slot].UnlockFromUI();
    }
}

void PlugInsManager::LockOutgoingFromUI(bool lock, std::uint32_t slot)
{
    if (slot >= kMaxSlots)
    {
        return;
    }
    if (lock)
    {
        mOutgoingLocks[slot].LockFromUI();
    }
    else
    {
        mOutgoingLocks[slot].UnlockFromUI();
    }
}

// Reaches the engines in all places of the open slots. Cached engines are not touched; they get
// the new values when PutProcessorInstanceInSlot takes them out.
void PlugInsManager::SetProcessingSetUp(float sampleRate, std::optional<std::uint32_t> maxBlockSize)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mSampleRate = sampleRate;
    mHostRateSet = true;
    mMaxBlockSize = maxBlockSize;
    for (std::uint32_t slot = 0; slot < GetSlotCount(); ++slot)
    {
        for (PluginSlot& place : mSlots[slot].mPlaces)
        {
            SetUpPluginSlotLocked(place);
        }
    }
    // A second pass, so that rebuffering restarts only after every engine has been given the new
    // rate and block size.
    for (std::uint32_t slot = 0; slot < GetSlotCount(); ++slot)
    {
        for (PluginSlot& place : mSlots[slot].mPlaces)
        {
            if (place.HasEngine())
            {
                place.handler->ResetRebuffering();
            }
        }
    }
}

// Takes no lock. The place keeps ownership, so the pointer holds only as long as the engine stays
// there.
PlugInHandler* PlugInsManager::GetPlayingHandler(std::uint32_t slot) noexcept
{
    if (slot >= GetSlotCount())
    {
        return nullptr;
    }
    return GetPlugInSlot(slot).handler.get();
}

std::optional<std::int32_t> PlugInsManager::GetPlayingProcessorId(std::uint32_t slot) noexcept
{
    if (slot >= GetSlotCount())
    {
        return std::nullopt;
    }
    // The id is also set when creation failed, so it tells which processor was asked for, not that
    // an engine exists.
    return GetPlugInSlot(slot).processorId;
}

PrePlugInHandler* PlugInsManager::GetPreProcessorHandler()
{
    std::lock_guard<std::mutex> lock(mPreProcessorMutex);
    return mPreProcessorHandler.get();
}

// Engine cache policy.

PlugInsManager::CacheSetting& PlugInsManager::SettingOf(std::int32_t processorId)
{
    return mCacheSettings[processorId]; // an id without settings gets {0, 0}
}

void PlugInsManager::SetCacheSettings(CacheSettings settings, std::uint32_t capacity)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (auto& [id, setting] : settings)
    {
        // Keeps minimum at or below maximum: {3, 1} becomes {1, 1}. Otherwise the cache fill would
        // create engines beyond the limit that trimming enforces.
        setting.minimum = std::min(setting.minimum, setting.maximum);
    }
    mCacheSettings = std::move(settings);
    mCacheCapacity = capacity;
    // Before the factories are loaded no engine could be created; LoadPlugInsFactories then
    // applies the settings.
    if (mLoaded)
    {
        InitEngineCache();
    }
}

std::uint32_t PlugInsManager::CountEnginesOf(std::int32_t processorId)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    std::uint32_t count = mPluginCache.CountOf(processorId);
    for (std::uint32_t slot = 0; slot < GetSlotCount(); ++slot)
    {
        for (const PluginSlot& place : mSlots[slot].mPlaces)
        {
            count += place.processorId == processorId ? 1u : 0u;
        }
    }
    return count;
}

std::uint32_t PlugInsManager::CountEngines()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    auto count = static_cast<std::uint32_t>(mPluginCache.GetSize());
    for (std::uint32_t slot = 0; slot < GetSlotCount(); ++slot)
    {
        for (const PluginSlot& place : mSlots[slot].mPlaces)
        {
            count += place.HasEngine() ? 1u : 0u;
        }
    }
    return count;
}

std::size_t PlugInsManager::GetCachedEngineCount()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mPluginCache.GetSize();
}

// Walks the cache from position 0 and drops the first engine whose id has more instances than its
// minimum, those in slots included. With minimum 1, one instance playing and one cached, the count
// is 2 and the cached one may go; with the cached one alone it stays.
bool PlugInsManager::EvictOldest()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (std::size_t position = 0; position < mPluginCache.GetSize(); ++position)
    {
        const std::int32_t id = mPluginCache.GetIdAt(position);
        if (CountEnginesOf(id) > SettingOf(id).minimum)
        {
            mPluginCache.EvictAt(position);
            return true;
        }
    }
    return false;
}

void PlugInsManager::EvictOne()
{
    // When every cached engine is protected by its minimum, the first one goes regardless, because
    // a slot is waiting for a new engine.
    if (!EvictOldest() && mPluginCache.GetSize() > 0)
    {
        mPluginCache.EvictAt(0);
    }
}

bool PlugInsManager::AddToCacheOrDestroy(PluginSlot&& place)
{
    // The engine leaves its place before the counting, so the total below covers the other engines
    // only.
    PluginSlot discarded = std::move(place);
    CTiming timing("AddToCacheOrDestroy " +
                       (discarded.HasEngine() ? discarded.handler->GetName() : "Unknown"),
                   "timing", LogLevel::Notice);
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!discarded.HasEngine())
    {
        return false;
    }
    const std::uint32_t same = CountEnginesOf(discarded.processorId);
    const std::uint32_t total = CountEngines();
    const ProcessorDescriptor& main = ProcessorDescriptors::GetInstance().GetMainProcessor();
    const bool isMain = discarded.processorId == main.mIndex;
    const bool wanted =
        isMain || (mCacheCapacity != 0 && same < SettingOf(discarded.processorId).maximum);
    // The order matters: EvictOldest has a side effect and runs only for a wanted engine when the
    // capacity is used up. At capacity 4 with 4 others, an engine below its maximum gets in only
    // if one can be evicted, while the main engine gets in either way.
    const bool room = wanted && (total < mCacheCapacity || EvictOldest() || isMain);
    if (room)
    {
        return mPluginCache.Insert(std::move(discarded));
    }
    mPluginCache.GetCollector().Collect(std::move(discarded));
    return false;
}

// Works in three steps under mMutex: trims the cache to the maximums and the capacity, creates
// what the minimums still lack on a few threads, then inserts the finished engines. A capacity of
// 0 empties the cache and ends there.
void PlugInsManager::InitEngineCache()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mCacheCapacity == 0)
    {
        mPluginCache.Clear();
        return;
    }
    mPluginCache.Reserve(mCacheCapacity);
    const auto playingOf = [this](std::int32_t id, bool withEngineOnly)
    {
        std::uint32_t count = 0;
        for (std::uint32_t slot = 0; slot < GetSlotCount(); ++slot)
        {
            const PluginSlot& place = GetPlugInSlot(slot);
            // With withEngineOnly set, the id is ignored and every playing place that has an
            // engine counts.
            count += (withEngineOnly ? place.HasEngine() : place.processorId == id) ? 1u : 0u;
        }
        return count;
    };
    for (auto& [id, setting] : mCacheSettings)
    {
        setting.minimum = std::min(setting.minimum, setting.maximum);
        const std::uint32_t placed = playingOf(id, false);
        std::uint32_t cached = mPluginCache.CountOf(id);
        // With maximum 2, one playing and three cached, two are evicted and one stays. Playing
        // engines are never removed, so the loop also ends when none of this id is cached.
        while (placed + cached > setting.maximum && cached > 0)
        {
            mPluginCache.EvictFirstOf(id);
            --cached;
        }
    }
    const std::uint32_t playing = playingOf(0, true);
    while (playing + mPluginCache.GetSize() > mCacheCapacity && mPluginCache.GetSize() > 0)
    {
        mPluginCache.EvictAt(0);
    }
    CLog::Log("init", LogLevel::Notice, "Initializing audio engine cache...");

    std::uint32_t cachedCount = static_cast<std::uint32_t>(mPluginCache.GetSize());
    std::vector<std::pair<std::int32_t, std::unique_ptr<PluginSlot>>> created;
    for (auto& [id, setting] : mCacheSettings)
    {
        const std::uint32_t existing = CountEnginesOf(id);
        std::uint32_t want = setting.minimum > existing ? setting.minimum - existing : 0;
        const std::uint32_t used = playing + cachedCount;
        // Creation stops at the capacity: with capacity 5, one playing and three cached, a want of
        // 2 is cut to 1. Comparing before subtracting keeps the unsigned difference from wrapping.
        // Ids visited earlier get the room first.
        want = std::min(want, mCacheCapacity > used ? mCacheCapacity - used : 0u);
        for (std::uint32_t i = 0; i < want; ++i)
        {
            created.emplace_back(id, std::make_unique<PluginSlot>());
        }
        cachedCount += want;
    }
    {
        CTiming timing("Create " + std::to_string(created.size()) + " engines in cache", "timing",
                       LogLevel::Notice);
        // Four at a time; each task fills a place no other thread sees until all are joined.
        std::atomic<std::size_t> next{0};
        const auto work = [&]
        {
            // fetch_add hands each index to exactly one worker, so no two fill the same place, and
            // a worker ends at the first index past the end.
            for (std::size_t i = next.fetch_add(1); i < created.size(); i = next.fetch_add(1))
            {
                CreateProcessor(created[i].first, created[i].second.get());
            }
        };
        std::vector<std::thread> pool;
        const std::size_t threads = std::min<std::size_t>(kPoolThreads, created.size());
        for (std::size_t t = 0; t < threads; ++t)
        {
            pool.emplace_back(work);
        }
        // All workers must be joined before created is read, and before next and work, which they
        // use by reference, go out of scope.
        for (std::thread& thread : pool)
        {
            thread.join();
        }
    }
    for (auto& [id, place] : created)
    {
        // A handler can exist although its Initialize failed, so HasEngine alone is not enough.
        // Such an engine goes to the collector and never reaches the cache.
        if (place->HasEngine() && place->handler->IsInitialized())
        {
            mPluginCache.Insert(std::move(*place));
        }
        else
        {
            mPluginCache.GetCollector().Collect(std::move(*place));
        }
    }
}
} // namespace Kestavo::ZuzevuvEda
