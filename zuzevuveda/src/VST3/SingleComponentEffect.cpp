/*
 * Answers the host's component, processor and controller calls from one object, with plain
 * defaults for a subclass to override. The four bus lists are the main shared state: the add
 * methods fill them, the bus and arrangement calls find entries through getBusList, and terminate
 * empties them. setupProcessing asks canProcessSampleSize first and then keeps the host's set-up
 * in processSetup. Processing audio and saving or restoring state answer kNotImplemented here.
 * queryInterface adds the three component and processor interfaces to those EditControllerEx1
 * already answers.
 */
#include "VST3/SingleComponentEffect.h"

#include <base/source/updatehandler.h>
#include <mutex>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

// A missing list and a bad index both give null, so callers can pass getBusList's result straight
// in and test once. The pointer is borrowed: the list keeps the reference.
Bus* FindBus(BusList* list, int32 index)
{
    if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size()))
    {
        return nullptr;
    }
    return list->at(static_cast<size_t>(index));
}
} // namespace

Detail::UpdateHandlerFirst::UpdateHandlerFirst()
{
    static std::once_flag made;
    // The flag is shared by all instances. A second thread that arrives while the first is inside
    // waits here until the handler exists, so neither goes on to EditControllerEx1's constructor
    // without it.
    std::call_once(made, [] { Steinberg::UpdateHandler::instance(); });
}

SingleComponentEffect::SingleComponentEffect()
    : audioInputs(kAudio, kInput)
    , audioOutputs(kAudio, kOutput)
    , eventInputs(kEvent, kInput)
    , eventOutputs(kEvent, kOutput)
{
    // Starting values, so that processSetup can be read before the host's first setupProcessing
    // replaces the whole structure.
    processSetup.maxSamplesPerBlock = 1024;
    processSetup.processMode = kRealtime;
    processSetup.sampleRate = 44100.0;
    processSetup.symbolicSampleSize = kSample32;
}

tresult PLUGIN_API SingleComponentEffect::initialize(FUnknown* context)
{
    return EditControllerEx1::initialize(context);
}

tresult PLUGIN_API SingleComponentEffect::terminate()
{
    // Parameters and buses go before the base class shuts down. Bus pointers handed out by the add
    // methods must not be used after this.
    parameters.removeAll();
    removeAllBusses();
    return EditControllerEx1::terminate();
}

// A direction other than kInput selects the output list. A media type other than audio or event
// gives null, which getBusCount reports as 0 buses and FindBus as no bus.
BusList* SingleComponentEffect::getBusList(MediaType type, BusDirection dir)
{
    if (type == kAudio)
    {
        return dir == kInput ? &audioInputs : &audioOutputs;
    }
    if (type == kEvent)
    {
        return dir == kInput ? &eventInputs : &eventOutputs;
    }
    return nullptr;
}

AudioBus* SingleComponentEffect::addAudioInput(const TChar* name, SpeakerArrangement arrangement,
                                               BusType type, int32 flags)
{
    auto* bus = new AudioBus(name, type, flags, arrangement);
    // A new bus is born with one reference. Passing false makes the smart pointer take that one
    // over instead of adding a second, so clearing the list can free the bus. The returned pointer
    // carries no reference of its own.
    audioInputs.emplace_back(bus, false);
    return bus;
}

AudioBus* SingleComponentEffect::addAudioOutput(const TChar* name, SpeakerArrangement arrangement,
                                                BusType type, int32 flags)
{
    auto* bus = new AudioBus(name, type, flags, arrangement);
    audioOutputs.emplace_back(bus, false);
    return bus;
}

EventBus* SingleComponentEffect::addEventInput(const TChar* name, int32 channels, BusType type,
                                               int32 flags)
{
    // The SDK's constructor takes the channel count last, unlike this method, where it follows the
    // name. Both are integers, so swapping them with the flags would still compile.
    auto* bus = new EventBus(name, type, flags, channels);
    eventInputs.emplace_back(bus, false);
    return bus;
}

EventBus* SingleComponentEffect::addEventOutput(const TChar* name, int32 channels, BusType type,
                                                int32 flags)
{
    auto* bus = new EventBus(name, type, flags, channels);
    eventOutputs.emplace_back(bus, false);
    return bus;
}

void SingleComponentEffect::removeAllBusses()
{
    audioInputs.clear();
    audioOutputs.clear();
    eventInputs.clear();
    eventOutputs.clear();
}

