// The controller inside the maker's standalone application: what it tells the application when
// it attaches (MIDI ports by the MIDI output manager's standalone settings, the pending ids, the
// engine's sample-rate range) and what the application's messages do (a MIDI device connected or
// closing, the remote console, the tempo), including payloads that another program may get
// wrong. The first-start message's focus is tested on a display of its own (xinput/).

#include "ControllerFixture.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "RecordingOutputMidiManager.h"
#include "StandaloneHostFixture.h"
#include "TempFolder.h"
#include "VST3/BaseControllerTestAccess.h"
#include "VST3/IStandaloneHostListener.h"
#include "VST3/InternalParamNames.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
// Runs the fixture with WithManager answering false, for an attach that has no port settings to
// read.
class WithoutManagerTest : public StandaloneFixture
{
protected:
    bool WithManager() const override { return false; }
};

/** The port messages of an attach (kinds 1, 2, 4, 5, 6 and 8). */
const std::set<int32_t> kPortKinds = {1, 2, 4, 5, 6, 8};

// One row of the settings test: a change to the fixture's MIDI manager and the port messages that
// an attach must then send.
struct SettingsCase
{
    const char* mName;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*mConfigure)(RecordingOutputMidiManager&);
    std::vector<Message> mExpected; // kinds 1, 2, 4, 5, 6 and 8 in order
};

// Each row changes only what it names. The row with the empty lambda is the baseline: input and
// output are both "Keys", so the name is told once as kind 1. The other rows are best read as
// differences from it.
const SettingsCase kSettingsCases[] = {
    {"OpenAllPorts",
     [](RecordingOutputMidiManager& midi)
     {
         // The names are set as well to show that they lose: with both directions open, kind 8
         // goes alone and neither "In", "Out" nor "Keys" is told.
         midi.mStandalone.mOpenAllInputs = true;
         midi.mStandalone.mOpenAllOutputs = true;
         midi.mStandalone.mInputNames = {"In"};
         midi.mStandalone.mOutputNames = {"Out"};
     },
     {{8, {1, 1}}}},
    {"OpenAllInputsOnly",
     [](RecordingOutputMidiManager& midi)
     {
         // The first byte of kind 8 is for inputs and the second for outputs, so {1, 0} leaves
         // outputs to their list and "X" still goes as kind 2.
         midi.mStandalone.mOpenAllInputs = true;
         midi.mStandalone.mOutputNames = {"X"};
     },
     {{8, {1, 0}}, {2, Text("X")}}},
    {"ExcludedNamesInListOrder",
     [](RecordingOutputMidiManager& midi)
     {
         // Exclusions do not stop the controller's own port: "Keys" still follows, after the
         // excluded inputs and then the excluded outputs.
         midi.mStandalone.mExcludedInputNames = {"A", "B"};
         midi.mStandalone.mExcludedOutputNames = {"C"};
     },
     {{5, Text("A")}, {5, Text("B")}, {6, Text("C")}, {1, Text("Keys")}}},
    {"MidiOutputEnabled",
     [](RecordingOutputMidiManager& midi) { midi.mStandalone.mMidiOutputEnabled = true; },
     {{4, {1}}, {1, Text("Keys")}}},
    {"OneNameForTheSamePortBothWays", [](RecordingOutputMidiManager&) {}, {{1, Text("Keys")}}},
    {"TheConfiguredInputOverTheListedOne",
     [](RecordingOutputMidiManager& midi)
     {
         // "In 2" takes the place of the listed "In 1". With no output configured, the first
         // listed one, "Out 1", is told and "Out 2" is not.
         midi.mControllers[0].mInputNames = {"In 1"};
         midi.mControllers[0].mOutputNames = {"Out 1", "Out 2"};
         midi.mInputPort = "In 2";
     },
     {{1, Text("In 2")}, {1, Text("Out 1")}}},
    {"TheConfiguredOutput",
     [](RecordingOutputMidiManager& midi) { midi.mOutputPort = "Out 9"; },
     {{1, Text("Keys")}, {1, Text("Out 9")}}},
    {"NoCurrentController",
     [](RecordingOutputMidiManager& midi) { midi.mCurrentName = "Unknown"; },
     {}},
    {"InputNamesInsteadOfTheControllersPorts",
     [](RecordingOutputMidiManager& midi) {
         // The listed input names replace "Keys" altogether.
         midi.mStandalone.mInputNames = {"P1", "P2"};
     },
     {{1, Text("P1")}, {1, Text("P2")}}},
    {"OutputNames",
     [](RecordingOutputMidiManager& midi) {
         // Output names come on top of the controller's port, as kind 2, and do not replace it.
         midi.mStandalone.mOutputNames = {"X", "Y"};
     },
     {{1, Text("Keys")}, {2, Text("X")}, {2, Text("Y")}}},
};

