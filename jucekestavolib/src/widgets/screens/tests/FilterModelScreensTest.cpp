// The phaser, Tarvo, Diderar and Orvex filter screens built from GUI XML on the test model: their
// roles, slots and parameter rules, the response of each model at known frequencies, the drag
// targets, and a sweep of every mode and role that must hand only finite vertices to the strips.
#include "AllocationCounter.h"
#include "FilterModelScreensFixture.h"

#include <climits>
#include <cmath>
#include <limits>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::IFilterScreen;
using JuceKestavoLib::OrvexFilterScreen;
using JuceKestavoLib::PhaserFilterScreen;
using JuceKestavoLib::TarvoFilterScreen;
using JuceKestavoLib::ZarizuvAzurodOduviz;

/** The interior local minima of the drawn values below -20 dB, as ratios to the cutoff. */
std::vector<double> Notches(const IFilterScreen& screen)
{
    const std::vector<float>& v = screen.GetValues();
    const std::vector<float>& f = screen.GetFrequencies();
    std::vector<double> notches;
    // Both ends are skipped because a minimum needs a neighbour on each side. Writing the bound as
    // i + 1 < size keeps an empty list from wrapping around, which size - 1 would do.
    for (size_t i = 1; i + 1 < v.size(); ++i)
    {
        // The left comparison is strict and the right one is not, so two equal lowest samples
        // count once, at the first of them. The -20 dB limit keeps shallow dips out of the count.
        if (v[i] < -20.0f && v[i] < v[i - 1] && v[i] <= v[i + 1])
        {
            notches.push_back(f[i] / screen.GetCutoff());
        }
    }
    return notches;
}

/** Every vertex of the line strip, the glow strip and the fill outline is a number. */
void ExpectFiniteGeometry(const IFilterScreen& screen)
{
    // An empty strip would pass the loops below without checking anything. The glow strip and the
    // fill outline may be empty, since not every screen here switches the glow on.
    ASSERT_FALSE(screen.GetLineStrip().empty());
    for (const std::vector<float>* vertices :
         {&screen.GetLineStrip(), &screen.GetGlowStrip(), &screen.GetFillOutline()})
    {
        for (const float v : *vertices)
        {
            // A fatal assertion returns from this helper alone. A caller that loops over many
            // settings has to ask HasFailure() itself if it wants to stop at the first bad one.
            ASSERT_TRUE(std::isfinite(v)) << v;
        }
    }
    for (const auto& point : screen.GetPoints())
    {
        ASSERT_TRUE(std::isfinite(point.y));
    }
}

/** A press at (100, 100) and drags to each position in turn, then the release. */
void DragFilterScreen(IFilterScreen& screen, const std::vector<juce::Point<float>>& positions)
{
    const juce::MouseEvent press =
        JuceKestavoLib::DeclarativeUI::SmartComponent::SynthesizedMouseEvent().withNewPosition(
            juce::Point<float>(100.0f, 100.0f));
    screen.mouseDown(press);
    for (const juce::Point<float>& position : positions)
    {
        screen.mouseDrag(press.withNewPosition(position));
    }
    // The release happens at the last drag position, so the list must hold at least one entry;
    // back() on an empty vector is undefined.
    screen.mouseUp(press.withNewPosition(positions.back()));
}

class FilterModelScreensTest : public FilterModelScreensFixture
{
};

// One screen tag and the roles it adds after the four base roles. The order counts, because the
// test compares RoleId(i) with the position in the joined list.
struct FilterModelRoleCase
{
    const char* mTag;
    std::vector<const char*> mOwnRoles;
};

class FilterModelRoleTest : public FilterModelScreensFixture,
                            public ::testing::WithParamInterface<FilterModelRoleCase>
{
};

TEST_P(FilterModelRoleTest, OwnRolesFollowTheBaseFourAndOthersFailTheBuild)
{
    const FilterModelRoleCase& row = GetParam();
    // Each role title binds its entry, in the order of the list.
    std::vector<std::string> roles{"Cutoff", "Cutoff_Cont", "Resonance", "Resonance_Cont"};
    roles.insert(roles.end(), row.mOwnRoles.begin(), row.mOwnRoles.end());
    // Any distinct parameters will do, since the test compares ids and not meanings: the phaser's
    // "Order" is bound to "MODE" here. The list needs an entry for each role; Diderar uses all
    // seven, four base roles and three of its own.
    const std::vector<const char*> params{"CUTOFF", "CUTOFF_CONT", "RES",  "RES_CONT",
                                          "MODE",   "WIDTH",       "OTHER"};
    std::string children;
    for (size_t i = 0; i < roles.size(); ++i)
    {
        children += Param(roles[i], params[i]);
    }
    IFilterScreen& screen = BuildScreen<IFilterScreen>(row.mTag, "", children);
    for (size_t i = 0; i < roles.size(); ++i)
    {
        SCOPED_TRACE(roles[i]);
        EXPECT_EQ(screen.RoleId(i), Id(params[i]));
    }
    // "Gain" belongs to none of the role lists, so the build must fail for each tag although the
    // parameter "RES" itself exists. The expected message carries the title "F" in front.
    EXPECT_EQ(BuildError(std::string("<") + row.mTag + R"( title="F" x="0" y="0" w="90" h="40">)" +
                         Param("Gain", "RES") + "</" + row.mTag + ">"),
              "F : unsupported parameter Gain");
}

