#pragma once

#include "Orvanta/controller/IPackPageView.h"
#include "Orvanta/controller/IStoreView.h"
#include "Orvanta/controller/PurchasablePacksCatalogue.h"
#include "Orvanta/controller/StoreFilterControllers.h"
#include "Orvanta/controller/StoreStates.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The browser controller of a plug-in with the pack store: the base's browser, plus the store's
 * catalogue of the instrument's packs, five pack lists (promotions, all, library, cart, free), a
 * genre and a subgenre filter and the link to the store view.
 * @thread message
 */
class OrvantaController : public PresetBrowserController
{
public:
    /** The child names of the store component's lists. */
    static constexpr const char* kPromosListName = "Sound Banks Promos List";
    static constexpr const char* kAllPacksListName = "Sound Banks List";
    static constexpr const char* kHomePreviewListName = "Home Store Preview Banks List";
    static constexpr const char* kLibraryListName = "My Library List";
    static constexpr const char* kFreeListName = "Free Banks List";
    static constexpr const char* kGenresListName = "Store Genres Filter";
    static constexpr const char* kSubgenresListName = "Store Subgenres Filter";
    static constexpr const char* kCartOrderTerm = " pp.name ASC ";
    /** The category the store's usage events are recorded under. */
    static constexpr const char* kStatsCategory = "Store";

    /** The base's construction, then the lists set up for the base's instrument. */
    OrvantaController(const std::string& databasePath, IPresetManager* presetManager,
                      const std::vector<std::string>& instrumentNames);
    /** Stops the store's timers, waits for a running population before the store's lists go,
        and removes the temporary pack folder this controller made. */
    ~OrvantaController() override;

    // Timers of the base's multi-timer that the store owns (the base keeps timer 0).

    /** Closes the store 20 ms after the view asked, unless it opens again first. */
    static constexpr int kCloseTimerId = 1;
    static constexpr int kCloseDelayMs = 20;
    /** Starts a download again once after it did not start. */
    static constexpr int kDownloadRetryTimerId = 2;
    static constexpr int kDownloadRetryDelayMs = 500;
    /** Installs the queued packs, one a tick. */
    static constexpr int kInstallTimerId = 4;
    static constexpr int kInstallPeriodMs = 50;
    /** Loads the preset list's current row once the stepping keys rest on it. */
    static constexpr int kStepLoadTimerId = 5;
    static constexpr int kStepLoadDelayMs = 1000;

    /** The store's timers 1, 2, 4 and 5; any other id goes to the base. */
    void timerCallback(int timerId) override;

    // Stepping through the pack's preset list while the store is open; closed, the base's.

    /** Open: the next row of the pack's preset list becomes current (row 0 when none is current
        nor selected; no wrap), its comment shows and timer 5 starts again; answers -1. */
    std::int32_t SelectNextResult(bool wrap) override;
    /** Open: the previous row, as SelectNextResult; nothing before row 0. */
    std::int32_t SelectPreviousResult(bool wrap) override;
    /** Open: the same step as SelectNextResult. */
    void SelectNext(bool fromHardware) override;
    void SelectPrevious(bool fromHardware) override;
    /** Timer 5: the current row, when it exists, is allowed and has a path, is selected (with
        notification) and its preset loaded; the timer stops. */
    void LoadCurrentPackPresetRow();

    // Opening and closing the store, choosing a pack.

