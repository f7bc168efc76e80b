#include "VST3/Vst2Wrapper.h"

#include "CLog.h"
#include "VST3/BaseController.h"
#include "VST3/ModuleEntry.h"
#include "VST3/NKSHostNotifier.h"
#include "VST3/PluginClassIds.h"

#include <algorithm>
#include <cstring>
#include <pluginterfaces/base/ustring.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <public.sdk/source/common/memorystream.h>

namespace Kestavo::ZuzevuvEda
{
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr std::int32_t kVstMagic = Vst2::FourCC('V', 's', 't', 'P');
constexpr const char* kNksCanDo = "NIMKPIVendorSpecificCallbacks";

void CopyText(void* destination, const std::string& text, size_t capacity)
{
    if (destination == nullptr || capacity == 0)
    {
        return;
    }
    const size_t count = std::min(text.size(), capacity - 1);
    std::memcpy(destination, text.data(), count);
    static_cast<char*>(destination)[count] = '\0';
}

std::string FromUtf16(const Vst::TChar* text)
{
    std::string out;
    for (size_t i = 0; text[i] != 0 && i < 128; ++i)
    {
        const auto c = static_cast<char16_t>(text[i]);
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}
} // namespace

/** The note events of one block; fixed capacity, filled from VST 2 MIDI events. */
class Vst2Wrapper::EventList : public IEventList
{
public:
    EventList() { mEvents.reserve(kMaxEvents); }

    virtual ~EventList() = default;

    int32 PLUGIN_API getEventCount() override { return static_cast<int32>(mEvents.size()); }

    tresult PLUGIN_API getEvent(int32 index, Event& e) override
    {
        if (index < 0 || static_cast<size_t>(index) >= mEvents.size())
        {
            return kInvalidArgument;
        }
        e = mEvents[static_cast<size_t>(index)];
        return kResultOk;
    }

    tresult PLUGIN_API addEvent(Event& e) override
    {
        if (mEvents.size() >= kMaxEvents)
        {
            return kResultFalse;
        }
        mEvents.push_back(e);
        return kResultOk;
    }

    void Clear() { mEvents.clear(); }

    void Append(const EventList& other)
    {
        for (const Event& e : other.mEvents)
        {
            if (mEvents.size() < kMaxEvents)
            {
                mEvents.push_back(e);
            }
        }
    }

    tresult PLUGIN_API queryInterface(const TUID queried, void** obj) override
    {
        QUERY_INTERFACE(queried, obj, FUnknown::iid, IEventList)
        QUERY_INTERFACE(queried, obj, IEventList::iid, IEventList)
        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }

    uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<Event> mEvents;
};

/** The parameter changes of one block: the newest value of each parameter at offset 0. */
class Vst2Wrapper::ParameterChanges : public IParameterChanges
{
public:
    class Queue : public IParamValueQueue
    {
    public:
        virtual ~Queue() = default;

        ParamID GetId() const { return mId; }

        Vst::ParamValue Value() const { return mValue; }

        void Set(ParamID id, Vst::ParamValue value)
        {
            mId = id;
            mValue = value;
        }

        ParamID PLUGIN_API getParameterId() override { return mId; }

        int32 PLUGIN_API getPointCount() override { return 1; }

        tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset,
                                    Vst::ParamValue& value) override
        {
            if (index != 0)
            {
                return kInvalidArgument;
            }
            sampleOffset = 0;
            value = mValue;
            return kResultOk;
        }

        tresult PLUGIN_API addPoint(int32, Vst::ParamValue value, int32& index) override
        {
            mValue = value;
            index = 0;
            return kResultOk;
        }

        tresult PLUGIN_API queryInterface(const TUID queried, void** obj) override
        {
            QUERY_INTERFACE(queried, obj, FUnknown::iid, IParamValueQueue)
            QUERY_INTERFACE(queried, obj, IParamValueQueue::iid, IParamValueQueue)
            *obj = nullptr;
            return kNoInterface;
        }

        uint32 PLUGIN_API addRef() override { return 1; }

        uint32 PLUGIN_API release() override { return 1; }

    private:
        ParamID mId = 0;
        Vst::ParamValue mValue = 0.0;
    };

