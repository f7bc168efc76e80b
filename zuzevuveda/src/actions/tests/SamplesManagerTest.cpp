#include "actions/SamplesManager.h"

#include "SamplesTestSupport.h"

#include <filesystem>
#include <stdexcept>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::Testing;
using JuceKestavoLib::ISamplesManager;
using JuceKestavoLib::SampleStatus;
namespace fs = std::filesystem;

namespace
{
struct Outcome
{
    uint32_t mId;
    SampleStatus mStatus;
    std::string mPath;
};

class Listener : public ISamplesManager::IListener
{
public:
    void SampleResolved(uint32_t id, SampleStatus status, const std::string& path) override
    {
        mOutcomes.push_back({id, status, path});
        if (mThrowOnce)
        {
            mThrowOnce = false;
            throw std::runtime_error("listener failed");
        }
    }

    void SamplesManagerDestroyed(ISamplesManager* manager) override { mDestroyed = manager; }

    void SamplesManagerReplaced(ISamplesManager*) override {}

    std::vector<Outcome> mOutcomes;
    ISamplesManager* mDestroyed = nullptr;
    bool mThrowOnce = false;
};

class SamplesManagerTest : public SamplesTest
{
};

// A test name made of the row's name.
template <typename Row> std::string RowName(const ::testing::TestParamInfo<Row>& row)
{
    std::string name = row.param.mName;
    for (char& c : name)
    {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

struct CreateCase
{
    const char* mName;
    const char* mElement;
    uint32_t mSlot;
    int mPresetManager; // 0 none, 1 with browser, 2 browser missing
    const char* mError;
};

class SamplesManagerCreateTest : public SamplesTest,
                                 public ::testing::WithParamInterface<CreateCase>
{
};

const CreateCase kCreateCases[] = {
    {"unknown parameter",
     R"(<samplesmanager><sample param="Sample A" processor_param="Nope"/></samplesmanager>)", 1, 1,
     "[SAMPLES MANAGER] unknown parameter Nope"},
    {"other child", R"(<samplesmanager><other/></samplesmanager>)", 1, 1,
     "[SAMPLES MANAGER] unknown tag name other"},
    {"no processor_param", R"(<samplesmanager><sample param="Sample A"/></samplesmanager>)", 1, 1,
     "[SAMPLES MANAGER] missing param id for sample and/or processor path sample"},
    {"instrument plays no samples", R"(<samplesmanager/>)", 0, 1,
     "[SamplesManager] You need to add the current instrumentId to `JuceKestavoLib::UsesSamples`"},
    {"no preset manager",
     R"(<samplesmanager><sample param="Sample A" processor_param="Path A"/></samplesmanager>)", 1,
     0, "[SamplesManager] Preset Manager not initialized"},
    {"no browser controller",
     R"(<samplesmanager><sample param="Sample A" processor_param="Path A"/></samplesmanager>)", 1,
     2, "The preset Browser Controller hasn't been created yet"},
};
} // namespace

TEST_P(SamplesManagerCreateTest, RefusesTheElement)
{
    const CreateCase& row = GetParam();
    DescriptorSetBuilder own;
    own.Float("Level");
    UseDescriptors(own, 0, 12);
    mController.SetPresetManager(row.mPresetManager == 0 ? nullptr : &mSamplePresets);
    if (row.mPresetManager == 2)
    {
        mSamplePresets.mBrowserFolder.reset();
    }
    EXPECT_EQ(Read(std::string("<rootnode>") + row.mElement + "</rootnode>", row.mSlot),
              row.mError);
    EXPECT_FALSE(mContainers[row.mSlot].mSamplesManager);
    // A manager that failed half-way left no listener behind.
    EXPECT_EQ(mController.GetListenerCount(SlotId("Sample A")), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SamplesManagerCreateTest, ::testing::ValuesIn(kCreateCases),
                         RowName<CreateCase>);

TEST_F(SamplesManagerTest, ReadsItsListsAndFolders)
{
    mSamplePresets.mBrowserFolder = mFolder.File("Browser");
    ASSERT_EQ(ReadSamples(R"(<rootnode syntax_version="2">
        <constants><string name="EXT" value=".qorv"/><string name="SUB" value="Bows"/></constants>
        <samplesmanager extension="${EXT};;.aif;" ignore-export-ext=".aif;;.sfz"
                        ignore-export-folders="Drafts;" full-inapp-export="2x" other="1">
            <for src="i" from="1" to="1">
                <sample param="Sample A" processor_param="Path A" export-subfolder="${SUB}"/>
            </for>
            <sample param="Sample B" processor_param="Path B"/>
        </samplesmanager></rootnode>)"),
              "");
    SamplesManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetExtensions(), (std::vector<std::string>{".qorv", "", ".aif"}));
    EXPECT_EQ(manager->GetSampleParameterIds(),
              (std::vector<uint32_t>{SlotId("Sample A"), SlotId("Sample B")}));
    EXPECT_EQ(manager->GetSamplesFolder(), mSamples.string());

    const SampleLists lists = manager->GetSampleLists();
    EXPECT_EQ(lists.sampleParamNames, (std::vector<std::string>{"Sample A", "Sample B"}));
    EXPECT_EQ(lists.pathParamNames, (std::vector<std::string>{"Path A", "Path B"}));
    EXPECT_EQ(lists.ignoreExportExtensions, (std::vector<std::string>{".aif", "", ".sfz"}));
    EXPECT_EQ(lists.ignoreExportFolders, (std::vector<std::string>{"Drafts"}));
    EXPECT_EQ(lists.exportSubfolders, (std::vector<std::string>{"Bows", ""}));
    EXPECT_TRUE(lists.fullInAppExport);

    // Slot 0 is the samples folder, the browser's folder gives the user folder.
    EXPECT_EQ(manager->GetIndexer().GetSlot(0), mSamples.string());
    EXPECT_EQ(manager->GetUserFolderSlot(), 1);
    EXPECT_EQ(manager->GetIndexer().GetSlot(1),
              mFolder.File("Browser") + "/" + JuceKestavoLib::GetInstrumentName(kProduct, true));
    manager->SetUserSamplesFolder("/elsewhere/samples/");
    EXPECT_EQ(manager->GetIndexer().GetSlot(1), "/elsewhere/samples");
    EXPECT_EQ(manager->GetIndexer().GetCount(), 2);

    // Defaults: ".wav" alone, nothing ignored, no full in-app export.
    ASSERT_EQ(ReadSamples(R"(<rootnode><samplesmanager full-inapp-export="0">
        <sample param="Sample A" processor_param="Path A"/></samplesmanager></rootnode>)"),
              "");
    EXPECT_EQ(Manager()->GetExtensions(), (std::vector<std::string>{".wav"}));
    EXPECT_FALSE(Manager()->GetSampleLists().fullInAppExport);
    EXPECT_EQ(Manager()->GetSampleLists().exportSubfolders, (std::vector<std::string>{""}));
}

TEST_F(SamplesManagerTest, LaterManagerReplacesTheEarlierAndSlotRebuildDropsIt)
{
    Listener listener;
    ASSERT_EQ(ReadSamples(R"(<rootnode>
        <samplesmanager><sample param="Sample A" processor_param="Path A"/></samplesmanager>
        </rootnode>)"),
              "");
    Manager()->AddListener(&listener);
    ISamplesManager* first = Manager();
    ASSERT_EQ(ReadSamples(kTwoSamples), "");
    EXPECT_EQ(listener.mDestroyed, first);
    EXPECT_EQ(Manager()->GetSampleParameterIds().size(), 2u);
    EXPECT_EQ(mController.GetListenerCount(SlotId("Sample A")), 1u);

    ASSERT_EQ(ReadSamples("<rootnode/>"), "");
    EXPECT_EQ(Manager(), nullptr);
    EXPECT_EQ(mController.GetListenerCount(SlotId("Sample A")), 0u);
}

namespace
{
struct ResolveCase
{
    const char* mName;
    const char* mPath; // "$S" is the samples folder, "$T" the test's folder, "$U" the user folder
    int32_t mFolderIndex;
    bool mUserFolder;   // slot 1 holds the user folder
    const char* mSlot0; // replaces slot 0 when not null ("" empties it)
    SampleStatus mStatus;
    const char* mResolved; // the path SetSample gives (the last one tried on failure)
};

const ResolveCase kResolveCases[] = {
    {"found", "Factory/Pads/pad.wav", 0, false, nullptr, SampleStatus::Success,
     "$S/Factory/Pads/pad.wav"},
    {"upper-case extension", "Factory/Pads/LOUD.WAV", 0, false, nullptr, SampleStatus::Success,
     "$S/Factory/Pads/LOUD.WAV"},
    {"stored with backslashes", "Factory\\Pads\\pad.wav", 0, false, nullptr, SampleStatus::Success,
     "$S/Factory/Pads/pad.wav"},
    {"folder index not consulted", "Factory/Pads/pad.wav", 3, false, nullptr, SampleStatus::Success,
     "$S/Factory/Pads/pad.wav"},
    {"moved to the user folder", "Moved/m.wav", 0, true, nullptr, SampleStatus::Success,
     "$U/Moved/m.wav"},
    {"absolute", "$T/elsewhere/e.wav", -1, false, nullptr, SampleStatus::Success,
     "$T/elsewhere/e.wav"},
    {"absolute with a folder index", "$T/elsewhere/e.wav", 0, false, nullptr,
     SampleStatus::FileNotFound, "$S$T/elsewhere/e.wav"},
    {"missing", "Factory/Pads/gone.wav", 0, false, nullptr, SampleStatus::FileNotFound,
     "$S/Factory/Pads/gone.wav"},
    {"wrong extension", "Factory/Pads/notes.txt", 0, false, nullptr, SampleStatus::InvalidFileName,
     "$S/Factory/Pads/notes.txt"},
    {"last folder tried decides", "Factory/Pads/notes.txt", 0, true, nullptr,
     SampleStatus::FileNotFound, "$U/Factory/Pads/notes.txt"},
    {"no folder", "a.wav", 0, false, "", SampleStatus::PathNotFoundInIndexer, "a.wav"},
    {"folder missing", "a.wav", 0, false, "$T/nowhere", SampleStatus::FolderMissing,
     "$T/nowhere/a.wav"},
    {"folder is a file", "a.wav", 0, false, "$S/Factory/Pads/pad.wav", SampleStatus::InvalidFolder,
     "$S/Factory/Pads/pad.wav/a.wav"},
    {"empty", "", 0, false, nullptr, SampleStatus::EmptySample, ""},
};

class SamplesManagerResolveTest : public SamplesTest,
                                  public ::testing::WithParamInterface<ResolveCase>
{
protected:
    std::string Expand(std::string text) const
    {
        for (const auto& [key, value] :
             {std::pair<std::string, std::string>{"$S", mSamples.string()},
              {"$U",
               mFolder.File("User") + "/" + JuceKestavoLib::GetInstrumentName(kProduct, true)},
              {"$T", mFolder.Path().string()}})
        {
            for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
            {
                text.replace(at, key.size(), value);
            }
        }
        return text;
    }
};
} // namespace

TEST_P(SamplesManagerResolveTest, ResolvesAgainstTheIndexedFolders)
{
    const ResolveCase& row = GetParam();
    Sample("Factory/Pads/pad.wav");
    Sample("Factory/Pads/LOUD.WAV");
    Sample("Factory/Pads/notes.txt");
    mFolder.Write("elsewhere/e.wav", "RIFF");
    mFolder.Write("User/Product 15/Moved/m.wav", "RIFF");
    if (row.mUserFolder)
    {
        mSamplePresets.mBrowserFolder = mFolder.File("User");
    }
    ASSERT_EQ(ReadSamples(kTwoSamples), "");
    SamplesManager* manager = Manager();
    if (row.mSlot0 != nullptr)
    {
        ASSERT_TRUE(manager->SetIndexedPath(0, Expand(row.mSlot0)));
    }
    std::string resolved;
    const auto record = Record(Expand(row.mPath), row.mFolderIndex);
    EXPECT_EQ(manager->SetSample(record, SlotId("Sample A"), true, resolved), row.mStatus);
    EXPECT_EQ(resolved, Expand(row.mResolved));
    EXPECT_EQ(PathText("Path A"), row.mStatus == SampleStatus::Success ? resolved : "");
    EXPECT_EQ(RecordOf("Sample A") == record, row.mStatus == SampleStatus::Success);
}

INSTANTIATE_TEST_SUITE_P(Cases, SamplesManagerResolveTest, ::testing::ValuesIn(kResolveCases),
                         RowName<ResolveCase>);

TEST_F(SamplesManagerTest, StatusCodesOfTheSetOperations)
{
    ASSERT_EQ(ReadSamples(kTwoSamples), "");
    SamplesManager* manager = Manager();
    std::string resolved;
    const ParamId level = SlotId("Level");
    EXPECT_EQ(manager->SetSample(Record("a.wav", 0), level, true, resolved),
              SampleStatus::InternalError);
    EXPECT_EQ(manager->SetSampleFromPath("/x/a.wav", level, true), SampleStatus::InternalError);
    EXPECT_EQ(manager->SetSampleFromPath("/x/a.wav", level, false), SampleStatus::Success);

    // No folder at all.
    ASSERT_TRUE(manager->SetIndexedPath(0, ""));
    EXPECT_EQ(manager->GetIndexer().GetCount(), 0);
    EXPECT_EQ(manager->SetSample(Record("a.wav", 0), SlotId("Sample A"), false, resolved),
              SampleStatus::PathNotFoundInIndexer);

    // A resolved path of 256 bytes is refused; SetSampleFromPath writes up to 259 bytes.
    const std::string folder = mFolder.Path().string();
    const std::string name = std::string(256 - folder.size() - 1 - 4, 'd') + ".wav";
    mFolder.Write(name, "RIFF");
    ASSERT_EQ((folder + "/" + name).size(), 256u);
    ASSERT_TRUE(manager->SetIndexedPath(0, folder));
    EXPECT_EQ(manager->SetSample(Record(name, 0), SlotId("Sample A"), false, resolved),
              SampleStatus::PathTooLong);
    EXPECT_EQ(PathText("Path A"), "");
    // Outside every folder the record keeps the absolute path, cut to 255 bytes.
    const std::string deep = "/nowhere/" + std::string(251, 'e');
    ASSERT_EQ(deep.size(), 260u);
    EXPECT_EQ(manager->SetSampleFromPath(deep.substr(0, 259), SlotId("Sample A"), true),
              SampleStatus::Success);
    EXPECT_EQ(PathText("Path A"), deep.substr(0, 259));
    EXPECT_EQ(RecordOf("Sample A"), Record(deep.substr(0, 255), -1));
    EXPECT_EQ(manager->SetSampleFromPath(deep, SlotId("Sample A"), true),
              SampleStatus::PathTooLong);
    EXPECT_EQ(manager->SetPathParameter(deep, SlotId("Path B")), SampleStatus::PathTooLong);
    EXPECT_EQ(manager->SetPathParameter("/p.wav", SlotId("Path B")), SampleStatus::Success);
    EXPECT_EQ(PathText("Path B"), "/p.wav");

    // An empty path: an empty record naming no folder, and no path.
    EXPECT_EQ(manager->SetSampleFromPath("", SlotId("Sample A"), true), SampleStatus::EmptySample);
    EXPECT_EQ(RecordOf("Sample A"), Record("", -1));
    EXPECT_EQ(PathText("Path A"), "");
    EXPECT_EQ(manager->SetSampleFromPath("", SlotId("Sample A"), false), SampleStatus::Success);
    EXPECT_EQ(manager->GetAudioSample(level), JuceKestavoLib::AudioSample());

    // Only the file's extension is lower-cased: an upper-case item never matches.
    Sample("pad.wav");
    ASSERT_EQ(ReadSamples(R"(<rootnode><samplesmanager extension=".WAV">
        <sample param="Sample A" processor_param="Path A"/></samplesmanager></rootnode>)"),
              "");
    EXPECT_EQ(Manager()->SetSample(Record("pad.wav", 0), SlotId("Sample A"), false, resolved),
              SampleStatus::InvalidFileName);
}

TEST_F(SamplesManagerTest, RefreshTellsListenersAndLogsMissingSamples)
{
    const std::string found = Sample("User/Pads/found.wav");
    ASSERT_EQ(ReadSamples(kTwoSamples), "");
    Listener listener;
    Manager()->AddListener(&listener);
    SetRecord("Sample A", Record("User/Pads/gone.wav", 0));
    SetRecord("Sample B", Record("User/Pads/found.wav", 0));
    listener.mOutcomes.clear();

    TestSupport::LogCapture capture;
    Manager()->RefreshAllSamples();
    const std::string gone = mSamples.string() + "/User/Pads/gone.wav";
    ASSERT_EQ(listener.mOutcomes.size(), 2u);
    EXPECT_EQ(listener.mOutcomes[0].mId, SlotId("Sample A"));
    EXPECT_EQ(listener.mOutcomes[0].mStatus, SampleStatus::FileNotFound);
    EXPECT_EQ(listener.mOutcomes[0].mPath, gone);
    EXPECT_EQ(listener.mOutcomes[1].mStatus, SampleStatus::Success);
    EXPECT_EQ(listener.mOutcomes[1].mPath, found);
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "Missing sample: " + gone + ": File not found on filesystem"))
        << capture.Dump();
    EXPECT_EQ(PathText("Path A"), "");
    EXPECT_EQ(PathText("Path B"), found);

