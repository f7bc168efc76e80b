// The storage the audio thread fills is in memory before it processes: a record's lists and a
// slot's rings are written once the part they serve may run, and only then.

#include "HostBlock.h"
#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "KestavoProcessor/ProcessDataWithBuffers.h"
#include "ProbeEngine.h"
#include "ResidentPages.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Kestavo::ZuzevuvEda;
using Kestavo::HostTest::HostBlock;
using Kestavo::HostTest::ProbeEngine;
using Kestavo::HostTest::ProbeFactory;
using Kestavo::Processor::KestavoProcessData;
using Kestavo::TestSupport::MissingPages;
using Record = ProcessDataWithBuffers;
using Lists = ProcessDataWithBuffers::Lists;

namespace
{
template <typename Object> std::size_t MissingPagesOf(const Object& object)
{
    return MissingPages(&object, sizeof(Object));
}

template <typename Entry> std::size_t MissingEntries(const Entry* list, std::uint32_t capacity)
{
    return list != nullptr ? MissingPages(list, capacity * sizeof(Entry)) : capacity;
}

// The pages of each list of `lists` in a record as the engine sees it that are not in memory;
// the slot lists are those the record serves.
std::size_t MissingListPages(const KestavoProcessData& record, Lists lists)
{
    std::size_t missing = 0;
    if (Contains(lists, Lists::InputEvents))
    {
        missing += MissingEntries(record.mInputEvents, Record::kEventCapacity);
    }
    if (Contains(lists, Lists::InputChanges))
    {
        missing +=
            MissingEntries(record.mInputParameterChanges, Record::kInputParameterChangeCapacity);
    }
    if (Contains(lists, Lists::InputData))
    {
        missing += MissingEntries(record.mInputData, Record::kInputDataCapacity);
    }
    if (Contains(lists, Lists::OutputEvents))
    {
        missing += MissingEntries(record.mOutputEvents, Record::kEventCapacity);
    }
    if (Contains(lists, Lists::OutputChanges))
    {
        missing +=
            MissingEntries(record.mOutputParameterChanges, Record::kOutputParameterChangeCapacity);
    }
    if (Contains(lists, Lists::SlotEvents))
    {
        for (std::int32_t slot = 0; slot < record.mSlotMidiOutputCount; ++slot)
        {
            missing +=
                record.mSlotMidiOutputs != nullptr
                    ? MissingEntries(record.mSlotMidiOutputs[slot]->mEvents, Record::kEventCapacity)
                    : 1;
        }
    }
    return missing;
}

std::size_t MissingAudioRingPages(ProcessDataManager::SlotQueues& queues, bool crossSlot)
{
    const OutputMessageArena& arena = queues.mMessageOutputQueue.GetArena();
    return (crossSlot ? MissingPagesOf(queues.mCrossSlotParamQueue) : 0) +
           MissingPagesOf(queues.mDeferredMidiQueue) + MissingPagesOf(queues.mMessageOutputQueue) +
           MissingPages(arena.GetBase(), OutputMessageArena::kSize) +
           MissingPagesOf(queues.mParamOutputQueue) + MissingPagesOf(queues.mMessageReturnQueue);
}

// The sets of lists the records' owners write: the host's record of slot 0, the outgoing
// engine's record, the scratch record of slots 1 and 2, an engine record, a delayed record.
const Lists kWrittenSets[] = {Lists::All,
                              Lists::InputEvents | Lists::Outputs,
                              Lists::InputChanges | Lists::InputData,
                              Lists::InputEvents | Lists::InputChanges | Lists::OutputChanges,
                              Lists::OutputChanges | Lists::OutputEvents,
                              Lists::None};

class RecordListsTest : public ::testing::TestWithParam<Lists>
{
};
} // namespace

TEST_P(RecordListsTest, TheListsWrittenAreInMemoryAndTheRestFollowWhenWritten)
{
    Record record(GetParam());
    record.mSlotMidiOutputCount = static_cast<std::int32_t>(Record::kMaxSlotMidiOutputs);
    record.SetUpSlotMidiOutputs();
    EXPECT_EQ(record.GetWrittenLists(), GetParam());
    EXPECT_EQ(MissingListPages(record, GetParam()), 0u);

    record.WriteLists(Lists::OutputEvents | Lists::InputData);
    EXPECT_EQ(MissingListPages(record, GetParam() | Lists::OutputEvents | Lists::InputData), 0u);
    record.TouchPages();
    EXPECT_EQ(record.GetWrittenLists(), Lists::All);
    EXPECT_EQ(MissingListPages(record, Lists::All), 0u);
}

