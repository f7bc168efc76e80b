// The output MIDI manager as the controller makes it: the shipped controllers file, a given
// device list and a recorded port.

#include "ControllerFixture.h"
#include "GUI/JucedUIBuilder.h"
#include "Midi/Controllers/MidiControllerBrowser.h"
#include "Midi/Controllers/SysexScreenDescription.h"
#include "Midi/Controllers/SysexShared.h"
#include "Midi/Controllers/SysexUIBuilder.h"
#include "Midi/Controllers/Tessaro3/TQR3Browser.h"
#include "Midi/OutputHWManager.h"
#include "Midi/OutputHWManagerTestAccess.h"
#include "Midi/OutputMidiManager.h"
#include "Midi/OutputMidiManagerTestAccess.h"
#include "Params/ParamValueText.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "RecordingMidiPort.h"
#include "Resources.h"
#include "TempFolder.h"
#include "VST3/BaseControllerTestAccess.h"
#include "VST3/JucedViewComp.h"
#include "widgets/frame/ATopLevelComponent.h"
#include "widgets/frame/MessageManager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using TestSupport::FakeHost;

using TestSupport::TestController;

/** The action types the recording executors ran, in order. */
std::vector<OutputActionType>& RoadExecuted()
{
    // The function-local static exists because executors are plain function pointers that carry no
    // context of their own. Tests in one process share the list, so Start empties it before it
    // creates a controller.
    static std::vector<OutputActionType> executed;
    return executed;
}

// Notes the type alone and leaves the port untouched, so with this executor an action produces no
// bytes on the recorded port. Tests that compare bytes therefore start the controller with
// recordActions false.
void RoadRecordingExecutor(IMidiOutputPort&, const OutputAction& action, const ParamValue&,
                           OutputMidiManager&)
{
    RoadExecuted().push_back(action.mType);
}

// Answers null for a type and version pair that IsOutputActionSupported rejects, so recording
// covers just the actions with a supported pair and an unsupported one never shows up in the
// executed list.
OutputActionExecutor RoadRecordingLookup(OutputActionType type, int32_t version)
{
    return IsOutputActionSupported(type, version) ? &RoadRecordingExecutor : nullptr;
}

/** A controller whose manager sees the given devices and opens recorded ports. */
class KeyboardController : public TestController
{
public:
    // With recordActions true the executed action types can be read from RoadExecuted. With false
    // the manager keeps its own executors, and what they send can be read as bytes from mFactory.
    explicit KeyboardController(std::vector<std::string> devices, bool recordActions = true)
        : mDevices(std::move(devices))
        , mRecordActions(recordActions)
    {
    }

    using BaseController::ShowParameterOnDevice;

    // The cast yields null when the controller holds no manager or one of another type, which is
    // why several tests check the result before they use it.
    OutputMidiManager* Manager() const
    {
        return dynamic_cast<OutputMidiManager*>(
            BaseControllerTestAccess::GetOutputMidiManager(*this));
    }

    // Only observes: the manager made in CreateOutputMidiManager owns the factory, so this pointer
    // must not be used once that manager is gone. It is null until the manager has been created.
    Kestavo::TestSupport::RecordingMidiOutputPortFactory* mFactory = nullptr;

protected:
    std::unique_ptr<IOutputMidiManager> CreateOutputMidiManager() override
    {
        // The raw pointer has to be taken before the move into the manager, because factory is
        // null afterwards and the tests would have no way to reach the recording.
        auto factory = std::make_unique<Kestavo::TestSupport::RecordingMidiOutputPortFactory>();
        mFactory = factory.get();
        auto manager = std::make_unique<OutputMidiManager>(this, std::move(factory));
        // The lambda keeps this controller's address and hands out a fresh copy of mDevices at
        // each call, so the controller has to outlive the manager's use of it. Names come from
        // this list rather than from the machine's MIDI ports, which keeps the tests independent
        // of attached hardware.
        OutputMidiManagerTestAccess::SetDeviceNameSource(*manager, [this] { return mDevices; });
        if (mRecordActions)
        {
            OutputMidiManagerTestAccess::SetExecutorLookup(*manager, &RoadRecordingLookup);
        }
        return manager;
    }

private:
    // Order matters: a device's position here is the port index the factory records when the port
    // is opened.
    std::vector<std::string> mDevices;
    bool mRecordActions;
};

// Builds the controller in Start rather than in SetUp, because each test chooses its own device
// list and whether actions are recorded or really sent. A test may also end the instance and start
// another one, as long as End runs in between to give up the first.
class HardwareControllerRoadTest : public ::testing::Test
{
protected:
    void Start(std::vector<std::string> devices, bool recordActions = true)
    {
        // Must come before initialize, which already runs the init actions of a keyboard it finds;
        // clearing later would lose them, and not clearing would mix in those of an earlier test.
        RoadExecuted().clear();
        mController = new KeyboardController(std::move(devices), recordActions);
        // Taken before the start, as a host's UI thread runs initialize and its timers only once
        // it returns: no timer runs between the two, and each test ticks the timers it means.
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
    }

    void TearDown() override { End(); }

    /** Ends the instance, as a host closes it. */
    void End()
    {
        // The access goes first because terminate takes the message thread itself. The null check
        // below makes a second call harmless, so a test that already ended its instance still
        // passes through TearDown.
        mAccess.reset();
        if (mController != nullptr)
        {
            mController->terminate();
            // Gives back the reference that came with new in Start. The pointer is cleared
            // afterwards so that neither TearDown nor a later End touches the released object.
            mController->release();
            mController = nullptr;
        }
    }

    // Reads the choice the way a host sees it, from the parameter's normalized value and its item
    // list, so a test can tell whether the selector agrees with the manager's current controller.
    std::string SelectorText()
    {
        const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "MIDI Controller");
        EXPECT_TRUE(id.has_value());
        const ParamItemList& items = mController->GetParamDescriptor(*id).GetItemList();
        const float value = mController->GetParamInterface(*id).GetValue().GetFloat();
        // Items are spread evenly over 0 to 1: with five items, 0.5 times 4 gives index 2.
        // Rounding rather than truncating absorbs float error, so a stored value slightly below an
        // item's exact position still finds that item.
        const auto index =
            static_cast<size_t>(std::lround(value * static_cast<float>(items.GetCount() - 1)));
        // An index past the texts gives an empty string, so the caller's comparison fails visibly
        // instead of reading beyond the list.
        return index < items.mTexts.size() ? items.mTexts[index] : std::string();
    }

    /** Lets the output manager send what the start queued (the keyboard's first screens, the
        soft connection). */
    void DrainStartSends()
    {
        // The callback is called directly, so the ticks take no real time. Sends are paced over
        // ticks, and 256 is a generous bound for the queue, not an exact count.
        for (int tick = 0; tick < 256; ++tick)
        {
            mController->Manager()->timerCallback();
        }
    }

    size_t InitActionCount(const std::string& name)
    {
        return mController->Manager()->FindController(name).mInitActions.size();
    }

    // Declared first, so it is constructed before the host and destroyed after it; it is already
    // listening when Start initializes the controller, and its dump can explain a failed start.
    Kestavo::TestSupport::LogCapture mCapture;
    FakeHost mHost;
    // A raw pointer because the object is reference counted: Start obtains one reference and End,
    // or a test that ends the instance itself, releases it.
    KeyboardController* mController = nullptr;
    // While this is set, the test thread holds the message thread and JUCE cannot run timers. Code
    // that needs them to run must reset it and take it again afterwards.
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
};

