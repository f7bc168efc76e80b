// Songs and preset copies of playlists changed in place, on a real catalogue file in a temp
// folder: each case checks the data the next Save writes, the folder of copies and the rows.
#include "LogCapture.h"
#include "Preset/PresetData.h"
#include "PresetFileCatalogue.h"
#include "TempFolder.h"

#include "Json/PlaylistFile.h"
#include "Json/PlaylistPaths.h"
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::CatalogueFixture;
using Kestavo::TestSupport::kFixturePresets;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::PresetFileCatalogue;
using Kestavo::TestSupport::TempFolder;
using Rows = CatalogueFixture::Rows;

namespace
{
// Used both as the folder below the presets root and as the instrument value of the playlist file.
// Many cases spell the same text out in literal paths and JSON, so changing it here alone breaks
// them.
constexpr const char* kContentInstrument = "Veltrane V2";

// Accepts four groups of four lowercase hex digits joined by dashes, 19 characters in all, such as
// 0123-4567-89ab-cdef. This is shorter than the usual 36-character uuid text.
bool IsUuid(const std::string& text)
{
    // Static, so the pattern is compiled on the first call only. regex_match must consume the
    // whole text, so an extra character before or after makes the answer false.
    static const std::regex pattern("[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}");
    return std::regex_match(text, pattern);
}

// Tells a moved file from a copied one: a rename within one file system keeps the inode, while a
// copy gets a new one. A path that cannot be read gives 0, so two missing files would compare
// equal.
ino_t Inode(const std::string& path)
{
    struct stat status = {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

/** Every file and folder below `root`, relative, sorted. */
std::vector<std::string> Listing(const std::filesystem::path& root)
{
    std::vector<std::string> entries;
    std::error_code code;
    // The error_code overloads make a missing root give an empty list instead of an exception,
    // which lets a case list a folder that may not exist. By default the iterator lists a linked
    // folder but does not go into it.
    for (auto it = std::filesystem::recursive_directory_iterator(root, code);
         !code && it != std::filesystem::recursive_directory_iterator(); it.increment(code))
        entries.push_back(it->path().lexically_relative(root).generic_string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Names in list order, which need not be the order of their idx values. Indexes walks the list the
// same way, so element n of both results belongs to the same entry.
std::vector<std::string> Names(const JsonData::Song& song)
{
    std::vector<std::string> names;
    for (const JsonData::PlaylistPreset& entry : song.presets)
        names.push_back(entry.name);
    return names;
}

std::vector<std::int32_t> Indexes(const JsonData::Song& song)
{
    std::vector<std::int32_t> indexes;
    for (const JsonData::PlaylistPreset& entry : song.presets)
        indexes.push_back(entry.idx);
    return indexes;
}

/** A catalogue whose playlist controller names new songs itself. */
class NamingCatalogue : public PresetFileCatalogue
{
public:
    // Records the arguments of each request and answers with one fixed name. A song called Encore
    // can therefore only come from this override, and the size of mAsked tells how often a name
    // was asked for.
    std::string MakeNewSongName(const std::string& playlistName,
                                const std::string& instrumentKey) override
    {
        mAsked.emplace_back(playlistName, instrumentKey);
        return "Encore";
    }

    std::vector<std::pair<std::string, std::string>> mAsked;
};

/** A catalogue that records, for each copy registered, whether it asked for a transaction of
    its own and whether one was open on the connection already. */
class RecordingCatalogue : public PresetFileCatalogue
{
public:
    // Notes the state first and then lets the base class do the real registration, so the rows
    // still appear in the catalogue.
    std::int32_t AddOrUpdatePresetFromFile(const PresetDataId& identity, const std::string& path,
                                           std::uint64_t time, bool useTransaction) override
    {
        // SQLite reports autocommit as 0 while a transaction is open. It is read before the base
        // call, so a transaction that the base call opens for itself is not counted as one that
        // was open already.
        const bool inTransaction =
            sqlite3_get_autocommit(GetPresetBrowserModel().mCatalogue.GetConnection()) == 0;
        mCalls.emplace_back(useTransaction, inTransaction);
        return PresetFileCatalogue::AddOrUpdatePresetFromFile(identity, path, time, useTransaction);
    }

    /** (own transaction asked, transaction open) per call. */
    std::vector<std::pair<bool, bool>> mCalls;
};

// Googletest builds a new fixture object for each case, so each starts with its own catalogue. The
// helpers fall into two groups: those that name places on disk and those that read the catalogue
// back as text rows, ready to compare with the data held by a PlaylistFile.
class PlaylistFileContentTest : public ::testing::Test
{
protected:
    CatalogueFixture& Catalogue() { return mFiles.mCatalogue; }

    // Gives root/instrument/Playlists/name. It only builds the path and creates nothing, so cases
    // can use it to check that a folder is absent.
    std::filesystem::path Folder(const std::string& playlist = "Live") const
    {
        return mFiles.mCatalogue.PresetsRoot() / kContentInstrument / "Playlists" / playlist;
    }

    // The playlist file lies inside the playlist's folder and repeats its name: for "Live" the
    // path ends in Playlists/Live/Live.json.
    std::string FilePath(const std::string& playlist = "Live") const
    {
        return (Folder(playlist) / (playlist + ".json")).generic_string();
    }

    // The path of an entry starts with a slash and counts from the presets root, so plain joining
    // gives the full path. With root R, "/Veltrane V2/Playlists/Live/A/uuid/Pad" becomes
    // "R/Veltrane V2/Playlists/Live/A/uuid/Pad".
    std::string CopyPath(const JsonData::PlaylistPreset& entry) const
    {
        return mFiles.PresetsRootText() + entry.path;
    }

    // Puts the text on disk without going through PlaylistFile, so a case can start from content
    // that the operations themselves would refuse to make.
    std::string WritePlaylistFile(const std::string& playlist, const std::string& text)
    {
        return Catalogue().Folder().Write(std::string("preset/") + kContentInstrument +
                                              "/Playlists/" + playlist + "/" + playlist + ".json",
                                          text);
    }

    /** (name, path below the presets root) of every catalogued copy of any playlist. */
    Rows CopyRows()
    {
        // The query returns library presets as well. The loop keeps the paths with a Playlists
        // folder in them and cuts the root off, leaving the leading slash, so a result has the
        // same form as the path of an entry.
        Rows rows = Catalogue().Query("SELECT name, file_path FROM Preset_Id ORDER BY file_path");
        const std::string root = mFiles.PresetsRootText();
        Rows copies;
        for (Rows::value_type& row : rows)
            if (row[1].find("/Playlists/") != std::string::npos)
                copies.push_back({row[0], row[1].substr(root.size())});
        return copies;
    }

    /** The copies of the data as CopyRows gives them. */
    static Rows CopiesOf(const PlaylistFile& playlist)
    {
        // Comparing this with CopyRows checks both directions at once: an entry without a
        // catalogue row and a row without an entry both make the lists differ.
        Rows rows;
        for (const JsonData::Song& song : playlist.GetData().songs)
            for (const JsonData::PlaylistPreset& entry : song.presets)
                rows.push_back({entry.name, entry.path});
        // CopyRows comes ordered by full path. All those paths share one root, so sorting by the
        // part after the root gives the same order whatever the order of the songs.
        std::sort(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return a[1] < b[1]; });
        return rows;
    }

    // Gives playlist name, song name and idx as text. The rows are ordered by idx before name, so
    // the expected lists in the cases follow the stored positions and not the order in which songs
    // were added.
    Rows SongRows()
    {
        return Catalogue().Query("SELECT p.name, s.name, s.idx FROM Playlist_Songs s JOIN "
                                 "Playlists_V2 p ON p.key_id = s.playlist_key ORDER BY p.name, "
                                 "s.idx, s.name");
    }

    // Joins each playlist preset to its playlist, its song and its preset row, so a row that
    // points at a missing one drops out of the result. The cases call Save before they read it,
    // since adding a preset is checked through CopyRows alone.
    Rows PlaylistPresetRows()
    {
        return Catalogue().Query(
            "SELECT pl.name, s.name, pp.idx, pp.uuid, p.name FROM Playlist_Presets pp JOIN "
            "Preset_Id p ON p.key_id = pp.preset_key JOIN Playlist_Songs s ON s.key_id = "
            "pp.song_key JOIN Playlists_V2 pl ON pl.key_id = pp.playlist_key ORDER BY pl.name, "
            "s.idx, pp.idx");
    }

    /** "Live" with songs A (Pad, Lead) and B (Bass) added through the operations. */
    PlaylistFile MakeLive()
    {
        // The sources come in a fixed order that later cases rely on by index: 0 is Pad, 1 is
        // Lead, 2 is Bass and 3 is Choir. MakeLive uses the first three and leaves Choir free for
        // the case to add.
        mSources = mFiles.WriteFixturePresets();
        PlaylistFile live("Live", kContentInstrument, &mFiles);
        // AddSong returns a pointer into the song list of the playlist. Song A gets both its
        // presets before B is added, because a pointer into the list should not be relied on once
        // the list grows.
        JsonData::Song* a = live.AddSong("A", -1);
        // EXPECT is used here because a fatal ASSERT returns without a value, which does not
        // compile in a function that returns a PlaylistFile. A failure is reported, but the case
        // goes on. Nothing is saved either, so cases that need the playlist file call Save
        // themselves.
        EXPECT_TRUE(live.AddPreset(mSources[0], *a, -1));
        EXPECT_TRUE(live.AddPreset(mSources[1], *a, -1));
        JsonData::Song* b = live.AddSong("B", -1);
        EXPECT_TRUE(live.AddPreset(mSources[2], *b, -1));
        return live;
    }

    /** The whole state a refused operation must leave alone. */
    struct Snapshot
    {
        // Holds relative names only, so a file whose bytes changed in place does not show here.
        // Cases that care about content read the file separately.
        std::vector<std::string> files;
        Rows presets;
        Rows songs;
        Rows playlists;

        // Compares member by member, so one equality check covers the folder tree and the three
        // tables.
        bool operator==(const Snapshot&) const = default;
    };

    // Reads key_id along with the visible columns: a row that was deleted and inserted again under
    // another key counts as a change, even if its name and path are the same.
    Snapshot Take()
    {
        return {Listing(Catalogue().PresetsRoot()),
                Catalogue().Query("SELECT key_id, name, file_path FROM Preset_Id ORDER BY key_id"),
                Catalogue().Query("SELECT * FROM Playlist_Songs ORDER BY key_id"),
                Catalogue().Query("SELECT key_id, name, idx FROM Playlists_V2 ORDER BY key_id")};
    }

    // The playlists in the cases are given the address of this member. They are locals of the test
    // body, so they are gone before the fixture destroys it.
    PresetFileCatalogue mFiles;
    // Empty until MakeLive or the case itself fills it from WriteFixturePresets, so it must not be
    // indexed before that.
    std::vector<std::string> mSources;
};
} // namespace

TEST_F(PlaylistFileContentTest, AddSongMakesTheFolderAndTheRow)
{
    PlaylistFile live("Live", kContentInstrument, &mFiles);
    JsonData::Song* intro = live.AddSong("Intro", -1);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->idx, 0);
    JsonData::Song* verse = live.AddSong("Verse", 5);
    ASSERT_NE(verse, nullptr);
    // A new song goes to the end of the list whatever idx it was given.
    EXPECT_EQ(verse, &live.GetData().songs.back());
    EXPECT_EQ(verse->idx, 5);
    // A position of -1 means the number of songs already in the list, not the highest idx plus
    // one. With Intro at 0 and Verse at 5 there are two songs, so Chorus gets 2.
    EXPECT_EQ(live.AddSong("Chorus", -1)->idx, 2);
    EXPECT_TRUE(std::filesystem::is_directory(Folder() / "Intro"));
    EXPECT_TRUE(std::filesystem::is_directory(Folder() / "Verse"));
    // The rows are there before any Save. They come back by idx, so Chorus at 2 stands before
    // Verse at 5, although it was added later.
    EXPECT_EQ(SongRows(),
              (Rows{{"Live", "Intro", "0"}, {"Live", "Chorus", "2"}, {"Live", "Verse", "5"}}));
    // A row already there keeps its position.
    live.AddSong("Intro", 9);
    EXPECT_EQ(Catalogue().Scalar("SELECT idx FROM Playlist_Songs WHERE name = 'Intro'"), "0");
    // The repeated AddSong left the row alone but still put a second Intro entry at the end of the
    // list. It is taken off so that the saved file shows the first three songs.
    live.GetData().songs.pop_back();
    live.Save(true);
    // The songs are written in list order and not by idx: Verse with 5 comes before Chorus with 2.
    EXPECT_EQ(
        TempFolder::Read(FilePath()),
        R"({"idx":0,"instrument":"Veltrane V2","name":"Live","songs":[{"idx":0,"name":"Intro","presets":[]},{"idx":5,"name":"Verse","presets":[]},{"idx":2,"name":"Chorus","presets":[]}],"version":2})");
}

TEST_F(PlaylistFileContentTest, TheFirstPresetOfAnEmptyPlaylistGoesIntoSongOne)
{
    mSources = mFiles.WriteFixturePresets();
    PlaylistFile live("Live", kContentInstrument, &mFiles);
    // The playlist has no song at all, so neither the asked name nor position 3 can apply. A song
    // is made under the next free name and the preset lands in it with idx 0.
    ASSERT_TRUE(live.AddPresetToSong(mSources[0], "Missing", 3));
    ASSERT_EQ(live.GetData().songs.size(), 1u);
    // A copy and not a reference, because AddSong below extends the song list while these values
    // are still needed for the final comparison.
    const JsonData::Song first = live.GetData().songs[0];
    EXPECT_EQ(first.name, "Song 1");
    EXPECT_EQ(first.idx, 0);
    ASSERT_EQ(first.presets.size(), 1u);
    EXPECT_EQ(first.presets[0].name, "Pad");
    EXPECT_EQ(first.presets[0].idx, 0);
    EXPECT_TRUE(std::filesystem::exists(CopyPath(first.presets[0])));
    EXPECT_EQ(SongRows(), (Rows{{"Live", "Song 1", "0"}}));
    EXPECT_EQ(CopyRows(), CopiesOf(live));

    // With songs but none of that name, the last song takes it at the end.
    live.AddSong("Song 2", -1);
    // No song is called Song 9, so Lead goes to the last one, Song 2. The next call does find Song
    // 2 and puts Bass at position 0, which pushes Lead from idx 0 to 1.
    ASSERT_TRUE(live.AddPresetToSong(mSources[1], "Song 9", 0));
    ASSERT_TRUE(live.AddPresetToSong(mSources[2], "Song 2", 0));
    const JsonData::Song& second = live.GetData().songs[1];
    EXPECT_EQ(Names(second), (std::vector<std::string>{"Bass", "Lead"}));
    EXPECT_EQ(Indexes(second), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(Names(live.GetData().songs[0]), (std::vector<std::string>{"Pad"}));
    EXPECT_EQ(CopyRows(), CopiesOf(live));
    live.Save(true);
    EXPECT_EQ(PlaylistPresetRows(),
              (Rows{{"Live", "Song 1", "0", first.presets[0].uuid, "Pad"},
                    {"Live", "Song 2", "0", second.presets[0].uuid, "Bass"},
                    {"Live", "Song 2", "1", second.presets[1].uuid, "Lead"}}));
}

TEST_F(PlaylistFileContentTest, ANewSongNameSkipsTheNamesTheCatalogueHolds)
{
    mSources = mFiles.WriteFixturePresets();
    PlaylistFile live("Live", kContentInstrument, &mFiles);
    // Leaves a gap on purpose: with the names 1 and 3 taken, the first free one is Song 2, where a
    // simple count or the highest number plus one would give something else.
    live.AddSong("Song 1", -1);
    live.AddSong("Song 3", -1);
    // The editor dropped both songs; their rows stay.
    ASSERT_TRUE(live.SetContentFromEntries({}));
    EXPECT_EQ(mFiles.MakeNewSongName("Live", "12"), "Song 2");
    // Song 1 is asked for and has a row, but the list is empty, so the preset still goes into a
    // newly named song. That takes Song 2, and with Song 4 added the names 1 to 4 are used, which
    // makes Song 5 the next.
    ASSERT_TRUE(live.AddPresetToSong(mSources[0], "Song 1", -1));
    EXPECT_EQ(live.GetData().songs[0].name, "Song 2");
    live.AddSong("Song 4", -1);
    EXPECT_EQ(mFiles.MakeNewSongName("Live", "12"), "Song 5");
    // Another playlist has songs of its own.
    EXPECT_EQ(mFiles.MakeNewSongName("Other", "12"), "Song 1");
}

TEST_F(PlaylistFileContentTest, TheBrowserControllerNamesNewSongs)
{
    // This case works on its own catalogue and not on mFiles, which is why the folder check below
    // builds its path from files.mCatalogue and does not use Folder.
    NamingCatalogue files;
    const std::vector<std::string> sources = files.WriteFixturePresets();
    PlaylistFile live("Live", kContentInstrument, &files);
    // Two presets but one request for a name: the song is made once and both go into it, in the
    // order given.
    ASSERT_EQ(live.AddPresetsToLastSong({{PresetData(), sources[0]}, {PresetData(), sources[1]}}),
              2u);
    ASSERT_EQ(files.mAsked.size(), 1u);
    // The controller gets the key of the instrument as text, not its name. It is the same 12 that
    // a preset of this instrument carries as its instrumentId.
    EXPECT_EQ(files.mAsked[0], std::make_pair(std::string("Live"), std::string("12")));
    ASSERT_EQ(live.GetData().songs.size(), 1u);
    EXPECT_EQ(live.GetData().songs[0].name, "Encore");
    EXPECT_EQ(Names(live.GetData().songs[0]), (std::vector<std::string>{"Pad", "Lead"}));
    EXPECT_TRUE(std::filesystem::is_directory(files.mCatalogue.PresetsRoot() / kContentInstrument /
                                              "Playlists" / "Live" / "Encore"));

    // With songs, the last one takes them.
    live.AddSong("Last", -1);
    ASSERT_EQ(live.AddPresetsToLastSong({{PresetData(), sources[2]}}), 1u);
    EXPECT_EQ(Names(live.GetData().songs[1]), (std::vector<std::string>{"Bass"}));
    // Still one request, because a playlist that has a song needs no new name.
    EXPECT_EQ(files.mAsked.size(), 1u);
}

namespace
{
// One insert of Choir into the list Pad, Lead, Bass: the position asked for and the names expected
// afterwards.
struct PositionCase
{
    std::int32_t position;
    std::vector<std::string> order;
};

// Positions 0 to 3 are taken as they are, 3 being the end of a list of three. A position beyond
// the end, such as 7, and a negative one, such as -1 or -5, append as well.
const PositionCase kPositionCases[] = {
    {0, {"Choir", "Pad", "Lead", "Bass"}},  {1, {"Pad", "Choir", "Lead", "Bass"}},
    {2, {"Pad", "Lead", "Choir", "Bass"}},  {3, {"Pad", "Lead", "Bass", "Choir"}},
    {7, {"Pad", "Lead", "Bass", "Choir"}},  {-1, {"Pad", "Lead", "Bass", "Choir"}},
    {-5, {"Pad", "Lead", "Bass", "Choir"}},
};

// Inherits the fixture for its helpers and adds the parameter, so each row of the table runs
// against a fresh catalogue.
class PlaylistPresetPositionTest : public PlaylistFileContentTest,
                                   public ::testing::WithParamInterface<PositionCase>
{
};
} // namespace

TEST_P(PlaylistPresetPositionTest, ANewPresetTakesItsPositionAndTheLaterOnesMove)
{
    const PositionCase& row = GetParam();
    mSources = mFiles.WriteFixturePresets();
    PlaylistFile live("Live", kContentInstrument, &mFiles);
    JsonData::Song* song = live.AddSong("A", -1);
    for (int index = 0; index < 3; ++index)
        ASSERT_TRUE(live.AddPreset(mSources[index], *song, -1));
    // Earlier entries keep whatever idx they carry.
    song->presets[0].idx = 40;
    ASSERT_TRUE(live.AddPreset(mSources[3], *song, row.position));
    EXPECT_EQ(Names(*song), row.order);
    // Finds where Choir is expected. It is present in each order of the table, so the result is a
    // valid index.
    const std::size_t at = static_cast<std::size_t>(
        std::find(row.order.begin(), row.order.end(), "Choir") - row.order.begin());
    // The new entry and those after it get their list position as idx, while the ones before it
    // are left alone. Position 1 gives 40, 1, 2, 3. Position 0 pushes Pad back as well, so its 40
    // is replaced and the result is 0, 1, 2, 3.
    for (std::size_t index = 0; index < song->presets.size(); ++index)
        EXPECT_EQ(song->presets[index].idx,
                  index == 0 && at != 0 ? 40 : static_cast<std::int32_t>(index))
            << index;
    EXPECT_EQ(CopyRows(), CopiesOf(live));
}

INSTANTIATE_TEST_SUITE_P(Positions, PlaylistPresetPositionTest,
                         ::testing::ValuesIn(kPositionCases));

TEST_F(PlaylistFileContentTest, TheSamePresetTwiceGivesTwoCopiesAndLeavesTheLibraryFile)
{
    mSources = mFiles.WriteFixturePresets();
    // The bytes are kept so the case can show later that the changes to the id were made in the
    // copy and not in the library file.
    const std::string before = TempFolder::Read(mSources[0]);
    PlaylistFile live("Live", kContentInstrument, &mFiles);
    JsonData::Song* song = live.AddSong("A", -1);
    ASSERT_TRUE(live.AddPreset(mSources[0], *song, -1));
    ASSERT_TRUE(live.AddPreset(mSources[0], *song, -1));
    const JsonData::PlaylistPreset first = song->presets[0];
    const JsonData::PlaylistPreset second = song->presets[1];
    EXPECT_TRUE(IsUuid(first.uuid)) << first.uuid;
    EXPECT_TRUE(IsUuid(second.uuid)) << second.uuid;
    EXPECT_NE(first.uuid, second.uuid);
    // Each copy has a folder of its own, named by its uuid, so two presets called Pad can be in
    // one song without colliding.
    EXPECT_EQ(first.path, "/Veltrane V2/Playlists/Live/A/" + first.uuid + "/Pad");
    // The uuids differ from run to run and Listing sorts its result, so min and max put the two
    // folders in the order the listing gives.
    EXPECT_EQ(Listing(Folder() / "A"),
              (std::vector<std::string>{
                  std::min(first.uuid, second.uuid), std::min(first.uuid, second.uuid) + "/Pad",
                  std::max(first.uuid, second.uuid), std::max(first.uuid, second.uuid) + "/Pad"}));
    EXPECT_EQ(CopyRows(), CopiesOf(live));
    EXPECT_EQ(TempFolder::Read(mSources[0]), before);
    PresetData copy;
    ASSERT_TRUE(PresetData::ReadPresetFile(CopyPath(first), copy, 0));
    // The copy is not identical to its source: its id is rewritten to the User pack and marked as
    // a playlist preset.
    EXPECT_EQ(copy.id.pack, "User");
    EXPECT_EQ(copy.id.playlistPreset, 1);
    live.Save(true);
    EXPECT_EQ(PlaylistPresetRows(), (Rows{{"Live", "A", "0", first.uuid, "Pad"},
                                          {"Live", "A", "1", second.uuid, "Pad"}}));
}

TEST_F(PlaylistFileContentTest, APresetThatCannotBeReadIsNotAdded)
{
    PlaylistFile live("Live", kContentInstrument, &mFiles);
    JsonData::Song* song = live.AddSong("A", -1);
    // The single byte is not a readable preset. The second call names a path that was never
    // written, so both a damaged and a missing source are covered.
    const std::string broken = Catalogue().Folder().Write("preset/Veltrane V2/User/B/Broken", "x");
    const std::int64_t rows = Catalogue().Count("Preset_Id");
    LogCapture capture;
    EXPECT_FALSE(live.AddPreset(broken, *song, -1));
    EXPECT_FALSE(live.AddPresetToSong(Catalogue().PresetPath("Veltrane V2/User/B/Gone"), "A", -1));
    EXPECT_TRUE(
        capture.Contains("internal", LogLevel::Error, "Preset " + broken + " could not be read"));
    EXPECT_TRUE(song->presets.empty());
    // Not even a uuid folder may remain, which a check of the entries alone would not show.
    EXPECT_TRUE(Listing(Folder() / "A").empty());
    EXPECT_EQ(Catalogue().Count("Preset_Id"), rows);
}

TEST_F(PlaylistFileContentTest, APresetThatCannotBeWrittenIsNotAdded)
{
    mSources = mFiles.WriteFixturePresets();
    PlaylistFile live("Live", kContentInstrument, &mFiles);
    // A file where the song's folder should be: no copy can be made inside it.
    const std::string blocker =
        Catalogue().Folder().Write("preset/Veltrane V2/Playlists/Live/Blocked", "x");
    LogCapture capture;
    // The song is accepted even though a plain file has the name of its folder. The obstacle only
    // shows when a copy has to be written below it, so the failure belongs to AddPreset.
    JsonData::Song* song = live.AddSong("Blocked", -1);
    ASSERT_NE(song, nullptr);
    const std::int64_t rows = Catalogue().Count("Preset_Id");
    EXPECT_FALSE(live.AddPreset(mSources[0], *song, -1));
    EXPECT_TRUE(capture.Contains("internal", LogLevel::Error, "could not be written"))
        << capture.Dump();
    EXPECT_TRUE(song->presets.empty());
    EXPECT_EQ(TempFolder::Read(blocker), "x");
    EXPECT_EQ(Catalogue().Count("Preset_Id"), rows);
}

TEST_F(PlaylistFileContentTest, RenameSongMovesTheFolderAndTheCopiesPathsFollow)
{
    PlaylistFile live = MakeLive();
    live.Save(true);
    // Key and inode are noted before the rename, because afterwards the old path leads to neither.
    const std::string key =
        Catalogue().Model().GetPresetKeyFromPath(CopyPath(live.GetData().songs[0].presets[0]));
    const ino_t inode = Inode(CopyPath(live.GetData().songs[0].presets[0]));

    ASSERT_TRUE(live.RenameSong("A", "Opener"));
    const JsonData::Song& song = live.GetData().songs[0];
    EXPECT_EQ(song.name, "Opener");
    EXPECT_FALSE(std::filesystem::exists(Folder() / "A"));
    // Only the song part of the path changes. The uuid folder and the file name stay as they were.
    EXPECT_EQ(song.presets[0].path,
              "/Veltrane V2/Playlists/Live/Opener/" + song.presets[0].uuid + "/Pad");
    EXPECT_EQ(Inode(CopyPath(song.presets[0])), inode);
    // The preset row keeps its key and gets a new path. Rows in Playlist_Presets refer to that
    // key, so a row deleted and made again would lose its connection to them.
    EXPECT_EQ(Catalogue().Model().GetPresetKeyFromPath(CopyPath(song.presets[0])), key);
    EXPECT_EQ(CopyRows(), CopiesOf(live));
    EXPECT_EQ(SongRows(), (Rows{{"Live", "Opener", "0"}, {"Live", "B", "1"}}));
    live.Save(true);
    EXPECT_EQ(PlaylistPresetRows(),
              (Rows{{"Live", "Opener", "0", song.presets[0].uuid, "Pad"},
                    {"Live", "Opener", "1", song.presets[1].uuid, "Lead"},
                    {"Live", "B", "0", live.GetData().songs[1].presets[0].uuid, "Bass"}}));
    // Loads the playlist from the file just saved, which shows that the renamed paths reached the
    // disk and not just the object in memory.
    PlaylistFile again("Live", kContentInstrument, &mFiles);
    EXPECT_EQ(again.GetData(), live.GetData());
}

TEST_F(PlaylistFileContentTest, RenameSongWithoutItsFolderStillRenamesEntryRowAndPaths)
{
    PlaylistFile live = MakeLive();
    // With the folder gone there is nothing to move. The rename must still bring entry, row and
    // paths to the new name, and must not make an empty folder for it.
    std::filesystem::remove_all(Folder() / "A");

    ASSERT_TRUE(live.RenameSong("A", "Opener"));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "Opener"));
    const JsonData::Song& song = live.GetData().songs[0];
    EXPECT_EQ(song.name, "Opener");
    EXPECT_EQ(song.presets[1].path,
              "/Veltrane V2/Playlists/Live/Opener/" + song.presets[1].uuid + "/Lead");
    EXPECT_EQ(CopyRows(), CopiesOf(live));
    EXPECT_EQ(SongRows(), (Rows{{"Live", "Opener", "0"}, {"Live", "B", "1"}}));

    // A song only the catalogue knows is renamed there.
    Catalogue().Model().InsertPlaylistSong(live.GetPlaylistKey(), "Old row", 7);
    ASSERT_TRUE(live.RenameSong("Old row", "New row"));
    EXPECT_EQ(Catalogue().Scalar("SELECT name FROM Playlist_Songs WHERE idx = 7"), "New row");
    EXPECT_EQ(live.GetData().songs.size(), 2u);
}

TEST_F(PlaylistFileContentTest, RenameSongOntoAnotherSongOrABlockedFolderChangesNothing)
{
    PlaylistFile live = MakeLive();
    const JsonData::Playlist data = live.GetData();
    const Snapshot before = Take();
    LogCapture capture;
    // The target name belongs to a song in the list. Going on would mix the copies of two songs in
    // one folder, so the call returns false before anything moves.
    EXPECT_FALSE(live.RenameSong("A", "B"));
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Error, "already has a song B"))
        << capture.Dump();
    EXPECT_EQ(live.GetData(), data);
    EXPECT_EQ(Take(), before);

    // A folder in the way that the rename cannot replace: the error reaches the caller.
    Catalogue().Folder().Write("preset/Veltrane V2/Playlists/Live/Stray/file", "x");
    const Snapshot blocked = Take();
    // Unlike a name already in use, a failing file system step throws. Entries, folders and rows
    // must still be as before at that moment, so the caller can go on with the same object.
    EXPECT_THROW(live.RenameSong("A", "Stray"), std::filesystem::filesystem_error);
    EXPECT_EQ(live.GetData(), data);
    EXPECT_EQ(Take(), blocked);
}

