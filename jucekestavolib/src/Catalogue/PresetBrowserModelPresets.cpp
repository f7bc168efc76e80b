// Preset rows: their identity columns, product ids, metadata, characteristics, favourites and
// file paths.
#include "CLog.h"
#include "Catalogue/CatalogueNames.h"
#include "Catalogue/PresetBrowserModel.h"
#include "Catalogue/ScopedTransaction.h"
#include "Catalogue/SqlRowCallbacks.h"
#include "PathTools.h"
#include "StringTools.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kModelPresetsCategory = "database";

/** The path as the catalogue stores it. */
std::string PathKey(const std::string& path)
{
    // The form must not change when applied to its own result: AddOrUpdatePreset hands an already
    // normalised key to InsertPresetRow and UpdatePresetRow, and both run it through here again.
    // If the second pass gave a different text, the row would be stored under a path that the next
    // lookup misses.
    return GetNormalizedPathKey(path, PathKeyForm::Absolute);
}

/** A row of exactly (key, hidden) of the lookup by path. */
struct KeyAndHidden
{
    // Still empty after the query when no row has the path; AddOrUpdatePreset uses this to choose
    // between insert and update.
    std::string key;
    bool hidden = false;
};

// The 0 returned on both ways out is the SQLite callback convention for going on with the next
// row. An unexpected column count leaves the target as it was.
int ReadPresetKeyAndHiddenRow(void* data, int columnCount, char** texts, char** /*names*/)
{
    if (data == nullptr || columnCount != 2)
        return 0;
    auto& row = *static_cast<KeyAndHidden*>(data);
    row.key = texts[0] != nullptr ? texts[0] : "";
    // Everything but the text "0" counts as hidden, a NULL included: "0" gives false, while "1"
    // and NULL give true.
    row.hidden = texts[1] == nullptr || std::string_view(texts[1]) != "0";
    return 0;
}

/** A row of exactly (row, name, pack, factory, file path) of ReadShownPresetFiles. */
int ReadShownPresetFileRow(void* data, int columnCount, char** texts, char** /*names*/)
{
    if (data == nullptr || columnCount != 5)
        return 0;
    const auto text = [texts](int column)
    { return std::string(texts[column] != nullptr ? texts[column] : ""); };
    PresetBrowserModel::ShownPresetFile file;
    // A key that cannot be parsed becomes 0, but the file is still listed.
    file.row = texts[0] != nullptr ? ParseKeyText(texts[0]).value_or(0) : 0;
    file.name = text(1);
    file.pack = text(2);
    // The query admits only packs whose factory value is 0 or 1, so anything but "1" here means 0.
    file.isFactory = text(3) == "1";
    file.path = text(4);
    static_cast<std::vector<PresetBrowserModel::ShownPresetFile>*>(data)->push_back(
        std::move(file));
    return 0;
}

/** Appends ", <column>=?" with the key's number when the key text is a decimal integer. */
void AppendKeyColumn(SqlQuery& statement, const char* column, const std::string& keyText)
{
    // The leading comma makes the clause optional, so the statement must already hold one
    // assignment. Text that is no number, the empty text included, leaves the stored column
    // unchanged.
    if (const std::optional<std::int64_t> key = ParseKeyText(keyText))
        statement.Append(", ").Append(column).Append("=").Bind(*key);
}

/** Appends ", <column>=?" with the text when it is not empty. */
void AppendTextColumn(SqlQuery& statement, const char* column, const std::string& text)
{
    // Since empty text means "keep the stored value", this cannot be used to clear a column.
    if (!text.empty())
        statement.Append(", ").Append(column).Append("=").Bind(text);
}

/** The identity's lookups: same name, instrument and pack name, shown in the browser. */
SqlQuery IdentityConditions(const PresetDataId& identity, bool matchFactory)
{
    // The clause names its tables by alias: the statement it is appended to must join Preset_Id as
    // pi and Packs as p.
    SqlQuery conditions(" WHERE pi.name = ");
    conditions.Bind(identity.name)
        .Append("  AND pi.instrument_key = ")
        .Bind(identity.instrumentId)
        .Append("  AND pi.hide_in_browser = 0  AND p.name = ")
        .Bind(identity.pack);
    // Without this condition a factory pack and a user pack of the same name both match.
    if (matchFactory)
        conditions.Append(" AND p.factory = ").AppendInteger(identity.isFactory ? 1 : 0);
    return conditions;
}
} // namespace

