#pragma once
// Doubles and builders for the mapping tests: an instrument made in code (targets, macros with
// their auxiliary parameters and curves, single-mapping knobs, the reserved parameters), a
// controller over the actions' standalone controller, a preset side, an undo history that records
// what it is given, and a widget that records its signals.

#include "LogCapture.h"
#include "Macros/IMacroPanel.h"
#include "Macros/IMappingController.h"
#include "Macros/IMappingPresetSide.h"
#include "Macros/IMappingWidget.h"
#include "Macros/IUndoHistory.h"
#include "Macros/ParamMappingMgr.h"
#include "TempFolder.h"
#include "actions/StandaloneActionController.h"
#include "xml_tools.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::MappingTest
{
// The element of a small XML text that the readers take; the document stays alive with it.
class Xml
{
public:
    explicit Xml(const std::string& text)
        : mDocument(ParseXmlString(text))
    {
    }

    const XmlNode* Root() const { return mDocument->mFirstNode; }

private:
    std::unique_ptr<XmlDocument> mDocument;
};

// The message of an exception without the "(file:line)" a CException adds.
inline std::string MessageOf(const std::exception& error)
{
    std::string text = error.what();
    const size_t location = text.rfind('(');
    if (location != std::string::npos && !text.empty() && text.back() == ')')
    {
        text.erase(location);
    }
    return text;
}

// An instrument made in code. Macros follow the naming presets use: "__Macro<m>" drives
// "Macro<m>_Mapped<i>" through "Macro<m>_Amount<i>", "_MinValue<i>", "_MaxValue<i>",
// "_BaseValue<i>", "_TotalValue<i>" and the curve "Macro<m>_Env<i>_LastActivePointIndex",
// "_PointX<k>", "_PointY<k>".
class InstrumentBuilder
{
public:
    InstrumentBuilder();

    InstrumentBuilder& Float(const std::string& name, float value = 0.5f, bool internal = false);
    InstrumentBuilder& List(const std::string& name, const std::vector<std::string>& items,
                            float value = 0.0f, bool internal = false);
    InstrumentBuilder& Data(const std::string& name, size_t size);
    // "Macro Edited" with `macros` items and the manager's other reserved parameters.
    InstrumentBuilder& Reserved(size_t macros);
    InstrumentBuilder& Macros(size_t count, size_t destinations, size_t points,
                              bool withNames = true);
    // A driving parameter with one target and its mapping parameter (whose name without its
    // trailing number is the family).
    InstrumentBuilder& Knob(const std::string& name, const std::string& mappingParam);

    std::unique_ptr<InstrumentParamDesc> Build() { return std::move(mSet); }

private:
    ParameterDescriptors& Add(ParameterDescriptors d, bool internal);

    std::unique_ptr<InstrumentParamDesc> mSet;
};

// The controller double: parameter values live in the standalone controller; every write runs
// the mapping manager's edit hooks as the controller's edit path does.
class TestController : public StandaloneActionController, public IMappingController
{
public:
    // Puts descriptors into a slot under a product id (not owned).
    void UseInstrument(uint32_t slot, const InstrumentParamDesc* set, int32_t product);

    void SetMappingManager(ParamMappingMgr* manager) { mManager = manager; }

    // An edit as the host or the editor makes it.
    bool Edit(const std::string& name, float value, int32_t source = 0, uint32_t slot = 0);

    ParamId Id(const std::string& name, uint32_t slot = 0) const;
    float Get(const std::string& name, uint32_t slot = 0) const;

    bool SetParamValue(int32_t source, ParamId id, const ParamValue& value) override;
    bool SetParamValueIfChanged(int32_t source, ParamId id, const ParamValue& value) override;

    float GetParamValue(ParamId id) const override
    {
        return StandaloneActionController::GetParamValue(id);
    }

    std::optional<std::vector<uint8_t>> GetParamDataValue(ParamId id) const override
    {
        return StandaloneActionController::GetParamDataValue(id);
    }

    const ParameterDescriptors& GetParamDescriptor(ParamId id) const override
    {
        return StandaloneActionController::GetParamDescriptor(id);
    }

    bool HasParam(ParamId id) const override { return StandaloneActionController::HasParam(id); }

    ParamId ResolveParamName(uint32_t slot, std::string_view name) const override
    {
        return StandaloneActionController::ResolveParamName(slot, name);
    }

    uint32_t GetSlotInstrumentId(uint32_t slot) const override
    {
        return StandaloneActionController::GetSlotInstrumentId(slot);
    }

    const InstrumentParamDesc* GetInstrumentDescriptors(int32_t instrument) const override;

    void AddParamListener(ParamId id, IParamListener* listener) override
    {
        StandaloneActionController::AddParamListener(id, listener);
    }

    void UnregisterController(ParamId id, IParamListener* listener) override
    {
        StandaloneActionController::UnregisterController(id, listener);
    }

    void BeginEdit(int32_t source, ParamId id) override
    {
        StandaloneActionController::BeginEdit(source, id);
    }

    void EndEdit(int32_t source, ParamId id) override
    {
        StandaloneActionController::EndEdit(source, id);
    }

    bool IsEditInProgress() const override { return mEditInProgress; }

    void SetParamDisplayString(ParamId id, const std::string& text) override
    {
        mDisplayStrings[id] = text;
    }

    void TurnMidiLearnOff() override;

    bool HasMidiAssignments(ParamId id) const override { return mMidiAssigned.count(id) != 0; }

    void RecordParamChange(int32_t source, ParamId id, const ParamValue& value, bool force) override
    {
        mRecorded.push_back({source, id, value, force});
    }

    struct Recorded
    {
        int32_t mSource;
        ParamId mId;
        ParamValue mValue;
        bool mForce;
    };

    bool mEditInProgress = false;
    std::map<ParamId, std::string> mDisplayStrings;
    std::set<ParamId> mMidiAssigned;
    std::vector<Recorded> mRecorded;
    // Every float write, for the value mirrors of an audio-side test.
    std::function<void(ParamId, float)> mOnFloatWrite;

private:
    ParamMappingMgr* mManager = nullptr;
    std::map<int32_t, const InstrumentParamDesc*> mInstruments;
};

// An undo history that keeps what it is told.
class RecordingUndo : public IUndoHistory
{
public:
    struct Change
    {
        ParamId mId;
        ParamValue mOld;
        ParamValue mNew;
    };

    struct Lambda
    {
        std::function<bool()> mRedo;
        std::function<bool()> mUndo;
        std::string mName;
    };

    bool IsBusy() const override { return mBusy; }

    bool IsEnabled() const override { return mEnabled; }

    void SetEnabled(bool enabled) override { mEnabled = enabled; }

    void Clear() override { ++mClears; }

    void BeginTransaction(const std::string& name, bool reverseUndo) override
    {
        mTransactions.push_back(name);
        mReverseUndo.push_back(reverseUndo);
    }

    void EndTransaction(bool keepMerging) override { mEnded.push_back(keepMerging); }

    void SetNextChangeName(const std::string& name) override { mNextNames.push_back(name); }

    bool HasPendingChangeName() const override { return mPendingName; }

    bool WouldStartNewTransaction() const override { return mWouldStart; }

    void AddParameterChange(ParamId id, const ParamValue& oldValue,
                            const ParamValue& newValue) override
    {
        mChanges.push_back({id, oldValue, newValue});
    }

    void AddPresetLoadChange(PresetLoadChange change) override
    {
        mPresetLoads.push_back(std::move(change));
    }

    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                         const std::string& name) override
    {
        mLambdas.push_back({std::move(redo), std::move(undo), name});
    }

    bool mBusy = false;
    bool mEnabled = true;
    bool mPendingName = false;
    bool mWouldStart = true;
    int mClears = 0;
    std::vector<std::string> mTransactions;
    std::vector<bool> mReverseUndo;
    std::vector<bool> mEnded;
    std::vector<std::string> mNextNames;
    std::vector<Change> mChanges;
    std::vector<PresetLoadChange> mPresetLoads;
    std::vector<Lambda> mLambdas;
};

