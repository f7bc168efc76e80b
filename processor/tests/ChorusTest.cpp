/*
 * Measures a stereo chorus from the outside, by what it renders. Three of the tests send a single
 * impulse after a second of silence and read the delay back as the centre of gravity of the
 * response, so no knowledge of the interpolation is needed. The others look at the modulation
 * table, the fade after a reset, the dry path when memory is refused, and digests of long renders
 * that have to match bit for bit. Settings go in before Prepare, which takes the sample rate, and
 * Process then works in place on the two channel buffers.
 */
#include "effects/Chorus.h"

#include "EffectBlocks.h"
#include "SignalAnalysis.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory_resource>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

TEST(ChorusTest, ModulationTableSpansAQuarterToFour)
{
    const auto& table = Chorus::ModulationTable();
    EXPECT_FLOAT_EQ(table.front(), 0.25f);
    EXPECT_FLOAT_EQ(table.back(), 4.0f);
    // The value 1 is the geometric mean of the two ends, sqrt(0.25 x 4); their arithmetic mean
    // would be 2.125.
    EXPECT_NEAR(table[4095], 1.0f, 0.001f);
}

struct ChorusImpulseCase
{
    int type;
    double voiceSum; // the voices add up without normalisation, each negated
};

class ChorusImpulseTest : public ::testing::TestWithParam<ChorusImpulseCase>
{
};