TEST_F(PlaylistFileContentTest, DeleteSongRemovesItsCopiesRowAndFolder)
{
    PlaylistFile live = MakeLive();
    JsonData::Song* c = live.AddSong("C", -1);
    ASSERT_TRUE(live.AddPreset(mSources[3], *c, -1));
    live.Save(true);
    // Both paths are taken as text beforehand, since the entry for B no longer exists after the
    // call and the indexes of the songs shift.
    const std::string deletedCopy = CopyPath(live.GetData().songs[1].presets[0]);
    const std::string keptCopy = CopyPath(live.GetData().songs[0].presets[0]);

    live.DeleteSong("B");
    ASSERT_EQ(live.GetData().songs.size(), 2u);
    EXPECT_EQ(live.GetData().songs[0].name, "A");
    EXPECT_EQ(live.GetData().songs[0].idx, 0);
    EXPECT_EQ(live.GetData().songs[1].name, "C");
    // The list closes the gap at once, so C moves from idx 2 to 1. Its row in the catalogue still
    // has 2 at this point, as the query below shows.
    EXPECT_EQ(live.GetData().songs[1].idx, 1);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "B"));
    EXPECT_FALSE(std::filesystem::exists(deletedCopy));
    EXPECT_TRUE(std::filesystem::exists(keptCopy));
    EXPECT_EQ(Catalogue().Model().GetPresetKeyFromPath(deletedCopy), "");
    EXPECT_EQ(CopyRows(), CopiesOf(live));
    EXPECT_EQ(SongRows(), (Rows{{"Live", "A", "0"}, {"Live", "C", "2"}}));
    // Deleting a song removes its copies, while the library presets they were made from must
    // remain.
    for (const std::string& source : mSources)
        EXPECT_TRUE(std::filesystem::exists(source)) << source;

    const Snapshot before = Take();
    const JsonData::Playlist data = live.GetData();
    live.DeleteSong("Unknown");
    EXPECT_EQ(Take(), before);
    EXPECT_EQ(live.GetData(), data);
    live.Save(true);
    // Three are left: Pad and Lead in A, and Choir in C.
    EXPECT_EQ(Catalogue().Count("Playlist_Presets"), 3);
}

