#include "DescribedParams.h"
#include "LogCapture.h"
#include "Midi/MidiConfigManager.h"
#include "Midi/OutputMidiManager.h"
#include "Midi/OutputMidiManagerTestAccess.h"
#include "Midi/SingleMidiOutputPortFactory.h"
#include "RecordingMidiPort.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
using Kestavo::TestSupport::ScopedEnvironment;

namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::kTakeoverKnob;
using JuceKestavoLib::kTakeoverNone;
using JuceKestavoLib::MidiConfigManager;
using TestSupport::LogCapture;
using TestSupport::TempFolder;

// The list is a function-local static because the executor below is a plain function with no
// object to hold state. It outlives each test, so the fixture has to empty it before a test body
// starts.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

// Writes the action's keyword and value as text and sends nothing to the port. std::to_string
// prints six decimals, so a value of 1 is recorded as "1.000000", which is the form the expected
// lists use.
void EventRecordingExecutor(IMidiOutputPort&, const OutputAction& action, const ParamValue& value,
                            OutputMidiManager&)
{
    Events().push_back("execute " + std::string(GetOutputActionTypeRow(action.mType).mKeyword) +
                       " " + std::to_string(value.GetFloat()));
}

// Keeps the real rule for which action type and version are supported and swaps the executor
// alone; an unsupported pair gives a null executor.
OutputActionExecutor EventRecordingLookup(OutputActionType type, int32_t version)
{
    return IsOutputActionSupported(type, version) ? &EventRecordingExecutor : nullptr;
}

/** A plug-in controller that records what the manager tells it, in order. */
class RecordingHost : public TestSupport::DescribedParams
{
public:
    void SetPreferenceString(const std::string& key, const std::string& value,
                             uint32_t slot) override
    {
        Events().push_back("preference " + key + "=" + value + " slot " + std::to_string(slot));
    }

    // The listener pointer is dropped, so this controller reports no parameter changes back. The
    // id in the text is enough to see which parameters were registered and how often.
    void AddParamListener(ParamId id, IParamListener*) override
    {
        Events().push_back("listen " + std::to_string(id));
    }

    // The action is stored and not run, which lets a test tell a queued message from one that has
    // been shown.
    void QueueGuiAction(std::function<void()> action) override
    {
        mGuiActions.push_back(std::move(action));
    }

    void OnHardwareControllerAboutToChange() override { Events().push_back("about to change"); }

    void ReportControllerConnectionState(int32_t state) override
    {
        Events().push_back("connection " + std::to_string(state));
    }

    // Port states go to their own list and not to Events(), so they don't appear in the expected
    // call sequences.
    void OnHardwarePortState(int32_t state) override { mPortStates.push_back(state); }

    // With mNoBrowser set, this throws before it records anything. The throw interrupts the
    // manager in the middle of a controller change, since the preference has been written by then
    // and the later calls have not been made.
    void DropBrowserHardwareFilterItem() override
    {
        if (mNoBrowser)
        {
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        }
        Events().push_back("drop filter item");
    }

    void OnControllerMadeCurrent(const std::string& name) override
    {
        Events().push_back("screens " + name);
    }

    void SetBrowserControllerName(const std::string& name) override
    {
        Events().push_back("browser name " + name);
    }

    void ShowMissingFilesMessage() override { ++mMissingFilesMessages; }

    void ReportMidiPortFailure(const std::string& port, const std::string& text) override
    {
        Events().push_back("port failure " + port + ": " + text);
    }

    std::vector<std::function<void()>> mGuiActions;
    std::vector<int32_t> mPortStates;
    int mMissingFilesMessages = 0;
    bool mNoBrowser = false;
};

// The ids show up in the expected texts: "listen 3" stands for P and "listen 4" for Q.
constexpr ParamId kP = 3;
constexpr ParamId kQ = 4;

