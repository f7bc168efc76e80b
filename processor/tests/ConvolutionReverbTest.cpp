/*
 * Compares a partitioned stereo convolution reverb with a plain double-precision convolution, and
 * checks how its processing thread and its background worker share the work. A test fills an
 * impulse response slot, selects it, waits until the reverb is ready and then renders in small
 * blocks. The first part of the response is computed within Process, while the rest, the tail,
 * comes from the worker when there is one and threading is allowed. Timing is steered rather than
 * left to chance: a long wait budget makes Process wait for the tail, a zero budget with the tail
 * held makes it late, and a gated sample source stops the worker in mid-preparation.
 */
#include "reverb/ConvolutionReverb.h"

#include "SignalAnalysis.h"
#include "reverb/ImpulseResponseSlot.h"
#include "reverb/StageFilterCache.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

using namespace std::chrono_literals;

constexpr int kEngineBlock = 32; // the engine's block

using Testing::Stereo;

/** A decaying noise response of `length` samples per channel. */
void FillSlot(ImpulseResponseSlot& slot, int length, int channels, unsigned seed,
              bool identicalChannels = false)
{
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with the
    // slot as it is.
    ASSERT_TRUE(slot.SetChannelCount(channels));
    ASSERT_EQ(slot.SetLength(length), length);
    // One generator serves the channels in turn and channel 0 draws first, so a mono and a stereo
    // slot with the same seed and length share their channel 0.
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    for (int c = 0; c < channels; ++c)
    {
        float* h = slot.OwnSamples(c);
        for (int n = 0; n < length; ++n)
        {
            // The envelope falls from 1 at the start to about 0.05 (e^-3) at the end, so the last
            // samples still carry enough level to show an error. The product with -3.0f comes
            // first, which keeps the division in floating point.
            h[n] = (c > 0 && identicalChannels) ? slot.Samples(0)[n]
                                                : noise(random) * std::exp(-3.0f * n / length);
        }
    }
}

// Feeds the input through in blocks, the last one shorter if need be: 100 frames give 32, 32, 32
// and 4. The reverb keeps its state between calls, so a second render continues the first unless
// Reset or a new model comes between.
Stereo RenderReverb(ConvolutionReverb& reverb, const Stereo& input, int blockSize = kEngineBlock)
{
    const int frames = static_cast<int>(input.left.size());
    Stereo output{std::vector<float>(input.left.size()), std::vector<float>(input.left.size())};
    for (int at = 0; at < frames; at += blockSize)
    {
        const int n = std::min(blockSize, frames - at);
        reverb.Process(input.left.data() + at, input.right.data() + at, n, output.left.data() + at,
                       output.right.data() + at);
    }
    return output;
}

Stereo StereoNoise(int frames, unsigned seed, bool identical = false)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    Stereo s{std::vector<float>(static_cast<std::size_t>(frames)),
             std::vector<float>(static_cast<std::size_t>(frames))};
    for (int n = 0; n < frames; ++n)
    {
        // With identical sides only one value is drawn per frame, so the left channel differs from
        // that of a non-identical render with the same seed.
        s.left[n] = value(random);
        s.right[n] = identical ? s.left[n] : value(random);
    }
    return s;
}

/** ||a - b|| / ||b|| over the first `frames` samples. */
double RelativeError(const std::vector<float>& a, const std::vector<double>& b, int frames)
{
    double error = 0.0;
    double norm = 0.0;
    for (int n = 0; n < frames; ++n)
    {
        error += (a[n] - b[n]) * (a[n] - b[n]);
        norm += b[n] * b[n];
    }
    // Against a silent reference there is nothing to divide by, so the absolute error is returned
    // and any output still counts.
    return norm > 0.0 ? std::sqrt(error / norm) : std::sqrt(error);
}

// The reference: each output is the sum of h[k] x[n - k], with silence assumed before the first
// input. It adds up in double precision, so its own rounding stays far below the tolerances. The
// cost grows with frames times length, which is why inputs are kept short.
std::vector<double> DirectConvolution(const std::vector<float>& x, const float* h, int length)
{
    std::vector<double> y(x.size(), 0.0);
    for (std::size_t n = 0; n < x.size(); ++n)
    {
        double sum = 0.0;
        // Caps the taps at the inputs that exist, so n - k never drops below 0. With a length of
        // 3, frame 0 uses one tap and frame 5 uses three.
        const int taps =
            static_cast<int>(std::min<std::size_t>(n + 1, static_cast<std::size_t>(length)));
        for (int k = 0; k < taps; ++k)
        {
            sum += static_cast<double>(h[k]) * x[n - static_cast<std::size_t>(k)];
        }
        y[n] = sum;
    }
    return y;
}

