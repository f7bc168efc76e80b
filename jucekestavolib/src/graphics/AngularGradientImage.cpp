/*
 * Turns a colour or gradient into the fill that the next drawing call on the graphics context
 * uses. SetShapeFill chooses between plain colour and gradient, and SetFill hands linear and
 * radial gradients straight to JUCE. For an angular one, SetFill works out a resolution, lets
 * Render redraw the kept image if its key has changed, and sets that image as a tiled fill. Render
 * colours each pixel by passing its centre through SweepPosition.
 */
#include "graphics/AngularGradientImage.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr int kLookupEntries = 1024;
constexpr float kTwoPi = 6.283185307179586f;
} // namespace

float AngularGradientImage::SweepPosition(juce::Point<float> centre, juce::Point<float> start,
                                          juce::Point<float> point)
{
    // Angles are measured from straight up, clockwise on the screen (y grows downwards).
    const float angle = std::atan2(point.x - centre.x, centre.y - point.y);
    const float startAngle = std::atan2(start.x - centre.x, centre.y - start.y);
    float position = (angle - startAngle) / kTwoPi;
    // Subtracting the floor wraps negative turns: with the start straight up, a point directly
    // left gives -0.25, which becomes 0.75.
    position -= std::floor(position);
    // A tiny negative turn can round up to exactly 1 after the wrap; it counts as 0, the start of
    // the sweep.
    return position >= 1.0f ? 0.0f : position;
}

bool AngularGradientImage::SetShapeFill(juce::Graphics& g, bool useGradient, juce::Colour colour,
                                        const Gradient& gradient,
                                        juce::Rectangle<float> shapeRectangle,
                                        juce::Rectangle<float> paintedArea)
{
    if (useGradient)
    {
        SetFill(g, gradient.ToColourGradient(shapeRectangle, colour), paintedArea);
        return true;
    }
    if (colour.getAlpha() == 0)
    {
        return false;
    }
    g.setColour(colour);
    return true;
}

void AngularGradientImage::SetFill(juce::Graphics& g, const ColourGradientFill& fill,
                                   juce::Rectangle<float> area)
{
    if (fill.mKind != GradientType::Angular)
    {
        g.setGradientFill(fill.mGradient);
        return;
    }
    if (area.isEmpty() || !area.isFinite())
    {
        // The transparent fill replaces whatever fill was set before, and returning here keeps an
        // unusable size out of the image dimensions.
        g.setColour(juce::Colours::transparentBlack);
        return;
    }
    float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (!(scale > 0.0f) || !std::isfinite(scale))
    {
        scale = 1.0f;
    }
    const double pixels = static_cast<double>(area.getWidth()) * area.getHeight() * scale * scale;
    if (pixels > kMaxPixels)
    {
        // The square root is needed because the scale applies to both sides: 8192 by 8192 pixels
        // is four times the limit, so the scale halves.
        scale *= static_cast<float>(std::sqrt(kMaxPixels / pixels));
    }
    // A margin of two pixels: the image fill tiles, so the anti-aliased fringe must not reach
    // across to the opposite edge.
    const juce::Rectangle<float> rendered = area.expanded(2.0f / scale);
    if (mImage.isNull() || !(mGradient == fill.mGradient) || mArea != rendered || mScale != scale)
    {
        Render(fill.mGradient, rendered, scale);
    }
    // The transform takes image pixels back to user coordinates; scaling comes first because the
    // offset is already in user units.
    g.setFillType(juce::FillType(
        mImage,
        juce::AffineTransform::scale(1.0f / mScale).translated(rendered.getX(), rendered.getY())));
}

void AngularGradientImage::Render(const juce::ColourGradient& gradient, juce::Rectangle<float> area,
                                  float scale)
{
    mGradient = gradient;
    mArea = area;
    mScale = scale;
    const int width = std::max(1, static_cast<int>(std::ceil(area.getWidth() * scale)));
    const int height = std::max(1, static_cast<int>(std::ceil(area.getHeight() * scale)));
    // The image is not cleared, since the loops below write every pixel.
    mImage = juce::Image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());

    juce::PixelARGB lookup[kLookupEntries];
    gradient.createLookupTable(lookup, kLookupEntries);
    const juce::Point<float> centre = gradient.point1;
    const juce::Point<float> start = gradient.point2;

    const juce::Image::BitmapData data(mImage, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        // Samples at pixel centres: at scale 2 the first row lies 0.25 units below the area's top.
        const float py = area.getY() + (static_cast<float>(y) + 0.5f) / scale;
        for (int x = 0; x < width; ++x)
        {
            const float px = area.getX() + (static_cast<float>(x) + 0.5f) / scale;
            const float position = SweepPosition(centre, start, {px, py});
            const int index = juce::jlimit(0, kLookupEntries - 1,
                                           juce::roundToInt(position * (kLookupEntries - 1)));
            *reinterpret_cast<juce::PixelARGB*>(data.getPixelPointer(x, y)) = lookup[index];
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
