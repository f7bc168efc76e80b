/*
 * Loads a VST2 plug-in and drives its effect for the AAX side. Calls go in through Dispatch or the
 * effect's function pointers, and the plug-in's own requests come back through HostCallback, which
 * hands them to Answer. The constructor creates the effect, Init opens it, Setup sets the sample
 * rate, and Quit closes it before the destructor unloads the library. Process leaves the time
 * information and the current context where callbacks can reach them. The editor's container is
 * shared in the same way by the GUI calls, the timer and the plug-in's resize requests.
 */
#include "CFakeHostVST2.h"

#include "CLog.h"
#include "Corvenna_Parameters.h"
#include "LocatedLog.h"
#include "aax/AAX_IController.h"
#include "aax/AAX_IHostServices.h"
#include "aax/AAX_IMIDINode.h"
#include "aax/AAX_IViewContainer.h"

#include <cstring>
#include <exception>
#include <vector>

namespace Kestavo::Corvenna
{
namespace
{
constexpr const char* kHostName = "Kestavo AAX Wrapper";
// Room for each text the plug-in writes. It is not told this size, so the buffer is kept generous.
constexpr int kTextRoom = 256;
constexpr int kCheckFrames = 512;

/** A short located log: file and line, a space, the message. */
void LogShortLocated(const char* category, LogLevel level, int line, const std::string& message)
{
    // The line is the caller's, passed in as __LINE__; taking it here would report this line for
    // every message.
    CLog::Log(category, level, __FILE_NAME__, ":", line, " ", message);
}

// Reads at most `size` bytes, so a plug-in that fills the buffer and leaves out the terminator
// still gives a bounded text.
std::string FixedText(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}
} // namespace

// Nothing is thrown on failure: the step is logged and construction ends early, so the result of
// Init has to be checked before the object is used.
CFakeHostVST2::CFakeHostVST2(Corvenna_Parameters* parameters, const std::string& modulePath)
    : IFakeHost(parameters)
{
    CLog::Log("bundle", LogLevel::Info, "HOST> Load library...");
    mModule = std::make_unique<DynamicLibrary>();
    if (!mModule->LoadLib(modulePath.c_str()))
    {
        CLog::Log("process", LogLevel::Notice, "Library not found - Path = ", modulePath);
        return;
    }
    CLog::Log("process", LogLevel::Notice, "Loaded.");
    // Tries the current entry name first, then the two older ones, and keeps the first that
    // exists.
    EntryPoint entry = mModule->GetFunction<EntryPoint>("VSTPluginMain");
    if (entry == nullptr)
    {
        entry = mModule->GetFunction<EntryPoint>("main");
    }
    if (entry == nullptr)
    {
        entry = mModule->GetFunction<EntryPoint>("main_macho");
    }
    if (entry == nullptr)
    {
        CLog::Log("bundle", LogLevel::Error, "VST Plugin main entry not found (", modulePath, ")");
        return;
    }
    CLog::Log("bundle", LogLevel::Debug, "HOST> Create effect in progress...");
    // The plug-in may already call back from inside this call, before Init has tied the effect to
    // this object. HostCallback therefore answers the version question without needing a host.
    mEffect = entry(&CFakeHostVST2::HostCallback);
    if (mEffect == nullptr)
    {
        CLog::Log("bundle", LogLevel::Error, "Failed to create effect instance (", modulePath, ")");
        return;
    }
    CLog::Log("bundle", LogLevel::Notice, "Audio Effect ok");
}

CFakeHostVST2::~CFakeHostVST2()
{
    CLog::Log("bundle", LogLevel::Info, "HOST> Unload library...");
    // The effect belongs to the library's code, so the pointer is dropped before the library goes.
    // Closing the effect is the job of Quit.
    mEffect = nullptr;
    mModule.reset();
}

VstIntPtr CFakeHostVST2::Dispatch(int opcode, int index, VstIntPtr value, void* pointer,
                                  float option)
{
    // Without an effect this gives 0 and leaves `pointer` untouched, so callers that expect
    // something written there must initialise it first.
    return mEffect != nullptr ? mEffect->dispatcher(mEffect, opcode, index, value, pointer, option)
                              : 0;
}

std::string CFakeHostVST2::DispatchText(int opcode, int index)
{
    // Zeroed, so a plug-in that ignores the request gives an empty text.
    char text[kTextRoom] = {};
    Dispatch(opcode, index, 0, text);
    return FixedText(text, sizeof(text));
}

bool CFakeHostVST2::Init()
{
    if (mEffect == nullptr)
    {
        return false;
    }
    CLog::Log("bundle", LogLevel::Debug, "HOST> Create effect done");
    // Must come before effOpen: callbacks made while opening find their way to this object through
    // this field.
    mEffect->user = this;
    Dispatch(effOpen);
    Dispatch(effMainsChanged, 0, 1);
    // The sequence reads programs and parameters and renders audio, so it is run only when its
    // output would be logged.
    if (CLog::IsEnabled("bundle", LogLevel::Debug))
    {
        RunCheckSequence();
    }
    // The check sequence may have stepped through the programs and stopped on the last, so the
    // first is selected again.
    Dispatch(effSetProgram, 0, 0);
    // Allocated once and refilled for each incoming packet, which spares Process an allocation
    // while rendering.
    mMidiEvent = std::make_unique<VstMidiEvent>();
    std::memset(mMidiEvent.get(), 0, sizeof(VstMidiEvent));
    return true;
}

// Reads mEffect without checking it; Init has done so before calling.
void CFakeHostVST2::RunCheckSequence()
{
    const auto log = [](const auto&... parts) { CLog::Log("init", LogLevel::Debug, parts...); };
    log("*** This is a 64 Bit Build! ***");
    log("VstIntPtr = ", sizeof(VstIntPtr), " Bytes, VstInt32 = ", sizeof(VstInt32),
        " Bytes, Pointer = ", sizeof(void*), " Bytes, AEffect = ", sizeof(AEffect), " Bytes");
    log("HOST> Init check sequence...");

    log("HOST> Gathering properties...");
    log("Name = ", DispatchText(effGetEffectName));
    log("Vendor = ", DispatchText(effGetVendorString));
    log("Product = ", DispatchText(effGetProductString));
    log("numPrograms = ", mEffect->numPrograms);
    log("numParams = ", mEffect->numParams);
    log("numInputs = ", mEffect->numInputs);
    log("numOutputs = ", mEffect->numOutputs);

    for (int32_t i = 0; i < mEffect->numPrograms; ++i)
    {
        char name[kTextRoom] = {};
        // A result of 0 means no name was given for that index. The program is then selected and
        // asked for its own name, which changes the current program.
        if (Dispatch(effGetProgramNameIndexed, i, 0, name) == 0)
        {
            Dispatch(effSetProgram, 0, i);
            Dispatch(effGetProgramName, 0, 0, name);
        }
        log("Program ", i, ": ", FixedText(name, sizeof(name)));
    }
    log("Iterate Program OK");

    for (int32_t i = 0; i < mEffect->numParams; ++i)
    {
        const std::string name = DispatchText(effGetParamName, i);
        const std::string label = DispatchText(effGetParamLabel, i);
        const std::string display = DispatchText(effGetParamDisplay, i);
        const float value = mEffect->getParameter(mEffect, i);
        log("Param ", i, ": ", name, "[", display, ",", label, "] normalized = ", value);
    }
    log("Iterate parameters OK");

    for (const char* canDo : {"receiveVstEvents", "receiveVstMidiEvent", "midiProgramNames"})
    {
        log("Can do ", canDo);
        const VstIntPtr answer = Dispatch(effCanDo, 0, 0, const_cast<char*>(canDo));
        // The plug-in answers with a number: -1 for no, 1 for yes, 0 for unknown. Anything else is
        // logged as question marks.
        log(answer == -1  ? "definitely not!"
            : answer == 1 ? "yes"
            : answer == 0 ? "don't know"
                          : "?????");
        log("");
    }
    log("Can-Do OK");

    const auto channels = [](int32_t count)
    {
        // A negative count is taken as zero; cast directly to size_t it would ask for an enormous
        // vector.
        return std::vector<std::vector<float>>(static_cast<size_t>(count > 0 ? count : 0),
                                               std::vector<float>(kCheckFrames, 0.0f));
    };
    std::vector<std::vector<float>> inputs = channels(mEffect->numInputs);
    std::vector<std::vector<float>> outputs = channels(mEffect->numOutputs);
    // The plug-in wants arrays of channel pointers. They point into the vectors above, which must
    // not be resized while these are in use.
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    for (auto& channel : inputs)
    {
        inputPointers.push_back(channel.data());
    }
    for (auto& channel : outputs)
    {
        outputPointers.push_back(channel.data());
    }
    log("HOST> Resume effect...");
    Dispatch(effMainsChanged, 0, 1);
    // Five blocks of 512 frames through the same buffers, with the inputs zeroed beforehand. The
    // output is not examined; the point is that the calls return.
    for (int i = 0; i < 5; ++i)
    {
        log("HOST> Process Replacing...");
        if (mEffect->processReplacing != nullptr)
        {
            mEffect->processReplacing(mEffect, inputPointers.data(), outputPointers.data(),
                                      kCheckFrames);
        }
    }
    log("HOST> Suspend effect...");
    // Leaves the effect suspended. Setup resumes it once the real sample rate is known.
    Dispatch(effMainsChanged, 0, 0);
    log("HOST> Done...");
}

void CFakeHostVST2::Setup()
{
    if (mEffect == nullptr)
    {
        return;
    }
    // Used when there are no parameters or no controller to ask.
    double rate = 44100.0;
    AAX_IController* controller = mParameters != nullptr ? mParameters->GetController() : nullptr;
    if (controller != nullptr)
    {
        float controllerRate = 0.0f;
        const AAX_Result res = controller->GetSampleRate(&controllerRate);
        AAX_ASSERT(res == AAX_SUCCESS);
        rate = controllerRate;
    }
    else
    {
        CORVENNA_LOG_LOCATED("warning", LogLevel::Notice, "CFakeHostVST2::Setup",
                             " Setup hard-coded to 44100");
    }
    // Stored before the plug-in hears of the change, so a plug-in that asks for the rate or the
    // time during the calls below gets the new value.
    mTimeInfo.sampleRate = rate;
    // VST2 plug-ins expect a new sample rate while suspended, hence off, rate, on. Many allocate
    // their buffers when they are resumed.
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    Dispatch(effMainsChanged, 0, 1);
}

void CFakeHostVST2::Quit()
{
    if (mEffect == nullptr)
    {
        return;
    }
    // From here on Process skips incoming MIDI, as it tests this pointer.
    mMidiEvent.reset();
    CORVENNA_LOG_LOCATED("fakehost", LogLevel::Info, "CFakeHostVST2::Quit", "");
    // Suspended first, so the plug-in has stopped processing by the time it is closed.
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effClose);
    // effClose lets the plug-in free the effect, so the pointer must not be used again. A second
    // Quit returns at once; the library itself stays loaded until the destructor.
    mEffect = nullptr;
}

