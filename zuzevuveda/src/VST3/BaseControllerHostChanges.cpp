/*
 * Takes the host's parameter writes, answers its reads, and asks it to read again when values
 * differ from their defaults. A write enters through setParamNormalized, which gets message-thread
 * access and stops exceptions, and is then filtered and stored by SetParamNormalized. The host's
 * read calls stay on the calling thread and take mHostReadsMutex shared. Reads through
 * getParamNormalized raise mHostValueReads, by which NotifyHostOfValuesOffDefault sees whether its
 * notice was followed by a read. If it was not, mHostValuesPending stays set until
 * NotifyHostOfPendingValues tries again.
 */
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
using Steinberg::kResultTrue;
using Steinberg::tresult;
} // namespace

// The access object lives until the return, so the whole write runs under it. An exception must
// not cross into the host's code, so any thrown by the write is logged and becomes kResultFalse.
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

// The order of the tests matters. MIDI helper ids and program changes leave early, before the
// steps for ordinary parameters. An ignored write still returns kResultOk; kResultFalse is for a
// loading preset, a value out of range or an unknown parameter.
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
    // A negative first index means the instrument has no helper parameters. It is tested before
    // the cast, which would turn -1 into 4294967295.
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
        // Runs before the test for an equal value, so writing the value a parameter already has
        // still releases its controllers.
        for (const JuceKestavoLib::MidiControllerChannel& assigned :
             GetControllersForParameter(static_cast<int32_t>(tag), false, false))
        {
            CLog::Log("midi", LogLevel::Info,
                      "Kestavo::ZuzevuvEda::BaseController::setParamNormalized", "[", __LINE__,
                      "] Unassigned param id ", tag, " cc ", assigned.cc, " chan ",
                      assigned.channel);
            // Helper ids lie in one block per channel. With first 1000, channel 2 and cc 7, the id
            // is 1007 plus two strides.
            const auto helper = static_cast<ParamId>(
                first + assigned.channel * static_cast<int64_t>(kMidiHelperChannelStride) +
                assigned.cc);
            // -1 lies outside the range 0 to 1 of real values and marks the helper as assigned to
            // nothing.
            SetParamValue(ChangeSource::kHost, helper, ParamValue(-1.0f));
        }
    }

    // An exact comparison in double: 0.5 equals a stored 0.5f, but 0.1 differs from 0.1f, which
    // widens to about 0.1000000015, and is written again.
    if (value == static_cast<double>(GetParamValue(tag)))
    {
        CLog::Log("parameters", LogLevel::Info, " setParamNormalized ", tag,
                  "] IGNORED (equal value) ", value);
        return kResultOk;
    }
    // While an edit of this parameter is open, the host's value is accepted but dropped, so it
    // cannot pull the parameter away from the edit.
    if (IsHostEditOpen(tag))
    {
        CLog::Log("parameters", LogLevel::Info, " setParamNormalized ", tag,
                  "] IGNORED (param under edition) ", value);
        return kResultOk;
    }
    VstParam* parameter = FindVstParam(tag, MakeSlotData(0, false));
    if (parameter == nullptr)
    {
        return kResultFalse;
    }
    // The host-side parameter receives the full double, while the controller's own value is kept
    // as a float.
    parameter->setNormalized(value);
    SetParamValue(ChangeSource::kHost, tag, ParamValue(floatValue));
    return kResultOk;
}