TEST_F(PlaylistFileContentTest, SongNamesWithQuotesAndWildcardsAreBound)
{
    mSources = mFiles.WriteFixturePresets();
    PlaylistFile live("Live", kContentInstrument, &mFiles);
    // Has a single quote, which would end an SQL text literal, and the two LIKE wildcards. The
    // name It_s added next begins like this one if the underscore is read as a wildcard, so a
    // loose match would hit both songs.
    const std::string odd = "It's 100%_\"done\" now";
    // A control character makes no file name: such a song is never made.
    EXPECT_EQ(live.AddSong("two\nlines", -1), nullptr);
    live.AddSong("It_s", -1);
    JsonData::Song* song = live.AddSong(odd, -1);
    ASSERT_TRUE(live.AddPreset(mSources[0], *song, -1));
    EXPECT_EQ(SongRows(), (Rows{{"Live", "It_s", "0"}, {"Live", odd, "1"}}));
    // The new name differs by one more quote at its end, so both the old and the new name have to
    // reach the statement unaltered.
    ASSERT_TRUE(live.RenameSong(odd, odd + "'"));
    EXPECT_EQ(SongRows(), (Rows{{"Live", "It_s", "0"}, {"Live", odd + "'", "1"}}));
    EXPECT_EQ(CopyRows(), CopiesOf(live));
    live.DeleteSong(odd + "'");
    // It_s must outlive the deletion of the other song, which holds only when the name is compared
    // exactly.
    EXPECT_EQ(SongRows(), (Rows{{"Live", "It_s", "0"}}));
    EXPECT_TRUE(CopyRows().empty());
}

