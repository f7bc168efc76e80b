/*
 * Drives the pack side of an OrvantaController against a temporary catalogue, a recording preset
 * manager and folders on disk. Most tests feed packs in through UpdatePurchasablePacks, adjust
 * catalogue rows, files or ownership directly, and then read back lookups, states, view calls or
 * usage events. LoadPackShortInfos copies catalogue data into short records held in memory, so a
 * direct row change shows up in those lookups only after a reload. State that has no public
 * setter, such as the temporary folder, current pack, page state and store-open flags, is set
 * through Peer. The controller keeps pointers to the manager and the view, so it has to be
 * destroyed before either of them.
 */
#include "CLog.h"
#include "ControllerTestSupport.h"
#include "LogCapture.h"
#include "Orvanta/controller/OrvantaController.h"
#include "Orvanta/controller/OrvantaControllerTestAccess.h"
#include "RecordingStoreViews.h"
#include "TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>

using namespace Kestavo::JuceKestavoLib;
using Peer = OrvantaControllerTestAccess;
namespace Support = Kestavo::TestSupport;
namespace fs = std::filesystem;

namespace
{
/** Owned packs by a fixed set; demo-song URLs as handed over. */
class StorePresetManager : public Support::UsageRecordingPresetManager
{
public:
    // Works in place on the caller's set: ids missing from mOwned are erased and the rest stay.
    // With mOwned {11}, a set {10, 11} comes back as {11}. The kind is ignored, so ownership here
    // does not depend on it.
    void FilterOwnedPacks(std::set<std::int32_t>& productIds, std::int32_t /*kind*/) override
    {
        std::erase_if(productIds, [this](std::int32_t id) { return mOwned.count(id) == 0; });
    }

    // Keeps each URL in call order, empty ones included, so a test can tell "handed over an empty
    // URL" from "never called".
    void SetDemoSongUrl(const std::string& url) override { mDemoUrls.push_back(url); }

    std::set<std::int32_t> mOwned;
    std::vector<std::string> mDemoUrls;
};

// The baseline for a pack that is for sale: both prices are equal and no genres or demo songs are
// set. Tests change just the field they are about. The hash is the product id, so packs with
// different ids also differ in hash.
PresetPackInfo PlainPack(std::int32_t id, std::string name)
{
    PresetPackInfo pack;
    pack.mProductId = id;
    pack.mName = std::move(name);
    pack.mPrice = "$10";
    pack.mBasePrice = "$10";
    pack.mHash = id;
    pack.mHashComputed = true;
    return pack;
}

// Creates the missing parent folders and replaces any earlier content. The stream is a temporary
// that closes at the end of its statement, so the text is on disk before the next call reads it.
void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Binary mode keeps the bytes as they are, so a test can compare the exact text. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class OrvantaControllerPacksTest : public ::testing::Test
{
protected:
    // The controller receives the catalogue path and a pointer to the manager, which is why both
    // members are declared before it.
    OrvantaControllerPacksTest()
        : mCatalogue(Support::CatalogueFixture::kDeferOpen)
        , mController(std::make_unique<OrvantaController>(mCatalogue.CataloguePath(), &mManager,
                                                          std::vector<std::string>{"Veltrane V2"}))
    {
        // Points downloads into the test's own folder. It must exist before a test asks for its
        // canonical path or writes below it.
        Peer(*mController).mTempFolder = mTemp.Path() / "store";
        fs::create_directories(Peer(*mController).mTempFolder);
    }

    // Ends the controller while the manager, catalogue and folders are still alive. Tests that
    // hand it a local view reset it earlier, because that view is gone by the time this runs.
    ~OrvantaControllerPacksTest() override { mController.reset(); }

    /** Factory presets of a pack in the catalogue, so that it counts as installed. */
    void AddFactoryPresets(std::int32_t packKey, const std::string& pack,
                           const std::vector<std::string>& paths, bool hidden = false)
    {
        // An ASSERT in this helper leaves only the helper, not the calling test; the failure is
        // still recorded.
        Database& db = mController->mModel.mCatalogue;
        // OR IGNORE lets a pack be added again under the same key without an error. The key (501
        // in the tests) is separate from the store's product id (10, for example); the two sides
        // share only the pack's name.
        SqlQuery packRow("INSERT OR IGNORE INTO Packs (key_id, name, factory) VALUES (");
        packRow.Bind(packKey).Append(", ").Bind(pack).Append(", 1)");
        ASSERT_EQ(db.execute(packRow), 0);
        for (const auto& path : paths)
        {
            // Values are bound, not pasted into the text, so paths such as "Alpha/Bob's
            // Lead.vpreset" need no quoting.
            SqlQuery preset("INSERT INTO Preset_Id (name, pack, file_path, instrument_key, "
                            "sound_designer, time_last_save, hide_in_browser, comment) VALUES (");
            // The name is the file name without folder and extension: "Alpha/One.vpreset" is
            // stored as "One". The comment is built from the path, so a test can predict it.
            preset.Bind(fs::path(path).stem().string())
                .Append(", ")
                .Bind(packKey)
                .Append(", ")
                .Bind(path)
                .Append(", 1, 0, 0, ")
                .Bind(hidden ? 1 : 0)
                .Append(", ")
                .Bind("comment of " + path)
                .Append(")");
            ASSERT_EQ(db.execute(preset), 0);
        }
    }

    // Changes the catalogue behind the controller's back. Call LoadPackShortInfos afterwards if
    // the test reads the short records.
    void Exec(const std::string& sql) { ASSERT_EQ(mController->mModel.mCatalogue.execute(sql), 0); }

    // A downloaded pack has its own folder: "Alpha" gives Alpha/Presets/Alpha.json below the
    // temporary folder.
    fs::path DownloadedFile(const std::string& name) const
    {
        return Peer(*mController).mTempFolder / name / "Presets" / (name + ".json");
    }

    // Installed packs keep their description directly in the presets root, so "Alpha" gives
    // Alpha.json there.
    fs::path InstalledFile(const std::string& name) const
    {
        return mController->mModel.mPresetsRoot / (name + ".json");
    }

    // Declared first so that JUCE is running before the other members are built and is shut down
    // after they are gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    Support::TempFolder mTemp;
    Support::CatalogueFixture mCatalogue;
    StorePresetManager mManager;
    std::unique_ptr<OrvantaController> mController;
};

/** Calls the controller's lookups while the short records reload. */
class LookupsDuringReload : public Kestavo::ILogMessageSink
{
public:
    // Debug level is needed because the probe waits for the text of an SQL statement to pass
    // through the log.
    explicit LookupsDuringReload(OrvantaController& store)
        : mStore(store)
    {
        Kestavo::CLog::GetInstance().SetMessageSink(this, LogLevel::Debug);
    }

