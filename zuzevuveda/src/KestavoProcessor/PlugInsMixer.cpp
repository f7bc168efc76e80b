/*
 * Runs the slots' engines for one host block and combines their sound. Process checks and times
 * the block, then ProcessSlots try-locks the engines, prepares each record's data and MIDI, and
 * runs slots 1 and 2 before slot 0, whose inputs take their private buffers. During a transition a
 * slot's outgoing engine plays from a record of its own, steered by the SlotTransitionState that
 * the caller keeps between blocks. The locks are held until the block ends. SetSampleRate has to
 * run before blocks arrive, because the poll period and the load figures depend on it.
 */
#include "KestavoProcessor/PlugInsMixer.h"

#include "KestavoProcessor/IPerformanceManager.h"
#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "KestavoProcessor/ProcessLog.h"
#include "KestavoProcessor/ScopedFlushDenormals.h"
#include "KestavoProcessor/SteadyClock.h"
#include "PerfCounters.h"
#include "PerfLogger.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pthread.h>

namespace Kestavo::ZuzevuvEda
{
using namespace Processor;
using Steinberg::Vst::ProcessContext;
using Steinberg::Vst::ProcessData;

namespace
{
// Length of one private channel. It equals the largest block Process accepts, so an accepted block
// fits.
constexpr std::size_t kMixerChannelFrames = PlugInsMixer::kMaxFrames;
constexpr std::size_t kPrivateRecords = 4; // records 1, 2, 3 and silence

// Counters, in this order.
enum Counter : std::size_t
{
    // The order is used in arithmetic: RunSlotEngine adds the slot number to kSlot0 or
    // kSlot0Outgoing, and Process gives the block's budget to the range from kProcess to
    // kAudioWait. kCallback stays outside that range.
    kProcess,
    kSlot0,
    kSlot1,
    kSlot2,
    kSlot0Outgoing,
    kSlot1Outgoing,
    kSlot2Outgoing,
    kAudioWait,
    kCallback,
};

// Registered by position, so the leading names have to follow the order of Counter.
const std::vector<std::string>& CounterNames()
{
    static const std::vector<std::string> names = {
        "process",    "slot0",    "slot1",      "slot2",      "slot0'",      "slot1'",     "slot2'",
        "audio wait", "callback", "slot1 wait", "slot2 wait", "slot1 sleep", "slot2 sleep"};
    return names;
}

// One step of a busy wait. The x86 hint keeps the thread on its core; elsewhere the thread yields.
void Pause() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// A note-on with velocity 0 is a release in MIDI. Status 0x93 with a second data byte of 0 gives
// kind 0x90 and counts as a note-off; the channel bits are masked out.
bool IsNoteOff(const MidiEvent& event)
{
    const std::uint8_t kind = event.mStatus & 0xF0;
    return kind == 0x80 || (kind == 0x90 && (event.mData2 & 0x7F) == 0);
}

// Shared by all mixers in the process, so the warning about a full queue appears once and not
// block after block.
std::atomic<bool> gStatisticsFullLogged{false};
} // namespace

// The audio memory is allocated without being cleared, so a pair holds nothing usable until
// WritePrivatePair has run for it. With a single slot, record 3's pair is the one that gets
// written.
PlugInsMixer::PlugInsMixer(PlugInsManager* manager, ProcessDataManager* processDataManager)
    : mScratch(ProcessDataWithBuffers::Lists::None)
    , mProcessDataManager(processDataManager)
    , mManager(manager)
    , mAudio(std::make_unique_for_overwrite<float[]>(kPrivateRecords * 2 * kMixerChannelFrames))
    , mPerfCounters(PerfLogger::Register(CounterNames()))
{
    using Lists = ProcessDataWithBuffers::Lists;
    // Record 0 takes what the host sends. Record 3 carries the outgoing engine of slot 0, which
    // is sent notes but no parameter changes or data. Records 1 and 2 and the scratch record
    // serve slots 1 and 2 only: they are written, with those slots' rings, when the processing
    // set-up finds more than one slot (TouchSlotRecords).
    mRecords[0].processData = std::make_unique<ProcessDataWithBuffers>(Lists::All);
    mRecords[1].processData = std::make_unique<ProcessDataWithBuffers>(Lists::None);
    mRecords[2].processData = std::make_unique<ProcessDataWithBuffers>(Lists::None);
    mRecords[3].processData =
        std::make_unique<ProcessDataWithBuffers>(Lists::InputEvents | Lists::Outputs);
    // Record 3's pair: the outgoing engine of slot 0 writes there while both engines play. The
    // pairs of records 1 and 2 and the silent one serve slots 1 and 2 only.
    WritePrivatePair(3);
}

// Clears both channels in one fill, which works because a pair's channels lie next to each other.
void PlugInsMixer::WritePrivatePair(std::size_t record) noexcept
{
    std::fill_n(PrivateBuffer(record, 0), 2 * kMixerChannelFrames, 0.0f);
}

void PlugInsMixer::TouchSlotRecords()
{
    // With one slot nothing is written and the flag stays clear, so a later set-up that finds more
    // slots still does the work. Once done, it is not repeated.
    if (mManager == nullptr || mManager->GetSlotCount() <= 1 || mSlotRecordsWritten)
    {
        return;
    }
    mSlotRecordsWritten = true;
    mRecords[1].processData->TouchPages();
    mRecords[2].processData->TouchPages();
    // FlushSlotParameters fills only the scratch record's changes and data.
    mScratch.WriteLists(ProcessDataWithBuffers::Lists::InputChanges |
                        ProcessDataWithBuffers::Lists::InputData);
    WritePrivatePair(1);
    WritePrivatePair(2);
    // The silent pair. RouteSlotInputs hands it to engines as an input, and no block clears it
    // again, so it has to be zero from here on.
    WritePrivatePair(4);
    if (mProcessDataManager != nullptr)
    {
        mProcessDataManager->WriteSlotRings(mManager->GetSlotCount());
    }
}

PlugInsMixer::~PlugInsMixer()
{
    // The thread uses this object's records, so it is stopped and joined before the members go
    // away.
    SetSlotThreadEnabled(false);
}

float* PlugInsMixer::PrivateBuffer(std::size_t record, std::size_t channel) noexcept
{
    // Records 1 to 3 own pairs 0 to 2; "record" 4 is the silent pair.
    return mAudio.get() + ((record - 1) * 2 + channel) * kMixerChannelFrames;
}

void PlugInsMixer::SetSampleRate(float sampleRate, std::optional<std::uint32_t> maxBlockSize)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof(text), static_cast<double>(sampleRate),
                                       std::chars_format::fixed, 6);
    CLog::Log("init", LogLevel::Notice, "PlugInsMixer : set sample rate to ",
              std::string_view(text, static_cast<std::size_t>(written.ptr - text)));
    mSampleRate = sampleRate;
    if (mManager != nullptr)
    {
        mManager->SetProcessingSetUp(sampleRate, maxBlockSize);
    }
    // Comes after the manager's set-up, because it depends on the slot count.
    TouchSlotRecords();
    // Reports of the timing logger name the rate they were measured at.
    mPerfCounters->SetTitle("process@" + std::to_string(static_cast<std::int64_t>(sampleRate)));
    // A poll is due about every 30 ms: roughly 1440 frames at 48000 Hz.
    mPollPeriod = static_cast<std::int32_t>(sampleRate * 0.03f);
    mPollCounter = 0;
}

