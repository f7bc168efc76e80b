/*
 * Drives a PlugInHandler around a probe engine with 32-frame blocks and checks how host blocks of
 * other sizes are cut up for the engine and joined again for the host. A test fills the host
 * block's audio, events or parameter changes, sends them through Rig::Run, and compares the host's
 * output with the blocks the probe engine recorded. Frames that do not complete an engine block
 * stay in the handler until a later Run, so the result of a Run depends on those before it.
 * Separate cases therefore use a fresh Rig.
 */
#include "CLog.h"
#include "HostBlock.h"
#include "KestavoProcessor/PlugInHandler.h"
#include "LogCapture.h"
#include "ProbeEngine.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::Processor;
using Kestavo::HostTest::HostBlock;
using Kestavo::HostTest::ProbeEngine;
using Kestavo::HostTest::ProbeFactory;
using Kestavo::TestSupport::LogCapture;

namespace
{
// Many expected offsets, delays and block counts below are written out for 32 frames and have to
// be worked out again if this changes.
constexpr std::int32_t kEngineBlock = 32;

// A version-5 probe engine (2 in, 2 out, 1 feedback, 32-frame blocks) behind a set-up handler.
struct Rig
{
    explicit Rig(std::int32_t version = 5)
        : mEngine(new ProbeEngine(version, kEngineBlock))
        , mFactory(mEngine)
        , mHandler("probe", 1, &mFactory, nullptr)
        , mHost(2, 2)
    {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(mHandler.Initialize(false));
        const float rate = 48000.0f;
        EXPECT_TRUE(mHandler.SetUpProcessing(&rate));
        mHost.UseFeedbackOf(mHandler);
    }

    // Input written before the call is still there after Begin, so tests fill the record first and
    // then call Run. EndInputs also runs when Process refuses the block, and the caller gets the
    // result of Process.
    bool Run(std::int32_t frames)
    {
        mHost.Begin(frames);
        const bool ok = mHandler.Process(&mHost.mRecord);
        mHost.EndInputs();
        return ok;
    }

    // The order of these members matters: the factory is built from the engine and the handler
    // from the factory's address. Destruction runs the other way, so the handler is gone before
    // its factory. The engine pointer is kept to set what the probe emits and to read what it
    // recorded.
    ProbeEngine* mEngine;
    ProbeFactory mFactory;
    PlugInHandler mHandler;
    HostBlock mHost;
};

} // namespace

