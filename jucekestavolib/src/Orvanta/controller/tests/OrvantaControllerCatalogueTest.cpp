/*
 * Checks how a catalogue refresh turns the packs table, the search text and the chosen genres into
 * the store's pack lists and into calls on its view. The fixture writes four packs to a catalogue
 * and connects a view that records its calls; the tests set the controller's state through Peer,
 * refresh, and compare lists and calls. The controller keeps its state between the steps of a
 * test, so later steps build on earlier ones. The last test follows a chosen pack down to its
 * preset rows and their order.
 */
#include "ControllerTestSupport.h"
#include "Orvanta/controller/OrvantaController.h"
#include "Orvanta/controller/OrvantaControllerTestAccess.h"
#include "RecordingStoreViews.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Kestavo::JuceKestavoLib;
using Peer = OrvantaControllerTestAccess;
namespace Support = Kestavo::TestSupport;
using CatalogueNames = std::vector<std::string>;

namespace
{
// The issue date comes from the id: day 1 + id % 28 of January 2020, so pack 10 gets the 11th and
// pack 12 the 13th. Below id 28 a higher id is a newer pack, which the expected newest-first
// orders rely on.
PresetPackInfo CataloguePack(std::int32_t id, std::string name, PackGenres genres = {})
{
    PresetPackInfo pack;
    pack.mProductId = id;
    pack.mName = std::move(name);
    pack.mPrice = "$10";
    pack.mBasePrice = "$10";
    pack.mGenres = std::move(genres);
    pack.mIssuedOn = boost::gregorian::date(2020, 1, 1 + id % 28);
    // The hash is the id and is marked as computed, so it says nothing about the other fields: a
    // pack built again with the same id but another price or genre keeps its hash.
    pack.mHash = id;
    pack.mHashComputed = true;
    return pack;
}

class OrvantaControllerCatalogueTest : public ::testing::Test, public Support::ControllerTestBase
{
protected:
    // The word "strings" sits in another field of each of the first three packs: the name of 10,
    // the baseline of 11 and, in capitals, the description of 12. Pack 13 lacks it and is the only
    // one with a discount. Pack 11 becomes owned by SQL, which has to come after the update that
    // writes its row.
    OrvantaControllerCatalogueTest()
        : mController(std::make_unique<OrvantaController>(mCatalogue.CataloguePath(), &mManager,
                                                          std::vector<std::string>{"Veltrane V2"}))
    {
        PresetPackInfo strings = CataloguePack(10, "Strings Deluxe", {{"Orchestral", {"Chamber"}}});
        PresetPackInfo baseline = CataloguePack(11, "Warm Pads", {{"Ambient", {"Drone"}}});
        baseline.mBaseline = "Lush strings and pads";
        PresetPackInfo described = CataloguePack(12, "Cinematic", {{"Orchestral", {"Epic"}}});
        described.mDescription = "Huge hits with a STRINGS section";
        PresetPackInfo promo = CataloguePack(13, "Promo Keys", {{"Ambient", {"Drone"}}});
        promo.mDiscount = "20%";
        mController->UpdatePurchasablePacks({strings, baseline, described, promo});
        Exec("UPDATE Purchasable_Packs SET owned=1 WHERE product_id=11");
        mView.mLists[OrvantaController::kAllPacksListName] =
            std::make_unique<Support::RecordingFilledComponent>();
        mController->SetStoreComponent(&mView);
        // Both flags are set by hand, so the tests start from an opened store without running the
        // opening itself.
        Peer(*mController).mStoreOpen = true;
        Peer(*mController).mStoreOpenedOnce = true;
    }

    // The controller goes first, while the view and the manager it holds pointers to still exist.
    ~OrvantaControllerCatalogueTest() override { mController.reset(); }

    // A fatal assertion needs a function returning void, so the constructor can't hold one itself
    // and calls this. A failure leaves only this function; the test goes on.
    void Exec(const std::string& sql) { ASSERT_EQ(mController->mModel.mCatalogue.execute(sql), 0); }

    /** The refresh's calls on the view, the list lookups left out. */
    CatalogueNames Refresh(bool force)
    {
        // Emptied first, so that the result, and later lookups in the view's record, cover this
        // one refresh.
        mView.mCalls.clear();
        mController->RefreshCatalogue(force);
        return mView.mCalls;
    }

    Support::RecordingStoreView mView;
    std::unique_ptr<OrvantaController> mController;
};
} // namespace

