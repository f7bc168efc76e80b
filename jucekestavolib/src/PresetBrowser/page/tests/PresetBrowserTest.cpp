/*
 * Builds a preset browser page from an XML string and checks how the page, its controller, the
 * model and the result list act on one another. BrowserXml gives the layout, BuildBrowser
 * registers the widget creators for it and builds it, and the tests then act through public
 * methods or through slots fetched by name. Results are read back from the list's rows, the model,
 * the catalogue database or the recorded signals. Controller and model belong to the fixture and
 * not to the page, so state such as a running population task can be in place before a page is
 * built and remains after it has gone. The tests that check keyboard focus call Show after the
 * build.
 */
#include "PresetBrowser/page/PresetBrowser.h"

#include "SearchBarTestSupport.h"
#include "rootview/ProductInformation.h"
#include "sounddesign/SoundDesignerModeController.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/frame/buttons/IButton.h"

#include <future>

using namespace Kestavo;
using namespace Kestavo::SearchBarTest;
using JuceKestavoLib::PresetBrowser;

namespace
{
/** The browser page with its children, the shared result dialog and message popup. */
std::string BrowserXml(bool withList = true, bool twoPages = false)
{
    const std::string style = TestSupport::PresetBrowserFixture::kStyleAttributes;
    // The titles are the keys by which the page and the tests find the children, so a title
    // changed here has to change in the lookups too.
    std::string page = R"(<presetbrowser title="Browser" x="0" y="0" w="600" h="500">)";
    page += R"(<smartfilledcomponent title="List Types Filter" x="0" y="0" w="600" h="20" )"
            R"(item-h="20"/>)";
    page += R"(<smartfilledcomponent title="List Packs Filter" x="0" y="20" w="600" h="20" )"
            R"(item-h="20"/>)";
    page += R"(<activefilterscomponent title="Active Filters" x="0" y="40" w="600" h="24" )"
            R"(item-h="24" cross="1"/>)";
    page += R"(<smartsearchbarpresetbrowser title="searchbar" x="10" y="70" w="400" h="30" )"
            R"(font="Inter-Regular.otf" fontsize="14" text-color="#FFFFFFFF"/>)";
    page += R"(<button title="Liked Sounds Button" x="420" y="70" w="40" h="20" toggle="1"/>)";
    page += R"(<button title="User Filter Button" x="470" y="70" w="40" h="20" toggle="1"/>)";
    page += R"(<button title="clear_searchbar_button" x="520" y="70" w="40" h="20"/>)";
    page += R"(<button title="Types Filter Button" x="520" y="100" w="40" h="20" toggle="1"/>)";
    page += R"(<button title="Packs Filter Button" x="520" y="120" w="40" h="20" toggle="1"/>)";
    page += R"(<button title="Home Page Button" x="520" y="140" w="40" h="20" toggle="1"/>)";
    page += R"(<smartcomponent title="Grid Filter Panel" x="420" y="200" w="100" h="100"/>)";
    // The header's opening tag stays unfinished until the shared style attributes are joined on;
    // the ">" after them closes it.
    page += R"(<presetbrowserresultlistheader title="PRL Header" x="0" y="100" w="400" h="40" )" +
            style + ">" + TestSupport::PresetBrowserFixture::kHeaderChildren +
            "</presetbrowserresultlistheader>";
    // Without the list, "PRL Body" is missing and the build is expected to throw. The container
    // names the list in attached_comp, so the two are added or left out together.
    if (withList)
        page += R"(<zoomablecomponent title="PRL Zoom" x="0" y="140" w="400" h="300" )"
                R"(show-scrollbar="vertical" scroll-x-on-drag="false" attached_comp="PRL Body">)"
                R"(<presetbrowserresultlist title="PRL Body" x="0" y="0" w="400" h="300" )" +
                style + "/></zoomablecomponent>";
    page += "</presetbrowser>";
    std::string xml = "<gui>" + page;
    // A sibling of the first page and placed after it. It has no children, which does no harm as
    // long as it never binds.
    if (twoPages)
        xml += R"(<presetbrowser title="Second Browser" x="0" y="0" w="10" h="10"/>)";
    // The dialog and the popup are siblings of the page below the gui element, not children of it,
    // so they are shared by whatever pages the layout holds.
    xml += R"(<search-result-dialog title="SearchResultDialog" x="0" y="0" w="400" h="60" )" +
           std::string(kDialogColours) + ">" + DialogChildren() + "</search-result-dialog>";
    xml += R"(<message-popup title="MessagePopup" x="100" y="100" w="300" h="200">)"
           R"(<smartcomponent title="MessagePopup Title" x="40" y="0" w="200" h="30"/>)"
           R"(<smartcomponent title="MessagePopup Message" x="20" y="50" w="260" h="40"/>)"
           R"(<ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>)"
           R"(<ibutton title="MessagePopup Buttons 2" x="110" y="170" w="80" h="20"/>)"
           "</message-popup></gui>";
    return xml;
}

/** Product information whose links item holds one "ResourcesUrl". */
struct Links : JuceKestavoLib::DeclarativeUI::IProductInformationProvider
{
    std::string GetJsonInfo(int32_t item) const override
    {
        return item == kLinksItem ? R"({"ResourcesUrl": ")" + mUrl + R"("})" : std::string();
    }

