/*
 * Tests two slider kinds on real mouse events: one that edits two parameters, chosen by mouse
 * button or modifier, and one that swaps its picture while hovered. The fixtures build them from
 * XML, the tests send presses, drags, enters and exits, and then read the model values, the step
 * count, the hit area or snapshot pixels. The hover tests rely on strips written beforehand with a
 * colour of their own for each frame, so one pixel tells which frame was drawn.
 */
#include "SliderTestSupport.h"
#include "widgets/basic/DoubleSlider.h"
#include "widgets/basic/HoverableSlider.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::SliderTest;
using JuceKestavoLib::DoubleSlider;
using JuceKestavoLib::HoverableSlider;
using Kestavo::ButtonTest::Snapshot;

namespace
{
class DoubleSliderTest : public SliderFixture
{
protected:
    /** A continuous first ("Level") and a 4-item second ("Mode") parameter. */
    DoubleSlider& Pair(const std::string& more = "")
    {
        // The extra attributes go into the open tag, while the second parameter comes from the
        // nested multiple_params element.
        return Build<DoubleSlider>(
            R"(<double_knob title="D" x="0" y="0" w="100" h="200" param="Level" )"
            R"(style="kVerticalBar" unbounded-drag="0" )" +
                more + R"(><multiple_params param="Mode"/></double_knob>)",
            "D");
    }
};
} // namespace

// Which parameter is edited is settled at the press and lasts until the release. The step count
// shows it: -1 for the continuous "Level", 4 for "Mode".
TEST_F(DoubleSliderTest, TheRightButtonOrShiftEditsTheSecondInItsStepsAtTheNormalSensitivity)
{
    DoubleSlider& slider = Pair();
    EXPECT_EQ(slider.GetDiscreteStepCount(), -1);
    const juce::ModifierKeys modifiers[] = {
        juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier),
        juce::ModifierKeys(juce::ModifierKeys::shiftModifier |
                           juce::ModifierKeys::leftButtonModifier)};
    for (const juce::ModifierKeys& mods : modifiers)
    {
        // The pass before leaves 1/3 here, so without this reset the second pass would not start
        // from item 0.
        mParameters.Parameter(kModeId).mValue = 0.0f;
        slider.mouseDown(MouseAt(slider, 50, 150, mods));
        EXPECT_EQ(slider.GetDiscreteStepCount(), 4);
        // 83 px of 250 is 0.332: item 1 of 4.
        slider.mouseDrag(MouseAt(slider, 50, 67, mods));
        // Item 1 of 4 has the value 1 / (4 - 1). "Level" must stay at 0 through the same drag.
        EXPECT_FLOAT_EQ(Value(kModeId), 1.0f / 3.0f) << mods.getRawFlags();
        EXPECT_FLOAT_EQ(Value(kLevelId), 0.0f);
        slider.mouseUp(MouseAt(slider, 50, 67, mods));
        // The release hands the slider back to the first parameter.
        EXPECT_EQ(slider.GetSelectedIndex(), 0);
        EXPECT_EQ(slider.GetDiscreteStepCount(), -1) << "continuous again";
    }
    // The left button edits the first, continuously.
    Drag(slider, {50, 150}, {{50, 67}});
    // The same 83 px now give 83 / 250 = 0.332 unrounded, where the stepped parameter went to 1/3.
    EXPECT_NEAR(Value(kLevelId), 0.332f, 1e-5f);
    EXPECT_FLOAT_EQ(Value(kModeId), 1.0f / 3.0f);
    // Ctrl brings the slider's own fine sensitivity back.
    const juce::MouseEvent fine = MouseAt(slider, 5, 5, juce::ModifierKeys::ctrlModifier);
    // At 4000 px for the full range the 83 px drag would move the value by only about 0.02.
    EXPECT_FLOAT_EQ(slider.GetDragSensitivity(fine), 4000.0f);
    const juce::MouseEvent right = MouseAt(slider, 5, 5, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FLOAT_EQ(slider.GetDragSensitivity(right), 250.0f);
    EXPECT_FALSE(slider.IsFineTuningActive());
}

TEST_F(DoubleSliderTest, ADoubleClickResetsBothWithOrWithoutCtrl)
{
    DoubleSlider& slider = Pair();
    // Differs from the 0 expected for "Level", so writing one default to both parameters would be
    // noticed.
    mParameters.Parameter(kModeId).mDefault = 1.0f;
    for (const juce::ModifierKeys mods :
         {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::ctrlModifier)})
    {
        // Both values are moved off their defaults in each pass, so the second pass cannot succeed
        // on what the first left behind.
        mParameters.Parameter(kLevelId).mValue = 0.7f;
        mParameters.Parameter(kModeId).mValue = 0.0f;
        slider.mouseDoubleClick(MouseAt(slider, 5, 5, mods));
        EXPECT_FLOAT_EQ(Value(kLevelId), 0.0f);
        EXPECT_FLOAT_EQ(Value(kModeId), 1.0f);
    }
}

