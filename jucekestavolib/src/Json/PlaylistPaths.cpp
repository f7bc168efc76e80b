#include "Json/PlaylistPaths.h"

#include <algorithm>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
std::filesystem::path LexicalForm(const std::filesystem::path& path)
{
    std::string text = path.generic_string();
    std::replace(text.begin(), text.end(), '\\', '/');
    return std::filesystem::path(text).lexically_normal();
}

/** Component-wise: `inner` has every component of `outer` and at least one more. */
bool HasStrictPrefix(const std::filesystem::path& inner, const std::filesystem::path& outer)
{
    auto innerIt = inner.begin();
    for (auto outerIt = outer.begin(); outerIt != outer.end(); ++outerIt, ++innerIt)
    {
        // A trailing separator leaves an empty last component in the lexical form.
        if (outerIt->empty() && std::next(outerIt) == outer.end())
            break;
        if (innerIt == inner.end() || *innerIt != *outerIt)
            return false;
    }
    for (; innerIt != inner.end(); ++innerIt)
        if (!innerIt->empty() && *innerIt != ".")
            return true;
    return false;
}
} // namespace

bool IsValidPlaylistPathComponent(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool IsPathStrictlyInside(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    const std::filesystem::path lexicalPath = LexicalForm(path);
    const std::filesystem::path lexicalFolder = LexicalForm(folder);
    if (!lexicalPath.is_absolute() || !lexicalFolder.is_absolute() ||
        !HasStrictPrefix(lexicalPath, lexicalFolder))
        return false;
    // The existing part of the path, resolved, must stay inside too: a song or uuid folder that
    // is a symbolic link must not lead a removal elsewhere.
    std::error_code code;
    const std::filesystem::path resolvedPath = std::filesystem::weakly_canonical(lexicalPath, code);
    if (code)
        return false;
    const std::filesystem::path resolvedFolder =
        std::filesystem::weakly_canonical(lexicalFolder, code);
    return !code && HasStrictPrefix(resolvedPath, resolvedFolder);
}

bool IsPlaylistEntryInside(const std::string& presetsRootText, std::string_view entryPath,
                           const std::filesystem::path& folder)
{
    return IsPathStrictlyInside(presetsRootText + std::string(entryPath), folder);
}
} // namespace Kestavo::JuceKestavoLib