std::string PlugInsMixer::GetTimingTitle() const
{
    return mPerfCounters->GetTitle();
}

bool PlugInsMixer::Process(ProcessData& data, SlotTransitionState& state) noexcept
{
    const std::int32_t frames = data.numSamples;
    MixerRecord& first = mRecords[0];
    // The budget is the playing time of the block in nanoseconds, refreshed when the block length
    // changes. 512 frames at 48000 Hz give 10666 whole microseconds, so 10666000 ns.
    if (frames != first.lastFrames && mSampleRate > 0.0f)
    {
        const std::int64_t budget =
            static_cast<std::int64_t>(static_cast<double>(frames) * 1000000.0 / mSampleRate) * 1000;
        for (std::size_t counter = kProcess; counter <= kAudioWait; ++counter)
        {
            mPerfCounters->SetBudget(counter, budget);
        }
    }
    // Stopping and restarting here makes this counter measure from one call to the next, while
    // kProcess covers the work inside the call.
    mPerfCounters->Stop(kCallback);
    mPerfCounters->Start(kCallback);
    mPerfCounters->Start(kProcess);
    const std::int64_t start = SteadyNanoseconds();

    // Refused before anything is written, since a longer block would run past the private
    // channels. Zero frames is accepted further on, so a block can carry parameters alone.
    if (frames > kMaxFrames)
    {
        KESTAVO_REALTIME_LOG_PLAIN(
            mFrameLimiter, "process", LogLevel::Error,
            "PlugInsMixer : the requested buffer period is too high : ", frames);
        return false;
    }
    if (frames < 0)
    {
        return false;
    }
    const bool offline = data.processMode == Steinberg::Vst::kOffline;
    if (data.processContext != nullptr)
    {
        const bool playing = (data.processContext->state & ProcessContext::kPlaying) != 0;
        // The mark turns the transport state into an edge: the reset is requested once when
        // playback starts or offline rendering begins, and again only after a stop has cleared the
        // mark. Blocks without a context leave it as it is.
        if (!mTransportMark && (playing || offline))
        {
            mTakeoverResetRequest.store(true);
            mTransportMark = true;
        }
        else if (mTransportMark && !playing && !offline)
        {
            mTransportMark = false;
        }
    }
    if (!offline || state.hostKind == 4)
    {
        mPollCounter += frames;
        if (mPollCounter > mPollPeriod && mPollPeriod > 0)
        {
            // With a period of 1440 and blocks of 512, the third block reaches 1536, makes the
            // polls due and leaves 96. A block longer than several periods still causes a single
            // poll. The period has to be positive, or the loop would not end.
            mPollDue.fill(1);
            while (mPollCounter > mPollPeriod)
            {
                mPollCounter -= mPollPeriod;
            }
        }
    }

    // Cleared first because ProcessSlots raises it only when the slot thread has run.
    mThreadLoad = 0.0f;
    const bool result = ProcessSlots(data, state);
    first.lastFrames = frames;

    mPerfCounters->Stop(kProcess);
    const std::int64_t elapsed = SteadyNanoseconds() - start;
    if (frames > 0)
    {
        // Time spent divided by the time the block lasts: 2 ms for 480 frames at 48000 Hz is 0.2.
        // The slot thread's load counts if it is higher. Coming from 0.5, the smoothed value
        // becomes 0.1 * 0.2 + 0.9 * 0.5 = 0.47.
        const float load = static_cast<float>(static_cast<double>(elapsed) * 1e-9 * mSampleRate /
                                              static_cast<double>(frames));
        mSmoothedLoadValue = 0.1f * std::max(load, mThreadLoad) + 0.9f * mSmoothedLoadValue;
        mSmoothedLoad.store(mSmoothedLoadValue, std::memory_order_relaxed);
    }
    mLoadSamples += static_cast<float>(frames);
    // The load is reported once per half second of audio, not per block. A parameter id of -1
    // means there is no parameter to report it on.
    if (mLoadSamples >= mSampleRate * 0.5f)
    {
        mLoadSamples = 0.0f;
        mLoadPacket.mValue = mSmoothedLoadValue;
        if (mLoadPacket.mParameterId != static_cast<std::uint32_t>(-1) &&
            mProcessDataManager != nullptr)
        {
            mProcessDataManager->AddParameterPacketOnOutputQueue(mLoadPacket, 0);
        }
    }
    if (mStatisticsSink != nullptr && mStatisticsSink->IsEnabled())
    {
        BlockStatistics statistics;
        statistics.mProcessingMs = static_cast<float>(static_cast<double>(elapsed) * 1e-6);
        for (std::size_t i = 0; i < kRecordCount; ++i)
        {
            // Records that did not play report 0, so a time from an earlier block does not show up
            // again.
            statistics.mNsPerEngineFrame[i] =
                mRecords[i].active ? static_cast<float>(mRecords[i].nsPerFrame) : 0.0f;
        }
        statistics.mHostFrames = static_cast<std::int16_t>(frames);
        statistics.mHostInputBusCount = static_cast<std::int16_t>(data.numInputs);
        statistics.mSampleRate = mSampleRate;
        // The flag is exchanged only after a failed push, because && stops at a successful one.
        if (!mStatisticsSink->PushBlockStatistics(statistics) &&
            !gStatisticsFullLogged.exchange(true))
        {
            CLog::LogRealtime("process", LogLevel::Warning,
                              "PlugInsMixer: Statistics queue is full.");
        }
    }
    return result;
}

