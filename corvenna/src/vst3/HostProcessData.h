#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <vector>

namespace Kestavo::Corvenna
{
/**
 * The process data handed to the plug-in's process call, with one bus buffer record per audio bus
 * of the component. Without owned sample buffers: the caller points the channels at its own
 * arrays before each block. Every record has room for at least two channel pointers.
 */
class HostProcessData : public Steinberg::Vst::ProcessData
{
public:
    HostProcessData() = default;

    ~HostProcessData() { unprepare(); }

    HostProcessData(const HostProcessData&) = delete;
    HostProcessData& operator=(const HostProcessData&) = delete;

    /** Builds the records from the component's audio buses; only 0 buffer samples are kept. */
    bool prepare(Steinberg::Vst::IComponent& component, Steinberg::int32 bufferSamples,
                 Steinberg::int32 sampleSize);
    void unprepare();

    /** Room of the channel pointer array of a bus record. */
    Steinberg::int32 GetChannelRoom(Steinberg::Vst::BusDirection direction,
                                    Steinberg::int32 bus) const;

private:
    void PrepareDirection(Steinberg::Vst::IComponent& component,
                          Steinberg::Vst::BusDirection direction);

    std::vector<Steinberg::Vst::AudioBusBuffers> mBuses[2];
    std::vector<std::vector<Steinberg::Vst::Sample32*>> mChannels[2];
};
} // namespace Kestavo::Corvenna
