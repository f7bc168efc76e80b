/*
 * Checks the store controller's pack lists and genre filters against a catalogue database, reading
 * its private members through Peer. Most tests follow one path: packs go in through
 * UpdatePurchasablePacks, a list or filter gets a selection, and the resulting SQL text, item
 * names or recorded widget calls are compared. Two recorders take the place of the GUI, a store
 * view that hands out list widgets by name and a pack page that logs what it is told. Several
 * tests destroy the controller themselves, because it is a fixture member and would otherwise
 * outlive the views declared inside the test body.
 */
#include "Orvanta/controller/OrvantaController.h"

#include "ControllerTestSupport.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "Orvanta/controller/OrvantaControllerTestAccess.h"
#include "RecordingFilledComponent.h"
#include "RecordingStoreViews.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

using namespace Kestavo::JuceKestavoLib;
using Peer = OrvantaControllerTestAccess;
namespace Support = Kestavo::TestSupport;
using ListedNames = std::vector<std::string>;

namespace
{
using Support::RecordingPackPage;
using Support::RecordingStoreView;

// Builds a pack that is neither free nor reduced, since price and base price are equal; a test
// then changes just the field it is about. The product id doubles as the hash, which is marked as
// computed, so packs with different ids also differ in their hash.
PresetPackInfo ListedPack(std::int32_t id, std::string name, PackGenres genres = {})
{
    PresetPackInfo pack;
    pack.mProductId = id;
    pack.mName = std::move(name);
    pack.mPrice = "$10";
    pack.mBasePrice = "$10";
    pack.mGenres = std::move(genres);
    pack.mHash = id;
    pack.mHashComputed = true;
    return pack;
}

// The catalogue and the preset manager come from the support base, so they exist before
// mController is built from them and are destroyed after it.
class OrvantaControllerTest : public ::testing::Test, public Support::ControllerTestBase
{
protected:
    OrvantaControllerTest()
        : mController(std::make_unique<OrvantaController>(mCatalogue.CataloguePath(), &mManager,
                                                          std::vector<std::string>{"Veltrane V2"}))
    {
    }

    // The returned condition starts empty on every call, but joins belongs to the caller and is
    // not cleared here. A test that compares the join text should therefore pass a fresh query, as
    // PackConditions does before each step.
    SqlQuery Condition(SmartFilledController& list, const std::string& separator, SqlQuery& joins)
    {
        SqlQuery condition;
        list.BuildCondition(separator, condition, joins);
        return condition;
    }

    /** The names the list's item query gives, in its order (the store queries its packs as "pp").
     */
    ListedNames ListNames(PurchasablePacksController& list)
    {
        // The alias has to agree with the list's own order term: the cart list sorts by pp.name,
        // which resolves only if the query names its pack table "pp".
        const SqlQuery query = list.BuildItemsQuery(SqlQuery(), SqlQuery(), "pp", SqlQuery(), "");
        list.LoadItems(query, true);
        return list.mItems;
    }

    // Held by pointer so that a test can end the controller early with reset(), while its local
    // views are still alive.
    std::unique_ptr<OrvantaController> mController;
};
} // namespace

