/*
 * Checks how much the fine display precision of a ValueRange shows beyond the normal one, and how
 * ReadFloatText turns such texts back into floats. RoundToDisplayPrecision gives the difference
 * between the two displayed values, or zero if both show the same. The table runs once as it is
 * and once under a German locale, where a decimal comma must change nothing.
 */
#include "ScopedLocale.h"
#include "math/FloatToString.h"
#include "math/mapping/ValueRange.h"

#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

using Kestavo::ReadFloatText;
using Kestavo::MappingTools::ValueRange;

namespace
{
// For 0.25 at precisions 1 and 2 the texts read 0.3 and 0.25, so the difference is about -0.05 and
// mFine is true.
struct PrecisionCase
{
    float mValue;
    int mPrecision;
    int mFinePrecision;
    float mDifference;
    bool mFine;
};

void PrintTo(const PrecisionCase& c, std::ostream* os)
{
    *os << c.mValue << " at precisions " << c.mPrecision << " and " << c.mFinePrecision;
}

// Differences are between two values read from decimal texts: the float nearest to each.
const PrecisionCase kPrecisionCases[] = {
    // The normal text reads 0.3: halves round away from zero.
    {0.25f, 1, 2, 0.25f - 0.3f, true},
    {0.5f, 1, 2, 0.0f, false},
    {-0.25f, 1, 2, -0.25f + 0.3f, true},
    {1.0f, 0, 3, 0.0f, false},
    {1.04f, 0, 1, 0.0f, false},
    {1.06f, 0, 1, 1.1f - 1.0f, true},
    // Negative precisions choose the decimals by magnitude: 3 below 1, 2 below 10, 1 below 100.
    {0.1234f, -1, 2, 0.12f - 0.123f, true},
    {5.678f, 0, -1, 5.68f - 6.0f, true},
    {56.78f, -1, -1, 0.0f, false},
    {56.78f, -1, 2, 56.78f - 56.8f, true},
    {0.0001f, 1, -1, 0.0f, false},
};

class RoundToDisplayPrecisionTest : public ::testing::TestWithParam<PrecisionCase>
{
protected:
    // Builds a new range for a case, so no precision is left over from another one.
    static ValueRange RangeOf(const PrecisionCase& c)
    {
        ValueRange range;
        range.SetPrecision(c.mPrecision);
        range.SetFinePrecision(c.mFinePrecision);
        return range;
    }

    static void Check(const PrecisionCase& c)
    {
        const float difference = RangeOf(c).RoundToDisplayPrecision(c.mValue);
        EXPECT_FLOAT_EQ(difference, c.mDifference);
        // The comparison with zero is exact: equal displayed values must cancel completely, not
        // just nearly.
        EXPECT_EQ(difference != 0.0f, c.mFine);
    }
};

TEST_P(RoundToDisplayPrecisionTest, GivesWhatTheFinePrecisionShowsBeyondTheNormalOne)
{
    Check(GetParam());
}

TEST_P(RoundToDisplayPrecisionTest, ReadsBothTextsTheSameUnderADecimalComma)
{
    // The locale has to be set before the check, which both writes and reads the texts.
    KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8");
    Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Table, RoundToDisplayPrecisionTest, ::testing::ValuesIn(kPrecisionCases));

TEST(ReadFloatTextTest, RefusesTextsThatAreNoNumberAndNumbersBeyondTheFloatRange)
{
    EXPECT_FLOAT_EQ(ReadFloatText("0.300"), 0.3f);
    EXPECT_FLOAT_EQ(ReadFloatText("-12.5"), -12.5f);
    try
    {
        ReadFloatText("abc");
        ADD_FAILURE() << "read a text without a number";
    }
    catch (const std::invalid_argument& error)
    {
        EXPECT_STREQ(error.what(), "invalid stof argument");
    }
    EXPECT_THROW(ReadFloatText(""), std::invalid_argument);
    try
    {
        // 1e60 fits in a double but not in a float, so it must be reported and not turned into
        // infinity.
        ReadFloatText("1e60");
        ADD_FAILURE() << "read a number beyond the float range";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "stof argument out of range");
    }
}
} // namespace
