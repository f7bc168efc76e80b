/*
 * Tests run in three stages: the ring alone, then the manager's two outgoing queues, then the
 * worker that empties those queues into a port. The ring is checked first on one thread for order
 * and capacity, then with one pushing and one popping thread. The queue tests never wake the
 * worker and pop for themselves, so they see the packed messages and the refusals of a full queue.
 * The worker tests swap the popping for a wake-up and a poll, and read what arrived from the
 * recording port factory. A push has to come before its wake-up, and a missed wake-up is made good
 * by the next poll.
 */
#include "Midi/OutputRing.h"

#include "AllocationCounter.h"
#include "CLog.h"
#include "LogCapture.h"
#include "Midi/OutputMidiManager.h"
#include "Midi/OutputMidiManagerTestAccess.h"
#include "RecordingMidiPort.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Processor::OutputParameterChange;
using TestSupport::AllocationCounter;
using TestSupport::LogCapture;

// The queue tests fill up with a literal 512, so a changed capacity stops the build here before
// those counts go stale.
static_assert(OutputRing<uint32_t>::kCapacity == 512);

// Each round moves 513 values through: 512 fill the ring and one more takes the place of the first
// popped. After three rounds both counters stand at 1539, which shows that nothing was lost or
// doubled.
TEST(OutputRingTest, HoldsFiveHundredTwelveEntriesInOrderAcrossTheWrap)
{
    auto ring = std::make_unique<OutputRing<uint32_t>>();
    uint32_t entry = 0;
    EXPECT_TRUE(ring->IsEmpty());
    EXPECT_FALSE(ring->Pop(entry));
    uint32_t next = 0;
    uint32_t expected = 0;
    for (int round = 0; round < 3; ++round)
    {
        for (uint64_t i = 0; i < OutputRing<uint32_t>::kCapacity; ++i)
        {
            ASSERT_TRUE(ring->Push(next++));
        }
        // A refused value is not counted up, so the same number goes in again once there is room.
        // Had the refused push stored it, the order check in the drain would fail.
        EXPECT_FALSE(ring->Push(next)) << "the 513th entry";
        EXPECT_FALSE(ring->IsEmpty());
        // One out makes room for one in.
        ASSERT_TRUE(ring->Pop(entry));
        EXPECT_EQ(entry, expected++);
        EXPECT_TRUE(ring->Push(next++));
        EXPECT_FALSE(ring->Push(next));
        while (ring->Pop(entry))
        {
            ASSERT_EQ(entry, expected++);
        }
        EXPECT_TRUE(ring->IsEmpty());
    }
    EXPECT_EQ(expected, next);
}

TEST(OutputRingTest, IndicesLiveOnCacheLinesOfTheirOwn)
{
    EXPECT_EQ(alignof(OutputRing<uint32_t>), 64u);
    // Two cache lines of 64 bytes plus 513 entries of 4 bytes make at least 2180 bytes. That is
    // one entry more than the capacity, as in a ring that keeps a slot free to tell full from
    // empty.
    EXPECT_GE(sizeof(OutputRing<uint32_t>), 128u + 513u * sizeof(uint32_t));
}

/**
 * The audio thread's side against the worker's: every entry arrives once and in order, the
 * pushing thread allocates nothing. Run under ThreadSanitizer with the tsan preset.
 */
TEST(OutputRingTest, OneWriterAndOneReaderOnTwoThreads)
{
    auto ring = std::make_unique<OutputRing<OutputParameterChange>>();
    constexpr uint32_t kEntries = 100000;
    // Starts at -1 so that a writer that never stored its count cannot pass for one that allocated
    // nothing.
    std::atomic<long> allocations{-1};
    std::thread writer(
        [&]
        {
            AllocationCounter counter;
            // The index moves on only after a successful push, so a full ring means another try
            // with the same entry, not a gap.
            for (uint32_t i = 0; i < kEntries;)
            {
                // Id and value both come from i, so an entry mixed from two pushes would show.
                // Halves of numbers below 100000 are exact in a float, which lets the reader
                // compare with equality.
                if (ring->Push(OutputParameterChange{i, 0, static_cast<float>(i) * 0.5f}))
                {
                    ++i;
                }
                else
                {
                    std::this_thread::yield();
                }
            }
            allocations = counter.Count();
        });
    uint32_t expected = 0;
    OutputParameterChange entry{};
    while (expected < kEntries)
    {
        if (ring->Pop(entry))
        {
            ASSERT_EQ(entry.mParameterId, expected);
            ASSERT_EQ(entry.mValue, static_cast<float>(expected) * 0.5f);
            ++expected;
        }
        else
        {
            std::this_thread::yield();
        }
    }
    writer.join();
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_TRUE(ring->IsEmpty());
}

