/*
 * Declares a plain power curve whose exponent is its only state, so one object gives the same
 * curve for every call.
 */
#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Kestavo::MappingTools
{
// Map(x) = x^p.
class PolynomialPotardMapping final : public IPotardMapping
{
public:
    explicit PolynomialPotardMapping(float order);

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override;
    float GetCenter() const override;
    void MapBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override;

private:
    // The exponent p; it must not be 0, because Unmap uses its reciprocal.
    float mOrder;
};
} // namespace Kestavo::MappingTools