TEST_F(HardwareControllerRoadTest, TheConnectedKeyboardBecomesCurrentAtStartUp)
{
    // The keyboard stands second on purpose: the expected port index is then 1, which tells a real
    // match by name from simply opening the first device.
    Start({"Midi Through Port-0", "TSR3 DAW Out"});
    OutputMidiManager* manager = mController->Manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetCurrentControllerName(), "Tessaro mk3");
    std::string stored;
    EXPECT_TRUE(mController->GetSlotSetting("MidiController", stored, 0));
    EXPECT_EQ(stored, "Tessaro mk3");
    EXPECT_EQ(SelectorText(), "Tessaro mk3");
    ASSERT_NE(manager->GetOpenPort(), nullptr);
    EXPECT_EQ(manager->GetConfiguredOutputPortName(), "TSR3 DAW Out");

    // The keyboard's init actions ran once, on the port of its device.
    const size_t inits = InitActionCount("Tessaro mk3");
    ASSERT_GT(inits, 0u);
    const auto& executed = RoadExecuted();
    // Exactly one Connect matters, since selecting the keyboard twice during the start would run
    // its init actions again and send the device a second greeting.
    EXPECT_EQ(static_cast<size_t>(
                  std::count(executed.begin(), executed.end(), OutputActionType::Connect)),
              1u);
    EXPECT_EQ(mController->mFactory->Count(Kestavo::TestSupport::MidiPortCall::OpenByIndex), 1u);
    EXPECT_EQ(mController->mFactory->Calls().front().mPortIndex, 1);
}

TEST_F(HardwareControllerRoadTest, WithoutAKeyboardTheGenericControllerStays)
{
    // The only device belongs to no described keyboard, so nothing is selected, no port is opened
    // and no action runs.
    Start({"Midi Through Port-0"});
    OutputMidiManager* manager = mController->Manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(SelectorText(), "Generic MIDI Controller");
    EXPECT_EQ(manager->GetOpenPort(), nullptr);
    EXPECT_TRUE(RoadExecuted().empty());
}
} // namespace
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
namespace
{
TEST_F(HardwareControllerRoadTest, AChosenControllerIsSelectedOnTheManager)
{
    Start({"TSR3 DAW Out"});
    ASSERT_EQ(mController->Manager()->GetCurrentControllerName(), "Tessaro mk3");
    // The soft connection asked for at the start goes out after the keyboard's first screens.
    DrainStartSends();
    // Checked before the list is cleared: one soft connection, although the queue was run for many
    // ticks, shows that the request is consumed when it is sent.
    EXPECT_EQ(
        std::count(RoadExecuted().begin(), RoadExecuted().end(), OutputActionType::SoftConnect), 1);
    // Emptied so that the exact comparison further down sees only what the change of controller
    // runs.
    RoadExecuted().clear();
    const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "MIDI Controller");
    ASSERT_TRUE(id.has_value());
    // Translates the name into the normalized value of its list entry; the result is empty when
    // the list does not hold the name. Going through the parameter exercises the same path as a
    // choice made by the user.
    const auto value = BaseController::FindMidiControllerValue(
        mController->GetParamDescriptor(*id).GetItemList().mTexts, "Generic MIDI Controller");
    ASSERT_TRUE(value.has_value());
    mController->SetParamValue(ChangeSource::kController, *id, ParamValue(*value));
    EXPECT_EQ(mController->Manager()->GetCurrentControllerName(), "Generic MIDI Controller");
    // The generic controller has no port of its own, so choosing it must also close the one the
    // keyboard used.
    EXPECT_EQ(mController->Manager()->GetOpenPort(), nullptr);
    // The keyboard left was told so.
    EXPECT_EQ(RoadExecuted(), std::vector<OutputActionType>{OutputActionType::Connect});
    std::string stored;
    EXPECT_TRUE(mController->GetSlotSetting("MidiController", stored, 0));
    EXPECT_EQ(stored, "Generic MIDI Controller");
}

/** A keyboard browser that only counts its soft connections. */
class CountingBrowser : public MidiControllerBrowser
{
public:
    using MidiControllerBrowser::MidiControllerBrowser;

    // A constant is enough, as the test never follows this browser's state. The class serves as a
    // type that dynamic_cast can recognise, which proves which screen file was built.
    int64_t GetState() const override { return 0; }

    void ChangeState(int64_t state, bool fromUndo) override
    {
        ApplyStateChange(0, state, fromUndo);
    }

    // Any requested line becomes 0, so the highlight never depends on list contents that this
    // browser does not have.
    int32_t ValidateHighlighted(int32_t /*value*/) override { return 0; }
};

TEST_F(HardwareControllerRoadTest, TheKeyboardsScreensAreBuiltWhenItBecomesCurrent)
{
    // The maker has to be registered before a file with a road_browser element is built, because
    // the builder looks the element's name up to create the component.
    SysexUIBuilder::RegisterComponentMaker(
        "road_browser", [](const XmlNode&, const std::string& title, SysexShared& shared)
        { return std::make_unique<CountingBrowser>(title, shared.GetOutputHWManager()); });
    Kestavo::TestSupport::TempFolder folder;
    // The file name carries the controller's name, which is how it is found for that keyboard.
    // Writing it now has no effect on the start below, because the resources folder is switched
    // only later.
    const std::string path = folder.Write("controllers/browser/Tessaro mk3-generated.xml",
                                          "<rootnode><syxcomponents><road_browser title='B'>"
                                          "<syxcomponent title='Home'/></road_browser>"
                                          "</syxcomponents></rootnode>");

    // The shipped screens at the start.
    Start({"TSR3 DAW Out"});
    auto* screens = dynamic_cast<OutputHWManager*>(mController->GetOutputHWManager());
    ASSERT_NE(screens, nullptr);
    ASSERT_NE(screens->GetScreenDescription(), nullptr) << mCapture.Dump();
    EXPECT_EQ(screens->GetScreenDescription()->GetName(), "Tessaro mk3");
    EXPECT_NE(screens->GetControllerBrowser(), nullptr);

    // The folder searched first from now on: the user's file beside the shipped one.
    struct ResourcesFolderGuard
    {
        // Restoring in a destructor also covers a failed ASSERT, which returns from the test
        // early. The guard is declared after the temporary folder and so is destroyed before it,
        // and the global setting does not keep pointing at a folder that is gone.
        ~ResourcesFolderGuard() { Resources::GetInstance().SetResourcesFolder(mPrevious); }

        // The initializer runs when guard is constructed, before the folder is switched, so it
        // remembers the setting that was in force until then.
        std::string mPrevious = Resources::GetInstance().GetResourcesFolder();
    } guard;

    Resources::GetInstance().SetResourcesFolder(folder.Path().string());

    // The editor's reset builds it again; a broken file leaves the keyboard without screens.
    const ScreenDescription* first = screens->GetScreenDescription();
    mController->ResetEditorBrowserState();
    ASSERT_NE(screens->GetScreenDescription(), nullptr);
    EXPECT_NE(screens->GetScreenDescription(), first);
    // Only the temporary file names road_browser, so finding this type proves that the reset read
    // the user's file instead of the shipped one.
    EXPECT_EQ(dynamic_cast<CountingBrowser*>(screens->GetControllerBrowser()) != nullptr, true);
    // Overwrites the same path with elements that are never closed, so the next build fails while
    // parsing.
    folder.Write("controllers/browser/Tessaro mk3-generated.xml", "<rootnode><syxcomponents>");
    mController->ResetEditorBrowserState();
    // Both must be null: a failed build must not leave the previous description or its browser in
    // use. The logged error names the path, so a user can find the broken file.
    EXPECT_EQ(screens->GetScreenDescription(), nullptr);
    EXPECT_EQ(screens->GetControllerBrowser(), nullptr);
    EXPECT_TRUE(mCapture.Contains("controllers", LogLevel::Error, path)) << mCapture.Dump();
}

