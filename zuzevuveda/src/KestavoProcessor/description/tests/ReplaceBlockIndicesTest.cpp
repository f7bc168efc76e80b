/*
 * Checks two text helpers of the description reader: one fills IDX_ marks in a label with the copy
 * numbers found in a parameter name, the other reads a number from the start of a text. The tests
 * are independent of each other.
 */
#include "KestavoProcessor/description/ContentParsingContext.h"
#include "ScopedLocale.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using Kestavo::ZuzevuvEda::ReplaceBlockIndices;

TEST(ReplaceBlockIndicesTest, ReplacesEachBlockByItsCopyNumber)
{
    // The last argument is added to the copy number, so Osc1 with -1 gives "0". The number is
    // written without leading zeros: Env01 gives "1".
    EXPECT_EQ(ReplaceBlockIndices("Osc IDX_Osc Env IDX_Env", "Osc2_Env1_Attack", 0), "Osc 2 Env 1");
    EXPECT_EQ(ReplaceBlockIndices("IDX_Env", "Osc2_Env01_Attack", 0), "1");
    EXPECT_EQ(ReplaceBlockIndices("IDX_Osc", "Osc1_Wave", -1), "0");
    EXPECT_EQ(ReplaceBlockIndices("no index", "Osc1_Wave", 0), "no index");
}

TEST(ReplaceBlockIndicesTest, RefusesMissingOrEmptyBlocks)
{
    // The three refusals differ: no block named after the mark, a block absent from the parameter
    // name, and a block without a number.
    EXPECT_THROW(ReplaceBlockIndices("Osc IDX_", "Osc1_Wave", 0), CException);
    EXPECT_THROW(ReplaceBlockIndices("IDX_Lfo", "Osc1_Wave", 0), CException);
    EXPECT_THROW(ReplaceBlockIndices("IDX_Osc", "Osc_Wave", 0), CException);
}

TEST(ReadLeadingNumberTest, ReadsLikeAtofInTheCLocaleWhateverTheProcessLocale)
{
    using Kestavo::ZuzevuvEda::ReadLeadingNumber;
    // Under this locale strtod would stop at the dot and read 0.5 as 0.
    KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8"); // a decimal comma
    size_t consumed = 0;
    // The skipped blank counts as consumed, so " 0.5" makes four and the "f" is left over.
    EXPECT_EQ(ReadLeadingNumber(" 0.5f", &consumed), 0.5);
    EXPECT_EQ(consumed, 4u);
    EXPECT_EQ(ReadLeadingNumber("+3.0"), 3.0);
    EXPECT_EQ(ReadLeadingNumber("-2e2x"), -200.0);
    EXPECT_EQ(ReadLeadingNumber("abc", &consumed), 0.0);
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(ReadLeadingNumber("1e999"), HUGE_VAL);
    EXPECT_EQ(ReadLeadingNumber("1e-999"), 0.0);
}
