#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Kestavo::JuceKestavoLib
{
/**
 * The shade a roll paints a note in: the roll's note colour made paler and darker as the velocity
 * falls. The piano roll and the velocity roll differ only in how pale a soft note gets.
 */
class VelocityColour
{
public:
    /** Saturation left at velocity 0 by the piano roll. */
    static constexpr float kPianoRollSaturationFloor = 0.2f;

    /** Saturation left at velocity 0 by the velocity roll. */
    static constexpr float kVelocityRollSaturationFloor = 0.3f;

    /**
     * `noteColour` shaded for `velocity` (0 softest, 1 loudest): its saturation times
     * (1 - floor) × v + floor, then its brightness times 0.4 × v + 0.6, each product at most 1;
     * hue and alpha are kept. The brightness step works on the 8-bit colour the saturation step
     * produced. Allocates nothing. @thread message
     */
    static juce::Colour Shade(juce::Colour noteColour, float velocity, float saturationFloor);

    /** Shade() with the piano roll's floor. @thread message */
    static juce::Colour ForPianoRoll(juce::Colour noteColour, float velocity)
    {
        return Shade(noteColour, velocity, kPianoRollSaturationFloor);
    }

    /** Shade() with the velocity roll's floor. @thread message */
    static juce::Colour ForVelocityRoll(juce::Colour noteColour, float velocity)
    {
        return Shade(noteColour, velocity, kVelocityRollSaturationFloor);
    }
};
} // namespace Kestavo::JuceKestavoLib
