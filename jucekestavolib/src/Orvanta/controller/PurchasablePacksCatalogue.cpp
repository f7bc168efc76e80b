/*
 * Brings the stored packs of one instrument into line with a given list, and keeps a map of short
 * records read back from the same database. UpdatePurchasablePacks compares hashes to part the
 * packs into deleted, updated and added, commits the pack rows, then rewrites side rows of the
 * changed packs in a second transaction. GetOrInsertKeyId supplies the genre, subgenre and demo
 * song keys while those rows are gathered. The update leaves the map alone, so lookups show its
 * results only after LoadPackShortInfos, which raises mUpdating while it refills the map.
 */
#include "Orvanta/controller/PurchasablePacksCatalogue.h"

#include "CLog.h"
#include "Catalogue/Database.h"
#include "Catalogue/ScopedTransaction.h"
#include "Orvanta/StoreCatalogueRows.h"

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

// A caller that needs another table, or another column of one of these, must have it entered here
// first, or GetOrInsertKeyId refuses the call.
constexpr std::array<KeyTable, 3> kKeyTables{{
    {"Genres", "name", {"name", "", "", ""}},
    {"SubGenres", "name", {"name", "genre_id", "", ""}},
    {"Demo_Songs", "url", {"title", "file", "description", "url"}},
}};

// Both names must match the same entry: "Demo_Songs" with "title" gives null, although title is
// among the columns that may be written.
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

} // namespace

PurchasablePacksCatalogue::PurchasablePacksCatalogue(Database& database, std::int32_t instrumentId)
    : mDatabase(database)
    , mInstrumentId(instrumentId)
{
    // At a load factor of 1, reserve(n) asks for no more than about one bucket per record.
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
    // An empty id list would leave an IN list with nothing in it, so no statement is run.
    if (ids.empty())
        return;
    // The tail's values share the variable limit with the ids. With a limit of 999 and one tail
    // value, 998 ids fit a statement, and 2000 ids run as three statements of 998, 998 and 4.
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

    // The hashes are read before any row is changed, since they decide which packs are deleted,
    // updated or added.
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
        // With hashes A for product 10 and B for 11 stored, a list of 10 with A, 11 with C and 12
        // leaves 10 alone, updates 11 and adds 12. A stored pack without a computed hash is
        // updated every time, as its hash proves nothing.
        const auto stored = storedHashes.find(pack.mProductId);
        if (stored == storedHashes.end())
            added.push_back(&pack);
        else if (!pack.mHashComputed || stored->second != pack.mHash)
            updated.push_back(&pack);
    }

    // An empty `packs` puts every stored pack of the instrument in this list, so a caller must not
    // pass an empty list to mean "no answer".
    std::vector<std::int32_t> deleted;
    for (const auto& [productId, hash] : storedHashes)
        if (listed.count(productId) == 0)
            deleted.push_back(productId);
    // Sorting gives the log line and the delete statements an order that does not depend on how
    // the hash map is walked.
    std::sort(deleted.begin(), deleted.end());
    if (!deleted.empty())
    {
        CLog::Log(kStoreCategory, LogLevel::Notice, "Delete packs ", JoinIds(deleted));
        ExecuteForIds(kPacksDeleteHead, deleted, "", InstrumentRowsTail(mInstrumentId));
    }

    // Kept outside the block because the subgenre delete below needs the updated ids alone.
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
        ExecuteTuples(kPacksInsertHead, tuples);
    }

    // The pack rows are committed here, before the side rows are gathered; a later failure does
    // not take them back.
    transaction.CommitAndRestart();

    // Deletions alone bring no side rows to write, and the restarted transaction holds no
    // statement yet.
    if (updated.empty() && added.empty())
        return;

    std::vector<std::int32_t> changedIds = updatedIds;
    changedIds.insert(changedIds.end(), addedIds.begin(), addedIds.end());
    // The tuples point to nothing in `packs` by the time they run: their values are bound while
    // gathering, which also inserts missing key rows, so the keys exist before rows that refer to
    // them.
    std::vector<SqlQuery> previews, presets, subgenres, demoSongs;
    for (const auto* list : {&updated, &added})
        for (const PresetPackInfo* pack : *list)
        {
            AddPackPreviewAndPresetRows(*pack, previews, presets);
            AddPackSubgenreRows(*pack, subgenres);
            AddPackDemoSongRows(*pack, demoSongs);
        }

    // Old rows go before the new ones are inserted, so a name dropped from a pack does not linger.
    // The added ids are included too, which clears rows left under the id of a pack that was not
    // stored.
    ExecuteForIds(kPackPreviewsDeleteHead, changedIds, "", InstrumentRowsTail(mInstrumentId));
    ExecuteTuples(kPackPreviewsInsertHead, previews);
    ExecuteForIds(kPackPresetsDeleteHead, changedIds, ")", SqlQuery());
    ExecuteTuples(kPackPresetsInsertHead, presets);
    // The tail ")" closes a parenthesis the head leaves open, as in the preset delete above. Only
    // updated packs are cleared here.
    ExecuteForIds(kPackSubgenresDeleteHead, updatedIds, ")", SqlQuery());
    ExecuteTuples(kPackSubgenresInsertHead, subgenres);
    ExecuteTuples(kPackDemoSongsInsertHead, demoSongs);
    transaction.Commit();
}

