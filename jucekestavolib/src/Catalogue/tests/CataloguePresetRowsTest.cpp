// Preset rows, their product ids, metadata, characteristics, favourites and paths on a real
// catalogue file, read back through the fixture's own connection.
#include "Catalogue/PresetBrowserModel.h"
#include "CatalogueFixture.h"
#include "CatalogueTestPresets.h"
#include "LogCapture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::CatalogueFixture;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::MakeCataloguePreset;
using Rows = CatalogueFixture::Rows;
namespace fs = std::filesystem;

namespace
{
class CataloguePresetRowsTest : public ::testing::Test
{
protected:
    PresetBrowserModel& Model() { return mCatalogue.Model(); }

    // Name and pack alone decide the path, so adding an identity again with the same two values
    // reaches the same row.
    std::string PathOf(const std::string& name, const std::string& pack = "Bank")
    {
        return mCatalogue.PresetPath("Veltrane V2/User/" + pack + "/" + name);
    }

    /** Adds a preset of that name and pack at its path; gives its key as text. */
    std::string Add(const PresetDataId& identity)
    {
        // The save time is fixed so that a test can compare it. The key is returned as text
        // because the model's other methods take keys in that form.
        return std::to_string(
            Model().AddOrUpdatePreset(identity, PathOf(identity.name, identity.pack), 1700000000));
    }

    // The columns are pasted into the statement as they are, so a test can also pass comparisons
    // and subqueries and read back their results.
    Rows Row(const std::string& key, const std::string& columns)
    {
        return mCatalogue.Query("SELECT " + columns + " FROM Preset_Id WHERE key_id = " + key);
    }

    CatalogueFixture mCatalogue;
};
} // namespace

TEST_F(CataloguePresetRowsTest, ANewPresetWritesItsIdentityAndKeys)
{
    // The apostrophes and double quotes here and in the comment and metadata check that such text
    // is stored unchanged and does not end an SQL literal early.
    PresetDataId identity = MakeCataloguePreset("Warm's Pad", "Bank", "Pad", "Warm", "Ann");
    identity.artist = "Cy";
    identity.comment = "It's \"warm\"";
    identity.isFavorite = true;
    identity.mode = 1;
    // Deliberately not in ascending order; the query below sorts by product id, so 3 comes back
    // before 7.
    identity.productIds = {7, 3};
    identity.metadata = {{"Key's", "Val'ue"}, {"Tempo", "120"}};
    const std::string key = Add(identity);
    // A reference to no row is stored as 0, so a real preset must not have that key.
    ASSERT_NE(key, "0");

    // The instrument values 12 and 2.13 are not set in this test; they come with the identity that
    // MakeCataloguePreset returns.
    EXPECT_EQ(Row(key, "name, file_path, time_last_save, comment, mode, favorite, "
                       "hide_in_browser, instrument_key, instrument_version"),
              (Rows{{"Warm's Pad", PathOf("Warm's Pad"), "1700000000", "It's \"warm\"", "1", "1",
                     "0", "12", "2.13"}}));
    // Each column is a comparison with the key looked up by name, so 1 means the reference is
    // right. If the named row were missing, the subquery would give NULL and the result would not
    // be 1.
    EXPECT_EQ(Row(key, "pack = (SELECT key_id FROM Packs WHERE name = 'Bank' AND factory = 0), "
                       "sound_designer = (SELECT key_id FROM Sound_Designers WHERE name = 'Ann'), "
                       "artist = (SELECT key_id FROM Artists WHERE name = 'Cy'), "
                       "type_v2 = (SELECT key_id FROM Types_V2 WHERE name = 'Pad'), "
                       "subtype_v2 = (SELECT key_id FROM Subtypes_V2 WHERE name = 'Warm')"),
              (Rows{{"1", "1", "1", "1", "1"}}));
    EXPECT_EQ(mCatalogue.Query("SELECT preset_key, product_id FROM Preset_ProductIds ORDER BY "
                               "product_id"),
              (Rows{{key, "3"}, {key, "7"}}));
    EXPECT_EQ(mCatalogue.Query("SELECT preset_key, name, value FROM Preset_Metadata ORDER BY name"),
              (Rows{{key, "Key's", "Val'ue"}, {key, "Tempo", "120"}}));
}