    // Read again on each call, so a test can change the address after the page has been built.
    std::string mUrl;
};

// Adds the product links, the page build and a view of the listed names to the search bar fixture,
// which brings the page, the bar and the filter helpers.
class PresetBrowserTest : public SearchBarFixture
{
protected:
    // The callback gives the builder the creators for the filter and container tags of the layout.
    // The information provider is passed by address, so later changes to mLinks reach the page
    // without a rebuild.
    void BuildBrowser(bool twoPages = false)
    {
        mPage.BuildWithBuilder(
            BrowserXml(true, twoPages),
            [this](TestSupport::TestUiBuilder& builder)
            {
                JuceKestavoLib::RegisterBrowserFilterWidgets(builder.GetCreatorCatalogue());
                JuceKestavoLib::RegisterContainerWidgets(builder.GetCreatorCatalogue());
                builder.SetInformationProvider(&mLinks);
            });
    }

    Links mLinks;

    // Looked up by title on each call, so after a rebuild it yields the new page. A reference kept
    // from before the rebuild must not be used any more.
    PresetBrowser& Page() { return mPage.Get<PresetBrowser>("Browser"); }

    // Reads the rows the list widget holds, in their shown order, and not the model's result rows.
    // Comparing the two is how the tests see that a refresh has reached the page.
    std::vector<std::string> RowNames()
    {
        std::vector<std::string> names;
        for (const auto& row : Page().GetResultList()->mRows)
            names.push_back(row.mName);
        return names;
    }
};

TEST_F(PresetBrowserTest, TheFirstPageBindsItsChildrenAndListsTheResults)
{
    BuildBrowser(true);
    PresetBrowser& page = Page();
    EXPECT_TRUE(page.IsBound());
    EXPECT_FALSE(mPage.Get<PresetBrowser>("Second Browser").IsBound())
        << "a second page binds nothing while the first is attached";
    EXPECT_TRUE(mPage.Controller().IsBrowserAttached());
    // Both sides are compared as the interface pointer, because the interface part of an object
    // with several bases need not lie at the object's own address.
    EXPECT_EQ(mPage.Controller().mBrowserView,
              static_cast<JuceKestavoLib::IPresetBrowserView*>(&page));
    EXPECT_EQ(mPage.Controller().mActiveFilterList.mView,
              static_cast<JuceKestavoLib::IFilledComponentView*>(&Chips()));
    ASSERT_NE(page.GetResultList(), nullptr);
    EXPECT_EQ(page.GetSearchBox(), &Bar());
    EXPECT_EQ(mPage.Get<SmartComponent>("Liked Sounds Button").getTitle(), "Liked presets");
    EXPECT_EQ(mPage.Get<SmartComponent>("Liked Sounds Button").getDescription(),
              "Opens the liked presets tab");

    // Refreshed by hand so that the list and the model are filled by the same run before their
    // sizes are compared.
    mPage.Controller().RefreshResults(true, true);
    EXPECT_EQ(RowNames().size(), mPage.Model().mResultRows.size());
    EXPECT_EQ(RowNames().size(), 10u) << "every preset but the hidden one";
    const std::vector<std::string> names = RowNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Secret"), 0);

    // A type filter through the chips' list leaves its rows only.
    Activate(FilterEntry::kType, "Strings");
    // Two rows carry the type "Strings". In the loop below, find returning 0 means that the type
    // text starts with "Solo"; a match further in would give another index and fail.
    EXPECT_EQ(RowNames().size(), 2u);
    for (const auto& row : Page().GetResultList()->mRows)
        EXPECT_EQ(row.mTypeText.find("Solo"), 0u) << row.mName;
}

TEST_F(PresetBrowserTest, TheSearchBarFiltersTheRowsAndReturnLoadsTheFirst)
{
    BuildBrowser();
    Show();
    // The slot is fetched by its name and signature and called by hand after each change of text.
    // The assertion ends the test if the lookup yields nothing, before an empty function could be
    // called.
    auto update = TestSupport::SlotOf<void()>(Page(), "UpdateSearchBar");
    ASSERT_TRUE(update);
    Bar().SetText("vio");
    update();
    EXPECT_EQ(RowNames(), std::vector<std::string>{"Violin"});
    // An empty text must lift the filter again, so the list goes from one row back to all ten.
    Bar().SetText("");
    update();
    EXPECT_EQ(RowNames().size(), 10u);

    // Return without a hit loads the first result and hands the focus to the list.
    StartEditing();
    Type("ocean");
    Bar().OnReturnPressed();
    // mCurrentRow is an index into the result rows and is -1 while none is current, so 0 means the
    // first row.
    EXPECT_EQ(mPage.Model().mCurrentRow, 0);
    EXPECT_TRUE(Page().GetResultList()->hasKeyboardFocus(true));
}

// Several slots are checked on one page, so the order matters: the clearing part first sets the
// filter and text that it wants to see removed.
TEST_F(PresetBrowserTest, SlotsClosePanelsToggleTheUserFilterAndClearEverything)
{
    BuildBrowser();
    TestSupport::SignalRecorder signals;
    // The lists group the signals by signature: those without an argument first, then those with
    // an integer. An emission is recorded as text, so ShowHideBanksPanel with the value 0 becomes
    // "ShowHideBanksPanel(0)".
    signals.Connect(
        Page(), {"CloseFilterPanels"},
        {"ShowHideBanksPanel", "ShowHideSearchAndFiltersPanel", "ShowHideResultButton"});
    Page().CloseAllPanels();
    // The whole vector is compared, which fixes the order of the signals as well as their number.
    // One more emission, or the result button before the filter panels, would fail.
    EXPECT_EQ(signals.mFired,
              (std::vector<std::string>{"ShowHideBanksPanel(0)", "ShowHideSearchAndFiltersPanel(1)",
                                        "CloseFilterPanels", "ShowHideResultButton(0)"}));

    auto toggle = TestSupport::SlotOf<void(int32_t)>(Page(), "ToggleUserMode");
    toggle(1);
    // The title tells both the present state and what Enter does next, so the two halves of the
    // text must change together.
    EXPECT_EQ(mPage.Get<SmartComponent>("User Filter Button").getTitle(),
              "User Filter: On. Currently filters only the user's presets. Press Enter to filter "
              "all presets.");
    toggle(0);
    EXPECT_EQ(mPage.Get<SmartComponent>("User Filter Button").getTitle(),
              "User Filter: Off. Currently filters all presets. Press Enter to filter only the "
              "user's presets.");

    // A type filter and a search text are both set first, so the slot has something to clear in
    // the selection, in the box and in the list of active filters.
    Activate(FilterEntry::kType, "Keys");
    Bar().SetText("key");
    TestSupport::SlotOf<void()>(Page(), "ClearAllFilters")();
    EXPECT_TRUE(mPage.Controller().mTypesController.GetSelection().empty());
    EXPECT_EQ(Bar().GetBoxText(), "");
    EXPECT_TRUE(mPage.Controller().mActiveFilterList.GetEntries().empty());

    // Slots with indexes outside the rows change nothing.
    TestSupport::SlotOf<void(const std::string&, int32_t)>(Page(), "SetSelectedPreset")("x", 99);
    // The library lists ten rows, so 99 is past the end and the current row must stay at -1.
    EXPECT_EQ(mPage.Model().mCurrentRow, -1);
}

TEST_F(PresetBrowserTest, TabsShowAndHideTheListAndEscapeOnAPanelReturnsToItsButton)
{
    BuildBrowser();
    Show();
    auto& types = mPage.Get<SmartComponent>("Types Filter Button");
    // Tab 0 is the home page and tab 1 the results. The list and the filter buttons follow the
    // tab, while the search bar stays visible on both.
    auto tab = TestSupport::SlotOf<void(int32_t)>(Page(), "HandleTabSwitch");
    tab(0);
    EXPECT_FALSE(Page().GetResultList()->isVisible()) << "the home page";
    EXPECT_FALSE(types.isVisible());
    EXPECT_TRUE(Bar().isVisible());
    tab(1);
    EXPECT_TRUE(Page().GetResultList()->isVisible());
    EXPECT_TRUE(types.isVisible());
    EXPECT_TRUE(Bar().isVisible());

    TestSupport::SignalRecorder signals;
    signals.Connect(Page(), {"CloseFilterPanels"}, {});
    auto& panel = mPage.Get<SmartComponent>("Grid Filter Panel");
    EXPECT_FALSE(Page().onSmartComponentEscapeKey(&types)) << "not a panel";
    // The Packs button is switched on to mark its panel as the open one. That is how the page
    // knows which button gets the focus when Escape is pressed inside the panel.
    mPage.Get<JuceKestavoLib::Button>("Packs Filter Button").SetToggleState(true);
    EXPECT_TRUE(Page().onSmartComponentEscapeKey(&panel));
    EXPECT_TRUE(mPage.Get<SmartComponent>("Packs Filter Button").hasKeyboardFocus(false));
    // One entry for two Escape calls: the first, on a button that is no panel, returned false and
    // emitted nothing.
    EXPECT_EQ(signals.mFired, std::vector<std::string>{"CloseFilterPanels"});
    EXPECT_FALSE(Page().IsHomePageActive()) << "no home panel";
    EXPECT_FALSE(Page().IsLikedSoundsActive());
}

TEST_F(PresetBrowserTest, HeaderChoicesSetTheSortKeysAndEndTheFeaturedOrder)
{
    BuildBrowser();
    PresetBrowser& page = Page();
    JuceKestavoLib::PresetBrowserModel& model = mPage.Model();
    ASSERT_NE(page.GetHeader(), nullptr);
    EXPECT_TRUE(model.mFeaturedOrder) << "without stored preferences featured starts on";
    EXPECT_TRUE(page.GetHeader()->mFeaturedButton->GetToggleState());
    EXPECT_FALSE(model.mFavoritesFirst);

    // Sorting by the type column while featured: featured ends, the name becomes secondary.
    model.mFavoritesFirst = true;
    // The column counts from 0 while the model's key for it is 2; column 0 below likewise gives
    // key 1. The last argument means ascending, so true leaves mSortDescending false.
    page.OnSortChanged(1, 0, true);
    EXPECT_EQ(model.mSortKey, 2);
    EXPECT_FALSE(model.mSortDescending);
    EXPECT_EQ(model.mSecondarySortKey, 1);
    EXPECT_FALSE(model.mFeaturedOrder);
    // The header's button is checked beside the model's flag because both hold the featured state
    // and have to change together.
    EXPECT_FALSE(page.GetHeader()->mFeaturedButton->GetToggleState());
    EXPECT_FALSE(model.mFavoritesFirst);
    // The name column keeps the type as secondary key.
    page.OnSortChanged(0, 0, false);
    EXPECT_EQ(model.mSortKey, 1);
    EXPECT_TRUE(model.mSortDescending);
    EXPECT_EQ(model.mSecondarySortKey, 2);

    // The third column's bank choice replaces the designer where it sorts.
    model.mSortKey = 3;
    // Option 1 of column 2 turns key 3 into key 5 wherever the 3 stands: as the primary key here,
    // as the secondary key in the next case. A primary key of 1 is left alone.
    page.OnColumnOptionChanged(2, 1, true);
    EXPECT_EQ(model.mSortKey, 5);
    // The keys are written straight into the model so that this case does not depend on what the
    // calls before it left behind.
    model.mSortKey = 1;
    model.mSecondarySortKey = 3;
    page.OnColumnOptionChanged(2, 1, true);
    EXPECT_EQ(model.mSortKey, 1);
    EXPECT_EQ(model.mSecondarySortKey, 5);

    // Featured on while sorted by designer, descending: name ascending first.
    model.mSortKey = 3;
    model.mSortDescending = true;
    // The former primary key moves down with its direction: 3 descending becomes the secondary
    // key, still descending, and 1 ascending takes its place in front.
    page.OnFeaturedToggled(true, true);
    EXPECT_EQ(model.mSortKey, 1);
    EXPECT_FALSE(model.mSortDescending);
    EXPECT_EQ(model.mSecondarySortKey, 3);
    EXPECT_TRUE(model.mSecondarySortDescending);
    EXPECT_TRUE(model.mFeaturedOrder);
}

TEST_F(PresetBrowserTest, LikedRowsReachTheCatalogueAndADoubleClickLoadsNothing)
{
    BuildBrowser();
    PresetBrowser& page = Page();
    mPage.Controller().RefreshResults(true, true);
    // The changes are keyed by row index. Row 99 lies outside the ten results and must be passed
    // over, so four entries give three favourites.
    std::map<int32_t, JuceKestavoLib::SBrowserRow> liked;
    for (int32_t row : {0, 2, 4, 99})
    {
        JuceKestavoLib::SBrowserRow entry;
        entry.mLiked = true;
        liked.emplace(row, entry);
    }
    // The names are taken before the likes are applied, since a refresh could place other presets
    // in rows 0, 2 and 4.
    const std::vector<std::string> names = {mPage.Model().mResultRows[0].id.name,
                                            mPage.Model().mResultRows[2].id.name,
                                            mPage.Model().mResultRows[4].id.name};
    page.OnLikedChanged(liked);
    // Asks the database and not the model, so the test fails if the likes stop at the page. The
    // expected names are sorted below to match ORDER BY.
    auto rows =
        mPage.Catalogue().Query("SELECT name FROM Preset_Id WHERE favorite = 1 ORDER BY name");
    std::vector<std::string> favourites;
    for (const auto& row : rows)
        favourites.push_back(row[0]);
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(favourites, expected);

    // The second argument tells the kind of activation: with 0, a double click, the current row
    // stays at -1; with 1 the row is loaded.
    page.OnRowActivated(1, 0);
    EXPECT_EQ(mPage.Model().mCurrentRow, -1) << "a double click loads nothing";
    page.OnRowActivated(1, 1);
    EXPECT_EQ(mPage.Model().mCurrentRow, 1);
}

TEST_F(PresetBrowserTest, OneFilterPanelIsOpenAtATimeAndClosingReturnsToItsButton)
{
    BuildBrowser();
    Show();
    JuceKestavoLib::PresetBrowserController& c = mPage.Controller();
    int typesOpened = 0;
    // Counts how often the types panel reports being opened, including an opening while it is
    // already open.
    c.mTypesController.mPanelOpenedObserver = [&] { ++typesOpened; };
    // Indexes 0 to 5 are the panel filters. Index 6 is one past the end and gives null, so a
    // caller has to check the pointer. mUpdateMatching is true while a panel is open.
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_FALSE(c.GetPanelFilter(i)->mUpdateMatching) << "all closed once the page is loaded";
    EXPECT_EQ(c.GetPanelFilter(6), nullptr);

    // Another panel is opened first, so that opening the types has something to close.
    TestSupport::SlotOf<void(int32_t)>(Page(), "SetCharacteristicsFilterVisible")(1);
    EXPECT_TRUE(c.mCharacteristicsController.mUpdateMatching);
    auto types = TestSupport::SlotOf<void(int32_t)>(Page(), "SetTypesFilterVisible");
    types(1);
    EXPECT_TRUE(c.mTypesController.mUpdateMatching);
    EXPECT_FALSE(c.mCharacteristicsController.mUpdateMatching) << "only the types stay open";
    EXPECT_EQ(typesOpened, 1);
    types(1);
    EXPECT_EQ(typesOpened, 2) << "told on every opening";

    types(0);
    EXPECT_FALSE(c.mTypesController.mUpdateMatching);
    EXPECT_TRUE(mPage.Get<SmartComponent>("Types Filter Button").hasKeyboardFocus(false));
    // The focus is parked on the Packs button, so it can be seen whether closing the designers
    // panel, which this test never opened, moves it.
    mPage.Get<SmartComponent>("Packs Filter Button").setWantsKeyboardFocus(true);
    mPage.Get<SmartComponent>("Packs Filter Button").grabKeyboardFocus();
    TestSupport::SlotOf<void(int32_t)>(Page(), "SetDesignersFilterVisible")(0);
    EXPECT_TRUE(mPage.Get<SmartComponent>("Packs Filter Button").hasKeyboardFocus(false))
        << "closing the designers changes no focus";
}

TEST_F(PresetBrowserTest, TheMissingFilesMessageOffersAWebAddressOnly)
{
    BuildBrowser();
    auto& popup = mPage.Get<JuceKestavoLib::MessagePopup>("MessagePopup");
    std::vector<std::string> opened;
    // Replaces the opener, so no browser is started and the addresses that get through are
    // recorded. Returning true reports a successful opening.
    Page().mUrlOpener = [&](const std::string& url)
    {
        opened.push_back(url);
        return true;
    };
    TestSupport::LogCapture log;
    // Two web addresses are mixed with a script scheme, a local path and a file address. Each
    // round changes what the provider answers and asks for the message again.
    for (const std::string url : {"https://example.com/resources", "javascript:alert(1)",
                                  "/usr/bin/xterm", "file:///etc/passwd", "http://a.b/c"})
    {
        SCOPED_TRACE(url);
        mLinks.mUrl = url;
        Page().ShowMissingFilesMessage();
        EXPECT_TRUE(popup.isVisible());
        EXPECT_EQ(popup.GetTitle()->GetText(), "Error");
        EXPECT_EQ(popup.GetMessage()->GetText(),
                  "Some files are missing\nSoftware can be used but you might miss some content.");
        auto* reinstall = popup.GetButtonSlot(1).mButton;
        ASSERT_NE(reinstall, nullptr);
        EXPECT_EQ(reinstall->GetText(), "Reinstall");
        EXPECT_EQ(popup.GetButtonSlot(0).mButton->GetText(), "Ok");
        // Passes the button to the popup directly, as a click would. The popup must close whether
        // or not the address is opened.
        popup.HandleButtonClick(reinstall);
        EXPECT_FALSE(popup.isVisible()) << "the popup closes";
    }
    // Checked after all five rounds, so it shows both that the http and https addresses were
    // opened in order and that the other three were not.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/resources", "http://a.b/c"}));
    EXPECT_TRUE(log.Contains("gui", LogLevel::Warning, "refused link: javascript:alert(1)"));
}

TEST_F(PresetBrowserTest, APageWithoutItsListFailsAndAGonePageLeavesNothingBehind)
{
    std::string error;
    // The build is expected to throw. If it did not, error would stay empty, the search below
    // would give npos and the test would fail.
    try
    {
        Build(BrowserXml(false));
    }
    catch (const std::exception& e)
    {
        error = e.what();
    }
    EXPECT_NE(error.find("Failed to load mandatory component PRL Body"), std::string::npos)
        << error;
    // A build that fails halfway must not leave the controller attached to a page that no longer
    // exists.
    EXPECT_FALSE(mPage.Controller().IsBrowserAttached());

    BuildBrowser();
    ASSERT_TRUE(mPage.Controller().IsBrowserAttached());
    // Deletes the page while the controller lives on. Its pointers to the page and the chips must
    // be null afterwards.
    mPage.Root().DeleteAllSmartChildren();
    EXPECT_FALSE(mPage.Controller().IsBrowserAttached());
    EXPECT_EQ(mPage.Controller().mBrowserView, nullptr);
    EXPECT_EQ(mPage.Controller().mActiveFilterList.mView, nullptr);
    EXPECT_TRUE(mPage.Controller().mTypesController.GetFilledComponents().empty());
    // A filter is changed while no page is attached. This would reach the deleted page if the
    // controller had kept a pointer to it.
    Activate(FilterEntry::kType, "Keys");
    BuildBrowser();
    EXPECT_TRUE(Page().IsBound()) << "a reopened editor's page binds again";
}
} // namespace

