// Decoding of normalized values into engine quantities, and the set rules (clamping, unchanged
// values, ramps), table-driven.

#include "EngineParameters.h"

#include "BassSectionTestAccess.h"
#include "EngineBlock.h"
#include "FilterSectionTestAccess.h"
#include "ModulationSectionTestAccess.h"
#include "UpperSectionTestAccess.h"
#include "VeltraneProcessor.h"
#include "VeltraneProcessorTestAccess.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

using namespace Kestavo::Processor;

namespace
{

// One row of the decoding table: the parameter to set, the normalized value to give it, and a
// reader that fetches the resulting engine quantity from the processor through the test access
// classes.
struct DecodeCase
{
    const char* mLabel;
    std::uint32_t mIndex;
    float mValue;
    std::function<double(const VeltraneProcessor&)> mRead;
    // Compared with EXPECT_NEAR. A tolerance of 0 demands the exact value, which suits channels,
    // keys, modes and a gain of zero; quantities that come out of exponentials or logarithms need
    // some room.
    double mExpected;
    double mTolerance;
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase>
{
};

// Names the case in test listings.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.mLabel;
}

// Turns an amplitude gain into decibels, so 0.5 gives about -6.02. It needs a gain above zero:
// zero gives minus infinity, which no tolerance can match, so the "MasterVol 0" row reads the gain
// itself.
double GainDb(double gain)
{
    return 20.0 * std::log10(gain);
}

// Stepped parameters are expected to decode as floor(value * steps), with the top value held at
// the last step. With 17 channel steps, 2.5/17 is step 2, and since step 0 means all channels the
// stored channel is 1. Values such as 2.5/17 or 60.5/129 aim at the middle of a step, so that
// float rounding cannot push them into a neighbour.
const DecodeCase kDecodeCases[] = {
    {"MidiCh 0 is all channels", kMidiCh, 0.0f,
     [](auto& p) { return VeltraneProcessorTestAccess::GetRouting(p).mMidiChannel; }, -1, 0},
    {"MidiCh 1/16 is channel 1", kMidiCh, 1.0f / 16,
     [](auto& p) { return VeltraneProcessorTestAccess::GetRouting(p).mMidiChannel; }, 0, 0},
    {"MidiCh 1 is channel 16", kMidiCh, 1.0f,
     [](auto& p) { return VeltraneProcessorTestAccess::GetRouting(p).mMidiChannel; }, 15, 0},
    {"UpperCh 0.5", kUpperCh, 0.5f,
     [](auto& p) { return VeltraneProcessorTestAccess::GetRouting(p).mUpperChannel; }, 7, 0},
    {"BassCh 2/17", kBassCh, 2.5f / 17,
     [](auto& p) { return VeltraneProcessorTestAccess::GetRouting(p).mBassChannel; }, 1, 0},
    {"BassSplit 0 is no bass keys", kBassSplit, 0.0f,
     [](auto& p) { return VeltraneProcessorTestAccess::GetRouting(p).mSplitKey; }, -1, 0},
    {"BassSplit 1 is 127", kBassSplit, 1.0f,
     [](auto& p) { return VeltraneProcessorTestAccess::GetRouting(p).mSplitKey; }, 127, 0},
    {"BassSplit 60.5/129 is 59", kBassSplit, 60.5f / 129,
     [](auto& p) { return VeltraneProcessorTestAccess::GetRouting(p).mSplitKey; }, 59, 0},
    {"SplitMode on", kSplitMode, 0.5f,
     [](auto& p) { return VeltraneProcessorTestAccess::GetRouting(p).mSplit ? 1 : 0; }, 1, 0},
    {"UpperTranspose 0", kUpperTranspose, 0.0f,
     [](auto& p) { return VeltraneProcessorTestAccess::GetRouting(p).mUpperTranspose; }, -24, 0},
    {"UpperTranspose 0.25", kUpperTranspose, 0.25f,
     [](auto& p) { return VeltraneProcessorTestAccess::GetRouting(p).mUpperTranspose; }, -12, 0},
    {"UpperTranspose 0.5", kUpperTranspose, 0.5f,
     [](auto& p) { return VeltraneProcessorTestAccess::GetRouting(p).mUpperTranspose; }, 0, 0},
    {"UpperTranspose 0.75", kUpperTranspose, 0.75f,
     [](auto& p) { return VeltraneProcessorTestAccess::GetRouting(p).mUpperTranspose; }, 12, 0},
    {"UpperTranspose 1", kUpperTranspose, 1.0f,
     [](auto& p) { return VeltraneProcessorTestAccess::GetRouting(p).mUpperTranspose; }, 24, 0},
    {"BassTranspose 0.3", kBassTranspose, 0.3f,
     [](auto& p) { return VeltraneProcessorTestAccess::GetRouting(p).mBassTranspose; }, -12, 0},
    {"LfoRatio 0.5 is 2/3 per beat", kLfoRatio, 0.5f,
     [](auto& p)
     {
         // The tempo factor times the beats per minute is a rate in cycles per second, so times 60
         // it is cycles per beat. A factor of 1/60 is one cycle per beat, or 2 Hz at 120 bpm.
         return ModulationSectionTestAccess::GetTempoFactor(
                    VeltraneProcessorTestAccess::GetModulationSection(p)) *
                60.0;
     },
     2.0 / 3.0, 1e-12},
    {"LfoRatio 1 is 16 per beat", kLfoRatio, 1.0f,
     [](auto& p)
     {
         return ModulationSectionTestAccess::GetTempoFactor(
                    VeltraneProcessorTestAccess::GetModulationSection(p)) *
                60.0;
     },
     16.0, 1e-12},
    {"ArpRatio 1 is 1/256", kArpRatio, 1.0f,
     [](auto& p)
     {
         // A whole note lasts 240 / bpm seconds and the arpeggio makes factor * bpm steps a
         // second, so one step is 1 / (240 * factor) whole notes, whatever the tempo. A factor of
         // 1/15 gives 1/16.
         return 1.0 / (240.0 * BassSectionTestAccess::GetArpTempoFactor(
                                   VeltraneProcessorTestAccess::GetBassSection(p)));
     },
     1.0 / 256, 1e-12},
    {"ArpRatio 0 is 2 whole notes", kArpRatio, 0.0f,
     [](auto& p)
     {
         return 1.0 / (240.0 * BassSectionTestAccess::GetArpTempoFactor(
                                   VeltraneProcessorTestAccess::GetBassSection(p)));
     },
     2.0, 1e-12},
    {"MasterVol 1 is +24 dB * 0.354", kMasterVol, 1.0f,
     [](auto& p) { return GainDb(VeltraneProcessorTestAccess::GetMasterGain(p)); },
     24.0 + 20.0 * std::log10(0.354), 1e-3},
    {"MasterVol 0 is silence", kMasterVol, 0.0f,
     [](auto& p) { return VeltraneProcessorTestAccess::GetMasterGain(p); }, 0, 0},
    {"UpperVol 1 is 0 dB", kUpperVol, 1.0f,
     [](auto& p)
     {
         return GainDb(
             UpperSectionTestAccess::GetGain(VeltraneProcessorTestAccess::GetUpperSection(p)));
     },
     0.0, 1e-3},
    {"UpperVol 0.25", kUpperVol, 0.25f,
     [](auto& p)
     {
         // The expected level follows a saturating curve from -60 dB to 0 dB. 1.0523957 is 1 / (1
         // - exp(-3)), which makes the curve reach exactly 0 dB at value 1, and 0.75 is 3 * 0.25.
         // The row works out to about -26.7 dB.
         return GainDb(
             UpperSectionTestAccess::GetGain(VeltraneProcessorTestAccess::GetUpperSection(p)));
     },
     -60.0 + 60.0 * 1.0523957 * (1.0 - std::exp(-0.75)), 1e-3},
    {"UpperSus 0.5 at 44.1 kHz", kUpperSus, 0.5f,
     [](auto& p)
     {
         // The release coefficient is 1 / (seconds * rate + 1). The test sets no sample rate, so
         // the 44100 here is the rate a new processor starts with: 0.266 * 44100 + 1 = 11731.6
         // samples.
         return UpperSectionTestAccess::GetReleaseCoefficient(
             VeltraneProcessorTestAccess::GetUpperSection(p));
     },
     1.0 / (0.266 * 1.0 * 44100 + 1), 1e-12},
    {"UpperSus 0 uses the floor", kUpperSus, 0.0f,
     [](auto& p)
     {
         // At 0 the time factor stops at 0.0165 instead of reaching zero, which leaves a release
         // of about 194 samples rather than a coefficient of 1 that would cut the note at once.
         return UpperSectionTestAccess::GetReleaseCoefficient(
             VeltraneProcessorTestAccess::GetUpperSection(p));
     },
     1.0 / (0.266 * 0.0165 * 44100 + 1), 1e-12},
    {"BassSus 1", kBassSus, 1.0f,
     [](auto& p)
     {
         return BassSectionTestAccess::GetReleaseCoefficient(
             VeltraneProcessorTestAccess::GetBassSection(p));
     },
     1.0 / (0.4 * 4.0 * 44100 + 1), 1e-12},
    {"VcfRes 1 is feedback 4", kVcfRes, 1.0f,
     [](auto& p) {
         return FilterSectionTestAccess::GetFeedback(
             VeltraneProcessorTestAccess::GetFilterSection(p));
     },
     4.0, 0},
    {"VcfRes 0 keeps a small feedback", kVcfRes, 0.0f,
     [](auto& p) {
         // The constant is exp(-5), so the lowest feedback is about 0.027 and not zero.
         return FilterSectionTestAccess::GetFeedback(
             VeltraneProcessorTestAccess::GetFilterSection(p));
     },
     4.0 * 0.006737946999085467, 1e-15},
    {"TremDepth 1", kTremDepth, 1.0f,
     [](auto& p)
     {
         // 10^-0.6 is -12 dB, so full depth takes away about 0.749 of the gain at the lowest
         // point.
         return ModulationSectionTestAccess::GetTremoloDepth(
             VeltraneProcessorTestAccess::GetModulationSection(p));
     },
     1.0 - std::pow(10.0, -0.6), 1e-12},
    {"Crescendo 1 is -60 dB deep", kCrescendo, 1.0f,
     [](auto& p)
     { return VeltraneProcessorTestAccess::GetModulationSection(p).GetCrescendo().GetDepth(); },
     1.0 - 1e-3, 1e-12},
    {"LfoWave 1 is square", kLfoWave, 0.7f,
     [](auto& p)
     {
         return ModulationSectionTestAccess::GetWave(
             VeltraneProcessorTestAccess::GetModulationSection(p));
     },
     3, 0},
    {"ResMode 1 is high-pass", kResMode, 1.0f,
     [](auto& p) { return VeltraneProcessorTestAccess::GetResonatorMode(p); }, 3, 0},
};

} // namespace

