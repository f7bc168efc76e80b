#include "CException.h"
#include "LogCapture.h"
#include "SliderFixture.h"
#include "TestXDisplay.h"
#include "widgets/sliders/ISlider.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using ::testing::HasSubstr;
using TestSupport::SliderFixture;
using TestSupport::StandInSlider;
using TestSupport::TestParameter;

// The ids also stand as digits in the expected call strings, such as "BeginEdit 5" and "Intercept
// 5 6", so changing them means changing those too.
constexpr int32_t kMouseMain = 5;
constexpr int32_t kMouseSecond = 6;
const juce::ModifierKeys kCtrlKeys(juce::ModifierKeys::ctrlModifier);

/** A parent that records the wheel events it receives. */

class WheelParent : public juce::Component
{
public:
    // Keeps the position as received, so a test can check that the event was converted to the
    // parent's coordinates.
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails&) override
    {
        mWheels.push_back(event.position);
    }

    std::vector<juce::Point<float>> mWheels;
};

class SliderMouseTest : public ::testing::Test
{
protected:
    // The main parameter must exist before a slider is made for it. Tests that use the second one
    // add it themselves, ahead of Make.
    SliderMouseTest() { mBench.mGenerator.AddParameter(kMouseMain, "Cutoff"); }

    TestParameter& Main() { return mBench.mGenerator.Parameter(kMouseMain); }

    // Makes a 20 x 200 slider. The caller owns it, while the parameter it edits belongs to the
    // bench.
    std::unique_ptr<StandInSlider> Make(const std::string& xml, std::vector<int32_t> ids = {})
    {
        return mBench.MakeSlider(xml, std::move(ids), 20, 200);
    }

    /** A press at (10, fromY), then drags to each y, all with the same modifiers. */
    static void Drag(ISlider& slider, float fromY, std::initializer_list<float> toY,
                     juce::ModifierKeys mods = {})
    {
        slider.mouseDown(SliderFixture::MouseAt(slider, 10, fromY, mods));
        for (const float y : toY)
        {
            // The event carries the press position along with the current one, since a drag is
            // measured from where the button went down.
            slider.mouseDrag(SliderFixture::MouseAt(slider, 10, y, mods, {10, fromY}));
        }
    }

    /** The controllers' calls other than creation. */
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        for (const std::string& call : mBench.mGenerator.mCalls)
        {
            // rfind with position 0 can match just at the start, so this tests for a prefix. How
            // many controllers were created is no concern of these tests.
            if (call.rfind("Create ", 0) != 0)
            {
                calls.push_back(call);
            }
        }
        return calls;
    }

    /** A wheel event at a time of its own (equal times are dropped as repeats). */
    juce::MouseEvent WheelEvent(ISlider& slider, juce::ModifierKeys mods = {})
    {
        mWheelTime += 10;
        return SliderFixture::MouseAt(slider, 10, 10, mods, {-1.0f, -1.0f}, mWheelTime);
    }

    SliderFixture mBench;
    int64_t mWheelTime = 1000000;
};

TEST_F(SliderMouseTest, AVerticalDragFollowsTheDistanceFromThePress)
{
    Main().mValue = 0.2f;
    auto slider = Make(R"(<slider/>)");
    // 125 pixels up at 0.004 per pixel adds 0.5, so 0.2 becomes 0.7.
    Drag(*slider, 150, {25});
    EXPECT_NEAR(Main().mValue, 0.7f, 1e-6f);

    // Pushing past the top restarts the origin there: 10 pixels back down is 0.04 below 1.
    Drag(*slider, 150, {-250});
    EXPECT_FLOAT_EQ(Main().mValue, 1.0f);
    // Measured from the press at 150 this would still be 390 pixels up and the value would stay at
    // 1; the drop to 0.96 proves the new origin.
    slider->mouseDrag(SliderFixture::MouseAt(*slider, 10, -240, {}, {10, 150}));
    EXPECT_NEAR(Main().mValue, 0.96f, 1e-6f);

    Main().mValue = 0.2f;
    // The fine sensitivity needs 4000 pixels for the full range, and 125 / 4000 = 0.03125.
    Drag(*slider, 150, {25}, kCtrlKeys);
    EXPECT_NEAR(Main().mValue, 0.2f + 0.03125f, 1e-6f) << "Ctrl drags with the fine sensitivity";

    // Without unbounded drags the origin stays.
    auto bounded = Make(R"(<slider unbounded-drag="0"/>)");
    Main().mValue = 0.2f;
    // At -240 the pointer is still 390 pixels above the press, worth 1.56, so going back 10 pixels
    // does not bring the value below 1.
    Drag(*bounded, 150, {-250, -240});
    EXPECT_FLOAT_EQ(Main().mValue, 1.0f);
}

