#pragma once
// Cookbook low-pass and high-pass biquads in direct form II, and the engine's one-pole low-pass.

#include <algorithm>
#include <cmath>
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

} // namespace Kestavo::Processor
