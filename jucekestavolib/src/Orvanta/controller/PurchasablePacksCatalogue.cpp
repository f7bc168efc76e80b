#include "Orvanta/controller/PurchasablePacksCatalogue.h"

#include "CLog.h"
#include "Orvanta/StoreCatalogueRows.h"
#include "PresetBrowser/catalogue/Database.h"
#include "PresetBrowser/catalogue/ScopedTransaction.h"

#include <algorithm>
#include <array>
#include <exception>
#include <set>
#include <unordered_set>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Reservations of the short-record map stop here, whatever the count says. */
constexpr std::size_t kMaxReservedShortInfos = std::size_t(1) << 20;

/** The key tables GetOrInsertKeyId writes, with the columns their rows may carry. */
struct KeyTable
{
    std::string_view mTable;
    std::string_view mKeyColumn;
    std::array<std::string_view, 4> mColumns;
};

constexpr std::array<KeyTable, 3> kKeyTables{{
    {"Genres", "name", {"name", "", "", ""}},
    {"SubGenres", "name", {"name", "genre_id", "", ""}},
    {"Demo_Songs", "url", {"title", "file", "description", "url"}},
}};

const KeyTable* FindKeyTable(std::string_view table, std::string_view keyColumn)
{
    for (const KeyTable& known : kKeyTables)
        if (known.mTable == table && known.mKeyColumn == keyColumn)
            return &known;
    return nullptr;
}

std::string JoinIds(const std::vector<std::int32_t>& ids)
{
    std::string text;
    for (const std::int32_t id : ids)
    {
        if (!text.empty())
            text += " ";
        text += std::to_string(id);
    }
    return text;
}

/** The stored hash (0 when not computed) of a pack. */
std::int64_t StoredHash(const PresetPackInfo& pack)
{
    return pack.mHashComputed ? pack.mHash : 0;
}

SqlQuery PackColumnValues(const PresetPackInfo& pack, std::int32_t instrumentId)
{
    // (product_id, instrument_id, name, buy_url, baseline, description, issued_on, price,
    //  base_price, is_free, is_currently_free, preset_count, icons_folder, parents, discount,
    //  owned, sound_designer, hash)
    SqlQuery tuple("(");
    tuple.Bind(pack.mProductId).Append(",").Bind(instrumentId).Append(",").Bind(pack.mName);
    tuple.Append(",'',").Bind(pack.mBaseline).Append(",").Bind(pack.mDescription);
    tuple.Append(",").Bind(IssuedOnToText(pack.mIssuedOn)).Append(",").Bind(pack.mPrice);
    tuple.Append(",").Bind(pack.mBasePrice).Append(",").Bind(pack.mIsFree ? 1 : 0);
    tuple.Append(",").Bind(pack.mIsCurrentlyFree ? 1 : 0).Append(",").Bind(pack.mPresetCount);
    tuple.Append(",").Bind(pack.mIconsFolder).Append(",").Bind(ParentsToText(pack.mParents));
    tuple.Append(",").Bind(pack.mDiscount).Append(",").Bind(pack.mOwned ? 1 : 0);
    tuple.Append(",").Bind(pack.mSoundDesigner).Append(",").Bind(StoredHash(pack)).Append(")");
    return tuple;
}

SqlQuery UpdatePackStatement(const PresetPackInfo& pack, std::int32_t instrumentId)
{
    SqlQuery update("UPDATE `Purchasable_Packs` SET product_id=");
    update.Bind(pack.mProductId).Append(",instrument_id=").Bind(instrumentId);
    update.Append(",name=").Bind(pack.mName).Append(",baseline=").Bind(pack.mBaseline);
    update.Append(",description=").Bind(pack.mDescription);
    update.Append(",issued_on=").Bind(IssuedOnToText(pack.mIssuedOn));
    update.Append(",price=").Bind(pack.mPrice).Append(",base_price=").Bind(pack.mBasePrice);
    update.Append(",is_free=").Bind(pack.mIsFree ? 1 : 0);
    update.Append(",is_currently_free=").Bind(pack.mIsCurrentlyFree ? 1 : 0);
    update.Append(",preset_count=").Bind(pack.mPresetCount);
    update.Append(",icons_folder=").Bind(pack.mIconsFolder);
    update.Append(",parents=").Bind(ParentsToText(pack.mParents));
    update.Append(",discount=").Bind(pack.mDiscount).Append(",owned=").Bind(pack.mOwned ? 1 : 0);
    update.Append(",sound_designer=").Bind(pack.mSoundDesigner);
    update.Append(",hash=").Bind(StoredHash(pack));
    update.Append(" WHERE product_id=").Bind(pack.mProductId);
    update.Append(" AND instrument_id=").Bind(instrumentId);
    return update;
}
} // namespace

