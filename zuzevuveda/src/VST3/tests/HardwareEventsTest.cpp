// The reserved parameters at work: each change source on each row of the controller's dispatch,
// its prologue and its follow-up, with recording stand-ins of the hardware managers, on a copy of
// the shipped description with the reserved parameters this instrument does not declare.

#include "ControllerFixture.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "OwnDescriptions.h"
#include "Preset/IOutputHWManager.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "RecordingBrowserViews.h"
#include "RecordingNksHost.h"
#include "RecordingOutputMidiManager.h"
#include "SwapIntervalProbe.h"
#include "TempFolder.h"
#include "VST3/BaseControllerTestAccess.h"
#include "VST3/IStandaloneHostListener.h"
#include "VST3/InternalParamNames.h"
#include "VST3/JucedBaseView.h"
#include "VST3/JucedViewComp.h"
#include "VST3/MinimalPresetManager.h"
#include "VST3/PresetManager.h"
#include "VST3/StandaloneHostNotifier.h"
#include "widgets/logic/UndoSystemDisplayList.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using Kestavo::TestSupport::RecordingMidiDeviceLink;
using Kestavo::TestSupport::RecordingOutputHWManager;
using Kestavo::TestSupport::RecordingOutputMidiManager;
using Kestavo::TestSupport::RecordingToolbarView;
using Steinberg::Vst::kLatencyChanged;
using Steinberg::Vst::kMidiCCAssignmentChanged;
namespace N = InternalParamNames;

// The undo history's clock counts in nanoseconds, so this is one millisecond on it: 10000 * kMs is
// ten seconds ahead and 1000 * kMs is one second.
constexpr int64_t kMs = 1000000;

/** A clock for the undo history that starts after the real one (the history's own moments, its
    last clear among them, come from the real clock) and moves when told. */
class UndoClock
{
public:
    // Starts ten seconds ahead of the steady clock, so a change made under this clock cannot fall
    // before a moment the history has already noted from the real one.
    explicit UndoClock(UndoSystem& history)
        : mHistory(history)
        , mNow(SteadyNow() + 10000 * kMs)
    {
        // The history keeps a function that reads this object, so the object has to stay alive for
        // as long as the function is installed; the destructor puts the steady clock back for that
        // reason.
        history.SetClock([this] { return mNow; });
    }

    ~UndoClock() { mHistory.SetClock(&SteadyNow); }

    // A copy's destructor would reset the history's clock while the first object still served it,
    // and the installed function would go on reading the first object's time.
    UndoClock(const UndoClock&) = delete;
    UndoClock& operator=(const UndoClock&) = delete;

    /** A second later: the next change is a step of its own. */
    void Advance() { mNow += 1000 * kMs; }

private:
    static int64_t SteadyNow()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Not owned: the history belongs to the controller, which lives until TearDown, so a clock
    // local to a test body can still restore it on its way out.
    UndoSystem& mHistory;
    int64_t mNow;
};

/** The reserved parameters the dispatch reads that the shipped description leaves out, none of
    them sent to the engine. */
std::string EventParameters()
{
    // Items and defaults decide what the tests compute with: FrameLimiter has five items, so item
    // 3 is chosen by 3.5 / 5 = 0.7, and Split Point starts in the middle of the keyboard at 0.5.
    std::string text = R"(
        <param name="MIDI Controller Lock" transmittedtoprocessor="0" default_item="0">
            <item text="Off"/><item text="On"/>
        </param>
        <param name="MidiEvent" transmittedtoprocessor="0" defaultvalnorm="0"/>
        <param name="Anti-aliasing" transmittedtoprocessor="0" default_item="0">
            <item text="Off"/><item text="On"/>
        </param>
        <param name="FrameLimiter" transmittedtoprocessor="0" default_item="0">
            <item text="Off"/><item text="1"/><item text="2"/><item text="3"/><item text="4"/>
        </param>
        <param name="MPE_Enabled" transmittedtoprocessor="0" defaultvalnorm="0"/>
        <param name="MPE_GlobalChannel" transmittedtoprocessor="0" defaultvalnorm="0"/>
        <param name="MPE_NoteChannelsNb" transmittedtoprocessor="0" defaultvalnorm="1"/>
        <param name="MPE_SlideCC" transmittedtoprocessor="0" defaultvalnorm="0"/>
        <param name="LatencyUpdated" transmittedtoprocessor="0" defaultvalnorm="0"/>
        <param name="MultiCore" transmittedtoprocessor="0" defaultvalnorm="0"/>
        <param name="StartPage" transmittedtoprocessor="0" default_item="0">
            <item text="Home"/><item text="Explore"/><item text="Playlists"/>
        </param>
        <param name="UrlAudioStreamerPlay" transmittedtoprocessor="0" defaultvalnorm="0"/>
        <param name="Split Mode" transmittedtoprocessor="0" default_item="0">
            <item text="Off"/><item text="On"/>
        </param>
        <param name="Split Point" transmittedtoprocessor="0" defaultvalnorm="0.5"/>)";
    // The 128 notes are declared in one run, because the tests address a key as the id of
    // KeyboardNote1 plus the key number: key 60 is declared as KeyboardNote61 and key 127 as
    // KeyboardNote128.
    for (int key = 1; key <= 128; ++key)
    {
        text += "\n        <param name=\"KeyboardNote" + std::to_string(key) +
                "\" transmittedtoprocessor=\"0\" defaultvalnorm=\"0\"/>";
    }
    return text;
}

/** A remote console that records the held notes it is told. */
class RecordingConsole : public IRemoteConsole
{
public:
    // The record belongs to the test, since the console itself is handed to the controller as a
    // unique_ptr and is out of the test's reach afterwards.
    explicit RecordingConsole(std::vector<std::pair<int32_t, bool>>& notes)
        : mNotes(notes)
    {
    }

    void SetNoteHeld(int32_t note, bool held) override { mNotes.emplace_back(note, held); }

private:
    std::vector<std::pair<int32_t, bool>>& mNotes;
};

/** A standalone host that keeps every message as (kind, bytes). */
class EventsStandaloneHost : public IStandaloneHostListener
{
public:
    // The bytes are copied during the call, so the record does not depend on how long the sender
    // keeps its buffer. A null pointer is kept as an empty message, without using the size.
    void OnStandaloneHostMessage(int32_t kind, const void* data, size_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        mMessages.emplace_back(kind, data == nullptr ? std::vector<uint8_t>()
                                                     : std::vector<uint8_t>(bytes, bytes + size));
    }

    // Returns the payloads in order of arrival, so a test can check both that a message came and
    // that nothing of the same kind came before it.
    std::vector<std::vector<uint8_t>> OfKind(int32_t kind) const
    {
        std::vector<std::vector<uint8_t>> found;
        for (const auto& [messageKind, bytes] : mMessages)
        {
            if (messageKind == kind)
            {
                found.push_back(bytes);
            }
        }
        return found;
    }

    std::vector<std::pair<int32_t, std::vector<uint8_t>>> mMessages;
};

/** The browser's MIDI side, counting the MIDI events it is told. */
class CountingMidiTarget : public JuceKestavoLib::IPresetBrowserMidiTarget
{
public:
    // The one method that records anything; the three selections below are required by the
    // interface and do nothing here.
    void OnMidiEvent() override { ++mEvents; }

