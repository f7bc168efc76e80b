/*
 * RunDriver points the child's descriptors 1 and 2 at two files in the given folder, waits for the
 * child to end and then reads the files back. Using files instead of pipes means a child with much
 * output cannot block on a full pipe while the parent waits.
 */
#pragma once

// Runs the logging driver (tests/driver/LogDriver.cpp) in a child process with a private
// environment, and gives its standard output and error.

#include "TempFolder.h"

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace Kestavo::TestSupport
{
struct DriverResult
{
    // Stays -1 when the child could not be started, and is also -1 when a signal ended it.
    int mExitCode = -1;
    std::string mStdout;
    std::string mStderr;
};

/**
 * Environment of the child: HOME, XDG_CONFIG_HOME and VELTRANE_DATA_ROOT inside `home`, plus
 * PATH; nothing of the user's own.
 */
inline std::vector<std::string> DriverEnvironment(const TempFolder& home)
{
    return {"HOME=" + home.File("home"), "XDG_CONFIG_HOME=" + home.File("home/.config"),
            "VELTRANE_DATA_ROOT=" + home.File("data"), "PATH=/usr/bin:/bin", "LANG=C"};
}

inline DriverResult RunDriver(const TempFolder& folder, const std::vector<std::string>& arguments,
                              std::vector<std::string> environment = {})
{
    // An empty list selects the private environment, so a caller cannot ask for a child with no
    // variables at all.
    if (environment.empty())
    {
        environment = DriverEnvironment(folder);
    }
    const std::string outPath = folder.File("driver.stdout");
    const std::string errPath = folder.File("driver.stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Truncating lets several runs share one folder one after another; runs at the same time would
    // write into the same two files.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> argvText = {VELTRANE_LOG_DRIVER};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    // The pointers refer to the strings in argvText, which must not change or go away before the
    // spawn. The list ends with a null pointer, as posix_spawn requires.
    std::vector<char*> argv;
    for (auto& text : argvText)
    {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& text : environment)
    {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);
    DriverResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        result.mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.mStdout = TempFolder::Read(outPath);
    result.mStderr = TempFolder::Read(errPath);
    return result;
}
} // namespace Kestavo::TestSupport
