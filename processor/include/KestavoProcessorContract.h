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
    // Written by the engine in each process call: non-zero while it rests, that is while its
    // process calls write only silence and change nothing of its state until an event, a
    // parameter change, data, a new rate or another tempo, transport or processing mode reaches
    // it. The engine clears it in SetParameter, SetParameterData, SetSampleRate and Reset. A host
    // that reads it may leave out a resting engine's calls for blocks that bring none of those;
    // 0 (every engine that does not say) means the engine is always called.
    std::uint8_t mRests;
    std::uint8_t mPadding[2];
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
static_assert(offsetof(Info_V5, mRests) == 29);
static_assert(offsetof(Info_V3, mBlockSize) == 16 && offsetof(Info_V4, mBlockSize) == 16);
static_assert(offsetof(Info_V4, mAuxInputChannelNumber) == 24);

// The widest Info record, as the host keeps it and as engines of the sixth and later generations
// hand it out (GetInfo_V6, GetInfo_V9). Its fields are those of Info_V5 under the host's names:
// mFeedbackChannelCount is mHostBufferNumber, mSideChainChannelCount is mAuxInputChannelNumber and
// mOutputEventsInRecord is mFlag.
struct InfoFields
{
    std::int32_t mParameterNumber;
    std::int32_t mOutputChannelCount;
    std::int32_t mInputChannelCount;
    std::int32_t mFeedbackChannelCount; // channels the engine writes for displays
    std::int32_t mBlockSize;            // frames
    std::int32_t mInfoVersion;
    std::int32_t mSideChainChannelCount;
    std::uint8_t mOutputEventsInRecord; // non-zero: output events come in the process record
    std::uint8_t mRests;                // the engine rests (Info_V5::mRests)
    std::uint8_t mPadding30[2];
    std::int32_t mSlotMidiOutputCount; // event lists for other slots (at most 4 are served)
    std::uint8_t mPadding36[4];
    float mMinSampleRate; // Hz; only version 9 records carry the two rates
    float mMaxSampleRate;
};

static_assert(sizeof(InfoFields) == 48);
static_assert(offsetof(InfoFields, mFeedbackChannelCount) == offsetof(Info_V5, mHostBufferNumber));
static_assert(offsetof(InfoFields, mBlockSize) == offsetof(Info_V5, mBlockSize));
static_assert(offsetof(InfoFields, mInfoVersion) == offsetof(Info_V5, mInfoVersion));
static_assert(offsetof(InfoFields, mSideChainChannelCount) ==
              offsetof(Info_V5, mAuxInputChannelNumber));
static_assert(offsetof(InfoFields, mOutputEventsInRecord) == offsetof(Info_V5, mFlag));
static_assert(offsetof(InfoFields, mRests) == offsetof(Info_V5, mRests));
static_assert(offsetof(InfoFields, mSlotMidiOutputCount) == 32);
static_assert(offsetof(InfoFields, mMinSampleRate) == 40);
static_assert(offsetof(InfoFields, mMaxSampleRate) == 44);

// The polymorphic form: an operation-table pointer (a virtual destructor), then the fields.
class Info_V6 : public InfoFields
{
public:
    Info_V6()
        : InfoFields{}
    {
    }

    virtual ~Info_V6() = default;

    Info_V6(const Info_V6&) = default;
    Info_V6& operator=(const Info_V6&) = default;

    InfoFields& Fields() { return *this; }

    const InfoFields& Fields() const { return *this; }
};

static_assert(sizeof(Info_V6) == sizeof(void*) + sizeof(InfoFields));

// Bytes of an engine's record that the host copies into its Info_V6, by the record's version:
// the sample rates of version 9 come on top. Versions outside 0 to 9 are read as version 1.
constexpr std::size_t InfoCopySize(std::int32_t version)
{
    switch (version)
    {
        case 2:
        case 3:
            return 24;
        case 4:
            return 28;
        case 5:
            return 32;
        case 6:
        case 7:
        case 8:
        case 9:
            return 36;
        default:
            return 12;
    }
}

inline constexpr float kDefaultMinSampleRate = 44100.0f;
inline constexpr float kDefaultMaxSampleRate = 384000.0f;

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

// The host's name for the same 16 bytes: status, data1, data2, 0, int32 sample offset, then the
// byte count (3 for channel messages) and a zero word, which read together as mKind.
using MidiEventRecord = MidiEvent;

