#pragma once

#include "CSingleton.h"

#include <mutex>
#include <string>
#include <vector>

namespace Kestavo
{
/**
 * Knows where the plug-in's files are. Folders it produces end with "/".
 *
 * Search list (filled once by EnsureInitialized; AddNewResourcesPath puts folders in front), with
 * B the folder of this module, P its parent, G the parent of P, D the per-user data root
 * (GetKnownFolderPath(ProgramData)) and N the product name (module file name without extension):
 *   B/  B/resources/  P/resources/  P/Resources/ (VST3 bundle)  P/  G/data/resources/
 *   D/Kestavo/N/  D/Kestavo/N/resources/  then S/Kestavo/N/ and S/Kestavo/N/resources/ for each
 *   read-only shared data root S of $XDG_DATA_DIRS.
 * The working directory is never searched.
 *
 * Messages go to the category "description" with the tag "[CONF]".
 * @thread any
 */
class Resources : public CSingleton<Resources>
{
public:
    /** Fills the search list once. */
    void EnsureInitialized();

    /** The resources folder; "/" is appended when missing. */
    void SetResourcesFolder(const std::string& folder);

    /** A copy of the resources folder; logs "Resources Folder not yet defined" when empty. */
    std::string GetResourcesFolder() const;

    /** The same copy without the log, for a caller to whom no folder only means nothing
        shipped beside the module (a tool that reads presets). */
    std::string FindResourcesFolder() const;

    /** Puts the folder at the front of the search list (once) and makes it the resources folder. */
    void AddNewResourcesPath(const std::string& folder);

    /**
     * Looks the name up: an absolute name directly (output folder ""), otherwise in the resources
     * folder first, then along the search list. On success `folder` + `name` is the path.
     */
    bool FindFile(const std::string& name, std::string& folder, bool warnIfMissing) const;

    /** The maker's shared data folder, ending with "/"; throws std::runtime_error when absent. */
    std::string GetSharedFolder() const;

    /** GetSharedFolder() + "/images/quillet8_images/packs". */
    std::string GetPackImagesFolder() const;

    /** The folder ("x64") that holds `name`.so; throws std::runtime_error when not found. */
    std::string FindLibraryFolder(const std::string& name) const;

    /** FindLibraryFolder(name) + "/" + name + ".so". */
    std::string FindLibraryFile(const std::string& name) const;

    /**
     * The writable per-user folder of this product, D/Kestavo/N/ (preferences, temporary files,
     * dumps, the default preset); empty when no data root is known. Not created here.
     */
    std::string GetUserDataFolder() const;

    /** A copy of the search list. */
    std::vector<std::string> GetResourcePaths() const;

    /** The search list (see above) of a module at `modulePath`. An entry whose base folder is
        empty (a module in the root folder, or no module path) is left out: the root folder and
        the working directory are never searched. */
    static std::vector<std::string> BuildSearchList(const std::string& modulePath,
                                                    const std::string& programDataPath,
                                                    const std::string& productName,
                                                    const std::vector<std::string>& sharedRoots);

    /** The paths FindLibraryFolder tries for `name`, in order; absolute paths only, none built
        on an empty base. */
    static std::vector<std::string> LibraryCandidates(const std::string& name,
                                                      const std::string& modulePath,
                                                      const std::string& resourcesFolder,
                                                      const std::string& programDataPath,
                                                      const std::vector<std::string>& sharedRoots);

    const std::string& GetProgramDataPath() const { return mProgramDataPath; }

    const std::string& GetProductName() const { return mProductName; }

private:
    friend class CSingleton<Resources>;
    Resources();

    void InitResourcePaths();
    /** G: the folder two levels above this module's folder. */
    std::string GetGrandParentFolder() const;
    std::vector<std::string> GetSharedRoots() const;

    std::string mProgramDataPath;
    std::string mProductName;
    std::vector<std::string> mResourcePaths;
    std::string mResourcesFolder;
    std::string mModulePath;
    mutable std::mutex mMutex;
    bool mIsInitialized = false;
};
} // namespace Kestavo
