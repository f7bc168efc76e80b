/*
 * Drives the store view through its slots, its methods and the signals of its widgets, then reads
 * back texts, visibility, recorded signals and the loads logged by mManager. StoreGui writes the
 * markup, Build turns it into widgets and returns the view, and the two peers open the private
 * state of view and controller. The fixture puts two packs on sale before each test, and later
 * counts rest on them. Preset comments live in the catalogue and not in the rows, so PresetRows
 * has to fill both.
 */
#include "Orvanta/widgets/Orvanta.h"

#include "LogCapture.h"
#include "Orvanta/controller/OrvantaControllerTestAccess.h"
#include "Orvanta/widgets/OrvantaTestAccess.h"
#include "Orvanta/widgets/PackInfoViewer.h"
#include "Orvanta/widgets/StoreResultList.h"
#include "PresetBrowser/filters/SmartFilledComponent.h"
#include "PresetBrowser/filters/SmartSearchBar.h"
#include "SignalRecorder.h"
#include "StoreWidgetFixture.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/buttons/Button.h"

#include <fstream>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <regex>
#include <string>
#include <vector>

// The store view built from inline GUI XML with the store's pages, lists, badges and cart popup
// over a real store controller on the catalogue fixture, under the test script's Xvfb.

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using Peer = OrvantaControllerTestAccess;
using ViewPeer = OrvantaTestAccess;
using DeclarativeUI::SmartComponent;
namespace fs = std::filesystem;

namespace
{
// Attributes shared by the preset list and its header. Each piece but the last ends in a space, so
// that the joined attributes stay apart.
constexpr const char* kListStyle =
    R"(title-color="#FFFFFFFF" header-color="#FF202020" bar-color="#FF404040" )"
    R"(font="Inter-Regular.otf" fontsize-title="14" fontsize="14" scrollbar-width="8" )"
    R"(row-height="20" bg-hover-color="#FF303030" bg-active-color="#FF505050" )"
    R"(text-hover-color="#FFFFFFFF" text-active-color="#FFFFFF00" text-color-grey="#FF808080" )"
    R"(bg-color="#FF101010" text-color="#FFC0C0C0")";

/** The store's GUI: badges, search bar and cart popup beside the store view, the four pages
    inside it. The named element is left out when `without` names it; a container left out
    gives its place to a plain component of another name, its children kept. */
std::string StoreGui(const std::string& without = "")
{
    const std::string t = StoreTests::kStoreText;
    const std::string style = kListStyle;
    // Drops the element with everything inside it: without "Store Cart Popup" the cart list, the
    // bank count and the total are gone too.
    const auto part = [&without](const std::string& name, const std::string& element)
    { return name == without ? std::string() : element; };
    // Unlike part, this keeps the children when the container is left out, so a test can lose a
    // page and still have the widgets that stood on it.
    const auto box = [&without](const std::string& name, const std::string& open,
                                const std::string& children, const std::string& close)
    {
        if (name != without)
            return open + children + close;
        return "<smartcomponent title=\"Stand-in " + name + R"(" x="0" y="0" w="800" h="560">)" +
               children + "</smartcomponent>";
    };
    // The count is a child named after its badge with "_Count" added. The tests look it up by that
    // suffix, so both titles have to change together.
    const auto badge = [&](const std::string& name, int x)
    {
        const std::string at = " x=\"" + std::to_string(x) + "\" y=\"0\" w=\"20\" h=\"20\"";
        return part(name, "<smartcomponent title=\"" + name + "\"" + at + ">" +
                              "<smartcomponent title=\"" + name + "_Count\" x=\"0\" y=\"0\" " +
                              "w=\"20\" h=\"20\" " + t + "/></smartcomponent>");
    };
    const std::string homePage =
        box("Store Home Page",
            R"(<smartcomponent title="Store Home Page" x="0" y="0" w="800" h="560">)",
            part("Sound Banks Viewport",
                 R"(<zoomablecomponent title="Sound Banks Viewport" x="0" y="0" w="400" h="100" )"
                 R"(show-scrollbar="vertical" scroll-x-on-drag="false" attached_comp="Genres Box">)"
                 R"(<smartcomponent title="Genres Box" x="0" y="0" w="400" h="100"/>)"
                 R"(</zoomablecomponent>)") +
                part("Store Genres Filter",
                     R"(<smartfilledcomponent title="Store Genres Filter" x="0" y="100" w="400" )"
                     R"(h="40" elem-by-row="4" item-h="20" text-color="#FFC0C0C0" )"
                     R"(text-color-active="#FFFFFF00"/>)"),
            "</smartcomponent>");
    // Kept apart from its container because the text must survive when "Orvanta Comments
    // Container" is left out; it then sits directly on the pack page.
    const std::string comments =
        R"(<smartcomponent title="Orvanta Preset Comments" x="0" y="0" w="200" h="100" )" + t +
        "/>";
    const std::string packPage =
        box("Store Pack Page",
            R"(<smartcomponent title="Store Pack Page" x="0" y="0" w="800" h="560" hide="1">)",
            part("Pack Info Viewer",
                 R"(<pack-info-viewer title="Pack Info Viewer" x="0" y="0" w="800" h="200">)"
                 R"(<smartcomponent title="Pack Info Name" x="120" y="10" w="300" h="24" )" +
                     t + "/></pack-info-viewer>") +
                part("Store PRL Header",
                     R"(<storeresultlistheader title="Store PRL Header" x="0" y="200" w="600" )"
                     R"(h="30" )" +
                         style + "/>") +
                part("Store PRL Body",
                     R"(<storeresultlist title="Store PRL Body" x="0" y="230" w="600" h="200" )" +
                         style + "/>") +
                (without == "Orvanta Comments Container"
                     ? comments
                     : R"(<smartcomponent title="Orvanta Comments Container" x="600" y="230" )"
                       R"(w="200" h="100">)" +
                           comments + "</smartcomponent>"),
            "</smartcomponent>");
    // Of the four pages only the home page is built without hide="1", so it is the one visible
    // page at the start.
    const std::string pages =
        homePage +
        R"(<smartcomponent title="Store Browse Page" x="0" y="0" w="800" h="560" hide="1"/>)"
        R"(<smartcomponent title="Store Library Page" x="0" y="0" w="800" h="560" )"
        R"(hide="1"/>)" +
        packPage;
    // These widgets are siblings of the view and come before it in the markup, so the view has to
    // look for them beyond its own children.
    return badge("Left_Panel_Orvanta_New_Packs", 0) + badge("Store_New_Free_Packs", 20) +
           badge("Toolbar_New_Packs", 40) +
           part("SearchBar Orvanta",
                R"(<smartsearchbar title="SearchBar Orvanta" x="60" y="0" w="200" h="20" )" + t +
                    "/>") +
           part("Store Cart Popup",
                R"(<smartcomponent title="Store Cart Popup" x="300" y="0" w="300" h="30">)"
                R"(<smartfilledcomponent title="Store Cart List" x="0" y="0" w="100" h="20" )"
                R"(elem-by-row="1" item-h="20" text-color="#FFC0C0C0" )"
                R"(text-color-active="#FFFFFF00"/>)"
                R"(<smartcomponent title="Store Cart Nb Banks" x="100" y="0" w="100" h="20" )" +
                    t + "/>" +
                    R"(<smartcomponent title="Store Cart Total" x="200" y="0" w="100" h="20" )" +
                    t + "/></smartcomponent>") +
           box("orvanta", R"(<orvanta title="Orvanta" x="0" y="30" w="800" h="560">)", pages,
               "</orvanta>");
}

class OrvantaTest : public StoreTests::StoreWidgetTest
{
protected:
    OrvantaTest()
        : StoreTests::StoreWidgetTest(800, 600)
    {
        // Alpha (10) is for sale and Beta (11) is free. Tests that mark every pack as new
        // therefore count two.
        SellPacks({StoreTests::StorePack(10, "Alpha"), StoreTests::StorePack(11, "Beta", true)});
    }

