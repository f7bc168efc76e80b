#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Kestavo::Corvenna
{
/** Where an instance looks for the plug-in module, besides its own resource folders. */
struct DiscoveryFolders
{
    /** corvenna's own module file: its folder, parent and grandparent give the resource folders. */
    std::string mWrapperModule;
    /** The user's home folder ($HOME); no candidate when empty or relative. */
    std::string mHome;
    std::string mLocalPrefix = "/usr/local";
    std::string mSystemPrefix = "/usr";
};

/** The folders of this process: corvenna's module, $HOME and the two standard prefixes. */
DiscoveryFolders GetProcessDiscoveryFolders();

/** The module's path below a plug-in folder: the bundle's module for "vst3", the file for "vst";
    empty for any other kind. */
std::string GetModuleRelativePath(const std::string& kind);

/**
 * The candidate module paths, in the order they are probed: the module in one of corvenna's own
 * resource folders (only when one holds it), then the user's plug-in folder, then those below the
 * local and the system prefix (".vst3"/"lib/vst3" for "vst3", ".vst"/"lib/vst" for "vst"). The
 * per-user data folder, the shared data roots and the working directory are never candidates.
 */
std::vector<std::string> BuildModuleCandidates(const std::string& kind,
                                               const DiscoveryFolders& folders);

/**
 * A module file that may be loaded: resolved (links followed), opened without following links,
 * a regular file which, with its folders up to the bundle folder, is owned by this user or root
 * and writable by no one else. The checks are made on the open file, and the module is loaded
 * through it (LoadPath), so the file checked is the file loaded. The open file is kept for the
 * life of the process: the module finds its own bundle through the name it was loaded by.
 * @thread host's non-real-time side
 */
class TrustedModule
{
public:
    /** Null with the reason ("not found", "not owned by you or root", "writable by others",
        "not a regular file") when the candidate may not be loaded. */
    static std::unique_ptr<TrustedModule> Open(const std::string& candidate,
                                               const std::string& kind, std::string& reason);

    /** The candidate with its links followed. */
    const std::string& GetResolvedPath() const { return mResolvedPath; }

    /** The name to load the module by: the open file in /proc/self/fd. */
    const std::string& GetLoadPath() const { return mLoadPath; }

private:
    TrustedModule() = default;

    std::string mResolvedPath;
    std::string mLoadPath;
};

/** The first candidate that may be loaded, probing in order: each one not found is logged as
    "VST file not found on " + path, each refused with its path and reason; later ones are not
    tried. Null when none may be loaded. */
std::unique_ptr<TrustedModule> ChooseModule(const std::vector<std::string>& candidates,
                                            const std::string& kind);
} // namespace Kestavo::Corvenna
