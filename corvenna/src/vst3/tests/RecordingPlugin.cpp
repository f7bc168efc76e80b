/*
 * Carries the parts of the test plug-in and its factory that hold logic: interface lookup, bus
 * description, process recording and class listing. A host asks the factory for the audio module
 * class and receives a pointer into the one plug-in object the factory was given, whose
 * queryInterface then serves its other interfaces. A process call appends what it was handed to
 * public vectors, which nothing here clears, so a test reads the history of the object since it
 * was made. Switches set by the test change the answers without another plug-in class.
 */
#include "RecordingPlugin.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <cstring>

namespace Kestavo::Corvenna::Vst3Test
{
using namespace Steinberg;

RecordingPlugin::RecordingPlugin() = default;

tresult PLUGIN_API RecordingPlugin::queryInterface(const TUID interfaceId, void** obj)
{
    // Each interface is a separate base with its own address, and the caller reads the void
    // pointer back as the interface it asked for. The cast must therefore happen before the
    // pointer is stored here.
    const auto offer = [&](auto* self)
    {
        *obj = self;
        addRef();
        return kResultOk;
    };
    // FUnknown and IPluginBase are bases of several parents, so a direct cast would be ambiguous.
    // Going through IComponent gives one fixed pointer for both.
    if (FUnknownPrivate::iidEqual(interfaceId, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(interfaceId, IPluginBase::iid) ||
        FUnknownPrivate::iidEqual(interfaceId, Vst::IComponent::iid))
    {
        return offer(static_cast<Vst::IComponent*>(this));
    }
    if (FUnknownPrivate::iidEqual(interfaceId, Vst::IAudioProcessor::iid))
    {
        return offer(static_cast<Vst::IAudioProcessor*>(this));
    }
    if (FUnknownPrivate::iidEqual(interfaceId, Vst::IEditController::iid))
    {
        return offer(static_cast<Vst::IEditController*>(this));
    }
    // With the switch off the request falls through to kNoInterface, as from a plug-in without
    // MIDI mapping.
    if (FUnknownPrivate::iidEqual(interfaceId, Vst::IMidiMapping::iid) && mOffersMidiMapping)
    {
        return offer(static_cast<Vst::IMidiMapping*>(this));
    }
    if (FUnknownPrivate::iidEqual(interfaceId, Vst::IUnitInfo::iid))
    {
        return offer(static_cast<Vst::IUnitInfo*>(this));
    }
    if (FUnknownPrivate::iidEqual(interfaceId, Vst::IConnectionPoint::iid))
    {
        return offer(static_cast<Vst::IConnectionPoint*>(this));
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API RecordingPlugin::initialize(FUnknown* context)
{
    ++mInitialised;
    // Borrowed without a reference, so the pointer is good only while the host keeps its context
    // alive.
    mContext = context;
    void* raw = nullptr;
    if (context != nullptr &&
        context->queryInterface(Vst::IHostApplication::iid, &raw) == kResultOk)
    {
        auto* host = static_cast<Vst::IHostApplication*>(raw);
        Vst::String128 name{};
        host->getName(name);
        for (int i = 0; i < 128 && name[i] != 0; ++i)
        {
            mHostName.push_back(static_cast<char>(name[i]));
        }
        // Gives back the reference that the successful queryInterface handed out.
        host->release();
    }
    return kResultOk;
}

tresult PLUGIN_API RecordingPlugin::terminate()
{
    ++mTerminated;
    return kResultOk;
}

int32 PLUGIN_API RecordingPlugin::getBusCount(Vst::MediaType type, Vst::BusDirection direction)
{
    if (type == Vst::kAudio)
    {
        return 1;
    }
    // Events come in on one bus or none, depending on the switch; there is no event output.
    return direction == Vst::kInput && mEventInput ? 1 : 0;
}

tresult PLUGIN_API RecordingPlugin::getBusInfo(Vst::MediaType type, Vst::BusDirection direction,
                                               int32 index, Vst::BusInfo& bus)
{
    // The first test also turns away negative indexes. The second catches directions without a
    // bus: index 0 of the event outputs fails because 0 >= 0.
    if (index != 0 || index >= getBusCount(type, direction))
    {
        return kResultFalse;
    }
    bus = {};
    bus.mediaType = type;
    bus.direction = direction;
    bus.channelCount = type == Vst::kAudio ? 2 : 16;
    bus.busType = Vst::kMain;
    bus.flags = Vst::BusInfo::kDefaultActive;
    return kResultOk;
}

tresult PLUGIN_API RecordingPlugin::getState(IBStream* state)
{
    const char bytes[] = "state";
    int32 written = 0;
    // Five bytes leave out the terminating zero, and the stream's own result becomes the answer.
    return state->write(const_cast<char*>(bytes), 5, &written);
}

tresult PLUGIN_API RecordingPlugin::process(Vst::ProcessData& data)
{
    // Stands before the recording check, so a restart can be asked for while recording is off. It
    // repeats on each call while the switch stays on.
    if (mRestartInProcess && mHandler != nullptr)
    {
        mRestartResult = mHandler->restartComponent(Vst::kIoChanged);
    }
    if (!mRecord)
    {
        return kResultOk;
    }
    mBlockSizes.push_back(data.numSamples);
    // The context is copied because the host's struct is only good during the call. A call without
    // one adds a block size but no context, so the two vectors need not share indexes.
    if (data.processContext != nullptr)
    {
        mContexts.push_back(*data.processContext);
    }
    if (data.inputEvents != nullptr)
    {
        for (int32 i = 0; i < data.inputEvents->getEventCount(); ++i)
        {
            Vst::Event event{};
            data.inputEvents->getEvent(i, event);
            mEvents.push_back(event);
        }
    }
    if (data.inputParameterChanges != nullptr)
    {
        for (int32 q = 0; q < data.inputParameterChanges->getParameterCount(); ++q)
        {
            Vst::IParamValueQueue* queue = data.inputParameterChanges->getParameterData(q);
            for (int32 p = 0; p < queue->getPointCount(); ++p)
            {
                int32 offset = 0;
                Vst::ParamValue value = 0;
                queue->getPoint(p, offset, value);
                // Queues are flattened one after the other. Id 7 with points at 0 and 32, then id
                // 9 with one at 16, gives offsets 0, 32, 16: ordered within an id, not across ids.
                mPoints.push_back({queue->getParameterId(), offset, value});
            }
        }
    }
    return kResultOk;
}

tresult PLUGIN_API RecordingPlugin::getParameterInfo(int32 index, Vst::ParameterInfo& info)
{
    if (index < 0 || index >= getParameterCount())
    {
        return kResultFalse;
    }
    info = mParameters[static_cast<size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API RecordingPlugin::getMidiControllerAssignment(int32, int16,
                                                                Vst::CtrlNumber controller,
                                                                Vst::ParamID& id)
{
    // Bus and channel are ignored. A lookup with find leaves the map unchanged for unknown
    // controllers, and id stays untouched.
    const auto found = mMidiMap.find(controller);
    if (found == mMidiMap.end())
    {
        return kResultFalse;
    }
    id = found->second;
    return kResultOk;
}

const TUID& RecordingFactory::CompatibilityId()
{
    static const TUID id = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    return id;
}

const TUID& RecordingFactory::ModuleId()
{
    static const TUID id = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    return id;
}

tresult PLUGIN_API RecordingFactory::queryInterface(const TUID interfaceId, void** obj)
{
    if (FUnknownPrivate::iidEqual(interfaceId, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(interfaceId, IPluginFactory::iid) ||
        FUnknownPrivate::iidEqual(interfaceId, IPluginFactory2::iid))
    {
        *obj = static_cast<IPluginFactory2*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API RecordingFactory::getFactoryInfo(PFactoryInfo* info)
{
    *info = {};
    std::strcpy(info->vendor, "Recorder");
    return kResultOk;
}

tresult PLUGIN_API RecordingFactory::getClassInfo(int32 index, PClassInfo* info)
{
    *info = {};
    // The audio module comes second, so a host has to choose by category and not take the first
    // class.
    std::memcpy(info->cid, index == 0 ? CompatibilityId() : ModuleId(), sizeof(TUID));
    std::strcpy(info->category, index == 0 ? "Plugin Compatibility Class" : "Audio Module Class");
    std::strcpy(info->name, "Recorder");
    return kResultOk;
}

tresult PLUGIN_API RecordingFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    *info = {};
    std::memcpy(info->cid, index == 0 ? CompatibilityId() : ModuleId(), sizeof(TUID));
    std::strcpy(info->category, index == 0 ? "Plugin Compatibility Class" : "Audio Module Class");
    std::strcpy(info->version, "1.2.3");
    return kResultOk;
}

tresult PLUGIN_API RecordingFactory::createInstance(FIDString cid, FIDString interfaceId,
                                                    void** obj)
{
    // A class id is 16 raw bytes despite its string type, so it is compared by length and not as
    // text.
    if (!mRefuse && std::memcmp(cid, ModuleId(), sizeof(TUID)) == 0)
    {
        mCreated.push_back(1);
        // The reference added here belongs to the caller. Repeated creations return the same
        // object with its earlier records.
        return mPlugin.queryInterface(interfaceId, obj);
    }
    // Asking for the compatibility class and then the module leaves 0, 1 in mCreated.
    mCreated.push_back(0);
    *obj = nullptr;
    return kResultFalse;
}
} // namespace Kestavo::Corvenna::Vst3Test
