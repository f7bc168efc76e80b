// The browsing context in the plug-in state: the liked list and the stage view written by
// getState and applied by setState into a fresh controller, the hardware told the restored preset,
// and the mapping reload held back during a restore, lowered on every way out.
#include "ControllerFixture.h"
#include "Macros/ParamMappingMgr.h"
#include "Preset/PresetFolders.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "RecordingBrowserViews.h"
#include "VST3/MinimalPresetManager.h"
#include "VST3/StateStream.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <public.sdk/source/common/memorystream.h>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using TestSupport::BrowserOf;
namespace fs = std::filesystem;

constexpr const char* kLikedKey = "__STATE__RESERVED__LIKED";
constexpr const char* kStageViewKey = "__STATE__RESERVED__STAGE_VIEW";
constexpr const char* kBank = "Browsing State Bank";

/** A controller whose hardware manager records what it is shown. */
class BrowsingHardwareController : public TestSupport::TestController
{
public:
    // The raw pointer is taken before the manager is handed over, because the returned unique_ptr
    // leaves this class no other way to reach it.
    std::unique_ptr<JuceKestavoLib::IOutputHWManager> CreateOutputHWManager() override
    {
        auto manager = std::make_unique<Kestavo::TestSupport::RecordingOutputHWManager>();
        mHardware = manager.get();
        return manager;
    }

    // Not owned, and null until the controller has asked for its hardware manager. It can be used
    // only while that manager lives.
    Kestavo::TestSupport::RecordingOutputHWManager* mHardware = nullptr;
};

/** Whether the mapping reload was held back when a load ended. */
class SuppressionProbe : public JuceKestavoLib::IPresetManager::IListener
{
public:
    // The preset manager must already exist here and must be the same one at destruction, since
    // the destructor asks the controller for it again to unregister. Declare a probe after the
    // controller it watches, so that it goes first.
    explicit SuppressionProbe(BaseController& controller)
        : mController(controller)
    {
        mController.GetPresetManager()->AddListener(this);
    }

    ~SuppressionProbe() override { mController.GetPresetManager()->RemoveListener(this); }

    // Samples the flag at the moment a load ends, which a test cannot do from outside: once
    // setState has returned, the flag is down again.
    void OnPresetLoadingFinished() override
    {
        mSeen.push_back(mController.GetMappingManager()->IsReloadSuppressed());
    }

    BaseController& mController;
    // One entry per finished load, so the length counts the loads and each value tells whether the
    // reload was held back at that moment.
    std::vector<bool> mSeen;
};