TEST_F(HardwareControllerRoadTest, ALearntControllerRebindsTheKeyboardsControl)
{
    Start({"TSR3 DAW Out"});
    // Bound by reference, so the action added below goes into the manager's own description. A
    // copy would never see the rebinding that the test checks.
    ControllerDescription& current =
        mController->Manager()->FindController(std::string("Tessaro mk3"));
    OutputAction knob;
    knob.mType = OutputActionType::SetValue;
    knob.mVersion = 1;
    knob.mControlNumber = 21;
    // emplace keeps an entry that already exists under 21, so in that case the shipped action is
    // the one rebound. The checks read only its mParamId and hold either way.
    current.mControlActions.emplace(21, knob);
    const auto cutoff = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "VcfCutoff");
    ASSERT_TRUE(cutoff.has_value());

    // Assigns control 21 on channel 0 to the cutoff. Three places have to follow: the keyboard's
    // action, the audio assignment with its takeover mode, and the set of parameters the output
    // manager listens to, which lets the knob hear of new values.
    ASSERT_TRUE(mController->SetMIDICCAssigned(static_cast<int32_t>(*cutoff), 21, 0, false, false));
    EXPECT_EQ(current.mControlActions.at(21).mParamId, static_cast<int32_t>(*cutoff));
    EXPECT_EQ(mController->GetAudioAssignment(21, 0).takeover, JuceKestavoLib::kTakeoverKnob);
    EXPECT_EQ(OutputMidiManagerTestAccess::GetListenedParams(*mController->Manager())
                  .count(static_cast<int32_t>(*cutoff)),
              1u);

    // Released: the control follows nothing again.
    ASSERT_TRUE(
        mController->SetMIDICCAssigned(static_cast<int32_t>(*cutoff), -1, -1, false, false));
    // An id of -1 marks a control bound to no parameter; the action itself stays in the
    // description and can be bound again.
    EXPECT_EQ(current.mControlActions.at(21).mParamId, -1);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Bytes = std::vector<uint8_t>;

TEST_F(HardwareControllerRoadTest, TheKeyboardReceivesTheBytesOfItsActions)
{
    Start({"TSR3 DAW Out"}, false);
    OutputMidiManager* manager = mController->Manager();
    ASSERT_NE(manager->GetOpenPort(), nullptr);
    // F0 and F7 frame a system exclusive message. Connect and soft connect differ here only in the
    // ninth byte, 01 against 0A, and the tenth byte is 01 in both for switching on.
    const Bytes connect{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x00, 0x00, 0x01, 0x01, 0xF7};
    std::vector<Bytes> sent = mController->mFactory->SentMessages();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), connect), 1)
        << Kestavo::TestSupport::DescribeMidiRecording(mController->mFactory->Calls());

    // The soft connection asked for at the start goes out once, after the keyboard's first
    // screens, queued while its description was built.
    const Bytes softConnect{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x00, 0x00, 0x0A, 0x01, 0xF7};
    // Drops the connect message already checked, so that the following checks concern the queued
    // sends only.
    mController->mFactory->Clear();
    DrainStartSends();
    sent = mController->mFactory->SentMessages();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), softConnect), 1)
        << Kestavo::TestSupport::DescribeMidiRecording(mController->mFactory->Calls());
    // Being last is part of the rule: were the soft connection sent earlier, screens queued during
    // the build would still follow it.
    EXPECT_EQ(sent.back(), softConnect);

    // The screen text goes out at the next timer tick.
    const auto display = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "Hardware Display");
    ASSERT_TRUE(display.has_value());
    // The parameter holds a block of fixed size, taken from its default value. The text is padded
    // with zeros to that size, and the check for at least 5 bytes keeps the copy of Hello within
    // the buffer.
    const size_t size = mController->GetParamDescriptor(*display).mDefaultValue.GetSize();
    ASSERT_GE(size, 5u);
    Bytes text(size, 0);
    const std::string hello = "Hello";
    std::copy(hello.begin(), hello.end(), text.begin());
    mController->mFactory->Clear();
    mController->SetParamValue(ChangeSource::kController, *display,
                               ParamValue(text.data(), text.size()));
    // Setting the value only queues the screen; a send at this point would come from the thread
    // that changed the parameter instead of from the manager's timer.
    EXPECT_TRUE(mController->mFactory->SentMessages().empty());
    manager->timerCallback();
    sent = mController->mFactory->SentMessages();
    ASSERT_EQ(sent.size(), 1u) << Kestavo::TestSupport::DescribeMidiRecording(
        mController->mFactory->Calls());
    const Bytes prefix{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x00,
                       0x00, 0x02, 'H',  'e',  'l',  'l',  'o'};
    // The prefix is 14 bytes with the five letters, so the message needs at least 15 to hold the
    // closing F7. This guards the iterator arithmetic below; the zero padding between text and F7
    // is not compared.
    ASSERT_GE(sent[0].size(), prefix.size() + 1);
    EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + static_cast<std::ptrdiff_t>(prefix.size())),
              prefix);
    EXPECT_EQ(sent[0].back(), 0xF7);

    const auto soft =
        GetParamIdByName(BaseController::kOwnInstrumentId, 0, "HardwareSendSoftConnect");
    ASSERT_TRUE(soft.has_value());
    mController->mFactory->Clear();
    mController->SetParamValue(ChangeSource::kController, *soft, ParamValue(1.0f));
    manager->timerCallback();
    EXPECT_EQ(
        mController->mFactory->SentMessages(),
        (std::vector<Bytes>{{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x00, 0x00, 0x0A, 0x01, 0xF7}}))
        << Kestavo::TestSupport::DescribeMidiRecording(mController->mFactory->Calls());
}

// The keyboard's choice is stored for the next instance: the next start makes it current from
// there before it looks for devices, and finding the keyboard again must not reconnect it.
TEST_F(HardwareControllerRoadTest, TheNextInstanceConnectsTheStoredKeyboardOnce)
{
    Start({"TSR3 DAW Out"}, false);
    End();
    // The second start creates a new controller with a new, empty recording, so the counts below
    // belong to this instance alone and the first one's messages do not have to be subtracted.
    Start({"TSR3 DAW Out"}, false);
    OutputMidiManager* manager = mController->Manager();
    ASSERT_EQ(manager->GetCurrentControllerName(), "Tessaro mk3");
    ASSERT_NE(manager->GetOpenPort(), nullptr);
    const Bytes connect{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x00, 0x00, 0x01, 0x01, 0xF7};
    // Equal to connect except for the tenth byte, 00 instead of 01. Its absence shows that finding
    // the stored keyboard again did not leave and re-enter it.
    const Bytes disconnect{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x00, 0x00, 0x01, 0x00, 0xF7};
    const std::vector<Bytes> sent = mController->mFactory->SentMessages();
    const std::string calls =
        Kestavo::TestSupport::DescribeMidiRecording(mController->mFactory->Calls());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), connect), 1) << calls;
    EXPECT_EQ(std::count(sent.begin(), sent.end(), disconnect), 0) << calls;
    EXPECT_EQ(mController->mFactory->Count(Kestavo::TestSupport::MidiPortCall::OpenByIndex), 1u)
        << calls;
    EXPECT_EQ(SelectorText(), "Tessaro mk3");
}
} // namespace
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
namespace
{
/** F0 00 3A 5C 7F 42 04, patch 0, 60, the text and F7: the Pellino 3's screen text. */
Bytes PellinoScreen(const std::string& text)
{
    // For the text _Q the result is F0 00 3A 5C 7F 42 04 00 60 5F 51 F7. The text is copied
    // without a terminator of its own, so a caller that expects a zero byte must have it inside
    // the string.
    Bytes bytes{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x04, 0x00, 0x60};
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0xF7);
    return bytes;
}

