#pragma once

#include "graphics/feedback/FeedbackBuffer.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
/**
 * One feedback stream of a processor slot: an engine's display signal (oscilloscope trace,
 * envelope follower) carried from the audio thread to the widgets that draw it. The ring holds
 * 0.2 s of samples at the rate it was made for; it exists once a sample rate is set.
 *
 * Readers and SetSampleRate take the spin lock, so a reader never sees a freed ring. The audio
 * thread only tries it: while the message thread holds it the block is dropped, so a ring
 * replacement never races a push even when a host changes the rate while processing. Free of
 * JUCE: the processor host links it.
 */
class FeedbackStreamBuffer
{
public:
    FeedbackStreamBuffer() = default;
    ~FeedbackStreamBuffer();

    FeedbackStreamBuffer(const FeedbackStreamBuffer&) = delete;
    FeedbackStreamBuffer& operator=(const FeedbackStreamBuffer&) = delete;

    /** Rates outside (0, kMaxSampleRate] or not finite are refused. */
    static constexpr float kMaxSampleRate = 1.0e6f;

    /** Cells of a ring for a valid rate: 0.2 s of samples plus one. */
    static std::size_t CapacityForRate(float rate);

    /**
     * A new rate gets a new empty ring (the old one is drained and freed under the lock); the
     * rate already set changes nothing. A rate that is not finite, not above 0 or above
     * kMaxSampleRate is logged and keeps the old ring and rate. @thread message
     */
    void SetSampleRate(float rate);

    float GetSampleRate() const { return mSampleRate; }

    /**
     * Pushes what fits; nothing before a rate is set or while the lock is held elsewhere.
     * Returns how many. @thread audio
     */
    std::size_t Push(const float* samples, std::size_t n) noexcept;

    /** Reads up to n samples under the lock; returns how many. @thread message */
    std::size_t Read(float* destination, std::size_t n);

    /** Samples a Read could take now, under the lock; 0 without a ring. @thread message */
    std::size_t GetAvailable();

    /** Drops every unread sample under the lock (the read position joins the write position);
        returns how many. @thread message */
    std::size_t Discard();

    /** Free room of the ring, 0 without one or while the lock is held elsewhere. @thread audio */
    std::size_t GetFreeRoom() const noexcept;

    /** The ring, null before a rate is set; readers hold the lock while they use it. */
    FeedbackBuffer* GetBuffer() const noexcept { return mBuffer.load(std::memory_order_acquire); }

    /** The spin lock readers and SetSampleRate share: 1 ms sleeps while it is taken. */
    void Lock();
    void Unlock();

private:
    /** One attempt at the lock, never waiting. */
    bool TryLock() const noexcept;
    void Release() const noexcept;

    mutable std::atomic<std::int32_t> mLock{0};
    std::atomic<FeedbackBuffer*> mBuffer{nullptr};
    float mSampleRate = 0.0f;
};
} // namespace Kestavo::JuceKestavoLib
