#pragma once

// The four-stage nonlinear ladder filter (VCF) that shapes the bass section. Process and the
// saturator are always inlined: they run per sample inside the filter section's loops, whose
// wider forms then encode them too, and the states stay in registers from one sample to the next.

#include "VectorLanes.h"

namespace Kestavo::Processor
{

class LadderFilter
{
public:
    // Rational approximation of tanh(x / 0.052), clamped to [-1, 1].
    [[gnu::always_inline]] static double Saturate(double x)
    {
        // The input scale is a multiplication instead of a division per call.
        constexpr double kInverseSaturationLevel = 1.0 / 0.052;
        const double z = x * kInverseSaturationLevel;
        const double z2 = z * z;
        const double z4 = z2 * z2;
        const double z6 = z4 * z2;
        const double t = z * (z6 + 378.0 * z4 + 17325.0 * z2 + 135135.0) /
                         (28.0 * z6 + 3150.0 * z4 + 62370.0 * z2 + 135135.0);
        // std::clamp(t, -1, 1) in the form of a minimum and a maximum, which need no branch.
        const double below = 1.0 < t ? 1.0 : t;
        return -1.0 > below ? -1.0 : below;
    }

    // Saturate on two values at once, each lane with Saturate's operations in their order (the
    // same bits in fewer instructions).
    [[gnu::always_inline]] static void SaturatePair(double a, double b, double& saturatedA,
                                                    double& saturatedB)
    {
        constexpr double kInverseSaturationLevel = 1.0 / 0.052;
        const Double2 one = Double2{} + 1.0;
        const Double2 minusOne = Double2{} - 1.0;
        const Double2 z = Double2{a, b} * kInverseSaturationLevel;
        const Double2 z2 = z * z;
        const Double2 z4 = z2 * z2;
        const Double2 z6 = z4 * z2;
        const Double2 t = z * (z6 + 378.0 * z4 + 17325.0 * z2 + 135135.0) /
                          (28.0 * z6 + 3150.0 * z4 + 62370.0 * z2 + 135135.0);
        const Double2 below = one < t ? one : t;
        const Double2 clamped = minusOne > below ? minusOne : below;
        saturatedA = clamped[0];
        saturatedB = clamped[1];
    }

    void Clear();

    // Every state is zero: a zero input leaves them zero and the output zero.
    bool IsAtRest() const
    {
        return mStage[0] == 0.0 && mStage[1] == 0.0 && mStage[2] == 0.0 && mStage[3] == 0.0 &&
               mSaturated[0] == 0.0 && mSaturated[1] == 0.0 && mSaturated[2] == 0.0;
    }

    // One sample. stageGain G = 0.052 * (1 - e^(-2 pi fc / sr)), feedback k in 0..4.
    // Returns the last stage's state s3 (before output scaling).
    [[gnu::always_inline]] double Process(double input, double stageGain, double feedback)
    {
        const double lastBefore = mStage[3];
        // The input's saturation and that of the last stage's state before this sample at once.
        double c = 0.0;
        double saturatedLast = 0.0;
        SaturatePair(input - feedback * lastBefore, lastBefore, c, saturatedLast);
        // Each stage follows the saturated one before it; the last one's own saturation uses
        // its state before this sample.
        mStage[0] += stageGain * (c - mSaturated[0]);
        mSaturated[0] = Saturate(mStage[0]);
        mStage[1] += stageGain * (mSaturated[0] - mSaturated[1]);
        mSaturated[1] = Saturate(mStage[1]);
        mStage[2] += stageGain * (mSaturated[1] - mSaturated[2]);
        mSaturated[2] = Saturate(mStage[2]);
        mStage[3] += stageGain * (mSaturated[2] - saturatedLast);
        return mStage[3];
    }

private:
    double mStage[4] = {};
    double mSaturated[3] = {};
};

} // namespace Kestavo::Processor