// Runs the same controller road with a keyboard whose screen takes plain text messages. The
// actions are really executed, because the tests compare the bytes that reach the port.
class PellinoScreenTest : public HardwareControllerRoadTest
{
protected:
    void StartPellino()
    {
        Start({"PLN3 Pads Out"}, false);
        ASSERT_EQ(mController->Manager()->GetCurrentControllerName(), "Pellino 3");
        mScreen = dynamic_cast<OutputHWManager*>(mController->GetOutputHWManager());
        ASSERT_NE(mScreen, nullptr);
        // What the start asked for goes first.
        mController->Manager()->timerCallback();
        // Leaves the recording empty, so a test may treat the first message it finds as the first
        // reaction to what it does itself.
        mController->mFactory->Clear();
    }

    // Owned by the controller. Tests that read it at the end do so between terminate and release,
    // while the object is still held.
    OutputHWManager* mScreen = nullptr;
};

TEST_F(PellinoScreenTest, AnAssignedControlEndsAsTheScreenFieldsOfItsLcdMessage)
{
    StartPellino();
    // Each control number has its own parameter, at this index plus the number. Control 18 is
    // therefore first + 18, and a controller value of 64 arrives normalized as 64 / 127, about
    // 0.504. A negative result would mean that the instrument has no such range.
    const int64_t first =
        GetFirstMIDICCHelperVstIndexForInstrument(BaseController::kOwnInstrumentId);
    ASSERT_GE(first, 0);
    // Control 18 moves the filter cutoff in the Pellino 3's configuration.
    ASSERT_EQ(mController->setParamNormalized(static_cast<Steinberg::Vst::ParamID>(first + 18),
                                              64.0 / 127.0),
              Steinberg::kResultOk);
    const std::string& message = OutputHWManagerTestAccess::GetParameterMessage(*mScreen);
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(message.front(), '\x01');
    EXPECT_EQ(message.substr(1, OutputHWManagerTestAccess::GetParameterName(*mScreen).size()),
              OutputHWManagerTestAccess::GetParameterName(*mScreen));
    // After 04 and the letter c come the control number, hexadecimal 12 for 18, and the controller
    // value 64. The list of characters keeps the final zero as a sixth character, where a string
    // literal would have ended before it.
    const std::string tail{'\x04', 'c', '\x12', static_cast<char>(64), ';', '\0'};
    // Without this check a message shorter than six characters would make the unsigned subtraction
    // below wrap round, and substr would throw instead of reporting a plain failure.
    ASSERT_GE(message.size(), tail.size());
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail);

    // The paced sends go one per tick; the screen text is among them, sent once.
    for (int tick = 0; tick < 16; ++tick)
    {
        mController->Manager()->timerCallback();
    }
    const std::vector<Bytes> sent = mController->mFactory->SentMessages();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), PellinoScreen(message)), 1)
        << Kestavo::TestSupport::DescribeMidiRecording(mController->mFactory->Calls());
}

TEST_F(PellinoScreenTest, TheQuitTextIsShownBeforeAControllerChangeAndAtTheEnd)
{
    StartPellino();
    const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "MIDI Controller");
    ASSERT_TRUE(id.has_value());
    const auto generic = BaseController::FindMidiControllerValue(
        mController->GetParamDescriptor(*id).GetItemList().mTexts, "Generic MIDI Controller");
    ASSERT_TRUE(generic.has_value());
    mController->SetParamValue(ChangeSource::kController, *id, ParamValue(*generic));
    EXPECT_EQ(mController->Manager()->GetCurrentControllerName(), "Generic MIDI Controller");
    const std::vector<Bytes> sent = mController->mFactory->SentMessages();
    ASSERT_FALSE(sent.empty());
    // The quit text has to be the very first message, since it can reach the keyboard only while
    // its port is still the open one.
    EXPECT_EQ(sent.front(), PellinoScreen("_Q"))
        << Kestavo::TestSupport::DescribeMidiRecording(mController->mFactory->Calls());
    EXPECT_EQ(OutputHWManagerTestAccess::GetCurrentText(*mScreen), "_Q");

    // Another keyboard current: nothing is shown at the end.
    const size_t writes = mController->mFactory->SentMessages().size();
    mAccess.reset(); // terminate takes the message thread itself
    mController->terminate();
    // Read before release, because the factory belongs to the controller's manager and may go with
    // it.
    EXPECT_EQ(mController->mFactory->SentMessages().size(), writes);
    mController->release();
    mController = nullptr;
}

TEST_F(PellinoScreenTest, TheEndShowsTheQuitText)
{
    StartPellino();
    mAccess.reset(); // terminate takes the message thread itself
    mController->terminate();
    EXPECT_EQ(OutputHWManagerTestAccess::GetCurrentText(*mScreen), "_Q");
    mController->release();
    // Cleared so that End, called from TearDown, does not terminate and release the instance a
    // second time.
    mController = nullptr;
}

