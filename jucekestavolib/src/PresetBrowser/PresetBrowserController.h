#pragma once

#include "PresetBrowser/FilterCharacteristicsController.h"
#include "PresetBrowser/FilterDesignersController.h"
#include "PresetBrowser/FilterSubtypesController.h"
#include "PresetBrowser/FilterTypesController.h"
#include "PresetBrowser/FilterVariationsController.h"
#include "PresetBrowser/IPlaylistController.h"
#include "PresetBrowser/PacksController.h"
#include "PresetBrowser/PresetBrowserModel.h"
#include "PresetBrowser/SmartFilledController.h"
#include "PresetBrowser/Subvisitable.h"
#include "PresetBrowser/TagsController.h"
#include "PresetBrowser/UserPresetViews.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <juce_events/juce_events.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IPresetBrowserView;
class IPresetManager;
class IPresetToolbarView;

/**
 * The preset browser's non-visual side, one per plug-in instance, owned by the preset manager.
 * Owns the catalogue model, the eight filter controllers, the playlist controller, the tag menu's
 * tags and the tree a hardware controller browses the filters through, and fills the catalogue
 * from the preset folders on a background task.
 *
 * Several plug-in instances share one catalogue file. At start-up an instance exchanges the
 * "DBUpdate" status row ("1" while some instance populates, "0" when idle, with the time of the
 * change): it populates when no instance did, when a mark of "1" is older than 120 s (abandoned)
 * or when the last population ended 10 s ago or more; otherwise it waits for the other one.
 *
 * Timer 0 runs on the message thread. The population task runs on a worker thread with a
 * catalogue connection of its own and shares only the atomic flags with the message thread.
 * @thread message unless said otherwise
 */
class PresetBrowserController : public juce::MultiTimer
{
public:
    /** A "1" mark older than this many seconds is taken as abandoned by its instance. */
    static constexpr std::uint64_t kAbandonedPopulationSeconds = 120;
    /** A background start-up skips the population another instance ended this recently. */
    static constexpr std::uint64_t kRecentPopulationSeconds = 10;
    /** Timer 0 while another instance populates, or when the status exchange failed. */
    static constexpr int kWaitingTimerMs = 500;
    /** Timer 0 while this instance populates in the background. */
    static constexpr int kPopulatingTimerMs = 1000;

    /** Opens the catalogue (creating or upgrading its schema) through the model; queries
        nothing itself. The preset manager may be null. Throws DatabaseError when the file cannot
        be opened. */
    PresetBrowserController(const std::string& databasePath, IPresetManager* presetManager,
                            const std::vector<std::string>& instrumentNames);
    /** Stops the timer, asks a running population to stop and waits for it (an exception it
        ended with is dropped), then frees the playlists and the tags. */
    ~PresetBrowserController() override;

    PresetBrowserController(const PresetBrowserController&) = delete;
    PresetBrowserController& operator=(const PresetBrowserController&) = delete;

    /** Start-up, once, right after construction: playlists, the status exchange with the other
        instances, the population (on a background task, or here when `inBackground` is false),
        timer 0, the filter controllers and the browse categories. */
    void Init(bool inBackground);

    /** Starts the population on a worker thread with its own catalogue connection. */
    std::future<void> StartPopulationTask();

    /** The first time the browser shows or a hardware controller browses: completes a finished
        population, else refilters. Never blocks; once per controller. */
    void OnFirstBrowse();

    /**
     * The end of a population: the status rows "DBUpdate" and "UpdateCounter" read "0", the log
     * is checkpointed (passive) and the wait for another instance ends. Runs on the task's
     * thread, or inside Init for a start-up that is not in the background.
     * @thread the population task, or message
     */
    void populateDatabase();

    void timerCallback(int timerId) override;

    /** Filters the lists and, when asked, the results again. */
    virtual void Refilter(bool refilterResults);
    /** Builds the browse categories under mRootNode. */
    virtual void BuildFilterCategories();
    /** Takes the finished population's result. */
    virtual void CompletePopulation();
    /** Refreshes the preset results after a filter change. */
    virtual void RefreshAll();
    /** Shown: the first browse. Hidden: forgets the view and empties every filter controller's
        widgets, so none points into the closed view. */
    virtual void SetBrowserShown(bool shown);
    /** The playlists of this browser: none until the playlist files land. Throws
        std::runtime_error for a playlist controller without a browser controller. */
    virtual std::unique_ptr<IPlaylistController> CreatePlaylistController();

