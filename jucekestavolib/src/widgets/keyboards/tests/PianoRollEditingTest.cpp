/*
 * Plays mouse gestures and key presses on a piano roll and checks the note grid that it writes
 * back to its parameters. Each test builds a roll, loads a grid as a preset would, performs the
 * gesture and then reads the written blobs or the roll's inner state. A gesture starts with a
 * hover, because the hover picks the drag mode from the pointer's place on the note, and the
 * press, drags and release then act in that mode. With 10 pixels per step and per row, the point
 * (35, 25) is row 2, step 3.
 */
#include "PianoRollFixture.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace Kestavo::KeyboardsTest
{
namespace
{
using JuceKestavoLib::DragMode;
using ::testing::ElementsAre;

using Notes = std::map<std::pair<int, int>, float>;

/**
 * A roll of 8 rows x 16 steps on 160 x 80 pixels (a step and a row are 10 pixels each) with every
 * layer bound, played with synthetic mouse events and key presses; the grid is read back from
 * the blobs the roll wrote.
 */
class PianoRollEditingTest : public PianoRollTest
{
public:
    // The defaults, 0.25 for the first parameter and 0.5 for the second, differ from each other
    // and from the values the tests load, so a cell that was reset can be told from one that was
    // kept. Further attributes are appended to them.
    PianoRoll& Roll(const std::string& attributes = {},
                    const std::map<std::string, std::string>& slots = All())
    {
        return BuildRoll(slots, 8, 16,
                         R"(param1-default-val="0.25" param2-default-val="0.5" )" + attributes, 160,
                         80);
    }

    /** The grid and its layers as a preset would set them, told to the roll. */
    void Load(const Notes& notes, const Notes& param1 = {}, const Notes& param2 = {})
    {
        // A grid stores a note as its length in the cell where it starts; the other steps it
        // covers stay 0. Emptying the call log at the end lets a test count only the writes its
        // own gesture causes.
        SetBlob(kState, Grid(notes));
        SetBlob(kParam1, Grid(param1));
        SetBlob(kParam2, Grid(param2));
        TakeCalls();
    }

    // Builds an event with the current position and the position of the press kept apart, since a
    // drag is measured from where it began. The component comes from mRollPointer, so Hover or
    // Press has to run before DragTo or Release.
    juce::MouseEvent Event(float x, float y, juce::ModifierKeys mods, juce::Point<float> down) const
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {x, y}, mods,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, mRollPointer, mRollPointer, now, down, now, 1,
            false);
    }

    static juce::ModifierKeys Mods(bool right = false, int extra = 0)
    {
        return juce::ModifierKeys((right ? juce::ModifierKeys::rightButtonModifier
                                         : juce::ModifierKeys::leftButtonModifier) |
                                  extra);
    }

    // Moves the pointer with no button held. Shift matters here: it is the hover that chooses
    // between the two parameters for a drag on the top of a note.
    void Hover(float x, float y, bool shift = false)
    {
        mRollPointer = &R();
        R().mouseMove(
            Event(x, y, juce::ModifierKeys(shift ? juce::ModifierKeys::shiftModifier : 0), {x, y}));
    }

    void Press(float x, float y, bool right = false)
    {
        mRollPointer = &R();
        // The press position is remembered because the following drag and release events have to
        // carry the same one.
        mDown = {x, y};
        R().mouseDown(Event(x, y, Mods(right), mDown));
    }

    void DragTo(float x, float y, bool right = false)
    {
        R().mouseDrag(Event(x, y, Mods(right), mDown));
    }

    void Release(float x, float y, bool right = false, int extra = 0)
    {
        R().mouseUp(Event(x, y, Mods(right, extra), mDown));
    }

    void Click(float x, float y, bool right = false)
    {
        Hover(x, y);
        Press(x, y, right);
        Release(x, y, right);
    }

    /** A press at one point, a drag through the others, a release at the last. */
    void Drag(const std::vector<juce::Point<float>>& points, bool shift = false, int extra = 0)
    {
        // Shift is given to the hover alone and the extra modifiers to the release alone. A shift
        // drag thus relies on the mode chosen before the press, and an alt drag on the keys held
        // when the button goes up.
        Hover(points.front().x, points.front().y, shift);
        Press(points.front().x, points.front().y);
        for (size_t i = 1; i < points.size(); ++i)
        {
            DragTo(points[i].x, points[i].y);
        }
        Release(points.back().x, points.back().y, false, extra);
    }

    /** The written state grid, as its notes. */
    Notes WrittenNotes()
    {
        Notes notes;
        const std::vector<float> grid = Held(kState);
        for (size_t i = 0; i < grid.size(); ++i)
        {
            if (grid[i] != 0.0f)
            {
                // The blob is stored row by row with 16 steps each, so index 35 is row 2, step 3.
                // Comparing the whole map also catches notes written where none should be.
                notes[{int(i / 16), int(i % 16)}] = grid[i];
            }
        }
        return notes;
    }

    float Written(int32_t id, int row, int step) { return Held(id).at(size_t(row) * 16 + step); }

    /** How many blobs the parameter was written as since the last TakeCalls. */
    size_t WritesOf(int32_t id, const std::vector<std::string>& calls) const
    {
        size_t count = 0;
        // The space after the id keeps one id from matching a longer one that starts with the same
        // digits.
        const std::string prefix = "SetValueFromData " + std::to_string(id) + " ";
        for (const std::string& call : calls)
        {
            count += call.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return count;
    }

    // Set by Hover and Press and read by Event; it stays null until one of them has run.
    juce::Component* mRollPointer = nullptr;
    juce::Point<float> mDown;
};

TEST_F(PianoRollEditingTest, AClickOnAnEmptyCellAddsANoteWithTheDefaults)
{
    Roll();
    Load({});
    // The click lands in row 2, step 3, and the new note is one step long.
    Click(35, 25);
    EXPECT_EQ(WrittenNotes(), (Notes{{{2, 3}, 1.0f}}));
    EXPECT_FLOAT_EQ(Written(kParam1, 2, 3), 0.25f);
    EXPECT_FLOAT_EQ(Written(kParam2, 2, 3), 0.5f);
    const std::vector<std::string> calls = TakeCalls();
    for (const int32_t id : {kState, kParam1, kParam2, kLength})
    {
        // The whole click, hover to release, writes each blob once, so the press and the release
        // must not both write.
        EXPECT_EQ(WritesOf(id, calls), 1u) << id;
    }
}

TEST_F(PianoRollEditingTest, WithoutResetParam2ANewNoteKeepsItsParam2)
{
    Roll(R"(reset-param2="0")");
    // The second parameter is set at a cell without a note, so the 0.9 can survive only if adding
    // the note leaves that layer alone.
    Load({}, {}, {{{2, 3}, 0.9f}});
    Click(35, 25);
    EXPECT_FLOAT_EQ(Written(kParam2, 2, 3), 0.9f);
}

TEST_F(PianoRollEditingTest, AClickOnANoteKeepsItAndARightClickErasesIt)
{
    Roll();
    Load({{{2, 8}, 4.0f}}, {{{2, 8}, 0.7f}}, {{{2, 8}, 0.9f}});
    // x 105 is step 10, the third step of a note that starts at step 8: any covered step addresses
    // the note. The later right click there erases all of it and returns both parameters of its
    // first step to their defaults.
    Click(105, 25);
    EXPECT_EQ(WrittenNotes(), (Notes{{{2, 8}, 4.0f}}));
    Click(105, 25, true);
    EXPECT_EQ(WrittenNotes(), (Notes{}));
    EXPECT_FLOAT_EQ(Written(kParam1, 2, 8), 0.25f);
    EXPECT_FLOAT_EQ(Written(kParam2, 2, 8), 0.5f);
}

// One pointer position over the same note, with the drag mode and the cursor that the hover has to
// produce.
struct HoverRow
{
    std::string mName;
    std::string mAttributes;
    float mX;
    float mY;
    bool mShift;
    DragMode mMode;
    juce::MouseCursor::StandardCursorType mCursor;
};

// The note covers x 80 to 120 and y 20 to 30. The thirds of a step are about 3.3 pixels wide, so
// 81 is on the start edge and 118 on the end edge. The top quarter ends at y 22.5, which puts 22
// inside and 23 below it. The track length handle sits at the end of the 16 steps, just before x
// 160.
const HoverRow kHoverRows[] = {
    {"LeftThirdOfTheFirstStep", "", 81, 25, false, JuceKestavoLib::DragResizeStart,
     juce::MouseCursor::LeftEdgeResizeCursor},
    {"RightThirdOfTheLastStep", "", 118, 25, false, JuceKestavoLib::DragResizeEnd,
     juce::MouseCursor::RightEdgeResizeCursor},
    {"Middle", "", 100, 25, false, JuceKestavoLib::DragMove,
     juce::MouseCursor::UpDownLeftRightResizeCursor},
    {"TopQuarter", "", 100, 20, false, JuceKestavoLib::DragParam1,
     juce::MouseCursor::UpDownResizeCursor},
    {"TopQuarterEnd", "", 100, 22, false, JuceKestavoLib::DragParam1,
     juce::MouseCursor::UpDownResizeCursor},
    {"TopQuarterWithShift", "", 100, 21, true, JuceKestavoLib::DragParam2,
     juce::MouseCursor::UpDownResizeCursor},
    {"BelowTheTopQuarter", "", 100, 23, false, JuceKestavoLib::DragMove,
     juce::MouseCursor::UpDownLeftRightResizeCursor},
    {"TrackLengthHandle", "", 158, 25, false, JuceKestavoLib::DragTrackLength,
     juce::MouseCursor::LeftRightResizeCursor},
    {"EmptySpace", "", 30, 55, false, JuceKestavoLib::DragNone, juce::MouseCursor::NormalCursor},
    {"NoResizingLeftEdgeMoves", R"(enable-notes-resizing="0")", 81, 25, false,
     JuceKestavoLib::DragMove, juce::MouseCursor::UpDownLeftRightResizeCursor},
    {"NoStepEditTheNoteDragsParam1", R"(enable-step-edit="0")", 100, 25, false,
     JuceKestavoLib::DragParam1, juce::MouseCursor::UpDownResizeCursor},
    {"NoStepEditWithShiftParam2", R"(enable-step-edit="0")", 85, 28, true,
     JuceKestavoLib::DragParam2, juce::MouseCursor::UpDownResizeCursor},
    {"NoStepEditNorTopDrag", R"(enable-step-edit="0" enable-drag-top-step="0")", 100, 25, false,
     JuceKestavoLib::DragNone, juce::MouseCursor::NormalCursor},
    {"NoTopDragTheTopMoves", R"(enable-drag-top-step="0")", 100, 21, false,
     JuceKestavoLib::DragMove, juce::MouseCursor::UpDownLeftRightResizeCursor},
};

// GoogleTest finds this overload by the argument's type and prints the row's name in failure
// messages instead of its raw bytes.
void PrintTo(const HoverRow& row, std::ostream* out)
{
    *out << row.mName;
}

class PianoRollHoverTest : public PianoRollEditingTest,
                           public ::testing::WithParamInterface<HoverRow>
{
};

TEST_P(PianoRollHoverTest, TheModeAndCursorFollowThePointerOverANote)
{
    const HoverRow& row = GetParam();
    Roll(row.mAttributes);
    Load({{{2, 8}, 4.0f}});
    Hover(row.mX, row.mY, row.mShift);
    EXPECT_EQ(PianoRollTestAccess::GetMode(R()), row.mMode);
    EXPECT_TRUE(R().getMouseCursor() == juce::MouseCursor(row.mCursor));
}

INSTANTIATE_TEST_SUITE_P(Rows, PianoRollHoverTest, ::testing::ValuesIn(kHoverRows), NameOfRow());

TEST_F(PianoRollEditingTest, ARunningRubberBandStaysOverEmptySpace)
{
    Roll(R"(multi-select="1")");
    Load({{{2, 8}, 4.0f}});
    // The mode is set directly because only the hover is under test: empty space keeps a running
    // rubber band, whereas a hover over a note replaces it with that note's own mode.
    PianoRollTestAccess::SetMode(R(), JuceKestavoLib::DragRubberBand);
    Hover(30, 55);
    EXPECT_EQ(PianoRollTestAccess::GetMode(R()), JuceKestavoLib::DragRubberBand);
    Hover(100, 25);
    EXPECT_EQ(PianoRollTestAccess::GetMode(R()), JuceKestavoLib::DragMove);
}

TEST_F(PianoRollEditingTest, AHoveredNotePublishesItselfOnceAModeIsSet)
{
    Roll();
    Load({{{2, 8}, 4.0f}});
    Record();
    Hover(100, 25);
    EXPECT_FALSE(TakeFired().empty());
    // Both points lie in step 10 of the same note, so the second hover has nothing new to publish.
    // The hovered cell is the note's start, step 8, and not the step under the pointer.
    Hover(105, 25);
    EXPECT_THAT(TakeFired(), ElementsAre());
    EXPECT_EQ(PianoRollTestAccess::GetHoveredCell(R()), (PianoRoll::Cell{2, 8}));
}

// A press at the first point and drags through the rest, with the complete grid expected
// afterwards.
struct ResizeRow
{
    std::string mName;
    std::string mAttributes;
    Notes mNotes;
    std::vector<juce::Point<float>> mPoints;
    Notes mResult;
};

// Moving the start leaves the end in place: from step 8 to 5 with the end at 12 the length becomes
// 7, and the note at 3, which reached over step 5, is cut from 3 to 2. Moving the end includes the
// step under the pointer: x 135 is step 13, so 14 - 8 = 6, and the note starting at 13 disappears.
// In half steps x 121 falls in the first half of step 12, giving 4.5, and x 106 in the second half
// of step 10, giving 3. A note keeps at least one step.
const ResizeRow kResizeRows[] = {
    {"StartLater", "", {{{2, 8}, 4.0f}}, {{81, 25}, {101, 25}}, {{{2, 10}, 2.0f}}},
    {"StartEarlierCutsTheNoteBefore",
     "",
     {{{2, 8}, 4.0f}, {{2, 3}, 3.0f}},
     {{81, 25}, {51, 25}},
     {{{2, 3}, 2.0f}, {{2, 5}, 7.0f}}},
    {"StartPastTheEndKeepsOneStep", "", {{{2, 8}, 4.0f}}, {{81, 25}, {155, 25}}, {{{2, 11}, 1.0f}}},
    {"EndOverTheNextNoteRemovesIt",
     "",
     {{{2, 8}, 4.0f}, {{2, 13}, 2.0f}},
     {{118, 25}, {135, 25}},
     {{{2, 8}, 6.0f}}},
    {"EndShorter", "", {{{2, 8}, 4.0f}}, {{118, 25}, {95, 25}}, {{{2, 8}, 2.0f}}},
    {"EndNeverBelowOneStep", "", {{{2, 8}, 4.0f}}, {{118, 25}, {5, 25}}, {{{2, 8}, 1.0f}}},
    {"EndInHalfSteps",
     R"(length-in-half-steps="1")",
     {{{2, 8}, 4.0f}},
     {{118, 25}, {121, 25}},
     {{{2, 8}, 4.5f}}},
    {"EndInHalfStepsShorter",
     R"(length-in-half-steps="1")",
     {{{2, 8}, 4.0f}},
     {{118, 25}, {106, 25}},
     {{{2, 8}, 3.0f}}},
    {"NoResizingMovesInstead",
     R"(enable-notes-resizing="0")",
     {{{2, 8}, 4.0f}},
     {{81, 25}, {101, 25}},
     {{{2, 10}, 4.0f}}},
};

void PrintTo(const ResizeRow& row, std::ostream* out)
{
    *out << row.mName;
}

class PianoRollResizeTest : public PianoRollEditingTest,
                            public ::testing::WithParamInterface<ResizeRow>
{
};

TEST_P(PianoRollResizeTest, TheEdgesOfANoteMoveWithinItsRow)
{
    const ResizeRow& row = GetParam();
    Roll(row.mAttributes);
    Load(row.mNotes, {{{2, 8}, 0.7f}}, {{{2, 8}, 0.9f}});
    Drag(row.mPoints);
    EXPECT_EQ(WrittenNotes(), row.mResult);
}

INSTANTIATE_TEST_SUITE_P(Rows, PianoRollResizeTest, ::testing::ValuesIn(kResizeRows), NameOfRow());

TEST_F(PianoRollEditingTest, AMovedStartKeepsTheParamsOfTheFirstStep)
{
    Roll();
    Load({{{2, 8}, 4.0f}}, {{{2, 8}, 0.7f}}, {{{2, 8}, 0.9f}});
    // The start goes from step 8 to step 10. The parameters travel with it, and the step left
    // behind falls back to the defaults, so no old values remain under an empty cell.
    Drag({{81, 25}, {101, 25}});
    EXPECT_FLOAT_EQ(Written(kParam1, 2, 10), 0.7f);
    EXPECT_FLOAT_EQ(Written(kParam2, 2, 10), 0.9f);
    EXPECT_FLOAT_EQ(Written(kParam1, 2, 8), 0.25f);
    EXPECT_FLOAT_EQ(Written(kParam2, 2, 8), 0.5f);
}

TEST_F(PianoRollEditingTest, APolyphonyLimitRefusesAThirdNoteOnAStep)
{
    Roll(R"(max-steps-per-column="2")");
    // Step 4 already has the two notes the limit allows. The attempts that follow, a click, a
    // moved start and a moved note, take different paths into that step, and the limit has to hold
    // on each.
    Load({{{0, 4}, 1.0f}, {{1, 4}, 1.0f}, {{5, 2}, 4.0f}, {{6, 8}, 1.0f}});
    const Notes loaded = WrittenNotes();
    Click(45, 35);
    EXPECT_EQ(WrittenNotes(), loaded);
    // The start of the note of row 5 moved into step 4: refused, the outline as at the press.
    Drag({{21, 55}, {41, 55}});
    EXPECT_EQ(WrittenNotes(), loaded);
    // A refused drag must also undo what it showed: the length is back at 4 and the step offset at
    // 0, otherwise the outline would no longer match the unchanged note.
    EXPECT_EQ(PianoRollTestAccess::GetCurrentLength(R()), 4.0f);
    EXPECT_EQ(PianoRollTestAccess::GetDragSteps(R()), 0);
    // The whole note of row 6 moved into step 4: refused.
    Drag({{85, 65}, {45, 65}});
    EXPECT_EQ(WrittenNotes(), loaded);
    // Into another step it moves.
    Drag({{85, 65}, {55, 65}});
    EXPECT_EQ(WrittenNotes().count({6, 5}), 1u);
}

TEST_F(PianoRollEditingTest, MovingWithAltCopiesAndWithoutItMoves)
{
    Roll();
    Load({{{2, 8}, 2.0f}}, {{{2, 8}, 0.7f}, {{2, 9}, 0.7f}});
    // The press in step 9, row 2 and the release in step 3, row 4 make an offset of -6 steps and
    // +2 rows, so the copy starts at row 4, step 2. Both of its steps take their first parameter
    // from the original.
    Drag({{90, 25}, {30, 45}}, false, juce::ModifierKeys::altModifier);
    EXPECT_EQ(WrittenNotes(), (Notes{{{2, 8}, 2.0f}, {{4, 2}, 2.0f}}));
    EXPECT_FLOAT_EQ(Written(kParam1, 4, 2), 0.7f);
    EXPECT_FLOAT_EQ(Written(kParam1, 4, 3), 0.7f);
    // Without alt the original itself moves by one step and one row up, and the earlier copy stays
    // where it is.
    Drag({{90, 25}, {100, 15}});
    EXPECT_EQ(WrittenNotes(), (Notes{{{1, 9}, 2.0f}, {{4, 2}, 2.0f}}));
}

TEST_F(PianoRollEditingTest, AMoveStopsAtTheLastStepAndAMovePastItChangesNothing)
{
    Roll();
    Load({{{2, 8}, 4.0f}});
    // The pointer goes from step 10 to step 15, an offset of 5 that would put the start at 13. A
    // note of 4 steps can start no later than 16 - 4 = 12, so it stops there.
    Drag({{100, 25}, {159, 25}});
    EXPECT_EQ(WrittenNotes(), (Notes{{{2, 12}, 4.0f}}));
    // Called directly, a move past the last possible start returns true and yet leaves the grid as
    // it was, so the return value does not tell whether the note moved.
    EXPECT_TRUE(R().MoveNote(2, 12, 2, 14, false, 0.0f));
    EXPECT_EQ(PianoRollTestAccess::GetStateGrid(R()).At(2, 12), 4.0f);
    EXPECT_EQ(PianoRollTestAccess::GetStateGrid(R()).At(2, 14), 0.0f);
}

TEST_F(PianoRollEditingTest, TheRowOffsetKeepsEverySelectedNoteInsideTheRows)
{
    Roll(R"(multi-select="1")");
    Load({{{1, 2}, 1.0f}, {{6, 5}, 1.0f}});
    // The rectangle is given in cells, as first step, first row, width in steps and height in
    // rows; this one covers the whole grid.
    R().SelectRect({0, 0, 16, 8});
    ASSERT_EQ(PianoRollTestAccess::GetSelection(R()).size(), 2u);
    // The pointer moves down by 6 rows, but the note in row 6 has only one row left. The offset is
    // limited to 1 for the whole selection, which keeps the distance between the notes.
    Drag({{25, 15}, {25, 75}});
    EXPECT_EQ(WrittenNotes(), (Notes{{{2, 2}, 1.0f}, {{7, 5}, 1.0f}}));
}

// Names the start value, the height at which the drag ends and the value expected for the whole
// note.
struct ValueDragRow
{
    std::string mName;
    bool mShift;
    float mStart;
    float mToY;
    float mResult;
};

// The drag starts at y 21 and 250 pixels make up the full range: ending at -29 is 50 pixels up and
// adds 0.2, ending at 46 is 25 down and takes 0.1 away. Results are limited to 0 to 1, so 0.9 +
// 0.2 stays at 1, and 500 pixels down from 0.1 stays at 0.
const ValueDragRow kValueDragRows[] = {
    {"Param1Up50", false, 0.3f, -29.0f, 0.5f},
    {"Param1Down25", false, 0.3f, 46.0f, 0.2f},
    {"Param1StaysAtOne", false, 0.9f, -29.0f, 1.0f},
    {"Param1StaysAtZero", false, 0.1f, 521.0f, 0.0f},
    {"Param2WithShift", true, 0.3f, -29.0f, 0.5f},
};

void PrintTo(const ValueDragRow& row, std::ostream* out)
{
    *out << row.mName;
}

class PianoRollValueDragTest : public PianoRollEditingTest,
                               public ::testing::WithParamInterface<ValueDragRow>
{
};

TEST_P(PianoRollValueDragTest, AVerticalDragOnTheTopQuarterSetsTheWholeNote)
{
    const ValueDragRow& row = GetParam();
    Roll();
    // The start value is put in the note's first step only; the drag has to spread its result over
    // steps 8 to 11 and stop before step 12.
    const Notes values{{{2, 8}, row.mStart}};
    Load({{{2, 8}, 4.0f}}, values, values);
    // The stop at y 10 makes the value change twice, and the result still has to match the total
    // distance from the press.
    Drag({{100, 21}, {100, 10}, {100, row.mToY}}, row.mShift);
    const int32_t id = row.mShift ? kParam2 : kParam1;
    for (int step = 8; step < 12; ++step)
    {
        EXPECT_NEAR(Written(id, 2, step), row.mResult, 1e-6f) << step;
    }
    EXPECT_EQ(Written(id, 2, 12), 0.0f);
    // The same start value was loaded in both layers, so a drag that wrote to the wrong one would
    // show here.
    EXPECT_FLOAT_EQ(Written(row.mShift ? kParam1 : kParam2, 2, 8), row.mStart);
}

INSTANTIATE_TEST_SUITE_P(Rows, PianoRollValueDragTest, ::testing::ValuesIn(kValueDragRows),
                         NameOfRow());

TEST_F(PianoRollEditingTest, ARubberBandSelectsTheNotesItTouchesAndIsDrawnInWhite)
{
    Roll(R"(multi-select="1")");
    Load({{{1, 2}, 2.0f}, {{3, 5}, 1.0f}, {{6, 12}, 1.0f}});
    // The hover is over empty space, so no note is grabbed and the drag opens a band from step 2,
    // row 0 to step 6, row 4. The note at row 6, step 12 lies outside it.
    Hover(25, 5);
    Press(25, 5);
    DragTo(65, 45);
    EXPECT_EQ(PianoRollTestAccess::GetMode(R()), JuceKestavoLib::DragRubberBand);
    EXPECT_THAT(PianoRollTestAccess::GetSelection(R()),
                ElementsAre(PianoRoll::Cell{1, 2}, PianoRoll::Cell{3, 5}));
    const juce::Image band = Paint();
    // The band: steps 2 .. 6 and rows 0 .. 4, outlined two pixels wide.
    for (const auto& [x, y] :
         {std::pair{20, 25}, {21, 25}, {69, 25}, {68, 25}, {45, 0}, {45, 1}, {45, 49}, {45, 48}})
    {
        EXPECT_EQ(band.getPixelAt(x, y).getARGB(), 0xFFFFFFFFu) << x << ", " << y;
    }
    // One pixel further in than the outline, the band must not be solid white.
    EXPECT_NE(band.getPixelAt(23, 25).getARGB(), 0xFFFFFFFFu);
    Release(65, 45);
    EXPECT_EQ(PianoRollTestAccess::GetMode(R()), JuceKestavoLib::DragNone);
    // After the release the same spot is painted without the band.
    EXPECT_NE(Paint().getPixelAt(45, 48).getARGB(), 0xFFFFFFFFu);
}

TEST_F(PianoRollEditingTest, TheEditedNoteIsOutlinedAtTheLengthTheDragShows)
{
    Roll(R"(multi-select="1")");
    Load({{{2, 8}, 4.0f}, {{5, 1}, 2.0f}});
    Hover(118, 25);
    Press(118, 25);
    // x 135 is step 13, so the shown length is 6 while the button is still held.
    DragTo(135, 25);
    // Two steps longer: the outline runs from x 80 to 80 + 5.95 steps, one pixel wide.
    const juce::Image dragging = Paint();
    const auto white = [](const juce::Image& image, int x, int y)
    { return image.getPixelAt(x, y).getARGB() == 0xFFFFFFFFu; };
    // The rows at the note's top and bottom are left out, so only the vertical left edge is
    // tested.
    for (int y = 22; y <= 28; ++y)
    {
        EXPECT_TRUE(white(dragging, 80, y)) << y;
        EXPECT_FALSE(white(dragging, 82, y)) << y;
    }
    // The right edge ends at 80 + 59.5 = 139.5, so this pixel is only partly covered and is tested
    // for brightness instead of pure white.
    EXPECT_GT(dragging.getPixelAt(139, 25).getBrightness(), 0.6f);
    EXPECT_FALSE(white(dragging, 125, 25));
    Release(135, 25);
    EXPECT_EQ(WrittenNotes().at({2, 8}), 6.0f);
    // The edited note stays outlined; the selected notes get an outline of their own.
    EXPECT_TRUE(white(Paint(), 80, 25));
    // Selects steps 0 to 3 of row 5, which touches the note starting at step 1, hence the outline
    // at x 10.
    R().SelectRect({0, 5, 4, 1});
    EXPECT_TRUE(white(Paint(), 10, 55));
    // When the environment variable names a folder, the picture of the running drag is saved there
    // for viewing; the test's result does not depend on it.
    if (const char* folder = std::getenv("VELTRANE_SHOTS"))
    {
        const std::string png = PngBytes(dragging);
        juce::File(folder)
            .getChildFile("ResizeOutline.png")
            .replaceWithData(png.data(), png.size());
    }
}

TEST_F(PianoRollEditingTest, SelectedNotesMoveTogetherAndTheDeleteKeyErasesThemAtOnce)
{
    Roll(R"(multi-select="1" enable-del-key="1")");
    Load({{{1, 2}, 2.0f}, {{3, 5}, 1.0f}, {{6, 12}, 1.0f}});
    Drag({{25, 5}, {65, 45}});
    // The first gesture selected two notes with the rubber band. This one grabs the first of them
    // in its middle and moves both by 2 steps and 1 row; the selection has to follow to the new
    // cells, because the delete key works on it next.
    Drag({{25, 15}, {45, 25}});
    EXPECT_EQ(WrittenNotes(), (Notes{{{2, 4}, 2.0f}, {{4, 7}, 1.0f}, {{6, 12}, 1.0f}}));
    EXPECT_THAT(PianoRollTestAccess::GetSelection(R()),
                ElementsAre(PianoRoll::Cell{2, 4}, PianoRoll::Cell{4, 7}));
    TakeCalls();
    EXPECT_TRUE(R().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(WrittenNotes(), (Notes{{{6, 12}, 1.0f}}));
    // Two notes are erased with a single write of the state blob, not one write for each note.
    EXPECT_EQ(WritesOf(kState, TakeCalls()), 1u);
    EXPECT_TRUE(PianoRollTestAccess::GetSelection(R()).empty());
}

TEST_F(PianoRollEditingTest, CtrlASelectsEveryNoteAndLeavesTheKeyUnconsumed)
{
    Roll(R"(multi-select="1" enable-select-all="1")");
    Load({{{1, 2}, 2.0f}, {{3, 5}, 1.0f}, {{6, 12}, 1.0f}});
    // The selection is made although the key is reported as not handled, so JUCE can still offer
    // it to other components. The return value cannot serve as a sign that something was selected.
    EXPECT_FALSE(R().keyPressed(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_THAT(PianoRollTestAccess::GetSelection(R()),
                ElementsAre(PianoRoll::Cell{1, 2}, PianoRoll::Cell{3, 5}, PianoRoll::Cell{6, 12}));
    EXPECT_FALSE(R().keyPressed(juce::KeyPress('b')));
}

TEST_F(PianoRollEditingTest, TheDeleteKeyErasesTheEditedNoteOnlyWhenEnabled)
{
    Roll(R"(enable-del-key="1")");
    Load({{{2, 8}, 4.0f}});
    // With no note edited yet the key has nothing to erase and is passed on; the click below makes
    // the note the edited one, and only then is the key consumed.
    EXPECT_FALSE(R().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    Click(105, 25);
    EXPECT_TRUE(R().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(WrittenNotes(), (Notes{}));
}

TEST_F(PianoRollEditingTest, FreeDrawLeavesOneNotePerStepInTheRowUnderThePointer)
{
    Roll(R"(free-draw="1" max-steps-per-column="1")");
    // The note in row 6, step 3 stands in the way of the stroke and has to give way to the one
    // drawn in that column.
    Load({{{6, 3}, 1.0f}});
    // The stroke visits step 2 first in row 4 and then in row 3, and only the last row remains.
    // The repeated first point must not add or remove anything.
    Drag({{5, 35}, {5, 35}, {15, 35}, {25, 45}, {25, 35}, {35, 55}, {45, 35}});
    EXPECT_EQ(
        WrittenNotes(),
        (Notes{{{3, 0}, 1.0f}, {{3, 1}, 1.0f}, {{3, 2}, 1.0f}, {{5, 3}, 1.0f}, {{3, 4}, 1.0f}}));
    // A drawn note takes its first parameter from its row, divided by 127, in place of the default
    // 0.25.
    EXPECT_FLOAT_EQ(Written(kParam1, 3, 2), 3.0f / 127.0f);
    EXPECT_FLOAT_EQ(Written(kParam1, 5, 3), 5.0f / 127.0f);
}

TEST_F(PianoRollEditingTest, ATrackLengthDragChangesItsRowUnderPolyrhythmElseEveryRow)
{
    Roll();
    TestSupport::LogCapture capture;
    // While this parameter is 1 each row keeps its own length, so the drag in row 3 sets only that
    // row: x 100 is 10 steps. Once it is back at 0, the drag in row 1 to x 60 sets all eight rows
    // to 6.
    SetNumber(kPoly, 1.0f);
    Drag({{158, 35}, {100, 35}});
    EXPECT_EQ(Held(kLength), (std::vector<float>{16, 16, 16, 10, 16, 16, 16, 16}));
    EXPECT_TRUE(
        capture.Contains("gui", LogLevel::Debug, "[PianoRoll Row 3]: Moving Track Length to 10"))
        << capture.Dump();
    SetNumber(kPoly, 0.0f);
    Drag({{158, 15}, {60, 15}});
    EXPECT_EQ(Held(kLength), std::vector<float>(8, 6.0f));
    // A length above the 16 steps and a row past the last one are both refused, and the lengths
    // stay as they were.
    EXPECT_FALSE(R().SetTrackLength(0, 17));
    EXPECT_FALSE(R().SetTrackLength(8, 4));
    EXPECT_EQ(PianoRollTestAccess::GetTrackLength(R()), std::vector<float>(8, 6.0f));
}

TEST_F(PianoRollEditingTest, WithEditAClickMakesTheNoteTheTargetOfTheValueSlots)
{
    Roll(R"(edit="1")");
    Load({{{2, 8}, 4.0f}});
    Click(105, 25);
    EXPECT_EQ(PianoRollTestAccess::GetSelectedCell(R()), (PianoRoll::Cell{2, 8}));
    // The slot carries no cell of its own, so its value goes to the note that the click selected.
    TestSupport::SlotOf<void(int, float)>(R(), "CurrentEditedParam1Changed")(0, 0.8f);
    EXPECT_FLOAT_EQ(Written(kParam1, 2, 8), 0.8f);
    EXPECT_EQ(PianoRollTestAccess::GetEditedCell(R()), (PianoRoll::Cell{2, 8}));
}

TEST_F(PianoRollEditingTest, WithoutShowSelectedStepTheReleaseClearsTheEditedCell)
{
    Roll(R"(show-selected-step="0")");
    Load({{{2, 8}, 4.0f}});
    Click(105, 25);
    // The cell (-1, -1) stands for no edited note; the length shown for it goes back to 0 with it.
    EXPECT_EQ(PianoRollTestAccess::GetEditedCell(R()), (PianoRoll::Cell{-1, -1}));
    EXPECT_EQ(PianoRollTestAccess::GetCurrentLength(R()), 0.0f);
}

TEST_F(PianoRollEditingTest, ARightDragErasesTheNotesItCrosses)
{
    Roll();
    Load({{{2, 3}, 1.0f}, {{2, 5}, 2.0f}, {{4, 5}, 1.0f}});
    Hover(35, 25);
    Press(35, 25, true);
    // This point is still in step 3, whose note the press has already erased, so it must change
    // nothing.
    DragTo(36, 25, true);
    DragTo(45, 25, true);
    // The pointer jumps from step 4 to step 6, the second step of the note starting at 5. The note
    // is erased all the same, since its start is looked up from the step that was hit; the note in
    // row 4 is not crossed.
    DragTo(65, 25, true);
    Release(65, 25, true);
    EXPECT_EQ(WrittenNotes(), (Notes{{{4, 5}, 1.0f}}));
}

TEST_F(PianoRollEditingTest, TheDragKeepsItsAnchorWhenTheRollMovesOnScreen)
{
    Roll();
    Load({{{2, 8}, 4.0f}});
    Hover(100, 25);
    Press(100, 25);
    // The roll scrolls 30 pixels left under a still pointer: the note stays where it was.
    R().setTopLeftPosition(R().getX() - 30, R().getY());
    DragTo(70, 25);
    Release(70, 25);
    EXPECT_EQ(WrittenNotes(), (Notes{{{2, 8}, 4.0f}}));
}

// CellAt takes x and y but returns row and step. Its upper limits are one past the last cell, so a
// point on or beyond the far corner gives (8, 16), which is no valid index into the grid and has
// to be checked by whoever uses it. NaN gives 0.
TEST_F(PianoRollEditingTest, CellsComeFromPointsLimitedToTheRoll)
{
    Roll();
    EXPECT_EQ(R().CellAt(0, 0), (PianoRoll::Cell{0, 0}));
    EXPECT_EQ(R().CellAt(159.9f, 79.9f), (PianoRoll::Cell{7, 15}));
    EXPECT_EQ(R().CellAt(-500, -1e9f), (PianoRoll::Cell{0, 0}));
    EXPECT_EQ(R().CellAt(1e9f, 80), (PianoRoll::Cell{8, 16}));
    EXPECT_EQ(R().CellAt(std::numeric_limits<float>::quiet_NaN(), 5), (PianoRoll::Cell{0, 0}));
}

TEST_F(PianoRollEditingTest, EventsFarOutsideTheRollTouchNoCellOutsideTheGrid)
{
    Roll(R"(multi-select="1")");
    Load({{{7, 15}, 1.0f}});
    // The points lie before the origin, far beyond the roll and exactly on its far edge, where the
    // cell is one past the last. The drags also flip and stretch them, so every part of a gesture
    // sees such positions.
    for (const auto& [x, y] :
         {std::pair{-500.0f, -500.0f}, {1e9f, 1e9f}, {160.0f, 80.0f}, {-1.0f, 80.0f}})
    {
        Hover(x, y);
        Press(x, y);
        DragTo(-x, y * 3.0f);
        DragTo(x * 7.0f, -y);
        Release(x, y);
    }
    Click(1e9f, 1e9f, true);
    // 8 rows x 16 steps are 128 cells; the written grid must keep that size.
    EXPECT_EQ(Held(kState).size(), 128u);
}

TEST_F(PianoRollEditingTest, PresetLengthsPastTheRowStayInsideIt)
{
    Roll();
    // Only two steps are left in the row from step 14, while the length says 100. Row 3, step 0
    // follows row 2, step 15 directly in the flat storage, so the note placed there would be the
    // first to suffer if an edit ran past its row.
    Load({{{2, 14}, 100.0f}, {{3, 0}, 1.0f}});
    Hover(145, 25);
    Drag({{145, 25}, {105, 25}});
    Hover(155, 25);
    Drag({{155, 25}, {125, 25}});
    Drag({{141, 25}, {21, 25}});
    EXPECT_EQ(WrittenNotes().at({3, 0}), 1.0f);
    // Half steps: an end in the last step's second half clears up to the row's last cell only.
    EXPECT_TRUE(R().ResizeNoteEndHalf(2, 14, 15.5f));
    EXPECT_EQ(PianoRollTestAccess::GetStateGrid(R()).At(3, 0), 1.0f);
    // The stored length may reach beyond the row, as 14 + 2.5 = 16.5 does; it is the cells being
    // cleared that have to stay inside it.
    EXPECT_FLOAT_EQ(PianoRollTestAccess::GetStateGrid(R()).At(2, 14), 2.5f);
    EXPECT_FALSE(R().ResizeNoteEndHalf(2, 14, 16.0f));
    EXPECT_FALSE(R().ResizeNoteEndHalf(2, 14, std::numeric_limits<float>::quiet_NaN()));
}

TEST_F(PianoRollEditingTest, HugeAndBrokenPresetLengthsAreEditedWithoutLeavingTheGrid)
{
    Roll(R"(length-in-half-steps="1")");
    // Converting such a float to int without limiting it first is undefined in C++, and so is
    // converting NaN. Each length goes through all the gestures below, with the grid loaded afresh
    // in between.
    for (const float length : {1e30f, std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(), -4.0f})
    {
        SCOPED_TRACE(length);
        Load({{{2, 14}, length}, {{3, 0}, 1.0f}});
        // On a normal note these presses would fall on the start edge, the middle and the top
        // quarter, and the last one at the roll's right border.
        for (const std::vector<juce::Point<float>>& gesture :
             std::vector<std::vector<juce::Point<float>>>{{{141, 25}, {21, 25}},
                                                          {{145, 25}, {5, 25}},
                                                          {{145, 21}, {145, 1}},
                                                          {{159, 25}, {150, 65}}})
        {
            Drag(gesture);
        }
        EXPECT_EQ(WrittenNotes().at({3, 0}), 1.0f);
        EXPECT_EQ(Held(kState).size(), 128u);
    }
}

TEST_F(PianoRollEditingTest, NoteOperationsRefuseCellsOutsideTheGrid)
{
    Roll();
    Load({{{2, 8}, 4.0f}});
    EXPECT_FALSE(R().AddNote(-1, 0));
    EXPECT_FALSE(R().AddNote(0, 16));
    // Rows run from 0 to 7 and steps from 0 to 15, so 8 and 16 are the first values that have to
    // be refused, along with -1.
    EXPECT_FALSE(R().EraseNote(8, 0, true));
    EXPECT_FALSE(R().MoveNoteStart(2, 8, 16));
    EXPECT_FALSE(R().MoveNoteStart(2, 8, -1));
    EXPECT_FALSE(R().ResizeNoteEnd(2, 8, 16));
    EXPECT_FALSE(R().MoveNote(2, 8, 8, 8, false, 0.0f));
    // A move onto the note's own cell is refused too, as there is nothing to change.
    EXPECT_FALSE(R().MoveNote(2, 8, 2, 8, false, 0.0f));
    EXPECT_FALSE(R().ChangeParam1(2, 16, 0.1f));
    EXPECT_FALSE(R().ChangeParam2(-1, 8, 0.1f));
    // The note covers steps 8 to 11, so step 11 leads back to its start and step 12 gives -1,
    // meaning no note. In half steps 11.5 still belongs to it.
    EXPECT_EQ(R().FindNoteStart(2, 11), 8);
    EXPECT_EQ(R().FindNoteStart(2, 12), -1);
    EXPECT_EQ(R().FindNoteStart(9, 0), -1);
    EXPECT_EQ(R().FindNoteStartHalf(2.0f, 11.5f), 8);
    EXPECT_EQ(R().FindNoteStartHalf(2.0f, -0.5f), -1);
    // Comparing the complete grid shows that none of the refused calls left a partial change.
    EXPECT_EQ(PianoRollTestAccess::GetStateGrid(R()).mValues, Grid({{{2, 8}, 4.0f}}));
}
} // namespace
} // namespace Kestavo::KeyboardsTest
