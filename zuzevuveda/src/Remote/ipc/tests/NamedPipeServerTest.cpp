#include "Remote/ipc/NamedPipeServer.h"

#include "Remote/ipc/IPCMessage.h"
#include "Remote/ipc/IPCServer.h"
#include "Remote/ipc/NamedPipeSession.h"
#include "ServerFixture.h"

#include <atomic>
#include <filesystem>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>

namespace Kestavo::IPC::Testing
{
using TestSupport::ConsoleTestClient;
using namespace std::string_literals;

namespace
{
std::vector<HandledMessage> RemoteOnly(const std::vector<HandledMessage>& messages)
{
    std::vector<HandledMessage> remote;
    for (const auto& message : messages)
    {
        if (message.mRemote)
        {
            remote.push_back(message);
        }
    }
    return remote;
}
} // namespace

using NamedPipeServerTest = RuntimeDirectoryTest;

TEST_F(NamedPipeServerTest, StartBindsAPrivateSocketAndCountsItsClients)
{
    Recorder recorder;
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    EXPECT_TRUE(server.IsRunning());

    struct stat status
    {
    };

    ASSERT_EQ(::lstat(SocketPath().c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_TRUE(server.IsAcceptingClients());
    EXPECT_EQ(server.GetClientCount(), 0);

    ConsoleTestClient client(SocketPath());
    ASSERT_TRUE(client.Connected());
    EXPECT_TRUE(WaitUntil([&] { return server.GetClientCount() == 1; }));
    EXPECT_TRUE(server.IsAcceptingClients());
}

TEST_F(NamedPipeServerTest, SixtyFourClientsFillTheServerAndTheNextWaitsForAFreeSession)
{
    Recorder recorder;
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));

    std::vector<std::unique_ptr<ConsoleTestClient>> clients;
    for (std::size_t index = 0; index < NamedPipeServer::kMaxSessions; ++index)
    {
        clients.push_back(std::make_unique<ConsoleTestClient>(SocketPath()));
        ASSERT_TRUE(clients.back()->Connected());
    }
    ASSERT_TRUE(WaitUntil([&] { return server.GetClientCount() == 64; }));
    EXPECT_FALSE(server.IsAcceptingClients());

    // The next client's connection waits in the listen queue: its request is not read.
    ConsoleTestClient waiting(SocketPath());
    ASSERT_TRUE(waiting.Connected());
    ASSERT_TRUE(waiting.WriteFrame(ConsoleTestClient::Request("waiting", "help", true)));
    for (int pass = 0; pass < 3; ++pass)
    {
        PassBarrier(server, recorder);
    }
    EXPECT_TRUE(RemoteOnly(recorder.Messages()).empty());
    EXPECT_EQ(server.GetClientCount(), 64);

    clients.front().reset();
    const auto answer = waiting.ReadFrame();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, Answer("answer:help"));
    EXPECT_EQ(server.GetClientCount(), 64);
}

struct RequestCase
{
    const char* mName;
    std::string mRequest;
    bool mCloses;
    std::string mText;
    std::string mSource;
    bool mReply;
};

