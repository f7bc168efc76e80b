/*
 * Plays mouse gestures and keys on a single free piano roll and checks the result in three places:
 * the committed notes, the table last told to a listener, and the image in the notes parameter.
 * Hold sets the starting notes and clears the logs; Down, Drag and Up, or Key, then act on the
 * roll directly. During a mouse drag only the listener's table changes, and the image is written
 * on release. Arrow keys differ: they write the image at once while the committed notes still
 * wait. The last fixture builds a whole document to check a signal.
 */
#include "ActionsTestBuilder.h"
#include "FreePianoRollFixture.h"
#include "KeyboardsFixture.h"
#include "TempFolder.h"
#include "widgets/keyboards/FreePianoRoll.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <limits>
#include <string>
#include <vector>

namespace Kestavo::KeyboardsTest
{
namespace
{
using Roll = FreePianoRoll1024;
using Strings = std::vector<std::string>;

// A 320 x 128 roll of 32 steps and 16 rows from note 60: a step is 10 pixels, a row 8 (note 75 is
// the top row).
constexpr float kEditingStep = 10.0f;
// 128 pixels over 16 rows. Like the step of 10 pixels, it must agree with the size and the counts
// in EditingRollXml, or the helpers X and Y point at the wrong places.
constexpr float kRow = 8.0f;
constexpr int kLowest = 60;

std::string EditingRollXml(const std::string& attributes = {})
{
    return R"(<freepianoroll title="Roll" x="0" y="0" w="320" h="128" rows-count="16" )"
           R"(min-midi-note="60" track-max-length="32" )" +
           attributes + ">" + kRollParams + "</freepianoroll>";
}

/** x of a step position. */
float X(float step)
{
    return step * kEditingStep;
}

/** y of the middle of a note's row. */
float Y(int pitch)
{
    // Pitches grow upwards while y grows downwards, hence the subtraction. Note 60 gives 124, 64
    // gives 92 and 75 gives 4, each in the middle of its row.
    return 128.0f - (static_cast<float>(pitch - kLowest) + 0.5f) * kRow;
}

const juce::ModifierKeys kNone;
const juce::ModifierKeys kShift(juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys kAlt(juce::ModifierKeys::altModifier);
// In JUCE the command modifier is Ctrl on Windows and Linux and the Cmd key on macOS, so tests use
// it for the shortcuts on all platforms.
const juce::ModifierKeys kCommand(juce::ModifierKeys::commandModifier);
const juce::ModifierKeys kShiftAlt(juce::ModifierKeys::shiftModifier |
                                   juce::ModifierKeys::altModifier);
const juce::ModifierKeys kCommandShift(juce::ModifierKeys::commandModifier |
                                       juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys kEverything(juce::ModifierKeys::commandModifier |
                                     juce::ModifierKeys::shiftModifier |
                                     juce::ModifierKeys::altModifier);

/** One note as the image stores it. */
struct Stored
{
    float mStart;
    float mLength;
    int mPitch;
    int mVelocity;
    bool mSelected;
};

class FreePianoRollEditingTest : public KeyboardsFixture
{
protected:
    // The parameters are added before the roll that refers to them is built. A missing roll ends
    // in an exception because the ASSERT macros cannot be used in a constructor; the listener is
    // attached last and from then on receives the roll's tables.
    FreePianoRollEditingTest()
    {
        AddRollParameters(mModel);
        Build(EditingRollXml());
        mRoll = dynamic_cast<Roll*>(mBuilder.Find("Roll"));
        if (mRoll == nullptr)
        {
            throw std::runtime_error("no roll");
        }
        mRoll->AddListener(mListener);
    }

    /** The committed notes become these (written, so the image holds them). */
    void Hold(const std::vector<PianoRollNote>& notes)
    {
        FreePianoRollNoteTable& table = mRoll->GetCurrentNotes();
        table.count = static_cast<uint32_t>(notes.size());
        for (std::size_t index = 0; index < notes.size(); ++index)
        {
            table.notes[index] = notes[index];
        }
        // The table is the roll's own, edited in place, and SetNotes carries it into the parameter
        // image. Clearing the edit state and both logs afterwards keeps this preparation out of
        // what the test counts.
        mRoll->SetNotes(table);
        mRoll->ResetEditState();
        TakeCalls();
        mLog.clear();
    }

    // The event is in the roll's own coordinates. The button is added to the given modifiers, also
    // for moves, and the mouse-down position is read from mDownX and mDownY, so Down must set
    // those first.
    juce::MouseEvent Pointer(float x, float y, juce::ModifierKeys mods, int clicks = 1,
                             bool right = false)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        const juce::ModifierKeys withButton =
            mods.withFlags(right ? juce::ModifierKeys::rightButtonModifier
                                 : juce::ModifierKeys::leftButtonModifier);
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {x, y}, withButton,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, mRoll, mRoll, now, {mDownX, mDownY}, now, clicks,
            false);
    }

    void Down(float x, float y, juce::ModifierKeys mods = kNone)
    {
        mDownX = x;
        mDownY = y;
        // The mode of a gesture is found by the hover test, so the move to the same point, with
        // the same modifiers, has to come before the press.
        mRoll->mouseMove(Pointer(x, y, mods));
        mRoll->mouseDown(Pointer(x, y, mods));
    }

    void Drag(float x, float y, juce::ModifierKeys mods = kNone)
    {
        mRoll->mouseDrag(Pointer(x, y, mods));
    }

    void Up(float x, float y, juce::ModifierKeys mods = kNone)
    {
        mRoll->mouseUp(Pointer(x, y, mods));
    }

    void Click(float x, float y, juce::ModifierKeys mods = kNone)
    {
        Down(x, y, mods);
        Up(x, y, mods);
    }

    /** What JUCE sends for a double click: press, release, press, double click, release. */
    void DoubleClick(float x, float y)
    {
        // The first click is a full click and has its own effect, such as deselecting other notes,
        // before the double click acts. Tests have to expect both.
        Click(x, y);
        Down(x, y);
        mRoll->mouseDoubleClick(Pointer(x, y, kNone, 2));
        Up(x, y);
    }

    bool Key(int code, juce::ModifierKeys mods = kNone)
    {
        // The key goes straight to the roll, so keyboard focus plays no part. The result tells
        // whether the roll used it.
        return mRoll->keyPressed(juce::KeyPress(code, mods, 0));
    }

    /** The notes of the data parameter's image. */
    std::vector<Stored> Image()
    {
        // Reads the bytes back independently of the roll's own code: a four-byte count, then
        // twelve bytes per note. For the second note, k = 1, the start is at 16, the length at 20,
        // the pitch at 24, the velocity at 25 and the selected bit in byte 27.
        const std::vector<uint8_t>& bytes = mModel.Parameter(kNotesId).mData;
        std::vector<Stored> notes;
        // A wrong size would make the offsets below run past the end, so it is reported and an
        // empty list returned. ADD_FAILURE is used because ASSERT needs a void function.
        if (bytes.size() != kImageSize)
        {
            ADD_FAILURE() << "image of " << bytes.size() << " bytes";
            return notes;
        }
        const uint32_t count = At<uint32_t>(bytes, 0);
        // The second condition keeps the reads inside the image even if the stored count is wrong.
        for (std::size_t k = 0; k < count && k < 1024; ++k)
        {
            notes.push_back({At<float>(bytes, 4 + 12 * k), At<float>(bytes, 8 + 12 * k),
                             bytes[12 + 12 * k], bytes[13 + 12 * k],
                             (bytes[15 + 12 * k] & 1) != 0});
        }
        return notes;
    }

    /** The table the companion was told of last. */
    const FreePianoRollNoteTable& Shown() const { return mListener.mLast; }

    int ImageWrites()
    {
        int writes = 0;
        for (const std::string& call : TakeCalls())
        {
            writes += call.rfind("SetValueFromData 302", 0) == 0 ? 1 : 0;
        }
        return writes;
    }

    Roll* mRoll = nullptr;
    Strings mLog;
    // Declared after mLog, which it is given. As a member of the derived fixture it is destroyed
    // before the component tree in the base, so the roll is still there when its listener goes.
    RecordingListener mListener{"L", mLog};
    float mDownX = 0.0f;
    float mDownY = 0.0f;
};

// Compares by position, so expected notes must be listed in the order of the image, which these
// tests expect by start. Starts and lengths come from pixel arithmetic and get a small tolerance;
// the other values must match exactly.
void ExpectNotes(const std::vector<Stored>& actual, const std::vector<Stored>& expected)
{
    // The sizes are compared first, as the loop indexes both lists by the expected count. A
    // mismatch ends only this function, and the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_NEAR(actual[index].mStart, expected[index].mStart, 1e-4f);
        EXPECT_NEAR(actual[index].mLength, expected[index].mLength, 1e-4f);
        EXPECT_EQ(actual[index].mPitch, expected[index].mPitch);
        EXPECT_EQ(actual[index].mVelocity, expected[index].mVelocity);
        EXPECT_EQ(actual[index].mSelected, expected[index].mSelected);
    }
}

TEST_F(FreePianoRollEditingTest, AClickOnEmptySpacePutsTheCursorOnTheNearestStepAndDeselects)
{
    Hold({Note(2, 1, 64, 100, 0, PianoRollNote::kSelected)});
    mRoll->SetRange(2.0f, 3.0f);
    // 5.4 is rounded to 5, and both ends of the range go there.
    Click(X(5.4f), Y(70));
    EXPECT_EQ(mRoll->GetRangeStart(), 5.0f);
    EXPECT_EQ(mRoll->GetRangeEnd(), 5.0f);
    EXPECT_FALSE(mRoll->GetCurrentNotes().notes[0].IsSelected());
    EXPECT_EQ(ImageWrites(), 0) << "a click changes no note";

    // With Shift on an empty range, the pointer's step becomes the start when it lies before it.
    Click(X(2.8f), Y(70), kShift);
    EXPECT_EQ(mRoll->GetRangeStart(), 3.0f);
    EXPECT_EQ(mRoll->GetRangeEnd(), 5.0f);
    // Else the nearer end moves.
    Click(X(7.6f), Y(70), kShift);
    EXPECT_EQ(mRoll->GetRangeStart(), 3.0f);
    EXPECT_EQ(mRoll->GetRangeEnd(), 8.0f);
    Click(X(1.2f), Y(70), kShift);
    EXPECT_EQ(mRoll->GetRangeStart(), 1.0f);
    EXPECT_EQ(mRoll->GetRangeEnd(), 8.0f);
}

TEST_F(FreePianoRollEditingTest, DoubleClicksAddReplaceOrRemoveNotes)
{
    Hold({Note(3, 0.3f, 64, 50), Note(10, 2, 66, 90)});
    // On empty space in step 3 where the short note of the same pitch starts: replaced.
    DoubleClick(X(3.6f), Y(64));
    ExpectNotes(Image(), {{3, 1, 64, 100, true}, {10, 2, 66, 90, false}});
    EXPECT_EQ(mRoll->GetRangeStart(), 3.0f);
    EXPECT_EQ(mRoll->GetRangeEnd(), 4.0f);
    // On a note: removed.
    DoubleClick(X(11.0f), Y(66));
    // The press on the other note deselected the first.
    ExpectNotes(Image(), {{3, 1, 64, 100, false}});
    // Outside the major scale (C#): nothing added.
    mModel.Parameter(kScaleId).mValue = 1.0f / 17.0f;
    // The value was put straight into the parameter, so the roll has to be told to read it.
    mRoll->UpdateViewFromModel(kScaleId);
    DoubleClick(X(20.5f), Y(61));
    EXPECT_EQ(Image().size(), 1u);
    DoubleClick(X(20.5f), Y(62));
    ExpectNotes(Image(), {{3, 1, 64, 100, false}, {20, 1, 62, 100, true}});
}

struct SnapStep
{
    float mDelta;
    juce::ModifierKeys mMods;
    float mStart;
};

// One gesture: the note's start, then the drags made in order without releasing the button. Each
// delta is counted in steps from the grab point, not from the drag before, and mStart is where the
// note must be shown after it.
struct SnapCase
{
    const char* mName;
    float mNoteStart;
    std::vector<SnapStep> mSteps;
};

class FreePianoRollSnapTest : public FreePianoRollEditingTest,
                              public ::testing::WithParamInterface<SnapCase>
{
};

TEST_P(FreePianoRollSnapTest, MovesFollowThePointerFreelyThenSnap)
{
    const SnapCase& row = GetParam();
    Hold({Note(row.mNoteStart, 2, 64)});
    // One step into a note two steps long is its middle, well away from both edges, so the press
    // moves the note and does not resize it.
    const float grab = row.mNoteStart + 1.0f;
    Down(X(grab), Y(64));
    ASSERT_EQ(mRoll->GetMouseMode(), Roll::kModeMove);
    for (const SnapStep& step : row.mSteps)
    {
        SCOPED_TRACE(step.mDelta);
        Drag(X(grab + step.mDelta), Y(64), step.mMods);
        EXPECT_NEAR(Shown().notes[0].start, step.mStart, 1e-4f);
        EXPECT_EQ(ImageWrites(), 0) << "nothing is written while dragging";
    }
    const SnapStep& last = row.mSteps.back();
    // The release repeats the last position and modifiers, so what is written must equal what was
    // last shown.
    Up(X(grab + last.mDelta), Y(64), last.mMods);
    ASSERT_EQ(Image().size(), 1u);
    EXPECT_NEAR(Image()[0].mStart, last.mStart, 1e-4f);
}

const SnapCase kSnapCases[] = {
    {"OnTheGrid",
     4.0f,
     {{0.15f, kNone, 4.0f},
      {-0.15f, kNone, 4.0f},
      {0.5f, kNone, 4.5f},
      {0.9f, kNone, 4.9f},
      {1.4f, kNone, 5.0f},
      {1.6f, kNone, 6.0f},
      {0.15f, kNone, 4.0f},
      {-1.45f, kNone, 3.0f}}},
    {"OffTheGridItKeepsItsOffsetOrLandsOnTheGrid",
     4.25f,
     {{1.3f, kNone, 5.25f}, {1.6f, kNone, 6.0f}, {1.9f, kNone, 6.25f}}},
    {"WithAltNeverSnapped", 4.0f, {{0.15f, kAlt, 4.15f}, {1.4f, kAlt, 5.4f}, {2.05f, kAlt, 6.05f}}},
};

INSTANTIATE_TEST_SUITE_P(Moves, FreePianoRollSnapTest, ::testing::ValuesIn(kSnapCases),
                         NameOfRow());

TEST_F(FreePianoRollEditingTest, TheHoverTestSetsTheModeAndTheCursor)
{
    Hold({Note(4, 2, 64)});

    // The note spans x 40 to 60. The first and third points are one pixel inside its edges, and
    // the middle point is tried with several modifiers, which choose the mode there. Step 9 is off
    // the note.
    const struct
    {
        float mX;
        juce::ModifierKeys mMods;
        Roll::MouseMode mMode;
        juce::MouseCursor::StandardCursorType mCursor;
    } cases[] = {
        {X(4.1f), kNone, Roll::kModeResizeStart, juce::MouseCursor::LeftEdgeResizeCursor},
        {X(5.0f), kNone, Roll::kModeMove, juce::MouseCursor::UpDownLeftRightResizeCursor},
        {X(5.9f), kNone, Roll::kModeResizeEnd, juce::MouseCursor::RightEdgeResizeCursor},
        {X(5.0f), kAlt, Roll::kModeVelocity, juce::MouseCursor::UpDownResizeCursor},
        {X(5.0f), kShift, Roll::kModeToggle, juce::MouseCursor::NormalCursor},
        {X(9.0f), kNone, Roll::kModeNone, juce::MouseCursor::NormalCursor},
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.mX);
        mRoll->mouseMove(Pointer(row.mX, Y(64), row.mMods));
        EXPECT_EQ(mRoll->GetMouseMode(), row.mMode);
        EXPECT_TRUE(mRoll->getMouseCursor() == juce::MouseCursor(row.mCursor));
    }
}