namespace
{
/** Holds the controller's population task until released, as a long first scan does. */
struct HeldPopulation
{
    // The probe is set before the task starts, or the task could run through without waiting. The
    // future is shared because the probe is stored as a copyable function and a plain future
    // cannot be copied.
    explicit HeldPopulation(JuceKestavoLib::PresetBrowserController& controller)
        : mController(controller)
    {
        std::shared_future<void> held = mRelease.get_future().share();
        mController.mPopulationProbe = [held] { held.wait(); };
        mController.mPopulationTask = mController.StartPopulationTask();
    }

    // The task is released and waited for first, since it may still be inside the probe that is
    // then cleared. This also ends the task when a failed assertion leaves the test early.
    ~HeldPopulation()
    {
        Release();
        mController.mPopulationProbe = nullptr;
    }

    /** Lets the task end and waits for it. */
    void Release()
    {
        // Setting a promise a second time throws, and the destructor calls Release again after a
        // test has done so. The flag lets the value be set once, while the wait may be repeated.
        if (!mReleased)
            mRelease.set_value();
        mReleased = true;
        if (mController.mPopulationTask.valid())
            mController.mPopulationTask.wait();
    }

    JuceKestavoLib::PresetBrowserController& mController;
    std::promise<void> mRelease;
    bool mReleased = false;
};
} // namespace

