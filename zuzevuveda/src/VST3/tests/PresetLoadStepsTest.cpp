// What a completed preset load does besides committing its values, on a copy of the shipped
// description with a lock parameter and actions of the test's own, real preset files in a
// folder of the test's own and a recording hardware manager: the locks put their values back
// and mark the preset, inside the load's one undo step, whether the loader's thread read the
// file or not; the mapping manager reloads the macros a preset brings or the defaults, which the
// audio thread gives the engine from the next block on; a sample is resolved once; the
// hardware is shown each completed load, and nothing of a completion a newer request
// superseded. A request waits for the load still pending; a step that throws ends its load, not
// the caller, with the loading state and the undo step dropped.

#include "ControllerFixture.h"
#include "DeclarativeUI/core/SShared.h"
#include "Macros/ParamMappingMgr.h"
#include "OwnDescriptions.h"
#include "Params/ProcessorDescriptors.h"
#include "Preset/AudioSample.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "RecordingBrowserViews.h"
#include "TempFolder.h"
#include "VST3/AsyncPresetLoader.h"
#include "VST3/BaseControllerTestAccess.h"
#include "VST3/ChangeSources.h"
#include "VST3/InternalParamNames.h"
#include "VST3/PresetManager.h"
#include "VST3/PresetManagerTestAccess.h"
#include "actions/IParamAction.h"
#include "actions/SamplesManager.h"
#include "xml_tools.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::PresetData;
using Kestavo::TestSupport::RecordingOutputHWManager;

// Clock units in one millisecond. The undo history's clock below is fed in these units, so 5 ms is
// 5000000.
constexpr int64_t kStepsClockMs = 1000000;

