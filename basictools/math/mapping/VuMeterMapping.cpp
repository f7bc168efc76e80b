#include "math/mapping/VuMeterMapping.h"

#include "math/mapping/BlockForms.h"
#include "math/mapping/VuMeterCurve.h"

#include <cmath>

namespace Kestavo::MappingTools
{
float VuMeterMapping::Map(float x) const
{
    return x == 1.0f ? 1.0f : 0.0f;
}

float VuMeterMapping::Unmap(float y) const
{
    // y is a level in units of -60 dB: g is the linear gain, d its decade (20 d dB).
    const float g = std::pow(10.0f, -3.0f * y);
    return 1.0f - VuMeterCurvePosition(g, std::log10(g));
}

float VuMeterMapping::GetOrder() const
{
    return 0.0f;
}

float VuMeterMapping::GetCenter() const
{
    return 0.0f;
}

void VuMeterMapping::MapBlock(float* values, unsigned count) const
{
    BlockForms::MapEachValue(*this, values, count);
}

bool VuMeterMapping::IsAbsolute() const
{
    return false;
}
} // namespace Kestavo::MappingTools
