// The store opened and closed, packs chosen and their files brought in through the fake
// download service, with the message loop run until its reports have arrived.

#include "LogCapture.h"
#include "Orvanta/controller/OrvantaControllerTestAccess.h"
#include "OrvantaStoreFixture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <regex>
#include <set>
#include <sys/stat.h>

using namespace Kestavo::JuceKestavoLib;
using Peer = OrvantaControllerTestAccess;
namespace Support = Kestavo::TestSupport;
namespace fs = std::filesystem;
using Support::FakePackDownload;
using Calls = std::vector<std::string>;

using Kestavo::StoreTests::Matching;
using Kestavo::StoreTests::StorePack;

// Runs the controller through opening, choosing packs, downloading and closing, and checks its
// state, the view's recorded calls, the catalogue database and the files on disk. The fake manager
// and download service record what is asked of them, and each test sets the download outcome or
// fixture before it selects a pack. Download reports, the delayed close and the retry arrive
// through the message loop, so a test has to run the loop before it checks their effects. Peer
// reaches the controller's inner state, in places to set up a situation directly.
class OrvantaStoreTest : public Kestavo::StoreTests::StoreFixture
{
};

// The folder's path is chosen when the controller is built, but the folder is created at the first
// opening. It survives closing and reopening and goes with the controller.
TEST_F(OrvantaStoreTest, OpeningMakesOnePrivateTemporaryFolder)
{
    OrvantaController& store = *mController;
    const fs::path planned = Peer(store).mTempFolder;
    EXPECT_EQ(planned.parent_path().filename(), "tmp");
    // A search limited to position 0 checks that the planned path starts with the data folder.
    EXPECT_EQ(planned.string().rfind((mData.Path() / "data").string(), 0), 0u);
    EXPECT_TRUE(std::regex_match(planned.filename().string(),
                                 std::regex("[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}")));
    EXPECT_FALSE(fs::exists(planned));

    store.SetStoreOpen(true);
    ASSERT_TRUE(fs::is_directory(Peer(store).mTempFolder));

    struct stat info = {};
    // lstat reads the entry itself, so a link in its place would not pass on the permissions of
    // its target.
    ASSERT_EQ(::lstat(Peer(store).mTempFolder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The marker shows later that reopening kept the folder and did not make a new one under the
    // same name.
    std::ofstream(Peer(store).mTempFolder / "marker") << "x";

    // A close followed by an opening within 20 ms does not happen.
    store.SetStoreOpen(false);
    // Closing is only scheduled here; the store still counts as open until the close timer fires.
    EXPECT_TRUE(store.isTimerRunning(OrvantaController::kCloseTimerId));
    store.SetStoreOpen(true);
    EXPECT_FALSE(store.isTimerRunning(OrvantaController::kCloseTimerId));
    EXPECT_TRUE(store.IsStoreOpen());

    store.SetStoreOpen(false);
    ASSERT_TRUE(
        FakePackDownload::RunMessageLoopUntil([&store]() { return !Peer(store).mStoreOpen; }));
    store.SetStoreOpen(true);
    EXPECT_EQ(Peer(store).mTempFolder.string(), planned.string());
    EXPECT_TRUE(fs::exists(Peer(store).mTempFolder / "marker"));
    // The openings are counted per call: the first, the one that cancelled the close and the one
    // after the real close make three.
    EXPECT_EQ(mManager.CountEvents("Open"), 3u);
    for (const auto& event : mManager.mEvents)
    {
        if (event.event == "Open")
        {
            EXPECT_TRUE(event.content.is_null());
        }
    }

    mController.reset();
    EXPECT_FALSE(fs::exists(planned));
    // Only the controller's own folder is removed; the shared tmp folder above it stays.
    EXPECT_TRUE(fs::is_directory(planned.parent_path()));
}

// The store stays open between the two cases, so the second opening call also shows that the count
// is reported again on an open store. An empty catalogue gives "0" and the waiting state, six
// packs give "6" and no waiting.
TEST_F(OrvantaStoreTest, OpeningCountsTheCatalogue)
{
    struct Case
    {
        bool empty;
        const char* count;
        const char* initializing;
    };

    for (const Case& c :
         {Case{true, "0", "StoreInitializing(1)"}, Case{false, "6", "StoreInitializing(0)"}})
    {
        if (c.empty)
            mController->UpdatePurchasablePacks({});
        mManager.mSlotValues.clear();
        mView.mCalls.clear();
        mController->SetStoreOpen(true);
        EXPECT_EQ(mManager.mSlotValues,
                  Calls{std::string("Pref_Orvanta_PacksViewedCount|0|") + c.count + "|0"});
        // Opening may set the state more than once, so the last call counts.
        EXPECT_EQ(Matching(mView.mCalls, "StoreInitializing").back(), c.initializing);
        if (c.empty)
            mController->UpdatePurchasablePacks(
                {StorePack(10, "Alpha"), StorePack(11, "Beta"), StorePack(12, "Gamma"),
                 StorePack(13, "Bob's Pack"), StorePack(20, "Owned One"),
                 StorePack(21, "Owned Two")});
    }
}

// The error state belongs to an empty catalogue: a refusal ends the waiting and shows a reason, a
// retry goes back to waiting, and an answer clears the error.
TEST_F(OrvantaStoreTest, ARefusedCatalogueShowsWhyWhenThereIsNoPackAndARetryAsksAgain)
{
    OrvantaController& store = *mController;
    // A fresh install: no pack yet, the page waits for the content service.
    store.UpdatePurchasablePacks({});
    store.SetStoreOpen(true);
    EXPECT_EQ(Matching(mView.mCalls, "StoreInitializing").back(), "StoreInitializing(1)");
    EXPECT_EQ(Matching(mView.mCalls, "StoreUnreachable"), Calls{"StoreUnreachable(0,)"});
    // The number of requests made by opening is kept as a base, so the retry is checked as exactly
    // one more.
    const int asked = mManager.mStoreOpenings;
    EXPECT_GE(asked, 1);

    struct Case
    {
        bool insecure;
        const char* reason;
    };

    for (const Case& c : {Case{true, OrvantaController::kStoreInsecureText},
                          Case{false, OrvantaController::kStoreUnreachableText}})
    {
        // Clearing before each refusal lets the test compare the full list of calls, including
        // their order: waiting ends first, then the reason appears.
        mView.mCalls.clear();
        store.OnCatalogueRefused(c.insecure);
        EXPECT_EQ(mView.mCalls, (Calls{"StoreInitializing(0)",
                                       std::string("StoreUnreachable(1,") + c.reason + ")"}));
    }
    EXPECT_EQ(std::string(OrvantaController::kStoreInsecureText),
              "The store could not be reached securely.");

    // The retry: the waiting state again and the service asked once more.
    mView.mCalls.clear();
    store.RetryCatalogue();
    EXPECT_EQ(mView.mCalls, (Calls{"StoreUnreachable(0,)", "StoreInitializing(1)"}));
    EXPECT_EQ(mManager.mStoreOpenings, asked + 1);

    // An answer at last takes the error state away.
    store.UpdatePurchasablePacks({StorePack(10, "Alpha")});
    // Cleared after the packs are stored, so the calls checked below come from OnCatalogueUpdated
    // alone.
    mView.mCalls.clear();
    store.OnCatalogueUpdated();
    EXPECT_EQ(Matching(mView.mCalls, "StoreUnreachable"), Calls{"StoreUnreachable(0,)"});
    EXPECT_EQ(Matching(mView.mCalls, "StoreInitializing").back(), "StoreInitializing(0)");

    // With packs to show, a refusal keeps them: no error state.
    mView.mCalls.clear();
    store.OnCatalogueRefused(true);
    EXPECT_TRUE(mView.mCalls.empty());
}

// An unmodified preset can be returned to by its own path. A modified one would lose its changes
// that way, so a temporary copy is remembered instead.
TEST_F(OrvantaStoreTest, OpeningRemembersThePresetToReturnTo)
{
    OrvantaController& store = *mController;
    store.mModel.mCurrentPresetPath = "/presets/Veltrane V2/Factory/Pads/Warm";
    for (const bool modified : {false, true})
    {
        mManager.mModified = modified;
        // The second round opens a store that is already open, and the remembered preset is
        // replaced all the same.
        store.SetStoreOpen(true);
        EXPECT_EQ(Peer(store).mReturnPresetIsTemporary, modified);
        EXPECT_EQ(Peer(store).mReturnPresetPath,
                  modified ? mManager.mTempCopy + ".0" : store.mModel.mCurrentPresetPath);
    }
}

// Without a known path there is nothing to reload from, so a copy is kept although the preset was
// not modified.
TEST_F(OrvantaStoreTest, APresetTheBrowserDoesNotListYetIsKeptAsACopyToReturnTo)
{
    // At start-up the catalogue may still be filling: the browser's results do not list the
    // loaded preset yet, and its model knows no file of it.
    OrvantaController& store = *mController;
    store.mModel.mCurrentPresetPath.clear();
    store.SetStoreOpen(true);
    EXPECT_TRUE(Peer(store).mReturnPresetIsTemporary);
    EXPECT_EQ(Peer(store).mReturnPresetPath, mManager.mTempCopy + ".0");
    const std::string copy = Peer(store).mReturnPresetPath;
    ASSERT_TRUE(fs::exists(copy));
    // A preview tried meanwhile: closing brings the loaded preset back, and the copy goes.
    mManager.mCurrent.id.pack = "Alpha";
    store.SetStoreOpen(false);
    ASSERT_TRUE(
        FakePackDownload::RunMessageLoopUntil([&store]() { return !Peer(store).mStoreOpen; }));
    // Exactly one load is expected, of the copy, and the copy may be deleted only after it has
    // been used.
    EXPECT_EQ(mManager.mLoads, Calls{copy + "|2"});
    EXPECT_FALSE(fs::exists(copy));
}

// Closing resets the page, search and selection, and reloads the remembered preset when the
// current one belongs to a pack the browser does not list. When the browser does list its bank,
// the current preset is left alone.
TEST_F(OrvantaStoreTest, ClosingReturnsToTheRememberedPreset)
{
    OrvantaController& store = *mController;
    // With the preview files already in place, selecting Alpha leads straight to the preview page
    // without a download.
    PlaceDownloadedPack("Alpha", true);
    mManager.mModified = true;
    store.SetStoreOpen(true);
    // Taken now because closing empties the remembered path.
    const std::string copy = Peer(store).mReturnPresetPath;
    ASSERT_TRUE(fs::exists(copy));
    Select(Peer(store).mAllPacks, "Alpha");
    ASSERT_EQ(store.GetPageState(), OrvantaController::ForSalePreviewPage);
    // The preview preset is the current one: its pack is no bank the browser lists.
    mManager.mCurrent.id.pack = "Alpha";
    Peer(store).mSearchText = "warm";
    mView.mCalls.clear();

    store.SetStoreOpen(false);
    ASSERT_TRUE(
        FakePackDownload::RunMessageLoopUntil([&store]() { return !Peer(store).mStoreOpen; }));
    EXPECT_EQ(store.GetPageState(), OrvantaController::NoPackPage);
    EXPECT_TRUE(Peer(store).mSearchText.empty());
    EXPECT_EQ(Matching(mView.mCalls, "ClearSearchText").size(), 1u);
    EXPECT_TRUE(Peer(store).mAllPacks.GetSelection().empty());
    EXPECT_TRUE(Peer(store).mSelectedPackName.empty());
    EXPECT_EQ(mManager.mLoads, Calls{copy + "|2"});
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(Peer(store).mReturnPresetPath.empty());
    // Closing also marks the packs as seen: no row is new any more, and the view's badges are
    // updated to match.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Purchasable_Packs WHERE is_new = 1"), "0");
    EXPECT_FALSE(Matching(mView.mCalls, "UpdateNewPacksBadges").empty());

    // A preset of a factory bank the browser lists stays loaded.
    Support::PresetsRootBuilder(store.mModel.mPresetsRoot)
        .WriteBankPreset("Factory", "Pads", "Warm", true);
    KnownPresetFiles known;
    // The bank must be in the catalogue database, not just on disk, for the browser to list it.
    store.processPresetsFiles((store.mModel.mPresetsRoot / "Veltrane V2").generic_string(), known,
                              "", false);
    mManager.mCurrent.id.pack = "Pads";
    mManager.mModified = false;
    // The load of the first half would otherwise hide whether this close loads anything.
    mManager.mLoads.clear();
    store.SetStoreOpen(true);
    store.SetStoreOpen(false);
    ASSERT_TRUE(
        FakePackDownload::RunMessageLoopUntil([&store]() { return !Peer(store).mStoreOpen; }));
    EXPECT_TRUE(mManager.mLoads.empty());
}

// The list that was clicked becomes the active one, but its selection is emptied again, so no page
// opens, nothing is downloaded and no selection event is sent.
TEST_F(OrvantaStoreTest, SelectingWhileClosedDropsTheSelection)
{
    OrvantaController& store = *mController;
    store.RefreshCatalogue(true);
    Select(Peer(store).mFreePacks, "Beta");
    EXPECT_EQ(Peer(store).mActivePacks, &Peer(store).mFreePacks);
    EXPECT_TRUE(Peer(store).mFreePacks.GetSelection().empty());
    EXPECT_EQ(store.GetPageState(), OrvantaController::NoPackPage);
    EXPECT_TRUE(mManager.mDownload.mRequests.empty());
    EXPECT_EQ(mManager.CountEvents("Selected"), 0u);
}

// Selecting the current pack again must refresh its preset rows without sending a second event or
// reading the pack's record again.
TEST_F(OrvantaStoreTest, SelectingTheSamePackTwice)
{
    OrvantaController& store = *mController;
    // A download that does not start keeps its reports from changing the rows and pages between
    // the two selections.
    mManager.mDownload.mOutcome = FakePackDownload::Outcome::NotStart;
    store.SetStoreOpen(true);
    Support::LogCapture capture;
    Select(Peer(store).mAllPacks, "Bob's Pack");
    EXPECT_EQ(store.GetCurrentPack().mProductId, 13);
    EXPECT_EQ(store.GetCurrentPack().mName, "Bob's Pack");
    EXPECT_EQ(store.GetCurrentPack().mPrice, "$10");
    ASSERT_EQ(mManager.CountEvents("Selected"), 1u);
    EXPECT_EQ(mManager.mEvents.back().content, "Bob's Pack");
    // The reads are counted through the logged SQL text, so the capture has to exist before the
    // first selection.
    const std::size_t recordReads = capture.Count("FROM Purchasable_Packs_Preview");
    const std::size_t rowUpdates = Matching(mView.mCalls, "SetPackPresetRows").size();

    Select(Peer(store).mAllPacks, "Bob's Pack");
    EXPECT_EQ(mManager.CountEvents("Selected"), 1u);
    EXPECT_EQ(capture.Count("FROM Purchasable_Packs_Preview"), recordReads);
    EXPECT_GT(Matching(mView.mCalls, "SetPackPresetRows").size(), rowUpdates);
}

// Selecting by name works on the list of all packs, even for a pack that is also in the free list,
// as Beta is. An unknown name keeps the earlier selection.
TEST_F(OrvantaStoreTest, SelectPackByName)
{
    OrvantaController& store = *mController;
    mManager.mDownload.mOutcome = FakePackDownload::Outcome::NotStart;
    store.SetStoreOpen(true);
    // Makes sure Beta really is in both lists; otherwise the choice of the full list below would
    // prove nothing.
    ASSERT_NE(std::find(Peer(store).mFreePacks.mItems.begin(), Peer(store).mFreePacks.mItems.end(),
                        "Beta"),
              Peer(store).mFreePacks.mItems.end());
    mView.mCalls.clear();
    store.SelectPackByName("Beta");
    EXPECT_EQ(Matching(mView.mCalls, "OpenStore()").size(), 1u);
    EXPECT_EQ(Peer(store).mActivePacks, &Peer(store).mAllPacks);
    EXPECT_EQ(Peer(store).mAllPacks.GetSelection(), Calls{"Beta"});
    EXPECT_EQ(Peer(store).mSelectedPackName, "Beta");

    store.SelectPackByName("No Such Pack");
    EXPECT_EQ(Peer(store).mAllPacks.GetSelection(), Calls{"Beta"});
    EXPECT_EQ(Peer(store).mSelectedPackName, "Beta");

    // This controller is given no view here, and selecting by name then leaves its list without a
    // selection.
    OrvantaController detached(mCatalogue.CataloguePath(), &mManager, {"Veltrane V2"});
    detached.SelectPackByName("Beta");
    EXPECT_TRUE(Peer(detached).mAllPacks.GetSelection().empty());
}

// Follows a pack for sale from selection through download to preview: only its presets are
// fetched, and they enter the database hidden from the browser.
TEST_F(OrvantaStoreTest, LifeOfAPackNotOwned)
{
    OrvantaController& store = *mController;
    // The fixture is tied to product id 10, which is Alpha's id in the catalogue.
    mManager.mDownload.SetFixture(10, WriteFixturePack("Alpha"));
    store.SetStoreOpen(true);
    mView.mCalls.clear();
    Select(Peer(store).mAllPacks, "Alpha");

    ASSERT_EQ(mManager.mDownload.mRequests.size(), 1u);
    const auto& request = mManager.mDownload.mRequests.front();
    EXPECT_EQ(request.productId, 10);
    EXPECT_EQ(request.folder, (Peer(store).mTempFolder / "Alpha").string());
    EXPECT_EQ(request.component, "presets");
    // These checks run before the message loop, so they see the state right after the request and
    // before any report.
    EXPECT_EQ(store.GetPageState(), OrvantaController::DownloadingPage);
    EXPECT_TRUE(Peer(store).mDownloadPending[10]);
    EXPECT_EQ(Matching(mView.mCalls, "PackDownloading"), Calls{"PackDownloading(1)"});
    EXPECT_FALSE(PageCalls("ResetProgress").empty());

    ASSERT_TRUE(mManager.mDownload.RunUntilEnds(1));
    EXPECT_EQ(PageCalls("SetProgress"),
              (Calls{"SetProgress(0.250000)", "SetProgress(0.500000)", "SetProgress(1.000000)"}));
    // The same fraction has to reach the pack's entry in the list as well as the page.
    const Calls listProgress =
        Matching(mListViews[OrvantaController::kAllPacksListName]->mCalls, "Progress(Alpha,0.5");
    EXPECT_EQ(listProgress.size(), 1u);
    EXPECT_TRUE(store.CheckPackPreviewFlag("Alpha", true));
    // The two presets of the fixture pack are in the database, marked hidden.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 1"), "2");
    EXPECT_EQ(mView.mRows.size(), 2u);
    EXPECT_EQ(store.GetPageState(), OrvantaController::ForSalePreviewPage);
    EXPECT_EQ(Matching(mView.mCalls, "PackDownloading"),
              (Calls{"PackDownloading(1)", "PackDownloading(0)"}));
    EXPECT_FALSE(Peer(store).mDownloadPending[10]);
    // The request named the presets component, so no samples may have arrived.
    EXPECT_FALSE(fs::exists(Peer(store).mTempFolder / "Alpha" / "Samples"));

    // The hidden presets show only while the store is open.
    Peer(store).mStoreOpen = false;
    EXPECT_EQ(store.GetHiddenPresetCondition(false).GetText(), "(pi.hide_in_browser = 0)");
}

// Files found in place decide the page without a request: Alpha's preview shows as a pack for
// sale, and Gamma's full files show as a free pack. The second case runs on a store that is
// already open.
TEST_F(OrvantaStoreTest, PacksWhoseFilesAreThereNeedNoDownload)
{
    struct Case
    {
        const char* pack;
        bool inFreeList;
        bool preview;
        PageState state;
    };

    for (const Case& c : {Case{"Alpha", false, true, OrvantaController::ForSalePreviewPage},
                          Case{"Gamma", true, false, OrvantaController::FreePreviewPage}})
    {
        PlaceDownloadedPack(c.pack, c.preview);
        mController->SetStoreOpen(true);
        // Select needs the list the pack is chosen from, since Gamma is selected in the free list.
        Peer peer(*mController);
        Select(c.inFreeList ? peer.mFreePacks : peer.mAllPacks, c.pack);
        EXPECT_EQ(mController->GetPageState(), c.state) << c.pack;
        EXPECT_TRUE(mManager.mDownload.mRequests.empty()) << c.pack;
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack "
                         "WHERE p.name = '" +
                         std::string(c.pack) + "'"),
                  "2");
    }
}

