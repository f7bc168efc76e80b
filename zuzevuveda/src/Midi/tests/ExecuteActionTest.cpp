/*
 * Checks how OutputMidiManager turns actions, parameter changes and device choices into executor
 * calls and port calls. Controllers are read from inline XML, and a lookup replaces the executors
 * with one that appends to a process-wide record, which the fixtures clear for every test.
 * ExecuteActionTest drives actions and the timer queue directly, and NotificationTest builds on it
 * to feed parameter changes with a hand-moved clock. ControllerChoiceTest selects controllers
 * against a fixed device list. In the queue tests nothing is recorded until timerCallback runs, so
 * the pending list and the record are checked as two separate stages.
 */
#include "DescribedParams.h"
#include "LogCapture.h"
#include "Midi/OutputMidiManager.h"
#include "Midi/OutputMidiManagerTestAccess.h"
#include "RecordingMidiPort.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
using Kestavo::TestSupport::ScopedEnvironment;

namespace
{
using TestSupport::DescribedParams;
using TestSupport::LogCapture;
using TestSupport::TempFolder;

/** One executor call. */
struct Executed
{
    OutputActionType mType;
    int32_t mParamId;
    float mValue;

    // Floats are compared exactly, so a value has to reach the executor unchanged, without a round
    // trip through a coarser MIDI range.
    bool operator==(const Executed& other) const
    {
        return mType == other.mType && mParamId == other.mParamId && mValue == other.mValue;
    }
};

// The executor is handed over as a plain function pointer and cannot carry a fixture, so the
// record is a static shared by all tests in the process. A fixture that does not clear it would
// see the calls of the test before.
std::vector<Executed>& RecordedActions()
{
    static std::vector<Executed> record;
    return record;
}

void RecordingExecutor(IMidiOutputPort&, const OutputAction& action, const ParamValue& value,
                       OutputMidiManager&)
{
    // -1 marks a value that is not a float; the tests send values from 0 to 1, so the two cannot
    // be confused.
    RecordedActions().push_back(
        {action.mType, action.mParamId, value.IsFloat() ? value.GetFloat() : -1.0f});
}

/** Every pair of the vocabulary has the recording executor. */
OutputActionExecutor RecordingLookup(OutputActionType type, int32_t version)
{
    // SendCurrentValues gets no executor, just as FindOutputActionExecutor gives none for it. The
    // resend test relies on the manager expanding that action into other actions itself.
    return IsOutputActionSupported(type, version) && type != OutputActionType::SendCurrentValues
               ? &RecordingExecutor
               : nullptr;
}

constexpr int32_t kP1 = 1;
constexpr int32_t kP7 = 7;

/**
 * A current controller "K" read from inline action nodes, a recorded port, the recording
 * executors and a plug-in controller whose parameters have values.
 */
class ExecuteActionTest : public ::testing::Test
{
protected:
    ExecuteActionTest()
    {
        mSharedRoots.emplace("XDG_DATA_DIRS", mShared.Path().string());
        mDataRoot.emplace("VELTRANE_DATA_ROOT", std::nullopt);
        // The empty first name makes the index equal the id. Values are id times 0.125, so P1
        // holds 0.125, P4 0.5 and P8 1.0, all exact in a float and different from one another,
        // which lets a recorded value identify its parameter.
        const char* names[] = {"", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8"};
        for (int32_t id = 1; id <= 8; ++id)
        {
            mParams.Add(names[id], static_cast<ParamId>(id));
            mParams.SetValue(static_cast<ParamId>(id), ParamValue(0.125f * static_cast<float>(id)));
        }
        RecordedActions().clear();
    }

    // Builds a one-controller document around the given action nodes and makes "K" current with an
    // open port. A failed ASSERT_TRUE leaves just this helper, not the calling test, so the name,
    // lookup and port would then stay unset.
    void Load(const std::string& actions, bool sleepBetweenMessages = false)
    {
        mText = std::string("<rootnode><defaultcontroller name=\"K\"/><controller name=\"K\" "
                            "midiname=\"k\" sleep_between_messages=\"") +
                (sleepBetweenMessages ? "1" : "0") + "\">" + actions + "</controller></rootnode>";
        mDocument = std::make_unique<XmlDoc>();
        // The parser works in place: it writes into mText and its nodes point there. Both are
        // therefore members, and mText must not change while mDocument is in use.
        mDocument->parse<0>(mText.data());
        ASSERT_TRUE(mManager.LoadMIDIControllers(mDocument->first_node("rootnode"), "k.xml",
                                                 mParams.Lookup()));
        // Sets the name directly instead of selecting a device, so no init action is recorded by
        // loading; the init test counts on that when it compares the whole record.
        OutputMidiManagerTestAccess::SetCurrentName(mManager, "K");
        OutputMidiManagerTestAccess::SetExecutorLookup(mManager, &RecordingLookup);
        OutputMidiManagerTestAccess::SetPort(mManager, mFactory.OpenPortByIndex(0));
    }

    const ControllerDescription& Current() { return mManager.FindController(std::string("K")); }

    static OutputAction Action(OutputActionType type, int32_t version, int32_t paramId = -1)
    {
        OutputAction action;
        action.mType = type;
        action.mVersion = version;
        action.mParamId = paramId;
        return action;
    }

    TempFolder mShared;
    std::optional<ScopedEnvironment> mSharedRoots;
    std::optional<ScopedEnvironment> mDataRoot;
    DescribedParams mParams;
    TestSupport::RecordingMidiOutputPortFactory mFactory;
    // Takes the address of mParams, so it is declared after it. Members are destroyed in reverse
    // order, which also ends the manager before the factory that opened its port.
    OutputMidiManager mManager{&mParams};
    std::string mText;
    std::unique_ptr<XmlDoc> mDocument;
};

// One action per parameter, so an id in the record names the action type. P1 to P4 carry the types
// a resend covers, P5 to P7 carry types it leaves out, and P8 triggers the resend. The last node
// is a group with a control and no parameter, which must not add a call.
const char* const kEveryType = R"(
    <action type="set_value" version="1" param="P1" itemid="1"/>
    <action type="set_led" version="1" param="P2" itemid="2"/>
    <action type="set_value_wide" version="2" param="P3" itemid="3"/>
    <action type="set_property" version="3" param="P4" itemid="4"/>
    <action type="lcd" version="3" param="P5"/>
    <action type="rpn" param="P6" itemid="6"/>
    <action type="set_led_color" version="2" param="P7" itemid="7"/>
    <action type="send_current_values" param="P8"/>
    <actions type="set_value" version="1"><control control="21" itemid="9"/></actions>)";

TEST_F(ExecuteActionTest, RefusalsAreLoggedAndSendNothing)
{
    Load("");

    struct Case
    {
        OutputAction mAction;
        const char* mLine;
    };

    // Versions 0 and 4 lie on either side of the 1 to 3 used elsewhere in these tests, and 12 is
    // cast to a type outside the vocabulary. The last case has a known type and a known version
    // that do not go together: set_led_color is accepted for version 2 in kEveryType but refused
    // for 3.
    const Case cases[] = {
        {Action(OutputActionType::SetValue, 4, kP1),
         "OutputMidiManager: Unknown protocol version '4'"},
        {Action(OutputActionType::SetValue, 0, kP1),
         "OutputMidiManager: Unknown protocol version '0'"},
        {Action(static_cast<OutputActionType>(12), 1, kP1), "OutputMidiManager: Unknown action"},
        {Action(OutputActionType::SetLedColor, 3, kP1),
         "OutputMidiManager: No action set_led_color for protocol version 3"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.mLine);
        // A new capture per case, so that a line logged by an earlier case cannot satisfy this
        // one.
        LogCapture capture;
        mManager.ExecuteAction(test.mAction, ParamValue(0.5f));
        EXPECT_TRUE(capture.Contains("midi", LogLevel::Error, test.mLine)) << capture.Dump();
        EXPECT_TRUE(RecordedActions().empty());
        // A refused action must not count as sent, or a later onlyifchanged comparison would skip
        // a value that never left.
        EXPECT_FALSE(OutputMidiManagerTestAccess::GetLastSentValue(mManager, kP1).has_value());
    }
}

TEST_F(ExecuteActionTest, TheExecutorRunsAndTheValueIsKept)
{
    Load("");
    mManager.ExecuteAction(Action(OutputActionType::SetValue, 2, kP7), ParamValue(0.25f));
    mManager.ExecuteAction(Action(OutputActionType::Connect, 3), ParamValue(1.0f));
    EXPECT_EQ(RecordedActions(), (std::vector<Executed>{{OutputActionType::SetValue, kP7, 0.25f},
                                                        {OutputActionType::Connect, -1, 1.0f}}));
    EXPECT_EQ(OutputMidiManagerTestAccess::GetLastSentValue(mManager, kP7), ParamValue(0.25f));
    // The last value is kept by parameter id even for an action without a parameter, so connect
    // leaves its 1.0 under -1.
    EXPECT_EQ(OutputMidiManagerTestAccess::GetLastSentValue(mManager, -1), ParamValue(1.0f));

    // Without a port nothing runs.
    OutputMidiManagerTestAccess::SetPort(mManager, nullptr);
    mManager.ExecuteAction(Action(OutputActionType::SetValue, 2, kP1), ParamValue(0.5f));
    // Still the two calls from above, so the third action stopped before its executor.
    EXPECT_EQ(RecordedActions().size(), 2u);
}

TEST_F(ExecuteActionTest, SendCurrentValuesResendsTheValueActionsOnly)
{
    Load(kEveryType);
    // The 1.0 passed here is not what gets sent. Each covered parameter goes out with its live
    // value from mParams, for example P3 with 3 * 0.125 = 0.375.
    mManager.ExecuteAction(Current().mParamActions.at(8), ParamValue(1.0f));
    std::vector<Executed> sent = RecordedActions();
    // Sorted by id because the order of the resend is not part of what is checked.
    std::sort(sent.begin(), sent.end(),
              [](const Executed& a, const Executed& b) { return a.mParamId < b.mParamId; });
    EXPECT_EQ(sent, (std::vector<Executed>{{OutputActionType::SetValue, 1, 0.125f},
                                           {OutputActionType::SetLed, 2, 0.25f},
                                           {OutputActionType::SetValueWide, 3, 0.375f},
                                           {OutputActionType::SetProperty, 4, 0.5f}}));
    // The triggering action is also remembered under its own parameter, although it has no
    // executor.
    EXPECT_EQ(OutputMidiManagerTestAccess::GetLastSentValue(mManager, 8), ParamValue(1.0f));
}

// With sleep_between_messages set, a resend only fills the queue and each timer tick takes one
// entry: after tick 1 there is one call and three pending, after tick 4 four calls and none
// pending.
TEST_F(ExecuteActionTest, PacedResendsOneParameterPerTick)
{
    Load(kEveryType, true);
    mManager.ResendAllToCurrentController();
    EXPECT_TRUE(RecordedActions().empty());
    EXPECT_EQ(OutputMidiManagerTestAccess::PendingCount(mManager), 4u);
    LogCapture capture;
    for (size_t tick = 1; tick <= 4; ++tick)
    {
        mManager.timerCallback();
        EXPECT_EQ(RecordedActions().size(), tick);
        EXPECT_EQ(OutputMidiManagerTestAccess::PendingCount(mManager), 4u - tick);
    }
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Info,
                                 "[OutputMidi] Processing ASYNC param 4 with value 0.500000"))
        << capture.Dump();
    // A tick on the empty queue must send nothing, so the count stays at 4.
    mManager.timerCallback();
    EXPECT_EQ(RecordedActions().size(), 4u);
}

