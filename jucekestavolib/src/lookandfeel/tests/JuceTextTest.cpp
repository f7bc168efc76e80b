/*
 * Runs malformed UTF-8 cases, then empty and null input, through both overloads of ToJuceString,
 * and checks that JUCE receives valid UTF-8 with the expected replacement text.
 */
#include "lookandfeel/JuceText.h"

#include "InvalidUtf8Cases.h"
#include "Utf8Text.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::InvalidUtf8Case;

namespace
{
class JuceTextTest : public ::testing::TestWithParam<InvalidUtf8Case>
{
};

TEST_P(JuceTextTest, BrokenSequencesReachJuceAsReplacementCharacters)
{
    const InvalidUtf8Case& c = GetParam();
    const juce::String fromView = ToJuceString(std::string_view(c.mBytes));
    EXPECT_EQ(fromView.toStdString(), c.mJuce);
    EXPECT_TRUE(IsValidUtf8(fromView.toStdString()));
    EXPECT_TRUE(fromView.toUTF8().getAddress() != nullptr);
    // The C string form stops at a NUL, as C strings do.
    const std::string head = c.mBytes.substr(0, c.mBytes.find('\0'));
    // Without a NUL in the case, find gives npos and head is the whole byte string, so both
    // overloads are then checked over the same bytes.
    EXPECT_EQ(ToJuceString(c.mBytes.c_str()).toStdString(), MakeValidUtf8(head));
}

INSTANTIATE_TEST_SUITE_P(Cases, JuceTextTest,
                         ::testing::ValuesIn(Kestavo::TestSupport::InvalidUtf8Cases()),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST(JuceTextTest, EmptyAndNullGiveTheEmptyString)
{
    EXPECT_TRUE(ToJuceString(std::string_view()).isEmpty());
    // The cast picks the C string overload, which has to test for null before measuring.
    EXPECT_TRUE(ToJuceString(static_cast<const char*>(nullptr)).isEmpty());
}
} // namespace
