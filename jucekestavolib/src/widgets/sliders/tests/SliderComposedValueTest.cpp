// Value rules of compositions: the features' drag sensitivity, their drag steps with the reanchor
// flag, the ghost value, and no allocation in the routing of a drag. Compositions built by the
// test builder and driven by synthesised presses and drags.

#include "AllocationCounter.h"
#include "ComposedSliderBuilder.h"
#include "SliderFixture.h"
#include "SliderTestSupport.h"
#include "TestSliderComposition.h"
#include "widgets/sliders/Sliders.h"
#include "widgets/sliders/views/SoftKnob.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::RepaintCounter;
using TestSupport::RoutingLog;
using TestSupport::ScriptedFeature;
using TestSupport::SliderFixture;
using TestSupport::TestParameter;
constexpr int32_t kComposedValueMain = 5;
constexpr int32_t kComposedValueSecond = 6;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

using SensitivityFirst = ScriptedFeature<1, TestSupport::kScriptedSensitivity>;
using SensitivitySecond = ScriptedFeature<2, TestSupport::kScriptedSensitivity>;
using Sensing = SliderComposer<ISlider, Scripted, SensitivityFirst, SensitivitySecond>;
using StepFirst = ScriptedFeature<1, TestSupport::kScriptedValue>;
using StepSecond = ScriptedFeature<2, TestSupport::kScriptedValueWithoutId>;
using Stepping = SliderComposer<ISlider, Scripted, StepFirst, StepSecond>;
using Stepless = SliderComposer<ISlider, Scripted, ScriptedFeature<1, TestSupport::kScriptedMouse>>;
using Ghosting = SliderComposer<ISlider, Scripted, ScriptedFeature<1, TestSupport::kScriptedGhost>>;

class SliderComposedValueTest : public ::testing::Test
{
protected:
    SliderComposedValueTest()
    {
        mBench.mGenerator.AddParameter(kComposedValueMain, "Cutoff").mValue = 0.5f;
        mBench.mGenerator.AddParameter(kComposedValueSecond, "Depth").mValue = 0.5f;
        RoutingLog().clear();
    }

    ~SliderComposedValueTest() override { RoutingLog().clear(); }

    TestParameter& Main() { return mBench.mGenerator.Parameter(kComposedValueMain); }

    /** A 20 x 200 slider bound to Cutoff, then Depth. */
    template <class Composition>
    Composition& Make(const std::string& element = "slider", int width = 20, int height = 200)
    {
        Composition& slider = mBuilder.Build<Composition>(
            "<" + element + R"( title="S" param="Cutoff" x="0" y="0" w=")" + std::to_string(width) +
            R"(" h=")" + std::to_string(height) +
            R"("><multiple_params param="Depth" title="second"/></)" + element + ">");
        RoutingLog().clear();
        return slider;
    }

    /** A press at (10, fromY), then a drag to each y. */
    static void Drag(ISlider& slider, float fromY, std::initializer_list<float> toY)
    {
        slider.mouseDown(SliderFixture::MouseAt(slider, 10, fromY));
        for (const float y : toY)
        {
            slider.mouseDrag(SliderFixture::MouseAt(slider, 10, y, {}, {10, fromY}));
        }
    }

    SliderFixture mBench;
    TestSupport::ComposedSliderBuilder mBuilder{mBench.mGenerator};
};

struct ComposedSensitivityCase
{
    const char* mName;
    float mFirst;
    float mSecond;
    float mExpected;
    std::vector<std::string> mAsked;
};

const std::vector<std::string> kBothAsked{"feature 1 sensitivity 5", "feature 2 sensitivity 5"};
const std::vector<std::string> kFirstAsked{"feature 1 sensitivity 5"};

const ComposedSensitivityCase kComposedSensitivityCases[] = {
    {"TheFirstAnswerEndsTheWalk", 0.01f, 0.02f, 0.01f, kFirstAsked},
    {"NoOpinionAsksTheNext", 1000.0f, 0.02f, 0.02f, kBothAsked},
    {"ReversedOwnIsAnAnswer", -1000.0f, 0.02f, -1000.0f, kFirstAsked},
    {"ZeroIsAnAnswer", 0.0f, 0.02f, 0.0f, kFirstAsked},
    {"NotANumberIsNoAnswer", kNaN, 0.02f, 0.02f, kBothAsked},
    {"InfinityIsNoAnswer", -kInfinity, 0.02f, 0.02f, kBothAsked},
    {"NobodyAnswers", 1000.0f, kNaN, 1000.0f, kBothAsked},
};

