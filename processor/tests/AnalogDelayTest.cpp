/*
 * Feeds impulses and a sine to the delay and reads time, level and decay off the rendered echoes.
 * MakeDelay gives a prepared, freshly reset delay with the mix at 1, so the output holds the
 * echoes without the dry input, and RenderAnalog leaves that output in the vectors that held the
 * input. The input fades in after a reset, so tests that check an echo's level put the impulse
 * after the fade, except the one that measures the fade itself.
 */
#include "effects/AnalogDelay.h"

#include "EffectBlocks.h"
#include "SignalAnalysis.h"

#include <gtest/gtest.h>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

constexpr double kAnalogSr = 44100.0;

AnalogDelay MakeDelay(double time, double feedback, double depth = 0.0, double tone = 0.0)
{
    AnalogDelay delay;
    delay.SetTime(time);
    delay.SetFeedback(feedback);
    delay.SetDepth(depth);
    delay.SetTone(tone);
    delay.SetRate(0.5);
    delay.SetMix(1.0);
    delay.Prepare(kAnalogSr);
    delay.Reset();
    return delay;
}

void RenderAnalog(AnalogDelay& delay, std::vector<float>& left, std::vector<float>& right)
{
    Testing::RunInBlocks(delay, left, right);
}

// Centre of mass of |x| over [from, to), relative to origin.
double Centroid(const std::vector<float>& v, std::size_t from, std::size_t to, std::size_t origin)
{
    // Weighting positions by level finds an echo that falls between samples: 0.8 at lag 529 and
    // 0.2 at lag 530 give 529.2. A silent range would divide zero by zero.
    double sum = 0.0;
    double moment = 0.0;
    for (std::size_t i = from; i < to; ++i)
    {
        sum += std::fabs(v[i]);
        moment += std::fabs(v[i]) * (static_cast<double>(i) - static_cast<double>(origin));
    }
    return moment / sum;
}

struct EchoCase
{
    double time;
    double samples; // sr x time
};

class AnalogDelayEchoTest : public ::testing::TestWithParam<EchoCase>
{
};

TEST_P(AnalogDelayEchoTest, FirstEchoComesAtTheDelayTime)
{
    const auto [time, samples] = GetParam();
    auto delay = std::make_unique<AnalogDelay>(MakeDelay(time, 0.0));
    const std::size_t impulse = 4000;
    std::vector<float> left(impulse + static_cast<std::size_t>(samples) + 64, 0.0f);
    std::vector<float> right(left.size(), 0.0f);
    left[impulse] = 1.0f;
    RenderAnalog(*delay, left, right);

    // The window opens four samples early, at 4000 + 529 - 4 = 4525 for 12 ms. Everything from the
    // impulse up to there must be exactly zero, which also shows that the dry impulse is absent.
    const auto echoFrom = impulse + static_cast<std::size_t>(samples) - 4;
    for (std::size_t i = impulse; i < echoFrom; ++i)
    {
        ASSERT_EQ(left[i], 0.0f) << i;
    }
    EXPECT_NEAR(Centroid(left, echoFrom, left.size(), impulse), samples, 0.01);
    // The loudest sample is the whole lag nearest the delay: 529.2 + 0.5 truncates to 529.
    EXPECT_EQ(Testing::ArgMaxAbs(left, echoFrom, left.size()) - impulse,
              static_cast<std::size_t>(samples + 0.5));
    // Only the left input feeds the echo, which goes to both sides.
    EXPECT_EQ(left, right);
}

INSTANTIATE_TEST_SUITE_P(Times, AnalogDelayEchoTest,
                         ::testing::Values(EchoCase{0.012, 529.2}, EchoCase{0.1, 4410.0},
                                           EchoCase{0.5, 22050.0}));

class AnalogDelayRateTest : public ::testing::TestWithParam<double>
{
};

