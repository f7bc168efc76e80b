/*
 * Checks path splitting, known folders, the resource search list, library lookup and dynamic
 * loading. Much of this depends on environment variables, so tests set them through
 * ScopedEnvironment and point the data root into a TempFolder. Resources is a process-wide
 * instance, and the ResourcesTest fixture releases it before and after a test so that no search
 * list carries over. The parameterized tests at the end need no instance: they hand a module path
 * and data folders straight to the static list builders.
 */
#include "Resources.h"

#include "DynamicLibrary.h"
#include "LogCapture.h"
#include "PathTools.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <pwd.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Kestavo;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::ScopedEnvironment;
using Kestavo::TestSupport::TempFolder;

namespace
{
/** A fresh Resources instance whose per-user data root is a temp folder. */
class ResourcesTest : public ::testing::Test
{
protected:
    // The variable is set in the initializer list, before the release in the body, so the instance
    // built by the next Fresh() sees the temporary data root.
    ResourcesTest()
        : mDataRoot(kDataRootVariable, mFolder.File("data"))
    {
        Resources::ReleaseInstance();
    }

    // The body runs before the members are destroyed, so the instance is gone before the variable
    // and the folder it was built from.
    ~ResourcesTest() override { Resources::ReleaseInstance(); }

    // Call this after the environment is set up and before reading any path. It returns the shared
    // instance, so a second call in the same test does not start over.
    Resources& Fresh()
    {
        Resources& resources = Resources::GetInstance();
        resources.EnsureInitialized();
        return resources;
    }

    std::string ModuleFolder() const { return GetFolderOfPath(GetDyLibFullPath()); }

    // This member has to stay above mDataRoot: members are constructed in declaration order, and
    // mDataRoot takes its value from mFolder.
    TempFolder mFolder;
    ScopedEnvironment mDataRoot;
};
} // namespace

// One path and the parts expected from it. mStem is the full path without its extension, not just
// the file name.
struct PathCase
{
    const char* mPath;
    const char* mFolder;
    const char* mFileName;
    const char* mStem;
    const char* mExtension;
};

TEST(PathToolsTest, PathParts)
{
    // Trailing slashes give an empty file name, yet the folder still goes up one level: "/a/b/c//"
    // gives "/a/b". A dot counts as an extension only in the last part, so "/a/b.d/file" has none.
    // GetFolderOfPath turns backslashes into slashes, while RemoveExtension returns the rest of
    // the text as written.
    const PathCase cases[] = {
        {"/a/b/c/m.so", "/a/b/c", "m.so", "/a/b/c/m", ".so"},
        {"/a/b/c//", "/a/b", "", "/a/b/c//", ""},
        {"name.txt", "", "name.txt", "name", ".txt"},
        {"/a/b.d/file", "/a/b.d", "file", "/a/b.d/file", ""},
        {"C:\\x\\y.z\\w", "C:/x/y.z", "w", "C:\\x\\y.z\\w", ""},
        {"/a/archive.tar.gz", "/a", "archive.tar.gz", "/a/archive.tar", ".gz"},
        {"/top", "", "top", "/top", ""},
    };
    for (const auto& row : cases)
    {
        EXPECT_EQ(GetFolderOfPath(row.mPath), row.mFolder) << row.mPath;
        EXPECT_EQ(GetFileName(row.mPath), row.mFileName) << row.mPath;
        EXPECT_EQ(RemoveExtension(row.mPath), row.mStem) << row.mPath;
        EXPECT_EQ(GetExtension(row.mPath), row.mExtension) << row.mPath;
    }
    EXPECT_EQ(GetPathSeparator(), "/");
}

TEST(PathToolsTest, LowerCaseExtension)
{
    // Only ASCII letters are lowered: the two bytes of an accented capital come back unchanged. A
    // name that is nothing but ".wav" counts as an extension here, and a backslash ends a folder
    // just as a slash does.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"A/B.WAV", ".wav"}, {"d.x/file", ""},     {"a.b.C", ".c"},
        {".wav", ".wav"},    {"x\\Y.Mp3", ".mp3"}, {"f.\xC3\x89", ".\xC3\x89"},
    };
    for (const auto& [path, extension] : rows)
    {
        EXPECT_EQ(GetLowerCaseExtension(path), extension) << path;
    }
}

