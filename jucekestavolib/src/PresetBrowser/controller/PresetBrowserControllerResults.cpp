/*
 * Runs the preset query for the browser's filters, then brings the toolbar and the view into line
 * with the new rows. filterPresetList records its arguments in the model, builds one SQL statement
 * from the filter pieces and fills the model's result rows. RefreshResults repeats that query from
 * the recorded values, then has the toolbar find the current preset and the view rebuild its list,
 * in that order. ResetFilters empties the search and the filter selections and can finish with
 * such a refresh.
 */
#include "CLog.h"
#include "CTiming.h"
#include "Catalogue/CatalogueRowReaders.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Clears the re-entry guard however the refresh ends. */
class RefreshGuard
{
public:
    explicit RefreshGuard(bool& flag)
        : mFlag(flag)
    {
        mFlag = true;
    }

    ~RefreshGuard() { mFlag = false; }

    RefreshGuard(const RefreshGuard&) = delete;
    RefreshGuard& operator=(const RefreshGuard&) = delete;

private:
    // A reference, so the flag must outlive the guard; RefreshResults passes a member of the
    // controller.
    bool& mFlag;
};

std::size_t SelectionSizeOf(const SmartFilledController& list)
{
    return list.mSelection.size();
}
} // namespace

void PresetBrowserController::filterPresetList(const std::string& search, std::int32_t resultsMode,
                                               bool favoritesFirst, bool featuredOrder,
                                               std::int32_t sortKey, bool sortDescending,
                                               std::int32_t secondarySortKey,
                                               bool secondarySortDescending)
{
    mNotLoadablePaths.clear();
    // These recorded values are what RefreshResults passes back in when it filters again, so a new
    // argument needs a model field as well.
    mModel.mSearchText = search;
    mModel.mResultsMode = resultsMode;
    mModel.mFavoritesFirst = favoritesFirst;
    mModel.mFeaturedOrder = featuredOrder;
    mModel.mSortKey = sortKey;
    mModel.mSortDescending = sortDescending;
    mModel.mSecondarySortKey = secondarySortKey;
    mModel.mSecondarySortDescending = secondarySortDescending;

    CTiming timing("Time to filterPresetList", "timing", LogLevel::Info);

    FilterPieces pieces;
    BuildFilterConditions(search, pieces, false);

    SqlQuery conditions(pieces.conditions);
    for (const SqlQuery* piece :
         {&pieces.bankCondition, &pieces.typeCondition, &pieces.characteristicsCondition,
          &pieces.instrumentCondition, &pieces.variationCondition, &pieces.artistCondition,
          &pieces.designerCondition, &pieces.searchCondition})
        AppendWhereCondition(conditions, *piece);

    const std::size_t characteristics = SelectionSizeOf(mCharacteristicsController);
    // A preset has to match all selected characteristics, not just one: with three selected, the
    // clause keeps the groups that count exactly 3 joined rows. It must follow the WHERE
    // conditions, so it is appended after the last piece.
    if (!mModel.mLimitToOne && mCharacteristicsController.mEnabled && characteristics > 0)
        conditions.Append(" GROUP BY pi.key_id HAVING COUNT(pi.key_id) = ")
            .AppendInteger(static_cast<std::int64_t>(characteristics))
            .Append(" ");

    const char* limit = mModel.mLimitToOne ? " LIMIT 1 " : "";
    const std::string order =
        BuildOrderByClause(favoritesFirst, featuredOrder, sortKey, sortDescending, secondarySortKey,
                           secondarySortDescending, !search.empty());

    // The order of the pieces is SQL's own: prefix, select head, joins, conditions with their
    // grouping, ordering, limit.
    SqlQuery query(pieces.withPrefix);
    query.Append(BuildResultSelectHead(search))
        .Append(BuildAllJoins(mInstrumentKey))
        .Append(pieces.joins)
        .Append(conditions)
        .Append(order)
        .Append(limit);

    CLog::Log("database", LogLevel::Debug, "[Filter Query] ", query.GetText());

    // The callback receives the model to put its rows in, so the rows of the previous query have
    // to go first.
    mModel.ClearResults();
    mModel.mCatalogue.execute(query, &ResultRowCallback, &mModel);

    if (mRandomOrder)
    {
        auto& rows = mModel.mResultRows;
        auto split = rows.begin();
        // In mode 1 the leading run of favorites is shuffled apart from the rest, so favorites
        // stay on top: with rows F F n n n, the first two trade places among themselves and so do
        // the last three. In other modes split stays at the beginning, the first shuffle has
        // nothing to do and the second mixes all rows.
        if (resultsMode == 1)
            split = std::find_if(rows.begin(), rows.end(),
                                 [](const PresetResultRow& row) { return !row.id.isFavorite; });
        std::shuffle(rows.begin(), split, mModel.mRandomEngine);
        std::shuffle(split, rows.end(), mModel.mRandomEngine);
    }

    if (!mModel.mLimitToOne)
    {
        // Holds the grouping clause too when one was appended. It is stored before the matching
        // names are updated, and a query limited to one row leaves the previous conditions in
        // place.
        mCharacteristicsMatchWhere = conditions;
        UpdateSmartFilledMatchingNames();
    }
}

