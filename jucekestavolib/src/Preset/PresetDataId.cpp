/*
 * Compares a preset's identity, describes it for logs and JSON, and turns it into a file path.
 * GetPresetPath is the one place that checks name and pack; GetRelativePresetPath builds on it and
 * ToJson on that, so a refused identity gives an empty path in all three.
 */
#include "Preset/PresetDataId.h"

#include "Preset/PresetConstants.h"
#include "Preset/PresetLog.h"
#include "Preset/PresetNameRules.h"
#include "Vocabulary/ProductTable.h"

#include <nlohmann/json.hpp>

namespace Kestavo::JuceKestavoLib
{
bool PresetDataId::operator==(const PresetDataId& other) const
{
    // The save time takes part, so the same preset saved at two different times compares unequal,
    // while a difference in variationIndex or metadata alone does not count.
    return name == other.name && soundDesigner == other.soundDesigner && pack == other.pack &&
           artist == other.artist && type == other.type && subtype == other.subtype &&
           instrumentId == other.instrumentId && isFavorite == other.isFavorite &&
           characteristics == other.characteristics && comment == other.comment &&
           isFactory == other.isFactory && saveTime == other.saveTime &&
           instrumentVersion == other.instrumentVersion && flagA == other.flagA &&
           flagB == other.flagB && flagC == other.flagC && mode == other.mode;
}

std::string PresetDataId::ToString() const
{
    std::string text = "p : " + name;
    text += " sd : " + soundDesigner;
    text += " pk : " + pack;
    text += " i : " + GetInstrumentTableName(static_cast<std::uint32_t>(instrumentId)) + " " +
            std::to_string(variationIndex);
    text += " t : " + type;
    text += " st : " + subtype;
    // Any value other than eMode_Single prints as Multi, including one outside the enum.
    text += std::string(" m : ") + (mode != eMode_Single ? "Multi" : "Single");
    text += " c : [";
    // Groups come out in the map's sorted order and words in stored order. A group "Style" with
    // "Funk" and "House" in a user preset ends the text with "c : [ [Style, Funk, House] ]
    // (User)".
    for (const auto& [group, words] : characteristics)
    {
        text += " [" + group + ", ";
        for (std::size_t i = 0; i < words.size(); ++i)
        {
            if (i > 0)
                text += ", ";
            text += words[i];
        }
        text += "] ";
    }
    text += std::string("] (") + (isFactory ? "Factory" : "User") + ")";
    return text;
}

std::filesystem::path PresetDataId::GetPresetPath(const std::filesystem::path& root,
                                                  bool factory) const
{
    if (!IsSafePathComponent(name) || !IsSafePathComponent(pack))
    {
        PRESET_LOG_AT(LogLevel::Error,
                      "refusing preset path for an unsafe name or pack : ", ToString());
        return {};
    }
    const char* bank = factory ? PresetConstants::kFactoryBank : PresetConstants::kUserBank;
    // The name is used as the whole file name; no extension is added.
    return root / bank / pack / name;
}

std::filesystem::path PresetDataId::GetRelativePresetPath() const
{
    const std::filesystem::path inFolder = GetPresetPath({}, isFactory);
    // Without this return, a refused identity would yield the bare instrument folder, which looks
    // like a valid path.
    if (inFolder.empty())
        return {};
    return std::filesystem::path(
               GetInstrumentName(static_cast<std::uint32_t>(instrumentId), true)) /
           inFolder;
}

nlohmann::json PresetDataId::ToJson() const
{
    nlohmann::json object = nlohmann::json::object();
    object["path"] = GetRelativePresetPath().string();
    // A factory preset is described by its path alone.
    if (!isFactory)
    {
        object["preset_name"] = name;
        object["type_name"] = type;
        object["instrument_name"] =
            GetInstrumentTableName(static_cast<std::uint32_t>(instrumentId));
    }
    return object;
}

bool PresetDataId::IsTwoPartHostPreset() const
{
    return mode == eMode_Multi &&
           (instrumentId == 1 || instrumentId == ProductTable::kHostProductId) &&
           instrumentPart1 != 0 && instrumentPart2 != 0;
}

void PresetDataId::AddCharacteristic(
    std::map<std::string, std::vector<std::string>>& characteristics, const std::string& type,
    const std::string& name)
{
    // Appends without looking for the word first, so duplicates are kept.
    characteristics[type].push_back(name);
}
} // namespace Kestavo::JuceKestavoLib
