#pragma once

// The level envelope of a key of the upper section and of the bass voice, and the exponential
// steps it shares with the parameter ramps and the crescendo's swell.

namespace Kestavo::Processor
{

// An exponential step towards 1 aims at kRampOvershoot = 1 / (1 - e^-5) instead of at 1 itself,
// so that the level reaches 1 after five time constants rather than approaching it forever.
inline constexpr double kRampOvershoot = 1.0067836549063043;

// The same idea for a fall towards 0: the step aims at -1 / (e^5 - 1), below 0.
inline constexpr double kReleaseFloor = 0.006783654906304231;

// One step of an exponential rise towards 1; coefficient 0..1 per sample.
inline double RiseTowardsOne(double level, double coefficient)
{
    return level + (kRampOvershoot - level) * coefficient;
}

// One step of an exponential fall towards 0; coefficient 0..1 per sample.
inline double FallTowardsZero(double level, double coefficient)
{
    return level - (level + kReleaseFloor) * coefficient;
}

// The coefficient of the engine's short ramps (3.3 ms): parameter ramps, velocity gains, the
// output gain and the crescendo's rise.
inline double ShortRampCoefficient(double sampleRate)
{
    return 1.0 / (0.0033 * sampleRate + 1.0);
}

enum class EnvelopeStage
{
    Idle,
    Attack,
    Sustain,
    Release
};

struct KeyEnvelope
{
    // Level from which the bass voice's release turns linear.
    static constexpr double kLinearTailLevel = 0.2;

    EnvelopeStage mStage = EnvelopeStage::Idle;
    double mLevel = 0.0; // 0..1

    bool IsSounding() const { return mStage != EnvelopeStage::Idle; }

    // Attack or sustain.
    bool IsHeld() const
    {
        return mStage == EnvelopeStage::Attack || mStage == EnvelopeStage::Sustain;
    }

    // Advances one sample: the attack rises to 1 and holds there, the release falls to 0 and goes
    // idle. attack and release are coefficients per sample. A positive linearTail makes the
    // release fall by that much per sample once the level is below kLinearTailLevel (the bass
    // voice's release); 0 keeps the release exponential to the end (the upper keys').
    void Step(double attack, double release, double linearTail = 0.0)
    {
        switch (mStage)
        {
            case EnvelopeStage::Attack:
                mLevel = RiseTowardsOne(mLevel, attack);
                if (mLevel >= 1.0)
                {
                    mStage = EnvelopeStage::Sustain;
                    mLevel = 1.0;
                }
                break;
            case EnvelopeStage::Sustain:
                mLevel = 1.0;
                break;
            case EnvelopeStage::Release:
                if (linearTail > 0.0 && mLevel < kLinearTailLevel)
                {
                    mLevel -= linearTail;
                }
                else
                {
                    mLevel = FallTowardsZero(mLevel, release);
                }
                if (mLevel <= 0.0)
                {
                    mStage = EnvelopeStage::Idle;
                    mLevel = 0.0;
                }
                break;
            case EnvelopeStage::Idle:
                break;
        }
    }
};

} // namespace Kestavo::Processor