// A list written once keeps what it holds when its owner asks for it again.
TEST_P(RecordListsTest, WritingAgainLeavesWhatTheListsHold)
{
    Record record(GetParam());
    record.TouchPages();
    ASSERT_TRUE(record.AppendInputParameterChange({7, 3, 0.25f}));
    ASSERT_TRUE(record.AppendInputEvent({0x90, 60, 100, 0, 5, 3}));
    record.TouchPages();
    record.WriteLists(GetParam());
    EXPECT_EQ(record.mInputParameterChanges[0].mParameterId, 7u);
    EXPECT_EQ(record.mInputParameterChanges[0].mSampleOffset, 3);
    EXPECT_EQ(record.mInputParameterChanges[0].mValue, 0.25f);
    EXPECT_EQ(record.mInputEvents[0].mData1, 60);
    EXPECT_EQ(record.mInputEvents[0].mSampleOffset, 5);
}

INSTANTIATE_TEST_SUITE_P(Sets, RecordListsTest, ::testing::ValuesIn(kWrittenSets));

namespace
{
struct EngineShape
{
    const char* mName;
    std::int32_t mVersion;
    std::uint8_t mEventsInRecord;
    std::int32_t mSlotOutputs;
};

const EngineShape kEngineShapes[] = {{"Version5", 5, 0, 0},
                                     {"Version5EventsInRecord", 5, 1, 0},
                                     {"Version6TwoSlotLists", 6, 0, 2},
                                     {"Version8EventsAndFourSlotLists", 8, 1, 4}};

class EngineRecordTest : public ::testing::TestWithParam<EngineShape>
{
};
} // namespace

// The record an engine gets behind the rebufferizer has every list the host side fills for it in
// memory before the first block that fills one: the host's events and changes, what the engine
// reports, its events when its Info says they come in the record, the slot lists it is served.
TEST_P(EngineRecordTest, ListsTheEngineMayFillAreInMemoryBeforeTheyAreFilled)
{
    const EngineShape& shape = GetParam();
    auto* engine = new ProbeEngine(shape.mVersion, 32);
    engine->mInfo.mOutputEventsInRecord = shape.mEventsInRecord;
    engine->mInfo.mSlotMidiOutputCount = shape.mSlotOutputs;
    ProbeFactory factory(engine);
    PlugInHandler handler("probe", 1, &factory, nullptr);
    ASSERT_TRUE(handler.Initialize(false));
    const float rate = 48000.0f;
    ASSERT_TRUE(handler.SetUpProcessing(&rate));
    HostBlock host(2, 2);
    host.UseFeedbackOf(handler);
    host.mRecord.mSlotMidiOutputCount = shape.mSlotOutputs;
    host.mRecord.SetUpSlotMidiOutputs();

    // A block without events, changes or reports fills no list.
    host.Begin(32);
    ASSERT_TRUE(handler.Process(&host.mRecord));
    ASSERT_EQ(engine->mBlocks.size(), 1u);
    const KestavoProcessData& record = *engine->mBlocks[0].mRecord;
    ASSERT_NE(&record, static_cast<KestavoProcessData*>(&host.mRecord));

    Lists filled = Lists::InputEvents | Lists::InputChanges | Lists::OutputChanges;
    if (shape.mEventsInRecord != 0)
    {
        filled = filled | Lists::OutputEvents;
    }
    if (shape.mVersion >= 6)
    {
        EXPECT_EQ(record.mSlotMidiOutputCount, shape.mSlotOutputs);
        filled = filled | Lists::SlotEvents;
    }
    EXPECT_EQ(MissingListPages(record, filled), 0u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, EngineRecordTest, ::testing::ValuesIn(kEngineShapes),
                         [](const ::testing::TestParamInfo<EngineShape>& row)
                         { return std::string(row.param.mName); });

TEST(ResidentStorageTest, AudioFilledRingsAreInMemoryForEverySlotThatMayProcess)
{
    auto manager = std::make_unique<ProcessDataManager>(ProcessDataManager::TimerMode::Manual);
    EXPECT_EQ(MissingAudioRingPages(manager->GetSlotQueues(0), false), 0u);

    // With several slots, each slot's block also sends values into the others' cross-slot rings.
    manager->WriteSlotRings(3);
    for (std::uint32_t slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(MissingAudioRingPages(manager->GetSlotQueues(slot), true), 0u) << "slot " << slot;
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
