// Where an instance looks for the plug-in module and which files it agrees to load: one table of
// temporary layouts (corvenna's own resources, the user's folder, the two system prefixes), with
// folders, links, loose modes and foreign owners.

#include "PluginDiscovery.h"

#include "LogCapture.h"
#include "TempFolder.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Kestavo::Corvenna
{
namespace
{
namespace fs = std::filesystem;
using TestSupport::LogCapture;
using TestSupport::TempFolder;

// Path of the module below a vst3 folder, so folder / kModule is both where a case places the file
// and the full name the tests expect back.
constexpr const char* kModule = "veltrane_vst3.vst3/Contents/x86_64-linux/veltrane_vst3.so";

/** A machine in a temporary folder: corvenna's bundle, a home and the two prefixes. */
struct Layout
{
    // Creates the wrapper's folder and the home but neither prefix. PlaceModule makes those when a
    // case needs them, so an untouched prefix is a folder that does not exist.
    Layout()
    {
        const fs::path wrapper = Root() / "aax/corvenna.aaxplugin/Contents/x86_64-linux";
        fs::create_directories(wrapper);
        mTemp.Write("aax/corvenna.aaxplugin/Contents/x86_64-linux/corvenna.so", "wrapper");
        mFolders.mWrapperModule = (wrapper / "corvenna.so").string();
        mFolders.mHome = (Root() / "home").string();
        mFolders.mLocalPrefix = (Root() / "local").string();
        mFolders.mSystemPrefix = (Root() / "usr").string();
        fs::create_directories(mFolders.mHome);
    }

    fs::path Root() const { return mTemp.Path(); }

    // Sits beside the x86_64-linux folder that holds mWrapperModule. No field filled in here names
    // it, so the search has to work it out from the wrapper's own path.
    fs::path Resources() const { return Root() / "aax/corvenna.aaxplugin/Contents/Resources"; }

    // A hidden folder in the home, where the two prefixes use lib/vst3 instead.
    fs::path Home() const { return fs::path(mFolders.mHome) / ".vst3"; }

    fs::path Local() const { return fs::path(mFolders.mLocalPrefix) / "lib/vst3"; }

    fs::path System() const { return fs::path(mFolders.mSystemPrefix) / "lib/vst3"; }

    /** A bundle below `folder` with the modes an installer gives: folders 0755, module 0644. */
    fs::path PlaceModule(const fs::path& folder) const
    {
        const fs::path module = folder / kModule;
        fs::create_directories(module.parent_path());
        // The literal is split because a hex escape takes every hex digit that follows: joined up,
        // the E of ELF would be read as part of the escape.
        mTemp.Write(fs::relative(module, Root()).string(), "\x7f"
                                                           "ELF module");
        // Climbs from x86_64-linux through Contents to the bundle and stops before `folder`. It
        // ends because the module was built below that folder. Modes are set outright since
        // create_directories leaves them to the umask.
        for (fs::path part = module.parent_path(); part != folder; part = part.parent_path())
        {
            ::chmod(part.c_str(), 0755);
        }
        ::chmod(module.c_str(), 0644);
        // A case that needs loose modes or another owner must apply them to this path afterwards,
        // as placing the module resets the modes.
        return module;
    }

    TempFolder mTemp;
    // Handed to BuildModuleCandidates as it stands, so a test can blank or change a field first to
    // take a folder out of the search.
    DiscoveryFolders mFolders;
};

// One row of the table. Paths are given as functions of the layout because each run builds its own
// temporary folder, long after the table itself was made.
struct DiscoveryCase
{
    // Also becomes the test's name once spaces and punctuation are dropped, so two rows must still
    // differ after that.
    const char* mName;
    std::function<void(Layout&)> mArrange;
    /** The folder whose module is chosen, or none. */
    std::function<fs::path(const Layout&)> mChosen;
    /** The folders logged as not holding the module, in order. */
    std::function<std::vector<fs::path>(const Layout&)> mNotFound;
    /** A refusal's reason that must be logged; empty for none. */
    std::string mRefusal;
    // Set for rows that give a file away with chown, which an ordinary user may not do.
    bool mRootOnly = false;
};

// The rows fix the search order: resources, home, local prefix, system prefix. A missing resources
// folder is not reported, while the other three are reported when they are probed and hold
// nothing. A refused candidate counts as refused, not as missing.
const DiscoveryCase kCases[] = {
    {"only in the user's folder", [](Layout& l) { l.PlaceModule(l.Home()); },
     [](const Layout& l) { return l.Home(); },
     [](const Layout&) { return std::vector<fs::path>{}; }, ""},
    {"only below the system prefix", [](Layout& l) { l.PlaceModule(l.System()); },
     [](const Layout& l) { return l.System(); },
     [](const Layout& l) {
         // Both folders are searched before the system prefix, and each leaves its own line.
         return std::vector<fs::path>{l.Home(), l.Local()};
     },
     ""},
    {"in corvenna's own resources, first",
     [](Layout& l)
     {
         // Two valid modules exist, so the choice shows the order and not just that something was
         // found.
         l.PlaceModule(l.Resources());
         l.PlaceModule(l.Home());
     },
     [](const Layout& l) { return l.Resources(); },
     [](const Layout&) { return std::vector<fs::path>{}; }, ""},
    {"a folder at the candidate path",
     [](Layout& l)
     {
         // Makes a directory with the module's own name. It is refused, the search goes on to the
         // local prefix, and the home is not listed as missing because something is there.
         fs::create_directories(l.Home() / kModule);
         l.PlaceModule(l.Local());
     },
     [](const Layout& l) { return l.Local(); },
     [](const Layout&) { return std::vector<fs::path>{}; }, "not a regular file"},
    {"nowhere", [](Layout&) {}, [](const Layout&) { return fs::path(); },
     [](const Layout& l) {
         // The resources folder is absent too, yet it is not expected in this list.
         return std::vector<fs::path>{l.Home(), l.Local(), l.System()};
     },
     ""},
    {"a module writable by its group",
     [](Layout& l) { ::chmod(l.PlaceModule(l.Home()).c_str(), 0664); },
     [](const Layout&) { return fs::path(); },
     [](const Layout& l) {
         // The two later folders are still probed after the refusal, but a refused module is not
         // chosen when they turn out empty.
         return std::vector<fs::path>{l.Local(), l.System()};
     },
     "writable by others"},
    {"a bundle folder writable by everyone",
     [](Layout& l)
     {
         // The module keeps mode 0644 and only a folder above it is loosened, so the refusal has
         // to come from checking the folders on the way.
         l.PlaceModule(l.Home());
         ::chmod((l.Home() / "veltrane_vst3.vst3/Contents").c_str(), 0777);
     },
     [](const Layout&) { return fs::path(); },
     [](const Layout& l) {
         return std::vector<fs::path>{l.Local(), l.System()};
     },
     "writable by others (" /* the folder follows */},
    {"a module owned by another user",
     [](Layout& l) { EXPECT_EQ(::chown(l.PlaceModule(l.Home()).c_str(), 65534, 65534), 0); },
     [](const Layout&) { return fs::path(); },
     [](const Layout& l) {
         return std::vector<fs::path>{l.Local(), l.System()};
     },
     "not owned by you or root", true},
    {"a bundle linked from the user's folder to a build tree",
     [](Layout& l)
     {
         // The real bundle lies outside the four searched folders and is reached through a link in
         // the home. The choice is expected under its resolved place, the build folder.
         l.PlaceModule(l.Root() / "build");
         // The link call does not create parent folders, so the home's vst3 folder must exist
         // first.
         fs::create_directories(l.Home());
         fs::create_directory_symlink(l.Root() / "build/veltrane_vst3.vst3",
                                      l.Home() / "veltrane_vst3.vst3");
     },
     [](const Layout& l) { return l.Root() / "build"; },
     [](const Layout&) { return std::vector<fs::path>{}; }, ""},
};

class PluginDiscoveryTest : public ::testing::TestWithParam<DiscoveryCase>
{
};

// Arranges a layout, runs the search with the log captured, then checks the choice against the row
// and sorts the log lines into missing and refused.
TEST_P(PluginDiscoveryTest, OnlyTrustedCandidatesAreLoaded)
{
    const DiscoveryCase& c = GetParam();
    if (c.mRootOnly && ::geteuid() != 0)
    {
        GTEST_SKIP() << "needs root to give a file to another user";
    }
    Layout layout;
    c.mArrange(layout);
    // Starts after the layout is arranged and before the search, so the lines of both search calls
    // are caught.
    LogCapture capture;
    const std::vector<std::string> candidates = BuildModuleCandidates("vst3", layout.mFolders);
    const std::unique_ptr<TrustedModule> module = ChooseModule(candidates, "vst3");

    const fs::path chosen = c.mChosen(layout);
    if (chosen.empty())
    {
        EXPECT_EQ(module, nullptr);
    }
    else
    {
        ASSERT_NE(module, nullptr) << capture.Dump();
        // The expected path is made canonical as well, which follows the linked bundle and any
        // link in the temporary folder's own path.
        EXPECT_EQ(module->GetResolvedPath(), fs::canonical(chosen / kModule).string());
        // Loaded through the file that was checked: its name leads back to the module.
        char resolved[PATH_MAX];
        // Has to stop the test on failure, since the buffer is read on the next line and would
        // hold nothing useful.
        ASSERT_NE(::realpath(module->GetLoadPath().c_str(), resolved), nullptr);
        EXPECT_EQ(std::string(resolved), module->GetResolvedPath());
        // A name below this prefix leads to an already open descriptor, so replacing the file at
        // its original path would not change what gets loaded.
        EXPECT_EQ(module->GetLoadPath().rfind("/proc/self/fd/", 0), 0u);
    }
    std::vector<std::string> notFound;
    std::vector<std::string> refused;
    for (const auto& line : capture.Lines())
    {
        if (line.mText.rfind("VST file not found on ", 0) == 0)
        {
            EXPECT_EQ(line.mLevel, LogLevel::Warning);
            // 22 is the length of the prefix tested above; what remains must be exactly the
            // candidate's path.
            notFound.push_back(line.mText.substr(22));
        }
        else if (line.mText.rfind("VST file refused on ", 0) == 0)
        {
            EXPECT_EQ(line.mLevel, LogLevel::Error);
            refused.push_back(line.mText);
        }
    }
    std::vector<std::string> expected;
    for (const fs::path& folder : c.mNotFound(layout))
    {
        expected.push_back((folder / kModule).string());
    }
    // Compares order and number too: probing a folder after the chosen one would add an entry and
    // fail here.
    EXPECT_EQ(notFound, expected) << "later candidates are never probed";
    if (c.mRefusal.empty())
    {
        EXPECT_TRUE(refused.empty()) << capture.Dump();
    }
    else
    {
        // Exactly one refusal is allowed, and the test stops otherwise because the next line reads
        // the first entry.
        ASSERT_EQ(refused.size(), 1u) << capture.Dump();
        EXPECT_NE(refused[0].find(c.mRefusal), std::string::npos) << refused[0];
    }
}

// Test names may hold only letters, digits and underscores, so the rest is dropped: "a module
// writable by its group" becomes "amodulewritablebyitsgroup".
INSTANTIATE_TEST_SUITE_P(Layouts, PluginDiscoveryTest, ::testing::ValuesIn(kCases),
                         [](const auto& param)
                         {
                             std::string name;
                             for (const char* c = param.param.mName; *c != '\0'; ++c)
                             {
                                 // The cast matters because isalnum is undefined for a negative
                                 // char.
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                 {
                                     name.push_back(*c);
                                 }
                             }
                             return name;
                         });

// An empty or relative home and an empty prefix drop out of the list without disturbing the order
// of the others.
TEST(PluginDiscoveryCandidatesTest, FoldersThatCannotBeResolvedGiveNoCandidate)
{
    Layout layout;
    layout.mFolders.mHome = "";
    EXPECT_EQ(BuildModuleCandidates("vst3", layout.mFolders),
              (std::vector<std::string>{(layout.Local() / kModule).string(),
                                        (layout.System() / kModule).string()}));
    // The system prefix is now the one usable folder left: the home is relative and the local
    // prefix is empty.
    layout.mFolders.mHome = "relative/home";
    layout.mFolders.mLocalPrefix = "";
    EXPECT_EQ(BuildModuleCandidates("vst3", layout.mFolders),
              std::vector<std::string>{(layout.System() / kModule).string()});

    // A fresh layout, because the fields of the first were changed above.
    Layout plain;
    // For this kind the module lies directly in the folder, with no bundle around it.
    EXPECT_EQ(
        BuildModuleCandidates("vst", plain.mFolders),
        (std::vector<std::string>{plain.mFolders.mHome + "/.vst/veltrane_vst3.so",
                                  plain.mFolders.mLocalPrefix + "/lib/vst/veltrane_vst3.so",
                                  plain.mFolders.mSystemPrefix + "/lib/vst/veltrane_vst3.so"}));
    // An unknown kind gives an empty list, not a fallback to one of the known kinds.
    EXPECT_TRUE(BuildModuleCandidates("dll", plain.mFolders).empty());
}

TEST(PluginDiscoveryCandidatesTest, TheSameFileOpenedTwiceIsLoadedByOneName)
{
    Layout layout;
    const fs::path module = layout.PlaceModule(layout.Home());
    std::string reason;
    // Both handles stay alive until the comparison, so the second open happens while the first
    // still holds the file.
    const auto first = TrustedModule::Open(module.string(), "vst3", reason);
    const auto second = TrustedModule::Open(module.string(), "vst3", reason);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetLoadPath(), second->GetLoadPath())
        << "a second instance loads the module by the name it is already loaded by";
}
} // namespace
} // namespace Kestavo::Corvenna
