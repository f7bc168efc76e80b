/*
 * Starts and ends the preset browser's controller, decides which plug-in instance fills the shared
 * catalogue, and connects filter changes to the results. Init claims the catalogue's status row,
 * then fills the catalogue on a worker thread or in place, or waits on a timer for another
 * instance. A finished background fill is completed on the message thread, by a posted message,
 * the timer or the first browse, whichever comes first. The worker and the message thread share
 * atomic flags, and the future carries the worker's exception across.
 */
#include "PresetBrowser/controller/PresetBrowserController.h"

#include "CLog.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/CatalogueClock.h"
#include "PresetBrowser/controller/IFilledComponentView.h"
#include "Vocabulary/InstrumentVariationTable.h"
#include "Vocabulary/ProductTable.h"

#include <chrono>
#include <juce_events/juce_events.h>
#include <memory>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{

/** |a - b| without wrapping round. */
std::uint64_t Distance(std::uint64_t a, std::uint64_t b)
{
    // The operands are unsigned: with a mark at 1005 and a clock at 1000 a plain subtraction would
    // wrap to a huge age and make a fresh mark look abandoned, while this gives 5.
    return a > b ? a - b : b - a;
}

SmartFilledSettings Settings(const char* table, const char* presetColumn, const char* displayName,
                             const char* alias, bool sorted, bool multiSelect)
{
    SmartFilledSettings settings;
    settings.tableName = table;
    settings.presetColumn = presetColumn;
    settings.displayName = displayName;
    settings.alias = alias;
    settings.sorted = sorted;
    settings.multiSelect = multiSelect;
    return settings;
}

/** Closes the population thread's own connection however the task ends. */
class ThreadConnectionCloser
{
public:
    explicit ThreadConnectionCloser(Database& database)
        : mDatabase(database)
    {
    }

    ~ThreadConnectionCloser() { mDatabase.CloseThreadConnection(); }

    // A copy would close the same thread's connection a second time.
    ThreadConnectionCloser(const ThreadConnectionCloser&) = delete;
    ThreadConnectionCloser& operator=(const ThreadConnectionCloser&) = delete;

private:
    Database& mDatabase;
};
} // namespace

PresetBrowserController::PresetBrowserController(const std::string& databasePath,
                                                 IPresetManager* presetManager,
                                                 const std::vector<std::string>& instrumentNames)
    : mPresetManager(presetManager)
    , mModel(databasePath, instrumentNames)
    , mRootNode("Root", 5, nullptr, nullptr, nullptr)
    , mDatabasePath(databasePath)
    , mTagMenu(std::make_unique<TagsController>(this))
    , mInstrumentKey(ProductTable::kThisInstrumentId)
    , mVariationFolders(GetInstrumentCategory(ProductTable::kThisInstrumentId) ==
                        ProductTable::kEffectCategory)
{
}

// The task uses this object and its model, so it has to end before any member goes. The timer
// stops first, so no tick starts or completes a fill meanwhile.
PresetBrowserController::~PresetBrowserController()
{
    stopTimer(kTimerId);
    if (mPopulationTask.valid())
    {
        // Raised before the wait, otherwise get() would last until the whole fill is done.
        mStopRequested.exchange(true);
        try
        {
            // Rethrows what the task ended with; an exception leaving a destructor would terminate
            // the process, hence both handlers.
            mPopulationTask.get();
        }
        catch (const std::exception& error)
        {
            CLog::Log(kControllersCategory, LogLevel::Warning,
                      "[PresetBrowserController] The population ended with: ", error.what());
        }
        catch (...)
        {
            CLog::Log(kControllersCategory, LogLevel::Warning,
                      "[PresetBrowserController] The population ended with an exception");
        }
    }
    mPlaylistController.reset();
    mTagMenu.reset();
    mPopulationTask = std::future<void>();
}

// Runs outside the constructor, so a derived class's CreatePlaylistController and
// BuildFilterCategories are the ones called. The categories come last because they are built from
// the playlists and the enabled filter lists prepared before them.
void PresetBrowserController::Init(bool inBackground)
{
    mPlaylistController = CreatePlaylistController();
    // Raised before the start-up step, which may lower it again when a recent fill is reused.
    mPopulating.exchange(inBackground);
    StartUpPopulation(inBackground);
    InitFilterControllers();
    BuildFilterCategories();
}

