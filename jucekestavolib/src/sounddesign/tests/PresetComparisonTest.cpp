// The comparison of the result list's selection: real preset files below a real library, the
// browser model's rows and a view whose selection the test sets, and the written file compared
// whole with the text it must hold.
#include "Catalogue/PresetResultRow.h"
#include "Preset/AudioSample.h"
#include "RecordingBrowserViews.h"
#include "SoundDesignTestSupport.h"
#include "Vocabulary/ProductTable.h"
#include "sounddesign/PresetComparisonTable.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace Kestavo::SoundDesignTest
{
namespace
{
namespace fs = std::filesystem;
using Controller = JuceKestavoLib::SoundDesignManager::SoundDesignerModeController;
using JuceKestavoLib::PresetResultRow;

// A fixed save time, so that the expected texts can spell out the Timestamp row as 1700000000.
constexpr std::uint64_t kSaved = 1700000000;

/** A single preset of this instrument with the given parameters and data parameters. */
PresetData Single(const std::string& name, const std::map<std::string, float>& parameters = {},
                  const std::map<std::string, std::string>& data = {})
{
    // InfoRows and the texts written out in the tests repeat the values set here, so a change of
    // the pack, version or save time has to be made there as well.
    PresetData preset;
    preset.id.name = name;
    preset.id.pack = "Pads";
    preset.id.instrumentId = 12;
    preset.id.instrumentVersion = "2.0.0";
    preset.id.soundDesigner = "Anna";
    preset.id.saveTime = kSaved;
    preset.parameters = parameters;
    preset.stringParameters = data;
    return preset;
}

/** A host multi preset holding two parts of this instrument: its own parameters and each
    part's under the part prefixes. */
PresetData Multi(const std::string& name)
{
    // The unprefixed HostVolume belongs to the host itself. The prefixed values belong to the
    // parts: Cutoff is 0.25 in the first part and 0.75 in the second, which lets the export test
    // tell the two part sections apart.
    PresetData preset =
        Single(name, {{"HostVolume", 0.5f}, {"_Slot1_Cutoff", 0.25f}, {"_Slot2_Cutoff", 0.75f}});
    preset.id.instrumentId = 60;
    preset.id.mode = JuceKestavoLib::PresetDataId::eMode_Multi;
    for (const char* part : {"Part A", "Part B"})
    {
        // No sound designer is set for a part, so the part sections are expected to hold an empty
        // quoted cell there, while the host's own section shows the designer that Single gave it.
        JuceKestavoLib::PresetDataId identity;
        identity.name = part;
        identity.pack = "Parts";
        identity.instrumentId = 12;
        identity.instrumentVersion = "2.0.0";
        identity.saveTime = kSaved;
        preset.children.push_back(identity);
        // Keeps childParts as long as children, so that each identity has an entry at the same
        // index.
        preset.childParts.emplace_back();
    }
    return preset;
}

/** A view whose GetSelectedResultRows also notes the status the export shows at that time. */
class StatusNotingView : public TestSupport::RecordingBrowserView
{
public:
    // The export overwrites its status when it ends, so the start status can be seen from outside
    // only while the export is running. The selection query falls in that span, which makes it the
    // place to take the copy.
    std::vector<std::int32_t> GetSelectedResultRows() const override
    {
        if (mController != nullptr)
            mStatusWhenAsked = mController->GetStatus();
        return RecordingBrowserView::GetSelectedResultRows();
    }

    const Controller* mController = nullptr;
    // Mutable because the query that fills it is const in the base class.
    mutable Controller::Status mStatusWhenAsked;
};

class PresetComparisonTest : public ::testing::Test
{
protected:
    // Binds the view to the library's browser and empties the result list. With the list empty,
    // the first preset added is row 0, the second row 1 and so on, and the tests use these numbers
    // as the selection.
    PresetComparisonTest()
    {
        mView.mController = mController.get();
        mLibrary.mBrowser->mBrowserView = &mView;
        mLibrary.mBrowser->GetPresetBrowserModel().ClearResults();
    }

    // The view is declared after the library and so is destroyed before it. The browser has to
    // drop its pointer first, or it would hold the address of a dead view while the library is
    // torn down.
    ~PresetComparisonTest() override { mLibrary.mBrowser->mBrowserView = nullptr; }

    /** Writes the preset's file below the library and appends its row to the result list. */
    std::string Add(PresetData preset)
    {
        // The file's place comes from the pack and the name alone. Two presets that share both
        // would overwrite each other's file, so a test that wants two presets of one name must
        // give them different packs.
        const std::string path = mLibrary.mLibrary.Write(
            std::string("Veltrane V2/User/") + preset.id.pack + "/" + preset.id.name, preset);
        PresetResultRow row;
        row.id = preset.id;
        row.path = path;
        mLibrary.mBrowser->GetPresetBrowserModel().mResultRows.push_back(row);
        return path;
    }

    /** Selects every row added. */
    void SelectAll()
    {
        mView.mSelectedRows.clear();
        const std::size_t count = mLibrary.mBrowser->GetPresetBrowserModel().mResultRows.size();
        for (std::size_t i = 0; i < count; ++i)
            mView.mSelectedRows.push_back(static_cast<std::int32_t>(i));
    }

    /** The export run as the tab runs it (here synchronously); the file's bytes, none when no
        file was written. */
    std::optional<std::string> Export(bool diffOnly)
    {
        // The second argument false runs the task before RunTask returns, so the file and the
        // final status can be read straight away.
        mController->RunTask([&] { mController->ExportParamsToCsv(mOutput.string(), diffOnly); },
                             false);
        // Read as binary and returned whole, so that the comparisons see line ends and odd bytes
        // as they were written.
        std::ifstream in(mOutput, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The order of the members matters: the controller takes the address of the library's manager,
    // and the output path is built from the temporary folder, so both must come after what they
    // use.
    SoundDesignLibrary mLibrary{{}};
    std::unique_ptr<Controller> mController = std::make_unique<Controller>(&mLibrary.mManager, 12);
    StatusNotingView mView;
    TestSupport::TempFolder mFolder;
    fs::path mOutput = mFolder.Path() / "presets.csv";
};

/** The eleven identity rows of a preset of Single() with that timestamp, in key order, one
    cell per preset. */
std::string InfoRows(const std::vector<std::string>& cells)
{
    // The keys are in the order in which the Info section lists them; the loop below writes one
    // line per key.
    const char* const keys[] = {"Bank",       "Comment",   "Factory",        "Favorite",
                                "Instrument", "Mode",      "Sound Designer", "Store Product Id",
                                "Timestamp",  "Variation", "Version"};
    std::string out;
    for (std::size_t k = 0; k < std::size(keys); ++k)
    {
        out += keys[k];
        for (std::size_t i = 0; i < cells.size(); ++i)
        {
            const std::string& name = cells[i];
            // Built anew for each cell because Factory depends on the preset's name: A gives Yes
            // and any other name No. For the cells A and B the line becomes Factory,"Yes","No".
            const std::map<std::string, std::string> values = {
                {"Bank", "Pads"},
                {"Comment", ""},
                {"Factory", name == "A" ? "Yes" : "No"},
                {"Favorite", "No"},
                {"Instrument", JuceKestavoLib::GetInstrumentBaseName(12)},
                {"Mode", "Single"},
                {"Sound Designer", "Anna"},
                {"Store Product Id", ""},
                {"Timestamp", std::to_string(kSaved)},
                {"Variation", ""},
                {"Version", "2.0.0"}};
            out += ",\"" + values.at(keys[k]) + "\"";
        }
        out += "\n";
    }
    return out;
}

// Shows the plain layout: a header with the names, then Info, Metadata, Parameters and Data
// Parameters, with a section's title written even when it has no rows. Values have six decimals,
// so 0.25 becomes "0.250000". Resonance exists in A alone, and its row simply ends after A's cell,
// without an empty one for B.
TEST_F(PresetComparisonTest, APlainExportOfTwoSinglePresets)
{
    // A factory preset whose resonator is on: the reading's factory rules leave it as it is.
    PresetData a = Single("A", {{"Cutoff", 0.25f}, {"Resonance", 1.0f}, {"Resonator Mode", 0.5f}},
                          {{"Label", "warm"}});
    // InfoRows expects Factory to be Yes for the name A, so this flag and that name belong
    // together.
    a.id.isFactory = true;
    Add(a);
    Add(Single("B", {{"Cutoff", 0.5f}}, {{"Label", "cold"}}));
    SelectAll();

    const std::optional<std::string> file = Export(false);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, "Preset,\"A\",\"B\"\n"
                     "\nInfo\n" +
                         InfoRows({"A", "B"}) +
                         "\nMetadata\n"
                         "\nParameters\n"
                         "Cutoff,\"0.250000\",\"0.500000\"\n"
                         "Resonance,\"1.000000\"\n"
                         "Resonator Mode,\"0.500000\"\n"
                         "\nData Parameters\n"
                         "Label,\"warm\",\"cold\"\n");
    // The noted copy shows that the start status was set before the selection was read; the
    // controller's own status has moved on to success by now.
    EXPECT_EQ(mView.mStatusWhenAsked.mKind, Controller::kImport);
    EXPECT_EQ(mView.mStatusWhenAsked.mMessage, "Exporting to CSV...");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kSuccess);
    EXPECT_EQ(mController->GetStatus().mMessage, "Export done");
}

// Calls the export directly, not through RunTask. Progress and task state belong to whoever runs
// the task, so the 0.5 set beforehand and the idle state must both survive, while the status does
// change.
TEST_F(PresetComparisonTest, TheExportLeavesProgressAndTaskStateAlone)
{
    Add(Single("A", {{"Cutoff", 0.25f}}));
    SelectAll();
    mController->SetProgress(0.5);
    mController->ExportParamsToCsv(mOutput.string(), false);
    EXPECT_EQ(mController->GetProgress(), 0.5);
    EXPECT_EQ(mController->GetTaskState(), Controller::kIdle);
    EXPECT_EQ(mController->GetStatus().mMessage, "Export done");
}

// The two presets share their parameters and data but differ in pack and save time, so Info keeps
// the rows Bank and Timestamp and drops the nine others. The four parameter sections of a
// two-preset diff are still written, with no rows under them.
TEST_F(PresetComparisonTest, ADiffOfTwoIdenticalPresetsKeepsOnlyTheirTimestamps)
{
    Add(Single("A", {{"Cutoff", 0.25f}}, {{"Label", "warm"}}));
    PresetData later = Single("A", {{"Cutoff", 0.25f}}, {{"Label", "warm"}});
    // A different pack is also needed for the file: with the same name and pack, the second preset
    // would replace the first on disk.
    later.id.pack = "Leads";
    later.id.saveTime = kSaved + 60;
    Add(later);
    SelectAll();

    const std::optional<std::string> file = Export(true);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, "Preset,\"A\",\"A\"\n"
                     "\nInfo\n"
                     "Bank,\"Pads\",\"Leads\"\n"
                     "Timestamp,\"1700000000\",\"1700000060\"\n"
                     "\nMetadata\n"
                     "\nModified Parameters\n"
                     "\nAdded Parameters\n"
                     "\nModified Data Parameters\n"
                     "\nAdded Data Parameters\n");
}

// With two presets a diff splits the parameters into those both have with different values and
// those that one of them lacks. Both goes from 0.25 to 0.75 and counts as modified, Same is equal
// and is dropped. OnlySecond has an empty, unquoted cell in the first column, which keeps its
// value under B; OnlyFirst ends after A's cell.
TEST_F(PresetComparisonTest, ATwoPresetDiffListsWhatOnlyOneOfThemHas)
{
    Add(Single("A", {{"Both", 0.25f}, {"Same", 0.5f}, {"OnlyFirst", 0.125f}},
               {{"Tag", "x"}, {"FirstTag", "f"}}));
    Add(Single("B", {{"Both", 0.75f}, {"Same", 0.5f}, {"OnlySecond", 1.0f}},
               {{"Tag", "y"}, {"SecondTag", "s"}}));
    SelectAll();

    const std::optional<std::string> file = Export(true);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, "Preset,\"A\",\"B\"\n"
                     "\nInfo\n"
                     "\nMetadata\n"
                     "\nModified Parameters\n"
                     "Both,\"0.250000\",\"0.750000\"\n"
                     "\nAdded Parameters\n"
                     "OnlyFirst,\"0.125000\"\n"
                     "OnlySecond,,\"1.000000\"\n"
                     "\nModified Data Parameters\n"
                     "Tag,\"x\",\"y\"\n"
                     "\nAdded Data Parameters\n"
                     "FirstTag,\"f\"\n"
                     "SecondTag,,\"s\"\n");
}