// A parameter change {id, sample offset, value}: what the host sends per block and what the
// engine reports back. The id is the engine's parameter index where the record reaches an engine.
struct ParameterChange
{
    std::uint32_t mParameterId;
    std::int32_t mSampleOffset;
    float mValue;
};

using OutputParameterChange = ParameterChange;

static_assert(sizeof(ParameterChange) == 12);
static_assert(offsetof(ParameterChange, mSampleOffset) == 4);
static_assert(offsetof(ParameterChange, mValue) == 8);

// A data-parameter block {id, size, data}. mInArena belongs to the host (0 in every record an
// engine sees). The data stays owned by whoever made the record.
struct ParameterDataRecord
{
    std::uint32_t mParameterId;
    std::uint8_t mInArena;
    std::uint8_t mPadding5[3];
    std::uint64_t mSize; // bytes
    void* mData;
};

using OutputParameterData = ParameterDataRecord;

static_assert(sizeof(ParameterDataRecord) == 24);
static_assert(offsetof(ParameterDataRecord, mInArena) == 4);
static_assert(offsetof(ParameterDataRecord, mSize) == 8);
static_assert(offsetof(ParameterDataRecord, mData) == 16);

// One of the event lists an engine fills for other processor slots.
struct SlotMidiOutput
{
    std::int32_t mCount;
    std::uint8_t mPadding4[4];
    MidiEvent* mEvents;
};

static_assert(sizeof(SlotMidiOutput) == 16);
static_assert(offsetof(SlotMidiOutput, mEvents) == 8);

// The process record handed to the engine, one per processor slot and block. Lists and channel
// pointers belong to the host; the engine reads them during the process call. Fields 0 to 12
// carry the host's basic timing; engines of version 3 and later read the transport block at 160.
struct KestavoProcessData
{
    std::int32_t mOffline; // 1 while the host renders offline
    float mSampleRate;
    float mHostTempo;
    std::uint8_t mHostPlaying;
    std::uint8_t mPadding13[3];
    float** mOutputs; // left, right; null = nothing to do
    float** mInputs;
    std::int32_t mInputChannelCount;
    std::int32_t mOutputChannelCount;
    std::int32_t mFrameCount;
    std::uint8_t mPadding44[4];
    std::int32_t mInputEventCount;
    std::uint8_t mPadding52[4];
    const MidiEvent* mInputEvents; // in order of sample offset
    std::int32_t mInputParameterChangeCount;
    std::uint8_t mPadding68[4];
    const ParameterChange* mInputParameterChanges;
    std::int32_t mInputDataCount;
    std::uint8_t mPadding84[4];
    const ParameterDataRecord* mInputData;
    std::int32_t mOutputParameterChangeCount;
    std::uint8_t mPadding100[4];
    ParameterChange* mOutputParameterChanges;
    std::int32_t mOutputDataCount;
    std::uint8_t mPadding116[4];
    const ParameterDataRecord* mOutputData;
    std::int32_t mOutputEventCount;
    std::uint8_t mPadding132[4];
    MidiEvent* mOutputEvents;
    float** mFeedback; // one buffer per feedback channel
    std::int32_t mFeedbackChannelCount;
    std::uint8_t mPadding156[4];
    std::int32_t mProcessingMode; // 0 = real time, anything else = offline
    float mTransportSampleRate;
    float mTempo;                   // beats per minute
    std::uint8_t mTransportPlaying; // non-zero while the host's transport runs
    std::uint8_t mPadding173[3];
    float mSongPosition; // beats
    std::uint8_t mPadding180[4];
    float** mSideChain;
    std::int32_t mSideChainChannelCount;
    std::uint8_t mPadding196[4];
    SlotMidiOutput** mSlotMidiOutputs;
    std::int32_t mSlotMidiOutputCount;
    std::uint8_t mPadding212[4];
    std::int32_t mJumpOffset; // frame of the block where the song position jumped
    float mJumpPosition;      // beats
};