    /** Open: the store is brought up to date, the preset to return to remembered, the pack
        count stored as "Pref_Orvanta_PacksViewedCount" and the event "Open" recorded. Closed:
        the store closes 20 ms later on timer 1 unless it opens again first. */
    void SetStoreOpen(bool open);
    /** Timer 1: page state 0, search emptied, the active list's selection cleared, the
        browser's results refreshed, a preview preset replaced by the remembered one (a
        remembered temporary copy deleted) and every pack's "new" mark cleared. */
    void CloseStore();
    /** A pack list's selection changed: the chosen pack becomes the current one and its files
        are looked for; while the store is closed the selection is dropped. */
    void PurchasablePackSelected(PurchasablePacksController& list);
    /** Loads the full record of the active list's first chosen pack into mCurrentPack. */
    void InitCurrentPresetPackInfo();
    /** Brings the store to the front and chooses the pack in the first of the all, library,
        promotions and free lists that holds it; nothing without a store view. */
    void SelectPackByName(const std::string& name);
    /** The catalogue service's packs were applied: the store is refreshed and an owned current
        pack's files are looked for again. */
    void OnCatalogueUpdated();
    /** The catalogue service could not be read (a certificate that does not verify when
        `insecure`): with no pack to show, the store stops waiting and shows why, with a retry;
        with packs it keeps them. */
    void OnCatalogueRefused(bool insecure);
    /** The store's retry: the waiting state again, and the content service asked once more. */
    void RetryCatalogue();

    static constexpr const char* kStoreInsecureText = "The store could not be reached securely.";
    static constexpr const char* kStoreUnreachableText = "The store could not be reached.";

    // The current pack's page state and downloads.

    /** The page and pack states, also as the controller's own names
        (`OrvantaController::OwnedPage`, `OrvantaController::Installed`). */
    using enum PageState;
    using enum PackState;

    /** Sets the page state, reporting the end or the start of a download to the view and the
        new state to the pack page. The same state again does nothing. */
    void SetPageState(PageState state);
    /** Runs the current pack's state machine until it settles. */
    void AdvanceCurrentPack();
    /** The current pack's preview lies in the temporary folder (its presets are added to the
        catalogue when the browser lists none). */
    bool HasPreviewContent();
    /** The current pack's complete content lies in the temporary folder, or it is installed. */
    bool HasCompleteContent();
    /** Asks the preset manager for the pack's next component ("presets" for a pack not owned,
        "samples" after an owned pack's preview, else the whole pack) into
        <temporary folder>/<name>; a download that does not start is tried again on timer 2
        while `retries` lasts. */
    void DownloadPack(std::int32_t productId, const std::string& name, std::int32_t retries);
    /** Marks a pack's download as under way or over; its progress goes back to 0. */
    void SetDownloadPending(std::int32_t productId, bool pending);
    /** Whether the pack's download is under way. */
    bool IsDownloadPending(std::int32_t productId) const;
    /** Adds the presets of a downloaded pack's "Presets" folder to the catalogue (hidden when
        `preview`), then refreshes the store. */
    void AddPackPresetsToDB(std::int32_t productId, bool preview);
    /** Installs the current pack now when its complete content is there and it is owned (page
        7), else once its download completes (the request is kept). */
    virtual void InstallCurrentPack();
    /** Installs one downloaded, owned pack that is not installed yet (a pack not downloaded is
        downloaded first): its files are moved into place and its presets recorded for good. */
    virtual void InstallPack(std::int32_t productId, const std::string& name);
    /** Moves the pack's "Presets" into the factory presets folder, "Shared" into the shared
        folder beside it and "Samples" into the user samples folder with the pack installer; the
        temporary folders go once every copy succeeded, and a copy that fails takes back what
        the installation did. False for a pack name that is no single safe file name. */
    bool InstallPackFiles(const std::string& name);
    /** The folders an installation may write: the factory presets folder, the shared folder
        beside it, the user samples folder and the temporary pack folder, weakly canonical. */
    std::vector<std::filesystem::path> GetInstallFolders() const;
    /** The pack page's main button: a pack for sale goes into the cart, an owned one is
        installed; other states do nothing. */
    void HandleCurrentPackAction();
    /** A pack's action button in a pack list: an owned pack not installed is installed, a pack
        for sale that is not free nor in the cart goes into the cart. */
    void HandlePackFilterAction(const std::string& name);

    /** The rows of the presets the browser's filter selects whose file is gone are deleted (not
        while the catalogue is read only), then the rows nothing refers to. */
    void QueryPackPresets();
    /** The number of packs the catalogue holds. */
    std::int64_t CountCataloguePacks();

    /** A download's progress, 0 to 1 (clamped; NaN reads 0), on the pack lists and, for the
        current pack, on the pack page. */
    void SetDownloadProgress(std::int32_t productId, float fraction);
    /** A download ended. Reports of packs not pending only reset their progress. */
    void OnDownloadFinished(std::int32_t productId, bool success, const std::string& component);

