// The audio path allocates and logs nothing: this test binary links the shared allocation counter,
// which replaces operator new (and malloc outside sanitizer builds) and counts the calls made on
// the counting thread. Host buffers of every size reach the engine as a host delivers them, cut
// into 32-frame blocks, so each size renders audio while the counter watches.

#include "AllocationCounter.h"
#include "EngineBlock.h"
#include "EngineParameters.h"
#include "KestavoProcessorContract.h"
#include "VeltraneProcessorFactory.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <vector>

using namespace Kestavo::Processor;

namespace
{

// Counts messages without storing them, so the handler itself allocates nothing while the
// allocation counter is watching.
class CountingHandler : public IProcessorHandler
{
public:
    void LogMessage(const char*, std::int32_t) override { ++mMessages; }

    void DumpData(const void*, std::size_t) override { ++mMessages; }

    int mMessages = 0;
};

// Narrows the MIDI values to bytes; the offset is in frames from the start of the call the event
// is sent with.
MidiEvent Event(int status, int note, int value, int offset)
{
    return MidiEvent{static_cast<std::uint8_t>(status),
                     static_cast<std::uint8_t>(note),
                     static_cast<std::uint8_t>(value),
                     0,
                     offset,
                     3};
}

// Cuts host buffers of any size into the engine's 32-frame blocks, as the processor host does:
// the engine renders ahead into a queue and each host call takes its frames from it. Events
// keep their host time. Everything is allocated here, before the counting starts.
class HostBlockSplitter
{
public:
    static constexpr int kBlock = 32;
    // Must hold the longest host call plus the frames rendered ahead: 4096 + 31 = 4127. A smaller
    // ring would overwrite frames not yet read.
    static constexpr std::size_t kQueue = 8192;

    explicit HostBlockSplitter(IProcessor_V5& processor)
        : mProcessor(processor)
        , mQueueLeft(kQueue)
        , mQueueRight(kQueue)
    {
        // Room for far more events than the test has waiting at once, so the push_back calls made
        // during counting stay within capacity.
        mPending.reserve(4096);
        mBlockEvents.reserve(4096);
    }

    // Renders `frames` frames (0 to 4096) into left and right; the events' offsets are frames
    // from the start of this call (a host never sends one at or past the end).
    void Process(float* left, float* right, int frames, const std::vector<MidiEvent>& events,
                 const Testing::BlockOptions& settings)
    {
        for (const MidiEvent& event : events)
        {
            MidiEvent timed = event;
            // The inner max keeps the upper bound at 0 for an empty buffer; std::clamp requires
            // that it is not below the lower bound.
            timed.mSampleOffset = std::clamp(event.mSampleOffset, 0, std::max(frames - 1, 0));
            mPending.push_back({mHostTime + timed.mSampleOffset, timed});
        }
        const long long needed = mHostTime + frames;
        // Renders only what the queue lacks. From a fresh start, a call of 33 frames renders two
        // blocks and leaves 31 frames queued, so a following call of 31 frames renders none.
        while (mEngineTime < needed)
        {
            RenderEngineBlock(settings);
        }
        for (int i = 0; i < frames; ++i)
        {
            const std::size_t at = static_cast<std::size_t>(mHostTime + i) % kQueue;
            left[i] = mQueueLeft[at];
            right[i] = mQueueRight[at];
        }
        mHostTime = needed;
    }

    long long EngineBlocks() const { return mEngineTime / kBlock; }

private:
    struct TimedEvent
    {
        long long mTime;
        MidiEvent mEvent;
    };

    // Renders one block at mEngineTime, hands it the events that fall before the block's end and
    // keeps the later ones for the following blocks.
    void RenderEngineBlock(const Testing::BlockOptions& settings)
    {
        // clear and the resize below keep the capacity, so neither list allocates here.
        mBlockEvents.clear();
        std::size_t kept = 0;
        for (const TimedEvent& pending : mPending)
        {
            if (pending.mTime < mEngineTime + kBlock)
            {
                MidiEvent event = pending.mEvent;
                // Turns the absolute time into a frame within this block: time 70 in the block
                // starting at 64 becomes 6.
                event.mSampleOffset = static_cast<std::int32_t>(pending.mTime - mEngineTime);
                mBlockEvents.push_back(event);
            }
            else
            {
                // Compacts the list in place and in order. The write index never passes the
                // element being read, so no waiting event is lost.
                mPending[kept++] = pending;
            }
        }
        mPending.resize(kept);

        float left[kBlock];
        float right[kBlock];
        Testing::ProcessBlock(mProcessor, left, right, mBlockEvents, settings);
        for (int i = 0; i < kBlock; ++i)
        {
            const std::size_t at = static_cast<std::size_t>(mEngineTime + i) % kQueue;
            mQueueLeft[at] = left[i];
            mQueueRight[at] = right[i];
        }
        mEngineTime += kBlock;
    }

