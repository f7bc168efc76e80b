/*
 * Keeps the list of active filter chips in step with the browser's filter panels. Refresh walks
 * the panels in a fixed order, and SyncWithComponent compares each with the entries of its
 * category, dropping those the panel no longer lists or selects and adding selected names that
 * have none. Control also runs the other way: an entry's action toggles its value in the filter
 * controller, which may lead back into Refresh while a removal or a sync is still under way. Code
 * that runs an action therefore works on copies and checks its position again afterwards.
 */
#include "PresetBrowser/controller/ActiveFilterList.h"

#include "CLog.h"
#include "PresetBrowser/controller/IFilledComponentView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/controller/Subvisitable.h"

#include <algorithm>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The filter controller of a category that toggles in the browser; null for the store ones. */
SmartFilledController* ControllerOf(PresetBrowserController& browser, std::int64_t category)
{
    switch (category)
    {
        case FilterEntry::kVariation:
            return &browser.mVariationsController;
        case FilterEntry::kType:
            return &browser.mTypesController;
        case FilterEntry::kSubtype:
            return &browser.mSubtypesController;
        case FilterEntry::kStyle:
            return &browser.mCharacteristicsController;
        case FilterEntry::kBank:
            return &browser.mPacksController;
        case FilterEntry::kDesigner:
            return &browser.mDesignersController;
        case FilterEntry::kArtist:
            return &browser.mArtistsController;
        default:
            return nullptr;
    }
}

// Keeps the first non-empty name and ignores later rows: rows "A" and "B" give "A". Returning 0
// lets the query run on to its end.
int StoreRowCallback(void* out, int columnCount, char** texts, char**)
{
    auto* name = static_cast<std::string*>(out);
    if (columnCount > 0 && texts[0] != nullptr && name->empty())
        *name = texts[0];
    return 0;
}
} // namespace

FilterEntry::FilterEntry(std::int64_t category, std::string name,
                         PresetBrowserController* browserController, PresetBrowserController* store)
    : mCategory(category)
    , mName(std::move(name))
    , mBrowser(browserController)
    , mStore(store)
{
    // kArtist, 8, is the highest category, so -1 and 9 both throw. A new category above it needs
    // this limit raised as well as a case in ControllerOf.
    if (category < 0 || category > kArtist)
        throw std::runtime_error("Filter callback not found");
    if (category == kStoreBank || category == kStorePreset)
    {
        // The store page's controller is not built: a store value has nothing to show yet.
        mAction = [category](const std::string& value, PresetBrowserController* browser,
                             PresetBrowserController* storeController)
        {
            if (storeController == nullptr || browser == nullptr)
                return;
            const std::string pack =
                category == kStorePreset ? FindStorePackOfPreset(*browser, value) : value;
            CLog::Log("preset", LogLevel::Warning, "[FilterEntry] no store page shows ", pack);
        };
        return;
    }
    // The action captures the category alone and receives the name and controllers as arguments,
    // so a copied entry's action holds no reference to the entry it was copied from.
    mAction = [category](const std::string& value, PresetBrowserController* browser,
                         PresetBrowserController*)
    {
        if (browser == nullptr)
            return;
        if (SmartFilledController* controller = ControllerOf(*browser, category))
            controller->ToggleItem(value, true, true);
    };
}

void FilterEntry::RunAction() const
{
    mAction(mName, mBrowser, mStore);
}

std::string FilterEntry::FindStorePackOfPreset(PresetBrowserController& browser,
                                               const std::string& presetName)
{
    // Preset and pack meet through their shared product_id. Nothing orders the rows, so for a
    // preset sold in several packs the name returned is simply that of the first row delivered.
    SqlQuery query("SELECT pp.name FROM Purchasable_Packs pp INNER JOIN "
                   "Purchasable_Packs_Presets ppp WHERE ppp.name = ? AND pp.product_id = "
                   "ppp.product_id");
    query.Bind(presetName);
    std::string pack;
    try
    {
        browser.mModel.mCatalogue.execute(query, &StoreRowCallback, &pack);
    }
    catch (const std::exception& error)
    {
        // A failed query is logged and gives an empty name, even if a row had already filled the
        // pack.
        CLog::Log("preset", LogLevel::Error,
                  "[FilterEntry] store pack of a preset: ", error.what());
        return {};
    }
    return pack;
}

bool ActiveFilterList::AddFilter(FilterEntry entry)
{
    // Category and name must both match: "Ambient" as a style and "Ambient" as a bank are two
    // chips.
    const bool duplicate = std::any_of(mEntries.begin(), mEntries.end(),
                                       [&entry](const FilterEntry& e) {
                                           return e.GetCategory() == entry.GetCategory() &&
                                                  e.GetName() == entry.GetName();
                                       });
    if (duplicate)
        return false;
    mEntries.push_back(std::move(entry));
    return true;
}

