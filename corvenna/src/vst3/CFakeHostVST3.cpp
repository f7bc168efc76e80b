/*
 * Runs a VST 3 plug-in on behalf of an AAX one: a module or a given factory yields the plug-in's
 * class, Init builds a loader from it, and the other calls pass through that loader. Calls on the
 * edit controller take the loader's controller mutex, while Process works between BeginRender and
 * EndRender instead. Controller values that arrive as MIDI are queued and reach the controller in
 * OnTimer. The editor view lives from CreateGUI to CloseGUI and must be gone before Quit drops the
 * loader; the factory and the module go last, in the destructor.
 */
#include "CFakeHostVST3.h"

#include "CLog.h"
#include "Corvenna_Parameters.h"
#include "LocatedLog.h"
#include "aax/AAX_IMIDINode.h"
#include "aax/AAX_IViewContainer.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/common/memorystream.h"

#include <cstring>
#include <limits>
#include <map>

namespace Kestavo::Corvenna
{
using namespace Steinberg;

namespace
{
// The category the SDK gives to the audio processor class; a factory may list other classes too,
// such as a separate edit controller.
constexpr const char* kAudioModuleClass = "Audio Module Class";

using GetFactoryFunction = IPluginFactory* (*)();
using ModuleEntryFunction = bool (*)(void*);

// Reads a fixed-size field that may be full and so lack a closing zero: an 8-byte field with no
// zero gives 8 characters and reads no further.
std::string FixedText(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}
} // namespace

// Loads the module, runs its entry function and takes its factory. A failure at any step is logged
// and leaves the object without a factory, which Init then reports by returning false.
CFakeHostVST3::CFakeHostVST3(Corvenna_Parameters* parameters, const std::string& modulePath)
    : IFakeHost(parameters)
{
    CORVENNA_LOG_LOCATED("fakehost", LogLevel::Info, "CFakeHostVST3::CFakeHostVST3", "");
    CLog::Log("bundle", LogLevel::Info, "Load Bundle ", modulePath);
    mModule = std::make_unique<DynamicLibrary>();
    if (!mModule->LoadLib(modulePath.c_str()))
    {
        CLog::Log("process", LogLevel::Notice, "Library not found - Path = ", modulePath, " (",
                  mModule->GetLastError(), ")");
    }
    else
    {
        CLog::Log("process", LogLevel::Notice, "Loaded.");
    }
    const auto getFactory = mModule->GetHandle() != nullptr
                                ? mModule->GetFunction<GetFactoryFunction>("GetPluginFactory")
                                : nullptr;
    const auto moduleEntry = mModule->GetHandle() != nullptr
                                 ? mModule->GetFunction<ModuleEntryFunction>("ModuleEntry")
                                 : nullptr;
    // A module without ModuleEntry counts as entered as long as it has a factory function; one
    // whose entry function returns false does not.
    bool entered = getFactory != nullptr;
    if (getFactory != nullptr && moduleEntry != nullptr)
    {
        entered = moduleEntry(mModule->GetHandle());
        if (entered)
        {
            // Looked up only after a successful entry, so the destructor calls the exit function
            // only to match it.
            mModuleExit = mModule->GetFunction<ModuleExitFunction>("ModuleExit");
        }
    }
    IPluginFactory* factory = entered ? getFactory() : nullptr;
    if (factory == nullptr)
    {
        CORVENNA_LOG_LOCATED("bundle", LogLevel::Error, "CFakeHostVST3::CFakeHostVST3",
                             "Invalid Module " + modulePath);
        return;
    }
    TakeFactory(factory);
}

// Works on a factory that is already there, so no module is loaded or entered. The caller keeps
// its own reference.
CFakeHostVST3::CFakeHostVST3(Corvenna_Parameters* parameters, IPluginFactory* factory)
    : IFakeHost(parameters)
{
    if (factory != nullptr)
    {
        factory->addRef();
        TakeFactory(factory);
    }
}

// Finds the audio class twice, because the two factory interfaces fill different structures: Init
// needs the class ID from the first, GetVersion the version text from the second.
void CFakeHostVST3::TakeFactory(IPluginFactory* factory)
{
    mFactory = factory;
    const int32 count = mFactory->countClasses();
    for (int32 i = 0; i < count; ++i)
    {
        mFactory->getClassInfo(i, &mClassInfo);
        if (std::strcmp(mClassInfo.category, kAudioModuleClass) == 0)
        {
            // Stopping here leaves the matching class in mClassInfo; going on would overwrite it
            // with the next one.
            break;
        }
    }
    void* factory2 = nullptr;
    if (mFactory->queryInterface(IPluginFactory2::iid, &factory2) != kResultOk ||
        factory2 == nullptr)
    {
        CLog::Log("fakehost", LogLevel::Info, "VST3 cast to IPluginFactory2 failed...");
    }
    else
    {
        auto* second = static_cast<IPluginFactory2*>(factory2);
        for (int32 i = 0; i < count; ++i)
        {
            second->getClassInfo2(i, &mClassInfo2);
            if (std::strcmp(mClassInfo2.category, kAudioModuleClass) == 0)
            {
                break;
            }
        }
        // queryInterface handed over a reference of its own, which ends here.
        second->release();
    }
    mFactory->addRef();
}

// Tears down in the reverse order of loading: plug-in objects, factory, module exit, library. Code
// and tables of the first two lie in the library, so unloading it earlier would leave their
// release calls pointing at nothing.
CFakeHostVST3::~CFakeHostVST3()
{
    CORVENNA_LOG_LOCATED("fakehost", LogLevel::Info, "CFakeHostVST3::~CFakeHostVST3", "");
    if (mVst3Loader)
    {
        // Quit did not come: the objects must go before their module.
        mVst3Loader.reset();
    }
    if (mFactory != nullptr)
    {
        mFactory->release();
        mFactory = nullptr;
    }
    if (mModuleExit != nullptr)
    {
        mModuleExit();
    }
    mModule.reset();
}

// Needs a factory and must come before the calls that use the loader; until then they return early
// or give a fallback. The MIDI handler borrows the loader, so Quit takes it back before the loader
// goes.
bool CFakeHostVST3::Init()
{
    if (mFactory == nullptr)
    {
        return false;
    }
    mVst3Loader = std::make_unique<CVST3Loader>(mFactory, mClassInfo.cid, mParameters);
    KESTAVO_ASSERT_MSG(mVst3Loader != nullptr, "bundle", "");
    mMidi.SetLoader(mVst3Loader.get());
    return true;
}

// Uses the mode kept by SetupProcessing, which may have been called before there was a loader.
void CFakeHostVST3::Setup()
{
    if (mVst3Loader)
    {
        mVst3Loader->setupProcessing(mOffline);
    }
}

void CFakeHostVST3::Quit()
{
    CORVENNA_LOG_LOCATED("fakehost", LogLevel::Info, "CFakeHostVST3::Quit", "");
    // A host may destroy the instance with its editor still open: no view outlives its
    // controller.
    if (mView != nullptr)
    {
        CloseGUI();
    }
    // The handler holds a plain pointer, so it is cleared before the loader it points to is
    // destroyed.
    mMidi.SetLoader(nullptr);
    mVst3Loader.reset();
}

std::string CFakeHostVST3::GetVendor()
{
    if (mFactory == nullptr)
    {
        return {};
    }
    PFactoryInfo info{};
    mFactory->getFactoryInfo(&info);
    return FixedText(info.vendor, sizeof(info.vendor));
}

std::string CFakeHostVST3::GetVersion()
{
    return mFactory != nullptr ? FixedText(mClassInfo2.version, sizeof(mClassInfo2.version))
                               : std::string();
}

// Gives -1 when there is no controller, which keeps that case apart from a plug-in with 0
// parameters.
int32_t CFakeHostVST3::GetParameterCount()
{
    if (!mVst3Loader || mVst3Loader->GetEditController() == nullptr)
    {
        return -1;
    }
    std::lock_guard<std::recursive_mutex> lock(mVst3Loader->GetControllerMutex());
    return mVst3Loader->GetEditController()->getParameterCount();
}

// Fills the outputs and returns true for a parameter the host should show. If the plug-in refuses
// the index, the outputs stay as they were; for a read-only one they are filled although the
// result is false.
bool CFakeHostVST3::GetParameterInfo(int32_t index, std::string& name, float& value,
                                     bool& automatable)
{
    if (!mVst3Loader || mVst3Loader->GetEditController() == nullptr)
    {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mVst3Loader->GetControllerMutex());
    Vst::IEditController* controller = mVst3Loader->GetEditController();
    Vst::ParameterInfo info{};
    if (controller->getParameterInfo(index, info) != kResultOk)
    {
        return false;
    }
    value = static_cast<float>(controller->getParamNormalized(info.id));
    // The title as UTF-8, up to its first zero.
    std::u16string title;
    // The field holds 128 units and may be full, so the count ends the loop when no zero does.
    for (size_t i = 0; i < 128 && info.title[i] != 0; ++i)
    {
        title.push_back(static_cast<char16_t>(info.title[i]));
    }
    name.clear();
    for (size_t i = 0; i < title.size(); ++i)
    {
        uint32_t code = title[i];
        // Joins a high and a low surrogate into one code point: 0xD83D and 0xDE00 give 0x10000 +
        // 0xF400 + 0x200 = 0x1F600. The extra step of i skips the low half.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < title.size() && title[i + 1] >= 0xDC00 &&
            title[i + 1] < 0xE000)
        {
            code = 0x10000 + ((code - 0xD800) << 10) + (title[i + 1] - 0xDC00);
            ++i;
        }
        else if (code >= 0xD800 && code < 0xE000)
        {
            // Half a pair has no valid UTF-8 form, so the replacement character stands in for it.
            code = 0xFFFD;
        }
        // The size of the code decides the number of bytes. 0xE9 takes two, 0xC3 0xA9; 0x1F600
        // takes four, 0xF0 0x9F 0x98 0x80.
        if (code < 0x80)
        {
            name.push_back(static_cast<char>(code));
        }
        else if (code < 0x800)
        {
            name.push_back(static_cast<char>(0xC0 | (code >> 6)));
            name.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000)
        {
            name.push_back(static_cast<char>(0xE0 | (code >> 12)));
            name.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            name.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else
        {
            name.push_back(static_cast<char>(0xF0 | (code >> 18)));
            name.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            name.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            name.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    // The setters below pass the host's index on as the parameter ID, so the two have to be equal;
    // a plug-in that numbers its parameters differently is reported here.
    if (index != static_cast<int32_t>(info.id))
    {
        CLog::Assert(
            "inParamIndex == (int)info.id", __LINE__, __FILE_NAME__, "fakehost",
            "Bad access to parameters info\n[LOG] ## inParamIndex = " + std::to_string(index) +
                "\n[LOG] ## info.id = " + std::to_string(info.id) + "\n[LOG] ## outName = " + name);
    }
    automatable = (info.flags & Vst::ParameterInfo::kCanAutomate) != 0;
    return (info.flags & (Vst::ParameterInfo::kIsReadOnly | 0x400)) == 0;
}

// Reaches the audio side only, as a change at sample offset 0 of a block. The controller keeps its
// old value until SetControllerParameter is called.
void CFakeHostVST3::SetProcessorParameter(int32_t index, double value)
{
    if (!mVst3Loader)
    {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(mVst3Loader->GetControllerMutex());
    mVst3Loader->AddProcessorChange(static_cast<Vst::ParamID>(index), value, 0);
}

// The controller's half of a change: it updates what the editor and the saved state are based on,
// and queues nothing for the processor.
void CFakeHostVST3::SetControllerParameter(int32_t index, double value)
{
    if (!mVst3Loader || mVst3Loader->GetEditController() == nullptr)
    {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(mVst3Loader->GetControllerMutex());
    mVst3Loader->GetEditController()->setParamNormalized(static_cast<Vst::ParamID>(index), value);
}

void CFakeHostVST3::SetupProcessing(bool offline)
{
    // Kept even without a loader, so that a later Setup uses it.
    mOffline = offline;
    if (!mVst3Loader)
    {
        return;
    }
    Vst::IAudioProcessor* processor = mVst3Loader->GetAudioProcessor();
    if (processor != nullptr)
    {
        // VST 3 does not allow the setup to change while processing is on, so it is switched off
        // around the call.
        processor->setProcessing(false);
    }
    mVst3Loader->setupProcessing(offline);
    if (processor != nullptr)
    {
        processor->setProcessing(true);
    }
}

// Renders one block: time, then MIDI, then audio buffers, then the plug-in's own processing.
// Events and changes must be in the loader before ProcessBlock, which consumes them for this
// block.
void CFakeHostVST3::Process(Corvenna_AlgorithmContext* context)
{
    CVST3Loader* loader = mVst3Loader.get();
    // When BeginRender refuses, nothing is rendered and EndRender must not be called; past this
    // point each path reaches EndRender.
    if (loader == nullptr || context == nullptr || !loader->BeginRender())
    {
        return;
    }
    HostProcessData& data = loader->GetProcessData();
    if (data.processContext != nullptr)
    {
        Vst::ProcessContext& time = *data.processContext;
        // Assigned afresh for each block, which also clears the playing flag of the block before.
        time.state = Vst::ProcessContext::kTimeSigValid | Vst::ProcessContext::kTempoValid |
                     Vst::ProcessContext::kProjectTimeMusicValid;
        if (context->mSampleRate != nullptr)
        {
            time.sampleRate = *context->mSampleRate;
        }
        AAX_ITransport* transport =
            context->mTransport != nullptr ? context->mTransport->GetTransport() : nullptr;
        if (transport != nullptr)
        {
            transport->GetCurrentTempo(&time.tempo);
            // 4/4 stands if the transport does not fill in a meter.
            int32_t numerator = 4;
            int32_t denominator = 4;
            transport->GetCurrentMeter(&numerator, &denominator);
            time.timeSigNumerator = numerator;
            time.timeSigDenominator = denominator;
            bool playing = false;
            transport->IsTransportPlaying(&playing);
            int64_t samples = 0;
            transport->GetCurrentNativeSampleLocation(&samples);
            time.projectTimeSamples = samples;
            int64_t ticks = 0;
            if (playing)
            {
                time.state |= Vst::ProcessContext::kPlaying;
                // While playing, the ticks are worked out from the sample position just read, so
                // both positions in the context describe the same moment.
                transport->GetCustomTickPosition(&ticks, samples);
            }
            else
            {
                transport->GetCurrentTickPosition(&ticks);
            }
            // AAX counts 960000 ticks to a quarter note and VST 3 wants quarter notes: 1920000
            // ticks become 2.0.
            time.projectTimeMusic = static_cast<double>(ticks) / 960000.0;
        }
    }
    mMidi.PushInputMidiEvents(context->mMidiInput, loader->GetInputEvents(),
                              loader->GetInputChanges());
    loader->SetBuffers(context->mInputs, context->mOutputs, context->mSideChain);
    // A missing length becomes a block of 0 frames.
    loader->ProcessBlock(context->mBufferLength != nullptr ? *context->mBufferLength : 0);
    loader->EndRender();
}

// Passes controller values queued by the MIDI handler on to the edit controller, which is not to
// be called from the audio thread.
int32_t CFakeHostVST3::OnTimer()
{
    std::map<uint32_t, double> values;
    CHandleMidi::ControllerValue value;
    while (mMidi.PopControllerValue(value))
    {
        // Later values replace earlier ones with the same ID: 0.2, 0.5 and 0.9 for one parameter
        // lead to a single call with 0.9. The calls then go out in order of ID, not of arrival.
        values[value.mId] = value.mValue;
    }
    // Checked after the queue has been emptied, so values that arrive without a controller are
    // dropped and do not pile up.
    if (!mVst3Loader || mVst3Loader->GetEditController() == nullptr)
    {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(mVst3Loader->GetControllerMutex());
    for (const auto& [id, normalized] : values)
    {
        mVst3Loader->GetEditController()->setParamNormalized(id, normalized);
    }
    return 0;
}

// Without a loader the base class answers, so the host can ask before Init.
int32_t CFakeHostVST3::GetInputLayout()
{
    return mVst3Loader ? mVst3Loader->GetChannelLayout() : IFakeHost::GetInputLayout();
}

int32_t CFakeHostVST3::GetBypassParameterIndex()
{
    return mVst3Loader ? mVst3Loader->GetBypassParameter() : -1;
}

std::string CFakeHostVST3::GetBypassParameterId()
{
    return mVst3Loader ? mVst3Loader->GetBypassIdentifier() : std::string();
}

namespace
{
/** The chunk header (56 bytes) and the length field in front of the controller state. */
constexpr int32_t kStateOverhead = 60;
} // namespace

// Writes a 4-byte length and then the controller state. With null data it only reports the size,
// so a host can ask first and allocate next. The reported size counts 56 header bytes that are not
// written here: a state of 1000 bytes gives 1060.
void CFakeHostVST3::GetState(int32_t& size, void* data)
{
    if (!mVst3Loader || mVst3Loader->GetEditController() == nullptr)
    {
        size = kStateOverhead;
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(mVst3Loader->GetControllerMutex());
    CLog::Log("fakehost", LogLevel::Debug, "GetState ", "\n[LOG] ## outpData = ", data);
    MemoryStream stream;
    if (mVst3Loader->GetEditController()->getState(&stream) != kResultOk)
    {
        CLog::Log("fakehost", LogLevel::Error, "GetState: the controller gave no state");
    }
    int64 streamSize = 0;
    stream.seek(0, IBStream::kIBSeekEnd, &streamSize);
    // The limit leaves room for the overhead, so the sum below cannot overflow int32_t. A state
    // beyond it is saved as empty.
    if (streamSize < 0 || streamSize > std::numeric_limits<int32_t>::max() - kStateOverhead)
    {
        CLog::Log("fakehost", LogLevel::Error, "GetState: a state of ", streamSize,
                  " bytes cannot be kept");
        streamSize = 0;
    }
    const auto length = static_cast<uint32_t>(streamSize);
    const int32_t needed = static_cast<int32_t>(length) + kStateOverhead;
    if (data != nullptr)
    {
        if (size < needed)
        {
            // The record the host gave is too small for the state as it is now.
            size = needed;
            // Nothing has been written at this point; the new size tells the caller how much the
            // state now takes.
            return;
        }
        auto* bytes = static_cast<unsigned char*>(data);
        for (int i = 0; i < 4; ++i)
        {
            // Lowest byte first, whatever the machine's own order: 1000 is stored as 0xE8 0x03
            // 0x00 0x00.
            bytes[i] = static_cast<unsigned char>((length >> (8 * i)) & 0xFF);
        }
        if (length > 0)
        {
            std::memcpy(bytes + 4, stream.getData(), length);
        }
    }
    size = needed;
    CLog::Log("fakehost", LogLevel::Debug, "GetState ", "\n[LOG] ## controller_size = ", length);
}

// Reads back what GetState wrote and checks it before the plug-in sees any of it; a refused chunk
// leaves the controller as it was.
void CFakeHostVST3::SetState(uint32_t size, const void* data)
{
    CLog::Log("fakehost", LogLevel::Debug, "SetState ", "\n[LOG] ## inSize = ", size,
              "\n[LOG] ## inpData = ", data);
    if (!mVst3Loader || mVst3Loader->GetEditController() == nullptr)
    {
        return;
    }
    // This check also keeps the subtraction below from wrapping around, as size is at least 60
    // from here on.
    if (data == nullptr || size < static_cast<uint32_t>(kStateOverhead))
    {
        CLog::Log("fakehost", LogLevel::Error, "SetState refused: a chunk of ", size,
                  " bytes holds no state length");
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
    {
        length |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    }
    // A chunk of 1060 bytes may claim at most 1000. A smaller claim is accepted, and the rest is
    // ignored.
    if (length > size - static_cast<uint32_t>(kStateOverhead))
    {
        CLog::Log("fakehost", LogLevel::Error, "SetState refused: the state says ", length,
                  " bytes, the chunk holds ", size - static_cast<uint32_t>(kStateOverhead));
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(mVst3Loader->GetControllerMutex());
    mVst3Loader->RaiseStateSet();
    // The stream works directly on the host's memory, not on a copy, so data must stay valid until
    // setState returns. The cast is there because the constructor takes a non-const pointer.
    MemoryStream stream(const_cast<unsigned char*>(bytes + 4), static_cast<TSize>(length));
    stream.seek(0, IBStream::kIBSeekSet, nullptr);
    if (mVst3Loader->GetEditController()->setState(&stream) != kResultOk)
    {
        CLog::Log("fakehost", LogLevel::Error, "SetState: the plug-in refused the state");
    }
    CLog::Log("fakehost", LogLevel::Debug, "SetState ", "\n[LOG] ## controller_size = ", length);
}

// Offers the plug-in one mono input bus and one mono or stereo output bus. A refusal is not an
// error: the layout is recorded and the result is true either way, and false means only that there
// is no loader.
bool CFakeHostVST3::ArrangeMonoInput(bool stereoOutput)
{
    if (!mVst3Loader)
    {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mVst3Loader->GetControllerMutex());
    if (Vst::IAudioProcessor* processor = mVst3Loader->GetAudioProcessor())
    {
        Vst::SpeakerArrangement input = Vst::SpeakerArr::kMono;
        Vst::SpeakerArrangement output =
            stereoOutput ? Vst::SpeakerArr::kStereo : Vst::SpeakerArr::kMono;
        if (processor->setBusArrangements(&input, 1, &output, 1) != kResultOk)
        {
            // The host's channels are mapped onto the buses the plug-in keeps.
            CLog::Log("fakehost", LogLevel::Info, "The plug-in keeps its bus arrangement for a ",
                      stereoOutput ? "mono-in stereo-out" : "mono", " host");
        }
    }
    mVst3Loader->SetChannelLayout(stereoOutput ? kMonoInStereoOut : kMonoInMonoOut);
    return true;
}

// Keeps the container as a plain pointer, so the container has to outlive the frame.
CPlugFrame::CPlugFrame(AAX_IViewContainer* container)
    : mContainer(container)
{
}

// Turns the plug-in's wish for a new size into a request to the AAX container. Only the extent
// counts: a rectangle from (10, 20) to (410, 320) asks for 400 by 300.
tresult PLUGIN_API CPlugFrame::resizeView(IPlugView*, ViewRect* newSize)
{
    if (newSize == nullptr)
    {
        return kInvalidArgument;
    }
    const int32 width = newSize->right - newSize->left;
    const int32 height = newSize->bottom - newSize->top;
    CLog::Log("gui", LogLevel::Info, "Plugin ask to resize width=", width, " height=", height);
    if (mContainer != nullptr)
    {
        AAX_Point size;
        size.vert = static_cast<float>(height);
        size.horz = static_cast<float>(width);
        mContainer->SetViewSize(size);
    }
    return kResultOk;
}

tresult PLUGIN_API CPlugFrame::queryInterface(const TUID queried, void** object)
{
    if (object == nullptr)
    {
        return kInvalidArgument;
    }
    if (FUnknownPrivate::iidEqual(queried, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(queried, IPlugFrame::iid))
    {
        // The caller receives a counted reference and has to release it.
        addRef();
        *object = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPlugFrame::addRef()
{
    return ++mReferences;
}

uint32 PLUGIN_API CPlugFrame::release()
{
    const uint32 left = --mReferences;
    if (left == 0)
    {
        delete this;
    }
    return left;
}

// Creates the view, attaches it to the container's window and connects it to this host. Each
// failure is logged and ends the call. A view that was created but not attached stays in mView,
// and the next call uses it again.
void CFakeHostVST3::CreateGUI(AAX_IViewContainer* container)
{
    mViewContainer = container;
    // A null container is treated like one of type NULL: it is logged here and turned away below
    // for want of a parent window.
    const int32_t type = container != nullptr ? container->GetType() : AAX_eViewContainer_Type_NULL;
    FIDString platform = nullptr;
    switch (type)
    {
        case AAX_eViewContainer_Type_HWND:
            CORVENNA_LOG_LOCATED("gui", LogLevel::Debug, "CFakeHostVST3::CreateGUI", "");
            platform = kPlatformTypeHWND;
            break;
        case AAX_eViewContainer_Type_NSView:
            CORVENNA_LOG_LOCATED("gui", LogLevel::Debug, "CFakeHostVST3::CreateGUI", "");
            platform = kPlatformTypeNSView;
            break;
        case AAX_eViewContainer_Type_HIView:
            CORVENNA_LOG_LOCATED("gui", LogLevel::Debug, "CFakeHostVST3::CreateGUI", "");
            CORVENNA_LOG_LOCATED("fakehost", LogLevel::Error, "CFakeHostVST3::CreateGUI", "");
            platform = kPlatformTypeHIView;
            break;
        case AAX_eViewContainer_Type_X11Window:
            CORVENNA_LOG_LOCATED("gui", LogLevel::Debug, "CFakeHostVST3::CreateGUI", "");
            platform = kPlatformTypeX11EmbedWindowID;
            break;
        case AAX_eViewContainer_Type_NULL:
            CORVENNA_LOG_LOCATED("gui", LogLevel::Error, "CFakeHostVST3::CreateGUI", "");
            break;
        default:
            CORVENNA_LOG_LOCATED("fakehost", LogLevel::Error, "CFakeHostVST3::CreateGUI", "");
            break;
    }
    if (!mVst3Loader || mVst3Loader->GetEditController() == nullptr)
    {
        CLog::Log("gui", LogLevel::Error, "Standard View not created by Controller");
        return;
    }
    // Held through creation and attachment. The mutex is recursive, so a call from the view back
    // into this host on the same thread can lock it again.
    std::lock_guard<std::recursive_mutex> lock(mVst3Loader->GetControllerMutex());
    if (mView == nullptr)
    {
        mView = mVst3Loader->GetEditController()->createView(Vst::ViewType::kEditor);
    }
    void* parent = container != nullptr ? container->GetPtr() : nullptr;
    if (mView == nullptr || parent == nullptr)
    {
        CLog::Log("gui", LogLevel::Error, "Standard View not created by Controller");
        return;
    }
    // Asked before attaching, since a plug-in may support only some window systems.
    if (platform == nullptr || mView->isPlatformTypeSupported(platform) != kResultTrue)
    {
        CLog::Log("gui", LogLevel::Error, "The editor view does not take a window of type ", type);
        return;
    }
    if (mView->attached(parent, platform) != kResultOk)
    {
        CLog::Log("gui", LogLevel::Error, "The editor view could not be attached to window ",
                  reinterpret_cast<uintptr_t>(parent));
        return;
    }
    delete mPlugFrame;
    mPlugFrame = new CPlugFrame(container);
    mView->setFrame(mPlugFrame);
    // Works only for a view whose class also implements the notifier interface. Another plug-in's
    // view stays open but has no link to this host.
    if (auto* notifier = dynamic_cast<ZuzevuvEda::AAXHostNotifier*>(mView))
    {
        notifier->SetAAXHost(this);
    }
    else
    {
        CLog::Log("gui", LogLevel::Error, "The editor view takes no AAX host");
    }
}

// Undoes CreateGUI and may be called with no editor open. Quit relies on it while the loader still
// exists.
void CFakeHostVST3::CloseGUI()
{
    if (mView != nullptr)
    {
        // Left unlocked when there is no loader, since the mutex belongs to it.
        std::unique_lock<std::recursive_mutex> lock;
        if (mVst3Loader)
        {
            lock = std::unique_lock<std::recursive_mutex>(mVst3Loader->GetControllerMutex());
        }
        if (auto* notifier = dynamic_cast<ZuzevuvEda::AAXHostNotifier*>(mView))
        {
            // The view must forget this host and the frame before the frame is deleted, or a late
            // resize request would go through a dead pointer.
            notifier->SetAAXHost(nullptr);
        }
        mView->setFrame(nullptr);
        delete mPlugFrame;
        mPlugFrame = nullptr;
        mView->removed();
        // This should be the last reference. If something else still holds the view, it could
        // outlive its controller, so that is reported.
        const uint32 ret = mView->release();
        if (ret != 0)
        {
            CLog::Assert("ret == 0", __LINE__, __FILE_NAME__, "fakehost", " mView not released");
        }
    }
    delete mPlugFrame;
    mPlugFrame = nullptr;
    mView = nullptr;
    mViewContainer = nullptr;
}

// Leaves both values untouched when there is no view or the view gives no size, so the caller has
// to set them beforehand.
void CFakeHostVST3::GetViewSize(float& width, float& height)
{
    if (mView == nullptr)
    {
        return;
    }
    std::unique_lock<std::recursive_mutex> lock;
    if (mVst3Loader)
    {
        lock = std::unique_lock<std::recursive_mutex>(mVst3Loader->GetControllerMutex());
    }
    ViewRect rect{};
    if (mView->getSize(&rect) == kResultOk)
    {
        width = static_cast<float>(rect.right - rect.left);
        height = static_cast<float>(rect.bottom - rect.top);
    }
}

// Tells the AAX host about a mouse action on a parameter in the editor. The container knows
// parameters by text, so ID 12 is sent as "12". Without an open editor, or for another kind, no
// mouse event is sent.
void CFakeHostVST3::HandleParameterMouseEvent(int32_t parameterId, int32_t kind)
{
    AAX_IViewContainer* container = mViewContainer;
    if (container == nullptr)
    {
        return;
    }
    // Stays 0, meaning no keys held, if the container does not fill it in.
    uint32_t modifiers = 0;
    container->GetModifiers(&modifiers);
    const std::string identifier = std::to_string(parameterId);
    switch (kind)
    {
        case kMouseDown:
            container->HandleParameterMouseDown(identifier.c_str(), modifiers);
            break;
        case kMouseUp:
            container->HandleParameterMouseUp(identifier.c_str(), modifiers);
            break;
        case kMouseDrag:
            container->HandleParameterMouseDrag(identifier.c_str(), modifiers);
            break;
        default:
            break;
    }
}
} // namespace Kestavo::Corvenna
