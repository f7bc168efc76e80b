// Playlists, songs and presets created, renamed, duplicated, moved and deleted by the controller,
// each change read back from the catalogue's rows, the JSON file and the folder.
#include "LogCapture.h"
#include "PlaylistChangesTestSupport.h"
#include "Preset/PresetNameRules.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace
{
using Strings = std::vector<std::string>;

// The table runs in order against one controller, and each accepted row changes what the next one
// meets. "Live" exists from the start, so the same request gives "Live (1)" first and "Live (2)"
// after that.
TEST_F(PlaylistChangesTest, NewPlaylistNamesAreCheckedAndNumbered)
{
    MakePlaylist("Live", {{"Song 1", {}}});
    PlaylistController& controller = Controller();

    struct Case
    {
        std::string name;
        bool autoNumber;
        bool accepted;
        // The name the playlist got when the row is accepted, the error message when it is
        // refused.
        std::string result;
    };

    const Case cases[] = {
        {"Live", true, true, "Live (1)"},
        {"Live", true, true, "Live (2)"},
        {"Live", false, false, "This Playlist already exists."},
        {"", true, false, "This Playlist name cannot be empty."},
        {" Live", true, false, GetNameValidityMessage("Playlist", eName_SpaceAtEnd)},
        {"..", true, false, GetNameValidityMessage("Playlist", eName_DotAtEnd)},
        {"a/b", true, false, GetNameValidityMessage("Playlist", eName_NotAllowed)},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // CreatePlaylist writes the numbered name back into its argument, so each row works on a
        // copy.
        std::string name = row.name;
        std::string error;
        EXPECT_EQ(controller.CreatePlaylist(name, error, row.autoNumber, {}), row.accepted);
        EXPECT_EQ(row.accepted ? name : error, row.result);
    }
    // The rows read "name position". The refused names have left nothing behind, and new playlists
    // were added at the end.
    EXPECT_EQ(PlaylistRows(), (Strings{"Live 0", "Live (1) 1", "Live (2) 2"}));
    EXPECT_EQ(Json("Live (2)").at("name"), "Live (2)");
    EXPECT_TRUE(Json("Live (2)").at("songs").empty()) << "no presets, no song";
    EXPECT_TRUE(SongRows("Live (2)").empty());
    // "a/b" used as a path would have made a folder "a" with "b" inside. Its absence shows that
    // the name was refused before it reached the disk.
    EXPECT_FALSE(std::filesystem::exists(Folder("a")));

    std::string song = "Song 1";
    std::string error;
    // Song names are numbered within their playlist, and this call only checks and adjusts the
    // name. The variable is set again below because it now holds "Song 1 (1)".
    EXPECT_TRUE(controller.ValidateNewSongName({"Live", 0}, song, error, true));
    EXPECT_EQ(song, "Song 1 (1)");
    song = "Song 1";
    EXPECT_FALSE(controller.ValidateNewSongName({"Live", 0}, song, error, false));
    EXPECT_EQ(error, "This Song already exists.");
}

// Follows one creation through each place that records it: the rows, the JSON file, the folder,
// the event and the controller's own list.
TEST_F(PlaylistChangesTest, ANewPlaylistTakesItsPresetsIntoOneSong)
{
    PlaylistController& controller = Controller();
    std::string name = "Gig";
    std::string error;
    ASSERT_TRUE(controller.CreatePlaylist(name, error, false, ToAdd({"Pad", "Lead"})));

    EXPECT_EQ(PlaylistRows(), Strings{"Gig 0"});
    // Each string reads "song position: presets". No song was asked for, so the presets went into
    // one named "Song 1", in the order they were given.
    EXPECT_EQ(SongRows("Gig"), Strings{"Song 1 0: Pad Lead"});
    EXPECT_EQ(JsonSongs("Gig"), Strings{"Song 1 0: Pad Lead"});
    // "U" stands for a uuid folder, whose real name is random. There are two of them because each
    // preset gets a folder of its own.
    EXPECT_EQ(Listing("Gig"), (Strings{"Gig.json", "Song 1", "Song 1/U", "Song 1/U",
                                       "Song 1/U/Lead", "Song 1/U/Pad"}));
    // The playlist and its two presets make a single event, not one for each preset.
    ASSERT_EQ(mManager.mEvents.size(), 1u);
    EXPECT_EQ(mManager.mEvents[0].category, "Playlist");
    EXPECT_EQ(mManager.mEvents[0].event, "Add");
    EXPECT_EQ(mManager.mEvents[0].content, "Gig");
    EXPECT_EQ(mManager.mEvents[0].rev, 1);
    EXPECT_EQ(controller.playlists, (std::vector<PlaylistRow>{{"Gig", 0}}));
    EXPECT_FALSE(controller.GetPresetSlotCount().has_value());
}

TEST_F(PlaylistChangesTest, DuplicatingChecksItsNamesInOrderThenCopiesEveryPreset)
{
    MakePlaylist("Gig", {{"Intro", {"Pad"}}, {"Finale", {"Lead", "Bass"}}});
    MakePlaylist("Tour", {{"Song 1", {}}});
    PlaylistController& controller = Controller();

    struct Case
    {
        PlaylistRow source;
        std::string newName;
        std::string error;
    };

    // Each row breaks one rule more deeply in the chain than the row before. "Nope" to "Nope"
    // names a missing playlist too, yet the complaint is about the equal names, so that test comes
    // first. Existence of the source comes next, then the taken name.
    const Case refused[] = {
        {{"Nope", -1}, "Nope", "You must select a different name"},
        {{"Nope", -1}, "New", "This playlist you try to duplicate does not exist"},
        {{"Gig", 0}, "Tour", "This playlist already exists"},
        {{"Gig", 0}, "Bad.", GetNameValidityMessage("Playlist", eName_DotAtEnd)},
    };
    for (const Case& row : refused)
    {
        SCOPED_TRACE(row.newName);
        std::string error;
        EXPECT_FALSE(controller.DuplicatePlaylist(row.source, row.newName, error));
        EXPECT_EQ(error, row.error);
    }
    // The refusals must leave the rows as they were, which also gives the new playlist position 2
    // below.
    EXPECT_EQ(PlaylistRows(), (Strings{"Gig 0", "Tour 1"}));

    std::string error;
    ASSERT_TRUE(controller.DuplicatePlaylist({"Gig", 0}, "Gig Copy", error)) << error;
    EXPECT_EQ(PlaylistRows(), (Strings{"Gig 0", "Tour 1", "Gig Copy 2"}));
    EXPECT_EQ(SongRows("Gig Copy"), (Strings{"Intro 0: Pad", "Finale 1: Lead Bass"}));
    EXPECT_EQ(JsonSongs("Gig Copy"), JsonSongs("Gig"));
    // Only the counts are compared, as the listings differ in the name of the JSON file.
    EXPECT_EQ(Listing("Gig Copy").size(), Listing("Gig").size());
    EXPECT_EQ(controller.currentPlaylist, "Gig Copy");
    // Two song headers and three presets. The duplicate has become the current playlist, so these
    // are its entries.
    ASSERT_EQ(controller.entries.size(), 5u);
    // The entries are filled from the source and then from the copy, to hold the same place of
    // both against each other. Index 1 is "Pad", right after the header "Intro".
    controller.BuildEntries("Gig", controller.songs, controller.entries);
    const std::string sourceUuid = controller.entries[1].preset.uuid;
    controller.BuildEntries("Gig Copy", controller.songs, controller.entries);
    EXPECT_NE(controller.entries[1].preset.uuid, sourceUuid) << "fresh uuids";
    // The path in the copy's record must lead to a file that is really there, not just to a new
    // uuid.
    EXPECT_TRUE(std::filesystem::exists(controller.entries[1].preset.filePath));
}

// Goes through playlists, songs and presets in turn with requests that must be refused, then
// checks once at the end that none of them left a trace.
TEST_F(PlaylistChangesTest, RenamesRefuseWhatDoesNotExistOrIsTaken)
{
    MakePlaylist("Gig", {{"Intro", {"Pad"}}, {"Finale", {}}});
    MakePlaylist("Tour", {});
    PlaylistController& controller = Controller();
    // Taken before the first request. Comparing whole bytes also notices a rewrite that changes
    // nothing but the formatting.
    const std::string before = Bytes(JsonPath("Gig"));

    std::string error;
    EXPECT_FALSE(controller.RenamePlaylist({"Nope", -1}, "Other", error));
    EXPECT_EQ(error, "This playlist does not exist");
    EXPECT_FALSE(controller.RenamePlaylist({"Gig", 0}, "Tour", error));
    EXPECT_EQ(error, "This playlist already exists");
    EXPECT_FALSE(controller.RenamePlaylist({"Gig", 0}, "", error));
    EXPECT_EQ(error, "This Playlist name cannot be empty.");

    EXPECT_FALSE(controller.RenameSong({"Gig", 0}, "Verse", "Chorus", error));
    EXPECT_EQ(error, "This song does not exist");
    EXPECT_FALSE(controller.RenameSong({"Gig", 0}, "Intro", "Finale", error));
    EXPECT_EQ(error, "This song already exists");
    EXPECT_FALSE(controller.RenameSong({"Gig", 0}, "Intro", "Intro.", error));
    EXPECT_EQ(error, GetNameValidityMessage("Song", eName_DotAtEnd));

    EXPECT_FALSE(controller.RenamePreset({"Gig", 0}, "Pad", "0000-0000-0000-0000", "Keys", error));
    EXPECT_EQ(error, "This preset does not exist.");
    // Same preset and uuid as in the call before, but now the message is about the new name. The
    // name is thus checked ahead of the preset's existence.
    EXPECT_FALSE(controller.RenamePreset({"Gig", 0}, "Pad", "0000-0000-0000-0000", "", error));
    EXPECT_EQ(error, "This Preset name cannot be empty.");

    EXPECT_EQ(Bytes(JsonPath("Gig")), before);
    EXPECT_EQ(PlaylistRows(), (Strings{"Gig 0", "Tour 1"}));
    EXPECT_EQ(SongRows("Gig"), (Strings{"Intro 0: Pad", "Finale 1:"}));
}

// The three kinds of rename differ here: a playlist renamed to its own name has its file written
// again, while a song or preset renamed to its own name succeeds without touching the file.
TEST_F(PlaylistChangesTest, RenamingToTheOwnNameRewritesOnlyThePlaylistsFile)
{
    MakePlaylist("Gig", {{"Intro", {"Pad"}}});
    PlaylistController& controller = Controller();
    controller.BuildEntries("Gig", controller.songs, controller.entries);
    // Copied, because RenamePreset needs the uuid and the controller's entries may be rebuilt in
    // between.
    const PlaylistPresetRecord pad = controller.entries[1].preset;

    // The same data in other bytes: a rewrite gives the compact form back.
    const std::string compact = Bytes(JsonPath("Gig"));
    const std::string indented = Json("Gig").dump(4);
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the controller reads it.
    std::ofstream(JsonPath("Gig"), std::ios::binary) << indented;
    std::string error;
    EXPECT_TRUE(controller.RenamePlaylist({"Gig", 0}, "Gig", error)) << error;
    EXPECT_EQ(Bytes(JsonPath("Gig")), compact);

    Age(JsonPath("Gig"));
    // Equal bytes could also come from a rewrite with the same content. Only the unchanged time
    // shows that the song and preset renames did not write at all.
    const auto time = std::filesystem::last_write_time(JsonPath("Gig"));
    EXPECT_TRUE(controller.RenameSong({"Gig", 0}, "Intro", "Intro", error));
    EXPECT_TRUE(controller.RenamePreset({"Gig", 0}, "Pad", pad.uuid, "Pad", error));
    EXPECT_EQ(Bytes(JsonPath("Gig")), compact);
    EXPECT_EQ(std::filesystem::last_write_time(JsonPath("Gig")), time);
}

// One playlist goes through a playlist, a song and a preset rename in a row. Each step starts from
// the names the step before has left, so the order of the blocks cannot be changed.
TEST_F(PlaylistChangesTest, RenamingMovesFoldersCopiesAndRowsAndKeepsTheCurrentPlaylist)
{
    MakePlaylist("Gig", {{"Intro", {"Pad"}}, {"Finale", {"Lead"}}});
    PlaylistController& controller = WithCurrent("Gig");
    // Index 1 is "Pad", since index 0 is the header of "Intro". The selection has to survive the
    // rename below.
    ASSERT_TRUE(controller.SelectEntry(1, true));
    // Kept for the whole test: the renames change folder and file names, but the uuid stays and
    // must still lead to the preset.
    const std::string uuid = controller.entries[1].preset.uuid;

    std::string error;
    ASSERT_TRUE(controller.RenamePlaylist({"Gig", 0}, "Show", error)) << error;
    EXPECT_EQ(controller.currentPlaylist, "Show");
    EXPECT_EQ(Lines(controller.entries), (Strings{"H Intro", "P Pad", "H Finale", "P Lead"}));
    EXPECT_EQ(controller.current, 1) << "found again by its uuid";
    EXPECT_FALSE(std::filesystem::exists(Folder("Gig")));
    EXPECT_EQ(Listing("Show"), (Strings{"Finale", "Finale/U", "Finale/U/Lead", "Intro", "Intro/U",
                                        "Intro/U/Pad", "Show.json"}));
    EXPECT_EQ(PlaylistRows(), Strings{"Show 0"});
    EXPECT_EQ(Json("Show").at("name"), "Show");
    // The entries must carry the new paths. With the folder "Gig" gone, a stale path would lead
    // nowhere.
    EXPECT_TRUE(std::filesystem::exists(controller.entries[1].preset.filePath));

    ASSERT_TRUE(controller.RenameSong({"Show", 0}, "Intro", "Opening", error)) << error;
    EXPECT_EQ(SongRows("Show"), (Strings{"Opening 0: Pad", "Finale 1: Lead"}));
    EXPECT_EQ(JsonSongs("Show"), (Strings{"Opening 0: Pad", "Finale 1: Lead"}));
    // Only the song's part of the path has changed. The uuid folder and the file have moved along
    // with it.
    EXPECT_TRUE(std::filesystem::exists(Folder("Show") / "Opening" / uuid / "Pad"));

    ASSERT_TRUE(controller.RenamePreset({"Show", 0}, "Pad", uuid, "Warm Pad", error)) << error;
    EXPECT_EQ(SongRows("Show"), (Strings{"Opening 0: Warm Pad", "Finale 1: Lead"}));
    EXPECT_EQ(JsonSongs("Show"), (Strings{"Opening 0: Warm Pad", "Finale 1: Lead"}));
    EXPECT_EQ(Listing("Show"), (Strings{"Finale", "Finale/U", "Finale/U/Lead", "Opening",
                                        "Opening/U", "Opening/U/Warm Pad", "Show.json"}));
    // The test itself asks for no rebuild, so the controller has brought the entries of the
    // current playlist up to date after both renames.
    EXPECT_EQ(Lines(controller.entries),
              (Strings{"H Opening", "P Warm Pad", "H Finale", "P Lead"}));
}

// Sets up two obstacles that only the file system can notice, as neither shows in the rows or the
// JSON file. The renames pass the name checks and fail at the move.
TEST_F(PlaylistChangesTest, AFolderThatCannotMoveFailsWithTheSystemsMessageAndSavesNothing)
{
    MakePlaylist("Gig", {{"Intro", {"Pad"}}});
    PlaylistController& controller = Controller();
    controller.BuildEntries("Gig", controller.songs, controller.entries);
    const std::string uuid = controller.entries[1].preset.uuid;
    // A stray folder with content where the song's folder would go; a folder in place of the
    // preset's new file name.
    mLibrary.WriteText("Veltrane V2/Playlists/Gig/Verse/stray", "x");
    // A file cannot be renamed over a folder, which the system reports as "is a directory". The
    // song's case above needs content in the folder, because a rename would simply replace an
    // empty one.
    std::filesystem::create_directories(Folder("Gig") / "Intro" / uuid / "Keys" / "inside");
    const std::string before = Bytes(JsonPath("Gig"));

    LogCapture capture;
    std::string error;
    EXPECT_FALSE(controller.RenameSong({"Gig", 0}, "Intro", "Verse", error));
    // The expected text is taken from the same error code, so the test does not depend on how the
    // system words its message.
    EXPECT_EQ(error, std::make_error_code(std::errc::directory_not_empty).message());
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Error, "[PlaylistController::RenameSong]"));
    EXPECT_FALSE(controller.RenamePreset({"Gig", 0}, "Pad", uuid, "Keys", error));
    EXPECT_EQ(error, std::make_error_code(std::errc::is_a_directory).message());
    EXPECT_TRUE(
        capture.Contains("playlists", LogLevel::Error, "[PlaylistController::RenamePreset]"));

    // File, rows and folder still agree on the old names after both failures.
    EXPECT_EQ(Bytes(JsonPath("Gig")), before);
    EXPECT_EQ(SongRows("Gig"), Strings{"Intro 0: Pad"});
    EXPECT_TRUE(std::filesystem::exists(Folder("Gig") / "Intro" / uuid / "Pad"));
}

