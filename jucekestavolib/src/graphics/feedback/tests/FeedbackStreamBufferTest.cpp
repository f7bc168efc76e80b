/*
 * Checks the stream through its public calls: ring size per rate, order of samples, replacement of
 * the ring, and what happens while the lock is held. The samples are ramps of consecutive numbers,
 * so a lost, repeated or misplaced one shows up as a wrong value. Everything runs on one thread,
 * and a busy lock is simulated by calling Lock directly.
 */
#include "graphics/feedback/FeedbackStreamBuffer.h"

#include "AllocationCounter.h"
#include "LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <vector>

using Kestavo::JuceKestavoLib::FeedbackStreamBuffer;
using Kestavo::TestSupport::AllocationCounter;

namespace
{
// Gives n consecutive values from start: Ramp(3, 7) is 7, 8, 9.
std::vector<float> Ramp(std::size_t n, float start)
{
    std::vector<float> samples(n);
    std::iota(samples.begin(), samples.end(), start);
    return samples;
}
} // namespace

TEST(FeedbackStreamBufferTest, HoldsPointTwoSecondsAtEachRate)
{
    struct Row
    {
        float mRate;
        std::size_t mCapacity;
    };

    // Each capacity is a fifth of the rate plus one cell: 48000 / 5 + 1 = 9601.
    for (const Row& row : {Row{44100.0f, 8821}, Row{48000.0f, 9601}, Row{96000.0f, 19201}})
    {
        FeedbackStreamBuffer stream;
        EXPECT_EQ(stream.Push(Ramp(4, 0.0f).data(), 4), 0u) << "no ring before a rate";
        stream.SetSampleRate(row.mRate);
        ASSERT_NE(stream.GetBuffer(), nullptr);
        EXPECT_EQ(stream.GetBuffer()->GetCapacity(), row.mCapacity);

        // More than fits: only capacity - 1 samples are kept, the newest are lost.
        const std::vector<float> input = Ramp(row.mCapacity + 100, 1.0f);
        EXPECT_EQ(stream.Push(input.data(), input.size()), row.mCapacity - 1);
        // The ring is full now, so even a single sample is turned away.
        EXPECT_EQ(stream.Push(input.data(), 1), 0u);

        std::vector<float> output(row.mCapacity + 100);
        EXPECT_EQ(stream.Read(output.data(), output.size()), row.mCapacity - 1);
        EXPECT_EQ(output[0], 1.0f);
        // The ramp starts at 1, so index i holds i + 1 and the last kept index, capacity - 2,
        // holds capacity - 1.
        EXPECT_EQ(output[row.mCapacity - 2], static_cast<float>(row.mCapacity - 1));
    }
}

TEST(FeedbackStreamBufferTest, KeepsOrderAcrossTheWrapAndReadsOnlyWhatIsThere)
{
    FeedbackStreamBuffer stream;
    EXPECT_EQ(stream.GetAvailable(), 0u) << "no ring yet";
    stream.SetSampleRate(100.0f); // 21 cells
    float next = 0.0f;
    float expected = 0.0f;
    std::vector<float> output(64);
    // Twenty rounds move 140 samples through 21 cells. The write position goes 0, 7, 14 and back
    // to 0, so the positions return to the start several times while the values keep counting up.
    for (int round = 0; round < 20; ++round)
    {
        const std::vector<float> block = Ramp(7, next);
        ASSERT_EQ(stream.Push(block.data(), block.size()), 7u);
        next += 7.0f;
        ASSERT_EQ(stream.GetAvailable(), 7u) << round;
        // Asking for more than is available gives only what is there.
        ASSERT_EQ(stream.Read(output.data(), output.size()), 7u);
        for (int i = 0; i < 7; ++i)
        {
            ASSERT_EQ(output[static_cast<std::size_t>(i)], expected++);
        }
        ASSERT_EQ(stream.GetAvailable(), 0u) << round;
    }
}

TEST(FeedbackStreamBufferTest, SameRateKeepsTheRingAndItsSamples)
{
    FeedbackStreamBuffer stream;
    {
        // The counter lives in its own scope, so the ring's creation is counted apart from the
        // later calls.
        AllocationCounter counter;
        stream.SetSampleRate(48000.0f);
        EXPECT_GT(counter.Count(), 0);
    }
    const std::vector<float> block = Ramp(32, 1.0f);
    stream.Push(block.data(), block.size());
    const auto* ring = stream.GetBuffer();
    {
        AllocationCounter counter;
        stream.SetSampleRate(48000.0f);
        // Setting the rate already in use returns before the lock and before any new ring is made.
        EXPECT_EQ(counter.Count(), 0);
    }
    EXPECT_EQ(stream.GetBuffer(), ring);
    EXPECT_EQ(ring->GetAvailable(), 32u);

    // A new rate starts empty.
    stream.SetSampleRate(44100.0f);
    EXPECT_EQ(stream.GetBuffer()->GetAvailable(), 0u);
    EXPECT_EQ(stream.GetSampleRate(), 44100.0f);
}

