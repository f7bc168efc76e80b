#pragma once

#include "DeclarativeUI/core/DragGestures.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <juce_graphics/juce_graphics.h>
#include <optional>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The screens' two-axis drag: the pointer first travels more than a threshold along one axis,
 * which takes the drag; afterwards each move goes to the axis it mostly runs along, with a bias
 * that keeps the current axis (a horizontal drag stays horizontal until the vertical run leads by
 * two pixels, a vertical one turns horizontal only when the horizontal run leads by one).
 * Moves are in pixels, up and right positive.
 * @thread message
 */
class AxisLockedDrag
{
public:
    /** Pixels the pointer moves before a drag takes an axis. */
    static constexpr int kThreshold = 15;

    struct Step
    {
        bool horizontal = false;
        int pixels = 0; // rightwards for a horizontal step, upwards for a vertical one
    };

    void Press(juce::Point<int> at) { mLast = at; }

    /** The step of a move to at, or nothing while the pointer is still inside the threshold. */
    std::optional<Step> Move(juce::Point<int> at)
    {
        if (!mHorizontal && !mVertical)
        {
            if (std::abs(at.x - mLast.x) > kThreshold)
            {
                mHorizontal = true;
            }
            else if (std::abs(at.y - mLast.y) > kThreshold)
            {
                mVertical = true;
            }
            else
            {
                return std::nullopt;
            }
            mLast = at;
        }
        const int dx = at.x - mLast.x;
        const int dy = mLast.y - at.y;
        const int bias = mHorizontal ? -1 : 2;
        const bool horizontal = std::abs(dx) >= std::abs(dy) + bias;
        mHorizontal = horizontal;
        mVertical = !horizontal;
        mLast = at;
        return Step{horizontal, horizontal ? dx : dy};
    }

    /** Forgets the axis, so the next drag starts inside its threshold again. */
    void Unlock()
    {
        mHorizontal = false;
        mVertical = false;
    }

    bool IsHorizontal() const { return mHorizontal; }

    bool IsVertical() const { return mVertical; }

private:
    juce::Point<int> mLast;
    bool mHorizontal = false;
    bool mVertical = false;
};
} // namespace Kestavo::JuceKestavoLib