TEST_F(PresetBrowserTest, APageBuiltWhileThePopulationRunsWaitsInItsLoadingStateWithoutBlocking)
{
    auto& controller = mPage.Controller();
    // Held before the page is built, so the build is sure to meet a running task whatever the
    // timing.
    HeldPopulation population(controller);
    BuildBrowser(); // returns although the task is held: the message thread never waits
    PresetBrowser& page = Page();
    EXPECT_TRUE(controller.IsBrowserAttached());
    EXPECT_TRUE(controller.IsBrowserBindPending());
    EXPECT_TRUE(page.IsLoading());
    for (const char* name : {"Liked Sounds Button", "searchbar", "PRL Zoom", "List Types Filter"})
        EXPECT_FALSE(mPage.Get<SmartComponent>(name).isEnabled()) << name << " takes no input";
    EXPECT_TRUE(RowNames().empty());

    // Release returns after the task has ended, so CompletePopulation finds it finished and can
    // bind the waiting page at once.
    population.Release();
    controller.CompletePopulation(); // what timer 0 does once the task has ended
    EXPECT_FALSE(controller.IsBrowserBindPending());
    EXPECT_FALSE(page.IsLoading());
    for (const char* name : {"Liked Sounds Button", "searchbar", "PRL Zoom", "List Types Filter"})
        EXPECT_TRUE(mPage.Get<SmartComponent>(name).isEnabled()) << name;
    EXPECT_EQ(RowNames().size(), 10u) << "the bind lists the rows";
}

