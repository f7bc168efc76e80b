/*
 * Runs SmartFilledController through selection, list loading, SQL building, navigation and
 * display, with recording doubles standing where the browser, view and widgets would be. The
 * fixture wires one filter to one browser controller and one widget; a test then calls the filter
 * and reads back the selection, the recorded fills and the refresh counters. Some tests go through
 * the SQL catalogue, others write the filter's fields directly and need no rows. The boolean
 * passed last to SetSelection and ToggleItem decides whether the browser refreshes, so the
 * expected refresh counts follow from the calls that pass true.
 */
#include "PresetBrowser/controller/SmartFilledController.h"

#include "ControllerTestSupport.h"
#include "LogCapture.h"
#include "PresetBrowser/controller/IFilledComponentView.h"
#include "RecordingBrowserViews.h"
#include "RecordingFilledComponent.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;
using Names = std::vector<std::string>;

namespace
{
/** A plain filter that counts its replaced selections. */
class CountingFilter : public SmartFilledController
{
public:
    void OnSelectionReplaced() override { ++mReplaced; }

    int mReplaced = 0;
};

// Wires the filter to the controller before any widget is added. The names Artists and artist come
// back in the expectations: the first as the table and the event name, the second as the column in
// conditions such as "artist=1".
class SmartFilledControllerTest : public ::testing::Test, public ControllerTestBase
{
protected:
    SmartFilledControllerTest()
        : mController(MakeController())
    {
        // The controller is initialised before the filter receives its pointer. The widget is both
        // added to the filter and given a pointer back to it, and the fills recorded on the way
        // are dropped, so mFills holds just what the test itself causes.
        mController->Init(false);
        SmartFilledSettings settings;
        settings.tableName = "Artists";
        settings.presetColumn = "artist";
        settings.displayName = "Artists";
        settings.alias = "a";
        mFilter.Init(settings, mController.get());
        mFilter.AddFilledComponent(&mWidget);
        mWidget.SetFilterController(&mFilter);
        mWidget.mFills.clear();
    }

    /** The tests' widgets go before the filter without taking themselves out as the real
        widgets do: the filter forgets them here, unread. */
    void TearDown() override
    {
        mFilter.mFilledComponents.clear();
        mFilter.SetSecondaryComponentPointer(nullptr);
    }

    // ASSERT_EQ leaves this helper, not the test that called it: after a failed statement the test
    // is marked as failed but runs on. The statement is added to the message to show which one it
    // was.
    void Exec(const std::string& sql)
    {
        ASSERT_EQ(mController->mModel.mCatalogue.execute(sql), 0) << sql;
    }

    // Replaces the whole table, then loads the filter from it in key order. The false passed to
    // LoadItems keeps selected names that are no longer in the table, which
    // LoadKeepsOrDropsVanishedSelection relies on.
    void LoadArtists(const Names& names)
    {
        Exec("DELETE FROM Artists");
        for (const std::string& name : names)
        {
            // The name travels as a bound value, so quotes or SQL inside it, as in O'Brien, are
            // stored as plain text.
            SqlQuery insert("INSERT INTO Artists (name) VALUES (");
            insert.Bind(name).Append(")");
            ASSERT_EQ(mController->mModel.mCatalogue.execute(insert), 0);
        }
        mFilter.LoadItems(SqlQuery("SELECT name FROM Artists ORDER BY key_id"), false);
    }

    // The order of these three members matters: they are destroyed in reverse, so the widget goes
    // first, then the filter, and last the controller the filter points to.
    std::unique_ptr<CountingBrowserController> mController;
    CountingFilter mFilter;
    RecordingFilledComponent mWidget;
};
} // namespace

// "All" has a meaning only once SetAllItem has put it at the front of the list. Before that it is
// selected like any name; afterwards a selection that contains it ends up empty, even with "Ann"
// beside it. The single refresh comes from the one call that passes true.
TEST_F(SmartFilledControllerTest, ChoosingAllClearsOnlyAListWithTheEntry)
{
    mFilter.SetSelection({"All"}, false);
    EXPECT_EQ(mFilter.GetSelection(), Names{"All"}) << "an ordinary name without the entry";
    mFilter.SetAllItem(true, false);
    EXPECT_EQ(mFilter.mItems.front(), "All");
    EXPECT_TRUE(mFilter.IsMatching("All"));
    mFilter.SetSelection({"All", "Ann"}, true);
    EXPECT_TRUE(mFilter.GetSelection().empty());
    EXPECT_EQ(mController->mRefreshes, 1);
}