    // Unregisters the probe, so that the logger, which outlives it, is not left with a pointer to
    // a dead object.
    ~LookupsDuringReload() override { Kestavo::CLog::GetInstance().SetMessageSink(nullptr); }

    // Runs inside the reload, on the log line of its SELECT, which is the moment when the short
    // records are being rebuilt. Each line is kept as "category|level|text", for example
    // "database|3|...".
    void OnLogMessage(std::string_view category, LogLevel level, std::string_view text) override
    {
        mLines.emplace_back(std::string(category) + "|" + std::to_string(int(level)) + "|" +
                            std::string(text));
        if (!mAsked && text.find("SELECT name, price") != std::string_view::npos)
        {
            // Set before the lookups, since they write log lines themselves and so come back into
            // this method. Set afterwards, the flag could not stop a second round of questions.
            mAsked = true;
            // The lookups run in the written order, as a braced list is evaluated from left to
            // right; the expected answers follow the same order.
            mAnswers = {mStore.PackIsFree(10) ? "1" : "0", mStore.PackIsInCart(10) ? "1" : "0",
                        mStore.GetPackName(10), std::to_string(mStore.GetPackProductId("Alpha"))};
        }
    }

    OrvantaController& mStore;
    bool mAsked = false;
    std::vector<std::string> mAnswers;
    std::vector<std::string> mLines;
};
} // namespace

// Checks hits and misses of the four lookups. A hit logs nothing; a miss logs an error and returns
// -1, an empty name or false.
TEST_F(OrvantaControllerPacksTest, LookupsInTheShortRecords)
{
    OrvantaController& store = *mController;
    PresetPackInfo free = PlainPack(11, "Bob's Free");
    free.mIsFree = true;
    store.UpdatePurchasablePacks({PlainPack(10, "Alpha"), free});
    // Has to come before the reload, because PackIsInCart answers from the short records and not
    // from this row.
    Exec("UPDATE Purchasable_Packs SET in_cart=1 WHERE product_id=10");
    store.LoadPackShortInfos();

    // Starts after the reload, so the reload's own log lines cannot spoil the check that hits are
    // silent.
    Support::LogCapture capture;
    EXPECT_EQ(store.GetPackProductId("Alpha"), 10);
    EXPECT_EQ(store.GetPackProductId("Bob's Free"), 11);
    EXPECT_EQ(store.GetPackName(11), "Bob's Free");
    EXPECT_TRUE(store.PackIsFree(11));
    EXPECT_FALSE(store.PackIsFree(10));
    EXPECT_TRUE(store.PackIsInCart(10));
    EXPECT_TRUE(capture.Lines().empty()) << capture.Dump();

    EXPECT_EQ(store.GetPackProductId("Missing"), -1);
    EXPECT_TRUE(capture.Contains("orvanta", LogLevel::Error,
                                 "[GetPackProductId] Cannot find pack Missing"));
    EXPECT_EQ(store.GetPackName(0), "");
    EXPECT_TRUE(capture.Contains("orvanta", LogLevel::Error, "[GetPackName] Cannot find pack 0"));
    EXPECT_FALSE(store.PackIsFree(99));
    EXPECT_TRUE(capture.Contains("[PackIsFree] Cannot find pack 99"));
    EXPECT_FALSE(store.PackIsInCart(99));
    EXPECT_TRUE(capture.Contains("[PackIsInCart] Cannot find pack 99"));
}

