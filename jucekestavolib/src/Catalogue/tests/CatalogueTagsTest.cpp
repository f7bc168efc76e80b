// Tags, playlists and songs mirrored in a real catalogue file, read back through the fixture's
// own connection.
#include "Catalogue/BuiltinTags.h"
#include "Catalogue/PresetBrowserModel.h"
#include "CatalogueFixture.h"
#include "CatalogueTestPresets.h"
#include "LogCapture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::CatalogueFixture;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::MakeCataloguePreset;
using Rows = CatalogueFixture::Rows;

namespace
{
// Seconds since the system clock's epoch, signed to match the std::stoll result it is compared
// with.
std::int64_t PlaylistTimeNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Gives each test a fresh catalogue with an open model, and a second connection for rows that the
// tests write directly, past the model. The helpers return what the model's methods take: a
// preset's path or a playlist's key as text.
class CatalogueTagsTest : public ::testing::Test
{
protected:
    PresetBrowserModel& Model() { return mCatalogue.Model(); }

    void InsertBuiltinTags()
    {
        // The position in kBuiltinTags becomes the tag's idx, so reordering that table changes the
        // order in which tags are listed.
        for (std::size_t idx = 0; idx < kBuiltinTags.size(); ++idx)
        {
            const BuiltinTag& tag = kBuiltinTags[idx];
            Model().InsertTag(std::string(tag.name), std::string(tag.displayName),
                              static_cast<std::int32_t>(idx), tag.showInMenu,
                              std::string(tag.colour));
        }
    }

    /** Adds a preset and tags it with the tag keys given. */
    std::string AddTaggedPreset(const std::string& name, const std::vector<std::string>& tagKeys)
    {
        // The path is made from the name, so presets of one test need different names.
        const std::string path = mCatalogue.PresetPath("Veltrane V2/User/Bank/" + name);
        const std::string key =
            std::to_string(Model().AddOrUpdatePreset(MakeCataloguePreset(name, "Bank"), path, 1));
        for (const std::string& tagKey : tagKeys)
            mRaw.Exec("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (" +
                      key + ", " + tagKey + ", '1')");
        // The path is returned, not the key, because the model looks up a preset's tags by path.
        return path;
    }

    /** A playlist of that name and instrument, inserted; gives its key. */
    std::string Playlist(const std::string& name, const std::string& instrument = "12")
    {
        // The key is fetched in a second step by name and instrument, which together identify a
        // playlist.
        Model().InsertPlaylist(name, instrument, 0);
        return Model().GetPlaylistKey(name, instrument);
    }

    // Must stay declared before mRaw, whose initialiser asks it for the path. In the reverse order
    // of destruction, the raw connection closes before the fixture goes.
    CatalogueFixture mCatalogue;
    Kestavo::TestSupport::RawConnection mRaw{mCatalogue.CataloguePath()};
};
} // namespace

TEST_F(CatalogueTagsTest, TheBuiltInTagsInTheirOrder)
{
    InsertBuiltinTags();
    // With true, the list is limited to tags shown in the menu, which are the first three; with
    // false, all seven come back in idx order.
    EXPECT_EQ(Model().GetTags(true), (std::vector<CatalogueTag>{{"Red", "Red", "E41D1D"},
                                                                {"Orange", "Orange", "CE6300"},
                                                                {"Yellow", "Yellow", "FFB628"}}));
    const std::vector<CatalogueTag> all = Model().GetTags(false);
    // Asserted, since the checks below index up to element 6.
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[3], (CatalogueTag{"Green", "Green", "2C8F06"}));
    EXPECT_EQ(all[6], (CatalogueTag{"Gray", "Gray", "888888"}));
    EXPECT_EQ(mCatalogue.Query("SELECT idx, show_in_menu FROM Tags_V2 WHERE name = 'Purple'"),
              (Rows{{"5", "0"}}));
}

