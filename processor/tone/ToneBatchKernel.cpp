#include "tone/ToneBatchKernel.h"

#include "LaneMask.h"
#include "VectorTargets.h"
#include "tone/OscillatorBanks.h"

#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <type_traits>

namespace Kestavo::Processor
{

namespace
{

constexpr double kThird = 1.0 / 3.0;

// Scalar form: OscillatorBanks::RenderTone, operation for operation.

void RenderLane(const ToneBatchKernel::Lanes& l, int i, double duty)
{
    const double increment = l.mIncrement[i];
    const double h = increment * 0.5;
    const double inverseH = l.mInverseHalfStep[i];
    const double a1 = OscillatorBanks::Wrap(l.mPhase[i] + increment);
    const double a2 = OscillatorBanks::Wrap(a1 + h);
    const double s1 = OscillatorBanks::SubSample(a1, h, inverseH, duty);
    const double s2 = OscillatorBanks::SubSample(a2, h, inverseH, duty);
    const double x1 = l.mHistory1[i];
    const double x3 = l.mHistory3[i];
    const double y = 0.275 * (x3 + x1) - 0.0228 * (l.mHistory0[i] + s2) + 0.5 * l.mHistory2[i];
    l.mHistory0[i] = x1;
    l.mHistory1[i] = x3;
    l.mHistory2[i] = s1;
    l.mHistory3[i] = s2;
    l.mOutput[i] = y * OscillatorBanks::Fade(increment);
}

void RenderLanesScalar(const ToneBatchKernel::Lanes& l, double duty)
{
    for (int i = 0; i < l.mCount; ++i)
    {
        RenderLane(l, i, duty);
    }
}

// Single instructions of the AVX2 form for two steps the vector extensions spell out at length:
// floor (exact, so x - floor(x) has the bits of Wrap's) and the test for any set lane of a mask
// (AnyAvx2, LaneMask.h). Not inlined where they are written, only into the AVX2 functions that
// end up calling them.
__attribute__((target("avx2"))) inline void FloorAvx2(Double4& x)
{
    x = reinterpret_cast<Double4>(
        _mm256_round_pd(reinterpret_cast<__m256d>(x), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
}

// The same for the AVX-512 form, which also tests the edges of the ramp straight from its
// comparisons' mask registers, and picks each lane's master phase out of the class row with one
// permute: lanes of classes 0..7 from the row's first eight values, 8..11 from its last eight.
// (AVX-512 brings fused multiply-add; the engine's -ffp-contract=off keeps products and sums
// apart.)

VELTRANE_AVX512_TARGET inline void FloorAvx512(Double8& x)
{
    const __m512d v = reinterpret_cast<__m512d>(x);
    x = reinterpret_cast<Double8>(
        _mm512_mask_roundscale_pd(v, 0xff, v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
}

VELTRANE_AVX512_TARGET inline bool AnyAvx512(const Mask8& mask)
{
    const __m512i m = reinterpret_cast<__m512i>(mask);
    return _mm512_test_epi64_mask(m, m) != 0;
}

// Any lane with least < h or largest + h >= 1.
VELTRANE_AVX512_TARGET inline bool NearEdgeAvx512(const Double8& least, const Double8& largest,
                                                  const Double8& h)
{
    const __m512d vh = reinterpret_cast<__m512d>(h);
    const __m512d sum = _mm512_add_pd(reinterpret_cast<__m512d>(largest), vh);
    const __mmask8 below = _mm512_cmp_pd_mask(reinterpret_cast<__m512d>(least), vh, _CMP_LT_OQ);
    const __mmask8 above = _mm512_cmp_pd_mask(sum, _mm512_set1_pd(1.0), _CMP_GE_OQ);
    return (below | above) != 0;
}

VELTRANE_AVX512_TARGET inline bool NearEdgeAvx512(const Double4& least, const Double4& largest,
                                                  const Double4& h)
{
    const __m256d vh = reinterpret_cast<__m256d>(h);
    const __m256d sum = _mm256_add_pd(reinterpret_cast<__m256d>(largest), vh);
    const __mmask8 below = _mm256_cmp_pd_mask(reinterpret_cast<__m256d>(least), vh, _CMP_LT_OQ);
    const __mmask8 above = _mm256_cmp_pd_mask(sum, _mm256_set1_pd(1.0), _CMP_GE_OQ);
    return (below | above) != 0;
}

// The permute's index of each lane's class (the lanes past a group of four read class 0).
struct ClassIndex
{
    __m512i mIndex;
};

VELTRANE_AVX512_TARGET inline void SetClassIndex(ClassIndex& index, const int* classes, int width)
{
    long long lanes[8] = {};
    for (int lane = 0; lane < width; ++lane)
    {
        lanes[lane] = classes[lane] < 8 ? classes[lane] : classes[lane] + 4;
    }
    index.mIndex = _mm512_loadu_si512(lanes);
}

// master holds OscillatorBanks::kClassCount (12) phases.
VELTRANE_AVX512_TARGET inline void PhasesAvx512(Double8& phase, const double* master,
                                                const ClassIndex& index)
{
    phase = reinterpret_cast<Double8>(
        _mm512_permutex2var_pd(_mm512_loadu_pd(master), index.mIndex, _mm512_loadu_pd(master + 4)));
}

VELTRANE_AVX512_TARGET inline void PhasesAvx512(Double4& phase, const double* master,
                                                const ClassIndex& index)
{
    Double8 all;
    PhasesAvx512(all, master, index);
    phase = __builtin_shufflevector(all, all, 0, 1, 2, 3);
}

// Vector forms, written once with the compiler's vector extensions and inlined into one function
// per instruction set. The masks of comparisons select between values that were computed exactly
// as in the scalar form, so the branches cost nothing and change no bit. Vectors pass by reference
// only: the helpers never form a call boundary of their own. kAvx512: the form runs where AVX-512
// is there (its groups of four too), so the steps that have a shorter AVX-512 encoding take it.

template <typename V, bool kAvx512 = false> struct VectorOps
{
    static constexpr int kWidth = sizeof(V) / sizeof(double);
    static_assert(!kAvx512 || kWidth >= 4);

    [[gnu::always_inline]] static inline void Load(V& v, const double* p)
    {
        std::memcpy(&v, p, sizeof(V));
    }

    [[gnu::always_inline]] static inline void Store(double* p, const V& v)
    {
        std::memcpy(p, &v, sizeof(V));
    }

    // x - floor(x) in place, exactly, for 0 <= x < 2^52: adding and removing 2^52 rounds x to an
    // integer (round to nearest), then one step down where that rounded up.
    [[gnu::always_inline]] static inline void Wrap(V& x)
    {
        if constexpr (kWidth == 8)
        {
            V n = x;
            FloorAvx512(n);
            x = x - n;
        }
        else if constexpr (kWidth == 4)
        {
            V n = x;
            FloorAvx2(n);
            x = x - n;
        }
        else
        {
            constexpr double kBig = 4503599627370496.0;
            V n = (x + kBig) - kBig;
            n = n > x ? n - 1.0 : n;
            x = x - n;
        }
    }

    [[gnu::always_inline]] static inline void SawStep(const V& a, const V& h, const V& inverseH,
                                                      V& s)
    {
        // One product per lane: each lane scales the numerator its own branch needs.
        const V ramp = 1.0 - 2.0 * a;
        const auto nearStart = a < h;
        const V q = (nearStart ? a : a + h - 1.0) * inverseH;
        const V t1 = q - 1.0;
        const V rising = ramp - t1 * t1;
        const V falling = ramp + q * q;
        s = nearStart ? rising : (a + h > 1.0 ? falling : ramp);
    }

    [[gnu::always_inline]] static inline void Fade(const V& increment, V& f)
    {
        const V zero = {};
        const V one = zero + 1.0;
        const V d = increment - kThird;
        const V faded = 1.0 - 36.0 * d * d;
        f = increment >= 0.5 ? zero : (increment > kThird ? faded : one);
    }

    template <bool kPulse>
    [[gnu::always_inline]] static inline void SubSample(const V& a, const V& h, const V& inverseH,
                                                        double duty, V& s)
    {
        SawStep(a, h, inverseH, s);
        if constexpr (kPulse)
        {
            V shifted = a - duty + 1.0;
            Wrap(shifted);
            V other;
            SawStep(shifted, h, inverseH, other);
            s = s - other;
        }
    }

    // The lanes of one vector from lane i.
    template <bool kPulse>
    [[gnu::always_inline]] static inline void RunAt(const ToneBatchKernel::Lanes& l, int i,
                                                    double duty)
    {
        {
            V increment;
            V inverseH;
            V a1;
            V x0;
            V x1;
            V x2;
            V x3;
            Load(increment, l.mIncrement + i);
            Load(inverseH, l.mInverseHalfStep + i);
            Load(a1, l.mPhase + i);
            Load(x0, l.mHistory0 + i);
            Load(x1, l.mHistory1 + i);
            Load(x2, l.mHistory2 + i);
            Load(x3, l.mHistory3 + i);
            const V h = increment * 0.5;
            a1 = a1 + increment;
            Wrap(a1);
            V a2 = a1 + h;
            Wrap(a2);
            V s1;
            V s2;
            SubSample<kPulse>(a1, h, inverseH, duty, s1);
            SubSample<kPulse>(a2, h, inverseH, duty, s2);
            const V y = 0.275 * (x3 + x1) - 0.0228 * (x0 + s2) + 0.5 * x2;
            V fade;
            Fade(increment, fade);
            Store(l.mHistory0 + i, x1);
            Store(l.mHistory1 + i, x3);
            Store(l.mHistory2 + i, s1);
            Store(l.mHistory3 + i, s2);
            Store(l.mOutput + i, y * fade);
        }
    }

    // Whole vectors up to the padded count: no scalar tail, so the wide form never calls into
    // code of another instruction set.
    template <bool kPulse>
    [[gnu::always_inline]] static inline void Run(const ToneBatchKernel::Lanes& lanes, double duty)
    {
        // A local copy: the stores below could otherwise change the pointers for all the compiler
        // knows, and it would load them again for every vector.
        const ToneBatchKernel::Lanes l = lanes;
        if constexpr (kWidth == 8)
        {
            // The lanes past the last whole group of eight, up to the padding, in groups of four:
            // the lanes the narrower forms compute.
            int i = 0;
            for (; i + kWidth <= l.mCount; i += kWidth)
            {
                RunAt<kPulse>(l, i, duty);
            }
            for (; i < l.mCount; i += 4)
            {
                VectorOps<Double4, kAvx512>::template RunAt<kPulse>(l, i, duty);
            }
        }
        else
        {
            for (int i = 0; i < l.mCount; i += kWidth)
            {
                RunAt<kPulse>(l, i, duty);
            }
        }
    }

    // least = min(least, a, b) and largest = max(largest, a, b), lane by lane.
    [[gnu::always_inline]] static inline void Extremes(V& least, V& largest, const V& a, const V& b)
    {
        const V low = a < b ? a : b;
        const V high = a > b ? a : b;
        least = least < low ? least : low;
        largest = largest > high ? largest : high;
    }

    // Wrap for 0 <= x < 2, where floor(x) is 0 or 1: the same bits in fewer steps. The AVX2 form
    // keeps Wrap's two (floor and difference: x - 0 is x), one fewer than a test and a choice.
    [[gnu::always_inline]] static inline void WrapBelowTwo(V& x)
    {
        if constexpr (kWidth == 4 && !kAvx512)
        {
            Wrap(x);
        }
        else
        {
            const auto over = x >= 1.0;
            x = over ? x - 1.0 : x;
        }
    }

    template <typename M> [[gnu::always_inline]] static inline bool Any(const M& mask)
    {
        if constexpr (kWidth == 2)
        {
            return (mask[0] | mask[1]) != 0;
        }
        else if constexpr (kWidth == 4)
        {
            return AnyAvx2(mask);
        }
        else
        {
            return AnyAvx512(mask);
        }
    }

    // Any lane with least < h or largest + h >= 1.
    [[gnu::always_inline]] static inline bool NearEdge(const V& least, const V& largest, const V& h)
    {
        if constexpr (kAvx512)
        {
            return NearEdgeAvx512(least, largest, h);
        }
        else
        {
            return Any((least < h) | (largest + h >= 1.0));
        }
    }

    // The AVX2 form's piece of frames of one group between its passes: the sub-samples' steps
    // (the ramps, then the polynomial steps of the frames near the edge) and those frames.
    static constexpr int kPiece = 32;

    struct PieceSteps
    {
        V mFirst[kPiece];
        V mSecond[kPiece];
        int mNearEdge[kPiece];
        long mEdges;
    };

    // The parts of a group's run: all of it, or (the AVX2 form) the ramps of the piece of frames
    // from `begin` into `steps`, or that piece's polynomial steps, decimator and high-pass.
    enum Part
    {
        kWhole,
        kRamps,
        kEdgesAndFilter
    };

    // kSlow: every increment of the stretch is at most a third, so the phases stepped by an
    // increment or its half stay below 2 and no tone fades.
    template <bool kPulse, bool kHighPass, bool kSlow, Part kPart = kWhole>
    [[gnu::always_inline]] static inline void RunStretchGroup(const ToneBatchKernel::Stretch& t,
                                                              int i, int begin = 0,
                                                              PieceSteps* steps = nullptr)
    {
        {
            V scale;
            V step;
            V inverseStep;
            V x0;
            V x1;
            V x2;
            V x3;
            V state = {};
            V coefficient = {};
            Load(scale, t.mScale + i);
            Load(step, t.mStep + i);
            Load(inverseStep, t.mInverseStep + i);
            Load(x0, t.mHistory0 + i);
            Load(x1, t.mHistory1 + i);
            Load(x2, t.mHistory2 + i);
            Load(x3, t.mHistory3 + i);
            if constexpr (kHighPass)
            {
                Load(state, t.mHighPassState + i);
                Load(coefficient, t.mHighPassCoefficient + i);
            }
            int classes[kWidth];
            for (int lane = 0; lane < kWidth; ++lane)
            {
                classes[lane] = t.mClass[i + lane];
            }
            std::conditional_t<kAvx512, ClassIndex, char> classIndex = {};
            if constexpr (kAvx512)
            {
                SetClassIndex(classIndex, classes, kWidth);
            }
            // x2 is kept at half scale, 0.5 s1 (halving is exact here: no value comes near the
            // subnormal range), so the filter below reads it without a product and the ramps
            // without an edge give it in one step: 0.5 (1 - 2a) is 0.5 - a, bit for bit.
            x2 = 0.5 * x2;
            // The AVX2 form keeps the second sub-samples (x0, x1, x3) at half scale too: their
            // ramps are then 0.5 - a in one step as well, and the filter takes twice its factors,
            // c (x + y) being 2c (x / 2 + y / 2) bit for bit.
            constexpr bool kHalfSecond = kWidth == 4 && !kAvx512;
            if constexpr (kHalfSecond)
            {
                x0 = 0.5 * x0;
                x1 = 0.5 * x1;
                x3 = 0.5 * x3;
            }

            // One frame in two parts: its phases and the test of their edges, then its steps,
            // filter and stores. The loop below runs two frames at a time, so the histories rotate
            // through registers without moves.
            struct Phases
            {
                V increment;
                V h;
                V a1;
                V a2;
                V shifted1;
                V shifted2;
                bool nearEdge;
            };

            const auto prepare = [&](int n, Phases& p) __attribute__((always_inline))
            {
                const double* master = t.mMasterPhases + n * OscillatorBanks::kClassCount;
                V phase;
                if constexpr (kAvx512)
                {
                    PhasesAvx512(phase, master, classIndex);
                }
                else if constexpr (kWidth == 2)
                {
                    phase = V{master[classes[0]], master[classes[1]]};
                }
                else
                {
                    phase = V{master[classes[0]], master[classes[1]], master[classes[2]],
                              master[classes[3]]};
                }
                // x - trunc(x) of TonePool's lanes equals x - floor(x) here: x >= 0.
                phase = scale * phase;
                Wrap(phase);
                const V increment = step * t.mFactor[n];
                const double duty = kPulse ? t.mDuty[n] : -1.0;
                const V h = increment * 0.5;
                p.increment = increment;
                p.h = h;
                V a1 = phase + increment;
                V a2;
                if constexpr (kSlow)
                {
                    WrapBelowTwo(a1);
                    a2 = a1 + h;
                    WrapBelowTwo(a2);
                }
                else
                {
                    Wrap(a1);
                    a2 = a1 + h;
                    Wrap(a2);
                }
                // Where a sub-sample's phase a lies within h of the ramp's edge (a < h or
                // a + h > 1) its polynomial step is needed; elsewhere SawStep gives the ramp
                // 1 - 2a. The least and the largest phase tell for all of them (a sum is
                // monotonic in its terms). Below 2, a1 and its sum a1 + h before the wrap tell
                // for both sub-samples: a1 + h is at least h, so a2 < h only where the sum
                // wrapped, and then (a1 + h) + h >= 1 too; else a2 is that sum. The test may
                // take the steps where none was needed, never the other way round.
                V least;
                V largest;
                if constexpr (kSlow)
                {
                    least = a1;
                    largest = a1 + h;
                }
                else
                {
                    least = a1 < a2 ? a1 : a2;
                    largest = a1 > a2 ? a1 : a2;
                }
                p.a1 = a1;
                p.a2 = a2;
                if constexpr (kPulse)
                {
                    // The pulse: a sawtooth less one shifted by the duty (a in [0, 1), duty in
                    // (0, 1)).
                    p.shifted1 = a1 - duty + 1.0;
                    WrapBelowTwo(p.shifted1);
                    p.shifted2 = a2 - duty + 1.0;
                    WrapBelowTwo(p.shifted2);
                    Extremes(least, largest, p.shifted1, p.shifted2);
                }
                p.nearEdge = NearEdge(least, largest, h);
            };
            // A frame's sub-samples where a phase lies near the ramp's edge: SawStep's
            // polynomial steps.
            const auto edgeSteps = [&](int n, const Phases& p, V& s1, V& s2)
                __attribute__((always_inline))
            {
                const V& h = p.h;
                const V inverseH = inverseStep * t.mInverseFactor[n];
                SawStep(p.a1, h, inverseH, s1);
                SawStep(p.a2, h, inverseH, s2);
                if constexpr (kPulse)
                {
                    V other1;
                    V other2;
                    SawStep(p.shifted1, h, inverseH, other1);
                    SawStep(p.shifted2, h, inverseH, other2);
                    s1 = 0.5 * (s1 - other1);
                    s2 = kHalfSecond ? 0.5 * (s2 - other2) : s2 - other2;
                }
                else
                {
                    s1 = 0.5 * s1;
                    if constexpr (kHalfSecond)
                    {
                        s2 = 0.5 * s2;
                    }
                }
            };
            // Elsewhere the ramps: for the pulse, (1 - 2a) - (1 - 2b) as 2 ((0.5 - a) -
            // (0.5 - b)): doubling is exact and commutes with every rounding here, so the bits are
            // the same (s1 at half scale is the inner difference).
            const auto rampSteps = [&](const Phases& p, V& s1, V& s2) __attribute__((always_inline))
            {
                if constexpr (kPulse)
                {
                    s1 = (0.5 - p.a1) - (0.5 - p.shifted1);
                    const V half = (0.5 - p.a2) - (0.5 - p.shifted2);
                    s2 = kHalfSecond ? half : 2.0 * half;
                }
                else
                {
                    s1 = 0.5 - p.a1;
                    s2 = kHalfSecond ? 0.5 - p.a2 : 1.0 - 2.0 * p.a2;
                }
            };
            // The decimator, the fade, the stores and the high-pass of frame n from its two
            // sub-samples.
            const auto emit = [&](int n, const V& increment, const V& s1, const V& s2)
                __attribute__((always_inline))
            {
                // s1 at half scale, as x2 (and with kHalfSecond s2, x0, x1 and x3).
                constexpr double kOuter = kHalfSecond ? 2.0 * 0.275 : 0.275;
                constexpr double kInner = kHalfSecond ? 2.0 * 0.0228 : 0.0228;
                const V y = kOuter * (x3 + x1) - kInner * (x0 + s2) + x2;
                x0 = x1;
                x1 = x3;
                x2 = s1;
                x3 = s2;
                // The fade is 1 up to a third of the rate, and y * 1 is y.
                V out = y;
                if constexpr (!kSlow)
                {
                    V fade;
                    Fade(increment, fade);
                    out = y * fade;
                }
                Store(t.mOutput + n * t.mStride + i, out);
                if constexpr (kHighPass)
                {
                    state = state + (out - state) * coefficient;
                    Store(t.mHighPassed + n * t.mStride + i, out - state);
                }
            };
            const auto finish = [&](int n, const Phases& p) __attribute__((always_inline))
            {
                V s1;
                V s2;
                if (p.nearEdge)
                {
                    edgeSteps(n, p, s1, s2);
                }
                else
                {
                    rampSteps(p, s1, s2);
                }
                emit(n, p.increment, s1, s2);
            };
            if constexpr (kWidth == 4 && !kAvx512)
            {
                // Four lanes come near the edge in few frames, and in no pattern a branch
                // predictor learns: each piece of frames takes the ramps first, noting the frames
                // near the edge, then their polynomial steps in place of the ramps, then the
                // decimator and the high-pass of every frame. RunStretch runs the ramps of the
                // next group before the rest of this one.
                static_assert(kPart != kWhole);
                PieceSteps& piece = *steps;
                const int end = t.mFrames - begin < kPiece ? t.mFrames : begin + kPiece;
                if constexpr (kPart == kRamps)
                {
                    long edges = 0;
                    const auto ramps = [&](int n) __attribute__((always_inline))
                    {
                        Phases p;
                        prepare(n, p);
                        rampSteps(p, piece.mFirst[n - begin], piece.mSecond[n - begin]);
                        piece.mNearEdge[edges] = n;
                        edges += p.nearEdge ? 1 : 0;
                    };
                    // Four frames at a time, as below.
                    int frame = begin;
                    for (; frame + 3 < end; frame += 4)
                    {
                        ramps(frame);
                        ramps(frame + 1);
                        ramps(frame + 2);
                        ramps(frame + 3);
                    }
                    for (; frame < end; ++frame)
                    {
                        ramps(frame);
                    }
                    piece.mEdges = edges;
                    return;
                }
                else
                {
                    const long edges = piece.mEdges;
                    for (long e = 0; e < edges; ++e)
                    {
                        const int n = piece.mNearEdge[e];
                        Phases p;
                        prepare(n, p);
                        edgeSteps(n, p, piece.mFirst[n - begin], piece.mSecond[n - begin]);
                    }
                    const auto filter = [&](int m) __attribute__((always_inline))
                    {
                        V increment = {};
                        if constexpr (!kSlow)
                        {
                            increment = step * t.mFactor[m];
                        }
                        emit(m, increment, piece.mFirst[m - begin], piece.mSecond[m - begin]);
                    };
                    // Four frames at a time, so that the histories rotate through registers
                    // without moves, and the loop's own steps are few.
                    int frame = begin;
                    for (; frame + 3 < end; frame += 4)
                    {
                        filter(frame);
                        filter(frame + 1);
                        filter(frame + 2);
                        filter(frame + 3);
                    }
                    for (; frame < end; ++frame)
                    {
                        filter(frame);
                    }
                }
            }
            else
            {
                int n = 0;
                if constexpr (kAvx512 && kPulse)
                {
                    // Each frame's phases and test a frame ahead of its steps: the branch on the
                    // test is then decided early, and a wrong guess of it discards less work. (The
                    // sawtooth's shorter frames, with their high-pass, run slower this way.)
                    Phases even;
                    Phases odd;
                    if (t.mFrames > 0)
                    {
                        prepare(0, even);
                    }
                    for (; n + 1 < t.mFrames; n += 2)
                    {
                        prepare(n + 1, odd);
                        finish(n, even);
                        // The last pair prepares its last frame again, in place of one past it.
                        prepare(n + 2 < t.mFrames ? n + 2 : n + 1, even);
                        finish(n + 1, odd);
                    }
                    if (n < t.mFrames)
                    {
                        finish(n, even);
                    }
                }
                else
                {
                    const auto frame = [&](int m) __attribute__((always_inline))
                    {
                        Phases p;
                        prepare(m, p);
                        finish(m, p);
                    };
                    for (; n + 1 < t.mFrames; n += 2)
                    {
                        frame(n);
                        frame(n + 1);
                    }
                    if (n < t.mFrames)
                    {
                        frame(n);
                    }
                }
            }
            if constexpr (kHalfSecond)
            {
                x0 = x0 + x0;
                x1 = x1 + x1;
                x3 = x3 + x3;
            }
            Store(t.mHistory0 + i, x0);
            Store(t.mHistory1 + i, x1);
            Store(t.mHistory2 + i, x2 + x2);
            Store(t.mHistory3 + i, x3);
            if constexpr (kHighPass)
            {
                Store(t.mHighPassState + i, state);
            }
        }
    }

    template <bool kPulse, bool kHighPass>
    [[gnu::always_inline]] static inline void RunStretch(const ToneBatchKernel::Stretch& stretch)
    {
        const ToneBatchKernel::Stretch t = stretch;
        // The largest factor, a vector of frames at a time (a maximum in any order).
        V largest = {};
        int frame = 0;
        for (; frame + kWidth <= t.mFrames; frame += kWidth)
        {
            V factor;
            Load(factor, t.mFactor + frame);
            largest = factor > largest ? factor : largest;
        }
        double maxFactor = 0.0;
        for (int lane = 0; lane < kWidth; ++lane)
        {
            maxFactor = largest[lane] > maxFactor ? largest[lane] : maxFactor;
        }
        for (; frame < t.mFrames; ++frame)
        {
            maxFactor = t.mFactor[frame] > maxFactor ? t.mFactor[frame] : maxFactor;
        }
        if constexpr (kWidth == 8)
        {
            // As in Run: groups of four past the last whole group of eight.
            int i = 0;
            for (; i + kWidth <= t.mCount; i += kWidth)
            {
                RunStretchAt<kPulse, kHighPass>(t, i, maxFactor);
            }
            for (; i < t.mCount; i += 4)
            {
                VectorOps<Double4, kAvx512>::template RunStretchAt<kPulse, kHighPass>(t, i,
                                                                                      maxFactor);
            }
        }
        else if constexpr (kWidth == 4 && !kAvx512)
        {
            // Piece by piece, each group's ramps, then the polynomial steps and filter of the group
            // before it: the count of a group's frames near the edge, which decides how long its
            // loop of polynomial steps runs, is then known long before that loop starts, and a
            // wrong guess of its end costs a few steps instead of all the work the processor had
            // begun past it.
            PieceSteps pieces[2];
            bool slow[2] = {};
            for (int begin = 0; begin < t.mFrames; begin += kPiece)
            {
                int k = 0;
                int last = -1;
                for (int i = 0; i < t.mCount; i += kWidth, k ^= 1)
                {
                    V step;
                    Load(step, t.mStep + i);
                    // Rounding is monotonic: no lane's step * factor exceeds step * maxFactor.
                    slow[k] = !Any(step * maxFactor > kThird);
                    if (slow[k])
                    {
                        RunStretchGroup<kPulse, false, true, kRamps>(t, i, begin, &pieces[k]);
                    }
                    else
                    {
                        RunStretchGroup<kPulse, false, false, kRamps>(t, i, begin, &pieces[k]);
                    }
                    if (last >= 0)
                    {
                        FinishGroup<kPulse, false>(t, last, begin, pieces[k ^ 1], slow[k ^ 1]);
                    }
                    last = i;
                }
                if (last >= 0)
                {
                    FinishGroup<kPulse, false>(t, last, begin, pieces[k ^ 1], slow[k ^ 1]);
                }
            }
            // The high-pass of every group after their frames, four groups' states side by
            // side: a group's filter otherwise waits, frame after frame, on its state's chain of
            // a difference, a product and a sum.
            if constexpr (kHighPass)
            {
                int i = 0;
                for (; i + 4 * kWidth <= t.mCount; i += 4 * kWidth)
                {
                    HighPassGroups<4>(t, i);
                }
                const int rest = (t.mCount - i + kWidth - 1) / kWidth;
                if (rest == 3)
                {
                    HighPassGroups<3>(t, i);
                }
                else if (rest == 2)
                {
                    HighPassGroups<2>(t, i);
                }
                else if (rest == 1)
                {
                    HighPassGroups<1>(t, i);
                }
            }
        }
        else
        {
            for (int i = 0; i < t.mCount; i += kWidth)
            {
                RunStretchAt<kPulse, kHighPass>(t, i, maxFactor);
            }
        }
    }

    // The one-pole high-pass of kGroups groups of lanes from lane i over the stretch's outputs,
    // their states side by side so that their chains overlap; each lane's steps are the group
    // filter's.
    template <int kGroups>
    [[gnu::always_inline]] static inline void HighPassGroups(const ToneBatchKernel::Stretch& t,
                                                             int i)
    {
        V state[kGroups];
        V coefficient[kGroups];
#pragma GCC unroll 4
        for (int g = 0; g < kGroups; ++g)
        {
            Load(state[g], t.mHighPassState + i + g * kWidth);
            Load(coefficient[g], t.mHighPassCoefficient + i + g * kWidth);
        }
        // Two frames a loop step: the loop's own steps are fewer.
#pragma GCC unroll 2
        for (int n = 0; n < t.mFrames; ++n)
        {
            const double* out = t.mOutput + n * t.mStride + i;
            double* highPassed = t.mHighPassed + n * t.mStride + i;
#pragma GCC unroll 4
            for (int g = 0; g < kGroups; ++g)
            {
                V y;
                Load(y, out + g * kWidth);
                state[g] = state[g] + (y - state[g]) * coefficient[g];
                Store(highPassed + g * kWidth, y - state[g]);
            }
        }
#pragma GCC unroll 4
        for (int g = 0; g < kGroups; ++g)
        {
            Store(t.mHighPassState + i + g * kWidth, state[g]);
        }
    }

    template <bool kPulse, bool kHighPass>
    [[gnu::always_inline]] static inline void FinishGroup(const ToneBatchKernel::Stretch& t, int i,
                                                          int begin, PieceSteps& piece, bool slow)
    {
        if (slow)
        {
            RunStretchGroup<kPulse, kHighPass, true, kEdgesAndFilter>(t, i, begin, &piece);
        }
        else
        {
            RunStretchGroup<kPulse, kHighPass, false, kEdgesAndFilter>(t, i, begin, &piece);
        }
    }

    template <bool kPulse, bool kHighPass>
    [[gnu::always_inline]] static inline void RunStretchAt(const ToneBatchKernel::Stretch& t, int i,
                                                           double maxFactor)
    {
        // Rounding is monotonic: no lane's step * factor exceeds step * maxFactor.
        V step;
        Load(step, t.mStep + i);
        if (!Any(step * maxFactor > kThird))
        {
            RunStretchGroup<kPulse, kHighPass, true>(t, i);
        }
        else
        {
            RunStretchGroup<kPulse, kHighPass, false>(t, i);
        }
    }

    [[gnu::always_inline]] static inline void RenderStretch(const ToneBatchKernel::Stretch& t)
    {
        if (t.mDuty == nullptr)
        {
            if (t.mHighPassed != nullptr)
            {
                RunStretch<false, true>(t);
            }
            else
            {
                RunStretch<false, false>(t);
            }
        }
        else if (t.mHighPassed != nullptr)
        {
            RunStretch<true, true>(t);
        }
        else
        {
            RunStretch<true, false>(t);
        }
    }

    [[gnu::always_inline]] static inline void Render(const ToneBatchKernel::Lanes& l, double duty)
    {
        if (duty < 0.0)
        {
            Run<false>(l, duty);
        }
        else
        {
            Run<true>(l, duty);
        }
    }
};

void RenderSse2Lanes(const ToneBatchKernel::Lanes& l, double duty)
{
    VectorOps<Double2>::Render(l, duty);
}

__attribute__((target("avx2"))) void RenderAvx2Lanes(const ToneBatchKernel::Lanes& l, double duty)
{
    VectorOps<Double4>::Render(l, duty);
}

void RenderStretchSse2Lanes(const ToneBatchKernel::Stretch& t)
{
    VectorOps<Double2>::RenderStretch(t);
}

__attribute__((target("avx2"))) void RenderStretchAvx2Lanes(const ToneBatchKernel::Stretch& t)
{
    VectorOps<Double4>::RenderStretch(t);
}

VELTRANE_AVX512_TARGET void RenderAvx512Lanes(const ToneBatchKernel::Lanes& l, double duty)
{
    VectorOps<Double8, true>::Render(l, duty);
}

VELTRANE_AVX512_TARGET void RenderStretchAvx512Lanes(const ToneBatchKernel::Stretch& t)
{
    VectorOps<Double8, true>::RenderStretch(t);
}

// Scalar form: each lane and sample as TonePool's scalar path computes it (OscillatorBanks::
// GetTonePhases, RenderTone's steps and the scalar high-pass).
void RenderStretchScalarLanes(const ToneBatchKernel::Stretch& t)
{
    for (int i = 0; i < t.mCount; ++i)
    {
        double history[4] = {t.mHistory0[i], t.mHistory1[i], t.mHistory2[i], t.mHistory3[i]};
        double state = t.mHighPassed != nullptr ? t.mHighPassState[i] : 0.0;
        for (int n = 0; n < t.mFrames; ++n)
        {
            const double x =
                t.mScale[i] * t.mMasterPhases[n * OscillatorBanks::kClassCount + t.mClass[i]];
            const double phase = x - static_cast<double>(static_cast<long long>(x));
            const double increment = t.mStep[i] * t.mFactor[n];
            const double inverseH = t.mInverseStep[i] * t.mInverseFactor[n];
            const ToneBatchKernel::Lanes lane{&phase,
                                              &increment,
                                              &inverseH,
                                              history,
                                              history + 1,
                                              history + 2,
                                              history + 3,
                                              t.mOutput + n * t.mStride + i,
                                              1};
            RenderLane(lane, 0, t.mDuty != nullptr ? t.mDuty[n] : -1.0);
            if (t.mHighPassed != nullptr)
            {
                const double y = t.mOutput[n * t.mStride + i];
                state += (y - state) * t.mHighPassCoefficient[i];
                t.mHighPassed[n * t.mStride + i] = y - state;
            }
        }
        t.mHistory0[i] = history[0];
        t.mHistory1[i] = history[1];
        t.mHistory2[i] = history[2];
        t.mHistory3[i] = history[3];
        if (t.mHighPassed != nullptr)
        {
            t.mHighPassState[i] = state;
        }
    }
}

using RenderFunction = void (*)(const ToneBatchKernel::Lanes&, double);

const RenderFunction kSelectedRender =
    kHasAvx512 ? &RenderAvx512Lanes : (kHasAvx2 ? &RenderAvx2Lanes : &RenderSse2Lanes);

using StretchFunction = void (*)(const ToneBatchKernel::Stretch&);

const StretchFunction kSelectedStretch =
    kHasAvx512 ? &RenderStretchAvx512Lanes
               : (kHasAvx2 ? &RenderStretchAvx2Lanes : &RenderStretchSse2Lanes);

} // namespace

void ToneBatchKernel::Render(const Lanes& lanes, double duty)
{
    kSelectedRender(lanes, duty);
}

bool ToneBatchKernel::RenderScalar(const Lanes& lanes, double duty)
{
    RenderLanesScalar(lanes, duty);
    return true;
}

bool ToneBatchKernel::RenderSse2(const Lanes& lanes, double duty)
{
    RenderSse2Lanes(lanes, duty);
    return true;
}

bool ToneBatchKernel::RenderAvx2(const Lanes& lanes, double duty)
{
    if (!kHasAvx2)
    {
        return false;
    }
    RenderAvx2Lanes(lanes, duty);
    return true;
}

void ToneBatchKernel::RenderStretch(const Stretch& stretch)
{
    kSelectedStretch(stretch);
}

bool ToneBatchKernel::RenderStretchScalar(const Stretch& stretch)
{
    RenderStretchScalarLanes(stretch);
    return true;
}

bool ToneBatchKernel::RenderStretchSse2(const Stretch& stretch)
{
    RenderStretchSse2Lanes(stretch);
    return true;
}

bool ToneBatchKernel::RenderStretchAvx2(const Stretch& stretch)
{
    if (!kHasAvx2)
    {
        return false;
    }
    RenderStretchAvx2Lanes(stretch);
    return true;
}

bool ToneBatchKernel::RenderAvx512(const Lanes& lanes, double duty)
{
    if (!kHasAvx512)
    {
        return false;
    }
    RenderAvx512Lanes(lanes, duty);
    return true;
}

bool ToneBatchKernel::RenderStretchAvx512(const Stretch& stretch)
{
    if (!kHasAvx512)
    {
        return false;
    }
    RenderStretchAvx512Lanes(stretch);
    return true;
}

const char* ToneBatchKernel::SelectedForm()
{
    return kHasAvx512 ? "avx512" : (kHasAvx2 ? "avx2" : "sse2");
}

} // namespace Kestavo::Processor