class StandaloneSettingsTest : public StandaloneFixture,
                               public ::testing::WithParamInterface<SettingsCase>
{
};
} // namespace

TEST_F(WithoutManagerTest, AttachTellsTheRangeLastAndNoPorts)
{
    // The two are the lower and upper ends of the range, kinds 17 and 18, kept because no host was
    // there to hear them.
    EXPECT_GE(mController->GetPendingCount(), 2u) << "the engine's range waits";
    RecordingStandaloneHost host;
    mController->SetStandaloneHost(&host);
    ASSERT_GE(host.mMessages.size(), 2u);
    // Stepping back two from the end needs at least two messages, hence the ASSERT before it.
    const std::vector<Message> last(host.mMessages.end() - 2, host.mMessages.end());
    EXPECT_EQ(last, RangeMessages());
    // The range InitProcessing read was pending too: it arrives before the fresh one.
    EXPECT_EQ(host.OfKind(17).size(), 2u);
    EXPECT_EQ(host.OfKind(18).size(), 2u);
    EXPECT_TRUE(host.Only({1, 2, 4, 5, 6, 8, 16}).empty());
    EXPECT_EQ(mController->GetPendingCount(), 0u);
}

TEST(StandaloneRangeTest, BeforeAnEngineReportsTheRangeIsTheControllersDefault)
{
    Kestavo::TestSupport::LogCapture capture;
    // This controller is never initialized, so no engine has given it a range. The exact
    // comparison also shows that nothing else was pending and that the range is told once.
    auto* controller = new StandaloneController(ModulePath());
    RecordingStandaloneHost host;
    controller->SetStandaloneHost(&host);
    EXPECT_EQ(host.mMessages, (std::vector<Message>{{17, Int32(44100)}, {18, Int32(384000)}}));
    // The controller forgets the host before it is released, while the host still exists.
    controller->ClearStandaloneHost();
    controller->release();
}

TEST_P(StandaloneSettingsTest, AttachTellsThePorts)
{
    // The settings have to be in place before the host is set, since the attach is what turns them
    // into messages.
    GetParam().mConfigure(*mMidi);
    RecordingStandaloneHost host;
    mController->SetStandaloneHost(&host);
    // Filtering keeps the order of arrival, so the order of the port messages is checked without
    // the range getting in the way.
    EXPECT_EQ(host.Only(kPortKinds), GetParam().mExpected);
    const std::vector<Message> last(host.mMessages.end() - 2, host.mMessages.end());
    EXPECT_EQ(last, RangeMessages());
}

// The row's mName becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Settings, StandaloneSettingsTest, ::testing::ValuesIn(kSettingsCases),
                         [](const ::testing::TestParamInfo<SettingsCase>& row)
                         { return std::string(row.param.mName); });

TEST_F(StandaloneHostTest, ANullHostKeepsWhatCanWaitAndDropsThePortNames)
{
    // Two excluded inputs give two messages of kind 5, which shows what happens to several
    // messages of one kind when only the latest can wait.
    mMidi->mStandalone.mExcludedInputNames = {"A", "B"};
    mMidi->mStandalone.mExcludedOutputNames = {"C"};
    mMidi->mStandalone.mMidiOutputEnabled = true;
    mMidi->mStandalone.mOpenAllOutputs = true;

    RecordingStandaloneHost before;
    mController->SetStandaloneHost(&before);
    // Drops what the first attach sent, so anything found after the null host is set would have
    // come from that call.
    before.mMessages.clear();
    mController->SetStandaloneHost(nullptr);
    EXPECT_TRUE(before.mMessages.empty()) << "a forgotten host hears nothing";

    // Read before the next host is set, because delivery empties the pending messages. It also
    // marks where they end and the attach's own messages begin.
    const size_t pending = mController->GetPendingCount();
    RecordingStandaloneHost host;
    mController->SetStandaloneHost(&host);
    ASSERT_GE(host.mMessages.size(), pending);
    // Each pending kind once, the latest of its kind, before the attach's own messages.
    std::vector<int32_t> delivered;
    for (size_t i = 0; i < pending; ++i)
    {
        delivered.push_back(host.mMessages[i].first);
    }
    // A multiset keeps repeats, so a kind delivered twice counts as 2 and fails the check.
    const std::multiset<int32_t> kinds(delivered.begin(), delivered.end());
    for (const int32_t kind : {4, 5, 6, 8, 17, 18})
    {
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
    }
    for (size_t i = 0; i < pending; ++i)
    {
        if (host.mMessages[i].first == 5)
        {
            // "A" was sent first and "B" replaced it while both had no host to go to.
            EXPECT_EQ(host.mMessages[i].second, Text("B"));
        }
        EXPECT_NE(host.mMessages[i].first, 1) << "port names are never kept";
    }
    // The attach itself tells everything again, the port name once.
    EXPECT_EQ(host.OfKind(1), std::vector<std::vector<uint8_t>>{Text("Keys")});
    // One "B" from the pending messages, then "A" and "B" from the attach itself.
    EXPECT_EQ(host.OfKind(5).size(), 3u);
    EXPECT_EQ(mController->GetPendingCount(), 0u);
}