// Shortcut for a single resting engine: the block is accounted for without processing. False means
// the block still has to go through Process. True means the engine agreed to skip it and the
// counters have been advanced as if it had run.
bool PlugInsMixer::ProcessRestingBlock(ProcessData& data, SlotTransitionState& state) noexcept
{
    const std::int32_t frames = data.numSamples;
    // Also declined while the timing counters are enabled, because this path does not feed them.
    if (mManager == nullptr || mProcessDataManager == nullptr || mManager->GetSlotCount() != 1 ||
        frames <= 0 || frames > kMaxFrames || data.processMode == Steinberg::Vst::kOffline ||
        mPerfCounters->IsEnabled())
    {
        return false;
    }
    if (state.state[0] != 0 || state.fadeState[0] != 0 || state.parameterTrigger != 0 ||
        state.promoteWaiting != 0)
    {
        return false;
    }
    const bool playing = data.processContext != nullptr &&
                         (data.processContext->state & ProcessContext::kPlaying) != 0;
    // A change of transport has to go through Process, which updates the mark and requests the
    // reset. Anything still pending for the slot rules the shortcut out too.
    if (playing != mTransportMark || !mProcessDataManager->IsSlotQuiet(0))
    {
        return false;
    }
    MixerRecord& first = mRecords[0];
    if (!AcquireMainEngine(0, first, state))
    {
        return false;
    }
    // The loading state was refreshed by AcquireMainEngine, and a loading engine is not asked to
    // skip. The lock is returned at once, whatever the answer.
    const bool skipped = state.loading[0] == 0 && first.handler->SkipRestingBlock(frames);
    ReleaseRecord(first);
    if (!skipped)
    {
        return false;
    }
    mProcessDataManager->ServeSkippedBlock();

    // The poll and the load report keep the pace of processed blocks.
    mPollCounter += frames;
    if (mPollCounter > mPollPeriod && mPollPeriod > 0)
    {
        mPollDue.fill(1);
        while (mPollCounter > mPollPeriod)
        {
            mPollCounter -= mPollPeriod;
        }
    }
    first.nsPerFrame = 0;
    mThreadLoad = 0.0f;
    // Same smoothing as in Process with a load of 0 for this block, so the shown load decays while
    // the engine rests.
    mSmoothedLoadValue = 0.9f * mSmoothedLoadValue;
    mSmoothedLoad.store(mSmoothedLoadValue, std::memory_order_relaxed);
    mLoadSamples += static_cast<float>(frames);
    if (mLoadSamples >= mSampleRate * 0.5f)
    {
        mLoadSamples = 0.0f;
        // Unlike Process, this sends the packet only when the value has changed, so a load that
        // has settled causes no further output.
        if (mLoadPacket.mValue != mSmoothedLoadValue)
        {
            mLoadPacket.mValue = mSmoothedLoadValue;
            if (mLoadPacket.mParameterId != static_cast<std::uint32_t>(-1))
            {
                mProcessDataManager->AddParameterPacketOnOutputQueue(mLoadPacket, 0);
            }
        }
    }
    if (mStatisticsSink != nullptr && mStatisticsSink->IsEnabled())
    {
        // The block took no processing: no engine ran.
        BlockStatistics statistics;
        statistics.mHostFrames = static_cast<std::int16_t>(frames);
        statistics.mHostInputBusCount = static_cast<std::int16_t>(data.numInputs);
        statistics.mSampleRate = mSampleRate;
        if (!mStatisticsSink->PushBlockStatistics(statistics) &&
            !gStatisticsFullLogged.exchange(true))
        {
            CLog::LogRealtime("process", LogLevel::Warning,
                              "PlugInsMixer: Statistics queue is full.");
        }
    }
    return true;
}

// Puts the slot on fade 1. From rest it starts at full gain; a running fade 2 is converted at its
// current gain, so the level does not jump; a running fade 1 goes on untouched. The pending
// parameter trigger counts as served in all three cases.
void PlugInsMixer::StartFadeA(std::uint32_t slot, SlotTransitionState& state) noexcept
{
    state.parameterTrigger = 0;
    if (state.fadeState[slot] == 0)
    {
        state.gain[slot] = 1.0f;
        state.fadeState[slot] = 1;
    }
    else if (state.fadeState[slot] == 2)
    {
        state.fadeState[slot] = 1;
    }
}

// Can be called again without harm, because holdsLock is cleared. isOutgoing selects the lock that
// the matching acquire took.
void PlugInsMixer::ReleaseRecord(MixerRecord& record) noexcept
{
    if (record.holdsLock && mManager != nullptr)
    {
        SlotLock& lock = record.isOutgoing ? mManager->GetOutgoingLock(record.slot)
                                           : mManager->GetSlotLock(record.slot);
        lock.UnlockFromAudio();
    }
    record.holdsLock = false;
}