TEST_F(PlaylistFileContentTest, SetContentFromEntriesMovesOnlyThePresetsThatChangeSong)
{
    PlaylistFile live = MakeLive();
    live.Save(true);
    const JsonData::PlaylistPreset pad = live.GetData().songs[0].presets[0];
    const JsonData::PlaylistPreset lead = live.GetData().songs[0].presets[1];
    const JsonData::PlaylistPreset bass = live.GetData().songs[1].presets[0];
    const ino_t padInode = Inode(CopyPath(pad));
    const ino_t bassInode = Inode(CopyPath(bass));
    const ino_t leadInode = Inode(CopyPath(lead));
    const std::string leadKey = Catalogue().Model().GetPresetKeyFromPath(CopyPath(lead));
    // Builds a line as the editor hands it over: it has the full path of the copy, where an entry
    // of the data holds the path below the presets root.
    const auto line = [this](const JsonData::PlaylistPreset& entry)
    {
        PlaylistEntry preset;
        preset.preset.name = entry.name;
        preset.preset.filePath = CopyPath(entry);
        preset.preset.uuid = entry.uuid;
        return preset;
    };
    PlaylistEntry headerA;
    headerA.isSongHeader = true;
    headerA.song.name = "A";
    PlaylistEntry headerB = headerA;
    headerB.song.name = "B";
    PlaylistEntry empty;
    empty.preset.placeholder = true;

    // The first line stands before any song header and so adds nothing. Pad stays in A and the
    // placeholder is skipped. Bass stays in B, and Lead follows it there from A with idx 1.
    ASSERT_TRUE(live.SetContentFromEntries(
        {line(bass), headerA, line(pad), empty, headerB, line(bass), line(lead)}));
    const JsonData::Playlist& data = live.GetData();
    ASSERT_EQ(data.songs.size(), 2u);
    EXPECT_EQ(Names(data.songs[0]), (std::vector<std::string>{"Pad"}));
    EXPECT_EQ(Names(data.songs[1]), (std::vector<std::string>{"Bass", "Lead"}));
    EXPECT_EQ(Indexes(data.songs[1]), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(data.songs[1].idx, 1);
    const JsonData::PlaylistPreset& moved = data.songs[1].presets[1];
    EXPECT_EQ(moved.uuid, lead.uuid);
    EXPECT_EQ(moved.path, "/Veltrane V2/Playlists/Live/B/" + lead.uuid + "/Lead");
    // Lead changed song, so its folder moved, but file and catalogue key are the same ones as
    // before. For Pad and Bass the inodes checked below show that files staying in their song are
    // not written anew.
    EXPECT_EQ(Inode(CopyPath(moved)), leadInode);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "A" / lead.uuid));
    EXPECT_EQ(Catalogue().Model().GetPresetKeyFromPath(CopyPath(moved)), leadKey);
    EXPECT_EQ(Inode(CopyPath(data.songs[0].presets[0])), padInode);
    EXPECT_EQ(Inode(CopyPath(data.songs[1].presets[0])), bassInode);
    EXPECT_EQ(CopyRows(), CopiesOf(live));
    live.Save(true);
    EXPECT_EQ(PlaylistPresetRows(), (Rows{{"Live", "A", "0", pad.uuid, "Pad"},
                                          {"Live", "B", "0", bass.uuid, "Bass"},
                                          {"Live", "B", "1", lead.uuid, "Lead"}}));
}

