#pragma once

#include "DeclarativeUI/components/MenuChooser.h"
#include "KestavoProcessor/IPerformanceManager.h"
#include "KestavoProcessor/IProcessDataController.h"
#include "KestavoProcessor/SlotTransitionState.h"
#include "Macros/MappingAudioTable.h"
#include "Midi/BasicMidiAssignmentManager.h"
#include "Midi/IHardwareControllerHost.h"
#include "Midi/IOutputMidiManager.h"
#include "Midi/MidiRPN.h"
#include "Params/IParamListener.h"
#include "Params/IParamManager.h"
#include "Params/InstrumentParamDesc.h"
#include "Params/InstrumentParamDescProxy.h"
#include "Params/ParameterNotifier.h"
#include "Preset/IOutputHWManager.h"
#include "Preset/PresetData.h"
#include "Remote/IRemoteConsole.h"
#include "Remote/IRemoteControllerHost.h"
#include "VST3/BaseControllerActions.h"
#include "VST3/BaseControllerInitFirst.h"
#include "VST3/ChangeSources.h"
#include "VST3/ControlEvents.h"
#include "VST3/ControllerUndo.h"
#include "VST3/HardwareBrowsing.h"
#include "VST3/HardwareEvents.h"
#include "VST3/IStandaloneHostListener.h"
#include "VST3/IUndoSystem.h"
#include "VST3/IVst2WrappedController.h"
#include "VST3/NKSColorUpdaterTimer.h"
#include "VST3/NKSHostNotifier.h"
#include "VST3/NksMetadata.h"
#include "VST3/NksPages.h"
#include "VST3/NksPluginInterfaces.h"
#include "VST3/ParametersModifier.h"
#include "VST3/PartControls.h"
#include "VST3/ReservedParameters.h"
#include "VST3/SingleComponentEffect.h"
#include "VST3/SlotRecord.h"
#include "VST3/StandaloneApplication.h"
#include "VST3/StandaloneHostNotifier.h"
#include "VST3/controller/ControllerMidi.h"
#include "VST3/controller/ControllerServices.h"
#include "VST3/controller/ControllerState.h"
#include "VST3/controller/EngineSwap.h"
#include "VST3/controller/ShadowSets.h"
#include "VST3/controller/SlotSwitch.h"
#include "actions/ActionSlot.h"
#include "math/mapping/ValueRange.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
class PresetBrowserController;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::JuceKestavoLib::Performance
{
class GLFrameStatisticsReceiver;
class IPerformanceManager;
class PerformanceManagerImpl;
} // namespace Kestavo::JuceKestavoLib::Performance

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SmartComponent;
}

