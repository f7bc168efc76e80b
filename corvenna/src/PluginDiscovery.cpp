/*
 * Turns a plug-in kind into an ordered list of absolute module paths and opens the first that
 * passes the ownership and mode checks. The discovery folders feed BuildModuleCandidates, whose
 * list goes to ChooseModule; that calls TrustedModule::Open on one path after another until one
 * answers an object. Open resolves the path, checks the opened file, then the folders above it,
 * and hands back a /proc/self/fd name to load by. A process-wide table of open descriptors,
 * guarded by a mutex, is shared between calls, so a file accepted twice gets the same load name.
 */
#include "PluginDiscovery.h"

#include "CLog.h"
#include "PathTools.h"
#include "Resources.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Kestavo::Corvenna
{
namespace
{
constexpr const char* kBundleModule = "veltrane_vst3.vst3/Contents/x86_64-linux/veltrane_vst3.so";
constexpr const char* kPlainModule = "veltrane_vst3.so";

bool IsUsableFolder(const std::string& folder)
{
    // A relative folder would make the candidate depend on the working directory, so it is dropped
    // like an empty one.
    return !folder.empty() && folder.front() == '/';
}

std::string WithSlash(std::string folder)
{
    // back() needs a non-empty string, so callers pass only folders IsUsableFolder has accepted.
    if (folder.back() != '/')
    {
        folder.push_back('/');
    }
    return folder;
}

/** The owner and mode rules, on what fstat said of an open file or folder. */
const char* OwnerOrModeProblem(const struct stat& status)
{
    if (status.st_uid != geteuid() && status.st_uid != 0)
    {
        return "not owned by you or root";
    }
    // Either write bit is enough to refuse: 0755 passes, while 0775 fails on the group bit.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    {
        return "writable by others";
    }
    return nullptr;
}

std::string ParentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

/** The open module files of the process, by file identity: one descriptor per file, never
    closed, so that the name a module was loaded by keeps naming it while the module stays in
    the process (a module may stay after its last unload, and after this wrapper's). */
struct OpenModules
{
    std::mutex mMutex;
    // An open descriptor keeps its inode from being reused, so a device and inode pair goes on
    // naming the same file while its entry stays.
    std::map<std::pair<dev_t, ino_t>, int> mFiles;
};

OpenModules& GetOpenModules()
{
    static OpenModules modules;
    return modules;
}
} // namespace

DiscoveryFolders GetProcessDiscoveryFolders()
{
    DiscoveryFolders folders;
    folders.mWrapperModule = GetDyLibFullPath();
    const char* home = std::getenv("HOME");
    // A std::string cannot be built from null; an unset HOME becomes empty and later yields no
    // candidate.
    folders.mHome = home != nullptr ? home : "";
    return folders;
}

std::string GetModuleRelativePath(const std::string& kind)
{
    if (kind == "vst3")
    {
        return kBundleModule;
    }
    if (kind == "vst")
    {
        return kPlainModule;
    }
    return {};
}

std::vector<std::string> BuildModuleCandidates(const std::string& kind,
                                               const DiscoveryFolders& folders)
{
    std::vector<std::string> candidates;
    const std::string relative = GetModuleRelativePath(kind);
    if (relative.empty())
    {
        return candidates;
    }
    // The resource folders built on corvenna's module folder, its parent and grandparent only.
    if (IsUsableFolder(folders.mWrapperModule))
    {
        for (const std::string& folder :
             Resources::BuildSearchList(folders.mWrapperModule, "", "corvenna", {}))
        {
            struct stat status
            {
            };

            // stat only asks whether the module is there; ownership and mode are judged later, in
            // TrustedModule::Open. The folder is joined as it stands, so it has to end in a slash
            // already.
            if (IsUsableFolder(folder) && ::stat((folder + relative).c_str(), &status) == 0)
            {
                candidates.push_back(folder + relative);
                break;
            }
        }
    }
    const std::string userFolder = kind == "vst3" ? ".vst3/" : ".vst/";
    const std::string systemFolder = kind == "vst3" ? "lib/vst3/" : "lib/vst/";
    if (IsUsableFolder(folders.mHome))
    {
        // With the home folder /home/u and the kind "vst" this gives
        // /home/u/.vst/veltrane_vst3.so. It is added without looking on the disk, so a missing
        // file shows up in ChooseModule's log.
        candidates.push_back(WithSlash(folders.mHome) + userFolder + relative);
    }
    for (const std::string& prefix : {folders.mLocalPrefix, folders.mSystemPrefix})
    {
        if (IsUsableFolder(prefix))
        {
            candidates.push_back(WithSlash(prefix) + systemFolder + relative);
        }
    }
    return candidates;
}

