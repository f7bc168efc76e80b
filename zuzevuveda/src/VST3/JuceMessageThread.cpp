#include "VST3/JuceMessageThread.h"

#include "CLog.h"
#include "VST3/X11QueuedEvents.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <mutex>
#include <pluginterfaces/gui/iplugview.h>
#include <thread>

namespace juce
{
// JUCE's own dispatch of one pending message (juce_linux_Messaging.cpp).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace Kestavo::ZuzevuvEda
{
namespace
{
class PrivateMessageThread
{
public:
    void Start()
    {
        if (mThread.joinable())
        {
            return;
        }
        mStop.store(false);
        std::unique_lock<std::mutex> lock(mStartMutex);
        mStarted = false;
        mThread = std::thread([this] { Run(); });
        mStartCondition.wait(lock, [this] { return mStarted; });
    }

    void Stop()
    {
        if (!mThread.joinable())
        {
            return;
        }
        mStop.store(true);
        Wake();
        // Ends the thread's sleep in JUCE's wait, where the condition does not reach.
        juce::MessageManager::callAsync([] {});
        mThread.join();
    }

    bool IsRunning() const { return mRunning.load(); }

    /**
     * Another thread is about to take the message manager's lock, which waits until this thread
     * dispatches the lock's message: the thread stops pausing between empty dispatches until
     * EndLockWait. A host calls the controller from its own thread thousands of times while it
     * opens an instance (every parameter's value), so each pause would be paid as many times.
     * @thread any
     */
    void BeginLockWait()
    {
        mLockWaiters.fetch_add(1);
        Wake();
    }

    /** @thread any */
    void EndLockWait() { mLockWaiters.fetch_sub(1); }

private:
    void Run()
    {
        SetCurrentThreadName("Kestavo Messages");
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        mRunning.store(true);
        {
            std::lock_guard<std::mutex> lock(mStartMutex);
            mStarted = true;
        }
        mStartCondition.notify_all();
        while (!mStop.load())
        {
            try
            {
                // Events a round trip left in Xlib's queue count as pending: their socket
                // has nothing more to show.
                if (!juce::dispatchNextMessageOnSystemQueue(true) && !ServeQueuedX11Events())
                {
                    if (mLockWaiters.load() > 0)
                    {
                        // The lock's message is being posted: look again at once.
                        std::this_thread::yield();
                        continue;
                    }
                    if (!HasWindowsOnTheDesktop())
                    {
                        // Nothing of the module's is on the screen, so no event waits in Xlib's
                        // queue: sleep in JUCE's own wait on its descriptors until a message
                        // comes (a timer's callback, a lock, Stop's wake-up). An instance at
                        // rest then costs this thread nothing.
                        juce::dispatchNextMessageOnSystemQueue(false);
                        continue;
                    }
                    std::unique_lock<std::mutex> lock(mWakeMutex);
                    mWake.wait_for(lock, std::chrono::milliseconds(1),
                                   [this] { return mStop.load() || mLockWaiters.load() > 0; });
                }
            }
            catch (const std::exception& error)
            {
                CLog::Log("internal", LogLevel::Error,
                          "exception in a JUCE message: ", error.what());
            }
            catch (...)
            {
                CLog::Log("internal", LogLevel::Error, "exception in a JUCE message");
            }
        }
        mRunning.store(false);
    }

    void Wake()
    {
        // Taken so that a wait between its test and its sleep cannot miss the notification.
        {
            std::lock_guard<std::mutex> lock(mWakeMutex);
        }
        mWake.notify_all();
    }

    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<int32_t> mLockWaiters{0};
    std::mutex mWakeMutex;
    std::condition_variable mWake;
    std::atomic<bool> mRunning{false};
    std::mutex mStartMutex;
    std::condition_variable mStartCondition;
    bool mStarted = false;
};

/** Serves JUCE's file descriptors when the host's run loop reports them readable. */
class HostEventHandler : public Steinberg::Linux::IEventHandler,
                         private juce::LinuxEventLoopInternal::Listener
{
public:
    HostEventHandler() { juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*this); }

    ~HostEventHandler() override
    {
        Reattach(nullptr);
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*this);
    }

    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override
    {
        try
        {
            auto* manager = juce::MessageManager::getInstance();
            if (!manager->isThisTheMessageThread())
            {
                manager->setCurrentThreadAsMessageThread();
            }
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
            // The host calls again only when a socket turns readable: the events that the
            // callback's own round trips read into Xlib's queue are served now.
            ServeQueuedX11Events();
        }
        catch (...)
        {
            CLog::Log("internal", LogLevel::Error, "exception while serving a JUCE event");
        }
    }

    /** Registers every JUCE descriptor with `loop` (after unregistering from the previous one). */
    void Reattach(Steinberg::Linux::IRunLoop* loop)
    {
        if (mLoop != nullptr)
        {
            mLoop->unregisterEventHandler(this);
        }
        mLoop = loop;
        if (mLoop != nullptr)
        {
            for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            {
                mLoop->registerEventHandler(this, fd);
            }
        }
    }

    Steinberg::Linux::IRunLoop* GetLoop() const { return mLoop; }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(interfaceId, Steinberg::FUnknown::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(interfaceId, Steinberg::Linux::IEventHandler::iid))
        {
            addRef();
            *obj = static_cast<Steinberg::Linux::IEventHandler*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    // Owned by the module state: the host's references do not decide its lifetime.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }

    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    void fdCallbacksChanged() override { Reattach(mLoop); }

    Steinberg::Linux::IRunLoop* mLoop = nullptr;
};

/**
 * Serves the events that a round trip of another thread on JUCE's connection (the OpenGL render
 * thread's swaps) read into Xlib's queue, wherever the message thread's loop runs. The private
 * thread and the host's run loop serve them after each dispatch, but a modal loop (a menu shown
 * from a click) runs JUCE's own loop inside that dispatch until it closes: without this, a menu
 * would neither paint nor take a key until the server sent something more. @thread message
 */
class QueuedEventsTimer : private juce::Timer
{
public:
    QueuedEventsTimer() { startTimer(kIntervalMs); }

    ~QueuedEventsTimer() override { stopTimer(); }

    QueuedEventsTimer(const QueuedEventsTimer&) = delete;
    QueuedEventsTimer& operator=(const QueuedEventsTimer&) = delete;

private:
    // About a frame: what a user waits at most for a menu's paint or the key typed into it.
    static constexpr int kIntervalMs = 15;

    // Outside a modal loop the private thread and the host's run loop serve the queue after each
    // dispatch: the timer only looks now and then whether a menu or a dialog has come (and,
    // with nothing of the module's on the screen, whether a window has).
    static constexpr int kWindowIntervalMs = 100;
    static constexpr int kRestIntervalMs = 500;

    void timerCallback() override
    {
        try
        {
            const int interval =
                !HasWindowsOnTheDesktop() ? kRestIntervalMs
                : juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0
                    ? kIntervalMs
                    : kWindowIntervalMs;
            if (getTimerInterval() != interval)
            {
                startTimer(interval);
            }
            ServeQueuedX11Events();
        }
        catch (...)
        {
            CLog::Log("internal", LogLevel::Error, "exception while serving queued X events");
        }
    }
};

struct ModuleMessageState
{
    /**
     * JUCE's list of the objects it deletes at shut-down is a static made with the first of them.
     * Made here first, it is destroyed after this state, whose destructor may still shut JUCE
     * down.
     */
    ModuleMessageState()
    {
        struct First : juce::DeletedAtShutdown
        {
        };

        const First first;
    }

    /**
     * Destroyed with the module's static objects, at process exit or when the module is unloaded,
     * also while controllers are still open (a host that quits without closing every instance).
     * The private thread stops first: it dispatches JUCE's messages, whose objects go next, and a
     * std::thread still running here would end the process. The host's run loop may be gone
     * already, so the handler is left registered with it rather than unregistered.
     *
     * With users left, JUCE's timer thread still runs and takes its static lock, which JUCE's
     * static objects destroy after this one (they were made when the module was loaded): JUCE
     * is shut down here as the last user's removal does. Not while a window of the module is on
     * the desktop: its OpenGL render thread may still draw on JUCE's X connection.
     */
    ~ModuleMessageState()
    {
        thread.Stop();
        static_cast<void>(handler.release());
        if (users > 0 && !HasWindowsOnTheDesktop())
        {
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
            queuedEvents.reset();
            juce::DeletedAtShutdown::deleteAll();
            juce::MessageManager::deleteInstance();
            return;
        }
        // JUCE's timer thread may be gone with the other shut-down objects already.
        static_cast<void>(queuedEvents.release());
    }

    std::mutex mutex;
    int32_t users = 0;
    PrivateMessageThread thread;
    std::map<Steinberg::Linux::IRunLoop*, int> runLoops;
    std::unique_ptr<HostEventHandler> handler;
    std::unique_ptr<QueuedEventsTimer> queuedEvents;
};

ModuleMessageState& State()
{
    static ModuleMessageState state;
    return state;
}
} // namespace

void JuceMessageThread::AddUser()
{
    ModuleMessageState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.users++ == 0)
    {
        juce::MessageManager::getInstance();
        state.thread.Start();
        state.queuedEvents = std::make_unique<QueuedEventsTimer>();
    }
}

