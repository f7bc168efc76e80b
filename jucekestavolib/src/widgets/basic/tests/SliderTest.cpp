/*
 * Checks the slider without looking much at pixels: what an element may contain, how a mouse
 * gesture becomes a parameter value, how the timed reset and the text editor work, and what the
 * model and the attribute table do to it. A test builds a slider on the shared test parameter
 * model, sends it synthetic mouse or key events and reads the parameter back. The parameter model
 * records its calls, so many tests clear that record or set the parameter's value first. Timers
 * and editor messages need the message loop, which the tests run by hand or replace by direct
 * calls.
 */
#include "widgets/basic/Slider.h"

#include "LogCapture.h"
#include "ScopedLocale.h"
#include "SliderTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <typeinfo>

using namespace Kestavo;
using namespace Kestavo::SliderTest;
using JuceKestavoLib::SliderMarkerGeometry;
using JuceKestavoLib::SliderStyle;

namespace
{
class SliderCreationTest : public SliderFixture
{
};

// mElement must fail to build and mError is the complete message, compared for equality, so a
// change in the wording has to be repeated here.
struct SliderErrorCase
{
    const char* mElement;
    const char* mError;
};

// A frame count that does not fit, as in big_99999999999, is treated like a name without a number,
// so the message asks for image-nb. An explicit image-nb is taken first: "eight" fails although
// the file name ends in 8. An origin outside 0 to 1 is refused, while inner-width fails only for
// text that is not a number.
const SliderErrorCase kCreationErrors[] = {
    {R"(<knob title="S" param="Level" image="images/plain.png"/>)",
     "Attribute (image-nb) required not defined"},
    {R"(<knob title="S" param="Level" image="images/big_99999999999.png"/>)",
     "Attribute (image-nb) required not defined"},
    {R"(<knob title="S" param="Level" image="images/none_8.png"/>)",
     "Can't find image strip images/none_8.png for slider S"},
    {R"(<fader title="S" param="Level" image="images/none.png" style="kVerticalFader"/>)",
     "Can't find image images/none.png for slider S"},
    {R"(<knob title="S" param="Level" discrete-value-offset="1"/>)",
     "The slider attribute discrete-value-offset can be used only for discrete parameters."},
    {R"(<knob title="S" param="Level" mapping="linear" mapping-min="0"/>)",
     "Attribute (mapping-max) required not defined"},
    {R"(<knob title="S" x="0" y="0" w="10" h="10"/>)", "S: Attribute (param) required not defined"},
    // Numbers that are not finite or do not fit their type name the attribute.
    {R"(<knob title="S" param="Level" origin="1/0"/>)",
     "S: attribute origin is not a finite number: 1/0"},
    {R"(<knob title="S" param="Level" origin="300000000000000000000000000000000000"/>)",
     "S: attribute origin is out of the range 0 to 1: 300000000000000000000000000000000000"},
    {R"(<knob title="S" param="Level" origin="-0.5"/>)",
     "S: attribute origin is out of the range 0 to 1: -0.5"},
    {R"(<knob title="S" param="Level" fader-cursor-size="3000000000"/>)",
     "S: attribute fader-cursor-size is out of the integer range: 3000000000"},
    {R"(<knob title="S" param="Level" automatic-reset-ms="-1000000000000"/>)",
     "S: attribute automatic-reset-ms is out of the integer range: -1000000000000"},
    {R"(<knob title="S" param="Level" shift-px="nan"/>)", "S: attribute shift-px is not a number"},
    {R"(<knob title="S" param="Level" shift-px="1e20"/>)",
     "S: attribute shift-px is out of the integer range: 100000000000000000000"},
    {R"(<knob title="S" param="Level" cropping-min="99999999999"/>)",
     "S: attribute cropping-min is out of the integer range: 99999999999"},
    {R"(<knob title="S" param="Level" inner-width="wide"/>)",
     "S: attribute inner-width is not a number: wide"},
    {R"(<knob title="S" param="Level" image="images/knob_8.png" image-nb="eight"/>)",
     "S: attribute image-nb is not an integer: eight"},
};
} // namespace

TEST_F(SliderCreationTest, KnobAndFaderBuildTheSameClass)
{
    for (const char* tag : {"knob", "fader"})
    {
        Slider& slider =
            BuildSlider(R"(x="0" y="0" w="40" h="40" param="Level" style="kVerticalBar")", tag,
                        std::string("S") + tag);
        // typeid compares the exact dynamic type, so a subclass made for one of the tags would
        // fail here where a dynamic_cast would pass. The style comes from the attribute and not
        // from the tag.
        EXPECT_TRUE(typeid(slider) == typeid(Slider)) << tag;
        EXPECT_EQ(slider.GetStyle(), JuceKestavoLib::kVerticalBar);
        EXPECT_EQ(slider.GetImageCount(), 0);
    }
}

TEST_F(SliderCreationTest, AnUnknownStyleIsLoggedAndGivesAKnob)
{
    // The capture has to exist before the build, since the warning is written while the element is
    // read. The style differs from kVerticalFader just in its capitals, which is enough to make it
    // unknown.
    TestSupport::LogCapture capture;
    Slider& slider =
        BuildSlider(R"(x="0" y="0" w="40" h="40" param="Level" style="kverticalfader")");
    EXPECT_EQ(slider.GetStyle(), JuceKestavoLib::kRotaryKnob);
    EXPECT_TRUE(capture.Contains("description", LogLevel::Warning,
                                 "unknown style :kverticalfader, set it to default value "
                                 "kRotaryKnob"))
        << capture.Dump();
}