    // Returns the view made by this very call, even if an earlier one is still in the tree. The
    // widget tree owns it, so the reference ends when the tree is emptied. Throws when the markup
    // gave no view, which fails the test at once.
    Orvanta& Build(const std::string& without = "")
    {
        TestSupport::TestUiBuilder& builder = BuildGui(StoreGui(without));
        for (SmartComponent* built : builder.GetBuilt())
            if (auto* view = dynamic_cast<Orvanta*>(built))
                return *view;
        throw std::runtime_error("no store view");
    }

    /** Presets of a pack in the catalogue with their comments, as files, and their rows (every
        other one allowed). */
    std::vector<StoreResultListRow> PresetRows(const std::vector<std::string>& names)
    {
        Database& db = mController->mModel.mCatalogue;
        std::vector<StoreResultListRow> rows;
        const fs::path folder = mData.Path() / "pack";
        fs::create_directories(folder);
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            StoreResultListRow row;
            row.mName = names[i];
            // The path depends on the index alone, so a second call within one test would reuse
            // the same files and paths.
            row.mPath = (folder / ("p" + std::to_string(i) + ".vltp")).string();
            // Rows 0, 2 and 4 are allowed, rows 1 and 3 are not. The tests pick their row numbers
            // by this.
            row.mAllowed = i % 2 == 0;
            // The temporary stream closes at the end of the statement, so the file is complete
            // before its path is used.
            std::ofstream(row.mPath) << "preset";
            // The values follow this column order: after the path come instrument_key 1, then 0
            // for sound_designer, time_last_save and hide_in_browser, and last the comment
            // "comment i", by which the tests tell which row was shown.
            SqlQuery preset("INSERT INTO Preset_Id (name, pack, file_path, instrument_key, "
                            "sound_designer, time_last_save, hide_in_browser, comment) VALUES (");
            preset.Bind(row.mName)
                .Append(", 1, ")
                .Bind(row.mPath)
                .Append(", 1, 0, 0, 0, ")
                .Bind("comment " + std::to_string(i))
                .Append(")");
            EXPECT_EQ(db.execute(preset), 0);
            rows.push_back(row);
        }
        return rows;
    }

    std::string CommentText(Orvanta& view) const
    {
        return ViewPeer(view).mPresetComment != nullptr ? ViewPeer(view).mPresetComment->GetText()
                                                        : "<none>";
    }

    // isVisible reads the container's own flag and ignores its parents, so this works although the
    // pack page around it may still be hidden.
    bool CommentShown(Orvanta& view) const
    {
        return ViewPeer(view).mPresetCommentContainer != nullptr &&
               ViewPeer(view).mPresetCommentContainer->isVisible();
    }
};

TEST_F(OrvantaTest, WithoutAStoreControllerNoViewIsBuilt)
{
    // Must be cleared before the build, since the view looks for its controller while it is being
    // built.
    mManager.mBrowser = nullptr;
    const std::string error = BuildError(R"(<orvanta title="Orvanta" x="0" y="0" w="10" h="10"/>)");
    EXPECT_NE(error.find("Can't use the Orvanta if there's no OrvantaController !"),
              std::string::npos)
        << error;
    // The failed view must not leave itself registered with the controller.
    EXPECT_EQ(mController->GetStoreComponent(), nullptr);
}

