// The mixer over fixture engines: block limits, fades, transitions, the slot locks it honours,
// the load report, polling, the routing of slots 1 and 2 into slot 0, and the timing of an
// engine's background load.

#include "AllocationCounter.h"
#include "CLog.h"
#include "KestavoProcessor/HostBlockSplitter.h"
#include "KestavoProcessor/PostedValues.h"
#include "LogCapture.h"
#include "MixerRig.h"

#include <array>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using Kestavo::HostTest::kMainEngine;
using Kestavo::HostTest::kOtherEngine;
using Kestavo::HostTest::MixerRig;
using Kestavo::HostTest::ProbeEngine;
using Kestavo::TestSupport::AllocationCounter;
using Kestavo::TestSupport::LogCapture;

namespace
{
constexpr std::int32_t kDelay = 16; // the fixture engines' block: the rebufferizer's delay
} // namespace

TEST(PlugInsMixerTest, RefusesBlocksBeyond4096FramesAndLogsTheRate)
{
    LogCapture capture;
    MixerRig rig({kMainEngine});
    EXPECT_TRUE(capture.Contains("init", LogLevel::Notice,
                                 "PlugInsMixer : set sample rate to 48000.000000"));
    // 1440 frames at 48000 per second are one poll every 30 ms.
    EXPECT_EQ(rig.mMixer.GetPollPeriod(), 1440);
    EXPECT_EQ(rig.mMixer.GetTimingTitle(), "process@48000");
    rig.mMixer.SetSampleRate(44100.7f, std::nullopt);
    // The title shows the rate as a whole number, cut off rather than rounded: 44100.7 becomes
    // 44100.
    EXPECT_EQ(rig.mMixer.GetTimingTitle(), "process@44100");
    rig.mMixer.SetSampleRate(48000.0f, std::nullopt);
    EXPECT_FALSE(rig.Run(4097));
    // The rig's output holds -1 until something is written, so this value proves an untouched
    // buffer.
    EXPECT_EQ(rig.mOut[0][0], -1.0f) << "nothing ran";
    LogCapture::FlushRealtime();
    EXPECT_TRUE(capture.Contains("process", LogLevel::Error,
                                 "PlugInsMixer : the requested buffer period is too high : 4097"));
    EXPECT_TRUE(rig.Run(4096));
    // The engine passes its input on 16 frames late, so frame 4095 carries input frame 4079.
    EXPECT_EQ(rig.mOut[0][4095], 1.0f * 0.0f + rig.mIn[0][4095 - kDelay]);
}

TEST(PlugInsMixerTest, HostBlocksBeyond4096FramesAreSplitNotLost)
{
    // The same input through one block of 10000 frames (split) and through blocks of 500.
    const auto render = [](bool split)
    {
        MixerRig rig({kMainEngine});
        std::vector<float> rendered;
        // A sawtooth that repeats every 1000 frames, negated on the second channel. A lost,
        // repeated or shifted chunk would break the pattern.
        for (std::size_t i = 0; i < 8192; ++i)
        {
            rig.mIn[0][i] = static_cast<float>(i % 1000) / 1000.0f;
            rig.mIn[1][i] = -rig.mIn[0][i];
        }
        if (split)
        {
            HostBlockSplitter splitter;
            // 8000 frames exceed the 4096 the mixer takes at once, so the splitter has to call it
            // more than once.
            rig.mHost.numSamples = 8000;
            EXPECT_TRUE(splitter.Process(rig.mHost,
                                         [&](Steinberg::Vst::ProcessData& chunk)
                                         {
                                             EXPECT_LE(chunk.numSamples, 4096);
                                             return rig.mMixer.Process(chunk, rig.mState);
                                         }));
            rendered.assign(rig.mOut[0].begin(), rig.mOut[0].begin() + 8000);
        }
        else
        {
            // Sixteen blocks walk through the same input. The input pointers move on, but each
            // block writes to the start of the output buffer, so its frames are copied out before
            // the next one.
            for (std::int32_t start = 0; start < 8000; start += 500)
            {
                rig.mInPointers[0] = rig.mIn[0].data() + start;
                rig.mInPointers[1] = rig.mIn[1].data() + start;
                EXPECT_TRUE(rig.Run(500));
                rendered.insert(rendered.end(), rig.mOut[0].begin(), rig.mOut[0].begin() + 500);
            }
        }
        return rendered;
    };
    const std::vector<float> whole = render(true);
    const std::vector<float> pieces = render(false);
    EXPECT_EQ(whole, pieces);
    // Frame 7999 carries input frame 7983, which is 983 within its period, so 0.983 is expected.
    EXPECT_EQ(whole[7999], static_cast<float>((7999 - kDelay) % 1000) / 1000.0f);
}

