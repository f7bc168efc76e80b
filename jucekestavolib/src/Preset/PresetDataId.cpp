#include "Preset/PresetDataId.h"

#include "Preset/PresetConstants.h"
#include "Preset/PresetLog.h"
#include "Preset/PresetNameRules.h"
#include "Preset/ProductTable.h"

namespace Kestavo::JuceKestavoLib
{
bool PresetDataId::operator==(const PresetDataId& other) const
{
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
    text += " i : " + GetInstrumentName(static_cast<std::uint32_t>(instrumentId), false) + " " +
            std::to_string(variationIndex);
    text += " t : " + type;
    text += " st : " + subtype;
    text += std::string(" m : ") + (mode != eMode_Single ? "Multi" : "Single");
    text += " c : [";
    for (const auto& [group, words] : characteristics)
    {
        text += " [" + group + ", ";
        for (std::size_t i = 0; i < words.size(); ++i)
        {
            if (i > 0)
                text += ", ";
            text += words[i];
        }
    }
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
    return root / bank / pack / name;
}
} // namespace Kestavo::JuceKestavoLib
