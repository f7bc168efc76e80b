// The library's population on real preset files and a real catalogue file: words that stand in
// two characteristic types, presets the reader refuses, and the factory presets of the bundle.
#include "Catalogue/ScopedTransaction.h"
#include "Catalogue/SqlRowCallbacks.h"
#include "ControllerTestSupport.h"
#include "LogCapture.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetsRootBuilder.h"
#include "Resources.h"
#include "Vocabulary/PresetCatalogues.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace fs = std::filesystem;

namespace
{
using Rows = CatalogueFixture::Rows;

/** A vocabulary in which "Ambient" is both a characteristic and a genre, in use while it lives. */
class AmbientTwiceVocabulary
{
public:
    // The initialiser copies the catalogues in use before the body replaces them, so the
    // destructor has the earlier state to put back.
    AmbientTwiceVocabulary()
        : mPrevious(PresetCatalogues::Current())
    {
        // Starting from the copy keeps the rest of the vocabulary as it was; only the
        // characteristic lists differ.
        PresetCatalogues catalogues = mPrevious;
        catalogues.instrumentCharacteristics = {{"Characteristics", {"Ambient", "Dark"}},
                                                {"Genres", {"Ambient", "Pop"}},
                                                {"Styles", {"Modern"}}};
        PresetCatalogues::SetCurrent(std::move(catalogues));
    }

    // Current() is shared by the whole process, so a vocabulary left in place would reach the
    // tests that run later.
    ~AmbientTwiceVocabulary() { PresetCatalogues::SetCurrent(mPrevious); }

private:
    PresetCatalogues mPrevious;
};

// Gives a test a catalogue and a builder that writes preset files under that catalogue's presets
// root. The tests write files first, let Init or populateDatabase record them, then query the
// tables directly.
class LibrarySoundnessTest : public ::testing::Test, public ControllerTestBase
{
protected:
    LibrarySoundnessTest()
        : mLibrary(mCatalogue.PresetsRoot())
    {
    }

    // Puts the given lists into the preset's identity before the file is written, so the
    // population has to read them back from the file.
    std::string WriteWithCharacteristics(const std::string& name,
                                         const CharacteristicLists& characteristics)
    {
        PresetData preset = PresetsRootBuilder::MakePreset(name, "Mine", false);
        preset.id.characteristics = characteristics;
        return mLibrary.Write("Veltrane V2/User/Mine/" + name, preset);
    }

    // Gives one row per link, so a preset tagged in two types appears twice. The inner joins drop
    // a link whose characteristic or type row does not exist, which makes a lost row show up as a
    // lost link.
    Rows Links()
    {
        return mCatalogue.Query(
            "SELECT p.name, ct.name, c.name FROM Preset_Characteristics pc JOIN Preset_Id p ON "
            "p.key_id = pc.preset_key JOIN Characteristics c ON c.key_id = pc.characteristic_key "
            "JOIN Characteristics_Types ct ON ct.key_id = c.type_key ORDER BY p.name, ct.name");
    }

    /** The presets the characteristics list's condition selects, by name. */
    std::vector<std::string> Results(PresetBrowserController& controller)
    {
        // BuildCondition fills both fragments: the joins have to stand before WHERE and the
        // condition after it. DISTINCT keeps a preset that the joins match more than once from
        // being listed twice.
        SqlQuery condition;
        SqlQuery joins;
        controller.mCharacteristicsController.BuildCondition(" AND ", condition, joins);
        SqlStringList names;
        controller.mModel.mCatalogue.execute(SqlQuery("SELECT DISTINCT pi.name FROM Preset_Id pi")
                                                 .Append(joins)
                                                 .Append(" WHERE ")
                                                 .Append(condition)
                                                 .Append(" ORDER BY pi.name"),
                                             &SqlStringListCallback, &names);
        return names.texts;
    }

    PresetsRootBuilder mLibrary;
};
} // namespace

