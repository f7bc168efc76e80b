#pragma once

// The decoded settings of the ensemble, the two effect slots and the reverb. The engine writes
// them when parameters are set (message-thread set-up or the audio thread's parameter update) and
// the effect units read them on the audio thread; both happen on the thread that drives the
// processor, never concurrently.

namespace Kestavo::Processor
{

struct EffectSettings
{
    // Ensemble.
    double mEnsembleAmount = 0.0; // 0 or 1, ramped over 0.195 s
    bool mEnsembleStereo = false;

    // First slot: 0 phaser, 1 chorus (2 only before the first application).
    int mFx1Type = 2;
    double mFx1Mix = 0.0; // ramped over 0.195 s

    // Phaser: raw normalized rates or ratios (the phaser converts them), feedback and depth.
    double mPhaserRate[2] = {};
    double mPhaserFeedback[2] = {};
    double mPhaserDepth[2] = {};
    double mPhaserDual = 0.0; // 0.0 or 1.0
    bool mPhaserSync = false;
    bool mPhaserDirty = true; // rates, dual mode or sync changed: recompute

    // Chorus.
    double mChorusType = 0.0; // 0, 1 or 2
    double mChorusRate = 0.0; // Hz, 0.04..8.5
    double mChorusAmount = 0.0;
    double mChorusStereoRate = 0.0;
    double mChorusStereoWidth = 0.0;
    double mChorusDelay = 0.0; // seconds, 0..0.025

    // Second slot: 0 analog delay, 1 digital delay (2 only before the first application).
    int mFx2Type = 2;
    double mFx2Mix = 0.0; // ramped over 0.195 s

    // Analog delay.
    double mAnaDelayTime = 0.012; // seconds
    double mAnaDelayFeedback = 0.0;
    double mAnaDelayTone = 0.0;
    bool mAnaDelayDirty = true;
    double mAnaDelayDepth = 0.0;
    double mAnaDelayRate = 0.5; // Hz

    // Digital delay: raw normalized times or ratios (the delay converts them).
    double mDigiDelayTime[2] = {};
    double mDigiDelayFeedback[2] = {};
    double mDigiDelayLink = 0.0; // 0.0 or 1.0
    bool mDigiDelayPingPong = false;
    double mDigiDelayDamping = 0.0;
    bool mDigiDelaySync = false;
    bool mDigiDelayDirty = true;

    // Reverb.
    double mVerbMix = 0.0; // ramped through its own record
    int mVerbModel = -1;   // -1 = none selected
};

} // namespace Kestavo::Processor
