// The playlist archive: one playlist folder in a zip, every entry below the name in the archive,
// written to a temporary file beside the target, read back, then renamed onto the target.
#include "CLog.h"
#include "FolderArchive.h"
#include "UserPresets/PlaylistController.h"

#include "Json/PlaylistFile.h"
#include "Json/PlaylistPaths.h"
#include <filesystem>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
namespace fs = std::filesystem;
} // namespace

bool PlaylistController::Export(const PlaylistRow& playlist, const std::string& archivePath,
                                const std::string& nameInArchive)
{
    const std::string failure = "[PlaylistFile::Export] Couldn't zip : " + archivePath;
    if (!IsSafePathComponent(nameInArchive) || !PlaylistExists(playlist.name))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, failure, " : the playlist ", playlist.name,
                  " does not exist or \"", nameInArchive, "\" is no single name");
        return false;
    }
    const PlaylistFile file = OpenPlaylistFile(playlist.name);
    const fs::path folder = file.GetPlaylistFolder();
    std::error_code code;
    if (!file.HasValidNames() || !fs::is_directory(fs::symlink_status(folder, code)))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, failure, " : no folder ", folder.string());
        return false;
    }
    zip::FolderArchiveRequest request;
    request.mFolder = folder;
    request.mTarget = fs::u8path(archivePath);
    request.mPrefix = nameInArchive + "/";
    request.mLogCategory = kPlaylistsCategory;
    request.mLogTag = "[PlaylistFile::Export]";
    request.mEntryWritten = exportEntryWritten;
    if (std::string reason; !zip::WriteFolderArchive(request, reason))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, failure, " : ", reason);
        return false;
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib
