// Mouse routing of compositions: which feature hears which event code with which parameter id, the
// view's gate and its last word, consumption, the wheel step and the composed hit test, with
// scripted features over the test view, the bare slider and the soft knob.

#include "CException.h"
#include "ComposedSliderBuilder.h"
#include "LogCapture.h"
#include "SliderFixture.h"
#include "SliderTestSupport.h"
#include "TestSliderComposition.h"
#include "widgets/sliders/Sliders.h"
#include "widgets/sliders/views/SoftKnob.h"
#include "widgets/sliders/views/SoftKnobTestAccess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::CodeBit;
using TestSupport::RoutingLog;
using TestSupport::ScriptedFeature;
using TestSupport::SliderFixture;
using TestSupport::TestParameter;
using TestSupport::TestSliderView;
// The ids turn up as plain 5 and 6 in the expected log and call strings below, so changing them
// here means changing those strings too.
constexpr int32_t kComposedMouseMain = 5;
constexpr int32_t kComposedMouseSecond = 6;

using First = ScriptedFeature<1, TestSupport::kScriptedMouse>;
using Second = ScriptedFeature<2, TestSupport::kScriptedMouse>;
using WheelFirst = ScriptedFeature<1, TestSupport::kScriptedMouse | TestSupport::kScriptedWheel>;
using HitFirst = ScriptedFeature<1, TestSupport::kScriptedHit>;

using OnView = SliderComposer<TestSliderView, Scripted, First, Second>;
using OnSlider = SliderComposer<ISlider, Scripted, First, Second>;
using OnKnob = SliderComposer<SoftKnob, Scripted, First, Second>;
using WheelOnSlider = SliderComposer<ISlider, Scripted, WheelFirst>;
using WheelOnKnob = SliderComposer<SoftKnob, Scripted, WheelFirst>;
using HitOnView = SliderComposer<TestSliderView, Scripted, HitFirst>;
using HitOnKnob = SliderComposer<SoftKnob, Scripted, HitFirst>;
using HitOnSlider = SliderComposer<ISlider, Scripted, HitFirst>;

/** What the component's own handling passed on to its listeners. */
class HeardEvents : public DeclarativeUI::ISmartComponentListener
{
public:
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override
    {
        mHeard.push_back("down");
    }

    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override
    {
        mHeard.push_back("up");
    }

    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override
    {
        mHeard.push_back("drag");
    }

    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent*,
                                       const juce::MouseEvent&) override
    {
        mHeard.push_back("double");
    }

    // One word per event in order of arrival. There is no word for the wheel, yet the consume test
    // demands a non-empty list for its wheel row, so a wheel step has to arrive through one of the
    // four callbacks above.
    std::vector<std::string> mHeard;
};

// Keeps two records that the tests compare: RoutingLog(), where the scripted features and the test
// view write what they were asked, and the generator's mCalls, where the parameter controllers
// write what the slider did. A test makes a composition, scripts its features through their public
// fields, raises events and then compares both records.
class SliderComposedMouseTest : public ::testing::Test
{
protected:
    SliderComposedMouseTest()
    {
        mBench.mGenerator.AddParameter(kComposedMouseMain, "Cutoff").mValue = 0.5f;
        mBench.mGenerator.AddParameter(kComposedMouseSecond, "Depth").mValue = 0.5f;
        // The log is shared by all tests of the program and not owned by the fixture, so it is
        // emptied on the way in and on the way out.
        RoutingLog().clear();
    }

    ~SliderComposedMouseTest() override { RoutingLog().clear(); }

    TestParameter& Main() { return mBench.mGenerator.Parameter(kComposedMouseMain); }

    // Within the fixture and its tests this method hides the feature alias Second, so that name
    // cannot be used there for the feature's type.
    TestParameter& Second() { return mBench.mGenerator.Parameter(kComposedMouseSecond); }

