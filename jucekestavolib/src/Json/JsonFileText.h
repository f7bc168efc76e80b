#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** Category of the JSON files' read and write messages. */
inline constexpr const char* kJsonFileLogCategory = "preset";

/** Larger files are not read: they are no tag or playlist file this system writes. */
inline constexpr std::uint64_t kMaxJsonFileBytes = 16 * 1024 * 1024;

/** Objects and arrays nested deeper than this make a file invalid; the top level counts 1. */
inline constexpr int kMaxJsonNesting = 64;

/** Entries one tag file (its presets) or one playlist file (its songs, and their presets in all)
    may hold; a file with more is invalid. */
inline constexpr std::size_t kMaxJsonFileEntries = 20000;

/** "more than 20000 entries in one file": why a file past kMaxJsonFileEntries is refused, by its
    reader and by its writer alike. */
std::string MoreEntriesThanTheCap();

/** The deepest nesting of objects and arrays in a JSON text, the top level counting 1; brackets
    inside strings do not count. Linear in the text; the text need not be valid JSON. */
int JsonNestingDepth(std::string_view text);

/**
 * Reads the regular file at `path` (at most kMaxJsonFileBytes) and parses its whole text as one
 * JSON value into `document`; text that is not valid JSON or UTF-8, or nests deeper than
 * kMaxJsonNesting, fails. False with the reason in `error`, `document` then unchanged.
 * @thread any
 */
bool ReadJsonDocument(const std::string& path, nlohmann::json& document, std::string& error);

/**
 * Keeps an unreadable file, before it is replaced, as its name + ".bad" beside it ("Red.json"
 * becomes "Red.json.bad", replacing an older one); logged. True when nothing is left to keep at
 * `path`; false, logged, when the file could not be moved or something other than a file is
 * there (it must then not be replaced).
 * @thread any
 */
bool KeepUnreadableJsonFile(const std::string& path);

/** The weakly canonical form of the path as UTF-8 text with "/" separators (lexically normal
    when the file system cannot resolve it). @thread any */
std::string GetJsonFilePathText(const std::filesystem::path& path);

/** Whether the file at `path`, symbolic links followed as far as the path exists, lies strictly
    below the presets root; logged at error (category "preset") when it does not, and the file
    must then be neither read, renamed nor written. @thread any */
bool IsJsonFileInsideRoot(const std::filesystem::path& presetsRoot, const std::string& path);

/** The full path of a file entry: the presets root text followed by the entry's path, a "\"
    read as "/" as the catalogue reads stored paths. @thread any */
std::string JoinEntryPath(const std::string& presetsRootText, std::string_view entryPath);

/** Whether something (a file, a folder, a link) is at the path; an error reads as nothing. */
bool JsonFilePathExists(const std::filesystem::path& path);
} // namespace Kestavo::JuceKestavoLib
