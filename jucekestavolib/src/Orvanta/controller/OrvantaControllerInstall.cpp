// The store controller's installation of downloaded packs (the files moved by the pack
// installer) and the pack actions of the store's buttons.

#include "CLog.h"
#include "CTiming.h"
#include "ConfinedLibraryPath.h"
#include "Orvanta/controller/OrvantaController.h"
#include "Orvanta/service/StorePackInstaller.h"
#include "Preset/AudioSample.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetNameRules.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <system_error>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
// Builds the list of folders handed to StorePackInstaller. A folder is added only when its path is
// non-empty and absolute, so an unset root never enters the list as a relative path. The shared
// folder is a sibling of the presets root: /Lib/Presets also brings in /Lib/Shared.
std::vector<fs::path> OrvantaController::GetInstallFolders() const
{
    std::vector<fs::path> folders;
    const fs::path presets = mModel.mPresetsRoot;
    if (!presets.empty() && presets.is_absolute())
    {
        folders.push_back(presets);
        folders.push_back(presets.parent_path() / "Shared");
    }
    const fs::path samples = GetUserSamplesFolder("");
    if (!samples.empty() && samples.is_absolute())
        folders.push_back(samples);
    if (!mTempFolder.empty() && mTempFolder.is_absolute())
        folders.push_back(mTempFolder);
    // Each folder is replaced by its comparable form where one can be made. A folder for which
    // Comparable gives nothing stays in the list as it was entered.
    for (fs::path& folder : folders)
    {
        if (std::optional<fs::path> resolved = ConfinedLibraryPath::Comparable(folder))
            folder = std::move(*resolved);
    }
    return folders;
}

bool OrvantaController::InstallPackFiles(const std::string& name)
{
    // The name becomes one component of the source path below, so anything that is not a plain
    // component is refused first. With an empty temporary folder the joined source would be a
    // relative path.
    if (!IsSafePathComponent(name) || mTempFolder.empty())
    {
        CLog::Log(kStoreCategory, LogLevel::Error,
                  "Error when installing preset pack: the pack name is no file name: `", name, "`");
        return false;
    }
    // The folders are looked up once for the whole installation.
    StorePackInstaller installer(GetInstallFolders());
    const fs::path presets = mModel.mPresetsRoot;
    return installer.InstallPack(mTempFolder / name, presets, presets.parent_path() / "Shared",
                                 GetUserSamplesFolder(""), mDeprecatedInstruments);
}

// Installs an owned pack, or starts its download when its files are not there yet. It returns
// without touching the pack's state when the pack is not owned, already installed or still waiting
// for its download. After a download has been started, the installation needs another call.
void OrvantaController::InstallPack(std::int32_t productId, const std::string& name)
{
    CLog::Log(kTimingCategory, LogLevel::Notice, "[Orvanta] Install pack ", name, " starting...");
    CTiming timing("[Orvanta] InstallPack", kTimingCategory, LogLevel::Info);
    if (!IsPackOwned(productId) || IsPackInstalled(name))
        return;
    // Looked up with find so that asking adds no entry. A missing entry and a stored false both
    // let the installation go on.
    const auto pending = mDownloadPending.find(productId);
    if (pending != mDownloadPending.end() && pending->second)
        return;
    if (!IsPackDownloaded(name) && !IsPackInstalled(name))
    {
        DownloadPack(productId, name, 1);
        return;
    }
    // Set after the early returns, so none of them leaves the pack marked as busy.
    SetPackState(productId, OwnedBusy);

    const auto logEvent = [this, &name](const char* event)
    {
        if (mPresetManager != nullptr)
            mPresetManager->LogUsageEvent(kStatsCategory, event, nlohmann::json(name), 1);
    };
    bool ok = false;
    try
    {
        if (InstallPackFiles(name))
        {
            // Set as soon as the files are in place. If a later step in this branch throws, the
            // error is logged, but the pack does not go back to OwnedPack below.
            ok = true;
            if (productId == mCurrentPack.mProductId)
            {
                SetPageState(InstalledPage);
                mInstallRequested = false;
            }
            QueryPackPresets();
            AddPackPresetsToDB(productId, false);
            SetDownloadPending(productId, false);
            RefreshCatalogue(false);
            logEvent("Install Pack");
        }
        else
        {
            CLog::Log(kStoreCategory, LogLevel::Error, StorePackInstaller::kInstallFailed);
            logEvent("Error Installing");
        }
    }
    catch (const fs::filesystem_error& error)
    {
        CLog::Log(kStoreCategory, LogLevel::Error,
                  "Error when installing downloaded preset pack:", error.what());
        logEvent("Error Installing");
    }
    catch (...)
    {
        CLog::Log(kStoreCategory, LogLevel::Error,
                  "Unknown error when installing downloaded preset pack");
        logEvent("Error Installing");
    }
    if (!ok)
    {
        // Nothing of the pack was left in the library: the store offers it again.
        SetDownloadPending(productId, false);
        SetPackState(productId, OwnedPack);
        // The page and the pending request belong to the current pack. A pack installed from the
        // queue or a list while another one is shown leaves both alone.
        if (productId == mCurrentPack.mProductId)
        {
            mInstallRequested = false;
            if (mPageState != OwnedPage)
                SetPageState(OwnedPage);
        }
    }
    CLog::Log(kTimingCategory, LogLevel::Notice, "[Orvanta] Install pack ", name,
              ok ? "OK" : "NOK");
}

