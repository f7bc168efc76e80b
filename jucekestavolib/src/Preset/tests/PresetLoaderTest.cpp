/*
 * Runs the preset loader against real files in a temporary folder and a recording manager. A load
 * has two steps: InitPresetToLoad reads and checks the file, converts it between host and single
 * product where needed and leaves the load waiting; LoadCheckedPreset then hands the result to the
 * manager and ends the wait. The tests follow a request through both steps and compare the result
 * code, the output preset, the log and the manager's recorded calls. The static LoadPreset, which
 * applies a preset to a parameter wrapper, is tested by itself at the end. The fixture replaces
 * the product table while a test runs, so version limits do not depend on the built-in row of
 * instrument 12.
 */
#include "Preset/PresetLoader.h"

#include "LogCapture.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "RecordingParamWrapper.h"
#include "TempFolder.h"
#include "Vocabulary/ProductCatalogueData.h"
#include "Vocabulary/ProductTable.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace Kestavo::JuceKestavoLib;
using Kestavo::LogLevel;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::RecordingWrapper;
using Kestavo::TestSupport::TempFolder;

namespace
{
/** A preset manager that keeps a current preset and records what the loader asks of it. */
class RecordingManager : public IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    // Gives the address of mCurrent, so it is never null here. A test sets mCurrent before a call
    // to choose the preset that a part load builds on.
    const PresetData* GetCurrentPreset() const override { return &mCurrent; }

    // The part number goes into the recorded text, so a single comparison of mCalls checks the
    // call, its part and its place in the order.
    void BeginPresetLoadUndo(std::int32_t part) override
    {
        mCalls.push_back("BeginPresetLoadUndo " + std::to_string(part));
    }

    void MarkCurrentPresetModified(std::int32_t part) override
    {
        mModified = true;
        mCalls.push_back("MarkCurrentPresetModified " + std::to_string(part));
    }

    // Kept apart from mCalls, so recording an opened path does not disturb the exact call lists
    // the tests compare.
    void RecordPresetOpened(const std::string& path) override { mOpened.push_back(path); }

    bool HasPresetBrowserController() const override { return mHasBrowser; }

    // Records the call before answering, so a refused hand-over shows up in mCalls as well. The
    // preset is left as it was.
    bool RequestPresetLoad(PresetData& preset, const PresetLoadRequest&) override
    {
        mCalls.push_back("RequestPresetLoad " + preset.id.name);
        return mAnswer;
    }

    void NotifyListeners() override { mCalls.push_back("NotifyListeners"); }

    PresetData mCurrent;
    bool mModified = false;
    bool mHasBrowser = true;
    bool mAnswer = true;
    std::vector<std::string> mCalls;
    std::vector<std::string> mOpened;
};

/** The built-in rows, with this instrument reading up to major version 2. */
ProductTable TableWithSupportedMajorTwo()
{
    // Works on its own copy of the rows, so the built-in table keeps its values for the tests that
    // read it. The row index serves as the instrument id: rows[12] is the row of instrument 12.
    std::vector<ProductRow> rows = ProductCatalogueData::Rows();
    rows[12].maxPresetMajorVersion = 2;
    return ProductTable(std::move(rows), ProductCatalogueData::ShortNames());
}

PresetData MakeLoaderPreset(const std::string& name, const std::string& pack,
                            std::int32_t instrument, const std::string& version)
{
    PresetData preset;
    preset.id.name = name;
    preset.id.pack = pack;
    preset.id.instrumentId = instrument;
    preset.id.instrumentVersion = version;
    preset.parameters["Voice1_Cut"] = 0.25f;
    return preset;
}

/** A host preset (instrument 60) whose part 1 is instrument `inner`. */
PresetData MakeHostPreset(std::int32_t inner, std::int32_t playlist)
{
    // The outer preset and its part carry different names, banks and versions, so a test can tell
    // from the result which of the two it got.
    PresetData preset = MakeLoaderPreset("Outer", "OuterBank", 60, "1.0");
    preset.id.mode = PresetDataId::eMode_Multi;
    preset.id.playlistPreset = playlist;
    PresetDataId part;
    part.name = "Inner";
    part.pack = "InnerBank";
    part.instrumentId = inner;
    part.instrumentVersion = "2.1";
    // The second child is a default id, meaning an empty part 2. childParts is given the same
    // length as children, two entries.
    preset.children = {part, PresetDataId{}};
    preset.childParts.assign(2, {});
    return preset;
}

