/*
 * Tests a ring-shaped step editor by building it from markup over a plain backdrop, sending it
 * mouse events at computed points of the ring, and checking the bytes in a test model, the
 * editor's own sequence and the painted pixels. The fixture fills the model with six parameters; a
 * test sets the sequence and length there before the build, because the editor reads its starting
 * state from them. A gesture then runs from a root point to a step, into the editor's sequence and
 * out to the model's data and call log. Clearing that log after the build keeps start-up calls out
 * of the checks.
 */
#include "BitEditorFixture.h"
#include "widgets/screens/TranceGateSequencerEditor.h"

#include <array>
#include <boost/any.hpp>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::TranceGateSequencerEditor;
using JuceKestavoLib::DeclarativeUI::ISmartComponentListener;
using JuceKestavoLib::DeclarativeUI::RegistryEntry;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

// These ids also stand as plain digits in the expected log strings, such as "BeginEdit 30" and
// "SetValue 32 ", so a change here must be made there too.
constexpr int32_t kSteps = 30;
constexpr int32_t kLinks = 31;
constexpr int32_t kLength = 32;
constexpr int32_t kCurrent = 33;
constexpr int32_t kRotateLeft = 34;
constexpr int32_t kRotateRight = 35;

// The colours differ from each other so that one pixel tells which state was painted. They repeat
// the values in Colours() and the background of "B" in BuildGate(), and must change together with
// them.
const juce::Colour kTranceGateOff(0xFF202020u);
const juce::Colour kTranceGateOn(0xFF2040E0u);
const juce::Colour kHover(0xFF20E0E0u);
const juce::Colour kHoverOn(0xFFE020E0u);
const juce::Colour kCurrentOn(0xFFE0E020u);
const juce::Colour kCurrentOff(0xFFE08020u);
const juce::Colour kBelow(0xFF406040u);

// The ring of the 400 x 400 editor at (100, 50) of the root: its box is (2, 2, 396, 396).
constexpr float kCentreX = 300.0f;
// Both centre values are the editor's offset plus half its size: 100 + 200 = 300 and 50 + 200 =
// 250.
constexpr float kCentreY = 250.0f;
// The box gives the ring an outer radius of 198; 178 lies inside the painted band, so the computed
// points land on a step or in a gap rather than on the outer edge.
constexpr float kMidRadius = 178.0f;

/** Counts the presses that reach a component. */
struct PressCounter : ISmartComponentListener
{
    void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&) override
    {
        ++mPresses;
    }

    int mPresses = 0;
};

// Holds the model's starting values and turns step numbers into mouse positions. The defaults
// describe a full ring of 32 steps, all off and untied, with no current step.
class TranceGateTest : public BitEditorFixture
{
protected:
    TranceGateTest()
    {
        // Both sequences are raw data of 32 bytes, one byte per step, whatever length the ring
        // has.
        for (const int32_t id : {kSteps, kLinks})
        {
            TestSupport::TestParameter& data =
                mModel.AddParameter(id, id == kSteps ? "STEPS" : "LINKS");
            data.mIsData = true;
            data.mDataLength = 32;
            data.mData.assign(32, 0);
        }
        TestSupport::TestParameter& length = mModel.AddParameter(kLength, "LENGTH");
        // Gives 31 items, "2" to "32", so item k means k + 2 steps and the normalised value is k /
        // 30.
        for (int n = 2; n <= 32; ++n)
        {
            length.mItems.push_back(std::to_string(n));
        }
        length.mValue = 1.0f;
        // A current step below 0 highlights nothing, so pictures show the plain step colours
        // unless a test sets this value.
        mModel.AddParameter(kCurrent, "CURRENT").mValue = -1.0f;
        mModel.AddParameter(kRotateLeft, "ROTL");
        mModel.AddParameter(kRotateRight, "ROTR");
    }

