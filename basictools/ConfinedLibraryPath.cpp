#include "ConfinedLibraryPath.h"

#include "CLog.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace Kestavo
{
namespace
{

/** Weakly canonical and lexically normal, without a trailing separator; nothing for an empty or
    relative path or one the file system cannot resolve. */
std::optional<fs::path> Resolved(const fs::path& path)
{
    if (path.empty() || !path.is_absolute())
        return std::nullopt;
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        return std::nullopt;
    resolved = resolved.lexically_normal();
    if (!resolved.has_filename() && resolved.has_parent_path() && resolved != resolved.root_path())
        resolved = resolved.parent_path();
    return resolved;
}

void LogRefusal(std::string_view category, std::string_view operation, const std::string& what,
                const fs::path& root)
{
    const std::string place =
        category == "preset" ? std::string("preset library") : std::string(category) + " root";
    CLog::Log(category, LogLevel::Error, "[", operation, "] Refused outside the ", place, ": `",
              what, "` (root `", root.generic_string(), "`)");
}
} // namespace

bool ConfinedLibraryPath::IsBelow(const fs::path& root, const fs::path& path)
{
    const std::optional<fs::path> base = Resolved(root);
    const std::optional<fs::path> inner = Resolved(path);
    if (!base || !inner)
        return false;
    const fs::path relative = inner->lexically_relative(*base);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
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
        if (!IsSafePathComponent(name))
        {
            LogRefusal(category, operation, written, root);
            return std::nullopt;
        }
        joined /= fs::u8path(name);
    }
    if (!IsBelow(root, joined))
    {
        LogRefusal(category, operation, written, root);
        return std::nullopt;
    }
    return Resolved(joined);
}

std::optional<fs::path> ConfinedLibraryPath::Confine(const fs::path& root, const fs::path& path,
                                                     std::string_view operation,
                                                     std::string_view category)
{
    std::string text = path.generic_string();
    std::replace(text.begin(), text.end(), '\\', '/');
    const fs::path stored = fs::u8path(text);
    if (!IsBelow(root, stored))
    {
        LogRefusal(category, operation, text, root);
        return std::nullopt;
    }
    return Resolved(stored);
}

bool IsSafePathComponent(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}
} // namespace Kestavo
