#pragma once

// One sample of the upper section's keys, many keys at once: the envelope and crescendo steps, the
// velocity gain's ramp and the three velocity low-passes of each key, laid out structure-of-arrays
// by the keys' list positions. Every lane performs the operations of the one-key form in the same
// order and no fused multiply-add is ever used, so each wider form returns exactly the scalar
// form's bits on every machine. The widest form the processor supports is chosen once at load
// time, as ToneBatchKernel does.

namespace Kestavo::Processor
{

class KeyLaneKernel
{
public:
    // Every array is padded to a multiple of this many lanes; the padding lanes are computed too
    // (their results mean nothing).
    static constexpr int kLanePadding = 4;

    // Stages as doubles, so that the lanes compare them in vector registers: EnvelopeStage Idle,
    // Attack, Sustain, Release and CrescendoStage Idle, Rising, Falling.
    static constexpr double kIdle = 0.0;
    static constexpr double kAttack = 1.0;
    static constexpr double kSustain = 2.0;
    static constexpr double kRelease = 3.0;
    static constexpr double kRising = 1.0;
    static constexpr double kFalling = 2.0;

    // The keys' states, read and advanced in place, and this sample's tone inputs and outputs.
    struct Lanes
    {
        double* mStage;          // envelope stage
        double* mLevel;          // envelope level, 0..1
        double* mSwellStage;     // crescendo stage
        double* mSwellLevel;     // crescendo level, 0..1
        double* mVelocityGain;   // ramped towards the response's target gain
        const double* mVelocity; // 0..1
        const double* mLowPassCoefficient;
        double* mLowPass8[2];
        double* mLowPassHumana[2];
        double* mLowPass4[2];
        // This sample's tones, read from the pools' slots: the key's 8' tone after its
        // high-pass and raw (the Humana saw), its Humana pulse and its 4' tone after its
        // high-pass. Every lane, padding too, names a slot of the pool's arrays.
        const double* mSawHighPassed;
        const double* mSawOutput;
        const double* mPulseOutput;
        const int* mSlot8;
        const int* mSlot4;
        const int* mPulseSlot;
        double* mStrings8; // out: 8' times the key's gain with its crescendo
        double* mBrass8;   // out: 8' times the key's gain
        double* mStrings4; // out: 4' times the key's gain with its crescendo
        double* mHumana;   // out: Humana times the key's gain with its crescendo
        int mCount;
    };

    // The per-sample constants of the section.
    struct Settings
    {
        double mAttack;     // envelope rise per sample
        double mRelease;    // envelope fall per sample
        double mSwellRise;  // crescendo rise per sample
        double mSwellDecay; // crescendo fall per sample
        double mSwellDepth; // crescendo depth
        double mGainDepth;  // the response's velocity gain depth
        double mRampCoefficient;
        bool mPolyMode; // the key's own crescendo on the strings
        bool mLowPass;  // the velocity low-passes colour the tones
        bool mHumanaOn; // the pulse and saw make the Humana
    };

    // @thread audio
    static void Run(const Lanes& lanes, const Settings& settings);

    // The reference forms, for tests. Each returns false when this processor cannot run it.
    static bool RunScalar(const Lanes& lanes, const Settings& settings);
    static bool RunSse2(const Lanes& lanes, const Settings& settings);
    static bool RunAvx2(const Lanes& lanes, const Settings& settings);

    // The form Run uses: "avx2", "sse2".
    static const char* SelectedForm();
};

} // namespace Kestavo::Processor