TEST_F(PresetBrowserTest, APageClosedBeforeThePopulationEndsLeavesNoPendingBind)
{
    auto& controller = mPage.Controller();
    HeldPopulation population(controller);
    BuildBrowser();
    ASSERT_TRUE(controller.IsBrowserBindPending());
    // An empty layout replaces the page while its bind is still pending. The attachment and the
    // pending bind must both be gone before the population completes, because that step would
    // otherwise bind a deleted page.
    mPage.BuildWithBuilder("<gui></gui>", {}); // the editor closes: its page goes
    EXPECT_FALSE(controller.IsBrowserAttached());
    EXPECT_FALSE(controller.IsBrowserBindPending());
    population.Release();
    controller.CompletePopulation();
    EXPECT_EQ(controller.mBrowserView, nullptr) << "nothing binds the freed page";
}

TEST_F(PresetBrowserTest, SelectPackShowsTheBankAloneAndOpensTheExplorePage)
{
    BuildBrowser();
    Show();
    TestSupport::SignalRecorder signals;
    // The third list holds signals with a text argument, recorded like the integers: SetBankName
    // with "Keys" becomes "SetBankName(Keys)".
    signals.Connect(Page(), {"OpenGuiPageExplore"}, {"ShowHideBanksPanel"},
                    {"SetBankName", "SetBankImage"});
    // A type filter is set first, so the slot has to clear it. "Key 1" has another type and would
    // stay hidden if the filter remained.
    Activate(FilterEntry::kType, "Strings");
    auto select = TestSupport::SlotOf<void(const std::string&)>(Page(), "SelectPackInBrowser");
    ASSERT_TRUE(select);
    select("Keys");
    EXPECT_EQ(mPage.Controller().mPacksController.GetSelection(), std::vector<std::string>{"Keys"});
    EXPECT_TRUE(mPage.Controller().mTypesController.GetSelection().empty())
        << "the other filters are cleared";
    EXPECT_EQ(RowNames(), std::vector<std::string>{"Key 1"}) << "the bank's one preset";
    const auto fired = [&](const std::string& name)
    { return std::count(signals.mFired.begin(), signals.mFired.end(), name); };
    EXPECT_EQ(fired("OpenGuiPageExplore"), 1);
    EXPECT_EQ(fired("SetBankName(Keys)"), 1);
    // The panel may be shown more than once on the way, so only a lower bound is checked; the page
    // and the bank name must be signalled exactly once.
    EXPECT_GE(fired("ShowHideBanksPanel(1)"), 1);
    EXPECT_TRUE(Page().GetResultList()->hasKeyboardFocus(true));
}