TEST_F(ExecuteActionTest, AllPendingParametersInOneTickWithoutSleeping)
{
    Load(kEveryType, false);
    // P7 is queued by hand, so its set_led_color runs although a resend leaves that type out. All
    // five entries go in a single tick because sleeping is off.
    for (int32_t id : {1, 2, 3, 4, 7})
    {
        OutputMidiManagerTestAccess::AddPending(mManager, id, ParamValue(0.5f));
    }
    mManager.timerCallback();
    EXPECT_EQ(RecordedActions().size(), 5u);
    EXPECT_EQ(OutputMidiManagerTestAccess::PendingCount(mManager), 0u);
}

// Each value gets its own tick, so the comparison is with the value last executed and not with a
// neighbour in the queue. 0.5 is sent, the second 0.5 is dropped, and 0.75 differs and is sent.
TEST_F(ExecuteActionTest, OnlyIfChangedSkipsTheValueLastExecuted)
{
    Load(R"(<action type="set_value" version="1" param="P1" itemid="1" onlyifchanged="1"/>)");
    OutputMidiManagerTestAccess::AddPending(mManager, kP1, ParamValue(0.5f));
    mManager.timerCallback();
    OutputMidiManagerTestAccess::AddPending(mManager, kP1, ParamValue(0.5f));
    mManager.timerCallback();
    OutputMidiManagerTestAccess::AddPending(mManager, kP1, ParamValue(0.75f));
    mManager.timerCallback();
    EXPECT_EQ(RecordedActions(), (std::vector<Executed>{{OutputActionType::SetValue, kP1, 0.5f},
                                                        {OutputActionType::SetValue, kP1, 0.75f}}));
}

