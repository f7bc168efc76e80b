#include "math/mapping/BipolarExpPotardMapping.h"

#include "math/mapping/BlockForms.h"
#include "math/mapping/FourLaneMath.h"

#include <cmath>

namespace Kestavo::MappingTools
{
BipolarExpPotardMapping::BipolarExpPotardMapping(float order)
    : ExponentialPotardMapping(order)
{
}

float BipolarExpPotardMapping::Map(float x) const
{
    if (IsLinearLimit())
    {
        return x;
    }
    if (x > 0.5f)
    {
        return (std::expm1((2.0f * x - 1.0f) * mOrder) * mScale + 1.0f) * 0.5f;
    }
    return (1.0f - std::expm1((1.0f - 2.0f * x) * mOrder) * mScale) * 0.5f;
}

float BipolarExpPotardMapping::Unmap(float y) const
{
    if (IsLinearLimit())
    {
        return y;
    }
    if (y > 0.5f)
    {
        return (std::log1p((2.0f * y - 1.0f) / mScale) / mOrder + 1.0f) * 0.5f;
    }
    return (1.0f - std::log1p((1.0f - 2.0f * y) / mScale) / mOrder) * 0.5f;
}

float BipolarExpPotardMapping::GetOrder() const
{
    return mOrder;
}

float BipolarExpPotardMapping::GetCenter() const
{
    return 0.0f;
}

void BipolarExpPotardMapping::MapBlock(float* values, unsigned count) const
{
    if (IsLinearLimit())
    {
        return;
    }
    BlockForms::ForEachGroupOfFour(
        values, count,
        [this](float* v)
        {
            bool upper[4];
            float e[4];
            for (int lane = 0; lane < 4; ++lane)
            {
                upper[lane] = v[lane] > 0.5f;
                e[lane] = (upper[lane] ? 2.0f * v[lane] - 1.0f : 1.0f - 2.0f * v[lane]) * mOrder;
            }
            FourLaneMath::Exp(e);
            for (int lane = 0; lane < 4; ++lane)
            {
                const float half = (e[lane] - 1.0f) * mScale;
                v[lane] = (upper[lane] ? half + 1.0f : 1.0f - half) * 0.5f;
            }
        });
}

bool BipolarExpPotardMapping::IsAbsolute() const
{
    return false;
}
} // namespace Kestavo::MappingTools
