#pragma once

#include <cmath>

namespace Kestavo::Processor
{

// x - floor(x) for the sections' phases (the modulation's and the upper section's), which stay
// below 2, where floor(x) is 0 or 1: one comparison gives the same bits without a library call
// (zeros take the general form, which keeps their sign).
inline double Frac(double x)
{
    if (x > 0.0 && x < 2.0)
    {
        return x >= 1.0 ? x - 1.0 : x;
    }
    return x - std::floor(x);
}

} // namespace Kestavo::Processor
