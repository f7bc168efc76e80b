#pragma once

#include "KestavoProcessor/IPerformanceManager.h"
#include "KestavoProcessor/IProcessDataController.h"
#include "KestavoProcessor/SlotTransitionState.h"
#include "Midi/BasicMidiAssignmentManager.h"
#include "Params/IParamListener.h"
#include "Params/IParamManager.h"
#include "Params/InstrumentParamDescProxy.h"
#include "Params/ParameterNotifier.h"
#include "Preset/PresetData.h"
#include "VST3/BaseControllerActions.h"
#include "VST3/BaseControllerInitFirst.h"
#include "VST3/ChangeSources.h"
#include "VST3/ControllerUndo.h"
#include "VST3/IUndoSystem.h"
#include "VST3/ParametersModifier.h"
#include "VST3/SingleComponentEffect.h"
#include "VST3/SlotRecord.h"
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
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
}

namespace Kestavo::JuceKestavoLib::Performance
{
class IPerformanceManager;
class PerformanceManagerImpl;
} // namespace Kestavo::JuceKestavoLib::Performance

namespace Kestavo::ZuzevuvEda
{
class BaseControllerMessageListener;
class ContentLoader;
class HostBlockSplitter;
class ProcessDataManager;
class IProcessorSlotHost;
class PlugInsManager;
class PlugInsMixer;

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
 */
class BaseController : public BaseControllerInitFirst,
                       public SingleComponentEffect,
                       public IParamManager,
                       public JuceKestavoLib::BasicMidiAssignmentManager,
                       public IParamListener,
                       public ParametersModifier,
                       public IProcessDataController,
                       public IUndoSystemGetter
{
public:
    static constexpr int32_t kOwnInstrumentId = 12;
    static constexpr uint32_t kSlotCount = 3;
    static constexpr ParamId kNoParam = static_cast<ParamId>(-1);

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
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID tag) override;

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

    const std::string& GetParamXmlPath() const { return mParamXML; }

    const std::string& GetActionsXmlPath() const { return mActionsXML; }

    const std::string& GetControllersMidiPrefsPath() const { return mControllersPrefMidi; }

    const std::string& GetGuiXmlPath() const { return mGUIXML; }

    const std::string& GetAccessibilityStatePath() const { return mAccessibilityState; }

    bool IsVST3AUWrapperHost() const;
    bool IsVST2WrapperHost() const;
    bool IsStandaloneHost() const;
    virtual bool IsAAXHost() const;
    /** None of the four wrapper and standalone names. */
    bool IsDirectHost() const;

    const std::string& GetHostName() const { return mHostName; }

    int32_t GetHostKind() const { return mHostKind; }

    const std::string& GetResourcesVersion() const { return mResourcesVersion; }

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
    ParamInterface* FindParamOrNull(ParamId id) const;
    /** The internal parameter at the id's local index (the top bit is not tested). */
    InternalParam* FindInternalParamRecord(ParamId id) const;

    /**
     * Builds a slot's parameters from the instrument's descriptors (instrument 0 empties the slot)
     * and fills its special-parameter tables. Registering the same instrument again changes
     * nothing.
     */
    bool RegisterSlotParameters(uint32_t slot, int32_t instrumentId, bool shadow = false);

    /** The float value; -1.0 for -1, an unknown id or a data value. */
    float GetParamValue(ParamId id) const;

    struct ParamData
    {
        const uint8_t* mData = nullptr;
        size_t mSize = 0;
        bool mFound = false;
    };

    /** The data of a data parameter; not found for float parameters, unknown ids and -1. */
    ParamData GetParamDataView(ParamId id) const;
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
    int32_t RegisterController(ParamId id, IParamListener* controller);
    void UnregisterController(ParamId id, IParamListener* controller) override;
    void ChangeRegisteredController(IParamListener* controller, ParamId oldId, ParamId newId);

    /** Throws std::out_of_range("ParamInterface <id> not found"). */
    ParamInterface& GetParamInterface(ParamId id);
    const ParamInterface& GetParamInterface(ParamId id) const;

    /** Throws std::out_of_range for an unknown id; a second registration changes nothing. */
    void AddParamListener(ParamId id, IParamListener* listener) override;
    void RemoveParamListener(ParamId id, IParamListener* listener);

