#pragma once
// Runs one 32-frame engine block the way the processor host does, for tests that drive a
// processor directly.

#include "KestavoProcessorContract.h"

#include <cstdint>
#include <vector>

namespace Kestavo::Processor::Testing
{

struct BlockOptions
{
    float mTempo = 120.0f;
    bool mPlaying = false;
    std::int32_t mProcessingMode = 0;
};

// Writes the block into left[0..31] and right[0..31]; the events go with it.
inline void ProcessBlock(IProcessor_V5& processor, float* left, float* right,
                         const std::vector<MidiEvent>& events = {},
                         const BlockOptions& options = {})
{
    float* outputs[2] = {left, right};
    KestavoProcessData data{};
    data.mOutputs = outputs;
    data.mOutputChannelCount = 2;
    data.mFrameCount = 32;
    data.mInputEventCount = static_cast<std::int32_t>(events.size());
    data.mInputEvents = events.empty() ? nullptr : events.data();
    data.mProcessingMode = options.mProcessingMode;
    data.mTempo = options.mTempo;
    data.mTransportPlaying = options.mPlaying ? 1 : 0;
    processor.Process_V4(&data);
}

} // namespace Kestavo::Processor::Testing
