#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Orvanta/controller/IStoreView.h"
#include "widgets/resultlist/ResultList.h"
#include "widgets/resultlist/ResultListHeader.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
class OrvantaController;
class PackInfoViewer;
class SmartFilledComponent;
class SmartSearchBar;
class StoreResultList;
class StoreResultListHeader;
class ZoomableComponent;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The pack store in the editor ("orvanta"), declared once in the GUI description. It holds no
 * store logic: once the whole GUI is built it finds the store's pages, lists, badges and cart
 * summary by name (children below it, badges, search bar and cart popup among the shared
 * components), hands itself to the store controller, and relays the pack page's preset list
 * (clicks, hover, sorting) to it. Which page shows is decided by the GUI description's
 * connections of its signals; it only reads the pages' visibility.
 *
 * Signals: "PackDownloading", "StoreInitializing", "ShowPackPage", "ClosePackPage",
 * "ShowPromos", "ShowCollection", "CollectionTitle", "CartCount", "OpenStore", "CloseStore",
 * "ShowNoResults", "NoResultsMessage". Slots: "OrvantaOpened" (int), "OrvantaFreeTabOpened",
 * "FilterBanks" (text), "OpenPackPage" (text), "StopPlayingAudioDemo".
 *
 * No widget it finds is owned; each may be missing, and what would use it is then skipped. A
 * watched badge that is deleted is forgotten at once; the others are held by safe pointers.
 * @thread message
 */
class Orvanta : public DeclarativeUI::SmartComponent,
                public DeclarativeUI::ISmartComponentListener,
                public ResultList::IListener,
                public ResultListHeader::IListener,
                public IStoreView
{
public:
    static constexpr const char* kNoStoreController =
        "Can't use the Orvanta if there's no OrvantaController !";
    static constexpr const char* kNoViewportMessage =
        "No ZoomableComponent named 'Sound Banks Viewport' found";
    /** Caret up of the icon font, as UTF-8: the ascending mark of the first column. */
    static constexpr const char* kAscendingGlyph = "\xEF\x83\x98";
    static constexpr const char* kCountSuffix = "_Count";

    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int)>;
    using TextSignal = boost::signals2::signal<void(const std::string&)>;

    Orvanta(const std::string& name, OrvantaController& controller);
    ~Orvanta() override;

    /** The preset manager's browser controller must be the store's; otherwise CException
        kNoStoreController and nothing is built. */
    static std::unique_ptr<Orvanta> Create(const XmlNode* node, const std::string& name,
                                           IPresetManager* presetManager,
                                           DeclarativeUI::SShared& shared);

    /** Finds the widgets once per store controller GUI state, then attaches to the controller. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;

    // IStoreView
    IFilledComponentView* FindFilledList(const std::string& name) override;
    IFilledComponentView* GetCartList() override;
    IPackPageView* GetPackPage() override;
    bool IsShowing() const override;
    /** A page the GUI does not declare counts as hidden. */
    bool ArePagesHidden() const override;
    void UpdateCartSummary(std::uint64_t count, const std::string& total) override;
    void ResetPackPage() override;
    void SetCollectionMode(bool show, bool search) override;
    void SelectPresetByName(const std::string& name) override;
    void SelectFirstPreset() override;
    void ShowPresetCommentForRow(std::int32_t row) override;
    void UpdateNewPacksBadges() override;
    void ClearSearchText() override;
    bool HasPackPresetList() const override;
    void SetPackPresetRows(std::vector<StoreResultListRow> rows) override;
    const std::vector<StoreResultListRow>& GetPackPresetRows() const override;
    std::int32_t GetCurrentPresetRow() const override;
    void SetCurrentPresetRow(std::int32_t row) override;
    std::vector<std::int32_t> GetSelectedPresetRows() const override;
    void SelectPresetRow(std::int32_t row) override;
    void EmitPackDownloading(bool downloading) override;
    void EmitStoreInitializing(bool initializing) override;
    void EmitShowPromos(bool shown) override;
    void EmitShowNoResults(bool shown) override;
    void EmitNoResultsMessage(const std::string& message) override;
    void EmitOpenStore() override;
    void EmitStoreUnreachable(bool shown, const std::string& reason) override;

    /** A click (kind 1 or 2) on a row: an allowed row's preset is loaded, and the row's comment
        shown either way. Kind 0 (the double click that follows a click) does nothing. */
    void OnPresetRowSelected(std::int32_t row, std::int32_t kind);
    /** The comment text; its container shows exactly when the text is not empty. */
    void SetPresetComment(const std::string& text);

    // ResultList::IListener
    void OnRowActivated(int32_t row, int32_t kind) override;
    void OnHoveredRowChanged(int32_t row) override;
    // ResultListHeader::IListener
    void OnSortChanged(int32_t column, int32_t option, bool ascending) override;
    // ISmartComponentListener
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    friend class OrvantaTestAccess;

    /** The widgets found by name; each may be null. */
    DeclarativeUI::SmartComponent* mNewPacksPanelBadge = nullptr;
    DeclarativeUI::SmartComponent* mFreePacksBadge = nullptr;
    DeclarativeUI::SmartComponent* mNewPacksToolbarBadge = nullptr;
    juce::Component::SafePointer<SmartSearchBar> mSearchBar;
    juce::Component::SafePointer<StoreResultList> mPresetList;
    juce::Component::SafePointer<StoreResultListHeader> mPresetListHeader;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mPresetComment;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mPresetCommentContainer;
    juce::Component::SafePointer<ZoomableComponent> mBanksViewport;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mHomePage;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mBrowsePage;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mLibraryPage;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mPackPage;
    juce::Component::SafePointer<PackInfoViewer> mPackInfo;
    juce::Component::SafePointer<SmartFilledComponent> mCartList;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mCartCountText;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mCartTotalText;
    /** The counts of the last recount of the badges; -1 before the first. */
    std::int64_t mShownNewPacks = -1;
    std::int64_t mShownNewFreePacks = -1;

    void RegisterSignalsAndSlots();
    void WatchBadge(DeclarativeUI::SmartComponent*& member, DeclarativeUI::SShared& shared,
                    const char* name);
    /** The badge's "<name>_Count" child shows the count (capped "99+"). The badge hides at 0 and
        shows when the count grew since `shown` (the last recount's); otherwise it keeps its
        visibility, so a badge the store's opening or its free tab hid stays hidden until a
        refresh brings a new pack. A badge without that child is left as it is. */
    static void ShowCount(DeclarativeUI::SmartComponent* badge, std::int64_t count,
                          std::int64_t shown);
    /** The packs marked new, of the free ones only when `freeOnly`. */
    std::int64_t CountNewPacks(bool freeOnly);
    std::string CommentOfRow(std::int32_t row) const;

    OrvantaController& mController;

    IntSignal mPackDownloading;
    IntSignal mStoreInitializing;
    VoidSignal mShowPackPage;
    VoidSignal mClosePackPage;
    IntSignal mShowPromos;
    IntSignal mShowCollection;
    TextSignal mCollectionTitle;
    IntSignal mCartCount;
    VoidSignal mOpenStore;
    VoidSignal mCloseStore;
    IntSignal mShowNoResults;
    TextSignal mNoResultsMessage;
    IntSignal mStoreUnreachable;
    TextSignal mStoreUnreachableReason;
};
} // namespace Kestavo::JuceKestavoLib
