// Tag and playlist files reached through symbolic links that leave the presets root: refused,
// and the files outside stay byte for byte as they were.
#include "LogCapture.h"
#include "PresetFileCatalogue.h"
#include "TempFolder.h"

#include "Json/PlaylistFile.h"
#include "Json/TagFile.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::PresetFileCatalogue;
using Kestavo::TestSupport::TempFolder;

namespace fs = std::filesystem;

namespace
{
constexpr const char* kRefusal = "lies outside the presets folder";

/** Where the link sits below the presets root and what it points at, relative to the temp
    folder (beside the presets root). */
struct LinkCase
{
    const char* label;
    /** The linked entry below the presets root. */
    const char* link;
    /** The link's target below the temp folder. */
    const char* target;
    /** The file outside that the JSON file resolves to, below the temp folder. */
    const char* outsideFile;
    /** The outside file's bytes (valid JSON or not). */
    const char* bytes;
    /** Which file is opened: a tag name, or a playlist name. */
    bool playlist;
    const char* name;
};

const std::vector<LinkCase> kCases = {
    {"TagFileLinkedOut", "Shared/Tags/Yellow.json", "outside.json", "outside.json",
     R"({"name":"Yellow","version":1})", false, "Yellow"},
    {"UnreadableTagFileLinkedOut", "Shared/Tags/Red.json", "outside.json", "outside.json",
     "not json at all", false, "Red"},
    {"SharedFolderLinkedOut", "Shared", "elsewhere", "elsewhere/Tags/Blue.json",
     R"({"name":"Blue"})", false, "Blue"},
    {"PlaylistFileLinkedOut", "Veltrane V2/Playlists/Gig/Gig.json", "gig.json", "gig.json",
     R"({"name":"Gig","songs":[],"version":2})", true, "Gig"},
};

class JsonFileConfinementTest : public ::testing::TestWithParam<LinkCase>
{
protected:
    fs::path Temp() const { return mFiles.mCatalogue.Folder().Path(); }

    fs::path Root() const { return mFiles.mCatalogue.PresetsRoot(); }

    /** Every entry below the temp folder outside the presets root, with its bytes. */
    std::vector<std::pair<std::string, std::string>> Outside() const
    {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& entry : fs::recursive_directory_iterator(Temp()))
        {
            const fs::path relative = entry.path().lexically_relative(Temp());
            if (*relative.begin() == "preset")
                continue;
            entries.emplace_back(relative.generic_string(),
                                 entry.is_regular_file() ? TempFolder::Read(entry.path()) : "");
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    PresetFileCatalogue mFiles;
};
} // namespace

TEST_P(JsonFileConfinementTest, AFileWhosePathLeavesTheRootIsNeitherReadNorWritten)
{
    const LinkCase& link = GetParam();
    mFiles.mCatalogue.Folder().Write(link.outsideFile, link.bytes);
    const fs::path linkPath = Root() / link.link;
    fs::create_directories(linkPath.parent_path());
    fs::create_symlink(Temp() / link.target, linkPath);
    const auto before = Outside();

    LogCapture capture;
    if (link.playlist)
    {
        PlaylistFile playlist(link.name, "Veltrane V2", &mFiles);
        EXPECT_TRUE(playlist.GetDocument().is_null()) << "nothing is read from outside";
        playlist.Save(true);
    }
    else
    {
        TagFile tag(link.name, &mFiles);
        EXPECT_TRUE(tag.GetDocument().is_null()) << "nothing is read from outside";
        tag.Save(true);
    }
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error, kRefusal));
    EXPECT_EQ(Outside(), before) << "the outside files stay byte for byte, and nothing is added";
    EXPECT_TRUE(fs::is_symlink(linkPath)) << "the link itself is left";
}

INSTANTIATE_TEST_SUITE_P(Links, JsonFileConfinementTest, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.label); });

TEST(JsonFileConfinement, ALinkThatStaysInsideTheRootIsFollowed)
{
    PresetFileCatalogue files;
    const fs::path root = files.mCatalogue.PresetsRoot();
    files.mCatalogue.Folder().Write("preset/Kept/Green.json", R"({"name":"Green","version":1})");
    fs::create_directories(root / "Shared/Tags");
    fs::create_symlink(root / "Kept/Green.json", root / "Shared/Tags/Green.json");
    TagFile tag("Green", &files);
    EXPECT_TRUE(tag.GetDocument().is_object());
}
