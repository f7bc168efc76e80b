/*
 * Runs a phaser over noise or a sine and judges it by level, by sweep period or by comparing whole
 * buffers sample for sample. The tests set their parameters first and then hand the channel
 * vectors to RenderPhaser, which sets the sample rate and tempo and overwrites the vectors in
 * place. An input level or an untouched copy must therefore be taken before rendering. Noise is
 * generated from fixed arguments, so two phasers can be given the same input and any difference
 * comes from their settings.
 */
#include "effects/Phaser.h"

#include "EffectBlocks.h"
#include "SignalAnalysis.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

using Testing::Rms;
using Testing::WhiteNoise;

// Prepare and SetTempo run after the caller's settings, so those settings have to survive them.
// Both vectors are input and output at once.
void RenderPhaser(Phaser& phaser, std::vector<float>& left, std::vector<float>& right, double sr,
                  double tempo, int block = 32)
{
    phaser.Prepare(sr);
    phaser.SetTempo(tempo);
    Testing::RunInBlocks(phaser, left, right, block);
}

struct AllPassCase
{
    double sampleRate;
    bool dual;
};

class PhaserAllPassTest : public ::testing::TestWithParam<AllPassCase>
{
};

// An all-pass chain changes phase and not level, so with the mix fully wet the noise must come out
// as loud as it went in. The rates are set to show that they add nothing without depth.
TEST_P(PhaserAllPassTest, WithoutDepthOrFeedbackNoiseKeepsItsLevel)
{
    const auto [sr, dual] = GetParam();
    Phaser phaser;
    phaser.SetDefaults();
    phaser.Reset();
    phaser.SetDual(dual);
    phaser.SetRate(0, 0.7);
    phaser.SetRate(1, 0.3);
    phaser.SetMix(1.0);
    auto left = WhiteNoise(static_cast<std::size_t>(2 * sr), 0.5f, 3);
    auto right = WhiteNoise(left.size(), 0.5f, 4);
    // Taken now because rendering replaces the noise in these vectors.
    const double inLeft = Rms(left, 4096);
    const double inRight = Rms(right, 4096);
    RenderPhaser(phaser, left, right, sr, 120.0);
    if (dual)
    {
        // Both chains in series on the sum of the channels.
        const double inSum = std::sqrt(inLeft * inLeft + inRight * inRight);
        // The two noises are unrelated, so their powers add: two channels at 0.3 sum to about
        // 0.424 and not 0.6. The limit of 0.05 dB is a level error of about 0.6 %.
        EXPECT_NEAR(20.0 * std::log10(Rms(left, 4096) / inSum), 0.0, 0.05);
        EXPECT_NEAR(20.0 * std::log10(Rms(right, 4096) / inSum), 0.0, 0.05);
    }
    else
    {
        EXPECT_NEAR(20.0 * std::log10(Rms(left, 4096) / inLeft), 0.0, 0.05);
        EXPECT_NEAR(20.0 * std::log10(Rms(right, 4096) / inRight), 0.0, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, PhaserAllPassTest,
                         ::testing::Values(AllPassCase{44100.0, false}, AllPassCase{48000.0, true},
                                           AllPassCase{96000.0, false},
                                           AllPassCase{384000.0, true}));

// Period in seconds of the level envelope of a sine through a half-mixed, swept phaser.
double MeasureSweepPeriod(double tempo, double ratioValue, double expectedPeriod)
{
    constexpr double sr = 44100.0;
    Phaser phaser;
    phaser.SetDefaults();
    phaser.Reset();
    phaser.SetSync(true);
    phaser.SetRate(0, ratioValue);
    phaser.SetRate(1, ratioValue);
    phaser.SetDepth(0, 0.5);
    phaser.SetDepth(1, 0.5);
    // The all-pass output alone would keep a sine's level nearly steady. Mixed half and half with
    // the dry signal, its moving phase shift turns into a moving level, which is what gets
    // measured.
    phaser.SetMix(0.5);

    // One second to settle plus four periods: an expected period of 1 s gives 5 s, or 220500
    // frames.
    const auto frames = static_cast<std::size_t>((1.0 + 4.0 * expectedPeriod) * sr);
    std::vector<float> left(frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        left[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 700.0 * i / sr));
    }
    std::vector<float> right = left;
    RenderPhaser(phaser, left, right, sr, tempo);

    // Level per 32-frame block after a second of settling, then its autocorrelation.
    std::vector<double> envelope;
    // A 700 Hz cycle is 63 frames long, so a block spans about half a cycle. The squared sine
    // repeats every half cycle, which keeps the block level almost independent of where the block
    // starts.
    for (std::size_t i = static_cast<std::size_t>(sr); i + 32 <= frames; i += 32)
    {
        double sum = 0.0;
        for (std::size_t j = i; j < i + 32; ++j)
        {
            sum += left[j] * left[j];
        }
        envelope.push_back(std::sqrt(sum / 32.0));
    }
    double mean = 0.0;
    for (double e : envelope)
    {
        mean += e;
    }
    mean /= static_cast<double>(envelope.size());
    const double blocksPerPeriod = expectedPeriod * sr / 32.0;
    // The search stays between 0.6 and 1.4 periods to keep out lag 0, where a signal matches
    // itself best, and the repeat at two periods. For 1 s that is lags 826 to 1929.
    const auto from = static_cast<std::size_t>(0.6 * blocksPerPeriod);
    const auto to = static_cast<std::size_t>(1.4 * blocksPerPeriod);
    std::size_t bestLag = from;
    double best = -std::numeric_limits<double>::infinity();
    for (std::size_t lag = from; lag <= to; ++lag)
    {
        double sum = 0.0;
        for (std::size_t i = 0; i + lag < envelope.size(); ++i)
        {
            sum += (envelope[i] - mean) * (envelope[i + lag] - mean);
        }
        // Longer lags overlap in fewer blocks, so the sum is divided by the number of pairs;
        // otherwise short lags would win by having more terms.
        sum /= static_cast<double>(envelope.size() - lag);
        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }
    // One lag step is 32 / 44100 s, about 0.7 ms, well inside the 2 % tolerance of the shortest
    // period tested (about 13 ms).
    return static_cast<double>(bestLag) * 32.0 / sr;
}

struct SweepCase
{
    double tempo;
    double ratioValue;
    double period; // seconds: 2 / rate, rate = beats per second times (or over) the division
};

class PhaserSweepTest : public ::testing::TestWithParam<SweepCase>
{
};

TEST_P(PhaserSweepTest, SyncedSweepFollowsTempoAndRatio)
{
    const auto [tempo, ratio, period] = GetParam();
    EXPECT_NEAR(MeasureSweepPeriod(tempo, ratio, period), period, 0.02 * period);
}

// The periods follow from the tempo: 120 BPM is 2 beats per second, so d = 1 gives 2 / 2 = 1 s and
// d = -3 gives 2 / (2 / 3) = 3 s. At 90 BPM, d = 2 gives 2 / (1.5 * 2) = 2/3 s.
INSTANTIATE_TEST_SUITE_P(Ratios, PhaserSweepTest,
                         ::testing::Values(SweepCase{120.0, 0.9, 1.0},         // d = 1
                                           SweepCase{90.0, 0.99, 2.0 / 3.0},   // d = 2
                                           SweepCase{120.0, 12.5 / 16.0, 3.0}, // d = -3
                                           SweepCase{150.0, 0.9, 0.8}));

// Sync and depth are on, so a tempo that got through would change the output. The reference runs
// at 120 BPM, which is therefore the tempo that must apply after a refused one.
TEST(PhaserTest, NonFiniteTempoNeverReachesTheSweep)
{
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 0.0, -120.0};
    for (double tempo : bad)
    {
        Phaser reference;
        Phaser tested;
        for (Phaser* p : {&reference, &tested})
        {
            p->SetDefaults();
            p->SetSync(true);
            p->SetRate(0, 0.9);
            p->SetRate(1, 0.5);
            p->SetDepth(0, 0.8);
            p->SetDepth(1, 0.8);
            p->SetFeedback(0, 0.5);
            p->SetMix(1.0);
        }
        auto left = WhiteNoise(44100, 0.5f);
        auto right = left;
        auto badLeft = left;
        auto badRight = right;
        RenderPhaser(reference, left, right, 44100.0, 120.0);
        RenderPhaser(tested, badLeft, badRight, 44100.0, tempo);
        EXPECT_EQ(badLeft, left) << tempo;
        EXPECT_EQ(badRight, right) << tempo;
        EXPECT_TRUE(Testing::AllFinite(badLeft));
    }
}