TEST(PlugInsMixerTest, AFadeOfAQuarterWithStepsOfOneHundredthEndsAfter25Frames)
{
    MixerRig rig({kMainEngine});
    // With a constant input of 1 the output equals the gain at each frame.
    std::fill(rig.mIn[0].begin(), rig.mIn[0].end(), 1.0f);
    std::fill(rig.mIn[1].begin(), rig.mIn[1].end(), 1.0f);
    ASSERT_TRUE(rig.Run(64)); // past the rebufferizer's delay
    // State 1 selects the fade that falls by step A per frame, starting from the stored gain.
    rig.mState.fadeState[0] = 1;
    rig.mState.gain[0] = 0.25f;
    rig.mState.fadeStepA = 0.01f;
    ASSERT_TRUE(rig.Run(64));
    for (std::size_t k = 0; k < 64; ++k)
    {
        // Frame 0 still has the full 0.25 and frame 24 has 0.01; from frame 25 on the gain is held
        // at 0.
        const float expected = k < 25 ? 0.25f - 0.01f * static_cast<float>(k) : 0.0f;
        EXPECT_NEAR(rig.mOut[0][k], expected, 1e-6f) << k;
        EXPECT_NEAR(rig.mOut[1][k], expected, 1e-6f) << k;
    }
    // Compared exactly, since a small rounding remainder would leave a faint signal after the
    // fade.
    EXPECT_EQ(rig.mOut[0][25], 0.0f);
    // Carries the stored gain over the 64 frames just played. The fade would fall by 0.64 in that
    // time, more than the 0.25 left, so it has to stop at 0 and not turn negative.
    AdvanceTransitionFades(rig.mState, 64);
    EXPECT_EQ(rig.mState.gain[0], 0.0f);
    ASSERT_TRUE(rig.Run(16));
    EXPECT_EQ(rig.mOut[0][0], 0.0f) << "a finished fade keeps the output silent";
}

TEST(PlugInsMixerTest, ABusySlotIsSkippedAndOneSlotNeverUsesTheSlotThread)
{
    MixerRig rig({kMainEngine});
    // The request is ignored because there is no second slot whose work could go to another
    // thread.
    rig.mMixer.SetSlotThreadEnabled(true);
    EXPECT_FALSE(rig.mMixer.IsSlotThreadEnabled()) << "one slot";
    ProbeEngine& engine = MixerRig::Engine(*rig.mManager.GetPlayingHandler(0));
    // The engine records each block it processes, so an unchanged count proves that it was not
    // called.
    const std::size_t blocks = engine.mBlocks.size();
    rig.mManager.LockSlotFromUI(true, 0);
    // The only slot is locked, so nothing plays. The mixer does not wait for the lock: it returns
    // false, leaves the output alone and marks the slot as not ready.
    EXPECT_FALSE(rig.Run(64));
    EXPECT_EQ(engine.mBlocks.size(), blocks);
    EXPECT_EQ(rig.mOut[0][0], -1.0f);
    EXPECT_EQ(rig.mState.ready[0], 0);
    rig.mManager.LockSlotFromUI(false, 0);
    EXPECT_TRUE(rig.Run(64));
    EXPECT_GT(engine.mBlocks.size(), blocks);
    EXPECT_EQ(rig.mManager.GetSlotLock(0).GetValue(), SlotLock::kFree)
        << "released after the block";
}