TEST_F(SliderCreationTest, TheFrameCountComesFromImageNbOrTheFileName)
{
    WriteStrip("images/knob_64", ".png", 64);
    // plain.png is the single image for the bar below, and plain1.png to plain3.png are the strip
    // read when image-nb is 3. Both may stand side by side under one name.
    WritePng("images/plain.png", juce::Colours::red);
    WriteStrip("images/plain", ".png", 3);
    EXPECT_EQ(BuildSlider(R"(x="0" y="0" param="Level" image="images/knob_64.png")", "knob", "A")
                  .GetImageCount(),
              64);
    EXPECT_EQ(BuildSlider(R"(x="0" y="0" param="Level" image="images/plain.png" image-nb="3")",
                          "knob", "B")
                  .GetImageCount(),
              3);
    // Without a number in the name or an image-nb, a bar takes the file as a single image and
    // counts no frames; a knob would refuse the same attributes.
    EXPECT_EQ(
        BuildSlider(R"(x="0" y="0" param="Level" image="images/plain.png" style="kVerticalBar")",
                    "knob", "C")
            .GetImageCount(),
        0);
    // Without a size the widget takes its frame's.
    Slider& sized =
        BuildSlider(R"(x="0" y="0" param="Level" image="images/knob_64.png")", "knob", "D");
    EXPECT_EQ(sized.getWidth(), 20);
    EXPECT_EQ(sized.getHeight(), 20);
}

TEST_F(SliderCreationTest, BadElementsFailWithTheirMessages)
{
    // These files exist so that the rows which use them fail for the attribute they test and not
    // for a missing image.
    WriteStrip("images/knob_8", ".png", 8);
    WritePng("images/plain.png", juce::Colours::red);
    for (const SliderErrorCase& row : kCreationErrors)
    {
        EXPECT_EQ(BuildError(row.mElement), row.mError) << row.mElement;
    }
}

// Both ends belong to the range, so 0 stays 0, and nan counts as outside. In contrast to origin, a
// number out of range is replaced here without an error.
TEST_F(SliderCreationTest, InnerWidthOutsideZeroToOneIsTheWholeWidth)
{
    const std::pair<const char*, float> cases[] = {
        {"0.5", 0.5f}, {"2", 1.0f}, {"-0.5", 1.0f}, {"nan", 1.0f}, {"0", 0.0f}};
    int index = 0;
    for (const auto& [text, expected] : cases)
    {
        const std::string name = "S" + std::to_string(index++);
        Slider& slider = BuildSlider(
            std::string(
                R"(x="0" y="0" w="10" h="10" param="Level" style="kVerticalBar" inner-width=")") +
                text + "\"",
            "knob", name);
        EXPECT_FLOAT_EQ(slider.GetInnerWidth(), expected) << text;
    }
}

TEST_F(SliderCreationTest, ASingleImageFaderSwitchesTheAlphaHitTestOff)
{
    // The image is cleared to full transparency and the cursor rests at the bottom at value 0. A
    // hit at (20, 5) can therefore come just from the whole rectangle counting.
    juce::Image cursor(juce::Image::ARGB, 40, 20, true, juce::SoftwareImageType());
    WritePng("images/cursor.png", cursor);
    TestSupport::LogCapture capture;
    Slider& slider = BuildSlider(
        R"(x="0" y="0" w="40" h="200" param="Level" style="kVerticalFader" image="images/cursor.png")",
        "fader");
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error,
                                 "The Fader/Bar slider S with only one image should have the "
                                 "attribute alpha-hit-test to 0. The fader/bar is not supported "
                                 "in the hittest."))
        << capture.Dump();
    EXPECT_TRUE(slider.GetHitEverywhere());
    EXPECT_TRUE(slider.hitTest(20, 5)) << "the whole rectangle, transparent pixels included";
}

namespace
{
// Fader() gives the slider most drag tests share: 100 by 200, a vertical bar with the bounded
// drag, where 250 pixels cover the full range.
class SliderDragTest : public SliderFixture
{
protected:
    Slider& Fader(const std::string& more = "")
    {
        return BuildSlider(R"(x="0" y="0" w="100" h="200" param="Level" style="kVerticalBar" )"
                           R"(unbounded-drag="0" )" +
                               more,
                           "fader");
    }
};

// mSensitivity is the number of pixels for the full range, so a larger number means a slower
// slider. mFine tells whether the modifiers switched fine tuning on.
struct SensitivityCase
{
    const char* mAttributes;
    const char* mParam;
    int mModifiers;
    float mSensitivity;
    bool mFine;
};

// Ctrl or the right button multiplies 250 by 16, giving 4000. With follow-mouse the widget's own
// length counts, 200 high or 100 wide, and Ctrl has no effect; the icon keeps 250 even then. The
// discrete Mode parameter slows a fader to 400 but not a bar.
const SensitivityCase kSensitivities[] = {
    {R"(style="kVerticalBar")", "Level", 0, 250.0f, false},
    {R"(style="kVerticalBar")", "Level", juce::ModifierKeys::ctrlModifier, 4000.0f, true},
    {R"(style="kVerticalBar")", "Level", juce::ModifierKeys::rightButtonModifier, 4000.0f, true},
    {R"(style="kVerticalBar" fine-tune="0")", "Level", juce::ModifierKeys::ctrlModifier, 250.0f,
     false},
    {R"(style="kVerticalBar" follow-mouse="1")", "Level", juce::ModifierKeys::ctrlModifier, 200.0f,
     false},
    {R"(style="kHorizontalBar" follow-mouse="1")", "Level", 0, 100.0f, false},
    {R"(style="kDraggableIcon" follow-mouse="1")", "Level", 0, 250.0f, false},
    {R"(style="kVerticalFader")", "Mode", 0, 400.0f, false},
    {R"(style="kVerticalBar")", "Mode", 0, 250.0f, false},
};
} // namespace