// The value comes from the kind of run, not from the node: init actions get 1 and on_close actions
// 0. None of the nodes names a parameter, hence -1 in every record, and the two init actions run
// in document order.
TEST_F(ExecuteActionTest, InitActionsWithOneAndOnCloseActionsWithZero)
{
    Load(R"(<action type="connect" version="3" init="1" itemid="1"/>
            <action type="set_value" version="1" init="1" itemid="2"/>
            <action type="connect" version="3" on_close="1" itemid="0"/>)");
    mManager.RunInitActions(Current());
    mManager.RunOnCloseActions(Current());
    EXPECT_EQ(RecordedActions(), (std::vector<Executed>{{OutputActionType::Connect, -1, 1.0f},
                                                        {OutputActionType::SetValue, -1, 1.0f},
                                                        {OutputActionType::Connect, -1, 0.0f}}));
}

TEST_F(ExecuteActionTest, TheProductExecutorsOfRpnSendNothing)
{
    Load(R"(<action type="rpn" param="P6" itemid="300"/>)");
    // Replaces the recording lookup with the real one, so the result has to be read from the
    // port's messages instead of the record.
    OutputMidiManagerTestAccess::SetExecutorLookup(mManager, &FindOutputActionExecutor);
    // Drops what the factory noted while Load opened the port.
    mFactory.Clear();
    mManager.ExecuteAction(Current().mParamActions.at(6), ParamValue(1.0f));
    EXPECT_TRUE(mFactory.SentMessages().empty());
    // The value is remembered even though the executor sent no message.
    EXPECT_EQ(OutputMidiManagerTestAccess::GetLastSentValue(mManager, 6), ParamValue(1.0f));
    EXPECT_NE(FindOutputActionExecutor(OutputActionType::Nrpn, 3), nullptr);
    EXPECT_EQ(FindOutputActionExecutor(OutputActionType::SendCurrentValues, 1), nullptr);
    EXPECT_EQ(FindOutputActionExecutor(OutputActionType::Rpn, 4), nullptr);
}

