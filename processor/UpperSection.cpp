/*
 * Turns the keys of the upper section into two signals, strings and brass. BeginKey gives a key a
 * position in a dense list and StartKey then takes its tones and starts its attack; ReleaseKey
 * merely changes its stage, so it stays listed until the kernel brings it to idle. Sample and
 * SampleStretch render the shared tones, run the listed keys through KeyLaneKernel, add them up in
 * five keyboard bands and filter those sums. The lanes are indexed by position, not by key, and
 * mLayoutStale makes the slot and band tables be rebuilt before they are read again.
 */
#include "UpperSection.h"

#include "EngineParameters.h"
#include "PhaseFrac.h"
#include "VectorTargets.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Kestavo::Processor
{

namespace
{

// Last key of each run of keys sharing one high-pass time-constant index j (0..42).
constexpr int kTauRunEnd[] = {3,   7,   10,  13,  17,  20,  23,  26,  29,  32,  35,
                              39,  43,  46,  51,  53,  56,  58,  62,  65,  68,  72,
                              75,  78,  82,  85,  89,  92,  95,  99,  102, 105, 108,
                              112, 115, 119, 122, 126, 129, 132, 135, 138, 139};

// One decade of falling steps; index 12 starts over at 1.5 with a tenth of the scale, so the
// series goes on from 0.18 to 0.15.
constexpr double kTauMantissa[12] = {1.5,  1.2,  1.0,  0.82, 0.68, 0.56,
                                     0.47, 0.39, 0.33, 0.27, 0.22, 0.18};

// Time constant in seconds of the high-pass of tone key k (0..139).
double HighPassTimeConstant(int key)
{
    // Finds the first run whose last key is not below this one. The last entry, 139, ends the
    // search for the highest tone key, so a larger key must not come in. Key 40 stops at 43, index
    // 12, which gives 0.0099 * 1.5 * 0.1 = 0.001485 s.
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
        // Keys up to 44 fall in band 0, 45 to 54 in band 1, 55 to 64 in band 2, 65 to 74 in band 3
        // and the rest in band 4. Below 35 the quotient is zero or negative and is lifted to 0.
        bands[static_cast<std::size_t>(w)] = std::min(std::max((w - 35) / 10, 0), 4);
    }
    return bands;
}();

// Triangle of period 1: 0 at 0, 1 at 0.25, 0 at 0.5, -1 at 0.75.
double Triangle(double q)
{
    // The phase must already lie in 0..1, as Frac leaves it: nothing wraps it here, and past 1 the
    // last line would just keep climbing.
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

UpperSection::UpperSection()
{
    // -1 means not listed. Zero would not do, since it is the position of the first listed key.
    for (int& position : mPosition)
    {
        position = -1;
    }
}

// The order matters: SetHorn reads mSampleRate, and the lane banks are loaded from filters that
// must be tuned by then. The release coefficient also depends on the rate but is not renewed here;
// SetReleaseFromValue does that.
void UpperSection::SetSampleRate(double sr)
{
    mSampleRate = sr;
    mRampCoefficient = ShortRampCoefficient(sr);

    for (int k = 0; k < 140; ++k)
    {
        mSrTau[k] = sr * HighPassTimeConstant(k);
        // A one-pole coefficient from a time constant counted in samples: the longer the time, the
        // closer to 0.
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
    // Tunes the brass low-pass for the new rate with the horn switch left as it is.
    SetHorn(mHornOn);
    // SampleFrom runs these banks in place of the single filters, so a change to a filter above
    // has no effect on the sound until it is loaded into its lane.
    LoadFilterLanes();
    // Bands 0 to 3 share one vector. Band 4 is left over and keeps its scalar coefficient, which
    // SampleFrom reads as k4.
    for (int i = 0; i < 4; ++i)
    {
        mBandPoleLanes[i] = mBandPoleCoefficient[i];
    }

    // Cycles per sample: the pulse width swings 0.505 times a second, one swing in nearly two
    // seconds.
    mPwmIncrement = 0.505 / sr;
    // A time constant of 13 ms: at 48000 Hz this is 1 / (624 + 1) = 0.0016.
    mAttack = 1.0 / (0.013 * sr + 1.0);
    // 21 ms in samples, 1008 at 48000 Hz. The added half rounds to the nearest sample, so a
    // product that comes out just under a whole number does not lose one.
    mRetriggerWindow = static_cast<int>(0.021 * sr + 0.5);
}

void UpperSection::LoadFilterLanes()
{
    // The lane numbers are a contract with SampleFrom, which builds firstIn and secondIn and picks
    // the outputs by the same numbers. The Humana high-pass and the band 4 brass high-pass fill
    // the two lanes the Violin leaves free in the second bank.
    mFirstFilters.SetLane(0, mViolaHighPass[0]);
    mFirstFilters.SetLane(1, mViolaHighPass[1]);
    mFirstFilters.SetLane(2, mViolinFilter[0]);
    mFirstFilters.SetLane(3, mViolinFilter[1]);
    mSecondFilters.SetLane(0, mViolinFilter[2]);
    mSecondFilters.SetLane(1, mViolinFilter[3]);
    mSecondFilters.SetLane(2, mHumanaHighPass);
    mSecondFilters.SetLane(3, mBrassHighPass[4]);
    for (int i = 0; i < 4; ++i)
    {
        mBrassFilters.SetLane(i, mBrassHighPass[i]);
    }
    mFirstFilters.Clear();
    mSecondFilters.Clear();
    mBrassFilters.Clear();
}

void UpperSection::ClearNetworks()
{
    // Zeroing the viola's and the brass's poles together also makes them bitwise equal, which is
    // what SampleFrom asks for before it lets one stage serve both.
    mViolaPoles = Double4{};
    mBrassPoles = Double4{};
    mFirstFilters.Clear();
    mSecondFilters.Clear();
    mBrassFilters.Clear();
    // The live states of bands 0 to 3 are in the vectors above and that of band 4 is in entry 4 of
    // these arrays, so both forms have to be zeroed.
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
        // The flags are dropped directly instead of through ReleaseTones, because both tone sets
        // are emptied as a whole below. The filters keep ringing unless ClearNetworks is called as
        // well.
        key.mHoldsTones = false;
    }
    for (int& position : mPosition)
    {
        position = -1;
    }
    mListedCount = 0;
    mSawTones.Clear();
    mPulseTones.Clear();
    mLayoutStale = true;
    mHeldCount = 0;
    // While this is negative, SampleFrom leads the Humana past its two poles. Its gain and
    // coefficient keep their last values until SetHighestKey.
    mHighestKey = -1;
    // With no window open, the next BeginKey reports a new phrase.
    mRetriggerCounter = 0;
}

void UpperSection::SetHorn(bool on)
{
    mHornOn = on;
    // One low-pass serves the trumpet and the horn, so with both switched on the horn's lower
    // cutoff applies. The same flag picks the output gain in SampleFrom.
    mBrassLowPass.SetLowPass(on ? 1400.0 : 4500.0, 2.871, mSampleRate);
}

void UpperSection::SetReleaseFromValue(float v)
{
    // The floor of 16.5 ms keeps the shortest release from becoming a click: at 48000 Hz the
    // coefficient is then 1 / (210.7 + 1), about 0.0047.
    const double m = std::max(EngineParameters::DecodeSquaredTime(v, 4.0f), 0.0165);
    mRelease = 1.0 / (0.266 * m * mSampleRate + 1.0);
}

void UpperSection::ListKey(int k)
{
    // New keys go to the end, so the list keeps the order in which they came. The key must not be
    // listed yet, or it would stand there twice; BeginKey checks that.
    const int position = mListedCount++;
    mLayoutStale = true;
    mListed[position] = k;
    mPosition[k] = position;
    mBandOfPosition[position] = kBandOfKey[static_cast<std::size_t>(k)];
    // The lanes may still hold what an earlier key left at this position. Idle tells StartKey to
    // start from nothing, with cleared low-pass states and tones freshly taken.
    mLane[kStage][position] = KeyLaneKernel::kIdle;
    mLane[kLevel][position] = 0.0;
    mLane[kSwellStage][position] = KeyLaneKernel::kIdle;
    mLane[kSwellLevel][position] = 0.0;
}

bool UpperSection::BeginKey(int k)
{
    if (mPosition[k] < 0)
    {
        ListKey(k);
    }

    // Each key opens the window afresh, so a chain of close keys stays one phrase. With a window
    // of 1008 samples and keys at 0, 900 and 1800, the third still finds 108 left and starts no
    // new phrase, although it is 1800 after the first.
    const bool newPhrase = mRetriggerCounter < 1;
    mRetriggerCounter = mRetriggerWindow;

    if (newPhrase && !mPolyMode)
    {
        for (int i = 0; i < mListedCount; ++i)
        {
            // The key being struck is spared: if it is still in its release, its attack goes on
            // from the level it has.
            if (mListed[i] != k && mLane[kStage][i] == KeyLaneKernel::kRelease)
            {
                const double level = mLane[kLevel][i];
                // Lowers the tails of earlier keys at once: level 1 falls to about 0.648 and 0.5
                // to about 0.480. The threshold is where the formula reaches 0; below it the
                // result would be negative, and a level of 0 would be divided by.
                mLane[kLevel][i] =
                    level > 0.205106564579049 ? 0.814584260277282 - 0.167076579185639 / level : 0.0;
            }
        }
    }
    return newPhrase;
}

void UpperSection::StartKeySwell(int key, const Crescendo& crescendo)
{
    const int position = mPosition[key];
    CrescendoSwell swell;
    // The lanes hold doubles throughout, so the stage is stored as a number and converted through
    // int both ways. The key must be listed, since a position of -1 would reach outside the row.
    swell.mStage = static_cast<CrescendoStage>(static_cast<int>(mLane[kSwellStage][position]));
    swell.mLevel = mLane[kSwellLevel][position];
    crescendo.StartSwell(swell);
    mLane[kSwellStage][position] = static_cast<double>(static_cast<int>(swell.mStage));
    mLane[kSwellLevel][position] = swell.mLevel;
}

void UpperSection::SetHighestKey(int key)
{
    mHighestKey = key;
    UpdateHumanaColour();
}

void UpperSection::UpdateHumanaColour()
{
    // -1, no key, takes the lowest setting: 450 Hz and a gain of 0.4.
    const int c = mHighestKey;
    double w = 2827.4333882308138; // 450 Hz in rad/s
    if (c > 26 && c < 74)
    {
        // s runs from 0 at key 26 to 1 at key 74, where the curve meets 450 Hz and 30 kHz, so
        // there is no jump at either end. Key 50 gives s = 576 / 2304 = 0.25 and about 17110
        // rad/s, or 2723 Hz.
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
        // x would reach 1 at key 89, where the cubic comes to 1.0, so the curve joins the constant
        // branches on both sides.
        const double x = (c - 28) / 61.0;
        mHumanaGain =
            ((1.6917006768826681 * x - 2.4837679581502923) * x + 1.392067281267624) * x + 0.4;
    }
    else
    {
        mHumanaGain = 1.0;
    }
    // Holds for the present sample rate only, so it has to be worked out again when the rate
    // changes.
    mHumanaCoefficient = 1.0 / (mSampleRate / w + 1.0);
}

void UpperSection::StartKey(int k, double velocity, const VelocityResponse& response,
                            OscillatorBanks& banks)
{
    // BeginKey must have listed the key. The velocity and the low-pass coefficient are renewed in
    // every stage, also for a key that is already held.
    const int position = mPosition[k];
    mLane[kVelocity][position] = velocity;
    mLane[kLowPassCoefficient][position] = response.LowPassCoefficient(k, velocity);

    const double stage = mLane[kStage][position];
    // From idle, the gain starts at its target and the filter states at zero. A key caught in its
    // release skips this and keeps its level, gain, filter states and tones, so it goes on without
    // a break.
    if (stage == KeyLaneKernel::kIdle)
    {
        mLane[kVelocityGain][position] = response.TargetGain(velocity);
        // Goes by field number, so a field placed between these two in the enumeration is zeroed
        // here as well.
        for (int f = kLowPass8a; f <= kLowPass4b; ++f)
        {
            mLane[f][position] = 0.0;
        }
        mLane[kLevel][position] = 0.0;

        AcquireTones(k, banks);
    }

    // A key already in attack or sustain is not counted again, so mHeldCount stays in step with
    // ReleaseKey, which takes off one per held key.
    if (stage == KeyLaneKernel::kIdle || stage == KeyLaneKernel::kRelease)
    {
        mLane[kStage][position] = KeyLaneKernel::kAttack;
        ++mHeldCount;
    }
}

void UpperSection::AcquireTones(int k, OscillatorBanks& banks)
{
    // A key listed again before it left the list gives its tones back first, so that a tone it
    // alone used starts afresh. A tone an octave neighbour is sounding just gains a user, so the
    // two keys stay sample-identical.
    ReleaseTones(k);
    mLayoutStale = true;
    // The 8' and the 4' of keys an octave apart are the same tone: key 40's 4' and key 52's 8' are
    // both tone 64. Both calls use the time constant at the tone less 12, here mSrTau[52], so the
    // sharing keys agree on it.
    mSawTones.Acquire(banks, k + 12, mSrTau[k]);
    mSawTones.Acquire(banks, k + 24, mSrTau[k + 12]);
    // Taken even with the Humana off, so that switching it on finds the pulse tones of the keys
    // already sounding.
    mPulseTones.Acquire(banks, k + 11, 0.0, mHumanaDuty);
    mKeys[k].mHoldsTones = true;
}

void UpperSection::ReleaseTones(int k)
{
    Key& key = mKeys[k];
    // Makes a second call do nothing; otherwise a tone shared with an octave neighbour would lose
    // a user too many. The three releases below must name the same tones as AcquireTones.
    if (!key.mHoldsTones)
    {
        return;
    }
    mLayoutStale = true;
    mSawTones.Release(k + 12);
    mSawTones.Release(k + 24);
    mPulseTones.Release(k + 11);
    key.mHoldsTones = false;
}

bool UpperSection::ReleaseKey(int k)
{
    // Covers keys out of range, not listed or already released, so a repeated key-up neither
    // indexes with -1 nor lowers mHeldCount twice.
    if (!IsKeyHeld(k))
    {
        return false;
    }
    mLane[kStage][mPosition[k]] = KeyLaneKernel::kRelease;
    --mHeldCount;
    return true;
}

void UpperSection::RecomputeLowPasses(const VelocityResponse& response)
{
    for (int i = 0; i < mListedCount; ++i)
    {
        // The velocity kept from StartKey lets a changed response reach keys that are already
        // sounding.
        mLane[kLowPassCoefficient][i] =
            response.LowPassCoefficient(mListed[i], mLane[kVelocity][i]);
    }
}

void UpperSection::ArrangeTones()
{
    if (!mLayoutStale)
    {
        return; // nothing moved since the slots were last arranged
    }
    const int count = mListedCount;
    bool arranged = true;
    // The aim is that the key at position i finds its 8' tone, and its pulse, in slot i. The pulse
    // slots are checked only when the Humana is on, since otherwise they are not rendered.
    for (int i = 0; i < count && arranged; ++i)
    {
        arranged = mSawTones.GetSlot(mListed[i] + 12) == i &&
                   (!mHumanaOn || mPulseTones.GetSlot(mListed[i] + 11) == i);
    }
    // mLayoutStale stays set on purpose: the 4' slots and the bands may have changed all the same,
    // and TakeLayout clears the flag after noting them.
    if (arranged)
    {
        return;
    }
    int tones[kKeyCount];
    for (int i = 0; i < count; ++i)
    {
        tones[i] = mListed[i] + 12;
    }
    mSawTones.Arrange(tones, count);
    for (int i = 0; i < count; ++i)
    {
        tones[i] = mListed[i] + 11;
    }
    mPulseTones.Arrange(tones, count);
}

void UpperSection::Sample(OscillatorBanks& banks, const Crescendo& crescendo,
                          const VelocityResponse& response, double& strings, double& brass)
{
    // Before rendering, because arranging moves the slots that the outputs are written to. The
    // pulse width is read as it stands; moving it and the phrase window on is left to
    // AdvanceSample.
    ArrangeTones();
    // Every sounding tone once; the keys read them.
    mSawTones.Render(banks, -1.0, mHighPassCoefficient);
    if (mHumanaOn)
    {
        mPulseTones.Render(banks, mHumanaDuty, nullptr);
    }
    // A single sample is a stretch of one frame, so both ways of rendering share the same filter
    // code.
    SampleFrom(mSawTones.SlotHighPassed(), mSawTones.SlotOutputs(), 0, mPulseTones.SlotOutputs(), 0,
               1, crescendo, response, &strings, &brass);
}

VELTRANE_AVX512_CLONES void UpperSection::SampleStretch(
    const OscillatorBanks& banks, const OscillatorBanks::Trajectory& trajectory, int frames,
    const Crescendo& crescendo, const VelocityResponse& response, double* strings, double* brass)
{
    // The pulse width and the phrase window of each sample first (AdvanceSample's steps, the
    // states in locals): the keys read neither.
    double duty[OscillatorBanks::Trajectory::kMaxFrames];
    // frames must not exceed the trajectory's kMaxFrames, the size of the array above.
    double humanaDuty = mHumanaDuty;
    double pwmPhase = mPwmPhase;
    const double pwmIncrement = mPwmIncrement;
    for (int n = 0; n < frames; ++n)
    {
        // Stored before it is moved on, as with Sample followed by AdvanceSample: the first frame
        // uses the width left by the previous call.
        duty[n] = humanaDuty;
        humanaDuty = 0.5 + 0.45 * Triangle(pwmPhase);
        pwmPhase = Frac(pwmPhase + pwmIncrement);
    }
    mHumanaDuty = humanaDuty;
    mPwmPhase = pwmPhase;
    if (mRetriggerCounter > 0)
    {
        // The same as counting down once per frame and stopping at 0: with 20 left, a stretch of
        // 32 closes the window.
        mRetriggerCounter = std::max(mRetriggerCounter - frames, 0);
    }

    ArrangeTones();
    mSawTones.RenderStretch(banks, trajectory, frames, nullptr, mHighPassCoefficient, mStretchSaw,
                            mStretchSawHighPassed);
    if (mHumanaOn)
    {
        mPulseTones.RenderStretch(banks, trajectory, frames, duty, nullptr, mStretchPulse, nullptr);
        SampleFrom(mStretchSawHighPassed, mStretchSaw, mSawTones.GetStretchStride(), mStretchPulse,
                   mPulseTones.GetStretchStride(), frames, crescendo, response, strings, brass);
    }
    else
    {
        // No pulse is rendered here. The kernel is told that the Humana is off, and still gets an
        // address within the pulse set.
        SampleFrom(mStretchSawHighPassed, mStretchSaw, mSawTones.GetStretchStride(),
                   mPulseTones.SlotOutputs(), 0, frames, crescendo, response, strings, brass);
    }
}

void UpperSection::TakeLayout()
{
    const int count = mListedCount;
    const int stride = KeyLaneKernel::PaddedCount(count);
    for (int i = 0; i < count; ++i)
    {
        const int w = mListed[i];
        mSlot8[i] = mSawTones.GetSlot(w + 12);
        mSlot4[i] = mSawTones.GetSlot(w + 24);
        // The table depends on mHumanaOn, so switching the Humana has to leave the layout marked
        // stale.
        mPulseSlot[i] = mHumanaOn ? mPulseTones.GetSlot(w + 11) : 0;
    }
    // The padding lanes idle and reading their own slots (the rows hold at least as many as the
    // lanes: every key has an 8' and a pulse of its own), so that they let the kernel take its
    // short forms.
    for (int i = count; i < stride; ++i)
    {
        mSlot8[i] = i;
        mSlot4[i] = 0;
        mPulseSlot[i] = mHumanaOn ? i : 0;
        mLane[kStage][i] = KeyLaneKernel::kIdle;
        mLane[kSwellStage][i] = KeyLaneKernel::kIdle;
    }
    // Lists the positions band by band, in list order within a band. With three keys in bands 2, 0
    // and 2, mBandOrder becomes 1, 0, 2 and mBandEnd 1, 1, 3, 3, 3; an empty band ends where it
    // begins.
    int next = 0;
    for (int band = 0; band < 5; ++band)
    {
        for (int i = 0; i < count; ++i)
        {
            if (mBandOfPosition[i] == band)
            {
                mBandOrder[next++] = i;
            }
        }
        mBandEnd[band] = next;
    }
    mLayoutStale = false;
}

// A stretch's band sums, each signal's samples side by side (padded to whole vectors).
struct UpperSection::BandSums
{
    static constexpr int kFrames = KeyLaneKernel::kMaxFrames;
    alignas(32) double mStrings8[5][kFrames]; // the 8' with the keys' crescendos, band by band
    alignas(32) double mBrass8[5][kFrames];   // the 8' without them (poly mode only)
    alignas(32) double mStrings4[5][kFrames];
    alignas(32) double mHumana[kFrames];
};

namespace
{

// into[n] = the sum over j = from .. to - 1 of rows[keys[j]][n] (keys null: of rows[j][n]), in
// that order, for the first 4 * kVectors samples of rows of KeyLaneKernel::kMaxFrames.
template <int kVectors>
[[gnu::always_inline]] inline void SumRows(const double* rows, const int* keys, int from, int to,
                                           double* into)
{
    // Starting from zero, an empty range still writes zeros. A band without keys therefore comes
    // out silent, although BandSums is not initialised.
    Double4 total[kVectors] = {};
    for (int j = from; j < to; ++j)
    {
        const double* row = rows + (keys != nullptr ? keys[j] : j) * KeyLaneKernel::kMaxFrames;
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v)
        {
            Double4 x;
            // A copy asks for no alignment of the row and keeps within the aliasing rules.
            std::memcpy(&x, row + 4 * v, sizeof(x));
            total[v] += x;
        }
    }
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v)
    {
        std::memcpy(into + 4 * v, &total[v], sizeof(Double4));
    }
}

} // namespace