TEST_P(DecodeTest, DecodesToTheQuantity)
{
    // Each row gets a fresh processor, so it rests on the defaults of the other parameters and not
    // on the rows before it.
    const DecodeCase& c = GetParam();
    VeltraneProcessor processor;
    // Leave a ramp no time to matter: decode, then run the ramps to their end.
    ASSERT_TRUE(processor.SetParameter(c.mIndex, c.mValue));
    float left[32];
    float right[32];
    // 100 blocks of 32 frames are 3200 frames, about 73 ms at 44.1 kHz. A parameter with a longer
    // ramp would need more blocks before its row could be read.
    for (int block = 0; block < 100; ++block)
    {
        Testing::ProcessBlock(processor, left, right);
    }
    EXPECT_NEAR(c.mRead(processor), c.mExpected, c.mTolerance) << c.mLabel;
}

INSTANTIATE_TEST_SUITE_P(Table, DecodeTest, ::testing::ValuesIn(kDecodeCases));

TEST(EngineParametersTest, CutoffRangeIs20HzTo20kHz)
{
    EXPECT_NEAR(EngineParameters::DecodeCutoffHz(0.0f), 20.0, 1e-9);
    // The 2 Hz allowed at the top is 0.01 % of 20 kHz; the bottom has to be met almost exactly.
    EXPECT_NEAR(EngineParameters::DecodeCutoffHz(1.0f), 20000.0, 2.0);
}