class PresetLoaderTest : public ::testing::Test
{
protected:
    /** Writes the preset where its name and bank lie: <temp>/<pack>/<name>. */
    std::string Write(PresetData preset)
    {
        // The pack folder is not created beforehand, so WritePresetFile has to do it. The check is
        // an EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
        // value.
        const fs::path path = mTemp.Path() / preset.id.pack / preset.id.name;
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        return path.string();
    }

    // Part 0 asks for a whole preset, and parts 1 and 2 name a part of the host preset. mOption
    // carries the instrument that is to receive the preset, 12 unless a test says otherwise.
    static PresetLoadRequest Request(const std::string& path, std::int32_t part = 0,
                                     std::int32_t target = 12)
    {
        PresetLoadRequest request;
        request.mPath = path;
        request.mPart = part;
        request.mOption = target;
        return request;
    }

    TempFolder mTemp;
    // Members are built in the order they are declared, and that order matters: mInstalled is
    // built from mTable and mLoader from mManager. Destruction runs backwards, so the loader goes
    // before its manager and the override ends before its table is destroyed.
    const ProductTable mTable = TableWithSupportedMajorTwo();
    ProductTable::ScopedOverride mInstalled{mTable};
    RecordingManager mManager;
    PresetLoader mLoader{mManager};
};
} // namespace

// A plain TEST without the fixture, so no override is in place and the built-in rows are what is
// compared.
TEST(PresetLoaderProductTable, EveryRowReadsTheMajorVersionTheTreeWrites)
{
    for (std::uint32_t id = 0; id < ProductTable::kRowCount; ++id)
    {
        const ProductRow* row = ProductTable::Builtin().Find(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(GetSupportedPresetMajorVersion(id), row->version) << id;
    }
    EXPECT_GE(GetSupportedPresetMajorVersion(12), 2); // "2.13.4.6366"
    // An id without a supported version gives 0 instead of failing. 4000000000 does not fit a
    // signed 32-bit integer, so it also covers ids that would turn negative if they were narrowed.
    EXPECT_EQ(GetSupportedPresetMajorVersion(105), 0);
    EXPECT_EQ(GetSupportedPresetMajorVersion(4000000000u), 0);
}

TEST_F(PresetLoaderTest, AMissingWholePresetIsNotFoundAndChangesNothing)
{
    mManager.mCurrent = MakeLoaderPreset("Current", "Mine", 12, "2.0");
    PresetData preset = MakeLoaderPreset("Kept", "Bank", 12, "2.0");
    const std::string path = (mTemp.Path() / "Nowhere" / "Gone").string();
    LogCapture capture;
    // The last argument asks for an undo step. That step is begun even though the load then fails,
    // which is why BeginPresetLoadUndo is the one recorded call; the tests that pass false do not
    // see it.
    EXPECT_EQ(mLoader.InitPresetToLoad(Request(path), preset, true), PresetLoader::kNotFound);
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "Error preset file does not exist at path: " + path));
    EXPECT_EQ(preset.id.name, "Kept");
    EXPECT_EQ(mManager.mCurrent.id.name, "Current");
    EXPECT_FALSE(mManager.mModified);
    EXPECT_EQ(mManager.mCalls, std::vector<std::string>{"BeginPresetLoadUndo 0"});
    // A refusal ends the wait, so the toolbar follows edits of the current preset again.
    EXPECT_FALSE(mLoader.IsPresetWaiting());
    // The refused request stays readable after the wait has ended.
    EXPECT_EQ(mLoader.GetCurrentRequest().mPath, path);
}

