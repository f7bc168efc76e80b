#include "ConvolutionReverb.h"

#include "ImpulseResponseSlot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <linux/futex.h>
#include <new>
#include <pthread.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>
#include <xmmintrin.h>

namespace Kestavo::Processor
{
namespace
{

constexpr int kRingFrames = 32768;    // audio <-> worker rings; about 0.7 s at 48 kHz
constexpr int kHeadSumFrames = 32768; // how far the tail may fall behind before a restart
constexpr int kMaxStageBlock = 4096;  // N/2 of the largest stage (8192 points)
constexpr int kBoundaryFrames = 64;   // "near a partition boundary": within two engine blocks
constexpr std::chrono::microseconds kBoundarySpin{1000};
constexpr std::chrono::microseconds kSpinBeforeSleep{200};
constexpr std::chrono::milliseconds kOfflinePreparationLimit{20000};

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

struct ConvolutionReverb::Layout
{
    std::uint64_t serial = 0;
    bool threaded = false; // built for real-time processing (head + worker tail)

    // Audio side.
    ConvolutionStage direct;
    std::vector<std::unique_ptr<HeadStage>> stages;
    FrameFifo headSums;

    // Worker side.
    std::unique_ptr<ConvolutionStage> tail;
    GrowableBlock tailInput{4096};  // 2 x N/2 floats
    GrowableBlock tailOutput{4096}; // 2 x N/2 floats waiting for room in the output ring
    int tailFill = 0;
    int pendingStart = 0;
    int pendingCount = 0;
    int pendingSilence = 0;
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
        mStop.store(true, std::memory_order_release);
        Wake();
        mWorker.join();
    }
    // mRegistry frees every layout.
}

void ConvolutionReverb::Wake() noexcept
{
    mWake.fetch_add(1, std::memory_order_release);
    mWake.notify_one();
}

std::unique_ptr<ConvolutionReverb::Layout>
ConvolutionReverb::BuildLayout(const ImpulseResponseSlot& slot, bool threaded)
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
                if (!layout->direct.Prepare(channels, count, length, 0, take, 0))
                {
                    return nullptr;
                }
            }
            else
            {
                auto stage = std::make_unique<HeadStage>();
                const int size = std::min(fftLimit, kTailFftSize);
                const int block = size / 2;
                if (!stage->stage.Prepare(channels, count, length, offset, take, size) ||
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
            layout->tail = std::make_unique<ConvolutionStage>();
            const std::size_t bytes = sizeof(float) * 2 * (kTailFftSize / 2);
            if (!layout->tail->Prepare(channels, count, length, head, length - head,
                                       kTailFftSize) ||
                !layout->tailInput.Resize(bytes) || !layout->tailOutput.Resize(bytes))
            {
                return nullptr;
            }
        }
        if (!layout->headSums.Allocate(kHeadSumFrames))
        {
            return nullptr;
        }
        PrimeHead(*layout);
        return layout;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void ConvolutionReverb::Register(std::unique_ptr<Layout> layout)
{
    std::lock_guard<std::mutex> lock(mRegistryMutex);
    mRegistry.push_back(std::move(layout));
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
    layout.headSums.Clear();
}

void ConvolutionReverb::BumpEpoch() noexcept
{
    ++mEpoch;
    mTailAcked = false;
    // Seqlock: an odd sequence marks the record as being written.
    const std::uint64_t sequence = mSequence.load(std::memory_order_relaxed);
    mSequence.store(sequence + 1, std::memory_order_relaxed);
    mEpochRecord.store(mEpoch, std::memory_order_release);
    mEpochLayout.store(mCurrent, std::memory_order_release);
    mEpochStart.store(mInput.WriteIndex(), std::memory_order_release);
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
        mLagFrames = 0;
        PrimeHead(*layout);
        BumpEpoch();
    }
    else
    {
        Retire(layout);
    }
}

int ConvolutionReverb::SelectModel(const ImpulseResponseSlot& slot)
{
    // A new model, or new data for this one (a rate change): the other mode's layout is stale.
    Retire(mAlternate);
    mAlternate = nullptr;
    mSelectedSlot = &slot;
    mLagFrames = 0;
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
        layout = BuildLayout(slot, false);
    }
    Layout* built = layout.get();
    if (layout)
    {
        Register(std::move(layout));
    }
    mWantedSerial = 0;
    Retire(mCurrent);
    mCurrent = built;
    BumpEpoch();
    return 0;
}

void ConvolutionReverb::Reset() noexcept
{
    mLagFrames = 0;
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
        mLagFrames = 0;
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
    return !mCurrent->tail || mAckEpoch.load(std::memory_order_acquire) == mEpoch;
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
    stages.push_back({0, 0, mCurrent->direct.Length()});
    for (const auto& head : mCurrent->stages)
    {
        stages.push_back({head->stage.FftSize(), head->stage.Offset(), head->stage.Length()});
    }
    if (mCurrent->tail)
    {
        stages.push_back(
            {mCurrent->tail->FftSize(), mCurrent->tail->Offset(), mCurrent->tail->Length()});
    }
    return stages;
}

void ConvolutionReverb::HoldTail(bool held) noexcept
{
    // Stored before any later input is published (the ring's write index is a release store),
    // so the worker, which reads the index before this flag, never works on input given after
    // the hold began.
    mTailHeld.store(held, std::memory_order_release);
    if (!held)
    {
        Wake();
    }
}

int ConvolutionReverb::TailAvailable() noexcept
{
    if (!mTailAcked)
    {
        if (mAckEpoch.load(std::memory_order_acquire) != mEpoch)
        {
            return 0;
        }
        // Frames of earlier epochs are stale.
        mOutput.SkipTo(mAckOutputStart.load(std::memory_order_acquire));
        mTailAcked = true;
    }
    return mOutput.Available();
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

    const bool queued =
        (!layout.tail || mInput.Push(inL, inR, n)) && layout.headSums.Push(sumL, sumR, n);
    if (!queued)
    {
        // The worker is far behind: start again from silence rather than lose alignment.
        Reset();
        ZeroFrames(outL, outR, n);
        return;
    }

    const int wanted = std::min(n, layout.headSums.Available());
    int take = wanted;
    if (layout.tail)
    {
        Wake();
        int available = TailAvailable();
        if (available < wanted && mWorkerRunning)
        {
            available = WaitForTail(wanted);
        }
        take = std::min(wanted, available);
    }
    layout.headSums.Pop(outL, outR, take);
    if (layout.tail)
    {
        mOutput.PopAdd(outL, outR, take);
    }
    if (take < n)
    {
        ZeroFrames(outL + take, outR + take, n - take);
        mLagFrames += n - take;
    }
    else if (mLagFrames > 0)
    {
        ReclaimLag(layout);
    }
}

void ConvolutionReverb::ReclaimLag(Layout& layout) noexcept
{
    // A late tail left the reverb behind by mLagFrames. Where the wet signal is silent, dropping
    // frames loses nothing, so the delay is given back there.
    constexpr float kSilence = 1e-9f;
    const int ready = std::min(layout.headSums.Available(), TailAvailable());
    const int candidates = static_cast<int>(std::min<std::int64_t>(mLagFrames, ready));
    int silent = 0;
    for (; silent < candidates; ++silent)
    {
        float headL = 0.0f;
        float headR = 0.0f;
        float tailL = 0.0f;
        float tailR = 0.0f;
        layout.headSums.Peek(silent, headL, headR);
        mOutput.Peek(silent, tailL, tailR);
        if (std::fabs(headL + tailL) > kSilence || std::fabs(headR + tailR) > kSilence)
        {
            break;
        }
    }
    if (silent > 0)
    {
        float* scratchL = mScratch.As<float>() + 2 * kChunk;
        float* scratchR = scratchL + kMaxStageBlock;
        for (int done = 0; done < silent;)
        {
            const int step = std::min(silent - done, kMaxStageBlock);
            layout.headSums.Pop(scratchL, scratchR, step);
            mOutput.Pop(nullptr, nullptr, step);
            done += step;
        }
        mLagFrames -= silent;
    }
}

int ConvolutionReverb::WaitForTail(int wanted) noexcept
{
    // The newest tail partition falls due one engine block after its input: wait for it, never
    // beyond the budget. Spin first (the worker usually needs well under a millisecond), then
    // sleep on the worker's progress counter so a busy machine gives the worker the core.
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + mTailWaitBudget;
    int available = TailAvailable();
    while (available < wanted)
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
            const std::uint32_t seen = mTailProgress.load(std::memory_order_seq_cst);
            if (TailAvailable() < wanted)
            {
                const auto left =
                    std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now);
                timespec timeout{static_cast<time_t>(left.count() / 1000000000),
                                 static_cast<long>(left.count() % 1000000000)};
                syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&mTailProgress),
                        FUTEX_WAIT_PRIVATE, seen, &timeout, nullptr, 0);
            }
            mAudioWaiting.store(false, std::memory_order_relaxed);
        }
        available = TailAvailable();
    }
    return available;
}

void ConvolutionReverb::ReportTailProgress() noexcept
{
    mTailProgress.fetch_add(1, std::memory_order_seq_cst);
    if (mAudioWaiting.load(std::memory_order_seq_cst))
    {
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&mTailProgress), FUTEX_WAKE_PRIVATE, 1,
                nullptr, nullptr, 0);
    }
}

