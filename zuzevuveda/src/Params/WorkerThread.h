#pragma once

#include "CLog.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace Kestavo
{
// One background thread that sleeps until its owner wakes it, then runs the owner's work once.
// Wakes that arrive while the work runs are folded into one more run. The owner (which may derive
// from this class) must call Stop before its own members go, since the work runs on the owner.
template <class Owner> class WorkerThread
{
public:
    using Work = void (Owner::*)();

    WorkerThread(Owner& owner, Work work)
        : mOwner(owner)
        , mWork(work)
    {
    }

    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    virtual ~WorkerThread() { Stop(); }

    // Stops a running thread, then starts a new one named name (15 characters are kept). Throws
    // std::system_error when the thread cannot be started. @thread message
    void Start(const std::string& name)
    {
        Stop();
        mStop.store(false);
        mThread = std::thread([this, name] { Run(name); });
    }

    // Makes the work run (once more after the current run, when it is running). @thread any
    void Wake()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mWake.store(true);
        mCondition.notify_one();
    }

    // Nothing when no thread runs. Otherwise wakes the thread, which runs the work once more (the
    // owner reads IsStopRequested to return at once), and joins it. Throws std::system_error when
    // called from the worker itself. @thread message
    void Stop()
    {
        if (!mThread.joinable())
        {
            return;
        }
        mStop.store(true);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mWake.store(true);
            mCondition.notify_one();
        }
        mThread.join();
        mThread = std::thread();
    }

    // Whether Stop was asked; the work reads it to return early. @thread any
    bool IsStopRequested() const { return mStop.load(); }

    bool IsRunning() const { return mThread.joinable(); }

private:
    void Run(const std::string& name)
    {
        SetCurrentThreadName(name);
        std::unique_lock<std::mutex> lock(mMutex);
        while (!mStop.load())
        {
            mCondition.wait(lock, [this] { return mWake.load(); });
            mWake.store(false);
            lock.unlock();
            (mOwner.*mWork)();
            lock.lock();
        }
    }

    Owner& mOwner;
    Work mWork;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::mutex mMutex;
    std::condition_variable mCondition;
    std::atomic<bool> mWake{false};
};
} // namespace Kestavo