TEST_F(PlaylistFileContentTest, ACopyNeverMovesOverAFileAtItsTarget)
{
    PlaylistFile live = MakeLive();
    // A copy of the entry, so the path can be compared afterwards with the one still held in the
    // list.
    JsonData::PlaylistPreset lead = live.GetData().songs[0].presets[1];
    const std::string leadPath = CopyPath(lead);
    const std::string leadBytes = TempFolder::Read(leadPath);
    // Occupies exactly the path the move would use: the folder of song B, the same uuid and the
    // same file name.
    const std::string other = Catalogue().Folder().Write(
        "preset/Veltrane V2/Playlists/Live/B/" + lead.uuid + "/Lead", "another file");
    // The occupied target is answered with false and not with an exception. Both files are read
    // back, since a rename on POSIX would replace an existing file without an error.
    EXPECT_FALSE(live.MovePresetIntoSong(lead, live.GetData().songs[1]));
    EXPECT_EQ(TempFolder::Read(leadPath), leadBytes);
    EXPECT_EQ(TempFolder::Read(other), "another file");
    EXPECT_EQ(lead.path, live.GetData().songs[0].presets[1].path);
}

TEST_F(PlaylistFileContentTest, ACopyThatCannotMoveKeepsItsPlace)
{
    PlaylistFile live = MakeLive();
    JsonData::PlaylistPreset lead = live.GetData().songs[0].presets[1];
    const std::string leadPath = CopyPath(lead);
    // The target song's folder is a file: nothing can be made inside it.
    Catalogue().Folder().Write("preset/Veltrane V2/Playlists/Live/Blocked", "x");
    // Built by hand and not added to the playlist: the move needs just the name of the target
    // song, and the song list must stay out of this check.
    JsonData::Song blocked{"Blocked", 2, {}};
    // The entry keeps its old path when the move throws. Had it been changed first, it would point
    // at a place where no copy was ever put.
    EXPECT_THROW(live.MovePresetIntoSong(lead, blocked), std::filesystem::filesystem_error);
    EXPECT_EQ(lead.path, live.GetData().songs[0].presets[1].path);
    EXPECT_TRUE(std::filesystem::exists(leadPath));

    // The copy is gone: the move throws, and the editor's rebuild keeps the entry as it was.
    std::filesystem::remove(leadPath);
    EXPECT_THROW(live.MovePresetIntoSong(lead, live.GetData().songs[1]),
                 std::filesystem::filesystem_error);
    // A failed move must not leave an empty uuid folder behind in the target song.
    EXPECT_FALSE(std::filesystem::exists(Folder() / "B" / lead.uuid));
    PlaylistEntry header;
    header.isSongHeader = true;
    header.song.name = "B";
    PlaylistEntry line;
    line.preset.name = lead.name;
    line.preset.filePath = leadPath;
    line.preset.uuid = lead.uuid;
    LogCapture capture;
    // False reports that a preset could not be moved, but the rebuild still takes effect. The list
    // now has song B alone, and its Lead entry keeps the old path below A.
    EXPECT_FALSE(live.SetContentFromEntries({header, line}));
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Error,
                                 "[PlaylistFile::SetContentFromEntries] Cannot move preset Lead"))
        << capture.Dump();
    ASSERT_EQ(live.GetData().songs.size(), 1u);
    EXPECT_EQ(live.GetData().songs[0].presets[0].path, lead.path);
}

TEST_F(PlaylistFileContentTest, UpdateUUIDMovesTheUuidFolder)
{
    PlaylistFile live = MakeLive();
    const JsonData::PlaylistPreset bass = live.GetData().songs[1].presets[0];
    const std::string key = Catalogue().Model().GetPresetKeyFromPath(CopyPath(bass));
    const std::string fresh = "0123-4567-89ab-cdef";
    // The uuid is also the name of the folder around the copy, so entry, folder and catalogue path
    // have to change together. The preset row stays the same one.
    ASSERT_TRUE(live.UpdateUUID("B", bass.uuid, fresh));
    const JsonData::PlaylistPreset& entry = live.GetData().songs[1].presets[0];
    EXPECT_EQ(entry.uuid, fresh);
    EXPECT_EQ(entry.path, "/Veltrane V2/Playlists/Live/B/" + fresh + "/Bass");
    EXPECT_FALSE(std::filesystem::exists(Folder() / "B" / bass.uuid));
    EXPECT_TRUE(std::filesystem::exists(CopyPath(entry)));
    EXPECT_EQ(Catalogue().Model().GetPresetKeyFromPath(CopyPath(entry)), key);
    EXPECT_EQ(CopyRows(), CopiesOf(live));
}