VELTRANE_AVX512_CLONES void UpperSection::SumBands(int frames, bool humanaSilent,
                                                   BandSums& sums) const
{
    // The keys' sums into their bands in list order, four samples at a time; a key that ended
    // adds +0, which changes no sum (one that starts at +0 is never -0).
    const int count = mListedCount;
    // The size of one signal's block in mKeyOutput, a row of kMaxFrames for each lane, so output *
    // rows is where a signal begins.
    constexpr int rows = KeyLaneKernel::kRowLanes * KeyLaneKernel::kMaxFrames;
    const auto sum = [&](const double* keys, const int* order, int from, int to, double* into)
        __attribute__((always_inline))
    {
        if (frames == KeyLaneKernel::kMaxFrames)
        {
            SumRows<KeyLaneKernel::kMaxFrames / 4>(keys, order, from, to, into);
        }
        else if (frames <= 4)
        {
            // Up to four frames fit in one vector, which is the case for Sample.
            SumRows<1>(keys, order, from, to, into);
        }
        else
        {
            // Whole rows are added up even when the stretch is shorter. The sums past its end are
            // not read, since SampleFrom stops at frames.
            SumRows<KeyLaneKernel::kMaxFrames / 4>(keys, order, from, to, into);
        }
    };
    const auto bands = [&](int output, double(*into)[BandSums::kFrames])
        __attribute__((always_inline))
    {
        for (int band = 0; band < 5; ++band)
        {
            sum(mKeyOutput + output * rows, mBandOrder, band == 0 ? 0 : mBandEnd[band - 1],
                mBandEnd[band], into[band]);
        }
    };
    bands(KeyLaneKernel::kStrings8, sums.mStrings8);
    if (mPolyMode)
    {
        bands(KeyLaneKernel::kBrass8, sums.mBrass8);
    }
    bands(KeyLaneKernel::kStrings4, sums.mStrings4);
    if (humanaSilent)
    {
        std::fill_n(sums.mHumana, BandSums::kFrames, 0.0);
    }
    else
    {
        sum(mKeyOutput + KeyLaneKernel::kHumanaOut * rows, nullptr, 0, count, sums.mHumana);
    }
}

