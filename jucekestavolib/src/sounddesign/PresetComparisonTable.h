#pragma once

#include "Preset/PresetData.h"
#include "Preset/PresetDataId.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
class SoundDesignerModeController;

/**
 * One table of the preset comparison: the presets added to it are its columns, their identity
 * fields, metadata, parameters and data parameters its rows. A row holds one cell per preset, at
 * the preset's place in the whole selection; a cell that is absent means that preset has no such
 * row, and a row ends after its last set cell. Keys are ordered by their bytes, parameter keys by
 * display name and then name, so rows come out in key order whatever order they were found in.
 * A plain value, built and written by one export. @thread any (one export's)
 */
struct PresetComparisonTable
{
    using Cell = std::optional<std::string>;
    using Row = std::vector<Cell>;
    /** Display name, then the parameter's stored name. */
    using ParamKey = std::pair<std::string, std::string>;

    /** The part prefixes of the parameters of a multi preset's parts 1 and 2. */
    static constexpr const char* kPart1Prefix = "_Slot1_";
    static constexpr const char* kPart2Prefix = "_Slot2_";

    /** The name of each preset added, in the order of adding. */
    std::vector<std::string> names;
    std::map<std::string, Row> info;
    std::map<std::string, Row> metadata;
    std::map<ParamKey, Row> parameters;
    std::map<ParamKey, Row> dataParameters;
    /** The rows only one of two compared presets has (a two-preset diff). */
    std::map<ParamKey, Row> addedParameters;
    std::map<ParamKey, Row> addedDataParameters;

    /** Whether the preset's instrument is one that holds parts (the host's, 60, or 1). */
    static bool IsMultiPreset(const PresetDataId& identity);

    /** Sets the cell at `index`, with absent cells before it as needed; a later text replaces
        an earlier one. */
    static void SetCell(Row& row, std::size_t index, std::string text);

    /**
     * Adds the preset at `index` of the selection: `identity` gives the "Info" and "Metadata"
     * rows and the instrument and version the values are described for; `level` chooses the
     * parameters of `preset`: 0 a single preset's every one or a multi preset's own (neither
     * part prefix), 1 or 2 that part's, with the prefix removed. Values are described by the
     * controller's preset manager (GetParamDisplay, GetDataParamDisplayName) and
     * DataParamValueToText; a controller without a preset manager gives the identity's rows
     * alone (the export never gets that far without one).
     */
    void AddPreset(const PresetDataId& identity, std::int32_t level, std::size_t index,
                   const PresetData& preset, bool multi,
                   const SoundDesignerModeController& controller);

    /** Keeps only the rows on which `presetCount` presets differ; in a two-preset diff the
        parameter rows one preset lacks move to the added sections. */
    void FilterDiff(std::size_t presetCount, bool twoPresetDiff);

    /** Whether any preset added has a name (a part table of empty parts has none). */
    bool HasNamedPreset() const;

    /** Appends the table under `label`: its label line, then each section, its title even when
        it has no rows; "\n" line ends. */
    void Write(std::string& out, const std::string& label, bool twoPresetDiff) const;

    /** A cell as the file holds it: in double quotes, each double quote doubled. */
    static std::string Quoted(const std::string& text);
    /** Each text quoted, joined by ",". */
    static std::string QuotedList(const std::vector<std::string>& texts);
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
