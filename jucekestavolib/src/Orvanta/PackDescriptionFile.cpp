/*
 * Loads a pack's small JSON record and writes it back, only below the permitted roots. The
 * constructor checks the name, resolves the path and reads; Read and Save each check the path
 * against the roots again before touching the file. An empty mPath marks a refused name and makes
 * both do nothing.
 */
#include "Orvanta/PackDescriptionFile.h"

#include "ConfinedLibraryPath.h"

#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace JsonData
{
void to_json(nlohmann::json& json, const PresetPack& value)
{
    json = nlohmann::json{{"is_preview", value.is_preview}, {"version", value.version}};
}

void from_json(const nlohmann::json& json, PresetPack& value)
{
    // Filled aside and moved at the end, so a missing "version" or a wrong type throws before
    // `value` is changed.
    PresetPack read;
    read.version = json.at("version").get<std::string>();
    if (json.contains("is_preview"))
        read.is_preview = json.at("is_preview").get<bool>();
    value = std::move(read);
}

std::size_t CountFileEntries(const PresetPack& /*value*/)
{
    return 1;
}
} // namespace JsonData

PackDescriptionFile::PackDescriptionFile(std::vector<std::filesystem::path> roots,
                                         const std::filesystem::path& folder,
                                         const std::string& packName)
    : JsonFile<JsonData::PresetPack>(nullptr)
    , mRoots(std::move(roots))
{
    mName = packName;
    if (!IsSafePathComponent(packName))
    {
        CLog::Log(kJsonFileLogCategory, LogLevel::Error,
                  "[INVALID JSON] Refused the pack description name ", packName);
        return;
    }
    std::error_code code;
    // Links and dots are resolved before the root check sees the path; the weak form also accepts
    // a file that does not exist yet.
    mPath = std::filesystem::weakly_canonical(folder / (packName + ".json"), code).generic_string();
    if (code)
        mPath = (folder / (packName + ".json")).generic_string();
    // During construction the virtual IsInsideRoot resolves to this class's version, not to an
    // override further down.
    Read();
}

void PackDescriptionFile::Read()
{
    if (mPath.empty())
        return;
    if (!IsInsideRoot(mPath))
        return;
    ParseJsonFile(mPath, mDocument, mData);
}

void PackDescriptionFile::Save(bool /*updateDatabase*/)
{
    // Reset first, so that each early return below reports that nothing was written.
    mWritten = false;
    if (mPath.empty() || !IsInsideRoot(mPath))
        return;
    std::error_code code;
    if (!std::filesystem::is_regular_file(mPath, code))
        return;
    mWritten = SerializeJsonFile(mPath, mData);
}

bool PackDescriptionFile::IsInsideRoot(const std::string& path) const
{
    if (ConfinedLibraryPath::IsBelowAny(mRoots, path))
        return true;
    CLog::Log(kJsonFileLogCategory, LogLevel::Error,
              "[INVALID JSON] The pack description file lies outside the store's folders ", path);
    return false;
}
} // namespace Kestavo::JuceKestavoLib
