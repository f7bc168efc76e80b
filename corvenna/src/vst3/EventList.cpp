/*
 * Stores a block's events in an array sized once at construction, so adding an event copies it
 * into an existing slot and the count alone says which slots are valid.
 */
#include "EventList.h"

namespace Kestavo::Corvenna
{
using namespace Steinberg;

EventList::EventList()
    : mEvents(kMaxEvents)
{
}

tresult PLUGIN_API EventList::getEvent(int32 index, Vst::Event& e)
{
    // Bounded by mCount, not by the vector's size: slots past the count can still hold events of
    // an earlier block.
    if (index < 0 || index >= mCount)
    {
        return kResultFalse;
    }
    e = mEvents[static_cast<size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API EventList::addEvent(Vst::Event& e)
{
    if (mCount >= kMaxEvents)
    {
        return kResultFalse;
    }
    mEvents[static_cast<size_t>(mCount++)] = e;
    return kResultOk;
}

tresult PLUGIN_API EventList::queryInterface(const TUID interfaceId, void** obj)
{
    if (FUnknownPrivate::iidEqual(interfaceId, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(interfaceId, Vst::IEventList::iid))
    {
        *obj = static_cast<Vst::IEventList*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}
} // namespace Kestavo::Corvenna
