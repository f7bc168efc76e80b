// The mapping manager over an instrument made in code: default macros, driven values, edits and
// assignments, notifications, queries, texts and the fixed capacities.

#include "AllocationCounter.h"
#include "MappingTestSupport.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::MappingTest;
using Kestavo::TestSupport::LogCapture;

namespace
{
// Two macros of four destinations (four curve points each) and a knob with one target.
InstrumentBuilder Instrument()
{
    InstrumentBuilder builder;
    builder.Float("Cutoff", 0.5f)
        .Float("Resonance", 0.3f)
        .Float("Level", 0.8f)
        .Float("Drive", 0.0f)
        .Float("Width", 0.6f)
        .List("Mode", {"A", "B", "C", "D"})
        .List("Chorus", {"Off", "On"})
        .Reserved(2)
        .List("HardwareMappingChanged", {"Off", "On"}, 0.0f, true)
        .Macros(2, 4, 4)
        .Knob("Knob1", "__Mapped__1")
        .Knob("Knob2", "__Mapped__2");
    return builder;
}

constexpr const char* kMappingFile = R"(<rootnode>
    <param name="__Mapped__" dest_slot="current"><dest name="Level" display_name="Output"/>
        <dest name="Width"/></param>
    <defaultmappingmacro name="defaults">
        <macro name="Bright"><dest name="Cutoff" min="0.2" max="0.8"/>
            <dest name="Resonance" min="_CUR_" max="_CUR_"/></macro>
        <macro name="Moves"><dest name="Drive" display_name="Heat">
            <condition if="Mode" discrete_value="2" param="Width"/></dest>
            <link name="Level" linked_param="Resonance" linked_value="0.25" linked_if_value="0.3"/>
            <bipolar name="Width"/></macro>
    </defaultmappingmacro></rootnode>)";

std::string Text(const TestController& controller, const std::string& name)
{
    const auto data = controller.GetParamDataValue(controller.Id(name));
    std::string text(data->begin(), data->end());
    return text.substr(0, text.find('\0'));
}

int32_t Stored(const TestController& controller, const std::string& name)
{
    const auto data = controller.GetParamDataValue(controller.Id(name));
    int32_t value = 0;
    std::memcpy(&value, data->data(), sizeof(value));
    return value;
}

// The audio side's value mirrors: one atomic per parameter of slot 0, made before the audio side
// runs and kept up to date by every float write of the controller.
class MirrorValues : public IMappingValueSource
{
public:
    MirrorValues(TestController& controller, const InstrumentParamDesc& set)
    {
        const auto add = [&](ParamId id) { mValues.emplace(id, controller.GetParamValue(id)); };
        for (uint32_t i = 0; i < set.GetVstParamCount(); ++i)
        {
            add(MakeVstParamId(0, i));
        }
        for (uint32_t i = 0; i < set.GetInternalParamCount(); ++i)
        {
            add(MakeInternalParamId(0, i));
        }
        controller.mOnFloatWrite = [this](ParamId id, float value)
        {
            if (const auto found = mValues.find(id); found != mValues.end())
            {
                found->second.store(value);
            }
        };
    }

    float GetMappingValue(ParamId id) const noexcept override
    {
        const auto found = mValues.find(id);
        return found != mValues.end() ? found->second.load() : 0.0f;
    }

private:
    std::map<ParamId, std::atomic<float>> mValues;
};

class ParamMappingMgrTest : public MappingFixture
{
protected:
    void SetUp() override
    {
        InstrumentBuilder builder = Instrument();
        Start(builder, kMappingFile);
    }

    // The engine values that moving `source` to `value` gives on the audio side.
    std::map<ParamId, float> AudioValues(const std::string& source, float value)
    {
        MappingAudioScratch scratch;
        EXPECT_TRUE(mManager->CopyBaseValues(scratch));
        std::vector<std::pair<ParamId, float>> out;
        out.reserve(128);
        const MirrorValues values(mController, *mSet);
        mManager->ComputeEngineValues(Id(source), value, values, out, scratch);
        mController.mOnFloatWrite = nullptr;
        return {out.begin(), out.end()};
    }
};