    static std::string Colours()
    {
        return R"(step-off-color="#FF202020" step-on-color="#FF2040E0"
                  step-hover-color="#FF20E0E0" step-hover-on-color="#FFE020E0"
                  step-current-color-on="#FFE0E020" step-current-color-off="#FFE08020")";
    }

    static std::string Params(int count = 6)
    {
        // The order matters, because the editor takes its parameters by position. A smaller count
        // cuts the list from the end: 3 keeps the steps, links and length, 2 drops the length as
        // well.
        const char* names[] = {"STEPS", "LINKS", "LENGTH", "CURRENT", "ROTL", "ROTR"};
        std::string text;
        for (int i = 0; i < count; ++i)
        {
            text += std::string(R"(<multiple_params param=")") + names[i] + "\"/>";
        }
        return text;
    }

    /** The editor "G" over a component "B" that lies below it. */
    TranceGateSequencerEditor& BuildGate(const std::string& attributes = Colours(), int params = 6)
    {
        // "B" comes first in the markup and so lies behind "G". It covers the whole editor, which
        // lets a test see its colour through the gaps and the centre.
        Build(R"(<component title="B" x="0" y="0" w="600" h="500" bg-color="#FF406040"/>
                 <trance-gate-sequencer-editor title="G" x="100" y="50" w="400" h="400" )" +
              attributes + ">" + Params(params) + "</trance-gate-sequencer-editor>");
        return Find<TranceGateSequencerEditor>("G");
    }

    /** A sequence in the model (before the build, or told to the editor after it). */
    void SetModel(const std::vector<int>& on, const std::vector<int>& links)
    {
        // Writes the bytes straight into the model without telling the editor. Both arrays are
        // reset first, so nothing from an earlier sequence stays. Indices must be 0 to 31; a
        // repeated index has no further effect.
        std::vector<uint8_t>& steps = mModel.Parameter(kSteps).mData;
        std::vector<uint8_t>& tied = mModel.Parameter(kLinks).mData;
        steps.assign(32, 0);
        tied.assign(32, 0);
        for (const int i : on)
        {
            steps[static_cast<size_t>(i)] = 1;
        }
        for (const int i : links)
        {
            tied[static_cast<size_t>(i)] = 1;
        }
    }

    /** The length parameter at n steps (item n - 2 of 31). */
    void SetLength(int n) { mModel.Parameter(kLength).mValue = static_cast<float>(n - 2) / 30.0f; }

    /** A point of the root at an angle (radians clockwise from 12 o'clock) and radius. */
    static juce::Point<int> At(float angle, float radius = kMidRadius)
    {
        // Sine drives x and the cosine is subtracted from y, because angles start at 12 o'clock
        // and y grows downwards. Angle 0 gives (300, 72) and a quarter turn gives (478, 250).
        return {static_cast<int>(std::lround(kCentreX + radius * std::sin(angle))),
                static_cast<int>(std::lround(kCentreY - radius * std::cos(angle)))};
    }

    /** The middle of step i of a ring of n. */
    static juce::Point<int> Step(int i, int n = 32)
    {
        // The half step moves the point from the step's starting edge to its middle. Step 0 of a
        // ring of 4 is at 45 degrees: 178 x 0.7071 = 125.9, which gives (426, 124).
        return At((static_cast<float>(i) + 0.5f) * 6.2831853f / static_cast<float>(n));
    }

    /** The gap between step i and step i + 1 of a ring of n. */
    static juce::Point<int> Gap(int i, int n = 32)
    {
        // The angle is where step i ends, so the last gap falls on 12 o'clock again. With 32
        // steps, Gap(7) is a quarter turn, (478, 250).
        return At(static_cast<float>(i + 1) * 6.2831853f / static_cast<float>(n));
    }

    /** The steps and links as the model holds them, the 32 bytes each. */
    std::vector<int> ModelBytes(int32_t id)
    {
        const std::vector<uint8_t>& data = mModel.Parameter(id).mData;
        return {data.begin(), data.end()};
    }

    // Expands a list of set indices into the 32 values that ModelBytes() and Held() return, so
    // that a failed comparison prints whole arrays. The values widen to int because bytes would
    // print as characters.
    static std::vector<int> Bytes(const std::vector<int>& set)
    {
        std::vector<int> bytes(32, 0);
        for (const int i : set)
        {
            bytes[static_cast<size_t>(i)] = 1;
        }
        return bytes;
    }

    static std::vector<int> Held(const std::array<uint8_t, 32>& array)
    {
        return {array.begin(), array.end()};
    }

    /** Each store: the steps and the links (32 bytes each) and the length, with notification. */
    static bool IsStore(const std::vector<std::string>& calls, size_t from)
    {
        // The size test comes first and guards the indexing, and the prefix tests ensure the
        // strings are long enough for the 7-character suffix. The added 95 characters equal 32
        // two-character bytes with 31 one-character separators, 64 + 31, so a store of fewer bytes
        // fails. Only the shape of the calls is checked, not the values.
        return calls.size() >= from + 3 && calls[from].rfind("SetValueFromData 30 [", 0) == 0 &&
               calls[from].size() == std::string("SetValueFromData 30 [] notify").size() + 95 &&
               calls[from + 1].rfind("SetValueFromData 31 [", 0) == 0 &&
               calls[from + 1].size() == calls[from].size() &&
               calls[from + 2].rfind("SetValue 32 ", 0) == 0 &&
               calls[from].substr(calls[from].size() - 7) == " notify" &&
               calls[from + 1].substr(calls[from + 1].size() - 7) == " notify" &&
               calls[from + 2].substr(calls[from + 2].size() - 7) == " notify";
    }

    // Returns void because ASSERT_TRUE can leave only such a function. The any_cast needs the
    // exact function type, so a slot that takes a const reference must be called with that type
    // written out; deduction would drop the reference and the cast would throw.
    template <class... Args> void CallSlot(const std::string& name, Args... args)
    {
        RegistryEntry entry;
        ASSERT_TRUE(Find<TranceGateSequencerEditor>("G").GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void(Args...)>>(entry.value)(args...);
    }

    // Paints a new picture on each call, so it shows the state at that moment. Tests that read
    // many pixels of one state keep a picture instead.
    std::string ColourAt(juce::Point<int> at) { return Name(Picture().getPixelAt(at.x, at.y)); }
};