TEST_F(PlaylistFileContentTest, UpdateUUIDOfAnUnknownPresetOrABlockedFolderChangesNothing)
{
    PlaylistFile live = MakeLive();
    const JsonData::Playlist data = live.GetData();
    const Snapshot before = Take();
    LogCapture capture;
    EXPECT_FALSE(live.UpdateUUID("B", "ffff-ffff-ffff-ffff", "0000-0000-0000-0000"));
    EXPECT_TRUE(
        capture.Contains("playlists", LogLevel::Error,
                         "[PlaylistFile::UpdateUUID] Preset not found : ffff-ffff-ffff-ffff"))
        << capture.Dump();
    // The uuid of another song's preset is not this song's.
    EXPECT_FALSE(live.UpdateUUID("B", data.songs[0].presets[0].uuid, "0000-0000-0000-0000"));
    EXPECT_EQ(live.GetData(), data);
    EXPECT_EQ(Take(), before);

    const std::string uuid = data.songs[1].presets[0].uuid;
    // A folder with a file in it stands where the new uuid folder should go, so the rename cannot
    // replace it.
    Catalogue().Folder().Write("preset/Veltrane V2/Playlists/Live/B/1111-1111-1111-1111/file", "x");
    const Snapshot blocked = Take();
    // Drops the messages of the calls above, so the check below can be met only by the blocked
    // rename.
    capture.Clear();
    // Here the failing rename is caught and reported as false with a log entry, whereas RenameSong
    // lets the exception through to its caller.
    EXPECT_FALSE(live.UpdateUUID("B", uuid, "1111-1111-1111-1111"));
    // Both paths are rebuilt in generic form because the expected message names them in full, old
    // one first.
    const std::string oldFolder = (Folder() / "B" / uuid).generic_string();
    const std::string newFolder = (Folder() / "B" / "1111-1111-1111-1111").generic_string();
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Error,
                                 "[PlaylistFile::UpdateUUID] Failed to rename  : " + oldFolder +
                                     " to " + newFolder))
        << capture.Dump();
    EXPECT_EQ(live.GetData(), data);
    EXPECT_EQ(Take(), blocked);
}

TEST_F(PlaylistFileContentTest, RenamePresetGivesExactlyTheNewNameInItsUuidFolder)
{
    PlaylistFile live = MakeLive();
    // Held by value, so the old uuid and path remain available after the entry in the list has
    // changed.
    const JsonData::PlaylistPreset pad = live.GetData().songs[0].presets[0];
    const std::string key = Catalogue().Model().GetPresetKeyFromPath(CopyPath(pad));
    ASSERT_TRUE(live.RenamePreset(pad.uuid, "Warm Pad"));
    const JsonData::PlaylistPreset& entry = live.GetData().songs[0].presets[0];
    EXPECT_EQ(entry.name, "Warm Pad");
    EXPECT_EQ(entry.uuid, pad.uuid);
    EXPECT_EQ(entry.path, "/Veltrane V2/Playlists/Live/A/" + pad.uuid + "/Warm Pad");
    // One name in the folder means that the file was renamed and no copy under the old name was
    // left beside it.
    EXPECT_EQ(Listing(Folder() / "A" / pad.uuid), (std::vector<std::string>{"Warm Pad"}));
    EXPECT_EQ(Catalogue().Query("SELECT name FROM Preset_Id WHERE key_id = " + key),
              (Rows{{"Warm Pad"}}));
    EXPECT_EQ(Catalogue().Model().GetPresetKeyFromPath(CopyPath(entry)), key);
    EXPECT_EQ(CopyRows(), CopiesOf(live));

    const Snapshot before = Take();
    EXPECT_FALSE(live.RenamePreset("ffff-ffff-ffff-ffff", "Other"));
    EXPECT_EQ(Take(), before);

    // A copy that is gone cannot be renamed: the error reaches the caller.
    std::filesystem::remove(CopyPath(entry));
    // The file is gone but the entry is still there, so the uuid is found and the failure comes
    // from the file system. The entry keeps the name it had.
    EXPECT_THROW(live.RenamePreset(pad.uuid, "Cold Pad"), std::filesystem::filesystem_error);
    EXPECT_EQ(live.GetData().songs[0].presets[0].name, "Warm Pad");
}

TEST_F(PlaylistFileContentTest, RemovePresetsOfEntriesRenumbersAndLeavesTheFiles)
{
    PlaylistFile live = MakeLive();
    JsonData::Song& song = live.GetData().songs[0];
    ASSERT_TRUE(live.AddPreset(mSources[2], song, -1));
    ASSERT_TRUE(live.AddPreset(mSources[3], song, -1));
    // The list is copied because the uuids to remove are taken from it and the call changes the
    // original.
    const std::vector<JsonData::PlaylistPreset> before = song.presets;
    const Snapshot files = Take();
    // Only the uuid is set, which is enough for an entry to be found and taken out.
    const auto removed = [](const std::string& uuid)
    {
        PlaylistPresetRecord record;
        record.uuid = uuid;
        return record;
    };
    // The list is Pad, Lead, Bass, Choir. Taking out the first and third leaves Lead and Choir,
    // renumbered to 0 and 1, and the uuid that nobody has is passed over.
    live.RemovePresetsOfEntries(
        song, {removed(before[0].uuid), removed(before[2].uuid), removed("ffff-ffff-ffff-ffff")});
    EXPECT_EQ(Names(song), (std::vector<std::string>{"Lead", "Choir"}));
    EXPECT_EQ(Indexes(song), (std::vector<std::int32_t>{0, 1}));
    // The call works on the list alone: copies, folders and rows are all still there afterwards.
    EXPECT_EQ(Take(), files);
}

TEST_F(PlaylistFileContentTest, AddPresetFilesToSongTakesTheCopiesTheScanFinds)
{
    PlaylistFile live = MakeLive();
    JsonData::Song& song = live.GetData().songs[1];
    // A copy already listed, that a multi preset of the host replaced: converted in place.
    const JsonData::PlaylistPreset bass = song.presets[0];
    // Overwrites the copy of Bass on disk with a multi preset that holds it in a slot, while the
    // entry in the list stays as it was.
    PresetData multi = PresetFileCatalogue::MakePreset(kFixturePresets[2]);
    ASSERT_TRUE(multi.ConvertPresetToCalvenorSlot(1, PresetDataId::eMode_Single));
    ASSERT_TRUE(PresetData::WritePresetFile(CopyPath(bass), multi));
    // A new copy the scan found, one that does not read, one outside the playlist and one whose
    // folder is not its uuid.
    const std::string found =
        mFiles.WritePreset(PresetFileCatalogue::MakePreset(kFixturePresets[3]),
                           "Veltrane V2/Playlists/Live/B/abcd-0000-0000-0001/Choir");
    const std::string broken = Catalogue().Folder().Write(
        "preset/Veltrane V2/Playlists/Live/B/abcd-0000-0000-0002/Broken", "x");
    const std::string misplaced =
        mFiles.WritePreset(PresetFileCatalogue::MakePreset(kFixturePresets[1]),
                           "Veltrane V2/Playlists/Live/B/abcd-0000-0000-0003/Lead");
    const std::string libraryBytes = TempFolder::Read(mSources[0]);
    const std::int64_t rows = Catalogue().Count("Preset_Id");

    LogCapture capture;
    // Five files go in and one is counted. Bass is already listed, so it is converted but not
    // counted. Choir is added. The broken file cannot be read, the library preset is no playlist
    // copy, and the last file lies in a folder that differs from the uuid given with it.
    EXPECT_EQ(live.AddPresetFilesToSong(song, {{bass.uuid, CopyPath(bass)},
                                               {"abcd-0000-0000-0001", found},
                                               {"abcd-0000-0000-0002", broken},
                                               {"abcd-0000-0000-0001", mSources[0]},
                                               {"ffff-0000-0000-0003", misplaced}}),
              1u);
    EXPECT_TRUE(
        capture.Contains("playlists", LogLevel::Error, mSources[0] + " is not a preset copy"))
        << capture.Dump();
    EXPECT_TRUE(
        capture.Contains("playlists", LogLevel::Error, misplaced + " is not in the folder of uuid"))
        << capture.Dump();
    ASSERT_EQ(song.presets.size(), 2u);
    EXPECT_EQ(song.presets[0], bass);
    // The idx of the new entry continues after Bass at 0, and its path is stored without the
    // presets root.
    EXPECT_EQ(song.presets[1], (JsonData::PlaylistPreset{
                                   "Choir", "abcd-0000-0000-0001",
                                   "/Veltrane V2/Playlists/Live/B/abcd-0000-0000-0001/Choir", 1}));
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(CopyPath(bass), read, 0));
    // The file of Bass is a preset of the instrument itself again and no longer one of the host.
    EXPECT_EQ(read.id.instrumentId, 12);
    ASSERT_TRUE(PresetData::ReadPresetFile(found, read, 0));
    EXPECT_EQ(read.id.pack, "User");
    EXPECT_EQ(read.id.playlistPreset, 1);
    EXPECT_FALSE(read.id.isFactory);
    EXPECT_EQ(TempFolder::Read(broken), "x");
    EXPECT_EQ(TempFolder::Read(mSources[0]), libraryBytes);
    // The method fills the list and fixes the files, but adds no rows to the catalogue.
    EXPECT_EQ(Catalogue().Count("Preset_Id"), rows);

    // Listed again: nothing is added.
    EXPECT_EQ(live.AddPresetFilesToSong(song, {{"abcd-0000-0000-0001", found}}), 0u);
    EXPECT_EQ(song.presets.size(), 2u);
}

