/*
 * Checks that MakeValidUtf8 repairs broken byte sequences and that IsValidUtf8 agrees with it. The
 * shared table of invalid cases supplies the input, the expected text and the test names.
 */
#include "Utf8Text.h"

#include "InvalidUtf8Cases.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using Kestavo::TestSupport::InvalidUtf8Case;

namespace
{
class Utf8ValidationTest : public ::testing::TestWithParam<InvalidUtf8Case>
{
};

TEST_P(Utf8ValidationTest, BrokenSequencesBecomeReplacementCharacters)
{
    const InvalidUtf8Case& c = GetParam();
    const std::string valid = MakeValidUtf8(c.mBytes);
    EXPECT_EQ(valid, c.mValid);
    EXPECT_TRUE(IsValidUtf8(valid));
    // A text is valid exactly when the repair has nothing to change.
    EXPECT_EQ(IsValidUtf8(c.mBytes), c.mBytes == c.mValid);
    EXPECT_EQ(MakeValidUtf8(valid), valid) << "made valid once, text stays as it is";
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8ValidationTest,
                         ::testing::ValuesIn(Kestavo::TestSupport::InvalidUtf8Cases()),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST(Utf8ValidationTest, AWrittenReplacementCharacterIsValidText)
{
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_TRUE(IsValidUtf8("a\xEF\xBF\xBD"
                            "b"));
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_FALSE(IsValidUtf8("\xFF"));
    EXPECT_EQ(MakeValidUtf8("\xFF\xFE"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}
} // namespace