TEST_F(DoubleSliderTest, BadElementsFailWithTheirMessages)
{
    // In order: no second parameter; an offset for discrete values with a discrete first but a
    // continuous second parameter; a missing single image; a missing image strip. The last two
    // messages differ in "image" and "image strip".
    const std::pair<const char*, const char*> cases[] = {
        {R"(<double_fader title="D" x="0" y="0" w="10" h="10" param="Level"/>)",
         "DoubleSlider D: needs two parameters"},
        {R"(<double_fader title="D" x="0" y="0" w="10" h="10" param="Mode" )"
         R"(discrete-value-offset="1"><multiple_params param="Level"/></double_fader>)",
         "The slider attribute discrete-value-offset can be used only for discrete parameters."},
        {R"(<double_fader title="D" param="Level" image="images/none.png" style="kVerticalBar">)"
         R"(<multiple_params param="Mode"/></double_fader>)",
         "Can't find image images/none.png for double slider D"},
        {R"(<double_knob title="D" param="Level" image="images/none_4.png">)"
         R"(<multiple_params param="Mode"/></double_knob>)",
         "Can't find image strip images/none_4.png for double slider D"},
    };
    for (const auto& [element, error] : cases)
    {
        EXPECT_EQ(BuildError(element), error) << element;
    }
}

namespace
{
class HoverableSliderTest : public SliderFixture
{
protected:
    // Normal frames are 100 x 100 and hover frames 120 x 120, so that the size as well as the
    // colour tells the strips apart.
    HoverableSliderTest()
    {
        WriteStrip("images/normal_4", ".png", 4, 100, 100);
        for (int k = 1; k <= 4; ++k)
        {
            // The frame number stands before the extension: "images/hover_4.png" in the XML is
            // read from hover_41.png to hover_44.png. Adding 10 gives hover frames colours 11 to
            // 14, apart from the normal strip's.
            WritePng("images/hover_4" + std::to_string(k) + ".png", FrameColour(k + 10), 120, 120);
        }
    }

    HoverableSlider& Hoverable(const std::string& more, const std::string& name = "H")
    {
        // No width or height is set here; a test that wants a fixed size passes them, otherwise
        // the frames decide it.
        return Build<HoverableSlider>(R"(<hoverable_knob title=")" + name +
                                          R"(" x="0" y="0" param="Level" )"
                                          R"(image="images/normal_4.png" )" +
                                          more + "/>",
                                      name);
    }
};
} // namespace

TEST_F(HoverableSliderTest, TheHoverImageIsRequired)
{
    EXPECT_EQ(BuildError(R"(<hoverable_knob title="H" x="0" y="0" param="Level"
        image="images/normal_4.png"/>)"),
              "Attribute (hover-image) required not defined");
    // The hover strip exists in this case, so the error concerns the normal strip alone.
    EXPECT_EQ(BuildError(R"(<hoverable_knob title="H" x="0" y="0" param="Level"
        image="images/none_4.png" hover-image="images/hover_4.png"/>)"),
              "Can't find image strip images/none_4.png for slider H");
}

TEST_F(HoverableSliderTest, TheHitAreaIsACircleOfTheHitRadius)
{
    HoverableSlider& slider =
        Hoverable(R"(w="100" h="100" hover-image="images/normal_4.png" hit-radius="0.25")");
    // The radius is a fraction of the size: 0.25 of 100 is 25 px around the centre (50, 50), so 24
    // px away hits and 26 px misses.
    EXPECT_TRUE(slider.hitTest(50 + 24, 50));
    EXPECT_FALSE(slider.hitTest(50 + 26, 50));
    EXPECT_FALSE(slider.hitTest(50, 50 - 26));
    int index = 0;
    // Zero and negative radii are not taken over; the slider keeps 1.0, and a point 45 px from the
    // centre still hits.
    for (const char* radius : {"0", "-1"})
    {
        HoverableSlider& kept = Hoverable(
            std::string(R"(w="100" h="100" hover-image="images/normal_4.png" hit-radius=")") +
                radius + "\"",
            "K" + std::to_string(index++));
        EXPECT_FLOAT_EQ(kept.GetHitRadius(), 1.0f) << radius;
        EXPECT_TRUE(kept.hitTest(50 + 45, 50));
    }
}

TEST_F(HoverableSliderTest, TheNormalFrameIsScaledToTheHoverFrameAndEnteringSwitches)
{
    HoverableSlider& slider = Hoverable(R"(hover-image="images/hover_4.png")");
    EXPECT_EQ(slider.getWidth(), 120) << "the wider hover frame sizes the widget";
    // The smaller frame is centred: (120 - 100) / 2 = 10 px are left on each side.
    EXPECT_EQ(slider.GetFrameArea(), juce::Rectangle<int>(10, 10, 100, 100));
    juce::Image picture = Snapshot(slider);
    // (5, 5) lies in that margin, which stays transparent, while (15, 15) is inside the normal
    // frame.
    EXPECT_EQ(picture.getPixelAt(5, 5).getAlpha(), 0);
    EXPECT_EQ(picture.getPixelAt(15, 15), FrameColour(1));
    slider.mouseEnter(MouseAt(slider, 60, 60));
    EXPECT_EQ(slider.GetCurrentImageKey(), "hover-image");
    picture = Snapshot(slider);
    // The same margin pixel is now covered, as the hover frame fills all 120 px; 11 is the colour
    // of its first frame.
    EXPECT_EQ(picture.getPixelAt(5, 5), FrameColour(11));
    slider.mouseExit(MouseAt(slider, 200, 200));
    EXPECT_EQ(slider.GetCurrentImageKey(), "image");

    // A hover strip that does not load: the normal frame at full size.
    HoverableSlider& missing =
        Hoverable(R"(w="100" h="100" hover-image="images/missing_4.png")", "M");
    // With no hover frame to fit, there is no margin and the picture starts at the corner.
    EXPECT_EQ(missing.GetFrameArea(), juce::Rectangle<int>(0, 0, 100, 100));
    EXPECT_EQ(Snapshot(missing).getPixelAt(2, 2), FrameColour(1));
}
