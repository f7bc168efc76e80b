/*
 * Replaces the parameter manager and the widget around a GUI controller with versions that write
 * down what reaches them. RecordingParamManager holds the parameters and their listeners; a test
 * sets a value under a source number, the manager passes it to whoever listens on that id, and the
 * controller under test answers with further calls that are recorded in turn. RecordingWidget sits
 * at the other end and notes what its controllers report. Both logs are public vectors that grow
 * from call to call, so a test clears them before the step it wants to compare.
 */
#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Params/IParamListener.h"
#include "Params/IParamManager.h"
#include "Params/ParamInterface.h"
#include "Params/ParameterDescriptors.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::GuiTest
{
/** A live parameter of the recording manager. */
class FakeParam : public ParamInterface
{
public:
    FakeParam(ParamId id, std::string name, ParamValue value)
        : mId(id)
        , mName(std::move(name))
        , mValue(std::move(value))
    {
    }

    const ParamValue& GetValue() const override { return mValue; }

    const std::string& GetName() const override { return mName; }

    ParamId GetId() const override { return mId; }

    float GetDefaultValue() const override { return mDefault; }

    // Not a list, even when the descriptor of the same id says so: a test that needs items sets
    // them on the ParameterDescriptors.
    bool IsList() const override { return false; }

    size_t GetItemCount() const override { return 0; }

    void SetName(const std::string& name) override { mName = name; }

    void SetDefaultValue(float value) override { mDefault = value; }

    // Does nothing, because the listeners are held by RecordingParamManager and not by the
    // parameter.
    void NotifyListeners(const ParamValue&, int32_t) override {}

    void ApplyValue(const ParamValue& value, int32_t) override { mValue = value; }

    ParamId mId;
    std::string mName;
    ParamValue mValue;
    // Starts at 0.25 whatever value the constructor was given, so a default and a current value
    // can be told apart in a test.
    float mDefault = 0.25f;
};

/**
 * A parameter manager that records every call as text ("BeginEdit 14 7", "SetValue 14 7 0.5",
 * ...) and keeps parameters, descriptors and the reserved parameters of slot 0. Setting a value
 * stores it and tells the parameter's listeners with the given source.
 */
class RecordingParamManager : public IParamManager
{
public:
    // Ids of the reserved parameters (slot 0).
    static constexpr ParamId kMidiAssign = 0x80000002;
    // Like its neighbours it has the top bit set, so it can't collide with small ids such as the 7
    // and 8 that the tests add.
    static constexpr ParamId kSelected = 0x80000003;
    static constexpr ParamId kAssignmentChanged = 0x80000004;
    static constexpr ParamId kMapAssignModeOn = 0x80000100;
    static constexpr ParamId kMapTarget = 0x80000101;
    static constexpr ParamId kMacroAssigned = 0x80000102;
    static constexpr ParamId kTransferMode = 0x80000103;

    RecordingParamManager();

    FakeParam& AddParam(ParamId id, const std::string& name, ParamValue value = ParamValue(0.0f));

    // Creates an empty descriptor for an id that has none. Map entries don't move, so the
    // reference stays good while others are added, and a test can edit the descriptor while a
    // controller is alive.
    ParameterDescriptors& Descriptor(ParamId id) { return mDescriptors[id]; }

    /** Sends a change to every listener of id (no value stored). */
    void Notify(ParamId id, const ParamValue& value, int32_t source);

    void AddParamListener(ParamId id, IParamListener* listener) override;
    void UnregisterController(ParamId id, IParamListener* listener) override;
    int32_t RegisterController(ParamId id, IParamListener* controller) override;
    void ChangeRegisteredController(IParamListener* controller, ParamId oldId,
                                    ParamId newId) override;
    void BeginParamEdit(int32_t token, ParamId id, int32_t argument) override;
    void EndParamEdit(int32_t token, ParamId id, int32_t argument) override;
    bool SetParamValue(int32_t source, ParamId id, const ParamValue& value) override;
    void NotifyParamValueChanged(ParamId id, void* data) override;
    void NotifyParamGestureBegin(ParamId id, void* data) override;
    void NotifyParamGestureEnd(ParamId id, void* data) override;
    ParamInterface* FindParamOrNull(ParamId id) const override;
    const ParameterDescriptors& GetParamDescriptor(ParamId id) const override;

    // Reads a public field, so a test switches learn mode by assignment, without sending
    // kMidiAssign.
    bool IsMidiLearnModeActive() const override { return mLearnMode; }

    ParamId MIDICCAssignmentParamChanged() const override { return mSelected; }

    void SetLastSelectedParameterId(ParamId id, bool unassign, bool toggleLearn) override;

    ParamId GetCurrentTransferParamId() const override { return mTransferTarget; }

    bool IsBusy() const override { return mBusy; }

    std::optional<ParamId> GetReservedInternalParamId(uint32_t index, uint32_t slot) const override;
    std::optional<ParamId> GetMandatoryParamId(uint32_t index, uint32_t slot) const override;
    bool AddReservedInternalParamListener(uint32_t index, uint32_t slot,
                                          IParamListener* listener) override;
    bool RemoveReservedInternalParamListener(uint32_t index, uint32_t slot,
                                             IParamListener* listener) override;
    bool AddMandatoryParamListener(uint32_t index, uint32_t slot,
                                   IParamListener* listener) override;
    bool RemoveMandatoryParamListener(uint32_t index, uint32_t slot,
                                      IParamListener* listener) override;

    // One text for each recorded call in call order, so a test checks the sequence as well as the
    // arguments.
    std::vector<std::string> mCalls;
    // One listener may stand under several ids, but only once under each. The pointers are not
    // owned.
    std::map<ParamId, std::set<IParamListener*>> mListeners;
    bool mLearnMode = false;
    bool mBusy = false;
    ParamId mSelected = kNoParam;
    ParamId mTransferTarget = kNoParam;

private:
    std::map<ParamId, std::unique_ptr<FakeParam>> mParams;
    std::map<ParamId, ParameterDescriptors> mDescriptors;
    int32_t mNextToken = 13;
};

/** A widget bound to nothing of its own that records what its controllers tell it. */
class RecordingWidget : public JuceKestavoLib::DeclarativeUI::SmartComponent,
                        public JuceKestavoLib::DeclarativeUI::IViewControlled
{
public:
    // The list of ids is empty, so the widget starts without controllers; a test passes it to a
    // controller as the view, or gives it a generator and calls InitParameters later.
    explicit RecordingWidget(
        JuceKestavoLib::DeclarativeUI::IParameterControllerGenerator* generator = nullptr)
        : SmartComponent("Widget")
        , IViewControlled(generator, std::vector<int32_t>{}, this)
    {
    }

    // Records the id alone: no value comes along on this path, unlike in OnParamValueChanged.
    void UpdateViewFromModel(int32_t id) override
    {
        mCalls.push_back("Update " + std::to_string(id));
    }

    // std::to_string prints six decimals, so 0.3f is recorded as "Value 7 0.300000".
    void OnParamValueChanged(int32_t id, float value) override
    {
        mCalls.push_back("Value " + std::to_string(id) + " " + std::to_string(value));
    }

    std::string GetWidgetValueText(int32_t) override { return mText; }

    int32_t GetMainParamIndex() override { return mMain; }

    std::vector<std::string> mCalls;
    std::string mText;
    // Starts at -1, for no main parameter; a test assigns a real id to give the widget one.
    int32_t mMain = -1;
};
} // namespace Kestavo::GuiTest