// In this mode both engines run after a transition. The old one gets only the releases of notes it
// started, and its fade begins once none of them is held any longer; notes played from then on
// belong to the new engine.
TEST(PlugInsMixerTest, PlayBothSendsTheOldEngineOnlyNoteOffsAndFadesItWhenTheyEnd)
{
    MixerRig rig({kMainEngine});
    rig.mState.mode = 2;
    rig.mState.fadeStepB = 0.001f;
    // Stays usable after the transition, which only moves the old engine to the outgoing place.
    PlugInHandler* old = rig.mManager.GetPlayingHandler(0);
    // Two notes start on the old engine, and both must be released before it may fade.
    rig.mEvents.AddNote(true, 0, 60, 0.8f, 0);
    rig.mEvents.AddNote(true, 0, 64, 0.8f, 3);
    ASSERT_TRUE(rig.Run(32));

    ASSERT_TRUE(rig.mManager.PutProcessorInstanceInSlot(rig.mManager.GetPreloadedPlugInSlot(0), 0,
                                                        rig.mInstrumentId));
    ASSERT_TRUE(rig.mMixer.BeginSlotTransition(0, rig.mState));
    EXPECT_EQ(rig.mState.state[0], 2);
    EXPECT_EQ(rig.mState.heldNoteCount, 2);
    PlugInHandler* fresh = rig.mManager.GetPlayingHandler(0);
    ASSERT_NE(fresh, old);

    ProbeEngine& oldEngine = MixerRig::Engine(*old);
    ProbeEngine& newEngine = MixerRig::Engine(*fresh);
    // Gathers the events of all blocks an engine has recorded from the given index on, so that
    // earlier notes do not disturb the check.
    const auto eventsSince = [](ProbeEngine& engine, std::size_t from)
    {
        std::vector<Processor::MidiEvent> events;
        for (std::size_t b = from; b < engine.mBlocks.size(); ++b)
        {
            events.insert(events.end(), engine.mBlocks[b].mEvents.begin(),
                          engine.mBlocks[b].mEvents.end());
        }
        return events;
    };
    std::size_t oldFrom = oldEngine.mBlocks.size();
    std::size_t newFrom = newEngine.mBlocks.size();
    rig.mEvents.AddNote(false, 0, 60, 0.0f, 1);
    // A note started after the transition: the new engine gets it along with the note-off, which
    // makes two events, while the old engine must not see it.
    rig.mEvents.AddNote(true, 0, 67, 0.8f, 2);
    ASSERT_TRUE(rig.Run(32));
    // Events reach an engine together with the block they fall into, so a second run is needed
    // before both recordings are complete.
    ASSERT_TRUE(rig.Run(32)); // one engine block later
    auto oldEvents = eventsSince(oldEngine, oldFrom);
    ASSERT_EQ(oldEvents.size(), 1u) << "the note-off only";
    // The upper four bits of the status byte give the kind of event, and 0x80 is a note-off; the
    // lower four carry the channel.
    EXPECT_EQ(oldEvents[0].mStatus & 0xF0, 0x80);
    EXPECT_EQ(oldEvents[0].mData1, 60);
    EXPECT_EQ(eventsSince(newEngine, newFrom).size(), 2u);
    // Note 64 is still held. Note 67 does not count, as the old engine never played it, so no fade
    // may start yet.
    EXPECT_EQ(rig.mState.heldNoteCount, 1);
    EXPECT_EQ(rig.mState.fadeState[0], 0);

    rig.mEvents.AddNote(false, 0, 64, 0.0f, 0);
    ASSERT_TRUE(rig.Run(32));
    EXPECT_EQ(rig.mState.heldNoteCount, 0);
    EXPECT_EQ(rig.mState.fadeState[0], 2) << "fade B starts with the last release";
    // The fade has been started but the stored gain has not moved yet.
    EXPECT_EQ(rig.mState.gain[0], 1.0f);
}

TEST(PlugInsMixerTest, PlayBothWithTheNewEngineBusyPlaysTheOldOneAloneOverWhatTheHostLeft)
{
    // The engines pass their input through: each adds 1 to the block once past its delay.
    MixerRig rig({kMainEngine});
    std::fill(rig.mIn[0].begin(), rig.mIn[0].end(), 1.0f);
    std::fill(rig.mIn[1].begin(), rig.mIn[1].end(), 1.0f);
    rig.mState.mode = 2;
    ASSERT_TRUE(rig.Run(64));
    ASSERT_TRUE(rig.mManager.PutProcessorInstanceInSlot(rig.mManager.GetPreloadedPlugInSlot(0), 0,
                                                        rig.mInstrumentId));
    // The old engine goes on playing from the outgoing place while the prepared one takes over the
    // slot.
    ASSERT_TRUE(rig.mMixer.BeginSlotTransition(0, rig.mState));
    // Lets the new engine get past its own delay before the sum is checked.
    ASSERT_TRUE(rig.Run(64));
    ASSERT_TRUE(rig.Run(64));
    EXPECT_EQ(rig.mOut[0][0], 2.0f) << "both engines";

    // The message thread holds the slot (as a preset commit does): only the old engine plays,
    // and the host's buffer (-1 here) is replaced, not added to.
    rig.mManager.LockSlotFromUI(true, 0);
    // The result is kept and checked only after unlocking, since a failed ASSERT leaves the test
    // at once and would leave the slot locked.
    const bool played = rig.Run(64);
    rig.mManager.LockSlotFromUI(false, 0);
    ASSERT_TRUE(played);
    for (std::size_t c = 0; c < 2; ++c)
    {
        for (std::size_t k = 0; k < 64; ++k)
        {
            // Adding to the host's -1 would give 0, so exactly 1 shows that the first engine to
            // play overwrites the buffer.
            ASSERT_EQ(rig.mOut[c][k], 1.0f) << "channel " << c << " frame " << k;
        }
    }
    ASSERT_TRUE(rig.Run(64));
    EXPECT_EQ(rig.mOut[0][0], 2.0f);
    EXPECT_EQ(rig.mOut[1][63], 2.0f);
}

