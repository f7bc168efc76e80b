// The store controller's opening and closing of the store, the choice of a pack and the current
// pack's full record.

#include "CLog.h"
#include "CTiming.h"
#include "Catalogue/SqlRowCallbacks.h"
#include "Orvanta/StoreCatalogueRows.h"
#include "Orvanta/controller/OrvantaController.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetLoadRequest.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <system_error>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kPacksViewedName = "Pref_Orvanta_PacksViewedCount";

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}
} // namespace

// Handles the store's own timers and passes unknown ids on to the browser controller. The close,
// retry and install work runs inside the try block, so a standard exception there is logged
// instead of leaving the callback.
void OrvantaController::timerCallback(int timerId)
{
    if (timerId == kStepLoadTimerId)
    {
        LoadCurrentPackPresetRow();
        return;
    }
    if (timerId != kCloseTimerId && timerId != kDownloadRetryTimerId && timerId != kInstallTimerId)
    {
        PresetBrowserController::timerCallback(timerId);
        return;
    }
    try
    {
        if (timerId == kCloseTimerId)
        {
            CloseStore();
        }
        else if (timerId == kDownloadRetryTimerId)
        {
            // Stopped first, which makes the retry fire once. InstallCurrentPack takes a running
            // timer as a sign that a retry is still due.
            stopTimer(kDownloadRetryTimerId);
            if (mPageState == PackChosenPage)
                DownloadPack(mCurrentPack.mProductId, mCurrentPack.mName, mDownloadRetries);
            else if (mRetryProductId != 0)
                // The pack is no longer waiting for its download: nothing is under way.
                SetDownloadPending(mRetryProductId, false);
            mRetryProductId = 0;
        }
        else
        {
            // One pack is installed per tick. With two in the queue, the first tick installs one,
            // and the second installs the other and stops the timer. The id is removed before the
            // installation, so a pack that throws is not tried again on the next tick.
            if (!mInstallQueue.empty())
            {
                const std::int32_t id = mInstallQueue.front();
                mInstallQueue.pop_front();
                InstallPack(id, GetPackName(id));
            }
            if (mInstallQueue.empty())
                stopTimer(kInstallTimerId);
        }
    }
    catch (const std::exception& error)
    {
        CLog::Log(kStoreCategory, LogLevel::Error, "[OrvantaController] Timer ", timerId,
                  " failed: ", error.what());
    }
}

// Opening takes effect at once, but closing just starts a timer, whose callback runs CloseStore.
void OrvantaController::SetStoreOpen(bool open)
{
    if (!open)
    {
        startTimer(kCloseTimerId, kCloseDelayMs);
        return;
    }
    // A close asked for less than 20 ms ago does not happen.
    stopTimer(kCloseTimerId);
    mStoreOpen = true;
    // The temporary folder is made on the first opening only, and before the catalogue refresh.
    if (!mStoreOpenedOnce)
    {
        mStoreOpenedOnce = true;
        CreateTemporaryFolder();
    }
    RemoveOwnedPacksFromCart();
    RefreshCatalogue(true);
    if (mPresetManager != nullptr)
        mPresetManager->OnStoreOpened();

    // The preset to come back to: its file in the browser's results. A modified one is kept as a
    // temporary copy, and so is one the results do not list yet (at start-up, while the
    // catalogue fills, the browser knows no file of the loaded preset).
    mReturnPresetIsTemporary = false;
    mReturnPresetPath = mModel.mCurrentPresetPath;
    // An empty path means that the browser knows no file for the loaded preset, so it is handled
    // like a modified one and written to a temporary file.
    if (mPresetManager != nullptr &&
        (mPresetManager->IsPresetModified() || mReturnPresetPath.empty()))
    {
        std::string written;
        if (mPresetManager->WriteSlotToTempFile(written, 0) && !written.empty())
        {
            mReturnPresetPath = written;
            mReturnPresetIsTemporary = true;
        }
        else
        {
            CLog::Log(kStoreCategory, LogLevel::Warning,
                      "[OrvantaController] The current preset could not be kept; the store "
                      "returns to its file, if it knows one");
        }
    }

    // An empty catalogue makes the store show its initializing state below, until
    // OnCatalogueUpdated or a refusal follows.
    const std::int64_t count = CountCataloguePacks();
    if (mPresetManager != nullptr)
        mPresetManager->SetSlotValue(kPacksViewedName, 0, std::to_string(count), false);
    if (mStoreComponent != nullptr)
    {
        // The content service is asked again: a refusal it gave before is not shown meanwhile.
        mStoreComponent->EmitStoreUnreachable(false, {});
        mStoreComponent->EmitStoreInitializing(count == 0);
    }
    if (!mActivePacks->GetSelection().empty())
        mActivePacks->ClearSelection(true);
    if (mPresetManager != nullptr)
        mPresetManager->LogUsageEvent(kStatsCategory, "Open", nlohmann::json(), 1);
}