TEST_F(LibrarySoundnessTest, AWordInTwoTypesKeepsEveryLinkAndFiltersInTheTypeBrowsed)
{
    // Declared before the controller, so it is in use when Init populates and is put back only
    // after the controller is destroyed.
    AmbientTwiceVocabulary vocabulary;
    // The three presets cover the word as a genre only, as a characteristic only, and as both, so
    // a link filed under the wrong type changes the rows.
    WriteWithCharacteristics("Drone", {{"Genres", {"Ambient"}}, {"Styles", {"Modern"}}});
    WriteWithCharacteristics("Mist", {{"Characteristics", {"Ambient"}}});
    WriteWithCharacteristics("Both", {{"Characteristics", {"Ambient"}}, {"Genres", {"Ambient"}}});
    LogCapture capture;
    auto controller = MakeController();
    controller->Init(false);
    EXPECT_FALSE(capture.Contains("Some characteristics are missing"));
    EXPECT_EQ(Links(), (Rows{{"Both", "Characteristics", "Ambient"},
                             {"Both", "Genres", "Ambient"},
                             {"Drone", "Genres", "Ambient"},
                             {"Drone", "Styles", "Modern"},
                             {"Mist", "Characteristics", "Ambient"}}));

    // The list of every preset's characteristics, by type, as the browser loads it.
    FilterCharacteristicsController& filter = controller->mCharacteristicsController;
    filter.LoadItems(filter.BuildItemsQuery(SqlQuery(), SqlQuery(), "c", SqlQuery(), ""), false);
    EXPECT_EQ(filter.GetNamesOfType("Genres"), std::vector<std::string>{"Ambient"});
    EXPECT_EQ(filter.GetNamesOfType("Characteristics"), std::vector<std::string>{"Ambient"});
    // The selection holds only the word, so the current type alone decides which of the two
    // "Ambient" rows is meant.
    filter.mCurrentType = "Genres";
    filter.SetSelection({"Ambient"}, false);
    EXPECT_EQ(Results(*controller), (std::vector<std::string>{"Both", "Drone"}));
    // Only the type changes here and the selection stays. Drone, which has the word as a genre,
    // gives way to Mist, which has it as a characteristic.
    filter.mCurrentType = "Characteristics";
    EXPECT_EQ(Results(*controller), (std::vector<std::string>{"Both", "Mist"}));

    // A second population (a re-scan of changed files) keeps them.
    controller->populateDatabase();
    // Drone has 2 links, Mist 1 and Both 2. A link inserted again would raise the 5, and one
    // dropped by the re-scan would lower it.
    EXPECT_EQ(Links().size(), 5u);
}

TEST_F(LibrarySoundnessTest, APresetTheReaderRefusesGetsNoRow)
{
    const std::string whole = mLibrary.WriteBankPreset("User", "Mine", "Whole", false);
    const std::string bytes = TempFolder::Read(whole);
    // Cuts the file early, in the middle and just before its end: 3000 bytes would give cuts of
    // 1000, 1500 and 2992. The size in the name keeps the three files apart and lets a later step
    // work out one of the names again.
    for (const std::size_t size : {bytes.size() / 3, bytes.size() / 2, bytes.size() - 8})
    {
        const std::string cut = "Cut " + std::to_string(size);
        mLibrary.WriteText("Veltrane V2/User/Mine/" + cut, bytes.substr(0, size));
    }
    {
        // The inner scope destroys this controller before the next one is made, so each block
        // stands for a separate start on the same catalogue.
        auto controller = MakeController();
        controller->Init(false);
        EXPECT_EQ(mCatalogue.Query("SELECT name FROM Preset_Id"), (Rows{{"Whole"}}));
        EXPECT_EQ(mCatalogue.Count("Refused_Files"), 3);
    }

    // The next start reads none of them again; one that changed is read again, and once it
    // reads it gets its row and is forgotten.
    {
        auto controller = MakeController();
        controller->Init(false);
        // Zero also covers "Whole": its row spares it a second read, as the Refused_Files entries
        // spare the three cut files.
        EXPECT_EQ(controller->mPresetFilesRead.load(), 0);
    }
    // Repeats the division used in the loop, so the name matches the file cut at half and the good
    // preset overwrites that file.
    const std::string mendedName = "Cut " + std::to_string(bytes.size() / 2);
    const std::string mended = mLibrary.PathOf("Veltrane V2/User/Mine/" + mendedName);
    PresetData preset = PresetsRootBuilder::MakePreset(mendedName, "Mine", false);
    ASSERT_TRUE(PresetData::WritePresetFile(mended, preset));
    auto controller = MakeController();
    controller->Init(false);
    EXPECT_EQ(controller->mPresetFilesRead.load(), 1);
    EXPECT_EQ(mCatalogue.Query("SELECT name FROM Preset_Id ORDER BY name"),
              (Rows{{mendedName}, {"Whole"}}));
    // Three files were refused and one now has its row, so two entries stay.
    EXPECT_EQ(mCatalogue.Count("Refused_Files"), 2);
}

