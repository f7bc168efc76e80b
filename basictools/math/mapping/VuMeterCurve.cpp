#include "math/mapping/VuMeterCurve.h"

#include <cmath>

namespace Kestavo::MappingTools
{
float VuMeterCurve(float x)
{
    // The log of a gain at or below the last piece (0 included) is never taken.
    if (!(x > kVuMeterCurvePieces.back().mGain))
    {
        return 0.0f;
    }
    return VuMeterCurvePosition(x, std::log10(x));
}
} // namespace Kestavo::MappingTools
