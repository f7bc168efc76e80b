// The store controller's current pack: its page state machine, the download requests and their
// reports, the presets of downloaded packs in the catalogue, and the temporary pack folder.

#include "CLog.h"
#include "CTiming.h"
#include "Catalogue/PresetQueryFragments.h"
#include "Catalogue/ScopedTransaction.h"
#include "Orvanta/StoreCatalogueRows.h"
#include "Orvanta/controller/OrvantaController.h"
#include "Orvanta/service/StorePackInstaller.h"
#include "PathTools.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetNameRules.h"
#include "Resources.h"
#include "StringTools.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kTempFolderTemplate = "%%%%-%%%%-%%%%-%%%%";
/** Taken names tried before the creation gives up (a random name is free at once in practice). */
constexpr int kTempFolderAttempts = 64;
/** Loops of the state machine before it is taken as stuck; each step settles in a few. */
constexpr int kMaxAdvanceSteps = 16;

bool IsComplete(const std::string& component)
{
    return component.empty() || component == "samples";
}

/** The folder exists, is no link, and belongs to this user. */
bool IsOwnPlainFolder(const fs::path& folder)
{
    struct stat info = {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid();
}

} // namespace

// The page state.

void OrvantaController::SetPageState(PageState state)
{
    if (state == mPageState)
        return;
    const PageState old = mPageState;
    const bool downloadOver =
        (old == DownloadingPage && state != CompleteContentPage && state != PreviewContentPage) ||
        old == CompleteContentPage || old == PreviewContentPage;
    mPageState = state;
    if (state == NoPackPage)
    {
        mCurrentPack = PresetPackInfo();
        mSelectedPackName.clear();
    }
    if (mStoreComponent != nullptr)
    {
        if (downloadOver)
        {
            mStoreComponent->EmitPackDownloading(false);
        }
        else if (state == DownloadingPage)
        {
            if (mPackPage != nullptr)
                mPackPage->ResetProgress();
            mStoreComponent->EmitPackDownloading(true);
        }
    }
    if (mPackPage != nullptr)
        mPackPage->UpdatePriceAndCount(mPageState);
    UpdateCurrentPackState();
}

void OrvantaController::AdvanceCurrentPack()
{
    const std::int32_t id = mCurrentPack.mProductId;
    const std::string name = mCurrentPack.mName;
    // A step into 4, 6 or 8 drops a pending installation request.
    const auto settle = [this](PageState state)
    {
        mInstallRequested = false;
        SetPageState(state);
    };
    for (int step = 0; step < kMaxAdvanceSteps; ++step)
    {
        switch (mPageState)
        {
            case PackChosenPage:
                if (HasPreviewContent())
                {
                    SetPageState(PreviewContentPage);
                    continue;
                }
                if (HasCompleteContent())
                {
                    SetPageState(CompleteContentPage);
                    continue;
                }
                DownloadPack(id, name, 1);
                return;
            case CompleteContentPage:
                if (IsPackOwned(id))
                {
                    SetPageState(OwnedPage);
                    continue;
                }
                settle(mCurrentPack.mIsFree || mCurrentPack.mIsCurrentlyFree ? FreePreviewPage
                                                                             : ForSalePreviewPage);
                return;
            case ForSalePreviewPage:
            case FreePreviewPage:
                if (IsPackOwned(id))
                {
                    SetPageState(OwnedPage);
                    continue;
                }
                return;
            case OwnedPage:
                if (HasPreviewContent())
                {
                    // The samples are still missing.
                    DownloadPack(id, name, 1);
                }
                else if (IsPackInstalled(name))
                {
                    if (CheckPackPreviewFlag(name, false))
                    {
                        // The pack name is a safe file name here (its description file was read).
                        StorePackInstaller installer(GetInstallFolders());
                        installer.RemoveFolder(mTempFolder / name / "Presets");
                        installer.RemoveFolder(mTempFolder / name / "Samples");
                        installer.RemoveFolder(mTempFolder / name / "Shared" / name);
                        QueryPackPresets();
                    }
                    settle(InstalledPage);
                }
                else if (mInstallRequested)
                {
                    InstallCurrentPack();
                }
                return;
            case PreviewContentPage:
                if (IsPackOwned(id))
                {
                    DownloadPack(id, name, 1);
                    return;
                }
                settle(ForSalePreviewPage);
                return;
            default:
                return;
        }
    }
    CLog::Log(kStoreCategory, LogLevel::Error, "[OrvantaController] The pack ", name,
              " did not settle; page state ", StateValue(mPageState));
}

