#pragma once

#include "KestavoProcessor/PlugInHandler.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
/**
 * One engine place of the processor host: the handler that owns the engine and what was last
 * applied to it. Moved, never copied; a moved-from place is empty ({null, -1, true, 0, absent}).
 * Destroying a place destroys its handler and with it the engine, so a place holding an engine
 * is only ever dropped on a non-audio thread (the collector's, usually).
 */
struct PluginSlot
{
    PluginSlot() = default;

    PluginSlot(PluginSlot&& other) noexcept
        : handler(std::move(other.handler))
        , processorId(other.processorId)
        , needsBinding(other.needsBinding)
        , sampleRate(other.sampleRate)
        , maxBlockSize(other.maxBlockSize)
    {
        other.ResetFields();
    }

    /** The place must be empty: an engine it still held would be destroyed here. */
    PluginSlot& operator=(PluginSlot&& other) noexcept
    {
        if (this != &other)
        {
            handler = std::move(other.handler);
            processorId = other.processorId;
            needsBinding = other.needsBinding;
            sampleRate = other.sampleRate;
            maxBlockSize = other.maxBlockSize;
            other.ResetFields();
        }
        return *this;
    }

    PluginSlot(const PluginSlot&) = delete;
    PluginSlot& operator=(const PluginSlot&) = delete;

    bool HasEngine() const noexcept { return handler != nullptr; }

    /** Destroys the engine (if any) and empties the place. @thread message */
    void Clear()
    {
        handler.reset();
        ResetFields();
    }

    /** Exchanges everything with another place; nothing is destroyed. */
    void Swap(PluginSlot& other) noexcept
    {
        std::swap(handler, other.handler);
        std::swap(processorId, other.processorId);
        std::swap(needsBinding, other.needsBinding);
        std::swap(sampleRate, other.sampleRate);
        std::swap(maxBlockSize, other.maxBlockSize);
    }

    std::unique_ptr<PlugInHandler> handler;    // null: the place is empty
    std::int32_t processorId = -1;             // the processor descriptor id of the engine
    bool needsBinding = true;                  // cleared once the parameters are bound
    float sampleRate = 0.0f;                   // Hz last applied to the engine; 0 none
    std::optional<std::uint32_t> maxBlockSize; // the block-size limit last applied

private:
    void ResetFields() noexcept
    {
        processorId = -1;
        needsBinding = true;
        sampleRate = 0.0f;
        maxBlockSize.reset();
    }
};
} // namespace Kestavo::ZuzevuvEda