TEST_F(CataloguePresetRowsTest, APresetWithoutNamesRefersToNoRow)
{
    // Built by hand, because only the name and the instrument may be set here.
    PresetDataId identity;
    identity.name = "Bare";
    identity.instrumentId = 12;
    const std::string key =
        std::to_string(Model().AddOrUpdatePreset(identity, mCatalogue.PresetPath("Bare"), 5));
    EXPECT_EQ(Row(key, "pack, sound_designer, artist, type_v2, subtype_v2"),
              (Rows{{"0", "0", "0", "0", "0"}}));
    // Counts cannot be negative, so a sum of 0 means that each of the four tables is empty: an
    // unset name must not create a row with an empty name.
    EXPECT_EQ(mCatalogue.Count("Packs") + mCatalogue.Count("Sound_Designers") +
                  mCatalogue.Count("Artists") + mCatalogue.Count("Types_V2"),
              0);
}

TEST_F(CataloguePresetRowsTest, AddingThePathAgainUpdatesTheRowAndKeepsItHidden)
{
    PresetDataId identity = MakeCataloguePreset("Pad", "Bank", "Pad");
    // A playlist preset is hidden when its row is first inserted, as the check after Add shows.
    identity.playlistPreset = 1;
    identity.productIds = {5};
    const std::string key = Add(identity);
    EXPECT_EQ(Row(key, "hide_in_browser"), (Rows{{"1"}}));

    // Each value is changed to show how an update treats it: the comment, type and metadata are
    // taken over, while the hidden flag and the product ids keep what the insert wrote.
    identity.playlistPreset = 0;
    identity.comment = "new";
    identity.type = "Lead";
    identity.productIds = {6};
    identity.metadata = {{"Tempo", "90"}};
    // Getting the same key back shows that the path was recognised and the row updated, not
    // inserted a second time.
    EXPECT_EQ(Add(identity), key);
    EXPECT_EQ(mCatalogue.Count("Preset_Id"), 1);
    EXPECT_EQ(Row(key, "hide_in_browser, comment, (SELECT name FROM Types_V2 WHERE key_id = "
                       "type_v2)"),
              (Rows{{"1", "new", "Lead"}}));
    // An update keeps the product ids and rewrites the metadata.
    EXPECT_EQ(mCatalogue.Query("SELECT product_id FROM Preset_ProductIds"), (Rows{{"5"}}));
    EXPECT_EQ(mCatalogue.Query("SELECT name, value FROM Preset_Metadata"), (Rows{{"Tempo", "90"}}));

    // A visible preset stays visible whatever the identity says.
    PresetDataId other = MakeCataloguePreset("Lead", "Bank");
    // Inserted without the playlist flag and therefore visible; the second Add sets the flag,
    // which must have no effect on an existing row.
    const std::string visible = Add(other);
    other.playlistPreset = 1;
    Add(other);
    EXPECT_EQ(Row(visible, "hide_in_browser"), (Rows{{"0"}}));
}