// What is asked for depends on what is there: with no files the component is empty and everything
// comes, while a pack with only its preview asks for its samples.
TEST_F(OrvantaStoreTest, OwnedPacksAreDownloadedWhole)
{
    OrvantaController& store = *mController;
    mManager.mOwned = {20, 21};
    mManager.mDownload.SetFixture(20, WriteFixturePack("Owned One"));
    mManager.mDownload.SetFixture(21, WriteFixturePack("Owned Two"));
    // Places only the preview of the second pack, so its later request differs from the first.
    PlaceDownloadedPack("Owned Two", true);
    store.SetStoreOpen(true);

    Select(Peer(store).mLibraryPacks, "Owned One");
    ASSERT_EQ(mManager.mDownload.mRequests.size(), 1u);
    EXPECT_EQ(mManager.mDownload.mRequests[0].component, "");
    EXPECT_FALSE(
        Matching(mListViews[OrvantaController::kAllPacksListName]->mCalls, "State(Owned One,5)")
            .empty());
    ASSERT_TRUE(mManager.mDownload.RunUntilEnds(1));
    // After a whole download the pack's presets no longer count as a preview.
    EXPECT_TRUE(store.CheckPackPreviewFlag("Owned One", false));
    EXPECT_TRUE(
        fs::exists(Peer(store).mTempFolder / "Owned One" / "Samples" / "Owned One" / "a.wav"));
    EXPECT_EQ(store.GetPageState(), OrvantaController::OwnedPage);

    // Only its preview there: the samples are asked for.
    Select(Peer(store).mLibraryPacks, "Owned Two");
    ASSERT_EQ(mManager.mDownload.mRequests.size(), 2u);
    EXPECT_EQ(mManager.mDownload.mRequests[1].component, "samples");
    ASSERT_TRUE(mManager.mDownload.RunUntilEnds(2));
    EXPECT_TRUE(store.CheckPackPreviewFlag("Owned Two", false));
    EXPECT_EQ(store.GetPageState(), OrvantaController::OwnedPage);
}

