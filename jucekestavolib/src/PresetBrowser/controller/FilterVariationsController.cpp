/*
 * Builds the item query and the filter condition for the instrument variations, whose items are
 * display names. The query leaves out a fixed set of instrument keys, image lookup first
 * translates the display name, and a lone "Multi" selection gets a condition of its own in place
 * of the base one.
 */
#include "PresetBrowser/controller/FilterVariationsController.h"

#include "Preset/ProductTable.h"

namespace Kestavo::JuceKestavoLib
{
FilterVariationsController::FilterVariationsController()
{
    mUseDisplayName = true;
}

SqlQuery FilterVariationsController::BuildItemsQuery(const SqlQuery& joins,
                                                     const SqlQuery& condition,
                                                     const std::string& alias,
                                                     const SqlQuery& extraColumns,
                                                     const std::string& prefix)
{
    SqlQuery query(prefix);
    query.Append("SELECT DISTINCT ")
        .Append(alias)
        .Append(".display_name as name0 ")
        .Append(extraColumns)
        .Append(" FROM Preset_Id pi ")
        .Append(joins)
        .Append(condition)
        .Append(" AND pi.instrument_key NOT IN (");
    bool first = true;
    for (const std::int32_t key : kExcludedInstrumentKeys)
    {
        if (!first)
            query.Append(",");
        first = false;
        query.AppendInteger(key);
    }
    // The finished clause reads "NOT IN (1,3,4,6,7,8,9,16,17,18,28)".
    query.Append(")");
    return query;
}

std::string FilterVariationsController::GetItemImagePath(const std::string& name)
{
    // The base gets the resolved name because the items here carry display names.
    return SmartFilledController::GetItemImagePath(ResolveInstrumentTableName(name));
}

void FilterVariationsController::BuildCondition(const std::string& separator, SqlQuery& condition,
                                                SqlQuery& joins)
{
    SmartFilledController::BuildCondition(separator, condition, joins);
    // "Multi" selected together with other names keeps the base condition.
    if (mSelection.size() == 1 && *mSelection.begin() == kMultiItem)
    {
        // Replaces the condition but keeps the joins from the base call, which must supply the
        // alias v. Both part keys have to be non-zero, so a preset with just one part set does not
        // match.
        condition = SqlQuery("(v.name=");
        condition.Bind(kHostProductName)
            .Append(" AND pi.instrument_key_part1 != 0 AND pi.instrument_key_part2 != 0)");
    }
}
} // namespace Kestavo::JuceKestavoLib