TEST_F(PlaylistFileContentTest, DuplicateCopiesEverySongAndPresetUnderNewUuids)
{
    PlaylistFile live = MakeLive();
    // These values differ from the list positions, which are 1 for the song and 0 for the preset,
    // so a duplicate that renumbers would be noticed.
    live.GetData().songs[1].idx = 4;
    live.GetData().songs[1].presets[0].idx = 3;
    live.Save(true);
    // The state of the source is recorded after Save, so any later difference would come from the
    // duplicate.
    const std::string sourceFile = TempFolder::Read(FilePath());
    const std::vector<std::string> sourceFolder = Listing(Folder());
    const Rows sourceRows = PlaylistPresetRows();
    const Rows sourceCopies = CopyRows();

    std::optional<PlaylistFile> copy = live.Duplicate("Live Copy");
    ASSERT_TRUE(copy.has_value());
    const JsonData::Playlist& original = live.GetData();
    const JsonData::Playlist& duplicate = copy->GetData();
    EXPECT_EQ(duplicate.name, "Live Copy");
    EXPECT_EQ(duplicate.instrument, kContentInstrument);
    // The source has idx 0, so the duplicate takes the position after it.
    EXPECT_EQ(duplicate.idx, 1);
    ASSERT_EQ(duplicate.songs.size(), original.songs.size());
    std::set<std::string> uuids;
    for (std::size_t s = 0; s < original.songs.size(); ++s)
    {
        EXPECT_EQ(duplicate.songs[s].name, original.songs[s].name);
        EXPECT_EQ(duplicate.songs[s].idx, original.songs[s].idx);
        EXPECT_EQ(Names(duplicate.songs[s]), Names(original.songs[s]));
        EXPECT_EQ(Indexes(duplicate.songs[s]), Indexes(original.songs[s]));
        for (std::size_t p = 0; p < original.songs[s].presets.size(); ++p)
        {
            const JsonData::PlaylistPreset& entry = duplicate.songs[s].presets[p];
            EXPECT_TRUE(IsUuid(entry.uuid));
            // The insert fails on a repeated value, so this shows that the new uuids are distinct
            // across all songs, not just within one.
            EXPECT_TRUE(uuids.insert(entry.uuid).second);
            EXPECT_NE(entry.uuid, original.songs[s].presets[p].uuid);
            EXPECT_EQ(entry.path, "/Veltrane V2/Playlists/Live Copy/" + duplicate.songs[s].name +
                                      "/" + entry.uuid + "/" + entry.name);
            EXPECT_TRUE(std::filesystem::exists(CopyPath(entry)));
        }
    }
    // The catalogue now holds the copies of both playlists, so the two lists are joined and sorted
    // by path again, the order CopyRows uses.
    Rows expectedCopies = CopiesOf(*copy);
    expectedCopies.insert(expectedCopies.end(), sourceCopies.begin(), sourceCopies.end());
    std::sort(expectedCopies.begin(), expectedCopies.end(),
              [](const auto& a, const auto& b) { return a[1] < b[1]; });
    EXPECT_EQ(CopyRows(), expectedCopies);
    // Song B of the source still has row position 1, although its data says 4: saving did not
    // change the position of an existing row. The duplicate inserts new rows, so its B gets the 4.
    EXPECT_EQ(SongRows(), (Rows{{"Live", "A", "0"},
                                {"Live", "B", "1"},
                                {"Live Copy", "A", "0"},
                                {"Live Copy", "B", "4"}}));
    // Copies, folders and song rows exist as soon as Duplicate returns, but the playlist file is
    // not there until the caller saves.
    EXPECT_FALSE(std::filesystem::exists(FilePath("Live Copy")));

    copy->Save(true);
    Rows expectedRows = sourceRows;
    expectedRows.insert(expectedRows.begin(),
                        {{"Live Copy", "A", "0", duplicate.songs[0].presets[0].uuid, "Pad"},
                         {"Live Copy", "A", "1", duplicate.songs[0].presets[1].uuid, "Lead"},
                         {"Live Copy", "B", "3", duplicate.songs[1].presets[0].uuid, "Bass"}});
    // Both sides are sorted as whole rows, so the comparison does not depend on the order in which
    // the query puts playlists and songs.
    std::sort(expectedRows.begin(), expectedRows.end());
    Rows rows = PlaylistPresetRows();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, expectedRows);
    EXPECT_EQ(TempFolder::Read(FilePath()), sourceFile);
    EXPECT_EQ(Listing(Folder()), sourceFolder);
    PlaylistFile again("Live Copy", kContentInstrument, &mFiles);
    EXPECT_EQ(again.GetData(), duplicate);
}

TEST_F(PlaylistFileContentTest, DuplicateRegistersItsCopiesInOneTransaction)
{
    RecordingCatalogue files;
    const std::vector<std::string> sources = files.WriteFixturePresets();
    PlaylistFile live("Live", kContentInstrument, &files);
    JsonData::Song* song = live.AddSong("A", -1);
    ASSERT_TRUE(live.AddPreset(sources[0], *song, -1));
    ASSERT_TRUE(live.AddPreset(sources[1], *song, -1));
    // Each copy added on its own asks for a transaction of its own.
    EXPECT_EQ(files.mCalls, (std::vector<std::pair<bool, bool>>{{true, false}, {true, false}}));
    files.mCalls.clear();
    std::optional<PlaylistFile> copy = live.Duplicate("Live Copy");
    ASSERT_TRUE(copy.has_value());
    // The pairs turn round: a transaction is open already and neither copy asks for another.
    // SQLite cannot begin a transaction inside an open one, so both parts have to change together.
    EXPECT_EQ(files.mCalls, (std::vector<std::pair<bool, bool>>{{false, true}, {false, true}}));
    // A value other than 0 means autocommit is back, so the shared transaction has ended by the
    // time Duplicate returns.
    EXPECT_NE(sqlite3_get_autocommit(files.GetPresetBrowserModel().mCatalogue.GetConnection()), 0);
    EXPECT_EQ(files.mCatalogue.Scalar("SELECT count(*) FROM Preset_Id WHERE file_path LIKE "
                                      "'%/Live Copy/A/%'"),
              "2");
}

TEST_F(PlaylistFileContentTest, DuplicateOntoAnExistingPlaylistChangesNothing)
{
    PlaylistFile live = MakeLive();
    live.Save(true);
    PlaylistFile other("Other", kContentInstrument, &mFiles);
    other.Save(true);
    const Snapshot before = Take();
    LogCapture capture;
    // The playlist's own name counts as taken, just like the name of another playlist.
    EXPECT_FALSE(live.Duplicate("Live").has_value());
    EXPECT_FALSE(live.Duplicate("Other").has_value());
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Error, "Playlist Other already exists"))
        << capture.Dump();
    EXPECT_EQ(Take(), before);
}

namespace
{
// Joined to a folder path, the empty name and "." lead to the folder itself and ".." to its
// parent. The last two contain a separator, and the backslash is refused on each platform.
const char* const kInvalidContentNames[] = {"", ".", "..", "a/b", "a\\b"};

// Runs the case once for each name in the table, each time on a fresh playlist.
class PlaylistContentNameTest : public PlaylistFileContentTest,
                                public ::testing::WithParamInterface<const char*>
{
};
} // namespace

