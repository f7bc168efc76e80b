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
    EXPECT_EQ(ladder.Process(0.0, 0.01, 3.0), 0.0);
    EXPECT_TRUE(ladder.IsAtRest());
    ladder.Process(0.01, 0.01, 3.0);
    EXPECT_FALSE(ladder.IsAtRest());
    // The ring-out of an input goes on with a zero input.
    double energy = 0.0;
    for (int i = 0; i < 64; ++i)
    {
        const double y = ladder.Process(0.0, 0.01, 3.0);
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
        ASSERT_EQ(section.Sample(0.0, (i % 7) / 7.0), 0.0);
    }
    // A note's signal still comes through the same section afterwards.
    double energy = 0.0;
    for (int i = 0; i < 256; ++i)
    {
        const double y = section.Sample(i % 64 < 32 ? 0.5 : -0.5, 0.5);
        energy += y * y;
    }
    EXPECT_GT(energy, 0.0);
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
        const int frames = 1 + (stretch * 5) % 32;
        // The note sounds from stretch 500 to 3000, with silent gaps.
        const bool sounding = stretch >= 500 && stretch < 3000 && stretch % 50 != 0;
        for (int i = 0; i < frames; ++i, ++n)
        {
            input[i] = sounding ? 0.3 * std::sin(0.01 * n) : 0.0;
            modulation[i] = 0.5 + 0.5 * std::sin(0.0003 * n);
        }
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