// Gives each test a controller with a browser, and turns state chunks into strings that can be
// edited or fed to a second controller. MakeCurrentPreset is optional; tests that skip it leave no
// folder to clean up.
class BrowsingStateTest : public TestSupport::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the next line could dereference a controller that was never made.
        if (HasFatalFailure())
        {
            return;
        }
        mBrowser = BrowserOf(*mController);
        ASSERT_NE(mBrowser, nullptr);
    }

    void TearDown() override
    {
        // An empty path means that no bank was written. Otherwise the files go first and the
        // catalogue is read again afterwards, so that it no longer lists them; both steps need the
        // browser, hence they run before the base TearDown.
        if (!mBankFolder.empty())
        {
            fs::remove_all(mBankFolder);
            mBrowser->populateDatabase();
        }
        ControllerFixture::TearDown();
    }

    /** A preset of the user's bank, in the catalogue, made current; liked when asked. */
    void MakeCurrentPreset(const std::string& name, bool liked)
    {
        // Recorded before anything is created, so TearDown removes the folder even when a later
        // step of this helper fails. A failing ASSERT ends only the helper, not the calling test.
        mBankFolder =
            fs::u8path(JuceKestavoLib::GetUserPresetsFolder()) / "Veltrane V2" / "User" / kBank;
        fs::create_directories(mBankFolder);
        JuceKestavoLib::PresetData preset;
        preset.id.name = name;
        preset.id.pack = kBank;
        preset.id.instrumentId = BaseController::kOwnInstrumentId;
        preset.id.type = "Pad";
        preset.parameters = {{"VcfCutoff", 0.4f}};
        ASSERT_TRUE(JuceKestavoLib::PresetData::WritePresetFile(mBankFolder / name, preset));
        // The file has to be on disk before the catalogue is rebuilt, and the catalogue rebuilt
        // before the lookup: the liked flag is keyed by the path found there.
        mBrowser->populateDatabase();
        const std::string path = mBrowser->FindPresetFilePath(preset.id, true);
        ASSERT_FALSE(path.empty()) << "the preset is in the catalogue";
        // Set in both directions, so a flag left from an earlier preset at the same path cannot
        // decide the test.
        mBrowser->mModel.SetFavorite(mBrowser->mModel.GetPresetKeyFromPath(path), liked);
        ASSERT_TRUE(mController->setStateFromPresetData(preset, false)) << mCapture.Dump();
        ASSERT_EQ(mController->GetPresetManager()->GetCurrentPreset()->id.name, name);
    }

    /** The chunk getState writes, and its entries as the archive reader reads them. */
    std::string StateChunk(JuceKestavoLib::PresetData& read)
    {
        // The stream is rewound because getState leaves the position behind the bytes it wrote,
        // while the reader starts at the current position. One test passes the same `read` twice
        // and counts on the second call not keeping entries of the first.
        auto stream = owned(new MemoryStream());
        EXPECT_EQ(mController->getState(stream), kResultOk);
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        EXPECT_TRUE(StateStream::ReadHostState(*stream, read));
        // Built with an explicit size, so a zero byte would not cut the copy short, and the string
        // outlives the stream.
        return std::string(stream->getData(), static_cast<size_t>(stream->getSize()));
    }

    // Returned at position zero, ready for setState. The cast is needed because IBStream::write
    // takes a non-const buffer, although it only reads from it.
    static IPtr<MemoryStream> StreamOf(const std::string& bytes)
    {
        auto stream = owned(new MemoryStream());
        int32 written = 0;
        stream->write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        return stream;
    }

    /** A state chunk holding these reserved entries over the controller's own state. */
    std::string ChunkWith(const std::map<std::string, std::string>& entries)
    {
        // Starts from a real getState chunk and then overwrites or adds the given keys, so
        // everything else stays valid. Entries the controller writes itself stay in as well: with
        // the stage view open, even an empty map would yield a chunk with a stage view entry.
        JuceKestavoLib::PresetData data;
        StateChunk(data);
        for (const auto& [key, value] : entries)
            data.stringParameters[key] = value;
        auto stream = owned(new MemoryStream());
        StateStream::WriteStateToStream(*stream, data);
        return std::string(stream->getData(), static_cast<size_t>(stream->getSize()));
    }

    // Borrowed from the controller. A test that replaces the preset manager must reset it.
    JuceKestavoLib::PresetBrowserController* mBrowser = nullptr;
    // Doubles as the sign that TearDown has files to remove.
    fs::path mBankFolder;
};

