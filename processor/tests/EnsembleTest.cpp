#include "effects/Ensemble.h"

#include "EffectBlocks.h"
#include "SignalAnalysis.h"
#include "effects/EffectMath.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory_resource>
#include <string>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

using Testing::WhiteNoise;

struct EnsembleLineCase
{
    double sampleRate;
    std::size_t lineLength;
    double depth;
};

class EnsembleLineTest : public ::testing::TestWithParam<EnsembleLineCase>
{
};

TEST_P(EnsembleLineTest, LinesHoldAPowerOfTwoAboveTheDepth)
{
    Ensemble ensemble;
    ASSERT_TRUE(ensemble.Prepare(GetParam().sampleRate));
    EXPECT_EQ(ensemble.GetLineLength(), GetParam().lineLength);
    EXPECT_NEAR(ensemble.GetDepth(), GetParam().depth, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rates, EnsembleLineTest,
                         ::testing::Values(EnsembleLineCase{44100.0, 256, 152.145},
                                           EnsembleLineCase{48000.0, 256, 165.6},
                                           EnsembleLineCase{96000.0, 512, 331.2},
                                           EnsembleLineCase{384000.0, 2048, 1324.8}));

// Runs the ensemble in 32-frame sub-blocks over a mono voice signal.
void RenderEnsemble(Ensemble& ensemble, const std::vector<float>& voice, double amount,
                    std::vector<float>& left, std::vector<float>& right)
{
    left = voice;
    right.assign(voice.size(), 0.0f);
    ensemble.SetAmount(amount);
    Testing::RunInBlocks(ensemble, left, right);
}

TEST(EnsembleTest, MonoOutputHasLeftEqualToRightBitForBit)
{
    for (double amount : {1.0, 0.5, 0.01})
    {
        Ensemble ensemble;
        ASSERT_TRUE(ensemble.Prepare(44100.0));
        ensemble.SetStereo(false);
        std::vector<float> left, right;
        RenderEnsemble(ensemble, WhiteNoise(44100, 0.5f), amount, left, right);
        EXPECT_EQ(0, std::memcmp(left.data(), right.data(), left.size() * sizeof(float)));
    }
}

TEST(EnsembleTest, StereoOutputSpreadsTheTaps)
{
    Ensemble ensemble;
    ASSERT_TRUE(ensemble.Prepare(44100.0));
    ensemble.SetStereo(true);
    std::vector<float> left, right;
    RenderEnsemble(ensemble, WhiteNoise(44100, 0.5f), 1.0, left, right);
    double difference = 0.0;
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        difference += std::fabs(left[i] - right[i]);
    }
    EXPECT_GT(difference / static_cast<double>(left.size()), 0.01);
}

TEST(EnsembleTest, MixFollowsTheWetDryLaw)
{
    // With m = 0.5 wet and dry gains are both 0.75.
    Ensemble mixed;
    Ensemble reference;
    ASSERT_TRUE(mixed.Prepare(48000.0));
    ASSERT_TRUE(reference.Prepare(48000.0));
    const auto voice = WhiteNoise(4800, 0.5f);
    std::vector<float> left, right;
    RenderEnsemble(mixed, voice, 0.5, left, right);
    for (std::size_t i = 0; i < voice.size(); ++i)
    {
        const auto t = reference.ProcessSample(voice[i]);
        const double expected = (t.o1 + t.o2 + t.o3) * 0.75 + voice[i] * 0.75;
        ASSERT_NEAR(left[i], expected, 1e-6) << i;
    }
}

TEST(EnsembleTest, ConstantInputGivesNoOutputOnceTheHighPassSettles)
{
    for (bool stereo : {false, true})
    {
        Ensemble ensemble;
        ASSERT_TRUE(ensemble.Prepare(44100.0));
        ensemble.SetStereo(stereo);
        std::vector<float> left, right;
        RenderEnsemble(ensemble, std::vector<float>(88200, 0.8f), 1.0, left, right);
        for (std::size_t i = 44100; i < left.size(); ++i)
        {
            ASSERT_LT(std::fabs(left[i]), 1e-6) << i;
            ASSERT_LT(std::fabs(right[i]), 1e-6) << i;
        }
    }
}

