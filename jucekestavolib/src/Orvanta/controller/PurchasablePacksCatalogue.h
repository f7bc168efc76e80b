#pragma once

#include "Catalogue/SqlQuery.h"
#include "Orvanta/PresetPackInfo.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class Database;

/**
 * The store's tables of the preset catalogue for one instrument: `Purchasable_Packs` with its
 * previews, preset names, subgenres and demo songs, kept in step with the list of packs the
 * catalogue service gives, and the short records of the instrument's packs that the pack lists
 * and badges read. Every statement is a bound `SqlQuery`: texts, product ids and hashes from the
 * service are values, never SQL text, and multi-row statements are cut to the connection's
 * variable limit. `is_new` and `in_cart` belong to the local catalogue and are never written by
 * the update. Log lines go to "orvanta" (the update) and "database" (rows and lookups).
 *
 * Neither copied nor moved; the database outlives it.
 * @thread message (the short-record lookups from any thread answer empty while a reload runs)
 */
class PurchasablePacksCatalogue
{
public:
    /** A column of a key table and its value text, in the order they are written. */
    using ColumnValues = std::vector<std::pair<std::string, std::string>>;

    PurchasablePacksCatalogue(Database& database, std::int32_t instrumentId);

    PurchasablePacksCatalogue(const PurchasablePacksCatalogue&) = delete;
    PurchasablePacksCatalogue& operator=(const PurchasablePacksCatalogue&) = delete;

    /** Applies the instrument's packs: stored packs no longer listed go, packs with a changed or
        uncomputed hash are rewritten with their side rows, new packs are added. Other
        instruments' rows never change. */
    void UpdatePurchasablePacks(const std::vector<PresetPackInfo>& packs);

    /** The key_id (as text) of the row of `table` whose `keyColumn` is `keyValue`, inserting the
        columns when there is none (and the columns are not empty). Only the key tables the store
        writes ("Genres"/"name", "SubGenres"/"name", "Demo_Songs"/"url") are accepted; any other
        table or column is refused with an error and gives the empty text, as does a failure. */
    std::string GetOrInsertKeyId(std::string_view table, std::string_view keyColumn,
                                 std::string_view keyValue, const ColumnValues& columns);

    /** Reloads the short records of the instrument's packs, with the installed preset counts
        of the factory packs of the same names. */
    void LoadPackShortInfos();

    /** A copy of the pack's short record; an empty record (logged) for an unknown name and
        while a reload runs. */
    PresetPackShortInfo GetPresetPackShortInfo(std::string_view name) const;

    /** Clears every pack's "new" flag. */
    void ClearNewFlags();

    bool IsUpdating() const { return mUpdating.load(); }

    std::int32_t GetInstrumentId() const { return mInstrumentId; }

    /** The short records as last loaded (read while no reload runs). */
    const PackShortInfoMap& GetPackShortInfos() const { return mPackShortInfos; }

    /** The loaded record of a product id and its pack name in `name`; null (and `name` left
        alone) when no record has the id. Read while no reload runs. */
    const PresetPackShortInfo* FindByProductId(std::int32_t productId,
                                               const std::string** name) const;

    /** Sets the state field of a loaded record; nothing for an unknown name. */
    void SetPackShortInfoState(const std::string& name, std::int32_t state)
    {
        const auto found = mPackShortInfos.find(name);
        if (found != mPackShortInfos.end())
            found->second.mState = state;
    }

private:
    /** Runs `head` + "(…)" tuples as `Database::executeInChunks` does; nothing for none. */
    int ExecuteTuples(const char* head, const std::vector<SqlQuery>& tuples);

    /** Runs `head` + "(?, ?, …)" + `tail` with the ids cut into chunks within the variable
        limit; nothing for no ids. */
    void ExecuteForIds(const char* head, const std::vector<std::int32_t>& ids, const char* tail,
                       const SqlQuery& tailValues);

    void AddPackPreviewAndPresetRows(const PresetPackInfo& pack, std::vector<SqlQuery>& previews,
                                     std::vector<SqlQuery>& presets);
    bool AddPackSubgenreRows(const PresetPackInfo& pack, std::vector<SqlQuery>& rows);
    bool AddPackDemoSongRows(const PresetPackInfo& pack, std::vector<SqlQuery>& rows);

    Database& mDatabase;
    const std::int32_t mInstrumentId;
    PackShortInfoMap mPackShortInfos;
    /** The name of each product id's record, made with the records (the store's refresh asks
        for every pack by id). */
    std::unordered_map<std::int32_t, std::string> mNamesByProductId;
    std::atomic<bool> mUpdating{false};
};
} // namespace Kestavo::JuceKestavoLib
