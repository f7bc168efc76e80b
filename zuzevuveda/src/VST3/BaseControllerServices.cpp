// The controller's side of ControllerServices: what its topic objects reach of it. Every answer is
// read from the controller on the call, so a manager the controller replaced is the one handed
// out next.

#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/controller/ControllerServices.h"

#include <memory>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
// Adapter that gives the topic objects a ControllerServices interface in place of the whole
// controller. Being nested in BaseController, it may read the private members directly. It keeps
// no state beyond the controller reference, so nearly every method is a plain forward, and the few
// with logic of their own guard against a handler or listener that is not there.
class BaseController::Services final : public ControllerServices
{
public:
    explicit Services(BaseController& controller)
        : mController(controller)
    {
    }

    // The manager getters lend plain pointers: ownership stays with the controller, and the result
    // is null while the controller holds no such object. They can be const and still hand out
    // mutable objects because const does not reach through the reference member.
    JuceKestavoLib::IPresetManager* GetPresetManager() const override
    {
        return mController.mPresetManager.get();
    }

    // Goes through the controller's own HardwareBrowser lookup and not straight to the preset
    // manager, so callers get whatever choice that method makes.
    JuceKestavoLib::PresetBrowserController* GetHardwareBrowser() const override
    {
        return mController.HardwareBrowser();
    }

    JuceKestavoLib::IOutputHWManager* GetOutputHWManager() const override
    {
        return mController.mOutputHWManager.get();
    }

    IOutputMidiManager* GetOutputMidiManager() const override
    {
        return mController.mOutputMidiManager.get();
    }

    ParamMappingMgr* GetMappingManager() const override
    {
        return mController.mMappingManager.get();
    }

    IRemoteConsole* GetRemoteConsole() const override { return mController.mRemoteConsole.get(); }

    JucedViewComp* GetRootView() const override { return mController.mRootViewComp.get(); }

    JuceKestavoLib::IUndoSystem& GetUndoSystem() override { return mController.mUndoSystem; }

    // The notifier belongs to the controller's mNksPages member, not to the controller itself.
    NKSHostNotifier& GetNksNotifier() override { return mController.mNksPages.GetNotifier(); }

    // The controller itself implements this interface, so the reference returned is the controller
    // seen through a narrower type.
    StandaloneHostNotifier& GetStandaloneNotifier() override { return mController; }

    float GetParamValue(ParamId id) const override { return mController.GetParamValue(id); }

    // The source travels on unchanged, so a topic object's write keeps its own origin. The result
    // is the controller's answer.
    bool SetParamValue(int32_t source, ParamId id, const ParamValue& value) override
    {
        return mController.SetParamValue(source, id, value);
    }

    bool SetParamValueIfChanged(int32_t source, ParamId id, const ParamValue& value) override
    {
        return mController.SetParamValueIfChanged(source, id, value);
    }

    const ParameterDescriptors& GetParamDescriptor(ParamId id) const override
    {
        return mController.GetParamDescriptor(id);
    }

    bool HasParam(ParamId id) const override { return mController.HasParam(id); }

    // Asks whether a data view is found for the id, which is a separate question from HasParam. A
    // caller that needs stored data should test this one.
    bool HoldsData(ParamId id) const override { return mController.GetParamDataView(id).mFound; }

    int32_t GetDiscreteIndex(ParamId id, const ParamValue& value) const override
    {
        return mController.GetDiscreteIndex(id, value);
    }

    RelativeStep GetRelativeStep(ParamId id, float value) override
    {
        return mController.GetRelativeStep(id, value);
    }

    float GetButtonValue(ParamId id, float value) override
    {
        return mController.GetButtonValue(id, value);
    }

    void StepParameter(ParamId id, RelativeStep step) override
    {
        mController.StepParameter(id, step);
    }

    std::optional<ParamId> GetMandatoryParamId(uint32_t index, uint32_t slot) const override
    {
        return mController.GetMandatoryParamId(index, slot);
    }

    std::optional<ParamId> GetReservedVstParamId(uint32_t index, uint32_t slot) const override
    {
        return mController.GetReservedVstParamId(index, slot);
    }

    std::optional<ParamId> GetReservedInternalParamId(uint32_t index, uint32_t slot) const override
    {
        return mController.GetReservedInternalParamId(index, slot);
    }

    // Reads slot 0 of the main set, so a shadow set under preparation does not change the answer.
    int32_t GetMainInstrumentId() const override
    {
        return mController.Record(0, false).mInstrumentId;
    }

    // Counts the parameters of slot 0 in the main set. The slot data is put together anew on each
    // call, so a caller using the count in a loop does better to keep it.
    size_t GetHostParameterCount() const override
    {
        return mController.MakeSlotData(0, false).GetVstParameterCount();
    }

    std::vector<NksSection> BuildNksSections() const override
    {
        return mController.BuildNKSSections();
    }

