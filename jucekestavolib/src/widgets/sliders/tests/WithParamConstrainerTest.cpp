// The constrainer on bare sliders of type "constrained" and "constrainedfader" built from inline
// GUI XML: real drags held below the "constrain-upper" parameter less its margin and above the
// "constrain-lower" one, crossed limits, the constraining parameters dragged on the same slider,
// the element without either entry, and the attribute entries.

#include "widgets/sliders/features/WithParamConstrainer.h"

#include "LogCapture.h"
#include "SliderFeatureBench.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::LogCapture;
using TestSupport::SliderFixture;

// Checks how limits taken from other parameters bound the main one, through complete mouse
// gestures or direct ApplyValueDelta calls. The fixture starts with the limits wide open at 1 and
// 0; Send then moves a constraining parameter through the slider's controller, and Drag returns
// where the main parameter ended. A gesture starts from the value the previous one left, so the
// order of Drag calls within a test matters. The parametrized suite sets the limits before the
// build instead, to show that they are picked up without a later change.
constexpr int32_t kConstrainerUpper = 21;
constexpr int32_t kLower = 22;

class WithParamConstrainerTest : public ::testing::Test
{
protected:
    WithParamConstrainerTest()
    {
        // Halfway, so that a drag has room in both directions before it meets a limit.
        Param(SliderFeatureBench::kMain).mValue = 0.5f;
        mBench.mBench.mGenerator.AddParameter(kConstrainerUpper, "Upper").mValue = 1.0f;
        mBench.mBench.mGenerator.AddParameter(kLower, "Lower").mValue = 0.0f;
    }

    TestSupport::TestParameter& Param(int32_t id) { return mBench.mBench.mGenerator.Parameter(id); }

    static std::string Entry(const std::string& title, const std::string& param)
    {
        return R"(<multiple_params title=")" + title + R"(" param=")" + param + R"("/>)";
    }

    /** A 20 x 200 vertical bare slider on Cutoff. */
    ISlider* Build(const std::string& attributes, const std::string& children,
                   const std::string& type = "constrained")
    {
        // The param attribute takes index 0 for Cutoff, so the first child entry gets index 1.
        return mBench.Build(
            R"(<slider title="F" param="Cutoff" x="0" y="0" w="20" h="200" type=")" + type +
            R"(" )" + attributes + ">" + children + "</slider>");
    }

    ISlider& Make(const std::string& attributes, const std::string& children,
                  const std::string& type = "constrained")
    {
        ISlider* slider = Build(attributes, children, type);
        EXPECT_NE(slider, nullptr);
        return *slider;
    }

    // Uses the controller the slider holds for that id, so its limits follow: in the first test
    // GetUpperLimit goes from 0.95 to 0.65.
    static void Send(ISlider& slider, int32_t id, float value)
    {
        slider.GetController(id).SetValue(value, true);
    }

    /** A real drag of the main parameter by pixels, up positive. */
    float Drag(ISlider& slider, int pixels)
    {
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        slider.mouseDown(SliderFixture::MouseAt(slider, 10, 100, left));
        // Screen y grows downwards, so pixels are subtracted: 150 takes the pointer from y 100 to
        // -50, beyond the slider's top edge. The last argument is the press position.
        slider.mouseDrag(SliderFixture::MouseAt(slider, 10, 100.0f - pixels, left, {10, 100}));
        slider.mouseUp(SliderFixture::MouseAt(slider, 10, 100.0f - pixels, left, {10, 100}));
        // Read from the model, so the result is the parameter's own value even on a reversed
        // slider.
        return Param(SliderFeatureBench::kMain).mValue;
    }

    SliderFeatureBench mBench;
};

TEST_F(WithParamConstrainerTest, TheUpperParameterLessItsMarginStopsADragUp)
{
    ISlider& slider = Make(R"(constrain-upper-margin="0.05")", Entry("constrain-upper", "Upper"));
    auto& constrainer = dynamic_cast<WithParamConstrainer&>(slider);
    EXPECT_EQ(constrainer.GetUpperParamIndex(), 1);
    // -1 stands for an entry the XML does not have.
    EXPECT_EQ(constrainer.GetLowerParamIndex(), -1);
    EXPECT_FLOAT_EQ(constrainer.GetUpperLimit(), 0.95f) << "the upper parameter at 1 less 0.05";
    Send(slider, kConstrainerUpper, 0.7f);
    EXPECT_FLOAT_EQ(constrainer.GetUpperLimit(), 0.65f);
    // Held at 0.7 - 0.05 = 0.65. The next drag begins there and must come away from the limit,
    // which a slider pinned to it would not do.
    EXPECT_NEAR(Drag(slider, 150), 0.65f, 1e-6f);
    EXPECT_LT(Drag(slider, -40), 0.6f) << "down is free";
}

