#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

namespace Kestavo::ZuzevuvEda
{
/**
 * Cuts a host block into chunks of at most a given number of frames, so that hosts that send
 * more than the mixer takes (4096 frames) are not lost. Each chunk is a ProcessData of its own:
 * the audio channels start at the chunk, the events and parameter points of the chunk come with
 * their offsets moved to it (each point and event goes to exactly one chunk), events the engine
 * sends back are moved to the host block's time, and the transport advances per chunk.
 *
 * Everything is allocated at construction; a host block with more parameter queues, events or
 * channels than the capacities below loses the surplus. @thread audio (one block at a time)
 */
class HostBlockSplitter
{
public:
    static constexpr std::int32_t kDefaultChunk = 4096;
    static constexpr std::int32_t kMaxQueues = 4096;
    static constexpr std::int32_t kMaxEvents = 8192;
    static constexpr std::int32_t kMaxBuses = 8;
    static constexpr std::int32_t kMaxChannels = 8;

    HostBlockSplitter();
    ~HostBlockSplitter();

    HostBlockSplitter(const HostBlockSplitter&) = delete;
    HostBlockSplitter& operator=(const HostBlockSplitter&) = delete;

    /**
     * Calls `body(chunk)` (returning bool) once per chunk of at most `maxFrames` frames, in
     * order; a block that fits is handed over unchanged. Returns whether every call returned
     * true.
     */
    template <typename Body>
    bool Process(Steinberg::Vst::ProcessData& host, Body&& body,
                 std::int32_t maxFrames = kDefaultChunk) noexcept
    {
        if (host.numSamples <= maxFrames || maxFrames <= 0)
        {
            return body(host);
        }
        bool result = true;
        for (std::int32_t start = 0; start < host.numSamples; start += maxFrames)
        {
            const std::int32_t frames = std::min(maxFrames, host.numSamples - start);
            result = body(MakeChunk(host, start, frames)) && result;
        }
        return result;
    }

    /** The chunk [start, start + frames) of the host block, valid until the next call. */
    Steinberg::Vst::ProcessData& MakeChunk(Steinberg::Vst::ProcessData& host, std::int32_t start,
                                           std::int32_t frames) noexcept;

private:
    class QueueView;
    class ChangesView;
    class InputEventsView;
    class OutputEventsView;

    void PointBuses(Steinberg::Vst::AudioBusBuffers* source, std::int32_t count,
                    std::array<Steinberg::Vst::AudioBusBuffers, kMaxBuses>& target,
                    std::array<std::array<float*, kMaxChannels>, kMaxBuses>& channels,
                    std::int32_t start) noexcept;

    Steinberg::Vst::ProcessData mChunk{};
    Steinberg::Vst::ProcessContext mContext{};
    std::array<Steinberg::Vst::AudioBusBuffers, kMaxBuses> mInputs{};
    std::array<Steinberg::Vst::AudioBusBuffers, kMaxBuses> mOutputs{};
    std::array<std::array<float*, kMaxChannels>, kMaxBuses> mInputChannels{};
    std::array<std::array<float*, kMaxChannels>, kMaxBuses> mOutputChannels{};
    std::unique_ptr<ChangesView> mChanges;
    std::unique_ptr<InputEventsView> mEvents;
    std::unique_ptr<OutputEventsView> mOutputEvents;
};
} // namespace Kestavo::ZuzevuvEda
