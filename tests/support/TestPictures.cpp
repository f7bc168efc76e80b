// The pictures tests keep for a look, in a folder of each test's own (TestPictures.h), and the
// listener that removes the folder after a test that passed and names its pictures after one that
// failed. Linked into every test program with FailureEcho.

#include "TestPictures.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <gtest/gtest.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace Kestavo::TestSupport
{
namespace
{
namespace fs = std::filesystem;

/** The running test's picture folder (its name with every other character than a letter or a
    digit as "_"), or the process's outside a test. */
fs::path FolderOf(const ::testing::TestInfo* test)
{
    std::string name = "veltrane-pictures-" + std::to_string(::getpid());
    if (test != nullptr)
    {
        name += std::string("-") + test->test_suite_name() + "." + test->name();
    }
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.'; },
        '_');
    return fs::temp_directory_path() / name;
}

class PictureFolders : public ::testing::EmptyTestEventListener
{
public:
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        const fs::path folder = FolderOf(&test);
        std::error_code error;
        if (!fs::exists(folder, error))
        {
            return;
        }
        if (!test.result()->Failed())
        {
            fs::remove_all(folder, error);
            return;
        }
        std::vector<std::string> pictures;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        {
            pictures.push_back(entry.path().filename().string());
        }
        std::sort(pictures.begin(), pictures.end());
        std::fprintf(stderr,
                     "The pictures of this failed test are kept for a look in %s:", folder.c_str());
        for (const std::string& picture : pictures)
        {
            std::fprintf(stderr, " %s", picture.c_str());
        }
        std::fprintf(stderr, "\n");
        std::fflush(stderr);
    }
};

// Before main, as FailureEcho: GoogleTest's listener list exists from the first call of
// GetInstance.
const bool kPictureFoldersInstalled = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new PictureFolders);
    return true;
}();
} // namespace

std::filesystem::path TestPicture(const std::string& name)
{
    const fs::path folder = FolderOf(::testing::UnitTest::GetInstance()->current_test_info());
    std::error_code error;
    fs::create_directories(folder, error);
    return folder / name;
}
} // namespace Kestavo::TestSupport