std::unique_ptr<TrustedModule> TrustedModule::Open(const std::string& candidate,
                                                   const std::string& kind, std::string& reason)
{
    char resolved[PATH_MAX];
    if (candidate.empty() || ::realpath(candidate.c_str(), resolved) == nullptr)
    {
        reason = "not found";
        return nullptr;
    }
    const std::string path(resolved);
    // The path is already resolved, so a link met here as its last part has appeared since, and
    // O_NOFOLLOW turns it into ELOOP. O_NONBLOCK keeps the open from waiting on a FIFO, which the
    // regular-file test below then refuses.
    const int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
    {
        reason = errno == ELOOP ? "not a regular file" : "not found";
        return nullptr;
    }

    struct stat status
    {
    };

    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
    {
        ::close(file);
        reason = "not a regular file";
        return nullptr;
    }
    if (const char* problem = OwnerOrModeProblem(status))
    {
        ::close(file);
        reason = problem;
        return nullptr;
    }
    // The folders up to the bundle folder: Contents/x86_64-linux/, Contents/ and the bundle for
    // a bundle's module, the file's own folder for a plain module.
    const int levels = kind == "vst3" ? 3 : 1;
    std::string folder = path;
    for (int level = 0; level < levels; ++level)
    {
        folder = ParentOf(folder);
        const int directory =
            ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

        struct stat folderStatus
        {
        };

        const bool read = directory >= 0 && ::fstat(directory, &folderStatus) == 0;
        if (directory >= 0)
        {
            ::close(directory);
        }
        const char* problem = read ? OwnerOrModeProblem(folderStatus) : "not found";
        if (problem != nullptr)
        {
            ::close(file);
            // With the folder appended, a folder that cannot be opened no longer gives the bare
            // "not found", so ChooseModule logs it as a refusal at Error level.
            reason = std::string(problem) + " (" + folder + ")";
            return nullptr;
        }
    }
    int kept = file;
    {
        OpenModules& modules = GetOpenModules();
        std::lock_guard<std::mutex> lock(modules.mMutex);
        // emplace leaves an existing entry alone: if the file is already held as 12 and was just
        // opened as 15, 15 is closed and the load name stays /proc/self/fd/12.
        const auto [it, added] =
            modules.mFiles.emplace(std::make_pair(status.st_dev, status.st_ino), file);
        if (!added)
        {
            // The same file is open already: the module is loaded by that name again.
            ::close(file);
            kept = it->second;
        }
    }
    std::unique_ptr<TrustedModule> module(new TrustedModule());
    module->mResolvedPath = path;
    module->mLoadPath = "/proc/self/fd/" + std::to_string(kept);
    reason.clear();
    return module;
}

std::unique_ptr<TrustedModule> ChooseModule(const std::vector<std::string>& candidates,
                                            const std::string& kind)
{
    for (const std::string& candidate : candidates)
    {
        std::string reason;
        std::unique_ptr<TrustedModule> module = TrustedModule::Open(candidate, kind, reason);
        if (module != nullptr)
        {
            return module;
        }
        if (reason == "not found")
        {
            CLog::Log(kFakeHostCategory, LogLevel::Warning, "VST file not found on ", candidate);
        }
        else
        {
            CLog::Log(kFakeHostCategory, LogLevel::Error, "VST file refused on ", candidate, ": ",
                      reason);
        }
    }
    return nullptr;
}
} // namespace Kestavo::Corvenna
