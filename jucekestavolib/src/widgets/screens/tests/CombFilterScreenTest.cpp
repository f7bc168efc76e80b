// The comb filter screen built from GUI XML: its teeth at the multiples of the comb frequency in
// the feedback and feed-forward forms, the ranges it copies, the control roles that draw nothing,
// the adaptive top and the infinite peaks of a gain of 1, and the refusals of its element.
#include "CombFormantClusterFixture.h"

#include <gmock/gmock.h>
#include <limits>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::CombFilterScreen;

// Checks a comb filter screen against the closed formulas for its peaks and troughs, in dB. Comb
// binds just the roles a test lists and then sends the values as model changes, so a test can tell
// what an unbound role or an unsent value leaves behind. ResponseAt samples exact frequencies,
// while UpdateCurve refreshes the drawn values, points and adaptive top, and has to run before
// those are read. The remaining tests cover range selection, infinite and NaN levels, and elements
// the builder refuses.
class CombFilterScreenTest : public CombFormantClusterFixture
{
protected:
    /** A comb on the parameters given, each then changed to its value as the model does. */
    CombFilterScreen& Comb(const std::string& attributes,
                           const std::vector<std::pair<std::string, int32_t>>& roles,
                           const std::vector<std::pair<int32_t, float>>& values)
    {
        // The roles become child elements of the screen, so they must be complete before the
        // build; the values can only be sent once the screen exists.
        std::string params;
        for (const auto& [role, id] : roles)
        {
            params += Param(role, mModel.Parameter(id).mName);
        }
        CombFilterScreen& screen = BuildComb(attributes, params);
        for (const auto& [id, value] : values)
        {
            Change(screen, id, value);
        }
        return screen;
    }
};

// The teeth at multiples of the comb frequency and the troughs halfway between them.
struct CombCase
{
    const char* mName;
    bool mWithQ;
    bool mFreqCont;
    bool mGainCont;
    // With Q the gain used is g = 0.99 * this value; without Q it is this value mapped through the
    // gain range.
    float mGain;      // normalized "Gain"
    int mFeedForward; // "FeedFwd" item, -1 unbound
    float mComb;      // Hz
    // Feedback peaks at -20 log10(1 - g) with troughs of -20 log10(1 + g); feed-forward peaks at
    // 20 log10(1 + g) with troughs of 20 log10(1 - g). For g = 0.495 in feedback that is about 5.9
    // and -3.5 dB.
    double mPeak;     // dB at the multiples
    double mTrough;   // dB halfway
};

class CombResponseTest : public CombFilterScreenTest, public ::testing::WithParamInterface<CombCase>
{
};

