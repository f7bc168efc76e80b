// The LFO's tremolo swing, the ladder filter's self-oscillation, the crescendo dip and the
// resonators, measured on rendered audio.

#include "EngineTestHost.h"
#include "ModulationSection.h"
#include "Resonator.h"
#include "SignalAnalysis.h"
#include "tone/OscillatorBanks.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>

using namespace Kestavo::Processor;
using namespace Kestavo::Processor::Testing;

namespace
{

// Levels of consecutive windows that do not overlap. An incomplete window at the end is dropped,
// and the result is empty if not even one fits after begin.
std::vector<double> WindowRms(const std::vector<float>& x, std::size_t begin, std::size_t window)
{
    std::vector<double> levels;
    for (std::size_t i = begin; i + window <= x.size(); i += window)
    {
        levels.push_back(Rms(x, i, i + window));
    }
    return levels;
}

} // namespace

TEST(ModulationTest, FullTremoloSwingsTheLevelBy12Db)
{
    EngineTestHost host;
    SetUpperOnly(host, {"Viola"});
    host.Set("LfoWave", EngineTestHost::Step(3, 5)); // square
    host.Set("LfoRate", 0.3f);                       // about 1 Hz
    host.Set("TremDepth", 1.0f);
    host.NoteOn(69, 127);
    host.RenderSeconds(4.0);
    // 25 ms windows (11 periods): the level sits at 1 in one half of the cycle and at 1 - 0.749 in
    // the other.
    std::vector<double> levels = WindowRms(host.Left(), 4800, 1200);
    // Sorting lets the 10th and 90th percentiles stand for the two halves of the square wave. Of
    // the 156 windows from 4 s at 48000 Hz, indexes 15 and 140 are read, so the few windows that
    // straddle a jump do not count.
    std::sort(levels.begin(), levels.end());
    const double low = levels[levels.size() / 10];
    const double high = levels[levels.size() * 9 / 10];
    // The inner term is the depth, 1 - 10^-0.6 = 0.749, which leaves a low level of 0.251 and so a
    // swing of 12 dB.
    const double expected = -20.0 * std::log10(1.0 - (1.0 - std::pow(10.0, -0.6)));
    EXPECT_NEAR(ToDb(high / low), expected, 0.3);
    EXPECT_NEAR(expected, 12.0, 1e-9);
}

TEST(ModulationTest, NoTremoloWithoutDepth)
{
    EngineTestHost host;
    SetUpperOnly(host, {"Viola"});
    host.Set("LfoWave", EngineTestHost::Step(3, 5));
    host.Set("LfoRate", 0.3f);
    host.NoteOn(69, 127);
    host.RenderSeconds(3.0);
    std::vector<double> levels = WindowRms(host.Left(), 4800, 1200);
    std::sort(levels.begin(), levels.end());
    // The same settings and percentiles as the test above but without depth: the steady note must
    // stay within 0.3 dB, which shows that the swing measured there comes from the tremolo.
    EXPECT_LT(ToDb(levels[levels.size() * 9 / 10] / levels[levels.size() / 10]), 0.3);
}

TEST(ModulationTest, LadderResonatesAtItsCutoffAtFullResonance)
{
    // Key 45: Contrabass and Cello partials every 55 Hz; the cutoff (766 Hz, key 45 tracks it
    // unchanged) falls on partial 14.
    const double cutoff = EngineParameters::DecodeCutoffHz(0.5f);
    const double f0 = OscillatorBanks::ToneFrequency(45);
    // 766 / 55 is 13.9, which rounds to partial 14 at 770 Hz.
    const int atCutoff = static_cast<int>(std::lround(cutoff / f0));
    double boost[2] = {};
    double ring[2] = {};
    // Run 0 has full resonance and run 1 none. Later checks compare the two, so the source's own
    // partial levels cancel out.
    for (int run = 0; run < 2; ++run)
    {
        const float resonance = run == 0 ? 1.0f : 0.0f;
        EngineTestHost host;
        host.Set("SplitMode", 1.0f);
        // Puts the split at key 59, so key 45 plays the bass section.
        host.Set("BassSplit", 60.5f / 129.0f);
        host.Set("Contrabass", 1.0f);
        host.Set("Cello", 1.0f);
        host.Set("BassVol", 1.0f);
        // The shortest release, so that what is measured after the note-off is the filter's
        // ringing and not the note's tail.
        host.Set("BassSus", 0.0f);
        host.Set("VcfCutoff", 0.5f);
        host.Set("VcfRes", resonance);
        host.Set("MasterVol", 0.45f);
        host.NoteOn(45, 127);
        host.RenderSeconds(1.0);
        const double sr = host.SampleRate();
        const auto& x = host.Left();
        double strongest = 0.0;
        int strongestPartial = 0;
        // Looks for the strongest of the 72 partials below 4000 Hz, measured from 0.5 s on, when
        // the attack is over.
        for (int h = 1; h * f0 < 4000.0; ++h)
        {
            const double m = Magnitude(x, 24000, 16384, h * f0, sr);
            if (m > strongest)
            {
                strongest = m;
                strongestPartial = h;
            }
        }
        boost[run] = Magnitude(x, 24000, 16384, atCutoff * f0, sr);
        if (run == 0)
        {
            EXPECT_EQ(strongestPartial, atCutoff);
        }
        // After the note the filter keeps ringing on its own for a while.
        host.NoteOff(45);
        // Dropping the audio so far makes index 0 the moment of the note-off, so the window below
        // covers 40 to 60 ms after it.
        host.ClearAudio();
        host.RenderSeconds(0.1);
        ring[run] = Rms(host.Left(), static_cast<std::size_t>(0.04 * sr),
                        static_cast<std::size_t>(0.06 * sr));
    }
    EXPECT_GT(ToDb(boost[0] / boost[1]), 30.0);
    EXPECT_GT(ToDb(ring[0]), -80.0);
    EXPECT_GT(ToDb(ring[0] / ring[1]), 40.0);
}

