#include "Preset/PresetData.h"
#include "Preset/PresetProducts.h"
#include "Preset/PresetVersions.h"
#include "Vocabulary/InstrumentVariationTable.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
std::int32_t InstrumentOfPart(const PresetDataId& identity, std::int32_t part)
{
    switch (part)
    {
        case 0:
            return identity.instrumentId;
        case 1:
            return identity.instrumentPart1;
        case 2:
            return identity.instrumentPart2;
        default:
            return 0;
    }
}

std::string VariationParameterName(const InstrumentVariation& variation, std::int32_t part)
{
    if (part == 1)
        return "_Slot1_" + variation.parameterName;
    if (part == 2)
        return "_Slot2_" + variation.parameterName;
    return variation.parameterName;
}
} // namespace

bool PresetData::UpdatePartVariationIndex(std::int32_t part)
{
    const InstrumentVariation* variation =
        InstrumentVariationTable::Find(InstrumentOfPart(id, part));
    if (part < 0 || part > 2 || variation == nullptr)
        return true;
    const auto value = parameters.find(VariationParameterName(*variation, part));
    if (value == parameters.end())
        return false;
    const std::int32_t index =
        InstrumentVariationTable::IndexFromValue(variation->variationNames.size(), value->second);
    if (part == 0)
    {
        id.variationIndex = index;
        return true;
    }
    // A preset without the part's child still gets the identity member; the child list is not
    // grown here, that belongs to the conversions.
    const std::size_t child = static_cast<std::size_t>(part) - 1;
    (part == 1 ? id.variationIndexPart1 : id.variationIndexPart2) = index;
    if (child < children.size())
        children[child].variationIndex = index;
    return true;
}

bool PresetData::CheckVariationIndex(std::int32_t part) const
{
    const std::int32_t instrument = InstrumentOfPart(id, part);
    const InstrumentVariation* variation = InstrumentVariationTable::Find(instrument);
    if (instrument == 0 || variation == nullptr)
        return true;
    const auto value = parameters.find(VariationParameterName(*variation, part));
    if (value == parameters.end())
    {
        if (instrument == 26)
            return IsCompleteHostMulti(id) == false;
        return false;
    }
    const std::int32_t expected =
        InstrumentVariationTable::IndexFromValue(variation->variationNames.size(), value->second);
    if (part == 0)
        return expected == id.variationIndex && IsVariationIndexValid(instrument, expected);
    const std::int32_t stored = part == 1 ? id.variationIndexPart1 : id.variationIndexPart2;
    if (expected != stored || !IsVariationIndexValid(instrument, expected))
        return false;
    if (IsCompleteHostMulti(id))
    {
        const std::size_t child = static_cast<std::size_t>(part) - 1;
        return child < children.size() && children[child].variationIndex == expected;
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib
