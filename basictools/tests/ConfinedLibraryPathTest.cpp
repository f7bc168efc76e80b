/*
 * Exercises the checks that keep library names, stored paths and file writes below a root folder.
 * A fixture builds a real tree in a temporary folder, because the answers depend on links and
 * folders that exist on disk. Names go through Join, whole paths through Confine, and writes
 * through WriteFile, and the tests look at both the answer and the logged refusal. The IsBelow
 * family is then asked the same questions twice, with links followed and with the path taken as
 * written. The last tests need no disk, since they judge the text of a relative path or of a
 * single name.
 */
#include "ConfinedLibraryPath.h"

#include "LogCapture.h"
#include "TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace Kestavo;
using namespace Kestavo::TestSupport;

namespace fs = std::filesystem;

namespace
{
class ConfinedLibraryPathTest : public ::testing::Test
{
protected:
    // Makes a small library with one bank folder and, beside the root, a sibling whose name begins
    // with the root's own name. A comparison of plain text prefixes would take "presetEvil/x" for
    // something below "preset", so the sibling must exist for the tests to tell the two apart.
    ConfinedLibraryPathTest()
        : mRoot(mFolder.Path() / "preset")
    {
        fs::create_directories(mRoot / "Veltrane V2" / "User" / "Mine");
        fs::create_directories(mFolder.Path() / "presetEvil");
    }

