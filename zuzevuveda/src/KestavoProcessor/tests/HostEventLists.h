/*
 * Holds VST3 parameter changes and events in plain vectors, which tests fill directly and the code
 * under test reads through the SDK interfaces. Reference counting is switched off, so the C++
 * object that declares a list owns it and must outlive the process call. The parameter lists
 * refuse additions made through the interface, while the event list accepts them and can therefore
 * serve as input or as output.
 */
#pragma once
// The host side of a VST3 process call for tests: parameter changes with their points, and event
// lists, as a host hands them to the plug-in.

#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <utility>
#include <vector>

namespace Kestavo::HostTest
{
using namespace Steinberg;
using namespace Steinberg::Vst;

// Lets the lists live on the stack or as members: `release` never deletes, whatever the number of
// calls.
template <typename Interface> class NoRefCount : public Interface
{
public:
    // Refuses every interface id and clears the result. `object` is written without a check, so it
    // must not be null.
    tresult PLUGIN_API queryInterface(const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }

    uint32 PLUGIN_API release() override { return 1; }
};

class PointQueue : public NoRefCount<IParamValueQueue>
{
public:
    // Points are kept in the order given, neither sorted nor checked, so a test can pass offsets
    // that are negative or beyond the block.
    PointQueue(ParamID id, std::vector<std::pair<int32, Vst::ParamValue>> points)
        : mId(id)
        , mPoints(std::move(points))
    {
    }

    ParamID PLUGIN_API getParameterId() override { return mId; }

    int32 PLUGIN_API getPointCount() override { return static_cast<int32>(mPoints.size()); }

    tresult PLUGIN_API getPoint(int32 index, int32& offset, Vst::ParamValue& value) override
    {
        // An index out of range leaves `offset` and `value` as the caller had them.
        if (index < 0 || index >= getPointCount())
        {
            return kResultFalse;
        }
        offset = mPoints[static_cast<std::size_t>(index)].first;
        value = mPoints[static_cast<std::size_t>(index)].second;
        return kResultTrue;
    }

    tresult PLUGIN_API addPoint(int32, Vst::ParamValue, int32&) override { return kResultFalse; }

private:
    ParamID mId;
    std::vector<std::pair<int32, Vst::ParamValue>> mPoints;
};

class ParameterChangeList : public NoRefCount<IParameterChanges>
{
public:
    // Adding the same id twice gives two queues, not a merged one. The vector may move its
    // elements as it grows, so pointers from `getParameterData` don't survive a further `Add`.
    void Add(ParamID id, std::vector<std::pair<int32, Vst::ParamValue>> points)
    {
        mQueues.emplace_back(id, std::move(points));
    }

    int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(mQueues.size()); }

    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &mQueues[static_cast<std::size_t>(index)]
                                                         : nullptr;
    }

    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override
    {
        return nullptr;
    }

private:
    std::vector<PointQueue> mQueues;
};

class EventQueue : public NoRefCount<IEventList>
{
public:
    int32 PLUGIN_API getEventCount() override { return static_cast<int32>(mEvents.size()); }

    tresult PLUGIN_API getEvent(int32 index, Event& event) override
    {
        if (index < 0 || index >= getEventCount())
        {
            return kResultFalse;
        }
        event = mEvents[static_cast<std::size_t>(index)];
        return kResultTrue;
    }

    tresult PLUGIN_API addEvent(Event& event) override
    {
        mEvents.push_back(event);
        return kResultTrue;
    }

    // `on` picks the event type and with it the union member that is filled. The two SDK structs
    // order their fields differently: tuning precedes velocity in a note-on but comes last in a
    // note-off. The note id of -1 means that none is given.
    void AddNote(bool on, int16 channel, int16 pitch, float velocity, int32 offset)
    {
        Event event{};
        event.sampleOffset = offset;
        if (on)
        {
            event.type = Event::kNoteOnEvent;
            event.noteOn = {channel, pitch, 0.0f, velocity, 0, -1};
        }
        else
        {
            event.type = Event::kNoteOffEvent;
            event.noteOff = {channel, pitch, velocity, -1, 0.0f};
        }
        mEvents.push_back(event);
    }

    // Public so that tests can read what was added and empty the list between blocks.
    std::vector<Event> mEvents;
};
} // namespace Kestavo::HostTest