    /** The composition built from `<element title="S" param="Cutoff" use-wheel="1" attributes>`
        holding
        `<multiple_params param="Depth"/>`, at width x height; the controllers' calls so far
        are dropped. */
    template <class Composition>
    Composition* Make(const std::string& element, const std::string& attributes, int width = 20,
                      int height = 200)
    {
        // The nested multiple_params element gives the slider its second id, 6, beside the main id
        // 5.
        Composition& slider = mBuilder.Build<Composition>(
            "<" + element + R"( title="S" param="Cutoff" x="0" y="0" w=")" + std::to_string(width) +
            R"(" h=")" + std::to_string(height) + R"(" use-wheel="1" )" + attributes +
            R"(><multiple_params param="Depth" title="second"/></)" + element + ">");
        // Cleared only after the build, so that a test's expected lists start with its own first
        // event.
        mBench.mGenerator.mCalls.clear();
        RoutingLog().clear();
        return &slider;
    }

    /** The controllers' calls other than creation. */
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        for (const std::string& call : mBench.mGenerator.mCalls)
        {
            // rfind with position 0 can match only at the start of the string, which makes it a
            // prefix test.
            if (call.rfind("Create ", 0) != 0)
            {
                calls.push_back(call);
            }
        }
        return calls;
    }

    /** Does what raises the code on the slider: a press, a release after a press, a drag after
        a press, a double click, a wheel step. */
    void Raise(ISlider& slider, int32_t code)
    {
        switch (code)
        {
            case kSliderMouseDown:
                slider.mouseDown(SliderFixture::MouseAt(slider, 10, 100));
                break;
            case kSliderMouseUp:
                slider.mouseUp(SliderFixture::MouseAt(slider, 10, 100));
                break;
            case kSliderMouseDrag:
                // The last point is where the press was, so this is a drag 50 pixels upwards: at
                // 0.004 per pixel it takes a value of 0.5 to 0.7.
                slider.mouseDrag(SliderFixture::MouseAt(slider, 10, 50, {}, {10, 100}));
                break;
            case kSliderDoubleClick:
                slider.mouseDoubleClick(SliderFixture::MouseAt(slider, 10, 100));
                break;
            case kSliderWheelDrag:
                // The time moves on with each step, so no two wheel events of a test carry the
                // same time, even when they go to different sliders.
                mWheelTime += 10;
                slider.mouseWheelMove(
                    SliderFixture::MouseAt(slider, 10, 100, {}, {-1.0f, -1.0f}, mWheelTime),
                    SliderFixture::Wheel(0.5f));
                break;
            default:
                // Enter, exit and move are not raised here; tests call those callbacks directly.
                // FAIL leaves only this method, so the calling test runs on, already marked as
                // failed.
                FAIL() << "no such code " << code;
        }
    }

    // Declared before the builder, which is constructed from its generator and destroyed first.
    SliderFixture mBench;
    TestSupport::ComposedSliderBuilder mBuilder{mBench.mGenerator};
    int64_t mWheelTime = 1000000;
};

struct CallbackCase
{
    // Becomes part of the generated test's name, so it may hold only letters, digits and
    // underscores.
    const char* mName;
    int32_t mCode;
};

const CallbackCase kCallbackCases[] = {
    {"Press", kSliderMouseDown},       {"Release", kSliderMouseUp},
    {"Drag", kSliderMouseDrag},        {"DoubleClick", kSliderDoubleClick},
    {"WheelAsDrag", kSliderWheelDrag},
};

