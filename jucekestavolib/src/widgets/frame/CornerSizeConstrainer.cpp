/*
 * Limits a dragged size and then fits it to an aspect ratio. Both sides are clamped first, one
 * side is then derived from the other, and if the derived side breaks its own limits it is clamped
 * and the leading side is recomputed from it. Only the size changes, not the position.
 */
#include "widgets/frame/CornerSizeConstrainer.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
int32_t Truncated(double value)
{
    // Limits keep the values far inside int; a value outside stays clamped, never undefined.
    if (!(value > -2147483648.0))
    {
        return value != value ? 0 : INT32_MIN;
    }
    if (!(value < 2147483647.0))
    {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}
} // namespace

void CornerSizeConstrainer::Constrain(juce::Rectangle<int>& wanted,
                                      juce::Rectangle<int> current) const
{
    // Raising the upper limit to at least the lower one keeps std::clamp's precondition when the
    // limits cross.
    int32_t width =
        std::clamp(wanted.getWidth(), mMinimumWidth, std::max(mMinimumWidth, mMaximumWidth));
    int32_t height =
        std::clamp(wanted.getHeight(), mMinimumHeight, std::max(mMinimumHeight, mMaximumHeight));
    wanted.setSize(width, height);
    if (width < 1 || height < 1 || !(mAspectRatio > 0.0))
    {
        return;
    }
    // A current height below 1 gives ratio 0, so the width leads.
    const double oldRatio = current.getHeight() < 1
                                ? 0.0
                                : std::abs(static_cast<double>(current.getWidth()) /
                                           static_cast<double>(current.getHeight()));
    const double newRatio = std::abs(static_cast<double>(width) / static_cast<double>(height));
    // From 200 x 100 to 200 x 150 the ratio falls from 2 to 1.33, so the height leads: aspect
    // ratio 2 gives width 300.
    if (oldRatio > newRatio)
    {
        width = Truncated(height * mAspectRatio);
        if (width < mMinimumWidth || width > mMaximumWidth)
        {
            width = std::clamp(width, mMinimumWidth, std::max(mMinimumWidth, mMaximumWidth));
            height = Truncated(width / mAspectRatio + 0.5);
        }
    }
    else
    {
        height = Truncated(width / mAspectRatio);
        if (height < mMinimumHeight || height > mMaximumHeight)
        {
            height = std::clamp(height, mMinimumHeight, std::max(mMinimumHeight, mMaximumHeight));
            width = Truncated(height * mAspectRatio + 0.5);
        }
    }
    wanted.setSize(width, height);
}
} // namespace Kestavo::JuceKestavoLib
