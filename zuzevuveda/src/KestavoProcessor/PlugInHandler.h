#pragma once

#include "KestavoProcessor/RealtimeLogLine.h"
#include "KestavoProcessor/Rebufferizer.h"
#include "KestavoProcessorContract.h"
#include "Params/ParameterDescriptors.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
class IPerformanceManager;

/**
 * Wraps one DSP engine for the rest of the plug-in: owns the processor, answers its log and dump
 * requests, learns its parameters, keeps a copy of its Info record, negotiates the engine block
 * at processing set-up, converts normalized values to engine values and back, and runs each host
 * block through the engine's process call for its Info version (through the rebufferizer from
 * version 2 on).
 *
 * Construction, Initialize, SetUpProcessing, SetStandaloneBlockSize, Terminate and destruction
 * run on the message thread while the slot does not process; Process, SetParameterNow,
 * UpdateLoadingState, CreateParameterPacket and the scaling run on the thread that processes the
 * slot and read only what initialisation fixed.
 */
class PlugInHandler : public Processor::IProcessorHandler
{
public:
    using ParameterInfoMap = std::unordered_map<std::int32_t, Processor::ParameterInfo>;
    using ParameterIdMap = std::unordered_map<std::string, std::int32_t>;
    using SharedParameterMap = std::unordered_map<std::int32_t, std::int32_t>;

    /** Engine blocks of this size or more are refused. */
    static constexpr std::uint32_t kMaxBlockSize = 4096;
    /** Frames of each feedback buffer. */
    static constexpr std::uint32_t kFeedbackFrames = 4096;

    /** With a factory, creates the processor at once. @thread message */
    PlugInHandler(std::string name, std::int32_t instrumentId,
                  Processor::IProcessorFactory* factory, IPerformanceManager* performanceManager);
    ~PlugInHandler() override;

    PlugInHandler(const PlugInHandler&) = delete;
    PlugInHandler& operator=(const PlugInHandler&) = delete;

    /** The engine's text, unchanged, in the category "external". @thread any */
    void LogMessage(const char* text, std::int32_t level) override;
    /** Writes the bytes to "<time>.dumplog" in the per-user data folder. @thread any */
    void DumpData(const void* data, std::size_t length) override;

    virtual void ResetRebuffering();
    virtual bool Initialize(bool forceInfoVersion1);
    virtual const ParameterInfoMap& GetParameterInfoMap(std::int32_t processorInstance) const;
    /** @thread audio */
    virtual bool Process(Processor::KestavoProcessData* data) noexcept;
    /**
     * Takes a host block of `frames` that brings the engine nothing, without calling it, when
     * the engine's own record says it rests and the rebufferizer can skip the block
     * (Rebufferizer::SkipRestingBlock); false otherwise, and always with a pre-processor playing.
     * @thread audio
     */
    virtual bool SkipRestingBlock(std::int32_t frames) noexcept;
    virtual bool ProcessPreProcessor(Processor::KestavoProcessData* data) noexcept;
    virtual bool SetUpProcessing(const float* sampleRate);
    virtual bool SetStandaloneBlockSize(std::optional<std::uint32_t> frames);
    virtual bool Terminate();
    virtual bool SetParameter(const ParameterDescriptors& descriptor, float value);
    virtual bool GetParameter(std::uint32_t id, float* value);
    virtual bool SetParameterData(std::uint32_t id, const void* data, const std::int32_t* size);
    virtual bool GetParameterData(std::uint32_t id, void* buffer, std::int32_t* size);
    virtual const Processor::Info_V6& GetInfo() const;
    virtual bool IsPreProcessorParameter(std::uint32_t id) const;
    /** Sets the value in the engine at once; true when the id is a transition trigger. */
    virtual bool SetParameterNow(const Processor::ParameterChange& change) noexcept;
    virtual std::optional<std::int32_t> FindPreProcessorParamIdByName(std::string_view name) const;
    virtual void RegisterSharedParameter(std::int32_t preProcessorId, std::int32_t processorId);
    virtual bool IsPreProcessorActive() const;
    virtual std::int32_t GetPreProcessorStepCount(std::uint32_t id) const;
    virtual void SetPreProcessorHandler(PlugInHandler* handler);
    virtual void SetPreProcessorActive(bool active);
    virtual void AddImmediatePreProcessorParameter(std::int32_t id);
    virtual void AddTransitionTriggerParameter(std::int32_t id);
    virtual const SharedParameterMap& GetSharedParameters() const;

