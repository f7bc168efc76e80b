/*
 * Runs the browser's result query over a small test catalogue and compares the names it lists, in
 * order, with the expected ones. Tests put selections into the list controllers with false as the
 * second argument, then call Results, which queries with whatever is selected at that time.
 * Selections stay on the controller between queries, so a test that starts a new combination
 * resets the filters first. The later tests watch the calls made on the recording view during a
 * refresh or a reset.
 */
#include "BrowserTestCatalogue.h"

#include <algorithm>
#include <set>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;
using Names = std::vector<std::string>;

namespace
{
class ResultQueryTest : public BrowserCatalogueTest
{
};
} // namespace

TEST_F(ResultQueryTest, EveryShownPresetOfThisInstrumentByName)
{
    // The full list is the yardstick for other tests here: ten rows, sorted by name.
    EXPECT_EQ(Results(),
              (Names{"Alpha Pad", "Beta Pad", "Delta Bass", "Epsilon Pad", "Eta Pad", "Gamma Bass",
                     "O'Hara Keys", "Quiet Keys", "Theta Bass", "Zeta Keys"}));
    ASSERT_FALSE(mController->mModel.mResultRows.empty());
    EXPECT_EQ(mController->mModel.mResultRows[0].id.subtype, "Warm");
    EXPECT_EQ(mController->mModel.mResultRows[0].id.pack, "Strings Vol'1");
}

TEST_F(ResultQueryTest, ASearchWithAQuoteListsNameMatchesBeforeCommentMatches)
{
    EXPECT_EQ(Results("O'HARA"), (Names{"O'Hara Keys", "Quiet Keys"}));
    EXPECT_EQ(Results("%"), Results()) << "% keeps its LIKE meaning";
    // The underscore stands for exactly one character, so "Beta", "Zeta" and the "heta" in "Theta"
    // match, while "Eta Pad" has nothing in front of its "eta" and stays out.
    EXPECT_EQ(Results("_eta"), (Names{"Beta Pad", "Theta Bass", "Zeta Keys"}));
    EXPECT_TRUE(Results("'; DROP TABLE Preset_Id; --").empty());
    // The length 9 keeps the zero character inside the text. Cut off there, the search would be
    // "Alpha" and would find "Alpha Pad".
    EXPECT_TRUE(Results(std::string("Alpha\0Pad", 9)).empty());
    EXPECT_EQ(Results().size(), 10u) << "the catalogue is unharmed";
}

TEST_F(ResultQueryTest, ASearchFoldsTheCaseOfEveryScript)
{
    AddPreset({"Émotion", "My Bank", false, "Pad", "Warm", "Ann", "", {}});
    AddPreset({"日本の弦", "My Bank", false, "Pad", "Warm", "Ann", "", {}});
    // Only the last field holds "ÜBER WARM", so finding this preset by "über" shows that the
    // comment was searched and folded.
    AddPreset({"Ωmega Lead", "My Bank", false, "Pad", "Warm", "Ann", "", {}, false, "ÜBER WARM"});
    EXPECT_EQ(Results("émo"), (Names{"Émotion"}));
    EXPECT_EQ(Results("ÉMO"), (Names{"Émotion"}));
    EXPECT_EQ(Results("弦"), (Names{"日本の弦"}));
    EXPECT_EQ(Results("ΩMEGA"), (Names{"Ωmega Lead"}));
    EXPECT_EQ(Results("über"), (Names{"Ωmega Lead"})) << "comments fold as names do";
    // The underscore has to cover "Ω" as one character, although it takes more than one byte in
    // UTF-8.
    EXPECT_EQ(Results("_mega"), (Names{"Ωmega Lead"})) << "_ keeps its LIKE meaning";
}

TEST_F(ResultQueryTest, SelectionsOfTheListsCombine)
{
    auto& c = *mController;
    // Names within one list widen the result, while a further list narrows it: "Bass" or "Keys"
    // gives six presets, the bank "My Bank" leaves three of them, and the designer "Bob" two.
    c.mTypesController.SetSelection({"Bass", "Keys"}, false);
    EXPECT_EQ(Results(), (Names{"Delta Bass", "Gamma Bass", "O'Hara Keys", "Quiet Keys",
                                "Theta Bass", "Zeta Keys"}));
    c.mPacksController.SetSelection({"My Bank"}, false);
    EXPECT_EQ(Results(), (Names{"Delta Bass", "Quiet Keys", "Theta Bass"}));
    c.mDesignersController.SetSelection({"Bob"}, false);
    EXPECT_EQ(Results(), (Names{"Quiet Keys", "Theta Bass"}));
    // Without this the types, bank and designer chosen above would still narrow the next query.
    c.ResetFilters(false);
    c.mPacksController.SetSelection({"Strings Vol'1"}, false);
    c.mArtistsController.SetSelection({"Tess"}, false);
    EXPECT_EQ(Results(), (Names{"Eta Pad", "Zeta Keys"})) << "a name with a quote matches exactly";
    c.ResetFilters(false);
    c.mSubtypesController.mSubtypesByType = {{"Keys", {"Electric", "Other"}}};
    c.mTypesController.SetSelection({"Keys"}, false);
    c.mSubtypesController.SetSelection({"Other"}, false);
    EXPECT_EQ(Results(), (Names{"O'Hara Keys"}));
}