TEST_F(OrvantaTest, FindsItsWidgetsAndHandsItselfToTheController)
{
    Orvanta& view = Build();
    EXPECT_TRUE(mController->IsStoreGuiInitialised());
    EXPECT_EQ(mController->GetStoreComponent(), &view);
    EXPECT_EQ(mController->GetPackPage(), dynamic_cast<IPackPageView*>(Find("Pack Info Viewer")));
    // The braced list needs a single element type, hence the casts to SmartComponent and the
    // getComponent calls that unwrap the watching pointers.
    for (SmartComponent* found :
         {ViewPeer(view).mNewPacksPanelBadge, ViewPeer(view).mFreePacksBadge,
          ViewPeer(view).mNewPacksToolbarBadge,
          static_cast<SmartComponent*>(ViewPeer(view).mSearchBar.getComponent()),
          static_cast<SmartComponent*>(ViewPeer(view).mPresetList.getComponent()),
          static_cast<SmartComponent*>(ViewPeer(view).mPresetListHeader.getComponent()),
          ViewPeer(view).mPresetComment.getComponent(),
          ViewPeer(view).mPresetCommentContainer.getComponent(),
          static_cast<SmartComponent*>(ViewPeer(view).mBanksViewport.getComponent()),
          ViewPeer(view).mHomePage.getComponent(), ViewPeer(view).mBrowsePage.getComponent(),
          ViewPeer(view).mLibraryPage.getComponent(), ViewPeer(view).mPackPage.getComponent(),
          static_cast<SmartComponent*>(ViewPeer(view).mCartList.getComponent()),
          ViewPeer(view).mCartCountText.getComponent(),
          ViewPeer(view).mCartTotalText.getComponent()})
        EXPECT_NE(found, nullptr);
    EXPECT_FALSE(view.ArePagesHidden());
    // The other three pages are built hidden, so hiding this one leaves no page showing.
    ViewPeer(view).mHomePage->setVisible(false);
    EXPECT_TRUE(view.ArePagesHidden());
    // The genre filter and the cart list are bound to the store's list controllers.
    EXPECT_EQ(
        dynamic_cast<SmartFilledComponent*>(Find("Store Genres Filter"))->GetFilterController(),
        &Peer(*mController).mGenresFilter);
    EXPECT_EQ(ViewPeer(view).mCartList->GetFilterController(), &Peer(*mController).mCartPacks);
    // The twelve signals and five slots, by name and argument type.
    TestSupport::SignalRecorder recorder;
    // The three lists group the signals by what they carry: nothing, a flag or number, and a text.
    recorder.Connect(view, {"ShowPackPage", "ClosePackPage", "OpenStore", "CloseStore"},
                     {"PackDownloading", "StoreInitializing", "ShowPromos", "ShowCollection",
                      "CartCount", "ShowNoResults"},
                     {"CollectionTitle", "NoResultsMessage"});
    EXPECT_TRUE(TestSupport::SlotOf<void(int)>(view, "OrvantaOpened"));
    EXPECT_TRUE(TestSupport::SlotOf<void()>(view, "OrvantaFreeTabOpened"));
    EXPECT_TRUE(TestSupport::SlotOf<void(const std::string&)>(view, "FilterBanks"));
    EXPECT_TRUE(TestSupport::SlotOf<void(const std::string&)>(view, "OpenPackPage"));
    EXPECT_TRUE(TestSupport::SlotOf<void()>(view, "StopPlayingAudioDemo"));
    // Each call fires two signals, first the flag and then the title, and the expected list below
    // holds them in that order.
    view.SetCollectionMode(true, true);
    view.SetCollectionMode(false, false);
    view.EmitPackDownloading(true);
    view.EmitStoreInitializing(false);
    view.EmitShowPromos(true);
    view.EmitShowNoResults(true);
    view.EmitNoResultsMessage("No \"x\"");
    view.EmitOpenStore();
    // One log for all signals, compared whole, so an extra, missing or reordered signal fails as
    // well.
    EXPECT_EQ(recorder.mFired,
              (std::vector<std::string>{
                  "ShowCollection(1)", "CollectionTitle(SEARCH RESULTS)", "ShowCollection(0)",
                  "CollectionTitle(LATEST BANKS)", "PackDownloading(1)", "StoreInitializing(0)",
                  "ShowPromos(1)", "ShowNoResults(1)", "NoResultsMessage(No \"x\")", "OpenStore"}));
}

TEST_F(OrvantaTest, CartSummary)
{
    Orvanta& view = Build();
    TestSupport::SignalRecorder recorder;
    recorder.Connect(view, {}, {"CartCount"});

    struct Case
    {
        std::uint64_t mCount;
        const char* mText;
    };

    // Zero takes the singular just as one does; the plural starts at two.
    for (const Case& c :
         {Case{0, "0 bank"}, Case{1, "1 bank"}, Case{2, "2 banks"}, Case{12, "12 banks"}})
    {
        SCOPED_TRACE(c.mText);
        // Emptied for each case, so that the comparison below sees the one signal of this call.
        recorder.mFired.clear();
        view.UpdateCartSummary(c.mCount, "$ 1.50");
        EXPECT_EQ(ViewPeer(view).mCartCountText->GetText(), c.mText);
        EXPECT_EQ(ViewPeer(view).mCartTotalText->GetText(), "$ 1.50");
        EXPECT_EQ(recorder.mFired,
                  std::vector<std::string>{"CartCount(" + std::to_string(c.mCount) + ")"});
    }
    // The controller's own cart refresh reaches it.
    mController->AddToCart(10);
    mController->UpdateCart();
    // The cart holds pack 10 alone, so the text changes from the "12 banks" left by the last case.
    EXPECT_EQ(ViewPeer(view).mCartCountText->GetText(), "1 bank");
}