TEST_F(SliderDragTest, SensitivitiesFollowTheStyleTheModifiersAndTheParameter)
{
    int index = 0;
    for (const SensitivityCase& row : kSensitivities)
    {
        const std::string name = "S" + std::to_string(index++);
        Slider& slider = BuildSlider(std::string(R"(x="0" y="0" w="100" h="200" param=")") +
                                         row.mParam + "\" " + row.mAttributes,
                                     "fader", name);
        // The modifiers reach the slider through this event alone, so GetDragSensitivity has to
        // run before IsFineTuningActive is asked.
        const juce::MouseEvent event = MouseAt(slider, 5, 5, juce::ModifierKeys(row.mModifiers));
        EXPECT_FLOAT_EQ(slider.GetDragSensitivity(event), row.mSensitivity) << row.mAttributes;
        EXPECT_EQ(slider.IsFineTuningActive(), row.mFine) << row.mAttributes;
    }
}

// The pixels moved are divided by the sensitivity and added to the value at the press: 50 / 250 =
// 0.2.
TEST_F(SliderDragTest, UpAndRightIncreaseByThePixelsOverTheSensitivity)
{
    TestSupport::LogCapture capture;
    Slider& slider = Fader();
    Drag(slider, {50, 150}, {{50, 100}});
    EXPECT_NEAR(Value(kLevelId), 0.2f, 1e-5f) << "50 px of 250";
    EXPECT_TRUE(capture.Contains("gui_event", LogLevel::Notice,
                                 "Slider::MouseDrag mGuiOldValueNormalized=0.2 - "
                                 "mParamFloatValue=0.2\n[LOG] ## sensitivity = 250\n[LOG] ## "
                                 "mouseDiff = 0.2\n[LOG] ## offset = 50"))
        << capture.Dump();

    Slider& horizontal = BuildSlider(
        R"(x="0" y="0" w="200" h="20" param="Steps" style="kHorizontalBar" unbounded-drag="0")",
        "fader", "H");
    mParameters.Parameter(kStepsId).mValue = 0.0f;
    Drag(horizontal, {10, 10}, {{60, 10}});
    // With 24 items there are 23 gaps. 0.2 * 23 is 4.6, which is cut to item 4 and not rounded up
    // to 5.
    EXPECT_NEAR(Value(kStepsId), 4.0f / 23.0f, 1e-5f) << "0.2 snapped to item 4 of 24";
}

// Five steps lie 0.25 apart, and a tenth of the range is 25 of the 250 pixels. The distance is
// counted anew after a step: y 125 is 25 pixels from the press and gives 0.25, y 110 is 15 further
// and gives nothing, and y 100 completes the next 25 and gives 0.5.
TEST_F(SliderDragTest, AStepOverrideMovesOneStepPerTenthOfTheRange)
{
    Slider& slider = Fader();
    auto steps = ButtonFixture::Slot<void(int)>(slider, "SetNbDiscretizationSteps");
    steps(5);
    slider.mouseDown(MouseAt(slider, 50, 150));
    slider.mouseDrag(MouseAt(slider, 50, 130));
    EXPECT_FLOAT_EQ(Value(kLevelId), 0.0f) << "20 px is less than a tenth";
    slider.mouseDrag(MouseAt(slider, 50, 125));
    EXPECT_FLOAT_EQ(Value(kLevelId), 0.25f);
    slider.mouseDrag(MouseAt(slider, 50, 110));
    EXPECT_FLOAT_EQ(Value(kLevelId), 0.25f);
    slider.mouseDrag(MouseAt(slider, 50, 100));
    EXPECT_FLOAT_EQ(Value(kLevelId), 0.5f);
    slider.mouseUp(MouseAt(slider, 50, 100));

    // Two steps: a click without movement toggles.
    steps(2);
    Kestavo::ButtonTest::Click(slider, 50, 100);
    EXPECT_FLOAT_EQ(Value(kLevelId), 0.0f);
    Kestavo::ButtonTest::Click(slider, 50, 100);
    EXPECT_FLOAT_EQ(Value(kLevelId), 1.0f);

    // Counts below 1 other than -1 would divide by 0 or -1: the override goes off.
    TestSupport::LogCapture capture;
    steps(0);
    // -1 means no override. A refused count does not leave the earlier two steps in force; it
    // switches the override off and logs an error.
    EXPECT_EQ(slider.GetStepOverride(), -1);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "SetNbDiscretizationSteps 0"));
}

TEST_F(SliderDragTest, CircularWrapsAndUnboundedDragsNeverStoreOutsideTheRange)
{
    Slider& circular = Fader(R"(circular="1")");
    mParameters.Parameter(kLevelId).mValue = 0.95f;
    // 25 pixels add 0.1 to 0.95; the 1.05 that results wraps to 0.05.
    Drag(circular, {50, 150}, {{50, 125}});
    EXPECT_NEAR(Value(kLevelId), 0.05f, 1e-5f);

    // Bounded: the drag value runs on past 1 while the parameter stays at 1.
    Slider& bounded = BuildSlider(
        R"(x="0" y="0" w="100" h="200" param="Steps" style="kVerticalBar" unbounded-drag="0")",
        "fader", "B");
    mParameters.Parameter(kStepsId).mValue = 0.9f;
    bounded.mouseDown(MouseAt(bounded, 50, 150));
    bounded.mouseDrag(MouseAt(bounded, 50, 0));
    // 150 pixels add 0.6 to 0.9, so the drag value is about 1.5. The pointer would have to come
    // back over that excess before the parameter leaves 1.0.
    EXPECT_GT(bounded.GetDragValue(), 1.0f);
    EXPECT_FLOAT_EQ(Value(kStepsId), 1.0f);
    bounded.mouseUp(MouseAt(bounded, 50, 0));
}

