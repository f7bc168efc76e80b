/*
 * Checks the name, the content and the failure result of the CSV file that lists the used
 * component tags.
 */
#include "DeclarativeUI/buildercore/UsedComponentsFile.h"

#include "LogCapture.h"
#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib::DeclarativeUI;

TEST(UsedComponentsFile, NameDropsFolderAndExtension)
{
    EXPECT_EQ(UsedComponentsFileName("/a/b/Main_gui.xml"), "usedcomponents_Main_gui.csv");
    // Backslashes count as separators too, whatever the platform.
    EXPECT_EQ(UsedComponentsFileName("C:\\x\\Side.xml"), "usedcomponents_Side.csv");
}

TEST(UsedComponentsFile, TagsInByteOrderEachFollowedByAComma)
{
    TestSupport::TempFolder temp;
    const std::string folder = temp.Path().string() + "/user";
    // The order is by byte value, so "B" (66) comes before "a" (97).
    ASSERT_TRUE(WriteUsedComponentsFile(folder, "/res/gui_xml/Main_gui.xml", {"c", "a", "B"}));
    EXPECT_EQ(TestSupport::TempFolder::Read(folder + "/usedcomponents_Main_gui.csv"), "B,a,c,");
    // Writes to the same path again: an empty set must replace the earlier tags, not leave them or
    // append to them.
    ASSERT_TRUE(WriteUsedComponentsFile(folder, "Main_gui.xml", {}));
    EXPECT_EQ(TestSupport::TempFolder::Read(folder + "/usedcomponents_Main_gui.csv"), "");
}

TEST(UsedComponentsFile, FailureOnlyLogs)
{
    TestSupport::TempFolder temp;
    // A plain file where the folder should be: nothing can be written below it.
    const std::string blocker = temp.Write("blocker", "x");
    TestSupport::LogCapture capture;
    EXPECT_FALSE(WriteUsedComponentsFile(blocker, "Main_gui.xml", {"a"}));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "used components file"));
    // The file that blocks the folder must keep its content after the failed write.
    EXPECT_EQ(TestSupport::TempFolder::Read(blocker), "x");
}
