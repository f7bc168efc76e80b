#pragma once

#include "Catalogue/SqlQuery.h"
#include "Orvanta/PresetPackInfo.h"
#include "Orvanta/StoreResultListRow.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** Product id to the hash stored with the pack. */
using StoredPackHashes = std::unordered_map<std::int32_t, std::int64_t>;

// Row readers of the store's catalogue statements (row callbacks of Database::execute). Each
// skips rows with too few columns and goes on (answers 0).

/** (count, pack name) into a PackShortInfoMap: the named record's installed preset count; a name
    not in the map is ignored. */
int ReadInstalledPresetCountRow(void* shortInfos, int columnCount, char** texts, char** names);

/** (product id, hash) into StoredPackHashes: created or replaced. */
int ReadStoredHashRow(void* hashes, int columnCount, char** texts, char** names);

/** (product id) appended to a std::vector<std::int32_t>; a NULL is skipped. */
int ReadProductIdRow(void* productIds, int columnCount, char** texts, char** names);

/** (…, price) added to a StoreCartTotal (NULL as the empty price). */
int ReadCartPriceRow(void* total, int columnCount, char** texts, char** names);

/** The columns of PackShortInfosQuery into a PackShortInfoMap, keyed by name (a name already
    there stays); a row with too few columns or no name is skipped. */
int ReadShortInfoRow(void* shortInfos, int columnCount, char** texts, char** names);

/** A preset row's key and file path, as the catalogue holds them. */
struct PresetFileRow
{
    std::string key;
    std::string path;
};

/** (key, file path) appended to a std::vector<PresetFileRow>; a row with a NULL is skipped. */
int ReadPresetFileRow(void* rows, int columnCount, char** texts, char** names);

/** The columns of PackPresetListHead (the browser's result columns, then the allowed flag) into
    a std::vector<StoreResultListRow>; a row with too few columns is skipped. */
int ReadPackPresetRow(void* rows, int columnCount, char** texts, char** names);

/** The columns of PackRecordQuery into a PresetPackInfo: its record fields, the parents added
    and sorted by name; a row with too few columns is skipped. */
int ReadPackRecordRow(void* pack, int columnCount, char** texts, char** names);

/** The stored hashes of the instrument's packs. */
SqlQuery StoredHashesQuery(std::int32_t instrumentId);
/** The product ids of the instrument's packs in the cart, in row order. */
SqlQuery CartProductsQuery(std::int32_t instrumentId);
/** The installed preset count of every factory pack that the store lists. */
SqlQuery InstalledPresetCountsQuery();
/** The short records of the instrument's packs, for ReadShortInfoRow. */
SqlQuery PackShortInfosQuery(std::int32_t instrumentId);
/** The record of the instrument's pack of that name, for ReadPackRecordRow. */
SqlQuery PackRecordQuery(const std::string& name, std::int32_t instrumentId);
/** The names of a pack's preview presets. */
SqlQuery PreviewNamesQuery(std::int32_t productId);
/** The name of the instrument's pack with that id. */
SqlQuery PackNameQuery(std::int32_t productId, std::int32_t instrumentId);
/** The in_cart flag of the instrument's pack with that id. */
SqlQuery PackInCartQuery(std::int32_t productId, std::int32_t instrumentId);
/** The number of packs the catalogue holds. */
SqlQuery PackCountQuery();
/** The number of packs marked new, of the free ones only when `freeOnly`. */
SqlQuery NewPackCountQuery(bool freeOnly);
/** The URL of the pack's first demo song. */
SqlQuery FirstDemoSongUrlQuery(std::int32_t productId);
/** The comment of the preset of that path key. */
SqlQuery PresetCommentQuery(const std::string& pathKey);
/** The genre of a subgenre. */
SqlQuery GenreOfSubgenreQuery(const std::string& subgenre);
/** The subgenres of a genre, in row order. */
SqlQuery SubgenresOfGenreQuery(const std::string& genre);
/** One row when the bank of that name holds a preset that the browser lists. */
SqlQuery ListedPresetOfBankQuery(const std::string& bank);

/** Puts the pack into the cart or takes it out. */
SqlQuery SetPackInCartStatement(std::int32_t productId, bool inCart);
/** Takes the packs out of the cart (at least one id). */
SqlQuery RemovePacksFromCartStatement(const std::vector<std::int32_t>& productIds);
/** Deletes the preset rows of those keys (at least one). */
SqlQuery DeletePresetRowsStatement(const std::vector<std::int32_t>& presetKeys);

/** The number of the instrument's packs. */
SqlQuery InstrumentPackCountQuery(std::int32_t instrumentId);
/** The key of the row of a key table (Genres, SubGenres, Demo_Songs) whose key column holds the
    value; the names are quoted, the value bound. */
SqlQuery KeyIdQuery(std::string_view table, std::string_view keyColumn, std::string_view keyValue);
/** Inserts (unless there) a key table's row of those columns and values. */
SqlQuery InsertKeyRowStatement(std::string_view table,
                               const std::vector<std::pair<std::string, std::string>>& columns);
/** Rewrites the instrument's stored record of the pack. */
SqlQuery UpdatePackStatement(const PresetPackInfo& pack, std::int32_t instrumentId);
/** The bound values tuple of a new pack row, in the columns of kPacksInsertHead. */
SqlQuery PackColumnValues(const PresetPackInfo& pack, std::int32_t instrumentId);
/** Takes the "new" mark off every pack. */
SqlQuery ClearNewFlagsStatement();

/** The presets the store's preset list shows, for ReadPackPresetRow: the browser's result columns
    and the allowed flag, from Preset_Id pi (the joins and conditions follow). */
