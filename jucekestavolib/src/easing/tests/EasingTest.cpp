/*
 * Checks the curve table, the curve formulas and the replaceable clock. Names are compared with a
 * second, literal list, and values with numbers computed apart from the code under test. Further
 * tests cover what single points cannot show: exact end values, the branch taken at a bounce
 * threshold, the symmetry of in and out curves and the size of the overshoot. The clock test
 * changes global state and puts it back before it ends.
 */
#include "easing/Easing.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Single-precision results of around 1 carry a few units of 1.2e-7 of rounding.
constexpr float kTolerance = 2e-6f;

TEST(EasingTest, NamesParseToTheirIndicesInTheSavedOrder)
{
    // Written out again instead of taken from kEasingNames, so that a reordered or renamed entry
    // in the table fails here.
    const char* const expected[] = {"Linear",
                                    "InQuad",
                                    "OutQuad",
                                    "InOutQuad",
                                    "InCubic",
                                    "OutCubic",
                                    "InOutCubic",
                                    "InQuart",
                                    "OutQuart",
                                    "InOutQuart",
                                    "InQuint",
                                    "OutQuint",
                                    "InOutQuint",
                                    "SineEaseIn",
                                    "SineEaseOut",
                                    "SineEaseInOut",
                                    "CircularEaseIn",
                                    "CircularEaseOut",
                                    "CircularEaseInOut",
                                    "ExponentialEaseIn",
                                    "ExponentialEaseOut",
                                    "ExponentialEaseInOut",
                                    "ElasticEaseIn",
                                    "ElasticEaseOut",
                                    "ElasticEaseInOut",
                                    "BackEaseIn",
                                    "BackEaseOut",
                                    "BackEaseInOut",
                                    "BounceEaseIn",
                                    "BounceEaseOut",
                                    "BounceEaseInOut"};
    // Fatal on purpose: with lists of different length the loop below would read past the end of
    // this one.
    ASSERT_EQ(std::size(expected), kEasingCount);
    for (uint32_t index = 0; index < kEasingCount; ++index)
    {
        EXPECT_EQ(kEasingNames[index], expected[index]);
        EXPECT_EQ(ParseEasingFunction(expected[index]), index) << expected[index];
    }
}

TEST(EasingTest, OtherTextsGiveLinear)
{
    // Covers wrong case, a space after or before the name, the empty text, a part of a name and a
    // number; none of them is trimmed or converted.
    for (const char* text : {"inoutquad", "InOutQuad ", " InOutQuad", "", "Bounce", "31"})
    {
        EXPECT_EQ(ParseEasingFunction(text), 0u) << '"' << text << '"';
    }
    // A parser that returned 0 for everything would pass the loop above; this hit at index 3 rules
    // that out.
    EXPECT_EQ(ParseEasingFunction(std::string("InOutQuad")), 3u);
}

TEST(EasingTest, IndicesAboveTheTableGiveTheProgress)
{
    for (const uint32_t type : {31u, 32u, 1000u, 0xffffffffu})
    {
        // The progress must come back bit for bit, even -2.5, since the linear case neither clamps
        // nor computes.
        for (const float x : {0.0f, 0.3f, 1.0f, -2.5f})
        {
            EXPECT_EQ(ApplyEasing(x, type), x) << type;
        }
    }
}

struct Point
{
    uint32_t mType;
    float mX;
    // Kept in double, so the expected value does not add a float rounding of its own to the one
    // being measured.
    double mExpected;
};

class EasingValueTest : public ::testing::TestWithParam<Point>
{
};

// Values worked out by hand from each curve's formula.
const Point kPoints[] = {
    {0, 0.3f, 0.3},
    {1, 0.25f, 0.0625},
    {2, 0.25f, 0.4375},
    {3, 0.25f, 0.125},
    {3, 0.5f, 0.5},
    {3, 0.75f, 0.875},
    {4, 0.5f, 0.125},
    {5, 0.5f, 0.875},
    {6, 0.25f, 0.0625},
    {6, 0.75f, 0.9375},
    {7, 0.5f, 0.0625},
    {8, 0.5f, 0.9375},
    {9, 0.25f, 0.03125},
    {9, 0.75f, 0.96875},
    {10, 0.5f, 0.03125},
    {11, 0.5f, 0.96875},
    {12, 0.25f, 0.015625},
    {12, 0.75f, 0.984375},
    {13, 0.5f, 1.0 - std::sqrt(0.5)},
    {14, 0.5f, std::sqrt(0.5)},
    {15, 0.25f, 0.5 * (1.0 - std::sqrt(0.5))},
    {15, 0.5f, 0.5},
    {16, 0.5f, 1.0 - std::sqrt(0.75)},
    {17, 0.5f, std::sqrt(0.75)},
    {18, 0.25f, 0.5 * (1.0 - std::sqrt(0.75))},
    {18, 0.75f, 0.5 * (std::sqrt(0.75) + 1.0)},
    {19, 0.5f, 0.03125},
    {19, 1.0f, 1.0},
    {20, 0.5f, 0.96875},
    {20, 0.0f, 0.0},
    {21, 0.25f, 0.015625},
    {21, 0.75f, 0.984375},
    {22, 0.0f, 0.0},
    // sin(13 pi / 4) = -sin(pi / 4).
    {22, 0.5f, -std::sqrt(0.5) / 32.0},
    {23, 0.0f, 0.0},
    {23, 0.5f, 1.0 + std::sqrt(0.5) / 32.0},
    {24, 0.25f, -std::sqrt(0.5) / 64.0},
    {24, 0.75f, 1.0 + std::sqrt(0.5) / 64.0},
    {25, 0.5f, 0.125 - 0.5 / 6.0},
    {25, 1.0f, 1.0},
    {26, 0.5f, 1.0 - (0.125 - 0.5 / 6.0)},
    {26, 0.0f, 0.0},
    {27, 0.25f, -0.1875},
    {27, 0.75f, 1.1875},
    {28, 0.5f, 0.28125},
    {29, 0.25f, 0.47265625},
    {29, 0.5f, 0.71875},
    {29, 0.8f, 12.066482 * 0.64 - 19.635458 * 0.8 + 8.898061},
    {29, 0.95f, 0.973},
    {29, 1.0f, 1.0},
    {30, 0.25f, 0.140625},
    {30, 0.75f, 0.859375},
};

