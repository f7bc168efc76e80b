/*
 * Exercises a local preset manager built from generated GUI XML against real files in temp folders
 * and a test parameter model. The fixture connects the model's change callback to a recording undo
 * history, so a load can be checked for its values, its transaction and its reversal. Tests
 * usually write preset files, call Build or BuildStandard, act through M(), and then look at the
 * model, the logs or the saved file. Presets are addressed by one index that runs through the
 * factory list first and then the user list. Record ids inside a preset file are positions in a
 * target's parameter list, not model ids.
 */
#include "MultiColumnBrowser/LocalPresetManager.h"

#include "ActionsTestBuilder.h"
#include "CException.h"
#include "FolderOnlySamplesManager.h"
#include "LogCapture.h"
#include "MultiColumnBrowser/FileBrowserWidgets.h"
#include "Preset/IPresetManager.h"
#include "Preset/SafeFileWrite.h"
#include "Resources.h"
#include "ScopedLocale.h"
#include "StandInUndoSystem.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "widgets/basic/BasicWidgets.h"

#include <boost/any.hpp>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <sstream>

namespace Kestavo::LocalPresetManagerTest
{
namespace
{
using namespace JuceKestavoLib;
using namespace JuceKestavoLib::DeclarativeUI;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Strings = std::vector<std::string>;

// An undo history of transactions: the values each one changed, restored in reverse order by
// Undo. The log reads "Begin <name> reverse=<0|1>", "End".
class TransactionUndo : public TestSupport::StandInUndoSystem
{
public:
    // The state of one parameter before a change. Number and data are both kept, so Undo needn't
    // know which kind of parameter it restores.
    struct Change
    {
        int32_t mId;
        float mBefore;
        std::vector<uint8_t> mDataBefore;
    };

    // The base class is called first so that its own state is kept up to date; Record relies on
    // the inherited mOpen. Each begin adds a step of its own.
    void BeginTransaction(const std::string& name, bool reverse) override
    {
        StandInUndoSystem::BeginTransaction(name, reverse);
        mLog.push_back("Begin " + name + " reverse=" + (reverse ? "1" : "0"));
        mSteps.push_back({name, {}});
    }

    void EndTransaction(bool merge) override
    {
        StandInUndoSystem::EndTransaction(merge);
        mLog.push_back("End");
    }

    // Changes made while no transaction is open are dropped, so a step holds just what happened
    // between its begin and end.
    void Record(Change change)
    {
        if (mOpen && !mSteps.empty())
        {
            mSteps.back().second.push_back(std::move(change));
        }
    }

    // Needs at least one step in mSteps. Going backwards matters when a parameter changed twice in
    // a step: for 0.25 to 0.5 to 0.75 the records are 0.25 and 0.5, and restoring 0.5 first and
    // 0.25 last ends at the true start value.
    void Undo(TestSupport::TestParameterControllerGenerator& model)
    {
        const auto& changes = mSteps.back().second;
        for (auto it = changes.rbegin(); it != changes.rend(); ++it)
        {
            model.Parameter(it->mId).mValue = it->mBefore;
            model.Parameter(it->mId).mData = it->mDataBefore;
        }
        mSteps.pop_back();
    }

    Strings mLog;
    // One entry per transaction, as its name and its changes from oldest to newest.
    std::vector<std::pair<std::string, std::vector<Change>>> mSteps;
};

// Supplies just what the tests watch: the undo system to use and a log of the loading flag. The
// other overrides do nothing or return fixed answers.
class LocalPresets : public IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t) const override { return "Strings 1.0"; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    IUndoSystem* GetUndoManager() const override { return mUndo; }

    // Logs each call instead of keeping a state, so a test can see that the flag went on and off
    // exactly once in a load.
    void SetLocalPresetLoading(bool loading) override
    {
        mFlagLog.push_back(loading ? "on" : "off");
    }

    // Not owned. The fixture's constructor points it at its own undo history.
    IUndoSystem* mUndo = nullptr;
    Strings mFlagLog;
};

// A handler widget that records what it is told.
class Handler : public SmartComponent, public LocalPresetGuiHandler
{
public:
    using SmartComponent::SmartComponent;

    // Stores target and name as one string, so target 1 with "Glass" reads "1:Glass".
    void OnPresetNameChanged(int32_t target, const std::string& name) override
    {
        mSeen.push_back(std::to_string(target) + ":" + name);
    }

