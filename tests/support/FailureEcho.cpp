// A plug-in opened in a test process may send the process's standard output into its log file (its
// logger does, as it does in a host), and GoogleTest prints why an assertion failed on standard
// output. This listener repeats each failed assertion on standard error whenever standard output
// no longer leads where it led when the program started, so the reason reaches the test's output.

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct FileIdentity
{
    dev_t mDevice = 0;
    ino_t mInode = 0;
    bool mKnown = false;
};

FileIdentity IdentityOfStdout()
{
    struct stat info
    {
    };

    if (::fstat(STDOUT_FILENO, &info) != 0)
    {
        return {};
    }
    return {info.st_dev, info.st_ino, true};
}

class FailureEcho : public ::testing::EmptyTestEventListener
{
public:
    FailureEcho()
        : mStartStdout(IdentityOfStdout())
    {
    }

    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (!result.failed())
        {
            return;
        }
        const FileIdentity now = IdentityOfStdout();
        if (now.mKnown && mStartStdout.mKnown && now.mDevice == mStartStdout.mDevice &&
            now.mInode == mStartStdout.mInode)
        {
            return;
        }
        std::fprintf(stderr, "%s:%d: Failure (standard output was redirected)\n%s\n",
                     result.file_name() != nullptr ? result.file_name() : "unknown file",
                     result.line_number(), result.message());
        std::fflush(stderr);
    }

private:
    FileIdentity mStartStdout;
};

// Before main: GoogleTest's listener list exists from the first call of GetInstance.
const bool kEchoInstalled = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailureEcho);
    return true;
}();
} // namespace
