// Playlist files with their folders of preset copies, on a real catalogue file in a temp folder;
// rows read back through the fixture's second connection.
#include "Json/PlaylistFile.h"

#include "LogCapture.h"
#include "Preset/PresetData.h"
#include "PresetFileCatalogue.h"
#include "TempFolder.h"
#include "Vocabulary/ProductTable.h"

#include "Json/PlaylistPaths.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::IsSafePathComponent;
using Kestavo::TestSupport::CatalogueFixture;
using Kestavo::TestSupport::kFixturePresets;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::PresetFileCatalogue;
using Kestavo::TestSupport::TempFolder;
using Rows = CatalogueFixture::Rows;

namespace
{
// Every JSON text and expected path below spells this name out again, so changing the constant
// means changing those literals too. The catalogue rows show it under instrument key 12.
constexpr const char* kPlaylistInstrument = "Veltrane V2";

// GoogleTest builds a new fixture object for each test, so every test starts on its own catalogue.
// That is why the expected positions can start at 0 without any clean-up.
class PlaylistFileTest : public ::testing::Test
{
protected:
    CatalogueFixture& Catalogue() { return mFiles.mCatalogue; }

    // Only builds the path and creates nothing, so a test can use it to check that a folder does
    // not exist. The instrument is fixed, so a playlist of another instrument has to ask its own
    // GetPlaylistFolder().
    std::filesystem::path Folder(const std::string& playlist) const
    {
        return mFiles.mCatalogue.PresetsRoot() / kPlaylistInstrument / "Playlists" / playlist;
    }

    // The file carries the name of its folder: "Live" gives <root>/Veltrane
    // V2/Playlists/Live/Live.json. The generic form has forward slashes, which lets it be compared
    // with GetPath() as text.
    std::string FilePath(const std::string& playlist) const
    {
        return (Folder(playlist) / (playlist + ".json")).generic_string();
    }

    // Has to run before the PlaylistFile is constructed, because the constructor is what reads the
    // file. The path starts at the temp folder, not at the presets root, hence the "preset/"
    // prefix.
    std::string WritePlaylistFile(const std::string& playlist, const std::string& text)
    {
        return Catalogue().Folder().Write(std::string("preset/") + kPlaylistInstrument +
                                              "/Playlists/" + playlist + "/" + playlist + ".json",
                                          text);
    }

    /** Puts a converted copy of the source preset into the song (registered), as an entry of
        the data; gives the copy's full path. */
    std::string AddCopy(PlaylistFile& playlist, const std::string& song, const std::string& source,
                        const std::string& uuid)
    {
        // A reference into the playlist, so the entries below are added in place. They reach the
        // preset rows only when the test calls Save() or UpdateDatabase().
        JsonData::Playlist& data = playlist.GetData();
        auto found =
            std::find_if(data.songs.begin(), data.songs.end(),
                         [&song](const JsonData::Song& each) { return each.name == song; });
        if (found == data.songs.end())
        {
            // The size is read before the element is added, so the first song gets 0 and the
            // second 1. The row inserted next carries the same position as the entry.
            data.songs.push_back({song, static_cast<std::int32_t>(data.songs.size()), {}});
            Catalogue().Model().InsertPlaylistSong(playlist.GetPlaylistKey(), song,
                                                   data.songs.back().idx);
            // push_back may have moved the elements, which would leave the iterator from the
            // search dangling, so it is taken again from the new end.
            found = std::prev(data.songs.end());
        }
        const std::string name = std::filesystem::path(source).filename().string();
        // The layout is <playlist folder>/<song>/<uuid>/<name>. The uuid level keeps two copies of
        // equally named presets in one song apart.
        const std::string copy =
            (playlist.GetPlaylistFolder() / song / uuid / name).generic_string();
        PresetData preset;
        // The ASSERT macros return from a void function and cannot be used here, since this helper
        // returns a string. A failed conversion is therefore recorded and the helper carries on.
        EXPECT_TRUE(playlist.ConvertPresetToPlaylistPreset(preset, source, copy));
        // Comes after the conversion, which writes the copy and fills preset.id. Without a
        // catalogue row and a file, the entry would be dropped by the check that goes with saving.
        mFiles.AddOrUpdatePresetFromFile(preset.id, copy, 1, true);
        // The entry stores the path relative to the presets root, with a leading slash, for
        // example "/Veltrane V2/Playlists/Live/Song 1/<uuid>/Pad". Its position is the number of
        // entries the song had before, so counting starts again at 0 in every song.
        found->presets.push_back({name, uuid, Catalogue().Model().GetRelativePathKey(copy),
                                  static_cast<std::int32_t>(found->presets.size())});
        return copy;
    }

    // The joins are inner ones, so a playlist row whose preset or song row is gone does not show
    // up here. Tests that need to see that no row is left count Playlist_Presets directly instead.
    Rows PlaylistPresetRows()
    {
        return Catalogue().Query(
            "SELECT p.name, s.name, pp.idx, pp.uuid FROM Playlist_Presets pp JOIN Preset_Id p ON "
            "p.key_id = pp.preset_key JOIN Playlist_Songs s ON s.key_id = pp.song_key ORDER BY "
            "s.idx, pp.idx");
    }

