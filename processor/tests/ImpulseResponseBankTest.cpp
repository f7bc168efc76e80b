/*
 * Checks the built-in impulse responses at their own rate of 44100 Hz, then the same responses as
 * a bank hands them out after loading a sample rate. The table is read first by itself, for its
 * digest, alignment and decay, because later tests take it as the reference. A bank loaded at
 * 44100 Hz has to point straight into that table, while other rates give resampled copies which
 * banks share. Banks built with false have their slots read right after Load; a default-built bank
 * makes models as they are selected, so those tests wait before reading.
 */
#include "reverb/ImpulseResponseBank.h"

#include "reverb/EmbeddedImpulseResponses.h"
#include "reverb/ImpulseResponseModels.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

namespace Models = ImpulseResponseModels;

// 64-bit FNV-1a of the generated table. The generator is deterministic: a change here means the
// built-in reverbs changed, which must be deliberate.
constexpr std::uint64_t kPinnedDigest = 0x719BA24BE485EDEDull;

// Per-channel lengths at 48000 Hz.
constexpr int kLengthsAt48k[24] = {131072, 131072, 131072, 131072, 131072, 131072, 196608, 131072,
                                   393216, 262144, 131072, 262144, 393216, 786432, 262144, 524288,
                                   98304,  262144, 262144, 262144, 262144, 524288, 524288, 524288};

TEST(EmbeddedImpulseResponses, TableIsCompleteAlignedAndPinned)
{
    ASSERT_TRUE(EmbeddedImpulseResponses::IsComplete());
    EXPECT_EQ(EmbeddedImpulseResponses::TableBytes(), Models::kTableFloats * sizeof(float));
    EXPECT_EQ(EmbeddedImpulseResponses::ComputeDigest(),
              EmbeddedImpulseResponses::RecordedDigest());
    // Matching the recorded digest only shows that table and record agree; this second comparison
    // also catches both having changed together.
    EXPECT_EQ(EmbeddedImpulseResponses::ComputeDigest(), kPinnedDigest);
    for (int j = 0; j < Models::kCount; ++j)
    {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(EmbeddedImpulseResponses::Channel(j, 0)) % 16,
                  0u)
            << "model " << j;
    }
    // Model 0 has a single channel and 24 is one past the last model, so both lookups are out of
    // range and have to give null.
    EXPECT_EQ(EmbeddedImpulseResponses::Channel(0, 1), nullptr);
    EXPECT_EQ(EmbeddedImpulseResponses::Channel(24, 0), nullptr);
}

TEST(EmbeddedImpulseResponses, EveryModelStartsAfterAPreDelayAndDecaysToAboutMinus90dB)
{
    for (int j = 0; j < Models::kCount; ++j)
    {
        const Models::Model& model = Models::kModels[static_cast<std::size_t>(j)];
        for (int c = 0; c < model.channels; ++c)
        {
            const float* h = EmbeddedImpulseResponses::Channel(j, c);
            EXPECT_EQ(h[0], 0.0f) << "model " << j;
            double peak = 0.0;
            for (int n = 0; n < model.length; ++n)
            {
                // The peak is the reference for the decibel figure below. A silent channel would
                // leave it at 0, and the resulting 0/0 is a NaN that fails both bounds.
                peak = std::max(peak, std::fabs(static_cast<double>(h[n])));
            }
            double endEnergy = 0.0;
            const int window = 1024;
            for (int n = model.length - window; n < model.length; ++n)
            {
                endEnergy += static_cast<double>(h[n]) * h[n];
            }
            // RMS of the last 1024 samples relative to the peak: a tail at 0.00001 of the peak
            // gives -100 dB, inside the bounds. The upper bound catches a response cut off too
            // early, the lower one a tail that is practically silence.
            const double endDb = 20.0 * std::log10(std::sqrt(endEnergy / window) / peak);
            EXPECT_LT(endDb, -95.0) << "model " << j; // the tail's start is well below the peak
            EXPECT_GT(endDb, -140.0) << "model " << j;
        }
    }
}

class ImpulseResponseBankRates : public ::testing::Test
{
protected:
    // With false, the slots are complete when Load returns, so tests on this fixture read them
    // without waiting.
    ImpulseResponseBank bank{false};
};

TEST_F(ImpulseResponseBankRates, At44100EverySlotReferencesTheBuiltInData)
{
    ASSERT_TRUE(bank.Load(44100.0));
    for (int j = 0; j < Models::kCount; ++j)
    {
        const Models::Model& model = Models::kModels[static_cast<std::size_t>(j)];
        const ImpulseResponseSlot& slot = bank.Slot(j);
        ASSERT_EQ(slot.ChannelCount(), model.channels) << "model " << j;
        for (int c = 0; c < model.channels; ++c)
        {
            EXPECT_EQ(slot.Length(c), model.length) << "model " << j;
            // Comparing addresses, not values, proves that no copy is made at the table's own
            // rate.
            EXPECT_EQ(slot.Samples(c), EmbeddedImpulseResponses::Channel(j, c)) << "model " << j;
        }
    }
}