// Selects a model and blocks until it can be heard. Tests that want a late tail have to lower the
// wait budget after this call, since it sets the budget to five seconds.
void Select(ConvolutionReverb& reverb, ImpulseResponseSlot& slot)
{
    // A loaded test machine may delay the worker; exactness tests must not take the lag path.
    reverb.SetTailWaitBudget(std::chrono::seconds(5));
    reverb.SelectModel(slot);
    ASSERT_TRUE(reverb.WaitUntilReady(10s));
}

struct ImpulseCase
{
    int length;
    bool realTime;
};

class ConvolutionReverbImpulse : public ::testing::TestWithParam<ImpulseCase>
{
};

TEST_P(ConvolutionReverbImpulse, ImpulseGivesTheResponseFromLagZero)
{
    const ImpulseCase c = GetParam();
    ImpulseResponseSlot slot;
    // The length doubles as the seed, so each case gets its own noise and still repeats from run
    // to run.
    FillSlot(slot, c.length, 2, static_cast<unsigned>(c.length));
    ConvolutionReverb reverb;
    reverb.SetThreadingAllowed(c.realTime);
    Select(reverb, slot);

    // Three blocks more than the response, where the expected output stays 0: anything that rings
    // on past the last tap adds to the error.
    const int frames = c.length + 3 * kEngineBlock;
    Stereo input{std::vector<float>(static_cast<std::size_t>(frames), 0.0f),
                 std::vector<float>(static_cast<std::size_t>(frames), 0.0f)};
    input.left[0] = 1.0f;
    input.right[0] = 1.0f;
    const Stereo out = RenderReverb(reverb, input);
    for (int ch = 0; ch < 2; ++ch)
    {
        const std::vector<float>& y = ch == 0 ? out.left : out.right;
        std::vector<double> expected(static_cast<std::size_t>(frames), 0.0);
        for (int n = 0; n < c.length; ++n)
        {
            expected[n] = slot.Samples(ch)[n];
        }
        EXPECT_LE(RelativeError(y, expected, frames), 1e-6) << "channel " << ch;
        // The first sample is checked alone because a latency of one sample would show here at
        // once. The added 1e-9 keeps the tolerance above 0 when the sample is tiny.
        EXPECT_NEAR(y[0], expected[0], 1e-6 * std::fabs(expected[0]) + 1e-9);
        // In a long response one lost tap barely moves the relative error, so the last tap gets
        // its own check.
        EXPECT_NEAR(y[c.length - 1], expected[c.length - 1], 1e-5 * std::fabs(expected[0]));
    }
    // No tail frame was missed, so the errors above measure the convolution and not a fade.
    EXPECT_EQ(reverb.LateTailFrames(), 0);
}

// The lengths straddle the seams of the layout. 64 taps fill the first segment and 65 put a single
// tap into the next; 4096 fill the head and 4097 put a single tap after it. 120422 reaches the
// largest partitions.
const ImpulseCase kImpulseCases[] = {{1, true},     {63, true},     {64, true},     {65, true},
                                     {4096, true},  {4097, true},   {120422, true}, {65, false},
                                     {4097, false}, {120422, false}};

INSTANTIATE_TEST_SUITE_P(Lengths, ConvolutionReverbImpulse, ::testing::ValuesIn(kImpulseCases));

struct RandomCase
{
    int responseChannels;
    bool identicalInputs;
    bool realTime;
    int blockSize;
};

class ConvolutionReverbRandom : public ::testing::TestWithParam<RandomCase>
{
};

TEST_P(ConvolutionReverbRandom, MatchesADoublePrecisionDirectConvolution)
{
    const RandomCase c = GetParam();
    const int length = 9000;
    ImpulseResponseSlot slot;
    FillSlot(slot, length, c.responseChannels, 11u);
    ConvolutionReverb reverb;
    reverb.SetThreadingAllowed(c.realTime);
    Select(reverb, slot);
    // The input is more than twice as long as the response, so from frame 8999 on each output uses
    // all 9000 taps.
    const Stereo input = StereoNoise(21000, 5u, c.identicalInputs);
    const Stereo out = RenderReverb(reverb, input, c.blockSize);
    // A mono response serves both sides, so the right input is then compared through channel 0.
    const int right = c.responseChannels == 2 ? 1 : 0;
    EXPECT_LE(
        RelativeError(out.left, DirectConvolution(input.left, slot.Samples(0), length), 21000),
        2e-6);
    EXPECT_LE(RelativeError(out.right, DirectConvolution(input.right, slot.Samples(right), length),
                            21000),
              2e-6);
}