// A lookup made while the short records are being rebuilt must not read half-filled data. It gives
// the same neutral answer as a miss and logs that it was called during the update.
TEST_F(OrvantaControllerPacksTest, LookupsDuringTheReloadAnswerNeutral)
{
    OrvantaController& store = *mController;
    PresetPackInfo alpha = PlainPack(10, "Alpha");
    // Makes the true answer "1", so that the "0" given during the reload is plainly the neutral
    // one.
    alpha.mIsFree = true;
    store.UpdatePurchasablePacks({alpha});
    store.LoadPackShortInfos();
    // Shows that the lookup works between reloads; the -1 seen by the probe then comes from the
    // timing, not from a missing pack.
    ASSERT_EQ(store.GetPackProductId("Alpha"), 10);

    LookupsDuringReload probe(store);
    // This second reload is the one that the probe interrupts.
    store.LoadPackShortInfos();
    ASSERT_TRUE(probe.mAsked);
    EXPECT_EQ(probe.mAnswers, (std::vector<std::string>{"0", "0", "", "-1"}));
    for (const char* line : {"database|3|PackIsFree called during update for productid 10",
                             "database|3|PackIsInCart called during update for productid 10",
                             "database|3|GetPackName called during update for productid 10",
                             "database|3|GetPackProductId during update for pack Alpha"})
        EXPECT_NE(std::find(probe.mLines.begin(), probe.mLines.end(), line), probe.mLines.end())
            << line;
}

// Runs the single-value queries on a pack, with quotes in URLs, paths and genre names to show that
// they survive the SQL.
TEST_F(OrvantaControllerPacksTest, OwnershipCartDemoSongAndComment)
{
    OrvantaController& store = *mController;
    PresetPackInfo alpha = PlainPack(10, "Alpha");
    alpha.mDemoSongs = {{"Intro", "intro.mp3", "", "https://example.invalid/alpha'1.mp3"},
                        {"Second", "second.mp3", "", "https://example.invalid/alpha2.mp3"}};
    store.UpdatePurchasablePacks({alpha, PlainPack(11, "Beta")});
    mManager.mOwned = {11};
    EXPECT_TRUE(store.IsPackOwned(11));
    EXPECT_FALSE(store.IsPackOwned(10));

    // Just the id of the current pack is set. The answers below follow the row changes without a
    // reload, so they are read from the catalogue.
    Peer(store).mCurrentPack.mProductId = 10;
    EXPECT_FALSE(store.IsCurrentPackInCart());
    Exec("UPDATE Purchasable_Packs SET in_cart=1 WHERE product_id=10");
    EXPECT_TRUE(store.IsCurrentPackInCart());
    // Only the value 1 counts as being in the cart; 2 is not taken as true.
    Exec("UPDATE Purchasable_Packs SET in_cart=2 WHERE product_id=10");
    EXPECT_FALSE(store.IsCurrentPackInCart());

    // Pack 10 has two songs and the first one's URL is handed over. Pack 11 has none and hands
    // over an empty URL, so the earlier one does not stay in place.
    store.UpdateDemoSongUrl();
    Peer(store).mCurrentPack.mProductId = 11;
    store.UpdateDemoSongUrl();
    EXPECT_EQ(mManager.mDemoUrls,
              (std::vector<std::string>{"https://example.invalid/alpha'1.mp3", ""}));

    const std::string path = mCatalogue.PresetPath("Alpha/Bob's Lead.vpreset");
    AddFactoryPresets(501, "Alpha", {path});
    EXPECT_EQ(store.GetPresetComment(path), "comment of " + path);
    // A path without a row gives an empty comment.
    EXPECT_EQ(store.GetPresetComment(mCatalogue.PresetPath("Alpha/Other.vpreset")), "");

    // Genre lookups with quotes in the names.
    PresetPackInfo rock = PlainPack(12, "Rock");
    rock.mGenres = {{"Rock 'n' Roll", {"Bob's Blues"}}};
    store.UpdatePurchasablePacks({alpha, PlainPack(11, "Beta"), rock});
    EXPECT_EQ(store.GetGenreOfSubgenre("Bob's Blues"), std::optional<std::string>("Rock 'n' Roll"));
    EXPECT_EQ(store.GetSubgenresOfGenre("Rock 'n' Roll"),
              (std::vector<std::string>{"Bob's Blues"}));
}

