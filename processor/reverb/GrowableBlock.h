#pragma once

#include <cstddef>

namespace Kestavo::Processor
{

/**
 * A resizable byte block whose storage grows in whole granules and starts on a 64-byte boundary,
 * so float and SIMD data can live in it directly. Resizing keeps the leading bytes. Allocation
 * failures are reported, never thrown. Large storage is mapped from the system and given back to
 * it when released. Not copyable; moves transfer the storage.
 */
class GrowableBlock
{
public:
    static constexpr std::size_t kAlignment = 64;

    explicit GrowableBlock(std::size_t granule = 4096) noexcept;
    ~GrowableBlock();

    GrowableBlock(GrowableBlock&& other) noexcept;
    GrowableBlock& operator=(GrowableBlock&& other) noexcept;
    GrowableBlock(const GrowableBlock&) = delete;
    GrowableBlock& operator=(const GrowableBlock&) = delete;

    /** Sets the used size; new bytes are left uninitialised. False (block unchanged) when the
        storage cannot grow. */
    bool Resize(std::size_t bytes) noexcept;

    /** Releases the storage; the used size becomes 0. */
    void Release() noexcept;

    std::byte* Data() noexcept { return mData; }

    const std::byte* Data() const noexcept { return mData; }

    template <typename T> T* As() noexcept { return reinterpret_cast<T*>(mData); }

    template <typename T> const T* As() const noexcept { return reinterpret_cast<const T*>(mData); }

    std::size_t Size() const noexcept { return mSize; }

    std::size_t Capacity() const noexcept { return mCapacity; }

private:
    std::byte* mData = nullptr;
    std::size_t mSize = 0;
    std::size_t mCapacity = 0;
    std::size_t mGranule;
};

/** Sizes `storage` for a power-of-two number of stereo float frames, at least `frames` (and at
    least 1), all zero: the left channel first, then the right. Gives that number of frames, or 0
    when the storage cannot grow. */
int AllocateStereoFrames(GrowableBlock& storage, int frames) noexcept;

} // namespace Kestavo::Processor