TEST(PathToolsTest, DriveLettersAndDataParent)
{
    std::string drive = "c:\\x";
    UppercaseDriveLetter(drive);
    EXPECT_EQ(drive, "C:\\x");
    // A network path has no drive letter in front, so it must come through unchanged.
    std::string unc = "\\\\server\\share";
    UppercaseDriveLetter(unc);
    EXPECT_EQ(unc, "\\\\server\\share");

    std::string folder;
    EXPECT_TRUE(GetDataParentFolder("/opt/kestavo/data/file.xml", folder));
    EXPECT_EQ(folder, "/opt/kestavo");
    // The folder name must be exactly "data", so "database" is no match. The output is still
    // overwritten on false, here with the file's own folder, so callers have to look at the result
    // before using it.
    EXPECT_FALSE(GetDataParentFolder("/opt/kestavo/database/file.xml", folder));
    EXPECT_EQ(folder, "/opt/kestavo/database");
}

TEST(PathToolsTest, KnownFoldersFollowXdg)
{
    TempFolder folder;
    const std::string home = folder.File("home");
    ScopedEnvironment homeVariable("HOME", home);
    ScopedEnvironment config("XDG_CONFIG_HOME", folder.File("config"));
    // Unsetting both variables forces the fallback below HOME, whatever the surrounding
    // environment holds.
    ScopedEnvironment dataHome("XDG_DATA_HOME", std::nullopt);
    ScopedEnvironment dataRoot(kDataRootVariable, std::nullopt);
    std::string out;
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::Desktop, out));
    EXPECT_EQ(out, home + "/Desktop");
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::ProgramData, out));
    EXPECT_EQ(out, home + "/.local/share");
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::Profile, out));
    EXPECT_EQ(out, home);
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::Documents, out));
    EXPECT_EQ(out, home + "/Documents");

    // Desktop was already asked for above, before this file existed, so the changed answer below
    // shows that the file is read again on a later call. The entries also cover $HOME being
    // expanded and a trailing slash being dropped.
    folder.Write("config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                          "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                                          "XDG_DOWNLOAD_DIR=\"/srv/incoming/\"\n");
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::Desktop, out));
    EXPECT_EQ(out, home + "/Bureau");
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::Downloads, out));
    EXPECT_EQ(out, "/srv/incoming");

    {
        // The inner block limits this setting, so the data root checked after it is not competing
        // with XDG_DATA_HOME.
        ScopedEnvironment xdgData("XDG_DATA_HOME", folder.File("xdg-data"));
        ASSERT_TRUE(GetKnownFolderPath(KnownFolder::ProgramData, out));
        EXPECT_EQ(out, folder.File("xdg-data"));
    }
    // The data root variable takes the place of the per-user data folder, again without its
    // trailing slash, and it also empties the list of shared folders.
    ScopedEnvironment override(kDataRootVariable, folder.File("root/"));
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::ProgramData, out));
    EXPECT_EQ(out, folder.File("root"));
    EXPECT_TRUE(GetSharedDataFolders().empty()) << "tests never see installed data";
}

// Every test program runs in a HOME of its own below the temp folder (tests/support's
// OwnTestRoot.cpp): a test with no data root of its own writes there, never into the data of the
// person running the tests.
TEST(PathToolsTest, ATestProgramsDataFolderIsItsOwn)
{
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const std::string own =
        (std::filesystem::temp_directory_path() / "veltrane-test-home-").string();
    // rfind with position 0 can match only at the start, so this is a prefix test; the end of the
    // folder name may vary.
    EXPECT_EQ(std::string(home).rfind(own, 0), 0u) << home;
    // The password database gives the account's home folder independently of HOME, which makes it
    // a fair comparison. An account without an entry skips the check.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
    {
        EXPECT_NE(std::string(home), entry->pw_dir);
    }
    EXPECT_EQ(std::getenv(kDataRootVariable), nullptr);
    EXPECT_EQ(std::getenv("XDG_DATA_HOME"), nullptr);
    std::string out;
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::ProgramData, out));
    EXPECT_EQ(out, std::string(home) + "/.local/share");
}

