#include "Preset/PresetConstants.h"

namespace Kestavo::JuceKestavoLib::PresetConstants
{
const std::map<std::string, std::int32_t>& LoaderModes()
{
    static const std::map<std::string, std::int32_t> modes = {
        {"single", 0}, {"multi", 1}, {"all", 2}};
    return modes;
}

std::int32_t LoaderModeFromText(const std::string& text)
{
    const auto found = LoaderModes().find(text);
    return found == LoaderModes().end() ? 2 : found->second;
}

bool HasOnlyAllowedNameCharacters(std::string_view name)
{
    for (const char c : name)
        if (kAllowedNameCharacters.find(c) == std::string_view::npos)
            return false;
    return true;
}

// PLACEHOLDER DATA: the maker's catalogue of sound designers, tribute artists and pack words is
// not part of this code base yet. These entries only fill the lists' roles until the catalogue
// is delivered; the checks compare against whatever the lists hold.
const std::set<std::string>& KnownSoundDesigners()
{
    static const std::set<std::string> names = {"Factory", "Kestavo", "Veltrane Sound Team"};
    return names;
}

const std::set<std::string>& TributeArtists()
{
    static const std::set<std::string> names = {"Placeholder Band Tribute"};
    return names;
}

const std::set<std::string>& LibraryPacksOfInstrument26()
{
    static const std::set<std::string> packs = {"PLACEHOLDER"};
    return packs;
}

const std::set<std::string>& VersionedPacksOfInstrument22()
{
    static const std::set<std::string> packs = {
        "Product 22 2.0", "Product 22 3.0", "Product 22 3.5", "Product 22 4.0", "Product 22 5.0"};
    return packs;
}

const std::set<std::string>& VersionedPacksOfInstrument66()
{
    static const std::set<std::string> packs = {"Product 66 2.0"};
    return packs;
}
} // namespace Kestavo::JuceKestavoLib::PresetConstants
