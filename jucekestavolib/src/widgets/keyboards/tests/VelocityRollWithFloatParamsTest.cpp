/*
 * Tests a lane of velocity sliders, one for each step and voice, and its exchange of edited notes
 * with a piano roll grid. The parameters are declared first, the widgets are built on them from
 * XML, and values are then fed in with Tell or TellNote. Clicks, drags and named slots drive the
 * widgets. The outcome is read from the sliders' visibility, width and border, from the lane's
 * list of highlighted notes, and from the recorded announcements and parameter writes.
 */
#include "widgets/keyboards/VelocityRollWithFloatParams.h"

#include "FloatPianoRollFixture.h"
#include "Utils/AttributeValue.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::KeyboardsTest
{
namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Must stay the same colour as the edited-note-color given in the lane's XML, since the border
// checks compare against it.
constexpr uint32_t kEdited = 0xFF00FF00u;

/**
 * The lane "vel" of 4 steps by 2 voices on 160 x 100 pixels (40 per step), its sliders vertical
 * faders of the slider catalogue, 10 x 100 pixels.
 */
class VelocityRollTest : public FloatPianoRollTest
{
public:
    // Extra attributes are appended to the two colours, so a test can add to the lane without
    // repeating them. The parameters are declared before the lane that is built on them.
    void Lane4x2(const std::string& attributes = {})
    {
        Declare(128, 4, 2);
        Build(LaneXml(R"(edited-note-color="#FF00FF00" steps-color="#FF2040C0" )" + attributes));
    }

    static juce::Colour Attribute(ISlider& slider, const char* name)
    {
        return juce::Colour(static_cast<juce::Colour>(slider.GetAttribute(name).ToColour()));
    }

    // The tests take this as the mark of a highlight: 2.0 on a highlighted slider and 0.0 on one
    // that has lost its highlight.
    static double Thickness(ISlider& slider)
    {
        return slider.GetAttribute("fader-border-thickness").ToDouble();
    }

    /** A click on a slider at its centre. */
    static void ClickSlider(ISlider& slider) { Gesture(slider, {{5.0f, 50.0f}}); }
};

// Follows one slider from hidden to shown and back. Pitch, length, velocity and step state each
// arrive as parameter values, and each has its own visible effect.
TEST_F(VelocityRollTest, AVoiceWithANoteShowsItsSliderColouredAndSizedByIt)
{
    Lane4x2();
    // No note has been told yet, so every slider has to start hidden; otherwise the later
    // visibility checks would prove nothing.
    for (const ISlider* slider : Lane().GetSliders())
    {
        EXPECT_FALSE(slider->isVisible());
    }
    TellNote(Lane(), 1, 0, 60, 3, 1.0f);
    ISlider& slider = Slider(1, 0);
    EXPECT_TRUE(slider.isVisible());
    // (3 + 1) x 0.5 x 160 / 4: two steps.
    EXPECT_EQ(slider.getWidth(), 80);
    EXPECT_EQ(Attribute(slider, "fader-color"), Lane().GetVelocityColour(1.0f));
    Tell(Lane(), mLayout.Velocity(1, 0), 0.0f);
    EXPECT_EQ(Attribute(slider, "fader-color"), Lane().GetVelocityColour(0.0f));
    // Guards the two colour checks above: with one colour for all velocities they would pass even
    // if the slider ignored its value.
    EXPECT_NE(Lane().GetVelocityColour(0.0f), Lane().GetVelocityColour(1.0f));
    // Voice 1 of the same step has no note, so showing voice 0 must not bring it along.
    EXPECT_FALSE(Slider(1, 1).isVisible());
    // A pitch of item 128 is no note; a step turned off hides every voice.
    Tell(Lane(), mLayout.Pitch(1, 0), 1.0f);
    EXPECT_FALSE(slider.isVisible());
    TellNote(Lane(), 2, 0, 60, 0, 1.0f);
    TellNote(Lane(), 2, 1, 62, 0, 1.0f);
    // Checked before the step is turned off, so that the hidden state below is known to come from
    // the step and not from a note that never showed.
    EXPECT_TRUE(Slider(2, 1).isVisible());
    Tell(Lane(), mLayout.StepState(2), 0.0f);
    EXPECT_FALSE(Slider(2, 0).isVisible());
    EXPECT_FALSE(Slider(2, 1).isVisible());
}

// Length item 3 again gives (3 + 1) x 0.5 = 2 steps, so the attribute must not scale the width a
// second time: 2 x 40 = 80 pixels.
TEST_F(VelocityRollTest, TheSliderWidthIsTheSameWithHalfSteps)
{
    Declare(128, 4, 2, 128);
    Build(LaneXml(R"(length-in-half-steps="1")"));
    TellNote(Lane(), 0, 1, 60, 3, 1.0f, 128, 128);
    EXPECT_EQ(Slider(0, 1).getWidth(), 80);
    // And after a layout.
    Lane().setSize(320, 100);
    Lane().LayoutChildren();
    // At 320 pixels a step is 80 wide, and the same two steps take 160.
    EXPECT_EQ(Slider(0, 1).getWidth(), 160);
}

// A click replaces the highlight, whereas the SetEditedNote slot adds to it.
TEST_F(VelocityRollTest, ClickingASliderAnnouncesItsNoteAndHighlightsItAlone)
{
    Lane4x2();
    TellNote(Lane(), 1, 0, 60, 0, 0.5f);
    TellNote(Lane(), 2, 1, 60, 0, 0.5f);
    RecordNotes(Lane());
    ClickSlider(Slider(1, 0));
    // The pair -1,-1 goes out first because a connected SetEditedNote slot only adds highlights:
    // without it the receiver would keep the previous note beside the new one.
    EXPECT_THAT(TakeNotes(), ElementsAre("-1,-1", "1,0"));
    EXPECT_THAT(Lane().GetHighlighted(), ElementsAre(VelocityRollWithFloatParams::Note{1, 0}));
    EXPECT_EQ(Attribute(Slider(1, 0), "fader-border-color"), juce::Colour(kEdited));
    EXPECT_DOUBLE_EQ(Thickness(Slider(1, 0)), 2.0);
    // A click on the highlighted slider changes nothing.
    ClickSlider(Slider(1, 0));
    // This is what lets a drag start on one slider of a highlighted group without breaking the
    // group up.
    EXPECT_THAT(TakeNotes(), IsEmpty());
    // Another click moves the highlight.
    ClickSlider(Slider(2, 1));
    EXPECT_THAT(TakeNotes(), ElementsAre("-1,-1", "2,1"));
    EXPECT_THAT(Lane().GetHighlighted(), ElementsAre(VelocityRollWithFloatParams::Note{2, 1}));
    EXPECT_DOUBLE_EQ(Thickness(Slider(1, 0)), 0.0);
    EXPECT_DOUBLE_EQ(Thickness(Slider(2, 1)), 2.0);
}

// No note is told here, so a highlight does not depend on its slider being shown.
TEST_F(VelocityRollTest, SetEditedNoteAddsHighlightsAndMinusOneClearsThem)
{
    Lane4x2();
    const auto slot = TestSupport::SlotOf<void(int, int)>(Lane(), "SetEditedNote");
    ASSERT_TRUE(slot);
    slot(0, 0);
    slot(3, 1);
    // Steps run from 0 to 3 and voices from 0 to 1, so step 4 here and voice 2 in the next call
    // are both out of range and must leave the list as it was.
    slot(4, 0);
    slot(0, 2);
    EXPECT_THAT(Lane().GetHighlighted(), ElementsAre(VelocityRollWithFloatParams::Note{0, 0},
                                                     VelocityRollWithFloatParams::Note{3, 1}));
    EXPECT_DOUBLE_EQ(Thickness(Slider(3, 1)), 2.0);
    slot(-1, -1);
    EXPECT_THAT(Lane().GetHighlighted(), IsEmpty());
    EXPECT_DOUBLE_EQ(Thickness(Slider(0, 0)), 0.0);
    EXPECT_DOUBLE_EQ(Thickness(Slider(3, 1)), 0.0);
}

// The two notes start from different velocities, 0.5 and 0.25, so the test can tell a shared
// distance from a shared value.
TEST_F(VelocityRollTest, DraggingAHighlightedSliderDragsTheOthersByTheSameDistance)
{
    Lane4x2();
    TellNote(Lane(), 0, 0, 60, 0, 0.5f);
    TellNote(Lane(), 3, 1, 64, 0, 0.25f);
    ClickSlider(Slider(0, 0));
    // Added through the slot because a second click would move the highlight instead of extending
    // it.
    Lane().SetEditedNote(3, 1);
    const uint32_t first = mLayout.Velocity(0, 0);
    const uint32_t second = mLayout.Velocity(3, 1);
    // Repeated so that each new drag has to start from where the last one left both sliders. The
    // thumb's position is read afresh in each round for the same reason.
    for (int drag = 0; drag < 3; ++drag)
    {
        const float firstBefore = Value(first);
        const float secondBefore = Value(second);
        // Pressed on its thumb, as the others are; the others' start points are rounded to
        // whole pixels, so both move within a pixel's worth of each other.
        ISlider& pressed = Slider(0, 0);
        const juce::Point<float> thumb =
            pressed.GetValueBounds(pressed.GetViewValue(-1), 2.0f).getCentre();
        // The pointer goes up by 10 pixels in two moves; y grows downwards, so the negative
        // offsets raise the value.
        Gesture(pressed, {thumb, thumb.translated(0.0f, -5.0f), thumb.translated(0.0f, -10.0f)});
        const float moved = Value(first) - firstBefore;
        EXPECT_GT(moved, 0.03f) << drag;
        EXPECT_NEAR(Value(second) - secondBefore, moved, 0.0041f) << drag;
    }
    EXPECT_THAT(Lane().GetHighlighted(), ElementsAre(VelocityRollWithFloatParams::Note{0, 0},
                                                     VelocityRollWithFloatParams::Note{3, 1}));
}

// The lane may hold changed cells and still write a single parameter when pushed.
TEST_F(VelocityRollTest, OnlyTheTrackLengthIsWritten)
{
    Lane4x2();
    TellNote(Lane(), 0, 0, 60, 0, 0.5f);
    // Changes a cell as well as the track length, so that the push has something it must leave
    // out.
    PianoRollTestAccess::StateGrid(Lane()).At(3, 3) = 1.0f;
    PianoRollTestAccess::TrackLength(Lane()).assign(128, 3.0f);
    // Drops what building and telling recorded, leaving only the calls of the push to be judged.
    TakeCalls();
    Lane().PushToParameters();
    // A length of 3 steps is item 2 of the items 0 to 3, hence 2 / 3 = 0.666667.
    EXPECT_THAT(TakeWrites(),
                ElementsAre("SetValue " +
                            std::to_string(Id(mLayout.mIndex[FloatRollLayout::kTrackLength])) +
                            " 0.666667"));
    // The value slots, which write whole layers on a roll of data parameters, write no step
    // parameter here.
    const auto slot = TestSupport::SlotOf<void(double, int)>(Lane(), "Param1TrackChanged");
    ASSERT_TRUE(slot);
    slot(0.5, 3);
    PianoRollTestAccess::SetHoveredCell(Lane(), {3, 3});
    Lane().SetEditedValue(PianoRoll::EditedValue::kParam2, 0.5f);
    EXPECT_THAT(TakeWrites(), IsEmpty());
}

// Each roll's announcement feeds the other's slot, so a slot that announced its note again would
// send it round without end.
TEST_F(VelocityRollTest, TheGridAndTheLaneFollowEachOtherThroughTheirConnections)
{
    Declare(128, 4, 2);
    Build(GridXml(128, R"(edit="1")", {}, 160, 200) +
          LaneXml(R"(edited-note-color="#FF00FF00" steps-color="#FF2040C0")"));
    Connect("G", "CurentNoteChanged", "vel", "SetEditedNote");
    Connect("vel", "CurentNoteChanged", "G", "SetEditedNote");
    for (JuceKestavoLib::DeclarativeUI::IViewControlled* view :
         std::vector<JuceKestavoLib::DeclarativeUI::IViewControlled*>{&G(), &Lane()})
    {
        // Both views are told the same notes, since each one keeps its own picture of the
        // parameters.
        TellNote(*view, 1, 0, 57, 1, 0.9f);
        TellNote(*view, 1, 1, 77, 0, 0.4f);
        TellNote(*view, 2, 0, 64, 3, 0.6f);
    }
    // Rows are 200 / 128 pixels high: pitch 77 is row 50, at y 78 .. 79.6.
    Gesture(G(), {{45.0f, 79.0f}});
    // x 45 lies in step 1 (40 to 79), and row 50 is pitch 127 - 50 = 77. That is the pitch of
    // voice 1; voice 0 of the step is at 57.
    EXPECT_EQ(G().GetCurrentNote(), (PianoRollWithFloatParams::Note{1, 1}));
    EXPECT_THAT(Lane().GetHighlighted(), ElementsAre(VelocityRollWithFloatParams::Note{1, 1}));
    EXPECT_DOUBLE_EQ(Thickness(Slider(1, 1)), 2.0);
    // A slider clicked in the lane makes its note the grid's edited note.
    ClickSlider(Slider(2, 0));
    // Pitch 64 is on row 127 - 64 = 63, and the cell's column is step 2.
    EXPECT_EQ(PianoRollTestAccess::GetEditedCell(G()), (PianoRoll::Cell{63, 2}));
    EXPECT_EQ(G().GetCurrentNote(), (PianoRollWithFloatParams::Note{2, 0}));
    EXPECT_THAT(Lane().GetHighlighted(), ElementsAre(VelocityRollWithFloatParams::Note{2, 0}));

    // What the user sees: the grid over the lane.
    juce::Image image(juce::Image::ARGB, 160, 300, true);
    {
        // The inner scope ends the graphics context before any pixel of the image is read.
        juce::Graphics g(image);
        mRoot.paintEntireComponent(g, true);
    }
    // The lane's highlighted slider wears the edited colour on its border.
    const juce::Rectangle<int> sliderBounds = Slider(2, 0).getBoundsInParent().translated(0, 200);
    bool edgeFound = false;
    for (int y = sliderBounds.getY(); y < sliderBounds.getBottom() && !edgeFound; ++y)
    {
        for (int x = sliderBounds.getX(); x < sliderBounds.getRight() && !edgeFound; ++x)
        {
            // Thresholds leave room for blended edges. The steps colour has a green of 0x40 = 64,
            // so it cannot pass for the edited colour.
            edgeFound =
                image.getPixelAt(x, y).getGreen() > 200 && image.getPixelAt(x, y).getRed() < 60;
        }
    }
    EXPECT_TRUE(edgeFound);
    // The picture is written only when the variable names a folder, and a failed write does not
    // fail the test.
    if (const char* folder = std::getenv("VELTRANE_ROLL_SHOTS"))
    {
        juce::File(folder)
            .getChildFile("float-rolls.png")
            .replaceWithData(PngBytes(image).data(), PngBytes(image).size());
    }
}

// Each roll is told separately, so neither can pass on what the other has read.
TEST_F(VelocityRollTest, BothRollsReadTheOnSwitchAndTheTrackLengthFromTheirParameters)
{
    Declare(128, 4, 2);
    Build(GridXml(128, {}, {}, 160, 200) + LaneXml());
    const uint32_t onOff = mLayout.mIndex[FloatRollLayout::kOnOff];
    const uint32_t trackLength = mLayout.mIndex[FloatRollLayout::kTrackLength];
    for (PianoRoll* roll : std::vector<PianoRoll*>{&G(), &Lane()})
    {
        SCOPED_TRACE(roll->GetName());
        // On from 0.5 up.
        Tell(*roll, onOff, 0.49f);
        EXPECT_FALSE(PianoRollTestAccess::IsOn(*roll));
        Tell(*roll, onOff, 0.5f);
        EXPECT_TRUE(PianoRollTestAccess::IsOn(*roll));
        // Item 2 of the track length is 3 steps, on every track.
        Tell(*roll, trackLength, Item(2, 4));
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(PianoRollTestAccess::GetTrackLength(*roll).empty());
        for (float length : PianoRollTestAccess::GetTrackLength(*roll))
        {
            EXPECT_FLOAT_EQ(length, 3.0f);
        }
    }
}
} // namespace
} // namespace Kestavo::KeyboardsTest
