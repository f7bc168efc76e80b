#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** Identity and descriptive data of a preset. A plain value: copyable, no locking.

    Members marked "archived through metadata" are written by the preset archive into `metadata`
    under their own keys and read back from there; members marked "runtime only" are never
    stored. */
struct PresetDataId
{
    enum EMode : std::int32_t
    {
        eMode_Single = 0,
        eMode_Multi = 1,
    };

    std::string name;
    /** Pack (bank) name; with `isFactory` it identifies the pack. */
    std::string pack;
    /** Product id of the instrument that plays the preset; 0 = none, 60 = the host product. */
    std::int32_t instrumentId = 0;
    std::string soundDesigner;
    /** First-generation type word; source of the type conversion. */
    std::string legacyType = "Unknown";
    /** Runtime only: type given when no known type applies. */
    std::string defaultType = "Custom";
    std::vector<std::string> legacyCharacteristics;
    bool isFactory = false;
    bool isFavorite = false;
    std::string comment;
    /** Seconds since 1970-01-01 00:00 UTC of the last save. */
    std::uint64_t saveTime = 0;
    std::string instrumentVersion;
    /** Index of the instrument variation; -1 = none. */
    std::int32_t variationIndex = -1;
    bool flagA = false;
    bool flagB = false;
    bool flagC = false;
    std::int32_t mode = eMode_Single;
    /** Runtime only: restored from the state the host saved. */
    bool fromHostState = false;
    /** Runtime only: copied, never archived nor compared. */
    std::string runtimeText;
    /** Runtime only: per-part flags, reset when restored from the host state or rebuilt. */
    bool partFlag1 = false;
    bool partFlag2 = false;
    /** Ids of the sold products (packs) that contain the preset. */
    std::vector<std::int32_t> productIds;
    std::string note;
    /** Named metadata; the keys of the members below are reserved for them. */
    std::map<std::string, std::string> metadata;

    // Archived through metadata.
    /** Greater than 0: the preset belongs to a playlist and is hidden in the browser. */
    std::int32_t playlistPreset = 0;
    std::int32_t hardwareVersion = -1;
    /** -1 unknown, 0 no, 1 yes. */
    std::int32_t isInitPreset = -1;
    std::string originalPackName;
    std::string originalPresetName;
    bool originalFactory = false;
    std::int32_t instrumentPart1 = 0;
    std::int32_t instrumentPart2 = 0;
    std::int32_t variationIndexPart1 = -1;
    std::int32_t variationIndexPart2 = -1;
    std::string calvenorVersionFirst;
    std::string calvenorVersionLast;
    std::string instrumentVersionPart1;
    std::string instrumentVersionPart2;
    std::string artist;
    std::string subtype;
    std::string type;
    /** Characteristic group name to its words, in order. */
    std::map<std::string, std::vector<std::string>> characteristics;

    /** Identity comparison: name, soundDesigner, pack, artist, type, subtype, instrumentId,
        isFavorite, characteristics, comment, isFactory, saveTime, instrumentVersion, flagA,
        flagB, flagC and mode; every other member is ignored. */
    bool operator==(const PresetDataId& other) const;

    /** One-line description for log messages: name, designer, pack, the instrument's table
        name and variation, type, subtype, single or multi, the characteristics and the bank. */
    std::string ToString() const;

    /** root / "Factory" or "User" / pack / name. Returns an empty path (and logs) when `name` or
        `pack` is not a single safe path component, so no caller can reach outside the root. */
    std::filesystem::path GetPresetPath(const std::filesystem::path& root, bool factory) const;

    /** The instrument's folder name with version / GetPresetPath below an empty root; empty
        when GetPresetPath refuses the identity. */
    std::filesystem::path GetRelativePresetPath() const;

    /** {"path": relative path}; a user preset adds "preset_name", "type_name" and
        "instrument_name" (the instrument's table name). */
    nlohmann::json ToJson() const;

    /** A multi preset of host product 1 or 60 whose two parts both name an instrument. */
    bool IsTwoPartHostPreset() const;

    /** Appends a characteristic to its type's list, creating the list for a new type. */
    static void AddCharacteristic(std::map<std::string, std::vector<std::string>>& characteristics,
                                  const std::string& type, const std::string& name);

    // Type and characteristic conversion; defined with the conversion sources.
    bool UpgradeTypes();
    bool FilterCharacteristics();
    bool FixTypeFromSubtype();
};
} // namespace Kestavo::JuceKestavoLib
