/*
 * Presents a slice of a host's process block as a complete ProcessData of its own, so a long block
 * can be processed in shorter chunks without copying audio. MakeChunk copies the host's struct,
 * then swaps in channel pointers moved forward by the chunk start and views that filter parameter
 * points and events by sample offset. Incoming offsets become relative to the chunk, while events
 * sent out are shifted back to block time. The views and the returned struct are members reused by
 * each call, so a chunk is valid only until the next one is made, and only while the host's own
 * data lives.
 */
#include "KestavoProcessor/HostBlockSplitter.h"

#include <algorithm>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// The views live inside the splitter: no reference counting, no other interfaces.
template <typename Interface> class Unshared : public Interface
{
public:
    // Clears the result before refusing, so a caller that ignores the return code still sees null.
    tresult PLUGIN_API queryInterface(const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }

    // The constant count means release never deletes a view; lifetime belongs to the splitter's
    // members.
    uint32 PLUGIN_API addRef() override { return 1; }

    uint32 PLUGIN_API release() override { return 1; }
};
} // namespace

/** The points of one host queue that fall into the chunk. */
class HostBlockSplitter::QueueView final : public Unshared<IParamValueQueue>
{
public:
    // Describes a contiguous run of the host queue's points: view index i maps to host index first
    // + i. No points are copied, so reads go through to the host queue.
    void Set(IParamValueQueue* queue, int32 first, int32 count, int32 start)
    {
        mQueue = queue;
        mFirst = first;
        mCount = count;
        mStart = start;
    }

    ParamID PLUGIN_API getParameterId() override { return mQueue->getParameterId(); }

    int32 PLUGIN_API getPointCount() override { return mCount; }

    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= mCount ||
            mQueue->getPoint(mFirst + index, sampleOffset, value) != kResultTrue)
        {
            return kResultFalse;
        }
        // With a chunk starting at 256, a host offset of 300 is reported as 44.
        sampleOffset -= mStart;
        return kResultTrue;
    }

    tresult PLUGIN_API addPoint(int32, Vst::ParamValue, int32&) override { return kResultFalse; }

private:
    IParamValueQueue* mQueue = nullptr;
    int32 mFirst = 0;
    int32 mCount = 0;
    int32 mStart = 0;
};

// Lists only the queues that have points in the chunk, so an index here can differ from the host's
// index for the same parameter.
class HostBlockSplitter::ChangesView final : public Unshared<IParameterChanges>
{
public:
    // Allocates the slots once; Set then only overwrites them, with no allocation while
    // processing.
    ChangesView()
        : mQueues(kMaxQueues)
    {
    }

    // Reads mEnd to recognise the last chunk, so SetBlockEnd must run first. Queues beyond
    // kMaxQueues filled slots are left out.
    void Set(IParameterChanges* host, int32 start, int32 frames)
    {
        mCount = 0;
        const int32 queues = host != nullptr ? host->getParameterCount() : 0;
        for (int32 q = 0; q < queues && mCount < kMaxQueues; ++q)
        {
            IParamValueQueue* queue = host->getParameterData(q);
            if (queue == nullptr)
            {
                continue;
            }
            int32 first = -1;
            int32 count = 0;
            const int32 points = queue->getPointCount();
            for (int32 p = 0; p < points; ++p)
            {
                int32 offset = 0;
                Vst::ParamValue value = 0.0;
                if (queue->getPoint(p, offset, value) != kResultTrue)
                {
                    continue;
                }
                // Points before the block belong to its first chunk, points after it to its last.
                const bool inChunk = (offset >= start || start == 0) &&
                                     (offset < start + frames || start + frames >= mEnd);
                if (inChunk)
                {
                    // Keeps the index of the first match, with -1 meaning none yet. For offsets 0,
                    // 300 and 600 in a 1024-sample block, the chunk 256 to 511 gives first = 1 and
                    // count = 1.
                    first = first < 0 ? p : first;
                    ++count;
                }
            }
            if (count > 0)
            {
                mQueues[static_cast<std::size_t>(mCount++)].Set(queue, first, count, start);
            }
        }
    }

    void SetBlockEnd(int32 end) { mEnd = end; }

    int32 PLUGIN_API getParameterCount() override { return mCount; }

    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        return index >= 0 && index < mCount ? &mQueues[static_cast<std::size_t>(index)] : nullptr;
    }

    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override
    {
        return nullptr;
    }

private:
    std::vector<QueueView> mQueues;
    int32 mCount = 0;
    int32 mEnd = 0;
};

// Stores host indexes rather than a run, so the chunk's events need not be adjacent in the host's
// list.
class HostBlockSplitter::InputEventsView final : public Unshared<IEventList>
{
public:
    InputEventsView()
        : mIndexes(kMaxEvents)
    {
    }

    void Set(IEventList* host, int32 start, int32 frames, int32 end)
    {
        mHost = host;
        mStart = start;
        mCount = 0;
        const int32 events = host != nullptr ? host->getEventCount() : 0;
        for (int32 e = 0; e < events && mCount < kMaxEvents; ++e)
        {
            Event event{};
            if (host->getEvent(e, event) != kResultTrue)
            {
                continue;
            }
            // The first chunk also takes events before the block and the last one those at or past
            // its end. In a 1000-sample block, the chunk at 512 with 488 frames reaches 1000 and
            // so accepts an event at offset 1000.
            const bool inChunk = (event.sampleOffset >= start || start == 0) &&
                                 (event.sampleOffset < start + frames || start + frames >= end);
            if (inChunk)
            {
                mIndexes[static_cast<std::size_t>(mCount++)] = e;
            }
        }
    }