std::string CFakeHostVST2::GetVendor()
{
    return mEffect != nullptr ? DispatchText(effGetVendorString) : std::string();
}

// Splits the number into bytes, highest first. 66051 gives the low bytes 3 and 2 with 1 left over,
// which reads "V1.2.3"; a number below 256 has no dots, and 0 gives an empty text.
std::string CFakeHostVST2::VersionText(VstIntPtr version)
{
    if (version == 0)
    {
        return {};
    }
    // Unsigned, so a negative answer is split into bytes too; kept signed, it would fail the
    // loop's test and be printed as a negative number.
    auto rest = static_cast<unsigned long long>(version);
    std::vector<unsigned long long> parts;
    while (rest >= 256)
    {
        parts.push_back(rest & 0xFF);
        rest >>= 8;
    }
    std::string text = "V" + std::to_string(rest);
    // The parts were collected lowest byte first, so they are read backwards.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
    {
        text += "." + std::to_string(*it);
    }
    return text;
}

std::string CFakeHostVST2::GetVersion()
{
    if (mEffect == nullptr)
    {
        return {};
    }
    const VstIntPtr version = Dispatch(effGetVendorVersion);
    CLog::Log("fakehost", LogLevel::Debug, "Vendor version = _", version, "_");
    return VersionText(version);
}