    // An empty sample is reported to the listeners but not logged.
    SetBytes("Sample A", "");
    capture.Clear();
    listener.mOutcomes.clear();
    Manager()->RefreshAllSamples();
    EXPECT_EQ(listener.mOutcomes[0].mStatus, SampleStatus::EmptySample);
    EXPECT_FALSE(capture.Contains("Missing sample"));
    Manager()->RemoveListener(&listener);
}

TEST_F(SamplesManagerTest, DataAndPathParametersFollowEachOther)
{
    const std::string pad = Sample("Factory/Pads/pad.wav");
    const std::string other = Sample("User/other.wav");
    const std::string outside = mFolder.Write("elsewhere/out.wav", "RIFF");
    // A sibling folder whose name begins with the samples folder's name.
    const std::string sibling = mFolder.Write(
        "Kestavo/Samples/" + JuceKestavoLib::GetInstrumentName(kProduct, true) + "2/s.wav", "RIFF");
    ASSERT_EQ(ReadSamples(kTwoSamples), "");

    // A preset stores a relative record: the path parameter gets the absolute path.
    SetRecord("Sample A", Record("Factory/Pads/pad.wav", 0));
    EXPECT_EQ(PathText("Path A"), pad);

    // The editor sets an absolute path inside the samples folder: the record becomes relative.
    SetBytes("Path A", other + '\0');
    EXPECT_EQ(RecordOf("Sample A"), Record("User/other.wav", 0));
    EXPECT_EQ(PathText("Path A"), other);

    // A relative path is taken from the samples folder and written back absolute.
    mController.ClearRecords();
    SetBytes("Path A", std::string("Factory/Pads/pad.wav") + '\0');
    EXPECT_EQ(RecordOf("Sample A"), Record("Factory/Pads/pad.wav", 0));
    EXPECT_EQ(PathText("Path A"), pad);

    // The same file again, relative: the record stays, the path is rewritten as the engine's.
    mController.ClearRecords();
    SetBytes("Path A", std::string("Factory/./Pads/pad.wav") + '\0');
    ASSERT_EQ(mController.GetWrites().size(), 2u);
    EXPECT_EQ(mController.GetWrites()[1].mSource, ActionSource::kEngine);
    EXPECT_EQ(mController.GetWrites()[1].mId, SlotId("Path A"));
    EXPECT_EQ(RecordOf("Sample A"), Record("Factory/Pads/pad.wav", 0));

    // Outside every folder, and in a folder that only shares the name's beginning: absolute.
    SetBytes("Path A", outside + '\0');
    EXPECT_EQ(RecordOf("Sample A"), Record(outside, -1));
    SetBytes("Path A", sibling + '\0');
    EXPECT_EQ(RecordOf("Sample A"), Record(sibling, -1));

    // The second sample is untouched throughout.
    EXPECT_EQ(PathText("Path B"), "");
}

