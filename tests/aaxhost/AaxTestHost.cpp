/*
 * Plays the host side of AAX to a plug-in module inside one process. Open loads the module and
 * finds its entry points, Startup hands it the host services, and Describe passes it a collection
 * whose descriptors log calls into one shared list and keep the render and create procedures.
 * CreateInstance then builds plug-in objects from those procedures and fills a context array of
 * pointers into the instance's own members. Render puts such contexts into a batch and runs the
 * callback on a dedicated thread while the caller waits. A separate helper class moves HOME to a
 * temporary folder and can install a bundle there.
 */
#include "AaxTestHost.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace Kestavo::TestSupport
{
namespace
{
// Context indexes of the three private blocks. CreateInstance pairs them in this order with
// mPrivateBlocks 0, 1 and 2; index 8 between them belongs to the buffer length.
constexpr int32_t kSideChainField = 7;
constexpr int32_t kOutputValueField = 9;
constexpr int32_t kPrivateDataField = 10;

// Streams the parts from left to right with one space between them, so Join("AddAudioIn", 5) gives
// "AddAudioIn 5". Each part needs an operator<<; the recorded call texts depend on this exact
// spacing.
template <typename... Parts> std::string Join(const Parts&... parts)
{
    std::ostringstream stream;
    bool first = true;
    ((stream << (first ? "" : " ") << parts, first = false), ...);
    return stream.str();
}
} // namespace

AAX_Result AaxTestTransport::GetCurrentTempo(double* tempo) const
{
    *tempo = mTempo;
    return AAX_SUCCESS;
}

AAX_Result AaxTestTransport::GetCurrentMeter(int32_t* numerator, int32_t* denominator) const
{
    *numerator = mNumerator;
    *denominator = mDenominator;
    return AAX_SUCCESS;
}

AAX_Result AaxTestTransport::IsTransportPlaying(bool* playing) const
{
    *playing = mPlaying;
    return AAX_SUCCESS;
}

AAX_Result AaxTestTransport::GetCurrentNativeSampleLocation(int64_t* sampleLocation) const
{
    *sampleLocation = mSampleLocation;
    return AAX_SUCCESS;
}

AAX_Result AaxTestTransport::GetCurrentTickPosition(int64_t* ticks) const
{
    *ticks = mTicks;
    return AAX_SUCCESS;
}

// Extrapolates from the pair mSampleLocation and mTicks, whether or not the transport plays. At
// 120 BPM, a location 24000 samples past mSampleLocation is 24000 * 120 / 60 / 48000 = 1 quarter
// note, so the answer is mTicks + 960000. An earlier location gives fewer ticks than mTicks.
AAX_Result AaxTestTransport::GetCustomTickPosition(int64_t* ticks, int64_t sampleLocation) const
{
    // 960000 ticks per quarter note at the set tempo and 48 kHz.
    *ticks = mTicks + static_cast<int64_t>(static_cast<double>(sampleLocation - mSampleLocation) *
                                           mTempo / 60.0 / 48000.0 * 960000.0);
    return AAX_SUCCESS;
}

AaxTestMidiNode::AaxTestMidiNode()
{
    // Takes the memory up front, so that push_back in PostMIDIPacket stays within capacity and
    // never reallocates.
    mPosted.reserve(kPostedCapacity);
}

AAX_CMidiStream* AaxTestMidiNode::GetNodeBuffer()
{
    return &mStream;
}

AAX_Result AaxTestMidiNode::PostMIDIPacket(AAX_CMidiPacket* packet)
{
    if (packet == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    // Past the limit a packet is dropped, yet the module still gets success. Nothing here empties
    // mPosted, so the count runs on across renders until the test clears it.
    if (mPosted.size() < kPostedCapacity)
    {
        mPosted.push_back(*packet);
    }
    return AAX_SUCCESS;
}

// The stream borrows the storage of mPackets, so the two must change together: editing mPackets
// directly could leave mStream with an old pointer or count. The packets stay in place for later
// renders until the next call; an empty vector gives a null buffer of size 0.
void AaxTestMidiNode::SetPackets(std::vector<AAX_CMidiPacket> packets)
{
    mPackets = std::move(packets);
    mStream.mBufferSize = static_cast<uint32_t>(mPackets.size());
    mStream.mBuffer = mPackets.empty() ? nullptr : mPackets.data();
}

AAX_Result AaxTestViewContainer::GetModifiers(uint32_t* modifiers)
{
    *modifiers = mModifiers.load();
    return AAX_SUCCESS;
}

std::vector<std::string> AaxTestViewContainer::Calls() const
{
    // The copy is made before the lock is released, so a call recorded meanwhile from the editor's
    // thread cannot change the vector during copying.
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
}

AAX_Result AaxTestViewContainer::SetViewSize(AAX_Point& size)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.push_back(Join("SetViewSize", size.horz, size.vert));
    return AAX_SUCCESS;
}

AAX_Result AaxTestViewContainer::HandleParameterMouseDown(const char* parameterID,
                                                          uint32_t modifiers)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.push_back(Join("MouseDown", parameterID, modifiers));
    return AAX_SUCCESS;
}