// At value 0.5 a cursor of 20 covers about y 90 to 110 in the height of 200. A press at 50 misses
// it and jumps to 1 - 50 / 200 = 0.75, while 95 is on the cursor and keeps 0.5. A cursor size of 0
// turns the jump off as long as the handle-only rule holds, and so do the knob and the text style.
TEST_F(SliderDragTest, FadersJumpOnlyWhenThePressMissesTheCursor)
{
    const struct
    {
        const char* mAttributes;
        // The press position along the drag axis: y for most rows, but x for the horizontal bar.
        float mY;
        float mExpected;
        // With the rule off, the press itself sets the value, even on the cursor: y 95 gives 1 -
        // 95 / 200 = 0.525.
        bool mHandleOnly = true;
    } cases[] = {
        {R"(style="kVerticalFader" fader-cursor-size="20")", 50.0f, 0.75f},
        {R"(style="kVerticalFader" fader-cursor-size="20")", 95.0f, 0.5f},
        {R"(style="kVerticalFader" fader-cursor-size="0")", 10.0f, 0.5f},
        {R"(style="kVerticalBar" fader-cursor-size="20")", 20.0f, 0.9f},
        {R"(style="kRotaryKnob" fader-cursor-size="20")", 10.0f, 0.5f},
        {R"(style="kDraggableText" fader-cursor-size="20")", 10.0f, 0.5f},
        // Without the handle-only rule every press takes the pointer's value on the drag axis.
        {R"(style="kVerticalFader" fader-cursor-size="20")", 95.0f, 0.525f, false},
        {R"(style="kVerticalFader" fader-cursor-size="0")", 10.0f, 0.95f, false},
        {R"(style="kRotaryKnob" fader-cursor-size="0")", 10.0f, 0.95f, false},
        {R"(style="kHorizontalBar" fader-cursor-size="0")", 30.0f, 0.75f, false},
    };

    int index = 0;
    for (const auto& row : cases)
    {
        const std::string name = "S" + std::to_string(index++);
        // The rows share one parameter, so the value left by the row before has to be put back
        // ahead of the build.
        mParameters.Parameter(kLevelId).mValue = 0.5f;
        Slider& slider =
            BuildSlider(std::string(R"(x="0" y="0" w="40" h="200" param="Level" )") +
                            R"(unbounded-drag="0" alpha-hit-test="0" )" + row.mAttributes,
                        "fader", name);
        EXPECT_TRUE(slider.IsHandleOnlyJump());
        slider.SetHandleOnlyJump(row.mHandleOnly);
        // The horizontal bar is 40 wide: x is the value's position.
        slider.mouseDown(
            MouseAt(slider,
                    std::string(row.mAttributes).find("kHorizontal") != std::string::npos
                        ? static_cast<int>(row.mY)
                        : 20,
                    static_cast<int>(row.mY)));
        // Checked between press and release, so the jump must have come from the press.
        EXPECT_NEAR(Value(kLevelId), row.mExpected, 1e-5f) << row.mAttributes << " at " << row.mY;
        slider.mouseUp(MouseAt(slider, 20, row.mY));
    }
}

namespace
{
/** Counts the clicked, drag and mouse-up notifications, and when the click came. */
class SliderGestureCounter : public JuceKestavoLib::DeclarativeUI::ISmartComponentListener
{
public:
    void onSmartComponentClicked(JuceKestavoLib::DeclarativeUI::SmartComponent*,
                                 const juce::MouseEvent&) override
    {
        ++mClicks;
        // Set again at each click, so it describes the latest one: true when no drag had been
        // reported up to then.
        mClickedBeforeDrag = mDrags == 0;
    }

    void onSmartComponentMouseDrag(JuceKestavoLib::DeclarativeUI::SmartComponent*,
                                   const juce::MouseEvent&) override
    {
        ++mDrags;
    }

    int mClicks = 0;
    int mDrags = 0;
    bool mClickedBeforeDrag = false;
};
} // namespace

TEST_F(SliderDragTest, AnIgnoredDragChangesNothingButIsHeardAndTheClickComesWithThePress)
{
    mParameters.Parameter(kLevelId).mValue = 0.5f;
    Slider& slider = Fader();
    EXPECT_TRUE(slider.GetPressClick());
    EXPECT_FALSE(slider.IsDragIgnored());
    SliderGestureCounter counter;
    slider.AddListener(&counter);
    // The click is reported at the press, as GetPressClick() announces, so a listener hears it
    // before it knows whether a drag will follow.
    slider.mouseDown(MouseAt(slider, 50, 150));
    EXPECT_EQ(counter.mClicks, 1);
    slider.SetDragIgnore(true);
    slider.mouseDrag(MouseAt(slider, 50, 100));
    EXPECT_FLOAT_EQ(Value(kLevelId), 0.5f);
    EXPECT_EQ(counter.mDrags, 1);
    slider.SetDragIgnore(false);
    // The 50 pixels moved while drags were ignored are not made up for: 0.5 + 50 / 250 = 0.7,
    // where the full 100 pixels would have given 0.9.
    slider.mouseDrag(MouseAt(slider, 50, 50));
    EXPECT_NEAR(Value(kLevelId), 0.7f, 1e-5f) << "50 pixels of this drag over 250";
    slider.mouseUp(MouseAt(slider, 50, 50));
    EXPECT_EQ(counter.mClicks, 1) << "no second click at the release";
    EXPECT_TRUE(counter.mClickedBeforeDrag);
    // The counter is a local and goes away before the slider, which belongs to the fixture's
    // builder; left registered, it would be a dangling listener.
    slider.RemoveListener(&counter);
}