TEST_F(PlaylistChangesTest, DeletingAPlaylistMovesTheLaterOnesUp)
{
    MakePlaylist("One", {{"Song 1", {"Pad"}}});
    MakePlaylist("Two", {{"Song 1", {}}});
    MakePlaylist("Three", {{"Song 1", {"Lead"}}});
    PlaylistController& controller = WithCurrent("Three");
    // The pattern is left open on purpose: each use adds the playlist's name, the closing "%" and
    // the quote.
    const std::string copies = "SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/Playlists/";

    EXPECT_TRUE(controller.DeletePlaylist("One"));
    EXPECT_EQ(PlaylistRows(), (Strings{"Two 0", "Three 1"}));
    // The position is stored in each playlist's JSON file as well as in its row, so the later
    // files have to be written again.
    EXPECT_EQ(Json("Two").at("idx"), 0);
    EXPECT_EQ(Json("Three").at("idx"), 1);
    EXPECT_FALSE(std::filesystem::exists(Folder("One")));
    // The catalogue's rows for the copied presets must go with the playlist, as their files no
    // longer exist.
    EXPECT_EQ(mCatalogue.Scalar(copies + "One/%'"), "0");
    // Counts songs whose playlist is gone. Any number above 0 would mean that the deletion left
    // orphans behind.
    EXPECT_EQ(mCatalogue.Scalar("SELECT count(*) FROM Playlist_Songs WHERE playlist_key NOT IN "
                                "(SELECT key_id FROM Playlists_V2)"),
              "0");
    EXPECT_EQ(controller.playlists, (std::vector<PlaylistRow>{{"Two", 0}, {"Three", 1}}));

    // Makes sure that there is something to clear, otherwise the two checks after the deletion
    // would prove nothing.
    ASSERT_FALSE(controller.entries.empty());
    EXPECT_TRUE(controller.DeletePlaylist("Three"));
    EXPECT_TRUE(controller.entries.empty());
    EXPECT_TRUE(controller.currentPlaylist.empty());
    EXPECT_EQ(mCatalogue.Scalar(copies + "Three/%'"), "0");
    EXPECT_EQ(PlaylistRows(), Strings{"Two 0"});

    LogCapture capture;
    // An unknown name returns false and leaves two log lines, an error from the lookup and a
    // warning from the deletion.
    EXPECT_FALSE(controller.DeletePlaylist("Nope"));
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Error,
                                 "[PlaylistController] Error : GetPlaylist() called with argument "
                                 "Nope which does not exist."));
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Warning,
                                 "Error: The playlist Nope does not exist"));
}