TEST_F(PresetBrowserTest, TheHomeTabKeepsTheSearchBarFromTakingTheFocus)
{
    BuildBrowser();
    Show();
    auto focus = TestSupport::SlotOf<void(int32_t)>(Page(), "FocusSearchBar");
    ASSERT_TRUE(focus);
    auto& home = mPage.Get<JuceKestavoLib::Button>("Home Page Button");
    // The same call is made with the home tab on and then off. Only the button's state differs, so
    // the state alone decides whether the bar takes the focus.
    home.SetToggleState(true);
    focus(1);
    EXPECT_FALSE(Bar().hasKeyboardFocus(true));
    home.SetToggleState(false);
    focus(1);
    EXPECT_TRUE(Bar().hasKeyboardFocus(true));
    EXPECT_FALSE(Page().IsSkippingNextSearchFocus());
}

TEST_F(PresetBrowserTest, ThePlaylistsAndTheBankFilterKeepTheSelectionOffTheCurrentPreset)
{
    BuildBrowser();
    auto& controller = mPage.Controller();
    controller.RefreshResults(true, true);
    const int32_t violin = mPage.RowOf("Violin");
    ASSERT_GE(violin, 0);
    // Loading makes the row the current preset, which the selection is then expected to follow.
    ASSERT_TRUE(controller.LoadResult(violin));
    Page().SyncSelectionWithCurrentPreset();
    EXPECT_EQ(Page().GetSelectedResultRows(), std::vector<int32_t>{violin});

    // A value other than 0 marks the current preset as coming from a playlist. The selection must
    // then be empty although the same preset is listed.
    mPage.Model().mCurrentPreset.playlistPreset = 1;
    Page().SyncSelectionWithCurrentPreset();
    EXPECT_TRUE(Page().GetSelectedResultRows().empty()) << "a playlist's preset";
    mPage.Model().mCurrentPreset.playlistPreset = 0;

    // Found again by its path, but outside the selected banks: nothing is selected.
    mPage.Model().mCurrentRow = -1;
    // Violin belongs to the bank "Strings". With "Pads" selected it must not be marked, and with
    // "Strings" selected the same row is found again.
    controller.mPacksController.SetSelection({"Pads"}, false);
    Page().SyncSelectionWithCurrentPreset();
    EXPECT_TRUE(Page().GetSelectedResultRows().empty()) << "the bank is filtered out";
    controller.mPacksController.SetSelection({"Strings"}, false);
    Page().SyncSelectionWithCurrentPreset();
    EXPECT_EQ(Page().GetSelectedResultRows(), std::vector<int32_t>{violin});
}

