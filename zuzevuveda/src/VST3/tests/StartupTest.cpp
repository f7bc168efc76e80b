// initialize in its order, and what it restores from the slot preferences.
#include "ControllerFixture.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "MultiThreadLoader.h"
#include "Params/Preferences.h"
#include "Resources.h"
#include "TempFolder.h"
#include "VST3/BaseControllerInitFirst.h"
#include "VST3/BaseControllerTestAccess.h"
#include "VST3/HostDetection.h"
#include "VST3/InternalParamNames.h"
#include "VST3/JuceMessageThread.h"
#include "VST3/PresetManager.h"
#include "VST3/PresetManagerTestAccess.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using TestSupport::ShippedParamId;

// The folder and "tmp/" are joined with no separator between them, so the folder has to end in
// one. Writing and removing both go through here and so meet the same file.
std::string PreferencesPath()
{
    return Resources::GetInstance().GetUserDataFolder() + "tmp/" + Preferences::kFileName;
}

/** Starts a controller with these preferences, then removes the file again. */
class PreferencesFile
{
public:
    explicit PreferencesFile(const std::string& entries)
    {
        std::filesystem::create_directories(std::filesystem::path(PreferencesPath()).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before a controller starts.
        std::ofstream(PreferencesPath())
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
            << entries << "</rootnode>\n";
    }

    // Runs at the end of the scope even when a failed ASSERT leaves the test early, so the entries
    // do not leak into the next test.
    ~PreferencesFile() { std::filesystem::remove(PreferencesPath()); }

    // A copy would remove the file while the other object still counts on it.
    PreferencesFile(const PreferencesFile&) = delete;
    PreferencesFile& operator=(const PreferencesFile&) = delete;
};

} // namespace

TEST(StartupTest, InitializeRunsItsStepsInOrder)
{
    // A stored accessibility state switches the parameter on, and the engine hears it.
    const std::string accessibility =
        Resources::GetInstance().GetProgramDataPath() + "/Kestavo/AccessibilityState.txt";
    // The state has to be on disk before initialize, whose last step restores it.
    std::filesystem::create_directories(std::filesystem::path(accessibility).parent_path());
    std::ofstream(accessibility, std::ios::trunc) << "1";

    TestSupport::FakeHost host("Test Host");
    Kestavo::TestSupport::LogCapture capture;
    // owned adopts the reference that new comes with and adds none, so the controller goes when
    // this pointer does.
    auto controller = owned(new TestSupport::TestController());
    ASSERT_EQ(controller->initialize(host.AsContext()), kResultOk);

    // Parts of log lines in the order they must appear. Some stop before a value that depends on
    // the machine or the data, such as the number of units or the detected host.
    const char* steps[] = {
        "VST3 64 bits",
        "Start-up: preset manager created",
        "Start-up: preferences of slot 0 read",
        "Read Parameter XML veltrane_vst3.xml",
        "[InitDefaultPreset] Bank: Preset:Veltrane V2/Factory/Factory/Default",
        "Start-up: parameters of slot 0 registered",
        "Start-up: mapping manager created: yes",
        "Start-up: units built: ",
        "Start-up: actions of slot 0 created: ",
        "Loading PlugIn ",
        "Start-up: processing set up",
        "Start-up: default preset applied: Default",
        "Start-up: host detected: ",
        "Start-up: initialized",
        "Start-up: usage record handed to the preset manager",
        "Start-up: accessibility state restored",
    };
    const std::vector<Kestavo::TestSupport::LogLine> lines = capture.Lines();
    size_t at = 0;
    for (const char* step : steps)
    {
        // The search only moves forward and skips lines that are not in the list. A step logged
        // too early lies behind the position already, so the search runs to the end and the ASSERT
        // names the missing step. The position stays on the matched line for the next step.
        while (at < lines.size() && lines[at].mText.find(step) == std::string::npos)
        {
            ++at;
        }
        ASSERT_LT(at, lines.size()) << "missing or out of order: " << step << "\n"
                                    << capture.Dump();
    }
    EXPECT_TRUE(controller->IsInitialized());
    EXPECT_TRUE(controller->IsHostKnown());
    EXPECT_TRUE(controller->IsReady());

    const ParamId enable =
        *controller->GetReservedInternalParamId(InternalParamNames::kSystemEnableAccessibility, 0);
    {
        // Parameter values are read under message-thread access, held only for this block so that
        // terminate runs without it.
        ScopedMessageThreadAccess access;
        EXPECT_FLOAT_EQ(controller->GetParamValue(enable), 1.0f);
    }
    EXPECT_TRUE(BaseController::IsAccessibilityOn());
    EXPECT_NE(std::find(controller->mEnginePushes.begin(), controller->mEnginePushes.end(), enable),
              controller->mEnginePushes.end())
        << "the accessibility edit reaches the engine";

    // The controller hands out a base type, while the statistics need the concrete manager.
    auto* presets = dynamic_cast<PresetManager*>(controller->GetPresetManager());
    ASSERT_NE(presets, nullptr);
    const nlohmann::json& session =
        PresetManagerTestAccess::GetStatistics(*presets)["session_data"];
    EXPECT_EQ(session["AppName"], "Veltrane V2");
    EXPECT_EQ(session["Version_Id"], "2.13.4.6366");
    EXPECT_EQ(session["wrapper"], "Test Host");
    EXPECT_EQ(session["host"], GetHostDisplayName(0));
    // The shipped controllers file names the generic controller as the start-up one.
    EXPECT_EQ(session["controller"], "Generic MIDI Controller");
    EXPECT_EQ(session["rev"], 2);
    controller->terminate();
    // Switches the stored state off again, so later controllers do not start with accessibility
    // on.
    std::ofstream(accessibility, std::ios::trunc) << "0";
}