    void SelectProgram(int32_t) override {}

    void SelectPlaylist(int32_t) override {}

    void SelectSong(int32_t) override {}

    int mEvents = 0;
};

/** A preset manager whose browser MIDI target is the test's; it has no browser controller. */
class MidiTargetPresetManager : public MinimalPresetManager
{
public:
    // The target is borrowed, not owned. The callback the base class asks for accepts whatever
    // preset it is given, as no test with this manager depends on loading one.
    explicit MidiTargetPresetManager(JuceKestavoLib::IPresetBrowserMidiTarget* target)
        : MinimalPresetManager([](const JuceKestavoLib::PresetData&) { return true; })
        , mTarget(target)
    {
    }

    JuceKestavoLib::IPresetBrowserMidiTarget* GetPresetBrowserMidiTarget() const override
    {
        return mTarget;
    }

private:
    JuceKestavoLib::IPresetBrowserMidiTarget* mTarget;
};

/**
 * The controller with the test's hardware managers (handed over at initialize) and a record of
 * the hooks the dispatch reaches: the controller selection and the NKS key colours.
 */
class EventsController : public TestController
{
public:
    using TestController::TestController;

    // Gives the manager away, so it can serve one initialize only. If the test put none in place,
    // the result is null and the controller runs without a MIDI manager, which WithoutManagersTest
    // relies on.
    std::unique_ptr<IOutputMidiManager> CreateOutputMidiManager() override
    {
        return std::move(mMidiManager);
    }

    // Works like the MIDI hook above: a second call, or a test that set nothing, gets null.
    std::unique_ptr<JuceKestavoLib::IOutputHWManager> CreateOutputHWManager() override
    {
        return std::move(mHardwareManager);
    }

    // Records first and then forwards, so the selection keeps its real effects and the test can
    // still see the order and the source of each one.
    EventOutcome OnMidiControllerSelection(const ControlEvent& event) override
    {
        mSelections.emplace_back(event.mValue.GetFloat(), event.mSource);
        return TestController::OnMidiControllerSelection(event);
    }

    // The dispatch reaches this call in its follow-up. The tests use that as a probe: an empty
    // list after a change means its row returned early, and an id in the list means the change
    // went on through.
    void UpdateNKSKeyColors(int32_t id) override
    {
        mKeyColourCalls.push_back(id);
        TestController::UpdateNKSKeyColors(id);
    }

    // Both pointers are filled between construction and initialize and are empty once the create
    // hooks have run. The fixture therefore keeps raw pointers of its own to the same objects.
    std::unique_ptr<RecordingOutputMidiManager> mMidiManager;
    std::unique_ptr<RecordingOutputHWManager> mHardwareManager;
    std::vector<std::pair<float, int32_t>> mSelections; // (value, source)
    std::vector<int32_t> mKeyColourCalls;
};

// Each test gets a fresh controller, host, NKS host and user folder, while the bundle is shared.
// The test body plays the part of the message thread and gives it up only inside
// WaitOnMessageThread, so whatever is posted stays pending until a test waits for it.
class HardwareEventsTest : public ::testing::Test
{
protected:
    /**
     * The bundle of the test's description, one per process: a description is read once per
     * process and by its path, so every test of the process shares the first one's.
     */
    static const Kestavo::TestSupport::TempFolder& Bundle()
    {
        // Built by the lambda at the first call and kept until the process ends, so the path
        // handed to every controller stays the same and its files stay in place between tests.
        static const std::unique_ptr<Kestavo::TestSupport::TempFolder> bundle = []
        {
            auto folder = std::make_unique<Kestavo::TestSupport::TempFolder>();
            std::ifstream in(std::string(VELTRANE_BUNDLE_DIR) +
                             "/Contents/Resources/veltrane_vst3.xml");
            std::ostringstream text;
            text << in.rdbuf();
            std::string description = text.str();
            // The extra parameters go right behind the opening tag, which is 10 characters long,
            // so they become the first entries of the internal section, ahead of the shipped ones.
            // An EXPECT is used because the lambda returns a value, which gtest's ASSERT macros do
            // not allow.
            const size_t internal = description.find("<internal>");
            EXPECT_NE(internal, std::string::npos);
            description.insert(internal + 10, EventParameters());
            folder->Write("Contents/Resources/veltrane_vst3.xml", description);
            // A layout of one block is enough: the tests need an editor that can be created and a
            // root component, not the instrument's real surface.
            folder->Write("Contents/Resources/veltrane_vst3_gui.xml",
                          R"(<root syntax_version="2"><components x="0" y="0" w="320" h="200">
                              <smartcomponent title="Block" x="10" y="10" w="20" h="20"/>
                            </components></root>)");
            // The macros' mapping as the plug-in ships it.
            std::filesystem::copy_file(std::string(VELTRANE_BUNDLE_DIR) +
                                           "/Contents/Resources/mapping.pref.xml",
                                       folder->Path() / "Contents/Resources/mapping.pref.xml");
            // copy_file does not create folders, so the target folder has to exist before the
            // processor library is copied into it.
            std::filesystem::create_directories(folder->Path() / "Contents/x86_64-linux");
            std::filesystem::copy_file(
                std::string(VELTRANE_BUNDLE_DIR) + "/Contents/x86_64-linux/veltraneProcessor.so",
                folder->Path() / "Contents/x86_64-linux/veltraneProcessor.so");
            return folder;
        }();
        return *bundle;
    }

    void SetUp() override
    {
        // The controller is reference counted, so it is held by a raw pointer and given back with
        // release in TearDown, not deleted.
        mController = new EventsController(Bundle().File("Contents/Resources/veltrane_vst3.so"));
        // Set before initialize, so the user's files of this test land in its own temporary folder
        // from the start and not among those of another test or of the account that runs it.
        mController->GetSlotPreferences(0).SetUserFolder(mFolder.File("user"));
        // The managers have to be in place before initialize, which fetches them through the
        // create hooks. The raw pointers are taken before the move, as the unique_ptr is empty
        // after it.
        if (WithManagers())
        {
            auto midi = std::make_unique<RecordingOutputMidiManager>();
            // The current controller is the second of the three names. The first, None, is the
            // item that the lock test expects the selection to fall back to.
            midi->mCurrentName = "Tessaro 61";
            midi->mControllerNames = {"None", "Tessaro 61", "Generic MIDI Controller"};
            midi->mLink = &mLink;
            mMidi = midi.get();
            mController->mMidiManager = std::move(midi);
            auto hardware = std::make_unique<RecordingOutputHWManager>();
            mHardware = hardware.get();
            mController->mHardwareManager = std::move(hardware);
        }
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        // The handler and the NKS host are connected only after a successful initialize; the
        // ASSERT above leaves SetUp otherwise, and TearDown still releases the controller.
        mController->setComponentHandler(&mHost);
        mController->GetNksNotifier().SetVst3Interface(&mNks);
        // From here the test thread acts as JUCE's message thread, and callbacks posted to that
        // thread wait until the access is given up.
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        // Start-up causes restarts, key colours and hardware calls of its own. They are dropped
        // here, so that each test can compare complete lists and not search for its own entries.
        mHost.TakeRestarts();
        mController->mKeyColourCalls.clear();
        if (mHardware != nullptr)
        {
            mHardware->TakeCalls();
            mMidi->TakeCalls();
        }
    }

