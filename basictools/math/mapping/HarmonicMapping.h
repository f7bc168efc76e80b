#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Kestavo::MappingTools
{
// Ratios from 1/h through 1 at the centre to h; yields plain values.
class HarmonicMapping final : public IPotardMapping
{
public:
    explicit HarmonicMapping(float order);

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override;
    float GetCenter() const override;
    void MapBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override;

private:
    float mOrder;
};
} // namespace Kestavo::MappingTools
