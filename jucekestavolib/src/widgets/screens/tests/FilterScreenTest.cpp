// The filter screens built from GUI XML on the test model: roles and ranges, the level axis,
// where the curve's points go, the multimode screen's modes and responses, and the axis-locked
// drag with its host gestures.
#include "FilterScreenFixture.h"

#include <cmath>
#include <limits>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::IFilterScreen;
using JuceKestavoLib::MultiModeBiquadScreen;

class FilterScreenTest : public FilterScreenFixture
{
};

// The role name is the title "Gain", and the message reports that name after the component's own
// title "F". The bound parameter RES is accepted as a target elsewhere, so the role alone causes
// the refusal.
TEST_F(FilterScreenTest, UnknownRoleFailsTheBuild)
{
    EXPECT_EQ(BuildError(R"(<filterscreen_multimode title="F" x="0" y="0" w="100" h="50">)" +
                         Param("Gain", "RES") + "</filterscreen_multimode>"),
              "F : unsupported parameter Gain");
}

struct ResonanceRangeCase
{
    const char* mParams;
    // Expected upper bound; the lower bound is 0 in each row.
    float mMax;
};

class ResonanceRangeTest : public FilterScreenFixture,
                           public ::testing::WithParamInterface<ResonanceRangeCase>
{
};

// The first row binds both roles and expects 10, the range of RES_WIDE, so Resonance_Cont wins
// over Resonance. With Resonance alone its parameter gives the range, and with neither role the
// range is 0 to 1 even though RES_WIDE is bound under another title.
TEST_P(ResonanceRangeTest, ComesFromTheControlElseTheDisplayedParameter)
{
    const ResonanceRangeCase& row = GetParam();
    IFilterScreen& screen = BuildTest("", row.mParams);
    EXPECT_FLOAT_EQ(screen.GetResonanceRange().GetMin(), 0.0f);
    EXPECT_FLOAT_EQ(screen.GetResonanceRange().GetMax(), row.mMax);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ResonanceRangeTest,
    ::testing::Values(
        ResonanceRangeCase{R"(<multiple_params title="Resonance_Cont" param="RES_WIDE"/>
                              <multiple_params title="Resonance" param="RES"/>)",
                           10.0f},
        ResonanceRangeCase{R"(<multiple_params title="Resonance" param="RES_WIDE"/>)", 10.0f},
        ResonanceRangeCase{R"(<multiple_params title="Other" param="RES_WIDE"/>)", 1.0f}));

TEST_F(FilterScreenTest, CutoffRangeDefaultsToTheExponentialAudioRange)
{
    // The exponential mapping with factor 6 at its midpoint: (e^3 - 1) / (e^6 - 1) is about
    // 0.0474, times 19980 plus 20 gives about 967.6 Hz.
    const double expected = 20.0 + 19980.0 * (std::exp(3.0) - 1.0) / (std::exp(6.0) - 1.0);
    // Two ways to the default range: no Cutoff role at all, or a bound Cutoff whose own range
    // default-cutoff-mapping overrides.
    for (const auto& [attributes, params] : std::vector<std::pair<std::string, std::string>>{
             {"", Param("Other", "OTHER")},
             {R"(default-cutoff-mapping="true")", Param("Cutoff", "RES_WIDE")}})
    {
        SCOPED_TRACE(attributes);
        IFilterScreen& screen = BuildTest(attributes, params);
        EXPECT_NEAR(screen.GetCutoffRange().FromNormalized(0.5f), expected, 0.05);
        EXPECT_NEAR(expected, 967.6, 0.05);
    }
    // Without the attribute the bound parameter's range counts: half of 0 to 10 is 5.
    IFilterScreen& bound = BuildTest("", Param("Cutoff", "RES_WIDE"));
    EXPECT_FLOAT_EQ(bound.GetCutoffRange().FromNormalized(0.5f), 5.0f);
}