// Runs one block for all slots. Returns false when there is no slot, or when slot 0 has neither
// engine to play, since the other slots are heard only through slot 0's inputs.
bool PlugInsMixer::ProcessSlots(ProcessData& data, SlotTransitionState& state) noexcept
{
    const std::uint32_t n = mManager != nullptr ? mManager->GetSlotCount() : 0;
    const std::int32_t frames = data.numSamples;
    MixerRecord& r0 = mRecords[0];
    MixerRecord& r1 = mRecords[1];
    MixerRecord& r2 = mRecords[2];
    MixerRecord& r3 = mRecords[3];
    // The exits after the first acquire have to pass through here, or an engine's lock would stay
    // with the audio thread.
    const auto releaseAll = [&]
    {
        ReleaseRecord(r1);
        ReleaseRecord(r2);
        ReleaseRecord(r3);
        ReleaseRecord(r0);
    };
    if (n == 0)
    {
        r0.active = r1.active = r2.active = r3.active = false;
        return false;
    }
    if (n > 1)
    {
        // A slot that does not play leaves its pair untouched, yet slot 0 may still read it, so
        // the last block's sound is cleared first.
        for (std::size_t record = 1; record <= 2; ++record)
        {
            for (std::size_t channel = 0; channel < 2; ++channel)
            {
                std::fill_n(PrivateBuffer(record, channel), frames, 0.0f);
            }
        }
    }

    // Slots whose new engine does not play yet only take their parameters.
    mSlot0HasEngine = false;
    // State 1 means the old engine plays while the new one waits. For other states r0.active still
    // tells how the previous block went: if the engine played, it takes its parameters on the
    // normal path and needs no flush.
    if (state.state[0] == 1)
    {
        r0.active = false;
        FlushWaitingSlot(0, data, state);
    }
    else if (r0.active)
    {
        state.ready[0] = 1;
    }
    else
    {
        FlushWaitingSlot(0, data, state);
    }
    for (std::uint32_t slot = 1; slot < n; ++slot)
    {
        // Assumed ready here; the flush of a waiting slot or a failed lock below sets it back to
        // 0.
        state.ready[slot] = 1;
        if (state.state[slot] == 1)
        {
            FlushWaitingSlot(slot, data, state);
        }
    }

    // 3 is also what SetUpSlotProcessData returns for an inactive record, so slots that are not
    // set up have a defined code.
    mCodes.fill(3);
    if (state.state[0] != 1)
    {
        if (AcquireMainEngine(0, r0, state))
        {
            mCodes[0] = SetUpSlotProcessData(0, data, state);
            SetUpSlotMidi(0, mCodes[0], data, state);
        }
    }
    // Record 3 is used only while slot 0 is in a transition. Record 0 has to be set up before it,
    // because the old engine takes its note releases from record 0's events.
    if (state.state[0] == 0)
    {
        r3.active = false;
    }
    else if (AcquireOutgoingEngine(0, r3))
    {
        const std::int32_t code = SetUpSlotProcessData(3, data, state);
        SetUpSlotMidi(3, code, data, state);
    }
    else
    {
        // With no old engine to be had, the fade begins at once instead of waiting for a trigger.
        StartFadeA(0, state);
    }

    if ((state.state[0] == 0 && !r0.active) || (!r0.active && !r3.active))
    {
        r1.active = r2.active = false;
        if (state.state[0] == 0)
        {
            r3.active = false;
        }
        releaseAll();
        return false;
    }

    if (n > 1)
    {
        const auto setUp = [&](std::size_t index, std::uint32_t slot, bool outgoing)
        {
            MixerRecord& record = mRecords[index];
            const bool acquired = outgoing ? AcquireOutgoingEngine(slot, record)
                                           : AcquireMainEngine(slot, record, state);
            if (acquired)
            {
                // Kept per slot, not per record. When both engines of a slot play, the outgoing
                // one is set up second, so its code is the one both records get.
                mCodes[slot] = SetUpSlotProcessData(index, data, state);
            }
            else if (outgoing && AllSlotsReady(state))
            {
                // The old engine cannot play although the new side is ready, so the fade is marked
                // as already at its end, with gain 0.
                state.fadeState[slot] = 1;
                state.gain[slot] = 0.0f;
            }
        };
        // While slot 1 plays both engines, it takes both records: the new engine in record 2, the
        // old one in record 1. Slot 2 has no record during that time. For slot 2 the arrangement
        // is mirrored.
        if (state.state[1] == 2)
        {
            setUp(2, 1, false);
            setUp(1, 1, true);
        }
        else if (state.state[2] == 2)
        {
            setUp(1, 2, false);
            setUp(2, 2, true);
        }
        else
        {
            // In state 1 the record gets the outgoing engine, since the new one is still waiting;
            // in state 0 it gets the slot's own engine.
            setUp(1, 1, state.state[1] != 0);
            setUp(2, 2, state.state[2] != 0);
        }
    }
    else
    {
        r1.active = r2.active = false;
    }

    // Record 2 goes to the slot thread only if both records have something to play; otherwise this
    // thread runs it.
    const bool threaded = mThreadEnabled && state.useSlotThread != 0 && r1.active && r2.active;
    for (std::size_t index = 1; index <= 2; ++index)
    {
        MixerRecord& record = mRecords[index];
        if (!record.active)
        {
            continue;
        }
        SetUpSlotMidi(index, mCodes[record.slot], data, state);
        if (index == 2 && threaded)
        {
            WakeSlotThread();
        }
        else
        {
            RunSlotEngine(record);
            TearDownSlot(record, data, state);
        }
    }
    if (threaded)
    {
        // The thread only runs the engine. Its results are collected here after it has reported
        // idle, so the host's data is touched by this thread alone.
        WaitSlotThread();
        TearDownSlot(r2, data, state);
        mThreadLoad = std::max(mThreadLoad, r2.load);
    }

    // Has to come before slot 0 runs, as the summed pair is one of its inputs.
    MixTransitionPair(frames, state);

    if (r0.active)
    {
        RunSlotEngine(r0);
        TearDownSlot(r0, data, state);
    }
    if (r3.active)
    {
        RunSlotEngine(r3);
        TearDownSlot(r3, data, state);
        // Only in state 2 does record 3 play into its private pair, which is added here. In state
        // 1 the old engine writes through the outputs set up from the host's data.
        if (state.state[0] == 2 && data.numOutputs > 0 && data.outputs != nullptr)
        {
            // When the new engine did not play this block (its slot was busy) nothing wrote the
            // host's buffer, which still holds what the host left there: the old engine's sound
            // replaces it instead of adding to it.
            const bool alone = !r0.active;
            const Steinberg::Vst::AudioBusBuffers& bus = data.outputs[0];
            for (std::int32_t channel = 0; channel < std::min(bus.numChannels, 2); ++channel)
            {
                float* out =
                    bus.channelBuffers32 != nullptr ? bus.channelBuffers32[channel] : nullptr;
                const float* in = PrivateBuffer(3, static_cast<std::size_t>(channel));
                for (std::int32_t i = 0; out != nullptr && i < frames; ++i)
                {
                    out[i] = alone ? in[i] : out[i] + in[i];
                }
            }
        }
    }

    for (MixerRecord& record : mRecords)
    {
        // Done while the locks are still held. Outgoing engines are not polled, and a poll that
        // finds its lists busy stays due for the next block.
        if (record.active && !record.isOutgoing && record.slot < mPollDue.size() &&
            mPollDue[record.slot] != 0 && mManager->PollEngineParameters(record.slot))
        {
            mPollDue[record.slot] = 0;
        }
    }
    // Waiting slots move on together and at the end of the block, so the states do not change
    // between the steps of one block.
    if (state.promoteWaiting != 0)
    {
        for (std::int32_t& slotState : state.state)
        {
            slotState = slotState == 1 ? 2 : slotState;
        }
        state.promoteWaiting = 0;
    }
    // A trigger that arrives while some slot is not ready stays set and is tried again in later
    // blocks. A transition of slot 0 takes precedence; the other slots fade on it only when slot 0
    // has none.
    if (state.parameterTrigger == 1 && AllSlotsReady(state))
    {
        if (state.state[0] != 0)
        {
            StartFadeA(0, state);
        }
        else
        {
            for (std::uint32_t slot = 1; slot < n; ++slot)
            {
                if (state.state[slot] != 0)
                {
                    StartFadeA(slot, state);
                }
            }
        }
    }
    releaseAll();
    return true;
}

