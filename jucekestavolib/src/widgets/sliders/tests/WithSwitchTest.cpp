// The switch past one end of a slider's travel, on typed sliders built from inline GUI XML through
// the slider factory: drags in screen pixels that push past the end and pull back, the image a
// soft knob shows instead of itself while on, the states, a motionless click, wheel steps,
// automation of the switch parameter, a double click, the tooltip texts, the events of the switch
// parameter itself, the attribute table and the messages that refuse an element.

#include "widgets/sliders/features/WithSwitch.h"

#include "LogCapture.h"
#include "SliderFeatureBench.h"
#include "widgets/sliders/features/WithMagnetism.h"
#include "widgets/sliders/features/WithSwitchTestAccess.h"
#include "widgets/sliders/views/SoftKnob.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::LogCapture;
using TestSupport::SliderFixture;

// The ids also appear as plain text in the expected log lines below, such as "SetValue 20 " and
// "BeginEdit 21", so those strings have to change together with the ids.
constexpr int32_t kSwitchMain = SliderFeatureBench::kMain;
constexpr int32_t kSwitchParam = 21;

// Sets up the two parameters and an image file, then offers helpers that build a slider, drag it
// and change a parameter from outside. A slider reads the state of the switch when it is built, so
// tests set the parameter values first.
class WithSwitchTest : public ::testing::Test
{
protected:
    WithSwitchTest()
    {
        // The main value starts at 0.1, just above the minimum, so that a drag of 25 pixels at
        // 0.004 per pixel is enough to reach the end.
        Generator().Parameter(kSwitchMain).mValue = 0.1f;
        Generator().AddParameter(kSwitchParam, "Bypass").mValue = 0.0f;
        // The image is plain red, a colour that the tested knob does not use, so a red pixel
        // proves that the image was drawn. At 10 x 10 it is smaller than the slider and has to be
        // stretched to fill it.
        mBench.WritePng("switch.png", juce::Colours::red, 10, 10);
    }

    TestSupport::TestParameterControllerGenerator& Generator() { return mBench.mBench.mGenerator; }

    // Reads the value from the parameter model and not from the slider, so it shows what was
    // really written.
    float Value(int32_t id) { return Generator().Parameter(id).mValue; }

    static std::string SwitchEntry()
    {
        // The title is matched with its capital letter: the refusal test passes "switch" in lower
        // case and expects the element to fail.
        return R"(<multiple_params title="Switch" param="Bypass"/>)";
    }

    /** A 20 x 200 (or 200 x 20 horizontal) slider of the view and type on Cutoff. */
    ISlider* Build(const std::string& attributes, const std::string& view = "slider",
                   const std::string& children = SwitchEntry(), const std::string& type = "switch")
    {
        // The size is chosen by searching for this exact text, so a test has to write
        // horizontal="1" literally to get the 200 x 20 shape.
        const bool horizontal = attributes.find("horizontal=\"1\"") != std::string::npos;
        return mBench.Build("<" + view + R"( title="F" param="Cutoff" x="0" y="0" )" +
                            (horizontal ? R"(w="200" h="20" )" : R"(w="20" h="200" )") +
                            R"(type=")" + type + R"(" )" + attributes + ">" + children + "</" +
                            view + ">");
    }

    ISlider& Make(const std::string& attributes, const std::string& view = "slider")
    {
        ISlider* slider = Build(attributes, view);
        EXPECT_NE(slider, nullptr);
        return *slider;
    }

    static WithSwitch& SwitchOf(ISlider& slider) { return dynamic_cast<WithSwitch&>(slider); }

    /** A mouse event at the axis position (y, or x when horizontal), pressed at press. */
    static juce::MouseEvent At(ISlider& slider, float position, float press)
    {
        // The orientation comes from the built slider, so one row of positions can be played along
        // either axis, with the other coordinate fixed at 10, the middle of the short side.
        const bool horizontal = slider.mOrientation == 1;
        const juce::Point<float> at =
            horizontal ? juce::Point<float>(position, 10.0f) : juce::Point<float>(10.0f, position);
        const juce::Point<float> down =
            horizontal ? juce::Point<float>(press, 10.0f) : juce::Point<float>(10.0f, press);
        return SliderFixture::MouseAt(slider, at.x, at.y, {}, down);
    }