// An empty range (10 to 10) is refused as a pair, so both ends return to -80 and 60. The other
// rows are taken as written, with "10*2" evaluated to 20 and no limit applied to a top of 20000.
TEST_F(FilterScreenTest, LevelAxisRefusalsAndTheAdaptiveTop)
{
    struct Row
    {
        const char* mAttributes;
        float mMin;
        float mMax;
    };

    for (const Row& row : {Row{R"(dB-scale-min="10" dB-scale-max="10")", -80.0f, 60.0f},
                           Row{R"(dB-scale-min="-60" dB-scale-max="20")", -60.0f, 20.0f},
                           Row{R"(dB-scale-min="-60" dB-scale-max="10*2")", -60.0f, 20.0f},
                           Row{R"(dB-scale-min="-90" dB-scale-max="20000")", -90.0f, 20000.0f}})
    {
        SCOPED_TRACE(row.mAttributes);
        IFilterScreen& screen = BuildTest(row.mAttributes);
        EXPECT_FLOAT_EQ(screen.GetLevelRange().GetMin(), row.mMin);
        EXPECT_FLOAT_EQ(screen.GetLevelRange().GetMax(), row.mMax);
    }
}

// The adaptive top sits 3 dB above the peak, so a peak of 70 gives 73. After the peak falls to 20,
// a resonance change requests a new level range: with the bottom at -80 the top stays at 73, with
// -60 it comes down, but to 60 and not to 23.
TEST_F(FilterScreenTest, AdaptiveTopFollowsTheResonanceDownOnlyAboveTheDefaultPair)
{
    for (const auto& [bottom, top] :
         std::vector<std::pair<float, float>>{{-80.0f, 73.0f}, {-60.0f, 60.0f}})
    {
        SCOPED_TRACE(bottom);
        // The model outlives the pass, so the resonance goes back to 0 here; otherwise the second
        // pass would start from the 0.25 the first one set.
        mModel.Parameter(kRes).mValue = 0.0f;
        TestFilterScreen& screen =
            BuildTest(R"(adaptative-y-axis="true" dB-scale-min=")" + std::to_string(bottom) + "\"",
                      Param("Resonance", "RES"));
        float peak = 70.0f;
        // The peak is captured by reference, so assigning it below changes the next curve without
        // replacing the response. Only point 7 carries it.
        screen.mResponse = [&peak](size_t i, float) { return i == 7 ? peak : 0.0f; };
        screen.UpdateCurve();
        ASSERT_FLOAT_EQ(screen.GetLevelRange().GetMax(), 73.0f);
        peak = 20.0f;
        Change(screen, kRes, 0.25f);
        // The notification only marks the refresh; the range itself is checked after the
        // UpdateCurve that follows.
        ASSERT_TRUE(screen.IsLevelRefreshPending());
        screen.UpdateCurve();
        EXPECT_FLOAT_EQ(screen.GetLevelRange().GetMax(), top);
        EXPECT_FLOAT_EQ(screen.GetLevelRange().GetMin(), bottom);
    }
}

