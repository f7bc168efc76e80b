#include "KeyLaneKernel.h"

#include "KeyEnvelope.h"

#include <cstring>

namespace Kestavo::Processor
{

namespace
{

// Written once for a lane type V (a double, or a vector of them through the compiler's vector
// extensions) and inlined into one function per instruction set. Masks of comparisons select
// between values that were computed exactly as KeyEnvelope::Step, Crescendo::Step and
// UpperSection's one-key code compute them, so the selection changes no bit.
template <typename V> struct LaneOps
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

    // Lanes built in registers from single loads.
    [[gnu::always_inline]] static inline void Gather(V& v, const double* base, const int* slots)
    {
        if constexpr (kWidth == 1)
        {
            v = base[slots[0]];
        }
        else if constexpr (kWidth == 2)
        {
            v = V{base[slots[0]], base[slots[1]]};
        }
        else
        {
            v = V{base[slots[0]], base[slots[1]], base[slots[2]], base[slots[3]]};
        }
    }

    // The keys of lanes i .. i + kWidth - 1 through the stretch. kSteady: every lane holds or is
    // idle, so no stage moves and each level stays what its first step makes it. kSwellIdle: no
    // lane's swell runs, so the swells stay and every key's crescendo is 1.
    // kOwnSlots: lane j reads its 8', Humana saw and pulse from slot j of the rows.
    template <bool kSteady, bool kSwellIdle, bool kOwnSlots>
    [[gnu::always_inline]] static inline void
    RunGroup(const KeyLaneKernel::Stretch& l, const KeyLaneKernel::Settings& s, int i, int stride)
    {
        const V zero = {};
        const V one = zero + 1.0;
        const V idle = zero + KeyLaneKernel::kIdle;
        const V sustain = zero + KeyLaneKernel::kSustain;
        const V falling = zero + KeyLaneKernel::kFalling;
        V stage;
        V level;
        V swellStage;
        V swellLevel;
        V gain;
        V velocity;
        V lp;
        V a8;
        V b8;
        V ah;
        V bh;
        V a4;
        V b4;
        Load(stage, l.mStage + i);
        Load(level, l.mLevel + i);
        Load(swellStage, l.mSwellStage + i);
        Load(swellLevel, l.mSwellLevel + i);
        Load(gain, l.mVelocityGain + i);
        Load(velocity, l.mVelocity + i);
        Load(lp, l.mLowPassCoefficient + i);
        Load(a8, l.mLowPass8[0] + i);
        Load(b8, l.mLowPass8[1] + i);
        Load(ah, l.mLowPassHumana[0] + i);
        Load(bh, l.mLowPassHumana[1] + i);
        Load(a4, l.mLowPass4[0] + i);
        Load(b4, l.mLowPass4[1] + i);
        // The velocity gain's target, as every sample would compute it.
        const V target = 1.0 - s.mGainDepth * (1.0 - velocity);
        int slot8[kWidth];
        int slot4[kWidth];
        int pulseSlot[kWidth];
        for (int lane = 0; lane < kWidth; ++lane)
        {
            slot8[lane] = l.mSlot8[i + lane];
            slot4[lane] = l.mSlot4[i + lane];
            pulseSlot[lane] = l.mPulseSlot[i + lane];
        }
        if constexpr (kSteady)
        {
            level = stage == KeyLaneKernel::kSustain ? one : level;
        }

        for (int n = 0; n < l.mFrames; ++n)
        {
            if constexpr (!kSteady)
            {
                // The envelope: RiseTowardsOne in the attack, FallTowardsZero in the release.
                const V rise = level + (kRampOvershoot - level) * s.mAttack;
                const V fall = level - (level + kReleaseFloor) * s.mRelease;
                const auto attack = stage == KeyLaneKernel::kAttack;
                const auto release = stage == KeyLaneKernel::kRelease;
                const auto risen = rise >= 1.0;
                const auto fallen = fall <= 0.0;
                level = attack ? (risen ? one : rise)
                               : (stage == KeyLaneKernel::kSustain
                                      ? one
                                      : (release ? (fallen ? zero : fall) : level));
                stage = attack ? (risen ? sustain : stage)
                               : (release ? (fallen ? idle : stage) : stage);
            }

            // The key's crescendo swell.
            V keyCrescendo = one;
            if constexpr (!kSwellIdle)
            {
                const V swellRise = swellLevel + (kRampOvershoot - swellLevel) * s.mSwellRise;
                const V swellFall = swellLevel - (swellLevel + kReleaseFloor) * s.mSwellDecay;
                const auto rising = swellStage == KeyLaneKernel::kRising;
                const auto fallingNow = swellStage == KeyLaneKernel::kFalling;
                const auto swellRisen = swellRise >= 1.0;
                const auto swellFallen = swellFall <= 0.0;
                swellLevel = rising ? (swellRisen ? one : swellRise)
                                    : (fallingNow ? (swellFallen ? zero : swellFall) : swellLevel);
                swellStage = rising ? (swellRisen ? falling : swellStage)
                                    : (fallingNow ? (swellFallen ? idle : swellStage) : swellStage);
                const V swelled = 1.0 - swellLevel * s.mSwellDepth;
                keyCrescendo =
                    rising ? swelled : (fallingNow ? (swellFallen ? one : swelled) : one);
            }

            gain = gain + (target - gain) * s.mRampCoefficient;
            const V b = level * gain;
            const V e = s.mPolyMode ? b * keyCrescendo : b * 1.0;

            V tone8;
            V tone4;
            const double* sawHighPassed = l.mSawHighPassed + n * l.mSawStride;
            if constexpr (kOwnSlots)
            {
                Load(tone8, sawHighPassed + i);
            }
            else
            {
                Gather(tone8, sawHighPassed, slot8);
            }
            Gather(tone4, sawHighPassed, slot4);
            V humana = zero;
            if (s.mHumanaOn)
            {
                V pulse;
                V saw;
                if constexpr (kOwnSlots)
                {
                    Load(pulse, l.mPulseOutput + n * l.mPulseStride + i);
                    Load(saw, l.mSawOutput + n * l.mSawStride + i);
                }
                else
                {
                    Gather(pulse, l.mPulseOutput + n * l.mPulseStride, pulseSlot);
                    Gather(saw, l.mSawOutput + n * l.mSawStride, slot8);
                }
                humana = 0.63 * pulse + saw;
            }

            // The velocity low-passes: two one-poles on each tone.
            a8 = a8 + (tone8 - a8) * lp;
            b8 = b8 + (a8 - b8) * lp;
            ah = ah + (humana - ah) * lp;
            bh = bh + (ah - bh) * lp;
            a4 = a4 + (tone4 - a4) * lp;
            b4 = b4 + (a4 - b4) * lp;
            if (s.mLowPass)
            {
                tone8 = b8;
                humana = bh;
                tone4 = b4;
            }

            // A key whose envelope ended adds nothing from this sample on.
            const auto sounding = stage != KeyLaneKernel::kIdle;
            double* out = l.mOutput + n * KeyLaneKernel::kOutputCount * stride + i;
            Store(out + KeyLaneKernel::kStrings8 * stride, sounding ? tone8 * e : zero);
            Store(out + KeyLaneKernel::kBrass8 * stride, sounding ? tone8 * b : zero);
            Store(out + KeyLaneKernel::kStrings4 * stride, sounding ? tone4 * e : zero);
            Store(out + KeyLaneKernel::kHumana * stride, sounding ? humana * e : zero);
        }

        Store(l.mStage + i, stage);
        Store(l.mLevel + i, level);
        Store(l.mSwellStage + i, swellStage);
        Store(l.mSwellLevel + i, swellLevel);
        Store(l.mVelocityGain + i, gain);
        Store(l.mLowPass8[0] + i, a8);
        Store(l.mLowPass8[1] + i, b8);
        Store(l.mLowPassHumana[0] + i, ah);
        Store(l.mLowPassHumana[1] + i, bh);
        Store(l.mLowPass4[0] + i, a4);
        Store(l.mLowPass4[1] + i, b4);
    }

