#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Kestavo::MappingTools
{
// Envelope times: linear interpolation over a fixed table of 21 points.
class EnveloppeTimeMapping final : public IPotardMapping
{
public:
    EnveloppeTimeMapping() = default;

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override;
    float GetCenter() const override;
    void MapBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override;
};
} // namespace Kestavo::MappingTools