    /** Presses at press, then drags through the positions (without releasing). */
    static void Drag(ISlider& slider, float press, const std::vector<float>& positions)
    {
        // The positions are absolute pixels and the press point stays the same for all of them.
        // The button is left down so that a test can look at the state and go on dragging; a test
        // that needs the release sends it itself.
        slider.mouseDown(At(slider, press, press));
        for (const float position : positions)
        {
            slider.mouseDrag(At(slider, position, press));
        }
    }

    static void Send(ISlider& slider, int32_t id, float value)
    {
        // Changes the parameter through the slider's controller, which stands in for automation:
        // the slider hears of the change without any mouse event.
        slider.GetController(id).SetValue(value, true);
    }

    static bool IsRed(juce::Colour colour)
    {
        return colour.getRed() > 200 && colour.getGreen() < 60 && colour.getBlue() < 60;
    }

    SliderFeatureBench mBench;
};

TEST_F(WithSwitchTest, PushingPastTheMinimumTurnsTheSwitchOnAndPullingBackTurnsItOff)
{
    for (const char* view : {"slider", "softknob"})
    {
        SCOPED_TRACE(view);
        // Both views work on the same two parameters, so the values are put back before each
        // round; otherwise the second slider would start from the end state of the first.
        Generator().Parameter(kSwitchMain).mValue = 0.1f;
        Generator().Parameter(kSwitchParam).mValue = 0.0f;
        ISlider& slider = Make(R"(switch-img="switch.png")", view);
        WithSwitch& feature = SwitchOf(slider);
        EXPECT_TRUE(WithSwitchTestAccess::IsOnAtMin(feature));
        EXPECT_FLOAT_EQ(WithSwitchTestAccess::GetSwitchSensitivity(feature), 0.15f);
        EXPECT_FALSE(WithSwitchTestAccess::IsSwitchOn(feature));

        // 30 pixels down bring the value from 0.1 to 0, 40 more (0.16) push past the end.
        Drag(slider, 100.0f, {130.0f});
        EXPECT_FLOAT_EQ(Value(kSwitchMain), 0.0f);
        EXPECT_FALSE(WithSwitchTestAccess::IsSwitchOn(feature));
        // 30 pixels are worth 0.12, more than the 0.1 that was left, so the value stops at 0. The
        // push past the end is counted from this anchor at 130 and not from the press at 100,
        // which is why 165 is only 0.14 and 170 reaches 0.16 against the threshold of 0.15.
        EXPECT_FLOAT_EQ(WithSwitchTestAccess::GetAnchor(feature), 130.0f);
        slider.mouseDrag(At(slider, 165.0f, 100.0f));
        EXPECT_FALSE(WithSwitchTestAccess::IsSwitchOn(feature)) << "35 pixels are worth 0.14 only";
        slider.mouseDrag(At(slider, 170.0f, 100.0f));
        EXPECT_TRUE(WithSwitchTestAccess::IsSwitchOn(feature));
        EXPECT_FLOAT_EQ(Value(kSwitchParam), 1.0f);
        EXPECT_EQ(slider.GetViewDisplayMode(), 1);

        // While on, drags both ways leave the main value alone.
        const size_t before = Generator().mCalls.size();
        // The way back is counted from 170, where the switch went on, and not from the farthest
        // point: 170 to 140 is 0.12 and keeps it on, whereas 199 to 140 would be 0.236 and turn it
        // off.
        slider.mouseDrag(At(slider, 199.0f, 100.0f));
        slider.mouseDrag(At(slider, 140.0f, 100.0f));
        EXPECT_TRUE(WithSwitchTestAccess::IsSwitchOn(feature)) << "0.12 back is not enough";
        EXPECT_FLOAT_EQ(Value(kSwitchMain), 0.0f);
        for (size_t i = before; i < Generator().mCalls.size(); ++i)
        {
            // The space after the id keeps the prefix from matching a longer id that starts with
            // 20.
            EXPECT_NE(Generator().mCalls[i].rfind("SetValue 20 ", 0), 0u) << Generator().mCalls[i];
        }

        // 0.2 back turns it off, and the value resumes from 0 by the next offset.
        slider.mouseDrag(At(slider, 120.0f, 100.0f));
        EXPECT_FALSE(WithSwitchTestAccess::IsSwitchOn(feature));
        EXPECT_FLOAT_EQ(Value(kSwitchParam), 0.0f);
        EXPECT_EQ(slider.GetViewDisplayMode(), 0);
        EXPECT_FLOAT_EQ(Value(kSwitchMain), 0.0f);
        // The drag that turned the switch off moved no value, and counting starts afresh at 120:
        // 25 pixels up to 95 give 0.1. Counted from the press, they would give only 0.02.
        slider.mouseDrag(At(slider, 95.0f, 100.0f));
        EXPECT_NEAR(Value(kSwitchMain), 0.1f, 1e-6f);
        // The release is checked because one without movement does write the switch parameter, as
        // the click test shows.
        slider.mouseUp(At(slider, 95.0f, 100.0f));
        EXPECT_FLOAT_EQ(Value(kSwitchParam), 0.0f) << "a release after a drag writes nothing";
    }
}

