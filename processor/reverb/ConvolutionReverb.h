#pragma once

#include "reverb/ConvolutionStage.h"
#include "reverb/FrameFifo.h"
#include "reverb/FutexCounter.h"
#include "reverb/SpscFrameRing.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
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
 * worker thread in 8192-point partitions. Each tail output block is the older partitions' share,
 * which the worker computes a whole partition period ahead, plus the newest input block's share,
 * which can only start once that block is complete. Its output frame j needs just j + 1 products,
 * so the audio thread adds it directly for the first kTakeoverFrames frames of every block, and the
 * worker's transforms fall due that much later. When the worker is late even so (a busy machine),
 * the audio thread takes over further frames, up to kTakeoverLimit, after the wait budget.
 *
 * Threads: Process, SelectModel, Reset and SetThreadingAllowed are called by the processing side
 * (the audio thread, or the set-up thread while processing is stopped), never concurrently. The
 * audio thread never locks or allocates in real-time mode: it talks to the worker through lock-free
 * rings and atomics, wakes it only at partition boundaries, and waits for a late tail at most the
 * wait budget before computing the newest share itself or falling behind by the missing frames
 * (nothing is dropped). New models are prepared on the worker and switched in when ready;
 * meanwhile, and after every Reset, the reverb starts again from silence, without waiting.
 *
 * Without real-time processing (offline rendering) the whole response is computed in the head on
 * the calling thread, and SelectModel waits for the worker's preparation. Without a worker the
 * calling thread also prepares.
 */
class ConvolutionReverb
{
public:
    static constexpr int kHeadLength = 4096;
    static constexpr int kTailFftSize = 8192;
    static constexpr std::chrono::microseconds kTailWaitBudget{100};
    /** Tail output frames per block whose newest share the audio thread always computes. */
    static constexpr int kTakeoverFrames = 512;
    /** How far into a tail output block the audio thread computes it when the worker is late. */
    static constexpr int kTakeoverLimit = 2048;

    struct StageInfo
    {
        int fftSize; // 0: direct
        int offset;
        int length;
    };

    /** Starts the worker unless `withWorker` is false (then every layout is all-in-head). */
    explicit ConvolutionReverb(bool withWorker = true);
    ~ConvolutionReverb();

    ConvolutionReverb(const ConvolutionReverb&) = delete;
    ConvolutionReverb& operator=(const ConvolutionReverb&) = delete;

    /** Convolves n frames; output frames not ready yet are zeros. @thread audio */
    void Process(const float* inL, const float* inR, int n, float* outL, float* outR) noexcept;

    /** Switches to the slot's response, starting from silence. Returns the latency (0). With a
        worker the layout is prepared there: in real-time mode a later Process adopts it; offline,
        this call waits for it. @thread audio or set-up */
    int SelectModel(const ImpulseResponseSlot& slot);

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

    /** Held by whoever rewrites slot samples, so no preparation reads them meanwhile.
        @thread set-up */
    std::unique_lock<std::mutex> LockSlots() { return std::unique_lock<std::mutex>(mSlotMutex); }

    /** The stages in use (head, then the tail with its offset). @thread set-up */
    std::vector<StageInfo> DescribeStages() const;

    /** How long the audio thread may wait for a late tail partition before computing its newest
        share itself or falling behind. @thread set-up */
    void SetTailWaitBudget(std::chrono::microseconds budget) noexcept { mTailWaitBudget = budget; }

    /** Frames the reverb is behind through late tails; given back where the wet signal is
        silent. @thread audio or set-up */
    std::int64_t LagFrames() const noexcept { return mLagFrames; }

    /** For tests of the late-tail path. Holding first lets the worker catch up with the input
        given so far (at most a few seconds); then, while held, it computes nothing and follows
        no Reset or model switch, so the tail is late from the next point where the worker's
        frames fall due, for as long as the hold lasts. Releasing wakes the worker to catch up.
        @thread audio (tests only) */
    void HoldTail(bool held) noexcept;

private:
    struct HeadStage;
    struct Layout;