// The rank is the number of the first field that matches: 1 for the name of Strings Deluxe, 2 for
// the baseline of Warm Pads, 4 for the description of Cinematic. Ascending order gives the
// expected list, although newest first would put Cinematic ahead.
TEST_F(OrvantaControllerCatalogueTest, SearchRanksByTheFirstMatchingField)
{
    OrvantaController& store = *mController;
    Peer(store).mSearchText = "strings";
    const CatalogueNames calls = Refresh(false);
    EXPECT_EQ(Peer(store).mAllPacks.mItems,
              (CatalogueNames{"Strings Deluxe", "Warm Pads", "Cinematic"}));
    // Only pack 11 is owned, so the search leaves the library with that single match.
    EXPECT_EQ(Peer(store).mLibraryPacks.mItems, (CatalogueNames{"Warm Pads"}));
    for (PurchasablePacksController* list :
         {&Peer(store).mAllPacks, &Peer(store).mLibraryPacks, &Peer(store).mFreePacks})
        EXPECT_EQ(list->mOrderTerm, " search_found ASC");
    EXPECT_EQ(Peer(store).mPromosPacks.mOrderTerm, "");
    EXPECT_EQ(calls,
              (CatalogueNames{"StoreInitializing(0)", "UpdateCartSummary(0,----)", "ShowPromos(0)",
                              "SetCollectionMode(1,1)", "ShowNoResults(0)", "NoResultsMessage()",
                              "SetPackPresetRows(0)", "UpdateNewPacksBadges()"}));

    // The CASE has no ELSE, so a pack that matches nowhere gets NULL, and the bare "WHERE
    // search_found" drops it. The one pattern handed in fills all five placeholders.
    SqlQuery condition;
    SqlQuery column;
    OrvantaController::BuildRelevanceColumn(SqlQuery().Bind("%x%"), "pp", condition, column);
    EXPECT_EQ(condition.GetText(), " WHERE search_found ");
    EXPECT_EQ(column.GetText(),
              ", CASE WHEN fold_case(pp.name) LIKE ? THEN 1 WHEN fold_case(pp.baseline) LIKE ? "
              "THEN 2 WHEN fold_case(pp.sound_designer) LIKE ? THEN 3 WHEN "
              "fold_case(pp.description) LIKE ? THEN 4 WHEN fold_case(pp.parents) LIKE ? THEN 5 "
              "END search_found ");
}

// A search without a match shows the message and hides the promotions; clearing the text has to
// undo both, and the order term as well.
TEST_F(OrvantaControllerCatalogueTest, SearchesThatFindNothingAndClearing)
{
    OrvantaController& store = *mController;
    // Quotes, a closing parenthesis, a comment mark and LIKE's own wildcards have to be taken as
    // plain text. The message repeats each one unchanged, the 10000 percent signs included.
    const std::string awkward[] = {"Str'ings", "xyz", "')", std::string(10000, '%') + "z_",
                                   "\" OR 1=1 --"};
    for (const std::string& text : awkward)
    {
        Peer(store).mSearchText = text;
        const CatalogueNames calls = Refresh(false);
        EXPECT_TRUE(Peer(store).mAllPacks.mItems.empty()) << text;
        EXPECT_EQ(mView.CallsStartingWith("ShowNoResults"), (CatalogueNames{"ShowNoResults(1)"}));
        EXPECT_EQ(mView.CallsStartingWith("NoResultsMessage"),
                  (CatalogueNames{"NoResultsMessage(No results found for \"" + text + "\")"}));
        EXPECT_EQ(mView.CallsStartingWith("ShowPromos"), (CatalogueNames{"ShowPromos(0)"}));
    }

    Peer(store).mSearchText.clear();
    Refresh(false);
    for (PurchasablePacksController* list :
         {&Peer(store).mAllPacks, &Peer(store).mLibraryPacks, &Peer(store).mFreePacks})
        EXPECT_EQ(list->mOrderTerm, "");
    EXPECT_EQ(mView.CallsStartingWith("ShowNoResults"), (CatalogueNames{"ShowNoResults(0)"}));
    EXPECT_EQ(mView.CallsStartingWith("NoResultsMessage"), (CatalogueNames{"NoResultsMessage()"}));
    // Nothing searched, no genre and a promotion: the promotions show.
    EXPECT_EQ(Peer(store).mPromosPacks.mItems, (CatalogueNames{"Promo Keys"}));
    EXPECT_EQ(mView.CallsStartingWith("ShowPromos"), (CatalogueNames{"ShowPromos(1)"}));
    EXPECT_EQ(mView.CallsStartingWith("SetCollectionMode"),
              (CatalogueNames{"SetCollectionMode(1,0)"}));
}