int32_t CFakeHostVST2::GetUniqueId()
{
    return mEffect != nullptr ? mEffect->uniqueID : -1;
}

int32_t CFakeHostVST2::GetParameterCount()
{
    // With -1 as the count, the range check in GetParameterInfo fails for each index, which also
    // keeps it from using a null effect.
    return mEffect != nullptr ? mEffect->numParams : -1;
}

bool CFakeHostVST2::GetParameterInfo(int32_t inID, std::string& name, float& value,
                                     bool& automatable)
{
    if (!(0 <= inID && inID < GetParameterCount()))
    {
        CLog::Assert("0<=inID && inID<GetParameterCount()", __LINE__, __FILE_NAME__, "fakehost",
                     "Bad access to parameters info\n[LOG] ## inID = " + std::to_string(inID) +
                         "\n[LOG] ## GetParameterCount() = " + std::to_string(GetParameterCount()));
        // The effect is never asked for an index it does not have.
        return false;
    }
    name = DispatchText(effGetParamName, inID);
    value = mEffect->getParameter(mEffect, inID);
    // Reported for each parameter without asking the plug-in.
    automatable = true;
    return true;
}

void CFakeHostVST2::SetProcessorParameter(int32_t index, double value)
{
    CLog::Log("process", LogLevel::Debug, "VST2> AddInputChangeForProcessing... ", index, " ",
              value);
    // A set outside the plug-in's range is dropped silently, whereas GetParameterInfo reports a
    // bad index.
    if (mEffect != nullptr && index >= 0 && index < mEffect->numParams)
    {
        mEffect->setParameter(mEffect, index, static_cast<float>(value));
    }
}

