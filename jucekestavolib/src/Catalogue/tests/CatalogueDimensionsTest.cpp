// Instruments, variations, packs, designers, artists, types and subtypes on a real catalogue file,
// read back through the fixture's own connection.
#include "Catalogue/PresetBrowserModel.h"
#include "CatalogueFixture.h"
#include "CatalogueTestPresets.h"
#include "LogCapture.h"
#include "Vocabulary/InstrumentVariationTable.h"

#include <array>
#include <gtest/gtest.h>
#include <optional>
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
/** An instrument of the product table without variations in the built-in table. */
constexpr std::int32_t kPlainInstrument = 39;
/** The instrument the tests give variations to. */
constexpr std::int32_t kVariedInstrument = 41;

// Shared setup for the tests below. They change the catalogue through the model and read the rows
// back with SQL through the fixture, so a mistake in one of the model's own lookups cannot hide a
// wrong row.
class CatalogueDimensionsTest : public ::testing::Test
{
protected:
    PresetBrowserModel& Model() { return mCatalogue.Model(); }

    // Gives index, name and display name as texts, ordered by index so that whole results can be
    // compared at once.
    Rows Variations(std::int32_t instrument)
    {
        return mCatalogue.Query("SELECT variation_idx, name, display_name FROM Variations WHERE "
                                "instrument_id = " +
                                std::to_string(instrument) + " ORDER BY variation_idx");
    }

    // The key is returned as text, which is why the tests pass the model's numeric keys through
    // std::to_string before comparing.
    std::string VariationKey(std::int32_t instrument, std::int32_t index)
    {
        return mCatalogue.Scalar(
            "SELECT key_id FROM Variations WHERE instrument_id = " + std::to_string(instrument) +
            " AND variation_idx = " + std::to_string(index));
    }

    CatalogueFixture mCatalogue;
};
} // namespace

TEST_F(CatalogueDimensionsTest, InstrumentRowsComeFromTheProductTable)
{
    // Product 0 must add no row. The count is compared with its earlier value, so the test does
    // not depend on how many instruments the catalogue starts with.
    const std::int64_t before = mCatalogue.Count("Instruments");
    Model().AddInstrument(0);
    EXPECT_EQ(mCatalogue.Count("Instruments"), before);

    Model().AddInstrument(kPlainInstrument);
    EXPECT_EQ(mCatalogue.Query("SELECT key_id, name, display_name, version, category_id FROM "
                               "Instruments WHERE key_id = 39"),
              (Rows{{"39", "Product 39", "Product 39", "1", "1"}}));
    // The display name is the product's short name where it has one.
    Model().AddInstruments({60});
    EXPECT_EQ(mCatalogue.Query("SELECT name, display_name, version FROM Instruments WHERE "
                               "key_id = 60"),
              (Rows{{"Calvenor", "Multi", "2"}}));
}

TEST_F(CatalogueDimensionsTest, AnInstrumentWithoutVariationsGetsOneRowOnce)
{
    Model().AddInstruments({kPlainInstrument});
    EXPECT_EQ(Variations(kPlainInstrument), (Rows{{"0", "Product 39", "Product 39"}}));
    // Adding the instrument again must find the row with index 0, which carries the instrument's
    // own name, and not write a second one.
    Model().AddInstruments({kPlainInstrument});
    EXPECT_EQ(Variations(kPlainInstrument).size(), 1u);
}

TEST_F(CatalogueDimensionsTest, VariationsOfInstrumentsTheCatalogueDoesNotHoldAreDropped)
{
    // No instrument 77 is added in this test, so the row is written directly, past the model.
    // Adding instrument 39 then removes it: the clean-up covers the whole table and not just the
    // instruments passed in.
    Kestavo::TestSupport::RawConnection raw(mCatalogue.CataloguePath());
    raw.Exec("INSERT INTO Variations (name, variation_idx, instrument_id) VALUES ('Gone', 0, 77)");
    Model().AddInstruments({kPlainInstrument});
    EXPECT_TRUE(Variations(77).empty());
    EXPECT_EQ(Variations(kPlainInstrument).size(), 1u);
}

