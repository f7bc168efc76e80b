/*
 * Creates a VST3 processor and its edit controller from a plug-in factory, wires them together,
 * and runs audio blocks through them while serving as the host object they call back. Parameter
 * edits reach the render thread through mProcessorChanges; values the plug-in puts out return
 * through mOutputRing, which a timer thread applies to the controller about every 50 ms. Bus and
 * MIDI table changes made after construction hold a RenderExclusion, while the timer and
 * restartComponent take turns at the controller under mControllerMutex.
 */
#include "CVST3Loader.h"

#include "CLog.h"
#include "Corvenna_Parameters.h"
#include "IFakeHost.h"
#include "LocatedLog.h"
#include "aax/AAX_IController.h"
#include "aax/AAX_IHostServices.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <cstdio>
#include <limits>

namespace Kestavo::Corvenna
{
using namespace Steinberg;

namespace
{
std::string Identifier(Vst::ParamID id)
{
    return std::to_string(id);
}

// A successful query adds a reference, so each non-null result has to be released by the caller.
template <typename Interface> Interface* Query(FUnknown* object)
{
    if (object == nullptr)
    {
        return nullptr;
    }
    void* result = nullptr;
    if (object->queryInterface(Interface::iid, &result) != kResultOk)
    {
        return nullptr;
    }
    return static_cast<Interface*>(result);
}

// Set while this thread is inside a render call of some loader.
thread_local bool tRendering = false;

template <typename Interface> void Release(Interface*& object)
{
    if (object != nullptr)
    {
        object->release();
        object = nullptr;
    }
}
} // namespace

// Keeps render calls out while another thread changes what they read. With BeginRender it forms a
// handshake: each side raises its own flag first and looks at the other's second, in sequentially
// consistent order, so at least one sees the other. Waiting falls on this side. mBusy is a count,
// so exclusions can overlap or nest.
class CVST3Loader::RenderExclusion
{
public:
    explicit RenderExclusion(CVST3Loader& loader)
        : mLoader(loader)
    {
        // Raised before the wait, so no new render can start once the loop has ended. On a thread
        // that is itself rendering, the loop would never end.
        mLoader.mBusy.fetch_add(1);
        while (mLoader.mInRender.load())
        {
            std::this_thread::yield();
        }
    }