TEST_F(PresetLoaderTest, AMissingFileForAPartRemovesThatPart)
{
    // Part 2 is filled in the current preset, by its child id and by a "_Slot2_" parameter, so
    // that its removal can be seen. Part numbers start at 1: part 2 is children[1].
    mManager.mCurrent = MakeHostPreset(12, 0);
    mManager.mCurrent.id.name.clear();
    mManager.mCurrent.children[1].instrumentId = 12;
    mManager.mCurrent.parameters["_Slot2_Cut"] = 0.5f;
    PresetData preset;
    // For a part, a missing file is not an error as it is for a whole preset. The result is built
    // from the current preset with that part emptied, and part 1 stays as it was.
    EXPECT_EQ(mLoader.InitPresetToLoad(Request((mTemp.Path() / "None").string(), 2), preset, false),
              PresetLoader::kLoaded);
    // The current preset's name was cleared above, and the result gets "Tmp" in its place.
    EXPECT_EQ(preset.id.name, "Tmp");
    EXPECT_EQ(preset.id.mode, PresetDataId::eMode_Multi);
    EXPECT_EQ(preset.children.at(0).name, "Inner");
    EXPECT_EQ(preset.children.at(1).instrumentId, 0);
    EXPECT_EQ(preset.parameters.count("_Slot2_Cut"), 0u);
    EXPECT_EQ(mManager.mCalls, std::vector<std::string>{"MarkCurrentPresetModified 2"});
    EXPECT_TRUE(mLoader.IsPresetWaiting()) << "the part's load still has to be handed over";
}

TEST_F(PresetLoaderTest, AFileThatCannotBeReadIsRefusedWithAnEmptyPreset)
{
    // Both paths exist, one as a file with unusable content and one as a folder. They therefore
    // get past the check for a missing file and give kRefused, not kNotFound.
    const std::string garbage = mTemp.Write("Pads/Broken", "not a preset");
    fs::create_directories(mTemp.Path() / "Pads" / "Folder");
    for (const std::string& path : {garbage, (mTemp.Path() / "Pads" / "Folder").string()})
    {
        // Filled beforehand to show that a failed read resets the output preset. A missing file,
        // by contrast, leaves the caller's preset untouched.
        PresetData preset = MakeLoaderPreset("Kept", "Bank", 12, "2.0");
        LogCapture capture;
        EXPECT_EQ(mLoader.InitPresetToLoad(Request(path), preset, false), PresetLoader::kRefused)
            << path;
        EXPECT_TRUE(preset == PresetData()) << path;
        EXPECT_TRUE(capture.Contains("preset", LogLevel::Error, "Error could not read preset file"))
            << path;
        EXPECT_FALSE(mLoader.IsPresetWaiting());
    }
}

namespace
{
struct LoaderVersionCase
{
    std::string mVersion;
    // Used both as the instrument stored in the file and as the target of the request, so no
    // conversion between products gets in the way of the version check.
    std::int32_t mInstrument;
    std::int32_t mResult;
    std::string mLog; // "" when the load passes
};

std::ostream& operator<<(std::ostream& out, const LoaderVersionCase& row)
{
    return out << '"' << row.mVersion << "\" of " << row.mInstrument;
}

class PresetLoaderVersionTest : public PresetLoaderTest,
                                public ::testing::WithParamInterface<LoaderVersionCase>
{
};

// The fixed start of the message. The text of the caught exception follows it, and for a failed
// std::stoi that text begins with "stoi" in the common standard libraries.
const char* const kUnparsable =
    "Error while checking if the current plugin's version is compatible with the preset's version";

// Only the number before the first dot counts: "2.9" gives 2, which is within the limit of 2,
// while "3.1.0" gives 3 and is refused. A version without a dot is not checked, so "3" and the
// empty text pass. ".5" has nothing before its dot and 99999999999 exceeds an int, so std::stoi
// throws for both. " 2.1" passes because std::stoi skips leading spaces. Instrument 105 supports
// major version 0, so even 1.0 is too new for it.
const LoaderVersionCase kVersionCases[] = {
    {"3.1.0", 12, PresetLoader::kRefused, "Error instrument preset version mismatch: 3 > 2"},
    {"2.9", 12, PresetLoader::kLoaded, ""},
    {"2.13.4.6366", 12, PresetLoader::kLoaded, ""},
    {"3", 12, PresetLoader::kLoaded, ""},
    {"", 12, PresetLoader::kLoaded, ""},
    {".5", 12, PresetLoader::kRefused, std::string(kUnparsable) + "stoi"},
    {"x.1", 12, PresetLoader::kRefused, std::string(kUnparsable) + "stoi"},
    {" .1", 12, PresetLoader::kRefused, kUnparsable},
    {"99999999999.1", 12, PresetLoader::kRefused, std::string(kUnparsable) + "stoi"},
    {" 2.1", 12, PresetLoader::kLoaded, ""},
    {"1.0", 105, PresetLoader::kRefused, "Error instrument preset version mismatch: 1 > 0"},
};
} // namespace

