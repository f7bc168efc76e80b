/*
 * Computes in-place forward and unscaled inverse complex FFTs of power-of-two size on interleaved
 * (real, imag) floats, by a recursive split-radix scheme. Each level runs one pass of butterflies
 * and splits N points into one transform of N/2 and two of N/4; the inverse undoes these steps in
 * the reverse order. The recursion is resolved at compile time in three variants for SSE2, AVX2
 * and AVX-512, and Run turns the runtime size into the matching instantiation. The variants share
 * one static twiddle table, which Init has to fill before a transform of 16 points or more. Bins
 * stay in the order the recursion leaves them, and the inverse expects that same order.
 */
#include "reverb/SplitRadixFft.h"

#include "VectorTargets.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <immintrin.h>
#include <mutex>

namespace Kestavo::Processor
{
namespace
{

// One table per size N from 16 to 32768: (cos, sin) of 2 pi k / N for k = 0 .. N/4 - 1, so the
// butterfly loops read two consecutive twiddles with one aligned load.
constexpr int kFirstTableSize = 16;
// Closed form of the sum N/2 over the table sizes, as a table has N/4 complex entries of two
// floats. With a largest size of 32768 it gives (65536 - 16) / 2 = 32760, the same as 8 + 16 + ...
// + 16384.
constexpr int kTableFloats = (SplitRadixFft::kMaxSize * 2 - kFirstTableSize) / 2;

// Zero until BuildTables has run; a transform of 16 points or more run before that multiplies its
// odd bins by zero. The 16-byte alignment is what the SSE2 path's aligned loads rely on.
alignas(16) float gTwiddles[kTableFloats];

// Float index where the table for `size` starts: 16 gives 0, 32 gives 8, 64 gives 24. The offsets
// are multiples of 8 floats, so each table keeps the 16-byte alignment of the array.
constexpr int TableOffset(int size)
{
    // Floats used by all smaller tables: sum of M/2 for M = 16 .. size/2.
    return (size - kFirstTableSize) / 2;
}

// Resolves the table address from the transform size at compile time.
template <int N> inline const float* Table()
{
    // Smaller sizes have no table: their kernels carry the twiddles as constants.
    static_assert(N >= kFirstTableSize && N <= SplitRadixFft::kMaxSize);
    return gTwiddles + TableOffset(N);
}

// Fills the tables from the smallest size up. The order matters because each table copies half of
// its entries from the one before it, which must be complete by then.
void BuildTables()
{
    constexpr double twoPi = 6.283185307179586476925286766559;
    for (int size = kFirstTableSize; size <= SplitRadixFft::kMaxSize; size *= 2)
    {
        float* table = gTwiddles + TableOffset(size);
        // The 16-point table has no predecessor, so all its entries are computed directly.
        const float* half = size > kFirstTableSize ? gTwiddles + TableOffset(size / 2) : nullptr;
        for (int k = 0; k < size / 4; ++k)
        {
            // Entry k of this table has the same angle as entry k / 2 of the half-size table, and
            // that entry starts at float k there. For size 32 and k = 2 it is half[2] and half[3],
            // the angle 2 pi / 16.
            if (half != nullptr && k % 2 == 0)
            {
                // Even entries come from the half-size table so every size uses the same values.
                table[2 * k] = half[k];
                table[2 * k + 1] = half[k + 1];
                continue;
            }
            // The angle and its cosine and sine are taken in double and rounded to float once, so
            // no error accumulates along the table.
            const double theta = twoPi * k / size;
            table[2 * k] = static_cast<float>(std::cos(theta));
            table[2 * k + 1] = static_cast<float>(std::sin(theta));
        }
    }
}

// Exchanges the real and imaginary part of each value. Followed by NegateReal it multiplies by i,
// giving (-im, re); followed by NegateImag it multiplies by -i, giving (im, -re).
inline __m128 Swap(__m128 z)
{
    return _mm_shuffle_ps(z, z, _MM_SHUFFLE(2, 3, 0, 1));
}

// Sign masks for (real, imag, real, imag) lanes.
inline __m128 NegateReal(__m128 z)
{
    // _mm_set_epi32 takes the highest lane first, so the two INT32_MIN land in lanes 0 and 2, the
    // real parts. Flipping the sign bit negates exactly, without an arithmetic operation.
    return _mm_xor_ps(z, _mm_castsi128_ps(_mm_set_epi32(0, INT32_MIN, 0, INT32_MIN)));
}

inline __m128 NegateImag(__m128 z)
{
    return _mm_xor_ps(z, _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, 0, INT32_MIN, 0)));
}