namespace Kestavo::ZuzevuvEda
{
class JucedUIBuilder;
class JucedViewComp;
class BaseControllerMessageListener;
class ContentLoader;
class HostBlockSplitter;
class ProcessDataManager;
class OutputMidiManager;
class IProcessorSlotHost;
class PlugInsManager;
class PlugInsMixer;
class RecorderSink;
class IPreviewStreamSource;
class PreviewStreamPlayer;
class VersionnedPresetConverter;
class ParamMappingMgr;
class BaseControllerMappingSide;
struct MacroRequest;

/**
 * The object a host creates for the instrument: at once the VST3 component, audio processor and
 * edit controller, and the owner of every parameter of the instruments its processor slots hold
 * (host parameters, which the host sees and automates, and internal ones).
 *
 * Parameters are reached by a 32-bit id: slot * 1000000 + index for host parameters,
 * 0x80000000 | (slot * 1000000 + index) for internal ones; -1 is "no parameter". Every change goes
 * through performEdit with a change source (ChangeSource) that decides where it goes: slot 0's
 * host parameters to the host's component handler, internal parameters and those of slots 1 and
 * 2 to their slot's engine queue, and always to the parameter's listeners.
 *
 * Threads: the host calls on its UI thread; work that touches the controller's state runs on the
 * JUCE message thread (JuceMessageThread), and host calls from another thread take the message
 * manager's lock for their duration. SetParamValue and PostEngineEvent may be called from any
 * thread: off the message thread they post themselves there. Exceptions never leave a host call.
 *
 * Topics of their own: six objects, members of the controller, hold a topic's state and do its
 * work; the controller's methods of the same names forward to them. None is a friend: each
 * reaches the controller through ControllerServices (controller/ControllerServices.h), the
 * interface the controller provides (BaseControllerServices.cpp) of its replaceable managers,
 * handed out afresh on each call so that a replaced one is the one used, of its parameters, and
 * of the few operations of its own the topics call.
 *   - NksPages (BaseControllerNksPages.cpp): the NKS host's interface, its notifier, the pages'
 *     export menu;
 *   - PartControls (BaseControllerParts.cpp): the part rows, the map tabs, the map-tab long press;
 *   - HardwareBrowsing (BaseControllerHardwareBrowse.cpp): the browsing rows, the validate long
 *     press, the filter buttons, the screens' last load, the browser page waiting for an editor;
 *   - ReservedParameters (BaseControllerEvents.cpp): the dispatch table of the reserved
 *     parameters' changes;
 *   - HardwareEvents (BaseControllerEvents.cpp): what those changes do, and the settings they
 *     keep (MIDI assign, MIDI channel, multi-core, latency);
 *   - StandaloneApplication (BaseControllerStandalone.cpp): the application's messages and what
 *     it hears on attaching (no state of its own).
 */
class BaseController : public BaseControllerInitFirst,
                       public SingleComponentEffect,
                       public IParamManager,
                       public JuceKestavoLib::BasicMidiAssignmentManager,
                       public IParamListener,
                       public ParametersModifier,
                       public IProcessDataController,
                       public IMappingValueSource,
                       public IUndoSystemGetter,
                       public IVst2WrappedController,
                       public StandaloneHostNotifier,
                       public IStandaloneHostListener,
                       public IRemoteControllerHost,
                       public IHardwareControllerHost,
                       public Steinberg::Vst::IMidiMapping,
                       public nks::INKS1Plugin,
                       public nks::INKSMetadataPlugin
{
public:
    static constexpr int32_t kOwnInstrumentId = 12;
    static constexpr uint32_t kSlotCount = 3;
    static constexpr ParamId kNoParam = static_cast<ParamId>(-1);
    /** The period of the listener's timer that gives a new editor the keyboard focus. */
    static constexpr int kEditorFocusPeriodMs = 50;

    /** Finds its descriptions by the name of the module that holds this code. */
    BaseController();
    /** Finds its descriptions by `moduleFileName` ("lib" prefix and extension dropped). */
    explicit BaseController(const std::string& moduleFileName);
    ~BaseController() override;

    BaseController(const BaseController&) = delete;
    BaseController& operator=(const BaseController&) = delete;

    // Host calls

    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID tag,
                                                     Steinberg::Vst::ParamValue value) override;
    /** The host parameter's value, without the message thread: its host value, looked up under
        the controller's host-reads lock (mHostReadsMutex). @thread any but the audio thread */
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID tag) override;

    // What the host reads of slot 0's host parameters (main set): their count, each one's
    // ParameterInfo, value texts and conversions, from the controller's own parameter objects
    // under the host-reads lock, as getParamNormalized reads the values. A tag that names no host
    // parameter of slot 0 gets what the SDK's controller gives for an unknown tag.
    // @thread any but the audio thread
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex,
                                                   Steinberg::Vst::ParameterInfo& info) override;
    Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID tag,
                                                        Steinberg::Vst::ParamValue valueNormalized,
                                                        Steinberg::Vst::String128 string) override;
    Steinberg::tresult PLUGIN_API
    getParamValueByString(Steinberg::Vst::ParamID tag, Steinberg::Vst::TChar* string,
                          Steinberg::Vst::ParamValue& valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(
        Steinberg::Vst::ParamID tag, Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(
        Steinberg::Vst::ParamID tag, Steinberg::Vst::ParamValue plainValue) override;

    /**
     * Takes the host's handler. What the plug-in applied before a handler came (the opening
     * preset with its factory rules, a restored state) reached no host: a new handler hears
     * once, through restartComponent(kParamValuesChanged), when some host parameter is not at the
     * default its ParameterInfo gives, the value a host seeds its controls with. A host that
     * reads no value while it hears (one that lists its parameters only after taking the
     * handler) hears it again when it activates the plug-in or asks for its editor.
     */
    Steinberg::tresult PLUGIN_API
    setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;

    // MIDI controllers from the host

    /**
     * The parameter that stands for a host MIDI controller (0 to 127, 128 channel aftertouch, 129
     * pitch bend) on a channel (0 to 15): the instrument's own binding (MPE first when MPE is on),
     * else the MIDI-controller parameter of that pair. kResultFalse for controllers and channels
     * outside those ranges, channels the global input channel or the MPE zone leaves out, and
     * pairs whose learned parameter presets keep and the user may not map.
     */
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex,
                                                              Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber midiCC,
                                                              Steinberg::Vst::ParamID& id) override;
    /** Also answers IMidiMapping and the two NKS interfaces (each answer adds a reference). */
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override;
    REFCOUNT_METHODS(SingleComponentEffect)

    /** MPE: on/off, zone (0 lower, 15 upper), note channels, slide controller number. */
    void SetMpeSettings(bool enabled, int32_t zone, int32_t noteChannels, int32_t slideController);

    using MpeSettings = ZuzevuvEda::MpeSettings;

    MpeSettings GetMpeSettings() const { return mMidi.GetMpeSettings(); }

    /** An RPN or NRPN message to the parameter the hardware configuration assigns it. */
    virtual bool MidiRpnToParam(ParamId& id, ParamValue& value, const MidiRpnEvent& event);

    // MIDI learn and assignment changes (IMidiAssignmentManager and the click of a widget)

    bool IsAftertouchController(int32_t cc) const override { return cc == 128; }

    bool IsPitchBendController(int32_t cc) const override { return cc == 129; }

    bool IsProgramChangeOnAnyChannel(int32_t channel, int32_t cc) const
    {
        return channel == 16 && cc == 130;
    }

    /** The MIDI-assign flag (follows "MIDI Assign"). @thread any */
    bool IsMidiLearnModeActive() const override { return mEvents.IsMidiAssignArmed(); }

    /** "MIDI Assign" := 1.0 or 0.0 (source 2). */
    void SetMidiLearnModeActive(bool active) override;
    int32_t GetSelectedParameterId() const override;
    /** Selects the parameter learning will assign (-1: none) and tells the listeners. */
    void SetSelectedParameterId(int32_t paramId, bool fallbackSet) override;
    int32_t GetMidiLearnModeParameterId() const override;
    int32_t GetMidiAssignmentParameterId() const override;

    /**
     * Assigns (cc, channel) to the parameter in a set (cc -1: removes its controllers); a factory
     * configuration becomes a user one first. On success the 24-byte assignment-change record goes
     * into "ParamIdMidiAssignmentChanged" and, with notifyHost, the host is asked to read its
     * MIDI mapping again (not Ableton Live loaded directly). False changes nothing.
     */
    bool SetMIDICCAssigned(int32_t paramId, int32_t cc, int32_t channel, bool fallbackSet,
                           bool notifyHost) override;
    /** Clears the learn selection first. */
    void DeleteMidiConfig(const JuceKestavoLib::MidiConfigKey& key) override;
    /** The listeners, then the output MIDI manager re-binds every control. */
    void NotifyMidiConfigChanged() override;
    /** The listeners, then the output MIDI manager re-binds that control. */
    void NotifyMidiAssignmentChanged(int32_t paramId, int32_t cc, int32_t channel, float min,
                                     float max, bool fallbackSet) override;

    /** A widget's click on a parameter: macro assignment, then MIDI learn. @thread message */
    void SetLastSelectedParameterId(ParamId id, bool unassign, bool toggleLearn) override;
    bool CanAssignToMacro(ParamId id) const override;
    void ClearMidiLearnSelection(bool fallbackSet) override;
    /** The parameter selected for learning, -1 when none. */
    ParamId MIDICCAssignmentParamChanged() const override;
    /** The next controller that moves while learning is armed goes to the selected parameter. */
    virtual void LearnMidiController(int32_t cc, int32_t channel);
    virtual ParamId GetParamIdForController(int32_t cc, int32_t channel, int32_t set) const;

    virtual bool CanLearnController(int32_t /*cc*/, int32_t /*channel*/) const { return true; }

    /** The 24-byte record every assignment change publishes. */
    struct AssignmentChangeRecord
    {
        int32_t mParamId = -1;
        int32_t mController = -1;
        int32_t mChannel = -1;
        float mMinimum = 0.0f;
        float mMaximum = 1.0f;
        uint8_t mRelative = 0;
        uint8_t mSet = 0;
        uint8_t mReserved[2] = {0, 0};
    };

    /** The last record published, read back from its parameter (none when absent or short). */
    std::optional<AssignmentChangeRecord> ReadAssignmentChangeRecord() const;

    // Processing (the host's audio set-up and its audio thread)

    /**
     * Only 32-bit float samples (kResultFalse otherwise, the earlier set-up stays); the rate is
     * applied in every case, clamped into the engine's range. A rate outside it silences the
     * plug-in and posts the "Unsupported Sample Rate" notice once per change into that state.
     */
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    /** The engine's latency (IProcessor_V4 engines), else its block size; 0 without engine. */
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    /** Accepts only stereo for the first input and output; nothing is stored. */
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
    Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override;
    /**
     * One host block: the engines of every slot through the mixer (blocks longer than 4096
     * frames in parts), silence when the plug-in cannot play, then the output soft clipper.
     * A block of 0 frames hands its parameter changes to the engines at once.
     * @thread audio (never allocates, locks or blocks)
     */
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;

    // State

    /** Writes the current preset with the controller's reserved entries as the state chunk. */
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
    /**
     * Reads a state chunk (our archive, found in a stream that holds other bytes too, or the
     * chunk of a VST 2 bank) and applies it on the message thread. A chunk that does not read
     * whole answers kResultFalse and changes nothing.
     */
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    /** Reads the stream only under the AU wrapper in FL Studio; otherwise kResultOk untouched. */
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;

    // Units: the host's grouping of parameters and its per-channel program lists.

    /** Event input bus 0, channels 0 to 15: units 1 to 16. */
    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType type,
                                               Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 busIndex, Steinberg::int32 channel,
                                               Steinberg::Vst::UnitID& unitId) override;
    /** Refuses an index past the units (the SDK's own would throw into the host). */
    Steinberg::tresult PLUGIN_API getUnitInfo(Steinberg::int32 unitIndex,
                                              Steinberg::Vst::UnitInfo& info) override;

    // Start-up

    /** Looks the instrument, actions, editor and controllers descriptions up through Resources. */
    void FindInstrumentFiles(const std::string& moduleName);

    bool IsVST3AUWrapperHost() const;
    bool IsVST2WrapperHost() const;
    bool IsStandaloneHost() const override;
    virtual bool IsAAXHost() const;
    /** None of the four wrapper and standalone names. */
    bool IsDirectHost() const;

    const std::string& GetHostName() const { return mHostName; }

    int32_t GetHostKind() const { return mHostKind; }

    bool IsInitialized() const { return mInitialized.load(); }

    /** The preset manager's loading flag (false without a preset manager). @thread any */
    bool IsPresetLoading() const;

    /** While a restored state or a default preset is applied. @thread any */
    bool IsRestoringState() const { return mRestoringState.load(); }

    bool IsAnySlotBuildingEditor() const;

    bool IsTerminating() const { return mTerminating.load(); }

    // Parameter registry

    /** The lookup record of a slot in the set the calling thread works on. */
    SlotData GetSlotData(uint32_t slot) const;

    /** The parameter of an id, or null (logged as "Param not found (wrong id) "). */
    ParamInterface* FindParam(ParamId id, const SlotData& slotData) const;
    VstParam* FindVstParam(ParamId id, const SlotData& slotData) const;
    /** Null for -1, else FindParam in the id's slot. */
    ParamInterface* FindParamOrNull(ParamId id) const override;
    /** The internal parameter at the id's local index (the top bit is not tested). */
    InternalParam* FindInternalParamRecord(ParamId id) const;

    /**
     * Builds a slot's parameters from the instrument's descriptors (instrument 0 empties the slot)
     * and fills its special-parameter tables. Registering the same instrument again changes
     * nothing.
     */
    bool RegisterSlotParameters(uint32_t slot, int32_t instrumentId, bool shadow = false);

    /** The float value; -1.0 for -1, an unknown id or a data value. */
    float GetParamValue(ParamId id) const override;

    struct ParamData
    {
        const uint8_t* mData = nullptr;
        size_t mSize = 0;
        bool mFound = false;
    };

    /** The data of a data parameter; not found for float parameters, unknown ids and -1. */
    ParamData GetParamDataView(ParamId id) const;
    /** A copy of a data parameter's bytes; none where `GetParamDataView` finds none. */
    std::optional<std::vector<uint8_t>> GetParamDataCopy(ParamId id) const;
    /**
     * The bytes of an internal parameter's value and their count, for the preset code and the
     * hardware screens; an empty text (not found) when the id has no internal parameter.
     */
    ParamData GetParamDataText(ParamId id) const;

    // Descriptor options by parameter name in a slot's instrument; unknown names answer false
    // and leave the default alone. The default is the descriptor's float default.

    bool HasParameterNamed(const std::string& name, uint32_t slot) const;
    bool IsOptimizeSaveParameter(const std::string& name, float& defaultValue, uint32_t slot) const;
    bool IsSavedInStateParameter(const std::string& name, float& defaultValue, uint32_t slot) const;
    /** False for a parameter that presets keep only after a macro edit. */
    bool IsSavedInPresetParameter(const std::string& name, float& defaultValue,
                                  uint32_t slot) const;
    bool IsResetOnLoadParameter(const std::string& name, uint32_t slot) const;

    /** For the editor: false for -1 and ids that are not host parameters. */
    bool GetHostParamDisplayInfo(ParamId id, uint8_t& flags, size_t& valueNameCount,
                                 std::string& name) const;

    std::optional<float> GetParamFloatValue(ParamId id, const SlotData& slotData) const;

    /** The descriptor's name of the id (the default descriptor's for slot 3 and above). */
    std::string GetParamName(ParamId id) const;

    /** Returns the next change source (13 first) and registers the controller for id (not -1). */
    int32_t RegisterController(ParamId id, IParamListener* controller) override;
    void UnregisterController(ParamId id, IParamListener* controller) override;
    void ChangeRegisteredController(IParamListener* controller, ParamId oldId,
                                    ParamId newId) override;
    /** A registered controller's gesture: BeginEdit and EndEdit with its token as source. */
    void BeginParamEdit(int32_t token, ParamId id, int32_t argument) override;
    void EndParamEdit(int32_t token, ParamId id, int32_t argument) override;

    /** Told about the editor controllers' values and gestures (the AAX wrapper's view). */
    class IEditObserver
    {
    public:
        virtual ~IEditObserver() = default;
        virtual void OnParamValueNotified(ParamId id, void* data) = 0;
        virtual void OnParamGestureBegin(ParamId id, void* data) = 0;
        virtual void OnParamGestureEnd(ParamId id, void* data) = 0;
    };

    /** Not owned; null for none. */
    void SetEditObserver(IEditObserver* observer) { mEditObserver = observer; }

    void NotifyParamValueChanged(ParamId id, void* data) override;
    void NotifyParamGestureBegin(ParamId id, void* data) override;
    void NotifyParamGestureEnd(ParamId id, void* data) override;

    /** Throws std::out_of_range("ParamInterface <id> not found"). */
    ParamInterface& GetParamInterface(ParamId id);
    const ParamInterface& GetParamInterface(ParamId id) const override;

    /** Throws std::out_of_range for an unknown id; a second registration changes nothing. */
    void AddParamListener(ParamId id, IParamListener* listener) override;
    void RemoveParamListener(ParamId id, IParamListener* listener) override;

    bool AddReservedInternalParamListener(uint32_t index, uint32_t slot,
                                          IParamListener* listener) override;
    bool RemoveReservedInternalParamListener(uint32_t index, uint32_t slot,
                                             IParamListener* listener) override;
    bool AddMandatoryParamListener(uint32_t index, uint32_t slot,
                                   IParamListener* listener) override;
    bool RemoveMandatoryParamListener(uint32_t index, uint32_t slot,
                                      IParamListener* listener) override;

    /** Null when the slot's instrument has no such parameter. */
    ParamInterface* GetMandatoryParamInterface(uint32_t index, uint32_t slot);
    const ParamInterface* GetMandatoryParamInterface(uint32_t index, uint32_t slot) const;
    /** Throw std::out_of_range("ParamInterface for reserved vst|internal <name> not found"). */
    ParamInterface& GetReservedVstParamInterface(uint32_t index, uint32_t slot);
    ParamInterface& GetReservedInternalParamInterface(uint32_t index, uint32_t slot);
    const ParamInterface& GetReservedVstParamInterface(uint32_t index, uint32_t slot) const;
    const ParamInterface& GetReservedInternalParamInterface(uint32_t index, uint32_t slot) const;

    std::optional<ParamId> GetMandatoryParamId(uint32_t index, uint32_t slot) const override;
    std::optional<ParamId> GetReservedInternalParamId(uint32_t index, uint32_t slot) const override;
    std::optional<ParamId> GetReservedVstParamId(uint32_t index, uint32_t slot) const;
    bool HasReservedVstParam(uint32_t index, uint32_t slot) const;
    bool HasReservedInternalParam(uint32_t index, uint32_t slot) const;

    /** The descriptor of an id in its slot's instrument; the default descriptor otherwise. */
    const ParameterDescriptors& GetParamDescriptor(ParamId id) const override;

    /** Sends every parameter of a slot to its listeners with the source. */
    void NotifyAllParametersOfSlot(uint32_t slot, int32_t source,
                                   const std::function<void()>& completion = {});
    /** Marks the slot (slot 0: all three) and resends. */
    virtual void ResendSlotParameters(int32_t slot, int32_t source,
                                      const std::function<void()>& completion = {});
    /** The resend of the marked slots: slot 0 or -1 for every marked slot. @thread message */
    void RunSlotResend(int32_t slot, int32_t source, const std::function<void()>& completion = {});

    /**
     * Kind 3 marks every slot for a resend with source `first`; other kinds go to the message
     * listener as they are (2 restored state, 4 sample-rate popup, 5 mono/stereo default).
     * @thread any
     */
    virtual void PostEngineEvent(int32_t kind, int32_t first, float value);

    // Hardware controller value conversions

    using RelativeStep = ZuzevuvEda::RelativeStep;

    RelativeStep GetRelativeStep(ParamId id, float value);
    virtual int32_t ScaleEncoderStep(int32_t delta);
    float GetButtonValue(ParamId id, float value);
    void StepParameter(ParamId id, RelativeStep step);

    // Parameter edits

    /**
     * Off the message thread: posted there, true at once. @thread any but the audio thread
     * (posting allocates; the engine's changes come back through the processor host's rings)
     */
    bool SetParamValue(int32_t source, ParamId id, const ParamValue& value) override;
    /** As SetParamValue, but nothing (true) when the value equals the current one. @thread any */
    bool SetParamValueIfChanged(int32_t source, ParamId id, const ParamValue& value);
    /** The host's edit gesture around a user's drag; true when the undo system took id. */
    bool BeginEdit(int32_t source, ParamId id);
    void EndEdit(int32_t source, ParamId id);
    /** The host parameter whose gesture stands for an edit of id. */
    ParamId GetEditTarget(ParamId id) const;
    /** Hands a value to the engine queue of the id's slot. */
    virtual void PushParamToEngine(ParamId id, const ParamValue& value);

    ParamId GetParamIdAutomation() const override { return mParamIdAutomation; }

    /** The parameter whose host gesture opened last, or kNoParam when none is open. */
    ParamId GetHostEditId() const { return mHostEdits.empty() ? kNoParam : mHostEdits.back(); }

    bool IsHostEditOpen(ParamId id) const;

    // IProcessDataController

    int32_t GetSlotInstrumentId(uint32_t slot) const override;

    bool IsProcessingStarted() const override { return mProcessingStarted.load(); }

    std::optional<float> GetParamFloatValue(ParamId id) const override;
    void SetParamValue(ParamId id, const ParamValue& value, int32_t source) override;

    // IProcessDataController, the audio road: host changes that reach process move what they
    // drive in the same block, without the host writing them through setParamNormalized.

    /**
     * What a learned controller (0 to 129, channel 0 to 15) moves now, from the snapshot of the
     * MIDI configurations the audio thread holds; blocked while MIDI learn is armed (a moved
     * controller then teaches, it does not play). @thread audio
     */
    bool GetMidiAssignment(int32_t controller, int32_t channel,
                           MidiAssignment& assignment) noexcept override;
    /** The takeover decision of the audio road, with its own memory. @thread audio */
    bool ApplyMidiTakeover(int32_t controller, int32_t channel, int32_t mode, float incoming,
                           float current, float& result) noexcept override;
    using JuceKestavoLib::MidiConfigManager::ApplyMidiTakeover;
    /**
     * Copies the mapping manager's base values for the block; true when its mappings changed
     * since the last block (the processor host then empties its caches). @thread audio
     */
    bool TakeMappingResetRequest() noexcept override;
    /** The values a macro or another driving parameter gives its targets now. @thread audio */
    bool
    EvaluateAudioThreadMapping(ParamId id, float value, bool fromMidiController,
                               std::vector<std::pair<ParamId, float>>& pairs) noexcept override;
    /** The processor host's value mirror of an id (0 without processor host). @thread audio */
    float GetMappingValue(ParamId id) const noexcept override;

    // IParametersModifier: reads for the preset code and the processor host.

    /** The float value and its modified flag; -1 (flag untouched) for -1 and unknown ids. */
    float GetParamValueAndModified(ParamId id, bool& modified) const override;
    /**
     * The bytes of an internal parameter's value (a float: its 4 bytes); size 0, no data and
     * modified false when the id has no internal parameter.
     */
    bool GetParamData(ParamId id, std::int32_t& size, const void*& data,
                      bool& modified) const override;

    // IParamListener: the special parameters of slot 0 that the controller follows.
    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    // IMidiAssignmentManager
    std::string GetParameterName(int32_t paramId) const override;

    // Parameter presentation: the parameter and this controller's copy of its descriptor change
    // together (descriptors are shared by every instance of the process, so changes made by one
    // instance's actions stay in that instance). Unknown ids change nothing.

    /** A non-empty title replaces the shown name; an empty one restores the descriptor's. */
    void SetParamTitle(ParamId id, const std::string& title);
    void SetParamUnit(ParamId id, const std::string& unit);
    void SetParamValueRange(ParamId id, const MappingTools::ValueRange& range);
    void SetParamDefaultValue(ParamId id, float value);
    void SetLinkedMasterParamId(ParamId id, ParamId masterId);
    std::optional<ParamId> GetLinkedMasterParamId(ParamId id) const;
    /** An editor or browser view is being built, or a preset loads. */
    bool IsBusy() const override;

    // Slot preferences: the values of preference parameters kept per installation.

    /**
     * Sets the slot's preference parameters from its Preferences (listeners hear source 4);
     * before initialize ends, slot 0's engine-bound values also go straight to its engine, so
     * the caller holds slot 0's lock. Always true.
     */
    bool RestoreSlotPreferences(uint32_t slot);
    /** Writes one preference parameter (or all of the slot's) and saves the file. */
    bool SaveSlotPreferences(uint32_t slot, std::optional<ParamId> id = std::nullopt);
    /** A text setting of the slot's preferences ("MidiController", ...); false when absent. */
    bool GetSlotSetting(const std::string& key, std::string& value, uint32_t slot) const;
    /** The slot's text setting := value, and the preferences file saved at once; false when the
        slot is out of range or the file could not be written (the value stays set). Nothing is
        pushed to the parameters. */
    bool SetSlotSetting(const std::string& key, const std::string& value, uint32_t slot);
    /** GetSlotSetting, for the output MIDI manager. */
    bool GetPreferenceString(const std::string& key, std::string& value,
                             uint32_t slot) const override;

    // What the output MIDI manager tells the controller.

    /** The slot's text setting := value (kept in memory; saved with the preferences). */
    void SetPreferenceString(const std::string& key, const std::string& value,
                             uint32_t slot) override;

    void OnHardwareControllerAboutToChange() override {}

    /** The lock display (SetMidiLockDisplay) of the controller's connection state. */
    void ReportControllerConnectionState(int32_t state) override;
    /** The shared port's state: held (1) shows the lock as linked, else free. */
    void OnHardwarePortState(int32_t state) override;
    /** Nothing is chosen from the hardware in this browser yet: only the browser is required. */
    void DropBrowserHardwareFilterItem() override;
    void SetBrowserControllerName(const std::string& name) override;
    /** The hardware feedback manager builds the keyboard's screens and refreshes it. */
    void OnControllerMadeCurrent(const std::string& name) override;
    std::string GetCurrentPresetName() const override;
    std::optional<JuceKestavoLib::PresetDataId> GetCurrentPresetId() const override;
    float GetControlledPartValue() const override;
    int32_t GetBrowserPartTarget() const override;
    void SetBrowserLikedFilter(int32_t value) override;
    void LikeHighlightedPreset() override;
    void SetLoadedPresetLiked(bool liked) override;
    /** The browser page's missing-files message, when the page is bound. */
    void ShowMissingFilesMessage() override;
    /** Raised by the editor while it builds a view. */
    void SetGuiBuilding(bool building);

    /** The last discrete index of "MIDI Channel": restored from the preferences, then each change
        (0, "All", before). */
    int32_t GetMidiChannelIndex() const { return mEvents.GetMidiChannelIndex(); }

    // Parameter actions

    /**
     * Reads the slot's actions file ("<instrument>_actions.xml"; slot 0: the one found beside
     * the description) and creates its actions. Throws what the reader throws.
     */
    void ReloadSlotActions(uint32_t slot);

    // Registers the samples manager of each slot (or of the one slot given) with the editor's
    // popup of missing samples, then has each report every sample, so that what is missing shows
    // at once. Nothing without an editor or a popup. @thread message
    void RegisterSamplesWithMissingPopup(std::optional<uint32_t> onlySlot = std::nullopt);

    ActionSlotContainers& GetSlotActions(uint32_t slot) { return mSlotActions.at(slot); }

    const std::array<ActionSlotContainers, kSlotCount>& GetAllSlotActions() const
    {
        return mSlotActions;
    }

    /** The slot's polyphony limiter, null when its actions declare none. */
    PolyLimiter* GetPolyLimiter(uint32_t slot) const
    {
        return slot < mPolyLimiters.size() ? mPolyLimiters[slot].get() : nullptr;
    }

    IActionController& GetActionController() { return mActions; }

    // Units and program lists

    /** The root unit, the 16 program-change units with their lists, the section units. */
    void BuildUnits();
    virtual void ClearUnits();

    using NksGroup = ZuzevuvEda::NksGroup;
    using NksSection = ZuzevuvEda::NksSection;

    /** Slot 0's saved host parameters by section ("Master") and group ("Main"). */
    std::vector<NksSection> BuildNKSSections() const;

    /**
     * Sends the NKS key colours that slot 0's keyboard-zone parameters give ("FirstPlayableNote",
     * "NoteColor1"..., the split, bass, grey-keys and MIDI-mode parameters; any may be absent):
     * `id` is the parameter that changed, -1 for all. The first case that applies sends its
     * colours and ends the call. @thread message
     */
    virtual void UpdateNKSKeyColors(int32_t id);

    /** Drops a leading prefix from text when what is left is not empty nor starts with a digit. */
    static void StripNamePrefix(std::string& text, const std::string& prefix);

    // NKS pages and metadata

    /** A parameter on a knob of the NKS performance page: id and the name shown. */
    using NksKnob = std::pair<ParamId, std::string>;

    /**
     * The parameters on the eight knobs of the factory MIDI configuration "Pellino 3": the
     * controller numbers 74, 71, 76, 77, 93, 18, 19 and 16 on channel 0, in that order, those
     * the configuration assigns; named by their short display name, else their display name.
     * At most 8 entries.
     */
    std::vector<NksKnob> GetNKSKnobParameters() const;

    /** The performance page (the knobs) and the groups of BuildNKSSections, names as built. */
    NksMetadata::Navigation BuildNKSNavigation() const;

    /**
     * Writes the MessagePack document of slot 0's parameter attributes and pages to the stream
     * with one write; kResultFalse for a null stream and when the document cannot be made or
     * the stream takes less than all of it ("[NKS] Failed to write"). @thread any
     */
    Steinberg::tresult PLUGIN_API WriteNKSMetadata(Steinberg::IBStream* stream) override;

    /** The host's NKS request, answered by the controller's notifier. */
    Steinberg::TPtrInt PLUGIN_API HandleNKSRequest(Steinberg::int32 selector,
                                                   Steinberg::TPtrInt value, void* data) override;

    /**
     * Writes the pages as text to "<desktop>/<instrument>_NKS2.txt" (through a temporary file
     * and a rename) and shows them as a menu at the mouse; the chosen item does nothing. A file
     * that cannot be written leaves none, and the menu is shown empty. @thread message
     */
    virtual void ExportNKSText();

    /** How ExportNKSText shows its menu (empty: modally at the mouse). */
    void SetNksMenuChooser(JuceKestavoLib::DeclarativeUI::MenuChooser chooser)
    {
        mNksPages.SetMenuChooser(std::move(chooser));
    }

    // State and presets

    /**
     * Reads a state from the stream's position into `target`: the archive at the position, the
     * chunk of a VST 2 bank, or the archive found further in the stream (the second of two). On
     * any failure `target` is left as it was. kInvalidArgument for a null or empty stream.
     */
    Steinberg::tresult readState(Steinberg::IBStream* stream, JuceKestavoLib::PresetData& target);

    /**
     * Applies a preset as the controller's state: the reserved entries it handles (removed
     * from `data`), then its values through the preset manager. False without a preset manager
     * or when the load fails. @thread message
     */
    bool setStateFromPresetData(JuceKestavoLib::PresetData& data, bool honourModified);

    /** Adds the reserved state entries (modified mark, MIDI configuration) to `data`. */
    void AddReservedStateEntries(JuceKestavoLib::PresetData& data) const;
    /** The playlist of a restored state becomes current and its entry of that uuid selected
        (without loading), else the first preset of its first song; nothing for a name that is
        no playlist of this instrument. @thread message */
    void RestorePlaylistSelection(const std::string& playlist,
                                  const std::optional<std::string>& uuid);

    /** Slot 0's values that the state keeps (option "savedinstate"), by preset key. */
    JuceKestavoLib::PresetData CaptureSlotState(uint32_t slot) const;

    /** The state getState writes, before its reserved entries: slot 0's kept values under the
        current preset's identity and parts (the slot's instrument when the identity has
        none). */
    JuceKestavoLib::PresetData GetStateAsPreset() const;

    /**
     * Sets slot 0's saved parameters from a preset (values it lacks keep theirs) and sends them
     * to the engine and the host: the stand-in for the preset manager's load, used by the
     * preset manager this controller creates until the full one exists. @thread message
     */
    bool ApplyPresetValues(const JuceKestavoLib::PresetData& data);

    // The preset manager's side (the preset code reaches slots and sets through these).

    /** The lookup record of a slot in the current (false) or alternate (true) set. */
    SlotData GetSlotDataOfSet(uint32_t slot, bool alternate) const
    {
        return MakeSlotData(slot, alternate);
    }

    /** The descriptor of an id in the instrument its slot holds in that set. */
    const ParameterDescriptors& GetDescriptorInSet(ParamId id, bool alternate) const;

    const InstrumentParamDescProxy& GetDescProxy() const { return mDescProxy; }

    /** Whether the user changed a macro (presets then keep the macro-only values). */
    virtual bool IsUserMacroChanged() const { return false; }

    /** The process-wide default converter of older presets. */
    const VersionnedPresetConverter& GetVersionnedPresetConverter() const;

    /**
     * Makes the values a preset load wrote audible, for the part's slot (part 0: every occupied
     * slot): a load into the shadow set (fromAlternateSet) is committed with
     * CommitSlotParameterSet; a load into the playing set is bound to the engine again under the
     * slot's lock and its listeners hear the values. False when an engine could not be bound.
     * @thread message
     */
    bool CommitPresetToSlots(int32_t part, bool fromAlternateSet);

    /** Tells the host that every parameter value may have changed. @thread message */
    void NotifyHostPresetChanged();

    /** Whether some host parameter's value is not the default its ParameterInfo gives. */
    bool IsAnyHostValueOffItsDefault();

    /** Every host parameter's value as getParamNormalized gives it, in parameter order. */
    std::vector<double> GetHostValues();

    /** NotifyHostPresetChanged when some host parameter is off its default; the notice stays
        pending while the host reads no value on hearing it. @thread message */
    void NotifyHostOfValuesOffDefault();

    /** The notice of NotifyHostOfValuesOffDefault, when one is pending. @thread message */
    void NotifyHostOfPendingValues();

    /** The NKS messages to the host and its queries. */
    NKSHostNotifier& GetNksNotifier() override { return mNksPages.GetNotifier(); }

    /** The preset manager's preview address: kept, and restarted when a preview plays. */
    void SetPreviewUrl(const std::string& url);
    /** Plays (true) or fades out the preview, with the 50 ms clean-up timer. @thread message */
    void StartPreview(bool play);

    /** The state the last successful setState read (a copy). @thread any */
    JuceKestavoLib::PresetData GetLastState() const;

    /** The record InitDefaultPreset fills. */
    const JuceKestavoLib::PresetData& GetDefaultPreset() const { return mDefaultPreset; }

    bool InitDefaultPreset(const std::string& variant) override;
    /** Sets every internal parameter named "Variations" of slot 0 to the value (source 2). */
    void SetVariationParameters(float value);

    // Main and shadow parameter sets
    //
    // Every slot has two records: the main one, which the host, the editor and the engine use, and
    // a shadow one, which a preset load that needs another instrument (or a fresh copy of the
    // playing one) fills away from the message thread while the instrument keeps playing. The
    // preset loader drives it in three steps:
    //
    //   1. On its worker thread, inside a ShadowSetScope: PrepareShadowSlot(slot, instrument),
    //      then the preset's values through SetParamValue/SetParamValueIfChanged. Every lookup and
    //      edit that thread makes resolves to the shadow set (GetSlotData, FindParamOrNull,
    //      GetParamDescriptor, GetSlotInstrumentId, the special-parameter tables, the actions
    //      file). Edits of the shadow set are stored quietly: neither the host, the engine, the
    //      undo history nor any listener hears them, and they never mark the preset modified.
    //      Change source 2 (kController) is the exception: it is posted to the message thread and
    //      applies to the main set there, as on any other thread.
    //   2. On the message thread, which alone writes the main record: CarryOverSlotValues(slot),
    //      values the instrument keeps across presets go from the main record into the shadow one.
    //   3. On the message thread: CommitSlotParameterSet(slot, true). The two records are
    //      exchanged in one step while the audio thread is kept off the slot (its slot lock), the
    //      prepared engine goes into play, and the new values reach the engine before the slot
    //      processes again: a block sees the old set or the new one, never a mix. For slot 0 the
    //      host is then asked to read the values again (restartComponent).
    //
    // The shadow set is written only by one preparing thread at a time, and only while no commit
    // of the same slot runs; the commit runs after the loader has finished with the slot.

    /**
     * While alive, lookups and edits of the constructing thread go to the shadow set of
     * `controller` (scopes nest; other threads and other controllers are not affected).
     * @thread any but the audio thread
     */
    class ShadowSetScope
    {
    public:
        explicit ShadowSetScope(const BaseController& controller);
        ~ShadowSetScope();
        ShadowSetScope(const ShadowSetScope&) = delete;
        ShadowSetScope& operator=(const ShadowSetScope&) = delete;

    private:
        ShadowSets::Scope mScope;
    };

    /**
     * Fills the shadow record of a slot for a preset that the loader prepares: fresh parameters of
     * the instrument at their defaults (0: none), for slots 1 and 2 its actions, and the pending
     * flags the commit takes (engine exchange when the instrument differs from the playing one
     * and a processor host exists, for slots 1 and 2 through SwitchSlotInstrument with the
     * prepared engine in the slot's preloaded place; mapping exchange when the switch prepared
     * the mapping manager's pending half of the slot: a loader that prepares that half itself
     * sets the shadow record's mMappingExchangePending, GetSlotData(slot).mSlot on its thread).
     * False when the
     * instrument has no descriptors (the shadow record is then left empty).
     * Opens its own ShadowSetScope. @thread loader (or message)
     */
    bool PrepareShadowSlot(uint32_t slot, int32_t instrumentId);

    /**
     * Values the instrument keeps across presets (its compared, carried and carried-unless-
     * restoring index lists) go from the main record into the shadow one; only when both hold
     * the same instrument. @thread message
     */
    void CarryOverSlotValues(uint32_t slot);

    /**
     * Completes a prepared load: with `exchange`, exchanges the slot's two records
     * (ExchangeParameterSets), then runs the pending engine and mapping exchanges and hands the
     * slot's values to its engine. Slots above 2 change nothing. @thread message
     */
    void CommitSlotParameterSet(uint32_t slot, bool exchange);

    /**
     * The exchange proper: parameters, index tables, listeners registered meanwhile, actions,
     * samples manager, engine cache, preferences, instrument ids and pending flags; for slot 0
     * the host then sees the new parameters.
     * @thread message, while the slot does not process
     */
    void ExchangeParameterSets(uint32_t slot, bool exchangeIndexes);

    /**
     * The parameters a preset load of the same instrument keeps, by list: entries are host
     * indexes, or internal indexes with the top bit set. Unless set for an instrument, they follow
     * its descriptors: what presets save is compared, what only the state saves is carried unless
     * a state is being restored, and everything else (the session's own values) is carried.
     */
    using CarryOverLists = ShadowSets::CarryOverLists;

    const CarryOverLists& GetCarryOverLists(int32_t instrumentId);

    // Slot instrument switching: these forward to the slot switch (controller/SlotSwitch.h),
    // which says what each does. @thread message, or loader for the first two

    void SwitchSlotInstrument(uint32_t slot, int32_t instrumentId);

    using DescriptionLoad = SlotSwitch::DescriptionLoad;

    DescriptionLoad ReloadInstrumentDescription(int32_t instrumentId);
    void AdoptPreparedSlot(uint32_t slot);
    void SetSlotActive(uint32_t slot, int32_t activity);
    void OnPresetLoadFinished(uint32_t slot);

    /** Whether the calling thread works on the shadow set. @thread any */
    bool IsShadowSetSelectedHere() const { return IsShadowSetSelected(); }

    // Hardware controller events (HardwareEvents, BaseControllerEvents.cpp): what the changes of
    // the reserved parameters do, whoever makes them (hardware controls, the host, the editor,
    // the engine).

    /** Shows the text on the hardware screen and keeps it as its current text; nothing without
        a hardware manager. @thread message */
    void ShowHardwareText(const std::string& text);
    /**
     * When id is one of the four MPE parameters, stores the setting its current value gives
     * ("MPE_Enabled" at least 0.5, "MPE_GlobalChannel" above 0.5 the upper zone, "MPE_SlideCC"
     * controllers 0 to 119, "MPE_NoteChannelsNb" 1 to 15 channels); on a change the host is asked
     * to read its MIDI mapping again. True when a setting changed. @thread message
     */
    bool UpdateMpeSettings(ParamId id);
    /** "MIDI Controller" := 0 (source 2), and the MIDI output manager keeps its selection on
        the named controller. */
    void LockMidiController(const std::string& name);
    /** The browser's MIDI lock display (0 free, 2 linked) and "MIDI Controller Lock" to match
        (source 2). */
    void SetMidiLockDisplay(int32_t state);
    /** The lock display from the device link: 2 while it holds the device, else 0. */
    void RefreshMidiLockDisplay();

    /** The manager of the hardware screens and lights; null without one. */
    JuceKestavoLib::IOutputHWManager* GetOutputHWManager() const { return mOutputHWManager.get(); }

    /**
     * The remote console the controller tells the held notes (null: none runs). The one it had
     * is destroyed after the exchange, outside the console lock: its destructor waits for a
     * command running on the message thread, which may switch a slot.
     */
    void SetRemoteConsole(std::unique_ptr<IRemoteConsole> console);

    // IRemoteControllerHost, the rest of what the console reads (BaseControllerStandalone.cpp).

    const EngineCache* GetMainEngineCache() const override;
    JuceKestavoLib::IPlaylistController* GetPlaylistController() const override;
    std::vector<std::string> GetInstrumentKeys() const override;

    IParamManager& GetParamManager() override { return *this; }

    IStandaloneHostListener* GetStandaloneApplication() const override
    {
        return GetStandaloneHost();
    }

    JucedUIBuilder* GetMainUIBuilder() const override;

    // The maker's standalone application (StandaloneApplication, BaseControllerStandalone.cpp):
    // what it asks of the plug-in, and what the plug-in tells it when it attaches.

    /**
     * A message of the application: 0 a MIDI device connected (its name), 1 a device being
     * closed (its name), 2 start the remote console, 3 its tempo (a float, then a sync byte),
     * 4 focus the first-start message. Texts are read up to their first zero and never past a
     * non-zero size; other kinds, and any message before initialize, while terminating or off
     * the message thread, do nothing. @thread message
     */
    void OnStandaloneHostMessage(int32_t kind, const void* data, size_t size) override;
    /**
     * The notifier's own (store, deliver and clear the pending messages), then the application
     * hears the MIDI ports to open or leave closed, the pending ids and the engine's sample-rate
     * range. A null host forgets the host; what can wait becomes pending. @thread message
     */
    void SetStandaloneHost(IStandaloneHostListener* host) override;

    using MidiPortNames = ZuzevuvEda::MidiPortNames;

    /** Each the configured port when set, else the first the controller's description lists;
        both empty without a MIDI output manager. */
    MidiPortNames GetCurrentMidiPortNames() const;

    // Controller services for the editor

    /**
     * Writes the parameter-name list of a slot's instrument (empty path: the user's Desktop
     * folder, "<instrument>_ParamNames.xml"). False for slots above 2, an empty slot or a file
     * that cannot be written.
     */
    bool WriteParamNames(const std::string& path, uint32_t slot);
    /** "MIDI Controller" of slot 0 := 0.0 (source 2), when it exists. */
    void ResetMidiControllerSelection();
    /** Whether a macro of the mapping manager's current slot drives a parameter. */
    bool HasMacroAssignments() const;
    /** Whether the mapping manager's current slot maps anything. */
    bool MappingManagerHasAssignments();
    bool GenerateMacro(int32_t partIndex, const MacroRequest& request);
    /** Loads the mapping manager's current slot again for a macro request. */
    void LoadMappingSlot(uint32_t mappingSlot, const MacroRequest& request);
    /** A copy of the preset manager's current preset (empty without one). */
    void GetCurrentPresetDataCopy(JuceKestavoLib::PresetData& out) const;
    /** "Mono" (both), "MonoInput", "MonoOutput" (source 3); true when one of them exists. */
    bool SetMonoFlags(bool monoIn, bool monoOut);
    /** The editor's browser state; false without an editor view (there is none here). */
    bool ResetEditorBrowserState();
    /** The descriptors of this plug-in's own instrument (12). */
    InstrumentParamDesc& GetOwnInstrumentParamDesc() const;
    /** A description reader for an instrument: its flags, paths and the host it runs in. */
    virtual std::unique_ptr<ContentLoader> CreateContentLoader(int32_t instrumentId, bool primary,
                                                               std::vector<std::string> paths);

    /** This instrument's product kind is 6. */
    virtual bool IsProductKind9() const { return false; }

    /** Writes "1" or "0" into the accessibility-state file; the process-wide flag follows. */
    void WriteAccessibilityState(bool on);

    struct AccessibilityState
    {
        bool mOn = false;
        bool mFound = false;
    };

    /** On when the file's first line is exactly "1"; not found when it cannot be read. */
    AccessibilityState ReadAccessibilityState() const;
    /** The last value written by any controller of the process. @thread any */
    static bool IsAccessibilityOn();

    /** Whether the id names a parameter of its slot (main set), without logging. */
    bool HasParam(ParamId id) const;

    /** The mapping manager's assign mode ("MapAssignModeOn"). */
    bool IsMacroAssignModeOn() const;

    /** The mapping manager (null before initialize and after terminate). */
    ParamMappingMgr* GetMappingManager() const { return mMappingManager.get(); }

    /** The undo side of a mapping manager's edit. */
    void RecordMappingParamChange(int32_t source, ParamId id, const ParamValue& value, bool force)
    {
        RecordParamChange(source, id, value, force);
    }

    // Processing state

    PlugInsManager* GetPlugInsManager() const override { return mPlugInsManager.get(); }

    PlugInsMixer* GetMixer() const { return mMixer.get(); }

    /** Whether a slot produced sound in the last block. @thread any */
    bool AreEnginesAudible() const { return mEnginesAudible.load(); }

    /** Whether process ran since the last call; clears the mark. @thread any */
    bool TakeProcessCalled() { return mProcessCalled.exchange(false); }

    /** Whether process ran since the mark was last taken; leaves the mark. @thread any */
    bool IsProcessCalled() const { return mProcessCalled.load(); }

    /** A slot's engine exchange as the engine swap and the audio thread run it. */
    using SlotTransition = ZuzevuvEda::SlotTransition;

    /** Throws std::out_of_range past the last slot. */
    SlotTransition& GetSlotTransition(uint32_t slot);

    /**
     * Binds slot's playing engine to the slot's parameters (their current values go into it)
     * and prepares its process data. The caller holds the slot's lock. @thread message
     */
    bool StartSlotProcessing(uint32_t slot);

    // Services

    ProcessDataManager* GetProcessDataManager() const { return mProcessDataManager.get(); }

    /** Replaces the preset manager; slot 0's actions are made again for the new one. */
    void SetPresetManager(std::unique_ptr<JuceKestavoLib::IPresetManager> presetManager);

    JuceKestavoLib::IPresetManager* GetPresetManager() const override
    {
        return mPresetManager.get();
    }

    /** The samples folder of the slot's samples manager; empty without one. */
    std::string GetSamplesFolder(uint32_t slot) const
    {
        return slot < mSlotActions.size() && mSlotActions[slot].mSamplesManager
                   ? mSlotActions[slot].mSamplesManager->GetSamplesFolder()
                   : std::string();
    }

    /** The mapping manager (null before initialize and after terminate). */
    ParamMappingMgr* GetParamMappingMgr() const override { return mMappingManager.get(); }

    JuceKestavoLib::Performance::IPerformanceManager& GetPerformanceManager() const override;
    /** Where the processor host's handlers report engine timings and the mixer its block
        statistics: the performance recorder. */
    IPerformanceManager& GetEngineTimingSink() const;

    ParamId GetPanicParamId() const { return mPanicId; }

    // Work the message listener runs for other parts of the controller.

    /** Applies the state the last setState read (message kind 2). @thread message */
    virtual bool ApplyRestoredState();

    /** Tells the user the rate is outside the engine's range (message kind 4). */
    virtual void ShowUnsupportedSampleRatePopup();

    // Editor creation: the controller's side of the editor.

    /** This build's instrument version, "2.13.4.6366" (the factory's version). */
    static std::string GetInstrumentVersion();
    /** The text shown when the GUI resources belong to another version of the instrument. */
    static std::string MakeResourcesVersionMessage(const std::string& instrumentVersion,
                                                   const std::string& resourcesVersion);
    /**
     * Compares this build's version with the resources version of the description (an empty one
     * differs too); on a difference logs the message on "init" and gives it, unless this module
     * is one of the maker's test modules, which only log it.
     */
    std::optional<std::string> CheckResourcesVersion() const;
    /** "This sample rate is not supported. Please select a sample rate between N Hz and M Hz." */
    static std::string MakeUnsupportedSampleRateText(float minimum, float maximum);
    /**
     * Runs the editor calls queued until an editor exists, first in first out; calls they queue
     * run now too. @thread message
     */
    void RunDeferredEditorCalls();
    /** Records whether an editor is attached and sets "GUI Visible" of slot 0 (when initialized).
     */
    virtual void SetEditorOpen(bool open);
    void editorAttached(Steinberg::Vst::EditorView* editor) override;
    void editorRemoved(Steinberg::Vst::EditorView* editor) override;

    /**
     * A "GUI Size" item chosen by the controller itself: slot 0's builder takes that resolution
     * and the open editor view lays itself out again.
     */
    virtual void SelectGuiResolution(const std::string& name);
    /** "GUI Visible" of slot 0 := 1 or 0 (source 2), as the editor view sees its host window. */
    void SetGuiVisible(bool visible);

    /**
     * The editor: a new view around the kept widget tree, built from the GUI XML the first time.
     * The view-type name is not examined. Null when no view could be made. @thread message
     */
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;
    /**
     * Builds slot 0's GUI ("<module>_gui.xml" found through Resources) into a new root; true
     * when the GUI XML was built. `resourceCheck` asks the builds for their resource-name check.
     * A GUI that failed before it sized the root leaves it at the error screen's size. Starts the
     * listener's keyboard-focus timer (OnEditorFocusTimer).
     */
    virtual bool LoadGUIDescription(bool resourceCheck);
    /**
     * The builder's largest resolution for the display the root stands on, its height less the
     * host window's title bar and borders (JucedViewComp::kWindowDecorationHeight).
     */
    void FitEditorToScreen(JucedUIBuilder& builder);
    /** The view goes (the host released it): the tree is detached and kept. */
    void editorDestroyed(Steinberg::Vst::EditorView* editor) override;

    /**
     * Whether createView would show an editor: the GUI description was found. Cheap: hosts
     * that must know before they open an editor ask it at load time.
     */
    bool CanCreateEditorView() const override;

    /** The preferences of a slot's main record (slot below kSlotCount). @thread message */
    Preferences& GetSlotPreferences(uint32_t slot) { return Record(slot, false).mPreferences; }

    /**
     * Loads the mono (1.0), mono-to-stereo (0.5) or stereo (0.0) default preset and sets the
     * "Variations" parameters to match (message kind 5, checked by the listener).
     */
    virtual void LoadMonoStereoDefaultPreset(float request);

    /** Runs pending processor-slot work; stops timer 0 when none is left. */
    virtual void ProcessPendingSlotSwaps();
    /**
     * The validate long press of the hardware browser: the browsed preset's like mark toggles
     * and the hardware shows it; `fired` (timer 1) also stops the timer and marks the press as
     * spent, so that its release loads nothing. Throws std::runtime_error when the preset
     * manager has no browser controller.
     */
    virtual void OnValidateLongPress(bool fired);

    // Preset browsing from the hardware (HardwareBrowsing, BaseControllerHardwareBrowse.cpp).
    // Each needs the preset browser controller when a preset manager exists (std::runtime_error
    // otherwise) and does nothing without a preset manager. None waits for the catalogue.
    // @thread message

    /** Whether a browsing event of that source is dropped: while the preset toolbar shows a
        popup, and for every source but 0, 5 and 11. */
    bool IsHardwareBrowsingBlocked(int32_t source) const;
    /** Moves the browsed preset by the step without loading it and shows it on the device. */
    void BrowsePreset(RelativeStep step);
    /** The Validate Preset button: a press starts the long-press timer, a short press's release
        loads the browsed preset. */
    void ValidatePreset(bool pressed);
    /** Steps the browsed filter entry (filter browsing starts with the first step). */
    void BrowseFilter(RelativeStep step, bool presetsOnly);
    /** The Validate Filter button: its release applies the browsed filter entry. */
    void ValidateFilter(bool pressed);
    /** The device shows the browser's current preset, when it has one. */
    void ShowCurrentPresetOnDevice();
    /** The browser page refreshes its results when it shows. */
    void RefreshBrowserView();
    /** The MIDI output manager drives the named controller; a controller that keeps a single
        instance is linked to this one, except in hosts of kinds 7 and 11. */
    void SelectMidiControllerForOutput(const std::string& name);
    /** "MidiControllerName" := the name's bytes, zero-padded or cut to its size. */
    void StoreMidiControllerName(const std::string& name, int32_t source);
    /** The browser's mode; mode 2 locks the MIDI controller ("MIDI Controller Lock" 1.0),
        modes 0 and 1 release it (0.0), others leave it. */
    void SetBrowserMode(int32_t mode);

    // The browser services of the keyboard's screens (BaseControllerHardwareBrowse.cpp). Each
    // throws std::runtime_error when the preset manager has no browser controller.
    /** Loads the browser's selection (nothing while the keyboard's screens browse in a state
        other than 5), unless the hardware manager loads it itself; `stop` also stops the
        validate long press and marks the load as the hardware's. */
    void LoadBrowsedPreset(bool stop) override;
    void ShowBrowserTextOnDevice() override;
    void RefreshBrowserPanel() override;
    /** Opens the editor's browser page when an editor is open; otherwise the next editor opens
        on it. */
    void OpenPresetBrowserPanel() override;

    /** The hardware slot-selection flag: a keyboard's hot-swap requests count while it is set. */
    bool mHardwareSlotSelection = false;

    /** A validate long press fired and its release has not come yet. */
    bool IsValidateLongPressFired() const { return mHardwareBrowsing.IsValidateLongPressFired(); }

    // Parts and transposition from the hardware (BaseControllerParts.cpp). @thread message

    /** Steps the transposition of part 1 or 2 by delta items (semitones or octaves). */
    void StepPartTransposition(int32_t part, int32_t delta, bool semitones);
    /** Steps the MIDI channel of part 1 or 2 by delta items. */
    void StepPartMidiChannel(int32_t part, int32_t delta);
    /** Steps the key-range boundary of the hardware's range page; needs a hardware manager. */
    void StepRangeBoundary(int32_t delta);
    /** An edit while a part tab is active: the parameter's twins of the active parts toggle,
        once per editing pass, and the hardware shows it. */
    void ApplyEditToParts(ParamId id, const ParamValue& value);
    /** The next map tab ("Live", "Part 1", "Part 2", "Live") becomes the only active one; a
        two-part preset's "MapControllerTab" follows (tab / 3, source 2). */
    void CycleMapTab();

    /** A map-tab long press fired and its release has not come yet. */
    bool IsMapTabLongPressFired() const { return mParts.IsMapTabLongPressFired(); }

    /** Gives the editor's root the keyboard focus; stops timer 2 once the root or a component
        inside it has it. Nothing without a root. */
    virtual void OnEditorFocusTimer();
    virtual void OnMapTabLongPress();
    virtual void OnPreviewCleanUpTimer();
    /** Releases the MIDI device link once the controller lock has gone off (timer 5). */
    void OnMidiLockReleaseTimer();
    /** The host re-reads every value (timer 6): one kParamValuesChanged for the values macros
        drove since the last one. */
    void OnHostValuesTimer();

    bool IsStateRestored() const { return mStateRestored; }

    // Undo: the history, which edits it records, and preset loads as one step. @thread message

    void AddUndoListener(IUndoSystem::Listener* listener) override;
    void RemoveUndoListener(IUndoSystem::Listener* listener) override;

    IUndoSystem& GetUndoSystem() override { return mUndoSystem; }

    /** The history as the mapping manager records into it. */
    IUndoHistory& GetUndoRecording() { return *mUndo; }

    /** Recording is off until asked for; turning it off with `clear` forgets the history. */
    void SetUndoActive(bool active, bool clear);
    bool IsUndoActive() const;
    bool IsEditRecordable(int32_t source, ParamId id) const;
    /** Throw std::runtime_error without a preset browser controller. */
    void BeginPresetLoadUndo(int32_t slot);
    void EndPresetLoadUndo();
    void CancelPresetLoadUndo();

    /** Whether the preset browser controller exists (preset loads are replayed through it). */
    virtual bool HasPresetBrowserController() const;

    /** The name of the preset selected in the browser ("" when no valid row is selected). */
    virtual std::string GetBrowserSelectedPresetName() const;

    /**
     * Start-up step of the preset catalogue: reads the instruments the GUI XML's first
     * "database" element names ("instruments", comma-separated, any case; "Veltrane" without
     * it; this instrument without the element) and has the browser controller made on
     * "<user presets folder>/db.db3". False, logged, when the GUI XML cannot be read; throws
     * CException for an unknown instrument name and std::runtime_error when no browser
     * controller came of it. @thread message
     */
    bool SetupDatabaseAndBrowser();

    /** Makes the preset manager's browser controller (deleting a previous one) and starts it:
        the population runs in the background except inside the test programs. With the store
        on it is the store's controller. */
    virtual void CreateBrowserController(const std::string& databasePath,
                                         const std::vector<std::string>& instrumentNames,
                                         bool catalogueExisted);

    /** Loads a preset file as the browser does. Throws without a browser controller. With a
        current path the file is a stand-in: its preset keeps the identity it holds and becomes
        current under that path (empty: the place the identity names). */
    virtual void LoadPresetFromBrowser(const std::string& path,
                                       const std::optional<std::string>& currentPath = {});

    // Engine exchange from the message thread: these forward to the engine swap
    // (controller/EngineSwap.h), which says what each does; `set` 1 names the alternate record
    // set, anything else the current one. Callers hold no slot lock.

    void FadeOutSlotAndWait(uint32_t slot);
    void SwapEngines(const std::array<int32_t, kSlotCount>& ids, int32_t set);
    void SwapSlotEngine(uint32_t slot, int32_t id, int32_t set);
    void ReleaseSwappedEngines();
    void LockSlotsFromUI(bool lock, uint32_t slot);

    // The editor's queued calls, and slot access.

    /** Queued for the editor, which runs them when it exists. @thread caller's, no lock */
    void QueueGuiAction(std::function<void()> action) override;

    std::deque<std::function<void()>>& GetGuiActions() { return mGuiActions; }

    bool IsSlotEngineChanged(uint32_t slot, int32_t set = 0) const;
    bool IsSlotGuiVisible(uint32_t slot) const;
    void SetSlotGuiVisible(uint32_t slot, bool visible);
    bool SlotHasProcessor(uint32_t slot) const;
    int32_t GetSlotProcessorId(uint32_t slot) const;

    /**
     * A note of the computer keyboard (standalone host): (note, true, false) presses it,
     * (note, false, true) releases it, as a key of the on-screen keyboard.
     */
    virtual void ComputerKeyboardNote(int32_t note, bool on, bool off)
    {
        SetKeyboardNote(note, on && !off, true);
    }

    // Editor: the root of the widget tree, the builders of the processor slots and the views of
    // slots 1 and 2 inside the main editor. @thread message

    /** Replaces (and deletes) the root "JUCED_VIEW_COMP"; it reports its frames to the
        performance recorder. */
    virtual void CreateRootViewComp();

    JucedViewComp* GetRootViewComp() const override { return mRootViewComp.get(); }

    /** A builder for the slot under `parent`, stored in the slot (the previous one deleted);
        `name` is not used. */
    virtual JucedUIBuilder&
    CreateUIBuilderForSlot(uint32_t slot, const std::string& name,
                           JuceKestavoLib::DeclarativeUI::SmartComponent* parent);
    /** The same builder, handed to the caller. */
    virtual std::unique_ptr<JucedUIBuilder>
    CreateUIBuilder(uint32_t slot, const std::string& name,
                    JuceKestavoLib::DeclarativeUI::SmartComponent* parent);
    /** Throws std::runtime_error "No UI builder available for this slot idx: <slot>". */
    JucedUIBuilder& GetUIBuilder(uint32_t slot) const;

    bool HasUIBuilder(uint32_t slot) const;

    /**
     * Builds the view of slot 1 or 2 from "<instrument>_gui.xml" into the main GUI's "Slot <n>
     * View", and moves the slot GUI's specific toolbars and settings panel into the places the
     * main GUI keeps for them. False when the file or the root is missing, the main GUI has no
     * slot view, the build fails or a toolbar does not fit (the view then stays). Never throws.
     */
    bool BuildSlotUI(uint32_t slot, const std::string& instrumentName, bool light,
                     bool resourceCheck);
    /** Gives the moved pieces back, removes the slot's view and deletes its builder. */
    void UnloadSlotUI(uint32_t slot, bool notify);
    /** Rebuilds the view of slot 1 or 2 from the instrument the current multi preset gives it. */
    void ReloadSlotGUI(uint32_t slot);

    /** Light views of secondary slots are off: true without doing anything. */
    bool BuildLightSlotUI(uint32_t /*slot*/) { return true; }

    void UnloadSecondarySlotUIs();

    /** The instrument of a part of the current multi preset; none without one. */
    virtual std::optional<int32_t> GetMultiPresetPartInstrument(int32_t /*part*/) const
    {
        return std::nullopt;
    }

    /** The instrument's name as the preset browser lists it; throws std::runtime_error "The
        preset Browser Controller hasn't been created yet" without a browser controller. */
    virtual std::string GetBrowserInstrumentName(int32_t instrumentId) const;

    /** The host code of the host detection (0 unknown, 1 to 47; 24 "VSTBridgeApp"). */
    int32_t GetHostDetectionCode() const { return mHostDetectionCode; }

    /** Whether the multi-core flag was on at the last unlock of slot 0. @thread any */
    bool IsMultiCoreEnabled() const { return mEvents.IsMultiCoreEnabled(); }

    // Engine feedback (run by the process-data manager's 20 ms timer) and stream binding.

    /** Applies the values the engines reported since the last tick. @thread message */
    void ApplyEngineValues();
    /**
     * One engine-reported value of a parameter: a float is scaled from the engine's range
     * (`valueCount` values of a discrete engine parameter, 0 when continuous) and set only when
     * it differs; data is set as it comes. Source 3.
     */
    void ApplyEngineValue(ParamId id, const ParamValue& value, int32_t valueCount);
    /**
     * Hands each internal parameter that names an engine stream the stream's address (8 bytes,
     * source 3); a parameter whose stream the engine does not have gets 0. Throws CException when
     * two parameters name one stream.
     */
    void BindSlotStreams(int32_t processorId, uint32_t slot);
    /** Zeroes the stream addresses of the slot's parameters. */
    void UnbindSlotStreams(int32_t processorId, uint32_t slot);
    /**
     * The stream of a stream parameter, checked against the slot's stream list and the
     * parameter's current bytes; the parameter's bytes alone are never taken as an address.
     * @thread message
     */
    JuceKestavoLib::FeedbackStreamBuffer* FindFeedbackStream(ParamId id) const override;
    /**
     * Binds the host parameters of the slot (0: every slot holding a processor) to their
     * engines again after an engine change; false when a binding failed.
     */
    bool RebindSlotParameters(uint32_t slot);

    // Runtime services

    /** Selects a MIDI controller by its name (a " 49 " style group is dropped). */
    void SelectMidiController(const std::string& name);
    /**
     * The normalized value of the "MIDI Controller" value name that matches `name` (compared in
     * upper case, " 11 " to " 99 " groups of the name dropped); none when no name matches.
     */
    static std::optional<float> FindMidiControllerValue(const std::vector<std::string>& names,
                                                        const std::string& name);
    /**
     * A MIDI output port could not be opened: `text` (the port factory's words for it, which
     * name the port) is logged, and queued for the editor, which tells the user when it opens.
     */
    void ReportMidiPortFailure(const std::string& port, const std::string& text) override;
    /** The editor's information popup; without an editor the text goes to the log. */
    virtual void ShowInformationPopup(const std::string& title, const std::string& text);

    // State dump files (diagnostics, only while the "state" category logs at debug level).

    /** Copies a host stream from its position into the file, leaving the position as it was. */
    static void DumpStateStream(Steinberg::IBStream* stream, const std::string& name);
    static void DumpStateArchive(JuceKestavoLib::PresetData& data, const std::string& name);

