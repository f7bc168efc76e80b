/*
 * Checks that each IDX_ marker in a text becomes the number after the same block name in the
 * second string, and that a marker without such a number throws.
 */
#include "ContentParsingContext.h"

#include <gtest/gtest.h>

using Kestavo::ZuzevuvEda::ReplaceBlockIndices;

TEST(ReplaceBlockIndicesTest, ReplacesEachBlockByItsCopyNumber)
{
    EXPECT_EQ(ReplaceBlockIndices("Osc IDX_Osc Env IDX_Env", "Osc2_Env1_Attack", 0), "Osc 2 Env 1");
    EXPECT_EQ(ReplaceBlockIndices("IDX_Env", "Osc2_Env01_Attack", 0), "1");
    // The third argument is added to the number found: 1 + -1 gives 0.
    EXPECT_EQ(ReplaceBlockIndices("IDX_Osc", "Osc1_Wave", -1), "0");
    EXPECT_EQ(ReplaceBlockIndices("no index", "Osc1_Wave", 0), "no index");
}

TEST(ReplaceBlockIndicesTest, RefusesMissingOrEmptyBlocks)
{
    EXPECT_THROW(ReplaceBlockIndices("Osc IDX_", "Osc1_Wave", 0), CException);
    EXPECT_THROW(ReplaceBlockIndices("IDX_Lfo", "Osc1_Wave", 0), CException);
    EXPECT_THROW(ReplaceBlockIndices("IDX_Osc", "Osc_Wave", 0), CException);
}