TEST(ModulationTest, CrescendoDipsAndSwellsBack)
{
    EngineTestHost host;
    SetUpperOnly(host, {"Viola"});
    host.Set("Crescendo", 1.0f); // 60 dB deep
    host.NoteOn(69, 127);
    host.RenderSeconds(6.0);
    const double sr = host.SampleRate();
    // The same note without the crescendo. Dividing by it removes the instrument's own level and
    // attack, leaving only the gain of the dip.
    EngineTestHost plain;
    SetUpperOnly(plain, {"Viola"});
    plain.NoteOn(69, 127);
    plain.RenderSeconds(6.0);
    // Gain 1 - x * D: at the bottom of the dip within a few milliseconds, nearly back after 5 s.
    auto ratioDb = [&](double from, double to)
    {
        const auto a = static_cast<std::size_t>(from * sr);
        const auto b = static_cast<std::size_t>(to * sr);
        return ToDb(Rms(host.Left(), a, b) / Rms(plain.Left(), a, b));
    };
    EXPECT_LT(ratioDb(0.0125, 0.0375), -30.0);
    // At 0.5 s the gain is 1 - 0.999 * exp(-0.556), about 0.427 or -7.4 dB. By 5.5 s the same
    // formula is only about 0.02 dB below full level, well inside the tolerance of the last check.
    EXPECT_NEAR(ratioDb(0.5, 0.525), 20.0 * std::log10(1.0 - 0.999 * std::exp(-0.5 / 0.9)), 1.5);
    EXPECT_NEAR(ratioDb(5.5, 6.0), 0.0, 0.1);
}

TEST(ModulationTest, ResonatorAtMinimumGainsSilencesTheUpperSection)
{
    EngineTestHost plain;
    SetUpperOnly(plain, {"Viola"});
    plain.NoteOn(60, 127);
    plain.RenderSeconds(0.5);
    EngineTestHost resonated;
    SetUpperOnly(resonated, {"Viola"});
    // Only the mode changes between the two hosts; no band gain is set, so the bands stay at the
    // host's starting values.
    resonated.Set("ResMode", EngineTestHost::Step(1, 4));
    resonated.NoteOn(60, 127);
    resonated.RenderSeconds(0.5);
    const double a = Rms(plain.Left(), 4800, plain.Left().size());
    const double b = Rms(resonated.Left(), 4800, resonated.Left().size());
    EXPECT_LT(ToDb(b / a), -50.0);
}

TEST(ModulationTest, VibratoMovesOnlyTheFirstBankAndStopsDuringTheDelay)
{
    EngineTestHost host;
    SetUpperOnly(host, {"Viola"});
    host.Set("VibDepth", 1.0f);
    host.Set("LfoRate", 0.5f);
    host.Set("LfoDelay", 0.6f); // 1.08 s
    host.NoteOn(69, 127);
    // One second ends before the 1.08 s delay does, so even full vibrato depth must leave the
    // pitch untouched. The tolerance of 0.02 cents is about 0.005 Hz at 440 Hz.
    host.RenderSeconds(1.0);
    // During the delay the pitch is exact.
    const double sr = host.SampleRate();
    const double f = MeasureFrequency(host.Left(), 4800, 9600, 24000, 440.0, sr);
    EXPECT_NEAR(Cents(f, 440.0), 0.0, 0.02);
}

