#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Kestavo::MappingTools
{
// Meter scale: Unmap turns a level (y = -dB / 60) into a meter position.
class VuMeterMapping final : public IPotardMapping
{
public:
    VuMeterMapping() = default;

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override;
    float GetCenter() const override;
    void MapBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override;
};
} // namespace Kestavo::MappingTools
