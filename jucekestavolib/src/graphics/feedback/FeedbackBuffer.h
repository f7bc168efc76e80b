#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Kestavo::JuceKestavoLib
{
/**
 * A single-producer single-consumer ring of float samples: the audio thread pushes each block's
 * feedback samples, a display on the message thread reads them. Holds at most capacity - 1
 * samples; what does not fit is dropped by the writer. Neither side locks or allocates.
 */
class FeedbackBuffer
{
public:
    /** Allocates `capacity` cells (at least 1). @thread message */
    explicit FeedbackBuffer(std::size_t capacity);

    /** Drains what is left, then frees the cells. @thread message */
    ~FeedbackBuffer();

    FeedbackBuffer(const FeedbackBuffer&) = delete;
    FeedbackBuffer& operator=(const FeedbackBuffer&) = delete;

    /** Copies as many of the n samples as there is room for; returns how many. @thread audio */
    std::size_t Push(const float* samples, std::size_t n) noexcept;

    /** Copies up to n available samples out; returns how many. @thread message */
    std::size_t Read(float* destination, std::size_t n) noexcept;

    /** Drops every available sample (the reader's side of the ring); returns how many.
        @thread message */
    std::size_t Discard() noexcept;

    /** Samples the reader can take now. @thread any */
    std::size_t GetAvailable() const noexcept;

    /** Cells the writer can fill now. @thread any */
    std::size_t GetFreeRoom() const noexcept;

    std::size_t GetCapacity() const noexcept { return mCapacity; }

private:
    alignas(64) std::atomic<std::uint64_t> mWrite{0};
    alignas(64) std::atomic<std::uint64_t> mRead{0};
    alignas(64) const std::size_t mCapacity;
    std::unique_ptr<float[]> mData;
};
} // namespace Kestavo::JuceKestavoLib
