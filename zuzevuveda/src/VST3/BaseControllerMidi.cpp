// MIDI controllers from the host, handed to the controller's MIDI object
// (VST3/controller/ControllerMidi.h), and what that object asks of the controller; the
// controller's interface query.
#include "VST3/BaseController.h"

namespace Kestavo::ZuzevuvEda
{
using Steinberg::kResultOk;
using Steinberg::tresult;

// Answers for three interfaces the controller implements itself and leaves all other ids to the
// base class. Each answer adds a reference, which the caller has to release, as the VST3 rules for
// queryInterface ask. The casts matter: with several base classes each interface can sit at its
// own address inside the object, so a plain this could point the caller to the wrong function
// table.
tresult PLUGIN_API BaseController::queryInterface(const Steinberg::TUID interfaceId, void** obj)
{
    if (Steinberg::FUnknownPrivate::iidEqual(interfaceId, Steinberg::Vst::IMidiMapping::iid))
    {
        addRef();
        *obj = static_cast<Steinberg::Vst::IMidiMapping*>(this);
        return kResultOk;
    }
    if (Steinberg::FUnknownPrivate::iidEqual(interfaceId, nks::kNKSMetadataPluginIid))
    {
        addRef();
        *obj = static_cast<nks::INKSMetadataPlugin*>(this);
        return kResultOk;
    }
    if (Steinberg::FUnknownPrivate::iidEqual(interfaceId, nks::kNKS1PluginIid))
    {
        addRef();
        *obj = static_cast<nks::INKS1Plugin*>(this);
        return kResultOk;
    }
    return SingleComponentEffect::queryInterface(interfaceId, obj);
}

void BaseController::SetMpeSettings(bool enabled, int32_t zone, int32_t noteChannels,
                                    int32_t slideController)
{
    mMidi.SetMpeSettings(enabled, zone, noteChannels, slideController);
}

// The host asks here which parameter a MIDI controller drives. It may keep the answers, which is
// why SetMIDICCAssigned sends kMidiCCAssignmentChanged after a change to make it ask again.
tresult PLUGIN_API BaseController::getMidiControllerAssignment(Steinberg::int32 busIndex,
                                                               Steinberg::int16 channel,
                                                               Steinberg::Vst::CtrlNumber midiCC,
                                                               Steinberg::Vst::ParamID& id)
{
    return mMidi.GetMidiControllerAssignment(busIndex, channel, midiCC, id);
}

// Declared noexcept, as is ApplyMidiTakeover: an exception that left the MIDI object on these two
// paths would end the process, so the code behind them has to report failure through its result.
bool BaseController::GetMidiAssignment(int32_t controller, int32_t channel,
                                       MidiAssignment& assignment) noexcept
{
    return mMidi.GetMidiAssignment(controller, channel, assignment);
}

bool BaseController::ApplyMidiTakeover(int32_t controller, int32_t channel, int32_t mode,
                                       float incoming, float current, float& result) noexcept
{
    return mMidi.ApplyMidiTakeover(controller, channel, mode, incoming, current, result);
}

tresult BaseController::HandleMidiControllerEvent(ParamId tag, double value)
{
    return mMidi.HandleMidiControllerEvent(tag, value);
}

// The MIDI object can also come here through MidiHost::MidiRpnToParam. Its own MidiRpnToParam must
// therefore not use that host call, or the two would call each other without end.
bool BaseController::MidiRpnToParam(ParamId& id, ParamValue& value, const MidiRpnEvent& event)
{
    return mMidi.MidiRpnToParam(id, value, event);
}

bool BaseController::ProgramChangeToPreset(ParamId id, float value, int32_t channelFilter)
{
    return mMidi.ProgramChangeToPreset(id, value, channelFilter);
}

// The MidiHost methods read the controller at each call and keep no copies, so the MIDI object
// sees a replaced preset manager or configuration the next time it asks. The raw pointer gives no
// ownership and is null when there is no preset manager.
JuceKestavoLib::IPresetManager* BaseController::MidiHost::PresetManager() const
{
    return mController.mPresetManager.get();
}

// The same slot 0 record from which CreateMappingManager takes its instrument; that method treats
// an id of 0 as no instrument.
int32_t BaseController::MidiHost::MainInstrumentId() const
{
    return mController.Record(0, false).mInstrumentId;
}

int32_t BaseController::MidiHost::GlobalInputMidiChannel() const
{
    return mController.GetGlobalInputMidiChannel();
}

// The memory order is passed through, so the caller decides which other writes it may rely on
// after it has seen the flag.
bool BaseController::MidiHost::IsMidiAssignArmed(std::memory_order order) const noexcept
{
    return mController.mEvents.IsMidiAssignArmed(order);
}

// Gives the main configuration; the fallback set, which GetParamIdForController can also search,
// is not offered here. Being a reference, it shows later edits and must not be kept beyond the
// controller's life.
const JuceKestavoLib::MidiAssignmentConfig& BaseController::MidiHost::CurrentConfig() const
{
    return mController.mCurrentConfig;
}

const ParameterDescriptors& BaseController::MidiHost::Descriptor(ParamId id) const
{
    return mController.GetParamDescriptor(id);
}

// Searches slot 0 whatever slot the caller had in mind, with the same slot and flag as
// MainInstrumentId.
VstParam* BaseController::MidiHost::MainVstParam(ParamId id) const
{
    return mController.FindVstParam(id, mController.MakeSlotData(0, false));
}

std::optional<ParamId> BaseController::MidiHost::ReservedVstParamId(uint32_t index,
                                                                    uint32_t slot) const
{
    return mController.GetReservedVstParamId(index, slot);
}

const ParamInterface& BaseController::MidiHost::Parameter(ParamId id) const
{
    return mController.GetParamInterface(id);
}

bool BaseController::MidiHost::SetParamValue(int32_t source, ParamId id, const ParamValue& value)
{
    return mController.SetParamValue(source, id, value);
}

// Callers need not check whether learning is armed: the controller's method tests that itself and
// ignores the movement otherwise.
void BaseController::MidiHost::LearnMidiController(int32_t cc, int32_t channel)
{
    mController.LearnMidiController(cc, channel);
}

bool BaseController::MidiHost::MidiRpnToParam(ParamId& id, ParamValue& value,
                                              const MidiRpnEvent& event)
{
    return mController.MidiRpnToParam(id, value, event);
}

int32_t BaseController::MidiHost::RpnValueMode() const
{
    return mController.GetRpnValueMode();
}

void BaseController::MidiHost::ShowParameterOnDevice(ParamId id, float value, int32_t controlNumber,
                                                     bool knob, bool applied)
{
    mController.ShowParameterOnDevice(id, value, controlNumber, knob, applied);
}
} // namespace Kestavo::ZuzevuvEda