TEST_F(CataloguePresetRowsTest, PathsAreStoredAndFoundInOneForm)
{
    const PresetDataId identity = MakeCataloguePreset("Pad", "Bank");
    std::string windowsForm = PathOf("Pad");
    // Only the separators differ from PathOf("Pad"), so both texts name the same file and must
    // lead to one row.
    std::replace(windowsForm.begin(), windowsForm.end(), '/', '\\');
    const std::string key = std::to_string(Model().AddOrUpdatePreset(identity, windowsForm, 1));
    EXPECT_EQ(Row(key, "file_path"), (Rows{{PathOf("Pad")}}));
    EXPECT_EQ(Model().GetPresetKeyFromPath(PathOf("Pad")), key);
    EXPECT_EQ(Model().GetPresetKeyFromPath(windowsForm), key);
    // Adding with the other spelling must find the row written under the first one; otherwise one
    // file would have two rows.
    EXPECT_EQ(std::to_string(Model().AddOrUpdatePreset(identity, PathOf("Pad"), 2)), key);
    // An unknown path gives an empty text, not "0".
    EXPECT_EQ(Model().GetPresetKeyFromPath(PathOf("Other")), "");

    // A relative path is the file below the current folder.
    const std::string relative = "Relative Bank/Pad";
    // The identity is the same as before, but the path is new and a separate row results: it is
    // the path that tells presets apart.
    const std::string relativeKey =
        std::to_string(Model().AddOrUpdatePreset(identity, relative, 1));
    EXPECT_EQ(Row(relativeKey, "file_path"),
              (Rows{{(fs::current_path() / relative).generic_string()}}));
    EXPECT_EQ(Model().GetPresetKeyFromPath((fs::current_path() / relative).string()), relativeKey);

    // The old path is given with backslashes although the row holds slashes, so the lookup has to
    // normalise it too. This call changes the path only and the name stays "Pad"; RenamePresetFile
    // below writes both.
    Model().UpdatePresetFilePath(windowsForm, PathOf("Moved"));
    EXPECT_EQ(Row(key, "name, file_path"), (Rows{{"Pad", PathOf("Moved")}}));
    Model().RenamePresetFile(PathOf("Moved"), "Renamed's", PathOf("Renamed's"));
    EXPECT_EQ(Row(key, "name, file_path"), (Rows{{"Renamed's", PathOf("Renamed's")}}));
}

TEST_F(CataloguePresetRowsTest, UpdatePresetRowWritesOnlyWhatItIsGiven)
{
    PresetDataId identity = MakeCataloguePreset("Pad", "Bank", "Pad", "", "Ann");
    identity.comment = "kept";
    identity.isFavorite = true;
    const std::string key = Add(identity);
    // Every column is read, in table order. The index 6 used below picks sound_designer from this
    // row, so a change to the column order of Preset_Id must be followed here.
    const Rows before = Row(key, "*");

    // Name and comment are left at their defaults, which must count as "not given" and not
    // overwrite the stored texts.
    PresetRowUpdate update;
    update.presetKey = key;
    update.saveTime = 42;
    update.instrumentId = 12;
    update.variationPart1Key = 1;
    update.variationPart2Key = 1;
    Model().UpdatePresetRow(update);
    Rows after = Row(key, "name, file_path, comment, favorite, sound_designer, time_last_save");
    // Of the columns read, only the save time differs from what Add wrote: 42 in place of
    // 1700000000.
    EXPECT_EQ(after, (Rows{{"Pad", PathOf("Pad"), "kept", "1", before[0][6], "42"}}));

    // Key texts that are no decimal integers write nothing; a preset key that is none changes
    // no row.
    update.soundDesignerKey = "0 OR 1=1";
    update.modeText = "1; DROP TABLE Packs";
    update.name = "Renamed";
    Model().UpdatePresetRow(update);
    // Refusal works field by field: the sound designer and mode keep their values, while the valid
    // name in the same update is still written.
    EXPECT_EQ(Row(key, "name, sound_designer, mode"), (Rows{{"Renamed", before[0][6], "0"}}));
    // Pasted into a statement, "1 OR 1=1" would match every row, so the name is searched for in
    // the whole table and not only under the original key.
    for (const char* bad : {"", "1 OR 1=1", "x"})
    {
        update.presetKey = bad;
        update.name = "Changed";
        Model().UpdatePresetRow(update);
    }
    EXPECT_EQ(mCatalogue.Scalar("SELECT COUNT(*) FROM Preset_Id WHERE name = 'Changed'"), "0");
}