TEST(PlugInsMixerTest, PostsTheLoadTwiceASecondAndPollsReportedParameters)
{
    MixerRig rig({kMainEngine});
    ASSERT_TRUE(rig.mManager.BindVst3AndEngineParameters(rig.mManager.GetPlugInSlot(0), false, 0,
                                                         rig.mInstrumentId));
    rig.mMixer.SetLoadParameterId(1234);
    // 48 blocks of 500 frames are 24000 frames, half a second at 48000, which also spans several
    // poll periods of 1440 frames.
    for (int block = 0; block < 48; ++block) // half a second
    {
        ASSERT_TRUE(rig.Run(500));
    }
    bool posted = false;
    Processor::ParameterChange change{};
    // The load shares this queue with other parameter changes, so it is drained completely while
    // looking for the id set above.
    while (rig.mData.GetSlotQueues(0).mParamOutputQueue.Pop(change))
    {
        posted = posted || change.mParameterId == 1234;
    }
    EXPECT_TRUE(posted);

    EXPECT_TRUE(rig.mManager.TakePollUpdated());
    std::vector<float> polled;
    rig.mManager.ReadPolledValues(0, [&](const PlugInsManager::PollEntry& entry)
                                  { polled.push_back(entry.mFloat); });
    ASSERT_EQ(polled.size(), 1u) << "Level reports to the editor";
    // Compared with the engine's own value, so the poll must have read the live parameter.
    EXPECT_EQ(polled[0],
              MixerRig::Engine(*rig.mManager.GetPlayingHandler(0)).mParameters[2].mValue);
}

TEST(PlugInsMixerTest, SlotsOneAndTwoFeedSlotZeroWithOrWithoutTheSlotThread)
{
    // Renders four blocks of 48 frames with or without the slot thread, so that the two results
    // can be compared sample by sample.
    const auto render = [](bool threaded)
    {
        MixerRig rig({kMainEngine, kOtherEngine});
        for (std::size_t i = 0; i < 8192; ++i)
        {
            // Each sample equals its frame number, so an output value tells which input frame it
            // came from.
            rig.mIn[0][i] = static_cast<float>(i);
        }
        for (std::uint32_t slot = 1; slot <= 2; ++slot)
        {
            EXPECT_TRUE(rig.mManager.PutProcessorInstanceInSlot(rig.mManager.GetPlugInSlot(slot), 1,
                                                                rig.mInstrumentId));
        }
        rig.mMixer.SetSlotThreadEnabled(threaded);
        EXPECT_EQ(rig.mMixer.IsSlotThreadEnabled(), threaded);
        // The thread has to be enabled in the mixer and requested in the state that goes with each
        // block.
        rig.mState.useSlotThread = threaded ? 1 : 0;
        std::vector<float> rendered;
        for (int block = 0; block < 4; ++block)
        {
            EXPECT_TRUE(rig.Run(48));
            rendered.insert(rendered.end(), rig.mOut[0].begin(), rig.mOut[0].begin() + 48);
        }
        // Switched off before the rig and its engines are destroyed.
        rig.mMixer.SetSlotThreadEnabled(false);
        return rendered;
    };
    const std::vector<float> plain = render(false);
    // Moving slots to another thread must not change a single sample.
    EXPECT_EQ(plain, render(true));
    // Slot 1's engine passes the host's input (0 to 47 each block) on, slot 0 its first pair,
    // one engine block later each.
    EXPECT_EQ(plain[2 * kDelay], 0.0f);
    // The signal passes two engines and is 32 frames late. Output frame 100 carries frame 68 of
    // the repeated input, which is frame 20 of its block, so 20 is expected.
    EXPECT_EQ(plain[100], static_cast<float>((100 - 2 * kDelay) % 48));
}