TEST_F(WithSwitchTest, WhileOnTheSoftKnobShowsTheSwitchImageOverItsBounds)
{
    // Starting at the minimum lets one drag of 40 pixels, worth 0.16, turn the switch on at once.
    Generator().Parameter(kSwitchMain).mValue = 0.0f;
    ISlider& knob =
        Make(R"(switch-img="switch.png" fg-color="#0000FF" bg-color="#808080")", "softknob");
    const juce::Image off = SliderFeatureBench::Snapshot(knob, "switch-off");
    EXPECT_FALSE(IsRed(off.getPixelAt(10, 100)));
    EXPECT_FALSE(IsRed(off.getPixelAt(1, 1)));
    Drag(knob, 100.0f, {140.0f});
    ASSERT_TRUE(WithSwitchTestAccess::IsSwitchOn(SwitchOf(knob)));
    const juce::Image on = SliderFeatureBench::Snapshot(knob, "switch-on");
    // The four corners and a middle point show that the image covers the whole 20 x 200 area and
    // is not drawn at its own size.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{0, 0}, {19, 0}, {10, 100}, {0, 199}, {19, 199}})
    {
        EXPECT_TRUE(IsRed(on.getPixelAt(x, y))) << x << ", " << y;
    }
    // Without an image nothing is drawn while on: not even the knob.
    Generator().Parameter(kSwitchParam).mValue = 1.0f;
    // The parameter is set to 1 before this slider is built, so it comes up switched on without
    // any drag.
    ISlider& bare = Make("", "softknob");
    EXPECT_TRUE(WithSwitchTestAccess::IsSwitchOn(SwitchOf(bare))) << "the state is taken at set-up";
    EXPECT_EQ(bare.GetViewDisplayMode(), 1);
    const juce::Image empty = SliderFeatureBench::Snapshot(bare, "switch-on-no-image");
    for (int y = 0; y < 200; y += 5)
    {
        for (int x = 0; x < 20; x += 5)
        {
            // Transparent pixels show that the knob is left out as well. A grid of 5 pixels is
            // fine enough to hit its ring, and the assertion stops at the first painted pixel.
            ASSERT_EQ(empty.getPixelAt(x, y).getAlpha(), 0) << x << ", " << y;
        }
    }
}

// One row describes a drag along the slider's axis in three steps, with positions in pixels from
// the top or the left. The start value has to lie close enough to the end for the first step to
// reach it.
struct SwitchEnd
{
    const char* mLabel;
    const char* mAttributes;
    float mStart;
    float mPress;
    /** Toward the end, then past it, then back. */
    std::vector<float> mPositions;
    // The value at the end where the switch lies, expected both on arrival and after the switch
    // has gone off again.
    float mEnd;
};

class WithSwitchEndTest : public WithSwitchTest, public ::testing::WithParamInterface<SwitchEnd>
{
};

TEST_P(WithSwitchEndTest, TheSwitchLiesPastItsEndAlongTheAxis)
{
    const SwitchEnd& row = GetParam();
    Generator().Parameter(kSwitchMain).mValue = row.mStart;
    ISlider& slider = Make(row.mAttributes);
    WithSwitch& feature = SwitchOf(slider);
    // Only the first position is played here, because the arrival at the end has to be checked
    // before the push past it.
    Drag(slider, row.mPress, {row.mPositions[0]});
    EXPECT_FLOAT_EQ(Value(kSwitchMain), row.mEnd);
    EXPECT_FALSE(WithSwitchTestAccess::IsSwitchOn(feature));
    slider.mouseDrag(At(slider, row.mPositions[1], row.mPress));
    EXPECT_TRUE(WithSwitchTestAccess::IsSwitchOn(feature));
    EXPECT_FLOAT_EQ(Value(kSwitchParam), 1.0f);
    slider.mouseDrag(At(slider, row.mPositions[2], row.mPress));
    EXPECT_FALSE(WithSwitchTestAccess::IsSwitchOn(feature));
    // The step that turns the switch off is used up by that, so the value still stands at the end
    // although the pointer has moved back.
    EXPECT_FLOAT_EQ(Value(kSwitchMain), row.mEnd);
}

// In the first row 30 pixels up take 0.9 to 1, 40 more are worth 0.16 and turn the switch on, and
// 50 back are worth 0.2 and turn it off. The third row reaches the maximum by denying
// switch-on-min. In the last, 13 pixels past the end are 0.052 and 14 back are 0.056, both just
// over 0.05.
INSTANTIATE_TEST_SUITE_P(
    Ends, WithSwitchEndTest,
    ::testing::Values(
        // Vertical: up is positive.
        SwitchEnd{"VerticalMax", R"(switch-on-max="1")", 0.9f, 100.0f, {70.0f, 30.0f, 80.0f}, 1.0f},
        // Horizontal: right is positive.
        SwitchEnd{"HorizontalMin", R"(horizontal="1")", 0.1f, 100.0f, {70.0f, 30.0f, 80.0f}, 0.0f},
        SwitchEnd{"HorizontalMax",
                  R"(horizontal="1" switch-on-min="0")",
                  0.9f,
                  100.0f,
                  {130.0f, 170.0f, 120.0f},
                  1.0f},
        // A threshold of its own: 0.05 is 12.5 pixels.
        SwitchEnd{"OwnThreshold",
                  R"(switch-sensitivity="0.05")",
                  0.1f,
                  100.0f,
                  {125.0f, 138.0f, 124.0f},
                  0.0f}),
    [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(WithSwitchTest, AnOnStateOfZeroMakesTheOffStateOne)
{
    // The switch parameter starts at 1, which counts as on with the default states and as off
    // here.
    Generator().Parameter(kSwitchMain).mValue = 0.0f;
    Generator().Parameter(kSwitchParam).mValue = 1.0f;
    ISlider& slider = Make(R"(switch-on-state="0")");
    WithSwitch& feature = SwitchOf(slider);
    EXPECT_FLOAT_EQ(WithSwitchTestAccess::GetOnState(feature), 0.0f);
    EXPECT_FLOAT_EQ(WithSwitchTestAccess::GetOffState(feature), 1.0f);
    EXPECT_FALSE(WithSwitchTestAccess::IsSwitchOn(feature)) << "1 is the off state";
    Drag(slider, 100.0f, {140.0f});
    EXPECT_TRUE(WithSwitchTestAccess::IsSwitchOn(feature));
    EXPECT_FLOAT_EQ(Value(kSwitchParam), 0.0f);
    // From 140 back to 90 are 50 pixels or 0.2, over the threshold, so the off state is written,
    // which is 1 in this set-up.
    slider.mouseDrag(At(slider, 90.0f, 100.0f));
    EXPECT_FLOAT_EQ(Value(kSwitchParam), 1.0f);

    // The attribute entry takes a bool and sets both states.
    const AttributeEntry& entry = slider.GetAttributeList().At("switch-on-state");
    entry.mSetter(slider, AttributeValue(true));
    EXPECT_FLOAT_EQ(WithSwitchTestAccess::GetOnState(feature), 1.0f);
    EXPECT_FLOAT_EQ(WithSwitchTestAccess::GetOffState(feature), 0.0f);
    // The getter gives a number although the setter takes a bool: the entry reads back the on
    // state itself.
    EXPECT_DOUBLE_EQ(entry.mGetter(slider).ToDouble(), 1.0);
    entry.mSetter(slider, AttributeValue(false));
    EXPECT_FLOAT_EQ(WithSwitchTestAccess::GetOnState(feature), 0.0f);
    EXPECT_FLOAT_EQ(WithSwitchTestAccess::GetOffState(feature), 1.0f);
    // Any state but exactly 1 has the off state 1.
    ISlider& half = Make(R"(switch-on-state="0.5")");
    // The off state is not the complement of the on state: 0.5 gives 1 and not 0.5.
    EXPECT_FLOAT_EQ(WithSwitchTestAccess::GetOffState(SwitchOf(half)), 1.0f);
}

TEST_F(WithSwitchTest, AMotionlessClickWritesTheSwitchAndMarksItOff)
{
    ISlider& slider = Make(R"(switch-on-max="1")");
    WithSwitch& feature = SwitchOf(slider);
    EXPECT_FALSE(WithSwitchTestAccess::IsOnAtMin(feature));
    Generator().mCalls.clear();
    slider.mouseDown(At(slider, 100.0f, 100.0f));
    // The press opens an edit on both parameters, the switch before the main one, since it is not
    // yet known whether the gesture will reach the switch.
    EXPECT_EQ(Generator().mCalls, (std::vector<std::string>{"BeginEdit 21", "BeginEdit 20"}));
    slider.mouseUp(At(slider, 100.0f, 100.0f));
    EXPECT_FLOAT_EQ(Value(kSwitchParam), 1.0f);
    EXPECT_FALSE(WithSwitchTestAccess::IsSwitchOn(feature));
    EXPECT_EQ(slider.GetViewDisplayMode(), 0);
    const std::vector<std::string>& calls = Generator().mCalls;
    // Guards the index below: with fewer than two entries, size() - 2 would wrap around.
    ASSERT_GE(calls.size(), 2u);
    // The edits are closed in the order in which they were opened, the switch first, so each begin
    // has its matching end.
    EXPECT_EQ(calls[calls.size() - 2], "EndEdit 21");
    EXPECT_EQ(calls.back(), "EndEdit 20");

    // At the minimum a click writes 0.
    Generator().Parameter(kSwitchParam).mValue = 1.0f;
    // Built with the switch parameter at 1, this slider starts switched on, so the click has a
    // state to clear.
    ISlider& low = Make("");
    ASSERT_TRUE(WithSwitchTestAccess::IsSwitchOn(SwitchOf(low)));
    low.mouseDown(At(low, 50.0f, 50.0f));
    low.mouseUp(At(low, 50.0f, 50.0f));
    EXPECT_FLOAT_EQ(Value(kSwitchParam), 0.0f);
    EXPECT_FALSE(WithSwitchTestAccess::IsSwitchOn(SwitchOf(low)));
}

TEST_F(WithSwitchTest, WheelStepsTurnTheSwitchOnAtTheEndAndOffOnceTheValueLeftIt)
{
    // The value already stands at the minimum, so the first step down has nothing left to move and
    // goes to the switch.
    Generator().Parameter(kSwitchMain).mValue = 0.0f;
    ISlider& slider = Make(R"(use-wheel="1")");
    WithSwitch& feature = SwitchOf(slider);
    // Each wheel event gets a later time than the one before, so no two of them carry the same
    // stamp.
    int64_t time = 1'000'000;
    const auto wheel = [&](float delta)
    {
        slider.mouseWheelMove(SliderFixture::MouseAt(slider, 10, 100, {}, {-1.0f, -1.0f}, ++time),
                              SliderFixture::Wheel(delta));
    };
    wheel(-1.0f);
    EXPECT_TRUE(WithSwitchTestAccess::IsSwitchOn(feature));
    EXPECT_FLOAT_EQ(Value(kSwitchParam), 1.0f);
    EXPECT_EQ(slider.GetViewDisplayMode(), 1);
    wheel(-1.0f);
    EXPECT_TRUE(WithSwitchTestAccess::IsSwitchOn(feature)) << "the value is still at 0";
    // While the switch is on, wheel steps do not move the value, so it is taken off the end from
    // outside. That alone does not turn the switch off; it takes the next step to do so.
    Send(slider, kSwitchMain, 0.3f);
    EXPECT_TRUE(WithSwitchTestAccess::IsSwitchOn(feature));
    wheel(1.0f);
    EXPECT_FALSE(WithSwitchTestAccess::IsSwitchOn(feature));
    EXPECT_FLOAT_EQ(Value(kSwitchParam), 0.0f);
    EXPECT_EQ(slider.GetViewDisplayMode(), 0);
    EXPECT_FLOAT_EQ(Value(kSwitchMain), 0.3f) << "the step that switched moved nothing";

    // Away from the end a wheel step of the switch off is the slider's own.
    int32_t id = kSwitchMain;
    // False hands the event back. With the switch off and the value at 0.3, the feature has no
    // reason to take the step.
    EXPECT_FALSE(slider.InterceptMouseEvent(
        kSliderWheelDrag, SliderFixture::MouseAt(slider, 10, 120, {}, {-1.0f, -1.0f}, ++time), id));
    EXPECT_FALSE(WithSwitchTestAccess::IsSwitchOn(feature));
}

TEST_F(WithSwitchTest, AutomationTurningTheSwitchOnMovesTheValueToTheEnd)
{
    Generator().Parameter(kSwitchMain).mValue = 0.4f;
    ISlider& slider = Make("");
    WithSwitch& feature = SwitchOf(slider);
    Send(slider, kSwitchParam, 1.0f);
    EXPECT_TRUE(WithSwitchTestAccess::IsSwitchOn(feature));
    // The value follows the switch to its end, here from 0.4 to 0. The old value is not kept, so
    // after switching off it is still 0.
    EXPECT_FLOAT_EQ(Value(kSwitchMain), 0.0f);
    EXPECT_EQ(slider.GetViewDisplayMode(), 1);
    Send(slider, kSwitchParam, 0.0f);
    EXPECT_FALSE(WithSwitchTestAccess::IsSwitchOn(feature));
    EXPECT_EQ(slider.GetViewDisplayMode(), 0);
    EXPECT_FLOAT_EQ(Value(kSwitchMain), 0.0f);

    // At the maximum the value goes to 1; changes of other parameters switch nothing.
    Generator().Parameter(kSwitchMain).mValue = 0.4f;
    ISlider& high = Make(R"(switch-on-max="1")");
    // A change of the main parameter, even toward the end with the switch, leaves the switch off.
    Send(high, kSwitchMain, 0.6f);
    EXPECT_FALSE(WithSwitchTestAccess::IsSwitchOn(SwitchOf(high)));
    Send(high, kSwitchParam, 1.0f);
    EXPECT_FLOAT_EQ(Value(kSwitchMain), 1.0f);
}

TEST_F(WithSwitchTest, ADoubleClickWhileOnTurnsItOffAndTheSliderStillResets)
{
    TestSupport::TestParameter& main = Generator().Parameter(kSwitchMain);
    main.mResetable = true;
    main.mDefault = 0.6f;
    ISlider& slider = Make("");
    WithSwitch& feature = SwitchOf(slider);
    Send(slider, kSwitchParam, 1.0f);
    ASSERT_TRUE(WithSwitchTestAccess::IsSwitchOn(feature));
    // Switching on has moved the main value to 0, so finding 0.6 afterwards proves that the reset
    // ran after the switch was turned off and was not swallowed by it.
    slider.mouseDoubleClick(At(slider, 100.0f, 100.0f));
    EXPECT_FALSE(WithSwitchTestAccess::IsSwitchOn(feature));
    EXPECT_FLOAT_EQ(Value(kSwitchParam), 0.0f);
    EXPECT_EQ(slider.GetViewDisplayMode(), 0);
    EXPECT_FLOAT_EQ(Value(kSwitchMain), 0.6f);
    // While off a double click only resets.
    slider.mouseDoubleClick(At(slider, 100.0f, 100.0f));
    EXPECT_FLOAT_EQ(Value(kSwitchParam), 0.0f);
}

TEST_F(WithSwitchTest, TheTooltipTellsTheSwitchState)
{
    ISlider& slider = Make(R"(tooltip-on="Bypassed" tooltip-off="Active")");
    std::vector<DeclarativeUI::ControlledParamInfo> list;
    slider.GetControlledParamsInfo(list);
    // One record instead of two: the record of the switch takes the place of the slider's own for
    // the main parameter.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mParamId, kSwitchParam);
    EXPECT_EQ(list[0].mName, "Bypass");
    EXPECT_EQ(list[0].mValueText, "Active");
    EXPECT_EQ(list[0].mColour, slider.GetTooltipColour());
    Send(slider, kSwitchParam, 1.0f);
    slider.GetControlledParamsInfo(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mValueText, "Bypassed");
    // Any value but 0 reads as on for the tooltip.
    Send(slider, kSwitchParam, 0.3f);
    slider.GetControlledParamsInfo(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mValueText, "Bypassed");

    // Without the text of the state the slider's own record stays.
    ISlider& onOnly = Make(R"(tooltip-on="Bypassed")");
    Send(onOnly, kSwitchParam, 0.0f);
    onOnly.GetControlledParamsInfo(list);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].mParamId, kSwitchMain);
}

TEST_F(WithSwitchTest, EventsOfTheSwitchParameterItselfAreNotHandled)
{
    ISlider& slider = Make("");
    // The plain numbers run through the event types, to show that the type makes no difference
    // when the event is aimed at the switch parameter.
    for (const int32_t type : {0, 1, 2, 3, 4})
    {
        int32_t id = kSwitchParam;
        Generator().mCalls.clear();
        EXPECT_FALSE(slider.InterceptMouseEvent(type, At(slider, 150.0f, 100.0f), id)) << type;
        EXPECT_EQ(id, kSwitchParam);
        EXPECT_TRUE(Generator().mCalls.empty()) << type;
    }
    int32_t id = kSwitchMain;
    // The counterpart: the same drag aimed at the main parameter is taken by the feature, so the
    // refusals above are due to the id.
    EXPECT_TRUE(slider.InterceptMouseEvent(kSliderMouseDrag, At(slider, 150.0f, 100.0f), id));
}

TEST_F(WithSwitchTest, TheAttributeTableListsTheSwitchEntries)
{
    ISlider& slider = Make(R"(switch-img="switch.png" tooltip-on="Bypassed")");
    const AttributeList& list = slider.GetAttributeList();
    for (const char* name : {"switch-img", "switch-sensitivity", "switch-on-min", "switch-on-state",
                             "tooltip-on", "tooltip-off"})
    {
        EXPECT_NE(list.Find(name), nullptr) << name;
    }
    // switch-on-max can be written in the XML, but it is only the other spelling of switch-on-min
    // and has no entry of its own.
    EXPECT_EQ(list.Find("switch-on-max"), nullptr);
    // The listed default of 0 differs from what a slider reports: without the attribute, the
    // getter gives the 0.15 in effect.
    EXPECT_DOUBLE_EQ(list.At("switch-sensitivity").mDefault.ToDouble(), 0.0);
    EXPECT_TRUE(list.At("switch-on-min").mDefault.ToBool());
    EXPECT_DOUBLE_EQ(list.At("switch-on-state").mDefault.ToDouble(), 1.0);
    // The expected number is a float on purpose. The stored float widened to double is not equal
    // to the double 0.15, and this comparison is strict enough to notice.
    EXPECT_DOUBLE_EQ(list.At("switch-sensitivity").mGetter(slider).ToDouble(), 0.15f);
    EXPECT_NE(list.At("switch-img").mGetter(slider).ToString().find("switch.png"),
              std::string::npos);
    list.At("tooltip-off").mSetter(slider, AttributeValue(std::string("Live")));
    EXPECT_EQ(WithSwitchTestAccess::GetTooltipOff(SwitchOf(slider)), "Live");
}

TEST_F(WithSwitchTest, AMagneticSwitchPushesPastTheEndThroughTheMagnetsDrag)
{
    const std::string magnet = R"(<magnet-values norm-values="0.5" dead-zone-size="0.2"/>)";
    // 50 pixels up would bring 0.4 to 0.6 without a magnet, so a result of exactly 0.5 shows that
    // the magnet took the drag.
    Generator().Parameter(kSwitchMain).mValue = 0.4f;
    ISlider* slider = Build("", "slider", SwitchEntry() + magnet, "magneticswitch");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetTypeName(), "magneticswitch");
    ASSERT_NE(dynamic_cast<WithMagnetism*>(slider), nullptr);
    WithSwitch& feature = SwitchOf(*slider);

    // 50 pixels up (0.2) from 0.4 end inside the magnet, which holds 0.5.
    Drag(*slider, 100.0f, {50.0f});
    EXPECT_FLOAT_EQ(Value(kSwitchMain), 0.5f);
    slider->mouseUp(At(*slider, 50.0f, 100.0f));

    // Below the magnet drags are the slider's own: down to 0, then past it.
    Generator().Parameter(kSwitchMain).mValue = 0.1f;
    Drag(*slider, 100.0f, {130.0f, 170.0f});
    EXPECT_FLOAT_EQ(Value(kSwitchMain), 0.0f);
    EXPECT_TRUE(WithSwitchTestAccess::IsSwitchOn(feature));
    EXPECT_FLOAT_EQ(Value(kSwitchParam), 1.0f);
    slider->mouseUp(At(*slider, 170.0f, 100.0f));

    // With a fader between them the switch still lies past the minimum.
    Generator().Parameter(kSwitchMain).mValue = 0.1f;
    Generator().Parameter(kSwitchParam).mValue = 0.0f;
    ISlider* fader =
        Build(R"(fader-size="10")", "softbar", SwitchEntry() + magnet, "magneticfaderswitch");
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->GetTypeName(), "magneticfaderswitch");
    Send(*fader, kSwitchParam, 1.0f);
    EXPECT_TRUE(WithSwitchTestAccess::IsSwitchOn(SwitchOf(*fader)));
    EXPECT_FLOAT_EQ(Value(kSwitchMain), 0.0f);
}