TEST_F(PlaylistChangesTest, APlaylistWithAnEmptyNameIsCleanedAway)
{
    MakePlaylist("Gig", {});
    // Written straight into the table, because CreatePlaylist refuses such a name.
    Change("INSERT INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES "
           "('', 12, 1, '0')");
    // The file a playlist without a name would have: nothing but the extension. It must go, while
    // the neighbour's file has to stay.
    const std::string stray = mLibrary.WriteText("Veltrane V2/Playlists/.json", "{}");
    PlaylistController& controller = Controller();
    ASSERT_EQ(controller.playlists.size(), 2u);

    LogCapture capture;
    EXPECT_TRUE(controller.DeletePlaylist(""));
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Warning,
                                 "Cleaning an empty playlist. That should not be possible."));
    EXPECT_EQ(PlaylistRows(), Strings{"Gig 0"});
    EXPECT_FALSE(std::filesystem::exists(stray));
    EXPECT_TRUE(std::filesystem::exists(JsonPath("Gig")));

    // A name that is no folder name loses its rows and touches no folder.
    Change("INSERT INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES "
           "('../Gig', 12, 1, '0')");
    // The row was added behind the controller's back, so its list has to be read again before it
    // can find the name.
    controller.LoadPlaylistRows();
    EXPECT_TRUE(controller.DeletePlaylist("../Gig"));
    EXPECT_EQ(PlaylistRows(), Strings{"Gig 0"});
    EXPECT_TRUE(std::filesystem::exists(JsonPath("Gig")));
}

