#pragma once
// A host-side process record with its own audio buffers, as the mixer hands one to a handler.

#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/ProcessDataWithBuffers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Kestavo::HostTest
{
class HostBlock
{
public:
    HostBlock(std::int32_t inputs, std::int32_t outputs, std::int32_t maxFrames = 4096)
        : mIn(static_cast<std::size_t>(inputs), std::vector<float>(maxFrames))
        , mOut(static_cast<std::size_t>(outputs), std::vector<float>(maxFrames))
    {
        for (auto& channel : mIn)
        {
            mInPointers.push_back(channel.data());
        }
        for (auto& channel : mOut)
        {
            mOutPointers.push_back(channel.data());
        }
        mRecord.mInputs = mInPointers.empty() ? nullptr : mInPointers.data();
        mRecord.mInputChannelCount = inputs;
        mRecord.mOutputs = mOutPointers.empty() ? nullptr : mOutPointers.data();
        mRecord.mOutputChannelCount = outputs;
        mRecord.mTransportSampleRate = 48000.0f;
        mRecord.mSampleRate = 48000.0f;
    }

    /** Takes the handler's feedback buffers, as the per-block set-up does. */
    void UseFeedbackOf(ZuzevuvEda::PlugInHandler& handler)
    {
        mRecord.mFeedbackChannelCount = handler.GetInfo().mFeedbackChannelCount;
        mRecord.mFeedback = handler.GetFeedbackBuffers();
    }

    /** Starts a block of `frames`: output lists emptied, input lists left to the test. */
    void Begin(std::int32_t frames)
    {
        mRecord.mFrameCount = frames;
        mRecord.mOutputEventCount = 0;
        mRecord.mOutputParameterChangeCount = 0;
        for (auto& channel : mOut)
        {
            std::fill(channel.begin(), channel.end(), -1.0f);
        }
    }

    void EndInputs()
    {
        mRecord.mInputEventCount = 0;
        mRecord.mInputParameterChangeCount = 0;
        mRecord.mInputDataCount = 0;
    }

    ZuzevuvEda::ProcessDataWithBuffers mRecord;
    std::vector<std::vector<float>> mIn;
    std::vector<std::vector<float>> mOut;

private:
    std::vector<float*> mInPointers;
    std::vector<float*> mOutPointers;
};
} // namespace Kestavo::HostTest
