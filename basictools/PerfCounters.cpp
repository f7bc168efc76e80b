/*
 * Turns time-stamp-counter readings into samples and keeps their statistics in two buffers per
 * group, one recorded into while the other is reported. Start, Pause and Stop measure time and
 * pass it to AddSample, which writes to the buffer picked by the index shared with the logger.
 * Print and DrawHistogram format a buffer as text. A counter holds durations without a budget and
 * sample/budget ratios with one, so SetBudget and ResetBuffer keep its Stat in the matching mode.
 * Updates are separate loads and stores, so a counter expects one recording thread at a time.
 */
#include "PerfCounters.h"

#include "PerfLogger.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <thread>
#include <x86intrin.h>

namespace Kestavo
{
namespace
{
// Enough for the statistics, where each value just has to be read whole. The order between
// resetting a buffer and recording into it comes from mCurrentBuffer, which is loaded with
// acquire.
constexpr auto kRelaxed = std::memory_order_relaxed;

uint64_t ReadTicks() noexcept
{
    return __rdtsc();
}

std::atomic<int> gCalibrations{0};

/** Microseconds per time-stamp-counter tick, over a 10 ms sleep. */
double CalibrateTicks()
{
    gCalibrations.fetch_add(1, kRelaxed);
    // The sleep may last longer than asked, so the real elapsed time is measured instead of
    // assuming 10 ms.
    const auto startTime = std::chrono::steady_clock::now();
    const uint64_t startTicks = ReadTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const uint64_t endTicks = ReadTicks();
    const auto endTime = std::chrono::steady_clock::now();
    const double micros = std::chrono::duration<double, std::micro>(endTime - startTime).count();
    const uint64_t ticks = endTicks - startTicks;
    // With 30,000,000 ticks in 10,000 us the factor is about 0.00033 us per tick. A counter that
    // did not advance gives 0, which avoids the division and makes every measured duration 0.
    return ticks > 0 ? micros / static_cast<double>(ticks) : 0.0;
}

// The load and the store are two steps, so this relies on a single writer. The reset functions
// seed the minimum with the largest value of its type, so the first ordinary sample replaces it.
template <typename T> void StoreMin(std::atomic<T>& target, T value)
{
    if (value < target.load(kRelaxed))
    {
        target.store(value, kRelaxed);
    }
}

template <typename T> void StoreMax(std::atomic<T>& target, T value)
{
    if (value > target.load(kRelaxed))
    {
        target.store(value, kRelaxed);
    }
}

// Each set runs from empty to full: DrawHistogram takes index 0 as blank and the last index as a
// full cell. The entries are strings because the block glyphs take several bytes in UTF-8.
const std::vector<std::string>& Glyphs(PerfCharset charset)
{
    static const std::vector<std::string> kFill = {" ", "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};
    static const std::vector<std::string> kShaded = {" ", "░", "▒", "▓", "█"};
    static const std::vector<std::string> kText = {" ", "_", ".", ":", "!", "|"};
    switch (charset)
    {
        case PerfCharset::Shaded:
            return kShaded;
        case PerfCharset::Ascii:
            return kText;
        case PerfCharset::FillBlock:
            break;
    }
    return kFill;
}

/** Centred in `width`; the larger half of the spare blanks goes on the left. */
std::string Centre(const std::string& text, size_t width)
{
    if (text.size() >= width)
    {
        return text;
    }
    const size_t spare = width - text.size();
    // "5" in width 4 leaves 3 blanks, 2 on the left and 1 on the right.
    const size_t left = (spare + 1) / 2;
    return std::string(left, ' ') + text + std::string(spare - left, ' ');
}

std::string RightAdjust(const std::string& text, size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Whole microseconds, cut and not rounded: 1999 ns gives "1us" and 999 ns gives "0us".
std::string TimeText(int64_t nanoseconds)
{
    return std::to_string(nanoseconds / 1000) + "us";
}
} // namespace

// Until a sample arrives the minimum is a seed and not a measurement, so readers have to check
// mCount first.
void PerfCounters::Stat::ResetDuration()
{
    mRatio.store(false, kRelaxed);
    mMinTime.store(std::numeric_limits<int64_t>::max(), kRelaxed);
    mMaxTime.store(0, kRelaxed);
    mSumTime.store(0, kRelaxed);
    mMinRatio.store(0.0, kRelaxed);
    mMaxRatio.store(0.0, kRelaxed);
    mSumRatio.store(0.0, kRelaxed);
    mAboveBudget.store(0, kRelaxed);
    mCount.store(0, kRelaxed);
}

// Clears everything through the duration reset, then switches the mode and seeds the ratio
// minimum, which that reset leaves at 0.
void PerfCounters::Stat::ResetRatio()
{
    ResetDuration();
    mRatio.store(true, kRelaxed);
    mMinRatio.store(std::numeric_limits<double>::max(), kRelaxed);
}

// Gives each counter one Stat per buffer at the same index. The vectors keep their size
// afterwards, which lets the audio thread index them without a lock. currentBuffer is kept by
// reference and must outlive the group.
PerfCounters::PerfCounters(const std::vector<std::string>& names,
                           const std::atomic<int>& currentBuffer, bool enabled)
    : mCurrentBuffer(currentBuffer)
    , mEnabled(enabled)
{
    for (const auto& name : names)
    {
        auto counter = std::make_unique<Counter>();
        counter->mName = name;
        mCounters.push_back(std::move(counter));
        for (auto& buffer : mStats)
        {
            buffer.push_back(std::make_unique<Stat>());
            // A fresh Stat has a minimum of 0, which no positive duration could replace, so both
            // buffers need the reset before first use.
            buffer.back()->ResetDuration();
        }
    }
    // The factor is the machine's: measured by the first group of the process, shared after.
    static const double kTickFactor = CalibrateTicks();
    // A local static is initialised once even if several threads register groups together; the
    // others wait for the result.
    mTickFactor = kTickFactor;
}

int PerfCounters::GetCalibrationCount()
{
    return gCalibrations.load(kRelaxed);
}

// Remove waits for the logger's mutex, so a report that is printing this group ends before its
// members are destroyed. Recording has to have ended by then.
PerfCounters::~PerfCounters()
{
    mLoggerReference.Get().Remove(this);
}

// A start tick of 0 means "not running", which Pause and Stop test for. The budget is kept.
void PerfCounters::ClearCounter(Counter& counter) noexcept
{
    counter.mStartTick.store(0, kRelaxed);
    counter.mAccumulated.store(0, kRelaxed);
}

// Leaves the accumulated time alone, so Start after Pause continues the same sample. A second
// Start without Pause drops the interval measured so far.
void PerfCounters::Start(size_t index) noexcept
{
    if (index < mCounters.size())
    {
        mCounters[index]->mStartTick.store(ReadTicks(), kRelaxed);
    }
}

void PerfCounters::Pause(size_t index) noexcept
{
    if (index >= mCounters.size())
    {
        return;
    }
    Counter& counter = *mCounters[index];
    const uint64_t start = counter.mStartTick.load(kRelaxed);
    if (start != 0)
    {
        // Ticks times microseconds per tick times 1000 gives nanoseconds: 3000 ticks at 0.0005 are
        // 1.5 us, stored as 1500.
        const auto elapsed =
            static_cast<int64_t>(static_cast<double>(ReadTicks() - start) * mTickFactor * 1000.0);
        counter.mAccumulated.fetch_add(elapsed, kRelaxed);
        // Marks the counter as stopped, so a second Pause adds nothing.
        counter.mStartTick.store(0, kRelaxed);
    }
}

// Start, 2 us, Pause, Start, 3 us, Stop records one sample of 5000 ns. A paused counter records
// what it has accumulated, and one that was neither started nor paused with time records nothing,
// so a stray Stop does not pull the minimum to 0.
void PerfCounters::Stop(size_t index) noexcept
{
    if (index >= mCounters.size())
    {
        return;
    }
    Counter& counter = *mCounters[index];
    const uint64_t start = counter.mStartTick.load(kRelaxed);
    const int64_t accumulated = counter.mAccumulated.load(kRelaxed);
    if (start != 0)
    {
        const auto elapsed =
            static_cast<int64_t>(static_cast<double>(ReadTicks() - start) * mTickFactor * 1000.0);
        AddSample(index, accumulated + elapsed);
    }
    else if (accumulated != 0)
    {
        AddSample(index, accumulated);
    }
}

void PerfCounters::AddSample(size_t index, int64_t nanoseconds) noexcept
{
    if (index >= mCounters.size())
    {
        return;
    }
    Counter& counter = *mCounters[index];
    if (!mEnabled)
    {
        // Start and Pause do not look at mEnabled, so their leftovers are cleared here and the
        // statistics stay untouched.
        ClearCounter(counter);
        return;
    }
    // Pairs with the release store in PerfLogger::RunPeriod: a recorder that sees the new index
    // also sees that buffer already reset. The index is read once, so the statistics and the
    // histogram bin of one sample land in the same buffer.
    const int buffer = mCurrentBuffer.load(std::memory_order_acquire);
    Stat& stat = *mStats[static_cast<size_t>(buffer)][index];
    const int64_t budget = counter.mBudget.load(kRelaxed);
    const bool histogram = mHistogramOn && index == mHistogramIndex;
    size_t bin = kBelowBin;
    if (budget <= 0)
    {
        StoreMin(stat.mMinTime, nanoseconds);
        StoreMax(stat.mMaxTime, nanoseconds);
        stat.mSumTime.store(stat.mSumTime.load(kRelaxed) + nanoseconds, kRelaxed);
        stat.mCount.store(stat.mCount.load(kRelaxed) + 1, kRelaxed);
        if (histogram)
        {
            // The range includes its lower limit and excludes its upper one. With equal limits
            // each sample falls below or above, and the division in the middle branch is not
            // reached.
            if (nanoseconds < mHistogram.mTimeMin)
            {
                bin = kBelowBin;
            }
            else if (nanoseconds < mHistogram.mTimeMax)
            {
                // 128 bits keep the difference and the product from overflowing for wide ranges.
                // For 0 to 1,000,000 ns and 10 bars, a sample of 250,000 goes to bin 250,000 * 10
                // / 1,000,000 = 2.
                const __int128 offset = static_cast<__int128>(nanoseconds) - mHistogram.mTimeMin;
                const __int128 range =
                    static_cast<__int128>(mHistogram.mTimeMax) - mHistogram.mTimeMin;
                bin = static_cast<size_t>(offset * mHistogram.mBars / range);
            }
            else
            {
                bin = kAboveBin;
            }
        }
    }
    else
    {
        // A sample that meets its budget exactly is not counted as above it.
        if (nanoseconds > budget)
        {
            stat.mAboveBudget.store(stat.mAboveBudget.load(kRelaxed) + 1, kRelaxed);
        }
        // 2 ms against a budget of 10 ms gives 0.2, which Print shows as 20.0%.
        const double ratio = static_cast<double>(nanoseconds) / static_cast<double>(budget);
        stat.mSumRatio.store(stat.mSumRatio.load(kRelaxed) + ratio, kRelaxed);
        StoreMin(stat.mMinRatio, ratio);
        StoreMax(stat.mMaxRatio, ratio);
        stat.mCount.store(stat.mCount.load(kRelaxed) + 1, kRelaxed);
        if (histogram)
        {
            const double low = mHistogram.mRatioMin;
            const double high = mHistogram.mRatioMax;
            if (ratio < low)
            {
                bin = kBelowBin;
            }
            else if (ratio >= high)
            {
                bin = kAboveBin;
            }
            else
            {
                const auto position =
                    static_cast<int64_t>((ratio - low) * mHistogram.mBars / (high - low));
                // Rounding can lift a ratio just under the upper limit to position mBars; the
                // clamp keeps it in the last bar.
                bin = static_cast<size_t>(std::clamp<int64_t>(position, 0, mHistogram.mBars - 1));
            }
        }
    }
    if (histogram)
    {
        auto& count = mHistograms[static_cast<size_t>(buffer)][bin];
        count.store(count.load(kRelaxed) + 1, kRelaxed);
    }
    // Also drops time pending from Start or Pause when AddSample is called directly.
    ClearCounter(counter);
}

// Statistics are reset just when the counter changes between durations and ratios, because the two
// cannot share a sum. Going from 0 to 5 ms starts afresh, while 5 ms to 10 ms keeps the ratios,
// each already relative to its own budget. The other buffer gets its mode from ResetBuffer before
// it is recorded into again.
void PerfCounters::SetBudget(size_t index, int64_t nanoseconds) noexcept
{
    if (index >= mCounters.size())
    {
        return;
    }
    Counter& counter = *mCounters[index];
    const int buffer = mCurrentBuffer.load(std::memory_order_acquire);
    Stat& stat = *mStats[static_cast<size_t>(buffer)][index];
    const int64_t previous = counter.mBudget.load(kRelaxed);
    if (previous > 0 && nanoseconds <= 0)
    {
        stat.ResetDuration();
    }
    else if (previous <= 0 && nanoseconds > 0)
    {
        stat.ResetRatio();
    }
    counter.mBudget.store(nanoseconds, kRelaxed);
}

void PerfCounters::Rename(size_t index, const std::string& name)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (index < mCounters.size())
    {
        mCounters[index]->mName = name;
    }
}

std::string PerfCounters::GetName(size_t index) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return index < mCounters.size() ? mCounters[index]->mName : std::string();
}

void PerfCounters::SetTitle(const std::string& title)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mTitle = title;
}