void JuceMessageThread::RemoveUser()
{
    ModuleMessageState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.users <= 0 || --state.users > 0)
    {
        return;
    }
    state.handler.reset();
    state.runLoops.clear();
    state.thread.Stop();
    // The last user: JUCE's shut-down objects and the message manager go with it. The timer
    // goes once nothing dispatches its callback any more, before JUCE's timer thread.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    state.queuedEvents.reset();
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
}

int32_t JuceMessageThread::GetUserCount()
{
    ModuleMessageState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.users;
}

bool JuceMessageThread::IsPrivateThreadRunning()
{
    return State().thread.IsRunning();
}

bool JuceMessageThread::IsMessageThreadOrLocked()
{
    return juce::MessageManager::existsAndIsLockedByCurrentThread();
}

void JuceMessageThread::AttachHostRunLoop(Steinberg::Linux::IRunLoop* runLoop)
{
    if (runLoop == nullptr)
    {
        return;
    }
    ModuleMessageState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.users == 0)
    {
        return;
    }
    if (state.runLoops[runLoop]++ > 0)
    {
        return;
    }
    if (state.runLoops.size() == 1)
    {
        state.thread.Stop();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        state.handler = std::make_unique<HostEventHandler>();
        state.handler->Reattach(runLoop);
    }
}

void JuceMessageThread::DetachHostRunLoop(Steinberg::Linux::IRunLoop* runLoop)
{
    ModuleMessageState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.runLoops.find(runLoop);
    if (found == state.runLoops.end() || --found->second > 0)
    {
        return;
    }
    const bool wasServing = state.handler != nullptr && state.handler->GetLoop() == runLoop;
    state.runLoops.erase(found);
    if (state.runLoops.empty())
    {
        state.handler.reset();
        if (state.users > 0)
        {
            state.thread.Start();
        }
    }
    else if (wasServing && state.handler != nullptr)
    {
        state.handler->Reattach(state.runLoops.begin()->first);
    }
}

ScopedMessageThreadAccess::ScopedMessageThreadAccess()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager != nullptr && !manager->currentThreadHasLockedMessageManager() &&
        JuceMessageThread::IsPrivateThreadRunning())
    {
        PrivateMessageThread& thread = State().thread;
        thread.BeginLockWait();
        mLock = std::make_unique<juce::MessageManagerLock>();
        thread.EndLockWait();
    }
}

ScopedMessageThreadAccess::~ScopedMessageThreadAccess() = default;
} // namespace Kestavo::ZuzevuvEda
