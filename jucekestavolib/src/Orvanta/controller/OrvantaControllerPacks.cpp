// The store controller's answers about one pack: short-record lookups, ownership, the pack's
// description files, its demo song and preset comments, and the pack states the lists and the
// pack page show.

#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "Orvanta/PackDescriptionFile.h"
#include "Orvanta/StoreCatalogueRows.h"
#include "Orvanta/controller/OrvantaController.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetNameRules.h"
#include "PresetBrowser/CatalogueNames.h"

#include <system_error>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The short record of the first entry with that product id (map order); null when none. */
bool FileExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error) && !error;
}

} // namespace

bool OrvantaController::PackIsFree(std::int32_t productId) const
{
    if (mPacksCatalogue.IsUpdating())
    {
        CLog::Log(kDatabaseCategory, LogLevel::Warning,
                  "PackIsFree called during update for productid ", productId);
        return false;
    }
    const std::string* name = nullptr;
    const auto* info = mPacksCatalogue.FindByProductId(productId, &name);
    if (info == nullptr)
    {
        CLog::Log(kStoreCategory, LogLevel::Error, "[PackIsFree] Cannot find pack ", productId);
        return false;
    }
    return info->mIsFree;
}

bool OrvantaController::PackIsInCart(std::int32_t productId) const
{
    if (mPacksCatalogue.IsUpdating())
    {
        CLog::Log(kDatabaseCategory, LogLevel::Warning,
                  "PackIsInCart called during update for productid ", productId);
        return false;
    }
    const std::string* name = nullptr;
    const auto* info = mPacksCatalogue.FindByProductId(productId, &name);
    if (info == nullptr)
    {
        CLog::Log(kStoreCategory, LogLevel::Error, "[PackIsInCart] Cannot find pack ", productId);
        return false;
    }
    return info->mInCart;
}

std::string OrvantaController::GetPackName(std::int32_t productId) const
{
    if (mPacksCatalogue.IsUpdating())
    {
        CLog::Log(kDatabaseCategory, LogLevel::Warning,
                  "GetPackName called during update for productid ", productId);
        return {};
    }
    const std::string* name = nullptr;
    if (mPacksCatalogue.FindByProductId(productId, &name) == nullptr)
    {
        CLog::Log(kStoreCategory, LogLevel::Error, "[GetPackName] Cannot find pack ", productId);
        return {};
    }
    return *name;
}

std::int32_t OrvantaController::GetPackProductId(const std::string& name) const
{
    if (mPacksCatalogue.IsUpdating())
    {
        CLog::Log(kDatabaseCategory, LogLevel::Warning, "GetPackProductId during update for pack ",
                  name);
        return -1;
    }
    const auto& infos = mPacksCatalogue.GetPackShortInfos();
    const auto found = infos.find(name);
    if (found == infos.end())
    {
        CLog::Log(kStoreCategory, LogLevel::Error, "[GetPackProductId] Cannot find pack ", name);
        return -1;
    }
    return found->second.mProductId;
}

bool OrvantaController::IsPackOwned(std::int32_t productId) const
{
    if (mPresetManager == nullptr)
        return false;
    std::set<std::int32_t> ids{productId};
    mPresetManager->FilterOwnedPacks(ids, 0);
    return ids.count(productId) != 0;
}

bool OrvantaController::IsCurrentPackInCart()
{
    return mModel.mCatalogue.executeText(
               SqlQuery("SELECT in_cart FROM Purchasable_Packs WHERE product_id=")
                   .Bind(mCurrentPack.mProductId)
                   .Append(" AND instrument_id = ")
                   .Bind(mInstrumentId)) == "1";
}

std::optional<fs::path> OrvantaController::GetDownloadedPackFile(const std::string& name)
{
    if (!IsSafePathComponent(name))
    {
        if (mRefusedPackNames.insert(name).second)
            CLog::Log(kStoreCategory, LogLevel::Error,
                      "[OrvantaController] The pack name is no file name: `", name, "`");
        return std::nullopt;
    }
    if (mTempFolder.empty())
        return std::nullopt;
    return ConfinedLibraryPath::Join(mTempFolder, {name, "Presets", name + ".json"},
                                     "GetDownloadedPackFile");
}

std::optional<fs::path> OrvantaController::GetInstalledPackFile(const std::string& name)
{
    if (!IsSafePathComponent(name))
    {
        if (mRefusedPackNames.insert(name).second)
            CLog::Log(kStoreCategory, LogLevel::Error,
                      "[OrvantaController] The pack name is no file name: `", name, "`");
        return std::nullopt;
    }
    if (mModel.mPresetsRoot.empty())
        return std::nullopt;
    return ConfinedLibraryPath::Join(mModel.mPresetsRoot, {name + ".json"}, "GetInstalledPackFile");
}

bool OrvantaController::IsPackInstalled(const std::string& name)
{
    const auto file = GetInstalledPackFile(name);
    if (!file || !FileExists(*file))
        return false;
    if (GetPresetPackShortInfo(name).mInstalledPresetCount != 0)
        return true;
    // A description file without any preset of the pack in the catalogue is left over.
    std::error_code error;
    fs::remove_all(*file, error);
    if (error)
        CLog::Log(kStoreCategory, LogLevel::Error, "[IsPackInstalled] Cannot remove `",
                  file->generic_string(), "`: ", error.message());
    return false;
}