    Strings mSeen;
};

// The ids run from 1 to kRelease without a gap, and Snapshot counts on that. A parameter added
// beyond kRelease needs the loop bound there moved too.
constexpr int32_t kAttackParam = 1;
constexpr int32_t kDecay = 2;
constexpr int32_t kWave = 3;
constexpr int32_t kTable = 4;
constexpr int32_t kSample = 5;
constexpr int32_t kNameParam = 6;
constexpr int32_t kQuiet = 7;
constexpr int32_t kRelease = 8;

// The parameter model: ATTACK, DECAY, RELEASE (defaults 0.5), WAVE (Saw, Square, Pulse),
// TABLE (4 data bytes), SAMPLE (a sample path), NAME (the preset name, 16 bytes) and QUIET (not
// saved in presets). Presets go below a temp resources folder; the user's below a temp data root.
class LocalPresetManagerTest : public ::testing::Test
{
protected:
    LocalPresetManagerTest()
    {
        ::setenv("VELTRANE_DATA_ROOT", (mTemp.Path() / "data").c_str(), 1);
        Resources::ReleaseInstance();
        for (auto [id, name] :
             {std::pair{kAttackParam, "ATTACK"}, {kDecay, "DECAY"}, std::pair{kRelease, "RELEASE"}})
        {
            // A current value of 0.25 against a default of 0.5 lets a test tell a parameter left
            // alone from one reset to its default.
            TestSupport::TestParameter& parameter = mModel.AddParameter(id, name);
            parameter.mValue = 0.25f;
            parameter.mDefault = 0.5f;
        }
        TestSupport::TestParameter& wave = mModel.AddParameter(kWave, "WAVE");
        wave.mItems = {"Saw", "Square", "Pulse"};
        TestSupport::TestParameter& table = mModel.AddParameter(kTable, "TABLE");
        table.mIsData = true;
        table.mDataLength = 4;
        table.mData = {1, 2, 3, 4};
        TestSupport::TestParameter& sample = mModel.AddParameter(kSample, "SAMPLE");
        sample.mIsData = true;
        sample.mIsFilePath = true;
        sample.mDataLength = 256;
        TestSupport::TestParameter& name = mModel.AddParameter(kNameParam, "NAME");
        name.mIsData = true;
        name.mDataLength = 16;
        name.mData.assign(16, 0);
        // With this flag the parameter is left out of saves: the first target of BuildStandard
        // controls seven parameters, and a save writes six records.
        mModel.AddParameter(kQuiet, "QUIET").mFlags = 0x8u;
        mPresets.mUndo = &mUndo;
        // Runs once the parameter already holds its new value, so the old one has to come from
        // mLast. Recording comes before mLast is refreshed; the other way round the new value
        // would be stored as the one to restore.
        mModel.mOnChange = [this](int32_t id)
        {
            TestSupport::TestParameter& parameter = mModel.Parameter(id);
            mUndo.Record({id, mLast[id].first, mLast[id].second});
            mLast[id] = {parameter.mValue, parameter.mData};
        };
    }

    ~LocalPresetManagerTest() override
    {
        // The builder holds a raw pointer to the root and so is destroyed before it.
        mBuilder.reset();
        mRoot.reset();
        Resources::ReleaseInstance();
        ::unsetenv("VELTRANE_DATA_ROOT");
    }

    // Fills mLast with the present state. Tests write to parameter fields directly before Build,
    // and without this an undo would restore values from before those writes.
    void Snapshot()
    {
        for (int32_t id = 1; id <= kRelease; ++id)
        {
            mLast[id] = {mModel.Parameter(id).mValue, mModel.Parameter(id).mData};
        }
    }

    // The attributes and blocks go into the manager element, the components into the GUI part of
    // the document. Each call replaces the earlier tree, so a reference from M() doesn't survive
    // it.
    bool Build(const std::string& attributes, const std::string& blocks,
               const std::string& components = {})
    {
        mBuilder.reset();
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setSize(400, 300);
        mBuilder = std::make_unique<TestSupport::ActionsTestBuilder>(mRoot.get(), mModel);
        RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
        RegisterFileBrowserWidgets(mBuilder->GetCreatorCatalogue());
        // Presets and samples manager are handed over before BuildUI. A test that wants a samples
        // manager therefore sets mSamples before it calls Build.
        mBuilder->mPresets = &mPresets;
        mBuilder->GetShared().SetSamplesManager(mSamples);
        mBuilder->mPluginComponents = [](const XmlNode* node,
                                         const std::string& name) -> std::unique_ptr<SmartComponent>
        {
            if (std::string_view(node->name(), node->name_size()) == "handler")
            {
                return std::make_unique<Handler>(name);
            }
            return nullptr;
        };
        // The manager turns this into the sibling folder "bundle/resources", which is where
        // Factory() points.
        mBuilder->GetShared().SetResourcesFolder(PathOf(mTemp.Path() / "bundle" / "res"));
        const std::string path = TestSupport::WriteGuiDocument(
            mTemp, components,
            R"(<localpresetmanager title="LPM" extension="lpst" path="env" )" + attributes + ">" +
                blocks + "</localpresetmanager>");
        // Taken before the UI is built, so that a change made during the build is also measured
        // against the right old value.
        Snapshot();
        return mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr);
    }

    static std::string PathOf(const std::filesystem::path& path) { return path.string(); }

    // Two targets: ATTACK, DECAY, WAVE, TABLE, SAMPLE, RELEASE, QUIET; and ATTACK alone.
    bool BuildStandard(const std::string& attributes = {})
    {
        // Record ids for target 0 follow this order: ATTACK 0, DECAY 1, WAVE 2, TABLE 3, SAMPLE 4,
        // RELEASE 5, QUIET 6. Tests write these numbers into their files, so reordering the list
        // changes what they load. Target 1 has no name parameter.
        return Build(attributes,
                     R"(<controlled-block preset-name-param="NAME"><controlled param="ATTACK"/>)"
                     R"(<controlled param="DECAY"/><controlled param="WAVE"/>)"
                     R"(<controlled param="TABLE"/><controlled param="SAMPLE"/>)"
                     R"(<controlled param="RELEASE"/><controlled param="QUIET"/>)"
                     R"(</controlled-block><controlled-block><controlled param="ATTACK"/>)"
                     R"(</controlled-block>)");
    }

    std::string Error() const { return TestSupport::BuildErrorText(*mBuilder); }

    // Throws instead of returning null, with the build errors in the text, so a test that skipped
    // its check on Build still fails with a reason.
    LocalPresetManager& M() const
    {
        auto* manager = dynamic_cast<LocalPresetManager*>(mBuilder->FindRegisteredAction("LPM"));
        if (manager == nullptr)
        {
            throw std::runtime_error("no manager: " + Error());
        }
        return *manager;
    }

    std::filesystem::path Factory() const
    {
        return mTemp.Path() / "bundle" / "resources" / "env" / "Factory";
    }

    std::filesystem::path User() const
    {
        return std::filesystem::path(Resources::GetInstance().GetUserDataFolder()) / "resources" /
               "env" / "User";
    }

