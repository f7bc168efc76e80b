#include "effects/Ensemble.h"

#include "VectorLanes.h"
#include "VectorTargets.h"
#include "effects/EffectMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <new>
#include <utility>

namespace Kestavo::Processor
{

namespace
{

// Half-band filter taps shared by the 2x interpolator and decimator.
constexpr double kHalfBandCentre = 0.5;
constexpr double kHalfBandNear = 0.275;
constexpr double kHalfBandFar = -0.0228;

constexpr double kInputHighPassHz = 50.0;
constexpr double kLowPassHz = 9000.0;
constexpr double kLowPassGain = 1.24;
constexpr double kDepthSeconds = 0.00345;
constexpr double kFastLfoHz = 11.82;
constexpr double kSlowLfoHz = 2.49;

// Sub-blocks of at least this many idle frames clear the histories at once.
constexpr int kClearAtOnceFrames = 4;

struct TapModulation
{
    double fastWeight;
    double fastOffset;
    double slowWeight;
    double slowOffset;
};

constexpr std::array<TapModulation, 3> kTapModulation{{
    {0.024, 0.0, 0.414, 0.0},
    {0.015, 0.302, 0.263, 0.243},
    {0.024, 0.589, 0.4165, 0.589},
}};

// p - floor(p) for p >= 0: truncation gives floor's value there without a library call.
double WrapPhase(double phase)
{
    return phase - static_cast<double>(static_cast<std::int64_t>(phase));
}

// WrapPhase of a phase in [0, 1) moved on by less than one cycle: one comparison instead of two
// conversions, the same bits (the truncation there is 0 or 1).
double StepPhase(double phase, double increment)
{
    const double x = phase + increment;
    if (x < 1.0)
    {
        return x;
    }
    return x < 2.0 ? x - 1.0 : WrapPhase(x);
}

// sin(2 pi p) for a phase p >= 0, from the Taylor series of sin(q) to q^9 with
// q = 2 pi frac(p) - pi in [-pi, pi), negated.
double SineOfPhase(double phase)
{
    const double q = EffectMath::kTwoPi * WrapPhase(phase) - EffectMath::kPi;
    const double q2 = q * q;
    const double series =
        q * (1.0 +
             q2 * (-1.0 / 6.0 + q2 * (1.0 / 120.0 + q2 * (-1.0 / 5040.0 + q2 * (1.0 / 362880.0)))));
    return -series;
}

// The same in three four-lane vectors, operation for operation (no fused multiply-add), so each
// lane returns exactly the scalar form's bits.

// The modulation of up to this many input samples is computed at once.
constexpr int kChunkFrames = 32;
constexpr int kChunkPhases = 12 * kChunkFrames;

// Sines of `count` phases (a multiple of 4), four lanes at a time.
__attribute__((target("avx2"))) void SinesAvx2(const double* phases, double* sines, int count)
{
    for (int i = 0; i < count; i += 4)
    {
        Double4 p;
        std::memcpy(&p, phases + i, sizeof(p));
        const Double4 whole = _mm256_round_pd(p, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const Double4 q = EffectMath::kTwoPi * (p - whole) - EffectMath::kPi;
        const Double4 q2 = q * q;
        const Double4 series =
            q * (1.0 + q2 * (-1.0 / 6.0 +
                             q2 * (1.0 / 120.0 + q2 * (-1.0 / 5040.0 + q2 * (1.0 / 362880.0)))));
        const Double4 negated = -series;
        std::memcpy(sines + i, &negated, sizeof(negated));
    }
}

// The scalar form over many phases.
void SinesScalar(const double* phases, double* sines, int count)
{
    for (int i = 0; i < count; ++i)
    {
        sines[i] = SineOfPhase(phases[i]);
    }
}

using SinesFunction = void (*)(const double*, double*, int);

// The largest sine of the series on [-pi, pi) is 1 + 4e-6; 1.01 bounds it with room to spare.
constexpr double kSineBound = 1.01;

// A block's tap values: per tap, the even half-samples t(2n) then the odd ones t(2n+1) of its
// frames, each row after kHistory slots that hold the previous block's last ones for the
// decimator, and padded to a multiple of four frames.
constexpr int kHistory = 4;
constexpr int kRowLength = kHistory + kChunkFrames + 4;
using TapRows = double[3][2][kRowLength];

// What the block form's tap reads need: the line (with its first float copied past its end), the
// first half-sample's write position and the LFO phases of every half-sample (fast, slow), even
// and odd ones apart, padded with zeros to a multiple of four frames.
struct TapBlock
{
    const float* line;
    std::int32_t mask;
    std::int32_t lastWhole; // the line's length - 2: the largest whole delay a read may take
    std::int32_t firstPosition;
    int frames;
    double depth;
    const double* fastPhases[2];
    const double* slowPhases[2];
};

// The three taps of every half-sample of a block into rows[tap][parity][kHistory + frame], the
// same operations as ReadTap with the sines of SineOfPhase, in order per value.
void TapsOfBlockScalar(const TapBlock& block, TapRows& rows)
{
    for (std::size_t tap = 0; tap < 3; ++tap)
    {
        const auto& mod = kTapModulation[tap];
        for (int parity = 0; parity < 2; ++parity)
        {
            for (int i = 0; i < block.frames; ++i)
            {
                const double fast = SineOfPhase(block.fastPhases[parity][i] + mod.fastOffset);
                const double slow = SineOfPhase(block.slowPhases[parity][i] + mod.slowOffset);
                const double s = mod.fastWeight * fast + mod.slowWeight * slow;
                const double delay = (0.5 + s) * block.depth + 0.5;
                const auto truncated = static_cast<std::int64_t>(delay);
                const auto whole = std::min(static_cast<std::int32_t>(truncated), block.lastWhole);
                const double fraction = delay - static_cast<double>(truncated);
                const std::int32_t position = block.firstPosition - (2 * i + parity) + whole;
                const double newer = block.line[position & block.mask];
                const double older = block.line[(position + 1) & block.mask];
                rows[tap][parity][kHistory + i] = newer + (older - newer) * fraction;
            }
        }
    }
}

// SineOfPhase of four phases, as SinesAvx2 computes it.
__attribute__((target("avx2"))) inline Double4 SineOfPhases(Double4 p)
{
    const Double4 whole = _mm256_round_pd(p, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const Double4 q = EffectMath::kTwoPi * (p - whole) - EffectMath::kPi;
    const Double4 q2 = q * q;
    const Double4 series =
        q * (1.0 +
             q2 * (-1.0 / 6.0 + q2 * (1.0 / 120.0 + q2 * (-1.0 / 5040.0 + q2 * (1.0 / 362880.0)))));
    return -series;
}

// Two adjacent floats of the line as one 64-bit value.
inline long long LoadPair(const float* at)
{
    long long pair = 0;
    std::memcpy(&pair, at, sizeof(pair));
    return pair;
}

// TapsOfBlockScalar four frames of one tap and parity at a time, operation for operation (the
// truncations in 32 bits hold the same values: delays stay below the line's length). Two passes:
// first every read's position and fraction (the sines' long chains of dependent steps, many of
// them side by side), then the reads and their interpolations.
__attribute__((target("avx2"))) void TapsOfBlockAvx2(const TapBlock& taps, TapRows& rows)
{
    // A local copy: the stores into the rows could otherwise change its fields for all the
    // compiler knows, and it would load them again for every vector.
    const TapBlock block = taps;
    const __m128i mask = _mm_set1_epi32(block.mask);
    const __m128i lastWhole = _mm_set1_epi32(block.lastWhole);
    const __m128i laneSteps = _mm_setr_epi32(0, 2, 4, 6);
    const Double4 depth = _mm256_set1_pd(block.depth);
    // Per tap and parity, the masked positions and the fractions of the block's frames (up to
    // a multiple of four).
    alignas(32) std::uint32_t at[3][2][kChunkFrames];
    alignas(32) double fractions[3][2][kChunkFrames];
    for (std::size_t tap = 0; tap < 3; ++tap)
    {
        const auto& mod = kTapModulation[tap];
        for (int parity = 0; parity < 2; ++parity)
        {
            // The half-sample of lane j of the vector at frame i is 2 (i + j) + parity.
            __m128i first = _mm_sub_epi32(_mm_set1_epi32(block.firstPosition - parity), laneSteps);
            for (int i = 0; i < block.frames; i += 4)
            {
                Double4 fastPhase;
                Double4 slowPhase;
                std::memcpy(&fastPhase, block.fastPhases[parity] + i, sizeof(fastPhase));
                std::memcpy(&slowPhase, block.slowPhases[parity] + i, sizeof(slowPhase));
                const Double4 fast = SineOfPhases(fastPhase + mod.fastOffset);
                const Double4 slow = SineOfPhases(slowPhase + mod.slowOffset);
                const Double4 s = mod.fastWeight * fast + mod.slowWeight * slow;
                const Double4 delay = (0.5 + s) * depth + 0.5;
                const __m128i truncated = _mm256_cvttpd_epi32(delay);
                const __m128i whole = _mm_min_epi32(truncated, lastWhole);
                const Double4 fraction = delay - _mm256_cvtepi32_pd(truncated);
                const __m128i position = _mm_add_epi32(first, whole);
                first = _mm_sub_epi32(first, _mm_set1_epi32(8));
                // The masked positions are not negative: unsigned, they index without a widening
                // step.
                _mm_store_si128(reinterpret_cast<__m128i*>(&at[tap][parity][i]),
                                _mm_and_si128(position, mask));
                std::memcpy(&fractions[tap][parity][i], &fraction, sizeof(fraction));
            }
        }
    }
    for (std::size_t tap = 0; tap < 3; ++tap)
    {
        for (int parity = 0; parity < 2; ++parity)
        {
            const std::uint32_t* positions = at[tap][parity];
            for (int i = 0; i < block.frames; i += 4)
            {
                // The line's copy of its first float past its end makes each pair one load.
                const __m128 pairs01 = _mm_castsi128_ps(_mm_set_epi64x(
                    LoadPair(block.line + positions[i + 1]), LoadPair(block.line + positions[i])));
                const __m128 pairs23 =
                    _mm_castsi128_ps(_mm_set_epi64x(LoadPair(block.line + positions[i + 3]),
                                                    LoadPair(block.line + positions[i + 2])));
                const Double4 newer =
                    _mm256_cvtps_pd(_mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(2, 0, 2, 0)));
                const Double4 older =
                    _mm256_cvtps_pd(_mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(3, 1, 3, 1)));
                Double4 fraction;
                std::memcpy(&fraction, &fractions[tap][parity][i], sizeof(fraction));
                const Double4 tapValue = newer + (older - newer) * fraction;
                std::memcpy(&rows[tap][parity][kHistory + i], &tapValue, sizeof(tapValue));
            }
        }
    }
}

// The AVX-512 intrinsics below take a full mask: GCC 12's unmasked ones start from an undefined
// register that -Wmaybe-uninitialized reports. The compiler drops the mask.
using Int8 = std::int32_t __attribute__((vector_size(32)));
using Pairs8 = std::uint64_t __attribute__((vector_size(64)));

// SineOfPhase of eight phases, as SinesAvx2 computes it.
VELTRANE_AVX512_TARGET inline Double8 SineOfPhases(Double8 p)
{
    const Double8 whole =
        _mm512_maskz_roundscale_pd(0xff, p, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const Double8 q = EffectMath::kTwoPi * (p - whole) - EffectMath::kPi;
    const Double8 q2 = q * q;
    const Double8 series =
        q * (1.0 +
             q2 * (-1.0 / 6.0 + q2 * (1.0 / 120.0 + q2 * (-1.0 / 5040.0 + q2 * (1.0 / 362880.0)))));
    return -series;
}

// TapsOfBlockAvx2 eight frames at a time: the eight pairs of adjacent floats a vector reads come
// in one gather of 64-bit values, whose low halves are the newer values and high halves the
// older. The padding read past the block's frames (up to a multiple of eight) stays inside the
// phases and the rows.
VELTRANE_AVX512_TARGET void TapsOfBlockAvx512(const TapBlock& taps, TapRows& rows)
{
    static_assert(kRowLength >= kHistory + kChunkFrames && kChunkFrames % 8 == 0);
    const TapBlock block = taps;
    const __m256i mask = _mm256_set1_epi32(block.mask);
    const __m256i lastWhole = _mm256_set1_epi32(block.lastWhole);
    const __m256i laneSteps = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
    const Double8 depth = _mm512_set1_pd(block.depth);
    for (std::size_t tap = 0; tap < 3; ++tap)
    {
        const auto& mod = kTapModulation[tap];
        for (int parity = 0; parity < 2; ++parity)
        {
            __m256i first =
                _mm256_sub_epi32(_mm256_set1_epi32(block.firstPosition - parity), laneSteps);
            for (int i = 0; i < block.frames; i += 8)
            {
                Double8 fastPhase;
                Double8 slowPhase;
                std::memcpy(&fastPhase, block.fastPhases[parity] + i, sizeof(fastPhase));
                std::memcpy(&slowPhase, block.slowPhases[parity] + i, sizeof(slowPhase));
                const Double8 fast = SineOfPhases(fastPhase + mod.fastOffset);
                const Double8 slow = SineOfPhases(slowPhase + mod.slowOffset);
                const Double8 s = mod.fastWeight * fast + mod.slowWeight * slow;
                const Double8 delay = (0.5 + s) * depth + 0.5;
                const Int8 truncated = __builtin_convertvector(delay, Int8);
                const __m256i whole = _mm256_min_epi32(__m256i(truncated), lastWhole);
                const Double8 fraction = delay - _mm512_maskz_cvtepi32_pd(0xff, __m256i(truncated));
                const __m256i at = _mm256_and_si256(_mm256_add_epi32(first, whole), mask);
                first = _mm256_sub_epi32(first, _mm256_set1_epi32(16));
                // The masked positions are not negative: as 32-bit indices they scale by 4.
                const auto pairs = Pairs8(
                    _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), 0xff, at, block.line, 4));
                const __m256 newerValues =
                    _mm256_castsi256_ps(_mm512_maskz_cvtepi64_epi32(0xff, __m512i(pairs)));
                const __m256 olderValues =
                    _mm256_castsi256_ps(_mm512_maskz_cvtepi64_epi32(0xff, __m512i(pairs >> 32)));
                const Double8 newer = _mm512_maskz_cvtps_pd(0xff, newerValues);
                const Double8 older = _mm512_maskz_cvtps_pd(0xff, olderValues);
                const Double8 tapValue = newer + (older - newer) * fraction;
                std::memcpy(&rows[tap][parity][kHistory + i], &tapValue, sizeof(tapValue));
            }
        }
    }
}

// The 2x decimators and the mix of a block: per tap, frame n's output is
// C t(2n-2) + N (t(2n-3) + t(2n-1)) + F (t(2n-5) + t(2n+1)), in the per-sample form's order of
// operations; four frames at a time, then one at a time. The gains are wet[0] and dry[0] for every
// frame, or with kPerFrame wet[n] and dry[n] for frame n.
template <bool kPerFrame>
[[gnu::always_inline]] inline void MixRows(const TapRows& rows, float* left, float* right,
                                           int frames, const double* wet, const double* dry,
                                           bool stereo)
{
    using Float4 = float __attribute__((vector_size(16)));
    int i = 0;
    for (; i + 4 <= frames; i += 4)
    {
        Double4 out[3];
        for (std::size_t tap = 0; tap < 3; ++tap)
        {
            const double* even = rows[tap][0] + kHistory + i;
            const double* odd = rows[tap][1] + kHistory + i;
            Double4 previousEven;
            Double4 odd3;
            Double4 odd2;
            Double4 odd1;
            Double4 odd0;
            std::memcpy(&previousEven, even - 1, sizeof(Double4));
            std::memcpy(&odd3, odd - 3, sizeof(Double4));
            std::memcpy(&odd2, odd - 2, sizeof(Double4));
            std::memcpy(&odd1, odd - 1, sizeof(Double4));
            std::memcpy(&odd0, odd, sizeof(Double4));
            out[tap] = kHalfBandCentre * previousEven + kHalfBandNear * (odd2 + odd1) +
                       kHalfBandFar * (odd3 + odd0);
        }
        Float4 input;
        std::memcpy(&input, left + i, sizeof(input));
        const Double4 x = __builtin_convertvector(input, Double4);
        Double4 w = {wet[0], wet[0], wet[0], wet[0]};
        Double4 d = {dry[0], dry[0], dry[0], dry[0]};
        if constexpr (kPerFrame)
        {
            std::memcpy(&w, wet + i, sizeof(w));
            std::memcpy(&d, dry + i, sizeof(d));
        }
        if (stereo)
        {
            const Float4 l = __builtin_convertvector((out[0] + out[1]) * w + x * d, Float4);
            const Float4 r = __builtin_convertvector((out[1] + out[2]) * w + x * d, Float4);
            std::memcpy(left + i, &l, sizeof(l));
            std::memcpy(right + i, &r, sizeof(r));
        }
        else
        {
            const Float4 mixed =
                __builtin_convertvector((out[0] + out[1] + out[2]) * w + x * d, Float4);
            std::memcpy(left + i, &mixed, sizeof(mixed));
            std::memcpy(right + i, &mixed, sizeof(mixed));
        }
    }
    for (; i < frames; ++i)
    {
        double out[3];
        for (std::size_t tap = 0; tap < 3; ++tap)
        {
            const double* even = rows[tap][0] + kHistory + i;
            const double* odd = rows[tap][1] + kHistory + i;
            out[tap] = kHalfBandCentre * even[-1] + kHalfBandNear * (odd[-2] + odd[-1]) +
                       kHalfBandFar * (odd[-3] + odd[0]);
        }
        const double x = left[i];
        const double w = wet[kPerFrame ? i : 0];
        const double d = dry[kPerFrame ? i : 0];
        if (stereo)
        {
            left[i] = static_cast<float>((out[0] + out[1]) * w + x * d);
            right[i] = static_cast<float>((out[1] + out[2]) * w + x * d);
        }
        else
        {
            const auto mixed = static_cast<float>((out[0] + out[1] + out[2]) * w + x * d);
            left[i] = mixed;
            right[i] = mixed;
        }
    }
}

VELTRANE_AVX2_CLONES void DecimateAndMix(const TapRows& rows, float* left, float* right, int frames,
                                         double wet, double dry, bool stereo)
{
    MixRows<false>(rows, left, right, frames, &wet, &dry, stereo);
}

VELTRANE_AVX2_CLONES void DecimateAndMixPerFrame(const TapRows& rows, float* left, float* right,
                                                 int frames, const double* wet, const double* dry,
                                                 bool stereo)
{
    MixRows<true>(rows, left, right, frames, wet, dry, stereo);
}

using TapsFunction = void (*)(const TapBlock&, TapRows&);

const SinesFunction kSelectedSines = kHasAvx2 ? &SinesAvx2 : &SinesScalar;
const TapsFunction kSelectedTaps = kHasAvx512 ? &TapsOfBlockAvx512
                                   : kHasAvx2 ? &TapsOfBlockAvx2
                                              : &TapsOfBlockScalar;

TapsFunction TapsOf(Ensemble::TapForm form)
{
    switch (form)
    {
        case Ensemble::TapForm::kScalar:
            return &TapsOfBlockScalar;
        case Ensemble::TapForm::kAvx2:
            return &TapsOfBlockAvx2;
        case Ensemble::TapForm::kAvx512:
            return &TapsOfBlockAvx512;
        case Ensemble::TapForm::kSelected:
            break;
    }
    return kSelectedTaps;
}

} // namespace

