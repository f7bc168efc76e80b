// The controller as the host's audio side sees it: set-up, buses, blocks of every size, the
// parameter flush of an empty block and the output clipper. The engine is the real one of the
// built bundle.
#include "ControllerFixture.h"
#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "VST3/BaseControllerTestAccess.h"
#include "VST3/OutputClipper.h"

#include <cmath>
#include <pluginterfaces/vst/vstspeaker.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

// Fixture for the tests that play audio. SetUpProcessing has to run before PlayChord, since it
// tells the controller the rate and the largest block and then activates it. The set-up's result
// is kept in mSetupResult instead of being asserted, so a test can also expect a refusal.
class ProcessingTest : public TestSupport::ControllerFixture
{
protected:
    // Activates the controller even when the set-up was refused. A second call in the same test
    // finds the controller already active, so it also covers a change of rate without a
    // deactivation.
    void SetUpProcessing(double rate, int32 maxBlock, int32 sampleSize = kSample32)
    {
        ProcessSetup setup{kRealtime, sampleSize, maxBlock, rate};
        mSetupResult = mController->setupProcessing(setup);
        mController->setActive(true);
    }

    /** Plays a chord for `blocks` blocks of `frames` and gives the output's RMS. */
    double PlayChord(int32 frames, int blocks, bool inPlace = false)
    {
        TestSupport::StereoBlock block(frames, inPlace);
        std::vector<float> left;
        for (int b = 0; b < blocks; ++b)
        {
            // The same block object serves each round, so without this the note-ons of block 0
            // would be sent again with each later block.
            block.mEvents.mEvents.clear();
            if (b == 0)
            {
                for (const int16_t pitch : {48, 60, 64, 67})
                {
                    block.mEvents.NoteOn(pitch);
                }
            }
            EXPECT_EQ(mController->process(block.Data(frames)), kResultOk);
            left.insert(left.end(), block.mLeft.begin(), block.mLeft.begin() + frames);
        }
        return TestSupport::Rms(left, left.size() / 2, left.size());
    }

    tresult mSetupResult = kResultFalse;
};
} // namespace

TEST(OutputClipperTest, SamplesAboveEightDecibelsBendTowardTwelve)
{
    struct Row
    {
        float in;
        float out;
    };

    // The rows fit a quadratic bend from 2.5119 (8 dB) to the ceiling of 3.9811 (12 dB). It ends
    // where the input is twice that distance past its start: 2.5119 + 2 × 1.4692 = 5.4503, the
    // last row. For 3.0 it takes off 0.4881² / (4 × 1.4692) = 0.0405, which leaves 2.9595. Inputs
    // of 2.5 lie just below the bend and pass unchanged.
    const Row rows[] = {
        {3.0f, 2.9594579f}, {4.0f, 3.6231780f}, {-6.0f, -3.9810717f},  {2.5f, 2.5f},
        {-2.5f, -2.5f},     {0.0f, 0.0f},       {1000.0f, 3.9810717f}, {5.4502573f, 3.9810717f},
    };
    for (const Row& row : rows)
    {
        EXPECT_NEAR(SoftClipSample(row.in), row.out, 2e-6f) << row.in;
    }
    // The bend is continuous and never turns down.
    float previous = 0.0f;
    for (float x = 0.0f; x < 7.0f; x += 0.001f)
    {
        const float y = SoftClipSample(x);
        EXPECT_GE(y, previous - 1e-6f) << x;
        // The input rises by 0.001 a step and the slope may not exceed one, so 0.0011 leaves room
        // for rounding only. A jump at either end of the bend would go over it.
        EXPECT_LT(y - previous, 0.0011f) << x;
        previous = y;
    }
}

TEST_F(ProcessingTest, BusesAndLatencyComeFromTheEngine)
{
    // The test must stop here on null, because the handler is dereferenced below to reach the
    // engine.
    ASSERT_NE(mController->GetPlugInsManager()->GetPlayingHandler(0), nullptr)
        << "the bundle's engine is loaded" << mCapture.Dump();
    BusInfo info{};
    ASSERT_EQ(mController->getBusCount(kAudio, kOutput), 1);
    ASSERT_EQ(mController->getBusInfo(kAudio, kOutput, 0, info), kResultTrue);
    EXPECT_EQ(info.channelCount, 2);
    ASSERT_EQ(mController->getBusCount(kEvent, kInput), 1);
    ASSERT_EQ(mController->getBusInfo(kEvent, kInput, 0, info), kResultTrue);
    // For an event bus the channel count is the number of MIDI channels.
    EXPECT_EQ(info.channelCount, 16);
    EXPECT_EQ(mController->getBusCount(kAudio, kInput), 0);

    const auto* engine = static_cast<Processor::IProcessor_V4*>(
        mController->GetPlugInsManager()->GetPlayingHandler(0)->GetProcessor());
    SetUpProcessing(48000.0, 512);
    // Read after the set-up and activation, since the engine takes its rate only then. The host
    // must be told the engine's own figure, with nothing added.
    EXPECT_EQ(mController->getLatencySamples(),
              static_cast<uint32>(const_cast<Processor::IProcessor_V4*>(engine)->GetLatency()));
    EXPECT_GE(mController->getLatencySamples(), 32u);
}

