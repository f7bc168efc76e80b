// The console as the standalone application gets it: the controller's kind-2 message starts it on
// the socket "Kestavo.Veltrane V2.control", a client of this user sends requests over that
// socket, each runs on the plug-in's message thread, and terminate takes the console and its
// socket away, also while a client keeps sending.

#include "ConsoleRoad.h"
#include "VST3/BaseControllerTestAccess.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using namespace RemoteTesting;

TEST_F(RemoteConsoleRoadTest, KindTwoStartsOneConsoleThatAnswersAndTerminateRemovesIt)
{
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));
    StartConsole();
    ASSERT_NE(Console(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(SocketPath()));
    const std::string listing = Console()->Help("");
    LetGo();

    ConsoleTestClient first(SocketPath());
    ASSERT_TRUE(first.Connected());
    const std::string reply = Ask(first, "help");
    EXPECT_EQ(reply, listing);
    const std::string head = "Available commands: (type 'help <command>' for more info)\n    ";
    EXPECT_EQ(reply.substr(0, head.size() + 2), head + "cc");
    const std::string last = "smooth_preset_transition on|off:\n"
                             "        Enabled or disables smooth preset transitions.";
    ASSERT_GE(reply.size(), last.size());
    EXPECT_EQ(reply.substr(reply.size() - last.size()), last);

    // Asked again: a new console, the old one and its client gone.
    StartConsole();
    EXPECT_EQ(mController->mConsolesMade, 2);
    LetGo();
    EXPECT_TRUE(first.WaitClosed());
    ConsoleTestClient second(SocketPath());
    ASSERT_TRUE(second.Connected());
    EXPECT_EQ(Ask(second, "help"), listing);

    Hold();
    mController->terminate();
    mTerminated = true;
    EXPECT_EQ(BaseControllerTestAccess::GetRemoteConsole(*mController), nullptr);
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));
    EXPECT_TRUE(second.WaitClosed());
}

TEST_F(RemoteConsoleRoadTest, TheFramesEdgeCasesThroughTheSocket)
{
    StartConsole();
    LetGo();
    ConsoleTestClient client(SocketPath());
    ASSERT_TRUE(client.Connected());
    for (const ExecuteCase& row : FrameCases())
    {
        const std::string reply = Ask(client, row.mRequest);
        if (row.mPrefix)
        {
            EXPECT_EQ(reply.substr(0, row.mReply.size()), row.mReply) << row.mRequest;
        }
        else
        {
            EXPECT_EQ(reply, row.mReply) << row.mRequest;
        }
    }
}

TEST_F(RemoteConsoleRoadTest, RepliesOnlyWhenAskedAndAThrowingCommandLeavesTheConsoleServing)
{
    mController->mStandIns = true;
    StartConsole();
    LetGo();
    ConsoleTestClient client(SocketPath());
    ASSERT_TRUE(client.Connected());

    ASSERT_TRUE(client.WriteFrame(ConsoleTestClient::Request("t", "noteplayed", false)));
    // The first answer is this one's, empty: help completes nothing at index 2.
    EXPECT_EQ(Ask(client, "help x --complete 2"), "");
    EXPECT_EQ(mController->mRuns.load(), 1) << "the request without reply line ran first";

    EXPECT_EQ(Ask(client, "next"), "Error: boom");
    EXPECT_EQ(Ask(client, "help nosuch"), NotFound("nosuch"));
    EXPECT_EQ(Ask(client, "noteplayed"), "ran");

    // The completion of a command gets the tokens without the marker and the index.
    EXPECT_EQ(Ask(client, "set a --complete 2"), "set\na|2");
    EXPECT_EQ(Ask(client, "set a b --complete 1"), "set\na\nb|1");
    EXPECT_EQ(Ask(client, "set --complete 1"), "set|1");

    EXPECT_TRUE(mCapture.Contains("vrk", LogLevel::Info, "Received:\nhelp nosuch"));
    EXPECT_TRUE(mCapture.Contains("vrk", LogLevel::Debug, "Replied:\n" + NotFound("nosuch")));
    EXPECT_TRUE(mCapture.Contains("vrk", LogLevel::Debug, "Replied:\nError: boom"));
}