// With three presets there is one Parameters section and no split into modified and added. Shared
// is equal in all three and goes. Varies stays because 0 differs from 1. Partial stays although
// its two values are equal, because C lacks it.
TEST_F(PresetComparisonTest, AThreePresetDiffKeepsRowsSomeLackAndDropsSharedOnes)
{
    Add(Single("A", {{"Shared", 0.5f}, {"Varies", 0.0f}, {"Partial", 0.5f}}));
    Add(Single("B", {{"Shared", 0.5f}, {"Varies", 1.0f}, {"Partial", 0.5f}}));
    Add(Single("C", {{"Shared", 0.5f}, {"Varies", 1.0f}}));
    SelectAll();

    const std::optional<std::string> file = Export(true);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, "Preset,\"A\",\"B\",\"C\"\n"
                     "\nInfo\n"
                     "\nMetadata\n"
                     "\nParameters\n"
                     "Partial,\"0.500000\",\"0.500000\"\n"
                     "Varies,\"0.000000\",\"1.000000\",\"1.000000\"\n"
                     "\nData Parameters\n");
}

TEST_F(PresetComparisonTest, AMultiPresetSplitsIntoItsLevelAndItsParts)
{
    Add(Single("S1", {{"Cutoff", 0.5f}}));
    Add(Multi("Host"));
    Add(Single("S2", {{"Cutoff", 1.0f}}));
    SelectAll();

    const std::optional<std::string> file = Export(false);
    ASSERT_TRUE(file.has_value());
    // The instruments' names come from the product table, so the expected text follows that table.
    const std::string instrument = JuceKestavoLib::GetInstrumentBaseName(12);
    const std::string host = JuceKestavoLib::GetInstrumentBaseName(60);
    // Each preset keeps the column of its place in the selection: the host is column 1.
    EXPECT_EQ(*file, "Preset,\"S1\",\"Host\",\"S2\"\n"
                     "\n----------------\n"
                     "Calvenor Preset,\"Host\"\n"
                     "\nInfo\n"
                     "Bank,,\"Pads\"\n"
                     "Comment,,\"\"\n"
                     "Factory,,\"No\"\n"
                     "Favorite,,\"No\"\n"
                     "Instrument,,\"" +
                         host +
                         "\"\n"
                         "Mode,,\"Multi\"\n"
                         "Sound Designer,,\"Anna\"\n"
                         "Store Product Id,,\"\"\n"
                         "Timestamp,,\"1700000000\"\n"
                         "Variation,,\"\"\n"
                         "Version,,\"2.0.0\"\n"
                         "\nMetadata\n"
                         "\nParameters\n"
                         "HostVolume,,\"0.500000\"\n"
                         "\nData Parameters\n"
                         "\n----------------\n"
                         "Part 1 Preset,\"S1\",\"Part A\",\"S2\"\n"
                         "\nInfo\n"
                         "Bank,\"Pads\",\"Parts\",\"Pads\"\n"
                         "Comment,\"\",\"\",\"\"\n"
                         "Factory,\"No\",\"No\",\"No\"\n"
                         "Favorite,\"No\",\"No\",\"No\"\n"
                         "Instrument,\"" +
                         instrument + "\",\"" + instrument + "\",\"" + instrument +
                         "\"\n"
                         "Mode,\"Single\",\"Single\",\"Single\"\n"
                         "Sound Designer,\"Anna\",\"\",\"Anna\"\n"
                         "Store Product Id,\"\",\"\",\"\"\n"
                         "Timestamp,\"1700000000\",\"1700000000\",\"1700000000\"\n"
                         "Variation,\"\",\"\",\"\"\n"
                         "Version,\"2.0.0\",\"2.0.0\",\"2.0.0\"\n"
                         "\nMetadata\n"
                         "\nParameters\n"
                         "Cutoff,\"0.500000\",\"0.250000\",\"1.000000\"\n"
                         "\nData Parameters\n"
                         "\n----------------\n"
                         "Part 2 Preset,\"Part B\"\n"
                         "\nInfo\n"
                         "Bank,,\"Parts\"\n"
                         "Comment,,\"\"\n"
                         "Factory,,\"No\"\n"
                         "Favorite,,\"No\"\n"
                         "Instrument,,\"" +
                         instrument +
                         "\"\n"
                         "Mode,,\"Single\"\n"
                         "Sound Designer,,\"\"\n"
                         "Store Product Id,,\"\"\n"
                         "Timestamp,,\"1700000000\"\n"
                         "Variation,,\"\"\n"
                         "Version,,\"2.0.0\"\n"
                         "\nMetadata\n"
                         "\nParameters\n"
                         "Cutoff,,\"0.750000\"\n"
                         "\nData Parameters\n");
}

