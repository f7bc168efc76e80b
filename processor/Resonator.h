#pragma once

// The three-band resonator on the upper section: three state-variable filters in parallel whose
// low-pass (mode 1), band-pass (mode 2) or high-pass (mode 3) outputs replace the signal.

namespace Kestavo::Processor
{

class Resonator
{
public:
    static constexpr int kBandCount = 3;

    // Band tuning: frequency in Hz, quality 0.67..9.
    void SetBand(int band, double frequency, double q, double sampleRate);

    // Linear gain of a band, already signed for mode 2.
    double& Gain(int band) { return mGain[band]; }

    void SetMode(int mode) { mMode = mode; }

    int GetMode() const { return mMode; }

    void Clear();

    double Process(double x);

    // Process for each of x[0 .. frames - 1], in place.
    void ProcessStretch(double* x, int frames);

    // Process for each of x[0 .. frames - 1], each result y handed to then(n, y) as soon as it is
    // made, so that a caller's own chain of per-sample steps overlaps the resonator's. Inline:
    // it takes the form of its caller, and every form gives the same bits.
    template <typename Then>
    [[gnu::always_inline]] inline void ProcessStretchThen(const double* x, int frames, Then then)
    {
        switch (mMode)
        {
            case 0:
                for (int n = 0; n < frames; ++n)
                {
                    then(n, x[n]);
                }
                return;
            case 1:
                RunStretch(
                    x, frames,
                    [](const Lanes& lp, const Lanes&, const Lanes&) -> const Lanes& { return lp; },
                    then);
                return;
            case 2:
                RunStretch(
                    x, frames,
                    [](const Lanes&, const Lanes& bp, const Lanes&) -> const Lanes& { return bp; },
                    then);
                return;
            default:
                RunStretch(
                    x, frames,
                    [](const Lanes&, const Lanes&, const Lanes& hp) -> const Lanes& { return hp; },
                    then);
                return;
        }
    }

private:
    using Lanes = double __attribute__((vector_size(32)));

    // Process per sample, the three bands side by side in the lanes of one vector (the fourth
    // lane stays +0: no gain, no coefficient), each lane the operations of Process in their
    // order, and the sum of the bands in Process's order. The mode is chosen once.
    template <typename Output, typename Then>
    [[gnu::always_inline]] inline void RunStretch(const double* x, int frames, Output output,
                                                  Then then)
    {
        static_assert(kBandCount == 3);
        const Lanes g = {mG[0], mG[1], mG[2], 0.0};
        const Lanes feedback = {mDamping[0] + mG[0], mDamping[1] + mG[1], mDamping[2] + mG[2], 0.0};
        const Lanes norm = {mNorm[0], mNorm[1], mNorm[2], 0.0};
        const Lanes gain = {mGain[0], mGain[1], mGain[2], 0.0};
        Lanes z1 = {mZ1[0], mZ1[1], mZ1[2], 0.0};
        Lanes z2 = {mZ2[0], mZ2[1], mZ2[2], 0.0};
        for (int n = 0; n < frames; ++n)
        {
            const Lanes in = {x[n], x[n], x[n], x[n]};
            const Lanes hp = (in - feedback * z1 - z2) * norm;
            const Lanes bp = g * hp + z1;
            const Lanes lp = g * bp + z2;
            z1 = bp + g * hp;
            z2 = lp + g * bp;
            const Lanes out = gain * output(lp, bp, hp);
            double sum = 0.0;
            sum += out[0];
            sum += out[1];
            sum += out[2];
            then(n, sum);
        }
        for (int i = 0; i < kBandCount; ++i)
        {
            mZ1[i] = z1[i];
            mZ2[i] = z2[i];
        }
    }

    int mMode = 0;
    double mGain[kBandCount] = {};
    double mDamping[kBandCount] = {1.0, 1.0, 1.0}; // 1 / Q
    double mG[kBandCount] = {};
    double mNorm[kBandCount] = {1.0, 1.0, 1.0};
    double mZ1[kBandCount] = {};
    double mZ2[kBandCount] = {};
};

} // namespace Kestavo::Processor
