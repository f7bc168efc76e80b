/*
 * Runs one filter of the browser: it loads the item names from the catalogue, tracks which are
 * selected and which match, and pushes the list to the attached widgets. Init has to come first,
 * because the queries are built from the table, column and alias it copies. ToggleItem and
 * SetSelection change the selection, refresh the widgets and, when asked, tell the browser
 * controller. BuildCondition turns the selection into an SQL condition on the preset rows. Widgets
 * are held by plain pointer, so they are told to let go when the controller ends and must be
 * removed when they end first.
 */
#include "PresetBrowser/controller/SmartFilledController.h"

#include "Catalogue/CatalogueNames.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/IFilledComponentView.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <juce_gui_basics/juce_gui_basics.h>
#include <locale>
#include <nlohmann/json.hpp>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** A row of (name, description): both non-null set the name's description. */
int DescriptionRowCallback(void* data, int columnCount, char** texts, char** /*names*/)
{
    if (data == nullptr || columnCount < 2 || texts[0] == nullptr || texts[1] == nullptr)
        return 0;
    (*static_cast<std::map<std::string, std::string>*>(data))[texts[0]] = texts[1];
    return 0;
}

/** Appends the first column of each row that has one (null adds nothing). */
int ItemRowCallback(void* data, int columnCount, char** texts, char** /*names*/)
{
    if (data == nullptr || columnCount < 1 || texts[0] == nullptr)
        return 0;
    static_cast<std::vector<std::string>*>(data)->emplace_back(texts[0]);
    return 0;
}

/** Collects the integer key of each row; a row of another width stops the query, a null or
    non-integer key adds nothing. */
int KeyRowCallback(void* data, int columnCount, char** texts, char** /*names*/)
{
    if (data == nullptr)
        return 0;
    // A non-zero return stops the query, while 0 skips the row and goes on.
    if (columnCount != 1)
        return 1;
    if (texts[0] == nullptr)
        return 0;
    if (const auto key = ParseKeyText(texts[0]))
        static_cast<std::vector<std::int64_t>*>(data)->push_back(*key);
    return 0;
}

// Text for the operator code of the extra condition; other codes give an empty text.
const char* OperatorText(std::int32_t op)
{
    switch (op)
    {
        case 0:
            return " = ";
        case 1:
            return " != ";
        default:
            return "";
    }
}

// True for a usable position. The sign is tested before the cast, so -1, the answer of IndexOf for
// an unknown name, is outside.
bool Inside(std::int32_t index, std::size_t size)
{
    return index >= 0 && static_cast<std::size_t>(index) < size;
}
} // namespace

// Accepts null, which lets RefreshComponents pass the secondary widget without checking it.
void SmartFilledController::Fill(IFilledComponentView* component,
                                 const std::vector<std::string>& names)
{
    if (component != nullptr)
        component->FillItems(names, false, true);
}

// Copies the settings and loads the descriptions stored under the display name. Without a browser
// there is no catalogue to ask, so the settings are kept and the descriptions stay as they are.
void SmartFilledController::Init(const SmartFilledSettings& settings,
                                 PresetBrowserController* browser)
{
    mTableName = settings.tableName;
    mPresetColumn = settings.presetColumn;
    mDisplayName = settings.displayName;
    mAlias = settings.alias;
    mConditionColumn = settings.conditionColumn;
    mConditionValue = settings.conditionValue;
    mConditionOperator = settings.conditionOperator;
    mSorted = settings.sorted;
    mMultiSelect = settings.multiSelect;
    mBrowserController = browser;
    if (mBrowserController == nullptr)
        return;
    SqlQuery query("SELECT name, description FROM Descriptions WHERE table_display_name=");
    query.Bind(mDisplayName);
    mBrowserController->mModel.mCatalogue.execute(query, &DescriptionRowCallback, &mDescriptions);
}

// Attached widgets hold a pointer back to this controller; resetting it keeps them from calling a
// destroyed object.
SmartFilledController::~SmartFilledController()
{
    for (IFilledComponentView* component : mFilledComponents)
        component->SetFilterController(nullptr);
    if (mSecondaryComponent != nullptr)
        mSecondaryComponent->SetFilterController(nullptr);
}

