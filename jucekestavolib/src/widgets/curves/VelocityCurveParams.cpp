/*
 * Splits the flat id list into indicators, count and coordinate pairs, and supplies the fading
 * marks and drag gestures that work on them. A mark lives as a counter and a position per slot:
 * Set fills both, Tick counts down, and painting turns the counter into alpha and the position
 * into a column under the curve. The gesture set remembers which ids it has begun, so that each
 * begin gets one end.
 */
#include "widgets/curves/VelocityCurveParams.h"

#include "CException.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
VelocityCurveParams::VelocityCurveParams(const std::vector<int32_t>& ids)
{
    // Fewer than two pairs would leave the two points an editor always holds without
    // parameters.
    if (ids.size() < kMinimumIds || (ids.size() - kIndicatorCount - 1) % 2 != 0)
    {
        KESTAVO_THROW("Velocity curve editor - Wrong number of curve parameters");
    }
    mIndicators.assign(ids.begin(), ids.begin() + kIndicatorCount);
    mCount = ids[kIndicatorCount];
    mPoints.assign(ids.begin() + kIndicatorCount + 1, ids.end());
}

int32_t VelocityCurveParams::IndicatorSlot(int32_t id) const
{
    const auto found = std::find(mIndicators.begin(), mIndicators.end(), id);
    return found != mIndicators.end() ? static_cast<int32_t>(found - mIndicators.begin()) : -1;
}

int32_t VelocityCurveParams::PointParamPosition(int32_t id) const
{
    const auto found = std::find(mPoints.begin(), mPoints.end(), id);
    return found != mPoints.end() ? static_cast<int32_t>(found - mPoints.begin()) : -1;
}

bool VelocityIndicators::Set(size_t slot, float value)
{
    // Written as a negated range so that NaN is refused too. A new value for a live slot restarts
    // its full life at the new position.
    if (!(value > 0.0f && value <= 1.0f) || slot >= mCounters.size())
    {
        return false;
    }
    mCounters[slot] = kLife;
    mPositions[slot] = value;
    return true;
}

bool VelocityIndicators::Tick()
{
    int32_t sum = 0;
    for (int32_t& counter : mCounters)
    {
        // Finished slots stay at 0, so the sum reaches 0 exactly when the last mark ends.
        counter = std::max(counter - 1, 0);
        sum += counter;
    }
    return sum > 0;
}

uint8_t VelocityIndicators::Alpha(int32_t counter)
{
    const float alpha = static_cast<float>(counter) * 0.05f;
    if (alpha <= 0.0f)
    {
        return 0;
    }
    // Counter 20 gives 255, 10 gives 128 and 1 gives 13.
    return alpha >= 1.0f ? 255 : static_cast<uint8_t>(std::nearbyint(alpha * 255.0f));
}

void VelocityIndicators::PaintMark(juce::Graphics& g, const std::vector<juce::Point<float>>& points,
                                   int x, uint8_t alpha, float height)
{
    const size_t count = points.size();
    if (count < 2)
    {
        return;
    }
    // The segment under the mark: past the last centre the last segment goes on.
    size_t segment = 0;
    // Counts the inner points at or left of the mark, which needs them in x order. With points at
    // x 0, 50 and 100, a mark at 60 gets segment 1. Leaving out the last point keeps segment + 1
    // within the list.
    for (size_t k = 1; k + 1 < count; ++k)
    {
        if (points[k].x <= static_cast<float>(x))
        {
            ++segment;
        }
    }
    const juce::Point<float> a = points[segment];
    const juce::Point<float> b = points[segment + 1];
    // A vertical segment takes its first point's y to avoid dividing by zero. From (50, 80) to
    // (100, 40), x 60 gives y 72.
    const float y =
        b.x == a.x ? a.y : a.y + (b.y - a.y) * (static_cast<float>(x) - a.x) / (b.x - a.x);
    if (y < height)
    {
        g.setColour(juce::Colour(kColour).withAlpha(alpha));
        g.fillRect(juce::Rectangle<float>(static_cast<float>(x), y, 1.0f, height - y));
    }
}

void DragGestureSet::Write(DeclarativeUI::IViewControlled& view, int32_t id, float value,
                           bool inDrag)
{
    // An id is listed when its gesture begins, so later writes in the same drag do not begin it
    // again.
    if (inDrag && std::find(mOpen.begin(), mOpen.end(), id) == mOpen.end())
    {
        view.GetController(id).BeginEdit(0);
        mOpen.push_back(id);
    }
    view.SetValue(id, value, false);
}

void DragGestureSet::Close(DeclarativeUI::IViewControlled& view)
{
    for (const int32_t id : mOpen)
    {
        view.GetController(id).EndEdit(0);
    }
    mOpen.clear();
}
} // namespace Kestavo::JuceKestavoLib
