#pragma once

// The upper section's keys over a stretch of samples, many keys at once: the envelope and
// crescendo steps, the velocity gain's ramp and the three velocity low-passes of each key, laid
// out structure-of-arrays by the keys' list positions. Each vector of keys runs the whole stretch
// with its states in registers; the keys are independent, so the order of the loops changes no
// bit. Every lane performs the operations of the one-key form in the same order and no fused
// multiply-add is ever used, so each wider form returns exactly the scalar form's bits on every
// machine. The wider forms run a stretch in which no stage moves on (the common case: keys held,
// swells falling) without the steps that would move one, and run it again in full when the last
// levels show that a stage would have moved. The widest form the processor supports is chosen once
// at load time, as ToneBatchKernel does.

namespace Kestavo::Processor
{

class KeyLaneKernel
{
public:
    // Every array is padded to a multiple of this many lanes; the padding lanes are computed too
    // (their results mean nothing).
    static constexpr int kLanePadding = 4;

    // The longest stretch.
    static constexpr int kMaxFrames = 32;

    // The most keys of a call, and the lanes of each output's rows (whatever the count, so that
    // the outputs lie at fixed distances).
    static constexpr int kMaxCount = 128;
    static constexpr int kRowLanes = kMaxCount;

    // Stages as doubles, so that the lanes compare them in vector registers: EnvelopeStage Idle,
    // Attack, Sustain, Release and CrescendoStage Idle, Rising, Falling.
    static constexpr double kIdle = 0.0;
    static constexpr double kAttack = 1.0;
    static constexpr double kSustain = 2.0;
    static constexpr double kRelease = 3.0;
    static constexpr double kRising = 1.0;
    static constexpr double kFalling = 2.0;

    // The outputs of each key and sample, in this order of the output's rows.
    enum Output
    {
        kStrings8,  // 8' times the key's gain with its crescendo
        kBrass8,    // 8' times the key's gain: written in poly mode only (kStrings8 holds it else)
        kStrings4,  // 4' times the key's gain with its crescendo
        kHumanaOut, // Humana times the key's gain with its crescendo: +0 with the Humana and the
                    // low-passes off, and then not always written
        kOutputCount
    };

    // The keys' states, read and advanced in place, the stretch's tone samples and the outputs.
    struct Stretch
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
        // The tones of sample n in row n of the pools' stretch outputs (a stride of 0 reads the
        // one row every sample): each key's 8' tone after its high-pass and raw (the Humana
        // saw), its Humana pulse and its 4' tone after its high-pass. Every lane, padding too,
        // names a slot of the rows.
        const double* mSawHighPassed;
        const double* mSawOutput;
        int mSawStride;
        const double* mPulseOutput;
        int mPulseStride;
        const int* mSlot8;
        const int* mSlot4;
        const int* mPulseSlot;
        int mFrames; // 1 .. kMaxFrames
        // out: sample n's output o of lane i at mOutput[(o * kRowLanes + i) * kMaxFrames + n],
        // each key's samples side by side; +0 from the sample in which the key's envelope ends
        // (and for keys already idle).
        double* mOutput;
        int mCount; // 0 .. kMaxCount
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

    // The lanes a call computes for count keys, its padding lanes among them.
    static constexpr int PaddedCount(int count)
    {
        return (count + kLanePadding - 1) / kLanePadding * kLanePadding;
    }

    // @thread audio
    static void RunStretch(const Stretch& stretch, const Settings& settings);

    // The reference forms, for tests. Each returns false when this processor cannot run it.
    static bool RunStretchScalar(const Stretch& stretch, const Settings& settings);
    static bool RunStretchSse2(const Stretch& stretch, const Settings& settings);
    static bool RunStretchAvx2(const Stretch& stretch, const Settings& settings);

    // The form RunStretch uses: "avx2", "sse2".
    static const char* SelectedForm();
};

} // namespace Kestavo::Processor