PurchasablePacksCatalogue::PurchasablePacksCatalogue(Database& database, std::int32_t instrumentId)
    : mDatabase(database)
    , mInstrumentId(instrumentId)
{
    mPackShortInfos.max_load_factor(1.0f);
}

int PurchasablePacksCatalogue::ExecuteTuples(const char* head, const std::vector<SqlQuery>& tuples)
{
    return mDatabase.executeInChunks(SqlQuery(head), tuples);
}

void PurchasablePacksCatalogue::ExecuteForIds(const char* head,
                                              const std::vector<std::int32_t>& ids,
                                              const char* tail, const SqlQuery& tailValues)
{
    if (ids.empty())
        return;
    const std::size_t limit = static_cast<std::size_t>(std::max(mDatabase.GetVariableLimit(), 2));
    const std::size_t perStatement =
        std::max<std::size_t>(limit - tailValues.GetValues().size(), 1);
    for (std::size_t first = 0; first < ids.size(); first += perStatement)
    {
        const std::size_t last = std::min(first + perStatement, ids.size());
        SqlQuery statement(head);
        statement.BindList(
            std::vector<std::int32_t>(ids.begin() + static_cast<std::ptrdiff_t>(first),
                                      ids.begin() + static_cast<std::ptrdiff_t>(last)));
        statement.Append(tail).Append(tailValues);
        mDatabase.execute(statement);
    }
}

void PurchasablePacksCatalogue::UpdatePurchasablePacks(const std::vector<PresetPackInfo>& packs)
{
    ScopedTransaction transaction(mDatabase);

    StoredPackHashes storedHashes;
    mDatabase.execute(StoredHashesQuery(mInstrumentId), &ReadStoredHashRow, &storedHashes);

    std::vector<const PresetPackInfo*> added;
    std::vector<const PresetPackInfo*> updated;
    std::unordered_set<std::int32_t> listed;
    for (const PresetPackInfo& pack : packs)
    {
        if (!pack.mHashComputed)
            CLog::Log(kStoreCategory, LogLevel::Warning, "Hash not computed for Preset Pack ",
                      pack.mName);
        // A product listed twice is applied once, as its first entry says.
        if (!listed.insert(pack.mProductId).second)
            continue;
        const auto stored = storedHashes.find(pack.mProductId);
        if (stored == storedHashes.end())
            added.push_back(&pack);
        else if (!pack.mHashComputed || stored->second != pack.mHash)
            updated.push_back(&pack);
    }

    std::vector<std::int32_t> deleted;
    for (const auto& [productId, hash] : storedHashes)
        if (listed.count(productId) == 0)
            deleted.push_back(productId);
    std::sort(deleted.begin(), deleted.end());
    if (!deleted.empty())
    {
        CLog::Log(kStoreCategory, LogLevel::Notice, "Delete packs ", JoinIds(deleted));
        SqlQuery instrument(") AND instrument_id = ");
        instrument.Bind(mInstrumentId);
        ExecuteForIds("DELETE FROM `Purchasable_Packs` WHERE product_id IN (", deleted, "",
                      instrument);
    }

    std::vector<std::int32_t> updatedIds;
    if (!updated.empty())
    {
        for (const PresetPackInfo* pack : updated)
            updatedIds.push_back(pack->mProductId);
        CLog::Log(kStoreCategory, LogLevel::Notice, "Update packs ", JoinIds(updatedIds));
        for (const PresetPackInfo* pack : updated)
            mDatabase.execute(UpdatePackStatement(*pack, mInstrumentId));
    }

    std::vector<std::int32_t> addedIds;
    if (!added.empty())
    {
        std::vector<SqlQuery> tuples;
        tuples.reserve(added.size());
        for (const PresetPackInfo* pack : added)
        {
            addedIds.push_back(pack->mProductId);
            tuples.push_back(PackColumnValues(*pack, mInstrumentId));
        }
        CLog::Log(kStoreCategory, LogLevel::Notice, "Add packs ", JoinIds(addedIds));
        ExecuteTuples("INSERT OR IGNORE INTO Purchasable_Packs (product_id,instrument_id,name,"
                      "buy_url,baseline,description,issued_on,price,base_price,is_free,"
                      "is_currently_free,preset_count,icons_folder,parents,discount,owned,"
                      "sound_designer,hash) VALUES ",
                      tuples);
    }

    transaction.CommitAndRestart();

    if (updated.empty() && added.empty())
        return;

    std::vector<std::int32_t> changedIds = updatedIds;
    changedIds.insert(changedIds.end(), addedIds.begin(), addedIds.end());
    std::vector<SqlQuery> previews, presets, subgenres, demoSongs;
    for (const auto* list : {&updated, &added})
        for (const PresetPackInfo* pack : *list)
        {
            AddPackPreviewAndPresetRows(*pack, previews, presets);
            AddPackSubgenreRows(*pack, subgenres);
            AddPackDemoSongRows(*pack, demoSongs);
        }

    SqlQuery instrument(") AND instrument_id=");
    instrument.Bind(mInstrumentId);
    ExecuteForIds("DELETE FROM `Purchasable_Packs_Preview` WHERE product_id IN(", changedIds, "",
                  instrument);
    ExecuteTuples("INSERT INTO Purchasable_Packs_Preview (product_id, instrument_id, name) VALUES ",
                  previews);
    ExecuteForIds("DELETE FROM `Purchasable_Packs_Presets` WHERE product_id IN(", changedIds, ")",
                  SqlQuery());
    ExecuteTuples("INSERT INTO Purchasable_Packs_Presets (product_id, name) VALUES ", presets);
    ExecuteForIds("DELETE FROM `Purchasable_Packs_SubGenres` WHERE product_id IN (", updatedIds,
                  ")", SqlQuery());
    ExecuteTuples(kPackSubgenresInsertHead, subgenres);
    ExecuteTuples(kPackDemoSongsInsertHead, demoSongs);
    transaction.Commit();
}

