// VeltraneProcessor: the per-sample voice generator with its modulation (aftertouch, crescendo,
// LFO with vibrato and tremolo), the filter envelope, the ladder filter on the bass, the
// resonators on the upper section and the output stage.

#include "VeltraneProcessor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kestavo::Processor
{

namespace
{

constexpr double kRampOvershoot = 1.0067836549063043;
constexpr double kReleaseFloor = 0.006783654906304231;

double Frac(double x)
{
    return x - std::floor(x);
}

// Triangle of period 1: 0 at 0, 1 at 0.25, 0 at 0.5, -1 at 0.75.
double Triangle(double q)
{
    if (q < 0.25)
    {
        return 4.0 * q;
    }
    if (q < 0.75)
    {
        return 2.0 - 4.0 * q;
    }
    return 4.0 * q - 4.0;
}

} // namespace

void VeltraneProcessor::TriggerCrescendo(int& stage, double& level) const
{
    if (stage == kCrescendoIdle)
    {
        level = 0.0;
    }
    stage = kCrescendoRising;
}

double VeltraneProcessor::CrescendoStep(int& stage, double& level) const
{
    switch (stage)
    {
        case kCrescendoRising:
            level += (kRampOvershoot - level) * mC0;
            if (level >= 1.0)
            {
                stage = kCrescendoFalling;
                level = 1.0;
            }
            break;
        case kCrescendoFalling:
            level -= (level + kReleaseFloor) * mCrescendoDecay;
            if (level <= 0.0)
            {
                stage = kCrescendoIdle;
                level = 0.0;
                return 1.0;
            }
            break;
        default:
            return 1.0;
    }
    return 1.0 - level * mCrescendoDepth;
}

void VeltraneProcessor::LfoRestart()
{
    mLfoDelayCounter = mLfoDelayLength;
    mLfoFadeLevel = mLfoFadeIncrement >= 1.0 ? 1.0 : 0.0;
    if (mLfoDelayCounter != 0 && mValues[kVibDepth] > 0.0f)
    {
        mBanks.SetPitchFactor(0, std::exp2(mBend));
    }
    if (mLfoRetrig)
    {
        mLfoPhase = 0.0;
    }
}

void VeltraneProcessor::LfoSample(double& filterModulation, double& tremolo)
{
    if (mLfoDelayCounter > 0)
    {
        --mLfoDelayCounter;
        filterModulation = 0.0;
        tremolo = 1.0;
        return;
    }

    double b = 1.0 - (1.0 - static_cast<double>(mValues[kModWheel])) *
                         static_cast<double>(mValues[kModAmount]);
    if (mUpperHeld > 0 && mLfoFadeLevel < 1.0)
    {
        mLfoFadeLevel += mLfoFadeIncrement;
        if (mLfoFadeLevel < 1.0)
        {
            b *= mLfoFadeLevel;
        }
    }

    const double q = mLfoPhase;
    double d = 0.0;
    switch (mLfoWave)
    {
        case 0:
        {
            const double e = Frac(q + 0.1415547923792432);
            const double f = e <= 0.5 ? 1.1565176427496657 * (1.0 - std::exp(-4.0 * e))
                                      : 1.0 - 1.1565176427496657 * (1.0 - std::exp(2.0 - 4.0 * e));
            d = 2.0 * f - 1.0;
            break;
        }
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
            if (q < mLfoIncrement)
            {
                mLfoRandomValue = (2.0 * mRandom.Next() - 32767.0) / 32767.0;
            }
            d = mLfoRandomValue;
            break;
    }

    const double vcfMod = static_cast<double>(mValues[kVcfMod]);
    filterModulation = vcfMod > 0.0 ? vcfMod * b * (d * 0.5 + 0.5) : 0.0;
    if (mLfoDelayCounter >= 0 && mVibratoDepth > 0.0)
    {
        mBanks.SetPitchFactor(0, std::exp2(mVibratoDepth * b * d + mBend));
    }
    tremolo = 1.0 - b * mTremDepth * (0.5 - d * 0.5);
}

float VeltraneProcessor::VoiceSample()
{
    if (mSmoothedAftertouch != mAftertouch)
    {
        // Snap once the step no longer moves the value, or the filters would be recomputed on
        // every sample for good.
        const double next =
            mSmoothedAftertouch + (mAftertouch - mSmoothedAftertouch) * mAftertouchCoefficient;
        mSmoothedAftertouch = next == mSmoothedAftertouch ? mAftertouch : next;
        RecomputeVelocityFilters();
    }

    double strings = 0.0;
    double brass = 0.0;
    UpperSectionSample(strings, brass);

    if (mArpMode != 0)
    {
        ArpStep();
        mArpPhase = Frac(mArpPhase + mArpIncrement);
    }

    double low = 0.0;
    double high = 0.0;
    BassSample(low, high);
    const double bassSignal = BassNetworkSample(low, high);

    double modulation = 0.0;
    double tremolo = 1.0;
    LfoSample(modulation, tremolo);

    mHumanaDuty = 0.5 + 0.45 * Triangle(mPwmPhase);
    mLfoPhase = Frac(mLfoPhase + mLfoIncrement);
    mPwmPhase = Frac(mPwmPhase + mPwmIncrement);
    mBanks.Advance();

    if (mRetriggerCounter > 0)
    {
        --mRetriggerCounter;
    }

    switch (mFilterEnvStage)
    {
        case kAttack:
            mFilterEnvLevel += mFilterAttack;
            if (mFilterEnvLevel >= 1.0)
            {
                mFilterEnvStage = kSustain;
                mFilterEnvLevel = 1.0;
            }
            break;
        case kRelease:
            mFilterEnvLevel -= mFilterRelease;
            if (mFilterEnvLevel <= 0.0)
            {
                mFilterEnvStage = kIdle;
                mFilterEnvLevel = 0.0;
            }
            break;
        default:
            break;
    }
    if (mFilterEnvStage != kIdle)
    {
        modulation += static_cast<double>(mValues[kVcfEnv]) * mFilterEnvLevel;
    }

    double cutoff = mCutoffBase;
    if (modulation > 0.0)
    {
        cutoff *= std::exp(4.31748811353631 * modulation); // 75^m
    }
    mSmoothedCutoff += (std::min(cutoff, 20000.0) - mSmoothedCutoff) * mCutoffCoefficient;

    const double stageGain =
        0.052 *
        (1.0 - std::exp(-2.0 * std::numbers::pi * std::min(mSmoothedCutoff / mSampleRate, 0.5)));
    const double vcf =
        mLadder.Process(0.0224 * bassSignal, stageGain, mFeedback) * 44.7 * mGainCompensation;

    const double shared = CrescendoStep(mSharedCrescendoStage, mSharedCrescendoLevel);
    const double upper = mResonator.Process(brass + (mPolyMode ? strings : strings * shared));
    const double bass = mArpMode != 0 ? vcf : vcf * shared;

    const double w = mOutputLowPass.Process(bass + upper);
    mOutputGain += (0.5 * tremolo * mAftertouchGain - mOutputGain) * mC0;
    return static_cast<float>(w * mOutputGain);
}

} // namespace Kestavo::Processor