// Prepares the time information, delivers the block's MIDI one packet at a time, then renders. The
// plug-in may call back at any of these steps to ask for the time or to send MIDI out.
void CFakeHostVST2::Process(Corvenna_AlgorithmContext* context)
{
    if (mEffect == nullptr || context == nullptr)
    {
        return;
    }
    // Set first because PostOutputEvents takes the MIDI output from here when the plug-in sends
    // events during the calls below.
    mRenderContext = context;
    CLog::Log("process", LogLevel::Debug, "VST2> Process Replacing...");
    // Built anew for each block, so the playing flag of an earlier block does not linger after the
    // transport stops.
    mTimeInfo.flags = kVstTimeSigValid | kVstTempoValid | kVstPpqPosValid;
    if (context->mSampleRate != nullptr)
    {
        // The plug-in reads the rate through the same structure that Setup filled, so a rate given
        // with the block takes its place.
        mTimeInfo.sampleRate = *context->mSampleRate;
    }
    AAX_ITransport* transport =
        context->mTransport != nullptr ? context->mTransport->GetTransport() : nullptr;
    if (transport != nullptr)
    {
        int64_t samples = 0;
        transport->GetCurrentNativeSampleLocation(&samples);
        mTimeInfo.samplePos = static_cast<double>(samples);
        transport->GetCurrentTempo(&mTimeInfo.tempo);
        // Four-four stands if the transport leaves these unchanged.
        int32_t numerator = 4;
        int32_t denominator = 4;
        transport->GetCurrentMeter(&numerator, &denominator);
        mTimeInfo.timeSigNumerator = numerator;
        mTimeInfo.timeSigDenominator = denominator;
        int64_t ticks = 0;
        transport->GetCurrentTickPosition(&ticks);
        // AAX counts 960000 ticks to a quarter note while VST2 wants quarter notes: 1440000 ticks
        // become 1.5.
        mTimeInfo.ppqPos = static_cast<double>(ticks) / 960000.0;
        bool playing = false;
        transport->IsTransportPlaying(&playing);
        if (playing)
        {
            mTimeInfo.flags |= kVstTransportPlaying;
        }
    }
    AAX_CMidiStream* stream =
        context->mMidiInput != nullptr ? context->mMidiInput->GetNodeBuffer() : nullptr;
    if (stream != nullptr && stream->mBuffer != nullptr && mMidiEvent != nullptr)
    {
        // The member's raw bytes serve as the event list, so nothing is allocated here. It carries
        // one event at a time.
        auto* events = reinterpret_cast<VstEvents*>(mEventBlock);
        for (uint32_t i = 0; i < stream->mBufferSize; ++i)
        {
            const AAX_CMidiPacket& packet = stream->mBuffer[i];
            CLog::Log("midi", LogLevel::Error,
                      "VST2 > Push Input Event... NdNode = ", stream->mBufferSize);
            VstMidiEvent& event = *mMidiEvent;
            event.type = kVstMidiType;
            event.byteSize = sizeof(VstMidiEvent);
            // Both sides count this in samples from the start of the block.
            event.deltaFrames = static_cast<int>(packet.mTimestamp);
            event.flags = packet.mIsImmediate ? kMidiEventIsRealtime : 0;
            std::memcpy(event.midiData, packet.mData, sizeof(event.midiData));
            // Sent singly because each packet overwrites the same event object; gathered in one
            // list, the entries would all point to the last packet.
            events->numEvents = 1;
            events->events[0] = reinterpret_cast<VstEvent*>(&event);
            Dispatch(effProcessEvents, 0, 0, events);
        }
    }
    // Comes after the events, so the plug-in knows this block's notes before it renders them.
    if (mEffect->processReplacing != nullptr && context->mBufferLength != nullptr)
    {
        mEffect->processReplacing(mEffect, const_cast<float**>(context->mInputs),
                                  const_cast<float**>(context->mOutputs), *context->mBufferLength);
    }
}

