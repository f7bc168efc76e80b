#include "math/mapping/VuMeterMapping.h"

#include "math/mapping/BlockForms.h"

#include <cmath>

namespace Kestavo::MappingTools
{
float VuMeterMapping::Map(float x) const
{
    return x == 1.0f ? 1.0f : 0.0f;
}

float VuMeterMapping::Unmap(float y) const
{
    // y is a level in units of -60 dB: g is the linear gain, d its decade (20 d dB). The pieces
    // join continuously: position 1 at 0 dB, 0.5 at -20 dB, 0.3, 0.15, 0.075, 0.05 down to 0 at
    // -70 dB.
    const float g = std::pow(10.0f, -3.0f * y);
    const float d = std::log10(g);
    float position = 0.0f;
    if (g > 0.1f)
    {
        position = 0.5f * d + 1.0f;
    }
    else if (g > 0.031622775f)
    {
        position = 0.4f * d + 0.9f;
    }
    else if (g > 0.01f)
    {
        position = 0.3f * d + 0.75f;
    }
    else if (g > 0.0031622776f)
    {
        position = 0.15f * d + 0.45f;
    }
    else if (g > 0.001f)
    {
        position = 0.05f * d + 0.2f;
    }
    else if (g > 0.00031622776f)
    {
        position = 0.1f * d + 0.35f;
    }
    return 1.0f - position;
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