// Choosing Orchestral leaves packs 12 and 10, newest first, and empties the promotions, as Promo
// Keys is Ambient. The library still lists Warm Pads, also Ambient, because the genre does not
// apply there.
TEST_F(OrvantaControllerCatalogueTest, GenresNarrowPromotionsAndAllPacksOnly)
{
    OrvantaController& store = *mController;
    store.RefreshCatalogue(true);
    Peer(store).mGenresFilter.SetSelection({"Orchestral"}, false);
    Refresh(false);
    EXPECT_EQ(Peer(store).mAllPacks.mItems, (CatalogueNames{"Cinematic", "Strings Deluxe"}));
    EXPECT_TRUE(Peer(store).mPromosPacks.mItems.empty());
    EXPECT_EQ(Peer(store).mLibraryPacks.mItems, (CatalogueNames{"Warm Pads"}));
    EXPECT_EQ(mView.CallsStartingWith("ShowPromos"), (CatalogueNames{"ShowPromos(0)"}));

    // A genre whose packs are all gone: the results section still shows.
    store.UpdatePurchasablePacks({CataloguePack(13, "Promo Keys", {{"Ambient", {"Drone"}}})});
    // The one pack passed in is Ambient, so no query would offer Orchestral any more; it is added
    // to the items by hand before being chosen.
    Peer(store).mGenresFilter.mItems.push_back("Orchestral");
    Peer(store).mGenresFilter.SetSelection({"Orchestral"}, false);
    Refresh(false);
    EXPECT_TRUE(Peer(store).mAllPacks.mItems.empty());
    EXPECT_EQ(mView.CallsStartingWith("SetCollectionMode"),
              (CatalogueNames{"SetCollectionMode(1,0)"}));
}

// The library stays empty until the forced refresh near the end, so each check for emptiness shows
// that the refresh before it left that list alone. Filling the library earlier would make the
// later checks fail.
TEST_F(OrvantaControllerCatalogueTest, BeforeTheFirstOpeningAndWhilePopulating)
{
    OrvantaController& store = *mController;
    Peer(store).mStoreOpenedOnce = false;
    EXPECT_EQ(Refresh(true), (CatalogueNames{"StoreInitializing(0)", "UpdateNewPacksBadges()"}));
    EXPECT_EQ(Peer(store).mAllPacks.mItems.size(), 4u);
    EXPECT_TRUE(Peer(store).mLibraryPacks.mItems.empty());

    Peer(store).mStoreOpenedOnce = true;
    store.mPopulating = true;
    EXPECT_EQ(Refresh(true), (CatalogueNames{"StoreInitializing(1)", "ShowPromos(0)",
                                             "SetCollectionMode(0,0)", "UpdateNewPacksBadges()"}));
    EXPECT_TRUE(Peer(store).mLibraryPacks.mItems.empty());
    store.mPopulating = false;

    // Not showing and not forced: only the all-packs list and the preset list.
    mView.mShowing = false;
    EXPECT_EQ(Refresh(false), (CatalogueNames{"StoreInitializing(0)", "SetPackPresetRows(0)",
                                              "UpdateNewPacksBadges()"}));
    EXPECT_TRUE(Peer(store).mLibraryPacks.mItems.empty());
    // Forcing is enough to fill the other lists while the view is not showing.
    EXPECT_FALSE(Refresh(true).empty());
    EXPECT_EQ(Peer(store).mLibraryPacks.mItems, (CatalogueNames{"Warm Pads"}));
}

// The steps run in order and depend on each other: the first brings in pack 14, which the next two
// put into the cart and take out again.
TEST_F(OrvantaControllerCatalogueTest, EveryRefreshAfterTheFirstOpeningRecountsTheBadges)
{
    // A catalogue update that brings a pack, the cart and a search all end in a recount.
    OrvantaController& store = *mController;
    const std::vector<std::function<void()>> refreshes = {
        [&store]
        {
            store.UpdatePurchasablePacks(
                {CataloguePack(10, "Strings Deluxe"), CataloguePack(14, "New Arrival")});
            store.OnCatalogueUpdated();
        },
        [&store] { store.AddToCart(14); },
        [&store] { store.RemoveFromCart(14); },
        [&store]
        {
            Peer(store).mSearchText = "arrival";
            store.RefreshCatalogue(false);
        },
    };
    for (std::size_t i = 0; i < refreshes.size(); ++i)
    {
        mView.mCalls.clear();
        refreshes[i]();
        // Calling back() on an empty record would be undefined, hence the fatal check first.
        ASSERT_FALSE(mView.mCalls.empty()) << i;
        EXPECT_EQ(mView.mCalls.back(), "UpdateNewPacksBadges()") << i;
    }
}