INSTANTIATE_TEST_SUITE_P(Screens, FilterModelRoleTest,
                         ::testing::Values(FilterModelRoleCase{"filterscreen_phaser", {"Order"}},
                                           FilterModelRoleCase{"filterscreen_tarvo", {"Mode"}},
                                           FilterModelRoleCase{"vezoridivevu_rivavov",
                                                               {"Mode", "Width", "Width_Cont"}},
                                           FilterModelRoleCase{"filterscreen_orvex", {"Type"}}));

// The phaser's notches lie where N phi is an odd multiple of pi: f / fc = cot((2j + 1) pi / 2N).
struct PhaserCase
{
    int mOrderItem; // -1: "Order" unbound, the slot gives the count
    int mSlotCount;
    int32_t mStages;
    // Ratios to the cutoff in rising order, because Notches() walks the frequency list upwards and
    // the two lists are compared index by index.
    std::vector<double> mNotches;
};

class PhaserNotchTest : public FilterModelScreensFixture,
                        public ::testing::WithParamInterface<PhaserCase>
{
};

TEST_P(PhaserNotchTest, NotchesOfTheStageCount)
{
    const PhaserCase& row = GetParam();
    mModel.Parameter(kCutoff).mValue = 0.5f;
    const bool bound = row.mOrderItem >= 0;
    PhaserFilterScreen& screen =
        BuildPhaser(Param("Cutoff", "CUTOFF") + (bound ? Param("Order", "ORDER") : ""));
    // The slot exists just while the role is unbound, so the stage count has a single source:
    // either the parameter or "SetOrder".
    EXPECT_EQ(HasSlot(screen, "SetOrder"), !bound);
    if (bound)
    {
        Change(screen, kOrder, ItemValue(static_cast<size_t>(row.mOrderItem), 4));
    }
    else
    {
        CallIntSlot(screen, "SetOrder", row.mSlotCount);
    }
    ASSERT_EQ(screen.GetStageCount(), row.mStages);
    screen.UpdateCurve();
    const std::vector<double> notches = Notches(screen);
    ASSERT_EQ(notches.size(), row.mNotches.size());
    // Two list frequencies per pixel: 1000 steps of 10^(3 / 1000) over the axis.
    for (size_t i = 0; i < notches.size(); ++i)
    {
        // One list step is ln(10^0.003) = 0.0069 in natural logarithm, so 0.007 lets the drawn
        // minimum lie one sample away from the computed notch, but not two.
        EXPECT_NEAR(std::log(notches[i] / row.mNotches[i]), 0.0, 0.007) << notches[i];
    }
    // The drawn list can miss the bottom of a notch, so the depth is measured at the computed
    // ratio itself. Rounding the ratio and the float frequency leaves a finite depth, hence a
    // bound of -60 dB and not minus infinity.
    const std::vector<float> exact = ResponseAt(screen, row.mNotches);
    for (const float value : exact)
    {
        EXPECT_LT(value, -60.0f);
    }
    // Halfway between two notches, dry and wet add up in phase: 10 log10(2) - 2.9896998.
    if (row.mStages == 4)
    {
        EXPECT_NEAR(ResponseAt(screen, {1.0})[0], 0.0206, 1e-4);
    }
}

// For N = 6 the ratios are cot(15), cot(45) and cot(75) degrees: 3.732, 1 and 0.268. For N = 3
// they are cot(30) = 1.732 and cot(90) = 0, and the latter has no place on a logarithmic axis, so
// one notch remains; N = 1 has just the one at 0 and shows none. A count of -4 must give the
// notches of 4. Items 0, 1 and 2 stand for 2, 4 and 6 stages.
INSTANTIATE_TEST_SUITE_P(Orders, PhaserNotchTest,
                         ::testing::Values(PhaserCase{0, 0, 2, {1.0}},
                                           PhaserCase{1, 0, 4, {0.41421356, 2.41421356}},
                                           PhaserCase{2, 0, 6, {0.26794919, 1.0, 3.7320508}},
                                           PhaserCase{-1, 3, 3, {1.7320508}},
                                           PhaserCase{-1, -4, -4, {0.41421356, 2.41421356}},
                                           PhaserCase{-1, 1, 1, {}}));

TEST_F(FilterModelScreensTest, FreshPhaserIsFlatJustAboveZero)
{
    mModel.Parameter(kCutoff).mValue = 0.5f;
    PhaserFilterScreen& screen = BuildPhaser(Param("Cutoff", "CUTOFF"));
    EXPECT_EQ(screen.GetStageCount(), 0);
    screen.UpdateCurve();
    for (const float value : screen.GetValues())
    {
        // With no stages the wet signal equals the dry one at every frequency, so the sum is in
        // phase everywhere: 3.0103 - 2.9897 = 0.0206 dB.
        ASSERT_NEAR(value, 10.0 * std::log10(2.0) - 2.9896998, 1e-5);
    }
    EXPECT_NEAR(screen.GetValues()[0], 0.0206, 1e-4);

    // The slot marks the curve only when the count changes.
    CallIntSlot(screen, "SetOrder", 0);
    bool dirty = false;
    // No role of this screen is bound to kOther, so the notification gives no reason of its own to
    // raise the flag, which goes in as false.
    screen.OnParameterChanged(kOther, dirty);
    EXPECT_FALSE(dirty);
}