// Blocks of 77 and 1000 frames are not multiples of 32, so calls begin and end in the middle of
// the reverb's usual block, with threading and without it.
const RandomCase kRandomCases[] = {
    {2, false, true, kEngineBlock},  {2, true, true, kEngineBlock}, {1, false, true, kEngineBlock},
    {2, false, false, kEngineBlock}, {2, true, false, 1000},        {2, false, true, 77},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConvolutionReverbRandom, ::testing::ValuesIn(kRandomCases));

TEST(ConvolutionReverb, InputsTurningIdenticalAndBackStayExact)
{
    const int length = 20000;
    ImpulseResponseSlot slot;
    FillSlot(slot, length, 2, 21u);
    ConvolutionReverb reverb;
    Select(reverb, slot);
    Stereo input = StereoNoise(40000, 9u);
    // The change at 12000 lies between the partition boundaries 8192 and 12288, so one partition
    // holds both stereo and mono input. Any shortcut for equal sides has to cope with that, and
    // with the return to stereo at 30000.
    for (int n = 12000; n < 30000; ++n)
    {
        input.right[n] = input.left[n]; // mono stretch across several partitions
    }
    // The response is 20000 taps long, so the output goes on through this gap and has to stay
    // exact while the input is 0.
    for (int n = 33000; n < 36000; ++n)
    {
        input.left[n] = input.right[n] = 0.0f; // silence
    }
    const Stereo out = RenderReverb(reverb, input);
    EXPECT_LE(
        RelativeError(out.left, DirectConvolution(input.left, slot.Samples(0), length), 40000),
        2e-6);
    EXPECT_LE(
        RelativeError(out.right, DirectConvolution(input.right, slot.Samples(1), length), 40000),
        2e-6);
}

TEST(ConvolutionReverb, StereoResponseWithIdenticalChannelsBehavesAsMono)
{
    ImpulseResponseSlot stereo;
    // Both slots use seed 4, so channel 0 is the same in each, and the last argument copies it
    // into channel 1 here.
    FillSlot(stereo, 6000, 2, 4u, true);
    ImpulseResponseSlot mono;
    FillSlot(mono, 6000, 1, 4u);
    ConvolutionReverb a;
    ConvolutionReverb b;
    Select(a, stereo);
    Select(b, mono);
    const Stereo input = StereoNoise(12000, 3u);
    const Stereo outA = RenderReverb(a, input);
    const Stereo outB = RenderReverb(b, input);
    // Equality is exact, so the two reverbs must go through the same arithmetic; results that are
    // merely close would fail.
    EXPECT_EQ(outA.left, outB.left);
    EXPECT_EQ(outA.right, outB.right);
}

TEST(ConvolutionReverb, RealTimeAndOfflineRendersAgree)
{
    ImpulseResponseSlot slot;
    FillSlot(slot, 50000, 2, 8u);
    ConvolutionReverb realTime;
    ConvolutionReverb offline;
    // Set before Select so that the model is prepared for offline use from the start.
    offline.SetThreadingAllowed(false);
    Select(realTime, slot);
    Select(offline, slot);
    const Stereo input = StereoNoise(60000, 2u);
    const Stereo a = RenderReverb(realTime, input);
    const Stereo b = RenderReverb(offline, input);
    double worst = 0.0;
    double peak = 0.0;
    for (std::size_t n = 0; n < a.left.size(); ++n)
    {
        worst = std::max({worst, std::fabs(static_cast<double>(a.left[n]) - b.left[n]),
                          std::fabs(static_cast<double>(a.right[n]) - b.right[n])});
        // The peak is taken from the left offline output alone and serves as the scale for the
        // errors of both sides.
        peak = std::max(peak, std::fabs(static_cast<double>(b.left[n])));
    }
    // The two modes divide the response into different stages, so rounding differs and bit
    // equality can't be asked for.
    EXPECT_LE(worst, 1e-5 * peak);
    EXPECT_EQ(realTime.LateTailFrames(), 0);
}