    static void WriteText(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Gives an empty string for a file that can't be opened.
    static std::string ReadText(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A preset file of (id, value) records, "nb-params" = the record count unless given.
    static std::string PresetText(const std::vector<std::pair<std::string, std::string>>& records,
                                  const std::string& flag = "User", int declared = -1)
    {
        std::string text =
            R"(<?xml version="1.0" encoding="utf-8"?><rootnode>)"
            R"(<protection flag=")" +
            flag + R"("/><size nb-params=")" +
            std::to_string(declared < 0 ? static_cast<int>(records.size()) : declared) + R"("/>)";
        for (const auto& [id, value] : records)
        {
            text += "<param" + (id.empty() ? std::string() : " id=\"" + id + "\"") +
                    (value == "<none>" ? std::string() : " value=\"" + value + "\"") + "/>";
        }
        return text + "</rootnode>";
    }

    float Value(int32_t id) { return mModel.Parameter(id).mValue; }

    std::vector<uint8_t> Data(int32_t id) { return mModel.Parameter(id).mData; }

    // Cuts at the first zero byte: "Warm" followed by twelve zeros gives "Warm". Data without a
    // zero is returned whole.
    std::string DataText(int32_t id)
    {
        const std::vector<uint8_t> bytes = Data(id);
        std::string text(bytes.begin(), bytes.end());
        return text.substr(0, text.find('\0'));
    }

    // The connection isn't kept or cut here, so anything the slot captures has to outlive the last
    // load of the test. An ASSERT in this helper leaves the helper alone, not the calling test.
    void OnLoading(const std::function<void(int)>& slot)
    {
        RegistryEntry entry;
        ASSERT_TRUE(static_cast<Signals&>(M()).GetSignal("LocalPresetLoading", entry));
        boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)->connect(slot);
    }

    // Signature has to match the type stored for the slot exactly, since any_cast does no
    // conversion and throws on a mismatch. "LoadIdx" takes void(int), the stepping slots void().
    template <typename Signature, typename... Args>
    void Call(const std::string& slot, const Args&... args)
    {
        RegistryEntry entry;
        ASSERT_TRUE(dynamic_cast<Slots&>(M()).GetSlot(slot, entry)) << slot;
        boost::any_cast<std::function<Signature>>(entry.value)(args...);
    }

    // First member, so JUCE is up before the others are constructed and goes down after them.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mTemp;
    TestSupport::TestParameterControllerGenerator mModel;
    TransactionUndo mUndo;
    LocalPresets mPresets;
    std::map<int32_t, std::pair<float, std::vector<uint8_t>>> mLast;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<TestSupport::ActionsTestBuilder> mBuilder;
    // Null unless a test sets it, and not owned.
    ISamplesManager* mSamples = nullptr;
};

TEST_F(LocalPresetManagerTest, FactoryAndUserFoldersAreMadeAndListedInByteOrder)
{
    // The quoted name mixes a valid UTF-8 letter with a lone byte that is not valid UTF-8. It has
    // to come back byte for byte, so names can't be passed through a converting string type.
    for (const char* name : {"b", "Default", "A", "a", "Z", "Ctrl \"q\" \xC3\xA9t\xE9"})
    {
        WriteText(Factory() / (std::string(name) + ".lpst"), PresetText({}));
    }
    // Neither of these two files may be listed: the extension is matched by case, and subfolders
    // are off by default.
    WriteText(Factory() / "Upper.LPST", PresetText({}));
    WriteText(Factory() / "sub" / "Deep.lpst", PresetText({}));
    WriteText(User() / "mine.lpst", PresetText({}));
    WriteText(User() / "Mine.lpst", PresetText({}));
    WriteText(User() / "Default.lpst", PresetText({}));
    ASSERT_TRUE(BuildStandard()) << Error();
    // "Default" leads whatever its place in the order. The rest compare as bytes, which puts
    // capitals before small letters: A, C, Z, a, b.
    EXPECT_THAT(M().GetFactoryNames(),
                ElementsAre("Default", "A", "Ctrl \"q\" \xC3\xA9t\xE9", "Z", "a", "b"));
    EXPECT_THAT(M().GetUserNames(), ElementsAre("Default", "Mine", "mine"));
    EXPECT_EQ(M().GetUserFolder(), User());
    EXPECT_EQ(M().GetFactoryFolder(), Factory());
    EXPECT_EQ(M().GetFactoryPresetCount(), 6u);
}

TEST_F(LocalPresetManagerTest, SubfoldersFollowTheTopLevelOneLevelDeepAfterTheFirstScan)
{
    WriteText(Factory() / "Top.lpst", PresetText({}));
    WriteText(Factory() / "sub" / "b.lpst", PresetText({}));
    WriteText(Factory() / "sub" / "A.lpst", PresetText({}));
    WriteText(Factory() / "sub" / "deeper" / "x.lpst", PresetText({}));
    ASSERT_TRUE(BuildStandard(R"(show-subfolders="1")")) << Error();
    // The scan made while the declaration is read comes before "show-subfolders".
    EXPECT_THAT(M().GetFactoryNames(), ElementsAre("Top"));
    // A second scan is needed for the attribute to show. The indexes are then Top 0, sub/A 1 and
    // sub/b 2; the name for an index drops the folder, while the path keeps it.
    M().RescanPresets();
    EXPECT_THAT(M().GetFactoryNames(), ElementsAre("Top", "sub/A", "sub/b"));
    EXPECT_EQ(M().GetPresetNameFromIdx(1), "A");
    EXPECT_EQ(M().GetPresetPathFromIdx(2), PathOf(Factory() / "sub" / "b.lpst"));

    // Same files, no attribute: the subfolder stays hidden even after a rescan.
    ASSERT_TRUE(BuildStandard()) << Error();
    M().RescanPresets();
    EXPECT_THAT(M().GetFactoryNames(), ElementsAre("Top"));
}