TEST(EnsembleTest, ModulatedDelayStaysWithinItsRange)
{
    // Each tap's delay swings within about 0.1 to 1.6 ms, that is (0.5 + s) D + 0.5 half-samples
    // with |s| <= 0.4405, plus up to four samples of the 2x filters and the 9 kHz low-pass.
    // Cross-correlating short windows of input and tap output finds it.
    constexpr double sr = 44100.0;
    Ensemble ensemble;
    ASSERT_TRUE(ensemble.Prepare(sr));
    const auto input = WhiteNoise(4 * 44100, 0.5f, 7);
    std::array<std::vector<double>, 3> taps;
    for (float x : input)
    {
        const auto t = ensemble.ProcessSample(x);
        taps[0].push_back(t.o1);
        taps[1].push_back(t.o2);
        taps[2].push_back(t.o3);
    }

    constexpr std::size_t window = 256;
    constexpr int maxLag = 100;
    const double depth = ensemble.GetDepth();
    const double lowest = ((0.5 - 0.4405) * depth + 0.5) / 2.0;
    const double highest = ((0.5 + 0.4405) * depth + 0.5) / 2.0 + 4.0;
    for (std::size_t tap = 0; tap < 3; ++tap)
    {
        int smallest = maxLag;
        int largest = 0;
        for (std::size_t start = 2048; start + window + maxLag < input.size(); start += window)
        {
            int bestLag = 0;
            double best = -1.0;
            for (int lag = 0; lag <= maxLag; ++lag)
            {
                double sum = 0.0;
                for (std::size_t i = start; i < start + window; ++i)
                {
                    sum += input[i] * taps[tap][i + static_cast<std::size_t>(lag)];
                }
                if (sum > best)
                {
                    best = sum;
                    bestLag = lag;
                }
            }
            smallest = std::min(smallest, bestLag);
            largest = std::max(largest, bestLag);
        }
        EXPECT_GE(smallest, lowest) << "tap " << tap;
        EXPECT_LE(largest, highest) << "tap " << tap;
        // The taps really move: taps 1 and 3 swing widely, tap 2 less.
        EXPECT_GT(largest - smallest, tap == 1 ? 20 : 40) << "tap " << tap;
    }
}

TEST(EnsembleTest, VectorModulationEqualsTheScalarFormBitForBit)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        for (bool stereo : {true, false})
        {
            Ensemble vector;
            Ensemble scalar;
            ASSERT_TRUE(vector.Prepare(rate));
            ASSERT_TRUE(scalar.Prepare(rate));
            vector.SetStereo(stereo);
            scalar.SetStereo(stereo);
            vector.SetAmount(0.8);
            scalar.SetAmount(0.8);
            // Long enough for both LFOs to run through several cycles.
            std::vector<float> left = WhiteNoise(static_cast<int>(rate) + 77, 0.5f, 3);
            std::vector<float> right(left.size());
            std::vector<float> scalarLeft = left;
            std::vector<float> scalarRight(left.size());
            for (std::size_t at = 0; at < left.size(); at += 32)
            {
                const int n = static_cast<int>(std::min<std::size_t>(32, left.size() - at));
                vector.Process(left.data() + at, right.data() + at, n);
                scalar.ProcessScalar(scalarLeft.data() + at, scalarRight.data() + at, n);
            }
            EXPECT_EQ(std::memcmp(left.data(), scalarLeft.data(), sizeof(float) * left.size()), 0)
                << rate << " stereo " << stereo;
            EXPECT_EQ(std::memcmp(right.data(), scalarRight.data(), sizeof(float) * right.size()),
                      0)
                << rate << " stereo " << stereo;
        }
    }
}

struct TapFormCase
{
    const char* name;
    Ensemble::TapForm form;
};

class EnsembleTapFormTest : public ::testing::TestWithParam<TapFormCase>
{
};

