#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IFilledComponentView;
class PresetBrowserController;

/**
 * One filter value: an active filter of the chips or the filter of a search hit. Categories: 0
 * instrument variation, 1 type, 2 subtype, 3 style (characteristic), 4 bank, 5 store bank, 6
 * store preset, 7 designer, 8 artist. Its action, chosen at construction, toggles the name in
 * the browser controller's filter of that category (so an active value is unselected), without
 * clearing the others; the store categories need a store controller and do nothing without one.
 * Neither controller is owned. @thread message
 */
class FilterEntry
{
public:
    using Action = std::function<void(const std::string& name, PresetBrowserController* browser,
                                      PresetBrowserController* store)>;

    static constexpr std::int64_t kVariation = 0;
    static constexpr std::int64_t kType = 1;
    static constexpr std::int64_t kSubtype = 2;
    static constexpr std::int64_t kStyle = 3;
    static constexpr std::int64_t kBank = 4;
    static constexpr std::int64_t kStoreBank = 5;
    static constexpr std::int64_t kStorePreset = 6;
    static constexpr std::int64_t kDesigner = 7;
    static constexpr std::int64_t kArtist = 8;

    /** A category outside 0 .. 8 throws std::runtime_error "Filter callback not found". */
    FilterEntry(std::int64_t category, std::string name, PresetBrowserController* browser,
                PresetBrowserController* store);

    /** Runs the action with the entry's name and controllers. */
    void RunAction() const;

    std::int64_t GetCategory() const { return mCategory; }

    const std::string& GetName() const { return mName; }

    /** The store pack that sells a preset of that name; "" when none (or no catalogue). The
        name is a bound value. */
    static std::string FindStorePackOfPreset(PresetBrowserController& browser,
                                             const std::string& presetName);

private:
    std::int64_t mCategory;
    std::string mName;
    Action mAction;
    PresetBrowserController* mBrowser;
    PresetBrowserController* mStore;
};

/**
 * The active filter chips of the browser: one entry per value selected in one of the filter
 * panels, in the order they were added, no two of the same category and name. The browser
 * controller owns one and refreshes it after every filter change; the chips view shows its names
 * and removes a chip through RemoveFilter. @thread message
 */
class ActiveFilterList
{
public:
    /** False (and the entry dropped) for a duplicate of category and name. */
    bool AddFilter(FilterEntry entry);

    /** Removes one chip, after running its action when asked; an index outside the list does
        nothing. An action that refreshes the list meanwhile is allowed: the entry is checked
        again before it is erased. Removing the only chip also steps a current navigation node of
        kind 2 up to its parent. The view is refilled by the next Refresh. */
    void RemoveFilter(std::int32_t index, bool runAction);

    /** The entries in line with every filter panel of the browser controller, then the view
        refilled with their names; nothing without a browser controller. */
    void Refresh();

    /** The entries of that category in line with one panel; nothing for null. */
    void SyncWithComponent(IFilledComponentView* panel, std::int64_t category);

    const std::vector<FilterEntry>& GetEntries() const { return mEntries; }

    std::vector<std::string> GetNames() const;

    PresetBrowserController* mBrowserController = nullptr;
    PresetBrowserController* mStoreController = nullptr;
    IFilledComponentView* mView = nullptr;

private:
    std::vector<FilterEntry> mEntries;
};
} // namespace Kestavo::JuceKestavoLib
