/*
 * Gathers presets into rows of text cells, can reduce them to the differences, and writes them as
 * comma-separated text. AddPreset fills the shared maps one preset at a time, each value landing
 * at that preset's index, so presets may be added in turn without the rows knowing how many will
 * follow. FilterDiff needs that total and has to run after the last AddPreset, since a row that
 * looks unchanged or incomplete earlier could still gain cells. Write only reads the maps, and
 * must be given the same two-preset flag as FilterDiff for the added sections to appear.
 */
#include "sounddesign/PresetComparisonTable.h"

#include "Preset/IPresetManager.h"
#include "StringTools.h"
#include "Version.h"
#include "Vocabulary/InstrumentVariationTable.h"
#include "Vocabulary/ProductTable.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <string_view>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{
constexpr std::int32_t kHostInstrument = 60;
constexpr std::int32_t kPartsInstrument = 1;

std::string YesNo(bool flag)
{
    return flag ? "Yes" : "No";
}

// Gives an empty text when the instrument has no variation entry or the index lies outside its
// names. The test for a negative index comes before the cast, which would turn -1 into a huge
// unsigned value.
std::string VariationName(const PresetDataId& identity)
{
    const InstrumentVariation* variation = InstrumentVariationTable::Find(identity.instrumentId);
    if (variation == nullptr || identity.variationIndex < 0 ||
        static_cast<std::size_t>(identity.variationIndex) >= variation->variationNames.size())
    {
        return {};
    }
    return variation->variationNames[static_cast<std::size_t>(identity.variationIndex)];
}

std::string JoinProductIds(const std::vector<std::int32_t>& ids)
{
    std::string text;
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        if (i > 0)
        {
            text += ", ";
        }
        text += std::to_string(ids[i]);
    }
    return text;
}

/** The name a parameter has at `level`, none when it belongs to another level. */
std::optional<std::string_view> NameAtLevel(std::string_view name, std::int32_t level, bool multi)
{
    const std::string_view part1 = PresetComparisonTable::kPart1Prefix;
    const std::string_view part2 = PresetComparisonTable::kPart2Prefix;
    // substr shortens its count to what the name holds, so a name shorter than the prefix just
    // compares unequal.
    const bool inPart1 = name.substr(0, part1.size()) == part1;
    const bool inPart2 = name.substr(0, part2.size()) == part2;
    // With multi set, "_Slot1_Gain" gives nothing at level 0, "Gain" at level 1 and nothing at
    // level 2. Without multi, level 0 returns it whole, prefix included. The result is a view into
    // the caller's string and is valid only as long as that string.
    if (level == 0)
    {
        if (multi && (inPart1 || inPart2))
        {
            return std::nullopt;
        }
        return name;
    }
    if (level == 1 && inPart1)
    {
        return name.substr(part1.size());
    }
    if (level == 2 && inPart2)
    {
        return name.substr(part2.size());
    }
    return std::nullopt;
}

/** A row shows a difference unless every cell matches the first in presence and text and the
    row is whole (or its cells are all absent). */
bool ShowsDifference(const PresetComparisonTable::Row& row, std::size_t presetCount)
{
    if (row.empty())
    {
        return false;
    }
    const PresetComparisonTable::Cell& first = row.front();
    for (const PresetComparisonTable::Cell& cell : row)
    {
        if (cell.has_value() != first.has_value() || (cell.has_value() && *cell != *first))
        {
            return true;
        }
    }
    // The cells agree here, but a row ends at its last set cell, so a short one means later
    // presets lack it. With three presets, a row of "5", "5" is a difference, while "5", "5", "5"
    // is not. A row of absent cells alone has nothing to show.
    return first.has_value() && row.size() != presetCount;
}

template <typename Key>
void RemoveUnchanged(std::map<Key, PresetComparisonTable::Row>& rows, std::size_t presetCount)
{
    for (auto it = rows.begin(); it != rows.end();)
    {
        // erase returns the iterator after the removed row; advancing the erased one instead would
        // be invalid.
        it = ShowsDifference(it->second, presetCount) ? std::next(it) : rows.erase(it);
    }
}