protected:
    /**
     * Declares the buses and builds the processor host (slots with their engines, queues,
     * mixer) once, from initialize. False when the description's processors are unusable or an
     * engine module could not be loaded (logged); the buses and the host objects exist anyway,
     * and the plug-in then plays silence.
     */
    virtual bool InitProcessing();

    /** Whether the online content, and with it the preview player, is on: only with the store
        on. */
    virtual bool SupportsPreviewStreaming() const { return IsStoreOn(); }

    /** Whether the user's store.json names a content service the preset manager reaches. */
    bool IsStoreOn() const;

    /** Where a preview player reads its streams (null: the network). */
    virtual std::unique_ptr<IPreviewStreamSource> CreatePreviewStreamSource();

    /** Makes the queues between the message thread and the audio thread. */
    virtual std::unique_ptr<ProcessDataManager> CreateProcessDataManager();

    /** The remote console the standalone application asks for: the text command console
        "Veltrane V2.control" on its socket. */
    virtual std::unique_ptr<IRemoteConsole> CreateRemoteController();

    /**
     * The preset manager initialize creates: a minimal one that keeps the current preset and
     * loads presets through ApplyPresetValues.
     */
    virtual std::unique_ptr<JuceKestavoLib::IPresetManager> CreatePresetManager();

    /** The manager of the hardware MIDI controllers initialize makes: the output MIDI manager
        of this controller. */
    virtual std::unique_ptr<IOutputMidiManager> CreateOutputMidiManager();

    /** The output MIDI manager re-binds its control actions (-1: every control). */
    void SendOutputParamValues(int32_t controlNumber);

    /** The RPN feedback actions of the configuration's keyboard, and the manager listening to
        every described parameter. */
    void PrepareHardwareControllers(OutputMidiManager& manager);

    /** The manager of the hardware screens initialize makes after the preset catalogue: the
        feedback manager on this controller and its output MIDI manager. */
    virtual std::unique_ptr<JuceKestavoLib::IOutputHWManager> CreateOutputHWManager();

    // IHardwareControllerHost: what the hardware feedback manager reads and writes
    // (BaseControllerHardwareScreen.cpp).
    int32_t FindReservedParamId(const std::string& name) const override;
    int32_t FindInternalParamId(const std::string& name) const override;
    int32_t FindSlotParamId(const std::string& name, uint32_t slot) const override;
    void SetHardwareParamValue(ParamId id, const ParamValue& value) override;
    std::string GetParamValueText(ParamId id) const override;
    bool IsMappedControl(ParamId id) const override;
    std::string GetMappedControlDisplayName(ParamId id) const override;
    std::optional<ParamId> GetSingleMappingTarget(ParamId id) const override;
    void SelectSlotFromHardware(int32_t part, int32_t slot) override;
    int32_t GetMappingSlot() const override;
    /** The keyboard's part button: the hardware feedback manager selects the next part. */
    void SelectPartFromHardware();
    bool HasEditor() const override;
    void ShowEditorMessage(const std::string& text) override;
    bool IsAccessibilityEnabled() const override;
    void AnnounceToScreenReader(const std::string& text) override;
    const JuceKestavoLib::PresetData* GetCurrentPresetData() const override;

    bool HasPresetManager() const override { return mPresetManager != nullptr; }

    bool IsPresetModified() const override;

    bool HasPendingPresetChange() const override { return IsPresetModified(); }

    bool CanSaveOverCurrentPreset() const override;

    JuceKestavoLib::IPresetManager* GetHardwarePresetManager() const override
    {
        return mPresetManager.get();
    }

    bool IsHardwareSlotSelectionEnabled() const override { return mHardwareSlotSelection; }

    void ValidatePresetFromHardware(bool pressed) override { ValidatePreset(pressed); }

    void BrowseFilterFromHardware(int32_t step, float fraction, bool flag) override
    {
        BrowseFilter(RelativeStep{step, fraction}, flag);
    }

    void ValidateFilterFromHardware(bool pressed) override { ValidateFilter(pressed); }

    void SetSplitPointModeFromHardware(bool on) override;

    void StepParamFromHardware(ParamId id, int32_t steps, float fraction) override
    {
        StepParameter(id, RelativeStep{steps, fraction});
    }

    bool CanUndo() const override { return mUndoSystem.CanUndo(); }

    bool CanRedo() const override { return mUndoSystem.CanRedo(); }

    /** "_Q" on a connected "Pellino 3" before its controller changes or the plug-in ends. */
    void SendDeviceQuitText();

    /** A parameter moved through a MIDI assignment reaches the device that displays values. */
    void ShowParameterOnDevice(ParamId id, float value, int32_t controlNumber, bool knob,
                               bool applied);

    // The dispatch of the reserved parameters' changes (ReservedParameters and HardwareEvents,
    // BaseControllerEvents.cpp). A row of the dispatch table names a reserved parameter (or the
    // first of a run of ids) and the handler its change runs; the handler answers whether the
    // follow-up runs after it. The types are those of VST3/ControlEvents.h.

    using EventOutcome = ZuzevuvEda::EventOutcome;
    using ControlEvent = ZuzevuvEda::ControlEvent;
    using BrowsingControl = ZuzevuvEda::BrowsingControl;
    using PartControl = ZuzevuvEda::PartControl;

    /** A browsing control from the hardware (BaseControllerHardwareBrowse.cpp). Throws
        std::runtime_error when the preset manager has no browser controller. */
    virtual EventOutcome OnHardwareBrowsingControl(BrowsingControl control,
                                                   const ControlEvent& event);

    /** "MIDI Controller" (any source, also while MIDI learn is armed): the hardware controller
        of the selected item is selected for the configurations, the output, the state, the
        standalone application and the browser. */
    virtual EventOutcome OnMidiControllerSelection(const ControlEvent& event);

    /** A part or transposition control from the hardware (BaseControllerParts.cpp). */
    virtual EventOutcome OnPartControl(PartControl control, const ControlEvent& event);

    /** After the audio thread exchanged a slot's engines. @thread audio */
    virtual void OnSlotEngineChanged(uint32_t /*slot*/) noexcept {}

    /** After setState scheduled a restore. */
    virtual void OnStateRead() {}

    /** The executable the host runs (its name decides the host kind). */
    virtual std::string GetHostExecutablePath() const;

    /**
     * A lookup on a thread that prepares a load into the shadow set: true inside a
     * ShadowSetScope of this controller on the calling thread. @thread any
     */
    bool IsShadowSetSelected() const override;

    /** After a committed slot changed its set (slots 1 and 2); nothing here. @thread message */
    virtual void OnSlotSetChanged(uint32_t /*slot*/) {}

    /** The mapping manager exchanges its main and shadow halves of the slot. @thread message */
    virtual void OnMappingHalvesExchange(uint32_t slot);

    /** The mapping manager clears the mapping displays of the slot. @thread message */
    virtual void ResetSlotMappingDisplays(uint32_t slot, bool cleared);

    /** A slot's switch to a new instrument: the mapping manager prepares the slot. */
    virtual void InitializeSlotMappings(uint32_t slot, int32_t instrumentId);

    /** Builds and starts the mapping manager for slot 0 (initialize). */
    void CreateMappingManager();
    void StartMappingManager();
    void DestroyMappingManager();

    /** A click while the mapping manager's assign mode is on: the parameter joins a macro. */
    void AssignClickedParameterToMacro(ParamId id);

    std::int32_t GetActiveTableSet() const override { return IsShadowSetSelected() ? 1 : 0; }

    /** Records an undoable change when the undo rules let it (source, id, new value). */
    virtual void RecordParamChange(int32_t source, ParamId id, const ParamValue& value, bool force);

    /** The undo system's side of an edit gesture: gives whether id was newly added. */
    virtual bool BeginUndoGesture(int32_t source, ParamId id);

    virtual void EndUndoGesture(int32_t source, ParamId id);

    /** Before an exchange of the slot's engine is requested; nothing here. */
    virtual void OnSlotChangeRequested(uint32_t /*slot*/) {}

    /** After a slot's parameters were bound to its engine again; nothing here. */
    virtual void OnSlotRebound(uint32_t /*slot*/) {}

    /** Whether the host called process since the last question (clears the mark). */
    virtual bool IsHostProcessing() { return TakeProcessCalled(); }

    /** Values linked to an edit; this controller links none. */
    virtual std::vector<std::pair<ParamId, float>>
    GetLinkedParameterValues(uint32_t /*slot*/, ParamId /*id*/, float /*value*/)
    {
        return {};
    }

    /**
     * A host write on one of slot 0's MIDI-controller parameters: the value read as the MIDI
     * message it was (RPN/NRPN, bank select, learning, the assigned parameter). Gives the host's
     * result.
     */
    virtual Steinberg::tresult HandleMidiControllerEvent(ParamId tag, double value);

    /** True when a program-change parameter's value selected a preset (or would have). */
    virtual bool ProgramChangeToPreset(ParamId id, float value, int32_t channelFilter);

    /** The RPN value mode of the hardware controller in use: 0 signed, 1 unsigned. */
    virtual int32_t GetRpnValueMode() const { return 1; }

    /**
     * Presses (100/127) or releases (0) key `note` through "KeyboardNote1" + note, as one host
     * gesture of source 2; a key already off is released only with `force`. Notes outside 0 to
     * 127 are refused.
     */
    virtual void SetKeyboardNote(int32_t note, bool on, bool force);

    /** The name of the hardware MIDI controller in use ("" when none). */
    virtual std::string GetCurrentMidiControllerName() const { return {}; }

    /** The global input MIDI channel: 0 all, else 1 to 16. */
    int32_t GetGlobalInputMidiChannel() const;

    void SetProcessingStarted(bool started) { mProcessingStarted.store(started); }

    std::atomic<bool> mRestoringState{false}; // while a state is applied
    bool mStateRestored = false;              // a state was restored successfully
    bool mInitializing = false;               // around the first mapping load of initialize

