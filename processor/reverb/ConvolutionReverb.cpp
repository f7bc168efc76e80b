#include "reverb/ConvolutionReverb.h"

#include "DenormalGuard.h"
#include "reverb/ImpulseResponseSlot.h"
#include "reverb/StageFilterCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>
#include <xmmintrin.h>

namespace Kestavo::Processor
{
namespace
{

constexpr int kRingFrames = 32768;   // audio <-> worker rings; about 0.7 s at 48 kHz
constexpr int kMaxStageBlock = 4096; // N/2 of the largest stage (8192 points)
constexpr int kNearTailBlock = ConvolutionReverb::kNearTailFftSize / 2;
constexpr std::chrono::microseconds kSpinBeforeSleep{200};
constexpr std::chrono::milliseconds kOfflinePreparationLimit{20000};
constexpr int kWorkerNice = -10;
constexpr float kFadeStep = 1.0f / static_cast<float>(ConvolutionReverb::kTailFadeFrames);

void ZeroFrames(float* left, float* right, int n) noexcept
{
    std::memset(left, 0, sizeof(float) * static_cast<std::size_t>(n));
    std::memset(right, 0, sizeof(float) * static_cast<std::size_t>(n));
}

} // namespace

struct ConvolutionReverb::HeadStage
{
    ConvolutionStage stage;
    GrowableBlock input{4096}; // 2 x N/2 floats: the block being gathered
    int fill = 0;
    int stagger = 0;
    FrameFifo output;
};

// One segment of the tail on the worker, fed in blocks of N/2 frames; its output queue starts
// with the segment's offset in silence, so every tail stage's queue is aligned with the input.
struct ConvolutionReverb::TailStage
{
    ConvolutionStage stage;
    GrowableBlock input{4096}; // 2 x N/2 floats: the block being gathered
    int fill = 0;
    FrameFifo output;
};

struct ConvolutionReverb::Layout
{
    std::uint64_t serial = 0;
    bool threaded = false; // built for real-time processing (head + worker tail)

    // Audio side.
    ConvolutionStage direct;
    std::vector<std::unique_ptr<HeadStage>> stages;