// Resolves the names in the identity to keys first, because the preset row stores only those keys,
// and then uses the normalised file path to decide whether a row exists. A known path is updated
// and keeps its key; an unknown one is inserted. Returns the preset's key, or 0 when a new row
// could not be written.
std::int32_t PresetBrowserModel::AddOrUpdatePreset(const PresetDataId& identity,
                                                   const std::string& path, std::uint64_t saveTime)
{
    AddInstrument(identity.instrumentId);
    AddInstrument(identity.instrumentPart1);
    AddInstrument(identity.instrumentPart2);

    PresetRowKeys keys;
    keys.pack = GetOrInsertPackKey(identity.pack, identity.isFactory);
    keys.soundDesigner = GetOrInsertSoundDesignerKey(identity.soundDesigner);
    keys.artist = GetOrInsertArtistKey(identity.artist);
    keys.type = GetOrInsertTypeKey(identity.type);
    // A subtype is resolved together with its type name, so the same subtype name can stand under
    // several types.
    keys.subtype = GetOrInsertSubtypeKey(identity.subtype, identity.type);
    keys.variation = GetVariationKey(identity.variationIndex, identity.instrumentId, false);
    keys.variationPart1 =
        GetVariationKey(identity.variationIndexPart1, identity.instrumentPart1, false);
    keys.variationPart2 =
        GetVariationKey(identity.variationIndexPart2, identity.instrumentPart2, false);

    const std::string pathKey = PathKey(path);
    KeyAndHidden stored;
    mCatalogue.execute(
        SqlQuery("SELECT key_id, hide_in_browser FROM Preset_Id WHERE file_path=").Bind(pathKey),
        &ReadPresetKeyAndHiddenRow, &stored);

    std::int32_t presetKey = 0;
    if (!stored.key.empty())
    {
        // The number is for the return value only; the update takes the key as text and parses it
        // itself.
        presetKey = ParseLeadingInt(stored.key);
        // PresetRowUpdate carries keys as text so that an empty one can mean "leave alone". Here
        // each of them is filled from a number, so all the key columns are written.
        PresetRowUpdate update;
        update.presetKey = stored.key;
        update.saveTime = saveTime;
        update.soundDesignerKey = std::to_string(keys.soundDesigner);
        update.artistKey = std::to_string(keys.artist);
        update.favorite = identity.isFavorite;
        update.writeFavorite = true;
        update.comment = identity.comment;
        update.writeComment = true;
        update.typeKey = std::to_string(keys.type);
        update.subtypeKey = std::to_string(keys.subtype);
        update.packKey = std::to_string(keys.pack);
        update.variationKey = std::to_string(keys.variation);
        update.name = identity.name;
        update.path = pathKey;
        update.modeText = std::to_string(identity.mode);
        update.instrumentId = identity.instrumentId;
        update.instrumentPart1 = identity.instrumentPart1;
        update.instrumentPart2 = identity.instrumentPart2;
        update.variationPart1Key = keys.variationPart1;
        update.variationPart2Key = keys.variationPart2;
        // A preset hidden in the browser (a playlist's copy) stays hidden.
        update.hidden = stored.hidden;
        // The three versions go through AppendTextColumn: an identity without a version keeps the
        // one already stored.
        update.version = identity.instrumentVersion;
        update.versionPart1 = identity.instrumentVersionPart1;
        update.versionPart2 = identity.instrumentVersionPart2;
        update.metadata = identity.metadata;
        update.writeMetadata = true;
        // The update rewrites the metadata but not the product ids, which only the insert branch
        // sets.
        UpdatePresetRow(update);
    }
    else
    {
        // A new row for a playlist's preset starts hidden, which keeps it out of PresetExists,
        // FindPresetFilePath and ReadShownPresetFiles.
        presetKey =
            InsertPresetRow(identity, keys, pathKey, saveTime, identity.playlistPreset != 0);
    }
    // This only makes sure that the characteristic names exist. The links to the preset are
    // written by LinkPresetToCharacteristics, which needs the keys those names have received.
    AddPresetCharacteristics(identity.characteristics);
    return presetKey;
}

