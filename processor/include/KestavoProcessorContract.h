#pragma once
// The contract between the plug-in module and a DSP module (veltraneProcessor.so). Both modules
// compile this one header, so every record that crosses the boundary is pinned below with
// static_assert on its size and offsets; the operation tables are never indexed by slot number.
//
// Self-contained on purpose: only standard headers, no JUCE, no engine types.

#include <cstddef>
#include <cstdint>

namespace Kestavo::Processor
{

// Info records, one per interface generation. The older generations are prefixes of Info_V5;
// the host copies as many bytes as the record's version says (12, 24, 28 or 32).
struct Info
{
    std::int32_t mParameterNumber;
    std::int32_t mOutputChannelNumber;
    std::int32_t mInputChannelNumber;
};

struct Info_V3
{
    std::int32_t mParameterNumber;
    std::int32_t mOutputChannelNumber;
    std::int32_t mInputChannelNumber;
    std::int32_t mHostBufferNumber; // further host buffers
    std::int32_t mBlockSize;        // frames; the host may write its own block size here
    std::int32_t mInfoVersion;
};

using Info_V2 = Info_V3;

struct Info_V4
{
    std::int32_t mParameterNumber;
    std::int32_t mOutputChannelNumber;
    std::int32_t mInputChannelNumber;
    std::int32_t mHostBufferNumber;
    std::int32_t mBlockSize;
    std::int32_t mInfoVersion;
    std::int32_t mAuxInputChannelNumber;
};

struct Info_V5
{
    std::int32_t mParameterNumber;
    std::int32_t mOutputChannelNumber;
    std::int32_t mInputChannelNumber;
    std::int32_t mHostBufferNumber;
    std::int32_t mBlockSize;
    std::int32_t mInfoVersion;
    std::int32_t mAuxInputChannelNumber;
    std::uint8_t mFlag;
    std::uint8_t mPadding[3];
};

static_assert(sizeof(Info) == 12);
static_assert(sizeof(Info_V3) == 24);
static_assert(sizeof(Info_V4) == 28);
static_assert(sizeof(Info_V5) == 32);
static_assert(offsetof(Info_V5, mParameterNumber) == 0);
static_assert(offsetof(Info_V5, mOutputChannelNumber) == 4);
static_assert(offsetof(Info_V5, mInputChannelNumber) == 8);
static_assert(offsetof(Info_V5, mHostBufferNumber) == 12);
static_assert(offsetof(Info_V5, mBlockSize) == 16);
static_assert(offsetof(Info_V5, mInfoVersion) == 20);
static_assert(offsetof(Info_V5, mAuxInputChannelNumber) == 24);
static_assert(offsetof(Info_V5, mFlag) == 28);
static_assert(offsetof(Info_V3, mBlockSize) == 16 && offsetof(Info_V4, mBlockSize) == 16);
static_assert(offsetof(Info_V4, mAuxInputChannelNumber) == 24);

// Filled by GetParameterInfo. The host clears and presets the record before each call; the engine
// writes only the name and, for stepped parameters, the step count. The other fields belong to
// the host.
struct ParameterInfo
{
    char mName[256];
    std::int32_t mHostField256; // host presets 0
    float mHostField260;        // host presets 1.0
    std::int32_t mStepCount;    // number of discrete values, 0 = continuous
    std::int32_t mHostField268; // host presets 0
    std::int32_t mHostField272; // host presets 1
    std::uint8_t mPadding[4];
    std::uint64_t mHostField280; // host presets 0
};

static_assert(sizeof(ParameterInfo) == 288);
static_assert(offsetof(ParameterInfo, mName) == 0);
static_assert(offsetof(ParameterInfo, mHostField256) == 256);
static_assert(offsetof(ParameterInfo, mHostField260) == 260);
static_assert(offsetof(ParameterInfo, mStepCount) == 264);
static_assert(offsetof(ParameterInfo, mHostField268) == 268);
static_assert(offsetof(ParameterInfo, mHostField272) == 272);
static_assert(offsetof(ParameterInfo, mHostField280) == 280);

// A MIDI channel message of up to three bytes, used for input events in the process record and
// for the events the engine sends back.
struct MidiEvent
{
    std::uint8_t mStatus;       // 0x90 + channel: note on, 0x80 + channel: note off, ...
    std::uint8_t mData1;        // note number
    std::uint8_t mData2;        // velocity, pressure
    std::uint8_t mReserved;     // 0 in events the engine makes
    std::int32_t mSampleOffset; // frames from the start of the current block
    std::int64_t mKind;         // kMidiEventKindChannel; every other value is ignored
};

inline constexpr std::int64_t kMidiEventKindChannel = 3;

static_assert(sizeof(MidiEvent) == 16);
static_assert(offsetof(MidiEvent, mStatus) == 0);
static_assert(offsetof(MidiEvent, mData1) == 1);
static_assert(offsetof(MidiEvent, mData2) == 2);
static_assert(offsetof(MidiEvent, mReserved) == 3);
static_assert(offsetof(MidiEvent, mSampleOffset) == 4);
static_assert(offsetof(MidiEvent, mKind) == 8);

// A parameter change made by the engine: {id, sample offset, value}.
struct OutputParameterChange
{
    std::uint32_t mParameterId;
    std::int32_t mSampleOffset;
    float mValue;
};

static_assert(sizeof(OutputParameterChange) == 12);
static_assert(offsetof(OutputParameterChange, mSampleOffset) == 4);
static_assert(offsetof(OutputParameterChange, mValue) == 8);

// A data-parameter change made by the engine.
struct OutputParameterData
{
    std::uint32_t mParameterId;
    std::int32_t mSampleOffset;
    const void* mData;
    std::int32_t mSize;
    std::uint8_t mPadding[4];
};

static_assert(sizeof(OutputParameterData) == 24);
static_assert(offsetof(OutputParameterData, mData) == 8);
static_assert(offsetof(OutputParameterData, mSize) == 16);

// The process record handed to Process_V4, one per processor slot and block. The reserved ranges
// belong to the host; the engine reads only the named fields.
struct KestavoProcessData
{
    std::uint8_t mHostReserved0[16];
    float** mOutputs; // left, right; null = nothing to do
    std::uint8_t mHostReserved24[12];
    std::int32_t mOutputChannelCount;
    std::int32_t mFrameCount;
    std::uint8_t mHostReserved44[4];
    std::int32_t mInputEventCount;
    std::uint8_t mHostReserved52[4];
    const MidiEvent* mInputEvents; // in order of sample offset
    std::uint8_t mHostReserved64[96];
    std::int32_t mProcessingMode; // 0 = real time, anything else = offline
    std::uint8_t mHostReserved164[4];
    float mTempo;                   // beats per minute
    std::uint8_t mTransportPlaying; // non-zero while the host's transport runs
    std::uint8_t mHostReserved173[3];
};

static_assert(offsetof(KestavoProcessData, mOutputs) == 16);
static_assert(offsetof(KestavoProcessData, mOutputChannelCount) == 36);
static_assert(offsetof(KestavoProcessData, mFrameCount) == 40);
static_assert(offsetof(KestavoProcessData, mInputEventCount) == 48);
static_assert(offsetof(KestavoProcessData, mInputEvents) == 56);
static_assert(offsetof(KestavoProcessData, mProcessingMode) == 160);
static_assert(offsetof(KestavoProcessData, mTempo) == 168);
static_assert(offsetof(KestavoProcessData, mTransportPlaying) == 172);
static_assert(sizeof(KestavoProcessData) == 176);

// Implemented by the host; the engine keeps the pointer for the processor's lifetime and never
// deletes it.
class IProcessorHandler
{
public:
    // level 1 = warning, 2 = error, anything else = notice. @thread any
    virtual void LogMessage(const char* text, std::int32_t level) = 0;
    virtual void DumpData(const void* data, std::size_t length) = 0;
    virtual ~IProcessorHandler() = default;
};

// First generation: the fourteen operations every processor has, in table order.
class IProcessor
{
public:
    // The host may write its block size into the returned record (mBlockSize).
    virtual Info_V5* GetInfo() = 0;
    virtual bool Process(void* processData) = 0;
    virtual bool SetSampleRate(const float* rate) = 0;
    virtual bool Init(IProcessorHandler* handler, void* hostRecord,
                      std::int32_t parameterIdOffset) = 0;
    virtual bool Terminate() = 0;
    virtual bool ReservedA() = 0;
    virtual bool ReservedB() = 0;
    virtual bool GetParameter(std::uint32_t index, float* value) = 0;
    virtual bool SetParameter(std::uint32_t index, float value) = 0;
    virtual bool GetParameterData(std::uint32_t index, void* data, std::int32_t* size) = 0;
    virtual bool SetParameterData(std::uint32_t index, const void* data,
                                  const std::int32_t& size) = 0;
    virtual bool GetParameterInfo(std::uint32_t index, ParameterInfo* info) = 0;
    virtual bool GetParameterIdAndInfo(std::uint32_t index, std::int32_t* id,
                                       ParameterInfo* info) = 0;
    virtual ~IProcessor() = default;
};

class IProcessor_V2 : public IProcessor
{
public:
    virtual std::int32_t GetInterfaceVersion() = 0;
    virtual std::int32_t GetParameterCount() = 0;
    virtual bool Process_V2(void* processData) = 0;
    virtual bool ProcessEvent(const MidiEvent* event) = 0;
    virtual bool Reset() = 0;
    virtual bool OnTerminate() = 0;
    virtual bool ReservedC() = 0;
    virtual bool BeginParameterUpdate() = 0;
    virtual bool EndParameterUpdate() = 0;
    virtual bool GetOutputParameterChanges(const OutputParameterChange** list,
                                           std::int32_t* count) = 0;
    virtual bool GetOutputParameterData(const OutputParameterData** list, std::int32_t* count) = 0;
    virtual bool GetOutputEvents(const MidiEvent** list, std::int32_t* count) = 0;
    virtual std::uint32_t GetBlockSize(float sampleRate) = 0;
};

class IProcessor_V3 : public IProcessor_V2
{
public:
    virtual bool Process_V3(void* processData) = 0;
};

class IProcessor_V4 : public IProcessor_V3
{
public:
    virtual bool Process_V4(KestavoProcessData* processData) = 0;
    virtual std::int32_t GetLatency() = 0;
    virtual std::int32_t GetAddedLatency() = 0;
};

// The fifth generation adds the flag of Info_V5 and no operation.
class IProcessor_V5 : public IProcessor_V4
{
};

class IProcessorFactory
{
public:
    virtual std::int32_t GetInterfaceVersion() = 0;
    virtual IProcessor* CreateProcessor() = 0;
    virtual ~IProcessorFactory() = default;
};

// The three strings that follow a factory's operation-table pointer.
struct ProcessorFactoryStrings
{
    char mInterfaceVersion[256]; // "2.13.1"
    char mVendor[256];           // "Kestavo"
    char mProcessorName[256];    // "Veltrane V"
};

static_assert(sizeof(ProcessorFactoryStrings) == 768);
static_assert(offsetof(ProcessorFactoryStrings, mVendor) == 256);
static_assert(offsetof(ProcessorFactoryStrings, mProcessorName) == 512);

// The one export of a DSP module, looked up by this name.
inline constexpr const char* kGetProcessorFactoryName = "GetProcessorFactory";
using GetProcessorFactoryFunction = IProcessorFactory* (*)();

} // namespace Kestavo::Processor