// Reads the file whole and in binary mode, so the text edited below keeps its bytes. A file that
// can't be opened gives an empty string, which the searches in SetUp then turn into a failed
// assertion.
std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Polls until the condition holds or 20 seconds have passed. The condition is asked once more for
// the result, so after its first true it must stay true: one that consumes what it looks at has to
// remember having seen it.
bool WaitForLoadSteps(const std::function<bool()>& done)
{
    // The steady clock keeps the deadline unaffected by changes of the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

/** Throws from the notification `mWhen` picks while armed, as a faulty listener would. */
class ThrowingListener : public IParamListener
{
public:
    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override
    {
        // The armed flag is tested first, so a disarmed listener doesn't call the condition. A
        // value that isn't a float is passed as -1, which still satisfies a test such as "below
        // 0.5", so conditions also compare the parameter id.
        if (mArmed.load() && mWhen && mWhen(id, source, value.IsFloat() ? value.GetFloat() : -1.0f))
        {
            // Disarmed before the throw: one arming gives one exception, and notifications sent
            // while the load is being ended pass through. The flag turning false therefore says
            // that the exception is on its way, not that it has been handled.
            mArmed.store(false);
            throw std::runtime_error("listener failed");
        }
    }

    // Atomic because the waiting test polls it while a notification may clear it on another
    // thread.
    std::atomic<bool> mArmed{false};
    /** (parameter, source, value; -1 for data). */
    std::function<bool(ParamId, int32_t, float)> mWhen;
};

// Gives the controller the hardware manager the test has prepared, so that the test can read what
// was recorded.
class HardwareController : public TestController
{
public:
    using TestController::TestController;

    std::unique_ptr<JuceKestavoLib::IOutputHWManager> CreateOutputHWManager() override
    {
        // Ownership moves out here, so a further call would return null. The manager has to be in
        // place before the controller asks for it.
        return std::move(mHardwareManager);
    }

    std::unique_ptr<RecordingOutputHWManager> mHardwareManager;
};

// Builds a small bundle of its own around a real controller. The test thread holds the message
// thread access from the end of SetUp, and a test of an asynchronous load must let go of it before
// the completion can run.
class PresetLoadStepsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string resources = std::string(VELTRANE_BUNDLE_DIR) + "/Contents/Resources";
        std::string description = ReadFileBytes(resources + "/veltrane_vst3.xml");
        const size_t internal = description.find("<internal>");
        ASSERT_NE(internal, std::string::npos);
        // The offset 10 is the length of "<internal>", so the parameters land as the first
        // children of that element. The lock is marked as not saved in presets, so a preset
        // written here is not meant to carry a lock state of its own.
        description.insert(internal + 10, R"(
        <param name="VerbLock" transmittedtoprocessor="0" savedinpreset="0" defaultvalnorm="0"/>
        <param name="TestSample" transmittedtoprocessor="0" datasize="290"/>
        <param name="TestSamplePath" transmittedtoprocessor="0" savedinpreset="0" datasize="256"/>)");
        mBundle.Write("Contents/Resources/veltrane_vst3.xml", description);
        std::string actions = ReadFileBytes(resources + "/veltrane_vst3_actions.xml");
        // The search runs from the end to find the closing root tag, and the insertion goes in
        // front of it, which keeps the new lock element inside the root.
        const size_t end = actions.rfind("</rootnode>");
        ASSERT_NE(end, std::string::npos);
        actions.insert(end, R"(<preset_parameters_lock lock="VerbLock">
            <param name="VerbMix"/>
        </preset_parameters_lock>
        )");
        mBundle.Write("Contents/Resources/veltrane_vst3_actions.xml", actions);
        fs::copy_file(resources + "/mapping.pref.xml",
                      mBundle.Path() / "Contents/Resources/mapping.pref.xml");
        fs::create_directories(mBundle.Path() / "Contents/x86_64-linux");
        fs::copy_file(std::string(VELTRANE_BUNDLE_DIR) +
                          "/Contents/x86_64-linux/veltraneProcessor.so",
                      mBundle.Path() / "Contents/x86_64-linux/veltraneProcessor.so");

        // SetUp puts no file at this path. It places the controller in the test's bundle, so that
        // the edited descriptions are the ones it reads.
        mController = new HardwareController(mBundle.File("Contents/Resources/veltrane_vst3.so"));
        mController->GetSlotPreferences(0).SetUserFolder(mFolder.File("user"));
        auto hardware = std::make_unique<RecordingOutputHWManager>();
        // The plain pointer is taken before the move, since the unique pointer is empty
        // afterwards.
        mHardware = hardware.get();
        mController->mHardwareManager = std::move(hardware);
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        // Exactly one lock shows that the inserted element was read; without it the tests of
        // locked values would check nothing.
        ASSERT_EQ(mController->GetSlotActions(0).mLocks.size(), 1u) << mCapture.Dump();
        mController->setComponentHandler(&mHost);
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);
        // The history reads its time from mNow, so a test decides how much time lies between two
        // steps and doesn't have to sleep.
        undo.SetClock([this] { return mNow; });
        mController->SetUndoActive(true, false);
        mController->mBrowser = true;
        // Throws away what the start-up recorded, so a test sees the calls of its own loads.
        mHardware->TakeCalls();
    }

    // Runs after a failed SetUp too, hence the null check. The message thread access is given back
    // before the controller is terminated, and the fixture's reference is released last.
    void TearDown() override
    {
        mAccess.reset();
        if (mController != nullptr)
        {
            mController->terminate();
            mController->release();
        }
    }

    // An unknown name is reported as a failure and yields kNoParam so the test can go on: a fatal
    // assertion can't be used in a function that returns a value.
    static ParamId Id(std::string_view name)
    {
        const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(BaseController::kNoParam);
    }

    PresetManager& Manager()
    {
        return *dynamic_cast<PresetManager*>(mController->GetPresetManager());
    }

    /** The current sound with some values of its own, written as a preset file. */
    std::string WritePreset(const std::string& name,
                            const std::vector<std::pair<std::string, float>>& values,
                            const std::vector<std::pair<std::string, std::string>>& texts = {})
    {
        // Starting from the captured state means that parameters not named by the caller keep the
        // values they have at this moment. What the test has set before the call therefore ends up
        // in the file.
        PresetData preset = mController->CaptureSlotState(0);
        preset.id.name = name;
        preset.id.pack = "Tests";
        for (const auto& [key, value] : values)
        {
            // Replaces a captured value, or adds the key if the capture has none.
            preset.parameters[key] = value;
        }
        for (const auto& [key, text] : texts)
        {
            preset.stringParameters[key] = text;
        }
        // The file is named after the preset, without an extension, so a second preset of the same
        // name overwrites the first.
        const std::string path = mFolder.File(name);
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        return path;
    }

    // Sets the clock to a time counted from kStart, not from the previous call. At(5000) gives
    // 1000000000000 + 5000 * 1000000 = 1005000000000, and tests that need time to advance keep a
    // running sum.
    void At(int64_t ms) { mNow = kStart + ms * kStepsClockMs; }

    // Returns the preset calls in the order they were recorded. Taking the calls empties the
    // recorder, so calls of other kinds are dropped and a second call returns just what came in
    // between.
    std::vector<std::string> ShownPresets()
    {
        std::vector<std::string> shown;
        for (const std::string& call : mHardware->TakeCalls())
        {
            // A match at position 0 makes this a test for the prefix.
            if (call.rfind("OnPresetChanged ", 0) == 0)
            {
                shown.push_back(call);
            }
        }
        return shown;
    }

    static constexpr int64_t kStart = 1000000 * kStepsClockMs;
    int64_t mNow = kStart;
    OwnDescriptions mOwnDescriptions;
    Kestavo::TestSupport::LogCapture mCapture;
    Kestavo::TestSupport::TempFolder mBundle;
    Kestavo::TestSupport::TempFolder mFolder;
    FakeHost mHost;
    // Counted reference held by the fixture and given back in TearDown.
    HardwareController* mController = nullptr;
    // Only observes: the object was handed to the controller, so this pointer must not be used
    // once the controller is gone.
    RecordingOutputHWManager* mHardware = nullptr;
    // While this is held, the completion of an asynchronous load can't run. Tests use that to
    // freeze a load between its file step and its completion.
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
};
} // namespace

