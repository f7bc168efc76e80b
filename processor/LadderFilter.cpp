#include "LadderFilter.h"

#include "VectorTargets.h"

#include <algorithm>

namespace Kestavo::Processor
{

namespace
{

// The saturator's input scale: a multiplication instead of a division per call.
constexpr double kInverseSaturationLevel = 1.0 / 0.052;

} // namespace

double LadderFilter::Saturate(double x)
{
    const double z = x * kInverseSaturationLevel;
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double z6 = z4 * z2;
    const double t = z * (z6 + 378.0 * z4 + 17325.0 * z2 + 135135.0) /
                     (28.0 * z6 + 3150.0 * z4 + 62370.0 * z2 + 135135.0);
    return std::clamp(t, -1.0, 1.0);
}

void LadderFilter::Clear()
{
    for (double& s : mStage)
    {
        s = 0.0;
    }
    for (double& t : mSaturated)
    {
        t = 0.0;
    }
}

bool LadderFilter::IsAtRest() const
{
    return mStage[0] == 0.0 && mStage[1] == 0.0 && mStage[2] == 0.0 && mStage[3] == 0.0 &&
           mSaturated[0] == 0.0 && mSaturated[1] == 0.0 && mSaturated[2] == 0.0;
}

VELTRANE_AVX2_CLONES double LadderFilter::Process(double input, double stageGain, double feedback)
{
    const double lastBefore = mStage[3];
    double c = Saturate(input - feedback * lastBefore);
    for (int i = 0; i < 3; ++i)
    {
        mStage[i] += stageGain * (c - mSaturated[i]);
        mSaturated[i] = Saturate(mStage[i]);
        c = mSaturated[i];
    }
    // mSaturated[2] is Saturate(mStage[2]) of this sample.
    mStage[3] += stageGain * (mSaturated[2] - Saturate(lastBefore));
    return mStage[3];
}

} // namespace Kestavo::Processor