/** Parameter changes through the notification, a clock of the test's own. */
class NotificationTest : public ExecuteActionTest
{
protected:
    void SetUp() override
    {
        // One transmit rule per parameter: P1 has no restriction, P2 is async, P3 accepts only the
        // transmitfromrpn kind of source, and P4 is limited by onlyfromcc.
        Load(R"(<action type="set_value" version="1" param="P1" itemid="1"/>
                <action type="set_value" version="1" param="P2" itemid="2" async="1"/>
                <action type="set_value" version="1" param="P3" itemid="3" transmitfromcc="0"
                        transmitfromrpn="1" transmitfromother="0"/>
                <action type="set_value" version="1" param="P4" itemid="4" onlyfromcc="1"/>)");
        // The manager reads mNow at each call, so a test moves time by adding to it and never has
        // to wait.
        OutputMidiManagerTestAccess::SetClock(mManager, [this] { return mNow; });
    }

    void Notify(int32_t id, float value, int32_t source)
    {
        mManager.ParamChangedNotification(static_cast<ParamId>(id), ParamValue(value), source);
    }

    // The queue as pairs of parameter id and value, in the order the manager holds them.
    std::vector<std::pair<int32_t, float>> Pending()
    {
        return OutputMidiManagerTestAccess::Pending(mManager);
    }

    // Nanoseconds: the echo test adds 40'000'000 for 40 ms.
    int64_t mNow = 1'000'000'000;
};

