/*
 * Builds small preset libraries on disk, lets PresetBrowserController take them into the SQLite
 * catalogue, and checks the outcome with plain SQL, status values, file checks and captured log
 * lines. Tests go one of two ways: ScanOwnFolder scans a single instrument folder, while
 * populateDatabase runs the whole pass with clean-up, tags, variations and status. The fixture
 * points the file builder and the catalogue at the same presets root, so what a test writes is
 * what the controller finds. Order matters: files, links and save times are put in place before
 * the scan, and a LogCapture is created just before the step whose log is examined.
 */
#include "ControllerTestSupport.h"
#include "LogCapture.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetsRootBuilder.h"
#include "Vocabulary/InstrumentVariationTable.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace
{
// A fixed save time in whole seconds, so the text stored in time_last_save can be predicted
// exactly instead of depending on when the test runs.
constexpr std::int64_t kOldTime = 1600000000;

// mCatalogue comes from a base class, so it exists before mLibrary takes its presets root.
// mController is declared last and therefore destroyed first, while the library builder and the
// catalogue are still there.
class CataloguePopulationTest : public ::testing::Test, public ControllerTestBase
{
protected:
    CataloguePopulationTest()
        : mLibrary(mCatalogue.PresetsRoot())
    {
    }

    // Creates the controller on first use and returns the same one afterwards. A test can
    // therefore prepare the disk first, but flags and counters set on it last for the rest of the
    // test; tests that need fresh state call MakeController themselves.
    CountingBrowserController& Controller()
    {
        if (!mController)
            mController = MakeController();
        return *mController;
    }

    /** One scan of the product's own folder with a map of the whole catalogue. */
    bool ScanOwnFolder(const std::string& packFilter = {}, bool forceHidden = false)
    {
        // The map is filled from the catalogue again on each call, so a second scan knows the rows
        // that the first one stored. In these tests the result is true when the scan stored or
        // updated a preset, and false when it took nothing in.
        KnownPresetFiles known;
        Controller().FillPathsAndStamps(known, PresetBrowserController::kAllInstruments);
        return Controller().processPresetsFiles(mLibrary.PathOf("Veltrane V2"), known, packFilter,
                                                forceHidden);
    }

    // Sorted by path, so expected lists must be in path order too, whatever order the files were
    // written in.
    CatalogueFixture::Rows PresetPaths()
    {
        return mCatalogue.Query("SELECT file_path FROM Preset_Id ORDER BY file_path");
    }

    PresetsRootBuilder mLibrary;
    std::unique_ptr<CountingBrowserController> mController;
};

TEST_F(CataloguePopulationTest, TwoBanksAndThreePacksGiveOneRowPerFileAndTheirNames)
{
    const std::string warm = mLibrary.WriteBankPreset("Factory", "Pads", "Warm", true);
    const std::string cold = mLibrary.WriteBankPreset("Factory", "Pads", "Cold", true, "Lead");
    const std::string bell = mLibrary.WriteBankPreset("Factory", "Keys", "Bell", true, "Bass");
    const std::string mine = mLibrary.WriteBankPreset("User", "Mine", "Sketch", false);

    Controller().populateDatabase();

    // Path order puts Factory before User, Keys before Pads and Cold before Warm, hence bell,
    // cold, warm, mine.
    EXPECT_EQ(PresetPaths(), (CatalogueFixture::Rows{{bell}, {cold}, {warm}, {mine}}));
    EXPECT_EQ(mCatalogue.Query("SELECT name, factory FROM Packs ORDER BY name"),
              (CatalogueFixture::Rows{{"Keys", "1"}, {"Mine", "0"}, {"Pads", "1"}}));
    // Inner joins make this a check of the keys as well: if the pack, type or designer key of Cold
    // pointed to no row, the query would return nothing. The designer Anna is not passed above, so
    // it is the builder's default.
    EXPECT_EQ(mCatalogue.Query("SELECT p.name, pi.name, t.name, sd.name FROM Preset_Id pi "
                               "JOIN Packs p ON p.key_id = pi.pack "
                               "JOIN Types_V2 t ON t.key_id = pi.type_v2 "
                               "JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer "
                               "WHERE pi.name = 'Cold'"),
              (CatalogueFixture::Rows{{"Pads", "Cold", "Lead", "Anna"}}));
    // A completed pass leaves both status values at "0"; an interrupted or failed one leaves
    // kPopulationIncomplete in DBUpdate, as later tests show.
    EXPECT_EQ(StatusValue("DBUpdate"), "0");
    EXPECT_EQ(StatusValue("UpdateCounter"), "0");
    EXPECT_TRUE(Controller().mRefreshRequested.load());
    EXPECT_EQ(mCatalogue.Count("Tags_V2"), 7) << "the default tags";
    EXPECT_TRUE(std::filesystem::exists(mCatalogue.PresetsRoot() / "Shared/Tags/Red.json"));
}

TEST_F(CataloguePopulationTest, AnUnchangedLibraryIsNotReadAgain)
{
    mLibrary.WriteBankPreset("Factory", "Pads", "Warm", true);
    mLibrary.WriteBankPreset("User", "Mine", "Sketch", false);
    Controller().populateDatabase();
    // Key and save time are kept along with the path, so a row rewritten with other values would
    // show up even though its file is the same.
    const CatalogueFixture::Rows before =
        mCatalogue.Query("SELECT key_id, file_path, time_last_save FROM Preset_Id ORDER BY key_id");

    // A second plug-in instance: nothing of the first pass's flags.
    auto second = MakeController();
    second->mPresetFilesRead = 0;
    // Created after the first pass, so that pass's UpdateCounter writes do not enter the count of
    // two below.
    LogCapture capture;
    second->populateDatabase();

    EXPECT_EQ(second->mPresetFilesRead.load(), 0);
    EXPECT_FALSE(second->mRefreshRequested.load());
    EXPECT_EQ(
        mCatalogue.Query("SELECT key_id, file_path, time_last_save FROM Preset_Id ORDER BY key_id"),
        before);
    // The clean-up increments the counter once; the scans do not; the end writes "0".
    EXPECT_EQ(capture.Count("VALUES ('UpdateCounter'"), 2u) << capture.Dump();
}

TEST_F(CataloguePopulationTest, AChangedFileIsReadAgainUnderItsKey)
{
    mLibrary.WriteBankPreset("User", "Mine", "Sketch", false, "Pad");
    // Writing the file gives it the current time, so the known time has to be set afterwards. The
    // same order is needed for the second version below.
    mLibrary.SetTime("Veltrane V2/User/Mine/Sketch", kOldTime);
    ASSERT_TRUE(ScanOwnFolder());
    const std::string key = mCatalogue.Scalar("SELECT key_id FROM Preset_Id");
    EXPECT_EQ(mCatalogue.Scalar("SELECT time_last_save FROM Preset_Id"), std::to_string(kOldTime));

    mLibrary.WriteBankPreset("User", "Mine", "Sketch", false, "Bass");
    // The new time must differ from the stored one, because the scan does not read a file whose
    // time is unchanged. Here 1600000000 becomes 1600000060.
    mLibrary.SetTime("Veltrane V2/User/Mine/Sketch", kOldTime + 60);
    // The first scan has already counted its own read; without the reset the expected 1 would be
    // 2.
    Controller().mPresetFilesRead = 0;
    EXPECT_TRUE(ScanOwnFolder());

    EXPECT_EQ(Controller().mPresetFilesRead.load(), 1);
    // One row with the old key, the new time and the new type shows an update in place rather than
    // a second row for the same path.
    EXPECT_EQ(mCatalogue.Query("SELECT pi.key_id, pi.time_last_save, t.name FROM Preset_Id pi "
                               "JOIN Types_V2 t ON t.key_id = pi.type_v2"),
              (CatalogueFixture::Rows{{key, std::to_string(kOldTime + 60), "Bass"}}));
}

TEST_F(CataloguePopulationTest, ARowWithoutASaveTimeIsSkippedOnEveryPass)
{
    mLibrary.WriteBankPreset("User", "Mine", "Sketch", false);
    ASSERT_TRUE(ScanOwnFolder());
    RawConnection raw(mCatalogue.CataloguePath());
    // Written through a separate connection, past the controller, to leave a known path with an
    // empty save time.
    raw.Exec("UPDATE Preset_Id SET time_last_save = ''");

    // Two passes show that the state is stable: the first neither reads the file nor fills in the
    // time, so the second meets the same empty value and skips the file again.
    for (int pass = 0; pass < 2; ++pass)
    {
        Controller().mPresetFilesRead = 0;
        EXPECT_FALSE(ScanOwnFolder());
        EXPECT_EQ(Controller().mPresetFilesRead.load(), 0);
        EXPECT_EQ(mCatalogue.Scalar("SELECT COUNT(*) FROM Preset_Id WHERE time_last_save = ''"),
                  "1");
    }
}

TEST_F(CataloguePopulationTest, DotFilesAreIgnoredAndAOneCharacterNameIsRead)
{
    // The content is a valid preset, so the leading dot in the name is the one reason left for
    // ignoring it.
    mLibrary.Write("Veltrane V2/User/Mine/.hidden",
                   PresetsRootBuilder::MakePreset(".hidden", "Mine", false));
    const std::string a = mLibrary.Write("Veltrane V2/User/Mine/a",
                                         PresetsRootBuilder::MakePreset("a", "Mine", false));
    ASSERT_TRUE(ScanOwnFolder());
    EXPECT_EQ(PresetPaths(), (CatalogueFixture::Rows{{a}}));
}

TEST_F(CataloguePopulationTest, APackFilterInCapitalsMatchesTheFolderInMixedCase)
{
    const std::string warm = mLibrary.WriteBankPreset("Factory", "Pads", "Warm", true);
    // Without a second pack, a scan that ignored the filter would also pass; Bell has to stay out
    // of the catalogue.
    mLibrary.WriteBankPreset("Factory", "Keys", "Bell", true);
    ASSERT_TRUE(ScanOwnFolder("PADS"));
    EXPECT_EQ(PresetPaths(), (CatalogueFixture::Rows{{warm}}));
}

// The scan deletes from disk here, not just from the catalogue: a file lying directly in Playlists
// is removed, while strays in the instrument folder or a bank folder are left where they are.
TEST_F(CataloguePopulationTest, LooseFilesGoOnlyFromPlaylistsFolders)
{
    const std::string inPlaylists = mLibrary.WriteText("Veltrane V2/Playlists/stray.txt", "x");
    const std::string inInstrument = mLibrary.WriteText("Veltrane V2/stray", "x");
    const std::string inBank = mLibrary.WriteText("Veltrane V2/User/stray", "x");
    // Removing the stray stores no preset, so the result is false although the disk has changed.
    EXPECT_FALSE(ScanOwnFolder());
    EXPECT_FALSE(std::filesystem::exists(inPlaylists));
    EXPECT_TRUE(std::filesystem::exists(inInstrument));
    EXPECT_TRUE(std::filesystem::exists(inBank));
    EXPECT_EQ(mCatalogue.Count("Preset_Id"), 0);
}

TEST_F(CataloguePopulationTest, ALinkInPlaylistsGoesItselfNeverItsTarget)
{
    const std::string target = mLibrary.WriteText("elsewhere/keep.txt", "x");
    std::filesystem::create_directories(mLibrary.Root() / "Veltrane V2/Playlists");
    std::filesystem::create_symlink(target, mLibrary.Root() / "Veltrane V2/Playlists/link");
    ScanOwnFolder();
    // is_symlink looks at the link itself, whereas exists would follow it. The two checks together
    // tell a removed link from a removed target.
    EXPECT_FALSE(std::filesystem::is_symlink(mLibrary.Root() / "Veltrane V2/Playlists/link"));
    EXPECT_TRUE(std::filesystem::exists(target));
}

TEST_F(CataloguePopulationTest, ABankFolderLinkedOutOfTheRootIsNotFollowed)
{
    PresetsRootBuilder outside(mCatalogue.Folder().Path() / "outside");
    // A readable preset in the normal pack layout: had the scan followed the User link, it would
    // have found User/Mine/Sketch and stored a row.
    outside.Write("Mine/Sketch", PresetsRootBuilder::MakePreset("Sketch", "Mine", false));
    std::filesystem::create_directories(mLibrary.Root() / "Veltrane V2");
    std::filesystem::create_directory_symlink(outside.Root(), mLibrary.Root() / "Veltrane V2/User");
    EXPECT_FALSE(ScanOwnFolder());
    EXPECT_EQ(mCatalogue.Count("Preset_Id"), 0);
}

TEST_F(CataloguePopulationTest, ASlotKeepsTheFirstFileThatReadsAndIsHidden)
{
    // The levels below Playlists are the playlist, the song and then the slot folder. The query
    // further down expects them as playlist Live with song Opening.
    const std::string slot =
        "Veltrane V2/Playlists/Live/Opening/0f8fad5b-d9cb-469f-a165-70867728950e";
    // An unreadable file must not use up the slot; one of the two readable files still has to be
    // stored.
    mLibrary.WriteText(slot + "/broken", "not a preset");
    mLibrary.Write(slot + "/First", PresetsRootBuilder::MakePreset("First", "User", false));
    mLibrary.Write(slot + "/Second", PresetsRootBuilder::MakePreset("Second", "User", false));

    ASSERT_TRUE(ScanOwnFolder());

    // The count is checked rather than the name, so the test does not depend on which of First and
    // Second the scan meets first.
    EXPECT_EQ(mCatalogue.Scalar("SELECT COUNT(*) FROM Preset_Id"), "1");
    // The row is hidden although this scan did not ask for forceHidden, so the hiding comes from
    // the file's place in a playlist slot.
    EXPECT_EQ(mCatalogue.Scalar("SELECT hide_in_browser FROM Preset_Id"), "1");
    EXPECT_EQ(mCatalogue.Query("SELECT s.name FROM Playlist_Songs s JOIN Playlists_V2 p "
                               "ON p.key_id = s.playlist_key WHERE p.name = 'Live'"),
              (CatalogueFixture::Rows{{"Opening"}}));
    // The test wrote no Live.json; the scan itself creates the playlist file beside the song
    // folders.
    EXPECT_TRUE(std::filesystem::exists(mLibrary.Root() / "Veltrane V2/Playlists/Live/Live.json"));
}

TEST_F(CataloguePopulationTest, AMultiPresetAddsItsNonZeroPartInstruments)
{
    // Instrument 50 is the preset's own and 3 comes from part 1. Part 2 holds 0, which must not
    // turn into an instrument row.
    PresetData multi = PresetsRootBuilder::MakePreset("Layer", "Mine", false, "Pad", "Anna", 50);
    multi.id.mode = PresetDataId::eMode_Multi;
    multi.id.instrumentPart1 = 3;
    multi.id.instrumentVersionPart1 = "1";
    multi.id.instrumentPart2 = 0;
    mLibrary.Write("Veltrane V2/User/Mine/Layer", multi);
    ASSERT_TRUE(ScanOwnFolder());
    // Searched for single keys instead of compared as a whole, so other instruments in the table
    // do not matter.
    const CatalogueFixture::Rows instruments =
        mCatalogue.Query("SELECT key_id FROM Instruments ORDER BY key_id");
    EXPECT_NE(std::find(instruments.begin(), instruments.end(), CatalogueFixture::Row{"50"}),
              instruments.end());
    EXPECT_NE(std::find(instruments.begin(), instruments.end(), CatalogueFixture::Row{"3"}),
              instruments.end());
    EXPECT_EQ(std::find(instruments.begin(), instruments.end(), CatalogueFixture::Row{"0"}),
              instruments.end());
}

TEST_F(CataloguePopulationTest, BadFilesInBankFoldersAreSkippedAndThePassGoesOn)
{
    mLibrary.WriteText("Veltrane V2/User/Mine/Empty", "");
    mLibrary.WriteText("Veltrane V2/User/Mine/Foreign", "<xml>not a preset</xml>");
    mLibrary.WriteText("Veltrane V2/User/Mine/Truncated", "22 serialization::archive");
    {
        // Seeking to the limit plus one and writing one byte gives a file of kMaxPresetFileBytes +
        // 2 bytes without filling it by hand. The block closes the stream, so the full size is on
        // disk before the scan starts.
        std::ofstream big(mLibrary.Root() / "Veltrane V2/User/Mine/Huge", std::ios::binary);
        big.seekp(static_cast<std::streamoff>(PresetData::kMaxPresetFileBytes) + 1);
        big.put('x');
    }
    // The one readable file among four bad ones shows that a failure neither stops the scan nor
    // leaves a row behind.
    const std::string good = mLibrary.WriteBankPreset("User", "Mine", "Good", false);
    ASSERT_TRUE(ScanOwnFolder());
    EXPECT_EQ(PresetPaths(), (CatalogueFixture::Rows{{good}}));
}

TEST_F(CataloguePopulationTest, HostileNamesAreStoredAsText)
{
    // Pasted unescaped into a statement, this name would end the string literal at its first
    // quote. Stored as text, it must come back character for character, and Packs must still exist
    // with its one row.
    PresetData preset = PresetsRootBuilder::MakePreset("Quote", "Mine", false, "Pad",
                                                       "O'Brien'); DROP TABLE Packs; --");
    preset.id.artist = "a/b\"c";
    mLibrary.Write("Veltrane V2/User/Mine/Quote", preset);
    ASSERT_TRUE(ScanOwnFolder());
    EXPECT_EQ(mCatalogue.Scalar("SELECT name FROM Sound_Designers WHERE name LIKE 'O''Brien%'"),
              "O'Brien'); DROP TABLE Packs; --");
    EXPECT_EQ(mCatalogue.Scalar("SELECT name FROM Artists"), "a/b\"c");
    EXPECT_EQ(mCatalogue.Count("Packs"), 1);
}

// A number of new files and the commits that scanning them must cause.
struct CommitCase
{
    int files;
    std::size_t commits;
};

class CataloguePopulationCommitTest : public CataloguePopulationTest,
                                      public ::testing::WithParamInterface<CommitCase>
{
};

TEST_P(CataloguePopulationCommitTest, NewFilesAreCommittedEvery33Records)
{
    for (int index = 0; index < GetParam().files; ++index)
        mLibrary.WriteBankPreset("User", "Mine", "P" + std::to_string(index), false);
    // The controller is made before the capture starts, so commits from its set-up are not
    // counted.
    Controller();
    LogCapture capture;
    ASSERT_TRUE(ScanOwnFolder());
    // One commit of the names, the intermediate ones and the last of the records.
    EXPECT_EQ(CountCommits(capture), GetParam().commits);
    EXPECT_EQ(mCatalogue.Count("Preset_Id"), GetParam().files);
}

// The values sit on the batch edge: one below it, exactly on it, and on the second one.
INSTANTIATE_TEST_SUITE_P(Batches, CataloguePopulationCommitTest,
                         ::testing::Values(CommitCase{32, 2}, CommitCase{33, 3},
                                           CommitCase{66, 4}));

TEST_F(CataloguePopulationTest, AnEmptyPresetsRootEndsThePassAfterTheCleanUp)
{
    mLibrary.WriteBankPreset("User", "Mine", "Sketch", false);
    // Pretends that a population has just started. The values must survive below, because a pass
    // without a presets root returns before the step that would write the end status and clear the
    // waiting flag.
    WritePopulationStatus("1", std::to_string(NowSeconds()));
    Controller().mWaitingForOtherPopulation = true;
    // Only the model's path is emptied; the preset file is still on disk, so zero rows means that
    // no scan took place.
    Controller().mModel.mPresetsRoot.clear();
    LogCapture capture;
    Controller().populateDatabase();
    EXPECT_EQ(StatusValue("DBUpdate"), "1");
    EXPECT_TRUE(Controller().mWaitingForOtherPopulation.load());
    EXPECT_TRUE(capture.Contains("DELETE FROM Packs")) << "the clean-up ran";
    EXPECT_EQ(mCatalogue.Count("Preset_Id"), 0) << "no scan";
}

TEST_F(CataloguePopulationTest, TheVariationPassRegistersEveryInstrumentsVariations)
{
    // No preset file has been written, so the variation rows come from the pass itself and not
    // from scanned presets.
    Controller().populateDatabase();
    EXPECT_GT(mCatalogue.Count("Variations"), 0);
    EXPECT_NE(mCatalogue.Scalar("SELECT COUNT(*) FROM Variations WHERE instrument_id = 12"), "0");
}
} // namespace

