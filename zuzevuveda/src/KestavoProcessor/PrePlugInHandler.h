#pragma once

#include "KestavoProcessor/PlugInHandler.h"

#include <cstdint>
#include <optional>

namespace Kestavo::ZuzevuvEda
{
/**
 * Wraps the pre-processor engine of a DSP module that offers one: a second engine shared by all
 * engines of the plug-in, whose parameter ids continue the main engine's range. An id is the
 * engine index plus the id offset, which the MultiPlugInHandler that initialises it sets to its
 * main engine's parameter count. Its parameter operations do not check the initialised flag.
 *
 * Threads as PlugInHandler: set-up on the message thread under the slot locks, parameter and
 * process calls on the thread that runs the slots.
 */
class PrePlugInHandler : public PlugInHandler
{
public:
    PrePlugInHandler(std::string name, std::int32_t instrumentId,
                     Processor::IProcessorFactory* factory,
                     IPerformanceManager* performanceManager);

    /** Init with the id offset, then looks "PresetLoading" up. @thread message */
    bool Initialize(bool forceInfoVersion1) override;
    bool ProcessPreProcessor(Processor::KestavoProcessData* data) noexcept override;
    bool SetParameter(const ParameterDescriptors& descriptor, float value) override;
    bool GetParameter(std::uint32_t id, float* value) override;
    bool SetParameterData(std::uint32_t id, const void* data, const std::int32_t* size) override;
    bool GetParameterData(std::uint32_t id, void* buffer, std::int32_t* size) override;
    bool IsPreProcessorParameter(std::uint32_t id) const override;
    /** @thread audio */
    bool SetParameterNow(const Processor::ParameterChange& change) noexcept override;
    std::optional<std::int32_t> FindPreProcessorParamIdByName(std::string_view name) const override;
    std::int32_t GetPreProcessorStepCount(std::uint32_t id) const override;

    /** Sets the engine's parameter of full id `id` (id offset included). @thread any */
    bool SetEngineParameter(std::int32_t id, float value) noexcept;
    bool SetEngineParameterData(std::int32_t id, const void* data, std::int32_t size) noexcept;

    void SetIdOffset(std::int32_t offset) { mIdOffset = offset; }

    std::int32_t GetIdOffset() const { return mIdOffset; }

    std::optional<std::int32_t> GetPresetLoadingId() const { return mPresetLoadingId; }

private:
    std::int32_t mIdOffset = 0;
    std::optional<std::int32_t> mPresetLoadingId;
};
} // namespace Kestavo::ZuzevuvEda
