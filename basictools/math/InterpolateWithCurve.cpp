#include "math/InterpolateWithCurve.h"

#include <algorithm>
#include <cmath>

namespace Kestavo
{
namespace
{
template <typename T> T Interpolate(T x0, T y0, T x1, T y1, T x, T curve)
{
    if (x0 == x1)
    {
        return (y0 + y1) / T(2);
    }
    if (curve >= T(1000))
    {
        return y0;
    }
    if (curve <= T(-1000))
    {
        return y1;
    }
    const T low = std::min(y0, y1);
    const T high = std::max(y0, y1);
    T y = T(0);
    T farEnd = y1;
    if (curve == T(0))
    {
        y = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    }
    else
    {
        const T g = -std::fabs(curve);
        if (curve < T(0))
        {
            const T u = (x - x0) / (x1 - x0);
            y = y0 + (y1 - y0) * std::expm1(u * g) / std::expm1(g);
        }
        else
        {
            // The same bend mirrored: measured from the far point back towards the near one.
            const T u = (x1 - x) / (x1 - x0);
            y = y1 + (y0 - y1) * std::expm1(u * g) / std::expm1(g);
            farEnd = y0;
        }
    }
    if (std::isnan(y))
    {
        y = farEnd;
    }
    return std::clamp(y, low, high);
}
} // namespace

float InterpolateWithCurve(float x0, float y0, float x1, float y1, float x, float curve)
{
    return Interpolate<float>(x0, y0, x1, y1, x, curve);
}

double InterpolateWithCurve(double x0, double y0, double x1, double y1, double x, double curve)
{
    return Interpolate<double>(x0, y0, x1, y1, x, curve);
}
} // namespace Kestavo
