/*
 * Drives the velocity lane of a free piano roll with synthetic mouse events and checks what comes
 * out at each end. A GUI document is built with a roll, a lane, a strip and a recorder connected
 * to the lane's signal. A gesture enters the lane, which hands previewed and then committed notes
 * to the roll; from there they reach the data parameter and the strip. Tests call BuildAll first,
 * then usually Hold to fix the notes and empty the logs, then Press, Drag and Release. Painted
 * results are checked by reading single pixels of an image.
 */
#include "ActionsTestBuilder.h"
#include "FreePianoRollFixture.h"
#include "KeyboardsFixture.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "widgets/keyboards/FreePianoRoll.h"
#include "widgets/keyboards/FreePianoRollRangeDisplay.h"
#include "widgets/keyboards/FreeVelocityRoll.h"
#include "widgets/pianoroll/colour/VelocityColour.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

// The velocity lane and the range strip of a free piano roll, built with it from one GUI document.
// The roll is 320 x 128 (32 steps of 10 pixels, 16 rows of 8 from note 60), the lane 320 x 100
// under it with dots 10 high, the strip 320 x 20 under that.

namespace Kestavo::KeyboardsTest
{
namespace
{
using JuceKestavoLib::FreePianoRollRangeDisplay1024;
using JuceKestavoLib::FreeVelocityRoll1024;
using Strings = std::vector<std::string>;

constexpr float kCompanionsStep = 10.0f;
constexpr float kLaneHeight = 100.0f;

// Both arguments are pasted inside an opening tag, so they must be plain attribute text; empty
// ones leave the tags as they are. The lane and the strip find their roll by its title, "Roll", so
// the title and the two free-piano-roll attributes have to change together.
std::string CompanionsXml(const std::string& laneAttributes = {},
                          const std::string& stripAttributes = {})
{
    return R"(<freepianoroll title="Roll" x="0" y="0" w="320" h="128" rows-count="16" )"
           R"(min-midi-note="60" track-max-length="32">)" +
           kRollParams +
           "</freepianoroll>"
           R"(<freevelocityroll title="Lane" x="0" y="130" w="320" h="100" )"
           R"(track-max-length="32" free-piano-roll="Roll" notes-height="10" )" +
           laneAttributes +
           ">"
           R"(<multiple_params param="Running" title="IsRunning"/>)"
           R"(<multiple_params param="Position" title="CurentPosition"/>)"
           R"(<multiple_params param="Length" title="TrackLength"/>)"
           "</freevelocityroll>"
           R"(<freepianoroll-rangedisplay title="Strip" x="0" y="232" w="320" h="20" )"
           R"(track-max-length="32" free-piano-roll="Roll" )" +
           stripAttributes + "/>";
}

/** y in the lane inside the level band of a velocity. */
float LevelY(int velocity)
{
    // The added 0.025 is 2.5 of the lane's 100 pixels. It puts the point a little below the
    // level's upper edge, so that rounding cannot push it out of the band.
    return (FreeVelocityRoll1024::LevelOf(velocity) + 0.025f) * kLaneHeight;
}

// Paints the component directly, without a window or a repaint message, into a transparent image
// of its own size. If VELTRANE_SHOT_DIR is set, the image is also saved as a PNG named after the
// running test and the component; a second paint of the same component in one test replaces the
// first picture.
juce::Image PaintOf(SmartComponent& component)
{
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    {
        // The Graphics object lives in its own block so that it is gone, and its drawing finished,
        // before the pixels are encoded or returned.
        juce::Graphics g(image);
        component.PaintSmartComponent(g);
    }
    if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string bytes = PngBytes(image);
        juce::File(folder)
            .getChildFile(name + "_" + component.getName().toStdString() + ".png")
            .replaceWithData(bytes.data(), bytes.size());
    }
    return image;
}

class FreePianoRollCompanionsTest : public ::testing::Test
{
protected:
    // The parameters and the widget creators are in place before any document is built, because
    // the document refers to parameters by name and to widgets by element name. The building
    // itself waits for BuildAll, so that a test can first put notes into the data parameter.
    FreePianoRollCompanionsTest()
    {
        (void)TestSupport::PrepareTestDisplay();
        AddRollParameters(mModel);
        mRoot.setBounds(0, 0, 400, 300);
        JuceKestavoLib::RegisterKeyboardWidgets(mBuilder.GetCreatorCatalogue());
    }

