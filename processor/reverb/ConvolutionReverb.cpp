#include "reverb/ConvolutionReverb.h"

#include "DenormalGuard.h"
#include "reverb/ImpulseResponseSlot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <pthread.h>
#include <system_error>
#include <xmmintrin.h>

namespace Kestavo::Processor
{
namespace
{

constexpr int kRingFrames = 32768;    // audio <-> worker rings; about 0.7 s at 48 kHz
constexpr int kHeadSumFrames = 32768; // how far the tail may fall behind before a restart
constexpr int kMaxStageBlock = 4096;  // N/2 of the largest stage (8192 points)
constexpr std::chrono::microseconds kSpinBeforeSleep{200};

// Input blocks whose first kTakeoverLimit frames the audio thread keeps for the newest share:
// enough for the largest lag (kHeadSumFrames) plus the block being filled and the one being output.
// The kTakeoverFrames always computed here cost it about 64 double products per frame on average.
constexpr int kTakeoverSlots = 16;
static_assert((kTakeoverSlots - 2) * (ConvolutionReverb::kTailFftSize / 2) >= kHeadSumFrames);
// The audio thread wakes the worker at each partition boundary and kPreWakeFrames before it, not
// on every block (a sleeping worker costs it a system call). Woken before a boundary, the worker
// stays awake until the boundary's wake, at most kBoundarySpin: a sleeping thread can take longer
// than the takeover frames last to get a core back on a busy machine.
constexpr int kPreWakeFrames = 128;
constexpr std::chrono::microseconds kBoundarySpin{300};
constexpr std::chrono::milliseconds kOfflinePreparationLimit{20000};

void ZeroFrames(float* left, float* right, int n) noexcept
{
    std::memset(left, 0, sizeof(float) * static_cast<std::size_t>(n));
    std::memset(right, 0, sizeof(float) * static_cast<std::size_t>(n));
}

double Dot(const double* a, const double* b, int n) noexcept
{
    __m128d sum0 = _mm_setzero_pd();
    __m128d sum1 = _mm_setzero_pd();
    int m = 0;
    for (; m + 3 < n; m += 4)
    {
        sum0 = _mm_add_pd(sum0, _mm_mul_pd(_mm_loadu_pd(a + m), _mm_loadu_pd(b + m)));
        sum1 = _mm_add_pd(sum1, _mm_mul_pd(_mm_loadu_pd(a + m + 2), _mm_loadu_pd(b + m + 2)));
    }
    sum0 = _mm_add_pd(sum0, sum1);
    double sum = _mm_cvtsd_f64(sum0) + _mm_cvtsd_f64(_mm_unpackhi_pd(sum0, sum0));
    for (; m < n; ++m)
    {
        sum += a[m] * b[m];
    }
    return sum;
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

    // Audio side, with a tail: the newest input block's share of tail output frames this thread
    // computes itself (AddNewestShare): always the first `takeover` frames of each block, up to
    // `limit` when the worker is late.
    int takeover = 0;
    int limit = 0;
    GrowableBlock takeoverTaps{4096};  // 2 x limit doubles: the tail's first taps, reversed
    GrowableBlock takeoverInput{4096}; // kTakeoverSlots x 2 x limit doubles
    std::array<bool, kTakeoverSlots> takeoverLive{}; // the slot's input is not silent

    // Worker side. Each tail output block goes out in two streams: the older partitions' share
    // of the whole block (mOutput), queued as soon as the previous input block is complete, and
    // the newest block's share from frame `takeover` on (mNewest), once its input is complete.
    std::unique_ptr<ConvolutionStage> tail;
    GrowableBlock tailInput{4096};  // 2 x N/2 floats
    GrowableBlock tailOutput{4096}; // 2 x N/2 floats: older share waiting for room in mOutput
    GrowableBlock tailNewest{4096}; // 2 x N/2 floats: newest share waiting for room in mNewest
    int tailFill = 0;
    bool earlyQueued = false;
    int pendingStart = 0;
    int pendingCount = 0;
    int pendingSilence = 0;
    int newestStart = 0;
    int newestCount = 0;
};

ConvolutionReverb::ConvolutionReverb(bool withWorker)
{
    if (!mScratch.Resize(sizeof(float) * (4 * kChunk + 2 * kMaxStageBlock)) ||
        !mInput.Allocate(kRingFrames) || !mOutput.Allocate(kRingFrames) ||
        !mNewest.Allocate(kRingFrames))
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
    // Pairs with WorkerSleep: either the worker sees the new count before it sleeps, or this
    // thread sees it sleeping and wakes it.
    mWake.Bump();
    if (mWorkerSleeping.load(std::memory_order_seq_cst))
    {
        mWake.WakeOne();
    }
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
            const int limit = std::min(kTakeoverLimit, kTailFftSize / 2);
            const auto limitDoubles = static_cast<std::size_t>(limit);
            if (!layout->tail->Prepare(channels, count, length, head, length - head,
                                       kTailFftSize) ||
                !layout->tailInput.Resize(bytes) || !layout->tailOutput.Resize(bytes) ||
                !layout->tailNewest.Resize(bytes) ||
                !layout->takeoverTaps.Resize(sizeof(double) * 2 * limitDoubles) ||
                !layout->takeoverInput.Resize(sizeof(double) * 2 * limitDoubles * kTakeoverSlots))
            {
                return nullptr;
            }
            layout->takeover = std::min(kTakeoverFrames, limit);
            layout->limit = limit;
            for (int c = 0; c < 2; ++c)
            {
                const float* h = channels[count == 2 ? c : 0];
                double* reversed = layout->takeoverTaps.As<double>() + c * limitDoubles;
                for (int i = 0; i < limit; ++i)
                {
                    reversed[limit - 1 - i] = head + i < length ? h[head + i] : 0.0;
                }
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
    layout.headSums.Clear();
}

void ConvolutionReverb::BumpEpoch() noexcept
{
    ++mEpoch;
    mTailAcked = false;
    mPreAckFrames = 0;
    mOutputSkip = 0;
    mTakeoverBlock = -1;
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
    if (held && mWorkerRunning && mCurrent != nullptr && mCurrent->tail)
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

int ConvolutionReverb::OlderShareAvailable() noexcept
{
    const Layout& layout = *mCurrent;
    if (!mTailAcked)
    {
        if (mAckEpoch.load(std::memory_order_acquire) != mEpoch)
        {
            // The worker has not followed the new epoch yet, but the tail's first `offset` frames
            // are silent whatever it does: no need to wait for it there.
            return std::max(layout.tail->Offset() - mPreAckFrames, 0);
        }
        // Frames of earlier epochs are stale.
        mOutputStart = mAckOutputStart.load(std::memory_order_acquire);
        mNewestStart = mAckNewestStart.load(std::memory_order_acquire);
        mOutput.SkipTo(mOutputStart);
        mNewest.SkipTo(mNewestStart);
        mOutputSkip = mPreAckFrames;
        mTailAcked = true;
    }
    if (mOutputSkip > 0)
    {
        const int drop = std::min(mOutputSkip, mOutput.Available());
        mOutput.Pop(nullptr, nullptr, drop);
        mOutputSkip -= drop;
        if (mOutputSkip > 0)
        {
            return 0;
        }
    }
    return mOutput.Available();
}

std::uint64_t ConvolutionReverb::TailPosition() const noexcept
{
    if (!mTailAcked)
    {
        return static_cast<std::uint64_t>(mPreAckFrames);
    }
    return mOutput.ReadIndex() - mOutputStart + static_cast<unsigned>(mOutputSkip);
}

int ConvolutionReverb::TailReady(int wanted) noexcept
{
    const int older = std::min(wanted, OlderShareAvailable());
    return NewestShareReady(*mCurrent, TailPosition(), older);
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

    const std::uint64_t inputAt = mInput.WriteIndex() - mInputStart;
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
        KeepTakeoverInput(layout, inputAt, inL, inR, n);
        const auto block = static_cast<unsigned>(layout.tail->BlockSize());
        const std::uint64_t end = inputAt + static_cast<unsigned>(n);
        if (inputAt / block != end / block ||
            (inputAt + kPreWakeFrames) / block != (end + kPreWakeFrames) / block)
        {
            Wake();
        }
        int available = TailReady(wanted);
        if (available < wanted && mWorkerRunning)
        {
            Wake();
            available = WaitForTail(wanted);
        }
        take = std::min(wanted, available);
    }
    layout.headSums.Pop(outL, outR, take);
    if (layout.tail)
    {
        const std::uint64_t tailAt = TailPosition();
        if (mTailAcked)
        {
            mOutput.PopAdd(outL, outR, take);
        }
        else
        {
            mPreAckFrames += take; // silent
        }
        AddNewestShare(layout, tailAt, take, outL, outR);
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
    if (!layout.tail || !mTailAcked || mOutputSkip > 0)
    {
        return;
    }
    const int ready = std::min(layout.headSums.Available(), OlderShareAvailable());
    const int candidates = static_cast<int>(std::min<std::int64_t>(mLagFrames, ready));
    const std::uint64_t tailAt = TailPosition();
    int silent = 0;
    for (; silent < candidates; ++silent)
    {
        float headL = 0.0f;
        float headR = 0.0f;
        float tailL = 0.0f;
        float tailR = 0.0f;
        layout.headSums.Peek(silent, headL, headR);
        mOutput.Peek(silent, tailL, tailR);
        if (std::fabs(headL + tailL) > kSilence || std::fabs(headR + tailR) > kSilence ||
            !NewestShareSilent(layout, tailAt + static_cast<unsigned>(silent)))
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

void ConvolutionReverb::KeepTakeoverInput(Layout& layout, std::uint64_t inputAt, const float* inL,
                                          const float* inR, int n) noexcept
{
    const int block = layout.tail->BlockSize();
    const int limit = layout.limit;
    int j = static_cast<int>(inputAt % static_cast<unsigned>(block));
    auto slot = static_cast<int>((inputAt / static_cast<unsigned>(block)) % kTakeoverSlots);
    for (int i = 0; i < n; ++i)
    {
        if (j < limit)
        {
            double* x = layout.takeoverInput.As<double>() +
                        static_cast<std::size_t>(slot) * 2 * static_cast<std::size_t>(limit);
            if (j == 0)
            {
                layout.takeoverLive[slot] = false;
            }
            x[j] = inL[i];
            x[limit + j] = inR[i];
            if (std::fabs(inL[i]) > ConvolutionStage::kInputSilence ||
                std::fabs(inR[i]) > ConvolutionStage::kInputSilence)
            {
                layout.takeoverLive[slot] = true;
            }
        }
        if (++j == block)
        {
            j = 0;
            slot = (slot + 1) % kTakeoverSlots;
        }
    }
}

int ConvolutionReverb::NewestShareReady(const Layout& layout, std::uint64_t tailAt,
                                        int n) const noexcept
{
    const auto offset = static_cast<std::uint64_t>(layout.tail->Offset());
    const auto block = static_cast<std::uint64_t>(layout.tail->BlockSize());
    const auto takeover = static_cast<std::uint64_t>(layout.takeover);
    const std::uint64_t written = mNewest.WriteIndex();
    for (int i = 0; i < n; ++i)
    {
        const std::uint64_t t = tailAt + static_cast<unsigned>(i);
        if (t < offset)
        {
            continue;
        }
        const std::uint64_t k = (t - offset) / block;
        const std::uint64_t j = (t - offset) % block;
        if (j < takeover)
        {
            continue;
        }
        const bool fromWorker =
            mTailAcked && mNewestStart + k * (block - takeover) + (j - takeover) < written;
        const bool here = static_cast<std::int64_t>(k) == mTakeoverBlock &&
                          j < static_cast<std::uint64_t>(layout.limit);
        if (!fromWorker && !here)
        {
            return i;
        }
    }
    return n;
}

bool ConvolutionReverb::NewestShareSilent(const Layout& layout, std::uint64_t tailAt) const noexcept
{
    const auto offset = static_cast<std::uint64_t>(layout.tail->Offset());
    if (tailAt < offset)
    {
        return true;
    }
    const auto block = static_cast<std::uint64_t>(layout.tail->BlockSize());
    const std::uint64_t k = (tailAt - offset) / block;
    const std::uint64_t j = (tailAt - offset) % block;
    const auto takeover = static_cast<std::uint64_t>(layout.takeover);
    if (j < takeover)
    {
        return !layout.takeoverLive[k % kTakeoverSlots];
    }
    const std::uint64_t at = mNewestStart + k * (block - takeover) + (j - takeover);
    if (at < mNewest.ReadIndex() || at >= mNewest.WriteIndex())
    {
        return false; // not known
    }
    float left = 0.0f;
    float right = 0.0f;
    mNewest.Peek(static_cast<int>(at - mNewest.ReadIndex()), left, right);
    return std::fabs(left) <= 1e-9f && std::fabs(right) <= 1e-9f;
}

void ConvolutionReverb::AddNewestShare(const Layout& layout, std::uint64_t tailAt, int n,
                                       float* outL, float* outR) noexcept
{
    // Tail output frame j of block k (counted from the tail's offset) is the older share, plus
    // the newest share: the sum over m <= j of input frame m of block k times tail tap j - m.
    // NewestShareReady has checked that each of the n frames has it from one side or the other.
    const auto offset = static_cast<std::uint64_t>(layout.tail->Offset());
    const auto block = static_cast<std::uint64_t>(layout.tail->BlockSize());
    const auto takeover = static_cast<std::uint64_t>(layout.takeover);
    const int limit = layout.limit;
    const auto limitDoubles = static_cast<std::size_t>(limit);
    const double* taps0 = layout.takeoverTaps.As<double>();
    const double* taps1 = taps0 + limitDoubles;
    const std::uint64_t written = mNewest.WriteIndex();
    for (int i = 0; i < n; ++i)
    {
        const std::uint64_t t = tailAt + static_cast<unsigned>(i);
        if (t < offset)
        {
            continue;
        }
        const std::uint64_t k = (t - offset) / block;
        const auto j = static_cast<int>((t - offset) % block);
        if (static_cast<std::uint64_t>(j) >= takeover)
        {
            const std::uint64_t at =
                mNewestStart + k * (block - takeover) + (static_cast<unsigned>(j) - takeover);
            if (at < written)
            {
                mNewest.SkipTo(at);
                float left = 0.0f;
                float right = 0.0f;
                mNewest.Peek(0, left, right);
                mNewest.SkipTo(at + 1);
                outL[i] += left;
                outR[i] += right;
                continue;
            }
        }
        const std::size_t slot = k % kTakeoverSlots;
        if (!layout.takeoverLive[slot])
        {
            continue;
        }
        const double* x = layout.takeoverInput.As<double>() + slot * 2 * limitDoubles;
        const int first = limit - 1 - j;
        outL[i] += static_cast<float>(Dot(x, taps0 + first, j + 1));
        outR[i] += static_cast<float>(Dot(x + limit, taps1 + first, j + 1));
    }
}

int ConvolutionReverb::WaitForTail(int wanted) noexcept
{
    // Wait for the worker, never beyond the budget. Spin first (it usually needs well under a
    // millisecond), then sleep on its progress counter so a busy machine gives it the core.
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + mTailWaitBudget;
    int available = TailReady(wanted);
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
            const std::uint32_t seen = mTailProgress.Load();
            if (TailReady(wanted) < wanted)
            {
                mTailProgress.WaitWhile(
                    seen, std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now));
            }
            mAudioWaiting.store(false, std::memory_order_relaxed);
        }
        available = TailReady(wanted);
    }
    if (available < wanted)
    {
        // Past the budget: compute the late newest share of this block here where that is
        // bounded (up to the layout's limit); what the older share lacks makes the reverb fall
        // behind.
        const Layout& layout = *mCurrent;
        const std::uint64_t t = TailPosition() + static_cast<unsigned>(available);
        const auto offset = static_cast<std::uint64_t>(layout.tail->Offset());
        if (t >= offset)
        {
            mTakeoverBlock = static_cast<std::int64_t>(
                (t - offset) / static_cast<unsigned>(layout.tail->BlockSize()));
            available = TailReady(wanted);
        }
    }
    return available;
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
    // Normal priority on purpose: a worker above the audio thread's priority, woken onto its
    // core, would preempt it for a whole partition's work when the host runs it as an ordinary
    // thread; the takeover frames already cover the worker's usual scheduling delays.
    std::vector<Layout*> doomed;
    doomed.reserve(kRetireCapacity);
    while (true)
    {
        const std::uint32_t seen = mWake.Load();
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
            const auto deadline = std::chrono::steady_clock::now() + kBoundarySpin;
            while (mWake.Load(std::memory_order_acquire) == seen &&
                   std::chrono::steady_clock::now() < deadline)
            {
                for (int spin = 0; spin < 64; ++spin)
                {
                    _mm_pause();
                }
            }
        }
        WorkerSleep(seen);
    }
}

bool ConvolutionReverb::WorkerNearBoundary() const noexcept
{
    const Layout* layout = mWorkerLayout;
    return layout != nullptr && layout->tail && !mTailHeld.load(std::memory_order_relaxed) &&
           layout->tailFill >= layout->tail->BlockSize() - kPreWakeFrames;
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
    const std::uint64_t newestStart = mNewest.WriteIndex();
    if (layout != nullptr && layout->tail)
    {
        layout->tail->Clear();
        layout->tailFill = 0;
        layout->earlyQueued = false;
        layout->pendingCount = 0;
        layout->newestCount = 0;
        // The tail begins at its offset into the response.
        layout->pendingSilence = layout->tail->Offset();
        WorkerFlush();
    }
    mAckOutputStart.store(outputStart, std::memory_order_release);
    mAckNewestStart.store(newestStart, std::memory_order_release);
    mAckEpoch.store(epoch, std::memory_order_release);
    ReportTailProgress();
}

bool ConvolutionReverb::WorkerFlush()
{
    Layout& layout = *mWorkerLayout;
    const int block = layout.tail->BlockSize();
    bool progress = false;
    if (layout.newestCount > 0)
    {
        const float* newest0 = layout.tailNewest.As<float>() + layout.newestStart;
        const int frames = std::min(layout.newestCount, mNewest.Free());
        mNewest.Push(newest0, newest0 + block, frames);
        layout.newestStart += frames;
        layout.newestCount -= frames;
        progress = frames > 0;
    }
    if (layout.pendingSilence > 0)
    {
        const int frames = std::min(layout.pendingSilence, mOutput.Free());
        mOutput.Push(nullptr, nullptr, frames);
        layout.pendingSilence -= frames;
    }
    if (layout.pendingSilence == 0 && layout.pendingCount > 0)
    {
        const float* out0 = layout.tailOutput.As<float>() + layout.pendingStart;
        const int frames = std::min(layout.pendingCount, mOutput.Free());
        mOutput.Push(out0, out0 + block, frames);
        layout.pendingStart += frames;
        layout.pendingCount -= frames;
        progress = progress || frames > 0;
    }
    if (progress)
    {
        ReportTailProgress();
    }
    return layout.pendingSilence == 0 && layout.pendingCount == 0 && layout.newestCount == 0;
}

void ConvolutionReverb::WorkerRunTail(std::uint64_t inputLimit)
{
    Layout* layout = mWorkerLayout;
    if (layout == nullptr || !layout->tail || mTailHeld.load(std::memory_order_acquire))
    {
        return;
    }
    ConvolutionStage& tail = *layout->tail;
    const int block = tail.BlockSize();
    float* in0 = layout->tailInput.As<float>();
    float* in1 = in0 + block;
    while (WorkerFlush())
    {
        if (layout->tailFill == block)
        {
            // The newest share first: from frame `takeover` on it falls due that many frames
            // after the block's last input frame.
            float* newest0 = layout->tailNewest.As<float>();
            tail.ProcessNewest(in0, in1, newest0, newest0 + block, layout->takeover);
            layout->tailFill = 0;
            layout->earlyQueued = false;
            layout->newestStart = layout->takeover;
            layout->newestCount = block - layout->takeover;
            continue;
        }
        if (!layout->earlyQueued)
        {
            // The older share of the block now being filled, a whole partition period before it
            // falls due, so a worker delayed by a busy machine still meets it.
            float* out0 = layout->tailOutput.As<float>();
            tail.FinishEarly(out0, out0 + block, block);
            layout->earlyQueued = true;
            layout->pendingStart = 0;
            layout->pendingCount = block;
            continue;
        }
        if (mInput.ReadIndex() >= inputLimit)
        {
            mCaughtUp.store(inputLimit, std::memory_order_release);
            break;
        }
        const auto waiting = static_cast<int>(inputLimit - mInput.ReadIndex());
        const int take = std::min(waiting, block - layout->tailFill);
        mInput.Pop(in0 + layout->tailFill, in1 + layout->tailFill, take);
        layout->tailFill += take;
    }
}

} // namespace Kestavo::Processor
