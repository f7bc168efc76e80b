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

std::string GetUserPresetsFolder()
{
    const std::string product = GetUserProductFolder();
    // Without a data root the folder would land at the file-system root.
    if (product.empty())
        throw std::runtime_error("no per-user data folder for the user presets");
    std::string folder = product + "/preset";
    if (!Exists(folder))
    {
        const std::string shared =
            Resources::GetInstance().GetProgramDataPath() + "/" + kMakerFolder + "/Presets";
        if (Exists(shared))
            folder = shared;
        else
            std::filesystem::create_directories(folder);
    }
    CLog::Log("description", LogLevel::Info, "[CONF] Presets located on ", folder);
    return folder;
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