class SliderComposedSensitivityTest : public SliderComposedValueTest,
                                      public ::testing::WithParamInterface<ComposedSensitivityCase>
{
};

TEST_P(SliderComposedSensitivityTest, TheFirstAnswerThatIsNotNoOpinion)
{
    auto& slider = Make<Sensing>();
    static_cast<SensitivityFirst&>(slider).mSensitivity = GetParam().mFirst;
    static_cast<SensitivitySecond&>(slider).mSensitivity = GetParam().mSecond;
    const float answer =
        slider.GetFeatureSensitivity(SliderFixture::MouseAt(slider, 10, 10), kComposedValueMain);
    EXPECT_EQ(answer, GetParam().mExpected);
    EXPECT_EQ(RoutingLog(), GetParam().mAsked);
}

INSTANTIATE_TEST_SUITE_P(Answers, SliderComposedSensitivityTest,
                         ::testing::ValuesIn(kComposedSensitivityCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(SliderComposedValueTest, TheSliderDragsWithTheAnsweredSensitivity)
{
    auto& slider = Make<Sensing>();
    // No answer: the slider's own 0.004 per pixel; 25 pixels up.
    Drag(slider, 150, {125});
    EXPECT_NEAR(Main().mValue, 0.6f, 1e-6f);

    // The own sensitivity reversed: pointer up lowers the value.
    static_cast<SensitivityFirst&>(slider).mSensitivity = -1000.0f;
    Main().mValue = 0.5f;
    Drag(slider, 150, {125});
    EXPECT_NEAR(Main().mValue, 0.4f, 1e-6f);

    static_cast<SensitivityFirst&>(slider).mSensitivity = 0.01f;
    Main().mValue = 0.5f;
    Drag(slider, 150, {125});
    EXPECT_NEAR(Main().mValue, 0.75f, 1e-6f);
}

TEST_F(SliderComposedValueTest, WithoutAnsweringStepTheDeltaIsAddedUnclamped)
{
    auto& slider = Make<Stepless>();
    const ValueDeltaResult high = slider.ApplyValueDelta(0.9f, 0.3f, kComposedValueMain);
    EXPECT_EQ(high.value, 0.9f + 0.3f);
    EXPECT_FALSE(high.reanchor);
    EXPECT_EQ(slider.ApplyValueDelta(0.75f, 0.5f, kComposedValueMain).value, 1.25f);
    EXPECT_EQ(slider.ApplyValueDelta(0.1f, -0.3f, kComposedValueMain).value, 0.1f - 0.3f);

    // The slider clamps what it gets: 75 pixels up from 0.9.
    Main().mValue = 0.9f;
    Drag(slider, 150, {75});
    EXPECT_FLOAT_EQ(Main().mValue, 1.0f);
}

struct ComposedStepCase
{
    const char* mName;
    ValueDeltaResult mFirst;
    ValueDeltaResult mSecond;
    ValueDeltaResult mExpected;
    std::vector<std::string> mAsked;
};

const ComposedStepCase kStepCases[] = {
    {"TheFirstAnswerWins", {0.42f, false}, {0.3f, true}, {0.42f, false}, {"feature 1 step 5"}},
    {"ItsReanchorComesUnchanged",
     {0.42f, true},
     {0.3f, false},
     {0.42f, true},
     {"feature 1 step 5"}},
    {"ADeclineWithReanchorIsADecline",
     {-1.0f, true},
     {0.3f, true},
     {0.3f, true},
     {"feature 1 step 5", "feature 2 step"}},
    {"NotANumberIsNoAnswer",
     {kNaN, true},
     {0.3f, false},
     {0.3f, false},
     {"feature 1 step 5", "feature 2 step"}},
    {"NobodyAnswers",
     {-1.0f, true},
     {kInfinity, true},
     {0.9f + 0.3f, false},
     {"feature 1 step 5", "feature 2 step"}},
};

class SliderComposedStepTest : public SliderComposedValueTest,
                               public ::testing::WithParamInterface<ComposedStepCase>
{
};

TEST_P(SliderComposedStepTest, TheFirstStepThatAnswersDecides)
{
    auto& slider = Make<Stepping>();
    StepFirst& first = slider;
    StepSecond& second = slider;
    first.mStep = GetParam().mFirst;
    second.mStep = GetParam().mSecond;
    const ValueDeltaResult result = slider.ApplyValueDelta(0.9f, 0.3f, kComposedValueMain);
    EXPECT_EQ(result.value, GetParam().mExpected.value);
    EXPECT_EQ(result.reanchor, GetParam().mExpected.reanchor);
    EXPECT_EQ(RoutingLog(), GetParam().mAsked);
    if (RoutingLog().size() == 2)
    {
        EXPECT_EQ(second.mStepValue, 0.9f) << "the composition's own value, not an answer";
        EXPECT_EQ(second.mStepDelta, 0.3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SliderComposedStepTest, ::testing::ValuesIn(kStepCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(SliderComposedValueTest, AReanchoringAnswerRestartsTheDragReference)
{
    auto& slider = Make<Stepping>();
    StepFirst& first = slider;
    first.mStep = {0.3f, true};
    Drag(slider, 150, {140});
    EXPECT_NEAR(Main().mValue, 0.3f, 1e-6f);
    EXPECT_NEAR(slider.GetDragStartValue(), 0.3f, 1e-6f);
    // Declining now, the drag goes on from 0.3 at the pointer's last place: 10 pixels more.
    first.mStep = {-1.0f, false};
    slider.mouseDrag(SliderFixture::MouseAt(slider, 10, 130, {}, {10, 150}));
    EXPECT_NEAR(Main().mValue, 0.34f, 1e-6f);

    // Without the flag the drag keeps its start: 20 pixels from 0.5.
    Main().mValue = 0.5f;
    first.mStep = {0.3f, false};
    Drag(slider, 150, {140});
    EXPECT_NEAR(Main().mValue, 0.3f, 1e-6f);
    first.mStep = {-1.0f, false};
    slider.mouseDrag(SliderFixture::MouseAt(slider, 10, 130, {}, {10, 150}));
    EXPECT_NEAR(Main().mValue, 0.58f, 1e-6f);
}

TEST_F(SliderComposedValueTest, OneGhostValueWhateverTheParameter)
{
    for (const bool ghostFeature : {false, true})
    {
        ISlider& slider = ghostFeature ? static_cast<ISlider&>(Make<Ghosting>())
                                       : static_cast<ISlider&>(Make<Bare>());
        EXPECT_EQ(slider.GetGhostValue(), -1.0f) << "none after creation";
        RepaintCounter& repaints = RepaintCounter::Install(slider);
        slider.OnParamValueChanged(kComposedValueMain, 0.25f);
        EXPECT_EQ(slider.GetGhostValue(), 0.25f);
        slider.OnParamValueChanged(kComposedValueSecond, 0.75f);
        EXPECT_EQ(slider.GetGhostValue(), 0.75f) << "the second parameter's overwrites it";
        slider.OnParamValueChanged(kComposedValueMain, -1.0f);
        EXPECT_EQ(slider.GetGhostValue(), -1.0f);
        EXPECT_EQ(repaints.mRequests, ghostFeature ? 3 : 0);
    }
}

TEST_F(SliderComposedValueTest, TheRoutingOfADragAllocatesNothing)
{
    using Full =
        ScriptedFeature<1, TestSupport::kScriptedHit | TestSupport::kScriptedMouse |
                               TestSupport::kScriptedWheel | TestSupport::kScriptedSensitivity |
                               TestSupport::kScriptedValue>;
    using Partial =
        ScriptedFeature<2, TestSupport::kScriptedMouse | TestSupport::kScriptedSensitivity |
                               TestSupport::kScriptedValueWithoutId>;
    using ScriptedKnob = SliderComposer<SoftKnob, Scripted, Full, Partial>;
    auto& knob = Make<ScriptedKnob>("softknob", 100, 100);
    static_cast<Full&>(knob).mRecord = false;
    static_cast<Partial&>(knob).mRecord = false;
    static_cast<Full&>(knob).mHitArea = {0, 0, 60, 60};
    std::vector<juce::MouseEvent> events;
    events.reserve(100);
    for (int i = 0; i < 100; ++i)
    {
        events.push_back(
            SliderFixture::MouseAt(knob, 50, static_cast<float>(99 - i), {}, {50, 99}));
    }
    const juce::MouseWheelDetails wheel = SliderFixture::Wheel(0.5f);
    int hits = 0;
    TestSupport::AllocationCounter counter;
    for (const juce::MouseEvent& event : events)
    {
        int32_t id = kComposedValueMain;
        hits += knob.hitTest(event.x, event.y) ? 1 : 0;
        static_cast<void>(knob.InterceptMouseEvent(kSliderMouseDrag, event, id));
        static_cast<void>(knob.InterceptMouseWheel(event, wheel, id));
        const float sensitivity = knob.GetFeatureSensitivity(event, id);
        static_cast<void>(knob.ApplyValueDelta(0.5f, sensitivity * 0.001f, id));
    }
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(hits, 60) << "rows 99 down to 60 lie outside the fader box";
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
