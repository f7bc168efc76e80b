#pragma once

#include "ConsoleTestClient.h"
#include "Remote/ipc/IMessageServer.h"
#include "TempFolder.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace Kestavo::IPC::Testing
{
inline constexpr const char* kServerName = "Veltrane V2.control";

/** What one handler call saw. */
struct HandledMessage
{
    std::weak_ptr<IMessageServer::Session> mSession;
    std::string mText;
    bool mReplyRequested = false;
    std::string mSource;
    std::int64_t mId = 0;
    bool mRemote = false;
    bool mFirstSend = false;
    bool mSecondSend = false;
    std::string mThreadName;
};

/**
 * A handler that records every call. A request that asked for a reply is answered with
 * "answer:" + its text (and a second Send is tried) unless mAnswer is false; mAnswerText, when
 * set, gives the answer instead.
 */
class Recorder
{
public:
    bool mAnswer = true;
    std::function<std::string(const std::string&)> mAnswerText;

    MessageHandler Handler()
    {
        return [this](const std::shared_ptr<IMessageServer::Session>& session,
                      const std::string& text, bool replyRequested)
        {
            HandledMessage message;
            message.mSession = session;
            message.mText = text;
            message.mReplyRequested = replyRequested;
            message.mSource = session->GetSource();
            message.mId = session->GetId();
            message.mRemote = session->IsRemote();
            char name[32] = {};
            pthread_getname_np(pthread_self(), name, sizeof(name));
            message.mThreadName = name;
            if (mAnswer)
            {
                message.mFirstSend =
                    session->Send(mAnswerText ? mAnswerText(text) : "answer:" + text);
                message.mSecondSend = session->Send("again");
            }
            std::lock_guard<std::mutex> lock(mLock);
            mMessages.push_back(std::move(message));
            mChanged.notify_all();
        };
    }

    /** Waits until `count` calls were recorded. */
    bool WaitFor(std::size_t count,
                 std::chrono::milliseconds deadline = TestSupport::ConsoleTestClient::kDeadline)
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mChanged.wait_for(lock, deadline, [&] { return mMessages.size() >= count; });
    }

    std::vector<HandledMessage> Messages() const
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mMessages;
    }

    std::size_t Count() const
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mMessages.size();
    }

private:
    mutable std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<HandledMessage> mMessages;
};

/** Waits on a condition, checking each millisecond, up to a generous deadline. */
inline bool
WaitUntil(const std::function<bool()>& condition,
          std::chrono::milliseconds deadline = TestSupport::ConsoleTestClient::kDeadline)
{
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > until)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/**
 * A private runtime directory (mode 0700) in a temporary folder as $XDG_RUNTIME_DIR for the test,
 * the variable as it was given back afterwards. Servers made in a test body are gone before then.
 */
class RuntimeDirectoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* previous = std::getenv("XDG_RUNTIME_DIR"))
        {
            mPrevious = previous;
        }
        mRuntime = mFolder.Path() / "run";
        std::filesystem::create_directory(mRuntime);
        ::chmod(mRuntime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", mRuntime.c_str(), 1);
    }

    void TearDown() override
    {
        if (mPrevious)
        {
            ::setenv("XDG_RUNTIME_DIR", mPrevious->c_str(), 1);
        }
        else
        {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }

    std::string SocketPath() const { return (mRuntime / "Kestavo.Veltrane V2.control").string(); }

    /** A posted message that has reached the handler: every pass before it has ended. */
    template <class Server> void PassBarrier(Server& server, Recorder& recorder)
    {
        const std::size_t before = recorder.Count();
        server.PostMessage("barrier", "barrier");
        ASSERT_TRUE(recorder.WaitFor(before + 1));
    }

    TestSupport::TempFolder mFolder;
    std::filesystem::path mRuntime;
    std::optional<std::string> mPrevious;
};

inline std::string Answer(const std::string& text)
{
    return std::string("source:") + kServerName + "\nmessage:" + text;
}

inline std::string Notification(const std::string& text)
{
    return std::string("source:") + kServerName + "\nnotif:" + text;
}
} // namespace Kestavo::IPC::Testing
