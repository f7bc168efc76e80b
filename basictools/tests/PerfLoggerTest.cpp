/*
 * Checks the performance logger from its settings to its printed output. PerfSettings::Read merges
 * a configuration file with the environment and reports bad values as text. The logger tests
 * install settings first and register a group afterwards, then add samples and call RunPeriod by
 * hand, which prints and clears what was gathered. Just one test lets the worker thread do the
 * printing.
 */
#include "PerfLogger.h"

#include "CoutCapture.h"
#include "TempFolder.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

using namespace Kestavo;
using Kestavo::TestSupport::CoutCapture;
using Kestavo::TestSupport::TempFolder;

namespace
{
struct ReadResult
{
    PerfSettings mSettings;
    std::string mErrors;
};

// Runs the reader with two maps in place of the file and the process environment, so the tests do
// not depend on the variables of the machine. Error text is collected in a string.
ReadResult Read(const std::map<std::string, std::string>& file,
                const std::map<std::string, std::string>& environment = {})
{
    std::ostringstream errors;
    ReadResult result;
    result.mSettings = PerfSettings::Read(file, errors,
                                          [&](const std::string& key) -> std::optional<std::string>
                                          {
                                              // An absent key gives no value, while a key with an
                                              // empty text gives an empty value. The difference
                                              // matters, because an empty variable still overrides
                                              // the file.
                                              const auto found = environment.find(key);
                                              if (found == environment.end())
                                              {
                                                  return std::nullopt;
                                              }
                                              return found->second;
                                          });
    result.mErrors = errors.str();
    return result;
}

std::map<std::string, std::string> Histogram(const std::string& minimum, const std::string& maximum)
{
    return {{"PERF_HISTO", "process"}, {"PERF_HISTO_MIN", minimum}, {"PERF_HISTO_MAX", maximum}};
}

/** Installs settings for the loggers made in the scope; no worker unless an interval is given. */
class PerfLoggerTest : public ::testing::Test
{
protected:
    void Use(PerfSettings settings) { PerfLogger::OverrideSettings(settings); }

    // Interval 0 keeps the worker thread from starting, so periods end exactly when a test calls
    // Period().
    static PerfSettings Enabled(bool colour = false)
    {
        PerfSettings settings;
        settings.mEnabled = true;
        settings.mColour = colour;
        settings.mPrintIntervalMs = 0;
        return settings;
    }

    // Takes the override away again, so the settings of one test do not reach the next.
    ~PerfLoggerTest() override { PerfLogger::OverrideSettings(std::nullopt); }

    // Ends the current period and returns what it printed, which is empty if no samples came in.
    std::string Period()
    {
        std::ostringstream out;
        PerfLogger::GetInstance().RunPeriod(out, 0);
        return out.str();
    }
};
} // namespace

TEST(PerfSettingsTest, EnvironmentWinsOverFile)
{
    EXPECT_FALSE(Read({}).mSettings.mEnabled);
    EXPECT_FALSE(Read({{"PERF_LOGGER", "true"}}).mSettings.mEnabled) << "exactly \"1\" switches on";
    EXPECT_TRUE(Read({{"PERF_LOGGER", "0"}}, {{"PERF_LOGGER", "1"}}).mSettings.mEnabled);
    // The variable is set but empty; it wins over the "1" in the file and leaves the logger off.
    EXPECT_FALSE(Read({{"PERF_LOGGER", "1"}}, {{"PERF_LOGGER", ""}}).mSettings.mEnabled);
    // Colour works the other way round from the main switch: "no" leaves it on, and "0" turns it
    // off.
    EXPECT_TRUE(Read({{"PERF_LOGGER_COLOR", "no"}}).mSettings.mColour);
    EXPECT_FALSE(Read({{"PERF_LOGGER_COLOR", "0"}}).mSettings.mColour);
}