// The first failure keeps the pack pending and starts the retry timer; the second ends the
// attempt, with no timer left for a third.
TEST_F(OrvantaStoreTest, ADownloadThatDoesNotStartIsTriedOnceMore)
{
    OrvantaController& store = *mController;
    mManager.mDownload.mOutcome = FakePackDownload::Outcome::NotStart;
    store.SetStoreOpen(true);
    Select(Peer(store).mAllPacks, "Alpha");
    EXPECT_EQ(mManager.mDownload.mRequests.size(), 1u);
    EXPECT_TRUE(Peer(store).mDownloadPending[10]);
    EXPECT_TRUE(store.isTimerRunning(OrvantaController::kDownloadRetryTimerId));
    // With nothing on its way, the page stays on the chosen pack and shows no download.
    EXPECT_EQ(store.GetPageState(), OrvantaController::PackChosenPage);

    ASSERT_TRUE(FakePackDownload::RunMessageLoopUntil(
        [&]() { return mManager.mDownload.mRequests.size() == 2; }));
    EXPECT_FALSE(store.isTimerRunning(OrvantaController::kDownloadRetryTimerId));
    EXPECT_FALSE(Peer(store).mDownloadPending[10]);
    EXPECT_EQ(store.GetPageState(), OrvantaController::PackChosenPage);
}

