#include "Orvanta/controller/StoreFilterControllers.h"

#include "Orvanta/PresetPackInfo.h"
#include "Orvanta/controller/OrvantaController.h"
#include "PresetBrowser/controller/IFilledComponentView.h"

#include <algorithm>
#include <charconv>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The fixed condition's value: an integer when it is one (the instrument id), else text. */
void BindConditionValue(SqlQuery& query, const std::string& value)
{
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error == std::errc() && end == value.data() + value.size() && !value.empty())
        query.Bind(number);
    else
        query.Bind(value);
}

int ReadPackIdRow(void* data, int columnCount, char** texts, char**)
{
    auto* controller = static_cast<PurchasablePacksController*>(data);
    if (columnCount >= 2 && texts[0] != nullptr && texts[1] != nullptr)
        controller->mStorePackIds[texts[0]] = ReadCatalogueInt(texts[1]);
    if (columnCount >= 3 && texts[2] != nullptr)
        controller->mStoreIconsFolder = texts[2];
    return 0;
}

int ReadIdRow(void* data, int columnCount, char** texts, char**)
{
    if (columnCount >= 1 && texts[0] != nullptr)
        static_cast<std::vector<std::int64_t>*>(data)->push_back(ReadCatalogueInt64(texts[0]));
    return 0;
}

/** "SELECT pp.product_id <extra> FROM Purchasable_Packs pp <joins><condition>": the packs that
    match the store's search, the inside of the genre and subgenre queries. */
SqlQuery MatchingPacksQuery(const SqlQuery& joins, const SqlQuery& condition,
                            const std::string& alias, const SqlQuery& extraColumns,
                            const std::string& prefix)
{
    SqlQuery query(prefix);
    query.Append("SELECT DISTINCT ").Append(alias).Append(".name FROM (SELECT pp.product_id ");
    query.Append(extraColumns)
        .Append(" FROM Purchasable_Packs pp ")
        .Append(joins)
        .Append(condition);
    return query;
}
} // namespace

void PurchasablePacksController::Init(const SmartFilledSettings& settings,
                                      PresetBrowserController* browser)
{
    SmartFilledController::Init(settings, browser);
    mStoreController = dynamic_cast<OrvantaController*>(browser);
    mSorted = false;
}

SqlQuery PurchasablePacksController::BuildItemsQuery(const SqlQuery& /*joins*/,
                                                     const SqlQuery& condition,
                                                     const std::string& alias,
                                                     const SqlQuery& extraColumns,
                                                     const std::string& prefix)
{
    SqlQuery query(prefix);
    query.Append("SELECT DISTINCT ").Append(alias).Append(".name ").Append(extraColumns);
    query.Append(" FROM ").Append(mTableName).Append(" ").Append(alias);
    query.Append(" LEFT JOIN Purchasable_Packs_SubGenres ppg ON ppg.product_id = ")
        .Append(alias)
        .Append(".product_id ");
    query.Append("LEFT JOIN Subgenres sg ON sg.key_id = ppg.subgenre_id ");
    query.Append("LEFT JOIN Genres g ON g.key_id = sg.genre_id ");

    std::string separator = " ";
    bool conditionWritten = false;
    if (!condition.IsEmpty())
    {
        query.Append(separator).Append(condition);
        separator = " AND ";
        conditionWritten = true;
    }
    else
    {
        query.Append(" WHERE ");
    }
    if (!mConditionColumn.empty())
    {
        query.Append(separator).Append(alias).Append(".").Append(mConditionColumn).Append(" = ");
        BindConditionValue(query, mConditionValue);
        separator = " AND ";
        conditionWritten = true;
    }
    const char* kindCondition = nullptr;
    switch (mKind)
    {
        case Owned:
            kindCondition = " owned=1 ";
            break;
        case Promotion:
            kindCondition = " (is_currently_free=1 OR NOT discount='' OR price != base_price)";
            break;
        case FullPrice:
            kindCondition = " (is_currently_free=0 AND discount='' AND price == base_price)";
            break;
        case InCart:
            kindCondition = " in_cart=1 ";
            break;
        case Free:
            kindCondition = " is_free=1 ";
            break;
        case All:
            break;
    }
    if (kindCondition != nullptr)
    {
        query.Append(separator).Append(kindCondition);
        conditionWritten = true;
    }
    // A list without any condition still needs one after its WHERE.
    if (!conditionWritten)
        query.Append("1");

    query.Append(" ORDER BY ");
    if (!mOrderTerm.empty())
        query.Append(mOrderTerm).Append(", ");
    query.Append("date(").Append(alias).Append(".issued_on) DESC");
    return query;
}

