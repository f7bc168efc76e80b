#pragma once

// The band-limited tone kernel of OscillatorBanks::RenderTone over many tones at once, laid out as
// structure-of-arrays. Every lane performs the scalar kernel's operations in the same order, and no
// fused multiply-add is ever used, so each wider form returns exactly the scalar form's bits on
// every machine. The widest form the processor supports is chosen once at load time.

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

    // The reference forms, for tests. Each returns false when this processor cannot run it.
    static bool RenderScalar(const Lanes& lanes, double duty);
    static bool RenderSse2(const Lanes& lanes, double duty);
    static bool RenderAvx2(const Lanes& lanes, double duty);

    // The form Render uses: "avx2", "sse2".
    static const char* SelectedForm();
};

} // namespace Kestavo::Processor