TEST_F(WithParamConstrainerTest, TheLowerParameterAloneHoldsTheBottom)
{
    ISlider& slider = Make("", Entry("constrain-lower", "Lower"));
    Send(slider, kLower, 0.2f);
    EXPECT_NEAR(Drag(slider, -150), 0.2f, 1e-6f);
    // With no "constrain-upper" entry, the only stop on the way up is the end of the range.
    EXPECT_FLOAT_EQ(Drag(slider, 400), 1.0f) << "the top is reachable";
}

TEST_F(WithParamConstrainerTest, CrossedLimitsGiveTheLowerOneToEveryDrag)
{
    ISlider& slider =
        Make("", Entry("constrain-upper", "Upper") + Entry("constrain-lower", "Lower"));
    // With the upper limit at 0.3 and the lower at 0.5, no value satisfies both. The lower one
    // wins: 0.8 exceeds the upper limit, yet it must end at 0.5 and not at 0.3.
    Send(slider, kConstrainerUpper, 0.3f);
    Send(slider, kLower, 0.5f);
    // Short and long drags in both directions, so that the outcome is shown not to depend on which
    // limit a drag heads for.
    for (const int pixels : {60, -60, 5, -150, 150})
    {
        SCOPED_TRACE(pixels);
        EXPECT_NEAR(Drag(slider, pixels), 0.5f, 1e-6f);
    }
}

TEST_F(WithParamConstrainerTest, OnAReversedSliderTheLimitsStayParameterValues)
{
    ISlider& slider =
        Make(R"(reverse="1" constrain-lower-margin="0.1")", Entry("constrain-lower", "Lower"));
    // The lower parameter at 0.6 and its margin keep the main parameter at 0.7 or above, in
    // whichever direction the reversed slider drags it.
    Send(slider, kLower, 0.6f);
    // The lower margin is added where the upper one is subtracted: 0.6 + 0.1 = 0.7. Reversal does
    // not mirror it to 0.3.
    EXPECT_NEAR(dynamic_cast<WithParamConstrainer&>(slider).GetLowerLimit(), 0.7f, 1e-6f);
    const float up = Drag(slider, 150);
    // Longer than the first drag, because it has to cross from one end of the allowed span to the
    // other.
    const float down = Drag(slider, -300);
    // Which drag ends at the limit depends on the reversal, so the smaller and the larger result
    // are compared instead of up and down.
    EXPECT_NEAR(std::min(up, down), 0.7f, 1e-6f);
    EXPECT_FLOAT_EQ(std::max(up, down), 1.0f);
}

// One row of the suite: the element picks the view, and the attributes are pasted into its opening
// tag.
struct OpenLimitsCase
{
    // Becomes the suffix of the test name, so it has to be unique within the suite and made of
    // letters, digits and underscores.
    const char* mLabel;
    const char* mElement;
    const char* mAttributes;
};

class WithParamConstrainerOpenTest : public WithParamConstrainerTest,
                                     public ::testing::WithParamInterface<OpenLimitsCase>
{
};

TEST_P(WithParamConstrainerOpenTest, LimitsSetBeforeTheSliderIsBuiltHoldADragInside)
{
    // A host state restored before the editor opens: upper 0.6, lower 0.3.
    Param(kConstrainerUpper).mValue = 0.6f;
    Param(kLower).mValue = 0.3f;
    Param(SliderFeatureBench::kMain).mValue = 0.45f;
    // Emptied right before the build, so that the search for writes below sees just what the build
    // logs.
    mBench.mBench.mGenerator.mCalls.clear();
    ISlider* built =
        mBench.Build(std::string("<") + GetParam().mElement +
                     R"( title="F" param="Cutoff" x="0" y="0" w="20" h="200" )"
                     R"(type="constrained" )" +
                     GetParam().mAttributes + ">" + Entry("constrain-upper", "Upper") +
                     Entry("constrain-lower", "Lower") + "</" + GetParam().mElement + ">");
    ASSERT_NE(built, nullptr);
    ISlider& slider = *built;
    const auto& constrainer = dynamic_cast<WithParamConstrainer&>(slider);
    EXPECT_FLOAT_EQ(constrainer.GetUpperLimit(), 0.6f);
    EXPECT_FLOAT_EQ(constrainer.GetLowerLimit(), 0.3f);
    EXPECT_TRUE(
        std::none_of(mBench.mBench.mGenerator.mCalls.begin(), mBench.mBench.mGenerator.mCalls.end(),
                     [](const std::string& call) { return call.rfind("SetValue", 0) == 0; }))
        << "the editor opening writes nothing";
    // Each starts at the opposite end of the range, so the first drag replaces both with a real
    // value.
    float highest = 0.0f;
    float lowest = 1.0f;
    // Long drags go both ways, so each limit is met whether the view raises or lowers the value on
    // an upward drag.
    for (const int pixels : {30, 150, -40, -300, 400})
    {
        SCOPED_TRACE(pixels);
        const float value = Drag(slider, pixels);
        EXPECT_GE(value, 0.3f - 1e-6f);
        EXPECT_LE(value, 0.6f + 1e-6f);
        highest = std::max(highest, value);
        lowest = std::min(lowest, value);
    }
    // The range checks in the loop would also pass for a slider stuck at 0.45; the two extremes
    // show that the limits are actually reached.
    EXPECT_NEAR(highest, 0.6f, 1e-6f) << "a drag stops at the upper limit";
    EXPECT_NEAR(lowest, 0.3f, 1e-6f) << "and at the lower one";
}