TEST_F(PresetComparisonTest, CellsAreQuotedWholeAndKeysAreWrittenAsTheyAre)
{
    // Quotes, line breaks, bytes that are no UTF-8 and a 1 MiB text: nothing is cut.
    const std::string big(1 << 20, 'x');
    PresetData preset = Single("Say \"hi\"", {{"Gain, dB", 0.5f}});
    // C3 28 is a broken two-byte sequence and FF occurs nowhere in UTF-8. Text conversion on the
    // way would change these bytes, as it would the lone line feed or the CR LF pair.
    preset.id.comment = "line one\nline \"two\"\r\n\xC3\x28\xFF";
    preset.id.soundDesigner = big;
    Add(preset);
    SelectAll();

    const std::optional<std::string> file = Export(false);
    ASSERT_TRUE(file.has_value());
    // A quote inside a cell is doubled and the cell gets its own pair around it, so the name ends
    // in three quotes: two for the one it holds and one that closes the cell.
    EXPECT_NE(file->find("Preset,\"Say \"\"hi\"\"\"\n"), std::string::npos);
    EXPECT_NE(file->find("Comment,\"line one\nline \"\"two\"\"\r\n\xC3\x28\xFF\"\n"),
              std::string::npos);
    EXPECT_NE(file->find("Sound Designer,\"" + big + "\"\n"), std::string::npos);
    // The display name goes unquoted: its comma shifts the row's fields.
    EXPECT_NE(file->find("\nGain, dB,\"0.500000\"\n"), std::string::npos);
}

