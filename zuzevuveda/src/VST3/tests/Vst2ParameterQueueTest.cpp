// The queue that carries a VST 2 host's parameter writes to the next block: in order, newest kept
// when the reader falls behind (the oldest counted as dropped), bad indexes refused, and writers
// on several threads at once beside a reading thread (meant for the tsan preset as well).
#include "VST3/Vst2ParameterQueue.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Change = Vst2ParameterQueue::Change;

// The callback accepts each change by returning true. The default limit of 1048576 is far above
// the capacities used here, so a call without a limit empties the queue.
std::vector<Change> DrainAll(Vst2ParameterQueue& queue, size_t limit = 1 << 20)
{
    std::vector<Change> taken;
    queue.Drain(
        [&](const Change& change)
        {
            taken.push_back(change);
            return true;
        },
        limit);
    return taken;
}

TEST(Vst2ParameterQueueTest, ChangesComeOutInOrderAndOnlyOnce)
{
    Vst2ParameterQueue queue(16);
    for (int i = 0; i < 10; ++i)
    {
        queue.Push(i, static_cast<float>(i) / 10.0f);
    }
    const std::vector<Change> taken = DrainAll(queue);
    ASSERT_EQ(taken.size(), 10u);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(taken[static_cast<size_t>(i)].mIndex, i);
        // Both sides come from the same float expression, so exact equality is right here.
        EXPECT_EQ(taken[static_cast<size_t>(i)].mValue, static_cast<float>(i) / 10.0f);
    }
    EXPECT_TRUE(DrainAll(queue).empty());
    EXPECT_EQ(queue.GetDroppedCount(), 0u);
}

TEST(Vst2ParameterQueueTest, AReaderThatFellBehindGetsTheNewestAndTheOldestAreCounted)
{
    Vst2ParameterQueue queue(8);
    // The numbers below follow from this capacity, so it is checked first.
    ASSERT_EQ(queue.GetCapacity(), 8u);
    for (int i = 0; i < 20; ++i)
    {
        queue.Push(3, static_cast<float>(i));
    }
    // Of the values 0 to 19 only the last eight fit: 12 to 19 come out, and 0 to 11 make up the
    // twelve dropped.
    const std::vector<Change> taken = DrainAll(queue);
    ASSERT_EQ(taken.size(), 8u);
    EXPECT_EQ(taken.front().mValue, 12.0f);
    EXPECT_EQ(taken.back().mValue, 19.0f);
    EXPECT_EQ(queue.GetDroppedCount(), 12u);
}

TEST(Vst2ParameterQueueTest, IndexesOutsideTheRangeAreRefusedAndCounted)
{
    Vst2ParameterQueue queue(8);
    queue.Push(-1, 0.5f);
    // kMaxIndex itself is still allowed; the first refused index is one above it.
    queue.Push(Vst2ParameterQueue::kMaxIndex + 1, 0.5f);
    queue.Push(Vst2ParameterQueue::kMaxIndex, 0.25f);
    const std::vector<Change> taken = DrainAll(queue);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].mIndex, Vst2ParameterQueue::kMaxIndex);
    EXPECT_EQ(queue.GetDroppedCount(), 2u);
}

TEST(Vst2ParameterQueueTest, DeclinedAndUnreadChangesWaitForTheNextDrain)
{
    Vst2ParameterQueue queue(16);
    for (int i = 0; i < 6; ++i)
    {
        queue.Push(i, 0.0f);
    }
    int offered = 0;
    // The third change is offered but declined, so Drain reports two and change 2 stays at the
    // front. The next drain, limited to three, takes 2, 3 and 4, which leaves only 5.
    EXPECT_EQ(queue.Drain([&](const Change&) { return ++offered <= 2; }, 16), 2u);
    EXPECT_EQ(DrainAll(queue, 3).size(), 3u);
    const std::vector<Change> rest = DrainAll(queue);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].mIndex, 5);
    EXPECT_EQ(queue.GetDroppedCount(), 0u);
}

TEST(Vst2ParameterQueueTest, DiscardedChangesAreNeitherDeliveredNorCountedAsDropped)
{
    Vst2ParameterQueue queue(16);
    queue.Push(1, 0.1f);
    queue.Push(2, 0.2f);
    // Only what is queued at this moment goes. The push after it is delivered as usual.
    queue.DiscardPending();
    queue.Push(3, 0.3f);
    const std::vector<Change> taken = DrainAll(queue);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].mIndex, 3);
    EXPECT_EQ(queue.GetDroppedCount(), 0u);
}

TEST(Vst2ParameterQueueTest, WritersOnSeveralThreadsAndAReaderNeverLoseTrack)
{
    constexpr int kWriters = 4;
    constexpr int kWrites = 100000;
    Vst2ParameterQueue queue(1024);
    // A writer adds one after its last push, so the reading loop below runs until all four are
    // done.
    std::atomic<int> finished{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
    {
        writers.emplace_back(
            [&queue, &finished, w]
            {
                for (int i = 1; i <= kWrites; ++i)
                {
                    // Whole numbers up to 100001 are exact in a float, so the order and equality
                    // checks lose nothing to rounding.
                    queue.Push(w, static_cast<float>(i));
                }
                finished.fetch_add(1);
            });
    }
    // Each writer's values must come out rising: never an older one after a newer one.
    std::vector<float> last(kWriters, 0.0f);
    size_t taken = 0;
    bool ordered = true;
    // Only the reading thread touches "last", "taken" and "ordered", so they need no lock. Values
    // start at 1 and "last" at 0, so a repeated or older value fails the comparison. The index is
    // tested first, before it is used to look up "last".
    const auto take = [&](const Change& change)
    {
        if (change.mIndex < 0 || change.mIndex >= kWriters ||
            change.mValue <= last[static_cast<size_t>(change.mIndex)])
        {
            ordered = false;
        }
        else
        {
            last[static_cast<size_t>(change.mIndex)] = change.mValue;
        }
        ++taken;
        return true;
    };
    while (finished.load() < kWriters)
    {
        queue.Drain(take, 256);
    }
    for (std::thread& writer : writers)
    {
        // After the joins this thread is the only writer, so the four pushes below are the newest
        // changes in the queue.
        writer.join();
    }
    // The newest changes always arrive, whatever the reader missed while it fell behind.
    for (int w = 0; w < kWriters; ++w)
    {
        queue.Push(w, static_cast<float>(kWrites + 1));
    }
    queue.Drain(take, 1 << 20);
    EXPECT_TRUE(ordered);
    // Each push is either delivered or counted as dropped, whatever the timing: 4 × 100001 =
    // 400004 in total.
    EXPECT_EQ(taken + queue.GetDroppedCount(), static_cast<size_t>(kWriters) * (kWrites + 1));
    for (int w = 0; w < kWriters; ++w)
    {
        EXPECT_EQ(last[static_cast<size_t>(w)], static_cast<float>(kWrites + 1)) << "writer " << w;
    }
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