const RequestCase kRequestCases[] = {
    {"ReplyAsked", "source:console\nreply:1\nmessage:help", false, "help", "console", true},
    {"NoReplyLine", "source:console\nmessage:help", false, "help", "console", false},
    {"ReplyNo", "source:console\nreply:0\nmessage:help", false, "help", "console", false},
    {"EmptySource", "source:\nmessage:x", false, "x", "", false},
    {"SeventhCharacterSkipped", "sourceXname\nmessage:x", false, "x", "name", false},
    {"SourceKeyAlone", "source", true, "", "", false},
    {"SourceKeyAloneThenBody", "source\nmessage:x", true, "", "", false},
    {"SourceInAnotherCase", "Source:c\nmessage:x", true, "", "", false},
    {"ReplyWithTrailingSpace", "source:c\nreply:1 \nmessage:x", true, "", "", false},
    {"ReplyWithCarriageReturn", "source:c\nreply:1\r\nmessage:x", true, "", "", false},
    {"ReplyOtherValue", "source:c\nreply:yes\nmessage:x", true, "", "", false},
    {"BodyKeyInAnotherCase", "source:c\nMessage:x", true, "", "", false},
    {"UnknownKey", "source:c\nfoo:x\nmessage:y", true, "", "", false},
    {"NoBodyKey", "source:c\nreply:1\n", true, "", "", false},
    {"NothingAfterTheSourceLine", "source:c", true, "", "", false},
    {"BodyKeyFollowedByNothing", "source:c\nmessage:", false, "", "c", false},
    {"BareBodyKeyAtTheEnd", "source:c\nreply:1\nmessage", false, "", "c", true},
    {"SeveralLines", "source:c\nmessage:a\nb\nc", false, "a\nb\nc", "c", false},
    {"LeadingEmptyLinesAndFinalLineFeed", "source:c\nmessage:\n\nfirst\n\nsecond\n", false,
     "first\n\nsecond", "c", false},
    {"OnlyOneFinalLineFeedDropped", "source:c\nmessage:a\n\n", false, "a\n", "c", false},
    {"ReplyLineAfterTheBodyKey", "source:c\nmessage:x\nreply:1", false, "x\nreply:1", "c", false},
    {"NotificationKey", "source:c\nreply:1\nnotif:ping", false, "ping", "c", true},
    {"BytesOfAnyValue", "source:c\nreply:1\nmessage:a\0b\xff\x01"s, false, "a\0b\xff\x01"s, "c",
     true},
};

class ConsoleRequestTest : public RuntimeDirectoryTest,
                           public ::testing::WithParamInterface<RequestCase>
{
};

TEST_P(ConsoleRequestTest, ReachesTheHandlerOrClosesTheSession)
{
    const RequestCase& row = GetParam();
    Recorder recorder;
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    ConsoleTestClient client(SocketPath());
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.WriteFrame(row.mRequest));

    if (row.mCloses)
    {
        EXPECT_TRUE(client.WaitClosed());
        PassBarrier(server, recorder);
        EXPECT_TRUE(RemoteOnly(recorder.Messages()).empty());
        return;
    }
    ASSERT_TRUE(recorder.WaitFor(1));
    const HandledMessage handled = recorder.Messages().front();
    EXPECT_EQ(handled.mText, row.mText);
    EXPECT_EQ(handled.mSource, row.mSource);
    EXPECT_EQ(handled.mReplyRequested, row.mReply);
    EXPECT_EQ(handled.mFirstSend, row.mReply);
    EXPECT_FALSE(handled.mSecondSend);
    EXPECT_TRUE(handled.mRemote);
    EXPECT_EQ(handled.mId, 1);

    // Nothing was written for a request without a reply: the next frame answers the probe.
    if (!row.mReply)
    {
        ASSERT_TRUE(client.WriteFrame(ConsoleTestClient::Request("console", "probe", true)));
        const auto answer = client.ReadFrame();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, Answer("answer:probe"));
        return;
    }
    const auto answer = client.ReadFrame();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, Answer("answer:" + row.mText));
}

INSTANTIATE_TEST_SUITE_P(ConsoleRequests, ConsoleRequestTest, ::testing::ValuesIn(kRequestCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(NamedPipeServerTest, ALongRequestInPiecesReachesTheHandlerOnceAndWhole)
{
    Recorder recorder;
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    ConsoleTestClient client(SocketPath());
    ASSERT_TRUE(client.Connected());

    for (const std::size_t size : {std::size_t(3000), std::size_t(kMaxRequestBytes)})
    {
        const std::string prefix = "source:console\nreply:1\nmessage:";
        const std::string body(size - prefix.size(), 'b');
        const std::string frame = [&]
        {
            std::string bytes;
            const auto length = static_cast<std::uint32_t>(size);
            for (int byte = 0; byte < 4; ++byte)
            {
                bytes.push_back(static_cast<char>((length >> (8 * byte)) & 0xFF));
            }
            return bytes + prefix + body;
        }();
        // The length field split too; each piece its own write.
        const std::size_t cuts[] = {0, 2, 1000, 2000, frame.size()};
        for (std::size_t piece = 0; piece + 1 < std::size(cuts); ++piece)
        {
            ASSERT_TRUE(client.WriteRaw(frame.substr(cuts[piece], cuts[piece + 1] - cuts[piece])));
        }
        const auto answer = client.ReadFrame();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, Answer("answer:" + body));
    }
    const auto handled = recorder.Messages();
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0].mText.size(), 3000 - 31u);
    EXPECT_EQ(handled[1].mText.size(), kMaxRequestBytes - 31u);
}

