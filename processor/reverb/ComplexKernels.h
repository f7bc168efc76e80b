#pragma once

#include "VectorTargets.h"

#include <cstdint>
#include <immintrin.h>

namespace Kestavo::Processor::ComplexKernels
{

// Point-wise products of interleaved complex float arrays (16-byte aligned, count a multiple of 4
// complex values). SSE2 is the x86-64 baseline; the AVX2 forms do the same operations on twice the
// values per instruction (no fused multiply-add), so they give exactly the SSE2 forms' bits. The
// AVX-512 forms take sixteen floats at a time and the last eight, if any, in AVX2.

inline __m128 Product(__m128 a, __m128 b)
{
    const __m128 br = _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128 bi = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 3, 1, 1));
    const __m128 as = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1));
    const __m128 signs = _mm_castsi128_ps(_mm_set_epi32(0, INT32_MIN, 0, INT32_MIN));
    return _mm_add_ps(_mm_mul_ps(a, br), _mm_xor_ps(_mm_mul_ps(as, bi), signs));
}

/** out = a * b over `complexCount` values. */
inline void Multiply(const float* a, const float* b, float* out, int complexCount) noexcept
{
    for (int i = 0; i < 2 * complexCount; i += 8)
    {
        _mm_store_ps(out + i, Product(_mm_load_ps(a + i), _mm_load_ps(b + i)));
        _mm_store_ps(out + i + 4, Product(_mm_load_ps(a + i + 4), _mm_load_ps(b + i + 4)));
    }
}

/** out += a * b over `complexCount` values. */
inline void MultiplyAdd(const float* a, const float* b, float* out, int complexCount) noexcept
{
    for (int i = 0; i < 2 * complexCount; i += 8)
    {
        const __m128 p0 = Product(_mm_load_ps(a + i), _mm_load_ps(b + i));
        const __m128 p1 = Product(_mm_load_ps(a + i + 4), _mm_load_ps(b + i + 4));
        _mm_store_ps(out + i, _mm_add_ps(_mm_load_ps(out + i), p0));
        _mm_store_ps(out + i + 4, _mm_add_ps(_mm_load_ps(out + i + 4), p1));
    }
}

/** b with its imaginary parts negated: the conjugates, exactly. */
inline __m128 Conjugate(__m128 b)
{
    return _mm_xor_ps(b, _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, 0, INT32_MIN, 0)));
}

/** out = a * conj(b) over `complexCount` values. */
inline void MultiplyConjugate(const float* a, const float* b, float* out, int complexCount) noexcept
{
    for (int i = 0; i < 2 * complexCount; i += 8)
    {
        _mm_store_ps(out + i, Product(_mm_load_ps(a + i), Conjugate(_mm_load_ps(b + i))));
        _mm_store_ps(out + i + 4,
                     Product(_mm_load_ps(a + i + 4), Conjugate(_mm_load_ps(b + i + 4))));
    }
}

/** out += a * conj(b) over `complexCount` values. */
inline void MultiplyAddConjugate(const float* a, const float* b, float* out,
                                 int complexCount) noexcept
{
    for (int i = 0; i < 2 * complexCount; i += 8)
    {
        const __m128 p0 = Product(_mm_load_ps(a + i), Conjugate(_mm_load_ps(b + i)));
        const __m128 p1 = Product(_mm_load_ps(a + i + 4), Conjugate(_mm_load_ps(b + i + 4)));
        _mm_store_ps(out + i, _mm_add_ps(_mm_load_ps(out + i), p0));
        _mm_store_ps(out + i + 4, _mm_add_ps(_mm_load_ps(out + i + 4), p1));
    }
}

__attribute__((target("avx2"))) inline __m256 Product(__m256 a, __m256 b)
{
    const __m256 br = _mm256_shuffle_ps(b, b, _MM_SHUFFLE(2, 2, 0, 0));
    const __m256 bi = _mm256_shuffle_ps(b, b, _MM_SHUFFLE(3, 3, 1, 1));
    const __m256 as = _mm256_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1));
    const __m256 signs = _mm256_castsi256_ps(
        _mm256_set_epi32(0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN));
    return _mm256_add_ps(_mm256_mul_ps(a, br), _mm256_xor_ps(_mm256_mul_ps(as, bi), signs));
}

/** Multiply in AVX2, for processors that have it. */
__attribute__((target("avx2"))) inline void MultiplyAvx2(const float* a, const float* b, float* out,
                                                         int complexCount) noexcept
{
    for (int i = 0; i < 2 * complexCount; i += 8)
    {
        _mm256_storeu_ps(out + i, Product(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i)));
    }
}

/** MultiplyAdd in AVX2, for processors that have it. */
__attribute__((target("avx2"))) inline void MultiplyAddAvx2(const float* a, const float* b,
                                                            float* out, int complexCount) noexcept
{
    for (int i = 0; i < 2 * complexCount; i += 8)
    {
        const __m256 p = Product(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i));
        _mm256_storeu_ps(out + i, _mm256_add_ps(_mm256_loadu_ps(out + i), p));
    }
}