AAX_Result AaxTestViewContainer::HandleParameterMouseDrag(const char* parameterID,
                                                          uint32_t modifiers)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.push_back(Join("MouseDrag", parameterID, modifiers));
    return AAX_SUCCESS;
}

AAX_Result AaxTestViewContainer::HandleParameterMouseUp(const char* parameterID, uint32_t modifiers)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.push_back(Join("MouseUp", parameterID, modifiers));
    return AAX_SUCCESS;
}

AAX_Result AaxTestInstance::GetSampleRate(float* sampleRate) const
{
    *sampleRate = mSampleRate;
    return AAX_SUCCESS;
}

AAX_Result AaxTestInstance::GetInputStemFormat(AAX_EStemFormat* format) const
{
    *format = mOptions.mInput;
    return AAX_SUCCESS;
}

AAX_Result AaxTestInstance::GetOutputStemFormat(AAX_EStemFormat* format) const
{
    *format = mOptions.mOutput;
    return AAX_SUCCESS;
}

AAX_Result AaxTestInstance::SetSignalLatency(int32_t frames)
{
    // Only the latest value is kept; an earlier report is overwritten.
    mLatency = frames;
    return AAX_SUCCESS;
}

// Delivers a packet straight into mBypass, which context field 0 points to, so the next render
// sees it. Another field, null data or a size other than the 4 bytes of mBypass is refused and
// leaves the old value.
AAX_Result AaxTestInstance::PostPacket(AAX_CFieldIndex field, const void* data, uint32_t size)
{
    if (field != 0 || data == nullptr || size != sizeof(mBypass))
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    std::memcpy(&mBypass, data, sizeof(mBypass));
    return AAX_SUCCESS;
}

// Queues the request without applying it. The identifier is copied into a string, so the caller's
// text need not outlive the call.
AAX_Result AaxTestInstance::SetParameterNormalizedValue(const char* parameterID, double value)
{
    if (parameterID == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    std::lock_guard<std::mutex> lock(mRequestMutex);
    mRequests.emplace_back(parameterID, value);
    return AAX_SUCCESS;
}

// mRequests only grows, and mConfirmed is the index of the first request not yet sent back. With
// five requests and mConfirmed at 3, the first round sends the last two and sets mConfirmed to 5;
// if those raise one more, the second round sends it. What is still pending after eight rounds
// waits for the next call.
size_t AaxTestInstance::ConfirmRequests()
{
    size_t confirmed = 0;
    // A confirmation may bring new requests (the bypasses follow each other): bounded rounds.
    for (int round = 0; round < 8; ++round)
    {
        std::vector<std::pair<std::string, double>> pending;
        {
            // The lock covers only the copying. The update below may lead the plug-in to call
            // SetParameterNormalizedValue, which takes this same non-recursive mutex and would
            // deadlock if it were still held.
            std::lock_guard<std::mutex> lock(mRequestMutex);
            pending.assign(mRequests.begin() + static_cast<std::ptrdiff_t>(mConfirmed),
                           mRequests.end());
            mConfirmed = mRequests.size();
        }
        if (pending.empty())
        {
            break;
        }
        for (const auto& [identifier, value] : pending)
        {
            mParameters->UpdateParameterNormalizedValue(identifier.c_str(), value,
                                                        AAX_eUpdateSource_Parameter);
            // Counts updates sent, whatever the plug-in answered.
            ++confirmed;
        }
    }
    return confirmed;
}

std::vector<std::pair<std::string, double>> AaxTestInstance::Requests() const
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    return mRequests;
}

