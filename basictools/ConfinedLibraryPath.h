#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo
{
/** The longest name, in bytes, one file or folder may take on the file systems we write to. */
inline constexpr std::size_t kMaxPathComponentBytes = 255;

/** True when `name` can stand as one folder or file name below a root: not empty, not "." or
    "..", at most kMaxPathComponentBytes bytes, without "/", "\", NUL or any other control
    character (below 0x20, and 0x7f). @thread any */
bool IsSafePathComponent(std::string_view name);

/** How a confinement test reads the two paths it compares. */
enum class PathLinks
{
    /** Symbolic links followed as far as the path exists (weakly canonical): where a file
        operation on the path really lands. */
    Followed,
    /** The paths as written, lexically normal ("a/../b" is "b"); no link is looked at. */
    AsWritten,
};

/**
 * The one gate of the file operations below a root that names from outside reach: the preset
 * library's (deleting, moving, renaming and writing presets, banks, bank images and shared
 * folders), the sample browsers', the store's installer and the editor's copies. Names typed by
 * the user, read from presets or taken from rows made from foreign files must each be one safe
 * component (IsSafePathComponent), and every resulting path must lie strictly below its root once
 * both are made weakly canonical, symbolic links followed as far as the path exists. A refusal is
 * logged at error on the caller's category ("preset" for the preset library) with the
 * operation's text and the path.
 *
 * The tests compare absolute paths only (a relative one lies below nothing), existing or not,
 * with a trailing separator of either read as none, letter case as the file system keeps it.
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

    /**
     * The write of a file into the folder its feature owns, the one road of the editors' and
     * tools' own files: `path` must lie strictly below `root` (IsBelow, links followed), must not
     * itself be a symbolic link (the write would land where it points, even where nothing is
     * yet) and, when `extension` is given (".xml"), its name must end with it (letter case
     * aside); the bytes then replace the file whole through WriteFileAtomically (a temporary
     * file beside it, renamed over it). A refusal touches nothing; a failed write leaves the file
     * as it was and no temporary file. Both give false with `error` set, logged at error on the
     * category with the operation and the path.
     */
    static bool WriteFile(const std::filesystem::path& root, const std::filesystem::path& path,
                          std::string_view bytes, std::string_view extension,
                          std::string_view operation, std::string& error,
                          std::string_view category = "preset");

    /** Whether the path lies strictly below the root; the root itself and anything beside or
        above it do not. Never logs. */
    static bool IsBelow(const std::filesystem::path& root, const std::filesystem::path& path,
                        PathLinks links = PathLinks::Followed);

    /** Whether the path is the root itself or lies below it. Never logs. */
    static bool IsAtOrBelow(const std::filesystem::path& root, const std::filesystem::path& path,
                            PathLinks links = PathLinks::Followed);

    /** Whether the path lies strictly below one of the roots. Never logs. */
    static bool IsBelowAny(const std::vector<std::filesystem::path>& roots,
                           const std::filesystem::path& path,
                           PathLinks links = PathLinks::Followed);

    /** Whether the path is an entry of the folder itself (below it, and its parent is the
        folder). Never logs. */
    static bool IsDirectlyIn(const std::filesystem::path& folder, const std::filesystem::path& path,
                             PathLinks links = PathLinks::Followed);

    /** Whether a step of the path, "/" and "\" both separators, is "..": such a path could climb
        above the folder it is taken in, whatever the steps before it. */
    static bool HasParentStep(std::string_view path);

    /** Whether a relative path taken in a folder stays below it as written: not empty, not
        beginning with "/" or "\", and without a ".." step (HasParentStep). Links are the
        business of IsBelow once the path is joined to its folder. */
    static bool IsRelativeBelow(std::string_view path);

    /** The path as the tests compare it: absolute, lexically normal, without a trailing
        separator, links followed when asked; nothing for an empty or relative path or one the
        file system cannot resolve. */
    static std::optional<std::filesystem::path> Comparable(const std::filesystem::path& path,
                                                           PathLinks links = PathLinks::Followed);
};
} // namespace Kestavo