// A mode word becomes part of a file name, so separators, dot names and an embedded NUL are
// refused. The NUL word is built with an explicit length of 3, because the literal would otherwise
// end after "a".
TEST(PathToolsTest, ModeFilesLieInTheMakersFolderOfTheDataRoot)
{
    TempFolder folder;
    ScopedEnvironment dataRoot(kDataRootVariable, folder.File("root"));
    EXPECT_EQ(GetModeFilePath("sounddesign"), folder.File("root") + "/Kestavo/sounddesignmode.txt");
    EXPECT_EQ(GetModeFilePath("tooltip"), folder.File("root") + "/Kestavo/tooltipmode.txt");
    // A word that is no one file name gives no path, so no mode.
    for (const std::string& word :
         {std::string(), std::string("."), std::string(".."), std::string("../x"),
          std::string("a/b"), std::string("a\\b"), std::string("a\0b", 3)})
    {
        SCOPED_TRACE(word);
        EXPECT_EQ(GetModeFilePath(word), "");
    }
}

TEST(PathToolsTest, SharedDataFoldersFromXdgDataDirs)
{
    ScopedEnvironment dataRoot(kDataRootVariable, std::nullopt);
    {
        // The relative entry is skipped and the trailing slash of the first one removed; the order
        // of the rest is kept.
        ScopedEnvironment dirs("XDG_DATA_DIRS", "/opt/share/:relative:/usr/share");
        EXPECT_EQ(GetSharedDataFolders(), (std::vector<std::string>{"/opt/share", "/usr/share"}));
    }
    // With the variable unset, the two default folders of the XDG base directory rules are used.
    ScopedEnvironment dirs("XDG_DATA_DIRS", std::nullopt);
    EXPECT_EQ(GetSharedDataFolders(), (std::vector<std::string>{"/usr/local/share", "/usr/share"}));
}

TEST(PathToolsTest, ModulePathIsAbsolute)
{
    const std::string path = GetDyLibFullPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // The code under test runs inside the test executable, so the module path and the host path
    // are the same file.
    EXPECT_EQ(GetFileName(path), "basictools_tests");
    EXPECT_EQ(GetHostFullPath(), path);
}

TEST_F(ResourcesTest, SearchListOrderAndNoWorkingDirectory)
{
    Resources& resources = Fresh();
    // b is the folder of the module, p its parent and g its grandparent. The list starts near the
    // module and ends with the per-user data, so a file next to the module wins over one of the
    // same name in the data root.
    const std::string b = ModuleFolder();
    const std::string p = GetFolderOfPath(b);
    const std::string g = GetFolderOfPath(p);
    const std::string d = mFolder.File("data");
    EXPECT_EQ(resources.GetProductName(), "basictools_tests");
    EXPECT_EQ(resources.GetProgramDataPath(), d);
    const std::vector<std::string> expected = {
        b + "/",
        b + "/resources/",
        p + "/resources/",
        p + "/Resources/",
        p + "/",
        g + "/data/resources/",
        d + "/Kestavo/basictools_tests/",
        d + "/Kestavo/basictools_tests/resources/",
    };
    // Comparing the whole list also shows that the working directory is not in it.
    EXPECT_EQ(resources.GetResourcePaths(), expected);
    EXPECT_EQ(resources.GetUserDataFolder(), d + "/Kestavo/basictools_tests/");
}

// Adding a path that is already listed moves it to the front instead of storing it twice. After
// first, second, first, the list has grown by two and "first" leads. A missing trailing slash is
// added, which is what lets entries be joined with a file name directly.
TEST_F(ResourcesTest, AddNewResourcesPathPutsOneEntryInFront)
{
    Resources& resources = Fresh();
    const size_t initial = resources.GetResourcePaths().size();
    resources.AddNewResourcesPath(mFolder.File("first"));
    resources.AddNewResourcesPath(mFolder.File("second") + "/");
    resources.AddNewResourcesPath(mFolder.File("first"));
    const auto paths = resources.GetResourcePaths();
    ASSERT_EQ(paths.size(), initial + 2);
    EXPECT_EQ(paths[0], mFolder.File("first") + "/");
    EXPECT_EQ(paths[1], mFolder.File("second") + "/");
    EXPECT_EQ(resources.GetResourcesFolder(), mFolder.File("first") + "/");
    // An empty path is ignored; with a slash added it would become the root folder.
    resources.AddNewResourcesPath("");
    EXPECT_EQ(resources.GetResourcePaths().size(), initial + 2);
}

