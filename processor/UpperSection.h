#pragma once
// The polyphonic upper section. Each key takes band-limited 8' and 4' sawtooth tones (and the
// Humana saw and pulse) from the divide-down banks, through tone pools that render every
// sounding tone once per sample for all the keys that share it; the keys are summed into five
// keyboard bands that fixed filter networks shape into Viola, Violin, Humana, Trumpet and Horn.
//
// Owned by VeltraneProcessor, which routes the notes and joins the section to the others.
// Set-up calls run on the message thread, the rest on the audio thread; nothing allocates.

#include "Biquad.h"
#include "Crescendo.h"
#include "KeyEnvelope.h"
#include "KeyLaneKernel.h"
#include "VelocityResponse.h"
#include "tone/OscillatorBanks.h"
#include "tone/TonePool.h"

namespace Kestavo::Processor
{

class UpperSection
{
public:
    static constexpr int kKeyCount = 128;

    // One key w: whether it holds its tones in the pools, saw tones w + 12 (8' and Humana saw)
    // and w + 24 (4'), pulse tone w + 11. What changes every sample (envelope, crescendo,
    // velocity gain and low-passes) lives in the key lanes by the key's list position.
    struct Key
    {
        bool mHoldsTones = false;
    };

    UpperSection();

    // Rate-dependent filters and times; the brass low-pass follows the Horn setting. Clears the
    // networks' filters. @thread message
    void SetSampleRate(double sampleRate);

    // Zeroes the states of the filter networks.
    void ClearNetworks();

    // Every key idle and without tones, no phrase running.
    void Silence();

    // The pulse width of the Humana tones back to its centre.
    void ResetPulseWidth() { mHumanaDuty = 0.5; }

    // Settings.
    void SetPolyMode(bool on) { mPolyMode = on; }

    bool IsPolyMode() const { return mPolyMode; }

    void SetViola(bool on) { mViolaOn = on; }

    void SetViolin(bool on) { mViolinOn = on; }

    void SetTrumpet(bool on) { mTrumpetOn = on; }

    // Horn switches the brass low-pass between 1400 Hz and 4500 Hz.
    void SetHorn(bool on);

    bool IsHornOn() const { return mHornOn; }

    void SetHumana(bool on)
    {
        mLayoutStale = mLayoutStale || on != mHumanaOn;
        mHumanaOn = on;
    }

    // UpperSus value 0..1: the release time.
    void SetReleaseFromValue(float v);

    // Linear gain of the section (UpperVol, ramped by the parameter code).
    double& Gain() { return mGain; }

    // Notes. BeginKey lists the key and tells whether it starts a new phrase (a note-on after
    // 21 ms without one); in mono mode a new phrase cuts the released keys short.
    bool BeginKey(int key);

    // Starts the key's crescendo swell for a new note.
    void StartKeySwell(int key, const Crescendo& crescendo);

    // The highest key of the phrase sets the Humana's colour and level.
    void SetHighestKey(int key);

    void RaiseHighestKey(int key)
    {
        if (key > mHighestKey)
        {
            SetHighestKey(key);
        }
    }

    // Starts the key's attack at velocity (0..1), taking its tones when it was idle.
    void StartKey(int key, double velocity, const VelocityResponse& response,
                  OscillatorBanks& banks);

    // Starts the release of a held key; false when the key was not held.
    bool ReleaseKey(int key);

    // The velocity low-passes of the listed keys follow a change of the response.
    void RecomputeLowPasses(const VelocityResponse& response);

    // One sample of the section: the strings (Viola, Violin, Humana) and the brass (Trumpet or
    // Horn), both after the section's gain.
    void Sample(OscillatorBanks& banks, const Crescendo& crescendo,
                const VelocityResponse& response, double& strings, double& brass);

    // The end of a sample: the Humana's pulse width moves on, the phrase window counts down.
    void AdvanceSample();

    // Sample and AdvanceSample for each of `frames` samples without a note or setting between
    // them, the banks of each sample given by the trajectory: every tone renders the stretch at
    // once, then every vector of keys, then the band sums and networks sample by sample. The same
    // bits as the one-sample calls.
    void SampleStretch(const OscillatorBanks& banks, const OscillatorBanks::Trajectory& trajectory,
                       int frames, const Crescendo& crescendo, const VelocityResponse& response,
                       double* strings, double* brass);

    // The keys listed and held (the arpeggiator's report of the held keys), and whether a key
    // still sounds.
    int GetListedCount() const { return mListedCount; }

    int GetListedKey(int position) const { return mListed[position]; }

    int GetHeldCount() const { return mHeldCount; }

    bool IsKeySounding(int key) const;

    // Attack or sustain.
    bool IsKeyHeld(int key) const;

private:
    friend class UpperSectionTestAccess;

    void AcquireTones(int key, OscillatorBanks& banks);
    // The pools' slots in list order: slot i of the saw tones holds the 8' of the key at list
    // position i, and slot i of the pulses its pulse, so that the keys read them in whole
    // vectors.
    void ArrangeTones();
    // The filter banks take the filters' coefficients and clear their states.
    void LoadFilterLanes();
    void ReleaseTones(int key);
    void UpdateHumanaColour();
    // Lists a key at the end of the lanes, idle and silent.
    void ListKey(int key);
    // The keys, band sums and networks of `frames` samples whose tones are rendered: row n of
    // the pools' outputs (strides in slots; 0 reads the one row every sample) holds sample n's.
    // The keys that ended leave the list at the end, giving their tones back.
    void SampleFrom(const double* sawHighPassed, const double* sawOutputs, int sawStride,
                    const double* pulseOutputs, int pulseStride, int frames,
                    const Crescendo& crescendo, const VelocityResponse& response, double* strings,
                    double* brass);
    // Drops the keys whose envelopes ended from the list, closing the gaps.
    void DropEndedKeys();
    // The keys' tone slots, the padding lanes and the band order, as SampleFrom reads them.
    void TakeLayout();
    // The band sums of a stretch's keys (the rows of SampleFrom's network).
    struct BandSums;
    // humanaSilent: every key's Humana output is +0 (the Humana off, the velocity low-passes too),
    // and so is its sum.
    void SumBands(int frames, bool humanaSilent, BandSums& sums) const;

