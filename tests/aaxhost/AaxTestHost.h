#pragma once

#include "aax/AAX.h"
#include "aax/AAX_Exports.h"
#include "aax/AAX_IController.h"
#include "aax/AAX_IDescription.h"
#include "aax/AAX_IEffectGUI.h"
#include "aax/AAX_IEffectParameters.h"
#include "aax/AAX_IHostServices.h"
#include "aax/AAX_IMIDINode.h"
#include "aax/AAX_IViewContainer.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Kestavo::TestSupport
{
/** One failed condition the module reported to the host services. */
struct AaxAssertion
{
    std::string mFile;
    int32_t mLine = 0;
    std::string mCondition;
};

/** Answers the description's host objects give, to test the module against host faults. */
struct AaxHostFaults
{
    bool mNoEffectDescriptor = false;
    bool mNoComponentDescriptor = false;
    bool mNoPropertyMap = false;
    AAX_Result mAddComponentResult = AAX_SUCCESS;
    AAX_Result mAddEffectResult = AAX_SUCCESS;
};

/** A transport whose answers the test sets. */
struct AaxTestTransport : AAX_ITransport
{
    AAX_Result GetCurrentTempo(double* tempo) const override;
    AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override;
    AAX_Result IsTransportPlaying(bool* playing) const override;
    AAX_Result GetCurrentNativeSampleLocation(int64_t* sampleLocation) const override;
    AAX_Result GetCurrentTickPosition(int64_t* ticks) const override;
    AAX_Result GetCustomTickPosition(int64_t* ticks, int64_t sampleLocation) const override;

    double mTempo = 120.0;
    int32_t mNumerator = 4;
    int32_t mDenominator = 4;
    bool mPlaying = false;
    int64_t mSampleLocation = 0;
    int64_t mTicks = 0;
};

/**
 * A MIDI node: the packets the test gives for the next render call, and those the module posts
 * (kept up to kPostedCapacity without allocating on the render thread).
 */
struct AaxTestMidiNode : AAX_IMIDINode
{
    static constexpr size_t kPostedCapacity = 1024;

    AaxTestMidiNode();
    AAX_CMidiStream* GetNodeBuffer() override;
    AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) override;

    AAX_ITransport* GetTransport() override { return mTransport; }

    /** Sets the packets of the next render calls. @thread test thread, between renders */
    void SetPackets(std::vector<AAX_CMidiPacket> packets);

    std::vector<AAX_CMidiPacket> mPackets;
    std::vector<AAX_CMidiPacket> mPosted;
    AAX_CMidiStream mStream{};
    AAX_ITransport* mTransport = nullptr;
};

/** A view container for an X11 window id; records the mouse gestures and size requests, which
    the plug-in's editor makes from its own message thread. */
struct AaxTestViewContainer : AAX_IViewContainer
{
    /** A copy of the calls recorded so far. @thread any */
    std::vector<std::string> Calls() const;

    int32_t GetType() override { return mType; }

    void* GetPtr() override { return mPtr; }

    AAX_Result GetModifiers(uint32_t* modifiers) override;
    AAX_Result SetViewSize(AAX_Point& size) override;
    AAX_Result HandleParameterMouseDown(const char* parameterID, uint32_t modifiers) override;
    AAX_Result HandleParameterMouseDrag(const char* parameterID, uint32_t modifiers) override;
    AAX_Result HandleParameterMouseUp(const char* parameterID, uint32_t modifiers) override;

    int32_t mType = AAX_eViewContainer_Type_X11Window;
    void* mPtr = nullptr;
    std::atomic<uint32_t> mModifiers{0};
    mutable std::mutex mMutex;
    std::vector<std::string> mCalls;
};

/** An instance's stem formats, read by the parameters object while it initialises. */
struct AaxInstanceOptions
{
    AAX_EStemFormat mInput = AAX_eStemFormat_Stereo;
    AAX_EStemFormat mOutput = AAX_eStemFormat_Stereo;
};