    // The temporary pack folder: <per-user data folder>/tmp/<xxxx-xxxx-xxxx-xxxx>, private to
    // this controller.

    /** A candidate path below the per-user "tmp" folder; empty (logged) without a data folder. */
    static std::string MakeTemporaryFolderPath();
    /** Makes mTempFolder (mode 0700) unless this controller made it already; a name that is
        taken gets another. Nothing with an empty path or a "tmp" folder that is no folder of
        the user's own. */
    bool CreateTemporaryFolder();
    /** Removes the folder this controller made, with its content. */
    void RemoveTemporaryFolder();

    /** The temporary pack folder (empty before one is chosen); downloads go only below it. */
    const std::filesystem::path& GetTemporaryFolder() const { return mTempFolder; }

    /** Keeps the store view and its pack page and attaches each list it holds by name, and the
        home page's store preview list of the browser page's component (a missing one skipped).
        Null forgets the view and the pack page. */
    void SetStoreComponent(IStoreView* view);

    IStoreView* GetStoreComponent() const { return mStoreComponent; }

    /** The store view's pack page; null without a view or when the view has none. */
    IPackPageView* GetPackPage() const { return mPackPage; }

    /** The editor rebuilds its widget tree: the store view, its pack page and the view's
        initialised flag are forgotten, so the new view finds its widgets again. */
    void ResetStoreGuiState();

    /** Pack lists: the chosen list becomes the active one (the others' choice is dropped);
        the cart: nothing; genres and subgenres: the catalogue is refreshed; any other filter:
        as the base. */
    void OnFilterSelectionChanged(SmartFilledController& list) override;

    PresetBrowserController* GetStoreController() const override
    {
        return const_cast<OrvantaController*>(this);
    }

    /** The store view is attached and open. */
    bool IsStoreViewOpen() const override { return IsStoreShown(); }

    /** Whether the store view is attached and open: the pack lists then hide every preset
        until a pack is chosen. */
    bool IsStoreShown() const { return mStoreComponent != nullptr && mStoreOpen; }

    /**
     * Brings the store up to date with the search text and the genre filters: the short records
     * and pack states, the all-packs list always (the home page shows it), the other lists,
     * the sections and the no-results message while the view shows or when forced, then the
     * pack's preset list; every refresh ends by recounting the new-pack badges.
     */
    virtual void RefreshCatalogue(bool force);

    /** Lists the presets of the active list's chosen packs in the pack page's preset list,
        sorted by the chosen column; emptied without a query when no pack is chosen. */
    void UpdatePackPresetList();

    /** The ranking of the store's search: `condition` " WHERE search_found ", `column` a CASE
        giving 1 to 5 by the first of name, baseline, sound designer, description and parents
        of `alias` that matches the bound pattern (five times). */
    static void BuildRelevanceColumn(const SqlQuery& pattern, const std::string& alias,
                                     SqlQuery& condition, SqlQuery& column);

    // The cart: the instrument's packs whose in_cart is 1.

    /** Puts the pack in the cart, refreshes, and records "Add to cart". */
    void AddToCart(std::int32_t productId);
    /** Takes the pack out, refreshes, and records "Removed from cart". */
    void RemoveFromCart(std::int32_t productId);
    /** Takes the packs out in one statement, refreshes, records "Removed from cart" for each in
        order, and empties the list. */
    void RemovePacksFromCart(std::vector<std::int32_t>& productIds);
    /** The cart's product ids in row order. */
    std::vector<std::int32_t> GetCartProductIds();
    /** Takes the owned packs out of the cart (in cart order). */
    void RemoveOwnedPacksFromCart();
    /** Reloads the cart list and hands its count and total to the store view; nothing while the
        catalogue is populated. */
    void UpdateCart();

    /** The genre of a subgenre; none when it has none (or an empty one). */
    std::optional<std::string> GetGenreOfSubgenre(const std::string& subgenre);
    /** The subgenres of a genre, in row order. */
    std::vector<std::string> GetSubgenresOfGenre(const std::string& genre);