    // Runs in the reverse order of SetUp: the message thread is let go first, then the NKS host, a
    // member of this fixture, is taken off the controller, and terminate comes before the final
    // release.
    void TearDown() override
    {
        mAccess.reset();
        if (mController != nullptr)
        {
            mController->GetNksNotifier().SetVst3Interface(nullptr);
            mController->terminate();
            mController->release();
        }
    }

    // SetUp asks this before initialize. The virtual call reaches the derived answer because gtest
    // calls SetUp on the completely constructed fixture.
    virtual bool WithManagers() const { return true; }

    // Looks the name up in slot 0 of the controller's own instrument. The id does not depend on
    // the controller instance, so it also serves a second one made from the same bundle. An
    // unknown name fails the test and yields kNoParam.
    static ParamId Id(std::string_view name)
    {
        const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(BaseController::kNoParam);
    }

    // The offset reaches the later members of a run of parameters through the name of its first:
    // KeyboardNote1 with offset 60 is the note of key 60. The result is what SetParamValue
    // answers.
    bool Set(std::string_view name, float value, int32_t source, uint32_t offset = 0)
    {
        return mController->SetParamValue(source, Id(name) + offset, ParamValue(value));
    }

    /** The normalized value that selects item `index` of `count`. */
    static float Item(int index, int count) { return (static_cast<float>(index) + 0.5f) / count; }

    /** Lets JUCE's message thread run (the test holds it otherwise) until `done` holds. */
    bool WaitOnMessageThread(const std::function<bool()>& done)
    {
        // Without giving up the access, the message thread could not run and the condition would
        // never come true. The condition itself is polled here on the test thread, so what it
        // reads must be atomic or otherwise fit for use from two threads.
        mAccess.reset();
        // The limit of ten seconds only matters on failure: success ends the loop within about
        // five milliseconds. The access is taken back in both cases, because the rest of the test
        // and TearDown count on holding it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool reached = false;
        while (!(reached = done()) && std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        return reached;
    }

    /**
     * Waits until the context's render thread, which sets its swap interval, reads `interval`
     * there; the last interval read, or -1, in `last`.
     */
    bool WaitForSwapInterval(juce::OpenGLContext& context, int interval, int& last)
    {
        // The probe lives for the whole wait and is asked for its last reading before it goes, so
        // a failed wait can still report which interval the context had.
        Kestavo::TestSupport::SwapIntervalProbe probe(context);
        const bool reached =
            WaitOnMessageThread([&probe, interval] { return probe.Reads(interval); });
        last = probe.Last();
        return reached;
    }

    /** Waits until the JUCE timers due within `ms` have run. */
    void LetTimersRun(int ms)
    {
        // The flag is shared with the timer's callback, so it still exists if the wait gives up
        // first and the timer fires after this function has returned.
        auto fired = std::make_shared<std::atomic<bool>>(false);
        juce::Timer::callAfterDelay(ms, [fired] { fired->store(true); });
        EXPECT_TRUE(WaitOnMessageThread([fired] { return fired->load(); }));
    }

    // TearDown has ended the controller before these members are destroyed, so the host, the NKS
    // host and the device link outlive it. mMidi and mHardware only observe objects the controller
    // owns and must not be used after that.
    OwnDescriptions mOwnDescriptions;
    Kestavo::TestSupport::TempFolder mFolder;
    Kestavo::TestSupport::LogCapture mCapture;
    FakeHost mHost;
    RecordingNksHost mNks;
    RecordingMidiDeviceLink mLink;
    EventsController* mController = nullptr;
    RecordingOutputMidiManager* mMidi = nullptr;
    RecordingOutputHWManager* mHardware = nullptr;
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
};

// The same fixture with both managers left out: the create hooks return null, and mMidi and
// mHardware stay null for the whole test.
class WithoutManagersTest : public HardwareEventsTest
{
protected:
    bool WithManagers() const override { return false; }
};
} // namespace

TEST_F(HardwareEventsTest, TheManagersAreMadeAtStartUpAndTheHardwareOneFollowsTheUndoHistory)
{
    EXPECT_EQ(BaseControllerTestAccess::GetOutputMidiManager(*mController), mMidi);
    EXPECT_EQ(mController->GetOutputHWManager(), mHardware);
    // The preset manager hands the hardware manager to its browser.
    EXPECT_EQ(mController->GetPresetManager()->GetOutputHWManager(), mHardware);
    // The MIDI manager's controllers are the items of "MIDI Controller".
    EXPECT_EQ(mController->GetParamDescriptor(Id("MIDI Controller")).GetItemList().mTexts,
              mMidi->mControllerNames);
    // Told once at its registration, then at every change of the history.
    EXPECT_GE(mHardware->mUndoNotifications, 1);
    // The count is taken before the edit, so the later check proves a notification for the new
    // step and not the one from registration. These notifications are counted apart and do not
    // appear in the list TakeCalls returns.
    const int before = mHardware->mUndoNotifications;
    UndoClock clock(BaseControllerTestAccess::GetUndoHistory(*mController));
    Set("VelGain", 0.37f, ChangeSource::kMidiController);
    ASSERT_EQ(BaseControllerTestAccess::GetUndoHistory(*mController).GetSize(), 1);
    EXPECT_GT(mHardware->mUndoNotifications, before);

    // The expected entry is the text, Strings 1, followed by a separate argument of 1.
    mController->ShowHardwareText("Strings 1");
    EXPECT_EQ(mHardware->TakeCalls(), std::vector<std::string>{"DisplayText Strings 1 1"});
}

TEST_F(HardwareEventsTest, TakeoverPreviewChangesNothing)
{
    // Puts the channel on item 0, so the preview of item 4 below would be a real change if it were
    // obeyed. The restart this causes is dropped on the next line.
    ASSERT_TRUE(mController->SetParamValue(2, Id("MIDI Channel"), ParamValue(Item(0, 17))));
    mHost.TakeRestarts();
    EXPECT_FALSE(Set("MIDI Assign", 1.0f, ChangeSource::kTakeoverPreview));
    EXPECT_FALSE(mController->IsMidiLearnModeActive());
    EXPECT_FALSE(Set("MIDI Channel", Item(4, 17), ChangeSource::kTakeoverPreview));
    EXPECT_FALSE(Set("LatencyUpdated", 1.0f, ChangeSource::kTakeoverPreview));
    Set("HardwareUndoControl", 1.0f, ChangeSource::kTakeoverPreview);
    // The three lists cover the three ways a preview could leave a trace: a restart asked of the
    // host, a call to the hardware, or a run of the follow-up.
    EXPECT_TRUE(mHost.TakeRestarts().empty());
    EXPECT_TRUE(mHardware->TakeCalls().empty());
    EXPECT_TRUE(mController->mKeyColourCalls.empty());
}