TEST(ConvolutionReverb, StageLayoutsFollowTheSegmentRule)
{
    ImpulseResponseSlot slot;
    FillSlot(slot, 120422, 2, 1u);
    ConvolutionReverb reverb;
    Select(reverb, slot);
    using Info = ConvolutionReverb::StageInfo;
    // The size check returns from the lambda on a mismatch, which keeps the loop from reading past
    // the end of the shorter list.
    auto same = [](const std::vector<Info>& got, const std::vector<Info>& expected)
    {
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(got[i].fftSize, expected[i].fftSize) << i;
            EXPECT_EQ(got[i].offset, expected[i].offset) << i;
            EXPECT_EQ(got[i].length, expected[i].length) << i;
        }
    };
    // Entries are FFT size, offset and length. Each offset is the end of the stage before, and the
    // last one ends at the response length: 8192 + 112230 = 120422. No offset is smaller than half
    // its FFT size.
    same(reverb.DescribeStages(), {{0, 0, 64},
                                   {128, 64, 192},
                                   {512, 256, 768},
                                   {2048, 1024, 3072},
                                   {4096, 4096, 4096},
                                   {8192, 8192, 112230}});
    reverb.SetThreadingAllowed(false); // offline: the whole response in the head
    // No wait comes before this check: the switch to offline must leave the reverb ready at once.
    ASSERT_TRUE(reverb.IsReady());
    // The large partitions now start at 4096 and take over the 4096-tap stage of the threaded
    // layout: 4096 + 116326 = 120422.
    same(reverb.DescribeStages(),
         {{0, 0, 64}, {128, 64, 192}, {512, 256, 768}, {2048, 1024, 3072}, {8192, 4096, 116326}});

    ImpulseResponseSlot short4097;
    FillSlot(short4097, 4097, 1, 2u);
    ConvolutionReverb other;
    Select(other, short4097);
    // One tap beyond the head is enough for a tail stage of its own, with length 1.
    same(other.DescribeStages(),
         {{0, 0, 64}, {128, 64, 192}, {512, 256, 768}, {2048, 1024, 3072}, {4096, 4096, 1}});

    ImpulseResponseSlot empty;
    ASSERT_EQ(empty.SetLength(0), 0);
    Select(other, empty);
    // An empty model still has one stage, of length 0, which replaces the layout of the model
    // selected before.
    same(other.DescribeStages(), {{0, 0, 0}});
    const Stereo input = StereoNoise(100, 1u);
    const Stereo out = RenderReverb(other, input);
    EXPECT_EQ(out.left, input.left); // an empty response passes the input through
}

TEST(ConvolutionReverb, ResetStartsFromSilence)
{
    ImpulseResponseSlot slot;
    FillSlot(slot, 30000, 2, 6u);
    ConvolutionReverb reverb;
    Select(reverb, slot);
    RenderReverb(reverb, StereoNoise(20000, 1u));
    reverb.Reset();
    // 40000 frames of silence outlast the 30000-tap response, so whatever survived the Reset would
    // come out somewhere in them.
    const Stereo silence{std::vector<float>(40000, 0.0f), std::vector<float>(40000, 0.0f)};
    const Stereo out = RenderReverb(reverb, silence);
    for (std::size_t n = 0; n < out.left.size(); ++n)
    {
        // The test asks for exactly 0, not for something small: the buffers must really be
        // cleared.
        ASSERT_EQ(out.left[n], 0.0f) << n;
        ASSERT_EQ(out.right[n], 0.0f) << n;
    }
}

TEST(ConvolutionReverb, ChangingTheModelClearsTheTail)
{
    ImpulseResponseSlot first;
    FillSlot(first, 30000, 2, 6u);
    ImpulseResponseSlot second;
    FillSlot(second, 20000, 1, 7u);
    ConvolutionReverb reverb;
    Select(reverb, first);
    RenderReverb(reverb, StereoNoise(10000, 1u));
    // The call is not followed by a wait on purpose. The next block may come before or after the
    // new model is ready, and has to be silent in both cases.
    reverb.SelectModel(second);
    // Until the new model is ready, and afterwards, nothing of the old tail comes out.
    const Stereo silence{std::vector<float>(kEngineBlock, 0.0f),
                         std::vector<float>(kEngineBlock, 0.0f)};
    const Stereo out = RenderReverb(reverb, silence);
    EXPECT_EQ(out.left, silence.left);
    ASSERT_TRUE(reverb.WaitUntilReady(10s));
    // 30000 frames cover the longer, first response as well, so a late remainder of its tail would
    // be caught.
    const Stereo later = RenderReverb(
        reverb, Stereo{std::vector<float>(30000, 0.0f), std::vector<float>(30000, 0.0f)});
    for (float x : later.left)
    {
        ASSERT_EQ(x, 0.0f);
    }
}

/** On-demand samples of one model, made (or refused) by whichever thread prepares them. */
class RecordingSource : public IOnDemandSamples
{
public:
    // The response is 1 at the start and 0.5 halfway, which is sample 10000 for a length of 20000,
    // and 0 elsewhere.
    RecordingSource(int length, bool fails)
        : mFails(fails)
    {
        mSamples.assign(static_cast<std::size_t>(length), 0.0f);
        mSamples[0] = 1.0f;
        mSamples[static_cast<std::size_t>(length) / 2] = 0.5f;
    }