private:
    // The tests' peer: what they reach that the product never reads
    // (VST3/BaseControllerTestAccess.h).
    friend class BaseControllerTestAccess;
    // What the topic objects reach of the controller (controller/ControllerServices.h); its
    // side is BaseControllerServices.cpp.
    class Services;
    std::unique_ptr<ControllerServices> MakeServices();
    struct PendingBootMessage;

    Steinberg::tresult Initialize(Steinberg::FUnknown* context);
    void Terminate(Steinberg::tresult& result);
    Steinberg::tresult SetParamNormalized(ParamId tag, double value);

    SlotRecord& Record(uint32_t slot, bool shadow) { return mSlots[shadow ? 1 : 0][slot]; }

    const SlotRecord& Record(uint32_t slot, bool shadow) const
    {
        return mSlots[shadow ? 1 : 0][slot];
    }

    SlotData MakeSlotData(uint32_t slot, bool shadow) const;
    // What only the tests' peer calls: a processor host of the test's own, and the records'
    // state as the tests set and read it.
    /** The processor host's queues and slots; the queues are owned from here on. */
    void SetProcessorHost(std::unique_ptr<ProcessDataManager> processData,
                          IProcessorSlotHost* slots);
    void SetCarryOverLists(int32_t instrumentId, CarryOverLists lists);
    /** The instrument id of a slot's main (false) or shadow (true) record; 0 past slot 2. */
    int32_t GetRecordInstrumentId(uint32_t slot, bool shadow) const;
    void SetSlotEngineChanged(uint32_t slot, bool changed, int32_t set = 0);
    /** The instrument whose view the slot shows ("" when none). */
    const std::string& GetSlotLoadedInstrument(uint32_t slot) const;

    /** The parameter of an id in a slot record, without logging. */
    BaseParameter* LookUp(ParamId id, const SlotData& slotData) const;
    BaseParameter* LookUpForEdit(ParamId id) const;
    void LogParamNotFound(ParamId id, const SlotData& slotData) const;
    const ParameterDescriptors* FindDescriptorByName(const std::string& name, uint32_t slot) const;
    bool DescriptorOptionByName(ParamFlag option, const std::string& name, float& defaultValue,
                                uint32_t slot) const;

    bool PerformEdit(int32_t source, ParamId id, const ParamValue& value, BaseParameter* parameter,
                     uint32_t slot);
    /** An edit of the shadow set: stored without telling anyone. */
    bool StoreShadowValue(ParamId id, const ParamValue& value, bool onlyIfChanged);
    /** Marks the current preset modified by a change that a preset keeps. */
    void MarkPresetModified(int32_t source, ParamId id, const ParamValue& value,
                            const BaseParameter& parameter, const ParameterDescriptors& descriptor,
                            uint32_t slot);
    bool IsInFlStudioSendList(ParamId id) const;
    void StoreSlotPreference(uint32_t slot, const ParameterDescriptors& descriptor,
                             const ParamValue& value);
    void RegisterSpecialParamListeners();

    /** The discrete index of a value for the id's items: 0 without items or for NaN. */
    int32_t GetDiscreteIndex(ParamId id, const ParamValue& value) const;
    /** Keeps the hardware manager (the previous one leaves the undo history's listeners). */
    void ReplaceOutputHWManager(std::unique_ptr<JuceKestavoLib::IOutputHWManager> manager);
    /** The browser controller; null without a preset manager, throws without a browser. */
    JuceKestavoLib::PresetBrowserController* HardwareBrowser() const;
    void ResetDataParameters();
    bool RebindSlotEngine(uint32_t slot);
    void ClearSlotParameters(uint32_t slot, bool shadow);
    /** Holds mHostReadsMutex alone while the main set changes (nothing for a shadow set). */
    std::unique_lock<std::shared_mutex> ExcludeHostReads(bool shadow = false) const;
    /** Empties slot 0's host parameters (the main set's container). */
    void RemoveHostParameters();

    /** Posts a request to the message listener; false when the caller is the message thread. */
    bool PostIfNotOnMessageThread(int32_t kind, int32_t first, int32_t second,
                                  const ParamValue& value);

    void AddBuses();
    Steinberg::tresult SetupProcessing(Steinberg::Vst::ProcessSetup& setup);
    /** Hands the last set-up's rate and block limit to the processor host, once. */
    void ApplyMixerSetUp();
    void ReleaseProcessing();
    void DestroyAllActions();
    /** Reads the MIDI configurations; gives the hardware controller it selected ("" none). */
    std::string LoadMidiConfigurations();
    /** The controller names of the controllers file (empty without one, or when it cannot be
        read: logged). */
    std::vector<std::string> ReadControllerNames() const;
    /** Has an output MIDI manager of this plug-in read the controllers file; a damaged file is
        logged and leaves no controller described. */
    void LoadHardwareControllers();
    void RestoreAccessibilityState();
    void ReadSlot0EngineInfo();
    void CopyEngineCacheSettings();
    bool ProcessChunk(Steinberg::Vst::ProcessData& data) noexcept;

    // What of the host's transport reaches a resting engine.
    struct BlockTransport
    {
        bool mKnown = false;
        bool mPlaying = false;
        double mTempo = 0.0;
        double mSampleRate = 0.0;
    };

    static BlockTransport TransportOf(const Steinberg::Vst::ProcessData& data) noexcept;
    /**
     * A host block that brings nothing (no event, parameter change, input bus, preview, state
     * restore, transition, or other rate, tempo or transport state than the last processed
     * block's) while the engine rests: the outputs are silenced and flagged silent, the mixer
     * keeps its counters, and no engine runs. False when the block must be processed.
     */
    bool ProcessRestingBlock(Steinberg::Vst::ProcessData& data) noexcept;
    void FlushParameterChanges(Steinberg::Vst::ProcessData& data) noexcept;
    void ReportNoteActivity(Steinberg::Vst::ProcessData& data) noexcept;
    void StartRequestedTransitions() noexcept;
    void FinishTransitions(int32_t frames) noexcept;
    /**
     * The 20 ms tick of the processor host's queues: engine values, the takeover reset the
     * mixer asks for at a transport start, timings the audio thread posted, note activity.
     */
    void ApplyEngineParameterReports() override;
    void DeliverEngineTimings();
    bool IsSlotShownForPolling(std::uint32_t slot) const noexcept override;
    ParameterDescriptors& MutableDescriptor(ParamId id);

    std::shared_ptr<JuceKestavoLib::Performance::PerformanceManagerImpl> mPerformanceManager;
    // The processor host's timings and the mixer's block statistics into the recorder.
    std::unique_ptr<RecorderSink> mEngineTimingSink;
    // The editor root's frames into the recorder (CreateRootViewComp binds it); declared before
    // the root, so that it outlives the root's last frame.
    std::unique_ptr<JuceKestavoLib::Performance::GLFrameStatisticsReceiver> mFrameReceiver;
    InstrumentParamDescProxy mDescProxy;

    std::string mParamXML;
    std::string mActionsXML;
    std::string mControllersPrefMidi;
    std::string mGUIXML;
    std::string mAccessibilityState;

    Steinberg::IPlugView* mPlugView = nullptr;
    IEditObserver* mEditObserver = nullptr;

    std::array<std::array<SlotRecord, kSlotCount>, 2> mSlots; // [main, shadow][slot]
    ParameterNotifier mNotifier; // active tables: main set; pending tables: shadow set

    std::unique_ptr<JuceKestavoLib::IPresetManager> mPresetManager;
    std::unique_ptr<BaseControllerMessageListener> mMessageListener;
    std::unique_ptr<ContentLoader> mContentLoader;
    std::unique_ptr<ProcessDataManager> mProcessDataManager;
    IProcessorSlotHost* mSlotHost = nullptr;

    // The topic objects: each holds its topic's state and does its work, reaching the
    // controller through the services, made first; the controller's methods of their names
    // forward to them. The events read their rows from the table and remap browsing parameters
    // through the browsing, both made before them.
    std::unique_ptr<ControllerServices> mServices = MakeServices();
    NksPages mNksPages{*mServices};                 // the host's NKS interface, notifier, menu
    PartControls mParts{*mServices};                // parts' steps, map tabs, map-tab long press
    HardwareBrowsing mHardwareBrowsing{*mServices}; // browsing rows, long press, screens' loads
    ReservedParameters mReservedParameters{*mServices}; // the reserved params' dispatch table
    HardwareEvents mEvents{*mServices, mReservedParameters, mHardwareBrowsing}; // their changes
    StandaloneApplication mStandalone{*mServices}; // its messages, what it hears on attaching
    std::unique_ptr<NKSColorUpdaterTimer> mNksColorTimer; // started by createView in NKS hosts
    std::unique_ptr<PreviewStreamPlayer> mPreviewPlayer;

    // The processor host, built by InitProcessing (declared before the queues it reads).
    std::unique_ptr<PlugInsManager> mPlugInsManager;
    std::unique_ptr<PlugInsMixer> mMixer;
    std::unique_ptr<HostBlockSplitter> mSplitter;
    SlotTransitionState mTransitionState;

    // The slot switch and the engine swap, each with what it asks of the controller (the links'
    // methods are in BaseControllerSlotSwitch.cpp and BaseControllerEngineSwap.cpp).
    class SlotSwitchLink final : public SlotSwitch::Controller
    {
    public:
        explicit SlotSwitchLink(BaseController& controller)
            : mController(controller)
        {
        }

        PlugInsManager* GetPlugInsManager() const override;
        IProcessorSlotHost* GetSlotHost() const override;
        bool IsShadowSetSelected() const override;
        SlotRecord& Record(uint32_t slot, bool shadow) override;
        ActionSlotContainers& SlotActions(uint32_t slot, bool shadow) override;
        int32_t GetCurrentInstrumentId() const override;
        const std::string& GetParamXmlPath() const override;
        std::string GetHostExecutablePath() const override;
        bool RegisterSlotParameters(uint32_t slot, int32_t instrumentId, bool shadow) override;
        void ClearSlotParameters(uint32_t slot, bool shadow) override;
        void ClearSlotListeners(uint32_t slot) override;
        void RemoveHostParameters() override;
        bool RestoreSlotPreferences(uint32_t slot) override;
        void ReloadSlotActions(uint32_t slot) override;
        void ResetSlotMappingDisplays(uint32_t slot, bool cleared) override;
        void InitializeSlotMappings(uint32_t slot, int32_t instrumentId) override;
        void ClearConsoleParamNames(uint32_t slot) override;

    private:
        BaseController& mController;
    };

    class EngineSwapLink final : public EngineSwap::Controller
    {
    public:
        explicit EngineSwapLink(BaseController& controller)
            : mController(controller)
        {
        }

        PlugInsManager* GetPlugInsManager() const override;
        PlugInsMixer* GetMixer() const override;
        ProcessDataManager* GetProcessDataManager() const override;
        BaseControllerMessageListener* GetMessageListener() const override;
        bool IsRestoringState() const override;
        bool IsHostProcessing() override;
        void OnSlotChangeRequested(uint32_t slot) override;
        bool StartSlotProcessing(uint32_t slot) override;
        void BindSlotStreams(int32_t processorId, uint32_t slot) override;
        int32_t GetSlotProcessorId(uint32_t slot) const override;
        void ReadMultiCoreSetting() override;

    private:
        BaseController& mController;
    };

    SlotSwitchLink mSlotSwitchLink{*this};
    SlotSwitch mSlotSwitch{mSlotSwitchLink, *this, *this, *this};
    EngineSwapLink mEngineSwapLink{*this};
    EngineSwap mEngineSwap{mEngineSwapLink}; // its transition records are read by the audio thread
    std::array<std::vector<float>, 2> mInputCopies; // sized at set-up: in-place hosts
    std::array<float*, 2> mInputPointers{};
    std::atomic<bool> mSampleRateSupported{true};

    // The engines take the host's rate when it activates the plug-in (or at once while it is
    // active): a host may set processing up several times before, and each rate an engine takes
    // has it prepare for that rate (resampled reverb models, a reverb layout).
    struct MixerSetUp
    {
        float mSampleRate;
        std::optional<uint32_t> mMaxBlockSize;
    };

    std::optional<MixerSetUp> mPendingMixerSetUp;
    bool mActive = false;
    std::atomic<bool> mProcessCalled{false};
    std::atomic<bool> mEnginesAudible{false};
    BlockTransport mLastTransport;          // of the last processed block
    bool mRestingBlocksSkipped = true;      // off only for the tests' comparisons
    std::atomic<bool> mNoteActivity{false}; // a note came in: "MidiEvent" on the next tick
    std::atomic<bool> mEngineMissingLogged{false};
    std::array<std::atomic<bool>, kSlotCount> mSlotGuiVisible{};
    std::deque<std::function<void()>> mGuiActions;
    float mFastFadeStep = 200.0f / 44100.0f;
    float mSlowFadeStep = 0.5f / 44100.0f;

    // Parameter actions of each slot (main set) and the slots' polyphony limiters.
    BaseControllerActions mActions{*this};
    std::array<ActionSlotContainers, kSlotCount> mSlotActions;
    std::array<ActionSlotContainers, kSlotCount> mShadowSlotActions; // filled by a preparation
    PolyLimiterTable mPolyLimiters;

    // Descriptors this instance changed (units, ranges, defaults), by id.
    std::unordered_map<ParamId, ParameterDescriptors> mDescriptorOverrides;
    std::unordered_map<ParamId, ParamId> mLinkedMasters;

    std::unique_ptr<BaseControllerMappingSide> mMappingSide;
    std::unique_ptr<ParamMappingMgr> mMappingManager;
    // The manager as the audio thread reaches it: set once it is ready, cleared before it goes
    // (terminate then waits until no block uses it any more).
    std::atomic<ParamMappingMgr*> mAudioMapping{nullptr};
    MappingAudioScratch mAudioMappingBases; // audio thread only

    // What the sets object asks of the controller (BaseControllerShadowSets.cpp).
    class ShadowHost final : public ShadowSets::Host
    {
    public:
        explicit ShadowHost(BaseController& controller)
            : mController(controller)
        {
        }

        SlotRecord& Record(uint32_t slot, bool shadow) override;
        SlotData MakeSlotData(uint32_t slot, bool shadow) const override;
        ActionSlotContainers& SlotActions(uint32_t slot, bool shadow) override;
        void ClearSlotParameters(uint32_t slot, bool shadow) override;
        bool RegisterSlotParameters(uint32_t slot, int32_t instrumentId, bool shadow) override;
        void SwitchSlotInstrument(uint32_t slot, int32_t instrumentId) override;
        void AdoptPreparedSlot(uint32_t slot) override;
        void SwapSlotParamIds(uint32_t slot) override;
        std::unique_lock<std::shared_mutex> ExcludeHostReads() const override;
        bool IsRestoringState() const override;
        IProcessorSlotHost* SlotHost() const override;
        PlugInsManager* PlugIns() const override;
        ProcessDataManager* ProcessData() const override;
        ParamMappingMgr* MappingManager() const override;
        Steinberg::Vst::IComponentHandler* ComponentHandler() const override;
        bool StartSlotProcessing(uint32_t slot) override;
        void SetSlotActive(uint32_t slot, int32_t activity) override;
        void OnSlotSetChanged(uint32_t slot) override;
        void OnMappingHalvesExchange(uint32_t slot) override;
        void ResetSlotMappingDisplays(uint32_t slot, bool cleared) override;
        void NotifyAllParametersOfSlot(uint32_t slot, int32_t source) override;

    private:
        BaseController& mController;
    };

    // The main and shadow sets: the carry-over lists and the threads' set selection.
    ShadowHost mShadowHost{*this};
    ShadowSets mShadowSets{mShadowHost, mNotifier};

    UndoSystem mUndoSystem;
    std::unique_ptr<ControllerUndo> mUndo = std::make_unique<ControllerUndo>(*this, mUndoSystem);

    // What the state object asks of the controller (BaseControllerState.cpp).
    class StateHost final : public ControllerState::Host
    {
    public:
        explicit StateHost(BaseController& controller)
            : mController(controller)
        {
        }

        JuceKestavoLib::IPresetManager* PresetManager() const override;
        ParamMappingMgr* MappingManager() const override;
        JuceKestavoLib::IOutputHWManager* HardwareManager() const override;
        PlugInsManager* PlugIns() const override;
        ProcessDataManager* ProcessData() const override;
        Steinberg::Vst::IComponentHandler* ComponentHandler() const override;
        SlotData MainSlotData(uint32_t slot) const override;
        const ParameterDescriptors& Descriptor(ParamId id) const override;
        std::optional<ParamId> ReservedInternalParamId(uint32_t index,
                                                       uint32_t slot) const override;
        bool ParamBytes(ParamId id, const uint8_t*& data, size_t& size) const override;
        bool IsInitialized() const override;
        bool IsStandaloneHost() const override;
        bool IsVST3AUWrapperHost() const override;
        std::string HostExecutablePath() const override;
        void SetRestoringState(bool restoring) override;
        void MarkStateRestored() override;
        bool PostApplyRestoredState() override;
        bool ApplyRestoredState() override;
        void OnStateRead() override;
        void ApplyMidiControllerSetting(const std::string& name) override;
        void DumpStream(Steinberg::IBStream* stream, const std::string& name) override;
        void DumpArchive(JuceKestavoLib::PresetData& data, const std::string& name) override;

    private:
        BaseController& mController;
    };

    // The state hosts store: the last state read, its lock, the setState count.
    StateHost mStateHost{*this};
    ControllerState mState{mStateHost, *this};
    JuceKestavoLib::PresetData mDefaultPreset;

    std::string mHostName;
    int32_t mHostKind = 0;
    int32_t mHostDetectionCode = 0;
    std::string mResourcesVersion;
    std::string mModuleStem;
    std::string mSelectedGuiResolution;
    int32_t mCurrentInstrumentId = 0;
    float mSampleRateMinimum = 44100.0f;
    float mSampleRateMaximum = 384000.0f;

    std::atomic<bool> mInitialized{false};
    // Host reads of parameter values (getParamNormalized), to tell whether a host read any on
    // hearing a restart; the notice of values it has not read yet. Read on any thread.
    std::atomic<uint64_t> mHostValueReads{0};
    // Host reads of parameter values look the parameter up under this lock, shared, and read its
    // host value, kept atomically beside the value: no message-thread round trip. Whatever
    // changes which host parameters the main set holds (registration, the exchange of the sets,
    // clearing) holds it alone, for as long as the change lasts. Value edits do not take it.
    mutable std::shared_mutex mHostReadsMutex;
    bool mHostValuesPending = false; // message thread
    std::atomic<bool> mTerminating{false};
    std::atomic<bool> mProcessingStarted{false};
    bool mSlotIndexesFinished = false;

    int32_t mRegistrationCounter = ChangeSource::kFirstRegistered;
    ParamId mParamIdAutomation = kNoParam; // host parameter whose host change is being applied
    // Host gestures opened by BeginEdit and not yet ended, oldest first. A drag may edit several
    // parameters at once (a point moving in frequency and gain); each one gets its own end.
    std::vector<ParamId> mHostEdits;
    ParamId mPerformEditId = kNoParam; // inside the host's performEdit call
    ParamId mPanicId = kNoParam;
    float mEncoderAccumulator = 0.0f;

    // What the MIDI object asks of the controller (BaseControllerMidi.cpp).
    class MidiHost final : public ControllerMidi::Host
    {
    public:
        explicit MidiHost(BaseController& controller)
            : mController(controller)
        {
        }

        JuceKestavoLib::IPresetManager* PresetManager() const override;
        int32_t MainInstrumentId() const override;
        int32_t GlobalInputMidiChannel() const override;
        bool IsMidiAssignArmed(std::memory_order order) const noexcept override;
        const JuceKestavoLib::MidiAssignmentConfig& CurrentConfig() const override;
        const ParameterDescriptors& Descriptor(ParamId id) const override;
        VstParam* MainVstParam(ParamId id) const override;
        std::optional<ParamId> ReservedVstParamId(uint32_t index, uint32_t slot) const override;
        const ParamInterface& Parameter(ParamId id) const override;
        bool SetParamValue(int32_t source, ParamId id, const ParamValue& value) override;
        void LearnMidiController(int32_t cc, int32_t channel) override;
        bool MidiRpnToParam(ParamId& id, ParamValue& value, const MidiRpnEvent& event) override;
        int32_t RpnValueMode() const override;
        void ShowParameterOnDevice(ParamId id, float value, int32_t controlNumber, bool knob,
                                   bool applied) override;

    private:
        BaseController& mController;
    };

    // MIDI from the host: the MPE settings and the RPN message being assembled.
    MidiHost mMidiHost{*this};
    ControllerMidi mMidi{mMidiHost, *this};

    // The hardware managers (created by initialize; none in this plug-in yet) and the remote
    // console (none until it is started).
    std::unique_ptr<IOutputMidiManager> mOutputMidiManager;
    std::unique_ptr<JuceKestavoLib::IOutputHWManager> mOutputHWManager;
    std::unique_ptr<IRemoteConsole> mRemoteConsole;
    // Held while the console pointer changes and while a slot switch, which may run on the preset
    // loader's worker, tells the console; never while a console is destroyed.
    mutable std::mutex mRemoteConsoleLock;

    // The editor's tree and builders go first when the controller is destroyed, while the
    // parameters their controllers unregister from still exist; the builders before the root.
    std::unique_ptr<JucedViewComp> mRootViewComp;
    std::array<std::unique_ptr<JucedUIBuilder>, kSlotCount> mSlotBuilders;
    std::array<std::string, kSlotCount> mSlotLoadedInstruments;
};
} // namespace Kestavo::ZuzevuvEda