TEST_F(FreePianoRollEditingTest, ResizesStopAtATenthOfAStepAndInsideTheGrid)
{
    Hold({Note(4, 2, 64)});
    Down(X(4.1f), Y(64));
    ASSERT_EQ(mRoll->GetMouseMode(), Roll::kModeResizeStart);
    // The end at 6 stays fixed while the start is dragged, so the start stops at 5.9 and leaves
    // the least length of 0.1. Dragged far to the left it stops at 0, and the note becomes 6 long.
    Drag(X(20.0f), Y(64));
    EXPECT_NEAR(Shown().notes[0].start, 5.9f, 1e-4f);
    EXPECT_NEAR(Shown().notes[0].length, 0.1f, 1e-4f);
    Drag(X(-50.0f), Y(64));
    Up(X(-50.0f), Y(64));
    ExpectNotes(Image(), {{0, 6, 64, 100, true}});

    Down(X(5.9f), Y(64));
    ASSERT_EQ(mRoll->GetMouseMode(), Roll::kModeResizeEnd);
    Drag(X(400.0f), Y(64));
    Up(X(400.0f), Y(64));
    ExpectNotes(Image(), {{0, 32, 64, 100, true}});
    // The note now ends at 32, so the grip for its end has moved to 31.9. Pulled past its start,
    // it keeps a length of 0.1.
    Down(X(31.9f), Y(64));
    ASSERT_EQ(mRoll->GetMouseMode(), Roll::kModeResizeEnd);
    Drag(X(-100.0f), Y(64));
    Up(X(-100.0f), Y(64));
    ExpectNotes(Image(), {{0, 0.1f, 64, 100, true}});
}