TEST_F(SliderMouseTest, AHorizontalDragMovesRightwards)
{
    Main().mValue = 0.5f;
    auto slider = mBench.MakeSlider(R"(<slider horizontal="1"/>)", {}, 200, 20);
    slider->mouseDown(SliderFixture::MouseAt(*slider, 100, 10));
    // 50 pixels to the left at 0.004 per pixel takes 0.2 away; the vertical position does not
    // change and adds nothing.
    slider->mouseDrag(SliderFixture::MouseAt(*slider, 50, 10, {}, {100, 10}));
    EXPECT_NEAR(Main().mValue, 0.3f, 1e-6f);
}

// One slider setup and the pixels a drag needs to cross the whole range. mItems of 0 leaves the
// parameter continuous.
struct MouseSensitivityCase
{
    const char* mName;
    const char* mXml;
    size_t mItems;
    bool mCtrl;
    float mSweepPixels;
};

// Two and five items take 50 pixels per gap between items (1 x 50, 4 x 50), and 26 items take the
// continuous 250. From 27 items the rows show 15 pixels per gap: 26 x 15 = 390 and 39 x 15 = 585.
// Ctrl makes the sweep 16 times longer for a continuous parameter but 4 times for five items. The
// follow-mouse row equals the slider's height of 200.
const MouseSensitivityCase kMouseSensitivityCases[] = {
    {"Continuous", R"(<slider/>)", 0, false, 250.0f},
    {"ContinuousFine", R"(<slider/>)", 0, true, 4000.0f},
    {"FiveItems", R"(<slider/>)", 5, false, 200.0f},
    {"FiveItemsFine", R"(<slider/>)", 5, true, 800.0f},
    {"TwoItems", R"(<slider/>)", 2, false, 50.0f},
    {"TwentySixItems", R"(<slider/>)", 26, false, 250.0f},
    {"TwentySevenItems", R"(<slider/>)", 27, false, 390.0f},
    {"FortyItems", R"(<slider/>)", 40, false, 585.0f},
    {"FortyItemsWithoutAuto", R"(<slider discrete-auto-sensitivity="0"/>)", 40, false, 250.0f},
    {"FineTuneOff", R"(<slider fine-tune="0"/>)", 0, true, 250.0f},
    {"FollowMouse", R"(<slider follow-mouse="1"/>)", 0, false, 200.0f},
};

class SliderSensitivityTest : public ::testing::TestWithParam<MouseSensitivityCase>
{
protected:
    SliderFixture mBench;
};

