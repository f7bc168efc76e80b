/*
 * Draws a cable as stacked strokes of one path, from wide and dark to narrow and pale. UpdatePath
 * takes the rope's nodes in the parent's coordinates, rounds them, fits the bounds around them and
 * rebuilds the path in local coordinates. SetCableColour fills the colour ramp from which
 * GetStrokes picks, and painting strokes the path with the result.
 */
#include "widgets/cables/CableStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The component stands this far around the rope. */
constexpr int kMargin = 10;
/** A side moves only when it is further than this from where the rope wants it. */
constexpr int kSlack = 5;

/** trunc(v + 0.5) when it fits an int with room for the margins. */
std::optional<int> RoundHalfUp(double value)
{
    const double rounded = std::trunc(value + 0.5);
    // A quarter of the int range, so the difference of two coordinates plus the margins still
    // fits. The negated test also turns NaN away.
    constexpr double kLimit = std::numeric_limits<int>::max() / 4;
    if (!(std::abs(rounded) < kLimit))
    {
        return std::nullopt;
    }
    return static_cast<int>(rounded);
}

uint8_t TowardsDark(uint8_t pale, uint8_t dark, int index)
{
    // Index 255 gives pale and 0 gives dark; from 200 to 50, index 128 gives 200 - 150 * 127 / 255
    // = 126.
    return static_cast<uint8_t>(int(pale) - (int(pale) - int(dark)) * (255 - index) / 255);
}

uint8_t HalfWayToWhite(uint8_t channel)
{
    // 100 becomes 100 + 77 = 177, and 255 stays 255.
    return static_cast<uint8_t>(int(channel) - (int(channel) - 255) * 128 / 255);
}
} // namespace

CableStyle::CableStyle(const std::string& name)
    : SmartComponent(name)
{
    // Clicks fall through to what lies beneath, as the component's box covers far more than the
    // rope.
    setInterceptsMouseClicks(false, false);
}

CableStyle::~CableStyle() = default;

void CableStyle::SetCableColour(juce::Colour base)
{
    const float hue = base.getHue();
    const float saturation = base.getSaturation();
    const float brightness = base.getBrightness();
    const uint8_t alpha = base.getAlpha();
    // A base brightness of 0.4 gives a pale end of 0.8, at half the saturation, and a dark end of
    // 0.2.
    const juce::Colour bright(hue, saturation, std::min(2.0f * brightness, 1.0f), alpha);
    const juce::Colour pale = bright.withSaturation(std::min(saturation / 2.0f, 1.0f));
    const juce::Colour dark(hue, saturation, std::min(brightness / 2.0f, 1.0f), alpha);
    for (int i = 0; i < 256; ++i)
    {
        mRamp[static_cast<size_t>(i)] =
            juce::Colour(TowardsDark(pale.getRed(), dark.getRed(), i),
                         TowardsDark(pale.getGreen(), dark.getGreen(), i),
                         TowardsDark(pale.getBlue(), dark.getBlue(), i), pale.getAlpha());
    }
    mRamp[256] = juce::Colour(HalfWayToWhite(base.getRed()), HalfWayToWhite(base.getGreen()),
                              HalfWayToWhite(base.getBlue()), alpha);
    repaint();
}

juce::Rectangle<int> CableStyle::SegmentBoxes() const
{
    juce::Rectangle<int> boxes;
    for (size_t i = 1; i < kPointCount; ++i)
    {
        // A level or upright segment has a box without area; expanding it by the thickness gives
        // it some and covers the stroke's width.
        const juce::Rectangle<int> box =
            juce::Rectangle<int>(mPoints[i - 1], mPoints[i]).expanded(mThickness);
        boxes = boxes.isEmpty() ? box : boxes.getUnion(box);
    }
    return boxes;
}

