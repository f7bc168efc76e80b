/*
 * Keeps the subtypes grouped by type and feeds two kinds of widgets from the groups: one
 * registered per type, and the general ones in mFilledComponents. LoadItems runs the base load,
 * rebuilds mSubtypesByType from a widened copy of the same query and then refreshes both kinds.
 * Hovering, stepping and item lookup work inside the list of the first selected type. Stepping and
 * item lookup fall back to the flat item list when no type is selected, so an index only has a
 * meaning together with the current type selection.
 */
#include "PresetBrowser/controller/FilterSubtypesController.h"

#include "Catalogue/CatalogueNames.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "PresetBrowser/controller/FilterTypesController.h"
#include "PresetBrowser/controller/IFilledComponentView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Vocabulary/ProductTable.h"
#include "Vocabulary/TypeTaxonomy.h"

#include <algorithm>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using SubtypeLists = std::vector<std::pair<std::string, std::vector<std::string>>>;

/** A row of (subtype, type), both non-null, appends the subtype to its type's list. */
int SubtypeRowCallback(void* data, int columnCount, char** texts, char** /*names*/)
{
    if (data == nullptr || columnCount < 2 || texts[0] == nullptr || texts[1] == nullptr)
        return 0;
    auto& lists = *static_cast<SubtypeLists*>(data);
    const std::string type = texts[1];
    auto entry = std::find_if(lists.begin(), lists.end(),
                              [&type](const auto& list) { return list.first == type; });
    if (entry == lists.end())
    {
        lists.emplace_back(type, std::vector<std::string>());
        // emplace_back may reallocate and in any case invalidates the end iterator, so the entry
        // is fetched again.
        entry = std::prev(lists.end());
    }
    entry->second.emplace_back(texts[0]);
    return 0;
}

/** Takes the widget of a registration out of its parent component, when it has both. */
void DetachFromParent(IFilledComponentView* component)
{
    if (component == nullptr)
        return;
    if (DeclarativeUI::SmartComponent* smart = component->GetSmartComponent())
    {
        // This only unlinks the widget from its parent; the widget itself is not deleted.
        if (juce::Component* parent = smart->getParentComponent())
            parent->removeChildComponent(smart);
    }
}
} // namespace

FilterSubtypesController::FilterSubtypesController()
{
    mEmptyNameCounts = false;
}

void FilterSubtypesController::RemoveFilledComponent(IFilledComponentView* component)
{
    SmartFilledController::RemoveFilledComponent(component);
    for (TypeComponentRegistration& registration : mTypeComponents)
    {
        if (registration.component == component)
        {
            // The registration stays in the list with a null widget, so code that walks
            // mTypeComponents has to expect null until RegisterTypeComponent replaces the entry.
            registration.component = nullptr;
            return;
        }
    }
}

FilterSubtypesController::~FilterSubtypesController()
{
    // The widgets are not owned and may outlive the controller; without this they would keep a
    // pointer to a destroyed object.
    for (TypeComponentRegistration& registration : mTypeComponents)
        if (registration.component != nullptr)
            registration.component->SetFilterController(nullptr);
}

void FilterSubtypesController::ClearFilledComponents()
{
    SmartFilledController::ClearFilledComponents();
    // The member is emptied before any widget is called, so a call back into this controller
    // cannot change the list being walked.
    const std::vector<TypeComponentRegistration> registrations = std::exchange(mTypeComponents, {});
    for (const TypeComponentRegistration& registration : registrations)
        if (registration.component != nullptr)
            registration.component->SetFilterController(nullptr);
}

void FilterSubtypesController::LoadItems(const SqlQuery& query, bool dropVanishedSelection)
{
    SmartFilledController::LoadItems(query, dropVanishedSelection);
    mSubtypesByType.clear();
    static constexpr std::string_view kFrom = " FROM Preset_Id pi";
    // Without this text in the query there is no place for the second column, and the groups stay
    // empty.
    const std::size_t from = query.GetText().find(kFrom);
    if (from != std::string::npos && mBrowserController != nullptr)
    {
        SqlQuery withTypes = query;
        // "SELECT x FROM Preset_Id pi" becomes "SELECT x , t.name  FROM Preset_Id pi", which gives
        // SubtypeRowCallback its (subtype, type) rows. The query must select a single column and
        // its joins must supply the alias t.
        withTypes.InsertFixedText(from, " , t.name ");
        mBrowserController->mModel.mCatalogue.execute(withTypes, &SubtypeRowCallback,
                                                      &mSubtypesByType);
        // Each type's list is sorted on its own; the order of the types stays that of the rows.
        for (auto& entry : mSubtypesByType)
            SortItems(entry.second);
    }
    // Has to follow the rebuilding of the groups, since the widgets are filled from them; it also
    // runs when no grouping query did, so old subtypes do not stay on show.
    RefreshComponents();
}