// The second argument is the index of the playlist to land behind, counted before the move, and -1
// means the top.
TEST_F(PlaylistChangesTest, MovingAPlaylistRenumbersRowsAndFiles)
{
    MakePlaylist("A", {});
    MakePlaylist("B", {});
    MakePlaylist("C", {});
    PlaylistController& controller = Controller();
    RecordingMenu menu;
    controller.playlistsMenu = &menu;

    // Takes C, at index 2, to the top: A B C becomes C A B.
    controller.MovePlaylist(2, -1);
    EXPECT_EQ(PlaylistRows(), (Strings{"C 0", "A 1", "B 2"}));
    // Takes A, now at index 1, behind index 2: C A B becomes C B A.
    controller.MovePlaylist(1, 2);
    EXPECT_EQ(PlaylistRows(), (Strings{"C 0", "B 1", "A 2"}));
    EXPECT_EQ(Json("A").at("idx"), 2);
    EXPECT_EQ(Json("C").at("idx"), 0);
    EXPECT_EQ(controller.playlists, (std::vector<PlaylistRow>{{"C", 0}, {"B", 1}, {"A", 2}}));
    // The menu hears of the moves through posted messages, so its calls can be checked only after
    // these have run. Each of the two moves leads to one rebuild.
    RunPostedMessages();
    EXPECT_EQ(menu.mCalls, (Strings{"RebuildItems 1", "RebuildItems 1"}));

    LogCapture capture;
    const std::string before = Bytes(JsonPath("A"));
    // With three playlists the last index is 2, so 3 is out of range. The request is logged and
    // neither rows nor files change.
    controller.MovePlaylist(0, 3);
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Error,
                                 "Trying to move playlist to invalid index 3"));
    EXPECT_EQ(PlaylistRows(), (Strings{"C 0", "B 1", "A 2"}));
    EXPECT_EQ(Bytes(JsonPath("A")), before);
    // The menu is a local variable, so the controller must not keep a pointer to it past the end
    // of the test.
    controller.playlistsMenu = nullptr;
}