void ActiveFilterList::RemoveFilter(std::int32_t index, bool runAction)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mEntries.size())
        return;
    // Copied, not referenced, because the action below may refresh the list and destroy the entry.
    const std::string name = mEntries[static_cast<std::size_t>(index)].GetName();
    const std::int64_t category = mEntries[static_cast<std::size_t>(index)].GetCategory();
    // SyncWithComponent passes false here: the panel has already changed, and running the action
    // would toggle the value once more.
    if (runAction)
    {
        // A copy: the action may refresh this list, which erases or moves the entry.
        const FilterEntry entry = mEntries[static_cast<std::size_t>(index)];
        entry.RunAction();
    }
    if (static_cast<std::size_t>(index) >= mEntries.size())
        return;
    // Finds out whether the action's refresh already did the removal. With entries A and B and
    // index 0, a refresh that drops A moves B to 0; the names differ, so B stays. Without a
    // refresh A is still at 0 and is erased below.
    const FilterEntry& still = mEntries[static_cast<std::size_t>(index)];
    if (still.GetName() != name || still.GetCategory() != category)
        return;
    // The navigation step happens for a sync that drops the last chip too, not just for a click on
    // it.
    if (mEntries.size() == 1)
    {
        if (mBrowserController != nullptr && mBrowserController->mCurrentNode != nullptr &&
            mBrowserController->mCurrentNode->mKind == 2)
            mBrowserController->mCurrentNode = mBrowserController->mCurrentNode->mParent;
        mEntries.clear();
        return;
    }
    mEntries.erase(mEntries.begin() + index);
}

void ActiveFilterList::SyncWithComponent(IFilledComponentView* panel, std::int64_t category)
{
    if (panel == nullptr)
        return;
    const std::vector<std::string> selected = panel->GetSelectedNames();
    const std::vector<std::string> names = panel->GetNames();
    // Positions are collected first and erased after the walk, since erasing during it would shift
    // the entries still to be visited.
    std::vector<std::int32_t> marked;
    for (std::size_t i = 0; i < mEntries.size(); ++i)
    {
        const FilterEntry& entry = mEntries[i];
        if (entry.GetCategory() != category)
            continue;
        // A name the panel no longer lists cannot be selected there, so its chip goes without
        // asking the panel about its state.
        if (std::find(names.begin(), names.end(), entry.GetName()) == names.end())
        {
            marked.push_back(static_cast<std::int32_t>(i));
            continue;
        }
        if (panel->IsSelected(entry.GetName()))
        {
            // Selected but disabled: the action toggles the value off in the controller, so that
            // the filter itself changes and not just the chip.
            if (panel->IsItemDisabled(entry.GetName()))
            {
                const FilterEntry copy = entry;
                copy.RunAction();
                // The action may have refreshed the list: the walk ends here, the refresh it
                // led to has brought the entries in line.
                return;
            }
            continue;
        }
        marked.push_back(static_cast<std::int32_t>(i));
    }
    // Highest position first, so the lower ones stay valid. For marked 1 and 3, erasing 3 leaves 1
    // in place; erasing 1 first would move the other entry to 2.
    for (auto index = marked.rbegin(); index != marked.rend(); ++index)
        RemoveFilter(*index, false);
    for (const std::string& name : selected)
    {
        // Names that already have an entry keep their place; new ones go to the end, in the order
        // the panel gave them.
        const bool present =
            std::any_of(mEntries.begin(), mEntries.end(),
                        [&](const FilterEntry& e)
                        { return e.GetCategory() == category && e.GetName() == name; });
        if (!present)
            AddFilter(FilterEntry(category, name, mBrowserController, mStoreController));
    }
}

void ActiveFilterList::Refresh()
{
    if (mBrowserController == nullptr)
        return;
    PresetBrowserController& browser = *mBrowserController;
    const auto panels = [this](SmartFilledController& controller, std::int64_t category)
    {
        // A copy: a sync may run a filter action that changes the controller's widgets.
        const std::vector<IFilledComponentView*> components = controller.GetFilledComponents();
        for (IFilledComponentView* component : components)
            SyncWithComponent(component, category);
    };
    panels(browser.mTypesController, FilterEntry::kType);
    panels(browser.mSubtypesController, FilterEntry::kSubtype);
    // Copied for the same reason as the widget lists above: a sync may run an action while the
    // loop is walking.
    const std::vector<TypeComponentRegistration> subtypes =
        browser.mSubtypesController.mTypeComponents;
    for (const TypeComponentRegistration& registration : subtypes)
        SyncWithComponent(registration.component, FilterEntry::kSubtype);
    // While the variations filter is disabled its panels are not compared, so existing variation
    // entries stay as they are.
    if (browser.mVariationsController.mEnabled)
        panels(browser.mVariationsController, FilterEntry::kVariation);
    panels(browser.mCharacteristicsController, FilterEntry::kStyle);
    const std::vector<TypeComponentRegistration> styles =
        browser.mCharacteristicsController.mTypeComponents;
    for (const TypeComponentRegistration& registration : styles)
        SyncWithComponent(registration.component, FilterEntry::kStyle);
    panels(browser.mPacksController, FilterEntry::kBank);
    panels(browser.mDesignersController, FilterEntry::kDesigner);
    panels(browser.mArtistsController, FilterEntry::kArtist);
    if (mView != nullptr)
        mView->FillItems(GetNames(), false, true);
}

// Keeps the order of the entries, so a position in the result is the index RemoveFilter expects,
// as long as the list has not changed since.
std::vector<std::string> ActiveFilterList::GetNames() const
{
    std::vector<std::string> names;
    names.reserve(mEntries.size());
    for (const FilterEntry& entry : mEntries)
        names.push_back(entry.GetName());
    return names;
}
} // namespace Kestavo::JuceKestavoLib
