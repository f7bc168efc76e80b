#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <xmmintrin.h>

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

    /** Sets the used size with every byte zero and every page of it in memory and writable, so
        that the first write to it takes no page fault; the old bytes are not kept. Storage newly
        mapped from the system is zero already: the kernel brings its pages in with one call
        instead of a fault per page and a second zeroing. False (block unchanged) when the storage
        cannot grow. */
    bool ResizeZeroed(std::size_t bytes) noexcept;

    /** Releases the storage; the used size becomes 0. */
    void Release() noexcept;

    std::byte* Data() noexcept { return mData; }

    const std::byte* Data() const noexcept { return mData; }

    template <typename T> T* As() noexcept { return reinterpret_cast<T*>(mData); }

    template <typename T> const T* As() const noexcept { return reinterpret_cast<const T*>(mData); }

    std::size_t Size() const noexcept { return mSize; }

    std::size_t Capacity() const noexcept { return mCapacity; }

private:
    // The storage for `bytes`, in whole granules (and pages when mapped); 0 on overflow.
    std::size_t CapacityFor(std::size_t bytes) const noexcept;
    // Frees the old storage and takes `data`.
    void Adopt(std::byte* data, std::size_t capacity, std::size_t bytes) noexcept;

    std::byte* mData = nullptr;
    std::size_t mSize = 0;
    std::size_t mCapacity = 0;
    std::size_t mGranule;
};

/** Sizes `storage` for a power-of-two number of stereo float frames, at least `frames` (and at
    least 1), all zero: the left channel first, then the right. Gives that number of frames, or 0
    when the storage cannot grow. */
int AllocateStereoFrames(GrowableBlock& storage, int frames) noexcept;

/** The stereo frame rings' copies, over the one or two runs of storage that n frames of a ring of
    `capacity` (a power of two) frames from absolute index `from` occupy: storage left channel
    `l`, right channel at `l + capacity`. Each is the frame-by-frame loop it replaces, on
    contiguous runs. */
namespace StereoRing
{

/** Calls run(storage offset, buffer offset, count) for each contiguous run. */
template <typename Run> inline void ForEachRun(std::uint64_t from, int n, int capacity, Run run)
{
    if (n <= 0)
    {
        return;
    }
    const auto start = static_cast<int>(from & static_cast<std::uint64_t>(capacity - 1));
    const int first = n < capacity - start ? n : capacity - start;
    run(start, 0, first);
    if (first < n)
    {
        run(0, first, n - first);
    }
}

/** Writes n frames (zeros for null pointers). */
inline void Write(float* l, int capacity, std::uint64_t from, const float* left, const float* right,
                  int n) noexcept
{
    float* r = l + capacity;
    ForEachRun(from, n, capacity,
               [&](int at, int i, int count)
               {
                   const auto bytes = sizeof(float) * static_cast<std::size_t>(count);
                   if (left != nullptr)
                   {
                       std::memcpy(l + at, left + i, bytes);
                   }
                   else
                   {
                       std::memset(l + at, 0, bytes);
                   }
                   if (right != nullptr)
                   {
                       std::memcpy(r + at, right + i, bytes);
                   }
                   else
                   {
                       std::memset(r + at, 0, bytes);
                   }
               });
}

/** Copies n frames out. */
inline void Read(const float* l, int capacity, std::uint64_t from, float* left, float* right,
                 int n) noexcept
{
    const float* r = l + capacity;
    ForEachRun(from, n, capacity,
               [&](int at, int i, int count)
               {
                   const auto bytes = sizeof(float) * static_cast<std::size_t>(count);
                   std::memcpy(left + i, l + at, bytes);
                   std::memcpy(right + i, r + at, bytes);
               });
}

/** Adds n frames into left/right. */
inline void ReadAdd(const float* l, int capacity, std::uint64_t from, float* left, float* right,
                    int n) noexcept
{
    const float* r = l + capacity;
    ForEachRun(from, n, capacity,
               [&](int at, int i, int count)
               {
                   const float* sourceLeft = l + at;
                   const float* sourceRight = r + at;
                   float* targetLeft = left + i;
                   float* targetRight = right + i;
                   // Four lanes of SSE2 (the x86-64 baseline) per step: the same sums.
                   int k = 0;
                   for (; k + 4 <= count; k += 4)
                   {
                       _mm_storeu_ps(targetLeft + k, _mm_add_ps(_mm_loadu_ps(targetLeft + k),
                                                                _mm_loadu_ps(sourceLeft + k)));
                       _mm_storeu_ps(targetRight + k, _mm_add_ps(_mm_loadu_ps(targetRight + k),
                                                                 _mm_loadu_ps(sourceRight + k)));
                   }
                   for (; k < count; ++k)
                   {
                       targetLeft[k] += sourceLeft[k];
                       targetRight[k] += sourceRight[k];
                   }
               });
}

} // namespace StereoRing

} // namespace Kestavo::Processor