    ParameterChanges()
        : mQueues(kMaxParameterChanges)
    {
    }

    virtual ~ParameterChanges() = default;

    int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(mCount); }

    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        return index >= 0 && static_cast<size_t>(index) < mCount
                   ? &mQueues[static_cast<size_t>(index)]
                   : nullptr;
    }

    IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) override
    {
        for (size_t i = 0; i < mCount; ++i)
        {
            if (mQueues[i].GetId() == id)
            {
                index = static_cast<int32>(i);
                return &mQueues[i];
            }
        }
        if (mCount >= mQueues.size())
        {
            return nullptr;
        }
        mQueues[mCount].Set(id, 0.0);
        index = static_cast<int32>(mCount);
        return &mQueues[mCount++];
    }

    void Set(ParamID id, Vst::ParamValue value)
    {
        int32 index = 0;
        if (IParamValueQueue* queue = addParameterData(id, index))
        {
            static_cast<Queue*>(queue)->Set(id, value);
        }
    }

    void Clear() { mCount = 0; }

    void Append(const ParameterChanges& other)
    {
        for (size_t i = 0; i < other.mCount; ++i)
        {
            Set(other.mQueues[i].GetId(), other.mQueues[i].Value());
        }
    }

    tresult PLUGIN_API queryInterface(const TUID queried, void** obj) override
    {
        QUERY_INTERFACE(queried, obj, FUnknown::iid, IParameterChanges)
        QUERY_INTERFACE(queried, obj, IParameterChanges::iid, IParameterChanges)
        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }

    uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<Queue> mQueues;
    size_t mCount = 0;
};

Vst2Wrapper::Vst2Wrapper(audioMasterCallback host, std::int32_t uniqueId)
    : mHost(host)
{
    mEffect.magic = kVstMagic;
    mEffect.dispatcher = &DispatcherProc;
    mEffect.process = &ProcessProc;
    mEffect.setParameter = &SetParameterProc;
    mEffect.getParameter = &GetParameterProc;
    mEffect.processReplacing = &ProcessProc;
    mEffect.numPrograms = 1;
    mEffect.numInputs = 2;
    mEffect.numOutputs = 2;
    mEffect.flags = effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth;
    mEffect.object = this;
    mEffect.uniqueID = uniqueId;
    mEffect.version = 0x020D04; // 2.13.4
    mPendingEvents = new EventList();
    mPendingChanges = new ParameterChanges();
    mBlockEvents = new EventList();
    mBlockChanges = new ParameterChanges();
}

Vst2Wrapper::~Vst2Wrapper()
{
    if (mActive)
    {
        Suspend();
    }
    if (mComponent != nullptr)
    {
        if (mController != nullptr)
        {
            mController->setComponentHandler(nullptr);
        }
        mComponent->terminate();
    }
    if (mController != nullptr)
    {
        mController->release();
    }
    if (mProcessor != nullptr)
    {
        mProcessor->release();
    }
    if (mComponent != nullptr)
    {
        mComponent->release();
    }
    delete mPendingEvents;
    delete mPendingChanges;
    delete mBlockEvents;
    delete mBlockChanges;
}

VstIntPtr Vst2Wrapper::CallHost(int opcode, int index, VstIntPtr value, void* ptr, float opt) const
{
    return mHost != nullptr ? mHost(const_cast<AEffect*>(&mEffect), opcode, index, value, ptr, opt)
                            : 0;
}

AEffect* Vst2Wrapper::Create(IPluginFactory* factory, const TUID classId, std::int32_t uniqueId,
                             audioMasterCallback host)
{
    if (host == nullptr || host(nullptr, Vst2::kHostVersion, 0, 0, nullptr, 0.0f) == 0)
    {
        return nullptr;
    }
    if (factory == nullptr)
    {
        return nullptr;
    }
    IComponent* component = nullptr;
    if (factory->createInstance(classId, IComponent::iid, reinterpret_cast<void**>(&component)) !=
            kResultOk ||
        component == nullptr)
    {
        return nullptr;
    }
    auto* wrapper = new Vst2Wrapper(host, uniqueId);
    if (!wrapper->Init(component, classId))
    {
        delete wrapper;
        return nullptr;
    }
    return wrapper->GetEffect();
}