static_assert(offsetof(KestavoProcessData, mSampleRate) == 4);
static_assert(offsetof(KestavoProcessData, mHostTempo) == 8);
static_assert(offsetof(KestavoProcessData, mHostPlaying) == 12);
static_assert(offsetof(KestavoProcessData, mOutputs) == 16);
static_assert(offsetof(KestavoProcessData, mInputs) == 24);
static_assert(offsetof(KestavoProcessData, mInputChannelCount) == 32);
static_assert(offsetof(KestavoProcessData, mOutputChannelCount) == 36);
static_assert(offsetof(KestavoProcessData, mFrameCount) == 40);
static_assert(offsetof(KestavoProcessData, mInputEventCount) == 48);
static_assert(offsetof(KestavoProcessData, mInputEvents) == 56);
static_assert(offsetof(KestavoProcessData, mInputParameterChangeCount) == 64);
static_assert(offsetof(KestavoProcessData, mInputParameterChanges) == 72);
static_assert(offsetof(KestavoProcessData, mInputDataCount) == 80);
static_assert(offsetof(KestavoProcessData, mInputData) == 88);
static_assert(offsetof(KestavoProcessData, mOutputParameterChangeCount) == 96);
static_assert(offsetof(KestavoProcessData, mOutputParameterChanges) == 104);
static_assert(offsetof(KestavoProcessData, mOutputDataCount) == 112);
static_assert(offsetof(KestavoProcessData, mOutputData) == 120);
static_assert(offsetof(KestavoProcessData, mOutputEventCount) == 128);
static_assert(offsetof(KestavoProcessData, mOutputEvents) == 136);
static_assert(offsetof(KestavoProcessData, mFeedback) == 144);
static_assert(offsetof(KestavoProcessData, mFeedbackChannelCount) == 152);
static_assert(offsetof(KestavoProcessData, mProcessingMode) == 160);
static_assert(offsetof(KestavoProcessData, mTransportSampleRate) == 164);
static_assert(offsetof(KestavoProcessData, mTempo) == 168);
static_assert(offsetof(KestavoProcessData, mTransportPlaying) == 172);
static_assert(offsetof(KestavoProcessData, mSongPosition) == 176);
static_assert(offsetof(KestavoProcessData, mSideChain) == 184);
static_assert(offsetof(KestavoProcessData, mSideChainChannelCount) == 192);
static_assert(offsetof(KestavoProcessData, mSlotMidiOutputs) == 200);
static_assert(offsetof(KestavoProcessData, mSlotMidiOutputCount) == 208);
static_assert(offsetof(KestavoProcessData, mJumpOffset) == 216);
static_assert(offsetof(KestavoProcessData, mJumpPosition) == 220);
static_assert(sizeof(KestavoProcessData) == 224);

// Implemented by the host; the engine keeps the pointer for the processor's lifetime and never
// deletes it.
class IProcessorHandler
{
public:
    // level 1 = warning, 2 = error, anything else = notice. @thread any
    virtual void LogMessage(const char* text, std::int32_t level) = 0;
    // @thread any
    virtual void DumpData(const void* data, std::size_t length) = 0;
    virtual ~IProcessorHandler() = default;
};

// Threads: the host calls the set-up operations (@thread message) while it holds the processor's
// slot, and the per-block operations (@thread audio) from its audio thread; never two at once.
// The audio-thread operations are noexcept: an exception there would end the process.

// First generation: the fourteen operations every processor has, in table order.
class IProcessor
{
public:
    // The host may write its block size into the returned record (mBlockSize). @thread message
    virtual Info_V5* GetInfo() = 0;
    // First-generation process call. @thread audio
    virtual bool Process(void* processData) noexcept = 0;
    // @thread message
    virtual bool SetSampleRate(const float* rate) = 0;
    // @thread message
    virtual bool Init(IProcessorHandler* handler, void* hostRecord,
                      std::int32_t parameterIdOffset) = 0;
    // @thread message
    virtual bool Terminate() = 0;
    // @thread any
    virtual bool ReservedA() noexcept = 0;
    // @thread any
    virtual bool ReservedB() noexcept = 0;
    // @thread any (the audio thread reads values back for the host)
    virtual bool GetParameter(std::uint32_t index, float* value) noexcept = 0;
    // @thread audio (inside a parameter update), or message during set-up
    virtual bool SetParameter(std::uint32_t index, float value) noexcept = 0;
    // @thread audio, or message during set-up
    virtual bool GetParameterData(std::uint32_t index, void* data, std::int32_t* size) noexcept = 0;
    // @thread audio, or message during set-up
    virtual bool SetParameterData(std::uint32_t index, const void* data,
                                  const std::int32_t& size) noexcept = 0;
    // @thread message
    virtual bool GetParameterInfo(std::uint32_t index, ParameterInfo* info) = 0;
    // @thread message
    virtual bool GetParameterIdAndInfo(std::uint32_t index, std::int32_t* id,
                                       ParameterInfo* info) = 0;
    // @thread message
    virtual ~IProcessor() = default;
};

