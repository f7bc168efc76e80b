/*
 * Owns one engine and stands between it and the host: it reads the engine's parameter table and
 * info record, passes audio on in the form its info version needs, and converts list values both
 * ways. Initialize comes first, since it fills the id maps, mInfo and the rebufferizer that later
 * calls rely on; SetUpProcessing then settles block size and sample rate. mInitialized guards most
 * calls until Terminate succeeds. mInfo is a copy of the engine's record, while mEngineFields
 * points into the record itself.
 */
#include "KestavoProcessor/PlugInHandler.h"

#include "AtomicFile.h"
#include "CException.h"
#include "KestavoProcessor/IPerformanceManager.h"
#include "KestavoProcessor/ProcessLog.h"
#include "Resources.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace Kestavo::ZuzevuvEda
{
using namespace Processor;

namespace
{
// More parameters than ids a slot can address is a broken engine.
constexpr std::int32_t kMaxEngineParameters = 1000000;

// Levels outside 1 and 2, negative ones included, are logged as notices.
LogLevel EngineLevel(std::int32_t level)
{
    switch (level)
    {
        case 1:
            return LogLevel::Warning;
        case 2:
            return LogLevel::Error;
        default:
            return LogLevel::Notice;
    }
}

std::int64_t NowNanoseconds() noexcept
{
    // The steady clock has no fixed origin, so only differences between two readings mean
    // anything.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ClearInfo(Info_V6& info)
{
    info.Fields() = InfoFields{};
    // Set after the reset, so that an engine whose record gives no limits is left with the
    // defaults rather than zeros.
    info.mMinSampleRate = kDefaultMinSampleRate;
    info.mMaxSampleRate = kDefaultMaxSampleRate;
}

std::string_view InfoName(const ParameterInfo& info)
{
    // The length is bounded by the array, so a name without a terminator is not read past its end.
    // The view points into `info` and must not outlive it.
    return std::string_view(info.mName, strnlen(info.mName, sizeof(info.mName)));
}
} // namespace

// The report name is built from the member, as the parameter has been moved from by then. Building
// it here lets UpdateLoadingState pass it on without allocating.
PlugInHandler::PlugInHandler(std::string name, std::int32_t instrumentId,
                             IProcessorFactory* factory, IPerformanceManager* performanceManager)
    : mName(std::move(name))
    , mInstrumentId(instrumentId)
    , mPerformanceManager(performanceManager)
    , mLoadReportName(mName + ": async load duration")
{
    ClearInfo(mInfo);
    // Without a factory there is no engine, and Initialize refuses to go on.
    if (factory != nullptr)
    {
        mProcessor = factory->CreateProcessor();
    }
}

PlugInHandler::~PlugInHandler()
{
    // The engine is terminated before it is deleted. A virtual call from a destructor stays in
    // this class, so an override of Terminate is not reached.
    if (mInitialized)
    {
        Terminate();
        CLog::Log("process", LogLevel::Info, "Dtor (call terminate) for plugins ", mName, "...");
    }
    delete mProcessor;
}

void PlugInHandler::LogMessage(const char* text, std::int32_t level)
{
    // The engine may call from any thread, its audio thread included: queue without allocating.
    CLog::LogRealtime("external", EngineLevel(level), text != nullptr ? text : "");
}

void PlugInHandler::DumpData(const void* data, std::size_t length)
{
    const std::time_t now = std::time(nullptr);
    const char* formatted = std::ctime(&now);
    std::string name;
    for (const char* c = formatted != nullptr ? formatted : ""; *c != '\0'; ++c)
    {
        // The time text has spaces between its parts and ends in a newline; both are left out to
        // give a one-word file name.
        if (*c != ' ' && *c != '\n')
        {
            name += *c;
        }
    }
    name += ".dumplog";
    // Written to the per-user data folder: the current folder may be anything, even read-only.
    const std::string folder = Resources::GetInstance().GetUserDataFolder();
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    CLog::Log("external", LogLevel::Notice, "Dump data in file ", path.string());
    std::error_code error;
    if (!folder.empty())
    {
        // The error is not examined here: if the folder cannot be made, the write below fails and
        // logs the reason.
        std::filesystem::create_directories(folder, error);
    }
    std::string reason;
    if (folder.empty() ||
        !WriteFileAtomically(path, std::string_view(static_cast<const char*>(data), length),
                             reason))
    {
        CLog::Log("external", LogLevel::Error, "File failed to open", path.string(), " ", reason);
    }
}

void PlugInHandler::ResetRebuffering()
{
    mRebufferizer.Reset();
}

bool PlugInHandler::Initialize(bool forceInfoVersion1)
{
    if (mProcessor == nullptr)
    {
        KESTAVO_PROCESS_LOG("process", LogLevel::Error, "Processor has not been initialized");
        return false;
    }
    return Init(mProcessor, mRebufferizer, 0, forceInfoVersion1, mParameterInfoMap,
                mParameterIdMap);
}

const PlugInHandler::ParameterInfoMap& PlugInHandler::GetParameterInfoMap(std::int32_t) const
{
    return mParameterInfoMap;
}

InfoFields* PlugInHandler::EngineInfoFields(IProcessor& processor, std::int32_t version)
{
    // The version decides which accessor may be called, since the casts are valid only for an
    // engine of that generation. Null from the engine is passed on, and callers check for it.
    if (version >= 6 && version <= 8)
    {
        Info_V6* info = static_cast<IProcessor_V6&>(processor).GetInfo_V6(version);
        return info != nullptr ? &info->Fields() : nullptr;
    }
    if (version == 9)
    {
        Info_V6* info = static_cast<IProcessor_V9&>(processor).GetInfo_V9(version);
        return info != nullptr ? &info->Fields() : nullptr;
    }
    // The other versions hand out a shorter or equal record seen through the same field layout, so
    // callers copy no more than InfoCopySize(version) bytes of it.
    return reinterpret_cast<InfoFields*>(processor.GetInfo());
}

void PlugInHandler::CopyProcessorInfo(IProcessor& processor, std::int32_t version,
                                      Info_V6* destination)
{
    // Clearing first gives defined values to the fields that a shorter record does not cover, and
    // to all of them when the engine has no record.
    ClearInfo(*destination);
    const InfoFields* source = EngineInfoFields(processor, version);
    if (source == nullptr)
    {
        return;
    }
    std::memcpy(&destination->Fields(), source, InfoCopySize(version));
    if (version == 9)
    {
        destination->mMinSampleRate = source->mMinSampleRate;
        destination->mMaxSampleRate = source->mMaxSampleRate;
    }
}

bool PlugInHandler::Init(IProcessor* processor, Rebufferizer& rebufferizer, std::int32_t idOffset,
                         bool forceInfoVersion1, ParameterInfoMap& infoMap, ParameterIdMap& idMap)
{
    // The engine receives this handler and the rebufferizer by address, so both have to stay in
    // place as long as it may use them.
    if (!processor->Init(this, &rebufferizer, idOffset))
    {
        KESTAVO_PROCESS_LOG("process", LogLevel::Error, "Processor init failed");
        return false;
    }
    const Info_V5* engineInfo = processor->GetInfo();
    // An engine without an info record is treated as having no parameters.
    const std::int32_t parameterCount = engineInfo != nullptr ? engineInfo->mParameterNumber : 0;
    // Checked before the count is cast for reserve, where a negative number would turn into an
    // enormous size.
    if (parameterCount < 0 || parameterCount > kMaxEngineParameters)
    {
        KESTAVO_PROCESS_LOG("process", LogLevel::Error, "engine reports ", parameterCount,
                            " parameters, more than a slot can address");
        return false;
    }
    // A repeated Init starts from empty maps; otherwise each name would count as a duplicate of
    // itself.
    infoMap.clear();
    idMap.clear();
    infoMap.reserve(static_cast<std::size_t>(parameterCount));
    idMap.reserve(static_cast<std::size_t>(parameterCount));
    // Holds until a parameter with a step count other than 0 turns up.
    mAllContinuous = true;
    bool duplicateName = false;
    for (std::int32_t index = 0; index < parameterCount; ++index)
    {
        ParameterInfo info{};
        info.mHostField260 = 1.0f;
        info.mHostField272 = 1;
        std::int32_t id = -1;
        if (!processor->GetParameterIdAndInfo(static_cast<std::uint32_t>(index), &id, &info))
        {
            KESTAVO_PROCESS_LOG("process", LogLevel::Error,
                                "ERROR : Processor Parameters info can not be accessed for idx ",
                                index);
            return false;
        }
        // Forces an end to the name, whatever the engine wrote into the array.
        info.mName[sizeof(info.mName) - 1] = '\0';
        if (info.mStepCount != 0)
        {
            mAllContinuous = false;
        }
        // Maps hold full ids: engine id 3 with offset 40 is stored as 43, and with offset 0 it
        // stays 3.
        const std::int32_t fullId = idOffset + id;
        const std::string name(InfoName(info));
        // emplace keeps the first id for a name, and the loop goes on so that each duplicate is
        // logged before the exception.
        if (!idMap.emplace(name, fullId).second)
        {
            KESTAVO_PROCESS_LOG("process", LogLevel::Error, "Duplicate param name: ", name,
                                ", idx: ", index, ", paramId:", fullId);
            duplicateName = true;
        }
        // For a repeated id the later info replaces the earlier one; unlike a repeated name, this
        // is only logged.
        if (!infoMap.insert_or_assign(fullId, info).second)
        {
            KESTAVO_PROCESS_LOG("process", LogLevel::Error, "Duplicate param id: ", fullId,
                                " for param: ", name, ", idx: ", index);
        }
    }
    // Names have to be unique because FindParamIdByName looks parameters up by name alone.
    if (duplicateName)
    {
        throw CException(
            "[PluginHandler] Duplicate param name found in processor during initialisation",
            "Kestavo::ZuzevuvEda::PlugInHandler::Init", 186);
    }
    // An engine without parameters is reported but still initialised.
    if (parameterCount == 0)
    {
        CLog::Log("process", LogLevel::Error, "Condition failed  => ",
                  "inProcessor.GetInfo().mParameterNumber != 0", "\n", "in file : ", __FILE_NAME__,
                  ":", __LINE__, "\n", "ERROR : inProcessor.GetInfo().mParameterNumber empty !");
    }

    // This version selects how the record is read; it is 0 when there is no record.
    const std::int32_t version =
        forceInfoVersion1 ? 1 : (engineInfo != nullptr ? engineInfo->mInfoVersion : 0);
    CopyProcessorInfo(*processor, version, &mInfo);
    // The rest flag is read from the engine's own record, from the first generation that has
    // the full record on.
    mEngineFields = version >= 5 && version <= 9 ? EngineInfoFields(*processor, version) : nullptr;

    // A negative channel count becomes 0, and a large one is cut to what the rebufferizer takes
    // per set.
    const std::int32_t feedbackChannels =
        std::clamp(mInfo.mFeedbackChannelCount, 0, Rebufferizer::kMaxChannelsPerSet);
    mFeedbackBuffers.clear();
    mFeedbackPointers.clear();
    for (std::int32_t c = 0; c < feedbackChannels; ++c)
    {
        // The parentheses zero the samples, so feedback starts silent. The raw pointer stays valid
        // when the vector grows, because only the owning pointers move, not the arrays.
        mFeedbackBuffers.emplace_back(new float[kFeedbackFrames]());
        mFeedbackPointers.push_back(mFeedbackBuffers.back().get());
    }
    // Needs mInfo, copied above. Versions 0 and 1 are skipped because Process calls those engines
    // directly.
    if (mInfo.mInfoVersion > 1)
    {
        rebufferizer.SetUp(mInfo, idOffset);
    }
    // Set last, so that a first Init that fails leaves the handler refusing calls.
    mInitialized = true;
    return true;
}

void PlugInHandler::WriteBackBlockSize(std::uint32_t blockSize)
{
    const std::int32_t version = mInfo.mInfoVersion;
    if (version < 4 || version > 9)
    {
        return; // versions 2 and 3 keep their own block size
    }
    mInfo.mBlockSize = static_cast<std::int32_t>(blockSize);
    InfoFields* target = EngineInfoFields(*mProcessor, version);
    if (target == nullptr)
    {
        return;
    }
    // Writes back the whole part of the record that the version covers, not just the block size,
    // so the other fields return to the values held in mInfo.
    std::memcpy(target, &mInfo.Fields(), InfoCopySize(version));
    if (version == 9)
    {
        target->mMinSampleRate = mInfo.mMinSampleRate;
        target->mMaxSampleRate = mInfo.mMaxSampleRate;
    }
}

bool PlugInHandler::SetUpProcessing(const float* sampleRate)
{
    if (!mInitialized)
    {
        KESTAVO_PROCESS_LOG("init", LogLevel::Error,
                            "PlugInHandler : audio engine not yet initialized");
        return false;
    }
    if (sampleRate == nullptr)
    {
        return false;
    }
    // The block size query belongs to the second interface generation, so the cast is valid only
    // above version 1.
    if (mInfo.mInfoVersion > 1)
    {
        const std::uint32_t blockSize =
            static_cast<IProcessor_V2*>(mProcessor)->GetBlockSize(*sampleRate);
        // Refused sizes never reach the engine's record: a block of 0 frames would never
        // advance, and larger blocks do not fit the host's buffers.
        if (blockSize >= kMaxBlockSize)
        {
            KESTAVO_PROCESS_LOG("process", LogLevel::Error, "New buffer size (", blockSize,
                                ") is bigger than max allowed (", kMaxBlockSize, ")");
            return false;
        }
        if (blockSize == 0)
        {
            KESTAVO_PROCESS_LOG("process", LogLevel::Error,
                                "New buffer size (0) is smaller than min allowed (1)");
            return false;
        }
        // The engine's record and the rebufferizer get the same size, and both before the engine
        // is told the sample rate.
        WriteBackBlockSize(blockSize);
        mRebufferizer.SetBlockSize(blockSize);
        KESTAVO_PROCESS_LOG("process", LogLevel::Notice, "Changed rebufferized buffer size to ",
                            blockSize, " samples");
    }
    KESTAVO_PROCESS_LOG("process", LogLevel::Notice,
                        "SetUpProcessing to audio engine, samplerate=", *sampleRate);
    return mProcessor->SetSampleRate(sampleRate);
}

bool PlugInHandler::SetStandaloneBlockSize(std::optional<std::uint32_t> frames)
{
    if (frames.has_value() && *frames >= kMaxBlockSize)
    {
        // A size that is too large also removes any earlier override instead of leaving it in
        // force.
        mRebufferizer.SetStandaloneBlockSize(std::nullopt);
        return false;
    }
    mRebufferizer.SetStandaloneBlockSize(frames);
    if (frames.has_value())
    {
        // Samples gathered for the previous size would not fit the new block layout.
        mRebufferizer.ClearPartialBlock();
    }
    return true;
}

bool PlugInHandler::Process(KestavoProcessData* data) noexcept
{
    if (!mInitialized || mProcessor == nullptr || data == nullptr)
    {
        return false;
    }
    // Versions 0 and 1 take the host's block as it is. From 2 on the rebufferizer makes the calls,
    // and neighbouring versions share a call form, such as 6 with 7. An unknown version produces
    // no audio and returns false.
    switch (mInfo.mInfoVersion)
    {
        case 0:
        case 1:
            return mProcessor->Process(data);
        case 2:
            return mRebufferizer.ProcessVersioned<Rebufferizer::ProcessCall::V2>(*data, mProcessor);
        case 3:
            return mRebufferizer.ProcessVersioned<Rebufferizer::ProcessCall::V3>(*data, mProcessor);
        case 4:
        case 5:
            return mRebufferizer.ProcessVersioned<Rebufferizer::ProcessCall::V4>(*data, mProcessor);
        case 6:
        case 7:
            return mRebufferizer.ProcessVersioned<Rebufferizer::ProcessCall::V6>(*data, mProcessor);
        case 8:
        case 9:
            return mRebufferizer.ProcessVersioned<Rebufferizer::ProcessCall::V8>(*data, mProcessor);
        default:
            return false;
    }
}

bool PlugInHandler::SkipRestingBlock(std::int32_t frames) noexcept
{
    // mEngineFields points into the engine's own record, so the flag is its current one and not
    // the copy in mInfo. An active pre-processor rules out skipping, since it still needs its
    // calls.
    if (!mInitialized || mProcessor == nullptr || mEngineFields == nullptr ||
        mEngineFields->mRests == 0 || IsPreProcessorActive())
    {
        return false;
    }
    return mRebufferizer.SkipRestingBlock(frames);
}

// A plain handler has no pre-processor; this and the similar defaults below are overridden by
// MultiPlugInHandler.
bool PlugInHandler::ProcessPreProcessor(KestavoProcessData*) noexcept
{
    return false;
}

bool PlugInHandler::Terminate()
{
    if (!mInitialized)
    {
        KESTAVO_PROCESS_LOG("process", LogLevel::Error,
                            "ERROR : Handler is not initialized, always call initialize first");
        return false;
    }
    // If the engine refuses, the maps and mInitialized stay as they are, so Terminate can be
    // called again.
    if (mProcessor != nullptr && !mProcessor->Terminate())
    {
        return false;
    }
    mParameterInfoMap.clear();
    mParameterIdMap.clear();
    // A second Terminate now fails, and the destructor skips its own call.
    mInitialized = false;
    return true;
}

bool PlugInHandler::SetParameter(const ParameterDescriptors& descriptor, float value)
{
    // A negative index stands for no engine parameter and would become a huge id in the cast
    // below.
    if (!mInitialized || mProcessor == nullptr || descriptor.mEngineParamIndex < 0)
    {
        return false;
    }
    return mProcessor->SetParameter(static_cast<std::uint32_t>(descriptor.mEngineParamIndex),
                                    value);
}

bool PlugInHandler::GetParameter(std::uint32_t id, float* value)
{
    return mInitialized && mProcessor != nullptr && mProcessor->GetParameter(id, value);
}

bool PlugInHandler::SetParameterData(std::uint32_t id, const void* data, const std::int32_t* size)
{
    // The size is checked because it is dereferenced here; the data pointer goes to the engine
    // unchecked.
    return mInitialized && mProcessor != nullptr && size != nullptr &&
           mProcessor->SetParameterData(id, data, *size);
}

bool PlugInHandler::GetParameterData(std::uint32_t id, void* buffer, std::int32_t* size)
{
    return mInitialized && mProcessor != nullptr && mProcessor->GetParameterData(id, buffer, size);
}

const Info_V6& PlugInHandler::GetInfo() const
{
    return mInfo;
}

bool PlugInHandler::IsPreProcessorParameter(std::uint32_t) const
{
    return false;
}

bool PlugInHandler::SetParameterNow(const ParameterChange& change) noexcept
{
    if (!mInitialized || mProcessor == nullptr)
    {
        return false;
    }
    // The engine's answer is dropped: the result only tells the caller whether this id triggers a
    // transition.
    mProcessor->SetParameter(change.mParameterId, change.mValue);
    return IsTransitionTrigger(change.mParameterId);
}

std::optional<std::int32_t> PlugInHandler::FindPreProcessorParamIdByName(std::string_view) const
{
    return std::nullopt;
}

void PlugInHandler::RegisterSharedParameter(std::int32_t preProcessorId, std::int32_t processorId)
{
    // Registering the same pre-processor id again replaces its partner.
    mSharedParameters[preProcessorId] = processorId;
}

bool PlugInHandler::IsPreProcessorActive() const
{
    return false;
}

std::int32_t PlugInHandler::GetPreProcessorStepCount(std::uint32_t) const
{
    return 0;
}

void PlugInHandler::SetPreProcessorHandler(PlugInHandler*)
{
}

void PlugInHandler::SetPreProcessorActive(bool)
{
}

void PlugInHandler::AddImmediatePreProcessorParameter(std::int32_t)
{
}

void PlugInHandler::AddTransitionTriggerParameter(std::int32_t id)
{
    mTransitionTriggers.insert(id);
}

const PlugInHandler::SharedParameterMap& PlugInHandler::GetSharedParameters() const
{
    return mSharedParameters;
}

std::optional<std::int32_t> PlugInHandler::FindParamIdByName(std::string_view name) const
{
    // The lookup builds a string, which may allocate, so keep it off the audio thread.
    const auto found = mParameterIdMap.find(std::string(name));
    if (found == mParameterIdMap.end())
    {
        return std::nullopt;
    }
    return found->second;
}

bool PlugInHandler::IsTransitionTrigger(std::uint32_t id) const
{
    return mTransitionTriggers.count(static_cast<std::int32_t>(id)) != 0;
}

bool PlugInHandler::CreateParameterPacket(const ParameterDescriptors& descriptor, float value,
                                          ParameterChange* packet) noexcept
{
    // Id and offset are written before the checks, but mValue only on success, so a packet must
    // not be used after false.
    packet->mParameterId = static_cast<std::uint32_t>(descriptor.mEngineParamIndex);
    packet->mSampleOffset = 0;
    if (!mInitialized)
    {
        KESTAVO_REALTIME_LOG_PLAIN(mPacketLimiter, "internal", LogLevel::Error,
                                   " The Pluginhandler is not initialized ", __FILE_NAME__, ":",
                                   __LINE__, " [", __func__, "] ");
        return false;
    }
    // The transmission serves as the instance number: in MultiPlugInHandler 1 selects the
    // pre-processor's map, while this class ignores it.
    const ParameterInfoMap& map =
        GetParameterInfoMap(static_cast<std::int32_t>(descriptor.mTransmission));
    const auto found = map.find(static_cast<std::int32_t>(packet->mParameterId));
    if (found == map.end())
    {
        KESTAVO_REALTIME_LOG(mPacketLimiter, "internal", LogLevel::Error, "processor param id ",
                             static_cast<std::int32_t>(packet->mParameterId), " (",
                             std::string_view(descriptor.name),
                             ") not found on audio engine (map size is ", map.size(), ") '",
                             std::string_view(mName), "'");
        return false;
    }
    // An entry with an empty name is treated as a parameter the engine does not know.
    if (found->second.mName[0] == '\0')
    {
        KESTAVO_REALTIME_LOG(mPacketLimiter, "process", LogLevel::Error, "error paramid unknown");
        return false;
    }
    float engineValue = value;
    if (!ScaleParamValueToIProcessor(descriptor, value, found->second.mStepCount, &engineValue))
    {
        KESTAVO_REALTIME_LOG(mPacketLimiter, "parameters", LogLevel::Error, "couldnot map");
        // A value that cannot be mapped is sent unchanged, and the packet still counts as made.
        engineValue = value;
    }
    packet->mValue = engineValue;
    return true;
}

bool PlugInHandler::ScaleParamValueToIProcessor(const ParameterDescriptors& descriptor, float value,
                                                std::int32_t engineStepCount,
                                                float* engineValue) noexcept
{
    *engineValue = value;
    // Only list parameters are converted; others have their value passed through.
    if (!descriptor.mIsList)
    {
        return true;
    }
    const ParamItemList& items = descriptor.GetItemList();
    const auto itemCount = static_cast<std::int64_t>(items.GetCount());
    std::int64_t index = 0;
    if (itemCount > 0)
    {
        // Splits 0 to 1 into equal parts, one per item. With 4 items, 0.5 gives 2.0 and item 2;
        // 1.0 gives 4.0 and is clamped to item 3. Values that are not finite become item 0, as
        // casting them to an integer is undefined.
        const float scaled = static_cast<float>(itemCount) * value;
        index = std::clamp<std::int64_t>(
            std::isfinite(scaled) ? static_cast<std::int64_t>(scaled) : 0, 0, itemCount - 1);
    }
    // Turns the item position into the engine's own number: with the table 0, 2, 5, 7, item 2
    // becomes 5. Automatic lists use the position itself.
    if (descriptor.mItemList != nullptr && !items.mAutoValues)
    {
        // The table can be shorter than the item list, so the position is checked before it is
        // read.
        if (index >= static_cast<std::int64_t>(items.mProcessorValues.size()))
        {
            KESTAVO_REALTIME_LOG_PLAIN(
                mScaleLimiter, "parameters", LogLevel::Error, "wrong value to map",
                "\n[LOG] ## desc_value_mapped = ", index,
                "\n[LOG] ## processor_values_size = ", items.mProcessorValues.size());
            return false;
        }
        index = items.mProcessorValues[static_cast<std::size_t>(index)];
    }
    // An engine that reports no steps is taken to have one value per item.
    const std::int64_t valueCount = engineStepCount != 0 ? engineStepCount : itemCount;
    // Spreads the integers evenly over 0 to 1: 5 out of 8 values becomes 5 / 7, about 0.714. A
    // single value gives 0 and avoids dividing by zero. An integer at or past the count is logged
    // and refused below.
    if (index < valueCount)
    {
        *engineValue = valueCount - 1 == 0
                           ? 0.0f
                           : static_cast<float>(index) / static_cast<float>(valueCount - 1);
        return true;
    }
    KESTAVO_REALTIME_LOG(mScaleLimiter, "parameters", LogLevel::Error, "wrong value to map",
                         "\n[LOG] ## desc.mName = ", std::string_view(descriptor.name),
                         "\n[LOG] ## desc_value_mapped = ", index,
                         "\n[LOG] ## inProcessorValueNb = ", valueCount);
    return false;
}

namespace
{
/** The engine's integer for a list parameter's engine value (0 to valueCount - 1). */
std::int64_t EngineInteger(float value, std::int64_t valueCount)
{
    if (valueCount <= 0)
    {
        return 0;
    }
    // Undoes the division by valueCount - 1. For 5 of 8 values, 5 / 7 times 8 is about 5.71 and
    // truncates to 5; multiplying by the full count leaves room for rounding errors. The top
    // value, 1.0, gives 8 and is clamped to 7.
    const float scaled = static_cast<float>(valueCount) * value;
    return std::clamp<std::int64_t>(std::isfinite(scaled) ? static_cast<std::int64_t>(scaled) : 0,
                                    0, valueCount - 1);
}

std::int64_t EngineValueCount(const ParameterDescriptors& descriptor, std::int32_t stepCount)
{
    // Has to match the fallback in ScaleParamValueToIProcessor, or values would not survive the
    // way there and back.
    return stepCount != 0 ? stepCount
                          : static_cast<std::int64_t>(descriptor.GetItemList().GetCount());
}
} // namespace

std::optional<float> PlugInHandler::MapEngineValueToParam(const ParameterDescriptors& descriptor,
                                                          float value,
                                                          std::int32_t engineStepCount) noexcept
{
    if (!descriptor.mIsList)
    {
        return value;
    }
    const ParamItemList& items = descriptor.GetItemList();
    const auto itemCount = static_cast<std::int64_t>(items.GetCount());
    const std::int64_t engineInt =
        EngineInteger(value, EngineValueCount(descriptor, engineStepCount));
    const std::vector<std::int32_t>& table = items.mProcessorValues;
    // Searches for the item that sends this integer; if several do, the first wins. With the table
    // 0, 2, 5, 7, the integer 5 is found at position 2.
    const auto found = std::find(table.begin(), table.end(), engineInt);
    if (found != table.end())
    {
        const auto position = static_cast<float>(found - table.begin());
        // Position 2 of 4 items becomes 2 / 3, which the forward mapping turns into item 2 again.
        // A one-item list gives 0 rather than dividing by zero.
        return itemCount - 1 == 0 ? 0.0f : position / static_cast<float>(itemCount - 1);
    }
    // No item stands for this integer; the caller decides what to do about it.
    return std::nullopt;
}

float PlugInHandler::ScaleIProcessorValueToParam(const ParameterDescriptors& descriptor,
                                                 float value, std::int32_t engineStepCount) noexcept
{
    // Falls back to 0 with a log line when nothing matches, so a caller that must tell this from a
    // real 0 should use MapEngineValueToParam.
    if (const auto mapped = MapEngineValueToParam(descriptor, value, engineStepCount))
    {
        return *mapped;
    }
    const std::int64_t valueCount = EngineValueCount(descriptor, engineStepCount);
    KESTAVO_REALTIME_LOG(
        mScaleLimiter, "parameters", LogLevel::Error, "wrong value to map",
        "\n[LOG] ## inDesc.mName = ", std::string_view(descriptor.name),
        "\n[LOG] ## processor_values_size = ", descriptor.GetItemList().mProcessorValues.size(),
        "\n[LOG] ## processor_int = ", EngineInteger(value, valueCount),
        "\n[LOG] ## inProcessorValueNb = ", valueCount);
    return 0.0f;
}

bool PlugInHandler::UpdateLoadingState() noexcept
{
    // IsLoading exists from version 7 on, so the cast must not be reached for older engines.
    if (mInfo.mInfoVersion < 7 || mProcessor == nullptr)
    {
        return false;
    }
    const bool loading = static_cast<IProcessor_V7*>(mProcessor)->IsLoading();
    // Acts only when the state changes, so the measured time runs between the two calls that
    // noticed the changes and depends on how often this is polled.
    if (loading != mLoading)
    {
        if (loading)
        {
            mLoadStart = NowNanoseconds();
        }
        else
        {
            // Whole milliseconds, rounded down: 1999999 nanoseconds are reported as 1.
            const std::int64_t milliseconds = (NowNanoseconds() - mLoadStart) / 1000000;
            KESTAVO_REALTIME_LOG_PLAIN(mLoadLimiter, "timing", LogLevel::Notice,
                                       std::string_view(mName),
                                       ": async load duration: ", milliseconds, " ms.");
            // The message thread reports it (the recorder locks and allocates).
            if (mPerformanceManager != nullptr)
            {
                mPerformanceManager->PostValue(mLoadReportName.c_str(), "ms",
                                               static_cast<float>(milliseconds));
            }
        }
    }
    mLoading = loading;
    return loading;
}
} // namespace Kestavo::ZuzevuvEda