    // Every PlaylistFile gets a pointer to this object. As a fixture member it outlives the
    // playlists, which are locals of the test bodies.
    PresetFileCatalogue mFiles;
};
} // namespace

// Constructing is enough to claim a row in the catalogue, while the disk stays untouched. The
// position is the next one within the instrument: "Live" takes 0, "Studio" 1, and "Other", under
// instrument 60, starts at 0 again.
TEST_F(PlaylistFileTest, APlaylistWithoutFileGetsTheNextRowAndNoFile)
{
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    EXPECT_TRUE(live.GetDocument().is_null());
    EXPECT_FALSE(std::filesystem::exists(FilePath("Live")));
    EXPECT_EQ(live.GetData().name, "Live");
    EXPECT_EQ(live.GetData().instrument, kPlaylistInstrument);
    EXPECT_EQ(live.GetData().version, 2);
    PlaylistFile studio("Studio", kPlaylistInstrument, &mFiles);
    EXPECT_EQ(studio.GetData().idx, 1);
    // Another instrument counts its own playlists.
    PlaylistFile other("Other", GetInstrumentName(60, true), &mFiles);
    EXPECT_EQ(other.GetData().idx, 0);
    EXPECT_EQ(
        Catalogue().Query("SELECT name, instrument_key, idx FROM Playlists_V2 ORDER BY key_id"),
        (Rows{{"Live", "12", "0"}, {"Studio", "12", "1"}, {"Other", "60", "0"}}));
    EXPECT_EQ(live.GetPlaylistKey(),
              Catalogue().Scalar("SELECT key_id FROM Playlists_V2 WHERE name = 'Live'"));
    // Not even the folder is made at construction, so a playlist that is opened and dropped leaves
    // nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(Folder("Live")));
}

TEST_F(PlaylistFileTest, AVersionOneFileGetsThePositionAndIsWrittenAsVersionTwo)
{
    // Takes position 0, so the 1 expected for the old file must come from counting and cannot be
    // mistaken for a default of zero.
    PlaylistFile first("First", kPlaylistInstrument, &mFiles);
    // A version 1 file has no "idx" of its own, which is why the position has to come from the
    // catalogue.
    WritePlaylistFile(
        "Old",
        R"({"instrument":"Veltrane V2","name":"Old","songs":[{"idx":0,"name":"Intro","presets":[]}],"version":1})");
    PlaylistFile old("Old", kPlaylistInstrument, &mFiles);
    EXPECT_EQ(old.GetData().idx, 1);
    EXPECT_EQ(Catalogue().Scalar("SELECT idx FROM Playlists_V2 WHERE name = 'Old'"), "1");
    // Checked before Save(), which shows that the constructor already enters the songs of the
    // file.
    EXPECT_EQ(Catalogue().Query("SELECT name, idx FROM Playlist_Songs"), (Rows{{"Intro", "0"}}));
    old.Save(true);
    // The comparison covers the whole text: compact, with the keys in alphabetical order. A change
    // in key order, spacing or version number breaks it even if the data stays equal.
    EXPECT_EQ(
        TempFolder::Read(FilePath("Old")),
        R"({"idx":1,"instrument":"Veltrane V2","name":"Old","songs":[{"idx":0,"name":"Intro","presets":[]}],"version":2})");
}

TEST_F(PlaylistFileTest, AVersionTwoFileKeepsItsPosition)
{
    // The catalogue is empty, so counting would give 0. Getting 5 shows that the position in a
    // version 2 file goes before the counted one.
    WritePlaylistFile(
        "Kept", R"({"idx":5,"instrument":"Veltrane V2","name":"Kept","songs":[],"version":2})");
    PlaylistFile kept("Kept", kPlaylistInstrument, &mFiles);
    EXPECT_EQ(kept.GetData().idx, 5);
    EXPECT_EQ(Catalogue().Scalar("SELECT idx FROM Playlists_V2 WHERE name = 'Kept'"), "5");
}

TEST_F(PlaylistFileTest, TheFileNameAndTheGivenInstrumentWin)
{
    // Name and instrument inside the file disagree with where it lies. The constructor arguments
    // win, and the save below writes the corrected values back, so the file agrees with its folder
    // again.
    WritePlaylistFile(
        "Live", R"({"idx":0,"instrument":"Other Synth","name":"Renamed","songs":[],"version":2})");
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    EXPECT_EQ(live.GetData().name, "Live");
    EXPECT_EQ(live.GetData().instrument, kPlaylistInstrument);
    live.Save(false);
    EXPECT_EQ(TempFolder::Read(FilePath("Live")),
              R"({"idx":0,"instrument":"Veltrane V2","name":"Live","songs":[],"version":2})");
}

TEST_F(PlaylistFileTest, ConstructingTwiceAddsNoRow)
{
    // Two songs are listed so that a second construction would show up as doubled rows in
    // Playlist_Songs as well as in Playlists_V2. Both objects must find the same playlist key.
    WritePlaylistFile(
        "Live",
        R"({"idx":0,"instrument":"Veltrane V2","name":"Live","songs":[{"idx":0,"name":"A","presets":[]},{"idx":1,"name":"B","presets":[]}],"version":2})");
    PlaylistFile once("Live", kPlaylistInstrument, &mFiles);
    PlaylistFile twice("Live", kPlaylistInstrument, &mFiles);
    EXPECT_EQ(once.GetPlaylistKey(), twice.GetPlaylistKey());
    EXPECT_EQ(Catalogue().Count("Playlists_V2"), 1);
    EXPECT_EQ(Catalogue().Query("SELECT name, idx FROM Playlist_Songs ORDER BY idx"),
              (Rows{{"A", "0"}, {"B", "1"}}));
}

