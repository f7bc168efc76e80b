#include "CorvennaInstances.h"

#include <atomic>

namespace Kestavo::Corvenna
{
namespace
{
std::atomic<int32_t> gLiveInstances{0};
} // namespace

void AddLiveInstance()
{
    gLiveInstances.fetch_add(1);
}

void RemoveLiveInstance()
{
    gLiveInstances.fetch_sub(1);
}

int32_t GetLiveInstanceCount()
{
    return gLiveInstances.load();
}
} // namespace Kestavo::Corvenna