TEST_P(PresetLoaderVersionTest, TheMajorVersionIsCheckedAgainstTheProductTable)
{
    const LoaderVersionCase& row = GetParam();
    const std::string path = Write(MakeLoaderPreset("Warm", "Pads", row.mInstrument, row.mVersion));
    PresetData preset;
    LogCapture capture;
    EXPECT_EQ(mLoader.InitPresetToLoad(Request(path, 0, row.mInstrument), preset, false),
              row.mResult)
        << capture.Dump();
    // A passing version must leave the log free of errors. A refused one must empty the output
    // preset, name its reason in the log and end the wait.
    if (row.mResult == PresetLoader::kLoaded)
    {
        EXPECT_EQ(preset.id.name, "Warm");
        EXPECT_EQ(capture.Count("Error"), 0u) << capture.Dump();
    }
    else
    {
        EXPECT_TRUE(preset == PresetData());
        EXPECT_TRUE(capture.Contains("preset", LogLevel::Error, row.mLog)) << capture.Dump();
        EXPECT_FALSE(mLoader.IsPresetWaiting());
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, PresetLoaderVersionTest, ::testing::ValuesIn(kVersionCases));

TEST_F(PresetLoaderTest, AForbiddenInstrumentIsRefused)
{
    // The preset itself and its first child are instrument 12, the second child is 200. Id 200
    // adds no name to the description, but the ban compares ids and looks into the children, so
    // forbidding 200 is still noticed.
    PresetData described = MakeLoaderPreset("Warm", "Pads", 12, "2.0");
    PresetDataId part;
    part.instrumentId = 12;
    described.children.push_back(part);
    part.instrumentId = 200;
    described.children.push_back(part);
    EXPECT_EQ(PresetLoader::DescribeInstruments(described), "Veltrane, Veltrane, ");
    EXPECT_FALSE(mLoader.HasForbiddenInstrument(described));
    mLoader.ForbidInstrument(200);
    EXPECT_TRUE(mLoader.HasForbiddenInstrument(described));

    mLoader.ForbidInstrument(12);
    const std::string path = Write(MakeLoaderPreset("Warm", "Pads", 12, "2.0"));
    PresetData preset;
    LogCapture capture;
    // The file holds instrument 12 alone, so the ban on 12 causes this refusal and not the earlier
    // one on 200.
    EXPECT_EQ(mLoader.InitPresetToLoad(Request(path), preset, false), PresetLoader::kRefused);
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "Error preset includes forbidden instrument: Veltrane"));
    EXPECT_EQ(preset.id.name, "Warm") << "what was read stays";
}

TEST_F(PresetLoaderTest, APlaylistHostPresetLoadedIntoASingleProductBecomesItsPartOne)
{
    // The playlist mark, the 1 passed here, lets a host preset into a single product. Part 1 is
    // instrument 12, the same as the target, so its name, pack and instrument become those of the
    // result.
    const std::string path = Write(MakeHostPreset(12, 1));
    PresetData preset;
    LogCapture capture;
    EXPECT_EQ(mLoader.InitPresetToLoad(Request(path), preset, false), PresetLoader::kLoaded)
        << capture.Dump();
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Warning,
                                 "Loading a playlist Calvenor preset into a single product: "
                                 "automatic conversion done"));
    EXPECT_EQ(preset.id.instrumentId, 12);
    EXPECT_EQ(preset.id.name, "Inner");
    EXPECT_EQ(preset.id.pack, "InnerBank");

    // Same name and pack as before, so this write replaces the first file. Part 1 is now
    // instrument 13 while the target is still 12: the conversion takes place, but its result does
    // not fit and is refused. The log is cleared first so that the match must come from this load.
    const std::string other = Write(MakeHostPreset(13, 1));
    capture.Clear();
    EXPECT_EQ(mLoader.InitPresetToLoad(Request(other), preset, false), PresetLoader::kRefused);
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "Preset converted coming from instrument Product 13"))
        << capture.Dump();
}

