/*
 * Checks that a link is opened by an xdg-open found through PATH, which the tests point at
 * temporary folders. One test puts a slow script there, opens a link from a loaded module and
 * unloads that module before the script ends; the other offers an empty folder and expects a
 * logged failure. PATH belongs to the whole process, so a scoped object restores it.
 */
#include "DeclarativeUI/components/UrlLauncher.h"

#include "LogCapture.h"
#include "TempFolder.h"

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>

using Kestavo::JuceKestavoLib::DeclarativeUI::UrlLauncher;

namespace
{
/** PATH for the test's duration. */
class ScopedPath
{
public:
    explicit ScopedPath(const std::string& value)
    {
        // The text is copied at once, because setenv may invalidate the pointer from getenv.
        if (const char* old = std::getenv("PATH"))
        {
            mOld = old;
        }
        ::setenv("PATH", value.c_str(), 1);
    }

    ~ScopedPath()
    {
        if (mOld)
        {
            ::setenv("PATH", mOld->c_str(), 1);
        }
        else
        {
            ::unsetenv("PATH");
        }
    }

    // A copy would restore PATH a second time, at the wrong moment.
    ScopedPath(const ScopedPath&) = delete;
    ScopedPath& operator=(const ScopedPath&) = delete;

    /** PATH as it was, with ":" before it; empty without one. */
    std::string Rest() const { return mOld ? ":" + *mOld : std::string(); }

private:
    // Empty means PATH was unset, which differs from set but blank; the destructor then removes
    // the variable.
    std::optional<std::string> mOld;
};

bool WaitForFile(const std::string& path, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(path))
    {
        // The steady clock keeps the limit unaffected by changes to the system time.
        if (std::chrono::steady_clock::now() > end)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
} // namespace

TEST(UrlLauncher, UnloadingTheModuleWhileTheOpenerRunsIsSafe)
{
    // A stub opener that outlives the call and the module: it sleeps, then notes the link.
    Kestavo::TestSupport::TempFolder folder;
    const std::string marker = folder.File("opened.txt");
    // The script writes a ".part" file and renames it, so the marker appears with its content
    // complete; WaitForFile tests existence alone.
    const std::string stub =
        folder.Write("bin/xdg-open", "#!/bin/sh\nsleep 1\necho \"$1\" > '" + marker +
                                         ".part'\nmv '" + marker + ".part' '" + marker + "'\n");
    ASSERT_EQ(::chmod(stub.c_str(), 0755), 0);
    // The old PATH is appended next, since the script needs sleep and mv; the stub's folder stays
    // first so that it wins.
    ScopedPath path(folder.File("bin"));
    ::setenv("PATH", (folder.File("bin") + path.Rest()).c_str(), 1);

    void* module = ::dlopen(VELTRANE_URL_PROBE_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    auto* open = reinterpret_cast<int (*)(const char*)>(::dlsym(module, "OpenLinkFromModule"));
    ASSERT_NE(open, nullptr) << ::dlerror();
    EXPECT_EQ(open("https://example.com/page?a=1;b=2"), 1);
    ASSERT_EQ(::dlclose(module), 0);
    // RTLD_NOLOAD loads nothing and yields a handle just for a module still resident, so null
    // proves the unloading.
    EXPECT_EQ(::dlopen(VELTRANE_URL_PROBE_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the module is unmapped while the opener runs";

    ASSERT_TRUE(WaitForFile(marker, std::chrono::seconds(20))) << "the opener never ran";
    // An unquoted ";" would end a shell command. The final newline comes from echo.
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(marker), "https://example.com/page?a=1;b=2\n")
        << "the link reaches the opener as one argument, untouched by a shell";
    // Whatever waited for the opener has had its time to return: into no code of the module.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

TEST(UrlLauncher, AnOpenerMissingFromThePathIsReported)
{
    Kestavo::TestSupport::TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "empty");
    // Rest() is left out here, so an xdg-open installed on the system cannot be found.
    const ScopedPath path(folder.File("empty"));
    Kestavo::TestSupport::LogCapture capture;
    EXPECT_FALSE(UrlLauncher::Open("https://example.com/"));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "could not start xdg-open"))
        << capture.Dump();
}