TEST(EngineParametersTest, ResonatorRanges)
{
    // The ranges of neighbouring bands overlap (340 to 450 Hz and 1500 to 1730 Hz), so the band
    // index matters as much as the value: the same frequency comes from different values in two
    // bands.
    const double lows[] = {60.0, 340.0, 1500.0};
    const double highs[] = {450.0, 1730.0, 7600.0};
    for (int band = 0; band < 3; ++band)
    {
        EXPECT_NEAR(EngineParameters::DecodeResonatorFrequency(band, 0.0f), lows[band], 1e-3);
        EXPECT_NEAR(EngineParameters::DecodeResonatorFrequency(band, 1.0f), highs[band],
                    highs[band] * 1e-3);
    }
    EXPECT_NEAR(EngineParameters::DecodeResonatorQ(0.0f), 0.67, 1e-9);
    EXPECT_NEAR(EngineParameters::DecodeResonatorQ(1.0f), 9.0, 0.01);
    EXPECT_NEAR(20 * std::log10(EngineParameters::DecodeResonatorGain(0.0f)), -72.0, 1e-9);
    EXPECT_NEAR(20 * std::log10(EngineParameters::DecodeResonatorGain(1.0f)), 6.0, 1e-9);
}

TEST(EngineParametersTest, StepDecodingAndClamping)
{
    // 1.0 * 19 is 19, one past the last step, and has to be held at 18; 0.5 * 19 is 9.5 and drops
    // to 9.
    EXPECT_EQ(EngineParameters::DecodeStep(1.0f, 19), 18);
    EXPECT_EQ(EngineParameters::DecodeStep(0.5f, 19), 9);
    EXPECT_EQ(EngineParameters::DecodeStep(0.0f, 4), 0);
    EXPECT_EQ(EngineParameters::Clamp(1.7f), 1.0f);
    EXPECT_EQ(EngineParameters::Clamp(-3.0f), 0.0f);
    // A NaN fails every ordered comparison, so a clamp that only tests for too low and too high
    // would let it through. It has to come out as 0.
    EXPECT_EQ(EngineParameters::Clamp(std::nanf("")), 0.0f);
}