TEST_F(OrvantaTest, NewPackBadges)
{
    Orvanta& view = Build();

    struct Case
    {
        int mNew;
        int mNewFree;
        const char* mText;
        const char* mFreeText;
    };

    std::vector<PresetPackInfo> packs;
    // Ids 100 to 249. This list replaces the fixture's packs 10 and 11, and it has to: their ids
    // lie below every limit used below, so 99 new packs would count as 101.
    for (int i = 0; i < 150; ++i)
        packs.push_back(StoreTests::StorePack(100 + i, "Pack " + std::to_string(i)));
    mController->UpdatePurchasablePacks(packs);
    Database& db = mController->mModel.mCatalogue;
    // The cases stand on both sides of the cut: 99 is still written out, 100 is the first to read
    // "99+". In each case the free packs are among the new ones.
    for (const Case& c : {Case{99, 3, "99", "3"}, Case{100, 100, "99+", "99+"},
                          Case{150, 0, "99+", "0"}, Case{0, 0, "0", "0"}})
    {
        SCOPED_TRACE(c.mNew);
        // The limit turns a count into a range of ids: for 99 new packs it is 199, which marks ids
        // 100 to 198; for 0 it is 100, which marks none.
        ASSERT_EQ(db.execute(SqlQuery("UPDATE Purchasable_Packs SET is_new=(product_id<")
                                 .Bind(100 + c.mNew)
                                 .Append("), is_free=(product_id<")
                                 .Bind(100 + c.mNewFree)
                                 .Append(")")),
                  0);
        // The SQL above goes past the controller, so nothing has told the view to count again.
        view.UpdateNewPacksBadges();
        for (SmartComponent* badge :
             {ViewPeer(view).mNewPacksPanelBadge, ViewPeer(view).mNewPacksToolbarBadge})
        {
            EXPECT_EQ(
                badge->FindChildByName(badge->getName().toStdString() + "_Count", false)->GetText(),
                c.mText);
            // The text is written even when the badge is hidden: with no new pack it reads "0" on
            // an invisible badge.
            EXPECT_EQ(badge->isVisible(), c.mNew > 0);
        }
        EXPECT_EQ(Find("Store_New_Free_Packs_Count")->GetText(), c.mFreeText);
        EXPECT_EQ(ViewPeer(view).mFreePacksBadge->isVisible(), c.mNewFree > 0);
    }
}

TEST_F(OrvantaTest, ARefreshThatBringsANewPackShowsItOnTheBadgesTheUserHid)
{
    // Without this the fixture's own two packs would count as new and the badges would not start
    // hidden.
    mController->ClearNewFlags();
    Orvanta& view = Build();
    SmartComponent* panel = ViewPeer(view).mNewPacksPanelBadge;
    SmartComponent* toolbar = ViewPeer(view).mNewPacksToolbarBadge;
    SmartComponent* free = ViewPeer(view).mFreePacksBadge;
    // Writes the badges in the order panel, toolbar, free, with "-" for a hidden one: "2 2 - "
    // means two new packs on the first two and the free badge hidden.
    const auto shown = [&]
    {
        std::string text;
        for (SmartComponent* badge : {panel, toolbar, free})
            text += (badge->isVisible()
                         ? badge->FindChildByName(badge->getName().toStdString() + "_Count", false)
                               ->GetText()
                         : std::string("-")) +
                    " ";
        return text;
    };
    EXPECT_EQ(shown(), "- - - ");
    // Each refresh passes the whole catalogue, so the earlier packs stay in the list; a pack left
    // out would be gone from the table.
    std::vector<PresetPackInfo> packs = {StoreTests::StorePack(10, "Alpha"),
                                         StoreTests::StorePack(11, "Beta", true)};
    // The table is updated first and the view told second, so the badges count the new pack.
    const auto arrives = [&](const PresetPackInfo& pack)
    {
        packs.push_back(pack);
        mController->UpdatePurchasablePacks(packs);
        mController->OnCatalogueUpdated();
    };

    // The store opens (its fetch under way), then the catalogue brings a free pack.
    TestSupport::SlotOf<void(int)>(view, "OrvantaOpened")(1);
    arrives(StoreTests::StorePack(12, "Gamma", true));
    EXPECT_EQ(shown(), "1 1 1 ");
    // The free tab hides its badge, and refreshes with no new pack leave it hidden.
    TestSupport::SlotOf<void()>(view, "OrvantaFreeTabOpened")();
    // Filters down to "Gamma" and back, two refreshes that bring no pack.
    TestSupport::SlotOf<void(const std::string&)>(view, "FilterBanks")("gam");
    TestSupport::SlotOf<void(const std::string&)>(view, "FilterBanks")("");
    mController->AddToCart(10);
    EXPECT_EQ(shown(), "1 1 - ");
    // A pack for sale arrives: the counts of all new packs grow, not that of the free ones.
    arrives(StoreTests::StorePack(13, "Delta"));
    // Delta raises the count of new packs from 1 to 2, but the count of new free ones stays 1, so
    // the free badge has nothing fresh to show and stays as the user left it.
    EXPECT_EQ(shown(), "2 2 - ");

    // Closing clears the new flags: no badge; reopening (the badges hidden again) and a
    // refresh that brings nothing keep them hidden; the next new pack shows again.
    TestSupport::SlotOf<void(int)>(view, "OrvantaOpened")(0);
    // Runs the close timer by hand, so that the test need not wait for the delay after which
    // closing is carried out.
    mController->timerCallback(OrvantaController::kCloseTimerId);
    EXPECT_EQ(shown(), "- - - ");
    TestSupport::SlotOf<void(int)>(view, "OrvantaOpened")(1);
    mController->OnCatalogueUpdated();
    EXPECT_EQ(shown(), "- - - ");
    arrives(StoreTests::StorePack(14, "Epsilon", true));
    // Gamma and Delta lost their new flags at closing, so Epsilon alone is counted, and being free
    // it appears on all three badges.
    EXPECT_EQ(shown(), "1 1 1 ");
}

