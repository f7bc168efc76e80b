#pragma once

#include "KestavoProcessor/ProcessDataWithBuffers.h"
#include "KestavoProcessor/RealtimeLogLine.h"
#include "KestavoProcessor/SlotTransitionState.h"
#include "KestavoProcessorContract.h"
#include "Params/ParamIds.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <string>
#include <thread>

namespace Kestavo
{
class PerfCounters;
}

namespace Kestavo::ZuzevuvEda
{
class IPerformanceManager;
class PlugInHandler;
class PlugInsManager;
class ProcessDataManager;

/**
 * Runs the engines of every processor slot for one host block. Each slot's engine is taken
 * under its slot lock (a busy slot is skipped for the block), its process record is prepared by
 * the process-data manager, it runs through its handler, its outputs are collected, the outgoing
 * engine of a preset transition is faded and summed, and with three slots the outputs of slots 1
 * and 2 feed slot 0's engine. It also measures the processing load, posts it to the editor and
 * polls the engines' reported parameters. Slot 2 may run on a second thread ("Slot B").
 *
 * Process and FlushSlotParameters run on the host's audio thread and never allocate, lock or
 * block; SetSampleRate and SetSlotThreadEnabled run while the host processes no block.
 */
class PlugInsMixer
{
public:
    static constexpr std::int32_t kMaxFrames = 4096;
    static constexpr std::size_t kRecordCount = 4;

    /** Buffers and records for 4096 frames. @thread message */
    PlugInsMixer(PlugInsManager* manager, ProcessDataManager* processDataManager);
    ~PlugInsMixer();

    PlugInsMixer(const PlugInsMixer&) = delete;
    PlugInsMixer& operator=(const PlugInsMixer&) = delete;

    /**
     * From the controller's processing set-up: logs the rate, applies it and the block-size
     * limit to every engine place, sets the poll period (30 ms); with more than one slot, the
     * records and rings of slots 1 and 2 are written here (until then they take no memory).
     * @thread message
     */
    void SetSampleRate(float sampleRate, std::optional<std::uint32_t> maxBlockSize);

    /**
     * Runs every slot for the host block; false when no engine ran (the caller then silences
     * the outputs) and for blocks of more than 4096 frames, which are refused (split them with
     * HostBlockSplitter first). @thread audio
     */
    bool Process(Steinberg::Vst::ProcessData& data, SlotTransitionState& state) noexcept;

    /**
     * Takes a host block that brings nothing (the caller checked the host's events, changes and
     * transport) without running the engine, when one slot plays with no transition, nothing
     * waits in the slot's queues, the timing logger does not collect, the host is not offline
     * and the engine rests (PlugInHandler::SkipRestingBlock). The counters that pace the
     * engine-parameter poll and the load report keep time (a skipped block counts as no load; a
     * report that would repeat the last one is left out) and the statistics sink gets the block
     * as one that took no processing and ran no engine. False for
     * any other block: the caller then processes it with Process; true leaves the caller to
     * write the silence. @thread audio
     */
    bool ProcessRestingBlock(Steinberg::Vst::ProcessData& data,
                             SlotTransitionState& state) noexcept;

    /**
     * Applies a block's host parameter changes to a slot's engine at once; 1 when one of them is
     * a transition trigger. @thread audio, holding the slot's lock
     */
    std::int32_t FlushSlotParameters(Steinberg::Vst::IParameterChanges* changes, std::uint32_t slot,
                                     PlugInHandler& handler) noexcept;

    /**
     * Starts a transition of the slot (PlugInsManager::StartTransition) and records it in the
     * state: the slot waits (mode 1) or plays both engines (mode 2); the notes the old engine
     * holds become its held notes. False when the manager refused. @thread audio, between blocks
     */
    bool BeginSlotTransition(std::uint32_t slot, SlotTransitionState& state) noexcept;

    /** Runs slot 2 on the "Slot B" thread (with three slots). @thread message */
    void SetSlotThreadEnabled(bool enabled);

    bool IsSlotThreadEnabled() const { return mThreadEnabled; }

    /** The controller's processing-load parameter: the load is posted on it twice a second. */
    void SetLoadParameterId(ParamId id) { mLoadPacket.mParameterId = id; }

    /**
     * Where each host block's statistics go (not owned; null for none): while the sink is
     * enabled, Process pushes one record per block (its time, each record's engine cost, the
     * frames, the input bus count and the rate); the first push the sink refuses in the process
     * logs "PlugInsMixer: Statistics queue is full." once. @thread message, while no block runs
     */
    void SetStatisticsSink(IPerformanceManager* sink) { mStatisticsSink = sink; }