TEST_F(LocalPresetManagerTest, WithoutTheFactoryFolderNoUserPresetIsListed)
{
    WriteText(User() / "mine.lpst", PresetText({}));
    ASSERT_TRUE(BuildStandard()) << Error();
    EXPECT_THAT(M().GetUserNames(), ElementsAre("mine"));
    // The user's file is still on disk afterwards. The user list empties because a scan that finds
    // no factory folder lists nothing at all.
    std::filesystem::remove_all(Factory());
    M().RescanPresets();
    EXPECT_TRUE(M().GetFactoryNames().empty());
    EXPECT_TRUE(M().GetUserNames().empty());
}

TEST_F(LocalPresetManagerTest, ALoadIsOneUndoStepThatRestoresEveryValue)
{
    // Set before the build so that Snapshot takes 1.0 as the value the undo has to bring back.
    mModel.Parameter(kWave).mValue = 1.0f;
    WriteText(
        Factory() / "Warm.lpst",
        PresetText({{"0", "0.750000"}, {"1", "0.125000"}, {"2", "0.500000"}, {"3", "CgsMDQ=="}}));
    ASSERT_TRUE(BuildStandard()) << Error();
    Strings signals;
    OnLoading([&](int on) { signals.push_back(std::to_string(on)); });
    ASSERT_TRUE(M().LoadPreset(0, 0)) << M().GetErrorText();
    EXPECT_FLOAT_EQ(Value(kAttackParam), 0.75f);
    EXPECT_FLOAT_EQ(Value(kDecay), 0.125f);
    EXPECT_FLOAT_EQ(Value(kWave), 0.5f);
    EXPECT_THAT(Data(kTable), ElementsAre(10, 11, 12, 13));
    // Beyond the records: numeric parameters go to their defaults, data stays.
    EXPECT_FLOAT_EQ(Value(kRelease), 0.5f);
    EXPECT_THAT(mUndo.mLog, ElementsAre("Begin Load Warm reverse=0", "End"));
    // One on and one off, so the flag is released at the end of the load. The "LocalPresetLoading"
    // signal below mirrors it with 1 and 0.
    EXPECT_THAT(mPresets.mFlagLog, ElementsAre("on", "off"));
    EXPECT_THAT(signals, ElementsAre("1", "0"));
    EXPECT_EQ(DataText(kNameParam), "Warm");
    EXPECT_THAT(M().GetCurrentPresetNames(), ElementsAre("Warm", ""));
    EXPECT_FALSE(M().IsLoading());

    // RELEASE had no record and was moved from 0.25 to its default 0.5. The undo has to bring that
    // back too, not just the values named in the file.
    mUndo.Undo(mModel);
    EXPECT_FLOAT_EQ(Value(kAttackParam), 0.25f);
    EXPECT_FLOAT_EQ(Value(kDecay), 0.25f);
    EXPECT_FLOAT_EQ(Value(kWave), 1.0f);
    EXPECT_FLOAT_EQ(Value(kRelease), 0.25f);
    EXPECT_THAT(Data(kTable), ElementsAre(1, 2, 3, 4));
}

TEST_F(LocalPresetManagerTest, TheHistoryDescriptionAndReverseFlagNameTheStep)
{
    WriteText(Factory() / "Warm.lpst", PresetText({{"0", "0.5"}}));
    ASSERT_TRUE(BuildStandard(R"(history-description="Envelope" reverse-undo="1")")) << Error();
    // Target 1 is loaded here, which shows that the step's name comes from the manager's attribute
    // and the preset, not from the target.
    ASSERT_TRUE(M().LoadPreset(0, 1));
    EXPECT_THAT(mUndo.mLog, ElementsAre("Begin Envelope Warm reverse=1", "End"));
    // Inside a caller's step the load opens none of its own.
    mUndo.BeginTransaction("Strip", false);
    ASSERT_TRUE(M().LoadPreset(0, 1));
    mUndo.EndTransaction(false);
    EXPECT_THAT(mUndo.mLog, ElementsAre("Begin Envelope Warm reverse=1", "End",
                                        "Begin Strip reverse=0", "End"));
}

// A load checks the whole file before it sets a parameter. In "novalue" the first record is fine
// and would set ATTACK to 0.9, yet the second one lacks a value and so the model isn't touched.
TEST_F(LocalPresetManagerTest, BadFilesSetNothing)
{
    struct Case
    {
        const char* mName;
        std::string mText;
        int32_t mError;
    };

    // A wrong or missing count gives 4, text that doesn't parse or lacks the root gives 3.
    // "novalue" fails with the error code still 0, so the return value has to be checked, not just
    // the code. Cutting at 80 characters ends the text inside the size element.
    const std::vector<Case> cases = {
        {"count", PresetText({{"0", "0.9"}}, "User", 2), 4},
        {"huge", PresetText({{"0", "0.9"}}, "User", 70000), 4},
        {"novalue", PresetText({{"0", "0.9"}, {"1", "<none>"}}), 0},
        {"nosize", R"(<rootnode><param id="0" value="0.9"/></rootnode>)", 4},
        {"truncated", PresetText({{"0", "0.9"}}).substr(0, 80), 3},
        {"noroot", R"(<other><param id="0" value="0.9"/></other>)", 3},
        {"deep", std::string(300, '<'), 3},
    };
    for (const Case& c : cases)
    {
        WriteText(Factory() / (std::string(c.mName) + ".lpst"), c.mText);
    }
    ASSERT_TRUE(BuildStandard()) << Error();
    for (const Case& c : cases)
    {
        // The list is sorted, so a case's place in the vector isn't its preset index. With just
        // factory presets involved, the place in this list is the index.
        const auto found =
            std::find(M().GetFactoryNames().begin(), M().GetFactoryNames().end(), c.mName);
        ASSERT_NE(found, M().GetFactoryNames().end()) << c.mName;
        // Cleared per case, so the check below sees calls made by this load and no others.
        mModel.mCalls.clear();
        TestSupport::LogCapture log;
        EXPECT_FALSE(M().LoadPreset(static_cast<size_t>(found - M().GetFactoryNames().begin()), 0))
            << c.mName;
        EXPECT_EQ(M().GetLastError(), c.mError) << c.mName;
        EXPECT_TRUE(mModel.mCalls.empty()) << c.mName;
        EXPECT_FLOAT_EQ(Value(kAttackParam), 0.25f) << c.mName;
        EXPECT_FALSE(M().IsLoading());
    }
    // No transaction was begun either, so a failed load leaves no empty step in the history.
    EXPECT_TRUE(mUndo.mLog.empty());
}

