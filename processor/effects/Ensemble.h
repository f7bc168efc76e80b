#pragma once

#include "effects/IEffect.h"

#include <array>
#include <cstddef>
#include <memory_resource>
#include <vector>

namespace Kestavo::Processor
{

// The string machine's thickening effect: three modulated short delay taps read from a 2x
// oversampled copy of the mono voice signal, mixed into a stereo or mono pair. The three taps
// read one line, since they delay the same signal.
//
// Prepared on the message thread (Prepare allocates); processed on the audio thread without
// allocating. When the delay lines cannot be allocated the unit passes the voice signal through.
class Ensemble final : public IEffect
{
public:
    struct Taps
    {
        double o1 = 0.0;
        double o2 = 0.0;
        double o3 = 0.0;
    };

    // The delay lines come from resource (the default heap unless a caller provides one).
    explicit Ensemble(std::pmr::memory_resource* resource = std::pmr::new_delete_resource());

    // Computes the coefficients for the rate (Hz, > 0), clears the filters and reallocates and
    // zeroes the three delay lines. The LFO phases keep running. Returns false when the lines
    // could not be allocated; the unit then runs without them.
    // @thread message
    bool Prepare(double sampleRate) override;

    // One input sample of the voice signal in, the three tap outputs (one sample late) out.
    // The modulation's sines are computed in vector lanes where the processor has them.
    // @thread audio
    Taps ProcessSample(double x);

    // The same with the scalar sines: the reference the vector form equals bit for bit.
    Taps ProcessSampleScalar(double x);

    // The ramped ensemble amount m (0..1), written before each Process; at 0 the unit idles
    // (left is copied to right, the LFOs keep running, the filter histories are cleared).
    // @thread audio
    void SetAmount(double amount) { mAmount = amount; }

    // Runs one sub-block in place: the voice signal in left, the mixed pair out in left and
    // right.
    // @thread audio
    void Process(float* left, float* right, int frames) noexcept override;

    // Process through ProcessSampleScalar. @thread audio
    void ProcessScalar(float* left, float* right, int frames) noexcept;

    // The forms of the blocks' tap reads, each with the scalar form's bits; kSelected is the
    // widest the processor runs, the one Process takes.
    enum class TapForm
    {
        kSelected,
        kScalar,
        kAvx2,
        kAvx512,
    };

    // Whether the processor runs the form. @thread any
    static bool Runs(TapForm form);

    // Process with the blocks' tap reads of a form the processor runs. @thread audio
    void ProcessWithTaps(float* left, float* right, int frames, TapForm form) noexcept;

    // Process of one frame at a time with SetAmount(amounts[n]) before frame n (the amount's
    // ramp), with the same bits; frames that mix run as blocks. The amount stays the last one.
    // @thread audio
    void ProcessRamped(float* left, float* right, int frames, const double* amounts) noexcept;

    // Mono mixes the three taps into both sides; stereo sends taps 1+2 left and 2+3 right.
    // @thread audio
    void SetStereo(bool stereo) { mStereo = stereo; }

    bool IsStereo() const { return mStereo; }

    // Full reset: zeroes the filters, histories and delay lines (a few kilobytes).
    // @thread audio
    void Reset() override;

    // Length of the delay line in floats (0 before Prepare or after a failed allocation).
    std::size_t GetLineLength() const { return mLineLength; }

    // Modulation depth D in half-samples (0.00345 s at the sample rate).
    double GetDepth() const { return mDepth; }

private:
    void Idle(int frames);
    void ClearHistories();
    void ShiftHistoriesByZero();
    Taps ProcessSampleWith(double x, bool scalar);
    // The twelve modulation phases of each of `frames` input samples (per half-sample, the fast
    // LFO at the three taps' offsets, then the slow one); the LFOs move on.
    void ModulationPhasesOf(int frames, double* phases);
    // One sample with its twelve modulation sines given.
    Taps ProcessSampleFrom(double x, const double* sines);
    void ProcessWith(float* left, float* right, int frames, bool scalar, TapForm taps) noexcept;
    // ProcessSampleFrom over up to mBlockFrames samples, mixed with the gains wet[0] and dry[0],
    // or with perFrame wet[n] and dry[n] for frame n.
    void ProcessBlock(float* left, float* right, int frames, const double* wet, const double* dry,
                      bool perFrame, TapForm taps) noexcept;
    double ReadTap(double delay) const;

    // Input high-pass (x minus a 50 Hz one-pole low-pass).
    double mLowPassCoefficient = 0.0;
    double mLowPassState = 0.0;

    // 9 kHz biquad low-pass, direct form II.
    double mB0 = 0.0, mB1 = 0.0, mB2 = 0.0, mA1 = 0.0, mA2 = 0.0;
    double mBiquadState1 = 0.0, mBiquadState2 = 0.0;

    // Filtered input y(n-1), y(n-2), y(n-3) for the 2x interpolator.
    std::array<double, 3> mInputHistory{};

    // Per tap: the previous first half-sample t(2n-2) and the odd half-samples t(2n-1),
    // t(2n-3), t(2n-5) for the 2x decimator.
    struct TapHistory
    {
        double previousEven = 0.0;
        std::array<double, 3> odd{};
    };

    std::array<TapHistory, 3> mTapHistory{};

    // The delay line of mLineLength floats the three taps read, written backwards, and a copy of
    // its first float after them for the block form's reads.
    std::pmr::vector<float> mLines;
    std::size_t mLineLength = 0;
    std::size_t mMask = 0;
    std::size_t mWritePosition = 0;
    // Frames a block may hold (0: the lines are too short, samples run one by one).
    int mBlockFrames = 0;

    double mDepth = 0.0;
    double mPhaseFast = 0.0;
    double mPhaseSlow = 0.0;
    double mIncrementFast = 0.0;
    double mIncrementSlow = 0.0;

    double mAmount = 0.0;
    bool mStereo = false;
    bool mCleared = true;
};

} // namespace Kestavo::Processor