// z * t for two complex values per register.
inline __m128 Mul(__m128 z, __m128 t)
{
    // Spreads the twiddle's real part, and below its imaginary part, over both lanes of each
    // value. The sum is then (re tr - im ti, im tr + re ti).
    const __m128 tr = _mm_shuffle_ps(t, t, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128 ti = _mm_shuffle_ps(t, t, _MM_SHUFFLE(3, 3, 1, 1));
    return _mm_add_ps(_mm_mul_ps(z, tr), NegateReal(_mm_mul_ps(Swap(z), ti)));
}

// z * conj(t).
inline __m128 MulConj(__m128 z, __m128 t)
{
    const __m128 tr = _mm_shuffle_ps(t, t, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128 ti = _mm_shuffle_ps(t, t, _MM_SHUFFLE(3, 3, 1, 1));
    // Differs from Mul only in which cross term is negated: (re tr + im ti, im tr - re ti). The
    // table therefore needs to hold just one sign of the angle.
    return _mm_add_ps(_mm_mul_ps(z, tr), NegateImag(_mm_mul_ps(Swap(z), ti)));
}

constexpr float kSqrtHalf = 0.70710678118654752440f;

// Straight-line kernels for the three smallest sizes. d holds interleaved complex values.
inline void Forward2(float* d)
{
    const float r = d[0] - d[2];
    const float i = d[1] - d[3];
    d[0] += d[2];
    d[1] += d[3];
    d[2] = r;
    d[3] = i;
}

// Leaves the bins in the order X0, X2, X3, X1, which Inverse4 expects. The real input 1, 2, 3, 4
// gives 10, -2, -2 - 2i, -2 + 2i.
inline void Forward4(float* d)
{
    // The differences and sums are taken into locals first because the stores below overwrite the
    // inputs.
    const float ar = d[0] - d[4], ai = d[1] - d[5];
    const float br = d[2] - d[6], bi = d[3] - d[7];
    const float s0r = d[0] + d[4], s0i = d[1] + d[5];
    const float s1r = d[2] + d[6], s1i = d[3] + d[7];
    d[0] = s0r + s1r;
    d[1] = s0i + s1i;
    d[2] = s0r - s1r;
    d[3] = s0i - s1i;
    d[4] = ar - bi; // a + i b
    d[5] = ai + br;
    d[6] = ar + bi; // a - i b
    d[7] = ai - br;
}

// One butterfly pass with constant twiddles, then a 4-point transform on the first half and
// 2-point ones on the last two quarters. The bins end up in the order 0, 4, 6, 2, 7, 3, 1, 5.
inline void Forward8(float* d)
{
    // k = 0: twiddle 1.
    {
        const float ar = d[0] - d[8], ai = d[1] - d[9];
        const float br = d[4] - d[12], bi = d[5] - d[13];
        d[0] += d[8];
        d[1] += d[9];
        d[4] += d[12];
        d[5] += d[13];
        d[8] = ar - bi;
        d[9] = ai + br;
        d[12] = ar + bi;
        d[13] = ai - br;
    }
    // k = 1: w^-1 = sqrt(1/2) (1 + i), w^1 = sqrt(1/2) (1 - i).
    {
        const float ar = d[2] - d[10], ai = d[3] - d[11];
        const float br = d[6] - d[14], bi = d[7] - d[15];
        d[2] += d[10];
        d[3] += d[11];
        d[6] += d[14];
        d[7] += d[15];
        const float cr = ar - bi, ci = ai + br; // a + i b
        const float er = ar + bi, ei = ai - br; // a - i b
        d[10] = kSqrtHalf * (cr - ci);
        d[11] = kSqrtHalf * (cr + ci);
        d[14] = kSqrtHalf * (er + ei);
        d[15] = kSqrtHalf * (ei - er);
    }
    // These work on the results of the pass above, so they have to come after it: the sums in
    // d[0..7] yield the even bins, d[8..11] the bins 7 and 3, d[12..15] the bins 1 and 5.
    Forward4(d);
    Forward2(d + 8);
    Forward2(d + 12);
}

// A 2-point transform is its own inverse up to the factor 2: (a + b, a - b) becomes (2a, 2b).
inline void Inverse2(float* d)
{
    Forward2(d);
}

// Undoes Forward4 without dividing by 4: the bins 10, -2, -2 - 2i, -2 + 2i come back as 4, 8, 12,
// 16 for the input 1, 2, 3, 4.
inline void Inverse4(float* d)
{
    // Input order X0, X2, X3, X1.
    const float ur = d[0] + d[2], ui = d[1] + d[3];
    const float vr = d[0] - d[2], vi = d[1] - d[3];
    const float pr = d[4] + d[6], pi = d[5] + d[7];
    const float mr = d[4] - d[6], mi = d[5] - d[7];
    // q = -i m
    const float qr = mi, qi = -mr;
    d[0] = ur + pr;
    d[1] = ui + pi;
    d[4] = ur - pr;
    d[5] = ui - pi;
    d[2] = vr + qr;
    d[3] = vi + qi;
    d[6] = vr - qr;
    d[7] = vi - qi;
}

// Runs Forward8 backwards: first the sub-transforms, then the butterflies with conjugated
// twiddles. The result is 8 times the input of Forward8.
inline void Inverse8(float* d)
{
    Inverse4(d);
    Inverse2(d + 8);
    Inverse2(d + 12);
    // k = 0
    {
        const float pr = d[8] + d[12], pi = d[9] + d[13];
        const float mr = d[8] - d[12], mi = d[9] - d[13];
        const float qr = mi, qi = -mr;
        // The first half is read before it is written, since each of these values goes into two
        // outputs.
        const float u0r = d[0], u0i = d[1], u1r = d[4], u1i = d[5];
        d[0] = u0r + pr;
        d[1] = u0i + pi;
        d[8] = u0r - pr;
        d[9] = u0i - pi;
        d[4] = u1r + qr;
        d[5] = u1i + qi;
        d[12] = u1r - qr;
        d[13] = u1i - qi;
    }
    // k = 1: C w^1 = C sqrt(1/2)(1 - i), D w^-1 = D sqrt(1/2)(1 + i).
    {
        const float cr = d[10], ci = d[11], er = d[14], ei = d[15];
        const float cwr = kSqrtHalf * (cr + ci), cwi = kSqrtHalf * (ci - cr);
        const float dwr = kSqrtHalf * (er - ei), dwi = kSqrtHalf * (er + ei);
        const float pr = cwr + dwr, pi = cwi + dwi;
        const float mr = cwr - dwr, mi = cwi - dwi;
        const float qr = mi, qi = -mr;
        const float u0r = d[2], u0i = d[3], u1r = d[6], u1i = d[7];
        d[2] = u0r + pr;
        d[3] = u0i + pi;
        d[10] = u0r - pr;
        d[11] = u0i - pi;
        d[6] = u1r + qr;
        d[7] = u1i + qi;
        d[14] = u1r - qr;
        d[15] = u1i - qi;
    }
}

// SSE2 form for N of 16 and up, two complex values per register. The recursion ends in the
// specializations for 8 and 4 points, which is where N / 2 and N / 4 lead from 16.
template <int N> struct Transform
{
    // Decimation in frequency: the sums of points half a block apart carry the even bins and the
    // twiddled differences the odd ones. Needs `d` 16-byte aligned, because the loads and stores
    // here are the aligned kind.
    static void Forward(float* d) noexcept
    {
        const float* table = Table<N>();
        float* q0 = d;
        float* q1 = d + N / 2;     // complex index N/4
        float* q2 = d + N;         // complex index N/2
        float* q3 = d + 3 * N / 2; // complex index 3N/4
        // k counts complex values and 2 * k floats. For N = 16 the loop runs for k = 0 and 2,
        // covering the 8 floats of each quarter.
        for (int k = 0; k < N / 4; k += 2)
        {
            const __m128 x0 = _mm_load_ps(q0 + 2 * k);
            const __m128 x1 = _mm_load_ps(q1 + 2 * k);
            const __m128 x2 = _mm_load_ps(q2 + 2 * k);
            const __m128 x3 = _mm_load_ps(q3 + 2 * k);
            const __m128 t = _mm_load_ps(table + 2 * k);
            const __m128 a = _mm_sub_ps(x0, x2);
            // i (x1 - x3): after Swap and NegateReal, the factor i costs no multiplication.
            const __m128 ib = NegateReal(Swap(_mm_sub_ps(x1, x3)));
            _mm_store_ps(q0 + 2 * k, _mm_add_ps(x0, x2));
            _mm_store_ps(q1 + 2 * k, _mm_add_ps(x1, x3));
            // (a + i b) w^-k goes to the bins 4m - 1, (a - i b) w^k to the bins 4m + 1.
            _mm_store_ps(q2 + 2 * k, Mul(_mm_add_ps(a, ib), t));
            _mm_store_ps(q3 + 2 * k, MulConj(_mm_sub_ps(a, ib), t));
        }
        // The sub-transforms read what the loop stored, so the full pass must be finished first.
        // The quarter offsets are multiples of 4 floats, which keeps `d`'s alignment down the
        // recursion.
        Transform<N / 2>::Forward(d);
        Transform<N / 4>::Forward(q2);
        Transform<N / 4>::Forward(q3);
    }

    // Takes the bins in the order Forward leaves them and returns N times the original values; a
    // caller that wants the original level has to scale by 1 / N.
    static void Inverse(float* d) noexcept
    {
        float* q0 = d;
        float* q1 = d + N / 2;
        float* q2 = d + N;
        float* q3 = d + 3 * N / 2;
        // The reverse of Forward: the parts must be back in their pre-recursion form before the
        // butterflies can join them.
        Transform<N / 2>::Inverse(d);
        Transform<N / 4>::Inverse(q2);
        Transform<N / 4>::Inverse(q3);
        const float* table = Table<N>();
        for (int k = 0; k < N / 4; k += 2)
        {
            const __m128 t = _mm_load_ps(table + 2 * k);
            // Forward multiplied this quarter by t and the last one by conj(t); since |t| = 1, the
            // opposite factor cancels each. What remains is N/4 (a + i b) in cw and N/4 (a - i b)
            // in dw.
            const __m128 cw = MulConj(_mm_load_ps(q2 + 2 * k), t);
            const __m128 dw = Mul(_mm_load_ps(q3 + 2 * k), t);
            // The sum is N/2 (x0 - x2) and q is N/2 (x1 - x3). With u0 = N/2 (x0 + x2) and u1 =
            // N/2 (x1 + x3), adding and subtracting yields N times each of the four inputs.
            const __m128 p = _mm_add_ps(cw, dw);
            const __m128 q = NegateImag(Swap(_mm_sub_ps(cw, dw))); // -i (cw - dw)
            const __m128 u0 = _mm_load_ps(q0 + 2 * k);
            const __m128 u1 = _mm_load_ps(q1 + 2 * k);
            _mm_store_ps(q0 + 2 * k, _mm_add_ps(u0, p));
            _mm_store_ps(q2 + 2 * k, _mm_sub_ps(u0, p));
            _mm_store_ps(q1 + 2 * k, _mm_add_ps(u1, q));
            _mm_store_ps(q3 + 2 * k, _mm_sub_ps(u1, q));
        }
    }
};

template <> struct Transform<8>
{
    static void Forward(float* d) noexcept { Forward8(d); }

    static void Inverse(float* d) noexcept { Inverse8(d); }
};

// Reached both from Run and as the N / 4 part of the 16-point transform.
template <> struct Transform<4>
{
    static void Forward(float* d) noexcept { Forward4(d); }

    static void Inverse(float* d) noexcept { Inverse4(d); }
};

// Reached only from Run: the 8-point kernel does not recurse, so no larger transform gets here.
template <> struct Transform<2>
{
    static void Forward(float* d) noexcept { Forward2(d); }

    static void Inverse(float* d) noexcept { Inverse2(d); }
};

// The AVX2 form: the same butterflies over four complex values per register (the shuffles and
// sign masks act on each 128-bit half as the SSE2 ones do), down to the straight-line kernels.
__attribute__((target("avx2"))) inline __m256 Swap(__m256 z)
{
    // Shuffles within each 128-bit half only, which is enough because a complex value never
    // straddles the halves.
    return _mm256_shuffle_ps(z, z, _MM_SHUFFLE(2, 3, 0, 1));
}

__attribute__((target("avx2"))) inline __m256 NegateReal(__m256 z)
{
    return _mm256_xor_ps(z, _mm256_castsi256_ps(_mm256_set_epi32(0, INT32_MIN, 0, INT32_MIN, 0,
                                                                 INT32_MIN, 0, INT32_MIN)));
}

__attribute__((target("avx2"))) inline __m256 NegateImag(__m256 z)
{
    return _mm256_xor_ps(z, _mm256_castsi256_ps(_mm256_set_epi32(INT32_MIN, 0, INT32_MIN, 0,
                                                                 INT32_MIN, 0, INT32_MIN, 0)));
}

__attribute__((target("avx2"))) inline __m256 Mul(__m256 z, __m256 t)
{
    const __m256 tr = _mm256_shuffle_ps(t, t, _MM_SHUFFLE(2, 2, 0, 0));
    const __m256 ti = _mm256_shuffle_ps(t, t, _MM_SHUFFLE(3, 3, 1, 1));
    return _mm256_add_ps(_mm256_mul_ps(z, tr), NegateReal(_mm256_mul_ps(Swap(z), ti)));
}

__attribute__((target("avx2"))) inline __m256 MulConj(__m256 z, __m256 t)
{
    const __m256 tr = _mm256_shuffle_ps(t, t, _MM_SHUFFLE(2, 2, 0, 0));
    const __m256 ti = _mm256_shuffle_ps(t, t, _MM_SHUFFLE(3, 3, 1, 1));
    return _mm256_add_ps(_mm256_mul_ps(z, tr), NegateImag(_mm256_mul_ps(Swap(z), ti)));
}

// Same data layout, bin order and scaling as Transform, so spectra of both forms can be mixed.
// Loads and stores are unaligned: `d` needs no particular alignment, and the tables are guaranteed
// only 16 bytes, not 32.
template <int N> struct WideTransform
{
    __attribute__((target("avx2"))) static void Forward(float* d) noexcept
    {
        const float* table = Table<N>();
        float* q0 = d;
        float* q1 = d + N / 2;
        float* q2 = d + N;
        float* q3 = d + 3 * N / 2;
        // Four complex values per step: N = 16 needs exactly one pass. A quarter of an 8-point
        // block holds only two, so this loop would run past it.
        for (int k = 0; k < N / 4; k += 4)
        {
            const __m256 x0 = _mm256_loadu_ps(q0 + 2 * k);
            const __m256 x1 = _mm256_loadu_ps(q1 + 2 * k);
            const __m256 x2 = _mm256_loadu_ps(q2 + 2 * k);
            const __m256 x3 = _mm256_loadu_ps(q3 + 2 * k);
            const __m256 t = _mm256_loadu_ps(table + 2 * k);
            const __m256 a = _mm256_sub_ps(x0, x2);
            const __m256 ib = NegateReal(Swap(_mm256_sub_ps(x1, x3)));
            _mm256_storeu_ps(q0 + 2 * k, _mm256_add_ps(x0, x2));
            _mm256_storeu_ps(q1 + 2 * k, _mm256_add_ps(x1, x3));
            _mm256_storeu_ps(q2 + 2 * k, Mul(_mm256_add_ps(a, ib), t));
            _mm256_storeu_ps(q3 + 2 * k, MulConj(_mm256_sub_ps(a, ib), t));
        }
        WideTransform<N / 2>::Forward(d);
        WideTransform<N / 4>::Forward(q2);
        WideTransform<N / 4>::Forward(q3);
    }

    __attribute__((target("avx2"))) static void Inverse(float* d) noexcept
    {
        // The quarters lie N / 2 floats apart, which is N / 4 complex values.
        float* q0 = d;
        float* q1 = d + N / 2;
        float* q2 = d + N;
        float* q3 = d + 3 * N / 2;
        WideTransform<N / 2>::Inverse(d);
        WideTransform<N / 4>::Inverse(q2);
        WideTransform<N / 4>::Inverse(q3);
        const float* table = Table<N>();
        for (int k = 0; k < N / 4; k += 4)
        {
            const __m256 t = _mm256_loadu_ps(table + 2 * k);
            const __m256 cw = MulConj(_mm256_loadu_ps(q2 + 2 * k), t);
            const __m256 dw = Mul(_mm256_loadu_ps(q3 + 2 * k), t);
            const __m256 p = _mm256_add_ps(cw, dw);
            const __m256 q = NegateImag(Swap(_mm256_sub_ps(cw, dw)));
            const __m256 u0 = _mm256_loadu_ps(q0 + 2 * k);
            const __m256 u1 = _mm256_loadu_ps(q1 + 2 * k);
            _mm256_storeu_ps(q0 + 2 * k, _mm256_add_ps(u0, p));
            _mm256_storeu_ps(q2 + 2 * k, _mm256_sub_ps(u0, p));
            _mm256_storeu_ps(q1 + 2 * k, _mm256_add_ps(u1, q));
            _mm256_storeu_ps(q3 + 2 * k, _mm256_sub_ps(u1, q));
        }
    }
};

// Below 16 points a register would hold more than a quarter of the data: the straight-line
// kernels.
template <> struct WideTransform<8> : Transform<8>
{
};

// The 16-point transform recurses into this for its two last quarters.
template <> struct WideTransform<4> : Transform<4>
{
};

template <> struct WideTransform<2> : Transform<2>
{
};

// The AVX-512 form: eight complex values per register from 32 points up (the shuffles and sign
// masks act on each 128-bit quarter as the SSE2 ones do), the AVX2 form below.
VELTRANE_AVX512_TARGET inline __m512 Swap(__m512 z)
{
    return _mm512_shuffle_ps(z, z, _MM_SHUFFLE(2, 3, 0, 1));
}

VELTRANE_AVX512_TARGET inline __m512 NegateReal(__m512 z)
{
    // Each 64-bit element covers one complex value, with the real part in its low 32 bits. The
    // constant is unsigned so that it widens with zeros; a signed INT32_MIN would extend into the
    // upper half and disturb the imaginary part too. _mm512_xor_ps belongs to AVX512DQ, so the
    // target macro and kHasAvx512 have to cover that extension as well.
    return _mm512_xor_ps(
        z, _mm512_castsi512_ps(_mm512_set1_epi64(static_cast<long long>(0x80000000u))));
}

VELTRANE_AVX512_TARGET inline __m512 NegateImag(__m512 z)
{
    // Only bit 63 is set, the sign of the imaginary part in the upper 32 bits.
    return _mm512_xor_ps(
        z, _mm512_castsi512_ps(_mm512_set1_epi64(static_cast<long long>(0x8000000000000000ull))));
}

VELTRANE_AVX512_TARGET inline __m512 Mul(__m512 z, __m512 t)
{
    const __m512 tr = _mm512_shuffle_ps(t, t, _MM_SHUFFLE(2, 2, 0, 0));
    const __m512 ti = _mm512_shuffle_ps(t, t, _MM_SHUFFLE(3, 3, 1, 1));
    return _mm512_add_ps(_mm512_mul_ps(z, tr), NegateReal(_mm512_mul_ps(Swap(z), ti)));
}

VELTRANE_AVX512_TARGET inline __m512 MulConj(__m512 z, __m512 t)
{
    const __m512 tr = _mm512_shuffle_ps(t, t, _MM_SHUFFLE(2, 2, 0, 0));
    const __m512 ti = _mm512_shuffle_ps(t, t, _MM_SHUFFLE(3, 3, 1, 1));
    return _mm512_add_ps(_mm512_mul_ps(z, tr), NegateImag(_mm512_mul_ps(Swap(z), ti)));
}

// General form for N of 32 and up, with unaligned access and the same bin order as the narrower
// forms. The 16-point specialization is required: a quarter of it has four complex values, half a
// register.
template <int N> struct WiderTransform
{
    VELTRANE_AVX512_TARGET static void Forward(float* d) noexcept
    {
        const float* table = Table<N>();
        float* q0 = d;
        float* q1 = d + N / 2;
        float* q2 = d + N;
        float* q3 = d + 3 * N / 2;
        // For N = 32 a quarter is exactly one register, so the loop runs once; the recursion then
        // continues with 16, 8 and 8 points.
        for (int k = 0; k < N / 4; k += 8)
        {
            const __m512 x0 = _mm512_loadu_ps(q0 + 2 * k);
            const __m512 x1 = _mm512_loadu_ps(q1 + 2 * k);
            const __m512 x2 = _mm512_loadu_ps(q2 + 2 * k);
            const __m512 x3 = _mm512_loadu_ps(q3 + 2 * k);
            const __m512 t = _mm512_loadu_ps(table + 2 * k);
            const __m512 a = _mm512_sub_ps(x0, x2);
            const __m512 ib = NegateReal(Swap(_mm512_sub_ps(x1, x3)));
            _mm512_storeu_ps(q0 + 2 * k, _mm512_add_ps(x0, x2));
            _mm512_storeu_ps(q1 + 2 * k, _mm512_add_ps(x1, x3));
            _mm512_storeu_ps(q2 + 2 * k, Mul(_mm512_add_ps(a, ib), t));
            _mm512_storeu_ps(q3 + 2 * k, MulConj(_mm512_sub_ps(a, ib), t));
        }
        WiderTransform<N / 2>::Forward(d);
        WiderTransform<N / 4>::Forward(q2);
        WiderTransform<N / 4>::Forward(q3);
    }

    VELTRANE_AVX512_TARGET static void Inverse(float* d) noexcept
    {
        float* q0 = d;
        float* q1 = d + N / 2;
        float* q2 = d + N;
        float* q3 = d + 3 * N / 2;
        WiderTransform<N / 2>::Inverse(d);
        WiderTransform<N / 4>::Inverse(q2);
        WiderTransform<N / 4>::Inverse(q3);
        const float* table = Table<N>();
        for (int k = 0; k < N / 4; k += 8)
        {
            const __m512 t = _mm512_loadu_ps(table + 2 * k);
            const __m512 cw = MulConj(_mm512_loadu_ps(q2 + 2 * k), t);
            const __m512 dw = Mul(_mm512_loadu_ps(q3 + 2 * k), t);
            const __m512 p = _mm512_add_ps(cw, dw);
            const __m512 q = NegateImag(Swap(_mm512_sub_ps(cw, dw)));
            const __m512 u0 = _mm512_loadu_ps(q0 + 2 * k);
            const __m512 u1 = _mm512_loadu_ps(q1 + 2 * k);
            _mm512_storeu_ps(q0 + 2 * k, _mm512_add_ps(u0, p));
            _mm512_storeu_ps(q2 + 2 * k, _mm512_sub_ps(u0, p));
            _mm512_storeu_ps(q1 + 2 * k, _mm512_add_ps(u1, q));
            _mm512_storeu_ps(q3 + 2 * k, _mm512_sub_ps(u1, q));
        }
    }
};

// The 8-point kernels with two complex values per 128-bit register: each value goes through the
// scalar kernels' operations (a - b as a + (-b), the products' operands swapped at most), so
// they give the same bits.
VELTRANE_AVX512_TARGET inline __m128 DuplicateReal(__m128 z)
{
    return _mm_shuffle_ps(z, z, _MM_SHUFFLE(2, 2, 0, 0));
}

VELTRANE_AVX512_TARGET inline __m128 DuplicateImag(__m128 z)
{
    return _mm_shuffle_ps(z, z, _MM_SHUFFLE(3, 3, 1, 1));
}

/** (x0 + x1, x0 - x1) of the register's two complex values x0, x1: Forward2. */
VELTRANE_AVX512_TARGET inline __m128 Butterfly2(__m128 x)
{
    // Duplicates x0 into both halves, and below x1, so that one addition and one subtraction give
    // both results; the shuffle then joins the low half of each.
    const __m128 first = _mm_movelh_ps(x, x);
    const __m128 second = _mm_movehl_ps(x, x);
    return _mm_shuffle_ps(_mm_add_ps(first, second), _mm_sub_ps(first, second),
                          _MM_SHUFFLE(1, 0, 1, 0));
}

/** Forward4 on the complex values 0, 1 (x01) and 2, 3 (x23). */
VELTRANE_AVX512_TARGET inline void Forward4Pairs(__m128& x01, __m128& x23)
{
    const __m128 a = _mm_sub_ps(x01, x23); // (ar, ai, br, bi)
    const __m128 sum = _mm_add_ps(x01, x23);
    const __m128 as = _mm_movelh_ps(a, a);
    // The swapped b with the signs below becomes (-bi, br, bi, -br), which is i b for the low
    // value and -i b for the high one. Adding it to the doubled a gives the bins X3 and X1 in one
    // operation.
    const __m128 bs = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 2, 3)); // (bi, br, bi, br)
    const __m128 signs = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, 0, 0, INT32_MIN));
    x01 = Butterfly2(sum);
    x23 = _mm_add_ps(as, _mm_xor_ps(bs, signs)); // a + i b, a - i b
}