/** Moves the rows that not every one of `presetCount` presets has into `added`. */
void MoveIncomplete(std::map<PresetComparisonTable::ParamKey, PresetComparisonTable::Row>& rows,
                    std::map<PresetComparisonTable::ParamKey, PresetComparisonTable::Row>& added,
                    std::size_t presetCount)
{
    for (auto it = rows.begin(); it != rows.end();)
    {
        // A missing preset shows up in two ways. Of two presets, one lacking at index 0 leaves an
        // absent cell before the text, and one lacking at index 1 leaves a row of size 1. The size
        // test catches the second, the loop the first.
        bool incomplete = it->second.size() < presetCount;
        for (const PresetComparisonTable::Cell& cell : it->second)
        {
            incomplete = incomplete || !cell.has_value();
        }
        if (!incomplete)
        {
            ++it;
            continue;
        }
        // The key is copied because map keys are const; only the row's cells can be moved out
        // before the entry is erased.
        added.emplace(it->first, std::move(it->second));
        it = rows.erase(it);
    }
}

void WriteRow(std::string& out, const std::string& key, const PresetComparisonTable::Row& row)
{
    // The key goes as it is: a display name holding a comma shifts its row's fields.
    out += key;
    out += ',';
    for (std::size_t i = 0; i < row.size(); ++i)
    {
        if (i > 0)
        {
            out += ',';
        }
        // An absent cell writes nothing between its commas, while a present but empty text writes
        // a pair of quotes, so the two stay distinct. An absent cell followed by "5" gives
        // key,,"5". No commas are added for presets past the row's end.
        if (row[i].has_value())
        {
            out += PresetComparisonTable::Quoted(*row[i]);
        }
    }
    out += '\n';
}

void WriteSection(std::string& out, const char* title,
                  const std::map<std::string, PresetComparisonTable::Row>& rows)
{
    out += '\n';
    out += title;
    out += '\n';
    for (const auto& [key, row] : rows)
    {
        WriteRow(out, key, row);
    }
}

void WriteSection(std::string& out, const char* title,
                  const std::map<PresetComparisonTable::ParamKey, PresetComparisonTable::Row>& rows)
{
    out += '\n';
    out += title;
    out += '\n';
    for (const auto& [key, row] : rows)
    {
        // Only the display name is written. Two parameters sharing one therefore give two lines
        // with the same key, in the order of their stored names.
        WriteRow(out, key.first, row);
    }
}
} // namespace

bool PresetComparisonTable::IsMultiPreset(const PresetDataId& identity)
{
    return identity.instrumentId == kHostInstrument || identity.instrumentId == kPartsInstrument;
}

void PresetComparisonTable::SetCell(Row& row, std::size_t index, std::string text)
{
    if (row.size() <= index)
    {
        row.resize(index + 1);
    }
    row[index] = std::move(text);
}