// Writes the row, reads its key back by file path and then stores the product ids and metadata
// under that key. The result of the insert is not looked at: a key of 0 from the lookup is what
// tells the caller that no row is there.
std::int32_t PresetBrowserModel::InsertPresetRow(const PresetDataId& identity,
                                                 const PresetRowKeys& keys, const std::string& path,
                                                 std::uint64_t saveTime, bool hidden)
{
    const std::string pathKey = PathKey(path);
    // With OR REPLACE, SQLite deletes a row that conflicts on a unique column and inserts a new
    // one, whose key_id may differ. That is why the key is read back below and not assumed. The
    // values that follow must keep the order of these 22 columns, since nothing but position ties
    // a value to its column.
    SqlQuery insert(
        "INSERT OR REPLACE INTO Preset_Id (name, type, type_v2, subtype_v2, instrument_key, "
        "sound_designer, artist, pack, instrument_variation_key_id, file_path, time_last_save, "
        "comment, mode, instrument_key_part1, instrument_key_part2, "
        "instrument_variation_part1_key_id, instrument_variation_part2_key_id, instrument_version, "
        "instrument_version_part1, instrument_version_part2, favorite, hide_in_browser) VALUES (");
    insert.Bind(identity.name)
        .Append(",")
        .Bind(keys.legacyType)
        .Append(",")
        .Bind(keys.type)
        .Append(",")
        .Bind(keys.subtype)
        .Append(",")
        .Bind(identity.instrumentId)
        .Append(",")
        .Bind(keys.soundDesigner)
        .Append(",")
        .Bind(keys.artist)
        .Append(",")
        .Bind(keys.pack)
        .Append(",")
        .Bind(keys.variation)
        .Append(",")
        .Bind(pathKey)
        .Append(",")
        .Bind(std::to_string(saveTime))
        .Append(", ")
        .Bind(identity.comment)
        .Append(", ")
        .Bind(identity.mode)
        .Append(",")
        .Bind(identity.instrumentPart1)
        .Append(",")
        .Bind(identity.instrumentPart2)
        .Append(",")
        .Bind(keys.variationPart1)
        .Append(",")
        .Bind(keys.variationPart2)
        .Append(",")
        .Bind(identity.instrumentVersion)
        .Append(",")
        .Bind(identity.instrumentVersionPart1)
        .Append(",")
        .Bind(identity.instrumentVersionPart2)
        .Append(", ")
        .AppendInteger(identity.isFavorite ? 1 : 0)
        .Append(", ")
        .AppendInteger(hidden ? 1 : 0)
        .Append(" )");
    mCatalogue.execute(insert);

    const std::int32_t presetKey = mCatalogue.executeInt(
        SqlQuery("SELECT key_id FROM Preset_Id WHERE file_path = ").Bind(pathKey));
    // A row that could not be written has no key: nothing may be linked to key 0.
    if (presetKey != 0)
    {
        SetPresetProductIds(std::to_string(presetKey), identity.productIds);
        SetPresetMetadata(std::to_string(presetKey), identity.metadata);
    }
    return presetKey;
}

