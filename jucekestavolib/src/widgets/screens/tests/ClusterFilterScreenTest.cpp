// The cluster filter screen built from GUI XML: the centres of one to five filters spread by
// powers of their count, each mode's response at the centres and its own level range, the
// low/high-pass corners, items past the tables, the slot and the level attributes it overrides.
#include "CombFormantClusterFixture.h"

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::ClusterFilterScreen;

// Drives a cluster filter screen through its model parameters and checks the numbers it derives
// against closed formulas. Cluster builds a screen with its roles bound, then sends each
// normalized value as a model change; ResponseAt then gives levels at chosen frequencies, and
// Curve recomputes and copies out the drawn ones. A build destroys the screen before it, so a
// returned reference ends at the next build and curves compared across builds have to be copies.
// Parameterized rows cover the modes that have centres, and the single tests cover defaults,
// limits, corners, level ranges and the mode slot.
class ClusterFilterScreenTest : public CombFormantClusterFixture
{
protected:
    // Cutoff is left out because Cluster binds that role to a parameter chosen per call; the slot
    // test uses these roles with no cutoff at all.
    static std::string ClusterRoles()
    {
        return Param("Resonance", "RES") + Param("Mode", "CL_MODE") + Param("Spread", "SPREAD") +
               Param("NbFilters", "NB");
    }

    /** All roles bound, the cutoff on "FC_LIN" (0 .. 2000 Hz) or "CUTOFF" (20 .. 20000 Hz). */
    ClusterFilterScreen& Cluster(int mode, int count, float spread, float resonance,
                                 float cutoff = 0.5f, const char* cutoffParam = "FC_LIN",
                                 const std::string& attributes = "")
    {
        ClusterFilterScreen& screen =
            BuildCluster(attributes, ClusterRoles() + Param("Cutoff", cutoffParam));
        Change(screen, mModel.Lookup(cutoffParam), cutoff);
        Change(screen, kRes, resonance);
        // The mode parameter has eight items, 0 .. 7, one more than the screen has modes, so mode
        // 7 can be sent to test the fallback.
        Change(screen, kClMode, ItemValue(static_cast<size_t>(mode), 8));
        Change(screen, kSpread, spread);
        // Counts start at 1 and items at 0: three filters are item 2 of 7. Items 5 and 6 ask for
        // six and seven filters, more than the screen draws.
        Change(screen, kNb, ItemValue(static_cast<size_t>(count - 1), 7));
        return screen;
    }

    // Returns a copy, so the result outlives the screen and can be compared with the curve of a
    // later build. The update comes first because a parameter change alone need not have
    // recomputed the values.
    std::vector<float> Curve(ClusterFilterScreen& screen)
    {
        screen.UpdateCurve();
        return screen.GetValues();
    }
};

// One row: the settings passed to Cluster, then what the screen must report for them.
struct ClusterCase
{
    const char* mName;
    int mMode;
    int mCount;
    float mSpread;
    float mResonance;
    // Normalized, so its meaning depends on the parameter beside it: 0.5 on "FC_LIN" is 1000 Hz,
    // 1.0 on "CUTOFF" is 20000 Hz.
    float mCutoff;
    const char* mCutoffParam;
    // In Hz and ascending, since the test compares index by index with what Centres returns.
    std::vector<float> mCentres;
    // A single value serves all centres, so overlapping neighbours may not shift the level at a
    // centre by more than the test's 2e-3 tolerance.
    double mAtCentre; // the response at every centre
    float mLevelMin;
    float mLevelMax;
};

class ClusterResponseTest : public ClusterFilterScreenTest,
                            public ::testing::WithParamInterface<ClusterCase>
{
};

