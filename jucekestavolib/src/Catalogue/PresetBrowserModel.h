#pragma once

#include "Catalogue/CatalogueKeyLookups.h"
#include "Catalogue/Database.h"
#include "Catalogue/PresetResultRow.h"
#include "Preset/PresetDataId.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** Keys of the rows a new preset row refers to; 0 where it refers to none. */
struct PresetRowKeys
{
    std::int32_t pack = 0;
    std::int32_t soundDesigner = 0;
    std::int32_t artist = 0;
    std::int32_t type = 0;
    std::int32_t subtype = 0;
    /** Variations keys of the instrument and of the two parts of a multi preset. */
    std::int32_t variation = 0;
    std::int32_t variationPart1 = 0;
    std::int32_t variationPart2 = 0;
    /** Key of the first-version Types table. */
    std::int32_t legacyType = 0;
};

/**
 * What UpdatePresetRow writes into the row of `presetKey`. Keys are decimal texts as the lookups
 * give them. An empty key text, name, path, mode text or version leaves its column as it is, and
 * so does a key or mode text that is not a decimal integer; the comment, the favourite flag and
 * the metadata are written only when asked. The instrument ids, the parts' variation keys and
 * the hidden flag are always written.
 */
struct PresetRowUpdate
{
    std::string presetKey;
    /** Seconds since 1970, stored as decimal text. */
    std::uint64_t saveTime = 0;
    std::string soundDesignerKey;
    std::string artistKey;
    bool favorite = false;
    bool writeFavorite = false;
    std::string comment;
    bool writeComment = false;
    std::string typeKey;
    std::string subtypeKey;
    std::string packKey;
    std::string variationKey;
    std::string name;
    /** Stored in the catalogue's absolute form (GetNormalizedPathKey). */
    std::string path;
    std::string modeText;
    std::int32_t instrumentId = 0;
    std::int32_t instrumentPart1 = 0;
    std::int32_t instrumentPart2 = 0;
    std::int32_t variationPart1Key = 0;
    std::int32_t variationPart2Key = 0;
    bool hidden = false;
    std::string version;
    std::string versionPart1;
    std::string versionPart2;
    std::map<std::string, std::string> metadata;
    bool writeMetadata = false;
};

/** One row of Tags_V2 as the tag lists show it. */
struct CatalogueTag
{
    std::string name;
    std::string displayName;
    /** RGB as six hexadecimal digits. */
    std::string colour;

    bool operator==(const CatalogueTag&) const = default;
};

/** (characteristic name, characteristic type name) -> Characteristics key. */
using CharacteristicKeyMap = std::map<std::pair<std::string, std::string>, std::int32_t>;

/** Characteristic type name -> its characteristic names, as a preset identity holds them. */
using CharacteristicLists = std::map<std::string, std::vector<std::string>>;

/**
 * The data side of the preset browser: owns the catalogue (`mCatalogue`, the file "db.db3" of
 * the user presets folder), the browser's query state, the rows of the last results query, the
 * selection and the current preset, and one operation for each read or write of the catalogue.
 *
 * Every statement binds the values that come from outside the program (names, paths, keys read
 * back as text); its record operations open no transaction unless they say so, and a failing
 * statement is logged by `Database::execute` while the operation goes on with what it has.
 * Keys travel between operations as decimal text; a key text that is not a decimal integer
 * (ParseKeyText) matches no row, and a statement that needs it does not run. File paths are
 * stored and looked up in their absolute key form (GetNormalizedPathKey), whatever form the
 * caller gives.
 *
 * A plain member of the browser controller, which reads and writes the query-state and row
 * members below directly. Neither copied nor moved; holds no lock.
 * @thread message (the population task runs record operations on its own connection)
 */
class PresetBrowserModel
{
public:
    /** Opens the catalogue at the absolute path, empties a file of an older schema, creates the
        schema when the file has none and registers the named instruments, the creation and the
        registration in one transaction. Throws DatabaseError when the file cannot be opened,
        CException for an instrument of major version 0 (what came before it stays written). */
    PresetBrowserModel(const std::string& catalogueFilePath,
                       const std::vector<std::string>& instrumentNames);
    ~PresetBrowserModel();