TEST_F(ProcessingTest, OnlyStereoArrangementsAreAccepted)
{
    struct Row
    {
        std::vector<SpeakerArrangement> inputs;
        std::vector<SpeakerArrangement> outputs;
        tresult result;
    };

    // A stereo input is accepted although the plug-in has no audio input bus, while an input list
    // holding an empty arrangement is refused. On the output side mono and 5.1 both fail.
    const Row rows[] = {
        {{}, {SpeakerArr::kStereo}, kResultOk},
        {{SpeakerArr::kStereo}, {SpeakerArr::kStereo}, kResultOk},
        {{}, {SpeakerArr::kMono}, kResultFalse},
        {{SpeakerArr::kEmpty}, {SpeakerArr::kStereo}, kResultFalse},
        {{}, {SpeakerArr::k51}, kResultFalse},
    };
    for (const Row& row : rows)
    {
        // setBusArrangements takes pointers to non-const, so it is given copies of the const row.
        // An empty list goes in with a count of 0, and its pointer may then be null.
        auto inputs = row.inputs;
        auto outputs = row.outputs;
        EXPECT_EQ(mController->setBusArrangements(inputs.data(), static_cast<int32>(inputs.size()),
                                                  outputs.data(),
                                                  static_cast<int32>(outputs.size())),
                  row.result);
    }
}

TEST_F(ProcessingTest, NotesSoundAtEveryBlockSize)
{
    SetUpProcessing(48000.0, 4096);
    // 31, 32 and 33 lie around the 32-frame engine block, and 1 is the smallest block with audio.
    // Each size plays roughly 9,600 frames, 0.2 s at 48 kHz: 9,600 blocks of 1 frame, 309 of 31, 2
    // of 4,096.
    for (const int32 frames : {1, 31, 32, 33, 512, 4096})
    {
        EXPECT_GT(PlayChord(frames, std::max(1, 9600 / frames)), 1e-3) << frames;
        // PlayChord leaves its notes held, so each size gets an activation of its own before the
        // next chord.
        mController->setActive(false);
        mController->setActive(true);
    }
}

TEST_F(ProcessingTest, ARateOutsideTheEngineRangeIsSilentAndReportedOnce)
{
    // A 64-bit host is refused, yet its rate reaches the engine.
    SetUpProcessing(44100.0, 512, kSample64);
    EXPECT_EQ(mSetupResult, kResultFalse);
    EXPECT_TRUE(BaseControllerTestAccess::IsSampleRateSupported(*mController));

    SetUpProcessing(22050.0, 512);
    EXPECT_EQ(mSetupResult, kResultOk);
    EXPECT_FALSE(BaseControllerTestAccess::IsSampleRateSupported(*mController));
    // The same unsupported rate is set up a second time, so that a report made per set-up, or per
    // block in the chord below, would push the count past one.
    SetUpProcessing(22050.0, 512);
    // Compared with exact zero: the output has to be true silence, not merely very quiet.
    EXPECT_EQ(PlayChord(512, 20), 0.0);
    // This thread gives up its message-thread access while the queue drains, so that work waiting
    // for that thread is done before the log is counted. The access is then taken again for the
    // controller calls that follow.
    mAccess.reset();
    TestSupport::DrainMessageThread();
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
    EXPECT_EQ(mCapture.Count("Unsupported Sample Rate"), 1u) << mCapture.Dump();

    SetUpProcessing(48000.0, 512);
    EXPECT_TRUE(BaseControllerTestAccess::IsSampleRateSupported(*mController));
    EXPECT_GT(PlayChord(512, 20), 1e-3);
}

