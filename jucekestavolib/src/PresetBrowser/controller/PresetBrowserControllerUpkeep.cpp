/*
 * Keeps the preset catalogue in step with the files on disk. Rows whose files are gone are deleted
 * first and the rows that nothing refers to any more after them, while single presets are inserted
 * or updated from an identity and a key lookup. The repair pass marks renamed instruments, reads
 * untyped presets again from their files and writes them back through updatePresetFromFile.
 * Lookups must be loaded after the names they should find have been stored. Several methods open a
 * transaction of their own only while mPopulating is not set.
 */
#include "CLog.h"
#include "Catalogue/CatalogueNames.h"
#include "Catalogue/ScopedTransaction.h"
#include "Catalogue/SqlQuery.h"
#include "Catalogue/SqlRowCallbacks.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/controller/CatalogueClock.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/controller/ScanNameSets.h"
#include "Resources.h"
#include "Vocabulary/CatalogueRepairTable.h"
#include "Vocabulary/ProductTable.h"
#include "XMLReader.h"
#include "xml_tools.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kDescriptionsFile = "descriptions.xml";

/** The file's last-write time in seconds since 1970; nothing when it cannot be read. */
std::optional<std::uint64_t> FileSeconds(const std::string& path)
{
    // The overload with an error code reports a missing or unreadable file through the code
    // instead of throwing.
    std::error_code code;
    const fs::file_time_type time = fs::last_write_time(fs::u8path(path), code);
    if (code)
        return std::nullopt;
    // The file clock may count from another epoch, so the time is converted to the system clock
    // before its seconds are taken.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::file_clock::to_sys(time).time_since_epoch())
                             .count();
    // Times at or before 1970 become 0, which also keeps a negative count from wrapping to a huge
    // unsigned number.
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

// A path whose status cannot be read counts as absent, the same as one that does not exist.
bool Exists(const std::string& path)
{
    std::error_code code;
    const fs::file_status status = fs::status(fs::u8path(path), code);
    return !code && fs::exists(status);
}

/** Collects rows of (text, text) with exactly two columns. */
int CollectPairs(void* data, int columns, char** values, char** /*names*/)
{
    if (columns == 2 && values[0] != nullptr && values[1] != nullptr)
        static_cast<std::vector<std::pair<std::string, std::string>>*>(data)->emplace_back(
            values[0], values[1]);
    // Zero lets the query go on to the next row; SQLite stops at any other value. A row with a
    // null is left out without ending the query.
    return 0;
}

/** One row of the repair pass of untyped presets. */
struct UntypedPresetRow
{
    bool hidden = false;
    std::string path;
    std::string key;
    // Filled from the preset file after the query, not from the row itself; it counts only once
    // read is true.
    PresetDataId identity;
    bool read = false;
};

int ReadUntypedPresetRow(void* data, int columns, char** values, char** /*names*/)
{
    // A null in any of the three columns drops the row, as the texts below cannot be built from a
    // null pointer.
    if (columns != 3 || values[0] == nullptr || values[1] == nullptr || values[2] == nullptr)
        return 0;
    UntypedPresetRow row;
    row.key = values[0];
    row.path = values[1];
    row.hidden = std::string(values[2]) == "1";
    static_cast<std::vector<UntypedPresetRow>*>(data)->push_back(std::move(row));
    return 0;
}

/** The keys of the rows a preset refers to, from the scan's maps. */
PresetRowKeys LookUpKeys(PresetBrowserModel& model, const PresetDataId& identity,
                         const CatalogueKeyLookups& keys)
{
    const auto find = [](const auto& map, const auto& key) -> std::int32_t
    {
        const auto found = map.find(key);
        // 0 stands for "no such row" throughout, and KeyText turns it into an empty text.
        return found != map.end() ? found->second : 0;
    };
    PresetRowKeys row;
    row.pack = find(keys.packs, std::make_pair(identity.pack, identity.isFactory));
    row.soundDesigner = find(keys.soundDesigners, identity.soundDesigner);
    row.artist = find(keys.artists, identity.artist);
    row.legacyType = find(keys.legacyTypes, identity.legacyType);
    row.type = find(keys.types, identity.type);
    // Subtypes are looked up by name together with the key of their type, so the type has to be
    // resolved first. The same subtype name under two types has two keys.
    row.subtype = find(keys.subtypes, std::make_pair(identity.subtype, row.type));
    // The last argument is false here, where AddOrUpdatePresetFromFile passes true to have a
    // missing variation row made.
    row.variation = model.GetVariationKey(identity.variationIndex, identity.instrumentId, false);
    row.variationPart1 =
        model.GetVariationKey(identity.variationIndexPart1, identity.instrumentPart1, false);
    row.variationPart2 =
        model.GetVariationKey(identity.variationIndexPart2, identity.instrumentPart2, false);
    return row;
}

std::string KeyText(std::int32_t key)
{
    return key != 0 ? std::to_string(key) : std::string();
}

} // namespace