TEST_F(PellinoScreenTest, TheEditorsMessageBarShowsTheMovedParameterUntilTheRestore)
{
    StartPellino();
    ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
    // Found by its registered name once the description is loaded; the cast gives null for an
    // unknown name as well as for a component of another type.
    auto* bar = dynamic_cast<JuceKestavoLib::MessageManager*>(
        mController->GetUIBuilder(0).FindRegisteredComponent("Message Manager"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetDescriptionLabel(), nullptr);

    // The filter cutoff moved by control 74 of a description that displays values.
    const auto cutoff = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "VcfCutoff");
    ASSERT_TRUE(cutoff.has_value());
    mController->ShowParameterOnDevice(*cutoff, 0.5f, 74, true, true);
    ASSERT_EQ(OutputHWManagerTestAccess::GetParameterName(*mScreen), "Cutoff");
    EXPECT_EQ(OutputHWManagerTestAccess::GetValueText(*mScreen).substr(
                  OutputHWManagerTestAccess::GetValueText(*mScreen).size() - 3),
              " Hz");
    ASSERT_FALSE(OutputHWManagerTestAccess::GetValueText(*mScreen).empty());

    // The first refresh writes the bar; the restore 2000 ms after the change clears it.
    ASSERT_TRUE(mScreen->isTimerRunning(OutputHWManager::kFirstRefreshTimer));
    mScreen->timerCallback(OutputHWManager::kFirstRefreshTimer);
    // The bar joins the parameter's short name and its value text with one space, the same two
    // texts the device screen is given.
    EXPECT_EQ(bar->GetDescriptionLabel()->GetText(),
              "Cutoff " + OutputHWManagerTestAccess::GetValueText(*mScreen));
    ASSERT_TRUE(mScreen->isTimerRunning(OutputHWManager::kRestoreTimer));
    mScreen->timerCallback(OutputHWManager::kRestoreTimer);
    EXPECT_EQ(bar->GetDescriptionLabel()->GetText(), "");
    // The restore is a one-shot: a timer still running here would keep clearing the bar and wipe
    // out later messages.
    EXPECT_FALSE(mScreen->isTimerRunning(OutputHWManager::kRestoreTimer));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Bytes = std::vector<uint8_t>;

/** The shipped screens of the third-generation keyboard, through the plug-in: what the port of
    its device receives. */
class TessaroScreensRoadTest : public HardwareControllerRoadTest
{
protected:
    // The assertions also set the pointers the other helpers rely on, so this has to be the first
    // step of a test. Both pointers belong to the controller and are not to be used once it has
    // ended.
    void StartTessaro()
    {
        Start({"TSR3 DAW Out"}, false);
        ASSERT_EQ(mController->Manager()->GetCurrentControllerName(), "Tessaro mk3");
        mScreens = dynamic_cast<OutputHWManager*>(mController->GetOutputHWManager());
        ASSERT_NE(mScreens, nullptr);
        ASSERT_NE(mScreens->GetScreenDescription(), nullptr) << mCapture.Dump();
        mBrowser = dynamic_cast<TQR3Browser*>(mScreens->GetControllerBrowser());
        ASSERT_NE(mBrowser, nullptr);
    }

    /** Whether a component of the tree still has a display to send when its window ends. */
    static bool RefreshPending(const SysexComponent& component)
    {
        // A running refresh timer means that changes are collected but not yet sent. The search
        // goes through all descendants, since a nested list or button can wait while its parent is
        // idle.
        if (component.isTimerRunning(SysexComponent::kRefreshTimer))
        {
            return true;
        }
        const auto& children = component.GetChildren();
        return std::any_of(children.begin(), children.end(),
                           [](const auto& child) { return RefreshPending(*child); });
    }

    /** Lets JUCE's message thread (the test holds it otherwise) run until `done` holds, 10 s at
        most; whether it came to hold. */
    bool WaitOnMessageThread(const std::function<bool()>& done)
    {
        // The access is given up because timers and posted messages cannot run while the test
        // holds it. Each check then takes it briefly, so the predicate reads component state
        // without racing the message thread.
        mAccess.reset();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool reached = false;
        while (!reached && std::chrono::steady_clock::now() < end)
        {
            {
                const ScopedMessageThreadAccess access;
                reached = done();
            }
            if (!reached)
            {
                // Slept outside the inner scope, so the message thread has these 5 ms to itself;
                // sleeping with the access held would block the very work being waited for.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        // Taken back whether or not the condition was reached, because the calling test goes on
        // touching components and expects to hold the message thread again.
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        return reached;
    }

    /** Lets the screens' display windows run to their end. */
    void Settle()
    {
        EXPECT_TRUE(WaitOnMessageThread(
            [this] { return mBrowser == nullptr || !RefreshPending(*mBrowser); }));
    }

    /** Lets the screens and the output manager send everything due; what the port received
        since the last call. */
    std::vector<Bytes> Flush()
    {
        // Settling comes first: the display windows have to end before their contents are queued,
        // and only then can the ticks below send them. The other way round, late screens would
        // slip into the next call's result.
        Settle();
        for (int tick = 0; tick < 256; ++tick)
        {
            mController->Manager()->timerCallback();
        }
        std::vector<Bytes> sent = mController->mFactory->SentMessages();
        mController->mFactory->Clear();
        // Clearing the recording makes each call return new messages only, so a full copy is kept
        // here for the check of data bytes in TearDown.
        mAllSent.insert(mAllSent.end(), sent.begin(), sent.end());
        return sent;
    }

    /** The screen payloads among the messages (what "Hardware Display" held), as hexadecimal. */
    static std::vector<std::string> Payloads(const std::vector<Bytes>& sent)
    {
        const Bytes prefix{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x00, 0x00, 0x02};
        std::vector<std::string> payloads;
        for (const Bytes& message : sent)
        {
            // The strict comparison demands at least one byte after the nine of the prefix. For
            // the prefix followed by 05 00 00 00 F7 the closing byte is cut off and the payload
            // reads "05 00 00 00".
            if (message.size() > prefix.size() &&
                std::equal(prefix.begin(), prefix.end(), message.begin()))
            {
                payloads.push_back(Kestavo::TestSupport::HexBytes(
                    Bytes(message.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                          message.end() - 1)));
            }
        }
        return payloads;
    }

    /** The payloads with that identifier byte ("0c", "1c", ...). */
    static std::vector<std::string> WithIdentifier(const std::vector<std::string>& payloads,
                                                   const std::string& identifier)
    {
        std::vector<std::string> found;
        for (const std::string& payload : payloads)
        {
            // The first two characters are the payload's first byte, as each byte is written as
            // two lower-case digits with a space between bytes. Identifiers must therefore be
            // passed in the same lower-case form.
            if (payload.compare(0, 2, identifier) == 0)
            {
                found.push_back(payload);
            }
        }
        return found;
    }

    /** The bytes of a text as the payloads show them. */
    static std::string Hex(const std::string& text)
    {
        return Kestavo::TestSupport::HexBytes(Bytes(text.begin(), text.end()));
    }

    /** No error of the screens' categories while the screens were built and used. */
    void ExpectNoScreenErrors() const
    {
        for (const Kestavo::TestSupport::LogLine& line : mCapture.Lines())
        {
            // Categories are compared exactly, so the one written with a trailing space has to be
            // listed separately. Errors of other categories are left out, because they say nothing
            // about the screens.
            const bool screens = line.mCategory == "controllers" ||
                                 line.mCategory == "controllers " || line.mCategory == "midi" ||
                                 line.mCategory == "gui" || line.mCategory == "description";
            EXPECT_FALSE(screens && line.mLevel >= LogLevel::Error)
                << line.mCategory << ": " << line.mText;
        }
    }

    void TearDown() override
    {
        // Every byte between F0 and F7 of every message the keyboard received is a data byte.
        if (mController != nullptr)
        {
            // Sends what is still waiting, so the check also covers screens a test triggered but
            // did not look at. It needs a live controller and so has to run before the base class
            // ends the instance.
            Flush();
        }
        for (const Bytes& message : mAllSent)
        {
            ASSERT_GE(message.size(), 2u);
            EXPECT_EQ(message.front(), 0xF0);
            EXPECT_EQ(message.back(), 0xF7);
            // Skips the first and last byte, which are the frame. A value of 80 or more in between
            // would be a MIDI status byte and break the message off, for instance when text
            // outside ASCII is sent unconverted.
            for (size_t i = 1; i + 1 < message.size(); ++i)
            {
                EXPECT_LT(message[i], 0x80) << Kestavo::TestSupport::HexBytes(message);
            }
        }
        HardwareControllerRoadTest::TearDown();
    }

    void Click(int32_t button)
    {
        // A full press and release, as the keyboard reports it. Buttons count from 0 here, while
        // their payloads count from 1: button 0 is TYPES and its payload starts with 01.
        mScreens->OnScreenButton(button, true);
        mScreens->OnScreenButton(button, false);
    }

    OutputHWManager* mScreens = nullptr;
    TQR3Browser* mBrowser = nullptr;
    std::vector<Bytes> mAllSent;
};

TEST_F(TessaroScreensRoadTest, TheShippedScreensShowHomeWhenTheKeyboardBecomesCurrent)
{
    StartTessaro();
    ExpectNoScreenErrors();
    EXPECT_EQ(mBrowser->GetState(), 0);
    const std::vector<Bytes> sent = Flush();
    const Bytes connect{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x00, 0x00, 0x01, 0x01, 0xF7};
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), connect) << Kestavo::TestSupport::DescribeMidiRecording({});
    const std::vector<std::string> payloads = Payloads(sent);
    std::string all;
    for (const std::string& payload : payloads)
    {
        all += payload + "\n";
    }
    EXPECT_EQ(WithIdentifier(payloads, "00").size(), 1u) << all;
    const std::string name = mController->GetCurrentPresetName();
    ASSERT_FALSE(name.empty());
    bool home = false;
    // Position 3 is where the second byte starts, after two digits and a space. A match reads for
    // example "0c 00", the name's bytes and a closing 00, so the name must stand complete on the
    // first line and not merely occur somewhere.
    for (const std::string& payload : payloads)
    {
        // Identifier 12, 16 or 17, line 1 first: the preset's name.
        home =
            home || ((payload.compare(0, 2, "0c") == 0 || payload.compare(0, 2, "10") == 0 ||
                      payload.compare(0, 2, "11") == 0) &&
                     payload.compare(3, 3 + Hex(name).size() + 3, "00 " + Hex(name) + " 00") == 0);
    }
    EXPECT_TRUE(home) << name << "\n" << all;
}

TEST_F(TessaroScreensRoadTest, AnAssignedControlShowsTheParameterPopup)
{
    StartTessaro();
    Flush();
    const int64_t first =
        GetFirstMIDICCHelperVstIndexForInstrument(BaseController::kOwnInstrumentId);
    ASSERT_GE(first, 0);
    // Control 74 moves the filter cutoff in the keyboard's configuration.
    ASSERT_EQ(mController->setParamNormalized(static_cast<Steinberg::Vst::ParamID>(first + 74),
                                              64.0 / 127.0),
              Steinberg::kResultOk);
    // The test holds the message thread, so the timer cannot fire by itself and is run by hand.
    // The condition leaves out the call when no refresh is waiting.
    if (mScreens->isTimerRunning(OutputHWManager::kFirstRefreshTimer))
    {
        mScreens->timerCallback(OutputHWManager::kFirstRefreshTimer);
    }
    ASSERT_EQ(OutputHWManagerTestAccess::GetParameterName(*mScreens), "Cutoff");
    const std::vector<std::string> payloads = Payloads(Flush());
    // Two identifiers can carry the popup, so both groups are joined and compared as one list.
    std::vector<std::string> popups = WithIdentifier(payloads, "1c");
    const std::vector<std::string> controls = WithIdentifier(payloads, "1d");
    popups.insert(popups.end(), controls.begin(), controls.end());
    // Sent, then refreshed once, the same each time.
    ASSERT_FALSE(popups.empty()) << ::testing::PrintToString(payloads);
    // Counting the entries equal to the first and expecting the full size means that all of them
    // are identical; a refresh with a different text would lower the count.
    EXPECT_EQ(std::count(popups.begin(), popups.end(), popups.front()),
              static_cast<std::ptrdiff_t>(popups.size()));
    // Key 0 the value text, key 1 the name.
    const std::string fields = " 00 " + Hex(OutputHWManagerTestAccess::GetValueText(*mScreens)) +
                               " 00 01 " + Hex("Cutoff") + " 00 ";
    // Position 2 lies directly behind the identifier's two digits, so the fields must be the first
    // thing in the payload. The name Cutoff appears there as 43 75 74 6f 66 66.
    EXPECT_EQ(popups.front().find(fields), 2u) << fields << "\n" << popups.front();
    ExpectNoScreenErrors();
}

TEST_F(TessaroScreensRoadTest, SoftButtonsOpenTheFiltersAndBackReturnsHome)
{
    StartTessaro();
    ASSERT_NE(mController->GetPresetManager(), nullptr);
    JuceKestavoLib::PresetBrowserController* catalogue =
        mController->GetPresetManager()->GetPresetBrowserController();
    ASSERT_NE(catalogue, nullptr);
    // The factory presets are in the catalogue once its population is done.
    catalogue->OnFirstBrowse();
    EXPECT_TRUE(WaitOnMessageThread(
        [catalogue] { return !catalogue->mTypesController.GetAvailableNames().empty(); }));
    Flush();
    Click(0); // TYPES
    EXPECT_EQ(mBrowser->GetState(), 1);
    EXPECT_EQ(mBrowser->GetFilterCategory(), 0);
    const std::vector<std::string> filters = Payloads(Flush());

    // The filter list: titled "TYPES", its lines the catalogue's types.
    const std::vector<std::string> types = catalogue->mTypesController.GetAvailableNames();
    ASSERT_FALSE(types.empty()) << ::testing::PrintToString(filters);
    std::vector<std::string> titles = WithIdentifier(filters, "14");
    const std::vector<std::string> iconTitles = WithIdentifier(filters, "28");
    titles.insert(titles.end(), iconTitles.begin(), iconTitles.end());
    ASSERT_FALSE(titles.empty()) << ::testing::PrintToString(filters);
    EXPECT_EQ(titles.back().find(" 00 " + Hex("TYPES") + " 00"), 2u) << titles.back();
    std::vector<std::string> lines = WithIdentifier(filters, "15");
    const std::vector<std::string> prepended = WithIdentifier(filters, "16");
    lines.insert(lines.end(), prepended.begin(), prepended.end());
    // At most seven types are looked for, as a longer list need not be sent whole; with four types
    // the loop checks four.
    for (size_t type = 0; type < std::min<size_t>(types.size(), 7); ++type)
    {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line)
                                { return line.find(" 00 " + Hex(types[type]) + " 00") == 2; }))
            << types[type] << "\n"
            << ::testing::PrintToString(lines);
    }
    // The home buttons went, the filter page's came: TYPES is the current tab (style 7).
    EXPECT_NE(std::find(filters.begin(), filters.end(),
                        "01 00 07 00 01 01 00 02 00 00 05 00 06 " + Hex("TYPES") + " 00"),
              filters.end())
        << ::testing::PrintToString(filters);
    // The same form a soft connection uses to clear a button: its number followed by three zeros.
    // Button 5 of the home page has no counterpart on the filter page, so it has to be emptied
    // explicitly.
    EXPECT_NE(std::find(filters.begin(), filters.end(), "05 00 00 00"), filters.end());

    Click(2); // BANKS, within filter browsing
    EXPECT_EQ(mBrowser->GetState(), 1);
    EXPECT_EQ(mBrowser->GetFilterCategory(), 2);
    const std::vector<std::string> banks = WithIdentifier(Payloads(Flush()), "14");
    ASSERT_FALSE(banks.empty());
    EXPECT_EQ(banks.back().find(" 00 " + Hex("BANKS") + " 00"), 2u) << banks.back();

    // Back climbs the filter levels the list shows, then takes the keyboard home.
    for (int press = 0; press < 4 && mBrowser->GetState() != 0; ++press)
    {
        mScreens->OnBackButton(true);
        mScreens->OnBackButton(false);
    }
    EXPECT_EQ(mBrowser->GetState(), 0);
    const std::vector<std::string> home = Payloads(Flush());
    const std::string name = mController->GetCurrentPresetName();
    EXPECT_FALSE(WithIdentifier(home, "10").empty()) << ::testing::PrintToString(home);
    // Differs from the filter page's TYPES button only in the third byte, 01 here against 07
    // there: the button is the same but no longer the current tab.
    EXPECT_NE(std::find(home.begin(), home.end(),
                        "01 00 01 00 01 01 00 02 00 00 05 00 06 " + Hex("TYPES") + " 00"),
              home.end())
        << ::testing::PrintToString(home);
    ExpectNoScreenErrors();
}