    // This is a void method because the ASSERT macros return from the function they stand in and
    // do not compile in one that returns a value or in a constructor. The components argument is
    // appended after the strip, as further elements of the same document.
    void BuildAll(const std::string& laneAttributes = {}, const std::string& stripAttributes = {},
                  const std::string& components = {})
    {
        const std::string path = TestSupport::WriteGuiDocument(
            mFolder, CompanionsXml(laneAttributes, stripAttributes) + components,
            R"(<recorder title="R"/>)"
            R"(<connect src="Lane" signal="SelectedVelocityRangeChanged" slot="IntInt" )"
            R"(dest="R"/>)");
        ASSERT_TRUE(mBuilder.BuildUI(path, std::string(), std::string(), false, nullptr))
            << mBuilder.GetErrorText();
        // The components belong to the built tree; these are borrowed pointers for the tests. A
        // wrong type gives null here, which the checks below turn into a failure.
        mRoll = dynamic_cast<FreePianoRoll1024*>(mBuilder.FindRegisteredComponent("Roll"));
        mLane = dynamic_cast<FreeVelocityRoll1024*>(mBuilder.FindRegisteredComponent("Lane"));
        mStrip =
            dynamic_cast<FreePianoRollRangeDisplay1024*>(mBuilder.FindRegisteredComponent("Strip"));
        mRecorder = dynamic_cast<TestSupport::Recorder*>(mBuilder.FindRegisteredAction("R"));
        ASSERT_NE(mRoll, nullptr);
        ASSERT_NE(mLane, nullptr);
        ASSERT_NE(mStrip, nullptr);
        ASSERT_NE(mRecorder, nullptr);
    }

    /** The roll's committed notes become these, written; what reached the lane is forgotten. */
    void Hold(const std::vector<PianoRollNote>& notes)
    {
        // This is a reference to the roll's own table, so the notes are overwritten in place. The
        // list must not be longer than the table's array, since the index is not checked against
        // it.
        FreePianoRollNoteTable& table = mRoll->GetCurrentNotes();
        table.count = static_cast<uint32_t>(notes.size());
        for (std::size_t index = 0; index < notes.size(); ++index)
        {
            table.notes[index] = notes[index];
        }
        // SetNotes passes the edited table on through the roll, and ResetEditState then drops what
        // an earlier gesture left. The two logs are cleared last, as the calls above may add to
        // them and would otherwise be counted as results of the test's gesture.
        mRoll->SetNotes(table);
        mRoll->ResetEditState();
        mModel.mCalls.clear();
        mRecorder->mSeen.clear();
    }

    // Positions are in the lane's own coordinates, because the lane is both the event's component
    // and its originator. The mouse-down position comes from mDownX and mDownY, so Press has to
    // store them before it makes its events. The left button is set even for plain moves.
    juce::MouseEvent At(float x, float y)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y},
                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, mLane, mLane, now, {mDownX, mDownY}, now, 1,
                                false);
    }

    void Press(float x, float y)
    {
        mDownX = x;
        mDownY = y;
        // A real pointer arrives before it presses, so the lane gets the move first and can do its
        // hover test at the same spot.
        mLane->mouseMove(At(x, y));
        mLane->mouseDown(At(x, y));
    }

    void Drag(float x, float y) { mLane->mouseDrag(At(x, y)); }

    void Release(float x, float y) { mLane->mouseUp(At(x, y)); }

    // Counts the writes of the notes parameter since the log was last emptied, then empties it.
    // Two calls in a row therefore count separate stretches: one during a drag and one after the
    // release tell the two apart.
    int ImageWrites()
    {
        int writes = 0;
        for (const std::string& call : mModel.mCalls)
        {
            // rfind with position 0 can only match at the start of the text, so this tests for a
            // prefix without searching the rest of the call.
            writes += call.rfind("SetValueFromData " + std::to_string(kNotesId), 0) == 0 ? 1 : 0;
        }
        mModel.mCalls.clear();
        return writes;
    }

    // The order of these members matters. JUCE is initialised before any component exists and shut
    // down after the last one is gone, and the builder, which is given the root and the model, is
    // made after both and destroyed before them.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mFolder;
    TestSupport::TestParameterControllerGenerator mModel;
    SmartComponent mRoot{"Root"};
    TestSupport::ActionsTestBuilder mBuilder{&mRoot, mModel};
    FreePianoRoll1024* mRoll = nullptr;
    FreeVelocityRoll1024* mLane = nullptr;
    FreePianoRollRangeDisplay1024* mStrip = nullptr;
    TestSupport::Recorder* mRecorder = nullptr;
    float mDownX = 0.0f;
    float mDownY = 0.0f;
};