namespace
{

// Runs the processor sample by sample (one-frame ramps) for `frames` frames.
void RunFrames(VeltraneProcessor& processor, int frames)
{
    float left[32];
    float right[32];
    // The count is rounded up to whole blocks: 529 frames take 17 blocks, which is 544 frames.
    // Timing checks built on this helper must allow for up to 31 extra frames.
    for (int i = 0; i < frames; i += 32)
    {
        Testing::ProcessBlock(processor, left, right);
    }
}

} // namespace

TEST(EngineParametersTest, UpperVolRampsToZeroInAbout16Point5Ms)
{
    // Two rates show that the ramp is timed in seconds: with a fixed number of frames it would end
    // more than twice as early at 96 kHz.
    for (float rate : {44100.0f, 96000.0f})
    {
        VeltraneProcessor processor;
        processor.SetSampleRate(&rate);
        processor.SetParameter(kUpperVol, 1.0f);
        // Lets the ramp up to full volume finish first, so that the ramp down starts from a known
        // gain of 1.
        RunFrames(processor, static_cast<int>(rate * 0.05f));
        ASSERT_NEAR(UpperSectionTestAccess::GetGain(
                        VeltraneProcessorTestAccess::GetUpperSection(processor)),
                    1.0, 1e-9);
        processor.SetParameter(kUpperVol, 0.0f);
        float stored = -1.0f;
        processor.GetParameter(kUpperVol, &stored);
        EXPECT_EQ(stored, 0.0f); // the target, not the ramp's position
        // After this run the ramp is 12.3 ms old at 44.1 kHz (12 ms at 96 kHz) and must still be
        // above zero. The next run brings it to about 18.9 ms (18 ms), past its end.
        RunFrames(processor, static_cast<int>(rate * 0.012f));
        EXPECT_GT(UpperSectionTestAccess::GetGain(
                      VeltraneProcessorTestAccess::GetUpperSection(processor)),
                  0.0);
        RunFrames(processor, static_cast<int>(rate * 0.006f));
        // Compared without tolerance: the ramp has to land on its target, not merely come close to
        // it.
        EXPECT_EQ(UpperSectionTestAccess::GetGain(
                      VeltraneProcessorTestAccess::GetUpperSection(processor)),
                  0.0)
            << rate;
    }
}