// Heights follow (value + 60) / 80 * 100, so -20 dB lands at 50. A value beyond an end is not
// drawn at its true height but 10 pixels outside the screen: 20.001 goes to 110 and -60.5 to -10.
// The infinities go the same way, and NaN goes to the bottom at 0.
TEST_F(FilterScreenTest, PointsOutsideTheRangeLeaveTheScreenAndNothingNonFiniteIsDrawn)
{
    TestFilterScreen& screen = BuildTest(R"(dB-scale-min="-60" dB-scale-max="20")", "", 50, 100);
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::pair<float, float>> rows{
        {20.0f, 100.0f}, {20.001f, 110.0f}, {-60.5f, -10.0f},      {-20.0f, 50.0f},
        {inf, 110.0f},   {-inf, -10.0f},    {std::nanf(""), 0.0f}, {-60.0f, 0.0f}};
    screen.mResponse = [&rows](size_t i, float) { return rows[i % rows.size()].first; };
    screen.UpdateCurve();
    // The size is asserted before indexing. A width of 50 gives 100 points, and x below is the
    // point's index, not its pixel.
    ASSERT_EQ(screen.GetPoints().size(), 100u);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(screen.GetPoints()[i].x, static_cast<float>(i));
        EXPECT_NEAR(screen.GetPoints()[i].y, rows[i].second, 1e-3);
    }
    for (const float v : screen.GetLineStrip())
    {
        ASSERT_TRUE(std::isfinite(v));
    }
    EXPECT_FALSE(screen.GetLineStrip().empty());
    const std::vector<float>& outline = screen.GetFillOutline();
    // Two floats for each of the 100 points, then three vertices that close the shape: bottom
    // right, bottom left, and the first point again, which is at (0, 100) because the first value
    // is 20 dB.
    ASSERT_EQ(outline.size(), 2 * 100u + 6u);
    EXPECT_EQ(std::vector<float>(outline.end() - 6, outline.end()),
              (std::vector<float>{100.0f, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f}));

    // An adaptive axis skips the values that are not numbers and an infinite peak.
    TestFilterScreen& adaptive = BuildTest(R"(adaptative-y-axis="true")", "", 50, 100);
    adaptive.mResponse = [&rows](size_t i, float) { return rows[i % rows.size()].first; };
    adaptive.UpdateCurve();
    // The largest finite value is 20.001, too low to raise the top above its default of 60.
    EXPECT_FLOAT_EQ(adaptive.GetLevelRange().GetMax(), 60.0f);
}

// Entry i is 100 * 100^(i / 100): entry 50 is 1000 Hz and entry 99 about 9550 Hz, so the list
// stops one step short of the maximum.
TEST_F(FilterScreenTest, FrequencyListHasTwoLogSpacedEntriesPerPixel)
{
    TestFilterScreen& screen = BuildTest(R"(freq-min="100" freq-max="10000")", "", 50, 100);
    const std::vector<float>& f = screen.GetFrequencies();
    ASSERT_EQ(f.size(), 100u);
    EXPECT_FLOAT_EQ(f[0], 100.0f);
    EXPECT_NEAR(f[50], 1000.0f, 0.05f);
    EXPECT_LT(f[99], 10000.0f);
    EXPECT_NEAR(f[99], 100.0f * std::pow(100.0f, 0.99f), 0.5f);
    // A position far past the end is held at the maximum frequency.
    EXPECT_FLOAT_EQ(screen.FrequencyAt(2.0f), 10000.0f);

    TestFilterScreen& empty = BuildTest("", "", 10, 100);
    empty.setSize(0, 100);
    ASSERT_EQ(empty.getWidth(), 0);
    // The resize alone empties the list. UpdateCurve must then cope with no points, and the
    // outline drops its closing vertices too.
    EXPECT_TRUE(empty.GetFrequencies().empty());
    empty.UpdateCurve();
    EXPECT_TRUE(empty.GetLineStrip().empty());
    EXPECT_TRUE(empty.GetFillOutline().empty());
}

// A minimum of zero or below has no logarithm, and the third axis runs backwards. Taking log10 of
// the frequency passes any bad entry on to the values, yet the point count stays at 100 and the
// vertices stay finite.
TEST_F(FilterScreenTest, BrokenFrequencyAxisDrawsAWrongCurveWithoutFailing)
{
    for (const char* attributes :
         {R"(freq-min="0")", R"(freq-min="-5")", R"(freq-min="20000" freq-max="20")"})
    {
        SCOPED_TRACE(attributes);
        TestFilterScreen& screen = BuildTest(attributes, "", 50, 100);
        screen.mResponse = [](size_t, float f) { return std::log10(f); };
        screen.UpdateCurve();
        ASSERT_EQ(screen.GetPoints().size(), 100u);
        for (const float v : screen.GetLineStrip())
        {
            ASSERT_TRUE(std::isfinite(v));
        }
    }
}