TEST_F(CataloguePresetRowsTest, ProductIdsAndMetadataAreReplacedWhole)
{
    PresetDataId identity = MakeCataloguePreset("Pad", "Bank");
    identity.productIds = {1, 2};
    identity.metadata = {{"A", "1"}};
    const std::string key = Add(identity);

    // An empty list is a replacement like any other and leaves the preset without product ids.
    Model().SetPresetProductIds(key, {});
    EXPECT_EQ(mCatalogue.Count("Preset_ProductIds"), 0);
    // The repeated 4 is stored once, so the two rows are 4 and 9.
    Model().SetPresetProductIds(key, {4, 4, 9});
    EXPECT_EQ(mCatalogue.Query("SELECT product_id FROM Preset_ProductIds ORDER BY product_id"),
              (Rows{{"4"}, {"9"}}));
    Model().SetPresetMetadata(key, {});
    EXPECT_EQ(mCatalogue.Count("Preset_Metadata"), 0);

    // A key text that is no key touches no row, not even to delete.
    Model().SetPresetProductIds("1 OR 1=1", {});
    // The count of 2 below covers both calls: the empty list deleted neither 4 nor 9, and product
    // id 8 was not inserted.
    Model().SetPresetProductIds("", {8});
    EXPECT_EQ(mCatalogue.Count("Preset_ProductIds"), 2);
}

TEST_F(CataloguePresetRowsTest, CharacteristicsAreLinkedTypeByTypeUntilOneIsMissing)
{
    // Four names in three types. The types stand in the order in which they are linked, which
    // matters for the last check.
    const CharacteristicLists characteristics = {
        {"A-Type's", {"x", "w"}}, {"B-Type", {"y"}}, {"C-Type", {"z"}}};
    Model().AddPresetCharacteristics(characteristics);
    EXPECT_EQ(mCatalogue.Query("SELECT name FROM Characteristics_Types ORDER BY name"),
              (Rows{{"A-Type's"}, {"B-Type"}, {"C-Type"}}));
    EXPECT_EQ(Model().GetCharacteristicTypeKey("A-Type's"),
              mCatalogue.Scalar("SELECT key_id FROM Characteristics_Types WHERE name = "
                                "'A-Type''s'"));
    // An empty type name gives an empty key.
    EXPECT_EQ(Model().GetCharacteristicTypeKey(""), "");
    // A characteristic name may stand in a second type: it gets a row of that type too.
    Model().AddPresetCharacteristics({{"C-Type", {"x"}}});
    EXPECT_EQ(mCatalogue.Query("SELECT c.name, t.name FROM Characteristics c INNER JOIN "
                               "Characteristics_Types t ON t.key_id = c.type_key ORDER BY c.name, "
                               "t.name"),
              (Rows{{"w", "A-Type's"},
                    {"x", "A-Type's"},
                    {"x", "C-Type"},
                    {"y", "B-Type"},
                    {"z", "C-Type"}}));

    const std::string key = Add(MakeCataloguePreset("Pad", "Bank"));
    // Fetched after the rows exist. The map is keyed by name and type together, because "x" now
    // stands in two types and its name alone would be ambiguous.
    CharacteristicKeyMap keys = Model().GetCharacteristicKeys();
    Model().LinkPresetToCharacteristics(characteristics, key, keys);
    // Two links for the first type and one for each of the others. The "x" of C-Type is not
    // linked, because the list asks for "x" only under A-Type's.
    EXPECT_EQ(mCatalogue.Count("Preset_Characteristics"), 4);

    // Takes away one key in the middle: the type before it can still be linked completely, and the
    // type after it still has its key.
    keys.erase({"y", "B-Type"});
    LogCapture capture;
    Model().LinkPresetToCharacteristics(characteristics, key, keys);
    EXPECT_TRUE(capture.Contains("database", LogLevel::Error,
                                 "Some characteristics are missing in the database"));
    // The second call replaces the four earlier links. A-Type's gives w and x, the missing y stops
    // the work at B-Type, and z is left out although its key is known.
    EXPECT_EQ(mCatalogue.Query("SELECT c.name FROM Preset_Characteristics pc INNER JOIN "
                               "Characteristics c ON c.key_id = pc.characteristic_key ORDER BY "
                               "c.name"),
              (Rows{{"w"}, {"x"}}));
}

