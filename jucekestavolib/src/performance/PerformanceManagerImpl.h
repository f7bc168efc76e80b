#pragma once

#include "performance/IPerformanceManager.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::Performance
{
/**
 * The recorder behind IPerformanceManager. Each channel (audio, frames) has a single-producer
 * single-consumer ring of 4097 places that the process-wide collector thread
 * ("PerformanceManagers") drains into a short history and, while a recording runs, into the
 * recording. `mLock` guards everything but the rings; the collector takes its own mutex before
 * `mLock`, never the other way round.
 *
 * Construction registers the recorder with the collector thread (the first one starts it);
 * destruction unregisters it (the last one stops the thread and waits for it).
 */
class PerformanceManagerImpl : public IPerformanceManager
{
public:
    static constexpr std::size_t kRingPlaces = 4097;
    static constexpr std::size_t kInitialHistoryCapacity = 100;
    static constexpr std::size_t kRecordingReserve = 1048576;

    PerformanceManagerImpl();
    ~PerformanceManagerImpl() override;

    PerformanceManagerImpl(const PerformanceManagerImpl&) = delete;
    PerformanceManagerImpl& operator=(const PerformanceManagerImpl&) = delete;

    void SetSummaryEnabled(bool enabled) override;
    bool IsEnabled() const override;
    bool PushAudioStatistics(const AudioStatistics& statistics) noexcept override;
    Summary GetAudioSummary() const override;
    std::size_t GetAudioHistoryCapacity() const override;
    std::size_t GetAudioHistory(AudioStatistics* out, std::size_t maxCount) const override;
    bool IsCollectorRunning() const override;
    bool PushFrameStatistics(const FrameStatistics& statistics) noexcept override;
    Summary GetFrameSummary() const override;
    std::size_t GetFrameHistory(FrameStatistics* out) const override;
    void SetNamedValue(const std::string& name, const std::string& unit, float value) override;
    bool GetNamedValue(const std::string& name, std::string& unit, float& value) const override;
    void ClearNamedValues() override;
    bool GetMemoryInfo(MemoryInfo& info) const override;
    void StartRecording(const std::string& name) override;
    void StopRecording() override;
    void DumpReport(const char* path, const ReportOptions& options) override;

    /** Moves the ring records into the histories (and recordings). @thread collector */
    virtual void DrainQueues();
    /** Refreshes the summaries when enabled. @thread collector */
    virtual void UpdateSummaries();

    /** The report text as DumpReport writes it; `date` replaces the local time when not empty. */
    std::string BuildReport(const ReportOptions& options, const std::string& date = {});

private:
    template <typename Record> struct Ring
    {
        std::array<Record, kRingPlaces> places{};
        std::atomic<std::size_t> write{0};
        std::atomic<std::size_t> read{0};

        bool Push(const Record& record) noexcept;
    };

    template <typename Record> struct Channel
    {
        Ring<Record> ring;
        std::deque<Record> history;
        std::size_t historyCapacity = kInitialHistoryCapacity;
        Summary summary{};
        std::vector<Record> recording;
    };

    std::string BuildReportLocked(const ReportOptions& options, const std::string& date) const;

    /** Drains one channel; gives the records taken. Caller holds mLock. */
    template <typename Record> std::size_t DrainChannel(Channel<Record>& channel, bool recording);

    mutable std::mutex mLock;
    bool mSummaryEnabled = false;
    bool mCollectionEnabled = true;
    std::string mRecordingName;
    std::string mStoppedRecordingName;
    Channel<AudioStatistics> mAudio;
    Channel<FrameStatistics> mFrames;
    std::vector<std::pair<std::string, NamedValue>> mNamedValues; // insertion order
    std::atomic<bool> mFirstPaintPending{true};
};

/** Seconds since the plug-in module was loaded (a static initialiser takes the time). */
double GetSecondsSinceModuleLoad();
} // namespace Kestavo::JuceKestavoLib::Performance
