// The filters of the sound-design tools and the setting of one parameter on a bank, over a real
// catalogue and real preset files: the rows they put into the browser's result list, the table of
// matches in the export folder, and the files they rewrite.
#include "LogCapture.h"
#include "RecordingBrowserViews.h"
#include "SoundDesignTestSupport.h"
#include "TempFolder.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>

namespace Kestavo::SoundDesignTest
{
namespace
{
namespace fs = std::filesystem;
using Controller = JuceKestavoLib::SoundDesignManager::SoundDesignerModeController;
using JuceKestavoLib::PresetResultRow;

// Runs the controller's filters and its setter for one parameter against a temporary library, then
// checks where the results land: the browser's result rows, the CSV tables in a temporary export
// folder and the preset files on disk. Each test adds a bank, selects it where the operation works
// on one bank, calls the controller and reads back both the status and the effects. The fixture
// shares one library, one export folder and one recording view among these steps, and the view
// counts how often the browser is told of a new selection. The parameterised suites run the same
// steps over tables of comparison codes, export places and values.
class SoundDesignFiltersTest : public ::testing::Test
{
protected:
    SoundDesignFiltersTest()
    {
        // Members are built before this body runs, so the controller exists before the setting
        // does and has to honour a folder set later.
        mLibrary.mManager.SetSlotValue(Controller::kExportFolderSetting, 0, mExport.Path().string(),
                                       false);
        mLibrary.mBrowser->mBrowserView = &mView;
    }

    // mView is destroyed before mLibrary, because members go in reverse order. Without this reset
    // the browser would hold the address of a dead view while it is torn down itself.
    ~SoundDesignFiltersTest() override { mLibrary.mBrowser->mBrowserView = nullptr; }

    /** The bank of the filter cases: Cutoff at 0.25, 0.5 and 0.50001, and one without it. */
    void AddCutoffBank()
    {
        // 0.50001 differs from 0.5 by only 0.00001, but that is still well over a hundred float
        // steps. An exact comparison keeps the two apart, and a loose tolerance would not.
        mLibrary.AddFactoryBank("Filters", {{"Quarter", {{"Cutoff", 0.25f}}, {}},
                                            {"Half", {{"Cutoff", 0.5f}, {"Resonance", 0.1f}}, {}},
                                            {"Above Half", {{"Cutoff", 0.50001f}}, {}},
                                            {"No Cutoff", {{"Resonance", 0.9f}}, {}}});
    }

    // Names come in row order, so a comparison with this list checks the order as well as the
    // content.
    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (const PresetResultRow& row : mLibrary.mBrowser->GetPresetBrowserModel().mResultRows)
            names.push_back(row.id.name);
        return names;
    }

    std::string ExportText(const std::string& name) const
    {
        // A table that doesn't exist leaves the stream failed and gives an empty string, the same
        // as an empty file. ExportFileCount tells the two apart.
        std::ifstream in(mExport.Path() / name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::size_t ExportFileCount() const
    {
        // Counts every direct entry of the folder, subfolders included, so a folder created by
        // mistake shows up too.
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(mExport.Path()), fs::directory_iterator()));
    }

    /** The preset as its catalogue file holds it now. */
    PresetData Stored(const std::string& pack, const std::string& name) const
    {
        // MakePreset serves only for the identity here; the values come from the file that the
        // catalogue finds for it.
        PresetDataId identity = TestSupport::PresetsRootBuilder::MakePreset(name, pack, true).id;
        const std::string path = mLibrary.mBrowser->FindPresetFilePath(identity, true);
        PresetData preset;
        // EXPECT and not ASSERT, because the ASSERT macros can't be used in a function that
        // returns a value. After a failed read the test is marked as failed and goes on with
        // whatever `preset` holds.
        EXPECT_TRUE(PresetData::ReadPresetFile(fs::u8path(path), preset, 0)) << name;
        return preset;
    }