// Follows entries the whole way: from the data to the rows, to the JSON file, and back into a
// second object that must compare equal to the first.
TEST_F(PlaylistFileTest, SaveMirrorsTheEntriesAndLogsTheSave)
{
    const std::vector<std::string> sources = mFiles.WriteFixturePresets();
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    AddCopy(live, "Song 1", sources[0], "0a1b-2c3d-4e5f-6a7b");
    AddCopy(live, "Song 1", sources[1], "1111-2222-3333-4444");
    AddCopy(live, "Song 2", sources[2], "5555-6666-7777-8888");
    // Begins after the copies are made, so the message it finds comes from the save itself.
    LogCapture capture;
    live.Save(true);
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Info, "Saving playlist Live"))
        << capture.Dump();
    // Positions count per song: "Song 1" has 0 and 1, "Song 2" starts at 0 again.
    EXPECT_EQ(PlaylistPresetRows(), (Rows{{"Pad", "Song 1", "0", "0a1b-2c3d-4e5f-6a7b"},
                                          {"Lead", "Song 1", "1", "1111-2222-3333-4444"},
                                          {"Bass", "Song 2", "0", "5555-6666-7777-8888"}}));
    PlaylistFile again("Live", kPlaylistInstrument, &mFiles);
    EXPECT_EQ(again.GetData(), live.GetData());
    // A fatal check, because the next statement indexes into the songs and would read past the end
    // if they were missing.
    ASSERT_EQ(again.GetData().songs.size(), 2u);
    EXPECT_EQ(again.GetData().songs[0].presets[0].path,
              "/Veltrane V2/Playlists/Live/Song 1/0a1b-2c3d-4e5f-6a7b/Pad");
}

TEST_F(PlaylistFileTest, ADeletedCopyIsDroppedAndTheSongRenumbered)
{
    const std::vector<std::string> sources = mFiles.WriteFixturePresets();
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    const std::string first = AddCopy(live, "Song 1", sources[0], "aaaa-0000-0000-0001");
    AddCopy(live, "Song 1", sources[1], "aaaa-0000-0000-0002");
    AddCopy(live, "Song 1", sources[2], "aaaa-0000-0000-0003");
    AddCopy(live, "Song 2", sources[3], "aaaa-0000-0000-0004");
    // A deliberate gap in a song that loses nothing. If every song were renumbered on saving, this
    // 7 would turn into 0.
    live.GetData().songs[1].presets[0].idx = 7;
    live.Save(true);

    // Removes the file behind the catalogue's back: the preset's row and the playlist entry both
    // still name it.
    std::filesystem::remove(first);
    // Spans the construction as well as the save, so the test does not depend on which of the two
    // finds the missing copy.
    LogCapture capture;
    PlaylistFile again("Live", kPlaylistInstrument, &mFiles);
    again.Save(true);
    EXPECT_TRUE(capture.Contains(
        "playlists", LogLevel::Error,
        "[PlaylistFile::CheckPresets] Couldn't find preset key or file : " + first))
        << capture.Dump();
    const JsonData::Song& song = again.GetData().songs[0];
    // Three entries at 0, 1 and 2 lose the first one, and the remaining two close up from 1 and 2
    // to 0 and 1.
    ASSERT_EQ(song.presets.size(), 2u);
    EXPECT_EQ(song.presets[0].name, "Lead");
    EXPECT_EQ(song.presets[0].idx, 0);
    EXPECT_EQ(song.presets[1].idx, 1);
    EXPECT_EQ(again.GetData().songs[1].presets[0].idx, 7);
    EXPECT_EQ(PlaylistPresetRows(), (Rows{{"Lead", "Song 1", "0", "aaaa-0000-0000-0002"},
                                          {"Bass", "Song 1", "1", "aaaa-0000-0000-0003"},
                                          {"Choir", "Song 2", "7", "aaaa-0000-0000-0004"}}));
    // The lost copy is also taken out through the catalogue, exactly once and under its full path,
    // so no preset row stays behind for a file that is gone.
    ASSERT_EQ(mFiles.mDeleted.size(), 1u);
    EXPECT_EQ(mFiles.mDeleted[0].second, first);
    EXPECT_EQ(TempFolder::Read(FilePath("Live")).find("aaaa-0000-0000-0001"), std::string::npos);
}

// An empty list must still clear the earlier rows. An update that merely inserted the present
// entries would have nothing to do here and would leave the old row standing.
TEST_F(PlaylistFileTest, UpdateDatabaseWithoutPresetsLeavesNoRows)
{
    const std::vector<std::string> sources = mFiles.WriteFixturePresets();
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    AddCopy(live, "Song 1", sources[0], "0a1b-2c3d-4e5f-6a7b");
    ASSERT_TRUE(live.UpdateDatabase());
    ASSERT_EQ(Catalogue().Count("Playlist_Presets"), 1);
    live.GetData().songs[0].presets.clear();
    EXPECT_TRUE(live.UpdateDatabase());
    EXPECT_EQ(Catalogue().Count("Playlist_Presets"), 0);
}