Ensemble::Ensemble(std::pmr::memory_resource* resource)
    : mLines(resource)
{
}

bool Ensemble::Prepare(double sampleRate)
{
    if (!EffectMath::IsUsableSampleRate(sampleRate))
    {
        return false;
    }

    mLowPassCoefficient = 1.0 / (sampleRate / (EffectMath::kTwoPi * kInputHighPassHz) + 1.0);

    const double cutoff = std::min(kLowPassHz, 0.49 * sampleRate);
    const double omega = EffectMath::kTwoPi * cutoff / sampleRate;
    const double cosOmega = std::cos(omega);
    const double alpha = std::sin(omega) / (2.0 * std::sqrt(2.0));
    const double a0 = 1.0 + alpha;
    mB0 = (1.0 - cosOmega) * 0.5 / a0;
    mB1 = (1.0 - cosOmega) / a0;
    mB2 = mB0;
    mA1 = -2.0 * cosOmega / a0;
    mA2 = (1.0 - alpha) / a0;

    mDepth = kDepthSeconds * sampleRate;
    mIncrementFast = kFastLfoHz / (2.0 * sampleRate);
    mIncrementSlow = kSlowLfoHz / (2.0 * sampleRate);

    ClearHistories();
    mCleared = true;

    // The lines hold a little more than the depth D, rounded up to a power of two for masking.
    std::size_t length = 2;
    while (static_cast<double>(length) < 1.024 * mDepth)
    {
        length *= 2;
    }

    std::pmr::vector<float>(mLines.get_allocator()).swap(mLines);
    mLineLength = 0;
    mMask = 0;
    mWritePosition = 0;
    mBlockFrames = 0;
    try
    {
        // One float more than the line: the copy of its first that the block form reads.
        mLines.assign(length + 1, 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    mLineLength = length;
    mMask = length - 1;

    // A block writes all its half-samples before it reads the taps. At half-sample j a read
    // reaches whole + 1 <= lastWhole + 1 positions behind the write; the block's later writes
    // land at length - 1, length - 2, ... behind it, so halves <= length - 1 - largest whole
    // never overwrite what a read of the block needs. The largest delay bounds the whole.
    double largestWeight = 0.0;
    for (const auto& mod : kTapModulation)
    {
        largestWeight = std::max(largestWeight, mod.fastWeight + mod.slowWeight);
    }
    const double longestDelay = (0.5 + kSineBound * largestWeight) * mDepth + 0.5;
    const double largestWhole =
        std::min(std::floor(longestDelay) + 1.0, static_cast<double>(length - 2));
    const double halves = static_cast<double>(length) - 1.0 - largestWhole;
    mBlockFrames = static_cast<int>(
        std::clamp(std::floor(halves / 2.0), 0.0, static_cast<double>(kChunkFrames)));
    // The block form's positions are 32-bit.
    if (length > (std::size_t{1} << 30))
    {
        mBlockFrames = 0;
    }
    return true;
}

inline double Ensemble::ReadTap(double delay) const
{
    // The delay is positive: truncation is its floor. Signed conversions: the unsigned ones
    // take several instructions each on x86-64, for the same values here.
    const auto truncated = static_cast<std::int64_t>(delay);
    const auto whole = std::min(static_cast<std::size_t>(truncated), mLineLength - 2);
    const double fraction = delay - static_cast<double>(truncated);
    const float* line = mLines.data();
    const double newer = line[(mWritePosition + whole) & mMask];
    const double older = line[(mWritePosition + whole + 1) & mMask];
    return newer + (older - newer) * fraction;
}

Ensemble::Taps Ensemble::ProcessSample(double x)
{
    return ProcessSampleWith(x, false);
}

Ensemble::Taps Ensemble::ProcessSampleScalar(double x)
{
    return ProcessSampleWith(x, true);
}

Ensemble::Taps Ensemble::ProcessSampleWith(double x, bool scalar)
{
    if (mLines.empty())
    {
        mCleared = false;
        return {0.0, x, 0.0};
    }
    double phases[12];
    double sines[12];
    ModulationPhasesOf(1, phases);
    (scalar ? &SinesScalar : kSelectedSines)(phases, sines, 12);
    return ProcessSampleFrom(x, sines);
}

void Ensemble::ModulationPhasesOf(int frames, double* phases)
{
    // Per half-sample, the fast LFO at the three taps' offsets, then the slow one.
    for (int i = 0; i < 2 * frames; ++i)
    {
        double* half = phases + 6 * i;
        for (std::size_t tap = 0; tap < 3; ++tap)
        {
            half[tap] = mPhaseFast + kTapModulation[tap].fastOffset;
            half[3 + tap] = mPhaseSlow + kTapModulation[tap].slowOffset;
        }
        mPhaseFast = StepPhase(mPhaseFast, mIncrementFast);
        mPhaseSlow = StepPhase(mPhaseSlow, mIncrementSlow);
    }
}

VELTRANE_AVX2_CLONES Ensemble::Taps Ensemble::ProcessSampleFrom(double x, const double* sines)
{
    mCleared = false;

    mLowPassState += (x - mLowPassState) * mLowPassCoefficient;
    const double highPassed = x - mLowPassState;

    const double w = highPassed - mA1 * mBiquadState1 - mA2 * mBiquadState2;
    const double y = (mB0 * w + mB1 * mBiquadState1 + mB2 * mBiquadState2) * kLowPassGain;
    mBiquadState2 = mBiquadState1;
    mBiquadState1 = w;

    auto& h = mInputHistory;
    const std::array<double, 2> halfSamples{
        kHalfBandNear * (h[0] + h[1]) + kHalfBandFar * (h[2] + y),
        kHalfBandCentre * h[0],
    };
    h[2] = h[1];
    h[1] = h[0];
    h[0] = y;

    // The three taps read one line: they all delay the same signal.
    std::array<std::array<double, 3>, 2> tapOutputs{};
    for (std::size_t half = 0; half < halfSamples.size(); ++half)
    {
        mWritePosition = (mWritePosition - 1) & mMask;
        mLines[mWritePosition] = static_cast<float>(halfSamples[half]);
        for (std::size_t tap = 0; tap < 3; ++tap)
        {
            const auto& mod = kTapModulation[tap];
            const double s =
                mod.fastWeight * sines[6 * half + tap] + mod.slowWeight * sines[6 * half + 3 + tap];
            tapOutputs[half][tap] = ReadTap((0.5 + s) * mDepth + 0.5);
        }
    }

    std::array<double, 3> out{};
    for (std::size_t tap = 0; tap < 3; ++tap)
    {
        auto& th = mTapHistory[tap];
        const double first = tapOutputs[0][tap];
        const double second = tapOutputs[1][tap];
        out[tap] = kHalfBandCentre * th.previousEven + kHalfBandNear * (th.odd[1] + th.odd[0]) +
                   kHalfBandFar * (th.odd[2] + second);
        th.odd[2] = th.odd[1];
        th.odd[1] = th.odd[0];
        th.odd[0] = second;
        th.previousEven = first;
    }
    return {out[0], out[1], out[2]};
}

void Ensemble::Process(float* left, float* right, int frames) noexcept
{
    ProcessWith(left, right, frames, false, TapForm::kSelected);
}

void Ensemble::ProcessScalar(float* left, float* right, int frames) noexcept
{
    ProcessWith(left, right, frames, true, TapForm::kScalar);
}

bool Ensemble::Runs(TapForm form)
{
    switch (form)
    {
        case TapForm::kAvx2:
            return kHasAvx2;
        case TapForm::kAvx512:
            return kHasAvx512;
        case TapForm::kSelected:
        case TapForm::kScalar:
            break;
    }
    return true;
}

void Ensemble::ProcessWithTaps(float* left, float* right, int frames, TapForm form) noexcept
{
    ProcessWith(left, right, frames, false, form);
}

void Ensemble::ProcessWith(float* left, float* right, int frames, bool scalar,
                           TapForm taps) noexcept
{
    const double amount = mAmount;
    if (amount <= 0.0)
    {
        Idle(frames);
        std::copy_n(left, std::max(frames, 0), right);
        return;
    }

    const double wet = EffectMath::WetGain(amount);
    const double dry = EffectMath::DryGain(amount);
    auto mix = [&](int i, double x, const Taps& t)
    {
        if (mStereo)
        {
            left[i] = static_cast<float>((t.o1 + t.o2) * wet + x * dry);
            right[i] = static_cast<float>((t.o2 + t.o3) * wet + x * dry);
        }
        else
        {
            const auto mixed = static_cast<float>((t.o1 + t.o2 + t.o3) * wet + x * dry);
            left[i] = mixed;
            right[i] = mixed;
        }
    };
    if (mLines.empty())
    {
        for (int i = 0; i < frames; ++i)
        {
            const double x = left[i];
            mix(i, x, ProcessSampleWith(x, scalar));
        }
        return;
    }

    if (mBlockFrames > 0)
    {
        for (int begin = 0; begin < frames; begin += mBlockFrames)
        {
            const int count = std::min(frames - begin, mBlockFrames);
            ProcessBlock(left + begin, right + begin, count, &wet, &dry, false, taps);
        }
        return;
    }

    // Lines too short for blocks: sample by sample, the modulation's sines of a chunk of
    // samples at once.
    const SinesFunction sinesOf = scalar ? &SinesScalar : kSelectedSines;
    double phases[kChunkPhases];
    double sines[kChunkPhases];
    for (int begin = 0; begin < frames; begin += kChunkFrames)
    {
        const int count = std::min(frames - begin, kChunkFrames);
        ModulationPhasesOf(count, phases);
        sinesOf(phases, sines, 12 * count);
        for (int i = 0; i < count; ++i)
        {
            const double x = left[begin + i];
            mix(begin + i, x, ProcessSampleFrom(x, sines + 12 * i));
        }
    }
}

void Ensemble::ProcessRamped(float* left, float* right, int frames, const double* amounts) noexcept
{
    int n = 0;
    while (n < frames)
    {
        if (amounts[n] <= 0.0 || mLines.empty() || mBlockFrames <= 0)
        {
            // Idling, and the forms without blocks, frame by frame as Process takes them.
            mAmount = amounts[n];
            ProcessWith(left + n, right + n, 1, false, TapForm::kSelected);
            ++n;
            continue;
        }
        // A run of frames that mix, as blocks with the gains of each frame: blocks give the
        // bits of their frames one by one.
        int end = n + 1;
        while (end < frames && end - n < kChunkFrames && amounts[end] > 0.0)
        {
            ++end;
        }
        double wet[kChunkFrames];
        double dry[kChunkFrames];
        for (int i = n; i < end; ++i)
        {
            wet[i - n] = EffectMath::WetGain(amounts[i]);
            dry[i - n] = EffectMath::DryGain(amounts[i]);
        }
        for (int begin = n; begin < end; begin += mBlockFrames)
        {
            const int count = std::min(end - begin, mBlockFrames);
            ProcessBlock(left + begin, right + begin, count, wet + (begin - n), dry + (begin - n),
                         true, TapForm::kSelected);
        }
        mAmount = amounts[end - 1];
        n = end;
    }
}

VELTRANE_AVX2_CLONES void Ensemble::ProcessBlock(float* left, float* right, int frames,
                                                 const double* wet, const double* dry,
                                                 bool perFrame, TapForm taps) noexcept
{
    // ProcessSampleFrom's steps, each over the whole block: the filters and the 2x interpolator
    // write the block's half-samples into the line, and the LFO phases of every half-sample are
    // stepped beside them (one loop, so that the two chains of dependent steps overlap); then the
    // taps are read (Prepare sized the block so no write reaches a read of it); then the
    // decimators and the mix.
    mCleared = false;
    float* line = mLines.data();
    const std::size_t firstPosition = (mWritePosition - 1) & mMask;
    // The LFO phases, even and odd half-samples apart; the padding up to a multiple of four
    // frames is read, not used.
    alignas(32) double fastPhases[2][kChunkFrames + 4];
    alignas(32) double slowPhases[2][kChunkFrames + 4];
    {
        double lowPass = mLowPassState;
        double state1 = mBiquadState1;
        double state2 = mBiquadState2;
        double h0 = mInputHistory[0];
        double h1 = mInputHistory[1];
        double h2 = mInputHistory[2];
        double fast = mPhaseFast;
        double slow = mPhaseSlow;
        std::size_t position = mWritePosition;
        for (int i = 0; i < frames; ++i)
        {
            const double x = left[i];
            lowPass += (x - lowPass) * mLowPassCoefficient;
            const double highPassed = x - lowPass;
            const double w = highPassed - mA1 * state1 - mA2 * state2;
            const double y = (mB0 * w + mB1 * state1 + mB2 * state2) * kLowPassGain;
            state2 = state1;
            state1 = w;
            const double first = kHalfBandNear * (h0 + h1) + kHalfBandFar * (h2 + y);
            const double second = kHalfBandCentre * h0;
            h2 = h1;
            h1 = h0;
            h0 = y;
            position = (position - 1) & mMask;
            line[position] = static_cast<float>(first);
            position = (position - 1) & mMask;
            line[position] = static_cast<float>(second);
            for (int parity = 0; parity < 2; ++parity)
            {
                fastPhases[parity][i] = fast;
                slowPhases[parity][i] = slow;
                fast = StepPhase(fast, mIncrementFast);
                slow = StepPhase(slow, mIncrementSlow);
            }
        }
        mLowPassState = lowPass;
        mBiquadState1 = state1;
        mBiquadState2 = state2;
        mInputHistory = {h0, h1, h2};
        mWritePosition = position;
        mPhaseFast = fast;
        mPhaseSlow = slow;
        // What a read of the block finds at position 0 was there at its half-sample (the later
        // writes never reach its reads): its copy serves the reads that wrap.
        line[mLineLength] = line[0];
        for (int i = frames; i < kChunkFrames + 4; ++i)
        {
            for (int parity = 0; parity < 2; ++parity)
            {
                fastPhases[parity][i] = 0.0;
                slowPhases[parity][i] = 0.0;
            }
        }
    }

    // The decimators' histories ahead of the rows: the last even half-sample, the last three odd
    // ones.
    alignas(32) TapRows rows;
    for (std::size_t tap = 0; tap < 3; ++tap)
    {
        const auto& th = mTapHistory[tap];
        rows[tap][0][kHistory - 1] = th.previousEven;
        rows[tap][1][kHistory - 1] = th.odd[0];
        rows[tap][1][kHistory - 2] = th.odd[1];
        rows[tap][1][kHistory - 3] = th.odd[2];
    }
    const TapBlock block{line,
                         static_cast<std::int32_t>(mMask),
                         static_cast<std::int32_t>(mLineLength - 2),
                         static_cast<std::int32_t>(firstPosition),
                         frames,
                         mDepth,
                         {fastPhases[0], fastPhases[1]},
                         {slowPhases[0], slowPhases[1]}};
    (taps == TapForm::kSelected ? kSelectedTaps : TapsOf(taps))(block, rows);
    if (perFrame)
    {
        DecimateAndMixPerFrame(rows, left, right, frames, wet, dry, mStereo);
    }
    else
    {
        DecimateAndMix(rows, left, right, frames, *wet, *dry, mStereo);
    }
    for (std::size_t tap = 0; tap < 3; ++tap)
    {
        auto& th = mTapHistory[tap];
        const double* even = rows[tap][0] + kHistory + frames;
        const double* odd = rows[tap][1] + kHistory + frames;
        th.previousEven = even[-1];
        th.odd = {odd[-1], odd[-2], odd[-3]};
    }
}

void Ensemble::Idle(int frames)
{
    if (frames <= 0)
    {
        return;
    }
    mPhaseFast = WrapPhase(mPhaseFast + 2.0 * mIncrementFast * frames);
    mPhaseSlow = WrapPhase(mPhaseSlow + 2.0 * mIncrementSlow * frames);

    if (frames >= kClearAtOnceFrames)
    {
        if (!mCleared)
        {
            ClearHistories();
            mCleared = true;
        }
        return;
    }
    for (int i = 0; i < frames; ++i)
    {
        ShiftHistoriesByZero();
    }
}

void Ensemble::ClearHistories()
{
    mLowPassState = 0.0;
    mBiquadState1 = 0.0;
    mBiquadState2 = 0.0;
    mInputHistory.fill(0.0);
    mTapHistory.fill(TapHistory{});
}

void Ensemble::ShiftHistoriesByZero()
{
    mLowPassState = 0.0;
    mBiquadState2 = mBiquadState1;
    mBiquadState1 = 0.0;
    auto& h = mInputHistory;
    h[2] = h[1];
    h[1] = h[0];
    h[0] = 0.0;
    // One input frame is two half-samples of each tap.
    for (auto& th : mTapHistory)
    {
        th.odd[2] = th.odd[1];
        th.odd[1] = th.odd[0];
        th.odd[0] = 0.0;
        th.previousEven = 0.0;
    }
}

void Ensemble::Reset()
{
    ClearHistories();
    std::fill(mLines.begin(), mLines.end(), 0.0f);
    mCleared = true;
}

} // namespace Kestavo::Processor