// Whatever the host's block size, the engine's output reaches the host exactly one engine block
// late, the feedback channel too; a standalone host promising a multiple of the engine block gets
// it at once.
TEST(RebufferizerTest, OutputIsInputDelayedByOneEngineBlock)
{
    struct Row
    {
        std::int32_t mHostFrames;
        std::optional<std::uint32_t> mStandalone;
        std::int32_t mDelay;
    };

    // The rows without a promise all expect 32 frames of delay, even where the host block is
    // itself a multiple of 32. Only the promised sizes of 64 and 256 expect none.
    const Row rows[] = {{1, {}, 32},  {20, {}, 32},   {31, {}, 32}, {32, {}, 32},  {33, {}, 32},
                        {64, {}, 32}, {4096, {}, 32}, {64, 64u, 0}, {256, 256u, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mHostFrames);
        Rig rig;
        ASSERT_TRUE(rig.mHandler.SetStandaloneBlockSize(row.mStandalone));
        std::vector<float> left;
        std::vector<float> feedback;
        // At least 200 frames take even the 1-frame host through six engine blocks, and large
        // hosts get three blocks of their own size.
        const std::int32_t total = std::max(row.mHostFrames * 3, 200);
        std::int32_t produced = 0;
        while (produced < total)
        {
            for (std::int32_t i = 0; i < row.mHostFrames; ++i)
            {
                // Each sample is its position in the stream counted from 1, so a 0 in the output
                // can only be the silence of the delay, and a lost or repeated frame shows at
                // once.
                rig.mHost.mIn[0][static_cast<std::size_t>(i)] =
                    static_cast<float>(produced + i + 1);
                // The constant on the second channel differs from the ramp, so swapped channels
                // would be noticed.
                rig.mHost.mIn[1][static_cast<std::size_t>(i)] = 0.5f;
            }
            ASSERT_TRUE(rig.Run(row.mHostFrames));
            left.insert(left.end(), rig.mHost.mOut[0].begin(),
                        rig.mHost.mOut[0].begin() + row.mHostFrames);
            const float* fb = rig.mHandler.GetFeedbackBuffers()[0];
            feedback.insert(feedback.end(), fb, fb + row.mHostFrames);
            produced += row.mHostFrames;
        }
        for (std::int32_t i = 0; i < produced; ++i)
        {
            // With a delay of 32, frames 0 to 31 are silent, frame 32 carries 1 and frame 40
            // carries 9. Without delay, frame 0 already carries 1.
            const float expected = i < row.mDelay ? 0.0f : static_cast<float>(i + 1 - row.mDelay);
            ASSERT_EQ(left[static_cast<std::size_t>(i)], expected) << "frame " << i;
            ASSERT_EQ(feedback[static_cast<std::size_t>(i)], expected) << "frame " << i;
        }
        // The division drops the unfinished block: 20-frame hosts produce 200 frames, which make 6
        // engine blocks and leave 8 frames waiting.
        const auto blocks = static_cast<std::size_t>(produced / kEngineBlock);
        EXPECT_EQ(rig.mEngine->mBlocks.size(), blocks);
        for (const auto& block : rig.mEngine->mBlocks)
        {
            ASSERT_EQ(block.mFrames, kEngineBlock);
        }
    }
}

TEST(RebufferizerTest, EventsMoveIntoTheEngineBlockThatHoldsThem)
{
    Rig rig;
    const MidiEvent events[] = {
        {0x90, 60, 100, 0, 5, kMidiEventKindChannel},
        {0x80, 60, 0, 0, 40, kMidiEventKindChannel},
        {0x90, 62, 90, 0, 70, kMidiEventKindChannel}, // past the 64-frame block
    };
    for (const MidiEvent& event : events)
    {
        rig.mHost.mRecord.AppendInputEvent(event);
    }
    ASSERT_TRUE(rig.Run(64));
    ASSERT_EQ(rig.mEngine->mBlocks.size(), 2u);
    const auto& first = rig.mEngine->mBlocks[0].mEvents;
    const auto& second = rig.mEngine->mBlocks[1].mEvents;
    // Offset 40 falls into the second window, frames 32 to 63, and becomes 40 - 32 = 8. The event
    // at 70 is neither dropped nor held back for the next Run.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].mSampleOffset, 5);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].mSampleOffset, 8);
    EXPECT_EQ(second[1].mData1, 62);
    EXPECT_EQ(second[1].mSampleOffset, 31); // the last frame of the last window
}

TEST(RebufferizerTest, EventsOfSmallHostBlocksKeepTheirPlaceInTheEngineBlock)
{
    Rig rig;
    rig.mHost.mRecord.AppendInputEvent({0x90, 60, 100, 0, 3, kMidiEventKindChannel});
    ASSERT_TRUE(rig.Run(20));
    rig.mHost.mRecord.AppendInputEvent({0x90, 64, 100, 0, 2, kMidiEventKindChannel});
    rig.mHost.mRecord.AppendInputEvent({0x90, 67, 100, 0, 15, kMidiEventKindChannel});
    ASSERT_TRUE(rig.Run(20));
    // Only 20 frames had arrived after the first Run, so its event waited. After 40 frames one
    // engine block has run: the second event sits at 20 + 2 = 22, while the third, at 20 + 15 =
    // 35, belongs to the next engine block.
    ASSERT_EQ(rig.mEngine->mBlocks.size(), 1u);
    const auto& events = rig.mEngine->mBlocks[0].mEvents;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].mSampleOffset, 3);
    EXPECT_EQ(events[1].mSampleOffset, 22);
    ASSERT_TRUE(rig.Run(20)); // 60 frames: the second engine block is not complete yet
    ASSERT_EQ(rig.mEngine->mBlocks.size(), 1u);
    // This brings the stream to 80 frames, past the 64 that complete the second engine block.
    ASSERT_TRUE(rig.Run(20));
    ASSERT_EQ(rig.mEngine->mBlocks.size(), 2u);
    ASSERT_EQ(rig.mEngine->mBlocks[1].mEvents.size(), 1u);
    EXPECT_EQ(rig.mEngine->mBlocks[1].mEvents[0].mSampleOffset, 3); // frame 35 of the stream
}

