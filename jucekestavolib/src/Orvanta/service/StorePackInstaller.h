#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * Installs a downloaded pack: moves its folders from the temporary pack folder into the preset
 * library, the shared folder and the samples folder, as plain data (files 0644, folders 0755, the
 * umask applying), never writing outside the folders it was given. An installation that fails
 * takes back every file and folder it made and puts back every one it replaced.
 * @thread message
 */
class StorePackInstaller
{
public:
    static constexpr const char* kInstallFailed = "Error when installing downloaded preset pack.";

    /** What one installation changed in the library, in order: an entry it made (no backup) or
        one it replaced (moved to the backup beside it until the installation ends). */
    struct InstalledEntry
    {
        std::filesystem::path mTarget;
        std::filesystem::path mBackup;
    };

    /** The folders this installer may write or remove below, weakly canonical. */
    explicit StorePackInstaller(std::vector<std::filesystem::path> folders);

    /** Moves <packFolder>/"Presets" into `presetsFolder`, "Shared" into `sharedFolder` and
        "Samples" into `samplesFolder`; the pack's folders go once every copy succeeded. Preset
        folders of replaced instruments (deprecated name, replacement name) are first moved into
        their replacement's folder. The library folders a fresh machine lacks are made, and taken
        back with the rest when a copy fails. */
    bool InstallPack(const std::filesystem::path& packFolder,
                     const std::filesystem::path& presetsFolder,
                     const std::filesystem::path& sharedFolder,
                     const std::filesystem::path& samplesFolder,
                     const std::vector<std::pair<std::string, std::string>>& deprecatedInstruments);

    /** Copies every entry of `source` into `destination` (CopyEntryInto); false when any
        failed (all are attempted) or `source` is no folder. */
    bool CopyFolderContents(const std::filesystem::path& source,
                            const std::filesystem::path& destination);
    /** Copies one entry into the folder: folders merged, files replaced through a temporary
        file renamed over the target, as plain data. Links, special files and targets outside
        the installer's folders are refused. */
    bool CopyEntryInto(const std::filesystem::path& source,
                       const std::filesystem::path& destinationFolder);
    /** Removes a folder with everything below it (links are removed, never followed); true
        when it is gone or never was. A folder outside the installer's folders is refused. */
    bool RemoveFolder(const std::filesystem::path& folder);
    /** Takes back what an installation did, last change first. */
    static void RollBackInstall(const std::vector<InstalledEntry>& journal);
    /** Removes the backups of a finished installation. */
    static void DropInstallBackups(const std::vector<InstalledEntry>& journal);

private:
    std::vector<std::filesystem::path> mFolders;
    /** Recorded by CopyEntryInto while set (the copies into the library, not the moves inside
        the temporary folder). */
    std::vector<InstalledEntry>* mInstallJournal = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
