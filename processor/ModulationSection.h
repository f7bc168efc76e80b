#pragma once
// The LFO (vibrato on the upper section's tones, tremolo on the output, modulation of the
// filter) with its delay and fade-in, and the crescendo.
//
// Owned by VeltraneProcessor. Set-up calls run on the message thread, the rest on the audio
// thread; nothing allocates.

#include "Crescendo.h"
#include "EngineRandom.h"
#include "tone/OscillatorBanks.h"

namespace Kestavo::Processor
{

class ModulationSection
{
public:
    // The LFO's waveforms (LfoWave).
    static constexpr int kWaveCount = 5; // smooth triangle, ramp up, ramp down, square, random

    // Rate-dependent times. @thread message
    void SetSampleRate(double sampleRate);

    // Values no parameter decodes to, so that re-applying every parameter after a rate change
    // redoes the work of the sync and vibrato settings.
    void ForgetDecodedSettings();

    // No delay running, no shared crescendo swell.
    void Silence();

    // Settings.
    // LfoDelay value 0..1: the LFO waits up to 3 s after the start of a phrase.
    void SetDelayFromValue(float v);

    // LfoFade value 0..1: then fades in over up to 3 s.
    void SetFadeFromValue(float v);

    void SetWave(int wave) { mWave = wave; }

    // LfoRate value 0..1: the free rate.
    void SetRateValue(float v);

    void SetSync(bool on);

    // LfoRatio value 0..1: the synced rate.
    void SetRatio(float v);

    // The host's tempo in beats per minute (finite, positive).
    void SetTempo(float tempo);

    void SetRetrigger(bool on) { mRetrigger = on; }

    // VibDepth value 0..1 (up to half a semitone). Turned to 0, the tones go back to the bend.
    void SetVibratoFromValue(float v, OscillatorBanks& banks, double bend);

    // TremDepth value 0..1 (up to 12 dB).
    void SetTremoloFromValue(float v);

    // VcfMod, 0..1: how far the LFO opens the filter.
    void SetFilterDepth(double depth) { mFilterDepth = depth; }

    // ModWheel and ModAmount, 0..1: the wheel brings in the LFO by ModAmount.
    void SetModWheel(double wheel) { mModWheel = wheel; }

    void SetModAmount(double amount) { mModAmount = amount; }

    Crescendo& GetCrescendo() { return mCrescendo; }

    const Crescendo& GetCrescendo() const { return mCrescendo; }

    // A new phrase: the delay and the fade start again (and the phase with LfoRetrig).
    void Restart(OscillatorBanks& banks, double bend);

    // The last upper key let go: with a delay set, the vibrato stops until the next phrase.
    void StopVibratoUntilNextPhrase(OscillatorBanks& banks, double bend);

    // Starts the shared crescendo swell of a new phrase.
    void StartSharedSwell() { mCrescendo.StartSwell(mSharedSwell); }

    // Advances the shared swell one sample and returns its gain.
    double SharedCrescendoStep() { return mCrescendo.Step(mSharedSwell); }

    // SharedCrescendoStep for each of `frames` samples into gains.
    void SharedCrescendoStretch(double* gains, int frames)
    {
        mCrescendo.StepStretch(mSharedSwell, gains, frames);
    }

    // One sample of the LFO: the filter modulation (0..1) and the tremolo gain; the vibrato goes
    // to the tones of the first bank. heldUpperKeys drives the fade-in.
    void Sample(OscillatorBanks& banks, EngineRandom& random, double bend, int heldUpperKeys,
                double& filterModulation, double& tremolo);

    void AdvancePhase();

    // Sample and AdvancePhase for each of `frames` samples, into filterModulation and tremolo,
    // without touching the banks: factor and inverseFactor receive the pitch factor of the first
    // bank after each sample (with its inverse), as Sample would have set it; a sample that sets
    // none keeps the one before it, starting from the banks' current one.
    void SampleStretch(int frames, EngineRandom& random, double bend, int heldUpperKeys,
                       const OscillatorBanks& banks, double* filterModulation, double* tremolo,
                       double* factor, double* inverseFactor);

    // Whether the LFO draws from the engine's generator (the random wave).
    bool DrawsRandomSteps() const { return mWave == kWaveCount - 1; }

private:
    friend class ModulationSectionTestAccess;

    void UpdateIncrement();

    // SampleStretch for the waves that draw nothing from the generator.
    void RunStretchInPasses(int frames, double bend, int heldUpperKeys,
                            const OscillatorBanks& banks, double* filterModulation, double* tremolo,
                            double* factor, double* inverseFactor);

    template <typename Wave>
    void RunStretch(int frames, double bend, int heldUpperKeys, const OscillatorBanks& banks,
                    Wave wave, double* filterModulation, double* tremolo, double* factor,
                    double* inverseFactor);

    double mSampleRate = 0.0;

    double mPhase = 0.0;     // 0..1
    double mIncrement = 0.0; // cycles per sample
    int mWave = 0;
    float mDelayValue = 0.0f;
    int mDelayCounter = 0; // samples left of the delay; -1: stopped until the next phrase
    int mDelayLength = 0;  // samples
    double mFadeLevel = 1.0;
    double mFadeIncrement = 1.0;
    double mRandomValue = 0.0; // the random wave's current step, -1..1
    bool mRetrigger = false;
    bool mSync = false;
    float mRateValue = 0.0f;
    float mTempo = 120.0f;     // beats per minute
    double mTempoFactor = 0.0; // cycles per second for each beat per minute
    float mVibratoValue = 0.0f;
    double mVibratoDepth = 0.0; // octaves
    double mTremoloDepth = 0.0; // share of the level the tremolo takes away at most
    double mFilterDepth = 0.0;
    double mModWheel = 0.0;
    double mModAmount = 0.0;

    Crescendo mCrescendo;
    CrescendoSwell mSharedSwell;
};

} // namespace Kestavo::Processor
