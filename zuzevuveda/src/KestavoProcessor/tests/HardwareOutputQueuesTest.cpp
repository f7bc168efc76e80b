// What the processor host hands the hardware controller's output after each block.

#include "AllocationCounter.h"
#include "DescriptionRig.h"
#include "KestavoProcessor/IHardwareOutputQueues.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::HostTest;
using namespace Kestavo::Processor;

namespace
{
/** Keeps what is queued in fixed arrays: the audio thread's calls allocate nothing here. */
class RecordingHardwareQueues : public ZuzevuvEda::IHardwareOutputQueues
{
public:
    bool
    AddParameterPacketOnAudioMidiOutputQueue(const OutputParameterChange& packet) noexcept override
    {
        // The count runs on while the index wraps at 16: a 17th packet lands in entry 0 and the
        // count reads 17. Tests that look at entries by index have to stay within 16 calls.
        mPackets[static_cast<std::size_t>(mPacketCount++ % 16)] = packet;
        return true;
    }

    bool AddMidiNoteOnAudioMidiOutputQueue(std::uint8_t note, std::uint8_t velocity,
                                           std::uint8_t isNoteOn, std::uint8_t part,
                                           std::uint8_t channel) noexcept override
    {
        // The order stored here is the one the tests compare against: note, velocity, on flag,
        // part, channel.
        mNotes[static_cast<std::size_t>(mNoteCount++ % 16)] = {note, velocity, isNoteOn, part,
                                                               channel};
        return true;
    }

    bool SendAllNotesOffOnAudioMidiOutputQueue(std::uint8_t channel) noexcept override
    {
        mAllNotesOff[static_cast<std::size_t>(mAllNotesOffCount++ % 16)] = channel;
        return true;
    }

    // The tests set the mode through `mForwarding`, so one rig can go from no forwarding to
    // another mode between two set-up calls.
    std::int32_t GetAudioNoteForwarding() const noexcept override { return mForwarding; }

    void WakeOutputWorkerIfQueued() noexcept override { ++mWakes; }

    std::int32_t mForwarding = 0;
    std::array<OutputParameterChange, 16> mPackets{};
    std::int32_t mPacketCount = 0;
    std::array<std::array<std::uint8_t, 5>, 16> mNotes{};
    std::int32_t mNoteCount = 0;
    std::array<std::uint8_t, 16> mAllNotesOff{};
    std::int32_t mAllNotesOffCount = 0;
    std::int32_t mWakes = 0;
};

class HardwareOutputQueuesTest : public DescriptionRig
{
protected:
    void SetUp() override
    {
        // The base comes first, so the manager is ready before it is given the queues.
        DescriptionRig::SetUp();
        mManager.SetHardwareOutputQueues(&mQueues);
    }

    void TearDown() override
    {
        // The manager keeps only a pointer, and `mQueues` is destroyed before the members of the
        // base class. Detaching first means nothing can reach the queues during the base's
        // tear-down.
        mManager.SetHardwareOutputQueues(nullptr);
        DescriptionRig::TearDown();
    }

    RecordingHardwareQueues mQueues;
};
} // namespace

TEST_F(HardwareOutputQueuesTest, FlaggedEngineOutputsFollowTheirMessageThreadCopy)
{
    // Two engine outputs go in, but only MasterVol is expected on the hardware queue. The record
    // names parameters by engine index, while the packet is compared with the parameter id, so the
    // translation is tested too.
    mRecord.mOutputParameterChanges[0] = ParameterChange{EngineIndex("VcfCutoff"), 3, 0.25f};
    mRecord.mOutputParameterChanges[1] = ParameterChange{EngineIndex("MasterVol"), 5, 0.5f};
    mRecord.mOutputParameterChangeCount = 2;
    {
        // The counter lives in a scope of its own, so that only the tear-down is measured and not
        // the checks that follow.
        TestSupport::AllocationCounter counter;
        ASSERT_TRUE(mManager.TearDownKestavoProcessData(mRecord, mHost, 0, *mHandler, true));
        EXPECT_EQ(counter.Count(), 0);
    }
    ASSERT_EQ(mQueues.mPacketCount, 1);
    EXPECT_EQ(mQueues.mPackets[0].mParameterId, Id("MasterVol"));
    EXPECT_EQ(mQueues.mPackets[0].mSampleOffset, 5);
    // Both went to the message thread first.
    ParameterChange change{};
    int delivered = 0;
    // Draining leaves the last popped change in `change`. The value check below uses it, so the
    // MasterVol change has to stay the second one in the record.
    while (mManager.GetSlotQueues(0).mParamOutputQueue.Pop(change))
    {
        ++delivered;
    }
    EXPECT_EQ(delivered, 2);
    EXPECT_FLOAT_EQ(mQueues.mPackets[0].mValue, change.mValue);
    // The worker is woken after every block; it looks at its queues itself.
    EXPECT_EQ(mQueues.mWakes, 1);
}

TEST_F(HardwareOutputQueuesTest, NotesAreForwardedOnlyWhenTheOutputAsks)
{
    // One note-on: channel 2, pitch 60, full velocity, at the first frame. It stays in `mEvents`,
    // so the second set-up further down reads the same note again.
    mEvents.AddNote(true, 2, 60, 1.0f, 0);
    ASSERT_TRUE(mManager.SetUpKestavoProcessData(mHost, mRecord, 0, *mHandler, true));
    mManager.SetUpMidi(mHost, mRecord, 0, *mHandler, &mMode);
    EXPECT_EQ(mQueues.mNoteCount, 0);
    mManager.SetUpSlot(0);
    EXPECT_EQ(mQueues.mAllNotesOffCount, 0);

    mQueues.mForwarding = 1;
    ASSERT_TRUE(mManager.SetUpKestavoProcessData(mHost, mRecord, 0, *mHandler, true));
    mManager.SetUpMidi(mHost, mRecord, 0, *mHandler, &mMode);
    ASSERT_EQ(mQueues.mNoteCount, 1);
    // Pitch 60, velocity 1.0 scaled to 127, note on, part 0, channel 2.
    EXPECT_EQ(mQueues.mNotes[0], (std::array<std::uint8_t, 5>{60, 127, 1, 0, 2}));

    // Per part: slot 0's set-up silences the parts' two channels.
    mQueues.mForwarding = 2;
    mManager.SetUpSlot(0);
    ASSERT_EQ(mQueues.mAllNotesOffCount, 2);
    EXPECT_EQ(mQueues.mAllNotesOff[0], 0);
    EXPECT_EQ(mQueues.mAllNotesOff[1], 1);
    // This test never runs the tear-down that wakes the worker after a block, so the single wake
    // comes from the set-up calls.
    EXPECT_EQ(mQueues.mWakes, 1);
}