TEST_F(NamedPipeServerTest, ALongAnswerIsWrittenInPartsWhileOtherClientsAreServed)
{
    const std::string longAnswer(8 * 1024 * 1024, 'L');
    Recorder recorder;
    recorder.mAnswerText = [&](const std::string& text)
    { return text == "long" ? longAnswer : "answer:" + text; };
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    ConsoleTestClient slow(SocketPath());
    ConsoleTestClient quick(SocketPath());
    ASSERT_TRUE(slow.Connected());
    ASSERT_TRUE(quick.Connected());

    ASSERT_TRUE(slow.WriteFrame(ConsoleTestClient::Request("slow", "long", true)));
    ASSERT_TRUE(recorder.WaitFor(1));
    ASSERT_TRUE(quick.WriteFrame(ConsoleTestClient::Request("quick", "help", true)));
    const auto quickAnswer = quick.ReadFrame();
    ASSERT_TRUE(quickAnswer.has_value());
    EXPECT_EQ(*quickAnswer, Answer("answer:help"));

    const auto slowAnswer = slow.ReadFrame();
    ASSERT_TRUE(slowAnswer.has_value());
    EXPECT_EQ(*slowAnswer, Answer(longAnswer));
}

TEST_F(NamedPipeServerTest, PostedMessagesReachTheHandlerInOrderWithALocalSession)
{
    Recorder recorder;
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    server.PostMessage("tests", "ping");
    server.PostMessage("tests", "second");
    server.PostMessage("other", "third");
    ASSERT_TRUE(recorder.WaitFor(3));

    const auto handled = recorder.Messages();
    ASSERT_EQ(handled.size(), 3u);
    EXPECT_EQ(handled[0].mText, "ping");
    EXPECT_EQ(handled[0].mSource, "tests");
    EXPECT_EQ(handled[0].mId, -1);
    EXPECT_FALSE(handled[0].mRemote);
    EXPECT_FALSE(handled[0].mReplyRequested);
    EXPECT_FALSE(handled[0].mFirstSend);
    EXPECT_EQ(handled[1].mText, "second");
    EXPECT_EQ(handled[2].mText, "third");
    EXPECT_EQ(handled[2].mSource, "other");
}

TEST_F(NamedPipeServerTest, AStoppedServerIgnoresNotifyAndPostMessage)
{
    Recorder recorder;
    IPCServer server(kServerName);
    const std::shared_ptr<IMessageServer::Session> local =
        std::make_shared<IMessageServer::DummySession>("tests");
    server.PostMessage("tests", "before");
    server.Notify(local, "before");
    EXPECT_FALSE(server.HasPendingNotifications());

    ASSERT_TRUE(server.Start(recorder.Handler()));
    server.PostMessage("tests", "running");
    ASSERT_TRUE(recorder.WaitFor(1));
    server.Stop();
    server.PostMessage("tests", "after");
    server.Notify(local, "after");
    EXPECT_FALSE(server.HasPendingNotifications());

    ASSERT_TRUE(server.Start(recorder.Handler()));
    server.PostMessage("tests", "again");
    ASSERT_TRUE(recorder.WaitFor(2));
    const auto handled = recorder.Messages();
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0].mText, "running");
    EXPECT_EQ(handled[1].mText, "again");
}