TEST_F(OrvantaControllerTest, ListsAsConstructed)
{
    OrvantaController& store = *mController;
    EXPECT_NE(store.GetInstrumentId(), 0);
    EXPECT_EQ(store.GetStoreController(), &store);
    // Pairs each built-in list with the kind it must have; the kind decides which packs its item
    // query returns, as ListQueriesAndOrders shows.
    const std::pair<PurchasablePacksController*, PurchasablePacksController::Kind> lists[] = {
        {&Peer(store).mPromosPacks, PurchasablePacksController::Promotion},
        {&Peer(store).mAllPacks, PurchasablePacksController::All},
        {&Peer(store).mLibraryPacks, PurchasablePacksController::Owned},
        {&Peer(store).mCartPacks, PurchasablePacksController::InCart},
        {&Peer(store).mFreePacks, PurchasablePacksController::Free},
    };
    for (const auto& [list, kind] : lists)
    {
        EXPECT_EQ(list->mKind, kind);
        EXPECT_EQ(list->mStoreController, &store);
        EXPECT_FALSE(list->mSorted);
        // The cart is the one list expected to start as shown; the other four start hidden.
        EXPECT_EQ(list->mShown, list == &Peer(store).mCartPacks);
        EXPECT_EQ(list->mConditionValue, std::to_string(store.GetInstrumentId()));
    }
    EXPECT_EQ(Peer(store).mCartPacks.mOrderTerm, " pp.name ASC ");
    EXPECT_EQ(Peer(store).mGenresFilter.mPresetColumn, "sg.genre_id");
    EXPECT_EQ(Peer(store).mSubgenresFilter.mAlias, "sg");
    EXPECT_EQ(Peer(store).mGenresFilter.mStoreController, &store);
    // The list of all packs is the active one before anything has been selected.
    EXPECT_EQ(Peer(store).mActivePacks, &Peer(store).mAllPacks);
}

TEST_F(OrvantaControllerTest, PackConditions)
{
    OrvantaController& store = *mController;
    store.UpdatePurchasablePacks(
        {ListedPack(12, "Alpha"), ListedPack(40, "Bob's Pack"), ListedPack(41, "Other")});
    RecordingStoreView view;
    store.SetStoreComponent(&view);
    // An open store needs both this flag and an attached view, so the two are set together before
    // the conditions are built.
    Peer(store).mStoreOpen = true;

    SqlQuery joins;
    // With the store open and nothing selected, the condition is false for every row, so no preset
    // matches. The join is added all the same.
    EXPECT_EQ(Condition(Peer(store).mAllPacks, " OR ", joins).GetText(), "1=0");
    EXPECT_EQ(joins.GetText(), " LEFT OUTER JOIN Booleans is_allowed ON is_allowed.value = 1");

    Peer(store).mAllPacks.SetSelection({"Alpha", "Bob's Pack"}, false);
    joins = SqlQuery();
    // Selected names are turned into product ids before they reach the SQL: Alpha gives 12 and
    // Bob's Pack gives 40, while the unselected 41 stays out. The apostrophe in the name therefore
    // never appears in the condition.
    EXPECT_EQ(Condition(Peer(store).mAllPacks, " OR ", joins).GetText(),
              "(prod_ids.product_id=12 OR prod_ids.product_id=40)");
    EXPECT_NE(joins.GetText().find("LEFT OUTER JOIN Preset_ProductIds prod_ids"),
              std::string::npos);

    // A closed store with no selection adds no condition at all, in contrast to the 1=0 of the
    // open store, so the packs do not narrow the preset list.
    Peer(store).mStoreOpen = false;
    Peer(store).mAllPacks.ClearSelection(false);
    joins = SqlQuery();
    EXPECT_TRUE(Condition(Peer(store).mAllPacks, " OR ", joins).IsEmpty());
}