TEST_F(ResourcesTest, FindFileSearchesResourcesFolderThenList)
{
    Resources& resources = Fresh();
    LogCapture capture;
    std::string folder;

    const std::string absolute = mFolder.Write("abs/thing.xml", "<x/>");
    EXPECT_TRUE(resources.FindFile(absolute, folder, true));
    // An absolute path is complete by itself, so it is found with an empty folder and no search
    // prefix to add.
    EXPECT_EQ(folder, "");
    EXPECT_FALSE(resources.FindFile(mFolder.File("abs/none.xml"), folder, true));
    EXPECT_TRUE(capture.Contains("description", LogLevel::Warning,
                                 "[CONF] File not found: " + mFolder.File("abs/none.xml")));

    // The same name in two listed folders shows that the earlier entry wins.
    mFolder.Write("data/Kestavo/basictools_tests/both.xml", "a");
    mFolder.Write("data/Kestavo/basictools_tests/resources/both.xml", "b");
    EXPECT_TRUE(resources.FindFile("both.xml", folder, true));
    EXPECT_EQ(folder, mFolder.File("data") + "/Kestavo/basictools_tests/");
    EXPECT_TRUE(capture.Contains("description", LogLevel::Info,
                                 "[CONF] File found on " + folder + "both.xml"));

    // The explicitly set resources folder is searched before the list, so its copy now hides the
    // two in the data root.
    resources.SetResourcesFolder(mFolder.File("res"));
    mFolder.Write("res/both.xml", "c");
    EXPECT_TRUE(resources.FindFile("both.xml", folder, false));
    EXPECT_EQ(folder, mFolder.File("res") + "/");

    // Earlier lookups have logged too, so the capture is emptied before the lines of one lookup
    // are counted.
    capture.Clear();
    EXPECT_FALSE(resources.FindFile("absent.xml", folder, false));
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].mLevel, LogLevel::Info);
    // The message for a relative name holds the full candidate of each list entry in search order,
    // with a newline after each one.
    std::string expected = "[CONF] File not found on ";
    for (const auto& entry : resources.GetResourcePaths())
    {
        expected += entry + "absent.xml\n";
    }
    EXPECT_EQ(lines[0].mText, expected);
    // The last argument only raises the level of the message for a miss, from Info to Warning; the
    // result stays false.
    EXPECT_FALSE(resources.FindFile("absent.xml", folder, true));
    EXPECT_EQ(capture.Lines().back().mLevel, LogLevel::Warning);
}

TEST_F(ResourcesTest, SharedFolder)
{
    Resources& resources = Fresh();
    // GetSharedFolder throws when nothing is found. The folder is created afterwards and found by
    // the same instance, so a failed search must not be remembered.
    try
    {
        resources.GetSharedFolder();
        FAIL() << "no shared folder exists";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "ERROR : unable to find Shared folder");
    }
    std::filesystem::create_directories(mFolder.File("data/Kestavo/Shared"));
    EXPECT_EQ(resources.GetSharedFolder(), mFolder.File("data") + "/Kestavo/Shared/");
    // The double slash is expected: the shared folder already ends in a slash and the images part
    // starts with one.
    EXPECT_EQ(resources.GetPackImagesFolder(),
              mFolder.File("data") + "/Kestavo/Shared//images/quillet8_images/packs");
}

TEST_F(ResourcesTest, LibraryFolder)
{
    Resources& resources = Fresh();
    LogCapture capture;
    try
    {
        resources.FindLibraryFolder("libnothing");
        FAIL();
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "ERROR : unable to find libnothing folder");
    }
    // One failed lookup leaves this message twice in the log.
    EXPECT_EQ(capture.Count("Resources Folder not yet defined"), 2u);

    // An empty file is enough, as the lookup goes by the file name and does not load the library.
    mFolder.Write("data/Kestavo/Shared/x64/libdemo.so", "");
    EXPECT_EQ(resources.FindLibraryFolder("libdemo"), mFolder.File("data") + "/Kestavo/Shared/x64");
    EXPECT_EQ(resources.FindLibraryFile("libdemo"),
              mFolder.File("data") + "/Kestavo/Shared/x64/libdemo.so");

    // The library now exists both beside the resources folder and in the data root, and the one
    // beside the resources folder must win. The ".." stays in the returned path, so compare it as
    // text only with that in mind.
    std::filesystem::create_directories(mFolder.File("pack/resources"));
    resources.SetResourcesFolder(mFolder.File("pack/resources"));
    mFolder.Write("pack/Shared/x64/libdemo.so", "");
    EXPECT_EQ(resources.FindLibraryFolder("libdemo"),
              mFolder.File("pack") + "/resources/../Shared/x64");
}

