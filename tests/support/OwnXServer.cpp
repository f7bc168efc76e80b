#include "OwnXServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace Kestavo::TestSupport
{
namespace fs = std::filesystem;

namespace
{
/** The pid an X server wrote into its lock file for the number, or 0. */
pid_t LockOwner(int number)
{
    pid_t owner = 0;
    std::ifstream("/tmp/.X" + std::to_string(number) + "-lock") >> owner;
    return owner;
}
} // namespace

OwnXServer::OwnXServer(const std::string& pidFile, const Options& options)
{
    for (int number = options.mFirstNumber; number < options.mFirstNumber + 50; ++number)
    {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (fs::exists(lock) || fs::exists(socket))
        {
            continue;
        }
        // Two X servers started on one number at the same moment can both come up (the later one
        // takes over the socket): the number's flock, which the test script and the tests'
        // launcher take too (tests/support/own-display.sh), is held while the server runs.
        const std::string claimPath = "/tmp/.veltrane-x" + std::to_string(number) + ".lock";
        const int claim =
            ::open(claimPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (claim < 0)
        {
            continue;
        }
        if (::flock(claim, LOCK_EX | LOCK_NB) != 0 || fs::exists(lock) || fs::exists(socket))
        {
            ::close(claim);
            continue;
        }
        const std::string command =
            "Xvfb :" + std::to_string(number) + " -screen 0 " + options.mScreen +
            (options.mGlx ? " +" : " -") +
            "extension GLX -nolisten tcp -noreset >/dev/null 2>&1 & echo $! > '" + pidFile + "'";
        if (std::system(command.c_str()) != 0)
        {
            ::close(claim);
            return;
        }
        pid_t pid = 0;
        std::ifstream(pidFile) >> pid;
        // Ours once its lock file holds its pid and its socket is there; a server that exits
        // gave the number up.
        bool up = false;
        for (int i = 0; i < 200 && pid > 0 && ::kill(pid, 0) == 0; ++i)
        {
            if (fs::exists(socket) && LockOwner(number) == pid)
            {
                up = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!up)
        {
            if (pid > 0)
            {
                ::kill(pid, SIGTERM);
            }
            ::close(claim);
            continue;
        }
        mPid = pid;
        mClaim = claim;
        mDisplay = ":" + std::to_string(number);
        return;
    }
}

OwnXServer::~OwnXServer()
{
    if (mPid > 0)
    {
        ::kill(mPid, SIGTERM);
    }
    if (mClaim >= 0)
    {
        ::close(mClaim);
    }
}
} // namespace Kestavo::TestSupport
