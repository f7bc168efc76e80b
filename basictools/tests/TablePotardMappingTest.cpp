/*
 * Checks a mapping that spreads its table entries evenly over positions 0 to 1 and interpolates
 * between them, together with its inverse. It is tried directly and through a ValueRange. The
 * constructor must refuse tables that are empty or do not strictly increase, since a repeated
 * value would have no single position to return to.
 */
#include "math/mapping/TablePotardMapping.h"

#include "math/mapping/ValueRange.h"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

using Kestavo::MappingTools::PotardMappingHolder;
using Kestavo::MappingTools::TablePotardMapping;
using Kestavo::MappingTools::ValueRange;

namespace
{
// Turns the outcome of construction into text, so accepted and refused tables can be checked in
// the same way.
std::string RefusalOf(std::vector<float> table)
{
    try
    {
        TablePotardMapping curve(std::move(table));
    }
    catch (const std::invalid_argument& error)
    {
        return error.what();
    }
    return "accepted";
}

TEST(TablePotardMappingTest, InterpolatesAndInverts)
{
    const TablePotardMapping table({0.0f, 10.0f, 100.0f});
    EXPECT_FLOAT_EQ(table.Map(0.5f), 10.0f);
    // Three entries lie at 0, 0.5 and 1. Position 0.75 is halfway between the last two, so it
    // gives 10 + 0.5 * 90 = 55.
    EXPECT_FLOAT_EQ(table.Map(0.75f), 55.0f);
    EXPECT_FLOAT_EQ(table.Map(1.0f), 100.0f);
    EXPECT_FLOAT_EQ(table.Unmap(55.0f), 0.75f);
    EXPECT_EQ(table.Unmap(-5.0f), 0.0f);
    // Above the table the inverse is infinite, not 1; the range below limits it to 1.
    EXPECT_TRUE(std::isinf(table.Unmap(1000.0f)));
    EXPECT_EQ(table.GetMin(), 0.0f);
    EXPECT_EQ(table.GetMax(), 100.0f);
    EXPECT_TRUE(table.IsAbsolute());

    ValueRange range;
    range.SetMapping(PotardMappingHolder(&table));
    EXPECT_EQ(range.ToNormalized(1000.0f), 1.0f);
    EXPECT_FLOAT_EQ(range.FromNormalized(0.75f), 55.0f);
}

TEST(TablePotardMappingTest, RefusesEmptyAndNotIncreasingTables)
{
    EXPECT_EQ(RefusalOf({}), "TablePotardMapping: empty table.");
    EXPECT_EQ(RefusalOf({1.0f, 1.0f}), "TablePotardMapping: table is not striclty increasing.");
    EXPECT_EQ(RefusalOf({2.0f, 1.0f}), "TablePotardMapping: table is not striclty increasing.");
    // Comparisons with NaN are false, so a check that looked only for falling values would let
    // this table through.
    EXPECT_EQ(RefusalOf({0.0f, std::nanf(""), 2.0f}),
              "TablePotardMapping: table is not striclty increasing.");
    EXPECT_EQ(RefusalOf({3.0f}), "accepted");
}

TEST(TablePotardMappingTest, SingleEntryGivesItEverywhere)
{
    const TablePotardMapping table({7.0f});
    for (const float x : {0.0f, 0.5f, 1.0f})
    {
        EXPECT_EQ(table.Map(x), 7.0f);
    }
}

TEST(TablePotardMappingTest, PositionsOutsideTheTravelStayInsideTheTable)
{
    const TablePotardMapping table({0.0f, 10.0f, 100.0f});
    EXPECT_EQ(table.Map(5.0f), 100.0f);
    EXPECT_EQ(table.Map(-5.0f), 0.0f);
    // NaN has no place in the table and gives the first entry.
    EXPECT_EQ(table.Map(std::nanf("")), 0.0f);
    float block[4] = {2.0f, -1.0f, 0.5f, 1.0f};
    table.MapBlock(block, 4);
    EXPECT_EQ(block[0], 100.0f);
    EXPECT_EQ(block[1], 0.0f);
    EXPECT_EQ(block[2], 10.0f);
    EXPECT_EQ(block[3], 100.0f);
}
} // namespace
