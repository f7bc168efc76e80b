/*
 * Turns a row of point centres into two paths, the stroke along the points and the filled area
 * beneath them, and paints both. PointCurve holds the paths together with the design height and
 * point size. TakeDesignSize or AdoptHeight sets the reference height, Rebuild refreshes the paths
 * after a change, and Paint draws the last ones built. Path coordinates are already in current
 * pixels, so at paint time only the stroke and glow sizes are scaled.
 */
#include "widgets/curves/CurvePaths.h"

#include "lookandfeel/ALookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Both sizes apply at the design height; PaintCurvePaths multiplies them by the current scale.
constexpr float kStrokeThickness = 3.0f;
constexpr float kGlowSize = 30.0f;
} // namespace

bool BuildCurvePaths(const CurveGeometry& geometry, juce::Path& stroke, juce::Path& fill)
{
    const std::vector<juce::Point<int>>& centres = geometry.mCentres;
    if (centres.empty())
    {
        return false;
    }
    const auto height = static_cast<float>(geometry.mHeight);
    const auto width = static_cast<float>(geometry.mWidth);
    if (geometry.mGapSize >= 1)
    {
        const float designHeight =
            geometry.mDesignHeight > 0 ? static_cast<float>(geometry.mDesignHeight) : height;
        // The gap follows the height and is cut to whole pixels: 10 at design height 200 becomes
        // 12 at height 250. An unknown design height counts as the current one, which leaves the
        // gap unscaled.
        const float gap =
            designHeight > 0.0f
                ? std::trunc(static_cast<float>(geometry.mGapSize) * height / designHeight)
                : static_cast<float>(geometry.mGapSize);
        // Built apart from the output, so that a false return leaves the caller's stroke and fill
        // untouched.
        juce::Path segments;
        bool any = false;
        for (size_t i = 1; i < centres.size(); ++i)
        {
            const auto x0 = static_cast<float>(centres[i - 1].x);
            const auto y0 = static_cast<float>(centres[i - 1].y);
            const auto x1 = static_cast<float>(centres[i].x);
            const auto y1 = static_cast<float>(centres[i].y);
            const float length = std::hypot(x1 - x0, y1 - y0);
            // Points on the same spot have no direction, and the divisions below would be by zero.
            if (length == 0.0f)
            {
                continue;
            }
            // Moves both ends inwards along the segment. From (0, 0) to (30, 40) the length is 50,
            // so a gap of 10 gives the offset (6, 8) and a line from (6, 8) to (24, 32).
            const float ux = gap * (x1 - x0) / length;
            const float uy = gap * (y1 - y0) / length;
            segments.startNewSubPath(std::trunc(x0 + ux), std::trunc(y0 + uy));
            segments.lineTo(std::trunc(x1 - ux), std::trunc(y1 - uy));
            any = true;
        }
        if (!any)
        {
            return false;
        }
        stroke.swapWithPath(segments);
    }
    else
    {
        stroke.clear();
        stroke.startNewSubPath(centres.front().toFloat());
        for (size_t i = 1; i < centres.size(); ++i)
        {
            stroke.lineTo(centres[i].toFloat());
        }
    }

    // The fill ignores the gaps. It runs level from the left edge to the first centre and from the
    // last centre to the right edge, so it spans the full width even when the end points stand
    // further in.
    fill.clear();
    fill.startNewSubPath(0.0f, height);
    fill.lineTo(0.0f, static_cast<float>(centres.front().y));
    for (const juce::Point<int>& centre : centres)
    {
        fill.lineTo(centre.toFloat());
    }
    fill.lineTo(width, static_cast<float>(centres.back().y));
    fill.lineTo(width, height);
    fill.closeSubPath();
    return true;
}

void PaintCurvePaths(juce::Graphics& g, const juce::Path& stroke, const juce::Path& fill,
                     juce::Colour colour, float scale, int height)
{
    ALookAndFeel::GetInstance().StrokePathWithGlow(g, stroke, kStrokeThickness * scale,
                                                   kGlowSize * scale, colour);
    if (g.getClipBounds().isEmpty() || fill.isEmpty())
    {
        return;
    }
    // Half the colour's own alpha, rounded: 200 gives 100.
    const auto halfAlpha = static_cast<uint8_t>(
        std::min(255.0f, std::nearbyint(static_cast<float>(colour.getAlpha()) * 0.5f)));
    // The gradient spans the whole height, not the distance below the curve, so the fill under a
    // low point starts out fainter than under a high one.
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(halfAlpha), 0.0f, 0.0f,
                                           colour.withAlpha(uint8_t{0}), 0.0f,
                                           static_cast<float>(height), false));
    g.fillPath(fill);
}

PointCurve::PointCurve(int32_t gapSize, int32_t defaultPointSize)
    : mGapSize(gapSize)
    , mDefaultPointSize(defaultPointSize)
    , mPointSize(defaultPointSize)
{
}

void PointCurve::TakeDesignSize(juce::Rectangle<int> bounds, const juce::Image& pointImage)
{
    mLastBounds = bounds;
    mDesignHeight = bounds.getHeight();
    // Only the image's width counts, as points are square.
    mPointSize = pointImage.isValid() ? pointImage.getWidth() : mDefaultPointSize;
}

void PointCurve::AdoptHeight(int32_t height)
{
    // The first positive height becomes the reference if none was known; later calls change
    // nothing.
    if (mDesignHeight <= 0 && height > 0)
    {
        mDesignHeight = height;
    }
}

float PointCurve::Scale(int32_t height) const
{
    return mDesignHeight > 0 ? static_cast<float>(height) / static_cast<float>(mDesignHeight)
                             : 1.0f;
}

int32_t PointCurve::ScaledPointSize(int32_t height) const
{
    if (mDesignHeight <= 0)
    {
        return mPointSize;
    }
    // The product is formed in 64 bits so that it cannot overflow before the division. Point size
    // 50 at height 150 and design height 200 gives 37.
    return static_cast<int32_t>(static_cast<int64_t>(mPointSize) * height / mDesignHeight);
}

int32_t PointCurve::LayoutPointSize(int32_t height) const
{
    auto size = static_cast<int32_t>(std::trunc(Scale(height) * static_cast<float>(mPointSize)));
    // An odd size grows by one, 37 to 38, so that half the diameter is a whole pixel and centres
    // survive the conversion to a corner and back.
    return size + size % 2;
}

bool PointCurve::Rebuild(const std::vector<juce::Point<int>>& centres, int32_t width,
                         int32_t height)
{
    CurveGeometry geometry;
    geometry.mCentres = centres;
    geometry.mGapSize = mGapSize;
    geometry.mWidth = width;
    geometry.mHeight = height;
    geometry.mDesignHeight = mDesignHeight;
    // On false, mStroke and mFill still hold the previous curve.
    return BuildCurvePaths(geometry, mStroke, mFill);
}

void PointCurve::Paint(juce::Graphics& g, juce::Colour colour, int32_t height) const
{
    PaintCurvePaths(g, mStroke, mFill, colour, Scale(height), height);
}
} // namespace Kestavo::JuceKestavoLib
