#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Kestavo::MappingTools
{
// Reciprocal curve between a minimum a and a maximum b of the same sign: 1 at x = 0, 0 at x = 1.
class InversePotardMapping final : public IPotardMapping
{
public:
    // Throws CException unless min and max have the same sign and min < max.
    InversePotardMapping(float min, float max);

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override;
    float GetCenter() const override;
    void MapBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override;

private:
    float mMin;
    float mMax;
    float mInvMax;
    float mInvMin;
};
} // namespace Kestavo::MappingTools