    PresetBrowserModel(const PresetBrowserModel&) = delete;
    PresetBrowserModel& operator=(const PresetBrowserModel&) = delete;

    /** Creates every table and index and writes the schema version, in one transaction. */
    void CreateTables();

    /** The statements of CreateTables, in the caller's transaction. */
    void RunCreateStatements();

    /** Registers each named instrument in Instruments (names without a product id are skipped
        with a notice) and keeps the decimal ids in mInstrumentKeys. */
    void SetInstruments(const std::vector<std::string>& names);

    /** Index of the row holding the identity's pack and name: the hint row when it does, else
        the first such row; -1 when none. */
    std::int32_t FindResultRow(const PresetDataId& identity, std::int32_t hintRow) const;

    /** Makes the nearest row with a path, from `fromRow` upward (downward), the current preset;
        nothing when there is none or it is of instrument 0. */
    void SelectNextResultRow(std::int32_t fromRow);
    void SelectPreviousResultRow(std::int32_t fromRow);

    /** Makes the row current (an empty path clears the current preset; a row of instrument 0
        changes nothing) and drops the pending row. */
    void SetCurrentPreset(const PresetResultRow& row, const std::string& path, std::int32_t index);

    /** No current preset; the pending row stays. */
    void ClearCurrentPreset();

    /** Makes the pending row current when it is a valid row and gives the current row (-1 when
        the pending row is out of range); the pending row is dropped in every case. */
    std::int32_t ApplyPendingSelection();

    /** Paths of the rows at the indexes, in the order given; indexes out of range are skipped. */
    std::vector<std::string> GetResultPaths(const std::vector<std::int32_t>& indexes) const;

    /** Drops every result row and the pending row; the current preset stays. */
    void ClearResults();

    /** Writes a named value of the Status table with the current time (seconds since 1970);
        returns SQLite's result code. */
    int SetStatus(const std::string& name, const std::string& value);

    /** Reads a named value and the time it was written; empty and 0 without a row. Returns
        SQLite's result code (0 also without a row). */
    int GetStatus(const std::string& name, std::string& value, std::uint64_t& timestamp);

    /**
     * Exchanges the "DBUpdate" status between plug-in instances sharing the file: in one
     * transaction, between two full checkpoints of the write-ahead log, writes `value` and hands
     * the previous value back in it, with the time of the previous write in `timestamp` (0 when
     * there was none). A failing read writes nothing. Returns SQLite's result code.
     */
    int ExchangeStatus(std::string& value, std::uint64_t& timestamp);

    /** The name-to-key maps the population uses when it writes preset rows. */
    CatalogueKeyLookups LoadKeyLookups();

    /** (characteristic name, characteristic type name) -> Characteristics key. */
    CharacteristicKeyMap GetCharacteristicKeys();

    /**
     * Deletes the rows of `table` whose `column` (key_id when empty) no row of `referencingTable`
     * names in its `referencingColumn`, and, when given, that also meet `extraCondition` (a fixed
     * condition of the program). Table and column names must be the schema's (in any ASCII
     * case); anything else is refused, logged, and runs nothing (SQLITE_MISUSE). Returns SQLite's
     * result code.
     */
    int DeleteRowsNotIn(const std::string& table, const std::string& referencingColumn,
                        const std::string& referencingTable, const SqlQuery& extraCondition = {},
                        const std::string& column = {});

    // Instruments and variations.

    /** Writes (replaces) the Instruments row of the id from the product table; nothing for 0. */
    void AddInstrument(std::int32_t instrumentId);

    /** Adds the ids' Instruments rows (existing rows keep their values) in one statement, then
        their variations, then drops the variations of instruments the table does not hold. */
    void AddInstruments(const std::set<std::int32_t>& instrumentIds);

