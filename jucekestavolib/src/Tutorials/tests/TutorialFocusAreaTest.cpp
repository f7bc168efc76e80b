/*
 * Pins down what the focus records hold once constructed and how a scale turns a rectangle into
 * whole pixels. One test fixes the rounding with exact numbers, and a table feeds
 * ScaleRectangleTest with scales that are zero, negative, not a number or too large for an int.
 * The tests build their own records and share only constants, so they can run in any order.
 */
#include "Tutorials/TutorialFocusArea.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace Kestavo::TutorialsTest
{
namespace
{
using JuceKestavoLib::ScaleRectangle;
using JuceKestavoLib::TutorialFocusArea;
using JuceKestavoLib::TutorialFocusText;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(TutorialFocusAreaTest, TheConstructorsFillTheRecordsAsRead)
{
    const TutorialFocusArea zone("Z", {1, 2, 3, 4});
    EXPECT_EQ(zone.mName, "Z");
    EXPECT_EQ(zone.mRectangle, juce::Rectangle<int>(1, 2, 3, 4));
    EXPECT_EQ(zone.mScaledRectangle, juce::Rectangle<int>());
    EXPECT_EQ(zone.mOffsetY, 0);
    EXPECT_EQ(zone.mReserved, (std::array<int32_t, 4>{}));
    EXPECT_TRUE(zone.mParentName.empty());
    EXPECT_EQ(zone.mReservedLast, 0);

    const TutorialFocusText placed("Z", {5, 6, 7, 1}, "At");
    EXPECT_EQ(placed.mLabel, "At");
    EXPECT_FALSE(placed.mLocatedByName);
    EXPECT_EQ(placed.mRectangle, juce::Rectangle<int>(5, 6, 7, 1));

    // Without a rectangle the flag is set and the rectangle stays zero, which the scaling test at
    // the end relies on.
    const TutorialFocusText byName("Z", "Near");
    EXPECT_EQ(byName.mName, "Z");
    EXPECT_EQ(byName.mLabel, "Near");
    EXPECT_TRUE(byName.mLocatedByName);
    EXPECT_EQ(byName.mRectangle, juce::Rectangle<int>());
}

TEST(TutorialFocusAreaTest, ScalingTakesTheSmallestIntegerRectangleThatContainsTheProduct)
{
    const juce::Rectangle<float> product =
        JuceKestavoLib::ScaleRectangleToFloat({10, 10, 3, 3}, 1.5f);
    EXPECT_EQ(product, juce::Rectangle<float>(15.0f, 15.0f, 4.5f, 4.5f));
    TutorialFocusArea zone("Z", {10, 10, 3, 3});
    ScaleRectangle(zone, 1.5f);
    // The right edge is 15 + 4.5 = 19.5 and goes up to 20, so the width is 5 although 4.5 alone
    // might suggest 4.
    EXPECT_EQ(zone.mScaledRectangle, juce::Rectangle<int>(15, 15, 5, 5));
    EXPECT_EQ(zone.mScaledRectangle, product.getSmallestIntegerContainer());
    // Left and top go down, right and bottom up.
    EXPECT_EQ(ScaleRectangle(juce::Rectangle<int>(3, 3, 3, 3), 0.5f),
              juce::Rectangle<int>(1, 1, 2, 2));
}

// A scale and a rectangle, and the scaled rectangle that must result.
struct ScaleCase
{
    // Becomes the test's name suffix, so it must be unique in the table and made of letters and
    // digits.
    const char* mLabel;
    juce::Rectangle<int> mRectangle;
    float mScale;
    juce::Rectangle<int> mScaled;
};

// Edges are limited to the int range before the size is taken. In HugeScale left and right both
// end at kMax, giving width 0, while top at kMin and bottom at kMax lie further apart than an int
// can hold, so the height stops at kMax. In InfiniteScale the top is 0 times infinity, which is
// not a number and counts as 0.
const ScaleCase kScaleCases[] = {
    {"ZeroScale", {10, 20, 30, 40}, 0.0f, {0, 0, 0, 0}},
    {"NegativeScale", {10, 20, 30, 40}, -1.0f, {-10, -20, -30, -40}},
    {"NotANumber", {10, 20, 30, 40}, std::nanf(""), {0, 0, 0, 0}},
    {"HugeScale", {10, -20, 30, 40}, 1e30f, {kMax, kMin, 0, kMax}},
    {"InfiniteScale", {1, 0, 1, 1}, std::numeric_limits<float>::infinity(), {kMax, 0, 0, 0}},
    {"NearTheIntRange", {kMax - 1, kMin, kMax, kMax}, 2.0f, {kMax, kMin, 0, kMax}},
};

class ScaleRectangleTest : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(ScaleRectangleTest, StaysWithinTheIntRange)
{
    const ScaleCase& row = GetParam();
    EXPECT_EQ(ScaleRectangle(row.mRectangle, row.mScale), row.mScaled);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaleRectangleTest, ::testing::ValuesIn(kScaleCases),
                         [](const ::testing::TestParamInfo<ScaleCase>& row)
                         { return std::string(row.param.mLabel); });

TEST(TutorialFocusAreaTest, ALabelLocatedByNameKeepsAZeroRectangleWhateverTheScale)
{
    for (const float scale :
         {0.0f, 1.0f, 1.5f, -3.0f, 1e30f, std::nanf(""), std::numeric_limits<float>::infinity()})
    {
        // A fresh label each round keeps one scale's result from hiding the next one's.
        TutorialFocusText label("Z", "Near");
        ScaleRectangle(label, scale);
        EXPECT_EQ(label.mScaledRectangle, juce::Rectangle<int>()) << scale;
        EXPECT_EQ(label.mRectangle, juce::Rectangle<int>()) << scale;
    }
}
} // namespace
} // namespace Kestavo::TutorialsTest