TEST(EngineParametersTest, EnsembleSwitchRampsToOnOrOff)
{
    VeltraneProcessor processor;
    // 0.4 lies just under the switching point and 0.5 on it. The amount heads for 0 or 1 only,
    // while GetParameter gives back the 0.4 that was set.
    processor.SetParameter(kEnsemble, 0.4f);
    RunFrames(processor, 44100);
    EXPECT_EQ(VeltraneProcessorTestAccess::GetEffectSettings(processor).mEnsembleAmount, 0.0);
    float stored = 0.0f;
    processor.GetParameter(kEnsemble, &stored);
    EXPECT_EQ(stored, 0.4f);
    processor.SetParameter(kEnsemble, 0.5f);
    RunFrames(processor, 4410); // 0.1 s into a 0.195 s ramp
    EXPECT_GT(VeltraneProcessorTestAccess::GetEffectSettings(processor).mEnsembleAmount, 0.3);
    EXPECT_LT(VeltraneProcessorTestAccess::GetEffectSettings(processor).mEnsembleAmount, 1.0);
    RunFrames(processor, 44100);
    EXPECT_EQ(VeltraneProcessorTestAccess::GetEffectSettings(processor).mEnsembleAmount, 1.0);
}

TEST(EngineParametersTest, VerbModelWaitsForVerbMix)
{
    VeltraneProcessor processor;
    processor.SetParameter(kVerbModel, 10.5f / 24);
    // -1 stands for no model chosen. The value set above is kept, and it takes effect when the mix
    // is raised below, without being set again.
    EXPECT_EQ(VeltraneProcessorTestAccess::GetEffectSettings(processor).mVerbModel, -1);
    processor.SetParameter(kVerbMix, 0.3f);
    EXPECT_EQ(VeltraneProcessorTestAccess::GetEffectSettings(processor).mVerbModel, 10);
    // With the mix already up, a new model is taken at once; no block has to run in between.
    processor.SetParameter(kVerbModel, 3.5f / 24);
    EXPECT_EQ(VeltraneProcessorTestAccess::GetEffectSettings(processor).mVerbModel, 3);
}

