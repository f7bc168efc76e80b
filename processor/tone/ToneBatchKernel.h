#pragma once

// The band-limited tone kernel of OscillatorBanks::RenderTone over many tones at once, laid out as
// structure-of-arrays. Every lane performs the scalar kernel's operations in the same order, and no
// fused multiply-add is ever used, so each wider form returns exactly the scalar form's bits on
// every machine. The widest form the processor supports is chosen once at load time: AVX-512
// (groups of eight lanes, and a last group of four), AVX2 or the x86-64 baseline.

namespace Kestavo::Processor
{

class ToneBatchKernel
{
public:
    // Every array is padded to a multiple of this many lanes; the padding lanes are computed too
    // (their results mean nothing).
    static constexpr int kLanePadding = 4;

    // The tones of one call. Each lane i < mCount has its phase in [0, 1), its per-sample
    // increment (> 0) and the inverse of its half increment (OscillatorBanks::
    // GetToneInverseHalfStep); the four decimator history arrays are read and advanced in place.
    struct Lanes
    {
        const double* mPhase;
        const double* mIncrement;
        const double* mInverseHalfStep;
        double* mHistory0;
        double* mHistory1;
        double* mHistory2;
        double* mHistory3;
        double* mOutput;
        int mCount;
    };

    // Falling sawtooth (duty < 0) or pulse of the given duty in (0, 1), like RenderTone.
    // @thread audio
    static void Render(const Lanes& lanes, double duty);

    // The tones of a stretch of samples, each lane's history (and high-pass state) kept in
    // registers from one sample to the next. Per sample n, row n of the master phases gives each
    // lane's phase frac(scale * master[class]), its increment is step * factor[n] and its inverse
    // half step inverseStep * inverseFactor[n]: the values TonePool hands Render sample by
    // sample, so each sample's output has the bits Render gives it.
    struct Stretch
    {
        const double* mMasterPhases; // mFrames rows of OscillatorBanks::kClassCount
        const double* mFactor;       // per sample
        const double* mInverseFactor;
        const double* mDuty; // per sample, the pulse's duty in (0, 1); nullptr: sawtooth
        int mFrames;
        const int* mClass; // per lane
        const double* mScale;
        const double* mStep;
        const double* mInverseStep;
        double* mHistory0;
        double* mHistory1;
        double* mHistory2;
        double* mHistory3;
        // The one-pole high-pass y - h, h += (y - h) * coefficient, when mHighPassed is given.
        double* mHighPassState;
        const double* mHighPassCoefficient;
        double* mOutput;     // out: row n (of mStride lanes) holds sample n
        double* mHighPassed; // out, or nullptr
        int mStride;
        int mCount;
    };

    // @thread audio
    static void RenderStretch(const Stretch& stretch);

    // The reference forms, for tests; false when this processor cannot run the form.
    static bool RenderStretchScalar(const Stretch& stretch);
    static bool RenderStretchSse2(const Stretch& stretch);
    static bool RenderStretchAvx2(const Stretch& stretch);
    static bool RenderStretchAvx512(const Stretch& stretch);

    // The reference forms, for tests. Each returns false when this processor cannot run it.
    static bool RenderScalar(const Lanes& lanes, double duty);
    static bool RenderSse2(const Lanes& lanes, double duty);
    static bool RenderAvx2(const Lanes& lanes, double duty);
    static bool RenderAvx512(const Lanes& lanes, double duty);

    // The form Render uses: "avx512", "avx2", "sse2".
    static const char* SelectedForm();
};

} // namespace Kestavo::Processor
