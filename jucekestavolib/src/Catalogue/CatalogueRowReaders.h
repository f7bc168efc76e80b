#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** Row callbacks (for `Database::execute`) that turn catalogue rows into records. Numbers read
    "as decimal integers" take the leading digits as atoi does (NULL and text give 0); the key
    readers use the standard conversion, which throws on a text that is no number and so ends the
    statement with the rows read so far kept. Each returns 0 and does nothing without data. */

/** Data: std::vector<PresetDataId>. One row of the preset list query (18 columns: key, name,
    instrument id, instrument version, designer, type, pack, favourite, pack factory flag,
    comment, mode, save time, variation key, hidden flag, subtype, artist, part-1 and part-2
    instrument ids); appends one identity. Missing and NULL columns read as empty or 0. */
int PresetListRowCallback(void* presets, int columnCount, char** texts, char** names);

/** Data: PresetBrowserModel. One row of the results query (25 to 28 columns; others are
    ignored); appends one PresetResultRow to mResultRows. */
int ResultRowCallback(void* model, int columnCount, char** texts, char** names);

/** Data: packs map of CatalogueKeyLookups. (name, factory column is "1") -> key column. */
int ReadPackKeyRow(void* packs, int columnCount, char** texts, char** names);

/** Data: subtypes map of CatalogueKeyLookups. (name, type key) -> key column. */
int ReadSubtypeKeyRow(void* subtypes, int columnCount, char** texts, char** names);

/** Data: characteristics map of CatalogueKeyLookups. (name, type name) -> key column. */
int ReadCharacteristicKeyRow(void* characteristics, int columnCount, char** texts, char** names);

/** Data: a name map of CatalogueKeyLookups. column 0 -> column 1 read as a number. */
int ReadNameKeyRow(void* names, int columnCount, char** texts, char** columnNames);

/** The data of StorePackRowCallback: where the store packs' product ids and icons folder go. */
struct StorePackRows
{
    std::map<std::string, std::int32_t>* ids;
    std::string* iconsFolder;
};

/** Data: StorePackRows. (name, product id, icons folder) of the store's packs: name and id make
    an entry (an id that is not a number is 0); a non-null folder replaces the icons folder
    either way. */
int StorePackRowCallback(void* rows, int columnCount, char** texts, char** names);

/** Data: CharacteristicLists. (characteristic name, type name) rows with both columns set. */
int ReadCharacteristicRow(void* lists, int columnCount, char** texts, char** names);
} // namespace Kestavo::JuceKestavoLib