// Covers the JSON description of a pack in both places, downloaded and installed, including
// missing and unreadable files.
TEST_F(OrvantaControllerPacksTest, DescriptionFileChecks)
{
    OrvantaController& store = *mController;
    store.UpdatePurchasablePacks({PlainPack(10, "Alpha"), PlainPack(11, "Beta")});
    store.LoadPackShortInfos();

    // Downloaded copies: missing flag counts as no preview; no JSON counts as no preview.
    WriteText(DownloadedFile("Alpha"), R"({"version":"1"})");
    EXPECT_TRUE(store.IsPackDownloaded("Alpha"));
    EXPECT_TRUE(store.CheckPackPreviewFlag("Alpha", false));
    EXPECT_FALSE(store.CheckPackPreviewFlag("Alpha", true));
    EXPECT_TRUE(store.SetPackPreviewFlag("Alpha", true));
    // The flag is added and the version kept. The text is compact with its keys in alphabetical
    // order, so is_preview comes first although it was added last.
    EXPECT_EQ(ReadText(DownloadedFile("Alpha")), R"({"is_preview":true,"version":"1"})");
    EXPECT_TRUE(store.CheckPackPreviewFlag("Alpha", true));

    WriteText(DownloadedFile("Beta"), "not json");
    {
        Support::LogCapture capture;
        EXPECT_TRUE(store.CheckPackPreviewFlag("Beta", false));
        EXPECT_TRUE(capture.Contains("[INVALID JSON] The json file is not valid "));
    }

    // A missing file is never created.
    EXPECT_FALSE(store.IsPackDownloaded("Gamma"));
    // Setting the flag on a missing file fails, and not even the pack's folder appears.
    EXPECT_FALSE(store.SetPackPreviewFlag("Gamma", true));
    // With no file at all, even the question "is it no preview?" is answered false, unlike for
    // Beta, whose file exists but does not parse.
    EXPECT_FALSE(store.CheckPackPreviewFlag("Gamma", false));
    EXPECT_FALSE(fs::exists(Peer(*mController).mTempFolder / "Gamma"));

    // Installed copies: a file without presets of the pack in the catalogue is stale.
    WriteText(InstalledFile("Alpha"), R"({"version":"1"})");
    WriteText(InstalledFile("Beta"), R"({"version":"1"})");
    // Only Alpha gets a preset row. Beta has a description file but no presets, which makes its
    // file stale.
    AddFactoryPresets(501, "Alpha", {mCatalogue.PresetPath("Alpha/One.vpreset")});
    store.LoadPackShortInfos();
    EXPECT_TRUE(store.IsPackInstalled("Alpha"));
    EXPECT_FALSE(store.IsPackInstalled("Beta"));
    // The stale file is deleted, not just ignored, so asking about installed packs can change the
    // disk.
    EXPECT_FALSE(fs::exists(InstalledFile("Beta")));
    EXPECT_TRUE(fs::exists(InstalledFile("Alpha")));
    EXPECT_FALSE(store.IsPackInstalled("Gamma"));
}

// Names that would leave the folder, or cannot be a single file name, are refused by all four file
// methods.
TEST_F(OrvantaControllerPacksTest, UnsafePackNamesTouchNoFile)
{
    OrvantaController& store = *mController;
    // A file where "../x" would lead from the temporary folder and the presets root.
    WriteText(Peer(*mController).mTempFolder / "x" / "Presets" / "x.json", R"({"version":"1"})");
    WriteText(mController->mModel.mPresetsRoot.parent_path() / "x.json", R"({"version":"1"})");
    // The length is given because a plain C string would end at the NUL and leave just "a".
    const std::string nulName("a\0b", 3);
    Support::LogCapture capture;
    for (const std::string& name :
         {std::string("../x"), std::string("a/b"), std::string(""), std::string(".."), nulName})
    {
        // The second round shows that the message is logged once per name: 5 names, 2 rounds and 4
        // calls make 40 refusals but 5 log lines.
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_FALSE(store.IsPackDownloaded(name));
            EXPECT_FALSE(store.IsPackInstalled(name));
            EXPECT_FALSE(store.CheckPackPreviewFlag(name, false));
            EXPECT_FALSE(store.SetPackPreviewFlag(name, true));
        }
    }
    EXPECT_EQ(capture.Count("The pack name is no file name"), 5u) << capture.Dump();
    // IsPackInstalled deletes stale description files. From the presets root "../x" leads to this
    // one, so its survival shows that the name was refused before the disk was touched.
    EXPECT_TRUE(fs::exists(mController->mModel.mPresetsRoot.parent_path() / "x.json"));
    EXPECT_EQ(ReadText(Peer(*mController).mTempFolder / "x" / "Presets" / "x.json"),
              R"({"version":"1"})");
}