TEST_F(CatalogueTagsTest, OnlyBuiltInTagsSurviveTheCleanUp)
{
    InsertBuiltinTags();
    Model().InsertTag("Pink's", "Pink's", 7, true, "FFC0CB");
    // The quotes in this name would change the meaning of a statement if they were pasted in as
    // they are. Stored and compared as plain text, it is just another unknown tag and has to go.
    Model().InsertTag("Red' OR '1'='1", "Other", 8, true, "000000");
    Model().DeleteUnknownTags();
    EXPECT_EQ(mCatalogue.Query("SELECT name FROM Tags_V2 ORDER BY idx"),
              (Rows{{"Red"}, {"Orange"}, {"Yellow"}, {"Green"}, {"Blue"}, {"Purple"}, {"Gray"}}));
}

TEST_F(CatalogueTagsTest, TagsAreWrittenByKeyAndFoundByName)
{
    InsertBuiltinTags();
    const std::string red = Model().GetTagKey("Red");
    ASSERT_FALSE(red.empty());
    // An empty name gives an empty key, as does a name that differs in case: "red" is not "Red".
    EXPECT_EQ(Model().GetTagKey(""), "");
    EXPECT_EQ(Model().GetTagKey("red"), "");

    // A display name in use: the insert fails and changes nothing.
    LogCapture capture;
    const Rows before = mCatalogue.Query("SELECT * FROM Tags_V2 ORDER BY key_id");
    // The name Crimson is new, but the display name Red is taken, and display names are unique.
    // The refusal shows only in the log, so the rows are compared as well.
    Model().InsertTag("Crimson", "Red", 9, true, "AA0000");
    EXPECT_TRUE(capture.Contains("database", LogLevel::Error, "[execute] query failed"));
    EXPECT_EQ(mCatalogue.Query("SELECT * FROM Tags_V2 ORDER BY key_id"), before);

    // The key picks the row and the other arguments replace its columns. Showing in the menu is
    // switched off here, so that switching it on again below has a visible effect.
    Model().UpdateTag(red, "Red", "Rouge d'or", 0, false, "FF0000");
    EXPECT_EQ(mCatalogue.Query("SELECT name, display_name, idx, show_in_menu, color FROM Tags_V2 "
                               "WHERE key_id = " +
                               red),
              (Rows{{"Red", "Rouge d'or", "0", "0", "FF0000"}}));
    // Goes from the display name to the internal name, which has stayed "Red".
    EXPECT_EQ(Model().GetTagName("Rouge d'or"), "Red");
    EXPECT_EQ(Model().GetTagName(""), "");
    Model().SetTagShownInMenu(red, true);
    EXPECT_EQ(mCatalogue.Scalar("SELECT show_in_menu FROM Tags_V2 WHERE key_id = " + red), "1");

    // Key texts that are no keys change no row.
    Model().SetTagShownInMenu("0 OR 1=1", false);
    Model().UpdateTag("", "X", "X", 0, false, "000000");
    // Red was hidden and shown again, so with Orange and Yellow the count is back at three. Had
    // the text "0 OR 1=1" been taken as a condition, it would have hidden them all.
    EXPECT_EQ(mCatalogue.Scalar("SELECT COUNT(*) FROM Tags_V2 WHERE show_in_menu = 1"), "3");
    EXPECT_EQ(mCatalogue.Scalar("SELECT COUNT(*) FROM Tags_V2 WHERE name = 'X'"), "0");
}

