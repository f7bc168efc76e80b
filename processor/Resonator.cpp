#include "Resonator.h"

#include "VectorTargets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kestavo::Processor
{

void Resonator::SetBand(int band, double frequency, double q, double sampleRate)
{
    const double g = std::tan(std::numbers::pi * std::min(frequency / sampleRate, 0.49));
    mG[band] = g;
    mDamping[band] = 1.0 / q;
    mNorm[band] = 1.0 / ((mDamping[band] + g) * g + 1.0);
}

void Resonator::Clear()
{
    for (int i = 0; i < kBandCount; ++i)
    {
        mZ1[i] = 0.0;
        mZ2[i] = 0.0;
    }
}

VELTRANE_AVX2_CLONES double Resonator::Process(double x)
{
    if (mMode == 0)
    {
        return x;
    }
    double sum = 0.0;
    for (int i = 0; i < kBandCount; ++i)
    {
        const double g = mG[i];
        const double hp = (x - (mDamping[i] + g) * mZ1[i] - mZ2[i]) * mNorm[i];
        const double bp = g * hp + mZ1[i];
        const double lp = g * bp + mZ2[i];
        mZ1[i] = bp + g * hp;
        mZ2[i] = lp + g * bp;
        sum += mGain[i] * (mMode == 1 ? lp : (mMode == 2 ? bp : hp));
    }
    return sum;
}

// Process per sample, with the bands' states in locals and the mode chosen once.
template <typename Output> void Resonator::RunStretch(double* x, int frames, Output output)
{
    double g[kBandCount];
    double feedback[kBandCount];
    double norm[kBandCount];
    double gain[kBandCount];
    double z1[kBandCount];
    double z2[kBandCount];
    for (int i = 0; i < kBandCount; ++i)
    {
        g[i] = mG[i];
        feedback[i] = mDamping[i] + g[i];
        norm[i] = mNorm[i];
        gain[i] = mGain[i];
        z1[i] = mZ1[i];
        z2[i] = mZ2[i];
    }
    for (int n = 0; n < frames; ++n)
    {
        const double in = x[n];
        double sum = 0.0;
        for (int i = 0; i < kBandCount; ++i)
        {
            const double hp = (in - feedback[i] * z1[i] - z2[i]) * norm[i];
            const double bp = g[i] * hp + z1[i];
            const double lp = g[i] * bp + z2[i];
            z1[i] = bp + g[i] * hp;
            z2[i] = lp + g[i] * bp;
            sum += gain[i] * output(lp, bp, hp);
        }
        x[n] = sum;
    }
    for (int i = 0; i < kBandCount; ++i)
    {
        mZ1[i] = z1[i];
        mZ2[i] = z2[i];
    }
}

VELTRANE_AVX2_CLONES void Resonator::ProcessStretch(double* x, int frames)
{
    switch (mMode)
    {
        case 0:
            return;
        case 1:
            RunStretch(x, frames, [](double lp, double, double) { return lp; });
            return;
        case 2:
            RunStretch(x, frames, [](double, double bp, double) { return bp; });
            return;
        default:
            RunStretch(x, frames, [](double, double, double hp) { return hp; });
            return;
    }
}

} // namespace Kestavo::Processor
