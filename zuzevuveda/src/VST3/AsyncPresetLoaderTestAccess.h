#pragma once

#include "VST3/AsyncPresetLoader.h"

#include <cstddef>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/** The tests' peer of the loader: what they reach of it that the product never touches. */
class AsyncPresetLoaderTestAccess
{
public:
    /** Requests waiting in the ring. */
    static size_t GetQueuedCount(const AsyncPresetLoader& loader)
    {
        return loader.GetQueuedCount();
    }

    /** The timing label of the last load step ("Load '<name>' Step 1 Async"). */
    static std::string GetLastStepLabel(const AsyncPresetLoader& loader)
    {
        return loader.GetLastStepLabel();
    }

    /** While set, the worker holds before it takes the ring, so that requests queue. */
    static void HoldWorker(AsyncPresetLoader& loader, bool hold) { loader.HoldWorker(hold); }
};
} // namespace Kestavo::ZuzevuvEda
