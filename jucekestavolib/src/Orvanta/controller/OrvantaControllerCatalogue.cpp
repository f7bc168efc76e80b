// The store controller's refresh: the pack lists and filters for the search text and genres,
// the store view's sections, and the current pack's preset list.

#include "CLog.h"
#include "Catalogue/PresetQueryFragments.h"
#include "Orvanta/StoreCatalogueRows.h"
#include "Orvanta/controller/OrvantaController.h"
#include "PresetBrowser/controller/IFilledComponentView.h"

#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kSearchOrderTerm = " search_found ASC";
} // namespace

void OrvantaController::BuildRelevanceColumn(const SqlQuery& pattern, const std::string& alias,
                                             SqlQuery& condition, SqlQuery& column)
{
    StoreRelevance(pattern, alias, condition, column);
}

void OrvantaController::RefreshCatalogue(bool force)
{
    ++mCatalogueRefreshes;
    LoadPackShortInfos();
    std::vector<std::pair<std::string, std::int32_t>> packs;
    for (const auto& [name, info] : mPacksCatalogue.GetPackShortInfos())
        packs.emplace_back(name, info.mProductId);
    for (const auto& [name, id] : packs)
    {
        UpdatePackState(id);
        const auto state = mPackStates.find(id);
        if (state != mPackStates.end())
            mPacksCatalogue.SetPackShortInfoState(name, StateValue(state->second));
    }

    const bool populating = mPopulating.load();
    if (mStoreComponent != nullptr)
        mStoreComponent->EmitStoreInitializing(populating);
    const bool showing = mStoreComponent != nullptr && mStoreComponent->IsShowing();
    const bool searching = !mSearchText.empty();
    const bool genreFiltered =
        !mGenresFilter.GetSelection().empty() || !mSubgenresFilter.GetSelection().empty();

    for (PurchasablePacksController* list : {&mAllPacks, &mLibraryPacks, &mFreePacks})
        list->mOrderTerm = searching ? kSearchOrderTerm : "";
    for (IFilledComponentView* component : mFreePacks.GetFilledComponents())
        if (auto* freeView = dynamic_cast<IPurchasablePacksView*>(component))
            freeView->SetShowFreeLabel(false);

    SqlQuery searchCondition;
    SqlQuery relevance;
    if (searching)
        BuildRelevanceColumn(MakeSqlLikePattern(mSearchText), "pp", searchCondition, relevance);
    SqlQuery genreCondition;
    SqlQuery genreJoins;
    mGenresFilter.BuildCondition(" OR ", genreCondition, genreJoins);
    SqlQuery combined = searchCondition;
    AppendWhereCondition(combined, genreCondition);

    const SqlQuery noJoins;
    mAllPacks.LoadItems(mAllPacks.BuildItemsQuery(noJoins, combined, "pp", relevance, ""), false);

    // Before the store's first opening only the all-packs list (the browser's home page shows
    // it too) is reloaded.
    if (mStoreOpenedOnce && populating)
    {
        if (mStoreComponent != nullptr)
        {
            mStoreComponent->EmitShowPromos(false);
            mStoreComponent->SetCollectionMode(false, false);
        }
    }
    else if (mStoreOpenedOnce)
    {
        if (showing || force)
            RefreshStoreSections(combined, searchCondition, relevance, searching, genreFiltered);
        UpdatePackPresetList();
    }
    // Every refresh recounts: one that brought a new pack shows it on the badges.
    if (mStoreComponent != nullptr)
        mStoreComponent->UpdateNewPacksBadges();
}

void OrvantaController::RefreshStoreSections(const SqlQuery& combined,
                                             const SqlQuery& searchCondition,
                                             const SqlQuery& relevance, bool searching,
                                             bool genreFiltered)
{
    const SqlQuery noJoins;
    mPromosPacks.LoadItems(mPromosPacks.BuildItemsQuery(noJoins, combined, "pp", relevance, ""),
                           true);
    for (PurchasablePacksController* list : {&mLibraryPacks, &mFreePacks})
        list->LoadItems(list->BuildItemsQuery(noJoins, searchCondition, "pp", relevance, ""), true);
    mGenresFilter.LoadItems(
        mGenresFilter.BuildItemsQuery(noJoins, searchCondition, "g", relevance, ""), true);
    mSubgenresFilter.LoadItems(
        mSubgenresFilter.BuildItemsQuery(noJoins, searchCondition, "sg", relevance, ""), true);

    UpdateCart();

    if (mStoreComponent == nullptr)
        return;
    bool collectionVisible = !mAllPacks.mItems.empty();
    if (searching || genreFiltered || mPromosPacks.mItems.empty())
    {
        mStoreComponent->EmitShowPromos(false);
        collectionVisible = (!searching && genreFiltered) || collectionVisible;
    }
    else
    {
        mStoreComponent->EmitShowPromos(true);
    }
    mStoreComponent->SetCollectionMode(collectionVisible, searching);

    if (!searching || !mAllPacks.mItems.empty())
    {
        mStoreComponent->EmitShowNoResults(false);
        mStoreComponent->EmitNoResultsMessage({});
    }
    else
    {
        mStoreComponent->EmitShowNoResults(true);
        mStoreComponent->EmitNoResultsMessage("No results found for \"" + mSearchText + "\"");
    }
}

void OrvantaController::UpdatePackPresetList()
{
    if (mPopulating.load())
        return;
    const bool hasList = mStoreComponent != nullptr && mStoreComponent->HasPackPresetList();
    if (mActivePacks->GetSelection().empty())
    {
        if (hasList)
            mStoreComponent->SetPackPresetRows({});
        return;
    }

    SqlQuery packCondition;
    SqlQuery packJoins;
    mActivePacks->BuildCondition(" OR ", packCondition, packJoins);
    SqlQuery conditions;
    AppendWhereCondition(conditions, packCondition);
    AppendWhereCondition(conditions, GetHiddenPresetCondition(false));

    SqlQuery query = PackPresetListHead();
    query.Append(BuildAllJoins(mInstrumentId))
        .Append(" ")
        .Append(packJoins)
        .Append(conditions)
        .Append(PackPresetListOrder(mPresetSortColumn, mPresetSortAscending));
    std::vector<StoreResultListRow> rows;
    mModel.mCatalogue.execute(query, &ReadPackPresetRow, &rows);
    if (hasList)
        mStoreComponent->SetPackPresetRows(std::move(rows));
}
} // namespace Kestavo::JuceKestavoLib