TEST_F(OrvantaTest, ABadgeWithoutItsCountChildKeepsItsVisibility)
{
    Orvanta& view = Build();
    SmartComponent* count = Find("Toolbar_New_Packs_Count");
    ViewPeer(view).mNewPacksToolbarBadge->DeleteSmartChild(count);
    // Hidden beforehand, since an update that still reached this badge would show it for the two
    // new packs. The panel badge, which keeps its count child, does appear from the same call.
    ViewPeer(view).mNewPacksToolbarBadge->setVisible(false);
    ASSERT_EQ(mController->mModel.mCatalogue.execute("UPDATE Purchasable_Packs SET is_new=1"), 0);
    view.UpdateNewPacksBadges();
    EXPECT_FALSE(ViewPeer(view).mNewPacksToolbarBadge->isVisible());
    EXPECT_TRUE(ViewPeer(view).mNewPacksPanelBadge->isVisible());
}

TEST_F(OrvantaTest, SlotsOpenTheStoreFilterOpenAPackAndStopTheDemo)
{
    Orvanta& view = Build();
    // All three start visible, so that a badge found hidden later was hidden by a slot.
    for (SmartComponent* badge :
         {ViewPeer(view).mNewPacksPanelBadge, ViewPeer(view).mFreePacksBadge,
          ViewPeer(view).mNewPacksToolbarBadge})
        badge->setVisible(true);
    // The badges are already hidden when the controller opens the store.
    bool hiddenAtOpening = false;
    TestSupport::SlotOf<void(int)>(view, "OrvantaOpened")(1);
    hiddenAtOpening = !ViewPeer(view).mNewPacksPanelBadge->isVisible() &&
                      !ViewPeer(view).mNewPacksToolbarBadge->isVisible();
    EXPECT_TRUE(hiddenAtOpening);
    // Opening the store leaves the free badge alone; it goes when the free tab is opened.
    EXPECT_TRUE(ViewPeer(view).mFreePacksBadge->isVisible());
    EXPECT_TRUE(mController->IsStoreOpen());
    TestSupport::SlotOf<void()>(view, "OrvantaFreeTabOpened")();
    EXPECT_FALSE(ViewPeer(view).mFreePacksBadge->isVisible());

    // Compared as before and after, so the test does not depend on how many refreshes the setup
    // has caused.
    const std::int32_t refreshes = Peer(*mController).mCatalogueRefreshes;
    TestSupport::SlotOf<void(const std::string&)>(view, "FilterBanks")("str");
    EXPECT_EQ(Peer(*mController).mSearchText, "str");
    EXPECT_GT(Peer(*mController).mCatalogueRefreshes, refreshes);
    TestSupport::SlotOf<void(const std::string&)>(view, "FilterBanks")("");

    // The page is opened by the pack's name, not its id.
    TestSupport::SlotOf<void(const std::string&)>(view, "OpenPackPage")("Beta");
    EXPECT_EQ(mController->GetCurrentPack().mName, "Beta");

    TestSupport::SlotOf<void()>(view, "StopPlayingAudioDemo")();
    EXPECT_EQ(mManager.mDemoStops, 1);

    TestSupport::SlotOf<void(int)>(view, "OrvantaOpened")(0);
    // The slot with 0 asks for the closing, and the timer callback completes it.
    mController->timerCallback(OrvantaController::kCloseTimerId);
    EXPECT_FALSE(mController->IsStoreOpen());
}

TEST_F(OrvantaTest, ResetPackPageSortsByTheFirstColumnAscendingAndShowsThePage)
{
    Orvanta& view = Build();
    TestSupport::SignalRecorder recorder;
    recorder.Connect(view, {"ShowPackPage"}, {});
    view.SetPackPresetRows(PresetRows({"A", "B", "C"}));
    // Row 2 is allowed; the list would ignore a request for row 1 and leave nothing for the reset
    // to clear.
    ViewPeer(view).mPresetList->SetSelection({2}, false);
    ViewPeer(view).mPresetListHeader->mColumns[0].mDirection = false;
    ViewPeer(view).mPresetListHeader->SetActiveColumn(2);
    // The header and the controller each keep the sort column and direction. Both are moved away
    // from the values expected later, so a reset that reaches just one of them fails.
    Peer(*mController).mPresetSortColumn = 2;
    Peer(*mController).mPresetSortAscending = false;
    // A comment with text also shows its container, so the reset has both to undo.
    view.SetPresetComment("something");
    ASSERT_TRUE(CommentShown(view));

    view.ResetPackPage();
    EXPECT_TRUE(ViewPeer(view).mPresetList->GetSelection().empty());
    EXPECT_EQ(ViewPeer(view).mPresetListHeader->GetActiveColumn(), 0);
    EXPECT_TRUE(ViewPeer(view).mPresetListHeader->mColumns[0].mDirection);
    EXPECT_EQ(Peer(*mController).mPresetSortColumn, 0);
    EXPECT_TRUE(Peer(*mController).mPresetSortAscending);
    EXPECT_EQ(CommentText(view), "");
    EXPECT_FALSE(CommentShown(view));
    // The page is announced once for the whole reset.
    EXPECT_EQ(recorder.mFired, std::vector<std::string>{"ShowPackPage"});
}

