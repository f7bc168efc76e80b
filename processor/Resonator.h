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

private:
    template <typename Output> void RunStretch(double* x, int frames, Output output);

    int mMode = 0;
    double mGain[kBandCount] = {};
    double mDamping[kBandCount] = {1.0, 1.0, 1.0}; // 1 / Q
    double mG[kBandCount] = {};
    double mNorm[kBandCount] = {1.0, 1.0, 1.0};
    double mZ1[kBandCount] = {};
    double mZ2[kBandCount] = {};
};

} // namespace Kestavo::Processor