void PresetBrowserController::StartUpPopulation(bool inBackground)
{
    mPopulatesInBackground = inBackground;
    // Starts as "1", so a failed exchange that leaves the text alone reads as another instance at
    // work.
    std::string old = "1";
    std::uint64_t then = 0;
    // The exchange claims the row and hands back the previous mark in one step, so two instances
    // starting together do not both see it as free.
    const int err = mModel.ExchangeStatus(old, then);
    const std::uint64_t age = Distance(NowSeconds(), then);
    mWaitingForOtherPopulation.exchange(true);

    // A mark of "1" aged 120 s still means waiting, 121 s means taking over. After "0", a
    // background start 9 s later reuses the fill and one 10 s later fills again; a start in the
    // foreground fills regardless of the age. The check for another bundle's rows runs only when
    // the recent fill would otherwise be reused.
    bool populate = false;
    if (err != 0)
        populate = false;
    else if (old.empty())
        populate = true;
    else if (old != "0")
        populate = age > kAbandonedPopulationSeconds;
    else
        // A fill another instance ended a moment ago serves this one, unless that instance ran
        // from another place of the bundle: the factory rows then follow this one.
        populate = !(then != 0 && age < kRecentPopulationSeconds && inBackground) ||
                   HasFactoryRowsOfAnotherBundle();

    if (!populate)
    {
        // The exchange has replaced the finished mark with a claim; without putting "0" back, the
        // other instances would wait for a fill that nobody runs.
        if (old == "0")
        {
            mModel.SetStatus(kPopulationStatus, "0");
            mPopulating.exchange(false);
        }
        startTimer(kTimerId, kWaitingTimerMs);
        return;
    }
    if (!inBackground)
    {
        populateDatabase();
        return;
    }
    mPopulationTask = StartPopulationTask();
    startTimer(kTimerId, kPopulatingTimerMs);
}

// The previous mark returned by the exchange decides: "1" leaves the fill to its claimer, "0"
// means nothing is left to do, and any other text makes this instance the owner. A failed exchange
// changes no flag, so the waiting goes on.
void PresetBrowserController::TakeOverPopulation()
{
    std::string old = "1";
    std::uint64_t then = 0;
    if (mModel.ExchangeStatus(old, then) != 0)
        return;
    if (old == "1")
        return; // another instance claimed it first: wait for that one
    if (old == kPopulationComplete)
    {
        // Completed between the read and the claim: put the mark back and stop waiting.
        mModel.SetStatus(kPopulationStatus, kPopulationComplete);
        mWaitingForOtherPopulation.exchange(false);
        mPopulating.exchange(false);
        if (mPresetManager != nullptr)
            mPresetManager->OnCatalogueChanged();
        return;
    }
    CLog::Log(kControllersCategory, LogLevel::Notice,
              "[PresetBrowserController] Another instance left the catalogue incomplete: this "
              "one goes on with the fill");
    mPopulating.exchange(true);
    if (!mPopulatesInBackground)
    {
        populateDatabase();
        // Lowered before the preset manager is told, so that whatever it triggers no longer sees a
        // running fill.
        mPopulating.exchange(false);
        if (mPresetManager != nullptr)
            mPresetManager->OnCatalogueChanged();
        return;
    }
    mPopulationTask = StartPopulationTask();
    startTimer(kTimerId, kPopulatingTimerMs);
}

std::future<void> PresetBrowserController::StartPopulationTask()
{
    // The async policy forces a thread of its own; with the default policy the work could be
    // deferred until somebody calls get(), and the polls with wait_for would never see it ready.
    return std::async(std::launch::async,
                      [this]
                      {
                          try
                          {
                              Database& catalogue = mModel.mCatalogue;
                              catalogue.OpenThreadConnection();
                              // Created after the connection is open, so a failed open closes
                              // nothing. It is destroyed at the end of the try block, also while
                              // an exception unwinds, so the handler below runs with this thread's
                              // connection already closed.
                              ThreadConnectionCloser closer(catalogue);
                              if (mPopulationProbe)
                                  mPopulationProbe();
                              populateDatabase();
                              mPopulating.exchange(false);
                          }
                          catch (...)
                          {
                              // The fill never ran: the catalogue still needs one, and no
                              // instance may wait for this one's mark.
                              mModel.SetStatus(kPopulationStatus, kPopulationIncomplete);
                              mWaitingForOtherPopulation.exchange(false);
                              mPopulating.exchange(false);
                              PostPopulationEnded();
                              // Stores the exception in the future, from where CompletePopulation
                              // or the destructor takes it.
                              throw;
                          }
                          PostPopulationEnded();
                      });
}

