#pragma once

#include "pluginterfaces/vst/ivstevents.h"

#include <vector>

namespace Kestavo::Corvenna
{
/**
 * The events of one block in a fixed room of 2048: a full list refuses further events of the
 * block. Owned by the loader; addRef and release do nothing. @thread audio, but for construction
 */
class EventList : public Steinberg::Vst::IEventList
{
public:
    static constexpr Steinberg::int32 kMaxEvents = 2048;

    EventList();
    virtual ~EventList() = default;

    void Clear() { mCount = 0; }

    Steinberg::int32 PLUGIN_API getEventCount() override { return mCount; }

    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index,
                                           Steinberg::Vst::Event& e) override;
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override;

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }

    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<Steinberg::Vst::Event> mEvents;
    Steinberg::int32 mCount = 0;
};
} // namespace Kestavo::Corvenna