namespace
{
/** The controller in a host whose executable looks like Ableton Live's. */
class LiveController : public TestSupport::TestController
{
protected:
    // Only the path differs from the ordinary test controller; the rest of start-up runs as in the
    // other tests.
    std::string GetHostExecutablePath() const override { return "/opt/Ableton/Live 11 Suite"; }
};
} // namespace

TEST(StartupTest, TheLiveFlagIsSetOnlyInLiveLoadedDirectly)
{
    struct Row
    {
        const char* mHostName;
        bool mLiveExecutable;
        bool mLive;
    };

    // The flag needs both conditions: Live's executable and a host that is not the VST2 wrapper.
    // The second row fails on the wrapper, the third on the executable.
    for (const Row row : {Row{"Test Host", true, true}, Row{"VST2 Wrapper", true, false},
                          Row{"Test Host", false, false}})
    {
        SCOPED_TRACE(std::string(row.mHostName) + (row.mLiveExecutable ? " in Live" : ""));
        TestSupport::FakeHost host(row.mHostName);
        auto controller = owned(
            row.mLiveExecutable ? static_cast<TestSupport::TestController*>(new LiveController())
                                : new TestSupport::TestController());
        ASSERT_EQ(controller->initialize(host.AsContext()), kResultOk);
        ASSERT_NE(controller->GetProcessDataManager(), nullptr);
        EXPECT_EQ(controller->GetProcessDataManager()->IsLiveHost(), row.mLive);
        controller->terminate();
    }
}

TEST(StartupTest, PreferenceParametersComeBackFromThePreferencesFile)
{
    // Written before initialize reads it, with one preference parameter, one parameter that is not
    // a preference and one unknown name, which must not stop the start.
    const PreferencesFile file("<param name=\"MIDI Channel\" value=\"1.000000\"/>\n"
                               "<param name=\"VcfCutoff\" value=\"0.100000\"/>\n"
                               "<param name=\"No Such Parameter\" value=\"0.500000\"/>\n");
    TestSupport::FakeHost host;
    auto controller = owned(new TestSupport::TestController());
    ASSERT_EQ(controller->initialize(host.AsContext()), kResultOk);
    {
        ScopedMessageThreadAccess access;
        EXPECT_FLOAT_EQ(controller->GetParamValue(ShippedParamId("MIDI Channel")), 1.0f);
        // 17 channel names: a value of 1.0 is the last index, not one past it.
        EXPECT_EQ(controller->GetMidiChannelIndex(), 16);
        // Not a preference parameter: the preset's value stays.
        EXPECT_NE(controller->GetParamValue(ShippedParamId("VcfCutoff")), 0.1f);

        // A value other than the 1.0 in the file, so finding 0.5 there later proves that the edit
        // was saved.
        controller->SetParamValue(ChangeSource::kController, ShippedParamId("MIDI Channel"),
                                  ParamValue(0.5f));
    }
    // The controller ends before the file is read, so a save made during terminate counts too.
    controller->terminate();

    // A separate object that loads from disk, so the checks see what was written and not what the
    // controller had in memory.
    Preferences saved;
    saved.UseUserDataFolder();
    ASSERT_TRUE(saved.Load());
    EXPECT_EQ(saved.GetFloatValue("MIDI Channel"), 0.5f);
    // An entry that is no preference parameter is kept as the file had it.
    EXPECT_EQ(saved.GetFloatValue("VcfCutoff"), 0.1f);
}

