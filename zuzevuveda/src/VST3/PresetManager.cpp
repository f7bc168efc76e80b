/*
 * Loads presets into the controller's slots, makes them current and keeps what surrounds them:
 * undo brackets, usage statistics, preferences, the store and the texts of parameter values. A
 * load has two steps: RequestPresetLoad prepares it on the calling thread, often the loader's
 * worker, and Complete exchanges engines, commits and notifies on the message thread. mLoadPending
 * covers the gap between the steps, mLoadGeneration makes cancelled loads stale, and mLoadMutex
 * keeps the steps from overlapping. Posted load callbacks hold a copy of mAlive and test it before
 * they touch the manager.
 */
#include "VST3/PresetManager.h"

#include "CLog.h"
#include "GUI/JucedUIBuilder.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "Macros/ParamMappingMgr.h"
#include "Orvanta/controller/OrvantaController.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParameterDescriptors.h"
#include "PathTools.h"
#include "Preset/IOutputHWManager.h"
#include "Preset/IPresetParamWrapper.h"
#include "Preset/PresetLoader.h"
#include "Preset/SafeFileWrite.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Resources.h"
#include "StringTools.h"
#include "VST3/AsyncPresetLoader.h"
#include "VST3/BaseController.h"
#include "VST3/InternalParamNames.h"
#include "VST3/JuceMessageThread.h"
#include "VST3/MultiCapableInstruments.h"
#include "VST3/PresetParamWrapper.h"
#include "Vocabulary/ProductTable.h"
#include "actions/SampleExportHelper.h"
#include "math/FloatToString.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <juce_events/juce_events.h>
#include <sstream>
#include <thread>

namespace Kestavo::ZuzevuvEda
{
using JuceKestavoLib::PresetData;
using JuceKestavoLib::PresetLoader;
using JuceKestavoLib::PresetLoadRequest;

namespace
{
// Counts in units of 100 ns, so one second is 10,000,000 ticks; BuildUsageRecord divides by that
// number.
std::int64_t WallClockTicks()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

// Used for differences only: the steady clock does not jump when the system time is set, but its
// value has no calendar meaning.
std::int64_t SteadyNanoseconds()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

/** The first three numbers of a version text. */
std::array<int, 3> Triple(const std::string& text)
{
    // Numbers the text lacks stay 0 and a fourth one is ignored: "2.13" gives 2, 13, 0 and
    // "2.13.4.6366" gives 2, 13, 4.
    std::array<int, 3> version = {0, 0, 0};
    std::sscanf(text.c_str(), "%d.%d.%d", &version[0], &version[1], &version[2]);
    return version;
}

bool IsOnMessageThread()
{
    // Without a message manager there is no queue to post to, so the current thread counts as the
    // message thread and the work is done in place.
    return juce::MessageManager::getInstanceWithoutCreating() == nullptr ||
           JuceMessageThread::IsMessageThreadOrLocked();
}
} // namespace

// The base starts without a parameter wrapper because the wrapper needs this object; it is set in
// the body. mAlive is shared, so a callback that runs after the manager is gone can still read the
// flag.
PresetManager::PresetManager(BaseController* controller)
    : PresetManagerBase(nullptr)
    , mController(controller)
    , mAlive(std::make_shared<std::atomic<bool>>(true))
{
    auto loader = std::make_unique<AsyncPresetLoader>(*this, controller);
    // mLoader is a plain view with the concrete type, the owning pointer being the base's
    // mPresetLoader. It is valid as long as that one is not reset.
    mLoader = loader.get();
    mPresetLoader = std::move(loader);
    auto wrapper = std::make_unique<PresetParamWrapper>(this, controller);
    mWrapper = wrapper.get();
    SetPresetParamWrapper(std::move(wrapper));
    ReadMarkerFiles();
    const std::string dataFolder = Resources::GetInstance().GetUserDataFolder();
    // Without store settings mStoreService stays null, and the store methods at the end of the
    // file then do nothing, refuse or fall back to the base.
    if (auto settings = JuceKestavoLib::ReadStoreSettings(dataFolder))
    {
        // The result is applied on the message thread, and only while the service lives.
        mStoreService = std::make_unique<JuceKestavoLib::StoreService>(
            std::move(*settings), dataFolder,
            [this](std::shared_ptr<JuceKestavoLib::StoreFetchResult> result)
            {
                juce::MessageManager::callAsync(
                    [this, result]
                    {
                        if (result->mLifetime.expired())
                            return;
                        ApplyStoreResult(*result);
                    });
            });
        // The downloads' reports reach the store on the message thread while this manager lives.
        mStoreService->SetDownloadReports(
            [this, alive = mAlive](std::int32_t productId, float fraction)
            {
                juce::MessageManager::callAsync(
                    [this, alive, productId, fraction]
                    {
                        // The flag is tested before the browser is asked for, so a dead manager is
                        // not touched. A closed browser, or one that is not the store's
                        // controller, gives null, and the report is dropped.
                        auto* store = dynamic_cast<JuceKestavoLib::OrvantaController*>(
                            alive->load() ? GetPresetBrowserController() : nullptr);
                        if (store != nullptr)
                            store->SetDownloadProgress(productId, fraction);
                    });
            },
            [this, alive = mAlive](std::int32_t productId, bool ok, const std::string& component)
            {
                juce::MessageManager::callAsync(
                    [this, alive, productId, ok, component]
                    {
                        auto* store = dynamic_cast<JuceKestavoLib::OrvantaController*>(
                            alive->load() ? GetPresetBrowserController() : nullptr);
                        if (store != nullptr)
                            store->OnDownloadFinished(productId, ok, component);
                    });
            });
    }
    // Until a preset is made current, the instrument itself stands as the current one.
    mCurrentPreset.id.instrumentId = kOwnInstrumentId;
    mCreationTime = WallClockTicks();
}

PresetManager::~PresetManager()
{
    // The service goes first because its callbacks capture this manager. mAlive then turns the
    // load callbacks already posted into no-ops, and mShuttingDown ends the wait loop in
    // RequestPresetLoad, where a worker could otherwise sit while the loader's destruction waits
    // for it.
    mStoreService.reset();
    mAlive->store(false);
    mShuttingDown.store(true);
    // The worker may be inside a load step that reaches this manager: it goes first.
    mPresetLoader.reset();
    mLoader = nullptr;
}

std::string PresetManager::GetInstrumentName(std::int32_t slot) const
{
    if (mController == nullptr || slot < 0 ||
        slot >= static_cast<std::int32_t>(BaseController::kSlotCount))
    {
        return JuceKestavoLib::GetInstrumentName(kOwnInstrumentId, true);
    }
    // During an asynchronous load the worker asks about the alternate slot set; other callers get
    // the regular one. The thread is tested first, so the current request is read on the worker
    // alone.
    const bool alternate =
        AsyncPresetLoader::IsLoaderThread() && mLoader->GetCurrentRequest().mAsync == 1;
    const SlotData data =
        mController->GetSlotDataOfSet(static_cast<std::uint32_t>(slot), alternate);
    // An empty slot counts as instrument 0.
    const std::int32_t id = data.mSlot != nullptr ? data.mSlot->mInstrumentId : 0;
    return JuceKestavoLib::GetInstrumentName(static_cast<std::uint32_t>(id), true);
}

bool PresetManager::IsApplyingHostState() const
{
    return mController != nullptr && mController->IsRestoringState();
}

void PresetManager::BeginPresetLoadUndo(std::int32_t part)
{
    if (mController == nullptr)
    {
        return;
    }
    // Undo is secondary to the load: if the bracket can't be opened, the preset still loads and
    // only a warning is left.
    try
    {
        mController->BeginPresetLoadUndo(part);
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", LogLevel::Warning,
                  "The preset load is not recorded for undo: ", error.what());
    }
}