TEST(PlugInsMixerTest, TransportStartsAskForATakeoverResetThroughAFlag)
{
    MixerRig rig({kMainEngine});
    using Steinberg::Vst::ProcessContext;

    // The transport and processing mode of one block, and whether that block should raise the
    // request.
    struct Row
    {
        bool mPlaying;
        bool mOffline;
        bool mRequested;
    };

    // The rows build on each other, as changes count and not states: starting to play asks,
    // playing on does not, and starting again after a stop asks again. Entering offline mode asks
    // even while stopped, staying in it does not.
    const Row rows[] = {{false, false, false}, {true, false, true}, {true, false, false},
                        {false, false, false}, {true, false, true}, {false, false, false},
                        {false, true, true},   {false, true, false}};
    for (const Row& row : rows)
    {
        rig.mContext.state =
            ProcessContext::kTempoValid | (row.mPlaying ? ProcessContext::kPlaying : 0);
        rig.mHost.processMode = row.mOffline ? Steinberg::Vst::kOffline : Steinberg::Vst::kRealtime;
        rig.Run(32);
        // Taking the request also clears it, so each row sees only what its own block raised.
        EXPECT_EQ(rig.mMixer.TakeTakeoverResetRequest(), row.mRequested);
    }
}

namespace
{
/** What the audio thread posts and what the message thread reports. */
class TimingRecorder : public IPerformanceManager
{
public:
    struct Report
    {
        std::string mName;
        std::string mUnit;
        float mValue = 0.0f;
    };

    // Appends to a vector and may allocate, which is why it is meant for the message side only.
    void ReportValue(const char* name, const char* unit, float value) override
    {
        mReports.push_back({name, unit, value});
    }

    // Only hands the value to the posted queue; it becomes a report when that queue is delivered.
    bool PostValue(const char* name, const char* unit, float value) noexcept override
    {
        return mPosted.Post(name, unit, value);
    }

    PostedValues mPosted;
    std::vector<Report> mReports;
};
} // namespace

TEST(PlugInsMixerTest, ABackgroundLoadIsTimedWithoutAllocatingAndReportedFromTheMessageSide)
{
    // Declared before the rig, which keeps a pointer to it, so it is destroyed after the rig.
    TimingRecorder timings;
    MixerRig rig({kOtherEngine}, true, &timings); // an engine whose Info version reports loading
    PlugInHandler* handler = rig.mManager.GetPlugInSlot(0).handler.get();
    ASSERT_NE(handler, nullptr);
    // Loading is asked for only from a high enough record version; with an older one the rest of
    // the test would check nothing.
    ASSERT_GE(handler->GetInfo().mInfoVersion, 7);
    ProbeEngine& engine = MixerRig::Engine(*handler);
    // Recording blocks would allocate inside the engine and spoil the count below.
    engine.mRecordBlocks = false;
    ASSERT_TRUE(rig.Run(64)); // the first block sizes what it keeps
    {
        AllocationCounter counter;
        engine.mIsLoading = true;
        for (int block = 0; block < 4; ++block)
        {
            ASSERT_TRUE(rig.Run(64));
            EXPECT_EQ(rig.mState.loading[0], 1);
        }
        // Gives the load a known shortest duration, which the reported time must reach.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        engine.mIsLoading = false;
        // The load ends with the first block that finds the engine no longer loading, and that
        // block posts the duration.
        ASSERT_TRUE(rig.Run(64));
        EXPECT_EQ(rig.mState.loading[0], 0);
        // Covers the start, the course and the end of the load, including the posting of its
        // duration.
        EXPECT_EQ(counter.Count(), 0);
    }
    EXPECT_TRUE(timings.mReports.empty()) << "the audio thread reports nothing itself";
    // Delivery calls ReportValue on the recorder, so the report appears here and not during the
    // blocks.
    EXPECT_EQ(timings.mPosted.DeliverTo(timings), 1u);
    ASSERT_EQ(timings.mReports.size(), 1u);
    EXPECT_EQ(timings.mReports[0].mName, handler->GetName() + ": async load duration");
    EXPECT_EQ(timings.mReports[0].mUnit, "ms");
    EXPECT_GE(timings.mReports[0].mValue, 20.0f);
    // Delivery empties the queue, and a finished load is not posted again.
    EXPECT_EQ(timings.mPosted.DeliverTo(timings), 0u) << "each load is reported once";
}