TEST_F(NotificationTest, SourcesAndTransmitFlags)
{
    struct Case
    {
        int32_t mParam;
        int32_t mSource;
        bool mQueued;
        bool mRecorded; // kept as sent without sending
    };

    // A refused change ends in one of two ways. Sources 5 and 12 still leave their value as last
    // sent when a parameter does not transmit them, whereas 0, 2 and 6 leave no trace. Source 12
    // is queued for P3, which has transmitfromrpn, and source 5 for P4, which has onlyfromcc;
    // swapped, both are merely recorded.
    const Case cases[] = {
        {kP1, 0, false, false}, {kP1, 6, false, false}, {kP1, 2, true, false},
        {kP1, 5, false, true},  {3, 12, true, false},   {3, 2, false, false},
        {3, 5, false, true},    {4, 5, true, false},    {4, 2, false, false},
        {4, 12, false, true},
    };
    float value = 0.0f;
    for (const auto& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.mParam) + " from source " + std::to_string(test.mSource));
        mManager.timerCallback(); // sends what the case before queued
        RecordedActions().clear();
        // A full second separates the cases, so the echo suppression tested below cannot swallow a
        // change because of the case before.
        mNow += 1'000'000'000;
        // A new value per case: if the last sent value equals it, this very notification must have
        // recorded it.
        value += 0.01f;
        Notify(test.mParam, value, test.mSource);
        EXPECT_EQ(!Pending().empty(), test.mQueued);
        EXPECT_EQ(OutputMidiManagerTestAccess::GetLastSentValue(mManager, test.mParam) ==
                      ParamValue(value),
                  test.mRecorded);
        EXPECT_TRUE(RecordedActions().empty()); // nothing is sent from the notification itself
    }
}

TEST_F(NotificationTest, NothingWhileAnEditIsInProgressOrWithoutAPort)
{
    // Marks P1 as the parameter being edited, which is enough to keep its change out of the queue.
    mParams.mParamIdAutomation = static_cast<ParamId>(kP1);
    Notify(kP1, 0.5f, 2);
    EXPECT_TRUE(Pending().empty());
    // Ends the edit first, so that the missing port is the only reason left for the second
    // refusal.
    mParams.mParamIdAutomation = static_cast<ParamId>(-1);
    OutputMidiManagerTestAccess::SetPort(mManager, nullptr);
    Notify(kP1, 0.5f, 2);
    EXPECT_TRUE(Pending().empty());
    // Neither refusal may record the value as sent, unlike the refusals of sources 5 and 12 above.
    EXPECT_FALSE(OutputMidiManagerTestAccess::GetLastSentValue(mManager, kP1).has_value());
}

// P3 does not transmit source 5, so 0.25 is recorded without being queued. The same value from
// source 12 would normally be sent, but 40 ms later it is taken for the echo of that move and
// dropped. At 60 ms a new value, 0.3, is queued again.
TEST_F(NotificationTest, TheHardwaresOwnMoveIsNotEchoed)
{
    Notify(3, 0.25f, 5); // recorded, not sent
    EXPECT_EQ(OutputMidiManagerTestAccess::GetLastSentValue(mManager, 3), ParamValue(0.25f));
    EXPECT_TRUE(Pending().empty());
    mNow += 40'000'000;
    Notify(3, 0.25f, 12);
    EXPECT_TRUE(Pending().empty()) << "40 ms later: the echo";
    mNow += 20'000'000;
    Notify(3, 0.3f, 12);
    EXPECT_EQ(Pending(), (std::vector<std::pair<int32_t, float>>{{3, 0.3f}}));
}

// Both parameters receive 0.1, 0.2 and 0.3 in turn. Async P2 ends up with one entry holding 0.3,
// while P1 keeps all three in order, so its intermediate values are not lost.
TEST_F(NotificationTest, AsyncKeepsTheLastValueOnly)
{
    for (float value : {0.1f, 0.2f, 0.3f})
    {
        Notify(2, value, 2);
        Notify(kP1, value, 2);
    }
    EXPECT_EQ(Pending(), (std::vector<std::pair<int32_t, float>>{
                             {2, 0.3f}, {kP1, 0.1f}, {kP1, 0.2f}, {kP1, 0.3f}}));
    // The timer then sends the queued values of the one tick (no sleeping between messages).
    mManager.timerCallback();
    EXPECT_EQ(RecordedActions(), (std::vector<Executed>{{OutputActionType::SetValue, 2, 0.3f},
                                                        {OutputActionType::SetValue, kP1, 0.1f},
                                                        {OutputActionType::SetValue, kP1, 0.2f},
                                                        {OutputActionType::SetValue, kP1, 0.3f}}));
}

