// The formant filter screen built from GUI XML: the vowel table interpolated between rows, the
// shift and Q applied to every formant, the peaks of the drawn curve at the formants, values that
// change nothing, and a fresh screen whose Q is still 0.
#include "CombFormantClusterFixture.h"

#include <array>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::FormantFilterScreen;

class FormantFilterScreenTest : public CombFormantClusterFixture
{
protected:
    static std::string AllRoles()
    {
        return Param("FreqShift", "SHIFT") + Param("FreqShift_Cont", "SHIFT_CONT") +
               Param("Q", "FQ") + Param("Q_Cont", "FQ_CONT") + Param("Vowel", "VOWEL");
    }

    /** All roles bound; shift and Q in their plain units (ranges 0 .. 4), the vowel normalized. */
    FormantFilterScreen& Formant(float vowel, float shift, float q)
    {
        FormantFilterScreen& screen = BuildFormant("", AllRoles());
        Change(screen, kVowel, vowel);
        Change(screen, kShift, shift / 4.0f);
        Change(screen, kFq, q / 4.0f);
        return screen;
    }
};

struct FormantCase
{
    const char* mName;
    float mVowel; // normalized
    float mShift;
    float mQ;
    std::array<float, 4> mFrequencies; // unshifted, Hz
    std::array<float, 4> mLevels;      // dB
    std::array<float, 4> mBandwidths;  // Hz
};

class FormantResponseTest : public FormantFilterScreenTest,
                            public ::testing::WithParamInterface<FormantCase>
{
};

TEST_P(FormantResponseTest, FormantsOfTheInterpolatedVowelShiftedAndSharpened)
{
    const FormantCase& row = GetParam();
    FormantFilterScreen& screen = Formant(row.mVowel, row.mShift, row.mQ);
    EXPECT_FLOAT_EQ(screen.GetVowelPosition(), 4.0f * row.mVowel);
    EXPECT_FLOAT_EQ(screen.GetFrequencyShift(), row.mShift);
    EXPECT_FLOAT_EQ(screen.GetQFactor(), row.mQ);
    screen.UpdateCurve();
    for (size_t k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_NEAR(screen.GetCentres()[k], row.mShift * row.mFrequencies[k], 1e-3);
        EXPECT_NEAR(screen.GetQValues()[k], row.mQ * row.mFrequencies[k] / row.mBandwidths[k],
                    1e-4);
        EXPECT_NEAR(20.0f * std::log10(screen.GetGains()[k]), row.mLevels[k], 1e-4);
    }
    // The first formant, the strongest, is a peak of the curve of about 15 dB.
    const float first = row.mShift * row.mFrequencies[0];
    const std::vector<float> around = ResponseAt(screen, {first / 1.1f, first, first * 1.1f});
    EXPECT_GT(around[1], around[0]);
    EXPECT_GT(around[1], around[2]);
    EXPECT_GT(around[1], 15.0f);
    EXPECT_LT(around[1], 16.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FormantResponseTest,
    ::testing::Values(
        // 650 Hz, Q value 650 / 80 = 8.125, gain 1.
        FormantCase{"FirstVowel",
                    0.0f,
                    1.0f,
                    1.0f,
                    {650, 1080, 2650, 2900},
                    {0, -6, -7, -8},
                    {80, 90, 120, 130}},
        // Position 0.5: halfway between rows 0 and 1, the first formant at 525 Hz times 2.
        FormantCase{"HalfwayShifted",
                    0.125f,
                    2.0f,
                    1.0f,
                    {525, 1350, 2525, 2850},
                    {0, -9, -8, -10},
                    {60, 85, 110, 125}},
        FormantCase{"SecondVowelExactly",
                    0.25f,
                    1.0f,
                    1.5f,
                    {400, 1620, 2400, 2800},
                    {0, -12, -9, -12},
                    {40, 80, 100, 120}},
        FormantCase{"BetweenTheLastTwo",
                    0.875f,
                    0.5f,
                    2.0f,
                    {301, 1100, 2400, 3300},
                    {0, -11, -15.5f, -16},
                    {40, 70, 100, 120}},
        // Position 4 uses row 4 exactly (t = 0), whatever row 0 holds.
        FormantCase{"LastVowelExactly",
                    1.0f,
                    1.0f,
                    2.0f,
                    {202, 1400, 2200, 3800},
                    {0, -12, -19, -20},
                    {40, 60, 100, 120}}),
    [](const ::testing::TestParamInfo<FormantCase>& param) { return param.param.mName; });

TEST_F(FormantFilterScreenTest, SameValuesAndControlRolesMarkNothingDirty)
{
    FormantFilterScreen& screen = Formant(0.3f, 1.0f, 1.0f);
    screen.UpdateCurve();
    const std::vector<float> before = screen.GetValues();
    for (const int32_t id : {kVowel, kShift, kFq, kShiftCont, kFqCont})
    {
        SCOPED_TRACE(id);
        if (id == kShiftCont || id == kFqCont)
        {
            mModel.Parameter(id).mValue = 0.9f;
        }
        bool dirty = false;
        screen.OnParameterChanged(id, dirty);
        EXPECT_FALSE(dirty);
        screen.UpdateViewFromModel(id);
        screen.UpdateCurve();
        EXPECT_EQ(screen.GetValues(), before);
    }
    // The vowel is 4 times the normalized value, not its range's value (0 .. 10).
    Change(screen, kVowel, 0.5f);
    EXPECT_FLOAT_EQ(screen.GetVowelPosition(), 2.0f);
    screen.UpdateCurve();
    EXPECT_NEAR(screen.GetCentres()[0], 290.0f, 1e-3);
}

TEST_F(FormantFilterScreenTest, FreshScreenWithQZeroDrawsAtTheBottom)
{
    FormantFilterScreen& screen = BuildFormant("", AllRoles());
    EXPECT_FLOAT_EQ(screen.GetQFactor(), 0.0f);
    EXPECT_FLOAT_EQ(screen.GetFrequencyShift(), 0.0f);
    screen.UpdateCurve();
    ASSERT_EQ(screen.GetPoints().size(), 1000u);
    EXPECT_TRUE(std::isnan(screen.GetValues()[500]));
    EXPECT_FLOAT_EQ(screen.GetPoints()[500].y, 0.0f);
    EXPECT_TRUE(AllVerticesFinite(screen));
}
} // namespace
} // namespace Kestavo::ScreensTest