TEST_F(PresetLoadStepsTest, ALockedValueStaysThroughTheLoadAndMarksThePreset)
{
    struct Row
    {
        float lock;
        float verbMix;
        const char* marker;
    };

    // Without the lock the preset's 0.2 arrives and the preset counts as unmodified. With it the
    // 0.8 set before the load stays, and since that differs from the file the marker is shown.
    const Row rows[] = {{0.0f, 0.2f, ""}, {1.0f, 0.8f, "*"}};
    const std::string path = WritePreset("Dry", {{"VerbMix", 0.2f}, {"VcfCutoff", 0.9f}});
    // A first load of the session, as the controller undo tests make one too.
    ASSERT_TRUE(Manager().LoadPresetFile(WritePreset("First", {})));
    int64_t at = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.lock);
        // Both values differ from the preset's 0.9 and 0.2, so a value that was loaded can be told
        // from one that was kept. VcfCutoff is outside the lock and shows that the rest of the
        // preset still arrives.
        mController->SetParamValue(2, Id("VcfCutoff"), ParamValue(0.3f));
        mController->SetParamValue(2, Id("VerbMix"), ParamValue(0.8f));
        mController->SetParamValue(2, Id("VerbLock"), ParamValue(row.lock));
        UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);
        // Drops whatever the three writes above recorded, so that the count of one below belongs
        // to the load.
        undo.Clear();
        mController->mSelectedPreset = "Dry";
        At(at += 5000); // past the quiet time after a clear
        ASSERT_TRUE(Manager().LoadPresetFile(path)) << mCapture.Dump();
        EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VerbMix")), row.verbMix);
        EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VcfCutoff")), 0.9f);
        EXPECT_EQ(Manager().GetModifiedMarker(), row.marker);
        EXPECT_EQ(Manager().IsPresetModified(), row.lock > 0.5f);

        // The load, locks and all, is one step: its undo brings back the sound before it.
        ASSERT_EQ(undo.GetSize(), 1);
        // The running time makes the rows follow each other: the first loads at 5000 and undoes at
        // 6000, the second loads at 11000 and undoes at 12000.
        At(at += 1000);
        // Counted after the load, so the one additional entry comes from the undo.
        const size_t loads = mController->mBrowserLoads.size();
        undo.Undo();
        EXPECT_EQ(mController->mBrowserLoads.size(), loads + 1);
        EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VcfCutoff")), 0.3f);
        EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VerbMix")), 0.8f);
    }
}

TEST_F(PresetLoadStepsTest, ALockedValueStaysThroughAnAsynchronousLoadAndMarksThePreset)
{
    struct Row
    {
        float lock;
        float verbMix;
        const char* marker;
    };

    // The locked case comes twice, so a locked load is also made after an earlier one was
    // completed and undone.
    const Row rows[] = {{0.0f, 0.2f, ""}, {1.0f, 0.8f, "*"}, {1.0f, 0.8f, "*"}};
    const std::string path = WritePreset("Dry", {{"VerbMix", 0.2f}, {"VcfCutoff", 0.9f}});
    ASSERT_TRUE(Manager().LoadPresetFile(WritePreset("First", {})));
    int64_t at = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.lock);
        mController->SetParamValue(2, Id("VcfCutoff"), ParamValue(0.3f));
        mController->SetParamValue(2, Id("VerbMix"), ParamValue(0.8f));
        mController->SetParamValue(2, Id("VerbLock"), ParamValue(row.lock));
        UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);
        undo.Clear();
        At(at += 5000);
        // Without this, calls left from the load before the loop could end the wait below before
        // this row's load has completed.
        mHardware->TakeCalls();
        ASSERT_TRUE(Manager().LoadPresetFile(path, 0, true));
        // Lets the completion in. If the test kept its access, the wait below would run to its
        // deadline.
        mAccess.reset();
        bool shown = false;
        const bool completed = WaitForLoadSteps(
            [&]
            {
                // Taken anew for each poll and released before the sleep, which leaves the
                // completion gaps to run in.
                const ScopedMessageThreadAccess access;
                // Remembered across polls because ShownPresets empties the recorder: the call is
                // seen once, while the load may still be marked as pending, and the condition is
                // asked again after it has held.
                shown = shown || !ShownPresets().empty();
                return shown && !Manager().IsLoadingPreset();
            });
        // Taken back before the assertion, so the reads below have it even in the next row.
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        ASSERT_TRUE(completed) << mCapture.Dump();
        EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VcfCutoff")), 0.9f);
        EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VerbMix")), row.verbMix);
        EXPECT_EQ(Manager().GetModifiedMarker(), row.marker);
        ASSERT_EQ(undo.GetSize(), 1);
        At(at += 1000);
        undo.Undo();
        EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VcfCutoff")), 0.3f);
        EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VerbMix")), 0.8f);
    }
}

