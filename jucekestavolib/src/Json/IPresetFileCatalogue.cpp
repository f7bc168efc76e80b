#include "Json/IPresetFileCatalogue.h"

#include "Catalogue/PresetBrowserModel.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
std::filesystem::path IPresetFileCatalogue::GetPresetsRoot()
{
    return GetPresetBrowserModel().mPresetsRoot;
}

std::string IPresetFileCatalogue::MakeNewSongName(const std::string& playlistName,
                                                  const std::string& instrumentKey)
{
    PresetBrowserModel& model = GetPresetBrowserModel();
    // A playlist holds far fewer songs than the counter can reach; the bound only keeps the
    // loop finite.
    for (std::int32_t number = 1; number < std::numeric_limits<std::int32_t>::max(); ++number)
    {
        std::string name = "Song " + std::to_string(number);
        if (!model.SongExists(playlistName, instrumentKey, name))
            return name;
    }
    return "Song";
}
} // namespace Kestavo::JuceKestavoLib