void PresetManager::EndPresetLoadUndo()
{
    if (mController == nullptr)
    {
        return;
    }
    try
    {
        mController->EndPresetLoadUndo();
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", LogLevel::Warning,
                  "The preset load is not recorded for undo: ", error.what());
    }
}

// Opens one undo bracket around a change that may span several calls. It is closed by
// EndPresetChange, dropped by DropPresetChange, or taken over by a load. The bracket is for the
// whole preset, part 0, whatever the flag.
void PresetManager::BeginPresetChange(bool /*flag*/)
{
    BeginPresetLoadUndo(0);
    mPresetChangeOpen.store(true);
}

void PresetManager::EndPresetChange()
{
    // The exchange reads and lowers the flag in one step, so a second call, or one after a load
    // has already closed the bracket, does nothing.
    if (mPresetChangeOpen.exchange(false))
    {
        EndPresetLoadUndo();
    }
}

void PresetManager::DropPresetChange()
{
    // Unlike EndPresetChange this closes the bracket without recording an undo step.
    if (mPresetChangeOpen.exchange(false) && mController != nullptr)
    {
        mController->CancelPresetLoadUndo();
    }
}

// Makes every load begun so far stale. Nothing is interrupted by force: the two load steps notice
// the new generation themselves and stop there.
void PresetManager::CancelPendingLoads()
{
    if (AsyncPresetLoader::IsLoaderThread())
    {
        return; // the worker cannot wait for itself
    }
    // The load a change bracket waited for will not complete.
    DropPresetChange();
    // Each load remembers the generation it started with. One that began at 4 finds 5 after this
    // line, so RequestPresetLoad skips its completion and Complete returns without committing. The
    // number is raised before the pending flag drops, so a worker released by the flag already
    // sees itself cancelled.
    mLoadGeneration.fetch_add(1);
    // A worker waiting for the posted completion goes on (and finds itself cancelled) ...
    mLoadPending.store(false);
    mLoader->CancelQueued();
    // ... and a step that ended just before the cancel has posted a completion that is stale.
    mLoadPending.store(false);
    mLoader->ClearPresetWaiting();
}

void PresetManager::OnPresetLoadResult(std::int32_t code)
{
    // Listeners and the toolbar are reached on the message thread, so a call from the worker posts
    // itself there and returns. The copy of mAlive covers a manager destroyed in the meantime.
    if (!IsOnMessageThread())
    {
        std::shared_ptr<std::atomic<bool>> alive = mAlive;
        juce::MessageManager::callAsync(
            [this, alive, code]
            {
                if (alive->load())
                {
                    OnPresetLoadResult(code);
                }
            });
        return;
    }
    mLastLoadResult.store(code);
    // A completed load closed its bracket before its result arrived: one still open belongs
    // to a load that ended without completing.
    DropPresetChange();
    switch (code)
    {
        case PresetLoader::kLoaded:
            mLastLoadError.clear();
            break;
        case PresetLoader::kNotFound:
            mLastLoadError = "The preset can't be found.";
            break;
        case PresetLoader::kRefused:
            mLastLoadError = "The preset can't be loaded: it is damaged or was saved by a newer "
                             "version.";
            break;
        case PresetLoader::kFailed:
        default:
            // A more precise reason may have been kept while the preset was applied.
            if (mLastLoadError.empty())
            {
                mLastLoadError = "The preset could not be loaded.";
            }
            break;
    }
    // The result is known: listeners waiting for the end of a load read it now.
    ForEachListener([](IListener& listener) { listener.OnPresetLoadingFinished(); });
    // The preset toolbar shows the refusals to the user.
    if (JuceKestavoLib::PresetBrowserController* browser = GetPresetBrowserController())
    {
        if (JuceKestavoLib::IPresetToolbarView* toolbar = browser->GetToolbar())
        {
            toolbar->ShowLoadResult(code);
        }
    }
}

// With async, true means that the load was queued, not that it succeeded; the outcome then has to
// be read from the load result. Without it the load runs to its end here, and true means that the
// preset at this path is now the current one.
bool PresetManager::LoadPresetFile(const std::string& path, std::int32_t part, bool async)
{
    if (mShuttingDown.load())
    {
        return false;
    }
    PresetLoadRequest request;
    request.mPath = path;
    request.mPart = part;
    request.mOption = kOwnInstrumentId;
    request.mNotify = true;
    request.mAsync = async ? 1 : 0;
    if (async)
    {
        // The reason a listener reads when this load ends is this load's.
        mLastLoadResult.store(-1);
        mLastLoadError.clear();
        mLoader->RequestLoad(request);
        return true;
    }
    // -1 stands for no result yet and is replaced by the code in OnPresetLoadResult.
    mLastLoadResult.store(-1);
    mLastLoadError.clear();
    // An open change bracket becomes this load's own: it is closed or cancelled below.
    mPresetChangeOpen.store(false);
    PresetData preset;
    std::int32_t code = PresetLoader::kFailed;
    bool loaded = false;
    // Menus, the browser and the toolbar call here from JUCE callbacks: a failing step ends
    // this load, never the callback.
    try
    {
        // This first pass comes before anything is cancelled, so a file it turns down leaves the
        // loads already queued alone. The second pass follows CancelPendingLoads, which also
        // clears the loader's waiting mark.
        code = mLoader->InitPresetToLoad(request, preset, true);
        if (code == PresetLoader::kLoaded)
        {
            // The newest request wins: nothing clicked before completes after it.
            CancelPendingLoads();
            code = mLoader->InitPresetToLoad(request, preset, false);
            // Three conditions make a success: the file was accepted, the loader reports a load,
            // and the current path is now this one. The last matters because RequestPresetLoad
            // also returns true for loads that were abandoned or cancelled. If one of them fails,
            // the code is turned into kFailed so that the user is told.
            loaded = code == PresetLoader::kLoaded &&
                     mLoader->LoadCheckedPreset(mLoader->GetCurrentRequest(), preset) &&
                     GetCurrentPresetPath() == path;
            if (code == PresetLoader::kLoaded && !loaded)
            {
                code = PresetLoader::kFailed;
            }
        }
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", LogLevel::Error, "Preset load failed: ", path, ": ", error.what());
        // The checked preset no longer waits: the next load must not wait for this one.
        mLoader->ClearPresetWaiting();
        code = PresetLoader::kFailed;
        loaded = false;
    }
    if (!loaded && mController != nullptr)
    {
        // The undo bracket the read opened closes without a step: nothing changed.
        mController->CancelPresetLoadUndo();
    }
    // Every outcome of the direct load ends here, so listeners waiting for the end of a load hear
    // of failures too.
    OnPresetLoadResult(code);
    return loaded;
}

