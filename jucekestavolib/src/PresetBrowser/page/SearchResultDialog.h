#pragma once

#include "Catalogue/SqlQuery.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "PresetBrowser/controller/ActiveFilterList.h"
#include "xml_tools.h"

#include <array>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
class PresetBrowserController;
class SearchResultDialog;
class SmartSearchBarPresetBrowser;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** One filter category of the search: its name, catalogue table and preset column, the result
    row (section) it is shown in and how many hits a search lists. */
struct SearchCategory
{
    const char* mName;
    const char* mTable;
    const char* mColumn;
    std::int32_t mSection;
    std::int32_t mLimit;
};

/** The nine categories, by FilterEntry category. */
extern const std::array<SearchCategory, 9> kSearchCategories;

/** The category's name; above 8 throws std::runtime_error "Invalid filter type conversion.". */
std::string SearchCategoryName(std::int64_t category);

/**
 * One hit of the search (a filter value) as a button of its result row: named category name +
 * " " + hit + " Filter Result", showing the hit's name centred. A mouse down or Return applies
 * it through the dialog's search bar. @thread message
 */
class SearchResultComponent : public DeclarativeUI::SmartComponent
{
public:
    SearchResultComponent(SearchResultDialog& dialog, FilterEntry entry, std::int32_t section);

    const FilterEntry& GetEntry() const { return mEntry; }

    std::int32_t GetSection() const { return mSection; }

    std::int32_t GetIndex() const { return mIndex; }

    void SetIndex(std::int32_t index) { mIndex = index; }

    void mouseDown(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    SearchResultDialog& mDialog;
    FilterEntry mEntry;
    std::int32_t mSection;
    std::int32_t mIndex = -1;
};

/**
 * The drop-down panel of the browser's search bar ("search-result-dialog", the shared component
 * "SearchResultDialog"): for a search text it lists the types, subtypes, styles and banks of the
 * shown presets whose names contain the text, each hit in the row (section) of its category,
 * keeps as many as fit in the row, lets the arrow keys move through them and draws hits that are
 * already active filters in "item-text-color-active". The eight sections and their zones are
 * children found by name ("Type Filter Result", "Type Filter Zone", ..); the search bar owns the
 * dialog's showing and hiding. A resize of the editor hides the results. @thread message
 */
class SearchResultDialog : public DeclarativeUI::SmartComponent, public juce::ComponentListener
{
public:
    static constexpr std::int32_t kSectionCount = 8;
    static constexpr std::int32_t kItemGap = 10;
    static constexpr std::int32_t kBaseItemWidth = 30;
    static constexpr std::int32_t kWidthPerCharacter = 16;
    static constexpr std::int32_t kCornerSize = 10;
    static constexpr std::int32_t kItemHeight = 45;
    static constexpr float kFontHeight = 28.0f;
    static const std::array<const char*, kSectionCount> kSectionNames;
    static const std::array<const char*, kSectionCount> kZoneNames;
    static const std::array<const char*, kSectionCount> kSectionWords;

    SearchResultDialog(const std::string& name, PresetBrowserController& browser);
    ~SearchResultDialog() override;

    /** The "search-result-dialog" element; needs the browser controller. "search-result-width"
        is an arithmetic expression over the builder's constants, truncated. */
    static std::unique_ptr<SearchResultDialog> Create(const XmlNode* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared,
                                                      IPresetManager* presetManager);

    /** Runs the search of the text and shows the hits at (x, y) of the dialog's parent, `width`
        wide unless "search-result-width" is set. Database errors are logged by the catalogue;
        a category whose query fails lists nothing. */
    void Search(const std::string& text, std::int32_t x, std::int32_t y, std::int32_t width);
    void Hide();
    void SelectNext();
    void SelectPrevious();
    void SelectNextSection();
    void SelectPreviousSection();
    void ClearSelection();
    void UpdateResultColours();

    /** A result was pressed (mouse down or Return): the search bar applies it. */
    void OnResultPressed(std::int32_t index);

    void SetSearchBar(SmartSearchBarPresetBrowser* bar) { mSearchBar = bar; }

    /** Watches the parent the results are shown in: resizing it hides them. */
    void WatchParent(juce::Component* parent);

    bool IsShowing() const { return mShowing; }

    bool HasSelection() const { return mHasSelection; }

    std::int32_t GetSelectedIndex() const { return mSelectedIndex; }

    const std::vector<SearchResultComponent*>& GetResults() const { return mResults; }

    std::int32_t GetShownSections() const { return mShownSections; }

    DeclarativeUI::SmartComponent* GetSection(std::int32_t index) const
    {
        return mSections[static_cast<size_t>(index)];
    }

    DeclarativeUI::SmartComponent* GetZone(std::int32_t index) const
    {
        return mZones[static_cast<size_t>(index)];
    }

    PresetBrowserController& GetBrowserController() const { return mBrowser; }

    PresetBrowserController* GetStoreController() const { return mStore; }

    juce::Colour GetItemBackground() const { return mItemBackground; }

    juce::Colour GetItemTextColour() const { return mItemTextColour; }

    juce::Colour GetActiveItemTextColour() const { return mActiveItemTextColour; }

    std::int32_t GetResultWidth() const { return mResultWidth; }

    void SetColours(juce::Colour background, juce::Colour text, juce::Colour activeText);

    void SetResultWidth(std::int32_t width) { mResultWidth = width; }

    // SmartComponent.
    bool keyPressed(const juce::KeyPress& key) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void LayoutChildren() override;
    void HideComponent() override;

    // juce::ComponentListener: the watched parent.
    void componentMovedOrResized(juce::Component& component, bool wasMoved,
                                 bool wasResized) override;
    void componentBeingDeleted(juce::Component& component) override;

private:
    /** The hits of one category: its table's names used by shown presets, up to its limit. */
    std::vector<std::string> QueryNames(const SearchCategory& category, const SqlQuery& pattern);
    void DeleteResults();
    void Select(std::int32_t index);
    bool IsActiveFilter(const FilterEntry& entry) const;
    /** The result lies within the dialog's width. */
    bool Reachable(const SearchResultComponent& result) const;

    bool mShowing = false;
    PresetBrowserController& mBrowser;
    PresetBrowserController* mStore = nullptr;
    SmartSearchBarPresetBrowser* mSearchBar = nullptr;
    std::array<DeclarativeUI::SmartComponent*, kSectionCount> mSections{};
    std::array<DeclarativeUI::SmartComponent*, kSectionCount> mZones{};
    std::vector<SearchResultComponent*> mResults;
    std::int32_t mSelectedIndex = 0;
    bool mHasSelection = false;
    std::int32_t mShownSections = 0;
    juce::Colour mItemBackground{0x00FFFFFFu};
    juce::Colour mItemTextColour{0x00FFFFFFu};
    juce::Colour mActiveItemTextColour{0x00FFFFFFu};
    std::int32_t mResultWidth = 0;
    juce::Component::SafePointer<juce::Component> mWatchedParent;
    bool mSearching = false;
};
} // namespace Kestavo::JuceKestavoLib
