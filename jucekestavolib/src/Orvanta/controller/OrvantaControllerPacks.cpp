// The store controller's answers about one pack: short-record lookups, ownership, the pack's
// description files, its demo song and preset comments, and the pack states the lists and the
// pack page show.

#include "CLog.h"
#include "Catalogue/CatalogueNames.h"
#include "ConfinedLibraryPath.h"
#include "Orvanta/PackDescriptionFile.h"
#include "Orvanta/StoreCatalogueRows.h"
#include "Orvanta/controller/OrvantaController.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetNameRules.h"

#include <system_error>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
namespace
{
// A path that cannot be examined counts as missing. The error code overload keeps file system
// errors from being thrown into the state queries that use this.
bool FileExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error) && !error;
}

/** The short record of the pack with that id, its name in `name`; null during a reload (a
    warning) or for an unknown id (an error), each logged as `caller`'s. */
const PresetPackShortInfo* FindPack(const PurchasablePacksCatalogue& catalogue,
                                    std::int32_t productId, const char* caller,
                                    const std::string** name)
{
    if (catalogue.IsUpdating())
    {
        CLog::Log(kDatabaseCategory, LogLevel::Warning, caller,
                  " called during update for productid ", productId);
        return nullptr;
    }
    const PresetPackShortInfo* info = catalogue.FindByProductId(productId, name);
    if (info == nullptr)
        CLog::Log(kStoreCategory, LogLevel::Error, "[", caller, "] Cannot find pack ", productId);
    return info;
}
} // namespace

// False also stands for "not known": during a catalogue reload or for an unknown id there is no
// record, and the pack is then reported as not free.
bool OrvantaController::PackIsFree(std::int32_t productId) const
{
    const std::string* name = nullptr;
    const PresetPackShortInfo* info = FindPack(mPacksCatalogue, productId, "PackIsFree", &name);
    return info != nullptr && info->mIsFree;
}

// Reads the flag of the in-memory short record, with the same false answer when there is none.
// IsCurrentPackInCart asks the catalogue database instead, for the current instrument.
bool OrvantaController::PackIsInCart(std::int32_t productId) const
{
    const std::string* name = nullptr;
    const PresetPackShortInfo* info = FindPack(mPacksCatalogue, productId, "PackIsInCart", &name);
    return info != nullptr && info->mInCart;
}

// Gives an empty string during a reload or for an unknown id, so callers that build on the name
// have to expect one.
std::string OrvantaController::GetPackName(std::int32_t productId) const
{
    const std::string* name = nullptr;
    if (FindPack(mPacksCatalogue, productId, "GetPackName", &name) == nullptr)
        return {};
    return *name;
}

// The reverse of GetPackName. It returns -1 both while the catalogue is being reloaded and for a
// name it does not hold; just the log level tells the two apart.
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

// The id goes in as a set of one, FilterOwnedPacks works on that set, and the pack is owned if its
// id is still there afterwards. Without a preset manager no pack counts as owned.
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
    return mModel.mCatalogue.executeText(PackInCartQuery(mCurrentPack.mProductId, mInstrumentId)) ==
           "1";
}

// Guards the path builders below against names that are not a single file name component.
bool OrvantaController::IsPackFileName(const std::string& name)
{
    if (IsSafePathComponent(name))
        return true;
    // insert reports true the first time a name is seen, so a refused name is logged once, however
    // often the lists ask about it.
    if (mRefusedPackNames.insert(name).second)
        CLog::Log(kStoreCategory, LogLevel::Error,
                  "[OrvantaController] The pack name is no file name: `", name, "`");
    return false;
}

// Locates the description file inside the download folder. For a pack named Aria that is
// Aria/Presets/Aria.json below mTempFolder. The result is empty for a refused name or an unset
// folder, so callers must test it before use.
std::optional<fs::path> OrvantaController::GetDownloadedPackFile(const std::string& name)
{
    if (!IsPackFileName(name))
        return std::nullopt;
    if (mTempFolder.empty())
        return std::nullopt;
    return ConfinedLibraryPath::Join(mTempFolder, {name, "Presets", name + ".json"},
                                     "GetDownloadedPackFile");
}

// After installation the description file lies directly in the presets root, without a folder for
// the pack: Aria gives Aria.json.
std::optional<fs::path> OrvantaController::GetInstalledPackFile(const std::string& name)
{
    if (!IsPackFileName(name))
        return std::nullopt;
    if (mModel.mPresetsRoot.empty())
        return std::nullopt;
    return ConfinedLibraryPath::Join(mModel.mPresetsRoot, {name + ".json"}, "GetInstalledPackFile");
}

