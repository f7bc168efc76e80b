#pragma once

#include "Orvanta/PresetPackInfo.h"
#include "PresetBrowser/catalogue/SqlQuery.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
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

/** (product id) appended to a std::vector<std::int32_t>. */
int ReadCartProductRow(void* productIds, int columnCount, char** texts, char** names);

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

/** Every column that is not NULL appended to a std::vector<std::string>, in column order. */
int ReadTextColumnsRow(void* texts, int columnCount, char** columnTexts, char** names);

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

/** The heads of the pack side tables' multi-row inserts. */
inline constexpr const char* kPackSubgenresInsertHead =
    "INSERT OR IGNORE INTO Purchasable_Packs_SubGenres(product_id, subgenre_id) VALUES";
inline constexpr const char* kPackDemoSongsInsertHead =
    "INSERT OR IGNORE INTO Purchasable_Packs_DemoSongs (product_id, song_id) VALUES";
} // namespace Kestavo::JuceKestavoLib