// A failed download drops the pack back to its chosen page. Reports nobody waited for must not
// change a pack's files or state.
TEST_F(OrvantaStoreTest, FailedAndUnexpectedReports)
{
    OrvantaController& store = *mController;
    mManager.mDownload.mOutcome = FakePackDownload::Outcome::Fail;
    store.SetStoreOpen(true);
    Select(Peer(store).mAllPacks, "Alpha");
    ASSERT_EQ(store.GetPageState(), OrvantaController::DownloadingPage);
    // A requested install cannot follow a failed download, so the failure has to clear this flag.
    Peer(store).mInstallRequested = true;
    ASSERT_TRUE(mManager.mDownload.RunUntilEnds(1));
    EXPECT_EQ(store.GetPageState(), OrvantaController::PackChosenPage);
    EXPECT_FALSE(Peer(store).mInstallRequested);
    EXPECT_FALSE(Peer(store).mDownloadPending[10]);

    // A report of a pack not pending only resets its progress.
    auto& all = mListViews[OrvantaController::kAllPacksListName]->mCalls;
    all.clear();
    // Beta's report claims success, but Beta was not pending: its progress goes back to 0 and its
    // presets are not added.
    store.OnDownloadFinished(11, true, "presets");
    EXPECT_EQ(all, Calls{"Progress(Beta,0.000000)"});
    EXPECT_FALSE(store.CheckPackPreviewFlag("Beta", true));

    // Reports of no catalogue pack are ignored.
    all.clear();
    store.SetDownloadProgress(999, 0.5f);
    store.OnDownloadFinished(999, true, "");
    EXPECT_TRUE(all.empty());
    // Looked up with count because operator[] would itself add an entry for 999.
    EXPECT_EQ(Peer(store).mDownloadPending.count(999), 0u);
}