/** Records what a samples manager tells; throws from the next one while armed. */
class SampleRecorder : public JuceKestavoLib::ISamplesManager::IListener
{
public:
    void SampleResolved(uint32_t /*id*/, JuceKestavoLib::SampleStatus status,
                        const std::string& path) override
    {
        // Recorded before the throw, so a failing notification is still counted.
        mResolved.emplace_back(status, path);
        if (mArmed)
        {
            mArmed = false;
            throw std::runtime_error("sample listener failed");
        }
    }

    void SamplesManagerDestroyed(JuceKestavoLib::ISamplesManager* /*manager*/) override {}

    void SamplesManagerReplaced(JuceKestavoLib::ISamplesManager* /*manager*/) override {}

    std::vector<std::pair<JuceKestavoLib::SampleStatus, std::string>> mResolved;
    bool mArmed = false;
};

// Three loads with one recorder: a sample file that is absent, one that is there, and the absent
// one again with a listener that throws.
TEST_F(PresetLoadStepsTest, TheLoadedPresetsSamplesAreResolvedAndAFailingOneEndsTheLoad)
{
    // This instrument plays no samples: a manager of a sample-playing product stands in for the
    // one the actions file would make, over two data parameters of the test's description.
    IActionController& actions = mController->GetActionController();
    const std::unique_ptr<XmlDocument> document = ParseXmlString(
        R"(<samplesmanager><sample param="TestSample" processor_param="TestSamplePath"/></samplesmanager>)");
    ASSERT_NE(document, nullptr);
    JuceKestavoLib::DeclarativeUI::SShared shared;
    // Names in the element are looked up in slot 0, the slot the presets are loaded into.
    const ParamIdResolver resolver = [&actions](const std::string& name)
    { return actions.ResolveParamName(0, name); };
    std::unique_ptr<SamplesManager> created;
    ASSERT_NO_THROW(created = SamplesManager::Create(document->mDocument.first_node(), resolver,
                                                     actions, shared, 15))
        << mCapture.Dump();
    // The manager itself stays where it is when the unique pointer is moved on the next line, so
    // this reference remains valid for as long as the slot keeps it.
    SamplesManager& samples = *created;
    mController->GetSlotActions(0).mSamplesManager = std::move(created);
    SampleRecorder recorder;
    samples.AddListener(&recorder);

    // Two presets naming a sample file: one that exists, one that does not.
    const auto withSample = [&](const std::string& name, const std::string& file)
    {
        JuceKestavoLib::AudioSample record;
        record.SetPath(file);
        record.kind = 0;
        const std::string bytes = JuceKestavoLib::SerializeAudioSample(record);
        // The record reaches the preset by way of the current sound: it is set as the parameter's
        // data, and WritePreset then captures it with everything else.
        mController->SetParamValue(
            2, Id("TestSample"),
            ParamValue(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        return WritePreset(name, {{"VcfCutoff", 0.6f}});
    };
    const std::string wave = mFolder.File("tone.wav");
    // Four bytes are enough, since the load is expected to succeed on the file being there. The
    // temporary stream is destroyed at the end of the statement, which writes and closes the file
    // before it is looked for.
    std::ofstream(wave, std::ios::binary) << "RIFF";
    const std::string present = withSample("Present", wave);
    const std::string missing = withSample("Missing", mFolder.File("gone.wav"));
    mCapture.Clear();
    // Preparing the two presets set the sample parameter twice, so whatever was recorded then is
    // removed before the loads are counted.
    recorder.mResolved.clear();

    ASSERT_TRUE(Manager().LoadPresetFile(missing)) << mCapture.Dump();
    // The last place looked at is named: the file's own, then below the samples folder.
    EXPECT_EQ(mCapture.Count("Missing sample: "), 1u) << mCapture.Dump();
    EXPECT_TRUE(mCapture.Contains("gone.wav: Path doesn't exist on filesystem"));
    EXPECT_FALSE(mCapture.Contains("Unexpected data size"));
    ASSERT_EQ(recorder.mResolved.size(), 1u) << "told once, after the load's values are in";
    // A sample that isn't found doesn't fail the load: LoadPresetFile has returned true, and the
    // listener is told of the status.
    EXPECT_NE(recorder.mResolved.back().first, JuceKestavoLib::SampleStatus::Success);

    mCapture.Clear();
    recorder.mResolved.clear();
    ASSERT_TRUE(Manager().LoadPresetFile(present)) << mCapture.Dump();
    EXPECT_FALSE(mCapture.Contains("Missing sample: "));
    ASSERT_EQ(recorder.mResolved.size(), 1u);
    EXPECT_EQ(recorder.mResolved.back(),
              std::make_pair(JuceKestavoLib::SampleStatus::Success, wave));

    // A listener that fails ends the load through the failed-load road.
    UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);
    undo.Clear();
    // Moves past the quiet time that follows a clear, so the empty history below can't be
    // explained by that quiet time.
    At(5000);
    recorder.mArmed = true;
    // Starts as true so that the check below needs a false that LoadPresetFile really returned.
    bool loaded = true;
    EXPECT_NO_THROW(loaded = Manager().LoadPresetFile(missing));
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(recorder.mArmed) << "the samples step ran";
    EXPECT_TRUE(mCapture.Contains("sample listener failed"));
    EXPECT_FALSE(Manager().IsLoadingPreset());
    EXPECT_FALSE(undo.IsInTransaction());
    EXPECT_EQ(undo.GetSize(), 0);
    // The recorder is a local of this test while the manager lives on in the controller until
    // TearDown, so it has to be taken off before the test returns.
    samples.RemoveListener(&recorder);
}

TEST_F(PresetLoadStepsTest, TheHardwareIsShownEachCompletedLoad)
{
    const std::string first = WritePreset("First", {{"VcfCutoff", 0.4f}});
    const std::string second = WritePreset("Second", {{"VcfCutoff", 0.6f}});
    ASSERT_TRUE(Manager().LoadPresetFile(first));
    ASSERT_TRUE(Manager().LoadPresetFile(second));
    // No file of this name was written. The failed load must leave no call behind, which the exact
    // list below checks.
    EXPECT_FALSE(Manager().LoadPresetFile(mFolder.File("Missing")));
    std::vector<std::string> shown;
    for (const std::string& call : mHardware->TakeCalls())
    {
        if (call.rfind("OnPresetChanged ", 0) == 0)
        {
            shown.push_back(call);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"OnPresetChanged First", "OnPresetChanged Second"}));
}