TEST_F(CatalogueDimensionsTest, VariationKeysFollowTheInstrumentsList)
{
    InstrumentVariationTable::Map table = {{kVariedInstrument, {"Model", {"Upright", "Grand"}}}};
    // Held in an optional so that the override can be ended and replaced by one with other names
    // in the middle of the test.
    std::optional<InstrumentVariationTable::ScopedOverride> variations(std::in_place, table);
    Model().AddInstruments({kVariedInstrument});
    ASSERT_EQ(Variations(kVariedInstrument),
              (Rows{{"0", "Upright", "Upright"}, {"1", "Grand", "Grand"}}));
    const std::string grand = VariationKey(kVariedInstrument, 1);

    // The index counts from 0 in the list of names, so index 1 is "Grand".
    EXPECT_EQ(std::to_string(Model().GetVariationKey(1, kVariedInstrument, false)), grand);
    // Outside the list: 1, the key presets without a variation refer to.
    EXPECT_EQ(Model().GetVariationKey(2, kVariedInstrument, false), 1);
    // The list has two names, so the valid indexes are 0 and 1. Asking with write makes no
    // difference: an index outside the list gives 1 and does not add a variation.
    EXPECT_EQ(Model().GetVariationKey(-1, kVariedInstrument, true), 1);

    // Without write, an unknown variation is 0 and nothing is written.
    const std::int64_t rows = mCatalogue.Count("Variations");
    // Instrument 39 has not been added in this test, so it has no variation row yet.
    EXPECT_EQ(Model().GetVariationKey(0, kPlainInstrument, false), 0);
    EXPECT_EQ(mCatalogue.Count("Variations"), rows);
    // With write it is added; the key of the row is only known to the next call.
    EXPECT_EQ(Model().GetVariationKey(5, kPlainInstrument, true), 0);
    // Index 5 was asked for, but the row is stored with index 0: an instrument without a list of
    // variations has a single row, whatever index is given.
    EXPECT_EQ(Variations(kPlainInstrument), (Rows{{"0", "Product 39", "Product 39"}}));
    // The second call with index 5 finds that same row and returns the key which the writing call
    // could not give.
    EXPECT_EQ(std::to_string(Model().GetVariationKey(5, kPlainInstrument, false)),
              VariationKey(kPlainInstrument, 0));

    // A renamed variation: the row keeps its key and takes the new name.
    const std::string upright = VariationKey(kVariedInstrument, 0);
    // The first override ends before the table is changed, and a second one is then made from the
    // new names.
    variations.reset();
    table[kVariedInstrument].variationNames = {"Upright Plus", "Grand"};
    variations.emplace(table);
    // Asking with write is what brings the stored name up to date. Presets refer to a variation by
    // its key, so the key must not change along with the name.
    EXPECT_EQ(std::to_string(Model().GetVariationKey(0, kVariedInstrument, true)), upright);
    EXPECT_EQ(Variations(kVariedInstrument),
              (Rows{{"0", "Upright Plus", "Upright Plus"}, {"1", "Grand", "Grand"}}));
}