TEST_P(SliderSensitivityTest, AFullSweepTakes)
{
    const MouseSensitivityCase& row = GetParam();
    TestParameter& main = mBench.mGenerator.AddParameter(kMouseMain, "Cutoff");
    for (size_t i = 0; i < row.mItems; ++i)
    {
        main.mItems.push_back("item" + std::to_string(i));
    }
    auto slider = mBench.MakeSlider(row.mXml, {}, 20, 200);
    const juce::MouseEvent event =
        SliderFixture::MouseAt(*slider, 10, 10, row.mCtrl ? kCtrlKeys : juce::ModifierKeys());
    // The sensitivity is normalized value per pixel, so its inverse is the pixel count for a full
    // sweep: 1 / 0.004 = 250.
    EXPECT_NEAR(1.0f / slider->GetDragSensitivity(event, kMouseMain), row.mSweepPixels, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Rows, SliderSensitivityTest, ::testing::ValuesIn(kMouseSensitivityCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(SliderMouseTest, TheCompositionsSensitivityWinsAndItsNegativeNoOpinionReverses)
{
    Main().mValue = 0.7f;
    auto slider = Make(R"(<slider/>)");
    // The number is not used as a factor. It leaves the slider's own 0.004 in place but turns the
    // direction, so 125 pixels up give 0.7 - 0.5 = 0.2.
    slider->mSensitivity = [](int32_t) { return -1000.0f; };
    Drag(*slider, 150, {25});
    EXPECT_NEAR(Main().mValue, 0.2f, 1e-6f) << "up lowers the value by the normal amount";

    // A usable answer replaces the slider's own sensitivity: 125 x 0.002 = 0.25 on top of 0.2.
    slider->mSensitivity = [](int32_t) { return 0.002f; };
    Main().mValue = 0.2f;
    Drag(*slider, 150, {25});
    EXPECT_NEAR(Main().mValue, 0.45f, 1e-6f);

    // A NaN compares false with everything and would spread into the parameter value, so the
    // slider has to fall back to its own 0.004.
    slider->mSensitivity = [](int32_t) { return std::nanf(""); };
    EXPECT_FLOAT_EQ(slider->GetDragSensitivity(SliderFixture::MouseAt(*slider, 1, 1), kMouseMain),
                    0.004f)
        << "an answer that is no number counts as none";
}

TEST_F(SliderMouseTest, ACompositionsDragStepAndItsReanchor)
{
    Main().mValue = 0.5f;
    auto slider = Make(R"(<slider unbounded-drag="0"/>)");
    // Every step snaps to tenths and asks for a new base.
    slider->mDelta = [](float value, float delta, int32_t) {
        return ValueDeltaResult{std::round((value + delta) * 10.0f) / 10.0f, true};
    };
    // 20 pixels give 0.58, which snaps to 0.6 and becomes the base; the next 15 pixels add 0.06
    // and 0.66 snaps to 0.7. Measured from the first base, the 35 pixels would give 0.64 and end
    // at 0.6.
    Drag(*slider, 150, {130, 115});
    EXPECT_NEAR(Main().mValue, 0.7f, 1e-6f) << "each step measured from the last new base";
    EXPECT_FLOAT_EQ(slider->GetDragStartValue(), Main().mValue);
}

TEST_F(SliderMouseTest, AConsumedPressLeavesTheValueAndTheGestureAlone)
{
    Main().mValue = 0.4f;
    auto slider = Make(R"(<slider/>)");
    // Returning true consumes the event. Just the press is taken here; other event types would
    // pass.
    slider->mIntercept = [](int32_t type, int32_t&) { return type == kSliderMouseDown; };
    slider->mouseDown(SliderFixture::MouseAt(*slider, 10, 100));
    EXPECT_TRUE(Calls().empty()) << ::testing::PrintToString(Calls());
    EXPECT_EQ(slider->GetTargetedParamId(), -1);
    EXPECT_FLOAT_EQ(Main().mValue, 0.4f);
    // The record holds the event type and then the parameter id. The composition is asked about
    // parameter 5 although the targeted id stays at -1 once the press is consumed.
    EXPECT_EQ(slider->mAsked.front(), "Intercept 0 5");
}

TEST_F(SliderMouseTest, APressBeginsTheEditAndTheReleaseEndsIt)
{
    Main().mValue = 0.2f;
    auto slider = Make(R"(<slider/>)");
    // The drag's log line is written at Notice level, so the capture has to reach down to that
    // level.
    TestSupport::LogCapture capture(LogLevel::Notice);
    Drag(*slider, 150, {25});
    slider->mouseUp(SliderFixture::MouseAt(*slider, 10, 25, {}, {10, 150}));
    // The value change has to lie between the begin and the end of the edit, and one drag event
    // writes the value once.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"BeginEdit 5", "SetValue 5 0.700000 notify", "EndEdit 5"}));
    // The target outlives the release, so it still names the parameter last pressed.
    EXPECT_EQ(slider->GetTargetedParamId(), kMouseMain);
    EXPECT_EQ(Main().mTouches, 1);

    bool found = false;
    for (const TestSupport::LogLine& line : capture.Lines())
    {
        if (line.mCategory == "gui_event" &&
            line.mText.rfind("ISlider::MouseDrag mGuiOldValueNormalized=", 0) == 0)
        {
            found = true;
            EXPECT_EQ(line.mLevel, LogLevel::Notice);
            EXPECT_THAT(line.mText, HasSubstr(" - mParamFloatValue=0.7"));
            EXPECT_THAT(line.mText, HasSubstr("\n[LOG] ## inSensitivity = 0.004"));
            EXPECT_THAT(line.mText, HasSubstr("\n[LOG] ## mouseDiff = 0.5"));
            // The logged numbers belong together: an offset of 125 pixels times the sensitivity
            // 0.004 is the mouseDiff of 0.5.
            EXPECT_THAT(line.mText, HasSubstr("\n[LOG] ## offset = 125"));
        }
    }
    EXPECT_TRUE(found) << capture.Dump();
}

/** Counts the drags a slider passes to its listeners (the debug window's mover is one). */
class DragCounter : public DeclarativeUI::ISmartComponentListener
{
public:
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override
    {
        ++mDrags;
    }

    int mDrags = 0;
};

TEST_F(SliderMouseTest, AShiftDragOfTheDebugSelectionGoesToItsListenersAndLeavesTheValue)
{
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    Main().mValue = 0.2f;
    auto slider = Make(R"(<slider/>)");
    DragCounter counter;
    slider->AddListener(&counter);
    // Both conditions are needed to hand the drag over: the slider is selected for debugging and
    // Shift is held. The rest of the test takes them away one at a time.
    slider->SetDebugSelected(true);
    Drag(*slider, 150, {100, 25}, shift);
    slider->mouseUp(SliderFixture::MouseAt(*slider, 10, 25, shift, {10, 150}));
    EXPECT_FLOAT_EQ(Main().mValue, 0.2f);
    EXPECT_TRUE(Calls().empty()) << "no edit gesture: " << ::testing::PrintToString(Calls());
    // One call per drag event, at 100 and at 25; the press and the release do not count as drags.
    EXPECT_EQ(counter.mDrags, 2);

    // Without Shift, or not selected, the drag is the slider's own.
    Drag(*slider, 150, {25});
    slider->mouseUp(SliderFixture::MouseAt(*slider, 10, 25, {}, {10, 150}));
    EXPECT_NEAR(Main().mValue, 0.7f, 1e-6f);
    slider->SetDebugSelected(false);
    Main().mValue = 0.2f;
    Drag(*slider, 150, {25}, shift);
    EXPECT_GT(Main().mValue, 0.2f);
    // The counter is declared after the slider and so is destroyed first; removing it keeps the
    // slider from holding a pointer to a dead listener.
    slider->RemoveListener(&counter);
}

TEST_F(SliderMouseTest, InAnAssignmentModeDragsAndDoubleClicksChangeNothing)
{
    Main().mValue = 0.2f;
    Main().mMidiAssignable = true;
    Main().mResetable = true;
    // The default differs from the current 0.2, so a double click that reset the parameter would
    // show up as 0.5.
    Main().mDefault = 0.5f;
    auto slider = Make(R"(<slider/>)");
    slider->InitMidiAssignables(nullptr, slider.get());
    slider->GetMidiAssignable(-1).SetMidiLearnMode(true);
    Drag(*slider, 150, {25});
    slider->mouseUp(SliderFixture::MouseAt(*slider, 10, 25, {}, {10, 150}));
    slider->mouseDoubleClick(SliderFixture::MouseAt(*slider, 10, 25));
    EXPECT_FLOAT_EQ(Main().mValue, 0.2f);
    EXPECT_EQ(Main().mTouches, 1) << "the press still touches the parameter for MIDI learn";

    // The same drag works again once learn mode is off, so it was the mode and not the setup that
    // held the value.
    slider->GetMidiAssignable(-1).SetMidiLearnMode(false);
    Drag(*slider, 150, {25});
    EXPECT_NEAR(Main().mValue, 0.7f, 1e-6f);
}

TEST_F(SliderMouseTest, ADisabledSliderIgnoresTheMouseUnlessItReactsWhenDisabled)
{
    Main().mValue = 0.2f;
    auto slider = Make(R"(<slider/>)");
    slider->setEnabled(false);
    Drag(*slider, 150, {25});
    slider->mouseMove(SliderFixture::MouseAt(*slider, 10, 25));
    slider->mouseEnter(SliderFixture::MouseAt(*slider, 10, 25));
    slider->mouseWheelMove(WheelEvent(*slider), SliderFixture::Wheel(1.0f));
    slider->mouseDoubleClick(SliderFixture::MouseAt(*slider, 10, 25));
    EXPECT_TRUE(Calls().empty());
    // The disabled check comes before the composition is consulted, so a feature cannot act on a
    // disabled slider by intercepting the event.
    EXPECT_TRUE(slider->mAsked.empty()) << "no feature is asked";
    // The component stays disabled; this flag alone lets the same drag through.
    slider->SetReactToMouseWhenDisabled(true);
    Drag(*slider, 150, {25});
    EXPECT_NEAR(Main().mValue, 0.7f, 1e-6f);
}

TEST_F(SliderMouseTest, EventsOfOtherComponentsAreTheirs)
{
    Main().mValue = 0.2f;
    auto slider = Make(R"(<slider/>)");
    juce::Component child;
    slider->addAndMakeVisible(child);
    child.setBounds(0, 0, 20, 20);
    // The event names the child as its component although the slider's callback receives it, as
    // happens when a component listens to its children's mouse events.
    slider->mouseDown(SliderFixture::MouseAt(child, 10, 150));
    slider->mouseDrag(SliderFixture::MouseAt(child, 10, 25, {}, {10, 150}));
    slider->mouseUp(SliderFixture::MouseAt(child, 10, 25, {}, {10, 150}));
    slider->mouseMove(SliderFixture::MouseAt(child, 10, 25));
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(slider->mAsked.empty());
    slider->removeChildComponent(&child);
}

TEST_F(SliderMouseTest, NothingThrownLeavesAMouseCallback)
{
    auto slider = Make(R"(<slider/>)");
    TestSupport::LogCapture capture;
    // The composition points the press at a parameter the slider has no controller for.
    slider->mIntercept = [](int32_t, int32_t& id)
    {
        // The id is passed by reference, so the composition can redirect the event. Returning
        // false lets the slider go on with the new id, and the lookup for 99 then fails.
        id = 99;
        return false;
    };
    EXPECT_NO_THROW(slider->mouseDown(SliderFixture::MouseAt(*slider, 10, 100)));
    // The drag follows a press that failed halfway, so it must cope with a gesture that never
    // began properly.
    EXPECT_NO_THROW(slider->mouseDrag(SliderFixture::MouseAt(*slider, 10, 90)));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "param_id 99")) << capture.Dump();
    // Now the exception comes out of the composition itself, and the release, double click and
    // move must each keep it inside.
    slider->mIntercept = [](int32_t, int32_t&) -> bool { KESTAVO_THROW("feature failed"); };
    EXPECT_NO_THROW(slider->mouseUp(SliderFixture::MouseAt(*slider, 10, 90)));
    EXPECT_NO_THROW(slider->mouseDoubleClick(SliderFixture::MouseAt(*slider, 10, 90)));
    EXPECT_NO_THROW(slider->mouseMove(SliderFixture::MouseAt(*slider, 10, 90)));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "feature failed"));
}

