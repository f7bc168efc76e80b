#pragma once

#include <cstdint>

namespace Kestavo
{
/**
 * A real FFT of a power-of-two size on FFTW (single precision). The spectrum display makes one per
 * analysis size. Plans are made and destroyed under a process-wide mutex (the FFTW planner is not
 * thread-safe); the transforms themselves allocate nothing.
 */
class FftSetup
{
public:
    FftSetup() = default;
    ~FftSetup();

    FftSetup(const FftSetup&) = delete;
    FftSetup& operator=(const FftSetup&) = delete;

    /**
     * Prepares the transform for n real samples. The current size keeps everything as it is. Sizes
     * that are 0 or not powers of two (or above 2^30) are refused: false, and the set-up is empty.
     * @thread message
     */
    bool SetSize(uint64_t n);

    /** Number of real samples; 0 when not set up. */
    uint64_t GetSize() const { return mSize; }

    /** log2 of the size. */
    int GetOrder() const { return mOrder; }

    /**
     * Forward transform of GetSize() samples into GetSize() / 2 + 1 complex pairs (re, im) written
     * to `output` (GetSize() + 2 floats), unscaled. Does nothing when not set up.
     * @thread any (one caller at a time per set-up)
     */
    void Forward(const float* input, float* output) noexcept;

    /** Inverse of Forward, divided by the size: GetSize() / 2 + 1 pairs in, GetSize() samples out. */
    void Inverse(const float* input, float* output) noexcept;

    /** The transform's scratch memory (stable while the size does not change). */
    const float* GetWorkBuffer() const { return mReal; }

private:
    void Release();

    uint64_t mSize = 0;
    int mOrder = 0;
    void* mForwardPlan = nullptr;
    void* mInversePlan = nullptr;
    float* mReal = nullptr;
    float* mComplex = nullptr;
};
} // namespace Kestavo
