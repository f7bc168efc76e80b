#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Kestavo
{
/**
 * Path helpers shared by Resources, the logger and the loaders. Paths use "/" as separator; a
 * backslash met in a stored path is read as a separator too.
 */

/** Environment variable that moves the writable per-user data root (tests point it at a temp dir).
 */
inline constexpr const char* kDataRootVariable = "VELTRANE_DATA_ROOT";

/** Folders resolved through the XDG conventions. */
enum class KnownFolder
{
    /** Writable per-user data root: $VELTRANE_DATA_ROOT, else $XDG_DATA_HOME, else ~/.local/share.
     */
    ProgramData,
    /** XDG user dir DESKTOP (user-dirs.dirs), else ~/Desktop. */
    Desktop,
    /** XDG user dir DOWNLOAD, else ~/Downloads. */
    Downloads,
    /** XDG user dir DOCUMENTS, else ~/Documents. */
    Documents,
    /** The home folder. */
    Profile,
};

/** Gives the folder (without trailing "/"); false when it cannot be resolved. */
bool GetKnownFolderPath(KnownFolder folder, std::string& out);

/**
 * The mode file of a mode word, <data root>/Kestavo/<word>mode.txt, in the maker's folder of the
 * per-user data root (KnownFolder::ProgramData): "sounddesign", "validator", "debug",
 * "tutoeditor", "nks2", "tooltip". Empty when the word cannot be one file name (empty, ".", "..",
 * holding "/", "\" or NUL) or there is no data root. Nothing is made or read. @thread any
 */
std::string GetModeFilePath(std::string_view word);

/**
 * The read-only shared data roots from $XDG_DATA_DIRS (default /usr/local/share:/usr/share), in
 * order; empty while $VELTRANE_DATA_ROOT is set, so tests never see installed data.
 */
std::vector<std::string> GetSharedDataFolders();

/** Folder part: trailing separators dropped, "\" read as "/", cut before the last separator. */
std::string GetFolderOfPath(std::string_view path);

/** The part after the last separator, or the whole path. */
std::string GetFileName(std::string_view path);

/** The path without the extension of its last component. */
std::string RemoveExtension(std::string_view path);

/** The extension of the last component with its dot, or empty. */
std::string GetExtension(std::string_view path);

/** GetExtension lower-cased byte by byte in ASCII (bytes above 0x7F are kept): "A/B.WAV" gives
    ".wav", "d.x/file" gives "". */
std::string GetLowerCaseExtension(std::string_view path);

/** Absolute, canonical path of the shared object (or executable) that holds this code. */
std::string GetDyLibFullPath();

/** Absolute path of the host's executable (/proc/self/exe), or empty. */
std::string GetHostFullPath();

/** "c:\x" becomes "C:\x" (stored Windows paths); anything else is left as it is. */
void UppercaseDriveLetter(std::string& path);

/** The separator used in produced paths: "/". */
std::string GetPathSeparator();

/**
 * folder = GetFolderOfPath(filePath); when its last name is "data" the output is its parent and
 * the result is true, otherwise the output is the folder itself and the result is false.
 */
bool GetDataParentFolder(std::string_view filePath, std::string& folder);

/** Whether the path names an existing file system entry. */
bool PathExists(const std::string& path);
} // namespace Kestavo
