// The rings between threads under load: one producer and one consumer thread each, nothing lost,
// nothing reordered. Run under the tsan preset as well.

#include "KestavoProcessor/ProcessDataManager.h"
#include "KestavoProcessor/SpscRing.h"

#include <gtest/gtest.h>
#include <thread>

using namespace Kestavo::ZuzevuvEda;
using Kestavo::Processor::ParameterChange;

namespace
{
// At 200000 values a ring of 16384, the size of the value ring towards the engine, wraps about
// twelve times, so its indexes are tested well past the first lap.
constexpr std::uint32_t kCount = 200000;

// Each value is its sequence number; the consumer checks the order as it drains.
template <typename Ring, typename Make, typename Check>
void Stress(Ring& ring, Make make, Check check)
{
    std::thread producer(
        [&]
        {
            // The counter moves on only after an accepted push, so a refused value is built again
            // with the same number. Advancing on a refusal would leave a gap that the consumer
            // sees as a wrong order.
            for (std::uint32_t i = 0; i < kCount;)
            {
                if (ring.Push(make(i)))
                {
                    ++i;
                }
                else
                {
                    std::this_thread::yield();
                }
            }
        });
    std::uint32_t expected = 0;
    // The check callback raises expected by reference, once for each value popped, and returns
    // false when it found the ring empty, which gives the producer a turn.
    while (expected < kCount)
    {
        if (!check(ring, expected))
        {
            std::this_thread::yield();
        }
    }
    // Joining first ensures that no push can still be under way when the ring is tested for
    // emptiness.
    producer.join();
    EXPECT_EQ(expected, kCount);
    EXPECT_TRUE(ring.IsEmpty());
}
} // namespace

TEST(QueueStressTest, EditorValuesReachTheAudioThreadInOrder)
{
    ProcessDataManager manager(ProcessDataManager::TimerMode::Manual);
    auto& ring = manager.GetSlotQueues(1).mParamInputQueue;
    Stress(
        ring,
        [](std::uint32_t i) {
            // The sequence number travels as the parameter id, which the consumer compares.
            return UiParameterMessage{7, i, static_cast<float>(i)};
        },
        [](auto& queue, std::uint32_t& expected)
        {
            UiParameterMessage message{};
            bool any = false;
            while (queue.Pop(message))
            {
                EXPECT_EQ(message.mParameterId, expected);
                ++expected;
                any = true;
            }
            return any;
        });
}

// The audio thread reports engine values; a message-thread consumer drains them.
TEST(QueueStressTest, EngineValuesReachTheMessageThreadInOrder)
{
    ProcessDataManager manager(ProcessDataManager::TimerMode::Manual);
    std::thread audio(
        [&]
        {
            for (std::uint32_t i = 0; i < kCount;)
            {
                // The push goes through the manager rather than straight to the ring. The last
                // argument is the slot and must match the slot whose ring is drained below.
                if (manager.AddParameterPacketOnOutputQueue(ParameterChange{i, 0, 0.0f}, 2))
                {
                    ++i;
                }
                else
                {
                    std::this_thread::yield();
                }
            }
        });
    auto& ring = manager.GetSlotQueues(2).mParamOutputQueue;
    std::uint32_t expected = 0;
    while (expected < kCount)
    {
        ParameterChange change{};
        if (ring.Pop(change))
        {
            ASSERT_EQ(change.mParameterId, expected);
            ++expected;
        }
        else
        {
            std::this_thread::yield();
        }
    }
    audio.join();
    EXPECT_TRUE(ring.IsEmpty());
}

TEST(QueueStressTest, FullRingRefusesWithoutChangingAnything)
{
    // All eight places are usable: the eighth push succeeds and the ninth is refused. The pops
    // then have to return 0 to 7, which shows that the refused 99 overwrote nothing.
    auto ring = std::make_unique<SpscRing<int, 8>>();
    for (int i = 0; i < 8; ++i)
    {
        ASSERT_TRUE(ring->Push(i));
    }
    EXPECT_FALSE(ring->Push(99));
    EXPECT_EQ(ring->GetSize(), 8u);
    int value = -1;
    for (int i = 0; i < 8; ++i)
    {
        ASSERT_TRUE(ring->Pop(value));
        EXPECT_EQ(value, i);
    }
    EXPECT_FALSE(ring->Pop(value));
}