namespace
{
TEST_F(CataloguePopulationTest, ThePopulationOnItsWorkerAndQueriesOnTheMessageThreadRunTogether)
{
    // Forty files exceed one batch of 33, so the worker commits at least once midway while the
    // loop below is querying.
    for (int index = 0; index < 40; ++index)
        mLibrary.WriteBankPreset("User", "Mine", "P" + std::to_string(index), false);
    auto& controller = Controller();
    controller.Init(true);
    ASSERT_TRUE(controller.mPopulationTask.valid());
    int queries = 0;
    // The body runs before the first check, so at least one round of queries happens even if the
    // worker is already done. A wait of zero milliseconds polls the future without blocking this
    // thread.
    do
    {
        std::string value;
        std::uint64_t time = 0;
        controller.mModel.GetStatus("UpdateCounter", value, time);
        controller.mModel.GetTags(false);
        controller.mModel.GetPresetKeyFromPath(mLibrary.PathOf("Veltrane V2/User/Mine/P0"));
        ++queries;
    } while (controller.mPopulationTask.wait_for(std::chrono::milliseconds(0)) !=
             std::future_status::ready);
    // The finished task is noticed by the timer, not by the worker: this call picks it up on the
    // calling thread and counts one completion.
    controller.timerCallback(0);
    EXPECT_EQ(controller.mCompletions, 1);
    EXPECT_GT(queries, 0);
    EXPECT_EQ(mCatalogue.Count("Preset_Id"), 40);
    EXPECT_EQ(StatusValue("DBUpdate"), "0");
}

TEST_F(CataloguePopulationTest, AStopRequestEndsThePassBeforeTheScan)
{
    mLibrary.WriteBankPreset("User", "Mine", "Sketch", false);
    // Nothing in this test resets the flag, so it stops both the direct scan and the full pass.
    // Unlike the pass with an empty presets root, a stopped pass still runs its end: it clears the
    // waiting flag and marks the catalogue incomplete.
    Controller().mStopRequested = true;
    EXPECT_FALSE(ScanOwnFolder());
    WritePopulationStatus("1", std::to_string(NowSeconds()));
    Controller().mWaitingForOtherPopulation = true;
    Controller().populateDatabase();
    EXPECT_EQ(mCatalogue.Count("Preset_Id"), 0);
    EXPECT_EQ(StatusValue("DBUpdate"), PresetBrowserController::kPopulationIncomplete)
        << "the catalogue still needs its fill";
    EXPECT_FALSE(Controller().mWaitingForOtherPopulation.load()) << "the end of the pass runs";
}

/** A playlist controller whose upkeep throws, as a failing disk read would. */
class ThrowingPlaylists : public PlaylistController
{
public:
    explicit ThrowingPlaylists(PresetBrowserController* owner)
        : PlaylistController(owner->mModel, nullptr, owner, true)
    {
    }

