#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib
{
/**
 * The button background of the developer tools' windows: the colour's saturation times 1.3
 * while the button or a child has the keyboard focus (0.9 otherwise), half its alpha while the
 * button is disabled, contrasted by 0.2 when down or 0.05 when highlighted; a plain rectangle
 * inset by half a pixel, or, for a button connected on its left or right, one with 6-pixel
 * rounded corners on the free side; a 1-pixel outline in the combo-box outline colour.
 * @thread message
 */
void DrawFlatButtonBackground(juce::Graphics& g, juce::Button& button,
                              const juce::Colour& backgroundColour, bool isHighlighted,
                              bool isDown);
} // namespace Kestavo::JuceKestavoLib