bool OrvantaController::IsPackDownloaded(const std::string& name)
{
    const auto file = GetDownloadedPackFile(name);
    return file && FileExists(*file);
}

bool OrvantaController::CheckPackPreviewFlag(const std::string& name, bool expected)
{
    const auto file = GetDownloadedPackFile(name);
    if (!file || !FileExists(*file))
        return false;
    PackDescriptionFile description({mTempFolder, mModel.mPresetsRoot}, file->parent_path(), name);
    return description.GetData().is_preview == expected;
}

bool OrvantaController::SetPackPreviewFlag(const std::string& name, bool preview)
{
    const auto file = GetDownloadedPackFile(name);
    if (!file || !FileExists(*file))
        return false;
    PackDescriptionFile description({mTempFolder, mModel.mPresetsRoot}, file->parent_path(), name);
    description.GetData().is_preview = preview;
    description.Save(false);
    return description.WasWritten();
}

void OrvantaController::UpdateDemoSongUrl()
{
    const std::string url = mModel.mCatalogue.executeText(
        SqlQuery("SELECT d.url FROM Purchasable_Packs_DemoSongs p JOIN Demo_Songs d ON p.song_id "
                 "= d.key_id WHERE p.product_id = ")
            .Bind(mCurrentPack.mProductId)
            .Append(" LIMIT 1"));
    if (mPresetManager != nullptr)
        mPresetManager->SetDemoSongUrl(url);
}

std::string OrvantaController::GetPresetComment(const std::string& presetPath)
{
    return mModel.mCatalogue.executeText(
        SqlQuery("SELECT comment FROM Preset_Id WHERE file_path=")
            .Bind(GetNormalizedPathKey(presetPath, PathKeyForm::Absolute)));
}

void OrvantaController::UpdatePackState(std::int32_t productId)
{
    std::int32_t state = ForSale;
    if (IsPackOwned(productId))
        state = IsPackInstalled(GetPackName(productId)) ? Installed : OwnedPack;
    else if (PackIsFree(productId))
        state = FreePack;
    else if (PackIsInCart(productId))
        state = InCartPack;
    SetPackState(productId, state);
}

void OrvantaController::UpdateCurrentPackState()
{
    const std::int32_t id = mCurrentPack.mProductId;
    if (id == 0)
        return;
    std::int32_t state = ForSale;
    switch (mPageState)
    {
        case 0:
            return;
        case 6:
            state = FreePack;
            break;
        case 7:
            state = OwnedPack;
            break;
        case 8:
            state = IsPackDownloaded(mSelectedPackName) || IsPackInstalled(mSelectedPackName)
                        ? Installed
                        : OwnedPack;
            break;
        default:
            if (IsPackOwned(id))
                state = OwnedPack;
            else if (mCurrentPack.mIsFree || mCurrentPack.mIsCurrentlyFree)
                state = FreePack;
            else
                state = IsCurrentPackInCart() ? InCartPack : ForSale;
            break;
    }
    SetPackState(id, state);
}

void OrvantaController::SetPackState(std::int32_t productId, std::int32_t state)
{
    const auto stored = mPackStates.find(productId);
    const bool changed = stored == mPackStates.end() || stored->second != state;
    mPackStates[productId] = state;
    if (productId == mCurrentPack.mProductId && changed)
    {
        mCurrentPack.mState = state;
        if (mPackPage != nullptr)
        {
            mPackPage->SetActionState(state);
            mPackPage->UpdatePriceAndCount(mPageState);
        }
    }
    const std::string name = GetPackName(productId);
    for (PurchasablePacksController* list : {&mPromosPacks, &mAllPacks, &mFreePacks})
        list->SetItemState(name, state);
}

SqlQuery OrvantaController::GetHiddenPresetCondition(bool baseOnly)
{
    if (!mStoreOpen || baseOnly || mTempFolder.empty())
        return PresetBrowserController::GetHiddenPresetCondition(baseOnly);
    std::error_code error;
    const bool exists = fs::exists(mTempFolder, error);
    fs::path folder;
    if (!error && exists)
        folder = fs::canonical(mTempFolder, error);
    if (error)
    {
        CLog::Log(kStoreCategory, LogLevel::Error,
                  "OrvantaController: temporary directory error: ", error.message());
        return PresetBrowserController::GetHiddenPresetCondition(baseOnly);
    }
    if (!exists)
        return PresetBrowserController::GetHiddenPresetCondition(baseOnly);
    // Below the folder only: its own name as a prefix of a sibling's does not count.
    return SqlQuery("(pi.hide_in_browser = 0 OR pi.file_path LIKE ")
        .Bind(EscapeLikeText(folder.generic_string() + "/") + "%")
        .Append(" ESCAPE '\\')");
}
} // namespace Kestavo::JuceKestavoLib