// Builds one UPDATE from three groups of fields. Key and name texts are written only when filled,
// and favourite, comment and metadata only when their write flag is set. Save time, instrument
// ids, part variations and the hidden flag are written on each call, so a caller making a partial
// update must fill those with the current values or the defaults overwrite them.
void PresetBrowserModel::UpdatePresetRow(const PresetRowUpdate& update)
{
    const std::optional<std::int64_t> presetKey = ParseKeyText(update.presetKey);
    // Without a valid key there is no row to address, so nothing is written, metadata included.
    if (!presetKey)
        return;
    // The save time is unconditional and comes first, which lets each later column start with a
    // comma. With sound designer "3" and an empty artist the text goes on as "time_last_save=?,
    // sound_designer=?" and the artist column is not mentioned.
    SqlQuery statement("UPDATE Preset_Id SET time_last_save=");
    // Bound as decimal text because the value is unsigned 64-bit while a SQLite integer is signed.
    statement.Bind(std::to_string(update.saveTime));
    AppendKeyColumn(statement, "sound_designer", update.soundDesignerKey);
    AppendKeyColumn(statement, "artist", update.artistKey);
    if (update.writeFavorite)
        statement.Append(", favorite=").AppendInteger(update.favorite ? 1 : 0);
    // The comment has a flag of its own because an empty comment is a real value: with the flag
    // set it clears the stored one, which AppendTextColumn could not do.
    if (update.writeComment)
        statement.Append(", comment=").Bind(update.comment);
    AppendKeyColumn(statement, "type_v2", update.typeKey);
    AppendKeyColumn(statement, "subtype_v2", update.subtypeKey);
    AppendKeyColumn(statement, "pack", update.packKey);
    AppendKeyColumn(statement, "instrument_variation_key_id", update.variationKey);
    AppendTextColumn(statement, "name", update.name);
    // Not done through AppendTextColumn, because the path has to be normalised to be found again
    // by the lookups on file_path.
    if (!update.path.empty())
        statement.Append(", file_path=").Bind(PathKey(update.path));
    AppendKeyColumn(statement, "mode", update.modeText);
    statement.Append(", instrument_key=")
        .Bind(update.instrumentId)
        .Append(", instrument_key_part1=")
        .Bind(update.instrumentPart1)
        .Append(", instrument_key_part2=")
        .Bind(update.instrumentPart2)
        .Append(", instrument_variation_part1_key_id=")
        .Bind(update.variationPart1Key)
        .Append(", instrument_variation_part2_key_id=")
        .Bind(update.variationPart2Key)
        .Append(", hide_in_browser=")
        .AppendInteger(update.hidden ? 1 : 0);
    AppendTextColumn(statement, "instrument_version", update.version);
    AppendTextColumn(statement, "instrument_version_part1", update.versionPart1);
    AppendTextColumn(statement, "instrument_version_part2", update.versionPart2);
    statement.Append(" WHERE key_id = ").Bind(*presetKey);
    mCatalogue.execute(statement);

    // This replaces the whole set, so an empty map with the flag set removes all the metadata of
    // the preset.
    if (update.writeMetadata)
        SetPresetMetadata(update.presetKey, update.metadata);
}

// Removes the preset's row and its rows in four dependent tables. Pass ownTransaction as false
// when the caller already has a transaction open, since SQLite does not start one inside another.
void PresetBrowserModel::DeletePresetRows(const std::string& presetKey, bool ownTransaction)
{
    const std::optional<std::int64_t> key = ParseKeyText(presetKey);
    if (!key)
        return;
    // The optional keeps the guard alive until the end of the method when one is wanted and does
    // nothing otherwise.
    std::optional<ScopedTransaction> transaction;
    if (ownTransaction)
        transaction.emplace(mCatalogue);
    // The dependent rows go first and the Preset_Id row last, so no step leaves rows that point to
    // a preset already deleted.
    for (const char* statement :
         {"DELETE FROM Preset_Characteristics WHERE preset_key =",
          "DELETE FROM Preset_Metadata WHERE preset_key =",
          "DELETE FROM Preset_ProductIds WHERE preset_key =",
          "DELETE FROM Preset_Tags_V2 WHERE preset_key = ", "DELETE FROM Preset_Id WHERE key_id ="})
        mCatalogue.execute(SqlQuery(statement).Bind(*key));
    if (transaction)
        transaction->Commit();
}

// Replaces the preset's product ids as a whole: the old ones are deleted first, so an empty list
// leaves the preset with none.
void PresetBrowserModel::SetPresetProductIds(const std::string& presetKey,
                                             const std::vector<std::int32_t>& ids)
{
    const std::optional<std::int64_t> key = ParseKeyText(presetKey);
    if (!key)
        return;
    mCatalogue.execute(SqlQuery("DELETE FROM Preset_ProductIds WHERE preset_key = ").Bind(*key));
    std::vector<SqlQuery> tuples;
    tuples.reserve(ids.size());
    for (const std::int32_t id : ids)
        tuples.push_back(SqlQuery("(").Bind(*key).Append(",").Bind(id).Append(")"));
    // OR IGNORE passes over a pair that breaks a uniqueness rule, so a repeated id does not make
    // the rest of its chunk fail.
    mCatalogue.executeInChunks(
        SqlQuery("INSERT OR IGNORE INTO Preset_ProductIds (preset_key, product_id) VALUES "),
        tuples);
}

