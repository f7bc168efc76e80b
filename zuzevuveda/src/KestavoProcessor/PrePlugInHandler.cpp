/*
 * Drives the pre-processor engine through the id range that starts at mIdOffset. Calls arrive with
 * full ids; each access checks that the engine exists and that the id is not below the offset,
 * then subtracts the offset to get the engine's own index. The offset must be set before
 * Initialize, which hands it to Init for building the parameter maps.
 */
#include "KestavoProcessor/PrePlugInHandler.h"

#include "KestavoProcessor/ProcessLog.h"

namespace Kestavo::ZuzevuvEda
{
using namespace Processor;

PrePlugInHandler::PrePlugInHandler(std::string name, std::int32_t instrumentId,
                                   IProcessorFactory* factory,
                                   IPerformanceManager* performanceManager)
    : PlugInHandler(std::move(name), instrumentId, factory, performanceManager)
{
}

bool PrePlugInHandler::Initialize(bool forceInfoVersion1)
{
    if (mProcessor == nullptr)
    {
        KESTAVO_PROCESS_LOG("process", LogLevel::Error, "Processor has not been initialized");
        return false;
    }
    const bool result = Init(mProcessor, mRebufferizer, mIdOffset, forceInfoVersion1,
                             mParameterInfoMap, mParameterIdMap);
    // Looked up after Init, which receives the maps to fill, and also when Init reports failure;
    // without a match the id stays absent.
    mPresetLoadingId = FindPreProcessorParamIdByName("PresetLoading");
    return result;
}

bool PrePlugInHandler::ProcessPreProcessor(KestavoProcessData* data) noexcept
{
    return PlugInHandler::Process(data);
}

bool PrePlugInHandler::SetEngineParameter(std::int32_t id, float value) noexcept
{
    if (mProcessor == nullptr || id < mIdOffset)
    {
        return false;
    }
    // With an offset of 200, id 203 sets the engine's parameter 3, while id 199 was refused above
    // as belonging to the main engine.
    return mProcessor->SetParameter(static_cast<std::uint32_t>(id - mIdOffset), value);
}

bool PrePlugInHandler::SetEngineParameterData(std::int32_t id, const void* data,
                                              std::int32_t size) noexcept
{
    if (mProcessor == nullptr || id < mIdOffset)
    {
        return false;
    }
    return mProcessor->SetParameterData(static_cast<std::uint32_t>(id - mIdOffset), data, size);
}

bool PrePlugInHandler::SetParameter(const ParameterDescriptors& descriptor, float value)
{
    // An engine index inside this engine's range is used directly; a lower one belongs to the main
    // engine, or is negative for none.
    const std::int32_t id = descriptor.mEngineParamIndex;
    if (id >= mIdOffset)
    {
        return SetEngineParameter(id, value);
    }
    // A parameter both engines take names the pre-processor's index second.
    if (descriptor.mPreProcessorParamIndex.has_value())
    {
        // The second index is a full id too, since SetEngineParameter subtracts the offset from
        // it.
        return SetEngineParameter(static_cast<std::int32_t>(*descriptor.mPreProcessorParamIndex),
                                  value);
    }
    return false;
}

bool PrePlugInHandler::GetParameter(std::uint32_t id, float* value)
{
    // The signed form makes ids beyond the int32 range negative, so the comparison with a
    // non-negative offset refuses them.
    const auto full = static_cast<std::int32_t>(id);
    if (mProcessor == nullptr || full < mIdOffset)
    {
        return false;
    }
    return mProcessor->GetParameter(static_cast<std::uint32_t>(full - mIdOffset), value);
}

bool PrePlugInHandler::SetParameterData(std::uint32_t id, const void* data,
                                        const std::int32_t* size)
{
    // The size is tested before it is read, so a null size gives false.
    return size != nullptr && SetEngineParameterData(static_cast<std::int32_t>(id), data, *size);
}

bool PrePlugInHandler::GetParameterData(std::uint32_t id, void* buffer, std::int32_t* size)
{
    const auto full = static_cast<std::int32_t>(id);
    if (mProcessor == nullptr || full < mIdOffset)
    {
        return false;
    }
    return mProcessor->GetParameterData(static_cast<std::uint32_t>(full - mIdOffset), buffer, size);
}

bool PrePlugInHandler::IsPreProcessorParameter(std::uint32_t id) const
{
    return static_cast<std::int32_t>(id) >= mIdOffset;
}

bool PrePlugInHandler::SetParameterNow(const ParameterChange& change) noexcept
{
    // Whether the engine took the value is not passed on; the result only says if the change is a
    // transition trigger.
    SetEngineParameter(static_cast<std::int32_t>(change.mParameterId), change.mValue);
    return IsTransitionTrigger(change.mParameterId);
}

std::optional<std::int32_t>
PrePlugInHandler::FindPreProcessorParamIdByName(std::string_view name) const
{
    return FindParamIdByName(name);
}

std::int32_t PrePlugInHandler::GetPreProcessorStepCount(std::uint32_t id) const
{
    // A step count of 0 means continuous, which is also the answer for an id the map does not
    // hold.
    if (mAllContinuous)
    {
        return 0;
    }
    const auto found = mParameterInfoMap.find(static_cast<std::int32_t>(id));
    return found == mParameterInfoMap.end() ? 0 : found->second.mStepCount;
}
} // namespace Kestavo::ZuzevuvEda