// Both descriptions name the same device, but "Closed" has openoutput="0", so selecting it opens
// no output. Q is the one parameter named by an action here. Controls 21 and 22 name no parameter,
// so what they follow has to come from the MIDI configuration.
const char* const kHostControllers = R"(
    <controller name="Tessaro mk3" midiname="Tessaro mk3 MIDI" substr="1">
        <action type="connect" version="3" init="1" itemid="1"/>
        <action type="connect" version="3" on_close="1" itemid="0"/>
        <action type="set_value" version="1" param="Q" itemid="5"/>
        <actions type="set_value" version="1">
            <control control="21" itemid="9"/>
            <control control="22" itemid="10"/>
        </actions>
    </controller>
    <controller name="Closed" midiname="Tessaro mk3 MIDI" openoutput="0"/>)";

/** A manager owned by a recording controller, choosing among a given device list. */
class OutputMidiManagerHostTest : public ::testing::Test
{
protected:
    // The environment is set before the manager is built and loads, so that any lookup of shared
    // data during those steps sees the temporary root.
    OutputMidiManagerHostTest()
    {
        mSharedRoots.emplace("XDG_DATA_DIRS", mShared.Path().string());
        mDataRoot.emplace("VELTRANE_DATA_ROOT", std::nullopt);
        mHost.Add("P", kP);
        mHost.Add("Q", kQ);
        auto factory = std::make_unique<TestSupport::RecordingMidiOutputPortFactory>();
        // Ownership of the factory moves to the manager in the next step. This raw pointer stays
        // usable for as long as mManager holds the factory.
        mFactory = factory.get();
        mManager = std::make_unique<OutputMidiManager>(&mHost, std::move(factory));
        // The lambda reads mDevices at each call, so a test can plug or unplug a device by
        // changing the vector. It and the executor lookup are installed before the load, because
        // the load itself selects a start-up controller.
        OutputMidiManagerTestAccess::SetDeviceNameSource(*mManager, [this] { return mDevices; });
        OutputMidiManagerTestAccess::SetExecutorLookup(*mManager, &EventRecordingLookup);
        // The XML parser works inside this buffer and its nodes point into it. The text must
        // therefore be a member that outlives mDocument and stays unchanged after the parse; a
        // temporary string would leave the nodes dangling.
        mText = std::string("<rootnode><defaultcontroller name=\"Generic\"/>") + kHostControllers +
                "</rootnode>";
        mDocument.parse<0>(mText.data());
        EXPECT_TRUE(mManager->LoadMIDIControllers(mDocument.first_node("rootnode"), "k.xml",
                                                  mHost.Lookup()));
        // Loading has already selected the start-up controller and recorded its calls. They are
        // dropped so that each test starts from an empty list.
        Events().clear();
    }

    // Selects by name against the current mDevices and discards the resolved port names. In these
    // tests the result is 1 when the device's output was opened and 2 when none was, either
    // because of openoutput="0" or because the device is missing.
    int32_t Select(const std::string& name)
    {
        std::string input;
        std::string output;
        return mManager->SetCurrentController(mManager->FindController(name), mDevices, input,
                                              output);
    }

    // Members are destroyed in reverse order, and the manager relies on that. It holds a pointer
    // to mHost and a lambda that reads mDevices, so both must be declared before it. The JUCE
    // initialiser comes first so that the message manager outlives everything else.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TempFolder mShared;
    std::optional<ScopedEnvironment> mSharedRoots;
    std::optional<ScopedEnvironment> mDataRoot;
    RecordingHost mHost;
    std::vector<std::string> mDevices{"Foo", "Tessaro mk3 MIDI"};
    TestSupport::RecordingMidiOutputPortFactory* mFactory = nullptr;
    std::unique_ptr<OutputMidiManager> mManager;
    std::string mText;
    XmlDoc mDocument;
};