    // populateDatabase calls this before the scan, so the exception strikes with no preset stored
    // yet.
    void RemoveOrphanPlaylistRows() override { throw std::runtime_error("disk gone"); }
};

TEST_F(CataloguePopulationTest, AFillThatThrowsOrThatTheFileRefusesStaysIncomplete)
{
    for (int index = 0; index < 40; ++index)
        mLibrary.WriteBankPreset("User", "Mine", "P" + std::to_string(index), false);
    {
        SCOPED_TRACE("an exception");
        auto controller = MakeController();
        controller->mPlaylistController = std::make_unique<ThrowingPlaylists>(controller.get());
        WritePopulationStatus("1", std::to_string(NowSeconds()));
        LogCapture capture;
        // Nothing here catches the exception, so populateDatabase must handle it itself: log the
        // text and leave the incomplete status.
        controller->populateDatabase();
        EXPECT_EQ(StatusValue("DBUpdate"), PresetBrowserController::kPopulationIncomplete);
        EXPECT_TRUE(capture.Contains("database", LogLevel::Error, "disk gone"));
    }
    {
        SCOPED_TRACE("a full disk");
        auto controller = MakeController();
        // SQLite keeps max_page_count per connection, so the limit has to be set on the
        // controller's own one. The controller made at the end of the test opens without it.
        Database& file = controller->mModel.mCatalogue;
        // The file may not grow any more: every insert of a preset row meets SQLITE_FULL.
        const int pages = file.executeInt("PRAGMA page_count");
        ASSERT_GT(pages, 0);
        ASSERT_EQ(file.execute("PRAGMA max_page_count = " + std::to_string(pages)), 0);
        // The block above left the incomplete status behind. Setting "1" again ensures that the
        // value found afterwards was written by this pass.
        WritePopulationStatus("1", std::to_string(NowSeconds()));
        LogCapture capture;
        controller->populateDatabase();
        EXPECT_LT(mCatalogue.Count("Preset_Id"), 40);
        EXPECT_EQ(StatusValue("DBUpdate"), PresetBrowserController::kPopulationIncomplete);
        EXPECT_TRUE(capture.Contains("database", LogLevel::Error, "stays marked incomplete"));
    }
    // With room again, the next start-up fills the catalogue whole.
    auto controller = MakeController();
    // With false the catalogue is full when Init returns, so there is no task to wait for. The
    // worker test passes true and has to follow mPopulationTask instead.
    controller->Init(false);
    EXPECT_EQ(mCatalogue.Count("Preset_Id"), 40);
    EXPECT_EQ(StatusValue("DBUpdate"), "0");
}

/** A playlist controller that records the population's calls and names new songs. */
class RecordingPlaylists : public PlaylistController
{
public:
    RecordingPlaylists(PresetBrowserController* owner, std::vector<std::string>& calls)
        : PlaylistController(owner->mModel, nullptr, owner, true)
        , mCalls(calls)
    {
    }