TEST_F(ImpulseResponseBankRates, At48000And96000LengthsFollowTheRule)
{
    ASSERT_TRUE(bank.Load(48000.0));
    for (int j = 0; j < Models::kCount; ++j)
    {
        const ImpulseResponseSlot& slot = bank.Slot(j);
        ASSERT_EQ(slot.ChannelCount(), Models::kModels[static_cast<std::size_t>(j)].channels);
        for (int c = 0; c < slot.ChannelCount(); ++c)
        {
            EXPECT_EQ(slot.Length(c), kLengthsAt48k[j]) << "model " << j;
            EXPECT_NE(slot.Samples(c), EmbeddedImpulseResponses::Channel(j, c));
        }
    }
    // The same bank is loaded again on purpose: a rate change has to replace the lengths and
    // samples of the previous rate.
    ASSERT_TRUE(bank.Load(96000.0));
    // One less than twice the 131072 of 48000 Hz, because each length is rounded from the source
    // length and not from another rate's result.
    EXPECT_EQ(bank.Slot(0).Length(0), 262143);
    for (int j = 0; j < Models::kCount; ++j)
    {
        const int length = Models::kModels[static_cast<std::size_t>(j)].length;
        EXPECT_EQ(bank.Slot(j).Length(0),
                  static_cast<int>(96000.0 * (1.0 / 44100.0) * length + 0.5));
    }
    // Back at 44100 Hz a stereo model has two channels again and points at the built-in data.
    ASSERT_TRUE(bank.Load(44100.0));
    EXPECT_EQ(bank.Slot(13).ChannelCount(), 2);
    EXPECT_EQ(bank.Slot(0).ChannelCount(), 1);
    EXPECT_EQ(bank.Slot(13).Samples(1), EmbeddedImpulseResponses::Channel(13, 1));
}

TEST(ImpulseResponseBank, BanksAtOneRateShareOneResampledCopy)
{
    ImpulseResponseBank first(false);
    ImpulseResponseBank second(false);
    ASSERT_TRUE(first.Load(48000.0));
    ASSERT_TRUE(second.Load(48000.0));
    for (int j = 0; j < Models::kCount; ++j)
    {
        // Equal addresses mean one shared copy. Both banks are alive here, so neither can have got
        // memory the other had freed.
        EXPECT_EQ(first.Slot(j).Samples(0), second.Slot(j).Samples(0)) << "model " << j;
    }
    // The resampled models keep the response's level: 44100 / rate times the source, resampled.
    double source = 0.0;
    double resampled = 0.0;
    for (int n = 0; n < Models::kModels[3].length; ++n)
    {
        const double x = EmbeddedImpulseResponses::Channel(3, 0)[n];
        source += x * x;
    }
    for (int n = 0; n < first.Slot(3).Length(0); ++n)
    {
        const double x = first.Slot(3).Samples(0)[n];
        resampled += x * x;
    }
    // Energy scales by (44100/48000)^2 for the gain and 48000/44100 for the sample count; the
    // resampler's anti-alias band removes a little of the top of the spectrum.
    EXPECT_NEAR(resampled / source, 44100.0 / 48000.0, 0.05);
}

TEST_F(ImpulseResponseBankRates, AboveTheHighestRateEveryModelFails)
{
    // 722534 samples become 786432 at 48000 Hz, the longest entry of kLengthsAt48k, so this is the
    // largest length at the highest accepted rate. One hertz more gives 0, the value for a rate
    // that is refused.
    EXPECT_EQ(ResampledModels::TargetLength(722534, 1536000.0), 25165810);
    EXPECT_EQ(ResampledModels::TargetLength(722534, 1536001.0), 0);
    EXPECT_FALSE(bank.Load(1536001.0));
    for (int j = 0; j < Models::kCount; ++j)
    {
        EXPECT_EQ(bank.Slot(j).Length(0), 0) << "model " << j;
    }
}

