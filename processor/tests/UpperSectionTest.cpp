// Rendered and measured: the pitch of every key, the octave of the Violin, the Humana pulse from
// the second bank, sample-accurate note starts and release to silence.

#include "UpperSection.h"

#include "EngineTestHost.h"
#include "SignalAnalysis.h"
#include "tone/OscillatorBanks.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

using namespace Kestavo::Processor;
using namespace Kestavo::Processor::Testing;

namespace
{

// Renders one held key with the given voices and measures the partial near `expected`.
double MeasureKey(const std::vector<std::string>& voices, int key, double expected)
{
    EngineTestHost host;
    SetUpperOnly(host, voices);
    host.NoteOn(key, 127);
    const double sr = host.SampleRate();
    const double window = std::max(0.25, 24.0 / expected);
    const double spacing = std::max(1.0, 2.0 * window);
    host.RenderSeconds(0.1 + window + spacing + 0.01);
    return MeasureFrequency(host.Left(), static_cast<std::size_t>(0.1 * sr),
                            static_cast<std::size_t>(window * sr),
                            static_cast<std::size_t>(spacing * sr), expected, sr);
}

} // namespace

TEST(UpperSectionTest, Key69SoundsAt440Hz)
{
    EXPECT_EQ(OscillatorBanks::ToneFrequency(69 + 12), 440.0);
    const double f = MeasureKey({"Viola"}, 69, 440.0);
    EXPECT_NEAR(Cents(f, 440.0), 0.0, 0.02) << f;
}

TEST(UpperSectionTest, EveryViolaKeySoundsAtItsDivideDownFrequency)
{
    for (int key = 0; key < 128; ++key)
    {
        const double expected = OscillatorBanks::ToneFrequency(key + 12);
        const double f = MeasureKey({"Viola"}, key, expected);
        EXPECT_NEAR(Cents(f, expected), 0.0, 0.02) << "key " << key << ": " << f << " Hz";
        // Within 0.3 cent of equal temperament with A = 440 Hz.
        EXPECT_NEAR(Cents(expected, 440.0 * std::exp2((key - 69) / 12.0)), 0.0, 0.3);
    }
}

TEST(UpperSectionTest, ViolinSoundsAnOctaveAboveViola)
{
    for (int key : {48, 60, 69, 84})
    {
        const double octave = 2.0 * OscillatorBanks::ToneFrequency(key + 12);
        EngineTestHost host;
        SetUpperOnly(host, {"Violin"});
        host.NoteOn(key, 127);
        host.RenderSeconds(1.5);
        const double sr = host.SampleRate();
        const auto& x = host.Left();
        const double f = MeasureFrequency(x, 4800, 12000, 48000, octave, sr);
        EXPECT_NEAR(Cents(f, octave), 0.0, 0.02) << key;
        // The Violin has no partial at the key's own pitch.
        const double fundamental = Magnitude(x, 4800, 48000, octave / 2.0, sr);
        const double upper = Magnitude(x, 4800, 48000, octave, sr);
        EXPECT_LT(ToDb(fundamental / upper), -60.0) << key;
    }
}

TEST(UpperSectionTest, HumanaPulseComesFromTheSharpSecondBank)
{
    // Key 69: the saw at 440 Hz from bank 1, the pulse from tone 80 (one semitone down) of bank 2,
    // 105 cents sharp: 5 cents above the key.
    const double sr = 48000.0;
    const double pulse = OscillatorBanks::ToneFrequency(80) * OscillatorBanks::kSecondBankRatio;
    EXPECT_NEAR(Cents(pulse, 440.0), 5.0, 0.3);

    EngineTestHost host(static_cast<float>(sr));
    SetUpperOnly(host, {"Humana"});
    host.NoteOn(69, 127);
    // Eight periods of the 0.505 Hz pulse-width modulation resolve the two partials.
    const double seconds = 8.0 / 0.505;
    host.RenderSeconds(0.2 + seconds);
    const auto& x = host.Left();
    const std::size_t begin = static_cast<std::size_t>(0.2 * sr);
    const std::size_t length = static_cast<std::size_t>(seconds * sr);

    double best = 0.0;
    double bestFrequency = 0.0;
    for (double f = pulse - 0.2; f <= pulse + 0.2; f += 0.01)
    {
        const double m = Magnitude(x, begin, length, f, sr);
        if (m > best)
        {
            best = m;
            bestFrequency = f;
        }
    }
    EXPECT_NEAR(Cents(bestFrequency, pulse), 0.0, 0.1) << bestFrequency;
    EXPECT_NEAR(Cents(bestFrequency, 440.0), 5.0, 0.15);
    // The saw's own partial is there too, and bank 1 does not sound the pulse's tone.
    EXPECT_GT(Magnitude(x, begin, length, 440.0, sr), 0.05 * best);
    const double unsharpened = OscillatorBanks::ToneFrequency(80);
    EXPECT_LT(Magnitude(x, begin, length, unsharpened, sr), 1e-3 * best);
}

