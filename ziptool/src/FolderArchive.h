#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace Kestavo::zip
{
/** What WriteFolderArchive zips, where, and how it reports. */
struct FolderArchiveRequest
{
    // The folder whose content is archived; it is not changed.
    std::filesystem::path mFolder;
    // The archive: written beside it first, renamed onto it once read back.
    std::filesystem::path mTarget;
    // Put before every entry name ("Name/" to hold everything below one folder; empty for names
    // relative to the folder). The prefix's own folder entry is not stored.
    std::string mPrefix;
    // The log category and the tag that begins the lines about entries left out.
    std::string mLogCategory;
    std::string mLogTag;
    // Told every entry name once it is in the archive (a folder's with its trailing "/").
    std::function<void(const std::string& entryName)> mEntryWritten;
};

/**
 * Zips everything below the request's folder: depth first, in name order within each folder, a
 * folder's entry before its content; files deflated at the maximum level (an empty one stored);
 * symbolic links neither followed nor stored, nor anything that is no regular file or folder
 * (each logged at level info); at most 32 nested folders. Names outside ASCII carry the UTF-8
 * flag (a warning when they cannot). The archive is written to a temporary file beside the
 * target, read back and compared with the entries written, flushed, then renamed onto the
 * target; on failure the target is untouched, no temporary file stays, and the reason is in
 * `error`. @thread any
 */
bool WriteFolderArchive(const FolderArchiveRequest& request, std::string& error);
} // namespace Kestavo::zip