// The element wins where both define an attribute: thickness 3 over 1+1 and minimum 40 over 1+1.
// Glow, fill amount and fill colour come from the style alone, and the maximum frequency, set in
// neither, is the default 20000.
TEST_F(FilterScreenTest, AttributesComeFromTheElementThenItsStyleWithConstants)
{
    BuildWithTestScreen(R"(<testfilterscreen title="F" x="0" y="0" w="100" h="50"
        predefined-style="fs" draw-shadows="1" line-thickness="3" freq-min="40"/>)",
                        R"(<predefined-style title="fs" draw-glow="true" line-thickness="1+1"
        pretty-alpha-amount="0.8" alpha-color="#FF0000FF" freq-min="1+1"/>)");
    // The cast to a reference throws if the built component has another type.
    auto& screen = dynamic_cast<TestFilterScreen&>(*mBuilder->Find("F"));
    EXPECT_TRUE(screen.IsDrawShadows());
    EXPECT_TRUE(screen.IsDrawGlow());
    EXPECT_FLOAT_EQ(screen.GetLineThickness(), 3.0f);
    EXPECT_FLOAT_EQ(screen.GetAlphaAmount(), 0.8f);
    EXPECT_EQ(screen.GetFillColour(), juce::Colour(0xFF0000FFu));
    EXPECT_FLOAT_EQ(screen.GetMinFrequency(), 40.0f);
    EXPECT_FLOAT_EQ(screen.GetMaxFrequency(), 20000.0f);
}

TEST_F(FilterScreenTest, ScreenWithoutParametersBuildsAndNeverAsksForAController)
{
    MultiModeBiquadScreen& screen = BuildMultimode("");
    screen.UpdateAfterChildrenLoading();
    screen.UpdateCurve();
    EXPECT_EQ(screen.GetPoints().size(), 1000u);
    EXPECT_EQ(screen.GetMode(), 1);
}

// f = fc with a resonance (Q) of 0.7071.
struct ModeCase
{
    const char* mMode;
    // Decibels, except for the all-pass modes, whose expected value is a phase in radians.
    double mDb;
};

class BiquadModeTest : public FilterScreenFixture, public ::testing::WithParamInterface<ModeCase>
{
};

// The response is asked for at the cutoff alone, so the result does not depend on where the
// screen's own frequency points fall. The normalized cutoff 0.5 becomes about 967.6 Hz through the
// default mapping.
TEST_P(BiquadModeTest, ResponseAtTheCutoff)
{
    const ModeCase& row = GetParam();
    mModel.Parameter(kCutoff).mValue = 0.5f;
    mModel.Parameter(kRes).mValue = 0.7071f;
    MultiModeBiquadScreen& screen =
        BuildMultimode(std::string(R"(with-q="true" mode=")") + row.mMode + "\"",
                       Param("Cutoff", "CUTOFF") + Param("Resonance", "RES"));
    const float fc = screen.GetCutoff();
    ASSERT_NEAR(fc, 967.6f, 0.1f);
    ASSERT_FLOAT_EQ(screen.GetResonance(), 0.7071f);
    std::vector<float> values(1, 0.0f);
    screen.ComputeResponse({fc}, values);
    // The notches reach minus infinity at the cutoff, where a distance with a tolerance means
    // nothing, so the sign and the infinity are checked directly.
    if (std::isinf(row.mDb))
    {
        EXPECT_TRUE(std::isinf(values[0]) && values[0] < 0.0f) << values[0];
    }
    else
    {
        EXPECT_NEAR(values[0], row.mDb, 0.01);
    }
    const bool allPass = std::string(row.mMode).find("AllPass") != std::string::npos;
    screen.UpdateCurve();
    EXPECT_EQ(screen.IsPhaseDisplay(), allPass);
}