    bool AddReservedInternalParamListener(uint32_t index, uint32_t slot, IParamListener* listener);
    bool RemoveReservedInternalParamListener(uint32_t index, uint32_t slot,
                                             IParamListener* listener);
    bool AddMandatoryParamListener(uint32_t index, uint32_t slot, IParamListener* listener);
    bool RemoveMandatoryParamListener(uint32_t index, uint32_t slot, IParamListener* listener);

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

    struct RelativeStep
    {
        int32_t mSteps = 0;
        float mFraction = 0.0f;
    };

    RelativeStep GetRelativeStep(ParamId id, float value);
    virtual int32_t ScaleEncoderStep(int32_t delta);
    float GetButtonValue(ParamId id, float value);
    void StepParameter(ParamId id, RelativeStep step);

    // Parameter edits

    /**
     * Off the message thread: posted there, true at once. @thread any but the audio thread
     * (posting allocates; the engine's changes come back through the processor host's rings)
     */
    bool SetParamValue(int32_t source, ParamId id, const ParamValue& value);
    /** As SetParamValue, but nothing (true) when the value equals the current one. @thread any */
    bool SetParamValueIfChanged(int32_t source, ParamId id, const ParamValue& value);
    /** The host's edit gesture around a user's drag; true when the undo system took id. */
    bool BeginEdit(int32_t source, ParamId id);
    void EndEdit(int32_t source, ParamId id);
    /** The host parameter whose gesture stands for an edit of id. */
    ParamId GetEditTarget(ParamId id) const;
    /** Hands a value to the engine queue of the id's slot. */
    virtual void PushParamToEngine(ParamId id, const ParamValue& value);

    ParamId GetParamIdAutomation() const { return mParamIdAutomation; }

    ParamId GetHostEditId() const { return mHostEditId; }

    // IProcessDataController

    int32_t GetSlotInstrumentId(uint32_t slot) const override;

    bool IsProcessingStarted() const override { return mProcessingStarted.load(); }

    std::optional<float> GetParamFloatValue(ParamId id) const override;
    void SetParamValue(ParamId id, const ParamValue& value, int32_t source) override;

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
    bool IsBusy() const;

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
    /** Raised by the editor while it builds a view. */
    void SetGuiBuilding(bool building);

    /** The MIDI channel index restored from the preferences (-1 before). */
    int32_t GetMidiChannelIndex() const { return mMidiChannelIndex; }

    // Parameter actions

    /**
     * Reads the slot's actions file ("<instrument>_actions.xml"; slot 0: the one found beside
     * the description) and creates its actions. Throws what the reader throws.
     */
    void ReloadSlotActions(uint32_t slot);

    ActionSlotContainers& GetSlotActions(uint32_t slot) { return mSlotActions.at(slot); }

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

    /** A group of host parameters with their shortened names. */
    struct NksGroup
    {
        std::string mName;
        std::vector<std::pair<ParamId, std::string>> mParameters;
    };

    struct NksSection
    {
        std::string mName;
        std::vector<NksGroup> mGroups;
    };

    /** Slot 0's saved host parameters by section ("Master") and group ("Main"). */
    std::vector<NksSection> BuildNKSSections() const;

    /** Drops a leading prefix from text when what is left is not empty nor starts with a digit. */
    static void StripNamePrefix(std::string& text, const std::string& prefix);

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

    /** Slot 0's values that the state keeps (option "savedinstate"), by preset key. */
    JuceKestavoLib::PresetData CaptureSlotState(uint32_t slot) const;

    /**
     * Sets slot 0's saved parameters from a preset (values it lacks keep theirs) and sends them
     * to the engine and the host: the stand-in for the preset manager's load, used by the
     * preset manager this controller creates until the full one exists. @thread message
     */
    bool ApplyPresetValues(const JuceKestavoLib::PresetData& data);

    /** The state the last successful setState read (a copy). @thread any */
    JuceKestavoLib::PresetData GetLastState() const;

    /** The record InitDefaultPreset fills. */
    const JuceKestavoLib::PresetData& GetDefaultPreset() const { return mDefaultPreset; }

    bool InitDefaultPreset(const std::string& variant) override;
    /** Sets every internal parameter named "Variations" of slot 0 to the value (source 2). */
    void SetVariationParameters(float value);

