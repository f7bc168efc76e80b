/*
 * Binds one reference to each listed field of a live controller, so a test reads and writes the
 * controller's own state and no copy exists to bring up to date. Build it after the controller and
 * drop it before the controller dies. A write goes past the controller's methods: setting
 * mStoreOpen sends SelectNextResult down its store path, yet no view is opened, and with no store
 * view that step just returns -1.
 */
#pragma once

#include "Orvanta/controller/OrvantaController.h"

namespace Kestavo::JuceKestavoLib
{
/**
 * The tests' peer of the store controller: its state, to set up a page, a pack or a download
 * without the store view and the content service, and to read back what a step left. Each member
 * refers to the controller's member of the same name.
 */
class OrvantaControllerTestAccess
{
public:
    // The initialisers stand in the order of the member declarations, which is the order the
    // language runs them in; a new member needs its place in both lists.
    explicit OrvantaControllerTestAccess(OrvantaController& store)
        : mDeprecatedInstruments(store.mDeprecatedInstruments)
        , mPresetSortColumn(store.mPresetSortColumn)
        , mPresetSortAscending(store.mPresetSortAscending)
        , mPacksCatalogue(store.mPacksCatalogue)
        , mPromosPacks(store.mPromosPacks)
        , mAllPacks(store.mAllPacks)
        , mLibraryPacks(store.mLibraryPacks)
        , mCartPacks(store.mCartPacks)
        , mFreePacks(store.mFreePacks)
        , mGenresFilter(store.mGenresFilter)
        , mSubgenresFilter(store.mSubgenresFilter)
        , mActivePacks(store.mActivePacks)
        , mPageState(store.mPageState)
        , mPackStates(store.mPackStates)
        , mStoreGuiInitialised(store.mStoreGuiInitialised)
        , mStoreOpen(store.mStoreOpen)
        , mStoreOpenedOnce(store.mStoreOpenedOnce)
        , mSearchText(store.mSearchText)
        , mSelectedPackName(store.mSelectedPackName)
        , mCurrentPack(store.mCurrentPack)
        , mTempFolder(store.mTempFolder)
        , mReturnPresetPath(store.mReturnPresetPath)
        , mReturnPresetIsTemporary(store.mReturnPresetIsTemporary)
        , mInstallRequested(store.mInstallRequested)
        , mDownloadPending(store.mDownloadPending)
        , mInstallQueue(store.mInstallQueue)
        , mCatalogueRefreshes(store.mCatalogueRefreshes)
    {
    }

    std::vector<std::pair<std::string, std::string>>& mDeprecatedInstruments;
    std::int32_t& mPresetSortColumn;
    bool& mPresetSortAscending;
    PurchasablePacksCatalogue& mPacksCatalogue;
    PurchasablePacksController& mPromosPacks;
    PurchasablePacksController& mAllPacks;
    PurchasablePacksController& mLibraryPacks;
    PurchasablePacksController& mCartPacks;
    PurchasablePacksController& mFreePacks;
    FilterGenresController& mGenresFilter;
    FilterSubgenresController& mSubgenresFilter;
    // A reference to the pointer itself, so assigning it switches the list the controller holds as
    // active, while writing through it changes that list.
    PurchasablePacksController*& mActivePacks;
    PageState& mPageState;
    // Reading an absent key with [] adds a default entry to the controller's own map; use find to
    // check that a step left none.
    std::map<std::int32_t, PackState>& mPackStates;
    bool& mStoreGuiInitialised;
    bool& mStoreOpen;
    bool& mStoreOpenedOnce;
    std::string& mSearchText;
    std::string& mSelectedPackName;
    PresetPackInfo& mCurrentPack;
    std::filesystem::path& mTempFolder;
    std::string& mReturnPresetPath;
    bool& mReturnPresetIsTemporary;
    bool& mInstallRequested;
    std::map<std::int32_t, bool>& mDownloadPending;
    std::deque<std::int32_t>& mInstallQueue;
    std::int32_t& mCatalogueRefreshes;
};
} // namespace Kestavo::JuceKestavoLib
