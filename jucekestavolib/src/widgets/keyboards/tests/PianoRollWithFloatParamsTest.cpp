/*
 * Checks the float piano roll against a model that holds a pitch, a length and a velocity for each
 * voice of each step, and one state per step. Tests drive it in two directions: they fill the grid
 * and call PushToParameters() to see the values written, or they Tell() parameter values and see
 * which notes the grid then holds. Declare() comes before Build(), since the grid is refused when
 * mandatory parameters are missing. TakeCalls() and TakeWrites() empty the recorded calls, so they
 * separate the set-up from the action under test. On the 128-row grid, row r stands for pitch 127
 * - r. A table of refused builds closes the tests.
 */
#include "widgets/keyboards/PianoRollWithFloatParams.h"

#include "FloatPianoRollFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::KeyboardsTest
{
namespace
{
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

/** The notes of the grid as "row,step=length". */
std::vector<std::string> NotesOf(const PianoRollWithFloatParams& roll)
{
    std::vector<std::string> notes;
    // Rows form the outer loop, so notes come out from the top row down and, within a row, from
    // left to right. The expected lists must follow this order, whatever voice a note has: "50,1"
    // comes before "70,1".
    for (uint32_t row = 0; row < PianoRollTestAccess::GetRows(roll); ++row)
    {
        for (uint32_t step = 0; step < PianoRollTestAccess::GetSteps(roll); ++step)
        {
            const float length = PianoRollTestAccess::GetStateGrid(roll).At(row, step);
            // The state grid holds lengths, and a length of exactly 0 marks an empty cell.
            if (length != 0.0f)
            {
                // One decimal is enough for half steps such as 1.5, but lengths closer together
                // than that may read the same here.
                notes.push_back(std::to_string(row) + "," + std::to_string(step) + "=" +
                                FormatFixed(length, 1));
            }
        }
    }
    return notes;
}

// Pins the order that the parameter indexes rely on: three position names, then the blocks of
// pitches, lengths, velocities and step states, then two single names.
TEST(FloatRollLayoutTest, TheListAndItsIndexTable)
{
    const FloatRollLayout layout = FloatRollLayout::Of(2, 3);
    // Each entry is the start of a block, the last one the total. For 2 steps of 3 voices, pitches
    // start at 3, lengths at 3 + 6 = 9, velocities at 15, step states at 21; with 2 states the
    // single names are 23 and 24, and the list ends at 25.
    EXPECT_THAT(layout.mIndex, ElementsAre(0u, 1u, 2u, 3u, 9u, 15u, 21u, 23u, 24u, 25u));
    const std::vector<std::string> names = layout.Names();
    // Stops here on a shorter list, because the lines below index it up to 24 without a check.
    ASSERT_EQ(names.size(), 25u);
    EXPECT_EQ(names[3], "Pitch_S0_I0");
    EXPECT_EQ(names[layout.Pitch(1, 2)], "Pitch_S1_I2");
    EXPECT_EQ(names[layout.Length(1, 0)], "Length_S1_I0");
    EXPECT_EQ(names[layout.Velocity(0, 1)], "Velocity_S0_I1");
    EXPECT_EQ(names[layout.StepState(1)], "StepState_S1");
    EXPECT_EQ(names[23], "TrackLength");
    EXPECT_EQ(names[24], "OnOff");
    // The defaults make 1221 names.
    EXPECT_EQ(FloatRollLayout::Of(64, 6).Names().size() + 2, 1221u + 2);
}

// Covers the way from grid to parameters: which voice a note gets, how its values are scaled and
// what the voices without a note receive.
TEST_F(FloatPianoRollTest, ANoteAloneOnItsStepIsWrittenAsVoiceZeroAndTheOthersAreReset)
{
    Declare(128, 4, 6);
    Build(GridXml(128));
    PianoRollWithFloatParams& roll = G();
    // Written straight into the grid, past the mouse handling, so nothing reaches the parameters
    // before PushToParameters().
    PianoRollTestAccess::StateGrid(roll).At(60, 2) = 3.0f;
    TakeCalls();
    roll.PushToParameters();
    // Row 60 is pitch 127 - 60 = 67. The pitch has 129 items, 0 to 128, so the normalized value is
    // 67 / 128.
    EXPECT_FLOAT_EQ(Value(mLayout.Pitch(2, 0)), 67.0f / 128.0f);
    // A length L goes out as item 2 x L - 1, here 2 x 3 - 1 = 5, over 127.
    EXPECT_FLOAT_EQ(Value(mLayout.Length(2, 0)), 5.0f / 127.0f);
    // The test gave the note no velocity; 0.8 is what such a note is written with.
    EXPECT_FLOAT_EQ(Value(mLayout.Velocity(2, 0)), 0.8f);
    EXPECT_FLOAT_EQ(Value(mLayout.StepState(2)), 1.0f);
    // Voices 1 to 5 have no note on this step. Their pitch becomes 1.0, which is item 128 and
    // reads back as no note.
    for (uint32_t voice = 1; voice < 6; ++voice)
    {
        EXPECT_FLOAT_EQ(Value(mLayout.Pitch(2, voice)), 1.0f) << voice;
    }
    const std::vector<std::string> writes = TakeWrites();
    EXPECT_FALSE(writes.empty());
    for (const std::string& write : writes)
    {
        // The roll is the source of these values, so no write may ask for a notification.
        EXPECT_THAT(write, ::testing::Not(HasSubstr("notify")));
    }
    // Only values that differ are written.
    roll.PushToParameters();
    EXPECT_THAT(TakeWrites(), IsEmpty());
}

// The counterpart of the reset above: with PitchReset off, a voice without a note is left alone.
TEST_F(FloatPianoRollTest, WithoutPitchResetTheFreeVoicesKeepTheirPitch)
{
    Declare(128, 4, 6);
    Build(GridXml(128, R"(PitchReset="0")"));
    // Set in the model directly. 0.0 differs from the reset value 1.0, so a reset of this voice
    // would show.
    mModel.Parameter(Id(mLayout.Pitch(2, 1))).mValue = 0.0f;
    PianoRollTestAccess::StateGrid(G()).At(60, 2) = 3.0f;
    G().PushToParameters();
    EXPECT_FALSE(G().IsPitchReset());
    EXPECT_FLOAT_EQ(Value(mLayout.Pitch(2, 1)), 0.0f);
}

// Voices are given out by pitch, from low to high. "Lowest" means lowest on the screen, which is
// the highest row number.
TEST_F(FloatPianoRollTest, TwoClickedNotesOnAStepAreVoicesFromTheLowestRowUp)
{
    Declare(128, 4, 6);
    Build(GridXml(128));
    // 40 pixels per step, 2 per row.
    Gesture(G(), {{50.0f, 141.0f}});
    // 50 / 40 gives step 1 for both clicks; 141 / 2 gives row 70 and 101 / 2 gives row 50. Row 70
    // is pitch 57 and becomes voice 0, row 50 is pitch 77 and becomes voice 1.
    Gesture(G(), {{50.0f, 101.0f}});
    EXPECT_THAT(NotesOf(G()), ElementsAre("50,1=1.0", "70,1=1.0"));
    EXPECT_FLOAT_EQ(Value(mLayout.Pitch(1, 0)), 57.0f / 128.0f);
    EXPECT_FLOAT_EQ(Value(mLayout.Pitch(1, 1)), 77.0f / 128.0f);
    EXPECT_FLOAT_EQ(Value(mLayout.Length(1, 0)), 1.0f / 127.0f);
    EXPECT_FLOAT_EQ(Value(mLayout.StepState(1)), 1.0f);
    // The third voice has no note and holds the reset pitch.
    EXPECT_FLOAT_EQ(Value(mLayout.Pitch(1, 2)), 1.0f);
}

// A step can't hold more notes than it has voices, as a further note would have no parameters to
// be written to.
TEST_F(FloatPianoRollTest, ASeventhNoteOnAStepOfSixVoicesIsRefused)
{
    Declare(128, 4, 6);
    Build(GridXml(128));
    // Rows 10 to 16 make seven attempts on step 0, one more than the six declared voices.
    for (int32_t row = 10; row < 17; ++row)
    {
        G().AddNote(row, 0);
    }
    EXPECT_EQ(NotesOf(G()).size(), 6u);
    EXPECT_EQ(PianoRollTestAccess::GetAttributes(G()).mMaxStepsPerColumn, 6u);
}

// Covers the way from parameters to grid, and the two values that empty a step: the pitch of no
// note and a low step state.
TEST_F(FloatPianoRollTest, StepsAreReadFromTheirParameters)
{
    Declare(128, 4, 2);
    Build(GridXml(128));
    // Pitch 60 lands on row 127 - 60 = 67, and length item 3 reads as 3 + 1 = 4.0 steps.
    TellNote(G(), 1, 0, 60, 3, 0.5f);
    EXPECT_THAT(NotesOf(G()), ElementsAre("67,1=4.0"));
    // The two value grids keep the normalized parameter values of the note at its cell: pitch in
    // the first, velocity in the second.
    EXPECT_FLOAT_EQ(PianoRollTestAccess::GetParam1Grid(G()).At(67, 1), 60.0f / 128.0f);
    EXPECT_FLOAT_EQ(PianoRollTestAccess::GetParam2Grid(G()).At(67, 1), 0.5f);
    // A pitch whose item is 128 is no note.
    Tell(G(), mLayout.Pitch(1, 0), 1.0f);
    EXPECT_THAT(NotesOf(G()), IsEmpty());
    // A step state of 0.4 leaves the step empty whatever its pitches say.
    TellNote(G(), 3, 0, 10, 0, 1.0f);
    EXPECT_THAT(NotesOf(G()), ElementsAre("117,3=1.0"));
    Tell(G(), mLayout.StepState(3), 0.4f);
    EXPECT_THAT(NotesOf(G()), IsEmpty());
}

// With this attribute, length item n reads as (n + 1) / 2 steps, so item 3 gives 2.0.
TEST_F(FloatPianoRollTest, HalfStepLengthsHalveTheItem)
{
    Declare(128, 4, 2, 128);
    Build(GridXml(128, R"(length-in-half-steps="1")"));
    TellNote(G(), 0, 0, 60, 3, 0.5f, 128, 128);
    EXPECT_THAT(NotesOf(G()), ElementsAre("67,0=2.0"));
    // And a half-step length is written back to the same item.
    PianoRollTestAccess::StateGrid(G()).At(67, 0) = 1.5f;
    // Length 1.5 goes out as item 2 x 1.5 - 1 = 2, and reading item 2 gives (2 + 1) / 2 = 1.5
    // again.
    G().PushToParameters();
    EXPECT_FLOAT_EQ(Value(mLayout.Length(0, 0)), 2.0f / 127.0f);
    EXPECT_EQ(G().GetController(Id(mLayout.Length(0, 0))).GetItemIndex(), 2u);
}

// A selected note can vanish because its parameter changes, without a gesture on the grid.
// Everything that refers to the cell must then be dropped together.
TEST_F(FloatPianoRollTest, ACellEmptiedFromOutsideClearsTheSelectionAndTheCurrentNote)
{
    Declare(128, 4, 2);
    Build(GridXml(128));
    TellNote(G(), 2, 1, 30, 1, 0.5f);
    TellNote(G(), 2, 0, 20, 1, 0.5f);
    // The argument order differs between the types: SetEditedNote() and Note take step then voice,
    // Cell takes row then step. Voice 1 has pitch 30, so its cell is row 97 on step 2.
    G().SetEditedNote(2, 1);
    EXPECT_EQ(PianoRollTestAccess::GetEditedCell(G()), (PianoRoll::Cell{97, 2}));
    EXPECT_EQ(PianoRollTestAccess::GetSelectedCell(G()), (PianoRoll::Cell{97, 2}));
    EXPECT_EQ(G().GetCurrentNote(), (PianoRollWithFloatParams::Note{2, 1}));
    EXPECT_FLOAT_EQ(PianoRollTestAccess::GetCurrentLength(G()), 2.0f);
    // Pitch item 128 removes voice 1. Voice 0 keeps its note on the same step, but the selection
    // does not move over to it.
    Tell(G(), mLayout.Pitch(2, 1), 1.0f);
    EXPECT_EQ(PianoRollTestAccess::GetEditedCell(G()), PianoRoll::Cell{});
    EXPECT_EQ(PianoRollTestAccess::GetSelectedCell(G()), PianoRoll::Cell{});
    EXPECT_EQ(G().GetCurrentNote(), PianoRollWithFloatParams::Note{});
    EXPECT_THAT(PianoRollTestAccess::GetSelection(G()), IsEmpty());
}

// Refused arguments must leave nothing edited, whether they are out of range or point at a voice
// without a note.
TEST_F(FloatPianoRollTest, SetEditedNoteIgnoresNotesOutsideThePatternAndClearsOnMinusOne)
{
    Declare(128, 4, 2);
    Build(GridXml(128));
    TellNote(G(), 0, 0, 64, 1, 0.5f);
    // With 4 steps and 2 voices, step 4 and voice 2 are one too far, and step -2 is negative
    // without being the clearing value. Step 0, voice 1 is in range but holds no note.
    for (const auto& [step, voice] :
         std::vector<std::pair<int, int>>{{4, 0}, {0, 2}, {-2, 0}, {0, 1}})
    {
        G().SetEditedNote(step, voice);
        EXPECT_EQ(PianoRollTestAccess::GetEditedCell(G()), PianoRoll::Cell{})
            << step << "," << voice;
    }
    G().SetEditedNote(0, 0);
    EXPECT_EQ(PianoRollTestAccess::GetEditedCell(G()), (PianoRoll::Cell{63, 0}));
    G().SetEditedNote(-1, -1);
    EXPECT_EQ(PianoRollTestAccess::GetEditedCell(G()), PianoRoll::Cell{});
    EXPECT_EQ(G().GetCurrentNote(), PianoRollWithFloatParams::Note{});
}

// Covers the way from a click to the emitted step and voice, which has to find the voice from the
// row that was hit.
TEST_F(FloatPianoRollTest, SelectingANoteInTheGridEmitsItsStepAndVoice)
{
    Declare(128, 4, 2);
    Build(GridXml(128, R"(edit="1")"));
    TellNote(G(), 1, 0, 57, 0, 0.5f);
    TellNote(G(), 1, 1, 77, 0, 0.5f);
    // Recording starts after the two notes are told, so what it holds comes from the gesture.
    RecordNotes(G());
    // Row 50 (pitch 77) is the upper note: voice 1.
    Gesture(G(), {{45.0f, 101.0f}});
    const std::vector<std::string> notes = TakeNotes();
    ASSERT_FALSE(notes.empty());
    // The selection is first reported as cleared and then as the new note, so a receiver must act
    // on the last report.
    EXPECT_EQ(notes.front(), "-1,-1");
    EXPECT_EQ(notes.back(), "1,1");
    EXPECT_EQ(G().GetCurrentNote(), (PianoRollWithFloatParams::Note{1, 1}));
}

TEST_F(FloatPianoRollTest, TheValueSlotsChangeTheGridAndWriteTheStepParameters)
{
    Declare(128, 4, 2);
    Build(GridXml(128));
    TellNote(G(), 0, 0, 64, 0, 0.5f);
    // The value slots act on the edited note, so one has to be chosen before they are called.
    G().SetEditedNote(0, 0);
    TakeCalls();
    G().SetEditedValue(PianoRoll::EditedValue::kParam2, 0.25f);
    EXPECT_FLOAT_EQ(Value(mLayout.Velocity(0, 0)), 0.25f);
    G().SetEditedValue(PianoRoll::EditedValue::kLength, 0.5f);
    // Item 3 stands for length 2.0 (2 x 2 - 1), which is half of the four steps, so the slot takes
    // its length as a share of the pattern.
    EXPECT_FLOAT_EQ(Value(mLayout.Length(0, 0)), 3.0f / 127.0f);
    for (const std::string& write : TakeWrites())
    {
        EXPECT_THAT(write, ::testing::Not(HasSubstr("SetValueFromData")));
    }
}

TEST_F(FloatPianoRollTest, TheVelocityColourSaturatesWithTheVelocity)
{
    Declare(128, 4, 2);
    Build(GridXml(128, R"(steps-color="#80FF0000")"));
    const juce::Colour steps(0x80FF0000u);
    // Saturation is 0.6 x velocity + 0.4: 0.4, 0.7 and 1.0 for the first three. Velocity 2.0 would
    // give 1.6 and is held at 1.0.
    for (const float velocity : {0.0f, 0.5f, 1.0f, 2.0f})
    {
        const juce::Colour colour = G().GetVelocityColour(velocity);
        EXPECT_NEAR(colour.getSaturation(), std::min(1.0f, 0.6f * velocity + 0.4f), 0.01f)
            << velocity;
        // Hue, brightness and alpha stay those of steps-color. The small tolerance absorbs the
        // rounding to 8-bit channels.
        EXPECT_NEAR(colour.getHue(), steps.getHue(), 0.01f);
        EXPECT_NEAR(colour.getBrightness(), steps.getBrightness(), 0.01f);
        EXPECT_EQ(colour.getAlpha(), 0x80);
    }
    EXPECT_EQ(G().GetNoteScale(), 128);
}

// Some positions of the layout may have no parameter behind them. A read must then give no note,
// and a push must skip that position without shifting its neighbours.
TEST_F(FloatPianoRollTest, UnboundPositionsReadAsNoNoteAndAreNeverWritten)
{
    Declare(128, 4, 2);
    Build(GridXml(128, {}, {"Pitch_S3_I0", "Length_S3_I1", "StepState_S2"}));
    // Even a playable pitch in the model must not show, because the grid was built without a link
    // to this parameter.
    mModel.Parameter(Id(mLayout.Pitch(3, 0))).mValue = Item(64, 129);
    Tell(G(), mLayout.Length(3, 0), Item(0, 64));
    Tell(G(), mLayout.StepState(3), 1.0f);
    EXPECT_THAT(NotesOf(G()), IsEmpty());
    PianoRollTestAccess::StateGrid(G()).At(10, 3) = 1.0f;
    PianoRollTestAccess::StateGrid(G()).At(20, 3) = 1.0f;
    PianoRollTestAccess::StateGrid(G()).At(10, 2) = 1.0f;
    // Drops the calls of the set-up, so the loop below sees what the push wrote.
    TakeCalls();
    G().PushToParameters();
    for (const std::string& write : TakeWrites())
    {
        for (const uint32_t unbound :
             {mLayout.Pitch(3, 0), mLayout.Length(3, 1), mLayout.StepState(2)})
        {
            // The spaces around the id make it match as a whole word; without them id 5 would also
            // be found in 15.
            EXPECT_THAT(write, ::testing::Not(HasSubstr(" " + std::to_string(Id(unbound)) + " ")));
        }
        EXPECT_THAT(write, ::testing::Not(HasSubstr(" -1 ")));
    }
    // Voice 0 (row 20) has no pitch parameter; voice 1 (row 10) is written.
    EXPECT_FLOAT_EQ(Value(mLayout.Pitch(3, 1)), 117.0f / 128.0f);
    EXPECT_FLOAT_EQ(Value(mLayout.Length(3, 0)), 1.0f / 127.0f);
}

// One build that must fail, with a text it has to report.
struct FloatRollRefusal
{
    std::string mName;
    // Either a complete element or an @ token, which the test swaps for XML made by the fixture at
    // run time.
    std::string mXml;
    std::string mError;
};

class FloatRollRefusalTest : public FloatPianoRollTest,
                             public ::testing::WithParamInterface<FloatRollRefusal>
{
};

// Lanes report their bad counts with this same "Piano Roll" text, so the table uses it for both
// elements.
const std::string kBadCounts = "Piano Roll : bad rows-count, steps-count or max-steps-per-column";

TEST_P(FloatRollRefusalTest, IsRefusedWithItsText)
{
    Declare(128, 2, 2);
    std::string xml = GetParam().mXml;
    const auto replace = [&xml](const std::string& key, const std::string& text)
    {
        // A token that isn't in the row's text leaves it unchanged, so the replacements can run
        // one after the other for every row.
        const size_t at = xml.find(key);
        if (at != std::string::npos)
        {
            xml.replace(at, key.size(), text);
        }
    };
    replace("@GRID_WITHOUT_LENGTH", GridXml(128, {}, {"Length_S0_I0"}));
    replace("@GRID_FREE_DRAW", GridXml(128, R"(free-draw="1")"));
    replace("@LANE_WITHOUT_LENGTH", LaneXml({}, {}, {"Length_S0_I0"}));
    replace("@LANE_WITHOUT_SLIDER", LaneXml({}, {"vel_Slider_S0_I0"}));
    replace("@LANE_FREE_DRAW", LaneXml(R"(free-draw="1")"));
    replace("@PARAMS", Params());
    EXPECT_THAT(BuildError(xml), HasSubstr(GetParam().mError));
    // A refused grid must not stay behind in the builder under its title.
    EXPECT_EQ(mBuilder.Find("G"), nullptr);
}

// The rows with bad counts expect the count text although they name no parameters, so the counts
// are checked before the parameters are looked up.
INSTANTIATE_TEST_SUITE_P(
    Refusals, FloatRollRefusalTest,
    ::testing::Values(
        FloatRollRefusal{"GridWithoutALength", "@GRID_WITHOUT_LENGTH",
                         "Piano Roll : unable to find mandatory parameter : IsRunning, "
                         "PositionPointerCurrentStep, PositionPointerInStep, Pitch_S_x_Ix, "
                         "Length_S_x_Ix, and Velocity_S_x_Ix"},
        FloatRollRefusal{"LaneWithoutALength", "@LANE_WITHOUT_LENGTH",
                         "Velocity Roll : unable to find mandatory parameter : IsRunning, "
                         "PositionPointerCurrentStep, PositionPointerInStep, Pitch_Sx, "
                         "Length_Sx, and Velocity_Sx"},
        FloatRollRefusal{"LaneWithoutASlider", "@LANE_WITHOUT_SLIDER", "Missing sliders"},
        FloatRollRefusal{"GridInFreeDraw", "@GRID_FREE_DRAW",
                         "G : can't be both polyphonic and free-draw mode"},
        FloatRollRefusal{"LaneInFreeDraw", "@LANE_FREE_DRAW",
                         "vel : can't be both polyphonic and free-draw mode"},
        FloatRollRefusal{"NoVoice",
                         R"(<pianoroll title="G" param-type="float" max-steps-per-column="0"/>)",
                         kBadCounts},
        FloatRollRefusal{"NoStep", R"(<pianoroll title="G" param-type="float" steps-count="0"/>)",
                         kBadCounts},
        FloatRollRefusal{"TooManyRows",
                         R"(<pianoroll title="G" param-type="float" rows-count="129"/>)",
                         kBadCounts},
        FloatRollRefusal{"NoRow", R"(<pianoroll title="G" param-type="float" rows-count="0"/>)",
                         kBadCounts},
        // 862 steps of 6 voices make 16383 names; 863 make 16402.
        FloatRollRefusal{"TooLongAList",
                         R"(<pianoroll title="G" param-type="float" steps-count="863"/>)",
                         kBadCounts},
        FloatRollRefusal{
            "TooLongALane",
            R"(<velocityroll title="vel" steps-count="100" max-steps-per-column="60"/>)",
            kBadCounts},
        FloatRollRefusal{"LaneWithoutVoice",
                         R"(<velocityroll title="vel" max-steps-per-column="0"/>)", kBadCounts}),
    NameOfRow{});

// The pair to the TooLongAList row, one step below it. Nothing is declared here, so getting as far
// as the missing parameter text shows that the count was accepted.
TEST_F(FloatPianoRollTest, TheLongestListBuildsItsNames)
{
    // 862 x 19 + 5 = 16383: within the limit, refused only for its missing parameters.
    EXPECT_THAT(BuildError(R"(<pianoroll title="G" param-type="float" steps-count="862"/>)"),
                HasSubstr("unable to find mandatory parameter"));
}
} // namespace
} // namespace Kestavo::KeyboardsTest