    [[gnu::always_inline]] static inline void RunStretch(const KeyLaneKernel::Stretch& stretch,
                                                         const KeyLaneKernel::Settings& settings)
    {
        // Local copies: the stores could otherwise change them for all the compiler knows, and
        // it would load them again for every sample.
        const KeyLaneKernel::Stretch l = stretch;
        const KeyLaneKernel::Settings s = settings;
        const int stride = KeyLaneKernel::PaddedCount(l.mCount);
        for (int i = 0; i < stride; i += kWidth)
        {
            bool steady = true;
            bool swellIdle = true;
            bool ownSlots = true;
            for (int lane = 0; lane < kWidth; ++lane)
            {
                const double stage = l.mStage[i + lane];
                steady =
                    steady && (stage == KeyLaneKernel::kSustain || stage == KeyLaneKernel::kIdle);
                swellIdle = swellIdle && l.mSwellStage[i + lane] == KeyLaneKernel::kIdle;
                ownSlots = ownSlots && l.mSlot8[i + lane] == i + lane &&
                           (!s.mHumanaOn || l.mPulseSlot[i + lane] == i + lane);
            }
            if (steady)
            {
                RunGroupWith<true>(l, s, i, stride, swellIdle, ownSlots);
            }
            else
            {
                RunGroupWith<false>(l, s, i, stride, swellIdle, ownSlots);
            }
        }
    }