// The order of the bound values is fixed by the insert heads: product, instrument, name for a
// preview, but product, name for a preset, which carries no instrument. A pack without names adds
// no tuple.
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

// Gathers one tuple of product id and subgenre key per subgenre, and returns whether it added one.
// A missing genre, subgenre or key skips that entry and lets the rest through;
// UpdatePurchasablePacks does not use the result.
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
        // The genre's key comes first because a new subgenre row stores it as genre_id. Without
        // it, the whole genre is skipped.
        const std::string genreKey = GetOrInsertKeyId("Genres", "name", genre, {{"name", genre}});
        if (genreKey.empty())
            continue;
        for (const std::string& subgenre : subgenres)
        {
            const std::string subgenreKey = GetOrInsertKeyId(
                "SubGenres", "name", subgenre, {{"name", subgenre}, {"genre_id", genreKey}});
            if (subgenreKey.empty())
                continue;
            // Keys come back as text and are turned into integers, so the row binds a number.
            SqlQuery row(" (");
            row.Bind(pack.mProductId).Append(", ").Bind(ReadCatalogueInt64(subgenreKey.c_str()));
            rows.push_back(std::move(row.Append(")")));
            added = true;
        }
    }
    return added;
}

// Works like AddPackSubgenreRows, with one key lookup per song.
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
        // The url alone identifies a song. Two packs that give the same url share one row, and the
        // title, file and description of a row already there stay as they are.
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
    // Table and column names cannot be bound as SQL values, so they are checked against the fixed
    // list before a statement is built from them.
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

    // The same query serves twice: to look for the row, and after the insert to read the key it
    // was given.
    const SqlQuery select = KeyIdQuery(table, keyColumn, keyValue);
    std::string key = mDatabase.executeText(select);
    // With no columns the call is a pure lookup, and an unknown value gives the empty text.
    if (!key.empty() || columns.empty())
        return key;

    mDatabase.execute(InsertKeyRowStatement(table, columns));
    return mDatabase.executeText(select);
}

void PurchasablePacksCatalogue::LoadPackShortInfos()
{
    // Raised before the maps are cleared, so a lookup by name that starts during the reload gives
    // an empty record instead of searching a half-filled map.
    mUpdating = true;
    mPackShortInfos.clear();
    mNamesByProductId.clear();
    const int count = mDatabase.executeInt(InstrumentPackCountQuery(mInstrumentId));
    // A negative count is raised to 0 before the cast, which would turn it into a huge size. A
    // count of 3,000,000 reserves 1,048,576 places, and the map grows by itself beyond that.
    mPackShortInfos.reserve(
        std::min(static_cast<std::size_t>(std::max(count, 0)), kMaxReservedShortInfos));
    mDatabase.execute(PackShortInfosQuery(mInstrumentId), ReadShortInfoRow, &mPackShortInfos);
    // Runs second because its callback works on the same map, which must already hold the records.
    mDatabase.execute(InstalledPresetCountsQuery(), &ReadInstalledPresetCountRow, &mPackShortInfos);
    mNamesByProductId.reserve(mPackShortInfos.size());
    // Built last, from the finished map. Should two names carry one product id, the first one met
    // is kept.
    for (const auto& [name, info] : mPackShortInfos)
        mNamesByProductId.emplace(info.mProductId, name);
    mUpdating = false;
}

// Goes from id to name and from name to record. The record and the name both lie inside
// mPackShortInfos, so the pointers are dead once LoadPackShortInfos clears it; copy what must
// outlast a reload.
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

// Returns by value, so the result outlasts a later reload. An empty record may mean a reload or an
// unknown name; IsUpdating tells a running reload apart.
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

// Changes the database only: records already loaded keep their content until the next
// LoadPackShortInfos.
void PurchasablePacksCatalogue::ClearNewFlags()
{
    mDatabase.execute(ClearNewFlagsStatement());
}
} // namespace Kestavo::JuceKestavoLib