TEST_F(PresetLoadStepsTest, APresetsMacroTargetsComeAndGoWithThePreset)
{
    ParamMappingMgr* mapping = mController->GetMappingManager();
    ASSERT_NE(mapping, nullptr);
    const ParamId macro = Id("__Macro1");
    const ParamId verb = Id("VerbMix");
    // Looks for the target in the families of slot 0 whose name begins with "Macro1", and so reads
    // the mapping itself and not its effect on values.
    const auto drives = [&](ParamId target)
    {
        for (const auto& [name, family] : mapping->GetSlot(0).mFamilies)
        {
            if (name.rfind("Macro1", 0) != 0)
            {
                continue;
            }
            for (const ParamId id : family.targets)
            {
                if (id == target)
                {
                    return true;
                }
            }
        }
        return false;
    };
    ASSERT_FALSE(drives(verb)) << "the default macros leave the reverb alone";

    // A: "Brightness" also drives "VerbMix", as a user's assignment makes it.
    mapping->AssignTarget(macro, verb, 3);
    ASSERT_TRUE(drives(verb));
    // Captured after the assignment, so the preset carries the additional target.
    PresetData withMacro = mController->CaptureSlotState(0);
    withMacro.id.name = "A";
    withMacro.id.pack = "Tests";
    const std::string a = mFolder.File("A");
    ASSERT_TRUE(PresetData::WritePresetFile(a, withMacro));
    // B: the same sound without macro content of its own.
    PresetData withoutMacro = withMacro;
    withoutMacro.id.name = "B";
    for (auto& [key, value] : withoutMacro.parameters)
    {
        // Macro content sits under two kinds of key: values begin with "__Macro" and are set to 0
        // here, texts begin with "Macro" and are removed below.
        if (key.rfind("__Macro", 0) == 0)
        {
            value = 0.0f;
        }
    }
    for (auto it = withoutMacro.stringParameters.begin();
         it != withoutMacro.stringParameters.end();)
    {
        const bool macroText = it->first.rfind("Macro", 0) == 0;
        // Erasing returns the following iterator and the other branch advances by one, which is
        // why the loop header has no step.
        it = macroText ? withoutMacro.stringParameters.erase(it) : std::next(it);
    }
    const std::string b = mFolder.File("B");
    ASSERT_TRUE(PresetData::WritePresetFile(b, withoutMacro));
    // What the audio thread gives the engine for the macro at the next block: each target's
    // value, or nothing for the reverb.
    const auto nextBlock = [&](float value) -> std::optional<float>
    {
        std::vector<std::pair<ParamId, float>> pairs;
        pairs.reserve(256);
        // The reset request that a reload leaves is taken before the evaluation, in the order of a
        // block, so the evaluation works with the reloaded mapping.
        mController->TakeMappingResetRequest();
        mController->EvaluateAudioThreadMapping(macro, value, false, pairs);
        for (const auto& [id, driven] : pairs)
        {
            if (id == verb)
            {
                return driven;
            }
        }
        // No value differs from a value of 0: it says that the macro doesn't drive the reverb at
        // all.
        return std::nullopt;
    };
    // B goes first, while the assignment made above is still in the mapping. That the target is
    // gone afterwards is therefore the work of this load.
    ASSERT_TRUE(Manager().LoadPresetFile(b)) << mCapture.Dump();
    EXPECT_FALSE(drives(verb)) << "B brings the default macros only";
    EXPECT_FALSE(nextBlock(0.9f).has_value());
    const float before = mController->GetParamValue(verb);
    mController->SetParamValue(0, macro, ParamValue(0.9f));
    EXPECT_FLOAT_EQ(mController->GetParamValue(verb), before);

    ASSERT_TRUE(Manager().LoadPresetFile(a)) << mCapture.Dump();
    EXPECT_TRUE(drives(verb)) << "A brings its own target back";
    // Evaluated with the same 0.1 that the macro is set to below, so the two results can be
    // compared.
    const std::optional<float> heard = nextBlock(0.1f);
    ASSERT_TRUE(heard.has_value()) << "the engine hears the reverb at the next block";
    // The reloaded target acts: moving the macro moves the reverb, to what the engine heard.
    const float loaded = mController->GetParamValue(verb);
    mController->SetParamValue(0, macro, ParamValue(0.1f));
    EXPECT_NE(mController->GetParamValue(verb), loaded);
    // The audio thread's evaluation and the controller's own must agree for the same macro
    // position, up to rounding.
    EXPECT_NEAR(*heard, mController->GetParamValue(verb), 1e-6f);
}