TEST_P(EasingValueTest, GivesTheCurvesValue)
{
    const Point& point = GetParam();
    EXPECT_NEAR(ApplyEasing(point.mX, point.mType), point.mExpected, kTolerance);
}

// Names each case by its position in kPoints, not by its curve: case 4 is type 3 at x = 0.5. A
// point inserted in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(Curves, EasingValueTest, ::testing::ValuesIn(kPoints),
                         [](const ::testing::TestParamInfo<Point>& param)
                         { return std::to_string(param.index); });

// Without their special cases these ends would be off by 2^-10 or half of it, for example
// 0.0009765625 for type 19 at 0. The opposite ends of types 19 and 20 come out of 2^0 = 1 and are
// among kPoints.
TEST(EasingTest, ExponentialEndsAreExact)
{
    EXPECT_EQ(ApplyEasing(0.0f, 19), 0.0f);
    EXPECT_EQ(ApplyEasing(1.0f, 20), 1.0f);
    EXPECT_EQ(ApplyEasing(0.0f, 21), 0.0f);
    EXPECT_EQ(ApplyEasing(1.0f, 21), 1.0f);
}

TEST(EasingTest, BounceThresholdIsComparedInDoublePrecision)
{
    // The float nearest 4/11 lies above it once widened, so the second parabola applies.
    const float p = 4.0f / 11.0f;
    ASSERT_GE(static_cast<double>(p), 4.0 / 11.0);
    const float second = 9.075f * p * p - 9.9f * p + 3.4f;
    const float first = 7.5625f * p * p;
    // Both parabolas give 1 at exactly 4/11, so here they differ only by rounding. If they were
    // equal, the check below could not tell which branch ran.
    ASSERT_NE(first, second);
    EXPECT_EQ(ApplyEasing(p, 29), second);
}

// The rule is in(x) = 1 - out(1 - x): for type 1 at 0.25, 0.0625 = 1 - 0.9375. The 21 steps
// include both ends; the two-sided curves are not in the list.
TEST(EasingTest, EveryInCurveMirrorsItsOutCurve)
{
    const std::pair<uint32_t, uint32_t> pairs[] = {{1, 2},   {4, 5},   {7, 8},   {10, 11},
                                                   {13, 14}, {16, 17}, {19, 20}, {22, 23},
                                                   {25, 26}, {28, 29}};
    for (const auto& [in, out] : pairs)
    {
        for (int i = 0; i <= 20; ++i)
        {
            const float x = static_cast<float>(i) / 20.0f;
            // The exponential and elastic curves lose a few more bits around their steep part.
            EXPECT_NEAR(ApplyEasing(x, in), 1.0f - ApplyEasing(1.0f - x, out), 1e-5f)
                << kEasingNames[in] << " at " << x;
        }
    }
}

TEST(EasingTest, TwoSidedBackOvershootsFurtherThanOneSided)
{
    // The extremes start at the curves' normal limits, so they move only if a curve really leaves
    // [0, 1].
    float lowestIn = 0.0f;
    float lowestInOut = 0.0f;
    float highestOut = 1.0f;
    for (int i = 0; i <= 100; ++i)
    {
        const float x = static_cast<float>(i) / 100.0f;
        lowestIn = std::min(lowestIn, ApplyEasing(x, 25));
        highestOut = std::max(highestOut, ApplyEasing(x, 26));
        lowestInOut = std::min(lowestInOut, ApplyEasing(x, 27));
    }
    EXPECT_LT(lowestIn, 0.0f);
    EXPECT_GT(highestOut, 1.0f);
    // Type 25 dips to about -0.014, while type 27 already reaches -0.1875 at x = 0.25.
    EXPECT_LT(lowestInOut, lowestIn);
}

// Source is a plain function pointer, which only a lambda without captures converts to, so the
// time has to live outside the test.
int64_t gNow = 0;

TEST(EasingTest, AnimationClockTakesTheTestsTime)
{
    const int64_t before = AnimationClock::Now();
    AnimationClock::SetSource([] { return gNow; });
    gNow = 42;
    EXPECT_EQ(AnimationClock::Now(), 42);
    gNow = 7'000'000;
    EXPECT_EQ(AnimationClock::Now(), 7'000'000);
    // The source is global, so left in place it would also serve later tests in this process. The
    // EXPECT checks above do not end the test when they fail, so this line is still reached.
    AnimationClock::SetSource(nullptr);
    EXPECT_GE(AnimationClock::Now(), before);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
