// The console as the standalone application gets it: the controller's kind-2 message starts it on
// the socket "Kestavo.Veltrane V2.control", a client of this user sends requests over that
// socket, each runs on the plug-in's message thread, and terminate takes the console and its
// socket away, also while a client keeps sending.

#include "ConsoleTestClient.h"
#include "ControllerFixture.h"
#include "FrameCases.h"
#include "LogCapture.h"
#include "Remote/RemoteController.h"
#include "Remote/ipc/IPCMessage.h"
#include "ServerFixture.h"
#include "TempFolder.h"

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
using Kestavo::TestSupport::ConsoleTestClient;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::TempFolder;
using namespace RemoteTesting;

/** A console whose "next" throws, whose "noteplayed" counts its runs and tells whether it ran on
    the message thread, and whose "set" completion shows the tokens and the index it was given. */
class StandInConsole : public RemoteController
{
public:
    StandInConsole(IRemoteControllerHost* host, std::atomic<int>& runs)
        : RemoteController(host, kConsoleName)
    {
        ReplaceHandler("next",
                       [](const Tokens&) -> std::string { throw std::runtime_error("boom"); });
        ReplaceHandler("noteplayed",
                       [&runs](const Tokens&)
                       {
                           ++runs;
                           return std::string(juce::MessageManager::existsAndIsCurrentThread()
                                                  ? "ran"
                                                  : "off the message thread");
                       });
        ReplaceCompletion("set", [](const Tokens& tokens, std::size_t index)
                          { return Joined(tokens.All()) + "|" + std::to_string(index); });
    }
};

class ConsoleController : public TestController
{
public:
    using TestController::TestController;

    std::unique_ptr<IRemoteConsole> CreateRemoteController() override
    {
        ++mConsolesMade;
        if (mStandIns)
        {
            return std::make_unique<StandInConsole>(this, mRuns);
        }
        return TestController::CreateRemoteController();
    }

    bool mStandIns = false;
    int mConsolesMade = 0;
    std::atomic<int> mRuns{0};
};

/**
 * The shipped description with the 128 key parameters the engine reports notes on, a small
 * editor and the engine module beside it; one per process (a description is read once, by path).
 */
const TempFolder& Bundle()
{
    static const std::unique_ptr<TempFolder> bundle = []
    {
        auto folder = std::make_unique<TempFolder>();
        std::ifstream in(std::string(VELTRANE_BUNDLE_DIR) +
                         "/Contents/Resources/veltrane_vst3.xml");
        std::ostringstream text;
        text << in.rdbuf();
        std::string description = text.str();
        const size_t internal = description.find("<internal>");
        EXPECT_NE(internal, std::string::npos);
        std::string keys;
        for (int key = 1; key <= 128; ++key)
        {
            keys += "\n        <param name=\"KeyboardNote" + std::to_string(key) +
                    "\" transmittedtoprocessor=\"0\" defaultvalnorm=\"0\"/>";
        }
        description.insert(internal + 10, keys);
        folder->Write("Contents/Resources/veltrane_vst3.xml", description);
        folder->Write("Contents/Resources/veltrane_vst3_gui.xml",
                      R"(<root syntax_version="2"><components x="0" y="0" w="100" h="100">
                           <smartcomponent title="Block" x="10" y="10" w="20" h="20"/>
                         </components></root>)");
        std::filesystem::create_directories(folder->Path() / "Contents/x86_64-linux");
        std::filesystem::copy_file(std::string(VELTRANE_BUNDLE_DIR) +
                                       "/Contents/x86_64-linux/veltraneProcessor.so",
                                   folder->Path() / "Contents/x86_64-linux/veltraneProcessor.so");
        return folder;
    }();
    return *bundle;
}

std::string ReplyText(const std::optional<std::string>& frame)
{
    const std::string head = IPC::Testing::Answer("");
    if (!frame || frame->compare(0, head.size(), head) != 0)
    {
        return "<no answer: " + frame.value_or("nothing") + ">";
    }
    return frame->substr(head.size());
}

/** An initialised controller in a private runtime directory; the test body holds the message
    thread until it lets it run for the console. */
class RemoteConsoleRoadTest : public IPC::Testing::RuntimeDirectoryTest
{
protected:
    void SetUp() override
    {
        RuntimeDirectoryTest::SetUp();
        mController = new ConsoleController(Bundle().File("Contents/Resources/veltrane_vst3.so"));
        mController->GetSlotPreferences(0).SetUserFolder(mFolder.File("user"));
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        mController->setComponentHandler(&mHost);
        Hold();
    }

    void TearDown() override
    {
        mAccess.reset();
        if (mController != nullptr)
        {
            if (!mTerminated)
            {
                mController->terminate();
            }
            mController->release();
        }
        RuntimeDirectoryTest::TearDown();
    }

    void Hold()
    {
        if (mAccess == nullptr)
        {
            mAccess = std::make_unique<ScopedMessageThreadAccess>();
        }
    }

    /** Lets the message thread run the console's commands. */
    void LetGo() { mAccess.reset(); }

    void StartConsole()
    {
        Hold();
        mController->OnStandaloneHostMessage(2, nullptr, 0);
    }

    RemoteController* Console() const
    {
        return dynamic_cast<RemoteController*>(mController->GetRemoteConsole());
    }

    static std::string Ask(ConsoleTestClient& client, const std::string& body)
    {
        if (!client.WriteFrame(ConsoleTestClient::Request("t", body, true)))
        {
            return "<not written>";
        }
        return ReplyText(client.ReadFrame());
    }

    /** Everything posted to the message thread before now has run. */
    static bool MessageThreadBarrier()
    {
        auto ran = std::make_shared<std::atomic<bool>>(false);
        if (!juce::MessageManager::callAsync([ran] { ran->store(true); }))
        {
            return false;
        }
        return IPC::Testing::WaitUntil([&] { return ran->load(); });
    }

    LogCapture mCapture;
    FakeHost mHost;
    ConsoleController* mController = nullptr;
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
    bool mTerminated = false;
};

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
    EXPECT_EQ(mController->GetRemoteConsole(), nullptr);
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
    EXPECT_EQ(Ask(client, std::string("\xff\x00\xfe", 3)), NotFound(std::string("\xff\x00\xfe", 3)));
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