TEST_P(CombResponseTest, TeethAtTheMultiplesOfTheCombFrequency)
{
    const CombCase& row = GetParam();
    std::vector<std::pair<std::string, int32_t>> roles{{"Freq", kCombFreq}, {"Gain", kCombGain}};
    // The same 0.25 gives 250 Hz through the 0 .. 1000 Hz range of "Freq" and 1000 Hz through the
    // 0 .. 4000 Hz range of "Freq_Cont".
    std::vector<std::pair<int32_t, float>> values{{kCombFreq, 0.25f}, {kCombGain, row.mGain}};
    if (row.mFreqCont)
    {
        // Bound but never sent a value: the control role is here only for the range it supplies.
        roles.emplace_back("Freq_Cont", kCombFreqCont);
    }
    if (row.mGainCont)
    {
        roles.emplace_back("Gain_Cont", kCombGainCont);
    }
    // With -1 the role stays unbound, which must behave like feedback, just as items 0 and 2 do.
    if (row.mFeedForward >= 0)
    {
        roles.emplace_back("FeedFwd", kFeedFwd);
        values.emplace_back(kFeedFwd, ItemValue(static_cast<size_t>(row.mFeedForward), 3));
    }
    CombFilterScreen& screen = Comb(row.mWithQ ? R"(with-q="true")" : "", roles, values);
    ASSERT_FLOAT_EQ(screen.GetCombFrequency(), row.mComb);
    EXPECT_EQ(screen.IsFeedForward(), row.mFeedForward == 1);
    const float f = row.mComb;
    // Multiple 7 is included so that an error in the tooth spacing, which grows with the multiple,
    // would show.
    const std::vector<float> peaks = ResponseAt(screen, {f, 2 * f, 3 * f, 7 * f});
    for (size_t i = 0; i < peaks.size(); ++i)
    {
        EXPECT_NEAR(peaks[i], row.mPeak, 0.02) << "multiple " << i;
    }
    const std::vector<float> troughs = ResponseAt(screen, {0.5f * f, 1.5f * f, 2.5f * f});
    for (size_t i = 0; i < troughs.size(); ++i)
    {
        EXPECT_NEAR(troughs[i], row.mTrough, 0.02) << "half multiple " << i;
    }
    // The drawn curve peaks where the list passes a multiple.
    screen.UpdateCurve();
    // The list need not contain 2f exactly, so the nearest entry is compared with entries three
    // steps away instead of with the exact peak. Those indexes are not checked, so 2f must lie at
    // least three entries inside both ends of the list.
    const size_t at = NearestFrequency(screen, 2 * f);
    const std::vector<float>& drawn = screen.GetValues();
    EXPECT_GE(drawn[at], drawn[at - 3]);
    EXPECT_GE(drawn[at], drawn[at + 3]);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CombResponseTest,
    ::testing::Values(
        // With Q a "Gain" of 1 is g = 0.99: 10 log10(1 / 0.0001) at the teeth.
        CombCase{"FeedbackWithQ", true, false, false, 1.0f, -1, 250.0f, 40.0,
                 -20.0 * std::log10(1.99)},
        CombCase{"ItemZeroIsFeedback", true, false, false, 1.0f, 0, 250.0f, 40.0,
                 -20.0 * std::log10(1.99)},
        CombCase{"ItemTwoIsFeedback", true, false, false, 1.0f, 2, 250.0f, 40.0,
                 -20.0 * std::log10(1.99)},
        CombCase{"ItemOneIsFeedForward", true, false, false, 1.0f, 1, 250.0f,
                 20.0 * std::log10(1.99), 10.0 * std::log10(0.0001)},
        CombCase{"HalfGainWithQ", true, false, false, 0.5f, -1, 250.0f,
                 -20.0 * std::log10(1.0 - 0.495), -20.0 * std::log10(1.495)},
        // Without Q the gain goes through the gain range: "Gain_Cont"'s when bound.
        CombCase{"GainRange", false, false, false, 0.5f, -1, 250.0f, -20.0 * std::log10(0.5),
                 -20.0 * std::log10(1.5)},
        CombCase{"GainContRangeAndFreqContRange", false, true, true, 0.5f, 1, 1000.0f,
                 20.0 * std::log10(1.25), 20.0 * std::log10(0.75)}),
    [](const ::testing::TestParamInfo<CombCase>& param) { return param.param.mName; });

TEST_F(CombFilterScreenTest, RangesComeFromTheControlElseTheShownParameterElseStayLinear)
{
    struct Row
    {
        std::vector<std::pair<std::string, int32_t>> mRoles;
        float mFreqMax;
        float mGainMax;
    };

    // A control role's range wins over the shown role's: with both frequency roles bound the top
    // is 4000, with "Freq" alone 1000, and with neither it stays at 1.
    for (const Row& row :
         {Row{{{"Freq", kCombFreq}, {"Freq_Cont", kCombFreqCont}, {"Gain", kCombGain}},
              4000.0f,
              1.0f},
          Row{{{"Freq", kCombFreq}, {"Gain_Cont", kCombGainCont}}, 1000.0f, 0.5f},
          // Neither frequency role bound: not the range of the first bound parameter.
          Row{{{"Gain", kCombFreqCont}}, 1.0f, 4000.0f}, Row{{{"Cutoff", kCutoff}}, 1.0f, 1.0f}})
    {
        SCOPED_TRACE(row.mRoles.front().first);
        // No values are sent, so the checks below also show that binding a role sets its range but
        // leaves frequency and gain at 0 until a change arrives.
        CombFilterScreen& screen = Comb("", row.mRoles, {});
        EXPECT_FLOAT_EQ(screen.GetFrequencyRange().GetMax(), row.mFreqMax);
        EXPECT_FLOAT_EQ(screen.GetGainRange().GetMax(), row.mGainMax);
        EXPECT_FLOAT_EQ(screen.GetCombFrequency(), 0.0f);
        EXPECT_FLOAT_EQ(screen.GetGain(), 0.0f);
        EXPECT_FALSE(screen.IsFeedForward());
    }
}