// The test itself stands in for the reader here: without a wake-up, the queues are expected to
// keep what was pushed until the test pops it.
class OutputQueuesTest : public ::testing::Test
{
protected:
    std::unique_ptr<OutputMidiManager> mManager = std::make_unique<OutputMidiManager>(nullptr);
};

TEST_F(OutputQueuesTest, NotesCarryTheirChannelAndSevenBitData)
{
    struct Case
    {
        uint8_t mNote;
        uint8_t mVelocity;
        uint8_t mIsNoteOn;
        uint8_t mChannel;
        // Status in the lowest byte, the note from bit 8, the velocity from bit 16: 0x93, 60 and
        // 100 pack to 0x643C93.
        uint32_t mMessage;
    };

    // Values beyond their range lose the high bits: note 200 becomes 72, velocity 255 becomes 127,
    // channel 18 becomes 2. A note capped at 127 instead would fail the third case.
    const Case cases[] = {
        {60, 100, 1, 3, 0x93u | (60u << 8) | (100u << 16)},
        {60, 0, 0, 0, 0x80u | (60u << 8)},
        {200, 255, 1, 15, 0x9Fu | ((200u & 0x7Fu) << 8) | (127u << 16)},
        {1, 2, 1, 18, 0x92u | (1u << 8) | (2u << 16)}, // the channel's low four bits
    };
    for (const auto& test : cases)
    {
        // The part never picks the channel: notes are not forwarded from the engine.
        EXPECT_TRUE(mManager->AddMidiNoteOnAudioMidiOutputQueue(test.mNote, test.mVelocity,
                                                                test.mIsNoteOn, 2, test.mChannel));
    }
    EXPECT_TRUE(mManager->SendAllNotesOffOnAudioMidiOutputQueue(5));
    EXPECT_TRUE(mManager->SendAllNotesOffOnAudioMidiOutputQueue(0x1F));
    std::vector<uint32_t> popped;
    uint32_t message = 0;
    // Pops until the queue is empty, so a surplus message fails the comparison just as a missing
    // one does.
    while (OutputMidiManagerTestAccess::PopNote(*mManager, message))
    {
        popped.push_back(message);
    }
    std::vector<uint32_t> expected;
    for (const auto& test : cases)
    {
        expected.push_back(test.mMessage);
    }
    // Control change 123 with value 0: 0xB5 is the status for channel 5, 0x7B the controller.
    // Channel 0x1F keeps its low four bits and gives 0xBF.
    expected.push_back(0x7BB5u);
    expected.push_back(0x7BBFu);
    EXPECT_EQ(popped, expected);
}