// Tarvo at resonance 0 (k = 2) and at f / fc = 1, 2 and 1/2: d = 1, 4, 1/4, so the denominator
// is 4, 25 and 1.5625.
struct TarvoCase
{
    // The first character decides which: a letter means a slot name and leaves "Mode" unbound, a
    // digit means a parameter value and binds it. A value written as ".5" or "-1" would still go
    // to the parameter.
    const char* mSetting; // a normalized "Mode" value, or a "SetMode" name
    bool mBandPass;
    float mMorph;
    double mAtCutoff;
    double mOctaveAbove;
    double mOctaveBelow;
};

class TarvoModeTest : public FilterModelScreensFixture,
                      public ::testing::WithParamInterface<TarvoCase>
{
};

TEST_P(TarvoModeTest, ResponseOfTheModeByParameterAndBySlot)
{
    const TarvoCase& row = GetParam();
    mModel.Parameter(kCutoff).mValue = 0.5f;
    mModel.Parameter(kRes).mValue = 0.0f;
    // The cast to unsigned char is needed because std::isalpha is undefined for negative values,
    // which a plain char can hold.
    const bool byName = std::isalpha(static_cast<unsigned char>(row.mSetting[0])) != 0;
    TarvoFilterScreen& screen =
        BuildTarvo(CutoffAndResonance() + (byName ? "" : Param("Mode", "MODE")));
    ASSERT_EQ(HasSlot(screen, "SetMode"), byName);
    if (byName)
    {
        CallTextSlot(screen, "SetMode", row.mSetting);
    }
    else
    {
        Change(screen, kMode, std::stof(row.mSetting));
    }
    EXPECT_EQ(screen.IsBandPass(), row.mBandPass);
    // Above the band-pass part the morph runs linearly from 0 at 0.175 to 1 at 1: (0.5875 - 0.175)
    // / 0.825 = 0.5. In float that quotient can miss 0.5 by a few units of 1e-8, so the comparison
    // has a tolerance.
    EXPECT_NEAR(screen.GetMorph(), row.mMorph, 1e-6);
    const std::vector<float> values = ResponseAt(screen, {1.0, 2.0, 0.5});
    if (std::isinf(row.mAtCutoff))
    {
        // The notch: minus infinity for a morph of exactly 0.5, below any screen for 0.5875,
        // whose morph rounds to 0.49999997.
        EXPECT_LT(values[0], -120.0f);
    }
    else
    {
        EXPECT_NEAR(values[0], row.mAtCutoff, 1e-3);
    }
    EXPECT_NEAR(values[1], row.mOctaveAbove, 1e-3);
    EXPECT_NEAR(values[2], row.mOctaveBelow, 1e-3);
}

// The values are 10 log10 of a numerator over the denominator. At d = 4 low-pass is 1 / 25
// (-13.9794 dB), high-pass 16 / 25 (-1.9382), band-pass 4 / 25 (-7.9588) and notch (0.5 - 0.5 *
// 4)^2 / 25 = 0.09 (-10.4576). At d = 1/4 low-pass and high-pass change places while the other two
// stay the same. The value 0.175 itself already counts as low-pass; 0 and 0.1 are band-pass.
INSTANTIATE_TEST_SUITE_P(
    Modes, TarvoModeTest,
    ::testing::Values(TarvoCase{"0.1", true, 0.0f, -6.0206, -7.9588, -7.9588},
                      TarvoCase{"0", true, 0.0f, -6.0206, -7.9588, -7.9588},
                      TarvoCase{"0.175", false, 0.0f, -6.0206, -13.9794, -1.9382},
                      TarvoCase{"1", false, 1.0f, -6.0206, -1.9382, -13.9794},
                      TarvoCase{"0.5875", false, 0.5f, -HUGE_VAL, -10.4576, -10.4576},
                      TarvoCase{"lp", false, 0.0f, -6.0206, -13.9794, -1.9382},
                      TarvoCase{"hp", false, 1.0f, -6.0206, -1.9382, -13.9794},
                      TarvoCase{"notch", false, 0.5f, -HUGE_VAL, -10.4576, -10.4576},
                      TarvoCase{"bp", true, 0.0f, -6.0206, -7.9588, -7.9588}));

TEST_F(FilterModelScreensTest, TarvoSlotNotchDrawsTheParameterNotchAndUnknownNamesChangeNothing)
{
    mModel.Parameter(kCutoff).mValue = 0.5f;
    mModel.Parameter(kRes).mValue = 0.3f;
    TarvoFilterScreen& byParameter = BuildTarvo(CutoffAndResonance() + Param("Mode", "MODE"));
    Change(byParameter, kMode, 0.5875f);
    byParameter.UpdateCurve();
    // The curve and the points are copied, so the comparison below does not depend on the first
    // screen once the second one has been built under the same title.
    const std::vector<float> parameterCurve = byParameter.GetValues();
    const std::vector<JuceKestavoLib::GLPoint> parameterPoints = byParameter.GetPoints();
    // The same normalized "Mode" again leaves the curve as it is.
    bool dirty = false;
    byParameter.OnParameterChanged(kMode, dirty);
    EXPECT_FALSE(dirty);

    TarvoFilterScreen& bySlot = BuildTarvo(CutoffAndResonance());
    CallTextSlot(bySlot, "SetMode", "notch");
    // An unknown name after a valid one must leave the notch in place: neither the morph nor the
    // band-pass flag falls back to a default.
    CallTextSlot(bySlot, "SetMode", "xyz");
    EXPECT_FALSE(bySlot.IsBandPass());
    EXPECT_FLOAT_EQ(bySlot.GetMorph(), 0.5f);
    EXPECT_TRUE(bySlot.IsDirty());
    bySlot.UpdateCurve();
    ASSERT_EQ(bySlot.GetValues().size(), parameterCurve.size());
    for (size_t i = 0; i < parameterCurve.size(); ++i)
    {
        ASSERT_NEAR(bySlot.GetPoints()[i].y, parameterPoints[i].y, 0.01f) << i;
        // Near the notch the morphs 0.5 and 0.49999997 give levels that differ by many dB, so
        // values are compared above -100 dB only. The drawn points have no such exception: they
        // must agree within 0.01 pixel in every column.
        if (parameterCurve[i] > -100.0f)
        {
            ASSERT_NEAR(bySlot.GetValues()[i], parameterCurve[i], 1e-3) << i;
        }
    }
}