// Going from empty to empty is no change, so even with the refresh flag set neither the widget nor
// the browser is bothered.
TEST_F(SmartFilledControllerTest, EmptySelectionOnNothingDoesNothing)
{
    mFilter.SetSelection({}, true);
    EXPECT_TRUE(mWidget.mFills.empty());
    EXPECT_EQ(mController->mRefreshes, 0);
    mFilter.ClearSelection(true);
    EXPECT_EQ(mController->mRefreshes, 0);
}

// A plain click replaces the selection, a click with the multi flag adds to it. After Ann and Bob
// the selection is Bob alone; adding Ann gives Ann, Bob, so the result doesn't follow the click
// order. Two of the four clicks ask for a browser refresh, yet the tag view and the widget are
// updated by all four.
TEST_F(SmartFilledControllerTest, ClicksReplaceAddAndRemove)
{
    RecordingUserPresetView tags;
    mController->mUserPresetViews.Add(&tags);
    mFilter.ToggleItem("Ann", false, true);
    mFilter.ToggleItem("Bob", false, true);
    EXPECT_EQ(mFilter.GetSelection(), Names{"Bob"});
    EXPECT_EQ(mFilter.mReplaced, 2);
    mFilter.ToggleItem("Ann", true, false);
    EXPECT_EQ(mFilter.GetSelection(), (Names{"Ann", "Bob"}));
    EXPECT_EQ(mFilter.mReplaced, 2) << "the multi flag adds";
    mFilter.ToggleItem("Bob", false, false);
    EXPECT_EQ(mFilter.GetSelection(), Names{"Ann"}) << "a selected name leaves in every mode";
    EXPECT_EQ(mController->mRefreshes, 2);
    EXPECT_EQ(tags.mRefreshes, 4);
    EXPECT_EQ(mWidget.mFills.size(), 4u);

    // Four clicks leave three events, so not every click is reported.
    ASSERT_EQ(mManager.mEvents.size(), 3u);
    EXPECT_EQ(mManager.mEvents[0].category, "Filter");
    EXPECT_EQ(mManager.mEvents[0].event, "Artists");
    EXPECT_EQ(mManager.mEvents[0].content, nlohmann::json("Ann"));
    EXPECT_EQ(mManager.mEvents[0].rev, 1);

    // With mMultiSelect on, a click without the multi flag adds as well: Cy joins Ann instead of
    // replacing it.
    mFilter.mMultiSelect = true;
    mFilter.ToggleItem("Cy", false, false);
    EXPECT_EQ(mFilter.GetSelection(), (Names{"Ann", "Cy"}));
}

// Bob is selected and then vanishes from the table. A load with false keeps him selected and
// available although the list has only Ann; a load with true drops him and fills the widget with
// what is left.
TEST_F(SmartFilledControllerTest, LoadKeepsOrDropsVanishedSelection)
{
    LoadArtists({"Ann", "Bob"});
    mFilter.SetSelection({"Bob"}, false);
    LoadArtists({"Ann"});
    EXPECT_EQ(mFilter.GetSelection(), Names{"Bob"});
    EXPECT_TRUE(mFilter.IsItemAvailable("Bob", true)) << "selected names are always available";
    mFilter.LoadItems(SqlQuery("SELECT name FROM Artists"), true);
    EXPECT_TRUE(mFilter.GetSelection().empty());
    EXPECT_EQ(mWidget.LastFill(), Names{"Ann"});
}