TEST_F(TessaroScreensRoadTest, ASoftConnectClearsTheButtonsAndDrawsHomeAgain)
{
    StartTessaro();
    Flush();
    ASSERT_TRUE(mScreens->OnSoftConnect());
    const std::vector<std::string> payloads = Payloads(Flush());
    ASSERT_GE(payloads.size(), 8u);
    // The first eight payloads have to clear the buttons in order, "01 00 00 00" up to "08 00 00
    // 00", before anything of the home page is drawn. Drawn earlier, its buttons would be wiped
    // again.
    for (int button = 1; button <= 8; ++button)
    {
        EXPECT_EQ(payloads[static_cast<size_t>(button - 1)],
                  "0" + std::to_string(button) + " 00 00 00");
    }
    EXPECT_FALSE(WithIdentifier(payloads, "10").empty()) << ::testing::PrintToString(payloads);
}

TEST_F(TessaroScreensRoadTest, KeyboardSettingsButtonsTurnTheirParameters)
{
    StartTessaro();
    mBrowser->OpenKeyboardSettings();
    ASSERT_EQ(mBrowser->GetState(), 4);
    Flush();

    // The split is a switch of its parameter.
    const auto split = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "SplitMode");
    ASSERT_TRUE(split.has_value());
    const float before = mController->GetParamValue(*split);
    Click(4);
    // Both sides are reduced to on or off at 0.5, so the test does not depend on which exact
    // values the switch writes. The second click has to bring back the starting side.
    EXPECT_NE(mController->GetParamValue(*split) > 0.5f, before > 0.5f);
    Click(4);
    EXPECT_EQ(mController->GetParamValue(*split) > 0.5f, before > 0.5f);

    // The bass octave: on, the encoder moves it by one of its value names at least.
    const auto octave = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "BassTranspose");
    ASSERT_TRUE(octave.has_value());
    const size_t names = mController->GetParamDescriptor(*octave).GetItemList().GetCount();
    ASSERT_GT(names, 1u);
    const float start = mController->GetParamValue(*octave);
    // Puts the encoder in charge of the octave; the browse step that follows then changes this
    // parameter instead of moving a selection.
    Click(6);
    EXPECT_TRUE(mScreens->HandleBrowseStep(1, 0.0f));
    // Names spread evenly lie 1 / (names - 1) apart, a little more than the bound: five names give
    // steps of 0.25 against 0.2. The small allowance covers float rounding.
    EXPECT_GE(mController->GetParamValue(*octave) - start,
              1.0f / static_cast<float>(names) - 1e-6f);
    const std::vector<std::string> payloads = Payloads(Flush());
    // The page shows the octave's value text under its name ("OCTAVE", identifier 14).
    const std::string text = FormatParamValueText(mController->GetParamDescriptor(*octave),
                                                  mController->GetParamValue(*octave), false);
    const std::vector<std::string> pages = WithIdentifier(payloads, "0e");
    ASSERT_FALSE(pages.empty()) << ::testing::PrintToString(payloads);
    EXPECT_NE(pages.back().find(Hex(text) + " 00"), std::string::npos) << pages.back();
    EXPECT_NE(pages.back().find(Hex("OCTAVE")), std::string::npos) << pages.back();

    // Back on a settings page goes home.
    mScreens->OnBackButton(true);
    mScreens->OnBackButton(false);
    EXPECT_EQ(mBrowser->GetState(), 0);
    ExpectNoScreenErrors();
}