bool PresetManager::RequestPresetLoad(const PresetData& preset)
{
    // The overload called below takes a preset it may change, so the caller's stays as it is.
    PresetData copy = preset;
    PresetLoadRequest request;
    request.mNotify = true;
    return RequestPresetLoad(copy, request);
}

bool PresetManager::IsPresetVersionSupported(const PresetData& preset,
                                             std::int32_t instrumentId) const
{
    return JuceKestavoLib::IsPresetVersionSupported(preset, instrumentId, *mWrapper);
}

// The first step of a load. It returns false when the manager shuts down, the version is refused,
// the loader fails or the completion run here reports failure. True covers more than success: a
// request ignored, abandoned, cancelled, or posted for completion returns it as well.
bool PresetManager::RequestPresetLoad(PresetData& preset, const PresetLoadRequest& request)
{
    const bool onMessageThread = IsOnMessageThread();
    // The message thread must not wait for a pending completion, because that completion needs
    // this very thread to run. The request is therefore dropped here, while other threads wait in
    // the loop below.
    if (onMessageThread && juce::MessageManager::getInstanceWithoutCreating() != nullptr &&
        (mCompletionRunning.load() || mLoadPending.load()))
    {
        return true;
    }
    const std::int32_t entryAsync = request.mAsync;
    // Read before the wait and the load step, so a cancel during either one is noticed afterwards.
    const std::uint64_t generation = mLoadGeneration.load();
    // Completion and cancel both lower the flag; shutdown ends the wait without loading.
    while (mLoadPending.load())
    {
        if (mShuttingDown.load())
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (mController == nullptr)
    {
        return true; // abandoned: there is nothing to load into
    }

    // The saved version is checked before anything changes, so a refused preset leaves the
    // sound as it was (the loader stamps the current versions while it applies).
    if (!IsPresetVersionSupported(preset, kOwnInstrumentId))
    {
        CLog::Log("preset", LogLevel::Error,
                  "Preset saved by a newer version refused: ", preset.id.ToString(), " (",
                  preset.id.instrumentVersion, ")");
        mLastLoadError = "The preset was saved by a newer version of the instrument.";
        return false;
    }

    std::unique_lock<std::mutex> lock(mLoadMutex);
    // Engines change hands on the message thread only: from another thread the completion's
    // exchange discards what is prepared.
    if (onMessageThread && IsTransitionActive())
    {
        // The part is used as a slot index and forced into range: a negative part becomes 0, one
        // beyond the end becomes the last slot.
        const auto slot = static_cast<std::uint32_t>(std::clamp(
            request.mPart, 0, static_cast<std::int32_t>(BaseController::kSlotCount) - 1));
        DiscardPreparedEngines();
        // The slot is faded out before its swapped engines are released, so that sound does not
        // break off while they still play.
        mController->FadeOutSlotAndWait(slot);
        mController->GetSlotTransition(slot).mFadeState.store(0);
        mController->ReleaseSwappedEngines();
    }
    SetPresetRequestActive(true);
    // The loader answers 1 for a failure and 2 for an abandoned load; any other value goes on to
    // the completion.
    std::int32_t result = 2;
    try
    {
        result = mLoader->LoadStep(preset, request, mWrapper);
    }
    catch (...)
    {
        SetPresetRequestActive(false);
        throw;
    }
    SetPresetRequestActive(false);
    if (result == 1)
    {
        return false;
    }
    // The pending flag has not been raised yet, so a cancelled load leaves nothing behind for
    // others to wait on.
    if (result == 2 || generation != mLoadGeneration.load())
    {
        return true; // abandoned, or cancelled while it ran
    }
    // Raised while the mutex is still held, so no other thread can begin its load step between the
    // two steps of this one without seeing the flag.
    mLoadPending.store(true);
    // Complete locks the same mutex. On the message thread it is called from this function, so
    // keeping the lock would block the thread on itself.
    lock.unlock();

    CompletionTask task;
    // The task owns copies, since the preset and the request belong to a caller who may be gone
    // when the posted completion runs.
    task.mPreset = preset;
    task.mPath = request.mPath;
    // A preset can become current under another path than the one it was read from; without such a
    // path both are the same.
    task.mCurrentPath = request.mCurrentPath.value_or(request.mPath);
    task.mPart = request.mPart;
    task.mNotify = request.mNotify;
    task.mAsync = request.mAsync;
    task.mEntryAsync = entryAsync;
    // Noted here because Complete runs on the message thread and could not tell any more where the
    // load came from.
    task.mFromLoader = AsyncPresetLoader::IsLoaderThread();
    task.mGeneration = generation;

    if (onMessageThread)
    {
        return Complete(task);
    }
    std::shared_ptr<std::atomic<bool>> alive = mAlive;
    juce::MessageManager::callAsync(
        [this, alive, task]() mutable
        {
            if (!alive->load())
            {
                return;
            }
            if (mShuttingDown.load())
            {
                // The controller is going: nothing is committed any more.
                mLoadPending.store(false);
                return;
            }
            // Nobody on the message loop could handle a failed completion, so exceptions end here
            // in the log. The caller has long had its true.
            try
            {
                Complete(task);
            }
            catch (const std::exception& error)
            {
                CLog::Log("preset", LogLevel::Error,
                          "Preset load completion failed: ", error.what());
            }
            catch (...)
            {
                CLog::Log("preset", LogLevel::Error, "Preset load completion failed");
            }
        });
    return true;
}

// The second step of a load. It puts the prepared preset in place in a fixed order: engines,
// commit, locks, samples, current preset, mappings, then the host and the listeners. Only one
// completion runs at a time, and a stale one returns true without a change.
bool PresetManager::Complete(CompletionTask& task)
{
    // A listener called from a running completion may ask for another load; that nested completion
    // is refused here, before the mutex this thread already holds.
    if (mCompletionRunning.load())
    {
        return false;
    }
    if (task.mGeneration != mLoadGeneration.load())
    {
        // Cancelled by a newer request (a host state), which cleared the pending flag itself.
        return true;
    }
    // A worker's task whose path is no longer the loader's current request has been overtaken by a
    // newer one. It is dropped, but the pending flag falls so that the next load can start.
    if (mController == nullptr ||
        (task.mFromLoader && task.mPath != mLoader->GetCurrentRequest().mPath))
    {
        mLoadPending.store(false);
        return true;
    }
    // The test at the top is only an early exit. This exchange decides, so two callers cannot both
    // get through.
    if (mCompletionRunning.exchange(true))
    {
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mLoadMutex);
    // Lowered only once the mutex is held: a worker waiting for the flag moves on to the mutex and
    // stops there until this completion is over.
    mLoadPending.store(false);
    bool result = false;
    bool loading = false;
    try
    {
        // The engines change before the undo bracket and the loading state open in
        // SetPresetLoading.
        const bool exchanged = ExchangeEngines(task);
        SetPresetLoading(true, task.mPart);
        loading = true;
        const auto slot = static_cast<std::uint32_t>(
            std::clamp(task.mPart, 0, static_cast<std::int32_t>(BaseController::kSlotCount) - 1));
        ParamMappingMgr* mapping = mController->GetMappingManager();
        // Only a whole preset resets the mappings. Loading a single part leaves those of the other
        // parts alone.
        if (task.mPart == 0 && mapping != nullptr)
        {
            mapping->ResetForPresetLoad();
        }
        if (!exchanged)
        {
            // The slot was not swapped, so its fade state is put back by hand and it can sound
            // again after the commit.
            mController->GetSlotTransition(slot).mFadeState.store(0);
        }
        result = mController->CommitPresetToSlots(task.mPart, task.mEntryAsync == 1);
        // Locks come after the commit: they write the user's held values over those the preset has
        // just brought.
        const bool locked = ApplyLocks(task.mPart);
        RefreshSamples(task.mPart);
        // The listeners hear of it once, from NotifyListeners below.
        MakeCurrent(task.mPreset, task.mCurrentPath, task.mPart);
        if (mapping != nullptr)
        {
            mapping->ReloadSlots(task.mPart);
        }
        // A host's state shows itself once its restore ends.
        JuceKestavoLib::IOutputHWManager* hardware = mController->GetOutputHWManager();
        if (hardware != nullptr && !mController->IsRestoringState())
        {
            // The keyboard's screen follows when it can; the load completes either way.
            try
            {
                hardware->OnPresetChanged(mCurrentPreset, false, false);
            }
            catch (const std::exception& error)
            {
                CLog::Log("controllers", LogLevel::Error, "[Complete] ", error.what());
            }
        }
        // A value a lock put back differs from the preset's: the preset is modified.
        mModified = locked;
        // Closes the undo bracket after the commit, the locks and the mappings, so that one undo
        // step takes all of them back.
        SetPresetLoading(false, task.mPart);
        loading = false;
        // A host that is restoring a state needs no word of a new preset, as the change came from
        // the host itself.
        if (!mController->IsRestoringState())
        {
            mController->NotifyHostPresetChanged();
        }
        NotifyListeners();
        // The browser selects the loaded preset's row (or clears its marks).
        if (JuceKestavoLib::PresetBrowserController* browser = GetPresetBrowserController())
        {
            browser->NotifyPresetLoaded(task.mPart);
        }
        if (task.mEntryAsync == 1)
        {
            OnPartOrWholeLoaded(task.mPart != 0);
        }
    }
    catch (...)
    {
        if (loading)
        {
            // The load's undo step closes without a step, and the loading state drops, the
            // engine's included: it would otherwise wait for a load that never ends.
            mPresetLoading.store(false);
            // SetPresetLoading(false) is not used here because it would record the undo step and
            // tell the listeners of a finished load. A failure of this message is only logged, so
            // that the first exception is the one passed on.
            try
            {
                SendPresetLoading(false, task.mPart);
            }
            catch (const std::exception& error)
            {
                CLog::Log("preset", LogLevel::Error,
                          "Preset loading state not lowered: ", error.what());
            }
            mController->CancelPresetLoadUndo();
        }
        // Left raised, this flag would make every later completion return false at the top.
        mCompletionRunning.store(false);
        throw;
    }
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    CLog::Log("timing", LogLevel::Notice, "Load '", task.mPreset.id.name, "' Step 2 : ", elapsed,
              " ms");
    lock.unlock();
    mCompletionRunning.store(false);
    return result;
}

bool PresetManager::IsTransitionActive() const
{
    const PlugInsManager* plugins =
        mController != nullptr ? mController->GetPlugInsManager() : nullptr;
    // Kind 0 means that engines change without a transition. A transition also needs a host that
    // calls process, since otherwise nothing would carry it out.
    return plugins != nullptr && plugins->GetTransitionKind() != 0 &&
           mController->IsProcessCalled();
}

void PresetManager::DiscardPreparedEngines()
{
    PlugInsManager* plugins = mController->GetPlugInsManager();
    if (plugins == nullptr)
    {
        return;
    }
    // The plug-in manager may have another number of slots than the controller, so the smaller
    // count limits the loop.
    const std::uint32_t slots = std::min(plugins->GetSlotCount(), BaseController::kSlotCount);
    for (std::uint32_t slot = 0; slot < slots; ++slot)
    {
        plugins->ReleasePreloadedEngine(slot);
    }
}

// Returns true when the engines were swapped here. In the two other cases, no transition set or no
// processing host, it returns false and leaves the exchange to the commit in Complete.
bool PresetManager::ExchangeEngines(const CompletionTask& task)
{
    const PlugInsManager* plugins = mController->GetPlugInsManager();
    const auto slot = static_cast<std::uint32_t>(
        std::clamp(task.mPart, 0, static_cast<std::int32_t>(BaseController::kSlotCount) - 1));
    if (plugins == nullptr || plugins->GetTransitionKind() == 0)
    {
        // Without a transition the slot has to be silent before the commit replaces its engine.
        mController->FadeOutSlotAndWait(slot);
        return false;
    }
    if (!mController->IsProcessCalled())
    {
        return false; // nothing plays: the commit puts the prepared engines in place
    }
    const std::int32_t instrument = task.mPreset.id.instrumentId;
    if (task.mPart >= 1)
    {
        mController->SwapSlotEngine(slot, instrument, task.mAsync);
    }
    else
    {
        // Slot 0 takes the preset's own instrument. Only instruments 1, 50 and 60 fill the other
        // two from their parts: a preset of instrument 50 with parts 7 and 12 gives 50, 7, 12,
        // while one of instrument 7 gives 7, 0, 0.
        std::array<std::int32_t, BaseController::kSlotCount> ids{instrument, 0, 0};
        if (instrument == 1 || instrument == 50 || instrument == 60)
        {
            ids[1] = task.mPreset.GetInstrumentOfPart(1);
            ids[2] = task.mPreset.GetInstrumentOfPart(2);
        }
        mController->SwapEngines(ids, task.mAsync);
    }
    // Prepared engines that the swap did not take are released, or they would stay until the next
    // load.
    DiscardPreparedEngines();
    return true;
}

bool PresetManager::ApplyLocks(std::int32_t part)
{
    bool written = false;
    for (std::uint32_t slot = 0; slot < BaseController::kSlotCount; ++slot)
    {
        // Part 0 stands for the whole preset and covers all slots; part 2 touches slot 2 alone.
        // RefreshSamples chooses its slots in the same way.
        if (part != 0 && static_cast<std::int32_t>(slot) != part)
        {
            continue;
        }
        for (const auto& lock : mController->GetSlotActions(slot).mLocks)
        {
            // The call stands left of the ||, so each lock is applied even after an earlier one
            // has already written. The other way round the first success would skip the rest.
            written = lock->ApplyLock() || written;
        }
    }
    return written;
}

void PresetManager::RefreshSamples(std::int32_t part)
{
    for (std::uint32_t slot = 0; slot < BaseController::kSlotCount; ++slot)
    {
        if (part != 0 && static_cast<std::int32_t>(slot) != part)
        {
            continue;
        }
        if (SamplesManager* samples = mController->GetSlotActions(slot).mSamplesManager.get())
        {
            samples->RefreshAllSamples();
        }
    }
}

// Raises or lowers the loading state together with the undo bracket: raising opens it, lowering
// closes it with a step. The two calls have to come in pairs; after a failure Complete lowers the
// state by another way.
void PresetManager::SetPresetLoading(bool raise, std::int32_t part)
{
    mPresetLoading.store(raise);
    SendPresetLoading(raise, part);
    if (raise)
    {
        BeginPresetLoadUndo(0);
        return;
    }
    EndPresetLoadUndo();
    // A bracket opened by BeginPresetChange has just been closed with the load's own. Clearing the
    // mark keeps a later EndPresetChange from closing it again.
    mPresetChangeOpen.store(false);
    ForEachListener([](IListener& listener) { listener.OnPresetLoadingFinished(); });
}

void PresetManager::SendPresetLoading(bool raise, std::int32_t part)
{
    // The parameter follows whole-preset loads only. It stays untouched for a single part and
    // during the restore of a host's state.
    if (mController != nullptr && part == 0 && !mController->IsRestoringState())
    {
        if (const auto id = mController->GetMandatoryParamId(InternalParamNames::kPresetLoading, 0))
        {
            CLog::Log("audio_engine", LogLevel::Notice, "[Controller] set param PresetLoading to ",
                      raise ? 1 : 0);
            mController->SetParamValue(2, *id, ParamValue(raise ? 1.0f : 0.0f));
        }
    }
}

void PresetManager::SetCurrentPreset(const PresetData& preset, const std::string& path,
                                     std::int32_t part)
{
    MakeCurrent(preset, path, part);
    // Complete calls MakeCurrent directly and notifies later, so its listeners are not told twice;
    // other callers get their notification here.
    PostNotification(eNotify_CurrentPresetChanged);
}

void PresetManager::MakeCurrent(const PresetData& preset, const std::string& path,
                                std::int32_t part)
{
    // Must come before the new preset is applied, because it books the elapsed time under the name
    // of the preset still current.
    RecordUsageTime();
    ApplyCurrentPreset(preset, path, part);
    SetCurrentPart(part);
    std::int32_t slot = part;
    // A single preset of a multi-capable instrument sits in slot 1, so the mode is written for
    // that slot and not for slot 0.
    if (part == 0 && mCurrentPreset.id.mode != JuceKestavoLib::PresetDataId::eMode_Multi &&
        IsMultiCapable(mCurrentPreset.id.instrumentId))
    {
        slot = 1;
    }
    UpdatePresetModeParam(slot);
}

void PresetManager::UpdatePresetModeParam(std::int32_t slot)
{
    if (mController == nullptr || slot < 0 ||
        slot >= static_cast<std::int32_t>(BaseController::kSlotCount))
    {
        return;
    }
    const auto id = mController->GetMandatoryParamId(InternalParamNames::kPresetMode,
                                                     static_cast<std::uint32_t>(slot));
    if (!id)
    {
        return;
    }
    bool multi = mCurrentPreset.id.mode == JuceKestavoLib::PresetDataId::eMode_Multi;
    // Children start at part 1, so slot 2 reads children[1]. A slot without a child takes the mode
    // of the preset as a whole.
    if (slot >= 1 && static_cast<size_t>(slot) <= mCurrentPreset.children.size())
    {
        multi = mCurrentPreset.children[static_cast<size_t>(slot) - 1].mode ==
                JuceKestavoLib::PresetDataId::eMode_Multi;
    }
    mController->SetParamValue(2, *id, ParamValue(multi ? 1.0f : 0.0f));
}

void PresetManager::SetHardwareFilterMode(float value)
{
    if (mController == nullptr)
    {
        return;
    }
    const auto& names = InternalParamNames::kSystem;
    const auto found = std::find(names.begin(), names.end(), "Hardware TessaroMk2 Filter Mode");
    if (found == names.end())
    {
        return;
    }
    // The position of the name in kSystem is the index of the parameter, so the order of that list
    // matters. If the name is not in it, nothing is written.
    if (const auto id = mController->GetReservedInternalParamId(
            static_cast<std::uint32_t>(found - names.begin()), 0))
    {
        mController->SetParamValue(2, *id, ParamValue(value));
    }
}

void PresetManager::RecordUsageTime()
{
    if (mController == nullptr || !mController->IsInitialized())
    {
        return;
    }
    const std::int64_t now = SteadyNanoseconds();
    // The first call has no earlier preset to report and only starts the clock.
    if (mPresetTimingStarted)
    {
        // Whole seconds, the rest cut off: 12.9 s are recorded as the text "12.000000".
        const std::int64_t seconds = (now - mLastPresetTime) / 1000000000;
        char used[64];
        std::snprintf(used, sizeof(used), "%f", static_cast<double>(seconds));
        nlohmann::json content = nlohmann::json::object();
        content["instrument_name"] =
            mCurrentPreset.id.instrumentId >= 0 && mCurrentPreset.id.instrumentId < 105
                ? JuceKestavoLib::GetInstrumentName(
                      static_cast<std::uint32_t>(mCurrentPreset.id.instrumentId), false)
                : std::string();
        content["preset_name"] = mCurrentPreset.id.name;
        content["type_name"] = mCurrentPreset.id.type;
        content["time_used_s"] = std::string(used);
        AddUsageEventWithContent("Preset", "Loaded", content, 2);
    }
    mLastPresetTime = now;
    mPresetTimingStarted = true;
}

void PresetManager::Shutdown()
{
    mShuttingDown.store(true);
    // Loading stops first, so no new preset becomes current while the last one's time is booked
    // and the session record is built.
    mLoader->StopLoading();
    RecordUsageTime();
    MergeIntoStatistics(BuildUsageRecord());
}

void PresetManager::LogEvent(const std::string& category, const std::string& name,
                             std::int64_t value)
{
    AddUsageEventWithContent(category, name, value, 1);
}

void PresetManager::MergeIntoStatistics(const nlohmann::json& patch)
{
    try
    {
        // A merge patch joins objects key by key, so the session record is added beside the events
        // already collected. A null value in the patch would delete its key.
        mStatistics.merge_patch(patch);
    }
    catch (const std::exception& error)
    {
        CLog::Log("stats", LogLevel::Error, "Statistics merge failed: ", error.what());
    }
}

void PresetManager::AddUsageEvent(const std::string& category, const std::string& event,
                                  std::int32_t rev)
{
    AddUsageEventWithContent(category, event, nullptr, rev);
}

void PresetManager::AddUsageEventWithContent(const std::string& category, const std::string& event,
                                             const nlohmann::json& content, std::int32_t rev)
{
    try
    {
        nlohmann::json entry = nlohmann::json::object();
        // The fields of an object become fields of the event itself, any other value goes under
        // "content", and null adds nothing. LogEvent with 5 gives an entry with "content": 5.
        if (content.is_object())
        {
            entry = content;
        }
        else if (!content.is_null())
        {
            entry["content"] = content;
        }
        // Written after the content, so these four keys win over content fields of the same name.
        entry["ts"] = static_cast<std::int64_t>(std::time(nullptr));
        entry["rev"] = rev;
        entry["Event"] = event;
        entry["Category"] = category;
        if (mStatistics.is_null())
        {
            mStatistics = nlohmann::json::object();
        }
        // Asking for a missing key creates it as null, which the next lines turn into the empty
        // list.
        nlohmann::json& events = mStatistics["Events"];
        if (events.is_null())
        {
            events = nlohmann::json::array();
        }
        events.push_back(std::move(entry));
    }
    catch (const std::exception& error)
    {
        // Content with broken UTF-8 may be what caused the failure. The replace handler prints it
        // with substitutes, where a strict dump would throw again inside this handler.
        CLog::Log("stats", LogLevel::Error, "Usage event not recorded: ", error.what(), " ",
                  content.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
}

nlohmann::json PresetManager::BuildUsageRecord() const
{
    nlohmann::json session = nlohmann::json::object();
    const std::time_t now = std::time(nullptr);
    char dateText[64] = {};
    std::string date = ctime_r(&now, dateText) != nullptr ? dateText : "";
    // ctime_r ends its text with a line break, which has no place in the record.
    date.erase(std::remove(date.begin(), date.end(), '\n'), date.end());
    session["Date"] = date;
    // The ticks of 100 ns are divided by 10,000,000 to give seconds since the manager was built.
    session["duration_s"] =
        static_cast<std::int32_t>((WallClockTicks() - mCreationTime) / 10000000);
    session["rev"] = 2;
    session["os"] = "Unknown OS"; // the names recorded are those of one desktop system only
    session["is_64"] = true;
    session["cpu_name"] = juce::SystemStats::getCpuVendor().toStdString();
    session["cpu_speed_mhz"] = juce::SystemStats::getCpuSpeedInMegahertz();
    session["cpu_logical_nb"] = juce::SystemStats::getNumCpus();
    session["cpu_physical_nb"] = juce::SystemStats::getNumPhysicalCpus();
    session["ram_mb"] = juce::SystemStats::getMemorySizeInMegabytes() + 1;
    nlohmann::json record = nlohmann::json::object();
    record["session_data"] = session;
    return record;
}

std::string PresetManager::MarkerPath(const char* word)
{
    return GetModeFilePath(word);
}

void PresetManager::ReadMarkerFiles()
{
    std::error_code error;
    const std::string soundDesign = MarkerPath("sounddesign");
    const std::string validator = MarkerPath("validator");
    // With an error code, exists answers false for a path it cannot read and does not throw into
    // the constructor.
    mSoundDesignMarker = !soundDesign.empty() && std::filesystem::exists(soundDesign, error);
    mSoundDesignMode = false;
    if (mSoundDesignMarker)
    {
        // Only a first character "0" turns the mode off: an empty file counts as on.
        std::ifstream in(soundDesign);
        char first = '\0';
        mSoundDesignMode = !in.get(first) || first != '0';
    }
    // The sound design file takes precedence by being there: even when it holds "0" and the mode
    // is off, the validator file is not looked at.
    mValidatorMode =
        !mSoundDesignMarker && !validator.empty() && std::filesystem::exists(validator, error);
}

namespace
{
bool IsResultListPreference(const std::string& name)
{
    return name == "Pref_presetbrowserresultlist_column2_type" ||
           name == "Pref_presetbrowserresultlist_favorites" ||
           name == "Pref_presetbrowserresultlist_featured";
}

// The tutorials' first-start and update prompts: kept as floats, given as C-locale text.
bool IsTutorialPreference(const std::string& name)
{
    return name == "StartTutoOnLaunch" || name == "StartNewsTuto";
}
} // namespace

bool PresetManager::GetPreferenceValue(const std::string& name, std::string& value,
                                       std::int32_t) const
{
    const bool tutorial = IsTutorialPreference(name);
    // Only the names known here are answered. False also means that no value is stored, so the
    // caller has to supply its own default.
    if (mController == nullptr || (!IsResultListPreference(name) && !tutorial))
    {
        return false;
    }
    const std::optional<float> stored = mController->GetSlotPreferences(0).GetFloatValue(name);
    if (!stored)
    {
        return false;
    }
    // Result-list preferences are whole numbers kept as floats, so 2.0 is given as "2"; the
    // tutorial ones keep their fraction.
    value = tutorial ? FormatGeneral(*stored) : std::to_string(static_cast<int>(*stored));
    return true;
}

void PresetManager::SetPreferenceValue(const std::string& name, const std::string& value,
                                       bool saveNow)
{
    if (mController == nullptr || (!IsResultListPreference(name) && !IsTutorialPreference(name)))
    {
        return;
    }
    float number = 0.0f;
    try
    {
        // The C locale's point whatever the host set (std::stof would read LC_NUMERIC's).
        if (!StringIsFloat(value))
        {
            // Thrown only to share the handler below with errors from ReadFloatText: text that is
            // not a number leaves the stored preference as it was.
            throw std::invalid_argument(value);
        }
        number = ReadFloatText(value);
    }
    catch (const std::exception&)
    {
        CLog::Log("preset", LogLevel::Warning, "Preference ", name, " is not a number: '", value,
                  "'");
        return;
    }
    mController->GetSlotPreferences(0).SetFloatValue(name, number);
    // Without saveNow the value is held in memory and reaches the disk with a later save.
    if (saveNow)
    {
        mController->SaveSlotPreferences(0);
    }
}

void PresetManager::CollectPresetSampleFiles(JuceKestavoLib::PresetData& preset,
                                             std::vector<JuceKestavoLib::SampleFileEntry>& entries,
                                             std::int32_t flag)
{
    const std::int32_t instrument = preset.id.instrumentId;
    SampleLists lists;
    // On any of these conditions the entries stay as the caller passed them. The instrument id is
    // tested for being positive before it is cast to unsigned.
    if (mController == nullptr || instrument <= 0 ||
        !SampleExportHelper::GetSamplesOfInstrument(static_cast<uint32_t>(instrument),
                                                    mController->GetActionController(),
                                                    mController->GetAllSlotActions(), lists))
    {
        return;
    }
    CollectSamplesForExport(preset, entries, lists, "", flag == 1);
}

std::optional<std::string> PresetManager::GetSlotValue(const std::string& name,
                                                       std::int32_t slot) const
{
    std::string value;
    // The slot is checked for being negative before the cast, which would turn -1 into a huge
    // index.
    if (mController == nullptr || slot < 0 ||
        !mController->GetSlotSetting(name, value, static_cast<uint32_t>(slot)))
    {
        return std::nullopt;
    }
    return value;
}

void PresetManager::SetSlotValue(const std::string& name, std::int32_t slot,
                                 const std::string& value, bool notify)
{
    if (mController == nullptr || slot < 0)
    {
        return;
    }
    // A setting that could not be saved is only logged; the notification below still goes out.
    if (!mController->SetSlotSetting(name, value, static_cast<uint32_t>(slot)))
    {
        CLog::Log("preset", LogLevel::Warning, "Setting ", name, " of slot ", slot,
                  " not saved with the preferences");
    }
    if (notify)
    {
        PostNotification(eNotify_ManagerChanged);
    }
}

void PresetManager::SetSoundDesignMode(bool on)
{
    // The mode changes for this session even when the marker cannot be written. Off is stored as
    // "0" and the file is kept, which ReadMarkerFiles reads as present but off.
    mSoundDesignMode = on;
    const std::string path = MarkerPath("sounddesign");
    if (path.empty())
    {
        return;
    }
    std::error_code ignored;
    // A failure here is ignored because the write that follows then fails too and reports its
    // reason.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    // Through a temporary file and a rename: a crash keeps the previous marker whole.
    std::string error;
    if (!JuceKestavoLib::SafeFileWrite::WriteWhole(path, on ? "1" : "0", error))
    {
        CLog::Log("preset", LogLevel::Warning, "Sound design mode not written to ", path, ": ",
                  error);
    }
}

// Sets the controller from a preset and then lets each macro be remapped, noting in
// mRepairedMacros whether one changed. Only slot 0 is accepted; false means that nothing was
// remapped.
bool PresetManager::ApplyControllerState(const PresetData& preset, std::int32_t slot)
{
    mRepairedMacros = false;
    if (mController == nullptr || slot != 0)
    {
        return false;
    }
    PresetData state = preset;
    if (!mController->setStateFromPresetData(state, false))
    {
        return false;
    }
    ParamMappingMgr* mapping = mController->GetMappingManager();
    if (mapping == nullptr)
    {
        return true;
    }
    constexpr std::size_t kMacros = 4;
    // The host product has three mapping slots, so 3 times 4 macros are gone through, for other
    // instruments just the 4 of slot 0.
    const std::uint32_t slots =
        preset.id.instrumentId == JuceKestavoLib::ProductTable::kHostProductId ? 3 : 1;
    for (std::uint32_t mappingSlot = 0; mappingSlot < slots; ++mappingSlot)
    {
        for (std::size_t macro = 0; macro < kMacros; ++macro)
        {
            // The call comes first in the expression so that each macro is remapped, also after
            // one has reported a repair.
            mRepairedMacros = mapping->RemapParameter(mappingSlot, macro) || mRepairedMacros;
        }
    }
    return true;
}

PresetData PresetManager::GetControllerState() const
{
    return mController != nullptr ? mController->GetStateAsPreset() : PresetData();
}

namespace
{
/** A macro choice as the mapping manager takes it: none asks for every macro. */
MacroRequest ToMacroRequest(std::optional<std::int32_t> macroIndex)
{
    return macroIndex ? MacroRequest{*macroIndex, true} : MacroRequest{};
}
} // namespace

bool PresetManager::GenerateMacros(std::int32_t part, std::optional<std::int32_t> macroIndex)
{
    if (mController == nullptr || mController->GetMappingManager() == nullptr)
    {
        return false;
    }
    return mController->GenerateMacro(part, ToMacroRequest(macroIndex));
}

bool PresetManager::ReloadMacros(std::int32_t part, std::optional<std::int32_t> macroIndex)
{
    // A negative part is refused before the cast to unsigned. GenerateMacros passes the part on
    // signed and leaves that test to the controller.
    if (mController == nullptr || mController->GetMappingManager() == nullptr || part < 0)
    {
        return false;
    }
    mController->LoadMappingSlot(static_cast<std::uint32_t>(part), ToMacroRequest(macroIndex));
    return true;
}

bool PresetManager::ConvertSingleOnSlot1ToMulti()
{
    // The conversion rearranges the current preset, which a load still waiting would replace under
    // it, so it is refused until that load is through.
    if (mLoader->IsPresetWaiting())
    {
        CLog::Log("preset", LogLevel::Warning, "Cannot convert to multi during a preset load");
        return false;
    }
    const bool converted = PresetManagerBase::ConvertSingleOnSlot1ToMulti();
    // A mark left over from the conversion would make the test above refuse the next one.
    // TurnMultiToSingle clears it for the same reason.
    mLoader->ClearPresetWaiting();
    return converted;
}

bool PresetManager::TurnMultiToSingle(std::int32_t slot)
{
    if (mLoader->IsPresetWaiting())
    {
        CLog::Log("preset", LogLevel::Warning, "Cannot come back to single during a preset load");
        return false;
    }
    const bool turned = PresetManagerBase::TurnMultiToSingle(slot);
    mLoader->ClearPresetWaiting();
    return turned;
}

JuceKestavoLib::IUndoSystem* PresetManager::GetUndoManager() const
{
    return mController != nullptr ? &mController->GetUndoSystem() : nullptr;
}

JuceKestavoLib::IUndoSystemGetter* PresetManager::GetUndoSystemGetter() const
{
    return mController;
}

bool PresetManager::CreateUIBuilder(
    std::int32_t slot, JuceKestavoLib::DeclarativeUI::SmartComponent* root,
    std::unique_ptr<JuceKestavoLib::DeclarativeUI::UIBuilder>& builder)
{
    if (mController == nullptr || slot < 0 ||
        static_cast<std::uint32_t>(slot) >= BaseController::kSlotCount)
    {
        return false;
    }
    // The previous builder goes first: its widgets leave the root before the new one builds.
    builder.reset();
    // An empty pointer from the controller means that nothing was built; the earlier builder is
    // gone in that case as well.
    builder = mController->CreateUIBuilder(static_cast<std::uint32_t>(slot), std::string(), root);
    return builder != nullptr;
}

JuceKestavoLib::DeclarativeUI::UIBuilder* PresetManager::GetMainUIBuilder() const
{
    return mController != nullptr ? mController->GetMainUIBuilder() : nullptr;
}

JuceKestavoLib::IOutputHWManager* PresetManager::GetOutputHWManager() const
{
    return mController != nullptr ? mController->GetOutputHWManager() : nullptr;
}

void PresetManager::OpenNks2Viewer()
{
    if (mController == nullptr)
    {
        return;
    }
    // As in OnPresetLoadResult, a call from another thread posts itself to the message thread and
    // returns before the export has run.
    if (!IsOnMessageThread())
    {
        std::shared_ptr<std::atomic<bool>> alive = mAlive;
        juce::MessageManager::callAsync(
            [this, alive]
            {
                if (alive->load())
                {
                    OpenNks2Viewer();
                }
            });
        return;
    }
    mController->ExportNKSText();
}

void PresetManager::ImportSysex(const std::string& /*file*/, std::vector<PresetData>& /*presets*/,
                                const std::string& /*bankName*/)
{
    // No SysEx reader in this instrument.
}

const ParameterDescriptors* PresetManager::FindParamDescriptor(std::int32_t instrumentId,
                                                               const std::string& name) const
{
    const InstrumentParamDesc* set = mController != nullptr && instrumentId != 0
                                         ? FindInstrumentParamDesc(instrumentId)
                                         : nullptr;
    if (set == nullptr)
    {
        return nullptr;
    }
    // The VST descriptors are searched first, so they win if a name is in both lists. The pointer
    // returned leads into the instrument's description and is not the caller's to delete.
    for (const auto* list : {&set->GetVstDescriptors(), &set->GetInternalDescriptors()})
    {
        for (const ParameterDescriptors& candidate : *list)
        {
            if (candidate.name == name)
            {
                return &candidate;
            }
        }
    }
    return nullptr;
}

std::string PresetManager::DescribeKnownValue(const ParameterDescriptors& descriptor, float value,
                                              const std::array<int, 3>& version)
{
    // A plain number is mapped from 0..1 to its own range and written in the classic locale, with
    // a point as decimal sign whatever the host has set.
    if (!descriptor.mIsList)
    {
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text << descriptor.mapping.FromNormalized(value);
        return text.str();
    }
    const std::vector<std::string>* names = &descriptor.GetItemList().mTexts;
    const auto& records = descriptor.mVersionedEntries;
    if (!records.empty())
    {
        const auto& newest = records.back().mVersion;
        // A preset newer than the last record uses the current list of names. Otherwise the last
        // record not newer than the preset is chosen, or the first if all are newer. With records
        // 1.0.0, 1.5.0 and 2.0.0, version 1.7.2 takes 1.5.0 and 2.0.1 the current list. The
        // records have to be in ascending order for this.
        if (!(version > std::array<int, 3>{newest[0], newest[1], newest[2]}))
        {
            const VersionedEntry* chosen = &records.front();
            for (const VersionedEntry& record : records)
            {
                if (std::array<int, 3>{record.mVersion[0], record.mVersion[1], record.mVersion[2]} >
                    version)
                {
                    break;
                }
                chosen = &record;
            }
            // A record without names leaves the current list in use.
            if (chosen->mItemList != nullptr && chosen->mItemList->GetCount() > 0)
            {
                names = &chosen->mItemList->mTexts;
            }
        }
    }
    if (names->empty())
    {
        return {};
    }
    const long count = static_cast<long>(names->size());
    // The range 0..1 is cut into equal steps: with 4 names 0.5 gives index 2. The value 1.0 would
    // give 4, one past the end, and is held at 3.
    const long index = std::clamp(static_cast<long>(std::trunc(count * value)), 0L, count - 1);
    return (*names)[static_cast<size_t>(index)];
}

std::pair<std::string, std::string>
PresetManager::GetParameterValueText(std::int32_t instrumentId, const std::string& parameterName,
                                     float value, const std::string& presetVersion) const
{
    if (const ParameterDescriptors* descriptor = FindParamDescriptor(instrumentId, parameterName))
    {
        return {descriptor->display_name,
                DescribeKnownValue(*descriptor, value, Triple(presetVersion))};
    }
    // An unknown parameter is shown under the name it was asked by, with its normalized value
    // unchanged.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return {parameterName, text.str()};
}

std::string PresetManager::GetParameterDisplayName(std::int32_t instrumentId,
                                                   const std::string& parameterName) const
{
    const ParameterDescriptors* descriptor = FindParamDescriptor(instrumentId, parameterName);
    return descriptor != nullptr ? descriptor->display_name : parameterName;
}

std::pair<std::string, std::string> PresetManager::GetParamDisplay(std::int32_t instrumentId,
                                                                   const std::string& name,
                                                                   float value,
                                                                   const Version& version) const
{
    // The same as GetParameterValueText, but with a version already split into numbers; an unknown
    // parameter goes to DescribeParamValue.
    if (const ParameterDescriptors* descriptor = FindParamDescriptor(instrumentId, name))
    {
        return {descriptor->display_name,
                DescribeKnownValue(*descriptor, value,
                                   {version.mMajor, version.mMinor, version.mPatch})};
    }
    return DescribeParamValue(name, value);
}

std::string PresetManager::GetParamDisplayName(std::int32_t instrumentId,
                                               const std::string& name) const
{
    return GetParameterDisplayName(instrumentId, name);
}

bool PresetManager::LoadInstrumentDescription(std::int32_t instrumentId)
{
    if (mController == nullptr || instrumentId == 0)
    {
        return false;
    }
    // The instrument's own description needs no loading, so it counts as present.
    if (instrumentId == JuceKestavoLib::ProductTable::kThisInstrumentId)
    {
        return true;
    }
    return mController->ReloadInstrumentDescription(instrumentId).mOk;
}

void PresetManager::SetPreviewUrl(const std::string& url)
{
    if (mController != nullptr)
    {
        mController->SetPreviewUrl(url);
    }
}

void PresetManager::OnStoreOpened()
{
    if (mStoreService != nullptr)
        mStoreService->StoreOpened(GetPresetBrowserController(),
                                   JuceKestavoLib::ProductTable::kThisInstrumentId);
}

bool PresetManager::StartPackDownload(std::int32_t productId, const std::string& folder,
                                      const std::string& component)
{
    auto* store = dynamic_cast<JuceKestavoLib::OrvantaController*>(GetPresetBrowserController());
    // Both are needed: the service does the download and the store's controller supplies the
    // temporary folder. A browser of another type counts as no store.
    if (mStoreService == nullptr || store == nullptr)
    {
        CLog::Log("store", LogLevel::Error, "[Orvanta] Pack download refused: the store is off");
        return false;
    }
    return mStoreService->StartPackDownload(productId, folder, component,
                                            store->GetTemporaryFolder());
}

void PresetManager::ApplyStoreResult(const JuceKestavoLib::StoreFetchResult& result)
{
    if (mStoreService == nullptr)
        return;
    // The service takes the result even when no store view is open. Only what follows needs the
    // view.
    const bool applied = mStoreService->Apply(result);
    auto* store = dynamic_cast<JuceKestavoLib::OrvantaController*>(GetPresetBrowserController());
    if (store == nullptr)
        return;
    if (!applied)
    {
        // A refused result leaves the packs shown as they are and tells the view whether the
        // result was marked insecure.
        store->OnCatalogueRefused(result.mInsecure);
        return;
    }
    // The packs are handed over before the update is announced, so the view redraws with the new
    // list.
    store->UpdatePurchasablePacks(result.mCatalogue.mPacks);
    store->OnCatalogueUpdated();
}

void PresetManager::FilterOwnedPacks(std::set<std::int32_t>& productIds, std::int32_t kind)
{
    if (mStoreService == nullptr)
    {
        // The kind matters only here: with a store service the ids are filtered without it.
        PresetManagerBase::FilterOwnedPacks(productIds, kind);
        return;
    }
    mStoreService->FilterOwned(productIds);
}

void PresetManager::SetDemoSongUrl(const std::string& url)
{
    // Tests for a prefix: rfind from position 0 can match only at the start. Other addresses, the
    // empty one included, clear the preview and stop it.
    if (url.rfind("https://", 0) == 0)
    {
        SetPreviewUrl(url);
        return;
    }
    SetPreviewUrl({});
    StopPreview();
}

void PresetManager::StopDemoSong()
{
    StopPreview();
}

void PresetManager::StopPreview()
{
    if (mController == nullptr)
    {
        return;
    }
    if (const auto id =
            mController->GetMandatoryParamId(InternalParamNames::kUrlAudioStreamerPlay, 0))
    {
        // Playback is stopped by writing 0 to the streamer's play parameter; the address set
        // before stays as it is.
        mController->SetParamValue(2, *id, ParamValue(0.0f));
    }
}
} // namespace Kestavo::ZuzevuvEda
