/*
 * Keeps the selection over the loaded result rows and reads small shared facts from the catalogue.
 * A row index waits in mPendingRow until ApplyPendingSelection turns it into the current preset
 * through SetCurrentPreset; -1 means none in both mPendingRow and mCurrentRow. ExchangeStatus
 * joins GetStatus and SetStatus in one transaction, so that reading the old status and writing the
 * new one cannot be separated by another writer. LoadKeyLookups gathers the name-to-key tables in
 * memory.
 */
#include "Catalogue/CatalogueRowReaders.h"
#include "Catalogue/PresetBrowserModel.h"
#include "Catalogue/ScopedTransaction.h"

#include <chrono>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The name of the status row the plug-in instances exchange around a population. */
constexpr const char* kPopulationStatus = "DBUpdate";

// Points at the caller's variables, which must outlive the query that fills them.
struct StatusRow
{
    std::string* value;
    std::uint64_t* timestamp;
};

/** The leading decimal digits; beyond 64 bits the largest value, none gives 0. */
std::uint64_t ParseTimestamp(const char* text)
{
    std::uint64_t value = 0;
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    for (; text != nullptr && *text >= '0' && *text <= '9'; ++text)
    {
        const auto digit = static_cast<std::uint64_t>(*text - '0');
        // Tests before multiplying, as the product itself would wrap. The largest value ends in 5:
        // after 1844674407370955161 a digit 5 still passes and gives exactly that value, while a 6
        // lowers the bound to 1844674407370955160 and returns the largest value.
        if (value > (kLargest - digit) / 10)
            return kLargest;
        value = value * 10 + digit;
    }
    return value;
}

/** A row of exactly (value, timestamp). */
int StatusRowCallback(void* data, int columnCount, char** texts, char** /*names*/)
{
    if (data == nullptr || columnCount != 2)
        return 0;
    const auto& row = *static_cast<StatusRow*>(data);
    *row.value = texts[0] != nullptr ? texts[0] : "";
    *row.timestamp = ParseTimestamp(texts[1]);
    return 0;
}
} // namespace

void PresetBrowserModel::SetCurrentPreset(const PresetResultRow& row, const std::string& path,
                                          std::int32_t index)
{
    // Tested before the instrument, so a default row with an empty path clears the selection. A
    // row with a path but no instrument changes nothing.
    if (path.empty())
    {
        ClearCurrentPreset();
        return;
    }
    if (row.id.instrumentId == 0)
        return;
    mCurrentPreset = row.id;
    mCurrentPresetPath = path;
    mCurrentRow = index;
    // A direct choice overrides a waiting one; otherwise the next ApplyPendingSelection would
    // replace it.
    mPendingRow = -1;
}

void PresetBrowserModel::ClearCurrentPreset()
{
    mCurrentPreset = PresetDataId();
    mCurrentPresetPath.clear();
    mCurrentRow = -1;
}

std::int32_t PresetBrowserModel::ApplyPendingSelection()
{
    const std::int32_t pending = mPendingRow;
    // Consumed before any check, so an index that is out of range is not tried again on the next
    // call.
    mPendingRow = -1;
    if (pending == -1)
        return mCurrentRow;
    // The rows may have changed since the index was noted. The current preset stays as it is in
    // this case, although -1 is returned.
    if (pending < 0 || static_cast<std::size_t>(pending) >= mResultRows.size())
        return -1;
    // A copy: the row is the source of the members it sets.
    const PresetResultRow row = mResultRows[static_cast<std::size_t>(pending)];
    SetCurrentPreset(row, row.path, pending);
    return pending;
}

std::vector<std::string>
PresetBrowserModel::GetResultPaths(const std::vector<std::int32_t>& indexes) const
{
    std::vector<std::string> paths;
    for (const std::int32_t index : indexes)
    {
        // Indexes out of range are skipped, so the result can be shorter than the input and
        // positions need not correspond.
        if (index >= 0 && static_cast<std::size_t>(index) < mResultRows.size())
            paths.push_back(mResultRows[static_cast<std::size_t>(index)].path);
    }
    return paths;
}