TEST_F(OrvantaTest, ARequeriedListKeepsItsChosenPresetWhereverItMoved)
{
    Orvanta& view = Build();
    const std::vector<StoreResultListRow> rows = PresetRows({"A", "B", "C"});
    view.SetPackPresetRows(rows);
    // Selects "A", which sits at index 0 and is allowed.
    ViewPeer(view).mPresetList->SetSelection({0}, false);
    // Sorted the other way: "A" is now the last row, and still the chosen one.
    view.SetPackPresetRows({rows[2], rows[1], rows[0]});
    // The choice follows the preset and not its index: "A" went from 0 to 2, and keeping the index
    // would have chosen "C".
    EXPECT_EQ(view.GetSelectedPresetRows(), std::vector<std::int32_t>{2});
    // The same order again changes nothing; rows without it choose nothing.
    view.SetPackPresetRows({rows[2], rows[1], rows[0]});
    EXPECT_EQ(view.GetSelectedPresetRows(), std::vector<std::int32_t>{2});
    // "A" is gone and the old index 2 lies past the two rows that are left, so the selection must
    // become empty.
    view.SetPackPresetRows({rows[2], rows[1]});
    EXPECT_TRUE(view.GetSelectedPresetRows().empty());
    EXPECT_TRUE(mManager.mLoads.empty()) << "nothing is loaded by it";
}

TEST_F(OrvantaTest, TheHeadersSortReachesTheController)
{
    Orvanta& view = Build();
    // The first argument arrives as the sort column and the last as the ascending flag.
    ViewPeer(view).mPresetListHeader->NotifySortChanged(3, 0, false);
    EXPECT_EQ(Peer(*mController).mPresetSortColumn, 3);
    EXPECT_FALSE(Peer(*mController).mPresetSortAscending);
}

TEST_F(OrvantaTest, PresetRowsByNameClickAndHover)
{
    Orvanta& view = Build();
    // The repeated names differ in kind: both "Lush" rows (2 and 4) are allowed, both "Pad" rows
    // (1 and 3) are not.
    const std::vector<StoreResultListRow> rows = PresetRows({"Lead", "Pad", "Lush", "Pad", "Lush"});
    view.SetPackPresetRows(rows);
    ASSERT_EQ(view.GetPackPresetRows().size(), 5u);
    // Loaded on the loader's worker (option 1) into slot 0, flags 2 (which the load drops).
    const auto load = [&](std::size_t row) { return rows[row].mPath + "|0"; };

    // A name no row has changes nothing.
    view.SelectPresetByName("Nope");
    EXPECT_TRUE(ViewPeer(view).mPresetList->GetSelection().empty());
    EXPECT_TRUE(mManager.mLoads.empty());
    // Two equal names: the first (rows 2 and 4 are "Lush").
    view.SelectPresetByName("Lush");
    // Row 4 would be allowed as well, so it is the order of the rows that decides here.
    EXPECT_EQ(ViewPeer(view).mPresetList->GetSelection(), std::vector<std::int32_t>{2});
    EXPECT_EQ(mManager.mLoads, std::vector<std::string>{load(2)});
    EXPECT_EQ(CommentText(view), "comment 2");
    EXPECT_TRUE(CommentShown(view));

    // A click on an allowed row loads it and shows its comment; one not allowed shows only its
    // comment; the double click after a click loads nothing more.
    mManager.mLoads.clear();
    view.OnRowActivated(0, ResultList::kClick);
    EXPECT_EQ(mManager.mLoads, std::vector<std::string>{load(0)});
    EXPECT_EQ(CommentText(view), "comment 0");
    view.OnRowActivated(0, ResultList::kDoubleClick);
    view.OnRowActivated(1, ResultList::kClick);
    // Still the single load of the first click: neither the double click nor the click on row 1
    // has added one.
    EXPECT_EQ(mManager.mLoads, std::vector<std::string>{load(0)});
    EXPECT_EQ(CommentText(view), "comment 1");
    // A row past the end reads the empty row.
    view.OnRowActivated(40, ResultList::kClick);
    EXPECT_EQ(CommentText(view), "");
    EXPECT_FALSE(CommentShown(view));

    // Hover: a row's comment; away with a selection, the selection's; away without, none.
    ViewPeer(view).mPresetList->SetSelection({4}, false);
    // Row 3 is not allowed, yet hovering it shows its comment: the flag limits choosing and
    // loading, not reading.
    view.OnHoveredRowChanged(3);
    EXPECT_EQ(CommentText(view), "comment 3");
    view.OnHoveredRowChanged(-1);
    EXPECT_EQ(CommentText(view), "comment 4");
    EXPECT_TRUE(CommentShown(view));
    // An empty request is how the list is cleared; it is the one request without an allowed row
    // that the list does not ignore.
    ViewPeer(view).mPresetList->SetSelection({}, false);
    view.OnHoveredRowChanged(-1);
    EXPECT_EQ(CommentText(view), "");
    EXPECT_FALSE(CommentShown(view));

    // The first preset: focused, selected and loaded.
    mManager.mLoads.clear();
    view.SelectFirstPreset();
    EXPECT_EQ(ViewPeer(view).mPresetList->GetSelection(), std::vector<std::int32_t>{0});
    EXPECT_EQ(mManager.mLoads, std::vector<std::string>{load(0)});
}