    void SaveLegacyPlaylists(const LegacyPlaylistMap&) override { mCalls.push_back("save"); }

    void RemoveOrphanPlaylistRows() override { mCalls.push_back("drop"); }

    // A reference to the test's own vector, which must outlive this object. The test declares it
    // before the controller for that reason.
    std::vector<std::string>& mCalls;
};

// The legacy projects themselves are the playlist library's tests; without any, nothing is
// handed over and the rows are dropped before the scan.
TEST_F(CataloguePopulationTest, ThePlaylistControllerImportsAndDropsFirst)
{
    {
        std::vector<std::string> calls;
        auto controller = MakeController();
        controller->mPlaylistController =
            std::make_unique<RecordingPlaylists>(controller.get(), calls);
        LogCapture capture;
        controller->populateDatabase();
        EXPECT_EQ(calls, (std::vector<std::string>{"drop"}));
        EXPECT_FALSE(capture.Contains("init", LogLevel::Error,
                                      "[PresetBrowserController::populateDatabase] Couldn't parse "
                                      "legacy playlists"));
        // New songs are named by the playlist controller, after the current playlist's songs.
        controller->mPlaylistController->currentPlaylist = "Live";
        EXPECT_EQ(controller->MakeNewSongName("Live", "12"), "Song 1");
    }
    EXPECT_EQ(Controller().MakeNewSongName("Live", "12"), "Song 1") << "no playlist controller";
}
} // namespace