TEST_F(PresetComparisonTest, CharacteristicsSplitIntoOneRowPerName)
{
    // The table as the export fills it; the file writer keeps "Characteristics" in line with the
    // preset's typed characteristics, so this value is built here.
    PresetData preset = Single("A");
    // Four pieces between semicolons: the empty one gives no row, Bright has no comma and so an
    // empty value, and Mood comes twice. The loop then adds 10000 pieces over 100 names, so that
    // each tag is replaced 99 times.
    std::string characteristics = "Mood,Dark;;Bright;Mood,Calm";
    for (int i = 0; i < 10000; ++i)
        characteristics += ";Tag" + std::to_string(i % 100) + ",v" + std::to_string(i);
    preset.id.metadata["Characteristics"] = characteristics;
    preset.id.metadata["Era"] = "80s; \"late\"";
    JuceKestavoLib::SoundDesignManager::PresetComparisonTable table;
    table.AddPreset(preset.id, 0, 1, preset, false, *mController);

    // Bright, Era and Mood plus 100 tags make 103, so Characteristics has no row of its own. The
    // count is checked before the lookups below, since operator[] on a map would add a missing
    // name.
    EXPECT_EQ(table.metadata.size(), 103u) << "Bright, Era, Mood and Tag0 .. Tag99, each once";
    using Row = JuceKestavoLib::SoundDesignManager::PresetComparisonTable::Row;
    EXPECT_EQ(table.metadata["Bright"], (Row{std::nullopt, std::string()}));
    EXPECT_EQ(table.metadata["Mood"], (Row{std::nullopt, std::string("Calm")}))
        << "a later piece replaces an earlier one";
    // The last i below 10000 with i % 100 equal to 7 is 9907, and the last piece wins.
    EXPECT_EQ(table.metadata["Tag7"], (Row{std::nullopt, std::string("v9907")}));
    // The semicolon in Era splits nothing: that treatment belongs to Characteristics.
    EXPECT_EQ(table.metadata["Era"], (Row{std::nullopt, std::string("80s; \"late\"")}));
    std::string out;
    table.Write(out, "Preset", false);
    EXPECT_NE(out.find("\nEra,,\"80s; \"\"late\"\"\"\n"), std::string::npos);
}