TEST_F(PlaylistChangesTest, MovingPresetsAndSongsReordersFileRowsAndFolders)
{
    MakePlaylist("Gig", {{"Intro", {"Pad"}}, {"Finale", {"Lead", "Bass"}}});
    PlaylistController& controller = WithCurrent("Gig");
    // A copy, which MovePresets puts into the new order itself. It starts as H Intro, P Pad, H
    // Finale, P Lead, P Bass, at indexes 0 to 4.
    std::vector<PlaylistEntry> list = controller.entries;

    // Indexes count headers too, and the presets land behind the given entry. Index 0 is the
    // header "Intro", so Lead and Bass become its first presets and "Finale" is left empty.
    controller.MovePresets({"Gig", 0}, list, {list[3].preset, list[4].preset}, 0);
    EXPECT_EQ(Lines(list), (Strings{"H Intro", "P Lead", "P Bass", "P Pad", "H Finale"}));
    EXPECT_EQ(JsonSongs("Gig"), (Strings{"Intro 0: Lead Bass Pad", "Finale 1:"}));
    EXPECT_EQ(SongRows("Gig"), (Strings{"Intro 0: Lead Bass Pad", "Finale 1:"}));
    EXPECT_EQ(Listing("Gig"), (Strings{"Finale", "Gig.json", "Intro", "Intro/U", "Intro/U",
                                       "Intro/U", "Intro/U/Bass", "Intro/U/Lead", "Intro/U/Pad"}));

    LogCapture capture;
    // Five entries end at index 4, so 5 is refused. The Info line about the move is logged all the
    // same.
    controller.MovePresets({"Gig", 0}, list, {list[1].preset}, 5);
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Error,
                                 "Trying to move presets to invalid index 5"));
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Info,
                                 "Order Presets in playlist Gig moving to index 5"));

    // The moves above worked on the test's own list, so the controller's songs are read again
    // before they are copied.
    controller.Rebuild();
    std::vector<PlaylistSongRecord> songList = controller.songs;
    PlaylistSongRecord stranger = songList[0];
    // A key that none of the list's songs has. MoveSongs must pass over this record and move only
    // "Finale", leaving two songs in the list.
    stranger.key = -5;
    controller.MoveSongs({"Gig", 0}, songList, {songList[1], stranger}, -1);
    // Checked with an assertion that stops the test, since the lines below index into the list.
    ASSERT_EQ(songList.size(), 2u);
    EXPECT_EQ(songList[0].name, "Finale");
    EXPECT_EQ(songList[0].position, 0);
    EXPECT_EQ(songList[1].position, 1);
    EXPECT_EQ(JsonSongs("Gig"), (Strings{"Finale 0:", "Intro 1: Lead Bass Pad"}));
    EXPECT_EQ(SongRows("Gig"), (Strings{"Finale 0:", "Intro 1: Lead Bass Pad"}));
    // Two songs have the indexes 0 and 1, so 2 is refused, just as for presets.
    controller.MoveSongs({"Gig", 0}, songList, {songList[0]}, 2);
    EXPECT_TRUE(
        capture.Contains("playlists", LogLevel::Error, "Trying to move songs to invalid index 2"));
}

