#include "KeyLaneKernel.h"

#include "KeyEnvelope.h"
#include "LaneMask.h"
#include "VectorTargets.h"

#include <cassert>
#include <cstring>
#include <immintrin.h>
#include <tuple>
#include <type_traits>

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
    // The lanes' comparison masks, as integers of the lanes' width.
    using Mask = decltype(V{} == V{});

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

    // The keys of lanes i .. i + kWidth - 1 through the stretch, every step as KeyEnvelope::
    // Step, Crescendo::Step and the one-key code take it: the reference, and the form of the
    // stretches in which a stage moves on.
    [[gnu::always_inline]] static inline void RunGeneral(const KeyLaneKernel::Stretch& l,
                                                         const KeyLaneKernel::Settings& s, int i)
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
        const int* slot8 = l.mSlot8 + i;
        const int* slot4 = l.mSlot4 + i;
        const int* pulseSlot = l.mPulseSlot + i;

        for (int n = 0; n < l.mFrames; ++n)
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

            gain = gain + (target - gain) * s.mRampCoefficient;
            const V b = level * gain;
            const V e = s.mPolyMode ? b * keyCrescendo : b;

            V tone8;
            V tone4;
            const double* sawHighPassed = l.mSawHighPassed + n * l.mSawStride;
            Gather(tone8, sawHighPassed, slot8);
            Gather(tone4, sawHighPassed, slot4);
            V humana = zero;
            if (s.mHumanaOn)
            {
                V pulse;
                V saw;
                Gather(pulse, l.mPulseOutput + n * l.mPulseStride, pulseSlot);
                Gather(saw, l.mSawOutput + n * l.mSawStride, slot8);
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
            double* out = l.mOutput + i * KeyLaneKernel::kMaxFrames + n;
            constexpr int rows = KeyLaneKernel::kRowLanes * KeyLaneKernel::kMaxFrames;
            StoreFrames(out + KeyLaneKernel::kStrings8 * rows, sounding ? tone8 * e : zero);
            if (s.mPolyMode)
            {
                StoreFrames(out + KeyLaneKernel::kBrass8 * rows, sounding ? tone8 * b : zero);
            }
            StoreFrames(out + KeyLaneKernel::kStrings4 * rows, sounding ? tone4 * e : zero);
            StoreFrames(out + KeyLaneKernel::kHumanaOut * rows, sounding ? humana * e : zero);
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

    // RunGeneral for a stretch in which no stage moves on, with each stage's step chosen by a
    // mask that holds for the whole stretch: first the gains of every sample (Gains), then the
    // tones through them (Tones). The levels in the attack only rise and those in the release
    // only fall (so do the swells'), so a stage that would have moved on shows in the last level:
    // then nothing is stored and the result is false, and the stretch runs again through
    // RunGeneral.
    struct Flags
    {
        bool envelope;   // some key is in its attack or release
        bool swell;      // some swell runs
        bool rising;     // some swell rises
        bool gainFixed;  // every velocity gain's step gives back its own bits
        bool poly;       // the strings take the key's crescendo
        bool ownSlots;   // lane j reads its 8', Humana saw and pulse from slot j of the rows
        bool humana;     // the pulse and saw make the Humana
        bool lowPass;    // the velocity low-passes colour the tones
        bool masked;     // a listed key is idle: its outputs are +0
        bool humanaRest; // no Humana, and every key's Humana low-passes at +0: they stay there
    };

    // The gains of a stretch without stage changes: b[n] the key's (level times velocity gain)
    // and, with kPoly, e[n] the strings' (times the key's crescendo). The levels, swells and
    // gains move on in `state` (stage, level, swell stage, swell level, gain, velocity). Gives
    // false when a stage would have moved on. Without kEnvelope every level stays what its first
    // step makes it; without kSwell every key's crescendo is 1, without kRising no swell rises;
    // with kGainFixed the gains stay.
    template <bool kEnvelope, bool kSwell, bool kRising, bool kGainFixed, bool kPoly>
    [[gnu::always_inline]] static inline bool Gains(const KeyLaneKernel::Settings& s, int frames,
                                                    V* state, V* b, V* e)
    {
        const V zero = {};
        const V one = zero + 1.0;
        const V stage = state[0];
        V level = state[1];
        const V swellStage = state[2];
        V swellLevel = state[3];
        V gain = state[4];
        const V target = 1.0 - s.mGainDepth * (1.0 - state[5]);
        const auto attack = stage == KeyLaneKernel::kAttack;
        const auto sustain = stage == KeyLaneKernel::kSustain;
        const auto release = stage == KeyLaneKernel::kRelease;
        const auto rising = swellStage == KeyLaneKernel::kRising;
        const auto fallingNow = swellStage == KeyLaneKernel::kFalling;
        if constexpr (!kEnvelope)
        {
            level = sustain ? one : level;
        }
        const V steady = level * gain;
        for (int n = 0; n < frames; ++n)
        {
            if constexpr (kEnvelope)
            {
                const V rise = level + (kRampOvershoot - level) * s.mAttack;
                const V fall = level - (level + kReleaseFloor) * s.mRelease;
                level = attack ? rise : (sustain ? one : (release ? fall : level));
            }
            V keyCrescendo = one;
            if constexpr (kSwell)
            {
                const V swellFall = swellLevel - (swellLevel + kReleaseFloor) * s.mSwellDecay;
                if constexpr (kRising)
                {
                    const V swellRise = swellLevel + (kRampOvershoot - swellLevel) * s.mSwellRise;
                    swellLevel = rising ? swellRise : (fallingNow ? swellFall : swellLevel);
                }
                else
                {
                    swellLevel = fallingNow ? swellFall : swellLevel;
                }
                if constexpr (kPoly)
                {
                    keyCrescendo = rising | fallingNow ? 1.0 - swellLevel * s.mSwellDepth : one;
                }
            }
            if constexpr (!kGainFixed)
            {
                gain = gain + (target - gain) * s.mRampCoefficient;
            }
            const V key = kEnvelope || !kGainFixed ? level * gain : steady;
            b[n] = key;
            if constexpr (kPoly)
            {
                e[n] = key * keyCrescendo;
            }
        }
        if constexpr (kEnvelope)
        {
            if (Any((attack & (level >= 1.0)) | (release & (level <= 0.0))))
            {
                return false;
            }
        }
        if constexpr (kSwell)
        {
            if (Any((rising & (swellLevel >= 1.0)) | (fallingNow & (swellLevel <= 0.0))))
            {
                return false;
            }
        }
        state[1] = level;
        state[3] = swellLevel;
        state[4] = gain;
        return true;
    }

    // The tones of a stretch through the gains of Gains, their velocity low-passes moving on in
    // lowPass (a8, b8, ah, bh, a4, b4). With kHumanaRest the Humana's low-passes at +0 given +0
    // stay +0 (their steps give back their bits) and are not stepped.
    template <bool kPoly, bool kOwnSlots, bool kHumana, bool kLowPass, bool kMasked,
              bool kHumanaRest>
    [[gnu::always_inline]] static inline void Tones(const KeyLaneKernel::Stretch& l, int i,
                                                    const V* b, const V* e, const V& sounding,
                                                    V* lowPass)
    {
        const V zero = {};
        V lp;
        Load(lp, l.mLowPassCoefficient + i);
        V a8 = lowPass[0];
        V b8 = lowPass[1];
        V ah = lowPass[2];
        V bh = lowPass[3];
        V a4 = lowPass[4];
        V b4 = lowPass[5];
        int slot8[kWidth];
        int slot4[kWidth];
        int pulseSlot[kWidth];
        for (int lane = 0; lane < kWidth; ++lane)
        {
            slot8[lane] = l.mSlot8[i + lane];
            slot4[lane] = l.mSlot4[i + lane];
            pulseSlot[lane] = l.mPulseSlot[i + lane];
        }
        // Sample n's outputs: strings 8', brass 8' (with kPoly), strings 4' and Humana.
        const auto sample = [&](int n, V* outputs) __attribute__((always_inline))
        {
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
            if constexpr (kHumana)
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

            a8 = a8 + (tone8 - a8) * lp;
            b8 = b8 + (a8 - b8) * lp;
            if constexpr (!kHumanaRest)
            {
                ah = ah + (humana - ah) * lp;
                bh = bh + (ah - bh) * lp;
            }
            a4 = a4 + (tone4 - a4) * lp;
            b4 = b4 + (a4 - b4) * lp;
            if constexpr (kLowPass)
            {
                tone8 = b8;
                humana = bh;
                tone4 = b4;
            }

            const V key = b[n];
            const V strings = kPoly ? e[n] : key;
            Masked<kMasked>(tone8 * strings, sounding, outputs[KeyLaneKernel::kStrings8]);
            if constexpr (kPoly)
            {
                Masked<kMasked>(tone8 * key, sounding, outputs[KeyLaneKernel::kBrass8]);
            }
            Masked<kMasked>(tone4 * strings, sounding, outputs[KeyLaneKernel::kStrings4]);
            Masked<kMasked>(humana * strings, sounding, outputs[KeyLaneKernel::kHumanaOut]);
        };
        constexpr int rows = KeyLaneKernel::kRowLanes * KeyLaneKernel::kMaxFrames;
        double* out = l.mOutput + i * KeyLaneKernel::kMaxFrames;
        // Two samples at a time, each key's pair stored at once; then the last one alone.
        int n = 0;
        for (; n + 1 < l.mFrames; n += 2)
        {
            V first[KeyLaneKernel::kOutputCount];
            V second[KeyLaneKernel::kOutputCount];
            sample(n, first);
            sample(n + 1, second);
            constexpr int s8 = KeyLaneKernel::kStrings8;
            constexpr int br = KeyLaneKernel::kBrass8;
            constexpr int s4 = KeyLaneKernel::kStrings4;
            constexpr int hu = KeyLaneKernel::kHumanaOut;
            StoreFramePairs(out + s8 * rows + n, first[s8], second[s8]);
            if constexpr (kPoly)
            {
                StoreFramePairs(out + br * rows + n, first[br], second[br]);
            }
            StoreFramePairs(out + s4 * rows + n, first[s4], second[s4]);
            if constexpr (kHumana || kLowPass)
            {
                StoreFramePairs(out + hu * rows + n, first[hu], second[hu]);
            }
        }
        if (n < l.mFrames)
        {
            V last[KeyLaneKernel::kOutputCount];
            sample(n, last);
            for (int o = 0; o < KeyLaneKernel::kOutputCount; ++o)
            {
                if ((kPoly || o != KeyLaneKernel::kBrass8) &&
                    (kHumana || kLowPass || o != KeyLaneKernel::kHumanaOut))
                {
                    StoreFrames(out + o * rows + n, last[o]);
                }
            }
        }
        lowPass[0] = a8;
        lowPass[1] = b8;
        lowPass[2] = ah;
        lowPass[3] = bh;
        lowPass[4] = a4;
        lowPass[5] = b4;
    }

    // Lane j of v to p[j * kMaxFrames]: one sample of each key's row of frames.
    [[gnu::always_inline]] static inline void StoreFrames(double* p, const V& v)
    {
        if constexpr (kWidth == 1)
        {
            *p = v;
        }
        else
        {
            for (int lane = 0; lane < kWidth; ++lane)
            {
                p[lane * KeyLaneKernel::kMaxFrames] = v[lane];
            }
        }
    }

    // Lane j of v and of w to p[j * kMaxFrames] and p[j * kMaxFrames + 1]: two samples of each
    // key's row of frames, a pair of lanes at a time.
    [[gnu::always_inline]] static inline void StoreFramePairs(double* p, const V& v, const V& w)
    {
        static_assert(kWidth == 2 || kWidth == 4);
        if constexpr (kWidth == 2)
        {
            const V even = __builtin_shufflevector(v, w, 0, 2);
            const V odd = __builtin_shufflevector(v, w, 1, 3);
            std::memcpy(p, &even, sizeof(V));
            std::memcpy(p + KeyLaneKernel::kMaxFrames, &odd, sizeof(V));
        }
        else
        {
            // Lanes 0 and 2 side by side with their next samples, then lanes 1 and 3.
            const V even = __builtin_shufflevector(v, w, 0, 4, 2, 6);
            const V odd = __builtin_shufflevector(v, w, 1, 5, 3, 7);
            std::memcpy(p, &even, 2 * sizeof(double));
            std::memcpy(p + KeyLaneKernel::kMaxFrames, &odd, 2 * sizeof(double));
            std::memcpy(p + 2 * KeyLaneKernel::kMaxFrames,
                        reinterpret_cast<const double*>(&even) + 2, 2 * sizeof(double));
            std::memcpy(p + 3 * KeyLaneKernel::kMaxFrames,
                        reinterpret_cast<const double*>(&odd) + 2, 2 * sizeof(double));
        }
    }

    // y = x where the key sounds, +0 where it is idle (with kMasked; else x).
    template <bool kMasked>
    [[gnu::always_inline]] static inline void Masked(const V& x, const V& sounding, V& y)
    {
        if constexpr (kMasked)
        {
            y = V(Mask(x) & Mask(sounding));
        }
        else
        {
            y = x;
        }
    }

    // Gains, then Tones, for the group of lanes i .. i + kWidth - 1; false (nothing stored) when
    // a stage would move on.
    [[gnu::always_inline]] static inline bool RunSteady(const KeyLaneKernel::Stretch& l,
                                                        const KeyLaneKernel::Settings& s, int i)
    {
        V state[6];
        Load(state[0], l.mStage + i);
        Load(state[1], l.mLevel + i);
        Load(state[2], l.mSwellStage + i);
        Load(state[3], l.mSwellLevel + i);
        Load(state[4], l.mVelocityGain + i);
        Load(state[5], l.mVelocity + i);
        const V& stage = state[0];
        // The gain's step as RunGeneral takes it; a step that gives back the same bits gives them
        // back at every sample.
        const V target = 1.0 - s.mGainDepth * (1.0 - state[5]);
        const V next = state[4] + (target - state[4]) * s.mRampCoefficient;
        V lane = {};
        for (int j = 0; j < kWidth; ++j)
        {
            lane[j] = j;
        }
        Flags flags{};
        flags.envelope =
            Any((stage == KeyLaneKernel::kAttack) | (stage == KeyLaneKernel::kRelease));
        flags.swell = Any(state[2] != KeyLaneKernel::kIdle);
        flags.rising = Any(state[2] == KeyLaneKernel::kRising);
        flags.gainFixed = !Any(Mask(next) != Mask(state[4]));
        flags.poly = s.mPolyMode;
        flags.ownSlots = true;
        for (int j = 0; j < kWidth; ++j)
        {
            flags.ownSlots = flags.ownSlots && l.mSlot8[i + j] == i + j &&
                             (!s.mHumanaOn || l.mPulseSlot[i + j] == i + j);
        }
        flags.humana = s.mHumanaOn;
        flags.lowPass = s.mLowPass;
        // The padding lanes' outputs mean nothing.
        flags.masked = Any((stage == KeyLaneKernel::kIdle) & (lane < l.mCount - i));
        alignas(32) V b[KeyLaneKernel::kMaxFrames];
        alignas(32) V e[KeyLaneKernel::kMaxFrames];
        if (!Dispatch(
                [&](auto... k) __attribute__((always_inline)) {
                    return Gains<decltype(k)::value...>(s, l.mFrames, state, b, e);
                },
                std::tuple<>{}, flags.envelope, flags.swell, flags.rising, flags.gainFixed,
                flags.poly))
        {
            return false;
        }
        V lowPass[6];
        Load(lowPass[0], l.mLowPass8[0] + i);
        Load(lowPass[1], l.mLowPass8[1] + i);
        Load(lowPass[2], l.mLowPassHumana[0] + i);
        Load(lowPass[3], l.mLowPassHumana[1] + i);
        Load(lowPass[4], l.mLowPass4[0] + i);
        Load(lowPass[5], l.mLowPass4[1] + i);
        const V sounding = V(state[0] != KeyLaneKernel::kIdle);
        // The coefficients are positive: +0 in, +0 held, +0 out.
        flags.humanaRest = !s.mHumanaOn && !Any((Mask(lowPass[2]) | Mask(lowPass[3])) != 0);
        Dispatch(
            [&](auto... k) __attribute__((always_inline)) {
                Tones<decltype(k)::value...>(l, i, b, e, sounding, lowPass);
                return true;
            },
            std::tuple<>{}, flags.poly, flags.ownSlots, flags.humana, flags.lowPass, flags.masked,
            flags.humanaRest);
        Store(l.mLevel + i, state[1]);
        Store(l.mSwellLevel + i, state[3]);
        Store(l.mVelocityGain + i, state[4]);
        Store(l.mLowPass8[0] + i, lowPass[0]);
        Store(l.mLowPass8[1] + i, lowPass[1]);
        Store(l.mLowPassHumana[0] + i, lowPass[2]);
        Store(l.mLowPassHumana[1] + i, lowPass[3]);
        Store(l.mLowPass4[0] + i, lowPass[4]);
        Store(l.mLowPass4[1] + i, lowPass[5]);
        return true;
    }

    // Calls run with std::true_type or std::false_type for each run-time flag, in order.
    template <typename Run, typename... Chosen>
    [[gnu::always_inline]] static inline bool Dispatch(const Run& run, std::tuple<Chosen...>)
    {
        return run(Chosen{}...);
    }

    template <typename Run, typename... Chosen, typename... Rest>
    [[gnu::always_inline]] static inline bool Dispatch(const Run& run, std::tuple<Chosen...>,
                                                       bool first, Rest... rest)
    {
        if (first)
        {
            return Dispatch(run, std::tuple<Chosen..., std::true_type>{}, rest...);
        }
        return Dispatch(run, std::tuple<Chosen..., std::false_type>{}, rest...);
    }

    template <typename M> [[gnu::always_inline]] static inline bool Any(const M& mask)
    {
        if constexpr (kWidth == 1)
        {
            return mask;
        }
        else if constexpr (kWidth == 2)
        {
            return _mm_movemask_pd(reinterpret_cast<__m128d>(mask)) != 0;
        }
        else
        {
            return AnyAvx2(mask);
        }
    }

    // The general form for every group: the reference.
    [[gnu::always_inline]] static inline void
    RunStretchGeneral(const KeyLaneKernel::Stretch& stretch,
                      const KeyLaneKernel::Settings& settings)
    {
        const KeyLaneKernel::Stretch l = stretch;
        const KeyLaneKernel::Settings s = settings;
        const int padded = KeyLaneKernel::PaddedCount(l.mCount);
        for (int i = 0; i < padded; i += kWidth)
        {
            RunGeneral(l, s, i);
        }
    }

    [[gnu::always_inline]] static inline void RunStretch(const KeyLaneKernel::Stretch& stretch,
                                                         const KeyLaneKernel::Settings& settings)
    {
        // Local copies: the stores could otherwise change them for all the compiler knows, and
        // it would load them again for every sample.
        const KeyLaneKernel::Stretch l = stretch;
        const KeyLaneKernel::Settings s = settings;
        const int padded = KeyLaneKernel::PaddedCount(l.mCount);
        for (int i = 0; i < padded; i += kWidth)
        {
            if (!RunSteady(l, s, i))
            {
                RunGeneral(l, s, i);
            }
        }
    }
};

// The reference: every group through the general form, one lane at a time.
void RunStretchScalarLanes(const KeyLaneKernel::Stretch& l, const KeyLaneKernel::Settings& s)
{
    LaneOps<double>::RunStretchGeneral(l, s);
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

using RunFunction = void (*)(const KeyLaneKernel::Stretch&, const KeyLaneKernel::Settings&);

const RunFunction kSelectedRunStretch = kHasAvx2 ? &RunStretchAvx2Lanes : &RunStretchSse2Lanes;

} // namespace

void KeyLaneKernel::RunStretch(const Stretch& stretch, const Settings& settings)
{
    assert(stretch.mCount >= 0 && stretch.mCount <= kMaxCount);
    kSelectedRunStretch(stretch, settings);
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