// A raw value of the length parameter and the number of steps the ring must have for it.
struct LengthCase
{
    float mValue;
    int mSteps;
};

class TranceGateLengthTest : public TranceGateTest, public ::testing::WithParamInterface<LengthCase>
{
};

TEST_P(TranceGateLengthTest, TheLengthValueGivesTheRingsSteps)
{
    const LengthCase& c = GetParam();
    // Set before the build, so the case covers the first reading of the length and not a later
    // update.
    mModel.Parameter(kLength).mValue = c.mValue;
    TranceGateSequencerEditor& gate = BuildGate();
    EXPECT_EQ(gate.GetSegmentCount(), c.mSteps);
    EXPECT_EQ(gate.GetSequence().mLength, c.mSteps);
    // The last step ends at 12 o'clock.
    EXPECT_NEAR(gate.GetStepRecords()[static_cast<size_t>(c.mSteps - 1)].mEndAngle, 6.2831853f,
                1e-4f);
    // The step shapes are in the editor's own coordinates, so the editor's position (100, 50) is
    // taken off the root point.
    EXPECT_TRUE(gate.GetStepRecords()[static_cast<size_t>(c.mSteps - 1)].mStepShape.contains(
        (Step(c.mSteps - 1, c.mSteps) - juce::Point<int>(100, 50)).toFloat()));
}

// The middle value gives 0.5 x 30 + 2 = 17. Values outside 0 to 1, infinity included, go to the
// nearer end of the range, and a value that is not a number gives the smallest ring of 2.
INSTANTIATE_TEST_SUITE_P(Values, TranceGateLengthTest,
                         ::testing::Values(LengthCase{0.0f, 2}, LengthCase{1.0f, 32},
                                           LengthCase{0.5f, 17}, LengthCase{-0.5f, 2},
                                           LengthCase{2.0f, 32},
                                           LengthCase{std::numeric_limits<float>::quiet_NaN(), 2},
                                           LengthCase{std::numeric_limits<float>::infinity(), 32}));

// An edit writes the length too, so its value must turn back into the same step count after
// rounding. Otherwise a click could change the size of the ring.
TEST_F(TranceGateTest, EveryRingLengthSurvivesTheEditsItsOwnStoreReadsBack)
{
    for (int n = 2; n <= 32; ++n)
    {
        SCOPED_TRACE(n);
        // Clears the step that the previous pass switched on; without this the next click on step
        // 0 would switch it off.
        SetModel({}, {});
        SetLength(n);
        TranceGateSequencerEditor& gate = BuildGate();
        ASSERT_EQ(gate.GetSegmentCount(), n);
        Click(Step(0, n));
        EXPECT_EQ(gate.GetSegmentCount(), n);
        EXPECT_NEAR(mModel.Parameter(kLength).mValue, static_cast<float>(n - 2) / 30.0f, 1e-6f);
        EXPECT_EQ(ModelBytes(kSteps), Bytes({0}));
    }
}

