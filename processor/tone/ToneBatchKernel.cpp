#include "tone/ToneBatchKernel.h"

#include "tone/OscillatorBanks.h"

#include <cmath>
#include <cstring>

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

// Vector forms, written once with the compiler's vector extensions and inlined into one function
// per instruction set. The masks of comparisons select between values that were computed exactly
// as in the scalar form, so the branches cost nothing and change no bit. Vectors pass by reference
// only: the helpers never form a call boundary of their own.

template <typename V> struct VectorOps
{
    static constexpr int kWidth = sizeof(V) / sizeof(double);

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
        constexpr double kBig = 4503599627370496.0;
        V n = (x + kBig) - kBig;
        n = n > x ? n - 1.0 : n;
        x = x - n;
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

    // Whole vectors up to the padded count: no scalar tail, so the wide form never calls into
    // code of another instruction set.
    template <bool kPulse>
    [[gnu::always_inline]] static inline void Run(const ToneBatchKernel::Lanes& lanes, double duty)
    {
        // A local copy: the stores below could otherwise change the pointers for all the compiler
        // knows, and it would load them again for every vector.
        const ToneBatchKernel::Lanes l = lanes;
        for (int i = 0; i < l.mCount; i += kWidth)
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

using Double2 = double __attribute__((vector_size(16)));
using Double4 = double __attribute__((vector_size(32)));

void RenderSse2Lanes(const ToneBatchKernel::Lanes& l, double duty)
{
    VectorOps<Double2>::Render(l, duty);
}

__attribute__((target("avx2"))) void RenderAvx2Lanes(const ToneBatchKernel::Lanes& l, double duty)
{
    VectorOps<Double4>::Render(l, duty);
}

bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

using RenderFunction = void (*)(const ToneBatchKernel::Lanes&, double);

const bool kHasAvx2 = HasAvx2();
const RenderFunction kSelected = kHasAvx2 ? &RenderAvx2Lanes : &RenderSse2Lanes;

} // namespace

void ToneBatchKernel::Render(const Lanes& lanes, double duty)
{
    kSelected(lanes, duty);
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

const char* ToneBatchKernel::SelectedForm()
{
    return kHasAvx2 ? "avx2" : "sse2";
}

} // namespace Kestavo::Processor
