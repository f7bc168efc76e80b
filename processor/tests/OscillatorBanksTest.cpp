// The divide-down banks and the tone kernel: octave phase lock, the fade near Nyquist, and
// priming that continues a tone as if it had been sounding.

#include "tone/OscillatorBanks.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

using namespace Kestavo::Processor;

namespace
{

// Returns banks whose rate is set and whose start phases come from a generator seeded here, so a
// test that keeps the default seed starts from the same draw on each run.
OscillatorBanks MakeBanks(double sampleRate, std::uint32_t seed = 1234)
{
    OscillatorBanks banks;
    banks.SetSampleRate(sampleRate);
    EngineRandom random;
    random.Seed(seed);
    banks.DrawInitialPhases(random);
    return banks;
}

} // namespace

// Tones 72 and 84 are twelve apart and so belong to one pitch class. Their phases are compared on
// every sample, which shows that the lock holds while the banks run and not just at the start.
TEST(OscillatorBanksTest, OctavesOfAClassArePhaseLocked)
{
    OscillatorBanks banks = MakeBanks(48000.0);
    for (int sample = 0; sample < 10000; ++sample)
    {
        double p1 = 0.0;
        double d1 = 0.0;
        double p2 = 0.0;
        double d2 = 0.0;
        banks.GetTonePhase(0, 72, p1, d1); // key 60's 8'
        banks.GetTonePhase(0, 84, p2, d2); // key 60's 4' = key 72's 8'
        // The higher tone goes round twice per cycle of the lower one, so its phase is the doubled
        // phase with the whole turn removed: 0.7 gives 1.4 and then 0.4.
        ASSERT_NEAR(p2, std::fmod(2.0 * p1, 1.0), 1e-9);
        ASSERT_DOUBLE_EQ(d2, 2.0 * d1);
        banks.Advance();
    }
}

TEST(OscillatorBanksTest, StartPhasesStayBelowOneThirtySecond)
{
    // 0 and 0xFFFFFFFF are the two ends of the seed's 32-bit range.
    for (std::uint32_t seed : {0u, 1u, 77u, 0xFFFFFFFFu})
    {
        OscillatorBanks banks = MakeBanks(44100.0, seed);
        for (int c = 0; c < 12; ++c)
        {
            EXPECT_LT(banks.GetMasterPhase(0, c), 1.0 / 32.0);
            // Both banks must start a class at the identical phase, hence the exact comparison.
            EXPECT_EQ(banks.GetMasterPhase(0, c), banks.GetMasterPhase(1, c));
        }
    }
}

// The expected levels follow from each tone's distance to Nyquist, 22050 Hz here. Key 123's 4'
// tone lies near 19.9 kHz and must still sound; key 125's lies near 22.4 kHz and must vanish.
TEST(OscillatorBanksTest, FadeNearNyquistAt44100)
{
    OscillatorBanks banks = MakeBanks(44100.0);
    auto peakOf = [&](int tone)
    {
        // Each call works on its own copy, so every tone starts from the same phases and the
        // captured banks stay where they were.
        OscillatorBanks running = banks;
        double history[4] = {};
        running.PrimeTone(0, tone, history);
        double peak = 0.0;
        for (int i = 0; i < 4096; ++i)
        {
            peak = std::max(peak, std::fabs(running.RenderTone(0, tone, history)));
            running.Advance();
        }
        return peak;
    };
    // Every 8' tone sounds (key 127 is about 12.5 kHz, below sr / 3).
    EXPECT_GT(peakOf(127 + 12), 0.3);
    // 4' tones: key 117 (13.3 kHz) unfaded, 121 and 123 faded more and more, 125..127 silent.
    const double unfaded = peakOf(117 + 24);
    const double faded = peakOf(121 + 24);
    const double moreFaded = peakOf(123 + 24);
    EXPECT_LT(faded, unfaded);
    EXPECT_LT(moreFaded, faded);
    EXPECT_GT(moreFaded, 0.0);
    for (int key : {125, 126, 127})
    {
        // Silence means exactly zero: a tone merely faded to a tiny level would fail here.
        EXPECT_EQ(peakOf(key + 24), 0.0) << key;
    }
}