// A host may set processing up more than once before it activates the plug-in (JUCE's hosting
// sets 44.1 kHz and 1,024 frames up first, then the real rate): the engine takes only the rate it
// is activated at, so it prepares for no other. While active, a set-up reaches it at once.
TEST_F(ProcessingTest, TheEngineTakesTheRateItIsActivatedAt)
{
    // A reference, not a copy: each check below reads the rate the slot holds at that moment.
    const PluginSlot& place = mController->GetPlugInsManager()->GetPlugInSlot(0);
    ASSERT_TRUE(place.HasEngine());
    ProcessSetup first{kRealtime, kSample32, 1024, 44100.0};
    ASSERT_EQ(mController->setupProcessing(first), kResultOk);
    ProcessSetup second{kRealtime, kSample32, 512, 48000.0};
    ASSERT_EQ(mController->setupProcessing(second), kResultOk);
    EXPECT_EQ(place.sampleRate, 0.0f) << "no rate before the activation";

    mController->setActive(true);
    EXPECT_EQ(place.sampleRate, 48000.0f);
    EXPECT_GT(PlayChord(512, 20), 1e-3);

    ProcessSetup whileActive{kRealtime, kSample32, 512, 96000.0};
    ASSERT_EQ(mController->setupProcessing(whileActive), kResultOk);
    EXPECT_EQ(place.sampleRate, 96000.0f) << "a set-up while active applies at once";

    mController->setActive(false);
    ASSERT_EQ(mController->setupProcessing(first), kResultOk);
    // The set-up made while inactive is only remembered, so the engine still has the rate from
    // before until the next activation.
    EXPECT_EQ(place.sampleRate, 96000.0f);
    mController->setActive(true);
    EXPECT_EQ(place.sampleRate, 44100.0f);
    mController->setActive(true);
    EXPECT_EQ(place.sampleRate, 44100.0f) << "activated again with no new set-up";
    EXPECT_GT(PlayChord(512, 20), 1e-3);
}

TEST_F(ProcessingTest, AnEmptyBlockHandsItsParameterChangesToTheEngine)
{
    SetUpProcessing(48000.0, 512);
    PlugInHandler* handler = mController->GetPlugInsManager()->GetPlayingHandler(0);
    ASSERT_NE(handler, nullptr);
    const ParamId cutoff = Id("VcfCutoff");
    const ParameterDescriptors& descriptor = mController->GetParamDescriptor(cutoff);
    // The engine is asked by its own parameter index, which is separate from the controller's
    // parameter id.
    const auto engineIndex = static_cast<uint32_t>(descriptor.mEngineParamIndex);
    float before = 0.0f;
    ASSERT_TRUE(handler->GetParameter(engineIndex, &before));

    TestSupport::StereoBlock block(16);
    // A marker value: the block has 16 samples of storage but announces 0 frames, so any write to
    // the output would show.
    block.mLeft.assign(16, 0.25f);
    block.mChanges.Add(cutoff, 0, 0.125);
    EXPECT_EQ(mController->process(block.Data(0)), kResultOk);
    float after = 0.0f;
    ASSERT_TRUE(handler->GetParameter(engineIndex, &after));
    // Guards the next check: if the cutoff already stood at 0.125, that check would pass without
    // the change having arrived.
    EXPECT_NE(after, before);
    EXPECT_NEAR(after, 0.125f, 1e-6f);
    EXPECT_EQ(block.mLeft[0], 0.25f) << "no audio is written";
}

TEST_F(ProcessingTest, BlocksLongerThanAnnouncedStayInTheirBuffers)
{
    // Run under the asan preset: the in-place copies hold the announced 64 frames and more.
    SetUpProcessing(48000.0, 64);
    // 10,000 frames are far more than the 64 announced and not a multiple of them: 156 × 64 =
    // 9,984, which leaves 16. The second call then plays blocks of exactly the announced size.
    EXPECT_GT(PlayChord(10000, 3, true), 1e-3);
    EXPECT_GT(PlayChord(64, 100, true), 1e-3);
}

TEST_F(ProcessingTest, TheOutputIsClippedAtTwelveDecibels)
{
    SetUpProcessing(48000.0, 512);
    TestSupport::StereoBlock block(512);
    // Master volume and every section at full, as host automation: far above full scale.
    for (const char* name : {"MasterVol", "UpperVol", "Bass Volume", "Trumpet", "Horn", "Humana"})
    {
        // A name that this instrument does not have is passed over.
        if (const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, name))
        {
            block.mChanges.Add(*id, 0, 1.0);
        }
    }
    float peak = 0.0f;
    for (int b = 0; b < 200; ++b)
    {
        block.mEvents.mEvents.clear();
        if (b == 1)
        {
            // The volume changes go out with block 0 only. They must stay in place until that
            // block has been processed, so they are cleared at the start of block 1.
            block.mChanges.Clear();
        }
        if (b == 0)
        {
            // Gives 20 notes, from pitch 36 to 93 in steps of three, all at full velocity and held
            // through the 200 blocks.
            for (int16_t pitch = 36; pitch < 96; pitch += 3)
            {
                block.mEvents.NoteOn(pitch, 0, 1.0f);
            }
        }
        mController->process(block.Data(512));
        for (const float x : block.mLeft)
        {
            peak = std::max(peak, std::fabs(x));
        }
    }
    EXPECT_LE(peak, 3.9810718f);
}
} // namespace Kestavo::ZuzevuvEda