// Asks the parameters object afresh on each call. An index whose identifier cannot be read is left
// out, so a position in the result may differ from the plug-in's own index.
std::vector<AaxTestInstance::ParameterInfo> AaxTestInstance::Parameters() const
{
    std::vector<ParameterInfo> parameters;
    int32_t count = 0;
    if (mParameters == nullptr || mParameters->GetNumberOfParameters(&count) != AAX_SUCCESS)
    {
        return parameters;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        char text[256];
        ParameterInfo info;
        if (mParameters->GetParameterIDFromIndex(i, text, sizeof(text)) != AAX_SUCCESS)
        {
            continue;
        }
        // Copied out now because the name is written over the same buffer next.
        info.mIdentifier = text;
        if (mParameters->GetParameterName(text, text, sizeof(text)) == AAX_SUCCESS)
        {
            info.mName = text;
        }
        mParameters->GetParameterNumberOfSteps(info.mIdentifier.c_str(), &info.mSteps);
        mParameters->GetParameterNormalizedValue(info.mIdentifier.c_str(), &info.mValue);
        parameters.push_back(info);
    }
    return parameters;
}

// Matches the whole name with case, and the first match wins. Each search builds the full list
// again, so a test that needs an identifier often should keep it.
std::string AaxTestInstance::FindParameter(const std::string& name) const
{
    for (const ParameterInfo& info : Parameters())
    {
        if (info.mName == name)
        {
            return info.mIdentifier;
        }
    }
    return {};
}

// Works in two steps: the announced size makes the buffer, then the fSize left by GetChunk trims
// it. For a 300 byte buffer, an fSize of 280 gives 280 bytes, while 400 still gives 300 because
// the record is never grown. The plug-in's answer goes to result when that is not null.
std::vector<char> AaxTestInstance::SaveChunk(AAX_CTypeID chunkID, AAX_Result* result) const
{
    uint32_t size = 0;
    AAX_Result answer = mParameters->GetChunkSize(chunkID, &size);
    std::vector<char> record;
    if (answer == AAX_SUCCESS)
    {
        // At least one whole header is allocated, because fSize is written and read through the
        // struct even when the announced size is smaller.
        record.assign(std::max<size_t>(size, sizeof(AAX_SPlugInChunk)), '\0');
        auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
        chunk->fSize = static_cast<int32_t>(size);
        answer = mParameters->GetChunk(chunkID, chunk);
        record.resize(answer == AAX_SUCCESS && chunk->fSize >= 0
                          ? std::min<size_t>(static_cast<size_t>(chunk->fSize), record.size())
                          : 0);
    }
    if (result != nullptr)
    {
        *result = answer;
    }
    return record;
}

// Pads a copy with zeros up to one header, so that even an empty or cut-off record can be read as
// the struct. The caller's record stays as it was, and the instance must have a parameters object.
AAX_Result AaxTestInstance::RestoreChunk(AAX_CTypeID chunkID, const std::vector<char>& record)
{
    std::vector<char> copy = record;
    copy.resize(std::max<size_t>(copy.size(), sizeof(AAX_SPlugInChunk)), '\0');
    return mParameters->SetChunk(chunkID, reinterpret_cast<const AAX_SPlugInChunk*>(copy.data()));
}

// Accepted but not recorded, as is ReleaseParameter; only value requests leave a trace.
AAX_Result AaxTestInstance::TouchParameter(const char*)
{
    return AAX_SUCCESS;
}

AAX_Result AaxTestInstance::ReleaseParameter(const char*)
{
    return AAX_SUCCESS;
}

// Logs into the host's list by reference, so properties appear among the descriptor calls in the
// order the module made them.
class AaxTestHost::PropertyMap : public AAX_IPropertyMap
{
public:
    explicit PropertyMap(std::vector<std::string>& calls)
        : mCalls(calls)
    {
    }

    AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) override
    {
        mCalls.push_back(Join("AddProperty", static_cast<int32_t>(property), value));
        return AAX_SUCCESS;
    }

