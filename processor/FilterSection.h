#pragma once
// The filter on the bass section: a four-stage ladder whose cutoff follows the played note, the
// filter envelope and the LFO, with resonance and the gain that makes up for it.
//
// Owned by VeltraneProcessor. Set-up calls run on the message thread, the rest on the audio
// thread; nothing allocates.

#include "KeyEnvelope.h"
#include "LadderFilter.h"

namespace Kestavo::Processor
{

class FilterSection
{
public:
    // The cutoff with no note to follow, Hz.
    static constexpr double kRestingCutoff = 20.0;

    // Rate-dependent smoothing. @thread message
    void SetSampleRate(double sampleRate);

    // Zeroes the ladder's states.
    void Clear() { mLadder.Clear(); }

    // The cutoff starts again from its resting value.
    void ResetCutoffSmoothing() { mSmoothedCutoff = kRestingCutoff; }

    // The envelope idle.
    void SilenceEnvelope();

    // Settings.
    // VcfCutoff value 0..1: the cutoff for the note A2 (MIDI 45), tracking the keys above and
    // below by octaves.
    void SetCutoffValue(float v) { mCutoffValue = v; }

    // The cutoff follows note (MIDI key); without a note it rests.
    void StartCutoffForNote(int note);

    void RestCutoff() { mCutoffBase = kRestingCutoff; }

    // VcfRes value 0..1: the ladder's feedback and the gain that makes up for it.
    void SetResonanceFromValue(float v);

    // VcfAttack and VcfRelease values 0..1: linear ramps of up to 3 s and 4 s.
    void SetAttackFromValue(float v);

    void SetReleaseFromValue(float v);

    // VcfEnv, 0..1: how far the envelope opens the filter.
    void SetEnvelopeDepth(double depth) { mEnvelopeDepth = depth; }

    // The gain that makes up for the resonance (ramped by the parameter code).
    double& GainCompensation() { return mGainCompensation; }

    // The envelope: a note starts its attack (from 0 when idle); the voice's release releases it.
    void TriggerEnvelope();

    void ReleaseEnvelope();

    // One sample of the filtered bass signal. modulation is the LFO's (0..1); the envelope adds
    // its own.
    double Sample(double input, double modulation);

    // Sample for each frame n of first .. end - 1 (at most kMaxStretch of them): out[n] =
    // Sample(input[n], modulation[n]), or with a silent input when input is null. The cutoff's
    // path over the frames comes first, then the ladder.
    static constexpr int kMaxStretch = 32;
    void SampleStretch(const double* input, const double* modulation, int first, int end,
                       double* out);

private:
    friend class FilterSectionTestAccess;

    void StepEnvelope();

    // The envelope and the smoothed cutoff over frames first .. end - 1, and with kGains each
    // frame's stage gain.
    template <bool kGains>
    void RunCutoff(const double* modulation, int first, int end, double* stageGain);

    void RunStretch(const double* input, const double* modulation, int first, int end, double* out);

    double mSampleRate = 0.0;

    float mCutoffValue = 0.0f;
    double mCutoffBase = kRestingCutoff;     // Hz, before modulation
    double mSmoothedCutoff = kRestingCutoff; // Hz
    double mCutoffCoefficient = 0.0;         // per sample, 20 ms
    double mFeedback = 0.0;                  // 0..4
    double mGainCompensation = 0.0;
    double mEnvelopeDepth = 0.0;

    EnvelopeStage mEnvelopeStage = EnvelopeStage::Idle;
    double mEnvelopeLevel = 0.0;
    double mAttack = 1.0;  // level per sample
    double mRelease = 1.0; // level per sample

    LadderFilter mLadder;
};

} // namespace Kestavo::Processor
