#pragma once

#include "Params/InstrumentParamDescProxy.h"
#include "Params/ParameterDescriptors.h"
#include "math/InterpolateWithCurve.h"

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
} // namespace Kestavo