TEST_F(ParamMappingMgrTest, DefaultMacrosMapResolvedDestinationsAndKeepTargetValues)
{
    mController.Edit("Mode", 0.5f); // step 2 of 4: the condition picks Width
    Reload();
    EXPECT_EQ(mManager->GetSlot(0).mMacroNames, (std::vector<std::string>{"Bright", "Moves"}));
    EXPECT_EQ(Text(mController, "__Macro1_Name"), "Bright");
    EXPECT_EQ(static_cast<ParamId>(Stored(mController, "Macro1_Mapped1")), Id("Cutoff"));
    EXPECT_EQ(static_cast<ParamId>(Stored(mController, "Macro1_Mapped2")), Id("Resonance"));
    EXPECT_EQ(Stored(mController, "Macro1_Mapped3"), -1);
    EXPECT_EQ(static_cast<ParamId>(Stored(mController, "Macro2_Mapped1")), Id("Width"));
    // The default knob destination.
    EXPECT_EQ(static_cast<ParamId>(Stored(mController, "__Mapped__1")), Id("Level"));

    // Ranges from the formulas, widened to hold the current value; the macro is placed where
    // its targets keep their values.
    EXPECT_FLOAT_EQ(Get("Macro1_MinValue1"), 0.2f);
    EXPECT_FLOAT_EQ(Get("Macro1_MaxValue1"), 0.8f);
    EXPECT_FLOAT_EQ(Get("Macro1_MinValue2"), 0.3f); // "_CUR_": a zero-width range
    EXPECT_FLOAT_EQ(Get("Macro1_MaxValue2"), 0.3f);
    EXPECT_FLOAT_EQ(Get("Macro1_Amount1"), 0.8f);
    EXPECT_FLOAT_EQ(Get("__Macro1"), 0.5f);
    EXPECT_FLOAT_EQ(Get("Cutoff"), 0.5f);
    EXPECT_FLOAT_EQ(Get("Resonance"), 0.3f);
    EXPECT_FLOAT_EQ(Get("Width"), 0.6f);
}

TEST_F(ParamMappingMgrTest, TheMapTabsEndAnEditingPassWhenTheyChangeAndAtEachReload)
{
    EXPECT_EQ(mManager->GetActiveMapTab(), 0) << "\"Live\" at start";
    for (const int32_t outside : {-1, 3})
    {
        mManager->SetMapTabActive(outside, true);
        EXPECT_FALSE(mManager->IsMapTabActive(outside));
    }
    mManager->AddToggledTwin(7);
    mManager->SetMapTabActive(0, true);
    EXPECT_TRUE(mManager->IsTwinToggled(7)) << "no change, the pass goes on";
    mManager->SetMapTabActive(1, true);
    EXPECT_TRUE(mManager->GetToggledTwins().empty());
    EXPECT_EQ(mManager->GetActiveMapTab(), 0);
    mManager->SetMapTabActive(0, false);
    EXPECT_EQ(mManager->GetActiveMapTab(), 1);

    mManager->AddToggledTwin(9);
    Reload();
    EXPECT_FALSE(mManager->IsTwinToggled(9));
    mManager->SetPartsChanged(true);
    EXPECT_TRUE(mManager->IsPartsChanged());
}

TEST_F(ParamMappingMgrTest, DestinationWithoutMatchingConditionKeepsItsOwnName)
{
    Reload(); // Mode at step 0
    EXPECT_EQ(static_cast<ParamId>(Stored(mController, "Macro2_Mapped1")), Id("Drive"));
}

struct DrivenCase
{
    float minimum;
    float maximum;
    std::vector<std::pair<float, float>> curve; // points; empty: the straight line
    float macro;
    float expected;
};

class DrivenValueTest : public ParamMappingMgrTest, public ::testing::WithParamInterface<DrivenCase>
{
};