/**
 * The choice of a controller's device from a given device list, through a recording port
 * factory the manager owns.
 */
class ControllerChoiceTest : public ::testing::Test
{
protected:
    ControllerChoiceTest()
    {
        mSharedRoots.emplace("XDG_DATA_DIRS", mShared.Path().string());
        mDataRoot.emplace("VELTRANE_DATA_ROOT", std::nullopt);
        auto factory = std::make_unique<TestSupport::RecordingMidiOutputPortFactory>();
        // The raw pointer has to be taken before the move, which empties the unique_ptr. The
        // manager owns the factory from then on, so mFactory is valid only while mManager lives.
        mFactory = factory.get();
        mManager = std::make_unique<OutputMidiManager>(nullptr, std::move(factory));
        // Returns the current mDevices at each call, so a test can change the list after
        // construction.
        OutputMidiManagerTestAccess::SetDeviceNameSource(*mManager, [this] { return mDevices; });
        OutputMidiManagerTestAccess::SetExecutorLookup(*mManager, &RecordingLookup);
        RecordedActions().clear();
    }

    void Load(const std::string& controllers)
    {
        mText = "<rootnode><defaultcontroller name=\"Generic\"/>" + controllers + "</rootnode>";
        mDocument = std::make_unique<XmlDoc>();
        mDocument->parse<0>(mText.data());
        // No parameter name resolves here; -1 is the same answer DescribedParams gives for an
        // unknown name. Unlike the other fixture's Load, this one makes no controller current and
        // opens no port.
        ASSERT_TRUE(mManager->LoadMIDIControllers(mDocument->first_node("rootnode"), "k.xml",
                                                  [](const std::string&) { return -1; }));
    }

    // Empty input and output names leave the device choice to the manager. The tests expect 1 when
    // a port was opened, 2 when there was nothing to open and 0 when the device refused.
    int32_t Select(const std::string& name, std::string input = {}, std::string output = {})
    {
        return mManager->SetCurrentController(mManager->FindController(name), mDevices, input,
                                              output);
    }

    TempFolder mShared;
    std::optional<ScopedEnvironment> mSharedRoots;
    std::optional<ScopedEnvironment> mDataRoot;
    std::vector<std::string> mDevices{"Foo", "Tessaro mk3 MIDI", "Tessaro mk3 MIDI 2"};
    TestSupport::RecordingMidiOutputPortFactory* mFactory = nullptr;
    std::unique_ptr<OutputMidiManager> mManager;
    std::string mText;
    std::unique_ptr<XmlDoc> mDocument;
};

// With substr set, the first controller matches both "Tessaro mk3 MIDI" and "Tessaro mk3 MIDI 2".
// The second needs the exact name, and openoutput="0" keeps its output shut even though the device
// is present.
const char* const kTessaro = R"(
    <controller name="Tessaro mk3" midiname="Tessaro mk3 MIDI" substr="1">
        <action type="connect" version="3" init="1" itemid="1"/>
        <action type="connect" version="3" on_close="1" itemid="0"/>
    </controller>
    <controller name="Closed" midiname="Tessaro mk3 MIDI" openoutput="0">
        <action type="connect" version="3" init="1" itemid="1"/>
    </controller>)";

TEST_F(ControllerChoiceTest, TheLastMatchingDeviceWins)
{
    Load(kTessaro);
    mFactory->Clear();
    EXPECT_EQ(Select("Tessaro mk3"), 1);
    EXPECT_EQ(mFactory->Count(TestSupport::MidiPortCall::OpenByIndex), 1u);
    // Devices 1 and 2 both match and index 2 is opened. It is the first call since Clear, so with
    // nothing open before, no other port call precedes it.
    EXPECT_EQ(mFactory->Calls().front().mPortIndex, 2);
    EXPECT_EQ(mManager->GetConfiguredOutputPortName(), "Tessaro mk3 MIDI 2");
    EXPECT_EQ(mManager->GetInputDeviceName(), "Tessaro mk3 MIDI 2");
    EXPECT_EQ(OutputMidiManagerTestAccess::GetRequestedOutputName(*mManager), "Tessaro mk3 MIDI 2");
    EXPECT_EQ(mManager->GetCurrentControllerName(), "Tessaro mk3");
    EXPECT_EQ(RecordedActions(), (std::vector<Executed>{{OutputActionType::Connect, -1, 1.0f}}));
}

