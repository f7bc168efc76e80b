#include "PresetFolders.h"

#include "CLog.h"
#include "PathTools.h"
#include "PresetNameRules.h"
#include "ProductTable.h"
#include "Resources.h"

#include <filesystem>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kMakerFolder = "Kestavo";
constexpr const char* kDefaultProductName = "veltrane_vst3";

std::string DataRoot()
{
    std::string root;
    GetKnownFolderPath(KnownFolder::ProgramData, root);
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    return root;
}

bool Exists(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && status.type() != std::filesystem::file_type::not_found;
}
} // namespace

std::string GetUserProductFolder()
{
    std::string product = Resources::GetInstance().GetProductName();
    if (product.empty())
        product = kDefaultProductName;
    return DataRoot() + "/" + kMakerFolder + "/" + product;
}

std::string GetUserPresetsFolder()
{
    std::string folder = GetUserProductFolder() + "/preset";
    if (!Exists(folder))
    {
        const std::string shared = DataRoot() + "/" + kMakerFolder + "/Presets";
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
    const bool isEffect =
        GetInstrumentCategory(ProductTable::kThisInstrumentId) == ProductTable::kEffectCategory;
    const bool insertName = isEffect && IsSafePathComponent(name);
    return GetUserProductFolder() + "/tmp/defaultpreset" + (insertName ? name : std::string()) +
           ".pref";
}
} // namespace Kestavo::JuceKestavoLib