// Selected names are turned into their key_id values before they reach the condition, so no name
// appears in the SQL text and nothing needs binding. The four names were inserted in order and
// have keys 1 to 4; the empty name adds no term. The final count shows that the name containing
// DROP TABLE did no harm to the table.
TEST_F(SmartFilledControllerTest, ConditionHoldsTheKeysAsNumbers)
{
    LoadArtists({"Ann", "O'Brien", "Zoë", "x'); DROP TABLE Artists; --"});
    SqlQuery condition;
    SqlQuery joins;
    mFilter.SetSelection({"Nobody"}, false);
    mFilter.BuildCondition(" OR ", condition, joins);
    EXPECT_TRUE(condition.IsEmpty()) << "unknown names filter nothing";

    // The same condition object is used again, which works because the unknown name left it empty:
    // the text starts with the bracket and no leading operator.
    mFilter.SetSelection({"O'Brien", "Ann", "Zoë", "x'); DROP TABLE Artists; --", ""}, false);
    mFilter.BuildCondition(" OR ", condition, joins);
    EXPECT_EQ(condition.GetText(), "(artist=1 OR artist=2 OR artist=3 OR artist=4)");
    EXPECT_TRUE(condition.GetValues().empty());
    EXPECT_TRUE(joins.IsEmpty());
    EXPECT_EQ(mCatalogue.Scalar("SELECT count(*) FROM Artists"), "4");
}

TEST_F(SmartFilledControllerTest, KeyThatIsNotAnIntegerAddsNothing)
{
    // key_id is declared without a type, so one column can hold a text, an integer and a NULL. Of
    // the three selected names only B has an integer key, which leaves "(odd=7)" with no operator
    // before or after it.
    Exec("CREATE TABLE Odd (key_id, name TEXT); INSERT INTO Odd VALUES ('x', 'A'), (7, 'B'), "
         "(NULL, 'C')");
    SmartFilledSettings settings;
    settings.tableName = "Odd";
    settings.presetColumn = "odd";
    settings.displayName = "Odd";
    settings.alias = "o";
    SmartFilledController odd;
    odd.Init(settings, mController.get());
    SqlQuery condition;
    odd.BuildSelectionCondition(" AND ", condition, {"A", "B", "C"});
    EXPECT_EQ(condition.GetText(), "(odd=7)");
}

// The fixed condition's column and operator go into the text, its value goes in as a bound
// parameter. Operator 1 gives "!=" here, and "1 OR 1=1" is compared as one string instead of
// widening the query.
TEST_F(SmartFilledControllerTest, FixedConditionValueIsBound)
{
    SmartFilledSettings settings;
    settings.tableName = "Packs";
    settings.presetColumn = "pack";
    settings.displayName = "Banks";
    settings.alias = "p";
    settings.conditionColumn = "factory";
    settings.conditionValue = "1 OR 1=1";
    settings.conditionOperator = 1;
    SmartFilledController packs;
    packs.Init(settings, mController.get());
    const SqlQuery query = packs.BuildItemsQuery(SqlQuery(" JOIN Packs p ON p.key_id = pi.pack"),
                                                 SqlQuery(), "p", SqlQuery(), "");
    EXPECT_EQ(query.GetText(), "SELECT DISTINCT p.name  FROM Preset_Id pi  JOIN Packs p ON "
                               "p.key_id = pi.pack WHERE p.factory != ?");
    ASSERT_EQ(query.GetValues().size(), 1u);
    EXPECT_EQ(std::get<std::string>(query.GetValues()[0]), "1 OR 1=1");

    // When the caller already passes a WHERE clause, the fixed condition is joined to it with AND;
    // a second WHERE would be invalid SQL.
    const SqlQuery more =
        packs.BuildItemsQuery(SqlQuery(), SqlQuery(" WHERE pi.key_id > 0"), "p", SqlQuery(), "");
    EXPECT_NE(more.GetText().find(" WHERE pi.key_id > 0 AND p.factory != ?"), std::string::npos);
}