INSTANTIATE_TEST_SUITE_P(Views, WithParamConstrainerOpenTest,
                         ::testing::Values(OpenLimitsCase{"Bare", "slider", ""},
                                           OpenLimitsCase{"Reversed", "slider", R"(reverse="1")"},
                                           // Reversed by default ("rising").
                                           OpenLimitsCase{"CurveSlope", "curveslopeslider", ""}),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(WithParamConstrainerTest, AConstrainingParameterDraggedOnTheSliderIsLeftAlone)
{
    ISlider& slider =
        Make("", Entry("constrain-upper", "Upper") + Entry("constrain-lower", "Lower"));
    Send(slider, kConstrainerUpper, 0.6f);
    Send(slider, kLower, 0.4f);
    auto& constrainer = dynamic_cast<WithParamConstrainer&>(slider);
    for (const int32_t id : {kConstrainerUpper, kLower})
    {
        SCOPED_TRACE(id);
        // For a parameter it does not constrain, the feature answers -1, a value outside 0 to 1,
        // and leaves the result to the slider.
        EXPECT_FLOAT_EQ(constrainer.ApplyValueDelta(0.5f, 0.3f, id).value, -1.0f);
        const ValueDeltaResult result = slider.ApplyValueDelta(0.5f, 0.3f, id);
        // Plain addition, 0.5 + 0.3 = 0.8, goes past the upper limit of 0.6. If the upper
        // parameter were held by its own value, it could not be dragged higher.
        EXPECT_FLOAT_EQ(result.value, 0.8f);
        EXPECT_FALSE(result.reanchor);
    }
    // The same call for the main parameter is cut from 0.8 to 0.6, and the downward one below is
    // lifted from 0.2 to 0.4.
    const ValueDeltaResult main = slider.ApplyValueDelta(0.5f, 0.3f, SliderFeatureBench::kMain);
    EXPECT_FLOAT_EQ(main.value, 0.6f);
    EXPECT_FALSE(main.reanchor);
    EXPECT_FLOAT_EQ(slider.ApplyValueDelta(0.5f, -0.3f, SliderFeatureBench::kMain).value, 0.4f);
}

TEST_F(WithParamConstrainerTest, TheFaderCompositionIsConstrainedToo)
{
    ISlider& slider = Make(R"(fader-size="10" constrain-upper-margin="0.1")",
                           Entry("constrain-upper", "Upper"), "constrainedfader");
    Send(slider, kConstrainerUpper, 0.7f);
    // The limit 0.7 - 0.1 = 0.6 cuts 0.5 + 0.4 = 0.9. Calling ApplyValueDelta directly keeps the
    // pixel geometry of the fader out of the calculation.
    EXPECT_FLOAT_EQ(slider.ApplyValueDelta(0.5f, 0.4f, SliderFeatureBench::kMain).value, 0.6f);
}

TEST_F(WithParamConstrainerTest, AnElementWithoutAConstrainingEntryIsRefused)
{
    LogCapture log;
    EXPECT_EQ(Build("", Entry("other", "Upper")), nullptr);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error,
                             "(F) WithParamConstrainer requires at least a multiple-param with "
                             "title \"constrain-upper\" or \"constrain-lower\""))
        << log.Dump();
    // The entry is valid this time, so the unreadable margin alone makes the build fail.
    EXPECT_EQ(Build(R"(constrain-upper-margin="x")", Entry("constrain-upper", "Upper")), nullptr);
    EXPECT_TRUE(log.Contains("Unknown constant: x")) << log.Dump();
}

TEST_F(WithParamConstrainerTest, TheMarginsAreTheAttributeEntries)
{
    ISlider& slider = Make(R"(constrain-upper-margin="0.05")", Entry("constrain-upper", "Upper"));
    const AttributeList& list = slider.GetAttributeList();
    // Asserted, because the pointers are dereferenced below. The lower margin is listed although
    // this XML does not set it.
    ASSERT_NE(list.Find("constrain-upper-margin"), nullptr);
    ASSERT_NE(list.Find("constrain-lower-margin"), nullptr);
    // The tolerance leaves room for 0.05 being rounded as a float; the default of 0 needs none.
    EXPECT_NEAR(list.Find("constrain-upper-margin")->mGetter(slider).ToDouble(), 0.05, 1e-7);
    EXPECT_DOUBLE_EQ(list.Find("constrain-lower-margin")->mDefault.ToDouble(), 0.0);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