// Steeper slopes add up the sections: one low-pass section gives -3.01 dB at the cutoff, two give
// -6.02 and three -9.03. The all-pass phase is wrapped: one section gives -pi, two come round to
// 0, and three are expected at +pi, where the sign matters because the comparison does not wrap.
INSTANTIATE_TEST_SUITE_P(
    Modes, BiquadModeTest,
    ::testing::Values(ModeCase{"eLP6", -3.0103}, ModeCase{"eLP12", -3.0103},
                      ModeCase{"eLP24", -6.0206}, ModeCase{"eLP36", -9.0309},
                      ModeCase{"eHP6", -3.0103}, ModeCase{"eHP12", -3.0103},
                      ModeCase{"eHP24", -6.0206}, ModeCase{"eHP36", -9.0309},
                      ModeCase{"eBP12", 10.0 * std::log10(0.7071)},
                      ModeCase{"eBP24", 20.0 * std::log10(0.7071)},
                      ModeCase{"eBP36", 30.0 * std::log10(0.7071)}, ModeCase{"eNotch12", -HUGE_VAL},
                      ModeCase{"eNotch24", -HUGE_VAL}, ModeCase{"eNotch36", -HUGE_VAL},
                      ModeCase{"eAllPass12", -M_PI / 2.0 * 2.0}, ModeCase{"eAllPass24", 0.0},
                      ModeCase{"eAllPass36", M_PI}));

TEST_F(FilterScreenTest, AllPassPhaseStaysOnThePhaseRange)
{
    for (const char* mode : {"eAllPass12", "eAllPass24", "eAllPass36"})
    {
        SCOPED_TRACE(mode);
        mModel.Parameter(kRes).mValue = 0.3f;
        MultiModeBiquadScreen& screen =
            BuildMultimode(std::string("mode=\"") + mode + "\"", Param("Resonance", "RES"));
        screen.UpdateCurve();
        EXPECT_TRUE(screen.IsPhaseDisplay());
        for (size_t i = 0; i < screen.GetValues().size(); ++i)
        {
            // Slightly above pi, leaving room for float rounding.
            ASSERT_LE(std::abs(screen.GetValues()[i]), 3.1416f);
            // Between 0 and the height of 200, so no point is put outside the screen as
            // out-of-range values are.
            ASSERT_GE(screen.GetPoints()[i].y, 0.0f);
            ASSERT_LE(screen.GetPoints()[i].y, 200.0f);
        }
    }
}