TEST_F(FreePianoRollEditingTest, AGroupMoveStopsAtTheGridAndTheRowsKeepingItsShape)
{
    Hold({Note(1, 1, 60, 100, 0, PianoRollNote::kSelected),
          Note(5, 1, 70, 100, 0, PianoRollNote::kSelected)});
    mRoll->SetRange(1.0f, 6.0f);
    Down(X(1.5f), Y(60));
    // The pointer asks for 3 steps to the left, but the first note has only 1, so the whole group
    // moves by 1 and the distance of 4 steps is kept.
    Drag(X(-1.5f), Y(60));
    EXPECT_EQ(Shown().notes[0].start, 0.0f);
    EXPECT_EQ(Shown().notes[1].start, 4.0f);
    // Ten rows up are asked for, and the upper note, at 70, has 5 left below the top row. Both
    // notes move by 5.
    Drag(X(1.5f), Y(60) - 10 * kRow);
    EXPECT_EQ(Shown().notes[0].pitch, 65);
    EXPECT_EQ(Shown().notes[1].pitch, 75);
    // To the right the last note's end at 6 can go to 32, which is 26 steps: 1 and 5 become 27 and
    // 31. The lower note is already in the bottom row, so the pitches return to where they began.
    Drag(X(40.0f), Y(60) + 3 * kRow);
    EXPECT_EQ(Shown().notes[0].start, 27.0f);
    EXPECT_EQ(Shown().notes[1].start, 31.0f);
    EXPECT_EQ(Shown().notes[0].pitch, 60);
    Up(X(40.0f), Y(60) + 3 * kRow);
    ExpectNotes(Image(), {{27, 1, 60, 100, true}, {31, 1, 70, 100, true}});
    // The range moves by the same 26 steps as the notes, from 1 to 6 to 27 to 32.
    EXPECT_EQ(mRoll->GetRangeStart(), 27.0f);
    EXPECT_EQ(mRoll->GetRangeEnd(), 32.0f);
}

