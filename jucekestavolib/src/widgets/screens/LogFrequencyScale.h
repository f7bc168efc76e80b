#pragma once

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
/**
 * A logarithmic frequency axis over [min, max] Hz: a normalized position 0 .. 1 maps to
 * 10^(x * span + offset), with offset = log10(min) and span = log10(max / min). Both frequencies
 * must be above 0 with max above min. A plain value without JUCE, so the screens that are not
 * components use it as well. @thread any
 */
struct LogFrequencyScale
{
    LogFrequencyScale(float minFrequency, float maxFrequency)
        : mMin(minFrequency)
        , mMax(maxFrequency)
        , mOffset(std::log10(minFrequency))
        , mSpan(std::log10(maxFrequency / minFrequency))
    {
    }

    /** The frequency (Hz) of a position, the position clamped to 0 .. 1 and the result to the
        axis. */
    float FromNormalized(float x) const
    {
        const float position = std::clamp(x, 0.0f, 1.0f);
        const float f = std::pow(10.0f, position * mSpan + mOffset);
        return std::clamp(f, mMin, mMax);
    }

    /** The position (0 .. 1) of a frequency, the frequency clamped to the axis first; 0 for
        not-a-number. */
    float ToNormalized(float frequency) const
    {
        if (std::isnan(frequency))
        {
            return 0.0f;
        }
        const float f = std::clamp(frequency, mMin, mMax);
        return std::clamp((std::log10(f) - mOffset) / mSpan, 0.0f, 1.0f);
    }

    float mMin;
    float mMax;
    float mOffset;
    float mSpan;
};
} // namespace Kestavo::JuceKestavoLib
