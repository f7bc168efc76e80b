#pragma once

#include "Macros/SlotMapping.h"
#include "Params/ParamValueText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
// The number of active segments of a curve: min(trunc(C v), C - 1), at least 0, for C X points
// and the segment-count value v.
inline size_t ActiveSegments(size_t pointCount, float segmentCountValue) noexcept
{
    if (pointCount == 0)
    {
        return 0;
    }
    const float scaled = static_cast<float>(pointCount) * segmentCountValue;
    if (!(scaled >= 1.0f)) // also for NaN
    {
        return 0;
    }
    return std::min(static_cast<size_t>(std::min(scaled, 1.0e6f)), pointCount - 1);
}

// One contribution to a target: the driving value x taken through the curve, times the bipolar
// amount (amount - 0.5) * 2. A switch target (two steps) takes the start of its segment instead of
// interpolating; where no segment holds x the curve is the identity. valueOf(id) reads a
// parameter's normalized value. Shared by the message and the audio thread. @thread any
template <typename ValueOf>
float EvaluateContribution(const MappingCurve& curve, ParamId amountId, float x, bool switchTarget,
                           ValueOf&& valueOf) noexcept
{
    if (amountId == kNoTarget)
    {
        return 0.0f;
    }
    const float amount = (valueOf(amountId) - 0.5f) * 2.0f;
    float y = x;
    const size_t segments = curve.segmentCountId == kNoTarget
                                ? 0
                                : ActiveSegments(curve.xCount, valueOf(curve.segmentCountId));
    for (size_t i = 0; i < segments && i + 1 < curve.xCount && i + 1 < curve.yCount; ++i)
    {
        const float x0 = valueOf(curve.xIds[i]);
        const float x1 = valueOf(curve.xIds[i + 1]);
        if (x0 == x1)
        {
            continue;
        }
        const float y0 = valueOf(curve.yIds[i]);
        const float y1 = valueOf(curve.yIds[i + 1]);
        if (x < x0 || !(x < x1))
        {
            if (x == 1.0f && x1 == 1.0f)
            {
                y = y1;
            }
            continue;
        }
        y = switchTarget
                ? y0
                : static_cast<float>(InterpolateWithCurve(
                      static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1),
                      static_cast<double>(y1), static_cast<double>(x), 0.0));
    }
    return y * amount;
}

// A driven value limited to 0..1; a result that is not a number gives 0.
inline float ClampDriven(float value) noexcept
{
    if (!(value >= 0.0f))
    {
        return 0.0f;
    }
    return value > 1.0f ? 1.0f : value;
}
} // namespace Kestavo::ZuzevuvEda