// Fractions out of range must not reach the page as they are: -0.5 and NaN stop the progress
// display, and 1.5 is shown as 1.
TEST_F(OrvantaStoreTest, ProgressFractionsAreClamped)
{
    OrvantaController& store = *mController;
    mManager.mDownload.SetFixture(10, WriteFixturePack("Alpha"));
    mManager.mDownload.mFractions = {-0.5f, std::numeric_limits<float>::quiet_NaN(), 1.5f};
    store.SetStoreOpen(true);
    Select(Peer(store).mAllPacks, "Alpha");
    // Drops the calls made when the download began, so the list starts with the first reported
    // fraction.
    mView.mPackPage->mCalls.clear();
    ASSERT_TRUE(mManager.mDownload.RunUntilEnds(1));
    Calls progress;
    // Collects SetProgress and StopProgress in order but leaves out ResetProgress, whose name also
    // contains "Progress(".
    for (const auto& call : mView.mPackPage->mCalls)
        if (call.find("Progress(") != std::string::npos && call.rfind("Reset", 0) != 0)
            progress.push_back(call);
    const Calls expected{"StopProgress()", "StopProgress()", "SetProgress(1.000000)"};
    ASSERT_GE(progress.size(), expected.size());
    // Only the first three are compared, since the end of the download may add further calls.
    EXPECT_EQ(Calls(progress.begin(), progress.begin() + 3), expected);
}

