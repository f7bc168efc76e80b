/*
 * Runs ReplaceNumericConstants over short texts, one table row per rule, with the same values and
 * kept names for all rows.
 */
#include "NumericConstants.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>
#include <string>

using namespace Kestavo;

namespace
{
struct NumericCase
{
    const char* mName;
    std::string mText;
    std::string mExpected;
};

std::ostream& operator<<(std::ostream& out, const NumericCase& c)
{
    return out << c.mName;
}

class ReplaceNumericConstantsTest : public ::testing::TestWithParam<NumericCase>
{
};

TEST_P(ReplaceNumericConstantsTest, Text)
{
    // The names are chosen to collide: KNOB is the start of KNOB_W, and "e" also occurs in the
    // exponent of 1.23457e+06, the text written for BIG. A second search over written values would
    // spoil that number.
    const std::map<std::string, double> values{
        {"KNOB", 1.5}, {"KNOB_W", 40.0}, {"THIRD", 1.0 / 3.0}, {"BIG", 1234567.0},
        {"PW", 800.0}, {"FILL", 2.0},    {"e", 2.5},           {"NEG", -0.25}};
    // These names have values in the map as well, so the row "PW/2 FILL KNOB_W" shows that being
    // kept wins: only KNOB_W becomes 40.
    const std::set<std::string> kept{"PW", "FILL"};
    EXPECT_EQ(ReplaceNumericConstants(GetParam().mText, values, kept), GetParam().mExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReplaceNumericConstantsTest,
    ::testing::Values(NumericCase{"EveryOccurrence", "KNOB+KNOB", "1.5+1.5"},
                      NumericCase{"LongestNameFirst", "w=\"KNOB_W\" h=\"KNOB\"",
                                  "w=\"40\" h=\"1.5\""},
                      NumericCase{"SixSignificantDigits", "THIRD BIG", "0.333333 1.23457e+06"},
                      NumericCase{"KeptNamesStay", "PW/2 FILL KNOB_W", "PW/2 FILL 40"},
                      NumericCase{"WrittenValuesAreNotSearchedAgain", "BIG e", "1.23457e+06 2.5"},
                      NumericCase{"NegativeValues", "NEG", "-0.25"},
                      NumericCase{"NoNameNoChange", "PLAIN TXT", "PLAIN TXT"},
                      NumericCase{"EmptyText", "", ""}),
    [](const auto& row) { return std::string(row.param.mName); });
} // namespace
