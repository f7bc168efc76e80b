/*
 * Checks how the preset browser controller keeps its catalogue database in step with a
 * descriptions file and with the preset files on disk. The usual path is to write preset files
 * under a presets root, record them through the controller, change the disk or the tables behind
 * its back, run one upkeep method and read the tables back by query. Where the rows alone cannot
 * show what happened, captured log lines are searched for executed statements and counted commits.
 * The fixture redirects the process-wide resources folder to a directory of its own, so the former
 * folder has to be put back after each test.
 */
#include "ControllerTestSupport.h"
#include "LogCapture.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetsRootBuilder.h"
#include "Resources.h"
#include "Vocabulary/CatalogueRepairTable.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace
{
class CatalogueUpkeepTest : public ::testing::Test, public ControllerTestBase
{
protected:
    // The library, the resources path and the controller all build on mCatalogue, which the base
    // class constructs first. The controller exists before the resources folder is redirected, so
    // the import tests depend on the folder being looked up when the import runs.
    CatalogueUpkeepTest()
        : mLibrary(mCatalogue.PresetsRoot())
        , mResources(mCatalogue.Folder().Path() / "resources")
        , mController(MakeController())
    {
        // An output stream does not create missing folders, so without this step WriteDescriptions
        // would write nothing.
        std::filesystem::create_directories(mResources);
        // Must be read before the next line overwrites it; the destructor hands this value back so
        // that later tests in the same process see the folder they expect.
        mPreviousResources = Kestavo::Resources::GetInstance().GetResourcesFolder();
        Kestavo::Resources::GetInstance().SetResourcesFolder(mResources.string());
    }

    ~CatalogueUpkeepTest() override
    {
        Kestavo::Resources::GetInstance().SetResourcesFolder(mPreviousResources);
    }

    void WriteDescriptions(const std::string& xml)
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // an import reads it. A second call truncates the file, which means each import sees just
        // the latest XML.
        std::ofstream(mResources / "descriptions.xml", std::ios::binary) << xml;
    }

    /** Writes and records a preset file; gives its path. */
    std::string AddPreset(const std::string& bank, const std::string& pack, const std::string& name,
                          bool factory,
                          const std::map<std::string, std::vector<std::string>>& styles = {})
    {
        // The style map goes from a characteristic type to its names, for example "Mood" to
        // "Gloomy". It is set before the write so that the file and the recorded id agree.
        PresetData preset = PresetsRootBuilder::MakePreset(name, pack, factory);
        preset.id.characteristics = styles;
        const std::string path =
            mLibrary.Write("Veltrane V2/" + bank + "/" + pack + "/" + name, preset);
        mController->AddOrUpdatePresetFromFile(preset.id, path, 0, true);
        return path;
    }

    // Sorted by both key columns, so the expected rows do not depend on the order in which the
    // items were inserted.
    CatalogueFixture::Rows Descriptions()
    {
        return mCatalogue.Query("SELECT table_display_name, name, description FROM Descriptions "
                                "ORDER BY table_display_name, name");
    }

    PresetsRootBuilder mLibrary;
    std::filesystem::path mResources;
    std::string mPreviousResources;
    // Declared last, so it is built after the members above and destroyed before them.
    std::unique_ptr<CountingBrowserController> mController;
};

TEST_F(CatalogueUpkeepTest, DescriptionsUpdateExistingPairsAndInsertNewOnes)
{
    WriteDescriptions(R"(<rootnode>
        <item table_display_name="Banks" name="Pads" description="old"/>
        <item table_display_name="Types" name="Lead" description="first"/>
        <item table_display_name="Types" name="Lead" description="second"/>
    </rootnode>)");
    ASSERT_TRUE(mController->ImportDescriptions());
    EXPECT_EQ(Descriptions(),
              (CatalogueFixture::Rows{{"Banks", "Pads", "old"}, {"Types", "Lead", "first"}}))
        << "two new items of one pair keep the first";

    // The pair Banks/Pads now exists, so both of its items are updates and the last one wins:
    // "old" becomes "new", then "newest". This is the opposite of two new items of one pair, where
    // the first stays. Types/Lead is missing from this file yet keeps its row, because the import
    // does not delete, and the element that is not an item is ignored.
    WriteDescriptions(R"(<rootnode>
        <item table_display_name="Banks" name="Pads" description="new"/>
        <item table_display_name="Banks" name="Pads" description="newest"/>
        <item table_display_name="Banks" name="Player's" description="it's kept"/>
        <other table_display_name="Banks" name="Skipped" description="x"/>
    </rootnode>)");
    ASSERT_TRUE(mController->ImportDescriptions());
    EXPECT_EQ(Descriptions(), (CatalogueFixture::Rows{{"Banks", "Pads", "newest"},
                                                      {"Banks", "Player's", "it's kept"},
                                                      {"Types", "Lead", "first"}}));
}

