#pragma once

#include "FeedbackBuffer.h"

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
 * The audio thread pushes without the lock: it never runs while the host sets up processing,
 * which is when the rate (and so the ring) changes. Readers take the lock, so a reader never
 * sees a freed ring. Free of JUCE: the processor host links it.
 */
class FeedbackStreamBuffer
{
public:
    FeedbackStreamBuffer() = default;
    ~FeedbackStreamBuffer();

    FeedbackStreamBuffer(const FeedbackStreamBuffer&) = delete;
    FeedbackStreamBuffer& operator=(const FeedbackStreamBuffer&) = delete;

    /** Cells of a ring for that rate: 0.2 s of samples plus one. */
    static std::size_t CapacityForRate(float rate);

    /**
     * A new rate gets a new empty ring (the old one is drained and freed under the lock); the
     * rate already set changes nothing. @thread message, while the slot does not process
     */
    void SetSampleRate(float rate);

    float GetSampleRate() const { return mSampleRate; }

    /** Pushes what fits (nothing before a rate is set); returns how many. @thread audio */
    std::size_t Push(const float* samples, std::size_t n) noexcept;

    /** Reads up to n samples under the lock; returns how many. @thread message */
    std::size_t Read(float* destination, std::size_t n);

    /** Free room of the ring, 0 without one. @thread audio */
    std::size_t GetFreeRoom() const noexcept;

    /** The ring, null before a rate is set; readers hold the lock while they use it. */
    FeedbackBuffer* GetBuffer() const noexcept { return mBuffer.load(std::memory_order_acquire); }

    /** The spin lock readers and SetSampleRate share: 1 ms sleeps while it is taken. */
    void Lock();
    void Unlock();

private:
    std::atomic<std::int32_t> mLock{0};
    std::atomic<FeedbackBuffer*> mBuffer{nullptr};
    float mSampleRate = 0.0f;
};
} // namespace Kestavo::JuceKestavoLib
