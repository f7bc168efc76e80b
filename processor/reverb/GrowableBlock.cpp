#include "reverb/GrowableBlock.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace Kestavo::Processor
{
namespace
{

// Blocks this large (delay lines, filter spectra, resampled models) are mapped from the system
// and unmapped when released: the memory goes back at once instead of waiting in the allocator's
// free lists, where the next block, of another size, may not fit.
constexpr std::size_t kMapThreshold = 256 * 1024;
constexpr std::size_t kPage = 4096;

// Pages brought in per call: the kernel holds the process's address-space lock through a call,
// and another thread that maps or unmaps memory meanwhile (a host loading a module) waits for it.
constexpr std::size_t kPopulateStep = 256 * 1024;

bool IsMapped(std::size_t capacity) noexcept
{
    return capacity >= kMapThreshold;
}

// Makes the pages of [data, data + bytes) resident and writable without writing them; false
// where the kernel cannot (before Linux 5.14, or out of memory).
bool Populate(std::byte* data, std::size_t bytes) noexcept
{
    for (std::size_t done = 0; done < bytes; done += kPopulateStep)
    {
        const std::size_t step = std::min(kPopulateStep, bytes - done);
        if (madvise(data + done, step, MADV_POPULATE_WRITE) != 0)
        {
            return false;
        }
    }
    return true;
}

std::byte* AllocateStorage(std::size_t capacity) noexcept
{
    if (IsMapped(capacity))
    {
        void* data =
            mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return data == MAP_FAILED ? nullptr : static_cast<std::byte*>(data);
    }
    return static_cast<std::byte*>(std::aligned_alloc(GrowableBlock::kAlignment, capacity));
}

void FreeStorage(std::byte* data, std::size_t capacity) noexcept
{
    if (data == nullptr)
    {
        return;
    }
    if (IsMapped(capacity))
    {
        munmap(data, capacity);
        return;
    }
    std::free(data);
}

} // namespace

GrowableBlock::GrowableBlock(std::size_t granule) noexcept
    : mGranule(granule < kAlignment ? kAlignment : granule)
{
}

GrowableBlock::~GrowableBlock()
{
    Release();
}

GrowableBlock::GrowableBlock(GrowableBlock&& other) noexcept
    : mData(std::exchange(other.mData, nullptr))
    , mSize(std::exchange(other.mSize, 0))
    , mCapacity(std::exchange(other.mCapacity, 0))
    , mGranule(other.mGranule)
{
}

GrowableBlock& GrowableBlock::operator=(GrowableBlock&& other) noexcept
{
    if (this != &other)
    {
        Release();
        mData = std::exchange(other.mData, nullptr);
        mSize = std::exchange(other.mSize, 0);
        mCapacity = std::exchange(other.mCapacity, 0);
        mGranule = other.mGranule;
    }
    return *this;
}

std::size_t GrowableBlock::CapacityFor(std::size_t bytes) const noexcept
{
    // Round to whole granules, and to the alignment as aligned_alloc requires.
    std::size_t capacity = (bytes + mGranule - 1) / mGranule * mGranule;
    capacity = (capacity + kAlignment - 1) / kAlignment * kAlignment;
    if (IsMapped(capacity))
    {
        capacity = (capacity + kPage - 1) / kPage * kPage; // whole pages, page-aligned
    }
    return capacity < bytes ? 0 : capacity; // 0: overflow
}

void GrowableBlock::Adopt(std::byte* data, std::size_t capacity, std::size_t bytes) noexcept
{
    FreeStorage(mData, mCapacity);
    mData = data;
    mCapacity = capacity;
    mSize = bytes;
}

bool GrowableBlock::Resize(std::size_t bytes) noexcept
{
    if (bytes <= mCapacity)
    {
        mSize = bytes;
        return true;
    }
    const std::size_t capacity = CapacityFor(bytes);
    std::byte* data = capacity > 0 ? AllocateStorage(capacity) : nullptr;
    if (data == nullptr)
    {
        return false;
    }
    if (mSize > 0)
    {
        std::memcpy(data, mData, mSize);
    }
    Adopt(data, capacity, bytes);
    return true;
}

bool GrowableBlock::ResizeZeroed(std::size_t bytes) noexcept
{
    if (bytes <= mCapacity)
    {
        mSize = bytes;
        if (bytes > 0)
        {
            std::memset(mData, 0, bytes);
        }
        return true;
    }
    const std::size_t capacity = CapacityFor(bytes);
    std::byte* data = capacity > 0 ? AllocateStorage(capacity) : nullptr;
    if (data == nullptr)
    {
        return false;
    }
    // A fresh mapping reads as zeros; populating it for writing makes its pages resident without
    // writing them. Where that fails the bytes are written instead, which brings the pages in as
    // well.
    if (!IsMapped(capacity) || !Populate(data, (bytes + kPage - 1) / kPage * kPage))
    {
        std::memset(data, 0, bytes);
    }
    Adopt(data, capacity, bytes);
    return true;
}

void GrowableBlock::Release() noexcept
{
    FreeStorage(mData, mCapacity);
    mData = nullptr;
    mSize = 0;
    mCapacity = 0;
}

int AllocateStereoFrames(GrowableBlock& storage, int frames) noexcept
{
    const auto capacity = std::bit_ceil(static_cast<unsigned>(frames < 1 ? 1 : frames));
    if (!storage.ResizeZeroed(sizeof(float) * 2 * capacity))
    {
        return 0;
    }
    return static_cast<int>(capacity);
}

} // namespace Kestavo::Processor
