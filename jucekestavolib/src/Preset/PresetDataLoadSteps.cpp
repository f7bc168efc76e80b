// Load-time steps that the preset readers call. The full conversion and upgrade sources of this
// library define these operations; until they are in place these definitions keep the readers
// working: the part and variation refresh are complete, the type conversion and the upgrade of
// older presets change nothing. Delete this file when those sources define the four operations.
#include "InstrumentVariationTable.h"
#include "PresetData.h"
#include "PresetLog.h"

namespace Kestavo::JuceKestavoLib
{
bool PresetData::UpdatePartMetadata()
{
    if (id.instrumentId != 1 && id.instrumentId != 50 && id.instrumentId != 60)
        return false;
    for (std::int32_t part = 1; part <= 2; ++part)
    {
        std::int32_t instrument = 0;
        std::int32_t variation = -1;
        std::string version;
        if (static_cast<std::size_t>(part) <= children.size())
        {
            const PresetDataId& child = children[static_cast<std::size_t>(part) - 1];
            instrument = child.instrumentId;
            variation = child.variationIndex < 0 ? 0 : child.variationIndex;
            version = child.instrumentVersion;
        }
        else
        {
            PRESET_LOG(LogLevel::Info, "Cannot get instrument on slot ", part, " - only ",
                       children.size(), " slots availables");
        }
        (part == 1 ? id.instrumentPart1 : id.instrumentPart2) = instrument;
        (part == 1 ? id.variationIndexPart1 : id.variationIndexPart2) = variation;
        (part == 1 ? id.instrumentVersionPart1 : id.instrumentVersionPart2) = version;
    }
    return true;
}

bool PresetData::UpdateVariationIndex()
{
    id.variationIndex = 0;
    if (const InstrumentVariation* variation = InstrumentVariationTable::Find(id.instrumentId))
    {
        const auto value = parameters.find(variation->parameterName);
        if (value == parameters.end())
            return false;
        id.variationIndex = InstrumentVariationTable::IndexFromValue(
            variation->variationNames.size(), value->second);
    }
    if (id.instrumentId == 7)
        id.mode = id.variationIndex != 0 ? PresetDataId::eMode_Multi : PresetDataId::eMode_Single;
    return true;
}

bool PresetData::NormalizeAfterLoad()
{
    return true;
}

bool PresetDataId::UpgradeTypes()
{
    return true;
}
} // namespace Kestavo::JuceKestavoLib
