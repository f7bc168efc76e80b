#pragma once

#include <cstdint>
#include <optional>

namespace Kestavo::ZuzevuvEda
{
class PlugInHandler;

/**
 * What the per-block preparation needs of the processor slots: the engine that plays in a slot
 * and the preset-transition kind. The slot manager implements it; the audio thread calls it for
 * slots whose lock it holds, so nothing here may allocate, lock or block.
 */
class IProcessorSlotHost
{
public:
    virtual ~IProcessorSlotHost() = default;

    /** The handler of the slot's playing engine, null when the slot has none. @thread any */
    virtual PlugInHandler* GetPlayingHandler(std::uint32_t slot) noexcept = 0;

    /** The processor id of the slot's playing place (-1 empty); none for a slot the host lacks. */
    virtual std::optional<std::int32_t> GetPlayingProcessorId(std::uint32_t slot) noexcept = 0;

    /** 0 none, 1 switch at the first note, 2 play both, 3 automatic. @thread any */
    virtual std::uint32_t GetTransitionKind() const noexcept = 0;
};
} // namespace Kestavo::ZuzevuvEda