struct MagneticWheelCase
{
    // Used as the type in the XML, as the expected type name and as the name of the test, so it
    // has to be unique among the rows.
    const char* mType;
    const char* mView;
    const char* mAttributes;
};

class WithSwitchMagneticWheelTest : public WithSwitchTest,
                                    public ::testing::WithParamInterface<MagneticWheelCase>
{
};

TEST_P(WithSwitchMagneticWheelTest, TheWheelReachesTheSwitchPastTheMagnets)
{
    // The magnets would take every wheel step at the end (there is no zone past it).
    const std::string magnet = R"(<magnet-values norm-values="0.5" dead-zone-size="0.2"/>)";
    // The value stands at the minimum, far from the magnet at 0.5, so a step down can concern only
    // the switch.
    Generator().Parameter(kSwitchMain).mValue = 0.0f;
    ISlider* built = Build(std::string(R"(use-wheel="1" )") + GetParam().mAttributes,
                           GetParam().mView, SwitchEntry() + magnet, GetParam().mType);
    ASSERT_NE(built, nullptr);
    ISlider& slider = *built;
    EXPECT_EQ(slider.GetTypeName(), GetParam().mType);
    WithSwitch& feature = SwitchOf(slider);
    int64_t time = 1'000'000;
    const auto wheel = [&](float delta)
    {
        slider.mouseWheelMove(SliderFixture::MouseAt(slider, 10, 100, {}, {-1.0f, -1.0f}, ++time),
                              SliderFixture::Wheel(delta));
    };
    // A step past the minimum turns the switch on, as a drag past it does.
    wheel(-1.0f);
    EXPECT_TRUE(WithSwitchTestAccess::IsSwitchOn(feature));
    EXPECT_FLOAT_EQ(Value(kSwitchParam), 1.0f);
    EXPECT_EQ(slider.GetViewDisplayMode(), 1);
    EXPECT_FLOAT_EQ(Value(kSwitchMain), 0.0f);
    // Once the value has left the end, a step turns it off and moves nothing.
    Send(slider, kSwitchMain, 0.3f);
    wheel(1.0f);
    EXPECT_FALSE(WithSwitchTestAccess::IsSwitchOn(feature));
    EXPECT_FLOAT_EQ(Value(kSwitchParam), 0.0f);
    EXPECT_EQ(slider.GetViewDisplayMode(), 0);
    EXPECT_FLOAT_EQ(Value(kSwitchMain), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Types, WithSwitchMagneticWheelTest,
                         ::testing::Values(MagneticWheelCase{"magneticswitch", "slider", ""},
                                           MagneticWheelCase{"magneticfaderswitch", "softbar",
                                                             R"(fader-size="10")"}),
                         [](const auto& row) { return std::string(row.param.mType); });

struct SwitchRefusal
{
    const char* mLabel;
    const char* mAttributes;
    // If false, the element gets an entry titled "switch" in lower case, so the case also checks
    // that the title is matched exactly.
    bool mWithEntry;
    const char* mMessage;
};

class WithSwitchRefusalTest : public WithSwitchTest,
                              public ::testing::WithParamInterface<SwitchRefusal>
{
};

TEST_P(WithSwitchRefusalTest, FailsTheElementWithItsMessage)
{
    // Created before the build so that it receives the message logged during set-up.
    LogCapture log;
    EXPECT_EQ(Build(GetParam().mAttributes, "softknob",
                    GetParam().mWithEntry ? SwitchEntry()
                                          : R"(<multiple_params title="switch" param="Bypass"/>)"),
              nullptr);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, GetParam().mMessage)) << log.Dump();
}

// The BothEnds row gives two values that agree, both meaning the minimum, and is refused all the
// same: what counts is that both attributes are present.
INSTANTIATE_TEST_SUITE_P(
    Messages, WithSwitchRefusalTest,
    ::testing::Values(
        SwitchRefusal{"NoImage", R"(switch-img="nope.png")", true,
                      "Can't find switch image nope.png for component F"},
        SwitchRefusal{"BothEnds", R"(switch-on-min="1" switch-on-max="0")", true,
                      "Can't have both switch-on-min & switch-on-max in Switch Slider F"},
        SwitchRefusal{"NoSwitchEntry", "", false, "Can't find switch parameter for component F"}),
    [](const auto& row) { return std::string(row.param.mLabel); });
} // namespace
} // namespace Kestavo::JuceKestavoLib