// Forward8 with both of its twiddle steps, k = 0 and k = 1, in one register. The 16 floats are all
// loaded before the first store, so working in place is harmless.
VELTRANE_AVX512_TARGET inline void Forward8Pairs(float* d)
{
    __m128 x0 = _mm_loadu_ps(d);
    __m128 x1 = _mm_loadu_ps(d + 4);
    const __m128 x2 = _mm_loadu_ps(d + 8);
    const __m128 x3 = _mm_loadu_ps(d + 12);
    const __m128 a = _mm_sub_ps(x0, x2);
    const __m128 ib = NegateReal(Swap(_mm_sub_ps(x1, x3)));
    x0 = _mm_add_ps(x0, x2);
    x1 = _mm_add_ps(x1, x3);
    const __m128 c = _mm_add_ps(a, ib); // a + i b
    const __m128 e = _mm_sub_ps(a, ib); // a - i b
    // The second values by sqrt(1/2) (1 - i) and sqrt(1/2) (1 + i) as Forward8 forms them.
    const __m128 half = _mm_set1_ps(kSqrtHalf);
    // (cr - ci, cr + ci) in both halves, of which only the upper is used below.
    const __m128 cw = _mm_mul_ps(half, _mm_add_ps(DuplicateReal(c), NegateReal(DuplicateImag(c))));
    const __m128 ew = _mm_mul_ps(half, _mm_add_ps(DuplicateImag(e), NegateImag(DuplicateReal(e))));
    Forward4Pairs(x0, x1);
    _mm_storeu_ps(d, x0);
    _mm_storeu_ps(d + 4, x1);
    // Takes the first value from c, whose twiddle is 1, and the second from cw, where sqrt(1/2)
    // has been applied; Butterfly2 then does the closing 2-point transform.
    _mm_storeu_ps(d + 8, Butterfly2(_mm_shuffle_ps(c, cw, _MM_SHUFFLE(3, 2, 1, 0))));
    _mm_storeu_ps(d + 12, Butterfly2(_mm_shuffle_ps(e, ew, _MM_SHUFFLE(3, 2, 1, 0))));
}

