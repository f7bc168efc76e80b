// The issue report keeps the issues of one preset file consistent when one of them is fixed.
#include "Preset/PresetIssue.h"

#include <gtest/gtest.h>

namespace
{
using namespace Kestavo::JuceKestavoLib;

PresetData MakeIssuePreset(const std::string& name)
{
    PresetData preset;
    preset.id.name = name;
    preset.id.pack = "Pads";
    preset.id.instrumentId = 12;
    return preset;
}

TEST(PresetIssueTest, UpdatingAFixedIssueRewritesTheOtherKindsOfTheSameFile)
{
    PresetIssueList list;
    list.presetsRoot = "/root";
    const PresetData warm = MakeIssuePreset("Warm");
    // The returned issue is a copy of the stored entry, and its reportedPath is the path the file
    // had when the issue was found.
    PresetIssue fixed = AssignPresetFilePath(list, 3, "bracket", warm);
    AssignPresetFilePath(list, 3, "bracket", MakeIssuePreset("Cold"));
    AssignPresetFilePath(list, 7, "variation", warm);
    AssignPresetFilePath(list, 7, "variation", MakeIssuePreset("Cold"));
    EXPECT_EQ(fixed.reportedPath, "/root/Veltrane V2/User/Pads/Warm");

    // The preset and displayPath take the new name while reportedPath keeps the old one. That old
    // path is what ties this issue to the entries of the same file under other kinds, so it must
    // not be changed before the update.
    fixed.preset = MakeIssuePreset("Warm (2)");
    fixed.displayPath = "/root/Veltrane V2/User/Pads/Warm (2)";
    UpdatePresetIssue(list, fixed);

    // The fixed issue leaves its own kind, so kind 3 keeps just "Cold". Kind 7 still has both
    // entries, and its "Warm" entry now points at the new path in both path fields.
    ASSERT_EQ(list.Count(3), 1u);
    EXPECT_EQ(list.issues.at(3)[0].preset.id.name, "Cold");
    ASSERT_EQ(list.Count(7), 2u);
    const PresetIssue& moved = list.issues.at(7)[0];
    EXPECT_EQ(moved.displayPath, fixed.displayPath);
    EXPECT_EQ(moved.reportedPath, fixed.displayPath);
    EXPECT_EQ(moved.preset.id.name, "Warm (2)");
    EXPECT_EQ(moved.text, "variation");
    EXPECT_EQ(list.issues.at(7)[1].reportedPath, "/root/Veltrane V2/User/Pads/Cold");
}

TEST(PresetIssueTest, RemovingTheOnlyIssueOfAKindRemovesTheKind)
{
    PresetIssueList list;
    const PresetIssue issue = AssignPresetFilePath(list, 5, "case", MakeIssuePreset("Warm"));
    AssignPresetFilePath(list, 9, "favorite", MakeIssuePreset("Warm"));

    PresetIssue unknown = issue;
    // A known kind with a wrong path, then the right path with an absent kind: both parts must
    // match before anything is removed.
    unknown.reportedPath = "elsewhere";
    EXPECT_FALSE(RemovePresetIssue(list, unknown));
    unknown = issue;
    unknown.kind = 4;
    EXPECT_FALSE(RemovePresetIssue(list, unknown));

    EXPECT_TRUE(RemovePresetIssue(list, issue));
    // The emptied kind loses its map key, not just its entry. Count() without a kind sums over the
    // kinds, which leaves the one issue of kind 9.
    EXPECT_EQ(list.issues.count(5), 0u);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_FALSE(RemovePresetIssue(list, issue));
}
} // namespace