    void UpdatePurchasablePacks(const std::vector<PresetPackInfo>& packs)
    {
        mPacksCatalogue.UpdatePurchasablePacks(packs);
    }

    void LoadPackShortInfos() { mPacksCatalogue.LoadPackShortInfos(); }

    PresetPackShortInfo GetPresetPackShortInfo(const std::string& name) const
    {
        return mPacksCatalogue.GetPresetPackShortInfo(name);
    }

    /** Clears every pack's "new" flag and lets the store view recount its badges. */
    void ClearNewFlags()
    {
        mPacksCatalogue.ClearNewFlags();
        if (mStoreComponent != nullptr)
            mStoreComponent->UpdateNewPacksBadges();
    }

    // Pack lookups in the short records; during a reload each answers its neutral value
    // (false, "" or -1) with a warning, an unknown pack the same with an error.

    bool PackIsFree(std::int32_t productId) const;
    bool PackIsInCart(std::int32_t productId) const;
    /** The pack's name; "" when no pack has the id. */
    std::string GetPackName(std::int32_t productId) const;
    /** The pack's product id; -1 when no pack has the name. */
    std::int32_t GetPackProductId(const std::string& name) const;

    /** Whether the preset manager's owned-pack filter keeps the id. */
    bool IsPackOwned(std::int32_t productId) const;
    /** The current pack's in_cart flag as the catalogue holds it. */
    bool IsCurrentPackInCart();
    /** The installed description file exists and the catalogue holds presets of the pack; a
        stale file (no preset) is deleted and answers false. */
    bool IsPackInstalled(const std::string& name);
    /** The downloaded description file exists. */
    bool IsPackDownloaded(const std::string& name);
    /** The downloaded description file exists and its preview flag is `expected` (a file that
        does not read counts as no preview). */
    bool CheckPackPreviewFlag(const std::string& name, bool expected);
    /** Rewrites the downloaded description file's preview flag; false (nothing written) when
        the file does not exist. */
    bool SetPackPreviewFlag(const std::string& name, bool preview);

    /** Hands the current pack's first demo song URL ("" for none) to the preset manager. */
    void UpdateDemoSongUrl();
    /** The comment of the preset at a path; "" when the catalogue lacks it. */
    std::string GetPresetComment(const std::string& presetPath);

    /** The downloaded and installed description files of a pack: below the temporary folder
        ("<name>/Presets/<name>.json") and in the factory presets folder ("<name>.json"). A name
        that is no single safe file name has neither (logged once per name). */
    std::optional<std::filesystem::path> GetDownloadedPackFile(const std::string& name);
    std::optional<std::filesystem::path> GetInstalledPackFile(const std::string& name);

    /** Recomputes a pack's state from ownership, installation, price and cart. */
    void UpdatePackState(std::int32_t productId);
    /** Recomputes the current pack's state from the page state. */
    void UpdateCurrentPackState();
    /** Stores a pack's state and shows it on the promotion, all and free lists, and on the pack
        page when it is the current pack's and it changed. */
    void SetPackState(std::int32_t productId, PackState state);

    /** While the store is open (flag false), hidden presets below the temporary folder show
        too; otherwise the base's condition. */
    SqlQuery GetHiddenPresetCondition(bool baseOnly) override;

    /** The instrument id of the base controller (its first registered instrument; 0 without). */
    std::int32_t GetInstrumentId() const { return mInstrumentId; }

    /** The current pack's full record (product id 0 without one). */
    const PresetPackInfo& GetCurrentPack() const { return mCurrentPack; }

    /** The pack page's state. */
    PageState GetPageState() const { return mPageState; }

    /** Whether the store view asked to be open (the close may still be pending on timer 1). */
    bool IsStoreOpen() const { return mStoreOpen; }

    /** The text of the store's search field, which the next refresh searches. */
    void SetSearchText(const std::string& text) { mSearchText = text; }