TEST_F(OrvantaControllerTest, ListQueriesAndOrders)
{
    OrvantaController& store = *mController;
    // Takes the pack by value and returns the dated copy. Each pack gets a different year, so the
    // expected order by date has no ties.
    auto dated = [](PresetPackInfo pack, int year)
    {
        pack.mIssuedOn = boost::gregorian::date(year, 1, 1);
        return pack;
    };
    // Each of the first three packs is a promotion for a different reason: a discount text, the
    // free flags, or a price of $5 below the base price of $10. The fourth has none of these.
    PresetPackInfo discounted = dated(ListedPack(1, "Discounted"), 2020);
    discounted.mDiscount = "20%";
    PresetPackInfo free = dated(ListedPack(2, "Free now"), 2021);
    free.mIsCurrentlyFree = true;
    free.mIsFree = true;
    PresetPackInfo cheaper = dated(ListedPack(3, "Cheaper"), 2022);
    cheaper.mPrice = "$5";
    PresetPackInfo full = dated(ListedPack(4, "Full price"), 2023);
    store.UpdatePurchasablePacks({discounted, free, cheaper, full});

    // Promotions come newest first, 2022, 2021, 2020. The full-price pack is the newest of all,
    // from 2023, but is left out.
    EXPECT_EQ(ListNames(Peer(store).mPromosPacks),
              (ListedNames{"Cheaper", "Free now", "Discounted"}));
    EXPECT_EQ(ListNames(Peer(store).mAllPacks),
              (ListedNames{"Full price", "Cheaper", "Free now", "Discounted"}));
    EXPECT_EQ(ListNames(Peer(store).mFreePacks), (ListedNames{"Free now"}));
    EXPECT_EQ(Peer(store).mAllPacks.mStorePackIds.at("Cheaper"), 3);

    // None of the controller's five lists has the FullPrice kind, so the test sets up its own list
    // with Init and then assigns the kind before querying.
    PurchasablePacksController fullPrice;
    fullPrice.Init(SmartFilledSettings{"Purchasable_Packs", "", "Banks", "p", "instrument_id",
                                       std::to_string(store.GetInstrumentId())},
                   &store);
    fullPrice.mKind = PurchasablePacksController::FullPrice;
    EXPECT_EQ(ListNames(fullPrice), (ListedNames{"Full price"}));

    // Writes the cart flag straight into the table, which puts packs 1 and 4 in the cart without
    // going through the controller's own cart handling.
    mController->mModel.mCatalogue.execute(
        SqlQuery("UPDATE Purchasable_Packs SET in_cart=1 WHERE product_id IN (1, 4)"));
    // The cart is sorted by name: by date, Full price (2023) would come before Discounted (2020).
    EXPECT_EQ(ListNames(Peer(store).mCartPacks), (ListedNames{"Discounted", "Full price"}));
    // The list's order term comes first and the date only breaks ties. The odd spacing in the
    // expected text comes from the term, which carries its own leading and trailing space.
    EXPECT_NE(Peer(store)
                  .mCartPacks.BuildItemsQuery({}, {}, "pp", {}, "")
                  .GetText()
                  .find(" ORDER BY  pp.name ASC , date(pp.issued_on) DESC"),
              std::string::npos);

    // The order term is copied into the query as it stands, while the date column follows the
    // alias passed in, here "p" instead of "pp".
    Peer(store).mAllPacks.mOrderTerm = " search_found ASC";
    EXPECT_NE(Peer(store)
                  .mAllPacks.BuildItemsQuery({}, {}, "p", {}, "")
                  .GetText()
                  .find(" ORDER BY  search_found ASC, date(p.issued_on) DESC"),
              std::string::npos);
}

