/*
 * Checks how the selections of the filter lists, the results mode, the instrument keys and the
 * search text become SQL conditions, and what the lists and result rows hold afterwards. Refilter
 * fills the lists and, when asked, the results; BuildFilterConditions is also called directly so
 * that its text, bound values and joins can be compared piece by piece. A second group of tests
 * follows the matching names, the entries of one list that still fit what is selected in the
 * others. Expected texts are compared exactly, spaces included, so a change of spacing in the
 * builder shows up here.
 */
#include "BrowserTestCatalogue.h"

#include <algorithm>
#include <set>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;
using Names = std::vector<std::string>;
using NameSet = std::set<std::string>;

namespace
{
class FilterConditionsTest : public BrowserCatalogueTest
{
protected:
    // Drops the empty name and the "All" entry and returns a set, so that tests compare the real
    // names without depending on their order.
    static NameSet Items(const SmartFilledController& list)
    {
        NameSet names(list.mItems.begin(), list.mItems.end());
        names.erase("");
        names.erase(SmartFilledController::kAllItem);
        return names;
    }

    // Leaves one list asking for matching names, so a test can tell a skipped query from one that
    // ran. The element type is spelled out because a bare braced list is deduced only when its
    // elements share one type.
    void OnlyTheDesignersWantMatching()
    {
        for (SmartFilledController* list : std::initializer_list<SmartFilledController*>{
                 &mController->mCharacteristicsController, &mController->mVariationsController,
                 &mController->mArtistsController, &mController->mTypesController,
                 &mController->mPacksController, &mController->mSubtypesController})
            list->mUpdateMatching = false;
        mController->mDesignersController.mUpdateMatching = true;
    }

    static int CountLines(const LogCapture& capture, const std::string& prefix)
    {
        const auto lines = capture.Lines();
        // Searching backwards from position 0 can match only at the start, so rfind(prefix, 0) ==
        // 0 means "starts with" and does not scan the rest of the line.
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const auto& line)
                                              { return line.mText.rfind(prefix, 0) == 0; }));
    }
};
} // namespace

TEST_F(FilterConditionsTest, RefilterWithoutSelectionListsTheShownPresetsOfThisInstrument)
{
    mController->Refilter(false);
    EXPECT_EQ(Items(mController->mPacksController), (NameSet{"My Bank", "Strings Vol'1"}));
    EXPECT_EQ(Items(mController->mBrowserBanksController), (NameSet{"My Bank", "Strings Vol'1"}));
    EXPECT_EQ(Items(mController->mArtistsController), (NameSet{"Tess"}));
    EXPECT_EQ(Items(mController->mTypesController), (NameSet{"Bass", "Keys", "Pad"}));
    EXPECT_TRUE(mView.mCalls.empty()) << "no result refresh without the flag";

    // The flag adds the result refresh to the filling of the lists, and the view is rebuilt before
    // its selection is restored.
    mController->Refilter(true);
    EXPECT_EQ(mView.mCalls, (Names{"Rebuild", "Reselect"}));
    EXPECT_EQ(mController->mModel.mResultRows.size(), 10u) << "hidden and multi presets left out";
}

TEST_F(FilterConditionsTest, NothingIsRefilteredBeforeTheFirstBrowse)
{
    // Even with the result flag set, this guard stops both halves of Refilter: the lists stay
    // empty and the view is not called.
    mController->mFirstBrowseDone = false;
    mController->Refilter(true);
    EXPECT_TRUE(Items(mController->mArtistsController).empty());
    EXPECT_TRUE(mView.mCalls.empty());
}

