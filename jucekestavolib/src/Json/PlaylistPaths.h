#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/**
 * Whether a playlist, song, uuid or preset file name can become exactly one folder or file name:
 * not empty, not "." or "..", and without "/", "\" or NUL. An operation that would build a path
 * from any other name changes nothing. @thread any
 */
bool IsValidPlaylistPathComponent(std::string_view name);

/**
 * Whether a playlist entry's path, joined to the presets root text with its "." and ".." steps
 * resolved (a "\" read as "/"), lies strictly inside `folder`, the playlist's folder, and so
 * does the path with the symbolic links of its existing part followed. An entry that does not is
 * treated as a missing copy. @thread any
 */
bool IsPlaylistEntryInside(const std::string& presetsRootText, std::string_view entryPath,
                           const std::filesystem::path& folder);

/** Whether `path` lies strictly inside `folder`, both resolved lexically ("\" read as "/") and
    both with the symbolic links of their existing parts followed. @thread any */
bool IsPathStrictlyInside(const std::filesystem::path& path, const std::filesystem::path& folder);
} // namespace Kestavo::JuceKestavoLib
