/*
 * Checks the velocity shading of both rolls through one table of function pointers, so each
 * property is tested with either saturation floor. The tests cover the two ends of the velocity
 * range, greys, and the steady fall in between, with tolerances for 8-bit rounding.
 */
#include "widgets/pianoroll/colour/VelocityColour.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using Shader = juce::Colour (*)(juce::Colour, float);

struct Roll
{
    const char* name;
    Shader shade;
    // Written out as a number in the table instead of taken from the class constants, so a changed
    // floor makes the test fail.
    float saturationAtZero;
};

const Roll kRolls[] = {
    {"piano roll", &VelocityColour::ForPianoRoll, 0.2f},
    {"velocity roll", &VelocityColour::ForVelocityRoll, 0.3f},
};

// The 8-bit round trips through HSB move a channel by one step at most.
constexpr int kChannelSteps = 1;

// Colour channels may be off by the rounding step, but alpha must match exactly because shading
// passes it through.
void ExpectNear(juce::Colour actual, juce::Colour expected, const char* what)
{
    EXPECT_LE(std::abs(actual.getRed() - expected.getRed()), kChannelSteps) << what;
    EXPECT_LE(std::abs(actual.getGreen() - expected.getGreen()), kChannelSteps) << what;
    EXPECT_LE(std::abs(actual.getBlue() - expected.getBlue()), kChannelSteps) << what;
    EXPECT_EQ(actual.getAlpha(), expected.getAlpha()) << what;
}

// Covers opaque and half-transparent colours, a grey without saturation, and a white whose alpha
// is 0.
const juce::Colour kColours[] = {juce::Colour(0xff3080d0), juce::Colour(0xffff4040),
                                 juce::Colour(0x80204060), juce::Colour(0xff202020),
                                 juce::Colour(0x00ffffff)};

TEST(VelocityColourTest, FullVelocityKeepsTheColour)
{
    for (const Roll& roll : kRolls)
    {
        for (const juce::Colour colour : kColours)
        {
            // At velocity 1 both factors come to 1 whatever the floor, so the input colour itself
            // is the expected value.
            ExpectNear(roll.shade(colour, 1.0f), colour, roll.name);
        }
    }
}

TEST(VelocityColourTest, ZeroVelocityScalesSaturationAndBrightness)
{
    for (const Roll& roll : kRolls)
    {
        for (const juce::Colour colour : kColours)
        {
            const juce::Colour shaded = roll.shade(colour, 0.0f);
            // Two 8-bit steps of slack, since the colour is rounded after each of the two passes.
            EXPECT_NEAR(shaded.getSaturation(), colour.getSaturation() * roll.saturationAtZero,
                        2.0f / 255.0f)
                << roll.name;
            EXPECT_NEAR(shaded.getBrightness(), colour.getBrightness() * 0.6f, 2.0f / 255.0f)
                << roll.name;
            EXPECT_EQ(shaded.getAlpha(), colour.getAlpha()) << roll.name;
        }
    }
}

TEST(VelocityColourTest, GreyStaysGreyAndOnlyDarkens)
{
    const juce::Colour grey(0xc0a0a0a0);
    for (const Roll& roll : kRolls)
    {
        for (const float velocity : {0.0f, 0.25f, 0.5f, 1.0f})
        {
            const juce::Colour shaded = roll.shade(grey, velocity);
            EXPECT_EQ(shaded.getRed(), shaded.getGreen()) << roll.name;
            EXPECT_EQ(shaded.getRed(), shaded.getBlue()) << roll.name;
            EXPECT_EQ(shaded.getAlpha(), grey.getAlpha()) << roll.name;
            // Saturation 0 stays 0 when scaled, so just the brightness factor shows: 0xa0 is 160,
            // which gives 96 at velocity 0 and 128 at 0.5.
            EXPECT_NEAR(shaded.getRed(), 0xa0 * (0.4f * velocity + 0.6f), 1.0f) << roll.name;
        }
    }
}

TEST(VelocityColourTest, SofterNotesAreNeverBrighterOrMoreSaturated)
{
    for (const Roll& roll : kRolls)
    {
        const juce::Colour colour(0xff3080d0);
        juce::Colour louder = roll.shade(colour, 1.0f);
        // Starts at 0.9 because the shade at 1.0 is already in louder; the last step, -1, stands
        // for the negative velocity.
        for (int step = 9; step >= -1; --step)
        {
            // The velocity roll passes (byte - 1) / 127, so a byte of 0 gives a small negative.
            const float velocity = step < 0 ? -1.0f / 127.0f : float(step) / 10.0f;
            const juce::Colour softer = roll.shade(colour, velocity);
            EXPECT_LE(softer.getBrightness(), louder.getBrightness() + 1.0f / 255.0f) << roll.name;
            EXPECT_LE(softer.getSaturation(), louder.getSaturation() + 2.0f / 255.0f) << roll.name;
            // Each shade is compared with its direct neighbour, so a rise anywhere along the scale
            // shows up, not just one between the ends.
            louder = softer;
        }
    }
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