// Runs one event twice, first with no feature consuming it and then with the first feature
// consuming it, and compares the effects. The unconsumed run shows that the event does something
// at all, without which the second comparison would prove nothing.
class SliderComposedConsumeTest : public SliderComposedMouseTest,
                                  public ::testing::WithParamInterface<CallbackCase>
{
protected:
    /** What the slider did of its own with the event: the controllers' calls and values. */
    std::vector<std::string> Effects()
    {
        std::vector<std::string> effects = Calls();
        // The value is written with six decimals, so an untouched 0.5 reads "value 0.500000".
        effects.push_back("value " + std::to_string(Main().mValue));
        return effects;
    }

    /** A slider whose main parameter resets to 0.2, a press made first for release and drag. */
    OnView* Prepared(HeardEvents& heard)
    {
        // Without a reset value a double click would have no effect to suppress, and the two runs
        // could not be told apart.
        Main().mResetable = true;
        Main().mDefault = 0.2f;
        auto slider = Make<OnView>("slider", "");
        slider->AddListener(&heard);
        // A release or a drag acts only within a gesture, so the press comes first. No code is set
        // to be consumed yet, so the slider handles this press normally.
        if (GetParam().mCode == kSliderMouseUp || GetParam().mCode == kSliderMouseDrag)
        {
            Raise(*slider, kSliderMouseDown);
        }
        if (GetParam().mCode == kSliderWheelDrag)
        {
            // The first step of a wheel only sets the drag's origin.
            Raise(*slider, kSliderWheelDrag);
        }
        // Drops what the preparation left in all three records, so that they hold only the event
        // under test.
        mBench.mGenerator.mCalls.clear();
        RoutingLog().clear();
        heard.mHeard.clear();
        return slider;
    }
};

TEST_P(SliderComposedConsumeTest, TheFirstConsumingFeatureEndsTheWalkAndTheSlidersOwnHandling)
{
    const int32_t code = GetParam().mCode;
    const std::string offered = " mouse " + std::to_string(code) + " 5";

    HeardEvents unconsumedHeard;
    auto open = Prepared(unconsumedHeard);
    Raise(*open, code);
    // The gate is asked once, before the walk; then come the features in the order of the
    // composition, and the view's hook last, all with the main id.
    EXPECT_EQ(RoutingLog(), (std::vector<std::string>{"view gate", "feature 1" + offered,
                                                      "feature 2" + offered, "view" + offered}));
    const std::vector<std::string> ownHandling = Effects();
    // Keeps the comparison of the two heard lists at the end from passing on two empty ones.
    ASSERT_FALSE(unconsumedHeard.mHeard.empty());
    // The listener is a local of the test while the builder belongs to the fixture and outlives
    // it, so it has to be taken off before the test returns.
    open->RemoveListener(&unconsumedHeard);

    // The same event again, on a fresh slider whose first feature consumes it.
    Main().mValue = 0.5f;
    HeardEvents heard;
    auto slider = Prepared(heard);
    // Set only after Prepared, or the preparing press or wheel step could be consumed as well.
    static_cast<First&>(*slider).mConsumeCodes = CodeBit(code);
    Raise(*slider, code);
    EXPECT_EQ(RoutingLog(), (std::vector<std::string>{"view gate", "feature 1" + offered}))
        << "later features and the view's hook are not asked";
    EXPECT_NE(Effects(), ownHandling);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"value 0.500000"}))
        << "no gesture begun or ended, no value set, nothing reset";
    EXPECT_EQ(heard.mHeard, unconsumedHeard.mHeard) << "the component's own handling still runs";
    slider->RemoveListener(&heard);
}

