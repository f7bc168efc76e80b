/*
 * Turns the selections in the store's pack, genre and subgenre lists into SQL conditions, and
 * passes state and progress of single packs to the views that show them. A pack list describes
 * itself through Shape, which feeds both its items query and the lookup of its selected product
 * ids. The genre and subgenre filters reach each other through the store controller: the genre
 * filter clears and refreshes the subgenres after itself and merges both conditions into one,
 * while the subgenre list is filled from the genres in use. Init must run first, since it finds
 * the store controller.
 */
#include "Orvanta/controller/StoreFilterControllers.h"

#include "Catalogue/CatalogueRowReaders.h"
#include "Orvanta/PresetPackInfo.h"
#include "Orvanta/StoreCatalogueRows.h"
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
    // The whole text must be a number: "12" is bound as the integer 12, while "12a", " 12", an
    // empty text and a number too large for 64 bits are bound as text.
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error == std::errc() && end == value.data() + value.size() && !value.empty())
        query.Bind(number);
    else
        query.Bind(value);
}
} // namespace

// The alias is the caller's, so one description serves the items query and, with an empty alias,
// the id lookup in BuildCondition. Without a condition column the value stays unbound, as a value
// with no placeholder would upset the statement.
PackListShape PurchasablePacksController::Shape(const std::string& alias) const
{
    PackListShape shape;
    shape.table = mTableName;
    shape.alias = alias;
    shape.conditionColumn = mConditionColumn;
    if (!mConditionColumn.empty())
        BindConditionValue(shape.conditionValue, mConditionValue);
    shape.kind = mKind;
    shape.orderTerm = mOrderTerm;
    return shape;
}

// The cast gives null for a browser that is not the store controller, and BuildCondition then does
// nothing.
void PurchasablePacksController::Init(const SmartFilledSettings& settings,
                                      PresetBrowserController* browser)
{
    SmartFilledController::Init(settings, browser);
    mStoreController = dynamic_cast<OrvantaController*>(browser);
    // Cleared after the base call, so that a value set there does not stand; the list's order is
    // given by mOrderTerm in its query.
    mSorted = false;
}

// The joins are ignored: the shape and the condition make up the whole query.
SqlQuery PurchasablePacksController::BuildItemsQuery(const SqlQuery& /*joins*/,
                                                     const SqlQuery& condition,
                                                     const std::string& alias,
                                                     const SqlQuery& extraColumns,
                                                     const std::string& prefix)
{
    return PackListItemsQuery(Shape(alias), condition, extraColumns, prefix);
}

// The pack ids are refilled before the base class loads the items, and from the same query, so
// both describe the same list. Without a browser the ids are left empty.
void PurchasablePacksController::LoadItems(const SqlQuery& query, bool dropVanishedSelection)
{
    mStorePackIds.clear();
    if (mBrowserController != nullptr)
    {
        // Holds only pointers to the members the callback fills; it has to live until execute
        // returns.
        StorePackRows rows{&mStorePackIds, &mStoreIconsFolder};
        mBrowserController->mModel.mCatalogue.execute(PackIdsOfListQuery(query),
                                                      &StorePackRowCallback, &rows);
    }
    SmartFilledController::LoadItems(query, dropVanishedSelection);
}

// A negative index means that no item is hovered, so the views stay where they are.
void PurchasablePacksController::SetHoveredIndex(std::int32_t index, std::int32_t value)
{
    SmartFilledController::SetHoveredIndex(index, value);
    if (index < 0)
        return;
    for (IFilledComponentView* component : mFilledComponents)
        if (component != nullptr)
            component->ScrollToItem(index);
}

// Limits the presets to those of the selected packs, in two steps: the selected names become
// product ids, then the ids become the condition. Without a store controller the caller's
// condition is left untouched.
void PurchasablePacksController::BuildCondition(const std::string& separator, SqlQuery& condition,
                                                SqlQuery& joins)
{
    if (mStoreController == nullptr)
        return;
    condition = SqlQuery();
    // With nothing selected, "1=0" makes the preset list empty while the store is shown; otherwise
    // the condition stays empty and only the joins apply.
    if (mSelection.empty())
    {
        joins.Append(EveryPresetAllowedJoins());
        if (mStoreController->IsStoreShown())
            condition = SqlQuery("1=0");
        return;
    }

    std::vector<std::int32_t> ids;
    mStoreController->mModel.mCatalogue.execute(ListProductIdsQuery(Shape({}), mSelection),
                                                &ReadProductIdRow, &ids);
    // When no selected name has a product id, the condition stays empty and no joins are added.
    if (ids.empty())
        return;
    joins.Append(PackPresetJoins(mStoreController->mModel.mInstrumentKeys));
    condition = PresetsOfProductsCondition(ids, separator);
}

