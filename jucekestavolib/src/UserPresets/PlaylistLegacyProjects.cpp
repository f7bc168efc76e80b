// The legacy host's "projects" folder: each project archive becomes a playlist once, and the
// folder is replaced by a verified backup archive.
#include "AtomicFile.h"
#include "CLog.h"
#include "ConfinedZipExtractor.h"
#include "QuotedPath.h"
#include "Resources.h"
#include "UserPresets/PlaylistLegacyImporter.h"
#include "Utf8NameMarking.h"

#include "Json/PlaylistPaths.h"
#include <Poco/DateTime.h>
#include <Poco/Exception.h>
#include <Poco/Path.h>
#include <Poco/Zip/Compress.h>
#include <Poco/Zip/ZipArchive.h>
#include <Poco/Zip/ZipStream.h>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kLegacyImportTag = "[ImportLegacyCalvenorV] ";
constexpr const char* kListTag = " [ImportLegacyCalvenorV::GetAvailableProjectsCalvenorV] ";
constexpr const char* kUnzipTag = " [ImportLegacyCalvenorV::UnzipAndRenameProject] ";
constexpr const char* kBackupTag = "[ImportLegacyCalvenorV::BackupFolder] ";
constexpr const char* kExtension = ".kplst";
constexpr const char* kConcertExtension = ".cvconcert";
constexpr const char* kConcertFile = "plugin.concert.xml";
// Compared with the archive's name without its extension, so "Demo Playlist.kplst" is not
// imported. Its file still lies in the projects folder and goes into the backup like the rest.
constexpr const char* kSkippedProject = "Demo Playlist";
// Ends in "/" because ListForBackup puts a file's name straight after the prefix. The names of the
// listing are also the entry names that VerifyBackup looks up, so both must start with this same
// text.
constexpr const char* kBackupRoot = "projects/";
/** Far beyond any real number of backups: a bound on the search for a free name. */
constexpr int kMaxBackupNumbering = 10000;
/** The legacy host's folders are shallow; a bound on the backup's recursion. */
constexpr int kMaxBackupDepth = 64;

// The size test comes first because the subtraction after it is unsigned and would wrap for a text
// shorter than the suffix. A text equal to the suffix passes, and the comparison is
// case-sensitive.
bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A backslash is an ordinary character in a Linux file name. Turned into "/", it makes "a\b" into
// "a/b", which is no single path component any more, so the name check of the import can catch it.
std::string Generic(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

/** One file or folder of the folder being backed up; `name` below "projects/". */
struct BackupItem
{
    // A folder's name ends in "/", a file's does not: "projects/Gig/" and "projects/Gig.kplst".
    std::string name;
    fs::path path;
    bool folder = false;
    // Bytes at the time of the listing, 0 for a folder. VerifyBackup holds the bytes it inflates
    // against this number.
    std::uintmax_t size = 0;
};

/** The folder's files and folders, depth first, in name order, links and other kinds left out. */
void ListForBackup(const fs::path& folder, const std::string& prefix, int depth,
                   std::vector<BackupItem>& items)
{
    // BackupFolder starts at depth 0, so folders down to depth 64 are listed and one at 65 throws.
    // The exception ends the whole backup, so a tree too deep is never archived in part.
    if (depth > kMaxBackupDepth)
        throw std::runtime_error("more than " + std::to_string(kMaxBackupDepth) +
                                 " nested folders below " + prefix);
    // Collected first because a directory iterator gives its entries in no particular order, and
    // they are to be sorted before the recursion.
    std::vector<fs::directory_entry> children;
    for (const fs::directory_entry& child : fs::directory_iterator(folder))
        children.push_back(child);
    std::sort(children.begin(), children.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b)
              { return a.path().filename().string() < b.path().filename().string(); });
    for (const fs::directory_entry& child : children)
    {
        // Looks at the entry itself and not through a link. A link to a folder is thus no
        // directory here and falls through to the log line, so the recursion can neither leave the
        // folder nor run in a circle.
        const fs::file_status status = child.symlink_status();
        const std::string name = prefix + child.path().filename().string();
        if (fs::is_directory(status))
        {
            items.push_back({name + "/", child.path(), true, 0});
            // The folder's own item is already in the list, so the archive gets a folder's entry
            // ahead of what it holds.
            ListForBackup(child.path(), name + "/", depth + 1, items);
        }
        else if (fs::is_regular_file(status))
            items.push_back({name, child.path(), false, fs::file_size(child.path())});
        else
            CLog::Log(kInitCategory, LogLevel::Notice, kBackupTag, "Not archived (",
                      fs::is_symlink(status) ? "a link" : "no file or folder",
                      ") : ", child.path().generic_string());
    }
}