void PurchasablePacksController::LoadItems(const SqlQuery& query, bool dropVanishedSelection)
{
    mStorePackIds.clear();
    if (mBrowserController != nullptr)
    {
        SqlQuery packs("SELECT DISTINCT p.name, p.product_id, p.icons_folder FROM "
                       "Purchasable_Packs p LEFT JOIN (");
        packs.Append(query).Append(") AS r ON r.name = p.name");
        mBrowserController->mModel.mCatalogue.execute(packs, &ReadPackIdRow, this);
    }
    SmartFilledController::LoadItems(query, dropVanishedSelection);
}

void PurchasablePacksController::SetHoveredIndex(std::int32_t index, std::int32_t value)
{
    SmartFilledController::SetHoveredIndex(index, value);
    if (index < 0)
        return;
    for (IFilledComponentView* component : mFilledComponents)
        if (component != nullptr)
            component->ScrollToItem(index);
}

void PurchasablePacksController::BuildCondition(const std::string& separator, SqlQuery& condition,
                                                SqlQuery& joins)
{
    if (mStoreController == nullptr)
        return;
    condition = SqlQuery();
    if (mSelection.empty())
    {
        joins.Append(" LEFT OUTER JOIN Booleans is_allowed ON is_allowed.value = 1");
        if (mStoreController->IsStoreShown())
            condition = SqlQuery("1=0");
        return;
    }

    SqlQuery idsQuery("SELECT product_id FROM ");
    idsQuery.Append(mTableName).Append(" WHERE name IN (").BindList(mSelection).Append(")");
    if (!mConditionColumn.empty())
    {
        idsQuery.Append(" AND ").Append(mConditionColumn).Append(" = ");
        BindConditionValue(idsQuery, mConditionValue);
    }
    std::vector<std::int64_t> ids;
    mStoreController->mModel.mCatalogue.execute(idsQuery, &ReadIdRow, &ids);
    if (ids.empty())
        return;

    joins.Append(" LEFT OUTER JOIN Preset_ProductIds prod_ids ON pi.key_id = prod_ids.preset_key ");
    joins.Append(
        " LEFT OUTER JOIN Booleans is_allowed ON is_allowed.value = (pi.instrument_key IN (");
    bool first = true;
    for (const std::string& key : mStoreController->mModel.mInstrumentKeys)
    {
        if (!first)
            joins.Append(",");
        first = false;
        joins.AppendInteger(ReadCatalogueInt64(key.c_str()));
    }
    joins.Append(") )");

    condition.Append("(");
    for (std::size_t index = 0; index < ids.size(); ++index)
    {
        if (index != 0)
            condition.Append(separator);
        condition.Append("prod_ids.product_id=").AppendInteger(ids[index]);
    }
    condition.Append(")");
}

template <typename Action> void PurchasablePacksController::ForEachPackView(Action action)
{
    for (IFilledComponentView* component : mFilledComponents)
        if (auto* packs = dynamic_cast<IPurchasablePacksView*>(component))
            action(*packs);
}

void PurchasablePacksController::SetItemState(const std::string& name, std::int32_t state)
{
    ForEachPackView(
        [&](IPurchasablePacksView& view)
        {
            if (!view.HasActionTemplate())
                return;
            const std::int32_t item = view.FindItem(name);
            if (item >= 0)
                view.SetItemState(item, state, name, true);
        });
}

void PurchasablePacksController::SetItemProgress(const std::string& name, float fraction)
{
    ForEachPackView([&](IPurchasablePacksView& view) { view.SetItemProgress(name, fraction); });
}

void PurchasablePacksController::RefreshItemDownloadButtons(const std::string& name)
{
    ForEachPackView(
        [&](IPurchasablePacksView& view)
        {
            const std::int32_t item = view.FindItem(name);
            if (item >= 0)
                view.UpdateDownloadState(item);
        });
}

void FilterStoreController::Init(const SmartFilledSettings& settings,
                                 PresetBrowserController* browser)
{
    SmartFilledController::Init(settings, browser);
    mStoreController = dynamic_cast<OrvantaController*>(browser);
}