TEST_F(PresetLoaderTest, ASinglePresetLoadedIntoTheHostBecomesItsPartOne)
{
    const std::string path = Write(MakeLoaderPreset("Warm", "Pads", 12, "2.0"));
    PresetData whole;
    // Part 0 with host target 60 wraps the preset in a new host preset of Single mode, with the
    // file's preset as first child and both effect selectors added. The manager's current preset
    // plays no role, so it is not marked as modified.
    ASSERT_EQ(mLoader.InitPresetToLoad(Request(path, 0, 60), whole, false), PresetLoader::kLoaded);
    EXPECT_EQ(whole.id.instrumentId, 60);
    EXPECT_EQ(whole.id.mode, PresetDataId::eMode_Single);
    ASSERT_FALSE(whole.children.empty());
    EXPECT_EQ(whole.children[0].instrumentId, 12);
    EXPECT_EQ(whole.parameters.count("FX1_SELECTOR"), 1u);
    EXPECT_EQ(whole.parameters.count("FX2_SELECTOR"), 1u);
    EXPECT_FALSE(mManager.mModified);

    PresetData part;
    // Loading the same file into part 1 gives a host preset in Multi mode although the request
    // names target 12. This changes the current preset, so the manager is told that part 1 was
    // modified.
    ASSERT_EQ(mLoader.InitPresetToLoad(Request(path, 1), part, false), PresetLoader::kLoaded);
    EXPECT_EQ(part.id.instrumentId, 60);
    EXPECT_EQ(part.id.mode, PresetDataId::eMode_Multi);
    EXPECT_EQ(part.children.at(0).name, "Warm");
    EXPECT_EQ(mManager.mCalls, std::vector<std::string>{"MarkCurrentPresetModified 1"});
    EXPECT_TRUE(mManager.mOpened.size() == 1u) << "only whole presets count as opened";
}

TEST_F(PresetLoaderTest, AWholePresetThatPassesIsRecordedAsOpenedWithSlashes)
{
    // A backslash is an ordinary file name character here; the catalogue keys use "/".
    const fs::path path = mTemp.Path() / "Pads" / "Wa\\rm";
    PresetData written = MakeLoaderPreset("Wa\\rm", "Pads", 12, "2.0");
    ASSERT_TRUE(PresetData::WritePresetFile(path, written));

    PresetData first = MakeLoaderPreset("First", "Pads", 12, "2.0");
    const std::string firstPath = Write(first);
    PresetData loaded;
    // A complete first load, both steps, so that there is a last loaded path for the next request
    // to clear.
    ASSERT_EQ(mLoader.InitPresetToLoad(Request(firstPath), loaded, false), PresetLoader::kLoaded);
    ASSERT_TRUE(mLoader.LoadCheckedPreset(Request(firstPath), loaded));
    EXPECT_EQ(mLoader.GetLastLoadedPath(), firstPath);

    PresetLoadRequest request = Request(path.string());
    request.mReadMode = 0;
    PresetData preset;
    ASSERT_EQ(mLoader.InitPresetToLoad(request, preset, false), PresetLoader::kLoaded);
    // The slashes are changed just for the recorded path. The last loaded path, checked further
    // down, keeps the backslash of the request.
    EXPECT_EQ(mManager.mOpened.back(), (mTemp.Path() / "Pads" / "Wa/rm").string());
    // The checked load is not finished yet: the earlier path is already gone, and the new one
    // appears once LoadCheckedPreset succeeds.
    EXPECT_EQ(mLoader.GetLastLoadedPath(), "");
    EXPECT_TRUE(mLoader.IsPresetWaiting());
    ASSERT_TRUE(mLoader.LoadCheckedPreset(request, preset));
    EXPECT_EQ(mLoader.GetLastLoadedPath(), path.string());
    EXPECT_FALSE(mLoader.IsPresetWaiting());
}