// Only compares the pointer and never calls the widget, so a widget may use it while being
// destroyed. A pointer that is not attached changes nothing.
void SmartFilledController::RemoveFilledComponent(IFilledComponentView* component)
{
    mFilledComponents.erase(
        std::remove(mFilledComponents.begin(), mFilledComponents.end(), component),
        mFilledComponents.end());
    if (mSecondaryComponent == component)
        mSecondaryComponent = nullptr;
}

void SmartFilledController::ClearFilledComponents()
{
    // A copy: a widget told to detach may call back into this controller.
    const std::vector<IFilledComponentView*> components = std::exchange(mFilledComponents, {});
    // Both members are empty before the first widget is told, so a RemoveFilledComponent call made
    // in return finds nothing to erase and cannot disturb the loop.
    IFilledComponentView* secondary = std::exchange(mSecondaryComponent, nullptr);
    for (IFilledComponentView* component : components)
        component->SetFilterController(nullptr);
    if (secondary != nullptr)
        secondary->SetFilterController(nullptr);
}

// Puts together the query for the distinct names that presets use. The alias must be one that the
// joins define. With alias p, name column name and no extras it starts as SELECT DISTINCT p.name,
// followed by the preset table, the joins and the condition. Table and column names go in as text,
// the condition value is bound.
SqlQuery SmartFilledController::BuildItemsQuery(const SqlQuery& joins, const SqlQuery& condition,
                                                const std::string& alias,
                                                const SqlQuery& extraColumns,
                                                const std::string& prefix)
{
    SqlQuery query(prefix);
    query.Append("SELECT DISTINCT ")
        .Append(alias)
        .Append(".")
        .Append(GetNameColumn())
        .Append(" ")
        .Append(extraColumns)
        .Append(" FROM Preset_Id pi ")
        .Append(joins)
        .Append(condition);
    if (!mConditionColumn.empty())
    {
        // A non-empty condition has to bring its own WHERE, since only AND is added after it.
        query.Append(condition.IsEmpty() ? " WHERE " : " AND ")
            .Append(alias)
            .Append(".")
            .Append(mConditionColumn)
            .Append(OperatorText(mConditionOperator))
            .Bind(mConditionValue);
    }
    return query;
}

// Replaces the items with the query's first column, after the All item when that is shown. Without
// a browser the query is skipped.
void SmartFilledController::LoadItems(const SqlQuery& query, bool dropVanishedSelection)
{
    mItems.clear();
    if (ShowsAllItem())
        mItems.emplace_back(kAllItem);
    if (mBrowserController != nullptr)
        mBrowserController->mModel.mCatalogue.execute(query, &ItemRowCallback, &mItems);
    SortItems(mItems);
    // Every loaded item counts as matching until a narrower set is given; this call also refreshes
    // the widgets.
    SetMatchingNames(mItems);
    if (dropVanishedSelection)
    {
        for (auto it = mSelection.begin(); it != mSelection.end();)
        {
            // erase returns the next position, so the loop steps forward only when the name is
            // kept. Dropping a name here sends no selection notice.
            if (std::find(mItems.begin(), mItems.end(), *it) == mItems.end())
                it = mSelection.erase(it);
            else
                ++it;
        }
    }
}

// Strict ordering for the sort, upper-casing byte by byte with the global locale. Bass comes
// before bassoon: the first four letters are equal and 4 is less than 7. Bass and BASS are equal,
// as neither is less than the other.
bool SmartFilledController::CompareNamesIgnoringCase(const std::string& a, const std::string& b)
{
    const std::locale locale;
    const std::size_t length = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < length; ++i)
    {
        // As signed values, bytes from 0x80 up are negative and sort before ASCII letters: 0xC3
        // counts as -61, the letter A as 65.
        const auto left = static_cast<signed char>(std::toupper(a[i], locale));
        const auto right = static_cast<signed char>(std::toupper(b[i], locale));
        if (left != right)
            return left < right;
    }
    return a.size() < b.size();
}