TEST_F(FreePianoRollCompanionsTest, BothCompanionsAttachAndTakeTheNotesTheRollOpenedWith)
{
    // The preset's notes are in the data parameter before the editor opens.
    TestSupport::TestParameter& data = mModel.Parameter(kNotesId);
    // The image starts with a four-byte count, followed by twelve bytes per note. For the first
    // note the start is at byte 4, the length at 8, the pitch at 12 and the velocity at 13.
    // Setting byte 0 to 1 gives a count of one on a little-endian machine.
    data.mData.assign(kImageSize, 0);
    data.mData[0] = 1;
    const float start = 2.0f;
    const float length = 3.0f;
    std::memcpy(data.mData.data() + 4, &start, 4);
    std::memcpy(data.mData.data() + 8, &length, 4);
    data.mData[12] = 64;
    data.mData[13] = 90;
    BuildAll();
    EXPECT_EQ(mLane->GetRoll(), mRoll);
    EXPECT_EQ(mStrip->GetRoll(), mRoll);
    ASSERT_EQ(mLane->GetCurrentNotes().count, 1u);
    EXPECT_EQ(mLane->GetCurrentNotes().notes[0].velocity, 90);
    ASSERT_EQ(mStrip->GetNotes().count, 1u);
    EXPECT_FLOAT_EQ(mStrip->GetNotes().notes[0].length, 3.0f);
    EXPECT_EQ(mLane->GetTrackLength(), FreePianoRollTestAccess::GetTrackLength(*mRoll));
}

TEST_F(FreePianoRollCompanionsTest, AMissingOrOtherTargetLeavesTheCompanionsDetachedAndQuiet)
{
    // Three ways of having no roll: the lane names a component that is not a roll, "Strip" names a
    // title nobody has, and "Strip2" has no attribute at all. The document must still build in
    // each case.
    const std::string path = TestSupport::WriteGuiDocument(
        mFolder,
        R"(<smartcomponent title="Box" x="0" y="0" w="10" h="10"/>)"
        R"(<freevelocityroll title="Lane" x="0" y="20" w="320" h="100" free-piano-roll="Box">)"
        R"(<multiple_params param="Running" title="IsRunning"/></freevelocityroll>)"
        R"(<freepianoroll-rangedisplay title="Strip" x="0" y="130" w="320" h="20" )"
        R"(free-piano-roll="Nowhere"/>)"
        R"(<freepianoroll-rangedisplay title="Strip2" x="0" y="160" w="320" h="20"/>)",
        "");
    ASSERT_TRUE(mBuilder.BuildUI(path, std::string(), std::string(), false, nullptr))
        << mBuilder.GetErrorText();
    for (const char* name : {"Lane", "Strip", "Strip2"})
    {
        // The lane and the strips share this base class, so one cast serves all three names.
        auto* listener = dynamic_cast<JuceKestavoLib::FreePianoRollListener<1024>*>(
            mBuilder.FindRegisteredComponent(name));
        ASSERT_NE(listener, nullptr) << name;
        EXPECT_EQ(listener->GetRoll(), nullptr) << name;
    }
    auto* lane = dynamic_cast<FreeVelocityRoll1024*>(mBuilder.FindRegisteredComponent("Lane"));
    // Press and Release work through mLane, which BuildAll would have set; this test builds its
    // own document and has to fill it in itself.
    mLane = lane;
    Press(50.0f, 50.0f);
    Release(50.0f, 50.0f);
    EXPECT_EQ(lane->GetCurrentNotes().count, 0u);
}

