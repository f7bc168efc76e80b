// The instrument's playlists read from a real catalogue: rows, songs and entries, the summary
// line, the current playlist and the menu's notifications, orphan rows and bad names.
#include "LogCapture.h"
#include "PlaylistControllerTestSupport.h"

#include <atomic>
#include <ctime>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace
{
// The names keep the order of the rows, so comparing the result with a literal list checks the
// sorting as well as the content.
std::vector<std::string> PlaylistNames(const std::vector<PlaylistRow>& rows)
{
    std::vector<std::string> names;
    for (const PlaylistRow& row : rows)
        names.push_back(row.name);
    return names;
}

/** "H name" for a header, "P name" for a preset entry. */
std::vector<std::string> EntryLines(const std::vector<PlaylistEntry>& entries)
{
    // Only the half of an entry that its kind uses is read, the song for a header and the preset
    // otherwise. Positions, uuids and types don't show in these lines and have to be checked on
    // the entry itself.
    std::vector<std::string> lines;
    for (const PlaylistEntry& entry : entries)
        lines.push_back(entry.isSongHeader ? "H " + entry.song.name : "P " + entry.preset.name);
    return lines;
}

TEST_F(PlaylistControllerTest, TheControllerNeedsItsBrowserController)
{
    try
    {
        // The missing browser controller has to be refused by the constructor itself. An exception
        // of another type would pass this handler and fail the test in GoogleTest.
        PlaylistController controller(mBrowser->mModel, &mManager, nullptr, true);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(),
                     "Creating a PlaylistController without a PresetBrowserController is not "
                     "allowed !");
    }
    PlaylistController& controller = Controller();
    EXPECT_EQ(controller.instrumentKey, "12");
    EXPECT_EQ(controller.instrumentName, "Veltrane V2");
    EXPECT_EQ(controller.GetPlaylistLabel(true), "Playlists");
    EXPECT_EQ(controller.GetSongLabel(false), "Song");
    EXPECT_EQ(GetPresetLabel(true), "Presets");
    EXPECT_EQ(controller.GetPlaylistFileExtension(), ".kplst");
    EXPECT_FALSE(controller.UsesFixedSlots());
    EXPECT_FALSE(controller.GetSongSlotCount().has_value());

    // The browser controller's own, once it starts, with the playlists read.
    MakePlaylist("Gig", {{"Song 1", {}}});
    // "Gig" is made after Controller() was called, and this second controller gets no explicit
    // load here. Finding the name in it shows that creating it through the browser reads the rows.
    auto made = mBrowser->CreatePlaylistController();
    EXPECT_EQ(made->browser, mBrowser.get());
    EXPECT_TRUE(made->localPlaylists);
    EXPECT_EQ(PlaylistNames(made->playlists), std::vector<std::string>{"Gig"});
}