    bool Prepare(int) const override
    {
        // The thread id is neither atomic nor locked. The test reads it only after WaitUntilReady
        // has returned true, when the preparation is over.
        mPreparedOn = std::this_thread::get_id();
        mPrepared.fetch_add(1);
        mMade = !mFails;
        return mMade;
    }

    int Length(int) const noexcept override
    {
        // The length stays 0 until Prepare has succeeded, and for good when it is told to fail.
        return mMade ? static_cast<int>(mSamples.size()) : 0;
    }

    const float* Channel(int, int channel) const noexcept override
    {
        return mMade && channel == 0 ? mSamples.data() : nullptr;
    }

    double Rate() const noexcept override { return 48000.0; }

    const bool mFails;
    std::vector<float> mSamples;
    mutable std::atomic<int> mPrepared{0};
    mutable std::atomic<bool> mMade{false};
    mutable std::thread::id mPreparedOn;
};

TEST(ConvolutionReverb, OnDemandSamplesAreMadeByTheWorkerOrLeaveTheSlotEmpty)
{
    for (const bool fails : {false, true})
    {
        // Declared before the slot, and so destroyed after it, because the slot ends up pointing
        // into the samples of the source.
        RecordingSource source(20000, fails);
        ImpulseResponseSlot slot;
        // The 3 is the number that SharedModel reports further down, once the samples are there.
        slot.ReferenceOnDemand(source, 3, 1);
        EXPECT_TRUE(slot.IsOnDemand());
        EXPECT_EQ(slot.Length(0), 0) << "nothing before the reverb prepares it";
        ConvolutionReverb reverb;
        reverb.SetTailWaitBudget(std::chrono::seconds(5));
        reverb.SelectModel(slot);
        ASSERT_TRUE(reverb.WaitUntilReady(10s));
        EXPECT_EQ(source.mPrepared.load(), 1);
        EXPECT_NE(source.mPreparedOn, std::this_thread::get_id()) << "made on the caller";
        // Success and failure both end the on-demand state; ResolveFailed tells them apart.
        EXPECT_FALSE(slot.IsOnDemand());
        EXPECT_EQ(slot.ResolveFailed(), fails);
        Stereo impulse{std::vector<float>(30000, 0.0f), std::vector<float>(30000, 0.0f)};
        impulse.left[0] = 1.0f;
        impulse.right[0] = 1.0f;
        const Stereo out = RenderReverb(reverb, impulse);
        if (fails)
        {
            // Empty, as a model that failed at the rate change: no response, the input as it is.
            EXPECT_EQ(slot.Length(0), 0);
            EXPECT_EQ(out.left, impulse.left);
            continue;
        }
        EXPECT_EQ(slot.SharedModel(), 3);
        EXPECT_EQ(slot.Samples(0), source.mSamples.data()) << "referenced, not copied";
        EXPECT_NEAR(out.left[0], 1.0f, 1e-5f);
        // Sample 10000 lies beyond the 4096-frame head, so this value comes by way of the tail.
        EXPECT_NEAR(out.left[10000], 0.5f, 1e-5f);
        EXPECT_NEAR(out.left[5000], 0.0f, 1e-5f);
        // A slot loaded again forgets the on-demand source and its failure.
        slot.SetLength(0);
        EXPECT_FALSE(slot.IsOnDemand());
    }
}

/** On-demand samples whose making waits at a gate the test opens: the worker's preparation of
    the model is held at a known point. */
class GatedSource : public IOnDemandSamples
{
public:
    explicit GatedSource(int length)
    {
        mSamples.assign(static_cast<std::size_t>(length), 0.0f);
        // Spikes every 97 samples with heights 1, 1/2, 1/3 and so on give a long response with
        // content all along it.
        for (std::size_t n = 0; n < mSamples.size(); n += 97)
        {
            mSamples[n] = 1.0f / static_cast<float>(1 + n / 97);
        }
    }

    bool Prepare(int) const override
    {
        // Waiting on the condition releases the mutex, so the test can still get in to open the
        // gate. The gate never closes again, hence a second preparation passes straight through.
        std::unique_lock<std::mutex> lock(mMutex);
        mEntered = true;
        mChanged.notify_all();
        mChanged.wait(lock, [this] { return mOpen; });
        // Length and Channel read this flag without taking the mutex, which is why it is atomic.
        mMade = true;
        return true;
    }