SqlQuery FilterGenresController::BuildItemsQuery(const SqlQuery& joins, const SqlQuery& condition,
                                                 const std::string& alias,
                                                 const SqlQuery& extraColumns,
                                                 const std::string& prefix)
{
    SqlQuery query = MatchingPacksQuery(joins, condition, alias, extraColumns, prefix);
    query.Append(") AS res JOIN Purchasable_Packs_SubGenres ppg ON res.product_id = ppg.product_id "
                 "JOIN SubGenres sg ON sg.key_id = ppg.subgenre_id JOIN Genres ");
    query.Append(alias).Append(" ON sg.genre_id = ").Append(alias).Append(".key_id ");
    return query;
}

void FilterGenresController::SortItems(std::vector<std::string>& /*names*/)
{
}

void FilterGenresController::ClearSelection(bool notify)
{
    SmartFilledController::ClearSelection(notify);
    if (mStoreController != nullptr)
        mStoreController->GetSubgenresFilter().ClearSelection(false);
}

void FilterGenresController::RefreshComponents()
{
    SmartFilledController::RefreshComponents();
    if (mStoreController != nullptr)
        mStoreController->GetSubgenresFilter().RefreshComponents();
}

void FilterGenresController::OnSelectionReplaced()
{
    if (mStoreController != nullptr)
        mStoreController->GetSubgenresFilter().ClearSelection(false);
}

void FilterGenresController::BuildCondition(const std::string& separator, SqlQuery& condition,
                                            SqlQuery& joins)
{
    std::vector<std::string> genres = GetSelection();
    FilterSubgenresController* subgenres =
        mStoreController != nullptr ? &mStoreController->GetSubgenresFilter() : nullptr;
    if (subgenres != nullptr && !genres.empty())
    {
        genres.erase(std::remove_if(genres.begin(), genres.end(),
                                    [&](const std::string& genre)
                                    {
                                        for (const std::string& subgenre :
                                             mStoreController->GetSubgenresOfGenre(genre))
                                            if (subgenres->mSelection.count(subgenre) != 0)
                                                return true;
                                        return false;
                                    }),
                     genres.end());
    }
    SqlQuery genreCondition;
    BuildSelectionCondition(separator, genreCondition, genres);
    SqlQuery subgenreCondition;
    if (subgenres != nullptr)
        subgenres->BuildCondition(" OR ", subgenreCondition, joins);

    const std::string& genreText = genreCondition.GetText();
    const std::string& subgenreText = subgenreCondition.GetText();
    // Both conditions are written with integer keys only: their texts merge without values.
    if (!genreText.empty() && !subgenreText.empty() && genreCondition.GetValues().empty() &&
        subgenreCondition.GetValues().empty())
    {
        condition = SqlQuery(genreText.substr(0, genreText.size() - 1));
        condition.Append(" OR ").Append(subgenreText.substr(1));
        return;
    }
    condition = genreCondition;
    condition.Append(subgenreCondition);
}

SqlQuery FilterSubgenresController::BuildItemsQuery(const SqlQuery& joins,
                                                    const SqlQuery& condition,
                                                    const std::string& alias,
                                                    const SqlQuery& extraColumns,
                                                    const std::string& prefix)
{
    SqlQuery query = MatchingPacksQuery(joins, condition, alias, extraColumns, prefix);
    query.Append(") AS res JOIN Purchasable_Packs_SubGenres ppg ON res.product_id = ppg.product_id "
                 "JOIN SubGenres ");
    query.Append(alias).Append(" ON sg.key_id = ppg.subgenre_id JOIN Genres g ON g.key_id = ");
    query.Append(alias).Append(".genre_id ");
    return query;
}

void FilterSubgenresController::RefreshComponents()
{
    if (mStoreController == nullptr)
        return;
    std::vector<std::string> genres = mStoreController->GetGenresFilter().GetSelection();
    for (const std::string& subgenre : mSelection)
    {
        const std::optional<std::string> genre = mStoreController->GetGenreOfSubgenre(subgenre);
        if (genre && std::find(genres.begin(), genres.end(), *genre) == genres.end())
            genres.push_back(*genre);
    }
    std::vector<std::string> names;
    for (const std::string& genre : genres)
    {
        const std::vector<std::string> subgenres = mStoreController->GetSubgenresOfGenre(genre);
        names.insert(names.end(), subgenres.begin(), subgenres.end());
    }
    for (IFilledComponentView* component : mFilledComponents)
        Fill(component, names);
}
} // namespace Kestavo::JuceKestavoLib