TEST_F(CatalogueDimensionsTest, PacksAreOnePerNameAndFactoryFlag)
{
    // Holds both kinds of quote and both LIKE wildcards, so wrong quoting as well as a pattern
    // comparison would show.
    const std::string name = "Bob's \"Pads\" %_";
    const std::int32_t factory = Model().GetOrInsertPackKey(name, true);
    const std::int32_t user = Model().GetOrInsertPackKey(name, false);
    EXPECT_NE(factory, 0);
    EXPECT_NE(user, 0);
    EXPECT_NE(factory, user);
    EXPECT_EQ(Model().GetOrInsertPackKey(name, true), factory);
    EXPECT_EQ(Model().GetPackKey(name, true), std::to_string(factory));
    EXPECT_EQ(Model().GetPackKey(name, false), std::to_string(user));
    // As a LIKE pattern this text would match the stored name, because its last % also matches the
    // underscore. The lookup must compare exactly and find nothing.
    EXPECT_EQ(Model().GetPackKey("Bob's \"Pads\" %%", false), "");
    // An empty name is no pack: the key is 0 and no row is written, as the query after the rename
    // confirms with its two rows.
    EXPECT_EQ(Model().GetOrInsertPackKey("", true), 0);
    EXPECT_EQ(Model().GetPackKey("", true), "");

    // Renaming goes by name alone, so the factory row and the user row both change, and both keep
    // their keys.
    Model().RenamePack(name, "Renamed");
    EXPECT_EQ(
        mCatalogue.Query("SELECT key_id, name, factory FROM Packs ORDER BY key_id"),
        (Rows{{std::to_string(factory), "Renamed", "1"}, {std::to_string(user), "Renamed", "0"}}));

    // The factory pack "Renamed" exists already and is skipped, while "Keys" is new under both
    // flags: 2 rows plus 2 give 4.
    Model().AddPacks({{"Renamed", true}, {"Keys", false}, {"Keys", true}});
    EXPECT_EQ(mCatalogue.Count("Packs"), 4);
    Model().AddPacks({});
    EXPECT_EQ(mCatalogue.Count("Packs"), 4);
}

TEST_F(CatalogueDimensionsTest, NamedRowsGetOneKeyPerName)
{
    struct NameTable
    {
        // A pointer to a member function lets one loop put the three functions through the same
        // checks.
        std::int32_t (PresetBrowserModel::*getOrInsert)(const std::string&);
        const char* table;
    };

    for (const NameTable& entry :
         {NameTable{&PresetBrowserModel::GetOrInsertSoundDesignerKey, "Sound_Designers"},
          NameTable{&PresetBrowserModel::GetOrInsertArtistKey, "Artists"},
          NameTable{&PresetBrowserModel::GetOrInsertTypeKey, "Types_V2"}})
    {
        const std::int32_t key = (Model().*entry.getOrInsert)("O'Neil");
        EXPECT_NE(key, 0) << entry.table;
        EXPECT_EQ((Model().*entry.getOrInsert)("O'Neil"), key) << entry.table;
        EXPECT_EQ((Model().*entry.getOrInsert)(""), 0) << entry.table;
        // Exactly one row is expected, which also shows that neither the repeated name nor the
        // empty one added another.
        EXPECT_EQ(mCatalogue.Query(std::string("SELECT key_id, name FROM ") + entry.table),
                  (Rows{{std::to_string(key), "O'Neil"}}))
            << entry.table;
    }
    EXPECT_EQ(Model().GetTypeKey("O'Neil"), mCatalogue.Scalar("SELECT key_id FROM Types_V2"));
    EXPECT_EQ(Model().GetTypeKey(""), "");
    EXPECT_EQ(Model().GetTypeKey("Unknown"), "");
}

