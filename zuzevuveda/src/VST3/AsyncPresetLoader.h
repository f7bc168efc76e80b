#pragma once

#include "Params/WorkerThread.h"
#include "Preset/PresetLoader.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
class BaseController;

/**
 * The plug-in's preset loader: asynchronous requests wait in a ring of at most 10 and are run on
 * the worker thread "AsyncPresetLoad", the newest request of each part (0 whole preset, 1 and
 * 2 parts) winning, even over a full ring (the waiting requests are coalesced to those that can
 * still win); a request for part 0 supersedes every waiting or running load. A synchronous
 * request throws the waiting ones away, waits until the worker let go, and loads on the caller's
 * thread. The destructor stops and joins the worker.
 */
class AsyncPresetLoader : public JuceKestavoLib::PresetLoader
{
public:
    static constexpr size_t kRingSlots = 11; // holds kRingSlots - 1 requests
    /** "AsyncPresetLoader" as Linux keeps it: 15 characters. */
    static constexpr const char* kThreadName = "AsyncPresetLoad";

    /** Starts the worker; throws std::system_error when it cannot. */
    AsyncPresetLoader(JuceKestavoLib::IPresetManager& manager, BaseController* controller);
    ~AsyncPresetLoader() override;

    /** @thread message (one requesting thread at a time) */
    void RequestLoad(const JuceKestavoLib::PresetLoadRequest& request) override;
    /**
     * Applies a checked preset through the wrapper (under the preset manager's load lock):
     * 0 loaded, 1 failed, 2 abandoned (stopping, cancelled, or superseded by a newer request of
     * the same part or of the whole preset, before or after the values were applied).
     */
    std::int32_t LoadStep(JuceKestavoLib::PresetData& preset,
                          const JuceKestavoLib::PresetLoadRequest& request,
                          JuceKestavoLib::IPresetParamWrapper* wrapper) override;
    /** Stops the worker for good. @thread message */
    void StopLoading() override;

    /**
     * Throws the waiting requests away and returns once the worker let go: a load step it runs
     * meanwhile is abandoned. With the worker idle and nothing waiting it returns at once; else
     * it waits for the worker's signal. Whoever waits for the message thread must not be waited for
     * here (the preset manager lets its own waits go first). @thread message
     */
    void CancelQueued();

    /** True while the worker handles one request. @thread any */
    bool IsLoading() const override { return mLoading.load(); }

    /** Whether the calling thread is a loader's worker thread. */
    static bool IsLoaderThread();

private:
    friend class AsyncPresetLoaderTestAccess;

    /** Requests waiting in the ring. @thread any */
    size_t GetQueuedCount() const;
    /** The timing label of the last load step ("Load '<name>' Step 1 Async"). @thread any */
    std::string GetLastStepLabel() const;
    /** While set, the worker holds before it takes the ring (tests queue behind it). */
    void HoldWorker(bool hold);

    void Execute();
    /** Keeps of the waiting requests only those the worker would load (at most 3). */
    void CoalesceRingLocked();
    bool IsSuperseded(std::int32_t part) const;
    /** The occupied slots a request for a part loads into (part 0: all of them). */
    std::vector<std::uint32_t> SlotsOfPart(std::int32_t part) const;

    bool IsRingEmptyLocked() const { return mReadIndex == mWriteIndex; }

    std::atomic<bool> mLoading{false};
    std::atomic<bool> mCancel{false};
    std::atomic<bool> mInExecute{false}; // the worker is inside its work (or about to leave it)
    std::mutex mCancelMutex;             // orders the worker's clearing of mCancel with the wait
    std::condition_variable mCancelDone;
    std::atomic<bool> mHold{false};
    BaseController* mController;

    mutable std::mutex mRingMutex; // the ring is short and touched briefly by both threads
    std::uint64_t mWriteIndex = 0;
    std::uint64_t mReadIndex = 0;
    std::array<JuceKestavoLib::PresetLoadRequest, kRingSlots> mRing;
    std::string mLastStepLabel; // guarded by mRingMutex

    WorkerThread<AsyncPresetLoader> mWorker{*this, &AsyncPresetLoader::Execute};
};
} // namespace Kestavo::ZuzevuvEda