    // Processing state

    PlugInsManager* GetPlugInsManager() const { return mPlugInsManager.get(); }

    PlugInsMixer* GetMixer() const { return mMixer.get(); }

    /** False while the last set-up's rate lies outside the engine's range. @thread any */
    bool IsSampleRateSupported() const { return mSampleRateSupported.load(); }

    float GetMinimumSampleRate() const { return mSampleRateMinimum; }

    float GetMaximumSampleRate() const { return mSampleRateMaximum; }

    /** Whether a slot produced sound in the last block. @thread any */
    bool AreEnginesAudible() const { return mEnginesAudible.load(); }

    /** Whether process ran since the last call; clears the mark. @thread any */
    bool TakeProcessCalled() { return mProcessCalled.exchange(false); }

    /**
     * A slot's engine exchange as the message thread asks for it and the audio thread runs it.
     * Swap: 0 idle, 1 requested, 2 running, 3 finished (the outgoing engine waits for release).
     * Fade: 0 none, 1 fade-out requested, 2 fading, 3 faded out.
     */
    struct SlotTransition
    {
        std::atomic<int32_t> mSwapState{0};
        std::atomic<int32_t> mFadeState{0};
        int32_t mPreviousProcessorId = -1;
        int32_t mCurrentProcessorId = -1;
        int32_t mNextProcessorId = -1;
    };

    SlotTransition& GetSlotTransition(uint32_t slot) { return mSlotTransitions.at(slot); }

    /**
     * Binds slot's playing engine to the slot's parameters (their current values go into it)
     * and prepares its process data. The caller holds the slot's lock. @thread message
     */
    bool StartSlotProcessing(uint32_t slot);

    // Services

    /** The processor host's queues and slots; the queues are owned from here on. */
    void SetProcessorHost(std::unique_ptr<ProcessDataManager> processData,
                          IProcessorSlotHost* slots);

    ProcessDataManager* GetProcessDataManager() const { return mProcessDataManager.get(); }

    /** Replaces the preset manager; slot 0's actions are made again for the new one. */
    void SetPresetManager(std::unique_ptr<JuceKestavoLib::IPresetManager> presetManager);

    JuceKestavoLib::IPresetManager* GetPresetManager() const { return mPresetManager.get(); }

    JuceKestavoLib::Performance::IPerformanceManager& GetPerformanceManager() const;
    /** Where the processor host's handlers report engine timings: the performance recorder. */
    IPerformanceManager& GetEngineTimingSink() const;

    BaseControllerMessageListener* GetMessageListener() const { return mMessageListener.get(); }

    ParameterNotifier& GetParameterNotifier() { return mNotifier; }

    /** The SDK parameter container of slot 0's host parameters (main set). */
    Steinberg::Vst::ParameterContainer& GetHostParameters() { return parameters; }

    ParamId GetPanicParamId() const { return mPanicId; }

    // Work the message listener runs for other parts of the controller.

    /** Applies the state the last setState read (message kind 2). @thread message */
    virtual bool ApplyRestoredState();

    /** Tells the user the rate is outside the engine's range (message kind 4). */
    virtual void ShowUnsupportedSampleRatePopup();

    /**
     * Loads the mono (1.0), mono-to-stereo (0.5) or stereo (0.0) default preset and sets the
     * "Variations" parameters to match (message kind 5, checked by the listener).
     */
    virtual void LoadMonoStereoDefaultPreset(float request);

    /** Runs pending processor-slot work; stops timer 0 when none is left. */
    virtual void ProcessPendingSlotSwaps();
    /** The validate long press of the hardware browser. */
    virtual void OnValidateLongPress(bool fired);
    /** Gives the editor the keyboard focus; stops timer 2 once it has it. */
    virtual void OnEditorFocusTimer();
    virtual void OnMapTabLongPress();
    virtual void OnPreviewCleanUpTimer();

    bool IsStateRestored() const { return mStateRestored; }

    // Undo: the history, which edits it records, and preset loads as one step. @thread message

    void AddUndoListener(IUndoSystem::Listener* listener) override;
    void RemoveUndoListener(IUndoSystem::Listener* listener) override;