std::string PerfCounters::GetTitle() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mTitle;
}

size_t PerfCounters::GetLongestName() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    size_t longest = 0;
    for (const auto& counter : mCounters)
    {
        longest = std::max(longest, counter->mName.size());
    }
    return longest;
}

// Takes no lock and reads field by field, so values from the buffer being recorded may belong to
// different samples. A bad buffer or index gives zeros.
PerfStatValues PerfCounters::GetStat(int buffer, size_t index) const
{
    PerfStatValues values;
    if (index >= mCounters.size() || (buffer != 0 && buffer != 1))
    {
        return values;
    }
    const Stat& stat = *mStats[static_cast<size_t>(buffer)][index];
    values.mRatio = stat.mRatio.load(kRelaxed);
    if (values.mRatio)
    {
        values.mMin = stat.mMinRatio.load(kRelaxed);
        values.mMax = stat.mMaxRatio.load(kRelaxed);
        values.mSum = stat.mSumRatio.load(kRelaxed);
    }
    else
    {
        values.mMin = static_cast<double>(stat.mMinTime.load(kRelaxed));
        values.mMax = static_cast<double>(stat.mMaxTime.load(kRelaxed));
        values.mSum = static_cast<double>(stat.mSumTime.load(kRelaxed));
    }
    values.mAboveBudget = stat.mAboveBudget.load(kRelaxed);
    values.mCount = stat.mCount.load(kRelaxed);
    return values;
}

std::array<uint32_t, PerfCounters::kBinCount> PerfCounters::GetHistogram(int buffer) const
{
    std::array<uint32_t, kBinCount> counts{};
    if (buffer == 0 || buffer == 1)
    {
        for (size_t i = 0; i < kBinCount; ++i)
        {
            counts[i] = mHistograms[static_cast<size_t>(buffer)][i].load(kRelaxed);
        }
    }
    return counts;
}

// The buffer must be 0 or 1, which is not checked here, and should be the one not in use. The mode
// follows the budget, so the first sample after the swap finds a matching Stat.
void PerfCounters::ResetBuffer(int buffer)
{
    const auto b = static_cast<size_t>(buffer);
    for (size_t i = 0; i < mCounters.size(); ++i)
    {
        if (mCounters[i]->mBudget.load(kRelaxed) >= 1)
        {
            mStats[b][i]->ResetRatio();
        }
        else
        {
            mStats[b][i]->ResetDuration();
        }
    }
    for (auto& count : mHistograms[b])
    {
        count.store(0, kRelaxed);
    }
}

bool PerfCounters::Print(std::ostream& out, size_t nameWidth, int buffer) const
{
    // Held for the whole report so names and title cannot change midway. The mutex is not
    // recursive: names are read directly because GetName would lock it again, whereas GetStat and
    // GetHistogram take no lock.
    std::lock_guard<std::mutex> lock(mMutex);
    const bool colour = mLoggerReference.Get().GetSettings().mColour;
    const std::string red = colour ? "\033[1;31m" : "";
    const std::string yellow = colour ? "\033[1;33m" : "";
    const std::string green = colour ? "\033[1;32m" : "";
    const std::string reset = colour ? "\033[0m" : "";
    bool printed = false;
    std::ostringstream text;
    // Keeps "." as the decimal mark whatever the global locale is.
    text.imbue(std::locale::classic());
    for (size_t i = 0; i < mCounters.size(); ++i)
    {
        const PerfStatValues stat = GetStat(buffer, i);
        // Also keeps the averages below from dividing by zero and the seeded minimum out of the
        // report.
        if (stat.mCount == 0)
        {
            continue;
        }
        printed = true;
        const std::string& name = mCounters[i]->mName;
        if (stat.mRatio)
        {
            // The worst sample picks the colour: a maximum of 0.45 is 45% and prints yellow, and
            // below 10% no colour is chosen.
            const double maximum = stat.mMax * 100.0;
            std::string c;
            if (maximum >= 100.0)
            {
                c = red;
            }
            else if (maximum >= 40.0)
            {
                c = yellow;
            }
            else if (maximum >= 10.0)
            {
                c = green;
            }
            text << std::fixed << std::setprecision(1) << std::setfill(' ');
            // The colour codes stay outside the padded fields, since setw would count their bytes
            // and break the columns.
            text << c << std::left << std::setw(static_cast<int>(nameWidth)) << name << reset
                 << "| Avg: " << std::right << std::setw(4) << (stat.mSum / stat.mCount * 100.0)
                 << "%, Min: " << std::setw(4) << (stat.mMin * 100.0) << "%, Max: " << c
                 << std::setw(4) << maximum << reset << "%. >100%: " << stat.mAboveBudget
                 << ", N: " << stat.mCount << ".\n";
        }
        else
        {
            const auto sum = static_cast<int64_t>(stat.mSum);
            text << std::left << std::setw(static_cast<int>(nameWidth)) << name << std::right
                 << "| Avg: " << TimeText(sum / static_cast<int64_t>(stat.mCount))
                 << ", Min: " << TimeText(static_cast<int64_t>(stat.mMin))
                 << ", Max: " << TimeText(static_cast<int64_t>(stat.mMax)) << ", N: " << stat.mCount
                 << ".\n";
        }
    }
    if (mHistogramOn)
    {
        const bool ratio = mCounters[mHistogramIndex]->mBudget.load(kRelaxed) >= 1;
        std::ostringstream histogram;
        DrawHistogram(histogram, GetHistogram(buffer), mCounters[mHistogramIndex]->mName, ratio,
                      mHistogram);
        // DrawHistogram writes nothing when its bins are empty, so that alone does not bring out
        // the title.
        printed = printed || !histogram.str().empty();
        text << histogram.str();
    }
    // The lines were collected in text first because the title goes above them and is wanted just
    // when something follows.
    if (printed && !mTitle.empty())
    {
        out << mTitle << ":\n";
    }
    out << text.str();
    return printed;
}