TEST_F(CatalogueDimensionsTest, NameSetsAreWrittenInOneStatement)
{
    LogCapture capture;
    Model().AddSoundDesigners({"Ann", "Bo's"});
    Model().AddTypes({"Pad", "Lead"});
    Model().AddLegacyTypes({"Strings"});
    // AddArtists changes the set it is given: it takes the empty name out, so the caller has to
    // pass a set it can modify.
    std::set<std::string> artists = {"", "Cy"};
    Model().AddArtists(artists);
    EXPECT_EQ(artists, (std::set<std::string>{"Cy"}));
    // Two names but one logged statement, so the names were written together.
    EXPECT_EQ(capture.Count("INSERT OR IGNORE INTO Sound_Designers"), 1u);
    EXPECT_EQ(mCatalogue.Query("SELECT name FROM Sound_Designers ORDER BY name"),
              (Rows{{"Ann"}, {"Bo's"}}));
    EXPECT_EQ(mCatalogue.Query("SELECT name FROM Types_V2 ORDER BY name"),
              (Rows{{"Lead"}, {"Pad"}}));
    EXPECT_EQ(mCatalogue.Query("SELECT name FROM Types"), (Rows{{"Strings"}}));
    EXPECT_EQ(mCatalogue.Query("SELECT name FROM Artists"), (Rows{{"Cy"}}));

    // Only the empty name: nothing runs, and the caller's set is left empty.
    capture.Clear();
    std::set<std::string> empty = {""};
    Model().AddArtists(empty);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(capture.Count("Artists"), 0u);
    // The one row left is "Cy" from the first call.
    EXPECT_EQ(mCatalogue.Count("Artists"), 1);
}

TEST_F(CatalogueDimensionsTest, SubtypesBelongToAStoredType)
{
    // The type has to be stored first, because a subtype row refers to its type by key.
    const std::int32_t pad = Model().GetOrInsertTypeKey("Pad");
    const std::int32_t warm = Model().GetOrInsertSubtypeKey("Warm's", "Pad");
    EXPECT_NE(warm, 0);
    EXPECT_EQ(Model().GetOrInsertSubtypeKey("Warm's", "Pad"), warm);
    EXPECT_EQ(Model().GetSubtypeKey("Warm's", "Pad"), std::to_string(warm));
    // The type's own row for its presets without a subtype.
    EXPECT_NE(Model().GetOrInsertSubtypeKey("", "Pad"), 0);
    // The two functions treat the empty name differently: inserting gives the type a row for it,
    // but looking it up still answers with the empty text.
    EXPECT_EQ(Model().GetSubtypeKey("", "Pad"), "");

    // No type, or one the catalogue does not hold: no row.
    EXPECT_EQ(Model().GetOrInsertSubtypeKey("Warm's", ""), 0);
    EXPECT_EQ(Model().GetOrInsertSubtypeKey("Warm's", "Unknown"), 0);
    EXPECT_EQ(Model().GetSubtypeKey("Warm's", "Unknown"), "");
    // Each pair is a subtype and its type. The pair with the unknown type is skipped without
    // stopping the other from being written.
    Model().AddSubtypes({{"Dark", "Pad"}, {"Dark", "Unknown"}});
    EXPECT_EQ(mCatalogue.Query("SELECT name, type_key FROM Subtypes_V2 ORDER BY name"),
              (Rows{{"", std::to_string(pad)},
                    {"Dark", std::to_string(pad)},
                    {"Warm's", std::to_string(pad)}}));
}

TEST_F(CatalogueDimensionsTest, SubtypesOfATypeMergeTheCatalogueWithTheBuiltInList)
{
    const std::string root = mCatalogue.PresetPath("Veltrane V2/User/Bank/");
    // The mixed case tests the sort order, and the preset with the empty subtype must not put an
    // empty entry in the list.
    for (const char* subtype : {"Beta", "atmosphere", "alpha", ""})
    {
        const std::string name = std::string("P") + subtype;
        Model().AddOrUpdatePreset(MakeCataloguePreset(name, "Bank", "Pad", subtype), root + name,
                                  1);
    }
    // Has another type, so "Gamma" must stay out of the list for "Pad", whose nine entries are
    // three from the catalogue and six built in.
    Model().AddOrUpdatePreset(MakeCataloguePreset("Q", "Bank", "Lead", "Gamma"), root + "Q", 1);
    // A subtype row that no preset uses is not listed.
    Model().GetOrInsertSubtypeKey("Unused", "Pad");

    // The built-in "Atmosphere" follows the catalogue's "atmosphere": equal but for case, they
    // keep that order.
    EXPECT_EQ(
        Model().GetSubtypesOfType("Pad", 12),
        (std::vector<std::string>{"alpha", "atmosphere", "Atmosphere", "Beta", "Bright Pad",
                                  "Choir", "Classic Synth Pad", "Evolving Pad", "Strings Pad"}));
    // Effect products take the effect types' lists; a type the list lacks has only its own.
    EXPECT_EQ(Model().GetSubtypesOfType("Lead", 90), (std::vector<std::string>{"Gamma"}));
    // No preset here has this type, so both names come from the built-in list.
    EXPECT_EQ(Model().GetSubtypesOfType("Transition", 90),
              (std::vector<std::string>{"Risers", "Sweeps"}));
    EXPECT_TRUE(Model().GetSubtypesOfType("Unknown", 12).empty());
}