// A whole drag is one edit: BeginEdit comes before the first write and EndEdit after the last,
// however many moves lie between.
TEST_F(SliderDragTest, TheEditSpansPressToReleaseAndAssignmentModesChangeNothing)
{
    Slider& slider = Fader();
    mParameters.mCalls.clear();
    Drag(slider, {50, 150}, {{50, 140}, {50, 130}});
    ASSERT_GE(mParameters.mCalls.size(), 3u);
    EXPECT_EQ(mParameters.mCalls.front(), "BeginEdit 10");
    EXPECT_EQ(mParameters.mCalls.back(), "EndEdit 10");

    mParameters.Parameter(kLevelId).mValue = 0.3f;
    // From here the parameter takes the touch for an assignment, so the gesture is counted in
    // mTouches and the value stays.
    mParameters.Parameter(kLevelId).mTakesTouch = true;
    mParameters.Parameter(kLevelId).mTouches = 0;
    auto steps = ButtonFixture::Slot<void(int)>(slider, "SetNbDiscretizationSteps");
    // With two steps a plain click would toggle the value, so the click below tests that path as
    // well as the drag.
    steps(2);
    Drag(slider, {50, 150}, {{50, 50}});
    Kestavo::ButtonTest::Click(slider, 50, 50);
    EXPECT_FLOAT_EQ(Value(kLevelId), 0.3f) << "neither drag nor toggle";
    // One touch for the drag and one for the click, not one per mouse event.
    EXPECT_EQ(mParameters.Parameter(kLevelId).mTouches, 2);
}

// GetMarkerCentre is static and works on plain numbers, so no widget or message loop is needed.
// Without a cursor image it keeps a margin at both ends of the travel, half the cursor size but at
// least 5 % of the length. For width 200, value 0.25 and size 0 the margin is 10, and 10 + 0.25 *
// 180 = 55.
TEST(SliderMarkerCentreTest, ThePointerReturnsToTheMarkerOfEachStyle)
{
    const struct
    {
        SliderStyle mStyle;
        int mWidth;
        int mHeight;
        float mValue;
        // Half of it is the margin on faders: 60 at value 1.0 puts the centre at y 30, and 0 falls
        // back to 5 % of 200, which is 10, giving y 190 at value 0.0.
        int mCursorSize;
        bool mImage;
        juce::Point<int> mExpected;
    } cases[] = {
        // Vertical faders: the cursor image's centre, else a marker of at least 5 % the height.
        {JuceKestavoLib::kVerticalFader, 40, 200, 0.5f, 0, true, {20, 30}},
        {JuceKestavoLib::kVerticalFader, 40, 200, 0.5f, 20, false, {20, 100}},
        {JuceKestavoLib::kVerticalFaderAndBar, 40, 200, 1.0f, 60, false, {20, 30}},
        {JuceKestavoLib::kVerticalFaderAndBar, 40, 200, 0.0f, 0, false, {20, 190}},
        // Horizontal faders.
        {JuceKestavoLib::kHorizontalFader, 200, 40, 0.25f, 0, false, {55, 20}},
        {JuceKestavoLib::kHorizontalFaderAndBar, 200, 40, 0.25f, 0, true, {20, 30}},
        {JuceKestavoLib::kHorizontalFader, 200, 40, 1.0f, 40, false, {180, 20}},
        // Bars and the icon: 5 % margins.
        {JuceKestavoLib::kVerticalBar, 40, 200, 1.0f, 0, false, {20, 10}},
        {JuceKestavoLib::kDraggableIcon, 40, 200, 0.5f, 0, false, {20, 100}},
        {JuceKestavoLib::kHorizontalBar, 100, 20, 0.5f, 0, false, {50, 10}},
        // The knob and the text: the centre.
        {JuceKestavoLib::kRotaryKnob, 60, 40, 0.9f, 0, false, {30, 20}},
        {JuceKestavoLib::kDraggableText, 60, 40, 0.1f, 0, false, {30, 20}},
    };

    for (const auto& row : cases)
    {
        SliderMarkerGeometry geometry;
        geometry.mStyle = row.mStyle;
        geometry.mWidth = row.mWidth;
        geometry.mHeight = row.mHeight;
        geometry.mValue = row.mValue;
        geometry.mFaderCursorSize = row.mCursorSize;
        geometry.mHasCursorImage = row.mImage;
        // Given to all the rows, but it counts just where mHasCursorImage is set: its centre is
        // (20, 30), whatever the value.
        geometry.mCursorBounds = {10, 20, 20, 20};
        EXPECT_EQ(Slider::GetMarkerCentre(geometry), row.mExpected)
            << "style " << row.mStyle << " value " << row.mValue;
    }
}