TEST_F(FilterScreenTest, ModesFromTypeFamilySlopeAndTheSlot)
{
    const std::string params =
        Param("Type", "TYPE") + Param("Family", "FAMILY") + Param("Slope", "SLOPE");
    MultiModeBiquadScreen& fresh = BuildMultimode("", params);
    EXPECT_EQ(fresh.GetMode(), 1);
    EXPECT_EQ(fresh.GetFamily(), 0);
    EXPECT_EQ(fresh.GetSlope(), 0);

    // The first-order low-pass keeps its curve whatever family and slope say.
    mModel.Parameter(kCutoff).mValue = 0.5f;
    // A steeper slope would read about -6 or -9 dB at the cutoff. The nearest listed frequency
    // need not be the cutoff itself, hence the tolerance of 0.05.
    MultiModeBiquadScreen& lp6 =
        BuildMultimode(R"(mode="eLP6")", params + Param("Cutoff", "CUTOFF"));
    Change(lp6, kFamily, ItemValue(1, 5));
    Change(lp6, kSlope, ItemValue(2, 3));
    lp6.UpdateCurve();
    const size_t i = NearestFrequency(lp6, lp6.GetCutoff());
    EXPECT_NEAR(lp6.GetValues()[i], -3.01f, 0.05f);

    // Type 17 is past the table: the notch family with the current slope.
    MultiModeBiquadScreen& typed = BuildMultimode("", params);
    // Slope 1 is set first so that the result for type 17 can be told from the default slope 0.
    Change(typed, kSlope, ItemValue(1, 3));
    Change(typed, kType, ItemValue(17, 18));
    EXPECT_EQ(typed.GetMode(), 17);
    EXPECT_EQ(typed.GetFamily(), 3);
    EXPECT_EQ(typed.GetSlope(), 1);
    // Type 4 leaves family and slope as they were, while type 15 below moves the family to 4.
    Change(typed, kType, ItemValue(4, 18));
    EXPECT_EQ(typed.GetFamily(), 3);
    EXPECT_EQ(typed.GetSlope(), 1);
    Change(typed, kType, ItemValue(15, 18));
    EXPECT_EQ(typed.GetFamily(), 4);
    EXPECT_EQ(typed.GetSlope(), 1);

    // A Type notification that keeps the mode leaves a pending recompute.
    typed.UpdateCurve();
    Change(typed, kSlope, ItemValue(2, 3));
    // The flag must already be set here, or the check after the Type notification would prove
    // nothing.
    ASSERT_TRUE(typed.IsDirty());
    Change(typed, kType, ItemValue(15, 18));
    EXPECT_TRUE(typed.IsDirty());

    // Slot mode only: Type is ignored, Family and Slope apply, SetMode works.
    MultiModeBiquadScreen& slot = BuildMultimode(R"(slotModeOnly="true")", params);
    Change(slot, kType, ItemValue(6, 18));
    EXPECT_EQ(slot.GetMode(), 1);
    Change(slot, kFamily, ItemValue(2, 5));
    EXPECT_EQ(slot.GetFamily(), 2);
    CallTextSlot(slot, "SetMode", "eHP24");
    EXPECT_EQ(slot.GetMode(), 6);
    EXPECT_TRUE(slot.IsDirty());
    // An unknown name throws out of the slot call instead of being ignored.
    EXPECT_THROW(CallTextSlot(slot, "SetMode", "eBar"), std::exception);

    MultiModeBiquadScreen& notSlot = BuildMultimode("", params);
    // Without slotModeOnly the same call changes nothing: mode and family keep their defaults.
    CallTextSlot(notSlot, "SetMode", "eHP24");
    EXPECT_EQ(notSlot.GetMode(), 1);
    EXPECT_EQ(notSlot.GetFamily(), 0);
}

// Unlike the error for an unknown role, this message carries no component title.
TEST_F(FilterScreenTest, UnknownModeAttributeFailsTheBuild)
{
    EXPECT_EQ(BuildError(R"(<filterscreen_multimode title="F" x="0" y="0" w="100" h="50"
                           mode="eFoo"/>)"),
              "Unknown filter mode eFoo");
}

// Drags relative to the press at (100, 100), each step a position, and the expected result.
struct DragStep
{
    int mX;
    int mY;
    bool mHorizontal;
    bool mVertical;
    // Parameter values after the step, not changes made by it.
    float mCutoffCont;
    float mResCont;
};

