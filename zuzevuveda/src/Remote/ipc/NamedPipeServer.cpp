#include "Remote/ipc/NamedPipeServer.h"

#include "CLog.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Kestavo::IPC
{
namespace
{
// Accept attempts in one pass, refused peers included.
constexpr int kAcceptsPerPass = 64;
} // namespace

NamedPipeServer::NamedPipeServer(std::string name)
    : IMessageServer(std::move(name))
    , mWakeDescriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    mSessions.reserve(5);
}

NamedPipeServer::~NamedPipeServer()
{
    Stop();
    if (mWakeDescriptor >= 0)
    {
        ::close(mWakeDescriptor);
    }
}

void NamedPipeServer::SetThreadName(const std::string& name)
{
    if (!IsRunning())
    {
        mThreadName = name;
    }
}

bool NamedPipeServer::Start(MessageHandler handler)
{
    if (IsRunning())
    {
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(mSessionsLock);
        mSessions.clear();
        mSessionCounter = 0;
    }
    mStarted.store(false);
    mStopRequested.store(false);
    mHandler = std::move(handler);
    DrainWake();
    mRunning.store(true);
    try
    {
        mListener = std::async(std::launch::async, [this] { Listen(); });
    }
    catch (...)
    {
        mRunning.store(false);
        return false;
    }
    // A listener that failed before its first bind ends its future instead.
    while (!mStarted.load() &&
           mListener.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
    {
    }
    return true;
}

bool NamedPipeServer::IsRunning() const
{
    return mRunning.load();
}

void NamedPipeServer::Stop()
{
    mStopRequested.store(true);
    Wake();
    if (mListener.valid())
    {
        try
        {
            mListener.get();
        }
        catch (...)
        {
            // The listener's own failure; it has closed everything on its way out.
        }
    }
    mStarted.store(false);
    mRunning.store(false);
    // What was queued for a run that has ended goes with it.
    {
        std::lock_guard<std::mutex> lock(mNotificationsLock);
        mNotifications.clear();
    }
    {
        std::lock_guard<std::mutex> lock(mPostedLock);
        mPosted.clear();
    }
}

void NamedPipeServer::Notify(std::weak_ptr<Session> session, const std::string& text)
{
    if (session.expired())
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mNotificationsLock);
        if (!mRunning.load() || mNotifications.size() >= kMaxQueued)
        {
            return;
        }
        mNotifications.emplace_back(std::move(session), text);
    }
    Wake();
}

bool NamedPipeServer::HasPendingNotifications() const
{
    std::lock_guard<std::mutex> lock(mNotificationsLock);
    return !mNotifications.empty();
}

bool NamedPipeServer::IsAcceptingClients() const
{
    std::lock_guard<std::mutex> lock(mSessionsLock);
    return mSocket.IsBound() && ConnectedCount() < kMaxSessions;
}

std::int32_t NamedPipeServer::GetClientCount() const
{
    std::lock_guard<std::mutex> lock(mSessionsLock);
    return static_cast<std::int32_t>(ConnectedCount());
}

void NamedPipeServer::PostMessage(const std::string& source, const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(mPostedLock);
        if (!mRunning.load() || mPosted.size() >= kMaxQueued)
        {
            return;
        }
        mPosted.emplace_back(source, text);
    }
    Wake();
}

void NamedPipeServer::Listen()
{
    if (!mThreadName.empty())
    {
        SetCurrentThreadName(mThreadName);
    }
    try
    {
        {
            std::lock_guard<std::mutex> lock(mSessionsLock);
            mSocket.Bind(mName);
        }
        mStarted.store(true);
        while (!mStopRequested.load())
        {
            ServeOnePass();
        }
        FlushNotifications();
    }
    catch (...)
    {
        CloseEverything();
        throw;
    }
    CloseEverything();
}