TEST(DynamicLibraryTest, LoadsResolvesAndReportsErrors)
{
    // A failed load leaves the handle null and an error text that names the library. A failed
    // symbol lookup reports in the same way but concerns only that symbol. Free resets both the
    // handle and the error.
    Kestavo::DynamicLibrary library;
    EXPECT_FALSE(library.LoadLib("/nonexistent/libghost.so"));
    EXPECT_NE(library.GetLastError().find("libghost.so"), std::string::npos)
        << library.GetLastError();
    EXPECT_EQ(library.GetHandle(), nullptr);

    ASSERT_TRUE(library.LoadLib("libm.so.6")) << library.GetLastError();
    // The template argument must match the real signature, because a symbol carries no type that
    // could be checked.
    auto cosine = library.GetFunction<double (*)(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(library.GetSymbol("no_such_symbol_here"), nullptr);
    EXPECT_NE(library.GetLastError().find("no_such_symbol_here"), std::string::npos);
    library.Free();
    EXPECT_EQ(library.GetHandle(), nullptr);
    EXPECT_TRUE(library.GetLastError().empty());
}

namespace
{
// A module path with the search list and the library candidates that it alone should produce, with
// no data folders given.
struct ModulePathCase
{
    const char* mModulePath;
    std::vector<std::string> mSearchList;
    std::vector<std::string> mLibraryCandidates;
};

// Each level is added only while its folder is not empty. "/m.so" has an empty folder and gives
// nothing, "/a/m.so" has an empty parent and stops after its own two entries, and only
// "/a/b/c/m.so" has the grandparent "/a" needed for the data folder and the library candidates.
const ModulePathCase kModulePathCases[] = {
    {"", {}, {}},
    {"/m.so", {}, {}},
    {"/a/m.so", {"/a/", "/a/resources/"}, {}},
    {"/a/b/m.so", {"/a/b/", "/a/b/resources/", "/a/resources/", "/a/Resources/", "/a/"}, {}},
    {"/a/b/c/m.so",
     {"/a/b/c/", "/a/b/c/resources/", "/a/b/resources/", "/a/b/Resources/", "/a/b/",
      "/a/data/resources/"},
     {"/a/data/Shared/x64/lib.so", "/a/Shared/x64/lib.so", "/a/../../Shared/x64/lib.so"}},
};

// GoogleTest finds this overload through the type's namespace and names the module path in a
// failure.
void PrintTo(const ModulePathCase& c, std::ostream* out)
{
    *out << "module path '" << c.mModulePath << "'";
}

class ResourcesModulePathTest : public ::testing::TestWithParam<ModulePathCase>
{
};

// A module near the root must not make the root folder, or folders right under it, searched.
TEST_P(ResourcesModulePathTest, NoEntryIsBuiltOnAnEmptyFolder)
{
    const ModulePathCase& row = GetParam();
    EXPECT_EQ(Resources::BuildSearchList(row.mModulePath, "", "m", {}), row.mSearchList);
    EXPECT_EQ(Resources::LibraryCandidates("lib", row.mModulePath, "", "", {}),
              row.mLibraryCandidates);

    // The per-user and shared data folders follow whatever the module path gives.
    const auto full =
        Resources::BuildSearchList(row.mModulePath, "/home/u/.local/share", "m", {"/usr/share"});
    // The per-user folder and the shared folder add two entries each, the product folder and its
    // resources folder, hence 4.
    ASSERT_EQ(full.size(), row.mSearchList.size() + 4);
    EXPECT_EQ(full.back(), "/usr/share/Kestavo/m/resources/");
    const auto libraries = Resources::LibraryCandidates("lib", row.mModulePath, "",
                                                        "/home/u/.local/share", {"/usr/share"});
    // For a library, the two data folders add one candidate each.
    EXPECT_EQ(libraries.size(), row.mLibraryCandidates.size() + 2);
}

INSTANTIATE_TEST_SUITE_P(Table, ResourcesModulePathTest, ::testing::ValuesIn(kModulePathCases));
} // namespace
