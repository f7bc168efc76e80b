/*
 * Compares FloatToString with a table of exact texts, then repeats one value under a locale that
 * writes a decimal comma.
 */
#include "math/FloatToString.h"

#include "ScopedLocale.h"

#include <gtest/gtest.h>
#include <ostream>

using Kestavo::FloatToString;

namespace
{
struct FloatToStringCase
{
    double mValue;
    int mPrecision;
    const char* mText;
};

// The case as ctest and failure messages name it.
void PrintTo(const FloatToStringCase& c, std::ostream* os)
{
    *os << c.mValue << " at precision " << c.mPrecision;
}

class FloatToStringTest : public ::testing::TestWithParam<FloatToStringCase>
{
};

// Precision -1 chooses the decimals by size: 0.5 gets three, 5 two, 50 one and 500 none. A half
// rounds away from zero, so 2.5 gives "3", and a negative value that rounds to zero loses its
// sign.
const FloatToStringCase kFloatToStringCases[] = {
    {0.0004, -1, "0.00"},
    {0.5, -1, "0.500"},
    {5.0, -1, "5.00"},
    {50.0, -1, "50.0"},
    {500.0, -1, "500"},
    {-0.5, -1, "-0.500"},
    {1.23456, 2, "1.23"},
    {2.5, 0, "3"},
    {-1e-9, 3, "0.000"},
    {-0.0004, 3, "0.000"},
    {-0.0004, -1, "0.00"},
    {123.456, 1, "123.5"},
    {1e30, 0, "1000000000000000019884624838656"},
};

TEST_P(FloatToStringTest, Prints)
{
    EXPECT_EQ(FloatToString(GetParam().mValue, GetParam().mPrecision), GetParam().mText);
}

INSTANTIATE_TEST_SUITE_P(Table, FloatToStringTest, ::testing::ValuesIn(kFloatToStringCases));

TEST(FloatToStringLocaleTest, IgnoresTheNumericLocale)
{
    KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8");
    EXPECT_EQ(FloatToString(0.5, 3), "0.500");
}
} // namespace