    template <bool kSteady>
    [[gnu::always_inline]] static inline void
    RunGroupWith(const KeyLaneKernel::Stretch& l, const KeyLaneKernel::Settings& s, int i,
                 int stride, bool swellIdle, bool ownSlots)
    {
        if (swellIdle)
        {
            if (ownSlots)
            {
                RunGroup<kSteady, true, true>(l, s, i, stride);
            }
            else
            {
                RunGroup<kSteady, true, false>(l, s, i, stride);
            }
        }
        else if (ownSlots)
        {
            RunGroup<kSteady, false, true>(l, s, i, stride);
        }
        else
        {
            RunGroup<kSteady, false, false>(l, s, i, stride);
        }
    }
};

using Double2 = double __attribute__((vector_size(16)));
using Double4 = double __attribute__((vector_size(32)));

void RunStretchScalarLanes(const KeyLaneKernel::Stretch& l, const KeyLaneKernel::Settings& s)
{
    LaneOps<double>::RunStretch(l, s);
}

void RunStretchSse2Lanes(const KeyLaneKernel::Stretch& l, const KeyLaneKernel::Settings& s)
{
    LaneOps<Double2>::RunStretch(l, s);
}

__attribute__((target("avx2"))) void RunStretchAvx2Lanes(const KeyLaneKernel::Stretch& l,
                                                         const KeyLaneKernel::Settings& s)
{
    LaneOps<Double4>::RunStretch(l, s);
}

bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

using RunFunction = void (*)(const KeyLaneKernel::Stretch&, const KeyLaneKernel::Settings&);

const bool kHasAvx2 = HasAvx2();
const RunFunction kSelected = kHasAvx2 ? &RunStretchAvx2Lanes : &RunStretchSse2Lanes;

} // namespace

void KeyLaneKernel::RunStretch(const Stretch& stretch, const Settings& settings)
{
    kSelected(stretch, settings);
}

bool KeyLaneKernel::RunStretchScalar(const Stretch& stretch, const Settings& settings)
{
    RunStretchScalarLanes(stretch, settings);
    return true;
}

bool KeyLaneKernel::RunStretchSse2(const Stretch& stretch, const Settings& settings)
{
    RunStretchSse2Lanes(stretch, settings);
    return true;
}

bool KeyLaneKernel::RunStretchAvx2(const Stretch& stretch, const Settings& settings)
{
    if (!kHasAvx2)
    {
        return false;
    }
    RunStretchAvx2Lanes(stretch, settings);
    return true;
}

const char* KeyLaneKernel::SelectedForm()
{
    return kHasAvx2 ? "avx2" : "sse2";
}

} // namespace Kestavo::Processor