/**
 * The host's view of one instance: its two objects, its controller and the algorithm context
 * with every block it points to. Audio buffers hold two channels of kMaxFrames. Value requests
 * of the plug-in are recorded and wait until ConfirmRequests, as a host confirms them on its own
 * time; chunks are saved into and restored from the host's own records.
 */
struct AaxTestInstance : AAX_IController
{
    /** One parameter as the host lists it. */
    struct ParameterInfo
    {
        std::string mIdentifier;
        std::string mName;
        int32_t mSteps = 0;
        double mValue = 0.0;
    };

    static constexpr int32_t kMaxFrames = 4096;
    static constexpr int32_t kFieldCount = 11;

    AAX_Result GetSampleRate(float* sampleRate) const override;
    AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const override;
    AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const override;
    AAX_Result SetSignalLatency(int32_t frames) override;
    AAX_Result PostPacket(AAX_CFieldIndex field, const void* data, uint32_t size) override;
    AAX_Result SetParameterNormalizedValue(const char* parameterID, double value) override;
    AAX_Result TouchParameter(const char* parameterID) override;
    AAX_Result ReleaseParameter(const char* parameterID) override;

    /** Sends every pending value request back as the host's confirmation; gives how many. */
    size_t ConfirmRequests();

    /** A copy of the value requests made so far, confirmed or not. */
    std::vector<std::pair<std::string, double>> Requests() const;

    std::vector<ParameterInfo> Parameters() const;

    /** The identifier of the parameter named `name`; empty when none is. */
    std::string FindParameter(const std::string& name) const;

    /** The chunk's record as GetChunkSize sized it and GetChunk wrote it; empty on failure. */
    std::vector<char> SaveChunk(AAX_CTypeID chunkID, AAX_Result* result = nullptr) const;

    AAX_Result RestoreChunk(AAX_CTypeID chunkID, const std::vector<char>& record);

    AAX_IEffectParameters* mParameters = nullptr;
    AAX_IEffectGUI* mGui = nullptr;
    AaxInstanceOptions mOptions;
    mutable std::mutex mRequestMutex;
    std::vector<std::pair<std::string, double>> mRequests;
    size_t mConfirmed = 0;
    float mSampleRate = 48000.0f;
    int32_t mLatency = 0;
    int32_t mBypass = 0;
    int32_t mBufferLength = 0;
    std::array<std::vector<float>, 2> mInputs{std::vector<float>(kMaxFrames),
                                              std::vector<float>(kMaxFrames)};
    std::array<std::vector<float>, 2> mOutputs{std::vector<float>(kMaxFrames),
                                               std::vector<float>(kMaxFrames)};
    std::array<float*, 2> mInputPointers{};
    std::array<float*, 2> mOutputPointers{};
    /** The private blocks of fields 7, 9 and 10, 8 bytes each. */
    alignas(8) std::array<std::array<unsigned char, 8>, 3> mPrivateBlocks{};
    /** The context the render callback receives, field by field. */
    std::array<void*, kFieldCount> mContext{};
    AaxTestTransport mTransport;
    /** Fields 2, 3 and 4: local input, local output and transport. */
    AaxTestMidiNode mMidiInput;
    AaxTestMidiNode mMidiOutput;
    AaxTestMidiNode mTransportNode;
};

/**
 * $HOME pointed at a fresh temporary folder while it lives (restored and removed after). Given a
 * built bundle, it installs it in that home's ".vst3" as a user would: by a link, or, where the
 * build tree's modes would be refused (a folder writable by its group), by a copy with 0755
 * folders. @thread test thread, before instances are made
 */
class AaxTestHome
{
public:
    explicit AaxTestHome(const std::string& bundle = {});
    ~AaxTestHome();

    AaxTestHome(const AaxTestHome&) = delete;
    AaxTestHome& operator=(const AaxTestHome&) = delete;

    const std::string& Path() const { return mPath; }