// The preset manager's side: a current preset and what the manager asked of it.
class FakePresetSide : public IMappingPresetSide
{
public:
    const JuceKestavoLib::PresetData& GetCurrentPreset() const override { return mPreset; }

    void StoreEngineParamValue(ParamId id, float value) override { mStored[id] = value; }

    void MarkParameterEdited(ParamId id, int32_t, int32_t) override { mEdited.push_back(id); }

    IUndoHistory* GetUndoSystem() override { return mUndo; }

    bool IsPresetLoadingOrApplyingState() const override { return mLoading; }

    bool IsCurrentPresetConvertedToMulti() const override { return mConverted; }

    std::optional<int32_t> GetPartStatus(size_t) const override { return std::nullopt; }

    bool HasBrowserController() const override { return mBrowser; }

    void SetBrowserCurrentSlot(uint32_t slot) override { mBrowserSlots.push_back(slot); }

    bool RequestBrowserSlotSelection(uint32_t, int32_t slot) override
    {
        mSelections.push_back(slot);
        return mAcceptSelection;
    }

    void UpdateHardwarePartIndicators() override { ++mIndicatorUpdates; }

    JuceKestavoLib::PresetData mPreset;
    IUndoHistory* mUndo = nullptr;
    bool mLoading = false;
    bool mConverted = false;
    bool mBrowser = true;
    bool mAcceptSelection = false;
    std::map<ParamId, float> mStored;
    std::vector<ParamId> mEdited;
    std::vector<uint32_t> mBrowserSlots;
    std::vector<int32_t> mSelections;
    int mIndicatorUpdates = 0;
};