/** Name -> size of the regular files of the listing. */
std::map<std::string, std::uintmax_t> FileSizes(const std::vector<BackupItem>& items)
{
    // Folders are left out, so comparing two of these maps compares names and sizes of files only.
    // The order of the listing plays no part, since the map sorts by name.
    std::map<std::string, std::uintmax_t> sizes;
    for (const BackupItem& item : items)
        if (!item.folder)
            sizes[item.name] = item.size;
    return sizes;
}

// Every failure in here leaves as an exception. BackupFolder catches it and removes the temporary
// file, so nothing needs undoing on the way out.
void WriteBackup(const std::string& temporary, const std::vector<BackupItem>& items)
{
    std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
    if (!output)
        throw std::runtime_error("cannot write " + temporary);
    // The first flag tells Poco that the output can be sought in, which holds for a plain file.
    // The second leaves Zip64 unforced.
    Poco::Zip::Compress compress(output, true, false);
    compress.addDirectory(Poco::Path(kBackupRoot, Poco::Path::PATH_UNIX), Poco::DateTime());
    for (const BackupItem& item : items)
    {
        if (item.folder)
            compress.addDirectory(Poco::Path(item.name, Poco::Path::PATH_UNIX), Poco::DateTime());
        else
        {
            std::ifstream input(item.path, std::ios::binary);
            if (!input)
                throw std::runtime_error("cannot read " + item.path.generic_string());
            // An empty file is stored, as there is nothing to deflate. The choice rests on the
            // listed size: a file that was empty then and has grown since is stored with its new
            // content, and the size check of VerifyBackup refuses it.
            compress.addFile(input, Poco::DateTime(), Poco::Path(item.name, Poco::Path::PATH_UNIX),
                             item.size == 0 ? Poco::Zip::ZipCommon::CM_STORE
                                            : Poco::Zip::ZipCommon::CM_DEFLATE,
                             Poco::Zip::ZipCommon::CL_NORMAL);
            // Only the bad bit counts as an error. Reading up to the end sets the eof and fail
            // bits on every healthy file too.
            if (input.bad())
                throw std::runtime_error("cannot read " + item.path.generic_string());
        }
        // Runs after folder entries as well as file entries, but not for the root entry added
        // before the loop.
        if (PlaylistLegacyImporter::backupEntryWritten)
            PlaylistLegacyImporter::backupEntryWritten(item.name);
    }
    // Writes the central directory, without which the archive cannot be read. It has to come
    // before the stream is closed, and the check after that close catches data that could not be
    // flushed, as on a full disk.
    compress.close();
    output.close();
    if (output.fail())
        throw std::runtime_error("cannot write " + temporary);
    // The projects' names outside ASCII are read as UTF-8 by other tools too.
    if (std::string unmarked; !zip::MarkUtf8Names(temporary, unmarked))
        CLog::Log(kInitCategory, LogLevel::Warning, kBackupTag,
                  "Names left without the UTF-8 flag : ", unmarked);
}

/** Reads the archive back, every entry inflated and its CRC checked, and compares its files with
    the listing. */