TEST_F(FreePianoRollCompanionsTest, DraggingRaisesTheSelectedVelocitiesAndCommitsOnceAtMouseUp)
{
    BuildAll();
    Hold({Note(1.0f, 2.0f, 62, 1, 0, PianoRollNote::kSelected),
          Note(4.0f, 2.0f, 64, 100, 0, PianoRollNote::kSelected), Note(8.0f, 2.0f, 66, 50)});
    // x is 15, inside the first note's 10 to 30 pixels, and y is at the level of its velocity of
    // 1, so the press takes hold of that note. The second note follows only because it is selected
    // too.
    Press(1.5f * kCompanionsStep, LevelY(1));
    Drag(1.5f * kCompanionsStep, LevelY(1) - 10.0f);
    // 10 pixels of 100 are (int)(10 x 133.68 / 100) = 13 steps.
    EXPECT_EQ(mLane->GetPreviewNotes().notes[0].velocity, 14);
    EXPECT_EQ(mLane->GetPreviewNotes().notes[1].velocity, 113);
    EXPECT_EQ(mRoll->GetShownNotes().notes[1].velocity, 113) << "the roll previews it";
    Drag(1.5f * kCompanionsStep, LevelY(1) - kLaneHeight);
    EXPECT_EQ(ImageWrites(), 0) << "nothing written while dragging";
    Release(1.5f * kCompanionsStep, LevelY(1) - kLaneHeight);

    EXPECT_EQ(ImageWrites(), 1);
    // The full height is 133 steps: 1 + 133 and 100 + 133 both stop at 127.
    const FreePianoRollNoteTable& notes = mRoll->GetCurrentNotes();
    EXPECT_EQ(notes.notes[0].velocity, 127);
    EXPECT_EQ(notes.notes[1].velocity, 127);
    EXPECT_EQ(notes.notes[2].velocity, 50) << "not selected";
    EXPECT_FALSE(FreePianoRollTestAccess::IsPreviewOn(*mRoll));
    EXPECT_EQ(mStrip->GetNotes().notes[0].velocity, 127) << "the roll's other listener";
    // The second note's record starts at 4 + 12 = 16 and its velocity is 9 bytes into it, at byte
    // 25.
    EXPECT_EQ(mModel.Parameter(kNotesId).mData[4 + 12 + 9], 127);
    EXPECT_EQ(mRecorder->mSeen.back(), "127,127");

    // Downwards the velocities stop at 1.
    Press(1.5f * kCompanionsStep, LevelY(127));
    Drag(1.5f * kCompanionsStep, LevelY(127) + 3.0f * kLaneHeight);
    Release(1.5f * kCompanionsStep, LevelY(127) + 3.0f * kLaneHeight);
    EXPECT_EQ(mRoll->GetCurrentNotes().notes[0].velocity, 1);
    EXPECT_EQ(mRoll->GetCurrentNotes().notes[1].velocity, 1);
}

