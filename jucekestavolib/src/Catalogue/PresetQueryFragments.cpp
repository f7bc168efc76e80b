#include "Catalogue/PresetQueryFragments.h"

#include "Catalogue/CaseFolding.h"
#include "Catalogue/PresetBrowserModel.h"
#include "Catalogue/PresetResultRow.h"
#include "Vocabulary/PresetCatalogues.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kAscending = "ASC";

bool IsSubstituted(std::int64_t id)
{
    const auto& superseded = PresetCatalogues::Current().superseded;
    return id >= INT32_MIN && id <= INT32_MAX &&
           superseded.find(static_cast<std::int32_t>(id)) != superseded.end();
}

void AppendKeyList(SqlQuery& query, const std::vector<std::int64_t>& keys)
{
    bool first = true;
    for (const std::int64_t key : keys)
    {
        if (!first)
            query.Append("),(");
        first = false;
        query.AppendInteger(key);
    }
}

InstrumentFilter MatchAll()
{
    return {SqlQuery(), SqlQuery("(0=0)")};
}
} // namespace

std::int64_t ParseInstrumentKey(const std::string& key)
{
    const char* begin = key.data();
    const char* end = key.data() + key.size();
    if (begin != end && *begin == '+')
        ++begin;
    std::int64_t value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range("Instrument key out of range: '" + key + "'");
    if (error != std::errc() || stop != end)
        throw std::invalid_argument("Instrument key is not a number: '" + key + "'");
    return value;
}

InstrumentFilter BuildInstrumentFilter(const std::vector<std::string>& keys, bool skipSubstituted)
{
    if (keys.empty())
        return MatchAll();

    if (keys.size() == 1)
    {
        const std::int64_t id = ParseInstrumentKey(keys.front());
        if (skipSubstituted && IsSubstituted(id))
            return MatchAll();
        InstrumentFilter filter;
        if (id == kMultiPresetInstrument)
            filter.condition.Append("(pi.mode=1 AND pi.instrument_key=");
        else
            filter.condition.Append("(pi.instrument_key=");
        filter.condition.AppendInteger(id).Append(")");
        return filter;
    }

    std::vector<std::int64_t> any;
    std::vector<std::int64_t> multi;
    for (const std::string& key : keys)
    {
        const std::int64_t id = ParseInstrumentKey(key);
        if (skipSubstituted && IsSubstituted(id))
            continue;
        (id == kMultiPresetInstrument ? multi : any).push_back(id);
    }
    if (any.empty() && multi.empty())
        return MatchAll();

    InstrumentFilter filter;
    filter.condition.Append("((");
    if (!any.empty())
    {
        filter.prefix.Append("WITH insts_any AS (VALUES (");
        AppendKeyList(filter.prefix, any);
        filter.prefix.Append(")) ");
        filter.condition.Append(" (pi.instrument_key IN insts_any) ");
    }
    if (!multi.empty())
    {
        filter.prefix.Append(filter.prefix.IsEmpty() ? "WITH " : ", ");
        filter.prefix.Append("insts_multi AS (VALUES (");
        AppendKeyList(filter.prefix, multi);
        filter.prefix.Append(")) ");
        if (filter.condition.GetText().size() > 2)
            filter.condition.Append("OR");
        filter.condition.Append(" (pi.mode=1 AND pi.instrument_key IN insts_multi) ");
    }
    filter.condition.Append(")").Append(")");
    return filter;
}

std::string GetSortExpression(std::int32_t kind, bool descending)
{
    std::string direction(descending ? " DESC " : " ");
    if (!descending)
        direction.append(kAscending).append(" ");
    std::string expression;
    switch (kind)
    {
        case kSortByName:
            expression.append("LOWER(pi.name)").append(direction);
            break;
        case kSortByType:
            expression.append("LOWER(t.name)")
                .append(direction)
                .append(", LOWER(st.name)")
                .append(direction);
            break;
        case kSortByDesigner:
            expression.append("LOWER(sd.name)").append(direction);
            break;
        case kSortByInstrument:
            expression
                .append(
                    "(CASE WHEN pi.instrument_key_part1 != 0 THEN LOWER(v1.name) ELSE (CASE WHEN "
                    "pi.instrument_key_part2 != 0 THEN LOWER(v2.name) ELSE LOWER(i.name) END) "
                    "END)")
                .append(direction);
            break;
        case kSortByPack:
            expression.append("(CASE WHEN pi.calvenor_factory > 0 THEN LOWER('")
                .append("Calvenor")
                .append(" Factory")
                .append("') ELSE LOWER(p.name) END)")
                .append(direction);
            break;
        case kSortByFeatured:
            expression.append("f.featured_idx DESC, LOWER(pi.name)").append(direction);
            break;
        default:
            break;
    }
    return expression;
}