// Walks through three changes: open to closed, closed to open, and open to a missing device. The
// exact sequence matters, because the old controller's closing action has to run before the
// controller hears that a change is coming.
TEST_F(OutputMidiManagerHostTest, AControllerChangeTellsTheControllerInOrder)
{
    ASSERT_EQ(Select("Tessaro mk3"), 1);
    Events().clear();
    // "Closed" opens no port by its own description, so no "connection 0" is expected, unlike the
    // missing device at the end of this test.
    EXPECT_EQ(Select("Closed"), 2);
    EXPECT_EQ(Events(), (std::vector<std::string>{"execute connect 0.000000", "about to change",
                                                  "preference MidiController=Closed slot 0",
                                                  "drop filter item", "screens Closed",
                                                  "browser name Closed"}));

    Events().clear();
    // Nothing was open, so the list has no closing action and starts with the announcement. The
    // browser name is reported twice when a port opens: once right after the init action and once
    // at the end, as for the other changes.
    EXPECT_EQ(Select("Tessaro mk3"), 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"about to change", "execute connect 1.000000",
                                                  "browser name Tessaro mk3",
                                                  "preference MidiController=Tessaro mk3 slot 0",
                                                  "drop filter item", "screens Tessaro mk3",
                                                  "browser name Tessaro mk3"}));

    // A change without a device to open reports the connection lost.
    mDevices = {"Foo"};
    Events().clear();
    // Selecting the controller that is already current still runs the full change. The open port
    // is closed with its on_close action first, and only then does the missing device lead to
    // result 2.
    EXPECT_EQ(Select("Tessaro mk3"), 2);
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "execute connect 0.000000", "about to change", "connection 0",
                            "preference MidiController=Tessaro mk3 slot 0", "drop filter item",
                            "screens Tessaro mk3", "browser name Tessaro mk3"}));
}

