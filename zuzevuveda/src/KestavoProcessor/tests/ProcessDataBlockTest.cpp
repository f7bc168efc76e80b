// The per-block preparation of an engine's record from the host's process data, around the real
// engine and the shipped description.

#include "AllocationCounter.h"
#include "CLog.h"
#include "DescriptionRig.h"
#include "LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::HostTest;
using namespace Kestavo::Processor;
using Kestavo::TestSupport::AllocationCounter;
using Kestavo::TestSupport::LogCapture;

namespace
{
// Works on slot 0 with the host data, record and handler of the rig. Prepare runs the first step
// alone, without MIDI and without the engine, and returns a copy that later preparations can't
// change.
class ProcessDataBlockTest : public DescriptionRig
{
protected:
    // The record's parameter changes after the preparation alone.
    std::vector<ParameterChange> Prepare()
    {
        EXPECT_TRUE(mManager.SetUpKestavoProcessData(mHost, mRecord, 0, *mHandler, true));
        return {mRecord.mInputParameterChanges,
                mRecord.mInputParameterChanges + mRecord.mInputParameterChangeCount};
    }
};

} // namespace

TEST_F(ProcessDataBlockTest, AutomationPointsBecomeChangesAtTheirOffsets)
{
    // The host's parameter id and the engine's index are different numbers: points are added under
    // the first, changes are checked under the second.
    const ParamId volume = Id("MasterVol");
    mChanges.Add(volume, {{0, 0.2}, {10, 0.5}, {20, 0.8}});
    const auto changes = Prepare();
    ASSERT_EQ(changes.size(), 3u);
    const std::pair<std::int32_t, float> expected[] = {{0, 0.2f}, {10, 0.5f}, {20, 0.8f}};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(changes[i].mParameterId, EngineIndex("MasterVol"));
        EXPECT_EQ(changes[i].mSampleOffset, expected[i].first);
        EXPECT_FLOAT_EQ(changes[i].mValue, expected[i].second);
    }
    // After the block the mirror holds the last point's value, not the first.
    EXPECT_FLOAT_EQ(mManager.GetMirror(volume), 0.8f);
}

// A controller on a channel arrives as a parameter of the host; MIDI learn sends it to its target
// within the assignment's range. Without an assignment it goes nowhere.
TEST_F(ProcessDataBlockTest, LearnedControllerReachesItsTarget)
{
    const auto first = GetFirstMIDICCHelperVstIndexForInstrument(kInstrument);
    // A negative index would turn into a huge parameter id in the casts below.
    ASSERT_GE(first, 0);
    MidiAssignment assignment;
    assignment.mTargetId = Id("VcfCutoff");
    assignment.mMinimum = 0.2f;
    assignment.mMaximum = 0.6f;
    // The key is the controller first, then the channel counted from zero.
    mController.mAssignments[{74, 2}] = assignment;

    // Each channel takes 130 parameters in a row, so controller 74 on channel index 2 is first +
    // 334. The next one, first + 335, has no assignment and must leave no change.
    mChanges.Add(static_cast<ParamId>(first + 2 * 130 + 74), {{5, 0.5}});
    mChanges.Add(static_cast<ParamId>(first + 2 * 130 + 75), {{6, 0.5}}); // not learned
    const auto changes = Prepare();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].mParameterId, EngineIndex("VcfCutoff"));
    EXPECT_EQ(changes[0].mSampleOffset, 5);
    // 0.5 of the way from 0.2 to 0.6: 0.2 + 0.5 x 0.4 = 0.4.
    EXPECT_FLOAT_EQ(changes[0].mValue, 0.4f);
}

// A single point of 1.0 becomes two changes at the same offset. Their order matters: the parameter
// has to rise to 1 before it falls back to 0, or it would end the block switched on.
TEST_F(ProcessDataBlockTest, AllNotesOffArrivesAsOneThenZero)
{
    mChanges.Add(Id("VST3_CtrlAllNotesOff"), {{7, 1.0}});
    const auto changes = Prepare();
    ASSERT_EQ(changes.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(changes[i].mParameterId, EngineIndex("VST3_CtrlAllNotesOff"));
        EXPECT_EQ(changes[i].mSampleOffset, 7);
        EXPECT_EQ(changes[i].mValue, i == 0 ? 1.0f : 0.0f);
    }
}

TEST_F(ProcessDataBlockTest, TooManyHostEventsAreCutAtTheRecordsCapacity)
{
    // 1100 events against room for 1024, so the last 76 don't fit. Keys run from 36 to 83 and
    // offsets from 0 to 63, which keeps every event valid by itself.
    for (int i = 0; i < 1100; ++i)
    {
        mEvents.AddNote(i % 2 == 0, 0, static_cast<Steinberg::int16>(36 + i % 48), 0.8f, i % 64);
    }
    LogCapture capture;
    // Overflow is not a failure: the block still runs with the events that fit, and the loss is
    // reported in the log.
    ASSERT_TRUE(RunBlock());
    LogCapture::FlushRealtime();
    EXPECT_EQ(mRecord.mInputEventCount, 1024);
    EXPECT_TRUE(
        capture.Contains("process", LogLevel::Error,
                         "too many midi messages in input, overflow, some message are ignored"));
}

