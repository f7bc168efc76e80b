/*
 * Turns a curve's name into a table index and bends a progress value along the curve with that
 * index. The index the first function returns is the argument the second one switches on, so the
 * case numbers must stay in step with the order of kEasingNames. Both work from their arguments
 * and constants alone. The animation clock is separate and holds the one piece of mutable state,
 * the pointer to a replacement source.
 */
#include "easing/Easing.h"

#include <chrono>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Single-precision constants: pi, pi / 2 and the elastic curves' angular factor 13 pi / 2.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kElastic = 20.420353f;

float Pow2(float exponent)
{
    return std::pow(2.0f, exponent);
}

// The bounce-out curve: four parabolas, the thresholds compared in double precision.
float Bounce(float p)
{
    // Widening is exact, so 0.9f, which lies slightly below 0.9, still takes the third parabola;
    // compared as floats the two would be equal and the fourth would apply.
    const double wide = p;
    if (wide < 4.0 / 11.0)
    {
        return 7.5625f * p * p;
    }
    if (wide < 8.0 / 11.0)
    {
        return 9.075f * p * p - 9.9f * p + 3.4f;
    }
    if (wide < 0.9)
    {
        return 12.066482f * p * p - 19.635458f * p + 8.898061f;
    }
    return 10.8f * p * p - 20.52f * p + 10.72f;
}
} // namespace

uint32_t ParseEasingFunction(std::string_view name)
{
    for (uint32_t index = 0; index < kEasingCount; ++index)
    {
        if (kEasingNames[index] == name)
        {
            return index;
        }
    }
    // The result alone does not tell an unknown name from "Linear".
    return 0;
}

// Types 3, 6, 9, 12, 18, 21, 24 and 30 run their in shape at double speed and half height below x
// = 0.5 and their out shape from there on. The midpoint itself takes the second branch: type 3
// gives (4 - 1) * 0.5 - 1 = 0.5.
float ApplyEasing(float x, uint32_t type)
{
    switch (type)
    {
        case 1:
            return x * x;
        case 2:
            return (2.0f - x) * x;
        case 3:
            return x < 0.5f ? 2.0f * x * x : (4.0f - 2.0f * x) * x - 1.0f;
        case 4:
            return x * x * x;
        case 5:
        {
            const float f = x - 1.0f;
            return f * f * f + 1.0f;
        }
        case 6:
        {
            if (x < 0.5f)
            {
                return 4.0f * x * x * x;
            }
            const float f = 2.0f * x - 2.0f;
            return 0.5f * f * f * f + 1.0f;
        }
        case 7:
            return x * x * x * x;
        case 8:
        {
            const float f = x - 1.0f;
            // (1 - x) is -f, so the product is -f^4: x = 0.5 gives 1 - 0.0625 = 0.9375.
            return f * f * f * (1.0f - x) + 1.0f;
        }
        case 9:
        {
            if (x < 0.5f)
            {
                return 8.0f * x * x * x * x;
            }
            const float f = x - 1.0f;
            return 1.0f - 8.0f * f * f * f * f;
        }
        case 10:
            return x * x * x * x * x;
        case 11:
        {
            const float f = x - 1.0f;
            return f * f * f * f * f + 1.0f;
        }
        case 12:
        {
            if (x < 0.5f)
            {
                return 16.0f * x * x * x * x * x;
            }
            const float f = 2.0f * x - 2.0f;
            return 0.5f * f * f * f * f * f + 1.0f;
        }
        case 13:
            return std::sin((x - 1.0f) * kHalfPi) + 1.0f;
        case 14:
            return std::sin(x * kHalfPi);
        case 15:
            return 0.5f * (1.0f - std::cos(x * kPi));
        case 16:
            // Needs x within -1 to 1; beyond that the root is taken of a negative number and the
            // result is NaN.
            return 1.0f - std::sqrt(1.0f - x * x);
        case 17:
            return std::sqrt((2.0f - x) * x);
        case 18:
            if (x < 0.5f)
            {
                return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * (x * x)));
            }
            return 0.5f * (std::sqrt((2.0f * x - 3.0f) * (1.0f - 2.0f * x)) + 1.0f);
        case 19:
            // 2^-10 is about 0.001 and not 0, so the start is set by hand; type 20 does the same
            // for its end and type 21 for both.
            return x == 0.0f ? 0.0f : Pow2(10.0f * (x - 1.0f));
        case 20:
            return x == 1.0f ? 1.0f : 1.0f - Pow2(-10.0f * x);
        case 21:
            if (x == 0.0f || x == 1.0f)
            {
                return x;
            }
            if (x < 0.5f)
            {
                return 0.5f * Pow2(20.0f * x - 10.0f);
            }
            return 1.0f - 0.5f * Pow2(10.0f - 20.0f * x);
        case 22:
            return std::sin(kElastic * x) * Pow2(10.0f * (x - 1.0f));
        case 23:
            // At x = 0 the sine is sin(-13 pi / 2) = -1, which cancels the + 1; the shrinking
            // power of two then damps the swings around 1.
            return std::sin(-kElastic - kElastic * x) * Pow2(-10.0f * x) + 1.0f;
        case 24:
        {
            if (x < 0.5f)
            {
                return 0.5f * std::sin(kElastic * (2.0f * x)) * Pow2(10.0f * (2.0f * x - 1.0f));
            }
            const float g = 2.0f * x - 1.0f;
            return 0.5f * std::sin(-kElastic - kElastic * g) * Pow2(-10.0f * g) + 1.0f;
        }
        case 25:
            return x * x * x - x * std::sin(kPi * x) / 6.0f;
        case 26:
        {
            const float d = 1.0f - x;
            return 1.0f - (d * d * d - d * std::sin(kPi * d) / 6.0f);
        }
        case 27:
        {
            if (x < 0.5f)
            {
                const float f = 2.0f * x;
                // Unlike in type 25 the sine is not divided by 6, so the dip is deeper: x = 0.25
                // gives 0.5 * (0.125 - 0.5) = -0.1875.
                return 0.5f * (f * f * f - f * std::sin(kPi * f));
            }
            const float f = 2.0f - 2.0f * x;
            return 0.5f * (1.0f - (f * f * f - f * std::sin(kPi * f))) + 0.5f;
        }
        case 28:
            return 1.0f - Bounce(1.0f - x);
        case 29:
            return Bounce(x);
        case 30:
            if (x < 0.5f)
            {
                return 0.5f * (1.0f - Bounce(1.0f - 2.0f * x));
            }
            return 0.5f * (Bounce(2.0f * x - 1.0f) + 1.0f);
        // Reached by 0, the linear curve, and by each index past the table.
        default:
            return x;
    }
}

namespace AnimationClock
{
namespace
{
Source gSource = nullptr;
} // namespace

int64_t Now()
{
    if (gSource != nullptr)
    {
        return gSource();
    }
    // The cast fixes the unit whatever the clock's own tick is. The clock's epoch is arbitrary, so
    // only the difference between two readings has a meaning.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SetSource(Source source)
{
    gSource = source;
}
} // namespace AnimationClock
} // namespace Kestavo::JuceKestavoLib
