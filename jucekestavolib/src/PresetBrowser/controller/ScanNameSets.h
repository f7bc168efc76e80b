#pragma once

#include "Preset/PresetDataId.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
class PresetBrowserModel;

/**
 * The names the preset files of one catalogue scan (or repair pass) hold, each without
 * duplicates, so that every dimension table gets one multi-row insert.
 * @thread the thread of the scan
 */
struct ScanNameSets
{
    /** The presets' instruments and, for the multi-part instruments 1, 50 and 60, their parts'
        (0 never). */
    std::set<std::int32_t> instruments;
    /** (pack name, factory flag). */
    std::set<std::pair<std::string, bool>> packs;
    std::set<std::string> types;
    std::set<std::string> legacyTypes;
    /** (subtype name, type name). */
    std::set<std::pair<std::string, std::string>> subtypes;
    std::set<std::string> soundDesigners;
    /** Never the empty name. */
    std::set<std::string> artists;
    /** Characteristic type -> its names. */
    std::map<std::string, std::set<std::string>> characteristics;

    void Add(const PresetDataId& identity);

    /** Stores every name through the model, in one transaction: instruments (with their
        variations), types, first-version types, subtypes, designers, artists, packs, then the
        characteristics with their types. */
    void Store(PresetBrowserModel& model) const;
};
} // namespace Kestavo::JuceKestavoLib