    double mSampleRate = 0.0;
    double mRampCoefficient = 0.0; // 3.3 ms, the velocity gains' smoothing

    // Keys.
    Key mKeys[kKeyCount];
    int mListed[kKeyCount] = {}; // the keys that sound or just ended, in order of their note-on
    int mListedCount = 0;
    int mPosition[kKeyCount];            // each key's list position, -1 when not listed
    int mBandOfPosition[kKeyCount] = {}; // the keyboard band of the key at each position

    // The listed keys' states by list position, structure-of-arrays for KeyLaneKernel.
    enum LaneField
    {
        kStage,
        kLevel,
        kSwellStage,
        kSwellLevel,
        kVelocityGain,
        kVelocity,
        kLowPassCoefficient,
        kLowPass8a,
        kLowPass8b,
        kLowPassHumanaA,
        kLowPassHumanaB,
        kLowPass4a,
        kLowPass4b,
        kLaneFieldCount
    };

    static constexpr int kLaneCount = kKeyCount + KeyLaneKernel::kLanePadding;
    alignas(32) double mLane[kLaneFieldCount][kLaneCount] = {};
    // The tone slots of each position's 8', 4' and pulse (see SampleFrom for the padding's).
    int mSlot8[kLaneCount] = {};
    int mSlot4[kLaneCount] = {};
    int mPulseSlot[kLaneCount] = {};
    // The keys' outputs of a stretch, each key's samples side by side
    // (KeyLaneKernel::Stretch::mOutput).
    static_assert(kKeyCount <= KeyLaneKernel::kMaxCount);
    alignas(32) double mKeyOutput[KeyLaneKernel::kMaxFrames * KeyLaneKernel::kOutputCount *
                                  KeyLaneKernel::kRowLanes] = {};
    // The list positions band by band, each band's in list order; band b's end in mBandEnd[b].
    int mBandOrder[kKeyCount] = {};
    int mBandEnd[5] = {};
    // Whether the keys or their tones' slots changed since SampleFrom last took the slots, the
    // padding and the band order (and since the pools' slots were last arranged).
    bool mLayoutStale = true;
    int mHeldCount = 0;
    int mRetriggerWindow = 0;  // samples
    int mRetriggerCounter = 0; // samples left of the current phrase window
    int mHighestKey = -1;      // of the phrase, -1 = none

    // Tones.
    TonePool mSawTones{0};   // the keys' 8', 4' and Humana saw tones
    TonePool mPulseTones{1}; // the keys' Humana pulses
    // A stretch's tone samples, row by row (TonePool::RenderStretch).
    static constexpr int kStretchSize =
        OscillatorBanks::Trajectory::kMaxFrames * TonePool::kToneCount;
    alignas(32) double mStretchSaw[kStretchSize] = {};
    alignas(32) double mStretchSawHighPassed[kStretchSize] = {};
    alignas(32) double mStretchPulse[kStretchSize] = {};
    // sr * tau of the high-pass of tone key k (0..139), and its one-pole coefficient.
    double mSrTau[140] = {};
    double mHighPassCoefficient[140] = {};

    // Settings.
    bool mPolyMode = false;
    bool mViolaOn = false;
    bool mViolinOn = false;
    bool mTrumpetOn = false;
    bool mHornOn = false;
    bool mHumanaOn = false;
    double mGain = 0.0;
    double mAttack = 0.0;  // per sample, 13 ms
    double mRelease = 0.0; // per sample

    // Humana.
    double mHumanaGain = 0.4;
    double mHumanaCoefficient = 1.0;
    double mHumanaDuty = 0.5; // pulse width, 0.05..0.95
    double mPwmPhase = 0.0;   // 0..1
    double mPwmIncrement = 0.0;

    // Filter networks.
    double mBandPoleCoefficient[5] = {};
    double mViolinPoleCoefficient[3] = {};
    double mViolaPole[5] = {}; // [4]: band 4's; bands 0..3 run in mViolaPoles
    double mBrassPole[5] = {}; // [4]: band 4's; bands 0..3 run in mBrassPoles
    double mViolinPole[3] = {};
    double mHumanaPole[2] = {};
    // The filters' coefficients; the states of all but the brass low-pass run in the lanes of
    // three banks below.
    Biquad mViolaHighPass[2];
    Biquad mViolinFilter[4]; // LP 2700, LP 3500, HP 280, HP 470
    Biquad mBrassHighPass[5];
    Biquad mBrassLowPass;
    Biquad mHumanaHighPass;
    // Viola HP 0, 1 and Violin LP 2700, 3500; Violin HP 280, 470, the Humana HP and brass HP 4;
    // brass HP 0..3.
    BiquadLanes mFirstFilters;
    BiquadLanes mSecondFilters;
    BiquadLanes mBrassFilters;
    // The one-poles of bands 0..3 of the Viola and of the brass, in lanes.
    Double4 mViolaPoles{};
    Double4 mBrassPoles{};
    Double4 mBandPoleLanes{}; // mBandPoleCoefficient[0..3]
};

} // namespace Kestavo::Processor
