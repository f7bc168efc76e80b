/*
 * Collects discarded engine places under a mutex and destroys them in batches on the worker
 * thread.
 */
#include "KestavoProcessor/PluginGC.h"

#include "CTiming.h"

namespace Kestavo::ZuzevuvEda
{
PluginGC::PluginGC()
    : WorkerThread<PluginGC>(*this, &PluginGC::Execute)
{
    mGarbage.reserve(10);
    mDestroying.reserve(10);
    Start(kThreadName);
}

PluginGC::~PluginGC()
{
    // The thread must end here, before the vectors and the mutex that Execute uses are destroyed.
    Stop();
}

void PluginGC::Collect(PluginSlot&& place)
{
    if (!place.HasEngine())
    {
        place.Clear();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mGarbageMutex);
        mGarbage.push_back(std::move(place));
    }
    Wake();
}

std::size_t PluginGC::GetPendingCount() const
{
    std::lock_guard<std::mutex> lock(mGarbageMutex);
    return mGarbage.size();
}

void PluginGC::Execute()
{
    CTiming timing("PluginGC::Execute ", "timing", LogLevel::Notice);
    {
        std::lock_guard<std::mutex> lock(mGarbageMutex);
        // mDestroying is empty after each pass, so the swap leaves mGarbage empty with its
        // reserved room.
        mDestroying.swap(mGarbage);
    }
    // Engine destructors may take long: Collect is not held up meanwhile.
    const std::size_t count = mDestroying.size();
    mDestroying.clear();
    mDestroyed.fetch_add(count);
}
} // namespace Kestavo::ZuzevuvEda
