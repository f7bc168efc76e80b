#pragma once

#include "performance/PerformanceRecords.h"

#include <cstddef>
#include <string>

namespace Kestavo::JuceKestavoLib::Performance
{
/**
 * The performance recorder of one plug-in instance: lock-free intake of audio-block and frame
 * statistics, named values (start-up durations, timer lifetimes), recordings and JSON reports.
 * Producers: the audio thread pushes audio statistics, the editor's render thread frame
 * statistics (one producer each); everything else may come from any thread.
 */
class IPerformanceManager
{
public:
    /** @thread any */
    virtual void SetSummaryEnabled(bool enabled) = 0;
    /** Collection is on and the process-wide collector thread runs. @thread any */
    virtual bool IsEnabled() const = 0;
    /** False (the record is lost) when the ring holds 4096 unread records. @thread audio */
    virtual bool PushAudioStatistics(const AudioStatistics& statistics) noexcept = 0;
    /** @thread any */
    virtual Summary GetAudioSummary() const = 0;
    virtual std::size_t GetAudioHistoryCapacity() const = 0;
    /** The newest min(maxCount, size) records, oldest first; gives the history size. */
    virtual std::size_t GetAudioHistory(AudioStatistics* out, std::size_t maxCount) const = 0;
    virtual bool IsCollectorRunning() const = 0;
    /** False (the record is lost) when the ring is full. @thread render */
    virtual bool PushFrameStatistics(const FrameStatistics& statistics) noexcept = 0;
    virtual Summary GetFrameSummary() const = 0;
    /** Every frame history record, oldest first; `out` has room for 100. Gives the size. */
    virtual std::size_t GetFrameHistory(FrameStatistics* out) const = 0;
    /** At most two characters of `unit` are kept. @thread any */
    virtual void SetNamedValue(const std::string& name, const std::string& unit, float value) = 0;
    /** False (outputs untouched) when no value of that name was set. */
    virtual bool GetNamedValue(const std::string& name, std::string& unit, float& value) const = 0;
    virtual void ClearNamedValues() = 0;
    /** False with both zero when the counters cannot be read. */
    virtual bool GetMemoryInfo(MemoryInfo& info) const = 0;
    virtual void StartRecording(const std::string& name) = 0;
    virtual void StopRecording() = 0;
    /** Writes the report to `path`, or to the log when `path` is null or empty. */
    virtual void DumpReport(const char* path, const ReportOptions& options) = 0;

    virtual ~IPerformanceManager() = default;
};
} // namespace Kestavo::JuceKestavoLib::Performance