TEST_F(PresetBrowserTest, TheMidiControllerStateReachesTheAttachedPage)
{
    BuildBrowser();
    TestSupport::SignalRecorder signals;
    signals.Connect(Page(), {}, {"ShowLinkMidiControllerBtn", "ChangeMidiFocusBtnState"},
                    {"ChangeMidiController"});
    auto& controller = mPage.Controller();
    controller.SetMidiController("Keystation 49", true);
    controller.SetMidiFocusState(2);
    // The name goes out before the state of the link button. The getters checked next show that
    // the controller also keeps the values it passes on.
    EXPECT_EQ(signals.mFired, (std::vector<std::string>{"ChangeMidiController(Keystation 49)",
                                                        "ShowLinkMidiControllerBtn(1)",
                                                        "ChangeMidiFocusBtnState(2)"}));
    EXPECT_EQ(controller.GetMidiControllerName(), "Keystation 49");
    EXPECT_TRUE(controller.IsMidiLinkButtonShown());
    EXPECT_EQ(controller.GetMidiFocusState(), 2);
    // The slot forwards to the preset manager, which selects nothing in this instrument.
    auto select = TestSupport::SlotOf<void(const std::string&)>(Page(), "SelectMidiController");
    ASSERT_TRUE(select);
    select("Keystation 49");
}

