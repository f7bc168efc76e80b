#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace juce
{
class Button;
} // namespace juce

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SmartComponent;
} // namespace DeclarativeUI
class SmartFilledController;
class TextBox;

/** Where a filter item's description is to be shown: what the browser view is handed when the
    user hovers an item. */
struct ItemDescriptionRequest
{
    /** Centre of the item's bounds on screen, in whole pixels. */
    std::int32_t centreX = 0;
    std::int32_t centreY = 0;
    /** The item's name as the catalogue knows it (a display name resolved to the table's). */
    std::string name;
    std::string text;
    std::string description;
    std::string imagePath;
    float value = 0.0f;
    bool firstInRow = false;
    bool lastInRow = false;
};

/**
 * The operations of the preset browser view that the browser controller and its filter
 * controllers call. The view registers itself with the browser controller and unregisters before
 * it goes; the controllers only point at it. Every operation does nothing by default.
 * @thread message
 */
class IPresetBrowserView
{
public:
    virtual ~IPresetBrowserView() = default;

    /** Redraws the marks (liked, current) of the result list. */
    virtual void RefreshResultMarks() {}

    /** The body of the preset result list takes keyboard focus. */
    virtual void FocusResultList() {}

    /** The view's "Liked Sounds Button", which the tag list hands the keyboard to and from;
        null when the view has none. */
    virtual DeclarativeUI::SmartComponent* GetLikedSoundsButton() const { return nullptr; }

    /** Closes the browse popups and switches the browse toggle off. */
    virtual void LeaveBrowsePresentation() {}

    virtual void RefreshFilterSummary() {}

    /** Closes the popups and puts the result scroller back to the top. */
    virtual void ClosePopupsAndResetScroller() {}

    /** After a click on a filter item that closes the panels: the two values come from the
        clicked item. */
    virtual void CloseFilterPanelsForItem(std::int32_t /*first*/, std::int32_t /*second*/) {}

    /** The view's "ShowHideResultButton" signal; true keeps the filter panels open. */
    virtual void EmitShowHideResultButton(bool /*keepPanelsOpen*/) {}

    /** A filter item is hovered: its description may be shown. */
    virtual void ShowItemDescriptionHook(SmartFilledController& /*controller*/,
                                         const ItemDescriptionRequest& /*request*/)
    {
    }

    /** Indexes of the selected result rows. */
    virtual std::vector<std::int32_t> GetSelectedResultRows() const { return {}; }

    /** Selects one result row (-1: none) and updates the header's counts. */
    virtual void SetSelectedResult(std::int32_t /*row*/) {}

    /** After the result rows were replaced from outside the browser: the view copies its list's
        selection into the model, shows the selected and total counts and signals the change. */
    virtual void UpdateSelectionAndCounts() {}

    /** Rebuilds the result list from the model's rows. */
    virtual void RebuildResultList() {}

    /** The result list's entry of the preset of that key shows it liked or not and repaints;
        nothing when the list has no such entry. */
    virtual void SetResultEntryLiked(std::int64_t /*presetKey*/, bool /*liked*/) {}

    /** Selects the current preset's row again after a rebuild. */
    virtual void ReselectCurrentPreset() {}

    /** Scrolls the selected result row into view. */
    virtual void ScrollSelectionIntoView() {}

    /** Empties the search field. */
    virtual void ClearSearchField() {}

    /** Puts the filter panels back to showing no filter. */
    virtual void ResetFilterDisplay() {}

    /** The button of a browse category (the kinds of Subvisitable: 0 instruments, 1 types,
        3 banks, 4 characteristics, 7 liked sounds, 11 artists); may be null. */
    virtual juce::Button* GetCategoryButton(std::int32_t /*kind*/) const { return nullptr; }

    /** Whether one of the filter panels is open. */
    virtual bool IsFilterPanelOpen() const { return false; }

    /** The information line shows the text, highlighted or not. */
    virtual void ShowInfoLine(const std::string& /*text*/, bool /*highlight*/) {}

    /** The state of the information widget. */
    virtual void SetInfoState(std::int32_t /*state*/) {}

    virtual void RepaintInfoPanel() {}

    virtual void RepaintViewPanel() {}

    /** The result list marks the row and scrolls to it; `offset` is the part of an encoder
        step not yet used (-1 to 1). */
    virtual void ShowSteppedResult(std::int32_t /*row*/, float /*offset*/) {}

    /** The result list shows its first row. */
    virtual void ScrollResultsToTop() {}

    /** The result list closes its popup. */
    virtual void CloseResultPopup() {}

    /** The type of the result list's second column; an index beyond its choices selects 0. */
    virtual void SetSecondColumnType(std::uint32_t /*type*/) {}

    /** The result list's liked toggle, applied. */
    virtual void SetLikedToggle(bool /*on*/) {}

    /** The result list's featured toggle, applied. */
    virtual void SetFeaturedToggle(bool /*on*/) {}

    /** Tells that content files are missing (the page's message popup). */
    virtual void ShowMissingFilesMessage() {}

    /** The tag and playlist views of the browser select nothing. */
    virtual void ClearUserPresetSelection() {}

    /** The result list's header shows its counts afresh, and the view repaints. */
    virtual void ResetResultListHeader() {}

    /** The playlist parts of the view repaint (after playlist mode ended). */
    virtual void RepaintPlaylistParts() {}

    /** Closes every filter panel and popup of the view. */
    virtual void CloseAllPanels() {}

    /** The view's bound search bar; null when it has none. */
    virtual TextBox* GetSearchBox() const { return nullptr; }

    /** The bind of the attached view is finished (the catalogue is populated and the first
        browse made): the view leaves its loading state. */
    virtual void OnBrowserBindFinished() {}

    /** The store's pack catalogue was updated: the view raises its catalogue signal. */
    virtual void OnCatalogueUpdated() {}

    /** The view's panels are closed; it shows its explore page unless its banks or liked tab
        is on. */
    virtual void OpenExplorePage() {}

    /** The controller's MIDI-controller state changed: the view raises its signals. */
    virtual void ShowMidiController(const std::string& /*name*/, bool /*showLinkButton*/) {}

    virtual void ShowMidiFocusState(std::int32_t /*state*/) {}

    /** Shift released on a hardware controller: a showing view repaints its filter and result
        panes and remembers that it shows. */
    virtual void RepaintBrowsePanes() {}

    /** Shift released on a hardware controller: the browsing display shows the browse state
        afresh. */
    virtual void UpdateBrowsingDisplay() {}

    /** A keyboard asks for the liked presets (its liked filter turned on). */
    virtual void OnHardwareLikedFilter() {}

    /** A keyboard leaves its liked filter: `browserShowing` tells whether the browser was
        showing on screen then. */
    virtual void OnHardwareFilterMode(bool /*browserShowing*/) {}
};
} // namespace Kestavo::JuceKestavoLib