// The new position reaches the row at once, without a save. The JSON file is not written, so a
// playlist that has none still has none afterwards.
TEST_F(PlaylistFileTest, SetIndexChangesTheDataAndTheRowOnly)
{
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    live.SetIndex(4);
    EXPECT_EQ(live.GetData().idx, 4);
    EXPECT_EQ(Catalogue().Scalar("SELECT idx FROM Playlists_V2 WHERE name = 'Live'"), "4");
    EXPECT_FALSE(std::filesystem::exists(FilePath("Live")));
}

TEST_F(PlaylistFileTest, RenameMovesTheFolderAndTheCopiesPathsFollow)
{
    const std::vector<std::string> sources = mFiles.WriteFixturePresets();
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    const std::string copy = AddCopy(live, "Song 1", sources[0], "0a1b-2c3d-4e5f-6a7b");
    live.Save(true);
    // Taken before the rename so that it can be compared afterwards. The preset keeps its key and
    // just its path changes, so rows that refer to it by key stay valid.
    const std::string key = Catalogue().Model().GetPresetKeyFromPath(copy);

    ASSERT_TRUE(live.Rename("Gig"));
    EXPECT_FALSE(std::filesystem::exists(Folder("Live")));
    // The folder moves as a whole, so the JSON file under the old name would come along with it.
    // It must not remain beside the file of the new name.
    EXPECT_FALSE(std::filesystem::exists(Folder("Gig") / "Live.json"));
    const std::string moved = (Folder("Gig") / "Song 1/0a1b-2c3d-4e5f-6a7b/Pad").generic_string();
    EXPECT_TRUE(std::filesystem::exists(moved));
    EXPECT_EQ(Catalogue().Model().GetPresetKeyFromPath(moved), key);
    // An empty key means that no preset is catalogued under that path, so the old location is
    // really given up and not kept as a second row.
    EXPECT_EQ(Catalogue().Model().GetPresetKeyFromPath(copy), "");
    EXPECT_EQ(Catalogue().Query("SELECT name FROM Playlists_V2"), (Rows{{"Gig"}}));
    EXPECT_EQ(live.GetData().songs[0].presets[0].path,
              "/Veltrane V2/Playlists/Gig/Song 1/0a1b-2c3d-4e5f-6a7b/Pad");
    EXPECT_EQ(live.GetName(), "Gig");
    EXPECT_EQ(live.GetPath(), FilePath("Gig"));

    live.Save(true);
    EXPECT_TRUE(std::filesystem::exists(FilePath("Gig")));
    EXPECT_EQ(PlaylistPresetRows(), (Rows{{"Pad", "Song 1", "0", "0a1b-2c3d-4e5f-6a7b"}}));
    // Reads the saved file with a fresh object, which shows that the new paths are in the JSON too
    // and not just in the renamed object's memory.
    PlaylistFile gig("Gig", kPlaylistInstrument, &mFiles);
    EXPECT_EQ(gig.GetData().songs[0].presets[0].path,
              "/Veltrane V2/Playlists/Gig/Song 1/0a1b-2c3d-4e5f-6a7b/Pad");
}

TEST_F(PlaylistFileTest, RenameOntoAnExistingFolderChangesNothing)
{
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    live.Save(true);
    // The folder is empty and has no playlist row, yet its existence alone is enough to refuse the
    // rename. File, data and row must then all keep the old name.
    std::filesystem::create_directories(Folder("Taken"));
    LogCapture capture;
    EXPECT_FALSE(live.Rename("Taken"));
    EXPECT_TRUE(capture.Contains("already exists"));
    EXPECT_TRUE(std::filesystem::exists(FilePath("Live")));
    EXPECT_EQ(live.GetData().name, "Live");
    EXPECT_EQ(Catalogue().Query("SELECT name FROM Playlists_V2"), (Rows{{"Live"}}));
}

TEST_F(PlaylistFileTest, AUserSourceBecomesAUserCopyOfThePlaylist)
{
    const std::vector<std::string> sources = mFiles.WriteFixturePresets();
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    // None of these folders exist yet. The conversion has to create them before it can write the
    // copy.
    const std::string copy = (Folder("Live") / "Song 1/0000-0000-0000-0001/Pad").generic_string();
    PresetData preset;
    ASSERT_TRUE(live.ConvertPresetToPlaylistPreset(preset, sources[0], copy));
    // The copy is read back from disk, so the checks cover what was written and not just the
    // object filled in memory.
    PresetData written;
    ASSERT_TRUE(PresetData::ReadPresetFile(copy, written, 0));
    EXPECT_EQ(written.id.pack, "User");
    EXPECT_EQ(written.id.playlistPreset, 1);
    EXPECT_FALSE(written.id.isFactory);
    EXPECT_FALSE(written.id.originalFactory);
    EXPECT_EQ(written.id.instrumentId, 12);
    // The caller's object is changed along with the file. AddCopy() relies on this when it
    // registers preset.id.
    EXPECT_EQ(preset.id.pack, "User");
}