// A left press on an on step starts no edit by itself; the first move to a neighbour turns the
// gesture into a tie. The drag visits each step in turn, since a jump of two steps is ignored.
TEST_F(TranceGateTest, DraggingClockwiseFromAnOnStepTiesTheStepsAndDraggingBackRestoresThem)
{
    SetModel({0}, {});
    TranceGateSequencerEditor& gate = BuildGate();
    EXPECT_EQ(ColourAt(Gap(1)), Name(kBelow));

    Press(Step(0));
    DragTo(Step(1));
    DragTo(Step(2));
    DragTo(Step(3));
    EXPECT_EQ(gate.GetDragMode(), TranceGateSequencerEditor::kTie);
    EXPECT_EQ(ModelBytes(kSteps), Bytes({0, 1, 2, 3}));
    // Link i joins step i to step i + 1, so four tied steps have three links and link 3 stays
    // clear.
    EXPECT_EQ(ModelBytes(kLinks), Bytes({0, 1, 2}));
    // One arc from step 0 through step 3: its gaps are filled, the steps after it have no shape.
    EXPECT_FALSE(gate.GetStepRecords()[0].mGateShape.isEmpty());
    for (size_t i = 1; i < 4; ++i)
    {
        // The first step of an arc holds the shape for the whole arc, so the tied steps behind it
        // have none.
        EXPECT_TRUE(gate.GetStepRecords()[i].mGateShape.isEmpty()) << i;
    }
    const juce::Image tied = Picture("trance_tied");
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Name(tied.getPixelAt(Gap(i).x, Gap(i).y)), Name(kTranceGateOn)) << i;
    }
    EXPECT_EQ(Name(tied.getPixelAt(Gap(3).x, Gap(3).y)), Name(kBelow));
    // The mouse is over step 3, drawn in the hover colour of an on step.
    EXPECT_EQ(Name(tied.getPixelAt(Step(3).x, Step(3).y)), Name(kHoverOn));

    // Going back undoes the ties one by one and returns steps 1 to 3 to their state before the
    // press, which was off.
    DragTo(Step(2));
    DragTo(Step(1));
    DragTo(Step(0));
    Release(Step(0));
    // Step 0 stays on: after a drag, the release does not switch off the pressed step as a plain
    // click would.
    EXPECT_EQ(ModelBytes(kSteps), Bytes({0}));
    EXPECT_EQ(ModelBytes(kLinks), Bytes(std::vector<int>{}));
    EXPECT_EQ(gate.GetDragMode(), TranceGateSequencerEditor::kNoDrag);
    EXPECT_EQ(ColourAt(Gap(1)), Name(kBelow));
}

// The state of the pressed step picks the mode: off draws separate steps without links, on ties
// the steps that are passed.
TEST_F(TranceGateTest, DraggingFromAnOffStepDrawsAndBackwardTiesTieTowardsThePress)
{
    SetModel({}, {});
    TranceGateSequencerEditor& gate = BuildGate();
    Press(Step(5));
    DragTo(Step(6));
    DragTo(Step(7));
    Release(Step(7));
    EXPECT_EQ(ModelBytes(kSteps), Bytes({5, 6, 7}));
    EXPECT_EQ(ModelBytes(kLinks), Bytes(std::vector<int>{}));

    // From the on step 7 counter-clockwise: the steps join the arc that ends at 7.
    Press(Step(7));
    DragTo(Step(6));
    DragTo(Step(5));
    DragTo(Step(4));
    Release(Step(4));
    // Step 4 was off and joins the arc. Its tie is stored at the lower step of each pair, so the
    // links are 4, 5 and 6 and not 7, although the drag began there.
    EXPECT_EQ(ModelBytes(kSteps), Bytes({4, 5, 6, 7}));
    EXPECT_EQ(ModelBytes(kLinks), Bytes({4, 5, 6}));
    EXPECT_EQ(Held(gate.GetSequence().mLinks), Bytes({4, 5, 6}));
}

TEST_F(TranceGateTest, ADrawingIsOneGesturePerParameterFromThePressToTheRelease)
{
    SetModel({}, {});
    BuildGate();
    // Drops the calls of the build, so that the log starts with the press.
    mModel.mCalls.clear();
    Press(Step(5));
    DragTo(Step(6));
    DragTo(Step(7));
    Release(Step(7));
    std::vector<std::string> gestures;
    for (const std::string& call : mModel.mCalls)
    {
        // rfind with position 0 tests for a prefix only. Stores in between are left out here, as
        // their number depends on the moves.
        if (call.rfind("BeginEdit", 0) == 0 || call.rfind("EndEdit", 0) == 0)
        {
            gestures.push_back(call);
        }
    }
    // Opened by the press's store, closed at the release, whatever number of stores between.
    EXPECT_EQ(gestures, (std::vector<std::string>{"BeginEdit 30", "BeginEdit 31", "BeginEdit 32",
                                                  "EndEdit 30", "EndEdit 31", "EndEdit 32"}));
    ASSERT_FALSE(mModel.mCalls.empty());
    // The gesture must enclose the writes: the first entry opens it and the last one closes it,
    // with no store outside.
    EXPECT_EQ(mModel.mCalls.front(), "BeginEdit 30");
    EXPECT_EQ(mModel.mCalls.back(), "EndEdit 32");
    EXPECT_EQ(ModelBytes(kSteps), Bytes({5, 6, 7}));
    // A rotation outside a drag opens none.
    mModel.mCalls.clear();
    CallSlot<>("RotateRight");
    for (const std::string& call : mModel.mCalls)
    {
        // The text "Edit " with its space occurs in both "BeginEdit 30" and "EndEdit 30", so one
        // search covers both kinds.
        EXPECT_EQ(call.find("Edit "), std::string::npos) << call;
    }
}