__attribute__((target("avx2"))) inline __m256 Conjugate(__m256 b)
{
    return _mm256_xor_ps(b, _mm256_castsi256_ps(_mm256_set_epi32(INT32_MIN, 0, INT32_MIN, 0,
                                                                 INT32_MIN, 0, INT32_MIN, 0)));
}

/** MultiplyConjugate in AVX2, for processors that have it. */
__attribute__((target("avx2"))) inline void
MultiplyConjugateAvx2(const float* a, const float* b, float* out, int complexCount) noexcept
{
    for (int i = 0; i < 2 * complexCount; i += 8)
    {
        _mm256_storeu_ps(out + i,
                         Product(_mm256_loadu_ps(a + i), Conjugate(_mm256_loadu_ps(b + i))));
    }
}

/** MultiplyAddConjugate in AVX2, for processors that have it. */
__attribute__((target("avx2"))) inline void
MultiplyAddConjugateAvx2(const float* a, const float* b, float* out, int complexCount) noexcept
{
    for (int i = 0; i < 2 * complexCount; i += 8)
    {
        const __m256 p = Product(_mm256_loadu_ps(a + i), Conjugate(_mm256_loadu_ps(b + i)));
        _mm256_storeu_ps(out + i, _mm256_add_ps(_mm256_loadu_ps(out + i), p));
    }
}

VELTRANE_AVX512_TARGET inline __m512 Product(__m512 a, __m512 b)
{
    const __m512 br = _mm512_shuffle_ps(b, b, _MM_SHUFFLE(2, 2, 0, 0));
    const __m512 bi = _mm512_shuffle_ps(b, b, _MM_SHUFFLE(3, 3, 1, 1));
    const __m512 as = _mm512_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1));
    const __m512 signs =
        _mm512_castsi512_ps(_mm512_set1_epi64(static_cast<long long>(0x80000000u)));
    return _mm512_add_ps(_mm512_mul_ps(a, br), _mm512_xor_ps(_mm512_mul_ps(as, bi), signs));
}

VELTRANE_AVX512_TARGET inline __m512 Conjugate(__m512 b)
{
    return _mm512_xor_ps(
        b, _mm512_castsi512_ps(_mm512_set1_epi64(static_cast<long long>(0x8000000000000000ull))));
}

/** Multiply in AVX-512, for processors that have it. */
VELTRANE_AVX512_TARGET inline void MultiplyAvx512(const float* a, const float* b, float* out,
                                                  int complexCount) noexcept
{
    int i = 0;
    for (; i + 16 <= 2 * complexCount; i += 16)
    {
        _mm512_storeu_ps(out + i, Product(_mm512_loadu_ps(a + i), _mm512_loadu_ps(b + i)));
    }
    if (i < 2 * complexCount)
    {
        _mm256_storeu_ps(out + i, Product(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i)));
    }
}

/** MultiplyAdd in AVX-512, for processors that have it. */
VELTRANE_AVX512_TARGET inline void MultiplyAddAvx512(const float* a, const float* b, float* out,
                                                     int complexCount) noexcept
{
    int i = 0;
    for (; i + 16 <= 2 * complexCount; i += 16)
    {
        const __m512 p = Product(_mm512_loadu_ps(a + i), _mm512_loadu_ps(b + i));
        _mm512_storeu_ps(out + i, _mm512_add_ps(_mm512_loadu_ps(out + i), p));
    }
    if (i < 2 * complexCount)
    {
        const __m256 p = Product(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i));
        _mm256_storeu_ps(out + i, _mm256_add_ps(_mm256_loadu_ps(out + i), p));
    }
}

/** MultiplyConjugate in AVX-512, for processors that have it. */
VELTRANE_AVX512_TARGET inline void MultiplyConjugateAvx512(const float* a, const float* b,
                                                           float* out, int complexCount) noexcept
{
    int i = 0;
    for (; i + 16 <= 2 * complexCount; i += 16)
    {
        _mm512_storeu_ps(out + i,
                         Product(_mm512_loadu_ps(a + i), Conjugate(_mm512_loadu_ps(b + i))));
    }
    if (i < 2 * complexCount)
    {
        _mm256_storeu_ps(out + i,
                         Product(_mm256_loadu_ps(a + i), Conjugate(_mm256_loadu_ps(b + i))));
    }
}

/** MultiplyAddConjugate in AVX-512, for processors that have it. */
VELTRANE_AVX512_TARGET inline void MultiplyAddConjugateAvx512(const float* a, const float* b,
                                                              float* out, int complexCount) noexcept
{
    int i = 0;
    for (; i + 16 <= 2 * complexCount; i += 16)
    {
        const __m512 p = Product(_mm512_loadu_ps(a + i), Conjugate(_mm512_loadu_ps(b + i)));
        _mm512_storeu_ps(out + i, _mm512_add_ps(_mm512_loadu_ps(out + i), p));
    }
    if (i < 2 * complexCount)
    {
        const __m256 p = Product(_mm256_loadu_ps(a + i), Conjugate(_mm256_loadu_ps(b + i)));
        _mm256_storeu_ps(out + i, _mm256_add_ps(_mm256_loadu_ps(out + i), p));
    }
}

} // namespace Kestavo::Processor::ComplexKernels