TEST_F(PlaylistControllerTest, PlaylistsLoadInPositionOrderAndEntriesSongBySong)
{
    MakePlaylist("Gig", {{"Intro", {"Pad"}}, {"Finale", {"Lead", "Bass"}}});
    MakePlaylist("Rehearsal", {{"Song 1", {}}, {"Song 3", {}}});
    MakePlaylist("Tour", {{"Song 1", {}}});
    // The positions become Rehearsal 0, Tour 1, Gig 2, which is neither the order of creation nor
    // the alphabetical one. The update runs before Controller() because the list is checked below
    // without another LoadPlaylistRows().
    Change("UPDATE Playlists_V2 SET idx = CASE name WHEN 'Gig' THEN 2 WHEN 'Rehearsal' THEN 0 "
           "ELSE 1 END");
    // A playlist of another instrument is not this instrument's.
    Change("INSERT INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES "
           "('Other', 40, 0, '0')");

    PlaylistController& controller = Controller();
    EXPECT_EQ(PlaylistNames(controller.playlists),
              (std::vector<std::string>{"Rehearsal", "Tour", "Gig"}));
    EXPECT_EQ(controller.GetPlaylist(2), (PlaylistRow{"Gig", 2}));
    {
        LogCapture capture;
        // With three playlists the valid arguments are 0 to 2. Beyond them the caller gets a row
        // with an empty name and position -1 plus a log entry, not an exception.
        EXPECT_EQ(controller.GetPlaylist(5), (PlaylistRow{"", -1}));
        EXPECT_TRUE(capture.Contains("playlists", LogLevel::Error,
                                     "[PlaylistController] Error : GetPlaylist() called with "
                                     "argument 5 when there is only 3 playlists."));
    }
    EXPECT_TRUE(controller.PlaylistExists("Gig"));
    EXPECT_FALSE(controller.PlaylistExists("Other"));

    controller.BuildEntries("Gig", controller.songs, controller.entries);
    EXPECT_EQ(EntryLines(controller.entries),
              (std::vector<std::string>{"H Intro", "P Pad", "H Finale", "P Lead", "P Bass"}));
    // Headers count as entries: 0 is Intro, 1 Pad, 2 Finale, 3 Lead, 4 Bass. Bass's own position
    // restarts with its song, so it is 1 as the second preset of Finale, and the song position is
    // 1 as the second song.
    const PlaylistPresetRecord& bass = controller.entries[4].preset;
    EXPECT_EQ(bass.position, 1);
    EXPECT_EQ(bass.songPosition, 1);
    EXPECT_EQ(bass.songName, "Finale");
    EXPECT_EQ(bass.typeName, "Pad");
    EXPECT_EQ(bass.instrumentKey, 12);
    EXPECT_EQ(bass.uuid.size(), 19u);
    EXPECT_TRUE(bass.available);
    EXPECT_TRUE(std::filesystem::exists(bass.filePath)) << bass.filePath;
    EXPECT_EQ(controller.entries[2].song.presets.size(), 2u) << "a header carries its song";

    // A preset whose type row is missing is not listed.
    Change("UPDATE Preset_Id SET type_v2 = 99999 WHERE name = 'Lead'");
    // The same two containers are filled again and end up with four lines, so BuildEntries()
    // replaces what they held instead of appending. Only Lead drops out; its song's header and
    // Bass stay.
    controller.BuildEntries("Gig", controller.songs, controller.entries);
    EXPECT_EQ(EntryLines(controller.entries),
              (std::vector<std::string>{"H Intro", "P Pad", "H Finale", "P Bass"}));

    // The field is set directly, so nothing is rebuilt and controller.songs still holds Gig's
    // songs. Rehearsal has "Song 1" and "Song 3", and the new name takes the lowest free number,
    // 2, not one past the highest.
    controller.currentPlaylist = "Rehearsal";
    EXPECT_EQ(controller.MakeNewSongName(), "Song 2");
}

class PlaylistInfoTest : public PlaylistControllerTest
{
protected:
    void SetLastChange(const std::string& text)
    {
        // There is no WHERE, so all playlists get the same stamp. The text goes into the SQL as it
        // is and must not contain a single quote.
        Change("UPDATE Playlists_V2 SET last_change = '" + text + "'");
    }
};

TEST_F(PlaylistInfoTest, TheSummaryCountsSongsAndGivesTheLastChangeInLocalTime)
{
    // Months count from 0 and years from 1900, so this is 5 March 2024, 14:07. mktime() reads it
    // as local time, and -1 lets it work out daylight saving, so the expected text holds in
    // whatever time zone the test runs.
    std::tm local{};
    local.tm_mday = 5;
    local.tm_mon = 2;
    local.tm_year = 124;
    local.tm_hour = 14;
    local.tm_min = 7;
    local.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&local);

    MakePlaylist("One", {{"Song 1", {}}});
    MakePlaylist("Two", {{"A", {}}, {"B", {}}});
    PlaylistController& controller = Controller();
    EXPECT_EQ(controller.GetCurrentPlaylistInfo(), "") << "no current playlist";
    SetLastChange(std::to_string(stamp));
    controller.currentPlaylist = "One";
    EXPECT_EQ(controller.GetCurrentPlaylistInfo(), "1 Song - Last updated on 05/03/2024 - 14:07");
    controller.currentPlaylist = "Two";
    EXPECT_EQ(controller.GetCurrentPlaylistInfo(), "2 Songs - Last updated on 05/03/2024 - 14:07");

    // A stamp that is no number costs only the date part: the song count is still returned, and
    // the failure goes to the log.
    SetLastChange("abc");
    controller.currentPlaylist = "One";
    LogCapture capture;
    EXPECT_EQ(controller.GetCurrentPlaylistInfo(), "1 Song");
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Error,
                                 "[PlaylistController] Error : GetCurrentPlaylistInfo() could not "
                                 "get the right time "));
}