TEST_F(FreePianoRollCompanionsTest, ClicksPlaceTheCursorOrSelectOneNoteWithItsWholeSteps)
{
    BuildAll();
    Hold({Note(2.5f, 2.0f, 62, 80), Note(8.0f, 2.0f, 64, 40, 0, PianoRollNote::kSelected)});

    // Step 4.3 at the top of the lane is over no dot: the cursor goes to step 4, with start and
    // end of the range equal, and the selected note loses its selection.
    Press(4.3f * kCompanionsStep, 5.0f);
    Release(4.3f * kCompanionsStep, 5.0f);
    EXPECT_FLOAT_EQ(mRoll->GetRangeStart(), 4.0f);
    EXPECT_FLOAT_EQ(mRoll->GetRangeEnd(), 4.0f);
    EXPECT_EQ(mRoll->GetCurrentNotes().notes[0].flags, 0);
    EXPECT_EQ(mRoll->GetCurrentNotes().notes[1].flags, 0) << "deselected";
    EXPECT_FLOAT_EQ(mStrip->GetRangeStart(), 4.0f);

    // The note runs from 2.5 to 4.5. The range is widened outwards to whole steps, which gives 2
    // to 5.
    Press(3.0f * kCompanionsStep, LevelY(80));
    Release(3.0f * kCompanionsStep, LevelY(80));
    EXPECT_TRUE(mRoll->GetCurrentNotes().notes[0].IsSelected());
    EXPECT_FALSE(mRoll->GetCurrentNotes().notes[1].IsSelected());
    EXPECT_FLOAT_EQ(mRoll->GetRangeStart(), 2.0f);
    EXPECT_FLOAT_EQ(mRoll->GetRangeEnd(), 5.0f);
    EXPECT_FLOAT_EQ(mStrip->GetRangeEnd(), 5.0f);
}

TEST_F(FreePianoRollCompanionsTest, ARubberBandSelectsByTheFirstTwentiethOfAStepOnly)
{
    BuildAll();
    Hold({Note(0.0f, 10.0f, 62, 64)});
    // Over the note's end only.
    Press(8.5f * kCompanionsStep, 90.0f);
    Drag(11.5f * kCompanionsStep, 40.0f);
    EXPECT_TRUE(mLane->IsRubberBandOn());
    EXPECT_FALSE(mLane->GetPreviewNotes().notes[0].IsSelected());
    EXPECT_FLOAT_EQ(mRoll->GetRangeStart(), 9.0f);
    EXPECT_FLOAT_EQ(mRoll->GetRangeEnd(), 12.0f);
    const juce::Image band = PaintOf(*mLane);
    // The band runs from y 90 to y 40, so 65 is halfway along its left edge and clear of the
    // corners.
    EXPECT_EQ(band.getPixelAt(static_cast<int>(8.5f * kCompanionsStep), 65), juce::Colours::white)
        << "the band's left edge";
    Release(11.5f * kCompanionsStep, 40.0f);
    EXPECT_FALSE(mRoll->GetCurrentNotes().notes[0].IsSelected());
    EXPECT_FALSE(mLane->IsRubberBandOn());

    // Over its start.
    Press(0.0f, 90.0f);
    Drag(3.0f * kCompanionsStep, 40.0f);
    EXPECT_TRUE(mLane->GetPreviewNotes().notes[0].IsSelected());
    // The signal already follows the preview while the button is down. With one note selected, the
    // lowest and the highest velocity are both 64.
    EXPECT_EQ(mRecorder->mSeen.back(), "64,64");
    Release(3.0f * kCompanionsStep, 40.0f);
    EXPECT_TRUE(mRoll->GetCurrentNotes().notes[0].IsSelected());
}

TEST_F(FreePianoRollCompanionsTest, TheSelectedVelocityRangeFollowsNotesPressesAndDrags)
{
    BuildAll();
    // Hold is used only to empty the roll and the logs. The notes are then set by hand, because
    // the first expected entry is the signal sent by SetNotes, which Hold would have cleared.
    Hold({});
    FreePianoRollNoteTable& table = mRoll->GetCurrentNotes();
    table.count = 3;
    table.notes[0] = Note(1.0f, 2.0f, 62, 30, 0, PianoRollNote::kSelected);
    table.notes[1] = Note(4.0f, 2.0f, 64, 90, 0, PianoRollNote::kSelected);
    table.notes[2] = Note(8.0f, 2.0f, 66, 120);
    mRoll->SetNotes(table);
    Press(1.5f * kCompanionsStep, LevelY(30));
    Drag(1.5f * kCompanionsStep, LevelY(30) - 20.0f);
    Release(1.5f * kCompanionsStep, LevelY(30) - 20.0f);
    Press(20.0f * kCompanionsStep, 50.0f);
    // Notes told by the roll, a press, a drag step, the commit's notes, then the empty click's
    // press.
    EXPECT_EQ(mRecorder->mSeen, (Strings{"30,90", "30,90", "56,116", "56,116", "128,-1"}));
}