VELTRANE_AVX512_TARGET inline void Inverse8Pairs(float* d)
{
    // Inverse4 on the first four values (their order X0, X2, X3, X1), Inverse2 on the others.
    const __m128 uv = Butterfly2(_mm_loadu_ps(d));
    // Holds (p, m) of Inverse4: the sum and the difference of the third and fourth bin.
    const __m128 pm = Butterfly2(_mm_loadu_ps(d + 4));
    // Keeps p in the low half and puts q = -i m in the high half, so the next two lines form u +
    // p, v + q and u - p, v - q at once.
    const __m128 pq = _mm_shuffle_ps(pm, NegateImag(Swap(pm)), _MM_SHUFFLE(3, 2, 1, 0));
    const __m128 u0 = _mm_add_ps(uv, pq);
    const __m128 u1 = _mm_sub_ps(uv, pq);
    const __m128 c = Butterfly2(_mm_loadu_ps(d + 8));
    const __m128 e = Butterfly2(_mm_loadu_ps(d + 12));
    // The second values by sqrt(1/2) (1 - i) and sqrt(1/2) (1 + i) as Inverse8 forms them.
    const __m128 half = _mm_set1_ps(kSqrtHalf);
    // c (1 - i) is c plus -i c, that is (cr + ci, ci - cr), scaled by sqrt(1/2).
    const __m128 cw = _mm_mul_ps(half, _mm_add_ps(c, NegateImag(Swap(c))));
    const __m128 ew = _mm_mul_ps(half, _mm_add_ps(DuplicateReal(e), NegateReal(DuplicateImag(e))));
    // As in Forward8Pairs, the first value of each pair stays as it is because its twiddle is 1.
    const __m128 t2 = _mm_shuffle_ps(c, cw, _MM_SHUFFLE(3, 2, 1, 0));
    const __m128 t3 = _mm_shuffle_ps(e, ew, _MM_SHUFFLE(3, 2, 1, 0));
    const __m128 p = _mm_add_ps(t2, t3);
    const __m128 q = NegateImag(Swap(_mm_sub_ps(t2, t3))); // -i (t2 - t3)
    _mm_storeu_ps(d, _mm_add_ps(u0, p));
    _mm_storeu_ps(d + 8, _mm_sub_ps(u0, p));
    _mm_storeu_ps(d + 4, _mm_add_ps(u1, q));
    _mm_storeu_ps(d + 12, _mm_sub_ps(u1, q));
}

