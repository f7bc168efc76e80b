#pragma once
// The crescendo: at the start of a phrase the level dips by the crescendo depth within 3.3 ms and
// swells back over about a second. Each upper key has its own swell (poly mode); the shared swell
// of the phrase shapes the strings and the bass otherwise.

#include "KeyEnvelope.h"

#include <cmath>

namespace Kestavo::Processor
{

enum class CrescendoStage
{
    Idle,
    Rising,
    Falling
};

// The dip's own level: it rises to 1 in 3.3 ms, then falls back to 0 over 0.9 s.
struct CrescendoSwell
{
    CrescendoStage mStage = CrescendoStage::Idle;
    double mLevel = 0.0;
};

class Crescendo
{
public:
    // @thread message
    void SetSampleRate(double sampleRate)
    {
        mRise = ShortRampCoefficient(sampleRate);
        mDecay = 1.0 / (0.9 * sampleRate + 1.0);
    }

    // Crescendo value 0..1: a dip of up to 60 dB.
    void SetDepthFromValue(float v)
    {
        mDepth =
            1.0 - std::pow(10.0, -60.0 * static_cast<double>(v) * static_cast<double>(v) / 20.0);
    }

    // The dip as a share of the level, 0..1 (ramped by the parameter code).
    double& Depth() { return mDepth; }

    double GetDepth() const { return mDepth; }

    // The swell's rise and fall per sample (for the key lanes, which step many swells at once).
    double GetRise() const { return mRise; }

    double GetDecay() const { return mDecay; }

    // A new phrase: the swell starts rising, from 0 unless it is still running. Without depth it
    // stops.
    void StartSwell(CrescendoSwell& swell) const
    {
        if (mDepth > 0.0)
        {
            if (swell.mStage == CrescendoStage::Idle)
            {
                swell.mLevel = 0.0;
            }
            swell.mStage = CrescendoStage::Rising;
        }
        else
        {
            swell.mStage = CrescendoStage::Idle;
        }
    }

    // Advances the swell one sample and returns the gain it gives: 1 - level * depth.
    double Step(CrescendoSwell& swell) const
    {
        switch (swell.mStage)
        {
            case CrescendoStage::Rising:
                swell.mLevel = RiseTowardsOne(swell.mLevel, mRise);
                if (swell.mLevel >= 1.0)
                {
                    swell.mStage = CrescendoStage::Falling;
                    swell.mLevel = 1.0;
                }
                break;
            case CrescendoStage::Falling:
                swell.mLevel = FallTowardsZero(swell.mLevel, mDecay);
                if (swell.mLevel <= 0.0)
                {
                    swell.mStage = CrescendoStage::Idle;
                    swell.mLevel = 0.0;
                    return 1.0;
                }
                break;
            case CrescendoStage::Idle:
                return 1.0;
        }
        return 1.0 - swell.mLevel * mDepth;
    }

    // Step for each of `frames` samples into gains, the swell's state in locals.
    void StepStretch(CrescendoSwell& swell, double* gains, int frames) const
    {
        CrescendoSwell s = swell;
        for (int n = 0; n < frames; ++n)
        {
            gains[n] = Step(s);
        }
        swell = s;
    }

private:
    double mDepth = 0.0;
    double mRise = 0.0;  // per sample, 3.3 ms
    double mDecay = 0.0; // per sample, 0.9 s
};

} // namespace Kestavo::Processor