// Single bad records don't fail the load, unlike a broken structure. A refused number leaves the
// parameter at 0.25 instead of the default 0.5, because it does have a record; the default is for
// parameters without one.
TEST_F(LocalPresetManagerTest, RecordsOutsideTheListAreIgnoredAndBadValuesRefused)
{
    WriteText(Factory() / "Odd.lpst", PresetText({{"-1", "0.9"},
                                                  {"99", "0.9"},
                                                  {"1", "nan"},
                                                  {"3", "@@@@AAAA"},
                                                  {"0", "1e999"},
                                                  {"", "0.75"}}));
    ASSERT_TRUE(BuildStandard()) << Error();
    TestSupport::LogCapture log;
    ASSERT_TRUE(M().LoadPreset(0, 0));
    EXPECT_FLOAT_EQ(Value(kAttackParam), 0.25f); // "1e999" is no finite number
    EXPECT_FLOAT_EQ(Value(kDecay), 0.25f);       // nor is "nan"
    // The record without "id" stands at its ordinal, 5: RELEASE.
    EXPECT_FLOAT_EQ(Value(kRelease), 0.75f);
    // Bad Base64: nothing decoded, brought to the parameter's size.
    EXPECT_THAT(Data(kTable), ElementsAre(0, 0, 0, 0));
    EXPECT_TRUE(log.Contains("Local Preset Manager", LogLevel::Error,
                             " Error while reading preset (bad data for param index 3 - name "
                             "TABLE)"));
}

TEST_F(LocalPresetManagerTest, ALoadDuringALoadChangesNothing)
{
    WriteText(Factory() / "A.lpst", PresetText({{"0", "0.75"}}));
    WriteText(Factory() / "B.lpst", PresetText({{"0", "0.125"}}));
    ASSERT_TRUE(BuildStandard()) << Error();
    // Starts as true so that the later check also proves the inner load ran and was refused.
    bool nested = true;
    OnLoading(
        [&](int on)
        {
            if (on == 1)
            {
                // Called while the outer load is still announcing its start, before that load has
                // ended. B would set 0.125, so the 0.75 below shows that A went through
                // undisturbed.
                nested = M().LoadPreset(1, 0);
            }
        });
    ASSERT_TRUE(M().LoadPreset(0, 0));
    EXPECT_FALSE(nested);
    EXPECT_FLOAT_EQ(Value(kAttackParam), 0.75f);
    EXPECT_EQ(M().GetCurrentPresetIndex(), 0u);
}

TEST_F(LocalPresetManagerTest, SamplePathsLiveBelowTheUserSamplesFolder)
{
    // The file holds a path relative to the samples folder. Backslashes are read as separators, so
    // it loads as "/samples/Strings/Cello.wav".
    WriteText(Factory() / "S.lpst", PresetText({{"4", "Strings\\Cello.wav"}}));
    WriteText(Factory() / "Up.lpst", PresetText({{"4", "a/../../etc/passwd"}}));
    TestSupport::FolderOnlySamplesManager samples("/samples/");
    mSamples = &samples;
    ASSERT_TRUE(BuildStandard()) << Error();
    ASSERT_TRUE(M().LoadPreset(0, 0));
    EXPECT_EQ(DataText(kSample), "/samples/Strings/Cello.wav");
    TestSupport::LogCapture log;
    // The climbing path is refused for SAMPLE alone: the load as a whole still succeeds, the old
    // path stays and an error is logged.
    ASSERT_TRUE(M().LoadPreset(1, 0));
    EXPECT_EQ(DataText(kSample), "/samples/Strings/Cello.wav");
    EXPECT_TRUE(log.Contains("Local Preset Manager", LogLevel::Error, "SAMPLE"));

    // Saving is the reverse: the folder is taken off again and the separator written is a forward
    // slash.
    ASSERT_TRUE(M().SavePreset("Mine", 0, false));
    EXPECT_THAT(ReadText(User() / "Mine.lpst"),
                HasSubstr(R"(<param id="4" value="Strings/Cello.wav"/>)"));
    // A sample outside the folder has no relative form, so the save writes an empty value and
    // still succeeds.
    const std::string outside = "/elsewhere/x.wav";
    mModel.Parameter(kSample).mData.assign(outside.begin(), outside.end());
    ASSERT_TRUE(M().SavePreset("Mine", 0, false));
    EXPECT_THAT(ReadText(User() / "Mine.lpst"), HasSubstr(R"(<param id="4" value=""/>)"));
}