// Owned packs that finish without being selected wait in a queue that the install timer works
// through, in the order they finished.
TEST_F(OrvantaStoreTest, OwnedPacksCompletingInTheBackgroundAreQueued)
{
    OrvantaController& store = *mController;
    mManager.mOwned = {20, 21};
    store.SetStoreOpen(true);
    // Marked pending by hand, since a report for a pack that is not pending is not acted on.
    for (const std::int32_t id : {20, 21})
        store.SetDownloadPending(id, true);
    store.OnDownloadFinished(20, true, "");
    EXPECT_TRUE(store.isTimerRunning(OrvantaController::kInstallTimerId));
    store.OnDownloadFinished(21, true, "samples");
    // The message loop has not run yet, so the timer cannot have taken anything from the queue.
    // Both a whole download and one of samples are queued.
    EXPECT_EQ(Peer(store).mInstallQueue, (std::deque<std::int32_t>{20, 21}));
    EXPECT_FALSE(Peer(store).mDownloadPending[20]);
    EXPECT_FALSE(Peer(store).mDownloadPending[21]);
    EXPECT_FALSE(
        Matching(mListViews[OrvantaController::kLibraryListName]->mCalls, "Progress(Owned Two,1.0")
            .empty());
    // The timer stops itself once the queue is empty.
    ASSERT_TRUE(FakePackDownload::RunMessageLoopUntil(
        [&store]() { return !store.isTimerRunning(OrvantaController::kInstallTimerId); }));
    EXPECT_TRUE(Peer(store).mInstallQueue.empty());
}

