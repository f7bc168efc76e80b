/*
 * Turns the component's audio buses into the records that the process call reads. prepare asks for
 * the channel count of each bus, builds records with null channel pointers for both directions and
 * publishes them through the inherited ProcessData fields. The records point into vectors owned by
 * this object, so a further prepare or an unprepare invalidates pointers taken from them earlier.
 */
#include "HostProcessData.h"

#include <algorithm>

namespace Kestavo::Corvenna
{
using namespace Steinberg;

bool HostProcessData::prepare(Vst::IComponent& component, int32, int32 sampleSize)
{
    unprepare();
    symbolicSampleSize = sampleSize;
    PrepareDirection(component, Vst::kInput);
    PrepareDirection(component, Vst::kOutput);
    numInputs = static_cast<int32>(mBuses[Vst::kInput].size());
    inputs = numInputs > 0 ? mBuses[Vst::kInput].data() : nullptr;
    numOutputs = static_cast<int32>(mBuses[Vst::kOutput].size());
    outputs = numOutputs > 0 ? mBuses[Vst::kOutput].data() : nullptr;
    return true;
}

void HostProcessData::PrepareDirection(Vst::IComponent& component, Vst::BusDirection direction)
{
    const int32 count = std::max(component.getBusCount(Vst::kAudio, direction), 0);
    mBuses[direction].assign(static_cast<size_t>(count), Vst::AudioBusBuffers{});
    mChannels[direction].assign(static_cast<size_t>(count), {});
    for (int32 bus = 0; bus < count; ++bus)
    {
        Vst::BusInfo info{};
        int32 channels = 0;
        if (component.getBusInfo(Vst::kAudio, direction, bus, info) == kResultOk)
        {
            channels = std::max(info.channelCount, 0);
        }
        auto& pointers = mChannels[direction][static_cast<size_t>(bus)];
        // Room and channel count can differ. A mono bus reports numChannels 1 but has two
        // pointers, so a caller may write a second one without overrunning the array. A bus whose
        // getBusInfo fails gets 0 channels and the same room of two.
        pointers.assign(static_cast<size_t>(std::max(channels, 2)), nullptr);
        Vst::AudioBusBuffers& buffers = mBuses[direction][static_cast<size_t>(bus)];
        buffers.numChannels = channels;
        buffers.silenceFlags = 0;
        buffers.channelBuffers32 = pointers.data();
    }
}

void HostProcessData::unprepare()
{
    for (int direction = 0; direction < 2; ++direction)
    {
        mBuses[direction].clear();
        mChannels[direction].clear();
    }
    numInputs = numOutputs = 0;
    inputs = outputs = nullptr;
}

int32 HostProcessData::GetChannelRoom(Vst::BusDirection direction, int32 bus) const
{
    if (bus < 0 || bus >= static_cast<int32>(mChannels[direction].size()))
    {
        return 0;
    }
    return static_cast<int32>(mChannels[direction][static_cast<size_t>(bus)].size());
}
} // namespace Kestavo::Corvenna
