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

namespace
{

// A band's coefficients and states, as locals of a stretch.
struct Band
{
    double g;
    double feedback; // 1 / Q + g
    double norm;
    double gain;
    double z1;
    double z2;
};

} // namespace

// Process per sample, with the bands in locals (three named ones, so that they stay in
// registers) and the mode chosen once.
template <typename Output> void Resonator::RunStretch(double* x, int frames, Output output)
{
    const auto load = [this](int i)
    { return Band{mG[i], mDamping[i] + mG[i], mNorm[i], mGain[i], mZ1[i], mZ2[i]}; };
    Band band0 = load(0);
    Band band1 = load(1);
    Band band2 = load(2);
    const auto step = [&output](Band& b, double in)
    {
        const double hp = (in - b.feedback * b.z1 - b.z2) * b.norm;
        const double bp = b.g * hp + b.z1;
        const double lp = b.g * bp + b.z2;
        b.z1 = bp + b.g * hp;
        b.z2 = lp + b.g * bp;
        return b.gain * output(lp, bp, hp);
    };
    for (int n = 0; n < frames; ++n)
    {
        const double in = x[n];
        double sum = 0.0;
        sum += step(band0, in);
        sum += step(band1, in);
        sum += step(band2, in);
        x[n] = sum;
    }
    static_assert(kBandCount == 3);
    mZ1[0] = band0.z1;
    mZ2[0] = band0.z2;
    mZ1[1] = band1.z1;
    mZ2[1] = band1.z2;
    mZ1[2] = band2.z1;
    mZ2[2] = band2.z2;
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
