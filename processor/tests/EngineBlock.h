#pragma once
// Runs one engine block the way the processor host does, for tests that drive a processor
// directly: every engine test builds its process records here.

#include "KestavoProcessorContract.h"

#include <cstdint>
#include <vector>

namespace Kestavo::Processor::Testing
{

struct BlockOptions
{
    float mTempo = 120.0f; // beats per minute
    bool mPlaying = false;
    std::int32_t mProcessingMode = 0; // 0 real time, else offline
    // What the record claims; the engine processes only records of 32 frames and 2 channels.
    std::int32_t mFrameCount = 32;
    std::int32_t mOutputChannelCount = 2;
};

// The process record of one block: the output channels (left, right), the events (they must
// outlive the call) and the options.
inline KestavoProcessData MakeBlock(float** outputs, const std::vector<MidiEvent>& events = {},
                                    const BlockOptions& options = {})
{
    KestavoProcessData data{};
    data.mOutputs = outputs;
    data.mOutputChannelCount = options.mOutputChannelCount;
    data.mFrameCount = options.mFrameCount;
    data.mInputEventCount = static_cast<std::int32_t>(events.size());
    data.mInputEvents = events.empty() ? nullptr : events.data();
    data.mProcessingMode = options.mProcessingMode;
    data.mTempo = options.mTempo;
    data.mTransportPlaying = options.mPlaying ? 1 : 0;
    return data;
}

// Writes the block into left[0..31] and right[0..31]; the events go with it.
inline bool ProcessBlock(IProcessor_V5& processor, float* left, float* right,
                         const std::vector<MidiEvent>& events = {},
                         const BlockOptions& options = {})
{
    float* outputs[2] = {left, right};
    KestavoProcessData data = MakeBlock(outputs, events, options);
    return processor.Process_V4(&data);
}

// Deletes a processor the test made itself (std::unique_ptr<IProcessor_V5, Deleter>).
struct Deleter
{
    void operator()(IProcessor_V5* p) const { delete p; }
};

} // namespace Kestavo::Processor::Testing
