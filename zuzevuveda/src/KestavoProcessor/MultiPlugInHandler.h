#pragma once

#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/RealtimeLogLine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
class PrePlugInHandler;
struct ProcessorFactoryPair;

/**
 * Wraps a main engine together with the plug-in's shared pre-processor (PrePlugInHandler, owned
 * by the slot manager). Ids below the main engine's parameter count are the main engine's; the
 * others are the pre-processor's. While the pre-processor is attached to another engine (this
 * handler is inactive), the values meant for it are kept aside, the last per id, and delivered
 * in one go between its "PresetLoading" 1 and 0 when the handler becomes active; parameters
 * marked to reach the pre-processor during transitions go through at once.
 *
 * The kept values live in storage sized at initialisation, so the audio thread
 * (SetParameterNow, SetParameterData) keeps them without allocating; data blocks are copied
 * into a fixed arena and dropped (logged) when it is full. Threads as PlugInHandler.
 */
class MultiPlugInHandler : public PlugInHandler
{
public:
    /** Bytes of pre-processor data blocks kept while inactive. */
    static constexpr std::size_t kDeferredDataCapacity = 64 * 1024;

    MultiPlugInHandler(std::string name, std::int32_t instrumentId,
                       Processor::IProcessorFactory* factory,
                       IPerformanceManager* performanceManager);
    ~MultiPlugInHandler() override;

    void ResetRebuffering() override;
    bool Initialize(bool forceInfoVersion1) override;
    const ParameterInfoMap& GetParameterInfoMap(std::int32_t processorInstance) const override;
    bool ProcessPreProcessor(Processor::KestavoProcessData* data) noexcept override;
    bool SetUpProcessing(const float* sampleRate) override;
    bool SetStandaloneBlockSize(std::optional<std::uint32_t> frames) override;
    bool Terminate() override;
    bool SetParameter(const ParameterDescriptors& descriptor, float value) override;
    bool GetParameter(std::uint32_t id, float* value) override;
    bool SetParameterData(std::uint32_t id, const void* data, const std::int32_t* size) override;
    bool GetParameterData(std::uint32_t id, void* buffer, std::int32_t* size) override;
    bool IsPreProcessorParameter(std::uint32_t id) const override;
    /** @thread audio */
    bool SetParameterNow(const Processor::ParameterChange& change) noexcept override;
    std::optional<std::int32_t> FindPreProcessorParamIdByName(std::string_view name) const override;
    void RegisterSharedParameter(std::int32_t preProcessorId, std::int32_t processorId) override;
    bool IsPreProcessorActive() const override;
    std::int32_t GetPreProcessorStepCount(std::uint32_t id) const override;
    /** Attaches the shared pre-processor (a PrePlugInHandler, else none). @thread message */
    void SetPreProcessorHandler(PlugInHandler* handler) override;
    /** Activation delivers what was kept, framed by "PresetLoading". @thread message */
    void SetPreProcessorActive(bool active) override;
    void AddImmediatePreProcessorParameter(std::int32_t id) override;
    void AddTransitionTriggerParameter(std::int32_t id) override;
    const SharedParameterMap& GetSharedParameters() const override;

    PrePlugInHandler* GetPreProcessorHandler() const { return mPreProcessor; }

    /** Pre-processor values kept while inactive (tests). */
    std::size_t GetDeferredValueCount() const;

private:
    struct DeferredData
    {
        std::uint32_t mOffset = 0;
        std::int32_t mSize = 0;
        bool mPresent = false;
    };

    bool IsMainId(std::int32_t id) const { return id >= 0 && id < MainCount(); }

    std::int32_t MainCount() const { return static_cast<std::int32_t>(mParameterInfoMap.size()); }

    /** Index of a full pre-processor id in the deferred storage, or none. */
    std::optional<std::size_t> DeferredIndex(std::int32_t id) const noexcept;
    bool IsImmediate(std::int32_t id) const noexcept;
    void DeferValue(std::int32_t id, float value) noexcept;
    void DropDeferredValue(std::int32_t id) noexcept;
    bool DeferData(std::int32_t id, const void* data, std::int32_t size) noexcept;
    void DropDeferredData(std::int32_t id) noexcept;
    bool SendToPreProcessor(const ParameterDescriptors& descriptor, float value);

    PrePlugInHandler* mPreProcessor = nullptr;
    bool mActive = false;
    ParameterInfoMap mEmptyParameterInfoMap;
    std::unordered_set<std::int32_t> mImmediateParameters;
    // Indexed by pre-processor engine index (full id minus its offset).
    std::vector<float> mDeferredValues;
    std::vector<std::uint8_t> mDeferredValuePresent;
    std::vector<DeferredData> mDeferredData;
    std::unique_ptr<std::uint8_t[]> mDeferredDataArena;
    std::size_t mDeferredDataUsed = 0;
    RealtimeLogLimiter mDeferLimiter;
};

/**
 * Makes the handler for an engine of a module: a plain PlugInHandler without a pre-processor
 * factory; otherwise a MultiPlugInHandler attached to the shared pre-processor handler, which the
 * first such call creates (and activates) in `sharedPreProcessor`. The handler is named with the
 * processor factory's name text. @thread message (the caller serialises the shared slot)
 */
std::unique_ptr<PlugInHandler> CreatePlugInHandler(
    const std::string& name, std::int32_t instrumentId, const ProcessorFactoryPair& factories,
    std::unique_ptr<PrePlugInHandler>& sharedPreProcessor, IPerformanceManager* performanceManager);
} // namespace Kestavo::ZuzevuvEda