void FilterSubtypesController::RefreshComponents()
{
    if (mBrowserController == nullptr)
        return;
    const FilterTypesController& types = mBrowserController->mTypesController;
    for (const std::string& type : types.mItems)
    {
        for (const TypeComponentRegistration& registration : mTypeComponents)
        {
            if (registration.typeName == type)
            {
                // RegisterTypeComponent keeps one registration per type name, so the first match
                // is enough.
                Fill(registration.component, GetSubtypesOfType(type));
                break;
            }
        }
    }
    for (IFilledComponentView* component : mFilledComponents)
    {
        if (component == nullptr)
            continue;
        // A general widget lists the subtypes of the selected types, then those of types that own
        // a selected subtype. With Bass selected and a selected subtype that maps to Pad, it gets
        // Bass's list followed by Pad's, so the selected subtype stays visible although Pad is not
        // selected.
        std::vector<std::string> typeNames = types.GetSelection();
        for (const std::string& subtype : mSelection)
        {
            const auto type = LookupTypeNameMapping(ProductTable::kThisInstrumentId, subtype);
            if (type && std::find(typeNames.begin(), typeNames.end(), *type) == typeNames.end())
                typeNames.push_back(*type);
        }
        std::vector<std::string> names;
        for (const std::string& type : typeNames)
        {
            const std::vector<std::string> subtypes = GetSubtypesOfType(type);
            names.insert(names.end(), subtypes.begin(), subtypes.end());
        }
        Fill(component, names);
    }
}

void FilterSubtypesController::RegisterTypeComponent(const TypeComponentRegistration& registration)
{
    // Dropping the earlier entry keeps type names unique in mTypeComponents, which the searches by
    // name in RefreshComponents and SetHoveredIndex rely on.
    const auto earlier = std::find_if(mTypeComponents.begin(), mTypeComponents.end(),
                                      [&registration](const TypeComponentRegistration& entry)
                                      { return entry.typeName == registration.typeName; });
    if (earlier != mTypeComponents.end())
    {
        DetachFromParent(earlier->component);
        mTypeComponents.erase(earlier);
    }
    mTypeComponents.push_back(registration);
    Fill(registration.component, GetSubtypesOfType(registration.typeName));
}

std::vector<std::string> FilterSubtypesController::GetSubtypesOfType(const std::string& type) const
{
    for (const auto& entry : mSubtypesByType)
    {
        if (entry.first != type)
            continue;
        std::vector<std::string> names;
        // "All" is added to the returned copy, not to the stored group, and takes index 0, so the
        // first real subtype is then at index 1.
        if (mHasAllItem)
            names.emplace_back(kAllItem);
        names.insert(names.end(), entry.second.begin(), entry.second.end());
        return names;
    }
    return {};
}

std::string FilterSubtypesController::GetSelectedType() const
{
    if (mBrowserController == nullptr || mBrowserController->mTypesController.mSelection.empty())
        return {};
    // With several types selected only the first in the selection's order counts; the empty test
    // above is what makes begin() valid to read.
    return *mBrowserController->mTypesController.mSelection.begin();
}

void FilterSubtypesController::SetHoveredIndex(std::int32_t index, std::int32_t value)
{
    SmartFilledController::SetHoveredIndex(index, value);
    if (mTypeComponents.empty())
        return;
    const std::string type = GetSelectedType();
    if (type.empty())
        return;
    for (const TypeComponentRegistration& registration : mTypeComponents)
    {
        if (registration.typeName == type)
        {
            // Passes on mHoveredIndex as it stands after the base call, not the index argument, so
            // the type's widget follows the controller's own state.
            if (registration.component != nullptr)
                registration.component->HighlightItem(mHoveredIndex, value);
            return;
        }
    }
}

std::vector<std::int32_t> FilterSubtypesController::GetAvailableIndices()
{
    if (mBrowserController == nullptr)
        return {};
    const std::string type = GetSelectedType();
    if (type.empty())
        return SmartFilledController::GetAvailableIndices();
    // These indices point into the selected type's list, the same one FindNextAvailableIndex and
    // GetItemAt use; the three must agree or stepping would land on another name.
    return CollectAvailableIndices(GetSubtypesOfType(type), mEmptyNameCounts);
}

std::int32_t FilterSubtypesController::FindNextAvailableIndex(std::int32_t index, std::int32_t step,
                                                              bool clampStep)
{
    const std::string type = GetSelectedType();
    if (type.empty())
        return FindNextIndexIn(mItems, index, step, mEmptyNameCounts, clampStep);
    return FindNextIndexIn(GetSubtypesOfType(type), index, step, mEmptyNameCounts, clampStep);
}

std::string FilterSubtypesController::GetItemAt(std::int32_t index)
{
    const std::string type = GetSelectedType();
    if (type.empty())
        return SmartFilledController::GetItemAt(index);
    const std::vector<std::string> subtypes = GetSubtypesOfType(type);
    // Must come before the clamp: with no subtypes last would be -1, and std::clamp is undefined
    // when its upper bound is below the lower.
    if (subtypes.empty())
        return {};
    const auto last = static_cast<std::int32_t>(subtypes.size()) - 1;
    // With five subtypes, index 9 gives the one at 4 and index -1 the one at 0.
    return subtypes[static_cast<std::size_t>(std::clamp(index, 0, last))];
}
} // namespace Kestavo::JuceKestavoLib