TEST_F(SmartFilledControllerTest, DescriptionsOfTheDisplayNameOnly)
{
    // The rows go in before Init because Init reads the descriptions. Of the four, the Types row
    // belongs to another display name, so its Alpha doesn't overwrite First, and the row with a
    // NULL description gets no entry.
    Exec("INSERT INTO Descriptions (table_display_name, name, description) VALUES "
         "('Banks', 'Alpha', 'First'), ('Banks', 'O''Neil', 'It''s bound'), "
         "('Types', 'Alpha', 'Other'), ('Banks', 'Null', NULL)");
    PacksController banks;
    SmartFilledSettings settings;
    settings.displayName = "Banks";
    banks.Init(settings, mController.get());
    EXPECT_EQ(banks.mDescriptions,
              (std::map<std::string, std::string>{{"Alpha", "First"}, {"O'Neil", "It's bound"}}));

    // Pasted into the SQL text, this display name would match every row. As a value it equals no
    // display name, so the map stays empty.
    SmartFilledSettings quoted;
    quoted.displayName = "Banks' OR '1'='1";
    SmartFilledController other;
    other.Init(quoted, mController.get());
    EXPECT_TRUE(other.mDescriptions.empty());
}

// A filter without a browser controller has no catalogue to ask: loading leaves the list empty,
// while the selection still works. The log is captured from the start, since a query that ran and
// failed would be expected to leave its text there.
TEST_F(SmartFilledControllerTest, WithoutBrowserNoQueryRuns)
{
    LogCapture capture;
    PacksController banks;
    banks.Init(SmartFilledSettings{}, nullptr);
    banks.LoadItems(SqlQuery("SELECT nonsense FROM nowhere"), false);
    EXPECT_TRUE(banks.mItems.empty());
    EXPECT_TRUE(banks.GetMatchingIndices().empty());
    banks.ToggleItem("A", false, true);
    EXPECT_EQ(banks.GetSelection(), Names{"A"});
    EXPECT_FALSE(capture.Contains("nowhere")) << capture.Dump();
}

TEST_F(SmartFilledControllerTest, NavigationOverFiveItems)
{
    // One row of the table: available becomes the matching names, and label is traced so that a
    // failure names its row.
    struct Case
    {
        const char* label;
        Names available;
        std::int32_t index;
        std::int32_t step;
        bool wrap;
        std::int32_t expected;
    };

    // Starting at index 2 (c) with only a and e available, a step of 1 passes over d and lands on
    // 4. With nothing suitable ahead the index stays where it is. A step of 5 from c stays if c is
    // available, but otherwise goes to 4 even though e isn't. Wrapping leads from 4 to 0 and from
    // 0 back to 4.
    const Case cases[] = {
        {"LongStepStaysOnAnAvailableItem", {"c"}, 2, 5, false, 2},
        {"LongStepGoesToTheEnd", {"a"}, 2, 5, false, 4},
        {"NextAvailable", {"a", "e"}, 2, 1, false, 4},
        {"NoneAfterStaysWhenAvailable", {"c"}, 2, 1, false, 2},
        {"BackFromTheStartWithNothing", {}, 0, -1, false, 0},
        {"WrapsRound", {"a", "b", "c", "d", "e"}, 4, 1, true, 0},
        {"WrapsBackwards", {"a", "b", "c", "d", "e"}, 0, -1, true, 4},
        {"ZeroStep", {}, 3, 0, false, 3},
    };
    mFilter.mItems = {"a", "b", "c", "d", "e"};
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.label);
        mFilter.mWrapNavigation = entry.wrap;
        mFilter.mMatchingNames =
            std::set<std::string>(entry.available.begin(), entry.available.end());
        EXPECT_EQ(mFilter.FindNextAvailableIndex(entry.index, entry.step, false), entry.expected);
    }
    // With all five available and the last argument true, a step of 3 from index 0 counts as 1.
    mFilter.mMatchingNames = {"a", "b", "c", "d", "e"};
    mFilter.mWrapNavigation = false;
    EXPECT_EQ(mFilter.FindNextAvailableIndex(0, 3, true), 1) << "the step is clamped";
}