TEST_F(StandaloneHostTest, PendingIdsArriveOnceWithTheFirstHost)
{
    mController->SendIds16({7, 9});
    RecordingStandaloneHost host;
    mController->SetStandaloneHost(&host);
    const std::vector<uint32_t> ids = {7, 9};
    std::vector<uint8_t> bytes(sizeof(uint32_t) * ids.size());
    // The payload is the bare array of ids with no count in front: two ids make 8 bytes, and the
    // receiver gets the number of ids from the size.
    std::memcpy(bytes.data(), ids.data(), bytes.size());
    EXPECT_EQ(host.OfKind(16), std::vector<std::vector<uint8_t>>{bytes});
    EXPECT_TRUE(mController->GetPendingIds().empty());

    RecordingStandaloneHost again;
    mController->SetStandaloneHost(&again);
    EXPECT_TRUE(again.OfKind(16).empty());

    // Without a host the ids are emptied all the same.
    mController->SetStandaloneHost(nullptr);
    // Sent with no host, the ids wait at first; the null attach that follows then discards them,
    // unlike the kinds that stay pending in the test above.
    mController->SendIds16({3});
    mController->SetStandaloneHost(nullptr);
    EXPECT_TRUE(mController->GetPendingIds().empty());
    RecordingStandaloneHost last;
    mController->SetStandaloneHost(&last);
    EXPECT_TRUE(last.OfKind(16).empty());
}

// Each row sends a device name as kind 0, sets which controller the manager ends up with, and
// checks the change of the "MIDI Controller" parameter.
TEST_F(StandaloneHostTest, AConnectedDeviceSelectsItsControllerAsTheHostWould)
{
    struct Row
    {
        std::string mDevice;
        std::string mCurrent; // the manager's controller after the selection
        // The normalized value, index / (count - 1): with four controllers index 2 gives 2/3 and
        // index 3 gives 1. No value means the parameter must stay untouched.
        std::optional<float> mExpected;
    };

    // The selector's texts are matched whole and by case, so "keys 61" and "Unlisted" select
    // nothing. An empty name does match the first item and gives 0. The long name and the one with
    // broken UTF-8 must reach the manager unchanged.
    const Row rows[] = {
        {"Nobody", "Keys 61", std::nullopt},
        {"Tessaro mk3", "Tessaro mk3", 2.0f / 3.0f},
        {"Keys 61", "Keys 61", 1.0f},
        {"Keys 61", "", 0.0f},
        {"Keys 61", "Unlisted", std::nullopt},
        {"Keys 61", "keys 61", std::nullopt},
        {std::string(64 * 1024, 'K'), "Keys 61", std::nullopt},
        {"Tessaro mk3\xC3\xA9\xFF", "Tessaro mk3", std::nullopt},
    };
    const ParamId id = Id("MIDI Controller");
    // The manager's controllers, whichever controller of the process read the description first.
    ParamItemList four;
    four.mTexts = mMidi->mControllerNames;
    four.mProcessorValues = {0, 1, 2, 3};
    DescriptorChange change(id);
    // The change holds the address of the list, which is declared first and so outlives it.
    change->mItemList = &four;
    change.Commit();
    RecordingListener& listener = Listen({"MIDI Controller"});
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mDevice.substr(0, 20) + " / " + row.mCurrent);
        // 0.5 is none of the expected values 0, 2/3 and 1, so a selection in any row is a real
        // change that the listener hears. What this edit itself causes is cleared right after.
        mController->SetParamValue(ChangeSource::kController, id, ParamValue(0.5f));
        listener.mHeard.clear();
        mMidi->TakeCalls(); // the output follows that selection
        // Set apart from the device name, so a row can have the manager end on a controller that
        // the device did not name.
        mMidi->mCurrentName = row.mCurrent;
        SendText(0, row.mDevice);
        const std::vector<std::string> calls = mMidi->TakeCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "SelectControllerByDeviceName " + row.mDevice);
        // A controller the selector lists is then selected for the output too.
        EXPECT_EQ(calls.size(), row.mExpected ? 2u : 1u);
        if (!row.mExpected)
        {
            EXPECT_TRUE(listener.mHeard.empty());
            continue;
        }
        ASSERT_EQ(listener.mHeard.size(), 1u);
        EXPECT_EQ(listener.mHeard[0].id, id);
        EXPECT_NEAR(listener.mHeard[0].value, *row.mExpected, 1e-6f);
        EXPECT_EQ(listener.mHeard[0].source, ChangeSource::kHost);
        const float value = mController->GetParamValue(id);
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
    TearDownListener({"MIDI Controller"});
}

