/*
 * Loads characteristic names with their types, fills one widget per type and turns the selection
 * into an SQL condition. A load fills a flat item list and a sorted list per type; registered
 * widgets show the latter. When mCurrentType names a type that has names, navigation and
 * availability work in that type's list, otherwise in the full one. Since one name may stand in
 * several types, ToggleItemIn records the types it was chosen in, and BuildCondition and
 * IsSelectedIn read that record through ChosenTypes, which first drops the names no longer
 * selected.
 */
#include "PresetBrowser/controller/FilterCharacteristicsController.h"

#include "DeclarativeUI/components/SmartComponent.h"
#include "PresetBrowser/controller/IFilledComponentView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include <algorithm>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Carries both target containers through the callback's single data pointer. It owns neither, so
// both must outlive the execute call.
struct CharacteristicRows
{
    std::vector<std::string>* items;
    std::map<std::string, std::vector<std::string>>* namesByType;
};

/** (name, type): a non-null name is an item; with a non-null type it joins that type's list. */
int CharacteristicRowCallback(void* data, int columnCount, char** texts, char** /*names*/)
{
    if (data == nullptr || columnCount < 1 || texts[0] == nullptr)
        return 0;
    const auto& rows = *static_cast<CharacteristicRows*>(data);
    rows.items->emplace_back(texts[0]);
    // The first row of a type creates its list. Rows ("Dark", "Styles") and ("Dark",
    // "Characteristics") give two "Dark" items and one in each type's list.
    if (columnCount >= 2 && texts[1] != nullptr)
        (*rows.namesByType)[texts[1]].emplace_back(texts[0]);
    return 0;
}

/** The text after the last blank of a registration's name; all of it without a blank. */
std::string TypeOfRegistration(const std::string& name)
{
    // "Sound Styles" gives "Styles", and "Styles" gives itself. A name that ends in a blank gives
    // an empty type.
    const std::size_t blank = name.rfind(' ');
    return blank == std::string::npos ? name : name.substr(blank + 1);
}
} // namespace

// Makes the registered widgets let go of this controller before it is gone. Components may be null
// here, since RemoveFilledComponent leaves such registrations in place.
FilterCharacteristicsController::~FilterCharacteristicsController()
{
    for (TypeComponentRegistration& registration : mTypeComponents)
        if (registration.component != nullptr)
            registration.component->SetFilterController(nullptr);
}

// The registration stays in the list with a null component, so code that walks the list has to
// allow for null. A later RegisterTypeComponent of the same name replaces it.
void FilterCharacteristicsController::RemoveFilledComponent(IFilledComponentView* component)
{
    SmartFilledController::RemoveFilledComponent(component);
    for (TypeComponentRegistration& registration : mTypeComponents)
        if (registration.component == component)
            registration.component = nullptr;
}

void FilterCharacteristicsController::ClearFilledComponents()
{
    SmartFilledController::ClearFilledComponents();
    // The member is emptied before any widget is called, so a call back into this controller finds
    // no registrations and cannot disturb the walk.
    const std::vector<TypeComponentRegistration> registrations = std::exchange(mTypeComponents, {});
    for (const TypeComponentRegistration& registration : registrations)
        if (registration.component != nullptr)
            registration.component->SetFilterController(nullptr);
}

// The inner SELECT yields the presets that pass the filters, the outer joins lead from their keys
// to characteristics and types. DISTINCT works on the pair, so a name comes once per type.
// CharacteristicRowCallback relies on the column order: name, then type. A non-empty extraColumns
// must start with a comma, and alias must differ from res, pc and ct, which the query uses itself.
SqlQuery FilterCharacteristicsController::BuildItemsQuery(const SqlQuery& joins,
                                                          const SqlQuery& condition,
                                                          const std::string& alias,
                                                          const SqlQuery& extraColumns,
                                                          const std::string& prefix)
{
    SqlQuery query(prefix);
    query.Append("SELECT DISTINCT ")
        .Append(alias)
        .Append(".name, ct.name FROM (SELECT pi.Name AS pName, pi.key_id AS pKey ")
        .Append(extraColumns)
        .Append(" FROM Preset_Id pi ")
        .Append(joins)
        .Append(condition)
        .Append(") AS res JOIN Preset_Characteristics pc ON res.pKey = pc.preset_key JOIN "
                "Characteristics ")
        .Append(alias)
        .Append(" ON pc.characteristic_key = ")
        .Append(alias)
        .Append(".key_id JOIN Characteristics_Types ct ON ct.key_id = ")
        .Append(alias)
        .Append(".type_key ");
    return query;
}

void FilterCharacteristicsController::LoadItems(const SqlQuery& query,
                                                bool /*dropVanishedSelection*/)
{
    mItems.clear();
    if (ShowsAllItem())
        mItems.emplace_back(kAllItem);
    mNamesByType.clear();
    if (mBrowserController != nullptr)
    {
        CharacteristicRows rows{&mItems, &mNamesByType};
        mBrowserController->mModel.mCatalogue.execute(query, &CharacteristicRowCallback, &rows);
    }
    // The lists per type are sorted; mItems keeps the order of the rows, after the "all" item when
    // there is one.
    for (auto& entry : mNamesByType)
        SortItems(entry.second);
    SetMatchingNames(mItems);
}

