#include "Json/IPresetFileCatalogue.h"

#include "PresetBrowser/PresetBrowserModel.h"

namespace Kestavo::JuceKestavoLib
{
std::filesystem::path IPresetFileCatalogue::GetPresetsRoot()
{
    return GetPresetBrowserModel().mPresetsRoot;
}
} // namespace Kestavo::JuceKestavoLib