// Gives five packs one distinguishing trait each and checks the state computed for one pack, then
// for the whole catalogue.
TEST_F(OrvantaControllerPacksTest, PackStates)
{
    OrvantaController& store = *mController;
    PresetPackInfo free = PlainPack(12, "Free");
    free.mIsFree = true;
    store.UpdatePurchasablePacks({PlainPack(10, "Installed"), PlainPack(11, "Owned"), free,
                                  PlainPack(13, "Carted"), PlainPack(14, "Sale")});
    Exec("UPDATE Purchasable_Packs SET in_cart=1 WHERE product_id=13");
    // Being installed takes both parts: preset rows under the pack's name and the description
    // file.
    AddFactoryPresets(501, "Installed", {mCatalogue.PresetPath("Installed/One.vpreset")});
    WriteText(InstalledFile("Installed"), R"({"version":"1"})");
    store.LoadPackShortInfos();
    // Pack 10 is owned as well as installed, so its case also shows that Installed wins over
    // OwnedPack.
    mManager.mOwned = {10, 11};

    const std::pair<std::int32_t, PackState> cases[] = {{10, OrvantaController::Installed},
                                                        {11, OrvantaController::OwnedPack},
                                                        {12, OrvantaController::FreePack},
                                                        {13, OrvantaController::InCartPack},
                                                        {14, OrvantaController::ForSale}};
    for (const auto& [id, state] : cases)
    {
        store.UpdatePackState(id);
        EXPECT_EQ(Peer(store).mPackStates[id], state) << id;
    }

    // The refresh computes every pack's state and keeps it in the short records.
    Peer(store).mPackStates.clear();
    store.RefreshCatalogue(false);
    // The same states as numbers: installed 3, owned 2, free 1, in the cart 8 and for sale 0.
    const std::pair<const char*, std::int32_t> records[] = {
        {"Installed", 3}, {"Owned", 2}, {"Free", 1}, {"Carted", 8}, {"Sale", 0}};
    for (const auto& [name, state] : records)
        EXPECT_EQ(store.GetPresetPackShortInfo(name).mState, state) << name;
    EXPECT_EQ(Peer(store).mPackStates.size(), 5u);
}

// The current pack's state depends on the page that shows it, and on some pages also on the
// downloaded files or on ownership.
TEST_F(OrvantaControllerPacksTest, CurrentPackStateByPageState)
{
    OrvantaController& store = *mController;
    store.UpdatePurchasablePacks({PlainPack(10, "Alpha")});
    store.LoadPackShortInfos();
    Peer(store).mCurrentPack.mProductId = 10;
    Peer(store).mSelectedPackName = "Alpha";

    struct Case
    {
        PageState pageState;
        bool downloaded;
        bool owned;
        // The state's number, or -1 when the page must leave the pack without an entry.
        std::int32_t expected;
    };

    // The installed page gives 3 with a downloaded copy and 2 without one. The chosen-pack page
    // gives 2 for an owned pack and 0 for one that is not.
    const Case cases[] = {
        {PageState::FreePreviewPage, false, false, 1}, {PageState::OwnedPage, false, false, 2},
        {PageState::InstalledPage, false, false, 2},   {PageState::InstalledPage, true, false, 3},
        {PageState::PackChosenPage, false, true, 2},   {PageState::PackChosenPage, false, false, 0},
        {PageState::NoPackPage, false, false, -1},
    };
    for (const Case& c : cases)
    {
        // Entries, ownership and files are all reset for each case, so no result can be left over
        // from the one before.
        Peer(store).mPackStates.clear();
        Peer(store).mPageState = c.pageState;
        mManager.mOwned.clear();
        if (c.owned)
            mManager.mOwned.insert(10);
        fs::remove_all(Peer(*mController).mTempFolder / "Alpha");
        if (c.downloaded)
            WriteText(DownloadedFile("Alpha"), R"({"version":"1"})");
        store.UpdateCurrentPackState();
        // Looks with count, since operator[] would insert the very entry whose absence is being
        // checked.
        if (c.expected < 0)
            EXPECT_EQ(Peer(store).mPackStates.count(10), 0u);
        else
            EXPECT_EQ(StateValue(Peer(store).mPackStates[10]), c.expected)
                << StateValue(c.pageState);
    }

    // Free by the current record, then in the cart by the catalogue.
    Peer(store).mPageState = OrvantaController::PackChosenPage;
    Peer(store).mCurrentPack.mIsCurrentlyFree = true;
    store.UpdateCurrentPackState();
    EXPECT_EQ(Peer(store).mPackStates[10], OrvantaController::FreePack);
    // Cleared so that only the cart row can account for the next state.
    Peer(store).mCurrentPack.mIsCurrentlyFree = false;
    Exec("UPDATE Purchasable_Packs SET in_cart=1 WHERE product_id=10");
    store.UpdateCurrentPackState();
    EXPECT_EQ(Peer(store).mPackStates[10], OrvantaController::InCartPack);
}