private:
    std::vector<std::string>& mCalls;
};

// Logs what the module declares for one component and owns the property maps it hands out. The
// maps sit behind unique_ptr, so the raw pointers stay valid as mMaps grows, until the next
// Describe replaces the whole collection.
class AaxTestHost::ComponentDescriptor : public AAX_IComponentDescriptor
{
public:
    ComponentDescriptor(AaxTestHost& host, const AaxHostFaults& faults)
        : mHost(host)
        , mFaults(faults)
    {
    }

    AAX_Result AddAudioIn(AAX_CFieldIndex field) override { return Record("AddAudioIn", field); }

    AAX_Result AddAudioOut(AAX_CFieldIndex field) override { return Record("AddAudioOut", field); }

    AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override
    {
        return Record("AddAudioBufferLength", field);
    }

    AAX_Result AddSampleRate(AAX_CFieldIndex field) override
    {
        return Record("AddSampleRate", field);
    }

    AAX_Result AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize,
                             AAX_EDataInPortType type) override
    {
        // Any type other than unbuffered is logged as "buffered".
        return Record("AddDataInPort", field, packetSize,
                      type == AAX_eDataInPortType_Unbuffered ? "unbuffered" : "buffered");
    }

    AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t dataSize, uint32_t options) override
    {
        return Record("AddPrivateData", field, dataSize, options);
    }

    AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                           uint32_t channelMask) override
    {
        const char* kind = type == AAX_eMIDINodeType_LocalInput    ? "LocalInput"
                           : type == AAX_eMIDINodeType_LocalOutput ? "LocalOutput"
                           : type == AAX_eMIDINodeType_Transport   ? "Transport"
                                                                   : "Unknown";
        std::ostringstream mask;
        // The prefix is inserted as text, so std::uppercase affects only the digits: a mask of
        // 65535 becomes "0xFFFF".
        mask << "0x" << std::hex << std::uppercase << channelMask;
        return Record("AddMIDINode", field, kind, std::string("\"") + name + "\"", mask.str());
    }

    AAX_IPropertyMap* NewPropertyMap() override
    {
        // Logged before the fault is checked, so a refused request still shows in the calls.
        // NewComponentDescriptor and NewDescriptor keep the same order.
        mHost.mCalls.push_back("NewPropertyMap");
        if (mFaults.mNoPropertyMap)
        {
            return nullptr;
        }
        mMaps.push_back(std::make_unique<PropertyMap>(mHost.mCalls));
        return mMaps.back().get();
    }

    AAX_Result AddProcessProc_Native(AAX_CProcessProc process, AAX_IPropertyMap* properties,
                                     void* instanceInitProc, void* backgroundProc,
                                     AAX_CSelector* outProcID) override
    {
        // Logs only whether each pointer was given, since addresses can differ from run to run and
        // would make the text useless to compare.
        mHost.mCalls.push_back(Join("AddProcessProc_Native", properties != nullptr ? "map" : "none",
                                    instanceInitProc != nullptr ? "init" : "none",
                                    backgroundProc != nullptr ? "background" : "none",
                                    outProcID != nullptr ? "id" : "none"));
        // The last registration wins: one callback serves every instance the host renders.
        mHost.mProcess = process;
        return AAX_SUCCESS;
    }

private:
    template <typename... Parts> AAX_Result Record(const char* name, const Parts&... parts)
    {
        mHost.mCalls.push_back(Join(name, parts...));
        return AAX_SUCCESS;
    }

    AaxTestHost& mHost;
    AaxHostFaults mFaults;
    std::vector<std::unique_ptr<PropertyMap>> mMaps;
};

// Collects one effect's description. Names are logged in quotes so that spaces inside them stay
// distinct from the spaces between parts.
class AaxTestHost::EffectDescriptor : public AAX_IEffectDescriptor
{
public:
    EffectDescriptor(AaxTestHost& host, const AaxHostFaults& faults)
        : mHost(host)
        , mFaults(faults)
    {
    }

    AAX_IComponentDescriptor* NewComponentDescriptor() override
    {
        mHost.mCalls.push_back("NewComponentDescriptor");
        if (mFaults.mNoComponentDescriptor)
        {
            return nullptr;
        }
        mComponents.push_back(std::make_unique<ComponentDescriptor>(mHost, mFaults));
        return mComponents.back().get();
    }