    // The order of these members matters: the controller keeps working on mLibrary's manager, so
    // the library has to be built before it and destroyed after it.
    SoundDesignLibrary mLibrary{BankLibrary()};
    TestSupport::TempFolder mExport;
    TestSupport::RecordingBrowserView mView;
    Controller mController{&mLibrary.mManager, Controller::kInstrumentId};
};

TEST_F(SoundDesignFiltersTest, AllListsEveryFactoryPresetInPackOrderAsCatalogueRows)
{
    mLibrary.AddFactoryBank("Keys", {{"Organ", {}, {}, "Bob"}, {"Bright Keys", {}, {}, "Anna"}});
    mController.FilterBySoundDesigner("ALL");

    // Organ is added before Bright Keys but listed after it, so the order within a bank is by name
    // and not by insertion. Ensemble comes from the library the fixture starts with.
    EXPECT_EQ(RowNames(), (Texts{"Bright Keys", "Organ", "Ensemble"}));
    for (const PresetResultRow& row : mLibrary.mBrowser->GetPresetBrowserModel().mResultRows)
    {
        EXPECT_EQ(row.path, mLibrary.mBrowser->FindPresetFilePath(row.id, true)) << row.id.name;
        // The key has to be the one the model derives from the path. The model gives it as text,
        // hence the conversion.
        EXPECT_EQ(std::to_string(row.key),
                  mLibrary.mBrowser->GetPresetBrowserModel().GetPresetKeyFromPath(row.path));
        EXPECT_TRUE(row.id.isFactory);
        EXPECT_FALSE(row.featured);
        EXPECT_FALSE(row.hostFactory);
    }
    const Controller::Status status = mController.GetStatus();
    EXPECT_EQ(status.mKind, Controller::kSuccess);
    EXPECT_EQ(status.mMessage, "3 presets match. See the result list");
    // Three rows but one update: the view is told once for a whole filter, not once for each row.
    EXPECT_EQ(mView.mSelectionUpdates, 1);

    mController.FilterBySoundDesigner("Bob");
    EXPECT_EQ(RowNames(), (Texts{"Organ"}));
    EXPECT_EQ(mView.mSelectionUpdates, 2);
}

TEST_F(SoundDesignFiltersTest, PresetsOfOneNameInTwoBanksGoToTheListWithTheirOwnFiles)
{
    // Both presets share name and designer and differ only in bank and Cutoff. A lookup by name
    // alone would give both rows the same file.
    mLibrary.AddFactoryBank("Dark", {{"Pad", {{"Cutoff", 0.2f}}, {}, "Bob"}});
    mLibrary.AddFactoryBank("Light", {{"Pad", {{"Cutoff", 0.8f}}, {}, "Bob"}});
    mController.FilterBySoundDesigner("Bob");

    std::map<std::string, float> cutoffByPack;
    std::map<std::string, std::string> pathByPack;
    for (const PresetResultRow& row : mLibrary.mBrowser->GetPresetBrowserModel().mResultRows)
    {
        EXPECT_EQ(row.id.name, "Pad");
        EXPECT_EQ(row.path, mLibrary.mBrowser->FindPresetFilePath(row.id, true)) << row.id.pack;
        PresetData preset;
        ASSERT_TRUE(PresetData::ReadPresetFile(fs::u8path(row.path), preset, 0)) << row.path;
        // The value read through the row's own path proves which file it leads to: 0.2 belongs to
        // Dark and 0.8 to Light. Two rows of the same bank would fall together in the map and fail
        // the comparison below.
        cutoffByPack[row.id.pack] = preset.parameters.at("Cutoff");
        pathByPack[row.id.pack] = row.path;
    }
    EXPECT_EQ(cutoffByPack, (std::map<std::string, float>{{"Dark", 0.2f}, {"Light", 0.8f}}));
    ASSERT_EQ(pathByPack.size(), 2u);
    EXPECT_NE(pathByPack["Dark"], pathByPack["Light"]);
}

TEST_F(SoundDesignFiltersTest, AFilterWhileTheBrowserRefreshesShowsTheWholeListOrNoneOfIt)
{
    // A large factory bank by three designers; the filter reads the catalogue in several holds
    // of the message-manager lock.
    constexpr int kPresets = 600;
    std::vector<BankPreset> bank;
    for (int i = 0; i < kPresets; ++i)
    {
        static const char* const designers[] = {"Anna", "Bob", "Cleo"};
        // i % 3 deals the designers out in turn, so Bob has presets 1, 4, 7 and so on, 200 of the
        // 600.
        bank.push_back({"Preset " + std::to_string(i), {}, {}, designers[i % 3]});
    }
    mLibrary.AddFactoryBank("Large", bank);
    auto& rows = mLibrary.mBrowser->GetPresetBrowserModel().mResultRows;
    mController.FilterBySoundDesigner("Bob");
    const std::vector<std::string> filtered = RowNames();
    ASSERT_EQ(filtered.size(), static_cast<std::size_t>(kPresets / 3));
    mLibrary.FillResults();
    const std::vector<std::string> browsed = RowNames();
    // The two lists must differ, or the loop below could not tell the browser's own list from the
    // filter's result.
    ASSERT_GT(browsed.size(), filtered.size());
    // Taken after the first filter, so that the background run can be shown to add exactly one
    // update.
    const int updates = mView.mSelectionUpdates;

    // The same filter on the background task while the message thread refreshes the browser's
    // list between its messages: after every turn of the loop the list is the browser's own or
    // the filter's whole result.
    mController.RunTask([this] { mController.FilterBySoundDesigner("Bob"); }, true);
    int turns = 0;
    bool sawTheFilter = false;
    // The deadline turns a filter that hangs into a failed assertion after the loop, where the
    // test would otherwise run forever.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (mController.GetTaskState() == Controller::kRunning &&
           std::chrono::steady_clock::now() < end)
    {
        // This thread is the message thread, so what the task posts to it is delivered only while
        // this loop runs.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        // Read before FillResults puts the browser's own list back; in the other order a filter
        // result would be overwritten unseen.
        const std::vector<std::string> seen = RowNames();
        ASSERT_TRUE(seen == browsed || seen == filtered) << seen.size() << " rows";
        sawTheFilter = sawTheFilter || seen == filtered;
        mLibrary.FillResults();
        ++turns;
    }
    ASSERT_NE(mController.GetTaskState(), Controller::kRunning) << "the filter did not finish";
    // The task's state may leave kRunning while its last message still waits. One more turn
    // delivers that message before the rows are looked at a final time.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    sawTheFilter = sawTheFilter || RowNames() == filtered;
    EXPECT_TRUE(sawTheFilter) << turns << " turns";
    EXPECT_EQ(mController.GetStatus().mMessage,
              std::to_string(kPresets / 3) + " presets match. See the result list");
    EXPECT_EQ(mView.mSelectionUpdates, updates + 1);
    EXPECT_FALSE(rows.empty());
}

