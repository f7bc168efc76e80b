#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace Kestavo
{
/** True when `name` can stand as one folder or file name below a root: not empty, not "." or
    "..", and without "/", "\" or NUL. @thread any */
bool IsSafePathComponent(std::string_view name);

/**
 * The one gate of the file operations below a root that names from outside reach: the preset
 * library's (deleting, moving, renaming and writing presets, banks, bank images and shared
 * folders) and the sample browsers' (imports and removals below the sample root). Names typed by
 * the user, read from presets or taken from rows made from foreign files must each be one safe
 * component (IsSafePathComponent), and every resulting path must lie strictly below its root once
 * both are made weakly canonical, symbolic links followed as far as the path exists. A refusal is
 * logged at error on the caller's category ("preset" for the preset library) with the
 * operation's text and the path.
 * @thread any
 */
class ConfinedLibraryPath
{
public:
    /** root / names..., weakly canonical; nothing (logged) when a name is not one safe component
        or the result does not lie strictly below the root. */
    static std::optional<std::filesystem::path> Join(const std::filesystem::path& root,
                                                     std::initializer_list<std::string_view> names,
                                                     std::string_view operation,
                                                     std::string_view category = "preset");

    /** A path from elsewhere (a catalogue row's file_path; "\" read as "/"), weakly canonical,
        when it lies strictly below the root; nothing (logged) otherwise. */
    static std::optional<std::filesystem::path> Confine(const std::filesystem::path& root,
                                                        const std::filesystem::path& path,
                                                        std::string_view operation,
                                                        std::string_view category = "preset");

    /** Whether the path lies strictly below the root (both weakly canonical); the root itself
        and anything beside or above it do not. Never logs. */
    static bool IsBelow(const std::filesystem::path& root, const std::filesystem::path& path);
};
} // namespace Kestavo