// Host automation is resampled to one value per engine block, interpolated at the block start.
TEST(RebufferizerTest, AutomationRampReachesTheEngineOncePerBlock)
{
    Rig rig;
    rig.mHost.mRecord.AppendInputParameterChange({2, 0, 0.0f});
    rig.mHost.mRecord.AppendInputParameterChange({2, 63, 1.0f});
    ASSERT_TRUE(rig.Run(64));
    ASSERT_EQ(rig.mEngine->mBlocks.size(), 2u);
    const auto& first = rig.mEngine->mBlocks[0].mChanges;
    const auto& second = rig.mEngine->mBlocks[1].mChanges;
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].mParameterId, 2u);
    EXPECT_EQ(first[0].mValue, 0.0f);
    ASSERT_EQ(second.size(), 1u);
    // The second engine block starts at frame 32, between the points at 0 and 63, so it gets about
    // 0.508 rather than the old value 0 or the end value 1.
    EXPECT_NEAR(second[0].mValue, 32.0f / 63.0f, 1e-6);
}

TEST(RebufferizerTest, AutomationWithinSmallHostBlocksStaysBetweenItsPoints)
{
    Rig rig;
    // Starting below the valid range makes the final check fail if no change reaches the engine at
    // all.
    float last = -1.0f;
    for (int block = 0; block < 8; ++block)
    {
        // The host ramps the parameter from block / 8 to (block + 1) / 8 over each 20 frames.
        rig.mHost.mRecord.AppendInputParameterChange({2, 0, block / 8.0f});
        rig.mHost.mRecord.AppendInputParameterChange({2, 19, (block + 1) / 8.0f});
        ASSERT_TRUE(rig.Run(20));
    }
    // Eight host blocks of 20 frames are 160 frames, exactly five engine blocks.
    ASSERT_EQ(rig.mEngine->mBlocks.size(), 5u);
    for (const auto& engineBlock : rig.mEngine->mBlocks)
    {
        for (const auto& change : engineBlock.mChanges)
        {
            ASSERT_EQ(change.mParameterId, 2u);
            // Every point the host sends lies between 0 and 1, so a value outside would mean the
            // line was carried on beyond its points.
            ASSERT_GE(change.mValue, 0.0f);
            ASSERT_LE(change.mValue, 1.0f);
            last = change.mValue;
        }
    }
    // The last engine block starts at frame 128, which is offset 8 in the seventh host block,
    // where the ramp is near 0.80; the loose bound does not depend on the exact interpolation.
    EXPECT_GT(last, 0.5f);
}