TEST_F(OutputQueuesTest, AFullQueueDropsThePacketWithABoundedLog)
{
    LogCapture capture;
    AllocationCounter counter;
    for (uint32_t i = 0; i < 512; ++i)
    {
        ASSERT_TRUE(
            mManager->AddParameterPacketOnAudioMidiOutputQueue(OutputParameterChange{i, 0, 0.25f}));
        ASSERT_TRUE(mManager->AddMidiNoteOnAudioMidiOutputQueue(60, 1, 1, 1, 0));
    }
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_FALSE(
            mManager->AddParameterPacketOnAudioMidiOutputQueue(OutputParameterChange{9, 0, 1.0f}));
        EXPECT_FALSE(mManager->AddMidiNoteOnAudioMidiOutputQueue(60, 1, 1, 1, 0));
        // Shares the queue with the notes, so each turn brings two refusals there against one for
        // the parameters. Hence the limits of 200 and 100 log lines below.
        EXPECT_FALSE(mManager->SendAllNotesOffOnAudioMidiOutputQueue(0));
    }
    // Read before the flush, so the count covers the pushes and refusals and not the writing of
    // the log.
    EXPECT_EQ(counter.Count(), 0);
    CLog::GetInstance().FlushRealtime();
    const size_t parameterLines = capture.Count("No more space available in the parameter "
                                                "outputqueue");
    const size_t noteLines = capture.Count("No more space available in the midi notes outputqueue");
    EXPECT_GE(parameterLines, 1u) << capture.Dump();
    EXPECT_GE(noteLines, 1u) << capture.Dump();
    // Held back, not one line per refusal.
    EXPECT_LT(parameterLines, 100u);
    EXPECT_LT(noteLines, 200u);
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error,
                                 "[AddParameterPacketOnAudioMidiOutputQueue] No more space"));

    // Once the worker's side drains, pushes succeed again.
    OutputParameterChange packet{};
    // The oldest packet is still id 0 with 0.25: refused packets did not overwrite queued ones.
    // This one pop frees the slot that the next push takes.
    ASSERT_TRUE(OutputMidiManagerTestAccess::PopParameter(*mManager, packet));
    EXPECT_EQ(packet.mParameterId, 0u);
    EXPECT_EQ(packet.mValue, 0.25f);
    EXPECT_TRUE(
        mManager->AddParameterPacketOnAudioMidiOutputQueue(OutputParameterChange{10, 0, 1.0f}));
    uint32_t note = 0;
    ASSERT_TRUE(OutputMidiManagerTestAccess::PopNote(*mManager, note));
    EXPECT_TRUE(mManager->SendAllNotesOffOnAudioMidiOutputQueue(0));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Processor::OutputParameterChange;
using TestSupport::AllocationCounter;
using TestSupport::LogCapture;
using TestSupport::RecordingMidiOutputPortFactory;

/**
 * Polls until the condition holds; false when ten seconds went by first. The audio thread wakes
 * the worker after every block without taking its mutex, so a wake-up may come just before the
 * worker waits and be missed: the next block wakes it again. The tests wake on every poll, as the
 * blocks would.
 */