    /** The pack preset list's sort column (0 name, 1 designer, 2 instrument, 3 type) and
        direction, which the next listing uses. */
    void SetPresetSort(std::int32_t column, bool ascending)
    {
        mPresetSortColumn = column;
        mPresetSortAscending = ascending;
    }

    /** Marks the store's widgets as found: true for the first store view that asks since the
        last reset (it finds them and attaches itself), false for any other. */
    bool MarkStoreGuiInitialised()
    {
        const bool first = !mStoreGuiInitialised;
        mStoreGuiInitialised = true;
        return first;
    }

    bool IsStoreGuiInitialised() const { return mStoreGuiInitialised; }

    FilterGenresController& GetGenresFilter() { return mGenresFilter; }

    FilterSubgenresController& GetSubgenresFilter() { return mSubgenresFilter; }

private:
    friend class OrvantaControllerTestAccess;

    /** The lists, cart and sections a refresh reloads while the view shows or when forced. */
    void RefreshStoreSections(const SqlQuery& combined, const SqlQuery& searchCondition,
                              const SqlQuery& relevance, bool searching, bool genreFiltered);

    /** Whether the pack name can stand as one file name (IsSafePathComponent); a name refused
        is logged once. */
    bool IsPackFileName(const std::string& name);
    /** Makes the row the list's current one, shows its comment and starts the step's load timer. */
    void ShowStepRow(IStoreView& view, std::int32_t row);

    /** Preset folders of replaced instruments, moved into their replacement's folder at
        installation (deprecated name, replacement name), in order. This instrument replaces
        none. */
    std::vector<std::pair<std::string, std::string>> mDeprecatedInstruments;
    /** The pack preset list's sort column (0 name, 1 designer, 2 instrument, 3 type). */
    std::int32_t mPresetSortColumn = 0;
    bool mPresetSortAscending = true;
    const std::int32_t mInstrumentId;
    PurchasablePacksCatalogue mPacksCatalogue;
    PurchasablePacksController mPromosPacks;
    PurchasablePacksController mAllPacks;
    PurchasablePacksController mLibraryPacks;
    PurchasablePacksController mCartPacks;
    PurchasablePacksController mFreePacks;
    FilterGenresController mGenresFilter;
    FilterSubgenresController mSubgenresFilter;
    /** The pack list whose selection is the current pack. */
    PurchasablePacksController* mActivePacks = &mAllPacks;
    IStoreView* mStoreComponent = nullptr;
    IPackPageView* mPackPage = nullptr;
    PageState mPageState = NoPackPage;
    /** Product id to pack state. */
    std::map<std::int32_t, PackState> mPackStates;
    /** Pack names already logged as unsafe for a file name. */
    std::set<std::string> mRefusedPackNames;
    /** Set by the store view once it has found its widgets and attached itself. */
    bool mStoreGuiInitialised = false;
    bool mStoreOpen = false;
    bool mStoreOpenedOnce = false;
    std::string mSearchText;
    std::string mSelectedPackName;
    PresetPackInfo mCurrentPack;
    /** The download area of the store (made when the store first opens). */
    std::filesystem::path mTempFolder;
    /** mTempFolder is a folder this controller made. */
    bool mTempFolderMade = false;
    /** The preset to load again when the store closes, and whether it is a temporary copy of
        a modified preset (deleted then). */
    std::string mReturnPresetPath;
    bool mReturnPresetIsTemporary = false;
    /** The current pack is to be installed once it is ready. */
    bool mInstallRequested = false;
    /** Retries left for starting the current pack's download. */
    std::int32_t mDownloadRetries = 1;
    /** The pack whose download timer 2 starts again; 0 when none. */
    std::int32_t mRetryProductId = 0;
    /** Product id to whether its download is under way. */
    std::map<std::int32_t, bool> mDownloadPending;
    /** Owned packs whose download completed, waiting for timer 4. */
    std::deque<std::int32_t> mInstallQueue;
    /** The catalogue may not be written (preset rows are not cleaned up then). */
    bool mCatalogueReadOnly = false;
    /** How many times the catalogue was refreshed (the lists' reload counts on it). */
    std::int32_t mCatalogueRefreshes = 0;
};
} // namespace Kestavo::JuceKestavoLib