    int32 PLUGIN_API getEventCount() override { return mCount; }

    tresult PLUGIN_API getEvent(int32 index, Event& event) override
    {
        if (index < 0 || index >= mCount ||
            mHost->getEvent(mIndexes[static_cast<std::size_t>(index)], event) != kResultTrue)
        {
            return kResultFalse;
        }
        // Only the first chunk can hold a negative offset; an event at -3 is delivered at 0.
        event.sampleOffset = std::max(event.sampleOffset - mStart, 0);
        return kResultTrue;
    }

    tresult PLUGIN_API addEvent(Event&) override { return kResultFalse; }

private:
    IEventList* mHost = nullptr;
    std::vector<int32> mIndexes;
    int32 mCount = 0;
    int32 mStart = 0;
};

// Write-only for the processor: it reports no events and forwards additions straight to the host's
// list.
class HostBlockSplitter::OutputEventsView final : public Unshared<IEventList>
{
public:
    void Set(IEventList* host, int32 start)
    {
        mHost = host;
        mStart = start;
    }

    int32 PLUGIN_API getEventCount() override { return 0; }

    tresult PLUGIN_API getEvent(int32, Event&) override { return kResultFalse; }

    tresult PLUGIN_API addEvent(Event& event) override
    {
        // An event at 10 in a chunk starting at 512 reaches the host as 522.
        event.sampleOffset += mStart;
        return mHost->addEvent(event);
    }

private:
    IEventList* mHost = nullptr;
    int32 mStart = 0;
};

HostBlockSplitter::HostBlockSplitter()
    : mChanges(std::make_unique<ChangesView>())
    , mEvents(std::make_unique<InputEventsView>())
    , mOutputEvents(std::make_unique<OutputEventsView>())
{
}

// Defined here, where the view classes are complete, because unique_ptr needs the full type to
// delete them.
HostBlockSplitter::~HostBlockSplitter() = default;

// Fills the target buses with shifted pointers into the host's buffers, so writes to an output
// chunk land directly in the host's memory. The pointer tables live in the channels argument,
// which must outlive the target.
void HostBlockSplitter::PointBuses(
    AudioBusBuffers* source, int32 count, std::array<AudioBusBuffers, kMaxBuses>& target,
    std::array<std::array<float*, kMaxChannels>, kMaxBuses>& channels, int32 start) noexcept
{
    for (int32 b = 0; b < count && b < kMaxBuses; ++b)
    {
        const AudioBusBuffers& bus = source[b];
        AudioBusBuffers& view = target[static_cast<std::size_t>(b)];
        view = bus;
        // The pointer table has kMaxChannels entries, so extra channels are hidden from the chunk.
        view.numChannels = std::min(bus.numChannels, kMaxChannels);
        view.channelBuffers32 = bus.channelBuffers32 != nullptr
                                    ? channels[static_cast<std::size_t>(b)].data()
                                    : nullptr;
        for (int32 c = 0; view.channelBuffers32 != nullptr && c < view.numChannels; ++c)
        {
            float* channel = bus.channelBuffers32[c];
            // A null channel stays null instead of turning into a bogus address once the start is
            // added.
            view.channelBuffers32[c] = channel != nullptr ? channel + start : nullptr;
        }
    }
}

ProcessData& HostBlockSplitter::MakeChunk(ProcessData& host, int32 start, int32 frames) noexcept
{
    // Copying everything first means that fields not replaced below, including null pointers, keep
    // the host's values.
    mChunk = host;
    mChunk.numSamples = frames;
    mChunk.numInputs = std::min(host.numInputs, kMaxBuses);
    mChunk.numOutputs = std::min(host.numOutputs, kMaxBuses);
    if (host.inputs != nullptr)
    {
        PointBuses(host.inputs, mChunk.numInputs, mInputs, mInputChannels, start);
        mChunk.inputs = mInputs.data();
    }
    if (host.outputs != nullptr)
    {
        PointBuses(host.outputs, mChunk.numOutputs, mOutputs, mOutputChannels, start);
        mChunk.outputs = mOutputs.data();
    }
    if (host.inputParameterChanges != nullptr)
    {
        mChanges->SetBlockEnd(host.numSamples);
        mChanges->Set(host.inputParameterChanges, start, frames);
        mChunk.inputParameterChanges = mChanges.get();
    }
    if (host.inputEvents != nullptr)
    {
        mEvents->Set(host.inputEvents, start, frames, host.numSamples);
        mChunk.inputEvents = mEvents.get();
    }
    if (host.outputEvents != nullptr)
    {
        mOutputEvents->Set(host.outputEvents, start);
        mChunk.outputEvents = mOutputEvents.get();
    }
    if (host.processContext != nullptr)
    {
        // Works on a copy, so the host's context stays unchanged and each chunk's advance is
        // computed from the block start without accumulating.
        mContext = *host.processContext;
        mContext.projectTimeSamples += start;
        mContext.continousTimeSamples += start;
        if ((mContext.state & ProcessContext::kTempoValid) != 0 && mContext.sampleRate > 0.0)
        {
            // Converts samples to quarter notes: a start of 24000 at 48000 Hz is 0.5 s, which at
            // tempo 120 adds 1.0. The check above avoids a division by zero.
            mContext.projectTimeMusic +=
                static_cast<double>(start) / mContext.sampleRate * mContext.tempo / 60.0;
        }
        mChunk.processContext = &mContext;
    }
    return mChunk;
}
} // namespace Kestavo::ZuzevuvEda
