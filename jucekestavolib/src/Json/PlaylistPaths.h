#pragma once

#include "ConfinedLibraryPath.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/*
 * A playlist, song, uuid or preset file name becomes exactly one folder or file name only when
 * it is one safe component (IsSafePathComponent); an operation that would build a path from any
 * other name changes nothing.
 */

/** The form of a copy's uuid (its folder's name): each "%" a random hexadecimal digit
    (FillRandomHex). */
inline constexpr const char* kUuidTemplate = "%%%%-%%%%-%%%%-%%%%";

/**
 * Whether a playlist entry's path, joined to the presets root text with its "." and ".." steps
 * resolved (a "\" read as "/"), lies strictly inside `folder`, the playlist's folder, and so
 * does the path with the symbolic links of its existing part followed. An entry that does not is
 * treated as a missing copy. @thread any
 */
bool IsPlaylistEntryInside(const std::string& presetsRootText, std::string_view entryPath,
                           const std::filesystem::path& folder);

/** Whether `path` lies strictly inside `folder` both as written ("\" read as "/") and with the
    symbolic links of their existing parts followed (ConfinedLibraryPath::IsBelow). @thread any */
bool IsPathStrictlyInside(const std::filesystem::path& path, const std::filesystem::path& folder);
} // namespace Kestavo::JuceKestavoLib