TEST(EngineParametersTest, SampleRateChangeReappliesStoredValues)
{
    VeltraneProcessor processor;
    // The values are set before the rate changes, because that order is what the test is about. A
    // coefficient left over from 44.1 kHz would be 1/11731.6 instead of 1/12769, far outside the
    // tolerance.
    processor.SetParameter(kUpperSus, 0.5f);
    processor.SetParameter(kFx1Type, 1.0f);
    const float rate = 48000.0f;
    ASSERT_TRUE(processor.SetSampleRate(&rate));
    EXPECT_NEAR(UpperSectionTestAccess::GetReleaseCoefficient(
                    VeltraneProcessorTestAccess::GetUpperSection(processor)),
                1.0 / (0.266 * 48000 + 1), 1e-15);
    EXPECT_EQ(VeltraneProcessorTestAccess::GetEffectSettings(processor).mFx1Type, 1);
}

TEST(EngineParametersTest, TempoSyncedIncrements)
{
    VeltraneProcessor processor;
    const float rate = 48000.0f;
    processor.SetSampleRate(&rate);
    processor.SetParameter(kArpRatio, 11.5f / 20); // 1/16 note
    processor.SetParameter(kArpSync, 1.0f);
    // Increments are per sample, so times the rate they are per second. At 120 bpm, the tempo in
    // force before a host gives one, a whole note lasts 2 s and a sixteenth 0.125 s, hence 8
    // steps.
    EXPECT_NEAR(BassSectionTestAccess::GetArpIncrement(
                    VeltraneProcessorTestAccess::GetBassSection(processor)) *
                    48000.0,
                8.0,
                1e-9);                             // 8 steps/s at 120 bpm
    processor.SetParameter(kLfoRatio, 11.5f / 19); // 1 cycle per beat
    processor.SetParameter(kLfoSync, 1.0f);
    EXPECT_NEAR(ModulationSectionTestAccess::GetIncrement(
                    VeltraneProcessorTestAccess::GetModulationSection(processor)) *
                    48000.0,
                2.0, 1e-9);

    // A new tempo from the host recomputes both; a tempo that is no number is ignored.
    float left[32];
    float right[32];
    // Only the tempo differs from the default block options. Both rates scale by 90/120: 8 becomes
    // 6 and 2 becomes 1.5.
    Testing::ProcessBlock(processor, left, right, {}, {.mTempo = 90.0f});
    EXPECT_NEAR(BassSectionTestAccess::GetArpIncrement(
                    VeltraneProcessorTestAccess::GetBassSection(processor)) *
                    48000.0,
                6.0, 1e-9);
    EXPECT_NEAR(ModulationSectionTestAccess::GetIncrement(
                    VeltraneProcessorTestAccess::GetModulationSection(processor)) *
                    48000.0,
                1.5, 1e-9);
    for (float bad : {std::nanf(""), -120.0f, 0.0f, INFINITY})
    {
        // The expected rate stays at 6, that of the last usable tempo, and does not fall back to
        // the 8 of 120 bpm. A tempo taken over unchecked could also spread NaN or infinity into
        // the samples.
        Testing::ProcessBlock(processor, left, right, {}, {.mTempo = bad});
        EXPECT_NEAR(BassSectionTestAccess::GetArpIncrement(
                        VeltraneProcessorTestAccess::GetBassSection(processor)) *
                        48000.0,
                    6.0, 1e-9);
        for (float sample : left)
        {
            ASSERT_TRUE(std::isfinite(sample));
        }
    }
}