std::string BuildOrderByClause(bool favoritesFirst, bool featured, std::int32_t primaryKind,
                               bool primaryDescending, std::int32_t secondaryKind,
                               bool secondaryDescending, bool searching)
{
    if (featured)
    {
        if (primaryKind == kSortByName)
            primaryKind = kSortByFeatured;
        if (secondaryKind == kSortByName)
            secondaryKind = kSortByFeatured;
    }
    const std::string primary = GetSortExpression(primaryKind, primaryDescending);
    if (primary.empty())
        return {};
    std::string clause(" ORDER BY ");
    const std::string secondary = GetSortExpression(secondaryKind, secondaryDescending);
    if (secondary.empty())
        return clause.append(primary);

    if (searching)
        clause.append(" cast(search_found as text) ").append(kAscending).append(", ");
    if (favoritesFirst)
        clause.append(" favorite DESC, ");
    return clause.append(primary).append(", ").append(secondary);
}

SqlQuery MakeSqlLikePattern(std::string_view text)
{
    // Folded as the names it is matched against (fold_case): "émo" finds "Émotion".
    std::string pattern = "%" + FoldCase(text) + "%";
    SqlQuery query;
    query.Bind(pattern);
    return query;
}

SqlQuery BuildSearchFoundColumn(const std::string& search)
{
    SqlQuery column;
    if (search.empty())
        return column;
    column.Append(", CASE WHEN fold_case(pi.name) LIKE ")
        .Append(MakeSqlLikePattern(search))
        .Append(" THEN 1 WHEN fold_case(pi.comment) LIKE ")
        .Append(MakeSqlLikePattern(search))
        .Append(" THEN 2 END search_found ");
    return column;
}

SqlQuery BuildResultSelectHead(const std::string& search)
{
    SqlQuery head("SELECT DISTINCT(pi.key_id),");
    head.Append(" pi.name AS pName, t.name AS typeName, p.name AS pkName, pi.key_id AS pKey, "
                "pi.file_path AS pPath, sd.name AS sdName, p.name AS packName, st.name AS "
                "subtypeName, i.name AS iName, pi.key_id AS pID, pi.instrument_key, pi.favorite, "
                "p.factory, pi.mode, f.featured_idx,")
        .Append(" v.variation_idx, pi.instrument_key_part1, pi.instrument_key_part2, "
                "v1.variation_idx, v2.variation_idx, pi.instrument_version, "
                "pi.instrument_version_part1, pi.instrument_version_part2, pi.calvenor_factory, "
                "a.name AS artistName")
        .Append(BuildSearchFoundColumn(search))
        .Append(" FROM Preset_Id pi ");
    return head;
}

void AppendWhereCondition(SqlQuery& stream, const SqlQuery& condition)
{
    if (condition.IsEmpty())
        return;
    stream.Append(stream.IsEmpty() ? " WHERE " : " AND ");
    stream.Append(condition);
}

void AppendWhereCondition(SqlQuery& stream, std::string_view fixedCondition)
{
    AppendWhereCondition(stream, SqlQuery(fixedCondition));
}

SqlQuery BuildAllJoins(std::int32_t instrumentKey)
{
    SqlQuery joins;
    joins.Append(kTypesJoin)
        .Append(kSubtypesJoin)
        .Append(kInstrumentsJoin)
        .Append(kPacksJoin)
        .Append(kVariationsJoins)
        .Append(kArtistsJoin)
        .Append(kDesignersJoin)
        .Append(kFeaturedJoin)
        .AppendInteger(instrumentKey);
    return joins;
}

std::string GetTypeDisplayText(const PresetBrowserModel& model, const PresetResultRow& row)
{
    const std::string& type = row.id.type;
    const std::string& subtype = row.id.subtype;
    // This product is an instrument (not of product kind 9): both rules apply.
    std::string text = subtype.empty() ? type : subtype;
    if (subtype == "Other")
        text = "Other " + type;
    if (model.mSortKey == kSortByType)
        text = type + " > " + subtype;
    return text;
}
} // namespace Kestavo::JuceKestavoLib