TEST_F(SoundDesignFiltersTest, ADesignerWithoutPresetsLeavesTheRowsAsTheyWere)
{
    mLibrary.FillResults();
    const Texts before = RowNames();
    // With no rows at the start, the comparison below would pass without showing anything.
    ASSERT_FALSE(before.empty());
    mController.FilterBySoundDesigner("Zoe");
    EXPECT_EQ(RowNames(), before);
    const Controller::Status status = mController.GetStatus();
    EXPECT_EQ(status.mKind, Controller::kWarning);
    EXPECT_EQ(status.mMessage, "No preset match");
    // A filter without matches leaves the view alone as well as the rows.
    EXPECT_EQ(mView.mSelectionUpdates, 0);
}

// One comparison against 0.5. mMatches and mValues run in parallel: entry i of each describes row
// i of the result list.
struct ComparisonCase
{
    const char* mLabel;
    std::int32_t mCode;
    /** The matches in the bank's order; each also a CSV line. */
    Texts mMatches;
    // The values as the table prints them, in short form: 0.5 and not 0.500000.
    Texts mValues;
};

// Half turns up under Equal, LessOrEqual and GreaterOrEqual and in none of the strict codes. Above
// Half at 0.50001 counts as greater and as not equal, so a comparison that treated it as 0.5 would
// fail several rows.
const ComparisonCase kComparisonCases[] = {
    {"Equal", Controller::kEqual, {"Half"}, {"0.5"}},
    {"LessOrEqual", Controller::kLessOrEqual, {"Half", "Quarter"}, {"0.5", "0.25"}},
    {"GreaterOrEqual", Controller::kGreaterOrEqual, {"Above Half", "Half"}, {"0.50001", "0.5"}},
    {"Less", Controller::kLess, {"Quarter"}, {"0.25"}},
    {"Greater", Controller::kGreater, {"Above Half"}, {"0.50001"}},
    {"NotEqual", Controller::kNotEqual, {"Above Half", "Quarter"}, {"0.50001", "0.25"}},
};

