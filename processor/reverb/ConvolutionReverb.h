#pragma once

#include "reverb/ConvolutionStage.h"
#include "reverb/FrameFifo.h"
#include "reverb/FutexCounter.h"
#include "reverb/SpscFrameRing.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Kestavo::Processor
{

class ImpulseResponseSlot;

/**
 * Exact, zero-latency stereo convolution with the selected impulse response.
 *
 * The first 4096 samples of the response (the head) are convolved on the audio thread: 64 direct
 * taps, then uniformly partitioned FFT stages of 128, 512 and 2048 points whose block boundaries
 * are staggered so their transforms fall in different engine blocks. The rest (the tail) runs on a
 * worker thread: samples 4096 to 8191 in 4096-point partitions, the rest in 8192-point ones. Each
 * tail segment starts two of its partitions into the response, so the worker has a whole
 * partition period (2048 frames, then 4096) between the end of an input block and the first output
 * frame that needs it.
 *
 * The audio thread's cost per block does not depend on the worker: it only adds the tail frames
 * the worker has delivered. When the worker is late even so (a starved machine), the tail share
 * fades out over kTailFadeFrames before the missing frames, those frames play without it, and it
 * fades in again once the worker's frames are back on time; the reverb never falls behind. The
 * late frames and episodes are counted for the message side.
 *
 * Threads: Process, SelectModel, Reset and SetThreadingAllowed are called by the processing side
 * (the audio thread, or the set-up thread while processing is stopped), never concurrently. The
 * audio thread never locks or allocates in real-time mode: it talks to the worker through lock-free
 * rings and atomics and wakes it once per 2048 frames. New models are prepared on the worker and
 * switched in when ready; meanwhile, and after every Reset, the reverb starts again from silence,
 * without waiting.
 *
 * The stages of a layout the worker builds for a model of the bank (read-only data at the engine's
 * rate) take their filters from StageFilterCache, shared with every other engine's layout of that
 * model and rate; only the delay lines and overlaps are the layout's own.
 *
 * Without real-time processing (offline rendering) the whole response is computed in the head on
 * the calling thread, and SelectModel waits for the worker's preparation. Without a worker the
 * calling thread also prepares.
 */
class ConvolutionReverb
{
public:
    static constexpr int kHeadLength = 4096;
    /** The partitions of the tail from kFarTailOffset on, and of an all-in-head layout's last
        stage. */
    static constexpr int kTailFftSize = 8192;
    /** The partitions of the tail's first kHeadLength samples. */
    static constexpr int kNearTailFftSize = 4096;
    static constexpr int kFarTailOffset = 2 * kHeadLength;
    /** Length of the fade of the tail share around frames the worker delivered late. */
    static constexpr int kTailFadeFrames = 64;

    struct StageInfo
    {
        int fftSize; // 0: direct
        int offset;
        int length;
        const ConvolutionStage::Filter* filter = nullptr; // shared by reverbs of the same model
    };

    /** Starts the worker unless `withWorker` is false (then every layout is all-in-head). */
    explicit ConvolutionReverb(bool withWorker = true);
    ~ConvolutionReverb();

    ConvolutionReverb(const ConvolutionReverb&) = delete;
    ConvolutionReverb& operator=(const ConvolutionReverb&) = delete;

    /** Convolves n frames; output frames not ready yet are zeros. @thread audio */
    void Process(const float* inL, const float* inR, int n, float* outL, float* outR) noexcept;

    /** Switches to the slot's response, starting from silence. Returns the latency (0). With a
        worker the layout is prepared there (the worker first makes a slot's on-demand samples):
        in real-time mode a later Process adopts it; offline, this call waits for it. Without a
        worker an on-demand slot plays silence. @thread audio or set-up */
    int SelectModel(ImpulseResponseSlot& slot);

    /** Forgets all input; the reverb restarts from silence. @thread audio or set-up */
    void Reset() noexcept;

    /** Real-time processing allows the worker; a change re-selects the model. @thread audio */
    void SetThreadingAllowed(bool allowed);

    bool IsThreadingAllowed() const noexcept { return mThreadingAllowed; }

    bool HasWorker() const noexcept { return mWorkerRunning; }

    /** True once the selected model is in use and the worker follows it. @thread set-up */
    bool IsReady() noexcept;

    /** Waits, off the audio thread, until IsReady(). @thread set-up (processing stopped) */
    bool WaitUntilReady(std::chrono::milliseconds timeout);

    /** Abandons every preparation requested so far: one the worker is building stops at its
        next stage or partition, one not begun is never built. The reverb stays silent until the
        next SelectModel. A model's on-demand resampling already running still ends first.
        @thread set-up */
    void CancelPreparation() noexcept;

    /** Preparations SelectModel asked the worker for, and those the worker abandoned, since
        construction. @thread any */
    std::uint64_t PreparationRequests() const noexcept
    {
        return mRequestSerial.load(std::memory_order_acquire);
    }

    std::uint64_t AbandonedPreparations() const noexcept
    {
        return mAbandoned.load(std::memory_order_acquire);
    }

    /** Held by whoever rewrites slot samples, so no preparation reads them meanwhile.
        @thread set-up */
    std::unique_lock<std::mutex> LockSlots() { return std::unique_lock<std::mutex>(mSlotMutex); }

    /** The stages in use (head, then the tail with its offset). @thread set-up */
    std::vector<StageInfo> DescribeStages() const;

    /** For checks that need the exact output on a loaded machine: lets the audio thread wait up
        to `budget` for late tail frames. Real-time processing keeps the default, 0: it never
        waits. @thread set-up */
    void SetTailWaitBudget(std::chrono::microseconds budget) noexcept { mTailWaitBudget = budget; }

    /** Frames whose tail share was missing because the worker was late, and the number of
        such episodes, since construction. @thread any */
    std::int64_t LateTailFrames() const noexcept
    {
        return mLateFrames.load(std::memory_order_relaxed);
    }

    std::int64_t LateTailEpisodes() const noexcept
    {
        return mLateEpisodes.load(std::memory_order_relaxed);
    }

    /** For tests of the late-tail path. Holding first lets the worker catch up with the input
        given so far (at most a few seconds); then, while held, it computes nothing and follows
        no Reset or model switch, so the tail is late from the first frame the worker has not
        delivered, for as long as the hold lasts. Releasing wakes the worker to catch up.
        @thread audio (tests only) */
    void HoldTail(bool held) noexcept;

private:
    struct HeadStage;
    struct TailStage;
    struct Layout;

    static constexpr int kChunk = 256;
    static constexpr int kRetireCapacity = 64;

    // `share`: a model's stage filters come from (or go to) StageFilterCache, where the call may
    // wait for another thread's build of them; without, the layout builds its own.
    // `cancelled` is asked between stages and partitions: true abandons the build (null).
    std::unique_ptr<Layout> BuildLayout(const ImpulseResponseSlot& slot, bool threaded, bool share,
                                        const std::function<bool()>& cancelled = {});
    // Takes ownership; false (layout freed) when the registry cannot grow.
    bool Register(std::unique_ptr<Layout> layout) noexcept;
    void Unregister(Layout* layout);
    void PrimeHead(Layout& layout) noexcept;
    void BumpEpoch() noexcept;
    void TryAdopt() noexcept;
    void Retire(Layout* layout) noexcept;
    int TailFramesReady(int& silent) noexcept;
    int WaitForTail(int wanted, int& silent) noexcept;
    void AddTail(int n, float* outL, float* outR) noexcept;
    void ReportTailProgress() noexcept;
    void ProcessChunk(const float* inL, const float* inR, int n, float* outL, float* outR) noexcept;
    void Wake() noexcept;

    void WorkerMain();
    void WorkerBuild();
    void WorkerFollowEpoch();
    void WorkerRunTail(std::uint64_t inputLimit);
    void WorkerFlush();
    void WorkerSleep(std::uint32_t seen) noexcept;

    // Shared set-up state.
    std::mutex mSlotMutex;
    mutable std::mutex mRegistryMutex;
    std::vector<std::unique_ptr<Layout>> mRegistry; // owns every layout

    // Processing side.
    Layout* mCurrent = nullptr;
    Layout* mAlternate = nullptr; // the selected model's layout for the other processing mode
    ImpulseResponseSlot* mSelectedSlot = nullptr;
    std::uint64_t mWantedSerial = 0;
    std::uint64_t mEpoch = 0;
    bool mTailAcked = true;
    bool mThreadingAllowed = true;
    std::uint64_t mInputStart = 0;  // input ring index where the current epoch began
    std::uint64_t mOutputStart = 0; // mOutput index of the current epoch's first tail frame
    std::uint64_t mTailClock = 0;   // tail frames (delivered or not) played in this epoch
    float mTailGain = 1.0f;         // the fade of the tail share around late frames
    bool mTailLate = false;         // the last frame played lacked its tail share
    bool mInputOverflowed = false;  // the worker's input ring was full: silent until it has room
    std::chrono::microseconds mTailWaitBudget{0};
    GrowableBlock mScratch; // 4 x kChunk head sums + 2 x 4096 stage output
    std::atomic<std::int64_t> mLateFrames{0};
    std::atomic<std::int64_t> mLateEpisodes{0};

    // Audio thread -> worker.
    std::atomic<std::uint64_t> mRequestSerial{0};
    std::atomic<ImpulseResponseSlot*> mRequestSlot{nullptr};
    std::atomic<bool> mRequestThreaded{true};
    std::atomic<std::uint64_t> mSequence{0}; // even when the epoch record below is consistent
    std::atomic<std::uint64_t> mEpochRecord{0};
    std::atomic<Layout*> mEpochLayout{nullptr};
    std::atomic<std::uint64_t> mEpochStart{0};
    std::atomic<bool> mTailHeld{false};
    std::array<std::atomic<Layout*>, kRetireCapacity> mRetired{};
    std::atomic<std::uint32_t> mRetireWrite{0};
    std::atomic<std::uint32_t> mRetireRead{0};
    SpscFrameRing mInput;

    // Worker -> audio thread.
    std::atomic<Layout*> mPublished{nullptr};
    std::atomic<std::uint64_t> mFailedSerial{0};
    std::atomic<std::uint64_t> mCancelledThrough{0}; // requests up to this serial are abandoned
    std::atomic<std::uint64_t> mAbandoned{0};
    FutexCounter mTailProgress;             // bumped when tail frames arrive
    std::atomic<bool> mAudioWaiting{false}; // the processing side waits for tail frames
    std::atomic<std::uint64_t> mAckEpoch{0};
    std::atomic<std::uint64_t> mAckOutputStart{0};
    std::atomic<std::uint64_t> mCaughtUp{0}; // input index the worker has fully dealt with
    SpscFrameRing mOutput;                   // the tail frames, from the epoch's first on

    // Worker.
    FutexCounter mWake; // bumped when the worker has work
    std::atomic<bool> mWorkerSleeping{false};
    std::atomic<bool> mStop{false};
    bool mWorkerRunning = false;
    std::thread mWorker;
    std::uint64_t mBuiltSerial = 0;
    std::uint64_t mWorkerEpoch = 0;
    Layout* mWorkerLayout = nullptr;
};

} // namespace Kestavo::Processor