// Memory form of the register kernel above, for the two last quarters of the 16-point transform.
VELTRANE_AVX512_TARGET inline void Forward4Pairs(float* d)
{
    __m128 x01 = _mm_loadu_ps(d);
    __m128 x23 = _mm_loadu_ps(d + 4);
    Forward4Pairs(x01, x23);
    _mm_storeu_ps(d, x01);
    _mm_storeu_ps(d + 4, x23);
}

// The first half of Inverse8Pairs on its own: takes X0, X2, X3, X1 and returns 4 times the time
// values in natural order.
VELTRANE_AVX512_TARGET inline void Inverse4Pairs(float* d)
{
    const __m128 uv = Butterfly2(_mm_loadu_ps(d));
    const __m128 pm = Butterfly2(_mm_loadu_ps(d + 4));
    const __m128 pq = _mm_shuffle_ps(pm, NegateImag(Swap(pm)), _MM_SHUFFLE(3, 2, 1, 0));
    _mm_storeu_ps(d, _mm_add_ps(uv, pq));
    _mm_storeu_ps(d + 4, _mm_sub_ps(uv, pq));
}

// 16 points: the AVX2 butterflies of WideTransform<16> over the 8- and 4-point register kernels.
template <> struct WiderTransform<16>
{
    VELTRANE_AVX512_TARGET static void Forward(float* d) noexcept
    {
        // The 16-point table is 8 floats long, so one AVX2 register holds all its twiddles and no
        // loop is needed.
        const float* table = Table<16>();
        const __m256 x0 = _mm256_loadu_ps(d);
        const __m256 x1 = _mm256_loadu_ps(d + 8);
        const __m256 x2 = _mm256_loadu_ps(d + 16);
        const __m256 x3 = _mm256_loadu_ps(d + 24);
        const __m256 t = _mm256_loadu_ps(table);
        const __m256 a = _mm256_sub_ps(x0, x2);
        const __m256 ib = NegateReal(Swap(_mm256_sub_ps(x1, x3)));
        _mm256_storeu_ps(d, _mm256_add_ps(x0, x2));
        _mm256_storeu_ps(d + 8, _mm256_add_ps(x1, x3));
        _mm256_storeu_ps(d + 16, Mul(_mm256_add_ps(a, ib), t));
        _mm256_storeu_ps(d + 24, MulConj(_mm256_sub_ps(a, ib), t));
        Forward8Pairs(d);
        Forward4Pairs(d + 16);
        Forward4Pairs(d + 24);
    }

    VELTRANE_AVX512_TARGET static void Inverse(float* d) noexcept
    {
        // The sub-transforms come first, as in the general Inverse; the butterflies below read
        // their results.
        Inverse8Pairs(d);
        Inverse4Pairs(d + 16);
        Inverse4Pairs(d + 24);
        const float* table = Table<16>();
        const __m256 t = _mm256_loadu_ps(table);
        const __m256 cw = MulConj(_mm256_loadu_ps(d + 16), t);
        const __m256 dw = Mul(_mm256_loadu_ps(d + 24), t);
        const __m256 p = _mm256_add_ps(cw, dw);
        const __m256 q = NegateImag(Swap(_mm256_sub_ps(cw, dw)));
        const __m256 u0 = _mm256_loadu_ps(d);
        const __m256 u1 = _mm256_loadu_ps(d + 8);
        _mm256_storeu_ps(d, _mm256_add_ps(u0, p));
        _mm256_storeu_ps(d + 16, _mm256_sub_ps(u0, p));
        _mm256_storeu_ps(d + 8, _mm256_add_ps(u1, q));
        _mm256_storeu_ps(d + 24, _mm256_sub_ps(u1, q));
    }
};

