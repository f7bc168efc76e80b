#pragma once

#include "KestavoProcessor/OutputMessageArena.h"
#include "KestavoProcessor/SpscRing.h"

namespace Kestavo::ZuzevuvEda
{
/**
 * A slot's ring of engine data blocks on their way to the message thread (512 records) with the
 * arena their copies live in. The audio thread pushes, the message thread pops and frees, in ring
 * order. The ring's cells and the arena are written by WriteCells, which the owner calls before
 * the audio thread may push.
 */
class OutputMessageQueue
{
public:
    static constexpr std::size_t kCapacity = 512;

    /** Brings the cells' and the arena's pages in. @thread message, while the ring is empty */
    void WriteCells() noexcept
    {
        mRing.WriteCells();
        mArena.WriteBytes();
    }

    /** @thread audio */
    bool HasFreeEntry() const noexcept { return mRing.GetFreeRoom() > 0; }

    /** @thread audio */
    bool Push(const Processor::ParameterDataRecord& record) noexcept { return mRing.Push(record); }

    /** @thread audio */
    void* Allocate(std::size_t size) noexcept { return mArena.Allocate(size); }

    /**
     * Pops the oldest record; an arena record that does not start where the arena expects the
     * next block throws std::logic_error "forgot to free" (an earlier one was not given back).
     * @thread message
     */
    bool Pop(Processor::ParameterDataRecord& record);

    /** @thread message */
    void Free(Processor::ParameterDataRecord& record) { mArena.Free(record); }

    /** Pops and frees every record. @thread message */
    void Clear();

    const OutputMessageArena& GetArena() const { return mArena; }

private:
    SpscRing<Processor::ParameterDataRecord, kCapacity, RingCells::Deferred> mRing;
    OutputMessageArena mArena;
};
} // namespace Kestavo::ZuzevuvEda
