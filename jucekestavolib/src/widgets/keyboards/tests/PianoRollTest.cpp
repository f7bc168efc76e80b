/*
 * Checks a piano roll from its construction to its painted pixels. Tables of rows drive the cases
 * that differ only in data: which slots and attributes build, how a scalar length is written,
 * which cells are refused, how notes are named and what a picture shows. The other tests follow
 * one value at a time: from a parameter into the roll's arrays, from a slot of the roll back to
 * the model, or from the edited cell out to the signals. Many of them first drain the recorded
 * calls or note the repaint count, so that only the effect of the step under test is compared.
 */
#include "widgets/keyboards/PianoRoll.h"

#include "PianoRollFixture.h"
#include "XmlDocument.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::KeyboardsTest
{
namespace
{
using JuceKestavoLib::DragMode;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// One way to declare a roll, with the text its refusal must contain. The rows and steps go into
// the XML; the model is declared with them only while they are small.
struct ConstructionRow
{
    std::string mName;
    std::map<std::string, std::string> mSlots;
    std::string mAttributes;
    /** Empty: the roll builds. */
    std::string mError;
    uint32_t mRows = 4;
    uint32_t mSteps = 8;
};

// Takes the slots by value, so the shared map stays as it is. An empty parameter name removes the
// slot, and any other name adds it or replaces its binding, which lets a row state just what
// differs from the mandatory set.
std::map<std::string, std::string> With(std::map<std::string, std::string> slots,
                                        const std::map<std::string, std::string>& changes)
{
    for (const auto& [slot, parameter] : changes)
    {
        if (parameter.empty())
        {
            slots.erase(slot);
        }
        else
        {
            slots[slot] = parameter;
        }
    }
    return slots;
}

// Has to stay above the table of construction rows: objects at namespace scope in one file are
// initialised in the order of their definitions, and the rows copy this map.
const std::map<std::string, std::string> kMandatory = {
    {"IsRunning", "Run"},
    {"PositionPointerCurrentStep", "CurrentStep"},
    {"PositionPointerInStep", "InStep"},
    {"SequencerState", "State"}};

// The roll lists the four mandatory names together, whichever one is missing, so the rows without
// SequencerState and without IsRunning expect this same text.
const std::string kMissing = "Piano Roll : unable to find mandatory parameter(s) : IsRunning, "
                             "PositionPointerCurrentStep, PositionPointerInStep, SequencerState";

// The expected sizes follow from the default 4 rows and 8 steps: 4 x 8 x 4 = 128 bytes for a grid
// and 4 x 4 = 16 for a per-row blob. A scalar parameter bound where a grid is needed is refused
// with the same message as a blob of the wrong size. Scalar positions and a scalar length are
// accepted as long as the polyrhythm slot is unbound.
const ConstructionRow kConstructionRows[] = {
    {"MandatorySlotsBuild", kMandatory, "", ""},
    {"EverySlotBuilds",
     With(kMandatory, {{"SequencerParam1State", "Param1"},
                       {"SequencerParam2State", "Param2"},
                       {"TrackLength", "Length"},
                       {"SequencerPolyrhythm", "Poly"},
                       {"OnOff", "On"}}),
     "", ""},
    {"WithoutSequencerState", With(kMandatory, {{"SequencerState", ""}}), "", kMissing},
    {"WithoutIsRunning", With(kMandatory, {{"IsRunning", ""}}), "", kMissing},
    {"ShortSequencerState", With(kMandatory, {{"SequencerState", "StateShort"}}), "",
     "Piano Roll : Parameter SequencerState expected size is 128"},
    {"ScalarSequencerState", With(kMandatory, {{"SequencerState", "Run"}}), "",
     "Piano Roll : Parameter SequencerState expected size is 128"},
    {"ShortParam1Layer", With(kMandatory, {{"SequencerParam1State", "StateShort"}}), "",
     "Piano Roll : Parameter SequencerParam1State expected size is 128"},
    {"ShortParam2Layer", With(kMandatory, {{"SequencerParam2State", "Length"}}), "",
     "Piano Roll : Parameter SequencerParam2State expected size is 128"},
    {"PolyrhythmWithoutTrackLength", With(kMandatory, {{"SequencerPolyrhythm", "Poly"}}), "",
     "Piano Roll Polyrhythm : Parameter TrackLength mandatory"},
    {"PolyrhythmWithShortTrackLength",
     With(kMandatory, {{"SequencerPolyrhythm", "Poly"}, {"TrackLength", "LengthShort"}}), "",
     "Piano Roll : Parameter TrackLength expected size is 16"},
    {"PolyrhythmWithScalarPosition",
     With(kMandatory, {{"SequencerPolyrhythm", "Poly"},
                       {"TrackLength", "Length"},
                       {"PositionPointerCurrentStep", "CurrentStepScalar"}}),
     "", "Piano Roll : Parameter PositionPointerCurrentStep expected size is 16"},
    {"PolyrhythmWithScalarPositionInStep",
     With(kMandatory, {{"SequencerPolyrhythm", "Poly"},
                       {"TrackLength", "Length"},
                       {"PositionPointerInStep", "InStepScalar"}}),
     "", "Piano Roll : Parameter PositionPointerInStep expected size is 16"},
    {"ScalarPositionsWithoutPolyrhythm",
     With(kMandatory, {{"PositionPointerCurrentStep", "CurrentStepScalar"},
                       {"PositionPointerInStep", "InStepScalar"},
                       {"TrackLength", "LengthScalar"}}),
     "", ""},
    {"FreeDrawPolyphonic", kMandatory, R"(free-draw="1")",
     "R : can't be both polyphonic and free-draw mode"},
    {"FreeDrawMonophonic", kMandatory, R"(free-draw="1" max-steps-per-column="1")", ""},
    {"FreeDrawWithMultiSelect", kMandatory,
     R"(free-draw="1" max-steps-per-column="1" multi-select="true")",
     "R : can't have both free-draw mode and multiselect"},
    {"UnknownSlotName", With(kMandatory, {{"Velocity", "Param1"}}), "",
     "R : unsupported parameter Velocity"},
    // The float roll binds its own names.
    {"FloatRollRefusesTheDataNames", kMandatory, R"(param-type="float")",
     "R : unsupported parameter SequencerState"},
    {"MaxStepsTooBig", kMandatory, R"(max-steps-per-column="2147483648")",
     "attribute max-steps-per-column too big"},
    // The counts are read as plain decimals before anything is sized.
    {"ZeroRows", kMandatory, "", "Piano Roll : rows-count and steps-count must be at least 1", 0,
     8},
    {"ZeroSteps", kMandatory, "", "Piano Roll : rows-count and steps-count must be at least 1", 4,
     0},
    // In 64 bits the grid of 2^30 x 4 steps is 2^34 bytes: no blob matches it.
    {"OverflowingGrid", kMandatory, "",
     "Piano Roll : Parameter SequencerState expected size is 17179869184", 1073741824, 4},
};

// gtest finds this by argument-dependent lookup and prints the row's name in its messages; without
// it the struct would be dumped as raw bytes.
void PrintTo(const ConstructionRow& row, std::ostream* out)
{
    *out << row.mName;
}

class PianoRollConstructionTest : public PianoRollTest,
                                  public ::testing::WithParamInterface<ConstructionRow>
{
};

// A refusal must leave no component behind, so the lookup of "R" is checked together with the
// text. The text is matched as a part of the message, which leaves room for whatever the builder
// puts around it.
TEST_P(PianoRollConstructionTest, BuildsOrRefusesWithItsText)
{
    const ConstructionRow& row = GetParam();
    // Counts of 64 and more stay out of the model, as declaring the overflowing grid would
    // allocate 2^34 bytes. That row is declared with 4 rows and 4 steps instead, so its blob has
    // 64 bytes and cannot match the size the roll asks for.
    Declare(row.mRows < 64 ? row.mRows : 4, row.mSteps < 64 ? row.mSteps : 8);
    const std::string error =
        BuildError(RollXml(row.mSlots, row.mRows, row.mSteps, row.mAttributes));
    if (row.mError.empty())
    {
        EXPECT_EQ(error, "");
        EXPECT_NE(mBuilder.Find("R"), nullptr);
    }
    else
    {
        EXPECT_THAT(error, HasSubstr(row.mError));
        EXPECT_EQ(mBuilder.Find("R"), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PianoRollConstructionTest, ::testing::ValuesIn(kConstructionRows),
                         NameOfRow());

TEST_F(PianoRollTest, CountsThatAreNoNumberReadAsZeroAndAreRefused)
{
    Declare(4, 8);
    std::string xml = RollXml(kMandatory, 4, 8);
    // The 14 characters replaced are the whole of rows-count="4", quotes included.
    xml.replace(xml.find(R"(rows-count="4")"), 14, R"(rows-count="four")");
    EXPECT_THAT(BuildError(xml),
                HasSubstr("Piano Roll : rows-count and steps-count must be at least 1"));
}

// Pins down the state before any parameter has spoken. A cell of {-1, -1} means none, a current
// step of -1 lies before the first step, and the length of each row starts at the full 8 steps.
// The limit of steps per column is not given in the XML and comes out as the number of rows, 4.
TEST_F(PianoRollTest, StartsWithTheInitialValuesAndTheDefaultAttributes)
{
    PianoRoll& roll = BuildRoll(Mandatory(), 4, 8);
    EXPECT_EQ(PianoRollTestAccess::GetRows(roll), 4u);
    EXPECT_EQ(PianoRollTestAccess::GetSteps(roll), 8u);
    EXPECT_FALSE(PianoRollTestAccess::IsEditSelect(roll));
    EXPECT_EQ(PianoRollTestAccess::GetEditedCell(roll), (PianoRoll::Cell{-1, -1}));
    EXPECT_EQ(PianoRollTestAccess::GetSelectedCell(roll), (PianoRoll::Cell{-1, -1}));
    EXPECT_EQ(PianoRollTestAccess::GetHoveredCell(roll), (PianoRoll::Cell{-1, -1}));
    EXPECT_EQ(PianoRollTestAccess::GetStateGrid(roll).mValues, std::vector<float>(32, 0.0f));
    EXPECT_EQ(PianoRollTestAccess::GetStateGrid(roll).mRows, 4u);
    EXPECT_EQ(PianoRollTestAccess::GetStateGrid(roll).mColumns, 8u);
    // Unbound layers stay empty.
    EXPECT_TRUE(PianoRollTestAccess::GetParam1Grid(roll).IsEmpty());
    EXPECT_EQ(PianoRollTestAccess::GetParam1Grid(roll).mRows, 0u);
    EXPECT_EQ(PianoRollTestAccess::GetParam2Grid(roll).mColumns, 0u);
    EXPECT_EQ(PianoRollTestAccess::GetTrackLength(roll), std::vector<float>(4, 8.0f));
    EXPECT_EQ(PianoRollTestAccess::GetCurrentStep(roll), std::vector<float>(4, -1.0f));
    EXPECT_EQ(PianoRollTestAccess::GetPositionInStep(roll), std::vector<float>(4, 0.0f));
    EXPECT_TRUE(PianoRollTestAccess::IsOn(roll));
    EXPECT_FALSE(PianoRollTestAccess::IsRunning(roll));
    EXPECT_FALSE(PianoRollTestAccess::IsPolyrhythm(roll));
    EXPECT_EQ(PianoRollTestAccess::GetMode(roll), JuceKestavoLib::DragNone);
    const JuceKestavoLib::PianoRollAttributes& a = PianoRollTestAccess::GetAttributes(roll);
    EXPECT_TRUE(a.mEnableStepEdit);
    EXPECT_FALSE(a.mShowParamInStep);
    EXPECT_TRUE(a.mShowSelectedStep);
    EXPECT_TRUE(a.mResetParam2);
    EXPECT_EQ(a.mMaxStepsPerColumn, 4u);
    EXPECT_FLOAT_EQ(a.mParam1Sensitivity, 0.004f);
    EXPECT_FLOAT_EQ(a.mParam2Sensitivity, 0.004f);
    EXPECT_TRUE(a.mEnableNotesResizing);
    EXPECT_TRUE(a.mEnableDragTopStep);
    EXPECT_FALSE(roll.getWantsKeyboardFocus());
}

TEST_F(PianoRollTest, ReadsItsAttributesFromTheNodeOrItsStyle)
{
    Declare(4, 8);
    // The style is registered by a node of this document, so the document is kept in scope until
    // the roll has been built, and the registration has to come before the build that refers to
    // the style by name.
    const std::unique_ptr<XmlDocument> styles = ParseXmlString(
        R"(<style name="RollStyle" show-param-in-step="1" param1-default-val="0.25"
                  color-key-rows-offset="3"/>)");
    mBuilder.GetShared().AddPredefinedStyle("RollStyle", styles->mFirstNode);
    Build(RollXml(Mandatory(), 4, 8,
                  R"(predefined-style="RollStyle" edit="true" max-steps-per-column="2"
                     reset-param2="0" length-in-half-steps="1" param2-sensitivity="0.01"
                     enable-select-all="1")"));
    // The first group of values mixes both sources: the shown param, the param1 default and the
    // key rows offset come from the style, the rest from the node itself.
    const JuceKestavoLib::PianoRollAttributes& a = PianoRollTestAccess::GetAttributes(R());
    EXPECT_TRUE(PianoRollTestAccess::IsEditSelect(R()));
    EXPECT_TRUE(a.mShowParamInStep);
    EXPECT_FLOAT_EQ(a.mParam1DefaultVal, 0.25f);
    EXPECT_EQ(a.mColorKeyRowsOffset, 3u);
    EXPECT_EQ(a.mMaxStepsPerColumn, 2u);
    EXPECT_FALSE(a.mResetParam2);
    EXPECT_TRUE(a.mLengthInHalfSteps);
    EXPECT_FLOAT_EQ(a.mParam2Sensitivity, 0.01f);
    // Select-all is read only with multi-select.
    EXPECT_FALSE(a.mEnableSelectAll);
}

// An attribute list and whether the roll must ask for the keyboard with it. Select-all counts only
// together with multi-select, so alone it must not take the focus.
struct FocusRow
{
    std::string mName;
    std::string mAttributes;
    bool mFocus;
};

const FocusRow kFocusRows[] = {
    {"None", "", false},
    {"DeleteKey", R"(enable-del-key="1")", true},
    {"SelectAllWithoutMultiSelect", R"(enable-select-all="1")", false},
    {"SelectAllWithMultiSelect", R"(enable-select-all="1" multi-select="1")", true},
};

class PianoRollFocusTest : public PianoRollTest, public ::testing::WithParamInterface<FocusRow>
{
};

TEST_P(PianoRollFocusTest, WantsTheKeysExactlyWhenAKeyEdits)
{
    EXPECT_EQ(BuildRoll(Mandatory(), 4, 8, GetParam().mAttributes).getWantsKeyboardFocus(),
              GetParam().mFocus);
}

INSTANTIATE_TEST_SUITE_P(Rows, PianoRollFocusTest, ::testing::ValuesIn(kFocusRows), NameOfRow());

TEST_F(PianoRollTest, AScalarPositionMovesEveryPlayheadOnceAndEmitsThePlayingStep)
{
    // Only the position is rebound to a scalar; 32 steps make the normalised value land between
    // two whole steps.
    BuildRoll(With(Mandatory(), {{"PositionPointerCurrentStep", "CurrentStepScalar"}}), 4, 32);
    Record();
    SetNumber(kCurrentStepScalar, 0.5f);
    // 0.5 lies halfway between step 0 and step 31, which is 15.5. The playhead keeps the fraction,
    // while the signal carries the whole step, 15, and fires once although four rows have moved.
    EXPECT_EQ(PianoRollTestAccess::GetCurrentStep(R()), std::vector<float>(4, 15.5f));
    EXPECT_THAT(TakeFired(), ElementsAre("CurrentStepChanged(15)"));
    // The count is taken after the first change, so sending the same value again must add neither
    // a signal nor a repaint.
    const uint64_t repaints = PianoRollTestAccess::GetRepaintCount(R());
    SetNumber(kCurrentStepScalar, 0.5f);
    EXPECT_THAT(TakeFired(), ElementsAre());
    EXPECT_EQ(PianoRollTestAccess::GetRepaintCount(R()), repaints);
}

TEST_F(PianoRollTest, ADataPositionIsCopiedOnlyWhenItsBytesDiffer)
{
    BuildRoll(Mandatory(), 4, 8);
    Record();
    SetBlob(kCurrentStep, {2.75f, 1.0f, 0.0f, 7.0f});
    EXPECT_EQ(PianoRollTestAccess::GetCurrentStep(R()),
              (std::vector<float>{2.75f, 1.0f, 0.0f, 7.0f}));
    // Of the four positions only row 0, at 2.75, has the whole part 2, so the signal follows the
    // first row and not the furthest one, which is at 7.
    EXPECT_THAT(TakeFired(), ElementsAre("CurrentStepChanged(2)"));
    uint64_t repaints = PianoRollTestAccess::GetRepaintCount(R());
    SetBlob(kCurrentStep, {2.75f, 1.0f, 0.0f, 7.0f});
    EXPECT_THAT(TakeFired(), ElementsAre());
    EXPECT_EQ(PianoRollTestAccess::GetRepaintCount(R()), repaints);

    SetBlob(kInStep, {0.5f, 0.25f, 0.0f, 0.0f});
    EXPECT_EQ(PianoRollTestAccess::GetPositionInStep(R()),
              (std::vector<float>{0.5f, 0.25f, 0.0f, 0.0f}));
    // The position in the step changes no whole step, yet it moves the playhead and so costs one
    // repaint. Sending equal bytes again costs none.
    EXPECT_EQ(PianoRollTestAccess::GetRepaintCount(R()), repaints + 1);
    SetBlob(kInStep, {0.5f, 0.25f, 0.0f, 0.0f});
    EXPECT_EQ(PianoRollTestAccess::GetRepaintCount(R()), repaints + 1);
}

TEST_F(PianoRollTest, AScalarPositionInStepGivesEveryRowTheSameFraction)
{
    BuildRoll(With(Mandatory(), {{"PositionPointerInStep", "InStepScalar"}}), 4, 8);
    SetNumber(kInStepScalar, 0.25f);
    // One scalar fills the entry of each row, so code that reads positions per row needs no
    // separate case for a scalar binding.
    EXPECT_EQ(PianoRollTestAccess::GetPositionInStep(R()), std::vector<float>(4, 0.25f));
    const uint64_t repaints = PianoRollTestAccess::GetRepaintCount(R());
    SetNumber(kInStepScalar, 0.25f);
    EXPECT_EQ(PianoRollTestAccess::GetRepaintCount(R()), repaints);
}

TEST_F(PianoRollTest, ANewGridClearsTheEditedCellAndTheDragOffsets)
{
    BuildRoll(All(), 4, 8);
    // The cell, the offsets and the lengths are all set to values other than their defaults first;
    // otherwise the checks below would pass even if the new grid had cleared nothing.
    PianoRollTestAccess::SetEditedCell(R(), {2, 3});
    PianoRollTestAccess::SetDragOffsets(R(), 2, 1);
    PianoRollTestAccess::SetLengths(R(), 2.0f, 3.0f);
    const std::vector<float> grid = Grid({{{2, 3}, 2.0f}});
    SetBlob(kState, grid);
    EXPECT_EQ(PianoRollTestAccess::GetStateGrid(R()).mValues, grid);
    // A new grid may have moved or removed the note that was being edited, so the cell falls back
    // to none and the drag starts again from zero. Tests that need an edited cell must therefore
    // set it after they send the state.
    EXPECT_EQ(PianoRollTestAccess::GetEditedCell(R()), (PianoRoll::Cell{-1, -1}));
    EXPECT_EQ(PianoRollTestAccess::GetDragSteps(R()), 0);
    EXPECT_EQ(PianoRollTestAccess::GetDragRows(R()), 0);
    EXPECT_EQ(PianoRollTestAccess::GetOriginalLength(R()), 0.0f);
    EXPECT_EQ(PianoRollTestAccess::GetCurrentLength(R()), 0.0f);
}

TEST_F(PianoRollTest, TheValueLayersAndSwitchesFollowTheirParameters)
{
    BuildRoll(All(), 4, 8);
    const std::vector<float> param1 = Grid({{{1, 2}, 0.5f}});
    const std::vector<float> param2 = Grid({{{3, 7}, 0.75f}});
    SetBlob(kParam1, param1);
    SetBlob(kParam2, param2);
    EXPECT_EQ(PianoRollTestAccess::GetParam1Grid(R()).mValues, param1);
    EXPECT_EQ(PianoRollTestAccess::GetParam2Grid(R()).mValues, param2);
    // The switches arrive as numbers: 0.5 already counts as on, and 0.4, sent to the on/off
    // parameter below, as off.
    SetNumber(kRun, 0.5f);
    EXPECT_TRUE(PianoRollTestAccess::IsRunning(R()));
    SetNumber(kOn, 0.4f);
    EXPECT_FALSE(PianoRollTestAccess::IsOn(R()));
    SetBlob(kLength, {8.0f, 4.0f, 2.0f, 1.0f});
    EXPECT_EQ(PianoRollTestAccess::GetTrackLength(R()),
              (std::vector<float>{8.0f, 4.0f, 2.0f, 1.0f}));
}

TEST_F(PianoRollTest, PolyrhythmTurnedOffGivesEveryRowTheLongestLengthAndWritesIt)
{
    BuildRoll(All(), 4, 8);
    SetNumber(kPoly, 1.0f);
    // The longest of 3, 6, 2 and 5 is 6. Neither the first row nor the last holds it, so taking
    // either of those as the common length would fail.
    SetBlob(kLength, {3.0f, 6.0f, 2.0f, 5.0f});
    TakeCalls();
    SetNumber(kPoly, 0.0f);
    EXPECT_FALSE(PianoRollTestAccess::IsPolyrhythm(R()));
    EXPECT_EQ(PianoRollTestAccess::GetTrackLength(R()), std::vector<float>(4, 6.0f));
    // The parameter has to hold the common length too, or the model and the roll would disagree
    // about the rows.
    EXPECT_EQ(Held(kLength), std::vector<float>(4, 6.0f));
}

TEST_F(PianoRollTest, AScalarTrackLengthIsItsStepIndexPlusOneForEveryRow)
{
    BuildRoll(With(Mandatory(), {{"TrackLength", "LengthScalar"}}), 4, 8);
    // Item 3 of 8.
    SetNumber(kLengthScalar, 3.5f / 8.0f);
    EXPECT_EQ(PianoRollTestAccess::GetTrackLength(R()), std::vector<float>(4, 4.0f));
    const uint64_t repaints = PianoRollTestAccess::GetRepaintCount(R());
    // 3.6 / 8 is another number but still item 3, so the length is unchanged and nothing is
    // repainted.
    SetNumber(kLengthScalar, 3.6f / 8.0f);
    EXPECT_EQ(PianoRollTestAccess::GetRepaintCount(R()), repaints);
}

TEST_F(PianoRollTest, PushWritesEveryBoundLayerOnceWithoutNotificationOrGesture)
{
    BuildRoll(All(), 4, 8);
    // The arrays are changed directly, past the slots and the parameters, so the push is the only
    // thing that can carry these values to the model.
    PianoRollTestAccess::StateGrid(R()).At(1, 2) = 3.0f;
    PianoRollTestAccess::Param1Grid(R()).At(1, 2) = 0.5f;
    PianoRollTestAccess::Param2Grid(R()).At(1, 2) = 0.25f;
    PianoRollTestAccess::TrackLength(R()) = {8.0f, 5.0f, 8.0f, 2.0f};
    TakeCalls();
    R().PushToParameters();
    // The raw calls are read here and not TakeWrites, which filters and shortens them: the count
    // of four then covers whatever the push did, one call each for the state, both param layers
    // and the lengths.
    const std::vector<std::string> calls = TakeCalls();
    ASSERT_EQ(calls.size(), 4u);
    for (const std::string& call : calls)
    {
        EXPECT_EQ(call.rfind("SetValueFromData ", 0), 0u) << call;
        EXPECT_EQ(call.find("notify"), std::string::npos) << call;
    }
    EXPECT_EQ(mModel.Parameter(kState).mData.size(), 128u);
    EXPECT_EQ(Held(kState), PianoRollTestAccess::GetStateGrid(R()).mValues);
    EXPECT_EQ(Held(kParam1), PianoRollTestAccess::GetParam1Grid(R()).mValues);
    EXPECT_EQ(Held(kParam2), PianoRollTestAccess::GetParam2Grid(R()).mValues);
    EXPECT_EQ(mModel.Parameter(kLength).mData.size(), 16u);
    EXPECT_EQ(Held(kLength), (std::vector<float>{8.0f, 5.0f, 8.0f, 2.0f}));
    // The first cell's bytes are the float's own, little-endian.
    const std::vector<uint8_t>& bytes = mModel.Parameter(kState).mData;
    // Cell {1, 2} on 8 steps is float 1 x 8 + 2 = 10, which takes bytes 40 to 43. The value 3.0 is
    // 0x40400000, so its lowest byte comes first.
    EXPECT_THAT(std::vector<uint8_t>(bytes.begin() + 40, bytes.begin() + 44),
                ElementsAre(0x00, 0x00, 0x40, 0x40));
}

// A length in steps and the call expected when it is written to a scalar parameter.
struct ScalarLengthRow
{
    std::string mName;
    uint32_t mSteps;
    float mLength;
    std::string mWrite;
};

// The written value is (length - 1) / (steps - 1): 4 of 8 gives 3 / 7 = 0.428571, and 8 of 8 gives
// 1. With a single step the divisor would be zero, and 0 is expected. A length of 40 is limited to
// 1. Read back as an item of 8, 0.428571 x 8 = 3.43 is item 3, which is 4 steps again.
const ScalarLengthRow kScalarLengthRows[] = {
    {"FourOfEight", 8, 4.0f, "SetValue 316 0.428571"},
    {"FullLength", 8, 8.0f, "SetValue 316 1.000000"},
    {"OneStep", 1, 1.0f, "SetValue 316 0.000000"},
    {"PastTheGrid", 8, 40.0f, "SetValue 316 1.000000"},
};

class PianoRollScalarLengthTest : public PianoRollTest,
                                  public ::testing::WithParamInterface<ScalarLengthRow>
{
};

TEST_P(PianoRollScalarLengthTest, AScalarTrackLengthIsWrittenAsItsNormalizedStep)
{
    BuildRoll(With(Mandatory(), {{"TrackLength", "LengthScalar"}}), 4, GetParam().mSteps);
    // Only row 0 is changed and the others keep the full length, so the expected value shows that
    // a scalar length is taken from the first row.
    PianoRollTestAccess::TrackLength(R())[0] = GetParam().mLength;
    TakeCalls();
    R().PushToParameters();
    EXPECT_THAT(TakeWrites(), ElementsAre("SetValueFromData 303", GetParam().mWrite));
}

INSTANTIATE_TEST_SUITE_P(Rows, PianoRollScalarLengthTest, ::testing::ValuesIn(kScalarLengthRows),
                         NameOfRow());

TEST_F(PianoRollTest, TheLengthSlotSetsTheSelectedElseTheHoveredNote)
{
    BuildRoll(All(), 4, 8);
    const auto slot = TestSupport::SlotOf<void(int, float)>(R(), "CurrentEditedLengthChanged");
    ASSERT_TRUE(slot);
    PianoRollTestAccess::SetHoveredCell(R(), {1, 3});
    TakeCalls();
    // The slot takes the length as a fraction of the grid: 0.25 of 8 steps is 2. The integer
    // argument has no part in the result, which is why the second call passes 7 instead of 0.
    slot(0, 0.25f);
    EXPECT_EQ(PianoRollTestAccess::GetStateGrid(R()).At(1, 3), 2.0f);
    EXPECT_EQ(PianoRollTestAccess::GetOriginalLength(R()), 2.0f);
    EXPECT_EQ(PianoRollTestAccess::GetCurrentLength(R()), 2.0f);
    EXPECT_THAT(TakeWrites(), ElementsAre("SetValueFromData 303"));
    EXPECT_EQ(Held(kState), PianoRollTestAccess::GetStateGrid(R()).mValues);

    // The hovered cell {1, 3} is still set, so this shows that a selected cell wins over it: the
    // new length of 4 goes to {2, 5} and the hovered note keeps its 2.
    PianoRollTestAccess::SetSelectedCell(R(), {2, 5});
    slot(7, 0.5f);
    EXPECT_EQ(PianoRollTestAccess::GetStateGrid(R()).At(2, 5), 4.0f);
    EXPECT_EQ(PianoRollTestAccess::GetStateGrid(R()).At(1, 3), 2.0f);
}

TEST_F(PianoRollTest, TheParamSlotsWriteTheirLayerOnlyWhenBound)
{
    BuildRoll(With(Mandatory(), {{"SequencerParam2State", "Param2"}}), 4, 8);
    PianoRollTestAccess::SetHoveredCell(R(), {0, 1});
    TakeCalls();
    uint64_t repaints = PianoRollTestAccess::GetRepaintCount(R());
    // Param1 has no parameter here, so nothing may be written, but the slot still costs one
    // repaint.
    TestSupport::SlotOf<void(int, float)>(R(), "CurrentEditedParam1Changed")(0, 0.7f);
    EXPECT_THAT(TakeWrites(), ElementsAre());
    EXPECT_EQ(PianoRollTestAccess::GetRepaintCount(R()), repaints + 1);
    TestSupport::SlotOf<void(int, float)>(R(), "CurrentEditedParam2Changed")(0, 0.7f);
    EXPECT_FLOAT_EQ(PianoRollTestAccess::GetParam2Grid(R()).At(0, 1), 0.7f);
    EXPECT_THAT(TakeWrites(), ElementsAre("SetValueFromData 305"));
    EXPECT_EQ(Held(kParam2), PianoRollTestAccess::GetParam2Grid(R()).mValues);
}

// Cells of which the one the slot would use lies outside the 4 x 8 grid.
struct OutsideCellRow
{
    std::string mName;
    PianoRoll::Cell mSelected;
    PianoRoll::Cell mHovered;
};

// Rows run from 0 to 3 and steps from 0 to 7, so {4, 0} and {0, 8} are each the first cell past an
// edge. Three rows pair a bad selected cell with the valid hovered cell {0, 0}: the slot must then
// do nothing, and not fall back to the hovered cell. The hovered cell is used only when the
// selected one is {-1, -1}.
const OutsideCellRow kOutsideCellRows[] = {
    {"NothingHovered", {-1, -1}, {-1, -1}}, {"RowBelowTheGrid", {4, 0}, {0, 0}},
    {"StepPastTheGrid", {0, 8}, {0, 0}},    {"NegativeStep", {1, -1}, {0, 0}},
    {"HoveredOutside", {-1, -1}, {0, 99}},
};

class PianoRollOutsideCellTest : public PianoRollTest,
                                 public ::testing::WithParamInterface<OutsideCellRow>
{
};

TEST_P(PianoRollOutsideCellTest, AValueSlotOnACellOutsideTheGridChangesNothing)
{
    BuildRoll(All(), 4, 8);
    PianoRollTestAccess::SetSelectedCell(R(), GetParam().mSelected);
    PianoRollTestAccess::SetHoveredCell(R(), GetParam().mHovered);
    TakeCalls();
    const uint64_t repaints = PianoRollTestAccess::GetRepaintCount(R());
    for (const char* name :
         {"CurrentEditedLengthChanged", "CurrentEditedParam1Changed", "CurrentEditedParam2Changed"})
    {
        TestSupport::SlotOf<void(int, float)>(R(), name)(0, 0.5f);
    }
    // The list of writes covers all three slots, since a value that reached any of the bound
    // layers would have been pushed to its parameter.
    EXPECT_THAT(TakeWrites(), ElementsAre());
    EXPECT_EQ(PianoRollTestAccess::GetStateGrid(R()).mValues, std::vector<float>(32, 0.0f));
    EXPECT_EQ(PianoRollTestAccess::GetRepaintCount(R()), repaints);
}

INSTANTIATE_TEST_SUITE_P(Rows, PianoRollOutsideCellTest, ::testing::ValuesIn(kOutsideCellRows),
                         NameOfRow());

TEST_F(PianoRollTest, TheRowSlotSetsParam1AlongOneRowOfTheGrid)
{
    BuildRoll(All(), 4, 8);
    const auto slot = TestSupport::SlotOf<void(double, int)>(R(), "Param1TrackChanged");
    ASSERT_TRUE(slot);
    TakeCalls();
    const uint64_t repaints = PianoRollTestAccess::GetRepaintCount(R());
    // The value comes first and the row second. All eight steps of row 2 take it, and the row
    // above is compared to show that the write stays inside its row.
    slot(0.3, 2);
    for (uint32_t step = 0; step < 8; ++step)
    {
        EXPECT_FLOAT_EQ(PianoRollTestAccess::GetParam1Grid(R()).At(2, step), 0.3f);
        EXPECT_EQ(PianoRollTestAccess::GetParam1Grid(R()).At(1, step), 0.0f);
    }
    // Eight cells changed but the layer is written once, as a whole blob. Unlike the slots for a
    // single note, this one asks for no repaint.
    EXPECT_THAT(TakeWrites(), ElementsAre("SetValueFromData 304"));
    EXPECT_EQ(Held(kParam1), PianoRollTestAccess::GetParam1Grid(R()).mValues);
    EXPECT_EQ(PianoRollTestAccess::GetRepaintCount(R()), repaints);
    // Row 9 is past the four rows and -1 is before them; both are ignored without a write.
    slot(0.9, 9);
    slot(0.9, -1);
    EXPECT_THAT(TakeWrites(), ElementsAre());
}

TEST_F(PianoRollTest, TheRowSlotWithoutAParam1LayerDoesNothing)
{
    BuildRoll(Mandatory(), 4, 8);
    TakeCalls();
    TestSupport::SlotOf<void(double, int)>(R(), "Param1TrackChanged")(0.3, 2);
    EXPECT_THAT(TakeWrites(), ElementsAre());
}

TEST_F(PianoRollTest, TheEditedNoteIsPublishedWithTheParamsOfBoundLayersOnly)
{
    BuildRoll(All(), 4, 8);
    SetBlob(kState, Grid({{{2, 7}, 1.0f}}));
    SetBlob(kParam1, Grid({{{2, 7}, 0.5f}}));
    SetBlob(kParam2, Grid({{{2, 7}, 0.25f}}));
    Record();
    // Set after the three blobs, because a new state grid clears the edited cell.
    PianoRollTestAccess::SetEditedCell(R(), {2, 7});
    R().NotifyEditedStep();
    // The order is part of the check: the cell first, then whether it holds a note, then the
    // values. The length is published as a fraction of the grid, so 1 of 8 steps is 0.125.
    EXPECT_THAT(TakeFired(),
                ElementsAre("CurrentEditedStepInfo([2,7])", "CurrentEditedNoteOn(1)",
                            "CurrentEditedLength(0.125000)", "CurrentEditedParam1(0.500000)",
                            "CurrentEditedParam2(0.250000)"));
    // The drag offsets move the edited cell, limited to the grid.
    PianoRollTestAccess::SetEditedCell(R(), {2, 5});
    // The first offset counts steps and the second rows. Step 5 + 9 = 14 is limited to 7 and row 2
    // - 7 = -5 to 0. Cell {0, 7} holds no note, so the list ends after the note-on signal with 0.
    PianoRollTestAccess::SetDragOffsets(R(), 9, -7);
    R().NotifyEditedStep();
    EXPECT_THAT(TakeFired(), ElementsAre("CurrentEditedStepInfo([0,7])", "CurrentEditedNoteOn(0)"));
}

TEST_F(PianoRollTest, AnEditedNoteWithoutValueLayersPublishesItsLength)
{
    BuildRoll(With(Mandatory(), {{"SequencerParam2State", "Param2"}}), 4, 8);
    SetBlob(kState, Grid({{{2, 7}, 1.0f}}));
    Record();
    PianoRollTestAccess::SetEditedCell(R(), {2, 7});
    // Showing the roll publishes the edited note as well, without a call of NotifyEditedStep.
    R().ShowComponent();
    EXPECT_TRUE(R().isVisible());
    // Param1 is not bound and stays out of the list, while param2 is bound and appears even though
    // its value is 0.
    EXPECT_THAT(TakeFired(),
                ElementsAre("CurrentEditedStepInfo([2,7])", "CurrentEditedNoteOn(1)",
                            "CurrentEditedLength(0.125000)", "CurrentEditedParam2(0.000000)"));
    PianoRollTestAccess::SetEditedCell(R(), {1, 1});
    R().NotifyEditedStep();
    EXPECT_THAT(TakeFired(), ElementsAre("CurrentEditedStepInfo([1,1])", "CurrentEditedNoteOn(0)"));
}

TEST_F(PianoRollTest, ABlobOfAnotherSizeIsNotCopiedAndNamesItsSlot)
{
    // Without polyrhythm the per-row sizes are not checked at construction.
    BuildRoll(With(Mandatory(), {{"TrackLength", "LengthShort"}}), 4, 8);
    TestSupport::LogCapture capture;
    // Two floats are 8 bytes where the four rows need 16. Copying them would leave half the rows
    // with old lengths, so the blob is left aside as a whole and the lengths keep their initial 8.
    SetBlob(kLengthShort, {5.0f, 5.0f});
    EXPECT_EQ(PianoRollTestAccess::GetTrackLength(R()), std::vector<float>(4, 8.0f));
    EXPECT_EQ(capture.Count("parameter TrackLength holds 8 bytes, 16 expected"), 1u)
        << capture.Dump();
    // Nor is it written over.
    capture.Clear();
    TakeCalls();
    R().PushToParameters();
    // The state alone is written. The lengths are held back because the parameter is of another
    // size than the roll's four floats, and the log names the slot again.
    EXPECT_THAT(TakeWrites(), ElementsAre("SetValueFromData 303"));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "parameter TrackLength"))
        << capture.Dump();
}

TEST_F(PianoRollTest, AGridBlobOfAnotherSizeAtRunTimeLeavesTheGrid)
{
    BuildRoll(All(), 4, 8);
    SetBlob(kState, Grid({{{0, 0}, 2.0f}}));
    TestSupport::LogCapture capture;
    // 64 floats are 256 bytes, twice the grid, and the 3 floats sent next are 12, so a blob that
    // is too long and one that is too short are both covered.
    SetBlob(kState, std::vector<float>(64, 1.0f));
    SetBlob(kParam1, std::vector<float>(3, 1.0f));
    EXPECT_EQ(PianoRollTestAccess::GetStateGrid(R()).mValues, Grid({{{0, 0}, 2.0f}}));
    EXPECT_EQ(PianoRollTestAccess::GetParam1Grid(R()).mValues, std::vector<float>(32, 0.0f));
    EXPECT_EQ(capture.Count("parameter SequencerState holds 256 bytes, 128 expected"), 1u);
    EXPECT_EQ(capture.Count("parameter SequencerParam1State holds 12 bytes, 128 expected"), 1u);
}

TEST_F(PianoRollTest, LengthsThatAreNoNumberOrNotAboveZeroAreNoNotes)
{
    BuildRoll(All(), 4, 8);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One bad value per cell: not a number, infinite, negative and negative infinite. The grid is
    // not compared with these afterwards, since a NaN never equals itself.
    SetBlob(kState, Grid({{{0, 0}, nan}, {{0, 1}, inf}, {{0, 2}, -3.0f}, {{0, 3}, -inf}}));
    for (int step = 0; step < 4; ++step)
    {
        EXPECT_EQ(R().LengthAt(0, step), 0.0f) << step;
    }
    // Cells outside the grid also answer 0, so a caller can ask for a neighbour without checking
    // the edges first.
    EXPECT_EQ(R().LengthAt(-1, 0), 0.0f);
    EXPECT_EQ(R().LengthAt(0, 8), 0.0f);
    Record();
    PianoRollTestAccess::SetEditedCell(R(), {0, 1});
    R().NotifyEditedStep();
    EXPECT_THAT(TakeFired(), ElementsAre("CurrentEditedStepInfo([0,1])", "CurrentEditedNoteOn(0)"));
    // Painting the roll with them reads nothing past its arrays.
    SetBlob(kCurrentStep, {nan, inf, -inf, 1e30f});
    SetBlob(kInStep, {nan, inf, -inf, 1e30f});
    SetBlob(kLength, {nan, -inf, 1e30f, -5.0f});
    SetNumber(kRun, 1.0f);
    const juce::Image image = Paint();
    EXPECT_EQ(image.getWidth(), 160);
}

TEST_F(PianoRollTest, TextsOfParam1AreNoteNamesOrPlainValues)
{
    Declare(4, 8);
    // The range must be set between declaring and building, so this test does not go through
    // BuildRoll, which does both in one go.
    mModel.Parameter(kParam1).mRange.SetRange(-12.0f, 12.0f);
    Build(RollXml(All(), 4, 8, R"(show-param-in-step="1")"));
    SetBlob(kState, Grid({{{0, 0}, 1.0f}, {{0, 1}, 1.0f}, {{0, 2}, 1.0f}, {{0, 3}, 1.0f}}));
    SetBlob(kParam1, Grid({{{0, 0}, 0.0f}, {{0, 1}, 0.5f}, {{0, 2}, 0.75f}, {{0, 3}, 0.52f}}));
    bool hidden = false;
    // The normalised value is mapped to the range -12 to 12 and rounded: 0 gives -12, and 0.75
    // gives -12 + 24 x 0.75 = 6. A value of 0.5 maps to 0, which hides the note; the flag reports
    // this, as an empty text alone would not tell a hidden note from a nameless one.
    EXPECT_EQ(R().NoteText(0, 0, hidden), "-12");
    EXPECT_FALSE(hidden);
    EXPECT_EQ(R().NoteText(0, 1, hidden), "");
    EXPECT_TRUE(hidden);
    EXPECT_EQ(R().NoteText(0, 2, hidden), "6");
    // 0.48 rounds half away from zero to 0: hidden.
    EXPECT_EQ(R().NoteText(0, 3, hidden), "");
    EXPECT_TRUE(hidden);
}

struct NoteNameRow
{
    std::string mName;
    float mParam1;
    std::string mText;
};

// The value is scaled by 127 and rounded: 0.5 x 127 = 63.5 becomes note 64. With note 60 as C3, 64
// is E3, 0 is C-2 and 127 is G8. 1.5 gives 190.5, past the last note, so it has no name, and
// neither has NaN.
const NoteNameRow kNoteNameRows[] = {
    {"Half", 0.5f, "E3"},        {"Lowest", 0.0f, "C-2"},
    {"Highest", 1.0f, "G8"},     {"MiddleC", 60.0f / 127.0f, "C3"},
    {"AboveTheNotes", 1.5f, ""}, {"NoNumber", std::numeric_limits<float>::quiet_NaN(), ""},
};

class PianoRollNoteNameTest : public PianoRollTest,
                              public ::testing::WithParamInterface<NoteNameRow>
{
};

TEST_P(PianoRollNoteNameTest, Param1AsANoteIsTheNameOfItsRoundedNote)
{
    BuildRoll(All(), 4, 8, R"(show-param-in-step="1" show-param1-as-note="1")");
    SetBlob(kState, Grid({{{0, 0}, 1.0f}}));
    SetBlob(kParam1, Grid({{{0, 0}, GetParam().mParam1}}));
    // Starts as true so that the check below fails unless NoteText really clears the flag. As a
    // note name even param1 at 0 stays visible, unlike a plain value that maps to 0.
    bool hidden = true;
    EXPECT_EQ(R().NoteText(0, 0, hidden), GetParam().mText);
    EXPECT_FALSE(hidden);
}

INSTANTIATE_TEST_SUITE_P(Rows, PianoRollNoteNameTest, ::testing::ValuesIn(kNoteNameRows),
                         NameOfRow());

TEST_F(PianoRollTest, TheVelocityColourIsTheNoteColourWithTheValueAsAlpha)
{
    BuildRoll(All(), 4, 8, R"(steps-color="#FF102030")");
    // Alpha is the value scaled to a byte and rounded: 0.5 of 255 is 127.5 and gives 128, and
    // 0.002 is 0.51 and gives 1, where cutting off would give 0. Values below 0 and above 1 are
    // limited to 0 and 255.
    const std::pair<float, int> cases[] = {{0.0f, 0},   {-1.0f, 0},  {0.5f, 128}, {0.25f, 64},
                                           {1.0f, 255}, {3.0f, 255}, {0.002f, 1}};
    for (const auto& [value, alpha] : cases)
    {
        EXPECT_EQ(R().GetVelocityColour(value).getARGB(),
                  (kNoteColour & 0x00FFFFFFu) | (uint32_t(alpha) << 24))
            << value;
    }
    // NaN fails every ordered comparison, so a plain limit may let it through; the expected result
    // is a fully transparent colour.
    EXPECT_EQ(R().GetVelocityColour(std::numeric_limits<float>::quiet_NaN()).getAlpha(), 0);
    EXPECT_EQ(R().GetNoteScale(), 127);
}

/** One pixel of a picture and its colour. */
struct Pixel
{
    int mX;
    int mY;
    uint32_t mColour;
};

// A roll, the values to feed it and the pixels to look at. The set-up may be null, when the roll
// is painted as it was built.
struct PictureRow
{
    std::string mName;
    uint32_t mRows;
    uint32_t mSteps;
    int mWidth;
    int mHeight;
    std::string mAttributes;
    /** Sets the roll's parameters. */
    std::function<void(PianoRollTest&)> mSetUp;
    std::vector<Pixel> mPixels;
    /** Pixels that must not have the colour. */
    std::vector<Pixel> mNotPixels;
};

// Expected colour of a row that stands for a black key: each colour channel times 5/6, cut to a
// whole number, with alpha kept. 0x4C is 76 and becomes 63. In the rows below, the darker ones
// among twelve are 1, 3, 5, 8 and 10 from the top, which is an octave read downwards from B to C;
// an offset of 1 moves the pattern up by one row.
uint32_t Darker(uint32_t argb)
{
    const auto part = [argb](int shift)
    { return uint32_t(float((argb >> shift) & 0xFFu) * 0.8333333f) << shift; };
    return (argb & 0xFF000000u) | part(16) | part(8) | part(0);
}

/** Within 2 of each other on every channel: blending rounds either way. */
bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        // The channels are compared as signed numbers because the difference of two unsigned ones
        // would wrap around when the second is larger.
        const int da = int((a >> shift) & 0xFFu) - int((b >> shift) & 0xFFu);
        if (da > 2 || da < -2)
        {
            return false;
        }
    }
    return true;
}

// Expected colour of a half-transparent note: the colour above, with its alpha replaced, laid over
// the band below it.
uint32_t Over(uint32_t below, uint32_t above, int alpha)
{
    return juce::Colour(below)
        .overlaidWith(juce::Colour(above).withAlpha(juce::uint8(alpha)))
        .getARGB();
}

// Strong, clearly different colours, so that a pixel can be matched to the thing that painted it.
// It has to be defined before the picture rows, which copy it while the file's objects are
// initialised.
const std::string kPianoRollColours =
    R"(steps-color="#FF102030" col-inactive-color="#FF0000C0" )"
    R"(track-length-color="#FF00C000" playback-line-color="#FFC00000")";

// A roll of 8 steps x 4 rows on 160 x 40 unless said: a step is 20 pixels, a row 10; grid lines
// lie on x = 0, 20, 40 ... and y = 0, 10, 20, 30; the track-length line on x = 159.
const PictureRow kPictureRows[] = {
    {"BandsAlternateByBeat",
     4,
     8,
     160,
     40,
     "",
     nullptr,
     {{25, 5, kDark},
      {75, 15, kDark},
      {85, 25, kLight},
      {155, 35, kLight},
      {20, 5, 0xFF404040u},
      {45, 10, 0xFF404040u},
      {159, 5, 0xFFFFFFFFu}},
     {}},
    {"NoBandsBelowFourSteps",
     4,
     3,
     150,
     40,
     "",
     nullptr,
     {},
     {{25, 5, kDark}, {75, 5, kDark}, {125, 5, kDark}}},
    {"BlackKeyRowsAreDarker",
     12,
     4,
     40,
     120,
     R"(color-key-rows="1")",
     nullptr,
     {{5, 5, kDark},
      {5, 15, Darker(kDark)},
      {5, 25, kDark},
      {5, 35, Darker(kDark)},
      {5, 45, kDark},
      {5, 55, Darker(kDark)},
      {5, 65, kDark},
      {5, 75, kDark},
      {5, 85, Darker(kDark)},
      {5, 95, kDark},
      {5, 105, Darker(kDark)},
      {5, 115, kDark}},
     {}},
    {"KeyRowsOffsetShiftsThePattern",
     12,
     4,
     40,
     120,
     R"(color-key-rows="1" color-key-rows-offset="1")",
     nullptr,
     {{5, 5, Darker(kDark)}, {5, 15, kDark}, {5, 25, Darker(kDark)}},
     {}},
    {"ANoteInTheStepsColour",
     4,
     8,
     160,
     40,
     kPianoRollColours,
     [](PianoRollTest& t) {
         // The note starts at step 2, x 40, and is two steps long, less a small gap at its end: x
         // 77 still has its colour and x 79 does not. At x 60 it covers the grid line between its
         // steps.
         t.SetBlob(kState, t.Grid({{{1, 2}, 2.0f}}));
     },
     {{41, 11, kNoteColour}, {60, 15, kNoteColour}, {77, 18, kNoteColour}, {85, 15, kLight}},
     {{79, 15, kNoteColour}}},
    {"VelocityWithoutTextIsOpaque",
     4,
     8,
     160,
     40,
     kPianoRollColours + R"( show-param2-as-velocity="1")",
     [](PianoRollTest& t)
     {
         // Param2 is 0.5, yet the note is expected in its full colour: the velocity shades notes
         // only while the text in the steps is shown as well.
         t.SetBlob(kState, t.Grid({{{1, 2}, 2.0f}}));
         t.SetBlob(kParam2, t.Grid({{{1, 2}, 0.5f}}));
     },
     {{76, 15, kNoteColour}},
     {}},
    {"VelocityShadesByParam2WithText",
     4,
     8,
     160,
     40,
     kPianoRollColours +
         R"( show-param2-as-velocity="1" show-param-in-step="1" show-param1-as-note="1")",
     [](PianoRollTest& t)
     {
         // With the text shown, param2 at 0.5 gives alpha 128 over the dark band of steps 0 to 3.
         // The pixel at x 76 is close to the note's right end, clear of the note's name.
         t.SetBlob(kState, t.Grid({{{1, 2}, 2.0f}}));
         t.SetBlob(kParam1, t.Grid({{{1, 2}, 0.5f}}));
         t.SetBlob(kParam2, t.Grid({{{1, 2}, 0.5f}}));
     },
     {{76, 17, Over(kDark, kNoteColour, 128)}},
     {}},
    {"Param1ThatMapsToZeroHidesTheNote",
     4,
     8,
     160,
     40,
     kPianoRollColours + R"( show-param-in-step="1")",
     [](PianoRollTest& t)
     {
         // The default range takes 0.4 to a value that rounds to 0, so the note in row 1 is not
         // drawn and its band shows through. In row 2, 0.6 rounds to 1 and the note stays.
         t.SetBlob(kState, t.Grid({{{1, 2}, 2.0f}, {{2, 2}, 2.0f}}));
         t.SetBlob(kParam1, t.Grid({{{1, 2}, 0.4f}, {{2, 2}, 0.6f}}));
     },
     {{65, 15, kDark}, {76, 25, kNoteColour}},
     {}},
    {"ALengthPastTheGridIsDrawnToItsEnd",
     4,
     8,
     160,
     40,
     kPianoRollColours,
     [](PianoRollTest& t) {
         // From step 6 only two steps are left of the hundred. The note stops at the end of the
         // grid, and the track line at x 159 is drawn over that place.
         t.SetBlob(kState, t.Grid({{{0, 6}, 100.0f}}));
     },
     {{150, 5, kNoteColour}, {157, 5, kNoteColour}, {159, 5, kTrackLine}},
     {}},
    {"FullTrackLengthHasNoInactiveArea",
     4,
     8,
     160,
     40,
     kPianoRollColours,
     nullptr,
     {{159, 5, kTrackLine}, {159, 35, kTrackLine}, {158, 5, kLight}},
     {{158, 5, kInactive}}},
    {"ShorterTrackLengthFillsTheRestOfItsRow",
     4,
     8,
     160,
     40,
     kPianoRollColours,
     [](PianoRollTest& t) {
         // Row 1 is 4 steps long, so its line moves to 4 x 20 = 80 and the inactive area fills x
         // 81 to 159. The other rows keep their line at the right edge, which shows that each row
         // has its own end.
         t.SetBlob(kLength, {8.0f, 4.0f, 8.0f, 8.0f});
     },
     {{80, 15, kTrackLine},
      {81, 15, kInactive},
      {159, 15, kInactive},
      {125, 5, kLight},
      {159, 5, kTrackLine}},
     {}},
    {"PlayheadsWhileRunning",
     4,
     8,
     160,
     40,
     kPianoRollColours,
     [](PianoRollTest& t)
     {
         // A playhead is at (step + position in step) x 20: row 0 at 2.5 x 20 = 50, row 1 at 60
         // and row 3 at 0.25 x 20 = 5. Pixel 49 is checked too, so that a line that is wider or
         // one pixel off is noticed.
         t.SetBlob(kCurrentStep, {2.0f, 3.0f, -1.0f, 0.0f});
         t.SetBlob(kInStep, {0.5f, 0.0f, 0.0f, 0.25f});
         t.SetNumber(kRun, 1.0f);
     },
     {{50, 5, kPlayhead}, {60, 15, kPlayhead}, {5, 35, kPlayhead}},
     {{49, 5, kPlayhead}}},
    {"NoPlayheadsWhenStopped",
     4,
     8,
     160,
     40,
     kPianoRollColours,
     [](PianoRollTest& t) {
         // The positions are set but the run parameter stays at 0, so the places where playheads
         // would be must not have their colour.
         t.SetBlob(kCurrentStep, {2.0f, 3.0f, -1.0f, 0.0f});
     },
     {},
     {{40, 5, kPlayhead}, {60, 15, kPlayhead}}},
    {"OffFillsTheWholeRoll",
     4,
     8,
     160,
     40,
     kPianoRollColours,
     [](PianoRollTest& t)
     {
         t.SetBlob(kState, t.Grid({{{1, 2}, 2.0f}}));
         // Switched off last, with a note already in the grid: the inactive colour has to cover
         // the note, the grid lines and the track line alike.
         t.SetNumber(kOn, 0.0f);
     },
     {{5, 5, kInactive}, {60, 15, kInactive}, {159, 39, kInactive}, {20, 30, kInactive}},
     {}},
};

void PrintTo(const PictureRow& row, std::ostream* out)
{
    *out << row.mName;
}

class PianoRollPictureTest : public PianoRollTest, public ::testing::WithParamInterface<PictureRow>
{
};

// Binds all slots for each picture, so a row can feed any parameter from its set-up. The wanted
// pixels are compared with a tolerance of 2 per channel; the unwanted ones must only differ from
// the exact colour.
TEST_P(PianoRollPictureTest, PaintsTheGridAsTheUserSeesIt)
{
    const PictureRow& row = GetParam();
    BuildRoll(All(), row.mRows, row.mSteps, row.mAttributes, row.mWidth, row.mHeight);
    // A std::function made from nullptr is empty, and calling it would throw.
    if (row.mSetUp)
    {
        row.mSetUp(*this);
    }
    const juce::Image image = Paint();
    for (const Pixel& pixel : row.mPixels)
    {
        const uint32_t found = image.getPixelAt(pixel.mX, pixel.mY).getARGB();
        EXPECT_TRUE(Near(found, pixel.mColour)) << "at " << pixel.mX << ", " << pixel.mY << ": "
                                                << std::hex << found << " for " << pixel.mColour;
    }
    for (const Pixel& pixel : row.mNotPixels)
    {
        EXPECT_NE(image.getPixelAt(pixel.mX, pixel.mY).getARGB(), pixel.mColour)
            << "at " << pixel.mX << ", " << pixel.mY;
    }
    // Saves the picture as a PNG named after the row when the environment variable gives a folder.
    // Without the variable getenv returns null and nothing is written.
    if (const char* folder = std::getenv("VELTRANE_SHOTS"))
    {
        const std::string png = PngBytes(image);
        juce::File(folder)
            .getChildFile(juce::String(row.mName) + ".png")
            .replaceWithData(png.data(), png.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PianoRollPictureTest, ::testing::ValuesIn(kPictureRows),
                         NameOfRow());

TEST_F(PianoRollTest, ANoteNameIsWrittenInTheTextColourInsideItsNote)
{
    BuildRoll(All(), 4, 8,
              kPianoRollColours +
                  R"( show-param-in-step="1" show-param1-as-note="1" text-color="#FFFFFF00")",
              320, 80);
    SetBlob(kState, Grid({{{1, 2}, 3.0f}}));
    SetBlob(kParam1, Grid({{{1, 2}, 0.5f}}));
    const juce::Image image = Paint();
    // The text box: x 80 + 4, y 20 + 0.5, 0.8 x 2.95 steps wide, 0.95 rows high.
    const juce::Rectangle<int> box(84, 20, 94, 19);
    int yellow = 0;
    int outside = 0;
    for (int y = 0; y < 80; ++y)
    {
        for (int x = 0; x < 320; ++x)
        {
            const juce::Colour colour = image.getPixelAt(x, y);
            // Wide limits also count the softened edges of the letters. White has too much blue to
            // pass, and the note, track line and playhead colours each lack red or green.
            if (colour.getRed() > 0x80 && colour.getGreen() > 0x80 && colour.getBlue() < 0x60)
            {
                (box.contains(x, y) ? yellow : outside) += 1;
            }
        }
    }
    // A low bound and not an exact count, because the shapes of the letters depend on the font.
    // The strict check is the one on the outside of the box.
    EXPECT_GT(yellow, 10);
    EXPECT_EQ(outside, 0);
}

// Puts the features of the single pictures on one roll of 6 rows and 16 steps, 40 x 30 pixels a
// cell, to see that none of them paints over another.
TEST_F(PianoRollTest, AFullRollShowsNotesNamesLengthsAndPlayheadsTogether)
{
    BuildRoll(All(), 6, 16,
              kPianoRollColours +
                  R"( show-param-in-step="1" show-param1-as-note="1" )"
                  R"(show-param2-as-velocity="1" color-key-rows="1" text-color="#FFFFFF00")",
              640, 180);
    SetNumber(kPoly, 1.0f);
    SetBlob(kState, Grid({{{0, 0}, 4.0f},
                          {{1, 4}, 2.0f},
                          {{2, 6}, 3.0f},
                          {{3, 8}, 1.0f},
                          {{4, 10}, 6.0f},
                          {{5, 1}, 2.0f}}));
    SetBlob(kParam1, Grid({{{0, 0}, 0.5f},
                           {{1, 4}, 60.0f / 127.0f},
                           {{2, 6}, 1.0f},
                           {{3, 8}, 0.0f},
                           {{4, 10}, 0.3f},
                           {{5, 1}, 0.7f}}));
    SetBlob(kParam2, Grid({{{0, 0}, 1.0f},
                           {{1, 4}, 0.8f},
                           {{2, 6}, 0.6f},
                           {{3, 8}, 0.4f},
                           {{4, 10}, 0.9f},
                           {{5, 1}, 0.2f}}));
    SetBlob(kLength, {16.0f, 12.0f, 16.0f, 10.0f, 16.0f, 8.0f});
    SetBlob(kCurrentStep, {5.0f, 5.0f, 2.0f, 9.0f, 5.0f, 3.0f});
    SetBlob(kInStep, {0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f});
    SetNumber(kRun, 1.0f);
    // Must follow the state blob, which would reset both the edited cell and the lengths set on
    // the next line.
    PianoRollTestAccess::SetEditedCell(R(), {2, 6});
    PianoRollTestAccess::SetLengths(R(), 3.0f, 3.0f);
    const juce::Image image = Paint();
    // Row 3 ends at step 10 (x 400): the rest of it is inactive; the playhead of row 0 is at
    // 40 x 5 + 20.
    EXPECT_EQ(image.getPixelAt(500, 105).getARGB(), kInactive);
    EXPECT_EQ(image.getPixelAt(220, 15).getARGB(), kPlayhead);
    // Cell {2, 6} starts at x 6 x 40 = 240 and y 2 x 30 = 60, so this pixel is on the left edge of
    // the edited note, which is expected to be white. It is also on a grid line, which the white
    // has to cover.
    EXPECT_EQ(image.getPixelAt(240, 62).getARGB(), 0xFFFFFFFFu);
    if (const char* folder = std::getenv("VELTRANE_SHOTS"))
    {
        const std::string png = PngBytes(image);
        juce::File(folder).getChildFile("FullRoll.png").replaceWithData(png.data(), png.size());
    }
}
} // namespace
} // namespace Kestavo::KeyboardsTest