// Follows one state change to its listeners: the store lists are told on each call, the pack page
// only when the current pack's state really changes.
TEST_F(OrvantaControllerPacksTest, SetPackStateTellsTheListsAndThePackPage)
{
    OrvantaController& store = *mController;
    store.UpdatePurchasablePacks({PlainPack(10, "Alpha"), PlainPack(11, "Beta")});
    store.LoadPackShortInfos();

    struct PacksView : Support::RecordingFilledComponent, IPurchasablePacksView
    {
        bool HasActionTemplate() const override { return true; }

        // Gives the item index that the controller passes on to SetItemState: 0 for Alpha, 1 for
        // Beta and -1 for an unknown name.
        std::int32_t FindItem(const std::string& name) const override
        {
            return name == "Alpha" ? 0 : name == "Beta" ? 1 : -1;
        }

        // Records item and state only; the two other arguments do not matter to this test.
        void SetItemState(std::int32_t item, std::int32_t state, const std::string&, bool) override
        {
            mStates.emplace_back(item, state);
        }

        void SetItemProgress(const std::string&, float) override {}

        void UpdateDownloadState(std::int32_t) override {}

        void SetShowFreeLabel(bool) override {}

        std::vector<std::pair<std::int32_t, std::int32_t>> mStates;
    };

    Support::RecordingStoreView view;
    view.mPackPage = std::make_unique<Support::RecordingPackPage>();
    const char* names[] = {OrvantaController::kPromosListName, OrvantaController::kAllPacksListName,
                           OrvantaController::kFreeListName, OrvantaController::kLibraryListName};
    // Plain pointers for reading the records later; the view owns the lists.
    std::map<std::string, PacksView*> lists;
    for (const char* name : names)
    {
        auto list = std::make_unique<PacksView>();
        lists[name] = list.get();
        view.mLists[name] = std::move(list);
    }
    auto cart = std::make_unique<PacksView>();
    PacksView* cartView = cart.get();
    view.mCart = std::move(cart);
    store.SetStoreComponent(&view);

    Peer(store).mCurrentPack.mProductId = 10;
    Peer(store).mPageState = OrvantaController::PackChosenPage;
    store.SetPackState(10, OrvantaController::OwnedPack);
    store.SetPackState(10, OrvantaController::OwnedPack);  // unchanged: the page hears nothing more
    store.SetPackState(11, OrvantaController::InCartPack); // not the current pack
    // Still 2, since the change to 8 was for pack 11 and must not reach the current pack.
    EXPECT_EQ(store.GetCurrentPack().mState, 2);
    EXPECT_EQ(view.mPackPage->mCalls,
              (std::vector<std::string>{"SetActionState(2)", "UpdatePriceAndCount(1)"}));
    // Three calls, three entries: Alpha to 2 twice, the repeat included, then Beta to 8.
    const std::vector<std::pair<std::int32_t, std::int32_t>> told{{0, 2}, {0, 2}, {1, 8}};
    for (const char* name :
         {OrvantaController::kPromosListName, OrvantaController::kAllPacksListName,
          OrvantaController::kFreeListName})
        EXPECT_EQ(lists[name]->mStates, told) << name;
    // The library list and the cart are not told, although both could find the item.
    EXPECT_TRUE(lists[OrvantaController::kLibraryListName]->mStates.empty());
    EXPECT_TRUE(cartView->mStates.empty());
    // The view and its lists are locals and die when the test body ends, before the fixture does,
    // so the controller has to go first.
    mController.reset();
}