// The line is sized for the rate: the longest time fits it, and the line is about that long
// (not as long as the highest rate needs), up to 768 kHz, where the ring stops the longest time.
TEST_P(AnalogDelayRateTest, TheLongestTimeFitsTheLineSizedForTheRate)
{
    const double sr = GetParam();
    auto delay = std::make_unique<AnalogDelay>();
    delay->SetTime(AnalogDelay::kLongestTimeSeconds);
    delay->SetFeedback(0.0);
    delay->SetMix(1.0);
    ASSERT_TRUE(delay->Prepare(sr));
    EXPECT_LE(delay->GetRingLast(), AnalogDelay::kRingLast);
    EXPECT_LE(static_cast<double>(delay->GetRingLast()), sr + 3.0);

    // The longest time is one second, so the lag equals the rate, 44100 samples at 44.1 kHz,
    // unless the end of the ring limits it.
    const double samples = std::min(sr, static_cast<double>(AnalogDelay::kRingLast) - 1.0);
    // 50 ms in: the input has faded in.
    const auto impulse = static_cast<std::size_t>(0.05 * sr);
    std::vector<float> left(impulse + static_cast<std::size_t>(samples) + 64, 0.0f);
    std::vector<float> right(left.size(), 0.0f);
    left[impulse] = 1.0f;
    RenderAnalog(*delay, left, right);
    const auto echoFrom = impulse + static_cast<std::size_t>(samples) - 4;
    for (std::size_t i = impulse; i < echoFrom; ++i)
    {
        ASSERT_EQ(left[i], 0.0f) << i;
    }
    const std::size_t peak = Testing::ArgMaxAbs(left, echoFrom, left.size());
    EXPECT_EQ(peak - impulse, static_cast<std::size_t>(samples + 0.5));
    // The lag is a whole number of samples at each of these rates, so the echo is not split
    // between two samples and keeps its full level.
    EXPECT_NEAR(left[peak], 1.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Rates, AnalogDelayRateTest,
                         ::testing::Values(8000.0, 44100.0, 48000.0, 192000.0, 768000.0));

TEST(AnalogDelayTest, ANewRateGivesALineOfItsSizeThatStartsSilent)
{
    auto delay = std::make_unique<AnalogDelay>(MakeDelay(0.1, 0.9));
    std::vector<float> left(8820, 0.0f);
    std::vector<float> right(left.size(), 0.0f);
    left[2000] = 1.0f;
    RenderAnalog(*delay, left, right);
    // The echo of sample 2000 arrives 4410 later. This proves that the line holds signal, without
    // which the silence below would show nothing.
    ASSERT_GT(left[6410], 0.5f);

    // Reset is not called here: Prepare alone has to clear the line. The second rendered
    // afterwards covers ten delay times of 0.1 s, enough for leftovers to come round.
    ASSERT_TRUE(delay->Prepare(96000.0));
    EXPECT_EQ(delay->GetRingLast(), AnalogDelay::RingLastFor(96000.0));
    std::vector<float> silentLeft(96000, 0.0f);
    std::vector<float> silentRight(silentLeft.size(), 0.0f);
    RenderAnalog(*delay, silentLeft, silentRight);
    EXPECT_EQ(Testing::Peak(silentLeft), 0.0);
}

TEST(AnalogDelayTest, DepthSwingsTheDelayDownByUpToAboutTenPercent)
{
    auto delay = std::make_unique<AnalogDelay>(MakeDelay(0.1, 0.0, 1.0));
    const double base = 4410.0;
    // Wider than the longest lag of 4410, so each echo arrives before the next impulse. The 90
    // spacings last about 10.2 s, which samples the sweep at many points.
    const std::size_t spacing = 5000;
    std::vector<float> left(spacing * 90, 0.0f);
    std::vector<float> right(left.size(), 0.0f);
    for (std::size_t i = spacing; i + spacing <= left.size(); i += spacing)
    {
        left[i] = 1.0f;
    }
    RenderAnalog(*delay, left, right);

    double shortest = base;
    double longest = 0.0;
    for (std::size_t i = 2 * spacing; i + spacing < left.size(); i += spacing)
    {
        // The echo of the impulse at i, found between 0.85 B and B after it.
        const auto from = i + static_cast<std::size_t>(0.85 * base);
        // The window runs from 3748 to 4418 samples after the impulse, so it ends before the next
        // echo can enter it.
        const double lag = Centroid(left, from, i + static_cast<std::size_t>(base) + 8, i);
        shortest = std::min(shortest, lag);
        longest = std::max(longest, lag);
    }
    // In samples, the shortest lag may not fall below about 3977 and must fall below 4189.5, so a
    // sweep that hardly moves fails too.
    EXPECT_GE(shortest, 0.902 * base - 1.0);
    EXPECT_LE(longest, base + 1.0);
    EXPECT_LT(shortest, 0.95 * base);
}

TEST(AnalogDelayTest, EchoesDecayByTheFeedback)
{
    auto delay = std::make_unique<AnalogDelay>(MakeDelay(0.1, 0.5));
    const std::size_t impulse = 4000;
    std::vector<float> left(impulse + 4410 * 5 + 16, 0.0f);
    std::vector<float> right(left.size(), 0.0f);
    left[impulse] = 0.5f;
    RenderAnalog(*delay, left, right);
    // The first echo has not been through the feedback yet and keeps the input's 0.5. The later
    // ones halve each time: 0.25, 0.125, 0.0625, 0.03125.
    double previous = left[impulse + 4410];
    EXPECT_NEAR(previous, 0.5, 0.01);
    for (int echo = 2; echo <= 5; ++echo)
    {
        const double current = left[impulse + 4410 * static_cast<std::size_t>(echo)];
        EXPECT_NEAR(current / previous, 0.5, 0.005) << echo;
        previous = current;
    }
}

TEST(AnalogDelayTest, InputFadesInAfterAReset)
{
    // The input gain starts at 0 and closes (1 - e^(-303.0303 / sr)) of its distance to 1 per
    // sample, so an impulse k samples after the reset echoes at 1 - e^(-303.0303 k / sr).
    for (std::size_t k : {0u, 20u, 100u, 400u})
    {
        auto delay = std::make_unique<AnalogDelay>(MakeDelay(0.1, 0.0));
        std::vector<float> left(k + 4410 + 8, 0.0f);
        std::vector<float> right(left.size(), 0.0f);
        left[k] = 0.5f;
        RenderAnalog(*delay, left, right);
        const double expected =
            0.5 * (1.0 - std::exp(-303.0303 * static_cast<double>(k) / kAnalogSr));
        // For k = 100 the gain is 1 - e^(-0.687) = 0.497, so the echo of 0.5 is about 0.2485. For
        // k = 0 the gain is still 0 and no echo is expected.
        EXPECT_NEAR(left[k + 4410], expected, 2e-3 * 0.5) << k;
    }
}

TEST(AnalogDelayTest, ToneTakesLowsOutOfEachPass)
{
    // A low sine through full feedback: without tone it keeps its level, with tone it fades.
    std::vector<double> levels;
    for (double tone : {0.0, 1.0})
    {
        auto delay = std::make_unique<AnalogDelay>(MakeDelay(0.05, 1.0, 0.0, tone));
        std::vector<float> left(static_cast<std::size_t>(kAnalogSr), 0.0f);
        // The sine lasts 2205 samples, exactly one delay time of 0.05 s and five of its cycles, so
        // successive echoes follow one another without overlapping.
        for (std::size_t i = 0; i < 2205; ++i)
        {
            left[i] = static_cast<float>(0.3 * std::sin(2.0 * 3.14159265 * 100.0 * i / kAnalogSr));
        }
        std::vector<float> right(left.size(), 0.0f);
        RenderAnalog(*delay, left, right);
        // The last 2205 samples start at 41895 = 19 x 2205 and hold the nineteenth echo, so even a
        // small loss per pass has added up.
        levels.push_back(Testing::Rms(left, left.size() - 2205));
    }
    EXPECT_GT(levels[0], 0.15);
    EXPECT_LT(levels[1], 0.1 * levels[0]);
}

} // namespace
} // namespace Kestavo::Processor