TEST_F(CatalogueUpkeepTest, DescriptionsWithHostileTextAreStoredAsText)
{
    // Pasted into a statement, this name would close the string and drop the table. The final
    // query shows that the table still exists and that the XML entities arrive as plain quote
    // characters.
    WriteDescriptions(R"(<rootnode>
        <item table_display_name="Banks" name="x'); DROP TABLE Descriptions; --"
              description="&quot;quoted&quot; ' text"/>
    </rootnode>)");
    ASSERT_TRUE(mController->ImportDescriptions());
    EXPECT_EQ(Descriptions(), (CatalogueFixture::Rows{{"Banks", "x'); DROP TABLE Descriptions; --",
                                                       "\"quoted\" ' text"}}));
}

TEST_F(CatalogueUpkeepTest, DescriptionsNeedTheirFileAndItsRootElement)
{
    EXPECT_FALSE(mController->ImportDescriptions()) << "no file";
    // The item itself is well formed; only the root element, which is not "rootnode", makes the
    // import give false and store nothing.
    WriteDescriptions(
        R"(<root><item table_display_name="Banks" name="Pads" description="d"/></root>)");
    EXPECT_FALSE(mController->ImportDescriptions());
    EXPECT_TRUE(Descriptions().empty());
}

TEST_F(CatalogueUpkeepTest, AnItemWithoutDescriptionRollsBackAndThePassStillEnds)
{
    // The first item is valid but must vanish together with the faulty second one, since the
    // rollback covers the whole import. The exception ends inside populateDatabase, which logs it
    // and leaves the status incomplete and the counter at "0".
    WriteDescriptions(R"(<rootnode>
        <item table_display_name="Banks" name="Pads" description="d"/>
        <item table_display_name="Banks" name="Keys"/>
    </rootnode>)");
    LogCapture capture;
    mController->populateDatabase();
    EXPECT_TRUE(capture.Contains("database", LogLevel::Error,
                                 "Exception caught in PresetBrowserController::populateDatabase: "))
        << capture.Dump();
    EXPECT_TRUE(Descriptions().empty());
    EXPECT_EQ(StatusValue("DBUpdate"), PresetBrowserController::kPopulationIncomplete)
        << "a fill that threw is not complete";
    EXPECT_EQ(StatusValue("UpdateCounter"), "0");
}

TEST_F(CatalogueUpkeepTest, TheLastPresetOfAUserPackTakesThePackAFactoryPackStays)
{
    const std::string user = AddPreset("User", "Mine", "Sketch", false);
    const std::string factory = AddPreset("Factory", "Pads", "Warm", true);
    // The files go only after both rows are recorded: a preset counts as missing when its row is
    // there and its file is not.
    std::filesystem::remove(user);
    std::filesystem::remove(factory);

    mController->RemoveMissingPresetFiles();

    EXPECT_EQ(mCatalogue.Count("Preset_Id"), 0);
    EXPECT_EQ(mCatalogue.Query("SELECT name, factory FROM Packs"),
              (CatalogueFixture::Rows{{"Pads", "1"}}));
}

TEST_F(CatalogueUpkeepTest, ACharacteristicSurvivesItsLastLinkUntilTheNextCall)
{
    const std::string path = AddPreset("User", "Mine", "Dark", false, {{"Mood", {"Gloomy"}}});
    ASSERT_EQ(mCatalogue.Count("Preset_Characteristics"), 1);
    std::filesystem::remove(path);

    // This call removes the preset row and its link, but the name "Gloomy" outlives it. The second
    // call finds the name without a link and removes it together with its type.
    mController->RemoveMissingPresetFiles();
    EXPECT_EQ(mCatalogue.Count("Preset_Characteristics"), 0);
    EXPECT_EQ(mCatalogue.Scalar("SELECT name FROM Characteristics"), "Gloomy");

    mController->RemoveMissingPresetFiles();
    EXPECT_EQ(mCatalogue.Count("Characteristics"), 0);
    EXPECT_EQ(mCatalogue.Count("Characteristics_Types"), 0);
}

TEST_F(CatalogueUpkeepTest, WithNothingVanishedOnlyTheCounterGrows)
{
    AddPreset("User", "Mine", "Sketch", false);
    mController->mModel.SetStatus("UpdateCounter", "5");
    LogCapture capture;
    mController->RemoveMissingPresetFiles();
    EXPECT_FALSE(capture.Contains("DELETE FROM `Preset_Id`"));
    // The 13 clean-up statements run even when no preset has vanished. The number is exact, so
    // adding or dropping a clean-up statement means changing it here.
    EXPECT_EQ(capture.Count("[execute] DELETE FROM"), 13u) << capture.Dump();
    EXPECT_EQ(StatusValue("UpdateCounter"), "6");
    EXPECT_EQ(mCatalogue.Count("Preset_Id"), 1);
}

TEST_F(CatalogueUpkeepTest, NoCleanUpTransactionOfItsOwnWhilePopulating)
{
    AddPreset("User", "Mine", "Sketch", false);
    LogCapture capture;
    // Set by hand to imitate a running population. The log is not reset between the two calls, so
    // the counts are running totals: 0 after the first, 1 after the second.
    mController->mPopulating = true;
    mController->DeleteUnreferencedRows(true);
    EXPECT_EQ(CountCommits(capture), 0u);
    mController->mPopulating = false;
    mController->DeleteUnreferencedRows(true);
    EXPECT_EQ(CountCommits(capture), 1u);
}

