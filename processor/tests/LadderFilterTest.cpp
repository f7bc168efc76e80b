#include "LadderFilter.h"

#include "FilterSection.h"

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

} // namespace
} // namespace Kestavo::Processor