TEST_F(PlaylistControllerTest, SettingTheCurrentPlaylistRebuildsAndTellsTheMenuLater)
{
    MakePlaylist("Gig", {{"Intro", {"Pad", "Lead"}}});
    MakePlaylist("Tour", {{"Song 1", {"Bass"}}});
    PlaylistController& controller = Controller();
    RecordingMenu menu;
    controller.playlistsMenu = &menu;
    // The focus and the uuid get recognisable values, to show that switching playlists leaves both
    // alone while it resets current to -1.
    controller.focused = 2;
    controller.currentUuid = "none-of-them";

    EXPECT_TRUE(controller.SetCurrentPlaylist("Gig"));
    EXPECT_TRUE(menu.mCalls.empty()) << "never inside the call";
    EXPECT_EQ(controller.currentPlaylist, "Gig");
    EXPECT_EQ(controller.current, -1);
    EXPECT_EQ(controller.focused, 2);
    EXPECT_EQ(controller.currentUuid, "none-of-them");
    EXPECT_EQ(EntryLines(controller.entries),
              (std::vector<std::string>{"H Intro", "P Pad", "P Lead"}));
    // The event has reached the manager before any posted message runs, unlike the menu's calls.
    // The ASSERT stops the test here if the list is empty, since the lines below index into it.
    ASSERT_EQ(mManager.mEvents.size(), 1u);
    EXPECT_EQ(mManager.mEvents[0].category, "Playlist");
    EXPECT_EQ(mManager.mEvents[0].event, "Set");
    EXPECT_EQ(mManager.mEvents[0].content, "Gig");
    EXPECT_EQ(mManager.mEvents[0].rev, 1);
    RunPostedMessages();
    EXPECT_EQ(menu.mCalls, (std::vector<std::string>{"OpenPlaylistsView", "RebuildItems 0"}));
    EXPECT_TRUE(controller.menuShowsCurrent);

    // The same playlist while the menu shows it: nothing changes.
    menu.mCalls.clear();
    // A rebuild would put this back to -1, as the first call did, so the 1 serves as a marker that
    // the second call returned early.
    controller.current = 1;
    EXPECT_FALSE(controller.SetCurrentPlaylist("Gig"));
    EXPECT_EQ(controller.current, 1);
    RunPostedMessages();
    EXPECT_TRUE(menu.mCalls.empty());

    // Leaving the playlist view lets the menu rebuild, later.
    controller.LeavePlaylistMode();
    // The flag drops at once; only the menu's rebuild waits for the message queue.
    EXPECT_FALSE(controller.menuShowsCurrent);
    EXPECT_TRUE(menu.mCalls.empty());
    RunPostedMessages();
    EXPECT_EQ(menu.mCalls, std::vector<std::string>{"RebuildItems 0"});

    // Reloading rebuilds the menu's items and the browser's "My Playlists".
    menu.mCalls.clear();
    controller.ReloadPlaylists();
    RunPostedMessages();
    EXPECT_EQ(menu.mCalls, std::vector<std::string>{"RebuildItems 1"});
}

TEST_F(PlaylistControllerTest, ClosuresOfAControllerDestroyedBeforeTheyRunDoNothing)
{
    MakePlaylist("Gig", {{"Intro", {"Pad"}}});
    RecordingMenu menu;
    {
        // A local controller is used instead of Controller() so that it is destroyed at the end of
        // the block with its messages still queued. The menu is declared outside and outlives it,
        // so a closure that still reached the menu would be recorded.
        PlaylistController controller(mBrowser->mModel, &mManager, mBrowser.get(), true);
        controller.playlistsMenu = &menu;
        controller.SetCurrentPlaylist("Gig");
        controller.ReloadPlaylists();
        controller.LeavePlaylistMode();
    }
    RunPostedMessages();
    EXPECT_TRUE(menu.mCalls.empty());
}

TEST_F(PlaylistControllerTest, AModifiedCurrentPlaylistIsStampedAndRebuilt)
{
    MakePlaylist("Gig", {{"Intro", {"Pad"}}});
    PlaylistController& controller = Controller();
    RecordingView view;
    controller.views.push_back(&view);
    controller.SetCurrentPlaylist("Gig");
    Change("UPDATE Playlists_V2 SET last_change = '5'");
    // Setting the playlist may already have notified the view, so the record is emptied to leave
    // only what the refresh causes.
    view.mCalls.clear();
    controller.RefreshIfCurrentListed();
    EXPECT_NE(mCatalogue.Scalar("SELECT last_change FROM Playlists_V2 WHERE name = 'Gig'"), "5");
    EXPECT_EQ(view.mCalls, std::vector<std::string>{"Reloaded"});
    // The controller holds a plain pointer to this local view, so it is taken out before the view
    // goes out of scope.
    controller.RemoveView(&view);
    EXPECT_TRUE(controller.views.empty());
}

