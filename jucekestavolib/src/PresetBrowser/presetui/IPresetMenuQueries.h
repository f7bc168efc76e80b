#pragma once

#include "Catalogue/PresetResultRow.h"
#include "Preset/PresetDataId.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The catalogue reads the preset popup menu makes while it builds: the preset browser controller
 * answers them from its catalogue, its filter controllers and its model's result list.
 *
 * Arguments as the browser controller takes them: mode 0 single, 1 multi, 2 any; instrument key
 * a catalogue instrument key, 105 any instrument, 60 the model's instrument list; factory (pack
 * origin) 0 factory packs, 1 user packs, 2 both. A failing statement gives the rows read before
 * it, never an exception. @thread message
 */
class IPresetMenuQueries
{
public:
    virtual ~IPresetMenuQueries() = default;

    /** Every preset shown in the browser of that mode and instrument key. */
    virtual std::vector<PresetDataId> GetPresets(std::int32_t mode, std::int32_t instrumentKey) = 0;

    /** The presets of a pack, type, subtype and characteristics (each empty: any); a preset
        matches only when it has every listed characteristic. */
    virtual std::vector<PresetDataId> GetPresetsByTypesAndPacks(
        std::int32_t mode, const std::string& pack, std::int32_t factory, const std::string& type,
        std::int32_t instrumentKey, const std::string& subtype,
        const std::vector<std::string>& characteristics, bool useInstrumentList) = 0;

    /** The type names of the presets of a pack (empty: any), ordered by lower-case name. */
    virtual std::vector<std::string> GetAvailableTypes(std::int32_t mode, const std::string& pack,
                                                       std::int32_t factory,
                                                       std::int32_t instrumentKey) = 0;

    /** The names of the packs of one origin holding shown presets, ordered by lower-case name. */
    virtual std::vector<std::string> GetPackNames(std::int32_t factory, std::int32_t mode,
                                                  std::int32_t instrumentKey) = 0;

    /** More than one type selected, any other selection, or a search text. */
    virtual bool HasActiveFilters() const = 0;

    /** The names selected in the browser's types list and subtypes list. */
    virtual std::vector<std::string> GetTypesSelection() const = 0;
    virtual std::vector<std::string> GetSubtypesSelection() const = 0;

    /** The result list mode: 0 all, 1 liked, 2 tag, 3 playlist. */
    virtual std::int32_t GetResultsMode() const = 0;

    /** The browser's current result list. */
    virtual const std::vector<PresetResultRow>& GetResultRows() const = 0;
};
} // namespace Kestavo::JuceKestavoLib
