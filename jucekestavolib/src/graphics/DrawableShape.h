#pragma once

#include <cstdint>
#include <juce_graphics/juce_graphics.h>

namespace Kestavo::JuceKestavoLib
{
/**
 * A shape to fill or stroke: a rectangle, the ellipse inscribed in it, or a path. For every kind
 * the rectangle decides whether anything is drawn (an empty one draws nothing) and is the area a
 * gradient spans.
 */
struct DrawableShape
{
    enum Kind : int32_t
    {
        Rectangle = 0,
        Ellipse = 1,
        PathShape = 2,
    };

    int32_t mKind = Rectangle;
    juce::Path mPath;
    juce::Rectangle<float> mRectangle;

    static DrawableShape FromRectangle(juce::Rectangle<float> rectangle)
    {
        return {Rectangle, {}, rectangle};
    }

    /** The path for a path shape, the rectangle's path for a rectangle, else the inscribed
        ellipse. */
    juce::Path ToPath() const;
};
} // namespace Kestavo::JuceKestavoLib