bool OrvantaController::HasPreviewContent()
{
    const std::string& name = mCurrentPack.mName;
    if (IsPackInstalled(name))
        return false;
    const bool preview = CheckPackPreviewFlag(name, true);
    if (preview && mModel.mResultRows.empty())
        AddPackPresetsToDB(mCurrentPack.mProductId, true);
    return preview;
}

bool OrvantaController::HasCompleteContent()
{
    const std::string& name = mCurrentPack.mName;
    const bool complete = CheckPackPreviewFlag(name, false);
    const bool installed = IsPackInstalled(name);
    if (!complete && !installed)
        return false;
    if (mModel.mResultRows.empty())
        AddPackPresetsToDB(mCurrentPack.mProductId, complete);
    return true;
}

// Downloads.

void OrvantaController::DownloadPack(std::int32_t productId, const std::string& name,
                                     std::int32_t retries)
{
    const bool badId = productId <= 0;
    // The name becomes a folder below the temporary folder: one safe component only.
    const bool badName = name.empty() || !IsSafePathComponent(name);
    const bool noManager = mPresetManager == nullptr;
    const bool noFolder = !badId && !badName && !noManager && !CreateTemporaryFolder();
    if (badId || badName || noManager || noFolder)
    {
        CLog::Log(kStoreCategory, LogLevel::Error, "Can't download pack \"", name, "\" product id ",
                  productId, " :", badId ? " - bad product id" : "", badName ? " - bad name" : "",
                  noManager ? " - no preset manager" : "",
                  noFolder ? " - no temporary folder" : "");
        if (productId == mCurrentPack.mProductId)
            mInstallRequested = false;
        return;
    }

    std::string component = "presets";
    if (IsPackOwned(productId))
    {
        component = CheckPackPreviewFlag(name, true) ? "samples" : "";
        SetPackState(productId, OwnedBusy);
    }
    CLog::Log(kTimingCategory, LogLevel::Notice, "[Orvanta] Download pack ", name, " starting...");
    mDownloadRetries = retries;
    const std::string destination = (mTempFolder / name).string();
    SetDownloadPending(productId, true);
    const bool started = mPresetManager->StartPackDownload(productId, destination, component);
    if (!started)
    {
        const std::int32_t before = mDownloadRetries--;
        if (before <= 0)
        {
            SetDownloadPending(productId, false);
        }
        else
        {
            mRetryProductId = productId;
            startTimer(kDownloadRetryTimerId, kDownloadRetryDelayMs);
        }
        return;
    }
    if (productId == mCurrentPack.mProductId)
        SetPageState(DownloadingPage);
}

void OrvantaController::SetDownloadPending(std::int32_t productId, bool pending)
{
    mDownloadPending[productId] = pending;
    SetDownloadProgress(productId, 0.0f);
    const std::string name = GetPackName(productId);
    if (name.empty())
        return;
    for (PurchasablePacksController* list :
         {&mLibraryPacks, &mPromosPacks, &mAllPacks, &mFreePacks})
        list->RefreshItemDownloadButtons(name);
}

bool OrvantaController::IsDownloadPending(std::int32_t productId) const
{
    const auto pending = mDownloadPending.find(productId);
    return pending != mDownloadPending.end() && pending->second;
}

