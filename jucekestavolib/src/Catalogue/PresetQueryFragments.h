#pragma once

#include "Catalogue/SqlQuery.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class PresetBrowserModel;
struct PresetResultRow;

/**
 * The pieces the browser's preset queries are assembled from. Table aliases are those of the
 * result query: pi Preset_Id, t Types_V2, st Subtypes_V2, p Packs, sd Sound_Designers,
 * i Instruments, v/v1/v2 Variations, a Artists, f Featured. Every text that comes from outside the
 * program (search text, names) is a bound value; keys are parsed and written as integers.
 * @thread any (pure functions)
 */

/** The instrument filter: a WITH prefix (empty or "WITH ... ") put in front of the SELECT, and the
    condition for the WHERE part. Neither holds a bound value. */
struct InstrumentFilter
{
    SqlQuery prefix;
    SqlQuery condition;
};

/** Sort kinds: 1 name, 2 type then subtype, 3 sound designer, 4 instrument, 5 pack, 6 featured
    position then name; any other value sorts nothing. */
enum SortKind : std::int32_t
{
    kSortByName = 1,
    kSortByType = 2,
    kSortByDesigner = 3,
    kSortByInstrument = 4,
    kSortByPack = 5,
    kSortByFeatured = 6,
};

/** The joins of the browser's queries; each ends with one blank. */
inline constexpr const char* kTypesJoin = "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 ";
inline constexpr const char* kSubtypesJoin =
    "LEFT OUTER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 ";
inline constexpr const char* kInstrumentsJoin =
    "INNER JOIN Instruments i ON i.key_id = pi.instrument_key ";
inline constexpr const char* kPacksJoin = "INNER JOIN Packs p ON p.key_id = pi.pack ";
inline constexpr const char* kVariationsJoins =
    "INNER JOIN Variations v ON v.key_id = pi.instrument_variation_key_id LEFT OUTER JOIN "
    "Variations v1 ON v1.key_id = pi.instrument_variation_part1_key_id LEFT OUTER JOIN Variations "
    "v2 ON v2.key_id = pi.instrument_variation_part2_key_id ";
inline constexpr const char* kDesignersJoin =
    "INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer ";
inline constexpr const char* kArtistsJoin = "LEFT JOIN Artists a ON a.key_id = pi.artist ";
/** The instrument key follows. */
inline constexpr const char* kFeaturedJoin =
    "LEFT OUTER JOIN Featured f ON f.preset_key = pi.key_id AND f.instrument_key = ";
inline constexpr const char* kMetadataJoin =
    " LEFT OUTER JOIN Preset_Metadata metadata ON metadata.preset_key = pi.key_id ";
inline constexpr const char* kTagsJoin =
    " LEFT JOIN Preset_Tags_V2 pt ON pt.preset_key = pi.key_id "
    "LEFT JOIN Tags_V2 tags ON tags.key_id = pt.tag_key ";

/** Every join of the result query, in order, up to the featured join's instrument key:
    types, subtypes, instruments, packs, variations, artists, designers, featured. */
SqlQuery BuildAllJoins(std::int32_t instrumentKey);

/** The instrument of the multi presets that the instrument filter keeps in a list of its own. */
constexpr std::int32_t kMultiPresetInstrument = 26;

/** The whole text as a decimal integer (an optional sign, then digits only). Throws
    std::invalid_argument for anything else, std::out_of_range beyond 64 bits. */
std::int64_t ParseInstrumentKey(const std::string& key);

/**
 * The filter of the presets of the given instruments (keys as decimal texts). With
 * `skipSubstituted` the instruments that another one stands in for (the superseded map of
 * PresetCatalogues) are left out. Instrument 26 keeps only its multi presets. No key, or every key
 * left out: "(0=0)". Throws std::invalid_argument for a key that is not a number.
 */
InstrumentFilter BuildInstrumentFilter(const std::vector<std::string>& keys, bool skipSubstituted);

/** The ORDER BY expression of a sort kind ("" for no sort); descending writes " DESC ", else
    " ASC ". */
std::string GetSortExpression(std::int32_t kind, bool descending);

/** " ORDER BY ..." for the result query, or "" when the primary kind sorts nothing. With a
    secondary sort, search matches by name come first (when searching), then favourites (when
    asked). The featured order replaces a sort by name. */
std::string BuildOrderByClause(bool favoritesFirst, bool featured, std::int32_t primaryKind,
                               bool primaryDescending, std::int32_t secondaryKind,
                               bool secondaryDescending, bool searching);

/** The search pattern as a bound LIKE value: "%" + the text folded over the whole of Unicode
    (FoldCase, as fold_case folds the names it meets) + "%". "%" and "_" in the text keep their
    LIKE meaning; quotes are kept as they are. */
SqlQuery MakeSqlLikePattern(std::string_view text);

/** ", CASE WHEN fold_case(pi.name) LIKE ? THEN 1 WHEN fold_case(pi.comment) LIKE ? THEN 2
    END search_found " with the search pattern bound twice; empty for an empty search. */
SqlQuery BuildSearchFoundColumn(const std::string& search);

/** "SELECT DISTINCT(pi.key_id)," + the 26 result columns + the search column + " FROM Preset_Id
    pi ". The rows are read by position (PresetBrowserModel::ResultRowCallback). */
SqlQuery BuildResultSelectHead(const std::string& search);

/** Adds a condition to a WHERE part: nothing for an empty condition, else " WHERE " (empty
    stream) or " AND ", then the condition with its values. */
void AppendWhereCondition(SqlQuery& stream, const SqlQuery& condition);
void AppendWhereCondition(SqlQuery& stream, std::string_view fixedCondition);

/** The type column of a result row: the subtype (or the type without one); "Other Keys" for the
    subtype "Other"; "Keys > Other" while the model sorts by type. */
std::string GetTypeDisplayText(const PresetBrowserModel& model, const PresetResultRow& row);
} // namespace Kestavo::JuceKestavoLib