// The copy itself becomes a user preset, but the pack and name of the factory preset stay with it,
// both as members and as metadata. The metadata is text, hence "1" for the playlist mark.
TEST_F(PlaylistFileTest, AFactorySourceKeepsItsOrigin)
{
    const std::vector<std::string> sources = mFiles.WriteFixturePresets();
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    const std::string copy = (Folder("Live") / "Song 1/0000-0000-0000-0002/Choir").generic_string();
    PresetData preset;
    ASSERT_TRUE(live.ConvertPresetToPlaylistPreset(preset, sources[3], copy));
    PresetData written;
    ASSERT_TRUE(PresetData::ReadPresetFile(copy, written, 0));
    EXPECT_FALSE(written.id.isFactory);
    EXPECT_EQ(written.id.pack, "User");
    EXPECT_EQ(written.id.metadata["PlaylistPreset"], "1");
    EXPECT_EQ(written.id.originalPackName, "Voices");
    EXPECT_EQ(written.id.originalPresetName, "Choir");
    EXPECT_EQ(written.id.metadata["OriginalPackName"], "Voices");
    EXPECT_EQ(written.id.metadata["OriginalPresetName"], "Choir");
}

TEST_F(PlaylistFileTest, AMultiPresetPutInThisInstrumentsPlaylistBecomesItsSinglePreset)
{
    // Builds a file whose content does not fit its place: a preset of instrument 60, made from a
    // single one, stored in the user folder of instrument 12.
    PresetData single = PresetFileCatalogue::MakePreset(kFixturePresets[0]);
    ASSERT_TRUE(single.ConvertPresetToCalvenorSlot(1, PresetDataId::eMode_Single));
    single.id.name = "Pad";
    single.id.pack = "Strings";
    ASSERT_EQ(single.id.instrumentId, 60);
    const std::string source = mFiles.WritePreset(single, "Veltrane V2/User/Strings/Pad");
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    const std::string copy = (Folder("Live") / "Song 1/0000-0000-0000-0003/Pad").generic_string();
    LogCapture capture;
    PresetData preset;
    // The playlist's instrument decides the result. The source says 60 and the playlist is 12, so
    // the part inside is taken out, the children are gone, and a warning names both instruments.
    ASSERT_TRUE(live.ConvertPresetToPlaylistPreset(preset, source, copy));
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Warning,
                                 "[Playlist] Convert preset Pad from a (by mistake) Calvenor "
                                 "preset to a Veltrane V2 preset."))
        << capture.Dump();
    PresetData written;
    ASSERT_TRUE(PresetData::ReadPresetFile(copy, written, 0));
    EXPECT_EQ(written.id.instrumentId, 12);
    EXPECT_TRUE(written.children.empty());
    EXPECT_EQ(written.id.pack, "User");
    EXPECT_EQ(written.id.playlistPreset, 1);
}

// The opposite direction: the playlist belongs to instrument 60, so the single preset of
// instrument 12 is wrapped and becomes the first child of a multi preset.
TEST_F(PlaylistFileTest, ASinglePresetPutInAMultiPlaylistBecomesItsFirstPart)
{
    const std::vector<std::string> sources = mFiles.WriteFixturePresets();
    const std::string host = GetInstrumentName(60, true);
    PlaylistFile live("Live", host, &mFiles);
    // Folder() is tied to the other instrument, so the location comes from the playlist here.
    const std::string copy =
        (live.GetPlaylistFolder() / "Song 1/0000-0000-0000-0004/Pad").generic_string();
    PresetData preset;
    ASSERT_TRUE(live.ConvertPresetToPlaylistPreset(preset, sources[0], copy));
    PresetData written;
    ASSERT_TRUE(PresetData::ReadPresetFile(copy, written, 0));
    EXPECT_EQ(written.id.instrumentId, 60);
    ASSERT_FALSE(written.children.empty());
    EXPECT_EQ(written.children[0].instrumentId, 12);
    EXPECT_EQ(written.id.playlistPreset, 1);
}