TEST_F(FreePianoRollEditingTest, CtrlWhileMovingCopiesTheSelectionUpToTheRoom)
{
    Hold({Note(1, 1, 60, 100, 0, PianoRollNote::kSelected)});
    Down(X(1.5f), Y(60));
    Drag(X(4.5f), Y(60), kCommand);
    Up(X(4.5f), Y(60), kCommand);
    // The original stays and loses its selection; the copy, 3 steps later, is the selected one.
    ExpectNotes(Image(), {{1, 1, 60, 100, false}, {4, 1, 60, 100, true}});

    std::vector<PianoRollNote> full;
    for (int k = 0; k < 1024; ++k)
    {
        // Fills the table to its limit of 1024: 32 starts in each of 16 rows make 512 places, so
        // each place is used twice. Only the first note is selected, and copying it finds no free
        // entry.
        full.push_back(Note(static_cast<float>(k % 32), 0.5f,
                            static_cast<uint8_t>(60 + k / 32 % 16), 100, 0,
                            k == 0 ? PianoRollNote::kSelected : 0));
    }
    Hold(full);
    Down(X(0.25f), Y(60));
    Drag(X(0.25f), Y(60) - kRow, kCommand);
    Up(X(0.25f), Y(60) - kRow, kCommand);
    EXPECT_LE(Image().size(), 1024u);
    EXPECT_LE(mRoll->GetCurrentNotes().count, 1024u);
}

