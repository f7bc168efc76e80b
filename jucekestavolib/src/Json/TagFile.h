#pragma once

#include "Json/JsonData.h"
#include "Json/JsonFile.h"
#include <map>
#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * One of the seven built-in colour tags: its file presets root / "Shared" / "Tags" / name +
 * ".json", listing the tagged presets, mirrored in the catalogue (the tag in Tags_V2, each tagged
 * preset in Preset_Tags_V2). Construction reads the file and brings the Tags_V2 row in line with
 * it; the content operations change only the data (and the row's show_in_menu flag), and the
 * caller ends with Save(true), or SerializeJsonFile alone after SetDisplayName.
 * @thread message, or the catalogue's start-up task (one thread per object)
 */
class TagFile : public JsonFile<JsonData::Tag>
{
public:
    /** Throws CException for a name outside the built-in table, or without a browser
        controller. */
    TagFile(const std::string& tagName, IPresetFileCatalogue* browserController);
    ~TagFile() override = default;

    TagFile(const TagFile&) = default;
    TagFile& operator=(const TagFile&) = default;

    /** The built-in row's identity over an unusable file, the table's colour, version 1, and
        the Tags_V2 row inserted or rewritten. Throws CException for an unknown name. */
    void Init();

    void Save(bool updateDatabase) override;

    /** Drops the entries whose file is gone (CheckPresets), then replaces the tag's
        Preset_Tags_V2 rows in one transaction; false, rolled back, when that failed. */
    bool UpdateDatabase() override;

    /**
     * Entry path -> preset key (empty when the catalogue has no row for an existing file). An
     * entry names a file below the presets root, or a factory preset below the shipped presets
     * folder. An entry whose file is gone is logged, its catalogue rows deleted through the
     * browser controller, and dropped; of entries naming the same preset only the first stays.
     */
    std::map<std::string, std::string> CheckPresets();

    /** Tags the preset file unless it is tagged already (true for both); the first preset shows
        the tag in the menus. A file outside the presets root and the shipped presets folder,
        and a new preset for a tag that holds kMaxJsonFileEntries already, are refused (logged,
        false): the file never holds more than its reader accepts. */
    bool AddPreset(const std::string& presetPath);

    /** Untags the preset file; the menu flag stays. */
    void RemovePreset(const std::string& presetPath);

    /** Moves the tag from a preset file's old path to its new one, the entry taking the new
        file name (only the new one stays when both were tagged). */
    void ReplacePresetPath(const std::string& oldPath, const std::string& newPath);

    /** Sets the row's display name (the caller refused one another tag uses), then the data's. */
    void SetDisplayName(const std::string& displayName);

    /** Shows or hides the tag in the menus: the row's show_in_menu flag, then the data's. */
    void SetShownInMenu(bool shown);

    /** Whether the data differs from what construction read (the last Save's data since). */
    bool HasChanged() const { return mData != mSaved; }

    /** Decimal key_id of the tag's Tags_V2 row; empty when the row could not be written. */
    const std::string& GetTagKey() const { return mTagKey; }

private:
    /** The entry of a preset file: its path below the presets root, or below the shipped
        presets folder for a factory preset read from there ("/" first); empty outside both. */
    std::string GetEntryPath(const std::string& presetPath) const;
    /** The file an entry names: below the presets root when it is there, else below the shipped
        presets folder when it is there, else (gone) below the presets root; nothing for a
        factory preset's entry missing from the presets root while no shipped folder is known. */
    std::optional<std::string> FindEntryFile(const std::string& entryPath) const;

    std::string mTagKey;
    JsonData::Tag mSaved;
};
} // namespace Kestavo::JuceKestavoLib