TEST_F(CombFilterScreenTest, ControlRolesAloneChangeNothingOnScreen)
{
    const std::vector<std::pair<std::string, int32_t>> roles{{"Freq", kCombFreq},
                                                             {"Freq_Cont", kCombFreqCont},
                                                             {"Gain", kCombGain},
                                                             {"Gain_Cont", kCombGainCont}};
    CombFilterScreen& screen = Comb("", roles, {{kCombFreq, 0.1f}, {kCombGain, 0.5f}});
    screen.UpdateCurve();
    // A copy, since the later updates recompute the values held by the screen.
    const std::vector<float> before = screen.GetValues();
    for (const int32_t id : {kCombFreqCont, kCombGainCont})
    {
        SCOPED_TRACE(id);
        // Done by hand instead of through Change, so that the dirty flag can be read: a control
        // role must not even ask for a repaint.
        mModel.Parameter(id).mValue = 0.9f;
        bool dirty = false;
        screen.OnParameterChanged(id, dirty);
        EXPECT_FALSE(dirty);
        screen.UpdateViewFromModel(id);
        screen.UpdateCurve();
        EXPECT_EQ(screen.GetValues(), before);
    }
    // Still the values sent at the start, 400 Hz and 0.25, each scaled by its control's range and
    // not by the 0.9 the controls now hold.
    EXPECT_FLOAT_EQ(screen.GetCombFrequency(), 0.1f * 4000.0f);
    EXPECT_FLOAT_EQ(screen.GetGain(), 0.5f * 0.5f);
    // The shown role then takes the control's range.
    Change(screen, kCombFreq, 0.2f);
    screen.UpdateCurve();
    EXPECT_NE(screen.GetValues(), before);
}

TEST_F(CombFilterScreenTest, AdaptiveTopFollowsTheHighestPeakAboveItsFloor)
{
    CombFilterScreen& screen =
        Comb(R"(with-q="true" adaptative-y-axis="true" dB-scale-min="-40" dB-scale-max="20")",
             {{"Freq", kCombFreq}, {"Gain", kCombGain}}, {{kCombFreq, 0.25f}});
    const auto highest = [&screen]
    {
        // Starts at minus infinity so that a curve lying wholly below 0 dB still yields its true
        // maximum.
        float peak = -std::numeric_limits<float>::infinity();
        for (const float v : screen.GetValues())
        {
            peak = std::max(peak, v);
        }
        return peak;
    };

    struct Row
    {
        float mGain;
        bool mAboveFloor;
    };

    // The order makes the top rise, fall back to its floor and rise again. Gain 0.2 gives g =
    // 0.198 and a peak near 1.9 dB, so 20 stays; gain 0.95 gives g = 0.9405 and up to 24.5 dB, so
    // the top can reach about 27.5.
    for (const Row& row : {Row{1.0f, true}, Row{0.2f, false}, Row{0.95f, true}})
    {
        SCOPED_TRACE(row.mGain);
        Change(screen, kCombGain, row.mGain);
        // The change only marks the level range for refresh; the new top appears with the curve
        // update that follows.
        ASSERT_TRUE(screen.IsLevelRefreshPending());
        screen.UpdateCurve();
        const float peak = highest();
        // Confirms from the drawn peak that the row really lands on the intended side of the
        // floor, as the drawn peak can be lower than the exact tooth.
        EXPECT_EQ(peak + 3.0f > 20.0f, row.mAboveFloor) << peak;
        EXPECT_FLOAT_EQ(screen.GetLevelRange().GetMax(), std::max(peak + 3.0f, 20.0f));
        EXPECT_FLOAT_EQ(screen.GetLevelRange().GetMin(), -40.0f);
    }
}

