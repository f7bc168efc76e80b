#include "performance/PerformanceManagersThread.h"

#include "CLog.h"
#include "performance/PerformanceManagerImpl.h"

#include <algorithm>
#include <chrono>

namespace Kestavo::JuceKestavoLib::Performance
{
namespace
{
// Created when the module loads, so the thread object outlives every recorder.
[[maybe_unused]] PerformanceManagersThread& gThread = PerformanceManagersThread::Get();
} // namespace

PerformanceManagersThread& PerformanceManagersThread::Get()
{
    static PerformanceManagersThread instance;
    return instance;
}

PerformanceManagersThread::~PerformanceManagersThread()
{
    std::lock_guard<std::mutex> lock(mMutex);
    StopLocked();
}

void PerformanceManagersThread::Register(PerformanceManagerImpl* manager)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mManagers.push_back(manager);
    if (mManagers.size() == 1 && !mThread.joinable())
    {
        mStop.store(false);
        // Running from here on, so a recorder made now reports itself enabled at once.
        mRunning.store(true, std::memory_order_release);
        mThread = std::thread([this] { Run(); });
    }
}

void PerformanceManagersThread::Unregister(PerformanceManagerImpl* manager)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mManagers.erase(std::remove(mManagers.begin(), mManagers.end(), manager), mManagers.end());
    if (mManagers.empty())
    {
        StopLocked();
    }
}

void PerformanceManagersThread::StopLocked()
{
    if (mThread.joinable())
    {
        // The thread only tries the mutex, so joining while holding it cannot deadlock.
        mStop.store(true);
        Wake();
        mThread.join();
    }
    mRunning.store(false, std::memory_order_release);
}

void PerformanceManagersThread::Wake()
{
    {
        std::lock_guard<std::mutex> lock(mWakeMutex);
        mWakeAsked = true;
    }
    mWakeCondition.notify_all();
}

void PerformanceManagersThread::Run()
{
    SetCurrentThreadName("PerformanceManagers");
    while (!mStop.load())
    {
        bool collecting = false;
        if (mMutex.try_lock())
        {
            for (PerformanceManagerImpl* manager : mManagers)
            {
                manager->DrainQueues();
                // The summary period is 0 ms: every pass updates them.
                manager->UpdateSummaries();
                collecting = collecting || manager->IsCollecting();
            }
            mMutex.unlock();
        }
        else
        {
            // Registration holds the mutex: look again soon.
            collecting = true;
        }
        std::unique_lock<std::mutex> lock(mWakeMutex);
        mWakeCondition.wait_for(lock, std::chrono::milliseconds(collecting ? 1 : kRestPeriodMs),
                                [this] { return mWakeAsked || mStop.load(); });
        mWakeAsked = false;
    }
    mRunning.store(false, std::memory_order_release);
}
} // namespace Kestavo::JuceKestavoLib::Performance
