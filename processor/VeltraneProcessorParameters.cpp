// VeltraneProcessor: setting, decoding and smoothing of the 154 engine parameters.

#include "VeltraneProcessor.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::Processor
{

namespace
{

// 1 / (1 - e^-5): an exponential ramp aimed this far past 1 reaches 1 after five time constants.
constexpr double kRampOvershoot = 1.0067836549063043;

double SquaredTime(float v, float seconds)
{
    return static_cast<double>(seconds * v * v);
}

} // namespace

bool VeltraneProcessor::SetParameter(std::uint32_t index, float value)
{
    if (index >= kParameterCount)
    {
        return false;
    }
    const float v = EngineParameters::Clamp(value);
    if (v == mValues[index] && index != kAllNotesOff && index < kKey1)
    {
        return true;
    }
    if (EngineParameters::IsSmoothed(index))
    {
        StartParameterRamp(index, v);
        return true;
    }
    return ApplyParameter(index, v);
}

double* VeltraneProcessor::RampedQuantity(std::uint32_t index)
{
    switch (index)
    {
        case kVcfRes:
            return &mGainCompensation;
        case kBassVol:
            return &mBassGain;
        case kUpperVol:
            return &mUpperGain;
        case kResGain1:
            return &mResonator.Gain(0);
        case kResGain2:
            return &mResonator.Gain(1);
        case kResGain3:
            return &mResonator.Gain(2);
        case kCrescendo:
            return &mCrescendoDepth;
        case kMasterVol:
            return &mMasterGain;
        case kEnsemble:
            return &mFx.mEnsembleAmount;
        case kFx1Mix:
            return &mFx.mFx1Mix;
        case kFx2Mix:
            return &mFx.mFx2Mix;
        case kVerbMix:
            return &mFx.mVerbMix;
        default:
            return nullptr;
    }
}

double VeltraneProcessor::RampCoefficient(std::uint32_t index) const
{
    if (index == kEnsemble || index == kFx1Mix || index == kFx2Mix)
    {
        return mEffectRampCoefficient;
    }
    return mC0;
}

void VeltraneProcessor::StartParameterRamp(std::uint32_t index, float v)
{
    double* quantity = RampedQuantity(index);
    const double current = *quantity;
    ApplyParameter(index, v);
    const double target = *quantity;
    *quantity = current;

    if (index == kVerbMix)
    {
        mVerbMixRamp.mStart = current;
        mVerbMixRamp.mTarget = target;
        mVerbMixRamp.mCoefficient = mC0;
        mVerbMixRamp.mProgress = current == target ? 1.0 : 0.0;
        return;
    }

    Ramp& ramp = mRamps[index];
    for (int i = 0; i < mActiveRampCount; ++i)
    {
        if (mActiveRamps[i] == index)
        {
            if (target != ramp.mTarget)
            {
                ramp.mStart = current;
                ramp.mTarget = target;
                ramp.mProgress = current == target ? 1.0 : 0.0;
            }
            return;
        }
    }
    if (current == target || mActiveRampCount >= kMaxActiveRamps)
    {
        if (current != target)
        {
            *quantity = target; // cannot happen with eleven ramped parameters; never lose a value
        }
        return;
    }
    mActiveRamps[mActiveRampCount++] = index;
    ramp.mQuantity = quantity;
    ramp.mCoefficient = RampCoefficient(index);
    ramp.mStart = current;
    ramp.mTarget = target;
    ramp.mProgress = 0.0;
}

void VeltraneProcessor::AdvanceRamps()
{
    int i = 0;
    while (i < mActiveRampCount)
    {
        Ramp& ramp = mRamps[mActiveRamps[i]];
        ramp.mProgress += (kRampOvershoot - ramp.mProgress) * ramp.mCoefficient;
        if (ramp.mProgress >= 1.0)
        {
            *ramp.mQuantity = ramp.mTarget;
            for (int j = i + 1; j < mActiveRampCount; ++j)
            {
                mActiveRamps[j - 1] = mActiveRamps[j];
            }
            --mActiveRampCount;
            continue;
        }
        *ramp.mQuantity = ramp.mStart + (ramp.mTarget - ramp.mStart) * ramp.mProgress;
        ++i;
    }
}

void VeltraneProcessor::AdvanceVerbMixRamp()
{
    Ramp& ramp = mVerbMixRamp;
    if (ramp.mProgress >= 1.0)
    {
        return;
    }
    ramp.mProgress += (kRampOvershoot - ramp.mProgress) * ramp.mCoefficient;
    if (ramp.mProgress >= 1.0)
    {
        mFx.mVerbMix = ramp.mTarget;
        return;
    }
    mFx.mVerbMix = ramp.mStart + (ramp.mTarget - ramp.mStart) * ramp.mProgress;
}

void VeltraneProcessor::ApplyAftertouchGain()
{
    const float atGain = mValues[kAtGain];
    if (atGain <= 0.0f)
    {
        mAftertouchGain = 1.0;
        return;
    }
    mAftertouchGain =
        1.0 + static_cast<double>(std::exp(1.0361632918473205f * atGain) - 1.0f) * mAftertouch;
}

void VeltraneProcessor::UpdateBendFactors()
{
    const float bend = (mValues[kPitchBend] * 1.9998779f - 1.0f) * mValues[kPitchAmount];
    mBend = static_cast<double>(bend);
    const double factor = std::exp2(mBend);
    mBanks.SetPitchFactor(0, factor);
    mBanks.SetPitchFactor(1, factor * OscillatorBanks::kSecondBankRatio);
}

void VeltraneProcessor::UpdateLfoIncrement()
{
    if (mLfoSync)
    {
        mLfoIncrement = static_cast<double>(mTempo) * mLfoTempoFactor / mSampleRate;
        return;
    }
    const float v = mValues[kLfoRate];
    mLfoIncrement = static_cast<double>(std::exp(3.0f * v) * 0.6806201f - 0.6706201f) / mSampleRate;
}

void VeltraneProcessor::UpdateArpIncrement()
{
    if (mArpSync)
    {
        mArpIncrement = static_cast<double>(mTempo) * mArpTempoFactor / mSampleRate;
        return;
    }
    const float v = mValues[kArpRate];
    mArpIncrement = static_cast<double>(std::exp(3.0f * v) * 2.619261f - 2.609261f) / mSampleRate;
}

void VeltraneProcessor::UpdateResonatorBand(int band)
{
    const std::uint32_t base = kResFreq1 + 3 * static_cast<std::uint32_t>(band);
    const double frequency = EngineParameters::DecodeResonatorFrequency(band, mValues[base]);
    const double q = EngineParameters::DecodeResonatorQ(mValues[base + 1]);
    mResonator.SetBand(band, frequency, q, mSampleRate);
}

void VeltraneProcessor::UpdateResonatorGain(int band)
{
    // The band-pass mode alternates the bands' polarity and lifts them by 3 dB.
    static const double kBandPassSign[Resonator::kBandCount] = {-1.41, 1.41, -1.41};
    const float v = mValues[kResGain1 + 3 * static_cast<std::uint32_t>(band)];
    double gain = EngineParameters::DecodeResonatorGain(v);
    if (mResonator.GetMode() == 2)
    {
        gain *= kBandPassSign[band];
    }
    mResonator.Gain(band) = gain;
}

void VeltraneProcessor::SetHorn(bool on)
{
    mHornOn = on;
    mBrassLowPass.SetLowPass(on ? 1400.0 : 4500.0, 2.871, mSampleRate);
}

void VeltraneProcessor::ApplyRoutingChange()
{
    SilenceAllKeys();
}

bool VeltraneProcessor::ApplyParameter(std::uint32_t index, float v)
{
    if (index >= kParameterCount)
    {
        return false;
    }
    const float previous = mValues[index];
    mValues[index] = v;
    const bool on = EngineParameters::IsOn(v);
    const double sr = mSampleRate;

    if (index >= kKey1)
    {
        ApplyKeyParameter(kFirstKeyParameterNote + static_cast<int>(index - kKey1), v);
        return true;
    }

    switch (index)
    {
        case kPolyMode:
            mPolyMode = on;
            break;
        case kVelGain:
        case kVcfMod:
        case kVcfEnv:
        case kModAmount:
        case kModWheel:
            break; // read directly from the stored value
        case kVelLpf:
        case kAtLpf:
            RecomputeVelocityFilters();
            break;
        case kAtGain:
            ApplyAftertouchGain();
            break;
        case kLfoDelay:
            mLfoDelayLength = static_cast<int>(SquaredTime(v, 3.0f) * sr + 0.5);
            if (mLfoDelayCounter > mLfoDelayLength)
            {
                mLfoDelayCounter = mLfoDelayLength;
            }
            break;
        case kLfoFade:
        {
            const double seconds = SquaredTime(v, 3.0f);
            mLfoFadeIncrement = seconds == 0.0 ? 1.0 : 1.0 / (seconds * sr);
            break;
        }
        case kLfoWave:
            mLfoWave = EngineParameters::DecodeStep(v, 5);
            break;
        case kLfoRate:
            if (!mLfoSync)
            {
                UpdateLfoIncrement();
            }
            break;
        case kLfoSync:
            if (on != mLfoSync)
            {
                mLfoSync = on;
                UpdateLfoIncrement();
            }
            break;
        case kLfoRatio:
            mLfoTempoFactor = EngineParameters::DecodeLfoCyclesPerBeat(v) / 60.0;
            if (mLfoSync)
            {
                UpdateLfoIncrement();
            }
            break;
        case kLfoRetrig:
            mLfoRetrig = on;
            break;
        case kVibDepth:
        {
            const double depth = static_cast<double>(v * 0.041666668f);
            if (depth != mVibratoDepth)
            {
                mVibratoDepth = depth;
                if (depth == 0.0)
                {
                    mBanks.SetPitchFactor(0, std::exp2(mBend));
                }
            }
            break;
        }
        case kTremDepth:
            mTremDepth = 1.0 - std::pow(10.0, -12.0 * static_cast<double>(v) / 20.0);
            break;
        case kVcfCutoff:
            if (mBass.mStage != kIdle && mBass.mCurrent >= 0)
            {
                StartFilterCutoffForNote(mBass.mCurrent);
            }
            else
            {
                mCutoffBase = 20.0;
            }
            break;
        case kVcfRes:
        {
            const double r = static_cast<double>(v);
            mFeedback = 4.0 * std::max(r, 0.006737946999085467);
            mGainCompensation =
                1.68699354703516 * std::pow(r, 5.0) + 3.80911336660525 * r + 1.03529617309596;
            break;
        }
        case kVcfAttack:
        {
            const double seconds = SquaredTime(v, 3.0f);
            mFilterAttack = seconds == 0.0 ? 1.0 : 1.0 / (seconds * sr);
            break;
        }
        case kVcfRelease:
        {
            const double seconds = SquaredTime(v, 4.0f);
            mFilterRelease = seconds == 0.0 ? 1.0 : 1.0 / (seconds * sr);
            break;
        }
        case kArp:
        {
            const int mode = EngineParameters::DecodeStep(v, 3);
            if (mode != mArpMode)
            {
                SetArpMode(mode);
            }
            break;
        }
        case kArpRate:
            if (!mArpSync)
            {
                UpdateArpIncrement();
            }
            break;
        case kArpSync:
            if (on != mArpSync)
            {
                mArpSync = on;
                UpdateArpIncrement();
            }
            break;
        case kArpRatio:
            mArpTempoFactor = 1.0 / (240.0 * EngineParameters::DecodeArpStepLength(v));
            if (mArpSync)
            {
                UpdateArpIncrement();
            }
            break;
        case kArpMode:
            mArpPlayMode = EngineParameters::DecodeStep(v, 4);
            if (mArpPlayMode == 0)
            {
                mArpDirection = 1;
            }
            else if (mArpPlayMode == 1)
            {
                mArpDirection = -1;
            }
            break;
        case kContrabass:
            mContrabassOn = on;
            break;
        case kCello:
            mCelloOn = on;
            break;
        case kBassSus:
        {
            const double m = std::max(SquaredTime(v, 4.0f), 0.0165);
            mBass.mRelease = 1.0 / (0.4 * m * sr + 1.0);
            mBass.mReleaseTail = 1.0 / (2.5 * m * sr);
            break;
        }
        case kBassVol:
            mBassGain = EngineParameters::DecodeGain(v, -60.0f, 0.0f);
            break;
        case kViola:
            mViolaOn = on;
            break;
        case kViolin:
            mViolinOn = on;
            break;
        case kTrumpet:
            mTrumpetOn = on;
            break;
        case kHorn:
            if (on != mHornOn)
            {
                SetHorn(on);
            }
            break;
        case kHumana:
            mHumanaOn = on;
            break;
        case kUpperSus:
        {
            const double m = std::max(SquaredTime(v, 4.0f), 0.0165);
            mUpperRelease = 1.0 / (0.266 * m * sr + 1.0);
            break;
        }
        case kUpperVol:
            mUpperGain = EngineParameters::DecodeGain(v, -60.0f, 0.0f);
            break;
        case kResMode:
        {
            const int mode = EngineParameters::DecodeStep(v, 4);
            if (mode != mResonator.GetMode())
            {
                if (mResonator.GetMode() == 0)
                {
                    mResonator.Clear();
                }
                mResonator.SetMode(mode);
                for (int band = 0; mode != 0 && band < Resonator::kBandCount; ++band)
                {
                    UpdateResonatorGain(band);
                }
            }
            break;
        }
        case kResFreq1:
        case kResEmph1:
            UpdateResonatorBand(0);
            break;
        case kResFreq2:
        case kResEmph2:
            UpdateResonatorBand(1);
            break;
        case kResFreq3:
        case kResEmph3:
            UpdateResonatorBand(2);
            break;
        case kResGain1:
            UpdateResonatorGain(0);
            break;
        case kResGain2:
            UpdateResonatorGain(1);
            break;
        case kResGain3:
            UpdateResonatorGain(2);
            break;
        case kCrescendo:
            mCrescendoDepth = 1.0 - std::pow(10.0, -60.0 * static_cast<double>(v) *
                                                       static_cast<double>(v) / 20.0);
            break;
        case kEnsemble:
            mFx.mEnsembleAmount = on ? 1.0 : 0.0;
            break;
        case kEnsembleStereo:
            mFx.mEnsembleStereo = on;
            break;
        case kFx1Type:
        {
            const int type = EngineParameters::DecodeStep(v, 2);
            if (type != mFx.mFx1Type)
            {
                mFx.mFx1Type = type;
                ResetEffectSlot1Unit();
            }
            break;
        }
        case kFx1Mix:
            if (previous == 0.0f && v > 0.0f)
            {
                ResetEffectSlot1Unit();
            }
            mFx.mFx1Mix = static_cast<double>(v);
            break;
        case kPhaserRate1:
        case kPhaserRate2:
            if (!mFx.mPhaserSync)
            {
                mFx.mPhaserRate[index == kPhaserRate2 ? 1 : 0] = static_cast<double>(v);
                mFx.mPhaserDirty = true;
            }
            break;
        case kPhaserRatio1:
        case kPhaserRatio2:
            if (mFx.mPhaserSync)
            {
                mFx.mPhaserRate[index == kPhaserRatio2 ? 1 : 0] = static_cast<double>(v);
                mFx.mPhaserDirty = true;
            }
            break;
        case kPhaserFeedback1:
        case kPhaserFeedback2:
            mFx.mPhaserFeedback[index == kPhaserFeedback2 ? 1 : 0] = static_cast<double>(v);
            break;
        case kPhaserDepth1:
        case kPhaserDepth2:
            mFx.mPhaserDepth[index == kPhaserDepth2 ? 1 : 0] = static_cast<double>(v);
            break;
        case kPhaserDualMode:
            mFx.mPhaserDual = on ? 1.0 : 0.0;
            mFx.mPhaserDirty = true;
            break;
        case kPhaserSync:
            if (on != mFx.mPhaserSync)
            {
                mFx.mPhaserSync = on;
                mFx.mPhaserRate[0] =
                    static_cast<double>(mValues[on ? kPhaserRatio1 : kPhaserRate1]);
                mFx.mPhaserRate[1] =
                    static_cast<double>(mValues[on ? kPhaserRatio2 : kPhaserRate2]);
                mFx.mPhaserDirty = true;
            }
            break;
        case kChorusType:
            mFx.mChorusType = static_cast<double>(EngineParameters::DecodeStep(v, 3));
            break;
        case kChorusRate:
            mFx.mChorusRate = static_cast<double>(std::exp(3.0f * v) * 0.4432676f - 0.40326762f);
            break;
        case kChorusAmount:
            mFx.mChorusAmount = 0.4 * static_cast<double>(v);
            break;
        case kChorusStereoRate:
            mFx.mChorusStereoRate = 1.5 * static_cast<double>(v);
            break;
        case kChorusStereoWidth:
            mFx.mChorusStereoWidth = 0.25 * static_cast<double>(v);
            break;
        case kChorusDelay:
            mFx.mChorusDelay = static_cast<double>(std::exp(v) * 0.5819767f - 0.5819767f) * 0.025;
            break;
        case kFx2Type:
        {
            const int type = EngineParameters::DecodeStep(v, 2);
            if (type != mFx.mFx2Type)
            {
                mFx.mFx2Type = type;
                ResetEffectSlot2Unit();
            }
            break;
        }
        case kFx2Mix:
            if (previous == 0.0f && v > 0.0f)
            {
                ResetEffectSlot2Unit();
            }
            mFx.mFx2Mix = static_cast<double>(v);
            break;
        case kAnaDelayTime:
            mFx.mAnaDelayTime = 0.988 * static_cast<double>(v) + 0.012;
            break;
        case kAnaDelayFeedback:
            mFx.mAnaDelayFeedback = static_cast<double>(v);
            break;
        case kAnaDelayTone:
            mFx.mAnaDelayTone = static_cast<double>(v);
            mFx.mAnaDelayDirty = true;
            break;
        case kAnaDelayDepth:
            mFx.mAnaDelayDepth = static_cast<double>(v);
            break;
        case kAnaDelayRate:
            mFx.mAnaDelayRate = 9.5 * static_cast<double>(v) + 0.5;
            break;
        case kDigiDelayTime1:
        case kDigiDelayTime2:
            if (!mFx.mDigiDelaySync)
            {
                mFx.mDigiDelayTime[index == kDigiDelayTime2 ? 1 : 0] = static_cast<double>(v);
                mFx.mDigiDelayDirty = true;
            }
            break;
        case kDigiDelayRatio1:
        case kDigiDelayRatio2:
            if (mFx.mDigiDelaySync)
            {
                mFx.mDigiDelayTime[index == kDigiDelayRatio2 ? 1 : 0] = static_cast<double>(v);
                mFx.mDigiDelayDirty = true;
            }
            break;
        case kDigiDelayFeedback1:
        case kDigiDelayFeedback2:
            mFx.mDigiDelayFeedback[index == kDigiDelayFeedback2 ? 1 : 0] = static_cast<double>(v);
            break;
        case kDigiDelayLink:
            mFx.mDigiDelayLink = on ? 1.0 : 0.0;
            mFx.mDigiDelayDirty = true;
            break;
        case kDigiDelayPingPong:
            mFx.mDigiDelayPingPong = on;
            break;
        case kDigiDelayDamping:
            mFx.mDigiDelayDamping = static_cast<double>(v);
            mFx.mDigiDelayDirty = true;
            break;
        case kDigiDelaySync:
            if (on != mFx.mDigiDelaySync)
            {
                mFx.mDigiDelaySync = on;
                mFx.mDigiDelayTime[0] =
                    static_cast<double>(mValues[on ? kDigiDelayRatio1 : kDigiDelayTime1]);
                mFx.mDigiDelayTime[1] =
                    static_cast<double>(mValues[on ? kDigiDelayRatio2 : kDigiDelayTime2]);
                mFx.mDigiDelayDirty = true;
            }
            break;
        case kVerbMix:
            if (previous == 0.0f && v > 0.0f)
            {
                if (mVerbMixRamp.mProgress >= 1.0)
                {
                    ResetReverb();
                }
                SelectReverbModel(EngineParameters::DecodeStep(mValues[kVerbModel], 24));
            }
            mFx.mVerbMix = static_cast<double>(v);
            break;
        case kVerbModel:
            if (mValues[kVerbMix] > 0.0f)
            {
                const int model = EngineParameters::DecodeStep(v, 24);
                if (model != mFx.mVerbModel)
                {
                    SelectReverbModel(model);
                }
            }
            break;
        case kMasterVol:
            mMasterGain = EngineParameters::DecodeMasterGain(v);
            break;
        case kMidiCh:
        case kUpperCh:
        case kBassCh:
        {
            int& channel = index == kMidiCh ? mMidiChannel
                                            : (index == kUpperCh ? mUpperChannel : mBassChannel);
            const int decoded = EngineParameters::DecodeChannel(v);
            if (decoded != channel)
            {
                channel = decoded;
                ApplyRoutingChange();
            }
            break;
        }
        case kSplitMode:
            if (on != mSplit)
            {
                mSplit = on;
                ApplyRoutingChange();
            }
            break;
        case kBassSplit:
        {
            const int key = EngineParameters::DecodeSplitKey(v);
            if (key != mSplitKey)
            {
                mSplitKey = key;
                ApplyRoutingChange();
            }
            break;
        }
        case kUpperTranspose:
        case kBassTranspose:
        {
            int& transpose = index == kUpperTranspose ? mUpperTranspose : mBassTranspose;
            const int decoded = EngineParameters::DecodeTranspose(v);
            if (decoded != transpose)
            {
                transpose = decoded;
                ApplyRoutingChange();
            }
            break;
        }
        case kPitchAmount:
        case kPitchBend:
            UpdateBendFactors();
            break;
        case kAfterTouch:
            if (v < mMaxPressure && mMaxPressure >= previous)
            {
                break;
            }
            mAftertouch = static_cast<double>(std::max(v, mMaxPressure));
            ApplyAftertouchGain();
            break;
        case kSustainPedal:
            if (on != mPedalDown)
            {
                SetSustainPedal(on);
            }
            break;
        case kPresetLoading:
        case kPanic:
            if (on)
            {
                FullReset();
            }
            break;
        case kAllNotesOff:
            SilenceAllKeys();
            break;
        case kPrevPreset:
        case kNextPreset:
        default:
            break;
    }
    return true;
}

} // namespace Kestavo::Processor