// Works like SetPresetProductIds: names that are absent from the map are gone afterwards, so the
// caller must pass the full set and not just the changes.
void PresetBrowserModel::SetPresetMetadata(const std::string& presetKey,
                                           const std::map<std::string, std::string>& metadata)
{
    const std::optional<std::int64_t> key = ParseKeyText(presetKey);
    if (!key)
        return;
    mCatalogue.execute(SqlQuery("DELETE FROM Preset_Metadata WHERE preset_key = ").Bind(*key));
    std::vector<SqlQuery> tuples;
    tuples.reserve(metadata.size());
    for (const auto& [name, value] : metadata)
        tuples.push_back(
            SqlQuery("(").Bind(*key).Append(",").Bind(name).Append(",").Bind(value).Append(")"));
    mCatalogue.executeInChunks(
        SqlQuery("INSERT OR REPLACE INTO Preset_Metadata (preset_key, name, value) VALUES "),
        tuples);
}

// Adds missing types and names to the shared vocabulary and never removes any. The names of all
// types are collected first and written together at the end. For a type with key 4 and the names
// "Warm" and "Dark", the tuples are ("Warm", 4) and ("Dark", 4).
void PresetBrowserModel::AddPresetCharacteristics(const CharacteristicLists& characteristics)
{
    std::vector<SqlQuery> tuples;
    for (const auto& [type, names] : characteristics)
    {
        if (names.empty())
            continue;
        std::string typeKey = GetCharacteristicTypeKey(type);
        if (typeKey.empty())
        {
            // The key is read again after the insert instead of being taken from it, so the row is
            // found even if another connection added the type in between.
            mCatalogue.execute(
                SqlQuery("INSERT OR IGNORE INTO Characteristics_Types (name) VALUES (")
                    .Bind(type)
                    .Append(")"));
            typeKey = GetCharacteristicTypeKey(type);
        }
        // A type that could not be stored gets no characteristics.
        const std::optional<std::int64_t> key = ParseKeyText(typeKey);
        if (!key)
            continue;
        for (const std::string& name : names)
            tuples.push_back(SqlQuery("(").Bind(name).Append(",").Bind(*key).Append(")"));
    }
    mCatalogue.executeInChunks(
        SqlQuery("INSERT OR IGNORE INTO Characteristics (name, type_key) VALUES "), tuples);
}

std::string PresetBrowserModel::GetCharacteristicTypeKey(const std::string& name)
{
    // Empty text stands for "no key" throughout, so an empty name gets that answer without a
    // query.
    if (name.empty())
        return {};
    return mCatalogue.executeText(
        SqlQuery("SELECT key_id FROM Characteristics_Types WHERE name = ").Bind(name));
}

// Replaces the preset's links with those for the given names. The names must already be in the
// vocabulary and in characteristicKeys, so AddPresetCharacteristics has to run before the map is
// loaded with GetCharacteristicKeys.
void PresetBrowserModel::LinkPresetToCharacteristics(const CharacteristicLists& characteristics,
                                                     const std::string& presetKey,
                                                     const CharacteristicKeyMap& characteristicKeys)
{
    const std::optional<std::int64_t> key = ParseKeyText(presetKey);
    if (!key)
        return;
    // Deleted even when the lists are empty, which is how a preset loses its last characteristics.
    mCatalogue.execute(
        SqlQuery("DELETE FROM Preset_Characteristics WHERE preset_key = ").Bind(*key));
    for (const auto& [type, names] : characteristics)
    {
        if (names.empty())
            continue;
        std::vector<SqlQuery> tuples;
        tuples.reserve(names.size());
        for (const std::string& name : names)
        {
            // The pair is (characteristic name, type name), the order in which
            // GetCharacteristicKeys selects them. The type is part of the key because one name may
            // occur under several types.
            const auto found = characteristicKeys.find({name, type});
            // A key of 0 counts as missing too. The method stops here: types handled earlier keep
            // their new links, while this type and the later ones get none.
            if (found == characteristicKeys.end() || found->second == 0)
            {
                CLog::CheckCondition("[PresetBrowserModel::LinkPresetToCharacteristics] Some "
                                     "characteristics are missing in the database",
                                     __LINE__, __FILE_NAME__, kModelPresetsCategory);
                return;
            }
            tuples.push_back(SqlQuery("(").Bind(*key).Append(",").Bind(found->second).Append(")"));
        }
        mCatalogue.executeInChunks(SqlQuery("INSERT OR IGNORE INTO Preset_Characteristics "
                                            "(preset_key, characteristic_key) VALUES "),
                                   tuples);
    }
}