namespace
{

struct OutputStageRampCase
{
    // Also serves as the test's name in the instantiation below, so it must be unique and made of
    // letters and digits, without spaces.
    const char* name;
    // Set after the first block, each a ramp that runs over the notes below.
    std::vector<std::pair<std::uint32_t, float>> ramps;
    // Set after 0.21 s, when the ramps above have ended.
    std::vector<std::pair<std::uint32_t, float>> later = {};
};

// Lets GoogleTest print a case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const OutputStageRampCase& c)
{
    return out << c.name;
}

// Kind 3 marks the notes that are to sound; the frame-by-frame render passes 0 for its filler
// events.
MidiEvent EventAt(int status, int note, int velocity, int offset, std::int64_t kind = 3)
{
    MidiEvent e{};
    e.mStatus = static_cast<std::uint8_t>(status);
    e.mData1 = static_cast<std::uint8_t>(note);
    e.mData2 = static_cast<std::uint8_t>(velocity);
    e.mSampleOffset = offset;
    e.mKind = kind;
    return e;
}

// Both channels of 0.47 s: keys pressed and released at offsets inside blocks while the ramps run.
// frameByFrame adds an ignored event at every frame, so that every stage runs one frame at a time.
std::vector<float> RenderUnderRamps(VeltraneProcessor& processor, const OutputStageRampCase& c,
                                    bool frameByFrame)
{
    const float rate = 48000.0f;
    processor.SetSampleRate(&rate);
    processor.SetParameter(kUpperTranspose, 0.5f);
    processor.SetParameter(kBassTranspose, 0.5f);
    // Sections for the bass and for the upper keys are all switched on, so that both kinds of
    // voices sound under the ramps.
    for (std::uint32_t section : {kContrabass, kCello, kViola, kViolin, kTrumpet, kHorn, kHumana})
    {
        processor.SetParameter(section, 1.0f);
    }
    processor.SetParameter(kUpperVol, 0.8f);
    processor.SetParameter(kBassVol, 0.8f);
    processor.SetParameter(kSplitMode, 1.0f);
    // Step 48 of 129 puts the split at key 47: the bass keys 36 to 38 lie below it and the upper
    // keys from 60 on lie above.
    processor.SetParameter(kBassSplit, 48.5f / 129);
    processor.SetParameter(kFx1Type, 1.0f); // chorus
    processor.SetParameter(kFx2Type, 1.0f); // digital delay
    processor.SetParameter(kEnsembleStereo, 1.0f);
    processor.SetParameter(kVibDepth, 0.4f);
    processor.SetParameter(kResMode, 1.0f);
    // Fixed starting points for the cases: a ramp to ensemble 1 or master 0.6 has a distance to
    // cover only because these begin at 0 and 0.8.
    processor.SetParameter(kEnsemble, 0.0f);
    processor.SetParameter(kMasterVol, 0.8f);
    std::vector<float> out;
    float left[32];
    float right[32];
    for (int b = 0; b < 700; ++b)
    {
        // Block 320 comes 319 blocks, or about 0.213 s, after the first ramps start, which is
        // longer than the ensemble's ramp of 0.195 s. The later settings therefore start from
        // values at rest.
        const auto* settings = b == 1 ? &c.ramps : (b == 320 ? &c.later : nullptr);
        for (std::size_t i = 0; settings != nullptr && i < settings->size(); ++i)
        {
            processor.SetParameter((*settings)[i].first, (*settings)[i].second);
        }
        std::vector<MidiEvent> events;
        if (b % 40 == 2)
        {
            // Two keys share offset 7 and one comes at 19, so the render has to split inside the
            // block. In block 2 the keys are 62, 69 and 38.
            events.push_back(EventAt(0x90, 60 + b % 7, 100, 7));
            events.push_back(EventAt(0x90, 67 + b % 5, 90, 7));
            events.push_back(EventAt(0x90, 36 + b % 3, 80, 19));
        }
        if (b % 40 == 30)
        {
            // b - 28 is the block in which the keys were pressed, so the same remainders name the
            // same keys: block 30 releases 62 and 38, pressed in block 2. Changing the press or
            // release block means changing the 28 too.
            events.push_back(EventAt(0x80, 60 + (b - 28) % 7, 0, 13));
            events.push_back(EventAt(0x80, 36 + (b - 28) % 3, 0, 31));
        }
        if (frameByFrame)
        {
            std::vector<MidiEvent> each;
            for (int f = 0; f < 32; ++f)
            {
                // The real events of a frame go in before its filler, which keeps the list sorted
                // by offset and keeps keys of the same frame in their order. Another order could
                // assign the voices differently and change the output for reasons unrelated to the
                // ramps.
                for (const MidiEvent& e : events)
                {
                    if (e.mSampleOffset == f)
                    {
                        each.push_back(e);
                    }
                }
                each.push_back(EventAt(0x90, 0, 0, f, 0));
            }
            events = each;
        }
        Testing::ProcessBlock(processor, left, right, events);
        // The channels alternate in runs of 32 samples. The layout is free, since the renders are
        // only compared with each other and searched for a peak.
        out.insert(out.end(), left, left + 32);
        out.insert(out.end(), right, right + 32);
    }
    return out;
}

class OutputStageRampTest : public ::testing::TestWithParam<OutputStageRampCase>
{
};

} // namespace

