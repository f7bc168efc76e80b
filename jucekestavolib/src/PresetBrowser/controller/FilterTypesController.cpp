/*
 * Lists the types in a fixed order and joins their filter condition with that of the subtypes
 * filter. Both controllers hang off the same browser controller: refreshing the types refreshes
 * the subtypes widgets, and replacing the type selection clears the subtypes selection.
 */
#include "PresetBrowser/controller/FilterTypesController.h"

#include "PresetBrowser/controller/FilterSubtypesController.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
void FilterTypesController::SortItems(std::vector<std::string>& names)
{
    std::vector<std::string> ordered;
    for (const char* type : kTypeOrder)
    {
        // Walking kTypeOrder instead of the names drops unknown types and reduces duplicates to
        // one entry.
        if (std::find(names.begin(), names.end(), type) != names.end())
            ordered.emplace_back(type);
    }
    names = std::move(ordered);
}

void FilterTypesController::RefreshComponents()
{
    SmartFilledController::RefreshComponents();
    // The subtypes widgets are filled from this filter's items and selection, so they would go
    // stale without this.
    if (mBrowserController != nullptr)
        mBrowserController->mSubtypesController.RefreshComponents();
}

void FilterTypesController::OnSelectionReplaced()
{
    if (mBrowserController == nullptr)
        return;
    FilterSubtypesController& subtypes = mBrowserController->mSubtypesController;
    subtypes.SetSelection({}, false);
    // The old hovered index pointed into the previous type's subtypes.
    subtypes.SetHoveredIndex(0, 0);
}

void FilterTypesController::BuildCondition(const std::string& separator, SqlQuery& condition,
                                           SqlQuery& joins)
{
    std::vector<std::string> names = GetSelection();
    if (mBrowserController != nullptr && !names.empty())
    {
        // With Bass and Pad selected and one of Bass's subtypes too, only Pad stays here; Bass is
        // narrowed by the subtypes condition, and keeping it would let all its presets through.
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [this](const std::string& type)
                                   { return TypeHasSelectedSubtype(type); }),
                    names.end());
    }
    condition = SqlQuery();
    BuildSelectionCondition(separator, condition, names);
    SqlQuery subCondition;
    // Subtypes are joined with OR whatever separator was handed in, and their joins go into the
    // same object.
    if (mBrowserController != nullptr)
        mBrowserController->mSubtypesController.BuildCondition(" OR ", subCondition, joins);
    if (condition.IsEmpty())
    {
        condition = subCondition;
        return;
    }
    if (subCondition.IsEmpty())
        return;
    // "(a OR b)" and "(c)" become "(a OR b OR c)". Key conditions hold their keys as numbers
    // and no bound values, so their texts can be cut and joined.
    SqlQuery merged(
        std::string_view(condition.GetText()).substr(0, condition.GetText().size() - 1));
    merged.Append(" OR ").Append(std::string_view(subCondition.GetText()).substr(1));
    condition = merged;
}

bool FilterTypesController::TypeHasSelectedSubtype(const std::string& type)
{
    if (mBrowserController == nullptr)
        return false;
    const FilterSubtypesController& subtypes = mBrowserController->mSubtypesController;
    for (const std::string& subtype : subtypes.GetSubtypesOfType(type))
    {
        // The first selected name decides. "All" comes first in the list, so when it is selected
        // the type filters as a whole.
        if (subtypes.mSelection.count(subtype) != 0)
            return !(subtype == kAllItem && subtypes.mHasAllItem);
    }
    return false;
}
} // namespace Kestavo::JuceKestavoLib