void VerifyBackup(const std::string& temporary, const std::vector<BackupItem>& items)
{
    // The expected side comes from the listing made before writing, not from the folder as it is
    // now. BackupFolder compares with the folder's present state in a separate step.
    const std::map<std::string, std::uintmax_t> expected = FileSizes(items);
    std::map<std::string, std::uintmax_t> found;
    std::ifstream input(temporary, std::ios::binary);
    if (!input)
        throw std::runtime_error("cannot read back " + temporary);
    const Poco::Zip::ZipArchive archive(input);
    std::array<char, 64 * 1024> buffer{};
    for (auto header = archive.headerBegin(); header != archive.headerEnd(); ++header)
    {
        if (header->second.isDirectory())
            continue;
        // All entries are read through this one stream. Reading an entry can leave its eof or fail
        // bit set, and the next entry's seek would then fail.
        input.clear();
        // The last argument makes Poco seek to the entry's data first, so the order in which the
        // headers are visited does not matter.
        Poco::Zip::ZipInputStream entry(input, header->second, true);
        std::uintmax_t size = 0;
        while (entry)
        {
            entry.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            // The last read usually comes up short and sets the fail bit, yet its bytes count.
            // With 100000 bytes, gcount gives 65536 and then 34464, and the loop ends with the
            // full size.
            size += static_cast<std::uintmax_t>(entry.gcount());
        }
        // The CRC can be judged only once the entry has been read to its end, so this test must
        // stay behind the loop.
        if (entry.bad() || !entry.crcValid())
            throw std::runtime_error("entry " + header->first + " of the backup is damaged");
        found[header->first] = size;
    }
    // Equality works in both directions: a file missing from the archive, an entry too many and a
    // differing size all fail here.
    if (found != expected)
        throw std::runtime_error("the backup read back does not hold the folder's files");
}

// Called before the rename, so that the backup's final name never stands for content that is not
// yet on disk. On Linux a descriptor opened for reading is enough for fsync.
void SyncToDisk(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw std::runtime_error("cannot open " + path);
    // The result is kept so that the descriptor is closed on success and on failure alike, before
    // anything is thrown.
    const bool synced = fsync(descriptor) == 0;
    close(descriptor);
    if (!synced)
        throw std::runtime_error("cannot flush " + path);
}

/** Gives the temporary file the first free name of zipPath, "<stem> (1)<ext>", ...; never
    replaces a file. The name it took. */
std::string RenameToFreeName(const std::string& temporary, const fs::path& zipPath)
{
    const fs::path folder = zipPath.parent_path();
    const std::string stem = zipPath.stem().string();
    const std::string extension = zipPath.extension().string();
    for (int number = 0; number <= kMaxBackupNumbering; ++number)
    {
        // For "ProjectsBackup.zip" the candidates are that name, then "ProjectsBackup (1).zip",
        // "ProjectsBackup (2).zip" and so on.
        const fs::path candidate =
            number == 0 ? zipPath
                        : folder / (stem + " (" + std::to_string(number) + ")" + extension);
        // With RENAME_NOREPLACE the kernel tests for the name and takes it in one step. A separate
        // test before a plain rename would leave a gap in which another process could create the
        // file and lose it.
        if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) ==
            0)
            return candidate.generic_string();
        // Only a taken name moves on to the next number. Any other error, such as a missing
        // permission, would meet each candidate the same way.
        if (errno != EEXIST)
            throw std::system_error(errno, std::generic_category(),
                                    "cannot rename the backup to " + candidate.string());
    }
    throw std::runtime_error("no free backup name beside " + zipPath.string());
}

/** The per-user data folder without its trailing "/"; empty when there is none. */
std::string UserDataFolder()
{
    std::string folder = Resources::GetInstance().GetUserDataFolder();
    // The callers append "/projects" and the like, so "/data/user/" becomes "/data/user". A folder
    // of nothing but slashes ends up empty and counts as none.
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}
} // namespace

bool PlaylistLegacyImporter::GetAvailableProjectsCalvenorV(const std::string& folder,
                                                           std::vector<std::string>& names)
{
    std::error_code code;
    if (!fs::is_directory(folder, code))
        CLog::Log(kInitCategory, LogLevel::Error, kListTag, "Project folder does not exist.",
                  folder);
    else
    {
        try
        {
            for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            {
                // The extension runs from the last "." of the file name: ".kplst" is one too.
                const std::string file = Generic(entry.path().filename().string());
                // "Gig.kplst" gives "Gig", and ".kplst" gives an empty name. The entry's kind is
                // not looked at here, so a folder with that ending is listed too.
                if (EndsWith(file, kExtension))
                    names.push_back(file.substr(0, file.size() - std::string(kExtension).size()));
            }
        }
        catch (const fs::filesystem_error& error)
        {
            CLog::Log(kInitCategory, LogLevel::Error, kListTag,
                      "Failed to find/create project directory: ", error.what());
        }
    }
    // Names found before an iteration error still count, and so do names the caller had put in the
    // list beforehand.
    if (!names.empty())
        return true;
    CLog::Log(kInitCategory, LogLevel::Error, kListTag, "No project detected ", folder);
    return false;
}