TEST(FeedbackStreamBufferTest, PushNeverAllocates)
{
    FeedbackStreamBuffer stream;
    stream.SetSampleRate(48000.0f);
    const std::vector<float> block = Ramp(4096, 0.0f);
    // Created after the ring and the block, so that just the pushes are counted. Four blocks of
    // 4096 exceed the 9600 usable cells: the third fits partly and the fourth not at all, which
    // covers the full ring too.
    AllocationCounter counter;
    for (int i = 0; i < 4; ++i)
    {
        stream.Push(block.data(), block.size());
    }
    EXPECT_EQ(counter.Count(), 0);
}

TEST(FeedbackStreamBufferTest, AbsurdRatesKeepTheOldRing)
{
    FeedbackStreamBuffer stream;
    stream.SetSampleRate(48000.0f);
    const auto* ring = stream.GetBuffer();
    // Zero and negative, not a number, infinite, and finite but above kMaxSampleRate: one value
    // for each way to be refused.
    const float refused[] = {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), 1.0e12f};
    for (const float rate : refused)
    {
        Kestavo::TestSupport::LogCapture capture;
        stream.SetSampleRate(rate);
        EXPECT_EQ(stream.GetBuffer(), ring) << rate;
        EXPECT_EQ(stream.GetSampleRate(), 48000.0f) << rate;
        EXPECT_TRUE(capture.Contains("Refused sample rate")) << rate;
    }

    FeedbackStreamBuffer fresh;
    // A fresh stream has rate 0, so 0 would count as unchanged and return without a log; -1
    // reaches the refusal.
    fresh.SetSampleRate(-1.0f);
    EXPECT_EQ(fresh.GetBuffer(), nullptr);
}

TEST(FeedbackStreamBufferTest, PushDropsTheBlockWhileAReaderHoldsTheLock)
{
    FeedbackStreamBuffer stream;
    stream.SetSampleRate(1000.0f);
    const std::vector<float> block = Ramp(8, 0.0f);
    stream.Lock();
    // Push tries the lock once and returns, so this works on the thread that holds it. A Read here
    // would never return.
    EXPECT_EQ(stream.Push(block.data(), block.size()), 0u);
    EXPECT_EQ(stream.GetFreeRoom(), 0u);
    stream.Unlock();
    EXPECT_EQ(stream.Push(block.data(), block.size()), 8u);
    // A rate of 1000 gives 201 cells, of which 200 are usable.
    EXPECT_EQ(stream.GetFreeRoom(), 200u - 8u);
}

TEST(FeedbackStreamBufferTest, DiscardDropsWhatIsUnreadAndKeepsTheRingWorking)
{
    FeedbackStreamBuffer stream;
    EXPECT_EQ(stream.Discard(), 0u) << "no ring yet";
    stream.SetSampleRate(100.0f); // 21 cells
    // Across the wrap: 15 in, 15 out, then 12 in wrap around the end.
    std::vector<float> output(64);
    ASSERT_EQ(stream.Push(Ramp(15, 0.0f).data(), 15), 15u);
    ASSERT_EQ(stream.Read(output.data(), 15), 15u);
    ASSERT_EQ(stream.Push(Ramp(12, 100.0f).data(), 12), 12u);
    // The read position is 15 and the write position 27 % 21 = 6, so the count takes the wrapped
    // branch: 6 + 21 - 15 = 12.
    EXPECT_EQ(stream.Discard(), 12u);
    EXPECT_EQ(stream.GetAvailable(), 0u);
    EXPECT_EQ(stream.GetFreeRoom(), 20u) << "the whole ring is free again";
    // What comes after is read as usual, from its first sample.
    ASSERT_EQ(stream.Push(Ramp(3, 7.0f).data(), 3), 3u);
    ASSERT_EQ(stream.Read(output.data(), output.size()), 3u);
    EXPECT_EQ(output[0], 7.0f);
    EXPECT_EQ(output[2], 9.0f);
}