    IUndoSystem& GetUndoSystem() override { return mUndoSystem; }

    UndoSystem& GetUndoHistory() { return mUndoSystem; }

    /** The history as the mapping manager records into it. */
    IUndoHistory& GetUndoRecording() { return *mUndo; }

    /** Recording is off until asked for; turning it off with `clear` forgets the history. */
    void SetUndoActive(bool active, bool clear);
    bool IsUndoActive() const;
    bool IsEditRecordable(int32_t source, ParamId id) const;
    /** Throw std::runtime_error without a preset browser controller. */
    void BeginPresetLoadUndo(int32_t slot);
    void EndPresetLoadUndo();

    /** Whether the preset browser controller exists (preset loads are replayed through it). */
    virtual bool HasPresetBrowserController() const { return false; }

    /** The name of the preset selected in the browser ("" when no valid row is selected). */
    virtual std::string GetBrowserSelectedPresetName() const { return {}; }

    /** Loads a preset file as the browser does. Throws without a browser controller. */
    virtual void LoadPresetFromBrowser(const std::string& path);

    // Engine exchange and slot access from the message thread. The engine-changed flag of a
    // slot (set by a preset load for every slot whose engine must change) selects the slots an
    // exchange touches; `set` 1 names the alternate record set, anything else the current one.

    /** Asks the audio thread for a fast fade-out of the slot; waits up to 100 ms for it. */
    void FadeOutSlotAndWait(uint32_t slot);
    /** Puts each flagged slot's prepared engine into play (one id per slot). */
    void SwapEngines(const std::array<int32_t, kSlotCount>& ids, int32_t set);
    void SwapSlotEngine(uint32_t slot, int32_t id, int32_t set);
    /** Hands finished exchanges' outgoing engines to the cache or the collector. */
    void ReleaseSwappedEngines();
    /** Slot 0 stands for every slot; unlocking slot 0 re-reads "MultiCore". */
    void LockSlotsFromUI(bool lock, uint32_t slot);
    /** Queued for the editor, which runs them when it exists. @thread caller's, no lock */
    void QueueGuiAction(std::function<void()> action);

    std::deque<std::function<void()>>& GetGuiActions() { return mGuiActions; }

    void SetSlotEngineChanged(uint32_t slot, bool changed, int32_t set = 0);
    bool IsSlotEngineChanged(uint32_t slot, int32_t set = 0) const;
    bool IsSlotGuiVisible(uint32_t slot) const;
    void SetSlotGuiVisible(uint32_t slot, bool visible);
    bool SlotHasProcessor(uint32_t slot) const;
    int32_t GetSlotProcessorId(uint32_t slot) const;

    /** Whether the multi-core flag was on at the last unlock of slot 0. @thread any */
    bool IsMultiCoreEnabled() const { return mMultiCore.load(); }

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
     * source 3). Throws CException when two parameters name one stream.
     */
    void BindSlotStreams(int32_t processorId, uint32_t slot);
    /** Zeroes the stream addresses of the slot's parameters. */
    void UnbindSlotStreams(int32_t processorId, uint32_t slot);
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
     * A MIDI output port could not be opened: logged, and queued for the editor, which tells
     * the user when it opens.
     */
    void ReportMidiPortFailure(const std::string& port);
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

    /** Whether the online content, and with it the preview player, is on: not in this plug-in. */
    virtual bool SupportsPreviewStreaming() const { return false; }

    /** Makes the queues between the message thread and the audio thread. */
    virtual std::unique_ptr<ProcessDataManager> CreateProcessDataManager();

    /**
     * The preset manager initialize creates: a minimal one that keeps the current preset and
     * loads presets through ApplyPresetValues.
     */
    virtual std::unique_ptr<JuceKestavoLib::IPresetManager> CreatePresetManager();

    /** After the audio thread exchanged a slot's engines. @thread audio */
    virtual void OnSlotEngineChanged(uint32_t /*slot*/) noexcept {}

    /** After setState scheduled a restore. */
    virtual void OnStateRead() {}

    /** The executable the host runs (its name decides the host kind). */
    virtual std::string GetHostExecutablePath() const;

    /** A lookup on the preset loader's thread for a load into the shadow set. @thread any */
    virtual bool IsShadowSetSelected() const { return false; }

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
     * A host write on one of slot 0's MIDI controller parameters (the host's MIDI controllers
     * mapped onto parameters); gives the host's result. Without MIDI controller handling the
     * write is accepted and changes nothing.
     */
    virtual Steinberg::tresult HandleMidiControllerEvent(ParamId /*tag*/, double /*value*/)
    {
        return Steinberg::kResultOk;
    }

    /** True when a program-change parameter's value selected a preset. */
    virtual bool ProgramChangeToPreset(ParamId /*id*/, float /*value*/, int32_t /*channel*/)
    {
        return false;
    }

    /** Presses or releases an on-screen key. */
    virtual void SetKeyboardNote(int32_t /*note*/, bool /*on*/, bool /*fromUi*/) {}

    /** The name of the hardware MIDI controller in use ("" when none). */
    virtual std::string GetCurrentMidiControllerName() const { return {}; }

    /** The global input MIDI channel: 0 all, else 1 to 16. */
    int32_t GetGlobalInputMidiChannel() const;

    void SetProcessingStarted(bool started) { mProcessingStarted.store(started); }

    std::atomic<bool> mRestoringState{false}; // while a state is applied
    bool mStateRestored = false;              // a state was restored successfully
    bool mInitializing = false;               // around the first mapping load of initialize