    /**
     * The Variations key of a variation of an instrument; 0 when there is no such row. An index
     * outside the instrument's variation list gives 1 at once; an instrument without a list has
     * the one variation 0. With `write`, a missing row is added (the result is still 0) and a row
     * whose name differs from the built-in one is renamed.
     */
    std::int32_t GetVariationKey(std::int32_t variationIndex, std::int32_t instrumentId,
                                 bool write);

    // Packs, sound designers, artists and types: one row per name (per name and factory flag
    // for packs). The GetOrInsert operations add a missing row and give its key, 0 for an empty
    // name; the Get...Key operations give the key as text, empty when there is none.

    std::int32_t GetOrInsertPackKey(const std::string& name, bool factory);
    void AddPacks(const std::set<std::pair<std::string, bool>>& packs);
    std::string GetPackKey(const std::string& name, bool factory);
    /** Gives the new name to the factory and the user pack of the old name alike. */
    void RenamePack(const std::string& oldName, const std::string& newName);

    std::int32_t GetOrInsertSoundDesignerKey(const std::string& name);
    std::int32_t GetOrInsertArtistKey(const std::string& name);
    std::int32_t GetOrInsertTypeKey(const std::string& name);
    void AddSoundDesigners(const std::set<std::string>& names);
    /** Removes the empty name from the caller's set first; runs nothing when none remains. */
    void AddArtists(std::set<std::string>& names);
    void AddTypes(const std::set<std::string>& names);
    /** Names of the first-version Types table. */
    void AddLegacyTypes(const std::set<std::string>& names);
    std::string GetTypeKey(const std::string& name);

    // Subtypes belong to a type of Types_V2; a type's presets without a subtype refer to its
    // subtype of the empty name. A type the catalogue does not hold gets no subtype row.

    /** 0 when the type name is empty or unknown. */
    std::int32_t GetOrInsertSubtypeKey(const std::string& subtype, const std::string& type);
    /** (subtype name, type name) pairs. */
    void AddSubtypes(const std::set<std::pair<std::string, std::string>>& subtypes);
    /** Empty when the subtype name is empty or the type unknown. */
    std::string GetSubtypeKey(const std::string& subtype, const std::string& type);

    /** The subtypes some preset of the type uses (never the empty one), with the type's built-in
        subtypes of the instrument's catalogue added, sorted without regard to ASCII case
        (names equal but for case keep their order). */
    std::vector<std::string> GetSubtypesOfType(const std::string& type, std::int32_t instrumentId);

    // Preset rows.

    /**
     * Records a preset file: adds its instruments, pack, designer, artist, type and subtype when
     * missing, then updates the row of the path (keeping its hidden flag and its product ids) or
     * inserts one, and adds the identity's characteristics (the caller links them next with
     * LinkPresetToCharacteristics). `saveTime` in seconds since 1970. Gives the preset key.
     */
    std::int32_t AddOrUpdatePreset(const PresetDataId& identity, const std::string& path,
                                   std::uint64_t saveTime);

    /** Inserts (replaces) the row of the path with the identity's name, instrument ids, comment,
        mode, favourite flag and versions, then its product ids and metadata. Gives the new key,
        0 when the row could not be written. */
    std::int32_t InsertPresetRow(const PresetDataId& identity, const PresetRowKeys& keys,
                                 const std::string& path, std::uint64_t saveTime, bool hidden);

    void UpdatePresetRow(const PresetRowUpdate& update);

    /** Deletes the preset's characteristics links, metadata, product ids, tag links and row,
        in one transaction of its own when asked. Featured and playlist rows stay. */
    void DeletePresetRows(const std::string& presetKey, bool ownTransaction);

    /** Replaces the preset's product ids (an empty list only deletes). */
    void SetPresetProductIds(const std::string& presetKey, const std::vector<std::int32_t>& ids);

    /** Replaces the preset's metadata (an empty map only deletes). */
    void SetPresetMetadata(const std::string& presetKey,
                           const std::map<std::string, std::string>& metadata);

    /** Adds the characteristic types and characteristics that are missing; a characteristic
        name already stored keeps its first type. */
    void AddPresetCharacteristics(const CharacteristicLists& characteristics);

