/*
 * Routes parameter, data and set-up calls to the main engine, through the base class, or to a
 * pre-processor shared with other handlers, choosing by id or by the descriptor's transmission.
 * While the handler is inactive, what is meant for the pre-processor goes into vectors indexed by
 * id minus the pre-processor's offset, with data bytes in one arena; SetPreProcessorActive(true)
 * replays and clears them. Initialize must run before anything can be kept, because it sizes those
 * vectors. mPreProcessor is borrowed and is set independently of mActive, so code that calls it
 * tests the pointer as well.
 */
#include "KestavoProcessor/MultiPlugInHandler.h"

#include "KestavoProcessor/LoadProcessorFactories.h"
#include "KestavoProcessor/PrePlugInHandler.h"
#include "KestavoProcessor/ProcessLog.h"

#include <cstring>

namespace Kestavo::ZuzevuvEda
{
using namespace Processor;

// The arena bytes are left unset: they are read only through an entry that DeferData has marked
// present.
MultiPlugInHandler::MultiPlugInHandler(std::string name, std::int32_t instrumentId,
                                       IProcessorFactory* factory,
                                       IPerformanceManager* performanceManager)
    : PlugInHandler(std::move(name), instrumentId, factory, performanceManager)
    , mDeferredDataArena(new std::uint8_t[kDeferredDataCapacity])
{
}

// The base destructor calls Terminate, which at that stage resolves to PlugInHandler::Terminate,
// so destroying this handler does not terminate the shared pre-processor.
MultiPlugInHandler::~MultiPlugInHandler() = default;

void MultiPlugInHandler::ResetRebuffering()
{
    PlugInHandler::ResetRebuffering();
    // An inactive handler leaves the pre-processor's buffering alone, since another engine may be
    // using it.
    if (mActive && mPreProcessor != nullptr)
    {
        mPreProcessor->ResetRebuffering();
    }
}

bool MultiPlugInHandler::Initialize(bool forceInfoVersion1)
{
    if (mProcessor == nullptr)
    {
        KESTAVO_PROCESS_LOG("process", LogLevel::Error, "Processor has not been initialized");
        return false;
    }
    // Init fills mParameterInfoMap, whose size is MainCount, so it has to come before the id
    // offset is set below.
    bool result =
        Init(mProcessor, mRebufferizer, 0, forceInfoVersion1, mParameterInfoMap, mParameterIdMap);
    if (mActive && mPreProcessor != nullptr)
    {
        // Pre-processor ids start right after the main engine's: with 40 main parameters the
        // offset is 40, and engine index 3 becomes id 43.
        mPreProcessor->SetIdOffset(MainCount());
        // The call stands before `&& result` so that the pre-processor is initialised even when
        // the main engine failed.
        result = mPreProcessor->Initialize(forceInfoVersion1) && result;
    }
    // Room for every pre-processor parameter, so that keeping a value never allocates later.
    const std::size_t count =
        mPreProcessor != nullptr ? mPreProcessor->GetParameterInfoMap(0).size() : 0;
    // Assigning also discards whatever was kept before. With no pre-processor the count is 0, and
    // every later attempt to keep something is refused.
    mDeferredValues.assign(count, 0.0f);
    mDeferredValuePresent.assign(count, 0);
    mDeferredData.assign(count, DeferredData{});
    mDeferredDataUsed = 0;
    return result;
}

const PlugInHandler::ParameterInfoMap&
MultiPlugInHandler::GetParameterInfoMap(std::int32_t processorInstance) const
{
    // Instance 1 selects the pre-processor's map; CreateParameterPacket passes the descriptor's
    // transmission as this number.
    if (processorInstance == 1)
    {
        return mPreProcessor != nullptr ? mPreProcessor->GetParameterInfoMap(0)
                                        : mEmptyParameterInfoMap;
    }
    return mParameterInfoMap;
}

bool MultiPlugInHandler::ProcessPreProcessor(KestavoProcessData* data) noexcept
{
    // Several handlers can share one pre-processor, and this test leaves running it to the active
    // one.
    return mActive && mPreProcessor != nullptr && mPreProcessor->ProcessPreProcessor(data);
}

bool MultiPlugInHandler::SetUpProcessing(const float* sampleRate)
{
    // The pre-processor is set up first, but only the main engine's result is returned.
    if (mActive && mPreProcessor != nullptr)
    {
        mPreProcessor->SetUpProcessing(sampleRate);
    }
    return PlugInHandler::SetUpProcessing(sampleRate);
}

bool MultiPlugInHandler::SetStandaloneBlockSize(std::optional<std::uint32_t> frames)
{
    if (mActive && mPreProcessor != nullptr)
    {
        mPreProcessor->SetStandaloneBlockSize(frames);
    }
    return PlugInHandler::SetStandaloneBlockSize(frames);
}

bool MultiPlugInHandler::Terminate()
{
    // The main engine goes first; if it refuses, the pre-processor is left running.
    const bool own = PlugInHandler::Terminate();
    return own && mActive && mPreProcessor != nullptr && mPreProcessor->Terminate();
}

std::optional<std::size_t> MultiPlugInHandler::DeferredIndex(std::int32_t id) const noexcept
{
    if (mPreProcessor == nullptr)
    {
        return std::nullopt;
    }
    // The subtraction is done in 64 bits so that no pair of ids can overflow. With offset 40 and
    // 10 slots, id 43 gives 3, while ids 39 and 50 give none.
    const std::int64_t index =
        static_cast<std::int64_t>(id) - static_cast<std::int64_t>(mPreProcessor->GetIdOffset());
    if (index < 0 || index >= static_cast<std::int64_t>(mDeferredValues.size()))
    {
        return std::nullopt;
    }
    return static_cast<std::size_t>(index);
}

bool MultiPlugInHandler::IsImmediate(std::int32_t id) const noexcept
{
    return mImmediateParameters.count(id) != 0;
}

void MultiPlugInHandler::DeferValue(std::int32_t id, float value) noexcept
{
    if (const auto index = DeferredIndex(id))
    {
        // A later value overwrites an earlier one for the same id, so a sweep of 0.1, 0.2, 0.3 is
        // delivered as 0.3 alone.
        mDeferredValues[*index] = value;
        mDeferredValuePresent[*index] = 1;
        return;
    }
    KESTAVO_REALTIME_LOG(mDeferLimiter, "process", LogLevel::Error,
                         "pre-processor parameter out of range, value dropped: ", id);
}

void MultiPlugInHandler::DropDeferredValue(std::int32_t id) noexcept
{
    if (const auto index = DeferredIndex(id))
    {
        // Clearing the flag is enough; the stale value is not read without it.
        mDeferredValuePresent[*index] = 0;
    }
}

bool MultiPlugInHandler::DeferData(std::int32_t id, const void* data, std::int32_t size) noexcept
{
    const auto index = DeferredIndex(id);
    // The size is compared with the room left rather than added to the used count, so it cannot
    // overflow. With 60000 of 65536 bytes used, 5536 bytes still fit and 5537 are refused. A
    // refusal leaves an earlier block for the same id in place.
    if (!index.has_value() || size < 0 ||
        static_cast<std::size_t>(size) > kDeferredDataCapacity - mDeferredDataUsed ||
        (size > 0 && data == nullptr))
    {
        KESTAVO_REALTIME_LOG(mDeferLimiter, "process", LogLevel::Error,
                             "pre-processor data block not kept (id ", id, ", ", size, " bytes)");
        return false;
    }
    // A second block for an id takes fresh space and the entry moves to it; the first one's bytes
    // stay used until activation. Two blocks of 1000 bytes for one id therefore cost 2000.
    DeferredData& entry = mDeferredData[*index];
    entry.mOffset = static_cast<std::uint32_t>(mDeferredDataUsed);
    entry.mSize = size;
    entry.mPresent = true;
    // An empty block is still marked present, so it is delivered with size 0.
    if (size > 0)
    {
        std::memcpy(mDeferredDataArena.get() + mDeferredDataUsed, data,
                    static_cast<std::size_t>(size));
    }
    mDeferredDataUsed += static_cast<std::size_t>(size);
    return true;
}

void MultiPlugInHandler::DropDeferredData(std::int32_t id) noexcept
{
    if (const auto index = DeferredIndex(id))
    {
        mDeferredData[*index].mPresent = false;
    }
}

std::size_t MultiPlugInHandler::GetDeferredValueCount() const
{
    std::size_t count = 0;
    for (const std::uint8_t present : mDeferredValuePresent)
    {
        // The flags hold only 0 or 1, so their sum is the count.
        count += present;
    }
    return count;
}

bool MultiPlugInHandler::SendToPreProcessor(const ParameterDescriptors& descriptor, float value)
{
    if (!mActive)
    {
        // The pre-processor's own index is used when the descriptor has one, as for a shared
        // parameter whose two ids differ.
        const std::int32_t key =
            descriptor.mPreProcessorParamIndex.has_value()
                ? static_cast<std::int32_t>(*descriptor.mPreProcessorParamIndex)
                : descriptor.mEngineParamIndex;
        if (mPreProcessor == nullptr || !descriptor.send_to_prepro_during_transition)
        {
            // True here means that the value was taken for later, not that the engine has it.
            DeferValue(key, value);
            return true;
        }
        // An older kept value must go, or activation would replay it over the newer one sent now.
        DropDeferredValue(key);
    }
    return mPreProcessor != nullptr && mPreProcessor->SetParameter(descriptor, value);
}

bool MultiPlugInHandler::SetParameter(const ParameterDescriptors& descriptor, float value)
{
    switch (descriptor.mTransmission)
    {
        case ParamTransmission::Processor:
            return PlugInHandler::SetParameter(descriptor, value);
        case ParamTransmission::PreProcessor:
            return SendToPreProcessor(descriptor, value);
        case ParamTransmission::SharedByPreAndProcessor:
        {
            const bool main = PlugInHandler::SetParameter(descriptor, value);
            // The pre-processor is called before `&& main`, so a failure in the main engine does
            // not keep the value from it.
            return SendToPreProcessor(descriptor, value) && main;
        }
        default:
            return false;
    }
}

bool MultiPlugInHandler::GetParameter(std::uint32_t id, float* value)
{
    const auto full = static_cast<std::int32_t>(id);
    if (IsMainId(full))
    {
        return PlugInHandler::GetParameter(id, value);
    }
    // Reads go to the pre-processor even while inactive, and so return its present value, not one
    // kept aside here.
    return mPreProcessor != nullptr && full >= mPreProcessor->GetIdOffset() &&
           mPreProcessor->GetParameter(id, value);
}

bool MultiPlugInHandler::GetParameterData(std::uint32_t id, void* buffer, std::int32_t* size)
{
    const auto full = static_cast<std::int32_t>(id);
    if (IsMainId(full))
    {
        return PlugInHandler::GetParameterData(id, buffer, size);
    }
    return mPreProcessor != nullptr && full >= mPreProcessor->GetIdOffset() &&
           mPreProcessor->GetParameterData(id, buffer, size);
}

bool MultiPlugInHandler::SetParameterData(std::uint32_t id, const void* data,
                                          const std::int32_t* size)
{
    const auto full = static_cast<std::int32_t>(id);
    if (IsMainId(full))
    {
        return PlugInHandler::SetParameterData(id, data, size);
    }
    // Checked here because the size is dereferenced for DeferData; the main path leaves the check
    // to the base class.
    if (size == nullptr)
    {
        return false;
    }
    if (!mActive)
    {
        // No descriptor is at hand, so ids registered with AddImmediatePreProcessorParameter
        // decide what passes at once.
        if (mPreProcessor == nullptr || !IsImmediate(full))
        {
            return DeferData(full, data, *size);
        }
        // Prevents activation from replaying an older block over this one.
        DropDeferredData(full);
    }
    return mPreProcessor != nullptr && mPreProcessor->SetParameterData(id, data, size);
}

bool MultiPlugInHandler::IsPreProcessorParameter(std::uint32_t id) const
{
    // Goes by the id alone, so it holds with no pre-processor attached.
    return static_cast<std::int32_t>(id) >= MainCount();
}

bool MultiPlugInHandler::SetParameterNow(const ParameterChange& change) noexcept
{
    const auto id = static_cast<std::int32_t>(change.mParameterId);
    if (IsMainId(id))
    {
        if (!mInitialized || mProcessor == nullptr)
        {
            return false;
        }
        mProcessor->SetParameter(change.mParameterId, change.mValue);
        // The result says whether the change should trigger a transition, not whether the engine
        // accepted the value.
        return IsTransitionTrigger(change.mParameterId);
    }
    if (!mActive)
    {
        if (mPreProcessor == nullptr || !IsImmediate(id))
        {
            DeferValue(id, change.mValue);
            // A kept value has not reached an engine yet, so it triggers nothing.
            return false;
        }
        DropDeferredValue(id);
    }
    if (mPreProcessor == nullptr)
    {
        return false;
    }
    // Negative ids fail IsMainId too and end up here; this test keeps them from the pre-processor.
    if (id >= mPreProcessor->GetIdOffset())
    {
        mPreProcessor->SetEngineParameter(id, change.mValue);
    }
    return mPreProcessor->IsTransitionTrigger(change.mParameterId);
}

std::optional<std::int32_t>
MultiPlugInHandler::FindPreProcessorParamIdByName(std::string_view name) const
{
    if (!mActive || mPreProcessor == nullptr)
    {
        return std::nullopt;
    }
    return mPreProcessor->FindPreProcessorParamIdByName(name);
}

void MultiPlugInHandler::RegisterSharedParameter(std::int32_t preProcessorId,
                                                 std::int32_t processorId)
{
    // GetSharedParameters chooses by the same test, so a pair is found in the state in which it
    // was registered.
    if (mActive && mPreProcessor != nullptr)
    {
        mPreProcessor->RegisterSharedParameter(preProcessorId, processorId);
        return;
    }
    PlugInHandler::RegisterSharedParameter(preProcessorId, processorId);
}

bool MultiPlugInHandler::IsPreProcessorActive() const
{
    return mActive;
}

std::int32_t MultiPlugInHandler::GetPreProcessorStepCount(std::uint32_t id) const
{
    // Skips the lookup when no parameter has steps; an unknown id also gives 0.
    if (mPreProcessor == nullptr || mPreProcessor->AreAllContinuous())
    {
        return 0;
    }
    const ParameterInfoMap& map = mPreProcessor->GetParameterInfoMap(0);
    const auto found = map.find(static_cast<std::int32_t>(id));
    return found == map.end() ? 0 : found->second.mStepCount;
}

void MultiPlugInHandler::SetPreProcessorHandler(PlugInHandler* handler)
{
    // Null or a handler of another type leaves no pre-processor attached.
    mPreProcessor = dynamic_cast<PrePlugInHandler*>(handler);
}

void MultiPlugInHandler::SetPreProcessorActive(bool active)
{
    // Activating without a pre-processor counts as deactivating, so values go on being deferred or
    // refused.
    if (!active || mPreProcessor == nullptr)
    {
        mActive = false;
        return;
    }
    mActive = true;
    const std::optional<std::int32_t> presetLoading = mPreProcessor->GetPresetLoadingId();
    if (presetLoading.has_value())
    {
        mPreProcessor->SetEngineParameter(*presetLoading, 1.0f);
    }
    const std::int32_t offset = mPreProcessor->GetIdOffset();
    // Replay follows index order, not arrival order, with values before data blocks. Adding the
    // offset undoes DeferredIndex: slot 3 with offset 40 is id 43 again.
    for (std::size_t i = 0; i < mDeferredValues.size(); ++i)
    {
        if (mDeferredValuePresent[i] != 0)
        {
            mPreProcessor->SetEngineParameter(offset + static_cast<std::int32_t>(i),
                                              mDeferredValues[i]);
            mDeferredValuePresent[i] = 0;
        }
    }
    for (std::size_t i = 0; i < mDeferredData.size(); ++i)
    {
        DeferredData& entry = mDeferredData[i];
        if (entry.mPresent)
        {
            mPreProcessor->SetEngineParameterData(offset + static_cast<std::int32_t>(i),
                                                  mDeferredDataArena.get() + entry.mOffset,
                                                  entry.mSize);
            entry.mPresent = false;
        }
    }
    // The arena is only ever reclaimed as a whole, which is possible here because no entry refers
    // to it any longer.
    mDeferredDataUsed = 0;
    if (presetLoading.has_value())
    {
        mPreProcessor->SetEngineParameter(*presetLoading, 0.0f);
    }
}

void MultiPlugInHandler::AddImmediatePreProcessorParameter(std::int32_t id)
{
    // Inserting can allocate and rehash, so it must not overlap with SetParameterNow reading the
    // set on the audio thread.
    mImmediateParameters.insert(id);
}

void MultiPlugInHandler::AddTransitionTriggerParameter(std::int32_t id)
{
    if (IsMainId(id))
    {
        PlugInHandler::AddTransitionTriggerParameter(id);
        return;
    }
    // Without a pre-processor the id is dropped silently, so attach it first.
    if (mPreProcessor != nullptr)
    {
        mPreProcessor->AddTransitionTriggerParameter(id);
    }
}

const PlugInHandler::SharedParameterMap& MultiPlugInHandler::GetSharedParameters() const
{
    if (mActive && mPreProcessor != nullptr)
    {
        return mPreProcessor->GetSharedParameters();
    }
    return PlugInHandler::GetSharedParameters();
}

std::unique_ptr<PlugInHandler> CreatePlugInHandler(
    const std::string& name, std::int32_t instrumentId, const ProcessorFactoryPair& factories,
    std::unique_ptr<PrePlugInHandler>& sharedPreProcessor, IPerformanceManager* performanceManager)
{
    if (factories.mPreProcessorFactory == nullptr)
    {
        return std::make_unique<PlugInHandler>(
            name, instrumentId, factories.mProcessorFactory.get(), performanceManager);
    }
    auto handler = std::make_unique<MultiPlugInHandler>(
        name, instrumentId, factories.mProcessorFactory.get(), performanceManager);
    // Later handlers are attached but stay inactive, deferring until SetPreProcessorActive(true).
    // The owner of the shared handler must keep it alive while they use it.
    if (sharedPreProcessor != nullptr)
    {
        handler->SetPreProcessorHandler(sharedPreProcessor.get());
        return handler;
    }
    sharedPreProcessor = std::make_unique<PrePlugInHandler>(
        name, instrumentId, factories.mPreProcessorFactory.get(), performanceManager);
    // Attaching has to come first, since activation without a pre-processor leaves the handler
    // inactive.
    handler->SetPreProcessorHandler(sharedPreProcessor.get());
    handler->SetPreProcessorActive(true);
    return handler;
}
} // namespace Kestavo::ZuzevuvEda
