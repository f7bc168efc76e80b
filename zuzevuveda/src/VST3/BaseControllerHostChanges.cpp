#include "CLog.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/IPresetManager.h"
#include "VST3/BaseController.h"
#include "VST3/JuceMessageThread.h"

#include <algorithm>
#include <cmath>
#include <shared_mutex>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;
} // namespace

tresult PLUGIN_API BaseController::setParamNormalized(Steinberg::Vst::ParamID tag,
                                                      Steinberg::Vst::ParamValue value)
{
    ScopedMessageThreadAccess access;
    try
    {
        return SetParamNormalized(tag, value);
    }
    catch (const std::exception& error)
    {
        CLog::Log("internal", LogLevel::Error, "assert fail  => false ", __FILE_NAME__, " ",
                  __LINE__, " ", error.what());
    }
    catch (...)
    {
        CLog::Log("internal", LogLevel::Error, "assert fail  => false ", __FILE_NAME__, " ",
                  __LINE__);
    }
    return kResultFalse;
}

tresult BaseController::SetParamNormalized(ParamId tag, double value)
{
    if (mPresetManager != nullptr && mPresetManager->IsLoadingPreset())
    {
        CLog::Log("parameters", LogLevel::Info, "Preset is loading : do not process host event.");
        return kResultFalse;
    }
    CLog::Log("parameters", LogLevel::Info, "Controller::setParamNormalized(cc:", tag, ") ", value);
    // -1.0 is the host's "unknown": accepted, and nothing changes. NaN is refused too.
    if (!(value >= 0.0))
    {
        return value == -1.0 ? kResultOk : kResultFalse;
    }
    if (value > 1.0)
    {
        return kResultFalse;
    }

    const int32_t instrumentId = GetSlotInstrumentId(0);
    const int64_t first = GetFirstMIDICCHelperVstIndexForInstrument(instrumentId);
    if (first >= 0 && IsMIDICCHelperIndex(static_cast<uint32_t>(first), tag))
    {
        return HandleMidiControllerEvent(tag, value);
    }

    const auto floatValue = static_cast<float>(value);
    if (ProgramChangeToPreset(tag, floatValue, GetGlobalInputMidiChannel()))
    {
        return kResultOk;
    }

    // A host write releases the MIDI controllers assigned to the parameter.
    if (first >= 0)
    {
        for (const JuceKestavoLib::MidiControllerChannel& assigned :
             GetControllersForParameter(static_cast<int32_t>(tag), false, false))
        {
            CLog::Log("midi", LogLevel::Info,
                      "Kestavo::ZuzevuvEda::BaseController::setParamNormalized", "[", __LINE__,
                      "] Unassigned param id ", tag, " cc ", assigned.cc, " chan ",
                      assigned.channel);
            const auto helper = static_cast<ParamId>(
                first + assigned.channel * static_cast<int64_t>(kMidiHelperChannelStride) +
                assigned.cc);
            SetParamValue(ChangeSource::kHost, helper, ParamValue(-1.0f));
        }
    }

    if (value == static_cast<double>(GetParamValue(tag)))
    {
        CLog::Log("parameters", LogLevel::Info, " setParamNormalized ", tag,
                  "] IGNORED (equal value) ", value);
        return kResultOk;
    }
    if (IsHostEditOpen(tag))
    {
        CLog::Log("parameters", LogLevel::Info, " setParamNormalized ", tag,
                  "] IGNORED (param under edition) ", value);
        return kResultOk;
    }
    Steinberg::Vst::Parameter* parameter = parameters.getParameter(tag);
    if (parameter == nullptr)
    {
        return kResultFalse;
    }
    parameter->setNormalized(value);
    SetParamValue(ChangeSource::kHost, tag, ParamValue(floatValue));
    return kResultOk;
}

tresult PLUGIN_API BaseController::setComponentHandler(Steinberg::Vst::IComponentHandler* handler)
{
    ScopedMessageThreadAccess access;
    const bool changed = handler != componentHandler;
    const tresult result = SingleComponentEffect::setComponentHandler(handler);
    try
    {
        // Before initialize the values are not there yet: initialize tells the handler itself.
        if (changed && handler != nullptr && mInitialized.load())
        {
            NotifyHostOfValuesOffDefault();
        }
    }
    catch (const std::exception& error)
    {
        CLog::Log("internal", LogLevel::Error,
                  "The host's handler was not told the values: ", error.what());
    }
    return result;
}

bool BaseController::IsAnyHostValueOffItsDefault()
{
    const Steinberg::int32 count = parameters.getParameterCount();
    for (Steinberg::int32 i = 0; i < count; ++i)
    {
        Steinberg::Vst::Parameter* parameter = parameters.getParameterByIndex(i);
        if (parameter == nullptr)
        {
            continue;
        }
        const Steinberg::Vst::ParameterInfo& info = parameter->getInfo();
        // Hosts keep the values as they come; a float's rounding through double is no change.
        if (std::abs(getParamNormalized(info.id) - info.defaultNormalizedValue) > 1.0e-7)
        {
            return true;
        }
    }
    return false;
}

std::vector<double> BaseController::GetHostValues()
{
    std::vector<double> values;
    const Steinberg::int32 count = parameters.getParameterCount();
    values.reserve(static_cast<size_t>(std::max<Steinberg::int32>(count, 0)));
    for (Steinberg::int32 i = 0; i < count; ++i)
    {
        Steinberg::Vst::Parameter* parameter = parameters.getParameterByIndex(i);
        values.push_back(parameter != nullptr ? getParamNormalized(parameter->getInfo().id) : 0.0);
    }
    return values;
}

void BaseController::NotifyHostOfValuesOffDefault()
{
    mHostValuesPending = false;
    if (componentHandler == nullptr || !mInitialized.load() || !IsAnyHostValueOffItsDefault())
    {
        return;
    }
    CLog::Log("parameters", LogLevel::Info,
              "Host parameters differ from their defaults: the host reads them again");
    const uint64_t before = mHostValueReads.load();
    NotifyHostPresetChanged();
    // Some hosts list their parameters, seeded with the defaults, only after taking the handler:
    // they read nothing now and hear again when they begin to use the plug-in.
    mHostValuesPending = mHostValueReads.load() == before;
}

void BaseController::NotifyHostOfPendingValues()
{
    if (mHostValuesPending)
    {
        NotifyHostOfValuesOffDefault();
    }
}

Steinberg::Vst::ParamValue PLUGIN_API
BaseController::getParamNormalized(Steinberg::Vst::ParamID tag)
{
    // No message-thread access: a host reads every parameter when it loads a project, and each
    // read would be a round trip to the message thread.
    mHostValueReads.fetch_add(1, std::memory_order_relaxed);
    if (tag == kNoParam)
    {
        return 0.0;
    }
    try
    {
        const std::shared_lock<std::shared_mutex> lookup(mHostReadsMutex);
        const uint32_t slot = GetSlotOfParamId(tag);
        const SlotData slotData = GetSlotData(slot);
        // Slot 0's container is read by id: its lookup by index copies a counted pointer, and
        // the SDK reads the count back without an atomic, racing with the message thread's own
        // lookups. The id of the parameter at index i is MakeVstParamId(0, i): the same one.
        const VstParam* parameter =
            slotData.mContainer != nullptr && !IsInternalParamId(tag)
                ? static_cast<const VstParam*>(slotData.mContainer->getParameter(tag))
                : FindVstParam(tag, slotData);
        return parameter != nullptr ? parameter->GetHostValue() : 0.0;
    }
    catch (...)
    {
        return 0.0;
    }
}
} // namespace Kestavo::ZuzevuvEda
