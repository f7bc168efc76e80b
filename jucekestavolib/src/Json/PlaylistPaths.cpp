#include "Json/PlaylistPaths.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The path with "\" read as "/": entries of playlists written elsewhere use either. */
std::filesystem::path Slashed(const std::filesystem::path& path)
{
    std::string text = path.generic_string();
    std::replace(text.begin(), text.end(), '\\', '/');
    return std::filesystem::path(text);
}
} // namespace

bool IsPathStrictlyInside(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    const std::filesystem::path slashedPath = Slashed(path);
    const std::filesystem::path slashedFolder = Slashed(folder);
    // As written first: a song or uuid folder that is a symbolic link must not lead a removal
    // elsewhere, nor may a ".." step that a link would hide.
    return ConfinedLibraryPath::IsBelow(slashedFolder, slashedPath, PathLinks::AsWritten) &&
           ConfinedLibraryPath::IsBelow(slashedFolder, slashedPath);
}

bool IsPlaylistEntryInside(const std::string& presetsRootText, std::string_view entryPath,
                           const std::filesystem::path& folder)
{
    return IsPathStrictlyInside(presetsRootText + std::string(entryPath), folder);
}
} // namespace Kestavo::JuceKestavoLib