TEST_P(ClusterResponseTest, FiltersCentredByPowersOfTheirCount)
{
    const ClusterCase& row = GetParam();
    ClusterFilterScreen& screen =
        Cluster(row.mMode, row.mCount, row.mSpread, row.mResonance, row.mCutoff, row.mCutoffParam);
    ASSERT_EQ(screen.GetFilterCount(), row.mCount);
    const std::vector<float> centres = screen.Centres();
    ASSERT_EQ(centres.size(), row.mCentres.size());
    for (size_t i = 0; i < centres.size(); ++i)
    {
        // The tolerance is relative, because centres span 20 to 20000 Hz: 0.02 Hz is allowed at
        // 200 Hz and 0.5 Hz at 5000 Hz.
        EXPECT_NEAR(centres[i], row.mCentres[i], row.mCentres[i] * 1e-4) << i;
    }
    const std::vector<float> values = ResponseAt(screen, centres);
    for (size_t i = 0; i < values.size(); ++i)
    {
        // A notch is minus infinity at its centre. The difference of two infinities is NaN, so a
        // tolerance means nothing here and the sign is tested instead.
        if (std::isinf(row.mAtCentre))
        {
            EXPECT_TRUE(std::isinf(values[i]) && values[i] < 0.0f) << values[i];
        }
        else
        {
            EXPECT_NEAR(values[i], row.mAtCentre, 2e-3) << i;
        }
    }
    // Read only after ResponseAt: a mode's own range is not in place straight after the parameter
    // change, as the level attribute test below shows.
    EXPECT_FLOAT_EQ(screen.GetLevelRange().GetMin(), row.mLevelMin);
    EXPECT_FLOAT_EQ(screen.GetLevelRange().GetMax(), row.mLevelMax);
    screen.UpdateCurve();
    // The notch row matters most here: its infinite levels must not reach the vertices handed to
    // drawing.
    EXPECT_TRUE(AllVerticesFinite(screen));
}

// With two or more filters a centre is cutoff * count^(e * spread), e running from -1 to 1.
// "TwoHalfSpread" gives 1000 * 2^-0.5 = 707.1 Hz and 1000 * 2^0.5 = 1414.2 Hz. Results are held
// within 20 .. 20000 Hz: a 20000 Hz cutoff with two filters at full spread gives 10000 and 40000,
// and the second becomes 20000.
INSTANTIATE_TEST_SUITE_P(
    Rows, ClusterResponseTest,
    ::testing::Values(
        // Band-passes peak at 10 log10(Q) (Q 1.5 at resonance 0), 20 log10(Q) in "eBP24".
        ClusterCase{"ThreeBandPasses",
                    2,
                    3,
                    1.0f,
                    0.0f,
                    0.5f,
                    "FC_LIN",
                    {1000.0f / 3.0f, 1000.0f, 3000.0f},
                    10.0 * std::log10(1.5),
                    -20.0f,
                    20.0f},
        ClusterCase{"FiveBandPasses",
                    2,
                    5,
                    1.0f,
                    0.0f,
                    0.5f,
                    "FC_LIN",
                    {200.0f, 447.2136f, 1000.0f, 2236.068f, 5000.0f},
                    10.0 * std::log10(1.5),
                    -20.0f,
                    20.0f},
        // 0.3333 as the table writes it, not one third.
        ClusterCase{"FourBandPasses24",
                    3,
                    4,
                    1.0f,
                    1.0f,
                    0.5f,
                    "FC_LIN",
                    {250.0f, 1000.0f * std::pow(4.0f, -0.3333f), 1000.0f * std::pow(4.0f, 0.3333f),
                     4000.0f},
                    20.0 * std::log10(8.0),
                    -20.0f,
                    20.0f},
        ClusterCase{"TwoHalfSpread",
                    2,
                    2,
                    0.5f,
                    0.0f,
                    0.5f,
                    "FC_LIN",
                    {1000.0f / std::sqrt(2.0f), 1000.0f * std::sqrt(2.0f)},
                    10.0 * std::log10(1.5),
                    -20.0f,
                    20.0f},
        ClusterCase{"CentresLimitedAbove",
                    2,
                    2,
                    1.0f,
                    0.0f,
                    1.0f,
                    "CUTOFF",
                    {10000.0f, 20000.0f},
                    10.0 * std::log10(1.5),
                    -20.0f,
                    20.0f},
        ClusterCase{"CentresLimitedBelow",
                    2,
                    2,
                    1.0f,
                    0.0f,
                    0.0f,
                    "CUTOFF",
                    {20.0f, 40.0f},
                    10.0 * std::log10(1.5),
                    -20.0f,
                    20.0f},
        // The peaks' linear excess over 1: (10^(9/20) - 1) * 1.05 and (10^(18/20) - 1) * 0.6.
        ClusterCase{"Peak9",
                    0,
                    1,
                    0.0f,
                    0.3f,
                    0.5f,
                    "FC_LIN",
                    {1000.0f},
                    (2.8183829 - 1.0) * 1.05,
                    -1.0f,
                    5.0f},
        ClusterCase{"Peak18",
                    1,
                    3,
                    1.0f,
                    0.7f,
                    0.5f,
                    "FC_LIN",
                    {1000.0f / 3.0f, 1000.0f, 3000.0f},
                    (7.9432823 - 1.0) * 0.6,
                    -1.0f,
                    5.0f},
        ClusterCase{"Notches",
                    6,
                    3,
                    1.0f,
                    0.5f,
                    0.5f,
                    "FC_LIN",
                    {1000.0f / 3.0f, 1000.0f, 3000.0f},
                    -HUGE_VAL,
                    -60.0f,
                    10.0f}),
    [](const ::testing::TestParamInfo<ClusterCase>& param) { return param.param.mName; });