TEST_F(OrvantaControllerTest, GenresAndSubgenres)
{
    OrvantaController& store = *mController;
    store.UpdatePurchasablePacks({ListedPack(1, "One", {{"Ambient", {"Drone", "Space"}}}),
                                  ListedPack(2, "Two", {{"Rock", {"Grunge"}}})});
    // The keys are given out when the packs are stored, so the test looks them up by name instead
    // of assuming numbers.
    const std::string drone = mCatalogue.Scalar("SELECT key_id FROM SubGenres WHERE name='Drone'");
    const std::string grunge =
        mCatalogue.Scalar("SELECT key_id FROM SubGenres WHERE name='Grunge'");
    const std::string ambient = mCatalogue.Scalar("SELECT key_id FROM Genres WHERE name='Ambient'");
    EXPECT_EQ(store.GetSubgenresOfGenre("Ambient"), (ListedNames{"Drone", "Space"}));
    EXPECT_EQ(store.GetGenreOfSubgenre("Grunge").value_or(""), "Rock");
    EXPECT_FALSE(store.GetGenreOfSubgenre("None").has_value());

    Support::RecordingFilledComponent subgenreList;
    // The link has two sides: the filter must know the widget in order to fill it, and the widget
    // must know its filter. Both are undone at the end of the test.
    Peer(store).mSubgenresFilter.AddFilledComponent(&subgenreList);
    subgenreList.SetFilterController(&Peer(store).mSubgenresFilter);
    Peer(store).mSubgenresFilter.RefreshComponents();
    // With no genre selected there are no subgenres to offer, so the widget is filled with an
    // empty list.
    EXPECT_TRUE(subgenreList.LastFill().empty());

    auto& genres = Peer(store).mGenresFilter;
    auto& subgenres = Peer(store).mSubgenresFilter;
    genres.SetSelection({"Ambient"}, false);
    subgenres.SetSelection({"Drone"}, false);
    SqlQuery joins;
    // Drone belongs to the selected Ambient, so the narrower subgenre term replaces the genre
    // term; keeping both under OR would let all of Ambient through.
    EXPECT_EQ(Condition(genres, " OR ", joins).GetText(), "(ppg.subgenre_id=" + drone + ")");

    genres.SetSelection({"Ambient"}, false);
    subgenres.SetSelection({"Grunge"}, false);
    // Grunge belongs to Rock, so it does not narrow Ambient. Ambient stays as a whole genre and
    // Grunge is added as a term of its own.
    EXPECT_EQ(Condition(genres, " OR ", joins).GetText(),
              "(sg.genre_id=" + ambient + " OR ppg.subgenre_id=" + grunge + ")");
    Peer(store).mSubgenresFilter.RefreshComponents();
    // The list offers the subgenres of the selected genre first, then Grunge, which stays visible
    // because it is selected although its genre is not.
    EXPECT_EQ(subgenreList.LastFill(), (ListedNames{"Drone", "Space", "Grunge"}));

    // Another genre chosen alone drops the old subgenres without a refresh of the catalogue.
    const int refreshes = Peer(store).mCatalogueRefreshes;
    // Rock replaces Ambient instead of joining it. The subgenre selection is emptied completely:
    // even Grunge, which belongs to Rock, is dropped.
    genres.ToggleItem("Rock", false, false);
    EXPECT_TRUE(subgenres.GetSelection().empty());
    EXPECT_EQ(Peer(store).mCatalogueRefreshes, refreshes);
    EXPECT_EQ(genres.GetSelection(), (ListedNames{"Rock"}));

    // A genre click that notifies refreshes the catalogue.
    genres.ToggleItem("Ambient", false, true);
    EXPECT_EQ(Peer(store).mCatalogueRefreshes, refreshes + 1);

    ListedNames unsorted{"Zeta", "Alpha"};
    // Sorting leaves the given order untouched, so genres appear in whatever order their query
    // returned them.
    genres.SortItems(unsorted);
    EXPECT_EQ(unsorted, (ListedNames{"Zeta", "Alpha"}));
    // The widget is a local and dies before the controller, so it is taken out of the filter
    // first.
    Peer(store).mSubgenresFilter.RemoveFilledComponent(&subgenreList);
    subgenreList.SetFilterController(nullptr);
}

TEST_F(OrvantaControllerTest, StoreComponentAttachesNamedLists)
{
    RecordingStoreView view;
    // The view offers just three of the named lists, which lets the test see how attaching copes
    // with names that have no widget.
    for (const char* name : {OrvantaController::kAllPacksListName,
                             OrvantaController::kGenresListName, OrvantaController::kFreeListName})
        view.mLists[name] = std::make_unique<Support::RecordingFilledComponent>();

    // Both a component of the page tree and a fillable list, so the controller can find it by name
    // in the browser page instead of asking the store view for it.
    struct HomeList : DeclarativeUI::SmartComponent, Support::RecordingFilledComponent
    {
        HomeList()
            : SmartComponent(OrvantaController::kHomePreviewListName)
        {
        }
    };

    DeclarativeUI::SmartComponent page("Browser");
    // The preview list sits below a panel, not directly on the page, so the search has to go
    // deeper than the page's own children.
    auto* panel = new DeclarativeUI::SmartComponent("Panel");
    page.AddSmartChild(panel);
    auto* home = new HomeList();
    panel->AddSmartChild(home);
    // The page is set before the view is attached, because attaching is the step that looks for
    // the preview list in it.
    mController->mBrowserPageComponent = &page;

    mController->SetStoreComponent(&view);
    EXPECT_EQ(mController->GetStoreComponent(), &view);
    // One list can feed several widgets. The store view's own widget comes first, then the one
    // found on the page.
    EXPECT_EQ(Peer(*mController).mAllPacks.GetFilledComponents(),
              (std::vector<IFilledComponentView*>{
                  view.mLists[OrvantaController::kAllPacksListName].get(), home}));
    EXPECT_FALSE(home->mFills.empty());
    EXPECT_EQ(Peer(*mController).mGenresFilter.GetFilledComponents().size(), 1u);
    EXPECT_EQ(Peer(*mController).mFreePacks.GetFilledComponents().size(), 1u);
    EXPECT_TRUE(Peer(*mController).mPromosPacks.GetFilledComponents().empty());
    EXPECT_TRUE(Peer(*mController).mCartPacks.GetFilledComponents().empty());
    for (const auto& [name, list] : view.mLists)
        EXPECT_FALSE(list->mFills.empty()) << name;
    // The view has no subgenre list, yet it was asked for one exactly once, and the missing widget
    // is simply passed over.
    EXPECT_EQ(view.mLookups[OrvantaController::kSubgenresListName], 1);
    mController.reset();
}