void PurchasablePacksCatalogue::AddPackPreviewAndPresetRows(const PresetPackInfo& pack,
                                                            std::vector<SqlQuery>& previews,
                                                            std::vector<SqlQuery>& presets)
{
    for (const std::string& name : pack.mPreviewNames)
    {
        SqlQuery row("(");
        row.Bind(pack.mProductId)
            .Append(",")
            .Bind(mInstrumentId)
            .Append(",")
            .Bind(name)
            .Append(")");
        previews.push_back(std::move(row));
    }
    for (const std::string& name : pack.mPresetNames)
    {
        SqlQuery row("(");
        row.Bind(pack.mProductId).Append(",").Bind(name).Append(")");
        presets.push_back(std::move(row));
    }
}

bool PurchasablePacksCatalogue::AddPackSubgenreRows(const PresetPackInfo& pack,
                                                    std::vector<SqlQuery>& rows)
{
    if (pack.mGenres.empty())
    {
        CLog::Log(kDatabaseCategory, LogLevel::Warning, "No genre found for the preset pack ",
                  pack.mName, " (product ID: ", pack.mProductId, ")");
        return false;
    }
    bool added = false;
    for (const auto& [genre, subgenres] : pack.mGenres)
    {
        if (subgenres.empty())
        {
            CLog::Log(kDatabaseCategory, LogLevel::Warning, "No subgenre found for the genre ",
                      genre, " from the preset pack ", pack.mName,
                      " (product ID : ", pack.mProductId, ")");
            continue;
        }
        const std::string genreKey = GetOrInsertKeyId("Genres", "name", genre, {{"name", genre}});
        if (genreKey.empty())
            continue;
        for (const std::string& subgenre : subgenres)
        {
            const std::string subgenreKey = GetOrInsertKeyId(
                "SubGenres", "name", subgenre, {{"name", subgenre}, {"genre_id", genreKey}});
            if (subgenreKey.empty())
                continue;
            SqlQuery row(" (");
            row.Bind(pack.mProductId).Append(", ").Bind(ReadCatalogueInt64(subgenreKey.c_str()));
            rows.push_back(std::move(row.Append(")")));
            added = true;
        }
    }
    return added;
}

bool PurchasablePacksCatalogue::AddPackDemoSongRows(const PresetPackInfo& pack,
                                                    std::vector<SqlQuery>& rows)
{
    if (pack.mDemoSongs.empty())
    {
        CLog::Log(kDatabaseCategory, LogLevel::Warning, "No demo song found for the preset pack ",
                  pack.mName, " (product ID: ", pack.mProductId, ")");
        return false;
    }
    bool added = false;
    for (const DemoSong& song : pack.mDemoSongs)
    {
        const std::string songKey = GetOrInsertKeyId("Demo_Songs", "url", song.mUrl,
                                                     {{"title", song.mTitle},
                                                      {"file", song.mFile},
                                                      {"description", song.mDescription},
                                                      {"url", song.mUrl}});
        if (songKey.empty())
            continue;
        SqlQuery row(" (");
        row.Bind(pack.mProductId).Append(", ").Bind(ReadCatalogueInt64(songKey.c_str()));
        rows.push_back(std::move(row.Append(")")));
        added = true;
    }
    return added;
}