void CFakeHostVST2::GetState(int32_t& size, void* data)
{
    if (mEffect == nullptr)
    {
        return;
    }
    void* chunk = nullptr;
    // The plug-in keeps ownership of the chunk and only lends its address. It is asked on the size
    // query and again on the fill, so the length may differ between the two.
    const VstIntPtr length = Dispatch(effGetChunk, 0, 0, &chunk);
    // A length of zero or less, or from 1 << 30 up, counts as no state. The upper bound also keeps
    // the cast and the sum within int32_t.
    const int32_t needed =
        length > 0 && length < (1 << 30) ? static_cast<int32_t>(length) + 60 : 60;
    if (data != nullptr)
    {
        // The state may have grown since the size was asked. Nothing is copied then, and the new
        // size tells the caller what a further attempt needs.
        if (size < needed)
        {
            size = needed;
            return;
        }
        if (chunk != nullptr && needed > 60)
        {
            std::memcpy(data, chunk, static_cast<size_t>(needed - 60));
        }
    }
    size = needed;
}

void CFakeHostVST2::SetState(uint32_t size, const void* data)
{
    if (mEffect == nullptr)
    {
        return;
    }
    // Also keeps the unsigned subtraction below from wrapping round to a huge length.
    if (data == nullptr || size < 60)
    {
        CLog::Log("fakehost", LogLevel::Error, "SetState refused: a chunk of ", size,
                  " bytes holds no state");
        return;
    }
    // The const is cast away because the dispatcher takes one pointer type for reading and writing
    // alike.
    Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(size - 60), const_cast<void*>(data));
}

void CFakeHostVST2::CreateGUI(AAX_IViewContainer* container)
{
    // Leaves the sizing of the container to the next OnTimer, once the editor has been opened.
    mResizePending = true;
    // Stored before the editor opens, so a resize the plug-in asks for while opening already finds
    // its container.
    mViewContainer = container;
    if (mEffect == nullptr || container == nullptr)
    {
        return;
    }
    ERect* rect = nullptr;
    // The rectangle is not used here; OnTimer asks for it again when it sets the size.
    Dispatch(effEditGetRect, 0, 0, &rect);
    Dispatch(effCanDo, 0, 0, const_cast<char*>("hasCockosViewAsConfig"));
    Dispatch(effEditOpen, 0, 0, container->GetPtr());
}

