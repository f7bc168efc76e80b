#include "LadderFilter.h"

namespace Kestavo::Processor
{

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

} // namespace Kestavo::Processor