// The stable sort keeps names that differ only in case in the order the query gave them. Unsorted
// filters keep the query order throughout.
void SmartFilledController::SortItems(std::vector<std::string>& names)
{
    if (mSorted)
        std::stable_sort(names.begin(), names.end(), &CompareNamesIgnoringCase);
}

// Asks the filled widgets in the order they were attached and takes the first non-empty path; the
// secondary widget is not asked. Empty when none has an image.
std::string SmartFilledController::GetItemImagePath(const std::string& name)
{
    for (IFilledComponentView* component : mFilledComponents)
    {
        if (component == nullptr)
            continue;
        std::string path = component->GetItemImagePath(name, false, false);
        if (!path.empty())
            return path;
    }
    return {};
}

// Decides what the page does after a click on an item. While several items can be picked, by
// setting or with the command key held, the panels stay open and the result button is shown.
// Otherwise the panels close, if the caller wants that, and the button is hidden.
void SmartFilledController::OnItemChosen(bool closePanels, std::int32_t first, std::int32_t second)
{
    if (mBrowserController == nullptr || mBrowserController->mBrowserView == nullptr)
        return;
    IPresetBrowserView& view = *mBrowserController->mBrowserView;
    if (mMultiSelect || juce::ModifierKeys::getCurrentModifiers().isCommandDown())
    {
        view.EmitShowHideResultButton(true);
        return;
    }
    if (closePanels)
    {
        view.CloseFilterPanelsForItem(first, second);
        view.EmitShowHideResultButton(false);
    }
}

void SmartFilledController::ShowItemDescription(juce::Button* item, float value, bool firstInRow,
                                                bool lastInRow)
{
    if (item == nullptr)
        return;
    ShowItemDescription(*item, item->getButtonText().toStdString(), value, firstInRow, lastInRow);
}

// Collects what the page needs to show an item's description. The shown text is first resolved to
// the name used in the tables, and both the description and the image are looked up by that name.
// An item without a description still gets a request.
void SmartFilledController::ShowItemDescription(const juce::Component& itemComponent,
                                                const std::string& text, float value,
                                                bool firstInRow, bool lastInRow)
{
    const juce::Component* item = &itemComponent;
    ItemDescriptionRequest request;
    request.text = text;
    request.name = ResolveInstrumentTableName(request.text);
    if (const auto found = mDescriptions.find(request.name); found != mDescriptions.end())
        request.description = found->second;
    if (mBrowserController == nullptr || mBrowserController->mBrowserView == nullptr)
        return;
    const juce::Rectangle<int> bounds = item->getScreenBounds();
    // Centre of the item in screen coordinates, with integer division: left edge 100 and width 41
    // give 120.
    request.centreX = bounds.getX() + bounds.getWidth() / 2;
    request.centreY = bounds.getY() + bounds.getHeight() / 2;
    request.imagePath = GetItemImagePath(request.name);
    request.value = value;
    request.firstInRow = firstInRow;
    request.lastInRow = lastInRow;
    mBrowserController->mBrowserView->ShowItemDescriptionHook(*this, request);
}

void SmartFilledController::ClearSelection(bool notify)
{
    SetSelection({}, notify);
}

void SmartFilledController::RefreshComponents()
{
    for (IFilledComponentView* component : mFilledComponents)
        Fill(component, mItems);
    Fill(mSecondaryComponent, mItems);
}

void SmartFilledController::NotifySelectionChanged()
{
    if (mBrowserController != nullptr)
        mBrowserController->OnFilterSelectionChanged(*this);
}

// The index is stored unchecked, so ToggleHoveredItem tests it before use. All filled widgets
// highlight the item, but only the first one scrolls to it.
void SmartFilledController::SetHoveredIndex(std::int32_t index, std::int32_t value)
{
    mHoveredIndex = index;
    for (IFilledComponentView* component : mFilledComponents)
        component->HighlightItem(index, value);
    if (!mFilledComponents.empty())
        mFilledComponents.front()->ScrollToItem(index);
}

