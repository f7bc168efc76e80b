/*
 * Works out where the product's resources, shared data and libraries lie, starting from the path
 * of the loaded module and the program data folder. The constructor fixes these two and the
 * product name; the other methods here only read them, without the lock. The search list and the
 * resources folder can change later and are guarded by mMutex. The list is built once, by
 * EnsureInitialized, and FindFile tries the resources folder before it. Folder strings in both end
 * with a separator, because names are appended directly.
 */
#include "Resources.h"

#include "CLog.h"
#include "PathTools.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace Kestavo
{
namespace
{
constexpr const char* kResourcesCategory = "description";

/** Products renamed between editions: (previous name, current name). Ours is never renamed. */
constexpr std::array<std::pair<const char*, const char*>, 0> kProductRenames{};

// An empty folder stays empty, since adding "/" would turn "unset" into the root folder.
std::string WithTrailingSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
    {
        folder += '/';
    }
    return folder;
}

// Accepts both separators and a drive letter: "/a", "\a" and "C:a" count as absolute, "a/b" does
// not.
bool IsAbsoluteName(const std::string& name)
{
    return (!name.empty() && (name[0] == '/' || name[0] == '\\')) ||
           (name.size() > 1 && name[1] == ':');
}
} // namespace

Resources::Resources()
{
    const bool found = GetKnownFolderPath(KnownFolder::ProgramData, mProgramDataPath);
    CLog::Log(kResourcesCategory, LogLevel::Info, "[CONF] ProgramData Path : ", mProgramDataPath);
    // Not fatal: the object is still built, and the methods below skip program data when its path
    // is empty.
    if (!found)
    {
        CLog::Log(kResourcesCategory, LogLevel::Error,
                  "[CONF] ProgramData not found - Path : ", mProgramDataPath);
    }
    // Later code appends "/Kestavo/", so trailing separators go first. A bare "/" becomes empty
    // and is then treated as no program data at all.
    while (!mProgramDataPath.empty() &&
           (mProgramDataPath.back() == '/' || mProgramDataPath.back() == '\\'))
    {
        mProgramDataPath.pop_back();
    }
    mModulePath = GetDyLibFullPath();
    CLog::Log(kResourcesCategory, LogLevel::Notice,
              "[CONF] GetDyLibFullPath filename:", mModulePath);
    if (!mModulePath.empty())
    {
        mProductName = RemoveExtension(GetFileName(mModulePath));
        // The table has no entries, so the loop does nothing at present. Entries would apply in
        // order and could chain: (A, B) followed by (B, C) turns A into C.
        for (const auto& [previous, current] : kProductRenames)
        {
            if (mProductName == previous)
            {
                mProductName = current;
            }
        }
        CLog::Log(kResourcesCategory, LogLevel::Notice, "[CONF] productname:", mProductName);
    }
    else
    {
        CLog::Log(kResourcesCategory, LogLevel::Notice, "[CONF] DyLibFullPath not found - Path : ");
    }
}

// The first step drops the file name, the next two a folder each: /w/bin/x64/p.so gives /w.
std::string Resources::GetGrandParentFolder() const
{
    return GetFolderOfPath(GetFolderOfPath(GetFolderOfPath(mModulePath)));
}

std::vector<std::string> Resources::GetSharedRoots() const
{
    return GetSharedDataFolders();
}

// Takes mMutex, which is not recursive, so callers must not hold it. For the same reason nothing
// called from InitResourcePaths may lock it.
void Resources::EnsureInitialized()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mIsInitialized)
    {
        InitResourcePaths();
        mIsInitialized = true;
    }
}

void Resources::InitResourcePaths()
{
    mResourcePaths = BuildSearchList(mModulePath, mProgramDataPath, mProductName, GetSharedRoots());
}