TEST_F(TranceGateTest, ARightButtonDragErasesStepsAndTheirLinks)
{
    SetModel({0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5});
    TranceGateSequencerEditor& gate = BuildGate();
    Press(Step(2), true);
    EXPECT_EQ(ModelBytes(kSteps), Bytes({0, 1, 3, 4, 5, 6}));
    // Erasing step 2 clears link 1, which joins it to step 1, and link 2, which joins it to step
    // 3. Links 0 and 3 to 5 do not touch it and stay.
    EXPECT_EQ(ModelBytes(kLinks), Bytes({0, 3, 4, 5}));
    DragTo(Step(3));
    DragTo(Step(4));
    EXPECT_EQ(gate.GetDragMode(), TranceGateSequencerEditor::kErase);
    Release(Step(4));
    EXPECT_EQ(ModelBytes(kSteps), Bytes({0, 1, 5, 6}));
    // Steps 3 and 4 take links 3 and 4 with them. Link 5 still joins the steps 5 and 6 that
    // remain.
    EXPECT_EQ(ModelBytes(kLinks), Bytes({0, 5}));
}

TEST_F(TranceGateTest, AMoveTwoStepsAwayInOneEventChangesNothing)
{
    SetModel({}, {});
    TranceGateSequencerEditor& gate = BuildGate();
    Press(Step(0));
    EXPECT_EQ(ModelBytes(kSteps), Bytes({0}));
    mModel.mCalls.clear();
    DragTo(Step(2));
    // Step 30 is also two away from step 0, counted backwards across 12 o'clock, so it is ignored
    // like step 2.
    DragTo(Step(30));
    EXPECT_TRUE(mModel.mCalls.empty());
    EXPECT_EQ(gate.GetDragMode(), TranceGateSequencerEditor::kNoDrag);
    // Ignored moves leave the hover on the last step that was accepted, the pressed one.
    EXPECT_EQ(gate.GetHoveredStep(), 0);
    // Back next to the press it is taken again, past 12 o'clock too.
    DragTo(Step(31));
    EXPECT_EQ(ModelBytes(kSteps), Bytes({0, 31}));
    Release(Step(31));
}

TEST_F(TranceGateTest, PressesSwitchStepsAndEachEditWritesTheWholeSequence)
{
    SetModel({3, 4, 5}, {2, 3, 4});
    TranceGateSequencerEditor& gate = BuildGate();
    mModel.mCalls.clear();

    // The writes of the log, without the gestures around them.
    const auto writes = [this]
    {
        std::vector<std::string> calls;
        for (const std::string& call : mModel.mCalls)
        {
            // Leaves out the gesture calls, so that the indices given to IsStore() count stores
            // only.
            if (call.find("Edit ") == std::string::npos)
            {
                calls.push_back(call);
            }
        }
        return calls;
    };
    // A left press on an off step switches it on at once.
    Press(Step(10));
    EXPECT_TRUE(IsStore(writes(), 0)) << ::testing::PrintToString(mModel.mCalls);
    // One edit makes exactly one store, which is three calls: steps, links and length.
    EXPECT_EQ(writes().size(), 3u);
    Release(Step(10));
    EXPECT_EQ(ModelBytes(kSteps), Bytes({3, 4, 5, 10}));

    // A right press on an on step switches it off and unties it from both sides.
    mModel.mCalls.clear();
    Press(Step(4), true);
    EXPECT_TRUE(IsStore(writes(), 0));
    Release(Step(4));
    EXPECT_EQ(ModelBytes(kSteps), Bytes({3, 5, 10}));
    // Step 4 loses links 3 and 4. Link 2 belongs to steps 2 and 3 and stays, even though step 2 is
    // off.
    EXPECT_EQ(ModelBytes(kLinks), Bytes({2}));

    // A left press on an on step waits: without a drag its release switches it off.
    mModel.mCalls.clear();
    Press(Step(3));
    // Until the release it is open whether this is a click or the start of a tie, so not even a
    // gesture is opened yet.
    EXPECT_TRUE(mModel.mCalls.empty());
    Release(Step(3));
    EXPECT_TRUE(IsStore(writes(), 0));
    EXPECT_EQ(ModelBytes(kSteps), Bytes({5, 10}));
    EXPECT_EQ(ModelBytes(kLinks), Bytes(std::vector<int>{}));

    // A right press on an off step changes nothing.
    mModel.mCalls.clear();
    Click(Step(20), true);
    EXPECT_TRUE(mModel.mCalls.empty());
    EXPECT_EQ(Held(gate.GetSequence().mSteps), Bytes({5, 10}));
}