TEST_F(OrvantaControllerTest, StoreComponentHandsOverItsPackPage)
{
    RecordingStoreView withPage;
    withPage.mPackPage = std::make_unique<RecordingPackPage>();
    RecordingStoreView withoutPage;
    OrvantaController& store = *mController;
    EXPECT_EQ(store.GetPackPage(), nullptr);

    store.SetStoreComponent(&withPage);
    EXPECT_EQ(store.GetPackPage(), withPage.mPackPage.get());
    // A rebuilt view without a pack page leaves none behind.
    store.SetStoreComponent(&withoutPage);
    EXPECT_EQ(store.GetStoreComponent(), &withoutPage);
    EXPECT_EQ(store.GetPackPage(), nullptr);
    // The view with a page is attached again first, so that passing null has a pack page to clear.
    store.SetStoreComponent(&withPage);
    store.SetStoreComponent(nullptr);
    EXPECT_EQ(store.GetStoreComponent(), nullptr);
    EXPECT_EQ(store.GetPackPage(), nullptr);

    // Open only counts with a view attached.
    Peer(store).mStoreOpen = true;
    // The flag is set but the view was last set to null, so the store does not count as open.
    EXPECT_FALSE(store.IsStoreViewOpen());
    store.SetStoreComponent(&withPage);
    EXPECT_TRUE(store.IsStoreViewOpen());
    Peer(store).mStoreOpen = false;
    EXPECT_FALSE(store.IsStoreViewOpen());
    Peer(store).mStoreGuiInitialised = true;
    // The reset drops the view, the pack page and the initialised flag together.
    store.ResetStoreGuiState();
    EXPECT_EQ(store.GetStoreComponent(), nullptr);
    EXPECT_EQ(store.GetPackPage(), nullptr);
    EXPECT_FALSE(store.IsStoreGuiInitialised());
    // Attaching calls nothing but the list lookups on the view and nothing on the page.
    EXPECT_TRUE(withPage.mCalls.empty());
    store.ClearNewFlags(); // no view: nothing to recount
    store.SetStoreComponent(&withoutPage);
    store.ClearNewFlags();
    EXPECT_EQ(withoutPage.mCalls, (std::vector<std::string>{"UpdateNewPacksBadges()"}));
    EXPECT_TRUE(withPage.mPackPage->mCalls.empty());
    mController.reset();
}

TEST_F(OrvantaControllerTest, PackListSelectionKeepsTheActiveList)
{
    OrvantaController& store = *mController;
    store.UpdatePurchasablePacks({ListedPack(12, "Alpha")});
    Peer(store).mAllPacks.SetSelection({"Alpha"}, false);
    // A selection that notifies makes the free list active and clears the selection in the list of
    // all packs, even though both name the same pack.
    Peer(store).mFreePacks.SetSelection({"Alpha"}, true);
    EXPECT_EQ(Peer(store).mActivePacks, &Peer(store).mFreePacks);
    EXPECT_TRUE(Peer(store).mAllPacks.GetSelection().empty());
    Peer(store).mCartPacks.SetSelection({"Alpha"}, true);
    // Selecting in the cart does not make it the active list, so the free list keeps that role.
    EXPECT_EQ(Peer(store).mActivePacks, &Peer(store).mFreePacks);
}