INSTANTIATE_TEST_SUITE_P(Codes, SliderComposedConsumeTest, ::testing::ValuesIn(kCallbackCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(SliderComposedMouseTest, EachCallbackOffersItsCodeWithTheMainIdOrTheMouseTarget)
{
    auto slider = Make<OnSlider>("slider", "");
    slider->SetTargetedParamId(kComposedMouseSecond);
    // Presses, releases, drags, double clicks and wheel steps act on the main parameter.
    for (const int32_t code : {0, 2, 1, 3, 4})
    {
        RoutingLog().clear();
        // Set again in each round because handling an event can move the target; the features must
        // be offered 5 although the target is 6.
        slider->SetTargetedParamId(kComposedMouseSecond);
        Raise(*slider, code);
        ASSERT_FALSE(RoutingLog().empty()) << code;
        // The bare slider writes no gate entry, unlike the test view, so the front entry is the
        // first feature's.
        EXPECT_EQ(RoutingLog().front(), "feature 1 mouse " + std::to_string(code) + " 5");
    }

    // Enter, exit and move pass the mouse target itself: a rewrite is the new target at once.
    First& first = *slider;
    first.mRewriteCodes = CodeBit(kSliderMouseEnterExit);
    first.mRewriteTo = kComposedMouseSecond;
    // Entering starts with no target: the first feature is offered -1 and writes 6, the second
    // already sees 6, and 6 becomes the target.
    slider->SetTargetedParamId(-1);
    RoutingLog().clear();
    slider->mouseEnter(SliderFixture::MouseAt(*slider, 10, 10));
    EXPECT_EQ(slider->GetTargetedParamId(), kComposedMouseSecond);
    slider->SetTargetedParamId(kComposedMouseMain);
    // The point lies below the slider, which is 200 high. Enter and exit share code 5, so the same
    // rewrite turns the target 5 into 6 again.
    slider->mouseExit(SliderFixture::MouseAt(*slider, 10, 300));
    EXPECT_EQ(slider->GetTargetedParamId(), kComposedMouseSecond);
    EXPECT_EQ(RoutingLog(),
              (std::vector<std::string>{"feature 1 mouse 5 -1", "feature 2 mouse 5 6",
                                        "feature 1 mouse 5 5", "feature 2 mouse 5 6"}));

    first.mRewriteCodes = CodeBit(kSliderMouseMove);
    first.mRewriteTo = -1;
    // The move is offered the current target 6; the first feature turns it into -1, which the
    // second sees, and the slider then falls back to id 5.
    slider->SetTargetedParamId(kComposedMouseSecond);
    RoutingLog().clear();
    slider->mouseMove(SliderFixture::MouseAt(*slider, 10, 10));
    EXPECT_EQ(RoutingLog(),
              (std::vector<std::string>{"feature 1 mouse 6 6", "feature 2 mouse 6 -1"}));
    EXPECT_EQ(slider->GetTargetedParamId(), kComposedMouseMain)
        << "a move that leaves -1 takes the first id";
}

TEST_F(SliderComposedMouseTest, ARewrittenIdIsSeenByLaterFeaturesAndUsedByTheSlider)
{
    auto slider = Make<OnSlider>("slider", "");
    First& first = *slider;
    // Each callback starts again from the main id, as the log below shows with 5 for the first
    // feature every time, so all three codes are rewritten.
    first.mRewriteCodes =
        CodeBit(kSliderMouseDown) | CodeBit(kSliderMouseDrag) | CodeBit(kSliderMouseUp);
    first.mRewriteTo = kComposedMouseSecond;
    Second().mValue = 0.2f;
    slider->mouseDown(SliderFixture::MouseAt(*slider, 10, 150));
    // 125 pixels upwards at 0.004 each add 0.5, which takes the second parameter from 0.2 to 0.7.
    slider->mouseDrag(SliderFixture::MouseAt(*slider, 10, 25, {}, {10, 150}));
    slider->mouseUp(SliderFixture::MouseAt(*slider, 10, 25, {}, {10, 150}));
    EXPECT_EQ(RoutingLog(),
              (std::vector<std::string>{"feature 1 mouse 0 5", "feature 2 mouse 0 6",
                                        "feature 1 mouse 2 5", "feature 2 mouse 2 6",
                                        "feature 1 mouse 1 5", "feature 2 mouse 1 6"}));
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"BeginEdit 6", "SetValue 6 0.700000 notify", "EndEdit 6"}));
    EXPECT_FLOAT_EQ(Main().mValue, 0.5f);
    // Nothing in this test sets the target, so the rewritten id reached it through the gesture.
    EXPECT_EQ(slider->GetTargetedParamId(), kComposedMouseSecond);
}