bool PlaylistLegacyImporter::UnzipAndRenameProject(const std::string& projectName,
                                                   const fs::path& archive,
                                                   const std::string& extractionFolder)
{
    std::string error;
    std::vector<std::string> names;
    ConfinedZipExtractor::Options options;
    options.mMaxFileBytes = kMaxProjectFileBytes;
    options.mMaxTotalBytes = kMaxProjectBytes;
    if (!ConfinedZipExtractor::Extract(archive, fs::u8path(extractionFolder), options, error,
                                       names))
    {
        CLog::Log(kInitCategory, LogLevel::Error, kUnzipTag, "Failed to unzip ",
                  archive.generic_string(), " ERROR CODE : ", error);
        return false;
    }
    const std::string wanted = projectName + kExtension;
    // Collected before any rename, because renaming inside a folder while iterating over it can
    // make entries show up twice or not at all.
    std::vector<fs::path> concerts;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(extractionFolder)))
    {
        const std::string file = entry.path().filename().string();
        // A folder that already has the wanted name needs no rename and is passed over.
        if ((EndsWith(file, kExtension) || EndsWith(file, kConcertExtension)) && file != wanted)
            concerts.push_back(entry.path());
    }
    // Sorted so that the outcome does not depend on the directory's order. If there are two
    // concert folders, the first takes the wanted name. The second rename then fails when that
    // folder has content, and the project is refused.
    std::sort(concerts.begin(), concerts.end());
    for (const fs::path& from : concerts)
    {
        const fs::path to = from.parent_path() / wanted;
        CLog::Log(kInitCategory, LogLevel::Notice, kUnzipTag, "Renaming ", from.generic_string(),
                  " To ", QuotedPath(to));
        std::error_code code;
        fs::rename(from, to, code);
        if (code)
        {
            CLog::Log(kInitCategory, LogLevel::Notice, kUnzipTag,
                      "Cannot rename imported project folder from ", from.generic_string(), " to ",
                      to.generic_string(), code.message());
            return false;
        }
    }
    // Also reached when no concert folder was found. ImportLegacyCalvenorV notices that when it
    // looks for the concert file.
    return true;
}

bool PlaylistLegacyImporter::BackupFolder(const std::string& zipPath, const std::string& folder)
{
    const fs::path target = fs::u8path(zipPath);
    fs::path temporary;
    std::string reason;
    // The temporary file is made in the target's own folder, as a rename works only within one
    // file system.
    const int descriptor = CreateTemporaryBeside(target, temporary, reason);
    if (descriptor >= 0)
    {
        // The descriptor only served to create the file under a name of its own. The steps below
        // open it again by path.
        close(descriptor);
        try
        {
            std::error_code code;
            // A link in place of the folder is refused, as its own status is not that of a
            // directory.
            if (!fs::is_directory(fs::symlink_status(fs::u8path(folder), code)))
                throw std::runtime_error("no folder " + folder);
            std::vector<BackupItem> items;
            ListForBackup(fs::u8path(folder), kBackupRoot, 0, items);
            WriteBackup(temporary.string(), items);
            VerifyBackup(temporary.string(), items);
            // The folder as it is now, against what the archive holds.
            std::vector<BackupItem> again;
            ListForBackup(fs::u8path(folder), kBackupRoot, 0, again);
            // A file added, removed or resized since the first listing is caught here. The caller
            // deletes the folder after a success, so such a file would otherwise be lost.
            if (FileSizes(again) != FileSizes(items))
                throw std::runtime_error("the folder changed while it was archived");
            SyncToDisk(temporary.string());
            const std::string written = RenameToFreeName(temporary.string(), target);
            CLog::Log(kInitCategory, LogLevel::Notice, kBackupTag, "Projects archived in ",
                      written);
            return true;
        }
        catch (const Poco::Exception& error)
        {
            // This handler must stand before the one for std::exception, its base class.
            // displayText holds the detailed message, whereas what() of a Poco exception gives
            // only its general name.
            reason = error.displayText();
        }
        catch (const std::exception& error)
        {
            reason = error.what();
        }
        std::error_code code;
        // Reached on failure only, as the success path has returned and the file has its final
        // name by then. The error code form keeps a failed removal from throwing out of the
        // function.
        fs::remove(temporary, code);
    }
    CLog::Log(kInitCategory, LogLevel::Error, kBackupTag, "Couldn't archive : \n", zipPath);
    CLog::Log(kInitCategory, LogLevel::Error, kBackupTag, reason);
    return false;
}