TEST(OscillatorBanksTest, PrimingContinuesTheRunningTone)
{
    // A tone rendered for a while and a tone primed at the same moment give the same samples.
    OscillatorBanks banks = MakeBanks(48000.0);
    for (int tone : {24, 69, 81, 120})
    {
        OscillatorBanks running = banks;
        double continuous[4] = {};
        running.PrimeTone(0, tone, continuous);
        for (int i = 0; i < 500; ++i)
        {
            running.RenderTone(0, tone, continuous);
            running.Advance();
        }
        // Starts empty and is filled from the phases as they stand after 500 samples, so PrimeTone
        // has to rebuild what the other history gathered by rendering.
        double primed[4] = {};
        running.PrimeTone(0, tone, primed);
        for (int i = 0; i < 200; ++i)
        {
            // Both renders read the same phases and differ just in their history, so Advance has
            // to wait until after the second. Between them it would make the test compare two
            // neighbouring samples.
            const double a = running.RenderTone(0, tone, continuous);
            const double b = running.RenderTone(0, tone, primed);
            ASSERT_NEAR(a, b, 1e-9) << "tone " << tone << " sample " << i;
            running.Advance();
        }
    }
}

TEST(OscillatorBanksTest, PulseIsTheDifferenceOfTwoSaws)
{
    OscillatorBanks banks = MakeBanks(48000.0);
    banks.SetPitchFactor(1, OscillatorBanks::kSecondBankRatio);
    double pulse[4] = {};
    int positive = 0;
    const int samples = 48000;
    for (int i = 0; i < samples; ++i)
    {
        // With u = 0.25 the pulse is 1.5 for a quarter of the cycle and -0.5 for the other three
        // quarters, which averages to zero. Counting positive samples therefore measures the
        // width, and the tolerance of 0.02 allows 960 of the 48000 samples.
        positive += banks.RenderTone(1, 60, pulse, 0.25) > 0.0 ? 1 : 0;
        banks.Advance();
    }
    // (1 - 2a) - (1 - 2 frac(a - u)) is 2 - 2u for a fraction u of the cycle, -2u for the rest.
    EXPECT_NEAR(static_cast<double>(positive) / samples, 0.25, 0.02);
}

TEST(OscillatorBanksTest, VectorAdvanceEqualsTheScalarFormBitForBit)
{
    EngineRandom random;
    random.Seed(5);
    OscillatorBanks vector;
    vector.SetSampleRate(96000.0);
    vector.DrawInitialPhases(random);
    // Copied after the phases are drawn, so both forms start from the same bits.
    OscillatorBanks scalar = vector;
    for (int n = 0; n < 200000; ++n)
    {
        // A vibrato-like factor on bank 1 and the fixed second-bank ratio.
        const double factor = std::exp2(0.02 * std::sin(0.0007 * n));
        // The factor swings between about 0.986 and 1.014. One swing takes about 8976 samples, so
        // the run covers some 22 of them.
        vector.SetPitchFactor(0, factor);
        scalar.SetPitchFactor(0, factor);
        vector.Advance();
        scalar.AdvanceScalar();
        for (int bank = 0; bank < 2; ++bank)
        {
            for (int c = 0; c < OscillatorBanks::kClassCount; ++c)
            {
                // memcmp looks at the bits, so 0.0 and -0.0 count as different. Checking after
                // each step makes the message name the first sample at which the two forms part.
                ASSERT_EQ(std::memcmp(&vector.MasterPhases(bank)[c], &scalar.MasterPhases(bank)[c],
                                      sizeof(double)),
                          0)
                    << "sample " << n << " bank " << bank << " class " << c;
            }
        }
    }
}

// Carries the stretch form under test as its parameter, so the test body runs once for each form
// listed in the instantiation.
class StretchForms : public ::testing::TestWithParam<OscillatorBanks::StretchForm>
{
};