    // Must stay declared before mRoot: members are initialised in declaration order, and mRoot is
    // built from this folder's path.
    TempFolder mFolder;
    fs::path mRoot;
};

// One name put to Join and whether it may become a path component.
struct NameCase
{
    std::string name;
    bool accepted;
};

// Only the last of the three names varies, so a refusal can be put down to it. Names with dots
// inside, such as "..hidden", are fine, while a name that is exactly "." or ".." is refused, and
// so is one with either kind of slash.
TEST_F(ConfinedLibraryPathTest, OnlyOneSafeComponentPerNameIsJoined)
{
    // The zero byte case gives its length of 3 explicitly, since a string built from the bare
    // literal would end at the zero and become the accepted name "a".
    const std::vector<NameCase> kCases = {
        {"Mine", true},     {"Bank (1) & 'Co' [x]", true},
        {"..hidden", true}, {"", false},
        {".", false},       {"..", false},
        {"a/b", false},     {"../../x", false},
        {"a\\b", false},    {std::string("a\0b", 3), false},
    };
    for (const NameCase& entry : kCases)
    {
        // A new capture for each name, so that the refusal logged for an earlier name cannot
        // satisfy the check for this one.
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

// Passing "sample" as the last argument changes two things: the category the refusal is logged on,
// and its wording, which becomes "the sample root" where the default says "the preset library".
TEST_F(ConfinedLibraryPathTest, RefusalsAreLoggedOnTheCallersCategory)
{
    LogCapture capture;
    EXPECT_FALSE(ConfinedLibraryPath::Join(mRoot, {".."}, "DeleteBank", "sample").has_value());
    EXPECT_FALSE(
        ConfinedLibraryPath::Confine(mRoot, mFolder.Path() / "x", "DeleteSample", "sample"));
    // One line comes from Join and one from Confine, so a count of 2 shows that both honour the
    // category.
    EXPECT_EQ(capture.Count("Refused outside the sample root"), 2u) << capture.Dump();
    EXPECT_FALSE(capture.Contains("preset", LogLevel::Error, "Refused")) << capture.Dump();
}

// Confine takes a whole path, as it might be read back from storage. It must be absolute and
// strictly below the root, but need not exist: neither "Sketch" nor "not/yet/made" is created
// here.
TEST_F(ConfinedLibraryPathTest, StoredPathsOutsideTheRootAreRefused)
{
    const fs::path inside = mRoot / "Veltrane V2" / "User" / "Mine" / "Sketch";
    // The root itself is refused with and without a trailing slash, so a delete that relies on
    // this gate cannot take the whole library. A dot-dot is judged by where it ends:
    // "Mine/../Mine/Sketch" is still inside, "../../etc/passwd" is not.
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
        // IsBelow must agree with Confine on every row, as callers may use either to decide.
        EXPECT_EQ(ConfinedLibraryPath::IsBelow(mRoot, path), accepted) << path;
    }
    // For an accepted path without dot steps or links, the result is the same path that went in.
    EXPECT_EQ(ConfinedLibraryPath::Confine(mRoot, inside, "x"), inside);
}

TEST_F(ConfinedLibraryPathTest, BackslashesOfStoredPathsReadAsSlashes)
{
    // Turns "/tmp/preset/User" into "\tmp\preset\User" and then restores the first character,
    // giving "/tmp\preset\User". Without the leading slash the text would be a relative path on
    // this platform and would be refused for that reason instead.
    std::string stored = (mRoot / "Veltrane V2" / "User" / "Mine" / "Sketch").generic_string();
    std::replace(stored.begin(), stored.end(), '/', '\\');
    stored.replace(0, 1, "/");
    const auto confined = ConfinedLibraryPath::Confine(mRoot, stored, "x");
    ASSERT_TRUE(confined.has_value());
    EXPECT_EQ(*confined, mRoot / "Veltrane V2" / "User" / "Mine" / "Sketch");
}

// The link is called "Link" and the names around it are ordinary, so looking at names alone would
// accept them. The refusal shows that Join and Confine resolve links on disk before they compare.
TEST_F(ConfinedLibraryPathTest, ALinkInsideTheRootThatLeadsOutIsFollowedAndRefused)
{
    fs::create_directory_symlink(mFolder.Path() / "presetEvil", mRoot / "Veltrane V2" / "Link");
    EXPECT_FALSE(ConfinedLibraryPath::Join(mRoot, {"Veltrane V2", "Link", "x"}, "x"));
    EXPECT_FALSE(ConfinedLibraryPath::Confine(mRoot, mRoot / "Veltrane V2/Link/x", "x"));
    // The neighbouring folder still works, so a link in the tree does not block the rest of the
    // library.
    EXPECT_TRUE(ConfinedLibraryPath::Join(mRoot, {"Veltrane V2", "User", "x"}, "x"));
}

/** The files below the fixture's folder, each with its bytes: what a write left behind. */
std::vector<std::pair<std::string, std::string>> FilesBelow(const fs::path& folder)
{
    // Paths are stored relative to the folder, with forward slashes, so that snapshots can be
    // compared with plain text. The file contents are included to catch an overwrite that leaves
    // the list of names unchanged.
    std::vector<std::pair<std::string, std::string>> files;
    // The type is asked without following links, which leaves the links themselves out of the
    // list; the iterator does not descend into linked folders by default either. A file written
    // through a link still shows up under its real place.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (fs::is_regular_file(fs::symlink_status(entry.path())))
            files.emplace_back(entry.path().lexically_relative(folder).generic_string(),
                               TempFolder::Read(entry.path()));
    // Directory iteration has no defined order, so two snapshots are comparable only once sorted.
    std::sort(files.begin(), files.end());
    return files;
}

// Each row is checked against the whole temporary tree, not just the target, so a stray temporary
// file or a write into the sibling folder fails the test as well.
TEST_F(ConfinedLibraryPathTest, AFeaturesFileIsWrittenWholeOnlyBelowItsFolderAndWithItsExtension)
{
    // The folder the feature owns is preset/Veltrane V2; "old.xml" is there before each write.
    const fs::path owned = mRoot / "Veltrane V2";
    // Made once before the loop. The loop deletes and recreates presetEvil, and the link stays
    // valid because it refers to its target by path.
    fs::create_directory_symlink(mFolder.Path() / "presetEvil", owned / "Out");

    struct WriteCase
    {
        const char* what;
        std::string path;
        std::string extension;
        bool written;
        // Start of the expected log text after the "[WriteCopyList] " tag; empty for rows that are
        // written.
        std::string refusal;
        /** A link made at the path first, to this file of presetEvil/ (which does not exist). */
        std::string linkTo;
    };

    const std::vector<WriteCase> kCases = {
        {"a new file", "User/list.xml", ".xml", true, "", ""},
        {"the existing file replaced", "old.xml", ".xml", true, "", ""},
        {"letter case aside", "User/LIST.XML", ".xml", true, "", ""},
        {"no extension asked", "User/report", "", true, "", ""},
        {"another extension", "User/list.txt", ".xml", false, "Refused, not a .xml file", ""},
        {"the extension alone", "User/.xml", ".xml", false, "Refused, not a .xml file", ""},
        {"beside the folder", "../../presetEvil/list.xml", ".xml", false, "Refused outside", ""},
        {"the folder itself", ".", "", false, "Refused outside", ""},
        {"through a link that leads out", "Out/list.xml", ".xml", false, "Refused outside", ""},
        {"in a folder that is missing", "Missing/list.xml", ".xml", false, "Not written", ""},
        {"a link at the name that points nowhere yet", "User/list.xml", ".xml", false,
         "Refused, a link", "list.xml"},
    };
    for (const WriteCase& entry : kCases)
    {
        fs::remove_all(mFolder.Path() / "presetEvil");
        fs::create_directories(mFolder.Path() / "presetEvil");
        fs::remove_all(owned / "User");
        fs::create_directories(owned / "User");
        mFolder.Write("preset/Veltrane V2/old.xml", "<old/>");
        // For the row beside the folder this gives preset/Veltrane V2/../../presetEvil/list.xml,
        // which is presetEvil/list.xml in the temporary folder.
        const fs::path path = owned / entry.path;
        // The link's target does not exist yet, so a check that asks whether the path exists would
        // say no, and opening it for writing would create the file in presetEvil.
        if (!entry.linkTo.empty())
            fs::create_symlink(mFolder.Path() / "presetEvil" / entry.linkTo, path);
        // Taken after the set-up and before the write, so that any difference is the work of
        // WriteFile.
        const auto before = FilesBelow(mFolder.Path());
        LogCapture capture;
        std::string error;
        EXPECT_EQ(ConfinedLibraryPath::WriteFile(owned, path, "<list/>", entry.extension,
                                                 "WriteCopyList", error, "gui"),
                  entry.written)
            << entry.what;
        if (entry.written)
        {
            EXPECT_TRUE(error.empty()) << entry.what << ": " << error;
            EXPECT_EQ(TempFolder::Read(path), "<list/>") << entry.what;
            // Builds the expected tree from the snapshot: the target's bytes are replaced if it
            // was there, as with old.xml, and otherwise one entry is added. The list is sorted
            // again because the new entry goes at the end.
            auto expected = before;
            const std::string relative =
                path.lexically_normal().lexically_relative(mFolder.Path()).generic_string();
            auto found = std::find_if(expected.begin(), expected.end(),
                                      [&](const auto& file) { return file.first == relative; });
            if (found != expected.end())
                found->second = "<list/>";
            else
                expected.emplace_back(relative, "<list/>");
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(FilesBelow(mFolder.Path()), expected) << entry.what << ": nothing else";
        }
        else
        {
            EXPECT_FALSE(error.empty()) << entry.what;
            EXPECT_EQ(FilesBelow(mFolder.Path()), before)
                << entry.what << ": nothing written, no temporary file left";
            EXPECT_TRUE(
                capture.Contains("gui", LogLevel::Error, "[WriteCopyList] " + entry.refusal))
                << entry.what << "\n"
                << capture.Dump();
        }
    }
}

/**
 * One question put to the gate: whether `path` lies below `root`, both read below the fixture's
 * folder ("=" before a text keeps it as it stands), with links followed and as written. The
 * folder holds preset/ (a link preset/Out to the sibling presetEvil/) and Alias, a link to
 * preset/; missing/ does not exist.
 */
struct BelowCase
{
    const char* what;
    std::string root;
    std::string path;
    // Expected answer when links are resolved first, which is the default of IsBelow.
    bool followed;
    // Expected answer for PathLinks::AsWritten, where the path is judged by its text without
    // looking links up.
    bool asWritten;
    /** Whether the path names the root itself, links followed and as written: the root is at
        or below itself, never strictly below. */
    bool rootFollowed = false;
    bool rootAsWritten = false;
};

// GoogleTest prints a parameter through this operator, so a failing row is named by its
// description.
std::ostream& operator<<(std::ostream& out, const BelowCase& entry)
{
    return out << entry.what;
}

class ConfinedBelowTest : public ConfinedLibraryPathTest,
                          public ::testing::WithParamInterface<BelowCase>
{
protected:
    // The base constructor has already made preset and presetEvil, so both links have an existing
    // target.
    ConfinedBelowTest()
    {
        fs::create_directory_symlink(mFolder.Path() / "presetEvil", mRoot / "Out");
        fs::create_directory_symlink(mRoot, mFolder.Path() / "Alias");
    }

    // "preset/x" becomes a path in the temporary folder, "=preset/x" stays the relative path
    // preset/x, and "=" alone gives the empty path. Joining as text keeps a trailing slash, which
    // some rows depend on.
    fs::path Read(const std::string& text) const
    {
        if (!text.empty() && text.front() == '=')
            return fs::path(text.substr(1));
        return fs::path(mFolder.Path().generic_string() + "/" + text);
    }
};

TEST_P(ConfinedBelowTest, AnswersWithLinksFollowedAndAsWritten)
{
    const BelowCase& entry = GetParam();
    const fs::path root = Read(entry.root);
    const fs::path path = Read(entry.path);
    EXPECT_EQ(ConfinedLibraryPath::IsBelow(root, path), entry.followed) << path;
    EXPECT_EQ(ConfinedLibraryPath::IsBelow(root, path, PathLinks::AsWritten), entry.asWritten)
        << path;
    // The matching root comes second, so the function has to go on after a first root that does
    // not hold the path.
    EXPECT_EQ(ConfinedLibraryPath::IsBelowAny({mFolder.Path() / "elsewhere", root}, path),
              entry.followed)
        << path;
    // At or below is the union of two exclusive answers: strictly below, or the root itself.
    EXPECT_EQ(ConfinedLibraryPath::IsAtOrBelow(root, path), entry.followed || entry.rootFollowed)
        << path;
    EXPECT_EQ(ConfinedLibraryPath::IsAtOrBelow(root, path, PathLinks::AsWritten),
              entry.asWritten || entry.rootAsWritten)
        << path;
}

// The rows with links are where the two readings part. "preset/Out/x" is below preset as written
// but lands in presetEvil once followed, and "Alias/x" is the other way round. Relative paths and
// relative roots are refused in both readings. With "/" as the root every absolute path is below
// it, which a check that appends another slash to the root would miss.
INSTANTIATE_TEST_SUITE_P(
    HardCases, ConfinedBelowTest,
    ::testing::ValuesIn(std::vector<BelowCase>{
        {"a file below the root", "preset", "preset/Veltrane V2/User/Mine/x", true, true},
        {"a path not made yet", "preset", "preset/not/yet/made", true, true},
        {"below a missing root written with a trailing slash", "missing/", "missing/a/b", true,
         true},
        {"a missing root with a trailing slash itself", "missing/", "missing", false, false, true,
         true},
        {"the root itself", "preset", "preset", false, false, true, true},
        {"the root with a trailing slash", "preset", "preset/", false, false, true, true},
        {"a dot-dot back to the root itself", "preset", "preset/User/..", false, false, true, true},
        {"a link beside the root that names it", "preset", "Alias", false, false, true, false},
        {"a dot-dot back into the root", "preset", "preset/Veltrane V2/../Veltrane V2/x", true,
         true},
        {"a dot-dot out of the root", "preset", "preset/../presetEvil/x", false, false},
        {"dot-dots above the file system's root", "preset",
         "preset/../../../../../../../../../../etc/passwd", false, false},
        {"a sibling whose name starts with the root's", "preset", "presetEvil/x", false, false},
        {"a link inside the root that leads out", "preset", "preset/Out/x", false, true},
        {"a link beside the root that leads in", "preset", "Alias/x", true, false},
        {"the root's name in another letter case", "preset", "PRESET/x", false, false},
        {"the root in another letter case itself", "preset", "PRESET", false, false},
        {"a relative path", "preset", "=preset/x", false, false},
        {"an empty path", "preset", "=", false, false},
        {"a relative path that names the root", "preset", "=preset", false, false},
        {"a relative root", "=preset", "preset/x", false, false},
        {"the file system's root as the root", "=/", "preset/x", true, true},
    }));

// IsDirectlyIn accepts exactly one level: the folder itself, a grandchild and an entry of the
// parent are all refused. The entry need not exist, and a trailing slash on the folder makes no
// difference.
TEST_F(ConfinedLibraryPathTest, OnlyAFolderItselfHoldsItsDirectEntries)
{
    fs::create_directory_symlink(mRoot, mFolder.Path() / "Alias");
    const fs::path user = mRoot / "Veltrane V2" / "User";
    EXPECT_TRUE(ConfinedLibraryPath::IsDirectlyIn(user, user / "Mine"));
    EXPECT_TRUE(ConfinedLibraryPath::IsDirectlyIn(user, user / "not made"));
    EXPECT_TRUE(ConfinedLibraryPath::IsDirectlyIn(user.generic_string() + "/", user / "x"));
    EXPECT_TRUE(
        ConfinedLibraryPath::IsDirectlyIn(user, mFolder.Path() / "Alias/Veltrane V2/User/x"));
    // The same path that was accepted above is refused here, because as written it begins with
    // Alias and not with preset.
    EXPECT_FALSE(ConfinedLibraryPath::IsDirectlyIn(
        user, mFolder.Path() / "Alias/Veltrane V2/User/x", PathLinks::AsWritten));
    EXPECT_FALSE(ConfinedLibraryPath::IsDirectlyIn(user, user / "Mine" / "x"));
    EXPECT_FALSE(ConfinedLibraryPath::IsDirectlyIn(user, user));
    EXPECT_FALSE(ConfinedLibraryPath::IsDirectlyIn(user, user.parent_path() / "x"));
    // An empty list of roots holds nothing, so a caller without roots gets a refusal.
    EXPECT_FALSE(ConfinedLibraryPath::IsBelowAny({}, user / "x"));
}

// These two functions judge text alone. Any ".." step rules a path out, even "a/../b", which would
// end up below the folder. Backslashes count as separators, so "\a" is absolute and "a\..\b" has a
// parent step, whereas "..." and "..a" are ordinary names.
TEST(RelativeBelowTest, ARelativePathStaysBelowItsFolderWithoutAParentStep)
{
    const std::vector<std::tuple<std::string, bool, bool>> kCases = {
        // path, has a ".." step, stays below as a relative path
        {"Kicks/a.wav", false, true}, {"a.wav", false, true},    {"a/./b", false, true},
        {"a//b", false, true},        {"...", false, true},      {"..a/b..", false, true},
        {"", false, false},           {"/a", false, false},      {"\\a", false, false},
        {"..", true, false},          {"../a", true, false},     {"a/..", true, false},
        {"a/../b", true, false},      {"a\\..\\b", true, false}, {"/x/../y", true, false},
    };
    for (const auto& [path, parentStep, below] : kCases)
    {
        EXPECT_EQ(ConfinedLibraryPath::HasParentStep(path), parentStep) << path;
        EXPECT_EQ(ConfinedLibraryPath::IsRelativeBelow(path), below) << path;
    }
}

// The length limit counts bytes and not characters, and control characters are refused along with
// the separators, including the one at 0x7f. Bytes above that, as in UTF-8 text, are accepted.
TEST(SafePathComponentTest, TakesOneNameOfAtMostTheLongestLengthWithoutControlCharacters)
{
    // The euro sign takes 3 bytes in UTF-8, so 85 of them make 255 bytes, which is accepted. One
    // more "a" makes 256 and is refused, which pins the limit at 255.
    std::string euros;
    for (int i = 0; i < 85; ++i)
        euros += "\xe2\x82\xac";
    const std::vector<std::pair<std::string, bool>> kCases = {
        {"Warm Pad (2)", true},
        {"...", true},
        {"..hidden", true},
        {"Caf\xc3\xa9", true},
        {std::string(kMaxPathComponentBytes, 'a'), true},
        {euros, true},
        {std::string(kMaxPathComponentBytes + 1, 'a'), false},
        {euros + "a", false},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"a\tb", false},
        {"line\n", false},
        {"\x1f", false},
        {"a\x7f", false},
    };
    for (const auto& [name, accepted] : kCases)
        EXPECT_EQ(IsSafePathComponent(name), accepted) << name.size() << " bytes: " << name;
}

} // namespace
