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

/** The stored hashes of the instrument's packs. */
SqlQuery StoredHashesQuery(std::int32_t instrumentId);
/** The product ids of the instrument's packs in the cart, in row order. */
SqlQuery CartProductsQuery(std::int32_t instrumentId);
/** The installed preset count of every factory pack that the store lists. */
SqlQuery InstalledPresetCountsQuery();

// Bound pieces of the store's statements: one "?" per value.

/** The text with LIKE's wildcards ("%", "_") and its escape character taken literally by a
    pattern followed by ESCAPE '\'. */
std::string EscapeLikeText(std::string_view text);
/** The names of the store's packs that hold the text (taken literally), newest product first. */
SqlQuery PackNamesHoldingQuery(std::string_view text);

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
