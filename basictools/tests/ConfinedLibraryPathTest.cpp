#include "ConfinedLibraryPath.h"

#include "LogCapture.h"
#include "TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Kestavo;
using namespace Kestavo::TestSupport;

namespace fs = std::filesystem;

namespace
{
class ConfinedLibraryPathTest : public ::testing::Test
{
protected:
    ConfinedLibraryPathTest()
        : mRoot(mFolder.Path() / "preset")
    {
        fs::create_directories(mRoot / "Veltrane V2" / "User" / "Mine");
        fs::create_directories(mFolder.Path() / "presetEvil");
    }

    TempFolder mFolder;
    fs::path mRoot;
};

struct NameCase
{
    std::string name;
    bool accepted;
};

TEST_F(ConfinedLibraryPathTest, OnlyOneSafeComponentPerNameIsJoined)
{
    const std::vector<NameCase> kCases = {
        {"Mine", true},     {"Bank (1) & 'Co' [x]", true},
        {"..hidden", true}, {"", false},
        {".", false},       {"..", false},
        {"a/b", false},     {"../../x", false},
        {"a\\b", false},    {std::string("a\0b", 3), false},
    };
    for (const NameCase& entry : kCases)
    {
        LogCapture capture;
        const auto joined =
            ConfinedLibraryPath::Join(mRoot, {"Veltrane V2", "User", entry.name}, "DeleteBank");
        EXPECT_EQ(joined.has_value(), entry.accepted) << entry.name;
        if (joined)
            EXPECT_EQ(*joined, mRoot / "Veltrane V2" / "User" / entry.name);
        else
            EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                         "[DeleteBank] Refused outside the preset library"))
                << capture.Dump();
    }
}

TEST_F(ConfinedLibraryPathTest, RefusalsAreLoggedOnTheCallersCategory)
{
    LogCapture capture;
    EXPECT_FALSE(ConfinedLibraryPath::Join(mRoot, {".."}, "DeleteBank", "sample").has_value());
    EXPECT_FALSE(
        ConfinedLibraryPath::Confine(mRoot, mFolder.Path() / "x", "DeleteSample", "sample"));
    EXPECT_EQ(capture.Count("Refused outside the sample root"), 2u) << capture.Dump();
    EXPECT_FALSE(capture.Contains("preset", LogLevel::Error, "Refused")) << capture.Dump();
}

TEST_F(ConfinedLibraryPathTest, StoredPathsOutsideTheRootAreRefused)
{
    const fs::path inside = mRoot / "Veltrane V2" / "User" / "Mine" / "Sketch";
    const std::vector<std::pair<std::string, bool>> kCases = {
        {inside.generic_string(), true},
        {(mRoot / "Veltrane V2/User/Mine/../Mine/Sketch").generic_string(), true},
        {(mRoot / "not/yet/made").generic_string(), true},
        {mRoot.generic_string(), false},
        {mRoot.generic_string() + "/", false},
        {(mRoot / "..").generic_string(), false},
        {(mRoot / "../../etc/passwd").generic_string(), false},
        {(mFolder.Path() / "presetEvil" / "x").generic_string(), false},
        {"Veltrane V2/User/Mine/Sketch", false},
        {"", false},
    };
    for (const auto& [path, accepted] : kCases)
    {
        const auto confined = ConfinedLibraryPath::Confine(mRoot, path, "DeletePreset");
        EXPECT_EQ(confined.has_value(), accepted) << path;
        EXPECT_EQ(ConfinedLibraryPath::IsBelow(mRoot, path), accepted) << path;
    }
    EXPECT_EQ(ConfinedLibraryPath::Confine(mRoot, inside, "x"), inside);
}

TEST_F(ConfinedLibraryPathTest, BackslashesOfStoredPathsReadAsSlashes)
{
    std::string stored = (mRoot / "Veltrane V2" / "User" / "Mine" / "Sketch").generic_string();
    std::replace(stored.begin(), stored.end(), '/', '\\');
    stored.replace(0, 1, "/");
    const auto confined = ConfinedLibraryPath::Confine(mRoot, stored, "x");
    ASSERT_TRUE(confined.has_value());
    EXPECT_EQ(*confined, mRoot / "Veltrane V2" / "User" / "Mine" / "Sketch");
}

TEST_F(ConfinedLibraryPathTest, ALinkInsideTheRootThatLeadsOutIsFollowedAndRefused)
{
    fs::create_directory_symlink(mFolder.Path() / "presetEvil", mRoot / "Veltrane V2" / "Link");
    EXPECT_FALSE(ConfinedLibraryPath::Join(mRoot, {"Veltrane V2", "Link", "x"}, "x"));
    EXPECT_FALSE(ConfinedLibraryPath::Confine(mRoot, mRoot / "Veltrane V2/Link/x", "x"));
    EXPECT_TRUE(ConfinedLibraryPath::Join(mRoot, {"Veltrane V2", "User", "x"}, "x"));
}
} // namespace