TEST_F(CataloguePresetRowsTest, FavouritesBySingleKeyAndByList)
{
    const std::string a = Add(MakeCataloguePreset("A", "Bank"));
    const std::string b = Add(MakeCataloguePreset("B", "Bank"));
    const std::string c = Add(MakeCataloguePreset("C", "Bank"));
    Model().SetFavorite(a, true);
    EXPECT_EQ(mCatalogue.Query("SELECT favorite FROM Preset_Id ORDER BY name"),
              (Rows{{"1"}, {"0"}, {"0"}}));

    // Started after the first SetFavorite, so the counts below take in only what follows.
    LogCapture capture;
    Model().SetFavorites({}, true);
    Model().SetFavorites({"", "1 OR 1=1"}, true);
    // The executed statements appear in the log. With no keys, or none that is a decimal integer,
    // no update may be sent at all.
    EXPECT_EQ(capture.Count("UPDATE Preset_Id SET favorite"), 0u);
    Model().SetFavorite("1 OR 1=1", true);
    EXPECT_EQ(mCatalogue.Query("SELECT favorite FROM Preset_Id ORDER BY name"),
              (Rows{{"1"}, {"0"}, {"0"}}));

    // The bad key "x" is dropped without giving up the rest: b and c change in a single statement,
    // and a keeps the flag it already had.
    Model().SetFavorites({b, "x", c}, true);
    EXPECT_EQ(capture.Count("UPDATE Preset_Id SET favorite"), 1u);
    EXPECT_EQ(mCatalogue.Query("SELECT favorite FROM Preset_Id ORDER BY name"),
              (Rows{{"1"}, {"1"}, {"1"}}));
    Model().SetFavorites({a, c}, false);
    EXPECT_EQ(mCatalogue.Query("SELECT favorite FROM Preset_Id ORDER BY name"),
              (Rows{{"0"}, {"1"}, {"0"}}));
}

TEST_F(CataloguePresetRowsTest, PresetsAreFoundByIdentityUnlessHidden)
{
    PresetDataId shown = MakeCataloguePreset("Pad's", "Bank");
    Add(shown);
    PresetDataId hidden = MakeCataloguePreset("Hidden", "Bank");
    hidden.playlistPreset = 1;
    Add(hidden);

    // The second argument decides whether the factory flag has to match. The factory copy of the
    // identity below is therefore not found with true but is found with false.
    EXPECT_TRUE(Model().PresetExists(shown, true));
    EXPECT_TRUE(Model().PresetExists(shown, false));
    EXPECT_EQ(Model().FindPresetFilePath(shown, true), PathOf("Pad's"));
    PresetDataId factory = shown;
    factory.isFactory = true;
    EXPECT_FALSE(Model().PresetExists(factory, true));
    EXPECT_TRUE(Model().PresetExists(factory, false));
    EXPECT_EQ(Model().FindPresetFilePath(factory, true), "");
    PresetDataId otherInstrument = shown;
    otherInstrument.instrumentId = 40;
    // The instrument is compared even when the factory flag is not.
    EXPECT_FALSE(Model().PresetExists(otherInstrument, false));

    // The identity now asks as a visible preset, but the stored row is still hidden, so it must
    // not be found.
    hidden.playlistPreset = 0;
    EXPECT_FALSE(Model().PresetExists(hidden, false));
    EXPECT_EQ(Model().FindPresetFilePath(hidden, false), "");
    // A hidden identity is not looked for at all.
    LogCapture capture;
    hidden.playlistPreset = 1;
    EXPECT_EQ(Model().FindPresetFilePath(hidden, false), "");
    // No SELECT in the log means that the call returned before it reached the database.
    EXPECT_EQ(capture.Count("SELECT"), 0u);
}