TEST_F(CatalogueUpkeepTest, OpeningAPresetTwiceKeepsTheLaterTime)
{
    const std::string path = AddPreset("User", "Mine", "It's", false);
    mController->RecordPresetOpened(path);
    RawConnection raw(mCatalogue.CataloguePath());
    // Times are whole seconds, so two quick calls could store the same value. Setting the row back
    // to 100 makes the second write visible without waiting.
    raw.Exec("UPDATE Preset_Id SET time_last_open = '100'");
    const std::int64_t before = NowSeconds();
    mController->RecordPresetOpened(path);
    EXPECT_GE(std::stoll(mCatalogue.Scalar("SELECT time_last_open FROM Preset_Id")), before)
        << "a path holding a quote finds its row";
}

TEST_F(CatalogueUpkeepTest, OpeningAPresetOutsideTheCatalogueWritesNothing)
{
    AddPreset("User", "Mine", "Sketch", false);
    // Whole rows are compared, so a change to any column would show, not just one to the open
    // time.
    const CatalogueFixture::Rows before = mCatalogue.Query("SELECT * FROM Preset_Id");
    LogCapture capture;
    mController->RecordPresetOpened(mLibrary.PathOf("Veltrane V2/User/Mine/Unknown"));
    EXPECT_FALSE(capture.Contains("UPDATE Preset_Id SET time_last_open"));
    EXPECT_EQ(mCatalogue.Query("SELECT * FROM Preset_Id"), before);
}

TEST_F(CatalogueUpkeepTest, AddingAVanishedFileUsesTheCurrentTime)
{
    // This preset is never written to disk, so there is no file time to take. The row must still
    // get a key, with a save time between the two clock readings, both ends included.
    const PresetData preset = PresetsRootBuilder::MakePreset("Gone", "Mine", false);
    const std::int64_t before = NowSeconds();
    const std::int32_t key = mController->AddOrUpdatePresetFromFile(
        preset.id, mLibrary.PathOf("Veltrane V2/User/Mine/Gone"), 0, true);
    EXPECT_GT(key, 0);
    const std::int64_t saved =
        std::stoll(mCatalogue.Scalar("SELECT time_last_save FROM Preset_Id"));
    EXPECT_GE(saved, before);
    EXPECT_LE(saved, NowSeconds());
}

TEST_F(CatalogueUpkeepTest, AFactoryPresetUnderAFormerFolderNameIsMarkedRenamed)
{
    CatalogueRepairTable table;
    table.formerNames = {{"Veltrane Old", "Veltrane V2"}};
    CatalogueRepairTable::ScopedOverride repair(table);
    PresetData renamed = PresetsRootBuilder::MakePreset("Warm", "Factory", true);
    // AddPreset puts its files under "Veltrane V2", so the preset in the former folder is written
    // and recorded by hand. In the result it sorts first, since "Veltrane O" comes before
    // "Veltrane V".
    const std::string renamedPath = mLibrary.Write("Veltrane Old/Factory/Factory/Warm", renamed);
    mController->AddOrUpdatePresetFromFile(renamed.id, renamedPath, 0, true);
    const std::string otherPath = AddPreset("Factory", "Pads", "Cold", true);

    mController->FixRenamedAndUntypedPresets();

    EXPECT_EQ(mCatalogue.Query("SELECT file_path, instrument_renamed FROM Preset_Id "
                               "ORDER BY file_path"),
              (CatalogueFixture::Rows{{renamedPath, "1"}, {otherPath, "0"}}));
}

TEST_F(CatalogueUpkeepTest, The70UntypedPresetsAreRepairedInCommitsOf31)
{
    for (int index = 0; index < 70; ++index)
        AddPreset("User", "Mine", "P" + std::to_string(index), false);
    RawConnection raw(mCatalogue.CataloguePath());
    // A zero type_v2 is what marks a row as untyped. All 70 rows match, so the last commit carries
    // the 8 rows left after 62.
    raw.Exec("UPDATE Preset_Id SET type_v2 = 0");

    LogCapture capture;
    mController->FixRenamedAndUntypedPresets();

    // The names' commit, then after the 31st and 62nd rows and at the end.
    EXPECT_EQ(CountCommits(capture), 4u);
    EXPECT_EQ(mCatalogue.Scalar("SELECT COUNT(*) FROM Preset_Id WHERE type_v2 = 0"), "0");
}

TEST_F(CatalogueUpkeepTest, AnUntypedRowWhoseFileDoesNotReadKeepsItsValues)
{
    const std::string path = AddPreset("User", "Mine", "Sketch", false);
    RawConnection raw(mCatalogue.CataloguePath());
    raw.Exec("UPDATE Preset_Id SET type_v2 = 0");
    // With the file gone there is nothing to read the type from. The row has to stay, still at 0,
    // rather than be deleted or given a made-up type.
    std::filesystem::remove(path);
    mController->FixRenamedAndUntypedPresets();
    EXPECT_EQ(mCatalogue.Scalar("SELECT type_v2 FROM Preset_Id"), "0");
}
} // namespace
