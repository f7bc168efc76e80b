/*
 * Declares a curve without state that mirrors the normalized axis and is its own inverse, so one
 * instance behaves like any other.
 */
#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Kestavo::MappingTools
{
// Map(x) = 1 - x.
class ReversePotardMapping final : public IPotardMapping
{
public:
    ReversePotardMapping() = default;

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override;
    float GetCenter() const override;
    void MapBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override;
};
} // namespace Kestavo::MappingTools