// A macro at a position drives its target to base + curve(position) x (amount - 0.5) x 2, with
// the amount (max - min + 1) / 2 and the base at the minimum; the audio side computes the same.
TEST_P(DrivenValueTest, MacroDrivesItsTargetThroughRangeAndCurve)
{
    const DrivenCase& row = GetParam();
    mManager->SetEditedMacroIndex(1);
    mManager->AssignTarget(Id("__Macro2"), Id("Drive"), 0);
    for (size_t k = 0; k < row.curve.size(); ++k)
    {
        mController.Edit("Macro2_Env1_PointX" + std::to_string(k + 1), row.curve[k].first, 11);
        mController.Edit("Macro2_Env1_PointY" + std::to_string(k + 1), row.curve[k].second, 11);
    }
    if (!row.curve.empty())
    {
        mController.Edit("Macro2_Env1_LastActivePointIndex",
                         static_cast<float>(row.curve.size() - 1) / 4.0f, 11);
    }
    mController.Edit("Macro2_MaxValue1", row.maximum, 11);
    mController.Edit("Macro2_MinValue1", row.minimum, 11);
    EXPECT_FLOAT_EQ(Get("Macro2_Amount1"), (row.maximum - row.minimum + 1.0f) * 0.5f);

    mController.Edit("__Macro2", row.macro, 0);
    EXPECT_NEAR(Get("Drive"), row.expected, 1e-6f);
    const auto audio = AudioValues("__Macro2", row.macro);
    ASSERT_EQ(audio.count(Id("Drive")), 1u);
    EXPECT_NEAR(audio.at(Id("Drive")), row.expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DrivenValueTest,
    ::testing::Values(
        DrivenCase{0.2f, 0.8f, {}, 0.5f, 0.5f}, DrivenCase{0.2f, 0.8f, {}, 1.0f, 0.8f},
        DrivenCase{0.2f, 0.8f, {}, 0.0f, 0.2f},
        // Inverted range: a bipolar amount below 0.5 drives downwards.
        DrivenCase{0.8f, 0.2f, {}, 0.5f, 0.5f}, DrivenCase{0.8f, 0.2f, {}, 1.0f, 0.2f},
        // A triangle curve: up to the middle, down again.
        DrivenCase{0.0f, 1.0f, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}, 0.25f, 0.5f},
        DrivenCase{0.0f, 1.0f, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}, 0.75f, 0.5f},
        DrivenCase{0.0f, 1.0f, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}, 1.0f, 0.0f},
        // Base 0.7 plus 0.5 is held at 1.
        DrivenCase{0.7f, 1.2f, {}, 1.0f, 1.0f}));

TEST_F(ParamMappingMgrTest, AmountAtTheMiddleContributesNothingAndTwoStateTargetsStep)
{
    MappingIndexInfo info;
    ParamId mappingParam = kNoTarget;
    mManager->SetEditedMacroIndex(1);
    mManager->AssignTarget(Id("__Macro2"), Id("Drive"), 0);
    ASSERT_TRUE(mManager->GetMappingIndexInfo(Id("__Macro2"), 0, mappingParam, info));
    const auto contribution = [&](float amount, float macro, bool switchTarget)
    {
        mController.SetParamValue(8, info.amountId, ParamValue(amount));
        mController.SetParamValue(8, Id("__Macro2"), ParamValue(macro));
        return mManager->GetContribution(info, switchTarget);
    };
    EXPECT_EQ(contribution(0.5f, 0.7f, false), 0.0f);
    EXPECT_FLOAT_EQ(contribution(1.0f, 0.7f, false), 0.7f);
    EXPECT_FLOAT_EQ(contribution(0.0f, 0.7f, false), -0.7f);
    // Two points (0,0) and (1,1) with one segment: a switch holds the segment's start.
    EXPECT_EQ(contribution(1.0f, 0.7f, true), 0.0f);
    // No active segment: the driving value passes through.
    mController.SetParamValue(8, info.curve.segmentCountId, ParamValue(0.0f));
    EXPECT_FLOAT_EQ(contribution(1.0f, 0.7f, true), 0.7f);
}