    std::string GetCharacteristicTypeKey(const std::string& name);

    /**
     * Replaces the preset's characteristics links, type by type in map order. A characteristic
     * the key map does not hold (or holds as 0) logs the condition report "Some characteristics
     * are missing in the database" and ends the linking: that type and the later ones get none.
     */
    void LinkPresetToCharacteristics(const CharacteristicLists& characteristics,
                                     const std::string& presetKey,
                                     const CharacteristicKeyMap& characteristicKeys);

    void SetFavorite(const std::string& presetKey, bool favorite);
    /** Whether the preset row of the key is liked; false for a key that is not decimal or has
        no row. */
    bool IsFavorite(const std::string& presetKey);
    /** One statement for all keys (keys that are not decimal are left out); none for none. */
    void SetFavorites(const std::vector<std::string>& presetKeys, bool favorite);

    /** Whether a preset shown in the browser has the identity's name, instrument and pack name
        (and factory flag when asked). */
    bool PresetExists(const PresetDataId& identity, bool matchFactory);

    /** The file path of the preset found as PresetExists finds it; empty for a hidden identity
        (without a query) or when there is none. */
    std::string FindPresetFilePath(const PresetDataId& identity, bool matchFactory);

    /** A preset shown in the browser: its row, what FindPresetFilePath finds it by (with the
        instrument of the read) and its file. */
    struct ShownPresetFile
    {
        std::int64_t row = 0;
        std::string name;
        std::string pack;
        bool isFactory = false;
        std::string path;
    };

    /** Up to `limit` presets of the instrument shown in the browser whose rows follow
        `afterRow`, in row order: a caller that looks up the files of many presets reads them a
        page at a time in place of one FindPresetFilePath each. Of two rows with the same name,
        pack and factory flag, FindPresetFilePath finds the later. */
    std::vector<ShownPresetFile> ReadShownPresetFiles(std::int32_t instrumentId,
                                                      std::int64_t afterRow, std::size_t limit);

    /** The key text of the preset row of the path; empty when there is none. */
    std::string GetPresetKeyFromPath(const std::string& path);

    void UpdatePresetFilePath(const std::string& oldPath, const std::string& newPath);

    /** Gives the row of the old path its new name and path. */
    void RenamePresetFile(const std::string& oldPath, const std::string& newName,
                          const std::string& newPath);

    /** The file's canonical path key below the catalogue's folder, starting with "/"; empty for
        a path outside that folder (callers treat it as outside the library). */
    std::string GetRelativePathKey(const std::string& path);

    /** The file's canonical path key below `folder`, starting with "/"; empty for a path outside
        it or an empty folder. */
    static std::string GetRelativePathKeyBelow(const std::string& folder, const std::string& path);

    // Featured presets.

    /**
     * Rewrites the instrument's Featured rows from "<presets root>/<instrument folder>/
     * presets.featured.xml": each "item" in document order names a preset by a "path" relative to
     * the presets root, beginning with "/"; the last item gets position 1, the one before it 2,
     * and so on. Items whose preset the catalogue does not hold keep their number and are logged
     * unless "ignore-not-existing" is true. False, with the rows kept, when the file is missing or
     * unreadable. An item without "path" throws CException after the rows were deleted.
     */
    bool LoadFeaturedPresets(std::int32_t instrumentId);

    // Tags.

    /** Tags in their order; only those shown in menus when asked. */
    std::vector<CatalogueTag> GetTags(bool shownInMenuOnly);

    /** Deletes every tag whose name is not a built-in one (their preset links stay). */
    void DeleteUnknownTags();

    std::vector<std::string> GetPresetTagNames(const std::string& path);
    std::set<std::string> GetTagsOfPresets(const std::vector<std::string>& paths);
    std::string GetTagKey(const std::string& name);
    /** The name of the tag of that display name; empty when there is none. */
    std::string GetTagName(const std::string& displayName);