TEST_F(OrvantaControllerTest, DestructionWaitsForThePopulation)
{
    // The controller is destroyed right after the task starts, while the task may still be
    // running. The test passes by getting past reset() without hanging or crashing.
    mController->StartPopulationTask();
    mController.reset();
    SUCCEED();
}

TEST_F(OrvantaControllerTest, ContentServiceDefaultsOfThePresetManager)
{
    IPresetManager& manager = mManager;
    std::set<std::int32_t> owned{1, 2};
    // The default keeps none of the ids, so without a content service no pack counts as owned.
    manager.FilterOwnedPacks(owned, 0);
    EXPECT_TRUE(owned.empty());
    EXPECT_FALSE(manager.StartPackDownload(12, "/tmp/x", "presets"));
    for (const std::int32_t id : {155, 172, 431, 511, 570, 601})
        EXPECT_FALSE(manager.IsSpecialProductA(id) || manager.IsSpecialProductB(id) ||
                     manager.IsSpecialProductC(id) || manager.IsSpecialProductD(id) ||
                     manager.IsSpecialProductE(id));
}

TEST_F(OrvantaControllerTest, ItemStateForwardersReachThePackViews)
{
    // Knows one item, Alpha at index 3, and answers -1 for every other name, so the test can tell
    // forwarded calls from dropped ones.
    struct RecordingPacksView : Support::RecordingFilledComponent, IPurchasablePacksView
    {
        bool HasActionTemplate() const override { return mTemplate; }

        std::int32_t FindItem(const std::string& name) const override
        {
            return name == "Alpha" ? 3 : -1;
        }

        void SetItemState(std::int32_t item, std::int32_t state, const std::string&, bool) override
        {
            mStates.emplace_back(item, state);
        }

        void SetItemProgress(const std::string& name, float fraction) override
        {
            mProgress.emplace_back(name, fraction);
        }

        void UpdateDownloadState(std::int32_t item) override { mDownloadItems.push_back(item); }

        void SetShowFreeLabel(bool) override {}

        bool mTemplate = true;
        std::vector<std::pair<std::int32_t, std::int32_t>> mStates;
        std::vector<std::pair<std::string, float>> mProgress;
        std::vector<std::int32_t> mDownloadItems;
    };

    RecordingPacksView withTemplate;
    RecordingPacksView withoutTemplate;
    withoutTemplate.mTemplate = false;
    Support::RecordingFilledComponent plain;
    auto& list = Peer(*mController).mAllPacks;
    // The widgets are added through their common base, so the list itself has to find out which of
    // them are pack views. The plain one is not, and the calls below must pass it by.
    for (Support::RecordingFilledComponent* view :
         std::initializer_list<Support::RecordingFilledComponent*>{&withTemplate, &withoutTemplate,
                                                                   &plain})
    {
        view->SetFilterController(&list);
        list.AddFilledComponent(view);
    }
    list.SetItemState("Alpha", 4);
    list.SetItemState("Unknown", 4);
    list.SetItemProgress("Alpha", 0.5f);
    list.RefreshItemDownloadButtons("Alpha");
    list.RefreshItemDownloadButtons("Unknown");
    // State 4 arrives once, for item 3. The call for "Unknown" finds index -1 and is not passed
    // on.
    EXPECT_EQ(withTemplate.mStates, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 4}}));
    EXPECT_TRUE(withoutTemplate.mStates.empty());
    // Progress is addressed by name and reaches the view even without an action template, unlike
    // the item state.
    EXPECT_EQ(withoutTemplate.mProgress.size(), 1u);
    EXPECT_EQ(withTemplate.mDownloadItems, std::vector<std::int32_t>{3});
}