TEST_F(CatalogueTagsTest, TagsOfPresetsByPath)
{
    InsertBuiltinTags();
    const std::string red = Model().GetTagKey("Red");
    const std::string blue = Model().GetTagKey("Blue");
    const std::string a = AddTaggedPreset("A", {red, blue});
    const std::string b = AddTaggedPreset("B's", {blue});
    const std::string c = AddTaggedPreset("C", {});

    std::vector<std::string> names = Model().GetPresetTagNames(a);
    // The order of a preset's tag names is not part of what is checked, so they are sorted first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Blue", "Red"}));
    EXPECT_TRUE(Model().GetPresetTagNames(c).empty());
    // The result is the union over the presets: Blue appears once, and the untagged preset adds
    // nothing.
    EXPECT_EQ(Model().GetTagsOfPresets({b, c}), (std::set<std::string>{"Blue"}));
    EXPECT_EQ(Model().GetTagsOfPresets({a, b}), (std::set<std::string>{"Blue", "Red"}));
    LogCapture capture;
    // With no paths there is nothing to look for, so the call returns before it sends a query.
    EXPECT_TRUE(Model().GetTagsOfPresets({}).empty());
    EXPECT_EQ(capture.Count("SELECT"), 0u);
}

TEST_F(CatalogueTagsTest, PlaylistsOfAnInstrumentInTheirOrder)
{
    const std::int64_t before = PlaylistTimeNow();
    // Inserted first but given position 1, so the order of the names below can come only from the
    // position, not from the order of insertion.
    Model().InsertPlaylist("Live's", "12", 1);
    Model().InsertPlaylist("Studio", "12", 0);
    // The same name under another instrument is a playlist of its own, with its own key.
    Model().InsertPlaylist("Live's", "60", 0);
    EXPECT_EQ(Model().GetPlaylistNames("12"), (std::vector<std::string>{"Studio", "Live's"}));
    EXPECT_EQ(Model().GetPlaylistNames("60"), (std::vector<std::string>{"Live's"}));
    EXPECT_TRUE(Model().GetPlaylistNames("12 OR 1=1").empty());
    const std::int64_t stored =
        std::stoll(mCatalogue.Scalar("SELECT last_change FROM Playlists_V2 WHERE name = 'Studio'"));
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, PlaylistTimeNow());

    // A second insert of one name and instrument keeps the row and its change time.
    mRaw.Exec("UPDATE Playlists_V2 SET last_change = '5'");
    // The position 4 is dropped along with the rest of the insert: the row keeps position 0 and
    // time 5.
    Model().InsertPlaylist("Studio", "12", 4);
    EXPECT_EQ(mCatalogue.Query("SELECT idx, last_change FROM Playlists_V2 WHERE name = 'Studio'"),
              (Rows{{"0", "5"}}));

    // Touching a name touches it under every instrument.
    Model().TouchPlaylist("Live's");
    // The time is stored as text, hence the cast. Studio still has 5 and gives 0, while the two
    // playlists named Live's give 1.
    EXPECT_EQ(mCatalogue.Query("SELECT instrument_key, CAST(last_change AS INTEGER) >= " +
                               std::to_string(before) +
                               " FROM Playlists_V2 ORDER BY instrument_key, name"),
              (Rows{{"12", "1"}, {"12", "0"}, {"60", "1"}}));

    EXPECT_NE(Model().GetPlaylistKey("Live's", "12"), Model().GetPlaylistKey("Live's", "60"));
    EXPECT_EQ(Model().GetPlaylistKey("Live's", "40"), "");
    EXPECT_EQ(Model().GetPlaylistKey("Live's", ""), "");
}

