/*
 * Checks InterpolateWithCurve, which goes from one point to another along a line or a bend set by
 * the curve argument. The typed tests run the same checks for float and double, and the last test
 * compares the two.
 */
#include "math/InterpolateWithCurve.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Kestavo;

namespace
{
template <typename T> class InterpolateWithCurveTest : public ::testing::Test
{
};

using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(InterpolateWithCurveTest, Precisions);

TYPED_TEST(InterpolateWithCurveTest, StepsLinesAndBends)
{
    using T = TypeParam;
    const T tolerance = std::numeric_limits<T>::epsilon() * T(16);
    // Extreme curves turn into steps: at 1000 the first value holds even at the far end, and at
    // -1000 the second value is there from the start.
    for (const T x : {T(0), T(0.3), T(1)})
    {
        EXPECT_EQ(InterpolateWithCurve(T(0), T(2), T(1), T(6), x, T(1000)), T(2));
        EXPECT_EQ(InterpolateWithCurve(T(0), T(2), T(1), T(6), x, T(-1000)), T(6));
    }
    // Both points have the same x, so there is no slope to follow, and the mean (2 + 6) / 2 = 4 is
    // expected.
    EXPECT_EQ(InterpolateWithCurve(T(1), T(2), T(1), T(6), T(5), T(3)), T(4));
    // Curve 0 is a straight line: 2 + 0.25 * (6 - 2) = 3.
    EXPECT_NEAR(InterpolateWithCurve(T(0), T(2), T(1), T(6), T(0.25), T(0)), T(3), tolerance);

    // Bends stay between the end points and meet them at the ends.
    for (const T curve : {T(-5), T(-0.5), T(0.5), T(5)})
    {
        EXPECT_NEAR(InterpolateWithCurve(T(0), T(2), T(1), T(6), T(0), curve), T(2), tolerance);
        EXPECT_NEAR(InterpolateWithCurve(T(0), T(2), T(1), T(6), T(1), curve), T(6), tolerance);
        const T middle = InterpolateWithCurve(T(0), T(2), T(1), T(6), T(0.5), curve);
        EXPECT_GT(middle, T(2));
        EXPECT_LT(middle, T(6));
    }
    // A negative curve leaves the first point fast, a positive one arrives at the second fast;
    // the two are mirror images.
    const T early = InterpolateWithCurve(T(0), T(0), T(1), T(1), T(0.3), T(-5));
    const T late = InterpolateWithCurve(T(0), T(0), T(1), T(1), T(0.7), T(5));
    EXPECT_GT(early, T(0.3));
    EXPECT_LT(late, T(0.7));
    EXPECT_NEAR(early, T(1) - late, tolerance);
    EXPECT_EQ(InterpolateWithCurve(T(0), T(0), T(1), T(1), T(7), T(0)), T(1)) << "clamped";
    // Not a number fails every comparison, so the result depends on how the clamping is written.
    // These two checks pin it: 1 for a negative curve and 0 for a positive one.
    EXPECT_EQ(
        InterpolateWithCurve(T(0), T(0), T(1), T(1), std::numeric_limits<T>::quiet_NaN(), T(-2)),
        T(1))
        << "no number gives the far end";
    EXPECT_EQ(
        InterpolateWithCurve(T(0), T(0), T(1), T(1), std::numeric_limits<T>::quiet_NaN(), T(2)),
        T(0));
}

TEST(InterpolateWithCurveFloatTest, MatchesTheDoubleFormWithinSinglePrecision)
{
    // The curves of 0.01 either way are nearly straight, where a bend formula tends to lose digits
    // in single precision. The values fall from 200 to 20, so a descending range is covered too.
    for (const float curve : {-9.0f, -1.0f, -0.01f, 0.01f, 1.0f, 9.0f})
    {
        for (int step = 0; step <= 10; ++step)
        {
            const float x = 10.0f + 3.0f * static_cast<float>(step);
            EXPECT_NEAR(InterpolateWithCurve(10.0f, 200.0f, 40.0f, 20.0f, x, curve),
                        InterpolateWithCurve(10.0, 200.0, 40.0, 20.0, double(x), double(curve)),
                        1e-3)
                << curve << " " << x;
        }
    }
}
} // namespace
