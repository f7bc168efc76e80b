#pragma once

// The four-stage nonlinear ladder filter (VCF) that shapes the bass section.

namespace Kestavo::Processor
{

class LadderFilter
{
public:
    // Rational approximation of tanh(x / 0.052), clamped to [-1, 1].
    static double Saturate(double x);

    void Clear();

    // Every state is zero: a zero input leaves them zero and the output zero.
    bool IsAtRest() const;

    // One sample. stageGain G = 0.052 * (1 - e^(-2 pi fc / sr)), feedback k in 0..4.
    // Returns the last stage's state s3 (before output scaling).
    double Process(double input, double stageGain, double feedback);

private:
    double mStage[4] = {};
    double mSaturated[3] = {};
};

} // namespace Kestavo::Processor