// While the list is hidden only the selected b, index 1, is on offer, although all three names
// match. Shown with mAllAvailable set, the list offers all of them, the empty name included; asked
// about directly, the empty name is still not available.
TEST_F(SmartFilledControllerTest, HiddenListOffersOnlyItsSelection)
{
    mFilter.mItems = {"a", "b", ""};
    mFilter.mMatchingNames = {"a", "b", ""};
    mFilter.SetSelection({"b"}, false);
    mFilter.mShown = false;
    EXPECT_EQ(mFilter.GetAvailableIndices(), std::vector<std::int32_t>{1});
    mFilter.mShown = true;
    mFilter.mAllAvailable = true;
    EXPECT_EQ(mFilter.GetAvailableNames(), (Names{"a", "b", ""}));
    EXPECT_FALSE(mFilter.IsItemAvailable("", false));
}

// The second registration and the null pointer change nothing: one fill after three calls, a
// second one from the refresh. The two registered widgets are this one and the fixture's.
TEST_F(SmartFilledControllerTest, WidgetRegisteredTwiceIsFilledOnce)
{
    RecordingFilledComponent widget;
    mFilter.mItems = {"a"};
    mFilter.AddFilledComponent(&widget);
    widget.SetFilterController(&mFilter);
    mFilter.AddFilledComponent(&widget);
    mFilter.AddFilledComponent(nullptr);
    EXPECT_EQ(widget.mFills, std::vector<Names>{{"a"}});
    mFilter.RefreshComponents();
    EXPECT_EQ(widget.mFills.size(), 2u);
    EXPECT_EQ(mFilter.mFilledComponents.size(), 2u);
}

TEST_F(SmartFilledControllerTest, AWidgetThatGoesFirstLeavesItsController)
{
    // Counted relative to this value because the fixture's own widget is already registered.
    const size_t before = mFilter.mFilledComponents.size();
    {
        RecordingFilledComponent widget;
        mFilter.AddFilledComponent(&widget);
        widget.SetFilterController(&mFilter);
        ASSERT_EQ(mFilter.mFilledComponents.size(), before + 1);
    }
    // No pointer to it stays behind for a refresh or the controller's destructor to call.
    EXPECT_EQ(mFilter.mFilledComponents.size(), before);
    mFilter.RefreshComponents();
}

// Names are sorted in place. Alp comes before the longer Alpha, and Alpha and alpha, equal but for
// case, keep their given order. The name starting with byte C3 comes first, ahead of the ASCII
// letters. With mSorted off the order is left alone.
TEST_F(SmartFilledControllerTest, SortIgnoresCaseAndPutsNonAsciiFirst)
{
    Names names = {"beta", "Alpha", "alpha", "\xC3\xA9t\xC3\xA9", "Alp"};
    mFilter.SortItems(names);
    EXPECT_EQ(names, (Names{"\xC3\xA9t\xC3\xA9", "Alp", "Alpha", "alpha", "beta"}));
    mFilter.mSorted = false;
    Names unsorted = {"b", "a"};
    mFilter.SortItems(unsorted);
    EXPECT_EQ(unsorted, (Names{"b", "a"}));
}

// Covers an ordinary widget, a disabled one and one attached as the secondary component. The flag
// they record is the opposite of the one passed: SetDisplayFlag(false) gives true,
// SetDisplayFlag(true) gives false.
TEST_F(SmartFilledControllerTest, DisplayFlagShowsReducedSelection)
{
    RecordingFilledComponent shown("List");
    RecordingFilledComponent disabled("Disabled");
    RecordingFilledComponent plain;
    shown.mSmart->setVisible(true);
    disabled.mSmart->setVisible(true);
    disabled.mSmart->setEnabled(false);
    mFilter.AddFilledComponent(&shown);
    shown.SetFilterController(&mFilter);
    mFilter.AddFilledComponent(&disabled);
    disabled.SetFilterController(&mFilter);
    mFilter.SetSecondaryComponentPointer(&plain);
    plain.SetFilterController(&mFilter);

    mFilter.SetSelection({"a"}, false);
    mFilter.SetDisplayFlag(false);
    EXPECT_FALSE(mFilter.mShown);
    EXPECT_TRUE(shown.mSmart->isVisible()) << "a hidden list with a selection stays";
    EXPECT_EQ(shown.mDisplayFlags, std::vector<bool>{true});
    EXPECT_TRUE(disabled.mDisplayFlags.empty());
    EXPECT_EQ(plain.mDisplayFlags, std::vector<bool>{true});

    // With the selection gone there is nothing left to show, so the same call now hides the list.
    // The disabled widget is passed over until it reacts to the mouse, which is why it records
    // just the last call.
    mFilter.ClearSelection(false);
    mFilter.SetDisplayFlag(false);
    EXPECT_FALSE(shown.mSmart->isVisible());
    disabled.mSmart->SetReactToMouseWhenDisabled(true);
    mFilter.SetDisplayFlag(true);
    EXPECT_TRUE(shown.mSmart->isVisible());
    EXPECT_EQ(disabled.mDisplayFlags, std::vector<bool>{false});
}