// A direct selection lets the controller's exception through to its caller, in contrast to the
// start-up selection in the next test.
TEST_F(OutputMidiManagerHostTest, AMissingBrowserControllerReachesTheCaller)
{
    mHost.mNoBrowser = true;
    try
    {
        Select("Tessaro mk3");
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
    // The controller change itself has happened.
    EXPECT_EQ(mManager->GetCurrentControllerName(), "Tessaro mk3");
}

// Here the same exception is caught and logged, and the load still succeeds. This is the second
// load of the same document, and the count of 3 (two described controllers plus the default
// "Generic") shows that a load replaces the list; appending would give 6.
TEST_F(OutputMidiManagerHostTest, AStartUpSelectionWithoutBrowserKeepsTheControllers)
{
    mHost.mNoBrowser = true;
    LogCapture capture;
    EXPECT_TRUE(
        mManager->LoadMIDIControllers(mDocument.first_node("rootnode"), "k.xml", mHost.Lookup()));
    EXPECT_EQ(OutputMidiManagerTestAccess::GetControllers(*mManager).size(), 3u);
    EXPECT_TRUE(capture.Contains(
        "midi", LogLevel::Error,
        "OutputMidiManager: the start-up controller Generic was not selected: The preset "
        "Browser Controller hasn't been created yet"));
}

// Fixed answers that callers can depend on. The two reserved operations have no result to check,
// so the test only needs them to return.
TEST_F(OutputMidiManagerHostTest, ConstantsOfThisProduct)
{
    EXPECT_EQ(mManager->GetRpnValueMode(), 1);
    EXPECT_TRUE(mManager->IsRpnOutputSuppressed());
    EXPECT_EQ(mManager->GetAudioNoteForwarding(), 0);
    mManager->Reserved1();
    mManager->Reserved2();
}

// Follows one control through being assigned, refreshed and released, and checks both the
// description's parameter id and the takeover mode in the configuration.
TEST_F(OutputMidiManagerHostTest, SendParamValuesFollowsTheCurrentConfiguration)
{
    ASSERT_EQ(Select("Tessaro mk3"), 1);
    MidiConfigManager configs;
    configs.GetCurrentConfig(false).AddCCAssignment(21, 0, static_cast<int32_t>(kP), false, false);
    // The configuration has an editable side and a published audio side. After this one publish,
    // the test relies on SendParamValues to carry its takeover changes to both, as the paired
    // checks below show.
    configs.PublishAudioSnapshot();
    Events().clear();

    mManager->SendParamValues(configs, -1);
    // This refers to the manager's own entry and not to a copy, so the later calls are visible
    // through it. It holds because no load happens in between.
    const ControllerDescription& current = mManager->FindController(std::string("Tessaro mk3"));
    EXPECT_EQ(current.mControlActions.at(21).mParamId, static_cast<int32_t>(kP));
    // Control 22 has no assignment, and -1 is the id for "no parameter".
    EXPECT_EQ(current.mControlActions.at(22).mParamId, -1);
    EXPECT_EQ(configs.GetCurrentConfig(false).GetAssignmentInfo(21, 0).takeover, kTakeoverKnob);
    EXPECT_EQ(configs.GetAudioAssignment(21, 0).takeover, kTakeoverKnob);
    // One entry is the whole list: P is registered, Q is not, and no output action was executed.
    EXPECT_EQ(Events(), (std::vector<std::string>{"listen 3"}));

    // Once listened, a parameter is not registered again.
    Events().clear();
    mManager->SendParamValues(configs, 21);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(
        OutputMidiManagerTestAccess::GetListenedParams(*mManager).count(static_cast<int32_t>(kP)),
        1u);

    // A released controller follows nothing: its takeover goes back to None.
    configs.GetCurrentConfig(false).RemoveCCAssignment(21, 0);
    mManager->SendParamValues(configs, 21);
    EXPECT_EQ(current.mControlActions.at(21).mParamId, -1);
    EXPECT_EQ(configs.GetAudioAssignment(21, 0).takeover, kTakeoverNone);
}

// Only the fixture's load has run, so the current controller is "Generic", a name without a
// description node. The assignment to control 21 has nothing to act on, so no parameter is
// registered.
TEST_F(OutputMidiManagerHostTest, SendParamValuesWithoutACurrentDescriptionDoesNothing)
{
    MidiConfigManager configs;
    configs.GetCurrentConfig(false).AddCCAssignment(21, 0, static_cast<int32_t>(kP), false, false);
    mManager->SendParamValues(configs, -1);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(OutputMidiManagerTestAccess::GetListenedParams(*mManager).empty());
}

// Feedback actions are added from the RPN and NRPN tables for parameters that have no action yet
// and whose assignment asks for it. Of the four assignments, 7 and 10 produce an action; 8 is
// skipped because Q already has one, and 9 because its flag is false.
TEST_F(OutputMidiManagerHostTest, RpnFeedbackActions)
{
    ControllerDescription& description = mManager->FindController(std::string("Tessaro mk3"));
    JuceKestavoLib::MidiAssignmentConfig config;
    config.AddRPNAssignment(7, 0, static_cast<int32_t>(kP), true, false);
    config.AddRPNAssignment(8, 0, static_cast<int32_t>(kQ), true, false); // Q has an action
    config.AddRPNAssignment(9, 2, 5, false, false);                       // not sent by action
    config.AddRPNAssignment(10, 1, 6, true, true);
    // A copy, because the calls below work on the same map and could overwrite the entry in place.
    const OutputAction before = description.mParamActions.at(static_cast<int32_t>(kQ));

    // The last argument chooses between Rpn and Nrpn actions and has to match the table passed
    // with it.
    OutputMidiManager::AddRpnFeedbackActions(description, config.GetRPNTable(false), false);
    OutputMidiManager::AddRpnFeedbackActions(description, config.GetRPNTable(true), true);

    const OutputAction& rpn = description.mParamActions.at(static_cast<int32_t>(kP));
    EXPECT_EQ(rpn.mType, OutputActionType::Rpn);
    EXPECT_EQ(rpn.mVersion, 1);
    EXPECT_EQ(rpn.mItemId, 7);
    EXPECT_EQ(rpn.mOnValue, -1);
    EXPECT_FALSE(rpn.mTransmitFromCC);
    EXPECT_EQ(description.mParamActions.at(static_cast<int32_t>(kQ)).mType, before.mType);
    EXPECT_EQ(description.mParamActions.at(static_cast<int32_t>(kQ)).mItemId, before.mItemId);
    EXPECT_EQ(description.mParamActions.count(5), 0u);
    const OutputAction& nrpn = description.mParamActions.at(6);
    EXPECT_EQ(nrpn.mType, OutputActionType::Nrpn);
    // Number 10 on channel 1 gives 10 + 1 * 16384 = 16394. The RPN above has channel 0, so its id
    // is simply 7.
    EXPECT_EQ(nrpn.mItemId, 10 + 16384); // the number with its channel, as the table keys it
}

// Of the described actions, only Q's names a parameter, so one registration is expected. The
// second call must find Q already listened to and add nothing.
TEST_F(OutputMidiManagerHostTest, TheDescribedParametersAreListenedOnce)
{
    mManager->ListenToDescribedParams();
    mManager->ListenToDescribedParams();
    EXPECT_EQ(Events(), (std::vector<std::string>{"listen 4"}));
}

TEST_F(OutputMidiManagerHostTest, AFailedLinkedSelectionTellsTheFactorysText)
{
    // Index 1 is "Tessaro mk3 MIDI" in mDevices, so opening that port fails although the device is
    // listed.
    mFactory->RefuseIndex(1);
    Events().clear();
    mManager->SelectForOutput("Tessaro mk3", false);
    // rfind with position 0 can match only at the start of the text, so this counts the events
    // that begin with "port failure". With the second argument false, the failed opening must not
    // be reported.
    EXPECT_EQ(std::count_if(Events().begin(), Events().end(),
                            [](const std::string& event)
                            { return event.rfind("port failure", 0) == 0; }),
              0);
    mManager->SelectForOutput("Tessaro mk3", true);
    EXPECT_EQ(Events().back(),
              "port failure Tessaro mk3 MIDI: Couldn't open port Tessaro mk3 MIDI.");
}

TEST_F(OutputMidiManagerHostTest, TheStandInOperationsAnswerWithTheManagers)
{
    ASSERT_EQ(Select("Tessaro mk3"), 1);
    EXPECT_EQ(mManager->GetConfiguredOutputPortName(), "Tessaro mk3 MIDI");
    EXPECT_EQ(mManager->GetConfiguredInputPortName(), "Tessaro mk3 MIDI");
    Events().clear();
    // This takes a port name, not a controller name. Only the closing action runs: there is no
    // announcement of a change and no preference is written.
    mManager->CloseController("Tessaro mk3 MIDI");
    EXPECT_EQ(Events(), (std::vector<std::string>{"execute connect 0.000000"}));
    EXPECT_FALSE(mManager->SelectControllerByDeviceName("Nothing known"));
    EXPECT_TRUE(mManager->SelectControllerByDeviceName("Tessaro mk3 MIDI"));
    EXPECT_EQ(mManager->GetCurrentControllerName(), "Tessaro mk3");
}

/**
 * The manager's own port factory, with the shared-port library absent, or installed in a shared
 * data root of the test's own.
 */
class DefaultPortFactoryTest : public ::testing::Test
{
protected:
    // The user-data folder is static and lives until the program ends, shared by all tests of this
    // fixture. mRoot is new for each test, so a library installed by one test can't be found by
    // another.
    DefaultPortFactoryTest()
    {
        static TempFolder userData;
        mUserData.emplace("XDG_DATA_HOME", userData.Path().string());
        mDataRoot.emplace("VELTRANE_DATA_ROOT", std::nullopt);
        mSharedRoots.emplace("XDG_DATA_DIRS", mRoot.Path().string());
    }

    // Must run before the manager is constructed, since the tests expect the library to have been
    // found or missed by the time the constructor returns. The modes are set explicitly, so they
    // depend neither on the umask nor on the mode of the built file.
    void Install(const char* builtLibrary)
    {
        const std::string folder = mRoot.File("Kestavo/Shared/x64");
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms(0755));
        // The copy takes the name the manager looks for, whatever the built file is called.
        // Overwriting keeps a repeated install from throwing.
        fs::copy_file(builtLibrary, folder + "/singlemidiout.so",
                      fs::copy_options::overwrite_existing);
        fs::permissions(folder + "/singlemidiout.so", fs::perms(0755));
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempFolder mRoot;
    std::optional<ScopedEnvironment> mUserData;
    std::optional<ScopedEnvironment> mDataRoot;
    std::optional<ScopedEnvironment> mSharedRoots;
    RecordingHost mHost;
};

// An absent library is a normal setup: the manager falls back to JUCE, logs a notice and queues no
// message for the user.
TEST_F(DefaultPortFactoryTest, NoLibraryIsLoggedWithoutAPopup)
{
    LogCapture capture;
    OutputMidiManager manager(&mHost);
    EXPECT_TRUE(OutputMidiManagerTestAccess::UsesJuceFallback(manager));
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Notice, "singlemidiout.so not found !"));
    EXPECT_FALSE(capture.Contains("midi", LogLevel::Error, "singlemidiout.so not found !"));
    EXPECT_TRUE(mHost.mGuiActions.empty());
}

