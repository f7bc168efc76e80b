#pragma once

#include <cstdint>
#include <juce_graphics/juce_graphics.h>

namespace Kestavo::JuceKestavoLib
{
/** The size limits and aspect ratio of a corner's drag. @thread message */
class CornerSizeConstrainer
{
public:
    static constexpr int32_t kUnbounded = 0x3FFFFFFF;

    /** The wanted bounds' size clamped to the limits, then, with an aspect ratio above 0, made
        to follow it from the side that moved less against the current bounds. */
    void Constrain(juce::Rectangle<int>& wanted, juce::Rectangle<int> current) const;

    int32_t mMinimumWidth = 0;
    int32_t mMaximumWidth = kUnbounded;
    int32_t mMinimumHeight = 0;
    int32_t mMaximumHeight = kUnbounded;
    /** Width / height; 0 for none. */
    double mAspectRatio = 0.0;
};
} // namespace Kestavo::JuceKestavoLib
