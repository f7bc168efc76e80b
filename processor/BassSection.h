#pragma once
// The monophonic bass section (Contrabass 16', Cello 8') with lowest-note priority and
// cycle-synchronous note starts, and the arpeggiator that drives it.
//
// Owned by VeltraneProcessor, which routes the notes, keeps the sustain pedal and reports the
// arpeggiator's notes. Set-up calls run on the message thread, the rest on the audio thread;
// nothing allocates.

#include "Biquad.h"
#include "EngineRandom.h"
#include "KeyEnvelope.h"
#include "KeyList.h"
#include "VelocityResponse.h"
#include "tone/OscillatorBanks.h"

namespace Kestavo::Processor
{

class BassSection
{
public:
    // Arpeggiator modes (Arp): off, on while keys are held, latched.
    static constexpr int kArpOff = 0;
    static constexpr int kArpHeld = 1;
    static constexpr int kArpLatched = 2;

    // Rate-dependent filters. @thread message
    void SetSampleRate(double sampleRate);

    // Values no parameter decodes to, so that re-applying every parameter after a rate change
    // redoes the work of the arpeggiator's mode and timing.
    void ForgetDecodedSettings();

    // Zeroes the states of the bass filters.
    void ClearNetworks();

    // No key held, no note sounding or waiting, no arpeggiator note.
    void Silence();

    // Settings.
    void SetContrabass(bool on) { mContrabassOn = on; }

    void SetCello(bool on) { mCelloOn = on; }

    // BassSus value 0..1: the release time.
    void SetReleaseFromValue(float v);

    // Linear gain of the section (BassVol, ramped by the parameter code).
    double& Gain() { return mGain; }

    // The arpeggiator's mode (kArpOff, kArpHeld, kArpLatched) and the attack that goes with it.
    void SetArpMode(int mode);

    int GetArpMode() const { return mArpMode; }

    bool IsArpeggiating() const { return mArpMode != kArpOff; }

    // ArpMode step: up, down, up and down, random.
    void SetArpPlayMode(int playMode);

    // ArpRate value 0..1: the free rate.
    void SetArpRateValue(float v);

    void SetArpSync(bool on);

    // ArpRatio value 0..1: the synced step length.
    void SetArpRatio(float v);

    // The host's tempo in beats per minute (finite, positive).
    void SetTempo(float tempo);

    // Held keys. HoldKey lists a key played at velocity (0..1) and returns whether it is the
    // first key held; a pedal held down keeps the arpeggiator's sequence.
    bool HoldKey(int key, double velocity, bool pedalDown);

    bool HoldsKey(int key) const { return mHeld.Contains(key); }

    int GetHeldCount() const { return mHeld.Count(); }

    int GetLowestHeldKey() const { return mHeld.First(); }

    void LetGoOfKey(int key) { mHeld.Remove(key); }

    // A key the pedal kept gets listed again when the arpeggiator starts.
    void HoldSustainedKey(int key) { mHeld.Insert(key); }

    // The pedal holds the last key: the voice stays as it is.
    void Latch();

    bool IsLatched() const { return mLatched; }

    void Unlatch() { mLatched = false; }

    // The arpeggiator's sequence starts from the held keys, with the short attack.
    void StartArpSequence();

    // Lowest-note priority: whether a new key may take the voice.
    bool TakesPriority(int key) const;

    // The voice. ScheduleNote makes key the next note, started at the start of one of its cycles.
    void ScheduleNote(int key, const OscillatorBanks& banks);

    // Forgets a waiting note that belongs to key; false when none does.
    bool CancelPendingNote(int key);

    void DropPendingNote() { mPending = -1; }

    bool HasPendingNote() const { return mPending >= 0; }

    // Whether key is the note that sounds.
    bool IsPlaying(int key) const { return mEnvelope.IsSounding() && key == mCurrent; }

    // Starts the release; false when the voice was silent.
    bool ReleaseEnvelope();

    // The waiting note starts when its cycle begins; true in the sample where it does.
    bool StartPendingNote(OscillatorBanks& banks, const VelocityResponse& response);

    // The voice's velocity low-pass follows a change of the response.
    void RecomputeLowPass(const VelocityResponse& response);

    // One sample of the voice: the 16' and 8' tones after envelope and velocity gain.
    void Sample(OscillatorBanks& banks, const VelocityResponse& response, double& low,
                double& high);