namespace
{
TEST_F(CataloguePopulationTest, AMissingFolderIsLoggedAndChangesNothing)
{
    KnownPresetFiles known;
    LogCapture capture;
    // Called directly with an empty map, because ScanOwnFolder is tied to one folder name.
    EXPECT_FALSE(Controller().processPresetsFiles(mLibrary.PathOf("Nowhere"), known, {}, false));
    EXPECT_TRUE(
        capture.Contains("preset", LogLevel::Error,
                         "[DIR NOT FOUND] Cannot process presets " + mLibrary.PathOf("Nowhere")));
}

TEST_F(CataloguePopulationTest, TheUpdateCounterCountsUpFromANumberOnly)
{
    // "41" goes up to "42". Empty text, a word and a negative number are not counted from but
    // replaced by "0", so "-3" does not become "-2" and an unusable value does not start at "1".
    const std::pair<const char*, const char*> kCounts[] = {
        {"41", "42"}, {"", "0"}, {"seven", "0"}, {"-3", "0"}};
    for (const auto& [stored, expected] : kCounts)
    {
        Controller().mModel.SetStatus("UpdateCounter", stored);
        Controller().IncrementUpdateCounter();
        EXPECT_EQ(StatusValue("UpdateCounter"), expected) << stored;
    }
}

TEST_F(CataloguePopulationTest, AHiddenScanRecordsEveryPresetHidden)
{
    mLibrary.WriteBankPreset("User", "Mine", "Sketch", false);
    // An ordinary bank preset, visible without the flag's help or a playlist slot, so forceHidden
    // alone accounts for the 1.
    ASSERT_TRUE(ScanOwnFolder({}, true));
    EXPECT_EQ(mCatalogue.Scalar("SELECT hide_in_browser FROM Preset_Id"), "1");
}

TEST_F(CataloguePopulationTest, OtherInstrumentFoldersAreScannedButNotTheExcludedOnes)
{
    const std::string other = mLibrary.Write(
        "Another Synth/User/Mine/Sketch", PresetsRootBuilder::MakePreset("Sketch", "Mine", false));
    // These folders hold the same valid User/Mine/Sketch tree as the accepted one, so the top
    // folder's name is what decides.
    for (const char* excluded : {"FactoryEdit", "tmp", "Shared"})
        mLibrary.Write(std::string(excluded) + "/User/Mine/Sketch",
                       PresetsRootBuilder::MakePreset("Sketch", "Mine", false));
    Controller().populateDatabase();
    EXPECT_EQ(PresetPaths(), (CatalogueFixture::Rows{{other}}));
}

TEST_F(CataloguePopulationTest, UnknownTagsGoAndTheBuiltInTagFilesAreWritten)
{
    // Inserted before the pass, so the table holds a tag outside the built-in set. The pass must
    // remove it and end with exactly the seven names listed below.
    Controller().mModel.InsertTag("Pink", "Pink", 7, true, "FFC0CB");
    Controller().populateDatabase();
    EXPECT_EQ(mCatalogue.Scalar("SELECT COUNT(*) FROM Tags_V2 WHERE name = 'Pink'"), "0");
    EXPECT_EQ(mCatalogue.Count("Tags_V2"), 7);
    for (const char* name : {"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"})
        EXPECT_TRUE(std::filesystem::exists(mCatalogue.PresetsRoot() / "Shared" / "Tags" /
                                            (std::string(name) + ".json")))
            << name;
}

TEST_F(CataloguePopulationTest, NoTagsFolderIsMadeThroughASharedFolderLinkedOutOfTheRoot)
{
    // "Shared" links to a folder beside the presets root.
    const std::filesystem::path outside = mCatalogue.Folder().Path() / "elsewhere";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(mCatalogue.PresetsRoot());
    // The link has to take the name before the pass runs, or a real Shared folder could be made in
    // its place and creating the link would fail.
    std::filesystem::create_directory_symlink(outside, mCatalogue.PresetsRoot() / "Shared");
    LogCapture capture;
    Controller().populateDatabase();
    EXPECT_FALSE(std::filesystem::exists(outside / "Tags")) << "nothing made through the link";
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error, "SyncDefaultTags")) << capture.Dump();
    // Failing to write the tag files costs only the files: the error is logged and the seven rows
    // are still in the catalogue.
    EXPECT_EQ(mCatalogue.Count("Tags_V2"), 7) << "the tags themselves are still known";
}