void CFakeHostVST2::CloseGUI()
{
    if (mEffect != nullptr)
    {
        LogShortLocated("gui", LogLevel::Info, __LINE__, "HOST> Close editor...");
        // Closed while the container is still known, so a callback made during closing does not
        // meet a null one.
        Dispatch(effEditClose);
    }
    // Later resize requests from the plug-in are ignored once this is null.
    mViewContainer = nullptr;
    mResizePending = false;
}

// Leaves both outputs as they were when there is no effect or it gives no rectangle, so the caller
// should give them starting values.
void CFakeHostVST2::GetViewSize(float& width, float& height)
{
    if (mEffect == nullptr)
    {
        return;
    }
    LogShortLocated("gui", LogLevel::Info, __LINE__, "Ask Get View Size...");
    ERect* eRect = nullptr;
    Dispatch(effEditGetRect, 0, 0, &eRect);
    if (eRect == nullptr)
    {
        CLog::Assert("eRect != 0", __LINE__, __FILE_NAME__, "gui", "");
        return;
    }
    // Measured as differences because a rectangle need not start at 0: left 10 and right 650 give
    // a width of 640.
    width = static_cast<float>(eRect->right - eRect->left);
    height = static_cast<float>(eRect->bottom - eRect->top);
    LogShortLocated("gui", LogLevel::Info, __LINE__,
                    "VST2 Get View Size Width = " + std::to_string(static_cast<int>(width)) +
                        " - Height = " + std::to_string(static_cast<int>(height)));
    LogShortLocated("gui", LogLevel::Debug, __LINE__,
                    "\n[LOG] ## eRect->bottom = " + std::to_string(eRect->bottom) +
                        "\n[LOG] ## eRect->top = " + std::to_string(eRect->top) +
                        "\n[LOG] ## eRect->right = " + std::to_string(eRect->right) +
                        "\n[LOG] ## eRect->left = " + std::to_string(eRect->left));
}

int32_t CFakeHostVST2::OnTimer()
{
    if (mEffect == nullptr)
    {
        return 0;
    }
    // VST2 editors rely on the host for regular idle calls, so this goes out on each tick, with or
    // without a pending resize.
    Dispatch(effEditIdle);
    // Done once per CreateGUI. If the plug-in gives no rectangle the flag stays set, and the next
    // tick tries again.
    if (mResizePending && mViewContainer != nullptr)
    {
        ERect* eRect = nullptr;
        Dispatch(effEditGetRect, 0, 0, &eRect);
        if (eRect == nullptr)
        {
            CLog::Assert("eRect != 0", __LINE__, __FILE_NAME__, "gui", "");
            return 0;
        }
        const int width = eRect->right - eRect->left;
        const int height = eRect->bottom - eRect->top;
        CLog::Log("gui", LogLevel::Info, "VST2 - TimerWakeup set view size to ", width, "x",
                  height);
        AAX_Point size;
        size.vert = static_cast<float>(height);
        size.horz = static_cast<float>(width);
        mViewContainer->SetViewSize(size);
        mResizePending = false;
    }
    return 0;
}

// Reached from inside the plug-in's processing through Answer; without a context or a MIDI output
// the events are dropped.
void CFakeHostVST2::PostOutputEvents(const VstEvents* events)
{
    AAX_IMIDINode* output = mRenderContext != nullptr ? mRenderContext->mMidiOutput : nullptr;
    if (events == nullptr || output == nullptr)
    {
        return;
    }
    // A block may say more than it holds: no more than a host would ever be sent in one call.
    const int count =
        events->numEvents < 0 ? 0 : (events->numEvents > 1024 ? 1024 : events->numEvents);
    for (int i = 0; i < count; ++i)
    {
        const VstEvent* event = events->events[i];
        // Only full-sized MIDI events pass. The size is checked before the cast, since a shorter
        // event would be read past its end.
        if (event == nullptr || event->type != kVstMidiType ||
            event->byteSize < static_cast<int>(sizeof(VstMidiEvent)))
        {
            continue;
        }
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        AAX_CMidiPacket packet{};
        // A negative offset is moved to the start of the block; cast as it is, -1 would become
        // 4294967295.
        packet.mTimestamp = static_cast<uint32_t>(midi->deltaFrames < 0 ? 0 : midi->deltaFrames);
        packet.mLength = sizeof(midi->midiData);
        std::memcpy(packet.mData, midi->midiData, sizeof(packet.mData));
        packet.mIsImmediate = (midi->flags & kMidiEventIsRealtime) != 0;
        output->PostMIDIPacket(&packet);
    }
}