// Three banks start from one state. One uses the form under test, one the scalar stretch, and the
// reference takes the same frames singly through Record, SetPitchFactor and Advance. The reference
// is the yardstick for the recorded trajectory and for the state left behind.
TEST_P(StretchForms, StretchAdvanceEqualsRecordAndAdvanceBitForBit)
{
    const OscillatorBanks::StretchForm form = GetParam();
    // Must come before any call with the form, because executing vector instructions the processor
    // lacks would end the whole test program.
    if (!OscillatorBanks::Runs(form))
    {
        GTEST_SKIP() << "this processor cannot run the form";
    }
    EngineRandom random;
    random.Seed(9);
    OscillatorBanks vector;
    vector.SetSampleRate(48000.0);
    vector.DrawInitialPhases(random);
    vector.SetPitchFactor(1, 1.01 * OscillatorBanks::kSecondBankRatio);
    OscillatorBanks scalar = vector;
    OscillatorBanks reference = vector;
    OscillatorBanks::Trajectory fromVector{};
    OscillatorBanks::Trajectory fromScalar{};
    OscillatorBanks::Trajectory fromReference{};
    constexpr int kFrames = OscillatorBanks::Trajectory::kMaxFrames;
    double factor[kFrames];
    double inverse[kFrames];
    // Not reset between stretches, so the factor curve runs on across their joints.
    int n = 0;
    // Stretches of every length, whole or a frame at a time.
    for (int stretch = 0; stretch < 3000; ++stretch)
    {
        // Lengths run from 1 to kFrames and then start again at 1, so the two factor arrays are
        // never overrun.
        const int frames = 1 + stretch % kFrames;
        for (int i = 0; i < frames; ++i, ++n)
        {
            factor[i] = std::exp2(0.02 * std::sin(0.0007 * n));
            inverse[i] = 1.0 / factor[i];
        }
        if (stretch % 2 == 0)
        {
            vector.AdvanceStretchWith(form, fromVector, 0, frames, factor, inverse);
        }
        else
        {
            for (int i = 0; i < frames; ++i)
            {
                // The arrays are passed whole with i as the first frame, so i selects the factor
                // as well as the trajectory slot.
                vector.AdvanceStretchWith(form, fromVector, i, 1, factor, inverse);
            }
        }
        scalar.AdvanceStretchScalar(fromScalar, 0, frames, factor, inverse);
        for (int i = 0; i < frames; ++i)
        {
            // Recording comes before the factor is set and the phases move, so slot i holds the
            // state before step i, and slot 0 holds what the previous stretch left.
            reference.Record(fromReference, i);
            reference.SetPitchFactor(0, factor[i]);
            reference.Advance();
        }
        for (int i = 0; i < frames; ++i)
        {
            for (const OscillatorBanks::Trajectory* t : {&fromVector, &fromScalar})
            {
                ASSERT_EQ(std::memcmp(t->mPhase[0][i], fromReference.mPhase[0][i],
                                      sizeof(fromReference.mPhase[0][i])),
                          0)
                    << "stretch " << stretch << " frame " << i;
                ASSERT_EQ(std::memcmp(t->mPhase[1][i], fromReference.mPhase[1][i],
                                      sizeof(fromReference.mPhase[1][i])),
                          0);
                for (int bank = 0; bank < 2; ++bank)
                {
                    ASSERT_EQ(t->mFactor[bank][i], fromReference.mFactor[bank][i]);
                    // The stretch calls are handed the inverse while the reference is given just
                    // the factor, so both ways must arrive at the same value.
                    ASSERT_EQ(t->mInverseFactor[bank][i], fromReference.mInverseFactor[bank][i]);
                }
            }
        }
        // The end state is checked too, since the next stretch continues from it.
        for (const OscillatorBanks* banks : {&vector, &scalar})
        {
            ASSERT_EQ(std::memcmp(banks->MasterPhases(0), reference.MasterPhases(0),
                                  OscillatorBanks::kClassCount * sizeof(double)),
                      0);
            ASSERT_EQ(std::memcmp(banks->MasterPhases(1), reference.MasterPhases(1),
                                  OscillatorBanks::kClassCount * sizeof(double)),
                      0);
            ASSERT_EQ(banks->GetPitchFactor(0), reference.GetPitchFactor(0));
            ASSERT_EQ(banks->InverseFactor(0), reference.InverseFactor(0));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, StretchForms,
                         ::testing::Values(OscillatorBanks::StretchForm::kScalar,
                                           OscillatorBanks::StretchForm::kAvx2,
                                           OscillatorBanks::StretchForm::kAvx512),
                         [](const ::testing::TestParamInfo<OscillatorBanks::StretchForm>& f)
                         {
                             // googletest needs these names to be unique and free of spaces and
                             // punctuation. kScalar leaves the switch and takes the return below
                             // it.
                             switch (f.param)
                             {
                                 case OscillatorBanks::StretchForm::kAvx2:
                                     return std::string("Avx2");
                                 case OscillatorBanks::StretchForm::kAvx512:
                                     return std::string("Avx512");
                                 case OscillatorBanks::StretchForm::kScalar:
                                     break;
                             }
                             return std::string("Scalar");
                         });