    // Worker side: the tail segments (none without a tail) from `tailOffset` on.
    std::vector<std::unique_ptr<TailStage>> tails;
    int tailOffset = 0;
    GrowableBlock tailScratch{4096}; // 2 x kNearTailBlock input + 2 x kMaxStageBlock x 2 output
};

ConvolutionReverb::ConvolutionReverb(bool withWorker)
{
    if (!mScratch.Resize(sizeof(float) * (4 * kChunk + 2 * kMaxStageBlock)) ||
        !mInput.Allocate(kRingFrames) || !mOutput.Allocate(kRingFrames))
    {
        throw std::bad_alloc();
    }
    if (withWorker)
    {
        try
        {
            mWorker = std::thread(&ConvolutionReverb::WorkerMain, this);
            mWorkerRunning = true;
        }
        catch (const std::system_error&)
        {
            // No worker: every layout keeps the whole response in the head.
            mWorkerRunning = false;
        }
    }
}

ConvolutionReverb::~ConvolutionReverb()
{
    if (mWorker.joinable())
    {
        // A preparation in flight is abandoned rather than waited for.
        mStop.store(true, std::memory_order_release);
        Wake();
        mWorker.join();
    }
    // mRegistry frees every layout.
}

void ConvolutionReverb::Wake() noexcept
{
    // Pairs with WorkerSleep: either the worker sees the new count before it sleeps, or this
    // thread sees it sleeping and wakes it.
    mWake.Bump();
    if (mWorkerSleeping.load(std::memory_order_seq_cst))
    {
        mWake.WakeOne();
    }
}

std::unique_ptr<ConvolutionReverb::Layout>
ConvolutionReverb::BuildLayout(const ImpulseResponseSlot& slot, bool threaded, bool share,
                               const std::function<bool()>& cancelled)
{
    try
    {
        auto layout = std::make_unique<Layout>();
        layout->threaded = threaded;
        const int length = slot.Length(0);
        const float* channels[2] = {slot.Samples(0), nullptr};
        int count = 1;
        if (slot.ChannelCount() >= 2 && slot.Length(1) == length && length > 0)
        {
            channels[1] = slot.Samples(1);
            // A stereo response with identical channels is used as a mono one.
            if (std::memcmp(channels[0], channels[1],
                            sizeof(float) * static_cast<std::size_t>(length)) != 0)
            {
                count = 2;
            }
        }
        const int head = length > kHeadLength && threaded ? kHeadLength : length;

        // A model's data at a rate is the same in every engine: its stages' filters are shared
        // read-only (built once per segment). A response of the slot's own gets its own.
        auto prepare = [&](ConvolutionStage& stage, int offset, int take, int size)
        {
            if (cancelled && cancelled())
            {
                return false;
            }
            if (!share || slot.SharedModel() < 0)
            {
                return stage.Prepare(channels, count, length, offset, take, size);
            }
            const StageFilterCache::Key key{
                slot.SharedModel(), slot.SharedRate(), length, count, offset, take, size};
            const auto build = [&] {
                return ConvolutionStage::BuildFilter(channels, count, length, offset, take, size,
                                                     cancelled);
            };
            return stage.Prepare(StageFilterCache::Acquire(key, build));
        };

        // Segment lengths grow with their offset (each at most three times it), so the transform
        // sizes grow with the distance: direct, 128, 512, 2048 (and 8192 for an all-in-head
        // layout).
        int growth = 64;
        int offset = 0;
        int fftLimit = 64;
        int remaining = head;
        do
        {
            const int span = offset == 0 ? 2 * growth : 3 * growth;
            const int take = fftLimit < kTailFftSize && span < remaining ? growth : remaining;
            if (offset == 0)
            {
                if (!prepare(layout->direct, 0, take, 0))
                {
                    return nullptr;
                }
            }
            else
            {
                auto stage = std::make_unique<HeadStage>();
                const int size = std::min(fftLimit, kTailFftSize);
                const int block = size / 2;
                if (!prepare(stage->stage, offset, take, size) ||
                    !stage->input.Resize(sizeof(float) * 2 * static_cast<std::size_t>(block)) ||
                    !stage->output.Allocate(offset + 2 * block + kChunk))
                {
                    return nullptr;
                }
                layout->stages.push_back(std::move(stage));
            }
            remaining -= take;
            offset += take;
            growth = 3 * offset;
            fftLimit = 2 * offset;
        } while (remaining > 0);

        if (length - head > 0)
        {
            // Each segment starts two of its partitions into the response: a whole partition
            // period of lookahead for the worker.
            layout->tailOffset = head;
            const int segments[2][3] = {
                {head, std::min(length, kFarTailOffset) - head, kNearTailFftSize},
                {kFarTailOffset, length - kFarTailOffset, kTailFftSize},
            };
            for (const auto& [segmentOffset, segmentLength, size] : segments)
            {
                if (segmentLength <= 0)
                {
                    continue;
                }
                auto tail = std::make_unique<TailStage>();
                const int block = size / 2;
                if (!prepare(tail->stage, segmentOffset, segmentLength, size) ||
                    !tail->input.Resize(sizeof(float) * 2 * static_cast<std::size_t>(block)) ||
                    !tail->output.Allocate(segmentOffset + 2 * block + kMaxStageBlock))
                {
                    return nullptr;
                }
                layout->tails.push_back(std::move(tail));
            }
            if (!layout->tailScratch.Resize(sizeof(float) * 2 *
                                            (kNearTailBlock + 2 * kMaxStageBlock)))
            {
                return nullptr;
            }
        }
        PrimeHead(*layout);
        return layout;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

bool ConvolutionReverb::Register(std::unique_ptr<Layout> layout) noexcept
{
    try
    {
        std::lock_guard<std::mutex> lock(mRegistryMutex);
        mRegistry.push_back(std::move(layout));
        return true;
    }
    catch (...)
    {
        return false; // the layout goes with `layout`
    }
}

void ConvolutionReverb::Unregister(Layout* layout)
{
    std::lock_guard<std::mutex> lock(mRegistryMutex);
    const auto found = std::find_if(mRegistry.begin(), mRegistry.end(),
                                    [layout](const auto& owned) { return owned.get() == layout; });
    if (found != mRegistry.end())
    {
        mRegistry.erase(found);
    }
}

void ConvolutionReverb::PrimeHead(Layout& layout) noexcept
{
    layout.direct.Clear();
    const std::size_t count = layout.stages.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        HeadStage& head = *layout.stages[i];
        head.stage.Clear();
        // Stages between the first and the last start N/8 samples into a block, so their
        // transforms fall in different engine blocks; the output is advanced by the same amount.
        head.stagger = i + 1 < count ? head.stage.FftSize() / 8 : 0;
        std::memset(head.input.Data(), 0, head.input.Size());
        head.fill = head.stagger;
        head.output.Clear();
        head.output.PushSilence(head.stage.Offset() - head.stagger);
    }
}

void ConvolutionReverb::BumpEpoch() noexcept
{
    ++mEpoch;
    mTailAcked = false;
    mTailClock = 0;
    mTailGain = 1.0f;
    mTailLate = false;
    // Seqlock: an odd sequence marks the record as being written.
    const std::uint64_t sequence = mSequence.load(std::memory_order_relaxed);
    mSequence.store(sequence + 1, std::memory_order_relaxed);
    mEpochRecord.store(mEpoch, std::memory_order_release);
    mEpochLayout.store(mCurrent, std::memory_order_release);
    mInputStart = mInput.WriteIndex();
    mEpochStart.store(mInputStart, std::memory_order_release);
    mSequence.store(sequence + 2, std::memory_order_release);
    Wake();
}

void ConvolutionReverb::Retire(Layout* layout) noexcept
{
    if (layout == nullptr)
    {
        return;
    }
    const std::uint32_t write = mRetireWrite.load(std::memory_order_relaxed);
    if (write - mRetireRead.load(std::memory_order_acquire) < kRetireCapacity)
    {
        mRetired[write % kRetireCapacity].store(layout, std::memory_order_relaxed);
        mRetireWrite.store(write + 1, std::memory_order_release);
    }
    // Otherwise the layout stays registered until destruction.
}

void ConvolutionReverb::TryAdopt() noexcept
{
    if (mPublished.load(std::memory_order_relaxed) == nullptr)
    {
        return;
    }
    Layout* layout = mPublished.exchange(nullptr, std::memory_order_acq_rel);
    if (layout == nullptr)
    {
        return;
    }
    if (mWantedSerial != 0 && layout->serial == mWantedSerial)
    {
        Retire(mCurrent);
        mCurrent = layout;
        mWantedSerial = 0;
        PrimeHead(*layout);
        BumpEpoch();
    }
    else
    {
        Retire(layout);
    }
}

int ConvolutionReverb::SelectModel(ImpulseResponseSlot& slot)
{
    // A new model, or new data for this one (a rate change): the other mode's layout is stale.
    Retire(mAlternate);
    mAlternate = nullptr;
    mSelectedSlot = &slot;
    if (mWorkerRunning)
    {
        // Prepared on the worker, so the processing thread never allocates; until the layout is
        // adopted the reverb is silent.
        mRequestThreaded.store(mThreadingAllowed, std::memory_order_relaxed);
        mRequestSlot.store(&slot, std::memory_order_release);
        mWantedSerial = mRequestSerial.fetch_add(1, std::memory_order_acq_rel) + 1;
        Retire(mCurrent);
        mCurrent = nullptr;
        BumpEpoch();
        if (!mThreadingAllowed)
        {
            // Offline rendering may wait: its output must not depend on the preparation time.
            WaitUntilReady(kOfflinePreparationLimit);
        }
        return 0;
    }
    // No worker: prepare here, with the whole response in the head.
    std::unique_ptr<Layout> layout;
    {
        std::lock_guard<std::mutex> lock(mSlotMutex);
        // Maybe on the audio thread: no waiting for another engine's build.
        layout = BuildLayout(slot, false, false);
    }
    Layout* built = layout.get();
    if (layout && !Register(std::move(layout)))
    {
        built = nullptr; // out of memory: silent
    }
    mWantedSerial = 0;
    Retire(mCurrent);
    mCurrent = built;
    BumpEpoch();
    return 0;
}

void ConvolutionReverb::CancelPreparation() noexcept
{
    mCancelledThrough.store(mRequestSerial.load(std::memory_order_acquire),
                            std::memory_order_release);
}

void ConvolutionReverb::Reset() noexcept
{
    if (mCurrent != nullptr)
    {
        PrimeHead(*mCurrent);
        BumpEpoch();
    }
}

void ConvolutionReverb::SetThreadingAllowed(bool allowed)
{
    if (allowed == mThreadingAllowed)
    {
        return;
    }
    mThreadingAllowed = allowed;
    if (mSelectedSlot == nullptr)
    {
        return;
    }
    if (mCurrent != nullptr && mAlternate != nullptr && mAlternate->threaded == allowed)
    {
        // A host switching between real-time and offline processing gets the layout it used
        // before for this model back at once, restarted from silence.
        std::swap(mCurrent, mAlternate);
        PrimeHead(*mCurrent);
        BumpEpoch();
        return;
    }
    Layout* previous = mCurrent;
    mCurrent = nullptr; // kept as the alternate instead of being retired
    SelectModel(*mSelectedSlot);
    mAlternate = previous;
}

bool ConvolutionReverb::IsReady() noexcept
{
    TryAdopt();
    if (mCurrent == nullptr)
    {
        return false;
    }
    return mCurrent->tails.empty() || mAckEpoch.load(std::memory_order_acquire) == mEpoch;
}

bool ConvolutionReverb::WaitUntilReady(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!IsReady())
    {
        const bool failed =
            mWantedSerial != 0 && mFailedSerial.load(std::memory_order_acquire) == mWantedSerial;
        if (failed || std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

std::vector<ConvolutionReverb::StageInfo> ConvolutionReverb::DescribeStages() const
{
    std::vector<StageInfo> stages;
    if (mCurrent == nullptr)
    {
        return stages;
    }
    stages.push_back({0, 0, mCurrent->direct.Length(), mCurrent->direct.SharedFilter()});
    for (const auto& head : mCurrent->stages)
    {
        stages.push_back({head->stage.FftSize(), head->stage.Offset(), head->stage.Length(),
                          head->stage.SharedFilter()});
    }
    for (const auto& tail : mCurrent->tails)
    {
        stages.push_back({tail->stage.FftSize(), tail->stage.Offset(), tail->stage.Length(),
                          tail->stage.SharedFilter()});
    }
    return stages;
}

void ConvolutionReverb::HoldTail(bool held) noexcept
{
    if (held && mWorkerRunning && mCurrent != nullptr && !mCurrent->tails.empty())
    {
        // Deterministic for the test: everything the worker can do with the input so far is done.
        const std::uint64_t given = mInput.WriteIndex();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        Wake();
        while (mCaughtUp.load(std::memory_order_acquire) < given &&
               std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    // Stored before any later input is published (the ring's write index is a release store),
    // so the worker, which reads the index before this flag, never works on input given after
    // the hold began.
    mTailHeld.store(held, std::memory_order_release);
    if (!held)
    {
        Wake();
    }
}

void ConvolutionReverb::Process(const float* inL, const float* inR, int n, float* outL,
                                float* outR) noexcept
{
    TryAdopt();
    if (mCurrent == nullptr)
    {
        ZeroFrames(outL, outR, n);
        return;
    }
    for (int done = 0; done < n;)
    {
        const int chunk = std::min(kChunk, n - done);
        ProcessChunk(inL + done, inR + done, chunk, outL + done, outR + done);
        done += chunk;
    }
}

void ConvolutionReverb::ProcessChunk(const float* inL, const float* inR, int n, float* outL,
                                     float* outR) noexcept
{
    if (mInputOverflowed)
    {
        // The worker has not made room since the input overflowed: the reverb stays silent and
        // computes nothing (a restart per chunk would clear the whole head each time) until the
        // chunk that fits, which starts again from silence.
        if (mInput.Free() < n)
        {
            ZeroFrames(outL, outR, n);
            return;
        }
        mInputOverflowed = false;
        Reset();
    }
    Layout& layout = *mCurrent;
    float* sumL = mScratch.As<float>();
    float* sumR = sumL + kChunk;
    float* stageL = sumR + kChunk;
    float* stageR = stageL + kMaxStageBlock;

    layout.direct.ProcessDirect(inL, inR, n, sumL, sumR);
    for (const auto& head : layout.stages)
    {
        const int block = head->stage.BlockSize();
        float* in0 = head->input.As<float>();
        float* in1 = in0 + block;
        for (int done = 0; done < n;)
        {
            const int take = std::min(n - done, block - head->fill);
            std::memcpy(in0 + head->fill, inL + done,
                        sizeof(float) * static_cast<std::size_t>(take));
            std::memcpy(in1 + head->fill, inR + done,
                        sizeof(float) * static_cast<std::size_t>(take));
            head->fill += take;
            done += take;
            if (head->fill == block)
            {
                head->stage.ProcessBlock(in0, in1, stageL, stageR);
                head->output.Push(stageL, stageR, block);
                head->fill = 0;
            }
        }
        // The stage's offset covers its block, so n frames are always ready.
        head->output.PopAdd(sumL, sumR, n);
    }

    const bool hasTail = !layout.tails.empty();
    const std::uint64_t inputAt = mInput.WriteIndex() - mInputStart;
    if (hasTail && !mInput.Push(inL, inR, n))
    {
        // The worker is far behind: start again from silence rather than lose alignment.
        Reset();
        mInputOverflowed = hasTail;
        ZeroFrames(outL, outR, n);
        return;
    }

    // The chunk's head sums are its output (the scratch keeps input and output apart, which may
    // be the same buffers).
    std::memcpy(outL, sumL, sizeof(float) * static_cast<std::size_t>(n));
    std::memcpy(outR, sumR, sizeof(float) * static_cast<std::size_t>(n));
    if (hasTail)
    {
        // The worker starts a block of the near tail every kNearTailBlock input frames.
        constexpr auto kBlock = static_cast<std::uint64_t>(kNearTailBlock);
        if (inputAt / kBlock != (inputAt + static_cast<unsigned>(n)) / kBlock)
        {
            Wake();
        }
        AddTail(n, outL, outR);
    }
}

int ConvolutionReverb::TailFramesReady(int& silent) noexcept
{
    // Frames from the tail clock on: `silent` ones known to be silent before the worker has
    // followed the epoch (the tail starts at its offset into the response), or the return value
    // of delivered ones once it has. Delivered frames whose time has passed are dropped.
    silent = 0;
    if (!mTailAcked)
    {
        if (mAckEpoch.load(std::memory_order_acquire) != mEpoch)
        {
            const auto offset = static_cast<std::uint64_t>(mCurrent->tailOffset);
            silent = mTailClock < offset ? static_cast<int>(offset - mTailClock) : 0;
            return 0;
        }
        mOutputStart = mAckOutputStart.load(std::memory_order_acquire);
        mTailAcked = true;
    }
    const std::uint64_t at = mOutputStart + mTailClock;
    const std::uint64_t written = mOutput.WriteIndex();
    if (mOutput.ReadIndex() < at)
    {
        mOutput.SkipTo(std::min(at, written));
    }
    return written > at ? static_cast<int>(std::min<std::uint64_t>(written - at, kRingFrames)) : 0;
}

int ConvolutionReverb::WaitForTail(int wanted, int& silent) noexcept
{
    // Only with a wait budget (checks of the exact output): spin first, then sleep on the
    // worker's progress counter so a busy machine gives it the core.
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + mTailWaitBudget;
    int available = TailFramesReady(silent);
    while (available + silent < wanted)
    {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
        {
            break;
        }
        if (now - start < kSpinBeforeSleep)
        {
            for (int spin = 0; spin < 64; ++spin)
            {
                _mm_pause();
            }
        }
        else
        {
            mAudioWaiting.store(true, std::memory_order_seq_cst);
            const std::uint32_t seen = mTailProgress.Load();
            if (TailFramesReady(silent) + silent < wanted)
            {
                mTailProgress.WaitWhile(
                    seen, std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now));
            }
            mAudioWaiting.store(false, std::memory_order_relaxed);
        }
        available = TailFramesReady(silent);
    }
    return available;
}

void ConvolutionReverb::AddTail(int n, float* outL, float* outR) noexcept
{
    int silent = 0;
    int available = TailFramesReady(silent);
    if (mTailWaitBudget.count() > 0 && mWorkerRunning && available + silent < n + kTailFadeFrames)
    {
        Wake();
        available = WaitForTail(n + kTailFadeFrames, silent);
    }
    if (available >= n + kTailFadeFrames && mTailGain == 1.0f)
    {
        // On time, as almost always.
        mOutput.PopAdd(outL, outR, n);
        mTailClock += static_cast<unsigned>(n);
        mTailLate = false;
        return;
    }
    // The tail share fades out while fewer than kTailFadeFrames delivered frames are left, is
    // missing from late frames and fades in again over delivered ones.
    std::int64_t late = 0;
    std::int64_t episodes = 0;
    for (int i = 0; i < n; ++i)
    {
        if (i < silent)
        {
            continue; // silent whatever the gain
        }
        if (i >= available)
        {
            ++late;
            if (!mTailLate)
            {
                ++episodes;
                mTailLate = true;
            }
            mTailGain = 0.0f;
            continue;
        }
        mTailLate = false;
        mTailGain = available - i > kTailFadeFrames ? std::min(1.0f, mTailGain + kFadeStep)
                                                    : std::max(0.0f, mTailGain - kFadeStep);
        float left = 0.0f;
        float right = 0.0f;
        mOutput.Peek(i, left, right);
        outL[i] += left * mTailGain;
        outR[i] += right * mTailGain;
    }
    if (available > 0)
    {
        mOutput.Pop(nullptr, nullptr, std::min(available, n));
    }
    mTailClock += static_cast<unsigned>(n);
    if (late > 0)
    {
        // One writer (this thread): plain stores keep the audio path free of locked operations.
        mLateFrames.store(mLateFrames.load(std::memory_order_relaxed) + late,
                          std::memory_order_relaxed);
        mLateEpisodes.store(mLateEpisodes.load(std::memory_order_relaxed) + episodes,
                            std::memory_order_relaxed);
    }
}

void ConvolutionReverb::ReportTailProgress() noexcept
{
    mTailProgress.Bump();
    if (mAudioWaiting.load(std::memory_order_seq_cst))
    {
        mTailProgress.WakeOne();
    }
}

void ConvolutionReverb::WorkerMain()
{
    // Denormals would slow the tail's decaying products by orders of magnitude.
    const DenormalGuard denormalGuard;
    pthread_setname_np(pthread_self(), "veltrane-verb");
    // Above normal within the ordinary scheduling class where the system allows it (the
    // process may raise its threads' weight): other work of the machine then rarely delays it
    // past its partition period of lookahead. Never a real-time class: a worker above the audio
    // thread's priority, woken onto its core, would preempt it for a whole partition's work when
    // the host runs it as an ordinary thread.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kWorkerNice);
    std::vector<Layout*> doomed;
    doomed.reserve(kRetireCapacity);
    while (true)
    {
        const std::uint32_t seen = mWake.Load();
        if (mStop.load(std::memory_order_acquire))
        {
            break;
        }
        // Order matters: layouts retired before the epoch record is read can't be the record's.
        std::uint32_t read = mRetireRead.load(std::memory_order_relaxed);
        const std::uint32_t write = mRetireWrite.load(std::memory_order_acquire);
        for (; read != write; ++read)
        {
            doomed.push_back(mRetired[read % kRetireCapacity].load(std::memory_order_relaxed));
        }
        mRetireRead.store(read, std::memory_order_release);

        const std::uint64_t inputLimit = mInput.WriteIndex();
        WorkerFollowEpoch();
        for (Layout* layout : doomed)
        {
            if (layout != mWorkerLayout)
            {
                Unregister(layout);
            }
        }
        doomed.clear();
        // Built after the retired layouts are gone, so a model or rate change holds one layout's
        // memory at a time rather than two.
        WorkerBuild();
        WorkerRunTail(inputLimit);
        WorkerSleep(seen);
    }
}

void ConvolutionReverb::WorkerSleep(std::uint32_t seen) noexcept
{
    mWorkerSleeping.store(true, std::memory_order_seq_cst);
    if (mWake.Load() == seen)
    {
        // Returns at once when the count moved on meanwhile; spurious returns only cost a pass.
        mWake.WaitWhile(seen);
    }
    mWorkerSleeping.store(false, std::memory_order_relaxed);
}

void ConvolutionReverb::WorkerBuild()
{
    const std::uint64_t serial = mRequestSerial.load(std::memory_order_acquire);
    if (serial == mBuiltSerial)
    {
        return;
    }
    ImpulseResponseSlot* slot = mRequestSlot.load(std::memory_order_acquire);
    const bool threaded = mRequestThreaded.load(std::memory_order_relaxed);
    mBuiltSerial = serial;
    // A layout published for an earlier request is never adopted now (the processing side wants
    // this serial): it goes before the new one is built. Taken by the exchange, it cannot be
    // adopted meanwhile; one the processing side took first reaches the retired ones.
    if (Layout* stale = mPublished.exchange(nullptr, std::memory_order_acq_rel))
    {
        Unregister(stale);
    }
    if (slot == nullptr)
    {
        return;
    }
    // A destruction or a rate change (CancelPreparation) abandons the build instead of waiting
    // for it; the processing side asks again after a rate change.
    const auto cancelled = [this, serial]
    {
        return mStop.load(std::memory_order_acquire) ||
               mCancelledThrough.load(std::memory_order_acquire) >= serial;
    };
    std::unique_ptr<Layout> layout;
    {
        std::lock_guard<std::mutex> lock(mSlotMutex);
        if (cancelled())
        {
            mAbandoned.fetch_add(1, std::memory_order_acq_rel);
            return;
        }
        // A model made on demand is made here, off the audio thread; one that cannot be made
        // leaves the slot empty, as a model that failed at the rate change.
        slot->Resolve();
        layout = BuildLayout(*slot, threaded, true, cancelled);
    }
    if (!layout && cancelled())
    {
        mAbandoned.fetch_add(1, std::memory_order_acq_rel);
        return;
    }
    if (!layout)
    {
        mFailedSerial.store(serial, std::memory_order_release); // out of memory: stays silent
        return;
    }
    layout->serial = serial;
    Layout* built = layout.get();
    if (!Register(std::move(layout)))
    {
        mFailedSerial.store(serial, std::memory_order_release);
        return;
    }
    if (Layout* unused = mPublished.exchange(built, std::memory_order_acq_rel))
    {
        Unregister(unused); // never taken by the audio thread
    }
}

void ConvolutionReverb::WorkerFollowEpoch()
{
    if (mTailHeld.load(std::memory_order_acquire))
    {
        return;
    }
    std::uint64_t epoch = 0;
    Layout* layout = nullptr;
    std::uint64_t start = 0;
    while (true)
    {
        const std::uint64_t before = mSequence.load(std::memory_order_acquire);
        if ((before & 1) != 0)
        {
            std::this_thread::yield();
            continue;
        }
        epoch = mEpochRecord.load(std::memory_order_acquire);
        layout = mEpochLayout.load(std::memory_order_acquire);
        start = mEpochStart.load(std::memory_order_acquire);
        if (mSequence.load(std::memory_order_relaxed) == before)
        {
            break;
        }
    }
    if (epoch == mWorkerEpoch)
    {
        return;
    }
    mWorkerEpoch = epoch;
    mWorkerLayout = layout;
    // Input before the epoch's start belongs to the previous state; output written before now is
    // stale for the audio thread.
    mInput.SkipTo(start);
    const std::uint64_t outputStart = mOutput.WriteIndex();
    if (layout != nullptr)
    {
        for (const auto& tail : layout->tails)
        {
            tail->stage.Clear();
            tail->fill = 0;
            tail->output.Clear();
            // Each segment begins at its offset into the response.
            tail->output.PushSilence(tail->stage.Offset());
        }
    }
    if (layout != nullptr && !layout->tails.empty())
    {
        // The silent start goes out before the acknowledgement: the audio thread never finds
        // the epoch followed without frames ahead.
        WorkerFlush();
    }
    mAckOutputStart.store(outputStart, std::memory_order_release);
    mAckEpoch.store(epoch, std::memory_order_release);
    ReportTailProgress();
}

void ConvolutionReverb::WorkerFlush()
{
    // The tail frames every segment has delivered, summed, go to the audio thread.
    Layout& layout = *mWorkerLayout;
    int frames = mOutput.Free();
    for (const auto& tail : layout.tails)
    {
        frames = std::min(frames, tail->output.Available());
    }
    if (frames <= 0)
    {
        return;
    }
    float* sumL = layout.tailScratch.As<float>() + 2 * kNearTailBlock + 2 * kMaxStageBlock;
    float* sumR = sumL + kMaxStageBlock;
    for (int done = 0; done < frames;)
    {
        const int step = std::min(frames - done, kMaxStageBlock);
        ZeroFrames(sumL, sumR, step);
        for (const auto& tail : layout.tails)
        {
            tail->output.PopAdd(sumL, sumR, step);
        }
        mOutput.Push(sumL, sumR, step);
        done += step;
    }
    ReportTailProgress();
}

void ConvolutionReverb::WorkerRunTail(std::uint64_t inputLimit)
{
    Layout* layout = mWorkerLayout;
    if (layout == nullptr || layout->tails.empty() || mTailHeld.load(std::memory_order_acquire))
    {
        return;
    }
    float* pieceL = layout->tailScratch.As<float>();
    float* pieceR = pieceL + kNearTailBlock;
    float* outL = pieceR + kNearTailBlock;
    float* outR = outL + kMaxStageBlock;
    while (mInput.ReadIndex() < inputLimit)
    {
        // Pieces never straddle a block boundary of any segment.
        int take = static_cast<int>(
            std::min<std::uint64_t>(inputLimit - mInput.ReadIndex(), kNearTailBlock));
        for (const auto& tail : layout->tails)
        {
            take = std::min(take, tail->stage.BlockSize() - tail->fill);
        }
        mInput.Pop(pieceL, pieceR, take);
        const auto bytes = sizeof(float) * static_cast<std::size_t>(take);
        bool delivered = false;
        for (const auto& tail : layout->tails)
        {
            const int block = tail->stage.BlockSize();
            float* in0 = tail->input.As<float>();
            float* in1 = in0 + block;
            std::memcpy(in0 + tail->fill, pieceL, bytes);
            std::memcpy(in1 + tail->fill, pieceR, bytes);
            tail->fill += take;
            if (tail->fill == block)
            {
                tail->stage.ProcessBlock(in0, in1, outL, outR);
                tail->output.Push(outL, outR, block);
                tail->fill = 0;
                delivered = true;
            }
        }
        if (delivered)
        {
            WorkerFlush();
        }
    }
    mCaughtUp.store(inputLimit, std::memory_order_release);
}

} // namespace Kestavo::Processor