TEST(StartupTest, ADamagedActionsFileStillGivesAPlayingPlugIn)
{
    // Found before the bundle's own: the description stays the bundle's.
    Kestavo::TestSupport::TempFolder folder;
    folder.Write("veltrane_vst3_actions.xml", "<rootnode><no_such_action/></rootnode>");
    Resources::GetInstance().AddNewResourcesPath(folder.Path().string());
    Kestavo::TestSupport::LogCapture capture;
    TestSupport::FakeHost host;
    auto controller = owned(new TestSupport::TestController());
    // Checked before initialize: if the bundle's own file were found instead, the damaged one
    // would never be read and the test would prove nothing.
    ASSERT_EQ(BaseControllerTestAccess::GetActionsXmlPath(*controller),
              folder.File("veltrane_vst3_actions.xml"));
    ASSERT_EQ(controller->initialize(host.AsContext()), kResultOk);
    EXPECT_TRUE(capture.Contains("description", LogLevel::Error, "Unknown action: no_such_action"))
        << capture.Dump();
    EXPECT_TRUE(
        capture.Contains("init", LogLevel::Error, "The actions of slot 0 were not created"));
    // The failure stays within the actions: the slot has none, yet start-up runs to its end and
    // reports success.
    EXPECT_TRUE(controller->IsInitialized());
    EXPECT_EQ(controller->GetSlotActions(0).GetActionCount(), 0u);
    controller->terminate();
}

TEST(StartupTest, TwoHostThreadsStartInstancesAtOnce)
{
    // A project opened by a host that starts its instances on two threads: both come up whole,
    // on the one descriptor set of the process, and the description is parsed at most once (not
    // at all when an earlier test of this program read it). The SDK's update handler is made
    // once, so the program's exit releases it once (made twice, the exit crashed now and then).
    const BaseControllerInitFirst keepsTheMessageThread;
    Kestavo::TestSupport::LogCapture capture;
    TestSupport::FakeHost hosts[2] = {TestSupport::FakeHost("Host A"),
                                      TestSupport::FakeHost("Host B")};
    TestSupport::TestController* controllers[2] = {nullptr, nullptr};
    tresult results[2] = {kResultFalse, kResultFalse};
    // Each thread writes only its own index, so the arrays need no lock. The results are checked
    // on the test's thread after both joins, where a failed ASSERT can still end the test.
    auto start = [&](int i)
    {
        controllers[i] = new TestSupport::TestController();
        results[i] = controllers[i]->initialize(hosts[i].AsContext());
    };
    std::thread first(start, 0);
    std::thread second(start, 1);
    first.join();
    second.join();

    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE(controllers[i], nullptr);
        EXPECT_EQ(results[i], kResultOk) << capture.Dump();
        EXPECT_TRUE(controllers[i]->IsInitialized());
    }
    EXPECT_LE(capture.Count("Parsing processor contents file "), 1u) << capture.Dump();
    // This is the last step of start-up, so two such lines mean that both instances came all the
    // way through.
    EXPECT_EQ(capture.Count("Start-up: accessibility state restored"), 2u) << capture.Dump();
    EXPECT_EQ(GetLoadState(BaseControllerTestAccess::GetParamXmlPath(*controllers[0])), kLoaded);
    EXPECT_EQ(BaseControllerTestAccess::GetParamXmlPath(*controllers[0]),
              BaseControllerTestAccess::GetParamXmlPath(*controllers[1]));
    // More than 2000 parameters also makes index 1000, used below, a valid one between the first
    // and the last.
    EXPECT_GT(controllers[0]->getParameterCount(), 2000);
    EXPECT_EQ(controllers[0]->getParameterCount(), controllers[1]->getParameterCount());
    for (Steinberg::int32 index : {0, 1000, controllers[0]->getParameterCount() - 1})
    {
        // Both structs start zeroed because the whole title array is compared below; stray bytes
        // after the end of a title could otherwise make equal titles differ.
        Vst::ParameterInfo a{};
        Vst::ParameterInfo b{};
        ASSERT_EQ(controllers[0]->getParameterInfo(index, a), kResultOk);
        ASSERT_EQ(controllers[1]->getParameterInfo(index, b), kResultOk);
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(std::memcmp(a.title, b.title, sizeof(a.title)), 0);
        EXPECT_DOUBLE_EQ(controllers[0]->getParamNormalized(a.id),
                         controllers[1]->getParamNormalized(b.id));
    }
    for (TestSupport::TestController* controller : controllers)
    {
        // These are plain pointers holding the reference from new, so each controller is ended and
        // then released by hand, while its host still exists.
        controller->terminate();
        controller->release();
    }
}

} // namespace Kestavo::ZuzevuvEda