TEST_F(ResultQueryTest, ThreeCharacteristicsListOnlyPresetsCarryingAllThree)
{
    auto& c = *mController;
    c.mCharacteristicsController.SetSelection({"Bright", "Dark", "Wide"}, false);
    EXPECT_EQ(Results(), (Names{"Alpha Pad", "Eta Pad"}));
    // The 3 is the number of selected characteristics. Rows are grouped by preset and counted, so
    // a preset with only two of the three reaches a count of 2 and is dropped.
    EXPECT_NE(c.mCharacteristicsMatchWhere.GetText().find(
                  " GROUP BY pi.key_id HAVING COUNT(pi.key_id) = 3 "),
              std::string::npos);
    c.mCharacteristicsController.SetSelection({"Bright"}, false);
    // "Beta Pad" and "Epsilon Pad" carry "Bright" but not all three, so they appear only now.
    EXPECT_EQ(Results(), (Names{"Alpha Pad", "Beta Pad", "Epsilon Pad", "Eta Pad"}));
}

TEST_F(ResultQueryTest, LimitToOneGivesOneRowWithoutGroupingOrMatchingConditions)
{
    auto& c = *mController;
    c.mCharacteristicsController.SetSelection({"Bright", "Dark", "Wide"}, false);
    Results();
    const std::string before = c.mCharacteristicsMatchWhere.GetText();
    c.mModel.mLimitToOne = true;
    // The selection changes, but a query limited to one row does not rebuild the matching
    // condition, so its text stays that of the three names.
    c.mCharacteristicsController.SetSelection({"Dark"}, false);
    EXPECT_EQ(Results().size(), 1u);
    EXPECT_EQ(c.mCharacteristicsMatchWhere.GetText(), before);
}

TEST_F(ResultQueryTest, ModesLikedTagAndUserBanks)
{
    // Mode 1 lists the liked presets only, the same three that come first when favourites lead.
    EXPECT_EQ(Results("", 1), (Names{"Alpha Pad", "Delta Bass", "Eta Pad"}));
    EXPECT_EQ(Results("", 3), (Names{"Delta Bass", "Epsilon Pad", "Quiet Keys", "Theta Bass"}));
}

TEST_F(ResultQueryTest, FavouritesFirstAndTheFeaturedOrder)
{
    mController->filterPresetList("", 0, true, false, 1, false, 3, false);
    const Names names = ResultNames();
    ASSERT_EQ(names.size(), 10u);
    // By name alone "Beta Pad" would be second; the liked presets move ahead of it and keep their
    // order by name among themselves.
    EXPECT_EQ(Names(names.begin(), names.begin() + 3),
              (Names{"Alpha Pad", "Delta Bass", "Eta Pad"}));
}

TEST_F(ResultQueryTest, RandomOrderShufflesTheRows)
{
    auto& c = *mController;
    const Names sorted = Results();
    c.mRandomOrder = true;
    bool differs = false;
    // A shuffle can happen to give the sorted order, so up to twenty rounds are tried and the
    // first that differs ends the loop. Each round is also sorted back, to show that no row was
    // lost or doubled.
    for (int round = 0; round < 20 && !differs; ++round)
    {
        Names shuffled = Results();
        differs = shuffled != sorted;
        std::sort(shuffled.begin(), shuffled.end());
        EXPECT_EQ(shuffled, sorted);
    }
    EXPECT_TRUE(differs);

    // Liked only: every row a favourite, still shuffled among themselves.
    Names liked = Results("", 1);
    std::sort(liked.begin(), liked.end());
    EXPECT_EQ(liked, (Names{"Alpha Pad", "Delta Bass", "Eta Pad"}));
}