// The last link of a 16-step ring would join step 15 to step 16 once the copy follows it, so the
// first half must lose it.
TEST_F(TranceGateTest, DuplicatingSixteenStepsGivesThirtyTwoWithoutATieAcrossTheSeam)
{
    std::vector<int> all;
    for (int i = 0; i < 16; ++i)
    {
        all.push_back(i);
    }
    SetModel(all, all);
    SetLength(16);
    TranceGateSequencerEditor& gate = BuildGate();
    ASSERT_EQ(gate.GetSegmentCount(), 16);
    mModel.mCalls.clear();
    CallSlot<>("DuplicateSequence");
    EXPECT_EQ(gate.GetSegmentCount(), 32);
    EXPECT_EQ(gate.GetSequence().mLength, 32);
    ASSERT_FALSE(mModel.mCalls.empty());
    // The new length goes out alone before the full store, which therefore begins at index 1. Its
    // value is (32 - 2) / 30 = 1.
    EXPECT_EQ(mModel.mCalls.front(), "SetValue 32 1.000000 notify");
    EXPECT_TRUE(IsStore(mModel.mCalls, 1));
    std::vector<int> steps(32, 1);
    std::vector<int> links(32, 1);
    // Link 15 is the one cleared. Its copy, link 31, keeps its value because it lies at the end of
    // the new sequence.
    links[15] = 0;
    EXPECT_EQ(ModelBytes(kSteps), steps);
    EXPECT_EQ(ModelBytes(kLinks), links);
    // Two arcs, one per half.
    EXPECT_FALSE(gate.GetStepRecords()[0].mGateShape.isEmpty());
    EXPECT_FALSE(gate.GetStepRecords()[16].mGateShape.isEmpty());
    EXPECT_EQ(ColourAt(Gap(15)), Name(kBelow));
    EXPECT_EQ(ColourAt(Gap(14)), Name(kTranceGateOn));

    SetLength(17);
    TranceGateSequencerEditor& longer = BuildGate();
    ASSERT_EQ(longer.GetSegmentCount(), 17);
    mModel.mCalls.clear();
    CallSlot<>("DuplicateSequence");
    // Doubling 17 would need 34 steps, more than the 32 that the data holds, so the request is
    // refused as a whole.
    EXPECT_TRUE(mModel.mCalls.empty());
    EXPECT_EQ(longer.GetSegmentCount(), 17);
}

TEST_F(TranceGateTest, RotatingRightTwiceThenLeftTwiceRestoresTheSequence)
{
    SetModel({0, 1, 5, 9, 10, 11}, {0, 9, 10});
    SetLength(12);
    // The sequence is set once for both passes. The second pass relies on the first having
    // restored the model.
    for (const bool triggers : {false, true})
    {
        SCOPED_TRACE(triggers ? "triggers" : "slots");
        TranceGateSequencerEditor& gate = BuildGate();
        // Keeps a copy of the sequence to compare with after the rotations.
        const TranceGateSequencerEditor::Sequence start = gate.GetSequence();
        const auto rotate = [&](bool right)
        {
            if (triggers)
            {
                const int32_t id = right ? kRotateRight : kRotateLeft;
                // A rotation fires when the trigger is reported at 1. Reporting 0 afterwards
                // resets it and must not rotate again, or the expected bytes below would be one
                // place off.
                mModel.Parameter(id).mValue = 1.0f;
                gate.UpdateViewFromModel(id);
                mModel.Parameter(id).mValue = 0.0f;
                gate.UpdateViewFromModel(id);
            }
            else
            {
                CallSlot<>(right ? "RotateRight" : "RotateLeft");
            }
        };
        rotate(true);
        // Within the first 12 entries: the last one comes to the front.
        EXPECT_EQ(ModelBytes(kSteps), Bytes({0, 1, 2, 6, 10, 11}));
        EXPECT_EQ(ModelBytes(kLinks), Bytes({1, 10, 11}));
        rotate(true);
        rotate(false);
        rotate(false);
        EXPECT_TRUE(gate.GetSequence() == start);
        EXPECT_EQ(ModelBytes(kSteps), Bytes({0, 1, 5, 9, 10, 11}));
        EXPECT_EQ(ModelBytes(kLinks), Bytes({0, 9, 10}));
    }
}