TEST(ImpulseResponseBank, ResamplingIsAlignedWithItsInputAndScaled)
{
    std::vector<float> source(4410, 0.0f);
    source[1000] = 1.0f;
    const int target = ResampledModels::TargetLength(4410, 48000.0);
    // 4410 * 48000 / 44100 is exactly 4800, so rounding plays no part in the peak position checked
    // below.
    ASSERT_EQ(target, 4800);
    std::vector<float> out(static_cast<std::size_t>(target));
    ASSERT_TRUE(ResampledModels::Resample(source.data(), 4410, 48000.0, out.data(), target));
    int peak = 0;
    for (int n = 0; n < target; ++n)
    {
        peak = std::fabs(out[n]) > std::fabs(out[peak]) ? n : peak;
    }
    // The impulse at 1000 belongs at 1088.4. A resampler that left its filter delay in the output
    // would move the peak by more than the one sample allowed.
    EXPECT_NEAR(peak, 1000.0 * 48000.0 / 44100.0, 1.0);

    // A constant keeps its value times 44100 / rate.
    std::vector<float> ones(4410, 1.0f);
    // The whole input would fill 9600 samples at 96000 Hz, but only the first 4800 are requested.
    // Output 2400 then lies near input 1102, far from both ends, where the filter sees nothing but
    // ones and the result is about 0.459.
    ASSERT_TRUE(ResampledModels::Resample(ones.data(), 4410, 96000.0, out.data(), 4800));
    EXPECT_NEAR(out[2400], 44100.0 / 96000.0, 1e-3);
}

TEST(ImpulseResponseBank, WithAWorkerEachModelIsResampledWhenFirstSelectedAsAllAtOnceWouldBe)
{
    // 48000 Hz, as a host most often asks; each model is compared with the resampler's own
    // output for its source.
    const double rate = 48000.0;
    ImpulseResponseBank bank;
    ASSERT_TRUE(bank.Load(44100.0));
    // Selected before the rate changes, so that the following Load has a current model to make at
    // once.
    bank.SelectModel(5);
    ASSERT_TRUE(bank.Load(rate));
    int made = 0;
    for (int j = 0; j < Models::kCount; ++j)
    {
        made += bank.Slot(j).IsOnDemand() ? 0 : 1;
    }
    EXPECT_FALSE(bank.Slot(5).IsOnDemand()) << "the selected model is made with the rate";
    // Only an upper bound: the count of models already made may exceed the selected one.
    EXPECT_LT(made, Models::kCount) << "every model was resampled at the rate change";

    ImpulseResponseBank second;
    // Loaded before the loop makes the remaining models, so sharing has to work when a model is
    // selected, not just when a rate is loaded.
    ASSERT_TRUE(second.Load(rate));
    for (int j = 0; j < Models::kCount; ++j)
    {
        bank.SelectModel(j);
        // The slot is read only after this wait, since selecting a model may return before its
        // samples exist.
        ASSERT_TRUE(bank.Reverb().WaitUntilReady(std::chrono::seconds(30))) << "model " << j;
        const Models::Model& model = Models::kModels[static_cast<std::size_t>(j)];
        const ImpulseResponseSlot& slot = bank.Slot(j);
        ASSERT_FALSE(slot.IsOnDemand()) << "model " << j;
        ASSERT_EQ(slot.ChannelCount(), model.channels) << "model " << j;
        const int target = ResampledModels::TargetLength(model.length, rate);
        std::vector<float> expected(static_cast<std::size_t>(target));
        for (int c = 0; c < model.channels; ++c)
        {
            ASSERT_EQ(slot.Length(c), target) << "model " << j;
            ASSERT_TRUE(ResampledModels::Resample(EmbeddedImpulseResponses::Channel(j, c),
                                                  model.length, rate, expected.data(), target));
            // Bytes are compared because making a model on demand must give exactly the
            // resampler's output, with no tolerance.
            EXPECT_EQ(
                std::memcmp(slot.Samples(c), expected.data(), sizeof(float) * expected.size()), 0)
                << "model " << j << " channel " << c;
        }
        // Another bank at the rate finds the model made: it shares the samples.
        second.SelectModel(j);
        ASSERT_TRUE(second.Reverb().WaitUntilReady(std::chrono::seconds(30))) << "model " << j;
        EXPECT_EQ(second.Slot(j).Samples(0), slot.Samples(0)) << "model " << j;
    }
    EXPECT_EQ(bank.CountFailedOnDemand(), 0);
}

TEST(ImpulseResponseSlot, AppendedChannelsCopyTheExistingOnesInTurn)
{
    ImpulseResponseSlot slot;
    ASSERT_EQ(slot.ChannelCount(), 1);
    ASSERT_EQ(slot.SetLength(3), 3);
    slot.OwnSamples(0)[1] = 0.5f;
    // Channels 1 and 2 are new and take both length and contents from channel 0, the only one
    // there was.
    ASSERT_TRUE(slot.SetChannelCount(3));
    EXPECT_EQ(slot.Length(2), 3);
    EXPECT_EQ(slot.Samples(1)[1], 0.5f);
    EXPECT_EQ(slot.Samples(2)[1], 0.5f);
    ASSERT_TRUE(slot.SetChannelCount(0)); // raised to one
    EXPECT_EQ(slot.ChannelCount(), 1);
    EXPECT_EQ(slot.SetLength(5), 5);
    // Index 4 lies beyond the old length of 3, so growing a channel has to fill the added samples
    // with zeros.
    EXPECT_EQ(slot.Samples(0)[4], 0.0f);
}

} // namespace
} // namespace Kestavo::Processor
