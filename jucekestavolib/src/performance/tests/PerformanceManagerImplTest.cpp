/*
 * Drives the performance recorder through its public calls: tests push audio blocks and frames,
 * then read back histories, summaries, named values or a JSON report. Pushed statistics reach the
 * histories only when the collector thread drains the rings, so a test polls with WaitFor before
 * it checks what was collected; named values can be read straight after they are set. The
 * recorders of a test share one process-wide collector thread, so creating the first and
 * destroying the last also starts and stops that thread.
 */
#include "performance/PerformanceManagerImpl.h"

#include "AllocationCounter.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "performance/PerformanceManagersThread.h"
#include "performance/ScopedTimer.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace Kestavo::JuceKestavoLib::Performance
{
namespace
{
using namespace std::chrono_literals;

// The slot costs 0.5 and 0.25 are exact in binary, so a report check can compare them for
// equality, and the two zeros stand for inactive slots. busCount keeps its default 0.
AudioStatistics Block(int16_t samples, float rate, float time = 1.0f)
{
    AudioStatistics statistics;
    statistics.blockTime = time;
    statistics.slotCosts = {0.5f, 0.25f, 0.0f, 0.0f};
    statistics.sampleCount = samples;
    statistics.sampleRate = rate;
    return statistics;
}

/** Waits until the collector has taken everything pushed so far. */
template <typename Condition> bool WaitFor(Condition condition)
{
    // The 10 seconds only bound a failure. The condition is tested before the clock, so one that
    // already holds returns true at once, and otherwise success is noticed about a millisecond
    // after it comes true.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
        {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Passing no destination and room for 0 entries turns the history read into a size query: only the
// returned count is used.
size_t AudioHistorySize(const PerformanceManagerImpl& manager)
{
    return manager.GetAudioHistory(nullptr, 0);
}

// The parser throws on malformed text, so a report that is not valid JSON ends the test as a
// failure before any value is compared.
nlohmann::json ParseReport(const std::string& text)
{
    return nlohmann::json::parse(text);
}

// The report must hold at least one suite with one test, because the const operator[] neither
// inserts nor reports a missing key. The result refers into the report, which has to outlive it.
const nlohmann::json& Points(const nlohmann::json& report)
{
    return report["testSuites"][0]["tests"][0]["dataPoints"];
}

// Returns the first point with exactly this name, or null when there is none. The pointer leads
// into the report, so the report must stay alive and unchanged while it is used.
const nlohmann::json* FindPoint(const nlohmann::json& report, const std::string& name)
{
    for (const nlohmann::json& point : Points(report))
    {
        if (point["name"] == name)
        {
            return &point;
        }
    }
    return nullptr;
}
} // namespace

// Leaving the inner scope destroys both recorders, and with the last one the thread stops. The
// recorder made afterwards therefore checks that the collector can be started a second time in the
// same process.
TEST(PerformanceManagerImplTest, CollectorRunsWhileARecorderExists)
{
    {
        PerformanceManagerImpl first;
        PerformanceManagerImpl second;
        EXPECT_TRUE(first.IsEnabled());
        EXPECT_TRUE(second.IsCollectorRunning());
    }
    PerformanceManagerImpl again;
    EXPECT_TRUE(again.IsCollectorRunning());
}

/** How many times the collector thread has been woken: the third field of its schedstat (the
    times it was put on a processor). -1 when /proc does not tell. */
long long CollectorWakeUps()
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        // Linux keeps at most 15 characters of a thread name, so "PerformanceManagers" reads back
        // as "PerformanceMana". rfind with position 0 tries the start of the name alone, which
        // makes it a prefix test.
        if (name.rfind("PerformanceMana", 0) != 0)
        {
            continue;
        }
        std::ifstream schedstat(task.path() / "schedstat");
        long long runTime = 0;
        long long waitTime = 0;
        // If schedstat cannot be opened, the extractions fail before they touch their variables,
        // so the -1 is returned and means "unknown" here as well.
        long long slices = -1;
        schedstat >> runTime >> waitTime >> slices;
        return slices;
    }
    return -1;
}

// Goes through the two paces of the collector by counting how often its thread gets the processor:
// first at rest, then with a recording, then with summaries alone.
TEST(PerformanceManagerImplTest, CollectorRestsUntilARecorderCollects)
{
    PerformanceManagerImpl recorder;
    // The count can be read only once a thread with the expected name is listed, which need not be
    // the case right after the recorder is made.
    ASSERT_TRUE(WaitFor([] { return CollectorWakeUps() >= 0; }));
    // At rest it wakes every kRestPeriodMs at the most, however idle or busy the machine.
    const long long atStart = CollectorWakeUps();
    std::this_thread::sleep_for(600ms);
    // With a rest period of 250 ms the integer division gives 600 / 250 = 2, so up to 5 wake-ups
    // pass. A collector that passed every millisecond would show hundreds.
    EXPECT_LE(CollectorWakeUps() - atStart, 600 / PerformanceManagersThread::kRestPeriodMs + 3);
    // What the audio thread queued meanwhile still reaches the history.
    ASSERT_TRUE(recorder.PushAudioStatistics(Block(512, 48000.0f)));
    // At rest the block may wait up to a whole rest period before a pass takes it, well inside
    // WaitFor's limit.
    ASSERT_TRUE(WaitFor([&] { return AudioHistorySize(recorder) == 1; }));

    // A recording wakes it, and it then passes every millisecond.
    recorder.StartRecording("busy");
    const long long recording = CollectorWakeUps();
    // Fifty wake-ups at the resting pace would take 50 * 250 ms = 12.5 s, longer than the 10 s
    // WaitFor allows, so reaching them proves the faster pace.
    EXPECT_TRUE(WaitFor([&] { return CollectorWakeUps() - recording >= 50; }));
    recorder.StopRecording();
    // The recording has been stopped by now, so the enabled summaries alone must keep the
    // collector at the fast pace.
    recorder.SetSummaryEnabled(true);
    const long long summaries = CollectorWakeUps();
    EXPECT_TRUE(WaitFor([&] { return CollectorWakeUps() - summaries >= 50; }));
}

// The expected capacity is the number of blocks in one second: 48000 / 480 = 100, and 44100 / 512
// = 86.1, which gives 86.
TEST(PerformanceManagerImplTest, AudioHistorySpansAboutOneSecondOfBlocks)
{
    struct Row
    {
        int16_t samples;
        float rate;
        size_t capacity;
    };

    for (const Row& row : {Row{480, 48000.0f, 100}, Row{512, 44100.0f, 86}})
    {
        PerformanceManagerImpl manager;
        // 150 blocks exceed both capacities, so the history has to drop blocks and its size
        // settles at the capacity instead of at 150.
        for (int i = 0; i < 150; ++i)
        {
            ASSERT_TRUE(manager.PushAudioStatistics(Block(row.samples, row.rate)));
        }
        ASSERT_TRUE(WaitFor([&] { return AudioHistorySize(manager) == row.capacity; }))
            << AudioHistorySize(manager);
        EXPECT_EQ(manager.GetAudioHistoryCapacity(), row.capacity);
    }
}

TEST(PerformanceManagerImplTest, PushesNeitherAllocateNorAcceptAFullRing)
{
    PerformanceManagerImpl manager;
    const AudioStatistics block = Block(64, 48000.0f);
    // Created after the recorder and the block, so that the count covers the pushes and not the
    // setup.
    TestSupport::AllocationCounter counter;
    // The collector may drain meanwhile, so the ring fills after at least 4096 pushes.
    int accepted = 0;
    for (int i = 0; i < 4096; ++i)
    {
        // A refused push is no failure here. How many are accepted depends on how much the
        // collector drains during the loop, so the test asks only for more than none.
        accepted += manager.PushAudioStatistics(block) ? 1 : 0;
    }
    FrameStatistics frame;
    // Must succeed right after the flood of audio blocks: a full audio ring may not cost the
    // editor its frames.
    EXPECT_TRUE(manager.PushFrameStatistics(frame));
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_GT(accepted, 0);
}

TEST(PerformanceManagerImplTest, NamedValuesKeepTwoUnitCharacters)
{
    PerformanceManagerImpl manager;
    std::string unit = "untouched";
    float value = -5.0f;
    EXPECT_FALSE(manager.GetNamedValue("Boot", unit, value));
    // A failed lookup leaves the caller's variables alone.
    EXPECT_EQ(unit, "untouched");

    manager.SetNamedValue("Boot", "seconds", 1.5f);
    ASSERT_TRUE(manager.GetNamedValue("Boot", unit, value));
    // Longer units are cut to their first two characters. Both bytes are then in use without a
    // terminator, so reading the unit back has to stop at two.
    EXPECT_EQ(unit, "se");
    EXPECT_EQ(value, 1.5f);
    manager.SetNamedValue("Boot", "s", 2.0f);
    ASSERT_TRUE(manager.GetNamedValue("Boot", unit, value));
    // The second character must be cleared when a shorter unit replaces a longer one; a leftover
    // from "se" would make this read "se" again.
    EXPECT_EQ(unit, "s");

    manager.ClearNamedValues();
    EXPECT_FALSE(manager.GetNamedValue("Boot", unit, value));
}

// A frame whose GPU time is 0 does not count as a paint. The first with a GPU time sets the value,
// and later ones leave it.
TEST(PerformanceManagerImplTest, FirstFrameWithGpuTimeSetsFirstOnscreenPaintOnce)
{
    PerformanceManagerImpl manager;
    FrameStatistics frame;
    manager.PushFrameStatistics(frame);
    std::string unit;
    float value = 0.0f;
    EXPECT_FALSE(manager.GetNamedValue("First onscreen paint", unit, value));

    frame.values[FrameStatistics::kGpu] = 2.0f;
    manager.PushFrameStatistics(frame);
    // Read without WaitFor: the value is expected to be there as soon as the push returns, not
    // after a collector pass.
    ASSERT_TRUE(manager.GetNamedValue("First onscreen paint", unit, value));
    EXPECT_EQ(unit, "s");
    const float first = value;
    // Lets time pass, so that a value taken anew by the next frame would differ from the first.
    std::this_thread::sleep_for(2ms);
    manager.PushFrameStatistics(frame);
    manager.GetNamedValue("First onscreen paint", unit, value);
    EXPECT_EQ(value, first);
}

TEST(PerformanceManagerImplTest, RecordingWarningsNameTheDiscardedRecording)
{
    TestSupport::LogCapture capture;
    PerformanceManagerImpl manager;
    manager.StartRecording("first");
    manager.StartRecording("second");
    EXPECT_TRUE(
        capture.Contains("performance", LogLevel::Warning, "Discarding previous with name:first"));
    manager.StopRecording();
    // The first stop ends "second" normally and must stay silent; only the stop after it finds
    // nothing to end.
    EXPECT_FALSE(capture.Contains("no recording was started"));
    manager.StopRecording();
    EXPECT_TRUE(capture.Contains("performance", LogLevel::Warning,
                                 "Stopped recording, but no recording was started."));
    // The second stop emptied the stopped name.
    EXPECT_EQ(ParseReport(manager.BuildReport({}, "x"))["testSuites"][0]["tests"][0]["name"],
              "Unnamed");
}

TEST(PerformanceManagerImplTest, EmptyReportHoldsTheSixFramePointsOnly)
{
    PerformanceManagerImpl manager;
    ReportOptions options;
    // With named values left out, the six points below also show that audio adds none while no
    // block was pushed, although includeAudio is still 1.
    options.includeNamedValues = 0;
    const std::string text = manager.BuildReport(options, "20240102-030405");
    const nlohmann::json report = ParseReport(text);
    EXPECT_EQ(report["testSuites"][0]["name"], "Veltrane V2");
    EXPECT_EQ(report["testSuites"][0]["date"], "20240102-030405");
    ASSERT_EQ(Points(report).size(), 6u);
    for (const nlohmann::json& point : Points(report))
    {
        EXPECT_TRUE(point["values"].empty());
    }
    EXPECT_EQ(Points(report)[0]["name"], "RenderFrame");
    EXPECT_EQ(Points(report)[5]["name"], "GPU");
    // The fixed layout: a data point after the first starts its line with the comma.
    EXPECT_NE(text.find("\n,            {\n"), std::string::npos);
    EXPECT_NE(text.find("              \"values\":[]\n"), std::string::npos);
}

TEST(PerformanceManagerImplTest, FramePointsListTheMeasuredColumnsAndMarkTheOthersNotMeasured)
{
    PerformanceManagerImpl manager;
    manager.StartRecording("frames");
    for (int frame = 0; frame < 3; ++frame)
    {
        FrameStatistics statistics;
        for (size_t column = 0; column < statistics.values.size(); ++column)
        {
            // Each column gets its own value, 1.5 for the whole frame up to 6.5 for the GPU, so a
            // report that mixes up columns fails. Halves are exact as float and as JSON number.
            statistics.values[column] = static_cast<float>(column) + 0.5f;
        }
        ASSERT_TRUE(manager.PushFrameStatistics(statistics));
    }
    // Waits before the stop, because the report is checked for exactly three frames and they have
    // to be out of the ring by then.
    ASSERT_TRUE(WaitFor([&] { return manager.GetFrameHistory(nullptr) == 3; }));
    manager.StopRecording();
    ReportOptions options;
    options.includeNamedValues = 0;
    const nlohmann::json report = ParseReport(manager.BuildReport(options, "x"));

    struct Row
    {
        const char* mName;
        size_t mColumn;
    };

    // The lock wait and the buffer swap say so instead of three zeros; the others list the
    // recorded frames' values.
    for (const Row& row : {Row{"RenderFrame", FrameStatistics::kFrame},
                           Row{"RenderFrame::MessageManagerLock", FrameStatistics::kLockWait},
                           Row{"RenderFrame::Repaint", FrameStatistics::kRepaint},
                           Row{"RenderFrame::RenderOpenGL", FrameStatistics::kRenderOpenGL},
                           Row{"RenderFrame::SwapBuffers", FrameStatistics::kSwapBuffers},
                           Row{"GPU", FrameStatistics::kGpu}})
    {
        SCOPED_TRACE(row.mName);
        const nlohmann::json* point = FindPoint(report, row.mName);
        ASSERT_NE(point, nullptr);
        if (FrameStatistics::IsMeasured(row.mColumn))
        {
            EXPECT_EQ((*point)["unit"], "ms");
            const float value = static_cast<float>(row.mColumn) + 0.5f;
            EXPECT_EQ((*point)["values"], nlohmann::json::array({value, value, value}));
        }
        else
        {
            EXPECT_EQ((*point)["unit"], "not measured");
            EXPECT_TRUE((*point)["values"].empty());
        }
    }
    // The loop chooses its expectations through IsMeasured itself, so these two lines pin the
    // columns for which it must be false.
    EXPECT_FALSE(FrameStatistics::IsMeasured(FrameStatistics::kLockWait));
    EXPECT_FALSE(FrameStatistics::IsMeasured(FrameStatistics::kSwapBuffers));
}

TEST(PerformanceManagerImplTest, ReportOfARecordingWrittenWhileProducersPush)
{
    TestSupport::TempFolder folder;
    PerformanceManagerImpl manager;
    manager.SetNamedValue("Audio Engine Creation", "ms", 12.0f);
    // The quotes have to be escaped in the report; the lookup below finds the name only if parsing
    // restores it exactly.
    manager.SetNamedValue("Quote \"name\"", "s", 1.0f);
    manager.StartRecording("steady");
    for (int i = 0; i < 20; ++i)
    {
        // Block times run from 0.5 to 19.5 ms, one per block, so the recording holds 20 distinct
        // values.
        manager.PushAudioStatistics(Block(512, 48000.0f, 0.5f + static_cast<float>(i)));
    }
    ASSERT_TRUE(WaitFor([&] { return AudioHistorySize(manager) == 20; }));
    manager.StopRecording();

    std::atomic<bool> stop{false};
    // At most 40 blocks while the report is written: with the recording's 20 they stay inside
    // the history's first capacity, so the 512-sample blocks are still there after the clear
    // however long the (synced) write takes on a loaded machine.
    std::thread producer(
        [&]
        {
            // 20 recorded blocks plus at most 40 make 60, below the roughly 93 blocks that one
            // second takes at 48000 Hz and 512 samples.
            for (int pushed = 0; pushed < 40 && !stop.load(); ++pushed)
            {
                manager.PushAudioStatistics(Block(256, 48000.0f));
                std::this_thread::sleep_for(100us);
            }
        });
    const std::string path = folder.File("perflog.json");
    manager.DumpReport(path.c_str(), {});
    stop = true;
    // The thread uses manager and stop by reference and must end before they do; destroying a
    // thread that is still joinable would also terminate the process.
    producer.join();

    const nlohmann::json report = ParseReport(TestSupport::TempFolder::Read(path));
    EXPECT_EQ(report["testSuites"][0]["tests"][0]["name"], "steady");
    const nlohmann::json* creation = FindPoint(report, "Audio Engine Creation");
    ASSERT_NE(creation, nullptr);
    // The JSON library compares integers and floating-point numbers by value, so it does not
    // matter whether the report prints 12 or 12.0.
    EXPECT_EQ((*creation)["values"], nlohmann::json::array({12}));
    EXPECT_NE(FindPoint(report, "Quote \"name\""), nullptr);
    EXPECT_NE(FindPoint(report, "Peak memory"), nullptr);
    const nlohmann::json* total = FindPoint(report, "AudioProcessing:total time");
    ASSERT_NE(total, nullptr);
    // Only the recording: the blocks pushed after the stop are not in it.
    EXPECT_EQ((*total)["values"].size(), 20u);
    // Twenty equal sample counts are expected as a single 512, whereas the mixed histories further
    // down must give more than one entry.
    EXPECT_EQ((*FindPoint(report, "AudioProcessing:NumSamples"))["values"],
              nlohmann::json::array({512}));
    EXPECT_EQ((*FindPoint(report, "AudioProcessing:MainSlot"))["values"][0], 0.5);
    EXPECT_NE(FindPoint(report, "AudioProcessing:SlotB"), nullptr);

    // Clearing falls back to the histories under the name "Unnamed".
    ReportOptions clear;
    clear.clearRecording = 1;
    manager.DumpReport(path.c_str(), clear);
    // The producer may have been stopped before its first push, so this block makes sure that a
    // 256-sample one follows the twenty of 512. A size above 20 shows that one has arrived.
    manager.PushAudioStatistics(Block(256, 48000.0f));
    ASSERT_TRUE(WaitFor([&] { return AudioHistorySize(manager) > 20; }));
    const nlohmann::json after = ParseReport(manager.BuildReport({}, "x"));
    EXPECT_EQ(after["testSuites"][0]["tests"][0]["name"], "Unnamed");
    const nlohmann::json* samples = FindPoint(after, "AudioProcessing:NumSamples");
    ASSERT_NE(samples, nullptr);
    EXPECT_GT((*samples)["values"].size(), 1u); // 512 and 256 blocks mixed
}

TEST(PerformanceManagerImplTest, ReportToAnUnwritablePathIsLogged)
{
    TestSupport::LogCapture capture;
    PerformanceManagerImpl manager;
    // The folder does not exist, so opening the file fails; the caller learns of it through the
    // log and not through an exception.
    manager.DumpReport("/nonexistent-folder/perflog.json", {});
    EXPECT_TRUE(capture.Contains("performance", LogLevel::Error,
                                 "Failed to open file for write:/nonexistent-folder/perflog.json"));
    // Without a path the report goes to the log as text.
    manager.DumpReport(nullptr, {});
    EXPECT_TRUE(capture.Contains("performance", LogLevel::Notice, "Stats dump:\n{"));
}

// A summary stores seven minima, then seven maxima, then seven means. Block time is column 0, so
// its figures sit at 0, 7 and 14; times of 1 and 3 ms give 1, 3 and 2.
TEST(PerformanceManagerImplTest, SummariesFollowTheHistoryOnlyWhenEnabled)
{
    PerformanceManagerImpl manager;
    manager.PushAudioStatistics(Block(480, 48000.0f, 1.0f));
    manager.PushAudioStatistics(Block(480, 48000.0f, 3.0f));
    ASSERT_TRUE(WaitFor([&] { return AudioHistorySize(manager) == 2; }));
    // Both blocks are already in the history here, so the 0 shows that summaries are not computed
    // while they are off.
    EXPECT_EQ(manager.GetAudioSummary()[0], 0.0f);

    manager.SetSummaryEnabled(true);
    // No block is pushed after enabling, so the summary has to come from the history already held.
    // The mean starts at 0 and cannot be 0 for these blocks, which makes it a usable signal.
    ASSERT_TRUE(WaitFor([&] { return manager.GetAudioSummary()[14] != 0.0f; }));
    const Summary summary = manager.GetAudioSummary();
    EXPECT_EQ(summary[0], 1.0f);  // minimum of the block times
    EXPECT_EQ(summary[7], 3.0f);  // maximum
    EXPECT_EQ(summary[14], 2.0f); // mean
}
} // namespace Kestavo::JuceKestavoLib::Performance

