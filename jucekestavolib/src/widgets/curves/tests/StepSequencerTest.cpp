/*
 * Drives a step sequencer built from XML, with one slider per step, and checks the parameters it
 * writes, the begin and end of its edits, and what it paints. BuildSequencer joins parameters and
 * sliders into one element and clears the call log; Gesture plays a mouse path on the pressed
 * step, and StepValues, Calls and ExpectBalancedEdits read the outcome from mModel. Parameters are
 * addressed by id: steps from 10, length 100, current step 101, links from 102 and accents from
 * 110. Writing a parameter's mValue does not tell the widget, so tests call UpdateViewFromModel
 * where the view has to follow.
 */
#include "widgets/curves/StepSequencer.h"

#include "BarEditorsFixture.h"
#include "CurveTestSupport.h"
#include "SignalRecorder.h"
#include "widgets/basic/Slider.h"
#include "widgets/sliders/ISlider.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace Kestavo::CurvesTest
{
namespace
{
using JuceKestavoLib::ISlider;
using JuceKestavoLib::Slider;
using JuceKestavoLib::StepSequencer;
using StepComponent = JuceKestavoLib::DeclarativeUI::SmartComponent;
using ::testing::HasSubstr;

/** How the steps are declared. */
struct Steps
{
    int mCount = 8;
    int mWidth = 25;
    // Distance between the left edges of neighbouring steps. A width below it leaves a gap, which
    // a linked step fills; 8 steps at a pitch of 25 cover the sequencer's 200 pixels exactly.
    int mPitch = 25;
    /** "knob" (a stand-alone Slider) or "softbar" (a composed ISlider). */
    std::string mTag = "knob";
    // More attributes, put last in each slider's tag.
    std::string mExtra;
};

/** Parameters: LEN, CUR, then with links K1 .. Kn and with accents A1 .. An, then the extra. */
std::string SequencerParams(int steps, bool link, bool accent, const std::string& extra = {})
{
    // Position decides a parameter's role, not its name: with link and accent switched off, other
    // tests put a grid parameter straight after CUR, where K1 stands here.
    std::vector<std::string> names{"LEN", "CUR"};
    for (int i = 1; link && i <= steps; ++i)
    {
        names.push_back("K" + std::to_string(i));
    }
    for (int i = 1; accent && i <= steps; ++i)
    {
        names.push_back("A" + std::to_string(i));
    }
    std::string text = BarEditorsFixture::Params(names);
    return text + extra;
}

/** Step sliders S1 .. Sn on B1 .. Bn, 100 high. */
std::string StepSliders(const Steps& steps)
{
    std::string text;
    for (int i = 0; i < steps.mCount; ++i)
    {
        // Step i sits at pitch x i and is bound to B(i + 1), whose parameter id is 10 + i.
        text += "<" + steps.mTag + R"( title="S)" + std::to_string(i + 1) + R"(" x=")" +
                std::to_string(steps.mPitch * i) + R"(" y="0" w=")" + std::to_string(steps.mWidth) +
                R"(" h="100" param="B)" + std::to_string(i + 1) + R"(" )" +
                (steps.mTag == "knob" ? R"(style="kVerticalBar" )" : "") +
                R"(bg-color="#FF202020" border-color="#FF404040" fg-color="#FF80A0C0" )" +
                R"(disable-color="#FF112233" )" + steps.mExtra + "/>";
    }
    return text;
}

/** A sequencer "Q" of max-step N at the root's top-left, 200 x 100. */
std::string SequencerXml(const std::string& attributes, const std::string& params,
                         const Steps& steps, int maxStep = 8)
{
    return R"(<step-sequencer title="Q" x="0" y="0" w="200" h="100" max-step=")" +
           std::to_string(maxStep) +
           R"(" min-step="1" grid-color="#FFFFFFFF" current-color="#FFFF0000")"
           R"( accent-color="#FF00FF00" )" +
           attributes + ">" + params + StepSliders(steps) + "</step-sequencer>";
}

class StepSequencerTest : public BarEditorsFixture
{
protected:
    StepSequencer& BuildSequencer(const std::string& attributes = {}, const Steps& steps = {},
                                  const std::string& extraParams = {})
    {
        StepSequencer& sequencer = BuildAs<StepSequencer>(
            SequencerXml(attributes, SequencerParams(steps.mCount, true, true, extraParams), steps,
                         steps.mCount),
            "Q");
        // Drops whatever the build recorded, so that edit counts start with the test's own
        // actions.
        mModel.mCalls.clear();
        return sequencer;
    }