// Returns false when the resources folder, the file or its XML cannot be used, and the table is
// not touched then. Running it again is harmless to existing entries: their description is
// replaced by the file's.
bool PresetBrowserController::ImportDescriptions()
{
    std::error_code code;
    const fs::path folder =
        fs::weakly_canonical(fs::u8path(Resources::GetInstance().GetResourcesFolder()), code);
    if (code)
        return false;
    const fs::path file = folder / kDescriptionsFile;
    const fs::file_status status = fs::status(file, code);
    if (code || !fs::exists(status))
        return false;

    XMLReader reader(file.string());
    if (!reader.mIsLoaded || reader.mRootNode == nullptr)
        return false;

    Database& catalogue = mModel.mCatalogue;
    ScopedTransaction transaction(catalogue);
    // New descriptions are gathered into one statement while known ones are updated at once within
    // the loop.
    SqlQuery insert("INSERT OR IGNORE INTO Descriptions (table_display_name, name, description) "
                    "VALUES ");
    bool anyInsert = false;
    for (const XmlNode* item = reader.mRootNode->first_node("item"); item != nullptr;
         item = item->next_sibling("item"))
    {
        const std::string table = GetRequiredAttribute(item, "table_display_name");
        const std::string name = GetRequiredAttribute(item, "name");
        const std::string description = GetRequiredAttribute(item, "description");
        // An empty text means that the table has no row for this pair of display name and name
        // yet.
        const std::string key =
            catalogue.executeText(SqlQuery("SELECT key_id FROM Descriptions WHERE "
                                           "table_display_name = ")
                                      .Bind(table)
                                      .Append(" AND name = ")
                                      .Bind(name));
        if (!key.empty())
        {
            catalogue.execute(SqlQuery("UPDATE Descriptions SET description = ")
                                  .Bind(description)
                                  .Append(" WHERE table_display_name = ")
                                  .Bind(table)
                                  .Append(" AND name = ")
                                  .Bind(name));
            continue;
        }
        // The comma goes before each group but the first, so two new items give "VALUES (...) ,
        // (...) " with nothing left over at the end.
        if (anyInsert)
            insert.Append(", ");
        insert.Append("(")
            .Bind(table)
            .Append(", ")
            .Bind(name)
            .Append(", ")
            .Bind(description)
            .Append(") ");
        anyInsert = true;
    }
    // Without a new item the statement would end at VALUES, which is not valid SQL.
    if (anyInsert)
        catalogue.execute(insert);
    transaction.Commit();
    return true;
}