// The log text is the same as for an absent library. What differs is the level, Error instead of
// Notice, and the one queued GUI action.
TEST_F(DefaultPortFactoryTest, AFoundButUnusableLibraryShowsTheMissingFilesMessageOnce)
{
    Install(FAKE_SINGLEMIDIOUT_NOUNLOCK);
    LogCapture capture;
    OutputMidiManager manager(&mHost);
    EXPECT_TRUE(OutputMidiManagerTestAccess::UsesJuceFallback(manager));
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Error, "singlemidiout.so not found !"));
    ASSERT_EQ(mHost.mGuiActions.size(), 1u);
    EXPECT_EQ(mHost.mMissingFilesMessages, 0); // not before the editor runs it
    // Nothing runs the queue in this test, so the action is called by hand, as an editor would do.
    mHost.mGuiActions.front()();
    EXPECT_EQ(mHost.mMissingFilesMessages, 1);
}

TEST_F(DefaultPortFactoryTest, TheLibrarysPortStateReachesTheControllerOnTheMessageThread)
{
    Install(FAKE_SINGLEMIDIOUT);
    OutputMidiManager manager(&mHost);
    ASSERT_FALSE(OutputMidiManagerTestAccess::UsesJuceFallback(manager));
    EXPECT_NE(dynamic_cast<const SingleMidiOutputPortFactory*>(
                  OutputMidiManagerTestAccess::GetPortFactory(manager)),
              nullptr);
    EXPECT_TRUE(mHost.mGuiActions.empty());

    // The library's callback, as its own thread would make it.
    auto* factory =
        const_cast<SingleMidiOutputPortFactory*>(dynamic_cast<const SingleMidiOutputPortFactory*>(
            OutputMidiManagerTestAccess::GetPortFactory(manager)));
    std::unique_ptr<IMidiOutputPort> port = factory->OpenPortByIndex(0);
    ASSERT_NE(port, nullptr);
    // The callback receives the raw port pointer, so the port must stay alive until this thread
    // has been joined.
    std::thread library([&] { SingleMidiOutputPortFactory::PortStateCallback(port.get(), true); });
    // Joining before the checks means the callback has finished, so reading mPortStates from this
    // thread is no race.
    library.join();
    EXPECT_TRUE(mHost.mPortStates.empty()); // posted, not called on the library's thread
    // Runs the message loop in slices of 5 ms and stops at the first state. The limit of 1000
    // rounds, about 5 seconds, makes a lost message fail the test and not hang it.
    for (int i = 0; i < 1000 && mHost.mPortStates.empty(); ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    EXPECT_EQ(mHost.mPortStates, (std::vector<int32_t>{1}));
    // The port came from the manager's factory, so it is released before the manager is destroyed
    // at the end of the scope.
    port.reset();
}

TEST_F(DefaultPortFactoryTest, APortStatePostedAfterTheManagerWentIsDropped)
{
    Install(FAKE_SINGLEMIDIOUT);
    auto manager = std::make_unique<OutputMidiManager>(&mHost);
    auto* factory =
        const_cast<SingleMidiOutputPortFactory*>(dynamic_cast<const SingleMidiOutputPortFactory*>(
            OutputMidiManagerTestAccess::GetPortFactory(*manager)));
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<IMidiOutputPort> port = factory->OpenPortByIndex(0);
    ASSERT_NE(port, nullptr);
    // Even when called on the message thread, the state is only posted. No dispatch loop runs
    // before the manager is destroyed, so the message is still waiting at that point.
    SingleMidiOutputPortFactory::PortStateCallback(port.get(), false);
    port.reset();
    manager.reset();
    // The posted message finds the manager gone: nothing reaches the controller.
    bool done = false;
    // A marker posted behind the port state. Once it has run, the earlier message has been handled
    // too; without it, an empty list could simply mean that the queue had not been processed yet.
    juce::MessageManager::callAsync([&] { done = true; });
    for (int i = 0; i < 1000 && !done; ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(mHost.mPortStates.empty());
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
