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

    // Lanes built in registers from single loads: a vector load of values just stored one by one
    // would wait for the stores to retire.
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

    [[gnu::always_inline]] static inline void Run(const KeyLaneKernel::Lanes& lanes,
                                                  const KeyLaneKernel::Settings& settings)
    {
        // Local copies: the stores below could otherwise change them for all the compiler knows,
        // and it would load them again for every vector.
        const KeyLaneKernel::Lanes l = lanes;
        const KeyLaneKernel::Settings s = settings;
        const V zero = {};
        const V one = zero + 1.0;
        const V idle = zero + KeyLaneKernel::kIdle;
        const V sustain = zero + KeyLaneKernel::kSustain;
        const V falling = zero + KeyLaneKernel::kFalling;
        for (int i = 0; i < l.mCount; i += kWidth)
        {
            V stage;
            V level;
            V swellStage;
            V swellLevel;
            V gain;
            V velocity;
            V lp;
            Load(stage, l.mStage + i);
            Load(level, l.mLevel + i);
            Load(swellStage, l.mSwellStage + i);
            Load(swellLevel, l.mSwellLevel + i);
            Load(gain, l.mVelocityGain + i);
            Load(velocity, l.mVelocity + i);
            Load(lp, l.mLowPassCoefficient + i);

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
            stage =
                attack ? (risen ? sustain : stage) : (release ? (fallen ? idle : stage) : stage);

            // The key's crescendo swell.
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
            const V keyCrescendo =
                rising ? swelled : (fallingNow ? (swellFallen ? one : swelled) : one);

            gain = gain + ((1.0 - s.mGainDepth * (1.0 - velocity)) - gain) * s.mRampCoefficient;
            const V b = level * gain;
            const V e = s.mPolyMode ? b * keyCrescendo : b * 1.0;

            V tone8;
            V tone4;
            Gather(tone8, l.mSawHighPassed, l.mSlot8 + i);
            Gather(tone4, l.mSawHighPassed, l.mSlot4 + i);
            V humana = zero;
            if (s.mHumanaOn)
            {
                V pulse;
                V saw;
                Gather(pulse, l.mPulseOutput, l.mPulseSlot + i);
                Gather(saw, l.mSawOutput, l.mSlot8 + i);
                humana = 0.63 * pulse + saw;
            }

            // The velocity low-passes: two one-poles on each tone.
            V a8;
            V b8;
            V ah;
            V bh;
            V a4;
            V b4;
            Load(a8, l.mLowPass8[0] + i);
            Load(b8, l.mLowPass8[1] + i);
            Load(ah, l.mLowPassHumana[0] + i);
            Load(bh, l.mLowPassHumana[1] + i);
            Load(a4, l.mLowPass4[0] + i);
            Load(b4, l.mLowPass4[1] + i);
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
            Store(l.mStrings8 + i, tone8 * e);
            Store(l.mBrass8 + i, tone8 * b);
            Store(l.mStrings4 + i, tone4 * e);
            Store(l.mHumana + i, humana * e);
        }
    }
};

using Double2 = double __attribute__((vector_size(16)));
using Double4 = double __attribute__((vector_size(32)));

void RunScalarLanes(const KeyLaneKernel::Lanes& l, const KeyLaneKernel::Settings& s)
{
    LaneOps<double>::Run(l, s);
}

void RunSse2Lanes(const KeyLaneKernel::Lanes& l, const KeyLaneKernel::Settings& s)
{
    LaneOps<Double2>::Run(l, s);
}

__attribute__((target("avx2"))) void RunAvx2Lanes(const KeyLaneKernel::Lanes& l,
                                                  const KeyLaneKernel::Settings& s)
{
    LaneOps<Double4>::Run(l, s);
}

bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

using RunFunction = void (*)(const KeyLaneKernel::Lanes&, const KeyLaneKernel::Settings&);

const bool kHasAvx2 = HasAvx2();
const RunFunction kSelected = kHasAvx2 ? &RunAvx2Lanes : &RunSse2Lanes;

} // namespace

void KeyLaneKernel::Run(const Lanes& lanes, const Settings& settings)
{
    kSelected(lanes, settings);
}

bool KeyLaneKernel::RunScalar(const Lanes& lanes, const Settings& settings)
{
    RunScalarLanes(lanes, settings);
    return true;
}

bool KeyLaneKernel::RunSse2(const Lanes& lanes, const Settings& settings)
{
    RunSse2Lanes(lanes, settings);
    return true;
}

bool KeyLaneKernel::RunAvx2(const Lanes& lanes, const Settings& settings)
{
    if (!kHasAvx2)
    {
        return false;
    }
    RunAvx2Lanes(lanes, settings);
    return true;
}

const char* KeyLaneKernel::SelectedForm()
{
    return kHasAvx2 ? "avx2" : "sse2";
}

} // namespace Kestavo::Processor