bool PlaylistLegacyImporter::ImportLegacyCalvenorV(LegacyPlaylistMap& result)
{
    const std::string dataFolder = UserDataFolder();
    if (dataFolder.empty())
        return true;
    const std::string projects = dataFolder + "/projects";
    const std::string marker = projects + "/project_info.xml";
    const std::string backup = dataFolder + "/ProjectsBackup.zip";
    std::error_code code;
    // The marker decides whether there is anything to do. A complete run removes it together with
    // the folder, so the next start returns here.
    if (!fs::exists(fs::symlink_status(fs::u8path(marker), code)))
        return true;

    std::vector<std::string> names;
    if (!GetAvailableProjectsCalvenorV(projects, names))
        return false;
    // A copy on purpose: MakeUniqueName changes the name further down.
    for (std::string name : names)
    {
        if (name == kSkippedProject)
            continue;
        // The name becomes a folder here and in the user presets folder.
        if (!IsSafePathComponent(name))
        {
            CLog::Log(kInitCategory, LogLevel::Error, kLegacyImportTag, "Project \"", name,
                      "\" skipped: its name is no single file name");
            continue;
        }
        const fs::path archive = fs::u8path(projects) / (name + kExtension);
        if (!fs::exists(fs::symlink_status(archive, code)))
        {
            CLog::Log(kInitCategory, LogLevel::Error, kLegacyImportTag, "Can't load project ", name,
                      ". File not found: ", archive.generic_string());
            continue;
        }
        // Lies inside the projects folder. What a project leaves here when it fails after
        // unpacking therefore goes into the backup, unlike a refused archive's content.
        const std::string extraction = projects + "/" + name;
        try
        {
            // An interrupted earlier run may have left files here, which would otherwise mix with
            // those of the archive.
            ClearPath(fs::u8path(extraction));
            if (!UnzipAndRenameProject(name, archive, extraction))
            {
                // Nothing an archive we refused brought stays, nor goes into the backup.
                ClearPath(fs::u8path(extraction));
                continue;
            }
            const std::string concertFolder = extraction + "/" + name + kExtension + "/Playlist";
            const std::string concertFile = concertFolder + "/" + kConcertFile;
            if (!fs::exists(fs::symlink_status(fs::u8path(concertFile), code)))
            {
                CLog::Log(kInitCategory, LogLevel::Error, kLegacyImportTag, "Can't find ",
                          kConcertFile, " For project: ", archive.generic_string());
                continue;
            }
            std::vector<LegacyPlaylist> playlists;
            if (!ParseFromFile(concertFile, playlists))
                continue;
            // Must come after the paths above, which need the archive's own name. If "Gig" is
            // taken, the playlist becomes "Gig (1)" while its presets are still read from
            // "Gig/Gig.kplst/Playlist".
            MakeUniqueName(name);
            LegacyImportTarget target;
            target.name = name;
            if (UpdatePathPresetToMove(concertFolder, playlists, target) &&
                CopyPlaylists(target.moves))
            {
                // The presets are copied by now, so the extracted files can go. The archive itself
                // stays for the backup.
                ClearPath(fs::u8path(extraction));
                // Entered only after the copies exist, so the caller gets no playlist whose preset
                // files were not brought over.
                result[name] = playlists;
            }
        }
        catch (const std::exception& error)
        {
            // Caught per project, so that one bad project does not keep the others from being
            // imported.
            CLog::Log(kInitCategory, LogLevel::Error, kLegacyImportTag, "Project ", name,
                      " skipped: ", error.what());
        }
    }
    // The order matters: the folder may be removed only when its verified backup exists. Returning
    // here keeps the folder and its marker, so the next start tries again.
    if (!BackupFolder(backup, projects))
        return false;
    return ClearPath(fs::u8path(projects));
}
} // namespace Kestavo::JuceKestavoLib