// The reports are held back until the controller is gone, then released. They must be dropped
// without touching the destroyed controller.
TEST_F(OrvantaStoreTest, ReportsAfterTheControllerWentAreDropped)
{
    mManager.mDownload.SetFixture(10, WriteFixturePack("Alpha"));
    mManager.mDownload.Hold();
    mController->SetStoreOpen(true);
    Select(Peer(*mController).mAllPacks, "Alpha");
    ASSERT_EQ(mManager.mDownload.mRequests.size(), 1u);
    // Copied now, because the path cannot be read after the reset.
    const fs::path temp = Peer(*mController).mTempFolder;
    mController.reset();
    EXPECT_FALSE(fs::exists(temp));
    mManager.mDownload.Release();
    ASSERT_TRUE(mManager.mDownload.RunUntilEnds(1));
}

// Without a folder of its own the controller must log an error and download nothing. One case
// empties the path; the other puts a link where the tmp folder belongs.
TEST_F(OrvantaStoreTest, NoDownloadWithoutAPrivateFolder)
{
    struct Case
    {
        const char* what;
        // Receives the path of the tmp folder before the store opens; null means the planned path
        // is emptied instead.
        std::function<void(const fs::path&)> prepare;
        const char* category;
        const char* line;
    };

    const fs::path outside = mData.Path() / "elsewhere";
    fs::create_directories(outside);
    for (const Case& c :
         {Case{"empty path", nullptr, "orvanta",
               "Can't download pack \"Alpha\" product id 10 : - no temporary folder"},
          Case{"tmp is a link",
               [&](const fs::path& tmp) { fs::create_directory_symlink(outside, tmp); }, "init",
               "OrvantaController: failed to create temporary directory: "}})
    {
        // The old controller goes first, so its clean-up cannot meet the link made for the new
        // one.
        mController.reset();
        mController = std::make_unique<OrvantaController>(mCatalogue.CataloguePath(), &mManager,
                                                          std::vector<std::string>{"Veltrane V2"});
        const fs::path tmp = Peer(*mController).mTempFolder.parent_path();
        if (c.prepare)
        {
            // Only the parent is created, since the link itself has to take the place of tmp.
            fs::create_directories(tmp.parent_path());
            c.prepare(tmp);
        }
        else
        {
            Peer(*mController).mTempFolder.clear();
        }
        Support::LogCapture capture;
        mController->UpdatePurchasablePacks({StorePack(10, "Alpha")});
        mController->SetStoreOpen(true);
        mController->RefreshCatalogue(true);
        Select(Peer(*mController).mAllPacks, "Alpha");
        EXPECT_TRUE(capture.Contains(c.category, LogLevel::Error, c.line)) << c.what;
        EXPECT_TRUE(mManager.mDownload.mRequests.empty()) << c.what;
        // Checked again after the controller is destroyed: neither creating nor removing the
        // folder may work through the link.
        EXPECT_TRUE(fs::is_empty(outside)) << c.what;
        mController.reset();
        EXPECT_TRUE(fs::is_empty(outside)) << c.what;
        std::error_code error;
        // Removes the link itself and not the folder it points to. The error code keeps a failed
        // removal from throwing.
        fs::remove(tmp, error);
    }
}

