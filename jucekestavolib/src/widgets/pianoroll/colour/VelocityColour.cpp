/*
 * Shades a note colour for its velocity in two HSB passes, saturation first and then brightness.
 */
#include "widgets/pianoroll/colour/VelocityColour.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
juce::Colour VelocityColour::Shade(juce::Colour noteColour, float velocity, float saturationFloor)
{
    // At velocity 0.5 and floor 0.2 this factor is 0.6 and the brightness factor 0.8.
    const float saturationFactor = (1.0f - saturationFloor) * velocity + saturationFloor;
    const float brightnessFactor = 0.4f * velocity + 0.6f;

    float hue = 0.0f;
    float saturation = 0.0f;
    float brightness = 0.0f;
    noteColour.getHSB(hue, saturation, brightness);
    // The cap matters for velocities above 1, where the factor exceeds 1.
    const juce::Colour paler(hue, std::min(saturation * saturationFactor, 1.0f), brightness,
                             noteColour.getAlpha());

    paler.getHSB(hue, saturation, brightness);
    return juce::Colour(hue, saturation, std::min(brightness * brightnessFactor, 1.0f),
                        paler.getAlpha());
}
} // namespace Kestavo::JuceKestavoLib
