// Hostile names and key texts through the record operations: every text is stored and compared
// byte for byte, and no statement changes shape.
#include "Catalogue/PresetBrowserModel.h"
#include "CatalogueFixture.h"
#include "CatalogueTestPresets.h"

#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::CatalogueFixture;
using Kestavo::TestSupport::MakeCataloguePreset;
using Row = CatalogueFixture::Row;
using Rows = CatalogueFixture::Rows;

namespace
{
// One text under test and its near miss. The first is expected to be found wherever it was stored,
// the second nowhere.
struct HostileText
{
    const char* label;
    std::string text;
    /** A different text that LIKE or a careless comparison would take for this one. */
    std::string lookalike;
};

// GoogleTest prints a parameter through this operator, so a failure shows the label instead of
// bytes that may not be valid UTF-8.
std::ostream& operator<<(std::ostream& stream, const HostileText& entry)
{
    return stream << entry.label;
}

// Each lookalike is what a particular mistake would accept: as a LIKE pattern, "a_b" matches "aXb"
// and "100%" matches "100", while "O''Neil''s" is the first text with its quotes escaped once too
// often.
const std::vector<HostileText> kHostileTexts = {
    {"quote", "O'Neil's", "O''Neil''s"},
    {"sql", "x'); DROP TABLE Preset_Id; --", "x"},
    {"always true", "' OR '1'='1", "1"},
    {"percent", "100%", "100"},
    {"underscore", "a_b", "aXb"},
    {"double quotes", "\"name\"", "name"},
    {"invalid utf-8", "Caf\xe9 \xff\xfe", "Caf\xc3\xa9 "},
    {"line feed", "two\nlines", "two"},
};

// GoogleTest makes a new fixture object for each test and each text, so every run has its own
// CatalogueFixture and no rows carry over from another text.
class CatalogueBadInputTest : public ::testing::TestWithParam<HostileText>
{
protected:
    PresetBrowserModel& Model() { return mCatalogue.Model(); }

    CatalogueFixture mCatalogue;
};
} // namespace

TEST_P(CatalogueBadInputTest, NamesAreStoredAndFoundByteForByte)
{
    const std::string& text = GetParam().text;
    const std::string& lookalike = GetParam().lookalike;
    // Compared again at the end of the test: a text that ran as SQL and dropped or added a table
    // would change the count.
    const std::size_t tables = mCatalogue.SchemaNames("table").size();

    // The same text goes into every name field, so a single row can show whether each column kept
    // it.
    PresetDataId identity = MakeCataloguePreset(text, text, text, text, text);
    identity.artist = text;
    identity.comment = text;
    identity.metadata = {{text, text}};
    identity.characteristics = {{text, {text}}};
    const std::string path = mCatalogue.PresetPath("Veltrane V2/User/Bank/" + text);
    // The key comes back as a number, but the calls below take keys as text, hence the conversion.
    const std::string key = std::to_string(Model().AddOrUpdatePreset(identity, path, 1));
    Model().LinkPresetToCharacteristics(identity.characteristics, key,
                                        Model().GetCharacteristicKeys());
    // With inner joins the row appears only if all five references of the preset resolve. A
    // missing pack or type therefore gives no row at all, not a row with a gap.
    EXPECT_EQ(mCatalogue.Query("SELECT pi.name, pi.comment, pi.file_path, p.name, sd.name, a.name, "
                               "t.name, st.name FROM Preset_Id pi INNER JOIN Packs p ON p.key_id "
                               "= pi.pack INNER JOIN Sound_Designers sd ON sd.key_id = "
                               "pi.sound_designer INNER JOIN Artists a ON a.key_id = pi.artist "
                               "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 INNER JOIN "
                               "Subtypes_V2 st ON st.key_id = pi.subtype_v2"),
              (Rows{{text, text, path, text, text, text, text, text}}));
    EXPECT_EQ(mCatalogue.Query("SELECT name, value FROM Preset_Metadata"), (Rows{{text, text}}));
    EXPECT_EQ(mCatalogue.Query("SELECT c.name, t.name FROM Preset_Characteristics pc INNER JOIN "
                               "Characteristics c ON c.key_id = pc.characteristic_key INNER JOIN "
                               "Characteristics_Types t ON t.key_id = c.type_key"),
              (Rows{{text, text}}));

    EXPECT_EQ(Model().GetPresetKeyFromPath(path), key);
    EXPECT_EQ(Model().FindPresetFilePath(identity, true), path);
    EXPECT_TRUE(Model().PresetExists(identity, true));
    EXPECT_FALSE(Model().GetPackKey(text, false).empty());
    EXPECT_FALSE(Model().GetTypeKey(text).empty());
    EXPECT_FALSE(Model().GetSubtypeKey(text, text).empty());
    EXPECT_EQ(Model().GetSubtypesOfType(text, 12), (std::vector<std::string>{text}));
    PresetDataId other = identity;
    // Name and pack both change, while type, subtype, designer and artist keep the stored text.
    other.name = other.pack = lookalike;
    EXPECT_FALSE(Model().PresetExists(other, false));
    EXPECT_EQ(Model().GetPackKey(lookalike, false), "");
    EXPECT_EQ(
        Model().GetPresetKeyFromPath(mCatalogue.PresetPath("Veltrane V2/User/Bank/" + lookalike)),
        "");

    Model().InsertTag(text, text, 0, true, text);
    EXPECT_EQ(Model().GetTags(true), (std::vector<CatalogueTag>{{text, text, text}}));
    EXPECT_EQ(Model().GetTagName(text), text);
    EXPECT_EQ(Model().GetTagKey(lookalike), "");
    // The link is written through a separate connection. Only the two keys are concatenated into
    // this statement, not the hostile text, and the tag must already be stored for GetTagKey to
    // find its key.
    Kestavo::TestSupport::RawConnection(mCatalogue.CataloguePath())
        .Exec("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (" + key + ", " +
              Model().GetTagKey(text) + ", '1')");
    EXPECT_EQ(Model().GetPresetTagNames(path), (std::vector<std::string>{text}));
    // The second entry is not the path of a stored preset and must add nothing to the set.
    EXPECT_EQ(Model().GetTagsOfPresets({path, text}), (std::set<std::string>{text}));

    Model().InsertPlaylist(text, "12", 0);
    const std::string playlist = Model().GetPlaylistKey(text, "12");
    // The song calls below need a real key, so the test stops here if the playlist was not found.
    ASSERT_FALSE(playlist.empty());
    Model().InsertPlaylistSong(playlist, text, 0);
    EXPECT_TRUE(Model().SongExists(text, "12", text));
    EXPECT_FALSE(Model().SongExists(lookalike, "12", text));
    EXPECT_FALSE(Model().GetPlaylistSongKey(playlist, text).empty());
    EXPECT_EQ(Model().GetPlaylistNames("12"), (std::vector<std::string>{text}));

    // The text now serves both as the value searched for and as part of the new value. The renames
    // come last because the lookups above rely on the old name and path.
    Model().RenamePack(text, text + "!");
    Model().RenamePresetFile(path, text + "!", path + "!");
    EXPECT_EQ(mCatalogue.Query("SELECT name, file_path FROM Preset_Id"),
              (Rows{{text + "!", path + "!"}}));
    EXPECT_EQ(mCatalogue.Query("SELECT name FROM Packs"), (Rows{{text + "!"}}));
    EXPECT_EQ(mCatalogue.SchemaNames("table").size(), tables);
}

