#pragma once

#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
/**
 * The vertical lines of a roll's steps: step i's line is the pixel column
 * trunc(i x stepWidth + 0.5), and `fill(x, columns)` fills `columns` columns from x. A roll may
 * have far more steps than pixels ("track-max-length" takes up to 2^31 - 1): there, every column
 * up to the last step's holds a line, so one fill covers them all; otherwise each step's column
 * is filled once. Either way at most one fill per pixel column. @thread message
 */
template <typename Fill> void FillStepLines(int64_t steps, float stepWidth, Fill&& fill)
{
    if (steps <= 0 || !(stepWidth > 0.0f))
    {
        return;
    }
    const auto column = [stepWidth](int64_t step)
    { return static_cast<int>(static_cast<float>(step) * stepWidth + 0.5f); };
    if (stepWidth < 1.0f)
    {
        fill(0, column(steps - 1) + 1);
        return;
    }
    for (int64_t step = 0; step < steps; ++step)
    {
        fill(column(step), 1);
    }
}
} // namespace Kestavo::JuceKestavoLib
