/*
 * Builds the zip in a temporary file beside the target and puts it in place only once it has been
 * checked. WriteFolderArchive reserves the temporary name, and WriteArchive then walks the tree
 * into POCO's Compress, drops the prefix's entry, marks UTF-8 names, reads the directory back,
 * flushes and renames, in that order. The names gathered during the walk are what the read-back is
 * compared with. Steps that fail throw, except the UTF-8 marking, which only logs a warning;
 * WriteFolderArchive turns the exception into the error text and removes the temporary.
 */
#include "FolderArchive.h"

#include "AtomicFile.h"
#include "CLog.h"
#include "Utf8NameMarking.h"

#include <Poco/DateTime.h>
#include <Poco/Exception.h>
#include <Poco/Path.h>
#include <Poco/Timestamp.h>
#include <Poco/Zip/Compress.h>
#include <Poco/Zip/ZipArchive.h>
#include <Poco/Zip/ZipManipulator.h>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <stdexcept>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace Kestavo::zip
{
namespace
{
namespace fs = std::filesystem;

/** Deeper than any folder we archive: a loop of folders or a hostile tree. */
constexpr int kMaxFolderDepth = 32;

// A time that cannot be read does not stop the archive: the entry then carries the current time,
// which is what a default Poco::DateTime holds.
Poco::DateTime LastWriteTime(const fs::path& path)
{
    std::error_code code;
    const fs::file_time_type time = fs::last_write_time(path, code);
    if (code)
        return Poco::DateTime();
    // The file clock's epoch depends on the platform, so the time is first converted to the system
    // clock; Poco::Timestamp counts microseconds from the Unix epoch.
    const auto sinceEpoch = std::chrono::file_clock::to_sys(time).time_since_epoch();
    return Poco::DateTime(
        Poco::Timestamp(std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count()));
}

// Calls itself for a subfolder with the prefix lengthened: with prefix "Name/", folder "a" gives
// "Name/a/" and its file "b" gives "Name/a/b". Names are joined as plain text, so a non-empty
// prefix must end with "/".
void AddFolderContent(Poco::Zip::Compress& compress, const fs::path& folder,
                      const std::string& prefix, int depth, const FolderArchiveRequest& request,
                      std::vector<std::string>& written)
{
    // The request's folder has depth 0, so a folder at depth 32 is still archived and one at depth
    // 33 throws.
    if (depth > kMaxFolderDepth)
        throw std::runtime_error("more than " + std::to_string(kMaxFolderDepth) +
                                 " nested folders below " + (prefix.empty() ? "/" : prefix));
    std::vector<fs::directory_entry> children;
    for (const fs::directory_entry& child : fs::directory_iterator(folder))
        children.push_back(child);
    // A directory iterator gives no particular order; sorting makes the entry order depend on the
    // names alone.
    std::sort(children.begin(), children.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b)
              { return a.path().filename().string() < b.path().filename().string(); });
    for (const fs::directory_entry& child : children)
    {
        // The status of the link itself is asked for, so a link to a folder does not count as a
        // folder here and cannot lead the walk out of the tree or round in a loop.
        const fs::file_status status = child.symlink_status();
        const std::string name = prefix + child.path().filename().string();
        if (fs::is_directory(status))
        {
            compress.addDirectory(Poco::Path(name + "/", Poco::Path::PATH_UNIX),
                                  LastWriteTime(child.path()));
            // Kept with the trailing "/", the form in which the read-back finds a folder entry;
            // without it the two sets would differ.
            written.push_back(name + "/");
            if (request.mEntryWritten)
                request.mEntryWritten(name + "/");
            AddFolderContent(compress, child.path(), name + "/", depth + 1, request, written);
        }
        else if (fs::is_regular_file(status))
        {
            std::ifstream input(child.path(), std::ios::binary);
            if (!input)
                throw std::runtime_error("cannot read " + child.path().string());
            // Deflating nothing still produces a few bytes, so an empty file is smaller when
            // stored.
            const bool empty = fs::file_size(child.path()) == 0;
            compress.addFile(
                input, LastWriteTime(child.path()), Poco::Path(name, Poco::Path::PATH_UNIX),
                empty ? Poco::Zip::ZipCommon::CM_STORE : Poco::Zip::ZipCommon::CM_DEFLATE,
                Poco::Zip::ZipCommon::CL_MAXIMUM);
            // The callback runs while the archive is still temporary; names it has reported may
            // belong to an archive that fails later and is removed.
            written.push_back(name);
            if (request.mEntryWritten)
                request.mEntryWritten(name);
        }
        else
            CLog::Log(request.mLogCategory, LogLevel::Info, request.mLogTag, " Not exported (",
                      fs::is_symlink(status) ? "a link" : "no file or folder",
                      ") : ", child.path().string());
    }
}

/** Flushes the finished archive to disk before it replaces the target. */
void SyncToDisk(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw std::runtime_error("cannot open " + path);
    // The result is kept so that the descriptor is closed on both paths before a failure throws.
    const bool synced = fsync(descriptor) == 0;
    close(descriptor);
    if (!synced)
        throw std::runtime_error("cannot flush " + path);
}

// The error_code form of remove does not throw on a file system error, and a file that is already
// gone is no error.
void RemoveTemporary(const std::string& path)
{
    std::error_code code;
    fs::remove(path, code);
    // The rewrite that drops the prefix's folder entry works on a file of its own beside it.
    fs::remove(path + ".tmp", code);
}

void WriteArchive(const FolderArchiveRequest& request, const std::string& temporary)
{
    std::vector<std::string> written;
    {
        std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
        if (!output)
            throw std::runtime_error("cannot write " + temporary);
        // The output is declared seekable, and zip64 is not forced, since MarkUtf8Names refuses
        // zip64 records.
        Poco::Zip::Compress compress(output, true, false);
        AddFolderContent(compress, request.mFolder, request.mPrefix, 0, request, written);
        const Poco::Zip::ZipArchive made = compress.close();
        // Closing writes out what is still buffered, so a full disk may show only now; the state
        // is tested afterwards. The file must also be complete before it is rewritten or read by
        // name below.
        output.close();
        if (output.fail())
            throw std::runtime_error("cannot write " + temporary);
        // The zip writer adds the folder of every entry, the prefix's among them; the archive
        // holds what lies below it only.
        if (!request.mPrefix.empty() && made.findHeader(request.mPrefix) != made.headerEnd())
        {
            Poco::Zip::ZipManipulator rewrite(temporary, false);
            rewrite.deleteFile(request.mPrefix);
            rewrite.commit();
        }
    }
    // Names outside ASCII are read as UTF-8 by other tools too.
    if (std::string unmarked; !MarkUtf8Names(temporary, unmarked))
        CLog::Log(request.mLogCategory, LogLevel::Warning, request.mLogTag,
                  " Names left without the UTF-8 flag : ", unmarked);
    // Compared as sets, so order does not matter, but a missing entry and an extra one both fail.
    const std::set<std::string> expected(written.begin(), written.end());
    std::set<std::string> found;
    {
        std::ifstream input(temporary, std::ios::binary);
        const Poco::Zip::ZipArchive archive(input);
        for (auto header = archive.headerBegin(); header != archive.headerEnd(); ++header)
            found.insert(header->first);
    }
    if (found != expected)
        throw std::runtime_error("the archive read back does not hold the entries written");
    // Flushed before the rename, so that the target's name does not come to stand for data that
    // has not reached the disk.
    SyncToDisk(temporary);
    fs::rename(temporary, request.mTarget);
}
} // namespace

bool WriteFolderArchive(const FolderArchiveRequest& request, std::string& error)
{
    fs::path temporaryPath;
    const int descriptor = CreateTemporaryBeside(request.mTarget, temporaryPath, error);
    if (descriptor < 0)
        return false;
    // Only the reserved name is needed: WriteArchive opens the file again and truncates it.
    close(descriptor);
    const std::string temporary = temporaryPath.string();
    try
    {
        WriteArchive(request, temporary);
        return true;
    }
    catch (const Poco::Exception& failure)
    {
        // Poco::Exception derives from std::exception, so its handler comes first; displayText
        // also carries the message, which what() leaves out.
        error = failure.displayText();
    }
    catch (const std::exception& failure)
    {
        error = failure.what();
    }
    // Reached only after a failure; on success the rename has already taken the temporary away.
    RemoveTemporary(temporary);
    return false;
}
} // namespace Kestavo::zip