namespace Kestavo::JuceKestavoLib::Performance
{
TEST(ScopedTimerTest, ReportsWholeMillisecondsAndLogs)
{
    TestSupport::LogCapture capture;
    PerformanceManagerImpl manager;
    {
        // The timer reports from its destructor, so the inner scope has to close before the value
        // can be read.
        ScopedTimer timer("Read Parameter XML test.xml", &manager);
        std::this_thread::sleep_for(std::chrono::microseconds(1900));
    }
    std::string unit;
    float value = 0.0f;
    ASSERT_TRUE(manager.GetNamedValue("Read Parameter XML test.xml", unit, value));
    EXPECT_EQ(unit, "ms");
    // A sleep of 1.9 ms would give 1 when truncated, but it may last longer on a busy machine; so
    // the test checks for a whole number of at least 1 instead of an exact value.
    EXPECT_EQ(value, std::floor(value)); // truncated to whole milliseconds
    EXPECT_GE(value, 1.0f);
    EXPECT_TRUE(capture.Contains("timing", LogLevel::Notice, "Read Parameter XML test.xml : "));

    // Without a recorder the probe only logs.
    capture.Clear();
    {
        ScopedTimer timer("Alone", nullptr);
    }
    EXPECT_TRUE(capture.Contains("timing", LogLevel::Notice, "Alone : 0 ms"));
}
} // namespace Kestavo::JuceKestavoLib::Performance