    const JuceKestavoLib::MidiAssignmentConfig&
    GetMidiConfig(const JuceKestavoLib::MidiConfigKey& key) const override
    {
        return mController.GetConfig(key);
    }

    // True only after initialization and before termination begins, so work that arrives too early
    // or during shutdown can be turned away with one test.
    bool IsRunning() const override
    {
        return mController.IsInitialized() && !mController.IsTerminating();
    }

    // The minimum comes first and the maximum second.
    std::pair<float, float> GetSampleRateRange() const override
    {
        return {mController.mSampleRateMinimum, mController.mSampleRateMaximum};
    }

    // Without a component handler the request is dropped, not remembered, so a restart asked for
    // that early does not reach the host later.
    void RestartComponent(int32_t flags) override
    {
        if (mController.componentHandler != nullptr)
        {
            mController.componentHandler->restartComponent(flags);
        }
    }

    // The message listener runs the timers. Without one the request is lost, and the caller has to
    // ask again once a listener exists.
    void StartTimer(int timerId, int intervalMs) override
    {
        if (mController.mMessageListener != nullptr)
        {
            mController.mMessageListener->startTimer(timerId, intervalMs);
        }
    }

    // A missing listener has no timer to stop, so this can be called during teardown in any order.
    void StopTimer(int timerId) override
    {
        if (mController.mMessageListener != nullptr)
        {
            mController.mMessageListener->stopTimer(timerId);
        }
    }

    // The action is moved along, so what it captured is handed over and not copied again.
    void QueueGuiAction(std::function<void()> action) override
    {
        mController.QueueGuiAction(std::move(action));
    }

    // Both the plug view and the root component have to exist. While only one of them is there, as
    // can happen during opening or closing, the editor counts as closed.
    bool IsEditorOpen() const override
    {
        return mController.mPlugView != nullptr && mController.mRootViewComp != nullptr;
    }

    EventOutcome OnHardwareBrowsingControl(BrowsingControl control,
                                           const ControlEvent& event) override
    {
        return mController.OnHardwareBrowsingControl(control, event);
    }

    EventOutcome OnMidiControllerSelection(const ControlEvent& event) override
    {
        return mController.OnMidiControllerSelection(event);
    }

    EventOutcome OnPartControl(PartControl control, const ControlEvent& event) override
    {
        return mController.OnPartControl(control, event);
    }

    MpeSettings GetMpeSettings() const override { return mController.GetMpeSettings(); }

    // Unpacks the structure into positional arguments. Their order has to follow the controller's
    // SetMpeSettings, since a swap of two convertible values would still compile.
    void SetMpeSettings(const MpeSettings& settings) override
    {
        mController.SetMpeSettings(settings.mEnabled, settings.mZone, settings.mNoteChannels,
                                   settings.mSlideController);
    }

    void SetGlobalTakeoverMode(int32_t mode) override { mController.SetGlobalTakeoverMode(mode); }

    void LockMidiController(const std::string& name) override
    {
        mController.LockMidiController(name);
    }

    void SetMidiLockDisplay(int32_t state) override { mController.SetMidiLockDisplay(state); }

    void RefreshMidiLockDisplay() override { mController.RefreshMidiLockDisplay(); }

    MidiPortNames GetCurrentMidiPortNames() const override
    {
        return mController.GetCurrentMidiPortNames();
    }

    // Ownership passes to the controller. Afterwards GetRemoteConsole lends the console out as a
    // plain pointer.
    void SetRemoteConsole(std::unique_ptr<IRemoteConsole> console) override
    {
        mController.SetRemoteConsole(std::move(console));
    }

    // Only builds a console and gives it to the caller. It becomes the controller's current one
    // once it is passed to SetRemoteConsole.
    std::unique_ptr<IRemoteConsole> CreateRemoteConsole() override
    {
        return mController.CreateRemoteController();
    }

    void SelectGuiResolution(const std::string& name) override
    {
        mController.SelectGuiResolution(name);
    }

    void WriteAccessibilityState(bool on) override { mController.WriteAccessibilityState(on); }

    void UpdateNksKeyColors(int32_t id) override { mController.UpdateNKSKeyColors(id); }

    void StartPreview(bool play) override { mController.StartPreview(play); }

    void ShowHardwareText(const std::string& text) override { mController.ShowHardwareText(text); }

    void ShowCurrentPresetOnDevice() override { mController.ShowCurrentPresetOnDevice(); }

    void RefreshBrowserView() override { mController.RefreshBrowserView(); }

private:
    // A reference, so the controller has to outlive this object and everything that was handed it.
    BaseController& mController;
};

// Each call builds a new adapter. Since adapters hold no state, several of them side by side give
// the same answers.
std::unique_ptr<ControllerServices> BaseController::MakeServices()
{
    return std::make_unique<Services>(*this);
}
} // namespace Kestavo::ZuzevuvEda
