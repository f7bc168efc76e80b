/*
 * Declares the flipped power curve, left open for derivation so that other curves can reuse its
 * exponent.
 */
#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Kestavo::MappingTools
{
// Map(x) = 1 - (1 - x)^p.
class InvPolynomialPotardMapping : public IPotardMapping
{
public:
    explicit InvPolynomialPotardMapping(float order);

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override;
    float GetCenter() const override;
    void MapBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override;

protected:
    // Protected because derived curves read it in their own formulas; it must not be 0, as Unmap
    // divides by it.
    float mOrder;
};
} // namespace Kestavo::MappingTools