void CableStyle::UpdatePath(const std::vector<CableNode>& nodes)
{
    if (nodes.size() < kPointCount)
    {
        return;
    }
    std::array<juce::Point<int>, kPointCount> points;
    for (size_t i = 0; i < kPointCount; ++i)
    {
        const std::optional<int> x = RoundHalfUp(nodes[i].mX);
        const std::optional<int> y = RoundHalfUp(nodes[i].mY);
        if (!x || !y)
        {
            // Nothing has been changed yet, so one unusable node leaves the former points, bounds
            // and path intact.
            return;
        }
        points[i] = {*x, *y};
    }

    // Taken from the old points before they are replaced; otherwise the rope's former place would
    // not be repainted.
    juce::Rectangle<int> dirty = SegmentBoxes();
    mPoints = points;
    int minX = points[0].x;
    int maxX = points[0].x;
    int minY = points[0].y;
    int maxY = points[0].y;
    for (const juce::Point<int>& point : points)
    {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    // With minX = 100 the left side belongs at 90 and stays put anywhere from 85 to 95. The slack
    // is half the margin, so the rope keeps at least 5 pixels of room while small swings leave the
    // bounds alone.
    if (std::abs(getX() - (minX - kMargin)) > kSlack ||
        std::abs(getY() - (minY - kMargin)) > kSlack ||
        std::abs(getRight() - (maxX + kMargin)) > kSlack ||
        std::abs(getBottom() - (maxY + kMargin)) > kSlack)
    {
        setBounds(minX - kMargin, minY - kMargin, maxX - minX + 2 * kMargin,
                  maxY - minY + 2 * kMargin);
    }

    // Read after setBounds, because the path is relative to the final position.
    const juce::Point<float> origin = getPosition().toFloat();
    mPath.clear();
    mPath.startNewSubPath(points[0].toFloat() - origin);
    for (size_t i = 1; i < kPointCount; ++i)
    {
        mPath.lineTo(points[i].toFloat() - origin);
    }

    const juce::Rectangle<int> boxes = SegmentBoxes();
    dirty = dirty.isEmpty() ? boxes : dirty.getUnion(boxes);
    if (isVisible())
    {
        repaint(dirty - getPosition());
    }
}

void CableStyle::SetWidth(int32_t thickness)
{
    if (thickness != mThickness)
    {
        mThickness = thickness;
        repaint();
    }
}

// Thickness 5 gives i = 0, 1, 2 with widths 3.33, 2.33, 1.33 and ramp indices 0, 170 and 255 (341
// clamped). Stopping at half the thickness keeps each width positive; a thickness of 0 or less
// gives no strokes.
std::vector<CableStyle::Stroke> CableStyle::GetStrokes() const
{
    std::vector<Stroke> strokes;
    const int32_t w = mThickness;
    for (int32_t i = 0; 2 * i < w; ++i)
    {
        Stroke stroke;
        stroke.mWidth = static_cast<float>(w) * 2.0f / 3.0f - static_cast<float>(i);
        // Thickness 1 or 2 has a single stroke at index 0, which avoids a division by zero.
        stroke.mRampIndex =
            w - 2 > 0 ? std::clamp(static_cast<int32_t>(int64_t(i) * 512 / (w - 2)), 0, 255) : 0;
        stroke.mColour = mRamp[static_cast<size_t>(stroke.mRampIndex)];
        if (i == 0)
        {
            stroke.mColour = stroke.mColour.withAlpha(static_cast<uint8_t>(128));
        }
        strokes.push_back(stroke);
    }
    return strokes;
}

void CableStyle::PaintSmartComponent(juce::Graphics& g)
{
    // The order matters: later, narrower strokes must land on top of the wider ones.
    for (const Stroke& stroke : GetStrokes())
    {
        g.setColour(stroke.mColour);
        g.strokePath(mPath, juce::PathStrokeType(stroke.mWidth, juce::PathStrokeType::beveled,
                                                 juce::PathStrokeType::rounded));
    }
}
} // namespace Kestavo::JuceKestavoLib
