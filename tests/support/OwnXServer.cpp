#include "OwnXServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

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
        // A child of this process, so that its pid stays its own until it is waited for: a
        // signal sent by pid to a server that has already gone would reach whatever process the
        // system gave the pid to next (a test of someone else's, on a busy machine).
        const std::string display = ":" + std::to_string(number);
        const std::string extension = options.mGlx ? "+extension" : "-extension";
        std::vector<std::string> arguments = {"Xvfb",          display,   "-screen", "0",
                                              options.mScreen, extension, "GLX",     "-nolisten",
                                              "tcp",           "-noreset"};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
        {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
        {
            ::close(claim);
            return;
        }
        std::ofstream(pidFile) << pid << "\n";
        // Ours once its lock file holds its pid and its socket is there; a server that exits
        // gave the number up.
        bool up = false;
        for (int i = 0; i < 200 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++i)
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
            // Still running (not up in time) or already waited for above.
            if (::waitpid(pid, nullptr, WNOHANG) == 0)
            {
                ::kill(pid, SIGTERM);
                ::waitpid(pid, nullptr, 0);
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
        // A child not yet waited for: the pid is still the server's, also if it has exited.
        ::kill(mPid, SIGTERM);
        ::waitpid(mPid, nullptr, 0);
    }
    if (mClaim >= 0)
    {
        ::close(mClaim);
    }
}
} // namespace Kestavo::TestSupport