void FilterCharacteristicsController::RefreshComponents()
{
    for (const auto& entry : mNamesByType)
    {
        for (const TypeComponentRegistration& registration : mTypeComponents)
        {
            if (registration.typeName == entry.first)
                Fill(registration.component,
                     GetNamesOfType(TypeOfRegistration(registration.typeName)));
        }
    }
}

void FilterCharacteristicsController::RegisterTypeComponent(
    const TypeComponentRegistration& registration)
{
    const auto earlier = std::find_if(mTypeComponents.begin(), mTypeComponents.end(),
                                      [&registration](const TypeComponentRegistration& entry)
                                      { return entry.typeName == registration.typeName; });
    if (earlier != mTypeComponents.end())
    {
        if (earlier->component != nullptr)
        {
            // The replaced widget is taken off its parent so that it does not stay visible beside
            // the new one. JUCE's removeChildComponent does not delete it.
            if (DeclarativeUI::SmartComponent* smart = earlier->component->GetSmartComponent())
            {
                if (juce::Component* parent = smart->getParentComponent())
                    parent->removeChildComponent(smart);
            }
        }
        mTypeComponents.erase(earlier);
    }
    mTypeComponents.push_back(registration);
    // Filled at once from the last load, so a widget registered late need not wait for the next
    // one; before any load the list is empty.
    Fill(registration.component, GetNamesOfType(TypeOfRegistration(registration.typeName)));
}

std::vector<std::string>
FilterCharacteristicsController::GetNamesOfType(const std::string& type) const
{
    const auto found = mNamesByType.find(type);
    return found == mNamesByType.end() ? std::vector<std::string>() : found->second;
}

// The pointer leads into mNamesByType and is valid until the next LoadItems clears that map.
const std::vector<std::string>* FilterCharacteristicsController::GetCurrentTypeNames() const
{
    const auto found = mNamesByType.find(mCurrentType);
    if (found == mNamesByType.end() || found->second.empty())
        return nullptr;
    return &found->second;
}

std::vector<std::int32_t> FilterCharacteristicsController::GetAvailableIndices()
{
    const std::vector<std::string>* names = GetCurrentTypeNames();
    if (names == nullptr)
        return SmartFilledController::GetAvailableIndices();
    std::vector<std::int32_t> indices;
    for (std::size_t i = 0; i < names->size(); ++i)
        indices.push_back(static_cast<std::int32_t>(i));
    return indices;
}

std::vector<std::string> FilterCharacteristicsController::GetAvailableNames()
{
    const std::vector<std::string>* names = GetCurrentTypeNames();
    if (names == nullptr)
        return SmartFilledController::GetAvailableNames();
    std::vector<std::string> available;
    // Keeps the sorted order of the type's list and leaves out names that the current filters do
    // not match.
    for (const std::string& name : *names)
    {
        if (mMatchingNames.count(name) != 0)
            available.push_back(name);
    }
    return available;
}

std::int32_t FilterCharacteristicsController::FindNextAvailableIndex(std::int32_t index,
                                                                     std::int32_t step,
                                                                     bool clampStep)
{
    // Steps through the same list that GetItemAt reads, so an index found here can be passed
    // there.
    const std::vector<std::string>* names = GetCurrentTypeNames();
    return FindNextIndexIn(names != nullptr ? *names : mItems, index, step, mEmptyNameCounts,
                           clampStep);
}

std::string FilterCharacteristicsController::GetItemAt(std::int32_t index)
{
    const std::vector<std::string>* names = GetCurrentTypeNames();
    const std::vector<std::string>& list = names != nullptr ? *names : mItems;
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return {};
    return list[static_cast<std::size_t>(index)];
}

void FilterCharacteristicsController::SetHoveredIndex(std::int32_t index, std::int32_t value)
{
    // The base class goes first: the highlight below uses mHoveredIndex as that call left it, not
    // the raw argument.
    SmartFilledController::SetHoveredIndex(index, value);
    if (GetCurrentTypeNames() == nullptr)
        return;
    for (const TypeComponentRegistration& registration : mTypeComponents)
    {
        if (registration.typeName == mCurrentType && registration.component != nullptr)
            registration.component->HighlightItem(mHoveredIndex, value);
    }
}

std::int32_t FilterCharacteristicsController::IndexOf(const std::string& name)
{
    const std::vector<std::string> names = GetAvailableNames();
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? 0 : static_cast<std::int32_t>(found - names.begin());
}