TEST(UpperSectionTest, NoteAtOffset31StartsAtFrame31)
{
    EngineTestHost host;
    SetUpperOnly(host, {"Viola", "Violin"});
    host.RenderSeconds(0.05);
    host.ClearAudio();
    host.NoteOn(60, 100, 31);
    host.RenderBlock();
    const auto& x = host.Left();
    for (int i = 0; i < 31; ++i)
    {
        ASSERT_EQ(x[i], 0.0f) << i;
    }
    EXPECT_NE(x[31], 0.0f);
}

TEST(UpperSectionTest, OffsetPastTheBlockIsHandledAfterItsAudio)
{
    EngineTestHost host;
    SetUpperOnly(host, {"Viola"});
    host.NoteOn(60, 100, 40);
    host.RenderBlock();
    EXPECT_EQ(PeakDb(host.Left(), 0, 32), -400.0);
    host.RenderBlock();
    EXPECT_GT(PeakDb(host.Left(), 32, 64), -200.0);
}

TEST(UpperSectionTest, ReleaseWithZeroSustainFallsBelowMinus120Dbfs)
{
    EngineTestHost host;
    SetUpperOnly(host, {"Viola", "Violin", "Humana", "Trumpet"});
    host.NoteOn(48, 127);
    host.NoteOn(60, 127);
    host.NoteOn(67, 127);
    host.RenderSeconds(0.5);
    EXPECT_GT(PeakDb(host.Left(), 0, host.Left().size()), -30.0);
    host.NoteOff(48);
    host.NoteOff(60);
    host.NoteOff(67);
    host.ClearAudio();
    host.RenderSeconds(1.0);
    const std::size_t tail = static_cast<std::size_t>(0.5 * host.SampleRate());
    EXPECT_LT(PeakDb(host.Left(), tail, host.Left().size()), -120.0);
    EXPECT_LT(PeakDb(host.Right(), tail, host.Right().size()), -120.0);
}

TEST(UpperSectionTest, OctaveNeighboursShareTheirTone)
{
    // Key 72's 8' tone and key 60's 4' tone are the same tone: Violin on key 60 alone and Viola on
    // key 72 alone see the same oscillator, so both measure the same frequency to the last digit.
    const double a = MeasureKey({"Violin"}, 60, OscillatorBanks::ToneFrequency(84));
    const double b = MeasureKey({"Viola"}, 72, OscillatorBanks::ToneFrequency(84));
    EXPECT_NEAR(Cents(a, b), 0.0, 0.01);
}

TEST(UpperSectionTest, NegativeOffsetCountsAsTheBlockStart)
{
    EngineTestHost host;
    SetUpperOnly(host, {"Viola"});
    host.NoteOn(60, 100, -5);
    host.RenderBlock();
    EXPECT_NE(host.Left()[0], 0.0f);
}

TEST(UpperSectionTest, PitchDoesNotDependOnTheSampleRate)
{
    for (float rate : {44100.0f, 88200.0f, 96000.0f, 192000.0f})
    {
        EngineTestHost host(rate);
        SetUpperOnly(host, {"Viola"});
        host.NoteOn(69, 127);
        host.RenderSeconds(1.5);
        const double f = MeasureFrequency(host.Left(), static_cast<std::size_t>(0.1 * rate),
                                          static_cast<std::size_t>(0.25 * rate),
                                          static_cast<std::size_t>(rate), 440.0, rate);
        EXPECT_NEAR(Cents(f, 440.0), 0.0, 0.02) << rate;
    }
}

TEST(UpperSectionTest, OctaveStacksStartStopAndReplayCleanly)
{
    // Every key with its octave neighbours starting, ending, retriggering in release and being
    // cut by all-notes-off, with the Humana on: the keys' shares of their tones stay consistent
    // (checked by the engine's assertions), the output stays finite and the tails reach silence.
    for (const bool poly : {false, true})
    {
        EngineTestHost host;
        SetUpperOnly(host, {"Viola", "Violin", "Trumpet", "Horn", "Humana"});
        host.Set("PolyMode", poly ? 1.0f : 0.0f);
        for (int n = 0; n < 128; ++n)
        {
            host.NoteOn(n, 1 + n % 127, (n * 7) % 32);
        }
        host.RenderSeconds(0.2);
        for (int n = 0; n < 128; n += 2)
        {
            host.NoteOff(n, n % 32);
        }
        host.RenderSeconds(0.05);
        for (int n = 0; n < 128; n += 3)
        {
            host.NoteOn(n, 100, 31 - n % 32); // some in release, some held
        }
        host.RenderSeconds(0.1);
        host.Set("AllNotesOff", 1.0f);
        host.RenderSeconds(0.05);
        for (int n = 24; n < 128; n += 12)
        {
            host.NoteOn(n, 90, n % 32);
            host.NoteOn(n - 12, 90, 31 - n % 32);
        }
        host.RenderSeconds(0.2);
        for (int n = 0; n < 128; ++n)
        {
            host.NoteOff(n, n % 32);
        }
        host.RenderSeconds(1.5);
        for (float x : host.Left())
        {
            ASSERT_TRUE(std::isfinite(x));
        }
        const std::size_t tail =
            host.Left().size() - static_cast<std::size_t>(0.3 * host.SampleRate());
        EXPECT_LT(PeakDb(host.Left(), tail, host.Left().size()), -120.0) << "poly " << poly;
    }
}