void PresetBrowserController::RefreshResults(bool refilter, bool reselect)
{
    // The calls below into the toolbar and the view may lead back here; a nested call returns
    // without doing anything.
    if (mRefreshing)
        return;
    RefreshGuard guard(mRefreshing);

    // Counted before the list is rebuilt, because the rebuild may change what the view reports as
    // selected.
    const std::size_t selectedRows =
        mBrowserView != nullptr ? mBrowserView->GetSelectedResultRows().size() : 0;
    const bool storeMode = IsStoreViewOpen();

    if (refilter)
    {
        // The store view is filtered with mode 0 and without favorites or featured order.
        // filterPresetList writes those values to the model, so the user's own settings are kept
        // here and put back afterwards.
        const std::int32_t mode = mModel.mResultsMode;
        const bool favoritesFirst = mModel.mFavoritesFirst;
        const bool featured = mModel.mFeaturedOrder;
        filterPresetList(mModel.mSearchText, storeMode ? 0 : mode,
                         storeMode ? false : favoritesFirst, storeMode ? false : featured,
                         mModel.mSortKey, mModel.mSortDescending, mModel.mSecondarySortKey,
                         mModel.mSecondarySortDescending);
        if (storeMode)
        {
            mModel.mResultsMode = mode;
            mModel.mFavoritesFirst = favoritesFirst;
            mModel.mFeaturedOrder = featured;
        }
    }

    // The current result is an index into the rows: it is looked for again in the new ones.
    if (mToolbar != nullptr)
        mToolbar->FollowCurrentPresetInResults();
    if (mBrowserView != nullptr)
    {
        mBrowserView->RebuildResultList();
        if (reselect)
            mBrowserView->ReselectCurrentPreset();
        if (selectedRows > 0)
            mBrowserView->ScrollSelectionIntoView();
    }
}

// Without a refresh the bank selection is kept and the query is not run again, so the result rows
// stay as they were.
void PresetBrowserController::ResetFilters(bool refresh)
{
    const std::size_t selectedRows =
        mBrowserView != nullptr ? mBrowserView->GetSelectedResultRows().size() : 0;
    mModel.mSearchText.clear();
    mPacksController.ClearSelection(false);
    mTypesController.ClearSelection(false);
    mSubtypesController.ClearSelection(false);
    mCharacteristicsController.ClearSelection(false);
    mVariationsController.ClearSelection(false);
    mArtistsController.ClearSelection(false);
    mDesignersController.ClearSelection(false);
    if (refresh)
        mBrowserBanksController.ClearSelection(false);

    if (mBrowserView != nullptr)
    {
        mBrowserView->ClearSearchField();
        mBrowserView->ResetFilterDisplay();
    }
    if (refresh)
        RefreshResults(true, true);
    if (mBrowserView != nullptr)
    {
        // Comes after the refresh, which may have moved the current row to another index.
        mBrowserView->SetSelectedResult(mModel.mCurrentRow);
        if (selectedRows > 0)
            mBrowserView->ScrollSelectionIntoView();
    }
}

bool PresetBrowserController::HasActiveFiltersBesidesTypes() const
{
    const std::size_t selected =
        mArtistsController.mSelection.size() + mDesignersController.mSelection.size() +
        mVariationsController.mSelection.size() + mCharacteristicsController.mSelection.size() +
        mPacksController.mSelection.size() + mSubtypesController.mSelection.size();
    return selected > 0 || !mModel.mSearchText.empty();
}

bool PresetBrowserController::HasActiveFilters() const
{
    // A single selected type does not count as a filter by itself; two types do, and so does one
    // type together with a search text.
    return mTypesController.mSelection.size() > 1 || HasActiveFiltersBesidesTypes();
}
} // namespace Kestavo::JuceKestavoLib