    // Held by reference and not owned: the processor must stay alive for as long as Process is
    // called.
    IProcessor_V5& mProcessor;
    std::vector<float> mQueueLeft;
    std::vector<float> mQueueRight;
    std::vector<TimedEvent> mPending;
    std::vector<MidiEvent> mBlockEvents;
    // Both clocks count frames from construction. Between calls mEngineTime is a multiple of 32
    // and leads mHostTime by at most 31 frames.
    long long mHostTime = 0;
    long long mEngineTime = 0;
};

} // namespace

// Everything the loop needs is built before the counter starts. Six rounds then go through every
// buffer size with new parameter values, and the results are checked after the rendering is over.
TEST(RealTimeSafetyTest, ProcessAllocatesAndLogsNothing)
{
    VeltraneProcessorFactory factory;
    IProcessor_V5* processor = static_cast<IProcessor_V5*>(factory.CreateProcessor());
    CountingHandler handler;
    processor->Init(&handler, nullptr, 0);
    const float rate = 48000.0f;
    processor->SetSampleRate(&rate);

    const int sizes[] = {0, 1, 31, 32, 33, 512, 4096};
    std::vector<float> left(4096);
    std::vector<float> right(4096);
    std::vector<MidiEvent> events;
    const std::vector<MidiEvent> noEvents;
    events.reserve(120);
    for (int i = 0; i < 40; ++i)
    {
        // Notes 30 to 69 start on the first three MIDI channels, at offsets 0 to 39. Shorter host
        // buffers pull the later offsets back to their last frame.
        events.push_back(Event(0x90 | (i % 3), 30 + i, 1 + i * 3, i % 40));
        events.push_back(Event(0xA0, 30 + i, i * 3, i % 40));
        // 7 and 40 share no factor, so i * 7 % 40 reaches each of the 40 notes once, in a
        // scattered order.
        events.push_back(Event(0x80, 30 + (i * 7) % 40, 0, 35));
    }
    // Parameters that reroute, silence, switch the arpeggiator, effects, reverb and ramps.
    const std::uint32_t touched[] = {
        kUpperVol,  kMasterVol,  kViola,          kViolin,       kHumana,      kTrumpet,
        kHorn,      kContrabass, kCello,          kBassVol,      kArp,         kArpMode,
        kArpSync,   kLfoSync,    kLfoWave,        kVibDepth,     kTremDepth,   kVcfRes,
        kResMode,   kResGain2,   kCrescendo,      kEnsemble,     kFx1Type,     kFx1Mix,
        kFx2Type,   kFx2Mix,     kVerbMix,        kVerbModel,    kPhaserSync,  kDigiDelaySync,
        kSplitMode, kBassSplit,  kUpperTranspose, kSustainPedal, kAllNotesOff, kPanic,
        kPitchBend, kAfterTouch, kKey1 + 10,      kKey1 + 30};

    HostBlockSplitter splitter(*processor);
    std::vector<float> peaks(std::size(sizes), 0.0f);
    std::vector<long long> engineBlocks(std::size(sizes), 0);

    // Held in an optional so that counting can end at a chosen point, before the later checks,
    // which may allocate themselves.
    std::optional<Kestavo::TestSupport::AllocationCounter> counter(std::in_place);
    for (int round = 0; round < 6; ++round)
    {
        for (std::size_t s = 0; s < std::size(sizes); ++s)
        {
            const int frames = sizes[s];
            processor->BeginParameterUpdate();
            for (std::uint32_t index : touched)
            {
                // Values are tenths from 0.0 to 1.0: round 1 and index 10 give 17 % 11 = 6, so
                // 0.6. Since 7 and 11 share no factor, a parameter gets a different value in each
                // of the six rounds.
                processor->SetParameter(index,
                                        static_cast<float>((round * 7 + index) % 11) / 10.0f);
            }
            // Sound on: the round's values above may have silenced it.
            processor->SetParameter(kViola, 1.0f);
            processor->SetParameter(kUpperVol, 1.0f);
            processor->SetParameter(kMasterVol, 0.6f);
            processor->EndParameterUpdate();
            // Enough host calls for a few engine blocks at every size.
            const int calls = std::max(4, 96 / std::max(frames, 1));
            // At least 96 frames are requested for each size but 0: 96 calls of one frame, or 4
            // calls of 31. The difference in blocks credits the rendering to the size that caused
            // it.
            const long long blocksBefore = splitter.EngineBlocks();
            for (int call = 0; call < calls; ++call)
            {
                Testing::BlockOptions settings;
                settings.mProcessingMode = round % 2;
                settings.mTempo = 90.0f + static_cast<float>(round);
                // The transport alternates between stopped and playing from call to call, so its
                // changes are watched too.
                settings.mPlaying = call % 2 == 1;
                splitter.Process(left.data(), right.data(), frames, call == 0 ? events : noEvents,
                                 settings);
                for (int i = 0; i < frames; ++i)
                {
                    peaks[s] = std::max({peaks[s], std::abs(left[static_cast<std::size_t>(i)]),
                                         std::abs(right[static_cast<std::size_t>(i)])});
                }
                const OutputParameterChange* changes = nullptr;
                const OutputParameterData* records = nullptr;
                const MidiEvent* out = nullptr;
                std::int32_t count = 0;
                // The output getters are part of what a host calls around each block, so they run
                // under the counter as well. Their results are not examined.
                processor->GetOutputParameterChanges(&changes, &count);
                processor->GetOutputParameterData(&records, &count);
                processor->GetOutputEvents(&out, &count);
            }
            engineBlocks[s] += splitter.EngineBlocks() - blocksBefore;
        }
    }
    // Read before the reset, which destroys the counter.
    EXPECT_EQ(counter->Count(), 0);
    counter.reset();
    EXPECT_EQ(handler.mMessages, 0);
    // Starts at 1 because size 0 asks for no frames and so renders no block and has no peak.
    for (std::size_t s = 1; s < std::size(sizes); ++s)
    {
        EXPECT_GT(engineBlocks[s], 0) << sizes[s] << " frames";
        EXPECT_GT(peaks[s], 0.0f) << sizes[s] << " frames: the engine rendered audio";
    }

    // The counter itself works.
    {
        // A count of zero would also come from a counter that sees nothing, so a known allocation
        // must register on a fresh one.
        Kestavo::TestSupport::AllocationCounter probeCounter;
        auto probe = std::make_unique<std::vector<int>>(8);
        EXPECT_GE(probeCounter.Count(), 1);
    }
    delete processor;
}