void PerfCounters::DrawHistogram(std::ostream& out, const std::array<uint32_t, kBinCount>& counts,
                                 const std::string& name, bool ratio, const PerfSettings& settings)
{
    // The two outer bins count too, so they share the scale of the bars.
    const uint32_t most = *std::max_element(counts.begin(), counts.end());
    const int32_t bars = std::clamp<int32_t>(settings.mBars, 1, PerfSettings::kMaxBars);
    const int64_t height = std::max<int32_t>(settings.mHeight, 1);
    if (most == 0)
    {
        return;
    }
    if (!name.empty())
    {
        out << name << ":\n";
    }
    const auto& glyphs = Glyphs(settings.mCharset);
    const auto glyphCount = static_cast<int64_t>(glyphs.size());
    // There are never more rows than the highest count, so step is at least 1 and can divide. A
    // highest count of 7 with height 3 gives 3 rows of step 2.
    const int64_t rows = std::min<int64_t>(most, height);
    const int64_t step = most / rows;

    std::string low;
    std::string high;
    std::string unit;
    if (ratio)
    {
        low = std::to_string(std::lround(settings.mRatioMin * 100.0));
        high = std::to_string(std::lround(settings.mRatioMax * 100.0));
        unit = "%";
    }
    else
    {
        low = std::to_string(settings.mTimeMin / 1000);
        high = std::to_string(settings.mTimeMax / 1000);
        unit = "us";
    }
    const size_t columnWidth = std::max(low.size(), high.size());
    const std::string mostText = std::to_string(most);
    // Wide enough for both the count with its "|" and the unit with " |", so the left border lines
    // up.
    const size_t margin = std::max(mostText.size() + 1, unit.size() + 2);

    // Draws the part of a count that lies within one row. With step 2 and 9 glyphs, a count of 3
    // is full in row 0; in row 1 it has 1 left, giving glyph 9 * 1 / 2 = 4, and row 2 is blank.
    const auto cell = [&](uint32_t count, int64_t row)
    {
        const int64_t d = static_cast<int64_t>(count) - row * step;
        int64_t glyph = 0;
        if (d <= 0)
        {
            glyph = 0;
        }
        else if (d >= step)
        {
            glyph = glyphCount - 1;
        }
        else
        {
            glyph = glyphCount * d / step;
            if (row == 0)
            {
                // Keeps small counts visible: 1 with step 20 would round down to a blank.
                glyph = std::max<int64_t>(glyph, 1);
            }
        }
        std::string text;
        for (size_t k = 0; k < columnWidth; ++k)
        {
            text += glyphs[static_cast<size_t>(glyph)];
        }
        return text;
    };

    // Rows go from top to bottom, with the bin below the range at the left edge and the one above
    // it at the right.
    for (int64_t row = rows - 1; row >= 0; --row)
    {
        out << RightAdjust(row == rows - 1 ? mostText + "|" : "|", margin);
        out << cell(counts[kBelowBin], row);
        for (int32_t b = 0; b < bars; ++b)
        {
            out << ' ' << cell(counts[static_cast<size_t>(b)], row);
        }
        out << ' ' << cell(counts[kAboveBin], row) << "|\n";
    }

    // The half-column offset puts each label under the boundary where its bar begins, not under
    // its middle.
    out << RightAdjust(unit + " |", margin) << std::string(columnWidth / 2 + 1, ' ');
    for (int32_t b = 0; b < bars; ++b)
    {
        std::string label;
        if (ratio)
        {
            const double edge =
                (static_cast<double>(settings.mRatioMax) - settings.mRatioMin) * b / bars +
                settings.mRatioMin;
            label = std::to_string(std::lround(edge * 100.0));
        }
        else
        {
            const __int128 range = static_cast<__int128>(settings.mTimeMax) - settings.mTimeMin;
            // Multiplied before dividing to keep precision: bar 3 of 10 over 0 to 1,000,000 ns
            // starts at 300,000 and is labelled 300.
            const auto edge = static_cast<int64_t>(settings.mTimeMin + range * b / bars);
            label = std::to_string(edge / 1000);
        }
        out << Centre(label, columnWidth) << ' ';
    }
    // The upper limit closes the axis, and the blanks make up for the offset at the start, so the
    // right border meets the rows above.
    out << Centre(high, columnWidth) << std::string((columnWidth + 1) / 2, ' ') << "|\n";
}
} // namespace Kestavo
