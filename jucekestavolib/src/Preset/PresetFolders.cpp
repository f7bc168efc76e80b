#include "Preset/PresetFolders.h"

#include "CLog.h"
#include "Preset/PresetNameRules.h"
#include "Resources.h"
#include "Vocabulary/ProductTable.h"

#include <filesystem>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kMakerFolder = "Kestavo";

bool Exists(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && status.type() != std::filesystem::file_type::not_found;
}
} // namespace

std::string GetUserProductFolder()
{
    std::string folder = Resources::GetInstance().GetUserDataFolder();
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string FindUserPresetsFolder()
{
    const std::string product = GetUserProductFolder();
    // Without a data root the folder would land at the file-system root.
    if (product.empty())
        return {};
    const std::string folder = product + "/preset";
    if (Exists(folder))
        return folder;
    const std::string shared =
        Resources::GetInstance().GetProgramDataPath() + "/" + kMakerFolder + "/Presets";
    return Exists(shared) ? shared : folder;
}

std::string GetUserPresetsFolder()
{
    const std::string folder = FindUserPresetsFolder();
    if (folder.empty())
        throw std::runtime_error("no per-user data folder for the user presets");
    if (!Exists(folder))
        std::filesystem::create_directories(folder);
    CLog::Log("description", LogLevel::Info, "[CONF] Presets located on ", folder);
    return folder;
}

std::string GetShippedPresetsRoot()
{
    // A process without a resources folder (a tool reading presets) has no shipped presets.
    const std::string resources = Resources::GetInstance().FindResourcesFolder();
    if (resources.empty())
        return {};
    return resources.back() == '/' ? resources + "presets" : resources + "/presets";
}

std::string GetDefaultPresetPath(const std::string& name)
{
    const std::string product = GetUserProductFolder();
    if (product.empty())
        return {};
    const bool isEffect =
        GetInstrumentCategory(ProductTable::kThisInstrumentId) == ProductTable::kEffectCategory;
    const bool insertName = isEffect && IsSafePathComponent(name);
    return product + "/tmp/defaultpreset" + (insertName ? name : std::string()) + ".pref";
}
} // namespace Kestavo::JuceKestavoLib