TEST_F(HardwareEventsTest, WhileMidiLearnIsArmedOnlyTheControllerSelectionActs)
{
    UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);
    UndoClock clock(undo);
    // Gives the history a step to undo. Without it, an unchanged index after the undo button would
    // prove nothing.
    Set("VelGain", 0.81f, ChangeSource::kMidiController);
    ASSERT_GE(undo.GetCurrentIndex(), 1);

    clock.Advance();
    Set("MIDI Assign", 1.0f, ChangeSource::kController);
    ASSERT_TRUE(mController->IsMidiLearnModeActive());
    // Read after arming and not before, so the comparison holds whether or not the change of MIDI
    // Assign is itself a step.
    const int armedAt = undo.GetCurrentIndex();
    clock.Advance();
    // Both a press and a release are sent, because the release is the half that would undo.
    Set("HardwareUndoControl", 1.0f, ChangeSource::kMidiController);
    Set("HardwareUndoControl", 0.0f, ChangeSource::kMidiController);
    EXPECT_EQ(undo.GetCurrentIndex(), armedAt) << "nothing undone";
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VelGain")), 0.81f);
    EXPECT_TRUE(mHardware->TakeCalls().empty()) << "not even the light";
    Set("MIDI Channel", Item(6, 17), ChangeSource::kHost);
    EXPECT_TRUE(mHost.TakeRestarts().empty());
    EXPECT_NE(mController->GetMidiChannelIndex(), 6);
    // The exception to the rule: the selection still reaches its hook, with the host's source
    // passed on unchanged.
    Set("MIDI Controller", 0.5f, ChangeSource::kHost);
    ASSERT_EQ(mController->mSelections.size(), 1u);
    EXPECT_EQ(mController->mSelections[0].second, ChangeSource::kHost);

    Set("MIDI Assign", 0.0f, ChangeSource::kController);
    EXPECT_FALSE(mController->IsMidiLearnModeActive());
    clock.Advance();
    const int disarmedAt = undo.GetCurrentIndex();
    // A release without a press before it is enough, as the step back hangs on the release alone.
    // It shows that the button was held off by the learn mode and not broken by it.
    Set("HardwareUndoControl", 0.0f, ChangeSource::kMidiController);
    EXPECT_EQ(undo.GetCurrentIndex(), disarmedAt - 1) << "disarmed, the release undoes";
}

TEST_F(HardwareEventsTest, TheMidiChannelRestartsTheHostsMappingOnlyWhenItChanges)
{
    // With 17 items these are the indexes 3, 3, 5 and 5, so two of the four values change
    // something. The repeated 3 has the same float value, while 0.299 differs from 5.5 / 17 =
    // 0.324 and still names the same item: the comparison is made on indexes, not on values.
    const float values[] = {Item(3, 17), Item(3, 17), Item(5, 17), 0.299f};
    std::vector<Steinberg::int32> restarts;
    for (const float value : values)
    {
        Set("MIDI Channel", value, ChangeSource::kController);
        const std::vector<Steinberg::int32> taken = mHost.TakeRestarts();
        restarts.insert(restarts.end(), taken.begin(), taken.end());
        // Also holds for the two values that change nothing: this row ends the dispatch in either
        // case, unlike the MPE rows, which go on when their setting stays the same.
        EXPECT_TRUE(mController->mKeyColourCalls.empty()) << "the row returns";
    }
    // 0.299 is index 5 again (17 × 0.299 = 5.08).
    EXPECT_EQ(restarts,
              (std::vector<Steinberg::int32>{kMidiCCAssignmentChanged, kMidiCCAssignmentChanged}));
    EXPECT_EQ(mController->GetMidiChannelIndex(), 5);
}

TEST_F(HardwareEventsTest, TheGlobalInputChannelWaitsForTheStandaloneHost)
{
    // Two changes are made with no host attached. Only the latest is kept, so the host receives
    // one message with index 5 on attaching and never hears of 3.
    Set("GlobalInputMidiChannel", Item(3, 17), ChangeSource::kController);
    Set("GlobalInputMidiChannel", Item(5, 17), ChangeSource::kHost);
    EventsStandaloneHost host;
    mController->SetStandaloneHost(&host);
    EXPECT_EQ(host.OfKind(14), (std::vector<std::vector<uint8_t>>{{5}}));
    // Attached, the next change reaches it at once.
    Set("GlobalInputMidiChannel", 1.0f, ChangeSource::kMidiController);
    // 1.0 gives 17 × 1.0 = 17, one past the end, and is held at the last index, 16. The payload is
    // that index as a single byte.
    EXPECT_EQ(host.OfKind(14), (std::vector<std::vector<uint8_t>>{{5}, {16}}));
    // The host is a local of this test and goes before the controller does, so it has to be
    // detached here.
    mController->ClearStandaloneHost();
}

TEST_F(HardwareEventsTest, TheMpeParametersSetTheMpeSettings)
{
    using Mpe = BaseController::MpeSettings;

    struct Row
    {
        const char* mParameter;
        float mValue;
        Mpe mExpected; // enabled, zone, note channels, slide controller
    };

    // From the controller's start: off, lower zone, 15 note channels, controller 74.
    ASSERT_EQ(mController->GetMpeSettings(), (Mpe{false, 0, 15, 74}));
    // Each row starts from the settings the row above left. Note channels are 1 + 14 × value,
    // rounded: 0.2 gives 3.8, so 4, and 0.93 gives 14.02, so 14. The slide controller is 119 ×
    // value, rounded: 0.5 gives 59.5, so 60. The two switches differ at one half:
    // MPE_GlobalChannel still reads 0.5 as the lower zone, while MPE_Enabled already reads it as
    // on.
    const Row rows[] = {
        {"MPE_NoteChannelsNb", 0.0f, {false, 0, 1, 74}},
        {"MPE_NoteChannelsNb", 1.0f, {false, 0, 15, 74}},
        {"MPE_NoteChannelsNb", 0.2f, {false, 0, 4, 74}},
        {"MPE_NoteChannelsNb", 0.93f, {false, 0, 14, 74}},
        {"MPE_SlideCC", 1.0f, {false, 0, 14, 119}},
        {"MPE_SlideCC", 0.5f, {false, 0, 14, 60}},
        {"MPE_GlobalChannel", 0.5f, {false, 0, 14, 60}},
        {"MPE_GlobalChannel", 0.51f, {false, 15, 14, 60}},
        {"MPE_Enabled", 0.5f, {true, 15, 14, 60}},
        {"MPE_Enabled", 0.9f, {true, 15, 14, 60}},
        {"MPE_Enabled", 0.49f, {false, 15, 14, 60}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.mParameter) + " " + std::to_string(row.mValue));
        const Mpe before = mController->GetMpeSettings();
        mController->mKeyColourCalls.clear();
        Set(row.mParameter, row.mValue, ChangeSource::kHost);
        EXPECT_EQ(mController->GetMpeSettings(), row.mExpected);
        // False for two rows only, the global channel at 0.5 and the second enabling at 0.9. They
        // check the other path: no restart, but the follow-up runs.
        const bool changed = !(before == row.mExpected);
        EXPECT_EQ(mHost.TakeRestarts(),
                  changed ? std::vector<Steinberg::int32>{kMidiCCAssignmentChanged}
                          : std::vector<Steinberg::int32>{});
        // An unchanged setting goes on through the follow-up, to the key colours.
        EXPECT_EQ(mController->mKeyColourCalls,
                  changed ? std::vector<int32_t>{}
                          : std::vector<int32_t>{static_cast<int32_t>(Id(row.mParameter))});
    }
}