class ParameterFilterTest : public SoundDesignFiltersTest,
                            public ::testing::WithParamInterface<ComparisonCase>
{
};

TEST_P(ParameterFilterTest, MatchesAreTheComparisonsOfFloatsAndGoToTheListAndTheTable)
{
    const ComparisonCase& c = GetParam();
    AddCutoffBank();
    ASSERT_TRUE(mController.SelectPack("Filters"));
    mController.FilterByParameterValue("Cutoff", c.mCode, 0.5f);

    // The bank's presets come in the catalogue's order, by name.
    EXPECT_EQ(RowNames(), c.mMatches) << "a preset without the parameter never matches";
    std::string expected = "Preset,Value\n";
    const auto& rows = mLibrary.mBrowser->GetPresetBrowserModel().mResultRows;
    // Asserted, not expected, because the loop below uses the row number as an index into mValues
    // and would read past its end if there were more rows.
    ASSERT_EQ(rows.size(), c.mValues.size());
    // For LessOrEqual this builds the header, then Half's path with 0.5, then Quarter's path with
    // 0.25.
    for (std::size_t i = 0; i < rows.size(); ++i)
        expected += rows[i].path + "," + c.mValues[i] + "\n";
    EXPECT_EQ(ExportText("Cutoff.csv"), expected);
    EXPECT_EQ(mController.GetStatus().mMessage,
              std::to_string(c.mMatches.size()) + " presets match. See the result list");
    EXPECT_EQ(mController.GetExportFolder(), mExport.Path().string());
}