    /**
     * Initialises the processor through this handler, learns its parameters into the maps,
     * copies its Info and sets the rebufferizer up. Throws CException when two engine parameters
     * share a name. @thread message
     */
    bool Init(Processor::IProcessor* processor, Rebufferizer& rebufferizer, std::int32_t idOffset,
              bool forceInfoVersion1, ParameterInfoMap& infoMap, ParameterIdMap& idMap);

    /** {engine index, 0, engine value} for a normalized value. @thread audio */
    bool CreateParameterPacket(const ParameterDescriptors& descriptor, float value,
                               Processor::ParameterChange* packet) noexcept;

    /** Normalized value to engine value; identity for continuous parameters. @thread any */
    bool ScaleParamValueToIProcessor(const ParameterDescriptors& descriptor, float value,
                                     std::int32_t engineStepCount, float* engineValue) noexcept;

    /**
     * Engine value back to the normalized value of the descriptor; none when a list parameter's
     * engine value has no item. @thread any
     */
    static std::optional<float> MapEngineValueToParam(const ParameterDescriptors& descriptor,
                                                      float value,
                                                      std::int32_t engineStepCount) noexcept;

    /** Engine value back to the normalized value of the descriptor. @thread any */
    float ScaleIProcessorValueToParam(const ParameterDescriptors& descriptor, float value,
                                      std::int32_t engineStepCount) noexcept;

    std::optional<std::int32_t> FindParamIdByName(std::string_view name) const;
    bool IsTransitionTrigger(std::uint32_t id) const;

    /**
     * The engine's background-loading state (versions 7 and later). When a load ends its time
     * is logged and posted to the performance manager, which reports it from the message thread.
     */
    bool UpdateLoadingState() noexcept;

    /**
     * Clears the destination (positions 0 to 35 zero, rates 44100 and 384000) and copies the
     * engine's record by version: 24, 28 or 32 bytes from GetInfo for versions 2 to 5, 36 from
     * GetInfo_V6 for 6 to 8, 36 and both rates from GetInfo_V9 for 9, else 12 from GetInfo.
     */
    static void CopyProcessorInfo(Processor::IProcessor& processor, std::int32_t version,
                                  Processor::Info_V6* destination);

    /** The engine's own Info record of a version (null when it has none). @thread message */
    static Processor::InfoFields* EngineInfoFields(Processor::IProcessor& processor,
                                                   std::int32_t version);

    Processor::IProcessor* GetProcessor() const { return mProcessor; }

    const std::string& GetName() const { return mName; }

    std::int32_t GetInstrumentId() const { return mInstrumentId; }

    bool IsInitialized() const { return mInitialized; }

    bool AreAllContinuous() const { return mAllContinuous; }

    /** One buffer of kFeedbackFrames per feedback channel, for the process record. */
    float** GetFeedbackBuffers()
    {
        return mFeedbackPointers.empty() ? nullptr : mFeedbackPointers.data();
    }

    const Rebufferizer& GetRebufferizer() const { return mRebufferizer; }

protected:
    Processor::IProcessor* mProcessor = nullptr;
    std::string mName;
    std::int32_t mInstrumentId = 0;
    ParameterInfoMap mParameterInfoMap;
    ParameterIdMap mParameterIdMap;
    bool mAllContinuous = true;
    bool mInitialized = false;
    Processor::Info_V6 mInfo;
    // The engine's live record, read on the audio thread for its rest flag (versions 2 to 9).
    const Processor::InfoFields* mEngineFields = nullptr;
    Rebufferizer mRebufferizer;
    std::vector<std::unique_ptr<float[]>> mFeedbackBuffers;
    std::vector<float*> mFeedbackPointers;
    SharedParameterMap mSharedParameters;
    std::unordered_set<std::int32_t> mTransitionTriggers;
    std::int64_t mLoadStart = 0;
    bool mLoading = false;
    IPerformanceManager* mPerformanceManager = nullptr;

private:
    void WriteBackBlockSize(std::uint32_t blockSize);

    std::string mLoadReportName; // made once: the audio thread reports with it
    RealtimeLogLimiter mPacketLimiter;
    RealtimeLogLimiter mScaleLimiter;
    RealtimeLogLimiter mLoadLimiter;
};
} // namespace Kestavo::ZuzevuvEda