    int Length(int) const noexcept override
    {
        return mMade ? static_cast<int>(mSamples.size()) : 0;
    }

    const float* Channel(int, int channel) const noexcept override
    {
        return mMade && channel == 0 ? mSamples.data() : nullptr;
    }

    double Rate() const noexcept override { return 48000.0; }

    void WaitUntilEntered() const
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // The flag stays set, so the wait also ends when the worker got here first.
        mChanged.wait(lock, [this] { return mEntered; });
    }

    void Open() const
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
        // The worker and the test share one condition variable, so all waiters are woken and each
        // checks its own flag.
        mChanged.notify_all();
    }

private:
    std::vector<float> mSamples;
    mutable std::mutex mMutex;
    mutable std::condition_variable mChanged;
    mutable bool mEntered = false;
    mutable bool mOpen = false;
    mutable std::atomic<bool> mMade{false};
};

// A rate change (CancelPreparation, as the bank's Load does) abandons a preparation in flight:
// the worker builds none of its stages, and a later selection is prepared as usual. (The
// destruction abandons one the same way; DestroyedWhileTheWorkerRuns runs that path.)
TEST(ConvolutionReverb, ARateChangeAbandonsAPreparationInFlight)
{
    GatedSource source(300000);
    ImpulseResponseSlot slot;
    slot.ReferenceOnDemand(source, 5, 1);
    ConvolutionReverb reverb;
    // The test needs a second thread: SelectModel has to return while the preparation stands at
    // the gate.
    ASSERT_TRUE(reverb.HasWorker());
    // The count is shared by the reverbs of the whole process, so only the difference from here on
    // means anything.
    const std::uint64_t builds = StageFilterCache::BuildCount();
    reverb.SelectModel(slot);
    source.WaitUntilEntered(); // the worker holds the preparation here
    // Cancelling has to come before the gate opens. The other way round the worker could build
    // stages before it learned of the cancellation.
    reverb.CancelPreparation();
    source.Open();
    // The worker gives up in its own time, so its counter is polled. The deadline turns a
    // preparation that is never abandoned into a failure instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (reverb.AbandonedPreparations() == 0 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(reverb.AbandonedPreparations(), 1u);
    EXPECT_EQ(StageFilterCache::BuildCount(), builds);
    EXPECT_TRUE(reverb.DescribeStages().empty());
    // Asked again (the rate change selects the model once the slots hold the new rate).
    reverb.SelectModel(slot);
    // The gate is still open, so nothing holds this second preparation back.
    ASSERT_TRUE(reverb.WaitUntilReady(20s));
    EXPECT_GT(StageFilterCache::BuildCount(), builds);
    EXPECT_FALSE(reverb.DescribeStages().empty());
}

TEST(ConvolutionReverb, WithoutAWorkerTheWholeResponseStaysInTheHead)
{
    ImpulseResponseSlot slot;
    FillSlot(slot, 20000, 2, 12u);
    ConvolutionReverb reverb(false);
    EXPECT_FALSE(reverb.HasWorker());
    Select(reverb, slot);
    const auto stages = reverb.DescribeStages();
    // The same five stages as in the offline layout: the last starts at 4096 and covers the
    // remaining 15904 of the 20000 taps.
    ASSERT_EQ(stages.size(), 5u);
    EXPECT_EQ(stages.back().offset, 4096);
    EXPECT_EQ(stages.back().fftSize, 8192);
    const Stereo input = StereoNoise(25000, 4u);
    const Stereo out = RenderReverb(reverb, input);
    EXPECT_LE(RelativeError(out.left, DirectConvolution(input.left, slot.Samples(0), 20000), 25000),
              2e-6);
}