TEST_F(ProcessDataBlockTest, SelectedMidiChannelFiltersHostNotes)
{
    // Channels in host events count from zero, so this note is on the channel the user knows as 3.
    mEvents.AddNote(true, 2, 60, 1.0f, 0);
    mEvents.AddNote(true, 0, 62, 0.5f, 3);
    // The mirror holds the normalised value: sixteenths, where 0 stands for all channels and 3/16
    // for channel 3. That channel gives the status 0x92, and velocity 1.0 becomes 127.
    mManager.SetMirror(Id("MIDI Channel"), 3.0f / 16.0f); // channel 3 only
    ASSERT_TRUE(mManager.SetUpKestavoProcessData(mHost, mRecord, 0, *mHandler, true));
    mManager.SetUpMidi(mHost, mRecord, 0, *mHandler, &mMode);
    ASSERT_EQ(mRecord.mInputEventCount, 1);
    EXPECT_EQ(mRecord.mInputEvents[0].mStatus, 0x92);
    EXPECT_EQ(mRecord.mInputEvents[0].mData1, 60);
    EXPECT_EQ(mRecord.mInputEvents[0].mData2, 127);

    mManager.SetMirror(Id("MIDI Channel"), 0.0f); // every channel
    // The same host notes are prepared again. The result is 2 and not 3, so the events of the
    // previous round are not carried over.
    ASSERT_TRUE(mManager.SetUpKestavoProcessData(mHost, mRecord, 0, *mHandler, true));
    mManager.SetUpMidi(mHost, mRecord, 0, *mHandler, &mMode);
    EXPECT_EQ(mRecord.mInputEventCount, 2);
    EXPECT_EQ(mRecord.mInputEvents[1].mData2, 63); // 0.5 x 127, truncated
}

// The transition modes of a slot: 1 waits for the first note-on and defers it, 2 defers every
// live event, 4 lets only note-offs through; 0 replays what was deferred first.
TEST_F(ProcessDataBlockTest, TransitionModesDeferAndFilterNotes)
{
    mEvents.AddNote(true, 0, 60, 1.0f, 4);
    mEvents.AddNote(true, 0, 64, 1.0f, 9);
    // The first note-on moves mode 1 to 2 and is itself deferred, as is the second note behind it.
    // SetUpMidi gets the mode by pointer because it changes it.
    mMode = 1;
    ASSERT_TRUE(mManager.SetUpKestavoProcessData(mHost, mRecord, 0, *mHandler, true));
    mManager.SetUpMidi(mHost, mRecord, 0, *mHandler, &mMode);
    EXPECT_EQ(mMode, 2);
    EXPECT_EQ(mRecord.mInputEventCount, 0);
    EXPECT_EQ(mManager.GetSlotQueues(0).mDeferredMidiQueue.GetSize(), 2u);

    // The host list is unchanged, so the same two notes are queued once more, giving four.
    mManager.SetUpMidi(mHost, mRecord, 0, *mHandler, &mMode); // mode 2: all deferred again
    EXPECT_EQ(mRecord.mInputEventCount, 0);
    EXPECT_EQ(mManager.GetSlotQueues(0).mDeferredMidiQueue.GetSize(), 4u);

    // With the host list empty, the four events in the record below can have come from the queue
    // alone.
    mEvents.mEvents.clear();
    mMode = 0;
    ASSERT_TRUE(mManager.SetUpKestavoProcessData(mHost, mRecord, 0, *mHandler, true));
    mManager.SetUpMidi(mHost, mRecord, 0, *mHandler, &mMode);
    ASSERT_EQ(mRecord.mInputEventCount, 4);
    EXPECT_EQ(mRecord.mInputEvents[0].mData1, 60);
    // The note was deferred at offset 4 and is replayed at the start of the block, since its old
    // offset belonged to an earlier one.
    EXPECT_EQ(mRecord.mInputEvents[0].mSampleOffset, 0);
    // Four note-ons, but two different keys: held notes are counted by key.
    EXPECT_EQ(mManager.GetHeldNoteCount(0), 2);

    mMode = 4;
    // The release of 60 passes and the press of 67 is filtered out. The held state follows both
    // all the same, so it reflects the keys and not what the engine received.
    mEvents.AddNote(false, 0, 60, 0.0f, 1);
    mEvents.AddNote(true, 0, 67, 1.0f, 2);
    ASSERT_TRUE(mManager.SetUpKestavoProcessData(mHost, mRecord, 0, *mHandler, true));
    mManager.SetUpMidi(mHost, mRecord, 0, *mHandler, &mMode);
    ASSERT_EQ(mRecord.mInputEventCount, 1);
    EXPECT_EQ(mRecord.mInputEvents[0].mStatus, 0x80);
    EXPECT_TRUE(mManager.IsNoteHeld(0, 67)); // dropped, yet held
    EXPECT_FALSE(mManager.IsNoteHeld(0, 60));
}