TEST_F(PresetLoadStepsTest, ASupersededCompletionShowsNothingAndTheNewerLoadCompletes)
{
    const std::string a = WritePreset("A", {{"VcfCutoff", 0.2f}});
    const std::string b = WritePreset("B", {{"VcfCutoff", 0.7f}});
    mHardware->TakeCalls();
    // Gives the test the loader's own state, which tells when the file step has ended although the
    // completion has not run.
    AsyncPresetLoader& loader = PresetManagerTestAccess::GetLoader(Manager());
    const auto waitFor = [](const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };

    // A's step ends on the loader's thread and its completion waits for the message thread,
    // which the test holds; B becomes the loader's request meanwhile.
    ASSERT_TRUE(Manager().LoadPresetFile(a, 0, true));
    ASSERT_TRUE(
        waitFor([&] { return loader.GetCurrentRequest().mPath == a && !loader.IsLoading(); }));
    ASSERT_TRUE(Manager().LoadPresetFile(b, 0, true));
    // Waits for the loader to take B before the access is released. Otherwise A's completion could
    // still find itself the current request and be shown.
    ASSERT_TRUE(waitFor([&] { return loader.GetCurrentRequest().mPath == b; }));

    mAccess.reset();
    const bool completed = waitFor(
        [&]
        {
            const ScopedMessageThreadAccess access;
            // The current preset may be null as long as no load has completed, so it is tested
            // before its name is read.
            const PresetData* current = Manager().GetCurrentPreset();
            return current != nullptr && current->id.name == "B";
        });
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
    ASSERT_TRUE(completed) << mCapture.Dump();
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VcfCutoff")), 0.7f);
    std::vector<std::string> shown;
    for (const std::string& call : mHardware->TakeCalls())
    {
        if (call.rfind("OnPresetChanged ", 0) == 0)
        {
            shown.push_back(call);
        }
    }
    // The exact list also proves that A's completion, which was let in first, showed nothing.
    EXPECT_EQ(shown, std::vector<std::string>{"OnPresetChanged B"});
}