template <typename Condition> bool RingWaitFor(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tried at least once and runs on the calling thread. Its side effects, such
    // as a push or a wake-up, repeat with each poll.
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

class OutputWorkerTest : public ::testing::Test
{
protected:
    void OpenPort()
    {
        OutputMidiManagerTestAccess::SetPort(*mManager, mFactory.OpenPortByIndex(4));
    }

    // Declared before the manager and so destroyed after it: the port the manager holds still
    // reports to the factory while it closes.
    RecordingMidiOutputPortFactory mFactory;
    std::unique_ptr<OutputMidiManager> mManager = std::make_unique<OutputMidiManager>(nullptr);
};

// No port is opened here, so the parameter queue has to drain without one.
TEST_F(OutputWorkerTest, DrainsTheParameterQueueOnceWoken)
{
    for (uint32_t i = 0; i < 512; ++i)
    {
        ASSERT_TRUE(
            mManager->AddParameterPacketOnAudioMidiOutputQueue(OutputParameterChange{i, 0, 0.5f}));
    }
    mManager->WakeOutputWorkerIfQueued();
    EXPECT_TRUE(RingWaitFor(
        [&]
        {
            // The queue was filled to the last slot, so this push succeeds only after the worker
            // has taken something out.
            const bool pushed = mManager->AddParameterPacketOnAudioMidiOutputQueue(
                OutputParameterChange{1, 0, 0.5f});
            mManager->WakeOutputWorkerIfQueued();
            return pushed;
        }));
}

TEST_F(OutputWorkerTest, ForwardsQueuedNotesToThePort)
{
    OpenPort();
    // Forgets what opening the port recorded, so the checks start from the notes.
    mFactory.Clear();
    ASSERT_TRUE(mManager->AddMidiNoteOnAudioMidiOutputQueue(60, 100, 1, 1, 3));
    ASSERT_TRUE(mManager->AddMidiNoteOnAudioMidiOutputQueue(60, 0, 0, 1, 3));
    ASSERT_TRUE(mManager->SendAllNotesOffOnAudioMidiOutputQueue(3));
    ASSERT_TRUE(RingWaitFor(
        [&]
        {
            mManager->WakeOutputWorkerIfQueued();
            return mFactory.Count(TestSupport::MidiPortCall::Send) >= 3;
        }))
        << DescribeMidiRecording(mFactory.Calls());
    EXPECT_EQ(mFactory.SentMessages(),
              (std::vector<std::vector<uint8_t>>{{0x93, 60, 100}, {0x83, 60, 0}, {0xB3, 123, 0}}));
}

TEST_F(OutputWorkerTest, ANoteWithoutAPortIsDroppedWithALog)
{
    LogCapture capture;
    ASSERT_TRUE(mManager->AddMidiNoteOnAudioMidiOutputQueue(60, 100, 1, 1, 0));
    EXPECT_TRUE(RingWaitFor(
        [&]
        {
            mManager->WakeOutputWorkerIfQueued();
            return capture.Contains("midi", LogLevel::Error,
                                    "Cannot send midi message. Output port seems closed.");
        }));
    EXPECT_TRUE(mFactory.SentMessages().empty());
}

/**
 * The audio thread pushing and waking against the worker: every note reaches the port in
 * order, nothing is allocated on the pushing thread. Run under ThreadSanitizer with the tsan
 * preset.
 */
TEST_F(OutputWorkerTest, AudioThreadPushesAgainstTheWorker)
{
    OpenPort();
    mFactory.Clear();
    // Nearly ten times what the queue holds, so the worker has to drain while the audio thread is
    // still pushing.
    constexpr uint32_t kNotes = 5000;
    std::atomic<long> allocations{-1};
    std::thread audio(
        [&]
        {
            AllocationCounter counter;
            for (uint32_t i = 0; i < kNotes;)
            {
                const auto note = static_cast<uint8_t>(i % 128);
                if (mManager->AddMidiNoteOnAudioMidiOutputQueue(note, 1, 1, 1, 0))
                {
                    // The result is ignored because parameters may be dropped when their queue is
                    // full; only the notes must all arrive.
                    static_cast<void>(mManager->AddParameterPacketOnAudioMidiOutputQueue(
                        OutputParameterChange{i, 0, 0.5f}));
                    ++i;
                }
                // Stands in for the end of a block: a wake-up after every 64 notes. 5000 is 78
                // times 64 plus 8, so the last eight need the second condition.
                if (i % 64 == 0 || i == kNotes)
                {
                    mManager->WakeOutputWorkerIfQueued();
                    std::this_thread::yield();
                }
            }
            allocations = counter.Count();
        });
    audio.join();
    ASSERT_TRUE(RingWaitFor(
        [&]
        {
            mManager->WakeOutputWorkerIfQueued();
            return mFactory.Count(TestSupport::MidiPortCall::Send) >= kNotes;
        }));
    EXPECT_EQ(allocations.load(), 0);
    const auto sent = mFactory.SentMessages();
    // The wait is satisfied by kNotes sends or more; the exact size is settled here, before the
    // loop indexes into the list.
    ASSERT_EQ(sent.size(), kNotes);
    for (uint32_t i = 0; i < kNotes; ++i)
    {
        ASSERT_EQ(sent[i], (std::vector<uint8_t>{0x90, static_cast<uint8_t>(i % 128), 1})) << i;
    }
}

TEST_F(OutputWorkerTest, TheDestructorStopsAWaitingWorker)
{
    OpenPort();
    ASSERT_TRUE(mManager->AddMidiNoteOnAudioMidiOutputQueue(60, 100, 1, 1, 0));
    // Returns only when the worker has ended, so the close is already recorded when the next line
    // counts it.
    mManager.reset(); // never woken: the destructor wakes and joins it
    EXPECT_EQ(mFactory.Count(TestSupport::MidiPortCall::Close), 1u);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