// Passes parameters to an engine that does not play in this block and notes whether it is still
// loading. If the slot's lock is busy, the slot counts as not ready and nothing is delivered.
void PlugInsMixer::FlushWaitingSlot(std::uint32_t slot, ProcessData& data,
                                    SlotTransitionState& state) noexcept
{
    SlotLock& lock = mManager->GetSlotLock(slot);
    if (!lock.TryLockFromAudio())
    {
        state.ready[slot] = 0;
        state.loading[slot] = 0;
        return;
    }
    bool loading = false;
    if (slot >= mManager->GetSlotCount())
    {
        KESTAVO_REALTIME_LOG_PLAIN(mSlotLimiter, "process", LogLevel::Error,
                                   "invalid processor slot id");
    }
    else
    {
        PlugInHandler* handler = mManager->GetPlayingHandler(slot);
        if (slot == 0)
        {
            mSlot0HasEngine = handler != nullptr;
        }
        if (handler != nullptr && handler->IsInitialized())
        {
            if (data.inputParameterChanges != nullptr &&
                data.inputParameterChanges->getParameterCount() > 0 &&
                FlushSlotParameters(data.inputParameterChanges, slot, *handler) == 1)
            {
                state.parameterTrigger = 1;
            }
            if (handler->UpdateLoadingState())
            {
                // The cast is valid only for engines that report version 7 or later, because older
                // ones do not have this interface.
                if (handler->GetInfo().mInfoVersion >= 7)
                {
                    static_cast<IProcessor_V7*>(handler->GetProcessor())->LoadingTick();
                }
                loading = true;
            }
        }
    }
    state.loading[slot] = loading ? 1 : 0;
    // A loading engine holds the transition back only when smooth transitions are on; otherwise
    // the slot is ready even while it loads.
    state.ready[slot] = state.smoothTransition != 0 && loading ? 0 : 1;
    lock.UnlockFromAudio();
}

// Applies the block's changes directly, without running the engine. Returns 1 if SetParameterNow
// reported true for at least one of them.
std::int32_t PlugInsMixer::FlushSlotParameters(Steinberg::Vst::IParameterChanges* changes,
                                               std::uint32_t slot, PlugInHandler& handler) noexcept
{
    if (mProcessDataManager == nullptr)
    {
        return 0;
    }
    ProcessDataWithBuffers& record = slot == 0 ? *mRecords[0].processData : mScratch;
    // Slots 1 and 2 share the scratch record, so what the other slot left in it is dropped first.
    if (slot != 0)
    {
        record.mInputParameterChangeCount = 0;
        record.mInputDataCount = 0;
    }
    mProcessDataManager->SetUpParams(changes, record, slot, handler);
    std::int32_t result = 0;
    bool trigger = false;
    for (std::int32_t i = 0; i < record.mInputParameterChangeCount; ++i)
    {
        const bool hit = handler.SetParameterNow(record.mInputParameterChanges[i]);
        trigger = trigger || hit;
        result = hit ? 1 : 0;
    }
    auto& returns = mProcessDataManager->GetSlotQueues(slot).mMessageReturnQueue;
    for (std::int32_t i = 0; i < record.mInputDataCount; ++i)
    {
        const ParameterDataRecord& entry = record.mInputData[i];
        const auto size = static_cast<std::int32_t>(entry.mSize);
        handler.SetParameterData(entry.mParameterId, entry.mData, &size);
        // The block's copy is freed by the timer, as after any block.
        returns.Push(entry);
    }
    // Emptied after delivery, so the same changes are not picked up again from the record.
    record.mInputParameterChangeCount = 0;
    record.mInputDataCount = 0;
    return trigger ? 1 : result;
}

// Locks the slot's playing engine for this block. On true the lock stays held until ReleaseRecord;
// on false nothing is held and the record is inactive. The slot's ready flag mirrors whether the
// lock was free.
bool PlugInsMixer::AcquireMainEngine(std::uint32_t slot, MixerRecord& record,
                                     SlotTransitionState& state) noexcept
{
    // Cleared before the first exit, so ReleaseRecord does nothing for a record that was not
    // acquired.
    record.active = false;
    record.holdsLock = false;
    if (slot >= mManager->GetSlotCount())
    {
        KESTAVO_REALTIME_LOG_PLAIN(mSlotLimiter, "process", LogLevel::Error,
                                   "invalid processor slot id");
        return false;
    }
    state.loading[slot] = 0;
    SlotLock& lock = mManager->GetSlotLock(slot);
    const bool taken = lock.TryLockFromAudio();
    state.ready[slot] = taken ? 1 : 0;
    if (!taken)
    {
        return false;
    }
    record.slot = slot;
    record.isOutgoing = false;
    record.handler = mManager->GetPlayingHandler(slot);
    if (slot == 0)
    {
        mSlot0HasEngine = record.handler != nullptr;
    }
    record.active = record.handler != nullptr && record.handler->IsInitialized();
    if (!record.active)
    {
        lock.UnlockFromAudio();
        return false;
    }
    record.holdsLock = true;
    state.loading[slot] = record.handler->UpdateLoadingState() ? 1 : 0;
    return true;
}

// Counterpart of AcquireMainEngine for the old engine, with a lock and a place of its own. It
// leaves the ready and loading flags alone, as those describe the new engine.
bool PlugInsMixer::AcquireOutgoingEngine(std::uint32_t slot, MixerRecord& record) noexcept
{
    record.active = false;
    record.holdsLock = false;
    if (slot >= mManager->GetSlotCount())
    {
        KESTAVO_REALTIME_LOG_PLAIN(mSlotLimiter, "process", LogLevel::Error,
                                   "invalid processor slot id");
        return false;
    }
    SlotLock& lock = mManager->GetOutgoingLock(slot);
    if (!lock.TryLockFromAudio())
    {
        return false;
    }
    record.slot = slot;
    record.isOutgoing = true;
    record.handler = mManager->GetOutgoingPlugInSlot(slot).handler.get();
    record.active = record.handler != nullptr && record.handler->IsInitialized();
    if (!record.active)
    {
        lock.UnlockFromAudio();
        return false;
    }
    record.holdsLock = true;
    return true;
}

// Tells whether a transition may proceed. In mode 0 there is nothing to wait for. Otherwise the
// ready flags of up to three slots have to be set and slot 0 must have an engine.
bool PlugInsMixer::AllSlotsReady(const SlotTransitionState& state) const noexcept
{
    if (state.mode == 0)
    {
        return true;
    }
    const std::uint32_t n = std::min<std::uint32_t>(mManager->GetSlotCount(), 3);
    if (n == 0)
    {
        return false;
    }
    for (std::uint32_t slot = 0; slot < n; ++slot)
    {
        if (state.ready[slot] == 0)
        {
            return false;
        }
    }
    return mSlot0HasEngine;
}