// Undoes SetStoreOpen: it resets page, search and selection, restores the remembered preset where
// needed and then forgets it.
void OrvantaController::CloseStore()
{
    stopTimer(kCloseTimerId);
    SetPageState(NoPackPage);
    // Cleared before the results are refreshed, because GetHiddenPresetCondition reads it and
    // returns the browser's own condition once the store is closed.
    mStoreOpen = false;
    mSearchText.clear();
    if (mStoreComponent != nullptr)
        mStoreComponent->ClearSearchText();
    if (!mActivePacks->GetSelection().empty())
        mActivePacks->ClearSelection(true);
    RefreshResults(true, true);

    // A preset tried in the store (a preview, hidden in the browser) does not stay loaded: the
    // remembered one comes back unless the current preset is of a bank the browser lists.
    const std::string pack = GetCurrentPresetId().pack;
    const bool listedBank = !mModel.mCatalogue.executeText(ListedPresetOfBankQuery(pack)).empty();
    // A bank found among these names brings the remembered preset back even when it is listed. A
    // listed bank outside them keeps the current preset loaded.
    const bool userBank = Contains(GetPackNamesByFactory(1), pack);
    if ((!listedBank || userBank) && !mReturnPresetPath.empty())
    {
        PresetLoadRequest request;
        request.mPath = mReturnPresetPath;
        request.mPart = 0;
        request.mOption = mInstrumentKey;
        request.mReadMode = 2;
        request.mNotify = false;
        // Read at once: a temporary copy goes right after.
        request.mAsync = 0;
        SubmitLoadRequest(request);
    }
    // Must come after the load request above, which reads the same file. A path that is not a
    // temporary copy belongs to the library and is left on disk.
    if (mReturnPresetIsTemporary && !mReturnPresetPath.empty())
    {
        std::error_code error;
        fs::remove(fs::u8path(mReturnPresetPath), error);
        if (error)
            CLog::Log(kStoreCategory, LogLevel::Warning,
                      "[OrvantaController] Cannot delete the temporary preset `", mReturnPresetPath,
                      "`: ", error.message());
    }
    // Forgotten here, so that a second close without an opening in between neither reloads a
    // preset nor deletes a file.
    mReturnPresetPath.clear();
    mReturnPresetIsTemporary = false;
    ClearNewFlags();
}

// Reacts to a selection change in one of the pack lists. An empty selection leaves the pack page,
// the pack already shown gets its presets refreshed, and a new pack has its record read before the
// page moves on.
void OrvantaController::PurchasablePackSelected(PurchasablePacksController& list)
{
    CTiming timing("[Orvanta] PurchasablePackSelected", kTimingCategory, LogLevel::Info);
    if (list.GetSelection().empty())
    {
        UpdatePackPresetList();
        SetPageState(NoPackPage);
        return;
    }
    // Just one list is active at a time: the former one loses its selection before this list takes
    // its place.
    if (mActivePacks != &list)
        mActivePacks->ClearSelection(false);
    mActivePacks = &list;
    // A selection made while the store is closed is taken back, so no pack is opened.
    if (!mStoreOpen)
    {
        list.ClearSelection(false);
        return;
    }

    const auto showPresets = [this]()
    {
        UpdatePackPresetList();
        if (mStoreComponent != nullptr)
        {
            mStoreComponent->ResetPackPage();
            mStoreComponent->SelectFirstPreset();
            UpdateDemoSongUrl();
        }
    };
    const std::vector<std::string> selection = list.GetSelection();
    // Choosing the same pack again stops here: no usage event, no new record and no change of
    // page.
    if (selection.empty() || selection.front() == mSelectedPackName)
    {
        showPresets();
        return;
    }

    mSelectedPackName = selection.front();
    if (mPresetManager != nullptr)
        mPresetManager->LogUsageEvent(kStatsCategory, "Selected", nlohmann::json(mSelectedPackName),
                                      1);
    // Reads the selection of mActivePacks, so that pointer has to be set to this list before the
    // call.
    InitCurrentPresetPackInfo();

    if (mPageState != PackChosenPage)
        SetPageState(PackChosenPage);
    // An install request made for the previous pack must not carry over to the one just chosen.
    mInstallRequested = false;
    showPresets();
    AdvanceCurrentPack();
}