TEST(ConvolutionReverb, ALateTailIsFadedAndCountedWhileTheBlocksStayOnTime)
{
    const int length = 30000;
    ImpulseResponseSlot slot;
    FillSlot(slot, length, 2, 14u);
    ConvolutionReverb reverb;
    Select(reverb, slot);

    // The tail is held back from input frame 10016 to 20000. Before the hold the worker has the
    // input up to frame 8192 (its last whole block), so the tail frames before 4096 + 8192 are
    // delivered: the tail share fades out over the kTailFadeFrames before frame 12288, is missing
    // up to 20000, and fades in again over the next kTailFadeFrames. The reverb never falls
    // behind: outside the fades the output is exact.
    constexpr int kHoldStart = 10016;
    constexpr int kHoldEnd = 20000;
    // 4096 + 8192: the tail begins 4096 frames into the response, so input known up to 8192 serves
    // the output up to here.
    constexpr int kLateFrom = 12288;
    constexpr int kFade = ConvolutionReverb::kTailFadeFrames;
    const int frames = 40000;
    const Stereo input = StereoNoise(frames, 15u);
    Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
    // Renders a stretch in place within the whole output, so the stretches join without a gap. The
    // hold points are whole blocks, 313 x 32 = 10016 and 625 x 32 = 20000, and no call straddles a
    // change.
    auto renderRange = [&](int from, int to)
    {
        for (int at = from; at < to; at += kEngineBlock)
        {
            const int n = std::min(kEngineBlock, to - at);
            reverb.Process(input.left.data() + at, input.right.data() + at, n, out.left.data() + at,
                           out.right.data() + at);
        }
    };
    renderRange(0, kHoldStart);
    EXPECT_EQ(reverb.LateTailFrames(), 0);
    reverb.HoldTail(true);
    // With the tail held, the five-second budget would make Process wait for a worker that can't
    // deliver; at 0 it goes on at once.
    reverb.SetTailWaitBudget(std::chrono::microseconds(0));
    renderRange(kHoldStart, kHoldEnd);
    // 20000 - 12288 = 7712 frames. The fade before them is not counted, as the tail is still there
    // during it.
    EXPECT_EQ(reverb.LateTailFrames(), kHoldEnd - kLateFrom);
    EXPECT_EQ(reverb.LateTailEpisodes(), 1);
    reverb.HoldTail(false);
    // The long budget returns before the next block, so the tail is waited for again and no
    // further frame is lost, as the unchanged count below confirms.
    reverb.SetTailWaitBudget(std::chrono::seconds(5));
    renderRange(kHoldEnd, frames);
    EXPECT_EQ(reverb.LateTailFrames(), kHoldEnd - kLateFrom);

    for (int ch = 0; ch < 2; ++ch)
    {
        const std::vector<float>& y = ch == 0 ? out.left : out.right;
        const float* h = slot.Samples(ch);
        const std::vector<double> direct =
            DirectConvolution(ch == 0 ? input.left : input.right, h, length);
        // What should remain while the tail is missing: the same input through the first
        // kHeadLength taps alone.
        const std::vector<double> headOnly = DirectConvolution(ch == 0 ? input.left : input.right,
                                                               h, ConvolutionReverb::kHeadLength);
        double error = 0.0;
        double norm = 0.0;
        double headError = 0.0;
        double fadeWorst = 0.0;
        double fadePeak = 0.0;
        for (int n = 0; n < frames; ++n)
        {
            // Frames fall into three groups: on time, where the whole convolution is expected;
            // late, where the head alone is; and the two fades, where the tail share lies
            // somewhere between none and full.
            if (n < kLateFrom - kFade || n >= kHoldEnd + kFade)
            {
                error += (y[n] - direct[n]) * (y[n] - direct[n]);
                norm += direct[n] * direct[n];
            }
            else if (n >= kLateFrom && n < kHoldEnd)
            {
                headError = std::max(headError, std::fabs(y[n] - headOnly[n]));
            }
            else
            {
                // Within a fade the output lies between the head alone and the whole convolution.
                const double low = std::min(headOnly[n], direct[n]);
                const double high = std::max(headOnly[n], direct[n]);
                // Both differences are positive only when the output leaves the range from low to
                // high, so fadeWorst stays 0 as long as it keeps within.
                fadeWorst = std::max({fadeWorst, low - y[n], y[n] - high});
                fadePeak = std::max(fadePeak, std::fabs(direct[n]));
            }
        }
        EXPECT_LE(std::sqrt(error / norm), 2e-6) << "channel " << ch;
        EXPECT_LE(headError, 1e-4) << "channel " << ch;
        EXPECT_LE(fadeWorst, 1e-5 * fadePeak) << "channel " << ch;
    }
}