// The folder named missing does not exist, so the file cannot be opened. Export then finds nothing
// to read and returns no text.
TEST_F(PresetComparisonTest, AFileThatCannotBeWrittenIsAnError)
{
    Add(Single("A"));
    SelectAll();
    mOutput = mFolder.Path() / "missing" / "presets.csv";
    EXPECT_FALSE(Export(false).has_value());
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to open file");
}

/** A failure: what is selected and the status it gives; no file is written or changed. */
struct FailureCase
{
    const char* mLabel;
    bool mBindView;
    // Numbers of rows in the result list, which holds a, b and c as rows 0, 1 and 2.
    std::vector<std::int32_t> mRows;
    bool mDiffOnly;
    /** Rows whose files are removed before the export. */
    std::vector<std::size_t> mVanished;
    const char* mMessage;
};

// An empty selection and a selection that leads to no preset have different messages: rows 7 and 8
// lie past the three rows and give the second. In VanishedFiles the files of rows 0 and 2 are
// gone, so the message names a and c, and the readable b is not exported on its own either.
const FailureCase kFailureCases[] = {
    {"NoView", false, {0, 1}, false, {}, "Unable to get presets from the result list selection"},
    {"NoSelection", true, {}, false, {}, "Unable to get presets from the result list selection"},
    {"DiffOfOne", true, {0}, true, {}, "Need to select at least 2 presets in the result list."},
    {"RowsWithoutPresets",
     true,
     {7, 8},
     false,
     {},
     "Need to select at least 1 preset in the result list."},
    {"VanishedFiles", true, {0, 1, 2}, false, {0, 2}, "Failed to read a, c"},
};