    // Steps count from 0 here, while their titles and parameters count from 1: Step(sequencer, 2)
    // is S3 on B3.
    StepComponent& Step(StepSequencer& sequencer, int i)
    {
        return *sequencer.GetSmartChild(static_cast<size_t>(i));
    }

    /** Presses on a step at (x, y) of the sequencer, drags through the other sequencer points
        (the events go to the pressed step, as JUCE sends them) and releases at the last. */
    void Gesture(StepSequencer& sequencer, const std::vector<juce::Point<int>>& path,
                 juce::ModifierKeys mods = kLeft)
    {
        // The path needs at least one point. With exactly one the drag loop is skipped and the
        // gesture is a click.
        const juce::Point<int> first = path.front();
        int pressed = 0;
        // Finds the last step whose left edge is at or before the press: x = 112 gives step 4,
        // which starts at 100. A press in a gap goes to the step on its left, and one outside the
        // row to the first or last step.
        while (pressed + 1 < static_cast<int>(sequencer.GetSmartChildCount()) &&
               first.x >= Step(sequencer, pressed + 1).getX())
        {
            ++pressed;
        }
        StepComponent& step = Step(sequencer, pressed);
        // Step positions are relative to the sequencer, so subtracting one gives the step's own
        // coordinates: (37, 20) sent to step 4 becomes (-63, 20). Such points outside the pressed
        // step are how a drag reaches the other steps.
        const auto local = [&](juce::Point<int> p) { return (p - step.getPosition()).toFloat(); };
        const juce::Point<float> down = local(first);
        step.mouseDown(MouseAt(step, down.x, down.y, mods));
        for (size_t i = 1; i < path.size(); ++i)
        {
            const juce::Point<float> at = local(path[i]);
            step.mouseDrag(DragAt(step, at.x, at.y, down.x, down.y, mods));
        }
        const juce::Point<float> last = local(path.back());
        step.mouseUp(DragAt(step, last.x, last.y, down.x, down.y, mods));
    }

    std::vector<float> StepValues(int count = 8)
    {
        std::vector<float> values;
        for (int i = 0; i < count; ++i)
        {
            values.push_back(Value(10 + i));
        }
        return values;
    }

    // Calls are recorded as text with the name first, so a prefix such as BeginEdit picks one
    // kind, in the order the calls were made.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> calls;
        std::copy_if(mModel.mCalls.begin(), mModel.mCalls.end(), std::back_inserter(calls),
                     [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
        return calls;
    }

    /** Every begun edit ended; with once, no parameter begun twice. */
    void ExpectBalancedEdits(bool once = true)
    {
        std::vector<std::string> begins = Calls("BeginEdit");
        std::vector<std::string> ends = Calls("EndEdit");
        // Turns "EndEdit 10" into "BeginEdit 10" so that both lists can be compared as text.
        // Sorting drops the order, so this proves matching counts per parameter, not that a begin
        // came before its end.
        for (std::string& end : ends)
        {
            end.replace(0, 3, "Begin");
        }
        std::sort(begins.begin(), begins.end());
        std::sort(ends.begin(), ends.end());
        EXPECT_EQ(begins, ends);
        if (once)
        {
            // Equal entries are neighbours after the sort, so a parameter begun twice is found
            // here.
            EXPECT_EQ(std::adjacent_find(begins.begin(), begins.end()), begins.end());
        }
    }
};

void ExpectValues(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // A failed ASSERT leaves only this function, not the calling test; it keeps the loop from
    // reading past the end of expected.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], 2e-3f) << "step " << i;
    }
}

TEST_F(StepSequencerTest, TheLineToolSetsTheStepsBetweenThePressAndThePointer)
{
    StepSequencer& sequencer = BuildSequencer();
    EXPECT_EQ(sequencer.GetTool(), StepSequencer::kToolPencil);
    TestSupport::SlotOf<void(int)>(sequencer, "SelectCurrentTool")(1);
    // Column 4 at 0.2 to column 1 at 0.8 (0-based: the fifth to the second step).
    Gesture(sequencer, {{112, 80}, {37, 20}});
    // A value is 1 - y / 100, so the ends are 0.2 and 0.8. They lie three columns apart, which
    // makes 0.2 per column: 0.4 at column 3 and 0.6 at column 2.
    ExpectValues(StepValues(), {0.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f, 0.0f});
    ExpectBalancedEdits();

    // Pressing and releasing on one step sets it to the current value.
    Gesture(sequencer, {{160, 30}});
    EXPECT_NEAR(Value(16), 0.7f, 2e-3f);
}

