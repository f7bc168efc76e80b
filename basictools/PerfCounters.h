#pragma once

#include "CSingleton.h"
#include "PerfSettings.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace Kestavo
{
class PerfLogger;

/** A copy of one counter's statistics over a period. */
struct PerfStatValues
{
    bool mRatio = false;
    /** Duration counters: nanoseconds. Ratio counters: sample / budget. */
    double mMin = 0.0;
    double mMax = 0.0;
    double mSum = 0.0;
    uint32_t mAboveBudget = 0;
    uint32_t mCount = 0;
};

/**
 * One group of named counters, registered with PerfLogger::Register and owned by the registering
 * code. Start, Stop, AddSample and SetBudget run on the audio thread: they take no lock and
 * allocate nothing; when the logger is disabled they only clear the counter.
 */
class PerfCounters
{
public:
    /** Histogram bins: 0..19 bars, kAboveBin above the range, kBelowBin below it. */
    static constexpr size_t kBinCount = 22;
    static constexpr size_t kAboveBin = 20;
    static constexpr size_t kBelowBin = 21;

    ~PerfCounters();

    PerfCounters(const PerfCounters&) = delete;
    PerfCounters& operator=(const PerfCounters&) = delete;

    /** @thread audio */
    void Start(size_t index) noexcept;

    /** Adds the time since Start to the counter's accumulated time and stops it. @thread audio */
    void Pause(size_t index) noexcept;

    /** Records accumulated time plus the time since Start as one sample. @thread audio */
    void Stop(size_t index) noexcept;

    /** Records one sample of `nanoseconds`. @thread audio */
    void AddSample(size_t index, int64_t nanoseconds) noexcept;

    /** A budget > 0 turns the counter into a ratio counter (sample / budget). @thread audio */
    void SetBudget(size_t index, int64_t nanoseconds) noexcept;

    /** @thread any */
    void Rename(size_t index, const std::string& name);

    std::string GetName(size_t index) const;

    /** The line the report prints above the group's counters; empty prints none. @thread any */
    void SetTitle(const std::string& title);

    std::string GetTitle() const;

    size_t GetCounterCount() const { return mCounters.size(); }

    bool IsEnabled() const { return mEnabled; }

    bool IsHistogramOn() const { return mHistogramOn; }

    /** Microseconds per time-stamp-counter tick, measured when the process registers its first
        group (a 10 ms sleep) and shared by every later group. */
    double GetTickFactor() const { return mTickFactor; }

    /** How many times this process has measured the tick factor (once, after a registration). */
    static int GetCalibrationCount();

    /** Statistics of a counter in buffer 0 or 1. */
    PerfStatValues GetStat(int buffer, size_t index) const;

    /** The histogram block of buffer 0 or 1. */
    std::array<uint32_t, kBinCount> GetHistogram(int buffer) const;

    /** The histogram settings the group uses (the logger's, with the ranges ordered). */
    const PerfSettings& GetHistogramSettings() const { return mHistogram; }

    /** Longest counter name, in bytes. */
    size_t GetLongestName() const;

    /** Resets buffer `buffer` to fresh statistics and an empty histogram. @thread worker */
    void ResetBuffer(int buffer);

    /** Prints the counters and histogram of `buffer`; gives whether anything was printed. */
    bool Print(std::ostream& out, size_t nameWidth, int buffer) const;

    /** Draws a histogram of 22 counts as the settings ask. */
    static void DrawHistogram(std::ostream& out, const std::array<uint32_t, kBinCount>& counts,
                              const std::string& name, bool ratio, const PerfSettings& settings);

private:
    friend class PerfLogger;

    struct Stat
    {
        std::atomic<bool> mRatio{false};
        std::atomic<int64_t> mMinTime{0};
        std::atomic<int64_t> mMaxTime{0};
        std::atomic<int64_t> mSumTime{0};
        std::atomic<double> mMinRatio{0.0};
        std::atomic<double> mMaxRatio{0.0};
        std::atomic<double> mSumRatio{0.0};
        std::atomic<uint32_t> mAboveBudget{0};
        std::atomic<uint32_t> mCount{0};

        void ResetDuration();
        void ResetRatio();
    };

    struct Counter
    {
        std::string mName;
        std::atomic<uint64_t> mStartTick{0};
        std::atomic<int64_t> mAccumulated{0};
        std::atomic<int64_t> mBudget{0};
    };

    PerfCounters(const std::vector<std::string>& names, const std::atomic<int>& currentBuffer,
                 bool enabled);

    void ClearCounter(Counter& counter) noexcept;

    CRefCountedSingleton<PerfLogger> mLoggerReference;
    const std::atomic<int>& mCurrentBuffer;
    std::vector<std::unique_ptr<Counter>> mCounters;
    std::array<std::vector<std::unique_ptr<Stat>>, 2> mStats;
    std::array<std::array<std::atomic<uint32_t>, kBinCount>, 2> mHistograms{};
    double mTickFactor = 0.0;
    bool mEnabled = false;
    size_t mHistogramIndex = 0;
    bool mHistogramOn = false;
    PerfSettings mHistogram;
    std::string mTitle; // guarded by mMutex
    mutable std::mutex mMutex;
};
} // namespace Kestavo