void PresetBrowserController::RemoveMissingPresetFiles()
{
    // The presets of this browser's instruments, those another instrument stands in for left out.
    const InstrumentFilter filter = BuildInstrumentCondition(mModel.mInstrumentKeys, true);
    // The filter comes in two parts: the prefix has to stand before SELECT, the condition after
    // WHERE.
    SqlQuery query = filter.prefix;
    query
        .Append("SELECT pi.key_id, pi.file_path FROM Preset_Id pi INNER JOIN Packs p ON p.key_id "
                "= pi.pack WHERE ")
        .Append(filter.condition)
        .Append(" ORDER BY pi.file_path");
    std::vector<std::pair<std::string, std::string>> rows;
    mModel.mCatalogue.execute(query, CollectPairs, &rows);

    // The factory presets of this version are one set wherever its bundle lies: the rows of a
    // bundle that ran from another place (a build folder, then an installed copy) go, and the
    // scan gives the running bundle's files their rows. Their likes and tags are kept by
    // relative path, so they follow.
    const std::string shipped = GetShippedPresetsFolder().generic_string();
    std::error_code code;
    // When the shipped folder is not known or is no directory, no row can be judged to be of
    // another bundle, and only missing files count.
    const bool shippedKnown = !shipped.empty() && fs::is_directory(fs::u8path(shipped), code);
    std::set<std::string> factoryKeys;
    if (shippedKnown)
    {
        SqlQuery factory = filter.prefix;
        factory
            .Append("SELECT pi.key_id FROM Preset_Id pi INNER JOIN Packs p ON p.key_id "
                    "= pi.pack WHERE p.factory = 1 AND ")
            .Append(filter.condition);
        std::vector<std::string> keys;
        mModel.mCatalogue.execute(factory, &SqlFirstColumnListCallback, &keys);
        factoryKeys.insert(keys.begin(), keys.end());
    }
    // True for a factory row whose path the model cannot make relative and which does not lie
    // below the shipped folder either. A user preset is never caught by this, because its key is
    // not among factoryKeys.
    const auto ofAnotherBundle = [&](const std::string& key, const std::string& path)
    {
        return shippedKnown && factoryKeys.contains(key) &&
               mModel.GetRelativePathKey(path).empty() &&
               PresetBrowserModel::GetRelativePathKeyBelow(shipped, path).empty();
    };

    std::vector<std::int64_t> vanished;
    for (const auto& [key, path] : rows)
        if (!Exists(path) || ofAnotherBundle(key, path))
            if (const std::optional<std::int64_t> id = ParseKeyText(key))
                vanished.push_back(*id);
    // With nothing to delete the statement would have an empty list, so it is not run.
    if (!vanished.empty())
    {
        // The optional ends with this block, so this transaction is over before
        // DeleteUnreferencedRows opens its own.
        std::optional<ScopedTransaction> transaction;
        if (!mPopulating.load())
            transaction.emplace(mModel.mCatalogue);
        SqlQuery remove("DELETE FROM `Preset_Id` WHERE key_id IN (");
        // The keys 7 and 12 give "IN (7, 12)", with each key bound as a value.
        for (std::size_t index = 0; index < vanished.size(); ++index)
            remove.Append(index == 0 ? "" : ", ").Bind(vanished[index]);
        remove.Append(")");
        mModel.mCatalogue.execute(remove);
        if (transaction)
            transaction->Commit();
    }
    // Has to follow the deletion above: only then are the packs, types and artists that just lost
    // their last preset without a reference.
    DeleteUnreferencedRows(true);
    IncrementUpdateCounter();
}

// Applies the same path test as RemoveMissingPresetFiles, but to the factory rows of all
// instruments and without looking whether the files exist. It changes nothing and can be asked
// before a clean-up.
bool PresetBrowserController::HasFactoryRowsOfAnotherBundle()
{
    const std::string shipped = GetShippedPresetsFolder().generic_string();
    std::error_code code;
    if (shipped.empty() || !fs::is_directory(fs::u8path(shipped), code))
        return false;
    std::vector<std::string> paths;
    mModel.mCatalogue.execute(SqlQuery("SELECT pi.file_path FROM Preset_Id pi INNER JOIN Packs p "
                                       "ON p.key_id = pi.pack WHERE p.factory = 1"),
                              &SqlFirstColumnListCallback, &paths);
    // Stops at the first such path; with no factory rows the answer is false.
    return std::any_of(
        paths.begin(), paths.end(),
        [&](const std::string& path)
        {
            return mModel.GetRelativePathKey(path).empty() &&
                   PresetBrowserModel::GetRelativePathKeyBelow(shipped, path).empty();
        });
}