TEST_F(LocalPresetManagerTest, ASaveWritesTheFileFormatAndIsListed)
{
    // 0.5 on a list of three items is the middle one, hence mapped-value "Square" in the file.
    mModel.Parameter(kWave).mValue = 0.5f;
    ASSERT_TRUE(BuildStandard(R"(verbose-save="1")")) << Error();
    ASSERT_TRUE(M().SavePreset("Bright \"1\" \xC3\xA9", 0, true)) << M().GetErrorText();
    // Compared as a whole, so tabs, attribute order and the two line ends at the close are part of
    // the format. Data parameters carry no mapped-value, SAMPLE is empty because no path was set,
    // and QUIET is absent.
    EXPECT_EQ(
        ReadText(User() / "Bright \"1\" \xC3\xA9.lpst"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<rootnode>\n"
        "\t<protection flag=\"User\"/>\n"
        "\t<size nb-params=\"6\"/>\n"
        "\t<param param-name=\"ATTACK\" mapped-value=\"0.250000\" id=\"0\" value=\"0.250000\"/>\n"
        "\t<param param-name=\"DECAY\" mapped-value=\"0.250000\" id=\"1\" value=\"0.250000\"/>\n"
        "\t<param param-name=\"WAVE\" mapped-value=\"Square\" id=\"2\" value=\"0.500000\"/>\n"
        "\t<param param-name=\"TABLE\" id=\"3\" value=\"AQIDBA==\"/>\n"
        "\t<param param-name=\"SAMPLE\" id=\"4\" value=\"\"/>\n"
        "\t<param param-name=\"RELEASE\" mapped-value=\"0.250000\" id=\"5\" value=\"0.250000\"/>\n"
        "</rootnode>\n\n");
    EXPECT_THAT(M().GetUserNames(), ElementsAre("Bright \"1\" \xC3\xA9"));
    EXPECT_EQ(DataText(kNameParam), "Bright \"1\" \xC3\xA9");
    // Saved values come back.
    mModel.Parameter(kAttackParam).mValue = 0.9f;
    // There are no factory presets here, so index 0 is the user preset just saved.
    ASSERT_TRUE(M().LoadPreset(0, 0)) << M().GetErrorText();
    EXPECT_FLOAT_EQ(Value(kAttackParam), 0.25f);
}

TEST_F(LocalPresetManagerTest, NumbersAreWrittenAndReadInTheCLocaleWhateverTheHostSets)
{
    // German writes a decimal comma. Number code that followed the host's locale would write
    // "0,500000" or stop reading "0.500000" at the point.
    KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8");
    WriteText(Factory() / "Half.lpst", PresetText({{"0", "0.500000"}}));
    ASSERT_TRUE(BuildStandard()) << Error();
    ASSERT_TRUE(M().LoadPreset(0, 1));
    EXPECT_FLOAT_EQ(Value(kAttackParam), 0.5f);
    // The save goes to the user folder, so it doesn't clash with the factory preset of the same
    // name.
    ASSERT_TRUE(M().SavePreset("Half", 1, false));
    EXPECT_THAT(ReadText(User() / "Half.lpst"), HasSubstr(R"(<param id="0" value="0.500000"/>)"));
}

TEST_F(LocalPresetManagerTest, SaveAllTargetsCoversEveryTargetAndLongSamplePathsAreCut)
{
    WriteText(Factory() / "Long.lpst", PresetText({{"4", std::string(300, 'x')}}));
    TestSupport::FolderOnlySamplesManager samples("/s/");
    mSamples = &samples;
    ASSERT_TRUE(BuildStandard(R"(save-all-targets="1")")) << Error();
    // Target 1 is asked for, yet both targets are written. ATTACK belongs to both and is counted
    // twice.
    ASSERT_TRUE(M().SavePreset("All", 1, false));
    // Six saved parameters of the first target (QUIET is not saved in presets), then ATTACK.
    EXPECT_THAT(ReadText(User() / "All.lpst"), HasSubstr(R"(<size nb-params="7"/>)"));
    // Target 1 holds ATTACK alone, but record 4 still reaches SAMPLE: with this attribute, ids
    // count through the joined list of the targets. The limit includes the folder, so "/s/" takes
    // three bytes and the rest is left for the name.
    ASSERT_TRUE(M().LoadPreset(0, 1));
    EXPECT_EQ(DataText(kSample),
              "/s/" + std::string(LocalPresetManager::kMaxSamplePathBytes - 3, 'x'));
}

TEST_F(LocalPresetManagerTest, AnExistingNameIsReplacedOnlyWhenAsked)
{
    WriteText(User() / "Mine.lpst", "old");
    ASSERT_TRUE(BuildStandard()) << Error();
    // The last argument set to true refuses an existing name with error 6 and leaves the file as
    // it was; false replaces it.
    EXPECT_FALSE(M().SavePreset("Mine", 1, true));
    EXPECT_EQ(M().GetLastError(), 6);
    EXPECT_EQ(ReadText(User() / "Mine.lpst"), "old");
    ASSERT_TRUE(M().SavePreset("Mine", 1, false));
    EXPECT_THAT(ReadText(User() / "Mine.lpst"), HasSubstr(R"(<size nb-params="1"/>)"));
    // Nothing but the file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(User()),
                            std::filesystem::directory_iterator()),
              1);
}

// The temporary file of a save, taken away just before it would replace the preset.
std::filesystem::path gSaveFolder;

// Used as a hook between writing the temporary file and renaming it. It takes no arguments, so the
// folder reaches it through gSaveFolder, which has to be set before the hook is installed.
void DropTemporaryFiles()
{
    for (const auto& entry : std::filesystem::directory_iterator(gSaveFolder))
    {
        if (entry.path().filename() != "Mine.lpst")
        {
            std::filesystem::remove(entry.path());
        }
    }
}