TEST_F(CataloguePopulationTest, SynthLeadBecomesLead)
{
    mLibrary.WriteBankPreset("User", "Mine", "Sketch", false, "Synth Lead");
    Controller().populateDatabase();
    EXPECT_EQ(mCatalogue.Scalar("SELECT COUNT(*) FROM Types_V2 WHERE name = 'Synth Lead'"), "0");
}

TEST_F(CataloguePopulationTest, PresetsOnTheDefaultVariationGetTheirFilesVariation)
{
    InstrumentVariationTable::Map table;
    // The entry's first field names the preset parameter that holds the choice, which is why the
    // preset below sets "Variation".
    table[12] = InstrumentVariation{"Variation", {"Solo", "Section", "Tutti"}, true};
    // A named object, because the replaced table must stay in force until populateDatabase has
    // run; a temporary would be gone at the end of this line.
    InstrumentVariationTable::ScopedOverride variations(table);
    PresetData preset = PresetsRootBuilder::MakePreset("Big", "Mine", false);
    // The value 0.9 must select the last of the three names, index 2, Tutti. Remaining on a
    // default or taking Solo or Section would fail the check.
    preset.parameters["Variation"] = 0.9f;
    mLibrary.Write("Veltrane V2/User/Mine/Big", preset);

    Controller().populateDatabase();

    EXPECT_EQ(mCatalogue.Scalar("SELECT v.name FROM Preset_Id pi JOIN Variations v "
                                "ON v.key_id = pi.instrument_variation_key_id"),
              "Tutti");
}
} // namespace

