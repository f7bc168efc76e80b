#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** One preset of a legacy concert playlist. */
struct LegacyPresetEntry
{
    /** Place among the playlist's presets, from 0. */
    std::int32_t position = 0;
    /** The "path" attribute (relative to the playlist's folder of the concert) as read; the full
        path of the copy once relocated. */
    std::string path;
    /** The "name" attribute, else the path's part after its last "/": the copy's file name. */
    std::string name;
    /** "xxxx-xxxx-xxxx-xxxx", new at each read: names the folder of the copy. */
    std::string uuid;
};

/** One playlist of a legacy concert file. */
struct LegacyPlaylist
{
    /** Place among the file's playlists, from 0. */
    std::int32_t position = 0;
    std::string name;
    std::string notes;
    std::vector<LegacyPresetEntry> presets;
};

/** One planned copy of a legacy preset file into the user presets folder. */
struct PresetFileMove
{
    std::string source;
    std::string destinationFolder;
    std::string destinationFile;
};

/** The playlist a legacy project or package becomes, and the copies that bring its presets. */
struct LegacyImportTarget
{
    std::string name;
    std::vector<PresetFileMove> moves;
};

/** Imported playlist name -> the project's legacy playlists, their paths those of the copies. */
using LegacyPlaylistMap = std::map<std::string, std::vector<LegacyPlaylist>>;

/**
 * Reads the concert playlist file of a legacy host project ("plugin.concert.xml") and relocates
 * its presets into collision-free playlist folders of the user presets folder. Everything in a
 * concert comes from an archive someone else may have made: playlist and preset names become
 * folder and file names only when they are single path components, and preset files are read
 * only from inside the concert's "Playlist" folder. Logs on "init". No state.
 * @thread any (the catalogue population task and the playlist import task may run it at once)
 */
class PlaylistLegacyImporter
{
public:
    /** Our caps on a concert file: its size, and the preset entries of all its playlists. */
    static constexpr std::uintmax_t kMaxConcertFileBytes = 16 * 1024 * 1024;
    static constexpr std::size_t kMaxConcertPresets = 10000;
    /** Our caps on a project archive's extraction beside the projects: each file as large as a
        concert file may be (its presets are smaller), all of them together 256 MiB. */
    static constexpr std::uint64_t kMaxProjectFileBytes = kMaxConcertFileBytes;
    static constexpr std::uint64_t kMaxProjectBytes = 256ull * 1024 * 1024;

    /** Fills `playlists` from the concert file; true when it was read and holds a playlist. A
        playlist whose name is no single path component is left out (logged). */
    static bool ParseFromFile(const std::string& path, std::vector<LegacyPlaylist>& playlists);

    /** Whether anything (a dangling link too) is at user presets folder / `relativePath`. */
    static bool UserPresetPathExists(const std::string& relativePath);

    /** Numbers the name, "name (n)" with n counting over the whole call, until no product's
        playlists folder has a folder of that name. A name that is no single path component is
        left as it is (logged). */
    static void MakeUniqueName(std::string& name);

    /**
     * Plans one copy per readable preset to user presets folder / "Veltrane V2" / "Playlists" /
     * target / playlist / uuid / entry name and points the entry's path at it. True, with the
     * target's moves replaced, when some preset was readable; else false, the target unchanged.
     */
    static bool UpdatePathPresetToMove(const std::string& concertPlaylistFolder,
                                       std::vector<LegacyPlaylist>& playlists,
                                       LegacyImportTarget& target);

    /** Makes the copies in order (a file at a destination is replaced) and checks that they
        exist; false at the first failure, the copies made before staying. */
    static bool CopyPlaylists(const std::vector<PresetFileMove>& moves);

    /**
     * Brings the legacy host's projects in once: with the marker "project_info.xml" in the
     * per-user data folder's "projects" folder, each project archive there is extracted, its
     * concert read and its presets copied into a playlist folder of a free name, inserted into
     * `result` under that name; then the folder is backed up (verified) and removed. True when
     * there was nothing to import or the folder was backed up and removed; false otherwise, the
     * folder then kept for the next start. Projects that fail are logged and skipped.
     * @thread the catalogue population task
     */
    static bool ImportLegacyCalvenorV(LegacyPlaylistMap& result);

    /** Appends the name of each "<name>.kplst" directly inside the folder (names as they are:
        the caller checks them); true when `names` holds one afterwards. */
    static bool GetAvailableProjectsCalvenorV(const std::string& folder,
                                              std::vector<std::string>& names);

    /** Extracts the archive (confined and capped) into the folder and renames its concert folder
        ("*.cvconcert" or "*.kplst") to projectName + ".kplst"; false, logged, on a failure. */
    static bool UnzipAndRenameProject(const std::string& projectName,
                                      const std::filesystem::path& archive,
                                      const std::string& extractionFolder);

    /**
     * Archives the folder's files and folders below "projects/" (links neither followed nor
     * stored) into a temporary file beside `zipPath`, reads it back (every CRC checked) and
     * compares it with the folder: each regular file present with its size. Only then it takes
     * `zipPath`'s name, or, when that is taken, the first free "<stem> (n)<ext>": an existing
     * backup is never replaced. False, logged, with nothing left behind, on any failure.
     */
    static bool BackupFolder(const std::string& zipPath, const std::string& folder);

    /** Called after each entry BackupFolder wrote, with its name; an exception thrown here fails
        the backup like a failed write. Tests use it to cut a backup short. */
    static inline std::function<void(const std::string& entryName)> backupEntryWritten;

    /** Removes the path and everything below it, links themselves and never what they point
        to; true when nothing is there afterwards. Refuses an empty path and a root. */
    static bool ClearPath(const std::filesystem::path& path);
};
} // namespace Kestavo::JuceKestavoLib