void ConvolutionReverb::WorkerMain()
{
    // Denormals would slow the tail's decaying products by orders of magnitude.
    _mm_setcsr(_mm_getcsr() | 0x8040);
    pthread_setname_np(pthread_self(), "veltrane-verb");
    std::vector<Layout*> doomed;
    doomed.reserve(kRetireCapacity);
    while (true)
    {
        const std::uint32_t seen = mWake.load(std::memory_order_acquire);
        if (mStop.load(std::memory_order_acquire))
        {
            break;
        }
        WorkerBuild();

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
        WorkerRunTail(inputLimit);
        if (WorkerNearBoundary())
        {
            // The next engine block or two complete a partition whose output falls due right
            // after: stay awake so the audio thread does not also wait for a wake-up.
            const auto deadline = std::chrono::steady_clock::now() + kBoundarySpin;
            while (mWake.load(std::memory_order_acquire) == seen &&
                   std::chrono::steady_clock::now() < deadline)
            {
                for (int spin = 0; spin < 64; ++spin)
                {
                    _mm_pause();
                }
            }
        }
        mWake.wait(seen, std::memory_order_acquire);
    }
}

void ConvolutionReverb::WorkerBuild()
{
    const std::uint64_t serial = mRequestSerial.load(std::memory_order_acquire);
    if (serial == mBuiltSerial)
    {
        return;
    }
    const ImpulseResponseSlot* slot = mRequestSlot.load(std::memory_order_acquire);
    const bool threaded = mRequestThreaded.load(std::memory_order_relaxed);
    mBuiltSerial = serial;
    if (slot == nullptr)
    {
        return;
    }
    std::unique_ptr<Layout> layout;
    {
        std::lock_guard<std::mutex> lock(mSlotMutex);
        layout = BuildLayout(*slot, threaded);
    }
    if (!layout)
    {
        mFailedSerial.store(serial, std::memory_order_release); // out of memory: stays silent
        return;
    }
    layout->serial = serial;
    Layout* built = layout.get();
    Register(std::move(layout));
    if (Layout* unused = mPublished.exchange(built, std::memory_order_acq_rel))
    {
        Unregister(unused); // never taken by the audio thread
    }
}

void ConvolutionReverb::WorkerFollowEpoch()
{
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
    if (layout != nullptr && layout->tail)
    {
        layout->tail->Clear();
        layout->tailFill = 0;
        layout->pendingCount = 0;
        // The tail begins at its offset into the response.
        layout->pendingSilence = layout->tail->Offset();
        WorkerFlush();
    }
    mAckOutputStart.store(outputStart, std::memory_order_release);
    mAckEpoch.store(epoch, std::memory_order_release);
    ReportTailProgress();
}

bool ConvolutionReverb::WorkerNearBoundary() const noexcept
{
    const Layout* layout = mWorkerLayout;
    return layout != nullptr && layout->tail &&
           layout->tailFill >= layout->tail->BlockSize() - kBoundaryFrames;
}

bool ConvolutionReverb::WorkerFlush()
{
    Layout& layout = *mWorkerLayout;
    if (layout.pendingSilence > 0)
    {
        const int frames = std::min(layout.pendingSilence, mOutput.Free());
        mOutput.Push(nullptr, nullptr, frames);
        layout.pendingSilence -= frames;
        if (layout.pendingSilence > 0)
        {
            return false;
        }
    }
    if (layout.pendingCount > 0)
    {
        const int block = layout.tail->BlockSize();
        const float* out0 = layout.tailOutput.As<float>() + layout.pendingStart;
        const float* out1 = layout.tailOutput.As<float>() + block + layout.pendingStart;
        const int frames = std::min(layout.pendingCount, mOutput.Free());
        mOutput.Push(out0, out1, frames);
        layout.pendingStart += frames;
        layout.pendingCount -= frames;
        ReportTailProgress();
    }
    return layout.pendingCount == 0;
}

void ConvolutionReverb::WorkerRunTail(std::uint64_t inputLimit)
{
    Layout* layout = mWorkerLayout;
    if (layout == nullptr || !layout->tail || mTailHeld.load(std::memory_order_acquire))
    {
        return;
    }
    if (!WorkerFlush())
    {
        return;
    }
    ConvolutionStage& tail = *layout->tail;
    const int block = tail.BlockSize();
    float* in0 = layout->tailInput.As<float>();
    float* in1 = in0 + block;
    while (mInput.ReadIndex() < inputLimit)
    {
        const auto waiting = static_cast<int>(inputLimit - mInput.ReadIndex());
        const int take = std::min(waiting, block - layout->tailFill);
        mInput.Pop(in0 + layout->tailFill, in1 + layout->tailFill, take);
        layout->tailFill += take;
        if (layout->tailFill == block)
        {
            float* out0 = layout->tailOutput.As<float>();
            tail.ProcessBlock(in0, in1, out0, out0 + block);
            layout->tailFill = 0;
            layout->pendingStart = 0;
            layout->pendingCount = block;
            if (!WorkerFlush())
            {
                return;
            }
        }
    }
    // Spread the older partitions' products over the first half of the partition period, so
    // the newest partition alone is left when the block completes.
    const int older = tail.Partitions() - 1;
    const int target = static_cast<int>(
        (static_cast<std::int64_t>(older) * std::min(2 * layout->tailFill, block) + block - 1) /
        block);
    tail.AccumulateAhead(target);
}

} // namespace Kestavo::Processor