TEST_F(CatalogueDimensionsTest, RowsNothingRefersToAreDeletedByTheSchemasNames)
{
    const std::string root = mCatalogue.PresetPath("Veltrane V2/User/");
    // The only preset refers to the pack "Used" and the designer "Ann". The rows added after it
    // have nothing referring to them.
    Model().AddOrUpdatePreset(MakeCataloguePreset("Pad", "Used", "", "", "Ann"), root + "Used/Pad",
                              1);
    Model().GetOrInsertSoundDesignerKey("Bo");
    Model().GetOrInsertPackKey("Empty user", false);
    Model().GetOrInsertPackKey("Empty factory", true);

    // Table names compare as SQLite compares them.
    EXPECT_EQ(Model().DeleteRowsNotIn("Sound_designers", "sound_designer", "Preset_Id"), 0);
    EXPECT_EQ(mCatalogue.Query("SELECT name FROM Sound_Designers"), (Rows{{"Ann"}}));
    // The extra condition narrows the deletion to user packs. "Empty factory" stays although no
    // preset refers to it.
    EXPECT_EQ(Model().DeleteRowsNotIn("Packs", "pack", "Preset_Id", SqlQuery("factory = 0")), 0);
    EXPECT_EQ(mCatalogue.Query("SELECT name FROM Packs ORDER BY name"),
              (Rows{{"Empty factory"}, {"Used"}}));

    // Anything but the schema's names is refused and runs nothing.
    LogCapture capture;
    // Each entry spoils a single name and leaves the others valid, so every one of the four
    // positions is shown to be checked. "sqlite_master" is a real table of SQLite, yet it has to
    // be refused as well.
    for (const auto& [table, column, referencingTable, referencingColumn] :
         std::vector<std::array<std::string, 4>>{
             {"Packs; DROP TABLE Preset_Id", "", "Preset_Id", "pack"},
             {"Packs", "key_id) OR (1", "Preset_Id", "pack"},
             {"Packs", "", "Preset_Id", "pack) OR (1=1"},
             {"Packs", "", "Preset_Id x", "pack"},
             {"Packs", "", "Preset_Id", "name_of_nothing"},
             {"sqlite_master", "", "Preset_Id", "pack"}})
    {
        // The arguments come in another order than the entry's fields: the referencing column
        // precedes its table, and the column of the table itself is last, after an empty
        // condition.
        EXPECT_EQ(Model().DeleteRowsNotIn(table, referencingColumn, referencingTable, {}, column),
                  SQLITE_MISUSE)
            << table << " " << column << " " << referencingTable << " " << referencingColumn;
    }
    EXPECT_EQ(capture.Count("[DeleteRowsNotIn] Refused"), 6u);
    // The capture starts after the two permitted deletions, so their statements are not counted
    // here.
    EXPECT_EQ(capture.Count("DELETE FROM"), 0u);
    // "Used" and "Empty factory" are still there.
    EXPECT_EQ(mCatalogue.Count("Packs"), 2);
    EXPECT_EQ(mCatalogue.Count("Preset_Id"), 1);
}