tresult PLUGIN_API BaseController::setComponentHandler(Steinberg::Vst::IComponentHandler* handler)
{
    ScopedMessageThreadAccess access;
    // Must be worked out before the base class call, which replaces componentHandler; afterwards
    // the two pointers would match and no change would be seen.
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

// Stops at the first difference. Rounding a value between 0 and 1 to float moves it by at most
// about 3e-8, which stays under the limit of 1e-7.
bool BaseController::IsAnyHostValueOffItsDefault()
{
    // Callers must not hold mHostReadsMutex: getParamNormalized locks it, and a thread may not
    // lock a std::shared_mutex it already holds.
    for (const auto& parameter : Record(0, false).mVstParameters)
    {
        // Hosts keep the values as they come; a float's rounding through double is no change.
        if (std::abs(getParamNormalized(parameter->GetId()) - parameter->GetDefaultNormalized()) >
            1.0e-7)
        {
            return true;
        }
    }
    return false;
}

// The values come in the order of mVstParameters, the same order that getParameterInfo indexes.
// Gathering them also raises mHostValueReads, once per parameter.
std::vector<double> BaseController::GetHostValues()
{
    std::vector<double> values;
    const auto& hostParameters = Record(0, false).mVstParameters;
    values.reserve(hostParameters.size());
    for (const auto& parameter : hostParameters)
    {
        values.push_back(getParamNormalized(parameter->GetId()));
    }
    return values;
}

void BaseController::NotifyHostOfValuesOffDefault()
{
    // Cleared first, so the early return below leaves no notice pending.
    mHostValuesPending = false;
    if (componentHandler == nullptr || !mInitialized.load() || !IsAnyHostValueOffItsDefault())
    {
        return;
    }
    CLog::Log("parameters", LogLevel::Info,
              "Host parameters differ from their defaults: the host reads them again");
    // Taken after IsAnyHostValueOffItsDefault, whose own reads raise the counter. If it is 40
    // before and after the notice, nothing was read and the notice stays pending; at 41 it is
    // done.
    const uint64_t before = mHostValueReads.load();
    NotifyHostPresetChanged();
    // Some hosts list their parameters, seeded with the defaults, only after taking the handler:
    // they read nothing now and hear again when they begin to use the plug-in.
    mHostValuesPending = mHostValueReads.load() == before;
}

// A retry can set the flag again, so each later call repeats the notice until a read is counted or
// the values match their defaults.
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
        // Shared, so several reads can run at once, and held until GetHostValue has returned.
        // Being inside the try block, a failure to lock also gives 0.0.
        const std::shared_lock<std::shared_mutex> lookup(mHostReadsMutex);
        // The slot comes from the id itself, so parameters of other slots can be read too; the
        // text and conversion calls below look only in slot 0.
        const VstParam* parameter = FindVstParam(tag, GetSlotData(GetSlotOfParamId(tag)));
        return parameter != nullptr ? parameter->GetHostValue() : 0.0;
    }
    catch (...)
    {
        return 0.0;
    }
}

Steinberg::int32 PLUGIN_API BaseController::getParameterCount()
{
    const std::shared_lock<std::shared_mutex> lookup(mHostReadsMutex);
    return static_cast<Steinberg::int32>(Record(0, false).mVstParameters.size());
}

tresult PLUGIN_API BaseController::getParameterInfo(Steinberg::int32 paramIndex,
                                                    Steinberg::Vst::ParameterInfo& info)
{
    const std::shared_lock<std::shared_mutex> lookup(mHostReadsMutex);
    const auto& hostParameters = Record(0, false).mVstParameters;
    // The sign is tested before the cast to size_t. With 5 parameters, indices 0 to 4 are
    // accepted; -1 and 5 are refused and leave info untouched.
    if (paramIndex < 0 || static_cast<size_t>(paramIndex) >= hostParameters.size())
    {
        return kResultFalse;
    }
    info = hostParameters[static_cast<size_t>(paramIndex)]->getInfo();
    return kResultTrue;
}

tresult PLUGIN_API BaseController::getParamStringByValue(Steinberg::Vst::ParamID tag,
                                                         Steinberg::Vst::ParamValue valueNormalized,
                                                         Steinberg::Vst::String128 string)
{
    const std::shared_lock<std::shared_mutex> lookup(mHostReadsMutex);
    const VstParam* parameter = FindVstParam(tag, MakeSlotData(0, false));
    // For an unknown id the host's buffer is left as it was.
    if (parameter == nullptr)
    {
        return kResultFalse;
    }
    parameter->toString(valueNormalized, string);
    return kResultTrue;
}

tresult PLUGIN_API
BaseController::getParamValueByString(Steinberg::Vst::ParamID tag, Steinberg::Vst::TChar* string,
                                      Steinberg::Vst::ParamValue& valueNormalized)
{
    const std::shared_lock<std::shared_mutex> lookup(mHostReadsMutex);
    const VstParam* parameter = FindVstParam(tag, MakeSlotData(0, false));
    // An unknown id and text the parameter cannot parse give the same kResultFalse.
    return parameter != nullptr && parameter->fromString(string, valueNormalized) ? kResultTrue
                                                                                  : kResultFalse;
}

// This call has no error code, so an unknown id gets its value back unchanged, as it does in
// plainParamToNormalized.
Steinberg::Vst::ParamValue PLUGIN_API BaseController::normalizedParamToPlain(
    Steinberg::Vst::ParamID tag, Steinberg::Vst::ParamValue valueNormalized)
{
    const std::shared_lock<std::shared_mutex> lookup(mHostReadsMutex);
    const VstParam* parameter = FindVstParam(tag, MakeSlotData(0, false));
    return parameter != nullptr ? parameter->toPlain(valueNormalized) : valueNormalized;
}

Steinberg::Vst::ParamValue PLUGIN_API BaseController::plainParamToNormalized(
    Steinberg::Vst::ParamID tag, Steinberg::Vst::ParamValue plainValue)
{
    const std::shared_lock<std::shared_mutex> lookup(mHostReadsMutex);
    const VstParam* parameter = FindVstParam(tag, MakeSlotData(0, false));
    return parameter != nullptr ? parameter->toNormalized(plainValue) : plainValue;
}
} // namespace Kestavo::ZuzevuvEda
