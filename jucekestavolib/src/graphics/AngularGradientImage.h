#pragma once

#include "graphics/Gradient.h"

#include <juce_graphics/juce_graphics.h>

namespace Kestavo::JuceKestavoLib
{
/**
 * Paints gradient fills, angular ones included. Linear and radial gradients use JUCE's own fill.
 * An angular gradient is rendered into an ARGB image from the gradient's lookup table, over the
 * area to be painted at the context's physical pixel scale, and filled as an image, which JUCE's
 * software and OpenGL renderers both draw. The last image is kept and reused while the gradient,
 * the area and the scale stay the same. @thread message
 */
class AngularGradientImage
{
public:
    /** Images hold at most this many pixels; a larger area is rendered at a lower resolution. */
    static constexpr int kMaxPixels = 4096 * 4096;

    /** Sets the graphics fill for painting inside `area` (the bounds of the outline that will be
        filled, in the graphics' user coordinates). */
    void SetFill(juce::Graphics& g, const ColourGradientFill& fill, juce::Rectangle<float> area);

    /**
     * The fill of a fill or stroke drawable: with the gradient on, the gradient over the shape's
     * rectangle with the colour as base; otherwise the colour. False (and nothing set) when a
     * colour with alpha 0 would paint nothing.
     */
    bool SetShapeFill(juce::Graphics& g, bool useGradient, juce::Colour colour,
                      const Gradient& gradient, juce::Rectangle<float> shapeRectangle,
                      juce::Rectangle<float> paintedArea);

    /** The sweep's position (0..1) of a point: the clockwise angle around `centre` from the
        direction of `start`, as a share of a full turn. */
    static float SweepPosition(juce::Point<float> centre, juce::Point<float> start,
                               juce::Point<float> point);

    const juce::Image& GetImage() const { return mImage; }

private:
    void Render(const juce::ColourGradient& gradient, juce::Rectangle<float> area, float scale);

    juce::ColourGradient mGradient;
    juce::Rectangle<float> mArea;
    float mScale = 0.0f;
    juce::Image mImage;
};
} // namespace Kestavo::JuceKestavoLib
