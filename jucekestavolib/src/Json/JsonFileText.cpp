/*
 * Gives JsonFile its file and path helpers: a reader with caps on size and nesting, the step that
 * sets an unreadable file aside, and the test that a path stays below the presets root. Failures
 * come back as false. ReadJsonDocument hands its reason to the caller, while
 * KeepUnreadableJsonFile and IsJsonFileInsideRoot log theirs themselves.
 */
#include "Json/JsonFileText.h"

#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "RegularFile.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
// Counts brackets in one pass without validating, so mismatched kinds go unnoticed and a stray
// closing one never takes the depth below 0. Brackets inside strings are ignored: {"a":[1,"["]}
// gives 2, a bare number 0.
int JsonNestingDepth(std::string_view text)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            deepest = std::max(deepest, ++depth);
        else if ((c == '}' || c == ']') && depth > 0)
            --depth;
    }
    return deepest;
}

// `document` changes only on success and `error` only on failure.
bool ReadJsonDocument(const std::string& path, nlohmann::json& document, std::string& error)
{
    std::string text;
    const RegularFileStatus status = ReadRegularFile(path, text, kMaxJsonFileBytes);
    if (status != RegularFileStatus::Ok)
    {
        error = DescribeFileStatus(status, path, kMaxJsonFileBytes);
        return false;
    }
    // The parser itself keeps its nesting on the heap; the cap keeps documents (and the
    // recursive conversions that walk them) small. Counted over the text before parsing: a
    // parser callback would make nlohmann rescan each container at its end.
    if (JsonNestingDepth(text) > kMaxJsonNesting)
    {
        error = "nested deeper than " + std::to_string(kMaxJsonNesting) + " levels";
        return false;
    }
    try
    {
        nlohmann::json parsed = nlohmann::json::parse(text);
        document = std::move(parsed);
        return true;
    }
    catch (const std::exception& exception)
    {
        error = exception.what();
        return false;
    }
}

// True means that the path may now be written, either because nothing was there or because the old
// file was moved away. On false the caller must not write, or the old content would be lost.
bool KeepUnreadableJsonFile(const std::string& path)
{
    std::error_code code;
    // The link itself is examined, not its target, so a link is refused below as not being a
    // regular file.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, code);
    if (code || !std::filesystem::exists(status))
        return true;
    if (!std::filesystem::is_regular_file(status))
    {
        CLog::Log(kJsonFileLogCategory, LogLevel::Error, "[JsonFile] ", path,
                  " is not a file; it is not replaced");
        return false;
    }
    const std::string kept = path + ".bad";
    // Replaces an earlier ".bad" file of that name, so only the latest one is kept.
    std::filesystem::rename(path, kept, code);
    if (code)
    {
        CLog::Log(kJsonFileLogCategory, LogLevel::Error, "[JsonFile] The unreadable file ", path,
                  " could not be kept as ", kept, " (", code.message(), "); it is not replaced");
        return false;
    }
    CLog::Log(kJsonFileLogCategory, LogLevel::Warning, "[JsonFile] The unreadable file ", path,
              " is kept as ", kept);
    return true;
}

// Also works for a file that does not exist yet, as only the existing leading part is resolved on
// disk. If that fails, the path is tidied as text alone.
std::string GetJsonFilePathText(const std::filesystem::path& path)
{
    std::error_code code;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, code);
    if (code)
        resolved = path.lexically_normal();
    return resolved.generic_string();
}

// An empty root refuses every path.
bool IsJsonFileInsideRoot(const std::filesystem::path& presetsRoot, const std::string& path)
{
    if (!presetsRoot.empty() && ConfinedLibraryPath::IsBelow(presetsRoot, path))
        return true;
    CLog::Log(kJsonFileLogCategory, LogLevel::Error, "[JsonFile] ", path,
              " lies outside the presets folder ", presetsRoot.generic_string(),
              "; it is neither read nor written");
    return false;
}

std::string MoreEntriesThanTheCap()
{
    return "more than " + std::to_string(kMaxJsonFileEntries) + " entries in one file";
}

// No separator is added, so `entryPath` must bring its leading "/": "/p" and "/a/b" give "/p/a/b".
std::string JoinEntryPath(const std::string& presetsRootText, std::string_view entryPath)
{
    std::string joined = presetsRootText;
    joined.append(entryPath);
    std::replace(joined.begin(), joined.end(), '\\', '/');
    return joined;
}

// A link counts as existing even when its target is gone.
bool JsonFilePathExists(const std::filesystem::path& path)
{
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, code);
    return !code && std::filesystem::exists(status);
}
} // namespace Kestavo::JuceKestavoLib