// The cast gives null both for a null entry and for a view that shows no packs, so neither needs a
// check of its own.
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
            // A view without an action template has no state to show. FindItem gives a negative
            // index where the pack is not listed, which is normal, as a pack need not be in every
            // view.
            if (!view.HasActionTemplate())
                return;
            const std::int32_t item = view.FindItem(name);
            if (item >= 0)
                view.SetItemState(item, state, name, true);
        });
}

// Passes the name on without looking up an item, so each view finds the pack itself.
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

// The leading true asks for genres; the subgenre filter calls the same query with false.
SqlQuery FilterGenresController::BuildItemsQuery(const SqlQuery& joins, const SqlQuery& condition,
                                                 const std::string& alias,
                                                 const SqlQuery& extraColumns,
                                                 const std::string& prefix)
{
    return MatchingPackGenresQuery(true, joins, condition, alias, extraColumns, prefix);
}

// Left empty on purpose of order: the names stay as the query returned them.
void FilterGenresController::SortItems(std::vector<std::string>& /*names*/)
{
}

// The subgenres depend on the genres and go with them. They are cleared without notifying; the
// caller's `notify` applies to the genre list alone.
void FilterGenresController::ClearSelection(bool notify)
{
    SmartFilledController::ClearSelection(notify);
    if (mStoreController != nullptr)
        mStoreController->GetSubgenresFilter().ClearSelection(false);
}

// The genres come first, because the subgenre list is worked out from their selection.
void FilterGenresController::RefreshComponents()
{
    SmartFilledController::RefreshComponents();
    if (mStoreController != nullptr)
        mStoreController->GetSubgenresFilter().RefreshComponents();
}

// Subgenres picked under the former genres would otherwise still take part in BuildCondition.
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
        // A genre with a selected subgenre is dropped, so the subgenre narrows it. With "House"
        // and "Techno" selected and one subgenre of "Techno", the result is all of "House" plus
        // that subgenre; keeping "Techno" would let its other packs through.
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
    // Subgenres are always joined with OR, whatever separator the genres use, and may add to the
    // same joins.
    if (subgenres != nullptr)
        subgenres->BuildCondition(" OR ", subgenreCondition, joins);

    const std::string& genreText = genreCondition.GetText();
    const std::string& subgenreText = subgenreCondition.GetText();
    // Both conditions are written with integer keys only: their texts merge without values.
    if (!genreText.empty() && !subgenreText.empty() && genreCondition.GetValues().empty() &&
        subgenreCondition.GetValues().empty())
    {
        // The last character of the first text and the first of the second are cut, which are the
        // parentheses that meet: "(A)" and "(B)" become "(A OR B)". A change to how either
        // condition is wrapped breaks this.
        condition = SqlQuery(genreText.substr(0, genreText.size() - 1));
        condition.Append(" OR ").Append(subgenreText.substr(1));
        return;
    }
    // With one side empty this is simply the other side, and with both empty there is no
    // condition.
    condition = genreCondition;
    condition.Append(subgenreCondition);
}

SqlQuery FilterSubgenresController::BuildItemsQuery(const SqlQuery& joins,
                                                    const SqlQuery& condition,
                                                    const std::string& alias,
                                                    const SqlQuery& extraColumns,
                                                    const std::string& prefix)
{
    return MatchingPackGenresQuery(false, joins, condition, alias, extraColumns, prefix);
}

// Rebuilds the names from the genres in use on each call and does not call the base class.
void FilterSubgenresController::RefreshComponents()
{
    if (mStoreController == nullptr)
        return;
    std::vector<std::string> genres = mStoreController->GetGenresFilter().GetSelection();
    // A selected subgenre brings in its genre even when that genre is not selected, so the
    // selection stays visible in the list. The find keeps a genre from being listed twice.
    for (const std::string& subgenre : mSelection)
    {
        const std::optional<std::string> genre = mStoreController->GetGenreOfSubgenre(subgenre);
        if (genre && std::find(genres.begin(), genres.end(), *genre) == genres.end())
            genres.push_back(*genre);
    }
    // Names follow the order of the genres, selected ones first. With no genre and no subgenre
    // selected the list is empty, and the views are filled with nothing.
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