TEST(PerfSettingsTest, ConfFileValues)
{
    TempFolder folder;
    // An unquoted value ends at a blank, "#" or "/", so "10us#comment" gives 10us and "2ms/x"
    // gives 2ms. Quotes keep blanks inside, and a missing closing quote takes the rest of the
    // line. A key counts only at the start of a line, and a carriage return before the line end is
    // not part of the value.
    const std::string path = folder.Write("log.conf", "gui info\n"
                                                      "PERF_LOGGER 1 # on\n"
                                                      "PERF_HISTO_CHARSET \"Fill Block\" tail\n"
                                                      "PERF_HISTO_MIN 10us#comment\n"
                                                      "PERF_HISTO_MAX\t2ms/x\n"
                                                      "other PERF_HISTO wrong\n"
                                                      "PERF_HISTO \"process\n"
                                                      "PERF_LOGGER 0\r\n");
    const auto values = ReadPerfConfFile(path);
    EXPECT_EQ(values.at("PERF_HISTO_CHARSET"), "Fill Block");
    EXPECT_EQ(values.at("PERF_HISTO_MIN"), "10us");
    EXPECT_EQ(values.at("PERF_HISTO_MAX"), "2ms");
    EXPECT_EQ(values.at("PERF_HISTO"), "process");
    EXPECT_EQ(values.at("PERF_LOGGER"), "0") << "a later line replaces an earlier one";
    EXPECT_EQ(values.count("gui"), 0u);
}

TEST(PerfSettingsTest, HistogramRanges)
{
    // Times are kept in nanoseconds: 10us is 10000 and 2ms is 2000000.
    auto times = Read(Histogram("10us", "2ms"));
    EXPECT_EQ(times.mErrors, "");
    EXPECT_EQ(times.mSettings.mTimeMin, 10000);
    EXPECT_EQ(times.mSettings.mTimeMax, 2000000);

    // 1.5ms is cut to 1 before it is multiplied by 1000000, so the half millisecond is lost.
    auto truncated = Read(Histogram("1.5ms", "3s"));
    EXPECT_EQ(truncated.mSettings.mTimeMin, 1000000) << "the number is cut before scaling";
    EXPECT_EQ(truncated.mSettings.mTimeMax, 3000000000);

    // A percentage and a time cannot bound one range, so both are dropped and the ratio range
    // keeps its default of 0 to 1.
    auto mixed = Read(Histogram("0%", "1ms"));
    EXPECT_EQ(mixed.mErrors,
              "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have the same unit.\n");
    EXPECT_FLOAT_EQ(mixed.mSettings.mRatioMin, 0.0f);
    EXPECT_FLOAT_EQ(mixed.mSettings.mRatioMax, 1.0f);

    auto percent = Read(Histogram("50%", "250%"));
    EXPECT_FLOAT_EQ(percent.mSettings.mRatioMin, 0.5f);
    EXPECT_FLOAT_EQ(percent.mSettings.mRatioMax, 2.5f);

    // The blank between number and unit makes the unit unreadable. The time range then stays at
    // its default, 0 to 1000000 ns.
    auto blank = Read(Histogram("10 ms", "1ms"));
    EXPECT_EQ(blank.mErrors, "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have one "
                             "of these units: %, ns, us, ms, s.\n");
    EXPECT_EQ(blank.mSettings.mTimeMin, 0);
    EXPECT_EQ(blank.mSettings.mTimeMax, 1000000);

    // 99999999999s would be about 1e20 ns, above the 9.2e18 that a signed 64-bit count can hold.
    // Each bound gets its own message.
    auto huge = Read(Histogram("1e30ns", "99999999999s"));
    EXPECT_EQ(huge.mErrors, "PerfLogger error: 1e30ns is too big for a measure duration.\n"
                            "PerfLogger error: 99999999999s is too big for a measure duration.\n");
    EXPECT_EQ(huge.mSettings.mTimeMin, 0);
    EXPECT_EQ(huge.mSettings.mTimeMax, 1000000);

    auto missing = Read({{"PERF_HISTO", "process"}, {"PERF_HISTO_MIN", "1us"}});
    EXPECT_EQ(missing.mErrors, "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX are required "
                               "if PERF_HISTO is not empty.\n");
    EXPECT_FLOAT_EQ(missing.mSettings.mRatioMax, 1.0f);
}

