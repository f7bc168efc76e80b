#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace Kestavo::JuceKestavoLib::Performance
{
class PerformanceManagerImpl;

/**
 * The process-wide collector thread "PerformanceManagers": while at least one recorder is
 * registered it passes over them every millisecond, draining their rings and updating their
 * summaries. A pass only tries the mutex, so registration (which waits for it) never races a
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
    std::atomic<bool> mRunning{false};
};
} // namespace Kestavo::JuceKestavoLib::Performance