TEST_F(PresetBrowserTest, TheControllerNamesAResultsPathAndInstrument)
{
    BuildBrowser();
    auto& controller = mPage.Controller();
    controller.RefreshResults(true, true);
    const int32_t row = mPage.RowOf("Key 1");
    ASSERT_GE(row, 0);
    const JuceKestavoLib::PresetResultRow& result =
        mPage.Model().mResultRows[static_cast<size_t>(row)];
    const std::string path = controller.GetRelativePresetPath(result.id);
    // Only a part of the path is compared because what comes before it is left open. No backslash
    // may occur, so the path looks the same on every platform.
    EXPECT_NE(path.find("/User/Keys/Key 1"), std::string::npos) << path;
    EXPECT_EQ(path.find('\\'), std::string::npos);
    EXPECT_EQ(controller.GetResultInstrumentName(result), "Veltrane V") << "its display name";
    EXPECT_TRUE(controller.IsResultAvailable(result));
    // A copy of the id with a name that would step out of the bank's folder. The answer is an
    // empty path, which a caller has to take as no path at all.
    JuceKestavoLib::PresetDataId unsafe = result.id;
    unsafe.name = "../escape";
    EXPECT_EQ(controller.GetRelativePresetPath(unsafe), "");
}

TEST_F(PresetBrowserTest, ASoundDesignFilterShowsItsRowsAndTheirCountsInThePage)
{
    BuildBrowser();
    // The designer filter lists factory packs only.
    mPage.Model().mCatalogue.execute(JuceKestavoLib::SqlQuery("UPDATE Packs SET factory = 1"));
    Activate(FilterEntry::kType, "Strings");
    ASSERT_EQ(RowNames().size(), 2u);

    JuceKestavoLib::SoundDesignManager::SoundDesignerModeController tools(&mPage.Manager(), 12);
    tools.FilterBySoundDesigner("Anna");
    EXPECT_EQ(tools.GetStatus().mMessage, "10 presets match. See the result list");
    // The rows of the page and of the model are compared in order. The type filter set before
    // allowed two rows, so ten also shows that it no longer applies.
    std::vector<std::string> shown = RowNames();
    std::vector<std::string> filtered;
    for (const auto& row : mPage.Model().mResultRows)
        filtered.push_back(row.id.name);
    EXPECT_EQ(shown, filtered);
    EXPECT_EQ(shown.size(), 10u);
    ASSERT_NE(Page().GetHeader(), nullptr);
    EXPECT_EQ(Page().GetHeader()->mCountText, "10 presets");
}