TEST_F(ProcessDataBlockTest, EngineOutputGoesBackToTheHostAndTheNoteParameters)
{
    mEvents.AddNote(true, 0, 60, 1.0f, 0);
    ASSERT_TRUE(RunBlock());
    // The note the block played is echoed to its keyboard note parameter.
    ParameterChange change{};
    bool echoed = false;
    // The queue is emptied completely, because other changes may stand before or after the echo.
    // The note parameters are consecutive, so key 60 is found at KeyboardNote1 + 60.
    while (mManager.GetSlotQueues(0).mParamOutputQueue.Pop(change))
    {
        echoed = echoed || (change.mParameterId == Id("KeyboardNote1") + 60 &&
                            std::fabs(change.mValue - 1.0f) < 1e-6f);
    }
    EXPECT_TRUE(echoed);
    // Events the engine sent back reach the host's output list.
    for (const auto& event : mOutputEvents.mEvents)
    {
        EXPECT_TRUE(event.type == Steinberg::Vst::Event::kNoteOnEvent ||
                    event.type == Steinberg::Vst::Event::kNoteOffEvent ||
                    event.type == Steinberg::Vst::Event::kLegacyMIDICCOutEvent);
    }
}

TEST_F(ProcessDataBlockTest, FeedbackChannelsFillTheirStreams)
{
    float samples[64];
    for (int i = 0; i < 64; ++i)
    {
        samples[i] = static_cast<float>(i);
    }
    // Two entries over the same samples, so that the second part can raise the channel count to 2
    // and still point at valid data.
    float* feedback[2] = {samples, samples};
    // One stream for slot 0. The collection step is then called by itself with a hand-filled
    // record, without running the engine.
    mManager.SetFeedbackStreamCount(0, 1, 48000.0f);
    mRecord.mFrameCount = 64;
    mRecord.mFeedback = feedback;
    mRecord.mFeedbackChannelCount = 1;
    ASSERT_TRUE(mManager.TearDownKestavoProcessData(mRecord, mHost, 0, *mHandler, true));
    float read[100];
    // Asks for 100 samples and gets the 64 that were written. This also drains the stream, which
    // the last check relies on.
    EXPECT_EQ(mManager.GetFeedbackStreams(0)[0]->Read(read, 100), 64u);
    EXPECT_EQ(read[63], 63.0f);

    // Two channels for one stream: the call still succeeds and logs the error, but writes nothing,
    // not even the channel that would fit. The already drained stream therefore reads 0.
    mRecord.mFeedbackChannelCount = 2;
    LogCapture capture;
    ASSERT_TRUE(mManager.TearDownKestavoProcessData(mRecord, mHost, 0, *mHandler, true));
    LogCapture::FlushRealtime();
    EXPECT_TRUE(
        capture.Contains("param", LogLevel::Error, "Too many feedback streams in the engine"));
    EXPECT_EQ(mManager.GetFeedbackStreams(0)[0]->Read(read, 100), 0u);
}

// The whole audio path of a slot (preparation, engine, collection), every block size, with
// automation, notes, editor values and feedback: no allocation.
TEST_F(ProcessDataBlockTest, AudioPathNeverAllocates)
{
    mManager.SetFeedbackStreamCount(0, 1, 48000.0f);
    const float value = 0.3f;
    // An empty block, a single frame, both sides of 32 and large blocks.
    for (const std::int32_t frames : {0, 1, 31, 32, 33, 512, 4096})
    {
        SCOPED_TRACE(frames);
        ParameterChangeList changes;
        // For 0 and 1 frames, frames - 1 is at most 0, so both points fall on offset 0. For 33
        // frames the second point is at 32 and the note-off below at 16.
        changes.Add(Id("MasterVol"), {{0, 0.4}, {std::max(frames - 1, 0), 0.5}});
        EventQueue events;
        events.AddNote(true, 0, 60, 0.9f, 0);
        events.AddNote(false, 0, 60, 0.0f, frames / 2);
        // The host data keeps pointers to these locals, so they have to outlive the block; the
        // next pass replaces both pointers.
        mHost.inputParameterChanges = &changes;
        mHost.inputEvents = &events;
        ASSERT_TRUE(mManager.PushParamDataToProcessorFromUIThread(Id("Upper Volume"), &value,
                                                                  sizeof(value)));
        // The rig's own output list must not grow while allocations are counted, or the test would
        // blame the audio path for it.
        mOutputEvents.mEvents.reserve(4096);
        // Created last, after the lists and the editor value are in place, so that the count
        // covers RunBlock and not the setup.
        AllocationCounter counter;
        ASSERT_TRUE(RunBlock(frames));
        EXPECT_EQ(counter.Count(), 0);
    }
}
