#pragma once

#include "Params/InstrumentParamDescProxy.h"
#include "Params/ParameterDescriptors.h"

#include <string>

namespace Kestavo
{
// The text of a normalized value for hardware screens: a list parameter's item text, otherwise
// the plain value printed with the range's precision; withUnit appends a blank and the unit.
std::string FormatParamValueText(const ParameterDescriptors& descriptor, float value,
                                 bool withUnit);

// The same for the parameter of a global id in the instrument its slot holds.
std::string FormatParamValueText(const InstrumentParamDescProxy& proxy, int32_t instrumentId,
                                 ParamId id, float value, bool withUnit);

// A point on a curved segment from (x0, y0) to (x1, y1): curve 0 is the straight line, >= 1000
// holds y0 and <= -1000 jumps to y1; other curves bend exponentially. The result stays between
// y0 and y1.
double InterpolateWithCurve(double x0, double y0, double x1, double y1, double x, double curve);
} // namespace Kestavo