TEST_F(SliderMouseTest, MovesAndHoverAskTheCompositionAboutTheTargetedParameter)
{
    mBench.mGenerator.AddParameter(kMouseSecond, "Resonance");
    auto slider = Make(R"(<slider/>)", {kMouseMain, kMouseSecond});
    slider->mouseMove(SliderFixture::MouseAt(*slider, 10, 10));
    EXPECT_EQ(slider->GetTargetedParamId(), kMouseMain) << "-1 becomes the first parameter";
    slider->mIntercept = [](int32_t type, int32_t& id)
    {
        if (type == kSliderMouseMove)
        {
            id = kMouseSecond;
        }
        return false;
    };
    slider->mouseMove(SliderFixture::MouseAt(*slider, 10, 10));
    EXPECT_EQ(slider->GetTargetedParamId(), kMouseSecond);
    slider->mouseEnter(SliderFixture::MouseAt(*slider, 10, 10));
    slider->mouseExit(SliderFixture::MouseAt(*slider, 10, 10));
    // Each entry holds the event type and the id as it was before the answer. The second move is
    // still asked with 5 and the redirect to 6 shows in the entries after it. Entering and leaving
    // are both asked as type 5.
    EXPECT_EQ(slider->mAsked, (std::vector<std::string>{"Intercept 6 -1", "Intercept 6 5",
                                                        "Intercept 5 6", "Intercept 5 6"}));
}