TEST(PhaserTest, FeedbackFadesInAfterAReset)
{
    // The feedback weight starts at 0 and grows by 8 % of the way to 1 per sample, so the first
    // two samples after a reset are untouched by feedback and the difference then grows.
    Phaser plain;
    Phaser fed;
    fed.SetFeedback(0, 1.0);
    fed.SetFeedback(1, 1.0);
    for (Phaser* p : {&plain, &fed})
    {
        p->SetDefaults();
        p->Reset();
        p->SetMix(1.0);
    }
    auto left = WhiteNoise(32, 0.5f);
    auto right = left;
    auto fedLeft = left;
    auto fedRight = right;
    RenderPhaser(plain, left, right, 44100.0, 120.0);
    RenderPhaser(fed, fedLeft, fedRight, 44100.0, 120.0);
    EXPECT_EQ(fedLeft[0], left[0]);
    EXPECT_EQ(fedLeft[1], left[1]);
    EXPECT_NE(fedLeft[2], left[2]);
    double early = 0.0;
    double late = 0.0;
    // Compares samples 2 to 7 with samples 26 to 31, the last six of the buffer. By then the
    // weight, 1 - 0.92^n, has grown from about 0.15 to almost 0.9.
    for (int i = 2; i < 8; ++i)
    {
        early += std::fabs(fedLeft[i] - left[i]);
        late += std::fabs(fedLeft[i + 24] - left[i + 24]);
    }
    EXPECT_GT(late, early);
}