// Works in two directions: names such as types and artists go when no preset refers to them, and
// details such as tags and metadata go when the row they belong to is gone.
void PresetBrowserController::DeleteUnreferencedRows(bool useTransaction)
{
    // One entry reads: delete from table where column is not among the values of referencingColumn
    // in referencingTable. For "Types" these are the rows whose key_id no Preset_Id row holds in
    // its type column.
    struct CleanUp
    {
        const char* table;
        const char* column;
        const char* referencingColumn;
        const char* referencingTable;
        // A further condition on the rows to delete, or null for none. Packs uses it to keep
        // factory banks even when they are empty.
        const char* extra;
    };

    // Characteristics stands before Characteristics_Types, so a type that loses its last
    // characteristic goes in the same run.
    static constexpr CleanUp kCleanUps[] = {
        {"Packs", "key_id", "pack", "Preset_Id", "factory = 0"},
        {"Types", "key_id", "type", "Preset_Id", nullptr},
        {"Types_V2", "key_id", "type_v2", "Preset_Id", nullptr},
        {"Subtypes_V2", "key_id", "subtype_v2", "Preset_Id", nullptr},
        {"Sound_designers", "key_id", "sound_designer", "Preset_Id", nullptr},
        {"Artists", "key_id", "artist", "Preset_Id", nullptr},
        {"Characteristics", "key_id", "characteristic_key", "Preset_Characteristics", nullptr},
        {"Characteristics_Types", "key_id", "type_key", "Characteristics", nullptr},
        {"Preset_Tags_V2", "tag_key", "key_id", "Tags_V2", nullptr},
        {"Preset_Metadata", "preset_key", "key_id", "Preset_Id", nullptr},
        {"Preset_Characteristics", "preset_key", "key_id", "Preset_Id", nullptr},
        {"Preset_ProductIds", "preset_key", "key_id", "Preset_Id", nullptr},
        {"Variations", "instrument_id", "key_id", "Instruments", nullptr},
    };
    std::optional<ScopedTransaction> transaction;
    if (useTransaction && !mPopulating.load())
        transaction.emplace(mModel.mCatalogue);
    // The column is passed last although it stands second in the entry.
    for (const CleanUp& cleanUp : kCleanUps)
        mModel.DeleteRowsNotIn(cleanUp.table, cleanUp.referencingColumn, cleanUp.referencingTable,
                               cleanUp.extra != nullptr ? SqlQuery(cleanUp.extra) : SqlQuery(),
                               cleanUp.column);
    if (transaction)
        transaction->Commit();
}

// Inserts a row and returns its key. The names in the identity must already be in the lookups,
// since a name not found there is recorded with key 0.
std::int32_t PresetBrowserController::InsertPresetFromFile(const PresetDataId& identity,
                                                           const std::string& path,
                                                           const CatalogueKeyLookups& keys,
                                                           std::uint64_t time, bool useTransaction,
                                                           bool hidden)
{
    std::optional<ScopedTransaction> transaction;
    if (useTransaction && !mPopulating.load())
        transaction.emplace(mModel.mCatalogue);
    // A time of 0 asks for the file's own time; if that cannot be read either, 0 is recorded.
    if (time == 0)
        time = FileSeconds(path).value_or(0);
    const PresetRowKeys rowKeys = LookUpKeys(mModel, identity, keys);
    const std::int32_t key = mModel.InsertPresetRow(identity, rowKeys, path, time, hidden);
    // The links need the key of the new row, so they can only be made after the insert.
    mModel.LinkPresetToCharacteristics(identity.characteristics, std::to_string(key),
                                       keys.characteristics);
    if (transaction)
        transaction->Commit();
    return key;
}