TEST_F(PlaylistFileTest, AnUnreadableSourceWritesNothing)
{
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    // A single character is no readable preset, so the conversion stops at reading and must return
    // false before anything is created at the target.
    const std::string source = Catalogue().Folder().Write("preset/Veltrane V2/User/B/Broken", "x");
    const std::string copy =
        (Folder("Live") / "Song 1/0000-0000-0000-0005/Broken").generic_string();
    LogCapture capture;
    PresetData preset;
    EXPECT_FALSE(live.ConvertPresetToPlaylistPreset(preset, source, copy));
    EXPECT_TRUE(
        capture.Contains("internal", LogLevel::Error, "Preset " + source + " could not be read"));
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(PlaylistFileTest, DeleteRemovesEveryCopyTheRowsAndTheFolder)
{
    const std::vector<std::string> sources = mFiles.WriteFixturePresets();
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    AddCopy(live, "Song 1", sources[0], "aaaa-0000-0000-0001");
    AddCopy(live, "Song 2", sources[1], "aaaa-0000-0000-0002");
    live.Save(true);
    // Has a song that is also called "Song 1". Deleting "Live" must go by playlist and not by song
    // name, or this one would lose its rows.
    PlaylistFile other("Other", kPlaylistInstrument, &mFiles);
    AddCopy(other, "Song 1", sources[2], "bbbb-0000-0000-0001");
    other.Save(true);
    // Counted once all copies are registered. "Live" owns two of them, so exactly two rows may
    // disappear, while the sources and the copy in "Other" stay.
    const std::int64_t presetRows = Catalogue().Count("Preset_Id");

    live.Delete();
    EXPECT_FALSE(std::filesystem::exists(Folder("Live")));
    EXPECT_EQ(Catalogue().Count("Preset_Id"), presetRows - 2);
    EXPECT_EQ(Catalogue().Query("SELECT name FROM Playlists_V2"), (Rows{{"Other"}}));
    EXPECT_EQ(Catalogue().Count("Playlist_Songs"), 1);
    EXPECT_EQ(PlaylistPresetRows(), (Rows{{"Bass", "Song 1", "0", "bbbb-0000-0000-0001"}}));
    // The copies were made from these files, but a playlist owns just its copies, so the originals
    // have to survive.
    for (const std::string& source : sources)
        EXPECT_TRUE(std::filesystem::exists(source)) << source;
}

TEST_F(PlaylistFileTest, DeleteNeverFollowsALinkInsideTheFolder)
{
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    // Saving creates the playlist folder, which must exist before a link can be placed in it.
    live.Save(true);
    TempFolder outside;
    const std::string kept = outside.Write("keep/file", "x");
    std::filesystem::create_directory_symlink(outside.Path() / "keep", Folder("Live") / "Linked");
    // The link has to go with the folder, but as a link: following it would also erase the file in
    // the other temp folder.
    live.Delete();
    EXPECT_FALSE(std::filesystem::exists(Folder("Live")));
    EXPECT_EQ(TempFolder::Read(kept), "x");
}

TEST_F(PlaylistFileTest, FindPresetByUuidLooksThroughTheSongsInOrder)
{
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    // The entries are set by hand and their files do not exist, so the lookup works on the data
    // alone. "1111-…" occurs in both songs, and the one in the first song, "One", is the answer.
    live.GetData().songs = {{"A", 0, {{"One", "1111-0000-0000-0000", "/x/One", 0}}},
                            {"B",
                             1,
                             {{"Two", "2222-0000-0000-0000", "/x/Two", 0},
                              {"Dup", "1111-0000-0000-0000", "/x/Dup", 1}}}};
    ASSERT_TRUE(live.FindPresetByUuid("2222-0000-0000-0000").has_value());
    EXPECT_EQ(live.FindPresetByUuid("2222-0000-0000-0000")->name, "Two");
    EXPECT_EQ(live.FindPresetByUuid("1111-0000-0000-0000")->name, "One");
    EXPECT_FALSE(live.FindPresetByUuid("3333-0000-0000-0000").has_value());
}

TEST_F(PlaylistFileTest, UuidsWithQuotesAndWildcardsAreBound)
{
    const std::vector<std::string> sources = mFiles.WriteFixturePresets();
    PlaylistFile live("It's 100%_live", kPlaylistInstrument, &mFiles);
    // Holds a single quote, a percent sign, an underscore, a double quote and a space. Pasted into
    // SQL text, the single quote would end the literal, and in a LIKE pattern % and _ would match
    // other text.
    const std::string uuid = "a'b%c_d\"e f";
    AddCopy(live, "Song 'one'", sources[0], uuid);
    live.Save(true);
    EXPECT_EQ(PlaylistPresetRows(), (Rows{{"Pad", "Song 'one'", "0", uuid}}));
    EXPECT_EQ(Catalogue().Query("SELECT name FROM Playlists_V2"), (Rows{{"It's 100%_live"}}));
    PlaylistFile again("It's 100%_live", kPlaylistInstrument, &mFiles);
    EXPECT_EQ(again.FindPresetByUuid(uuid)->name, "Pad");
}

namespace
{
// Covers the empty name, the two names that mean a folder itself or its parent, and both kinds of
// separator.
const char* const kInvalidPlaylistNames[] = {"", ".", "..", "a/b", "a\\b"};

// Adds the parameter to the existing fixture, so the tests keep the catalogue and the path
// helpers.
class PlaylistFileNameTest : public PlaylistFileTest,
                             public ::testing::WithParamInterface<const char*>
{
};
} // namespace

TEST_P(PlaylistFileNameTest, AnInvalidPlaylistNameChangesNothing)
{
    const std::string name = GetParam();
    // Ties the list to the rule in IsSafePathComponent, so that a name the rule would accept
    // cannot slip into these cases unnoticed.
    EXPECT_FALSE(IsSafePathComponent(name));
    {
        // The object is constructed without an error being thrown; the empty key is the sign that
        // it has no row. Each call after that has to leave rows and disk alone, including
        // Delete(), for which ".." would otherwise mean the parent folder.
        PlaylistFile file(name, kPlaylistInstrument, &mFiles);
        EXPECT_TRUE(file.GetPlaylistKey().empty());
        EXPECT_FALSE(file.UpdateDatabase());
        file.Save(true);
        file.Save(false);
        file.Delete();
    }
    // Checked after the inner block has ended, so anything done on destruction is covered too.
    EXPECT_EQ(Catalogue().Count("Playlists_V2"), 0);
    EXPECT_FALSE(std::filesystem::exists(Catalogue().PresetsRoot() / kPlaylistInstrument));

    // Renaming needs a valid, saved playlist to start from; here the new name is the one that must
    // be refused.
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    live.Save(true);
    EXPECT_FALSE(live.Rename(name));
    EXPECT_TRUE(std::filesystem::exists(FilePath("Live")));
    EXPECT_EQ(Catalogue().Query("SELECT name FROM Playlists_V2"), (Rows{{"Live"}}));
    // The empty braces are the end iterator, so this counts what lies in "Playlists". A result of
    // 1 means that "Live" is still there and nothing was created beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder("Live").parent_path()), {}),
              1);
}