TEST_F(LocalPresetManagerTest, AFailedSaveKeepsTheOldFile)
{
    WriteText(User() / "Mine.lpst", PresetText({{"0", "0.5"}}));
    ASSERT_TRUE(BuildStandard()) << Error();
    // With the temporary file gone the rename has nothing to move, which makes the save fail at
    // its last step with the old preset still in place.
    gSaveFolder = User();
    SafeFileWrite::SetBeforeRenameHook(&DropTemporaryFiles);
    TestSupport::LogCapture log;
    const bool saved = M().SavePreset("Mine", 0, false);
    // Cleared right after the save, before the checks, since the hook isn't tied to this test and
    // would also run in later saves.
    SafeFileWrite::SetBeforeRenameHook(nullptr);
    EXPECT_FALSE(saved);
    EXPECT_EQ(M().GetLastError(), 7);
    // The old preset is complete, byte for byte, so the save doesn't write into the target file
    // before the rename.
    EXPECT_EQ(ReadText(User() / "Mine.lpst"), PresetText({{"0", "0.5"}}));
    EXPECT_TRUE(log.Contains("Local Preset Manager", LogLevel::Error, " Failed to save preset "));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(User()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(LocalPresetManagerTest, UnsafeNamesWriteNothing)
{
    ASSERT_TRUE(BuildStandard()) << Error();
    // The last name is built with its length, 3, to keep the zero byte inside; without it the
    // string would end after "a" and be a valid name.
    for (const std::string& name :
         {std::string(), std::string(".."), std::string("."), std::string("../x"),
          std::string("a/b"), std::string("a\\b"), std::string("a\0b", 3)})
    {
        EXPECT_FALSE(M().SavePreset(name, 0, false)) << name;
        EXPECT_EQ(M().GetLastError(), 8) << name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(User()));

    // One folder level becomes allowed with this attribute, matching the depth a scan lists.
    // "a/b/c" has two levels and is still refused, as is climbing out.
    ASSERT_TRUE(BuildStandard(R"(show-subfolders="1")")) << Error();
    EXPECT_FALSE(M().SavePreset("../x", 0, false));
    EXPECT_FALSE(M().SavePreset("a/b/c", 0, false));
    ASSERT_TRUE(M().SavePreset("pads/Soft", 0, false));
    EXPECT_TRUE(std::filesystem::is_regular_file(User() / "pads" / "Soft.lpst"));
    EXPECT_THAT(M().GetUserNames(), ElementsAre("pads/Soft"));
    EXPECT_EQ(M().GetPresetNameFromIdx(0), "Soft");
}

TEST_F(LocalPresetManagerTest, FactoryFlaggedFilesAreKept)
{
    // The flag in the file decides, not its folder: "Loose" lies in the factory folder and can be
    // removed, "Flagged" lies in the user's and can't.
    WriteText(Factory() / "Locked.lpst", PresetText({}, "Factory"));
    WriteText(Factory() / "Loose.lpst", PresetText({}, "User"));
    WriteText(User() / "Flagged.lpst", PresetText({}, "Factory"));
    WriteText(User() / "Broken.lpst", "<rootnode");
    ASSERT_TRUE(BuildStandard()) << Error();
    ASSERT_THAT(M().GetFactoryNames(), ElementsAre("Locked", "Loose"));
    ASSERT_THAT(M().GetUserNames(), ElementsAre("Broken", "Flagged"));
    // Indexes at this point: Locked 0, Loose 1, Broken 2, Flagged 3.
    EXPECT_FALSE(M().RemovePreset(0));
    EXPECT_EQ(M().GetLastError(), 10);
    EXPECT_FALSE(M().RemovePreset(3));
    EXPECT_EQ(M().GetLastError(), 10);
    // Each removal renumbers what follows. Once Loose is gone, Broken has index 1, so the same
    // call further down removes a different preset.
    EXPECT_TRUE(M().RemovePreset(1));
    EXPECT_FALSE(std::filesystem::exists(Factory() / "Loose.lpst"));
    ASSERT_TRUE(M().RemovePreset(1)); // an unreadable file counts as the user's
    EXPECT_THAT(M().GetFactoryNames(), ElementsAre("Locked"));
    EXPECT_THAT(M().GetUserNames(), ElementsAre("Flagged"));
    // A file removed while listed.
    std::filesystem::remove(User() / "Flagged.lpst");
    // The list still names Flagged at index 1, but its file is gone: error 4 for removing and for
    // loading. An index beyond the list gives 2 instead.
    EXPECT_FALSE(M().RemovePreset(1));
    EXPECT_EQ(M().GetLastError(), 4);
    EXPECT_FALSE(M().LoadPreset(1, 0));
    EXPECT_EQ(M().GetLastError(), 4);
    EXPECT_FALSE(M().RemovePreset(7));
    EXPECT_EQ(M().GetLastError(), 2);
}

TEST_F(LocalPresetManagerTest, SlotsStepThroughThePresetsOfTheCurrentTarget)
{
    for (const char* name : {"A", "B"})
    {
        WriteText(Factory() / (std::string(name) + ".lpst"), PresetText({{"0", "0.1"}}));
    }
    WriteText(User() / "C.lpst", PresetText({{"0", "0.3"}}));
    ASSERT_TRUE(BuildStandard()) << Error();
    // Sets the target that the slots keep using. They take no target themselves.
    ASSERT_TRUE(M().LoadPreset(0, 1));
    // Order is A 0, B 1, C 2. Stepping wraps at both ends: back from 0 lands on 2, and forward
    // from 2 on 0.
    Call<void()>("LoadPrevious");
    EXPECT_EQ(M().GetCurrentPresetIndex(), 2u);
    EXPECT_EQ(M().GetCurrentTarget(), 1u);
    EXPECT_FLOAT_EQ(Value(kAttackParam), 0.3f);
    Call<void()>("LoadNext");
    EXPECT_EQ(M().GetCurrentPresetIndex(), 0u);
    Call<void()>("LoadNext");
    EXPECT_EQ(M().GetCurrentPresetIndex(), 1u);
    mUndo.mLog.clear();
    // An index below zero or past the last preset is ignored: no undo step is opened and the
    // current preset stays at 1.
    Call<void(int)>("LoadIdx", -1);
    Call<void(int)>("LoadIdx", 3);
    EXPECT_TRUE(mUndo.mLog.empty());
    EXPECT_EQ(M().GetCurrentPresetIndex(), 1u);
    Call<void(int)>("LoadIdx", 2);
    EXPECT_EQ(M().GetCurrentPresetIndex(), 2u);
}

TEST_F(LocalPresetManagerTest, WithoutPresetsSteppingFailsWithFileNotFound)
{
    ASSERT_TRUE(BuildStandard()) << Error();
    for (const char* slot : {"LoadPrevious", "LoadNext"})
    {
        // With an empty list there is nothing to wrap to, so stepping reports error 2 instead of
        // working out an index.
        Call<void()>(slot);
        EXPECT_EQ(M().GetLastError(), 2) << slot;
        EXPECT_EQ(M().GetErrorText(), "File not found.");
    }
}

TEST_F(LocalPresetManagerTest, NameChangesReachEveryHandler)
{
    // The handler attribute takes several titles separated by commas. The name parameter sits on
    // the second block, so its changes are reported for target 1.
    ASSERT_TRUE(Build(R"(handler="H1,H2")",
                      R"(<controlled-block><controlled param="ATTACK"/></controlled-block>)"
                      R"(<controlled-block preset-name-param="NAME">)"
                      R"(<controlled param="DECAY"/></controlled-block>)",
                      R"(<handler title="H1" x="0" y="0" w="10" h="10"/>)"
                      R"(<handler title="H2" x="0" y="0" w="10" h="10"/>)"))
        << Error();
    auto* first = dynamic_cast<Handler*>(mBuilder->FindRegisteredComponent("H1"));
    auto* second = dynamic_cast<Handler*>(mBuilder->FindRegisteredComponent("H2"));
    ASSERT_NE(first, nullptr);
    // The build also gives each handler its manager, which this checks for the first of the two.
    ASSERT_EQ(first->mManager, &M());
    const std::string name = "Glass";
    // Writing the bytes directly tells nobody, so the update is triggered by hand on the next
    // line. The five bytes have no terminating zero, so the name is also read correctly from data
    // filled to its end.
    mModel.Parameter(kNameParam).mData.assign(name.begin(), name.end());
    M().UpdateViewFromModel(kNameParam);
    EXPECT_THAT(first->mSeen, ElementsAre("1:Glass"));
    EXPECT_THAT(second->mSeen, ElementsAre("1:Glass"));
    EXPECT_THAT(M().GetCurrentPresetNames(), ElementsAre("", "Glass"));
}

TEST_F(LocalPresetManagerTest, DeclarationErrors)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<controlled-block><controlled name="K" param="ATTACK"/></controlled-block>)",
         "LPM: controlled can't have both 'name' and 'param' attribute."},
        {R"(<controlled-block><controlled/></controlled-block>)",
         "LPM: controlled requires either 'name' or 'param' attribute."},
    };
    for (const auto& [blocks, error] : cases)
    {
        EXPECT_FALSE(Build({}, blocks));
        EXPECT_THAT(Error(), HasSubstr(error));
    }
    // An empty manager is a valid declaration, and it provides the object on which SetPath is
    // tried.
    ASSERT_TRUE(Build({}, {})) << Error();
    for (const char* path : {"", "../up", "a/../../up", "..\\up"})
    {
        EXPECT_THROW(M().SetPath(PathOf(mTemp.Path()), path, false, {}), CException) << path;
    }
    // A label is a component but not a preset handler, so naming one fails the build.
    EXPECT_FALSE(Build(R"(handler="Lbl")", {}, R"(<label title="Lbl" x="0" y="0" w="1" h="1"/>)"));
    EXPECT_THAT(Error(), HasSubstr("Must be a GuiHandler."));
    EXPECT_THAT(Error(), HasSubstr("Local Preset Manager"));
}