    /** The installed bundle's path in the home; empty when none was given or it failed. */
    const std::string& Installed() const { return mInstalled; }

    bool Copied() const { return mCopied; }

private:
    std::string mPath;
    std::string mInstalled;
    bool mCopied = false;
    bool mHadHome = false;
    std::string mOldHome;
};

/**
 * Opens corvenna.so (dlopen RTLD_NOW | RTLD_LOCAL) and plays an AAX host to it. Every description
 * call is recorded in order as one text ("AddAudioIn 5", "AddProperty 11 1265857654", ...).
 * Instances are made through procedures 0 and 1 of the last description; batches render on the
 * host's own render thread. @thread test thread
 */
class AaxTestHost : private AAX_IHostServices
{
public:
    explicit AaxTestHost(std::string modulePath);
    ~AaxTestHost();

    AaxTestHost(const AaxTestHost&) = delete;
    AaxTestHost& operator=(const AaxTestHost&) = delete;

    /** dlopen and dlsym of the seven entry points; false with the reason in `error`. */
    bool Open(std::string& error);

    /** ACFStartup, with this host's services or none. */
    AAX_Result Startup(bool withHostServices);
    AAX_Result Shutdown();
    /** ACFCanUnloadNow's answer: 1 or 0, -1 when the call failed. */
    int32_t CanUnloadNow();
    uint64_t SdkVersion();

    /** ACFRegisterPlugin into a fresh collection; Calls() then holds what it recorded. */
    AAX_Result Describe(const AaxHostFaults& faults = {});

    const std::vector<std::string>& Calls() const { return mCalls; }

    std::vector<AaxAssertion> Assertions() const;

    /** Made from procedures 0 and 1 and initialised; its private blocks reset. */
    AaxTestInstance& CreateInstance(const AaxInstanceOptions& options = {});
    void DestroyInstances();

    /** Whether the last description registered a render callback. */
    bool HasProcessProc() const { return mProcess != nullptr; }

    /** Runs `job` on the render thread and waits for it. */
    void RunOnRenderThread(const std::function<void()>& job);

    /** Sets the frame count and lines the instances' contexts up for ProcessPrepared. */
    void PrepareBatch(const std::vector<AaxTestInstance*>& instances, int32_t frames);

    /** The render callback over the prepared batch, on the calling thread; allocates nothing. */
    void ProcessPrepared();

    /** PrepareBatch, then ProcessPrepared on the render thread. */
    void Render(const std::vector<AaxTestInstance*>& instances, int32_t frames);

    void* GetSymbol(const char* name) const;

private:
    class Collection;
    class EffectDescriptor;
    class ComponentDescriptor;
    class PropertyMap;

    AAX_Result HandleAssertFailure(const char* file, int32_t line, const char* condition) override;
    void RenderLoop();

    std::string mModulePath;
    void* mHandle = nullptr;
    ACFStartupProc mStartup = nullptr;
    ACFShutdownProc mShutdown = nullptr;
    ACFGetSDKVersionProc mGetSdkVersion = nullptr;
    ACFCanUnloadNowProc mCanUnloadNow = nullptr;
    ACFRegisterPluginProc mRegisterPlugin = nullptr;

    std::vector<std::string> mCalls;
    mutable std::mutex mAssertionMutex;
    std::vector<AaxAssertion> mAssertions;
    std::unique_ptr<Collection> mCollection;
    AAX_CProcessProc mProcess = nullptr;
    AAX_CreateEffectParametersProc mCreateParameters = nullptr;
    AAX_CreateEffectGUIProc mCreateGui = nullptr;
    std::vector<std::unique_ptr<AaxTestInstance>> mInstances;
    std::vector<void*> mBatch;

    std::mutex mRenderMutex;
    std::condition_variable mRenderWake;
    std::function<void()> mRenderJob;
    bool mRenderJobDone = false;
    bool mRenderStop = false;
    std::thread mRenderThread;
};
} // namespace Kestavo::TestSupport