    static constexpr int kChunk = 256;
    static constexpr int kRetireCapacity = 64;

    std::unique_ptr<Layout> BuildLayout(const ImpulseResponseSlot& slot, bool threaded);
    // Takes ownership; false (layout freed) when the registry cannot grow.
    bool Register(std::unique_ptr<Layout> layout) noexcept;
    void Unregister(Layout* layout);
    void PrimeHead(Layout& layout) noexcept;
    void BumpEpoch() noexcept;
    void TryAdopt() noexcept;
    void Retire(Layout* layout) noexcept;
    void RestartTail() noexcept;
    int OlderShareAvailable() noexcept;
    std::uint64_t TailPosition() const noexcept;
    int TailReady(int wanted) noexcept;
    int WaitForTail(int wanted) noexcept;
    void ReclaimLag(Layout& layout) noexcept;
    void ReportTailProgress() noexcept;
    void ProcessChunk(const float* inL, const float* inR, int n, float* outL, float* outR) noexcept;
    void KeepTakeoverInput(Layout& layout, std::uint64_t inputAt, const float* inL,
                           const float* inR, int n) noexcept;
    int NewestShareReady(const Layout& layout, std::uint64_t tailAt, int n) const noexcept;
    bool NewestShareSilent(const Layout& layout, std::uint64_t tailAt) const noexcept;
    void AddNewestShare(const Layout& layout, std::uint64_t tailAt, int n, float* outL,
                        float* outR) noexcept;
    void Wake() noexcept;

    void WorkerMain();
    void WorkerBuild();
    void WorkerFollowEpoch();
    void WorkerRunTail(std::uint64_t inputLimit);
    bool WorkerFlush();
    bool WorkerNearBoundary() const noexcept;
    void WorkerSleep(std::uint32_t seen) noexcept;

    // Shared set-up state.
    std::mutex mSlotMutex;
    mutable std::mutex mRegistryMutex;
    std::vector<std::unique_ptr<Layout>> mRegistry; // owns every layout

    // Processing side.
    Layout* mCurrent = nullptr;
    Layout* mAlternate = nullptr; // the selected model's layout for the other processing mode
    const ImpulseResponseSlot* mSelectedSlot = nullptr;
    std::uint64_t mWantedSerial = 0;
    std::uint64_t mEpoch = 0;
    bool mTailAcked = true;
    bool mThreadingAllowed = true;
    std::int64_t mLagFrames = 0;
    std::uint64_t mInputStart = 0;  // input ring index where the current epoch began
    std::uint64_t mOutputStart = 0; // mOutput index of the current epoch's first tail frame
    std::uint64_t mNewestStart = 0; // mNewest index of the current epoch's first frame
    int mPreAckFrames = 0;          // silent tail frames taken before the worker followed the epoch
    int mOutputSkip = 0;            // of those, frames still to drop from mOutput
    std::int64_t mTakeoverBlock = -1; // tail block whose late newest share this thread computes
    std::chrono::microseconds mTailWaitBudget = kTailWaitBudget;
    GrowableBlock mScratch; // 4 x kChunk head sums + 2 x 4096 stage output

    // Audio thread -> worker.
    std::atomic<std::uint64_t> mRequestSerial{0};
    std::atomic<const ImpulseResponseSlot*> mRequestSlot{nullptr};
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
    FutexCounter mTailProgress;             // bumped when tail frames arrive
    std::atomic<bool> mAudioWaiting{false}; // a request whose preparation ran out of memory
    std::atomic<std::uint64_t> mAckEpoch{0};
    std::atomic<std::uint64_t> mAckOutputStart{0};
    std::atomic<std::uint64_t> mAckNewestStart{0};
    std::atomic<std::uint64_t> mCaughtUp{0}; // input index the worker has fully dealt with
    SpscFrameRing mOutput; // per tail block: the older partitions' share, whole block
    SpscFrameRing mNewest; // per tail block: the newest block's share from kTakeoverFrames on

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
