/*
 * Computes exponentials, logarithms and powers in place on four floats. ExpLane splits its
 * argument into a power of two and a small remainder, and LogLane splits a float into exponent and
 * mantissa; a polynomial handles the small part in both. Pow chains the two, so it takes on their
 * limits and approximations.
 */
#include "math/mapping/FourLaneMath.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace Kestavo::MappingTools::FourLaneMath
{
namespace
{
constexpr float kExpHi = 88.3762626647949f;
constexpr float kExpLo = -88.3762626647949f;
constexpr float kLog2e = 1.44269504088896341f;
constexpr float kLn2Hi = 0.693359375f;
constexpr float kLn2Lo = -2.12194440e-4f;
constexpr float kSqrtHalf = 0.707106781186547524f;
constexpr float kMinNormal = 1.17549435e-38f;

float ExpLane(float x)
{
    x = x > kExpHi ? kExpHi : x;
    x = x < kExpLo ? kExpLo : x;

    // Split x = n ln2 + r with n = floor(x log2(e) + 0.5).
    float fx = x * kLog2e + 0.5f;
    auto n = static_cast<int32_t>(fx);
    float floorFx = static_cast<float>(n);
    // The cast truncates towards zero, which is one too high for negative fractions: x = -1 gives
    // fx of about -0.94, truncated to 0 and corrected to -1.
    if (floorFx > fx)
    {
        floorFx -= 1.0f;
    }
    n = static_cast<int32_t>(floorFx);
    // ln 2 is subtracted in two parts. The high part has few mantissa bits, so its product with
    // floorFx is exact and the remainder keeps its low digits.
    x = x - floorFx * kLn2Hi - floorFx * kLn2Lo;

    const float z = x * x;
    float y = 1.9875691500E-4f;
    y = y * x + 1.3981999507E-3f;
    y = y * x + 8.3334519073E-3f;
    y = y * x + 4.1665795894E-2f;
    y = y * x + 1.6666665459E-1f;
    y = y * x + 5.0000001201E-1f;
    y = y * z + x + 1.0f;

    // 2^n built in the exponent field; n + 127 stays within [0, 255] after the limiting above.
    const auto pow2n = std::bit_cast<float>(static_cast<uint32_t>(n + 127) << 23);
    return y * pow2n;
}

float LogLane(float x)
{
    // This must be recorded before the next line raises x, which would hide a zero or negative
    // input.
    const bool invalid = !(x > 0.0f);
    x = x < kMinNormal ? kMinNormal : x;

    auto bits = std::bit_cast<uint32_t>(x);
    auto exponent = static_cast<int32_t>(bits >> 23) - 0x7f;
    // Swapping in the exponent field of 0.5 moves the mantissa to [0.5, 1), which is why e is one
    // above the stored exponent. For x = 8 this gives 0.5 and e = 4; the branch below turns that
    // into 0 and e = 3, hence 3 ln 2.
    bits = (bits & ~0x7f800000u) | std::bit_cast<uint32_t>(0.5f);
    x = std::bit_cast<float>(bits);
    float e = static_cast<float>(exponent) + 1.0f;

    // Mantissa in [sqrt(1/2), sqrt(2)) around 1.
    if (x < kSqrtHalf)
    {
        e -= 1.0f;
        x = x + x - 1.0f;
    }
    else
    {
        x = x - 1.0f;
    }

    const float z = x * x;
    float y = 7.0376836292E-2f;
    y = y * x - 1.1514610310E-1f;
    y = y * x + 1.1676998740E-1f;
    y = y * x - 1.2420140846E-1f;
    y = y * x + 1.4249322787E-1f;
    y = y * x - 1.6668057665E-1f;
    y = y * x + 2.0000714765E-1f;
    y = y * x - 2.4999993993E-1f;
    y = y * x + 3.3333331174E-1f;
    y = y * x * z;
    y += e * kLn2Lo;
    y -= z * 0.5f;
    // The large term e * kLn2Hi is added last, so the small corrections are summed before it can
    // round them away.
    x = x + y + e * kLn2Hi;
    return invalid ? std::numeric_limits<float>::quiet_NaN() : x;
}
} // namespace

void Exp(float v[4])
{
    for (int lane = 0; lane < 4; ++lane)
    {
        v[lane] = ExpLane(v[lane]);
    }
}

void Log(float v[4])
{
    for (int lane = 0; lane < 4; ++lane)
    {
        v[lane] = LogLane(v[lane]);
    }
}

void Pow(float v[4], float p)
{
    for (int lane = 0; lane < 4; ++lane)
    {
        const float base = v[lane];
        // Zero is handled apart because LogLane has no result for it. The answer is 0 for every p,
        // even p = 0, where std::pow gives 1.
        v[lane] = base == 0.0f ? 0.0f : ExpLane(p * LogLane(base));
    }
}
} // namespace Kestavo::MappingTools::FourLaneMath
