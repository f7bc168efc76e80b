// The storage the audio thread fills is in memory before it processes: a record's lists and a
// slot's rings are written once the part they serve may run, and only then.

#include "KestavoProcessor/ProcessDataManager.h"
#include "KestavoProcessor/ProcessDataWithBuffers.h"
#include "ResidentPages.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Kestavo::ZuzevuvEda;
using Kestavo::TestSupport::MissingPages;
using Record = ProcessDataWithBuffers;

namespace
{
template <typename Object> std::size_t MissingPagesOf(const Object& object)
{
    return MissingPages(&object, sizeof(Object));
}

std::size_t MissingOutputPages(Record& record)
{
    record.mSlotMidiOutputCount = static_cast<std::int32_t>(Record::kMaxSlotMidiOutputs);
    record.SetUpSlotMidiOutputs();
    std::size_t missing =
        MissingPages(record.mOutputEvents, Record::kEventCapacity * sizeof(*record.mOutputEvents)) +
        MissingPages(record.mOutputParameterChanges, Record::kOutputParameterChangeCapacity *
                                                         sizeof(*record.mOutputParameterChanges));
    for (std::uint64_t slot = 0; slot < Record::kMaxSlotMidiOutputs; ++slot)
    {
        const auto list = record.GetSlotMidiOutput(slot);
        missing += list.mFound ? MissingPages(list.mList->mEvents,
                                              list.mCapacity * sizeof(*list.mList->mEvents))
                               : 1;
    }
    return missing;
}

std::size_t MissingInputPages(Record& record)
{
    return MissingPages(record.InputEventStorage(),
                        Record::kEventCapacity * sizeof(*record.InputEventStorage())) +
           MissingPages(record.InputParameterChangeStorage(),
                        Record::kInputParameterChangeCapacity *
                            sizeof(*record.InputParameterChangeStorage())) +
           MissingPages(record.InputDataStorage(),
                        Record::kInputDataCapacity * sizeof(*record.InputDataStorage()));
}

std::size_t MissingAudioRingPages(ProcessDataManager::SlotQueues& queues)
{
    const OutputMessageArena& arena = queues.mMessageOutputQueue.GetArena();
    return MissingPagesOf(queues.mCrossSlotParamQueue) + MissingPagesOf(queues.mMidiInputQueue) +
           MissingPagesOf(queues.mDeferredMidiQueue) + MissingPagesOf(queues.mMessageOutputQueue) +
           MissingPages(arena.GetBase(), OutputMessageArena::kSize) +
           MissingPagesOf(queues.mParamOutputQueue) + MissingPagesOf(queues.mMessageReturnQueue);
}
} // namespace

TEST(ResidentStorageTest, RecordListsAreInMemoryAsTheirPagesModeSays)
{
    Record touched(Record::Pages::Touched);
    EXPECT_EQ(MissingOutputPages(touched), 0u);
    EXPECT_EQ(MissingInputPages(touched), 0u);

    // A record that carries an engine's outputs has them in memory at once; its input lists
    // follow when it is touched whole.
    Record outputs(Record::Pages::Outputs);
    EXPECT_EQ(MissingOutputPages(outputs), 0u);
    outputs.TouchPages();
    EXPECT_EQ(MissingInputPages(outputs), 0u);

    Record untouched(Record::Pages::Untouched);
    untouched.TouchPages();
    EXPECT_EQ(MissingOutputPages(untouched), 0u);
    EXPECT_EQ(MissingInputPages(untouched), 0u);
}

TEST(ResidentStorageTest, AudioFilledRingsAreInMemoryForEverySlotThatMayProcess)
{
    auto manager = std::make_unique<ProcessDataManager>(ProcessDataManager::TimerMode::Manual);
    EXPECT_EQ(MissingAudioRingPages(manager->GetSlotQueues(0)), 0u);

    manager->WriteSlotRings(3);
    for (std::uint32_t slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(MissingAudioRingPages(manager->GetSlotQueues(slot)), 0u) << "slot " << slot;
    }
    // Writing them again leaves what the rings hold as it was.
    auto& output = manager->GetSlotQueues(1).mParamOutputQueue;
    ASSERT_TRUE(output.Push(Kestavo::Processor::ParameterChange{7, 3, 0.25f}));
    manager->WriteSlotRings(3);
    Kestavo::Processor::ParameterChange popped{};
    ASSERT_TRUE(output.Pop(popped));
    EXPECT_EQ(popped.mParameterId, 7u);
    EXPECT_EQ(popped.mSampleOffset, 3);
    EXPECT_EQ(popped.mValue, 0.25f);
}