struct ReleaseCase
{
    const char* mName;
    int32_t mMode;
    juce::Point<int> mRelease;
    // Empty when the mode gives no point to move the cursor to, as for the clipping mode and an
    // unknown one.
    std::optional<juce::Point<int>> mExpected;
};

// Pressed at (5, 150) on a 20 x 200 slider whose value bounds are centred at (10, 40).
const ReleaseCase kReleaseCases[] = {
    {"Click", kDragReleaseClick, {5, 20}, juce::Point<int>(5, 150)},
    {"Middle", kDragReleaseMiddle, {5, 20}, juce::Point<int>(10, 100)},
    {"ValueThreeAway", kDragReleaseValue, {5, 147}, juce::Point<int>(5, 150)},
    {"ValueRoundedBelowTheSnapDistance", kDragReleaseValue, {7, 148}, juce::Point<int>(5, 150)},
    {"ValueRoundedToTheSnapDistance", kDragReleaseValue, {8, 148}, juce::Point<int>(10, 40)},
    {"ValueTenAway", kDragReleaseValue, {5, 140}, juce::Point<int>(10, 40)},
    {"ClipToBounds", kDragReleaseClipToBounds, {5, 20}, std::nullopt},
    {"UnknownMode", 7, {5, 20}, std::nullopt},
};

class SliderReleaseTest : public ::testing::TestWithParam<ReleaseCase>
{
};

TEST_P(SliderReleaseTest, TheCursorGoesTo)
{
    ReleaseGeometry geometry;
    geometry.press = {5, 150};
    geometry.release = GetParam().mRelease;
    geometry.width = 20;
    geometry.height = 200;
    geometry.valueBounds = {0.0f, 36.0f, 20.0f, 8.0f};
    // The value mode rounds the distance from press to release before comparing. Release (7, 148)
    // is 2.83 away, rounds to 3 and returns to the press; (8, 148) is 3.61 away, rounds to 4 and
    // goes to the value's centre.
    geometry.snapDistance = 4;
    // The function is static and works from the geometry alone, so no slider or window is needed
    // here.
    EXPECT_EQ(ISlider::GetReleasePoint(GetParam().mMode, geometry), GetParam().mExpected);
}