TEST_F(PresetLoadStepsTest, ARequestWaitsForTheLoadStillPendingThenCompletesAfterIt)
{
    const std::string a = WritePreset("A", {{"VcfCutoff", 0.2f}});
    // This preset is handed over in memory and not as a file, and is captured before A is loaded.
    PresetData b = mController->CaptureSlotState(0);
    b.id.name = "B";
    b.id.pack = "Tests";
    b.parameters["VcfCutoff"] = 0.7f;
    mHardware->TakeCalls();
    AsyncPresetLoader& loader = PresetManagerTestAccess::GetLoader(Manager());

    // A's completion waits for the message thread, which the test holds.
    ASSERT_TRUE(Manager().LoadPresetFile(a, 0, true));
    ASSERT_TRUE(WaitForLoadSteps(
        [&] { return loader.GetCurrentRequest().mPath == a && !loader.IsLoading(); }));
    std::atomic<bool> returned{false};
    bool requested = false;
    // The request runs on a thread of its own because it is expected to block, while the test's
    // thread has to observe that and then release the access.
    std::thread other(
        [&]
        {
            // The result is written before the flag is stored and read after the join, so a plain
            // bool is enough.
            requested = Manager().RequestPresetLoad(b);
            returned.store(true);
        });
    // While A is pending the second request applies nothing of B's.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned.load());
    EXPECT_NE(mController->GetParamValue(Id("VcfCutoff")), 0.7f);

    mAccess.reset();
    const bool completed = WaitForLoadSteps(
        [&]
        {
            // As long as the request hasn't returned, the poll stays away from the message thread
            // access and leaves it to the two loads.
            if (!returned.load())
            {
                return false;
            }
            const ScopedMessageThreadAccess access;
            const PresetData* current = Manager().GetCurrentPreset();
            return current != nullptr && current->id.name == "B";
        });
    // Joined before any fatal assertion: leaving the test with a joinable thread would end the
    // whole program.
    other.join();
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
    ASSERT_TRUE(completed) << mCapture.Dump();
    EXPECT_TRUE(requested);
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VcfCutoff")), 0.7f);
    EXPECT_FALSE(Manager().IsLoadingPreset());
    // Unlike a superseded load, A completes here and is shown, and B follows it.
    EXPECT_EQ(ShownPresets(), (std::vector<std::string>{"OnPresetChanged A", "OnPresetChanged B"}));
}