// Fills a record for its engine: transport, events and buffers. The returned code tells
// SetUpSlotMidi how far the slot's transition is; 3 also stands for an inactive record.
std::int32_t PlugInsMixer::SetUpSlotProcessData(std::size_t index, ProcessData& data,
                                                SlotTransitionState& state) noexcept
{
    MixerRecord& record = mRecords[index];
    if (!record.active)
    {
        return 3;
    }
    ProcessDataWithBuffers& process = *record.processData;
    const Info_V6& info = record.handler->GetInfo();
    const std::uint32_t slot = record.slot;

    // Transport: the leading fields always, the transport block for Info version 3 and later.
    const bool offline = data.processMode == Steinberg::Vst::kOffline;
    float rate = mSampleRate;
    // Used when the host sends no context or does not mark its tempo as valid.
    float tempo = 120.0f;
    bool playing = false;
    float position = process.mSongPosition;
    if (const ProcessContext* context = data.processContext)
    {
        rate = static_cast<float>(context->sampleRate);
        const bool tempoValid = (context->state & ProcessContext::kTempoValid) != 0;
        const bool musicValid = (context->state & ProcessContext::kProjectTimeMusicValid) != 0;
        tempo = tempoValid ? static_cast<float>(context->tempo) : 120.0f;
        playing = (context->state & ProcessContext::kPlaying) != 0;
        // The host's musical position is taken when it is valid, and also while stopped. Otherwise
        // it is derived from the sample count; with no usable rate the previous position stays.
        if (!playing || (tempoValid && musicValid))
        {
            position = static_cast<float>(context->projectTimeMusic);
        }
        else if (rate > 0.0f)
        {
            // Seconds times beats per second: 96000 samples at 48000 Hz and tempo 120 give 2 s * 2
            // = 4 quarter notes.
            position = static_cast<float>((1.0 / 60.0) / rate *
                                          static_cast<double>(context->projectTimeSamples) * tempo);
        }
    }
    process.mOffline = offline ? 1 : 0;
    process.mSampleRate = rate;
    process.mHostTempo = tempo;
    process.mHostPlaying = playing ? 1 : 0;
    if (info.mInfoVersion >= 3)
    {
        process.mProcessingMode = offline ? 1 : 0;
        process.mTransportSampleRate = rate;
        process.mTempo = tempo;
        process.mTransportPlaying = playing ? 1 : 0;
        process.mSongPosition = position;
    }

    std::int32_t code = 0;
    const bool waitingUnready = state.state[slot] == 1 && !AllSlotsReady(state);
    if (state.mode != 0 && record.isOutgoing && !waitingUnready)
    {
        // In mode 1 the code is 0 until the slots are ready, then 1, and 2 once this slot or slot
        // 0 is fading. In mode 2 it is 1 while the new engine waits and 3 otherwise. A waiting
        // slot that is not ready keeps 0 in either mode.
        if (state.mode == 1)
        {
            code = AllSlotsReady(state)
                       ? (state.fadeState[0] != 0 || state.fadeState[slot] != 0 ? 2 : 1)
                       : 0;
        }
        else if (state.mode == 2)
        {
            code = state.state[slot] == 1 ? 1 : 3;
        }
    }

    // An old engine playing beside the new one gets audio but none of the host's events or
    // changes, which belong to the new engine. SetUpSlotMidi later adds the note releases it
    // needs.
    if (record.isOutgoing && state.state[slot] == 2)
    {
        process.mInputEventCount = 0;
        process.mInputParameterChangeCount = 0;
        process.mInputDataCount = 0;
        process.mOutputEventCount = 0;
        process.mOutputParameterChangeCount = 0;
        process.mOutputDataCount = 0;
        mProcessDataManager->SetUpAudio(data, process, *record.handler);
        process.SetUpSlotMidiOutputs();
        process.mInputEventCount = 0;
    }
    else
    {
        mProcessDataManager->SetUpKestavoProcessData(data, process, slot, *record.handler,
                                                     !record.isOutgoing);
    }
    process.mSlotMidiOutputCount = info.mInfoVersion >= 5 ? info.mSlotMidiOutputCount : 0;
    process.mFrameCount = data.numSamples;

    // Slots 1 and 2 play into private pairs, and so does slot 0's old engine while both play,
    // since two engines writing the host's buffer would overwrite each other. This has to follow
    // the set-up above, which fills in the outputs.
    if (index == 1 || index == 2 || (index == 3 && state.state[0] == 2))
    {
        process.mOutputPointers[0] = PrivateBuffer(index, 0);
        process.mOutputPointers[1] = PrivateBuffer(index, 1);
        process.mOutputs = process.mOutputPointers.data();
        process.mOutputChannelCount = 2;
    }
    if (slot == 0 && mManager->GetSlotCount() > 1)
    {
        RouteSlotInputs(index, state);
    }
    return code;
}

// Feeds the other slots' sound to slot 0: normally slot 1 on inputs 0 and 1, slot 2 on inputs 2
// and 3. During a transition, records 1 and 2 may hold two engines of one slot, and the side with
// no sound gets the silent pair.
void PlugInsMixer::RouteSlotInputs(std::size_t index, const SlotTransitionState& state) noexcept
{
    ProcessDataWithBuffers& process = *mRecords[index].processData;
    const bool forOutgoing = index == 3;

    struct Pair
    {
        std::size_t mFirst;  // private record whose pair goes to inputs 0 and 1; 4 = silence
        std::size_t mSecond; // ... to inputs 2 and 3
    };

    Pair pair{1, 2};
    const bool anyPlayingBoth = state.state[0] == 2 || state.state[1] == 2 || state.state[2] == 2;
    if (state.mode != 0 && anyPlayingBoth)
    {
        if (state.state[0] != 2)
        {
            // MixTransitionPair sums both engines of the slot: into pair 1 for slot 1, into pair 2
            // for slot 2. The summed pair keeps its slot's usual inputs and the other side is
            // silent.
            pair = state.state[1] == 2 ? Pair{1, 4} : Pair{4, 2};
        }
        else if (state.state[2] == 2 && state.state[1] != 2)
        {
            // Slot 0 and slot 2 both play two engines: slot 0's old engine hears the old one of
            // slot 2 in record 2, its new engine the new one in record 1. The next case does the
            // same for slot 1, with the records swapped.
            pair = Pair{4, forOutgoing ? 2u : 1u};
        }
        else if (state.state[1] == 2)
        {
            pair = Pair{forOutgoing ? 1u : 2u, 4};
        }
        else if (state.state[1] == 1)
        {
            pair = forOutgoing ? Pair{1, 4} : Pair{4, 2};
        }
        else
        {
            pair = forOutgoing ? Pair{4, 2} : Pair{1, 4};
        }
    }
    process.mInputPointers[0] = PrivateBuffer(pair.mFirst, 0);
    process.mInputPointers[1] = PrivateBuffer(pair.mFirst, 1);
    process.mInputPointers[2] = PrivateBuffer(pair.mSecond, 0);
    process.mInputPointers[3] = PrivateBuffer(pair.mSecond, 1);
    process.mInputs = process.mInputPointers.data();
    // An engine that takes fewer inputs gets the first ones: more would make it refuse the block.
    const std::int32_t routed = static_cast<std::int32_t>(mManager->GetSlotCount() * 2 - 2);
    // Two slots offer 2 inputs and three offer 4. An engine with 2 inputs in a three-slot set-up
    // therefore hears slot 1's pair and not slot 2's.
    process.mInputChannelCount =
        std::clamp(mRecords[index].handler->GetInfo().mInputChannelCount, 0, routed);
}

