#pragma once

namespace Kestavo::Processor
{

/**
 * In-place complex FFT of interleaved (real, imaginary) single-precision data, conjugate-pair
 * split radix. Forward decimates in frequency and leaves the spectrum in the algorithm's own
 * scrambled order; Inverse takes that order back to natural order. Neither scales, so
 * Inverse(Forward(x)) is N times x. Spectra are only ever multiplied point by point, which makes
 * the order irrelevant to the convolution.
 *
 * Sizes: every power of two from 2 to 32768 (kMinSize..kMaxSize). Data must be 16-byte aligned.
 * Where the processor has AVX2 the butterflies take four complex values per instruction instead
 * of two, where it has AVX-512 eight: the same operations on each value, so the same bits.
 */
class SplitRadixFft
{
public:
    static constexpr int kMinSize = 2;
    static constexpr int kMaxSize = 32768;

    /** Builds the twiddle tables once per process. @thread any (not audio: first call computes). */
    static void Init();

    /** X[k] = sum x[n] e^(-2 pi i n k / N); a size outside the supported list leaves data as is.
        @thread any, after Init */
    static void Forward(float* data, int size) noexcept;

    /** x[n] = sum X[k] e^(+2 pi i n k / N), taking Forward's order. @thread any, after Init */
    static void Inverse(float* data, int size) noexcept;

    static bool IsSupportedSize(int size) noexcept;

    /** Forward and Inverse in SSE2 only: the reference the wider forms (chosen where the
        processor has them) equal bit for bit. For tests. */
    static void ForwardSse2(float* data, int size) noexcept;
    static void InverseSse2(float* data, int size) noexcept;

    /** Forward and Inverse in AVX2, also where the processor has AVX-512. For tests, on a
        processor with AVX2 only. */
    static void ForwardAvx2(float* data, int size) noexcept;
    static void InverseAvx2(float* data, int size) noexcept;
};

} // namespace Kestavo::Processor