// The entry needs two things at once, the liked list being shown and the current preset being
// liked. The first half has both and restores them elsewhere; the second takes away only the like.
TEST_F(BrowsingStateTest, TheLikedListGoesIntoAFreshInstanceOnlyWithALikedPreset)
{
    MakeCurrentPreset("Liked Pad", true);
    mBrowser->SetResultListMode(1, false);
    JuceKestavoLib::PresetData read;
    const std::string chunk = StateChunk(read);
    ASSERT_EQ(read.stringParameters.count(kLikedKey), 1u) << mCapture.Dump();
    EXPECT_EQ(read.stringParameters[kLikedKey], "1");
    EXPECT_EQ(read.stringParameters.count(kStageViewKey), 0u) << "the stage view is closed";

    auto other = owned(new TestSupport::TestController());
    ASSERT_EQ(other->initialize(mHost.AsContext()), kResultOk);
    JuceKestavoLib::PresetBrowserController* otherBrowser = BrowserOf(*other);
    ASSERT_NE(otherBrowser, nullptr);
    // The starting values are checked first, so the 1s after setState can only come from the
    // chunk.
    EXPECT_EQ(otherBrowser->GetViewMode(), 0);
    EXPECT_EQ(otherBrowser->mRestoredContext, 0);
    ASSERT_EQ(other->setState(StreamOf(chunk)), kResultOk) << mCapture.Dump();
    EXPECT_EQ(otherBrowser->GetViewMode(), 1) << "the liked list is shown";
    EXPECT_EQ(otherBrowser->mRestoredContext, 1);
    const JuceKestavoLib::PresetData* current = other->GetPresetManager()->GetCurrentPreset();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->id.name, "Liked Pad");
    EXPECT_EQ(current->stringParameters.count(kLikedKey), 0u) << "never in the preset data";
    // Copied, because `current` points into the other controller, which is terminated on the next
    // line.
    const JuceKestavoLib::PresetDataId identity = current->id;
    other->terminate();

    // The same list, the preset no longer liked: the list is not brought back.
    const std::string path = mBrowser->FindPresetFilePath(identity, true);
    ASSERT_FALSE(path.empty());
    // This browser still shows the liked list, so the entry missing below is due to the flag
    // alone.
    mBrowser->mModel.SetFavorite(mBrowser->mModel.GetPresetKeyFromPath(path), false);
    ASSERT_FALSE(mBrowser->IsPresetLiked(identity));
    JuceKestavoLib::PresetData unliked;
    StateChunk(unliked);
    EXPECT_EQ(unliked.stringParameters.count(kLikedKey), 0u);
}

// The counterpart of the test above: the preset is liked, but the list mode is never switched, and
// the like alone must not produce an entry.
TEST_F(BrowsingStateTest, NoEntryWhileAllPresetsAreListed)
{
    MakeCurrentPreset("Liked Lead", true);
    JuceKestavoLib::PresetData read;
    StateChunk(read);
    EXPECT_EQ(read.stringParameters.count(kLikedKey), 0u);
}

// A row gives the reserved entries put into the chunk and the two browser values expected after
// the restore.
struct EntryCase
{
    const char* name;
    std::map<std::string, std::string> entries;
    int viewMode;
    // Differs from viewMode where an entry is present but its value is not taken: "yes" under the
    // liked key leaves the view at 0 and still gives 1 here.
    int restoredContext;
};

class BrowsingEntryTest : public BrowsingStateTest, public ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(BrowsingEntryTest, EachEntryIsAppliedOrDroppedAndNeverKept)
{
    const EntryCase& row = GetParam();
    // The chunk is made at 0.7 and the live value then moved to 0.2, so reading 0.7 after setState
    // proves that the sound came from the chunk, whatever became of the browsing entry.
    mController->SetParamValue(ChangeSource::kController, Id("VcfCutoff"), ParamValue(0.7f));
    const std::string chunk = ChunkWith(row.entries);
    mController->SetParamValue(ChangeSource::kController, Id("VcfCutoff"), ParamValue(0.2f));
    ASSERT_EQ(mController->setState(StreamOf(chunk)), kResultOk) << mCapture.Dump();
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VcfCutoff")), 0.7f) << "the sound is restored";
    EXPECT_EQ(mBrowser->GetViewMode(), row.viewMode);
    EXPECT_EQ(mBrowser->mRestoredContext, row.restoredContext);
    const JuceKestavoLib::PresetData* current = mController->GetPresetManager()->GetCurrentPreset();
    ASSERT_NE(current, nullptr);
    for (const auto& [key, value] : row.entries)
        EXPECT_EQ(current->stringParameters.count(key), 0u) << key;
    ASSERT_NE(mController->GetMappingManager(), nullptr);
    EXPECT_FALSE(mController->GetMappingManager()->IsReloadSuppressed());
}

