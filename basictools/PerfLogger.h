#pragma once

#include "CSingleton.h"
#include "PerfCounters.h"
#include "PerfSettings.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo
{
/**
 * Measures named stretches of code (mostly on the audio thread) and prints statistics to standard
 * output every two seconds from its own thread "PerfLogger". Switched on by PERF_LOGGER=1 (the
 * environment wins over "log.conf"); when off, counters cost one test per sample and nothing
 * prints. Lives while some group holds a reference.
 */
class PerfLogger : public CSingleton<PerfLogger>
{
public:
    ~PerfLogger() override;

    /**
     * Registers a group of counters; the counter named by PERF_HISTO gets the histogram. The first
     * group of an enabled logger starts the worker thread.
     * @thread message
     */
    static std::unique_ptr<PerfCounters> Register(const std::vector<std::string>& names);

    const PerfSettings& GetSettings() const { return mSettings; }

    /** Number of periods run so far. @thread any */
    int64_t GetPeriodCount() const { return mPeriods.load(std::memory_order_acquire); }

    /** Whether the worker thread runs. */
    bool IsThreadRunning() const;

    /**
     * One period of the worker: resets and swaps the statistics buffers, waits `settleMs` for
     * recordings in flight, then prints every group from the retired buffer to `out`. Gives whether
     * anything was printed. The worker calls it; tests may call it with settleMs 0.
     */
    bool RunPeriod(std::ostream& out, int settleMs = 1);

    /**
     * Settings used instead of the environment and "log.conf" by the next logger made (nullopt
     * goes back to reading them). For tests.
     */
    static void OverrideSettings(std::optional<PerfSettings> settings);

private:
    friend class CSingleton<PerfLogger>;
    friend class PerfCounters;
    PerfLogger();

    void Add(PerfCounters* group);
    void Remove(PerfCounters* group);
    void StartThread();
    void StopThread();
    void ThreadLoop();

    PerfSettings mSettings;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<int> mCurrentBuffer{0};
    std::atomic<int64_t> mPeriods{0};
    mutable std::mutex mMutex;
    std::mutex mSleepMutex;
    std::condition_variable mSleep;
    std::vector<PerfCounters*> mGroups;

    static inline std::mutex sOverrideMutex;
    static inline std::optional<PerfSettings> sOverride;
};
} // namespace Kestavo