TEST_F(FreePianoRollEditingTest, AMovedNoteRemovesOrCutsTheUnselectedNotesItOverlaps)
{
    Hold({Note(0, 2, 64, 100, 0, PianoRollNote::kSelected), Note(3, 2, 64, 80)});
    Down(X(1.0f), Y(64));
    Drag(X(3.0f), Y(64));
    Up(X(3.0f), Y(64));
    // The moved note covers 2 to 4, and the other one starts inside that at 3, so it is removed as
    // a whole.
    ExpectNotes(Image(), {{2, 2, 64, 100, true}});

    Hold({Note(0, 2, 64, 80), Note(4, 2, 64, 100, 0, PianoRollNote::kSelected)});
    Down(X(5.0f), Y(64));
    Drag(X(2.0f), Y(64));
    Up(X(2.0f), Y(64));
    // Here the moved note covers 1 to 3, and the other one begins before it at 0. Its head
    // survives, cut off where the moved note starts: 0 to 1.
    ExpectNotes(Image(), {{0, 1, 64, 80, false}, {1, 2, 64, 100, true}});
}

TEST_F(FreePianoRollEditingTest, AnAltDragChangesTheVelocitiesAndCommitsEvenWithinARow)
{
    Hold({Note(4, 2, 64, 64, 0, PianoRollNote::kSelected), Note(10, 2, 66, 64)});
    Down(X(5.0f), Y(64), kAlt);
    ASSERT_EQ(mRoll->GetMouseMode(), Roll::kModeVelocity);
    Drag(X(5.0f), Y(64) - 1.0f, kAlt);
    // One pixel is worth 2540 / 128 = 19.84 velocity steps, cut to 19, so 64 becomes 83. The
    // pointer has not left the row, yet the release must still commit.
    EXPECT_EQ(Shown().notes[0].velocity, 64 + static_cast<int>(2540.0f / 128.0f));
    Up(X(5.0f), Y(64) - 1.0f, kAlt);
    ExpectNotes(Image(), {{4, 2, 64, 83, true}, {10, 2, 66, 64, false}});

    Down(X(5.0f), Y(64), kAlt);
    Drag(X(5.0f), Y(64) - 128.0f, kAlt);
    Up(X(5.0f), Y(64) - 128.0f, kAlt);
    EXPECT_EQ(Image()[0].mVelocity, 127);
    Down(X(5.0f), Y(64), kAlt);
    Drag(X(5.0f), Y(64) + 5000.0f, kAlt);
    Up(X(5.0f), Y(64) + 5000.0f, kAlt);
    EXPECT_EQ(Image()[0].mVelocity, 1);
    EXPECT_EQ(Image()[1].mVelocity, 64) << "unselected";
}

TEST_F(FreePianoRollEditingTest, TheRubberBandTogglesTheNotesItTouchesAndIsWrittenOnce)
{
    Hold({Note(2, 1, 62), Note(10, 1, 66), Note(20, 1, 70)});
    Down(X(0.5f), Y(60));
    Drag(X(12.0f), Y(67));
    EXPECT_EQ(mRoll->GetMouseMode(), Roll::kModeRubberBand);
    EXPECT_TRUE(Shown().notes[0].IsSelected());
    EXPECT_TRUE(Shown().notes[1].IsSelected());
    EXPECT_FALSE(Shown().notes[2].IsSelected());
    // The band runs from 0.5 to 12, and its start is rounded up to 1. The committed range stays
    // untouched until the release, so the preview range is read here.
    EXPECT_EQ(FreePianoRollTestAccess::GetPreviewRangeStart(*mRoll), 1.0f);
    EXPECT_EQ(FreePianoRollTestAccess::GetPreviewRangeEnd(*mRoll), 12.0f);

    juce::Image picture(juce::Image::ARGB, 320, 128, true);
    {
        juce::Graphics g(picture);
        mRoll->PaintSmartComponent(g);
    }
    if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
    {
        const std::string png = PngBytes(picture);
        juce::File(folder)
            .getChildFile("free-piano-roll-rubber-band.png")
            .replaceWithData(png.data(), png.size());
    }
    const juce::Rectangle<float> band = mRoll->GetRubberBand();
    // The band is kept in steps and in rows counted from the bottom. Its larger y is therefore the
    // upper edge on screen: 7.5 rows give (16 - 7.5) x 8 = 68, the y of the middle of row 67.
    const int left = static_cast<int>(band.getX() * kEditingStep);
    const int top = static_cast<int>((16.0f - band.getBottom()) * kRow);
    EXPECT_EQ(picture.getPixelAt(left + 1, top + 20), juce::Colours::white);
    EXPECT_EQ(picture.getPixelAt(left + 60, top + 1), juce::Colours::white);
    EXPECT_EQ(ImageWrites(), 0);

    // Dragging back over the first note toggles it against its state at mouse-down again.
    Drag(X(1.0f), Y(67));
    EXPECT_FALSE(Shown().notes[0].IsSelected());
    Drag(X(12.0f), Y(67));
    // All the drags, including the one back over the first note, end in this single write.
    Up(X(12.0f), Y(67));
    EXPECT_EQ(ImageWrites(), 1);
    ExpectNotes(Image(), {{2, 1, 62, 100, true}, {10, 1, 66, 100, true}, {20, 1, 70, 100, false}});
    EXPECT_EQ(mRoll->GetRangeStart(), 1.0f);
    EXPECT_EQ(mRoll->GetRangeEnd(), 12.0f);
    EXPECT_EQ(mRoll->GetMouseMode(), Roll::kModeNone);
}

