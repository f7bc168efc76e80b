#include "effects/Ensemble.h"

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
using Double4 = double __attribute__((vector_size(32)));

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

bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

using SinesFunction = void (*)(const double*, double*, int);

const bool kHasAvx2 = HasAvx2();
const SinesFunction kSelectedSines = kHasAvx2 ? &SinesAvx2 : &SinesScalar;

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
    try
    {
        mLines.assign(length, 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    mLineLength = length;
    mMask = length - 1;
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
    ProcessWith(left, right, frames, false);
}

void Ensemble::ProcessScalar(float* left, float* right, int frames) noexcept
{
    ProcessWith(left, right, frames, true);
}

void Ensemble::ProcessWith(float* left, float* right, int frames, bool scalar) noexcept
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

    // The modulation's sines of a chunk of samples at once, then the samples.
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
