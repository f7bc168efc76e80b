#pragma once

#include "performance/IPerformanceManager.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace Kestavo::JuceKestavoLib::Performance
{
/**
 * The recorder behind IPerformanceManager. Each channel (audio, frames) has a single-producer
 * single-consumer ring of 4097 places that the process-wide collector thread
 * ("PerformanceManagers") drains into a short history and, while a recording runs, into the
 * recording. The audio ring's places are written at construction, so that the audio thread's
 * pushes take no page faults; the frame ring's are brought in by the editor's render thread as
 * it pushes, so that an instance without an editor spends no memory on them. `mLock` guards
 * everything but the rings; the collector takes its own mutex before `mLock`, never the other way
 * round.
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

    /** True while a recording runs or the summaries are on: the collector then passes every
        millisecond. @thread any */
    bool IsCollecting() const;

    /** The report text as DumpReport writes it; `date` replaces the local time when not empty. */
    std::string BuildReport(const ReportOptions& options, const std::string& date = {});

private:
    /**
     * The places are raw bytes a record is copied into and out of, left unwritten until
     * WriteCells or the producer's first pass: a ring that no producer fills costs no memory.
     */
    template <typename Record> struct Ring
    {
        static_assert(std::is_trivially_copyable_v<Record>);

        alignas(Record) std::byte places[kRingPlaces * sizeof(Record)];
        std::atomic<std::size_t> write{0};
        std::atomic<std::size_t> read{0};

        /** Zero-fills the places, for a producer that must take no page faults. */
        void WriteCells() noexcept;
        bool Push(const Record& record) noexcept;
        Record Get(std::size_t index) const noexcept;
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
