#pragma once
// Cookbook low-pass and high-pass biquads in direct form II, and the engine's one-pole low-pass.

#include "VectorLanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Kestavo::Processor
{

// Coefficient of a one-pole low-pass at fc Hz: y = y + (x - y) * k.
inline double OnePoleCoefficient(double fc, double sampleRate)
{
    return 1.0 / (sampleRate / (2.0 * std::numbers::pi * fc) + 1.0);
}

inline double OnePole(double& state, double x, double k)
{
    state += (x - state) * k;
    return state;
}

class Biquad
{
public:
    // Both set-ups clear the two states.
    void SetLowPass(double fc, double q, double sampleRate) { Set(fc, q, sampleRate, false); }

    void SetHighPass(double fc, double q, double sampleRate) { Set(fc, q, sampleRate, true); }

    void Clear()
    {
        mW1 = 0.0;
        mW2 = 0.0;
    }

    // The coefficients b0, b1, b2, a1, a2.
    void GetCoefficients(double* out) const
    {
        out[0] = mB0;
        out[1] = mB1;
        out[2] = mB2;
        out[3] = mA1;
        out[4] = mA2;
    }

    // Both states are +0 and a +0 input gives +0 out, so that Process(+0) would change no bit:
    // w is then +0 whatever the coefficients, and y is -0 only when b0, b1 and b2 are all
    // negative.
    bool RestsAtZero() const
    {
        return (std::bit_cast<std::uint64_t>(mW1) | std::bit_cast<std::uint64_t>(mW2)) == 0 &&
               !(std::signbit(mB0) && std::signbit(mB1) && std::signbit(mB2));
    }

    double Process(double x)
    {
        const double w = x - mA1 * mW1 - mA2 * mW2;
        const double y = mB0 * w + mB1 * mW1 + mB2 * mW2;
        mW2 = mW1;
        mW1 = w;
        return y;
    }

private:
    void Set(double fc, double q, double sampleRate, bool highPass)
    {
        const double omega = 2.0 * std::numbers::pi * std::min(fc / sampleRate, 0.49);
        const double cosine = std::cos(omega);
        const double alpha = std::sin(omega) / (2.0 * q);
        const double norm = 1.0 / (1.0 + alpha);
        if (highPass)
        {
            mB0 = (1.0 + cosine) * 0.5 * norm;
            mB1 = -(1.0 + cosine) * norm;
        }
        else
        {
            mB0 = (1.0 - cosine) * 0.5 * norm;
            mB1 = (1.0 - cosine) * norm;
        }
        mB2 = mB0;
        mA1 = -2.0 * cosine * norm;
        mA2 = (1.0 - alpha) * norm;
        Clear();
    }

    double mB0 = 0.0;
    double mB1 = 0.0;
    double mB2 = 0.0;
    double mA1 = 0.0;
    double mA2 = 0.0;
    double mW1 = 0.0;
    double mW2 = 0.0;
};

// Four biquads side by side in vector lanes (compiled for whatever instruction set includes it),
// each lane running Biquad::Process operation for operation, so every lane gives the bits of its
// scalar filter. Vectors pass by reference only.
class BiquadLanes
{
public:
    // Lane `lane` takes the coefficients of `from` (its states stay).
    void SetLane(int lane, const Biquad& from)
    {
        double c[5];
        from.GetCoefficients(c);
        mB0[lane] = c[0];
        mB1[lane] = c[1];
        mB2[lane] = c[2];
        mA1[lane] = c[3];
        mA2[lane] = c[4];
    }

    void Clear()
    {
        mW1 = Double4{};
        mW2 = Double4{};
    }

    [[gnu::always_inline]] inline void Process(const Double4& x, Double4& y)
    {
        const Double4 w = x - mA1 * mW1 - mA2 * mW2;
        y = mB0 * w + mB1 * mW1 + mB2 * mW2;
        mW2 = mW1;
        mW1 = w;
    }

private:
    Double4 mB0{};
    Double4 mB1{};
    Double4 mB2{};
    Double4 mA1{};
    Double4 mA2{};
    Double4 mW1{};
    Double4 mW2{};
};

} // namespace Kestavo::Processor