// Toggles the hovered item as a single choice and without notice, so OnFilterSelectionChanged is
// not called from here. An index outside the items does nothing.
void SmartFilledController::ToggleHoveredItem()
{
    if (!Inside(mHoveredIndex, mItems.size()))
        return;
    const std::int32_t index = mHoveredIndex;
    // A copy: the toggle refreshes the items.
    const std::string name = mItems[static_cast<std::size_t>(index)];
    ToggleItem(name, false, false);
    for (IFilledComponentView* component : mFilledComponents)
        component->RefreshItem(index);
    if (mSecondaryComponent != nullptr)
        mSecondaryComponent->RefreshItem(index);
}

std::vector<std::int32_t> SmartFilledController::GetAvailableIndices()
{
    return CollectAvailableIndices(mItems, mEmptyNameCounts);
}

std::vector<std::string> SmartFilledController::GetAvailableNames()
{
    std::vector<std::string> names;
    for (const std::int32_t index : GetAvailableIndices())
    {
        if (Inside(index, mItems.size()))
            names.push_back(mItems[static_cast<std::size_t>(index)]);
    }
    return names;
}

// Looks at the matching names alone. Unlike GetAvailableIndices it ignores the selection, the
// shown flag and the flag that makes all items available.
std::vector<std::int32_t> SmartFilledController::GetMatchingIndices()
{
    std::vector<std::int32_t> indices;
    if (mBrowserController == nullptr)
        return indices;
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        if (mMatchingNames.count(mItems[i]) != 0)
            indices.push_back(static_cast<std::int32_t>(i));
    }
    return indices;
}

std::int32_t SmartFilledController::FindNextAvailableIndex(std::int32_t index, std::int32_t step,
                                                           bool clampStep)
{
    return FindNextIndexIn(mItems, index, step, mEmptyNameCounts, clampStep);
}

// An index outside the list gives an empty name instead of an error.
std::string SmartFilledController::GetItemAt(std::int32_t index)
{
    return Inside(index, mItems.size()) ? mItems[static_cast<std::size_t>(index)] : std::string();
}

// Empty here. ToggleItem calls it when a single choice replaces the old one, after the clear and
// before the insert, so the selection is empty at that moment.
void SmartFilledController::OnSelectionReplaced()
{
}

std::int32_t SmartFilledController::IndexOf(const std::string& name)
{
    const auto found = std::find(mItems.begin(), mItems.end(), name);
    return found == mItems.end() ? -1 : static_cast<std::int32_t>(found - mItems.begin());
}

// Starts from an empty condition and leaves the joins alone. With nothing selected the condition
// stays empty, which means that this filter does not restrict the presets.
void SmartFilledController::BuildCondition(const std::string& separator, SqlQuery& condition,
                                           SqlQuery& /*joins*/)
{
    condition = SqlQuery();
    if (!mSelection.empty() || !mConditionColumn.empty())
        BuildSelectionCondition(separator, condition, GetSelection());
}

// Ignores null and widgets already attached, so binding twice is harmless. A new widget gets the
// current items at once, without waiting for the next load.
void SmartFilledController::AddFilledComponent(IFilledComponentView* component)
{
    if (component == nullptr || std::find(mFilledComponents.begin(), mFilledComponents.end(),
                                          component) != mFilledComponents.end())
        return;
    mFilledComponents.push_back(component);
    Fill(component, mItems);
}

// Shows or hides the filter's widgets. A hidden filter with a selection stays visible so that the
// choice can still be seen: shown false with one selected name gives visible true and display flag
// true, while shown true gives visible true and flag false.
void SmartFilledController::SetDisplayFlag(bool shown)
{
    mShown = shown;
    const bool hasSelection = !mSelection.empty();
    // The copy lets the secondary widget share the loop; its entry may be null, hence the check
    // below.
    std::vector<IFilledComponentView*> components = mFilledComponents;
    components.push_back(mSecondaryComponent);
    for (IFilledComponentView* component : components)
    {
        if (component == nullptr)
            continue;
        if (DeclarativeUI::SmartComponent* smart = component->GetSmartComponent())
        {
            // A disabled component that does not react to the mouse keeps its state, and the
            // refresh at the end of the loop is skipped for it too.
            if (smart->IsDisabledForEvents() && !smart->GetReactToMouseWhenDisabled())
                continue;
            smart->ShowOrHide(shown ? 1 : 0);
            smart->setVisible(shown || hasSelection);
        }
        component->SetDisplayFlagAndRefresh(!shown && hasSelection);
    }
}

