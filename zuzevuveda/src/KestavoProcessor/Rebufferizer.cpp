/*
 * Runs an engine that wants blocks of one fixed size under a host whose blocks may be smaller,
 * larger or uneven. Input gathers in channel buffers until an engine block is full; the engine
 * then runs through a callback picked for its interface generation, and its sound is played from
 * the output buffers one engine block later, while its events and parameter changes wait in a
 * second record. Parameter curves from the host are reduced to single points in the engine block,
 * and pending entries carry their values across windows. SetUp has to come first, because it sizes
 * the buffers and points both records at them.
 */
#include "KestavoProcessor/Rebufferizer.h"

#include "KestavoProcessor/ProcessLog.h"
#include "KestavoProcessor/ScopedFlushDenormals.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Kestavo::ZuzevuvEda
{
using namespace Processor;

namespace
{
constexpr std::int32_t kMaxEngineBlock = 4095;

// Counts come from the host and the engine as signed numbers; a negative one is treated as an
// empty list.
std::int32_t Count(std::int32_t count)
{
    return std::max(count, 0);
}
} // namespace

// All channels lie in one buffer, channel c starting at c * kChannelFrames. The pointers are taken
// after the assign, which may move the buffer, so whoever holds pointers from an earlier call has
// to fetch them again, as SetUp does for both records.
void Rebufferizer::ChannelSet::Resize(std::int32_t channels)
{
    const auto count = static_cast<std::size_t>(std::clamp(channels, 0, kMaxChannelsPerSet));
    mFrames.assign(count * kChannelFrames, 0.0f);
    mPointers.resize(count);
    for (std::size_t c = 0; c < count; ++c)
    {
        mPointers[c] = mFrames.data() + c * kChannelFrames;
    }
}

void Rebufferizer::ChannelSet::Clear()
{
    std::fill(mFrames.begin(), mFrames.end(), 0.0f);
}

// The pending table gets its full size here and mPendingCount says how much of it is in use, so
// the processing code never grows it.
Rebufferizer::Rebufferizer()
    // Both records are written by SetUp, as far as the engine's Info says they are filled.
    : mEngineRecord(ProcessDataWithBuffers::Lists::None)
    , mDelayRecord(ProcessDataWithBuffers::Lists::None)
    , mPending(kPendingCapacity, PendingParameter{kNoParameter, 0, 0.0f, 0})
{
}

Rebufferizer::~Rebufferizer() = default;

// Prepares for one engine and may allocate, so it belongs outside the audio thread. The order
// matters: channel counts are clamped before the sets are sized, the sets are sized before the
// records take their pointers, and the lists are written before the slot outputs are set up and
// the state is reset.
void Rebufferizer::SetUp(const Info_V6& info, std::int32_t idOffset)
{
    mInfo = info;
    // The counts are corrected in the own copy of the Info. ChannelSet::Resize clamps to the same
    // range, so afterwards each count equals the number of pointers in its set and loops over the
    // count stay inside it.
    for (std::int32_t* count : {&mInfo.mInputChannelCount, &mInfo.mSideChainChannelCount,
                                &mInfo.mOutputChannelCount, &mInfo.mFeedbackChannelCount})
    {
        if (*count < 0 || *count > kMaxChannelsPerSet)
        {
            KESTAVO_PROCESS_LOG("process", LogLevel::Error, "engine channel count ", *count,
                                " out of range, using ", std::clamp(*count, 0, kMaxChannelsPerSet));
            *count = std::clamp(*count, 0, kMaxChannelsPerSet);
        }
    }
    mInputChannels.Resize(mInfo.mInputChannelCount);
    mSideChainChannels.Resize(mInfo.mSideChainChannelCount);
    mOutputChannels.Resize(mInfo.mOutputChannelCount);
    mFeedbackChannels.Resize(mInfo.mFeedbackChannelCount);

    KestavoProcessData& engine = mEngineRecord;
    engine.mInputs = mInputChannels.mPointers.empty() ? nullptr : mInputChannels.mPointers.data();
    engine.mInputChannelCount = mInfo.mInputChannelCount;
    engine.mSideChain =
        mSideChainChannels.mPointers.empty() ? nullptr : mSideChainChannels.mPointers.data();
    engine.mSideChainChannelCount = mInfo.mSideChainChannelCount;
    // Both records share the output and feedback buffers. The engine writes them through its own
    // record and PlayBack reads them for the delayed one, so delayed sound is not copied a second
    // time; just the event and change lists need separate storage.
    for (KestavoProcessData* record : {&engine, static_cast<KestavoProcessData*>(&mDelayRecord)})
    {
        record->mOutputs =
            mOutputChannels.mPointers.empty() ? nullptr : mOutputChannels.mPointers.data();
        record->mOutputChannelCount = mInfo.mOutputChannelCount;
        record->mFeedback =
            mFeedbackChannels.mPointers.empty() ? nullptr : mFeedbackChannels.mPointers.data();
        record->mFeedbackChannelCount = mInfo.mFeedbackChannelCount;
    }
    // The delayed record is not handed to the engine, it only holds results, so it has no inputs.
    mDelayRecord.mInputs = nullptr;
    mDelayRecord.mInputChannelCount = 0;
    mDelayRecord.mSideChain = nullptr;
    mDelayRecord.mSideChainChannelCount = 0;

    // The engine record takes the host's events and the resampled changes (data blocks go to the
    // engine directly) and what the engine reports in it; the delayed record carries only what
    // the engine reported to the next host block. An engine reports its events in the record
    // only when its Info says so (else they are collected from it after the host block), and
    // slot event lists are served from the sixth generation on, to an engine that has them.
    using Lists = ProcessDataWithBuffers::Lists;
    Lists reported = Lists::OutputChanges;
    if (mInfo.mOutputEventsInRecord != 0)
    {
        reported = reported | Lists::OutputEvents;
    }
    if (mInfo.mInfoVersion >= 6 && mInfo.mSlotMidiOutputCount > 0)
    {
        reported = reported | Lists::SlotEvents;
    }
    mEngineRecord.WriteLists(Lists::InputEvents | Lists::InputChanges | reported);
    mDelayRecord.WriteLists(reported);

    if (mInfo.mSlotMidiOutputCount != 0)
    {
        // SetUpSlotMidiOutputs reads the count from the record, so it is stored first.
        mEngineRecord.mSlotMidiOutputCount = mInfo.mSlotMidiOutputCount;
        mEngineRecord.SetUpSlotMidiOutputs();
        mDelayRecord.mSlotMidiOutputCount = mInfo.mSlotMidiOutputCount;
        mDelayRecord.SetUpSlotMidiOutputs();
    }
    mIdOffset = idOffset;
    Reset();
}

// Silences the output buffers, so that the first engine block played back after a reset is silence
// and not old sound, and drops the partly gathered block. The pending parameters and the two block
// counters keep their values. The flag stays at 1 until the next processed or skipped host block.
void Rebufferizer::Reset()
{
    mOutputChannels.Clear();
    mFeedbackChannels.Clear();
    ClearPartialBlock();
    mResetFlag = 1;
}

// With the fill at 0 the next input is written from the start of the channel buffers, over what
// had been gathered, and the transport snapshot is taken anew for that block.
void Rebufferizer::ClearPartialBlock()
{
    mFill = 0;
    mBlockStartTempo = 0.0f;
    mBlockStartPosition = 0.0f;
    mBlockStartPlaying = 0;
}

// The size is not checked here; ProcessBlocks and SkipRestingBlock test its range. The partial
// block has to go, because a fill of 100 with a new size of 64 would make the unsigned count of
// missing frames, B - mFill, wrap around.
void Rebufferizer::SetBlockSize(std::uint32_t frames)
{
    mInfo.mBlockSize = static_cast<std::int32_t>(frames);
    ClearPartialBlock();
}

// Ids on the host side carry the offset and the engine's do not: with an offset of 1000, id 1005
// asks the engine for 5. A value the engine does not give counts as 0.
float Rebufferizer::CurrentValue(IProcessor* processor, std::uint32_t id) const noexcept
{
    float value = 0.0f;
    if (!processor->GetParameter(id - static_cast<std::uint32_t>(mIdOffset), &value))
    {
        return 0.0f;
    }
    return value;
}

// Moves the counters as a host block without any work would, and leaves the engine alone. It
// returns false, with nothing changed, when the block has to go through ProcessVersioned. It looks
// at lists, pending values and the fill but not at the sound, so whether the audio rests is for
// the caller to know.
bool Rebufferizer::SkipRestingBlock(std::int32_t frames) noexcept
{
    const std::int32_t blockSize = mInfo.mBlockSize;
    // Whole engine blocks only: 256 frames with a block of 64 can be skipped, 100 cannot, since 36
    // frames would stay behind as a partial block. Testing blockSize first also keeps the modulo
    // from dividing by 0.
    if (mStandaloneBlockSize.has_value() || blockSize < 1 || blockSize > kMaxEngineBlock ||
        frames < blockSize || frames % blockSize != 0 || mFill != 0 || mPendingCount != 0)
    {
        return false;
    }
    // The delayed record may still hold events of the last engine block that the host has not
    // received, and the engine record may hold input for a block not yet run; skipping would delay
    // either.
    const auto holdsNothing = [](ProcessDataWithBuffers& record)
    {
        for (std::int32_t slot = 0; slot < Count(record.mSlotMidiOutputCount); ++slot)
        {
            const auto list = record.GetSlotMidiOutput(static_cast<std::uint64_t>(slot));
            if (list.mFound && list.mList->mCount > 0)
            {
                return false;
            }
        }
        return record.mOutputEventCount <= 0 && record.mOutputParameterChangeCount <= 0 &&
               record.mInputEventCount <= 0 && record.mInputParameterChangeCount <= 0;
    };
    if (!holdsNothing(mEngineRecord) || !holdsNothing(mDelayRecord))
    {
        return false;
    }
    // As ProcessBlocks counts a host block of whole engine blocks with nothing pending: the read
    // counter catches up before the first engine block, the write counter counts each.
    const auto F = static_cast<std::uint32_t>(frames);
    const auto B = static_cast<std::uint32_t>(blockSize);
    constexpr std::uint32_t L = 2;
    const std::uint32_t J = mWriteCounter;
    const std::uint32_t K = mReadCounter;
    // J > L is tested before J - L is formed, because the numbers are unsigned. With J = 10 and K
    // = 3 the read counter moves to 8; 256 frames in blocks of 64 then take the write counter to
    // 14.
    if (K < J && J > L && K < J - L)
    {
        mReadCounter = J - L;
    }
    mWriteCounter += F / B;
    mResetFlag = 0;
    mHostFrames = F;
    mHostSmaller = false;
    mBlocksThisCall = 0;
    return true;
}

// Handles one host block. Data blocks go straight to the engine first, then ProcessBlocks cuts the
// frames into engine blocks, and last the engine's output data and, where needed, its events are
// handed to the host. The template argument fixes which engine call is made, so the caller must
// choose one that the engine's interface really has.
template <Rebufferizer::ProcessCall call>
bool Rebufferizer::ProcessVersioned(KestavoProcessData& host, IProcessor* processor) noexcept
{
    if (processor == nullptr)
    {
        return false;
    }
    if (mStandaloneBlockSize.has_value() &&
        static_cast<std::int64_t>(*mStandaloneBlockSize) != host.mFrameCount)
    {
        KESTAVO_REALTIME_LOG(mStandaloneLimiter, "process", LogLevel::Error,
                             "Standalone error: called setUpProcessing with a buffer size of ",
                             *mStandaloneBlockSize, ", but called process with a buffer size of ",
                             host.mFrameCount, ".");
        return false;
    }
    if (host.mInputData != nullptr)
    {
        for (std::int32_t i = 0; i < Count(host.mInputDataCount); ++i)
        {
            const ParameterDataRecord& record = host.mInputData[i];
            // Ids below the offset are not this engine's and would wrap when the offset is
            // subtracted. The size is passed on as a signed 32-bit number, so larger records are
            // skipped.
            if (static_cast<std::int64_t>(record.mParameterId) < mIdOffset ||
                record.mSize > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            {
                continue;
            }
            const auto size = static_cast<std::int32_t>(record.mSize);
            processor->SetParameterData(record.mParameterId - static_cast<std::uint32_t>(mIdOffset),
                                        record.mData, size);
        }
    }

    mResetFlag = 0;
    // A false result does not end the call: the engine's output data and events are still
    // collected below.
    const bool result = ProcessBlocks(host, processor, &ProcessEngineBlock<call>);

    auto* engine = static_cast<IProcessor_V2*>(processor);
    const ParameterDataRecord* data = nullptr;
    std::int32_t dataCount = 0;
    if (engine->GetOutputParameterData(&data, &dataCount))
    {
        host.mOutputData = data;
        host.mOutputDataCount = dataCount;
        if (mIdOffset != 0 && data != nullptr)
        {
            // The engine lends its list to the host for this block; the ids carry the offset
            // like every other id the host sees.
            auto* records = const_cast<ParameterDataRecord*>(data);
            for (std::int32_t i = 0; i < Count(dataCount); ++i)
            {
                records[i].mParameterId += static_cast<std::uint32_t>(mIdOffset);
            }
        }
    }
    // Such an engine wrote its events into the record, and PlayBack has already carried them to
    // the host. For the others the list is fetched once, after all engine blocks of this host
    // block.
    if (mInfo.mOutputEventsInRecord != 0)
    {
        return result;
    }
    CollectOutputEvents(processor, host);
    return result;
}

// Replaces the host's output events with the engine's own list. The host count is set to 0 before
// the checks, so a refused or empty list leaves no old events. The copy is bounded by
// kEventCapacity alone, so the host list must have room for that many: of 1500 events 1024 are
// taken and 476 reported as lost.
void Rebufferizer::CollectOutputEvents(IProcessor* processor, KestavoProcessData& host) noexcept
{
    auto* engine = static_cast<IProcessor_V2*>(processor);
    const MidiEvent* events = nullptr;
    std::int32_t count = 0;
    const bool ok = engine->GetOutputEvents(&events, &count);
    host.mOutputEventCount = 0;
    if (!ok || host.mOutputEvents == nullptr || events == nullptr || count <= 0)
    {
        return;
    }
    const std::int32_t taken =
        std::min(count, static_cast<std::int32_t>(ProcessDataWithBuffers::kEventCapacity));
    std::memcpy(host.mOutputEvents, events, static_cast<std::size_t>(taken) * sizeof(MidiEvent));
    host.mOutputEventCount = taken;
    if (count > taken)
    {
        KESTAVO_REALTIME_LOG_PLAIN(mEventOverflowLimiter, "", LogLevel::Error,
                                   "Failed to push Midi Output from engine, queue is full. ",
                                   count - taken, " packets lost.");
    }
}

// Runs after each engine block and replaces the record's output changes. The offset is added to a
// copy of each change, which leaves the engine's own list as it was, and the count never exceeds
// the capacity of the record's list, which QueueForPlayBack relies on.
void Rebufferizer::CollectOutputChanges(IProcessor* processor,
                                        ProcessDataWithBuffers& record) noexcept
{
    auto* engine = static_cast<IProcessor_V2*>(processor);
    const ParameterChange* changes = nullptr;
    std::int32_t count = 0;
    const bool ok = engine->GetOutputParameterChanges(&changes, &count);
    record.mOutputParameterChangeCount = 0;
    if (!ok || record.mOutputParameterChanges == nullptr || changes == nullptr || count <= 0)
    {
        return;
    }
    const std::int32_t taken = std::min(
        count, static_cast<std::int32_t>(ProcessDataWithBuffers::kOutputParameterChangeCapacity));
    for (std::int32_t i = 0; i < taken; ++i)
    {
        ParameterChange change = changes[i];
        change.mParameterId += static_cast<std::uint32_t>(mIdOffset);
        record.mOutputParameterChanges[i] = change;
    }
    record.mOutputParameterChangeCount = taken;
    if (count > taken)
    {
        KESTAVO_REALTIME_LOG_PLAIN(mChangeOverflowLimiter, "", LogLevel::Error,
                                   "Failed to push parameters from engine, queue is full. ",
                                   count - taken, " packets lost.");
    }
}

// Runs one full engine block: parameters inside one begin and end pair, then the events, then the
// processing call, so that the engine has the new values and notes before it renders. Being
// static, it can be passed to ProcessBlocks as a plain function pointer, with the object as its
// first argument.
template <Rebufferizer::ProcessCall call>
bool Rebufferizer::ProcessEngineBlock(Rebufferizer& self, IProcessor* processor,
                                      ProcessDataWithBuffers& record) noexcept
{
    const ScopedFlushDenormals flushDenormals;
    auto* engine = static_cast<IProcessor_V2*>(processor);
    engine->BeginParameterUpdate();
    for (std::int32_t i = 0; i < Count(record.mInputParameterChangeCount); ++i)
    {
        const ParameterChange& change = record.mInputParameterChanges[i];
        if (change.mParameterId == kNoParameter)
        {
            KESTAVO_REALTIME_LOG(self.mParamIdLimiter, "process", LogLevel::Error,
                                 "Trying to send param id -1 to engine");
            continue;
        }
        // The comparison is made in 64 bits because the id is unsigned and the offset signed. With
        // an offset of 1000, id 5 is skipped; subtracting would wrap it to a huge engine id.
        if (static_cast<std::int64_t>(change.mParameterId) < self.mIdOffset)
        {
            continue;
        }
        engine->SetParameter(change.mParameterId - static_cast<std::uint32_t>(self.mIdOffset),
                             change.mValue);
    }
    engine->EndParameterUpdate();
    for (std::int32_t i = 0; i < Count(record.mInputEventCount); ++i)
    {
        engine->ProcessEvent(&record.mInputEvents[i]);
    }

    bool result = false;
    KestavoProcessData* data = &record.Record();
    // Only the chosen branch is compiled into each instantiation. The last one serves every value
    // not named above, so a new ProcessCall without its own branch would end up in Process_V8.
    if constexpr (call == ProcessCall::V2)
    {
        result = engine->Process_V2(data);
    }
    else if constexpr (call == ProcessCall::V3)
    {
        result = static_cast<IProcessor_V3*>(processor)->Process_V3(data);
    }
    else if constexpr (call == ProcessCall::V4)
    {
        result = static_cast<IProcessor_V4*>(processor)->Process_V4(data);
    }
    else if constexpr (call == ProcessCall::V6)
    {
        result = static_cast<IProcessor_V6*>(processor)->Process_V6(data);
    }
    else
    {
        result = static_cast<IProcessor_V8*>(processor)->Process_V8(data);
    }
    self.CollectOutputChanges(processor, record);
    return result;
}

// Puts host frames behind those already gathered, at mFill. The channel counts are those
// ProcessBlocks has just stored in the engine record, so it has to run after they are set. A
// missing channel is filled with silence; otherwise samples of an earlier engine block would be
// heard again.
void Rebufferizer::CopyInputs(const KestavoProcessData& host, std::uint32_t hostPosition,
                              std::uint32_t frames) noexcept
{
    const auto copy = [&](float* const* from, std::int32_t count, ChannelSet& to)
    {
        for (std::int32_t c = 0; c < count; ++c)
        {
            float* target = to.mPointers[static_cast<std::size_t>(c)] + mFill;
            const float* source = from != nullptr ? from[c] : nullptr;
            if (source != nullptr)
            {
                std::memcpy(target, source + hostPosition, frames * sizeof(float));
            }
            else
            {
                std::fill(target, target + frames, 0.0f);
            }
        }
    };
    copy(host.mInputs, mEngineRecord.mInputChannelCount, mInputChannels);
    copy(host.mSideChain, mEngineRecord.mSideChainChannelCount, mSideChainChannels);
}

// Takes the host events that fall in one window and turns their offsets into places in the engine
// block. With 36 frames gathered and a window starting at 0, an event at 10 lands at 46; in a
// window starting at 28 with nothing gathered, one at 30 lands at 2. Once the engine's list is
// full the remaining events are dropped.
void Rebufferizer::MoveEvents(const KestavoProcessData& host, std::int64_t start,
                              std::int64_t length) noexcept
{
    if (host.mInputEvents == nullptr)
    {
        return;
    }
    const std::int64_t frames = mHostFrames;
    for (std::int32_t i = 0; i < Count(host.mInputEventCount); ++i)
    {
        if (mEngineRecord.mInputEventCount >=
            static_cast<std::int32_t>(ProcessDataWithBuffers::kEventCapacity))
        {
            return;
        }
        MidiEvent event = host.mInputEvents[i];
        const std::int64_t offset = event.mSampleOffset;
        // Events outside the window are left for the pass whose window covers them; a negative
        // offset matches no window and is skipped. For an offset of 300 in a host block of 256
        // whose last window starts at 192, the second branch gives 63 when nothing is gathered.
        if (offset >= start && offset < start + length)
        {
            event.mSampleOffset = static_cast<std::int32_t>(mFill + offset - start);
        }
        else if (offset >= frames && start + length >= frames)
        {
            // Past the host block: the last frame of the last window.
            event.mSampleOffset = static_cast<std::int32_t>(mFill + frames - 1 - start);
        }
        else
        {
            continue;
        }
        mEngineRecord.AppendInputEvent(event);
    }
}

// Hands output to the host for one window. The sound is read at mFill, the same place the window's
// input goes, so it must run before mFill advances and, for delayed output, before the engine
// overwrites the shared buffers.
void Rebufferizer::PlayBack(ProcessDataWithBuffers& source, KestavoProcessData& host,
                            std::uint32_t frames, std::uint32_t hostPosition, bool consume) noexcept
{
    const auto copy = [&](float** to, std::int32_t count, const std::vector<float*>& from)
    {
        if (to == nullptr)
        {
            return;
        }
        for (std::int32_t c = 0; c < count && c < static_cast<std::int32_t>(from.size()); ++c)
        {
            if (to[c] != nullptr)
            {
                std::memcpy(to[c] + hostPosition, from[static_cast<std::size_t>(c)] + mFill,
                            frames * sizeof(float));
            }
        }
    };
    copy(host.mOutputs, Count(host.mOutputChannelCount), mOutputChannels.mPointers);
    copy(host.mFeedback, Count(host.mFeedbackChannelCount), mFeedbackChannels.mPointers);

    // Moves the entries of a list whose offset falls inside the frames played to the host list;
    // consuming, the rest move down by the frames played.
    const auto transfer = [&](auto* from, std::int32_t& fromCount, auto* to, std::int32_t* toCount,
                              std::int32_t capacity)
    {
        std::int32_t kept = 0;
        // With 36 frames played at host position 28, an entry at 10 reaches the host at 38, and
        // one at 50 waits at 14 for the next window. An entry that is due while the host list is
        // absent or full is dropped. The kept entries can be packed in place since kept never
        // passes i.
        for (std::int32_t i = 0; i < Count(fromCount); ++i)
        {
            auto entry = from[i];
            if (entry.mSampleOffset < static_cast<std::int32_t>(frames))
            {
                if (to != nullptr && toCount != nullptr && *toCount >= 0 && *toCount < capacity)
                {
                    entry.mSampleOffset += static_cast<std::int32_t>(hostPosition);
                    to[(*toCount)++] = entry;
                }
            }
            else if (consume)
            {
                entry.mSampleOffset -= static_cast<std::int32_t>(frames);
                from[kept++] = entry;
            }
        }
        if (consume)
        {
            fromCount = kept;
        }
    };

    transfer(source.mOutputEvents, source.mOutputEventCount, host.mOutputEvents,
             &host.mOutputEventCount,
             static_cast<std::int32_t>(ProcessDataWithBuffers::kEventCapacity));
    if (host.mSlotMidiOutputs != nullptr)
    {
        for (std::int32_t slot = 0; slot < Count(host.mSlotMidiOutputCount); ++slot)
        {
            SlotMidiOutput* target = host.mSlotMidiOutputs[slot];
            const auto from = source.GetSlotMidiOutput(static_cast<std::uint64_t>(slot));
            if (target == nullptr || !from.mFound)
            {
                continue;
            }
            transfer(from.mList->mEvents, from.mList->mCount, target->mEvents, &target->mCount,
                     static_cast<std::int32_t>(ProcessDataWithBuffers::kEventCapacity));
        }
    }
    transfer(source.mOutputParameterChanges, source.mOutputParameterChangeCount,
             host.mOutputParameterChanges, &host.mOutputParameterChangeCount,
             static_cast<std::int32_t>(ProcessDataWithBuffers::kOutputParameterChangeCapacity));
}

// Stores what the engine just reported until its sound is played. It is called when an engine
// block is complete and the next play back starts at frame 0 of that block, so the offsets need no
// shift. Events go behind those still waiting, up to the capacity.
void Rebufferizer::QueueForPlayBack() noexcept
{
    ProcessDataWithBuffers& engine = mEngineRecord;
    ProcessDataWithBuffers& delay = mDelayRecord;
    for (std::int32_t i = 0; i < Count(engine.mOutputEventCount); ++i)
    {
        if (delay.mOutputEventCount >=
            static_cast<std::int32_t>(ProcessDataWithBuffers::kEventCapacity))
        {
            break;
        }
        delay.mOutputEvents[delay.mOutputEventCount++] = engine.mOutputEvents[i];
    }
    for (std::int32_t slot = 0; slot < Count(engine.mSlotMidiOutputCount); ++slot)
    {
        const auto from = engine.GetSlotMidiOutput(static_cast<std::uint64_t>(slot));
        const auto to = delay.GetSlotMidiOutput(static_cast<std::uint64_t>(slot));
        if (!from.mFound || !to.mFound)
        {
            continue;
        }
        for (std::int32_t i = 0; i < Count(from.mList->mCount); ++i)
        {
            if (to.mList->mCount >= static_cast<std::int32_t>(to.mCapacity))
            {
                break;
            }
            to.mList->mEvents[to.mList->mCount++] = from.mList->mEvents[i];
        }
    }
    // Changes replace the waiting ones instead of being appended, so one copy is enough;
    // CollectOutputChanges has already limited the count.
    const std::int32_t changes = Count(engine.mOutputParameterChangeCount);
    std::memcpy(delay.mOutputParameterChanges, engine.mOutputParameterChanges,
                static_cast<std::size_t>(changes) * sizeof(ParameterChange));
    delay.mOutputParameterChangeCount = changes;
}

Rebufferizer::PendingParameter* Rebufferizer::FindPending(std::uint32_t id) noexcept
{
    for (std::uint32_t i = 0; i < mPendingCount; ++i)
    {
        if (mPending[i].mId == id)
        {
            return &mPending[i];
        }
    }
    return nullptr;
}

// Tells whether the host sends this parameter in the current block. If it does, the host's new
// points take precedence and the carried value is not sent to the engine.
bool Rebufferizer::HostChangesParameter(const KestavoProcessData& host,
                                        std::uint32_t id) const noexcept
{
    if (host.mInputParameterChanges == nullptr)
    {
        return false;
    }
    for (std::int32_t i = 0; i < Count(host.mInputParameterChangeCount); ++i)
    {
        if (host.mInputParameterChanges[i].mParameterId == id)
        {
            return true;
        }
    }
    return false;
}

// Sends a sampled value either into the engine's next block or into the pending table. An id has
// at most one pending entry, because one is added only after FindPending has found none. An update
// keeps the old mBlockIndex, which decides how long the entry lives, and when the table is full a
// new id is dropped.
void Rebufferizer::Deliver(Target target, std::uint32_t id, std::int32_t placement,
                           float value) noexcept
{
    if (target == Target::Schedule)
    {
        mEngineRecord.AppendInputParameterChange(ParameterChange{id, placement, value});
        return;
    }
    if (PendingParameter* pending = FindPending(id))
    {
        pending->mOffset = placement;
        pending->mValue = value;
    }
    else if (mPendingCount < kPendingCapacity)
    {
        mPending[mPendingCount++] =
            PendingParameter{id, placement, value, static_cast<std::int32_t>(mWriteCounter - 1)};
    }
}

// Reads each parameter's curve at one host frame, position, and delivers the value at the engine
// block offset placement. Points of one id must stand together and in rising offset order: an id
// that returns later in the list is treated as a separate curve. With points 0.0 at frame 0 and
// 1.0 at frame 100, position 64 gives 0.64.
void Rebufferizer::Resample(const KestavoProcessData& host, IProcessor* processor, Target target,
                            std::int64_t position, std::int64_t window,
                            std::int32_t placement) noexcept
{
    const ParameterChange* changes = host.mInputParameterChanges;
    const std::int32_t count = changes != nullptr ? Count(host.mInputParameterChangeCount) : 0;
    std::int32_t start = 0;
    while (start < count)
    {
        const std::uint32_t id = changes[start].mParameterId;
        std::int32_t end = start + 1;
        while (end < count && changes[end].mParameterId == id)
        {
            ++end;
        }
        const ParameterChange& first = changes[start];
        const ParameterChange& last = changes[end - 1];
        const std::int32_t groupStart = start;
        start = end;

        // The last point at or before the position, -1 when the first point is after it.
        std::int32_t index = -1;
        for (std::int32_t i = groupStart; i < end && changes[i].mSampleOffset <= position; ++i)
        {
            index = i;
        }

        // Several points that all sit at frame 0 describe no ramp, so each value is forwarded in
        // order instead of just the last. The test of position against window keeps this to the
        // first window: with windows of 64, position 0 sends them and position 64 does not. The
        // pending pass sends nothing here.
        if (end - groupStart >= 2 && position < window && first.mSampleOffset == 0 &&
            last.mSampleOffset == 0)
        {
            if (target == Target::Schedule)
            {
                for (std::int32_t i = groupStart; i < end; ++i)
                {
                    Deliver(target, id, placement, changes[i].mValue);
                }
            }
            continue;
        }

        // The ramp starts at the nearest known earlier value: a point of this host block, else the
        // pending value left by an earlier window, else a value already scheduled, else what the
        // engine reports now.
        std::int64_t startOffset = 0;
        float startValue = 0.0f;
        if (index >= 0)
        {
            startOffset = changes[index].mSampleOffset;
            startValue = changes[index].mValue;
        }
        else if (const PendingParameter* pending = FindPending(id))
        {
            startOffset = pending->mOffset;
            startValue = pending->mValue;
        }
        else
        {
            bool found = false;
            // When the host's blocks are smaller than the engine's, an earlier host call may
            // already have scheduled this parameter for the same engine block, and the curve goes
            // on from there.
            if (target == Target::Schedule && mHostSmaller)
            {
                for (std::int32_t i = 0; i < Count(mEngineRecord.mInputParameterChangeCount); ++i)
                {
                    const ParameterChange& scheduled = mEngineRecord.mInputParameterChanges[i];
                    if (scheduled.mParameterId == id)
                    {
                        startOffset = scheduled.mSampleOffset;
                        startValue = scheduled.mValue;
                        found = true;
                        break;
                    }
                }
            }
            if (!found)
            {
                startOffset = 0;
                startValue = CurrentValue(processor, id);
                // The engine's value is remembered as pending, so that the passes after this one
                // have a starting point without asking the engine again.
                if (mPendingCount < kPendingCapacity)
                {
                    mPending[mPendingCount++] = PendingParameter{
                        id, 0, startValue, static_cast<std::int32_t>(mWriteCounter)};
                }
            }
        }

        std::int64_t o = startOffset;
        // Exact hits come first and need no interpolation. After them, a last point still ahead
        // means a ramp in progress, and one already passed matters for one window only.
        if (last.mSampleOffset == position)
        {
            Deliver(target, id, placement, last.mValue);
        }
        else if (o == position)
        {
            Deliver(target, id, placement, startValue);
        }
        else if (last.mSampleOffset > position)
        {
            const ParameterChange& next = changes[index >= 0 ? index + 1 : groupStart];
            if (o == next.mSampleOffset)
            {
                Deliver(target, id, placement, next.mValue);
                continue;
            }
            // An offset at or after the position was stored relative to the engine block, so it is
            // brought back to host frames. With 0.0 stored at 16, a placement of 32 and the next
            // point 0.3 at frame 8, o becomes -16, the span 24, and the value at position 0 is
            // 0.2.
            if (o >= position && mHostSmaller)
            {
                o -= placement;
            }
            const std::int64_t span = next.mSampleOffset - o;
            const float value = span == 0 ? next.mValue
                                          : startValue + (next.mValue - startValue) /
                                                             static_cast<float>(span) *
                                                             static_cast<float>(position - o);
            Deliver(target, id, placement, value);
        }
        else if (last.mSampleOffset > position - window)
        {
            Deliver(target, id, placement, last.mValue);
        }
    }
}

// Brings the pending values up to the last frame of the window just handled, so that the next one
// can continue from there. It expects hostPosition and mFill to have advanced already.
void Rebufferizer::UpdatePending(const KestavoProcessData& host, IProcessor* processor,
                                 std::uint32_t hostPosition, std::uint32_t chunk) noexcept
{
    if (mPendingCount == 0)
    {
        return;
    }
    // Entries are moved to host frames for the interpolation. After the second chunk of 64 the
    // shift is 128 - 64 + 1 = 65, so an entry left at -1 comes to 64, the first frame of that
    // chunk.
    const std::int32_t shift =
        static_cast<std::int32_t>(hostPosition) - static_cast<std::int32_t>(chunk) + 1;
    for (std::uint32_t i = 0; i < mPendingCount; ++i)
    {
        mPending[i].mOffset += shift;
    }
    Resample(host, processor, Target::Pending, static_cast<std::int64_t>(hostPosition) - 1,
             static_cast<std::int64_t>(chunk) - 1, static_cast<std::int32_t>(mFill) - 1);
    // All entries end at the same offset, the frame before the next one to be filled. After a
    // complete engine block that is -1, which ProcessBlocks takes as the sign of a block boundary.
    for (std::uint32_t i = 0; i < mPendingCount; ++i)
    {
        mPending[i].mOffset = static_cast<std::int32_t>(mFill) - 1;
    }
}

// Walks through the host block in windows, each ending where the engine block is full or the host
// block ends. With 100 host frames and a block of 64, the first call runs the engine once and
// keeps 36 frames; the second completes that block with 28, runs another 64 and keeps 8. Refused
// blocks return before the fill or the counters change.
bool Rebufferizer::ProcessBlocks(KestavoProcessData& host, IProcessor* processor,
                                 BlockCallback callback) noexcept
{
    if (host.mInputChannelCount > mInfo.mInputChannelCount)
    {
        KESTAVO_REALTIME_LOG(mChannelLimiter, "process", LogLevel::Error, "Data input (",
                             host.mInputChannelCount, ") bigger than rebufferizer init (",
                             mInfo.mInputChannelCount, ")");
        return false;
    }
    if (host.mOutputChannelCount > mInfo.mOutputChannelCount)
    {
        KESTAVO_REALTIME_LOG(mChannelLimiter, "process", LogLevel::Error, "Data output (",
                             host.mOutputChannelCount, ") bigger than rebufferizer init (",
                             mInfo.mOutputChannelCount, ")");
        return false;
    }
    if (host.mFeedbackChannelCount != mInfo.mFeedbackChannelCount)
    {
        KESTAVO_REALTIME_LOG(mChannelLimiter, "process", LogLevel::Error, "Data feedback (",
                             host.mFeedbackChannelCount, ") not equal to rebufferizer init (",
                             mInfo.mFeedbackChannelCount, ")");
        return false;
    }
    const std::int32_t blockSize = mInfo.mBlockSize;
    if (blockSize < 1 || blockSize > kMaxEngineBlock)
    {
        // A block of 0 frames would never advance; larger blocks do not fit the channel sets.
        KESTAVO_REALTIME_LOG(mBlockSizeLimiter, "process", LogLevel::Error, "engine block size ",
                             blockSize, " cannot be processed");
        return false;
    }
    const auto B = static_cast<std::uint32_t>(blockSize);
    const auto F = static_cast<std::uint32_t>(Count(host.mFrameCount));
    const std::int32_t version = mInfo.mInfoVersion;
    mHostFrames = F;
    mHostSmaller = F < B;

    // With a fixed host size that is a multiple of the engine block, nothing has to wait, so the
    // output goes to the host in the same pass without the delay of one engine block.
    const bool direct =
        mStandaloneBlockSize.has_value() && *mStandaloneBlockSize == F && F > 0 && F % B == 0;
    const std::int32_t sideChain =
        version >= 4 ? std::min(Count(host.mSideChainChannelCount), mInfo.mSideChainChannelCount)
                     : 0;
    const std::int32_t slotOutputs =
        version >= 6
            ? std::min(Count(host.mSlotMidiOutputCount),
                       static_cast<std::int32_t>(ProcessDataWithBuffers::kMaxSlotMidiOutputs))
            : 0;

    // Channel counts, tempo and transport may differ from one host block to the next, so both
    // records take them again. The frame count is the engine's block size and not the host's.
    for (ProcessDataWithBuffers* record : {&mEngineRecord, &mDelayRecord})
    {
        record->mOutputChannelCount = Count(host.mOutputChannelCount);
        record->mFeedbackChannelCount = mInfo.mFeedbackChannelCount;
        record->mSlotMidiOutputCount = slotOutputs;
        record->mFrameCount = blockSize;
        record->mOffline = host.mOffline;
        record->mSampleRate = host.mSampleRate;
        record->mHostTempo = host.mHostTempo;
        record->mHostPlaying = host.mHostPlaying;
        if (version >= 3)
        {
            record->mProcessingMode = host.mProcessingMode;
            record->mTransportSampleRate = host.mTransportSampleRate;
            record->mTempo = host.mTempo;
            record->mTransportPlaying = host.mTransportPlaying;
            record->mSongPosition = host.mSongPosition;
        }
    }
    mEngineRecord.mInputChannelCount = Count(host.mInputChannelCount);
    mEngineRecord.mSideChainChannelCount = sideChain;

    double beatsPerFrame = 0.0;
    double hostPosition = 0.0;
    float tempo = host.mHostTempo;
    std::uint8_t playing = host.mHostPlaying;
    if (version >= 3)
    {
        tempo = host.mTempo;
        playing = host.mTransportPlaying;
        hostPosition = host.mSongPosition;
        if (host.mTransportSampleRate > 0.0f)
        {
            // At 120 beats a minute and 48000 Hz this is about 0.0000417, or 24000 frames to a
            // beat. Without a valid rate it stays 0 and the position does not advance inside the
            // host block.
            beatsPerFrame = (1.0 / 60.0) / host.mTransportSampleRate * host.mTempo;
        }
    }

    mBlocksThisCall = 0;
    std::uint32_t G = 0;
    std::uint32_t remaining = F;
    std::uint32_t chunk = B;
    ProcessDataWithBuffers& E = mEngineRecord;
    while (remaining > 0)
    {
        // The snapshot belongs to the first frame of the engine block. The block may be completed
        // in a later host call with another tempo or position, and the engine is still given the
        // values from its start.
        if (mFill == 0)
        {
            mBlockStartTempo = tempo;
            mBlockStartPosition =
                playing != 0 ? static_cast<float>(G * beatsPerFrame + hostPosition) : 0.0f;
            mBlockStartPlaying = playing;
        }

        const std::uint32_t J = mWriteCounter;
        const std::uint32_t K = mReadCounter;
        // At an engine block boundary, values that arrived after the read counter and that the
        // host does not change now are sent once, at offset 0. This lets the engine reach the end
        // of a ramp after the host stops sending points. Looking at the first entry is enough, as
        // UpdatePending gives all of them one offset.
        if (J != K + 1 && mPendingCount > 0 && mPending[0].mOffset == -1)
        {
            for (std::uint32_t i = 0; i < mPendingCount; ++i)
            {
                const PendingParameter& pending = mPending[i];
                if (static_cast<std::int64_t>(pending.mBlockIndex) > K &&
                    !HostChangesParameter(host, pending.mId))
                {
                    E.AppendInputParameterChange(
                        ParameterChange{pending.mId, std::max(pending.mOffset, 0), pending.mValue});
                }
            }
            mReadCounter = J - 1;
        }
        else if (mBlocksThisCall == 0)
        {
            // F is above 0 inside this loop, so the division is valid. A block of 64 fed by 16
            // frames lets the read counter trail by 5, a larger host by 2.
            const std::uint32_t L = F < B ? B / F + 1 : 2;
            if (K < J && J > L && K < J - L)
            {
                mReadCounter = J - L;
            }
        }
        // For a small host the counter counts windows; otherwise it counts engine blocks and is
        // raised after the callback.
        if (F < B)
        {
            ++mWriteCounter;
        }

        const std::uint32_t N = B - mFill;
        if (remaining < N)
        {
            CopyInputs(host, G, remaining);
            if (E.mInputParameterChangeCount == 0 || F < B)
            {
                Resample(host, processor, Target::Schedule, G, N, static_cast<std::int32_t>(mFill));
            }
            MoveEvents(host, G, remaining);
            // Played before mFill advances, because the delayed sound is read at mFill.
            PlayBack(mDelayRecord, host, remaining, G, true);
            mFill += remaining;
            G += remaining;
            chunk = remaining;
            remaining = 0;
        }
        else
        {
            CopyInputs(host, G, N);
            // A host block of at least the engine's size samples the curves when an engine block
            // begins, so the window that completes a begun block adds no second point. A smaller
            // host samples them in each window.
            if (mFill == 0 || F < B)
            {
                Resample(host, processor, Target::Schedule, G, N, static_cast<std::int32_t>(mFill));
            }
            MoveEvents(host, G, N);
            // The rest of the previous engine block has to leave the shared output buffers here,
            // before the callback writes the new one over it.
            if (!direct)
            {
                PlayBack(mDelayRecord, host, N, G, true);
            }
            if (version >= 3)
            {
                E.mTempo = mBlockStartTempo;
                E.mSongPosition = mBlockStartPosition;
                E.mTransportPlaying = mBlockStartPlaying;
            }
            E.mHostTempo = mBlockStartTempo;
            E.mHostPlaying = mBlockStartPlaying;
            // A jump can show only where a new host block continues a begun engine block. At 24000
            // frames to a beat, 36 gathered frames from position 4.0 lead to 4.0015; if the host
            // then says 8.0, the engine is told of a jump to 8.0 at offset 36. The tolerance,
            // about a quarter of a frame at that rate, absorbs rounding.
            if (playing != 0 && mFill != 0 && G == 0 &&
                std::fabs(mFill * beatsPerFrame + mBlockStartPosition - hostPosition) >= 1e-5)
            {
                E.mJumpOffset = static_cast<std::int32_t>(mFill);
                E.mJumpPosition = static_cast<float>(hostPosition);
            }
            else
            {
                E.mJumpOffset = 0;
                E.mJumpPosition = mBlockStartPosition;
            }

            // The engine rewrites its record lists every block.
            E.mOutputEventCount = 0;
            for (std::int32_t slot = 0; slot < slotOutputs; ++slot)
            {
                E.mSlotMidiOutputs[slot]->mCount = 0;
            }
            callback(*this, processor, E);
            ++mBlocksThisCall;
            if (F >= B)
            {
                ++mWriteCounter;
            }
            // Emptied only after the engine has run, since changes and events of several windows
            // may gather for one engine block.
            E.mInputParameterChangeCount = 0;
            E.mInputEventCount = 0;
            if (direct)
            {
                // Nothing needs to be kept for later, because the engine record's output lists are
                // renewed at the next block.
                PlayBack(E, host, N, G, false);
            }
            else
            {
                QueueForPlayBack();
            }
            G += N;
            remaining -= N;
            mFill = 0;
        }
        UpdatePending(host, processor, G, chunk);
    }

    // Entries at or below the read counter have served their turn and are removed; the others move
    // up in their old order and are kept for the next host block.
    if (mPendingCount > 0)
    {
        std::uint32_t kept = 0;
        for (std::uint32_t i = 0; i < mPendingCount; ++i)
        {
            if (static_cast<std::int64_t>(mPending[i].mBlockIndex) > mReadCounter)
            {
                mPending[kept++] = mPending[i];
            }
        }
        mPendingCount = kept;
        UpdatePending(host, processor, G, chunk);
    }
    return true;
}

// The template's body is in this source file, so other sources can link only to the generations
// instantiated here. A new one needs its line below as well as its branch in ProcessEngineBlock.
template bool Rebufferizer::ProcessVersioned<Rebufferizer::ProcessCall::V2>(KestavoProcessData&,
                                                                            IProcessor*) noexcept;
template bool Rebufferizer::ProcessVersioned<Rebufferizer::ProcessCall::V3>(KestavoProcessData&,
                                                                            IProcessor*) noexcept;
template bool Rebufferizer::ProcessVersioned<Rebufferizer::ProcessCall::V4>(KestavoProcessData&,
                                                                            IProcessor*) noexcept;
template bool Rebufferizer::ProcessVersioned<Rebufferizer::ProcessCall::V6>(KestavoProcessData&,
                                                                            IProcessor*) noexcept;
template bool Rebufferizer::ProcessVersioned<Rebufferizer::ProcessCall::V8>(KestavoProcessData&,
                                                                            IProcessor*) noexcept;
} // namespace Kestavo::ZuzevuvEda