TEST_F(NamedPipeServerTest, ANotificationWaitsUntilItsClientHadAnAnswer)
{
    Recorder recorder;
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    ConsoleTestClient client(SocketPath());
    ASSERT_TRUE(client.WriteFrame(ConsoleTestClient::Request("console", "listen", false)));
    ASSERT_TRUE(recorder.WaitFor(1));
    const auto session = recorder.Messages().front().mSession;

    server.Notify(session, "tick");
    for (int pass = 0; pass < 3; ++pass)
    {
        PassBarrier(server, recorder);
    }
    EXPECT_TRUE(server.HasPendingNotifications());

    ASSERT_TRUE(client.WriteFrame(ConsoleTestClient::Request("console", "help", true)));
    const auto answer = client.ReadFrame();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, Answer("answer:help"));
    const auto notification = client.ReadFrame();
    ASSERT_TRUE(notification.has_value());
    EXPECT_EQ(*notification, Notification("tick"));
    EXPECT_TRUE(WaitUntil([&] { return !server.HasPendingNotifications(); }));

    // Once answered, a client takes notifications at once.
    server.Notify(session, "tock");
    const auto next = client.ReadFrame();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(*next, Notification("tock"));
}

TEST_F(NamedPipeServerTest, ANotificationForAClientThatLeftIsDropped)
{
    Recorder recorder;
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    ConsoleTestClient client(SocketPath());
    ASSERT_TRUE(client.WriteFrame(ConsoleTestClient::Request("console", "listen", false)));
    ASSERT_TRUE(recorder.WaitFor(1));
    server.Notify(recorder.Messages().front().mSession, "tick");
    EXPECT_TRUE(server.HasPendingNotifications());

    client.Close();
    EXPECT_TRUE(WaitUntil([&] { return !server.HasPendingNotifications(); }));
    EXPECT_EQ(server.GetClientCount(), 0);
}

TEST_F(NamedPipeServerTest, AClosedSessionKeepsItsEntryUntilTheNextClientTakesIt)
{
    Recorder recorder;
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    auto first = std::make_unique<ConsoleTestClient>(SocketPath());
    ASSERT_TRUE(first->WriteFrame(ConsoleTestClient::Request("first", "help", false)));
    ASSERT_TRUE(recorder.WaitFor(1));
    const auto firstSession = recorder.Messages().front().mSession;

    first.reset();
    ASSERT_TRUE(WaitUntil([&] { return server.GetClientCount() == 0; }));
    {
        const auto kept = std::dynamic_pointer_cast<NamedPipeSession>(firstSession.lock());
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->GetState(), NamedPipeSession::Closed);
    }

    ConsoleTestClient second(SocketPath());
    ASSERT_TRUE(second.WriteFrame(ConsoleTestClient::Request("second", "help", false)));
    ASSERT_TRUE(recorder.WaitFor(2));
    EXPECT_TRUE(firstSession.expired());
    EXPECT_EQ(recorder.Messages()[1].mId, 2);
    EXPECT_EQ(server.GetClientCount(), 1);
}

TEST_F(NamedPipeServerTest, AMalformedHeaderClosesOnlyItsClient)
{
    Recorder recorder;
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    ConsoleTestClient bad(SocketPath());
    ConsoleTestClient good(SocketPath());
    ASSERT_TRUE(good.WriteFrame(ConsoleTestClient::Request("good", "one", true)));
    ASSERT_TRUE(good.ReadFrame().has_value());

    ASSERT_TRUE(bad.WriteFrame("hello\nmessage:x"));
    EXPECT_TRUE(bad.WaitClosed());
    ASSERT_TRUE(good.WriteFrame(ConsoleTestClient::Request("good", "two", true)));
    const auto answer = good.ReadFrame();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, Answer("answer:two"));
}

struct BadFrameCase
{
    const char* mName;
    std::function<std::string()> mBytes;
    bool mShutdownAfter;
};

std::string LengthField(std::uint32_t length)
{
    std::string bytes;
    for (int byte = 0; byte < 4; ++byte)
    {
        bytes.push_back(static_cast<char>((length >> (8 * byte)) & 0xFF));
    }
    return bytes;
}