TEST_F(FilterConditionsTest, TheMultiPresetsOfInstrument26JoinWithItsKey)
{
    mController->Refilter(false);
    const NameSet single = Items(mController->mVariationsController);
    ASSERT_EQ(single.size(), 1u);
    // With both keys the variations grow from one to two and the first one is still among them, so
    // the second key adds to the filter and does not replace it.
    mController->mModel.mInstrumentKeys = {"12", "26"};
    mController->Refilter(false);
    const NameSet both = Items(mController->mVariationsController);
    EXPECT_EQ(both.size(), 2u);
    EXPECT_EQ(both.count(*single.begin()), 1u);
    mController->mModel.mInstrumentKeys = {"26"};
    EXPECT_EQ(Results(), (Names{"Multi Thing"}));
}

TEST_F(FilterConditionsTest, ATagNameWithAQuoteIsABoundValue)
{
    // The name goes into the values and the text keeps a "?", so the quote in it cannot end an SQL
    // string. Mode 2 is what brings in the tag condition and its join.
    mController->mTagMenu->SetSelectedTagName("Bob's Tag");
    mController->mModel.mResultsMode = 2;
    FilterPieces pieces;
    mController->BuildFilterConditions("", pieces, false);
    EXPECT_EQ(pieces.conditions.GetText(), " WHERE (pi.hide_in_browser = 0) AND  (tags.name = ?) ");
    EXPECT_EQ(pieces.conditions.GetValues(), (std::vector<SqlValue>{std::string("Bob's Tag")}));
    EXPECT_EQ(pieces.joins.GetText(), kTagsJoin);
    EXPECT_EQ(Results("", 2), (Names{"Beta Pad", "Theta Bass"}));

    // Text that looks like SQL is still compared as a plain name. No tag is called that, so the
    // result is empty, not the whole catalogue.
    mController->mTagMenu->SetSelectedTagName("Bob' OR 1=1 --");
    EXPECT_TRUE(Results("", 2).empty());
}

TEST_F(FilterConditionsTest, BaseConditionsLeaveTheSelectionsOut)
{
    mController->mTypesController.SetSelection({"Bass"}, false);
    mController->mModel.mResultsMode = 1;
    FilterPieces pieces;
    // The last argument asks for the base conditions: the selected type and the liked mode, both
    // set above, must leave no trace, while search and instrument keep their own pieces.
    mController->BuildFilterConditions("x", pieces, true);
    EXPECT_EQ(pieces.conditions.GetText(), " WHERE (pi.hide_in_browser = 0)");
    EXPECT_TRUE(pieces.typeCondition.IsEmpty());
    EXPECT_EQ(pieces.searchCondition.GetText(), " search_found ");
    EXPECT_EQ(pieces.instrumentCondition.GetText(), "(pi.instrument_key=12)");

    mController->mMetadataCondition = SqlQuery("metadata.name = ");
    // Bind adds the placeholder itself: "metadata.name = " becomes "metadata.name = ?", which is
    // then joined to the search condition with AND.
    mController->mMetadataCondition.Bind("mood");
    FilterPieces withMetadata;
    mController->BuildFilterConditions("x", withMetadata, true);
    EXPECT_EQ(withMetadata.searchCondition.GetText(), " search_found  AND  metadata.name = ?");
    EXPECT_EQ(withMetadata.joins.GetText(), kMetadataJoin);
}

TEST_F(FilterConditionsTest, OnlyTheDesignersMatchingQueryRuns)
{
    OnlyTheDesignersWantMatching();
    mController->mTypesController.SetSelection({"Bass"}, false);
    LogCapture capture;
    mController->UpdateSmartFilledMatchingNames();
    // The two counts work together: one line starts with "Update " and one with "Update
    // Designers.", so it is the same line and no other list ran its query.
    EXPECT_EQ(CountLines(capture, "Update "), 1);
    EXPECT_EQ(CountLines(capture, "Update Designers."), 1);
    EXPECT_EQ(mController->mDesignersController.mMatchingNames, (NameSet{"Ann", "Bob"}));
    EXPECT_EQ(mHwManager.mHardware.mCalls, (Names{"RefreshFilters"}));

    mController->mDesignersController.mUpdateMatching = false;
    // A separate capture keeps the line of the first run out of this count.
    LogCapture none;
    mController->UpdateSmartFilledMatchingNames();
    EXPECT_EQ(CountLines(none, "Update "), 0);
}

