#pragma once

#include "VectorTargets.h"

#include <immintrin.h>

namespace Kestavo::Processor::InterleavedLanes
{

// Moves between interleaved (real, imaginary) float pairs and plain float arrays, as the
// convolution stages' blocks enter and leave their transforms, where the processor has AVX-512
// (the stages keep their own loops elsewhere). The AVX-512 forms move sixteen values per step
// with permutes, add where the plain loops here add, and leave the rest to them, so they give
// the plain loops' bits. Outputs do not overlap inputs.

/** out[i] = pairs[2 i] for i < n. */
inline void TakeEven(const float* pairs, float* out, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        out[i] = pairs[2 * i];
    }
}

/** out[i] = pairs[2 i] + add[i] for i < n. */
inline void TakeEvenAdd(const float* pairs, const float* add, float* out, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        out[i] = pairs[2 * i] + add[i];
    }
}

/** out[i] = a[2 i] + b[2 i] for i < n. */
inline void SumEven(const float* a, const float* b, float* out, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        out[i] = a[2 * i] + b[2 * i];
    }
}

/** out[2 i] = re[i], out[2 i + 1] = im[i] (0 where im is null) for i < n. */
inline void Interleave(const float* re, const float* im, float* out, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        out[2 * i] = re[i];
        out[2 * i + 1] = im != nullptr ? im[i] : 0.0f;
    }
}

VELTRANE_AVX512_TARGET inline __m512 Even(const float* pairs) noexcept
{
    const __m512i even =
        _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
    return _mm512_permutex2var_ps(_mm512_loadu_ps(pairs), even, _mm512_loadu_ps(pairs + 16));
}

/** TakeEven in AVX-512, for processors that have it. */
VELTRANE_AVX512_TARGET inline void TakeEvenAvx512(const float* pairs, float* out, int n) noexcept
{
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        _mm512_storeu_ps(out + i, Even(pairs + 2 * i));
    }
    TakeEven(pairs + 2 * i, out + i, n - i);
}

/** TakeEvenAdd in AVX-512, for processors that have it. */
VELTRANE_AVX512_TARGET inline void TakeEvenAddAvx512(const float* pairs, const float* add,
                                                     float* out, int n) noexcept
{
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        _mm512_storeu_ps(out + i, _mm512_add_ps(Even(pairs + 2 * i), _mm512_loadu_ps(add + i)));
    }
    TakeEvenAdd(pairs + 2 * i, add + i, out + i, n - i);
}

/** SumEven in AVX-512, for processors that have it. */
VELTRANE_AVX512_TARGET inline void SumEvenAvx512(const float* a, const float* b, float* out,
                                                 int n) noexcept
{
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        _mm512_storeu_ps(out + i, _mm512_add_ps(Even(a + 2 * i), Even(b + 2 * i)));
    }
    SumEven(a + 2 * i, b + 2 * i, out + i, n - i);
}

/** Interleave in AVX-512, for processors that have it. */
VELTRANE_AVX512_TARGET inline void InterleaveAvx512(const float* re, const float* im, float* out,
                                                    int n) noexcept
{
    const __m512i low = _mm512_set_epi32(23, 7, 22, 6, 21, 5, 20, 4, 19, 3, 18, 2, 17, 1, 16, 0);
    const __m512i high =
        _mm512_set_epi32(31, 15, 30, 14, 29, 13, 28, 12, 27, 11, 26, 10, 25, 9, 24, 8);
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m512 r = _mm512_loadu_ps(re + i);
        const __m512 m = im != nullptr ? _mm512_loadu_ps(im + i) : _mm512_setzero_ps();
        _mm512_storeu_ps(out + 2 * i, _mm512_permutex2var_ps(r, low, m));
        _mm512_storeu_ps(out + 2 * i + 16, _mm512_permutex2var_ps(r, high, m));
    }
    Interleave(re + i, im != nullptr ? im + i : nullptr, out + 2 * i, n - i);
}

} // namespace Kestavo::Processor::InterleavedLanes