TEST_F(ResultQueryTest, ASecondRefreshInsideOneDoesNothing)
{
    int inner = 0;
    // Calls the refresh again from inside the view's rebuild. If the inner call were not turned
    // away, it would rebuild, land here again and never end.
    mView.mOnRebuild = [&]
    {
        ++inner;
        mController->RefreshResults(true, true);
    };
    mView.mSelectedRows = {2};
    mController->RefreshResults(true, true);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(mView.mCalls, (Names{"Rebuild", "Reselect", "Scroll"}));
    // The guard has to be released at the end, or every later refresh would be turned away too.
    EXPECT_FALSE(mController->mRefreshing);

    mView.mOnRebuild = nullptr;
    mView.mCalls.clear();
    mView.mSelectedRows.clear();
    mController->RefreshResults(false, false);
    EXPECT_EQ(mView.mCalls, (Names{"Rebuild"}));
}

TEST_F(ResultQueryTest, StoreModeIgnoresTheLikedModeAndKeepsTheStoredState)
{
    auto& c = *mController;
    c.mModel.mResultsMode = 1;
    c.mModel.mFavoritesFirst = true;
    c.mStoreOpen = true;
    // With the store open all ten presets are listed despite the liked mode. The model keeps its
    // mode, so the same call lists the three liked ones once the store is closed.
    c.RefreshResults(true, false);
    EXPECT_EQ(ResultNames().size(), 10u);
    EXPECT_EQ(c.mModel.mResultsMode, 1);
    EXPECT_TRUE(c.mModel.mFavoritesFirst);
    c.mStoreOpen = false;
    c.RefreshResults(true, false);
    EXPECT_EQ(ResultNames().size(), 3u);
}

TEST_F(ResultQueryTest, ResetFiltersClearsEverySelection)
{
    auto& c = *mController;
    c.mModel.mSearchText = "Pad";
    c.mTypesController.SetSelection({"Pad"}, false);
    c.mDesignersController.SetSelection({"Ann"}, false);
    c.mBrowserBanksController.SetSelection({"My Bank"}, false);
    c.mModel.mCurrentRow = 4;
    c.ResetFilters(false);
    EXPECT_TRUE(c.mModel.mSearchText.empty());
    EXPECT_TRUE(c.mTypesController.mSelection.empty());
    EXPECT_TRUE(c.mDesignersController.mSelection.empty());
    EXPECT_EQ(c.mBrowserBanksController.mSelection.size(), 1u) << "kept without a refresh";
    // The current row, 4, is selected again in the view after the filters were cleared, and no
    // rebuild takes place.
    EXPECT_EQ(mView.mCalls, (Names{"ClearSearch", "ResetFilters", "Select 4"}));

    mView.mCalls.clear();
    mView.mSelectedRows = {0};
    c.ResetFilters(true);
    // With a refresh the bank selection goes as well, and the rows are rebuilt before row 4 is
    // selected again.
    EXPECT_TRUE(c.mBrowserBanksController.mSelection.empty());
    EXPECT_EQ(mView.mCalls, (Names{"ClearSearch", "ResetFilters", "Rebuild", "Reselect", "Scroll",
                                   "Select 4", "Scroll"}));
}

TEST_F(ResultQueryTest, ActiveFilters)
{
    auto& c = *mController;
    EXPECT_FALSE(c.HasActiveFilters());
    c.mTypesController.SetSelection({"Pad"}, false);
    EXPECT_FALSE(c.HasActiveFilters()) << "one type alone";
    c.mTypesController.SetSelection({"Pad", "Bass"}, false);
    EXPECT_TRUE(c.HasActiveFilters());
    // Two types count as a filter, but this question leaves the types out, so it needs a search
    // text or a subtype to become true.
    EXPECT_FALSE(c.HasActiveFiltersBesidesTypes());
    c.mTypesController.ClearSelection(false);
    c.mModel.mSearchText = "x";
    EXPECT_TRUE(c.HasActiveFilters());
    EXPECT_TRUE(c.HasActiveFiltersBesidesTypes());
    c.mModel.mSearchText.clear();
    c.mSubtypesController.SetSelection({"Warm"}, false);
    EXPECT_TRUE(c.HasActiveFiltersBesidesTypes());
}

TEST_F(ResultQueryTest, TheQueryIsLoggedOnTheDatabaseCategory)
{
    LogCapture capture;
    Results("Pad");
    // The query may begin in either of two ways, and both are accepted, so the test does not
    // depend on which form was built.
    EXPECT_TRUE(capture.Contains("database", LogLevel::Debug, "[Filter Query] WITH") ||
                capture.Contains("database", LogLevel::Debug, "[Filter Query] SELECT DISTINCT"));
}