TEST(PerfSettingsTest, HistogramShapeSettings)
{
    auto values = Histogram("0us", "1ms");
    values["PERF_HISTO_CHARSET"] = "Shaded";
    values["PERF_HISTO_NB_BARS"] = "20";
    values["PERF_HISTO_HEIGHT"] = "8";
    auto good = Read(values);
    EXPECT_EQ(good.mErrors, "");
    EXPECT_EQ(good.mSettings.mCharset, PerfCharset::Shaded);
    EXPECT_EQ(good.mSettings.mBars, 20);
    EXPECT_EQ(good.mSettings.mHeight, 8);

    // Three wrong values at once: each is reported and falls back to its own default, and none
    // stops the others from being checked. 21 is just above the upper limit of 20 bars.
    values["PERF_HISTO_CHARSET"] = "Braille";
    values["PERF_HISTO_NB_BARS"] = "21";
    values["PERF_HISTO_HEIGHT"] = "0";
    auto bad = Read(values);
    EXPECT_EQ(bad.mErrors, "PerfLogger error: PERF_HISTO_HEIGHT must be at least 1.\n"
                           "PerfLogger error: PERF_HISTO_NB_BARS must be between 1 and 20.\n"
                           "PerfLogger error: unknown PERF_HISTO_CHARSET : Braille\n");
    EXPECT_EQ(bad.mSettings.mBars, 10);
    EXPECT_EQ(bad.mSettings.mHeight, 4);
    EXPECT_EQ(bad.mSettings.mCharset, PerfCharset::FillBlock);

    // 99 would be out of range, but with no counter named there is nothing to draw and no error is
    // given.
    auto unused = Read({{"PERF_HISTO_NB_BARS", "99"}});
    EXPECT_EQ(unused.mErrors, "") << "without PERF_HISTO the histogram settings are not read";
}

TEST_F(PerfLoggerTest, DurationStatisticsPrintPerPeriod)
{
    Use(Enabled());
    auto group = PerfLogger::Register({"process", "slot0", "audio wait"});
    EXPECT_FALSE(PerfLogger::GetInstance().IsThreadRunning()) << "interval 0 starts no thread";
    // The samples are in nanoseconds and the output is cut to whole microseconds: the mean of 1000
    // and 3500 is 2250, printed as 2us, and 250 is printed as 0us. "slot0" gets no sample and so
    // no line, and "process" is padded to the width of the longest name.
    group->AddSample(0, 1000);
    group->AddSample(0, 3500);
    group->AddSample(2, 250);
    const std::string printed = Period();
    EXPECT_EQ(printed, "process   | Avg: 2us, Min: 1us, Max: 3us, N: 2.\n"
                       "audio wait| Avg: 0us, Min: 0us, Max: 0us, N: 1.\n\n");
    EXPECT_EQ(Period(), "") << "a period without samples prints nothing";

    // The title is printed as a line of its own above the counters, but only in a period that has
    // samples.
    group->SetTitle("process@48000");
    group->AddSample(0, 1000);
    EXPECT_EQ(Period(), "process@48000:\n"
                        "process   | Avg: 1us, Min: 1us, Max: 1us, N: 1.\n\n");
    EXPECT_EQ(Period(), "") << "a title alone prints nothing";
}

TEST_F(PerfLoggerTest, BudgetCountersPrintPercentagesInColour)
{
    Use(Enabled(true));
    auto group = PerfLogger::Register({"process", "slot0"});
    // With a budget, samples are shown as shares of it: 1500 of 1000 is 150%, 2500 is 250%, and
    // the mean is 200%. Both exceed 100% and are counted as such. The counter over its budget is
    // printed in red, the other in green.
    group->SetBudget(0, 1000);
    group->AddSample(0, 1500);
    group->AddSample(0, 2500);
    group->SetBudget(1, 1000);
    group->AddSample(1, 200);
    const std::string printed = Period();
    EXPECT_EQ(printed, "\033[1;31mprocess\033[0m| Avg: 200.0%, Min: 150.0%, Max: \033[1;31m250.0"
                       "\033[0m%. >100%: 2, N: 2.\n"
                       "\033[1;32mslot0  \033[0m| Avg: 20.0%, Min: 20.0%, Max: \033[1;32m20.0"
                       "\033[0m%. >100%: 0, N: 1.\n\n");
    // A new name leaves the budget in place, so 100 of 1000 still prints as 10.0%.
    group->Rename(0, "process@48000");
    group->AddSample(0, 100);
    EXPECT_NE(Period().find("process@48000\033[0m| Avg: 10.0%"), std::string::npos);
}