    ~RenderExclusion() { mLoader.mBusy.fetch_sub(1); }

private:
    CVST3Loader& mLoader;
};

// Takes over one reference to factory and releases it at the end, whether or not creation worked.
// The controller is first sought on the processor object; only if that has none is the class named
// by getControllerClassId created. The result of Init is not passed on, so later methods test the
// pointers.
CVST3Loader::CVST3Loader(IPluginFactory* factory, const TUID classId,
                         Corvenna_Parameters* parameters)
    : mParameters(parameters)
{
    mProgramChangeParameters.fill(-1);
    if (factory != nullptr)
    {
        void* processor = nullptr;
        if (factory->createInstance(classId, Vst::IAudioProcessor::iid, &processor) == kResultOk)
        {
            mProcessor = static_cast<Vst::IAudioProcessor*>(processor);
        }
        mController = Query<Vst::IEditController>(mProcessor);
        if (mProcessor != nullptr && mController == nullptr)
        {
            if (Vst::IComponent* component = Query<Vst::IComponent>(mProcessor))
            {
                TUID controllerId{};
                if (component->getControllerClassId(controllerId) == kResultOk)
                {
                    void* controller = nullptr;
                    if (factory->createInstance(controllerId, Vst::IEditController::iid,
                                                &controller) == kResultOk)
                    {
                        mController = static_cast<Vst::IEditController*>(controller);
                    }
                }
                component->release();
            }
        }
    }
    Init();
    if (factory != nullptr)
    {
        factory->release();
    }
}

// Order matters: component, controller, handler, connection, then the state copy. A false return
// leaves the later steps undone and no timer running; the flags set on the way tell the destructor
// what to undo.
bool CVST3Loader::Init()
{
    std::fputs("Init\n", stdout);
    std::fflush(stdout);
    mComponent = Query<Vst::IComponent>(mProcessor);
    mUnitInfo = Query<Vst::IUnitInfo>(mController);
    mMidiMapping = Query<Vst::IMidiMapping>(mController);
    if (mComponent == nullptr)
    {
        CLog::Log("fakehost", LogLevel::Error,
                  "CVST3Loader::Init: the plug-in offers no component");
        ScanParameters();
        return false;
    }
    mComponentInitialised = true;
    if (mComponent->initialize(static_cast<IHostApplication*>(this)) != kResultOk)
    {
        return false;
    }
    if (mController != nullptr)
    {
        // Tells a combined object from two separate ones: if the component answers with the same
        // controller pointer, it has just been initialised and must not be initialised again. The
        // query serves only the comparison, so its reference goes back at once.
        Vst::IEditController* own = Query<Vst::IEditController>(mComponent);
        const bool separate = own != mController;
        Release(own);
        if (separate)
        {
            mControllerInitialised = true;
            if (mController->initialize(static_cast<IHostApplication*>(this)) != kResultOk)
            {
                return false;
            }
        }
        mController->setComponentHandler(static_cast<IComponentHandler*>(this));
    }
    Vst::IConnectionPoint* componentPoint = Query<Vst::IConnectionPoint>(mComponent);
    Vst::IConnectionPoint* controllerPoint = Query<Vst::IConnectionPoint>(mController);
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->connect(controllerPoint);
        controllerPoint->connect(componentPoint);
        mConnected = true;
    }
    if (mController != nullptr)
    {
        MemoryStream stream;
        if (mComponent->getState(&stream) == kResultOk)
        {
            // getState left the stream position at the end of what it wrote; without the rewind
            // the controller would read from there.
            stream.seek(0, IBStream::kIBSeekSet, nullptr);
            mController->setComponentState(&stream);
        }
    }
    Release(componentPoint);
    Release(controllerPoint);
    ScanParameters();
    PrepareProcessData();
    StartTimer();
    UpdateMidiControllerTable();
    return true;
}