void OrvantaController::SetDownloadProgress(std::int32_t productId, float fraction)
{
    // A report of no catalogue pack changes nothing.
    const std::string name = GetPackName(productId);
    if (name.empty())
        return;
    if (!(fraction >= 0.0f))
        fraction = 0.0f;
    else if (fraction > 1.0f)
        fraction = 1.0f;
    for (PurchasablePacksController* list :
         {&mLibraryPacks, &mAllPacks, &mPromosPacks, &mFreePacks})
        list->SetItemProgress(name, fraction);
    if (productId == mCurrentPack.mProductId && mPackPage != nullptr && mPackPage->HasProgressBar())
    {
        if (fraction != 0.0f)
            mPackPage->SetProgress(fraction);
        else
            mPackPage->StopProgress();
    }
}

void OrvantaController::OnDownloadFinished(std::int32_t productId, bool success,
                                           const std::string& component)
{
    const auto pending = mDownloadPending.find(productId);
    if (pending == mDownloadPending.end() || !pending->second)
    {
        SetDownloadProgress(productId, 0.0f);
        return;
    }
    const std::string name = GetPackName(productId);
    CLog::Log(kTimingCategory, LogLevel::Notice,
              component.empty() ? "[Orvanta] Download full for pack " + name
                                : "[Orvanta] Download component " + component + " for pack " + name,
              success ? " OK" : " NOK");
    const bool complete = IsComplete(component);
    const bool current = productId == mCurrentPack.mProductId;

    if (!success)
    {
        // Nothing is under way any more; the page offers the pack again.
        SetDownloadPending(productId, false);
        if (current && mPageState != PackChosenPage)
            SetPageState(PackChosenPage);
        mInstallRequested = false;
        return;
    }

    SetPackPreviewFlag(name, !complete);
    if (current)
    {
        SetPageState(complete ? CompleteContentPage : PreviewContentPage);
        AddPackPresetsToDB(productId, true);
        SetDownloadPending(productId, false);
        AdvanceCurrentPack();
        if (mStoreComponent != nullptr)
            mStoreComponent->SelectFirstPreset();
        return;
    }
    AddPackPresetsToDB(productId, true);
    if (!IsPackOwned(productId))
    {
        SetDownloadPending(productId, false);
        return;
    }
    if (complete)
    {
        mDownloadPending[productId] = false;
        SetDownloadProgress(productId, 1.0f);
        mInstallQueue.push_back(productId);
        if (!isTimerRunning(kInstallTimerId))
            startTimer(kInstallTimerId, kInstallPeriodMs);
        return;
    }
    // The preview of an owned pack that is not the current one.
    SetDownloadPending(productId, false);
    if (mPageState != PreviewContentPage)
        SetPageState(PreviewContentPage);
    AdvanceCurrentPack();
}

void OrvantaController::AddPackPresetsToDB(std::int32_t productId, bool preview)
{
    CTiming timing("[Orvanta] AddPackPresetsToDB " + std::to_string(productId), kTimingCategory,
                   LogLevel::Info);
    const std::string packName =
        mModel.mCatalogue.executeText(PackNameQuery(productId, mInstrumentId));
    try
    {
        const std::string name = GetPackName(productId);
        fs::path folder;
        if (!name.empty() && IsSafePathComponent(name) && !mTempFolder.empty())
            folder = fs::weakly_canonical(mTempFolder / name / "Presets");
        std::error_code error;
        // Without the download, the installed pack's presets are scanned again; never as
        // previews, which would hide them in the browser.
        if (folder.empty() || !fs::exists(folder, error))
            folder = preview ? fs::path() : mModel.mPresetsRoot;
        if (!folder.empty() && fs::is_directory(folder, error))
        {
            CTiming scan("[Orvanta] Processing Files " + std::to_string(productId), kTimingCategory,
                         LogLevel::Info);
            KnownPresetFiles known;
            for (const fs::directory_entry& entry : fs::directory_iterator(folder))
                if (entry.is_directory())
                    processPresetsFiles(entry.path().generic_string(), known, packName, preview);
        }
    }
    catch (const fs::filesystem_error& error)
    {
        CLog::Log(kStoreCategory, LogLevel::Error,
                  "Error when adding presets from downloaded pack:", error.what());
    }
    RefreshCatalogue(false);
    if (!preview)
        RefreshResults(true, true);
}

