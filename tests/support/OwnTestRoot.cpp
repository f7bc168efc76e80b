// Every test program runs in a HOME of its own: a fresh folder under the temp folder, removed with
// everything in it when the program ends. A test that loads the real plug-in, or a tool that does,
// with no data root of its own then writes its catalogue, preferences and tag files there, never
// into the per-user data of whoever runs the tests. The XDG data, config and state folders follow
// that HOME (a test that sets HOME itself still moves them), and so does the data root variable
// unless a test sets it; the cache stays where it was (the fonts' and Mesa's caches stay warm).
//
// Tests still remove what they write under the temp folder themselves (TempFolder): the suite's
// wrapper fails a run that leaves anything there (scripts/test-displays.sh).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
std::optional<std::string> Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

class OwnTestRoot : public ::testing::EmptyTestEventListener
{
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        // A death test's child runs in the folder of the program that started it.
        if (!GTEST_FLAG_GET(internal_run_death_test).empty())
        {
            return;
        }
        std::error_code code;
        std::string pattern =
            (std::filesystem::temp_directory_path(code) / "veltrane-test-home-XXXXXX").string();
        if (code || ::mkdtemp(pattern.data()) == nullptr)
        {
            std::fprintf(stderr, "no HOME of the test's own under the temp folder: %s\n",
                         std::strerror(errno));
            return;
        }
        mRoot = pattern;
        std::string home = Environment("HOME").value_or("");
        if (home.empty())
        {
            if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr)
            {
                home = entry->pw_dir != nullptr ? entry->pw_dir : "";
            }
        }
        if (!Environment("XDG_CACHE_HOME") && !home.empty())
        {
            Set("XDG_CACHE_HOME", home + "/.cache");
        }
        Set("HOME", mRoot);
        for (const char* name :
             {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "VELTRANE_DATA_ROOT"})
        {
            Set(name, std::nullopt);
        }
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        if (mRoot.empty())
        {
            return;
        }
        for (auto saved = mSaved.rbegin(); saved != mSaved.rend(); ++saved)
        {
            Put(saved->first.c_str(), saved->second);
        }
        mSaved.clear();
        std::error_code code;
        std::filesystem::remove_all(mRoot, code);
        mRoot.clear();
    }

private:
    void Set(const char* name, const std::optional<std::string>& value)
    {
        mSaved.emplace_back(name, Environment(name));
        Put(name, value);
    }

    static void Put(const char* name, const std::optional<std::string>& value)
    {
        if (value)
        {
            ::setenv(name, value->c_str(), 1);
        }
        else
        {
            ::unsetenv(name);
        }
    }

    std::string mRoot;
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

// Before main, as the failure echo: GoogleTest's listener list exists from the first call of
// GetInstance. The listener changes nothing until the program's tests start.
const bool kOwnRootInstalled = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new OwnTestRoot);
    return true;
}();
} // namespace