TEST_F(HardwareEventsTest, TheHostReadsTheLatencyAgainOnlyWhenTheReportRises)
{
    // Starting from the default of 0, the report goes up at 0.8, stays up at 0.9, falls at 0.2 and
    // goes up again at 0.7. Each rise asks for one restart, so two are expected and neither the
    // repetition nor the fall adds one.
    for (const float value : {0.8f, 0.9f, 0.2f, 0.7f})
    {
        Set("LatencyUpdated", value, ChangeSource::kEngine);
    }
    EXPECT_EQ(mHost.TakeRestarts(),
              (std::vector<Steinberg::int32>{kLatencyChanged, kLatencyChanged}));
}

TEST_F(HardwareEventsTest, MultiCoreIsTheValueAboveOneHalf)
{
    Set("MultiCore", 0.7f, ChangeSource::kController);
    EXPECT_TRUE(mController->IsMultiCoreEnabled());
    // Exactly one half counts as off, so the comparison is strict. The two changes also show that
    // the controller's and the host's changes both act.
    Set("MultiCore", 0.5f, ChangeSource::kHost);
    EXPECT_FALSE(mController->IsMultiCoreEnabled());
}

TEST_F(HardwareEventsTest, FrameLimitAndAntiAliasingReachTheEditorsOpenGLContext)
{
    Steinberg::IPlugView* view = mController->createView("editor");
    // The view is reference counted, so the holder's deleter calls release in place of delete. An
    // ASSERT that leaves the test early then still takes the view down before TearDown ends the
    // controller.
    ASSERT_NE(view, nullptr) << mCapture.Dump();
    // The view goes at the end whatever happens, and takes the root's context off itself.
    const std::unique_ptr<Steinberg::IPlugView, void (*)(Steinberg::IPlugView*)> held(
        view, [](Steinberg::IPlugView* plugView) { plugView->release(); });
    auto* editor = dynamic_cast<JucedBaseView*>(view);
    ASSERT_NE(editor, nullptr);
    // JUCE attaches an OpenGL context only to a component that is showing in a native window, so
    // the editor is put on the desktop and made visible before the root is attached.
    editor->addToDesktop(0);
    editor->setVisible(true);
    JucedViewComp* root = mController->GetRootViewComp();
    ASSERT_NE(root, nullptr);
    root->AttachToGLContext();
    juce::OpenGLContext* context = root->GetOpenGLContext();
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->isAttached());

    // The first item is a limit of 1, not 0; only the controller's own changes act.
    Set("FrameLimiter", Item(3, 5), ChangeSource::kController);
    // 0.7 of five items is index 3, the item with the text 3, so from there on index and limit
    // agree. Only index 0, Off, is raised to 1.
    EXPECT_EQ(root->GetFrameLimit(), 3);
    Set("FrameLimiter", 0.0f, ChangeSource::kController);
    EXPECT_EQ(root->GetFrameLimit(), 1);
    Set("FrameLimiter", Item(3, 5), ChangeSource::kController);
    Set("FrameLimiter", Item(4, 5), ChangeSource::kHost);
    EXPECT_EQ(root->GetFrameLimit(), 3);
    // The limit above is the root's own number; this waits until the render thread has really
    // applied it to the context, which happens some time after the change.
    int interval = -1;
    EXPECT_TRUE(WaitForSwapInterval(*context, 3, interval))
        << "the context's swap interval is " << interval;

    // From the host, anti-aliasing changes nothing; from the controller the context is attached
    // again with multisampling, and keeps the frame limit.
    Set("Anti-aliasing", 1.0f, ChangeSource::kHost);
    EXPECT_FALSE(root->GetMultisampling());
    // Both the flag and the pixel format are checked, since the format is what the context is
    // attached with.
    EXPECT_EQ(root->GetPixelFormat().multisamplingLevel, 0);
    Set("Anti-aliasing", 1.0f, ChangeSource::kController);
    EXPECT_TRUE(root->GetMultisampling());
    EXPECT_EQ(root->GetPixelFormat().multisamplingLevel, JucedViewComp::kMultisamplingLevel);
    // The context object is the same one after being attached again, so pointers to it stay valid.
    // The frame limit is probed a second time because a newly attached context has to be given its
    // swap interval anew.
    EXPECT_EQ(root->GetOpenGLContext(), context);
    EXPECT_TRUE(context->isAttached());
    EXPECT_TRUE(WaitForSwapInterval(*context, 3, interval))
        << "the context's swap interval is " << interval;
    // Released on the desktop, the view leaves it as a host's removed would, context first.
}

TEST_F(HardwareEventsTest, UndoAndRedoStepOnAHardwareReleaseAndLightOtherwise)
{
    UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);
    UndoClock clock(undo);
    const ParamId id = Id("VelGain");
    const float before = mController->GetParamValue(id);
    // Picks a value that surely differs from the current one; setting the same value would leave
    // no step for the buttons to work on.
    const float after = before == 0.64f ? 0.32f : 0.64f;
    Set("VelGain", after, ChangeSource::kMidiController);
    ASSERT_EQ(undo.GetSize(), 1);
    // The editor's history list, as the top bar shows it.
    JuceKestavoLib::UndoSystemDisplayList list("history", JuceKestavoLib::ResultListStyle(),
                                               mController);
    // The list's states are one more than the steps: state 0 lies before the first step, and state
    // 1 is the one after the edit of VelGain.
    ASSERT_EQ(list.GetSelection(), std::vector<int32_t>{1});

    struct Row
    {
        const char* mControl;
        int32_t mSource;
        float mValue;
        const char* mLight;
        float mExpected;       // the edited parameter's value afterwards
        int32_t mHistoryState; // the state the list selects afterwards
    };

    // The rows run in order on one history. The light's first number is 1 for undo and 0 for redo,
    // its second is 1 while pressed. A step needs source 5 and value 0 together: the second row
    // goes back to state 0, the releases of redo from sources 0 and 2 only change the light, and
    // the seventh row returns to state 1.
    const Row rows[] = {
        {"HardwareUndoControl", 5, 1.0f, "UpdateUndoRedoLed 1 1", after, 1},
        {"HardwareUndoControl", 5, 0.0f, "UpdateUndoRedoLed 1 0", before, 0},
        {"HardwareRedoControl", 0, 1.0f, "UpdateUndoRedoLed 0 1", before, 0},
        {"HardwareRedoControl", 0, 0.0f, "UpdateUndoRedoLed 0 0", before, 0},
        {"HardwareRedoControl", 2, 0.0f, "UpdateUndoRedoLed 0 0", before, 0},
        {"HardwareRedoControl", 5, 1.0f, "UpdateUndoRedoLed 0 1", before, 0},
        {"HardwareRedoControl", 5, 0.0f, "UpdateUndoRedoLed 0 0", after, 1},
        {"HardwareUndoControl", 0, 0.0f, "UpdateUndoRedoLed 1 0", after, 1},
        {"HardwareUndoControl", 2, 0.0f, "UpdateUndoRedoLed 1 0", after, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.mControl) + " source " + std::to_string(row.mSource) + " " +
                     std::to_string(row.mValue));
        // Moves the clock on before every button, so if a button's change were recorded it would
        // show as a step of its own in the size checked at the end.
        clock.Advance();
        Set(row.mControl, row.mValue, row.mSource);
        EXPECT_EQ(mHardware->TakeCalls(), std::vector<std::string>{row.mLight});
        EXPECT_FLOAT_EQ(mController->GetParamValue(id), row.mExpected);
        EXPECT_EQ(undo.GetCurrentIndex(), row.mHistoryState);
        EXPECT_EQ(list.GetSelection(), std::vector<int32_t>{row.mHistoryState});
    }
    EXPECT_EQ(undo.GetSize(), 1) << "the buttons themselves are no steps";
}