class ComparisonFailureTest : public PresetComparisonTest,
                              public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(ComparisonFailureTest, NothingIsWritten)
{
    const FailureCase& c = GetParam();
    // A braced list is evaluated from left to right, so the rows are a, b, c in that order and an
    // index into paths is also a row number.
    const std::vector<std::string> paths = {Add(Single("a")), Add(Single("b")), Add(Single("c"))};
    // The files go after their rows were added, so the result list still names them and the export
    // finds out while reading.
    for (const std::size_t row : c.mVanished)
        fs::remove(fs::u8path(paths[row]));
    mView.mSelectedRows = c.mRows;
    if (!c.mBindView)
        mLibrary.mBrowser->mBrowserView = nullptr;
    {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the export runs. An export that opened its target before checking the presets
        // would empty this file.
        std::ofstream(mOutput, std::ios::binary) << "earlier";
    }

    EXPECT_EQ(Export(c.mDiffOnly), "earlier") << "the chosen file stays as it was";
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    EXPECT_EQ(mController->GetStatus().mMessage, c.mMessage);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComparisonFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

// The controller gets a manager of its own, without a browser controller, and runs the export in
// the background. The failure must reach the status once FinishTask, polled here, reports the end.
// The output path plays no part, as the task fails before a file is needed.
TEST(PresetComparisonBrowserTest, WithoutABrowserControllerTheTaskFails)
{
    SoundDesignLibrary library{{}};
    TestPresetManager manager;
    Controller controller(&manager, 12);
    controller.RunTask([&] { controller.ExportParamsToCsv("/nonexistent/presets.csv", false); },
                       true);
    ASSERT_TRUE(SoundDesignLibrary::WaitFor([&] { return controller.FinishTask(); }));
    EXPECT_EQ(controller.GetStatus().mKind, Controller::kError);
    EXPECT_NE(controller.GetStatus().mMessage.find(
                  "The preset Browser Controller hasn't been created yet"),
              std::string::npos);
}

/** One stored value and the text it shows. */
struct DataTextCase
{
    const char* mLabel;
    const char* mName;
    std::string mValue;
    std::string mText;
};

// Writes the value with its lowest byte first: 7 becomes 07 00 00 00 and -1 becomes four FF bytes.
// The cast to unsigned comes before the shift so that a negative value shifts in zeros.
std::string Int32Bytes(std::int32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] =
            static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// The kind 0 and the folder index -1 set here are the two numbers after the path in the expected
// text.
std::string SampleBytes(const std::string& path)
{
    JuceKestavoLib::AudioSample sample;
    sample.SetPath(path);
    sample.kind = 0;
    sample.folderIndex = -1;
    return JuceKestavoLib::SerializeAudioSample(sample);
}

// Mapped values are read as four-byte numbers: -1 is None, 1 and 2 have labels, 7 has none and
// shows as the number. Bytes after the fourth are ignored, and fewer than four are shown as text.
// In plain text a run of zero bytes becomes one space and trailing ones vanish, so a 00 00 b 00
// gives "a b". The byte 80 turns the whole value into hex, its final 00 included: 618000. Strings
// holding zero bytes are built with a length, since the plain constructor stops at the first one.
const DataTextCase kDataTextCases[] = {
    {"MappedNone", "__Mapped_1", Int32Bytes(-1), "None"},
    {"MappedLabel", "__Mapped_1", Int32Bytes(1), "Voice1_Cut"},
    {"MappedWithoutLabel", "__HW_Mapped_2", Int32Bytes(7), "7"},
    {"MacroMapped", "Macro1_Mapped", Int32Bytes(2) + "tail", "Voice1_Res"},
    {"MacroNotMapped", "Macro1_Edit", "Edit me", "Edit me"},
    {"MappedTooShort", "__Mapped_1", std::string("ab\0", 3), "ab"},
    {"Sample", "SampleObject1", SampleBytes("Factory/a.wav"),
     "AudioSample(\"Factory/a.wav\", 0, -1)"},
    {"SampleUndecodable", "SampleObject1", "garbage", "AudioSample()"},
    {"NulRuns", "Text", std::string("a\0\0b\0", 5), "a b"},
    {"HexDump", "Text", std::string("a\x80\0", 3), "(hexdump) 618000"},
    {"WhiteSpaceIsText", "Text", "tab\there\r\n", "tab\there\r\n"},
};

class DataParamTextTest : public PresetComparisonTest,
                          public ::testing::WithParamInterface<DataTextCase>
{
};

TEST_P(DataParamTextTest, TheStoredBytesAsText)
{
    const DataTextCase& c = GetParam();
    EXPECT_EQ(mController->DataParamValueToText(c.mName, c.mValue), c.mText);
}

INSTANTIATE_TEST_SUITE_P(Cases, DataParamTextTest, ::testing::ValuesIn(kDataTextCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });
} // namespace
} // namespace Kestavo::SoundDesignTest