TEST_F(PlaylistChangesTest, SongsAndPresetFilesAreAddedAndDeleted)
{
    MakePlaylist("Gig", {{"Intro", {"Pad"}}});
    PlaylistController& controller = WithCurrent("Gig");
    std::string error;
    // Numbering is on, so the taken name "Intro" becomes "Intro (1)". The same request without
    // numbering is refused below.
    ASSERT_TRUE(controller.AddSong({"Gig", 0}, "Intro", error, true)) << error;
    EXPECT_FALSE(controller.AddSong({"Gig", 0}, "Intro", error, false));
    EXPECT_EQ(error, "This Song already exists.");
    EXPECT_EQ(SongRows("Gig"), (Strings{"Intro 0: Pad", "Intro (1) 1:"}));
    EXPECT_EQ(Lines(controller.entries), (Strings{"H Intro", "P Pad", "H Intro (1)"}));

    // Three ways to add files, told apart by where they land. Without a song, Lead and Bass go to
    // the last one, "Intro (1)". With a song, Keys goes to its end. With a position, Organ goes to
    // place 0, ahead of Pad.
    controller.AddPresetFiles({Source("Lead"), Source("Bass")}, controller.GetPlaylistRow("Gig"));
    controller.AddPresetFileToSong(Source("Keys"), {"Gig", 0}, "Intro");
    controller.AddPresetFilesToSong({{Source("Organ"), 0}}, {"Gig", 0}, "Intro");
    EXPECT_EQ(SongRows("Gig"), (Strings{"Intro 0: Organ Pad Keys", "Intro (1) 1: Lead Bass"}));
    EXPECT_EQ(JsonSongs("Gig"), SongRows("Gig"));
    // Two headers and five presets.
    EXPECT_EQ(Lines(controller.entries).size(), 7u) << "the current playlist is read again";

    {
        LogCapture capture;
        // Files for a playlist that does not exist must not create it, neither as a folder nor as
        // a row.
        controller.AddPresetFiles({Source("Lead")}, controller.GetPlaylistRow("Nope"));
        EXPECT_TRUE(capture.Contains("playlists", LogLevel::Error,
                                     "The playlist Nope does not exist: nothing added"));
        EXPECT_FALSE(std::filesystem::exists(Folder("Nope")));
        EXPECT_EQ(PlaylistRows(), Strings{"Gig 0"});
    }

    // The entries are H Intro, P Organ, P Pad, P Keys, so index 3 is the preset added last to
    // "Intro". The name is asserted first, to keep a changed order from deleting the wrong one.
    const PlaylistPresetRecord keys = controller.entries[3].preset;
    ASSERT_EQ(keys.name, "Keys");
    controller.DeletePresets({"Gig", 0}, {keys});
    EXPECT_EQ(SongRows("Gig"), (Strings{"Intro 0: Organ Pad", "Intro (1) 1: Lead Bass"}));
    EXPECT_EQ(JsonSongs("Gig"), SongRows("Gig"));
    // The parent is the uuid folder, which must go together with the file in it.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(keys.filePath).parent_path()));
    EXPECT_EQ(mCatalogue.Scalar("SELECT count(*) FROM Preset_Id WHERE file_path LIKE "
                                "'%/Playlists/Gig/%/Keys'"),
              "0");

    controller.Rebuild();
    // With Keys gone, index 3 is the header of "Intro (1)". Deleting that song also takes its
    // presets Lead and Bass along.
    controller.DeleteSongs({"Gig", 0}, {controller.entries[3].song});
    EXPECT_EQ(SongRows("Gig"), Strings{"Intro 0: Organ Pad"});
    EXPECT_EQ(JsonSongs("Gig"), SongRows("Gig"));
    EXPECT_EQ(Listing("Gig"),
              (Strings{"Gig.json", "Intro", "Intro/U", "Intro/U", "Intro/U/Organ", "Intro/U/Pad"}));
}