TEST_F(HardwareEventsTest, TheSaveButtonSavesASavablePresetFromTheHardware)
{
    JuceKestavoLib::PresetBrowserController* browser =
        mController->GetPresetManager()->GetPresetBrowserController();
    ASSERT_NE(browser, nullptr);
    RecordingToolbarView toolbar;
    browser->SetToolbar(&toolbar);
    // A captured state gives the preset complete contents. Only its name and pack are set by hand,
    // and the factory flag is set row by row.
    JuceKestavoLib::PresetData preset = mController->CaptureSlotState(0);
    preset.id.name = "Mine";
    preset.id.pack = "User";

    struct Row
    {
        bool mFactory;
        int32_t mSource;
        float mValue;
        const char* mLight;
        size_t mSaves;
    };

    // Saving acts on the press, not on the release as undo does, and only from source 5. The light
    // follows the press from the other sources too, but stays off for a factory preset, which
    // cannot be saved in place.
    const Row rows[] = {
        {false, 5, 1.0f, "UpdateSaveLed 1", 1}, {false, 5, 0.0f, "UpdateSaveLed 0", 0},
        {false, 0, 1.0f, "UpdateSaveLed 1", 0}, {false, 2, 1.0f, "UpdateSaveLed 1", 0},
        {true, 5, 1.0f, "UpdateSaveLed 0", 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.mFactory) + " source " + std::to_string(row.mSource));
        preset.id.isFactory = row.mFactory;
        // Made current again for every row, so the factory flag of that row is the one the button
        // sees, whatever a save in the row before has done.
        mController->GetPresetManager()->SetCurrentPreset(preset, "", 0);
        toolbar.mSaves.clear();
        Set("HardwareSaveControl", row.mValue, row.mSource);
        EXPECT_EQ(mHardware->TakeCalls(), std::vector<std::string>{row.mLight});
        // An ASSERT, since the next check reads the first save and needs it to exist.
        ASSERT_EQ(toolbar.mSaves.size(), row.mSaves);
        if (row.mSaves > 0)
        {
            EXPECT_FALSE(toolbar.mSaves[0].saveAs) << "saved in place";
        }
    }
    // The toolbar is a local, and the browser lives on in the controller, so it is taken off
    // before it goes.
    browser->ClearToolbar(&toolbar);
}

TEST_F(HardwareEventsTest, AKeyboardNoteIsAPressedKeyForTheNksHostAndTheConsole)
{
    std::vector<std::pair<int32_t, bool>> held;
    mController->SetRemoteConsole(std::make_unique<RecordingConsole>(held));
    mNks.Clear();
    // The id's distance from KeyboardNote1 is the key number and any value such as 0.8 reports as
    // a full press, 1. Offsets 0 and 127 in the calls below check both ends of the run.
    Set("KeyboardNote1", 0.8f, ChangeSource::kHost, 60);
    Set("KeyboardNote1", 0.0f, ChangeSource::kHost, 60);
    Set("KeyboardNote1", 1.0f, ChangeSource::kEngine, 127);
    Set("KeyboardNote1", 0.0f, ChangeSource::kEngine, 0);
    EXPECT_EQ(mNks.Presses(),
              (std::vector<std::pair<int, int>>{{60, 1}, {60, 0}, {127, 1}, {0, 0}}));
    EXPECT_TRUE(mNks.Keys().empty()) << "no key colour follows";
    EXPECT_TRUE(mController->mKeyColourCalls.empty());
    // Only the engine's notes are held notes.
    EXPECT_EQ(held, (std::vector<std::pair<int32_t, bool>>{{127, true}, {0, false}}));
}

TEST_F(HardwareEventsTest, AHostChangeOfTheSplitPointReachesTheKeyColours)
{
    // Split mode is switched on first, and whatever that sends is dropped by Clear, so the colours
    // compared below come from the split point alone.
    Set("Split Mode", 1.0f, ChangeSource::kController);
    mNks.Clear();
    Set("Split Point", 0.5f, ChangeSource::kHost);
    std::vector<std::pair<int, int>> expected;
    for (int key = 0; key < 128; ++key)
    {
        // 0.5 of 128 keys puts the split at key 64: keys 0 to 63 get colour 1 and keys 64 to 127
        // get colour 6. All 128 keys are expected in order, as the full keyboard is sent again.
        expected.emplace_back(key, key < 64 ? 1 : 6);
    }
    EXPECT_EQ(mNks.Keys(), expected);
}

TEST_F(HardwareEventsTest, AMidiEventReachesTheBrowsersMidiTargetWhenThereIsOne)
{
    // The plug-in's preset manager offers none: nothing happens, nothing is logged.
    Set("MidiEvent", 1.0f, ChangeSource::kEngine);
    EXPECT_FALSE(mCapture.Contains("parameters", LogLevel::Error, "[ParamChangedNotification]"));
    EXPECT_TRUE(mController->mKeyColourCalls.empty()) << "the step matched";

    CountingMidiTarget target;
    mController->SetPresetManager(std::make_unique<MidiTargetPresetManager>(&target));
    // The value is 0 here and was 1 above: the event counts as such, whatever its value.
    Set("MidiEvent", 0.0f, ChangeSource::kEngine);
    EXPECT_EQ(target.mEvents, 1);
}

TEST_F(HardwareEventsTest, TheControllerLockLocksTheDeviceAndItsReleaseComesLater)
{
    // Tells the link that the device holds this instance. The dispatch asks for this before it
    // keeps a lock, as the last part of the test shows.
    mLink.mLinked = true;
    Set("MIDI Controller Lock", 1.0f, ChangeSource::kHost);
    // The selection goes to its first item first, and that item is selected for the output.
    EXPECT_EQ(mMidi->TakeCalls(),
              (std::vector<std::string>{"SelectForOutput None", "LockController Tessaro 61"}));
    // "MIDI Controller" went to 0 first, as the controller's own change.
    ASSERT_FALSE(mController->mSelections.empty());
    EXPECT_EQ(mController->mSelections.front(), std::make_pair(0.0f, ChangeSource::kController));
    EXPECT_EQ(mController->GetPresetManager()->GetPresetBrowserController()->GetMidiFocusState(),
              2);
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("MIDI Controller Lock")), 1.0f);
    // The hardware is told of the connection before its browser display is refreshed, and the
    // exact list also rules out any further call.
    EXPECT_EQ(mHardware->TakeCalls(),
              (std::vector<std::string>{"SendSoftConnect 1", "RefreshBrowserDisplay 1"}));

    // The controller's own change of the lock only runs the follow-up.
    mController->mKeyColourCalls.clear();
    Set("MIDI Controller Lock", 1.0f, ChangeSource::kController);
    EXPECT_TRUE(mMidi->TakeCalls().empty());
    EXPECT_TRUE(mHardware->TakeCalls().empty());
    EXPECT_EQ(mController->mKeyColourCalls,
              std::vector<int32_t>{static_cast<int32_t>(Id("MIDI Controller Lock"))});

    // Released: the device goes back 50 ms later, on the message thread.
    Set("MIDI Controller Lock", 0.0f, ChangeSource::kMidiController);
    // The test still holds the message thread, so the delayed release cannot have run yet. The
    // count is atomic because the message thread raises it while this thread polls.
    EXPECT_EQ(mLink.mReleases.load(), 0);
    EXPECT_TRUE(WaitOnMessageThread([this] { return mLink.mReleases.load() == 1; }));

    // A lock display from a device that does not hold this instance puts the lock off.
    mLink.mLinked = false;
    // The device asks for 1.0 but the value read back is 0.0, and the browser's focus state drops
    // from 2 to 0 with it.
    Set("MIDI Controller Lock", 1.0f, ChangeSource::kMidiController);
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("MIDI Controller Lock")), 0.0f);
    EXPECT_EQ(mController->GetPresetManager()->GetPresetBrowserController()->GetMidiFocusState(),
              0);
}