INSTANTIATE_TEST_SUITE_P(Codes, ParameterFilterTest, ::testing::ValuesIn(kComparisonCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(SoundDesignFiltersTest, AParameterNoPresetHasMatchesNothingAndWritesNoTable)
{
    AddCutoffBank();
    ASSERT_TRUE(mController.SelectPack("Filters"));
    mLibrary.FillResults();
    const Texts before = RowNames();
    // NotEqual is the telling code here: an absent value could pass for something other than 0.5,
    // yet it doesn't count as a match.
    mController.FilterByParameterValue("Drive", Controller::kNotEqual, 0.5f);
    EXPECT_EQ(mController.GetStatus().mMessage, "No preset match");
    EXPECT_EQ(mController.GetStatus().mKind, Controller::kWarning);
    EXPECT_EQ(RowNames(), before);
    // Not even a table with only its header is left behind.
    EXPECT_EQ(ExportFileCount(), 0u);
}

TEST_F(SoundDesignFiltersTest, TheSecondFilterReplacesTheRowsAndWritesItsOwnTable)
{
    AddCutoffBank();
    ASSERT_TRUE(mController.SelectPack("Filters"));
    mController.FilterByParameterValue("Cutoff", Controller::kEqual, 0.5f);
    ASSERT_EQ(RowNames(), (Texts{"Half"}));
    // Half (0.1) and No Cutoff (0.9) are both above 0. Half also matched the first filter, so rows
    // that were appended instead of replaced would show it twice.
    mController.FilterByParameterValue("Resonance", Controller::kGreater, 0.0f);
    EXPECT_EQ(RowNames(), (Texts{"Half", "No Cutoff"}));
    // Cutoff.csv from the first filter stays beside Resonance.csv, since each table is named after
    // its parameter.
    EXPECT_EQ(ExportFileCount(), 2u);
    EXPECT_NE(ExportText("Resonance.csv").find(",0.9\n"), std::string::npos);
    EXPECT_EQ(mView.mSelectionUpdates, 2);
}

TEST_F(SoundDesignFiltersTest, TheHostsMultiPresetsAreComparedByTheirFirstPart)
{
    // The second slot's 0.1 must not count; only the first slot's 0.5 equals the value asked for.
    mLibrary.AddFactoryBank("Multis",
                            {{"Split", {{"_Slot1_Cutoff", 0.5f}, {"_Slot2_Cutoff", 0.1f}}, {}},
                             {"Plain", {{"Cutoff", 0.5f}}, {}}});
    ASSERT_TRUE(mController.SelectPack("Multis"));
    // The first flag goes back in with its present value, so only the second is the test's doing.
    Access::SetSameInstrument(mController, mController.AllSameInstrument(), true);
    mController.FilterByParameterValue("Cutoff", Controller::kEqual, 0.5f);
    // Plain holds Cutoff at exactly 0.5 and still stays out: the name compared is _Slot1_Cutoff,
    // which also names the table.
    EXPECT_EQ(RowNames(), (Texts{"Split"}));
    EXPECT_FALSE(ExportText("_Slot1_Cutoff.csv").empty());
}

struct TablePlaceCase
{
    const char* mLabel;
    // Used both as the name stored in the preset and as the stem of the table's file name, which
    // is how an odd name reaches the file system.
    std::string mParameter;
    /** What the export folder setting names, below the test's folder ("" the folder itself). */
    std::string mFolder;
    /** Made as a plain file in place of a folder. */
    bool mFolderIsFile;
};

// The first three rows spoil the file name and the last two the folder. 300 characters exceed the
// 255 that common file systems allow for a name. "Cut\0off" needs its length of 7, or the string
// would end at the NUL and be plain "Cut".
const TablePlaceCase kTablePlaceCases[] = {
    {"NameWithSlash", "../Cutoff", "", false},
    {"NameTooLong", std::string(300, 'x'), "", false},
    {"NameWithNul", std::string("Cut\0off", 7), "", false},
    {"MissingFolder", "Cutoff", "missing", false},
    {"FolderIsAFile", "Cutoff", "plain", true},
};

class TablePlaceTest : public SoundDesignFiltersTest,
                       public ::testing::WithParamInterface<TablePlaceCase>
{
};

TEST_P(TablePlaceTest, NoTableIsWrittenOutsideTheFolderAndTheRowsStillShow)
{
    const TablePlaceCase& c = GetParam();
    // The preset really has the odd parameter at 0.5, so the filter finds a match and only the
    // writing of the table can fail.
    mLibrary.AddFactoryBank("Odd", {{"Odd One", {{c.mParameter, 0.5f}}, {}}});
    const fs::path folder = c.mFolder.empty() ? mExport.Path() : mExport.Path() / c.mFolder;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // filter runs.
    if (c.mFolderIsFile)
        std::ofstream(folder) << "x";
    mLibrary.mManager.SetSlotValue(Controller::kExportFolderSetting, 0, folder.string(), false);
    ASSERT_TRUE(mController.SelectPack("Odd"));
    TestSupport::LogCapture capture;
    mController.FilterByParameterValue(c.mParameter, Controller::kEqual, 0.5f);
    EXPECT_EQ(RowNames(), (Texts{"Odd One"}));
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error, "[SoundDesign]"));
    // The one entry is the plain file in the way. The zero for the other cases also shows that the
    // missing folder is not created.
    EXPECT_EQ(ExportFileCount(), c.mFolderIsFile ? 1u : 0u) << "only what the test made";
    // This is where "../Cutoff" with ".csv" would end up if it were simply joined to the export
    // folder.
    EXPECT_FALSE(fs::exists(mExport.Path().parent_path() / "Cutoff.csv"));
    // The bar says that the table is missing.
    const Controller::Status status = mController.GetStatus();
    EXPECT_EQ(status.mKind, Controller::kError);
    EXPECT_EQ(status.mMessage, "1 presets match. See the result list - " + c.mParameter +
                                   ".csv: Error when trying to open file");
}

