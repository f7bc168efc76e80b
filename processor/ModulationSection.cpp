#include "ModulationSection.h"

#include "EngineParameters.h"
#include "ExpLanes.h"
#include "PhaseFrac.h"
#include "VectorLanes.h"
#include "VectorTargets.h"

#include <cmath>
#include <cstring>

namespace Kestavo::Processor
{

namespace
{

// The smooth triangle wave at phase q (0..1), -1..1.
[[gnu::always_inline]] inline double SmoothTriangle(double q)
{
    const double e = Frac(q + 0.1415547923792432);
    const double f = e <= 0.5 ? 1.1565176427496657 * (1.0 - std::exp(-4.0 * e))
                              : 1.0 - 1.1565176427496657 * (1.0 - std::exp(2.0 - 4.0 * e));
    return 2.0 * f - 1.0;
}

} // namespace

void ModulationSection::SetSampleRate(double sr)
{
    mSampleRate = sr;
    mCrescendo.SetSampleRate(sr);
}

void ModulationSection::ForgetDecodedSettings()
{
    mSync = false;
    mTempoFactor = 0.0;
    mVibratoDepth = 0.0;
}

void ModulationSection::Silence()
{
    mDelayCounter = 0;
    mSharedSwell.mStage = CrescendoStage::Idle;
}

void ModulationSection::SetDelayFromValue(float v)
{
    mDelayValue = v;
    mDelayLength =
        static_cast<int>(EngineParameters::DecodeSquaredTime(v, 3.0f) * mSampleRate + 0.5);
    if (mDelayCounter > mDelayLength)
    {
        mDelayCounter = mDelayLength;
    }
}

void ModulationSection::SetFadeFromValue(float v)
{
    const double seconds = EngineParameters::DecodeSquaredTime(v, 3.0f);
    mFadeIncrement = seconds == 0.0 ? 1.0 : 1.0 / (seconds * mSampleRate);
}

void ModulationSection::SetRateValue(float v)
{
    mRateValue = v;
    if (!mSync)
    {
        UpdateIncrement();
    }
}

void ModulationSection::SetSync(bool on)
{
    if (on != mSync)
    {
        mSync = on;
        UpdateIncrement();
    }
}

void ModulationSection::SetRatio(float v)
{
    mTempoFactor = EngineParameters::DecodeLfoCyclesPerBeat(v) / 60.0;
    if (mSync)
    {
        UpdateIncrement();
    }
}

void ModulationSection::SetTempo(float tempo)
{
    mTempo = tempo;
    if (mSync)
    {
        UpdateIncrement();
    }
}

void ModulationSection::UpdateIncrement()
{
    if (mSync)
    {
        mIncrement = static_cast<double>(mTempo) * mTempoFactor / mSampleRate;
        return;
    }
    const float v = mRateValue;
    mIncrement = static_cast<double>(std::exp(3.0f * v) * 0.6806201f - 0.6706201f) / mSampleRate;
}

void ModulationSection::SetVibratoFromValue(float v, OscillatorBanks& banks, double bend)
{
    mVibratoValue = v;
    const double depth = static_cast<double>(v * 0.041666668f);
    if (depth != mVibratoDepth)
    {
        mVibratoDepth = depth;
        if (depth == 0.0)
        {
            banks.SetPitchFactor(0, std::exp2(bend));
        }
    }
}

void ModulationSection::SetTremoloFromValue(float v)
{
    mTremoloDepth = 1.0 - std::pow(10.0, -12.0 * static_cast<double>(v) / 20.0);
}

void ModulationSection::Restart(OscillatorBanks& banks, double bend)
{
    mDelayCounter = mDelayLength;
    mFadeLevel = mFadeIncrement >= 1.0 ? 1.0 : 0.0;
    if (mDelayCounter != 0 && mVibratoValue > 0.0f)
    {
        banks.SetPitchFactor(0, std::exp2(bend));
    }
    if (mRetrigger)
    {
        mPhase = 0.0;
    }
}

void ModulationSection::StopVibratoUntilNextPhrase(OscillatorBanks& banks, double bend)
{
    if (mDelayValue > 0.0f)
    {
        mDelayCounter = -1;
        if (mVibratoValue > 0.0f)
        {
            banks.SetPitchFactor(0, std::exp2(bend));
        }
    }
}

VELTRANE_AVX2_CLONES void ModulationSection::Sample(OscillatorBanks& banks, EngineRandom& random,
                                                    double bend, int heldUpperKeys,
                                                    double& filterModulation, double& tremolo)
{
    if (mDelayCounter > 0)
    {
        --mDelayCounter;
        filterModulation = 0.0;
        tremolo = 1.0;
        return;
    }

    double b = 1.0 - (1.0 - mModWheel) * mModAmount;
    if (heldUpperKeys > 0 && mFadeLevel < 1.0)
    {
        mFadeLevel += mFadeIncrement;
        if (mFadeLevel < 1.0)
        {
            b *= mFadeLevel;
        }
    }

    const double q = mPhase;
    double d = 0.0;
    switch (mWave)
    {
        case 0:
            d = SmoothTriangle(q);
            break;
        case 1:
            d = 2.0 * q - 1.0;
            break;
        case 2:
            d = 1.0 - 2.0 * q;
            break;
        case 3:
            d = q < 0.5 ? 1.0 : -1.0;
            break;
        default:
            // A new random step at the start of each cycle.
            if (q < mIncrement)
            {
                mRandomValue = (2.0 * random.Next() - 32767.0) / 32767.0;
            }
            d = mRandomValue;
            break;
    }

    filterModulation = mFilterDepth > 0.0 ? mFilterDepth * b * (d * 0.5 + 0.5) : 0.0;
    if (mDelayCounter >= 0 && mVibratoDepth > 0.0)
    {
        banks.SetPitchFactor(0, std::exp2(mVibratoDepth * b * d + bend));
    }
    tremolo = 1.0 - b * mTremoloDepth * (0.5 - d * 0.5);
}

void ModulationSection::AdvancePhase()
{
    mPhase = Frac(mPhase + mIncrement);
}

// Sample and AdvancePhase operation for operation, with the LFO's state in locals and the wave
// chosen once.
template <typename Wave>
void ModulationSection::RunStretch(int frames, double bend, int heldUpperKeys,
                                   const OscillatorBanks& banks, Wave wave,
                                   double* filterModulation, double* tremolo, double* factor,
                                   double* inverseFactor)
{
    double phase = mPhase;
    int delayCounter = mDelayCounter;
    double fadeLevel = mFadeLevel;
    const double fadeIncrement = mFadeIncrement;
    const double increment = mIncrement;
    const double wheel = 1.0 - (1.0 - mModWheel) * mModAmount;
    const double filterDepth = mFilterDepth;
    const double vibratoDepth = mVibratoDepth;
    const double tremoloDepth = mTremoloDepth;
    const bool fading = heldUpperKeys > 0;
    double f = banks.GetPitchFactor(0);
    double inverse = banks.InverseFactor(0);
    for (int n = 0; n < frames; ++n)
    {
        if (delayCounter > 0)
        {
            --delayCounter;
            filterModulation[n] = 0.0;
            tremolo[n] = 1.0;
        }
        else
        {
            double b = wheel;
            if (fading && fadeLevel < 1.0)
            {
                fadeLevel += fadeIncrement;
                if (fadeLevel < 1.0)
                {
                    b *= fadeLevel;
                }
            }
            const double d = wave(phase);
            filterModulation[n] = filterDepth > 0.0 ? filterDepth * b * (d * 0.5 + 0.5) : 0.0;
            if (delayCounter >= 0 && vibratoDepth > 0.0)
            {
                f = std::exp2(vibratoDepth * b * d + bend);
                inverse = 1.0 / f;
            }
            tremolo[n] = 1.0 - b * tremoloDepth * (0.5 - d * 0.5);
        }
        factor[n] = f;
        inverseFactor[n] = inverse;
        phase = Frac(phase + increment);
    }
    mPhase = phase;
    mDelayCounter = delayCounter;
    mFadeLevel = fadeLevel;
}

namespace
{
// Four samples anywhere in an array of doubles.
using Double4InArray = double __attribute__((vector_size(32), may_alias, aligned(8)));
} // namespace

// Four samples from p and to p (vectors pass by reference only).
[[gnu::always_inline]] inline const Double4InArray& Load(const double* p)
{
    return *reinterpret_cast<const Double4InArray*>(p);
}

[[gnu::always_inline]] inline void Store(double* p, const Double4& v)
{
    std::memcpy(p, &v, sizeof(v));
}

// The deterministic waves over a stretch in passes, RunStretch's operations on each sample: the
// delay, fade and phase steps first (one after another), then the wave of every sample (the
// smooth triangle's exponentials at once), then the outputs and the vibrato's exp2 and inverses.
VELTRANE_AVX512_CLONES void
ModulationSection::RunStretchInPasses(int frames, double bend, int heldUpperKeys,
                                      const OscillatorBanks& banks, double* filterModulation,
                                      double* tremolo, double* factor, double* inverseFactor)
{
    constexpr int kMax = OscillatorBanks::Trajectory::kMaxFrames;
    alignas(32) double phases[kMax] = {};
    alignas(32) double gains[kMax] = {}; // b of each sample that the delay lets through
    bool active[kMax];
    double phase = mPhase;
    int delayCounter = mDelayCounter;
    double fadeLevel = mFadeLevel;
    const double fadeIncrement = mFadeIncrement;
    const double increment = mIncrement;
    const double wheel = 1.0 - (1.0 - mModWheel) * mModAmount;
    const bool fading = heldUpperKeys > 0;
    for (int n = 0; n < frames; ++n)
    {
        active[n] = delayCounter <= 0;
        if (!active[n])
        {
            --delayCounter;
        }
        else
        {
            double b = wheel;
            if (fading && fadeLevel < 1.0)
            {
                fadeLevel += fadeIncrement;
                if (fadeLevel < 1.0)
                {
                    b *= fadeLevel;
                }
            }
            gains[n] = b;
        }
        phases[n] = phase;
        phase = Frac(phase + increment);
    }
    mPhase = phase;
    const bool allActive = mDelayCounter <= 0;
    mDelayCounter = delayCounter;
    mFadeLevel = fadeLevel;

    const int vectors = frames / 4 * 4; // the samples taken four at a time

    alignas(32) double waves[kMax];
    switch (mWave)
    {
        case 0:
        {
            // SmoothTriangle's steps, the exponential of each sample's branch for all at once.
            alignas(32) double arguments[kMax] = {};
            alignas(32) double shifted[kMax];
            int n = 0;
            for (; n < vectors; n += 4)
            {
                // Frac of a sum in (0, 2), as the scalar form takes it there.
                const Double4 x = Load(phases + n) + 0.1415547923792432;
                const auto inside = (x > 0.0) & (x < 2.0);
                if (inside[0] == 0 || inside[1] == 0 || inside[2] == 0 || inside[3] == 0)
                {
                    break;
                }
                const Double4 e = x >= 1.0 ? x - 1.0 : x;
                Store(shifted + n, e);
                Store(arguments + n, e <= 0.5 ? -4.0 * e : 2.0 - 4.0 * e);
            }
            for (; n < frames; ++n)
            {
                const double e = Frac(phases[n] + 0.1415547923792432);
                shifted[n] = e;
                arguments[n] = e <= 0.5 ? -4.0 * e : 2.0 - 4.0 * e;
            }
            alignas(32) double exponentials[kMax];
            ExpLanes::Exp(arguments, exponentials, frames);
            n = 0;
            for (; n < vectors; n += 4)
            {
                const Double4 e = Load(shifted + n);
                const Double4 x = Load(exponentials + n);
                const Double4 f = e <= 0.5 ? 1.1565176427496657 * (1.0 - x)
                                           : 1.0 - 1.1565176427496657 * (1.0 - x);
                Store(waves + n, 2.0 * f - 1.0);
            }
            for (; n < frames; ++n)
            {
                const double f = shifted[n] <= 0.5
                                     ? 1.1565176427496657 * (1.0 - exponentials[n])
                                     : 1.0 - 1.1565176427496657 * (1.0 - exponentials[n]);
                waves[n] = 2.0 * f - 1.0;
            }
            break;
        }
        case 1:
            for (int i = 0; i < frames; ++i)
            {
                waves[i] = 2.0 * phases[i] - 1.0;
            }
            break;
        case 2:
            for (int i = 0; i < frames; ++i)
            {
                waves[i] = 1.0 - 2.0 * phases[i];
            }
            break;
        default:
            for (int i = 0; i < frames; ++i)
            {
                waves[i] = phases[i] < 0.5 ? 1.0 : -1.0;
            }
            break;
    }

    const double filterDepth = mFilterDepth;
    const double vibratoDepth = mVibratoDepth;
    const double tremoloDepth = mTremoloDepth;
    // The delay counter only counts down to 0 within a stretch: -1 (the vibrato stopped until
    // the next phrase) holds for all of it.
    const bool vibrato = delayCounter >= 0 && vibratoDepth > 0.0;
    alignas(32) double arguments[kMax] = {};
    int n = 0;
    if (allActive)
    {
        for (; n < vectors; n += 4)
        {
            const Double4 b = Load(gains + n);
            const Double4 d = Load(waves + n);
            if (filterDepth > 0.0)
            {
                Store(filterModulation + n, filterDepth * b * (d * 0.5 + 0.5));
            }
            else
            {
                Store(filterModulation + n, Double4{});
            }
            Store(arguments + n, vibratoDepth * b * d + bend);
            Store(tremolo + n, 1.0 - b * tremoloDepth * (0.5 - d * 0.5));
        }
    }
    for (; n < frames; ++n)
    {
        if (!active[n])
        {
            filterModulation[n] = 0.0;
            tremolo[n] = 1.0;
            continue;
        }
        const double b = gains[n];
        const double d = waves[n];
        filterModulation[n] = filterDepth > 0.0 ? filterDepth * b * (d * 0.5 + 0.5) : 0.0;
        arguments[n] = vibratoDepth * b * d + bend;
        tremolo[n] = 1.0 - b * tremoloDepth * (0.5 - d * 0.5);
    }
    double f = banks.GetPitchFactor(0);
    double inverse = banks.InverseFactor(0);
    if (!vibrato)
    {
        for (n = 0; n < frames; ++n)
        {
            factor[n] = f;
            inverseFactor[n] = inverse;
        }
        return;
    }
    alignas(32) double factors[kMax] = {};
    alignas(32) double inverses[kMax];
    ExpLanes::Exp2(arguments, factors, frames);
    for (n = 0; n < frames; n += 4)
    {
        Store(inverses + n, 1.0 / Load(factors + n));
    }
    if (allActive)
    {
        std::memcpy(factor, factors, sizeof(double) * static_cast<std::size_t>(frames));
        std::memcpy(inverseFactor, inverses, sizeof(double) * static_cast<std::size_t>(frames));
        return;
    }
    // A sample the delay holds back keeps the factor before it.
    for (n = 0; n < frames; ++n)
    {
        if (active[n])
        {
            f = factors[n];
            inverse = inverses[n];
        }
        factor[n] = f;
        inverseFactor[n] = inverse;
    }
}

VELTRANE_AVX512_CLONES void
ModulationSection::SampleStretch(int frames, EngineRandom& random, double bend, int heldUpperKeys,
                                 const OscillatorBanks& banks, double* filterModulation,
                                 double* tremolo, double* factor, double* inverseFactor)
{
    if (mWave >= 0 && mWave < kWaveCount - 1)
    {
        RunStretchInPasses(frames, bend, heldUpperKeys, banks, filterModulation, tremolo, factor,
                           inverseFactor);
        return;
    }
    // The random wave draws from the generator sample by sample: a new step at the start of
    // each cycle.
    double value = mRandomValue;
    const double increment = mIncrement;
    const auto steps = [&](double q)
    {
        if (q < increment)
        {
            value = (2.0 * random.Next() - 32767.0) / 32767.0;
        }
        return value;
    };
    RunStretch(frames, bend, heldUpperKeys, banks, steps, filterModulation, tremolo, factor,
               inverseFactor);
    mRandomValue = value;
}

} // namespace Kestavo::Processor