// The order is the priority, because FindFile stops at the first hit: folders around the module,
// then program data, then the shared roots. For /w/Contents/x64/p.so the list starts with
// /w/Contents/x64/, its resources/, then /w/Contents/resources/, /w/Contents/Resources/,
// /w/Contents/ and /w/data/resources/. It works from its arguments alone and does not test whether
// the folders exist.
std::vector<std::string> Resources::BuildSearchList(const std::string& modulePath,
                                                    const std::string& programDataPath,
                                                    const std::string& productName,
                                                    const std::vector<std::string>& sharedRoots)
{
    // A module at the root (or no module path) gives empty folders: their entries would name
    // the root folder, "/resources/" or "/data/resources/", and are left out.
    const std::string binary = GetFolderOfPath(modulePath);
    const std::string parent = GetFolderOfPath(binary);
    const std::string grandParent = GetFolderOfPath(parent);

    std::vector<std::string> paths;
    if (!binary.empty())
    {
        const std::string first = binary + "/";
        CLog::Log(kResourcesCategory, LogLevel::Notice,
                  "[CONF] Get Current Binary Folder absolute path:", first);
        paths.push_back(first);
        paths.push_back(binary + "/resources/");
    }
    if (!parent.empty())
    {
        paths.push_back(parent + "/resources/");
        // A VST3 bundle keeps its data in Contents/Resources beside Contents/x86_64-linux.
        paths.push_back(parent + "/Resources/");
        paths.push_back(parent + "/");
    }
    if (!grandParent.empty())
    {
        const std::string workingCopy = grandParent + "/data/resources/";
        CLog::Log(kResourcesCategory, LogLevel::Notice,
                  "[CONF] Get Working copy resources folder:", workingCopy);
        paths.push_back(workingCopy);
    }

    if (!programDataPath.empty())
    {
        const std::string product = programDataPath + "/Kestavo/" + productName + "/";
        CLog::Log(kResourcesCategory, LogLevel::Notice,
                  "[CONF] Get Program Data Product Absolute path:", product);
        paths.push_back(product);
        paths.push_back(product + "resources/");
    }
    for (const auto& root : sharedRoots)
    {
        const std::string product = root + "/Kestavo/" + productName + "/";
        paths.push_back(product);
        paths.push_back(product + "resources/");
    }
    return paths;
}

// Leaves the search list as it is, unlike AddNewResourcesPath. An empty folder unsets the value.
void Resources::SetResourcesFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mResourcesFolder = WithTrailingSeparator(folder);
}

std::string Resources::GetResourcesFolder() const
{
    // Copied in an inner scope so that the lock is released before logging.
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        folder = mResourcesFolder;
    }
    if (folder.empty())
    {
        CLog::Log(kResourcesCategory, LogLevel::Error, "Resources Folder not yet defined");
    }
    return folder;
}

// Same value as GetResourcesFolder, but an unset folder is not logged as an error, for callers
// that expect it.
std::string Resources::FindResourcesFolder() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mResourcesFolder;
}

void Resources::AddNewResourcesPath(const std::string& folder)
{
    CLog::Log(kResourcesCategory, LogLevel::Info, "AddNewResourcesPath : ", folder);
    // Has to come before the insertion: building the list assigns mResourcePaths as a whole and
    // would wipe an entry added earlier. It also has to come before the lock below, which it takes
    // itself.
    EnsureInitialized();
    if (folder.empty())
    {
        return;
    }
    const std::string entry = WithTrailingSeparator(folder);
    std::lock_guard<std::mutex> lock(mMutex);
    // Removing the entry first keeps the list free of repeats and moves a known folder to the
    // front: adding "/b" to [/a/, /b/] gives [/b/, /a/]. The comparison is on text, so another
    // spelling of the same folder stays.
    mResourcePaths.erase(std::remove(mResourcePaths.begin(), mResourcePaths.end(), entry),
                         mResourcePaths.end());
    mResourcePaths.insert(mResourcePaths.begin(), entry);
    mResourcesFolder = entry;
}

// Gives a copy, so later additions do not reach the caller. It does not build the list itself.
std::vector<std::string> Resources::GetResourcePaths() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mResourcePaths;
}

// On success folder + name is the path of the file; on failure folder keeps whatever the caller
// had in it.
bool Resources::FindFile(const std::string& name, std::string& folder, bool warnIfMissing) const
{
    const LogLevel missingLevel = warnIfMissing ? LogLevel::Warning : LogLevel::Info;
    if (IsAbsoluteName(name))
    {
        if (PathExists(name))
        {
            // Cleared so that joining folder and name still gives the absolute path.
            folder.clear();
            return true;
        }
        CLog::Log(kResourcesCategory, missingLevel, "[CONF] File not found: ", name);
        return false;
    }
    std::string resourcesFolder;
    std::vector<std::string> paths;
    {
        // Both are copied so that the file system is searched without the lock and a concurrent
        // change cannot disturb the loop.
        std::lock_guard<std::mutex> lock(mMutex);
        resourcesFolder = mResourcesFolder;
        paths = mResourcePaths;
    }
    // An unset resources folder would mean the working directory: never searched.
    if (!resourcesFolder.empty() && PathExists(resourcesFolder + name))
    {
        folder = resourcesFolder;
        CLog::Log(kResourcesCategory, LogLevel::Info, "[CONF] File found on ",
                  resourcesFolder + name);
        return true;
    }
    for (const auto& entry : paths)
    {
        if (!entry.empty() && PathExists(entry + name))
        {
            folder = entry;
            CLog::Log(kResourcesCategory, LogLevel::Info, "[CONF] File found on ", entry + name);
            return true;
        }
    }
    // Checked first to avoid building a long text that would not be logged.
    if (CLog::IsEnabled(kResourcesCategory, missingLevel))
    {
        std::string tried;
        for (const auto& entry : paths)
        {
            tried += entry + name + "\n";
        }
        CLog::Log(kResourcesCategory, missingLevel, "[CONF] File not found on ", tried);
    }
    return false;
}