TEST_F(SliderComposedMouseTest, NoFeatureHearsOfEventsTheSliderDoesNotTake)
{
    auto slider = Make<OnSlider>("slider", "");
    slider->setEnabled(false);
    for (const int32_t code : {0, 2, 1, 3, 4})
    {
        Raise(*slider, code);
    }
    slider->mouseEnter(SliderFixture::MouseAt(*slider, 10, 10));
    EXPECT_TRUE(RoutingLog().empty()) << "disabled";
    EXPECT_TRUE(Calls().empty());

    slider->setEnabled(true);
    // The events below are made for the child but handed to the slider's callbacks. Their points
    // lie below the 20 pixel high child, so it is the event's component that counts, not the
    // position.
    juce::Component child;
    slider->addAndMakeVisible(child);
    child.setBounds(0, 0, 20, 20);
    slider->mouseDown(SliderFixture::MouseAt(child, 10, 150));
    slider->mouseDrag(SliderFixture::MouseAt(child, 10, 25, {}, {10, 150}));
    slider->mouseUp(SliderFixture::MouseAt(child, 10, 25, {}, {10, 150}));
    slider->mouseMove(SliderFixture::MouseAt(child, 10, 25));
    EXPECT_TRUE(RoutingLog().empty()) << "a child's events";
    EXPECT_TRUE(Calls().empty());
    // The child is a local while the slider stays with the builder, so it is detached while both
    // are alive.
    slider->removeChildComponent(&child);
}

TEST_F(SliderComposedMouseTest, NoFeatureOverTheBareSliderConsumesNothingAndKeepsTheId)
{
    auto slider = Make<Bare>("slider", "");
    const juce::MouseEvent event = SliderFixture::MouseAt(*slider, 10, 10);
    for (int32_t code = 0; code <= kSliderMouseMove; ++code)
    {
        // 42 is neither parameter's id, so any write to the id would show.
        int32_t id = 42;
        EXPECT_FALSE(slider->InterceptMouseEvent(code, event, id)) << code;
        EXPECT_EQ(id, 42) << code;
    }
    int32_t id = 42;
    EXPECT_FALSE(slider->InterceptMouseWheel(event, SliderFixture::Wheel(1.0f), id));
    EXPECT_EQ(id, 42);
}