    AAX_Result AddName(const char* name) override
    {
        mHost.mCalls.push_back(Join("AddName", std::string("\"") + name + "\""));
        return AAX_SUCCESS;
    }

    AAX_Result AddCategory(uint32_t category) override
    {
        mHost.mCalls.push_back(Join("AddCategory", category));
        return AAX_SUCCESS;
    }

    AAX_Result AddComponent(AAX_IComponentDescriptor*) override
    {
        mHost.mCalls.push_back("AddComponent");
        // The configured answer goes back after the call is logged; the component stays owned by
        // mComponents either way.
        return mFaults.mAddComponentResult;
    }

    // Logs every procedure id but keeps just the two that CreateInstance calls. They are stored on
    // the host, so they outlast this descriptor.
    AAX_Result AddProcPtr(void* procedure, AAX_CProcPtrID id) override
    {
        mHost.mCalls.push_back(Join("AddProcPtr", id));
        if (id == kAAX_ProcPtrID_Create_EffectParameters)
        {
            mHost.mCreateParameters = reinterpret_cast<AAX_CreateEffectParametersProc>(procedure);
        }
        else if (id == kAAX_ProcPtrID_Create_EffectGUI)
        {
            mHost.mCreateGui = reinterpret_cast<AAX_CreateEffectGUIProc>(procedure);
        }
        return AAX_SUCCESS;
    }

private:
    AaxTestHost& mHost;
    AaxHostFaults mFaults;
    std::vector<std::unique_ptr<ComponentDescriptor>> mComponents;
};

// Root of the ownership chain: the collection owns effects, those own components, and those own
// property maps. Replacing it frees them all, so the module's descriptor pointers are valid only
// until then.
class AaxTestHost::Collection : public AAX_ICollection
{
public:
    Collection(AaxTestHost& host, const AaxHostFaults& faults)
        : mHost(host)
        , mFaults(faults)
    {
    }

    AAX_IEffectDescriptor* NewDescriptor() override
    {
        mHost.mCalls.push_back("NewDescriptor");
        if (mFaults.mNoEffectDescriptor)
        {
            return nullptr;
        }
        mEffects.push_back(std::make_unique<EffectDescriptor>(mHost, mFaults));
        return mEffects.back().get();
    }

    AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor*) override
    {
        mHost.mCalls.push_back(Join("AddEffect", effectID));
        return mFaults.mAddEffectResult;
    }

    AAX_Result SetManufacturerName(const char* name) override
    {
        mHost.mCalls.push_back(Join("SetManufacturerName", std::string("\"") + name + "\""));
        return AAX_SUCCESS;
    }

    AAX_Result AddPackageName(const char* name) override
    {
        mHost.mCalls.push_back(Join("AddPackageName", std::string("\"") + name + "\""));
        return AAX_SUCCESS;
    }

    AAX_Result SetPackageVersion(uint32_t version) override
    {
        mHost.mCalls.push_back(Join("SetPackageVersion", version));
        return AAX_SUCCESS;
    }

private:
    AaxTestHost& mHost;
    // Held by value because the collection outlives the Describe call, whose default argument is a
    // temporary.
    AaxHostFaults mFaults;
    std::vector<std::unique_ptr<EffectDescriptor>> mEffects;
};

AaxTestHost::AaxTestHost(std::string modulePath)
    : mModulePath(std::move(modulePath))
{
    // Started in the body, when the mutex, condition variable and flags that RenderLoop uses
    // already exist.
    mRenderThread = std::thread([this] { RenderLoop(); });
}

// The order matters: the instances run module code in Uninitialize and in their destructors, so
// they go first, and the module is unloaded last, after its shutdown. Unloading earlier would
// leave calls into unmapped code.
AaxTestHost::~AaxTestHost()
{
    DestroyInstances();
    {
        // The flag changes under the mutex, so the render thread cannot test it, miss the
        // notification and then sleep forever.
        std::lock_guard<std::mutex> lock(mRenderMutex);
        mRenderStop = true;
    }
    mRenderWake.notify_all();
    mRenderThread.join();
    mCollection.reset();
    if (mHandle != nullptr)
    {
        Shutdown();
        dlclose(mHandle);
    }
}