TEST_F(PresetLoadStepsTest, AThrowingStepDropsTheLoadsUndoStepAndTheLoadCanBeMadeAgain)
{
    ParamMappingMgr* mapping = mController->GetMappingManager();
    ASSERT_NE(mapping, nullptr);

    struct Row
    {
        const char* step;
        bool async;
        std::function<bool(ParamId, int32_t, float)> when;
    };

    // The commit hears the preset's 0.2, the lock's write puts back the kept 0.8.
    const ParamId verb = Id("VerbMix");
    // Picks the write of the preset's own value: 0.2 is below 0.5 and comes from the preset
    // source, while the kept 0.8 doesn't match.
    const auto committed = [verb](ParamId id, int32_t source, float value)
    { return id == verb && source == ChangeSource::kStoreQuietPreset && value < 0.5f; };
    // Picks the write that restores the locked value. The preset's 0.2 is 0.6 away from 0.8 and
    // passes without a throw.
    const auto relocked = [verb](ParamId id, int32_t, float value)
    { return id == verb && std::abs(value - 0.8f) < 0.0001f; };
    // Ignores id and value, so the first notification to the listener during a reload triggers it.
    const auto reloading = [mapping](ParamId, int32_t, float) { return mapping->IsReloading(); };
    const Row rows[] = {
        {"commit", false, committed},
        {"lock", false, relocked},
        {"lock", true, relocked},
        {"mapping reload", false, reloading},
        {"mapping reload", true, reloading},
    };
    // This parameter has to be back at 0 after a failed load as well, or the engine would go on
    // waiting.
    const auto loadingId = mController->GetMandatoryParamId(InternalParamNames::kPresetLoading, 0);
    ASSERT_TRUE(loadingId.has_value());
    ThrowingListener listener;
    // VerbMix serves the commit and lock rows. The macros are listened to for the reload rows,
    // where the condition asks for the reload and not for a parameter.
    std::vector<ParamId> heard = {Id("VerbMix")};
    for (const char* name : {"__Macro1", "__Macro2", "__Macro3", "__Macro4"})
    {
        heard.push_back(Id(name));
    }
    for (const ParamId id : heard)
    {
        mController->AddParamListener(id, &listener);
    }
    ASSERT_TRUE(Manager().LoadPresetFile(WritePreset("First", {})));
    const std::string path = WritePreset("Dry", {{"VerbMix", 0.2f}, {"VcfCutoff", 0.9f}});
    int64_t at = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.step) + (row.async ? " async" : " sync"));
        // Set again in each row, before the listener is armed: this very 0.8 would match the
        // condition of the lock rows and use up the throw.
        mController->SetParamValue(2, Id("VerbMix"), ParamValue(0.8f));
        mController->SetParamValue(2, Id("VerbLock"), ParamValue(1.0f));
        UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);
        undo.Clear();
        At(at += 5000);
        listener.mWhen = row.when;
        // Armed after the condition is in place, since a notification may read the condition as
        // soon as the flag is set.
        listener.mArmed = true;
        if (row.async)
        {
            ASSERT_TRUE(Manager().LoadPresetFile(path, 0, true));
            mAccess.reset();
            // Three signs together mean the load has ended: the listener has thrown, the loader is
            // idle, and the failure has been logged. The listener's flag alone changes before the
            // exception is handled.
            const bool ended = WaitForLoadSteps(
                [&]
                {
                    const ScopedMessageThreadAccess access;
                    return !listener.mArmed.load() &&
                           !PresetManagerTestAccess::GetLoader(Manager()).IsLoading() &&
                           mCapture.Contains("Preset load completion failed");
                });
            mAccess = std::make_unique<ScopedMessageThreadAccess>();
            ASSERT_TRUE(ended) << mCapture.Dump();
        }
        else
        {
            bool loaded = true;
            EXPECT_NO_THROW(loaded = Manager().LoadPresetFile(path));
            EXPECT_FALSE(loaded);
        }
        EXPECT_FALSE(listener.mArmed.load()) << "the step did not run";
        EXPECT_FALSE(Manager().IsLoadingPreset());
        EXPECT_FLOAT_EQ(mController->GetParamValue(*loadingId), 0.0f) << "the engine still waits";
        EXPECT_FALSE(undo.IsInTransaction());
        // The history was cleared before the load, so an empty one shows that the step begun for
        // it was dropped and not kept half done.
        EXPECT_EQ(undo.GetSize(), 0);
        EXPECT_TRUE(mCapture.Contains("listener failed"));

        // Nothing of the failed load stays in the way: the same preset loads in full.
        At(at += 1000);
        // The listener disarmed itself when it threw, so the same file now runs through the step
        // that failed. The lock is still on, which gives 0.8 and the marker.
        ASSERT_TRUE(Manager().LoadPresetFile(path)) << mCapture.Dump();
        EXPECT_EQ(Manager().GetCurrentPreset()->id.name, "Dry");
        EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VcfCutoff")), 0.9f);
        EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VerbMix")), 0.8f);
        EXPECT_EQ(Manager().GetModifiedMarker(), "*");
        EXPECT_EQ(undo.GetSize(), 1);
        // The next row waits for the same log text, so text left from this row would end that wait
        // too early.
        mCapture.Clear();
    }
    // The listener is a local of this test and the controller outlives it until TearDown, so each
    // registration is undone here.
    for (const ParamId id : heard)
    {
        mController->RemoveParamListener(id, &listener);
    }
}

TEST_F(PresetLoadStepsTest, ALockedParameterThePresetLacksKeepsItsLockedValue)
{
    // The preset was saved before the reverb existed and names a parameter no longer there.
    PresetData preset = mController->CaptureSlotState(0);
    preset.id.name = "Old";
    preset.id.pack = "Tests";
    // With the key gone, the load has no value for the locked parameter. The added unknown key
    // covers the opposite case, a value without a parameter, and neither may fail the load.
    preset.parameters.erase("VerbMix");
    preset.parameters["VerbMixRetired"] = 0.1f;
    preset.parameters["VcfCutoff"] = 0.9f;
    const std::string path = mFolder.File("Old");
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    ASSERT_TRUE(Manager().LoadPresetFile(WritePreset("First", {})));
    // Set after the file was written and the first load was made, so 0.8 is purely the current
    // value that the lock has to keep.
    mController->SetParamValue(2, Id("VerbMix"), ParamValue(0.8f));
    mController->SetParamValue(2, Id("VerbLock"), ParamValue(1.0f));
    // Removes the call of the first load, which leaves "Old" as the one entry expected below.
    mHardware->TakeCalls();
    ASSERT_TRUE(Manager().LoadPresetFile(path)) << mCapture.Dump();
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VerbMix")), 0.8f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VcfCutoff")), 0.9f);
    EXPECT_EQ(Manager().GetCurrentPreset()->id.name, "Old");
    EXPECT_FALSE(Manager().IsLoadingPreset());
    EXPECT_EQ(ShownPresets(), std::vector<std::string>{"OnPresetChanged Old"});
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
