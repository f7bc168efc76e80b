/*
 * Checks the lookups that turn instrument kinds, screen icon names and type names into icon
 * numbers, including what unknown input gives: 59 for a kind, no icon for a screen name and 15 for
 * a type.
 */
#include "Midi/Controllers/Tessaro3/TQR3Icons.h"

#include <gtest/gtest.h>
#include <optional>

namespace Kestavo::ZuzevuvEda::TQR3Format
{
namespace
{
struct KindIconCase
{
    int32_t mKind;
    std::optional<uint16_t> mIcon;
};

// Kind 0 has no icon at all, which differs from the fallback: 10, 98, -1 and 100000 give 59.
// Several kinds may share an icon, as 16, 28 and 73 share 44.
const KindIconCase kKindIconCases[] = {
    {0, std::nullopt}, {1, 18},  {60, 18}, {2, 42},  {12, 52}, {16, 44}, {28, 44},
    {73, 44},          {96, 87}, {97, 88}, {10, 59}, {98, 59}, {-1, 59}, {100000, 59},
};

class InstrumentIconTable : public ::testing::TestWithParam<KindIconCase>
{
};

TEST_P(InstrumentIconTable, KindToIcon)
{
    EXPECT_EQ(InstrumentIcon(GetParam().mKind), GetParam().mIcon) << GetParam().mKind;
}

INSTANTIATE_TEST_SUITE_P(TQR3Format, InstrumentIconTable, ::testing::ValuesIn(kKindIconCases));

TEST(TQR3IconsTest, ScreenIconNames)
{
    EXPECT_EQ(ScreenIconFromName("edit"), std::optional<uint16_t>(77));
    EXPECT_EQ(ScreenIconFromName("delete"), std::optional<uint16_t>(70));
    EXPECT_EQ(ScreenIconFromName("settings"), std::optional<uint16_t>(66));
    EXPECT_EQ(ScreenIconFromName("Edit"), std::nullopt);
    EXPECT_EQ(ScreenIconFromName(""), std::nullopt);
}

TEST(TQR3IconsTest, TypeIconsCompareNamesExactly)
{
    EXPECT_EQ(TypeIcon("Bass"), 1);
    EXPECT_EQ(TypeIcon("Brass & Winds"), 2);
    EXPECT_EQ(TypeIcon("Sound Effects"), 11);
    EXPECT_EQ(TypeIcon("Vocal"), 14);
    EXPECT_EQ(TypeIcon("vocal"), 15);
    EXPECT_EQ(TypeIcon(""), 15);
    EXPECT_EQ(TypeIcon("Synth"), 15);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TQR3Format