TEST_F(FreePianoRollEditingTest, KeyCommandsSelectCopyPasteCutDuplicateAndDelete)
{
    Hold({Note(2, 1, 62), Note(4, 2, 64)});
    EXPECT_TRUE(Key('a', kCommand));
    EXPECT_EQ(mRoll->GetRangeStart(), 2.0f);
    EXPECT_EQ(mRoll->GetRangeEnd(), 6.0f);
    EXPECT_TRUE(Shown().notes[0].IsSelected() && Shown().notes[1].IsSelected());

    EXPECT_TRUE(Key('c', kCommand));
    // The click puts the cursor on step 20 and clears the selection; the clipboard keeps its
    // notes. Pasting then shifts them so that the copied start, 2, falls on 20, which takes 4 to
    // 22 and the range's end from 6 to 24.
    Click(X(20.2f), Y(70));
    EXPECT_TRUE(Key('v', kCommand));
    ExpectNotes(Image(), {{2, 1, 62, 100, false},
                          {4, 2, 64, 100, false},
                          {20, 1, 62, 100, true},
                          {22, 2, 64, 100, true}});
    EXPECT_EQ(mRoll->GetRangeStart(), 20.0f);
    EXPECT_EQ(mRoll->GetRangeEnd(), 24.0f);

    EXPECT_TRUE(Key('x', kCommand));
    ExpectNotes(Image(), {{2, 1, 62, 100, false}, {4, 2, 64, 100, false}});
    EXPECT_EQ(mRoll->GetRangeStart(), 20.0f);
    EXPECT_EQ(mRoll->GetRangeEnd(), 20.0f) << "collapsed to its start";
    EXPECT_EQ(FreePianoRollTestAccess::GetClipboard(*mRoll).count, 2u);

    // Ctrl+D without a selection doubles the pattern and the track (8 steps to 16).
    mModel.Parameter(kLengthId).mValue = 7.0f / 31.0f;
    mRoll->UpdateViewFromModel(kLengthId);
    EXPECT_TRUE(Key('d', kCommand));
    ExpectNotes(Image(), {{2, 1, 62, 100, false},
                          {4, 2, 64, 100, false},
                          {10, 1, 62, 100, false},
                          {12, 2, 64, 100, false}});
    EXPECT_EQ(FreePianoRollTestAccess::GetTrackLength(*mRoll), 16);
    EXPECT_FLOAT_EQ(mModel.Parameter(kLengthId).mValue, 15.0f / 31.0f);

    // With a selection: a selected copy right after it.
    Click(X(2.5f), Y(62));
    EXPECT_TRUE(Key('d', kCommand));
    ExpectNotes(Image(), {{2, 1, 62, 100, false},
                          {3, 1, 62, 100, true},
                          {4, 2, 64, 100, false},
                          {10, 1, 62, 100, false},
                          {12, 2, 64, 100, false}});

    for (const int code : {juce::KeyPress::deleteKey, juce::KeyPress::backspaceKey})
    {
        // The note at step 4 must be at index 2 in both rounds. The first round finds it there
        // after the duplication, and Hold at the end of the loop sets up the second.
        Click(X(4.5f), Y(64));
        ASSERT_TRUE(mRoll->GetCurrentNotes().notes[2].IsSelected());
        const std::size_t before = Image().size();
        EXPECT_TRUE(Key(code));
        EXPECT_EQ(Image().size(), before - 1);
        EXPECT_EQ(mRoll->GetRangeStart(), 4.0f);
        EXPECT_EQ(mRoll->GetRangeEnd(), 4.0f);
        Hold({Note(2, 1, 62), Note(3, 1, 62), Note(4, 2, 64)});
    }
    // Keys the roll does not use must return false, so that JUCE can offer them to other
    // components.
    EXPECT_FALSE(Key('q'));
    EXPECT_FALSE(Key(juce::KeyPress::F1Key));
}

TEST_F(FreePianoRollEditingTest, ArrowsNudgeTheSelectionGridAwareAndByFineSteps)
{
    Hold({Note(2.25f, 1, 62, 100, 0, PianoRollNote::kSelected), Note(10, 1, 70)});
    // Reads the image again at each call, because a nudge writes it while the committed notes stay
    // as they were.
    const auto first = [this] { return Image()[0]; };

    EXPECT_TRUE(Key(juce::KeyPress::upKey));
    EXPECT_EQ(first().mPitch, 63);
    EXPECT_TRUE(Key(juce::KeyPress::downKey));
    EXPECT_EQ(first().mPitch, 62);
    // With Shift the step is an octave: 62 to 74, which still fits under the top row, 75.
    EXPECT_TRUE(Key(juce::KeyPress::upKey, kShift));
    EXPECT_EQ(first().mPitch, 74);
    EXPECT_TRUE(Key(juce::KeyPress::downKey, kShift));
    ASSERT_EQ(first().mPitch, 62);

    // From 2.25 the first press goes to the next grid line, 3, and the second to the note's own
    // offset, 3.25. Alt moves by 0.025 of a step and ignores the grid.
    EXPECT_TRUE(Key(juce::KeyPress::rightKey));
    EXPECT_NEAR(first().mStart, 3.0f, 1e-4f) << "onto the grid";
    EXPECT_TRUE(Key(juce::KeyPress::rightKey));
    EXPECT_NEAR(first().mStart, 3.25f, 1e-4f) << "back to its own offset";
    EXPECT_TRUE(Key(juce::KeyPress::rightKey, kAlt));
    EXPECT_NEAR(first().mStart, 3.275f, 1e-4f);
    // Shift with a horizontal arrow changes the length and leaves the start: one whole step from 1
    // to 2, and with Alt 0.025 less.
    EXPECT_TRUE(Key(juce::KeyPress::rightKey, kShift));
    EXPECT_NEAR(first().mLength, 2.0f, 1e-4f);
    EXPECT_TRUE(Key(juce::KeyPress::leftKey, kShiftAlt));
    EXPECT_NEAR(first().mLength, 1.975f, 1e-4f);
    EXPECT_EQ(mRoll->GetCurrentNotes().notes[0].start, 2.25f)
        << "the committed notes wait for the preview to be applied";
    EXPECT_TRUE(FreePianoRollTestAccess::IsPreviewOn(*mRoll));
}

