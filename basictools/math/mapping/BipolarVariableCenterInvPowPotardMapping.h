#pragma once

#include "math/mapping/InvPolynomialPotardMapping.h"

namespace Kestavo::MappingTools
{
// Power curves on both sides of a movable centre c: (x/c)^p c below, the inverse power above.
class BipolarVariableCenterInvPowPotardMapping final : public InvPolynomialPotardMapping
{
public:
    BipolarVariableCenterInvPowPotardMapping(float order, float center);

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override;
    float GetCenter() const override;
    void MapBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override;

private:
    float mCenter;
};
} // namespace Kestavo::MappingTools