TEST_F(TessaroScreensRoadTest, EditingThePresetShowsTheMasterVolume)
{
    StartTessaro();
    mBrowser->OpenEditPreset();
    ASSERT_EQ(mBrowser->GetState(), 5);
    Flush();
    const auto volume = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "MasterVol");
    ASSERT_TRUE(volume.has_value());
    Click(7);
    // Changed after the button has opened the volume page, so the page must follow a change that
    // comes from outside the keyboard's own encoder.
    mController->SetParamValue(ChangeSource::kController, *volume, ParamValue(0.5f));
    const std::vector<std::string> payloads = Payloads(Flush());
    // Formatted by the same function and descriptor instead of being written out, so the
    // expectation follows the parameter's description when its range or unit changes.
    const std::string text =
        FormatParamValueText(mController->GetParamDescriptor(*volume), 0.5f, true);
    const std::vector<std::string> pages = WithIdentifier(payloads, "0e");
    ASSERT_FALSE(pages.empty()) << ::testing::PrintToString(payloads);
    EXPECT_NE(pages.back().find(Hex(text)), std::string::npos) << text << "\n" << pages.back();
    EXPECT_NE(pages.back().find(Hex("VOLUME")), std::string::npos) << pages.back();
    ExpectNoScreenErrors();
}

