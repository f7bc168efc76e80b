/*
 * Plays the engine side of the contract so that a test can script the answers and then inspect
 * what the host sent. Changes set between BeginParameterUpdate and EndParameterUpdate are gathered
 * and attached to the next recorded block; those set outside go to a separate direct list. Every
 * block entry point ends in Render, which copies the block's data first, then writes audio and
 * feedback and moves the frame counter on. The output getters build their lists afresh on each
 * call from the counts the test chose. A small factory passes one prepared engine to the host and
 * gives up its ownership with it.
 */
#pragma once
// A small engine for the processor-host tests, written against the module contract only: it
// passes its inputs through (or, without inputs, writes a running frame counter), writes input 0
// to its feedback channels, keeps what it was sent per block, and reports as many output events
// and parameter changes as a test asks for. The fixture modules compile it too.

#include "KestavoProcessorContract.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Kestavo::HostTest
{
using namespace Kestavo::Processor;

struct ProbeParameter
{
    std::string mName;
    std::int32_t mStepCount = 0;
    std::int32_t mId = -1; // -1: the index
    float mValue = 0.0f;
};

// What one recorded block contained. Changes and events are copies, since the host may reuse its
// arrays for the next block; mRecord is just an address to compare, and its contents may have
// changed since.
struct ProbeBlock
{
    std::int32_t mFrames = 0;
    std::vector<ParameterChange> mChanges; // engine index, 0, value (in order of arrival)
    std::vector<MidiEvent> mEvents;
    float mTempo = 0.0f;
    float mSongPosition = 0.0f;
    std::uint8_t mPlaying = 0;
    std::int32_t mJumpOffset = 0;
    float mJumpPosition = 0.0f;
    const KestavoProcessData* mRecord = nullptr; // the host's record the block came in
};

class ProbeEngine : public IProcessor_V9
{
public:
    // The block size goes both into the info and into the GetBlockSize answer. They are
    // independent afterwards, so a test that changes one has to change the other if they should
    // agree. The same holds for mParameterNumber and the size of mParameters.
    explicit ProbeEngine(std::int32_t version = 5, std::int32_t blockSize = 32)
    {
        mInfo.mParameterNumber = 3;
        mInfo.mOutputChannelCount = 2;
        mInfo.mInputChannelCount = 2;
        mInfo.mFeedbackChannelCount = 1;
        mInfo.mBlockSize = blockSize;
        mInfo.mInfoVersion = version;
        mInfo.mMinSampleRate = 22050.0f;
        mInfo.mMaxSampleRate = 96000.0f;
        mBlockSizeAnswer = static_cast<std::uint32_t>(blockSize);
        mParameters = {{"Gain", 0, -1, 1.0f}, {"Mode", 3, -1, 0.0f}, {"Level", 0, -1, 0.5f}};
    }

    // What the engine says and does; tests set these before Init.
    Info_V6 mInfo;
    // Index 0 doubles as the gain of the pass-through, so the list must not be empty when a block
    // has inputs.
    std::vector<ProbeParameter> mParameters;
    std::uint32_t mBlockSizeAnswer = 32;
    std::int32_t mOutputEventsPerBlock = 0;
    std::int32_t mOutputChangesPerBlock = 0;
    bool mIsLoading = false;
    bool mRecordBlocks = true; // off for tests that count allocations: the record grows

    // What the engine saw.
    IProcessorHandler* mHandler = nullptr;
    // Kept as passed to Init, neither read nor freed here.
    void* mHostRecord = nullptr;
    std::vector<ProbeBlock> mBlocks;
    std::vector<std::pair<std::uint32_t, float>> mDirectChanges; // SetParameter outside blocks
    std::int32_t mTerminateCalls = 0;
    float mSampleRate = 0.0f;
    std::int64_t mFrameCounter = 0;

    // Hands out the V6 fields under the older type without a copy, so they have to be laid out as
    // Info_V5 expects.
    Info_V5* GetInfo() override { return reinterpret_cast<Info_V5*>(&mInfo.Fields()); }

    // The oldest entry point renders without recording, so gathered changes stay pending and no
    // ProbeBlock appears.
    bool Process(void* data) noexcept override
    {
        return Render(*static_cast<KestavoProcessData*>(data), false);
    }

    // The rate is stored even when it is refused. Zero and negative rates return false; the limits
    // in mInfo are not checked.
    bool SetSampleRate(const float* rate) override
    {
        mSampleRate = *rate;
        return *rate > 0.0f;
    }

    bool Init(IProcessorHandler* handler, void* hostRecord, std::int32_t) override
    {
        mHandler = handler;
        mHostRecord = hostRecord;
        return true;
    }

    bool Terminate() override
    {
        ++mTerminateCalls;
        return true;
    }

    bool ReservedA() noexcept override { return false; }

    bool ReservedB() noexcept override { return false; }

    // An index past the end returns false and leaves the caller's value untouched.
    bool GetParameter(std::uint32_t index, float* value) noexcept override
    {
        if (index >= mParameters.size())
        {
            return false;
        }
        *value = mParameters[index].mValue;
        return true;
    }

    // The value takes effect at once in both cases; being inside an update decides just where the
    // change is noted. A refused index leaves no trace in either list.
    bool SetParameter(std::uint32_t index, float value) noexcept override
    {
        if (index >= mParameters.size())
        {
            return false;
        }
        mParameters[index].mValue = value;
        if (mInUpdate)
        {
            mPendingChanges.push_back({index, 0, value});
        }
        else
        {
            mDirectChanges.emplace_back(index, value);
        }
        return true;
    }

    bool GetParameterData(std::uint32_t, void*, std::int32_t*) noexcept override { return false; }

    bool SetParameterData(std::uint32_t, const void*, const std::int32_t&) noexcept override
    {
        return false;
    }

    bool GetParameterInfo(std::uint32_t, ParameterInfo*) override { return false; }

    // Reports the explicit id when there is one, otherwise the index: with -1 at index 2 the id is
    // 2.
    bool GetParameterIdAndInfo(std::uint32_t index, std::int32_t* id, ParameterInfo* info) override
    {
        if (index >= mParameters.size())
        {
            return false;
        }
        const ProbeParameter& parameter = mParameters[index];
        // The last byte is never written, so a name that fills the field is terminated only if the
        // caller has zeroed the info.
        std::strncpy(info->mName, parameter.mName.c_str(), sizeof(info->mName) - 1);
        info->mStepCount = parameter.mStepCount;
        *id = parameter.mId >= 0 ? parameter.mId : static_cast<std::int32_t>(index);
        return true;
    }

    // Follows the info, so the version given to the constructor decides both answers.
    std::int32_t GetInterfaceVersion() noexcept override { return mInfo.mInfoVersion; }

    std::int32_t GetParameterCount() noexcept override
    {
        return static_cast<std::int32_t>(mParameters.size());
    }

    bool Process_V2(void* data) noexcept override
    {
        return Render(*static_cast<KestavoProcessData*>(data), true);
    }

    bool ProcessEvent(const MidiEvent*) noexcept override { return true; }

    bool Reset() override { return true; }

    bool OnTerminate() override { return true; }

    bool ReservedC() noexcept override { return false; }

    // Starts an empty batch. Changes from an earlier update that no recorded block has taken are
    // discarded here.
    bool BeginParameterUpdate() noexcept override
    {
        mInUpdate = true;
        mPendingChanges.clear();
        return true;
    }

    // Closes the batch but keeps it: the next recorded block takes it.
    bool EndParameterUpdate() noexcept override
    {
        mInUpdate = false;
        return true;
    }

    // The list belongs to the engine and is valid until the next call. A count of zero gives a
    // null pointer and 0, still with true.
    bool GetOutputParameterChanges(const ParameterChange** list,
                                   std::int32_t* count) noexcept override
    {
        mOutputChanges.clear();
        for (std::int32_t i = 0; i < mOutputChangesPerBlock; ++i)
        {
            // Cycles through the three default parameters and the offsets of a default block of
            // 32. Change 33, for example, has index 0 and offset 1.
            mOutputChanges.push_back({static_cast<std::uint32_t>(i % 3), i % 32, 0.25f});
        }
        *list = mOutputChanges.empty() ? nullptr : mOutputChanges.data();
        *count = static_cast<std::int32_t>(mOutputChanges.size());
        return true;
    }

    bool GetOutputParameterData(const ParameterDataRecord** list,
                                std::int32_t* count) noexcept override
    {
        *list = nullptr;
        *count = 0;
        return true;
    }

    bool GetOutputEvents(const MidiEvent** list, std::int32_t* count) noexcept override
    {
        // clear keeps the capacity, so repeated calls with the same count stop allocating after
        // the first.
        mOutputEvents.clear();
        for (std::int32_t i = 0; i < mOutputEventsPerBlock; ++i)
        {
            // Note-ons on the first channel with velocity 100. The remainder keeps the key within
            // 0 to 127, so event 128 starts again at key 0.
            mOutputEvents.push_back(MidiEvent{0x90, static_cast<std::uint8_t>(i % 128), 100, 0, 0,
                                              kMidiEventKindChannel});
        }
        *list = mOutputEvents.empty() ? nullptr : mOutputEvents.data();
        *count = static_cast<std::int32_t>(mOutputEvents.size());
        return true;
    }

    std::uint32_t GetBlockSize(float) override { return mBlockSizeAnswer; }

    bool Process_V3(void* data) noexcept override
    {
        return Render(*static_cast<KestavoProcessData*>(data), true);
    }

    bool Process_V4(KestavoProcessData* data) noexcept override { return Render(*data, true); }

    std::int32_t GetLatency() override { return mInfo.mBlockSize; }

    std::int32_t GetAddedLatency() override { return 0; }

    bool Process_V6(KestavoProcessData* data) noexcept override { return Render(*data, true); }

    void OnEnterCache() override {}

    void OnLeaveCache() override {}

    Info_V6* GetInfo_V6(std::int32_t) override { return &mInfo; }

    bool IsLoading() noexcept override { return mIsLoading; }

    void LoadingTick() noexcept override {}

    bool Process_V8(KestavoProcessData* data) noexcept override { return Render(*data, true); }

    Info_V6* GetInfo_V9(std::int32_t) override { return &mInfo; }

private:
    bool Render(KestavoProcessData& data, bool recordBlock)
    {
        // A negative count is treated as an empty block, which keeps the frame counter from
        // running backwards.
        const std::int32_t frames = std::max(data.mFrameCount, 0);
        if (recordBlock && mRecordBlocks)
        {
            ProbeBlock block;
            block.mFrames = frames;
            block.mChanges = mPendingChanges;
            block.mEvents.assign(data.mInputEvents, data.mInputEvents + data.mInputEventCount);
            block.mTempo = data.mTempo;
            block.mSongPosition = data.mSongPosition;
            block.mPlaying = data.mTransportPlaying;
            block.mJumpOffset = data.mJumpOffset;
            block.mJumpPosition = data.mJumpPosition;
            block.mRecord = &data;
            mBlocks.push_back(std::move(block));
            // Cleared once recorded, so a change shows up in one block alone. With mRecordBlocks
            // off the changes wait until the next BeginParameterUpdate.
            mPendingChanges.clear();
        }
        for (std::int32_t c = 0; c < data.mOutputChannelCount; ++c)
        {
            float* out = data.mOutputs[c];
            // Decided per channel: with one input and two outputs, channel 0 passes its input
            // through and channel 1 gets the counter.
            const bool hasInput = c < data.mInputChannelCount && data.mInputs != nullptr &&
                                  data.mInputs[c] != nullptr;
            for (std::int32_t i = 0; i < frames; ++i)
            {
                // The counter runs on across blocks, so after a block of 32 the next starts at
                // 32.0 and a lost or repeated frame is visible. A float holds it exactly up to
                // 16777216.
                out[i] = hasInput ? data.mInputs[c][i] * mParameters[0].mValue
                                  : static_cast<float>(mFrameCounter + i);
            }
        }
        for (std::int32_t c = 0; c < data.mFeedbackChannelCount; ++c)
        {
            if (data.mFeedback != nullptr && data.mFeedback[c] != nullptr)
            {
                // Feedback takes input 0 without the gain, and silence when there is none.
                // Channels with a null pointer are skipped.
                const bool hasInput = data.mInputChannelCount > 0 && data.mInputs != nullptr &&
                                      data.mInputs[0] != nullptr;
                for (std::int32_t i = 0; i < frames; ++i)
                {
                    data.mFeedback[c][i] = hasInput ? data.mInputs[0][i] : 0.0f;
                }
            }
        }
        // Advanced after all channels, so they start a block at the same frame; blocks with inputs
        // count as well.
        mFrameCounter += frames;
        return true;
    }

    bool mInUpdate = false;
    std::vector<ParameterChange> mPendingChanges;
    std::vector<ParameterChange> mOutputChanges;
    std::vector<MidiEvent> mOutputEvents;
};

// Hands out one probe engine the test made (the handler deletes it).
class ProbeFactory : public IProcessorFactory
{
public:
    // Takes over the engine until CreateProcessor passes it on.
    explicit ProbeFactory(ProbeEngine* engine)
        : mEngine(engine)
    {
    }

    std::int32_t GetInterfaceVersion() noexcept override { return 5; }

    IProcessor* CreateProcessor() override
    {
        IProcessor* engine = mEngine;
        // Letting go of the pointer keeps the destructor from deleting an engine that the handler
        // now owns. A second call therefore returns null.
        mEngine = nullptr;
        return engine;
    }

    // Deletes the engine if it was never handed out; otherwise the pointer is null and nothing
    // happens.
    ~ProbeFactory() override { delete mEngine; }

private:
    ProbeEngine* mEngine;
};
} // namespace Kestavo::HostTest