TEST_F(PlaylistChangesTest, TheClipboardTakesPresetsAndLosesTheDeletedOnes)
{
    MakePlaylist("Gig", {{"Intro", {"Pad", "Lead", "Bass"}}});
    PlaylistController& controller = WithCurrent("Gig");

    // Index 0 is the song's header and 9 lies beyond the end. Both are passed over, so only Pad
    // and Bass are copied.
    controller.CopyEntries({0, 1, 3, 9});
    EXPECT_EQ(Lines(controller.clipboard), (Strings{"P Pad", "P Bass"}));
    EXPECT_EQ(controller.clipboardSource, "Gig");
    // The two collectors pick their own kind from a mixed selection: one song out of a header and
    // a preset, two presets out of a header and two presets.
    EXPECT_EQ(controller.CollectSongs({0, 1}).size(), 1u);
    EXPECT_EQ(controller.CollectPresets({0, 1, 2}).size(), 2u);

    // Read before the deletion, after which this index holds another preset.
    const std::string padPath = controller.entries[1].preset.filePath;
    // Removes Pad and Lead. Pad was in the clipboard and must leave it, as its file is gone, while
    // Bass stays in both places.
    controller.DeleteEntries({1, 2});
    EXPECT_EQ(Lines(controller.clipboard), Strings{"P Bass"});
    EXPECT_EQ(SongRows("Gig"), Strings{"Intro 0: Bass"});
    EXPECT_EQ(JsonSongs("Gig"), Strings{"Intro 0: Bass"});
    EXPECT_FALSE(std::filesystem::exists(padPath));
    EXPECT_EQ(Listing("Gig"), (Strings{"Gig.json", "Intro", "Intro/U", "Intro/U/Bass"}));

    const std::string before = Bytes(JsonPath("Gig"));
    // A target below -1 is no valid place, so the file must stay as it is to the last byte.
    controller.MoveLastPresets("Gig", 1, -2);
    EXPECT_EQ(Bytes(JsonPath("Gig")), before);
}