INSTANTIATE_TEST_SUITE_P(Rows, SliderReleaseTest, ::testing::ValuesIn(kReleaseCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(SliderMouseTest, WithoutTheWheelOrWithShiftTheParentScrolls)
{
    Main().mValue = 0.5f;
    WheelParent parent;
    parent.setSize(100, 300);
    auto off = Make(R"(<slider/>)");
    auto on = Make(R"(<slider use-wheel="1"/>)");
    parent.addAndMakeVisible(*off);
    parent.addAndMakeVisible(*on);
    // With the slider at (30, 40), its local point (10, 10) becomes (40, 50) in the parent.
    on->setTopLeftPosition(30, 40);
    off->mouseWheelMove(WheelEvent(*off), SliderFixture::Wheel(1.0f));
    on->mouseWheelMove(WheelEvent(*on, juce::ModifierKeys::shiftModifier),
                       SliderFixture::Wheel(1.0f));
    ASSERT_EQ(parent.mWheels.size(), 2u);
    EXPECT_EQ(parent.mWheels[1], juce::Point<float>(40, 50)) << "in the parent's coordinates";
    EXPECT_FLOAT_EQ(Main().mValue, 0.5f);

    // Shift with Ctrl is no longer Shift alone.
    on->mouseWheelMove(WheelEvent(*on, juce::ModifierKeys(juce::ModifierKeys::shiftModifier |
                                                          juce::ModifierKeys::ctrlModifier)),
                       SliderFixture::Wheel(1.0f));
    // The count stays at two, so this event was not passed on to the parent.
    EXPECT_EQ(parent.mWheels.size(), 2u);
    parent.removeAllChildren();
}

TEST_F(SliderMouseTest, DiscreteWheelStepsItemsOrPlainUnits)
{
    Main().mItems = {"a", "b", "c", "d", "e"};
    // Five items lie 0.25 apart, so 0.25 is the second item and one step leads to 0.5.
    Main().mValue = 0.25f;
    auto slider = Make(R"(<slider use-wheel="1" discrete-wheel="1" wheel-nb-items-offset="1"/>)");
    std::vector<int> directions;
    DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(slider->GetSignal("MouseWheelMove", entry));
    boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)
        ->connect([&directions](int up) { directions.push_back(up); });
    // The size of the wheel movement does not matter here: 0.3 moves by exactly one item.
    slider->mouseWheelMove(WheelEvent(*slider), SliderFixture::Wheel(0.3f));
    EXPECT_FLOAT_EQ(Main().mValue, 0.5f);
    slider->mouseWheelMove(WheelEvent(*slider), SliderFixture::Wheel(-0.3f, false, true));
    EXPECT_FLOAT_EQ(Main().mValue, 0.75f) << "a reversed wheel turns the direction";
    slider->mouseWheelMove(WheelEvent(*slider), SliderFixture::Wheel(-0.3f));
    EXPECT_FLOAT_EQ(Main().mValue, 0.5f);
    // The signal reports the direction after the reversal has been applied, 1 for up and 0 for
    // down.
    EXPECT_EQ(directions, (std::vector<int>{1, 1, 0}));

    // Inertial steps and repeats of one event are dropped.
    const juce::MouseEvent event = WheelEvent(*slider);
    slider->mouseWheelMove(event, SliderFixture::Wheel(0.3f, false, false, true));
    // Of the three calls with one timestamp just this one moves the value. The inertial step
    // before it must not use up the timestamp, or this one would be dropped as a repeat.
    slider->mouseWheelMove(event, SliderFixture::Wheel(0.3f));
    slider->mouseWheelMove(event, SliderFixture::Wheel(0.3f));
    EXPECT_FLOAT_EQ(Main().mValue, 0.75f);

    Main().mItems.clear();
    Main().mRange = MappingTools::ValueRange(0.0f, 10.0f, 1, 1.0f);
    Main().mValue = 0.5f;
    auto plain = Make(R"(<slider use-wheel="1" discrete-wheel="1"
                                 discrete-wheel-step-mapped="0.5"/>)");
    // Without items the step is given in plain units: 0.5 on a range of 10 is 0.05 normalized.
    plain->mouseWheelMove(WheelEvent(*plain), SliderFixture::Wheel(1.0f));
    EXPECT_NEAR(Main().mValue, 0.55f, 1e-6f);
}

TEST_F(SliderMouseTest, ASmoothWheelMovesOnceItsSumReachesATenth)
{
    Main().mItems = {"a", "b", "c", "d", "e"};
    auto slider = Make(R"(<slider use-wheel="1" discrete-wheel="1"/>)");
    slider->mouseWheelMove(WheelEvent(*slider), SliderFixture::Wheel(0.05f, true));
    slider->mouseWheelMove(WheelEvent(*slider), SliderFixture::Wheel(0.04f, true));
    EXPECT_FLOAT_EQ(Main().mValue, 0.0f);
    // The sum goes from 0.09 to 0.11 and passes the threshold of 0.1, which is worth one item
    // however far past it goes.
    slider->mouseWheelMove(WheelEvent(*slider), SliderFixture::Wheel(0.02f, true));
    EXPECT_FLOAT_EQ(Main().mValue, 0.25f);
    // Had the sum run on from 0.11 it would now be 0.16 and the value would step again.
    slider->mouseWheelMove(WheelEvent(*slider), SliderFixture::Wheel(0.05f, true));
    EXPECT_FLOAT_EQ(Main().mValue, 0.25f) << "the sum starts again";
}

TEST_F(SliderMouseTest, AWheelStepIsADragOfTwentyPixelsAfterTheFirstSetsTheOrigin)
{
    Main().mValue = 0.5f;
    auto slider = Make(R"(<slider use-wheel="1"/>)");
    slider->mouseEnter(SliderFixture::MouseAt(*slider, 10, 10));
    // Drops the question asked on entering, so that the indices checked below count from the first
    // wheel event.
    slider->mAsked.clear();
    slider->mouseWheelMove(WheelEvent(*slider), SliderFixture::Wheel(1.0f));
    EXPECT_FLOAT_EQ(Main().mValue, 0.5f) << "the first step only sets the origin";
    // A full wheel step counts as 20 pixels, and 20 x 0.004 = 0.08. The half step back below
    // counts as 10 pixels and takes 0.04 away.
    slider->mouseWheelMove(WheelEvent(*slider), SliderFixture::Wheel(1.0f));
    EXPECT_NEAR(Main().mValue, 0.58f, 1e-6f);
    slider->mouseWheelMove(WheelEvent(*slider), SliderFixture::Wheel(-0.5f));
    EXPECT_NEAR(Main().mValue, 0.54f, 1e-6f);
    // 20 pixels at the fine sensitivity give 20 / 4000 = 0.005.
    slider->mouseWheelMove(WheelEvent(*slider, kCtrlKeys), SliderFixture::Wheel(1.0f));
    EXPECT_NEAR(Main().mValue, 0.545f, 1e-6f) << "Ctrl steps with the fine sensitivity";
    // The wheel type holds just while the drag is replayed; afterwards the slider must be back on
    // the ordinary one, or later drags would be offered as wheel drags.
    EXPECT_EQ(slider->GetDragEventType(), kSliderMouseDrag);
    EXPECT_EQ(slider->mAsked[0], "Wheel 5");
    EXPECT_EQ(slider->mAsked[1], "Intercept 4 5") << "the replayed drag is offered as a wheel drag";

    // A composition that takes the wheel leaves the value alone.
    slider->mInterceptWheel = [](int32_t&) { return true; };
    slider->mouseWheelMove(WheelEvent(*slider), SliderFixture::Wheel(1.0f));
    EXPECT_NEAR(Main().mValue, 0.545f, 1e-6f);
}

TEST_F(SliderMouseTest, AutomaticResetGlidesBackToTheDefaultInTenSteps)
{
    Main().mValue = 0.9f;
    Main().mDefault = 0.5f;
    auto slider = Make(R"(<slider automatic-reset-ms="100"/>)");
    slider->mouseDown(SliderFixture::MouseAt(*slider, 10, 100));
    slider->mouseUp(SliderFixture::MouseAt(*slider, 10, 100));
    EXPECT_TRUE(slider->GetResetTimer().isTimerRunning());
    // The timer needs the message loop to fire, and nothing has been dispatched yet, so the full
    // ten steps are still left.
    EXPECT_EQ(slider->GetResetTimer().GetStepsLeft(), 10);
    ASSERT_TRUE(SliderFixture::DispatchUntil(
        [&] { return !slider->GetResetTimer().isTimerRunning(); }, 5000));
    const std::vector<std::string> calls = Calls();
    // The distance of 0.4 is split into ten equal writes of 0.04. They follow the end of the edit,
    // so the glide runs outside the gesture.
    const std::vector<std::string> expected = {
        "BeginEdit 5",
        "EndEdit 5",
        "SetValue 5 0.860000 notify",
        "SetValue 5 0.820000 notify",
        "SetValue 5 0.780000 notify",
        "SetValue 5 0.740000 notify",
        "SetValue 5 0.700000 notify",
        "SetValue 5 0.660000 notify",
        "SetValue 5 0.620000 notify",
        "SetValue 5 0.580000 notify",
        "SetValue 5 0.540000 notify",
        "SetValue 5 0.500000 notify",
    };
    EXPECT_EQ(calls, expected);
    // Compared without tolerance on purpose: adding up ten float steps could land slightly off the
    // default.
    EXPECT_EQ(Main().mValue, 0.5f) << "the last step is the default exactly";
}

TEST_F(SliderMouseTest, ASliderHeldWhileItsWindowGoesEndsItsGesture)
{
    struct Case
    {
        const char* mXml;
        float mValue; // after the window went
    };

    // With an automatic reset it is back at its default at once; without, it stays.
    const Case cases[] = {{R"(<slider automatic-reset-ms="100"/>)", 0.5f}, {R"(<slider/>)", 0.9f}};
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.mXml);
        Main().mValue = 0.9f;
        Main().mDefault = 0.5f;
        // The rows share one generator, so the calls of the previous slider have to go before the
        // front and back entries are checked.
        mBench.mGenerator.mCalls.clear();
        auto slider = Make(row.mXml);
        juce::Component window;
        window.setBounds(0, 0, 100, 300);
        // isShowing is false for a component without a window on the desktop, and the slider has
        // to be showing for its removal to count as going away.
        window.addToDesktop(0);
        window.setVisible(true);
        window.addAndMakeVisible(*slider);
        ASSERT_TRUE(slider->isShowing());
        slider->mouseDown(SliderFixture::MouseAt(*slider, 10, 100));
        // Removed while the button is still down; no mouseUp follows to end the edit.
        window.removeChildComponent(slider.get());
        EXPECT_FLOAT_EQ(Main().mValue, row.mValue);
        const std::vector<std::string> calls = Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "BeginEdit 5");
        EXPECT_EQ(calls.back(), "EndEdit 5") << "the gesture ends";
        // The reset is finished inside the removal, so no timer may be left to write to the
        // parameter later.
        EXPECT_FALSE(slider->GetResetTimer().isTimerRunning());
        // A later release or a window of its own again changes nothing.
        window.addAndMakeVisible(*slider);
        window.removeChildComponent(slider.get());
        // An unchanged list means that no second "EndEdit" was sent for the gesture already
        // closed.
        EXPECT_EQ(Calls(), calls);
    }
}