// Needs both the description file and at least one installed preset in the pack's short record.
// This is not a pure query: a file whose pack counts zero presets is deleted on the way, so the
// short records must be up to date when it is called.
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

// Looks for the description file alone; the presence of the pack's presets or samples is not
// checked here.
bool OrvantaController::IsPackDownloaded(const std::string& name)
{
    const auto file = GetDownloadedPackFile(name);
    return file && FileExists(*file);
}

// A pack that is not downloaded gives false whatever is expected. False for `expected` true
// therefore does not prove that the pack is a full one.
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
    // The flag is changed in the loaded description and then saved. The result comes from
    // WasWritten, so true means the change was written and not just made in memory.
    PackDescriptionFile description({mTempFolder, mModel.mPresetsRoot}, file->parent_path(), name);
    description.GetData().is_preview = preview;
    description.Save(false);
    return description.WasWritten();
}

// Works from mCurrentPack, so the pack's record has to be read before this is called.
void OrvantaController::UpdateDemoSongUrl()
{
    const std::string url =
        mModel.mCatalogue.executeText(FirstDemoSongUrlQuery(mCurrentPack.mProductId));
    if (mPresetManager != nullptr)
        mPresetManager->SetDemoSongUrl(url);
}

std::string OrvantaController::GetPresetComment(const std::string& presetPath)
{
    // The path is turned into its absolute key form first, and the lookup goes by that key instead
    // of the text passed in.
    return mModel.mCatalogue.executeText(
        PresetCommentQuery(GetNormalizedPathKey(presetPath, PathKeyForm::Absolute)));
}

// Works out the state anew from ownership, files and short record, in that order of weight. An
// owned pack that is also free becomes Installed or OwnedPack, never FreePack, and a free pack in
// the cart becomes FreePack.
void OrvantaController::UpdatePackState(std::int32_t productId)
{
    PackState state = ForSale;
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
    // Id 0 means that no pack record is loaded.
    const std::int32_t id = mCurrentPack.mProductId;
    if (id == 0)
        return;
    PackState state = ForSale;
    // The open page decides the state where it already implies one. Pages not named here fall
    // through to ownership, then price, then the cart.
    switch (mPageState)
    {
        case NoPackPage:
            return;
        case FreePreviewPage:
            state = FreePack;
            break;
        case OwnedPage:
            state = OwnedPack;
            break;
        case InstalledPage:
            // On this page a downloaded description file is enough for Installed, even before the
            // catalogue counts any preset of the pack.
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

// Stores the state and passes it on to the current pack's record, the pack page and the three
// lists.
void OrvantaController::SetPackState(std::int32_t productId, PackState state)
{
    const auto stored = mPackStates.find(productId);
    // Compared before the assignment below. For a known pack `stored` points at the very entry
    // being overwritten, so a later comparison would find no change.
    const bool changed = stored == mPackStates.end() || stored->second != state;
    mPackStates[productId] = state;
    // The page is updated on a real change only, while the lists further down receive the state on
    // each call.
    if (productId == mCurrentPack.mProductId && changed)
    {
        mCurrentPack.mState = StateValue(state);
        if (mPackPage != nullptr)
        {
            mPackPage->SetActionState(state);
            mPackPage->UpdatePriceAndCount(mPageState);
        }
    }
    const std::string name = GetPackName(productId);
    for (PurchasablePacksController* list : {&mPromosPacks, &mAllPacks, &mFreePacks})
        list->SetItemState(name, StateValue(state));
}

// While the store is open, presets below the temporary folder may be shown too, which lets
// previews appear. With the store closed, for baseOnly or without a usable folder, the browser's
// own condition applies.
SqlQuery OrvantaController::GetHiddenPresetCondition(bool baseOnly)
{
    if (!mStoreOpen || baseOnly || mTempFolder.empty())
        return PresetBrowserController::GetHiddenPresetCondition(baseOnly);
    std::error_code error;
    const bool exists = fs::exists(mTempFolder, error);
    fs::path folder;
    // canonical needs an existing path, hence the test before it. A folder that is merely missing
    // leaves `error` clear and falls back without a log entry, while a real failure is logged.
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
    return ShownOrBelowFolderCondition(folder.generic_string());
}
} // namespace Kestavo::JuceKestavoLib