void PresetBrowserModel::ClearResults()
{
    mResultRows.clear();
    // The pending index refers to the rows just removed. The current preset has its own copy of
    // the data and stays.
    mPendingRow = -1;
}

int PresetBrowserModel::SetStatus(const std::string& name, const std::string& value)
{
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    SqlQuery write("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES (");
    write.Bind(name).Append(", ").Bind(value).Append(",").Bind(std::to_string(now)).Append(")");
    return mCatalogue.execute(write);
}

int PresetBrowserModel::GetStatus(const std::string& name, std::string& value,
                                  std::uint64_t& timestamp)
{
    // Cleared first, so a name without a row reads as empty text and 0 while the call still
    // succeeds.
    value.clear();
    timestamp = 0;
    StatusRow row{&value, &timestamp};
    SqlQuery read("SELECT value,timestamp FROM Status WHERE name = ");
    read.Bind(name);
    return mCatalogue.execute(read, &StatusRowCallback, &row);
}

int PresetBrowserModel::ExchangeStatus(std::string& value, std::uint64_t& timestamp)
{
    // Full checkpoints on both sides, so an instance in another process reads the exchange from
    // the main file.
    if (mCatalogue.IsLoaded())
        mCatalogue.Checkpoint(SQLITE_CHECKPOINT_FULL);
    int result = 0;
    {
        // The block ends the transaction before the second checkpoint, which SQLite refuses while
        // the same connection is writing.
        ScopedTransaction transaction(mCatalogue);
        std::string previous;
        // Must come before SetStatus, which replaces both the old value and its timestamp. Reading
        // into a separate text keeps the caller's new value intact for the write and on failure.
        result = GetStatus(kPopulationStatus, previous, timestamp);
        if (result != 0)
        {
            transaction.Commit();
            return result;
        }
        result = SetStatus(kPopulationStatus, value);
        value = previous;
        // A write whose commit failed did not happen: never report it as done.
        const bool committed = transaction.Commit();
        if (transaction.HasBegun() && !committed && result == 0)
            result = SQLITE_ERROR;
    }
    if (mCatalogue.IsLoaded())
        mCatalogue.Checkpoint(SQLITE_CHECKPOINT_FULL);
    return result;
}

// A snapshot: names added to the catalogue later are not in it, so load it after the vocabulary
// has been written.
CatalogueKeyLookups PresetBrowserModel::LoadKeyLookups()
{
    CatalogueKeyLookups lookups;
    mCatalogue.execute("SELECT name, factory, key_id FROM Packs", &ReadPackKeyRow, &lookups.packs);
    mCatalogue.execute("SELECT name, key_id FROM Sound_Designers", &ReadNameKeyRow,
                       &lookups.soundDesigners);
    mCatalogue.execute("SELECT name, key_id FROM Artists", &ReadNameKeyRow, &lookups.artists);
    mCatalogue.execute("SELECT name, key_id FROM Types_V2", &ReadNameKeyRow, &lookups.types);
    mCatalogue.execute("SELECT name, key_id FROM Types", &ReadNameKeyRow, &lookups.legacyTypes);
    mCatalogue.execute("SELECT name, type_key, key_id FROM Subtypes_V2", &ReadSubtypeKeyRow,
                       &lookups.subtypes);
    lookups.characteristics = GetCharacteristicKeys();
    return lookups;
}

std::map<std::pair<std::string, std::string>, std::int32_t>
PresetBrowserModel::GetCharacteristicKeys()
{
    std::map<std::pair<std::string, std::string>, std::int32_t> keys;
    // The inner join leaves out characteristics whose type row does not exist.
    mCatalogue.execute("SELECT c.name, ct.name, c.key_id FROM Characteristics c INNER JOIN "
                       "Characteristics_Types ct ON ct.key_id = c.type_key",
                       &ReadCharacteristicKeyRow, &keys);
    return keys;
}
} // namespace Kestavo::JuceKestavoLib