TEST_F(SliderMouseTest, ValueWrapTurnsAroundOnThePaintedParameter)
{
    mBench.mGenerator.AddParameter(kMouseSecond, "Resonance");
    auto slider = Make(R"(<slider value-wrap="1"/>)", {kMouseMain, kMouseSecond});
    Main().mValue = 0.95f;
    // 25 pixels up add 0.1, and 1.05 comes round to 0.05. In the second drag 50 pixels down take
    // 0.2 from 0, which comes round to 0.8.
    Drag(*slider, 100, {75});
    EXPECT_NEAR(Main().mValue, 0.05f, 1e-5f);
    Main().mValue = 0.0f;
    Drag(*slider, 100, {150});
    EXPECT_NEAR(Main().mValue, 0.8f, 1e-5f);

    // Another parameter is clamped.
    const juce::MouseEvent event = SliderFixture::MouseAt(*slider, 10, 75, {}, {10, 100});
    // With the last argument true the call answers the start value; the next call passes false and
    // moves the parameter.
    EXPECT_FLOAT_EQ(slider->MouseDrag(event, kMouseSecond, 0.95f, 0.004f, true, true), 0.95f);
    slider->MouseDrag(SliderFixture::MouseAt(*slider, 10, 50), kMouseSecond, 0.95f, 0.004f, true,
                      false);
    // Wrapping would have brought a sum above 1 back to the low end, so a value held at 1 shows
    // the clamping.
    EXPECT_FLOAT_EQ(mBench.mGenerator.Parameter(kMouseSecond).mValue, 1.0f);
}