// The condition is replaced, while the joins are added to what the caller passed in. With "Dark"
// chosen under Styles and "Warm" listed by no type, the result accepts presets that have "Dark" of
// type Styles or "Warm" of whatever type.
void FilterCharacteristicsController::BuildCondition(const std::string& /*separator*/,
                                                     SqlQuery& condition, SqlQuery& joins)
{
    condition = SqlQuery();
    // Returning before the joins are added matters: they are inner joins, and would drop presets
    // without characteristics even though nothing is selected.
    if (mSelection.empty())
        return;
    joins.Append(" JOIN Preset_Characteristics pc0 ON pi.key_id = pc0.preset_key JOIN "
                 "Characteristics c0 ON pc0.characteristic_key = c0.key_id JOIN "
                 "Characteristics_Types ct0 ON c0.type_key = ct0.key_id ");
    // One word may stand in several types ("Ambient" a characteristic and a genre): a selected
    // word counts in the type being browsed when it is one of them, else in the types that list
    // it; only a word no type lists matches by name alone.
    condition.Append("(");
    bool first = true;
    for (const std::string& name : mSelection)
    {
        std::vector<std::string> types;
        if (const std::set<std::string>* chosen = ChosenTypes(name))
            types.assign(chosen->begin(), chosen->end());
        else
        {
            for (const auto& [type, names] : mNamesByType)
                if (std::find(names.begin(), names.end(), name) != names.end())
                    types.push_back(type);
            if (std::find(types.begin(), types.end(), mCurrentType) != types.end())
                types = {mCurrentType};
        }
        // Values are bound in the order their places appear in the text, the name before its
        // types.
        condition.Append(first ? "" : " OR ").Append("(c0.name = ").Bind(name);
        if (!types.empty())
            condition.Append(" AND ct0.name IN ( ").BindList(types).Append(" )");
        condition.Append(")");
        first = false;
    }
    // The outer parentheses hold the OR chain together if the condition is combined with others by
    // AND.
    condition.Append(")");
}

std::string FilterCharacteristicsController::TypeOfView(const IFilledComponentView* view) const
{
    // The null test is needed because removed widgets leave null components behind; without it a
    // null view would match one of them.
    for (const TypeComponentRegistration& registration : mTypeComponents)
        if (view != nullptr && registration.component == view)
            return TypeOfRegistration(registration.typeName);
    return {};
}

// Cleans up on reading, which is why it is not const. The returned pointer leads into
// mSelectedTypes and holds until that name's entry is erased.
const std::set<std::string>* FilterCharacteristicsController::ChosenTypes(const std::string& name)
{
    for (auto entry = mSelectedTypes.begin(); entry != mSelectedTypes.end();)
        entry = mSelection.count(entry->first) == 0 || entry->second.empty()
                    ? mSelectedTypes.erase(entry)
                    : std::next(entry);
    const auto found = mSelectedTypes.find(name);
    return found != mSelectedTypes.end() ? &found->second : nullptr;
}

// Traced for "Dark", not selected at first: a click under Styles selects it with the types
// {Styles}. A click under Characteristics widens them to both, a second one under Styles leaves
// {Characteristics}, and one more under Characteristics deselects the name. A view that is not a
// registered type widget gets the plain toggle.
void FilterCharacteristicsController::ToggleItemIn(const IFilledComponentView* view,
                                                   const std::string& name, bool multi, bool notify)
{
    const std::string type = TypeOfView(view);
    if (type.empty() || name.empty())
    {
        ToggleItem(name, multi, notify);
        return;
    }
    const bool selected = mSelection.count(name) != 0;
    const std::set<std::string>* chosen = selected ? ChosenTypes(name) : nullptr;
    if (!selected)
    {
        // Recorded first: the query that the toggle's notification runs reads it.
        mSelectedTypes[name] = {type};
        ToggleItem(name, multi, notify);
        return;
    }
    if (chosen == nullptr || (chosen->size() == 1 && chosen->count(type) != 0))
    {
        // Chosen here alone (or by another road): the click takes it out of the selection.
        mSelectedTypes.erase(name);
        ToggleItem(name, multi, notify);
        return;
    }
    // The set cannot become empty here: it holds at least one type other than the clicked one, as
    // the case of the clicked type alone was handled above.
    std::set<std::string>& types = mSelectedTypes[name];
    if (types.count(type) != 0)
        types.erase(type);
    else
        types.insert(type);
    // The name stays selected, so ToggleItem is not called, and the widgets and listeners have to
    // be updated from here.
    RefreshComponents();
    if (notify)
        NotifySelectionChanged();
}

bool FilterCharacteristicsController::IsSelectedIn(const IFilledComponentView* view,
                                                   const std::string& name)
{
    if (mSelection.count(name) == 0)
        return false;
    const std::string type = TypeOfView(view);
    const std::set<std::string>* chosen = ChosenTypes(name);
    // The record narrows the answer when the view belongs to a type and the name was chosen in a
    // widget; otherwise being selected is enough.
    return type.empty() || chosen == nullptr || chosen->count(type) != 0;
}
} // namespace Kestavo::JuceKestavoLib