void OrvantaController::QueryPackPresets()
{
    FilterPieces pieces;
    BuildFilterConditions(mModel.mSearchText, pieces, false);
    SqlQuery conditions(pieces.conditions);
    for (const SqlQuery* piece :
         {&pieces.bankCondition, &pieces.typeCondition, &pieces.characteristicsCondition,
          &pieces.instrumentCondition, &pieces.variationCondition, &pieces.artistCondition,
          &pieces.designerCondition, &pieces.searchCondition})
        AppendWhereCondition(conditions, *piece);
    SqlQuery query = PresetFilesHead(pieces.withPrefix);
    query.Append(BuildAllJoins(mInstrumentKey)).Append(pieces.joins).Append(conditions);
    std::vector<PresetFileRow> rows;
    mModel.mCatalogue.execute(query, &ReadPresetFileRow, &rows);

    std::vector<std::int32_t> gone;
    for (const PresetFileRow& row : rows)
    {
        std::error_code error;
        if (!fs::exists(fs::u8path(row.path), error) && !error)
            gone.push_back(ReadCatalogueInt(row.key.c_str()));
    }
    if (!gone.empty() && !mCatalogueReadOnly)
    {
        ScopedTransaction transaction(mModel.mCatalogue);
        mModel.mCatalogue.execute(DeletePresetRowsStatement(gone));
        transaction.Commit();
    }
    DeleteUnreferencedRows(true);
}

// The temporary pack folder.

std::string OrvantaController::MakeTemporaryFolderPath()
{
    try
    {
        const std::string data = Resources::GetInstance().GetUserDataFolder();
        if (data.empty())
            throw std::runtime_error("no per-user data folder");
        return (fs::u8path(data) / "tmp" / FillRandomHex(kTempFolderTemplate)).string();
    }
    catch (const std::exception& error)
    {
        CLog::Log(kStoreCategory, LogLevel::Error,
                  "OrvantaController: failed to get temporary directory path: ", error.what());
        return {};
    }
}

bool OrvantaController::CreateTemporaryFolder()
{
    if (mTempFolder.empty())
        return false;
    if (mTempFolderMade && IsOwnPlainFolder(mTempFolder))
        return true;
    mTempFolderMade = false;
    try
    {
        const fs::path base = mTempFolder.parent_path();
        fs::create_directories(base.parent_path());
        if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::runtime_error(base.string() + ": " + std::strerror(errno));
        if (!IsOwnPlainFolder(base))
            throw std::runtime_error(base.string() + " is no folder of this user's own");
        // The creation itself tells whether a name is free: a taken one gets another.
        fs::path candidate = mTempFolder;
        for (int attempt = 0; attempt < kTempFolderAttempts; ++attempt)
        {
            if (::mkdir(candidate.c_str(), 0700) == 0)
            {
                mTempFolder = candidate;
                mTempFolderMade = true;
                return true;
            }
            if (errno != EEXIST)
                throw std::runtime_error(candidate.string() + ": " + std::strerror(errno));
            candidate = base / FillRandomHex(kTempFolderTemplate);
        }
        throw std::runtime_error("no free name in " + base.string());
    }
    catch (const std::exception& error)
    {
        CLog::Log(kInitCategory, LogLevel::Error,
                  "OrvantaController: failed to create temporary directory: ", error.what());
        return false;
    }
}

void OrvantaController::RemoveTemporaryFolder()
{
    if (!mTempFolderMade || mTempFolder.empty())
        return;
    std::error_code error;
    fs::remove_all(mTempFolder, error);
    if (error)
        CLog::Log(kStoreCategory, LogLevel::Warning,
                  "OrvantaController: failed to remove temporary directory: ", error.message());
    mTempFolderMade = false;
}
} // namespace Kestavo::JuceKestavoLib
