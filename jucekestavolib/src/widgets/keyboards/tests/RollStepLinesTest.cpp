/*
 * Calls FillStepLines with step counts from one to 2^31 - 1, gathers the fills it reports through
 * its callback and rebuilds from them the set of columns painted. That set is compared with one
 * worked out separately from the position of the steps, so both the number of fills and their
 * coverage are pinned. A last test covers arguments for which the callback must not run.
 */
#include "widgets/keyboards/RollStepLines.h"

#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace
{
using Kestavo::JuceKestavoLib::FillStepLines;

constexpr int kWidth = 320;

/** The fills one call asks for, as (first column, columns). */
std::vector<std::pair<int, int>> Fills(int64_t steps)
{
    std::vector<std::pair<int, int>> fills;
    FillStepLines(steps, static_cast<float>(kWidth) / static_cast<float>(steps),
                  [&fills](int x, int columns) { fills.emplace_back(x, columns); });
    return fills;
}

class RollStepLinesTest : public ::testing::TestWithParam<int64_t>
{
};

/** Whatever the steps ("track-max-length" takes up to 2^31 - 1), at most one fill per pixel
    column, and the columns filled are those a line per step would fill. */
TEST_P(RollStepLinesTest, AtMostOneFillPerColumnOverTheColumnsOfTheSteps)
{
    const int64_t steps = GetParam();
    const float stepWidth = static_cast<float>(kWidth) / static_cast<float>(steps);
    const std::vector<std::pair<int, int>> fills = Fills(steps);
    ASSERT_LE(fills.size(), static_cast<std::size_t>(kWidth));
    std::set<int> filled;
    for (const auto& [x, columns] : fills)
    {
        for (int column = x; column < x + columns; ++column)
        {
            EXPECT_TRUE(filled.insert(column).second) << "column " << column << " twice";
        }
    }
    std::set<int> expected;
    // Rounds half up by adding 0.5 and truncating. With 640 steps the width is 0.5, so step 639
    // lands on 639 x 0.5 + 0.5 = 320: the expected set can include column kWidth itself.
    const auto column = [stepWidth](int64_t step)
    { return static_cast<int>(static_cast<float>(step) * stepWidth + 0.5f); };
    if (steps <= (1 << 20))
    {
        for (int64_t step = 0; step < steps; ++step)
        {
            expected.insert(column(step));
        }
    }
    else
    {
        // Steps are now far narrower than a column, so no column is skipped and a plain range
        // replaces a walk over some two billion steps.
        for (int x = 0; x <= column(steps - 1); ++x)
        {
            expected.insert(x);
        }
    }
    EXPECT_EQ(filled, expected);
}

INSTANTIATE_TEST_SUITE_P(Steps, RollStepLinesTest,
                         ::testing::Values(1, 3, 4, 32, 319, 320, 321, 640, 4096, 1 << 20,
                                           std::numeric_limits<int32_t>::max()));

TEST(RollStepLinesNoneTest, NoStepsOrNoWidthFillNothing)
{
    int calls = 0;
    const auto count = [&calls](int, int) { ++calls; };
    FillStepLines(0, 10.0f, count);
    FillStepLines(-5, 10.0f, count);
    FillStepLines(8, 0.0f, count);
    // NaN compares false with everything, so a check such as width <= 0 alone would let it
    // through.
    FillStepLines(8, std::numeric_limits<float>::quiet_NaN(), count);
    EXPECT_EQ(calls, 0);
}
} // namespace