// Each pixel is worth 1/750, counted from the previous position. The move that first locks an axis
// writes nothing, so the 16 pixels before it are lost. A later switch writes at once: from (20, 3)
// to (20, -2) adds 5 steps of resonance. Once locked, only the locked axis is written, so the last
// row adds 5 steps of cutoff and drops the 3 vertical pixels.
TEST_F(FilterScreenTest, DragLocksAnAxisAfterTheThresholdAndWritesInOneGesture)
{
    mModel.Parameter(kCutoffCont).mValue = 0.5f;
    mModel.Parameter(kResCont).mValue = 0.5f;
    TestFilterScreen& screen =
        BuildTest("", Param("Cutoff_Cont", "CUTOFF_CONT") + Param("Resonance_Cont", "RES_CONT"));
    const float step = 1.0f / 750.0f;
    const std::vector<DragStep> steps{
        {10, 3, false, false, 0.5f, 0.5f},
        {16, 0, true, false, 0.5f, 0.5f},
        {17, 0, true, false, 0.5f + step, 0.5f},
        {20, 3, true, false, 0.5f + 4 * step, 0.5f}, // (3, 3) stays horizontal
        {20, -2, false, true, 0.5f + 4 * step, 0.5f + 5 * step},
        {24, -5, false, true, 0.5f + 4 * step, 0.5f + 8 * step}, // (4, 3) stays vertical
        {29, -8, true, false, 0.5f + 9 * step, 0.5f + 8 * step}, // (5, 3) turns horizontal
    };
    juce::MouseEvent press =
        JuceKestavoLib::DeclarativeUI::SmartComponent::SynthesizedMouseEvent().withNewPosition(
            juce::Point<float>(100.0f, 100.0f));
    // Cleared before the press, so that the first recorded call can be checked at the end.
    mModel.mCalls.clear();
    screen.mouseDown(press);
    for (const DragStep& row : steps)
    {
        SCOPED_TRACE(testing::Message() << row.mX << ", " << row.mY);
        screen.mouseDrag(
            press.withNewPosition(juce::Point<float>(100.0f + row.mX, 100.0f + row.mY)));
        EXPECT_EQ(screen.IsHorizontalLock(), row.mHorizontal);
        EXPECT_EQ(screen.IsVerticalLock(), row.mVertical);
        EXPECT_NEAR(mModel.Parameter(kCutoffCont).mValue, row.mCutoffCont, 1e-5);
        EXPECT_NEAR(mModel.Parameter(kResCont).mValue, row.mResCont, 1e-5);
    }
    // About 1870 pixels further right would add some 2.5, so the value stops at 1. The height
    // equals that of the last step, which keeps the move purely horizontal.
    screen.mouseDrag(press.withNewPosition(juce::Point<float>(2000.0f, 92.0f)));
    EXPECT_FLOAT_EQ(mModel.Parameter(kCutoffCont).mValue, 1.0f);
    screen.mouseUp(press.withNewPosition(juce::Point<float>(2000.0f, 92.0f)));
    EXPECT_FALSE(screen.IsHorizontalLock());
    EXPECT_FALSE(screen.IsVerticalLock());

    std::vector<std::string> gestures;
    for (const std::string& call : mModel.mCalls)
    {
        // rfind with position 0 tests for a prefix; the value writes between the gesture calls are
        // left out.
        if (call.rfind("BeginEdit", 0) == 0 || call.rfind("EndEdit", 0) == 0)
        {
            gestures.push_back(call);
        }
    }
    // One begin and one end for each parameter, although the lock changed axis twice during the
    // drag.
    EXPECT_EQ(gestures, (std::vector<std::string>{"BeginEdit 31", "BeginEdit 33", "EndEdit 31",
                                                  "EndEdit 33"}));
    // No write came before the first gesture was opened.
    EXPECT_EQ(mModel.mCalls.front(), "BeginEdit 31");
}

TEST_F(FilterScreenTest, VerticalDragOfAScreenWithoutVerticalTargetEditsNothing)
{
    mModel.Parameter(kResCont).mValue = 0.5f;
    TestFilterScreen& screen = BuildTest("", Param("Resonance_Cont", "RES_CONT"));
    screen.mNoVertical = true;
    juce::MouseEvent press =
        JuceKestavoLib::DeclarativeUI::SmartComponent::SynthesizedMouseEvent().withNewPosition(
            juce::Point<float>(50.0f, 100.0f));
    screen.mouseDown(press);
    // Cleared after the press here, so the final check covers the drags and the release only.
    mModel.mCalls.clear();
    screen.mouseDrag(press.withNewPosition(juce::Point<float>(50.0f, 80.0f)));
    screen.mouseDrag(press.withNewPosition(juce::Point<float>(50.0f, 60.0f)));
    EXPECT_TRUE(screen.IsVerticalLock());
    // The second move of 20 pixels would have added 20/750, about 0.027, had there been a target.
    EXPECT_FLOAT_EQ(mModel.Parameter(kResCont).mValue, 0.5f);
    // The horizontal target is unbound as well: the lock switches, nothing is written.
    screen.mouseDrag(press.withNewPosition(juce::Point<float>(90.0f, 60.0f)));
    EXPECT_TRUE(screen.IsHorizontalLock());
    screen.mouseUp(press);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(mModel.mCalls.empty()) << mModel.mCalls.front();
}
} // namespace
} // namespace Kestavo::ScreensTest