void OrvantaController::InitCurrentPresetPackInfo()
{
    CTiming timing("[Orvanta] InitCurrentPresetPackInfo", kTimingCategory, LogLevel::Info);
    // Reset first, so that with no selection the record stays at its defaults and nothing of the
    // previous pack remains.
    mCurrentPack = PresetPackInfo();
    const std::vector<std::string> selection = mActivePacks->GetSelection();
    if (selection.empty())
        return;
    mModel.mCatalogue.execute(PackRecordQuery(selection.front(), mInstrumentId), &ReadPackRecordRow,
                              &mCurrentPack);
    SqlStringList previews;
    // Uses the product id that the query above has just filled in, so the two cannot change
    // places.
    mModel.mCatalogue.execute(PreviewNamesQuery(mCurrentPack.mProductId), &SqlStringListCallback,
                              &previews);
    mCurrentPack.mPreviewNames = std::move(previews.texts);
    mCurrentPack.mState = StateValue(mPackStates[mCurrentPack.mProductId]);
}

void OrvantaController::SelectPackByName(const std::string& name)
{
    if (mStoreComponent == nullptr)
        return;
    // Brings the lists up to date before they are searched. The store is opened before a pack is
    // selected, because PurchasablePackSelected drops a selection made while it is closed.
    RefreshCatalogue(false);
    mStoreComponent->EmitOpenStore();
    // The first list holding the name wins: a pack in both mAllPacks and mPromosPacks is selected
    // in mAllPacks. If no list holds it, the store opens without a selection.
    for (PurchasablePacksController* list :
         {&mAllPacks, &mLibraryPacks, &mPromosPacks, &mFreePacks})
        if (Contains(list->mItems, name))
        {
            list->SetSelection({name}, true);
            return;
        }
}

std::int64_t OrvantaController::CountCataloguePacks()
{
    const std::string counted = mModel.mCatalogue.executeText(PackCountQuery());
    // Callers compare the count with zero, so a negative reading is raised to 0 and means an empty
    // catalogue too.
    return std::max<std::int64_t>(0, ReadCatalogueInt64(counted.c_str()));
}

void OrvantaController::OnCatalogueRefused(bool insecure)
{
    // A refusal is shown only while the catalogue is empty. With packs already stored, the store
    // goes on showing those.
    if (mStoreComponent == nullptr || CountCataloguePacks() != 0)
        return;
    mStoreComponent->EmitStoreInitializing(false);
    mStoreComponent->EmitStoreUnreachable(true,
                                          insecure ? kStoreInsecureText : kStoreUnreachableText);
}

// Puts the display back to waiting, as SetStoreOpen does, and then repeats the OnStoreOpened call
// that asks the content service again.
void OrvantaController::RetryCatalogue()
{
    if (mStoreComponent != nullptr)
    {
        mStoreComponent->EmitStoreUnreachable(false, {});
        mStoreComponent->EmitStoreInitializing(CountCataloguePacks() == 0);
    }
    if (mPresetManager != nullptr)
        mPresetManager->OnStoreOpened();
}

void OrvantaController::OnCatalogueUpdated()
{
    // An update proves that the service answered, so an earlier refusal message is taken away.
    if (mStoreComponent != nullptr)
        mStoreComponent->EmitStoreUnreachable(false, {});
    if (mBrowserView != nullptr)
        mBrowserView->OnCatalogueUpdated();
    RefreshCatalogue(false);
    // With a pack page open, ownership is checked after the refresh, so a pack that has become
    // owned moves on to its next step without being selected again.
    if (mPageState != NoPackPage && IsPackOwned(mCurrentPack.mProductId))
        AdvanceCurrentPack();
}
} // namespace Kestavo::JuceKestavoLib