private:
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
    /** The parameter of an id in a slot record, without logging. */
    BaseParameter* LookUp(ParamId id, const SlotData& slotData) const;
    BaseParameter* LookUpForEdit(ParamId id) const;
    void LogParamNotFound(ParamId id, const SlotData& slotData) const;
    const ParameterDescriptors* FindDescriptorByName(const std::string& name, uint32_t slot) const;
    bool DescriptorOptionByName(ParamFlag option, const std::string& name, float& defaultValue,
                                uint32_t slot) const;

    bool PerformEdit(int32_t source, ParamId id, const ParamValue& value, BaseParameter* parameter,
                     uint32_t slot);
    /** Marks the current preset modified by a change that a preset keeps. */
    void MarkPresetModified(int32_t source, ParamId id, const ParamValue& value,
                            const BaseParameter& parameter, const ParameterDescriptors& descriptor,
                            uint32_t slot);
    bool IsInFlStudioSendList(ParamId id) const;
    void StoreSlotPreference(uint32_t slot, const ParameterDescriptors& descriptor,
                             const ParamValue& value);
    void RegisterSpecialParamListeners();
    void ResetDataParameters();
    void ClearSlotParameters(uint32_t slot, bool shadow);

    /** Posts a request to the message listener; false when the caller is the message thread. */
    bool PostIfNotOnMessageThread(int32_t kind, int32_t first, int32_t second,
                                  const ParamValue& value);

    void AddBuses();
    Steinberg::tresult SetupProcessing(Steinberg::Vst::ProcessSetup& setup);
    void ReleaseProcessing();
    void DestroyAllActions();
    void LoadMidiConfigurations();
    void RestoreAccessibilityState();
    void ReadSlot0EngineInfo();
    void CopyEngineCacheSettings();
    bool ProcessChunk(Steinberg::Vst::ProcessData& data) noexcept;
    void FlushParameterChanges(Steinberg::Vst::ProcessData& data) noexcept;
    void ReportNoteActivity(Steinberg::Vst::ProcessData& data) noexcept;
    void StartRequestedTransitions() noexcept;
    void FinishTransitions(int32_t frames) noexcept;
    void ApplyEngineParameterReports() override;
    bool IsSlotShownForPolling(std::uint32_t slot) const noexcept override;
    /** After a slot's engine changed: its stream count and stream bindings. */
    void AfterSlotEngineChange(uint32_t slot);
    void ApplyMidiControllerSetting(const std::string& selected);
    ParameterDescriptors& MutableDescriptor(ParamId id);
    Steinberg::tresult ReadStateAt(Steinberg::IBStream* stream, JuceKestavoLib::PresetData& target);

    class EngineTimingSink;

    std::shared_ptr<JuceKestavoLib::Performance::PerformanceManagerImpl> mPerformanceManager;
    std::unique_ptr<EngineTimingSink> mEngineTimingSink;
    InstrumentParamDescProxy mDescProxy;

    std::string mParamXML;
    std::string mActionsXML;
    std::string mControllersPrefMidi;
    std::string mGUIXML;
    std::string mAccessibilityState;

    Steinberg::IPlugView* mPlugView = nullptr;

    std::array<std::array<SlotRecord, kSlotCount>, 2> mSlots; // [main, shadow][slot]
    Steinberg::Vst::ParameterContainer mShadowParameters;     // slot 0's shadow host parameters
    ParameterNotifier mNotifier; // active tables: main set; pending tables: shadow set

    std::unique_ptr<JuceKestavoLib::IPresetManager> mPresetManager;
    std::unique_ptr<BaseControllerMessageListener> mMessageListener;
    std::unique_ptr<ContentLoader> mContentLoader;
    std::unique_ptr<ProcessDataManager> mProcessDataManager;
    IProcessorSlotHost* mSlotHost = nullptr;

    Steinberg::FUnknown* mNksHost = nullptr; // the host's NKS callback interface, when it has one

    // The processor host, built by InitProcessing (declared before the queues it reads).
    std::unique_ptr<PlugInsManager> mPlugInsManager;
    std::unique_ptr<PlugInsMixer> mMixer;
    std::unique_ptr<HostBlockSplitter> mSplitter;
    SlotTransitionState mTransitionState;
    std::array<SlotTransition, kSlotCount> mSlotTransitions;
    std::array<std::vector<float>, 2> mInputCopies; // sized at set-up: in-place hosts
    std::array<float*, 2> mInputPointers{};
    std::atomic<bool> mSampleRateSupported{true};
    std::atomic<bool> mProcessCalled{false};
    std::atomic<bool> mEnginesAudible{false};
    std::atomic<bool> mNoteActivity{false}; // a note came in: "MidiEvent" on the next tick
    std::atomic<bool> mEngineMissingLogged{false};
    std::array<std::array<bool, kSlotCount>, 2> mEngineChanged{}; // [current, alternate][slot]
    std::array<std::atomic<bool>, kSlotCount> mSlotGuiVisible{};
    std::atomic<bool> mMultiCore{false};
    std::deque<std::function<void()>> mGuiActions;
    float mFastFadeStep = 200.0f / 44100.0f;
    float mSlowFadeStep = 0.5f / 44100.0f;

    // Parameter actions of each slot (main set) and the slots' polyphony limiters.
    BaseControllerActions mActions{*this};
    std::array<ActionSlotContainers, kSlotCount> mSlotActions;
    PolyLimiterTable mPolyLimiters;

    // Descriptors this instance changed (units, ranges, defaults), by id.
    std::unordered_map<ParamId, ParameterDescriptors> mDescriptorOverrides;
    std::unordered_map<ParamId, ParamId> mLinkedMasters;

    UndoSystem mUndoSystem;
    std::unique_ptr<ControllerUndo> mUndo = std::make_unique<ControllerUndo>(*this, mUndoSystem);

    mutable std::mutex mStateMutex; // guards mLastState against a read on another thread
    JuceKestavoLib::PresetData mLastState;
    JuceKestavoLib::PresetData mComponentState;
    JuceKestavoLib::PresetData mDefaultPreset;
    int32_t mSetStateCount = 0;
    int32_t mMidiChannelIndex = -1;

    std::string mHostName;
    int32_t mHostKind = 0;
    int32_t mHostDetectionCode = 0;
    std::string mResourcesVersion;
    int32_t mCurrentInstrumentId = 0;
    float mSampleRateMinimum = 44100.0f;
    float mSampleRateMaximum = 384000.0f;

    std::atomic<bool> mInitialized{false};
    std::atomic<bool> mTerminating{false};
    std::atomic<bool> mProcessingStarted{false};
    bool mSlotIndexesFinished = false;

    int32_t mRegistrationCounter = ChangeSource::kFirstRegistered;
    ParamId mParamIdAutomation = kNoParam; // host parameter whose host change is being applied
    ParamId mHostEditId = kNoParam;        // opened by BeginEdit
    ParamId mPerformEditId = kNoParam;     // inside the host's performEdit call
    ParamId mPanicId = kNoParam;
    float mEncoderAccumulator = 0.0f;
};
} // namespace Kestavo::ZuzevuvEda
