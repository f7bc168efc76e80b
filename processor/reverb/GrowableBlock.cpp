#include "reverb/GrowableBlock.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace Kestavo::Processor
{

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

bool GrowableBlock::Resize(std::size_t bytes) noexcept
{
    if (bytes <= mCapacity)
    {
        mSize = bytes;
        return true;
    }
    // Round to whole granules, and to the alignment as aligned_alloc requires.
    std::size_t capacity = (bytes + mGranule - 1) / mGranule * mGranule;
    capacity = (capacity + kAlignment - 1) / kAlignment * kAlignment;
    if (capacity < bytes)
    {
        return false; // overflow
    }
    auto* data = static_cast<std::byte*>(std::aligned_alloc(kAlignment, capacity));
    if (data == nullptr)
    {
        return false;
    }
    if (mSize > 0)
    {
        std::memcpy(data, mData, mSize);
    }
    std::free(mData);
    mData = data;
    mCapacity = capacity;
    mSize = bytes;
    return true;
}

void GrowableBlock::Release() noexcept
{
    std::free(mData);
    mData = nullptr;
    mSize = 0;
    mCapacity = 0;
}

int AllocateStereoFrames(GrowableBlock& storage, int frames) noexcept
{
    const auto capacity = std::bit_ceil(static_cast<unsigned>(frames < 1 ? 1 : frames));
    if (!storage.Resize(sizeof(float) * 2 * capacity))
    {
        return 0;
    }
    std::memset(storage.Data(), 0, storage.Size());
    return static_cast<int>(capacity);
}

} // namespace Kestavo::Processor