// Unlike InsertPresetFromFile this needs no lookups from the caller: variation rows are made when
// missing and the keys come from the model.
std::int32_t PresetBrowserController::AddOrUpdatePresetFromFile(const PresetDataId& identity,
                                                                const std::string& path,
                                                                std::uint64_t time,
                                                                bool useTransaction)
{
    std::optional<ScopedTransaction> transaction;
    if (useTransaction && !mPopulating.load())
        transaction.emplace(mModel.mCatalogue);
    // Falls back to the present time, not to 0, when the file's time cannot be read.
    if (time == 0)
        time = FileSeconds(path).value_or(NowSeconds());
    // The variation rows the key comes from, as the population has them: the variation the
    // file's values select when the identity names none, and its row made when missing.
    PresetDataId recorded = identity;
    // Only a negative index sends us to the file; 0 is a variation like any other. If the file
    // cannot be read, the index stays negative.
    if (recorded.variationIndex < 0)
    {
        PresetData whole;
        if (PresetData::ReadPresetFile(fs::u8path(path), whole, PresetData::eRead_None))
            recorded.variationIndex = whole.id.variationIndex;
    }
    mModel.GetVariationKey(recorded.variationIndex, recorded.instrumentId, true);
    // A part with instrument 0 is not in use and gets no variation row.
    if (recorded.instrumentPart1 != 0)
        mModel.GetVariationKey(recorded.variationIndexPart1, recorded.instrumentPart1, true);
    if (recorded.instrumentPart2 != 0)
        mModel.GetVariationKey(recorded.variationIndexPart2, recorded.instrumentPart2, true);
    // Takes the identity with the completed variation index, after the variation rows it points to
    // have been made.
    const std::int32_t key = mModel.AddOrUpdatePreset(recorded, path, time);
    mModel.LinkPresetToCharacteristics(identity.characteristics, std::to_string(key),
                                       mModel.GetCharacteristicKeys());
    if (transaction)
        transaction->Commit();
    return key;
}

// Writes identity, names and links of an existing row again. It opens no transaction itself, so a
// caller with many rows groups them, as FixRenamedAndUntypedPresets does.
void PresetBrowserController::updatePresetFromFile(const PresetDataId& identity,
                                                   const std::string& presetKey,
                                                   const CatalogueKeyLookups& keys,
                                                   std::uint64_t time, bool hidden)
{
    try
    {
        const PresetRowKeys rowKeys = LookUpKeys(mModel, identity, keys);
        PresetRowUpdate update;
        update.presetKey = presetKey;
        update.saveTime = time;
        // Text keys turn 0 into an empty text, whereas the variation keys of the two parts are
        // handed over as numbers and keep their 0.
        update.soundDesignerKey = KeyText(rowKeys.soundDesigner);
        update.favorite = identity.isFavorite;
        update.writeFavorite = true;
        update.comment = identity.comment;
        update.writeComment = true;
        update.modeText = std::to_string(identity.mode);
        update.typeKey = KeyText(rowKeys.type);
        update.subtypeKey = KeyText(rowKeys.subtype);
        update.packKey = KeyText(rowKeys.pack);
        update.artistKey = KeyText(rowKeys.artist);
        update.variationKey = KeyText(rowKeys.variation);
        update.variationPart1Key = rowKeys.variationPart1;
        update.variationPart2Key = rowKeys.variationPart2;
        update.hidden = hidden;
        update.instrumentId = identity.instrumentId;
        update.instrumentPart1 = identity.instrumentPart1;
        update.instrumentPart2 = identity.instrumentPart2;
        update.version = identity.instrumentVersion;
        update.versionPart1 = identity.instrumentVersionPart1;
        update.versionPart2 = identity.instrumentVersionPart2;
        update.metadata = identity.metadata;
        update.writeMetadata = true;
        // The row is updated first, then its characteristics and product ids; an exception in one
        // step skips the steps after it.
        mModel.UpdatePresetRow(update);
        mModel.LinkPresetToCharacteristics(identity.characteristics, presetKey,
                                           keys.characteristics);
        mModel.SetPresetProductIds(presetKey, identity.productIds);
    }
    catch (...)
    {
        // The error is logged and not passed on, so one failing preset does not end the caller's
        // loop over the others.
        CLog::Log(kDatabaseCategory, LogLevel::Error, "Error on updatePresetFromFile ",
                  identity.ToString());
    }
}

void PresetBrowserController::RecordPresetOpened(const std::string& path)
{
    // The path is brought to its absolute key form before it is compared with file_path, so
    // another spelling of the same file can still find its row.
    const std::string key = GetNormalizedPathKey(path, PathKeyForm::Absolute);
    const int id = mModel.mCatalogue.executeInt(
        SqlQuery("SELECT key_id FROM Preset_Id WHERE file_path=").Bind(key));
    // A file without a row is left out; opening a preset does not add it to the catalogue.
    if (id <= 0)
        return;
    mModel.mCatalogue.execute(SqlQuery("UPDATE Preset_Id SET time_last_open=")
                                  .Bind(std::to_string(NowSeconds()))
                                  .Append(" WHERE key_id = ")
                                  .Bind(id));
}