// Only the exact text "1" brings the liked list back; a hundred thousand '1' characters begin the
// same way and are still dropped. A stage view entry leaves the list mode at 0, and a playlist
// UUID without its playlist does not even count as a restored context.
const EntryCase kEntryCases[] = {
    {"None", {}, 0, 0},
    {"Liked", {{kLikedKey, "1"}}, 1, 1},
    {"LikedNotOne", {{kLikedKey, "yes"}}, 0, 1},
    {"LikedEmpty", {{kLikedKey, ""}}, 0, 1},
    {"LikedHighBytes", {{kLikedKey, "\xC3\xA9\xFF"}}, 0, 1},
    {"LikedHuge", {{kLikedKey, std::string(100000, '1')}}, 0, 1},
    {"StageViewOne", {{kStageViewKey, "1"}}, 0, 1},
    {"StageViewTwo", {{kStageViewKey, "2"}}, 0, 1},
    {"UuidWithoutPlaylist", {{"__STATE__RESERVED__PL__UUID", "u-1"}}, 0, 0},
    {"PlaylistGone", {{"__STATE__RESERVED__PL", "Live Set"}}, 0, 1},
};

// The row names end up in the test names, where GoogleTest wants letters, digits and underscores,
// so keep spaces out of them.
INSTANTIATE_TEST_SUITE_P(Cases, BrowsingEntryTest, ::testing::ValuesIn(kEntryCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(BrowsingStateTest, TheStageViewGoesIntoAFreshInstanceOnlyAsExactlyOne)
{
    MakeCurrentPreset("Stage Pad", false);
    mBrowser->SetStageView(true);
    JuceKestavoLib::PresetData read;
    const std::string open = StateChunk(read);
    ASSERT_EQ(read.stringParameters.count(kStageViewKey), 1u) << mCapture.Dump();
    EXPECT_EQ(read.stringParameters[kStageViewKey], "1");
    mBrowser->SetStageView(false);
    // Reuses `read`, which held the entry a moment ago, so a count of zero also shows that the
    // second read replaced the first.
    StateChunk(read);
    EXPECT_EQ(read.stringParameters.count(kStageViewKey), 0u) << "closed: not written";

    // A chunk, the stage view before the restore and the stage view expected after it.
    struct Restore
    {
        std::string chunk;
        bool before;
        bool after;
    };

    // An absent entry differs from a wrong one: without the key an open view stays open, while "0"
    // or "1 " with its trailing space closes it. The chunks are built while this browser's stage
    // view is closed, so the last one really has no entry.
    const std::vector<Restore> restores = {
        {open, false, true},
        {ChunkWith({{kStageViewKey, "0"}}), true, false},
        {ChunkWith({{kStageViewKey, "1 "}}), true, false},
        {ChunkWith({}), true, true},
    };
    for (const Restore& restore : restores)
    {
        auto other = owned(new TestSupport::TestController());
        ASSERT_EQ(other->initialize(mHost.AsContext()), kResultOk);
        JuceKestavoLib::PresetBrowserController* otherBrowser = BrowserOf(*other);
        ASSERT_NE(otherBrowser, nullptr);
        otherBrowser->SetStageView(restore.before);
        // Connected after the starting value is set, so only changes made by the restore are
        // recorded. Going from false to true must be told once, staying at true not at all.
        std::vector<bool> told;
        otherBrowser->mStageViewChanged.connect([&told](bool on) { told.push_back(on); });
        ASSERT_EQ(other->setState(StreamOf(restore.chunk)), kResultOk) << mCapture.Dump();
        EXPECT_EQ(otherBrowser->IsStageView(), restore.after);
        EXPECT_EQ(told.size(), restore.before == restore.after ? 0u : 1u);
        const JuceKestavoLib::PresetData* current = other->GetPresetManager()->GetCurrentPreset();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->stringParameters.count(kStageViewKey), 0u);
        other->terminate();
    }
}

TEST_F(BrowsingStateTest, WithoutABrowserTheSoundIsRestoredAndTheBrowsingEntriesDropped)
{
    // Made while the browser is still there; the manager is replaced only afterwards.
    const std::string chunk = ChunkWith({{kLikedKey, "1"},
                                         {kStageViewKey, "1"},
                                         {"__STATE__RESERVED__PL", "Live Set"},
                                         {"__STATE__RESERVED__PL__UUID", "u-1"}});
    std::vector<JuceKestavoLib::PresetData> loaded;
    // Stands in for the browser's manager and keeps a copy of what it is asked to load, so the
    // entries can be looked up after setState returns. Returning true reports the load as
    // successful.
    mController->SetPresetManager(std::make_unique<MinimalPresetManager>(
        [&loaded](const JuceKestavoLib::PresetData& data)
        {
            loaded.push_back(data);
            return true;
        }));
    // The pointer belongs to the set-up before the swap. The folder path is cleared along with it,
    // because TearDown would otherwise call through the null pointer.
    mBrowser = nullptr;
    mBankFolder.clear();
    ASSERT_EQ(mController->setState(StreamOf(chunk)), kResultOk) << mCapture.Dump();
    ASSERT_EQ(loaded.size(), 1u);
    for (const char* key :
         {kLikedKey, kStageViewKey, "__STATE__RESERVED__PL", "__STATE__RESERVED__PL__UUID"})
        EXPECT_EQ(loaded.front().stringParameters.count(key), 0u) << key;
}

TEST_F(BrowsingStateTest, TheHardwareIsShownTheRestoredPresetOncePerRestore)
{
    const std::string chunk = ChunkWith({});
    auto other = owned(new BrowsingHardwareController());
    ASSERT_EQ(other->initialize(mHost.AsContext()), kResultOk);
    ASSERT_NE(other->mHardware, nullptr);
    JuceKestavoLib::PresetData read;
    // Decoded only to learn the preset name that the recorded call must contain.
    ASSERT_TRUE(StateStream::ReadHostState(*StreamOf(chunk), read));
    // The second round restores the same chunk over itself: the hardware must be told again even
    // though the preset has not changed.
    for (int restore = 1; restore <= 2; ++restore)
    {
        // Drops the calls made during initialize or the previous round, so the count of one holds
        // for this restore alone.
        other->mHardware->mCalls.clear();
        ASSERT_EQ(other->setState(StreamOf(chunk)), kResultOk) << mCapture.Dump();
        EXPECT_EQ(std::count(other->mHardware->mCalls.begin(), other->mHardware->mCalls.end(),
                             "OnPresetChanged " + read.id.name),
                  1)
            << ::testing::PrintToString(other->mHardware->mCalls);
    }
    other->terminate();
}

TEST_F(BrowsingStateTest, ARefusedRestoreLeavesTheMappingReloadLowered)
{
    JuceKestavoLib::PresetData newer;
    ASSERT_TRUE(StateStream::ReadHostState(*StreamOf(ChunkWith({})), newer));
    newer.id.instrumentVersion = "2.14.0"; // saved by a newer version of the plug-in
    auto written = owned(new MemoryStream());
    StateStream::WriteStateToStream(*written, newer);
    // Without the rewind setState would start reading behind the chunk and fail for a different
    // reason than the version.
    written->seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_NE(mController->GetMappingManager(), nullptr);
    SuppressionProbe probe(*mController);
    EXPECT_EQ(mController->setState(written), kResultFalse);
    // kResultFalse alone could also come from a chunk that was never decoded. The log line shows
    // that the load was attempted, which makes the lowered flag below meaningful.
    EXPECT_NE(mCapture.Dump().find("Preset saved by a newer version refused"), std::string::npos)
        << "the loader refused it, inside the restore";
    EXPECT_FALSE(mController->GetMappingManager()->IsReloadSuppressed());

    // Whatever the refused load reported is dropped, so the comparison below covers one successful
    // restore: exactly one load finished, with the reload held back at that moment and released
    // after setState.
    probe.mSeen.clear();
    EXPECT_EQ(mController->setState(StreamOf(ChunkWith({}))), kResultOk);
    EXPECT_EQ(probe.mSeen, std::vector<bool>{true});
    EXPECT_FALSE(mController->GetMappingManager()->IsReloadSuppressed());
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