TEST_F(CombFilterScreenTest, GainOfOneDrawsInfinitePeaksAboveTheTop)
{
    // The list starts at 100 Hz exactly, the comb frequency: an infinite feedback peak there.
    CombFilterScreen& screen =
        Comb(R"(freq-min="100" freq-max="10000")",
             {{"Freq", kCombFreq}, {"Gain", kCombGain}, {"FeedFwd", kFeedFwd}},
             {{kCombFreq, 0.1f}, {kCombGain, 1.0f}, {kFeedFwd, ItemValue(0, 3)}});
    // Without Q the gain reaches exactly 1, where -20 log10(1 - g) is infinite; the 0.99 factor
    // used with Q would prevent that.
    ASSERT_FLOAT_EQ(screen.GetGain(), 1.0f);
    screen.UpdateCurve();
    ASSERT_FLOAT_EQ(screen.GetFrequencies()[0], 100.0f);
    EXPECT_TRUE(std::isinf(screen.GetValues()[0])) << screen.GetValues()[0];
    // The infinite level is held at a finite height just above the top, so the line leaves the
    // view and the vertices stay finite.
    EXPECT_FLOAT_EQ(screen.GetPoints()[0].y, 200.0f + 10.0f);
    EXPECT_TRUE(AllVerticesFinite(screen));

    // The feed-forward form has its notches halfway, far below any range.
    Change(screen, kFeedFwd, ItemValue(1, 3));
    // 150 Hz is 1.5 times the comb frequency, where 1 - g is 0. Only a bound is tested, since
    // rounding may leave a tiny non-zero magnitude instead of minus infinity.
    EXPECT_LT(ResponseAt(screen, {150.0f})[0], -100.0f);
    screen.UpdateCurve();
    EXPECT_TRUE(AllVerticesFinite(screen));
}

TEST_F(CombFilterScreenTest, FreshCombWithoutFrequencyDrawsAtTheBottom)
{
    // With no frequency role bound the comb frequency stays 0 and the levels are NaN, which must
    // be drawn at height 0 instead of reaching the vertices.
    CombFilterScreen& screen = Comb("", {{"Gain", kCombGain}}, {});
    screen.UpdateCurve();
    ASSERT_FALSE(screen.GetPoints().empty());
    EXPECT_TRUE(std::isnan(screen.GetValues()[10]));
    EXPECT_FLOAT_EQ(screen.GetPoints()[10].y, 0.0f);
    EXPECT_TRUE(AllVerticesFinite(screen));
}

TEST_F(CombFilterScreenTest, ElementRefusals)
{
    // A comb with no parameter child is refused; only the start of the message is compared, so its
    // ending is left open.
    EXPECT_THAT(BuildError(R"(<filterscreen_comb title="F" x="0" y="0" w="100" h="50"/>)"),
                ::testing::StartsWith(
                    "An IViewControlled does not have its IParameterController param_id "));
    const std::string maybe = BuildError(R"(<filterscreen_comb title="F" x="0" y="0" w="100"
        h="50" with-q="maybe">)" + Param("Gain", "COMB_GAIN") +
                                         "</filterscreen_comb>");
    EXPECT_THAT(maybe, ::testing::HasSubstr("with-q")) << maybe;
    // "Mode" is a valid role of the cluster screen but not of the comb. The whole text can be
    // compared because BuildError strips the trailing location.
    EXPECT_EQ(BuildError(R"(<filterscreen_comb title="F" x="0" y="0" w="100" h="50">)" +
                         Param("Mode", "COMB_GAIN") + "</filterscreen_comb>"),
              "F : unsupported parameter Mode");
}
} // namespace
} // namespace Kestavo::ScreensTest