// Acts only when the presence changes. An item that is present but hidden is noted in the flags
// and kept out of both the items and the matching names.
void SmartFilledController::SetAllItem(bool present, bool hidden)
{
    if (present == mHasAllItem)
        return;
    if (present && !hidden)
    {
        mItems.insert(mItems.begin(), kAllItem);
        mMatchingNames.insert(kAllItem);
    }
    else
    {
        if (!mItems.empty() && mItems.front() == kAllItem)
            mItems.erase(mItems.begin());
        mMatchingNames.erase(kAllItem);
    }
    mHasAllItem = present;
    mAllItemHidden = hidden;
    RefreshComponents();
}

// Flips one name in the selection. In a single-choice filter holding A, toggling B leaves B alone;
// with multi set it gives A and B, and toggling B again gives A. Only selecting is logged as
// usage, deselecting is not.
void SmartFilledController::ToggleItem(const std::string& name, bool multi, bool notify)
{
    if (mSelection.count(name) != 0)
    {
        mSelection.erase(name);
    }
    else
    {
        if (!mMultiSelect && !multi)
        {
            mSelection.clear();
            OnSelectionReplaced();
        }
        mSelection.insert(name);
        if (mBrowserController != nullptr && mBrowserController->mPresetManager != nullptr)
            mBrowserController->mPresetManager->LogUsageEvent("Filter", mDisplayName,
                                                              nlohmann::json(name), 1);
    }
    // The widgets are refreshed before the browser controller hears of the change, and the user
    // preset views come last, even when notify is false.
    RefreshComponents();
    if (notify)
        NotifySelectionChanged();
    if (mBrowserController != nullptr)
        RefreshUserPresetViews(mBrowserController->mUserPresetViews);
}

// The view is ignored because this class keeps one selection for all its widgets; IsSelectedIn
// does the same.
void SmartFilledController::ToggleItemIn(const IFilledComponentView* /*view*/,
                                         const std::string& name, bool multi, bool notify)
{
    ToggleItem(name, multi, notify);
}

bool SmartFilledController::IsSelectedIn(const IFilledComponentView* /*view*/,
                                         const std::string& name)
{
    return mSelection.count(name) != 0;
}

// Replaces the whole selection; duplicates collapse in the set. Clearing an empty selection
// returns early, with no refresh and no notice.
void SmartFilledController::SetSelection(const std::vector<std::string>& names, bool notify)
{
    if (names.empty() && mSelection.empty())
        return;
    mSelection = std::set<std::string>(names.begin(), names.end());
    // Choosing the All item means no restriction, so All together with Bass ends as an empty
    // selection.
    if (mHasAllItem && mSelection.count(kAllItem) != 0)
        mSelection.clear();
    RefreshComponents();
    if (notify)
        NotifySelectionChanged();
}

void SmartFilledController::SetMatchingNames(const std::vector<std::string>& names)
{
    SetMatchingNameSet(std::set<std::string>(names.begin(), names.end()));
}

// Replaces the matching names and refreshes the widgets. The All item, when shown, is added back
// each time, as it is no catalogue name and would otherwise stop matching.
void SmartFilledController::SetMatchingNameSet(const std::set<std::string>& names)
{
    mMatchingNames = names;
    if (ShowsAllItem())
        mMatchingNames.insert(kAllItem);
    RefreshComponents();
}

bool SmartFilledController::IsMatching(const std::string& name) const
{
    return mMatchingNames.count(name) != 0;
}

std::vector<std::string> SmartFilledController::GetSelection() const
{
    return {mSelection.begin(), mSelection.end()};
}

// The order of the tests matters. A selected name stays available even when the filter is hidden
// or the name no longer matches, so it can still be reached and deselected. After that a hidden
// filter offers nothing, and only then do the flag for all items and the matching names count.
bool SmartFilledController::IsItemAvailable(const std::string& name, bool emptyNameCounts) const
{
    if (name.empty() && !emptyNameCounts)
        return false;
    if (mSelection.count(name) != 0)
        return true;
    if (!mShown)
        return false;
    if (mAllAvailable)
        return true;
    return mMatchingNames.count(name) != 0;
}