// A click is enough to start the glide. It runs from 1.0 to the default 0.0 over 100 ms in ten
// equal steps of 0.1, and the first tick already writes 0.9.
TEST_F(SliderDragTest, TheResetGlidesToTheDefaultInTenTicks)
{
    Slider& slider = Fader(R"(automatic-reset-ms="100")");
    mParameters.Parameter(kLevelId).mValue = 1.0f;
    mParameters.mCalls.clear();
    Kestavo::ButtonTest::Click(slider, 50, 50);
    EXPECT_TRUE(slider.GetResetTimer().isTimerRunning());
    // At most 200 rounds of 5 ms, about a second, so a timer that does not stop makes the test
    // fail and not hang.
    for (int i = 0; i < 200 && slider.GetResetTimer().isTimerRunning(); ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    const std::vector<float> written = WrittenValues(kLevelId);
    ASSERT_EQ(written.size(), 10u);
    for (size_t i = 0; i < written.size(); ++i)
    {
        EXPECT_NEAR(written[i], 0.9f - 0.1f * static_cast<float>(i), 1e-5f) << i;
    }
    // Compared exactly: subtracting 0.1f ten times need not end on 0, so the last tick has to
    // write the default itself.
    EXPECT_EQ(Value(kLevelId), 0.0f) << "exactly the default";
}

namespace
{
// The two lists run in parallel: entry i of mIntervals is the wait before the step that writes
// entry i of mValues.
struct ShortResetCase
{
    const char* mName;
    const char* mDuration;
    std::vector<int> mIntervals;
    std::vector<float> mValues;
};

// Derives from SliderDragTest to reuse Fader(), whose extra attributes carry the duration.
class SliderShortResetTest : public SliderDragTest,
                             public ::testing::WithParamInterface<ShortResetCase>
{
};

// The ticks are stepped by hand: each row gives the interval the timer runs before each step
// (from the release: 10, 11 and 16 ms for 25 ms) and the value each step writes.
const ShortResetCase kShortResets[] = {
    {"TwentyFiveMs", R"(automatic-reset-ms="25")", {10, 1, 5}, {2.0f / 3.0f, 1.0f / 3.0f, 0.0f}},
    {"FiveMs", R"(automatic-reset-ms="5")", {5}, {0.0f}},
};
} // namespace

TEST_P(SliderShortResetTest, AShortResetTakesItsStepsAtTheirIntervals)
{
    const ShortResetCase& row = GetParam();
    Slider& slider = Fader(row.mDuration);
    mParameters.Parameter(kLevelId).mValue = 1.0f;
    mParameters.mCalls.clear();
    Kestavo::ButtonTest::Click(slider, 50, 50);
    auto& timer = slider.GetResetTimer();
    for (const int interval : row.mIntervals)
    {
        ASSERT_TRUE(timer.isTimerRunning());
        // Read ahead of the callback because a step may set another interval for the next one: the
        // 25 ms case waits 10, then 1, then 5 ms.
        EXPECT_EQ(timer.getTimerInterval(), interval);
        // Calling the callback directly keeps real time out of the test. The message loop is not
        // run here, so the timer cannot fire by itself in between.
        timer.timerCallback();
    }
    EXPECT_FALSE(timer.isTimerRunning());
    const std::vector<float> written = WrittenValues(kLevelId);
    ASSERT_EQ(written.size(), row.mValues.size());
    for (size_t i = 0; i < written.size(); ++i)
    {
        EXPECT_NEAR(written[i], row.mValues[i], 1e-5f) << i;
    }
    EXPECT_EQ(Value(kLevelId), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Durations, SliderShortResetTest, ::testing::ValuesIn(kShortResets),
                         [](const ::testing::TestParamInfo<ShortResetCase>& row)
                         { return std::string(row.param.mName); });

namespace
{
class SliderDoubleClickTest : public SliderFixture
{
protected:
    // The value and default are set before the build. 0.437 needs three digits, so the coarse
    // precision of 1 and the fine precision of 3 give different texts.
    Slider& Precise()
    {
        TestSupport::TestParameter& level = mParameters.Parameter(kLevelId);
        level.mValue = 0.437f;
        level.mDefault = 0.8f;
        return BuildSlider(R"(x="0" y="0" w="60" h="60" param="Level" style="kVerticalBar" )"
                           R"(mapping-precision="1" mapping-precision-finetune="3")",
                           "knob");
    }
};
} // namespace

TEST_F(SliderDoubleClickTest, CtrlRoundsToThePrecisionAndAPlainOneResets)
{
    Slider& slider = Precise();
    EXPECT_EQ(slider.GetWidgetValueText(kLevelId), "0.437") << "fine digits shown";
    slider.mouseDoubleClick(MouseAt(slider, 5, 5, juce::ModifierKeys::ctrlModifier));
    // Rounding changes the parameter itself, from 0.437 to 0.4, and not just the text. The default
    // 0.8 differs from both, so the plain double-click below cannot be mistaken for another
    // rounding.
    EXPECT_NEAR(Value(kLevelId), 0.4f, 1e-6f);
    EXPECT_EQ(slider.GetWidgetValueText(kLevelId), "0.4");
    slider.mouseDoubleClick(MouseAt(slider, 5, 5));
    EXPECT_FLOAT_EQ(Value(kLevelId), 0.8f);
}

// In a locale with a decimal comma, reading "0.4" through locale-dependent functions stops at the
// point and yields 0, so the rounding must not depend on the locale.
TEST_F(SliderDoubleClickTest, CtrlRoundsTheSameUnderADecimalComma)
{
    KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8");
    Slider& slider = Precise();
    slider.mouseDoubleClick(MouseAt(slider, 5, 5, juce::ModifierKeys::ctrlModifier));
    EXPECT_NEAR(Value(kLevelId), 0.4f, 1e-6f);
}

// The Fixed parameter does not allow a reset, so the value keeps 0.6 and does not go to its
// default of 0.1.
TEST_F(SliderDoubleClickTest, APlainDoubleClickResetsOnlyWhatAllowsIt)
{
    mParameters.Parameter(kFixedId).mValue = 0.6f;
    mParameters.Parameter(kFixedId).mDefault = 0.1f;
    Slider& slider = BuildSlider(R"(x="0" y="0" w="60" h="60" param="Fixed" style="kVerticalBar")");
    slider.mouseDoubleClick(MouseAt(slider, 5, 5));
    EXPECT_FLOAT_EQ(Value(kFixedId), 0.6f);
}

namespace
{
class SliderTextTest : public SliderFixture
{
protected:
    Slider& TextSlider(const std::string& param, const std::string& more = "")
    {
        Slider& slider = BuildSlider(R"(x="0" y="0" w="80" h="20" style="kDraggableText" param=")" +
                                         param + "\" " + more,
                                     "knob");
        return slider;
    }

    // Replaces the editor's text and ends with the given key, Return to accept or Escape to
    // cancel. An ASSERT in here leaves just this helper, so the calling test goes on after a
    // failure.
    static void Type(Slider& slider, const std::string& text, int key)
    {
        juce::TextEditor* editor = slider.GetTextEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isVisible());
        editor->setText(text);
        editor->keyPressed(juce::KeyPress(key));
        // The editor tells its listeners through its message queue.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
};
} // namespace

// The offset is added for display and taken off again on input: item 3 is shown as 4, and a typed
// 12 becomes item 11, which is 11 / 23 in normalized form.
TEST_F(SliderTextTest, TypingANumberSelectsTheItemWithTheOffset)
{
    Slider& slider = TextSlider("Steps", R"(discrete-value-offset="1" type-value="1")");
    SetParameter(slider, kStepsId, 3.0f / 23.0f);
    EXPECT_EQ(slider.GetText(), "Item 3");
    slider.mouseDoubleClick(MouseAt(slider, 5, 5));
    ASSERT_TRUE(slider.GetTextEditor()->isVisible());
    EXPECT_EQ(slider.GetTextEditor()->getText(), "4") << "item 3 plus the offset";
    Type(slider, "12", juce::KeyPress::returnKey);
    EXPECT_FALSE(slider.GetTextEditor()->isVisible());
    EXPECT_EQ(mParameters.Parameter(kStepsId).mItems.size(), 24u);
    EXPECT_NEAR(Value(kStepsId), 11.0f / 23.0f, 1e-6f);
    EXPECT_EQ(slider.GetText(), "Item 11");
}

// Uses Fixed because it cannot be reset, so a double-click opens the editor. Three ways of closing
// it without a change are tried in turn, and the value is compared after the last one.
TEST_F(SliderTextTest, BadTextEscapeAndClicksOutsideCloseWithoutChange)
{
    Slider& slider = TextSlider("Fixed");
    mParameters.Parameter(kFixedId).mValue = 0.25f;
    TestSupport::LogCapture capture;
    slider.mouseDoubleClick(MouseAt(slider, 5, 5));
    // The slider is modal while the editor is open, which is how it learns of clicks elsewhere.
    // The argument false asks for modal at all, not for the foremost modal component.
    EXPECT_TRUE(slider.isCurrentlyModal(false));
    Type(slider, "abc", juce::KeyPress::returnKey);
    EXPECT_FALSE(slider.GetTextEditor()->isVisible());
    EXPECT_FALSE(slider.isCurrentlyModal(false));
    // The conversion error of "abc" is caught and logged, and the editor closes as it would after
    // a valid number.
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "std::invalid_argument"))
        << capture.Dump();

    slider.mouseDoubleClick(MouseAt(slider, 5, 5));
    Type(slider, "0.5", juce::KeyPress::escapeKey);
    EXPECT_FALSE(slider.GetTextEditor()->isVisible());

    slider.mouseDoubleClick(MouseAt(slider, 5, 5));
    slider.GetTextEditor()->setText("0.75");
    // JUCE calls this on a modal component when the user clicks outside it. The pending 0.75 is
    // dropped, not taken over.
    slider.inputAttemptWhenModal();
    EXPECT_FALSE(slider.GetTextEditor()->isVisible());
    EXPECT_FLOAT_EQ(Value(kFixedId), 0.25f);

    slider.mouseDoubleClick(MouseAt(slider, 5, 5));
    // The same text that was dropped above is now accepted with Return, so the earlier closings
    // were what kept the value at 0.25.
    Type(slider, "0.75", juce::KeyPress::returnKey);
    EXPECT_FLOAT_EQ(Value(kFixedId), 0.75f);
}