INSTANTIATE_TEST_SUITE_P(Places, TablePlaceTest, ::testing::ValuesIn(kTablePlaceCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

// One value given to every preset of a bank, and what the files hold afterwards.
struct SetCase
{
    const char* mLabel;
    std::string mParameter;
    // Text, as the controller takes it. A text that reads as a number as a whole is a float; "0.5
    // " with its trailing blank is not, and counts as a text.
    std::string mValue;
    bool mCreateMissing;
    /** The error shown (and logged) for each preset; empty when none. */
    std::string mError;
    /** Afterwards in every preset: the floats and texts of these names (absent: none). */
    std::map<std::string, float> mFloats;
    std::map<std::string, std::string> mTexts;
};

// A float goes only to a float name and a text only to a text name. mCreateMissing lets the float
// Drive be added but not the text Label. In the refused cases Cutoff or Mode keeps its starting
// value, 0.25 or Soft.
const SetCase kSetCases[] = {
    {"FloatSet", "Cutoff", "0.3", false, "", {{"Cutoff", 0.3f}}, {{"Mode", "Soft"}}},
    {"OutOfRange",
     "Cutoff",
     "1.5",
     false,
     "The value must be between 0 and 1",
     {{"Cutoff", 0.25f}},
     {}},
    {"TrailingBlankIsAText", "Mode", "0.5 ", false, "", {{"Cutoff", 0.25f}}, {{"Mode", "0.5 "}}},
    {"TextForAFloatName",
     "Cutoff",
     "0.5 ",
     false,
     "Can't set the value : 0.5  to parameter: Cutoff",
     {{"Cutoff", 0.25f}},
     {}},
    {"MissingFloatAdded", "Drive", "0.3", true, "", {{"Drive", 0.3f}}, {}},
    {"MissingTextNeverAdded",
     "Label",
     "warm",
     true,
     "Can't set the value : warm to parameter: Label",
     {},
     {{"Mode", "Soft"}}},
    {"UnknownName", "Nope", "0.3", false, "Can't set the value : 0.3 to parameter: Nope", {}, {}},
};

class SetParameterTest : public SoundDesignFiltersTest,
                         public ::testing::WithParamInterface<SetCase>
{
};

TEST_P(SetParameterTest, EveryPresetOfTheBankTakesTheValueOrShowsWhyNot)
{
    const SetCase& c = GetParam();
    const Texts names{"One", "Two", "Three", "Four"};
    std::vector<BankPreset> bank;
    for (const std::string& name : names)
        bank.push_back({name, {{"Cutoff", 0.25f}}, {{"Mode", "Soft"}}});
    mLibrary.AddFactoryBank("Batch", bank);
    ASSERT_TRUE(mController.SelectPack("Batch"));

    TestSupport::LogCapture capture;
    mController.SetParameterOnAllPresets(c.mParameter, c.mValue, c.mCreateMissing);
    const Controller::Status status = mController.GetStatus();
    // The closing status is the same when every preset refuses the value: refusals appear as
    // statuses along the way, and the last message counts the presets gone through.
    EXPECT_EQ(status.mKind, Controller::kSuccess);
    EXPECT_EQ(status.mMessage, c.mParameter + "  changed to " + c.mValue + " for 4 presets");
    if (!c.mError.empty())
    {
        // Each preset's error is shown (every status is logged) and logged with its file.
        EXPECT_EQ(capture.Count("[SoundDesign] Status 0: " + c.mError), 4u);
        // The four status lines contain the error too, so the total is those four plus one line
        // with the file for each of the four presets.
        EXPECT_EQ(capture.Count(c.mError), 8u);
    }

    for (const std::string& name : names)
    {
        const PresetData stored = Stored("Batch", name);
        for (const auto& [parameter, value] : c.mFloats)
        {
            // Asserted first, because at() throws on a missing name and would hide which preset
            // and parameter it was.
            ASSERT_EQ(stored.parameters.count(parameter), 1u) << name << " " << parameter;
            EXPECT_FLOAT_EQ(stored.parameters.at(parameter), value) << name;
        }
        for (const auto& [parameter, text] : c.mTexts)
            EXPECT_EQ(stored.stringParameters.at(parameter), text) << name;
        EXPECT_EQ(stored.stringParameters.count("Label"), 0u) << "a text is never added";
        EXPECT_EQ(stored.parameters.count("Nope"), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, SetParameterTest, ::testing::ValuesIn(kSetCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(SoundDesignFiltersTest, NamesAndValuesOfAnyBytesAreStoredAsTexts)
{
    // The lengths are given because both literals contain a NUL, which would otherwise cut the
    // name to 7 bytes and the value to 5. The value's last byte, 0xff, is not valid UTF-8 either.
    const std::string name("a/../b;\0c", 9);
    const std::string value("x/..;\0\xff", 7);
    mLibrary.AddFactoryBank("Bytes", {{"Odd", {}, {{name, "old"}}}});
    ASSERT_TRUE(mController.SelectPack("Bytes"));
    mController.SetParameterOnAllPresets(name, value, true);
    EXPECT_EQ(Stored("Bytes", "Odd").stringParameters.at(name), value);
}
} // namespace
} // namespace Kestavo::SoundDesignTest