// Handles the requests that need this object. HostCallback has already dealt with those it can
// answer alone.
VstIntPtr CFakeHostVST2::Answer(int opcode, int index, VstIntPtr value, void* pointer, float option)
{
    switch (opcode)
    {
        case audioMasterAutomate:
        {
            CLog::Log("fakehost", LogLevel::Debug, "Plugin asked us to automate parameter ", index,
                      " ", option);
            if (mParameters != nullptr)
            {
                // On the AAX side a parameter's id is its VST2 index written in decimal, so index
                // 12 becomes "12".
                const AAX_Result res =
                    mParameters->SetParameterNormalizedValue(std::to_string(index).c_str(), option);
                AAX_ASSERT(res == AAX_SUCCESS);
            }
            return 0;
        }
        case audioMasterGetTime:
            // Hands out the address of the member itself, so the plug-in sees what Process last
            // wrote there, and the object must outlive that use.
            return reinterpret_cast<VstIntPtr>(&mTimeInfo);
        case audioMasterProcessEvents:
            PostOutputEvents(static_cast<const VstEvents*>(pointer));
            return 0;
        case audioMasterSizeWindow:
            CLog::Log("fakehost", LogLevel::Info,
                      "VST2 - staticHostCallback - audioMasterSizeWindow ",
                      "\n[LOG] ## index = ", index, "\n[LOG] ## value = ", value);
            // Here index is the width and value the height. Without an open editor, or with a size
            // below 1, nothing is resized.
            if (mViewContainer != nullptr && index >= 1 && value >= 1)
            {
                AAX_Point size;
                size.vert = static_cast<float>(value);
                size.horz = static_cast<float>(index);
                mViewContainer->SetViewSize(size);
            }
            return 1;
        case audioMasterGetSampleRate:
            CLog::Log("fakehost", LogLevel::Warning, "VST2 - audioMasterGetSampleRate ");
            // The answer is an integer, so any fraction of the rate is cut off.
            return static_cast<VstIntPtr>(mTimeInfo.sampleRate);
        default:
            CLog::Log("fakehost", LogLevel::Debug,
                      "VST2 - staticHostCallback - .. opcode = ", opcode);
            return 0;
    }
}

// The plain function the plug-in is given to call. It has no object of its own and finds one
// through effect->user, which Init sets.
VstIntPtr CFakeHostVST2::HostCallback(AEffect* effect, int opcode, int index, VstIntPtr value,
                                      void* pointer, float option)
{
    // The caller is plug-in code that expects a plain C function, so no exception may leave here;
    // a failed request answers 0.
    try
    {
        switch (opcode)
        {
            case audioMasterVersion:
                // Stands for VST 2.4.
                return 2400;
            case audioMasterIdle:
                return 1;
            case audioMasterGetVendorString:
            case audioMasterGetProductString:
                if (pointer != nullptr)
                {
                    // strncpy adds no terminator when the text fills the 63 bytes, so the last
                    // byte is set by hand. The plug-in's buffer must hold 64.
                    std::strncpy(static_cast<char*>(pointer), kHostName, 63);
                    static_cast<char*>(pointer)[63] = '\0';
                }
                return 1;
            default:
                break;
        }
        // A request without an effect or a host behind it gets 0, the same answer as an opcode
        // that is not handled.
        auto* host = effect != nullptr ? static_cast<CFakeHostVST2*>(effect->user) : nullptr;
        return host != nullptr ? host->Answer(opcode, index, value, pointer, option) : 0;
    }
    catch (...)
    {
        return 0;
    }
}
} // namespace Kestavo::Corvenna