TEST_F(FreePianoRollEditingTest, ANudgeThatChangesNothingKeepsItsDeltas)
{
    Hold({Note(2, 1, 75, 100, 0, PianoRollNote::kSelected)});
    EXPECT_TRUE(Key(juce::KeyPress::upKey));
    EXPECT_EQ(Image()[0].mPitch, 75) << "the top row";
    // If the refused step up had been remembered, this step down would only cancel it and the note
    // would stay at 75.
    EXPECT_TRUE(Key(juce::KeyPress::downKey));
    EXPECT_EQ(Image()[0].mPitch, 74) << "the refused Up left no delta behind";
}

TEST_F(FreePianoRollEditingTest, ArrowsDoNothingWithoutASelectedNote)
{
    Hold({Note(2, 1, 64)});
    for (const int code : {juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::leftKey,
                           juce::KeyPress::rightKey})
    {
        // The arrows count as used even with nothing to move, yet they neither write nor open a
        // preview.
        EXPECT_TRUE(Key(code));
        EXPECT_TRUE(Key(code, kShift));
        EXPECT_TRUE(Key(code, kAlt));
    }
    EXPECT_EQ(ImageWrites(), 0);
    EXPECT_FALSE(FreePianoRollTestAccess::IsPreviewOn(*mRoll));
}

// Where a gesture starts and with which modifiers, which together decide its mode. The test
// supplies the extreme positions it is then dragged to.
struct FarCase
{
    const char* mName;
    float mGrabStep;
    int mGrabPitch;
    juce::ModifierKeys mMods;
};

class FreePianoRollFarOffTest : public FreePianoRollEditingTest,
                                public ::testing::WithParamInterface<FarCase>
{
};

TEST_P(FreePianoRollFarOffTest, FarOffPointersKeepEveryEditInsideTheGrid)
{
    const FarCase& row = GetParam();
    std::vector<PianoRollNote> notes;
    for (int k = 0; k < 8; ++k)
    {
        notes.push_back(Note(static_cast<float>(4 * k), 2, static_cast<uint8_t>(62 + k), 100, 0,
                             k % 2 == 0 ? PianoRollNote::kSelected : 0));
    }
    const float far = 1.0e7f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Besides far corners there are values that are not numbers, and one pair close to the largest
    // float, where a simple difference can already overflow to infinity. A clamp built only on
    // comparisons could let the first kind through.
    for (const auto& [x, y] : {std::pair{far, far},
                               {-far, -far},
                               {far, -far},
                               {-far, far},
                               {nan, 5.0f},
                               {5.0f, nan},
                               {3.0e38f, -3.0e38f}})
    {
        // Each pair starts again from the same notes, since the gesture before has changed them.
        Hold(notes);
        Down(X(row.mGrabStep), Y(row.mGrabPitch), row.mMods);
        Drag(x, y, row.mMods);
        // The second drag is shorter and turns y to the other side, so that the edit also has to
        // come back from a limit within the same gesture.
        Drag(x / 3.0f, -y / 7.0f, row.mMods);
        Up(x, y, row.mMods);
        const FreePianoRollNoteTable* const tables[] = {&mRoll->GetCurrentNotes(), &Shown()};
        for (const FreePianoRollNoteTable* table : tables)
        {
            ASSERT_LE(table->count, 1024u);
            for (std::size_t index = 0; index < table->count; ++index)
            {
                const PianoRollNote& note = table->notes[index];
                SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
                EXPECT_GE(note.start, 0.0f);
                // The small allowances here and for the least length of 0.1 take up float
                // rounding; pitch and velocity are whole numbers and get none.
                EXPECT_LE(note.start + note.length, 32.0001f);
                EXPECT_GE(note.length, 0.0999f);
                EXPECT_GE(note.pitch, 60);
                EXPECT_LE(note.pitch, 75);
                EXPECT_GE(note.velocity, 1);
                EXPECT_LE(note.velocity, 127);
            }
        }
    }
}

// The first note covers steps 0 to 2 at pitch 62. Step 1 is its middle, 0.05 and 1.95 are half a
// pixel from its edges, and step 3 in row 75 is empty space for the rubber band.
const FarCase kFarCases[] = {
    {"Move", 1.0f, 62, kNone},
    {"CopyMove", 1.0f, 62, kCommand},
    {"MoveWithCommandAndShift", 1.0f, 62, kCommandShift},
    {"ResizeStart", 0.05f, 62, kNone},
    {"ResizeEnd", 1.95f, 62, kNone},
    {"Velocity", 1.0f, 62, kAlt},
    {"VelocityWithAll", 1.0f, 62, kEverything},
    {"RubberBand", 3.0f, 75, kNone},
    {"Toggle", 1.0f, 62, kShift},
};