TEST_F(LibrarySoundnessTest, AFreshInstallListsTheBundlesFactoryPresetsAsFactoryRows)
{
    // The factory presets are copied into the test's own folder, so the delete calls below act on
    // the copy and not on the source tree.
    const fs::path bundle = mCatalogue.Folder().Path() / "bundle";
    const fs::path source = fs::path(VELTRANE_SOURCE_DIR) / "data/presets";
    fs::create_directories(bundle);
    fs::copy(source, bundle / "presets", fs::copy_options::recursive);
    std::vector<std::string> shipped;
    for (const auto& entry : fs::directory_iterator(bundle / "presets/Veltrane V2/Factory/Factory"))
        shipped.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, and the expected rows have to follow the query's
    // ORDER BY.
    std::sort(shipped.begin(), shipped.end());
    ASSERT_EQ(shipped.size(), 18u);
    // Reads the files in the order of the sorted names, so two snapshots can be compared entry by
    // entry. A deleted or rewritten file makes them differ.
    const auto bytesBefore = [&]
    {
        std::vector<std::string> all;
        for (const std::string& name : shipped)
            all.push_back(TempFolder::Read(bundle / "presets/Veltrane V2/Factory/Factory" / name));
        return all;
    };
    const std::vector<std::string> before = bytesBefore();

    Kestavo::Resources& resources = Kestavo::Resources::GetInstance();
    const std::string previous = resources.GetResourcesFolder();
    // The resources folder belongs to a singleton and has to be put back at the end. The block in
    // between uses only EXPECT checks, so a failed one still reaches the restore.
    resources.SetResourcesFolder(bundle.string());
    {
        auto controller = MakeController();
        controller->Init(false);
        Rows expected;
        for (const std::string& name : shipped)
            expected.push_back({name, "1"});
        EXPECT_EQ(mCatalogue.Query("SELECT pi.name, p.factory FROM Preset_Id pi JOIN Packs p ON "
                                   "p.key_id = pi.pack ORDER BY pi.name"),
                  expected);

        // The library's file operations never reach them.
        const std::string cathedral =
            (bundle / "presets/Veltrane V2/Factory/Factory/Cathedral").generic_string();
        EXPECT_FALSE(controller->DeletePreset(controller->mModel.GetPresetKeyFromPath(cathedral),
                                              cathedral));
        EXPECT_FALSE(controller->DeleteBank("Factory"));
        controller->populateDatabase();
        EXPECT_EQ(mCatalogue.Count("Preset_Id"), 18);
    }
    resources.SetResourcesFolder(previous);
    EXPECT_EQ(bytesBefore(), before);
}

TEST_F(LibrarySoundnessTest, ASavedPresetGetsTheVariationKeyAPopulationGives)
{
    auto controller = MakeController();
    const std::string saved = mLibrary.WriteBankPreset("User", "Mine", "Saved", false);
    // This identity is built in memory and carries no variation index. The save below has to work
    // out the key itself, as the population does for a file it reads.
    PresetDataId identity = PresetsRootBuilder::MakePreset("Saved", "Mine", false).id;
    ASSERT_EQ(identity.variationIndex, -1);
    ASSERT_GT(controller->AddOrUpdatePresetFromFile(identity, saved, 0, true), 0);
    // Twin differs from Saved only in its name and is recorded by Init, so the two rows compare
    // the save path with the population path.
    mLibrary.WriteBankPreset("User", "Mine", "Twin", false);
    controller->Init(false);
    const Rows keys =
        mCatalogue.Query("SELECT name, instrument_variation_key_id FROM Preset_Id ORDER BY name");
    ASSERT_EQ(keys.size(), 2u);
    // Rows come sorted by name: 0 is Saved and 1 is Twin. Without this check two keys that were
    // both left at 0 would pass as equal.
    EXPECT_NE(keys[0][1], "0");
    EXPECT_EQ(keys[0][1], keys[1][1]);
}

TEST_F(LibrarySoundnessTest, AnotherInstanceSavingDuringAPopulationLosesNoRow)
{
    constexpr int kLibrary = 300;
    constexpr int kSaves = 40;
    // Spreads 300 presets over 10 packs of 30; preset 37, for example, goes into "Pack 7".
    for (int i = 0; i < kLibrary; ++i)
        mLibrary.WriteBankPreset("User", "Pack " + std::to_string(i % 10),
                                 "Preset " + std::to_string(i), false);
    // These files exist before the population starts, so both sides may record the same one. The
    // total of 340 holds only if each file ends with a single row.
    std::vector<std::pair<PresetDataId, std::string>> saves;
    for (int i = 0; i < kSaves; ++i)
    {
        const std::string name = "Saved " + std::to_string(i);
        PresetData preset = PresetsRootBuilder::MakePreset(name, "Theirs", false);
        saves.emplace_back(preset.id, mLibrary.Write("Veltrane V2/User/Theirs/" + name, preset));
    }

    LogCapture capture;
    auto controller = MakeController();
    std::unique_ptr<PresetBrowserModel> other = mCatalogue.OpenAnotherModel();
    std::future<void> population = controller->StartPopulationTask();
    // The other instance's saves: each reads its keys, then writes its rows, in a transaction
    // of its own, while the population commits its batches.
    for (const auto& [identity, path] : saves)
    {
        ScopedTransaction transaction(other->mCatalogue);
        EXPECT_GT(other->AddOrUpdatePreset(identity, path, 1000), 0);
        EXPECT_TRUE(transaction.Commit());
    }
    // Waits for the last batch before the rows are counted, and rethrows here if the task ended
    // with an exception.
    population.get();
    EXPECT_EQ(mCatalogue.Count("Preset_Id"), kLibrary + kSaves);
    EXPECT_EQ(capture.Count("query failed"), 0u) << capture.Dump();
}