TEST(UpperSectionTest, StretchesRenderTheBitsOfSampleBySample)
{
    // Octave neighbours sharing tones, the vibrato moving the bank, keys released so that they
    // end within stretches (their tones given back at its end), one pressed again afterwards and
    // a second release whose keys end at other samples; with and without the Humana and the
    // velocity low-passes, poly and mono.
    constexpr double kSr = 48000.0;
    for (int flags = 0; flags < 8; ++flags)
    {
        const bool humana = (flags & 1) != 0;
        const bool poly = (flags & 2) != 0;
        const bool lowPass = (flags & 4) != 0;
        {
            OscillatorBanks banks;
            banks.SetSampleRate(kSr);
            EngineRandom random;
            random.Seed(5);
            banks.DrawInitialPhases(random);
            VelocityResponse response;
            response.mSampleRate = kSr;
            response.mGainDepth = 0.5;
            response.mLowPassDepth = lowPass ? 0.4 : 0.0;
            Crescendo crescendo;
            crescendo.SetSampleRate(kSr);
            crescendo.SetDepthFromValue(0.6f);

            auto one = std::make_unique<UpperSection>();
            one->SetSampleRate(kSr);
            one->SetViola(true);
            one->SetViolin(true);
            one->SetTrumpet(true);
            one->SetHumana(humana);
            one->SetPolyMode(poly);
            one->SetReleaseFromValue(0.0f);
            one->Gain() = 1.0;
            const auto press = [&](UpperSection& section, int key)
            {
                section.BeginKey(key);
                section.StartKeySwell(key, crescendo);
                section.RaiseHighestKey(key);
                section.StartKey(key, 0.3 + key / 200.0, response, banks);
            };
            for (int key : {48, 60, 72, 64, 67, 91})
            {
                press(*one, key);
            }
            auto stretched = std::make_unique<UpperSection>(*one);
            OscillatorBanks stretchBanks = banks;
            OscillatorBanks::Trajectory trajectory;

            int sample = 0;
            for (int round = 0; round < 460; ++round)
            {
                if (round == 60)
                {
                    for (int key : {48, 72, 67})
                    {
                        one->ReleaseKey(key);
                        stretched->ReleaseKey(key);
                    }
                }
                if (round == 300)
                {
                    press(*one, 72);
                    press(*stretched, 72);
                }
                if (round == 330 || round == 333)
                {
                    const int key = round == 330 ? 60 : 91;
                    one->ReleaseKey(key);
                    stretched->ReleaseKey(key);
                }
                const int frames = 1 + round * 7 % 32;
                double strings[32];
                double brass[32];
                for (int n = 0; n < frames; ++n)
                {
                    const double factor = std::exp2(0.01 * std::sin(0.002 * (sample + n)));
                    banks.SetPitchFactor(0, factor);
                    one->Sample(banks, crescendo, response, strings[n], brass[n]);
                    one->AdvanceSample();
                    banks.Advance();
                    stretchBanks.SetPitchFactor(0, factor);
                    stretchBanks.Record(trajectory, n);
                    stretchBanks.Advance();
                }
                double stretchStrings[32];
                double stretchBrass[32];
                stretched->SampleStretch(stretchBanks, trajectory, frames, crescendo, response,
                                         stretchStrings, stretchBrass);
                for (int n = 0; n < frames; ++n, ++sample)
                {
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(strings[n]),
                              std::bit_cast<std::uint64_t>(stretchStrings[n]))
                        << "flags " << flags << " sample " << sample;
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(brass[n]),
                              std::bit_cast<std::uint64_t>(stretchBrass[n]))
                        << "sample " << sample;
                }
                ASSERT_EQ(one->GetListedCount(), stretched->GetListedCount()) << round;
            }
            EXPECT_FALSE(stretched->IsKeySounding(48));
            EXPECT_FALSE(stretched->IsKeySounding(60));
            EXPECT_FALSE(stretched->IsKeySounding(91));
            EXPECT_TRUE(stretched->IsKeySounding(72));
        }
    }
}