TEST_P(CatalogueBadInputTest, KeyTextsThatAreNoNumbersMatchNoRow)
{
    // One preset, one tag and one playlist with a song are stored under ordinary names, so that a
    // statement matching too much has rows to damage.
    const std::string path = mCatalogue.PresetPath("Veltrane V2/User/Bank/Pad");
    const std::string key =
        std::to_string(Model().AddOrUpdatePreset(MakeCataloguePreset("Pad", "Bank"), path, 1));
    Model().InsertTag("Red", "Red", 0, false, "E41D1D");
    Model().InsertPlaylist("Live", "12", 0);
    const std::string playlist = Model().GetPlaylistKey("Live", "12");
    Model().InsertPlaylistSong(playlist, "Song", 0);
    // Covers all columns of the presets and tags only; playlists, songs, product ids and metadata
    // are checked separately after the loop.
    const auto snapshot = [this]
    {
        Rows rows = mCatalogue.Query("SELECT * FROM Preset_Id");
        for (Row& row : mCatalogue.Query("SELECT * FROM Tags_V2"))
            rows.push_back(std::move(row));
        return rows;
    };
    const Rows before = snapshot();

    // "1 OR 1=1" begins with a digit: a reader that stops at the first character that is no digit
    // would take it for key 1. The empty text stands for a key that was not found, which is what
    // the lookups return in that case.
    for (const std::string& bad : {GetParam().text, std::string("1 OR 1=1"), std::string()})
    {
        // The writing calls are not checked one by one. Whatever they change has to show in the
        // comparisons after the loop, so a new call here needs its table covered there.
        Model().SetFavorite(bad, true);
        Model().SetFavorites({bad}, true);
        Model().SetTagShownInMenu(bad, true);
        Model().UpdateTag(bad, "X", "X", 1, true, "000000");
        Model().DeletePresetRows(bad, true);
        Model().SetPresetProductIds(bad, {1});
        Model().SetPresetMetadata(bad, {{"a", "b"}});
        Model().DeletePlaylist(bad);
        Model().DeletePlaylistPresets(bad);
        Model().InsertPlaylistSong(bad, "Song", 0);
        Model().SetSongIndex(bad, "Song", 9);
        Model().RenameSong(bad, "Song", "X");
        // Here the bad text is the second argument, the one that was "12" for the playlist above;
        // the count of one playlist below shows that no row was added.
        Model().InsertPlaylist("X", bad, 0);
        EXPECT_EQ(Model().GetPlaylistSongKey(bad, "Song"), "");
        EXPECT_EQ(Model().GetPlaylistKey("Live", bad), "");
        EXPECT_TRUE(Model().GetPlaylistNames(bad).empty());
    }
    EXPECT_EQ(snapshot(), before);
    // A song renamed to "X", moved to index 9 or inserted a second time would show in this one
    // row.
    EXPECT_EQ(mCatalogue.Query("SELECT name, idx FROM Playlist_Songs"), (Rows{{"Song", "0"}}));
    EXPECT_EQ(mCatalogue.Count("Playlists_V2"), 1);
    // Counts cannot be negative, so a sum of 0 means that both tables are empty.
    EXPECT_EQ(mCatalogue.Count("Preset_ProductIds") + mCatalogue.Count("Preset_Metadata"), 0);
    EXPECT_EQ(Model().GetPresetKeyFromPath(path), key);
}

// No name generator is passed, so GoogleTest numbers the cases. The labels could not serve as test
// names because some contain spaces.
INSTANTIATE_TEST_SUITE_P(Texts, CatalogueBadInputTest, ::testing::ValuesIn(kHostileTexts));