TEST_F(OrvantaTest, AClickOnARowLoadsItThroughTheList)
{
    Orvanta& view = Build();
    const std::vector<StoreResultListRow> rows = PresetRows({"Lead", "Pad", "Lush"});
    // The pack page is built hidden, so it is shown before the mouse is used on its list.
    ViewPeer(view).mPackPage->setVisible(true);
    view.SetPackPresetRows(rows);
    StoreResultList& list = *ViewPeer(view).mPresetList;
    // Places the rows first, as the click position is worked out from their coordinates.
    list.LayoutChildren();
    // Aims at the middle of the row's height, well away from the edges it shares with its
    // neighbours.
    const auto press = [&](int row)
    {
        StoreTests::Click(list, 20.0f,
                          static_cast<float>(list.GetRowY(row) + list.GetRowHeight() / 2));
    };
    press(2);
    EXPECT_EQ(mManager.mLoads, std::vector<std::string>{rows[2].mPath + "|0"});
    EXPECT_EQ(CommentText(view), "comment 2");
    // A row not allowed is never selected nor loaded by a click.
    press(1);
    // The count stays at the one load of row 2. This click goes through the list, which refuses
    // row 1, whereas the test above hands row 1 straight to the view.
    EXPECT_EQ(mManager.mLoads.size(), 1u);
}

TEST_F(OrvantaTest, DestroyingTheViewClearsTheNewFlagsOnlyWhileTheStoreIsOpen)
{
    for (const bool open : {false, true})
    {
        SCOPED_TRACE(open);
        // Marked anew in each pass, because the pass with the open store clears the flags.
        ASSERT_EQ(mController->mModel.mCatalogue.execute("UPDATE Purchasable_Packs SET is_new=1"),
                  0);
        Build();
        // Set directly, so that nothing else that comes with opening the store can affect the
        // flags.
        Peer(*mController).mStoreOpen = open;
        // The builders go first, since they list widgets that the next line deletes.
        mBuilders.clear();
        mRoot.DeleteAllSmartChildren();
        EXPECT_EQ(mController->GetStoreComponent(), nullptr);
        EXPECT_EQ(mController->GetPackPage(), nullptr);
        // An open store ends with no new pack; a closed one keeps both the fixture's packs marked.
        EXPECT_EQ(mController->mModel.mCatalogue.executeInt(
                      "SELECT COUNT(*) FROM Purchasable_Packs WHERE is_new=1"),
                  open ? 0 : 2);
        // Lets the next pass attach its view, which the controller would refuse while it still
        // counts the store's GUI as initialised.
        mController->ResetStoreGuiState();
        Peer(*mController).mStoreOpen = false;
    }
}

TEST_F(OrvantaTest, ARebuiltEditorFindsItsNewWidgets)
{
    Orvanta& first = Build();
    auto* firstList = dynamic_cast<SmartFilledComponent*>(Find("Store Genres Filter"));
    ASSERT_EQ(firstList->GetFilterController(), &Peer(*mController).mGenresFilter);
    // A second store view in the same tree is refused by the initialised flag.
    Orvanta& second = Build();
    EXPECT_EQ(mController->GetStoreComponent(), &first);
    EXPECT_NE(&second, &first);
    // The refused view has looked up no widgets, so its pointers are still null.
    EXPECT_EQ(ViewPeer(second).mPresetList, nullptr);

    // As the editor's browser reset does: the controller forgets, the old tree goes, the new
    // one attaches.
    mController->ResetStoreGuiState();
    mBuilders.clear();
    mRoot.DeleteAllSmartChildren();
    Orvanta& rebuilt = Build();
    EXPECT_EQ(mController->GetStoreComponent(), &rebuilt);
    EXPECT_EQ(mController->GetPackPage(), dynamic_cast<IPackPageView*>(Find("Pack Info Viewer")));
    auto* list = dynamic_cast<SmartFilledComponent*>(Find("Store Genres Filter"));
    EXPECT_EQ(list->GetFilterController(), &Peer(*mController).mGenresFilter);
    // Compared as a whole list: the deleted tree's component must be gone from it, or the filter
    // would go on to call a widget that no longer exists.
    EXPECT_EQ(Peer(*mController).mGenresFilter.GetFilledComponents(),
              std::vector<IFilledComponentView*>{list});
    mController->AddToCart(11);
    mController->UpdateCart();
    // Shows that the controller's updates now reach the rebuilt view's own widgets.
    EXPECT_EQ(ViewPeer(rebuilt).mCartCountText->GetText(), "1 bank");
    // Nothing is compared here; the call has to get through with the badges of the new tree.
    rebuilt.UpdateNewPacksBadges();
}

TEST_F(OrvantaTest, AWatchedBadgeThatIsDeletedIsForgotten)
{
    Orvanta& view = Build();
    SmartComponent* badge = ViewPeer(view).mFreePacksBadge;
    ASSERT_NE(badge, nullptr);
    // Deleted behind the view's back, from the root that holds it and not through the view.
    mRoot.DeleteSmartChild(badge);
    EXPECT_EQ(ViewPeer(view).mFreePacksBadge, nullptr);
    // Both calls would touch the deleted badge if the view still held its address; they have to
    // skip the null pointer instead.
    TestSupport::SlotOf<void()>(view, "OrvantaFreeTabOpened")();
    view.UpdateNewPacksBadges();
}

// A fixture of its own, so that the tests above run once and just the one below is repeated for
// each name.
class OrvantaMissingWidgetTest : public OrvantaTest,
                                 public ::testing::WithParamInterface<const char*>
{
};

