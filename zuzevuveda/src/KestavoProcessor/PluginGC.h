#pragma once

#include "KestavoProcessor/PluginSlot.h"
#include "Params/WorkerThread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
/**
 * The engine collector: destroys discarded engine places on a thread of its own, named
 * "PluginGC", so that neither the message thread nor the audio thread waits for an engine's
 * destructor. Each wake-up destroys everything collected so far. Stopping (with the object) runs
 * one last pass; places collected after it are destroyed with the object.
 */
class PluginGC : public WorkerThread<PluginGC>
{
public:
    static constexpr const char* kThreadName = "PluginGC";

    /** Starts the thread; throws std::system_error when it cannot. @thread message */
    PluginGC();
    ~PluginGC() override;

    /** Takes the place and wakes the collector; an empty place is dropped at once. @thread any
        but the audio thread (it locks) */
    void Collect(PluginSlot&& place);

    /** Engines the collector has destroyed so far. @thread any */
    std::uint64_t GetDestroyedCount() const { return mDestroyed.load(); }

    /** Places waiting for the next pass. @thread any */
    std::size_t GetPendingCount() const;

private:
    void Execute();

    mutable std::mutex mGarbageMutex;
    std::vector<PluginSlot> mGarbage;
    std::vector<PluginSlot> mDestroying; // the pass's batch, destroyed without the lock
    std::atomic<std::uint64_t> mDestroyed{0};
};
} // namespace Kestavo::ZuzevuvEda
