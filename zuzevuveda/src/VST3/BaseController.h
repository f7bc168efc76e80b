#pragma once

#include "KestavoProcessor/IPerformanceManager.h"
#include "KestavoProcessor/IProcessDataController.h"
#include "Midi/BasicMidiAssignmentManager.h"
#include "Params/IParamListener.h"
#include "Params/IParamManager.h"
#include "Params/InstrumentParamDescProxy.h"
#include "Params/ParameterNotifier.h"
#include "VST3/BaseControllerInitFirst.h"
#include "VST3/ChangeSources.h"
#include "VST3/IParametersModifier.h"
#include "VST3/SingleComponentEffect.h"
#include "VST3/SlotRecord.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <pluginterfaces/gui/iplugview.h>
#include <string>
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
class ProcessDataManager;
class IProcessorSlotHost;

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
                       public IParametersModifier,
                       public IProcessDataController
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

    bool IsInitialized() const { return mInitialized; }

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
    ParamData GetParamDataValue(ParamId id) const;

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

    // IParamListener: the special parameters of slot 0 that the controller follows.
    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    // IMidiAssignmentManager
    std::string GetParameterName(int32_t paramId) const override;

    // Services

    /** The processor host's queues and slots; the queues are owned from here on. */
    void SetProcessorHost(std::unique_ptr<ProcessDataManager> processData,
                          IProcessorSlotHost* slots);

    ProcessDataManager* GetProcessDataManager() const { return mProcessDataManager.get(); }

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

    virtual void ApplyRestoredState() {}

    virtual void ShowUnsupportedSampleRatePopup() {}

    virtual void LoadMonoStereoDefaultPreset(float /*request*/) {}

    /** Runs pending processor-slot work; stops timer 0 when none is left. */
    virtual void ProcessPendingSlotSwaps();
    /** The validate long press of the hardware browser. */
    virtual void OnValidateLongPress(bool fired);
    /** Gives the editor the keyboard focus; stops timer 2 once it has it. */
    virtual void OnEditorFocusTimer();
    virtual void OnMapTabLongPress();
    virtual void OnPreviewCleanUpTimer();

    bool IsStateRestored() const { return mStateRestored; }

protected:
    /** Set by processing set-up; false keeps initialize from going on. */
    virtual bool InitProcessing() { return true; }

    /** A lookup on the preset loader's thread for a load into the shadow set. @thread any */
    virtual bool IsShadowSetSelected() const { return false; }

    std::int32_t GetActiveTableSet() const override { return IsShadowSetSelected() ? 1 : 0; }

    /** Records an undoable change when the undo rules let it (source, id, new value). */
    virtual void RecordParamChange(int32_t /*source*/, ParamId /*id*/, const ParamValue& /*value*/,
                                   bool /*force*/)
    {
    }

    /** The undo system's side of an edit gesture: gives whether id was newly added. */
    virtual bool BeginUndoGesture(int32_t /*source*/, ParamId /*id*/) { return false; }

    virtual void EndUndoGesture(int32_t /*source*/, ParamId /*id*/) {}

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

    bool mRestoringState = false; // while a state is applied
    bool mStateRestored = false;  // a state was restored successfully
    bool mInitializing = false;   // around the first mapping load of initialize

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

    std::string mHostName;
    int32_t mHostKind = 0;
    int32_t mHostDetectionCode = 0;
    std::string mResourcesVersion;
    int32_t mCurrentInstrumentId = 0;
    float mSampleRateMinimum = 44100.0f;
    float mSampleRateMaximum = 384000.0f;

    bool mInitialized = false;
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
