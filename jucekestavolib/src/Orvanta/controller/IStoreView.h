#pragma once

#include "Orvanta/StoreResultListRow.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IFilledComponentView;
class IPackPageView;

/**
 * The store component as its controller sees it: the filled lists it holds (found by name in its
 * component tree), its pack page, its pages and sections, the preset list of the pack page, the
 * cart summary and badges, and the signals through which the controller drives the GUI
 * description's pages (the int signals carry 0 or 1). The store widget implements it.
 * @thread message
 */
class IStoreView
{
public:
    virtual ~IStoreView() = default;

    // Lists and pages.

    /** The filled list of that child name anywhere below the store component; null when none. */
    virtual IFilledComponentView* FindFilledList(const std::string& name) = 0;
    /** The cart's list child; null when the component has none. */
    virtual IFilledComponentView* GetCartList() = 0;
    /** The pack page ("Pack Info Viewer"); null when the component has none. */
    virtual IPackPageView* GetPackPage() = 0;
    /** Whether the component is visible on screen (itself and every parent). */
    virtual bool IsShowing() const = 0;
    /** Whether the home, browse and library pages are all hidden (the pack page is in front). */
    virtual bool ArePagesHidden() const = 0;

    // Operations.

    /** Count in decimal with " bank" or " banks", the total text as given. */
    virtual void UpdateCartSummary(std::uint64_t count, const std::string& total) = 0;
    /** Clears the preset list's selection, sort and comment, and shows the pack page. */
    virtual void ResetPackPage() = 0;
    /** Shows or hides the results section, titled for a search or for the latest packs. */
    virtual void SetCollectionMode(bool show, bool search) = 0;
    /** Selects and loads the preset row of that name; nothing when no row has it. */
    virtual void SelectPresetByName(const std::string& name) = 0;
    /** Focuses the preset list and selects and loads its first row when it has one. */
    virtual void SelectFirstPreset() = 0;
    /** Shows a row's comment; -1: the selection's. */
    virtual void ShowPresetCommentForRow(std::int32_t row) = 0;
    /** Recounts the new packs and updates the badges. */
    virtual void UpdateNewPacksBadges() = 0;
    /** Empties the store's search bar (the store closes). */
    virtual void ClearSearchText() = 0;

    // The pack page's preset list; every call does nothing without one.

    virtual bool HasPackPresetList() const = 0;
    /** Replaces the rows and tells the list they changed (hover forgotten, laid out again). The
        chosen presets stay chosen where the new rows put them (a re-sorted list), and are no
        longer chosen when the new rows lack them. */
    virtual void SetPackPresetRows(std::vector<StoreResultListRow> rows) = 0;
    virtual const std::vector<StoreResultListRow>& GetPackPresetRows() const = 0;
    /** The row the stepping keys reached; -1 when none. */
    virtual std::int32_t GetCurrentPresetRow() const = 0;
    /** Makes a row current and scrolls it into view (the selection stays). */
    virtual void SetCurrentPresetRow(std::int32_t row) = 0;
    virtual std::vector<std::int32_t> GetSelectedPresetRows() const = 0;
    /** Selects exactly that row with notification; the current row marker is cleared. */
    virtual void SelectPresetRow(std::int32_t row) = 0;

    // Signals of the GUI description.

    /** The current pack's download or installation is under way (true) or over. */
    virtual void EmitPackDownloading(bool downloading) = 0;
    /** The catalogue is being filled (true) or ready. */
    virtual void EmitStoreInitializing(bool initializing) = 0;
    virtual void EmitShowPromos(bool shown) = 0;
    /** The catalogue search found nothing (true) or something. */
    virtual void EmitShowNoResults(bool shown) = 0;
    virtual void EmitNoResultsMessage(const std::string& message) = 0;
    /** Brings the store to the front before a pack page opens by name. */
    virtual void EmitOpenStore() = 0;

    /** The catalogue could not be fetched (true, with the reason to show) or the store is
        trying again or has its catalogue (false, no reason). */
    virtual void EmitStoreUnreachable(bool /*shown*/, const std::string& /*reason*/) {}
};
} // namespace Kestavo::JuceKestavoLib
