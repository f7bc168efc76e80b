// The store controller's refresh: the pack lists and filters for the search text and genres,
// the store view's sections, and the current pack's preset list.

#include "CLog.h"
#include "Orvanta/controller/OrvantaController.h"
#include "PresetBrowser/catalogue/PresetQueryFragments.h"
#include "PresetBrowser/controller/IFilledComponentView.h"

#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kSearchOrderTerm = " search_found ASC";

/** The result columns of the browser's preset list, then the allowed flag of the pack joins. */
constexpr std::size_t kAllowedColumn = 26;

SqlQuery PackPresetListHead()
{
    // The browser's own result head reads the same columns; the store adds the allowed flag.
    std::string head = BuildResultSelectHead({}).GetText();
    static constexpr std::string_view kFrom = " FROM Preset_Id pi ";
    if (head.size() >= kFrom.size() &&
        head.compare(head.size() - kFrom.size(), kFrom.size(), kFrom) == 0)
        head.resize(head.size() - kFrom.size());
    return SqlQuery(head).Append(", is_allowed.value").Append(kFrom);
}

const char* PresetSortColumn(std::int32_t column)
{
    switch (column)
    {
        case 0:
            return "pi.name";
        case 1:
            return "sd.name";
        case 2:
            return "i.name";
        case 3:
            return "t.name";
        default:
            return "";
    }
}

struct PresetRowsReader
{
    std::vector<StoreResultListRow> rows;
};

int ReadPresetRow(void* data, int columnCount, char** texts, char**)
{
    if (columnCount <= static_cast<int>(kAllowedColumn))
        return 0;
    StoreResultListRow row;
    row.mName = ReadCatalogueText(texts[1]);
    row.mType = ReadCatalogueText(texts[2]);
    row.mPack = ReadCatalogueText(texts[3]);
    row.mPresetKey = ReadCatalogueInt(texts[4]);
    row.mPath = ReadCatalogueText(texts[5]);
    row.mDesigner = ReadCatalogueText(texts[6]);
    row.mInstrument = ReadCatalogueText(texts[9]);
    row.mAllowed = texts[kAllowedColumn] == nullptr || ReadCatalogueFlag(texts[kAllowedColumn]);
    static_cast<PresetRowsReader*>(data)->rows.push_back(std::move(row));
    return 0;
}
} // namespace

void OrvantaController::BuildRelevanceColumn(const SqlQuery& pattern, const std::string& alias,
                                             SqlQuery& condition, SqlQuery& column)
{
    condition = SqlQuery(" WHERE search_found ");
    column = SqlQuery(", CASE");
    const std::pair<const char*, int> fields[] = {
        {"name", 1}, {"baseline", 2}, {"sound_designer", 3}, {"description", 4}, {"parents", 5}};
    for (const auto& [field, rank] : fields)
        column.Append(" WHEN fold_case(")
            .Append(alias)
            .Append(".")
            .Append(field)
            .Append(") LIKE ")
            .Append(pattern)
            .Append(" THEN ")
            .AppendInteger(rank);
    column.Append(" END search_found ");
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
    if (!genreCondition.IsEmpty())
        combined.Append(searchCondition.IsEmpty() ? " WHERE " : " AND ").Append(genreCondition);

    const SqlQuery noJoins;
    mAllPacks.LoadItems(mAllPacks.BuildItemsQuery(noJoins, combined, "pp", relevance, ""), false);

    if (!mStoreOpenedOnce)
    {
        if (mStoreComponent != nullptr)
            mStoreComponent->UpdateNewPacksBadges();
        return;
    }
    if (populating)
    {
        if (mStoreComponent != nullptr)
        {
            mStoreComponent->EmitShowPromos(false);
            mStoreComponent->SetCollectionMode(false, false);
        }
        return;
    }
    if (showing || force)
    {
        mPromosPacks.LoadItems(mPromosPacks.BuildItemsQuery(noJoins, combined, "pp", relevance, ""),
                               true);
        for (PurchasablePacksController* list : {&mLibraryPacks, &mFreePacks})
            list->LoadItems(list->BuildItemsQuery(noJoins, searchCondition, "pp", relevance, ""),
                            true);
        mGenresFilter.LoadItems(
            mGenresFilter.BuildItemsQuery(noJoins, searchCondition, "g", relevance, ""), true);
        mSubgenresFilter.LoadItems(
            mSubgenresFilter.BuildItemsQuery(noJoins, searchCondition, "sg", relevance, ""), true);

        UpdateCart();

        if (mStoreComponent != nullptr)
        {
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
                mStoreComponent->EmitNoResultsMessage("No results found for \"" + mSearchText +
                                                      "\"");
            }
        }
    }
    UpdatePackPresetList();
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

    const std::string column = PresetSortColumn(mPresetSortColumn);
    const char* direction = mPresetSortAscending ? "ASC" : "DESC";
    SqlQuery order;
    if (mPresetSortColumn == 0)
        order.Append(" ORDER BY is_allowed.value DESC, ")
            .Append(column)
            .Append(" ")
            .Append(direction);
    else if (!column.empty())
        order.Append(" ORDER BY ")
            .Append(column)
            .Append(" ")
            .Append(direction)
            .Append(", is_allowed.value DESC");
    else
        order.Append(" ORDER BY is_allowed.value DESC");

    SqlQuery query = PackPresetListHead();
    query.Append(BuildAllJoins(mInstrumentId))
        .Append(" ")
        .Append(packJoins)
        .Append(conditions)
        .Append(order);
    PresetRowsReader reader;
    mModel.mCatalogue.execute(query, &ReadPresetRow, &reader);
    if (hasList)
        mStoreComponent->SetPackPresetRows(std::move(reader.rows));
}
} // namespace Kestavo::JuceKestavoLib