TEST_F(FreePianoRollCompanionsTest, HoveringANoteMarksItInTheRollAndDrawsItsStemInTheHoverColour)
{
    BuildAll(R"(hovered-note-color="#FF00FF00" edited-note-color="#FFFFFF00" )"
             R"(pretty-alpha="1" pretty-alpha-color="#FF8080FF" pretty-alpha-amount="0.5")");
    Hold({Note(2.0f, 6.0f, 64, 90), Note(12.0f, 6.0f, 66, 40, 0, PianoRollNote::kSelected)});
    // The first note covers steps 2 to 8, so step 4 is over its stem and not its dot: the whole
    // length takes part in the hover test.
    mLane->mouseMove(At(4.0f * kCompanionsStep, LevelY(90)));

    const PianoRollNote& marked = mRoll->GetShownNotes().notes[0];
    // Both bits of 0x06 have to be set on the hovered note, and neither on the other one.
    EXPECT_EQ(marked.flags & 0x06, 0x06);
    EXPECT_EQ(mRoll->GetShownNotes().notes[1].flags & 0x06, 0);
    EXPECT_TRUE(mLane->getMouseCursor() ==
                juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
    mLane->mouseMove(At(25.0f * kCompanionsStep, 5.0f));
    EXPECT_TRUE(mLane->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::NormalCursor));
    // The pointer returns to the note because the pictures below need it marked; the move before
    // had taken it away.
    mLane->mouseMove(At(4.0f * kCompanionsStep, LevelY(90)));

    // The roll paints the marked note with its hue turned half round.
    const juce::Image roll = PaintOf(*mRoll);
    const juce::Colour expected =
        JuceKestavoLib::VelocityColour::ForPianoRoll(
            FreePianoRollTestAccess::GetColours(*mRoll).mNotes, 90.0f / 127.0f)
            .withRotatedHue(0.5f);
    // Pitch 64 is 11 rows below the top row, 75, so its middle is at 11 x 8 + 4 = 92. x 35 lies
    // inside the note's 20 to 80 pixels.
    EXPECT_EQ(roll.getPixelAt(35, 11 * 8 + 4), expected);

    const juce::Image lane = PaintOf(*mLane);
    // The shade and the height use (velocity - 1) / 127. For 90 the stem is at 90 x (1 - 89/127) +
    // 5, cut to 31; for 40 it is at 67. The 90 is the lane's height less the dot's 10 pixels, and
    // the 5 is half a dot.
    const float c = 89.0f / 127.0f;
    const int stem = static_cast<int>((kLaneHeight - 10.0f) * (1.0f - c) + 5.0f);
    EXPECT_EQ(lane.getPixelAt(65, stem), juce::Colour(0xFF00FF00u)) << "hovered stem";
    const float c2 = 39.0f / 127.0f;
    const int stem2 = static_cast<int>((kLaneHeight - 10.0f) * (1.0f - c2) + 5.0f);
    EXPECT_EQ(lane.getPixelAt(160, stem2), juce::Colour(0xFFFFFF00u)) << "another stem";
    // The selected dot is filled with its velocity's shade.
    const juce::Colour dot = lane.getPixelAt(125, stem2);
    EXPECT_EQ(dot, JuceKestavoLib::VelocityColour::ForVelocityRoll(mLane->GetColours().mNotes, c2));
    // The gradient under the stems fades downwards.
    const juce::Colour high = lane.getPixelAt(65, stem + 5);
    const juce::Colour low = lane.getPixelAt(65, 85);
    EXPECT_GT(high.getBlue(), low.getBlue());

    // Leaving takes the marks away again.
    mLane->mouseExit(At(400.0f, 5.0f));
    EXPECT_EQ(mRoll->GetShownNotes().notes[0].flags & 0x06, 0);
}

struct StripCase
{
    std::string mName;
    float mStart;
    float mEnd;
    bool mSelectedNote;
    bool mCursor;
    /** The range bar's steps; none when mBarFrom = mBarTo. */
    float mBarFrom;
    float mBarTo;
};

class FreePianoRollRangeStripTest : public FreePianoRollCompanionsTest,
                                    public ::testing::WithParamInterface<StripCase>
{
};

// The note lies at steps 10 to 12. When selected, it stretches a proper range to reach it, so 2 to
// 5 becomes 2 to 12. A reversed range adds nothing, which leaves 10 to 12, and an empty range
// shows the cursor and no bar even with a selection.
const StripCase kStripCases[] = {
    {"EmptyRangeShowsTheCursor", 4.0f, 4.0f, false, true, 0.0f, 0.0f},
    {"EmptyRangeWithASelectionShowsTheCursorOnly", 4.0f, 4.0f, true, true, 0.0f, 0.0f},
    {"RangeShowsItsBar", 2.0f, 5.0f, false, false, 2.0f, 5.0f},
    {"RangeWidenedByTheSelection", 2.0f, 5.0f, true, false, 2.0f, 12.0f},
    {"ReversedRangeShowsNothing", 5.0f, 2.0f, false, false, 0.0f, 0.0f},
    {"ReversedRangeShowsTheSelection", 5.0f, 2.0f, true, false, 10.0f, 12.0f},
};

TEST_P(FreePianoRollRangeStripTest, DrawsTheCursorTheRangeAndTheSelectedNotes)
{
    const StripCase& row = GetParam();
    BuildAll({}, R"(bg-color="#FF000080" range-color="#FFFF0000" cursor-color="#FF00FF00" )"
                 R"(selected-notes-color="#FFFFFF00" selected-notes-height="12" )"
                 R"(range-height="10" cursor-height="16" cursor-width="8")");
    Hold({Note(10.0f, 2.0f, 64, 90, 0, row.mSelectedNote ? PianoRollNote::kSelected : 0)});
    mRoll->SetRange(row.mStart, row.mEnd);
    const juce::Image strip = PaintOf(*mStrip);
    const juce::Colour background(0xFF000080u);
    const juce::Colour cursor(0xFF00FF00u);
    const juce::Colour range(0xFFFF0000u);
    const juce::Colour note(0xFFFFFF00u);

    // The cursor: a bar up from the bottom, under a triangle pointing down at 4 + 4 pixels.
    const int x = static_cast<int>(row.mStart * kCompanionsStep);
    EXPECT_EQ(strip.getPixelAt(x, 18) == cursor, row.mCursor);
    EXPECT_EQ(strip.getPixelAt(x - 3, 4) == cursor, row.mCursor) << "the triangle's base";
    EXPECT_EQ(strip.getPixelAt(x - 3, 8), background) << "the triangle narrows";

    // Each step is probed at its middle column, at y 7 for the range and at y 2 for the note's bar
    // near the top edge. The background is not checked next to a visible cursor: for a cursor at x
    // 40 the columns 35 and 45 are 5 pixels away, too close to its triangle.
    for (int step = 0; step < 32; ++step)
    {
        const bool inBar = row.mBarFrom != row.mBarTo && static_cast<float>(step) >= row.mBarFrom &&
                           static_cast<float>(step) < row.mBarTo;
        const int px = step * 10 + 5;
        EXPECT_EQ(strip.getPixelAt(px, 7) == range, inBar) << step;
        const bool onNote = row.mSelectedNote && step >= 10 && step < 12;
        EXPECT_EQ(strip.getPixelAt(px, 2) == note, onNote) << step;
        if (!inBar && !(row.mCursor && std::abs(px - x) < 6))
        {
            EXPECT_EQ(strip.getPixelAt(px, 7), background) << step;
        }
    }
    // The selected note's bar is 4 pixels high whatever "selected-notes-height" says.
    if (row.mSelectedNote)
    {
        EXPECT_NE(strip.getPixelAt(105, 5), note);
    }
}

INSTANTIATE_TEST_SUITE_P(Strip, FreePianoRollRangeStripTest, ::testing::ValuesIn(kStripCases),
                         NameOfRow());
} // namespace
} // namespace Kestavo::KeyboardsTest