    IPresetManager* mPresetManager;
    PresetBrowserModel mModel;
    /** Re-entry guard of the result refresh. */
    bool mRefreshing = false;
    /** A hardware controller browses the filter tree. */
    bool mBrowsingFilters = false;
    /** Condition of the last full result query. */
    std::string mCharacteristicsMatchWhere;
    UserPresetViews mUserPresetViews;
    PacksController mPacksController;
    FilterTypesController mTypesController;
    FilterSubtypesController mSubtypesController;
    FilterCharacteristicsController mCharacteristicsController;
    FilterVariationsController mVariationsController;
    SmartFilledController mArtistsController;
    FilterDesignersController mDesignersController;
    /** The browser view's second banks list ("Browser Sound Banks Filter"). */
    PacksController mBrowserBanksController;
    /** Root of the filter-browsing tree; its children are the filter categories. */
    Subvisitable mRootNode;
    Subvisitable* mCurrentNode = nullptr;
    // Browse options, set by the hardware-controller code.
    bool mBrowseResultsAtLeaf = false;
    bool mBrowseTypeOnly = false;
    bool mBrowseBackItem = false;
    bool mValidateLoadsFirst = false;
    bool mBrowseOptionUnused = false;
    bool mBrowseStopAtFirst = false;
    bool mInfoHighlight = false;
    /** Accumulated fractional encoder movement. */
    float mStepFraction = 0.0f;
    IPresetBrowserView* mBrowserView = nullptr;
    std::string mDatabasePath;
    bool mBrowserShown = false;
    bool mFirstBrowseDone = false;
    IPresetToolbarView* mToolbar = nullptr;
    /** Result rows are shuffled after each query. */
    bool mRandomOrder = false;
    std::string mBrowsingAnnouncePrefix;
    /** Optional condition on the preset metadata table. */
    std::string mMetadataCondition;
    std::string mVariationName;
    std::optional<std::int32_t> mVariationKey;
    std::string mImportExtension;
    std::string mBackupExtension;
    std::string mImportWildcard;
    std::string mInfoText;
    std::int32_t mInfoState = 0;
    /** From start-up until this instance's (or the other instance's) population ended.
        @thread any */
    std::atomic<bool> mPopulating{false};
    std::future<void> mPopulationTask;
    /** Set by the population when the results must be refreshed; consumed by the timer.
        @thread any */
    std::atomic<bool> mRefreshRequested{false};
    /** Asks the population to stop at its next check. @thread any */
    std::atomic<bool> mStopRequested{false};
    /** Last value seen in the status row "UpdateCounter". */
    std::string mLastUpdateCounter = "0";
    /** Set by Init; cleared by the population, or by the timer once "DBUpdate" reads "0".
        @thread any */
    std::atomic<bool> mWaitingForOtherPopulation{false};
    /** The catalogue file existed before this controller; set before Init. */
    bool mCatalogueExisted = true;
    std::unique_ptr<TagsController> mTagMenu;
    bool mLoadingFirstResult = false;
    std::unique_ptr<IPlaylistController> mPlaylistController;
    /** This instrument's catalogue key (its product id), put into every load request. */
    std::int32_t mInstrumentKey;
    /** Variation names are folder names of the default preset (effects only). */
    bool mVariationFolders;

    /** Runs on the population task's thread before the population, outside its exception
        guard. Set before Init; empty in normal use. Tests block the task on it until a stop is
        requested, or throw from it. @thread the population task */
    std::function<void()> mPopulationProbe;

private:
    /** Steps 3 to 7 of Init: the status exchange and the population it decides. */
    void StartUpPopulation(bool inBackground);
    /** Enables the variations filter by the instrument's variation table and shows or hides its
        widgets to match. */
    void ApplyVariationsDisplayRule();
    void InitFilterControllers();
};
} // namespace Kestavo::JuceKestavoLib
