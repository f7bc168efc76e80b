/*
 * Exercises the Histogram widget by building it from XML against a test parameter model, driving
 * it with mouse events, slots, model updates and direct timer calls, then reading back parameters,
 * shown values, logged calls and pixels. Tables feed parameterized tests on one shared fixture, in
 * which the plain bar i is bound to parameter id 10 + i. Data runs both ways: a gesture goes from
 * widget to model, while a host change is stored in the model first and then announced to the
 * widget by id. Tests that inspect the call log clear it after the setup, so it holds just what
 * the tested action caused.
 */
#include "widgets/curves/Histogram.h"

#include "BarEditorsFixture.h"
#include "CurveTestSupport.h"
#include "SignalRecorder.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace Kestavo::CurvesTest
{
namespace
{
using JuceKestavoLib::Histogram;
using ::testing::HasSubstr;

// Compared as a substring of the build error, so text around it may change but this wording may
// not.
constexpr const char* kCountMismatch =
    "Histogram: The number of bars is different from the number of parameters";

/** A histogram "H" at the root's top-left. */
std::string HistogramXml(const std::string& attributes, const std::vector<std::string>& params,
                         int width = 80, int height = 100)
{
    // The default 80 x 100 suits the gesture tests: eight bars become 10 pixels wide each, and one
    // pixel of height is worth 0.01. The attributes go inside the opening tag, the parameter
    // elements between the tags.
    return R"(<histogram title="H" x="0" y="0" w=")" + std::to_string(width) + R"(" h=")" +
           std::to_string(height) + R"(" )" + attributes + ">" + BarEditorsFixture::Params(params) +
           "</histogram>";
}

// Adds to the shared fixture what the histogram tests have in common: building one from
// attributes, playing the host, replaying a mouse path and filtering the call log.
class HistogramTest : public BarEditorsFixture
{
protected:
    // The title "H" passed here has to match the one HistogramXml writes, because the component is
    // looked up by it.
    Histogram& BuildHistogram(const std::string& attributes, const std::vector<std::string>& params,
                              int width = 80, int height = 100)
    {
        return BuildAs<Histogram>(HistogramXml(attributes, params, width, height), "H");
    }

    /** Sets the parameter of bar i (id 10 + i) and tells the histogram, as the model does. */
    void SetModel(Histogram& histogram, int bar, float value)
    {
        // The value must be stored before the update, as UpdateViewFromModel receives an id and no
        // value.
        mModel.Parameter(10 + bar).mValue = value;
        histogram.UpdateViewFromModel(10 + bar);
    }

    /** Presses at the first point, drags through the others, releases at the last. */
    static void Gesture(Histogram& histogram, const std::vector<juce::Point<int>>& path,
                        juce::ModifierKeys mods)
    {
        // Converts the integer path points to the float positions of a mouse event on the
        // histogram, with the same modifiers for the whole gesture.
        const auto at = [&](juce::Point<int> p)
        { return MouseAt(histogram, static_cast<float>(p.x), static_cast<float>(p.y), mods); };
        // The path must hold at least one point, since front() and back() are read without a
        // check. A single point gives a press and a release with no drag between them.
        histogram.mouseDown(at(path.front()));
        for (size_t i = 1; i < path.size(); ++i)
        {
            histogram.mouseDrag(at(path[i]));
        }
        // The release repeats the position of the last drag, so a tool that reads the release
        // position sees no further movement.
        histogram.mouseUp(at(path.back()));
    }

    // Picks the logged calls that start with the prefix and keeps their order.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> calls;
        // rfind with position 0 can match just at the start of the string, which makes it a
        // "starts with" test that does not scan the rest.
        std::copy_if(mModel.mCalls.begin(), mModel.mCalls.end(), std::back_inserter(calls),
                     [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
        return calls;
    }
};

// One element to build and what must come of it. Rows are initialised by position, so the order of
// the fields matters.
struct CreationCase
{
    // Becomes the suffix of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* mName;
    const char* mAttributes;
    // How many parameters are bound, set apart from the count asked for in the attributes so that
    // the two can disagree.
    int mParams;
    const char* mError; // empty when it builds
    // Not read when mError is set, because the test returns before the comparisons; refused rows
    // carry 0.
    int mBars;
    bool mSigned;
    bool mFeedback;
    float mShift;
};

// Integers are read from the start of the text, so "4 bars" gives 4 and "01x" gives 1. The two
// flags are on for the value 1 alone: "true" has no leading number and 2 is another number. The
// shift tolerates a leading space, a plus sign and trailing text, but "abc", "inf" and 1e60, which
// exceeds the largest float, end the build with an error naming the shift.
const CreationCase kCreationCases[] = {
    {"SixteenBarsByDefault", "", 16, "", 16, false, false, 0.0f},
    {"SixteenByDefaultNeedsSixteenParameters", "", 15, kCountMismatch, 0, false, false, 0.0f},
    {"CountFromTheLeadingInteger", R"(bars-count="4 bars")", 4, "", 4, false, false, 0.0f},
    {"CountAboveTheParameters", R"(bars-count="5")", 4, kCountMismatch, 0, false, false, 0.0f},
    {"NegativeCountRefused", R"(bars-count="-4")", 4, kCountMismatch, 0, false, false, 0.0f},
    {"HugeCountRefused", R"(bars-count="99999999999999999999999")", 4, kCountMismatch, 0, false,
     false, 0.0f},
    {"SignedTrueLeavesItOff", R"(bars-count="4" signed="true")", 4, "", 4, false, false, 0.0f},
    {"SignedOne", R"(bars-count="4" signed="1")", 4, "", 4, true, false, 0.0f},
    {"SignedTwoIsOff", R"(bars-count="4" signed="2")", 4, "", 4, false, false, 0.0f},
    {"FeedbackLeadingOne", R"(bars-count="4" feedback-mode="01x")", 4, "", 4, false, true, 0.0f},
    {"ShiftLeadingNumber", R"(bars-count="4" shift=" +0.25 turn")", 4, "", 4, false, false, 0.25f},
    {"ShiftNotANumber", R"(bars-count="4" shift="abc")", 4, "shift", 0, false, false, 0.0f},
    {"ShiftOutsideTheFloats", R"(bars-count="4" shift="1e60")", 4, "shift", 0, false, false, 0.0f},
    {"ShiftInfinite", R"(bars-count="4" shift="inf")", 4, "shift", 0, false, false, 0.0f},
};

class HistogramCreation : public HistogramTest, public ::testing::WithParamInterface<CreationCase>
{
};

// Takes one of two paths: a refused row checks the error and stops, any other row checks the
// getters of a freshly built histogram.
TEST_P(HistogramCreation, ReadsItsElementAlone)
{
    const CreationCase& row = GetParam();
    const std::string xml = HistogramXml(row.mAttributes, Bars(row.mParams));
    // A first character other than the terminator means that the row expects a failure.
    if (*row.mError != '\0')
    {
        const std::string error = BuildError(xml);
        EXPECT_THAT(error, HasSubstr(row.mError));
        // A refused element must not leave a half-built component that can still be found by its
        // title.
        EXPECT_EQ(mBuilder->Find("H"), nullptr);
        return;
    }
    Histogram& histogram = BuildAs<Histogram>(xml, "H");
    EXPECT_EQ(histogram.GetBarCount(), row.mBars);
    EXPECT_EQ(histogram.GetValues().size(), static_cast<size_t>(row.mBars));
    EXPECT_EQ(histogram.IsSigned(), row.mSigned);
    EXPECT_EQ(histogram.IsFeedbackMode(), row.mFeedback);
    EXPECT_FLOAT_EQ(histogram.GetShift(), row.mShift);
    EXPECT_EQ(histogram.GetTool(), 0);
    EXPECT_EQ(histogram.GetRestriction(), 0);
    // No model update has been sent yet, so the bars must stand at the neutral value.
    for (const float value : histogram.GetValues())
    {
        EXPECT_FLOAT_EQ(value, histogram.GetNeutral());
    }
}

// The generator turns the row's own name into the test's name, so a failure names the case instead
// of an index.
INSTANTIATE_TEST_SUITE_P(Elements, HistogramCreation, ::testing::ValuesIn(kCreationCases),
                         [](const auto& row) { return std::string(row.param.mName); });

// With 100 pixels for four bars the pitch is 25, so x = 30 falls in bar 1. At x = 100 the division
// gives 4, one past the end, and must be limited to 3. Heights count from the bottom: y = 10 of 50
// gives 1 - 10 / 50 = 0.8, and positions above or below the widget give 1 and 0.
TEST_F(HistogramTest, ThePointerPicksTheBarAndItsHeight)
{
    Histogram& histogram = BuildHistogram(R"(bars-count="4")", Bars(4), 100, 50);
    EXPECT_EQ(histogram.PixelToBar(30, 25).mBar, 1);
    EXPECT_EQ(histogram.PixelToBar(100, 25).mBar, 3);
    EXPECT_EQ(histogram.PixelToBar(-20, 25).mBar, 0);
    EXPECT_EQ(histogram.PixelToBar(400, 25).mBar, 3);
    EXPECT_FLOAT_EQ(histogram.PixelToBar(10, 0).mValue, 1.0f);
    EXPECT_FLOAT_EQ(histogram.PixelToBar(10, 50).mValue, 0.0f);
    EXPECT_FLOAT_EQ(histogram.PixelToBar(10, -9).mValue, 1.0f);
    EXPECT_FLOAT_EQ(histogram.PixelToBar(10, 99).mValue, 0.0f);
    EXPECT_FLOAT_EQ(histogram.PixelToBar(10, 10).mValue, 0.8f);
}

// One gesture with one tool: the bars before it, the mouse path, and the bars expected after the
// release. mInitial and mExpected need eight entries, as the test indexes them for eight bars.
struct ToolCase
{
    const char* mName;
    // The number handed to the "SwitchTool" slot. Tool 4 chooses its action from the modifiers; 7
    // is a number without an action.
    int mTool;
    juce::ModifierKeys mMods;
    // Moves the neutral value from 0 to 0.5, which is what the reset tool writes.
    bool mSigned;
    std::vector<float> mInitial;
    // Bars are 10 pixels wide and the height 100: value v lies at y = 100 (1 - v).
    std::vector<juce::Point<int>> mPath;
    std::vector<float> mExpected;
};

const juce::ModifierKeys kShiftLeft(juce::ModifierKeys::leftButtonModifier |
                                    juce::ModifierKeys::shiftModifier);
// Held with tool 4, Alt selects scaling, while Shift selects the line.
const juce::ModifierKeys kAltLeft(juce::ModifierKeys::leftButtonModifier |
                                  juce::ModifierKeys::altModifier);
const std::vector<float> kZeros(8, 0.0f);
const std::vector<float> kSevenTenths(8, 0.7f);
// Chosen to show three outcomes of scaling: values that simply grow, one that passes 1, and zeros
// that stay put.
const std::vector<float> kScaled{0.5f, 0.0f, 0.95f, 0.2f, 0.0f, 0.0f, 0.0f, 0.0f};
// Two steps of 1.1 multiply by 1.21: 0.5 becomes 0.605 and 0.2 becomes 0.242, while 0.95 would
// become 1.1495 and is written as 1.
const std::vector<float> kScaledTwice{0.605f, 0.0f, 1.0f, 0.242f, 0.0f, 0.0f, 0.0f, 0.0f};
// The line runs from bar 1 at 1 - 80 / 100 = 0.2 to bar 5 at 0.6, so each bar between them rises
// by 0.4 / 4 = 0.1. Bars outside the two ends keep their 0.
const std::vector<float> kHistogramLine{0.0f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.0f, 0.0f};
// x = 25 lies in bar 2 and x = 45 in bar 4, so bars 2 to 4 are cleared, both ends included. The
// height of the mouse plays no part.
const std::vector<float> kResetSpan{0.7f, 0.7f, 0.0f, 0.0f, 0.0f, 0.7f, 0.7f, 0.7f};

// The table copies the vectors above while it is initialised, so it has to stay below them in the
// file. The draw rows jump from x = 15 to x = 35 and expect bar 2 to stay at 0: drawing does not
// fill in bars the mouse skipped. In the one-bar line both ends are bar 1, and the later height, 1
// - 30 / 100 = 0.7, wins. The scale rows move up 10 pixels twice, and each drag multiplies once.
const ToolCase kToolCases[] = {
    {"DrawChangesOnlyTheBarUnderTheMouse",
     0,
     kLeft,
     false,
     kZeros,
     {{15, 20}, {35, 50}},
     {0.0f, 0.8f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"LineFromBarOneToBarFive", 1, kLeft, false, kZeros, {{15, 80}, {55, 40}}, kHistogramLine},
    {"LineDrawnBackwards", 1, kLeft, false, kZeros, {{55, 40}, {15, 80}}, kHistogramLine},
    {"LineOfOneBarTakesTheCurrentValue",
     1,
     kLeft,
     false,
     kZeros,
     {{15, 80}, {15, 30}},
     {0.0f, 0.7f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"ResetWritesZeroOverTheSpan", 2, kLeft, false, kSevenTenths, {{25, 10}, {45, 90}}, kResetSpan},
    {"ResetWritesHalfWhenSigned",
     2,
     kLeft,
     true,
     kSevenTenths,
     {{25, 10}, {45, 90}},
     {0.7f, 0.7f, 0.5f, 0.5f, 0.5f, 0.7f, 0.7f, 0.7f}},
    {"ScaleUpByATenthTwice", 3, kLeft, false, kScaled, {{5, 50}, {5, 40}, {5, 30}}, kScaledTwice},
    {"ToolFourRightButtonResets", 4, kRight, false, kSevenTenths, {{25, 10}, {45, 90}}, kResetSpan},
    {"ToolFourShiftDrawsALine", 4, kShiftLeft, false, kZeros, {{15, 80}, {55, 40}}, kHistogramLine},
    {"ToolFourAltScales", 4, kAltLeft, false, kScaled, {{5, 50}, {5, 40}, {5, 30}}, kScaledTwice},
    {"ToolFourPlainDraws",
     4,
     kLeft,
     false,
     kZeros,
     {{15, 20}, {35, 50}},
     {0.0f, 0.8f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"AnotherToolChangesNothing",
     7,
     kLeft,
     false,
     kSevenTenths,
     {{15, 20}, {35, 50}},
     kSevenTenths},
};

class HistogramTools : public HistogramTest, public ::testing::WithParamInterface<ToolCase>
{
};

// Runs the row's gesture, then checks the values on both sides and the bracketing of the writes by
// edits.
TEST_P(HistogramTools, WriteTheBarsTheirToolNames)
{
    const ToolCase& row = GetParam();
    // An unsigned row leaves the attribute out altogether rather than writing a 0.
    Histogram& histogram = BuildHistogram(
        std::string(R"(bars-count="8" )") + (row.mSigned ? R"(signed="1")" : ""), Bars(8));
    for (int i = 0; i < 8; ++i)
    {
        SetModel(histogram, i, row.mInitial[static_cast<size_t>(i)]);
    }
    // Reaches the tool through its named slot, which also checks that the slot exists with this
    // signature.
    TestSupport::SlotOf<void(int)>(histogram, "SwitchTool")(row.mTool);
    // Drops what the setup logged, so that the edits counted below belong to the gesture.
    mModel.mCalls.clear();
    Gesture(histogram, row.mPath, row.mMods);
    for (int i = 0; i < 8; ++i)
    {
        // There is no shift here, so the parameter and the shown bar must agree.
        EXPECT_NEAR(Value(10 + i), row.mExpected[static_cast<size_t>(i)], 1e-5f) << "bar " << i;
        EXPECT_NEAR(histogram.GetValues()[static_cast<size_t>(i)],
                    row.mExpected[static_cast<size_t>(i)], 1e-5f)
            << "bar " << i;
    }
    // One edit per written parameter, opened at its first write and closed at the release.
    const std::vector<std::string> begins = Calls("BeginEdit");
    // Comparing the number of begins and ends also catches an end that has no begin, which the
    // loop over the begins would not see.
    const std::vector<std::string> ends = Calls("EndEdit");
    EXPECT_EQ(begins.size(), ends.size());
    for (const std::string& begin : begins)
    {
        // The id is the text after the first space: "BeginEdit 12" gives "12", from which the
        // matching end is spelled.
        const std::string id = begin.substr(begin.find(' ') + 1);
        // A second begin for the same parameter would mean that the edit was reopened during the
        // drag.
        EXPECT_EQ(std::count(begins.begin(), begins.end(), begin), 1) << begin;
        EXPECT_EQ(std::count(ends.begin(), ends.end(), "EndEdit " + id), 1) << begin;
    }
    // When the tool writes nothing there is no end in the log; the search then returns end() and
    // the check below passes on an empty range.
    const auto firstEnd =
        std::find_if(mModel.mCalls.begin(), mModel.mCalls.end(),
                     [](const std::string& call) { return call.rfind("EndEdit", 0) == 0; });
    EXPECT_TRUE(std::none_of(firstEnd, mModel.mCalls.end(),
                             [](const std::string& call)
                             { return call.rfind("SetValue", 0) == 0; }))
        << "nothing is written after the release";
}

INSTANTIATE_TEST_SUITE_P(Tools, HistogramTools, ::testing::ValuesIn(kToolCases),
                         [](const auto& row) { return std::string(row.param.mName); });

// Scaling works on reference values kept apart from the parameters. They may pass 1, so a bar that
// was cut off does not lose its proportion to the others.
TEST_F(HistogramTest, TheScaleToolKeepsTheUnclampedProducts)
{
    Histogram& histogram = BuildHistogram(R"(bars-count="8")", Bars(8));
    for (int i = 0; i < 8; ++i)
    {
        SetModel(histogram, i, kScaled[static_cast<size_t>(i)]);
    }
    histogram.SwitchTool(3);
    Gesture(histogram, {{5, 50}, {5, 40}, {5, 30}}, kLeft);
    // Bar 2 goes 0.95, 1.045, 1.1495 in the reference values, while its parameter, id 12, reads 1.
    EXPECT_NEAR(histogram.GetReferenceValues()[2], 0.95f * 1.1f * 1.1f, 1e-5f);
    EXPECT_FLOAT_EQ(Value(12), 1.0f);
    EXPECT_FLOAT_EQ(histogram.GetReferenceValues()[1], 0.0f) << "neutral bars stay";
}

// A restriction number and the harmonics it leaves editable by a mouse press; harmonic n is bar n
// - 1.
struct RestrictionCase
{
    int mRestriction;
    std::vector<int> mFree; // harmonic numbers among 1 .. 16
};

// Number 1 keeps the odd harmonics, 2 the even ones, 3 the powers of two, and 4 three times a
// power of two. Both 0 and 9, which stands for a number without a series, lock nothing.
const RestrictionCase kRestrictionCases[] = {
    {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    {1, {1, 3, 5, 7, 9, 11, 13, 15}},
    {2, {2, 4, 6, 8, 10, 12, 14, 16}},
    {3, {1, 2, 4, 8, 16}},
    {4, {3, 6, 12}},
    {9, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
};

class HistogramRestrictions : public HistogramTest,
                              public ::testing::WithParamInterface<RestrictionCase>
{
};

// Tells locked bars from free ones by clicking each, then shows which routes pass the lock: a
// slot, a model update and a double click.
TEST_P(HistogramRestrictions, LockTheBarsOutsideTheSeries)
{
    const RestrictionCase& row = GetParam();
    Histogram& histogram = BuildHistogram(
        R"(bars-count="16" fg-color="#FFFFFFFF" bg-color="#FF000000")", Bars(16), 160, 100);
    TestSupport::SlotOf<void(int)>(histogram, "SwitchRestriction")(row.mRestriction);
    for (int i = 0; i < 16; ++i)
    {
        // Sixteen bars in 160 pixels are 10 wide, so x = 10 i + 5 is the middle of bar i, and y =
        // 50 asks for 0.5.
        Gesture(histogram, {{10 * i + 5, 50}}, kLeft);
    }
    std::vector<int> free;
    for (int i = 0; i < 16; ++i)
    {
        // The exact comparison works because 1 - 50 / 100 has an exact float value. A locked bar
        // keeps its earlier value and is left out.
        if (Value(10 + i) == 0.5f)
        {
            free.push_back(i + 1);
        }
    }
    EXPECT_EQ(free, row.mFree);

    // Locked bars are drawn at half alpha; slots, the model and a double click still reach them.
    TestSupport::SlotOf<void()>(histogram, "SawtoothHarmonics")();
    // Taken after the sawtooth has been written, so that each bar has a body to sample. The
    // shortest, 1 / 16 of 100 pixels, still covers more than 6 pixels at the bottom.
    const juce::Image picture = Snapshot(histogram);
    for (int i = 0; i < 16; ++i)
    {
        // The red value expected for a locked bar comes from 128 for the bar plus the share of the
        // track that shines through, 26 x 127 / 255, about 13.
        const bool locked = std::find(row.mFree.begin(), row.mFree.end(), i + 1) == row.mFree.end();
        EXPECT_NEAR(Value(10 + i), 1.0f / static_cast<float>(i + 1), 1e-6f);
        // Inside the bar (every bar reaches the bottom), above the baseline.
        const juce::Colour pixel = picture.getPixelAt(10 * i + 4, 97);
        // A locked bar at alpha 128 over its track (alpha 26): about 141 over black.
        EXPECT_NEAR(pixel.getRed(), locked ? 141 : 255, 2) << "bar " << i;
    }
    // Picks a bar that the series locks: harmonic 1 for restrictions 2 and 4, harmonic 3 for 3,
    // harmonic 2 for 1. Under 0 and 9 nothing is locked, and bar 1 simply serves as an ordinary
    // bar.
    const int lockedBar = row.mRestriction == 2 || row.mRestriction == 4 ? 0
                          : row.mRestriction == 3                        ? 2
                                                                         : 1;
    SetModel(histogram, lockedBar, 0.4f);
    EXPECT_FLOAT_EQ(histogram.GetValues()[static_cast<size_t>(lockedBar)], 0.4f);
    // The default differs from the 0.5 that a press at y = 50 would draw, so 0.25 can come just
    // from the double click's reset.
    mModel.Parameter(10 + lockedBar).mDefault = 0.25f;
    histogram.mouseDoubleClick(MouseAt(histogram, 10.0f * lockedBar + 5.0f, 50.0f, kLeft, 2));
    EXPECT_FLOAT_EQ(Value(10 + lockedBar), 0.25f);
    EXPECT_FLOAT_EQ(histogram.GetValues()[static_cast<size_t>(lockedBar)], 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Series, HistogramRestrictions, ::testing::ValuesIn(kRestrictionCases),
                         [](const auto& row)
                         { return "Restriction" + std::to_string(row.param.mRestriction); });

// A slot without arguments and the parameter values it must write.
struct SlotCase
{
    // Serves both to find the slot and to name the test, so a slot can appear once in the table.
    const char* mSlot;
    // The phases need eight bars, because the second bar they raise is harmonic 7.
    int mBars;
    std::vector<float> mExpected;
};

// Sawtooth is 1 / n. Square keeps that for odd n, and triangle uses 1 / n² for odd n, so harmonic
// 3 gets 1 / 9. The phases put 0.5 on harmonics 3 and 7.
const SlotCase kSlotCases[] = {
    {"SawtoothHarmonics", 4, {1.0f, 0.5f, 0.33333334f, 0.25f}},
    {"TriangleHarmonics", 4, {1.0f, 0.0f, 0.11111111f, 0.0f}},
    {"SquareHarmonics", 4, {1.0f, 0.0f, 0.33333334f, 0.0f}},
    {"SineHarmonics", 4, {1.0f, 0.0f, 0.0f, 0.0f}},
    {"TrianglePhases", 8, {0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f}},
    {"Reset", 4, {0.0f, 0.0f, 0.0f, 0.0f}},
};

class HistogramSlots : public HistogramTest, public ::testing::WithParamInterface<SlotCase>
{
};

TEST_P(HistogramSlots, FillEveryBarPastRestrictionAndShift)
{
    const SlotCase& row = GetParam();
    // Signed, so that "Reset" shows it writes 0 rather than the neutral value.
    Histogram& histogram = BuildHistogram(R"(bars-count=")" + std::to_string(row.mBars) +
                                              R"(" signed="1" shift="0.5")",
                                          Bars(row.mBars));
    // This restriction locks harmonics 1, 2 and 4, so filling them shows that the slots pass it.
    histogram.SetRestriction(4);
    for (int i = 0; i < row.mBars; ++i)
    {
        // Starting from 0.9 makes an expected 0 prove a write instead of a bar left alone.
        SetModel(histogram, i, 0.9f);
    }
    mModel.mCalls.clear();
    TestSupport::SlotOf<void()>(histogram, row.mSlot)();
    for (int i = 0; i < row.mBars; ++i)
    {
        EXPECT_NEAR(Value(10 + i), row.mExpected[static_cast<size_t>(i)], 1e-6f) << "bar " << i;
    }
    // One logged call per bar also rules out begin and end calls around the writes.
    ASSERT_EQ(mModel.mCalls.size(), static_cast<size_t>(row.mBars));
    for (const std::string& call : mModel.mCalls)
    {
        EXPECT_THAT(call, HasSubstr(" notify"));
    }
}

INSTANTIATE_TEST_SUITE_P(Spectra, HistogramSlots, ::testing::ValuesIn(kSlotCases),
                         [](const auto& row) { return std::string(row.param.mSlot); });

// The shift lies between the parameter and the picture: the parameter is the shown height plus the
// shift, wrapped into the unit range, and the way back subtracts it.
TEST_F(HistogramTest, AShiftTurnsTheParameterButNotTheBar)
{
    Histogram& histogram = BuildHistogram(R"(bars-count="4" shift="0.5")", Bars(4), 40, 100);
    // Bar 1 is pressed at y = 80, a height of 0.2, which is written as 0.2 + 0.5 = 0.7.
    Gesture(histogram, {{15, 80}}, kLeft);
    EXPECT_NEAR(Value(11), 0.7f, 1e-6f);
    EXPECT_NEAR(histogram.GetValues()[1], 0.2f, 1e-6f);
    // The value coming back shows where the mouse put it.
    histogram.UpdateViewFromModel(11);
    EXPECT_NEAR(histogram.GetValues()[1], 0.2f, 1e-6f);
    // A full bar that comes back as 0 stays full when it showed a height.
    Gesture(histogram, {{25, 10}}, kLeft);
    EXPECT_NEAR(histogram.GetValues()[2], 0.9f, 1e-6f);
    // Height 1 gives 1.5, which wraps to 0.5. An empty bar would write 0.5 too, so on the way back
    // the value alone cannot tell full from empty, and the height shown before has to decide.
    Gesture(histogram, {{25, 0}}, kLeft);
    EXPECT_NEAR(Value(12), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(histogram.GetValues()[2], 1.0f);
    histogram.UpdateViewFromModel(12);
    EXPECT_FLOAT_EQ(histogram.GetValues()[2], 1.0f);
}

// A press at mY on a single bar bound to a discrete parameter. With D1, y = 95 is height 0.05 and
// item 0; two further is item 2, written as 2 / 3. Height 0.6 is item 2, which wraps to item 0.
struct DiscreteCase
{
    const char* mParam;
    int mY;
    // Normalized as the item's index over the count less one, so the last item is 1.
    float mWritten;
};

// Four items turn by two; three items by two as well (the odd count's extra step), limited to 1.
const DiscreteCase kDiscreteCases[] = {
    {"D1", 95, 2.0f / 3.0f}, {"D1", 40, 0.0f}, {"D1", 5, 1.0f / 3.0f},
    {"T1", 95, 1.0f},        {"T1", 50, 1.0f}, {"T1", 5, 0.5f},
};

TEST_F(HistogramTest, DiscreteBarsRotateTheirItemsByHalfTheirCount)
{
    for (const DiscreteCase& row : kDiscreteCases)
    {
        SCOPED_TRACE(std::string(row.mParam) + " y " + std::to_string(row.mY));
        Histogram& histogram = BuildHistogram(R"(bars-count="1")", {row.mParam}, 10, 100);
        mModel.mCalls.clear();
        Gesture(histogram, {{5, row.mY}}, kLeft);
        // The first letter of the name decides the id: D1 is 40 and T1 is 44.
        const int32_t id = row.mParam[0] == 'D' ? 40 : 44;
        EXPECT_NEAR(Value(id), row.mWritten, 1e-6f);
        EXPECT_THAT(mModel.mCalls,
                    ::testing::Contains(HasSubstr("SetValue " + std::to_string(id))));
        EXPECT_THAT(mModel.mCalls, ::testing::Contains(HasSubstr(" notify")));
    }
}

// Calls the timer function by hand, so the test depends on neither real time nor a message loop.
TEST_F(HistogramTest, AnimateEasesTheBarsInFromTheNeutralValue)
{
    Histogram& histogram = BuildHistogram(R"(bars-count="4")", Bars(4));
    const std::vector<float> targets{1.0f, 0.5f, 0.25f, 0.0f};
    for (int i = 0; i < 4; ++i)
    {
        SetModel(histogram, i, targets[static_cast<size_t>(i)]);
    }
    int triggered = 0;
    TestSupport::SignalOf<void()>(histogram, "AnimationTriggered")
        ->connect([&triggered] { ++triggered; });
    mModel.mCalls.clear();
    const auto animate = TestSupport::SlotOf<void()>(histogram, "Animate");
    animate();
    EXPECT_EQ(triggered, 1);
    EXPECT_TRUE(histogram.isTimerRunning());
    // The shown values drop to neutral at once, and the heights to return to move to the targets.
    EXPECT_EQ(histogram.GetValues(), std::vector<float>(4, 0.0f));
    EXPECT_EQ(histogram.GetTargets(), targets);

    std::vector<float> firstBar;
    for (int tick = 0; tick < 10; ++tick)
    {
        histogram.timerCallback();
        firstBar.push_back(histogram.GetValues()[0]);
        ASSERT_TRUE(histogram.isTimerRunning()) << "tick " << tick;
        // Index 4 is the fifth tick, hence the step count of 5 that the second press must leave
        // alone.
        if (tick == 4)
        {
            // A second press during the animation changes nothing.
            animate();
            EXPECT_EQ(triggered, 1);
            EXPECT_EQ(histogram.GetAnimationStep(), 5);
        }
    }
    // The first tick still shows progress 0; progress then grows by a tenth per tick.
    EXPECT_FLOAT_EQ(firstBar[0], 0.0f);
    // The third tick is at progress 0.2, and 8 x 0.2⁴ is 0.0128 for a target of 1.
    EXPECT_NEAR(firstBar[2], 8.0f * 0.2f * 0.2f * 0.2f * 0.2f, 1e-6f);
    EXPECT_TRUE(std::is_sorted(firstBar.begin(), firstBar.end()));
    EXPECT_LT(firstBar[9], 1.0f);
    histogram.timerCallback();
    EXPECT_FALSE(histogram.isTimerRunning()) << "arrives on the eleventh tick";
    EXPECT_EQ(histogram.GetValues(), targets);
    EXPECT_TRUE(mModel.mCalls.empty()) << "no parameter is written";

    // A model change during the animation retargets its bar and restarts the ease.
    animate();
    histogram.timerCallback();
    histogram.timerCallback();
    SetModel(histogram, 1, 0.75f);
    // Restarting at step 0 means that the two ticks already spent no longer count.
    EXPECT_EQ(histogram.GetAnimationStep(), 0);
    EXPECT_FLOAT_EQ(histogram.GetTargets()[1], 0.75f);
    // The bound of eleven ticks, a full run, keeps the loop finite if the timer never stops.
    for (int tick = 0; tick < 11 && histogram.isTimerRunning(); ++tick)
    {
        histogram.timerCallback();
    }
    EXPECT_FALSE(histogram.isTimerRunning());
    EXPECT_FLOAT_EQ(histogram.GetValues()[1], 0.75f);
}

// With a neutral value of 0.5 one bar has to fall to 0.1 while the other climbs to 0.9, so both
// directions of the ease are covered.
TEST_F(HistogramTest, ASignedAnimationStartsFromTheMiddle)
{
    Histogram& histogram = BuildHistogram(R"(bars-count="2" signed="1")", Bars(2));
    SetModel(histogram, 0, 0.1f);
    SetModel(histogram, 1, 0.9f);
    histogram.Animate();
    EXPECT_EQ(histogram.GetValues(), std::vector<float>(2, 0.5f));
    histogram.timerCallback();
    EXPECT_FLOAT_EQ(histogram.GetValues()[0], 0.5f);
    EXPECT_FLOAT_EQ(histogram.GetValues()[1], 0.5f) << "an up bar starts from the middle too";
    for (int tick = 0; tick < 11 && histogram.isTimerRunning(); ++tick)
    {
        histogram.timerCallback();
    }
    EXPECT_FALSE(histogram.isTimerRunning());
    EXPECT_EQ(histogram.GetValues(), (std::vector<float>{0.1f, 0.9f}));
}

TEST_F(HistogramTest, TheTooltipNamesTheHarmonicUnderTheMouse)
{
    Histogram& histogram = BuildHistogram(R"(bars-count="4")", {"B1", "B2", "B3", "D1"}, 40);
    // A third has no finite decimal form, which shows the text being cut to three places.
    SetModel(histogram, 2, 1.0f / 3.0f);
    histogram.mouseMove(MouseAt(histogram, 25.0f, 50.0f));
    // Bars are 10 pixels wide here, so x = 25 is bar 2, named harmonic 3.
    EXPECT_EQ(histogram.GetTooltip().mText, "Harmonic 3 Level: 0.333");
    // A discrete bar shows the item's name instead of a number: 0.6 x 4 items is 2.4, so item 2.
    mModel.Parameter(40).mValue = 0.6f;
    histogram.UpdateViewFromModel(40);
    histogram.mouseMove(MouseAt(histogram, 35.0f, 50.0f));
    EXPECT_EQ(histogram.GetTooltip().mText, "Harmonic 4 Level: c");

    Histogram& phases = BuildHistogram(R"(bars-count="4" tooltip-text="Phase")", Bars(4), 40);
    SetModel(phases, 2, 0.125f);
    phases.mouseMove(MouseAt(phases, 25.0f, 50.0f));
    EXPECT_EQ(phases.GetTooltip().mText, "Harmonic 3 Phase: 0.125");
    // A press updates it as well.
    phases.mouseDown(MouseAt(phases, 5.0f, 50.0f, kLeft));
    phases.mouseUp(MouseAt(phases, 5.0f, 50.0f, kLeft));
    // The press at half height writes 0.5 but its tooltip still shows 0.000; the next move reads
    // the new value.
    EXPECT_EQ(phases.GetTooltip().mText, "Harmonic 1 Phase: 0.000") << "read before the tool";
    phases.mouseMove(MouseAt(phases, 5.0f, 50.0f));
    EXPECT_EQ(phases.GetTooltip().mText, "Harmonic 1 Phase: 0.500");
}

TEST_F(HistogramTest, PaintsTracksBarsAndTheBaseline)
{
    // Four bars of pitch 25: bar i from x = 25 i + 1, 23 pixels wide; height 100.
    const std::string colours = R"(bg-color="#FF102030" fg-color="#FFF0C040")";
    Histogram& histogram = BuildHistogram(R"(bars-count="4" )" + colours, Bars(4), 100, 100);
    SetModel(histogram, 0, 0.5f);
    SetModel(histogram, 1, 1.0f);
    SetModel(histogram, 3, 0.25f);
    const juce::Image picture = Snapshot(histogram);
    KeepShot(picture, "histogram.png");
    const juce::Colour background(0xFF102030u);
    const juce::Colour foreground(0xFFF0C040u);
    // The expected track is the foreground at alpha 26 blended over the background.
    const juce::Colour track = background.overlaidWith(foreground.withAlpha(uint8_t{26}));
    // Allows two steps per channel for rounding in the blend.
    const auto expectNear = [&](int x, int y, juce::Colour expected)
    {
        const juce::Colour pixel = picture.getPixelAt(x, y);
        EXPECT_NEAR(pixel.getRed(), expected.getRed(), 2) << x << "," << y;
        EXPECT_NEAR(pixel.getGreen(), expected.getGreen(), 2) << x << "," << y;
        EXPECT_NEAR(pixel.getBlue(), expected.getBlue(), 2) << x << "," << y;
    };
    expectNear(0, 10, background);  // between bars
    expectNear(10, 10, track);      // bar 0 above its top at 50
    expectNear(10, 60, foreground); // bar 0
    expectNear(30, 2, foreground);  // bar 1, full
    expectNear(60, 90, track);      // bar 2, empty
    expectNear(80, 70, track);      // bar 3 above 75
    expectNear(80, 80, foreground); // bar 3
    expectNear(24, 60, background); // the gap after bar 0 (x 1 .. 23)
    expectNear(99, 99, foreground); // the baseline at h - 1 across the whole width
    expectNear(0, 99, foreground);

    // Signed: the baseline in the middle, a low bar hanging below it.
    Histogram& signedHistogram =
        BuildHistogram(R"(bars-count="4" signed="1" )" + colours, Bars(4), 100, 100);
    // In signed mode 0.25 reaches y = 75, below the middle line at 50.
    SetModel(signedHistogram, 0, 0.25f);
    SetModel(signedHistogram, 1, 1.0f);
    const juce::Image signedPicture = Snapshot(signedHistogram);
    KeepShot(signedPicture, "histogram_signed.png");
    EXPECT_EQ(signedPicture.getPixelAt(0, 50), foreground);
    EXPECT_EQ(signedPicture.getPixelAt(10, 70), foreground); // 50 .. 75
    EXPECT_NE(signedPicture.getPixelAt(10, 80), foreground);
    EXPECT_EQ(signedPicture.getPixelAt(30, 5), foreground); // 1 .. 51
    EXPECT_NE(signedPicture.getPixelAt(30, 60), foreground);
}

// In this mode a bar is reduced to a small marker beyond its end, and the track, the body and the
// baseline are left out.
TEST_F(HistogramTest, FeedbackModeDrawsMarkersOnly)
{
    Histogram& histogram = BuildHistogram(
        R"(bars-count="4" feedback-mode="1" signed="1" bg-color="#FF000000" fg-color="#FFFFFFFF")",
        Bars(4), 100, 100);
    SetModel(histogram, 0, 0.75f); // up: top 26, marker 22 .. 25
    SetModel(histogram, 1, 0.25f); // down: 50 .. 75, marker 75 .. 78
    SetModel(histogram, 2, 0.5f);  // height 0: no marker
    SetModel(histogram, 3, 0.5f);
    const juce::Image picture = Snapshot(histogram);
    KeepShot(picture, "histogram_feedback.png");
    const juce::Colour white(0xFFFFFFFFu);
    const juce::Colour black(0xFF000000u);
    EXPECT_EQ(picture.getPixelAt(10, 23), white);
    EXPECT_EQ(picture.getPixelAt(10, 40), black) << "no bar body";
    EXPECT_EQ(picture.getPixelAt(10, 10), black) << "no track";
    EXPECT_EQ(picture.getPixelAt(35, 76), white);
    EXPECT_EQ(picture.getPixelAt(35, 60), black);
    EXPECT_EQ(picture.getPixelAt(0, 50), black) << "no baseline";
    for (int y = 0; y < 100; ++y)
    {
        // The whole column inside bar 2 is scanned, since a stray marker could lie on either side
        // of the middle.
        EXPECT_EQ(picture.getPixelAt(60, y), black) << "bar 2 draws nothing at " << y;
    }
}

TEST_F(HistogramTest, ModelValuesOutsideTheRangeAndItemlessDiscreteBarsStayInBounds)
{
    // The shift is set so that wrapping is applied to the bad values as well.
    Histogram& histogram = BuildHistogram(R"(bars-count="3" shift="0.25")", {"B1", "D1", "T1"});
    // Two values outside the unit range, then its two ends, where a wrap can easily slip past a
    // limit.
    for (const float value : {-3.0f, 7.5f, 1.0f, 0.0f})
    {
        SetModel(histogram, 0, value);
        mModel.Parameter(40).mValue = value;
        histogram.UpdateViewFromModel(40);
        mModel.Parameter(44).mValue = value;
        histogram.UpdateViewFromModel(44);
        for (const float shown : histogram.GetValues())
        {
            EXPECT_GE(shown, 0.0f);
            EXPECT_LE(shown, 1.0f);
        }
    }
    const juce::Image picture = Snapshot(histogram);
    EXPECT_EQ(picture.getWidth(), 80);
    // An id that no bar is bound to must be ignored; the check is that the call returns.
    histogram.UpdateViewFromModel(12345);
}
} // namespace
} // namespace Kestavo::CurvesTest