// Two passes: rows of factory presets under a former instrument name are marked as renamed, then
// presets without a type or subtype are read from their files and written again.
void PresetBrowserController::FixRenamedAndUntypedPresets()
{
    Database& catalogue = mModel.mCatalogue;
    const CatalogueRepairTable& repair = CatalogueRepairTable::Current();
    if (!repair.formerNames.empty())
    {
        SqlQuery update("UPDATE Preset_Id SET instrument_renamed = 1 WHERE ");
        bool firstPiece = true;
        for (const auto& [formerName, currentName] : repair.formerNames)
        {
            // The table gives only the current name, so the id is found by trying every instrument
            // number below kAllInstruments; it stays 0 when none has that name.
            std::int32_t id = 0;
            for (std::int32_t candidate = 0; candidate < kAllInstruments; ++candidate)
                if (GetInstrumentName(static_cast<std::uint32_t>(candidate), true) == currentName)
                {
                    id = candidate;
                    break;
                }
            update.Append(firstPiece ? "" : " OR ")
                .Append("(instrument_key=")
                .Bind(id)
                .Append(" AND pack IN(SELECT key_id FROM Packs p WHERE p.name IN (")
                .BindList(repair.GetFactoryBanks(id))
                .Append(")) AND file_path LIKE ")
                .Bind("%preset/" + formerName + "/Factory/%")
                .Append(") ");
            firstPiece = false;
        }
        catalogue.execute(update);
    }

    std::vector<UntypedPresetRow> rows;
    catalogue.execute(SqlQuery("SELECT pi.key_id, pi.file_path, pi.hide_in_browser FROM "
                               "Preset_Id pi  WHERE (pi.type_v2 = 0 OR pi.subtype_v2 = 0)"),
                      ReadUntypedPresetRow, &rows);
    if (rows.empty())
        return;
    // All files are read before the transaction opens, so the catalogue is not held during the
    // slow disk work.
    for (UntypedPresetRow& row : rows)
        row.read = PresetData::ReadPresetId(fs::u8path(row.path), row.identity,
                                            PresetData::eRead_CheckAgainstFileSystem |
                                                PresetData::eRead_UpdateDerived);
    ScanNameSets names;
    for (const UntypedPresetRow& row : rows)
        if (row.read)
            names.Add(row.identity);
    // The names just read must be stored before the lookups are loaded. Otherwise a new type would
    // not be found and its preset would be written back with no type.
    names.Store(mModel);
    const CatalogueKeyLookups keys = mModel.LoadKeyLookups();

    ScopedTransaction transaction(catalogue);
    int counter = 0;
    for (const UntypedPresetRow& row : rows)
    {
        if (!row.read)
            continue;
        updatePresetFromFile(row.identity, row.key, keys, FileSeconds(row.path).value_or(0),
                             row.hidden);
        // Commits after every kRepairRowsPerCommit rows written: with a value of 3 the counter
        // runs 0, 1, 2 and the third row commits. Rows that could not be read do not count.
        if (counter == kRepairRowsPerCommit - 1)
        {
            transaction.CommitAndRestart();
            counter = 0;
        }
        else
            ++counter;
    }
    // Commits the rows left over since the last full group.
    transaction.Commit();
}

std::string PresetBrowserController::MakeNewSongName(const std::string& playlistName,
                                                     const std::string& instrumentKey)
{
    // A playlist file asks only while it has no song, so the current playlist's free name is
    // free there too.
    if (mPlaylistController)
        return mPlaylistController->MakeNewSongName();
    // The playlist name and instrument key matter only here; with a playlist controller they are
    // not used.
    return IPresetFileCatalogue::MakeNewSongName(playlistName, instrumentKey);
}
} // namespace Kestavo::JuceKestavoLib