TEST_F(ParamMappingMgrTest, KnobForwardsItsValueAndFollowsLinks)
{
    mManager->AssignTarget(Id("Knob1"), Id("Level"), 0);
    mController.Edit("Resonance", 0.3f);
    mController.Edit("Knob1", 0.9f, 0);
    EXPECT_FLOAT_EQ(Get("Level"), 0.9f);
    EXPECT_FLOAT_EQ(Get("Resonance"), 0.25f); // the link fired: Resonance was at 0.3
    mController.Edit("Knob1", 0.4f, 0);
    EXPECT_FLOAT_EQ(Get("Level"), 0.4f);
    EXPECT_FLOAT_EQ(Get("Resonance"), 0.25f); // no longer at 0.3: the link stays quiet
    // A direct mapping hands the driving value to the engine as the target's base.
    const auto audio = AudioValues("Knob1", 0.6f);
    EXPECT_FLOAT_EQ(audio.at(Id("Level")), 0.6f);
}

TEST_F(ParamMappingMgrTest, MappingsThatWouldLoopAreRefused)
{
    LogCapture capture;
    mManager->AssignTarget(Id("Knob1"), Id("Knob2"), 0);
    mManager->AssignTarget(Id("Knob2"), Id("Knob1"), 0);
    ParamId target = kNoTarget;
    EXPECT_TRUE(mManager->GetMapping(Id("Knob1"), target));
    EXPECT_EQ(target, Id("Knob2"));
    EXPECT_FALSE(mManager->GetMapping(Id("Knob2"), target));
    EXPECT_TRUE(capture.Contains("the mapping would loop"));
    mManager->AssignTarget(Id("Knob1"), Id("Knob1"), 0);
    EXPECT_FALSE(mManager->GetMapping(Id("Knob1"), target));
}

TEST_F(ParamMappingMgrTest, AssigningATargetToAnotherMacroReleasesItAndRecordsUndo)
{
    mManager->SetEditedMacroIndex(0);
    mManager->AssignToMacro(Id("Cutoff"));
    ASSERT_EQ(static_cast<ParamId>(Stored(mController, "Macro1_Mapped1")), Id("Cutoff"));
    ASSERT_EQ(mUndo.mLambdas.size(), 1u);
    EXPECT_EQ(mUndo.mLambdas[0].mName, "Macro 1 :  --> Cutoff");

    mManager->SetEditedMacroIndex(1);
    mManager->AssignToMacro(Id("Cutoff"));
    EXPECT_EQ(Stored(mController, "Macro1_Mapped1"), -1);
    EXPECT_EQ(static_cast<ParamId>(Stored(mController, "Macro2_Mapped1")), Id("Cutoff"));
    // The new assignment is recorded, then the release of macro 1 that it causes.
    ASSERT_EQ(mUndo.mLambdas.size(), 3u);
    EXPECT_EQ(mUndo.mLambdas[1].mName, "Macro 2 :  --> Cutoff");
    EXPECT_EQ(mUndo.mLambdas[2].mName, "Macro 1 : Cutoff --> ");

    // Undoing replays through AssignTarget and records nothing while the history is busy.
    mUndo.mBusy = true;
    EXPECT_TRUE(mUndo.mLambdas[1].mUndo());
    EXPECT_EQ(Stored(mController, "Macro2_Mapped1"), -1);
    EXPECT_EQ(mUndo.mLambdas.size(), 3u);
}