TEST_F(CatalogueTagsTest, DeletingAPlaylistTakesItsSongsAndEntries)
{
    const std::string live = Playlist("Live");
    const std::string other = Playlist("Other");
    // Both playlists get a song of the same name, so a deletion that went by the song's name would
    // take one too many.
    Model().InsertPlaylistSong(live, "Song 1", 0);
    Model().InsertPlaylistSong(other, "Song 1", 0);
    mRaw.Exec("INSERT INTO Playlist_Presets (preset_key, playlist_key, song_key, idx, uuid) VALUES "
              "(1, " +
              live + ", 1, 0, 'u1'), (2, " + other + ", 2, 0, 'u2')");

    // A text that is no key deletes nothing, so both playlists are still there.
    Model().DeletePlaylist("1 OR 1=1");
    EXPECT_EQ(mCatalogue.Count("Playlists_V2"), 2);
    Model().DeletePlaylist(live);
    EXPECT_EQ(mCatalogue.Query("SELECT key_id FROM Playlists_V2"), (Rows{{other}}));
    EXPECT_EQ(mCatalogue.Query("SELECT playlist_key FROM Playlist_Songs"), (Rows{{other}}));
    EXPECT_EQ(mCatalogue.Query("SELECT uuid FROM Playlist_Presets"), (Rows{{"u2"}}));
    // Removes a playlist's preset entries alone; the playlist's song stays, as the last count
    // shows.
    Model().DeletePlaylistPresets(other);
    EXPECT_EQ(mCatalogue.Count("Playlist_Presets"), 0);
    EXPECT_EQ(mCatalogue.Count("Playlist_Songs"), 1);
}

TEST_F(CatalogueTagsTest, SongsBelongToOnePlaylist)
{
    const std::string live = Playlist("Live's");
    const std::string other = Playlist("Other");
    // Same playlist name, other instrument: it starts without songs, so a lookup by name alone
    // would give a wrong answer further down.
    const std::string effects = Playlist("Live's", "90");
    Model().InsertPlaylistSong(live, "Song's 1", 0);
    // A song that is already in the playlist is not added again, and its position stays 0, not 5.
    Model().InsertPlaylistSong(live, "Song's 1", 5);
    Model().InsertPlaylistSong(live, "Song 2", 1);
    Model().InsertPlaylistSong(other, "Song's 1", 0);
    EXPECT_EQ(mCatalogue.Query("SELECT name, idx FROM Playlist_Songs WHERE playlist_key = " + live +
                               " ORDER BY idx"),
              (Rows{{"Song's 1", "0"}, {"Song 2", "1"}}));

    // Positions are set one song at a time. After this call both songs stand at 0, and the next
    // one moves the other to 1, so a playlist has to accept equal positions in between.
    Model().SetSongIndex(live, "Song 2", 0);
    Model().SetSongIndex(live, "Song's 1", 1);
    EXPECT_EQ(mCatalogue.Query("SELECT name FROM Playlist_Songs WHERE playlist_key = " + live +
                               " ORDER BY idx"),
              (Rows{{"Song 2"}, {"Song's 1"}}));

    // Limited to the one playlist: the song of the same name in the other keeps its name.
    Model().RenameSong(live, "Song's 1", "Encore's");
    EXPECT_EQ(mCatalogue.Query("SELECT name FROM Playlist_Songs WHERE playlist_key = " + other),
              (Rows{{"Song's 1"}}));
    const std::string encore = Model().GetPlaylistSongKey(live, "Encore's");
    EXPECT_FALSE(encore.empty());
    // The old name no longer finds a song. An empty song name or playlist key gives an empty
    // result as well.
    EXPECT_EQ(Model().GetPlaylistSongKey(live, "Song's 1"), "");
    EXPECT_EQ(Model().GetPlaylistSongKey(live, ""), "");
    EXPECT_EQ(Model().GetPlaylistSongKey("", "Encore's"), "");

    // Takes the playlist's name and instrument instead of its key, so both have to match.
    EXPECT_TRUE(Model().SongExists("Live's", "12", "Encore's"));
    EXPECT_TRUE(Model().SongExists("Other", "12", "Song's 1"));
    // The same playlist name under another instrument has no such song.
    EXPECT_FALSE(Model().SongExists("Live's", "90", "Encore's"));
    EXPECT_FALSE(Model().SongExists("Live's", "12 OR 1=1", "Encore's"));
    // After the song is added to the second playlist, the question that gave false above gives
    // true.
    Model().InsertPlaylistSong(effects, "Encore's", 0);
    EXPECT_TRUE(Model().SongExists("Live's", "90", "Encore's"));
}
