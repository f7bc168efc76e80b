#pragma once

#include "Catalogue/PresetBrowserModel.h"
#include "PresetBrowser/controller/PresetInfoEdit.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class Database;
class IPresetManager;
class PresetBrowserController;

/**
 * The editable info of one or several presets as the info panel shows it. Texts are UTF-8; keys
 * are the decimal texts of catalogue key_ids. A bit of `mixedFields` is set when the field's
 * values differ between the shown presets; the field is empty then. A plain value.
 * @thread message
 */
struct PresetInfoRecord
{
    /** The mixed bits of the fields. */
    enum MixedBit : std::int32_t
    {
        kNameBit = 0,
        kTypeKeyBit = 1,
        kTypeNameBit = 2,
        kSubtypeKeyBit = 3,
        kSubtypeNameBit = 4,
        kPackKeyBit = 5,
        kPackNameBit = 6,
        kDesignerBit = 7,
        kArtistBit = 8,
        kInstrumentBit = 9,
        kLikedBit = 10,
        kFilePathBit = 11,
        kCommentBit = 12,
    };

    /** Keys per statement of the multi-preset queries (SQLite binds at most 999 values). */
    static constexpr std::size_t kKeysPerStatement = 500;

    PresetInfoRecord() = default;
    /** The record of the one preset of that key (LoadFromPresetKeys with that key). */
    PresetInfoRecord(Database& catalogue, const std::string& key);

    /** Empties the texts, the keys and the characteristics; clears the flags and mixed bits. */
    void Clear();

    bool IsMixed(std::int32_t bit) const { return (mixedFields & (1u << bit)) != 0; }

    void SetMixed(std::int32_t bit) { mixedFields |= 1u << bit; }

    /** One row's value into a field: a mixed field stays, an equal value changes nothing, a
        different value empties a non-empty field and sets its bit, an empty field takes it. */
    void MergeField(std::string& field, const std::string& value, std::int32_t bit);

    /**
     * Clears the record and merges the rows of the presets of the keys, in the keys' order,
     * `kKeysPerStatement` keys a statement with every key bound. A key that is no decimal number
     * is refused (logged) before any statement runs and the record stays empty: false then.
     */
    bool LoadFromPresetKeys(Database& catalogue, const std::vector<std::string>& keys);

    /** The edit the browser controller applies: the fields as they are, the keys as the
        selection, the artist cleared flag as the clear-artist order. */
    PresetInfoEdit ToEdit() const;

    std::string name;
    std::vector<std::string> presetKeys;
    CharacteristicLists characteristics;
    std::string comment;
    std::string packName;
    std::string packKey;
    std::string instrumentKey;
    std::string designer;
    std::string artist;
    std::string typeKey;
    std::string typeName;
    std::string subtypeKey;
    std::string subtypeName;
    /** "1" liked, "0" not. */
    std::string liked;
    std::string filePath;
    /** Set as soon as one shown preset belongs to a factory pack. */
    bool factory = false;
    bool hiddenInBrowser = false;
    bool artistCleared = false;
    std::uint32_t mixedFields = 0;
};

/**
 * The info panel's side of the catalogue: the shown record and the queries that fill it, the
 * characteristics of the shown presets and their saving. Every value of its statements is bound.
 * @thread message
 */
class PresetInfoModel
{
public:
    PresetInfoModel(PresetBrowserController& browser, IPresetManager& presetManager);

    /** Takes the record (the current preset's info) and appends the key of its catalogue row:
        found by file path and name when the record has a path, else by pack, instrument, name,
        factory and hidden flags. */
    void LoadCurrentPreset(const PresetInfoRecord& record);

    /** Characteristic type -> names of the shown presets (DISTINCT, by name), or of the one at
        `index` of the record's keys when it lies inside them. Keys that are no number: none. */
    CharacteristicLists GetCharacteristics(std::int32_t index);

    /**
     * Saves characteristics: adds the missing ones of `selected` (set name -> names), then with
     * one key links the preset to exactly `selected`; with several keys each preset keeps its
     * own, loses the names `pending` lists as deselected under the same set and gains the ones
     * it lists as selected. Each preset's links change in a transaction of their own.
     */
    bool SaveCharacteristics(
        const CharacteristicLists& selected,
        const std::map<std::string, std::vector<std::pair<std::string, bool>>>& pending);

    PresetInfoRecord& GetRecord() { return mRecord; }

    const PresetInfoRecord& GetRecord() const { return mRecord; }

    IPresetManager& GetPresetManager() const { return mPresetManager; }

private:
    PresetBrowserController& mBrowser;
    IPresetManager& mPresetManager;
    PresetInfoRecord mRecord;
};
} // namespace Kestavo::JuceKestavoLib