INSTANTIATE_TEST_SUITE_P(Names, PlaylistFileNameTest, ::testing::ValuesIn(kInvalidPlaylistNames));

TEST_F(PlaylistFileTest, AnInvalidInstrumentNameChangesNothing)
{
    // The playlist name is valid, so the instrument must be what is refused. Joined to the presets
    // root, it would lead to a folder next to it, which is the place checked below.
    PlaylistFile file("Live", "../Elsewhere", &mFiles);
    file.Save(true);
    EXPECT_EQ(Catalogue().Count("Playlists_V2"), 0);
    EXPECT_FALSE(std::filesystem::exists(Catalogue().PresetsRoot().parent_path() / "Elsewhere"));
}

TEST_F(PlaylistFileTest, EntriesLeavingTheFolderAreDroppedAndNothingIsDeletedThroughThem)
{
    const std::vector<std::string> sources = mFiles.WriteFixturePresets();
    // A catalogued preset file outside the playlist that crafted entries point at.
    const std::string target = sources[0];
    const std::string otherPlaylist =
        mFiles.WritePreset(PresetFileCatalogue::MakePreset(kFixturePresets[1]),
                           "Veltrane V2/Playlists/Other/Song/1111-1111-1111-1111/Lead");
    std::filesystem::create_directories(Folder("Live") / "Song 1");
    // Makes "Live/Song 1/link/Pad" a path that looks inside by its text but leads to the source
    // preset. Comparing path text alone would accept it.
    std::filesystem::create_directory_symlink(std::filesystem::path(target).parent_path(),
                                              Folder("Live") / "Song 1" / "link");
    // Five ways out of the folder: climbing above the root, climbing back to "User/Strings/Pad",
    // naming another playlist's copy, passing through the link, and naming the playlist folder
    // itself. Their files partly exist, so a check for existence would not be enough.
    WritePlaylistFile(
        "Live",
        R"({"idx":0,"instrument":"Veltrane V2","name":"Live","songs":[{"idx":0,"name":"Song 1","presets":[)"
        R"({"idx":0,"name":"x","path":"/../../x","uuid":"0000-0000-0000-0001"},)"
        R"({"idx":1,"name":"Pad","path":"/Veltrane V2/Playlists/Live/../../User/Strings/Pad","uuid":"0000-0000-0000-0002"},)"
        R"({"idx":2,"name":"Lead","path":"/Veltrane V2/Playlists/Other/Song/1111-1111-1111-1111/Lead","uuid":"0000-0000-0000-0003"},)"
        R"({"idx":3,"name":"Pad","path":"/Veltrane V2/Playlists/Live/Song 1/link/Pad","uuid":"0000-0000-0000-0004"},)"
        R"({"idx":4,"name":"Pad","path":"/Veltrane V2/Playlists/Live","uuid":"0000-0000-0000-0005"})"
        R"(]}],"version":2})");
    LogCapture capture;
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    live.Save(true);
    // One message per entry, so none of the five is dropped silently or accepted.
    EXPECT_EQ(capture.Count("[PlaylistFile::CheckPresets] Couldn't find preset key or file : "), 5u)
        << capture.Dump();
    EXPECT_TRUE(live.GetData().songs[0].presets.empty());
    // In contrast to a copy whose file has vanished, a dropped entry that points outside must not
    // be deleted through the catalogue, as that would remove a preset the playlist does not own.
    EXPECT_TRUE(mFiles.mDeleted.empty());
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_TRUE(std::filesystem::exists(otherPlaylist));
    EXPECT_EQ(Catalogue().Count("Playlist_Presets"), 0);

    // Neither deleting a copy through such a path nor deleting the playlist reaches them.
    EXPECT_FALSE(live.DeletePresetFile(Catalogue().PresetsRoot().generic_string() +
                                       "/Veltrane V2/Playlists/Live/Song 1/link/Pad"));
    // The plain full path of the outside preset is refused as well, without any link or dots in
    // it.
    EXPECT_FALSE(live.DeletePresetFile(target));
    live.Delete();
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_TRUE(std::filesystem::exists(otherPlaylist));
    EXPECT_TRUE(mFiles.mDeleted.empty());
}