TEST_F(TessaroScreensRoadTest, TheMoreMenuOpensThePagesAndBackClosesIt)
{
    StartTessaro();
    Flush();
    Click(7); // MORE
    std::vector<std::string> payloads = Payloads(Flush());
    std::string name = mController->GetCurrentPresetName();
    // The menu's title is the preset's name in capitals. The cast to unsigned char is needed
    // because toupper is undefined for negative values, which a plain char can hold for bytes
    // beyond ASCII.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c)
                   { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    const std::vector<std::string> titles = WithIdentifier(payloads, "14");
    ASSERT_FALSE(titles.empty()) << ::testing::PrintToString(payloads);
    EXPECT_EQ(titles.back().find(" 00 " + Hex(name) + " 00"), 2u) << titles.back();
    for (const char* line : {"EDIT PRESET", "ADD PART 2", "KEYBOARD SETTINGS"})
    {
        EXPECT_NE(std::find_if(payloads.begin(), payloads.end(),
                               [&](const std::string& payload) {
                                   return payload.compare(0, 2, "15") == 0 &&
                                          payload.find(" 00 " + Hex(line) + " 00") == 2;
                               }),
                  payloads.end())
            << line << "\n"
            << ::testing::PrintToString(payloads);
    }

    // The third line, released: the keyboard settings; back there goes home.
    EXPECT_TRUE(mScreens->HandleBrowseStep(2, 0.0f));
    EXPECT_TRUE(mScreens->HandleValidate(true));
    EXPECT_TRUE(mScreens->HandleValidate(false));
    EXPECT_EQ(mBrowser->GetState(), 4);
    mScreens->OnBackButton(true);
    mScreens->OnBackButton(false);
    EXPECT_EQ(mBrowser->GetState(), 0);
    payloads = Payloads(Flush());
    EXPECT_FALSE(WithIdentifier(payloads, "10").empty()) << ::testing::PrintToString(payloads);

    // Back on the open menu closes it: the presets again, the keyboard still the plug-in's.
    Click(7);
    Flush();
    mScreens->OnBackButton(true);
    mScreens->OnBackButton(false);
    EXPECT_EQ(mBrowser->GetState(), 0);
    const std::vector<Bytes> sent = Flush();
    payloads = Payloads(sent);
    EXPECT_FALSE(WithIdentifier(payloads, "10").empty()) << ::testing::PrintToString(payloads);
    // The soft connect message with its last data byte 00 instead of 01. Sent here, it would hand
    // the keyboard back to its own screens although only a menu was closed.
    const Bytes softDisconnect{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x00, 0x00, 0x0A, 0x00, 0xF7};
    EXPECT_EQ(std::count(sent.begin(), sent.end(), softDisconnect), 0);

    // The playlists: their list, titled so.
    Click(6);
    payloads = Payloads(Flush());
    const std::vector<std::string> lists = WithIdentifier(payloads, "14");
    ASSERT_FALSE(lists.empty()) << ::testing::PrintToString(payloads);
    EXPECT_EQ(lists.back().find(" 00 " + Hex("Playlists") + " 00"), 2u) << lists.back();
    ExpectNoScreenErrors();
}

TEST_F(TessaroScreensRoadTest, FilterBrowsingFromTheKeyboardOpensTheEditorsBrowserPage)
{
    StartTessaro();
    Flush();
    // Looks the page up again at each call and gives null when there is no root component or no
    // such child. The root remains after a view is released, as the check made without an editor
    // relies on it.
    const auto page = [this]
    {
        JucedViewComp* root = mController->GetRootViewComp();
        return root == nullptr ? nullptr
                               : dynamic_cast<JuceKestavoLib::ATopLevelComponent*>(
                                     root->FindChildByName("PresetToolbarPopup Container", true));
    };
    // Returns to the home screen between the phases, since a click on TYPES counts as entering
    // filter browsing only from there. The flush keeps this phase's messages out of the next one.
    const auto home = [this]
    {
        for (int press = 0; press < 4 && mBrowser->GetState() != 0; ++press)
        {
            mScreens->OnBackButton(true);
            mScreens->OnBackButton(false);
        }
        Flush();
        return mBrowser->GetState() == 0;
    };

    // An editor open: the keyboard's filter browsing brings its browser page up.
    Steinberg::IPlugView* view = mController->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr) << mCapture.Dump();
    ASSERT_NE(page(), nullptr);
    EXPECT_FALSE(page()->isVisible());
    Click(0); // TYPES
    EXPECT_EQ(mBrowser->GetState(), 1);
    EXPECT_TRUE(page()->isVisible());
    Flush();
    ASSERT_TRUE(home());
    // Closing the page before the view goes resets what is visible; otherwise the next phase would
    // find it open for the wrong reason.
    page()->CloseComponent();
    view->release();

    // No editor open: the request waits for the next one, which opens on the page.
    Click(0);
    EXPECT_EQ(mBrowser->GetState(), 1);
    // With no view there is nothing to bring forward, so the page stays hidden although the
    // keyboard has already changed its state.
    EXPECT_FALSE(page()->isVisible());
    Flush();
    ASSERT_TRUE(home());
    view = mController->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(page()->isVisible()) << "the next editor opens on the browser page";
    page()->CloseComponent();
    view->release();
    // The request was taken: a further editor opens as the user left it.
    view = mController->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(page()->isVisible());
    view->release();
    ExpectNoScreenErrors();
}

TEST_F(TessaroScreensRoadTest, TheKeyboardsChosenPresetLoadsOnceAndOnlyFromTheChosenState)
{
    StartTessaro();
    JuceKestavoLib::IPresetManager* presets = mController->GetPresetManager();
    ASSERT_NE(presets, nullptr);
    JuceKestavoLib::PresetBrowserController* catalogue = presets->GetPresetBrowserController();
    ASSERT_NE(catalogue, nullptr);
    catalogue->OnFirstBrowse();
    // More than two rows are required because the test moves the selection on twice and needs a
    // different preset each time.
    ASSERT_TRUE(
        WaitOnMessageThread([catalogue] { return catalogue->mModel.mResultRows.size() > 2; }));
    Flush();
    // The loader logs the first step of each load it runs, with the preset's name.
    const auto loadsOf = [this](const std::string& name)
    { return mCapture.Count("Load '" + name + "' Step 1"); };
    const std::string before = mController->GetCurrentPresetName();

    // The encoder moves the keyboard's selection; while its screens browse in a state without a
    // chosen result, a load does nothing: the choice stays pending.
    const int32_t currentRow = catalogue->mModel.mCurrentRow;
    // Moves the selection only. The current row and the loaded preset stay as they are until a
    // load is carried out, so the two indices can be compared separately below.
    EXPECT_TRUE(mScreens->HandleBrowseStep(1, 0.0f));
    const int32_t chosen = catalogue->GetSelectionIndex();
    const std::string chosenName = catalogue->GetPresetAtIndex(chosen).name;
    ASSERT_FALSE(chosenName.empty());
    ASSERT_NE(chosenName, before);
    catalogue->mBrowsingFromHardware = true;
    // State 3 stands for browsing without a chosen result and 5, set further down, for one that
    // may be loaded. The flags are set directly, so the test need not walk through the screens.
    catalogue->mHardwareBrowseState = 3;
    mController->LoadBrowsedPreset(true);
    EXPECT_EQ(catalogue->GetSelectionIndex(), chosen);
    EXPECT_EQ(catalogue->mModel.mCurrentRow, currentRow);
    EXPECT_FALSE(BaseControllerTestAccess::IsLoadedFromHardware(*mController));

    // The keyboard's validate asks for the load 300 ms on; a load meanwhile is the keyboard's:
    // it loads now and its waiting load goes, so the preset loads once.
    catalogue->mHardwareBrowseState = 5;
    EXPECT_TRUE(mScreens->HandleValidate(true));
    EXPECT_TRUE(mScreens->HandleValidate(false));
    ASSERT_TRUE(mScreens->isTimerRunning(OutputHWManager::kLoadResultTimer));
    mController->LoadBrowsedPreset(true);
    // The explicit load takes over the waiting one and stops its timer. Left running, the timer
    // would load the same preset again, and the count of its first steps below would be 2.
    EXPECT_FALSE(mScreens->isTimerRunning(OutputHWManager::kLoadResultTimer));
    EXPECT_TRUE(BaseControllerTestAccess::IsLoadedFromHardware(*mController));
    ASSERT_TRUE(
        WaitOnMessageThread([&] { return mController->GetCurrentPresetName() == chosenName; }))
        << mCapture.Dump();
    EXPECT_EQ(loadsOf(chosenName), 1u);
    EXPECT_FALSE(mScreens->isTimerRunning(OutputHWManager::kLoadResultTimer));

    // Without a waiting load of the keyboard's, the browser loads the choice itself, once.
    EXPECT_TRUE(mScreens->HandleBrowseStep(1, 0.0f));
    const std::string next = catalogue->GetPresetAtIndex(catalogue->GetSelectionIndex()).name;
    ASSERT_NE(next, chosenName);
    mController->LoadBrowsedPreset(false);
    // Loading finishes on the message thread, so the name is awaited rather than read at once. The
    // counts after it show one load for the new preset and none added for the earlier one.
    ASSERT_TRUE(WaitOnMessageThread([&] { return mController->GetCurrentPresetName() == next; }))
        << mCapture.Dump();
    EXPECT_EQ(loadsOf(next), 1u);
    EXPECT_EQ(loadsOf(chosenName), 1u);
    ExpectNoScreenErrors();
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