TEST_F(HardwareEventsTest, AReleasePostedBeforeTheControllerWentReachesNothing)
{
    // A second instance, whose release is still pending when it goes; the first one keeps
    // JUCE's message thread running.
    mAccess.reset();
    // Made from the same bundle, so the ids that Id returns fit this instance as well. It gets no
    // hardware manager, which its create hook answers with null.
    auto* other = new EventsController(Bundle().File("Contents/Resources/veltrane_vst3.so"));
    other->GetSlotPreferences(0).SetUserFolder(mFolder.File("other"));
    auto midi = std::make_unique<RecordingOutputMidiManager>();
    // Both instances share the link, so a release that still got through would raise the count
    // checked at the end.
    midi->mLink = &mLink;
    other->mMidiManager = std::move(midi);
    ASSERT_EQ(other->initialize(mHost.AsContext()), Steinberg::kResultOk);
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
    // Held as the message thread from the release to the controller's end: the posted release
    // cannot run before.
    other->SetParamValue(ChangeSource::kMidiController, Id("MIDI Controller Lock"),
                         ParamValue(0.0f));
    other->terminate();
    other->release();
    // 200 ms is well past the 50 ms after which the release falls due, so a count of 0 means that
    // it ran and found nothing to reach, or was dropped with its controller.
    LetTimersRun(200);
    EXPECT_EQ(mLink.mReleases.load(), 0);
}

TEST_F(HardwareEventsTest, TheScreenControlsReachTheHardwareManager)
{
    struct Row
    {
        const char* mParameter;
        uint32_t mOffset;
        int32_t mSource;
        float mValue;
        std::vector<std::string> mHardware;
        std::vector<std::string> mMidi;
    };

    mLink.mLinked = true;
    // The resend's first browse of the catalogue has its own effects on the hardware: done now.
    mController->GetPresetManager()->GetPresetBrowserController()->OnFirstBrowse();
    mHardware->TakeCalls();
    // Only source 5 acts in any of these rows. The display buttons pass on their offset and the
    // state, with 0.2 reported as not pressed. The soft connect acts on value 0 and not on 1,
    // while the resend acts on 1 and not on 0.2.
    const Row rows[] = {
        {"HardwareDisplayControl1", 0, 5, 1.0f, {"OnDisplayButton 0 1"}, {}},
        {"HardwareDisplayControl1", 7, 5, 0.2f, {"OnDisplayButton 7 0"}, {}},
        {"HardwareDisplayControl1", 3, 0, 1.0f, {}, {}},
        {"HardwareBackControl", 0, 5, 1.0f, {"OnBackButton 1"}, {}},
        {"HardwareBackControl", 0, 2, 1.0f, {}, {}},
        {"HardwareReceiveSoftConnect", 0, 5, 0.0f, {"OnSoftConnect"}, {}},
        {"HardwareReceiveSoftConnect", 0, 5, 1.0f, {}, {}},
        {"HardwareReceiveSoftConnect", 0, 0, 0.0f, {}, {}},
        {"SendValuesToMIDIController", 0, 5, 1.0f, {}, {"ResendAllToCurrentController"}},
        {"SendValuesToMIDIController", 0, 5, 0.2f, {}, {}},
        {"SendValuesToMIDIController", 0, 0, 1.0f, {}, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.mParameter) + " + " + std::to_string(row.mOffset) +
                     " source " + std::to_string(row.mSource));
        Set(row.mParameter, row.mValue, row.mSource, row.mOffset);
        // Both managers are compared in full for every row, so an empty list is a check too: the
        // soft connect, for one, shows the lock without a LockController call on the MIDI manager.
        EXPECT_EQ(mHardware->TakeCalls(), row.mHardware);
        EXPECT_EQ(mMidi->TakeCalls(), row.mMidi);
    }
    // The soft connect of a connected, linked device showed the lock.
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("MIDI Controller Lock")), 1.0f);
    EXPECT_FALSE(mCapture.Contains("parameters", LogLevel::Error, "[ParamChangedNotification]"));
}

TEST_F(HardwareEventsTest, TakeoverModeAndAccessibilityAreTheControllersSettings)
{
    // With three modes, 0.5 / 3 = 0.167 is mode 0, 1.0 is held at the last mode, 2, and 1.5 / 3 =
    // 0.5 is mode 1. Each comes from a different source, and all of them act.
    Set("MIDITakeOverMode", Item(0, 3), ChangeSource::kHost);
    EXPECT_EQ(mController->GetGlobalTakeoverMode(), 0);
    Set("MIDITakeOverMode", 1.0f, ChangeSource::kMidiController);
    EXPECT_EQ(mController->GetGlobalTakeoverMode(), 2);
    Set("MIDITakeOverMode", Item(1, 3), ChangeSource::kController);
    EXPECT_EQ(mController->GetGlobalTakeoverMode(), 1);

    // The switch belongs to the class and not to one controller, so it would carry over into later
    // tests; the last change here leaves it off.
    Set("EnableAccessibility", 1.0f, ChangeSource::kHost);
    EXPECT_TRUE(BaseController::IsAccessibilityOn());
    EXPECT_EQ(mController->ReadAccessibilityState().mOn, true);
    Set("EnableAccessibility", 0.0f, ChangeSource::kController);
    EXPECT_TRUE(BaseController::IsAccessibilityOn()) << "the controller's own change is no request";
    Set("EnableAccessibility", 0.0f, ChangeSource::kMidiController);
    EXPECT_FALSE(BaseController::IsAccessibilityOn());
    EXPECT_EQ(mController->ReadAccessibilityState().mOn, false);
}