void PresetBrowserModel::SetFavorite(const std::string& presetKey, bool favorite)
{
    const std::optional<std::int64_t> key = ParseKeyText(presetKey);
    if (!key)
        return;
    mCatalogue.execute(SqlQuery("UPDATE Preset_Id SET favorite = ")
                           .AppendInteger(favorite ? 1 : 0)
                           .Append(" WHERE key_id = ")
                           .Bind(*key));
}

// Only a stored 1 reads as favourite; an unusable key gives false without a query.
bool PresetBrowserModel::IsFavorite(const std::string& presetKey)
{
    const std::optional<std::int64_t> key = ParseKeyText(presetKey);
    if (!key)
        return false;
    return mCatalogue.executeText(
               SqlQuery("SELECT favorite FROM Preset_Id WHERE key_id = ").Bind(*key)) == "1";
}

void PresetBrowserModel::SetFavorites(const std::vector<std::string>& presetKeys, bool favorite)
{
    std::vector<std::int64_t> keys;
    keys.reserve(presetKeys.size());
    for (const std::string& text : presetKeys)
    {
        // Texts that are no keys are dropped, and the rest of the selection is still updated.
        if (const std::optional<std::int64_t> key = ParseKeyText(text))
            keys.push_back(*key);
    }
    // One statement for an ordinary selection; a list beyond the bound-variable limit is cut.
    const std::size_t chunk = GetListChunkSize(0);
    // With a limit of 999, 2500 keys run as 0 to 998, 999 to 1997 and 1998 to 2499. The flag is
    // appended and not bound, so the whole limit is free for the keys. An empty selection runs no
    // statement.
    for (std::size_t first = 0; first < keys.size(); first += chunk)
    {
        const std::size_t end = std::min(keys.size(), first + chunk);
        mCatalogue.execute(
            SqlQuery("UPDATE Preset_Id SET favorite = ")
                .AppendInteger(favorite ? 1 : 0)
                .Append(" WHERE key_id IN ( ")
                .BindList(std::vector<std::int64_t>(keys.begin() + first, keys.begin() + end))
                .Append(" )"));
    }
}

// Hidden rows do not count, so a preset known only as a playlist's copy is reported as absent.
bool PresetBrowserModel::PresetExists(const PresetDataId& identity, bool matchFactory)
{
    std::uint64_t count = 0;
    mCatalogue.execute(SqlQuery("SELECT count(*) FROM Preset_Id pi INNER JOIN Packs p ON "
                                "p.key_id = pi.pack")
                           .Append(IdentityConditions(identity, matchFactory)),
                       &SqlUnsignedCallback, &count);
    return count != 0;
}

std::string PresetBrowserModel::FindPresetFilePath(const PresetDataId& identity, bool matchFactory)
{
    // AddOrUpdatePreset inserts presets of this kind as hidden, and the conditions match shown
    // rows only. A query could therefore at best find a different preset with the same name,
    // instrument and pack.
    if (identity.playlistPreset != 0)
        return {};
    return mCatalogue.executeText(SqlQuery("SELECT file_path FROM Preset_Id pi INNER JOIN Packs "
                                           "p ON p.key_id = pi.pack ")
                                      .Append(IdentityConditions(identity, matchFactory)));
}