bool AaxTestHost::Open(std::string& error)
{
    // RTLD_NOW resolves the module's undefined functions here, so a missing one fails with a
    // message instead of at its first call.
    mHandle = dlopen(mModulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (mHandle == nullptr)
    {
        const char* message = dlerror();
        error = message != nullptr ? message : "dlopen failed";
        return false;
    }
    mStartup = reinterpret_cast<ACFStartupProc>(GetSymbol("ACFStartup"));
    mShutdown = reinterpret_cast<ACFShutdownProc>(GetSymbol("ACFShutdown"));
    mGetSdkVersion = reinterpret_cast<ACFGetSDKVersionProc>(GetSymbol("ACFGetSDKVersion"));
    mCanUnloadNow = reinterpret_cast<ACFCanUnloadNowProc>(GetSymbol("ACFCanUnloadNow"));
    mRegisterPlugin = reinterpret_cast<ACFRegisterPluginProc>(GetSymbol("ACFRegisterPlugin"));
    // The last two entry points are only checked for presence; this host never calls them.
    const bool complete = mStartup != nullptr && mShutdown != nullptr &&
                          mGetSdkVersion != nullptr && mCanUnloadNow != nullptr &&
                          mRegisterPlugin != nullptr && GetSymbol("ACFRegisterComponent") &&
                          GetSymbol("ACFGetClassFactory");
    if (!complete)
    {
        error = "an entry point is missing";
    }
    return complete;
}

void* AaxTestHost::GetSymbol(const char* name) const
{
    return mHandle != nullptr ? dlsym(mHandle, name) : nullptr;
}

AAX_Result AaxTestHost::Startup(bool withHostServices)
{
    // The conversion must happen inside the class because AAX_IHostServices is a private base.
    return mStartup(withHostServices ? static_cast<AAX_IHostServices*>(this) : nullptr);
}

AAX_Result AaxTestHost::Shutdown()
{
    return mShutdown();
}

int32_t AaxTestHost::CanUnloadNow()
{
    int32_t canUnload = -1;
    return mCanUnloadNow(&canUnload) == AAX_SUCCESS ? canUnload : -1;
}

uint64_t AaxTestHost::SdkVersion()
{
    uint64_t version = 0;
    mGetSdkVersion(&version);
    return version;
}

// Needs a successful Open. Clearing the three procedures first means that HasProcessProc and
// CreateInstance reflect this description alone, even when the module stops halfway after a fault.
AAX_Result AaxTestHost::Describe(const AaxHostFaults& faults)
{
    mCalls.clear();
    {
        std::lock_guard<std::mutex> lock(mAssertionMutex);
        mAssertions.clear();
    }
    mProcess = nullptr;
    mCreateParameters = nullptr;
    mCreateGui = nullptr;
    mCollection = std::make_unique<Collection>(*this, faults);
    return mRegisterPlugin(mCollection.get());
}

std::vector<AaxAssertion> AaxTestHost::Assertions() const
{
    std::lock_guard<std::mutex> lock(mAssertionMutex);
    return mAssertions;
}

AAX_Result AaxTestHost::HandleAssertFailure(const char* file, int32_t line, const char* condition)
{
    std::lock_guard<std::mutex> lock(mAssertionMutex);
    // Null texts become empty ones, since a std::string must not be built from a null pointer.
    mAssertions.push_back(
        {file != nullptr ? file : "", line, condition != nullptr ? condition : ""});
    return AAX_SUCCESS;
}

// Without a stored create procedure the matching object stays null and its steps are skipped. The
// instance lives on the heap, so the returned reference and the context's pointers into it hold
// while mInstances grows, up to DestroyInstances.
AaxTestInstance& AaxTestHost::CreateInstance(const AaxInstanceOptions& options)
{
    auto instance = std::make_unique<AaxTestInstance>();
    AaxTestInstance& self = *instance;
    // Set before Initialize, during which the plug-in may already ask this controller for its stem
    // formats.
    self.mOptions = options;
    self.mParameters = mCreateParameters != nullptr ? mCreateParameters() : nullptr;
    self.mGui = mCreateGui != nullptr ? mCreateGui() : nullptr;
    if (self.mParameters != nullptr)
    {
        self.mParameters->Initialize(&self);
    }
    if (self.mGui != nullptr)
    {
        self.mGui->Initialize(self.mParameters, &self);
    }
    for (size_t channel = 0; channel < 2; ++channel)
    {
        // Points into the vectors' storage, so the audio buffers must keep their size from here
        // on.
        self.mInputPointers[channel] = self.mInputs[channel].data();
        self.mOutputPointers[channel] = self.mOutputs[channel].data();
    }
    self.mContext[0] = &self.mBypass;
    self.mContext[1] = &self.mSampleRate;
    self.mMidiInput.mTransport = &self.mTransport;
    self.mMidiOutput.mTransport = &self.mTransport;
    self.mTransportNode.mTransport = &self.mTransport;
    // Converted to the interface first: a void pointer loses its type, and the reader of the
    // context has to get back exactly an AAX_IMIDINode pointer.
    self.mContext[2] = static_cast<AAX_IMIDINode*>(&self.mMidiInput);
    self.mContext[3] = static_cast<AAX_IMIDINode*>(&self.mMidiOutput);
    self.mContext[4] = static_cast<AAX_IMIDINode*>(&self.mTransportNode);
    self.mContext[5] = self.mInputPointers.data();
    self.mContext[6] = self.mOutputPointers.data();
    self.mContext[8] = &self.mBufferLength;
    const int32_t privateFields[] = {kSideChainField, kOutputValueField, kPrivateDataField};
    for (size_t block = 0; block < 3; ++block)
    {
        // Field 7 gets block 0, field 9 block 1 and field 10 block 2. The context is filled in
        // even without a parameters object; only the reset needs one.
        self.mContext[privateFields[block]] = self.mPrivateBlocks[block].data();
        if (self.mParameters != nullptr)
        {
            self.mParameters->ResetFieldData(
                privateFields[block], self.mPrivateBlocks[block].data(),
                static_cast<uint32_t>(self.mPrivateBlocks[block].size()));
        }
    }
    mInstances.push_back(std::move(instance));
    return self;
}

// The GUI goes first because it was given the parameters object and may still use it in
// Uninitialize. References from CreateInstance end here, and so does a batch prepared from them:
// it must be prepared again before the next render.
void AaxTestHost::DestroyInstances()
{
    for (auto& instance : mInstances)
    {
        if (instance->mGui != nullptr)
        {
            instance->mGui->Uninitialize();
            delete instance->mGui;
        }
        if (instance->mParameters != nullptr)
        {
            instance->mParameters->Uninitialize();
            delete instance->mParameters;
        }
    }
    mInstances.clear();
}

// Growing mBatch may allocate, which is why this is kept apart from ProcessPrepared. The frame
// count goes to the member behind context field 8 and must not exceed kMaxFrames, the length of
// each channel buffer. The instances must outlive the batch.
void AaxTestHost::PrepareBatch(const std::vector<AaxTestInstance*>& instances, int32_t frames)
{
    mBatch.clear();
    for (AaxTestInstance* instance : instances)
    {
        instance->mBufferLength = frames;
        mBatch.push_back(instance->mContext.data());
    }
}

void AaxTestHost::ProcessPrepared()
{
    if (mProcess != nullptr && !mBatch.empty())
    {
        // The callback takes a half-open range: for three instances the end pointer lies just past
        // the third context.
        mProcess(mBatch.data(), mBatch.data() + mBatch.size());
    }
}

// The batch is written on the calling thread and read on the render thread; the mutex in
// RunOnRenderThread orders the two.
void AaxTestHost::Render(const std::vector<AaxTestInstance*>& instances, int32_t frames)
{
    PrepareBatch(instances, frames);
    RunOnRenderThread([this] { ProcessPrepared(); });
}

// There is one job slot, so only one thread may call this at a time, and never from inside a job,
// which would wait for itself. The job must hold a callable, since an empty function compares
// equal to nullptr and counts as no job.
void AaxTestHost::RunOnRenderThread(const std::function<void()>& job)
{
    std::unique_lock<std::mutex> lock(mRenderMutex);
    mRenderJob = job;
    mRenderJobDone = false;
    // Both directions share one condition variable, and each wait tests its own predicate, so a
    // wake-up meant for the other side does no harm.
    mRenderWake.notify_all();
    mRenderWake.wait(lock, [this] { return mRenderJobDone; });
}

void AaxTestHost::RenderLoop()
{
    std::unique_lock<std::mutex> lock(mRenderMutex);
    while (true)
    {
        mRenderWake.wait(lock, [this] { return mRenderStop || mRenderJob != nullptr; });
        if (mRenderJob != nullptr)
        {
            std::function<void()> job = std::move(mRenderJob);
            // A moved-from std::function has an unspecified state; without this reset the loop
            // could take the same job for a new one.
            mRenderJob = nullptr;
            // Released while the job runs, so that its work never holds the mutex, and taken again
            // before the done flag is set.
            lock.unlock();
            job();
            lock.lock();
            mRenderJobDone = true;
            mRenderWake.notify_all();
        }
        else if (mRenderStop)
        {
            // Reached only with no job waiting, so a job already handed over is run before the
            // thread ends.
            return;
        }
    }
}

namespace
{
/** Whether the wrapper would load from this bundle as it stands: owned by us or root, and no
    folder up to the bundle's, nor the module, writable by others. */
bool HasTrustedModes(const std::filesystem::path& bundle)
{
    // The parents of this path are the platform folder and then Contents, which gives the loop its
    // four paths together with the bundle itself.
    const std::filesystem::path module = bundle / "Contents/x86_64-linux/veltrane_vst3.so";
    for (const std::filesystem::path& part :
         {module, module.parent_path(), module.parent_path().parent_path(), bundle})
    {
        struct stat status
        {
        };

        // A path that cannot be read counts as a refusal, for example when the module is absent.
        // Mode 0755 passes, while 0775 fails on the group's write bit.
        if (::stat(part.c_str(), &status) != 0 ||
            (status.st_uid != ::geteuid() && status.st_uid != 0) ||
            (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        {
            return false;
        }
    }
    return true;
}
} // namespace

AaxTestHome::AaxTestHome(const std::string& bundle)
{
    namespace fs = std::filesystem;
    // Kept in a modifiable string because mkdtemp replaces the six X characters in place with the
    // name it made.
    std::string pattern = (fs::temp_directory_path() / "veltrane-aax-home-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        // Leaves mPath empty, which tells the destructor that HOME was not changed and nothing has
        // to be removed.
        return;
    }
    mPath = pattern;
    if (const char* home = std::getenv("HOME"))
    {
        // Separates an unset HOME from an empty one, so the destructor can unset it again. The
        // value is copied because setenv may invalidate the pointer from getenv.
        mHadHome = true;
        mOldHome = home;
    }
    ::setenv("HOME", mPath.c_str(), 1);
    if (bundle.empty())
    {
        return;
    }
    // Absolute and free of links, so the symlink made below does not depend on the working
    // directory.
    const fs::path source = fs::canonical(bundle);
    const fs::path target = fs::path(mPath) / ".vst3" / "veltrane_vst3.vst3";
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (HasTrustedModes(source))
    {
        fs::create_directory_symlink(source, target, error);
    }
    else
    {
        mCopied = true;
        fs::copy(source, target, fs::copy_options::recursive, error);
        // The walk visits what lies inside target but not target itself, which is why the bundle
        // folder gets its own chmod afterwards. Files get 0755 as well as folders.
        for (auto it = fs::recursive_directory_iterator(target, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error))
        {
            ::chmod(it->path().c_str(), 0755);
        }
        ::chmod(target.c_str(), 0755);
    }
    if (!error)
    {
        mInstalled = target.string();
    }
}

AaxTestHome::~AaxTestHome()
{
    if (mPath.empty())
    {
        return;
    }
    if (mHadHome)
    {
        ::setenv("HOME", mOldHome.c_str(), 1);
    }
    else
    {
        ::unsetenv("HOME");
    }
    std::error_code error;
    // Removes a symlink itself without following it, so a linked bundle in the build tree remains.
    // A filesystem failure goes into error instead of being thrown from the destructor.
    std::filesystem::remove_all(mPath, error);
}
} // namespace Kestavo::TestSupport
