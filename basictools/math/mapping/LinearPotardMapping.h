#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Kestavo::MappingTools
{
// Identity: the plain value grows in proportion to the travel.
class LinearPotardMapping final : public IPotardMapping
{
public:
    LinearPotardMapping() = default;

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override;
    float GetCenter() const override;
    void MapBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override;
};
} // namespace Kestavo::MappingTools