TEST_P(EnsembleTapFormTest, BlocksEqualTheSampleBySampleFormBitForBit)
{
    const Ensemble::TapForm form = GetParam().form;
    if (!Ensemble::Runs(form))
    {
        GTEST_SKIP() << "the processor lacks the instructions of the " << GetParam().name
                     << " form";
    }
    // Process writes a block's half-samples before it reads the taps; the lines' lengths bound
    // the blocks (down to none at very low rates). Sub-blocks of uneven sizes cross the blocks'
    // and the lines' boundaries everywhere.
    const int sizes[] = {1, 5, 32, 33, 100, 7, 64};
    for (double rate : {100.0, 1000.0, 8000.0, 22050.0, 44100.0, 48000.0, 192000.0})
    {
        for (bool stereo : {true, false})
        {
            Ensemble blocks;
            Ensemble reference;
            ASSERT_TRUE(blocks.Prepare(rate));
            ASSERT_TRUE(reference.Prepare(rate));
            blocks.SetStereo(stereo);
            constexpr double amount = 0.7;
            blocks.SetAmount(amount);
            const double wet = EffectMath::WetGain(amount);
            const double dry = EffectMath::DryGain(amount);
            const std::vector<float> voice = WhiteNoise(24000, 0.5f, 11);
            std::vector<float> left = voice;
            std::vector<float> right(voice.size());
            std::size_t at = 0;
            for (std::size_t k = 0; at < voice.size(); ++k)
            {
                const auto n =
                    std::min<std::size_t>(sizes[k % std::size(sizes)], voice.size() - at);
                blocks.ProcessWithTaps(left.data() + at, right.data() + at, static_cast<int>(n),
                                       form);
                at += n;
            }
            for (std::size_t i = 0; i < voice.size(); ++i)
            {
                const double x = voice[i];
                const auto t = reference.ProcessSample(x);
                const auto expectedLeft =
                    static_cast<float>((stereo ? t.o1 + t.o2 : t.o1 + t.o2 + t.o3) * wet + x * dry);
                const auto expectedRight =
                    static_cast<float>((stereo ? t.o2 + t.o3 : t.o1 + t.o2 + t.o3) * wet + x * dry);
                ASSERT_EQ(std::memcmp(&left[i], &expectedLeft, sizeof(float)), 0)
                    << rate << " stereo " << stereo << " frame " << i;
                ASSERT_EQ(std::memcmp(&right[i], &expectedRight, sizeof(float)), 0)
                    << rate << " stereo " << stereo << " frame " << i;
            }
        }
    }
}

constexpr TapFormCase kTapForms[] = {
    {"Selected", Ensemble::TapForm::kSelected},
    {"Scalar", Ensemble::TapForm::kScalar},
    {"Avx2", Ensemble::TapForm::kAvx2},
    {"Avx512", Ensemble::TapForm::kAvx512},
};

std::string TapFormName(const ::testing::TestParamInfo<TapFormCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Forms, EnsembleTapFormTest, ::testing::ValuesIn(kTapForms), TapFormName);

TEST(EnsembleTest, IdleCopiesLeftToRight)
{
    Ensemble ensemble;
    ASSERT_TRUE(ensemble.Prepare(44100.0));
    const auto voice = WhiteNoise(1024, 0.5f);
    for (int frames : {1, 3, 4, 32})
    {
        std::vector<float> left(voice.begin(), voice.begin() + frames);
        std::vector<float> right(static_cast<std::size_t>(frames), 9.0f);
        ensemble.SetAmount(0.0);
        ensemble.Process(left.data(), right.data(), frames);
        EXPECT_EQ(left, std::vector<float>(voice.begin(), voice.begin() + frames));
        EXPECT_EQ(right, left);
    }
}

TEST(EnsembleTest, ClearedUnitIsSilentForSilence)
{
    Ensemble ensemble;
    ASSERT_TRUE(ensemble.Prepare(44100.0));
    std::vector<float> left, right;
    RenderEnsemble(ensemble, WhiteNoise(4410, 0.5f), 1.0, left, right);
    ensemble.Reset();
    RenderEnsemble(ensemble, std::vector<float>(256, 0.0f), 1.0, left, right);
    EXPECT_EQ(Testing::Peak(left), 0.0);
    EXPECT_EQ(Testing::Peak(right), 0.0);
}

TEST(EnsembleTest, FailedAllocationPassesTheVoiceSignal)
{
    Ensemble ensemble(std::pmr::null_memory_resource());
    EXPECT_FALSE(ensemble.Prepare(44100.0));
    EXPECT_EQ(ensemble.GetLineLength(), 0u);
    ensemble.SetStereo(true);
    const auto voice = WhiteNoise(512, 0.5f);
    std::vector<float> left, right;
    RenderEnsemble(ensemble, voice, 1.0, left, right);
    EXPECT_EQ(left, voice);
    EXPECT_EQ(right, voice);
}

} // namespace
} // namespace Kestavo::Processor