// With one item, index / (count - 1) would divide zero by zero; the selection must give a plain 0
// instead. Starting at 0.75 makes that a change that can be heard.
TEST_F(StandaloneHostTest, AControllerOfOneItemIsSelectedWithZero)
{
    const ParamId id = Id("MIDI Controller");
    ParamItemList one;
    one.mTexts = {"Keys 61"};
    one.mProcessorValues = {0};
    DescriptorChange change(id);
    change->mItemList = &one;
    change.Commit();
    mController->SetParamValue(ChangeSource::kController, id, ParamValue(0.75f));
    RecordingListener& listener = Listen({"MIDI Controller"});
    SendText(0, "Keys 61");
    ASSERT_EQ(listener.mHeard.size(), 1u);
    EXPECT_EQ(listener.mHeard[0].value, 0.0f);
    EXPECT_EQ(listener.mHeard[0].source, ChangeSource::kHost);
    TearDownListener({"MIDI Controller"});
}

TEST_F(StandaloneHostTest, TextsAreEmptyOrEndAtTheirZeroOrTheirSize)
{
    // Empty and null texts ask the manager nothing.
    SendText(0, "");
    SendText(1, "");
    Send(0, nullptr, 0);
    // A null pointer with a size of 7 must be taken as empty, not read for seven bytes.
    Send(1, nullptr, 7);
    EXPECT_TRUE(mMidi->TakeCalls().empty());

    // The size ends the text where no zero does.
    const char noZero[] = {'K', 'e', 'y', 's', ' ', '6', '1', 'X', 'Y'};
    // Seven of the nine characters count, so the text is "Keys 61" and the X and Y after it must
    // not be read.
    Send(1, noZero, 7);
    EXPECT_EQ(mMidi->TakeCalls(), std::vector<std::string>{"CloseController Keys 61"});
    // The first zero ends it before the size.
    const char early[] = "Keys 61\0trailing";
    // The size is 17 with both zeros, yet the text stops after the first 7 characters.
    Send(1, early, sizeof(early));
    EXPECT_EQ(mMidi->TakeCalls(), std::vector<std::string>{"CloseController Keys 61"});
    // An unknown controller is not closed.
    SendText(1, "Nobody");
    EXPECT_TRUE(mMidi->TakeCalls().empty());
    SendText(1, std::string(64 * 1024, 'K'));
    // Two bytes more than a known name make it unknown, so the match is on the whole text and not
    // on its start.
    SendText(1, "Keys 61\xC3\xA9");
    EXPECT_TRUE(mMidi->TakeCalls().empty());

    // Kinds outside 0 to 4 do nothing.
    for (const int32_t kind : {-1, 5, 14, 17, 1000})
    {
        SendText(kind, "Keys 61");
    }
    EXPECT_TRUE(mMidi->TakeCalls().empty());
}