// A first-generation preset's "Ambient" becomes a genre like the current presets' one: the
// catalogue stores the word once, under "Genres", and links every preset that carries it.
TEST_F(CataloguePopulationTest, AmbientPresetsOfBothGenerationsShareTheGenre)
{
    // The current type is left empty, so the type information sits in the legacy fields alone.
    PresetData legacy = PresetsRootBuilder::MakePreset("Old Pad", "Pads", false, "");
    legacy.id.legacyType = "Pad";
    // The older form is a flat list without groups, so the scan has to find the group itself:
    // Ambient goes to Genres and Acid to Styles, matching what the current preset states outright.
    legacy.id.legacyCharacteristics = {"Ambient", "Acid"};
    mLibrary.Write("Veltrane V2/User/Pads/Old Pad", legacy);
    PresetData current = PresetsRootBuilder::MakePreset("New Pad", "Pads", false, "Pad");
    current.id.subtype = "Evolving Pad";
    current.id.characteristics = {{"Genres", {"Ambient"}}, {"Styles", {"Acid"}}};
    mLibrary.Write("Veltrane V2/User/Pads/New Pad", current);
    // A preset without Ambient, so a filter that let everything through would return a third name.
    PresetData other = PresetsRootBuilder::MakePreset("Dry Pad", "Pads", false, "Pad");
    other.id.characteristics = {{"Characteristics", {"Dry"}}};
    mLibrary.Write("Veltrane V2/User/Pads/Dry Pad", other);

    LogCapture capture;
    Controller().populateDatabase();
    EXPECT_FALSE(capture.Contains("Some characteristics are missing")) << capture.Dump();

    // Exactly two rows are expected. A word stored a second time, for instance Ambient also under
    // another group, would add a row and fail the comparison.
    EXPECT_EQ(mCatalogue.Query("SELECT c.name, t.name FROM Characteristics c JOIN "
                               "Characteristics_Types t ON t.key_id = c.type_key WHERE c.name IN "
                               "('Ambient', 'Acid') ORDER BY c.name"),
              (CatalogueFixture::Rows{{"Acid", "Styles"}, {"Ambient", "Genres"}}));

    auto& c = Controller();
    c.mFirstBrowseDone = true;
    // The selection must be set before filterPresetList, which fills mResultRows from it. Both
    // generations have to appear, since they link to the same stored genre.
    c.mCharacteristicsController.SetSelection({"Ambient"}, false);
    c.filterPresetList("", 0, false, false, 1, false, 3, false);
    std::vector<std::string> names;
    for (const auto& row : c.mModel.mResultRows)
        names.push_back(row.id.name);
    EXPECT_EQ(names, (std::vector<std::string>{"New Pad", "Old Pad"}));
}