TEST_F(TranceGateTest, RotationTriggersThatAreNotOneOrMoreDoNothing)
{
    SetModel({0}, {});
    TranceGateSequencerEditor& gate = BuildGate();
    mModel.mCalls.clear();
    // 0.99 lies just under the threshold. Infinity is above it but is refused as well, as a
    // trigger must be finite.
    for (const float value : {0.0f, 0.99f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity()})
    {
        for (const int32_t id : {kRotateLeft, kRotateRight})
        {
            mModel.Parameter(id).mValue = value;
            gate.UpdateViewFromModel(id);
        }
    }
    EXPECT_TRUE(mModel.mCalls.empty());
    EXPECT_EQ(Held(gate.GetSequence().mSteps), Bytes({0}));
}

TEST_F(TranceGateTest, TheStepsArePaintedInTheirColoursAndTheCurrentStepOverThem)
{
    SetModel({0, 1, 2, 8}, {0, 1});
    // The parameter holds the step index itself, not a value scaled to 0 to 1.
    mModel.Parameter(kCurrent).mValue = 8.0f;
    TranceGateSequencerEditor& gate = BuildGate();
    EXPECT_EQ(gate.GetCurrentStep(), 8);
    juce::Image picture = Picture("trance_current");
    // Captures the picture by reference, so after each new assignment to it the same helper reads
    // the newer one.
    const auto colour = [&](juce::Point<int> at) { return Name(picture.getPixelAt(at.x, at.y)); };
    EXPECT_EQ(colour(Step(0)), Name(kTranceGateOn));
    EXPECT_EQ(colour(Gap(0)), Name(kTranceGateOn));
    EXPECT_EQ(colour(Gap(1)), Name(kTranceGateOn));
    EXPECT_EQ(colour(Gap(2)), Name(kBelow));
    EXPECT_EQ(colour(Step(5)), Name(kTranceGateOff));
    EXPECT_EQ(colour(Step(8)), Name(kCurrentOn));
    // The ring's centre and its corners show what lies below.
    EXPECT_EQ(colour({300, 250}), Name(kBelow));
    // This point is 5 pixels inside the editor's corner, within its bounds but outside the ring.
    EXPECT_EQ(colour({105, 55}), Name(kBelow));

    mModel.Parameter(kCurrent).mValue = 9.0f;
    gate.UpdateViewFromModel(kCurrent);
    MoveTo(Step(5));
    EXPECT_EQ(gate.GetHoveredStep(), 5);
    picture = Picture("trance_hover");
    // Step 9 is off and takes the colour for an off current step, while step 8 falls back to its
    // normal on colour.
    EXPECT_EQ(colour(Step(9)), Name(kCurrentOff));
    EXPECT_EQ(colour(Step(8)), Name(kTranceGateOn));
    EXPECT_EQ(colour(Step(5)), Name(kHover));
    MoveTo(Step(1));
    EXPECT_EQ(ColourAt(Step(1)), Name(kHoverOn));
    // The arc it belongs to keeps its colour around the hovered step.
    EXPECT_EQ(ColourAt(Step(0)), Name(kTranceGateOn));

    // Leaving the ring ends the hover; a current step below 0 highlights nothing.
    MoveTo({300, 250});
    EXPECT_FALSE(gate.GetHoveredStep().has_value());
    mModel.Parameter(kCurrent).mValue = -1.0f;
    gate.UpdateViewFromModel(kCurrent);
    picture = Picture();
    EXPECT_EQ(colour(Step(9)), Name(kTranceGateOff));
    EXPECT_EQ(colour(Step(1)), Name(kTranceGateOn));
}

