#include "UpperSection.h"

#include "EngineParameters.h"
#include "VectorTargets.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Kestavo::Processor
{

namespace
{

// Last key of each run of keys sharing one high-pass time-constant index j (0..42).
constexpr int kTauRunEnd[] = {3,   7,   10,  13,  17,  20,  23,  26,  29,  32,  35,
                              39,  43,  46,  51,  53,  56,  58,  62,  65,  68,  72,
                              75,  78,  82,  85,  89,  92,  95,  99,  102, 105, 108,
                              112, 115, 119, 122, 126, 129, 132, 135, 138, 139};

constexpr double kTauMantissa[12] = {1.5,  1.2,  1.0,  0.82, 0.68, 0.56,
                                     0.47, 0.39, 0.33, 0.27, 0.22, 0.18};

// Time constant in seconds of the high-pass of tone key k (0..139).
double HighPassTimeConstant(int key)
{
    int j = 0;
    while (kTauRunEnd[j] < key)
    {
        ++j;
    }
    return 0.0099 * kTauMantissa[j % 12] * std::pow(10.0, -(j / 12));
}

// The keyboard band of each key: min(max((w - 35) div 10, 0), 4).
constexpr std::array<int, UpperSection::kKeyCount> kBandOfKey = []
{
    std::array<int, UpperSection::kKeyCount> bands{};
    for (int w = 0; w < UpperSection::kKeyCount; ++w)
    {
        bands[static_cast<std::size_t>(w)] = std::min(std::max((w - 35) / 10, 0), 4);
    }
    return bands;
}();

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

void UpperSection::SetSampleRate(double sr)
{
    mSampleRate = sr;
    mRampCoefficient = ShortRampCoefficient(sr);

    for (int k = 0; k < 140; ++k)
    {
        mSrTau[k] = sr * HighPassTimeConstant(k);
        mHighPassCoefficient[k] = 1.0 / (mSrTau[k] + 1.0);
    }

    static const double kBandPoleHz[5] = {3300.0, 3300.0, 3000.0, 6000.0, 6000.0};
    for (int i = 0; i < 5; ++i)
    {
        mBandPoleCoefficient[i] = OnePoleCoefficient(kBandPoleHz[i], sr);
    }
    mViolinPoleCoefficient[0] = OnePoleCoefficient(1500.0, sr);
    mViolinPoleCoefficient[1] = OnePoleCoefficient(3000.0, sr);
    mViolinPoleCoefficient[2] = OnePoleCoefficient(3900.0, sr);

    mViolaHighPass[0].SetHighPass(180.0, 0.404, sr);
    mViolaHighPass[1].SetHighPass(240.0, 0.326, sr);
    mViolinFilter[0].SetLowPass(2700.0, 0.326, sr);
    mViolinFilter[1].SetLowPass(3500.0, 0.404, sr);
    mViolinFilter[2].SetHighPass(280.0, 0.596, sr);
    mViolinFilter[3].SetHighPass(470.0, 0.442, sr);
    static const double kBrassHz[5] = {80.0, 100.0, 100.0, 120.0, 140.0};
    static const double kBrassQ[5] = {0.511, 0.511, 0.267, 0.267, 0.182};
    for (int i = 0; i < 5; ++i)
    {
        mBrassHighPass[i].SetHighPass(kBrassHz[i], kBrassQ[i], sr);
    }
    mHumanaHighPass.SetHighPass(60.0, 1.0, sr);
    SetHorn(mHornOn);

    mPwmIncrement = 0.505 / sr;
    mAttack = 1.0 / (0.013 * sr + 1.0);
    mRetriggerWindow = static_cast<int>(0.021 * sr + 0.5);
}

void UpperSection::ClearNetworks()
{
    for (int i = 0; i < 5; ++i)
    {
        mViolaPole[i] = 0.0;
        mBrassPole[i] = 0.0;
        mBrassHighPass[i].Clear();
    }
    for (int i = 0; i < 3; ++i)
    {
        mViolinPole[i] = 0.0;
    }
    for (Biquad& b : mViolinFilter)
    {
        b.Clear();
    }
    mViolaHighPass[0].Clear();
    mViolaHighPass[1].Clear();
    mHumanaPole[0] = 0.0;
    mHumanaPole[1] = 0.0;
    mBrassLowPass.Clear();
    mHumanaHighPass.Clear();
}

void UpperSection::Silence()
{
    for (Key& key : mKeys)
    {
        key.mHoldsTones = false;
        key.mEnvelope.mStage = EnvelopeStage::Idle;
        key.mEnvelope.mLevel = 0.0;
        key.mCrescendo.mStage = CrescendoStage::Idle;
    }
    mListedCount = 0;
    mSawTones.Clear();
    mPulseTones.Clear();
    mHeldCount = 0;
    mHighestKey = -1;
    mRetriggerCounter = 0;
}

void UpperSection::SetHorn(bool on)
{
    mHornOn = on;
    mBrassLowPass.SetLowPass(on ? 1400.0 : 4500.0, 2.871, mSampleRate);
}

void UpperSection::SetReleaseFromValue(float v)
{
    const double m = std::max(EngineParameters::DecodeSquaredTime(v, 4.0f), 0.0165);
    mRelease = 1.0 / (0.266 * m * mSampleRate + 1.0);
}

bool UpperSection::BeginKey(int k)
{
    bool listed = false;
    for (int i = 0; i < mListedCount; ++i)
    {
        if (mListed[i] == k)
        {
            listed = true;
            break;
        }
    }
    if (!listed)
    {
        mListed[mListedCount++] = k;
    }

    const bool newPhrase = mRetriggerCounter < 1;
    mRetriggerCounter = mRetriggerWindow;

    if (newPhrase && !mPolyMode)
    {
        for (int i = 0; i < mListedCount; ++i)
        {
            Key& other = mKeys[mListed[i]];
            if (mListed[i] != k && other.mEnvelope.mStage == EnvelopeStage::Release)
            {
                const double level = other.mEnvelope.mLevel;
                other.mEnvelope.mLevel =
                    level > 0.205106564579049 ? 0.814584260277282 - 0.167076579185639 / level : 0.0;
            }
        }
    }
    return newPhrase;
}

void UpperSection::StartKeySwell(int key, const Crescendo& crescendo)
{
    crescendo.StartSwell(mKeys[key].mCrescendo);
}

void UpperSection::SetHighestKey(int key)
{
    mHighestKey = key;
    UpdateHumanaColour();
}

void UpperSection::UpdateHumanaColour()
{
    const int c = mHighestKey;
    double w = 2827.4333882308138; // 450 Hz in rad/s
    if (c > 26 && c < 74)
    {
        const double s = static_cast<double>((c - 26) * (c - 26)) / 2304.0;
        w = 2827.4333882308138 + 185668.12582715676 * s / (4.0 - 3.0 * s);
    }
    else if (c >= 74)
    {
        w = 188495.5592153876; // 30 kHz
    }
    if (c <= 28)
    {
        mHumanaGain = 0.4;
    }
    else if (c <= 88)
    {
        const double x = (c - 28) / 61.0;
        mHumanaGain =
            ((1.6917006768826681 * x - 2.4837679581502923) * x + 1.392067281267624) * x + 0.4;
    }
    else
    {
        mHumanaGain = 1.0;
    }
    mHumanaCoefficient = 1.0 / (mSampleRate / w + 1.0);
}

void UpperSection::StartKey(int k, double velocity, const VelocityResponse& response,
                            OscillatorBanks& banks)
{
    Key& key = mKeys[k];
    key.mVelocity = velocity;
    key.mLowPassCoefficient = response.LowPassCoefficient(k, velocity);

    if (key.mEnvelope.mStage == EnvelopeStage::Idle)
    {
        key.mVelocityGain = response.TargetGain(velocity);
        for (int i = 0; i < 2; ++i)
        {
            key.mLowPass8[i] = 0.0;
            key.mLowPassHumana[i] = 0.0;
            key.mLowPass4[i] = 0.0;
        }
        key.mEnvelope.mLevel = 0.0;

        AcquireTones(k, banks);
    }

    if (key.mEnvelope.mStage == EnvelopeStage::Idle ||
        key.mEnvelope.mStage == EnvelopeStage::Release)
    {
        key.mEnvelope.mStage = EnvelopeStage::Attack;
        ++mHeldCount;
    }
}

void UpperSection::AcquireTones(int k, OscillatorBanks& banks)
{
    // A key listed again before it left the list gives its tones back first, so that a tone it
    // alone used starts afresh. A tone an octave neighbour is sounding just gains a user, so the
    // two keys stay sample-identical.
    ReleaseTones(k);
    mSawTones.Acquire(banks, k + 12, mSrTau[k]);
    mSawTones.Acquire(banks, k + 24, mSrTau[k + 12]);
    mPulseTones.Acquire(banks, k + 11, 0.0, mHumanaDuty);
    mKeys[k].mHoldsTones = true;
}

void UpperSection::ReleaseTones(int k)
{
    Key& key = mKeys[k];
    if (!key.mHoldsTones)
    {
        return;
    }
    mSawTones.Release(k + 12);
    mSawTones.Release(k + 24);
    mPulseTones.Release(k + 11);
    key.mHoldsTones = false;
}

bool UpperSection::ReleaseKey(int k)
{
    KeyEnvelope& envelope = mKeys[k].mEnvelope;
    if (!envelope.IsHeld())
    {
        return false;
    }
    envelope.mStage = EnvelopeStage::Release;
    --mHeldCount;
    return true;
}

void UpperSection::RecomputeLowPasses(const VelocityResponse& response)
{
    for (int i = 0; i < mListedCount; ++i)
    {
        Key& key = mKeys[mListed[i]];
        key.mLowPassCoefficient = response.LowPassCoefficient(mListed[i], key.mVelocity);
    }
}

VELTRANE_AVX2_CLONES void UpperSection::Sample(OscillatorBanks& banks, const Crescendo& crescendo,
                                               const VelocityResponse& response, double& strings,
                                               double& brass)
{
    double s8c[5] = {};
    double s8[5] = {};
    double s4[5] = {};
    double hum = 0.0;
    const bool lowPass = response.IsLowPassActive();

    // Every sounding tone once; the keys below read them. A key that ends in this sample leaves
    // its tones rendered but unread.
    mSawTones.Render(banks, -1.0, mHighPassCoefficient);
    if (mHumanaOn)
    {
        mPulseTones.Render(banks, mHumanaDuty, nullptr);
    }

    int i = 0;
    while (i < mListedCount)
    {
        const int w = mListed[i];
        Key& key = mKeys[w];

        key.mEnvelope.Step(mAttack, mRelease);
        const double keyCrescendo = crescendo.Step(key.mCrescendo);

        if (key.mEnvelope.mStage == EnvelopeStage::Idle)
        {
            key.mCrescendo.mStage = CrescendoStage::Idle;
            ReleaseTones(w);
            for (int j = i + 1; j < mListedCount; ++j)
            {
                mListed[j - 1] = mListed[j];
            }
            --mListedCount;
            continue;
        }

        const int band = kBandOfKey[static_cast<std::size_t>(w)];
        key.mVelocityGain +=
            (response.TargetGain(key.mVelocity) - key.mVelocityGain) * mRampCoefficient;
        const double b = key.mEnvelope.mLevel * key.mVelocityGain;
        const double e = b * (mPolyMode ? keyCrescendo : 1.0);
        const double lp = key.mLowPassCoefficient;

        // 8' tone (high-passed in the pool) through the velocity low-pass.
        const int slot8 = mSawTones.GetSlot(w + 12);
        double h8 = mSawTones.GetSlotHighPassed(slot8);
        const double l8 = OnePole(key.mLowPass8[1], OnePole(key.mLowPass8[0], h8, lp), lp);
        if (lowPass)
        {
            h8 = l8;
        }

        double humana = 0.0;
        if (mHumanaOn)
        {
            const double pulse = mPulseTones.GetOutput(w + 11);
            const double saw = mSawTones.GetSlotOutput(slot8);
            humana = 0.63 * pulse + saw;
        }
        const double lh =
            OnePole(key.mLowPassHumana[1], OnePole(key.mLowPassHumana[0], humana, lp), lp);
        if (lowPass)
        {
            humana = lh;
        }

        double h4 = mSawTones.GetHighPassed(w + 24);
        const double l4 = OnePole(key.mLowPass4[1], OnePole(key.mLowPass4[0], h4, lp), lp);
        if (lowPass)
        {
            h4 = l4;
        }

        s8c[band] += h8 * e;
        s8[band] += h8 * b;
        s4[band] += h4 * e;
        hum += humana * e;
        ++i;
    }

    const double* k = mBandPoleCoefficient;

    // Viola.
    const double va = OnePole(mViolaPole[0], 0.447 * s8c[0], k[0]);
    const double vb = OnePole(mViolaPole[1], 0.422 * s8c[1], k[1]);
    const double vd = OnePole(mViolaPole[2], 0.5 * s8c[2], k[2]);
    const double vx = OnePole(mViolaPole[3], 0.473 * s8c[3], k[3]);
    const double vf = OnePole(mViolaPole[4], 0.5 * s8c[4], k[4]);
    const double viola =
        mViolaHighPass[0].Process(va + vb) + mViolaHighPass[1].Process(vd + vx + vf);

    // Violin.
    const double x0 = 0.447 * s4[0];
    const double x1 = 0.422 * s4[1];
    const double violinLow =
        0.65 * (mViolinFilter[0].Process(x0) + mViolinFilter[1].Process(x1)) + 0.35 * (x0 + x1);
    const double violinHigh =
        0.0375 * s4[4] + 0.95 * OnePole(mViolinPole[2], 0.75 * s4[4], mViolinPoleCoefficient[2]) +
        OnePole(mViolinPole[1], 0.653 * s4[3], mViolinPoleCoefficient[1]) +
        OnePole(mViolinPole[0], 0.794 * s4[2], mViolinPoleCoefficient[0]);
    const double violin =
        mViolinFilter[2].Process(violinLow) + mViolinFilter[3].Process(violinHigh);

    // Humana.
    double humana = mHumanaHighPass.Process(mHumanaGain * hum);
    if (mHighestKey >= 0)
    {
        humana = OnePole(mHumanaPole[1], OnePole(mHumanaPole[0], humana, mHumanaCoefficient),
                         mHumanaCoefficient);
    }

    strings = ((mViolaOn ? viola : 0.0) + (mViolinOn ? violin : 0.0) +
               (mHumanaOn ? 0.25 * humana : 0.0)) *
              mGain;

    // Brass.
    const double ba = OnePole(mBrassPole[0], 0.447 * s8[0], k[0]);
    const double bb = OnePole(mBrassPole[1], 0.422 * s8[1], k[1]);
    const double bd = OnePole(mBrassPole[2], 0.5 * s8[2], k[2]);
    const double bx = OnePole(mBrassPole[3], 0.473 * s8[3], k[3]);
    const double bf = OnePole(mBrassPole[4], 0.5 * s8[4], k[4]);
    const double brassSum = mBrassHighPass[0].Process(ba) + mBrassHighPass[1].Process(bb) +
                            mBrassHighPass[2].Process(bd) + mBrassHighPass[3].Process(bx) +
                            mBrassHighPass[4].Process(bf);
    const double brassOut = mBrassLowPass.Process(brassSum * (mHornOn ? 0.891 : 0.841));
    brass = (mTrumpetOn || mHornOn) ? brassOut * mGain : 0.0;
}

void UpperSection::AdvanceSample()
{
    mHumanaDuty = 0.5 + 0.45 * Triangle(mPwmPhase);
    mPwmPhase = Frac(mPwmPhase + mPwmIncrement);
    if (mRetriggerCounter > 0)
    {
        --mRetriggerCounter;
    }
}

bool UpperSection::IsKeySounding(int key) const
{
    return key >= 0 && key < kKeyCount && mKeys[key].mEnvelope.IsSounding();
}

bool UpperSection::IsKeyHeld(int key) const
{
    return key >= 0 && key < kKeyCount && mKeys[key].mEnvelope.IsHeld();
}

} // namespace Kestavo::Processor