// Acts on the install button of the pack page. While a download runs or a retry is due, it just
// records the request in mInstallRequested. With complete content it installs directly. Otherwise
// it records the request, removes the installed description file and lets AdvanceCurrentPack carry
// on.
void OrvantaController::InstallCurrentPack()
{
    CTiming timing("[Orvanta] InstallCurrentPack", kTimingCategory, LogLevel::Info);
    if (mPageState == DownloadingPage || isTimerRunning(kDownloadRetryTimerId))
    {
        mInstallRequested = true;
        return;
    }
    // A copy, because InstallPack keeps its name argument by reference up to its last log line,
    // and mCurrentPack can be refilled before that.
    const std::string name = mCurrentPack.mName;
    if (HasCompleteContent())
    {
        if (mPageState != OwnedPage)
            return;
        if (IsPackInstalled(name))
        {
            mInstallRequested = false;
            SetPageState(InstalledPage);
        }
        else
        {
            InstallPack(GetPackProductId(name), name);
        }
        return;
    }
    mInstallRequested = true;
    // IsPackInstalled needs this description file, so once it is gone the pack no longer counts as
    // installed. A file that is already missing is no error for fs::remove, and a failed deletion
    // is logged without stopping the flow.
    if (const auto installed = GetInstalledPackFile(name))
    {
        std::error_code error;
        fs::remove(*installed, error);
        if (error)
            CLog::Log("filesystem", LogLevel::Error, "Error when deleting file :", error.message());
    }
    AdvanceCurrentPack();
}

void OrvantaController::HandleCurrentPackAction()
{
    // A pack without a stored state is treated as ForSale, and the lookup adds no entry. States
    // other than ForSale and OwnedPack, such as OwnedBusy or Installed, make the button do
    // nothing.
    const auto state = mPackStates.find(mCurrentPack.mProductId);
    const PackState packState = state == mPackStates.end() ? ForSale : state->second;
    if (packState == ForSale)
    {
        if (mPresetManager != nullptr)
            mPresetManager->LogUsageEvent(kStatsCategory, "Add to cart from PackInfoViewer",
                                          nlohmann::json(mCurrentPack.mName), 1);
        AddToCart(mCurrentPack.mProductId);
    }
    else if (packState == OwnedPack)
    {
        InstallCurrentPack();
    }
}

void OrvantaController::HandlePackFilterAction(const std::string& name)
{
    const std::int32_t id = GetPackProductId(name);
    // Ownership decides first: an owned pack never reaches the cart code below, even when it is
    // already installed and nothing is left to do.
    if (IsPackOwned(id))
    {
        if (!IsPackInstalled(name))
            InstallPack(id, name);
        return;
    }
    // Checked before the usage event, so a free pack or one already in the cart is neither logged
    // nor added again.
    if (PackIsFree(id) || PackIsInCart(id))
        return;
    if (mPresetManager != nullptr)
        mPresetManager->LogUsageEvent(kStatsCategory, "Add to cart from PurchasablePacksFilter",
                                      nlohmann::json(name), 1);
    AddToCart(id);
}
} // namespace Kestavo::JuceKestavoLib