TEST_F(FilterModelScreensTest, TarvoResonanceSetsThePeakAtTheCutoff)
{
    // At the cutoff the response is 1 / k, and k falls linearly with the resonance from 2 to
    // 0.036358833. Halfway it is (2 + 0.036358833) / 2 = 1.018179433, about -0.16 dB.
    for (const auto& [resonance, db] :
         std::vector<std::pair<float, double>>{{0.0f, -20.0 * std::log10(2.0)},
                                               {1.0f, -20.0 * std::log10(0.036358833)},
                                               {0.5f, -20.0 * std::log10(1.018179433)}})
    {
        SCOPED_TRACE(resonance);
        mModel.Parameter(kCutoff).mValue = 0.5f;
        mModel.Parameter(kRes).mValue = resonance;
        TarvoFilterScreen& screen = BuildTarvo(CutoffAndResonance());
        EXPECT_NEAR(ResponseAt(screen, {1.0})[0], db, 1e-3);
    }
    // Ties the constant to the rounded 28.79 dB which the picture test expects at the cutoff for
    // full resonance, so the two tests cannot drift apart unnoticed.
    EXPECT_NEAR(-20.0 * std::log10(0.036358833), 28.79, 0.01);
}

// Diderar responses at f / fc: the corners of the notch (width 50) one octave either side, of
// the band-pass (width 200) four octaves; each corner term is 1/2 there (100 log10 0.5).
struct DiderarCase
{
    size_t mModeItem;
    // The normalized value put into the model, while mWidth is what the screen must make of it on
    // the range of the mode: 1 becomes 50 in the notch but 200 in the band-pass.
    float mWidthValue;
    float mWidth;
    std::vector<std::pair<double, double>> mResponse; // (f / fc, dB)
};

class DiderarModeTest : public FilterModelScreensFixture,
                        public ::testing::WithParamInterface<DiderarCase>
{
};

TEST_P(DiderarModeTest, CornersOfTheMode)
{
    const DiderarCase& row = GetParam();
    mModel.Parameter(kCutoff).mValue = 0.5f;
    ZarizuvAzurodOduviz& screen =
        BuildDiderar(Param("Cutoff", "CUTOFF") + Param("Mode", "DMODE") + Param("Width", "WIDTH"));
    // The width goes into the model without a notification. The mode change that follows must read
    // it again on the new mode's range, so exchanging the two lines would leave the screen with a
    // width from an earlier value.
    mModel.Parameter(kDiderarWidth).mValue = row.mWidthValue;
    Change(screen, kDiderarMode, ItemValue(row.mModeItem, 6));
    EXPECT_EQ(screen.GetMode(), static_cast<int32_t>(row.mModeItem));
    EXPECT_FLOAT_EQ(screen.GetWidth(), row.mWidth);
    std::vector<double> ratios;
    for (const auto& point : row.mResponse)
    {
        ratios.push_back(point.first);
    }
    const std::vector<float> values = ResponseAt(screen, ratios);
    for (size_t i = 0; i < values.size(); ++i)
    {
        // A width of 50 puts the corners one octave from the cutoff, and a corner term is 1 / (1 +
        // 2^(4 n)) at n octaves beyond its corner. At the notch's centre n = 1 gives 1/17, or
        // -123.045 dB. Width 5 means 0.1 octave, hence exp2(0.4). The band-pass multiplies its two
        // terms: at width 70 and 1.4 octaves up, one is 1/2 and the other, 2.8 octaves inside, is
        // 1 / (1 + 2^-11.2).
        EXPECT_NEAR(values[i], row.mResponse[i].second, 2e-3) << ratios[i];
    }
}

// 100 log10(1/2) = -30.103, 100 log10(1/17) = -123.045, 100 log10(16/17) = -2.633.
INSTANTIATE_TEST_SUITE_P(
    Modes, DiderarModeTest,
    ::testing::Values(
        DiderarCase{0, 0.5f, 135.0f, {{1.0, -30.103}, {2.0, -123.045}, {0.5, -2.633}}},
        DiderarCase{1, 0.5f, 135.0f, {{1.0, -30.103}, {2.0, -2.633}, {0.5, -123.045}}},
        DiderarCase{2, 1.0f, 50.0f, {{0.5, -30.103}, {2.0, -30.103}, {1.0, -123.045}}},
        DiderarCase{2, 0.0f, 5.0f, {{1.0, 100.0 * std::log10(1.0 / (1.0 + std::exp2(0.4)))}}},
        DiderarCase{3, 1.0f, 200.0f, {{16.0, -30.103}, {1.0 / 16.0, -30.103}, {1.0, -0.0013}}},
        DiderarCase{
            3, 0.0f, 70.0f, {{std::exp2(1.4), 100.0 * std::log10(0.5 / (1.0 + std::exp2(-11.2)))}}},
        // Past the table: nothing is written, the 0 dB line.
        DiderarCase{5, 0.5f, 135.0f, {{1.0, 0.0}, {0.01, 0.0}, {10.0, 0.0}}}));