// A parameter selector that records what the manager did to it.
class FakeWidget : public IMappingWidget
{
public:
    explicit FakeWidget(int32_t index = -1, bool prefix = false)
        : mIndex(index)
        , mPrefix(prefix)
    {
    }

    int32_t GetMappingIndex() const override { return mIndex; }

    bool ShowsSlotPrefix() const override { return mPrefix; }

    void SetMappingText(const std::string& text) override { mText = text; }

    void Repaint() override { ++mRepaints; }

    bool IsParamDefined() const override { return mDefined; }

    void SetParamDefinedFlag(bool defined) override { mDefined = defined; }

    bool IsClickable() const override { return mClickable; }

    void EmitSetParamDefined(bool defined) override { mDefinedSignals.push_back(defined); }

    void EmitSetNbDiscretizationSteps(int32_t steps) override { mSteps = steps; }

    void EmitSetBipolar(bool bipolar) override { mBipolar = bipolar; }

    void EmitEnableClick(bool enable) override { mClickEnabled = enable; }

    void EmitSetAssociatedMacroDefined(bool defined) override { mMacroDefined = defined; }

    int32_t mIndex;
    bool mPrefix;
    std::string mText;
    int mRepaints = 0;
    bool mDefined = false;
    bool mClickable = true;
    std::vector<bool> mDefinedSignals;
    int32_t mSteps = -1;
    bool mBipolar = false;
    bool mClickEnabled = false;
    bool mMacroDefined = false;
};

// A manager over one instrument in slot 0 (product 12), a mapping file in a temporary folder and
// the doubles above.
class MappingFixture : public ::testing::Test
{
protected:
    static constexpr int32_t kProduct = 12;

    // Builds the instrument, writes the mapping file and starts the manager with slot 0 loaded.
    void Start(InstrumentBuilder& builder, const std::string& mappingFile = "<rootnode/>");
    // ReloadSlots after a preset load of the current preset.
    void Reload();

    ParamId Id(const std::string& name, uint32_t slot = 0) const
    {
        return mController.Id(name, slot);
    }

    float Get(const std::string& name) const { return mController.Get(name); }

    TestSupport::TempFolder mFolder;
    std::unique_ptr<InstrumentParamDesc> mSet;
    TestController mController;
    RecordingUndo mUndo;
    FakePresetSide mPresets;
    std::unique_ptr<ParamMappingMgr> mManager;
};
} // namespace Kestavo::ZuzevuvEda::MappingTest