TEST_F(ParamMappingMgrTest, MacroAssignmentsFillTheTrailingFreeIndexes)
{
    mManager->SetEditedMacroIndex(0);
    mManager->AssignTarget(Id("__Macro1"), Id("Cutoff"), 0);
    // A newly assigned target starts with the neutral range and a straight curve, and the macro
    // is placed where the target keeps its value.
    EXPECT_FLOAT_EQ(Get("Macro1_Amount1"), 1.0f);
    EXPECT_FLOAT_EQ(Get("Macro1_MinValue1"), 0.0f);
    EXPECT_FLOAT_EQ(Get("Macro1_MaxValue1"), 1.0f);
    EXPECT_FLOAT_EQ(Get("Macro1_Env1_PointX2"), 1.0f);
    EXPECT_FLOAT_EQ(Get("Macro1_Env1_PointY2"), 1.0f);
    EXPECT_FLOAT_EQ(Get("Macro1_Env1_LastActivePointIndex"), 0.25f);
    EXPECT_FLOAT_EQ(Get("Macro1_TotalValue1"), 0.5f);
    EXPECT_FLOAT_EQ(Get("__Macro1"), 0.5f);
    EXPECT_FLOAT_EQ(Get("Cutoff"), 0.5f);

    mManager->AssignTarget(Id("__Macro1"), Id("Level"), 2);
    EXPECT_FLOAT_EQ(Get("Level"), 0.8f); // a curve point keeps it where it was
    mManager->AssignToMacro(Id("Drive"));
    EXPECT_EQ(Stored(mController, "Macro1_Mapped2"), -1); // the gap is not reused
    EXPECT_EQ(static_cast<ParamId>(Stored(mController, "Macro1_Mapped4")), Id("Drive"));
    // The last index is mapped: the macro is full.
    mManager->AssignToMacro(Id("Width"));
    EXPECT_EQ(Stored(mController, "Macro1_Mapped2"), -1);
    EXPECT_FLOAT_EQ(Get("Drive"), 0.0f);
    EXPECT_FLOAT_EQ(Get("Cutoff"), 0.5f);
}

TEST_F(ParamMappingMgrTest, AssignTargetChecksItsIndex)
{
    mManager->AssignTarget(Id("__Macro1"), Id("Cutoff"), -1); // a macro needs an index
    EXPECT_EQ(Stored(mController, "Macro1_Mapped1"), -1);
    mManager->AssignTarget(Id("__Macro1"), Id("Cutoff"), 4);
    EXPECT_EQ(Stored(mController, "Macro1_Mapped4"), -1);
    mManager->AssignTarget(Id("Knob1"), Id("Cutoff"), -1); // the only index of a knob
    EXPECT_EQ(static_cast<ParamId>(Stored(mController, "__Mapped__1")), Id("Cutoff"));
}

struct EditedMacroCase
{
    float value;
    int32_t index;
};

class EditedMacroTest : public ::testing::TestWithParam<EditedMacroCase>
{
};