TEST(RebufferizerTest, EngineOutputBeyondTheHostListsIsDroppedAndCounted)
{
    {
        Rig rig;
        rig.mEngine->mOutputEventsPerBlock = 1100;
        LogCapture capture;
        ASSERT_TRUE(rig.Run(64));
        LogCapture::FlushRealtime();
        // The host's list ends at 1024 events, so 1100 - 1024 = 76 of one engine block's events
        // are lost, the number in the message.
        EXPECT_EQ(rig.mHost.mRecord.mOutputEventCount, 1024);
        EXPECT_TRUE(capture.Contains(
            "", LogLevel::Error,
            "Failed to push Midi Output from engine, queue is full. 76 packets lost."))
            << capture.Dump();
    }
    {
        Rig rig;
        rig.mEngine->mOutputChangesPerBlock = 4100;
        LogCapture capture;
        ASSERT_TRUE(rig.Run(64));
        // These 32 frames carry the changes of the second engine block, which begin at frame 0 of
        // this host block. In the Run before, the first engine block's changes began only at frame
        // 32.
        ASSERT_TRUE(rig.Run(32));
        LogCapture::FlushRealtime();
        EXPECT_TRUE(capture.Contains(
            "", LogLevel::Error,
            "Failed to push parameters from engine, queue is full. 4 packets lost."))
            << capture.Dump();
        // Changes come back one engine block late, at their offset in the host block.
        EXPECT_EQ(rig.mHost.mRecord.mOutputParameterChangeCount, 4096);
        EXPECT_EQ(rig.mHost.mRecord.mOutputParameterChanges[5].mSampleOffset, 5);
    }
}

TEST(RebufferizerTest, RefusesHostBlocksThatBreakAPromise)
{
    {
        Rig rig;
        HostBlock wide(3, 2);
        wide.UseFeedbackOf(rig.mHandler);
        wide.Begin(32);
        LogCapture capture;
        EXPECT_FALSE(rig.mHandler.Process(&wide.mRecord));
        LogCapture::FlushRealtime();
        EXPECT_TRUE(capture.Contains("process", LogLevel::Error,
                                     "Data input (3) bigger than rebufferizer init (2)"));
        // The refusal has to come before any audio is passed on, so the engine has seen no block.
        EXPECT_TRUE(rig.mEngine->mBlocks.empty());
    }
    {
        Rig rig;
        ASSERT_TRUE(rig.mHandler.SetStandaloneBlockSize(256));
        LogCapture capture;
        // 128 is a multiple of the engine block too, but it is not the promised size, and without
        // the delay the handler relies on that promise.
        EXPECT_FALSE(rig.Run(128));
        LogCapture::FlushRealtime();
        EXPECT_TRUE(capture.Contains(
            "process", LogLevel::Error,
            "Standalone error: called setUpProcessing with a buffer size of 256, but called "
            "process with a buffer size of 128."));
    }
    {
        // An engine whose record says 0 frames, processed before any set-up: refused, no loop.
        auto* engine = new ProbeEngine(5, 0);
        ProbeFactory factory(engine);
        PlugInHandler handler("probe", 1, &factory, nullptr);
        ASSERT_TRUE(handler.Initialize(false));
        HostBlock host(2, 2);
        host.UseFeedbackOf(handler);
        host.Begin(64);
        EXPECT_FALSE(handler.Process(&host.mRecord));
    }
}

TEST(RebufferizerTest, TransportReachesEachEngineBlock)
{
    Rig rig;
    KestavoProcessData& host = rig.mHost.mRecord;
    host.mTransportPlaying = 1;
    host.mTempo = 120.0f;
    host.mTransportSampleRate = 48000.0f;
    host.mSongPosition = 4.0f;
    ASSERT_TRUE(rig.Run(64));
    ASSERT_EQ(rig.mEngine->mBlocks.size(), 2u);
    // 120 beats per minute are 2 beats per second, spread over 48000 frames.
    const double beatsPerFrame = 2.0 / 48000.0;
    EXPECT_FLOAT_EQ(rig.mEngine->mBlocks[0].mSongPosition, 4.0f);
    // The host gives one position for its whole block, so the handler has to advance it by 32
    // frames, about 0.00133 beats, for the second engine block. Playing state and tempo are passed
    // on unchanged.
    EXPECT_FLOAT_EQ(rig.mEngine->mBlocks[1].mSongPosition,
                    static_cast<float>(4.0 + 32 * beatsPerFrame));
    EXPECT_EQ(rig.mEngine->mBlocks[1].mPlaying, 1);
    EXPECT_EQ(rig.mEngine->mBlocks[1].mTempo, 120.0f);
}