TEST_F(ClusterFilterScreenTest, FreshScreenDrawsOneNotchAtTheCutoff)
{
    // Set before the build and never sent as a change, so the screen has to pick the value up from
    // the model itself. The roles left unbound show the defaults.
    mModel.Parameter(kCutoff).mValue = 0.5f;
    ClusterFilterScreen& screen = BuildCluster("", Param("Cutoff", "CUTOFF"));
    screen.UpdateAfterChildrenLoading();
    EXPECT_EQ(screen.GetMode(), ClusterFilterScreen::kNotch24);
    EXPECT_EQ(screen.GetFilterCount(), 1);
    EXPECT_FLOAT_EQ(screen.GetSpread(), 0.0f);
    screen.UpdateCurve();
    EXPECT_FLOAT_EQ(screen.GetLevelRange().GetMin(), -60.0f);
    EXPECT_FLOAT_EQ(screen.GetLevelRange().GetMax(), 10.0f);
    const std::vector<float>& values = screen.GetValues();
    const size_t lowest =
        static_cast<size_t>(std::min_element(values.begin(), values.end()) - values.begin());
    // The curve exists only at the listed frequencies, which may miss the exact cutoff. The
    // minimum is therefore expected at the nearest entry, and its depth is only bounded by -40 dB.
    EXPECT_EQ(lowest, NearestFrequency(screen, screen.GetCutoff()));
    EXPECT_LT(values[lowest], -40.0f);
    EXPECT_NEAR(values.front(), 0.0f, 0.1f);
    EXPECT_NEAR(values.back(), 0.0f, 0.1f);
}

TEST_F(ClusterFilterScreenTest, CoincidingFiltersEqualOneAndCountsPastTheTableDrawFive)
{
    // Each build deletes the screen before it: every curve is read before the next build.
    const std::vector<float> three = Curve(Cluster(2, 3, 0.0f, 0.4f));
    // At spread 0 each centre is cutoff * 3^0, the cutoff itself. The comparison is exact, so
    // coinciding filters must not add up or leave a rounding difference.
    EXPECT_EQ(three, Curve(Cluster(2, 1, 0.0f, 0.4f)));
    ClusterFilterScreen& seven = Cluster(2, 7, 1.0f, 0.4f);
    EXPECT_EQ(seven.GetFilterCount(), 5);
    // Copied out now, because the build in the next statement destroys the screen that seven
    // refers to.
    const std::vector<float> sevenCurve = Curve(seven);
    EXPECT_EQ(sevenCurve, Curve(Cluster(2, 5, 1.0f, 0.4f)));
}