namespace
{
struct InsideCase
{
    // Becomes part of the test name, so it may hold only letters and digits and must be unique in
    // the table.
    const char* label;
    const char* entry;
    bool inside;
};

// The steps are resolved before comparing: "/I/Playlists/Live/../Live/Song/uuid/Pad" comes back
// and is inside, while "/I/Playlists/Live/../../User/Pad" ends at "/I/User/Pad" and is not.
// "Live2" begins with the same letters as "Live", so whole folder names have to be compared, not
// text prefixes. The folder itself does not count as inside, and an entry without a leading slash
// is refused.
const InsideCase kInsideCases[] = {
    {"Copy", "/I/Playlists/Live/Song/uuid/Pad", true},
    {"DotSteps", "/I/Playlists/Live/Song/./uuid/../uuid/Pad", true},
    {"TheFolderItself", "/I/Playlists/Live", false},
    {"TheFolderWithSlash", "/I/Playlists/Live/", false},
    {"Parent", "/I/Playlists/Live/..", false},
    {"Sibling", "/I/Playlists/Live2/Song/uuid/Pad", false},
    {"Up", "/../../x", false},
    {"UpAndBack", "/I/Playlists/Live/../Live/Song/uuid/Pad", true},
    {"UpElsewhere", "/I/Playlists/Live/../../User/Pad", false},
    {"Backslashes", "/I/Playlists/Live/..\\..\\User\\Pad", false},
    {"Relative", "I/Playlists/Live/Song/uuid/Pad", false},
};

class PlaylistEntryInsideTest : public ::testing::TestWithParam<InsideCase>
{
};
} // namespace

TEST_P(PlaylistEntryInsideTest, AnEntryMustStayInsideThePlaylistFolder)
{
    const InsideCase& row = GetParam();
    // Stays empty, so the accepted rows show that an entry may be inside even though neither it
    // nor the playlist folder exists.
    TempFolder root;
    EXPECT_EQ(IsPlaylistEntryInside(root.Path().generic_string(), row.entry,
                                    root.Path() / "I" / "Playlists" / "Live"),
              row.inside);
}

// Names each case after its label instead of a number, so a failure report ends in "/Sibling", for
// example.
INSTANTIATE_TEST_SUITE_P(Cases, PlaylistEntryInsideTest, ::testing::ValuesIn(kInsideCases),
                         [](const auto& entry) { return std::string(entry.param.label); });

TEST(PlaylistPathComponentTest, OneFolderOrFileNameOnly)
{
    // Dots are refused only when they are the whole name "." or "..". Three dots, a leading dot
    // and dots in the middle are ordinary names.
    for (const char* name : {"Live", "Song 1", "0a1b-2c3d-4e5f-6a7b", "...", ".hidden", "a..b"})
        EXPECT_TRUE(IsSafePathComponent(name)) << name;
    // The length 3 is needed for the last one: built from the bare literal, the string would stop
    // at the zero character and become "a", which is a valid name.
    for (const std::string& name :
         std::vector<std::string>{"", ".", "..", "a/b", "/", "a\\b", std::string("a\0b", 3)})
        EXPECT_FALSE(IsSafePathComponent(name)) << name;
}

TEST_F(PlaylistFileTest, RenameMovesNothingThroughAnEntryLeavingTheFolder)
{
    const std::vector<std::string> sources = mFiles.WriteFixturePresets();
    const std::string key = Catalogue().Model().GetPresetKeyFromPath(sources[0]);
    // The first entry leaves through its path. The second has a path inside the folder, but its
    // uuid is "..", as is the song's name, so a location put together from song, uuid and name
    // would lead outside.
    WritePlaylistFile(
        "Live",
        R"({"idx":0,"instrument":"Veltrane V2","name":"Live","songs":[{"idx":0,"name":"..","presets":[)"
        R"({"idx":0,"name":"Pad","path":"/Veltrane V2/Playlists/Live/../../User/Strings/Pad","uuid":"0000-0000-0000-0001"},)"
        R"({"idx":1,"name":"Pad","path":"/Veltrane V2/Playlists/Live/x/y/Pad","uuid":".."})"
        R"(]}],"version":2})");
    PlaylistFile live("Live", kPlaylistInstrument, &mFiles);
    // Such entries do not block the rename. They are passed over, which is why their paths below
    // still say "Live" while the folder is already "Gig".
    ASSERT_TRUE(live.Rename("Gig"));
    EXPECT_FALSE(std::filesystem::exists(Folder("Gig") / "Live.json"));
    EXPECT_TRUE(std::filesystem::exists(sources[0]));
    EXPECT_EQ(Catalogue().Model().GetPresetKeyFromPath(sources[0]), key);
    EXPECT_EQ(live.GetData().songs[0].presets[0].path,
              "/Veltrane V2/Playlists/Live/../../User/Strings/Pad");
    EXPECT_EQ(live.GetData().songs[0].presets[1].path, "/Veltrane V2/Playlists/Live/x/y/Pad");
    // The next save drops both, deleting nothing.
    live.Save(true);
    EXPECT_TRUE(live.GetData().songs[0].presets.empty());
    EXPECT_TRUE(std::filesystem::exists(sources[0]));
    EXPECT_TRUE(mFiles.mDeleted.empty());
    EXPECT_TRUE(std::filesystem::exists(FilePath("Gig")));
}
