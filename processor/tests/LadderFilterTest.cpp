/*
 * Checks the ladder filter and the section around it for exact results, not approximate ones.
 * Silence into a resting filter must give exactly zero, and the faster forms (paired saturation,
 * whole stretches) must give the same bits as the plain one-value forms. The comparisons run a
 * reference and the tested form side by side from equal state, so both need the same calls in the
 * same order; one extra sample on either side would make every later comparison meaningless.
 */
#include "LadderFilter.h"

#include "FilterSection.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace Kestavo::Processor
{
namespace
{

TEST(LadderFilterTest, RestsUntilAnInputMovesItAndRunsOnAfterwards)
{
    LadderFilter ladder;
    EXPECT_TRUE(ladder.IsAtRest());
    // A zero input must not disturb the rest state, whereas the 0.01 below ends it.
    EXPECT_EQ(ladder.Process(0.0, 0.01, 3.0), 0.0);
    EXPECT_TRUE(ladder.IsAtRest());
    ladder.Process(0.01, 0.01, 3.0);
    EXPECT_FALSE(ladder.IsAtRest());
    // The ring-out of an input goes on with a zero input.
    double energy = 0.0;
    for (int i = 0; i < 64; ++i)
    {
        const double y = ladder.Process(0.0, 0.01, 3.0);
        // Squares are summed because the ringing swings around zero and plain values could cancel
        // out.
        energy += y * y;
    }
    EXPECT_GT(energy, 0.0);
    ladder.Clear();
    EXPECT_TRUE(ladder.IsAtRest());
}

TEST(LadderFilterTest, SilentSectionAtRestGivesExactZeroWhateverTheModulation)
{
    FilterSection section;
    section.SetSampleRate(48000.0);
    section.SetResonanceFromValue(0.8f);
    section.StartCutoffForNote(45);
    for (int i = 0; i < 256; ++i)
    {
        // The modulation steps through seven values from 0 to 6/7, so a moving cutoff must not
        // turn silence into even a tiny output.
        ASSERT_EQ(section.Sample(0.0, (i % 7) / 7.0), 0.0);
    }
    // A note's signal still comes through the same section afterwards.
    double energy = 0.0;
    for (int i = 0; i < 256; ++i)
    {
        // A square wave with a 64-sample period, 750 Hz at 48000 Hz, proves that the long silence
        // did not leave the section stuck at zero.
        const double y = section.Sample(i % 64 < 32 ? 0.5 : -0.5, 0.5);
        energy += y * y;
    }
    EXPECT_GT(energy, 0.0);
}

TEST(LadderFilterTest, PairedSaturationGivesTheBitsOfOneAtATime)
{
    // Around zero, the polynomial's range, both clamps, huge, tiny and subnormal values, signed
    // zeros and a NaN.
    const double values[] = {0.0,   -0.0,  1e-300, -4.9e-324, 1e-9,   0.001,  -0.013,
                             0.026, 0.051, -0.052, 0.07,      0.1,    -0.15,  0.2,
                             1.0,   -3.5,  1e6,    -1e300,    0.0519, 0.0521, -0.0999,
                             0.3,   -0.25, 0.009,  NAN};
    for (const double a : values)
    {
        // All 625 ordered pairs are tried, so each value takes both places and meets partners from
        // other ranges; a result that depends on its partner would show.
        for (const double b : values)
        {
            double pairedA = 0.0;
            double pairedB = 0.0;
            LadderFilter::SaturatePair(a, b, pairedA, pairedB);
            const double singleA = LadderFilter::Saturate(a);
            const double singleB = LadderFilter::Saturate(b);
            // Compares bytes because == would accept -0.0 for 0.0 and would reject a NaN that
            // matches itself.
            ASSERT_EQ(std::memcmp(&pairedA, &singleA, sizeof(double)), 0) << a << ", " << b;
            ASSERT_EQ(std::memcmp(&pairedB, &singleB, sizeof(double)), 0) << a << ", " << b;
        }
    }
}

TEST(LadderFilterTest, ProcessGivesTheBitsOfItsStepsOneAtATime)
{
    // The stages as the filter defines them, each saturation on its own.
    LadderFilter ladder;
    double stage[4] = {};
    // Three entries suffice: the saturation of the fourth stage is taken afresh from lastBefore
    // for each sample.
    double saturated[3] = {};
    for (int i = 0; i < 4000; ++i)
    {
        const double input = 0.03 * std::sin(0.013 * i) + (i % 97 < 40 ? 0.02 : -0.015);
        // The gain sweeps between 0.001 and 0.007, so the comparison covers a moving cutoff.
        const double stageGain = 0.004 + 0.003 * std::sin(0.001 * i);
        const double feedback = 3.6;
        const double lastBefore = stage[3];
        const double c = LadderFilter::Saturate(input - feedback * lastBefore);
        // The order matters: each stage subtracts its own saturation from the previous sample but
        // takes the one just computed by the stage before it. Updating saturated[0] earlier would
        // change the result.
        stage[0] += stageGain * (c - saturated[0]);
        saturated[0] = LadderFilter::Saturate(stage[0]);
        stage[1] += stageGain * (saturated[0] - saturated[1]);
        saturated[1] = LadderFilter::Saturate(stage[1]);
        stage[2] += stageGain * (saturated[1] - saturated[2]);
        saturated[2] = LadderFilter::Saturate(stage[2]);
        stage[3] += stageGain * (saturated[2] - LadderFilter::Saturate(lastBefore));
        const double y = ladder.Process(input, stageGain, feedback);
        ASSERT_EQ(std::memcmp(&y, &stage[3], sizeof(double)), 0) << "sample " << i;
    }
}

// The filter's stretch form against Sample per sample: silent stretches into a resting ladder, a
// note's signal, its envelope's attack and release between stretches, bit for bit.
TEST(LadderFilterTest, StretchOfTheFilterEqualsItsSamplesBitForBit)
{
    FilterSection reference;
    reference.SetSampleRate(48000.0);
    reference.SetCutoffValue(0.4f);
    reference.SetResonanceFromValue(0.6f);
    reference.SetAttackFromValue(0.1f);
    reference.SetReleaseFromValue(0.1f);
    reference.SetEnvelopeDepth(0.7);
    // Copied only after all settings are made and before any sample runs, so both start from the
    // same state.
    FilterSection stretched = reference;
    double input[32];
    double modulation[32];
    double out[32];
    int n = 0;
    for (int stretch = 0; stretch < 4000; ++stretch)
    {
        if (stretch == 500)
        {
            reference.StartCutoffForNote(40);
            stretched.StartCutoffForNote(40);
            reference.TriggerEnvelope();
            stretched.TriggerEnvelope();
        }
        if (stretch == 2500)
        {
            reference.ReleaseEnvelope();
            stretched.ReleaseEnvelope();
        }
        // Since 5 and 32 share no factor, any 32 consecutive stretches use each length from 1 to
        // 32 once: stretch 0 has 1 frame, stretch 1 has 6.
        const int frames = 1 + (stretch * 5) % 32;
        // The note sounds from stretch 500 to 3000, with silent gaps.
        const bool sounding = stretch >= 500 && stretch < 3000 && stretch % 50 != 0;
        for (int i = 0; i < frames; ++i, ++n)
        {
            input[i] = sounding ? 0.3 * std::sin(0.01 * n) : 0.0;
            modulation[i] = 0.5 + 0.5 * std::sin(0.0003 * n);
        }
        // Every third stretch passes no input at all, which must equal feeding zeros to the
        // reference.
        stretched.SampleStretch(stretch % 3 == 0 ? nullptr : input, modulation, 0, frames, out);
        for (int i = 0; i < frames; ++i)
        {
            const double expected =
                reference.Sample(stretch % 3 == 0 ? 0.0 : input[i], modulation[i]);
            ASSERT_EQ(std::memcmp(&expected, &out[i], sizeof(double)), 0)
                << "stretch " << stretch << " frame " << i;
        }
    }
}

} // namespace
} // namespace Kestavo::Processor