TEST_F(HardwareEventsTest, DiscreteIndexesStayInsideTheirItems)
{
    // Converting NaN or infinity to an integer is undefined in C++, so the index has to be bounded
    // before the conversion and not after it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();

    struct Row
    {
        float mValue;
        int32_t mIndex; // of the 17 channel items and the 3 takeover modes
        int32_t mMode;
    };

    // The expected columns come from 17 and from 3 items: 0.999 gives 16.98 and 2.997, cut to 16
    // and 2, while 1.0 and everything above are held at those same last indexes. Negative values
    // and NaN go to 0.
    const Row rows[] = {{nan, 0, 0},   {1.0f, 16, 2},     {7.0f, 16, 2},
                        {-2.0f, 0, 0}, {infinity, 16, 2}, {0.999f, 16, 2}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mValue);
        // Calls the dispatch directly and not through SetParamValue, so the odd value arrives
        // there exactly as written.
        mController->ParamChangedNotification(Id("MIDI Channel"), ParamValue(row.mValue),
                                              ChangeSource::kHost);
        EXPECT_EQ(mController->GetMidiChannelIndex(), row.mIndex);
        mController->ParamChangedNotification(Id("MIDITakeOverMode"), ParamValue(row.mValue),
                                              ChangeSource::kHost);
        EXPECT_EQ(mController->GetGlobalTakeoverMode(), row.mMode);
    }
    // The run of display buttons ends at its eighth; the id after it is another parameter's.
    mController->ParamChangedNotification(Id("HardwareDisplayControl1") + 7, ParamValue(1.0f),
                                          ChangeSource::kMidiController);
    EXPECT_EQ(mHardware->TakeCalls(), std::vector<std::string>{"OnDisplayButton 7 1"});
    mController->ParamChangedNotification(Id("HardwareDisplayControl1") + 8, ParamValue(1.0f),
                                          ChangeSource::kMidiController);
    EXPECT_EQ(mHardware->TakeCalls(), std::vector<std::string>{"OnBackButton 1"});
}

TEST_F(HardwareEventsTest, ARowThatNeedsAMissingBrowserControllerIsLoggedNotThrown)
{
    // A preset manager without a browser controller.
    CountingMidiTarget target;
    mController->SetPresetManager(std::make_unique<MidiTargetPresetManager>(&target));
    // The text is counted before and after each row, so every row must add exactly one entry and
    // cannot pass on the message of the row before.
    const char* kNoBrowser = "The preset Browser Controller hasn't been created yet";

    struct Row
    {
        const char* mParameter;
        int32_t mSource;
    };

    // The save button needs the browser controller even from source 0, where it would only set its
    // light; the missing browser is noticed before the source matters.
    const Row rows[] = {{"HardwareSaveControl", 5},
                        {"HardwareSaveControl", 0},
                        {"SendValuesToMIDIController", 5},
                        {"StartPage", 2}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mParameter);
        const size_t before = mCapture.Count(kNoBrowser);
        // The change itself still counts as made: Set returns true although its row could not
        // finish.
        EXPECT_NO_THROW(EXPECT_TRUE(Set(row.mParameter, 1.0f, row.mSource)));
        EXPECT_EQ(mCapture.Count(kNoBrowser), before + 1) << mCapture.Dump();
    }
    EXPECT_TRUE(mCapture.Contains("parameters", LogLevel::Error, "[ParamChangedNotification]"));
    // The host's own road: its call answers as usual.
    EXPECT_EQ(mController->setParamNormalized(Id("HardwareSaveControl"), 1.0),
              Steinberg::kResultOk);
    EXPECT_TRUE(mMidi->TakeCalls().empty()) << "the resend did not run";
}

TEST_F(WithoutManagersTest, EveryRowSkipsWhatIsMissingSilently)
{
    // The component handler goes as well, so the rows that ask the host for a restart have no one
    // to ask either.
    mController->setComponentHandler(nullptr);
    // These state the test's ground: if one of the helpers existed after all, the rows below would
    // no longer check that its absence is handled.
    ASSERT_EQ(BaseControllerTestAccess::GetOutputMidiManager(*mController), nullptr);
    ASSERT_EQ(mController->GetOutputHWManager(), nullptr);
    ASSERT_EQ(mController->GetRootViewComp(), nullptr);
    ASSERT_EQ(BaseControllerTestAccess::GetPreviewPlayer(*mController), nullptr);
    UndoClock clock(BaseControllerTestAccess::GetUndoHistory(*mController));
    // Start-up messages are dropped, so the error checks at the end speak only of the rows.
    mCapture.Clear();
    const char* names[] = {
        "MIDI Channel",
        "GlobalInputMidiChannel",
        "MIDI Controller Lock",
        "MIDI Controller",
        "EnableAccessibility",
        "Anti-aliasing",
        "FrameLimiter",
        "Browse Preset",
        "Oct Plus",
        "Oct Minus",
        "Clear Filters",
        "HardwareDisplayControl1",
        "HardwareSaveControl",
        "HardwareUndoControl",
        "HardwareRedoControl",
        "HardwareBackControl",
        "SendValuesToMIDIController",
        "MIDITakeOverMode",
        "MPE_NoteChannelsNb",
        "MultiCore",
        "LatencyUpdated",
        "UrlAudioStreamerPlay",
        "StartPage",
        "HardwareReceiveSoftConnect",
        "MidiEvent",
        "Split Point",
        "KeyboardNote1",
    };
    for (const char* name : names)
    {
        // 27 names with four sources and two values make 216 changes. Value 1 comes before 0, so
        // each button is pressed and then released, and the buttons that act on either half are
        // covered.
        for (const int32_t source : {0, 2, 3, 5})
        {
            for (const float value : {1.0f, 0.0f})
            {
                SCOPED_TRACE(std::string(name) + " " + std::to_string(source));
                EXPECT_NO_THROW(Set(name, value, source));
            }
        }
    }
    mController->ShowHardwareText("nothing to show it");
    EXPECT_FALSE(mCapture.Contains("parameters", LogLevel::Error, "")) << mCapture.Dump();
    EXPECT_FALSE(mCapture.Contains("internal", LogLevel::Error, "")) << mCapture.Dump();
    // Longer than the 50 ms of the delayed release, so it runs while the controller still exists,
    // and not only after the test's checks are over.
    LetTimersRun(100); // the posted release finds no MIDI manager
}

TEST_F(HardwareEventsTest, TheAudioThreadReadsTheLearnAndMultiCoreFlagsWhileTheyChange)
{
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512,
                                       48000.0};
    // VST3 asks for this order: setup, then active, then processing. The end of the test undoes
    // the last two in reverse.
    ASSERT_EQ(mController->setupProcessing(setup), Steinberg::kResultOk);
    mController->setActive(true);
    mController->setProcessing(true);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    // The thread works on locals of this test by reference, so it must be joined before the test
    // returns. Its buffers and its assignment are its own; the controller and the two atomics are
    // all it shares with the loop below.
    std::thread audio(
        [&]
        {
            StereoBlock block(32);
            MidiAssignment assignment;
            while (!stop.load())
            {
                mController->process(block.Data(32));
                mController->GetMidiAssignment(7, 0, assignment);
                // Called only for the read; the answer may be either value at this moment, so
                // there is nothing to compare.
                static_cast<void>(mController->IsMultiCoreEnabled());
                ++blocks;
            }
        });
    // Even rounds switch both flags on and odd rounds off. The last round is 199, an odd one,
    // which is why both are expected to be off at the end.
    for (int i = 0; i < 200; ++i)
    {
        Set("MIDI Assign", i % 2 == 0 ? 1.0f : 0.0f, ChangeSource::kController);
        Set("MultiCore", i % 2 == 0 ? 1.0f : 0.0f, ChangeSource::kController);
    }
    // A handful of blocks at least ran beside the changes.
    while (blocks.load() < 10)
    {
        std::this_thread::yield();
    }
    stop.store(true);
    // Joined before processing is switched off, so that no process call can still be running when
    // the controller goes inactive.
    audio.join();
    EXPECT_FALSE(mController->IsMidiLearnModeActive());
    EXPECT_FALSE(mController->IsMultiCoreEnabled());
    mController->setProcessing(false);
    mController->setActive(false);
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
