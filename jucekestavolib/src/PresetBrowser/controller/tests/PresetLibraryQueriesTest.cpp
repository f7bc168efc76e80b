/*
 * Checks the controller's read queries: identities and paths looked up by key or path, names in
 * use, existence, counts and the path of the default preset. The tests first shape the catalogue
 * through the library files, the controller or the model, then compare the answers with what was
 * stored. A lookup that finds nothing answers with a default identity, an empty string or false.
 * Several inputs contain quotes or SQL text and must be treated as plain values.
 */
#include "LibraryTestCatalogue.h"
#include "Preset/ProductTable.h"

#include <gtest/gtest.h>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace
{
using PresetLibraryQueriesTest = LibraryCatalogueTest;

TEST_F(PresetLibraryQueriesTest, AnIdentityByKeyOrPathHasTheRowsNamesLinksAndMetadata)
{
    PresetData cold = PresetsRootBuilder::MakePreset("Cold", "Pads", true, "Lead");
    cold.id.characteristics = {{"Characteristics", {"Bright", "Dark"}}, {"Genres", {"Ambient"}}};
    cold.id.artist = "Tess";
    cold.id.subtype = "Soft";
    mLibrary.Write("Veltrane V2/Factory/Pads/Cold", cold);
    // The queries below read the catalogue, so the rewritten identity has to be entered there as
    // well as in the file.
    mController->AddOrUpdatePresetFromFile(cold.id, mCold, 0, true);
    const std::string key = KeyOf(mCold);
    ASSERT_FALSE(key.empty());
    // The apostrophe in "It's calm" has to survive being stored and read back. The order of the
    // pairs does not matter, as the result is compared as a std::map sorted by name.
    Model().SetPresetMetadata(key, {{"Tempo", "120"}, {"Mood", "It's calm"}});

    std::string keyText;
    const PresetDataId byPath = mController->GetPresetIdentityByPath(mCold);
    const PresetDataId byKey = mController->GetPresetIdentityByKey(std::stoi(key));
    // Passes the bare condition with a bound value and gets the row's key back as text through the
    // second argument.
    mController->QueryPresetIdentity(SqlQuery("pi.key_id=").Bind(std::stoll(key)), keyText);
    EXPECT_EQ(keyText, key);
    // Both lookups must fill the same fields, so one set of expectations runs over the two
    // results.
    for (const PresetDataId& identity : {byPath, byKey})
    {
        EXPECT_EQ(identity.name, "Cold");
        EXPECT_EQ(identity.pack, "Pads");
        EXPECT_TRUE(identity.isFactory);
        EXPECT_EQ(identity.type, "Lead");
        EXPECT_EQ(identity.subtype, "Soft");
        EXPECT_EQ(identity.soundDesigner, "Anna");
        EXPECT_EQ(identity.artist, "Tess");
        EXPECT_EQ(identity.instrumentId, 12);
        EXPECT_EQ(identity.instrumentVersion, "2") << "the Instruments row's version";
        EXPECT_EQ(identity.variationIndex, 0) << "the index of the variation row, not its key";
        EXPECT_EQ(identity.characteristics,
                  (CharacteristicLists{{"Characteristics", {"Bright", "Dark"}},
                                       {"Genres", {"Ambient"}}}));
        EXPECT_EQ(identity.metadata,
                  (std::map<std::string, std::string>{{"Mood", "It's calm"}, {"Tempo", "120"}}));
    }
}

TEST_F(PresetLibraryQueriesTest, AnUnknownKeyOrPathGivesADefaultIdentityAndNoKey)
{
    // Starts with a non-empty text to prove that a lookup without a match clears it and does not
    // just leave it alone.
    std::string keyText = "stale";
    const PresetDataId none =
        mController->QueryPresetIdentity(SqlQuery("pi.key_id=").Bind(9999), keyText);
    EXPECT_EQ(keyText, "");
    EXPECT_EQ(none, PresetDataId());
    // -1 stands for no variation, since 0 is a valid index, as the previous test shows.
    EXPECT_EQ(none.variationIndex, -1);
    EXPECT_EQ(mController->GetPresetIdentityByPath(PathOf("Veltrane V2/User/Mine/Gone")),
              PresetDataId());
    EXPECT_EQ(mController->GetPresetIdentityByPath("' OR 1=1 --"), PresetDataId());
}

TEST_F(PresetLibraryQueriesTest, APathByKeyTakesOnlyDecimalKeys)
{
    const std::string key = KeyOf(mSketch);
    EXPECT_EQ(mController->GetPresetFilePathByKey(key), mSketch);
    // " 1" is listed because std::stoi skips leading blanks and would take it as 1. "9999" is a
    // well-formed key without a row and gives the same empty path as the malformed ones.
    for (const char* bad : {"", "abc", "1 OR 1=1", " 1", "9999"})
        EXPECT_EQ(mController->GetPresetFilePathByKey(bad), "") << bad;
}

TEST_F(PresetLibraryQueriesTest, NamesInUseAreFoundWhateverTheirQuotes)
{
    // The apostrophes in both the pack and the preset name would end a quoted SQL literal early if
    // the names were pasted into the query.
    mLibrary.WriteBankPreset("User", "Bob's Bank", "O'Hara", false);
    mController->populateDatabase();

    EXPECT_TRUE(mController->IsPresetNameUsed("O'Hara"));
    EXPECT_TRUE(mController->IsPresetNameUsed("Warm"));
    EXPECT_FALSE(mController->IsPresetNameUsed("warm")) << "names compare exactly";
    // Pasted between quotes, this text would turn the condition into name = '' OR ''='' and match
    // any row. As a bound value it is just a name that no preset has.
    EXPECT_FALSE(mController->IsPresetNameUsed("' OR ''='"));
    EXPECT_TRUE(mController->IsPackNameUsed("Bob's Bank"));
    EXPECT_TRUE(mController->IsPackNameUsed("Pads"));
    EXPECT_FALSE(mController->IsPackNameUsed("Nope"));
}

TEST_F(PresetLibraryQueriesTest, ExistenceAndFilePathGoByNameInstrumentAndPack)
{
    PresetDataId sketch = PresetsRootBuilder::MakePreset("Sketch", "Mine", false).id;
    EXPECT_TRUE(mController->PresetExists(sketch, true));
    EXPECT_EQ(mController->FindPresetFilePath(sketch, true), mSketch);
    // The second argument decides whether the factory flag has to match too. Sketch is a user
    // preset, so with the flag turned on the strict lookup fails and the loose one still finds it.
    // The pack counts in both: with "Pads" even the loose lookup finds nothing.
    sketch.isFactory = true;
    EXPECT_FALSE(mController->PresetExists(sketch, true));
    EXPECT_TRUE(mController->PresetExists(sketch, false));
    sketch.pack = "Pads";
    EXPECT_FALSE(mController->PresetExists(sketch, false));
    EXPECT_EQ(mController->FindPresetFilePath(sketch, false), "");
}

TEST_F(PresetLibraryQueriesTest, CountsOfEveryPresetAndOfThisBrowsersInstruments)
{
    EXPECT_EQ(mController->CountAllPresets(), 4);
    EXPECT_EQ(mController->CountInstrumentPresets(), 4);
    // Adds instrument 26 before a preset refers to it. That preset raises the total from 4 to 5,
    // while the count for this browser's instruments stays at 4.
    Model().AddInstruments({26});
    PresetDataId other = PresetsRootBuilder::MakePreset("Other", "Mine", false).id;
    other.instrumentId = 26;
    ASSERT_GT(Model().AddOrUpdatePreset(other, PathOf("Elsewhere/User/Mine/Other"), 1000), 0);
    EXPECT_EQ(mController->CountAllPresets(), 5);
    EXPECT_EQ(mController->CountInstrumentPresets(), 4);
}

TEST_F(PresetLibraryQueriesTest, TheDefaultPresetLiesInTheFactoryBankOfTheInstrumentFolder)
{
    EXPECT_EQ(mController->GetDefaultPresetName(), "Default");
    const std::string folder = GetInstrumentName(ProductTable::kThisInstrumentId, true);
    EXPECT_EQ(mController->GetDefaultPresetPath(), PathOf(folder + "/Factory/Factory/Default"));
    // The variation name alone changes nothing. Only together with mVariationFolders does it
    // replace the second Factory in the path, giving Factory/Bowed/Default.
    mController->mVariationName = "Bowed";
    EXPECT_EQ(mController->GetDefaultPresetPath(), PathOf(folder + "/Factory/Factory/Default"))
        << "variation folders are the effects' only";
    mController->mVariationFolders = true;
    EXPECT_EQ(mController->GetDefaultPresetPath(), PathOf(folder + "/Factory/Bowed/Default"));
}
} // namespace