    /** A plain insert: a name or display name in use makes it fail (logged), changing nothing. */
    void InsertTag(const std::string& name, const std::string& displayName, std::int32_t idx,
                   bool showInMenu, const std::string& colour);
    void UpdateTag(const std::string& tagKey, const std::string& name,
                   const std::string& displayName, std::int32_t idx, bool showInMenu,
                   const std::string& colour);
    void SetTagShownInMenu(const std::string& tagKey, bool showInMenu);

    // Playlists and songs. An instrument key is the instrument id as decimal text; change times
    // are whole seconds since 1970.

    std::vector<std::string> GetPlaylistNames(const std::string& instrumentKey);
    /** Adds the playlist unless one of that name exists for the instrument (which then keeps
        its row, change time included). */
    void InsertPlaylist(const std::string& name, const std::string& instrumentKey,
                        std::int32_t idx);
    /** Sets the change time of every playlist of that name, whatever its instrument. */
    void TouchPlaylist(const std::string& name);
    std::string GetPlaylistKey(const std::string& name, const std::string& instrumentKey);
    /** Deletes the playlist's row, its songs and its preset entries (no transaction of its own). */
    void DeletePlaylist(const std::string& playlistKey);
    void DeletePlaylistPresets(const std::string& playlistKey);

    /** Adds the song unless the playlist has one of that name. */
    void InsertPlaylistSong(const std::string& playlistKey, const std::string& name,
                            std::int32_t idx);
    void SetSongIndex(const std::string& playlistKey, const std::string& name, std::int32_t idx);
    /** Renames the song of that playlist only. */
    void RenameSong(const std::string& playlistKey, const std::string& oldName,
                    const std::string& newName);
    /** Empty for an empty name or when the playlist has no such song. */
    std::string GetPlaylistSongKey(const std::string& playlistKey, const std::string& name);
    /** Whether the playlist of that name and instrument has the song. */
    bool SongExists(const std::string& playlistName, const std::string& instrumentKey,
                    const std::string& songName);

    /** The browser's search text. */
    std::string mSearchText;
    /** 0 all presets, 1 liked presets, 2 presets of the selected tag, 3 playlist view. */
    std::int32_t mResultsMode = 0;
    bool mFavoritesFirst = false;
    /** With the primary sort by name, the featured order is used instead. */
    bool mFeaturedOrder = false;
    /** Sort codes: 1 name, 2 type then subtype, 3 designer, 4 instrument, 5 bank, 6 featured. */
    std::int32_t mSortKey = 1;
    bool mSortDescending = false;
    std::int32_t mSecondarySortKey = 3;
    bool mSecondarySortDescending = false;
    /** The results query asks for one row only. */
    bool mLimitToOne = false;
    PresetDataId mCurrentPreset;
    /** Index in mResultRows of the current preset; -1 when none. */
    std::int32_t mCurrentRow = -1;
    std::vector<std::int32_t> mSelectedRows;
    /** A row to make current at the next ApplyPendingSelection; -1 when none. */
    std::int32_t mPendingRow = -1;
    /** Rows of the last results query, in query order. */
    std::vector<PresetResultRow> mResultRows;
    /** Decimal ids of the instruments SetInstruments registered. */
    std::vector<std::string> mInstrumentKeys;
    std::string mCurrentPresetPath;
    Database mCatalogue;
    std::string mCatalogueFilePath;
    /** The catalogue's folder: the root of the preset library. */
    std::filesystem::path mPresetsRoot;
    /** Shuffles the result rows for the random order; seeded once. */
    std::mt19937 mRandomEngine;
    /** Named preset paths; the controller looks the current preset's path up in them. */
    std::vector<std::pair<std::string, std::string>> mPathEntries;
    /** Index of the entry of mPathEntries whose path is the current preset's; -1 when none. */
    std::int32_t mCurrentPathEntry = -1;

    static constexpr std::size_t kReservedResultRows = 10000;
    static constexpr std::size_t kReservedPathEntries = 3;

private:
    /** How many values a list statement may bind beside its `fixedValues` (at least 1). */
    std::size_t GetListChunkSize(std::size_t fixedValues);
};
} // namespace Kestavo::JuceKestavoLib