TEST(ConvolutionReverb, AResetNeedsNothingFromTheWorkerForTheFirstPartition)
{
    // The tail starts kHeadLength frames into the response, so after a Reset its first frames
    // are silent whatever the worker does: the reverb must neither wait for it nor fall behind.
    const int length = 20000;
    ImpulseResponseSlot slot;
    FillSlot(slot, length, 2, 17u);
    ConvolutionReverb reverb;
    Select(reverb, slot);
    RenderReverb(reverb, StereoNoise(10000, 18u));
    // The hold comes before the Reset, so the worker can't have prepared anything for the new
    // start.
    reverb.HoldTail(true); // the worker does not even follow the Reset
    reverb.SetTailWaitBudget(std::chrono::microseconds(0));
    reverb.Reset();
    const int first = ConvolutionReverb::kHeadLength;
    const int frames = 3 * first;
    const Stereo input = StereoNoise(frames, 19u);
    Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
    for (int at = 0; at < first; at += kEngineBlock)
    {
        reverb.Process(input.left.data() + at, input.right.data() + at, kEngineBlock,
                       out.left.data() + at, out.right.data() + at);
    }
    // With a budget of 0 a late frame would be counted at once, so 0 shows that the first 4096
    // frames asked nothing of the tail.
    EXPECT_EQ(reverb.LateTailFrames(), 0);
    reverb.HoldTail(false);
    // From frame 4096 on the tail is needed, and the worker has only just been let go, so Process
    // must be allowed to wait for it.
    reverb.SetTailWaitBudget(std::chrono::seconds(5));
    for (int at = first; at < frames; at += kEngineBlock)
    {
        reverb.Process(input.left.data() + at, input.right.data() + at, kEngineBlock,
                       out.left.data() + at, out.right.data() + at);
    }
    EXPECT_EQ(reverb.LateTailFrames(), 0);
    // Exact from silence throughout, the first partition included.
    EXPECT_LE(
        RelativeError(out.left, DirectConvolution(input.left, slot.Samples(0), length), first),
        2e-6);
    // Taken over all 12288 frames, this also covers the moment when the tail joins in.
    EXPECT_LE(
        RelativeError(out.left, DirectConvolution(input.left, slot.Samples(0), length), frames),
        2e-6);
    EXPECT_LE(
        RelativeError(out.right, DirectConvolution(input.right, slot.Samples(1), length), frames),
        2e-6);
}

TEST(ConvolutionReverb, AWorkerFarBehindSilencesTheReverbUntilItHasRoomThenStartsFromSilence)
{
    // Held, the worker takes no input: once its ring is full the reverb restarts from silence
    // and stays silent, without falling behind, until the released worker has made room; from
    // the first block after that the output is exact again, from silence.
    const int length = 20000;
    ImpulseResponseSlot slot;
    FillSlot(slot, length, 2, 23u);
    ConvolutionReverb reverb;
    Select(reverb, slot);
    RenderReverb(reverb, StereoNoise(5000, 24u));
    reverb.HoldTail(true);
    reverb.SetTailWaitBudget(std::chrono::microseconds(0));
    // 50000 frames with no input taken by the worker are far more than its ring holds, so the
    // overflow is certain to come.
    const Stereo held = StereoNoise(50000, 25u);
    const Stereo heldOut = RenderReverb(reverb, held);
    // The ring holds 32768 frames: the overflow comes within them.
    for (int n = 33000; n < 50000; ++n)
    {
        ASSERT_EQ(heldOut.left[n], 0.0f) << n;
        ASSERT_EQ(heldOut.right[n], 0.0f) << n;
    }
    reverb.HoldTail(false);
    // No model is selected here; the wait lasts until the released worker has caught up enough for
    // the reverb to run again.
    ASSERT_TRUE(reverb.WaitUntilReady(10s));
    reverb.SetTailWaitBudget(std::chrono::seconds(5));
    const Stereo input = StereoNoise(30000, 26u);
    const Stereo out = RenderReverb(reverb, input);
    // The reference is built from this input alone, so any trace of the noise sent during the hold
    // would count as an error.
    EXPECT_LE(
        RelativeError(out.left, DirectConvolution(input.left, slot.Samples(0), length), 30000),
        2e-6);
    EXPECT_LE(
        RelativeError(out.right, DirectConvolution(input.right, slot.Samples(1), length), 30000),
        2e-6);
}

// A reverb destroyed while its worker still prepares a layout must stop the worker before its
// buffers go. In a plain build this only shows that nothing crashes by chance: the use of freed
// memory or the race it guards against is reported by the sanitizer builds (the asan and tsan
// presets, run by scripts/check-sanitizers.sh).
TEST(ConvolutionReverb, DestroyedWhileTheWorkerRuns)
{
    ImpulseResponseSlot slot;
    // A long response gives the worker much to prepare, so that it is likely to be still busy when
    // the reverb goes.
    FillSlot(slot, 200000, 2, 13u);
    for (int round = 0; round < 3; ++round)
    {
        // Declared inside the loop, the reverb is destroyed at the end of each round, while the
        // slot it refers to lives on.
        ConvolutionReverb reverb;
        Select(reverb, slot);
        // Three partitions of 4096 frames and 100 more, so the worker has been given tail input
        // before the model is selected again.
        RenderReverb(reverb, StereoNoise(4096 * 3 + 100, 1u));
        reverb.SelectModel(slot); // a preparation in flight at destruction
    }
}

} // namespace
} // namespace Kestavo::Processor