class IProcessor_V2 : public IProcessor
{
public:
    // @thread any
    virtual std::int32_t GetInterfaceVersion() noexcept = 0;
    // @thread any
    virtual std::int32_t GetParameterCount() noexcept = 0;
    // Second-generation process call. @thread audio
    virtual bool Process_V2(void* processData) noexcept = 0;
    // @thread audio
    virtual bool ProcessEvent(const MidiEvent* event) noexcept = 0;
    // @thread message
    virtual bool Reset() = 0;
    // @thread message
    virtual bool OnTerminate() = 0;
    // @thread any
    virtual bool ReservedC() noexcept = 0;
    // Around the block's SetParameter calls. @thread audio
    virtual bool BeginParameterUpdate() noexcept = 0;
    // @thread audio
    virtual bool EndParameterUpdate() noexcept = 0;
    // The lists stay the engine's until its next process call. @thread audio
    virtual bool GetOutputParameterChanges(const OutputParameterChange** list,
                                           std::int32_t* count) noexcept = 0;
    // @thread audio
    virtual bool GetOutputParameterData(const OutputParameterData** list,
                                        std::int32_t* count) noexcept = 0;
    // @thread audio
    virtual bool GetOutputEvents(const MidiEvent** list, std::int32_t* count) noexcept = 0;
    // @thread message
    virtual std::uint32_t GetBlockSize(float sampleRate) = 0;
};

class IProcessor_V3 : public IProcessor_V2
{
public:
    // Third-generation process call. @thread audio
    virtual bool Process_V3(void* processData) noexcept = 0;
};

class IProcessor_V4 : public IProcessor_V3
{
public:
    // One block of the block size the engine asked for. @thread audio
    virtual bool Process_V4(KestavoProcessData* processData) noexcept = 0;
    // Frames. @thread message
    virtual std::int32_t GetLatency() = 0;
    // Frames on top of the block. @thread message
    virtual std::int32_t GetAddedLatency() = 0;
};

// The fifth generation adds the flag of Info_V5 and no operation.
class IProcessor_V5 : public IProcessor_V4
{
};

// Later generations. veltraneProcessor stops at the fifth; the host calls these operations only
// for engines whose Info version asks for them.
class IProcessor_V6 : public IProcessor_V5
{
public:
    // @thread audio
    virtual bool Process_V6(KestavoProcessData* processData) noexcept = 0;
    // A spare engine is parked in, or taken out of, the host's engine cache.
    // @thread message or the engine cache's threads, never audio
    virtual void OnEnterCache() = 0;
    // @thread message or the engine cache's threads, never audio
    virtual void OnLeaveCache() = 0;
    // The engine's record (versions 6 to 8); the host may write its block size into it.
    // @thread message
    virtual Info_V6* GetInfo_V6(std::int32_t version) = 0;
};

class IProcessor_V7 : public IProcessor_V6
{
public:
    // True while the engine loads content in the background. @thread audio
    virtual bool IsLoading() noexcept = 0;
    // Once per block while the engine loads. @thread audio
    virtual void LoadingTick() noexcept = 0;
};

class IProcessor_V8 : public IProcessor_V7
{
public:
    // @thread audio
    virtual bool Process_V8(KestavoProcessData* processData) noexcept = 0;
};

class IProcessor_V9 : public IProcessor_V8
{
public:
    // As GetInfo_V6, for version 9 records, which carry the supported sample rates.
    // @thread message
    virtual Info_V6* GetInfo_V9(std::int32_t version) = 0;
};

class IProcessorFactory
{
public:
    // @thread any
    virtual std::int32_t GetInterfaceVersion() noexcept = 0;
    // A new processor, owned by the caller. @thread message
    virtual IProcessor* CreateProcessor() = 0;
    // @thread message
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

// The strings of a factory: they follow its operation-table pointer.
inline const ProcessorFactoryStrings& GetFactoryStrings(const IProcessorFactory& factory)
{
    return *reinterpret_cast<const ProcessorFactoryStrings*>(
        reinterpret_cast<const unsigned char*>(&factory) + sizeof(void*));
}

// The exports of a DSP module, looked up by these names. The pre-processor factory is optional
// (veltraneProcessor has none); both hand a new factory to the caller.
inline constexpr const char* kGetProcessorFactoryName = "GetProcessorFactory";
inline constexpr const char* kGetPreProcessorFactoryName = "GetPreProcessorFactory";
using GetProcessorFactoryFunction = IProcessorFactory* (*)();

} // namespace Kestavo::Processor
