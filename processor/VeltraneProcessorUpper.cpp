// VeltraneProcessor: the polyphonic upper section. Each key takes band-limited 8' and 4'
// sawtooth tones (and the Humana saw and pulse) from the divide-down banks, through tone pools
// that render every sounding tone once per sample for all the keys that share it; the keys are
// summed into five keyboard bands that fixed filter networks shape into Viola, Violin, Humana,
// Trumpet and Horn.

#include "VeltraneProcessor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kestavo::Processor
{

namespace
{

// Both constants stretch an exponential so that it ends in finite time. Attack aims at 1.00678 and
// so crosses 1.0, and release aims at -0.00678 and so crosses 0. Since ln(1.00678 / 0.00678) is 5,
// a full ramp lasts about five time constants either way.
constexpr double kRampOvershoot = 1.0067836549063043;
constexpr double kReleaseFloor = 0.006783654906304231;

} // namespace

// Decides per sample whether the keys' filtered or unfiltered tones are heard; the filters
// themselves run in both cases.
bool VeltraneProcessor::VelocityFilterActive() const
{
    return mValues[kVelLpf] > 0.0f || mValues[kAtLpf] > 0.0f;
}

// Slides the cutoff exponentially between the key's own pitch (d = 0) and 20 kHz (d = 1). For key
// 57 with kVelLpf 1, kAtLpf 0 and velocity 0.5, d is 0.5 and the cutoff is 440 * 45.45^0.25, about
// 1142 Hz. Squaring d keeps middling velocities nearer the dark end.
double VeltraneProcessor::VelocityFilterCoefficient(int key, double velocity) const
{
    const double fk = 440.0 * std::exp2((key - 57) / 12.0);
    const double velLpf = static_cast<double>(mValues[kVelLpf]);
    const double atLpf = static_cast<double>(mValues[kAtLpf]);
    const double d =
        1.0 - velLpf * (1.0 - velocity) * (1.0 - atLpf) - (1.0 - mSmoothedAftertouch) * atLpf;
    const double cutoff = fk * std::pow(20000.0 / fk, d * d);
    // One-pole coefficient w / (fs + w), which stays between 0 and 1 for a positive sample rate,
    // however high the cutoff.
    return 1.0 / (mSampleRate / (2.0 * std::numbers::pi * cutoff) + 1.0);
}

// The coefficients are cached per key at note-on, so a change of sample rate, aftertouch or the
// two filter settings reaches sounding keys through this pass. Each key keeps its stored velocity.
void VeltraneProcessor::RecomputeVelocityFilters()
{
    if (mSampleRate <= 0.0)
    {
        return;
    }
    for (int i = 0; i < mUpperCount; ++i)
    {
        UpperKey& key = mUpperKeys[mUpperList[i]];
        key.mLowPassCoefficient = VelocityFilterCoefficient(mUpperList[i], key.mVelocity);
    }
    if (mBass.mCurrent >= 0)
    {
        mBass.mLowPassCoefficient = VelocityFilterCoefficient(mBass.mCurrent, mBass.mVelocity);
    }
}

void VeltraneProcessor::UpdateHumanaColour()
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
        // The cubic starts at 0.4 for key 28 and would reach exactly 1.0 at key 89, where the
        // constant branch takes over.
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

// Starts or restarts a key. The order matters: the phrase test reads the counter before it is
// reloaded, and mUpperHeld must not yet include this key when the first key of a phrase is
// detected.
void VeltraneProcessor::UpperNoteOn(int k, double velocity)
{
    if (mSustained[k])
    {
        mSustained[k] = false;
        --mSustainedCount;
    }
    mAllNotesOffDone = false;
    bool listed = false;
    // A key may still be listed while it releases. Listing it twice would step its envelope twice
    // per sample and sum it twice.
    for (int i = 0; i < mUpperCount; ++i)
    {
        if (mUpperList[i] == k)
        {
            listed = true;
            break;
        }
    }
    if (!listed)
    {
        mUpperList[mUpperCount++] = k;
    }

    // A note-on after a quiet spell of 21 ms starts a new phrase.
    const bool newPhrase = mRetriggerCounter < 1;
    // Reloaded by every note-on, so a run of notes stays one phrase as long as each gap is shorter
    // than the window.
    mRetriggerCounter = mRetriggerWindow;

    if (newPhrase && !mPolyMode)
    {
        for (int i = 0; i < mUpperCount; ++i)
        {
            UpperKey& other = mUpperKeys[mUpperList[i]];
            // Tails of the previous phrase are pulled down, except for the key being struck. A
            // level of 1.0 becomes 0.65 and 0.5 becomes 0.48; 0.205 is where the formula reaches
            // zero, so the test prevents negative levels.
            if (mUpperList[i] != k && other.mStage == kRelease)
            {
                const double level = other.mLevel;
                other.mLevel =
                    level > 0.205106564579049 ? 0.814584260277282 - 0.167076579185639 / level : 0.0;
            }
        }
    }

    UpperKey& key = mUpperKeys[k];
    if (mCrescendoDepth > 0.0)
    {
        TriggerCrescendo(key.mCrescendoStage, key.mCrescendoLevel);
    }
    else
    {
        key.mCrescendoStage = kCrescendoIdle;
    }

    if (newPhrase && mUpperHeld == 0)
    {
        if (mCrescendoDepth > 0.0)
        {
            TriggerCrescendo(mSharedCrescendoStage, mSharedCrescendoLevel);
        }
        else
        {
            mSharedCrescendoStage = kCrescendoIdle;
        }
        if (mListA.IsEmpty())
        {
            LfoRestart();
        }
        mHighestKey = k;
        UpdateHumanaColour();
    }
    else if (k > mHighestKey)
    {
        mHighestKey = k;
        UpdateHumanaColour();
    }

    key.mVelocity = velocity;
    key.mLowPassCoefficient = VelocityFilterCoefficient(k, velocity);

    // An idle key starts from cleared filters and takes its velocity gain at once: with kVelGain
    // 0.5 and velocity 0.4 it is 0.7. A key struck during release keeps its level, filter states
    // and tones, and its gain glides to the new value instead. This must run before the stage
    // changes below.
    if (key.mStage == kIdle)
    {
        key.mVelocityGain = 1.0 - static_cast<double>(mValues[kVelGain]) * (1.0 - velocity);
        for (int i = 0; i < 2; ++i)
        {
            key.mLowPass8[i] = 0.0;
            key.mLowPassHumana[i] = 0.0;
            key.mLowPass4[i] = 0.0;
        }
        key.mLevel = 0.0;

        AcquireUpperTones(k);
    }

    // A key already in attack or sustain is not counted again, so mUpperHeld equals the keys in
    // those two stages.
    if (key.mStage == kIdle || key.mStage == kRelease)
    {
        key.mStage = kAttack;
        ++mUpperHeld;
    }
}

void VeltraneProcessor::AcquireUpperTones(int k)
{
    // A key listed again before it left the list gives its tones back first, so that a tone it
    // alone used starts afresh. A tone an octave neighbour is sounding just gains a user, so the
    // two keys stay sample-identical.
    ReleaseUpperTones(k);
    // Key 40 takes saw tones 52 and 64, and key 52 takes 64 and 76. The shared tone 64 gets
    // mSrTau[52] from both, so it does not matter which key acquires it first.
    mSawTones.Acquire(mBanks, k + 12, mSrTau[k]);
    mSawTones.Acquire(mBanks, k + 24, mSrTau[k + 12]);
    mPulseTones.Acquire(mBanks, k + 11, 0.0, mHumanaDuty);
    mUpperKeys[k].mHoldsTones = true;
}

// mHoldsTones pairs each release with one acquire, so a repeated call cannot take away a tone that
// another key still uses.
void VeltraneProcessor::ReleaseUpperTones(int k)
{
    UpperKey& key = mUpperKeys[k];
    if (!key.mHoldsTones)
    {
        return;
    }
    mSawTones.Release(k + 12);
    mSawTones.Release(k + 24);
    mPulseTones.Release(k + 11);
    key.mHoldsTones = false;
}

void VeltraneProcessor::UpperNoteOff(int k)
{
    UpperKey& key = mUpperKeys[k];
    // Ignoring idle and releasing keys keeps a repeated note-off from lowering mUpperHeld twice.
    // The tones stay held until the release ramp ends in UpperSectionSample.
    if (key.mStage != kAttack && key.mStage != kSustain)
    {
        return;
    }
    key.mStage = kRelease;
    --mUpperHeld;
    if (mUpperHeld == 0 && mValues[kLfoDelay] > 0.0f)
    {
        mLfoDelayCounter = -1; // the vibrato stops until the next phrase
        if (mValues[kVibDepth] > 0.0f)
        {
            // Leaves the pitch bend alone in the factor; mBend counts octaves, so 1/12 gives
            // 1.0595.
            mBanks.SetPitchFactor(0, std::exp2(mBend));
        }
    }
}

// Produces one sample of both outputs, overwriting them. Each key's envelope is stepped first,
// then its tones are added to the band sums, which feed the fixed filters.
void VeltraneProcessor::UpperSectionSample(double& strings, double& brass)
{
    double s8c[5] = {};
    double s8[5] = {};
    double s4[5] = {};
    double hum = 0.0;
    const bool lowPass = VelocityFilterActive();
    const double velGain = static_cast<double>(mValues[kVelGain]);

    // Every sounding tone once; the keys below read them. A key that ends in this sample leaves
    // its tones rendered but unread.
    mSawTones.Render(mBanks, -1.0, mHighPassCoefficient);
    if (mHumanaOn)
    {
        mPulseTones.Render(mBanks, mHumanaDuty, nullptr);
    }

    int i = 0;
    while (i < mUpperCount)
    {
        const int w = mUpperList[i];
        UpperKey& key = mUpperKeys[w];

        switch (key.mStage)
        {
            case kAttack:
                key.mLevel += (kRampOvershoot - key.mLevel) * mUpperAttack;
                if (key.mLevel >= 1.0)
                {
                    key.mStage = kSustain;
                    key.mLevel = 1.0;
                }
                break;
            case kSustain:
                key.mLevel = 1.0;
                break;
            case kRelease:
                // A tail that UpperNoteOn cut to zero falls below zero here and leaves the list in
                // the next sample.
                key.mLevel -= (key.mLevel + kReleaseFloor) * mUpperRelease;
                if (key.mLevel <= 0.0)
                {
                    key.mStage = kIdle;
                    key.mLevel = 0.0;
                }
                break;
            default:
                break;
        }
        const double keyCrescendo = CrescendoStep(key.mCrescendoStage, key.mCrescendoLevel);

        if (key.mStage == kIdle)
        {
            key.mCrescendoStage = kCrescendoIdle;
            ReleaseUpperTones(w);
            // Closing the gap keeps the list order, and i stays put because the next key has moved
            // into this slot.
            for (int j = i + 1; j < mUpperCount; ++j)
            {
                mUpperList[j - 1] = mUpperList[j];
            }
            --mUpperCount;
            continue;
        }

        // Bands are ten keys wide: up to 44 is band 0, 45 to 54 band 1, and 75 upwards band 4.
        const int band = std::min(std::max((w - 35) / 10, 0), 4);
        key.mVelocityGain += (1.0 - (1.0 - key.mVelocity) * velGain - key.mVelocityGain) * mC0;
        const double b = key.mLevel * key.mVelocityGain;
        const double e = b * (mPolyMode ? keyCrescendo : 1.0);
        const double lp = key.mLowPassCoefficient;

        // 8' tone (high-passed in the pool) through the velocity low-pass.
        double h8 = mSawTones.GetHighPassed(w + 12);
        // Two poles in series, run even when their result is unused, so that enabling the filter
        // mid-note continues from current state.
        const double l8 = OnePole(key.mLowPass8[1], OnePole(key.mLowPass8[0], h8, lp), lp);
        if (lowPass)
        {
            h8 = l8;
        }

        double humana = 0.0;
        if (mHumanaOn)
        {
            // Read only while Humana is on, since the pulse pool is not rendered otherwise; the
            // filters below are then fed zero.
            const double pulse = mPulseTones.GetOutput(w + 11);
            const double saw = mSawTones.GetOutput(w + 12);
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
        // The brass sum uses b and so never follows the per-key crescendo, unlike the three string
        // sums.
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
    // With no highest key set, the two colour poles are bypassed.
    if (mHighestKey >= 0)
    {
        humana = OnePole(mHumanaPole[1], OnePole(mHumanaPole[0], humana, mHumanaCoefficient),
                         mHumanaCoefficient);
    }

    // The switches gate the finished voices, while the filters above keep running, so their state
    // is current when a voice is turned on.
    strings = ((mViolaOn ? viola : 0.0) + (mViolinOn ? violin : 0.0) +
               (mHumanaOn ? 0.25 * humana : 0.0)) *
              mUpperGain;

    // Brass.
    const double ba = OnePole(mBrassPole[0], 0.447 * s8[0], k[0]);
    const double bb = OnePole(mBrassPole[1], 0.422 * s8[1], k[1]);
    const double bd = OnePole(mBrassPole[2], 0.5 * s8[2], k[2]);
    const double bx = OnePole(mBrassPole[3], 0.473 * s8[3], k[3]);
    const double bf = OnePole(mBrassPole[4], 0.5 * s8[4], k[4]);
    const double brassSum = mBrassHighPass[0].Process(ba) + mBrassHighPass[1].Process(bb) +
                            mBrassHighPass[2].Process(bd) + mBrassHighPass[3].Process(bx) +
                            mBrassHighPass[4].Process(bf);
    // Trumpet and Horn share this one path. Horn selects the slightly higher gain, and having both
    // on does not add a second signal.
    const double brassOut = mBrassLowPass.Process(brassSum * (mHornOn ? 0.891 : 0.841));
    brass = (mTrumpetOn || mHornOn) ? brassOut * mUpperGain : 0.0;
}

} // namespace Kestavo::Processor
