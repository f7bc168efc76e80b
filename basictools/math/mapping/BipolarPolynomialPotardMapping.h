/*
 * Declares a symmetric power curve whose only state is its exponent, which Map, Unmap and MapBlock
 * read without changing.
 */
#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Kestavo::MappingTools
{
// With t = 2x - 1: Map(x) = (sign(t) |t|^p + 1) / 2.
class BipolarPolynomialPotardMapping final : public IPotardMapping
{
public:
    explicit BipolarPolynomialPotardMapping(float order);

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override;
    float GetCenter() const override;
    void MapBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override;

private:
    // The exponent p; it must not be 0, since Unmap raises to 1 / p.
    float mOrder;
};
} // namespace Kestavo::MappingTools