void PresetBrowserController::PostPopulationEnded()
{
    // The page takes input as soon as the catalogue is filled, not at the timer's next tick
    // (up to 5 s later).
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    // The message can run after the controller is gone. It therefore tests this weak pointer
    // before touching any member; an invalid future then means that the timer or the first browse
    // has already taken the result.
    const std::weak_ptr<bool> alive = mAlive;
    juce::MessageManager::callAsync(
        [this, alive]
        {
            if (alive.expired() || !mPopulationTask.valid())
                return;
            // Posted as the task's last step: its result follows at once.
            if (mPopulationTask.wait_for(std::chrono::milliseconds(200)) !=
                std::future_status::ready)
                return;
            try
            {
                CompletePopulation();
            }
            catch (const std::exception& error)
            {
                CLog::Log(kControllersCategory, LogLevel::Warning,
                          "[PresetBrowserController] The population ended with: ", error.what());
            }
            catch (...)
            {
                CLog::Log(kControllersCategory, LogLevel::Warning,
                          "[PresetBrowserController] The population ended with an exception");
            }
        });
}

void PresetBrowserController::InitFilterControllers()
{
    // Both bank lists use the same table, and PacksController writes p.name into its query itself,
    // so their alias has to stay "p". The characteristics list is the one with multiple selection,
    // and it names no preset column.
    mPacksController.Init(Settings("Packs", "pack", "Banks", "p", false, false), this);
    mTypesController.Init(Settings("Types_V2", "type_v2", "Types", "t", true, false), this);
    mSubtypesController.Init(Settings("Subtypes_V2", "subtype_v2", "Subtypes", "st", true, false),
                             this);
    mVariationsController.Init(
        Settings("Variations", "instrument_variation_key_id", "Instruments", "v", true, false),
        this);
    ApplyVariationsDisplayRule();
    mArtistsController.Init(Settings("Artists", "artist", "Artists", "a", true, false), this);
    mCharacteristicsController.Init(Settings("Characteristics", "", "Styles", "c", true, true),
                                    this);
    mDesignersController.Init(
        Settings("Sound_Designers", "sound_designer", "Sound Designers", "sd", false, false), this);
    mBrowserBanksController.Init(Settings("Packs", "pack", "Banks", "p", false, false), this);
}

// An instrument without an entry in the variation table counts as not shown, the same as one whose
// flag is off.
void PresetBrowserController::ApplyVariationsDisplayRule()
{
    const InstrumentVariation* variations = InstrumentVariationTable::Find(mInstrumentKey);
    const bool shown = variations != nullptr && variations->flag;
    mVariationsController.mEnabled = shown;
    // A copy, so adding the secondary widget for this loop does not register it with the
    // controller.
    std::vector<IFilledComponentView*> components = mVariationsController.mFilledComponents;
    components.push_back(mVariationsController.mSecondaryComponent);
    for (IFilledComponentView* component : components)
    {
        if (component == nullptr)
            continue;
        if (DeclarativeUI::SmartComponent* smart = component->GetSmartComponent())
            smart->setVisible(shown);
    }
}

void PresetBrowserController::OnFirstBrowse()
{
    if (mFirstBrowseDone)
        return;
    // Set before the work because Refilter does nothing until the first browse is marked as done.
    mFirstBrowseDone = true;
    // A wait of zero seconds only asks whether the task has ended; a fill still running is left
    // alone and the lists show what the catalogue holds so far.
    if (mPopulationTask.valid() &&
        mPopulationTask.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    {
        CompletePopulation();
        return;
    }
    Refilter(true);
}

void PresetBrowserController::OnFilterSelectionChanged(SmartFilledController& /*list*/)
{
    RefreshAll();
}

void PresetBrowserController::RefreshAll()
{
    // Results are queried first, so the chips are redrawn after the new selection has taken
    // effect.
    RefreshResults(true, true);
    mActiveFilterList.Refresh();
}

void PresetBrowserController::SetBrowserShown(bool shown)
{
    mBrowserShown = shown;
    if (shown)
    {
        OnFirstBrowse();
        return;
    }
    // These pointers are not owned and the widgets go with the view, so each one is dropped here;
    // a later refresh would otherwise call into a destroyed widget. The secondary banks widget is
    // separate from the filled components and needs its own reset.
    mBrowserView = nullptr;
    mUserPresetViews.mSecondListView = nullptr;
    mActiveFilterList.mView = nullptr;
    mTypesController.ClearFilledComponents();
    mSubtypesController.ClearFilledComponents();
    mCharacteristicsController.ClearFilledComponents();
    mVariationsController.ClearFilledComponents();
    mArtistsController.ClearFilledComponents();
    mDesignersController.ClearFilledComponents();
    mPacksController.ClearFilledComponents();
    mPacksController.SetSecondaryComponent(nullptr);
    mBrowserBanksController.ClearFilledComponents();
}

std::unique_ptr<PlaylistController> PresetBrowserController::CreatePlaylistController()
{
    auto playlists = std::make_unique<PlaylistController>(mModel, mPresetManager, this, true);
    // Loaded before the controller is handed out, so the playlist category built later in Init
    // already finds its entries.
    playlists->LoadPlaylistRows();
    return playlists;
}
} // namespace Kestavo::JuceKestavoLib
