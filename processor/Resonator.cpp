/*
 * Tunes three state-variable filters side by side and runs the signal through them, sample by
 * sample or in stretches. SetBand must have filled a band's coefficients first, and its two states
 * carry over between calls until Clear.
 */
#include "Resonator.h"

#include "VectorTargets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kestavo::Processor
{

void Resonator::SetBand(int band, double frequency, double q, double sampleRate)
{
    // The tangent runs off to infinity at half the sample rate, hence the cap: at 48000 Hz
    // anything above 23520 Hz is tuned as 23520 Hz.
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
        // Solved first, from the old states, so the loop needs no delay.
        const double hp = (x - (mDamping[i] + g) * mZ1[i] - mZ2[i]) * mNorm[i];
        const double bp = g * hp + mZ1[i];
        const double lp = g * bp + mZ2[i];
        mZ1[i] = bp + g * hp;
        mZ2[i] = lp + g * bp;
        sum += mGain[i] * (mMode == 1 ? lp : (mMode == 2 ? bp : hp));
    }
    return sum;
}

VELTRANE_AVX2_CLONES void Resonator::ProcessStretch(double* x, int frames)
{
    if (mMode == 0)
    {
        return;
    }
    ProcessStretchThen(x, frames, [x](int n, double y) { x[n] = y; });
}

} // namespace Kestavo::Processor