// Sizes the change containers from the controller's parameter count and remembers the parameters
// with a special role. With 10 parameters mProcessorChanges gets room for 20 and mInputChanges for
// 10; no controller counts as zero parameters.
void CVST3Loader::ScanParameters()
{
    const int32 count = mController != nullptr ? mController->getParameterCount() : 0;
    const int32 capacity = count > 0 ? 2 * count : 0;
    mProcessorChanges.SetMaxParameters(capacity);
    mOutputRing.SetMaxParameters(capacity);
    mInputChanges.SetMaxParameters(count > 0 ? count : 0);
    mOutputChanges.SetMaxParameters(count > 0 ? count : 0);
    std::vector<Vst::ParameterInfo> programChanges;
    for (int32 i = 0; i < count; ++i)
    {
        Vst::ParameterInfo info{};
        if (mController->getParameterInfo(i, info) != kResultOk)
        {
            continue;
        }
        if ((info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
        {
            programChanges.push_back(info);
        }
        else if ((info.flags & 0x800) != 0)
        {
            mMeterParameter = static_cast<int32_t>(info.id);
        }
        else if ((info.flags & Vst::ParameterInfo::kIsBypass) != 0)
        {
            mBypassParameter = static_cast<int32_t>(info.id);
            mBypassIdentifier = Identifier(info.id);
        }
    }
    // Resolves each MIDI channel to its program-change parameter: the channel gives a unit on
    // event input bus 0, the unit must have a program list, and the first program-change parameter
    // with that unit id wins. A channel that fails at some step keeps -1 and 0 steps.
    for (int32 channel = 0; channel < 16; ++channel)
    {
        int32_t& entry = mProgramChangeParameters[static_cast<size_t>(channel)];
        entry = -1;
        mProgramChangeSteps[static_cast<size_t>(channel)] = 0;
        if (mUnitInfo == nullptr)
        {
            continue;
        }
        Vst::UnitID unit = 0;
        if (mUnitInfo->getUnitByBus(Vst::kEvent, Vst::kInput, 0, channel, unit) != kResultOk)
        {
            continue;
        }
        const int32 units = mUnitInfo->getUnitCount();
        for (int32 u = 0; u < units; ++u)
        {
            Vst::UnitInfo info{};
            if (mUnitInfo->getUnitInfo(u, info) != kResultOk || info.id != unit)
            {
                continue;
            }
            if (info.programListId != Vst::kNoProgramListId)
            {
                for (const Vst::ParameterInfo& parameter : programChanges)
                {
                    if (parameter.unitId == unit)
                    {
                        entry = static_cast<int32_t>(parameter.id);
                        mProgramChangeSteps[static_cast<size_t>(channel)] = parameter.stepCount;
                        break;
                    }
                }
            }
            break;
        }
    }
}

// Rebuilds the bus buffers, masks and event lists from the component's present buses. Init calls
// it during construction, restartComponent under a RenderExclusion; a new caller needs the
// exclusion too, as SetBuffers and ProcessBlock read what is written here.
void CVST3Loader::PrepareProcessData()
{
    if (mComponent == nullptr)
    {
        return;
    }
    mProcessData.prepare(*mComponent, 0, Vst::kSample32);
    mProcessData.processContext = &mProcessContext;
    ActivateBuses(Vst::kInput);
    ActivateBuses(Vst::kOutput);
    const auto eventList = [this](Vst::BusDirection direction, std::unique_ptr<EventList>& list)
    {
        if (mComponent->getBusCount(Vst::kEvent, direction) > 0)
        {
            if (!list)
            {
                list = std::make_unique<EventList>();
            }
        }
        else
        {
            list.reset();
        }
    };
    eventList(Vst::kInput, mInputEvents);
    eventList(Vst::kOutput, mOutputEvents);
}

// Records the buses as one bit per index: main buses 0 and 2 give a mask of 5. The masks are 64
// bits wide, hence the loop limit. Auxiliary inputs are activated for the side chain; auxiliary
// outputs that are active by default are switched off, since SetBuffers supplies pointers for main
// outputs only. Needs a non-null mComponent.
void CVST3Loader::ActivateBuses(Vst::BusDirection direction)
{
    uint64_t& mainMask = direction == Vst::kInput ? mMainInputMask : mMainOutputMask;
    mainMask = 0;
    if (direction == Vst::kInput)
    {
        mAuxInputMask = 0;
    }
    const int32 count = mComponent->getBusCount(Vst::kAudio, direction);
    for (int32 i = 0; i < count && i < 64; ++i)
    {
        Vst::BusInfo info{};
        if (mComponent->getBusInfo(Vst::kAudio, direction, i, info) != kResultOk)
        {
            continue;
        }
        if (info.busType == Vst::kMain)
        {
            mainMask |= uint64_t{1} << i;
            mComponent->activateBus(Vst::kAudio, direction, i, true);
        }
        else if (direction == Vst::kInput)
        {
            mAuxInputMask |= uint64_t{1} << i;
            mComponent->activateBus(Vst::kAudio, direction, i, true);
        }
        else if ((info.flags & Vst::BusInfo::kDefaultActive) != 0)
        {
            mComponent->activateBus(Vst::kAudio, direction, i, false);
        }
    }
}

// The plug-in is asked for its assignments into a fresh table first, outside the exclusion, so
// rendering is held off only for the final move or copy. An unassigned controller is stored as -1.
void CVST3Loader::UpdateMidiControllerTable()
{
    if (mMidiMapping == nullptr)
    {
        return;
    }
    auto tables = std::make_unique<std::array<std::array<int32_t, kMidiTableSize>, 16>>();
    for (int16 channel = 0; channel < 16; ++channel)
    {
        for (int32 controller = 0; controller < kMidiTableSize; ++controller)
        {
            Vst::ParamID id = 0;
            (*tables)[static_cast<size_t>(channel)][static_cast<size_t>(controller)] =
                mMidiMapping->getMidiControllerAssignment(
                    0, channel, static_cast<Vst::CtrlNumber>(controller), id) == kResultOk
                    ? static_cast<int32_t>(id)
                    : -1;
        }
    }
    if (!mMidiTables)
    {
        // The first table appears while the render thread may already read the pointer.
        RenderExclusion exclusion(*this);
        mMidiTables = std::move(tables);
    }
    else
    {
        // Copied in place, not swapped, so the rows GetMidiControllerTable hands out keep their
        // address.
        RenderExclusion exclusion(*this);
        *mMidiTables = *tables;
    }
}

const int32_t* CVST3Loader::GetMidiControllerTable(int32_t channel) const
{
    return mMidiTables ? (*mMidiTables)[static_cast<size_t>(channel & 15)].data() : nullptr;
}

void CVST3Loader::StartTimer()
{
    if (mTimer.joinable())
    {
        return;
    }
    mTimerStop = false;
    mTimer = std::thread([this] { TimerLoop(); });
}

void CVST3Loader::StopTimer()
{
    {
        // Set under the mutex so the timer cannot test the flag, miss the change and then sleep
        // through the notification. The block ends before join, because the timer thread needs the
        // mutex to leave its wait.
        std::lock_guard<std::mutex> lock(mTimerMutex);
        mTimerStop = true;
    }
    mTimerWake.notify_all();
    if (mTimer.joinable())
    {
        mTimer.join();
    }
}

void CVST3Loader::TimerLoop()
{
    SetCurrentThreadName("corvenna timer");
    std::unique_lock<std::mutex> lock(mTimerMutex);
    // wait_for returns the predicate's value: false after 50 ms without a stop, which runs one
    // round, and true once a stop is signalled. The lock is dropped around onTimer so StopTimer
    // can set the flag meanwhile.
    while (!mTimerWake.wait_for(lock, std::chrono::milliseconds(50), [this] { return mTimerStop; }))
    {
        lock.unlock();
        onTimer();
        lock.lock();
    }
}

void CVST3Loader::onTimer()
{
    // Recursive, because a plug-in may answer setParamNormalized with performEdit or
    // restartComponent on this same thread, and both lock it again.
    std::lock_guard<std::recursive_mutex> lock(mControllerMutex);
    if (mController == nullptr)
    {
        return;
    }
    ParameterChangeTransfer::Change change;
    while (mOutputRing.getNextChange(change))
    {
        mController->setParamNormalized(change.mId, change.mValue);
    }
}

// Deactivates the component, hands over the new mode and rate, then activates it again, as VST3
// accepts a ProcessSetup only while inactive. Rendering is shut out for the whole sequence. A
// refusal returns false with the component left inactive.
bool CVST3Loader::setupProcessing(bool offline)
{
    RenderExclusion exclusion(*this);
    if (mComponent != nullptr)
    {
        mComponent->setActive(false);
    }
    if (mProcessor == nullptr)
    {
        return false;
    }
    mProcessMode = offline ? Vst::kOffline : Vst::kRealtime;
    double sampleRate = 44100.0;
    AAX_IController* controller = mParameters != nullptr ? mParameters->GetController() : nullptr;
    if (controller != nullptr)
    {
        float rate = 0.0f;
        const AAX_Result res = controller->GetSampleRate(&rate);
        AAX_ASSERT(res == AAX_SUCCESS);
        if (res == AAX_SUCCESS)
        {
            sampleRate = rate;
        }
    }
    else
    {
        CORVENNA_LOG_LOCATED("warning", LogLevel::Notice, "CVST3Loader::setupProcessing",
                             " Setup hard-coded to 44100");
    }
    Vst::ProcessSetup setup{mProcessMode, Vst::kSample32, kMaxSamplesPerBlock, sampleRate};
    if (mProcessor->setupProcessing(setup) != kResultOk)
    {
        return false;
    }
    if (mComponent != nullptr)
    {
        mComponent->setActive(true);
    }
    return true;
}

// Enters a render call, or returns false without waiting if an exclusion is held or wanted.
// EndRender belongs only to a call that returned true; after false the flag is already down again.
bool CVST3Loader::BeginRender()
{
    mInRender.store(true);
    if (mBusy.load() != 0)
    {
        mInRender.store(false);
        return false;
    }
    tRendering = true;
    return true;
}

void CVST3Loader::EndRender()
{
    tRendering = false;
    mInRender.store(false);
}

// Points the bus buffers at the host's channel arrays; no sample is copied. Main buses take
// consecutive entries, the index running on across buses: two stereo main inputs use entries 0 and
// 1, then 2 and 3. GetChannelRoom bounds the writes where a bus has fewer pointers than the layout
// asks for.
void CVST3Loader::SetBuffers(float* const* inputs, float* const* outputs, const int32_t* sideChain)
{
    const int32_t side = sideChain != nullptr && *sideChain >= 1 ? *sideChain : -1;
    const int32_t layout = mChannelLayout.load(std::memory_order_relaxed);
    int32_t next = 0;
    for (int32 bus = 0; bus < mProcessData.numInputs; ++bus)
    {
        Vst::AudioBusBuffers& buffers = mProcessData.inputs[bus];
        const int32 room = mProcessData.GetChannelRoom(Vst::kInput, bus);
        if (bus < 64 && (mMainInputMask & (uint64_t{1} << bus)) != 0)
        {
            // A layout of mono in and stereo out therefore gets one channel here, but two on the
            // output side below.
            buffers.numChannels = layout == IFakeHost::kStereoInStereoOut ? 2 : 1;
            for (int32 c = 0; c < buffers.numChannels && c < room; ++c)
            {
                buffers.channelBuffers32[c] = inputs != nullptr ? inputs[next++] : nullptr;
            }
        }
        else if (bus < 64 && (mAuxInputMask & (uint64_t{1} << bus)) != 0)
        {
            for (int32 c = 0; c < buffers.numChannels && c < room; ++c)
            {
                // One host channel serves the whole auxiliary bus: with side 2, both channels of a
                // stereo side chain point at inputs[2].
                buffers.channelBuffers32[c] =
                    side >= 0 && inputs != nullptr ? inputs[side] : nullptr;
            }
        }
        else
        {
            buffers.silenceFlags = std::numeric_limits<uint64>::max();
        }
    }
    next = 0;
    for (int32 bus = 0; bus < mProcessData.numOutputs; ++bus)
    {
        Vst::AudioBusBuffers& buffers = mProcessData.outputs[bus];
        buffers.silenceFlags = 0;
        if (bus < 64 && (mMainOutputMask & (uint64_t{1} << bus)) != 0)
        {
            const int32 room = mProcessData.GetChannelRoom(Vst::kOutput, bus);
            buffers.numChannels =
                layout == IFakeHost::kStereoInStereoOut || layout == IFakeHost::kMonoInStereoOut
                    ? 2
                    : 1;
            for (int32 c = 0; c < buffers.numChannels && c < room; ++c)
            {
                buffers.channelBuffers32[c] = outputs != nullptr ? outputs[next++] : nullptr;
            }
        }
    }
    AAX_IController* controller = mParameters != nullptr ? mParameters->GetController() : nullptr;
    if (controller != nullptr && mProcessor != nullptr)
    {
        controller->SetSignalLatency(static_cast<int32_t>(mProcessor->getLatencySamples()));
    }
}

// Queued edits join mInputChanges before process; the points the plug-in wrote leave through
// mOutputRing afterwards, so that the timer, not the render thread, calls the controller.
// SetBuffers has to supply the sample pointers beforehand.
void CVST3Loader::ProcessBlock(int32_t frames)
{
    if (mProcessor == nullptr || mComponent == nullptr)
    {
        return;
    }
    mProcessData.processMode = mProcessMode;
    mProcessData.numSamples = frames;
    // VST3 wants setProcessing(true) before the first process call; the flag makes that happen
    // once and tells the destructor to reverse it.
    if (!mProcessingStarted)
    {
        mProcessingStarted = true;
        mProcessor->setProcessing(true);
    }
    mProcessData.inputEvents = mInputEvents.get();
    mProcessData.outputEvents = mOutputEvents.get();
    mProcessorChanges.transferChangesTo(mInputChanges);
    // Tested after the transfer, so edits already queued when the flag was raised are drained and
    // dropped here instead of reaching the processor in a later block. exchange lowers the flag in
    // the same step.
    if (mStateSet.exchange(false))
    {
        mInputChanges.Clear();
    }
    mProcessData.inputParameterChanges = &mInputChanges;
    mProcessData.outputParameterChanges = &mOutputChanges;
    mOutputChanges.Clear();
    mProcessor->process(mProcessData);
    for (int32 q = 0; q < mOutputChanges.getParameterCount(); ++q)
    {
        Vst::IParamValueQueue* queue = mOutputChanges.getParameterData(q);
        for (int32 p = 0; p < queue->getPointCount(); ++p)
        {
            int32 offset = 0;
            Vst::ParamValue value = 0.0;
            if (queue->getPoint(p, offset, value) == kResultOk)
            {
                mOutputRing.addChange(queue->getParameterId(), value, offset);
            }
        }
    }
    // Emptied after the call, not before it, because input gathered for this block is already in
    // these containers on entry.
    mInputChanges.Clear();
    if (mInputEvents)
    {
        mInputEvents->Clear();
    }
    if (mOutputEvents)
    {
        mOutputEvents->Clear();
    }
}

void CVST3Loader::AddProcessorChange(Vst::ParamID id, double value, int32_t offset)
{
    mProcessorChanges.addChange(id, value, offset);
}

tresult PLUGIN_API CVST3Loader::queryInterface(const TUID interfaceId, void** obj)
{
    // Several bases derive from FUnknown, so it is answered through IHostApplication each time,
    // which gives the object one identity.
    if (FUnknownPrivate::iidEqual(interfaceId, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(interfaceId, IHostApplication::iid))
    {
        *obj = static_cast<IHostApplication*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(interfaceId, IComponentHandler::iid))
    {
        *obj = static_cast<IComponentHandler*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(interfaceId, IUnitHandler::iid))
    {
        *obj = static_cast<IUnitHandler*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API CVST3Loader::getName(Vst::String128 name)
{
    UString(name, 128).fromAscii("Kestavo AAX Wrapper");
    return kResultOk;
}

// Creates the two kinds of object the plug-in's halves use to exchange messages; class id and
// interface id must both match. The new object's first reference passes to the plug-in.
tresult PLUGIN_API CVST3Loader::createInstance(TUID cid, TUID interfaceId, void** obj)
{
    if (FUnknownPrivate::iidEqual(cid, Vst::IMessage::iid) &&
        FUnknownPrivate::iidEqual(interfaceId, Vst::IMessage::iid))
    {
        *obj = new Vst::HostMessage;
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(cid, Vst::IAttributeList::iid) &&
        FUnknownPrivate::iidEqual(interfaceId, Vst::IAttributeList::iid))
    {
        *obj = new Vst::HostAttributeList;
        return kResultOk;
    }
    *obj = nullptr;
    return kResultFalse;
}

tresult PLUGIN_API CVST3Loader::beginEdit(Vst::ParamID id)
{
    if (mParameters != nullptr)
    {
        mParameters->TouchParameter(Identifier(id).c_str());
        mParameters->SetForwardingHostUpdates(false);
    }
    return kResultOk;
}

// The value goes two ways: to the AAX parameter, named by the decimal form of its id, and to the
// processor at offset 0 of a coming block. The lock keeps concurrent edits from writing
// mProcessorChanges together.
tresult PLUGIN_API CVST3Loader::performEdit(Vst::ParamID id, Vst::ParamValue value)
{
    if (mParameters != nullptr)
    {
        mParameters->SetParameterNormalizedValue(Identifier(id).c_str(), value);
    }
    std::lock_guard<std::recursive_mutex> lock(mControllerMutex);
    mProcessorChanges.addChange(id, value, 0);
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::endEdit(Vst::ParamID id)
{
    if (mParameters != nullptr)
    {
        mParameters->ReleaseParameter(Identifier(id).c_str());
        mParameters->SetForwardingHostUpdates(true);
    }
    return kResultOk;
}

// Flags are independent bits handled in turn: kIoChanged with kLatencyChanged rebuilds the buses
// and then reports the latency. If no branch matches, the answer is kResultFalse.
tresult PLUGIN_API CVST3Loader::restartComponent(int32 flags)
{
    if (tRendering)
    {
        // Asked from inside process: the render thread neither waits for itself nor locks.
        CLog::LogRealtime("fakehost", LogLevel::Error,
                          "CVST3Loader::restartComponent refused on the render thread");
        return kResultFalse;
    }
    // The plug-in asks from its own thread; its controller is called under the one mutex.
    std::lock_guard<std::recursive_mutex> lock(mControllerMutex);
    bool handled = false;
    if ((flags & Vst::kIoChanged) != 0)
    {
        handled = true;
        RenderExclusion exclusion(*this);
        PrepareProcessData();
    }
    if ((flags & Vst::kParamValuesChanged) != 0)
    {
        handled = true;
        IFakeHost* host = mParameters != nullptr ? mParameters->GetHostedPlugin() : nullptr;
        const int32_t count = host != nullptr ? host->GetParameterCount() : 0;
        for (int32_t i = 0; i < count; ++i)
        {
            float value = 0.0f;
            std::string name;
            bool automatable = false;
            // Only the parameters the AAX side mirrors: the host knows no other identifier.
            const std::string identifier = std::to_string(i);
            if (host->GetParameterInfo(i, name, value, automatable) &&
                mParameters->GetParameterManager().GetParameterByID(identifier.c_str()) != nullptr)
            {
                mParameters->SetParameterNormalizedValue(identifier.c_str(), value);
            }
        }
    }
    if ((flags & Vst::kParamTitlesChanged) != 0)
    {
        handled = true;
        if (mParameters != nullptr)
        {
            mParameters->UpdateParameterInfos();
        }
    }
    if ((flags & Vst::kLatencyChanged) != 0)
    {
        handled = true;
        AAX_IController* controller =
            mParameters != nullptr ? mParameters->GetController() : nullptr;
        if (mProcessor != nullptr && controller != nullptr)
        {
            controller->SetSignalLatency(static_cast<int32_t>(mProcessor->getLatencySamples()));
        }
    }
    if ((flags & Vst::kMidiCCAssignmentChanged) != 0)
    {
        handled = true;
        UpdateMidiControllerTable();
    }
    return handled ? kResultOk : kResultFalse;
}

// Takes the plug-in down in dependency order: processing stops, the component goes inactive, the
// timer ends, the halves are disconnected and terminated, and only then are the references
// dropped.
CVST3Loader::~CVST3Loader()
{
    if (mProcessor != nullptr && mProcessingStarted)
    {
        mProcessor->setProcessing(false);
    }
    if (mComponent != nullptr)
    {
        mComponent->setActive(false);
    }
    std::fputs("Delete\n", stdout);
    std::fflush(stdout);
    // Joined before the controller is terminated or released, as onTimer still calls it.
    StopTimer();
    mProcessData.unprepare();
    if (mConnected)
    {
        Vst::IConnectionPoint* componentPoint = Query<Vst::IConnectionPoint>(mComponent);
        Vst::IConnectionPoint* controllerPoint = Query<Vst::IConnectionPoint>(mController);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect(controllerPoint);
            controllerPoint->disconnect(componentPoint);
        }
        Release(componentPoint);
        Release(controllerPoint);
    }
    if (mController != nullptr)
    {
        mController->setComponentHandler(nullptr);
        // False for a combined object, whose single terminate comes through mComponent below.
        if (mControllerInitialised)
        {
            mController->terminate();
        }
    }
    if (mComponentInitialised && mComponent != nullptr)
    {
        mComponent->terminate();
    }
    Release(mUnitInfo);
    Release(mMidiMapping);
    mMidiTables.reset();
    Release(mController);
    Release(mComponent);
    Release(mProcessor);
    mInputEvents.reset();
    mOutputEvents.reset();
}
} // namespace Kestavo::Corvenna