// Only composes the path, ending in "/"; whether the folder exists is not tested. Empty without
// program data, so callers must check before appending a name.
std::string Resources::GetUserDataFolder() const
{
    if (mProgramDataPath.empty())
    {
        return {};
    }
    return mProgramDataPath + "/Kestavo/" + mProductName + "/";
}

// Searches anew on each call and gives the first folder that exists, a working copy before
// installed data. Throws when there is none, so callers need no test for an empty result.
std::string Resources::GetSharedFolder() const
{
    const std::string grandParent = GetGrandParentFolder();
    std::vector<std::string> candidates;
    if (!grandParent.empty())
    {
        candidates.push_back(grandParent + "/data/Shared/");
    }
    if (!mProgramDataPath.empty())
    {
        candidates.push_back(mProgramDataPath + "/Kestavo/Shared/");
    }
    for (const auto& root : GetSharedRoots())
    {
        candidates.push_back(root + "/Kestavo/Shared/");
    }
    for (const auto& candidate : candidates)
    {
        if (PathExists(candidate))
        {
            return candidate;
        }
    }
    throw std::runtime_error("ERROR : unable to find Shared folder");
}

// Throws as GetSharedFolder does; the images folder itself is not tested for existence.
std::string Resources::GetPackImagesFolder() const
{
    return GetSharedFolder() + "/images/quillet8_images/packs";
}

std::string Resources::FindLibraryFolder(const std::string& name) const
{
    // The search order reads the resources folder for its first and its fourth candidate, so an
    // unset folder is logged twice.
    const std::string resourcesFolder = GetResourcesFolder();
    static_cast<void>(GetResourcesFolder());
    for (const auto& candidate :
         LibraryCandidates(name, mModulePath, resourcesFolder, mProgramDataPath, GetSharedRoots()))
    {
        if (PathExists(candidate))
        {
            // The candidate names the library file, so the result is the x64 folder around it,
            // without a trailing separator.
            return GetFolderOfPath(candidate);
        }
    }
    throw std::runtime_error("ERROR : unable to find " + name + " folder");
}

// Lists full file paths in order of priority. With the resources folder /w/data/resources/, the
// first entry resolves to /w/data/Shared/x64 and the later "../../" one to /w/Shared/x64. When
// that folder is unset, the module's grandparent supplies the first entry instead.
std::vector<std::string> Resources::LibraryCandidates(const std::string& name,
                                                      const std::string& modulePath,
                                                      const std::string& resourcesFolder,
                                                      const std::string& programDataPath,
                                                      const std::vector<std::string>& sharedRoots)
{
    const std::string library = "x64/" + name + ".so";
    const std::string grandParent = GetFolderOfPath(GetFolderOfPath(GetFolderOfPath(modulePath)));
    std::vector<std::string> candidates;
    // Relative to the working directory when a base is empty: such entries are left out, and
    // so are those that would start at the root ("/data/Shared/x64", "/Shared/x64").
    if (!resourcesFolder.empty())
    {
        candidates.push_back(resourcesFolder + "../Shared/" + library);
    }
    else if (!grandParent.empty())
    {
        candidates.push_back(grandParent + "/data/Shared/" + library);
    }
    if (!grandParent.empty())
    {
        candidates.push_back(grandParent + "/Shared/" + library);
        candidates.push_back(grandParent + "/../../Shared/" + library);
    }
    if (!resourcesFolder.empty())
    {
        candidates.push_back(resourcesFolder + "../../Shared/" + library);
    }
    if (!programDataPath.empty())
    {
        candidates.push_back(programDataPath + "/Kestavo/Shared/" + library);
    }
    for (const auto& root : sharedRoots)
    {
        candidates.push_back(root + "/Kestavo/Shared/" + library);
    }
    // Drops what a relative base produced, so the result cannot depend on the working directory.
    // front() is valid because each entry contains at least the library part.
    std::erase_if(candidates, [](const std::string& path) { return path.front() != '/'; });
    return candidates;
}

// Rebuilds the path of the candidate that was found, and throws like FindLibraryFolder when there
// is none.
std::string Resources::FindLibraryFile(const std::string& name) const
{
    return FindLibraryFolder(name) + "/" + name + ".so";
}
} // namespace Kestavo
