#pragma once

#include "math/mapping/ExponentialPotardMapping.h"

namespace Kestavo::MappingTools
{
// The exponential curve mirrored around the centre of the travel.
class BipolarExpPotardMapping final : public ExponentialPotardMapping
{
public:
    explicit BipolarExpPotardMapping(float order);

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override;
    float GetCenter() const override;
    void MapBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override;
};
} // namespace Kestavo::MappingTools