TEST_P(PlaylistContentNameTest, AnInvalidNameChangesNothing)
{
    const std::string name = GetParam();
    PlaylistFile live = MakeLive();
    const JsonData::Playlist data = live.GetData();
    const JsonData::PlaylistPreset pad = data.songs[0].presets[0];
    const Snapshot before = Take();
    LogCapture capture;
    EXPECT_EQ(live.AddSong(name, -1), nullptr);
    EXPECT_FALSE(live.RenameSong("A", name));
    EXPECT_FALSE(live.RenameSong(name, "Z"));
    // Returns nothing, so its effect is judged by the data and the snapshot at the end. With the
    // empty name or "..", the joined path would be the playlist folder or the folder of all
    // playlists.
    live.DeleteSong(name);
    EXPECT_FALSE(live.UpdateUUID("A", pad.uuid, name));
    EXPECT_FALSE(live.RenamePreset(pad.uuid, name));
    EXPECT_FALSE(live.Duplicate(name).has_value());
    // A song made by hand, since AddSong will not produce one with such a name. It checks that
    // AddPreset and MovePresetIntoSong test the name of the song they are given.
    JsonData::Song song{name, 5, {}};
    EXPECT_FALSE(live.AddPreset(mSources[3], song, -1));
    JsonData::PlaylistPreset entry = pad;
    EXPECT_FALSE(live.MovePresetIntoSong(entry, song));
    EXPECT_EQ(entry, pad);
    // The uuid becomes a folder name in the target path, so it has to pass the same test as the
    // name of a song.
    entry.uuid = name;
    EXPECT_FALSE(live.MovePresetIntoSong(entry, data.songs[1]));
    EXPECT_EQ(live.GetData(), data);
    EXPECT_EQ(Take(), before);
    EXPECT_TRUE(
        capture.Contains("playlists", LogLevel::Error, "is not a valid file or folder name"))
        << capture.Dump();
}

INSTANTIATE_TEST_SUITE_P(Names, PlaylistContentNameTest, ::testing::ValuesIn(kInvalidContentNames));

TEST_F(PlaylistFileContentTest, ASongWithAnInvalidNameFromAFileIsNeverATarget)
{
    mSources = mFiles.WriteFixturePresets();
    // Loading keeps a song that AddSong would refuse, as the count of one below shows. The name
    // therefore has to be tested in each operation and not just when a song is made.
    WritePlaylistFile(
        "Live",
        R"({"idx":0,"instrument":"Veltrane V2","name":"Live","songs":[{"idx":0,"name":"..","presets":[]}],"version":2})");
    PlaylistFile live("Live", kContentInstrument, &mFiles);
    const Snapshot before = Take();
    EXPECT_FALSE(live.AddPresetToSong(mSources[0], "..", -1));
    EXPECT_EQ(live.AddPresetsToLastSong({{PresetData(), mSources[1]}}), 0u);
    live.DeleteSong("..");
    EXPECT_FALSE(live.RenameSong("..", "Fine"));
    EXPECT_EQ(live.GetData().songs.size(), 1u);
    EXPECT_TRUE(live.GetData().songs[0].presets.empty());
    EXPECT_EQ(Take(), before);
    // Live/.. is the folder that holds the playlists, so this is what a deletion under that name
    // would have removed.
    EXPECT_TRUE(
        std::filesystem::exists(Catalogue().PresetsRoot() / kContentInstrument / "Playlists"));
}

TEST_F(PlaylistFileContentTest, NothingIsMovedRenamedOrDeletedThroughAnEntryLeavingTheFolder)
{
    PlaylistFile live = MakeLive();
    const std::string library = mSources[3];
    const std::string libraryBytes = TempFolder::Read(library);
    // Crafted entries: a library preset, and a copy reached through a linked uuid folder.
    TempFolder outside;
    const std::string outsideFile = outside.Write("uuid/Pad", "outside");
    std::filesystem::create_directory_symlink(outside.Path() / "uuid",
                                              Folder() / "A" / "eeee-0000-0000-0002");
    JsonData::Song& song = live.GetData().songs[0];
    // The text begins with the folder of the playlist, but the two parent steps lead out of it
    // again to User/Voices/Choir. Comparing the beginning of the path is not enough to notice.
    song.presets.push_back(
        {"Choir", "eeee-0000-0000-0001", "/Veltrane V2/Playlists/Live/../../User/Voices/Choir", 2});
    // This path has just the form a proper entry has. That it leaves the playlist shows only on
    // disk, where the uuid folder is a link to the other temp folder.
    song.presets.push_back(
        {"Pad", "eeee-0000-0000-0002", "/Veltrane V2/Playlists/Live/A/eeee-0000-0000-0002/Pad", 3});
    const JsonData::Playlist data = live.GetData();
    const Snapshot before = Take();

    EXPECT_FALSE(live.RenamePreset("eeee-0000-0000-0001", "Renamed"));
    EXPECT_FALSE(live.RenamePreset("eeee-0000-0000-0002", "Renamed"));
    EXPECT_FALSE(live.UpdateUUID("A", "eeee-0000-0000-0001", "eeee-0000-0000-0009"));
    EXPECT_FALSE(live.UpdateUUID("A", "eeee-0000-0000-0002", "eeee-0000-0000-0009"));
    // Entries 2 and 3 are the two added above, after Pad and Lead. A copy is passed, so the list
    // cannot change through the argument.
    JsonData::PlaylistPreset crafted = song.presets[2];
    EXPECT_FALSE(live.MovePresetIntoSong(crafted, live.GetData().songs[1]));
    crafted = song.presets[3];
    EXPECT_FALSE(live.MovePresetIntoSong(crafted, live.GetData().songs[1]));
    EXPECT_EQ(live.GetData(), data);
    EXPECT_EQ(Take(), before);

    // Deleting the song removes its own copies only; the link goes, not what it leads to.
    live.DeleteSong("A");
    EXPECT_FALSE(std::filesystem::exists(Folder() / "A"));
    EXPECT_EQ(TempFolder::Read(library), libraryBytes);
    EXPECT_EQ(TempFolder::Read(outsideFile), "outside");
    // The song had four entries, but the deletions recorded are two, those of Pad and Lead.
    EXPECT_EQ(mFiles.mDeleted.size(), 2u);
    // The library preset keeps its row as well as its file, although an entry of the deleted song
    // led to it.
    EXPECT_FALSE(Catalogue().Model().GetPresetKeyFromPath(library).empty());
}

TEST_F(PlaylistFileContentTest, ASongFolderLinkedElsewhereTakesNoCopy)
{
    mSources = mFiles.WriteFixturePresets();
    PlaylistFile live("Live", kContentInstrument, &mFiles);
    TempFolder outside;
    // No song has been added yet, so the playlist folder is made here to give the link a place.
    std::filesystem::create_directories(Folder());
    std::filesystem::create_directory_symlink(outside.Path(), Folder() / "Linked");
    // AddSong accepts the name, since a folder can be reached there. It is AddPreset that refuses,
    // because the copy would be written in the folder the link leads to.
    JsonData::Song* song = live.AddSong("Linked", -1);
    ASSERT_NE(song, nullptr);
    EXPECT_FALSE(live.AddPreset(mSources[0], *song, -1));
    EXPECT_TRUE(Listing(outside.Path()).empty());
    EXPECT_TRUE(CopyRows().empty());
}

TEST_F(PlaylistFileContentTest, APlaylistWithAnInvalidNameTakesNoSongOrPreset)
{
    mSources = mFiles.WriteFixturePresets();
    const Snapshot before = Take();
    // The object can be constructed under this name, but each operation below then answers with
    // null, false or 0 and leaves disk and catalogue as they were.
    PlaylistFile inert("../Live", kContentInstrument, &mFiles);
    LogCapture capture;
    EXPECT_EQ(inert.AddSong("A", -1), nullptr);
    EXPECT_FALSE(inert.AddPresetToSong(mSources[0], "A", -1));
    EXPECT_EQ(inert.AddPresetsToLastSong({{PresetData(), mSources[1]}}), 0u);
    // The target name is a proper one. The refusal comes from the name of the playlist being
    // duplicated.
    EXPECT_FALSE(inert.Duplicate("Copy").has_value());
    EXPECT_TRUE(inert.GetData().songs.empty());
    EXPECT_EQ(Take(), before);
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Error,
                                 "Playlist name \"../Live\" is not a valid file or folder name"))
        << capture.Dump();
}