TEST_F(SliderMouseTest, HoverAnimationRisesBySteadyStepsAndStopsAtOne)
{
    auto slider = Make(R"(<slider hover-animation="1"/>)");
    slider->mouseEnter(SliderFixture::MouseAt(*slider, 10, 10));
    EXPECT_TRUE(slider->GetHoverTimer().isTimerRunning());
    EXPECT_TRUE(slider->GetHoverTimer().IsInwards());
    std::vector<float> seen;
    ASSERT_TRUE(SliderFixture::DispatchUntil(
        [&]
        {
            // The condition runs many times between timer ticks, so an amount is recorded just
            // when it differs from the last one.
            if (seen.empty() || seen.back() != slider->GetHoverAmount())
            {
                seen.push_back(slider->GetHoverAmount());
            }
            return !slider->GetHoverTimer().isTimerRunning();
        },
        5000));
    EXPECT_EQ(slider->GetHoverAmount(), 1.0f);
    for (const float amount : seen)
    {
        // Steps of 0.16 reach 0.96 after six; the seventh would be 1.12 and is cut to 1. As 1 is
        // not a multiple of 0.16, it is let through separately.
        const float steps = amount / 0.16f;
        EXPECT_TRUE(amount == 1.0f || std::fabs(steps - std::round(steps)) < 1e-4f) << amount;
    }
    // At least two different amounts must be seen, which rules out a jump straight to the end.
    EXPECT_GE(seen.size(), 2u);

    slider->mouseExit(SliderFixture::MouseAt(*slider, 10, 10));
    EXPECT_FALSE(slider->GetHoverTimer().IsInwards());
    ASSERT_TRUE(SliderFixture::DispatchUntil(
        [&] { return !slider->GetHoverTimer().isTimerRunning(); }, 5000));
    // The way back ends at exactly 0 as well, although whole steps of 0.16 down from 1 would miss
    // it.
    EXPECT_EQ(slider->GetHoverAmount(), 0.0f);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::JuceKestavoLib
{
namespace
{
TEST_F(SliderMouseTest, NothingThrownLeavesATimerCallback)
{
    Main().mValue = 0.9f;
    Main().mDefault = 0.5f;
    auto slider = Make(R"(<slider automatic-reset-ms="100"/>)");
    // The press and release write no value, so the hook first throws when the reset timer tries to
    // write.
    slider->mBeforeWrite = [] { KESTAVO_THROW("the parameter went away"); };
    TestSupport::LogCapture capture;
    slider->mouseDown(SliderFixture::MouseAt(*slider, 10, 100));
    slider->mouseUp(SliderFixture::MouseAt(*slider, 10, 100));
    // The timer has to stop after the failure; if it kept on running, this wait would run out and
    // fail the test.
    ASSERT_TRUE(SliderFixture::DispatchUntil(
        [&] { return !slider->GetResetTimer().isTimerRunning(); }, 5000));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "the parameter went away"))
        << capture.Dump();
    // The hook throws ahead of the write, so the parameter keeps its old value and not a part of
    // the glide.
    EXPECT_FLOAT_EQ(Main().mValue, 0.9f);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