// Mirrors a drop in two steps: the presets are first added at the end and then moved to where they
// belong.
TEST_F(PlaylistChangesTest, DroppedPresetsMoveFromTheEndToTheirPlace)
{
    MakePlaylist("Gig", {{"Intro", {"Pad"}}, {"Finale", {"Lead"}}});
    PlaylistController& controller = WithCurrent("Gig");
    // With -1 the presets are appended to the last song, "Finale", whatever place they are meant
    // for later.
    controller.AddPresets(ToAdd({"Bass", "Keys"}), {"Gig", 0}, -1);
    EXPECT_EQ(SongRows("Gig"), (Strings{"Intro 0: Pad", "Finale 1: Lead Bass Keys"}));
    controller.AddPresets(ToAdd({"Organ"}), {"Gig", 0}, 3);
    EXPECT_EQ(SongRows("Gig"), (Strings{"Intro 0: Pad", "Finale 1: Lead Bass Keys"}))
        << "only -1 adds";

    // Takes the last two presets, Bass and Keys, behind entry 0, the header "Intro". They keep
    // their order and come ahead of Pad.
    controller.MoveLastPresets("Gig", 2, 0);
    EXPECT_EQ(SongRows("Gig"), (Strings{"Intro 0: Bass Keys Pad", "Finale 1: Lead"}));
    EXPECT_EQ(JsonSongs("Gig"), SongRows("Gig"));
    EXPECT_EQ(Lines(controller.entries),
              (Strings{"H Intro", "P Bass", "P Keys", "P Pad", "H Finale", "P Lead"}));
}

// A single quote would end an SQL text literal early, "%" is a wildcard in LIKE, and the other
// letters take several bytes in UTF-8. The names have to come through rows, JSON and folders
// unchanged.
TEST_F(PlaylistChangesTest, NamesWithQuotesPercentAndOtherScriptsReachRowsAndFiles)
{
    PlaylistController& controller = Controller();
    std::string name = "Rock 'n' Roll 100% Ünïcødé 夜";
    std::string error;
    ASSERT_TRUE(controller.CreatePlaylist(name, error, false, ToAdd({"Pad"}))) << error;
    ASSERT_TRUE(controller.AddSong({name, 0}, "Don't \"stop\" 50%", error, false)) << error;
    EXPECT_EQ(PlaylistRows(), Strings{name + " 0"});
    EXPECT_EQ(SongRows(name), (Strings{"Song 1 0: Pad", "Don't \"stop\" 50% 1:"}));
    EXPECT_EQ(JsonSongs(name), SongRows(name));
    // Double quotes are legal in a Linux file name, so the folder carries the song's name as it
    // is. In the JSON file the same quotes have to be escaped.
    EXPECT_TRUE(std::filesystem::is_directory(Folder(name) / "Don't \"stop\" 50%"));
    EXPECT_TRUE(controller.PlaylistExists(name));
    // Taken as a LIKE pattern, this shorter name would match the full one, since its "%" stands
    // for any ending. False shows that names are compared exactly.
    EXPECT_FALSE(controller.PlaylistExists("Rock 'n' Roll 100%"));

    // Changes one difficult name into another, so both the lookup of the old name and the writing
    // of the new one are covered.
    ASSERT_TRUE(controller.RenamePlaylist({name, 0}, "Ça 'va' 10%", error)) << error;
    EXPECT_EQ(PlaylistRows(), Strings{"Ça 'va' 10% 0"});
    EXPECT_EQ(Json("Ça 'va' 10%").at("name"), "Ça 'va' 10%");
}
} // namespace