// Two held notes are released at block 100, which leaves 2900 blocks, or 92800 frames, for the
// tail to fade. Each output sample on the way down is classified.
TEST(RealTimeSafetyTest, DecayingTailsNeverProduceDenormals)
{
    VeltraneProcessorFactory factory;
    IProcessor_V5* processor = static_cast<IProcessor_V5*>(factory.CreateProcessor());
    processor->Init(nullptr, nullptr, 0);
    for (std::uint32_t index : {kViola, kViolin, kHumana, kTrumpet, kContrabass, kCello})
    {
        processor->SetParameter(index, 1.0f);
    }
    processor->SetParameter(kUpperVol, 1.0f);
    processor->SetParameter(kBassVol, 1.0f);
    processor->SetParameter(kMasterVol, 0.5f);
    processor->SetParameter(kBassSplit, 0.5f);
    processor->SetParameter(kUpperTranspose, 0.5f);
    processor->SetParameter(kBassTranspose, 0.5f);

    float left[32];
    float right[32];
    std::vector<MidiEvent> on = {Event(0x90, 40, 100, 0), Event(0x90, 64, 100, 0)};
    std::vector<MidiEvent> off = {Event(0x80, 40, 0, 0), Event(0x80, 64, 0, 0)};
    long subnormals = 0;
    for (int block = 0; block < 3000; ++block)
    {
        const std::vector<MidiEvent> none;
        Testing::ProcessBlock(*processor, left, right,
                              block == 0 ? on : (block == 100 ? off : none));
        for (int i = 0; i < 32; ++i)
        {
            subnormals += std::fpclassify(left[i]) == FP_SUBNORMAL ? 1 : 0;
            subnormals += std::fpclassify(right[i]) == FP_SUBNORMAL ? 1 : 0;
        }
    }
    EXPECT_EQ(subnormals, 0);
    // No subnormals could also mean that the sound is still loud, so the last frame has to be
    // exactly zero.
    EXPECT_EQ(left[31], 0.0f); // the tail has ended in true silence
    delete processor;
}
