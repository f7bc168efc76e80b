#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Kestavo::MappingTools
{
// Map(x) = (e^(k x) - 1) s with s = 1 / (e^k - 1).
class ExponentialPotardMapping : public IPotardMapping
{
public:
    explicit ExponentialPotardMapping(float order);

    // For curves whose order and scale are fixed constants (PotA).
    ExponentialPotardMapping(float order, float scale);

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override;
    float GetCenter() const override;
    void MapBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override;

protected:
    // Order 0 (or an order so small that the scale overflows) is the linear limit of the curve.
    bool IsLinearLimit() const { return mLinearLimit; }

    float mOrder;
    float mScale; // 1 / (e^k - 1), precomputed so that Map needs one exponential
    bool mLinearLimit;
};
} // namespace Kestavo::MappingTools
