#include "FilterSection.h"

#include "EngineParameters.h"
#include "VectorTargets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kestavo::Processor
{

void FilterSection::SetSampleRate(double sr)
{
    mSampleRate = sr;
    mCutoffCoefficient = 1.0 / (0.02 * sr + 1.0);
}

void FilterSection::SilenceEnvelope()
{
    mEnvelopeStage = EnvelopeStage::Idle;
    mEnvelopeLevel = 0.0;
}

void FilterSection::StartCutoffForNote(int note)
{
    mCutoffBase = EngineParameters::DecodeCutoffHz(mCutoffValue) * std::exp2((note - 45) / 12.0);
}

void FilterSection::SetResonanceFromValue(float v)
{
    const double r = static_cast<double>(v);
    mFeedback = 4.0 * std::max(r, 0.006737946999085467);
    mGainCompensation =
        1.68699354703516 * std::pow(r, 5.0) + 3.80911336660525 * r + 1.03529617309596;
}

void FilterSection::SetAttackFromValue(float v)
{
    const double seconds = EngineParameters::DecodeSquaredTime(v, 3.0f);
    mAttack = seconds == 0.0 ? 1.0 : 1.0 / (seconds * mSampleRate);
}

void FilterSection::SetReleaseFromValue(float v)
{
    const double seconds = EngineParameters::DecodeSquaredTime(v, 4.0f);
    mRelease = seconds == 0.0 ? 1.0 : 1.0 / (seconds * mSampleRate);
}

void FilterSection::TriggerEnvelope()
{
    if (mEnvelopeStage == EnvelopeStage::Idle)
    {
        mEnvelopeLevel = 0.0;
    }
    mEnvelopeStage = EnvelopeStage::Attack;
}

void FilterSection::ReleaseEnvelope()
{
    if (mEnvelopeStage != EnvelopeStage::Idle)
    {
        mEnvelopeStage = EnvelopeStage::Release;
    }
}

void FilterSection::StepEnvelope()
{
    // Linear ramps: up to 1 and held there, down to 0 and idle.
    switch (mEnvelopeStage)
    {
        case EnvelopeStage::Attack:
            mEnvelopeLevel += mAttack;
            if (mEnvelopeLevel >= 1.0)
            {
                mEnvelopeStage = EnvelopeStage::Sustain;
                mEnvelopeLevel = 1.0;
            }
            break;
        case EnvelopeStage::Release:
            mEnvelopeLevel -= mRelease;
            if (mEnvelopeLevel <= 0.0)
            {
                mEnvelopeStage = EnvelopeStage::Idle;
                mEnvelopeLevel = 0.0;
            }
            break;
        case EnvelopeStage::Idle:
        case EnvelopeStage::Sustain:
            break;
    }
}

namespace
{

template <bool kExact> double Exp(double x)
{
    if constexpr (kExact)
    {
        return std::exp(x);
    }
    return FastExp(x);
}

} // namespace

template <bool kExact> inline double FilterSection::SampleWith(double input, double modulation)
{
    StepEnvelope();
    if (mEnvelopeStage != EnvelopeStage::Idle)
    {
        modulation += mEnvelopeDepth * mEnvelopeLevel;
    }

    double cutoff = mCutoffBase;
    if (modulation > 0.0)
    {
        cutoff *= Exp<kExact>(4.31748811353631 * modulation); // 75^m
    }
    mSmoothedCutoff += (std::min(cutoff, 20000.0) - mSmoothedCutoff) * mCutoffCoefficient;

    // A silent bass into a ladder at rest stays silent whatever the cutoff: no stage to run.
    if (input == 0.0 && mLadder.IsAtRest())
    {
        return 0.0;
    }

    const double stageGain =
        0.052 *
        (1.0 - Exp<kExact>(-2.0 * std::numbers::pi * std::min(mSmoothedCutoff / mSampleRate, 0.5)));
    return mLadder.Process(0.0224 * input, stageGain, mFeedback) * 44.7 * mGainCompensation;
}

VELTRANE_AVX2_CLONES double FilterSection::Sample(double input, double modulation)
{
    return mMath == EngineMath::Exact ? SampleWith<true>(input, modulation)
                                      : SampleWith<false>(input, modulation);
}

// SampleWith per sample, with the envelope and the cutoff in locals while the ladder rests.
template <bool kExact>
void FilterSection::RunStretch(const double* input, const double* modulation, int frames,
                               double* out)
{
    int n = 0;
    if (mLadder.IsAtRest())
    {
        EnvelopeStage stage = mEnvelopeStage;
        double level = mEnvelopeLevel;
        double smoothed = mSmoothedCutoff;
        const double base = mCutoffBase;
        const double depth = mEnvelopeDepth;
        const double coefficient = mCutoffCoefficient;
        for (; n < frames; ++n)
        {
            if (input != nullptr && input[n] != 0.0)
            {
                break;
            }
            // StepEnvelope.
            if (stage == EnvelopeStage::Attack)
            {
                level += mAttack;
                if (level >= 1.0)
                {
                    stage = EnvelopeStage::Sustain;
                    level = 1.0;
                }
            }
            else if (stage == EnvelopeStage::Release)
            {
                level -= mRelease;
                if (level <= 0.0)
                {
                    stage = EnvelopeStage::Idle;
                    level = 0.0;
                }
            }
            double m = modulation[n];
            if (stage != EnvelopeStage::Idle)
            {
                m += depth * level;
            }
            double cutoff = base;
            if (m > 0.0)
            {
                cutoff *= Exp<kExact>(4.31748811353631 * m);
            }
            smoothed += (std::min(cutoff, 20000.0) - smoothed) * coefficient;
            out[n] = 0.0;
        }
        mEnvelopeStage = stage;
        mEnvelopeLevel = level;
        mSmoothedCutoff = smoothed;
    }
    for (; n < frames; ++n)
    {
        out[n] = SampleWith<kExact>(input != nullptr ? input[n] : 0.0, modulation[n]);
    }
}

VELTRANE_AVX2_CLONES void
FilterSection::SampleStretch(const double* input, const double* modulation, int frames, double* out)
{
    if (mMath == EngineMath::Exact)
    {
        RunStretch<true>(input, modulation, frames, out);
    }
    else
    {
        RunStretch<false>(input, modulation, frames, out);
    }
}

} // namespace Kestavo::Processor