void NamedPipeServer::ServeOnePass()
{
    {
        std::lock_guard<std::mutex> lock(mSessionsLock);
        if (!mSocket.IsBound())
        {
            mSocket.Bind(mName);
        }
    }
    FlushNotifications();
    DeliverPostedMessages();

    std::vector<pollfd> descriptors;
    std::vector<std::shared_ptr<NamedPipeSession>> polled;
    std::size_t firstSession = 0;
    bool listening = false;
    {
        std::lock_guard<std::mutex> lock(mSessionsLock);
        descriptors.reserve(mSessions.size() + 2);
        if (mWakeDescriptor >= 0)
        {
            descriptors.push_back({mWakeDescriptor, POLLIN, 0});
        }
        if (mSocket.IsBound() && ConnectedCount() < kMaxSessions)
        {
            descriptors.push_back({mSocket.Descriptor(), POLLIN, 0});
            listening = true;
        }
        firstSession = descriptors.size();
        for (const auto& session : mSessions)
        {
            if (session && session->GetState() != NamedPipeSession::Closed)
            {
                descriptors.push_back({session->Descriptor(), session->PollEvents(), 0});
                polled.push_back(session);
            }
        }
    }
    if (mStopRequested.load())
    {
        return;
    }
    const int ready = ::poll(descriptors.data(), descriptors.size(), kWaitMilliseconds);
    if (ready <= 0)
    {
        return; // the time-out, or a signal
    }
    if (mWakeDescriptor >= 0 && (descriptors[0].revents & POLLIN) != 0)
    {
        DrainWake();
    }
    std::lock_guard<std::mutex> lock(mSessionsLock);
    for (std::size_t index = 0; index < polled.size(); ++index)
    {
        const short events = descriptors[firstSession + index].revents;
        if (events != 0 && polled[index]->GetState() != NamedPipeSession::Closed)
        {
            polled[index]->Service(events);
        }
    }
    if (listening && (descriptors[firstSession - 1].revents & POLLIN) != 0)
    {
        AcceptClients();
    }
}

void NamedPipeServer::FlushNotifications()
{
    std::lock_guard<std::mutex> notificationsLock(mNotificationsLock);
    for (auto pending = mNotifications.begin(); pending != mNotifications.end();)
    {
        bool keep = false;
        {
            std::lock_guard<std::mutex> sessionsLock(mSessionsLock);
            const auto session = std::dynamic_pointer_cast<NamedPipeSession>(pending->first.lock());
            if (session && session->IsRemote() &&
                std::find(mSessions.begin(), mSessions.end(), session) != mSessions.end())
            {
                switch (session->GetState())
                {
                    case NamedPipeSession::Written:
                        session->WriteNotification(pending->second);
                        break;
                    case NamedPipeSession::Connecting:
                    case NamedPipeSession::Reading:
                    case NamedPipeSession::Writing:
                        keep = true;
                        break;
                    case NamedPipeSession::Closed:
                        break;
                }
            }
        }
        pending = keep ? std::next(pending) : mNotifications.erase(pending);
    }
}

void NamedPipeServer::DeliverPostedMessages()
{
    std::lock_guard<std::mutex> lock(mPostedLock);
    if (mHandler)
    {
        for (const auto& [source, text] : mPosted)
        {
            const std::shared_ptr<Session> session = std::make_shared<DummySession>(source);
            mHandler(session, text, false);
        }
    }
    mPosted.clear();
}

// Under the session table's lock.
void NamedPipeServer::AcceptClients()
{
    for (int attempt = 0; attempt < kAcceptsPerPass && ConnectedCount() < kMaxSessions; ++attempt)
    {
        int descriptor = -1;
        const auto accepted = mSocket.Accept(descriptor);
        if (accepted == ListeningSocket::Accepted::None)
        {
            return;
        }
        if (accepted == ListeningSocket::Accepted::Refused)
        {
            continue;
        }
        ++mSessionCounter;
        auto session = std::make_shared<NamedPipeSession>(
            static_cast<std::int64_t>(mSessionCounter), mName, mHandler, descriptor);
        const auto reusable =
            std::find_if(mSessions.begin(), mSessions.end(),
                         [](const auto& entry)
                         { return !entry || entry->GetState() == NamedPipeSession::Closed; });
        if (reusable != mSessions.end())
        {
            *reusable = std::move(session);
        }
        else
        {
            mSessions.push_back(std::move(session));
        }
    }
}

void NamedPipeServer::CloseEverything()
{
    std::lock_guard<std::mutex> lock(mSessionsLock);
    for (const auto& session : mSessions)
    {
        if (session)
        {
            session->Close();
        }
    }
    mSessions.clear();
    mSocket.Close();
}

// Under the session table's lock.
std::size_t NamedPipeServer::ConnectedCount() const
{
    return static_cast<std::size_t>(std::count_if(mSessions.begin(), mSessions.end(),
                                                  [](const auto& session)
                                                  {
                                                      if (!session)
                                                      {
                                                          return false;
                                                      }
                                                      const auto state = session->GetState();
                                                      return state == NamedPipeSession::Reading ||
                                                             state == NamedPipeSession::Writing ||
                                                             state == NamedPipeSession::Written;
                                                  }));
}

void NamedPipeServer::Wake() const
{
    if (mWakeDescriptor >= 0)
    {
        const std::uint64_t one = 1;
        // A full counter already wakes the listener.
        [[maybe_unused]] const ssize_t written = ::write(mWakeDescriptor, &one, sizeof(one));
    }
}

void NamedPipeServer::DrainWake() const
{
    if (mWakeDescriptor >= 0)
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(mWakeDescriptor, &count, sizeof(count));
    }
}
} // namespace Kestavo::IPC