template <> struct WiderTransform<8>
{
    VELTRANE_AVX512_TARGET static void Forward(float* d) noexcept { Forward8Pairs(d); }

    VELTRANE_AVX512_TARGET static void Inverse(float* d) noexcept { Inverse8Pairs(d); }
};

// Serves Run only, as the 16-point form calls the 4-point register kernels directly.
template <> struct WiderTransform<4> : Transform<4>
{
};

template <> struct WiderTransform<2> : Transform<2>
{
};

// Picks T<size> at run time from the sizes instantiated at compile time. Fwd is a template
// constant, so each instantiation runs a single direction.
template <bool Fwd, template <int> class T> void Run(float* data, int size) noexcept
{
    switch (size)
    {
#define VELTRANE_FFT_CASE(n)                                                                       \
    case n:                                                                                        \
        Fwd ? T<n>::Forward(data) : T<n>::Inverse(data);                                           \
        break;
        VELTRANE_FFT_CASE(2)
        VELTRANE_FFT_CASE(4)
        VELTRANE_FFT_CASE(8)
        VELTRANE_FFT_CASE(16)
        VELTRANE_FFT_CASE(32)
        VELTRANE_FFT_CASE(64)
        VELTRANE_FFT_CASE(128)
        VELTRANE_FFT_CASE(256)
        VELTRANE_FFT_CASE(512)
        VELTRANE_FFT_CASE(1024)
        VELTRANE_FFT_CASE(2048)
        VELTRANE_FFT_CASE(4096)
        VELTRANE_FFT_CASE(8192)
        VELTRANE_FFT_CASE(16384)
        VELTRANE_FFT_CASE(32768)
#undef VELTRANE_FFT_CASE
        default:
            // A size without a case leaves the data untouched and reports nothing; IsSupportedSize
            // lets callers check beforehand.
            break;
    }
}

} // namespace