std::string PurchasablePacksCatalogue::GetOrInsertKeyId(std::string_view table,
                                                        std::string_view keyColumn,
                                                        std::string_view keyValue,
                                                        const ColumnValues& columns)
{
    const KeyTable* known = FindKeyTable(table, keyColumn);
    bool columnsKnown = known != nullptr;
    for (const auto& column : columns)
        if (known != nullptr && std::find(known->mColumns.begin(), known->mColumns.end(),
                                          std::string_view(column.first)) == known->mColumns.end())
            columnsKnown = false;
    if (!columnsKnown)
    {
        CLog::Log(kDatabaseCategory, LogLevel::Error, "GetOrInsertKeyId: refused the key table ",
                  std::string(table), " and column ", std::string(keyColumn));
        return {};
    }

    SqlQuery select("SELECT key_id FROM ");
    select.Append(QuoteSqlIdentifier(table))
        .Append(" WHERE ")
        .Append(QuoteSqlIdentifier(keyColumn));
    select.Append(" = ").Bind(keyValue);
    std::string key = mDatabase.executeText(select);
    if (!key.empty() || columns.empty())
        return key;

    SqlQuery insert("INSERT OR IGNORE INTO ");
    insert.Append(QuoteSqlIdentifier(table)).Append(" (");
    for (std::size_t index = 0; index < columns.size(); ++index)
        insert.Append(index == 0 ? "" : ", ").Append(QuoteSqlIdentifier(columns[index].first));
    insert.Append(") VALUES (");
    for (std::size_t index = 0; index < columns.size(); ++index)
        insert.Append(index == 0 ? "" : ", ").Bind(columns[index].second);
    insert.Append(")");
    mDatabase.execute(insert);
    return mDatabase.executeText(select);
}

void PurchasablePacksCatalogue::LoadPackShortInfos()
{
    mUpdating = true;
    mPackShortInfos.clear();
    mNamesByProductId.clear();
    const int count = mDatabase.executeInt(
        SqlQuery("SELECT COUNT(*) FROM `Purchasable_Packs` WHERE instrument_id = ")
            .Bind(mInstrumentId));
    mPackShortInfos.reserve(
        std::min(static_cast<std::size_t>(std::max(count, 0)), kMaxReservedShortInfos));
    mDatabase.execute(PackShortInfosQuery(mInstrumentId), ReadShortInfoRow, &mPackShortInfos);
    mDatabase.execute(InstalledPresetCountsQuery(), &ReadInstalledPresetCountRow, &mPackShortInfos);
    mNamesByProductId.reserve(mPackShortInfos.size());
    for (const auto& [name, info] : mPackShortInfos)
        mNamesByProductId.emplace(info.mProductId, name);
    mUpdating = false;
}

const PresetPackShortInfo*
PurchasablePacksCatalogue::FindByProductId(std::int32_t productId, const std::string** name) const
{
    const auto id = mNamesByProductId.find(productId);
    if (id == mNamesByProductId.end())
        return nullptr;
    const auto found = mPackShortInfos.find(id->second);
    if (found == mPackShortInfos.end())
        return nullptr;
    *name = &found->first;
    return &found->second;
}

PresetPackShortInfo PurchasablePacksCatalogue::GetPresetPackShortInfo(std::string_view name) const
{
    if (mUpdating)
    {
        CLog::Log(kDatabaseCategory, LogLevel::Warning,
                  "GetPresetPackShortInfo during update for pack ", std::string(name));
        return {};
    }
    const auto found = mPackShortInfos.find(std::string(name));
    if (found == mPackShortInfos.end())
    {
        CLog::Log(kDatabaseCategory, LogLevel::Warning, "No short info found for the preset pack ",
                  std::string(name));
        return {};
    }
    return found->second;
}

void PurchasablePacksCatalogue::ClearNewFlags()
{
    mDatabase.execute(SqlQuery("UPDATE `Purchasable_Packs` SET is_new=").Bind(0));
}
} // namespace Kestavo::JuceKestavoLib
