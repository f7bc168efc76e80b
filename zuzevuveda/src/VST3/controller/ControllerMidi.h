#pragma once

#include "KestavoProcessor/IProcessDataController.h"
#include "Midi/MidiRPN.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "VST3/controller/MpeSettings.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/vsttypes.h>

namespace Kestavo
{
class ParamInterface;
struct ParameterDescriptors;
class VstParam;
} // namespace Kestavo

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
class MidiAssignmentConfig;
class MidiConfigManager;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::ZuzevuvEda
{
/**
 * MIDI from the host: the host's MIDI mapping (which parameter stands for a controller on a
 * channel, MPE first when MPE is on), the MIDI-controller parameters of slot 0 read as the
 * messages they carry (RPN/NRPN, bank select, learning, the assigned parameter with its
 * takeover), the program-change parameters, and the audio road's assignments and takeover.
 *
 * It owns the MPE settings and the RPN/NRPN message being assembled. It needs the controller's
 * MIDI configurations, and through Host the preset manager (asked at each use: the controller
 * replaces it while it runs), slot 0's main parameters, the MIDI-assign flag and the
 * controller's own overridable steps (learning, the RPN conversion and its value mode).
 *
 * Threads: GetMidiAssignment and ApplyMidiTakeover run on the audio thread and never allocate,
 * lock or block; everything else runs on the message thread (host calls take its access).
 */
class ControllerMidi
{
public:
    /** What the MIDI handling asks of the controller. */
    class Host
    {
    public:
        virtual ~Host() = default;

        /** The preset manager now (null: none). */
        virtual JuceKestavoLib::IPresetManager* PresetManager() const = 0;
        /** The instrument of slot 0's main record. */
        virtual int32_t MainInstrumentId() const = 0;
        /** 0 all, else 1 to 16. */
        virtual int32_t GlobalInputMidiChannel() const = 0;
        /** The MIDI-assign flag. @thread any */
        virtual bool IsMidiAssignArmed(std::memory_order order) const noexcept = 0;
        /** The main set's working configuration (what the user taught). */
        virtual const JuceKestavoLib::MidiAssignmentConfig& CurrentConfig() const = 0;

        virtual const ParameterDescriptors& Descriptor(ParamId id) const = 0;
        /** A host parameter of slot 0's main set, or null. */
        virtual VstParam* MainVstParam(ParamId id) const = 0;
        virtual std::optional<ParamId> ReservedVstParamId(uint32_t index, uint32_t slot) const = 0;
        /** Throws std::out_of_range for an unknown id. */
        virtual const ParamInterface& Parameter(ParamId id) const = 0;
        virtual bool SetParamValue(int32_t source, ParamId id, const ParamValue& value) = 0;

        // The controller's own steps, which a subclass may change.
        virtual void LearnMidiController(int32_t cc, int32_t channel) = 0;
        virtual bool MidiRpnToParam(ParamId& id, ParamValue& value, const MidiRpnEvent& event) = 0;
        /** 0 signed, 1 unsigned. */
        virtual int32_t RpnValueMode() const = 0;
        virtual void ShowParameterOnDevice(ParamId id, float value, int32_t controlNumber,
                                           bool knob, bool applied) = 0;
    };

    using MpeSettings = ZuzevuvEda::MpeSettings;

    ControllerMidi(Host& host, JuceKestavoLib::MidiConfigManager& midiConfigs);

    ControllerMidi(const ControllerMidi&) = delete;
    ControllerMidi& operator=(const ControllerMidi&) = delete;

    /** Zone 15 is the upper one, any other the lower; channels 0 to 15, controller 0 to 127. */
    void SetMpeSettings(bool enabled, int32_t zone, int32_t noteChannels, int32_t slideController);

    MpeSettings GetMpeSettings() const
    {
        return {mMpeEnabled, mMpeZone, mMpeNoteChannels, mMpeSlideController};
    }

    Steinberg::tresult GetMidiControllerAssignment(Steinberg::int32 busIndex,
                                                   Steinberg::int16 channel,
                                                   Steinberg::Vst::CtrlNumber midiCC,
                                                   Steinberg::Vst::ParamID& id);
    /** @thread audio */
    bool GetMidiAssignment(int32_t controller, int32_t channel,
                           MidiAssignment& assignment) noexcept;
    /** @thread audio */
    bool ApplyMidiTakeover(int32_t controller, int32_t channel, int32_t mode, float incoming,
                           float current, float& result) noexcept;
    /** A host write on a MIDI-controller parameter of slot 0, read as its message. */
    Steinberg::tresult HandleMidiControllerEvent(ParamId tag, double value);
    bool MidiRpnToParam(ParamId& id, ParamValue& value, const MidiRpnEvent& event);
    bool ProgramChangeToPreset(ParamId id, float value, int32_t channelFilter);

private:
    Host& mHost;
    JuceKestavoLib::MidiConfigManager& mMidiConfigs;

    MidiRPN mMidiRPN;
    bool mMpeEnabled = false;
    int32_t mMpeZone = 0;
    int32_t mMpeNoteChannels = 15;
    int32_t mMpeSlideController = 74;
};
} // namespace Kestavo::ZuzevuvEda
