#pragma once

#include "KestavoProcessorContract.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Kestavo::ZuzevuvEda
{
/**
 * A fixed byte area from which the audio thread cuts copies of the data blocks an engine reports,
 * first in first out, and into which the message thread gives them back in the same order once
 * it has delivered them. Keeps the audio thread off the heap for blocks of up to 8192 bytes.
 */
class OutputMessageArena
{
public:
    static constexpr std::size_t kSize = 40961;        // bytes
    static constexpr std::uint64_t kWrapPoint = 32768; // no block starts beyond it
    static constexpr std::size_t kMaxBlock = 8192;

    /** The bytes are left unwritten until WriteBytes. */
    OutputMessageArena();

    OutputMessageArena(const OutputMessageArena&) = delete;
    OutputMessageArena& operator=(const OutputMessageArena&) = delete;

    /**
     * Zero-fills the area, so that the audio thread's copies into it take no page faults.
     * Only while no block is out. @thread message
     */
    void WriteBytes() noexcept;

    /** A block of `size` bytes, or null when it does not fit. @thread audio */
    void* Allocate(std::size_t size) noexcept;

    /**
     * Gives a popped record's data back: arena blocks in push order (std::logic_error "double
     * free" otherwise), heap blocks to the heap ("invalid free" for a record without data). The
     * record is cleared. @thread message
     */
    void Free(Processor::ParameterDataRecord& record);

    /** Where the next arena block to give back must start. @thread message */
    const std::byte* GetExpectedStart() const;

    std::uint64_t GetReadPosition() const { return mRead.load(std::memory_order_acquire); }

    std::uint64_t GetWritePosition() const { return mWrite; }

    const std::byte* GetBase() const { return mBase.get(); }

private:
    std::unique_ptr<std::byte[]> mBase;
    std::atomic<std::uint64_t> mRead{0}; // written by the message thread only
    std::uint64_t mWrite = 0;            // the audio thread's own
};

/** A heap copy of a data block, as the rings carry them when the arena cannot. */
void* AllocateHeapCopy(const void* data, std::size_t size);
void FreeHeapCopy(void* data);
} // namespace Kestavo::ZuzevuvEda