VELTRANE_AVX512_CLONES void UpperSection::SampleFrom(const double* sawHighPassed,
                                                     const double* sawOutputs, int sawStride,
                                                     const double* pulseOutputs, int pulseStride,
                                                     int frames, const Crescendo& crescendo,
                                                     const VelocityResponse& response,
                                                     double* strings, double* brass)
{
    const int count = mListedCount;
    // The tones' slots stay where they are until a key leaves, at the end.
    if (mLayoutStale)
    {
        TakeLayout();
    }

    // Every listed key through the stretch.
    const KeyLaneKernel::Stretch lanes{mLane[kStage],
                                       mLane[kLevel],
                                       mLane[kSwellStage],
                                       mLane[kSwellLevel],
                                       mLane[kVelocityGain],
                                       mLane[kVelocity],
                                       mLane[kLowPassCoefficient],
                                       {mLane[kLowPass8a], mLane[kLowPass8b]},
                                       {mLane[kLowPassHumanaA], mLane[kLowPassHumanaB]},
                                       {mLane[kLowPass4a], mLane[kLowPass4b]},
                                       sawHighPassed,
                                       sawOutputs,
                                       sawStride,
                                       pulseOutputs,
                                       pulseStride,
                                       mSlot8,
                                       mSlot4,
                                       mPulseSlot,
                                       frames,
                                       mKeyOutput,
                                       count};
    const KeyLaneKernel::Settings settings{mAttack,
                                           mRelease,
                                           crescendo.GetRise(),
                                           crescendo.GetDecay(),
                                           crescendo.GetDepth(),
                                           response.mGainDepth,
                                           mRampCoefficient,
                                           mPolyMode,
                                           response.IsLowPassActive(),
                                           mHumanaOn};
    // Updates the lanes in place, so afterwards a key that has ended shows as idle; the loop at
    // the end relies on that.
    KeyLaneKernel::RunStretch(lanes, settings);

    BandSums sums;
    // With the key low-passes active, the Humana rows are summed even when it is off, so whatever
    // the kernel gives there still reaches the Humana high-pass.
    SumBands(frames, !mHumanaOn && !settings.mLowPass, sums);
    // Without the poly crescendo the brass sums are the strings' (the same keys' 8' through the
    // same gains): so are the brass band poles' states while they equal the viola's, and one
    // network stage serves both.
    const bool poly = mPolyMode;
    const auto& brass8 = poly ? sums.mBrass8 : sums.mStrings8;
    // After poly mode the two sets of poles differ, and both stages run until they meet bit for
    // bit. From then on they get the same input and stay equal. Comparing bytes also tells -0 from
    // +0, which == would not.
    const bool sharedPoles = !poly &&
                             std::memcmp(&mViolaPoles, &mBrassPoles, sizeof(mViolaPoles)) == 0 &&
                             std::memcmp(&mViolaPole[4], &mBrassPole[4], sizeof(double)) == 0;

    const double k4 = mBandPoleCoefficient[4];
    const Double4 bandGains = {0.447, 0.422, 0.5, 0.473};
    const Double4 bandPoleLanes = mBandPoleLanes;
    // The fourth lane has coefficient, input and state 0, so it stays at 0 and just fills the
    // vector.
    const Double4 violinPoleCoefficient = {mViolinPoleCoefficient[0], mViolinPoleCoefficient[1],
                                           mViolinPoleCoefficient[2], 0.0};
    const double humanaGain = mHumanaGain;
    const double humanaCoefficient = mHumanaCoefficient;
    // Without a highest key, the high-passed Humana goes on unfiltered and the two poles keep
    // their states.
    const bool humanaPoles = mHighestKey >= 0;
    const bool violaOn = mViolaOn;
    const bool violinOn = mViolinOn;
    const bool humanaOn = mHumanaOn;
    const double brassGain = mHornOn ? 0.891 : 0.841;
    const bool brassOn = mTrumpetOn || mHornOn;
    const double gain = mGain;

    // The networks' states in locals for the stretch: the outputs could alias the members for
    // all the compiler knows.
    Double4 violaPoles = mViolaPoles;
    Double4 brassPoles = mBrassPoles;
    double violaPole4 = mViolaPole[4];
    double brassPole4 = mBrassPole[4];
    Double4 violinPoles = {mViolinPole[0], mViolinPole[1], mViolinPole[2], 0.0};
    double humanaPole0 = mHumanaPole[0];
    double humanaPole1 = mHumanaPole[1];
    BiquadLanes firstFilters = mFirstFilters;
    BiquadLanes secondFilters = mSecondFilters;

    // The brass high-passes 0..3 and the brass low-pass read only the brass band one-poles and
    // brass high-pass 4, and the Humana's two poles only the Humana high-pass: they run in a
    // second pass over what the first one keeps of each sample, with the strings' sum of the
    // Viola and the Violin.
    alignas(32) Double4 brassPoleRow[BandSums::kFrames];
    alignas(32) double brassHigh4Row[BandSums::kFrames];
    alignas(32) double humanaRow[BandSums::kFrames];
    alignas(32) double stringsRow[BandSums::kFrames];

    for (int n = 0; n < frames; ++n)
    {
        const double s40 = sums.mStrings4[0][n];
        const double s41 = sums.mStrings4[1][n];
        const double s42 = sums.mStrings4[2][n];
        const double s43 = sums.mStrings4[3][n];
        const double s44 = sums.mStrings4[4][n];

        // The band one-poles of bands 0..3 in lanes, band 4 alone; then the filters in three
        // banks of four as their inputs become known. Sums of lanes keep the one-filter-at-a-time
        // order.
        const Double4 violaIn = {sums.mStrings8[0][n], sums.mStrings8[1][n], sums.mStrings8[2][n],
                                 sums.mStrings8[3][n]};
        // Each pole moves towards its scaled input by its coefficient's share of the distance,
        // four bands at once.
        violaPoles = violaPoles + (bandGains * violaIn - violaPoles) * bandPoleLanes;
        const double vf = OnePole(violaPole4, 0.5 * sums.mStrings8[4][n], k4);
        double bf = vf;
        if (sharedPoles)
        {
            brassPoles = violaPoles;
            brassPole4 = violaPole4;
        }
        else
        {
            const Double4 brassIn = {brass8[0][n], brass8[1][n], brass8[2][n], brass8[3][n]};
            brassPoles = brassPoles + (bandGains * brassIn - brassPoles) * bandPoleLanes;
            bf = OnePole(brassPole4, 0.5 * brass8[4][n], k4);
        }

        // Viola high-passes and the Violin's two low-passes.
        const double x0 = 0.447 * s40;
        const double x1 = 0.422 * s41;
        // Bands 0 and 1 go to the 180 Hz high-pass and bands 2 to 4 to the 240 Hz one. The other
        // two lanes carry the 4' of the lowest two bands to the Violin's low-passes.
        const Double4 firstIn = {violaPoles[0] + violaPoles[1], violaPoles[2] + violaPoles[3] + vf,
                                 x0, x1};
        Double4 first;
        firstFilters.Process(firstIn, first);
        const double viola = first[0] + first[1];

        // Violin high-passes (the Violin's band one-poles in lanes), the Humana high-pass and
        // brass high-pass 4.
        const double violinLow = 0.65 * (first[2] + first[3]) + 0.35 * (x0 + x1);
        const Double4 violinIn = {0.794 * s42, 0.653 * s43, 0.75 * s44, 0.0};
        violinPoles = violinPoles + (violinIn - violinPoles) * violinPoleCoefficient;
        // Band 4 also sends a small share, 0.0375, past its pole.
        const double violinHigh =
            0.0375 * s44 + 0.95 * violinPoles[2] + violinPoles[1] + violinPoles[0];
        // Needs the first bank's outputs and the band 4 brass pole, so it cannot run earlier in
        // the sample.
        const Double4 secondIn = {violinLow, violinHigh, humanaGain * sums.mHumana[n], bf};
        Double4 second;
        secondFilters.Process(secondIn, second);
        const double violin = second[0] + second[1];

        // A stop that is off is left out of the sum here, but its filters keep running. Switched
        // on again, it comes in with current states instead of old ones.
        stringsRow[n] = (violaOn ? viola : 0.0) + (violinOn ? violin : 0.0);
        humanaRow[n] = second[2];
        brassPoleRow[n] = brassPoles;
        brassHigh4Row[n] = second[3];
    }

    BiquadLanes brassFilters = mBrassFilters;
    Biquad brassLowPass = mBrassLowPass;
    for (int n = 0; n < frames; ++n)
    {
        // Humana.
        double humana = humanaRow[n];
        // Poles at +0 given +0 (the Humana off) give +0 and stay there: their chain of steps is
        // spared, the bits the same.
        if (humanaPoles &&
            (std::bit_cast<std::uint64_t>(humanaPole0) | std::bit_cast<std::uint64_t>(humanaPole1) |
             std::bit_cast<std::uint64_t>(humana)) != 0)
        {
            humana = OnePole(humanaPole1, OnePole(humanaPole0, humana, humanaCoefficient),
                             humanaCoefficient);
        }
        strings[n] = (stringsRow[n] + (humanaOn ? 0.25 * humana : 0.0)) * gain;

        // Brass high-passes 0..3.
        Double4 brassHigh;
        brassFilters.Process(brassPoleRow[n], brassHigh);
        const double brassSum =
            brassHigh[0] + brassHigh[1] + brassHigh[2] + brassHigh[3] + brassHigh4Row[n];
        // Runs even with the brass off, so that its state keeps up with the signal too.
        const double brassOut = brassLowPass.Process(brassSum * brassGain);
        brass[n] = brassOn ? brassOut * gain : 0.0;
    }

    // The next call starts from these members, so each state that was worked on in a local has to
    // be put back.
    mViolaPoles = violaPoles;
    mBrassPoles = brassPoles;
    mViolaPole[4] = violaPole4;
    mBrassPole[4] = brassPole4;
    for (int i = 0; i < 3; ++i)
    {
        mViolinPole[i] = violinPoles[i];
    }
    mHumanaPole[0] = humanaPole0;
    mHumanaPole[1] = humanaPole1;
    mFirstFilters = firstFilters;
    mSecondFilters = secondFilters;
    mBrassFilters = brassFilters;
    mBrassLowPass = brassLowPass;

    // The keys that ended leave the list, giving their tones back.
    for (int i = 0; i < count; ++i)
    {
        if (mLane[kStage][i] == KeyLaneKernel::kIdle)
        {
            // One call goes through the whole list, so the first idle key found is enough.
            DropEndedKeys();
            break;
        }
    }
}