TEST_F(ClusterFilterScreenTest, LowAndHighPassCornersMoveApartWithTheSpread)
{
    struct Row
    {
        int mMode;
        float mSpread;
        // The corners lie at 1000 * 5^-e and 1000 * 5^e Hz. At spread 1, e = 1.6 gives about 76.1
        // and 13133 Hz; at spread 0, e = 0.014 still keeps them slightly apart, at about 977.7 and
        // 1022.8 Hz.
        float mExponent;
        double mAtCorner; // k log10(Q^2), Q 1.5 at resonance 0
    };

    for (const Row& row :
         {Row{4, 0.0f, 0.014f, 20.0 * std::log10(1.5)}, Row{4, 1.0f, 1.6f, 20.0 * std::log10(1.5)},
          Row{5, 1.0f, 1.6f, 40.0 * std::log10(1.5)}, Row{7, 1.0f, 1.6f, 20.0 * std::log10(1.5)}})
    {
        SCOPED_TRACE(testing::Message() << row.mMode << " " << row.mSpread);
        // Three filters are requested while the expected corners use base 5, so the result must
        // not depend on the count.
        ClusterFilterScreen& screen = Cluster(row.mMode, 3, row.mSpread, 0.0f);
        const auto [low, high] = screen.Corners();
        EXPECT_NEAR(low, 1000.0f * std::pow(5.0f, -row.mExponent), 0.01f);
        EXPECT_NEAR(high, 1000.0f * std::pow(5.0f, row.mExponent), 0.5f);
        const std::vector<float> values = ResponseAt(screen, {low, high});
        EXPECT_NEAR(values[0], row.mAtCorner, 2e-3);
        EXPECT_NEAR(values[1], row.mAtCorner, 2e-3);
        EXPECT_FLOAT_EQ(screen.GetLevelRange().GetMin(), -40.0f);
        EXPECT_FLOAT_EQ(screen.GetLevelRange().GetMax(), 30.0f);
    }
    // A mode past the table draws as "eLPHP12", the filter count unused.
    const std::vector<float> pastTheTable = Curve(Cluster(7, 2, 0.6f, 0.2f));
    EXPECT_EQ(pastTheTable, Curve(Cluster(4, 5, 0.6f, 0.2f)));
}

TEST_F(ClusterFilterScreenTest, LevelAttributesAndTheAdaptiveAxisHaveNoLastingEffect)
{
    ClusterFilterScreen& screen =
        Cluster(0, 1, 0.0f, 0.5f, 0.5f, "FC_LIN",
                R"(dB-scale-min="-100" dB-scale-max="100" adaptative-y-axis="true")");
    EXPECT_FALSE(screen.IsAdaptive());
    // The attribute's range holds only until the first curve update, which replaces it with the
    // range of the current mode, -1 .. 5 for mode 0.
    EXPECT_FLOAT_EQ(screen.GetLevelRange().GetMin(), -100.0f);
    screen.UpdateCurve();
    EXPECT_FLOAT_EQ(screen.GetLevelRange().GetMin(), -1.0f);
    EXPECT_FLOAT_EQ(screen.GetLevelRange().GetMax(), 5.0f);
    // A later mode change replaces the range again at the next update, so the attribute does not
    // come back.
    Change(screen, kClMode, ItemValue(3, 8));
    screen.UpdateCurve();
    EXPECT_FLOAT_EQ(screen.GetLevelRange().GetMin(), -20.0f);
    EXPECT_FLOAT_EQ(screen.GetLevelRange().GetMax(), 20.0f);
}

TEST_F(ClusterFilterScreenTest, SetModeSlotOnlyWhileModeIsUnbound)
{
    ClusterFilterScreen& bound = BuildCluster("", ClusterRoles());
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    EXPECT_FALSE(bound.GetSlot("SetMode", entry));

    // This build destroys the screen behind bound, which must not be used from here on.
    ClusterFilterScreen& screen = BuildCluster("", Param("Spread", "SPREAD"));

    struct Row
    {
        const char* mName;
        int32_t mMode;
    };

    // The rows share one screen and depend on their order: an unknown name keeps the mode set
    // before it. "xyz" stays at 1, the empty name at 5, and "ebp12" at 6, which shows that names
    // are case-sensitive.
    for (const Row& row : {Row{"ePeak18", 1}, Row{"xyz", 1}, Row{"eLPHP24", 5}, Row{"", 5},
                           Row{"eNotch24", 6}, Row{"ebp12", 6}, Row{"eBP12", 2}})
    {
        SCOPED_TRACE(row.mName);
        CallTextSlot(screen, "SetMode", row.mName);
        EXPECT_EQ(screen.GetMode(), row.mMode);
    }
    // Spread is the normalized value, whatever the parameter's range.
    Change(screen, kSpread, 0.5f);
    EXPECT_FLOAT_EQ(screen.GetSpread(), 0.5f);
}
} // namespace
} // namespace Kestavo::ScreensTest