TEST_F(PerfLoggerTest, StartStopMeasuresRealTime)
{
    Use(Enabled());
    auto group = PerfLogger::Register({"sleep"});
    EXPECT_GT(group->GetTickFactor(), 0.0);
    group->Start(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    group->Stop(0);
    // Deliberately repeated: without a Start in between, the second Stop must not add a sample.
    group->Stop(0);
    std::ostringstream ignored;
    PerfLogger::GetInstance().RunPeriod(ignored, 0);
    // The period above retired buffer 0; the sample lives there.
    const PerfStatValues retired = group->GetStat(0, 0);
    EXPECT_EQ(retired.mCount, 1u) << "a stopped counter does not record twice";
    // The limit is 4 ms in nanoseconds, a little under the 5 ms sleep, to allow for error in
    // converting ticks to time.
    EXPECT_GE(retired.mMin, 4.0e6);
}

// Finding the factor that turns clock ticks into nanoseconds takes a sleep, so it is shared. The
// count covers the whole process and is 1 whether this test runs alone or after others.
TEST_F(PerfLoggerTest, GroupsShareTheTickFactorMeasuredOnce)
{
    Use(Enabled());
    auto first = PerfLogger::Register({"process"});
    const int calibrations = PerfCounters::GetCalibrationCount();
    EXPECT_EQ(calibrations, 1) << "the factor is the machine's, measured once per process";
    auto second = PerfLogger::Register({"slot0", "slot1"});
    EXPECT_EQ(PerfCounters::GetCalibrationCount(), calibrations) << "a later group slept again";
    EXPECT_GT(first->GetTickFactor(), 0.0);
    EXPECT_EQ(second->GetTickFactor(), first->GetTickFactor());
}

// Registering still gives a usable group when logging is off, so callers need no check of their
// own; the sample is simply dropped.
TEST_F(PerfLoggerTest, DisabledLoggerRecordsNothing)
{
    Use(PerfSettings{});
    auto group = PerfLogger::Register({"process"});
    EXPECT_FALSE(group->IsEnabled());
    group->AddSample(0, 1000);
    EXPECT_EQ(group->GetStat(0, 0).mCount, 0u);
    EXPECT_FALSE(PerfLogger::GetInstance().IsThreadRunning());
}

TEST_F(PerfLoggerTest, HistogramBinsAndDrawing)
{
    PerfSettings settings = Enabled();
    settings.mHistogramCounter = "process";
    settings.mBars = 2;
    settings.mHeight = 4;
    settings.mTimeMin = 0;
    settings.mTimeMax = 2000;
    settings.mCharset = PerfCharset::Ascii;
    Use(settings);
    auto group = PerfLogger::Register({"other", "process"});
    ASSERT_TRUE(group->IsHistogramOn());
    // Two bars over 0 to 2000 are 1000 wide each. 0, 10, 999 and 999 fall in the first, 1000 and
    // 1999 in the second. The upper bound is not part of the range, so 2000 counts as above,
    // together with 5000.
    for (const int64_t sample : {0, 10, 999, 999, 1000, 1999, 2000, 5000})
    {
        group->AddSample(1, sample);
    }
    // Goes to the counter that is not drawn and must leave the bins alone.
    group->AddSample(0, 1);
    const auto counts = group->GetHistogram(0);
    EXPECT_EQ(counts[0], 4u);
    EXPECT_EQ(counts[1], 2u);
    EXPECT_EQ(counts[PerfCounters::kAboveBin], 2u);
    EXPECT_EQ(counts[PerfCounters::kBelowBin], 0u);

    std::ostringstream drawn;
    PerfCounters::DrawHistogram(drawn, counts, "process", false, group->GetHistogramSettings());
    // The highest bin holds 4 and the height is 4, so one row stands for one sample: the first bar
    // fills four rows, the second bar and the bin above the range two each. The axis gives the bar
    // edges in microseconds.
    EXPECT_EQ(drawn.str(), "process:\n"
                           "  4|  |    |\n"
                           "   |  |    |\n"
                           "   |  | | ||\n"
                           "   |  | | ||\n"
                           "us | 0 1 2 |\n");
}

// With both bounds at 1000 the range has no width, and a bar index would mean dividing by zero.
// Samples under the bound, 10 and 999, count as below, and 1000 and 4000 as above.
TEST_F(PerfLoggerTest, EqualTimeBoundsLeaveTheBarsEmpty)
{
    PerfSettings settings = Enabled();
    settings.mHistogramCounter = "process";
    settings.mTimeMin = 1000;
    settings.mTimeMax = 1000;
    Use(settings);
    auto group = PerfLogger::Register({"process"});
    for (const int64_t sample : {10, 999, 1000, 4000})
    {
        group->AddSample(0, sample);
    }
    const auto counts = group->GetHistogram(0);
    EXPECT_EQ(counts[PerfCounters::kBelowBin], 2u);
    EXPECT_EQ(counts[PerfCounters::kAboveBin], 2u);
    for (size_t bar = 0; bar < 20; ++bar)
    {
        EXPECT_EQ(counts[bar], 0u);
    }
}

TEST_F(PerfLoggerTest, RatioHistogramRangeIsOrdered)
{
    PerfSettings settings = Enabled();
    settings.mHistogramCounter = "process";
    settings.mRatioMin = 0.5f;
    settings.mRatioMax = 0.5f;
    Use(settings);
    auto group = PerfLogger::Register({"process"});
    // An empty ratio range is widened by making the maximum the minimum plus 1, here 0.5 + 1 =
    // 1.5.
    EXPECT_FLOAT_EQ(group->GetHistogramSettings().mRatioMax, 1.5f);
    group->SetBudget(0, 1000);
    // Against the budget of 1000 the samples are 0.4, 1.0 and 1.5. The first is below the range
    // and the last is at its upper end, which counts as above. Bars are 0.1 wide, so 1.0 lands in
    // bar (1.0 - 0.5) / 0.1 = 5.
    group->AddSample(0, 400);
    group->AddSample(0, 1000);
    group->AddSample(0, 1500);
    const auto counts = group->GetHistogram(0);
    EXPECT_EQ(counts[PerfCounters::kBelowBin], 1u);
    EXPECT_EQ(counts[5], 1u);
    EXPECT_EQ(counts[PerfCounters::kAboveBin], 1u);
}

// A counter name that no label of the group matches switches the histogram off for that group and
// is not an error.
TEST_F(PerfLoggerTest, HistogramOfUnknownCounterIsSilent)
{
    PerfSettings settings = Enabled();
    settings.mHistogramCounter = "nobody";
    Use(settings);
    auto group = PerfLogger::Register({"process"});
    EXPECT_FALSE(group->IsHistogramOn());
}

TEST_F(PerfLoggerTest, WorkerPrintsToStandardOutputAndStopsWithTheLastGroup)
{
    PerfSettings settings = Enabled();
    settings.mPrintIntervalMs = 10;
    Use(settings);
    // Created before the group and destroyed after it, because the worker writes to std::cout for
    // as long as the group lives.
    CoutCapture capture;
    {
        auto group = PerfLogger::Register({"process"});
        PerfLogger& logger = PerfLogger::GetInstance();
        EXPECT_TRUE(logger.IsThreadRunning());
        // Two whole periods with samples; the capture is read once the worker has stopped.
        const int64_t first = logger.GetPeriodCount();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The count is read in the middle of a period, so three more ends are awaited to be sure
        // of two full ones. The deadline keeps a stuck worker from hanging the test.
        while (logger.GetPeriodCount() < first + 3 && std::chrono::steady_clock::now() < deadline)
        {
            group->AddSample(0, 7000);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The group went out of scope with the block, which also ended the worker. The reference to
    // the logger is gone with it, and the captured text can be read without a race.
    EXPECT_FALSE(PerfLogger::HasInstance()) << "the last group deletes the logger";
    EXPECT_NE(capture.Text().find("process| Avg: 7us, Min: 7us, Max: 7us, N: "), std::string::npos);
}
