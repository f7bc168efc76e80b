#pragma once
// Small pieces the sources of the controller (BaseController*.cpp) share. Not for other callers.

#include "Params/ParamValue.h"

namespace Kestavo::ZuzevuvEda
{
// The category of the usage events the hardware controls log.
inline constexpr const char* kEventCategory = "HW";

/** The float of a value; 0 for a data value. */
inline float FloatOf(const ParamValue& value)
{
    return value.IsFloat() ? value.GetFloat() : 0.0f;
}
} // namespace Kestavo::ZuzevuvEda