    /**
     * Takes the request to reset the MIDI takeover memories, made when the host's transport
     * starts (read and cleared at once). The controller serves it on the message thread.
     * @thread any
     */
    bool TakeTakeoverResetRequest() noexcept { return mTakeoverResetRequest.exchange(false); }

    /** The smoothed processing load (1 = the whole block period). @thread any */
    float GetSmoothedLoad() const { return mSmoothedLoad.load(); }

    float GetSampleRate() const { return mSampleRate; }

    /** The title of the mixer's timing logger: "process@" and the whole sample rate. */
    std::string GetTimingTitle() const;

    std::int32_t GetPollPeriod() const { return mPollPeriod; }

private:
    struct MixerRecord
    {
        std::uint32_t slot = 0;
        bool isOutgoing = false;
        bool active = false;
        bool holdsLock = false;
        PlugInHandler* handler = nullptr;
        std::unique_ptr<ProcessDataWithBuffers> processData;
        std::int64_t nsPerFrame = 0;
        std::int32_t lastFrames = -1;
        float load = 0.0f;
        // The slot thread's hand-shake (record 2 only).
        std::atomic<std::int32_t> idle{1};
        std::atomic<std::uint32_t> wake{0};
        std::atomic<std::int32_t> stop{0};
    };

    bool ProcessSlots(Steinberg::Vst::ProcessData& data, SlotTransitionState& state) noexcept;
    void FlushWaitingSlot(std::uint32_t slot, Steinberg::Vst::ProcessData& data,
                          SlotTransitionState& state) noexcept;
    bool AcquireMainEngine(std::uint32_t slot, MixerRecord& record,
                           SlotTransitionState& state) noexcept;
    bool AcquireOutgoingEngine(std::uint32_t slot, MixerRecord& record) noexcept;
    void ReleaseRecord(MixerRecord& record) noexcept;
    bool AllSlotsReady(const SlotTransitionState& state) const noexcept;
    std::int32_t SetUpSlotProcessData(std::size_t index, Steinberg::Vst::ProcessData& data,
                                      SlotTransitionState& state) noexcept;
    void RouteSlotInputs(std::size_t index, const SlotTransitionState& state) noexcept;
    void SetUpSlotMidi(std::size_t index, std::int32_t code, Steinberg::Vst::ProcessData& data,
                       SlotTransitionState& state) noexcept;
    std::int64_t RunSlotEngine(MixerRecord& record) noexcept;
    void TearDownSlot(MixerRecord& record, Steinberg::Vst::ProcessData& data,
                      const SlotTransitionState& state) noexcept;
    void MixTransitionPair(std::int32_t frames, const SlotTransitionState& state) noexcept;
    static void StartFadeA(std::uint32_t slot, SlotTransitionState& state) noexcept;
    void WakeSlotThread() noexcept;
    void WaitSlotThread() noexcept;
    void SlotThreadBody();
    float* PrivateBuffer(std::size_t record, std::size_t channel) noexcept;
    // Writes the records, the private pairs and the rings of slots 1 and 2 when the manager has
    // more than one slot, once. @thread message, while the host processes no block
    void TouchSlotRecords();
    // Zero-fills a record's private pair (4: the silent one). @thread message
    void WritePrivatePair(std::size_t record) noexcept;

    ProcessDataWithBuffers mScratch; // FlushSlotParameters for slots other than 0
    ProcessDataManager* mProcessDataManager = nullptr;
    PlugInsManager* mManager = nullptr;
    // Records 1, 2 and 3 write here; the last pair is never written (silence).
    std::unique_ptr<float[]> mAudio;
    float mSmoothedLoadValue = 0.0f;
    std::atomic<float> mSmoothedLoad{0.0f};
    float mLoadSamples = 0.0f;
    float mThreadLoad = 0.0f;
    std::unique_ptr<PerfCounters> mPerfCounters;
    IPerformanceManager* mStatisticsSink = nullptr;
    float mSampleRate = 44100.0f;
    Processor::ParameterChange mLoadPacket{static_cast<std::uint32_t>(-1), 0, 0.0f};
    std::int32_t mPollPeriod = 1320;
    std::int32_t mPollCounter = 0;
    std::array<std::uint8_t, 3> mPollDue{};
    bool mThreadEnabled = false;
    bool mSlotRecordsWritten = false;
    std::thread mSlotThread;
    bool mSlot0HasEngine = false; // read under slot 0's lock this block
    bool mTransportMark = false;
    std::atomic<bool> mTakeoverResetRequest{false};
    std::array<std::int32_t, 3> mCodes{};
    std::array<MixerRecord, kRecordCount> mRecords;
    RealtimeLogLimiter mFrameLimiter;
    RealtimeLogLimiter mSlotLimiter;
};
} // namespace Kestavo::ZuzevuvEda