TEST_F(RemoteConsoleRoadTest, MalformedAndOversizedMessagesLeaveTheConsoleServing)
{
    StartConsole();
    LetGo();
    {
        ConsoleTestClient bad(SocketPath());
        ASSERT_TRUE(bad.Connected());
        ASSERT_TRUE(bad.WriteFrame("no header at all"));
        EXPECT_TRUE(bad.WaitClosed());
    }
    {
        ConsoleTestClient big(SocketPath());
        ASSERT_TRUE(big.Connected());
        const std::string body(IPC::kMaxRequestBytes, 'x');
        big.WriteFrame(ConsoleTestClient::Request("t", body, true));
        EXPECT_TRUE(big.WaitClosed());
    }
    ConsoleTestClient client(SocketPath());
    ASSERT_TRUE(client.Connected());
    // The largest request the server takes, of quotes and of backslashes.
    const std::string header = ConsoleTestClient::Request("t", "", true);
    const std::size_t room = IPC::kMaxRequestBytes - header.size();
    EXPECT_EQ(Ask(client, std::string(room - room % 2, '"')), NotFound(""));
    EXPECT_EQ(Ask(client, std::string(room - room % 2, '\\')),
              NotFound(std::string((room - room % 2) / 2, '\\')));
    EXPECT_EQ(Ask(client, std::string("\xff\x00\xfe", 3)),
              NotFound(std::string("\xff\x00\xfe", 3)));
    EXPECT_EQ(Ask(client, "help").substr(0, 20), "Available commands: ");
}

TEST_F(RemoteConsoleRoadTest, TheEnginesNotesAreThePlayingKeys)
{
    StartConsole();
    ASSERT_NE(Console(), nullptr);
    const auto first = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "KeyboardNote1");
    ASSERT_TRUE(first.has_value());
    mController->SetParamValue(ChangeSource::kEngine, *first + 64, ParamValue(1.0f));
    mController->SetParamValue(ChangeSource::kEngine, *first + 60, ParamValue(0.5f));
    mController->SetParamValue(ChangeSource::kEngine, *first + 62, ParamValue(1.0f));
    mController->SetParamValue(ChangeSource::kEngine, *first + 62, ParamValue(0.0f));
    mController->SetParamValue(ChangeSource::kHost, *first + 70, ParamValue(1.0f));
    EXPECT_EQ(Console()->GetPlayingKeys(), (std::array<uint64_t, 2>{uint64_t{1} << 60, 1}));
}

/** A console that records which slots' names it was told to drop. */
class RecordingConsole : public IRemoteConsole
{
public:
    explicit RecordingConsole(std::vector<uint32_t>& cleared)
        : mCleared(cleared)
    {
    }

    void SetNoteHeld(int32_t, bool) override {}

    void ClearParamNameSet(uint32_t slot) override { mCleared.push_back(slot); }

private:
    std::vector<uint32_t>& mCleared;
};

TEST_F(RemoteConsoleRoadTest, ASlotsInstrumentSwitchDropsTheConsolesNamesOfThatSlot)
{
    std::vector<uint32_t> cleared;
    mController->SetRemoteConsole(std::make_unique<RecordingConsole>(cleared));
    mController->SwitchSlotInstrument(1, 0);
    mController->SwitchSlotInstrument(2, 0);
    mController->SwitchSlotInstrument(3, 0);
    EXPECT_EQ(cleared, (std::vector<uint32_t>{1, 2}));
}

TEST_F(RemoteConsoleRoadTest, TerminateWhileAClientKeepsSendingEndsAndRunsNothingAfterwards)
{
    mController->mStandIns = true;
    StartConsole();
    LetGo();
    std::atomic<int> answered{0};
    std::atomic<bool> closed{false};
    std::thread client(
        [&]
        {
            ConsoleTestClient connection(SocketPath());
            while (connection.Connected() &&
                   connection.WriteFrame(ConsoleTestClient::Request("t", "noteplayed", true)))
            {
                if (!connection.ReadFrame().has_value())
                {
                    break;
                }
                ++answered;
            }
            closed.store(true);
        });
    ASSERT_TRUE(IPC::Testing::WaitUntil([&] { return answered.load() >= 20 || closed.load(); }));
    EXPECT_FALSE(closed.load());

    // As a host terminates on its message thread: the thread is held, a request may wait for it.
    Hold();
    mController->terminate();
    mTerminated = true;
    const int runs = mController->mRuns.load();
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));
    LetGo();
    client.join();
    EXPECT_TRUE(closed.load());
    ASSERT_TRUE(MessageThreadBarrier());
    EXPECT_EQ(mController->mRuns.load(), runs) << "a request posted before the end stayed unrun";
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