TEST_F(PresetLoaderTest, HandingOverChecksTheIdentityAndTellsListenersOfSynchronousLoads)
{
    // An empty pack and an empty path are each enough to stop the hand-over before the manager is
    // called.
    PresetData noBank = MakeLoaderPreset("Warm", "", 12, "2.0");
    EXPECT_FALSE(mLoader.LoadCheckedPreset(Request("/some/path"), noBank));
    PresetData preset = MakeLoaderPreset("Warm", "Pads", 12, "2.0");
    EXPECT_FALSE(mLoader.LoadCheckedPreset(Request(""), preset));
    EXPECT_TRUE(mManager.mCalls.empty());

    // Asynchronous: the manager's answer, nothing else, and no complaint about the browser.
    mManager.mHasBrowser = false;
    // Answering false shows that the return value is the manager's own. mNotify is set as well,
    // yet an asynchronous load does not call NotifyListeners.
    mManager.mAnswer = false;
    PresetLoadRequest async = Request("/some/path");
    async.mAsync = 1;
    async.mNotify = true;
    LogCapture capture;
    EXPECT_NO_THROW(EXPECT_FALSE(mLoader.LoadCheckedPreset(async, preset)));
    EXPECT_EQ(mManager.mCalls, std::vector<std::string>{"RequestPresetLoad Warm"});
    EXPECT_EQ(capture.Count("Browser Controller"), 0u);

    // Synchronous without a browser: logged, and the manager's answer stands.
    mManager.mCalls.clear();
    mManager.mAnswer = true;
    // mAsync keeps its default here, which makes the load synchronous. The log still covers the
    // call above, but that one was shown to add no browser message, so the message must come from
    // this call.
    PresetLoadRequest sync = Request("/some/path");
    sync.mNotify = true;
    EXPECT_NO_THROW(EXPECT_TRUE(mLoader.LoadCheckedPreset(sync, preset)));
    EXPECT_EQ(mManager.mCalls,
              (std::vector<std::string>{"RequestPresetLoad Warm", "NotifyListeners"}));
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "The preset Browser Controller hasn't been created yet"));
}

namespace
{
/** Records which preparation LoadPreset chose. */
class PreparingWrapper : public RecordingWrapper
{
public:
    using RecordingWrapper::RecordingWrapper;

    // Neither override calls the base class, so the wrapper just records which selection was asked
    // for.
    void SelectStateParameters() override { mEvents.push_back("SelectStateParameters"); }

    void SelectPresetParametersForLoad() override
    {
        mEvents.push_back("SelectPresetParametersForLoad");
    }
};
} // namespace

TEST_F(PresetLoaderTest, LoadPresetPreparesTheWrapperThenRefusesAPresetWithoutName)
{
    PreparingWrapper wrapper(&mManager);
    PresetData unnamed = MakeLoaderPreset("", "Pads", 12, "2.0");
    LogCapture capture;
    // The fourth argument picks the preparation: true selects the state parameters, false the
    // preset parameters. The event is there although the load fails, so the name is checked after
    // the wrapper is prepared. The pack is set, which shows that a missing name alone is enough to
    // refuse.
    EXPECT_FALSE(PresetLoader::LoadPreset(unnamed, 0, wrapper, true, 0));
    EXPECT_EQ(wrapper.mEvents, std::vector<std::string>{"SelectStateParameters"});
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "can not load a preset that has no bank nor preset name : " +
                                     unnamed.id.ToString()));
}

TEST_F(PresetLoaderTest, LoadPresetAppliesAndLogsItsTimeWithEveryPart)
{
    PreparingWrapper wrapper(&mManager);
    PresetData preset = MakeHostPreset(12, 0);
    // Differs from the 0.25 that the helper sets, so the live value proves that this preset was
    // applied.
    preset.parameters["Voice1_Cut"] = 0.75f;
    LogCapture capture;
    EXPECT_TRUE(PresetLoader::LoadPreset(preset, 0, wrapper, false, 0));
    EXPECT_EQ(wrapper.mEvents.front(), "SelectPresetParametersForLoad");
    EXPECT_FLOAT_EQ(wrapper.mLive[1], 0.75f);
    // The expected text has the preset's id followed by a line for each child, the empty part 2
    // included. Both children have the default mode, hence "Single" twice.
    const std::string label = "PresetLoader::LoadPreset " + preset.id.ToString() + "\n Single - " +
                              preset.children[0].ToString() + "\n Single - " +
                              preset.children[1].ToString() + " : ";
    bool found = false;
    for (const auto& line : capture.Lines())
    {
        // The measured time differs from run to run, so the test checks the text before it and the
        // " ms" at the end. The size check must come before compare, because size() - 3 would wrap
        // around on a shorter text.
        if (line.mCategory == "timing" && line.mLevel == LogLevel::Info &&
            line.mText.find(label) != std::string::npos && line.mText.size() > 3 &&
            line.mText.compare(line.mText.size() - 3, 3, " ms") == 0)
        {
            found = true;
        }
    }
    EXPECT_TRUE(found) << capture.Dump();
}