std::string RandomBytes(std::size_t size)
{
    std::mt19937 generator(285);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
    {
        byte = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

const BadFrameCase kBadFrameCases[] = {
    {"LongerThanTheLimit", [] { return LengthField(kMaxRequestBytes + 1) + "source:c"; }, false},
    {"LongestLength", [] { return LengthField(0xFFFFFFFFu); }, false},
    {"ZeroLength", [] { return LengthField(0); }, false},
    {"ClosedInsideTheLengthField", [] { return std::string("\x10\x00", 2); }, true},
    {"ClosedInsideTheFrame", [] { return LengthField(100) + "source:c\nmessage:"; }, true},
    {"HeaderWithoutLineFeed",
     [] { return LengthField(kMaxRequestBytes) + std::string(kMaxRequestBytes, 's'); }, false},
    {"RandomBytes", [] { return LengthField(4096) + RandomBytes(4096); }, false},
};

class ConsoleFrameTest : public RuntimeDirectoryTest,
                         public ::testing::WithParamInterface<BadFrameCase>
{
};

TEST_P(ConsoleFrameTest, ClosesItsSessionWhileTheOthersGoOn)
{
    Recorder recorder;
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    ConsoleTestClient other(SocketPath());
    ConsoleTestClient bad(SocketPath());
    ASSERT_TRUE(WaitUntil([&] { return server.GetClientCount() == 2; }));

    bad.WriteRaw(GetParam().mBytes());
    if (GetParam().mShutdownAfter)
    {
        ::shutdown(bad.Descriptor(), SHUT_WR);
    }
    EXPECT_TRUE(bad.WaitClosed());
    EXPECT_TRUE(WaitUntil([&] { return server.GetClientCount() == 1; }));
    PassBarrier(server, recorder);
    EXPECT_TRUE(RemoteOnly(recorder.Messages()).empty());

    ASSERT_TRUE(other.WriteFrame(ConsoleTestClient::Request("other", "help", true)));
    const auto answer = other.ReadFrame();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, Answer("answer:help"));
}

INSTANTIATE_TEST_SUITE_P(ConsoleFrames, ConsoleFrameTest, ::testing::ValuesIn(kBadFrameCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(NamedPipeServerTest, ASecondStartKeepsTheFirstHandler)
{
    Recorder first;
    Recorder second;
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(first.Handler()));
    EXPECT_TRUE(server.Start(second.Handler()));
    server.PostMessage("tests", "ping");
    ASSERT_TRUE(first.WaitFor(1));
    EXPECT_EQ(second.Count(), 0u);
}

TEST_F(NamedPipeServerTest, StopTwiceOrBeforeAnyStartReturns)
{
    IPCServer server(kServerName);
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
    Recorder recorder;
    ASSERT_TRUE(server.Start(recorder.Handler()));
    server.Stop();
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
    EXPECT_FALSE(server.IsAcceptingClients());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(SocketPath())));
}

TEST_F(NamedPipeServerTest, ARestartedServerCountsSessionsFromOneAgain)
{
    Recorder recorder;
    IPCServer server(kServerName);
    for (int run = 0; run < 2; ++run)
    {
        ASSERT_TRUE(server.Start(recorder.Handler()));
        for (int client = 0; client < 2; ++client)
        {
            ConsoleTestClient connection(SocketPath());
            ASSERT_TRUE(connection.WriteFrame(ConsoleTestClient::Request("c", "help", true)));
            ASSERT_TRUE(connection.ReadFrame().has_value());
        }
        server.Stop();
    }
    const auto handled = recorder.Messages();
    ASSERT_EQ(handled.size(), 4u);
    EXPECT_EQ(handled[0].mId, 1);
    EXPECT_EQ(handled[1].mId, 2);
    EXPECT_EQ(handled[2].mId, 1);
    EXPECT_EQ(handled[3].mId, 2);
}

TEST_F(NamedPipeServerTest, DestroyingTheServerClosesItsClientsAndRemovesTheSocket)
{
    Recorder recorder;
    auto server = std::make_unique<IPCServer>(kServerName);
    ASSERT_TRUE(server->Start(recorder.Handler()));
    ConsoleTestClient client(SocketPath());
    ASSERT_TRUE(client.WriteFrame(ConsoleTestClient::Request("c", "help", true)));
    ASSERT_TRUE(client.ReadFrame().has_value());

    server.reset();
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(SocketPath())));
}

