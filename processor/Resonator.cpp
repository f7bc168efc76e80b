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

using Double4 = double __attribute__((vector_size(32)));

} // namespace

// Process per sample, the three bands side by side in the lanes of one vector (the fourth lane
// stays +0: no gain, no coefficient), each lane the operations of Process in their order, and the
// sum of the bands in Process's order. The mode is chosen once; inlined into each form of
// ProcessStretch.
template <typename Output>
[[gnu::always_inline]] inline void Resonator::RunStretch(double* x, int frames, Output output)
{
    static_assert(kBandCount == 3);
    const Double4 g = {mG[0], mG[1], mG[2], 0.0};
    const Double4 feedback = {mDamping[0] + mG[0], mDamping[1] + mG[1], mDamping[2] + mG[2], 0.0};
    const Double4 norm = {mNorm[0], mNorm[1], mNorm[2], 0.0};
    const Double4 gain = {mGain[0], mGain[1], mGain[2], 0.0};
    Double4 z1 = {mZ1[0], mZ1[1], mZ1[2], 0.0};
    Double4 z2 = {mZ2[0], mZ2[1], mZ2[2], 0.0};
    for (int n = 0; n < frames; ++n)
    {
        const Double4 in = {x[n], x[n], x[n], x[n]};
        const Double4 hp = (in - feedback * z1 - z2) * norm;
        const Double4 bp = g * hp + z1;
        const Double4 lp = g * bp + z2;
        z1 = bp + g * hp;
        z2 = lp + g * bp;
        const Double4 out = gain * output(lp, bp, hp);
        double sum = 0.0;
        sum += out[0];
        sum += out[1];
        sum += out[2];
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
            RunStretch(x, frames,
                       [](const Double4& lp, const Double4&, const Double4&) -> const Double4&
                       { return lp; });
            return;
        case 2:
            RunStretch(x, frames,
                       [](const Double4&, const Double4& bp, const Double4&) -> const Double4&
                       { return bp; });
            return;
        default:
            RunStretch(x, frames,
                       [](const Double4&, const Double4&, const Double4& hp) -> const Double4&
                       { return hp; });
            return;
    }
}

} // namespace Kestavo::Processor