TEST_F(PlaylistControllerTest, BadNamesAreBoundAndNumbersThatAreNoneReadZero)
{
    // The names cover quotes that would end an SQL literal, the LIKE wildcards % and _, and UTF-8
    // beyond ASCII. Each one serves as both playlist and song name.
    const std::vector<std::string> names = {"Bob's \"Gig\"", "100% live", "50_50 mix",
                                            "Caf\xC3\xA9 \xE2\x99\xAA"};
    for (const std::string& name : names)
        MakePlaylist(name, {{name, {"Pad"}}});
    PlaylistController& controller = Controller();
    EXPECT_EQ(PlaylistNames(controller.playlists), names);
    for (const std::string& name : names)
    {
        EXPECT_TRUE(controller.PlaylistExists(name)) << name;
        controller.BuildEntries(name, controller.songs, controller.entries);
        EXPECT_EQ(EntryLines(controller.entries), (std::vector<std::string>{"H " + name, "P Pad"}))
            << name;
    }
    EXPECT_FALSE(controller.PlaylistExists("Bob's"));

    // A row whose instrument key or position is no number.
    Change("INSERT INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES "
           "('Odd', 'twelve', 'first', '0'), ('Odder', 12, 'x9', '0')");
    controller.LoadPlaylistRows();
    // Of the two rows only "Odder" is added: the key 'twelve' does not match instrument 12, while
    // the position 'x9' is read as 0.
    ASSERT_EQ(controller.playlists.size(), names.size() + 1);
    // SQLite orders a position that is text after every number.
    EXPECT_EQ(controller.playlists.back(), (PlaylistRow{"Odder", 0}));
}

TEST_F(PlaylistControllerTest, OrphanRowsGoOnThePopulationsWorkerWhileTheMessageThreadReads)
{
    MakePlaylist("Gig", {{"Intro", {"Pad"}}});
    MakePlaylist("Gone", {{"Intro", {"Lead"}}});
    MakePlaylist("Kept", {{"Intro", {}}});
    // Only the folder goes, and the rows of "Gone" stay behind as orphans. "Kept" has a folder but
    // no presets, so it shows that an empty playlist is not taken for an orphan.
    std::filesystem::remove_all(mCatalogue.PresetsRoot() / kInstrument / "Playlists" / "Gone");
    PlaylistController& controller = Controller();

    std::atomic<bool> done{false};
    auto worker = std::async(std::launch::async,
                             [this, &controller, &done]
                             {
                                 // The worker opens a catalogue connection for its own thread and
                                 // closes it on that same thread before it reports being done.
                                 mBrowser->mModel.mCatalogue.OpenThreadConnection();
                                 controller.RemoveOrphanPlaylistRows();
                                 mBrowser->mModel.mCatalogue.CloseThreadConnection();
                                 done = true;
                             });
    while (!done)
    {
        // These reads only have to overlap with the removal. What they return depends on timing,
        // so it is not checked until the rows are loaded again after the worker has finished.
        controller.LoadPlaylistRows();
        controller.BuildEntries("Gig", controller.songs, controller.entries);
    }
    worker.get();
    controller.LoadPlaylistRows();
    EXPECT_EQ(PlaylistNames(controller.playlists), (std::vector<std::string>{"Gig", "Kept"}));
    EXPECT_EQ(mCatalogue.Scalar("SELECT COUNT(*) FROM Playlist_Songs s LEFT JOIN Playlists_V2 p "
                                "ON s.playlist_key = p.key_id WHERE p.key_id IS NULL"),
              "0");
}

TEST_F(PlaylistControllerTest, BankSelectsAndProgramChangesChooseThroughTheBrowser)
{
    MakePlaylist("Gig", {{"A", {"a1"}}});
    MakePlaylist("Tour", {{"A", {"t1", "t2"}}, {"B", {"u1", "u2"}}});
    // The MIDI calls below go to the browser, so the controller has to be the one the browser
    // holds, not the fixture's Controller().
    mBrowser->mPlaylistController = mBrowser->CreatePlaylistController();
    PlaylistController& controller = *mBrowser->mPlaylistController;
    RecordingMenu menu;
    controller.playlistsMenu = &menu;
    IPresetBrowserMidiTarget& target = *mBrowser;

    // Outside playlist mode a program change changes nothing.
    EXPECT_NO_THROW(target.SelectProgram(0));
    EXPECT_TRUE(mManager.mLoads.empty());

    target.SelectPlaylist(1);
    EXPECT_EQ(controller.currentPlaylist, "Tour");
    RunPostedMessages();
    ASSERT_TRUE(controller.menuShowsCurrent) << "the menu shows the playlist";
    target.SelectSong(1);
    // Programs count within the chosen song: song 1 of Tour is B, so program 0 loads u1, not t1. B
    // has two presets, which makes program 5 below a request without effect.
    target.SelectProgram(0);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"u1"});
    target.SelectProgram(5);
    EXPECT_EQ(LoadedNames().size(), 1u) << "no such preset";
    target.SelectPlaylist(7);
    EXPECT_EQ(controller.currentPlaylist, "Tour");
    // The controller still points to the local menu, so it is destroyed first. The controller
    // reference must not be used after this.
    mBrowser->mPlaylistController.reset();
}
} // namespace