TEST_F(FilterModelScreensTest, DiderarWidthIsStoredInEveryModeAndRedrawsOnlyNotchAndBandPass)
{
    ZarizuvAzurodOduviz& screen = BuildDiderar(Param("Mode", "DMODE") + Param("Width", "WIDTH"));
    EXPECT_FALSE(HasSlot(screen, "SetMode"));
    // The start value 0.5 is stored as it stands: it lies below both ranges, so the bound
    // parameter has not been mapped yet.
    EXPECT_FLOAT_EQ(screen.GetWidth(), 0.5f);
    EXPECT_FLOAT_EQ(screen.GetNotchWidthRange().GetMin(), 5.0f);
    EXPECT_FLOAT_EQ(screen.GetBandPassWidthRange().GetMax(), 200.0f);

    struct Row
    {
        size_t mMode;
        float mValue;
        float mWidth;
        // Whether the width change alone asks for a redraw: low-pass and high-pass store the width
        // but do not draw with it.
        bool mDirty;
    };

    for (const Row& row :
         {Row{0, 0.25f, 102.5f, false}, Row{1, 0.5f, 135.0f, false}, Row{2, 0.5f, 27.5f, true},
          Row{3, 1.0f, 200.0f, true}, Row{3, 1.0f, 200.0f, false}})
    {
        SCOPED_TRACE(row.mMode);
        // Each row starts from the low end of its range: the mode notification reads a width of 0
        // as 5 in the notch and 70 otherwise. The change that follows is then a real one, for
        // example from 70 to 102.5 in low-pass, and a false flag there cannot come from an equal
        // width.
        mModel.Parameter(kDiderarWidth).mValue = 0.0f;
        bool ignored = false;
        mModel.Parameter(kDiderarMode).mValue = ItemValue(row.mMode, 6);
        screen.OnParameterChanged(kDiderarMode, ignored);
        if (row.mMode == 3 && !row.mDirty)
        {
            // Unchanged: the width was already 200 before this change.
            mModel.Parameter(kDiderarWidth).mValue = row.mValue;
            // The first notification takes the width from 70 to 200, so the one under test finds
            // the same value and must leave the flag alone. Rows are told apart by mode and
            // expected flag, as the last two are otherwise equal.
            screen.OnParameterChanged(kDiderarWidth, ignored);
        }
        mModel.Parameter(kDiderarWidth).mValue = row.mValue;
        bool dirty = false;
        screen.OnParameterChanged(kDiderarWidth, dirty);
        EXPECT_FLOAT_EQ(screen.GetWidth(), row.mWidth);
        EXPECT_EQ(dirty, row.mDirty);
    }
}

TEST_F(FilterModelScreensTest, DiderarSlotRereadsTheBoundWidthOnTheNewModesRange)
{
    mModel.Parameter(kDiderarWidth).mValue = 0.5f;
    ZarizuvAzurodOduviz& screen = BuildDiderar(Param("Width", "WIDTH"));
    EXPECT_EQ(screen.GetModeTable(),
              (std::map<std::string, int32_t>{{"eLP", 0}, {"eHP", 1}, {"eNotch", 2}, {"eBP", 3}}));

    struct Row
    {
        const char* mName;
        int32_t mMode;
        float mWidth;
    };

    // The parameter stays at 0.5 throughout and only the range under it changes: 5 .. 50 gives
    // 27.5 for the notch, 70 .. 200 gives 135 for the other modes. "eFoo" is not in the table and
    // keeps the band-pass with its width. The rows depend on their order, since each starts from
    // the mode the previous one left.
    for (const Row& row : {Row{"eNotch", 2, 27.5f}, Row{"eBP", 3, 135.0f}, Row{"eFoo", 3, 135.0f},
                           Row{"eNotch", 2, 27.5f}, Row{"eLP", 0, 135.0f}, Row{"eHP", 1, 135.0f}})
    {
        SCOPED_TRACE(row.mName);
        CallTextSlot(screen, "SetMode", row.mName);
        EXPECT_EQ(screen.GetMode(), row.mMode);
        EXPECT_FLOAT_EQ(screen.GetWidth(), row.mWidth);
    }

    // An unbound "Width" keeps the stored width across mode changes.
    mModel.Parameter(kCutoff).mValue = 0.5f;
    ZarizuvAzurodOduviz& unbound = BuildDiderar(Param("Cutoff", "CUTOFF"));
    CallTextSlot(unbound, "SetMode", "eNotch");
    EXPECT_FLOAT_EQ(unbound.GetWidth(), 0.5f);
    ZarizuvAzurodOduviz& modeOnly =
        BuildDiderar(Param("Cutoff", "CUTOFF") + Param("Mode", "DMODE"));
    // The same rule with the mode coming from a parameter: without a "Width" binding there is
    // nothing to read again, so the stored 0.5 survives the change to band-pass.
    Change(modeOnly, kDiderarMode, ItemValue(3, 6));
    EXPECT_EQ(modeOnly.GetMode(), 3);
    EXPECT_FLOAT_EQ(modeOnly.GetWidth(), 0.5f);
}