bool Vst2Wrapper::Init(IComponent* component, const TUID classId)
{
    mComponent = component;
    std::memcpy(mClassId, classId, sizeof(TUID));
    if (mComponent->initialize(static_cast<IHostApplication*>(this)) != kResultOk)
    {
        return false;
    }
    if (mComponent->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&mProcessor)) !=
            kResultOk ||
        mComponent->queryInterface(IEditController::iid, reinterpret_cast<void**>(&mController)) !=
            kResultOk)
    {
        return false;
    }
    mController->setComponentHandler(this);

    // Stereo in, stereo out, one MIDI input.
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    mProcessor->setBusArrangements(&stereo, 1, &stereo, 1);
    mComponent->activateBus(kAudio, kInput, 0, true);
    mComponent->activateBus(kAudio, kOutput, 0, true);
    mComponent->activateBus(kEvent, kInput, 0, true);

    const int32 count = mController->getParameterCount();
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        if (mController->getParameterInfo(i, info) == kResultOk)
        {
            mParamIds.push_back(info.id);
        }
    }
    mEffect.numParams = static_cast<std::int32_t>(mParamIds.size());

    mBase = dynamic_cast<BaseController*>(mComponent);
    if (mBase != nullptr)
    {
        mNotifier = &mBase->GetNksNotifier();
        mNotifier->SetVst2Host(&mEffect, mHost);
    }

    char canDo[64];
    std::strncpy(canDo, kNksCanDo, sizeof(canDo));
    if (CallHost(Vst2::kHostCanDo, 0, 0, canDo, 0.0f) != 0)
    {
        IPlugView* view = mController->createView(ViewType::kEditor);
        mHasEditor = view != nullptr;
        if (view != nullptr)
        {
            view->release();
        }
    }
    else
    {
        mHasEditor = true;
    }
    if (mHasEditor)
    {
        mEffect.flags |= effFlagsHasEditor;
    }

    char product[256] = {};
    if (CallHost(Vst2::kHostGetProductString, 0, 0, product, 0.0f) != 0)
    {
        product[sizeof(product) - 1] = '\0';
        mHostProductString = product;
    }
    return true;
}

tresult PLUGIN_API Vst2Wrapper::getName(String128 name)
{
    UString(name, 128).fromAscii(kHostName);
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::createInstance(TUID, TUID, void** obj)
{
    *obj = nullptr;
    return kNotImplemented;
}

tresult PLUGIN_API Vst2Wrapper::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IHostApplication)
    QUERY_INTERFACE(iid, obj, IHostApplication::iid, IHostApplication)
    QUERY_INTERFACE(iid, obj, IComponentHandler::iid, IComponentHandler)
    *obj = nullptr;
    return kNoInterface;
}

int Vst2Wrapper::FindParamIndex(ParamID id) const
{
    const auto found = std::find(mParamIds.begin(), mParamIds.end(), id);
    return found == mParamIds.end() ? -1 : static_cast<int>(found - mParamIds.begin());
}

