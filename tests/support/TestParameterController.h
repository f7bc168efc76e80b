#pragma once

#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/IParameterControllerGenerator.h"
#include "math/mapping/ValueRange.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::TestSupport
{
/** One parameter of the test parameter model. */
struct TestParameter
{
    std::string mName;
    /** The controller's display name when not empty; else the name. */
    std::string mDisplayName;
    float mValue = 0.0f;
    float mDefault = 0.0f;
    std::vector<std::string> mItems;
    int32_t mDataLength = 0;
    std::vector<uint8_t> mData;
    /** Whether the value is data (IsData), also while it holds no bytes. */
    bool mIsData = false;
    /** Whether the data is an audio sample path (IsFilePath). */
    bool mIsFilePath = false;
    /** The description's flag word as the plug-in keeps it: bit 0 "savedinstate", 1
        "savedinpreset", 2 "savedinpreffile", 3 "notsetmodified" (IsPresetLoadingParam). */
    uint32_t mFlags = 0;
    /** Whether the host sees it as the bypass switch (IsBypassParam). */
    bool mBypass = false;
    std::string mDescription;
    int32_t mEngineIndex = -1;
    bool mMidiAssignable = false;
    bool mMacroSelectable = false;
    bool mMacroAssignable = false;
    bool mMappable = false;
    /** The value mapping the controller answers (linear over 0 .. 1 by default). */
    MappingTools::ValueRange mRange;
    /** Whether a double click may reset it (the description's "resetable"). */
    bool mResetable = false;
    std::string mUnit;
    /** The value text when not empty; else the item or the value with two decimals. */
    std::string mValueText;
    /** The value in the parameter's own unit that the controller answers when set; else the
        normalized value, as a controller without a unit answers. */
    std::optional<float> mPlainValue;
    /** The feedback stream GetFeedbackStream answers (not owned; null: no stream). */
    JuceKestavoLib::FeedbackStreamBuffer* mStream = nullptr;
    /** NotifyTouched answers this (an assignment mode takes the press) and counts the touches. */
    bool mTakesTouch = false;
    int32_t mTouches = 0;
};

class TestParameterControllerGenerator;

/**
 * A parameter controller over the generator's parameter table: reads and writes the table, tells
 * its view (UpdateViewFromModel) on notified changes and writes every change into the
 * generator's call log.
 */
class TestParameterController : public JuceKestavoLib::DeclarativeUI::IParameterController
{
public:
    TestParameterController(TestParameterControllerGenerator& generator, int32_t id,
                            JuceKestavoLib::DeclarativeUI::IViewControlled* view);
    ~TestParameterController() override;

    size_t GetItemCount() const override;
    size_t GetItemIndex() const override;
    std::vector<std::string> GetItemNames() const override;
    std::string GetName() const override;
    std::string GetDisplayName() const override;
    std::string GetValueText() const override;

    int32_t GetParamId() const override { return mId; }

    float GetValue() const override;
    float GetPlainValue() const override;
    bool IsDiscrete() const override;
    float GetDefaultValue() const override;
    int32_t GetEngineParamIndex() const override;
    std::string GetModelName() const override;
    std::string GetDescription() const override;
    int32_t GetDataLength() const override;
    bool IsData() const override;
    bool IsFilePath() const override;
    /** False only with bit 3 of the flags set and bits 0 and 1 clear. */
    bool IsPresetLoadingParam() const override;
    bool IsBypassParam() const override;
    /** The parameter's data bytes (null and 0 when it has none). */
    const uint8_t* GetData(size_t& size) const override;
    /** Those bytes as they are, zero bytes included, as the plug-in's controller gives them. */
    std::string GetDataAsString() const override;
    /** A data parameter (a data length above 0) holds a text: its bytes up to a zero byte. */
    bool HasTextValue() const override;
    std::string GetTextValue() const override;
    void SelectForAssignment(bool deselect, bool flag) override;
    void SetValue(float normalized, bool notify) override;
    void SetValueFromData(const uint8_t* data, size_t length, bool notify) override;
    bool IsMidiAssignable() const override;
    bool IsMacroSelectable() const override;
    bool IsMacroAssignable() const override;
    bool IsMappable() const override;
    const MappingTools::ValueRange& GetValueRange() const override;
    bool AllowsReset() const override;
    bool IsBusy() const override;
    /** The parameter's mStream. */
    JuceKestavoLib::FeedbackStreamBuffer* GetFeedbackStream() const override;
    std::string GetUnit() const override;
    bool NotifyTouched(bool rightButton, bool flag) override;
    /** Logged as "BeginEdit <id>" and "EndEdit <id>". */
    bool BeginEdit(int32_t argument) override;
    bool EndEdit(int32_t argument) override;

    void Rebind(int32_t id) { mId = id; }

    JuceKestavoLib::DeclarativeUI::IViewControlled* GetView() const { return mView; }

private:
    const TestParameter* Find() const;

    TestParameterControllerGenerator& mGenerator;
    int32_t mId;
    JuceKestavoLib::DeclarativeUI::IViewControlled* mView;
};

/**
 * The parameter model of tests: parameters by id, a name lookup for SShared, and a call log of
 * what controllers did ("Create 5", "Rebind 5 -> -1", "SetValue 5 0.500000 notify",
 * "SetValueFromData 5 [61 62 63 00]", "Select 5 deselect=0 flag=1", "BeginEdit 5", "EndEdit 5",
 * "Delete 5").
 */
class TestParameterControllerGenerator
    : public JuceKestavoLib::DeclarativeUI::IParameterControllerGenerator
{
public:
    using JuceKestavoLib::DeclarativeUI::IParameterControllerGenerator::CreateParameterController;

    /** The parameter of id, created empty (named "P<id>") when missing. */
    TestParameter& Parameter(int32_t id);

    /** Adds a parameter with a name the lookup answers. */
    TestParameter& AddParameter(int32_t id, const std::string& name);

    /** The id of a parameter name; kNoParameter (0xFFFFFFFF) when unknown. */
    uint32_t Lookup(std::string_view name) const;

    const TestParameter* FindParameter(int32_t id) const;

    /** Whether the table holds the id (Parameter() adds ids; controllers are made for any id). */
    bool ParameterExists(uint32_t parameterId) const override;

    std::vector<uint32_t> ExistingParameterIds(uint32_t first, uint32_t last) const override;

    std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
    CreateParameterController(uint32_t parameterId) override;

    std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
    CreateParameterController(int32_t parameterId,
                              JuceKestavoLib::DeclarativeUI::SmartComponent* owner,
                              JuceKestavoLib::DeclarativeUI::IViewControlled* view) override;

    void RebindParameterController(JuceKestavoLib::DeclarativeUI::IParameterController& controller,
                                   int32_t parameterId,
                                   JuceKestavoLib::DeclarativeUI::IViewControlled* view) override;

    JuceKestavoLib::IPresetManager* GetPresetManager() const override { return mPresetManager; }

    std::string GetSamplesFolder() const override { return mSamplesFolder; }

    std::vector<std::string> mCalls;
    /** Called after every write of a controller, notified or not, as the plug-in's parameter
        manager tells every other listener of the parameter. */
    std::function<void(int32_t)> mOnChange;
    /** What every controller's IsBusy answers. */
    bool mBusy = false;
    /** What GetPresetManager answers (not owned). */
    JuceKestavoLib::IPresetManager* mPresetManager = nullptr;
    /** What GetSamplesFolder answers. */
    std::string mSamplesFolder;
    /**
     * When set, every write of a controller also reaches the views of the other live controllers
     * of that parameter (UpdateViewFromModel, notified or not, after mOnChange), as the plug-in's
     * parameter manager tells every other controller of a parameter; the writer's own view is
     * told only of notified writes, as before.
     */
    bool mNotifyOtherViews = false;

private:
    friend class TestParameterController;

    /** The views to tell of a write by `writer` (compared by address only: it may be gone):
        those of the other live controllers of id. */
    void NotifyOtherViews(const TestParameterController* writer, int32_t id);

    std::map<int32_t, TestParameter> mParameters;
    /** Every controller alive, in creation order. */
    std::vector<TestParameterController*> mLive;
};
} // namespace Kestavo::TestSupport