// While only the output stage's ramps run, the voices render up to the next event at once; the
// output is bit for bit that of every stage going frame by frame. A ramp of something the voices
// read keeps them frame by frame.
TEST_P(OutputStageRampTest, RendersTheBitsOfFrameByFrame)
{
    // An engine seeds its generator with the clock's second when it is made: both are made within
    // one second, so that they start from the same phases.
    std::unique_ptr<VeltraneProcessor> first;
    std::unique_ptr<VeltraneProcessor> second;
    // If the second turns while the two are being made, both are thrown away and made again. The
    // renders come after the loop because only the moment of construction decides the seed.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        const std::time_t before = std::time(nullptr);
        first = std::make_unique<VeltraneProcessor>();
        second = std::make_unique<VeltraneProcessor>();
        if (std::time(nullptr) == before)
        {
            break;
        }
    }
    const std::vector<float> ahead = RenderUnderRamps(*first, GetParam(), false);
    const std::vector<float> reference = RenderUnderRamps(*second, GetParam(), true);
    // Checked first and fatally, since memcmp reads as many bytes from the second vector as the
    // first one holds.
    ASSERT_EQ(ahead.size(), reference.size());
    // Comparing bytes is stricter than comparing floats: it tells 0.0 from -0.0, and a NaN does
    // not count as different from itself.
    EXPECT_EQ(std::memcmp(ahead.data(), reference.data(), ahead.size() * sizeof(float)), 0);
    // Two silent renders would match as well, so the comparison means something only if there is
    // sound.
    float peak = 0.0f;
    for (float s : ahead)
    {
        peak = std::max(peak, std::abs(s));
    }
    EXPECT_GT(peak, 1e-4f); // the keys sound
}

// The first three cases ramp the output stage alone and so exercise rendering the voices ahead.
// The other four add a ramp of something the voices read, where the engine has to go back to
// single frames. A newly added ramped parameter belongs in one of these two groups.
INSTANTIATE_TEST_SUITE_P(
    Ramps, OutputStageRampTest,
    ::testing::ValuesIn(std::vector<OutputStageRampCase>{
        {"Ensemble", {{kEnsemble, 1.0f}}},
        {"EnsembleOnThenOffWithMaster",
         {{kEnsemble, 1.0f}, {kMasterVol, 0.6f}},
         {{kEnsemble, 0.0f}, {kMasterVol, 0.7f}}},
        {"MasterAndEffectMixes", {{kMasterVol, 0.6f}, {kFx1Mix, 0.6f}, {kFx2Mix, 0.5f}}},
        {"EnsembleWithUpperVol", {{kEnsemble, 1.0f}, {kUpperVol, 0.3f}}},
        {"EnsembleWithCrescendo", {{kEnsemble, 1.0f}, {kCrescendo, 0.9f}}},
        {"EnsembleWithResonatorGain", {{kEnsemble, 1.0f}, {kResGain1, 0.9f}}},
        {"EnsembleWithBassVolAndResonance", {{kEnsemble, 1.0f}, {kBassVol, 0.2f}, {kVcfRes, 0.7f}}},
    }),
    [](const auto& each) { return std::string(each.param.name); });