TEST_F(CataloguePresetRowsTest, RelativeKeysBeginWithTheSeparatorBelowTheCatalogueFolder)
{
    EXPECT_EQ(Model().GetRelativePathKey(PathOf("Pad")), "/Veltrane V2/User/Bank/Pad");
    // The ".." is resolved first, and the key then starts at the catalogue's folder, so "Veltrane
    // V2" no longer appears in it.
    EXPECT_EQ(Model().GetRelativePathKey(mCatalogue.PresetPath("Veltrane V2/../Shared/Tags/x")),
              "/Shared/Tags/x");
    // Outside the catalogue's folder, including a sibling whose name begins like it.
    EXPECT_EQ(Model().GetRelativePathKey(mCatalogue.Folder().File("other/Pad")), "");
    // "presetX" begins with the name of the catalogue's folder, so comparing the bare text without
    // a separator after it would accept this path.
    EXPECT_EQ(Model().GetRelativePathKey(mCatalogue.Folder().File("presetX/Pad")), "");
    // As written, this path begins with the catalogue's folder; only after ".." is resolved does
    // it turn out to lie outside.
    EXPECT_EQ(Model().GetRelativePathKey(mCatalogue.PresetPath("../outside")), "");
}

TEST(CataloguePresetRowsLinkTest, RelativeKeysOfACatalogueReachedThroughALink)
{
    // The fixture provides just the folders here. The model under test is the one created below,
    // which knows its catalogue by the link.
    CatalogueFixture catalogue(CatalogueFixture::kDeferOpen);
    const fs::path link = catalogue.Folder().Path() / "link";
    fs::create_directory_symlink(catalogue.PresetsRoot(), link);
    PresetBrowserModel model((link / "db.db3").string(), {"Veltrane V2"});
    EXPECT_EQ(model.GetRelativePathKey((link / "Veltrane V2/User/Bank/Pad").string()),
              "/Veltrane V2/User/Bank/Pad");
    // The path through the real folder must give the same key as the one through the link, so both
    // sides have to be resolved before they are compared.
    EXPECT_EQ(model.GetRelativePathKey(catalogue.PresetPath("Veltrane V2/User/Bank/Pad")),
              "/Veltrane V2/User/Bank/Pad");
}

TEST_F(CataloguePresetRowsTest, DeletingAPresetRemovesItsRowsInOneTransaction)
{
    PresetDataId identity = MakeCataloguePreset("Pad", "Bank");
    identity.productIds = {1};
    identity.metadata = {{"A", "1"}};
    identity.characteristics = {{"Genres", {"Pop"}}};
    const std::string key = Add(identity);
    // A second preset shows that the deletion is limited to the given key.
    const std::string kept = Add(MakeCataloguePreset("Kept", "Bank"));
    Model().LinkPresetToCharacteristics(identity.characteristics, key,
                                        Model().GetCharacteristicKeys());
    Model().InsertTag("Red", "Red", 0, true, "E41D1D");
    Kestavo::TestSupport::RawConnection raw(mCatalogue.CataloguePath());
    // The tag links are written past the model, one for each preset. Tag key 1 is that of the tag
    // inserted just above, the first in this catalogue.
    raw.Exec("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (" + key +
             ", 1, '1'), (" + kept + ", 1, '1')");

    LogCapture capture;
    // A key text that is not an integer must delete nothing, so both presets are still there.
    Model().DeletePresetRows("1 OR 1=1", true);
    EXPECT_EQ(mCatalogue.Count("Preset_Id"), 2);
    Model().DeletePresetRows(key, true);
    // The capture covers both delete calls, so exactly one commit means that the refused call
    // committed nothing and that the valid one removed its rows from all tables together.
    EXPECT_EQ(capture.Count("[execute] COMMIT"), 1u);
    for (const char* table : {"Preset_Characteristics", "Preset_Metadata", "Preset_ProductIds"})
        EXPECT_EQ(mCatalogue.Count(table), 0) << table;
    // The tag link of the other preset must survive, as must its own row.
    EXPECT_EQ(mCatalogue.Query("SELECT preset_key FROM Preset_Tags_V2"), (Rows{{kept}}));
    EXPECT_EQ(mCatalogue.Query("SELECT key_id FROM Preset_Id"), (Rows{{kept}}));
}
