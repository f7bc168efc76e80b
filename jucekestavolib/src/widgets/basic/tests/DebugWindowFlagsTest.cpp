// The debug window's two flags on the basic widgets: under debug mode an Alt+click belongs to the
// window (it selects the widget) and under debug selection a Shift gesture belongs to its mover;
// the widget then keeps its state and value, and the click or drag still reaches the listeners.

#include "SliderTestSupport.h"
#include "widgets/basic/ButtonControlled.h"
#include "widgets/basic/CircularButton.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>

using namespace Kestavo;
using namespace Kestavo::ButtonTest;
using JuceKestavoLib::ButtonControlled;
using JuceKestavoLib::CircularButton;
using JuceKestavoLib::DeclarativeUI::ISmartComponentListener;

namespace
{
using SliderTest::kLevelId;
constexpr int kFlagsWaveId = 21;

const juce::ModifierKeys kAlt(juce::ModifierKeys::altModifier |
                              juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys kShift(juce::ModifierKeys::shiftModifier |
                                juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys kPlain(juce::ModifierKeys::leftButtonModifier);

/** Counts the clicks and drags the widget reports to its listeners. */
class FlagsGestureCounter : public ISmartComponentListener
{
public:
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override { ++mClicks; }

    void onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&) override { ++mDrags; }

    int mClicks = 0;
    int mDrags = 0;
};

/** One click on a widget with the window's flags as given: whether the widget acted. */
struct ClickCase
{
    const char* mLabel;
    const char* mElement;
    bool mDebugMode;
    bool mDebugSelected;
    juce::ModifierKeys mMods;
    bool mActs;
};

const char* const kToggle = R"(<button title="W" x="0" y="0" w="40" h="20" bg-color="#FF202020"/>)";
const char* const kBound =
    R"(<buttoncontrolled title="W" x="0" y="0" w="40" h="20" bg-color="#FF000000" param="Level"/>)";
const char* const kStepper =
    R"(<circularbutton title="W" x="0" y="0" w="40" h="20" bg-color="#FF000000" param="Wave"/>)";

const ClickCase kClickCases[] = {
    {"toggle, plain click", kToggle, true, false, kPlain, true},
    {"toggle, Alt under debug mode", kToggle, true, false, kAlt, false},
    {"toggle, Alt without debug mode", kToggle, false, false, kAlt, true},
    {"toggle, Shift under debug selection", kToggle, true, true, kShift, false},
    {"toggle, Shift under debug mode only", kToggle, true, false, kShift, true},
    {"bound, plain click", kBound, true, false, kPlain, true},
    {"bound, Alt under debug mode", kBound, true, false, kAlt, false},
    {"bound, Shift under debug selection", kBound, true, true, kShift, false},
    {"stepper, plain click", kStepper, true, false, kPlain, true},
    {"stepper, Alt under debug mode", kStepper, true, false, kAlt, false},
    {"stepper, Alt without debug mode", kStepper, false, false, kAlt, true},
    // The stepper leaves only the Alt case to the window.
    {"stepper, Shift under debug selection", kStepper, true, true, kShift, true},
};

class DebugWindowClickTest : public SliderTest::SliderFixture,
                             public ::testing::WithParamInterface<ClickCase>
{
protected:
    DebugWindowClickTest()
    {
        mParameters.AddParameter(kFlagsWaveId, "Wave").mItems = {"Sine", "Triangle", "Saw",
                                                                 "Square"};
    }

    /** What the click may change: the toggle state, the bound value, the stepped value. */
    std::string State(JuceKestavoLib::Button& button)
    {
        return std::to_string(button.GetToggleState()) + " " +
               std::to_string(mParameters.Parameter(kLevelId).mValue) + " " +
               std::to_string(mParameters.Parameter(kFlagsWaveId).mValue);
    }
};
} // namespace

TEST_P(DebugWindowClickTest, TheWidgetActsUnlessTheWindowTakesTheClick)
{
    const ClickCase& row = GetParam();
    JuceKestavoLib::Button& button = Build(row.mElement, "W");
    button.SetDebugMode(row.mDebugMode);
    button.SetDebugSelected(row.mDebugSelected);
    FlagsGestureCounter counter;
    button.AddListener(&counter);
    const std::string before = State(button);
    Click(button, 2.0f, 2.0f, row.mMods);
    EXPECT_EQ(State(button) != before, row.mActs) << before << " -> " << State(button);
    EXPECT_EQ(counter.mClicks, 1) << "the window hears every click";
    button.RemoveListener(&counter);
}

INSTANTIATE_TEST_SUITE_P(Cases, DebugWindowClickTest, ::testing::ValuesIn(kClickCases),
                         [](const ::testing::TestParamInfo<ClickCase>& row)
                         {
                             std::string name;
                             for (const char c : std::string(row.param.mLabel))
                             {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

class DebugWindowSliderTest : public SliderTest::SliderFixture
{
};

TEST_F(DebugWindowSliderTest, AShiftDragOfTheSelectedKnobMovesNoValueAndReachesTheListeners)
{
    JuceKestavoLib::Slider& knob =
        BuildSlider(R"(x="0" y="0" w="100" h="200" param="Level" style="kVerticalBar" )"
                    R"(unbounded-drag="0")",
                    "fader");
    mParameters.Parameter(kLevelId).mValue = 0.4f;
    knob.UpdateViewFromModel(kLevelId);
    FlagsGestureCounter counter;
    knob.AddListener(&counter);
    knob.SetDebugSelected(true);
    mParameters.mCalls.clear();
    Drag(knob, {50, 150}, {{50, 120}, {50, 20}}, kShift);
    EXPECT_FLOAT_EQ(Value(kLevelId), 0.4f);
    EXPECT_TRUE(WrittenValues(kLevelId).empty());
    EXPECT_EQ(counter.mDrags, 2);
    EXPECT_EQ(counter.mClicks, 1);

    // The same drag without Shift is the slider's.
    Drag(knob, {50, 150}, {{50, 100}}, kPlain);
    EXPECT_NE(Value(kLevelId), 0.4f);
    knob.RemoveListener(&counter);
}
