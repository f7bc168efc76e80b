#include "tutoeditor/TutorialParser.h"

#include "CLog.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Kestavo::JuceKestavoLib::TutoEditor::TutorialParser
{
namespace
{
constexpr const char* kParserLogCategory = "TutoEditor";
constexpr std::chrono::milliseconds kPollPeriod{10};

bool OwnedByUserOrRoot(const struct stat& info)
{
    return info.st_uid == ::geteuid() || info.st_uid == 0;
}

bool WritableByOthers(const struct stat& info)
{
    return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

/** Waits for the child without reaping it, so that its process group id stays its own until
    the group has been killed. False when it is still running. */
bool HasEnded(pid_t pid, bool& reaped)
{
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    {
        if (errno != EINTR)
        {
            // The host reaps its children itself (SIGCHLD ignored): nothing is left to wait for.
            reaped = true;
            return true;
        }
    }
    return info.si_pid == pid;
}

void Reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
}

/** The entry of an absolute path itself (a link is not followed), or false with the reason. */
bool StatAbsolute(const std::string& path, struct stat& entry, std::string& reason)
{
    if (path.empty() || path.front() != '/')
    {
        reason = "not an absolute path";
        return false;
    }
    if (::lstat(path.c_str(), &entry) != 0)
    {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}
} // namespace

bool IsTutorialId(const std::string& id)
{
    return !id.empty() && std::all_of(id.begin(), id.end(),
                                      [](char c)
                                      {
                                          return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                                 (c >= '0' && c <= '9') || c == '-' || c == '_';
                                      });
}

bool IsTrustedProgram(const std::string& path, std::string& reason)
{
    struct stat file
    {
    };

    if (!StatAbsolute(path, file, reason))
    {
        return false;
    }
    if (!S_ISREG(file.st_mode) || ::access(path.c_str(), X_OK) != 0)
    {
        reason = "not a regular executable file";
        return false;
    }
    if (!OwnedByUserOrRoot(file) || WritableByOthers(file))
    {
        reason = "owned by another user or writable by others";
        return false;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();

    struct stat parent
    {
    };

    if (::stat(folder.c_str(), &parent) != 0 || !S_ISDIR(parent.st_mode) ||
        !OwnedByUserOrRoot(parent) || WritableByOthers(parent))
    {
        reason = "its folder is owned by another user or writable by others";
        return false;
    }
    return true;
}

bool IsPrivateFile(const std::string& path, std::string& reason)
{
    struct stat file
    {
    };

    if (!StatAbsolute(path, file, reason))
    {
        return false;
    }
    if (!S_ISREG(file.st_mode) || file.st_uid != ::geteuid() ||
        (file.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    {
        reason = "not a regular file of this user alone";
        return false;
    }
    return true;
}

void RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                std::chrono::milliseconds timeLimit)
{
    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(program);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
    {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    // No input, the output thrown away (never read, so it cannot fill a pipe and stall the
    // program), none of the host's other descriptors, default signal handling, and a process
    // group of its own so that what it forks can be ended with it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        CLog::Log(kParserLogCategory, LogLevel::Error, "[ParseTutorials] Could not start ", program,
                  " : ", std::strerror(spawned));
        return;
    }

    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    bool reaped = false;
    while (!HasEnded(pid, reaped))
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            CLog::Log(kParserLogCategory, LogLevel::Error, "[ParseTutorials] ", program,
                      " still running after ", timeLimit.count(), " ms: killed");
            break;
        }
        std::this_thread::sleep_for(kPollPeriod);
    }
    if (!reaped)
    {
        // Not reaped yet, so the group id is still the program's own.
        ::kill(-pid, SIGKILL);
        Reap(pid);
    }
}

std::vector<std::pair<std::string, long long>> RegularFiles(const std::string& folder)
{
    std::vector<std::pair<std::string, long long>> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
    {
        struct stat info
        {
        };

        if (::lstat(it->path().c_str(), &info) == 0 && S_ISREG(info.st_mode))
        {
            files.emplace_back(it->path().filename().string(),
                               static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL +
                                   info.st_mtim.tv_nsec);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace Kestavo::JuceKestavoLib::TutoEditor::TutorialParser
