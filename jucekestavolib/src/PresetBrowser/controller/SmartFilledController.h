#pragma once

#include "Catalogue/SqlQuery.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace juce
{
class Button;
class Component;
} // namespace juce

namespace Kestavo::JuceKestavoLib
{
class IFilledComponentView;
class PresetBrowserController;

/** What SmartFilledController::Init copies: the catalogue table of the names and how the
    browser's queries reach it. */
struct SmartFilledSettings
{
    /** Catalogue table of the names, such as "Types_V2". */
    std::string tableName;
    /** Column of Preset_Id holding the table's key, such as "type_v2". */
    std::string presetColumn;
    /** "Types": the descriptions' table_display_name and the usage events' name. */
    std::string displayName;
    /** The table's alias in the browser's queries, such as "t". */
    std::string alias;
    /** An optional fixed condition on a column of the table, with its value (bound). */
    std::string conditionColumn;
    std::string conditionValue;
    /** 0: " = ", 1: " != ", any other value no operator. */
    std::int32_t conditionOperator = 0;
    bool sorted = true;
    bool multiSelect = false;
};

/** A widget that shows the subtypes (or characteristics) of one type; the widget may be null. */
struct TypeComponentRegistration
{
    std::string typeName;
    IFilledComponentView* component = nullptr;
};

/**
 * The model behind one filter list of the preset browser: the names of one catalogue table, the
 * names selected, the names that still lead to presets under the other filters, their
 * descriptions, and the list and grid widgets that show them. It turns the selection into the
 * condition of the browser's preset query, runs the query that lists its own names, and reacts to
 * clicks, hovering and keyboard or encoder navigation.
 *
 * The entry "All" (when the list has it) stands for no filter. Names are UTF-8 byte strings.
 * Every text that reaches a statement is bound; keys read back are integers.
 *
 * Owns only its strings and containers: the widgets and the browser controller belong to others,
 * and a widget that goes is removed first. Without a browser controller no query runs and no
 * usage event is sent. @thread message
 */
class SmartFilledController
{
public:
    static constexpr const char* kAllItem = "All";

    SmartFilledController() = default;
    /** Detaches itself from the widgets still registered (SetFilterController(nullptr)). */
    virtual ~SmartFilledController();

    SmartFilledController(const SmartFilledController&) = delete;
    SmartFilledController& operator=(const SmartFilledController&) = delete;

    /** Copies the settings, keeps the browser controller and reads the descriptions of the
        display name's names. Loads no items. */
    virtual void Init(const SmartFilledSettings& settings, PresetBrowserController* browser);

    /** A widget that goes: it leaves mFilledComponents (and the secondary place). */
    virtual void RemoveFilledComponent(IFilledComponentView* component);
    /** Forgets every widget and the secondary one, detaching itself from them. */
    virtual void ClearFilledComponents();

    /**
     * The query listing this filter's names under the browser's other filters:
     * prefix + "SELECT DISTINCT <alias>.<name column> " + extra columns + " FROM Preset_Id pi " +
     * joins + condition, then the fixed condition. Ordered by SortItems, not by the query.
     */
    virtual SqlQuery BuildItemsQuery(const SqlQuery& joins, const SqlQuery& condition,
                                     const std::string& alias, const SqlQuery& extraColumns,
                                     const std::string& prefix);

    /** Replaces the items with the first column of the query's rows ("All" first when shown),
        sorted; the matching names become the items; with the flag a selected name that is no
        longer listed is dropped (without notification). */
    virtual void LoadItems(const SqlQuery& query, bool dropVanishedSelection);

    /** A stable sort ignoring case (see CompareNamesIgnoringCase) when mSorted is set. */
    virtual void SortItems(std::vector<std::string>& names);

    /** The first non-empty image path one of the widgets gives for the name; "" when none. */
    virtual std::string GetItemImagePath(const std::string& name);

    /** An item was clicked: with the multi-select setting or the command key held the view's
        result button stays (signal true); otherwise, when asked, the view closes its filter
        panels and the signal says false. Needs the browser controller and its view. */
    virtual void OnItemChosen(bool closePanels, std::int32_t first, std::int32_t second);

    /** An item is hovered: hands the browser view its description (nothing for a null item or
        without a view). */
    virtual void ShowItemDescription(juce::Button* item, float value, bool firstInRow,
                                     bool lastInRow);

    /** The same for an item that is any component, with its text given. */
    void ShowItemDescription(const juce::Component& item, const std::string& text, float value,
                             bool firstInRow, bool lastInRow);

    virtual void ClearSelection(bool notify);

    /** Refills every widget and the secondary one from mItems. */
    virtual void RefreshComponents();

    /** The browser refreshes its results (RefreshAll). */
    virtual void NotifySelectionChanged();

    /** Hovers the index (-1: none) in every widget; the first one scrolls to it. */
    virtual void SetHoveredIndex(std::int32_t index, std::int32_t value);

    /** Toggles the hovered item (no multi, no notification) and redraws it. */
    virtual void ToggleHoveredItem();

    virtual std::vector<std::int32_t> GetAvailableIndices();
    virtual std::vector<std::string> GetAvailableNames();
    /** Ascending indexes of the items that match; empty without a browser controller. */
    virtual std::vector<std::int32_t> GetMatchingIndices();
    virtual std::int32_t FindNextAvailableIndex(std::int32_t index, std::int32_t step,
                                                bool clampStep);
    /** "" outside the list. */
    virtual std::string GetItemAt(std::int32_t index);
    /** Called when a single-select click replaces the selection; nothing here. */
    virtual void OnSelectionReplaced();
    /** -1 when absent. */
    virtual std::int32_t IndexOf(const std::string& name);