TEST_F(ControllerChoiceTest, NothingToOpenClosesThePortAndRunsNoInitAction)
{
    Load(kTessaro);
    ASSERT_EQ(Select("Tessaro mk3"), 1);
    // Forgets the init action and the open call of the first selection, so what follows belongs to
    // the switch alone.
    RecordedActions().clear();
    mFactory->Clear();
    EXPECT_EQ(Select("Closed"), 2);
    EXPECT_EQ(mFactory->Count(TestSupport::MidiPortCall::Close), 1u);
    EXPECT_EQ(mManager->GetOpenPort(), nullptr);
    // The controller left had its on_close action; the new one none of its init actions.
    EXPECT_EQ(RecordedActions(), (std::vector<Executed>{{OutputActionType::Connect, -1, 0.0f}}));

    // With no devices at all, a controller that could be opened before gives the same result as
    // one that never opens its output.
    mDevices.clear();
    EXPECT_EQ(Select("Tessaro mk3"), 2);
    EXPECT_EQ(mManager->GetOpenPort(), nullptr);
}

TEST_F(ControllerChoiceTest, ARefusedDeviceIsLogged)
{
    Load(kTessaro);
    // Index 2 is the device the last-match rule picks. Its refusal ends the selection: index 1
    // also matches but is not tried instead, and no init action runs without a port.
    mFactory->RefuseIndex(2);
    LogCapture capture;
    EXPECT_EQ(Select("Tessaro mk3"), 0);
    EXPECT_TRUE(capture.Contains(
        "midi", LogLevel::Error,
        "OutputMidiManager::SetMidiOutput Tessaro mk3 MIDI 2 Failed to open device"));
    EXPECT_EQ(mManager->GetOpenPort(), nullptr);
    EXPECT_TRUE(RecordedActions().empty());
}

TEST_F(ControllerChoiceTest, ReselectingKeepsTheDevicesAndClosesBeforeItOpens)
{
    Load(kTessaro);
    // Names device 1 explicitly, where the last-match rule alone would pick device 2. The second
    // selection passes no names and must stay on device 1, which shows that the earlier choice is
    // kept.
    ASSERT_EQ(Select("Tessaro mk3", "Tessaro mk3 MIDI", "Tessaro mk3 MIDI"), 1);
    RecordedActions().clear();
    mFactory->Clear();
    EXPECT_EQ(Select("Tessaro mk3"), 1);
    EXPECT_EQ(mManager->GetConfiguredOutputPortName(), "Tessaro mk3 MIDI");
    const auto calls = mFactory->Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().mKind, TestSupport::MidiPortCall::Close);
    EXPECT_EQ(mFactory->Calls().back().mPortIndex, 1);
    // Selecting the same controller again is a full change: its on_close action runs with 0 before
    // its init action runs with 1.
    EXPECT_EQ(RecordedActions(), (std::vector<Executed>{{OutputActionType::Connect, -1, 0.0f},
                                                        {OutputActionType::Connect, -1, 1.0f}}));
}

TEST_F(ControllerChoiceTest, FindMidiDevicesListsEveryMatchingPair)
{
    Load(kTessaro);
    LogCapture capture;
    // Receives one pointer per matching pair of controller and device, so a controller that
    // matches two devices appears twice.
    std::vector<const ControllerDescription*> found;
    mManager->FindMidiDevices(found);
    for (const auto& device : mDevices)
    {
        // Every device is logged, including "Foo", which no controller matches.
        EXPECT_TRUE(capture.Contains("midi", LogLevel::Notice, "Device found : " + device));
    }
    std::vector<std::string> names;
    for (const auto* description : found)
    {
        names.push_back(description->mName);
    }
    // "Tessaro mk3" contains-matches two devices, "Closed" equals one.
    EXPECT_EQ(names, (std::vector<std::string>{"Tessaro mk3", "Tessaro mk3", "Closed"}));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