    // One sample of the section's filters on the voice's tones, after the section's gain.
    double NetworkSample(double low, double high, const VelocityResponse& response);

    // StartPendingNote, Sample and NetworkSample for each frame n of first .. end - 1 of a
    // stretch (at most OscillatorBanks::Trajectory::kMaxFrames frames), out[n] being
    // NetworkSample's output: the banks' phases and factors come from t, recorded by
    // AdvanceStretch over the stretch, and the tones are rendered a run of frames at a time.
    // Without the arpeggiator only. A waiting note starts only in the first frame: the call ends
    // before a later frame where it would start, and returns the frame after its last one;
    // started tells whether the note started in frame first.
    int SampleStretch(const OscillatorBanks& banks, const OscillatorBanks::Trajectory& t,
                      const VelocityResponse& response, int first, int end, double* out,
                      bool& started);

    // No note sounding or waiting, no arpeggiator and the filters at rest: each sample of
    // BassSample (VeltraneProcessor's) and NetworkSample then gives +0 and changes nothing, until
    // a note or a setting comes.
    bool IsQuiet() const;

    // The arpeggiator. A step is due when keys are held and the current note's time is up.
    bool IsArpStepDue(bool pedalDown) const;

    // The next note of the sequence (the current note's successor in the play mode's order).
    int ChooseArpNote(bool pedalDown, EngineRandom& random);

    int GetArpNote() const { return mArpNote; }

    void SetArpNote(int note) { mArpNote = note; }

    // The arpeggiator's note, -1 when none; it then has none.
    int TakeArpNote();

    void RestartArpPhase() { mArpPhase = 0.0; }

    void AdvanceArpPhase();

    // The voice, for the key-tracking of the filter.
    int GetNote() const { return mCurrent; }

    bool IsSounding() const { return mEnvelope.IsSounding(); }

    // Attack or sustain.
    bool IsVoiceHeld() const { return mEnvelope.IsHeld(); }

private:
    friend class BassSectionTestAccess;

    void UpdateArpIncrement();

    // StartPendingNote's steps once the waiting note is due; true when the tones' histories are
    // to be primed (the voice was idle).
    bool TakePendingNote(const VelocityResponse& response);

    // NetworkSample's steps on the given states, for the one-sample and the stretch forms.
    [[gnu::always_inline]] inline double NetworkStep(double low, double high, bool sounding,
                                                     bool lowPassActive, double& contrabassPole,
                                                     double (&lowPass)[2], Biquad& highPass,
                                                     Biquad& toneLowPass) const;

    double mSampleRate = 0.0;
    double mRampCoefficient = 0.0; // 3.3 ms, the velocity gain's smoothing and the arp's attack

    // Keys.
    KeyList mHeld;         // held keys, lowest first
    KeyList mSequence;     // the arpeggiator's sequence
    bool mLatched = false; // the pedal holds the last key released

    // The voice.
    int mCurrent = -1; // the note that sounds, -1 = none
    int mPending = -1; // the note waiting for its cycle to begin, -1 = none
    int mWait = 0;     // cycle starts to let pass before the waiting note starts
    KeyEnvelope mEnvelope;
    double mVelocity = 0.0; // 0..1
    double mVelocityGain = 0.0;
    double mLowPassCoefficient = 1.0;
    double mLowPass[2] = {}; // velocity low-pass states
    double mHistory16[4] = {};
    double mHistory8[4] = {};
    double mAttack = 0.0;      // per sample: 175 ms, or 3.3 ms under the arpeggiator
    double mRelease = 0.0;     // per sample, exponential part of the release
    double mReleaseTail = 0.0; // per sample, linear end of the release

    // Settings and filters.
    bool mContrabassOn = false;
    bool mCelloOn = false;
    double mGain = 0.0;
    double mContrabassCoefficient = 0.0;
    double mContrabassPole = 0.0;
    Biquad mHighPass;
    Biquad mToneLowPass;

    // Arpeggiator.
    int mArpMode = kArpOff;
    int mArpPlayMode = 0;
    int mArpDirection = 1; // +1 up, -1 down
    double mArpPhase = 0.0;
    double mArpIncrement = 0.0; // steps per sample
    bool mArpSync = false;
    float mArpRateValue = 0.0f;
    float mTempo = 120.0f;        // beats per minute
    double mArpTempoFactor = 0.0; // steps per second for each beat per minute
    int mArpNote = -1;            // the arpeggiator's current note, -1 = none
};

} // namespace Kestavo::Processor