std::vector<std::int32_t>
SmartFilledController::CollectAvailableIndices(const std::vector<std::string>& names,
                                               bool emptyNameCounts) const
{
    std::vector<std::int32_t> indices;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        if (IsItemAvailable(names[i], emptyNameCounts))
            indices.push_back(static_cast<std::int32_t>(i));
    }
    return indices;
}

// Finds the next available position from index in steps of step. With A, B, C, index 0, step 1 and
// B unavailable, it passes 1 and returns 2. A step of 0 or an empty list returns the index
// unchanged.
std::int32_t SmartFilledController::FindNextIndexIn(const std::vector<std::string>& names,
                                                    std::int32_t index, std::int32_t step,
                                                    bool emptyNameCounts, bool clampStep) const
{
    if (step == 0 || names.empty())
        return index;
    if (clampStep)
        step = std::clamp(step, -1, 1);
    // Lists are far below 2^31 entries; the arithmetic runs in 64 bits so no step overflows.
    const auto count = static_cast<std::int64_t>(names.size());
    const std::string current =
        Inside(index, names.size()) ? names[static_cast<std::size_t>(index)] : std::string();
    std::int64_t next = static_cast<std::int64_t>(index) + step;
    const auto inside = [count](std::int64_t position)
    { return position >= 0 && position < count; };
    // Stops at an available name, at the All item, back at the start or outside the list; the code
    // after it tells these apart by the position.
    const auto walk = [&]()
    {
        while (inside(next) && next != index)
        {
            const std::string& name = names[static_cast<std::size_t>(next)];
            if (IsItemAvailable(name, emptyNameCounts) || (mHasAllItem && name == kAllItem))
                break;
            next += step;
        }
    };
    walk();
    if (!inside(next) && mWrapNavigation)
    {
        // Adding count first handles a step below zero: with 3 names, -1 becomes 2 and 3 becomes
        // 0. The second walk ends at the start at the latest when it moves by single steps.
        next = (next + count) % count;
        walk();
    }
    if (inside(next))
        return static_cast<std::int32_t>(next);
    // Nothing was found on the way: stay if the current item is available, otherwise go to the end
    // that was passed, such as 2 of 3 names when moving forward.
    if (IsItemAvailable(current, emptyNameCounts))
        return index;
    return next >= count ? static_cast<std::int32_t>(count - 1) : 0;
}

// Works in two steps: the names are looked up as keys in the filter's table, then each key becomes
// one comparison on the preset column. Keys 3 and 7 with column pi.pack and separator OR give
// (pi.pack=3 OR pi.pack=7). Empty names are dropped, and if no key is found an empty condition
// stays empty.
void SmartFilledController::BuildSelectionCondition(const std::string& separator,
                                                    SqlQuery& condition,
                                                    const std::vector<std::string>& names)
{
    std::vector<std::string> kept;
    for (const std::string& name : names)
    {
        if (!name.empty())
            kept.push_back(name);
    }
    if (kept.empty() || mBrowserController == nullptr)
        return;
    SqlQuery keyQuery("SELECT key_id FROM ");
    keyQuery.Append(mTableName).Append(" WHERE ").Append(GetNameColumn());
    if (!mConditionColumn.empty())
    {
        keyQuery.Append(" IN (").BindList(kept).Append(") AND ").Append(mConditionColumn);
        keyQuery.Append(" = ").Bind(mConditionValue);
    }
    else
    {
        keyQuery.Append(" IN(").BindList(kept).Append(")");
    }
    std::vector<std::int64_t> keys;
    mBrowserController->mModel.mCatalogue.execute(keyQuery, &KeyRowCallback, &keys);
    // BuildCondition passes an empty condition. One that already has text is continued with the
    // separator and must contain the open parenthesis that the last append closes.
    bool first = condition.IsEmpty();
    for (const std::int64_t key : keys)
    {
        condition.Append(first ? "(" : separator)
            .Append(mPresetColumn)
            .Append("=")
            .AppendInteger(key);
        first = false;
    }
    if (!condition.IsEmpty())
        condition.Append(")");
}
} // namespace Kestavo::JuceKestavoLib