TEST_F(FilterConditionsTest, EachListMatchesTheOtherListsSelections)
{
    auto& c = *mController;
    c.mTypesController.SetSelection({"Pad"}, false);
    c.mDesignersController.SetSelection({"Ann"}, false);
    Results();
    // Pad and Ann are both selected. The designers list drops its own condition and keeps the
    // type, giving all three designers with a Pad, while the packs list applies both and is left
    // with one.
    EXPECT_EQ(c.mDesignersController.mMatchingNames, (NameSet{"Ann", "Bob", "O'Neil"}))
        << "its own selection is ignored";
    EXPECT_EQ(c.mPacksController.mMatchingNames, (NameSet{"Strings Vol'1"}));
    EXPECT_EQ(c.mArtistsController.mMatchingNames, (NameSet{"Tess"}))
        << "the artists ignore the designers too";
    EXPECT_TRUE(c.mTypesController.mMatchingNames.count("Bass") != 0);
}

TEST_F(FilterConditionsTest, SelectVariationRefiltersOnlyWhenTheNameChanges)
{
    // The name is read from the catalogue, not written here, so the test does not depend on what
    // the fixture calls it.
    SqlQuery query("SELECT name FROM Variations WHERE instrument_id = 12");
    const std::string variation = mController->mModel.mCatalogue.executeText(query);
    ASSERT_FALSE(variation.empty());

    mController->SelectVariation(variation);
    EXPECT_EQ(mController->mRefilters, 1);
    ASSERT_TRUE(mController->mVariationKey.has_value());
    EXPECT_EQ(Results().size(), 10u);
    mController->SelectVariation(variation);
    EXPECT_EQ(mController->mRefilters, 1);

    LogCapture capture;
    // An unknown name is still a change of name, so the count goes from 1 to 2. The key is reset,
    // which removes the variation condition and leaves all ten rows.
    mController->SelectVariation("Nope'; --");
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "Could not find variation Nope'; -- in database !"));
    EXPECT_FALSE(mController->mVariationKey.has_value());
    EXPECT_EQ(mController->mRefilters, 2);
    EXPECT_EQ(Results().size(), 10u) << "an unknown variation filters nothing";

    mController->SelectVariation("");
    EXPECT_FALSE(mController->mVariationKey.has_value());
}

TEST_F(FilterConditionsTest, RefilterAllResultsOnlyInModeZero)
{
    mController->mModel.mResultsMode = 1;
    // In the liked mode the call does nothing; the same call in mode 0 refilters once.
    mController->RefilterAllResults();
    EXPECT_EQ(mController->mRefilters, 0);
    mController->mModel.mResultsMode = 0;
    mController->RefilterAllResults();
    EXPECT_EQ(mController->mRefilters, 1);
}

// The function has the shape of an sqlite3_exec callback, where a non-zero return aborts the
// query, so skipped rows must return 0 too.
TEST(ReadFirstColumnIntoSetTest, SkipsNullAndEmptyRows)
{
    std::set<std::string> names;
    char a[] = "a";
    // Two columns with a null second one: only the first is read, so the null does no harm.
    char* row[] = {a, nullptr};
    char* nullRow[] = {nullptr};
    EXPECT_EQ(PresetBrowserController::ReadFirstColumnIntoSet(&names, 2, row, nullptr), 0);
    EXPECT_EQ(PresetBrowserController::ReadFirstColumnIntoSet(&names, 1, nullRow, nullptr), 0);
    EXPECT_EQ(PresetBrowserController::ReadFirstColumnIntoSet(&names, 0, row, nullptr), 0);
    EXPECT_EQ(names, (std::set<std::string>{"a"}));
}
