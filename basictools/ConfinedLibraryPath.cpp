/*
 * Decides whether a path lies under a root, and gates joins, paths from elsewhere and file writes
 * on that answer. The tests against a root or folder bring both paths into one form through
 * Comparable, then compare them in IsStrictlyBelow. Join, Confine and WriteFile always follow
 * links and report what they refuse. No state is kept, so an answer reflects the disk when it was
 * asked.
 */
#include "ConfinedLibraryPath.h"

#include "AtomicFile.h"
#include "CLog.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace Kestavo
{
namespace
{
void LogRefusal(std::string_view category, std::string_view operation, const std::string& what,
                const fs::path& root)
{
    const std::string place =
        category == "preset" ? std::string("preset library") : std::string(category) + " root";
    CLog::Log(category, LogLevel::Error, "[", operation, "] Refused outside the ", place, ": `",
              what, "` (root `", root.generic_string(), "`)");
}

/** Whether `inner` lies strictly below `base`, both comparable. */
bool IsStrictlyBelow(const fs::path& base, const fs::path& inner)
{
    // Compares whole steps, not characters. Against /a/b, the path /a/b/c gives "c" and passes;
    // /a/b itself gives ".", /a/bc gives "../bc" and a path with another root name gives an empty
    // result, so these fail.
    const fs::path relative = inner.lexically_relative(base);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}
} // namespace

std::optional<fs::path> ConfinedLibraryPath::Comparable(const fs::path& path, PathLinks links)
{
    // A relative path would take its meaning from the current directory, so it has no comparable
    // form.
    if (path.empty() || !path.is_absolute())
        return std::nullopt;
    fs::path resolved = path;
    if (links == PathLinks::Followed)
    {
        std::error_code error;
        // Missing trailing steps are no error here, so a file about to be created can still be
        // tested.
        resolved = fs::weakly_canonical(path, error);
        if (error)
            return std::nullopt;
    }
    resolved = resolved.lexically_normal();
    // "/a/b/" ends in an empty name and would differ from "/a/b"; taking the parent drops the
    // separator. A bare root such as "/" also lacks a name and is kept whole.
    if (!resolved.has_filename() && resolved.has_parent_path() && resolved != resolved.root_path())
        resolved = resolved.parent_path();
    return resolved;
}

bool ConfinedLibraryPath::IsBelow(const fs::path& root, const fs::path& path, PathLinks links)
{
    const std::optional<fs::path> base = Comparable(root, links);
    const std::optional<fs::path> inner = Comparable(path, links);
    return base && inner && IsStrictlyBelow(*base, *inner);
}

bool ConfinedLibraryPath::IsAtOrBelow(const fs::path& root, const fs::path& path, PathLinks links)
{
    const std::optional<fs::path> base = Comparable(root, links);
    const std::optional<fs::path> inner = Comparable(path, links);
    return base && inner && (*inner == *base || IsStrictlyBelow(*base, *inner));
}

bool ConfinedLibraryPath::IsBelowAny(const std::vector<fs::path>& roots, const fs::path& path,
                                     PathLinks links)
{
    // Resolved once for all roots; a root without a comparable form is passed over and does not
    // end the search.
    const std::optional<fs::path> inner = Comparable(path, links);
    if (!inner)
        return false;
    return std::any_of(roots.begin(), roots.end(),
                       [&](const fs::path& root)
                       {
                           const std::optional<fs::path> base = Comparable(root, links);
                           return base && IsStrictlyBelow(*base, *inner);
                       });
}

bool ConfinedLibraryPath::IsDirectlyIn(const fs::path& folder, const fs::path& path,
                                       PathLinks links)
{
    const std::optional<fs::path> base = Comparable(folder, links);
    const std::optional<fs::path> inner = Comparable(path, links);
    return base && inner && IsStrictlyBelow(*base, *inner) && inner->parent_path() == *base;
}

bool ConfinedLibraryPath::HasParentStep(std::string_view path)
{
    std::size_t start = 0;
    // In "a/.." the step "a" spans 0 to 1, then ".." spans 2 to 4 and matches; "a..b" is one step
    // and does not. After the last step start is size + 1, which ends the loop.
    while (start <= path.size())
    {
        const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

bool ConfinedLibraryPath::IsRelativeBelow(std::string_view path)
{
    return !path.empty() && path.front() != '/' && path.front() != '\\' && !HasParentStep(path);
}

std::optional<fs::path> ConfinedLibraryPath::Join(const fs::path& root,
                                                  std::initializer_list<std::string_view> names,
                                                  std::string_view operation,
                                                  std::string_view category)
{
    fs::path joined = root;
    std::string written = root.generic_string();
    for (std::string_view name : names)
    {
        written.append("/").append(name);
        // Checked before appending, because /= with an absolute name would discard the root. The
        // name is already in the written text, so the log shows what was refused.
        if (!IsSafePathComponent(name))
        {
            LogRefusal(category, operation, written, root);
            return std::nullopt;
        }
        joined /= fs::u8path(name);
    }
    // Accepted names can still lead out through a folder that is a symbolic link. With no names at
    // all the result is the root itself, which is refused too.
    if (!IsBelow(root, joined))
    {
        LogRefusal(category, operation, written, root);
        return std::nullopt;
    }
    return Comparable(joined);
}

std::optional<fs::path> ConfinedLibraryPath::Confine(const fs::path& root, const fs::path& path,
                                                     std::string_view operation,
                                                     std::string_view category)
{
    std::string text = path.generic_string();
    // Where the backslash is an ordinary character, /lib/x\..\..\y would count as one name below
    // /lib; rewritten, it normalizes to /y and is refused.
    std::replace(text.begin(), text.end(), '\\', '/');
    const fs::path stored = fs::u8path(text);
    if (!IsBelow(root, stored))
    {
        LogRefusal(category, operation, text, root);
        return std::nullopt;
    }
    return Comparable(stored);
}

bool ConfinedLibraryPath::WriteFile(const fs::path& root, const fs::path& path,
                                    std::string_view bytes, std::string_view extension,
                                    std::string_view operation, std::string& error,
                                    std::string_view category)
{
    if (!IsBelow(root, path))
    {
        LogRefusal(category, operation, path.generic_string(), root);
        error = "outside " + root.generic_string();
        return false;
    }
    // The atomic write replaces what a link points to: a link that points nowhere yet would
    // take the file wherever it names.
    std::error_code linkError;
    // symlink_status looks at the entry itself, not its target; a file that does not exist yet is
    // no link and goes on.
    if (fs::is_symlink(fs::symlink_status(path, linkError)))
    {
        error = "a link";
        CLog::Log(category, LogLevel::Error, "[", operation, "] Refused, a link: `",
                  path.generic_string(), "`");
        return false;
    }
    const std::string name = path.filename().string();
    const auto sameLetter = [](char a, char b)
    {
        const auto lower = [](char c)
        { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    };
    // The size test keeps the iterator inside the name and refuses a bare extension: ".xml" has 4
    // bytes against 4, while "Take.XML" has 8 and matches.
    if (!extension.empty() &&
        (name.size() <= extension.size() || !std::equal(extension.begin(), extension.end(),
                                                        name.end() - extension.size(), sameLetter)))
    {
        error = "not a " + std::string(extension) + " file";
        CLog::Log(category, LogLevel::Error, "[", operation, "] Refused, not a ", extension,
                  " file: `", path.generic_string(), "`");
        return false;
    }
    if (!WriteFileAtomically(path, bytes, error))
    {
        CLog::Log(category, LogLevel::Error, "[", operation, "] Not written: `",
                  path.generic_string(), "`: ", error);
        return false;
    }
    return true;
}

bool IsSafePathComponent(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > kMaxPathComponentBytes)
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c)
                        {
                            // Plain char may be signed; without the cast a UTF-8 byte such as 0xC3
                            // would be negative, fall below 0x20 and refuse every accented name.
                            const auto byte = static_cast<unsigned char>(c);
                            return byte < 0x20 || byte == 0x7f || c == '/' || c == '\\';
                        });
}
} // namespace Kestavo