tresult PLUGIN_API SingleComponentEffect::getControllerClassId(TUID /*classId*/)
{
    // The component is its own controller: there is no separate controller class.
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setIoMode(IoMode /*mode*/)
{
    return kNotImplemented;
}

int32 PLUGIN_API SingleComponentEffect::getBusCount(MediaType type, BusDirection dir)
{
    BusList* list = getBusList(type, dir);
    return list != nullptr ? static_cast<int32>(list->size()) : 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index,
                                                     BusInfo& info)
{
    Bus* bus = FindBus(getBusList(type, dir), index);
    if (bus == nullptr)
    {
        return kInvalidArgument;
    }
    // A bus knows neither its media type nor its direction, so both are copied from the request;
    // getInfo fills in the rest.
    info.mediaType = type;
    info.direction = dir;
    return bus->getInfo(info) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo(RoutingInfo& /*inInfo*/,
                                                         RoutingInfo& /*outInfo*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index,
                                                      TBool state)
{
    Bus* bus = FindBus(getBusList(type, dir), index);
    if (bus == nullptr)
    {
        return kInvalidArgument;
    }
    // Only the flag on the bus changes. An inactive bus stays in its list, so the indices of the
    // others do not move.
    bus->setActive(state);
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::setActive(TBool /*state*/)
{
    // Switching on and off is accepted without any work; a subclass with resources to prepare or
    // release overrides this.
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setState(IBStream* /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::getState(IBStream* /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setComponentState(IBStream* /*state*/)
{
    // Component and controller are one object: the component's state is already applied.
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs,
                                                             int32 numIns,
                                                             SpeakerArrangement* outputs,
                                                             int32 numOuts)
{
    // Everything is checked before the first bus is touched, so a refused request leaves all
    // arrangements as they were. Null arrays are accepted when their count is 0. Fewer
    // arrangements than buses are fine too: with two outputs and numOuts 1, the second output
    // keeps its arrangement.
    if (numIns < 0 || numOuts < 0 || numIns > static_cast<int32>(audioInputs.size()) ||
        numOuts > static_cast<int32>(audioOutputs.size()) || (numIns > 0 && inputs == nullptr) ||
        (numOuts > 0 && outputs == nullptr))
    {
        return kResultFalse;
    }
    for (int32 i = 0; i < numIns; ++i)
    {
        // The downcast relies on the audio lists holding AudioBus objects only, which is what
        // addAudioInput and addAudioOutput put there.
        static_cast<AudioBus*>(audioInputs.at(static_cast<size_t>(i)).get())
            ->setArrangement(inputs[i]);
    }
    for (int32 i = 0; i < numOuts; ++i)
    {
        static_cast<AudioBus*>(audioOutputs.at(static_cast<size_t>(i)).get())
            ->setArrangement(outputs[i]);
    }
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index,
                                                            SpeakerArrangement& arr)
{
    Bus* bus = FindBus(getBusList(kAudio, dir), index);
    if (bus == nullptr)
    {
        return kInvalidArgument;
    }
    // The list was looked up with kAudio, so the bus is an AudioBus. On the failing path above,
    // arr is left unchanged.
    arr = static_cast<AudioBus*>(bus)->getArrangement();
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize(int32 symbolicSize)
{
    return symbolicSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API SingleComponentEffect::getLatencySamples()
{
    return 0;
}

tresult PLUGIN_API SingleComponentEffect::setupProcessing(ProcessSetup& setup)
{
    // This is a virtual call: a subclass that accepts more sample sizes in canProcessSampleSize
    // widens this check as well. A refused set-up leaves the previous processSetup in force.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
    {
        return kResultFalse;
    }
    processSetup = setup;
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setProcessing(TBool /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::process(ProcessData& /*data*/)
{
    return kNotImplemented;
}

uint32 PLUGIN_API SingleComponentEffect::getTailSamples()
{
    return kNoTail;
}

uint32 PLUGIN_API SingleComponentEffect::getProcessContextRequirements()
{
    // No flags set: the host is asked for none of the optional process context fields.
    return 0;
}

tresult PLUGIN_API SingleComponentEffect::queryInterface(const TUID interfaceId, void** obj)
{
    if (obj == nullptr)
    {
        return kInvalidArgument;
    }
    // These interfaces are bases beside EditControllerEx1, whose own lookup does not know them.
    // The cast is needed because each base sits at its own address inside the object.
    if (FUnknownPrivate::iidEqual(interfaceId, IComponent::iid))
    {
        // The caller gets a reference of its own and has to release it.
        addRef();
        *obj = static_cast<IComponent*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(interfaceId, IAudioProcessor::iid))
    {
        addRef();
        *obj = static_cast<IAudioProcessor*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(interfaceId, IProcessContextRequirements::iid))
    {
        addRef();
        *obj = static_cast<IProcessContextRequirements*>(this);
        return kResultOk;
    }
    // FUnknown is answered by the base class too, so the object shows one FUnknown address
    // whichever interface the host asks through.
    return EditControllerEx1::queryInterface(interfaceId, obj);
}
} // namespace Kestavo::ZuzevuvEda