TEST_F(SliderComposedMouseTest, TheKnobsHoverProbeZonesFollowAFeaturesClaim)
{
    // R 50, ring 0.4, centre 0.54: the ring zone starts 28.5 pixels from the centre.
    auto knob = Make<OnKnob>("softknob", R"(center-color="#FF0000FF")", 100, 100);
    First& first = *knob;
    first.mRewriteCodes = CodeBit(kSliderMouseMove);
    first.mRewriteTo = kComposedMouseSecond;
    // This point is 40 pixels from the centre at (50, 50), beyond 28.5, so it is in the ring, zone
    // 1. The next one, at (60, 50), is 10 away and in the centre, zone 0.
    knob->mouseMove(SliderFixture::MouseAt(*knob, 90, 50));
    EXPECT_EQ(SoftKnobTestAccess::GetPointerZone(*knob), 1);
    EXPECT_EQ(knob->GetTargetedParamId(), kComposedMouseSecond);
    // Contains rather than a full comparison, since the probe and the move itself may both write
    // to the log.
    EXPECT_THAT(RoutingLog(), ::testing::Contains("feature 1 mouse 6 5")) << "the probe's own id";
    knob->mouseMove(SliderFixture::MouseAt(*knob, 60, 50));
    EXPECT_EQ(SoftKnobTestAccess::GetPointerZone(*knob), 0);
    EXPECT_EQ(knob->GetTargetedParamId(), kComposedMouseMain);
    // The pointer rests on the centre now, where a divided knob keeps its features out unless
    // "features-intercept-center" is set.
    EXPECT_FALSE(knob->FeaturesMayIntercept());

    // A feature that never rewrites leaves the knob undivided, and its gate open.
    auto plain = Make<OnKnob>("softknob", R"(center-color="#FF0000FF")", 100, 100);
    // Points 40, 10 and 40 pixels from the centre: ring and centre alike report zone 2, the
    // undivided knob.
    for (const juce::Point<float> point : {juce::Point<float>(90, 50), {60, 50}, {50, 90}})
    {
        plain->mouseMove(SliderFixture::MouseAt(*plain, point.x, point.y));
        EXPECT_EQ(SoftKnobTestAccess::GetPointerZone(*plain), 2);
        EXPECT_TRUE(plain->FeaturesMayIntercept());
    }
}

TEST_F(SliderComposedMouseTest, AClosedGateKeepsTheFeaturesOffTheCentre)
{
    for (const bool intercept : {false, true})
    {
        SCOPED_TRACE(intercept ? "features-intercept-center" : "gate closed");
        // The round with the gate closed leaves the value at 0.6, so each round starts from 0.5
        // again.
        Main().mValue = 0.5f;
        auto knob =
            Make<OnKnob>("softknob",
                         std::string(R"(center-color="#FF0000FF" )") +
                             "features-intercept-center=\"" + (intercept ? "1" : "0") + "\"",
                         100, 100);
        First& first = *knob;
        // The rewrite on move is what divides the knob into zones; the rewrite on press tries to
        // carry the gesture over to the second parameter.
        first.mRewriteCodes = CodeBit(kSliderMouseMove) | CodeBit(kSliderMouseDown);
        first.mRewriteTo = kComposedMouseSecond;
        first.mConsumeCodes = CodeBit(kSliderMouseDrag);
        // The move has to come before the press, because it sets the pointer zone on which the
        // gate depends.
        knob->mouseMove(SliderFixture::MouseAt(*knob, 60, 50));
        ASSERT_EQ(SoftKnobTestAccess::GetPointerZone(*knob), 0);
        RoutingLog().clear();
        mBench.mGenerator.mCalls.clear();

        knob->mouseDown(SliderFixture::MouseAt(*knob, 60, 50));
        knob->mouseDrag(SliderFixture::MouseAt(*knob, 60, 25, {}, {60, 50}));
        knob->mouseUp(SliderFixture::MouseAt(*knob, 60, 25, {}, {60, 50}));
        if (!intercept)
        {
            EXPECT_TRUE(RoutingLog().empty()) << "no feature is asked";
            // 25 pixels upwards at 0.004 each add 0.1 to 0.5.
            EXPECT_EQ(Calls(), (std::vector<std::string>{
                                   "BeginEdit 5", "SetValue 5 0.600000 notify", "EndEdit 5"}));
            continue;
        }
        // The features are asked; the knob's hook writes the main id back after the rewrite,
        // and the consumed drag changes nothing.
        EXPECT_EQ(RoutingLog(),
                  (std::vector<std::string>{"feature 1 mouse 0 5", "feature 2 mouse 0 6",
                                            "feature 1 mouse 2 5", "feature 1 mouse 1 5",
                                            "feature 2 mouse 1 5"}));
        EXPECT_EQ(Calls(), (std::vector<std::string>{"BeginEdit 5", "EndEdit 5"}));
    }
}

TEST_F(SliderComposedMouseTest, TheWheelGoesToTheWheelStepAloneElseTheSliderStepsAsADrag)
{
    // Without a wheel step: false, and the slider replays the step as a drag (code 4).
    auto slider = Make<OnSlider>("slider", "");
    int32_t id = kComposedMouseMain;
    // This direct call leaves nothing in the log: the four entries expected below all come from
    // the two raised steps.
    EXPECT_FALSE(slider->InterceptMouseWheel(SliderFixture::MouseAt(*slider, 10, 10),
                                             SliderFixture::Wheel(0.5f), id));
    Raise(*slider, kSliderWheelDrag);
    Raise(*slider, kSliderWheelDrag);
    EXPECT_EQ(RoutingLog(),
              (std::vector<std::string>{"feature 1 mouse 4 5", "feature 2 mouse 4 5",
                                        "feature 1 mouse 4 5", "feature 2 mouse 4 5"}));
    EXPECT_NEAR(Main().mValue, 0.54f, 1e-6f) << "10 pixels at 0.004 after the origin's step";

    // With one, its answer alone.
    auto wheeled = Make<WheelOnSlider>("slider", "");
    WheelFirst& wheel = *wheeled;
    wheel.mWheelAnswer = true;
    RoutingLog().clear();
    Raise(*wheeled, kSliderWheelDrag);
    Raise(*wheeled, kSliderWheelDrag);
    EXPECT_EQ(RoutingLog(), (std::vector<std::string>{"feature 1 wheel 5", "feature 1 wheel 5"}));
    // Both sliders act on the same parameter, so 0.54 is what the slider before left behind.
    EXPECT_NEAR(Main().mValue, 0.54f, 1e-6f) << "consumed: the slider did not step";
    wheel.mWheelAnswer = false;
    RoutingLog().clear();
    Raise(*wheeled, kSliderWheelDrag);
    // A refused wheel step falls through to the drag replay, where the same feature is asked again
    // with code 4.
    EXPECT_EQ(RoutingLog(), (std::vector<std::string>{"feature 1 wheel 5", "feature 1 mouse 4 5"}));

    // Also while the knob keeps its features off the centre.
    auto knob = Make<WheelOnKnob>("softknob", R"(center-color="#FF0000FF")", 100, 100);
    // The move rewrite divides the knob, and the move to (60, 50) then puts the pointer on the
    // centre and closes the gate.
    WheelFirst& knobWheel = *knob;
    knobWheel.mRewriteCodes = CodeBit(kSliderMouseMove);
    knobWheel.mRewriteTo = kComposedMouseSecond;
    knobWheel.mWheelAnswer = true;
    knob->mouseMove(SliderFixture::MouseAt(*knob, 60, 50));
    ASSERT_FALSE(knob->FeaturesMayIntercept());
    RoutingLog().clear();
    const float before = Main().mValue;
    // Raise is not used here because its point (10, 100) lies outside the centre of a 100 by 100
    // knob; the time therefore has to be advanced by hand.
    mWheelTime += 10;
    knob->mouseWheelMove(SliderFixture::MouseAt(*knob, 60, 50, {}, {-1.0f, -1.0f}, mWheelTime),
                         SliderFixture::Wheel(0.5f));
    EXPECT_EQ(RoutingLog(), (std::vector<std::string>{"feature 1 wheel 5"}));
    EXPECT_FLOAT_EQ(Main().mValue, before);
}

TEST_F(SliderComposedMouseTest, WithoutAlphaHitTestTheWholeRectangleHits)
{
    // A fader refusing every point, on a slider that intercepts no clicks.
    auto slider = Make<HitOnSlider>("slider", R"(alpha-hit-test="false" intercept-mouse="false")");
    static_cast<HitFirst&>(*slider).mHitArea = {};
    juce::Component& parent = *slider->getParentComponent();
    // JUCE's getComponentAt finds nothing in a component that is not visible, so the parent is
    // shown first.
    parent.setVisible(true);
    // The four corner pixels of the 20 by 200 slider, which sits at (0, 0), so the same point
    // serves the slider and its parent.
    for (const juce::Point<int> point : {juce::Point<int>(0, 0), {19, 0}, {0, 199}, {19, 199}})
    {
        EXPECT_TRUE(slider->hitTest(point.x, point.y));
        EXPECT_EQ(parent.getComponentAt(point), slider) << point.toString();
    }
    EXPECT_TRUE(RoutingLog().empty()) << "the fader is not asked";
    slider->mouseDown(SliderFixture::MouseAt(*slider, 10, 100));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"BeginEdit 5"})) << "the press reaches it";

    // With the alpha test, the same slider takes no clicks.
    auto refusing = Make<HitOnSlider>("slider", R"(intercept-mouse="false")");
    juce::Component& other = *refusing->getParentComponent();
    other.setVisible(true);
    EXPECT_FALSE(refusing->hitTest(10, 100));
    // With the slider refusing the point, the search ends at the parent itself.
    EXPECT_EQ(other.getComponentAt(juce::Point<int>(10, 100)), &other);
}

TEST_F(SliderComposedMouseTest, TheViewsAndTheFadersHitTestsBothRunAndBothMustAccept)
{
    auto slider = Make<HitOnView>("slider", "");
    // Two references to one object: the view and the feature each have a hit area of their own,
    // set separately below.
    TestSliderView& view = *slider;
    HitFirst& fader = *slider;
    // The feature accepts the upper half, so y 50 passes and y 150 does not. The view later gets
    // the lower half, which turns the refusal at y 50 round.
    fader.mHitArea = {0, 0, 20, 100};
    EXPECT_TRUE(slider->hitTest(10, 50));
    EXPECT_FALSE(slider->hitTest(10, 150)) << "the fader refuses a point the view accepts";
    view.mHitArea = {0, 100, 20, 100};
    EXPECT_FALSE(slider->hitTest(10, 50)) << "the view refuses a point the fader accepts";
    // The feature is asked even at the last point, which the view has already refused; neither
    // answer cuts the other short.
    EXPECT_EQ(RoutingLog(), (std::vector<std::string>{"view hit 10 50", "feature 1 hit 10 50",
                                                      "view hit 10 150", "feature 1 hit 10 150",
                                                      "view hit 10 50", "feature 1 hit 10 50"}));

    // A knob whose "hittest-radius" 1 circle leaves out the corners the fader accepts.
    auto knob = Make<HitOnKnob>("softknob", R"(hittest-radius="1")", 100, 100);
    RoutingLog().clear();
    // (2, 2) is about 68 pixels from the centre, well over half the knob's width of 50. The
    // feature still logs the question, though the circle refuses the point.
    EXPECT_FALSE(knob->hitTest(2, 2));
    EXPECT_TRUE(knob->hitTest(50, 50));
    EXPECT_EQ(RoutingLog(), (std::vector<std::string>{"feature 1 hit 2 2", "feature 1 hit 50 50"}));
}

TEST_F(SliderComposedMouseTest, AThrowingFeatureStepStaysInsideTheCallback)
{
    auto slider = Make<OnSlider>("slider", "");
    static_cast<First&>(*slider).mThrowCodes = CodeBit(kSliderMouseDown);
    TestSupport::LogCapture capture;
    EXPECT_NO_THROW(slider->mouseDown(SliderFixture::MouseAt(*slider, 10, 100)));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "mouseDown"));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "999"));
    // The features are asked before the gesture opens, so a throw there leaves no BeginEdit
    // without its EndEdit.
    EXPECT_EQ(Calls(), std::vector<std::string>{}) << "no gesture begun";
    int32_t id = kComposedMouseMain;
    // Called directly, the same step lets the exception out, so it is the mouse callback that
    // catches and logs it.
    EXPECT_THROW(
        slider->InterceptMouseEvent(kSliderMouseDown, SliderFixture::MouseAt(*slider, 10, 100), id),
        CException)
        << "the composition itself catches nothing";

    auto wheeled = Make<WheelOnSlider>("slider", "");
    // The wheel step takes a path of its own, so its callback is checked separately, with a
    // capture of its own.
    static_cast<WheelFirst&>(*wheeled).mThrowInWheel = true;
    TestSupport::LogCapture wheelCapture;
    EXPECT_NO_THROW(Raise(*wheeled, kSliderWheelDrag));
    EXPECT_TRUE(wheelCapture.Contains("gui", LogLevel::Error, "mouseWheelMove"));
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