// Presets belong to a pack through Preset_ProductIds, here to product 10, Strings Deluxe. With no
// pack chosen the list is empty; with it chosen, three of the four presets appear, since the
// fourth is hidden.
TEST_F(OrvantaControllerCatalogueTest, PackPresetListRowsAndOrder)
{
    OrvantaController& store = *mController;
    const std::int32_t instrument = store.GetInstrumentId();
    Exec("INSERT OR IGNORE INTO Types_V2 (key_id, name) VALUES (901, 'Pad'), (902, 'Lead')");
    Exec("INSERT OR IGNORE INTO Sound_Designers (key_id, name) VALUES (901, 'Anna')");
    Exec("INSERT OR IGNORE INTO Packs (key_id, name, factory) VALUES (901, 'Strings Deluxe', 1)");
    // The schema's default variation of a preset row.
    Exec("INSERT OR IGNORE INTO Variations (key_id, name, instrument_id) VALUES (1, '', " +
         std::to_string(instrument) + ")");
    // Key, name, type and hidden flag; type 901 is Pad and 902 is Lead.
    const std::tuple<int, const char*, int, int> presets[] = {
        {1, "Bravo", 901, 0}, {2, "Alpha", 902, 0}, {3, "Charlie", 902, 0}, {4, "Hidden", 901, 1}};
    for (const auto& [key, name, type, hidden] : presets)
    {
        SqlQuery insert("INSERT INTO Preset_Id (key_id, name, type_v2, instrument_key, "
                        "sound_designer, pack, file_path, time_last_save, hide_in_browser) "
                        "VALUES (");
        insert.Bind(key).Append(", ").Bind(name).Append(", ").Bind(type).Append(", ");
        insert.Bind(instrument).Append(", 901, 901, ").Bind(std::string("/p/") + name);
        insert.Append(", 0, ").Bind(hidden).Append(")");
        ASSERT_EQ(store.mModel.mCatalogue.execute(insert), 0);
        SqlQuery product("INSERT INTO Preset_ProductIds (preset_key, product_id) VALUES (");
        product.Bind(key).Append(", 10)");
        ASSERT_EQ(store.mModel.mCatalogue.execute(product), 0);
    }

    mView.mCalls.clear();
    store.UpdatePackPresetList();
    EXPECT_EQ(mView.mCalls, (CatalogueNames{"SetPackPresetRows(0)"}));

    Peer(store).mAllPacks.SetSelection({"Strings Deluxe"}, false);
    store.UpdatePackPresetList();
    ASSERT_EQ(mView.mRows.size(), 3u);
    const StoreResultListRow& first = mView.mRows.front();
    EXPECT_EQ(first.mName, "Alpha");
    EXPECT_EQ(first.mPack, "Strings Deluxe");
    EXPECT_EQ(first.mType, "Lead");
    EXPECT_EQ(first.mDesigner, "Anna");
    EXPECT_EQ(first.mInstrument, "Veltrane V2");
    EXPECT_EQ(first.mPath, "/p/Alpha");
    EXPECT_EQ(first.mPresetKey, 2);
    EXPECT_TRUE(first.mAllowed);

    // Reads the view's rows at the time of the call, so it reflects the latest update.
    const auto names = [&]
    {
        CatalogueNames result;
        for (const auto& row : mView.mRows)
            result.push_back(row.mName);
        return result;
    };

    struct Case
    {
        std::int32_t column;
        bool ascending;
        CatalogueNames expected;
    };

    // Column 0 sorts by name and column 3 by type: Lead comes before Pad, so Alpha and Charlie
    // precede Bravo.
    const Case cases[] = {
        {0, true, {"Alpha", "Bravo", "Charlie"}},
        {0, false, {"Charlie", "Bravo", "Alpha"}},
        {3, true, {"Alpha", "Charlie", "Bravo"}},
    };
    for (const Case& c : cases)
    {
        Peer(store).mPresetSortColumn = c.column;
        Peer(store).mPresetSortAscending = c.ascending;
        store.UpdatePackPresetList();
        EXPECT_EQ(names(), c.expected) << c.column << c.ascending;
    }

    // By instrument name: another instrument's preset of the pack sorts before or after.
    Exec("INSERT INTO Instruments (key_id, name, version) VALUES (9001, 'Aardvark', '1')");
    SqlQuery other("INSERT INTO Preset_Id (key_id, name, type_v2, instrument_key, sound_designer, "
                   "pack, file_path, time_last_save) VALUES (5, 'Delta', 901, 9001, 901, 901, "
                   "'/p/Delta', 0)");
    ASSERT_EQ(store.mModel.mCatalogue.execute(other), 0);
    Exec("INSERT INTO Preset_ProductIds (preset_key, product_id) VALUES (5, 10)");
    // Column 2 sorts by instrument name. Descending puts "Veltrane V2" before "Aardvark", so Delta
    // comes last; ascending brings it to the front.
    Peer(store).mPresetSortColumn = 2;
    Peer(store).mPresetSortAscending = false;
    store.UpdatePackPresetList();
    ASSERT_EQ(mView.mRows.size(), 4u);
    EXPECT_EQ(mView.mRows.back().mName, "Delta");
    EXPECT_EQ(mView.mRows.back().mInstrument, "Aardvark");
    Peer(store).mPresetSortAscending = true;
    store.UpdatePackPresetList();
    EXPECT_EQ(mView.mRows.front().mName, "Delta");
}
