#pragma once

#include "KestavoProcessor/ProcessDataWithBuffers.h"
#include "KestavoProcessor/RealtimeLogLine.h"
#include "KestavoProcessorContract.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
/**
 * Turns host blocks of any size into the engine's fixed blocks (engines of Info version 2 and
 * later). Input frames are gathered until an engine block is complete; the engine's output is
 * played back one engine block later. Events move into the engine block that holds them, host
 * automation is resampled to one value per parameter and engine block (linear between the
 * host's points), and the host's transport is carried into each block. A standalone host that
 * promises blocks that are a multiple of the engine block gets direct mode, without the delay.
 *
 * Set up on the message thread; processes on the audio thread that runs the slot, under the
 * slot lock, without allocating.
 */
class Rebufferizer
{
public:
    static constexpr std::uint32_t kChannelFrames = 4096;    // largest engine block + 1
    static constexpr std::uint32_t kPendingCapacity = 16384; // automated parameters tracked
    static constexpr std::int32_t kMaxChannelsPerSet = 64;   // per channel set of the Info

    /** The engine process call a process adapter uses. */
    enum class ProcessCall
    {
        V2, // Process_V2, Info version 2
        V3, // Process_V3, version 3
        V4, // Process_V4, versions 4 and 5
        V6, // Process_V6, versions 6 and 7
        V8, // Process_V8, versions 8 and 9
    };

    Rebufferizer();
    virtual ~Rebufferizer();

    Rebufferizer(const Rebufferizer&) = delete;
    Rebufferizer& operator=(const Rebufferizer&) = delete;

    /**
     * Copies the Info, makes the channel sets, writes the records' lists that the engine's Info
     * says may be filled (before it, the records take no memory), stores the id offset, resets.
     */
    void SetUp(const Processor::Info_V6& info, std::int32_t idOffset); // @thread message

    /** Silences the delayed output and forgets the partly filled block. @thread message */
    void Reset();

    /** The negotiated engine block (1 to 4095 frames); empties the partly filled block. */
    void SetBlockSize(std::uint32_t frames); // @thread message

    /** Empties the partly filled block (fill, block-start tempo, position and playing 0). */
    void ClearPartialBlock();

    void SetStandaloneBlockSize(std::optional<std::uint32_t> frames)
    {
        mStandaloneBlockSize = frames;
    }

    std::optional<std::uint32_t> GetStandaloneBlockSize() const { return mStandaloneBlockSize; }

    /**
     * Runs one host block through the engine with the process call of `call`. False without a
     * processor, for a host block that breaks a promise (standalone size, channel counts) or
     * when the engine block size is unusable. @thread audio
     */
    template <ProcessCall call>
    bool ProcessVersioned(Processor::KestavoProcessData& host,
                          Processor::IProcessor* processor) noexcept;

    /**
     * Takes a host block that brings the engine nothing (no event, change, data or input) while
     * the engine rests, without calling it: the engine would have written silence and changed
     * nothing, and this leaves the rebufferizer as those engine blocks would have. Only for a
     * block of whole engine blocks that starts one, with nothing waiting for the engine or the
     * host (automation to resample, output delayed a block), outside direct mode; false for any
     * other, which then runs as usual. The caller writes the host's silence. @thread audio
     */
    bool SkipRestingBlock(std::int32_t frames) noexcept;

    const Processor::Info_V6& GetInfo() const { return mInfo; }

    std::uint32_t GetFill() const { return mFill; }

    bool WasReset() const { return mResetFlag != 0; }

    /** Engine blocks the last host block ran. @thread audio */
    std::int32_t GetBlocksThisCall() const { return mBlocksThisCall; }

private:
    struct PendingParameter
    {
        std::uint32_t mId;
        std::int32_t mOffset;
        float mValue;
        std::int32_t mBlockIndex;
    };

    struct ChannelSet
    {
        std::vector<float> mFrames; // kChannelFrames per channel
        std::vector<float*> mPointers;

        void Resize(std::int32_t channels);
        void Clear();
    };

    enum class Target
    {
        Schedule, // the engine record's parameter changes
        Pending,  // the pending list
    };

    using BlockCallback = bool (*)(Rebufferizer&, Processor::IProcessor*,
                                   ProcessDataWithBuffers&) noexcept;

    template <ProcessCall call>
    static bool ProcessEngineBlock(Rebufferizer& self, Processor::IProcessor* processor,
                                   ProcessDataWithBuffers& record) noexcept;

    bool ProcessBlocks(Processor::KestavoProcessData& host, Processor::IProcessor* processor,
                       BlockCallback callback) noexcept;

    void CollectOutputChanges(Processor::IProcessor* processor,
                              ProcessDataWithBuffers& record) noexcept;
    void CollectOutputEvents(Processor::IProcessor* processor,
                             Processor::KestavoProcessData& host) noexcept;

    float CurrentValue(Processor::IProcessor* processor, std::uint32_t id) const noexcept;

    void CopyInputs(const Processor::KestavoProcessData& host, std::uint32_t hostPosition,
                    std::uint32_t frames) noexcept;
    void MoveEvents(const Processor::KestavoProcessData& host, std::int64_t start,
                    std::int64_t length) noexcept;
    void PlayBack(ProcessDataWithBuffers& source, Processor::KestavoProcessData& host,
                  std::uint32_t frames, std::uint32_t hostPosition, bool consume) noexcept;
    void QueueForPlayBack() noexcept;
    void Resample(const Processor::KestavoProcessData& host, Processor::IProcessor* processor,
                  Target target, std::int64_t position, std::int64_t window,
                  std::int32_t placement) noexcept;
    void Deliver(Target target, std::uint32_t id, std::int32_t placement, float value) noexcept;
    void UpdatePending(const Processor::KestavoProcessData& host, Processor::IProcessor* processor,
                       std::uint32_t hostPosition, std::uint32_t chunk) noexcept;
    PendingParameter* FindPending(std::uint32_t id) noexcept;
    bool HostChangesParameter(const Processor::KestavoProcessData& host,
                              std::uint32_t id) const noexcept;

    Processor::Info_V6 mInfo;
    ChannelSet mInputChannels;
    ChannelSet mSideChainChannels;
    ChannelSet mOutputChannels;
    ChannelSet mFeedbackChannels;
    ProcessDataWithBuffers mEngineRecord;
    ProcessDataWithBuffers mDelayRecord;
    std::uint32_t mPendingCount = 0;
    std::vector<PendingParameter> mPending;
    std::int32_t mIdOffset = 0;
    std::uint32_t mFill = 0;
    float mBlockStartTempo = 0.0f;
    float mBlockStartPosition = 0.0f;
    std::uint8_t mBlockStartPlaying = 0;
    std::uint8_t mResetFlag = 0;
    std::optional<std::uint32_t> mStandaloneBlockSize;
    std::int32_t mBlocksThisCall = 0;
    std::uint32_t mWriteCounter = 1; // J
    std::uint32_t mReadCounter = 0;  // K

    // Per host block, set by ProcessBlocks.
    std::uint32_t mHostFrames = 0;
    bool mHostSmaller = false; // host block smaller than an engine block

    RealtimeLogLimiter mStandaloneLimiter;
    RealtimeLogLimiter mChannelLimiter;
    RealtimeLogLimiter mBlockSizeLimiter;
    RealtimeLogLimiter mEventOverflowLimiter;
    RealtimeLogLimiter mChangeOverflowLimiter;
    RealtimeLogLimiter mParamIdLimiter;
};
} // namespace Kestavo::ZuzevuvEda