TEST_P(EditedMacroTest, IndexFollowsTheReservedParameter)
{
    InstrumentBuilder builder;
    builder.Reserved(4).Macros(4, 1, 2);
    TestController controller;
    const auto set = builder.Build();
    controller.UseInstrument(0, set.get(), 12);
    ParamMappingMgr manager(controller);
    controller.Edit("Macro Edited", GetParam().value);
    EXPECT_EQ(manager.GetEditedMacroIndex(), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Rows, EditedMacroTest,
                         ::testing::Values(EditedMacroCase{1.0f, 3}, EditedMacroCase{0.49f, 1},
                                           EditedMacroCase{0.0f, 0}, EditedMacroCase{-1.0f, 0}));

TEST(ParamMappingMgrAloneTest, SettingTheEditedMacroWritesItsPosition)
{
    InstrumentBuilder builder;
    builder.Reserved(4);
    TestController controller;
    const auto set = builder.Build();
    controller.UseInstrument(0, set.get(), 12);
    ParamMappingMgr manager(controller);
    manager.SetEditedMacroIndex(2);
    EXPECT_NEAR(controller.Get("Macro Edited"), 0.6667f, 1e-4f);
    EXPECT_EQ(controller.GetWrites().back().mSource, MappingSource::kGesture);
}

TEST_F(ParamMappingMgrTest, NotificationsSwitchTheAssignModes)
{
    mController.Edit("MIDI Assign", 1.0f, 2);
    mController.Edit("MapAssignModeOn", 1.0f, 2);
    EXPECT_TRUE(mManager->IsMapAssignMode());
    EXPECT_EQ(Get("MIDI Assign"), 0.0f);
    mController.Edit("MIDI Assign", 1.0f, 2);
    EXPECT_EQ(Get("MapAssignModeOn"), 0.0f);
    EXPECT_FALSE(mManager->IsMapAssignMode());

    // Derived writes (source 8) never re-enter the mapping logic.
    mController.Edit("MapAssignModeOn", 1.0f, MappingSource::kDerived);
    EXPECT_FALSE(mManager->IsMapAssignMode());
}

TEST_F(ParamMappingMgrTest, StoredIdsOutsideTheSlotsAreCleared)
{
    mController.Edit("HardwareMappingChanged", 1.0f); // keep the stored knob mappings
    const int32_t outside = 3000000;
    mController.SetParamValue(2, Id("__Mapped__1"), ParamValue(&outside, 4));
    LogCapture capture;
    Reload();
    EXPECT_TRUE(
        capture.Contains("common", LogLevel::Error,
                         "Incorrect mapped id 3000000 on slot 0 mapping_family __Mapped__"));
    EXPECT_EQ(Stored(mController, "__Mapped__1"), -1);
}

TEST_F(ParamMappingMgrTest, SetMappingRefusesForeignSlots)
{
    MappingFamily family;
    family.mappingParamIds = {Id("__Mapped__1")};
    family.targets = {kNoTarget};
    family.sources = {kNoTarget};
    LogCapture capture;
    mManager->SetMapping(Id("__Mapped__1"), 1, 2000005, family);
    EXPECT_TRUE(capture.Contains("Can't set mapping: paramid 2000005 doesn't belong to slot 1"));
    EXPECT_EQ(family.targets[0], kNoTarget);
    // Slot 1 accepts its own and slot 0's parameters and stores them relative to their slot.
    mManager->SetMapping(Id("__Mapped__1"), 1, 1000007, family);
    EXPECT_EQ(Stored(mController, "__Mapped__1"), 7);
    EXPECT_EQ(family.targets[0], 1000007u);
    EXPECT_EQ(mManager->GetMappedTarget(Id("__Mapped__1"), 1), 1000007u);
    EXPECT_EQ(mManager->GetMappedTarget(Id("__Mapped__1"), MappingFamilyConfig::kAnySlot), 7u);
}

TEST_F(ParamMappingMgrTest, TargetTextsAndPages)
{
    Reload();
    // Display texts come from the instrument's tables (here those of its last default macro).
    EXPECT_EQ(mManager->GetTargetText(Id("Drive"), false), "Heat");
    EXPECT_EQ(mManager->GetTargetText(Id("Knob1"), false), "Level"); // named after its target
    EXPECT_EQ(mManager->GetTargetText(Id("__Macro1"), false), "Bright");
    mManager->AssignTarget(Id("Knob2"), Id("Drive"), 0);
    EXPECT_EQ(mManager->GetTargetText(Id("Knob2"), false), "Heat");
    const std::vector<PageEntry> entries = mManager->GetPageEntries("Knob1", false);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Level");
    EXPECT_EQ(entries[1].text, "Width");

    FakeWidget widget(0);
    mManager->RegisterParamSelector("Knob1", &widget);
    mManager->RefreshMappingTexts(Id("Knob1"), Id("Level"), 0);
    EXPECT_EQ(widget.mText, "Level");
    EXPECT_TRUE(widget.mDefined);
    mManager->AssignTarget(Id("Knob1"), kNoTarget, 0);
    EXPECT_EQ(widget.mText, "");
    EXPECT_FALSE(widget.mDefined);
    mManager->RemoveParamSelector("Knob1", &widget);
}

TEST_F(ParamMappingMgrTest, SelectorsJoinOnlyTheListsOfPartZerosMappableParameters)
{
    LogCapture capture;
    FakeWidget widget(0);
    const size_t lists = mManager->GetSlot(0).mWidgets.size();
    mManager->RegisterParamSelector("NoSuchParameter", &widget);
    EXPECT_TRUE(capture.Contains(
        "parameters", LogLevel::Error,
        "ParamMappingMgr::RecordParamSelector : No ParamId found for parameter: NoSuchParameter"));
    // A parameter that drives nothing keeps no list, not even an empty one.
    mManager->RegisterParamSelector("Cutoff", &widget);
    EXPECT_EQ(mManager->GetSlot(0).mWidgets.size(), lists);
    EXPECT_EQ(mManager->GetSlot(0).mWidgets.count(Id("Cutoff")), 0u);

    mManager->RegisterParamSelector("Knob1", &widget);
    EXPECT_EQ(mManager->GetSlot(0).mWidgets.at(Id("Knob1")).size(), 1u);
    mManager->RemoveParamSelector("Knob1", &widget);
    EXPECT_TRUE(mManager->GetSlot(0).mWidgets.at(Id("Knob1")).empty());
    EXPECT_EQ(mManager->GetSlot(0).mWidgets.size(), lists);
}

TEST_F(ParamMappingMgrTest, AudioSideFollowsTablesPublishedWhileItComputes)
{
    mManager->SetEditedMacroIndex(0);
    mManager->AssignToMacro(Id("Cutoff"));
    mManager->AssignToMacro(Id("Level"));
    std::vector<std::pair<ParamId, float>> out;
    out.reserve(64);
    MappingAudioScratch scratch;
    const MirrorValues values(mController, *mSet);
    std::atomic<bool> stop{false};
    std::atomic<long> allocations{0};
    std::atomic<bool> outOfRange{false};
    std::thread audio(
        [&]
        {
            TestSupport::AllocationCounter counter;
            while (!stop.load())
            {
                out.clear();
                mManager->CopyBaseValues(scratch);
                mManager->TakeMappingChanged();
                mManager->ComputeEngineValues(Id("__Macro1"), 0.75f, values, out, scratch);
                for (const auto& [id, value] : out)
                {
                    outOfRange = outOfRange || !(value >= 0.0f && value <= 1.0f);
                }
            }
            allocations = counter.Count();
        });
    for (int i = 0; i < 200; ++i)
    {
        mManager->AssignTarget(Id("__Macro1"), i % 2 == 0 ? kNoTarget : Id("Drive"), 2);
        mController.Edit("Macro1_MinValue1", static_cast<float>(i % 10) / 10.0f, 11);
    }
    stop = true;
    audio.join();
    mController.mOnFloatWrite = nullptr;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_FALSE(outOfRange.load());
}

struct ResolveCase
{
    float mode; // the value of "Mode" (four steps)
    std::vector<ConditionalTarget> targets;
    std::string expected;
    size_t logLines;
};

ConditionalTarget When(std::string ifName, std::string param)
{
    ConditionalTarget target;
    target.if_name = std::move(ifName);
    target.param = std::move(param);
    return target;
}

ConditionalTarget Discrete(float step, std::string param, std::string otherwise = {})
{
    ConditionalTarget target = When("Mode", std::move(param));
    target.discrete_value = step;
    target.else_param = std::move(otherwise);
    return target;
}

class ResolveDestinationTest : public ParamMappingMgrTest,
                               public ::testing::WithParamInterface<ResolveCase>
{
};

TEST_P(ResolveDestinationTest, PicksTheFirstTargetWhoseConditionsHold)
{
    const ResolveCase& row = GetParam();
    mController.Edit("Mode", row.mode);
    MappingDestination destination;
    destination.name = "Own";
    destination.envelope.min = "0.1";
    destination.targets = row.targets;
    LogCapture capture;
    const ResolvedDestination resolved = mManager->ResolveDestination(destination, kProduct, 0);
    EXPECT_EQ(resolved.name, row.expected);
    EXPECT_EQ(capture.Count("ParamMappingMgr: Can't find parameter"), row.logLines);
}

ConditionalTarget ValueAndGreater()
{
    ConditionalTarget target = When("Mode", "Valued");
    target.value = 0.5f;
    target.greater_than = 0.1f; // only the first test given counts
    return target;
}

ConditionalTarget MissingThird()
{
    ConditionalTarget target = Discrete(2.0f, "Third");
    target.and_if = "Chorus";
    target.and_value = 0.0f;
    target.and2_if = "Nowhere";
    target.and2_value = 1.0f;
    return target;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ResolveDestinationTest,
    ::testing::Values(
        ResolveCase{0.6f, {}, "Own", 0},
        ResolveCase{0.0f, {When("1", "Always"), Discrete(0.0f, "Later")}, "Always", 0},
        ResolveCase{0.6f, {Discrete(2.0f, "Two")}, "Two", 0},
        ResolveCase{0.74f, {Discrete(2.0f, "Two")}, "Two", 0},
        ResolveCase{0.75f, {Discrete(2.0f, "Two")}, "Own", 0},
        ResolveCase{0.0f, {Discrete(2.0f, "Two", "Else"), When("1", "Never")}, "Else", 0},
        ResolveCase{0.6f, {ValueAndGreater()}, "Own", 0},
        ResolveCase{0.6f, {MissingThird()}, "Third", 1},
        ResolveCase{0.6f, {When("Unknown", "X"), When("1", "Never")}, "Own", 1}));

TEST_F(ParamMappingMgrTest, PresetContentIsFoundByTheKeysPresetsUse)
{
    JuceKestavoLib::PresetData preset;
    EXPECT_FALSE(mManager->PresetHasMacroContent(preset, 1));
    preset.parameters["_Slot1___Macro2"] = 0.3f;
    EXPECT_TRUE(mManager->PresetHasMacroContent(preset, 1));
    EXPECT_FALSE(mManager->PresetHasMacroContent(preset, 0));
    const int32_t none = -1;
    const int32_t five = 5;
    preset.stringParameters["Macro3_Mapped7"] =
        std::string(reinterpret_cast<const char*>(&five), 4);
    EXPECT_TRUE(mManager->PresetHasMacroContent(preset, 0));
    preset.stringParameters["_Slot2___HW_Mapped__4"] =
        std::string(reinterpret_cast<const char*>(&none), 4);
    EXPECT_FALSE(mManager->PresetHasHardwareMappings(preset, 2));
    preset.stringParameters["_Slot2___HW_Mapped__5"] =
        std::string(reinterpret_cast<const char*>(&five), 4);
    EXPECT_TRUE(mManager->PresetHasHardwareMappings(preset, 2));
    EXPECT_FALSE(mManager->PresetHasHardwareMappings(preset, 0)); // only parts have them
}

TEST_F(ParamMappingMgrTest, ExplicitGenerationBeyondTheMacrosIsRefused)
{
    LogCapture capture;
    EXPECT_FALSE(mManager->GenerateMacro(0, {2, true}));
    EXPECT_TRUE(capture.Contains("common", LogLevel::Error, "Trying to generate macro at 2"));
    EXPECT_EQ(mManager->GetLoadingSlot(), 0u);
}

TEST_F(ParamMappingMgrTest, RemappingRepairsRangesOutsideTheUnitInterval)
{
    mManager->SetEditedMacroIndex(0);
    mManager->AssignToMacro(Id("Cutoff"));
    LogCapture capture;
    EXPECT_FALSE(mManager->RemapParameter(0, 0));
    EXPECT_TRUE(capture.Contains("No changes."));
    mController.SetParamValue(8, Id("Macro1_MaxValue1"), ParamValue(1.4f));
    EXPECT_TRUE(mManager->RemapParameter(0, 0));
    EXPECT_TRUE(capture.Contains("Unmap - remap parameter at idx 0"));
    EXPECT_FLOAT_EQ(Get("Macro1_MaxValue1"), 1.0f);
    EXPECT_EQ(static_cast<ParamId>(Stored(mController, "Macro1_Mapped1")), Id("Cutoff"));
}

TEST_F(ParamMappingMgrTest, ShutdownLeavesNoListener)
{
    Reload();
    EXPECT_GT(mController.GetListenerCount(Id("Cutoff")), 0u);
    mManager->Shutdown();
    for (const char* name : {"Cutoff", "Resonance", "Macro1_Mapped1", "MapAssignModeOn"})
    {
        EXPECT_EQ(mController.GetListenerCount(Id(name)), 0u) << name;
    }
}
} // namespace
