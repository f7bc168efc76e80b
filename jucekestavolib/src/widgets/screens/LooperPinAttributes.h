#pragma once

#include "xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The look and rules of the loop pins of an editor with a loop, and the painting of its loop
 * band. The editor that holds it sets these defaults before reading its GUI XML element.
 * @thread message
 */
class LooperPinAttributes
{
public:
    /**
     * "pin-size", "pin-color", "loop-color", "support-empty-loop", "loop-on-last-point" and
     * "pin-line-size" from the element or its predefined style; an absent one keeps its value.
     */
    void ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    /**
     * The loop band from the start pin's left edge to the end pin's right edge (the end pin's x
     * plus the start pin's width), from half a pin below top down over height, in the loop
     * colour; then the two pin lines and the pins' triangles pointing into the loop, in the pin
     * colour. Pixels are those of the pins' parent.
     */
    void Paint(const juce::Component& startPin, const juce::Component& endPin, juce::Graphics& g,
               int height, int top) const;

    /** Side of the square pins as a fraction of the editor's height. */
    float mPinSize = 0.07f;
    juce::Colour mPinColour{0xFFFFFFFFu};
    juce::Colour mLoopColour{0xFFFF0000u};
    /** The loop start may be the sustain point itself. */
    bool mSupportEmptyLoop = false;
    /** The sustain point may be the last point. */
    bool mLoopOnLastPoint = false;
    /** Thickness of the pin lines, pixels. */
    float mPinLineSize = 1.77f;
};
} // namespace Kestavo::JuceKestavoLib