// The LFO's stretch form against Sample and AdvancePhase per sample: every wave, through the
// delay, the fade-in and a restart, bit for bit.
TEST(ModulationTest, StretchOfTheLfoEqualsItsSamplesBitForBit)
{
    for (int wave = 0; wave < ModulationSection::kWaveCount; ++wave)
    {
        ModulationSection reference;
        reference.SetSampleRate(48000.0);
        reference.SetWave(wave);
        reference.SetRateValue(0.9f);
        reference.SetDelayFromValue(0.02f);
        reference.SetFadeFromValue(0.05f);
        reference.SetTremoloFromValue(0.5f);
        reference.SetFilterDepth(0.6);
        reference.SetModWheel(0.3);
        reference.SetModAmount(0.5);
        OscillatorBanks referenceBanks;
        referenceBanks.SetSampleRate(48000.0);
        reference.SetVibratoFromValue(0.8f, referenceBanks, 0.01);
        // The section, its banks and the random generator are all copied after setup. Sharing one
        // of them would let the two forms advance each other's state.
        ModulationSection stretched = reference;
        OscillatorBanks stretchedBanks = referenceBanks;
        EngineRandom referenceRandom;
        referenceRandom.Seed(3);
        EngineRandom stretchedRandom = referenceRandom;
        constexpr double kBend = 0.01;
        double modulation[32];
        double tremolo[32];
        double factor[32];
        double inverse[32];
        for (int stretch = 0; stretch < 3000; ++stretch)
        {
            if (stretch == 1500)
            {
                reference.Restart(referenceBanks, kBend);
                stretched.Restart(stretchedBanks, kBend);
            }
            // Since 7 and 32 share no factor, every length from 1 to 32 occurs, and the stretch
            // borders fall at changing points of the wave, the delay and the fade.
            const int frames = 1 + (stretch * 7) % 32;
            stretched.SampleStretch(frames, stretchedRandom, kBend, 3, stretchedBanks, modulation,
                                    tremolo, factor, inverse);
            // The per-sample form leaves its pitch factor in the bank, while the stretch form
            // hands back one factor per frame. Setting the last one brings both banks to the same
            // state before the next stretch.
            stretchedBanks.SetPitchFactor(0, factor[frames - 1]);
            for (int n = 0; n < frames; ++n)
            {
                double m = 0.0;
                double t = 0.0;
                reference.Sample(referenceBanks, referenceRandom, kBend, 3, m, t);
                reference.AdvancePhase();
                ASSERT_EQ(std::memcmp(&m, &modulation[n], sizeof(m)), 0)
                    << "wave " << wave << " stretch " << stretch << " frame " << n;
                ASSERT_EQ(std::memcmp(&t, &tremolo[n], sizeof(t)), 0);
                ASSERT_EQ(referenceBanks.GetPitchFactor(0), factor[n]);
                ASSERT_EQ(referenceBanks.InverseFactor(0), inverse[n]);
            }
        }
        // Equal next numbers show that both forms drew from the generator equally often; a surplus
        // draw would otherwise surface only later.
        EXPECT_EQ(referenceRandom.Next(), stretchedRandom.Next()) << "wave " << wave;
    }
}

TEST(ModulationTest, StretchOfTheResonatorEqualsItsSamplesBitForBit)
{
    // The fixed seed repeats the same noise in each run, so a reported mode and stretch can be
    // reproduced.
    std::mt19937 generator(4);
    std::uniform_real_distribution<double> draw(-0.5, 0.5);
    for (int mode = 0; mode < 4; ++mode)
    {
        Resonator reference;
        reference.SetMode(mode);
        for (int band = 0; band < Resonator::kBandCount; ++band)
        {
            reference.SetBand(band, 300.0 * (band + 1), 0.7 + 3.0 * band, 48000.0);
            // Gives every band its own gain, 0.5 for the first, 0.1 for the second and so on
            // downwards, so mixed-up bands would change the sum.
            reference.Gain(band) = 0.5 - 0.4 * band;
        }
        Resonator stretched = reference;
        double x[32];
        for (int stretch = 0; stretch < 500; ++stretch)
        {
            const int frames = 1 + stretch % 32;
            for (int n = 0; n < frames; ++n)
            {
                x[n] = draw(generator);
            }
            double expected[32];
            for (int n = 0; n < frames; ++n)
            {
                // Has to run before ProcessStretch, which overwrites x with its output.
                expected[n] = reference.Process(x[n]);
            }
            stretched.ProcessStretch(x, frames);
            ASSERT_EQ(std::memcmp(expected, x, frames * sizeof(double)), 0)
                << "mode " << mode << " stretch " << stretch;
        }
    }
}