// Orvex at f / fc with w = fc: type 1 gives 1 / d at the cutoff, type 0 sqrt(2) / d; resonance
// 0 is q = 0.1.
struct OrvexCase
{
    int mTypeItem; // -1: "Type" unbound
    float mResonance;
    std::vector<std::pair<double, double>> mResponse; // (f / fc, dB)
};

class OrvexTypeTest : public FilterModelScreensFixture,
                      public ::testing::WithParamInterface<OrvexCase>
{
};

TEST_P(OrvexTypeTest, ResponseOfTheType)
{
    const OrvexCase& row = GetParam();
    mModel.Parameter(kCutoff).mValue = 0.5f;
    mModel.Parameter(kRes).mValue = row.mResonance;
    OrvexFilterScreen& screen =
        BuildOrvex(CutoffAndResonance() + (row.mTypeItem >= 0 ? Param("Type", "OTYPE") : ""));
    // An unbound "Type" gets no notification at all, so the row with -1 checks the type a fresh
    // screen starts with. Its expected values are those of type 1.
    if (row.mTypeItem >= 0)
    {
        Change(screen, kOrvexType, ItemValue(static_cast<size_t>(row.mTypeItem), 3));
    }
    std::vector<double> ratios;
    for (const auto& point : row.mResponse)
    {
        ratios.push_back(point.first);
    }
    const std::vector<float> values = ResponseAt(screen, ratios);
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (std::isinf(row.mResponse[i].second))
        {
            // Infinities are compared for equality because the difference of two equal ones is
            // NaN, which no tolerance accepts.
            EXPECT_EQ(values[i], row.mResponse[i].second) << ratios[i];
        }
        else
        {
            EXPECT_NEAR(values[i], row.mResponse[i].second, 2e-3) << ratios[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, OrvexTypeTest,
    ::testing::Values(
        // Low-pass, d = 2 - 0.05.
        OrvexCase{-1, 0.0f, {{1.0, -10.0 * std::log10(1.95)}, {0.01, 0.0}, {100.0, -40.0}}},
        OrvexCase{1, 0.0f, {{1.0, -10.0 * std::log10(1.95)}}},
        // q = 15, k = 2, d = 0: 1 / (1 - x^2) on the way to the cutoff.
        OrvexCase{1,
                  1.0f,
                  {{0.99, -10.0 * std::log10(1.0 - 0.9801)},
                   {0.999, -10.0 * std::log10(1.0 - 0.998001)}}},
        // High-pass-like, d = 2 - 0.075: x at the low end, 1 at the high end.
        OrvexCase{0,
                  0.0f,
                  {{1.0, 10.0 * std::log10(std::sqrt(2.0) / 1.925)}, {0.01, -20.0}, {100.0, 0.0}}},
        OrvexCase{2, 0.5f, {{1.0, -HUGE_VAL}, {0.01, -HUGE_VAL}, {100.0, -HUGE_VAL}}}));

TEST_F(FilterModelScreensTest, OrvexCutoffBelowTheFloorDrawsAtTheFloor)
{
    std::vector<std::vector<float>> curves;
    // On the 0 .. 10 range these settings are 0, 5 and 10 Hz, all under the floor. GetCutoff()
    // still reports them unchanged, so the floor must act inside the response.
    for (const float cutoff : {0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(cutoff);
        mModel.Parameter(kResWide).mValue = cutoff;
        mModel.Parameter(kRes).mValue = 0.0f;
        OrvexFilterScreen& screen =
            BuildOrvex(Param("Cutoff", "RES_WIDE") + Param("Resonance", "RES"));
        EXPECT_FLOAT_EQ(screen.GetCutoff(), 10.0f * cutoff);
        std::vector<float> values(1, 0.0f);
        screen.ComputeResponse({20.0009995f}, values);
        // -2.9 dB is the level this type has exactly at its cutoff, which shows that the filter is
        // computed as if tuned to the probed frequency and not to 0, 5 or 10 Hz.
        EXPECT_NEAR(values[0], -10.0 * std::log10(1.95), 1e-3);
        screen.UpdateCurve();
        curves.push_back(screen.GetValues());
    }
    // Exact equality is intended: once the floor applies, the three curves come from the same
    // numbers.
    EXPECT_EQ(curves[0], curves[1]);
    EXPECT_EQ(curves[0], curves[2]);
}

TEST_F(FilterModelScreensTest, OrvexFullResonanceRisesOutOfTheTopTowardsTheCutoff)
{
    mModel.Parameter(kCutoff).mValue = 0.5f;
    mModel.Parameter(kResWide).mValue = 1.0f;
    OrvexFilterScreen& screen =
        BuildOrvex(Param("Cutoff", "CUTOFF") + Param("Resonance", "RES_WIDE"),
                   R"(dB-scale-min="-40" dB-scale-max="20")");
    EXPECT_FLOAT_EQ(screen.GetResonanceRange().GetMax(), 10.0f);
    // A resonance of 10 on a range that ends at 10 maps to the same 15 as a resonance of 1 on a
    // range that ends at 1. The position within the range counts, not the raw value.
    EXPECT_FLOAT_EQ(screen.MappedQ(), 15.0f);
    screen.UpdateCurve();
    // The neighbour below the cutoff is read next, so the index must be at least 1; a cutoff in
    // the middle of the axis keeps it far from the start. Point heights count upwards from the
    // bottom, so 210 is ten pixels above a screen of 200.
    const size_t at = NearestFrequency(screen, screen.GetCutoff());
    // Beyond the top on both sides of the cutoff, the low end at 0 dB (2/3 of the height).
    EXPECT_FLOAT_EQ(screen.GetPoints()[at - 1].y, 210.0f);
    EXPECT_NEAR(screen.GetPoints()[0].y, 200.0f * 40.0f / 60.0f, 0.5f);
    ExpectFiniteGeometry(screen);
}

// The vertical drag target of each screen and mode; the horizontal one is always "Cutoff_Cont".
struct FilterModelDragCase
{
    const char* mTag;
    const char* mModeRole;
    const char* mModeParam;
    float mModeValue;
    const char* mVerticalTarget; // nullptr: none
};

class FilterModelDragTest : public FilterModelScreensFixture,
                            public ::testing::WithParamInterface<FilterModelDragCase>
{
};

TEST_P(FilterModelDragTest, VerticalDragEditsTheScreensTarget)
{
    const FilterModelDragCase& row = GetParam();
    // The targets of all rows are watched together, bound or not, so an edit that lands on a wrong
    // parameter is caught too.
    const std::vector<const char*> watched{"CUTOFF_CONT", "RES_CONT", row.mModeParam, "WIDTH_CONT"};
    for (const char* name : watched)
    {
        mModel.Parameter(Id(name)).mValue = 0.5f;
    }
    mModel.Parameter(Id(row.mModeParam)).mValue = row.mModeValue;
    std::string params = Param("Cutoff_Cont", "CUTOFF_CONT") + Param("Resonance_Cont", "RES_CONT") +
                         Param(row.mModeRole, row.mModeParam);
    // Other screens reject a role they do not have and would fail to build, so "Width_Cont" is
    // added for this tag alone.
    if (std::string(row.mTag) == "vezoridivevu_rivavov")
    {
        params += Param("Width_Cont", "WIDTH_CONT");
    }
    IFilterScreen& screen = BuildScreen<IFilterScreen>(row.mTag, "", params);
    // The mode was written straight into the model. The screen has to hear of it before the drag,
    // because the mode decides which parameter a vertical drag edits.
    screen.UpdateViewFromModel(Id(row.mModeParam));
    // 20 pixels up lock the vertical axis, 30 more add 30 / 750.
    DragFilterScreen(screen, {{100.0f, 80.0f}, {100.0f, 50.0f}});
    for (const char* name : watched)
    {
        SCOPED_TRACE(name);
        const bool target =
            row.mVerticalTarget != nullptr && std::string(row.mVerticalTarget) == name;
        // The mode parameter starts at its own row's value. For the phaser it is also the drag
        // target, so "ORDER" must go from 0.5 to 0.54.
        const float before = std::string(name) == row.mModeParam ? row.mModeValue : 0.5f;
        EXPECT_NEAR(mModel.Parameter(Id(name)).mValue, before + (target ? 0.04f : 0.0f), 1e-5);
    }
    // 40 pixels right: "Cutoff_Cont" in every screen.
    DragFilterScreen(screen, {{120.0f, 100.0f}, {160.0f, 100.0f}});
    // Of the 60 pixels, the first 20 lock the axis and 40 count. Starting from exactly 0.5 also
    // confirms that the vertical drag before it left the cutoff alone.
    EXPECT_NEAR(mModel.Parameter(kCutoffCont).mValue, 0.5f + 40.0f / 750.0f, 1e-5);
}

// Diderar edits its width in notch and band-pass (0.4 and 0.55) and has no vertical target in
// low-pass, high-pass or past its table (0, 0.2 and 0.9), the modes in which the width does not
// shape the curve.
INSTANTIATE_TEST_SUITE_P(
    Screens, FilterModelDragTest,
    ::testing::Values(
        FilterModelDragCase{"filterscreen_phaser", "Order", "ORDER", 0.5f, "ORDER"},
        FilterModelDragCase{"filterscreen_tarvo", "Mode", "MODE", 0.5f, "RES_CONT"},
        FilterModelDragCase{"filterscreen_orvex", "Type", "OTYPE", 0.5f, "RES_CONT"},
        FilterModelDragCase{"vezoridivevu_rivavov", "Mode", "DMODE", 0.0f, nullptr},
        FilterModelDragCase{"vezoridivevu_rivavov", "Mode", "DMODE", 0.2f, nullptr},
        FilterModelDragCase{"vezoridivevu_rivavov", "Mode", "DMODE", 0.4f, "WIDTH_CONT"},
        FilterModelDragCase{"vezoridivevu_rivavov", "Mode", "DMODE", 0.55f, "WIDTH_CONT"},
        FilterModelDragCase{"vezoridivevu_rivavov", "Mode", "DMODE", 0.9f, nullptr}));

// Every screen with every role bound, every mode item, and each role at 0, 0.5 and 1 while the
// others sit in the middle; also on a cutoff range that reaches 0 Hz. Each response is also
// computed once more under an allocation counter.
struct FilterModelSweepCase
{
    const char* mTag;
    std::vector<std::pair<const char*, const char*>> mRoles; // (title, parameter)
    // It must also appear in mRoles; otherwise the notification for a mode item would reach a
    // screen that does not bind the parameter.
    const char* mModeParam;                                  // stepped through its items
    size_t mModeItems;
};

class FilterModelSweepTest : public FilterModelScreensFixture,
                             public ::testing::WithParamInterface<FilterModelSweepCase>
{
};

TEST_P(FilterModelSweepTest, EveryVertexHandedToTheStripsIsFinite)
{
    const FilterModelSweepCase& row = GetParam();
    // The second pass puts the base roles on 0 .. 10: cutoffs down to 0 Hz, resonances above 1.
    for (const bool wide : {false, true})
    {
        SCOPED_TRACE(wide);
        // In the wide pass all four base roles share "RES_WIDE", so its id appears four times in
        // the list and the same settings are repeated. They move together there: a value of 0
        // means a cutoff of 0 Hz and a resonance of 0 at once.
        const std::vector<std::pair<const char*, const char*>> base{
            {"Cutoff", wide ? "RES_WIDE" : "CUTOFF"},
            {"Cutoff_Cont", wide ? "RES_WIDE" : "CUTOFF_CONT"},
            {"Resonance", wide ? "RES_WIDE" : "RES"},
            {"Resonance_Cont", wide ? "RES_WIDE" : "RES_CONT"}};
        std::string params;
        std::vector<int32_t> ids;
        for (const auto& [title, param] : base)
        {
            params += Param(title, param);
            ids.push_back(Id(param));
        }
        for (const auto& [title, param] : row.mRoles)
        {
            params += Param(title, param);
            ids.push_back(Id(param));
        }
        IFilterScreen& screen = BuildScreen<IFilterScreen>(
            row.mTag, R"(draw-glow="true" adaptative-y-axis="true")", params);
        const int32_t mode = Id(row.mModeParam);
        for (size_t item = 0; item < row.mModeItems; ++item)
        {
            for (const int32_t varied : ids)
            {
                for (const float value : {0.0f, 0.5f, 1.0f})
                {
                    SCOPED_TRACE(testing::Message()
                                 << "item " << item << " id " << varied << " at " << value);
                    for (const int32_t id : ids)
                    {
                        // Every parameter is written again at each step, so no setting leaks from
                        // the previous one and a failure can be repeated from its trace alone.
                        Change(screen, id, id == varied ? value : 0.5f);
                    }
                    if (varied != mode)
                    {
                        // The loop above left the mode at 0.5, so the item is set afterwards. When
                        // the mode itself is varied, it keeps the 0, 0.5 or 1 under test.
                        Change(screen, mode, ItemValue(item, row.mModeItems));
                    }
                    screen.UpdateCurve();
                    ExpectFiniteGeometry(screen);
                    // The response runs at draw time: it allocates nothing.
                    std::vector<float> values(screen.GetFrequencies().size(), 0.0f);
                    {
                        TestSupport::AllocationCounter counter;
                        screen.ComputeResponse(screen.GetFrequencies(), values);
                        EXPECT_EQ(counter.Count(), 0);
                    }
                    // The assertions in ExpectFiniteGeometry do not end this test, so it stops
                    // here at the first bad setting. For Diderar a pass has 6 items * 7 roles * 3
                    // values = 126 settings, and each could fail for many vertices.
                    if (HasFailure())
                    {
                        return;
                    }
                }
            }
        }
    }
}

// "MODE" is continuous and has no items, so the 5 for Tarvo is just a number of steps across its
// range. The other counts equal the items which the fixture gives the parameters.
INSTANTIATE_TEST_SUITE_P(
    Screens, FilterModelSweepTest,
    ::testing::Values(FilterModelSweepCase{"filterscreen_phaser", {{"Order", "ORDER"}}, "ORDER", 4},
                      FilterModelSweepCase{"filterscreen_tarvo", {{"Mode", "MODE"}}, "MODE", 5},
                      FilterModelSweepCase{
                          "vezoridivevu_rivavov",
                          {{"Mode", "DMODE"}, {"Width", "WIDTH"}, {"Width_Cont", "WIDTH_CONT"}},
                          "DMODE",
                          6},
                      FilterModelSweepCase{"filterscreen_orvex", {{"Type", "OTYPE"}}, "OTYPE", 3}));

TEST_F(FilterModelScreensTest, PhaserSlotCountsOfAnySizeDrawWithoutAllocatingByThem)
{
    mModel.Parameter(kCutoff).mValue = 0.5f;
    PhaserFilterScreen& screen = BuildPhaser(Param("Cutoff", "CUTOFF"), R"(draw-glow="true")");
    const std::vector<float> frequencies = screen.GetFrequencies();
    std::vector<float> values(frequencies.size(), 0.0f);
    // The slot takes any int and must store it unchanged. INT_MIN is the hard case, since it has
    // no positive counterpart in int: dropping the sign or multiplying the count in int would
    // overflow.
    for (const int count : {INT_MAX, INT_MIN, -1, 1000000, 0})
    {
        SCOPED_TRACE(count);
        CallIntSlot(screen, "SetOrder", count);
        EXPECT_EQ(screen.GetStageCount(), count);
        {
            TestSupport::AllocationCounter counter;
            screen.ComputeResponse(frequencies, values);
            EXPECT_EQ(counter.Count(), 0);
        }
        screen.UpdateCurve();
        ExpectFiniteGeometry(screen);
        // The geometry follows the width: two values per pixel, at most a segment's four
        // vertices and a bevel's two per value.
        EXPECT_EQ(screen.GetValues().size(), 1000u);
        EXPECT_LE(screen.GetLineStrip().size(), 2u * 6u * 1000u);
    }
}
} // namespace
} // namespace Kestavo::ScreensTest