void UpperSection::DropEndedKeys()
{
    int kept = 0;
    // Closes the gaps in place and keeps the order. kept is never ahead of i, so no key is
    // overwritten before it has moved: of 60, 64 and 67 with 64 ended, 67 moves from position 2 to
    // 1.
    for (int i = 0; i < mListedCount; ++i)
    {
        const int w = mListed[i];
        if (mLane[kStage][i] == KeyLaneKernel::kIdle)
        {
            ReleaseTones(w);
            // Lets BeginKey list the key afresh when it is next struck.
            mPosition[w] = -1;
            continue;
        }
        if (kept != i)
        {
            for (int f = 0; f < kLaneFieldCount; ++f)
            {
                mLane[f][kept] = mLane[f][i];
            }
            mListed[kept] = w;
            mBandOfPosition[kept] = mBandOfPosition[i];
            mPosition[w] = kept;
        }
        ++kept;
    }
    mListedCount = kept;
}

void UpperSection::AdvanceSample()
{
    // The width lies between 0.05 and 0.95, at most 0.95 when the phase is 0.25. It is taken
    // before the phase moves, the same order as in SampleStretch, so both ways give the same
    // widths. Meant to run once after each Sample.
    mHumanaDuty = 0.5 + 0.45 * Triangle(mPwmPhase);
    mPwmPhase = Frac(mPwmPhase + mPwmIncrement);
    if (mRetriggerCounter > 0)
    {
        --mRetriggerCounter;
    }
}

bool UpperSection::IsKeySounding(int key) const
{
    // The range is tested before the key is used as an index. A key that BeginKey has listed but
    // StartKey has not started is idle and does not count; one in its release does.
    return key >= 0 && key < kKeyCount && mPosition[key] >= 0 &&
           mLane[kStage][mPosition[key]] != KeyLaneKernel::kIdle;
}

bool UpperSection::IsKeyHeld(int key) const
{
    if (key < 0 || key >= kKeyCount || mPosition[key] < 0)
    {
        return false;
    }
    // A key in its release still sounds but is no longer held.
    const double stage = mLane[kStage][mPosition[key]];
    return stage == KeyLaneKernel::kAttack || stage == KeyLaneKernel::kSustain;
}

} // namespace Kestavo::Processor
