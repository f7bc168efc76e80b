// What the comb, formant and cluster screens share: the drag targets each one edits (and the
// control roles it leaves alone), and a sweep over every mode and every role at normalized 0,
// 0.5 and 1 in which no vertex that is not a number reaches the strip geometry.
#include "CombFormantClusterFixture.h"

namespace Kestavo::ScreensTest
{
namespace
{
// Binds several roles to one screen and names the two parameters that dragging may change; the
// test expects the remaining ones to hold still.
struct CombFormantDragCase
{
    const char* mName;
    const char* mTag;
    std::vector<std::pair<const char*, int32_t>> mRoles;
    // Id of the parameter a sideways drag edits.
    int32_t mHorizontal;
    // Id of the parameter an up or down drag edits.
    int32_t mVertical;
};

class CombFormantClusterDragTest : public CombFormantClusterFixture,
                                   public ::testing::WithParamInterface<CombFormantDragCase>
{
protected:
    /** Presses at (100, 100), drags by (dx, dy) a pixel at a time and releases. */
    static void Drag(JuceKestavoLib::IFilterScreen& screen, float dx, float dy)
    {
        // Later events are copies of this press with another position, so they agree with it in
        // everything else.
        const juce::MouseEvent press =
            JuceKestavoLib::DeclarativeUI::SmartComponent::SynthesizedMouseEvent().withNewPosition(
                juce::Point<float>(100.0f, 100.0f));
        screen.mouseDown(press);
        // One event per pixel of the longer direction, with the shorter one spread over the steps
        // by rounding. For (26, 2) that is 26 events, with y moving to 1 at step 7 (14 / 26 =
        // 0.54) and to 2 at step 20 (40 / 26 = 1.54). A drag of (0, 0) sends no drag events, just
        // press and release.
        const float steps = std::max(std::abs(dx), std::abs(dy));
        for (float k = 1.0f; k <= steps; k += 1.0f)
        {
            screen.mouseDrag(press.withNewPosition(juce::Point<float>(
                100.0f + std::round(dx * k / steps), 100.0f + std::round(dy * k / steps))));
        }
        screen.mouseUp(press.withNewPosition(juce::Point<float>(100.0f + dx, 100.0f + dy)));
    }
};

TEST_P(CombFormantClusterDragTest, DragsEditTheScreensOwnTargetsOnly)
{
    const CombFormantDragCase& row = GetParam();
    std::string params;
    for (const auto& [role, id] : row.mRoles)
    {
        // Starting from the middle leaves room to move both ways without meeting the ends of the
        // range.
        mModel.Parameter(id).mValue = 0.5f;
        params += Param(role, mModel.Parameter(id).mName);
    }
    auto& screen = BuildScreen<JuceKestavoLib::IFilterScreen>(row.mTag, "", params);
    // 26 pixels: the axis locks at 16, the next 10 edit.
    const float step = 10.0f / 750.0f;

    // A drag and the id of the parameter it should edit.
    struct Move
    {
        float mDx;
        float mDy;
        int32_t mEdited;
    };

    // The moves run on the same screen, each starting from the values the previous one left. The
    // small sideways or vertical part of the first two must have no effect once the axis is
    // locked. The third move takes the horizontal parameter back to where it began.
    for (const Move& move : {Move{26.0f, 2.0f, row.mHorizontal}, Move{-1.0f, -26.0f, row.mVertical},
                             Move{-26.0f, 0.0f, row.mHorizontal}})
    {
        SCOPED_TRACE(testing::Message() << move.mDx << ", " << move.mDy);
        // Taken anew for each move, since the earlier moves have already shifted the values.
        std::map<int32_t, float> before;
        for (const auto& [role, id] : row.mRoles)
        {
            before[id] = mModel.Parameter(id).mValue;
        }
        // Emptied so that the front entry checked below belongs to this move.
        mModel.mCalls.clear();
        Drag(screen, move.mDx, move.mDy);
        for (const auto& [role, id] : row.mRoles)
        {
            // The longer direction decides the sign: right raises the value and left lowers it;
            // otherwise up raises it, which is a negative dy. For (-1, -26) the vertical part wins
            // and the sign is +1.
            const float sign = move.mDx != 0.0f && std::abs(move.mDx) > std::abs(move.mDy)
                                   ? (move.mDx > 0.0f ? 1.0f : -1.0f)
                                   : (move.mDy < 0.0f ? 1.0f : -1.0f);
            // Values are normalized, so the same step holds whether the parameter spans 0 .. 4000
            // Hz or 0 .. 0.5. Bound parameters other than the edited one must show no change.
            EXPECT_NEAR(mModel.Parameter(id).mValue,
                        before[id] + (id == move.mEdited ? sign * step : 0.0f), 1e-5)
                << role;
        }
        // The edit has to open on the expected parameter before anything else is recorded.
        EXPECT_EQ(mModel.mCalls.front(), "BeginEdit " + std::to_string(move.mEdited));
    }
}

// Comb and formant also bind Cutoff_Cont and Resonance_Cont, yet expect their own _Cont parameters
// to be edited. In the cluster row those two are the targets, and Spread is among the roles that
// stay put.
INSTANTIATE_TEST_SUITE_P(Screens, CombFormantClusterDragTest,
                         ::testing::Values(CombFormantDragCase{"Comb",
                                                               "filterscreen_comb",
                                                               {{"Cutoff_Cont", 31},
                                                                {"Resonance_Cont", 33},
                                                                {"Freq", 40},
                                                                {"Freq_Cont", 41},
                                                                {"Gain", 42},
                                                                {"Gain_Cont", 43}},
                                                               41,
                                                               43},
                                           CombFormantDragCase{"Formant",
                                                               "filterscreen_formant",
                                                               {{"Cutoff_Cont", 31},
                                                                {"Resonance_Cont", 33},
                                                                {"FreqShift", 45},
                                                                {"FreqShift_Cont", 46},
                                                                {"Q", 47},
                                                                {"Q_Cont", 48}},
                                                               46,
                                                               48},
                                           CombFormantDragCase{"Cluster",
                                                               "filterscreen_cluster",
                                                               {{"Cutoff", 30},
                                                                {"Cutoff_Cont", 31},
                                                                {"Resonance", 32},
                                                                {"Resonance_Cont", 33},
                                                                {"Spread", 51}},
                                                               31,
                                                               33}),
                         [](const ::testing::TestParamInfo<CombFormantDragCase>& param)
                         { return param.param.mName; });

// A screen, its attributes and its roles; an item role sweeps every item too.
struct CombFormantSweepCase
{
    const char* mName;
    const char* mTag;
    const char* mAttributes;
    // The order matters to the sweep: the first role changes fastest, the last slowest.
    std::vector<std::pair<const char*, int32_t>> mRoles;
};

class CombFormantClusterSweepTest : public CombFormantClusterFixture,
                                    public ::testing::WithParamInterface<CombFormantSweepCase>
{
};

// Runs through the full product of the roles' levels like an odometer, redrawing and checking the
// curve at each setting.
TEST_P(CombFormantClusterSweepTest, EveryModeAndRoleDrawsOnlyFiniteVertices)
{
    const CombFormantSweepCase& row = GetParam();
    std::string params;
    std::vector<std::vector<float>> levels;
    for (const auto& [role, id] : row.mRoles)
    {
        params += Param(role, mModel.Parameter(id).mName);
        // Both ends and the middle for each role, plus one value per item, so FEEDFWD with 3 items
        // has 6 levels and CL_MODE with 8 has 11.
        std::vector<float> values{0.0f, 0.5f, 1.0f};
        const size_t items = mModel.Parameter(id).mItems.size();
        for (size_t i = 0; i < items; ++i)
        {
            values.push_back(ItemValue(i, items));
        }
        levels.push_back(values);
    }
    // The glow is switched on so that its strip is filled and gets checked too.
    auto& screen = BuildScreen<JuceKestavoLib::IFilterScreen>(
        row.mTag, std::string(R"(draw-glow="true" )") + row.mAttributes, params);
    // The odometer's digits: for each role, the index of its current level.
    std::vector<size_t> at(levels.size(), 0);
    size_t drawn = 0;
    size_t combinations = 1;
    for (const std::vector<float>& values : levels)
    {
        // Worked out apart from the loop, so that the final count can show that no combination was
        // missed. The CombWithQ row gives 3 * 3 * 3 * 6 = 162.
        combinations *= values.size();
    }
    for (;;)
    {
        for (size_t r = 0; r < levels.size(); ++r)
        {
            Change(screen, row.mRoles[r].second, levels[r][at[r]]);
        }
        // Called directly, so the geometry matches the values just set without a frame being
        // drawn.
        screen.UpdateCurve();
        // Two points for each of the 500 columns of BuildScreen's default width. The glow check
        // that follows matters because an empty strip would pass the finiteness test unseen.
        ASSERT_EQ(screen.GetPoints().size(), 1000u);
        ASSERT_FALSE(screen.GetGlowStrip().empty());
        const ::testing::AssertionResult finite = AllVerticesFinite(screen);
        if (!finite)
        {
            // Lists the role settings that led to the bad vertex, so the case can be repeated by
            // hand. FAIL then leaves the test, and the first bad combination ends the sweep.
            std::string where;
            for (size_t r = 0; r < levels.size(); ++r)
            {
                where +=
                    std::string(row.mRoles[r].first) + "=" + std::to_string(levels[r][at[r]]) + " ";
            }
            FAIL() << where << finite.message();
        }
        ++drawn;
        size_t r = 0;
        // Raises the current digit; if it reaches its number of levels it goes back to 0 and the
        // carry moves to the next role. With 3 and 6 levels, (2, 0) becomes (0, 1). The loop stops
        // at the first digit that does not overflow.
        while (r < at.size() && ++at[r] == levels[r].size())
        {
            at[r++] = 0;
        }
        // A carry out of the last digit means that the combinations are used up. With no roles at
        // all this holds after one pass, which matches the product of 1.
        if (r == at.size())
        {
            break;
        }
    }
    EXPECT_EQ(drawn, combinations);
}

// The second comb row sweeps again with with-q and adaptative-y-axis on, so those settings meet
// the extreme values too. Mode and NbFilters give the cluster row the most levels per role.
INSTANTIATE_TEST_SUITE_P(
    Screens, CombFormantClusterSweepTest,
    ::testing::Values(
        CombFormantSweepCase{"Comb",
                             "filterscreen_comb",
                             "",
                             {{"Cutoff", 30}, {"Freq", 40}, {"Gain", 42}, {"FeedFwd", 44}}},
        CombFormantSweepCase{"CombWithQ",
                             "filterscreen_comb",
                             R"(with-q="true" adaptative-y-axis="true")",
                             {{"Freq_Cont", 41}, {"Freq", 40}, {"Gain", 42}, {"FeedFwd", 44}}},
        CombFormantSweepCase{"Formant",
                             "filterscreen_formant",
                             "",
                             {{"Cutoff", 30}, {"FreqShift", 45}, {"Q", 47}, {"Vowel", 49}}},
        CombFormantSweepCase{
            "Cluster",
            "filterscreen_cluster",
            "",
            {{"Cutoff", 30}, {"Resonance", 32}, {"Mode", 50}, {"Spread", 51}, {"NbFilters", 52}}}),
    [](const ::testing::TestParamInfo<CombFormantSweepCase>& param) { return param.param.mName; });
} // namespace
} // namespace Kestavo::ScreensTest