// Reads one page in key order. The caller starts below the first key and passes the last row it
// received as afterRow for the next page. With keys 3, 5 and 9 and a limit of 2, afterRow 0 gives
// 3 and 5, and afterRow 5 gives 9. Continuing from a key rather than an offset keeps rows from
// being skipped when earlier ones are deleted between pages.
std::vector<PresetBrowserModel::ShownPresetFile>
PresetBrowserModel::ReadShownPresetFiles(std::int32_t instrumentId, std::int64_t afterRow,
                                         std::size_t limit)
{
    std::vector<ShownPresetFile> files;
    mCatalogue.execute(
        SqlQuery("SELECT pi.key_id, pi.name, p.name, p.factory, pi.file_path FROM "
                 "Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE "
                 "pi.instrument_key = ")
            .Bind(instrumentId)
            .Append(" AND pi.hide_in_browser = 0 AND p.factory IN (0, 1) AND pi.key_id > ")
            .Bind(afterRow)
            .Append(" ORDER BY pi.key_id LIMIT ")
            .Bind(static_cast<std::int64_t>(limit)),
        &ReadShownPresetFileRow, &files);
    return files;
}

// Finds hidden rows as well, unlike the lookups by identity.
std::string PresetBrowserModel::GetPresetKeyFromPath(const std::string& path)
{
    return mCatalogue.executeText(
        SqlQuery("SELECT key_id FROM Preset_Id WHERE file_path = ").Bind(PathKey(path)));
}

// Changes the path in place, so the row keeps its key and all that is linked to it. A path that is
// not in the catalogue changes nothing.
void PresetBrowserModel::UpdatePresetFilePath(const std::string& oldPath,
                                              const std::string& newPath)
{
    mCatalogue.execute(SqlQuery("UPDATE Preset_Id SET file_path = ")
                           .Bind(PathKey(newPath))
                           .Append(" WHERE file_path = ")
                           .Bind(PathKey(oldPath)));
}

// Name and path change in one statement, so no reader sees the new name with the old path.
void PresetBrowserModel::RenamePresetFile(const std::string& oldPath, const std::string& newName,
                                          const std::string& newPath)
{
    mCatalogue.execute(SqlQuery("UPDATE Preset_Id SET name = ")
                           .Bind(newName)
                           .Append(", file_path = ")
                           .Bind(PathKey(newPath))
                           .Append(" WHERE file_path = ")
                           .Bind(PathKey(oldPath)));
}

std::string PresetBrowserModel::GetRelativePathKey(const std::string& path)
{
    return GetRelativePathKeyBelow(GetFolderOfPath(mCatalogueFilePath), path);
}

// Returns the part of the path below the folder with its leading slash, or empty text when the
// path is not below it. For the folder "/lib", "/lib/a/b" gives "/a/b".
std::string PresetBrowserModel::GetRelativePathKeyBelow(const std::string& folder,
                                                        const std::string& path)
{
    if (folder.empty())
        return {};
    const std::string key = GetNormalizedPathKey(path, PathKeyForm::Canonical);
    // The key is canonical: a folder reached through a symbolic link matches in its canonical
    // form as well as in its absolute one.
    for (const PathKeyForm form : {PathKeyForm::Absolute, PathKeyForm::Canonical})
    {
        const std::string root = GetNormalizedPathKey(folder, form);
        // The slash test stops a folder from matching a longer sibling name: "/library/x" begins
        // with "/lib", but the next character is "r". The size test comes first, so that character
        // exists, and it also rules out the folder itself.
        if (key.size() > root.size() && key.compare(0, root.size(), root) == 0 &&
            key[root.size()] == '/')
            return key.substr(root.size());
    }
    return {};
}

// Tells how many list values fit in one statement that also binds fixedValues other values. With a
// limit of 999 and 2 fixed values it is 997.
std::size_t PresetBrowserModel::GetListChunkSize(std::size_t fixedValues)
{
    // A negative limit is raised to 0 first, because the cast to an unsigned type would turn it
    // into a huge one.
    const auto limit = static_cast<std::size_t>(std::max(mCatalogue.GetVariableLimit(), 0));
    // The result is at least 1, even when the fixed values use up the limit. Callers advance their
    // loops by it, and a step of 0 would never end.
    return limit > fixedValues ? limit - fixedValues : 1;
}
} // namespace Kestavo::JuceKestavoLib
