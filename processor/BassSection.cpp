#include "BassSection.h"

#include "EngineParameters.h"
#include "VectorTargets.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace Kestavo::Processor
{

namespace
{

double Frac(double x)
{
    return x - std::floor(x);
}

} // namespace

void BassSection::SetSampleRate(double sr)
{
    mSampleRate = sr;
    mRampCoefficient = ShortRampCoefficient(sr);
    mContrabassCoefficient = OnePoleCoefficient(3000.0, sr);
    mHighPass.SetHighPass(215.0, 1.492, sr);
    mToneLowPass.SetLowPass(1400.0, 0.511, sr);
}

void BassSection::ForgetDecodedSettings()
{
    mArpSync = false;
    mArpTempoFactor = 0.0;
    mArpMode = 3;
}

void BassSection::ClearNetworks()
{
    mContrabassPole = 0.0;
    mLowPass[0] = 0.0;
    mLowPass[1] = 0.0;
    mHighPass.Clear();
    mToneLowPass.Clear();
}

void BassSection::Silence()
{
    mHeld.Clear();
    mSequence.Clear();
    mEnvelope.mStage = EnvelopeStage::Idle;
    mEnvelope.mLevel = 0.0;
    mPending = -1;
    mCurrent = -1;
    mArpNote = -1;
    mLatched = false;
}

void BassSection::SetReleaseFromValue(float v)
{
    // An exponential fall with a time constant of 0.4 x the time, then the last 0.2 of the level
    // linearly over 0.5 x the time.
    const double seconds = std::max(EngineParameters::DecodeSquaredTime(v, 4.0f), 0.0165);
    mRelease = 1.0 / (0.4 * seconds * mSampleRate + 1.0);
    mReleaseTail = 1.0 / (2.5 * seconds * mSampleRate);
}

void BassSection::SetArpMode(int mode)
{
    mArpMode = mode;
    mAttack = mode == kArpOff ? 1.0 / (0.175 * mSampleRate + 1.0) : mRampCoefficient;
}

void BassSection::SetArpPlayMode(int playMode)
{
    mArpPlayMode = playMode;
    if (mArpPlayMode == 0)
    {
        mArpDirection = 1;
    }
    else if (mArpPlayMode == 1)
    {
        mArpDirection = -1;
    }
}

void BassSection::SetArpRateValue(float v)
{
    mArpRateValue = v;
    if (!mArpSync)
    {
        UpdateArpIncrement();
    }
}

void BassSection::SetArpSync(bool on)
{
    if (on != mArpSync)
    {
        mArpSync = on;
        UpdateArpIncrement();
    }
}

void BassSection::SetArpRatio(float v)
{
    mArpTempoFactor = 1.0 / (240.0 * EngineParameters::DecodeArpStepLength(v));
    if (mArpSync)
    {
        UpdateArpIncrement();
    }
}

void BassSection::SetTempo(float tempo)
{
    mTempo = tempo;
    if (mArpSync)
    {
        UpdateArpIncrement();
    }
}

void BassSection::UpdateArpIncrement()
{
    if (mArpSync)
    {
        mArpIncrement = static_cast<double>(mTempo) * mArpTempoFactor / mSampleRate;
        return;
    }
    const float v = mArpRateValue;
    mArpIncrement = static_cast<double>(std::exp(3.0f * v) * 2.619261f - 2.609261f) / mSampleRate;
}

bool BassSection::HoldKey(int k, double velocity, bool pedalDown)
{
    if (mLatched)
    {
        mLatched = false;
        if (mEnvelope.IsSounding())
        {
            mEnvelope.mStage = EnvelopeStage::Release;
        }
    }
    const bool first = mHeld.IsEmpty();
    if (first && !pedalDown)
    {
        mSequence.Clear();
    }
    mHeld.Insert(k);
    if (IsArpeggiating())
    {
        mSequence.Insert(k);
    }
    mVelocity = velocity;
    return first;
}

void BassSection::Latch()
{
    mLatched = true;
    if (!IsArpeggiating())
    {
        mPending = mCurrent;
    }
}

void BassSection::StartArpSequence()
{
    mSequence = mHeld;
    mAttack = mRampCoefficient;
}

bool BassSection::TakesPriority(int k) const
{
    if (mPending >= 0 && mPending < k)
    {
        return false;
    }
    return !(mEnvelope.IsHeld() && mCurrent >= 0 && mCurrent < k);
}

void BassSection::ScheduleNote(int k, const OscillatorBanks& banks)
{
    mPending = k;
    double phase = 0.0;
    double increment = 0.0;
    banks.GetTonePhase(0, k, phase, increment);
    mWait = 1 + (phase >= 0.5 ? 1 : 0) + (phase < increment ? 1 : 0);
}

bool BassSection::CancelPendingNote(int k)
{
    if (k != mPending)
    {
        return false;
    }
    mPending = -1;
    return true;
}

bool BassSection::ReleaseEnvelope()
{
    if (!mEnvelope.IsSounding())
    {
        return false;
    }
    mEnvelope.mStage = EnvelopeStage::Release;
    return true;
}

bool BassSection::StartPendingNote(OscillatorBanks& banks, const VelocityResponse& response)
{
    if (mPending < 0)
    {
        return false;
    }
    double phase = 0.0;
    double increment = 0.0;
    banks.GetTonePhase(0, mPending, phase, increment);
    if (!(phase < increment && --mWait <= 0))
    {
        return false;
    }
    mCurrent = mPending;
    mPending = -1;
    mLowPassCoefficient = response.LowPassCoefficient(mCurrent, mVelocity);
    if (mEnvelope.mStage == EnvelopeStage::Idle)
    {
        mVelocityGain = response.TargetGain(mVelocity);
        mLowPass[0] = 0.0;
        mLowPass[1] = 0.0;
        mEnvelope.mLevel = 0.0;
        banks.PrimeTone(0, mCurrent, mHistory16);
        banks.PrimeTone(0, mCurrent + 12, mHistory8);
    }
    if (mEnvelope.mStage != EnvelopeStage::Sustain)
    {
        mEnvelope.mStage = EnvelopeStage::Attack;
    }
    return true;
}

void BassSection::RecomputeLowPass(const VelocityResponse& response)
{
    if (mCurrent >= 0)
    {
        mLowPassCoefficient = response.LowPassCoefficient(mCurrent, mVelocity);
    }
}

void BassSection::Sample(OscillatorBanks& banks, const VelocityResponse& response, double& low,
                         double& high)
{
    mEnvelope.Step(mAttack, mRelease, mReleaseTail);
    if (!mEnvelope.IsSounding())
    {
        low = 0.0;
        high = 0.0;
        return;
    }
    mVelocityGain += (response.TargetGain(mVelocity) - mVelocityGain) * mRampCoefficient;
    const double d = mEnvelope.mLevel * mVelocityGain;
    low = banks.RenderTone(0, mCurrent, mHistory16) * d;
    high = banks.RenderTone(0, mCurrent + 12, mHistory8) * d;
}

bool BassSection::IsQuiet() const
{
    return !IsArpeggiating() && mPending < 0 && !mEnvelope.IsSounding() &&
           std::bit_cast<std::uint64_t>(mContrabassPole) == 0 && !std::signbit(mGain) &&
           mHighPass.RestsAtZero() && mToneLowPass.RestsAtZero();
}

VELTRANE_AVX2_CLONES double BassSection::NetworkSample(double low, double high,
                                                       const VelocityResponse& response)
{
    // A silent section at rest: every step below would give +0 and leave every state +0.
    if (!mEnvelope.IsSounding() &&
        (std::bit_cast<std::uint64_t>(low) | std::bit_cast<std::uint64_t>(high) |
         std::bit_cast<std::uint64_t>(mContrabassPole)) == 0 &&
        !std::signbit(mGain) && mHighPass.RestsAtZero() && mToneLowPass.RestsAtZero())
    {
        return 0.0;
    }

    const double c = OnePole(mContrabassPole, low, mContrabassCoefficient);
    double x = (mContrabassOn ? 0.794 * c : 0.0) + (mCelloOn ? 0.6 * high : 0.0);
    if (mEnvelope.IsSounding())
    {
        const double k = mLowPassCoefficient;
        const double filtered = OnePole(mLowPass[1], OnePole(mLowPass[0], x, k), k);
        if (response.IsLowPassActive())
        {
            x = filtered;
        }
    }
    const double y = mHighPass.Process(x);
    const double b = (mContrabassOn || mCelloOn) ? y * mGain : 0.0;
    return 0.96 * mToneLowPass.Process(b) + 0.04 * b;
}

bool BassSection::IsArpStepDue(bool pedalDown) const
{
    const bool useSequence = mArpMode == kArpLatched || pedalDown;
    const KeyList& sequence = useSequence ? mSequence : mHeld;
    if (sequence.Count() == 0)
    {
        return false;
    }
    return !(mArpNote >= 0 && mArpPhase >= mArpIncrement);
}

int BassSection::ChooseArpNote(bool pedalDown, EngineRandom& random)
{
    // Latched, or with the pedal down, the arpeggiator plays its own sequence; otherwise the
    // held keys, in the order of the sequence.
    const bool useSequence = mArpMode == kArpLatched || pedalDown;
    const KeyList& sequence = useSequence ? mSequence : mHeld;
    const int n = sequence.Count();
    const int current = mArpNote;

    int note = sequence.First();
    if (current < 0)
    {
        mArpDirection = mArpPlayMode == 1 ? -1 : 1;
        note = mArpPlayMode == 1 ? sequence.Last() : sequence.First();
    }
    else if (mArpPlayMode == 3)
    {
        if (n == 1)
        {
            note = sequence.First();
        }
        else
        {
            const int i = sequence.Find(current);
            const int r = random.Next();
            const int j = r % (i >= 0 ? n - 1 : n);
            note = sequence[(j >= i && i >= 0) ? j + 1 : j];
        }
    }
    else if (n == 1)
    {
        note = sequence.First();
        if (mArpPlayMode == 2)
        {
            mArpDirection = -mArpDirection;
        }
    }
    else
    {
        int p = mSequence.Find(current) + mArpDirection;
        for (;;)
        {
            if (p < 0)
            {
                if (mArpPlayMode == 2)
                {
                    mArpDirection = 1;
                    note = sequence[1];
                }
                else
                {
                    note = sequence.Last();
                }
                break;
            }
            if (p >= mSequence.Count())
            {
                if (mArpPlayMode == 2)
                {
                    mArpDirection = -1;
                    note = sequence[n - 2];
                }
                else
                {
                    note = sequence.First();
                }
                break;
            }
            const int candidate = mSequence[p];
            if (useSequence || mHeld.Contains(candidate))
            {
                note = candidate;
                break;
            }
            p += mArpDirection;
        }
    }

    if (!useSequence)
    {
        mSequence = mHeld;
    }
    return note;
}

int BassSection::TakeArpNote()
{
    const int note = mArpNote;
    mArpNote = -1;
    return note;
}

void BassSection::AdvanceArpPhase()
{
    mArpPhase = Frac(mArpPhase + mArpIncrement);
}

} // namespace Kestavo::Processor
