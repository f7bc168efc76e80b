/*
 * Cuts blocks from one byte area used as a ring and advances the read position as they come back
 * in the same order. Each side moves only its own position, and a block is never split: past
 * kWrapPoint both sides continue at the base.
 */
#include "KestavoProcessor/OutputMessageArena.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
OutputMessageArena::OutputMessageArena()
    : mBase(new std::byte[kSize])
{
}

void OutputMessageArena::WriteBytes() noexcept
{
    std::memset(mBase.get(), 0, kSize);
}

void* OutputMessageArena::Allocate(std::size_t size) noexcept
{
    if (size > kMaxBlock)
    {
        return nullptr;
    }
    const std::uint64_t read = mRead.load(std::memory_order_acquire);
    // Once wrapped, the writer must stay strictly below the reader, since equal positions mean an
    // empty area.
    if (mWrite < read)
    {
        // The writer has wrapped and is behind the reader.
        if (mWrite > kWrapPoint || mWrite + size >= read)
        {
            return nullptr;
        }
        void* block = mBase.get() + mWrite;
        mWrite += size;
        return block;
    }
    // A block may start at 32768 and, at 8192 bytes, end at 40960, still inside the 40961.
    if (mWrite <= kWrapPoint)
    {
        void* block = mBase.get() + mWrite;
        mWrite += size;
        return block;
    }
    if (size < read)
    {
        mWrite = size;
        return mBase.get();
    }
    return nullptr;
}

const std::byte* OutputMessageArena::GetExpectedStart() const
{
    const std::uint64_t read = mRead.load(std::memory_order_acquire);
    return read <= kWrapPoint ? mBase.get() + read : mBase.get();
}

void OutputMessageArena::Free(Processor::ParameterDataRecord& record)
{
    if (record.mData == nullptr)
    {
        throw std::logic_error("invalid free");
    }
    if (record.mInArena != 0)
    {
        const std::uint64_t read = mRead.load(std::memory_order_acquire);
        const auto* start = static_cast<const std::byte*>(record.mData);
        std::uint64_t next = 0;
        // Mirrors GetExpectedStart: a read position of 33000 means that the next block lies at the
        // base.
        if (read <= kWrapPoint && start == mBase.get() + read)
        {
            next = read + record.mSize;
        }
        else if (read > kWrapPoint && start == mBase.get())
        {
            next = record.mSize;
        }
        else
        {
            throw std::logic_error("double free");
        }
        // The release pairs with the acquire in Allocate, so the space is reused only after the
        // reader is done.
        mRead.exchange(next, std::memory_order_acq_rel);
    }
    else
    {
        FreeHeapCopy(record.mData);
    }
    record = Processor::ParameterDataRecord{};
}

void* AllocateHeapCopy(const void* data, std::size_t size)
{
    auto* copy = new std::byte[size > 0 ? size : 1];
    if (size > 0 && data != nullptr)
    {
        std::memcpy(copy, data, size);
    }
    return copy;
}

void FreeHeapCopy(void* data)
{
    delete[] static_cast<std::byte*>(data);
}
} // namespace Kestavo::ZuzevuvEda