// Hands the notes to the record's engine and decides from the result whether a transition may move
// on. SetUpMidi gets the code in mode and may change it; a 1 that comes back as 2 is the moment to
// start.
void PlugInsMixer::SetUpSlotMidi(std::size_t index, std::int32_t code, ProcessData& data,
                                 SlotTransitionState& state) noexcept
{
    MixerRecord& record = mRecords[index];
    ProcessDataWithBuffers& process = *record.processData;
    const std::uint32_t slot = record.slot;
    const bool outgoingBoth = record.isOutgoing && state.state[slot] == 2;
    std::int32_t mode = code;
    if (outgoingBoth)
    {
        process.mInputEventCount = 0;
        if (slot == 0)
        {
            // The old engine hears only the releases of the notes it still holds.
            const ProcessDataWithBuffers& main = *mRecords[0].processData;
            for (std::int32_t i = 0; mRecords[0].active && i < main.mInputEventCount; ++i)
            {
                const MidiEvent& event = main.mInputEvents[i];
                if (!IsNoteOff(event))
                {
                    continue;
                }
                process.AppendInputEvent(event);
                const std::uint32_t note = event.mData1 & 0x7F;
                // The 128 notes are kept in two words: note 60 is bit 60 of word 0, note 69 is bit
                // 5 of word 1.
                std::uint64_t& word = state.heldNotes[note / 64];
                const std::uint64_t bit = std::uint64_t{1} << (note % 64);
                // The count drops only for a note still marked as held, so a repeated release
                // cannot lower it twice.
                if ((word & bit) != 0)
                {
                    word &= ~bit;
                    --state.heldNoteCount;
                }
            }
        }
    }
    else
    {
        mProcessDataManager->SetUpMidi(data, process, slot, *record.handler, &mode);
    }
    if (code == 1 && mode == 2)
    {
        if (state.mode == 1)
        {
            // If slot 0 is in a transition, its fade is the one that starts, whichever slot
            // brought the note.
            if (state.state[0] != 0)
            {
                StartFadeA(0, state);
            }
            else if (slot == 0 || state.state[slot] != 0)
            {
                StartFadeA(slot, state);
            }
        }
        else if (state.mode == 2)
        {
            // Carried out at the end of ProcessSlots, after the engines of this block have run.
            state.promoteWaiting = 1;
        }
    }
    if (state.mode == 2 && (mode == 3 || mode == 4))
    {
        const bool ended = outgoingBoth ? state.heldNoteCount <= 0
                                        : mProcessDataManager->GetHeldNoteCount(slot) == 0;
        // The old engine may fade once none of its notes is held. Slots 1 and 2 wait as long as
        // slot 0 still plays two engines, because their sound feeds both.
        if (ended && !(slot != 0 && state.state[0] == 2))
        {
            state.parameterTrigger = 0;
            if (state.fadeState[slot] == 0)
            {
                state.gain[slot] = 1.0f;
                state.fadeState[slot] = 2;
            }
        }
    }
}

std::int64_t PlugInsMixer::RunSlotEngine(MixerRecord& record) noexcept
{
    const std::size_t counter = (record.isOutgoing ? kSlot0Outgoing : kSlot0) + record.slot;
    mPerfCounters->Start(counter);
    const std::int64_t start = SteadyNanoseconds();
    record.handler->Process(record.processData.get());
    const std::int64_t elapsed = SteadyNanoseconds() - start;
    mPerfCounters->Stop(counter);
    // Counts the frames the engine really processed, which may differ from the host's block: 100
    // host frames with an engine block of 64 can mean one block, so 64. A call in which no engine
    // block was completed reports 0 instead of dividing by zero.
    const std::int64_t engineFrames =
        static_cast<std::int64_t>(record.handler->GetRebufferizer().GetBlocksThisCall()) *
        record.handler->GetInfo().mBlockSize;
    record.nsPerFrame = engineFrames > 0 ? elapsed / engineFrames : 0;
    // In microseconds, which the slot thread turns into its load.
    return elapsed / 1000;
}

// Passes the engine's results on and then applies the fade to its output in place, so whatever
// mixes that output later gets the faded sound.
void PlugInsMixer::TearDownSlot(MixerRecord& record, ProcessData& data,
                                const SlotTransitionState& state) noexcept
{
    ProcessDataWithBuffers& process = *record.processData;
    mProcessDataManager->TearDownKestavoProcessData(process, data, record.slot, *record.handler,
                                                    !record.isOutgoing);
    const std::uint32_t slot = record.slot;
    // With a transition mode set, only the outgoing engine is faded; the new one plays at full
    // level.
    if ((state.mode != 0 && !record.isOutgoing) || state.fadeState[slot] == 0)
    {
        return;
    }
    const float step = state.fadeState[slot] == 1 ? state.fadeStepA : state.fadeStepB;
    // The gain at the start of the block. The state is const here, so the gain is read but not
    // advanced.
    const float gain = state.gain[slot];
    const std::int32_t frames = process.mFrameCount;
    for (std::int32_t channel = 0; channel < process.mOutputChannelCount; ++channel)
    {
        float* out = process.mOutputs != nullptr ? process.mOutputs[channel] : nullptr;
        if (out == nullptr)
        {
            continue;
        }
        // A finished fade writes silence outright instead of multiplying.
        if (gain <= 0.0f)
        {
            std::fill_n(out, std::max(frames, 0), 0.0f);
            continue;
        }
        for (std::int32_t k = 0; k < frames; ++k)
        {
            // With gain 0.5 and step 0.001, frame 100 is scaled by 0.4, and from frame 500 on the
            // clamp keeps the factor at 0.
            const float ramp = std::min(std::max(gain - static_cast<float>(k) * step, 0.0f), 1.0f);
            out[k] *= ramp;
        }
    }
}