TEST_F(SmartFilledControllerTest, ChosenItemAndDescriptionReachTheView)
{
    // No view is attached yet, so this call has no effect on what is recorded below. Of the three
    // that follow, only 3, 4 closes the panels: 5, 6 passes false, and 7, 8 comes with
    // multi-select on.
    mFilter.OnItemChosen(true, 1, 2);
    RecordingBrowserView view;
    mController->mBrowserView = &view;
    mFilter.OnItemChosen(true, 3, 4);
    mFilter.OnItemChosen(false, 5, 6);
    mFilter.mMultiSelect = true;
    mFilter.OnItemChosen(true, 7, 8);
    EXPECT_EQ(view.mClosedPanels, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 4}}));
    EXPECT_EQ(view.mResultButtonSignals, (std::vector<bool>{false, true}));

    RecordingFilledComponent images;
    images.mImageFolder = "/images/";
    mFilter.AddFilledComponent(&images);
    images.SetFilterController(&mFilter);
    mFilter.mDescriptions["Ann"] = "Strings since 1990";
    // The button's text selects the description and the image, folder plus "Ann" plus ".png". Its
    // bounds give the centre: 10 + 30 / 2 = 25 and 20 + 40 / 2 = 40. The null item before it
    // produces no request.
    juce::TextButton item("Ann");
    item.setButtonText("Ann");
    item.setBounds(10, 20, 30, 40);
    mFilter.ShowItemDescription(nullptr, 0.5f, true, false);
    mFilter.ShowItemDescription(&item, 0.5f, true, false);
    ASSERT_EQ(view.mDescriptions.size(), 1u);
    const ItemDescriptionRequest& request = view.mDescriptions.front();
    EXPECT_EQ(request.name, "Ann");
    EXPECT_EQ(request.description, "Strings since 1990");
    EXPECT_EQ(request.imagePath, "/images/Ann.png");
    EXPECT_EQ(request.centreX, 25);
    EXPECT_EQ(request.centreY, 40);
    EXPECT_TRUE(request.firstInRow);
    EXPECT_FALSE(request.lastInRow);
}

// Hovering index 1 highlights and scrolls to it; toggling then selects b and redraws that one item
// without a browser refresh. Index 5 lies outside the two items, so the next toggle does nothing;
// had it still acted on b, b would have been deselected.
TEST_F(SmartFilledControllerTest, HoverAndToggleOfTheHoveredItem)
{
    mFilter.mItems = {"a", "b"};
    mFilter.SetHoveredIndex(1, 0);
    EXPECT_EQ(mWidget.mHighlighted, std::vector<std::int32_t>{1});
    EXPECT_EQ(mWidget.mScrolledTo, std::vector<std::int32_t>{1});
    mFilter.ToggleHoveredItem();
    EXPECT_EQ(mFilter.GetSelection(), Names{"b"});
    EXPECT_EQ(mWidget.mRefreshedItems, std::vector<std::int32_t>{1});
    EXPECT_EQ(mController->mRefreshes, 0);
    mFilter.SetHoveredIndex(5, 0);
    mFilter.ToggleHoveredItem();
    EXPECT_EQ(mFilter.GetSelection(), Names{"b"});
    EXPECT_EQ(mFilter.IndexOf("b"), 1);
    EXPECT_EQ(mFilter.IndexOf("zz"), -1);
    EXPECT_EQ(mFilter.GetItemAt(2), "");
}