void PresetComparisonTable::AddPreset(const PresetDataId& identity, std::int32_t level,
                                      std::size_t index, const PresetData& preset, bool multi,
                                      const SoundDesignerModeController& controller)
{
    names.push_back(identity.name);
    SetCell(info["Bank"], index, identity.pack);
    SetCell(info["Instrument"], index,
            GetInstrumentBaseName(static_cast<std::uint32_t>(identity.instrumentId)));
    SetCell(info["Version"], index, identity.instrumentVersion);
    SetCell(info["Variation"], index, VariationName(identity));
    SetCell(info["Sound Designer"], index, identity.soundDesigner);
    SetCell(info["Factory"], index, YesNo(identity.isFactory));
    SetCell(info["Favorite"], index, YesNo(identity.isFavorite));
    SetCell(info["Mode"], index, identity.mode == PresetDataId::eMode_Single ? "Single" : "Multi");
    SetCell(info["Comment"], index, identity.comment);
    SetCell(info["Timestamp"], index, std::to_string(identity.saveTime));
    SetCell(info["Store Product Id"], index, JoinProductIds(identity.productIds));

    for (const auto& [key, value] : identity.metadata)
    {
        // This entry packs several rows into one text: pieces end at ';' and the first ',' splits
        // name from value. "A,1;B;;C,2,3" sets A to "1", B to an empty text and C to "2,3", and
        // the empty piece is skipped. The rows share the map with the plain metadata, so an equal
        // key for the same preset overwrites the earlier cell.
        if (key != "Characteristics")
        {
            SetCell(metadata[key], index, value);
            continue;
        }
        std::string_view rest = value;
        while (true)
        {
            const std::size_t end = rest.find(';');
            const std::string_view piece = rest.substr(0, end);
            if (!piece.empty())
            {
                const std::size_t comma = piece.find(',');
                if (comma == std::string_view::npos)
                {
                    SetCell(metadata[std::string(piece)], index, std::string());
                }
                else
                {
                    SetCell(metadata[std::string(piece.substr(0, comma))], index,
                            std::string(piece.substr(comma + 1)));
                }
            }
            // The last piece has no ';' after it. The loop must stop here, because npos + 1 wraps
            // to 0 and remove_prefix would then take nothing away, repeating the piece forever.
            if (end == std::string_view::npos)
            {
                break;
            }
            rest.remove_prefix(end + 1);
        }
    }

    const IPresetManager* manager = controller.GetPresetManager();
    if (manager == nullptr)
    {
        return;
    }
    const Version version = ParseVersion(identity.instrumentVersion);
    for (const auto& [stored, value] : preset.parameters)
    {
        const std::optional<std::string_view> name = NameAtLevel(stored, level, multi);
        if (!name)
        {
            continue;
        }
        const std::string plain(*name);
        std::pair<std::string, std::string> shown =
            manager->GetParamDisplay(identity.instrumentId, plain, value, version);
        // The stored name in the key keeps parameters with equal display names on separate rows.
        // Presets share a row only when both names match, so a parameter displayed under another
        // name for one preset gets a row of its own.
        SetCell(parameters[{std::move(shown.first), plain}], index, std::move(shown.second));
    }
    for (const auto& [stored, value] : preset.stringParameters)
    {
        const std::optional<std::string_view> name = NameAtLevel(stored, level, multi);
        if (!name)
        {
            continue;
        }
        const std::string plain(*name);
        std::string shownName = manager->GetDataParamDisplayName(identity.instrumentId, plain);
        SetCell(dataParameters[{std::move(shownName), plain}], index,
                controller.DataParamValueToText(plain, value));
    }
}

void PresetComparisonTable::FilterDiff(std::size_t presetCount, bool twoPresetDiff)
{
    RemoveUnchanged(info, presetCount);
    RemoveUnchanged(metadata, presetCount);
    RemoveUnchanged(parameters, presetCount);
    RemoveUnchanged(dataParameters, presetCount);
    // Unchanged rows are already gone, so what stays in the two parameter maps is held by both
    // presets with different texts, and the rest moves out. Info and metadata rows are not split;
    // there a missing value remains an empty field.
    if (twoPresetDiff)
    {
        MoveIncomplete(parameters, addedParameters, presetCount);
        MoveIncomplete(dataParameters, addedDataParameters, presetCount);
    }
}

bool PresetComparisonTable::HasNamedPreset() const
{
    for (const std::string& name : names)
    {
        if (!name.empty())
        {
            return true;
        }
    }
    return false;
}

void PresetComparisonTable::Write(std::string& out, const std::string& label,
                                  bool twoPresetDiff) const
{
    out += label;
    out += ',';
    out += QuotedList(names);
    out += '\n';
    WriteSection(out, "Info", info);
    WriteSection(out, "Metadata", metadata);
    // The title follows the flag alone: "Modified" is accurate only once FilterDiff has moved the
    // incomplete rows out.
    WriteSection(out, twoPresetDiff ? "Modified Parameters" : "Parameters", parameters);
    if (twoPresetDiff)
    {
        WriteSection(out, "Added Parameters", addedParameters);
    }
    WriteSection(out, twoPresetDiff ? "Modified Data Parameters" : "Data Parameters",
                 dataParameters);
    if (twoPresetDiff)
    {
        WriteSection(out, "Added Data Parameters", addedDataParameters);
    }
}

std::string PresetComparisonTable::Quoted(const std::string& text)
{
    // The text say "hi" becomes "say ""hi""", so commas and quotes inside a value do not end its
    // field.
    return "\"" + ReplaceAll(text, "\"", "\"\"") + "\"";
}

std::string PresetComparisonTable::QuotedList(const std::vector<std::string>& texts)
{
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        if (i > 0)
        {
            out += ',';
        }
        out += Quoted(texts[i]);
    }
    return out;
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