// While the store is open, hidden presets below the temporary folder become visible. The match
// must be on exactly that folder.
TEST_F(OrvantaControllerPacksTest, HiddenPresetsBelowTheTemporaryFolder)
{
    OrvantaController& store = *mController;
    // A temporary folder whose name holds LIKE's wildcards and a quote.
    Peer(store).mTempFolder = mTemp.Path() / "st%o_re'x";
    fs::create_directories(Peer(store).mTempFolder);
    // The canonical path is used because the folder may be reached through a link. It can only be
    // resolved once the folder exists.
    const fs::path inside =
        fs::canonical(Peer(store).mTempFolder) / "Alpha" / "Presets" / "One.vpreset";
    // This name fits "st%o_re'x" if % and _ act as wildcards (X for %, Y for _), so it catches a
    // missing escape.
    const fs::path sibling = fs::canonical(mTemp.Path()) / "stXoYre'x" / "Two.vpreset";
    // Starts with the folder's whole name but goes on with "y", so it catches a prefix compared
    // without the separator after it.
    const fs::path longer = fs::canonical(mTemp.Path()) / "st%o_re'xy" / "Three.vpreset";
    AddFactoryPresets(501, "Alpha", {inside.string(), sibling.string(), longer.string()}, true);

    // The condition names its columns through the alias pi, so the query around it has to use that
    // alias.
    const auto visible = [&](bool baseOnly)
    {
        SqlQuery query("SELECT COUNT(*) FROM Preset_Id pi WHERE ");
        query.Append(store.GetHiddenPresetCondition(baseOnly));
        return mController->mModel.mCatalogue.executeInt(query);
    };
    EXPECT_EQ(store.GetHiddenPresetCondition(false).GetText(), "(pi.hide_in_browser = 0)");
    EXPECT_EQ(visible(false), 0);
    Peer(store).mStoreOpen = true;
    EXPECT_EQ(store.GetHiddenPresetCondition(false).GetText(),
              "(pi.hide_in_browser = 0 OR pi.file_path LIKE ? ESCAPE '\\')");
    // Of the three hidden rows only One.vpreset is let through; with baseOnly set, the open store
    // makes no difference.
    EXPECT_EQ(visible(false), 1);
    EXPECT_EQ(visible(true), 0);
    fs::remove_all(Peer(store).mTempFolder);
    // The row is still in the catalogue, but without the folder the condition lets no hidden
    // preset through.
    EXPECT_EQ(visible(false), 0);
}

// Checks the same rule through the browser's real result list, with the store closed, opened and
// closed again.
TEST_F(OrvantaControllerPacksTest, TheBrowsersResultListShowsHiddenPresetsOfTheOpenStoreOnly)
{
    OrvantaController& store = *mController;
    store.Init(false);
    auto& model = store.mModel;
    // Registers the instrument id that the presets below carry.
    model.AddInstruments({12});
    // LIKE's wildcards and a quote in the temporary folder's own name.
    Peer(store).mTempFolder = mTemp.Path() / "st%o_re'x";
    fs::create_directories(Peer(store).mTempFolder);
    const fs::path temp = fs::canonical(Peer(store).mTempFolder);
    const fs::path elsewhere = fs::canonical(mTemp.Path());

    struct Row
    {
        const char* name;
        fs::path path;
        bool hidden;
    };

    // One visible preset, one hidden preset inside the folder, and three hidden ones that must
    // never show: the wildcard match, the longer name and one from somewhere else.
    const std::vector<Row> rows = {
        {"Shown Pad", elsewhere / "Factory" / "Shown Pad.vpreset", false},
        {"Preview Pad", temp / "Alpha" / "Presets" / "Preview Pad.vpreset", true},
        {"Wildcard Sibling", elsewhere / "stXoYre'x" / "Wildcard Sibling.vpreset", true},
        {"Longer Sibling", elsewhere / "st%o_re'xy" / "Longer Sibling.vpreset", true},
        {"Hidden Factory", elsewhere / "Factory" / "Hidden Factory.vpreset", true},
    };
    for (const Row& row : rows)
    {
        PresetDataId identity;
        identity.name = row.name;
        identity.pack = "Alpha";
        identity.isFactory = true;
        identity.type = "Pad";
        identity.subtype = "Warm";
        identity.soundDesigner = "Ann";
        // This field carries the hidden mark into the model; rows with 1 are the ones the closed
        // store leaves out.
        identity.playlistPreset = row.hidden ? 1 : 0;
        identity.instrumentId = 12;
        identity.instrumentVersion = "2.13";
        ASSERT_GT(model.AddOrUpdatePreset(identity, row.path.string(), 1000), 0) << row.name;
    }

    const auto shown = [&]
    {
        // Refills the model's result rows, so each call reflects the store flag at that moment.
        store.RefreshResults(true, false);
        std::vector<std::string> names;
        for (const auto& result : model.mResultRows)
            names.push_back(result.id.name);
        return names;
    };
    using ShownNames = std::vector<std::string>;
    Support::RecordingStoreView view;
    // The view is set before the flag is raised; the assertion further down confirms that the
    // store then counts as open.
    store.SetStoreComponent(&view);
    EXPECT_EQ(shown(), (ShownNames{"Shown Pad"})) << "closed";
    Peer(store).mStoreOpen = true;
    ASSERT_TRUE(store.IsStoreViewOpen());
    // Results come in name order, so "Preview Pad" is first although it was added second.
    EXPECT_EQ(shown(), (ShownNames{"Preview Pad", "Shown Pad"})) << "open";
    Peer(store).mStoreOpen = false;
    EXPECT_EQ(shown(), (ShownNames{"Shown Pad"})) << "closed again";
    mController.reset();
}