// Destroying the controller deletes its folder with everything in it, but a link inside is removed
// as a link and the files behind it stay.
TEST_F(OrvantaStoreTest, RemovalDoesNotFollowLinks)
{
    const fs::path outside = mData.Path() / "kept";
    Support::PresetsRootBuilder(outside).WriteText("file.txt", "keep");
    ASSERT_TRUE(mController->CreateTemporaryFolder());
    const fs::path temp = Peer(*mController).mTempFolder;
    fs::create_directory_symlink(outside, temp / "link");
    fs::create_directories(temp / "pack" / "Presets");
    mController.reset();
    // symlink_status does not follow links, so even a dangling link left at this path would be
    // noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
    EXPECT_TRUE(fs::exists(outside / "file.txt"));
}

// A broken preset and 10000 text files sit beside the two real presets, and only those two may
// enter the database.
TEST_F(OrvantaStoreTest, PackFoldersWithManyEntriesThatAreNoPresets)
{
    OrvantaController& store = *mController;
    const fs::path pack = WriteFixturePack("Alpha", true);
    Support::PresetsRootBuilder presets(pack / "Presets");
    presets.WriteText("Veltrane V2/Factory/Alpha/broken", "not a preset");
    for (int i = 0; i < 10000; ++i)
        std::ofstream(pack / "Presets" / "Veltrane V2" / "Factory" / "Alpha" /
                      ("note" + std::to_string(i) + ".txt"))
            << i;
    // Created before the opening so that the pack can be copied to where AddPackPresetsToDB looks
    // for it.
    ASSERT_TRUE(store.CreateTemporaryFolder());
    fs::copy(pack, Peer(store).mTempFolder / "Alpha", fs::copy_options::recursive);
    store.SetStoreOpen(true);
    store.AddPackPresetsToDB(10, true);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 1"), "2");
}

// Alpha's only preset here lies in the installed presets root, not in the temporary folder. Adding
// the pack, as a preview or whole, must leave that preset visible in the browser.
TEST_F(OrvantaStoreTest, InstalledPresetsAreNeverScannedAsPreviews)
{
    OrvantaController& store = *mController;
    Support::PresetsRootBuilder installed(store.mModel.mPresetsRoot);
    installed.Write("Veltrane V2/Factory/Alpha/Installed",
                    Support::PresetsRootBuilder::MakePreset("Installed", "Alpha", true));
    for (const bool preview : {true, false})
        store.AddPackPresetsToDB(10, preview);
    EXPECT_EQ(Scalar("SELECT hide_in_browser FROM Preset_Id WHERE name = 'Installed'"), "0");
}