TEST_F(StepSequencerTest, ADragOutsideTheStepsEditsTheNearestEnd)
{
    StepSequencer& sequencer = BuildSequencer();
    Gesture(sequencer, {{160, 50}, {260, 10}});
    EXPECT_NEAR(Value(17), 0.9f, 2e-3f) << "right of the sequencer: the last step";
    Gesture(sequencer, {{160, 50}, {-50, 30}});
    EXPECT_NEAR(Value(10), 0.7f, 2e-3f) << "left of it: the first step";
    // x = 24 is one pixel left of step 1, which starts at 25, so it still belongs to step 0. Step
    // 1 stays at 0 although the path jumps across the steps between, since the pencil sets steps
    // where an event lands and does not fill in the rest.
    Gesture(sequencer, {{160, 50}, {24, 60}});
    EXPECT_NEAR(Value(10), 0.4f, 2e-3f) << "left of the second step's left edge";
    EXPECT_NEAR(Value(11), 0.0f, 1e-6f);
}

TEST_F(StepSequencerTest, APencilDragIsOneEditPerTouchedStep)
{
    StepSequencer& sequencer = BuildSequencer();
    Gesture(sequencer, {{12, 50}, {37, 40}, {62, 30}, {87, 20}});
    ExpectValues(StepValues(), {0.5f, 0.6f, 0.7f, 0.8f, 0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Calls("BeginEdit"), (std::vector<std::string>{"BeginEdit 10", "BeginEdit 11",
                                                            "BeginEdit 12", "BeginEdit 13"}));
    // The pressed step's own release ends its edit, the sequencer the others'.
    std::vector<std::string> ends = Calls("EndEdit");
    // Sorted, because the order in which the edits end is not what is tested.
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(ends,
              (std::vector<std::string>{"EndEdit 10", "EndEdit 11", "EndEdit 12", "EndEdit 13"}));
    EXPECT_EQ(sequencer.GetTouchedCount(), 0u);
    for (int i = 0; i < 8; ++i)
    {
        // At rest the sliders ignore their own drags, which leaves the editing to the sequencer. A
        // gesture has to end with that state in place.
        auto& slider = dynamic_cast<Slider&>(Step(sequencer, i));
        EXPECT_FALSE(slider.IsEditInProgress());
        EXPECT_TRUE(slider.IsDragIgnored());
        EXPECT_FALSE(slider.IsUnboundedDrag());
    }
}

TEST_F(StepSequencerTest, TheRightButtonHandsTheDragToTheStep)
{
    StepSequencer& sequencer = BuildSequencer();
    mModel.Parameter(12).mValue = 0.5f;
    sequencer.UpdateViewFromModel(12);
    auto& slider = dynamic_cast<Slider&>(Step(sequencer, 2));
    slider.UpdateViewFromModel(12);
    StepComponent& step = Step(sequencer, 2);
    step.mouseDown(MouseAt(step, 12.0f, 80.0f, kRight));
    EXPECT_EQ(sequencer.GetTool(), StepSequencer::kToolPassThrough);
    EXPECT_FALSE(slider.IsDragIgnored());
    EXPECT_TRUE(slider.IsUnboundedDrag());
    // The points are in step 2's coordinates. If the sequencer were still drawing, the next drag,
    // at x = 60, would land at 110 in step 4 and set it to 1; the list below expects step 4 at 0.
    step.mouseDrag(DragAt(step, 12.0f, 40.0f, 12.0f, 80.0f, kRight));
    step.mouseDrag(DragAt(step, 60.0f, 0.0f, 12.0f, 80.0f, kRight));
    step.mouseUp(DragAt(step, 60.0f, 0.0f, 12.0f, 80.0f, kRight));
    // The slider moved by its own fine drag; the sequencer set nothing.
    EXPECT_GT(Value(12), 0.5f);
    // The pointer rose 80 of the 100 pixels, yet the value moves by less than 0.1, which tells the
    // fine drag from a value taken from the pointer's height.
    EXPECT_LT(Value(12), 0.6f);
    ExpectValues(StepValues(), {0.0f, 0.0f, Value(12), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(sequencer.GetTool(), StepSequencer::kToolPencil);
    EXPECT_TRUE(slider.IsDragIgnored());
    EXPECT_FALSE(slider.IsUnboundedDrag());
}

TEST_F(StepSequencerTest, TheSlotsRotateEraseRandomizeAndPickTools)
{
    Steps three;
    three.mCount = 3;
    StepSequencer& sequencer = BuildSequencer("", three);
    const std::vector<float> start{0.1f, 0.2f, 0.3f};
    for (int i = 0; i < 3; ++i)
    {
        mModel.Parameter(10 + i).mValue = start[static_cast<size_t>(i)];
    }
    // The rotation wraps: ShiftRight carries the last value into the first step, and ShiftLeft
    // undoes it.
    TestSupport::SlotOf<void()>(sequencer, "ShiftRight")();
    ExpectValues(StepValues(3), {0.3f, 0.1f, 0.2f});
    TestSupport::SlotOf<void()>(sequencer, "ShiftLeft")();
    ExpectValues(StepValues(3), start);
    // Both shifts edit the same three parameters, so a parameter may be begun twice in this log.
    ExpectBalancedEdits(false);
    EXPECT_EQ(sequencer.GetTouchedCount(), 0u) << "a slot's edits end with it";

    TestSupport::SlotOf<void()>(sequencer, "EraseAll")();
    ExpectValues(StepValues(3), {0.5f, 0.5f, 0.5f});
    // One draw says little about a range, so it is repeated. 1 itself is excluded.
    for (int round = 0; round < 20; ++round)
    {
        TestSupport::SlotOf<void()>(sequencer, "Randomize")();
        for (const float value : StepValues(3))
        {
            EXPECT_GE(value, 0.0f);
            EXPECT_LT(value, 1.0f);
        }
    }
    const auto select = TestSupport::SlotOf<void(int)>(sequencer, "SelectCurrentTool");
    select(2);
    EXPECT_EQ(sequencer.GetTool(), StepSequencer::kToolEraser);
    // Numbers above or below the known tools leave the current tool in place.
    select(3);
    EXPECT_EQ(sequencer.GetTool(), StepSequencer::kToolEraser);
    select(-1);
    EXPECT_EQ(sequencer.GetTool(), StepSequencer::kToolEraser);
    // At y = 90 the pencil would set 0.1, so a value of 0.5 shows that the eraser ignores the
    // pointer's height.
    Gesture(sequencer, {{12, 90}});
    EXPECT_NEAR(Value(10), 0.5f, 2e-3f) << "the eraser writes reset-value";
}

TEST_F(StepSequencerTest, ReversedComposedStepsShiftTheirShownValues)
{
    Steps steps;
    steps.mCount = 3;
    steps.mTag = "softbar";
    steps.mExtra = R"(reverse="1")";
    StepSequencer& sequencer = BuildSequencer("", steps);
    ASSERT_NE(dynamic_cast<ISlider*>(&Step(sequencer, 0)), nullptr);
    const std::vector<float> start{0.1f, 0.2f, 0.3f}; // parameter values; shown as 1 - v
    for (int i = 0; i < 3; ++i)
    {
        mModel.Parameter(10 + i).mValue = start[static_cast<size_t>(i)];
    }
    // No view update was sent, so this also expects GetStepValue to follow the parameter as it
    // stands now.
    EXPECT_NEAR(sequencer.GetStepValue(0), 0.9f, 1e-6f);
    // The shown values 0.9, 0.8, 0.7 become 0.7, 0.9, 0.8 and go back to the parameters as 0.3,
    // 0.1, 0.2. Writing the shown values without turning them round again would leave 0.7, 0.9,
    // 0.8 in the model.
    TestSupport::SlotOf<void()>(sequencer, "ShiftRight")();
    ExpectValues(StepValues(3), {0.3f, 0.1f, 0.2f});
    ExpectBalancedEdits();
}

TEST_F(StepSequencerTest, AComposedStepDragIsOneEditPerStepToo)
{
    Steps steps;
    steps.mTag = "softbar";
    StepSequencer& sequencer = BuildSequencer("", steps);
    Gesture(sequencer, {{12, 50}, {37, 40}, {62, 30}});
    ExpectValues(StepValues(), {0.5f, 0.6f, 0.7f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Calls("BeginEdit").size(), 3u);
    ExpectBalancedEdits();
    for (int i = 0; i < 8; ++i)
    {
        // These two checks are the ISlider counterpart of IsDragIgnored and IsUnboundedDrag on a
        // Slider.
        auto& slider = dynamic_cast<ISlider&>(Step(sequencer, i));
        EXPECT_TRUE(slider.IsDragBlocked());
        EXPECT_FALSE(slider.mUnboundedDrag);
    }
}

TEST_F(StepSequencerTest, StepsTakeTheCurrentAccentAndNormalBorderColours)
{
    Steps narrow;
    // Five pixels less than the pitch, so that a linked step has a gap to grow into: step 2 starts
    // at 50 and can reach step 3 at 75.
    narrow.mWidth = 20;
    StepSequencer& sequencer = BuildSequencer("", narrow);
    mModel.Parameter(101).mValue = 0.3f; // step trunc(8 x 0.3) = 2
    mModel.Parameter(114).mValue = 1.0f; // accent of step 4
    mModel.Parameter(104).mValue = 1.0f; // link of step 2
    // The accent and the link set above get no update of their own; this single one is expected to
    // bring them in as well.
    sequencer.UpdateViewFromModel(101);
    EXPECT_EQ(sequencer.GetCurrentStep(), 2u);
    const juce::Colour normal(0xFF404040u);
    for (int i = 0; i < 8; ++i)
    {
        const juce::Colour expected = i == 2   ? juce::Colour(0xFFFF0000u)
                                      : i == 4 ? juce::Colour(0xFF00FF00u)
                                               : normal;
        EXPECT_EQ(Step(sequencer, i).GetBorderPart().GetColour(), expected) << "step " << i;
    }
    EXPECT_EQ(Step(sequencer, 2).getWidth(), 25) << "linked: up to the next step";
    EXPECT_EQ(Step(sequencer, 1).getWidth(), 20);
    mModel.Parameter(104).mValue = 0.0f;
    sequencer.UpdateViewFromModel(104);
    EXPECT_EQ(Step(sequencer, 2).getWidth(), 20) << "unlinked: its own width back";
    // A new layout keeps the link.
    mModel.Parameter(104).mValue = 1.0f;
    sequencer.UpdateViewFromModel(104);
    // The size is the same as before, and JUCE calls resized only when it changes, so the layout
    // is asked for directly below. It must end with the linked width of 25, not the declared 20.
    sequencer.setSize(200, 100);
    sequencer.LayoutChildren();
    EXPECT_EQ(Step(sequencer, 2).getWidth(), 25);
}

TEST_F(StepSequencerTest, StepsBeyondTheLengthAreCoveredInTheFirstStepsDisabledColour)
{
    StepSequencer& sequencer = BuildSequencer(R"(draw-gradient="0")");
    mModel.Parameter(100).mValue = 4.0f / 7.0f; // round(4/7 x (8 - 1) + 1) = 5
    sequencer.UpdateViewFromModel(100);
    EXPECT_EQ(sequencer.GetActiveLength(), 5u);
    const juce::Image picture = SnapshotOnBlack(sequencer);
    KeepShot(picture, "step_sequencer_length.png");
    const juce::Colour disabled(0xFF112233u);
    for (int i = 0; i < 8; ++i)
    {
        // Samples the middle of each step. A length of 5 keeps steps 0 to 4 and covers 5 to 7, and
        // comparing both ways also proves that no step within the length is covered.
        EXPECT_EQ(picture.getPixelAt(25 * i + 12, 80) == disabled, i >= 5) << "step " << i;
    }
}

TEST_F(StepSequencerTest, SixteenColumnsDrawStrongLinesEveryFourth)
{
    // Transparent steps over the grid; no axis or trail.
    Steps clear;
    clear.mCount = 2;
    clear.mExtra = R"(bg-color="#00000000" fg-color="#00000000")";
    // With link and accent off no K or A parameters are needed, and GRIDCOL in third place
    // supplies the column choices. The sliders have a clear background so that the grid shows
    // through.
    const std::string xml =
        R"(<step-sequencer title="Q" x="0" y="0" w="200" h="100" max-step="2")"
        R"( min-step="1" grid-color="#FFFFFFFF" horizontal-grid="16")"
        R"( vertical-grid="2" draw-gradient="0" link="0" accent="0">)" +
        Params({"LEN", "CUR", "GRIDCOL"}) +
        std::string(R"(<knob title="S1" x="0" y="0" w="100" h="100" )"
                    R"(param="B1" style="kVerticalBar" bg-color="#00000000"/>)"
                    R"(<knob title="S2" x="100" y="0" w="100" h="100" )"
                    R"(param="B2" style="kVerticalBar" bg-color="#00000000"/>)") +
        "</step-sequencer>";
    StepSequencer& sequencer = BuildAs<StepSequencer>(xml, "Q");
    EXPECT_EQ(sequencer.GetColumnChoices(), (std::vector<uint8_t>{4, 8, 16}));
    const juce::Image picture = SnapshotOnBlack(sequencer);
    KeepShot(picture, "step_sequencer_grid.png");
    for (int i = 0; i <= 16; ++i)
    {
        const int x = i * 198 / 16 + 1;
        const int brightness = picture.getPixelAt(x, 30).getRed();
        EXPECT_NEAR(brightness, i % 4 == 0 ? 255 : 89, 2) << "line " << i;
    }
    EXPECT_EQ(picture.getPixelAt(5, 30).getRed(), 0) << "between lines";
    EXPECT_NEAR(picture.getPixelAt(56, 50).getRed(), 89, 2) << "the row line at alpha 0.35";

    // A grid-column parameter at 0.5 picks its second choice, 8 columns.
    mModel.Parameter(118).mValue = 0.5f;
    sequencer.UpdateViewFromModel(118);
    EXPECT_EQ(sequencer.GetColumnCount(), 8u);
    const juce::Image eight = SnapshotOnBlack(sequencer);
    EXPECT_EQ(eight.getPixelAt(3 * 198 / 8 + 1, 30).getRed(), 255) << "below 12: all strong";
}

TEST(StepSequencerGrid, ColumnLinesFollowTheAccentRule)
{
    EXPECT_FLOAT_EQ(StepSequencer::ColumnLineAlpha(5, 8), 1.0f);
    EXPECT_FLOAT_EQ(StepSequencer::ColumnLineAlpha(3, 12), 1.0f);
    EXPECT_FLOAT_EQ(StepSequencer::ColumnLineAlpha(4, 12), 0.35f);
    EXPECT_FLOAT_EQ(StepSequencer::ColumnLineAlpha(8, 32), 1.0f);
    EXPECT_FLOAT_EQ(StepSequencer::ColumnLineAlpha(12, 32), 0.675f);
    EXPECT_FLOAT_EQ(StepSequencer::ColumnLineAlpha(13, 32), 0.35f);
    EXPECT_FLOAT_EQ(StepSequencer::ColumnLineAlpha(16, 24), 1.0f);
    EXPECT_FLOAT_EQ(StepSequencer::ColumnLineAlpha(12, 24), 0.35f);
}

struct StepFailureCase
{
    const char* mName;
    const char* mAttributes;
    int mSteps; // sliders declared
    bool mLinkParams;
    bool mAccentParams;
    const char* mExtraParams;
    // Any part of the message will do, since the test looks for a substring.
    const char* mError;
};

// Some rows break more than one rule and so fix which error comes first: NoLinks lacks the accents
// too but expects the link message, and TooManySteps expects the size message although its 8
// sliders do not match 5000 either.
const StepFailureCase kStepFailureCases[] = {
    {"OneStep", R"(max-step="1")", 1, true, true, "",
     "Invalid number of steps, must be at least 2"},
    {"SevenSlidersForEight", R"(max-step="8")", 7, true, true, "",
     "Incompatible number of steps and sliders in sequencer"},
    {"NoLinks", R"(max-step="8")", 8, false, false, "",
     "[StepSequencer] Not enough link parameters given"},
    {"NoAccents", R"(max-step="8")", 8, true, false, "",
     "[StepSequencer] Not enough accent parameters given"},
    {"TooManySteps", R"(max-step="5000")", 8, true, true, "",
     "StepSequencer Q: attribute max-step too big: 5000 (max 4096)"},
    {"MinAboveMax", R"(max-step="8" min-step="9")", 8, true, true, "",
     "[StepSequencer] min-step is above max-step"},
    {"GridChoiceNoNumber", R"(max-step="8")", 8, true, true,
     R"(<multiple_params param="BADGRID"/>)", "the grid parameter BADGRID"},
    {"NoGridColour", R"(max-step="8" grid-color-missing="1")", 8, true, true, "",
     "StepSequencer Q: Attribute (grid-color) required not defined"},
};

class StepSequencerFailures : public StepSequencerTest,
                              public ::testing::WithParamInterface<StepFailureCase>
{
};

TEST_P(StepSequencerFailures, NameWhatIsWrong)
{
    const StepFailureCase& row = GetParam();
    Steps steps;
    steps.mCount = row.mSteps;
    std::vector<std::string> names{"LEN", "CUR"};
    // Counts to 8 whatever mSteps says, so SevenSlidersForEight is short of a slider but not of
    // parameters.
    for (int i = 1; row.mLinkParams && i <= 8; ++i)
    {
        names.push_back("K" + std::to_string(i));
    }
    for (int i = 1; row.mAccentParams && i <= 8; ++i)
    {
        names.push_back("A" + std::to_string(i));
    }
    std::string attributes = row.mAttributes;
    std::string grid = R"(grid-color="#FFFFFFFF")";
    // grid-color-missing is a marker for this test and never reaches the element: the attributes
    // become a plain max-step and the grid colour is left out.
    if (attributes.find("grid-color-missing") != std::string::npos)
    {
        attributes = R"(max-step="8")";
        grid.clear();
    }
    // min-step is added only when the row brings none, because XML allows an attribute just once
    // per element.
    const std::string xml =
        R"(<step-sequencer title="Q" x="0" y="0" w="200" h="100" )" + attributes +
        (attributes.find("min-step") == std::string::npos ? R"( min-step="1")" : "") + " " + grid +
        ">" + Params(names) + row.mExtraParams + StepSliders(steps) + "</step-sequencer>";
    EXPECT_THAT(BuildError(xml), HasSubstr(row.mError));
}

INSTANTIATE_TEST_SUITE_P(Elements, StepSequencerFailures, ::testing::ValuesIn(kStepFailureCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(StepSequencerTest, GridCountsAndChoicesOutsideTheirRangeStayDrawable)
{
    Steps two;
    two.mCount = 2;
    // WIDEGRID stands twice, first as the column parameter and then as the row parameter.
    const std::string xml = R"(<step-sequencer title="Q" x="0" y="0" w="200" h="100" max-step="2")"
                            R"( min-step="0" grid-color="#FFFFFFFF" horizontal-grid="0")"
                            R"( vertical-grid="100000" link="0" accent="0">)" +
                            Params({"LEN", "CUR", "WIDEGRID", "WIDEGRID"}) + StepSliders(two) +
                            "</step-sequencer>";
    StepSequencer& sequencer = BuildAs<StepSequencer>(xml, "Q");
    // Choices are uint8_t, so 0 and 255 are the ends of what an entry can hold. A choice of 0
    // columns matters because line positions are divided by the count; painting must still come
    // through.
    EXPECT_EQ(sequencer.GetColumnChoices(), (std::vector<uint8_t>{0, 255}));
    EXPECT_EQ(sequencer.GetRowChoices().size(), 2u);
    EXPECT_EQ(SnapshotOnBlack(sequencer).getWidth(), 200);
    for (const float value : {0.0f, 0.99f, -4.0f, 9.0f})
    {
        mModel.Parameter(121).mValue = value;
        sequencer.UpdateViewFromModel(121);
        EXPECT_LE(sequencer.GetColumnCount(), 255u);
        EXPECT_EQ(SnapshotOnBlack(sequencer).getWidth(), 200);
    }
    // Length and current step from values outside 0 .. 1.
    for (const float value : {-3.0f, 7.0f})
    {
        // Without a limit, 7 would give trunc(2 x 7) = 14 as the current step, far past the two
        // that exist.
        mModel.Parameter(100).mValue = value;
        mModel.Parameter(101).mValue = value;
        sequencer.UpdateViewFromModel(100);
        EXPECT_LE(sequencer.GetActiveLength(), 2u);
        EXPECT_LE(sequencer.GetCurrentStep(), 1u);
        EXPECT_EQ(SnapshotOnBlack(sequencer).getWidth(), 200);
    }
}

TEST_F(StepSequencerTest, AGridParameterWithoutItemsKeepsTheDefaultChoices)
{
    StepSequencer& sequencer = BuildSequencer("", {}, Params({"PLAIN", "PLAIN"}));
    EXPECT_EQ(sequencer.GetColumnChoices(),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 24, 32}));
    EXPECT_EQ(sequencer.GetRowChoices().size(), 24u);
    mModel.Parameter(70).mValue = 1.0f;
    sequencer.UpdateViewFromModel(70);
    // The top value picks the last choice, 32, and not an entry past the end of the list.
    EXPECT_EQ(sequencer.GetColumnCount(), 32u);
}

TEST_F(StepSequencerTest, AStepDeletedDuringAGestureLeavesTheTouchedList)
{
    StepSequencer& sequencer = BuildSequencer();
    StepComponent& first = Step(sequencer, 0);
    // Step 0 starts at x = 0, so its own coordinates are also the sequencer's: the drag to 37
    // touches step 1 and the one to 62 touches step 2.
    first.mouseDown(MouseAt(first, 12.0f, 50.0f, kLeft));
    first.mouseDrag(DragAt(first, 37.0f, 40.0f, 12.0f, 50.0f, kLeft));
    first.mouseDrag(DragAt(first, 62.0f, 40.0f, 12.0f, 50.0f, kLeft));
    EXPECT_EQ(sequencer.GetTouchedCount(), 3u);
    // Step 1 goes while the gesture is still under way. It has to leave the touched list at once,
    // or the release would work on a deleted component. The reference first stays valid because it
    // is step 0.
    sequencer.DeleteSmartChild(&Step(sequencer, 1));
    EXPECT_EQ(sequencer.GetTouchedCount(), 2u);
    first.mouseUp(DragAt(first, 62.0f, 40.0f, 12.0f, 50.0f, kLeft));
    EXPECT_EQ(sequencer.GetTouchedCount(), 0u);

    // A component that is no step changes nothing.
    StepComponent stranger("Stranger");
    stranger.setBounds(0, 0, 10, 10);
    mModel.mCalls.clear();
    // The handlers are called directly, since the stranger was never added to the sequencer and
    // would not pass its events on.
    sequencer.onSmartComponentMouseDown(&stranger, MouseAt(stranger, 5.0f, 5.0f, kLeft));
    sequencer.onSmartComponentMouseDrag(&stranger, MouseAt(stranger, 5.0f, 5.0f, kLeft));
    sequencer.onSmartComponentMouseUp(&stranger, MouseAt(stranger, 5.0f, 5.0f, kLeft));
    EXPECT_TRUE(mModel.mCalls.empty());
}

TEST_F(StepSequencerTest, PaintsTheAxisTheTrailAndTheSteps)
{
    StepSequencer& sequencer =
        BuildSequencer(R"(axis-color="#FF00C0FF" gradient-alpha="1" glow-on-axis="1")");
    for (int i = 0; i < 8; ++i)
    {
        mModel.Parameter(10 + i).mValue = 0.125f * static_cast<float>(i + 1);
        dynamic_cast<Slider&>(Step(sequencer, i)).UpdateViewFromModel(10 + i);
    }
    mModel.Parameter(101).mValue = 0.8f;        // current step 6: the trail over steps 2 to 6
    mModel.Parameter(100).mValue = 6.0f / 7.0f; // length 7
    sequencer.UpdateViewFromModel(101);
    const juce::Image picture = SnapshotOnBlack(sequencer);
    KeepShot(picture, "step_sequencer.png");
    // The bars' fill colour has a blue of 192, so the fill alone would not pass this limit of 200.
    const juce::Colour axis = picture.getPixelAt(100, 50);
    EXPECT_GT(axis.getBlue(), 200) << "the axis at half height";
    // Both points lie above their bars, as step 6 at 0.875 reaches up only to y = 12.5. The
    // comparison is thus between the tinted backgrounds and not between bar heights.
    EXPECT_GT(picture.getPixelAt(170, 10).getBlue(), picture.getPixelAt(60, 10).getBlue())
        << "the trail brightens towards the current step";
    // Step 7 has the value 1, so its bar would show at this point if the cover were not painted
    // over it.
    EXPECT_EQ(picture.getPixelAt(187, 10), juce::Colour(0xFF112233u)) << "step 7 is beyond 7";
}
} // namespace
} // namespace Kestavo::CurvesTest