// Follows the cart through adding, dropping owned packs and removing, checking the summary text,
// the item order and the usage events.
TEST_F(OrvantaControllerPacksTest, CartCountTotalAndOwnedPacks)
{
    OrvantaController& store = *mController;
    std::vector<PresetPackInfo> packs;
    // The names are out of alphabetical order by id, so a cart sorted by name cannot be mistaken
    // for one in id or insertion order.
    for (const auto& [id, name] : std::vector<std::pair<int, std::string>>{
             {10, "Zulu"}, {11, "Alpha"}, {12, "Mike"}, {13, "Bob's"}})
    {
        packs.push_back(PlainPack(id, name));
        packs.back().mPrice = "$9.99";
    }
    store.UpdatePurchasablePacks(packs);
    Support::RecordingStoreView view;
    view.mCart = std::make_unique<Support::RecordingFilledComponent>();
    store.SetStoreComponent(&view);
    Peer(store).mStoreOpen = true;
    Peer(store).mStoreOpenedOnce = true;

    // An empty cart shows dashes instead of a zero total.
    store.UpdateCart();
    EXPECT_EQ(view.CallsStartingWith("UpdateCartSummary"),
              (std::vector<std::string>{"UpdateCartSummary(0,----)"}));
    for (const std::int32_t id : {10, 11, 12})
        store.AddToCart(id);
    // 3 packs at $9.99 make 29.97.
    EXPECT_EQ(view.CallsStartingWith("UpdateCartSummary").back(), "UpdateCartSummary(3,$ 29.97)");
    EXPECT_EQ(Peer(store).mCartPacks.mItems, (std::vector<std::string>{"Alpha", "Mike", "Zulu"}));
    EXPECT_EQ(store.GetCartProductIds().size(), 3u);

    // Drops the events from adding, so that the count below covers the removals alone.
    mManager.mEvents.clear();
    // Pack 13 is owned but not in the cart. It must cause no event, which leaves two: Zulu and
    // Mike.
    mManager.mOwned = {12, 10, 13};
    store.RemoveOwnedPacksFromCart();
    EXPECT_EQ(Peer(store).mCartPacks.mItems, (std::vector<std::string>{"Alpha"}));
    ASSERT_EQ(mManager.mEvents.size(), 2u);
    // A set, because the order in which the owned packs leave the cart is not part of the check.
    std::set<std::string> removed;
    for (const auto& event : mManager.mEvents)
    {
        EXPECT_EQ(event.category, "Store");
        EXPECT_EQ(event.event, "Removed from cart");
        EXPECT_EQ(event.rev, 1);
        removed.insert(event.content.get<std::string>());
    }
    EXPECT_EQ(removed, (std::set<std::string>{"Zulu", "Mike"}));
    EXPECT_EQ(view.CallsStartingWith("UpdateCartSummary").back(), "UpdateCartSummary(1,$ 9.99)");

    mManager.mEvents.clear();
    // Removing one pack and adding another must give one event each, in call order, with the
    // pack's name as content.
    store.RemoveFromCart(11);
    store.AddToCart(13);
    ASSERT_EQ(mManager.mEvents.size(), 2u);
    EXPECT_EQ(mManager.mEvents[0].event, "Removed from cart");
    EXPECT_EQ(mManager.mEvents[1].event, "Add to cart");
    EXPECT_EQ(mManager.mEvents[1].content, nlohmann::json("Bob's"));
    // The controller still points to the local view, so it is destroyed while the view exists.
    mController.reset();
}