TEST_P(ChorusImpulseTest, ImpulseIsCentredHalfASampleAfterTheDelay)
{
    constexpr double sr = 44100.0;
    constexpr double delay = 0.0101; // 445.41 samples
    Chorus chorus;
    chorus.SetType(GetParam().type);
    chorus.SetRate(3.0);
    // Amount and stereo width at 0 keep the delay still, so the position of the response can be
    // compared with one fixed number.
    chorus.SetAmount(0.0);
    chorus.SetStereoWidth(0.0);
    chorus.SetStereoRate(1.0);
    chorus.SetDelay(delay);
    chorus.SetMix(1.0);
    chorus.Prepare(sr);

    // A second of silence lets the smoothed mix and delay settle.
    std::vector<float> left(static_cast<std::size_t>(sr) + 2048, 0.0f);
    std::vector<float> right(left.size(), 0.0f);
    // The impulse sits at sample 44100, which leaves 2048 samples for a response expected about
    // 446 samples later.
    const std::size_t impulse = static_cast<std::size_t>(sr);
    left[impulse] = 1.0f;
    // The sides get different heights so that swapped or mixed channels show: with type 1 the left
    // must sum to -2 and the right to -1.
    right[impulse] = 0.5f;
    Testing::RunInBlocks(chorus, left, right);

    for (const auto& [side, height] : {std::pair{&left, 1.0}, std::pair{&right, 0.5}})
    {
        // The sum is the gain of the response and moment / sum its mean lag. Weights of 0.09 at
        // lag 445 and 0.91 at lag 446 would give 445.91, the value expected here. The sign of the
        // voices cancels in the division.
        double sum = 0.0;
        double moment = 0.0;
        for (std::size_t i = impulse; i < side->size(); ++i)
        {
            sum += (*side)[i];
            moment += (*side)[i] * static_cast<double>(i - impulse);
        }
        EXPECT_NEAR(sum, GetParam().voiceSum * height, 1e-5);
        EXPECT_NEAR(moment / sum, delay * sr + 0.5, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ChorusImpulseTest,
                         ::testing::Values(ChorusImpulseCase{0, -1.0}, ChorusImpulseCase{1, -2.0},
                                           ChorusImpulseCase{2, -3.0}));

class ChorusRateTest : public ::testing::TestWithParam<double>
{
};

// The lines are sized for the rate: the longest delay with a stereo offset reads within them, and
// they are about as long as the longest read (not as long as the highest rate needs).
TEST_P(ChorusRateTest, TheLongestDelayFitsTheLinesSizedForTheRate)
{
    const double sr = GetParam();
    constexpr double delay = 0.025;
    constexpr double width = 0.25;
    Chorus chorus;
    chorus.SetType(0);
    chorus.SetRate(3.0);
    chorus.SetAmount(0.0);
    chorus.SetStereoWidth(width);
    chorus.SetStereoRate(0.0); // the stereo LFO stands at 0: both sides offset by 0.05 x width
    chorus.SetDelay(delay);
    chorus.SetMix(1.0);
    ASSERT_TRUE(chorus.Prepare(sr));
    // The ring length depends on the rate, so it can only be checked once Prepare has run.
    EXPECT_LE(chorus.GetRingLength(), Chorus::kRingLength);
    EXPECT_LE(static_cast<double>(chorus.GetRingLength()), Chorus::kLongestReadSeconds * sr + 4.0);

    // A second of silence lets the smoothed values settle.
    std::vector<float> left(static_cast<std::size_t>(1.2 * sr), 0.0f);
    std::vector<float> right(left.size(), 0.0f);
    // The buffer lasts 1.2 seconds, so 0.2 seconds remain after the impulse. The response comes
    // 0.0375 seconds later at each rate: 300 samples at 8 kHz, 28800 at 768 kHz.
    const auto impulse = static_cast<std::size_t>(sr);
    left[impulse] = 1.0f;
    right[impulse] = 1.0f;
    Testing::RunInBlocks(chorus, left, right);
    for (const auto* side : {&left, &right})
    {
        double sum = 0.0;
        double moment = 0.0;
        for (std::size_t i = impulse; i < side->size(); ++i)
        {
            sum += (*side)[i];
            moment += (*side)[i] * static_cast<double>(i - impulse);
        }
        EXPECT_NEAR(sum, -1.0, 1e-4);
        EXPECT_NEAR(moment / sum, (delay + 0.05 * width) * sr + 0.5, 1e-2);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ChorusRateTest,
                         ::testing::Values(8000.0, 44100.0, 48000.0, 192000.0, 768000.0));

TEST(ChorusTest, StereoWidthAddsItsOffsetToBothSides)
{
    // With the stereo LFO standing at 0 both sides are offset by 0.05 x width seconds.
    constexpr double sr = 48000.0;
    // Type, rate and amount keep their defaults. Dividing by the sum removes the gain, but the
    // expected position relies on the defaults not shifting the delay.
    Chorus chorus;
    chorus.SetStereoWidth(0.25);
    chorus.SetStereoRate(0.0);
    chorus.SetDelay(0.005);
    chorus.SetMix(1.0);
    chorus.Prepare(sr);
    std::vector<float> left(static_cast<std::size_t>(sr) + 2048, 0.0f);
    std::vector<float> right(left.size(), 0.0f);
    const auto impulse = static_cast<std::size_t>(sr);
    left[impulse] = 1.0f;
    right[impulse] = 1.0f;
    Testing::RunInBlocks(chorus, left, right);
    for (const auto* side : {&left, &right})
    {
        double sum = 0.0;
        double moment = 0.0;
        for (std::size_t i = impulse; i < side->size(); ++i)
        {
            sum += (*side)[i];
            moment += (*side)[i] * static_cast<double>(i - impulse);
        }
        // In numbers, 0.0175 x 48000 + 0.5 = 840.5 samples.
        EXPECT_NEAR(moment / sum, (0.005 + 0.0125) * sr + 0.5, 1e-3);
    }
}

TEST(ChorusTest, ResetFadesTheChorusIn)
{
    Chorus chorus;
    chorus.SetMix(1.0);
    chorus.SetDelay(0.01);
    chorus.Prepare(44100.0);
    // A tenth of a second of a constant signal moves the smoothed mix away from 0 and fills the
    // lines, so that Reset has something to undo.
    std::vector<float> left(4410, 0.25f);
    std::vector<float> right(left.size(), 0.25f);
    chorus.Process(left.data(), right.data(), static_cast<int>(left.size()));
    chorus.Reset();
    std::vector<float> l(1, 0.25f);
    std::vector<float> r(1, 0.25f);
    chorus.Process(l.data(), r.data(), 1);
    // Right after the reset the smoothed mix is one smoothing step above 0: nearly dry.
    EXPECT_NEAR(l[0], 0.25f, 0.01f);
}

TEST(ChorusTest, FailedAllocationLeavesTheSignalDry)
{
    // This resource throws on each allocation, so the constructor has to absorb the exception for
    // the test to get any further.
    auto chorus = std::make_unique<Chorus>(std::pmr::null_memory_resource());
    EXPECT_FALSE(chorus->HasLines());
    EXPECT_FALSE(chorus->Prepare(44100.0));
    // Three fully wet voices would alter the noise plainly; exact equality below therefore means
    // that Process left both buffers untouched.
    chorus->SetMix(1.0);
    chorus->SetType(2);
    auto left = Testing::WhiteNoise(512, 0.5f);
    auto right = left;
    const auto dry = left;
    chorus->Process(left.data(), right.data(), 512);
    EXPECT_EQ(left, dry);
    EXPECT_EQ(right, dry);
}

struct ChorusPinnedCase
{
    const char* name;
    int type;
    double rate;
    double amount;
    double delay;
    double width;
    double stereoRate;
    double mix;
    // Digest of the whole render. Any change to the arithmetic, even in the last bit of a sample,
    // is expected to alter it.
    std::uint64_t digest;
};

class ChorusPinnedTest : public ::testing::TestWithParam<ChorusPinnedCase>
{
};

TEST_P(ChorusPinnedTest, RendersTheRecordedBits)
{
    // Two seconds of stereo noise at 48 kHz with the settings moved halfway (they glide), in
    // uneven sub-blocks: the digest the unit gave when it was recorded.
    const ChorusPinnedCase& c = GetParam();
    Chorus chorus;
    chorus.SetType(c.type);
    chorus.SetRate(c.rate);
    chorus.SetAmount(c.amount);
    chorus.SetDelay(c.delay);
    chorus.SetStereoWidth(c.width);
    chorus.SetStereoRate(c.stereoRate);
    chorus.SetMix(c.mix);
    ASSERT_TRUE(chorus.Prepare(48000.0));
    const std::uint64_t digest = Testing::DigestOfRender(
        chorus, Testing::WhiteNoise(96000, 0.7f, 5), Testing::WhiteNoise(96000, 0.7f, 6),
        [&]
        {
            // Each setting is mirrored within its span: a delay of 0.01 goes to 0.015 and one of
            // 0.025 to 0. Type, rate and stereo rate stay as they were.
            chorus.SetAmount(0.4 - c.amount);
            chorus.SetDelay(0.025 - c.delay);
            chorus.SetStereoWidth(0.25 - c.width);
            chorus.SetMix(1.0 - c.mix);
        });
    // A mismatch prints the new digest in hex, in the form the table below uses.
    EXPECT_EQ(digest, c.digest) << c.name << std::hex << " gives 0x" << digest;
}

INSTANTIATE_TEST_SUITE_P(Settings, ChorusPinnedTest,
                         ::testing::Values(ChorusPinnedCase{"one voice", 0, 0.5, 0.2, 0.01, 0.2,
                                                            0.3, 0.5, 0xa7626241dfe7c3e9ull},
                                           ChorusPinnedCase{"two voices", 1, 3.0, 0.4, 0.002, 0.0,
                                                            0.0, 0.8, 0xed0230aaccaf4b26ull},
                                           ChorusPinnedCase{"three voices", 2, 8.5, 0.1, 0.025,
                                                            0.25, 1.5, 0.3, 0x250c60be32936914ull},
                                           ChorusPinnedCase{"slow and short", 2, 0.04, 0.4, 0.0,
                                                            0.1, 0.7, 1.0, 0x58fe129a656a3ebaull}));

} // namespace
} // namespace Kestavo::Processor
