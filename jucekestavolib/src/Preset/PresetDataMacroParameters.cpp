// Macro and mapping entries of PresetData: the reserved names under which a preset stores its four
// macros and its hardware-control mappings, and the preset-level edits of them.

#include "Preset/MacroMappingEditor.h"
#include "Preset/PresetData.h"
#include "Preset/PresetLog.h"
#include "Preset/PresetMappingValue.h"
#include "Preset/PresetPartNames.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <array>

namespace Kestavo::JuceKestavoLib
{

namespace
{

// Builds the reserved key names of macros and mappings and erases or rewrites the matching entries
// in parameters (numbers) and stringParameters (text). The two macro removals collect names and
// pass them to RemoveParameters, which reports whether an entry was really there. Default and
// normalized names apply to the main part, found through GetMainInstrumentAndPart, while the
// rebasing of indices touches unprefixed entries. Nothing here changes id or children.
constexpr int kMacroCount = 4;
constexpr int kEnvelopePointCount = 32;
constexpr int kMappingCount = 20;
constexpr std::array<const char*, kMacroCount> kDefaultMacroNames = {"Brightness", "Timbre", "Time",
                                                                     "Movement"};

// Part 0 is the preset itself and its names carry no prefix; other parts take the first member of
// BuildPartSlotName.
std::string PartPrefix(std::int32_t part, std::int32_t instrumentId)
{
    return part == 0 ? std::string() : BuildPartSlotName(part, instrumentId).first;
}

std::string MainPartPrefix(const PresetData& preset)
{
    const auto [instrument, part] = PresetData::GetMainInstrumentAndPart(preset);
    return PartPrefix(part, instrument);
}

// Changes A to Z alone, so the bytes of a multi-byte character pass through unaltered.
char ToLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char ToUpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool PresetData::RemoveParameters(const std::vector<std::string>& names,
                                  const std::vector<std::string>& stringNames)
{
    bool removed = false;
    for (const std::string& name : names)
    {
        // The erase stands left of the "or" so that it still runs once removed is true; swapped,
        // the loop would stop erasing after the first hit.
        removed = parameters.erase(name) > 0 || removed;
    }
    for (const std::string& name : stringNames)
    {
        removed = stringParameters.erase(name) > 0 || removed;
    }
    return removed;
}

// macroIndex counts from 0 but the names count from 1, so index 2 removes Macro3. False means
// either a refused index or that no entry existed.
bool PresetData::RemoveMacrosParameters(std::int32_t part, std::optional<std::int32_t> macroIndex)
{
    if (macroIndex && (*macroIndex > 3 || *macroIndex < 0))
    {
        PRESET_LOG_AT(LogLevel::Error, "Cannot remove macro at index ", *macroIndex);
        return false;
    }
    const std::string prefix = PartPrefix(part, id.instrumentId);
    const int firstMacro = macroIndex ? *macroIndex + 1 : 1;
    const int lastMacro = macroIndex ? *macroIndex + 1 : kMacroCount;

    std::vector<std::string> names;
    std::vector<std::string> stringNames;
    for (int m = firstMacro; m <= lastMacro; ++m)
    {
        // Two spellings are in use: destinations and envelopes start with "Macro3", while the
        // macro's value and name start with "__Macro3".
        const std::string macro = prefix + "Macro" + std::to_string(m);
        names.push_back(prefix + "__Macro" + std::to_string(m));
        stringNames.push_back(prefix + "__Macro" + std::to_string(m) + "_Name");
        for (int i = 1; i <= MacroMappingEditor::kDestinationCount; ++i)
        {
            const std::string number = std::to_string(i);
            stringNames.push_back(macro + "_Mapped" + number);
            for (const char* field :
                 {"_Amount", "_MinValue", "_MaxValue", "_BaseValue", "_TotalValue"})
            {
                names.push_back(macro + field + number);
            }
            const std::string envelope = macro + "_Env" + number;
            names.push_back(envelope + "_LastActivePointIndex");
            for (int j = 1; j <= kEnvelopePointCount; ++j)
            {
                names.push_back(envelope + "_PointX" + std::to_string(j));
                names.push_back(envelope + "_PointY" + std::to_string(j));
            }
        }
    }
    // These mappings belong to the part and not to one macro, so they go only when no single macro
    // was asked for. They count from 0 to 19.
    if (!macroIndex)
    {
        for (int k = 0; k < kMappingCount; ++k)
        {
            stringNames.push_back(prefix + "__HW_Mapped__" + std::to_string(k));
            stringNames.push_back(prefix + "__Mapped__" + std::to_string(k));
        }
    }
    return RemoveParameters(names, stringNames);
}

// Overwrites existing names. An index outside 0 to 3 matches no macro, changes nothing and still
// returns true.
bool PresetData::SetDefaultMacroNames(std::optional<std::int32_t> macroIndex)
{
    const std::string prefix = MainPartPrefix(*this);
    for (int m = 0; m < kMacroCount; ++m)
    {
        if (!macroIndex || *macroIndex == m)
        {
            stringParameters[prefix + "__Macro" + std::to_string(m + 1) + "_Name"] =
                kDefaultMacroNames[static_cast<size_t>(m)];
        }
    }
    return true;
}

bool PresetData::NormalizeMacroNames()
{
    const std::string prefix = MainPartPrefix(*this);
    for (int m = 1; m <= kMacroCount; ++m)
    {
        const auto entry = stringParameters.find(prefix + "__Macro" + std::to_string(m) + "_Name");
        if (entry == stringParameters.end())
        {
            continue;
        }
        // Names are compared and shown in the C locale whatever the host set.
        std::string name = entry->second;
        for (char& c : name)
        {
            c = ToLowerAscii(c);
        }
        // The plug-in keeps a name in a field filled up with zeros: the text ends at the first.
        const std::size_t length = std::min(name.find('\0'), name.size());
        // Without a zero byte find gives npos and the minimum is the full size. Only the text
        // before the zeros is compared and replaced, so the fill stays behind it; "BRIGHTNESS"
        // ends as "Brightness" and "Fx" as "FX".
        if (name.compare(0, length, "fx") == 0)
        {
            name.replace(0, length, "FX");
        }
        else if (length > 0)
        {
            name[0] = ToUpperAscii(name[0]);
        }
        entry->second = std::move(name);
    }
    return true;
}

bool PresetData::RemoveReservedStateParameters()
{
    bool removed = false;
    for (auto it = stringParameters.begin(); it != stringParameters.end();)
    {
        // Searches the whole key, so entries behind a slot prefix go too.
        if (it->first.find("__STATE__RESERVED__") != std::string::npos)
        {
            it = stringParameters.erase(it);
            removed = true;
        }
        else
        {
            ++it;
        }
    }
    return removed;
}

// Clears the unprefixed destinations only; macro values, names, amounts and the entries of slots
// stay.
bool PresetData::RemoveMacroMappings()
{
    std::vector<std::string> stringNames;
    for (int m = 1; m <= kMacroCount; ++m)
    {
        for (int i = 1; i <= MacroMappingEditor::kDestinationCount; ++i)
        {
            stringNames.push_back("Macro" + std::to_string(m) + "_Mapped" + std::to_string(i));
        }
    }
    return RemoveParameters({}, stringNames);
}

// Both ends are inclusive. With 108 to 132, index 110 is stored as offset 2 with kRelativeIndexBit
// set.
void PresetData::RebaseMappedIndices(unsigned first, unsigned last)
{
    for (auto& [name, value] : stringParameters)
    {
        if (name.compare(0, 10, "__Mapped__") != 0)
        {
            continue;
        }
        const std::optional<std::int32_t> index = PresetMappingValue::Read(value);
        // Unreadable values and -1 are left as they are.
        if (!index || *index == -1)
        {
            continue;
        }
        // As unsigned, a negative index becomes a very large number and falls outside the small
        // ranges UpgradePart passes.
        const auto unsignedIndex = static_cast<std::uint32_t>(*index);
        if (unsignedIndex >= first && unsignedIndex <= last)
        {
            value = PresetMappingValue::Write(static_cast<std::int32_t>(
                (unsignedIndex - first) | PresetMappingValue::kRelativeIndexBit));
        }
    }
}

} // namespace Kestavo::JuceKestavoLib