tresult PLUGIN_API Vst2Wrapper::beginEdit(ParamID id)
{
    const int index = FindParamIndex(id);
    if (index >= 0)
    {
        CallHost(audioMasterBeginEdit, index, 0, nullptr, 0.0f);
    }
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::performEdit(ParamID id, Vst::ParamValue value)
{
    const int index = FindParamIndex(id);
    if (index >= 0)
    {
        {
            std::lock_guard<std::mutex> lock(mPendingMutex);
            mPendingChanges->Set(id, value);
        }
        CallHost(audioMasterAutomate, index, 0, nullptr, static_cast<float>(value));
    }
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::endEdit(ParamID id)
{
    const int index = FindParamIndex(id);
    if (index >= 0)
    {
        CallHost(audioMasterEndEdit, index, 0, nullptr, 0.0f);
    }
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::restartComponent(int32 /*flags*/)
{
    UpdateDisplay();
    return kResultOk;
}

void Vst2Wrapper::UpdateDisplay()
{
    if (mHostProductString.find("Live") != std::string::npos && !mParamIds.empty())
    {
        const ParamID id = mParamIds[0];
        const Vst::ParamValue x = mController->getParamNormalized(id);
        beginEdit(id);
        performEdit(id, 1.0 - x);
        performEdit(id, x);
        endEdit(id);
    }
    CallHost(Vst2::kHostUpdateDisplay, 0, 0, nullptr, 0.0f);
}

std::string Vst2Wrapper::ParamLabel(int index) const
{
    ParameterInfo info{};
    if (index < 0 || mController->getParameterInfo(index, info) != kResultOk)
    {
        return {};
    }
    std::string unit = FromUtf16(info.units);
    if (unit.find("semitone") != std::string::npos && mNotifier != nullptr &&
        mNotifier->HasVendorCallbacks())
    {
        unit = "semi";
    }
    return unit.substr(0, 8);
}

void Vst2Wrapper::Resume()
{
    ProcessSetup setup{};
    setup.processMode = kRealtime;
    setup.symbolicSampleSize = kSample32;
    setup.maxSamplesPerBlock = mBlockSize;
    setup.sampleRate = mSampleRate;
    mProcessor->setupProcessing(setup);
    mSilentInput.assign(static_cast<size_t>(std::max(mBlockSize, 1)), 0.0f);
    mComponent->setActive(true);
    mProcessor->setProcessing(true);
    mActive = true;
}

void Vst2Wrapper::Suspend()
{
    mProcessor->setProcessing(false);
    mComponent->setActive(false);
    mActive = false;
}

void Vst2Wrapper::AddMidiEvents(const VstEvents* events)
{
    if (events == nullptr)
    {
        return;
    }
    std::lock_guard<std::mutex> lock(mPendingMutex);
    for (int i = 0; i < events->numEvents; ++i)
    {
        const VstEvent* raw = events->events[i];
        if (raw == nullptr || raw->type != kVstMidiType)
        {
            continue;
        }
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(raw);
        const int status = midi->midiData[0] & 0xF0;
        const int channel = midi->midiData[0] & 0x0F;
        const int data1 = midi->midiData[1] & 0x7F;
        const int data2 = midi->midiData[2] & 0x7F;
        Event e{};
        e.busIndex = 0;
        e.sampleOffset = std::max(0, midi->deltaFrames);
        if (status == 0x90 && data2 > 0)
        {
            e.type = Event::kNoteOnEvent;
            e.noteOn.channel = static_cast<int16>(channel);
            e.noteOn.pitch = static_cast<int16>(data1);
            e.noteOn.velocity = static_cast<float>(data2) / 127.0f;
            e.noteOn.noteId = -1;
        }
        else if (status == 0x80 || status == 0x90)
        {
            e.type = Event::kNoteOffEvent;
            e.noteOff.channel = static_cast<int16>(channel);
            e.noteOff.pitch = static_cast<int16>(data1);
            e.noteOff.velocity = static_cast<float>(data2) / 127.0f;
            e.noteOff.noteId = -1;
        }
        else if (status == 0xA0)
        {
            e.type = Event::kPolyPressureEvent;
            e.polyPressure.channel = static_cast<int16>(channel);
            e.polyPressure.pitch = static_cast<int16>(data1);
            e.polyPressure.pressure = static_cast<float>(data2) / 127.0f;
            e.polyPressure.noteId = -1;
        }
        else
        {
            // Controllers, pitch bend and channel pressure reach the plug-in as the parameters
            // its MIDI mapping names.
            auto* mapping = FUnknownPtr<IMidiMapping>(mController).getInterface();
            CtrlNumber controller = -1;
            double normalized = 0.0;
            if (status == 0xB0)
            {
                controller = static_cast<CtrlNumber>(data1);
                normalized = data2 / 127.0;
            }
            else if (status == 0xE0)
            {
                controller = Vst::kPitchBend;
                normalized = static_cast<double>((data2 << 7) | data1) / 16383.0;
            }
            else if (status == 0xD0)
            {
                controller = Vst::kAfterTouch;
                normalized = data1 / 127.0;
            }
            ParamID id = 0;
            if (mapping != nullptr && controller >= 0 &&
                mapping->getMidiControllerAssignment(0, static_cast<int16>(channel), controller,
                                                     id) == kResultOk)
            {
                mPendingChanges->Set(id, normalized);
            }
            continue;
        }
        mPendingEvents->addEvent(e);
    }
}

void Vst2Wrapper::Process(float** inputs, float** outputs, int frames)
{
    if (!mActive || outputs == nullptr || frames <= 0)
    {
        return;
    }
    mBlockEvents->Clear();
    mBlockChanges->Clear();
    if (mPendingMutex.try_lock())
    {
        mBlockEvents->Append(*mPendingEvents);
        mBlockChanges->Append(*mPendingChanges);
        mPendingEvents->Clear();
        mPendingChanges->Clear();
        mPendingMutex.unlock();
    }
    float* in[2] = {inputs != nullptr ? inputs[0] : nullptr,
                    inputs != nullptr ? inputs[1] : nullptr};
    for (float*& channel : in)
    {
        if (channel == nullptr && static_cast<size_t>(frames) <= mSilentInput.size())
        {
            channel = mSilentInput.data();
        }
    }
    AudioBusBuffers inputBus{};
    inputBus.numChannels = 2;
    inputBus.channelBuffers32 = in;
    AudioBusBuffers outputBus{};
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = outputs;
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = in[0] != nullptr && in[1] != nullptr ? 1 : 0;
    data.numOutputs = 1;
    data.inputs = data.numInputs > 0 ? &inputBus : nullptr;
    data.outputs = &outputBus;
    data.inputParameterChanges = mBlockChanges;
    data.inputEvents = mBlockEvents;
    mProcessor->process(data);
}

void Vst2Wrapper::SetParameter(int index, float value)
{
    if (index < 0 || static_cast<size_t>(index) >= mParamIds.size())
    {
        return;
    }
    const ParamID id = mParamIds[static_cast<size_t>(index)];
    mController->setParamNormalized(id, value);
    std::lock_guard<std::mutex> lock(mPendingMutex);
    mPendingChanges->Set(id, value);
}

float Vst2Wrapper::GetParameter(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mParamIds.size())
    {
        return 0.0f;
    }
    return static_cast<float>(
        mController->getParamNormalized(mParamIds[static_cast<size_t>(index)]));
}

VstIntPtr Vst2Wrapper::Dispatch(int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
        case effOpen:
            return 0;
        case effClose:
            delete this;
            return 1;
        case effSetSampleRate:
            mSampleRate = opt;
            if (mActive)
            {
                Suspend();
                Resume();
            }
            return 0;
        case effSetBlockSize:
            mBlockSize = static_cast<int>(std::clamp<VstIntPtr>(value, 1, 1 << 16));
            if (mActive)
            {
                Suspend();
                Resume();
            }
            return 0;
        case effMainsChanged:
            if (value != 0 && !mActive)
            {
                Resume();
            }
            else if (value == 0 && mActive)
            {
                Suspend();
            }
            return 0;
        case effGetChunk:
        {
            if (ptr == nullptr)
            {
                return 0;
            }
            auto stream = owned(new MemoryStream());
            if (mComponent->getState(stream) != kResultOk)
            {
                return 0;
            }
            mChunk.assign(stream->getData(), static_cast<size_t>(stream->getSize()));
            *static_cast<void**>(ptr) = mChunk.data();
            return static_cast<VstIntPtr>(mChunk.size());
        }
        case effSetChunk:
        {
            if (ptr == nullptr || value <= 0)
            {
                return 0;
            }
            auto stream = owned(new MemoryStream(ptr, static_cast<TSize>(value)));
            return mComponent->setState(stream) == kResultOk ? 1 : 0;
        }
        case effProcessEvents:
            AddMidiEvents(static_cast<const VstEvents*>(ptr));
            return 1;
        case effGetParamName:
        case effGetParamLabel:
        case effGetParamDisplay:
        {
            if (index < 0 || static_cast<size_t>(index) >= mParamIds.size())
            {
                CopyText(ptr, "", 8);
                return 0;
            }
            if (opcode == effGetParamLabel)
            {
                CopyText(ptr, ParamLabel(index), 9);
                return 0;
            }
            if (opcode == effGetParamName)
            {
                ParameterInfo info{};
                mController->getParameterInfo(index, info);
                CopyText(ptr, FromUtf16(info.shortTitle[0] != 0 ? info.shortTitle : info.title),
                         24);
                return 0;
            }
            String128 text{};
            const ParamID id = mParamIds[static_cast<size_t>(index)];
            mController->getParamStringByValue(id, mController->getParamNormalized(id), text);
            CopyText(ptr, FromUtf16(text), 24);
            return 0;
        }
        case effCanBeAutomated:
            return 1;
        case effGetPlugCategory:
            return kPlugCategSynth;
        case effGetEffectName:
        case effGetProductString:
            CopyText(ptr, "Veltrane", 64);
            return 1;
        case effGetVendorString:
            CopyText(ptr, "Kestavo", 64);
            return 1;
        case effGetVendorVersion:
            return mEffect.version;
        case effGetVstVersion:
            return 2400;
        case effCanDo:
        {
            const char* text = static_cast<const char*>(ptr);
            if (text != nullptr && (std::strcmp(text, "receiveVstEvents") == 0 ||
                                    std::strcmp(text, "receiveVstMidiEvent") == 0))
            {
                return 1;
            }
            return 0;
        }
        case effVendorSpecific:
        {
            const auto word = static_cast<std::int32_t>(index);
            if ((word == Vst2::FourCC('s', 't', 'C', 'A') ||
                 word == Vst2::FourCC('s', 't', 'C', 'a')) &&
                value == Vst2::FourCC('F', 'U', 'I', 'D') && ptr != nullptr)
            {
                std::memcpy(ptr, mClassId, sizeof(TUID));
                return 1;
            }
            if ((word == Vst2::FourCC('s', 't', 'C', 'A') ||
                 word == Vst2::FourCC('s', 't', 'C', 'a')) &&
                value == Vst2::FourCC('W', 'h', 'e', 'e'))
            {
                return 0; // no editor to scroll
            }
            if (mNotifier != nullptr)
            {
                return NKSHostNotifier::HandleHostRequest(mNotifier, word, value, ptr);
            }
            return 0;
        }
        default:
            return 0;
    }
}

VstIntPtr Vst2Wrapper::DispatcherProc(AEffect* effect, int opcode, int index, VstIntPtr value,
                                      void* ptr, float opt)
{
    auto* wrapper = effect != nullptr ? static_cast<Vst2Wrapper*>(effect->object) : nullptr;
    if (wrapper == nullptr)
    {
        return 0;
    }
    try
    {
        return wrapper->Dispatch(opcode, index, value, ptr, opt);
    }
    catch (const std::exception& error)
    {
        CLog::Log("vst2", LogLevel::Error, "VST 2 call ", opcode, " failed: ", error.what());
    }
    catch (...)
    {
        CLog::Log("vst2", LogLevel::Error, "VST 2 call ", opcode, " failed");
    }
    return 0;
}

void Vst2Wrapper::ProcessProc(AEffect* effect, float** inputs, float** outputs, int frames)
{
    if (effect != nullptr && effect->object != nullptr)
    {
        static_cast<Vst2Wrapper*>(effect->object)->Process(inputs, outputs, frames);
    }
}

void Vst2Wrapper::SetParameterProc(AEffect* effect, int index, float value)
{
    if (effect != nullptr && effect->object != nullptr)
    {
        static_cast<Vst2Wrapper*>(effect->object)->SetParameter(index, value);
    }
}

float Vst2Wrapper::GetParameterProc(AEffect* effect, int index)
{
    if (effect != nullptr && effect->object != nullptr)
    {
        return static_cast<Vst2Wrapper*>(effect->object)->GetParameter(index);
    }
    return 0.0f;
}

AEffect* CreateVst2Effect(audioMasterCallback host)
{
    try
    {
        return Vst2Wrapper::Create(ModuleEntry::GetFactory(), kProcessorClassId, Vst2::kUniqueId,
                                   host);
    }
    catch (...)
    {
        CLog::Log("vst2", LogLevel::Error, "The VST 2 effect could not be created");
    }
    return nullptr;
}
} // namespace Kestavo::ZuzevuvEda