// Adds the new engine of slot 1 or 2 to its old one, so slot 0 receives the slot as one pair.
void PlugInsMixer::MixTransitionPair(std::int32_t frames, const SlotTransitionState& state) noexcept
{
    // While slot 0 plays two engines, the pairs stay apart, because RouteSlotInputs gives one to
    // each of them.
    if (state.state[0] == 2)
    {
        return;
    }
    std::size_t from = 0;
    std::size_t to = 0;
    if (state.state[1] == 2)
    {
        from = 2;
        to = 1;
    }
    else if (state.state[2] == 2)
    {
        from = 1;
        to = 2;
    }
    else
    {
        return;
    }
    for (std::size_t channel = 0; channel < 2; ++channel)
    {
        const float* source = PrivateBuffer(from, channel);
        float* target = PrivateBuffer(to, channel);
        for (std::int32_t i = 0; i < frames; ++i)
        {
            target[i] += source[i];
        }
    }
}

// Starts a transition for one slot. The manager is asked last, so its state changes only when the
// other conditions already hold; on false the slot's state is left as it was.
bool PlugInsMixer::BeginSlotTransition(std::uint32_t slot, SlotTransitionState& state) noexcept
{
    if (mManager == nullptr || slot >= SlotTransitionState::kSlots || state.mode == 0 ||
        !mManager->StartTransition(slot))
    {
        return false;
    }
    // State 1 lets the old engine play on while the new one waits; state 2 plays both at once.
    state.state[slot] = state.mode == 1 ? 1 : 2;
    state.fadeState[slot] = 0;
    state.gain[slot] = 1.0f;
    if (slot == 0 && mProcessDataManager != nullptr)
    {
        // Remembers which notes are down at this moment. SetUpSlotMidi crosses them off as their
        // releases reach the old engine, and an empty set lets its fade begin.
        state.heldNotes = {};
        state.heldNoteCount = 0;
        for (std::uint32_t note = 0; note < 128; ++note)
        {
            if (mProcessDataManager->IsNoteHeld(0, note))
            {
                state.heldNotes[note / 64] |= std::uint64_t{1} << (note % 64);
                ++state.heldNoteCount;
            }
        }
    }
    return true;
}

// Starts or stops the thread that runs record 2. Starting has no effect unless there are several
// slots, and starting twice keeps the first thread.
void PlugInsMixer::SetSlotThreadEnabled(bool enabled)
{
    MixerRecord& r2 = mRecords[2];
    const bool several = mManager != nullptr && mManager->GetSlotCount() > 1;
    if (enabled)
    {
        if (several && !mSlotThread.joinable())
        {
            r2.stop.store(0);
            r2.idle.store(0);
            mSlotThread = std::thread([this] { SlotThreadBody(); });
            // The thread reads the wake counter before it reports idle. Waiting for that report
            // ensures that a later wake changes the counter it compares against and is not lost.
            while (r2.idle.load() != 1)
            {
                Pause();
            }
        }
        mThreadEnabled = several;
        return;
    }
    if (!mThreadEnabled && !mSlotThread.joinable())
    {
        return;
    }
    // Makes the next block look like one of a new length, so Process sets the counters' budgets
    // again.
    mRecords[0].lastFrames = 0;
    if (mSlotThread.joinable())
    {
        // The stop flag goes first, so the woken thread finds it. The counter has to change as
        // well, because wait returns only for a value other than the one already seen.
        r2.stop.store(1);
        r2.wake.fetch_add(1);
        r2.wake.notify_one();
        mSlotThread.join();
    }
    // After the join nobody else uses record 2, so locks still held can be returned and the
    // records cleared.
    for (MixerRecord& record : mRecords)
    {
        ReleaseRecord(record);
        record.active = false;
    }
    mThreadEnabled = false;
}

// Loop of the slot thread: report idle, sleep until the wake counter changes, run record 2's
// engine, store its load. The audio thread owns the record while idle is 1, and this thread
// between a wake and the next idle.
void PlugInsMixer::SlotThreadBody()
{
    SetCurrentThreadName("Slot B");
    // The highest priority this process may take; best effort.
    sched_param parameters{};
    int policy = SCHED_OTHER;
    if (pthread_getschedparam(pthread_self(), &policy, &parameters) == 0)
    {
        parameters.sched_priority = sched_get_priority_max(policy);
        pthread_setschedparam(pthread_self(), policy, &parameters);
    }
    MixerRecord& record = mRecords[2];
    std::uint32_t seen = record.wake.load();
    for (;;)
    {
        record.idle.store(1);
        if (record.stop.load() != 0)
        {
            break;
        }
        // Returns at once if the counter has moved since seen was read, so a wake that comes
        // before the wait is not missed.
        record.wake.wait(seen);
        seen = record.wake.load();
        if (record.stop.load() != 0)
        {
            break;
        }
        if (!record.active)
        {
            continue;
        }
        // The floating-point mode belongs to the thread, so the audio thread's own setting does
        // not reach this one.
        const ScopedFlushDenormals denormals;
        const std::int64_t microseconds = RunSlotEngine(record);
        const std::int32_t frames = record.processData->mFrameCount;
        // Same measure as in Process: 2000 microseconds for 480 frames at 48000 Hz give 0.2.
        record.load = frames > 0 ? static_cast<float>(static_cast<double>(microseconds) *
                                                      mSampleRate / (frames * 1e6))
                                 : 0.0f;
    }
    // Reported on the way out as well, so a thread waiting for idle does not spin forever.
    record.idle.store(1);
}

void PlugInsMixer::WakeSlotThread() noexcept
{
    MixerRecord& record = mRecords[2];
    // Cleared before the wake. The other way round, a fast thread's finished report could be
    // overwritten and WaitSlotThread would not return.
    record.idle.store(0);
    record.wake.fetch_add(1);
    record.wake.notify_one();
}

// Spins instead of sleeping, which avoids the delay of being woken on the audio thread. Once idle
// reads 1, the record's audio and load are complete.
void PlugInsMixer::WaitSlotThread() noexcept
{
    mPerfCounters->Start(kAudioWait);
    while (mRecords[2].idle.load() != 1)
    {
        Pause();
    }
    mPerfCounters->Stop(kAudioWait);
}
} // namespace Kestavo::ZuzevuvEda