TEST(PhaserTest, WithoutDepthTheRateDoesNotMatter)
{
    // At depth 0 both chains sit at 520 Hz whatever the LFOs do: a static colouring.
    std::vector<std::vector<float>> outputs;
    for (double rate : {0.05, 0.95})
    {
        Phaser phaser;
        phaser.SetDefaults();
        phaser.SetRate(0, rate);
        // The second chain takes the opposite rate, so both LFOs differ strongly between the two
        // runs.
        phaser.SetRate(1, 1.0 - rate);
        phaser.SetFeedback(0, 0.6);
        phaser.SetFeedback(1, 0.3);
        phaser.SetMix(0.7);
        auto left = WhiteNoise(44100, 0.5f, 9);
        auto right = WhiteNoise(44100, 0.5f, 10);
        RenderPhaser(phaser, left, right, 44100.0, 120.0);
        // The right channel is appended so that one comparison covers both.
        left.insert(left.end(), right.begin(), right.end());
        outputs.push_back(left);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

// The two inputs differ and the chains have different depths, so equal outputs cannot come from
// symmetric settings.
TEST(PhaserTest, DualModeFeedsBothSidesTheSameSignal)
{
    Phaser phaser;
    phaser.SetDefaults();
    phaser.SetDual(true);
    phaser.SetDepth(0, 0.7);
    phaser.SetDepth(1, 0.4);
    phaser.SetRate(0, 0.5);
    phaser.SetMix(1.0);
    auto left = WhiteNoise(4096, 0.5f, 1);
    auto right = WhiteNoise(4096, 0.5f, 2);
    RenderPhaser(phaser, left, right, 44100.0, 120.0);
    EXPECT_EQ(left, right);
}

} // namespace
} // namespace Kestavo::Processor