// May be called repeatedly and from several threads: the tables are built once, and concurrent
// callers return only when they are complete. It has to come before transforms of 16 points or
// more; 2, 4 and 8 points read no table.
void SplitRadixFft::Init()
{
    static std::once_flag once;
    std::call_once(once, BuildTables);
}

// Uses the widest form the flags allow. The bins come out permuted, for 8 points as 0, 4, 6, 2, 7,
// 3, 1, 5, so code that looks up a frequency must map its index, while bin-by-bin products of two
// spectra need no reordering.
void SplitRadixFft::Forward(float* data, int size) noexcept
{
    kHasAvx512 ? Run<true, WiderTransform>(data, size)
    : kHasAvx2 ? Run<true, WideTransform>(data, size)
               : Run<true, Transform>(data, size);
}

// Expects the permuted order of Forward and does not normalize: a round trip multiplies the data
// by `size`.
void SplitRadixFft::Inverse(float* data, int size) noexcept
{
    kHasAvx512 ? Run<false, WiderTransform>(data, size)
    : kHasAvx2 ? Run<false, WideTransform>(data, size)
               : Run<false, Transform>(data, size);
}

// Bypasses the choice made in Forward without testing the processor, so the caller must know that
// AVX2 is available.
void SplitRadixFft::ForwardAvx2(float* data, int size) noexcept
{
    Run<true, WideTransform>(data, size);
}

void SplitRadixFft::InverseAvx2(float* data, int size) noexcept
{
    Run<false, WideTransform>(data, size);
}

// Runs the SSE2 form whatever the processor offers. From 16 points up `data` must be 16-byte
// aligned, which the wider forms do not require.
void SplitRadixFft::ForwardSse2(float* data, int size) noexcept
{
    Run<true, Transform>(data, size);
}

void SplitRadixFft::InverseSse2(float* data, int size) noexcept
{
    Run<false, Transform>(data, size);
}

bool SplitRadixFft::IsSupportedSize(int size) noexcept
{
    // A power of two shares no bit with its predecessor: 64 & 63 is 0, but 48 & 47 is 32. The bit
    // test alone would also accept 0, which is why the range is checked with it.
    return size >= kMinSize && size <= kMaxSize && (size & (size - 1)) == 0;
}

} // namespace Kestavo::Processor