TEST_F(TranceGateTest, TheHoverColourOfOnStepsDefaultsToTheHoverColourAndSlotsSetColours)
{
    SetModel({4}, {});
    // Gives only the hover colour, so the other colours checked below are the editor's defaults.
    TranceGateSequencerEditor& gate = BuildGate(R"(step-hover-color="#FF20E0E0")");
    EXPECT_EQ(gate.GetHoverOnColour(), kHover);
    EXPECT_EQ(gate.GetStepOnColour(), juce::Colour(0xFF0000FFu));
    EXPECT_EQ(gate.GetStepOffColour(), juce::Colour(0xFF000000u));
    EXPECT_EQ(gate.GetCurrentOnColour(), juce::Colour(0xFFFFC0CBu));
    EXPECT_EQ(gate.GetCurrentOffColour(), juce::Colour(0xFFFFC0CBu));
    MoveTo(Step(4));
    EXPECT_EQ(ColourAt(Step(4)), Name(kHover));

    // The text is alpha, red, green and blue in hexadecimal without a leading sign, so this is
    // opaque green.
    CallSlot<const std::string&>("SetStepOnColor", std::string("ff00ff00"));
    EXPECT_EQ(gate.GetStepOnColour(), juce::Colour(0xFF00FF00u));
    // The mouse must leave step 4 first, since a hovered step is painted in the hover colour and
    // would hide the change.
    MoveTo({300, 250});
    EXPECT_EQ(ColourAt(Step(4)), "FF00FF00");
    CallSlot<const std::string&>("SetCurrentStepOnColor", std::string("ff102030"));
    EXPECT_EQ(gate.GetCurrentOnColour(), juce::Colour(0xFF102030u));
    // Other names are the smart component's.
    RegistryEntry entry;
    EXPECT_TRUE(gate.GetSlot("SetImage", entry));
}

TEST_F(TranceGateTest, OnlyTheStepsTakeTheMouseAndTheCentreReachesTheComponentBelow)
{
    TranceGateSequencerEditor& gate = BuildGate();
    PressCounter below;
    Find<SmartComponent>("B").AddListener(&below);
    // hitTest takes points in the editor's own coordinates, hence the subtraction; (200, 200)
    // below is its centre.
    EXPECT_TRUE(gate.hitTest(Step(3).x - 100, Step(3).y - 50));
    EXPECT_FALSE(gate.hitTest(200, 200));
    EXPECT_FALSE(gate.hitTest(3, 3));
    // Between two steps' segments too.
    EXPECT_FALSE(gate.hitTest(Gap(3).x - 100, Gap(3).y - 50));

    Click({300, 250});
    EXPECT_EQ(below.mPresses, 1);
    EXPECT_EQ(Held(gate.GetSequence().mSteps), Bytes(std::vector<int>{}));
    Click(Step(3));
    EXPECT_EQ(below.mPresses, 1);
    EXPECT_EQ(Held(gate.GetSequence().mSteps), Bytes({3}));
    // The listener lives on the stack while "B" outlives the test body, so it must be removed
    // before the counter goes away.
    Find<SmartComponent>("B").RemoveListener(&below);
}

TEST_F(TranceGateTest, ShortLongAndNonBinaryDataFillWhatTheyHold)
{
    // Nonzero bytes count as on, so 7 and 255 both become 1. The four bytes fill steps 0 to 3 and
    // the rest are off.
    mModel.Parameter(kSteps).mData = {0, 7, 0, 255};
    std::vector<uint8_t> links(40, 0);
    links[1] = 2;
    // Index 35 lies beyond the 32 steps and must be dropped, not wrapped to step 3.
    links[35] = 1;
    mModel.Parameter(kLinks).mData = links;
    TranceGateSequencerEditor& gate = BuildGate();
    EXPECT_EQ(Held(gate.GetSequence().mSteps), Bytes({1, 3}));
    EXPECT_EQ(Held(gate.GetSequence().mLinks), Bytes({1}));
    // An empty value leaves the steps as they are.
    mModel.Parameter(kSteps).mData.clear();
    gate.UpdateViewFromModel(kSteps);
    EXPECT_EQ(Held(gate.GetSequence().mSteps), Bytes({1, 3}));
}

TEST_F(TranceGateTest, TheFirstThreeParametersAreRequired)
{
    // Two parameters leave the length out, which is enough to refuse the build.
    EXPECT_EQ(BuildError(R"(<trance-gate-sequencer-editor title="G" x="0" y="0" w="100"
                             h="100">)" +
                         Params(2) + "</trance-gate-sequencer-editor>"),
              "G: Missing required parameter .");
    // A "param" attribute is the first parameter of the list.
    Build(R"(<trance-gate-sequencer-editor title="G" x="100" y="50" w="400" h="400"
               param="STEPS"><multiple_params param="LINKS"/><multiple_params param="LENGTH"/>
             </trance-gate-sequencer-editor>)");
    // The list has six places in fixed order; those without a parameter hold -1.
    EXPECT_EQ(Find<TranceGateSequencerEditor>("G").GetParamList(),
              (std::vector<int32_t>{kSteps, kLinks, kLength, -1, -1, -1}));
    // The current step and the triggers may be left out.
    TranceGateSequencerEditor& gate = BuildGate(Colours(), 3);
    // Without a current-step parameter the value is 0, unlike the -1 that the model gives in the
    // other tests.
    EXPECT_EQ(gate.GetCurrentStep(), 0);
    Click(Step(1));
    EXPECT_EQ(ModelBytes(kSteps), Bytes({1}));
}
} // namespace
} // namespace Kestavo::ScreensTest
