#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Kestavo::JuceKestavoLib::Performance
{
class PerformanceManagerImpl;

/**
 * The process-wide collector thread "PerformanceManagers": while at least one recorder is
 * registered it passes over them, draining their rings and updating their summaries. While a
 * recorder collects (a recording runs, or its summaries are on) it passes every millisecond;
 * otherwise it waits kRestPeriodMs between passes, or until Wake, so that instances at rest cost
 * it nothing: the histories still follow what the rings hold, which no block size fills within
 * that time. A pass only tries the mutex, so registration (which waits for it) never races a
 * pass over a recorder that is going away. @thread any
 */
class PerformanceManagersThread
{
public:
    static PerformanceManagersThread& Get();

    /** The first registration starts the thread. */
    void Register(PerformanceManagerImpl* manager);
    /** The last unregistration stops the thread and waits for it. */
    void Unregister(PerformanceManagerImpl* manager);

    /** The longest wait between two passes while no recorder collects. */
    static constexpr int kRestPeriodMs = 250;

    /** A recorder has begun to collect: the next pass comes at once. */
    void Wake();

    /** True from the start of the thread's loop to its end. */
    bool IsRunning() const { return mRunning.load(std::memory_order_acquire); }

    ~PerformanceManagersThread();

private:
    PerformanceManagersThread() = default;
    void Run();
    void StopLocked();

    std::mutex mMutex;
    std::vector<PerformanceManagerImpl*> mManagers;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::mutex mWakeMutex;
    std::condition_variable mWakeCondition;
    bool mWakeAsked = false; // guarded by mWakeMutex
    std::atomic<bool> mRunning{false};
};
} // namespace Kestavo::JuceKestavoLib::Performance
