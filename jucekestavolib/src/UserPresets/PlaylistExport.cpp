// The playlist archive: one playlist folder in a zip, every entry below the name in the archive,
// written to a temporary file beside the target, read back, then renamed onto the target.
#include "AtomicFile.h"
#include "CLog.h"
#include "UserPresets/PlaylistController.h"
#include "Utf8NameMarking.h"

#include "Json/PlaylistFile.h"
#include "Json/PlaylistPaths.h"
#include <Poco/DateTime.h>
#include <Poco/Exception.h>
#include <Poco/Path.h>
#include <Poco/Timestamp.h>
#include <Poco/Zip/Compress.h>
#include <Poco/Zip/ZipArchive.h>
#include <Poco/Zip/ZipManipulator.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
namespace fs = std::filesystem;

/** A playlist folder is song / uuid / file; anything much deeper is no playlist. */
constexpr int kMaxFolderDepth = 32;

Poco::DateTime LastWriteTime(const fs::path& path)
{
    std::error_code code;
    const fs::file_time_type time = fs::last_write_time(path, code);
    if (code)
        return Poco::DateTime();
    const auto sinceEpoch = std::chrono::file_clock::to_sys(time).time_since_epoch();
    return Poco::DateTime(
        Poco::Timestamp(std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count()));
}

/**
 * Adds the folder's content below `prefix` ("name/"), depth first, in name order within each
 * folder, a folder's entry before its content. Symbolic links are neither followed nor stored,
 * nor anything that is no regular file or folder. `written` receives the entry names.
 */
void AddFolderContent(Poco::Zip::Compress& compress, const fs::path& folder,
                      const std::string& prefix, int depth, std::vector<std::string>& written,
                      const std::function<void(const std::string&)>& entryWritten)
{
    if (depth > kMaxFolderDepth)
        throw std::runtime_error("more than " + std::to_string(kMaxFolderDepth) +
                                 " nested folders below " + prefix);
    std::vector<fs::directory_entry> children;
    for (const fs::directory_entry& child : fs::directory_iterator(folder))
        children.push_back(child);
    std::sort(children.begin(), children.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b)
              { return a.path().filename().string() < b.path().filename().string(); });
    for (const fs::directory_entry& child : children)
    {
        const fs::file_status status = child.symlink_status();
        const std::string name = prefix + child.path().filename().string();
        if (fs::is_directory(status))
        {
            compress.addDirectory(Poco::Path(name + "/", Poco::Path::PATH_UNIX),
                                  LastWriteTime(child.path()));
            written.push_back(name + "/");
            if (entryWritten)
                entryWritten(name + "/");
            AddFolderContent(compress, child.path(), name + "/", depth + 1, written, entryWritten);
        }
        else if (fs::is_regular_file(status))
        {
            std::ifstream input(child.path(), std::ios::binary);
            if (!input)
                throw std::runtime_error("cannot read " + child.path().string());
            const bool empty = fs::file_size(child.path()) == 0;
            compress.addFile(
                input, LastWriteTime(child.path()), Poco::Path(name, Poco::Path::PATH_UNIX),
                empty ? Poco::Zip::ZipCommon::CM_STORE : Poco::Zip::ZipCommon::CM_DEFLATE,
                Poco::Zip::ZipCommon::CL_MAXIMUM);
            written.push_back(name);
            if (entryWritten)
                entryWritten(name);
        }
        else
            CLog::Log(kPlaylistsCategory, LogLevel::Info, "[PlaylistFile::Export] Not exported (",
                      fs::is_symlink(status) ? "a link" : "no file or folder",
                      ") : ", child.path().string());
    }
}

/** A new empty file beside the target; empty, with the reason, when none could be made. */
std::string MakeTemporaryBeside(const fs::path& target, std::string& error)
{
    fs::path temporary;
    const int descriptor = CreateTemporaryBeside(target, temporary, error);
    if (descriptor < 0)
        return {};
    close(descriptor);
    return temporary.string();
}

/** Flushes the finished archive to disk before it replaces the target. */
void SyncToDisk(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw std::runtime_error("cannot open " + path);
    const bool synced = fsync(descriptor) == 0;
    close(descriptor);
    if (!synced)
        throw std::runtime_error("cannot flush " + path);
}

void RemoveTemporary(const std::string& path)
{
    std::error_code code;
    fs::remove(path, code);
    // The rewrite that drops the root folder's entry works on a file of its own beside it.
    fs::remove(path + ".tmp", code);
}
} // namespace

bool PlaylistController::Export(const PlaylistRow& playlist, const std::string& archivePath,
                                const std::string& nameInArchive)
{
    const std::string failure = "[PlaylistFile::Export] Couldn't zip : " + archivePath;
    if (!IsValidPlaylistPathComponent(nameInArchive) || !PlaylistExists(playlist.name))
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
    const fs::path target = fs::u8path(archivePath);
    std::string reason;
    const std::string temporary = MakeTemporaryBeside(target, reason);
    if (temporary.empty())
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, failure, " : ", reason);
        return false;
    }
    const std::string root = nameInArchive + "/";
    try
    {
        std::vector<std::string> written;
        {
            std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
            if (!output)
                throw std::runtime_error("cannot write " + temporary);
            Poco::Zip::Compress compress(output, true, false);
            AddFolderContent(compress, folder, root, 0, written, exportEntryWritten);
            const Poco::Zip::ZipArchive made = compress.close();
            output.close();
            if (output.fail())
                throw std::runtime_error("cannot write " + temporary);
            // The zip writer adds the folder of every entry, the archive's root folder among
            // them; the archive holds what lies below it only.
            if (made.findHeader(root) != made.headerEnd())
            {
                Poco::Zip::ZipManipulator rewrite(temporary, false);
                rewrite.deleteFile(root);
                rewrite.commit();
            }
        }
        // Song and preset names outside ASCII are read as UTF-8 by other tools too.
        if (std::string unmarked; !zip::MarkUtf8Names(temporary, unmarked))
            CLog::Log(kPlaylistsCategory, LogLevel::Warning,
                      "[PlaylistFile::Export] Names left without the UTF-8 flag : ", unmarked);
        std::set<std::string> expected(written.begin(), written.end());
        std::set<std::string> found;
        {
            std::ifstream input(temporary, std::ios::binary);
            const Poco::Zip::ZipArchive archive(input);
            for (auto header = archive.headerBegin(); header != archive.headerEnd(); ++header)
                found.insert(header->first);
        }
        if (found != expected)
            throw std::runtime_error("the archive read back does not hold the entries written");
        SyncToDisk(temporary);
        fs::rename(temporary, target);
    }
    catch (const Poco::Exception& error)
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, failure, " : ", error.displayText());
        RemoveTemporary(temporary);
        return false;
    }
    catch (const std::exception& error)
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, failure, " : ", error.what());
        RemoveTemporary(temporary);
        return false;
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib
