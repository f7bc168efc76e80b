/*
 * Carries audio-block and frame records from their producer threads to summaries and JSON reports.
 * A push copies a record into a lock-free ring; the collector's pass drains both rings into the
 * histories and the running recording, then recomputes the summaries. Getters and reports read
 * these under mLock and do not touch the rings, so they see a record only after a pass has drained
 * it. A recording is started, stopped and then dumped: stopping keeps its records and name until
 * the next start or a dump that clears them.
 */
#include "performance/PerformanceManagerImpl.h"

#include "AtomicFile.h"
#include "CLog.h"
#include "performance/PerformanceManagersThread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <unistd.h>

namespace Kestavo::JuceKestavoLib::Performance
{
namespace
{
constexpr const char* kPerformanceCategory = "performance";
constexpr const char* kSuiteName = "Veltrane V2";

// A steady clock, so that a change of the system time does not shift the elapsed seconds.
const std::chrono::steady_clock::time_point gModuleLoadTime = std::chrono::steady_clock::now();

/** Column c (0 to 6) of a record as a float; column 5 of an audio record is its sample count. */
float Column(const AudioStatistics& record, std::size_t column)
{
    switch (column)
    {
        case 0:
            return record.blockTime;
        case 1:
        case 2:
        case 3:
        case 4:
            // Column 1 is slotCosts[0] and column 4 is slotCosts[3].
            return record.slotCosts[column - 1];
        case 5:
            return static_cast<float>(record.sampleCount);
        default:
            return record.sampleRate;
    }
}

float Column(const FrameStatistics& record, std::size_t column)
{
    return record.values[column];
}

// Fills the summary in three groups of seven: minima from index 0, maxima from 7, means from 14.
// With fewer than seven columns the rest of each group is left as it was: five columns do not
// touch 5, 6, 12, 13, 19 and 20.
template <typename Record>
void Summarise(const std::deque<Record>& history, std::size_t columns, Summary& summary)
{
    // An empty history keeps the previous summary; going on would store the start values of the
    // search as minimum and maximum.
    if (history.empty())
    {
        return;
    }
    for (std::size_t c = 0; c < columns; ++c)
    {
        float minimum = std::numeric_limits<float>::max();
        // The search starts at -max() because numeric_limits::min() is the smallest positive
        // normal float, which would win over zero and negative values.
        float maximum = -std::numeric_limits<float>::max();
        float mean = 0.0f;
        float k = 0.0f;
        for (const Record& record : history)
        {
            const float v = Column(record, c);
            minimum = std::min(minimum, v);
            maximum = std::max(maximum, v);
            // Running mean, k being the number of records already in it. For 2, 4, 9: 2, then (1 x
            // 2 + 4) / 2 = 3, then (2 x 3 + 9) / 3 = 5.
            mean = (k * mean + v) / (k + 1.0f);
            k += 1.0f;
        }
        summary[c] = minimum;
        summary[7 + c] = maximum;
        summary[14 + c] = mean;
    }
}

/** Names and units go into JSON strings: quotes, backslashes and control characters are escaped
    so that any name still gives a valid document. */
void WriteString(std::ostream& out, const std::string& text)
{
    out << '"';
    for (const char c : text)
    {
        // Where char is signed, the bytes of a UTF-8 sequence are negative and would pass the test
        // for control characters; as unsigned they are 128 or more and go out unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            out << '\\' << c;
        }
        else if (byte < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", byte);
            out << escaped;
        }
        else
        {
            out << c;
        }
    }
    out << '"';
}

/** A non-finite number has no JSON form: it is written as null. */
void WriteNumber(std::ostream& out, float value)
{
    if (std::isfinite(value))
    {
        // The stream's default precision gives six significant digits: 1234567 is written as
        // 1.23457e+06.
        out << value;
    }
    else
    {
        out << "null";
    }
}

struct DataPoint
{
    std::string name;
    std::string unit;
    std::vector<float> values;
    // Set for counts: the values are then written as whole numbers, not in the six-digit form of
    // WriteNumber.
    bool integers = false;
};

/** The unit of a frame column the editor does not measure; such a point lists no value. */
constexpr const char* kNotMeasuredUnit = "not measured";

template <typename Record>
DataPoint MakeColumnPoint(const char* name, const char* unit, const std::vector<Record>& records,
                          std::size_t column)
{
    DataPoint point{name, unit, {}, false};
    point.values.reserve(records.size());
    for (const Record& record : records)
    {
        point.values.push_back(Column(record, column));
    }
    return point;
}

// Eight date digits, a hyphen and six time digits: 15 characters, which fit the buffer with their
// terminator.
std::string LocalDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's structure; localtime would share one static buffer between
    // threads.
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &local);
    return text;
}

// The unit is kept as two bytes without a terminator, so its length comes from the bytes that are
// not zero: 'm','s' gives 2, 's',0 gives 1 and 0,0 gives 0.
std::string UnitText(const NamedValue& value)
{
    const auto length = value.unit[1] != 0 ? 2u : (value.unit[0] != 0 ? 1u : 0u);
    return std::string(value.unit.data(), length);
}

/** Reads "VmRSS" and "VmHWM" (kB) from /proc/self/status. */
bool ReadProcessMemory(MemoryInfo& info)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    bool current = false;
    bool peak = false;
    while (std::getline(status, line))
    {
        unsigned long long kilobytes = 0;
        // The blank in the format matches any run of white space, including the tab and padding
        // after the colon.
        if (std::sscanf(line.c_str(), "VmRSS: %llu", &kilobytes) == 1)
        {
            info.current = kilobytes * 1024u;
            current = true;
        }
        else if (std::sscanf(line.c_str(), "VmHWM: %llu", &kilobytes) == 1)
        {
            info.peak = kilobytes * 1024u;
            peak = true;
        }
    }
    // One counter alone counts as a failure; info may then be half filled, which GetMemoryInfo
    // clears.
    return current && peak;
}
} // namespace

double GetSecondsSinceModuleLoad()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - gModuleLoadTime)
        .count();
}

template <typename Record> void PerformanceManagerImpl::Ring<Record>::WriteCells() noexcept
{
    std::memset(places, 0, sizeof(places));
}

// Producer side of the ring, for one thread per ring. The record is copied first and the write
// index published after it, so the collector never reads a place that is still being filled.
template <typename Record>
bool PerformanceManagerImpl::Ring<Record>::Push(const Record& record) noexcept
{
    const std::size_t index = write.load(std::memory_order_relaxed);
    const std::size_t next = (index + 1) % kRingPlaces;
    // One place stays free, because equal indices mean an empty ring. With read at 0 and write at
    // 4096, next is 4097 % 4097 = 0, so the ring is full with 4096 records.
    if (next == read.load(std::memory_order_acquire))
    {
        return false;
    }
    std::memcpy(places + index * sizeof(Record), &record, sizeof(Record));
    // Pairs with the acquire load in DrainChannel: a collector that sees the new index also sees
    // the record's bytes.
    write.store(next, std::memory_order_release);
    return true;
}

// The index must lie between the read and write positions the collector has loaded; nothing is
// checked here.
template <typename Record>
Record PerformanceManagerImpl::Ring<Record>::Get(std::size_t index) const noexcept
{
    Record record;
    std::memcpy(&record, places + index * sizeof(Record), sizeof(Record));
    return record;
}

PerformanceManagerImpl::PerformanceManagerImpl()
{
    mAudio.ring.WriteCells();
    // Comes last, because the collector may drain this recorder as soon as it is registered.
    PerformanceManagersThread::Get().Register(this);
}

PerformanceManagerImpl::~PerformanceManagerImpl()
{
    // Unregister needs the mutex the collector holds during a pass, so it waits for a running pass
    // to end; the members are destroyed only after that.
    PerformanceManagersThread::Get().Unregister(this);
}

void PerformanceManagerImpl::SetSummaryEnabled(bool enabled)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        mSummaryEnabled = enabled;
    }
    if (enabled)
    {
        // Ends the collector's rest at once, so that the first summaries do not wait for the rest
        // period to run out.
        PerformanceManagersThread::Get().Wake();
    }
}

bool PerformanceManagerImpl::IsCollecting() const
{
    std::lock_guard<std::mutex> lock(mLock);
    // A recording runs exactly while its name is not empty; there is no separate flag.
    return mSummaryEnabled || !mRecordingName.empty();
}

bool PerformanceManagerImpl::IsEnabled() const
{
    return mCollectionEnabled && IsCollectorRunning();
}

bool PerformanceManagerImpl::IsCollectorRunning() const
{
    return PerformanceManagersThread::Get().IsRunning();
}

bool PerformanceManagerImpl::PushAudioStatistics(const AudioStatistics& statistics) noexcept
{
    return mAudio.ring.Push(statistics);
}

bool PerformanceManagerImpl::PushFrameStatistics(const FrameStatistics& statistics) noexcept
{
    // The first frame with a GPU time other than zero sets the named value, and the flag then
    // keeps later frames away from it, even after ClearNamedValues. Relaxed order is enough, since
    // the flag is used by the render thread alone.
    if (mFirstPaintPending.load(std::memory_order_relaxed) &&
        statistics.values[FrameStatistics::kGpu] != 0.0f)
    {
        SetNamedValue("First onscreen paint", "s", static_cast<float>(GetSecondsSinceModuleLoad()));
        mFirstPaintPending.store(false, std::memory_order_relaxed);
    }
    return mFrames.ring.Push(statistics);
}

Summary PerformanceManagerImpl::GetAudioSummary() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mAudio.summary;
}

Summary PerformanceManagerImpl::GetFrameSummary() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mFrames.summary;
}

std::size_t PerformanceManagerImpl::GetAudioHistoryCapacity() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mAudio.historyCapacity;
}

// Copies the tail of the history but returns its full size, which can exceed the number copied:
// with 93 records and maxCount 10, the newest 10 are copied and 93 is returned. A null out just
// asks for the size.
std::size_t PerformanceManagerImpl::GetAudioHistory(AudioStatistics* out,
                                                    std::size_t maxCount) const
{
    std::lock_guard<std::mutex> lock(mLock);
    const std::size_t size = mAudio.history.size();
    const std::size_t count = std::min(maxCount, size);
    if (out != nullptr)
    {
        std::copy(mAudio.history.end() - static_cast<std::ptrdiff_t>(count), mAudio.history.end(),
                  out);
    }
    return size;
}

// Takes no maximum count: the frame channel keeps its initial capacity of 100, as DrainQueues
// adapts the audio channel's alone.
std::size_t PerformanceManagerImpl::GetFrameHistory(FrameStatistics* out) const
{
    std::lock_guard<std::mutex> lock(mLock);
    if (out != nullptr)
    {
        std::copy(mFrames.history.begin(), mFrames.history.end(), out);
    }
    return mFrames.history.size();
}

void PerformanceManagerImpl::SetNamedValue(const std::string& name, const std::string& unit,
                                           float value)
{
    std::lock_guard<std::mutex> lock(mLock);
    // A linear search over a vector keeps the values in the order they were first set, which is
    // their order in the report.
    auto entry = std::find_if(mNamedValues.begin(), mNamedValues.end(),
                              [&name](const auto& item) { return item.first == name; });
    if (entry == mNamedValues.end())
    {
        mNamedValues.emplace_back(name, NamedValue{});
        entry = mNamedValues.end() - 1;
    }
    NamedValue& named = entry->second;
    // Cleared first, so that going from "ms" to "s" leaves no second character behind.
    named.unit = {0, 0};
    std::memcpy(named.unit.data(), unit.data(), std::min<std::size_t>(unit.size(), 2));
    named.value = value;
    // The count stops at 65535 and does not wrap round to 0.
    if (named.count < 65535)
    {
        ++named.count;
    }
}

bool PerformanceManagerImpl::GetNamedValue(const std::string& name, std::string& unit,
                                           float& value) const
{
    std::lock_guard<std::mutex> lock(mLock);
    const auto entry = std::find_if(mNamedValues.begin(), mNamedValues.end(),
                                    [&name](const auto& item) { return item.first == name; });
    if (entry == mNamedValues.end())
    {
        return false;
    }
    unit = UnitText(entry->second);
    value = entry->second.value;
    return true;
}

void PerformanceManagerImpl::ClearNamedValues()
{
    std::lock_guard<std::mutex> lock(mLock);
    mNamedValues.clear();
}

// Takes no lock, so BuildReportLocked can call it while mLock is held.
bool PerformanceManagerImpl::GetMemoryInfo(MemoryInfo& info) const
{
    info = {};
    if (!ReadProcessMemory(info))
    {
        // Drops a counter that was read before the other one turned out to be missing.
        info = {};
        return false;
    }
    return true;
}

// The name must not be empty, since an empty name means that no recording runs. Records of an
// earlier recording are dropped, whether it is still running or already stopped.
void PerformanceManagerImpl::StartRecording(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (!mRecordingName.empty())
    {
        CLog::Log(kPerformanceCategory, LogLevel::Warning,
                  "Starting a new recording while another was active. Discarding previous with "
                  "name:",
                  mRecordingName);
    }
    mAudio.recording.clear();
    mFrames.recording.clear();
    mStoppedRecordingName.clear();
    mRecordingName = name;
    // Wake takes just the wake mutex, not the one held during a pass, so calling it under mLock
    // keeps the lock order.
    PerformanceManagersThread::Get().Wake();
}

void PerformanceManagerImpl::StopRecording()
{
    std::lock_guard<std::mutex> lock(mLock);
    if (mRecordingName.empty())
    {
        CLog::Log(kPerformanceCategory, LogLevel::Warning,
                  "Stopped recording, but no recording was started.");
    }
    // The records stay where they are; the name moves here to title the report.
    mStoppedRecordingName = mRecordingName;
    mRecordingName.clear();
}

// Consumer side of the ring, run by the collector. Each record goes to the history, whose oldest
// entries make way beyond the capacity, and to the recording if one runs.
template <typename Record>
std::size_t PerformanceManagerImpl::DrainChannel(Channel<Record>& channel, bool recording)
{
    // Loaded once, so the loop ends even while the producer keeps pushing; later records wait for
    // the next pass.
    const std::size_t write = channel.ring.write.load(std::memory_order_acquire);
    std::size_t read = channel.ring.read.load(std::memory_order_relaxed);
    std::size_t taken = 0;
    while (read != write)
    {
        const Record record = channel.ring.Get(read);
        if (recording)
        {
            if (channel.recording.empty())
            {
                // Reserves at the first record, on the collector thread, so that the vector does
                // not have to move its contents while it grows. A vector that was cleared still
                // has its capacity, and the call then changes nothing.
                channel.recording.reserve(kRecordingReserve);
            }
            channel.recording.push_back(record);
        }
        channel.history.push_back(record);
        while (channel.history.size() > channel.historyCapacity)
        {
            channel.history.pop_front();
        }
        read = (read + 1) % kRingPlaces;
        ++taken;
    }
    // Hands the places back to the producer after all copies are made. The release pairs with the
    // acquire in Push, so no place is overwritten while it is being read.
    channel.ring.read.store(read, std::memory_order_release);
    // Once the reserve is reached, the warning repeats with each pass that takes records. The test
    // on taken keeps idle passes silent.
    if (recording && taken > 0 && channel.recording.size() >= kRecordingReserve)
    {
        CLog::Log(kPerformanceCategory, LogLevel::Warning,
                  "Reserve size was reached for recording. Recording is too long and will cause "
                  "a reallocation.");
    }
    return taken;
}

void PerformanceManagerImpl::DrainQueues()
{
    std::lock_guard<std::mutex> lock(mLock);
    // Read once per pass: a record belongs to the recording if it is drained while one runs, even
    // if it was pushed shortly before the start.
    const bool recording = !mRecordingName.empty();
    if (DrainChannel(mAudio, recording) > 0 && !mAudio.history.empty())
    {
        // The history spans about one second of blocks.
        const AudioStatistics& newest = mAudio.history.back();
        // Guards the division below against a zero sample count.
        if (newest.sampleCount > 0 && newest.sampleRate > 0.0f)
        {
            const auto rate = static_cast<std::size_t>(newest.sampleRate);
            // Blocks per second, rounded down: 48000 / 512 gives 93. A block longer than a second
            // gives 0, which is raised to 1 so that the newest record stays.
            const std::size_t capacity = rate / static_cast<std::size_t>(newest.sampleCount);
            mAudio.historyCapacity = std::max<std::size_t>(capacity, 1);
            // Larger blocks lower the capacity, so records the drain has just kept may have to go
            // now.
            while (mAudio.history.size() > mAudio.historyCapacity)
            {
                mAudio.history.pop_front();
            }
        }
    }
    DrainChannel(mFrames, recording);
}

void PerformanceManagerImpl::UpdateSummaries()
{
    std::lock_guard<std::mutex> lock(mLock);
    // While summaries are off, the getters go on giving the last ones computed.
    if (!mSummaryEnabled)
    {
        return;
    }
    // Audio uses the block time and the four slot costs; sample count and sample rate are not
    // summarised.
    Summarise(mAudio.history, 5, mAudio.summary);
    Summarise(mFrames.history, 7, mFrames.summary);
}

std::string PerformanceManagerImpl::BuildReport(const ReportOptions& options,
                                                const std::string& date)
{
    std::lock_guard<std::mutex> lock(mLock);
    return BuildReportLocked(options, date);
}

// Caller holds mLock, which is not recursive: DumpReport, which already has it, must call this and
// not BuildReport.
std::string PerformanceManagerImpl::BuildReportLocked(const ReportOptions& options,
                                                      const std::string& date) const
{
    // One choice for both channels: if just audio was recorded, the frame list is empty and is not
    // filled from the history.
    const bool useRecording =
        options.ignoreRecording == 0 && (!mAudio.recording.empty() || !mFrames.recording.empty());
    const std::vector<AudioStatistics> audio =
        useRecording ? mAudio.recording
                     : std::vector<AudioStatistics>(mAudio.history.begin(), mAudio.history.end());
    const std::vector<FrameStatistics> frames =
        useRecording ? mFrames.recording
                     : std::vector<FrameStatistics>(mFrames.history.begin(), mFrames.history.end());

    std::vector<DataPoint> points;
    if (options.includeNamedValues != 0)
    {
        for (const auto& [name, named] : mNamedValues)
        {
            points.push_back({name, UnitText(named), {named.value}, false});
        }
        MemoryInfo memory;
        if (GetMemoryInfo(memory))
        {
            // From bytes to units of 1048576, divided as double before narrowing: 307200 kB is
            // 314572800 bytes and gives 300.
            points.push_back({"Peak memory",
                              "MB",
                              {static_cast<float>(static_cast<double>(memory.peak) / 1048576.0)},
                              false});
        }
    }
    if (options.includeAudio != 0 && !audio.empty())
    {
        points.push_back(MakeColumnPoint("AudioProcessing:total time", "ms", audio, 0));
        DataPoint samples = MakeColumnPoint("AudioProcessing:NumSamples", "count", audio, 5);
        samples.integers = true;
        // A constant block size is listed once: 512, 512, 512 becomes a single 512. front() is
        // valid because audio is not empty here.
        if (std::all_of(samples.values.begin(), samples.values.end(),
                        [&samples](float v) { return v == samples.values.front(); }))
        {
            samples.values.resize(1);
        }
        points.push_back(std::move(samples));
        points.push_back(MakeColumnPoint("AudioProcessing:MainSlot", "us/sample", audio, 1));
        points.push_back(MakeColumnPoint("AudioProcessing:SlotA", "us/sample", audio, 2));
        points.push_back(MakeColumnPoint("AudioProcessing:SlotB", "us/sample", audio, 3));
    }
    // Unlike audio, the frame points are listed even without records, then with empty value lists.
    if (options.includeFrames != 0)
    {
        const auto framePoint = [&frames](const char* name, std::size_t column)
        {
            if (!FrameStatistics::IsMeasured(column))
            {
                return DataPoint{name, kNotMeasuredUnit, {}, false};
            }
            return MakeColumnPoint(name, "ms", frames, column);
        };
        points.push_back(framePoint("RenderFrame", FrameStatistics::kFrame));
        points.push_back(framePoint("RenderFrame::MessageManagerLock", FrameStatistics::kLockWait));
        points.push_back(framePoint("RenderFrame::Repaint", FrameStatistics::kRepaint));
        points.push_back(framePoint("RenderFrame::RenderOpenGL", FrameStatistics::kRenderOpenGL));
        points.push_back(framePoint("RenderFrame::SwapBuffers", FrameStatistics::kSwapBuffers));
        points.push_back(framePoint("GPU", FrameStatistics::kGpu));
    }

    std::ostringstream out;
    // The global locale could bring decimal commas or digit grouping, which would break the JSON
    // numbers.
    out.imbue(std::locale::classic());
    out << "{\n";
    out << "  \"testSuites\": [\n";
    out << "    {\n";
    out << "      \"name\": ";
    WriteString(out, kSuiteName);
    out << ",\n";
    out << "      \"date\": ";
    WriteString(out, date.empty() ? LocalDate() : date);
    out << ",\n";
    out << "      \"tests\": [\n";
    out << "        {\n";
    out << "          \"name\": ";
    // The stopped name is empty before the first stop, while a recording runs and after a clearing
    // dump; the report is then "Unnamed".
    WriteString(out,
                mStoppedRecordingName.empty() ? std::string("Unnamed") : mStoppedRecordingName);
    out << ",\n";
    out << "          \"dataPoints\": [\n";
    bool first = true;
    for (const DataPoint& point : points)
    {
        if (!first)
        {
            out << ',';
        }
        first = false;
        out << "            {\n";
        out << "              \"name\": ";
        WriteString(out, point.name);
        out << ",\n";
        out << "              \"unit\": ";
        WriteString(out, point.unit);
        out << ",\n";
        out << "              \"values\":[";
        for (std::size_t i = 0; i < point.values.size(); ++i)
        {
            if (i > 0)
            {
                out << ',';
            }
            if (point.integers)
            {
                out << static_cast<long long>(point.values[i]);
            }
            else
            {
                WriteNumber(out, point.values[i]);
            }
        }
        out << "]\n";
        out << "            }\n";
    }
    out << "          ]\n";
    out << "        }\n";
    out << "      ]\n";
    out << "    }\n";
    out << "  ]\n";
    out << "}\n";
    return out.str();
}

// Holds mLock from building the text to clearing the recording, so nothing is drained in between
// that would be cleared without being reported. The collector waits meanwhile, and each ring can
// take up to 4096 unread records.
void PerformanceManagerImpl::DumpReport(const char* path, const ReportOptions& options)
{
    std::lock_guard<std::mutex> lock(mLock);
    const std::string text = BuildReportLocked(options, {});
    if (path != nullptr && path[0] != 0)
    {
        // Written beside the target and renamed over it, so a reader never sees half a report.
        const std::string target(path);
        if (!WriteFileAtomically(target, text))
        {
            CLog::Log(kPerformanceCategory, LogLevel::Error,
                      "Failed to open file for write:", target);
        }
    }
    else
    {
        CLog::Log(kPerformanceCategory, LogLevel::Notice, "Stats dump:\n", text);
    }
    // Clears the records and the stopped name but not the running one: a recording in progress
    // goes on and collects afresh from here.
    if (options.clearRecording != 0)
    {
        mAudio.recording.clear();
        mFrames.recording.clear();
        mStoppedRecordingName.clear();
    }
}
} // namespace Kestavo::JuceKestavoLib::Performance