namespace
{
/** A recorder as the mixer sees it: enabled or not, taking at most `mRoom` records. */
class BlockRecorder : public IPerformanceManager
{
public:
    void ReportValue(const char*, const char*, float) override {}

    bool IsEnabled() const noexcept override { return mEnabled; }

    // Counts each attempt, refused ones included, but stores a record only while there is room.
    // Returning false is how the mixer learns that its record was lost.
    bool PushBlockStatistics(const BlockStatistics& statistics) noexcept override
    {
        ++mPushes;
        if (mTaken >= mRoom)
        {
            return false;
        }
        mRecords[mTaken++] = statistics;
        return true;
    }

    bool mEnabled = true;
    // Must not exceed the size of mRecords, since this is the only bound checked before writing to
    // it.
    std::size_t mRoom = 8;
    std::size_t mTaken = 0;
    std::size_t mPushes = 0;
    std::array<BlockStatistics, 8> mRecords{};
};
} // namespace

TEST(PlugInsMixerTest, EachHostBlockPushesOneRecordWhileTheRecorderIsEnabledAndAFullOneLogsOnce)
{
    constexpr const char* kFull = "PlugInsMixer: Statistics queue is full.";
    LogCapture capture;
    // Declared before the rig, whose mixer keeps a pointer to it as its sink.
    BlockRecorder recorder;
    MixerRig rig({kMainEngine});
    MixerRig::Engine(*rig.mManager.GetPlayingHandler(0)).mRecordBlocks = false;
    rig.mMixer.SetStatisticsSink(&recorder);
    ASSERT_TRUE(rig.Run(64)); // the first block sizes what the slot keeps

    // Disabled: the mixer does not even fill a record.
    recorder.mEnabled = false;
    // Clears the count left by the warm-up block, which ran with the recorder enabled.
    recorder.mPushes = 0;
    ASSERT_TRUE(rig.Run(64));
    EXPECT_EQ(recorder.mPushes, 0u);

    // Enabled: one record per block, filled without allocating.
    recorder.mEnabled = true;
    recorder.mTaken = 0;
    // Sizes that differ from each other, so that a mixed-up or repeated record is noticed; 100 is
    // also no multiple of the engine's block of 16.
    const std::array<std::int32_t, 3> frames{32, 100, 512};
    {
        AllocationCounter counter;
        for (const std::int32_t block : frames)
        {
            ASSERT_TRUE(rig.Run(block));
        }
        EXPECT_EQ(counter.Count(), 0);
    }
    ASSERT_EQ(recorder.mTaken, frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        const BlockStatistics& record = recorder.mRecords[i];
        SCOPED_TRACE(frames[i]);
        EXPECT_EQ(record.mHostFrames, frames[i]);
        EXPECT_EQ(record.mHostInputBusCount, 1);
        EXPECT_EQ(record.mSampleRate, 48000.0f);
        EXPECT_GT(record.mProcessingMs, 0.0f);
        // Only a wide upper limit against absurd values, as the real time depends on the machine.
        EXPECT_LT(record.mProcessingMs, 10000.0f);
        EXPECT_GE(record.mNsPerEngineFrame[0], 0.0f);
        for (std::size_t inactive = 1; inactive < 4; ++inactive)
        {
            // The record has a place for four slots, and those that do not play must read 0 rather
            // than an old value.
            EXPECT_EQ(record.mNsPerEngineFrame[inactive], 0.0f) << "only slot 0 plays";
        }
    }

    // Full: the records are lost, and only the first refusal of the process is logged.
    recorder.mRoom = recorder.mTaken;
    for (int block = 0; block < 4; ++block)
    {
        ASSERT_TRUE(rig.Run(64));
    }
    // A second mixer with the same full recorder shows that the message is limited across mixers
    // and not for each one.
    MixerRig second({kMainEngine});
    second.mMixer.SetStatisticsSink(&recorder);
    ASSERT_TRUE(second.Run(64));
    LogCapture::FlushRealtime();
    EXPECT_EQ(recorder.mTaken, frames.size());
    // Five pushes were refused, four from the first mixer and one from the second, yet there is
    // one line.
    EXPECT_EQ(capture.Count(kFull), 1u) << capture.Dump();
    EXPECT_TRUE(capture.Contains("process", LogLevel::Warning, kFull));
}
