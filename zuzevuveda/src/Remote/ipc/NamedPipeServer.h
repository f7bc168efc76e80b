#pragma once

#include "Remote/ipc/IMessageServer.h"
#include "Remote/ipc/ListeningSocket.h"
#include "Remote/ipc/NamedPipeSession.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::IPC
{
/**
 * The message server on a private Unix-domain stream socket (ListeningSocket). One listener thread
 * per running server does all socket work in passes: bind when not bound, write the notifications
 * that are due, hand the posted messages to the handler, then one poll of at most 50 ms over the
 * listening socket, the sessions and a wake-up descriptor that Stop, Notify and PostMessage signal.
 *
 * Locks: the session table (sessions, the listening socket, the session counter), the
 * notification queue and the posted queue. The notification lock is taken before the session
 * table's; the handler is called under the session table's lock for a request and under the
 * posted lock for a posted message.
 */
class NamedPipeServer : public IMessageServer
{
public:
    /** Sessions connected at once; a further client waits in the listen queue. */
    static constexpr std::size_t kMaxSessions = 64;
    /** The longest the listener sleeps in one pass, in milliseconds. */
    static constexpr int kWaitMilliseconds = 50;
    /** Queued notifications and posted messages each; further ones are dropped. */
    static constexpr std::size_t kMaxQueued = 1024;

    explicit NamedPipeServer(std::string name);
    ~NamedPipeServer() override;

    void SetThreadName(const std::string& name) override;
    bool Start(MessageHandler handler) override;
    bool IsRunning() const override;
    void Stop() override;
    void Notify(std::weak_ptr<Session> session, const std::string& text) override;
    bool HasPendingNotifications() const override;
    bool IsAcceptingClients() const override;
    std::int32_t GetClientCount() const override;
    void PostMessage(const std::string& source, const std::string& text) override;

private:
    void Listen();
    void ServeOnePass();
    void FlushNotifications();
    void DeliverPostedMessages();
    void AcceptClients();
    void CloseEverything();
    std::size_t ConnectedCount() const;
    void Wake() const;
    void DrainWake() const;

    std::string mThreadName;
    MessageHandler mHandler;

    std::vector<std::shared_ptr<NamedPipeSession>> mSessions;
    ListeningSocket mSocket;
    std::uint64_t mSessionCounter = 0;
    mutable std::mutex mSessionsLock;

    std::list<std::pair<std::weak_ptr<Session>, std::string>> mNotifications;
    mutable std::mutex mNotificationsLock;

    std::deque<std::pair<std::string, std::string>> mPosted;
    mutable std::mutex mPostedLock;

    std::atomic<bool> mStopRequested{false};
    std::atomic<bool> mStarted{false};
    std::atomic<bool> mRunning{false};
    std::future<void> mListener;
    // An eventfd, made once for the object's life, so that other threads never race its close.
    int mWakeDescriptor = -1;
};
} // namespace Kestavo::IPC
