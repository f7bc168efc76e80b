/*
 * Interpolates linearly over a fixed, rising table of ten points, in either direction. Map gets
 * the segment from the position by multiplication, while Unmap walks the table until the segment's
 * upper point reaches y. Input at or beyond the ends is pinned to 0 or 1.
 */
#include "math/mapping/MixerTimeMapping.h"

#include "math/mapping/BlockForms.h"

#include <array>

namespace Kestavo::MappingTools
{
namespace
{
// Curve values at the positions i / 9.
constexpr std::array<float, 10> kMixerTimePoints = {
    0.0f,        0.0014065391f, 0.0041949414f, 0.008587291f, 0.019222703f,
    0.03842073f, 0.09179519f,   0.28584823f,   0.55262184f,  1.0f};
constexpr int kMixerTimeSegments = static_cast<int>(kMixerTimePoints.size()) - 1;
constexpr float kSegmentWidth = 0.11111111f; // the float nearest 1/9
} // namespace

float MixerTimeMapping::Map(float x) const
{
    if (x >= 1.0f)
    {
        return 1.0f;
    }
    // Not-a-number fails every comparison, so the negated form returns 0 for it before the integer
    // cast.
    if (!(x >= 0.0f))
    {
        return 0.0f;
    }
    const float u = static_cast<float>(kMixerTimeSegments) * x;
    // For x = 0.5, u is 4.5, so the result is midway between points 4 and 5, about 0.0288. Here i
    // is at most 8, which keeps i + 1 in the table.
    const int i = static_cast<int>(u);
    const float f = u - static_cast<float>(i);
    return (1.0f - f) * kMixerTimePoints[i] + f * kMixerTimePoints[i + 1];
}

float MixerTimeMapping::Unmap(float y) const
{
    if (y >= 1.0f)
    {
        return 1.0f;
    }
    if (!(y >= 0.0f))
    {
        return 0.0f;
    }
    int i = 0;
    while (i < kMixerTimeSegments - 1 && y > kMixerTimePoints[i + 1])
    {
        ++i;
    }
    // The segment index plus the fraction within it is scaled back to a position: y = 0.0288217
    // gives about 4.5 / 9 = 0.5.
    return (static_cast<float>(i) +
            (y - kMixerTimePoints[i]) / (kMixerTimePoints[i + 1] - kMixerTimePoints[i])) *
           kSegmentWidth;
}

float MixerTimeMapping::GetOrder() const
{
    return 0.0f;
}

float MixerTimeMapping::GetCenter() const
{
    return 0.0f;
}

void MixerTimeMapping::MapBlock(float* values, unsigned count) const
{
    BlockForms::MapEachValue(*this, values, count);
}

bool MixerTimeMapping::IsAbsolute() const
{
    return false;
}
} // namespace Kestavo::MappingTools