SqlQuery PackPresetListHead();
/** The store preset list's order: by the sort column (0 name, 1 designer, 2 instrument, 3 type)
    in that direction with the allowed presets first among equal names, the allowed presets first
    otherwise. */
SqlQuery PackPresetListOrder(std::int32_t sortColumn, bool ascending);
/** The key and file path of the presets (for ReadPresetFileRow) after the prefix; the joins and
    conditions follow. */
SqlQuery PresetFilesHead(const SqlQuery& prefix);
/** The ranking of the store's search: `condition` " WHERE search_found ", `column` a CASE giving
    1 to 5 by the first of name, baseline, sound designer, description and parents of `alias`
    that matches the bound pattern (five times). */
void StoreRelevance(const SqlQuery& pattern, const std::string& alias, SqlQuery& condition,
                    SqlQuery& column);

/** What a store pack list asks of its table. */
struct PackListShape
{
    std::string table;
    std::string alias;
    /** The list's own column test ("column = value") when the column is named. */
    std::string conditionColumn;
    SqlQuery conditionValue;
    /** PurchasablePacksController::Kind: 0 all, 1 owned, 2 promotion, 3 full price, 4 in cart,
        5 free. */
    std::int32_t kind = 0;
    std::string orderTerm;
};

/** The names of a store pack list's packs: the joins to subgenres and genres, the search
    condition (a WHERE clause, or empty), the list's column test and kind, ordered by the order
    term then newest first. */
SqlQuery PackListItemsQuery(const PackListShape& list, const SqlQuery& condition,
                            const SqlQuery& extraColumns, const std::string& prefix);
/** Every pack's name, product id and icons folder, with the list's items query joined. */
SqlQuery PackIdsOfListQuery(const SqlQuery& itemsQuery);
/** The product ids of the list's packs of those names (and its column test). */
SqlQuery ListProductIdsQuery(const PackListShape& list, const std::set<std::string>& names);
/** The genres (`genres` true) or subgenres, under `alias`, of the packs that match the store's
    search: the joins and condition inside, the extra columns beside the product id. */
SqlQuery MatchingPackGenresQuery(bool genres, const SqlQuery& joins, const SqlQuery& condition,
                                 const std::string& alias, const SqlQuery& extraColumns,
                                 const std::string& prefix);
/** The joins of the store's preset list with no pack chosen: every preset allowed. */
SqlQuery EveryPresetAllowedJoins();
/** The joins of the store's preset list for chosen packs: their presets' product ids, allowed
    when of one of the instrument keys (decimal texts). */
SqlQuery PackPresetJoins(const std::vector<std::string>& instrumentKeys);
/** The presets of any of those product ids, joined by the separator, in brackets. */
SqlQuery PresetsOfProductsCondition(const std::vector<std::int32_t>& productIds,
                                    const std::string& separator);

// Bound pieces of the store's statements: one "?" per value.

/** The text with LIKE's wildcards ("%", "_") and its escape character taken literally by a
    pattern followed by ESCAPE '\'. */
std::string EscapeLikeText(std::string_view text);
/** The names of the store's packs that hold the text (taken literally), newest product first. */
SqlQuery PackNamesHoldingQuery(std::string_view text);
/** The condition on `pi` (Preset_Id) of the presets the browser lists or whose file lies below the
    folder (its path in generic form). */
SqlQuery ShownOrBelowFolderCondition(const std::string& folder);

/** "?" bound to the integer. */
SqlQuery BoundInteger(std::int64_t value);
/** "?,?,…" bound to the ids in order; empty for none. */
SqlQuery BoundIdList(const std::vector<std::int32_t>& ids);
/** "?,?" bound to the id and the text. */
SqlQuery BoundIdAndText(std::int32_t id, const std::string& text);

/** The heads of the packs table's and its side tables' multi-row inserts, and of the deletes by
    product id ("… IN (" then the bound ids). */
inline constexpr const char* kPacksInsertHead =
    "INSERT OR IGNORE INTO Purchasable_Packs (product_id,instrument_id,name,buy_url,baseline,"
    "description,issued_on,price,base_price,is_free,is_currently_free,preset_count,icons_folder,"
    "parents,discount,owned,sound_designer,hash) VALUES ";
inline constexpr const char* kPackPreviewsInsertHead =
    "INSERT INTO Purchasable_Packs_Preview (product_id, instrument_id, name) VALUES ";
inline constexpr const char* kPackPresetsInsertHead =
    "INSERT INTO Purchasable_Packs_Presets (product_id, name) VALUES ";
inline constexpr const char* kPacksDeleteHead =
    "DELETE FROM `Purchasable_Packs` WHERE product_id IN (";
inline constexpr const char* kPackPreviewsDeleteHead =
    "DELETE FROM `Purchasable_Packs_Preview` WHERE product_id IN(";
inline constexpr const char* kPackPresetsDeleteHead =
    "DELETE FROM `Purchasable_Packs_Presets` WHERE product_id IN(";
inline constexpr const char* kPackSubgenresDeleteHead =
    "DELETE FROM `Purchasable_Packs_SubGenres` WHERE product_id IN (";
/** The tail of a delete by product id of one instrument's rows: ") AND instrument_id = ?". */
SqlQuery InstrumentRowsTail(std::int32_t instrumentId);
inline constexpr const char* kPackSubgenresInsertHead =
    "INSERT OR IGNORE INTO Purchasable_Packs_SubGenres(product_id, subgenre_id) VALUES";
inline constexpr const char* kPackDemoSongsInsertHead =
    "INSERT OR IGNORE INTO Purchasable_Packs_DemoSongs (product_id, song_id) VALUES";
} // namespace Kestavo::JuceKestavoLib
