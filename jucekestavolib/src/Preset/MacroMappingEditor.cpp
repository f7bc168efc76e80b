/*
 * Rewrites the numbers stored in a macro's destination entries among a preset's string parameters.
 * Both public operations hand a small rule to one shared walk, which builds each entry name,
 * decodes the text, asks the rule for a new number and stores the encoded answer in place. Nothing
 * is remembered between calls, so each call starts from the values the previous one left, and
 * repeating a shift moves the destinations again.
 */
#include "Preset/MacroMappingEditor.h"

#include "Preset/PresetData.h"
#include "Preset/PresetMappingValue.h"

namespace Kestavo::JuceKestavoLib
{

MacroMappingEditor::MacroMappingEditor(PresetData& preset, std::string prefix)
    : mPreset(preset)
    , mPrefix(std::move(prefix))
{
}

std::string MacroMappingEditor::DestinationName(const std::string& macro, int destination) const
{
    return mPrefix + macro + "_Mapped" + std::to_string(destination);
}

void MacroMappingEditor::UpdateDestinations(
    const std::string& macro,
    const std::function<std::optional<std::uint32_t>(std::uint32_t)>& change)
{
    // Destinations are numbered from 1, so the loop includes kDestinationCount itself.
    for (int i = 1; i <= kDestinationCount; ++i)
    {
        const auto entry = mPreset.stringParameters.find(DestinationName(macro, i));
        if (entry == mPreset.stringParameters.end())
        {
            continue;
        }
        const std::optional<std::int32_t> value = PresetMappingValue::Read(entry->second);
        if (!value || *value == -1)
        {
            continue;
        }
        // The cast keeps the bit pattern: a value with bit 31 set is negative as stored but large
        // and unsigned for `change`. An empty answer leaves the entry's text untouched.
        if (const std::optional<std::uint32_t> changed = change(static_cast<std::uint32_t>(*value)))
        {
            entry->second = PresetMappingValue::Write(static_cast<std::int32_t>(*changed));
        }
    }
}

void MacroMappingEditor::RemapDestinations(const std::string& macro,
                                           const std::vector<std::uint32_t>& oldIndices,
                                           std::uint32_t base)
{
    UpdateDestinations(
        macro,
        [&](std::uint32_t stored) -> std::optional<std::uint32_t>
        {
            for (size_t j = 0; j < oldIndices.size(); ++j)
            {
                // The first match wins if an old index is repeated. With old indices 10 and 12 and
                // base 40, a stored 12 becomes 42, bit 31 set on both sides.
                if ((oldIndices[j] | PresetMappingValue::kRelativeIndexBit) == stored)
                {
                    const std::uint32_t index = base + (j > 0 ? oldIndices[j] - oldIndices[0] : 0);
                    return index | PresetMappingValue::kRelativeIndexBit;
                }
            }
            return std::nullopt;
        });
}

void MacroMappingEditor::ShiftDestinations(const std::string& macro,
                                           const std::vector<std::uint32_t>& thresholds,
                                           const std::vector<std::uint32_t>& shifts)
{
    if (thresholds.size() != shifts.size() || thresholds.empty())
    {
        return;
    }
    UpdateDestinations(macro,
                       [&](std::uint32_t original) -> std::optional<std::uint32_t>
                       {
                           std::uint32_t shifted = original;
                           for (size_t j = 0; j < thresholds.size(); ++j)
                           {
                               if (shifted >= thresholds[j])
                               {
                                   shifted += shifts[j];
                               }
                           }
                           // 0xFFFFFFFF would be written as -1, which marks a destination as
                           // unmapped, so such a result is dropped. With thresholds 10 and 20 and
                           // shifts 5 and 3, 16 becomes 21 and then 24.
                           if (shifted != original && shifted != 0xFFFFFFFFu)
                           {
                               return shifted;
                           }
                           return std::nullopt;
                       });
}

} // namespace Kestavo::JuceKestavoLib