// For a parameter that can be reset, the double-click goes to the reset: the editor exists but
// stays hidden, and the value returns to the default 0.
TEST_F(SliderTextTest, AResetableTextSliderResetsInsteadOfTyping)
{
    Slider& slider = TextSlider("Level");
    mParameters.Parameter(kLevelId).mValue = 0.25f;
    slider.mouseDoubleClick(MouseAt(slider, 5, 5));
    EXPECT_FALSE(slider.GetTextEditor()->isVisible());
    EXPECT_FLOAT_EQ(Value(kLevelId), 0.0f);
}

namespace
{
class SliderModelTest : public SliderFixture
{
};
} // namespace

TEST_F(SliderModelTest, AStripShowsTheFrameOfTheValueAndRepaintsOnlyOnAChange)
{
    WriteStrip("images/knob_64", ".png", 64);
    mParameters.Parameter(kLevelId).mValue = 0.5f;
    Slider& slider =
        BuildSlider(R"(x="0" y="0" w="20" h="20" param="Level" image="images/knob_64.png")");
    // The frame is the value times 64, cut to a whole number, plus 1, and held at 64 at the top.
    // 0.5 gives 32 + 1 = 33, and 0.51 gives 32.64, which is again 33.
    EXPECT_EQ(slider.GetCurrentFrame(), 33);
    EXPECT_EQ(Kestavo::ButtonTest::Snapshot(slider).getPixelAt(10, 10), FrameColour(33));
    const int32_t repaints = slider.GetRepaintRequestCount();
    SetParameter(slider, kLevelId, 0.51f);
    EXPECT_EQ(slider.GetRepaintRequestCount(), repaints) << "the same frame";
    SetParameter(slider, kLevelId, 1.0f);
    EXPECT_EQ(slider.GetCurrentFrame(), 64);
    // Going from frame 33 to 64 asks for exactly one repaint, and the step to 0.51 before it asked
    // for none.
    EXPECT_EQ(slider.GetRepaintRequestCount(), repaints + 1);

    // Reversed: it shows and sets 1 - value.
    auto reverse = ButtonFixture::Slot<void(int)>(slider, "Reverse");
    reverse(1);
    SetParameter(slider, kLevelId, 0.0f);
    EXPECT_EQ(slider.GetCurrentFrame(), 64);
    SetParameter(slider, kLevelId, 0.25f);
    // The parameter's 0.25 is shown as 0.75, which is 48 + 1 = 49.
    EXPECT_EQ(slider.GetCurrentFrame(), 49);
    slider.mouseDown(MouseAt(slider, 5, 5));
    slider.mouseDrag(MouseAt(slider, 5, 5 - 25));
    slider.mouseUp(MouseAt(slider, 5, 5 - 25));
    // 25 pixels up add 0.1 to the shown 0.75. The parameter gets 1 - 0.85 = 0.15.
    EXPECT_NEAR(Value(kLevelId), 0.15f, 1e-5f) << "up shows more, so the parameter goes down";
}

TEST_F(SliderModelTest, TheSignalsCarryTheWrittenValue)
{
    Slider& slider = BuildSlider(
        R"(x="0" y="0" w="100" h="200" param="Mode" style="kVerticalBar" unbounded-drag="0")");
    std::vector<std::string> sent;
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(slider.GetSignal("DiscreteParameterValueChanged", entry));
    // boost::any_cast needs the exact signal type that was registered, so a changed signature
    // throws here and does not connect wrongly.
    boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)
        ->connect([&sent](int item) { sent.push_back("item " + std::to_string(item)); });
    ASSERT_TRUE(slider.GetSignal("ValueScaledChanged", entry));
    boost::any_cast<boost::signals2::signal<void(double, double)>*>(entry.value)
        ->connect(
            [&sent](double id, double plain) {
                sent.push_back(std::to_string(static_cast<int>(id)) + " " + std::to_string(plain));
            });
    Drag(slider, {50, 150}, {{50, 50}});
    // 100 pixels over 250 give 0.4, and the discrete parameter takes item 1 at 1/3. The signals
    // carry that snapped value and not the 0.4 of the pointer; the item is sent before the scaled
    // value, which comes with the parameter id 11.
    EXPECT_EQ(sent, (std::vector<std::string>{"item 1", "11 0.333333"}));
}

// Leaving out unbounded-drag gives the unbounded drag. 650 pixels up would add 2.6, but the drag
// value stops at 1.0, so the first 25 pixels down already take 0.1 off. In a bounded drag the
// excess would have to be undone first.
TEST_F(SliderDragTest, AnUnboundedDragKeepsItsValueWithinTheRange)
{
    Slider& slider = BuildSlider(
        R"(x="0" y="0" w="100" h="200" param="Level" style="kVerticalBar")", "fader", "U");
    mParameters.Parameter(kLevelId).mValue = 0.9f;
    slider.mouseDown(MouseAt(slider, 50, 150));
    slider.mouseDrag(MouseAt(slider, 50, -500));
    EXPECT_FLOAT_EQ(slider.GetDragValue(), 1.0f);
    slider.mouseDrag(MouseAt(slider, 50, -475));
    EXPECT_NEAR(Value(kLevelId), 0.9f, 1e-5f) << "back down at once, no travel to undo";
    slider.mouseUp(MouseAt(slider, 50, -475));
}

TEST_F(SliderTextTest, TheEditorTakesAtMostSixCharactersOfANumber)
{
    Slider& slider = TextSlider("Fixed");
    slider.mouseDoubleClick(MouseAt(slider, 5, 5));
    juce::TextEditor* editor = slider.GetTextEditor();
    ASSERT_TRUE(editor->isVisible());
    editor->setText("");
    // insertTextAtCaret passes the editor's input filter as typed characters do, which setText
    // does not; that is how Type gets "abc" into the field. The filter drops the x and keeps the
    // first six characters left, sign and point included.
    editor->insertTextAtCaret("x-0.12345678");
    EXPECT_EQ(editor->getText(), "-0.123");
    // Closes the editor so that the slider does not stay modal beyond the test.
    slider.ShowTextEditor(false);
}

// Built by its constructor and not by the builder, so no loaded height is recorded and it stays 0.
// Dividing by it would spoil the shift scale; counting it as the current 200 makes the scale 1,
// and the shift stays 10.
TEST(SliderWithoutLoadTest, ANullLoadedHeightCountsAsTheCurrentHeight)
{
    // No fixture sets up JUCE here, so this must come first. The parameters are declared before
    // the slider that holds their address and therefore outlive it.
    juce::ScopedJuceInitialiser_GUI gui;
    TestSupport::TestParameterControllerGenerator parameters;
    parameters.AddParameter(kLevelId, "Level");
    JuceKestavoLib::SliderAttribute attributes;
    attributes.mStyle = JuceKestavoLib::kVerticalFader;
    attributes.mShift = 10;
    Slider slider("S", attributes, &parameters, {kLevelId});
    slider.setSize(40, 200);
    EXPECT_EQ(slider.GetHeightAfterLoading(), 0);
    EXPECT_EQ(slider.GetCursorBounds(40, 20, 1.0f), juce::Rectangle<int>(10, 0, 30, 20));
}

TEST_F(SliderModelTest, TheAttributeTableShowsAndEditsTheOptions)
{
    Slider& slider = BuildSlider(
        R"(x="0" y="0" w="20" h="100" param="Level" style="kVerticalBar" inner-width="0.5")");
    const JuceKestavoLib::AttributeList& table = slider.GetAttributeList();
    EXPECT_EQ(table.GetName(), "knob");
    for (const char* name :
         {"style", "style-reverse", "circular", "fine-tune", "follow-mouse", "unbounded-drag",
          "show-ghost", "fader-cursor-size", "shift-px", "cropping-min", "cropping-max",
          "automatic-reset-ms", "origin", "inner-width"})
    {
        EXPECT_NE(table.Find(name), nullptr) << name;
    }
    EXPECT_NE(table.Find("bg-color"), nullptr) << "the smart component's entries too";
    EXPECT_EQ(table.At("style").mGetter(slider).ToInt(), JuceKestavoLib::kVerticalBar);
    EXPECT_DOUBLE_EQ(table.At("inner-width").mGetter(slider).ToFloat(), 0.5);
    table.At("inner-width").mSetter(slider, JuceKestavoLib::AttributeValue(3.0));
    // The setter applies the same rule as the element: 3.0 is outside 0 to 1 and becomes the whole
    // width.
    EXPECT_FLOAT_EQ(slider.GetInnerWidth(), 1.0f);
    // Styles go through the table as integers. 7 is turned down and the style stays as it was,
    // because this slider was built without a text editor; 5 needs none and is taken.
    table.At("style").mSetter(slider, JuceKestavoLib::AttributeValue(int64_t{7}));
    EXPECT_EQ(slider.GetStyle(), JuceKestavoLib::kVerticalBar) << "no editor to type into";
    table.At("style").mSetter(slider, JuceKestavoLib::AttributeValue(int64_t{5}));
    EXPECT_EQ(slider.GetStyle(), JuceKestavoLib::kHorizontalBar);
}