TEST_F(StandaloneHostTest, TheTempoChangesOnlyWhatDiffers)
{
    const ParamId tempo = Id("StandaloneTempo");
    const ParamId sync = Id("StandaloneTempoExternalSync");
    // The message carries the tempo in its own unit while the parameter holds a normalized value,
    // so the value is mapped back before it is sent.
    const float current = mController->GetParamDescriptor(tempo).mapping.FromNormalized(
        mController->GetParamValue(tempo));
    RecordingListener& listener = Listen({"StandaloneTempo", "StandaloneTempoExternalSync"});

    SendTempo(current, 0);
    EXPECT_TRUE(listener.mHeard.empty()) << "the current tempo and sync change nothing";

    // The sync byte is a flag: 7, like any value but 0, gives 1.0. The tempo is the current one
    // and stays silent.
    SendTempo(current, 7);
    ASSERT_EQ(listener.mHeard.size(), 1u);
    EXPECT_EQ(listener.mHeard[0].id, sync);
    EXPECT_EQ(listener.mHeard[0].value, 1.0f);
    EXPECT_EQ(listener.mHeard[0].source, ChangeSource::kHost);
    listener.mHeard.clear();

    // The tempo runs from 20 to 300, so 120 becomes (120 - 20) / (300 - 20) = 100 / 280, about
    // 0.357. Sync is on already, so only the tempo is heard.
    SendTempo(120.0f, 7);
    ASSERT_EQ(listener.mHeard.size(), 1u);
    EXPECT_EQ(listener.mHeard[0].id, tempo);
    EXPECT_NEAR(listener.mHeard[0].value, 100.0f / 280.0f, 1e-6f);
    EXPECT_EQ(listener.mHeard[0].source, ChangeSource::kHost);
    listener.mHeard.clear();

    // Short payloads, a null one and tempos that are not numbers change nothing; the size 0 of
    // a caller that gives none reads the five bytes.
    SendTempo(200.0f, 0, 4);
    EXPECT_TRUE(mCapture.Contains("parameters", LogLevel::Warning, "tempo message of 4 bytes"))
        << mCapture.Dump();
    SendTempo(200.0f, 0, 1);
    Send(3, nullptr, 5);
    // NaN compares unequal to everything, so a bare test for a different tempo would let it
    // through.
    SendTempo(std::numeric_limits<float>::quiet_NaN(), 0);
    SendTempo(std::numeric_limits<float>::infinity(), 0);
    SendTempo(-std::numeric_limits<float>::infinity(), 0);
    EXPECT_TRUE(listener.mHeard.empty());
    // 300 is the top of the range and gives 1.0, and sync goes from on to off, so both parameters
    // are heard.
    SendTempo(300.0f, 0, 0);
    EXPECT_EQ(listener.mHeard.size(), 2u);
    EXPECT_FLOAT_EQ(mController->GetParamValue(tempo), 1.0f);
    EXPECT_EQ(mController->GetParamValue(sync), 0.0f);
    TearDownListener({"StandaloneTempo", "StandaloneTempoExternalSync"});
}

TEST_F(StandaloneHostTest, TheRemoteConsoleIsStartedAgainNotTwice)
{
    mController->mCountConsoles = true;
    Send(2);
    // The payload has no part in this kind. Two consoles made and one alive means that the first
    // was gone once the second start was done.
    Send(2, "ignored", 7);
    EXPECT_EQ(mController->mConsolesMade, 2);
    EXPECT_EQ(mController->mLiveConsoles, 1);
    EXPECT_NE(BaseControllerTestAccess::GetRemoteConsole(*mController), nullptr);
}

TEST_F(StandaloneHostTest, MessagesOutsideTheControllersLifeOrThreadDoNothing)
{
    // Never initialized, so neither a console start nor a device name may have an effect yet.
    auto* fresh = new StandaloneController(ModulePath());
    fresh->mCountConsoles = true;
    fresh->OnStandaloneHostMessage(2, nullptr, 0);
    fresh->OnStandaloneHostMessage(0, "Keys 61", 0);
    EXPECT_EQ(fresh->mConsolesMade, 0) << "before initialize";
    fresh->release();

    mController->mCountConsoles = true;
    // Joined at once, so the counter is read only after the other thread has finished.
    std::thread([this] { Send(2); }).join();
    EXPECT_EQ(mController->mConsolesMade, 0) << "from another thread";
    EXPECT_TRUE(mCapture.Contains("not called on the message thread"));

    mController->terminate();
    // Tells the fixture that terminate has already run.
    mTerminated = true;
    Send(2);
    SendText(0, "Keys 61");
    SendTempo(120.0f, 1);
    Send(4);
    EXPECT_EQ(mController->mConsolesMade, 0) << "after terminate";
}

} // namespace Kestavo::ZuzevuvEda::TestSupport