    /** The condition of the selection, separated by `separator` ("(type_v2=3 OR type_v2=7)");
        empty for no selection. The base leaves the joins alone. */
    virtual void BuildCondition(const std::string& separator, SqlQuery& condition, SqlQuery& joins);

    /** Registers a widget once (null ignored) and fills it. */
    void AddFilledComponent(IFilledComponentView* component);

    /** Shows or hides the widgets (a hidden list with a selection stays in its reduced
        display); disabled widgets are left alone unless they react while disabled. */
    void SetDisplayFlag(bool shown);

    /** Adds or removes the "All" entry; hidden, it counts for selections only. */
    void SetAllItem(bool present, bool hidden);

    /** A click: a selected name leaves the selection; another one joins it (multi) or replaces
        it (single, OnSelectionReplaced); then a refresh, the notification when asked, and the
        tag and playlist views. */
    void ToggleItem(const std::string& name, bool multi, bool notify);

    /** A click in one widget of the filter: ToggleItem here; a filter whose widgets show
        separate dimensions keeps the widget's dimension with the name. */
    virtual void ToggleItemIn(const IFilledComponentView* view, const std::string& name, bool multi,
                              bool notify);

    /** Whether the name shows selected in that widget: in the selection here; a filter of
        several dimensions answers for the widget's dimension. */
    virtual bool IsSelectedIn(const IFilledComponentView* view, const std::string& name);

    /** Makes the names the selection ("All" on a list that has it: none). Nothing at all when
        both are empty. */
    void SetSelection(const std::vector<std::string>& names, bool notify);

    void SetMatchingNames(const std::vector<std::string>& names);
    void SetMatchingNameSet(const std::set<std::string>& names);
    bool IsMatching(const std::string& name) const;

    /** The selection in byte-wise ascending order. */
    std::vector<std::string> GetSelection() const;

    bool IsItemAvailable(const std::string& name, bool emptyNameCounts) const;
    std::vector<std::int32_t> CollectAvailableIndices(const std::vector<std::string>& names,
                                                      bool emptyNameCounts) const;

    /** Arrow-key and encoder navigation over `names` from `index` by `step` (clamped to -1..1
        when asked): the next available entry (or "All"), wrapping round when mWrapNavigation is
        set; at an end, the index itself when its entry is available, else the last or the first
        index. */
    std::int32_t FindNextIndexIn(const std::vector<std::string>& names, std::int32_t index,
                                 std::int32_t step, bool emptyNameCounts, bool clampStep) const;

    /** The key condition of the names (empty names dropped): the keys of the table's rows of
        those names, each as "<preset column>=<key>", joined by the separator in parentheses. */
    void BuildSelectionCondition(const std::string& separator, SqlQuery& condition,
                                 const std::vector<std::string>& names);

    /** The widget shown beside the lists (home page); may be null. */
    IFilledComponentView* GetSecondaryComponent() const { return mSecondaryComponent; }

    void SetSecondaryComponentPointer(IFilledComponentView* component)
    {
        mSecondaryComponent = component;
    }

    const std::vector<IFilledComponentView*>& GetFilledComponents() const
    {
        return mFilledComponents;
    }

    /** Whether `a` sorts before `b` ignoring case: characters upper-cased in the global locale
        and compared as signed bytes (so UTF-8 bytes from 0x80 sort before ASCII); a proper
        prefix sorts first. */
    static bool CompareNamesIgnoringCase(const std::string& a, const std::string& b);

    PresetBrowserController* mBrowserController = nullptr;
    std::vector<IFilledComponentView*> mFilledComponents;
    IFilledComponentView* mSecondaryComponent = nullptr;
    std::string mTableName;
    std::string mPresetColumn;
    std::string mDisplayName;
    std::string mAlias;
    std::string mConditionColumn;
    std::string mConditionValue;
    std::int32_t mConditionOperator = 0;
    bool mSorted = true;
    bool mMultiSelect = false;
    /** Read by the browser controller: the filter takes part in matching updates. */
    bool mEnabled = true;
    bool mShown = true;
    /** Read by the browser controller: recompute this list's matching names. */
    bool mUpdateMatching = true;
    /** Told each time the browser page marks this filter's panel open; may be empty. */
    std::function<void()> mPanelOpenedObserver;
    /** While shown, every name counts as available. */
    bool mAllAvailable = false;
    bool mEmptyNameCounts = true;
    bool mWrapNavigation = false;
    bool mHasAllItem = false;
    /** "All" counts for selections but stays out of mItems and mMatchingNames. */
    bool mAllItemHidden = false;
    std::int32_t mHoveredIndex = -1;
    /** The names are the table's display_name column instead of name. */
    bool mUseDisplayName = false;
    std::vector<std::string> mItems;
    std::set<std::string> mSelection;
    std::set<std::string> mMatchingNames;
    std::map<std::string, std::string> mDescriptions;

protected:
    /** "display_name" or "name". */
    const char* GetNameColumn() const { return mUseDisplayName ? "display_name" : "name"; }

    /** Whether "All" is listed (present and not hidden). */
    bool ShowsAllItem() const { return mHasAllItem && !mAllItemHidden; }

    /** Fills one widget with names (false, true), skipping null. */
    static void Fill(IFilledComponentView* component, const std::vector<std::string>& names);
};
} // namespace Kestavo::JuceKestavoLib