INSTANTIATE_TEST_SUITE_P(Gestures, FreePianoRollFarOffTest, ::testing::ValuesIn(kFarCases),
                         NameOfRow());

TEST_F(FreePianoRollEditingTest, TheEditGuideMarksTheDraggedStartWiderOnceSnapping)
{
    Hold({Note(4, 2, 64)});
    // Paints afresh at each call and looks in row 70, where no note lies, so a black pixel there
    // can only come from the guide.
    const auto guideAt = [this](int x)
    {
        juce::Image picture(juce::Image::ARGB, 320, 128, true);
        {
            juce::Graphics g(picture);
            mRoll->PaintSmartComponent(g);
        }
        return picture.getPixelAt(x, static_cast<int>(Y(70))) == juce::Colours::black;
    };
    EXPECT_FALSE(guideAt(39));
    Down(X(5.0f), Y(64));
    // The start at step 4 is x 40, and a guide 2 pixels wide covers 39 and 40.
    EXPECT_TRUE(guideAt(39)) << "2 pixels on the start while pressed";
    EXPECT_FALSE(guideAt(38));
    Drag(X(6.4f), Y(64));
    // The start of 5.4 snaps to 5, x 50, and 4 pixels around it begin at 48. With Alt the start
    // stays at 5.4, x 54, and 2 pixels begin at 53.
    EXPECT_TRUE(guideAt(48)) << "4 pixels once the drag started and snaps";
    Drag(X(6.4f), Y(64), kAlt);
    EXPECT_FALSE(guideAt(48)) << "2 pixels again without snapping";
    EXPECT_TRUE(guideAt(53));
    Up(X(6.4f), Y(64), kAlt);
    EXPECT_FALSE(guideAt(53));
}

TEST_F(FreePianoRollEditingTest, ARollDeletedDuringAGestureLeavesNothingBehind)
{
    Hold({Note(2, 1, 64, 100, 0, PianoRollNote::kSelected)});
    Down(X(2.5f), Y(64));
    Drag(X(5.5f), Y(64));
    EXPECT_EQ(mListener.GetRoll(), mRoll);
    // The roll goes while its button is still down, and it must detach its listener on the way.
    // mRoll points at nothing valid from here on, so only the listener is used.
    mRoot.DeleteAllSmartChildren();
    EXPECT_EQ(mListener.GetRoll(), nullptr);
    FreePianoRollNoteTable table;
    // Without a roll, sending has to do nothing.
    mListener.SendNotesToRoll(table);
    mListener.SendRangeToRoll(1.0f, 2.0f);
}

/** The roll in a whole document whose recorder receives "HoveredNote". */
class FreePianoRollHoverTest : public ::testing::Test
{
protected:
    FreePianoRollHoverTest()
    {
        AddRollParameters(mModel);
        mRoot.setBounds(0, 0, 400, 300);
        JuceKestavoLib::RegisterKeyboardWidgets(mBuilder.GetCreatorCatalogue());
    }

    // The mouse-down position is the same as the current one, so these events need no earlier
    // press to be remembered.
    juce::MouseEvent At(Roll& roll, float x, float y)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y},
                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, now, {x, y}, now, 1, false);
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mFolder;
    TestSupport::TestParameterControllerGenerator mModel;
    JuceKestavoLib::DeclarativeUI::SmartComponent mRoot{"Root"};
    TestSupport::ActionsTestBuilder mBuilder{&mRoot, mModel};
};

TEST_F(FreePianoRollHoverTest, HoveredNoteCarriesTheRowTheDraggedNoteAndMinusOneOnLeaving)
{
    const std::string path = TestSupport::WriteGuiDocument(
        mFolder, EditingRollXml(),
        R"(<recorder title="R"/><connect src="Roll" signal="HoveredNote" slot="Int" dest="R"/>)");
    ASSERT_TRUE(mBuilder.BuildUI(path, std::string(), std::string(), false, nullptr))
        << mBuilder.GetErrorText();
    auto* roll = dynamic_cast<Roll*>(mBuilder.FindRegisteredComponent("Roll"));
    auto* recorder = dynamic_cast<TestSupport::Recorder*>(mBuilder.FindRegisteredAction("R"));
    ASSERT_NE(roll, nullptr);
    ASSERT_NE(recorder, nullptr);
    roll->GetCurrentNotes().count = 1;
    roll->GetCurrentNotes().notes[0] = Note(2, 2, 64);

    roll->mouseMove(At(*roll, X(10.0f), Y(70)));
    roll->mouseMove(At(*roll, X(3.0f), Y(64)));
    roll->mouseDown(At(*roll, X(3.0f), Y(64)));
    roll->mouseDrag(At(*roll, X(3.0f), Y(64) - 2 * kRow));
    // Three more pixels stay in the row of 66, and the value is still sent again.
    roll->mouseDrag(At(*roll, X(3.0f), Y(64) - 2 * kRow - 3.0f));
    roll->mouseUp(At(*roll, X(3.0f), Y(64) - 2 * kRow - 3.0f));
    roll->mouseExit(At(*roll, X(400.0f), Y(64)));
    // Seven events give six values: the press repeats the note under the pointer, each drag sends
    // the dragged note's pitch, the release adds nothing, and leaving sends -1.
    EXPECT_EQ(recorder->Take(), (Strings{"70", "64", "64", "66", "66", "-1"}));
}
} // namespace
} // namespace Kestavo::KeyboardsTest