TEST_P(OrvantaMissingWidgetTest, EachMissingWidgetIsSkipped)
{
    const std::string without = GetParam();
    // Opened before the build, since the warning is logged while the view looks for its widgets.
    TestSupport::LogCapture log(LogLevel::Warning);
    Orvanta& view = Build(without);
    // Checked both ways: the warning must appear when the viewport is left out and must be absent
    // for each other widget.
    EXPECT_EQ(log.Contains("browser", LogLevel::Warning,
                           "No ZoomableComponent named 'Sound Banks Viewport' found"),
              without == "Sound Banks Viewport");
    // Every operation still runs, skipping what it lacks.
    view.SetPackPresetRows(PresetRows({"One", "Two"}));
    // From here on most calls have no result to compare. They pass by returning, whichever widget
    // is missing, and the checks at the end cover what can be read back.
    view.ResetPackPage();
    view.SelectFirstPreset();
    view.SelectPresetByName("One");
    view.ShowPresetCommentForRow(1);
    // Row -1 stands for no row, so the view has to handle it without reading the rows.
    view.ShowPresetCommentForRow(-1);
    view.OnRowActivated(0, ResultList::kClick);
    view.UpdateCartSummary(3, "$ 3");
    view.UpdateNewPacksBadges();
    view.ClearSearchText();
    view.SetCurrentPresetRow(1);
    view.SelectPresetRow(0);
    TestSupport::SlotOf<void(int)>(view, "OrvantaOpened")(1);
    TestSupport::SlotOf<void()>(view, "OrvantaFreeTabOpened")();
    // Without a list there are no rows to store, so the current row is -1 and the selecting calls
    // above have loaded nothing.
    if (without == "Store PRL Body")
    {
        EXPECT_FALSE(view.HasPackPresetList());
        EXPECT_TRUE(view.GetPackPresetRows().empty());
        EXPECT_EQ(view.GetCurrentPresetRow(), -1);
        EXPECT_TRUE(mManager.mLoads.empty());
    }
    if (without == "Store Cart Popup")
    {
        // The cart list is a child of the popup and went with it.
        EXPECT_EQ(view.GetCartList(), nullptr);
    }
    if (without == "Pack Info Viewer")
    {
        // The viewer is what the controller holds as its pack page, so without it there is none.
        EXPECT_EQ(mController->GetPackPage(), nullptr);
    }
}

// Each name must match a title in StoreGui to the letter. A misspelt one would leave nothing out,
// and the test would run on the complete GUI.
INSTANTIATE_TEST_SUITE_P(
    Widgets, OrvantaMissingWidgetTest,
    ::testing::Values("Sound Banks Viewport", "Store PRL Body", "Store PRL Header",
                      "Orvanta Comments Container", "Store Cart Popup", "Pack Info Viewer",
                      "Left_Panel_Orvanta_New_Packs", "Store_New_Free_Packs", "Toolbar_New_Packs",
                      "SearchBar Orvanta", "Store Pack Page", "Store Home Page"),
    [](const ::testing::TestParamInfo<const char*>& row)
    {
        // Test names in GoogleTest may not contain spaces and have to be unique: "Store PRL Body"
        // becomes "StorePRLBody", and "Toolbar_New_Packs" becomes "ToolbarNewPacks".
        std::string name = std::regex_replace(row.param, std::regex("[^A-Za-z0-9]"), "");
        return name;
    });

TEST_F(OrvantaTest, WidgetsOfAnotherTypeStayNull)
{
    // The list, header, viewport and search bar given as plain components; a badge whose
    // count child is a button still gets its text.
    std::string gui = StoreGui();
    // The trailing space matters: without it "storeresultlist" would also match the start of
    // "storeresultlistheader". The three elements close themselves, so there is no closing tag to
    // rename.
    for (const char* tag : {"storeresultlist ", "storeresultlistheader ", "smartsearchbar "})
    {
        const std::string from = std::string("<") + tag;
        gui = std::regex_replace(gui, std::regex(from), "<smartcomponent ");
    }
    // The captured title is put back by $1, so the button keeps the name under which the view
    // looks for the count.
    gui = std::regex_replace(
        gui, std::regex(R"(<smartcomponent (title="Toolbar_New_Packs_Count"))"), "<button $1");
    // Build would write its own markup, so the edited text goes to the builder directly and the
    // view is found by its title.
    TestSupport::TestUiBuilder& builder = BuildGui(gui);
    auto* view = dynamic_cast<Orvanta*>(builder.Find("Orvanta"));
    ASSERT_NE(view, nullptr);
    // The names are still there but the types are not: a widget of the wrong type counts as
    // missing.
    EXPECT_EQ(ViewPeer(*view).mPresetList, nullptr);
    EXPECT_EQ(ViewPeer(*view).mPresetListHeader, nullptr);
    EXPECT_EQ(ViewPeer(*view).mSearchBar, nullptr);
    view->ResetPackPage();
    view->SelectFirstPreset();
    view->ClearSearchText();
    view->OnRowActivated(0, ResultList::kClick);
    EXPECT_TRUE(mManager.mLoads.empty());
    ASSERT_NE(dynamic_cast<Button*>(builder.Find("Toolbar_New_Packs_Count")), nullptr);
    ASSERT_EQ(mController->mModel.mCatalogue.execute("UPDATE Purchasable_Packs SET is_new=1"), 0);
    view->UpdateNewPacksBadges();
    // Packs 10 and 11 are both new, hence "2". The text reaches a button too, so the count child
    // may be any widget that takes a text.
    EXPECT_EQ(builder.Find("Toolbar_New_Packs_Count")->GetText(), "2");
    EXPECT_TRUE(ViewPeer(*view).mNewPacksToolbarBadge->isVisible());
}
} // namespace