TEST_F(SamplesManagerTest, BusyGuardIsRestoredWhenAListenerThrows)
{
    const std::string pad = Sample("Factory/Pads/pad.wav");
    const std::string other = Sample("User/other.wav");
    ASSERT_EQ(ReadSamples(kTwoSamples), "");
    Listener listener;
    listener.mThrowOnce = true;
    Manager()->AddListener(&listener);
    EXPECT_THROW(SetRecord("Sample A", Record("Factory/Pads/pad.wav", 0)), std::runtime_error);
    EXPECT_EQ(PathText("Path A"), pad);

    // The manager still follows changes.
    SetBytes("Path A", other + '\0');
    EXPECT_EQ(RecordOf("Sample A"), Record("User/other.wav", 0));
    SetRecord("Sample A", Record("Factory/Pads/pad.wav", 0));
    EXPECT_EQ(PathText("Path A"), pad);
    EXPECT_EQ(listener.mOutcomes.size(), 2u);
    Manager()->RemoveListener(&listener);
}

TEST_F(SamplesManagerTest, ClearingAndSettingTheUserFolderKeepsEverySlotReachable)
{
    mSamplePresets.mBrowserFolder = mFolder.File("Browser");
    mFolder.Write("Third/t.wav", "RIFF");
    ASSERT_EQ(ReadSamples(kTwoSamples), "");
    SamplesManager* manager = Manager();
    int32_t third = -1;
    ASSERT_TRUE(manager->AddIndexedPath(mFolder.File("Third"), third));
    EXPECT_EQ(third, 2);
    manager->SetUserSamplesFolder("");
    manager->SetUserSamplesFolder(mFolder.File("Browser2"));
    EXPECT_EQ(manager->GetIndexer().GetCount(), 3);
    std::string resolved;
    EXPECT_EQ(manager->SetSample(Record("t.wav", 0), SlotId("Sample A"), false, resolved),
              SampleStatus::Success);
    EXPECT_EQ(resolved, mFolder.File("Third/t.wav"));
}
