/*
 * Converts between position and curve value by linear interpolation over a fixed, rising table.
 * Map computes the segment directly because the points are evenly spaced in x; Unmap has to search
 * for it, as they are uneven in y. Both pin input outside the open interval (0, 1) to an end
 * value.
 */
#include "math/mapping/EnveloppeTimeMapping.h"

#include "math/mapping/BlockForms.h"

#include <array>

namespace Kestavo::MappingTools
{
namespace
{
// Curve values at the positions i / 20.
constexpr std::array<float, 21> kEnveloppeTimePoints = {
    0.0f,         0.00027507564f, 0.0010502888f, 0.0021755984f, 0.0035509765f, 0.005501513f,
    0.008077221f, 0.01192828f,    0.017554827f,  0.025682062f,  0.037835404f,  0.049538624f,
    0.07797144f,  0.09225037f,    0.1501913f,    0.19727924f,   0.29808196f,   0.37982947f,
    0.5333717f,   0.6857886f,     1.0f};
constexpr int kEnveloppeTimeSegments = static_cast<int>(kEnveloppeTimePoints.size()) - 1;
} // namespace

float EnveloppeTimeMapping::Map(float x) const
{
    if (x >= 1.0f)
    {
        return 1.0f;
    }
    // The negated test also catches not-a-number, which must not reach the integer cast below.
    if (!(x > 0.0f))
    {
        return 0.0f;
    }
    const float u = static_cast<float>(kEnveloppeTimeSegments) * x;
    // For x = 0.125, u is 2.5, so the result lies halfway between points 2 and 3, about 0.001613.
    // Since x is below 1 here, i + 1 stays inside the table.
    const int i = static_cast<int>(u);
    const float f = u - static_cast<float>(i);
    return (1.0f - f) * kEnveloppeTimePoints[i] + f * kEnveloppeTimePoints[i + 1];
}

float EnveloppeTimeMapping::Unmap(float y) const
{
    if (y >= 1.0f)
    {
        return 1.0f;
    }
    if (!(y > 0.0f))
    {
        return 0.0f;
    }
    int i = 0;
    // The search stops at the last segment, so i + 1 remains a valid index.
    while (i < kEnveloppeTimeSegments - 1 && y > kEnveloppeTimePoints[i + 1])
    {
        ++i;
    }
    return (static_cast<float>(i) + (y - kEnveloppeTimePoints[i]) /
                                        (kEnveloppeTimePoints[i + 1] - kEnveloppeTimePoints[i])) *
           0.05f;
}

float EnveloppeTimeMapping::GetOrder() const
{
    return 0.0f;
}

float EnveloppeTimeMapping::GetCenter() const
{
    return 0.0f;
}

void EnveloppeTimeMapping::MapBlock(float* values, unsigned count) const
{
    BlockForms::MapEachValue(*this, values, count);
}

bool EnveloppeTimeMapping::IsAbsolute() const
{
    return false;
}
} // namespace Kestavo::MappingTools