TEST_F(NamedPipeServerTest, SendOutsideTheHandlerCallAnswersFalse)
{
    Recorder recorder;
    recorder.mAnswer = false;
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    ConsoleTestClient client(SocketPath());
    ASSERT_TRUE(client.WriteFrame(ConsoleTestClient::Request("c", "help", true)));
    ASSERT_TRUE(recorder.WaitFor(1));
    const auto session = recorder.Messages().front().mSession.lock();
    ASSERT_NE(session, nullptr);
    PassBarrier(server, recorder);
    EXPECT_FALSE(session->Send("late"));
}

TEST_F(NamedPipeServerTest, AHandlerThatThrowsEndsTheListenerAndStopStillReturns)
{
    Recorder recorder;
    IPCServer server(kServerName);
    auto record = recorder.Handler();
    ASSERT_TRUE(server.Start(
        [&](const std::shared_ptr<IMessageServer::Session>& session, const std::string& text,
            bool reply)
        {
            if (text == "boom")
            {
                throw std::runtime_error("boom");
            }
            record(session, text, reply);
        }));
    ConsoleTestClient client(SocketPath());
    ASSERT_TRUE(client.WriteFrame(ConsoleTestClient::Request("c", "boom", true)));
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_TRUE(WaitUntil([&] { return !server.IsAcceptingClients(); }));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(SocketPath())));
    server.Stop();
    EXPECT_FALSE(server.IsRunning());

    ASSERT_TRUE(server.Start(record));
    server.PostMessage("tests", "ping");
    ASSERT_TRUE(recorder.WaitFor(1));
}

TEST_F(NamedPipeServerTest, TheListenerTakesTheThreadNameGivenBeforeStart)
{
    Recorder recorder;
    IPCServer server(kServerName);
    server.SetThreadName("ConsoleServer");
    ASSERT_TRUE(server.Start(recorder.Handler()));
    server.SetThreadName("Ignored");
    server.PostMessage("tests", "ping");
    ASSERT_TRUE(recorder.WaitFor(1));
    EXPECT_EQ(recorder.Messages().front().mThreadName, "ConsoleServer");
}

// Clients, notifications, posted messages and queries on several threads at once; the
// ThreadSanitizer build runs it too.
TEST_F(NamedPipeServerTest, ClientsNotificationsAndPostedMessagesOnSeveralThreads)
{
    constexpr int kClients = 4;
    constexpr int kRequests = 40;
    constexpr int kPosters = 2;
    constexpr int kPosts = 40;
    Recorder recorder;
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));

    std::atomic<bool> done{false};
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int index = 0; index < kClients; ++index)
    {
        threads.emplace_back(
            [&, index]
            {
                ConsoleTestClient client(SocketPath());
                for (int request = 0; request < kRequests; ++request)
                {
                    const std::string body =
                        "c" + std::to_string(index) + "r" + std::to_string(request);
                    if (!client.WriteFrame(ConsoleTestClient::Request("client", body, true)))
                    {
                        return;
                    }
                    // Notifications may come before the answer.
                    for (;;)
                    {
                        const auto frame = client.ReadFrame();
                        if (!frame)
                        {
                            return;
                        }
                        if (*frame == Answer("answer:" + body))
                        {
                            ++answered;
                            break;
                        }
                        if (frame->rfind(Notification(""), 0) != 0)
                        {
                            return;
                        }
                    }
                }
            });
    }
    for (int index = 0; index < kPosters; ++index)
    {
        threads.emplace_back(
            [&]
            {
                for (int post = 0; post < kPosts; ++post)
                {
                    server.PostMessage("poster", "post");
                }
            });
    }
    std::thread notifier(
        [&]
        {
            while (!done.load())
            {
                for (const auto& message : recorder.Messages())
                {
                    if (message.mRemote)
                    {
                        server.Notify(message.mSession, "note");
                    }
                }
                server.HasPendingNotifications();
                server.GetClientCount();
                server.IsAcceptingClients();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    for (auto& thread : threads)
    {
        thread.join();
    }
    done.store(true);
    notifier.join();

    EXPECT_EQ(answered.load(), kClients * kRequests);
    ASSERT_TRUE(recorder.WaitFor(kClients * kRequests + kPosters * kPosts));
}
} // namespace Kestavo::IPC::Testing