TEST_F(LocalPresetManagerTest, ComponentsBringTheirParametersAndHiddenOnesAreNotSaved)
{
    ASSERT_TRUE(Build(
        R"(save-only-shown-targets="1" prioritary-param="0")",
        R"(<controlled-block><controlled name="Panel" recursive="1"/>)"
        R"(<controlled name="Missing"/><controlled param="RELEASE"/>)"
        R"(</controlled-block>)",
        R"(<component title="Panel" x="0" y="0" w="100" h="100">)"
        R"(<buttoncontrolled title="B1" x="0" y="0" w="40" h="20" bg-color="#FF000000" param="ATTACK"/>)"
        R"(<component title="Inner" x="0" y="0" w="100" h="100">)"
        R"(<buttoncontrolled title="B2" x="0" y="0" w="40" h="20" bg-color="#FF000000" param="DECAY"/>)"
        R"(</component></component>)"))
        << Error();
    ASSERT_EQ(M().GetTargets().size(), 1u);
    // ATTACK from the panel, DECAY from the nested component through recursive, and RELEASE named
    // directly. "Missing" matches no component and adds nothing, without failing the build.
    EXPECT_EQ(M().GetTargets()[0].size(), 3u);
    // The root is shown first, so that Inner is the part whose visibility makes the difference.
    mRoot->setVisible(true);
    mBuilder->FindRegisteredComponent("Inner")->setVisible(false);
    ASSERT_TRUE(M().SavePreset("Shown", 0, false));
    const std::string text = ReadText(User() / "Shown.lpst");
    // DECAY is skipped, but ids aren't closed up: ATTACK keeps 1 and RELEASE keeps 2, so the file
    // still fits the full list on a later load. RELEASE was named as a parameter and has no
    // component that could hide it.
    EXPECT_THAT(text, HasSubstr(R"(<size nb-params="2"/>)"));
    // Each object's first parameter goes to the front: DECAY (hidden), ATTACK, RELEASE.
    EXPECT_THAT(text, HasSubstr(R"(<param id="1" value="0.250000"/>)"));
    EXPECT_THAT(text, HasSubstr(R"(<param id="2" value="0.250000"/>)"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr(R"(id="0")")));
}
} // namespace
} // namespace Kestavo::LocalPresetManagerTest
