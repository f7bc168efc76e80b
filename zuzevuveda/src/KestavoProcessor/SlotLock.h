#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace Kestavo::ZuzevuvEda
{
/**
 * The lock the audio thread and the other threads share over one processor slot's places.
 * Values: 0 free, 1 held by the audio thread, 2 held by a non-audio thread. The audio side never
 * waits: it skips the slot for the block when a non-audio thread asked for it or holds it. The
 * non-audio side announces itself, then retries every millisecond until the audio thread lets
 * go, which it does at the end of the block at the latest.
 *
 * A non-audio holder must never wait for the audio thread while it holds the lock: the audio
 * thread skips the slot until it is released. The lock is not recursive.
 */
class SlotLock
{
public:
    static constexpr std::int32_t kFree = 0;
    static constexpr std::int32_t kAudio = 1;
    static constexpr std::int32_t kOther = 2;

    /** Takes the lock for this block unless anybody else has or wants it. @thread audio */
    bool TryLockFromAudio() noexcept
    {
        if (mRequests.load() != 0)
        {
            return false;
        }
        std::int32_t expected = kFree;
        return mValue.compare_exchange_strong(expected, kAudio);
    }

    /** Releases an audio hold; a non-audio hold is never touched. @thread audio */
    void UnlockFromAudio() noexcept
    {
        std::int32_t expected = kAudio;
        mValue.compare_exchange_strong(expected, kFree);
    }

    /**
     * Waits (1 ms sleeps) until the audio thread lets go, then holds the lock. While it waits
     * the audio thread skips the slot. @thread message or the preset loader's thread
     */
    void LockFromUI()
    {
        // A count, not a flag: two waiting threads keep the audio thread away until both got in.
        mRequests.fetch_add(1);
        std::int32_t expected = kFree;
        while (!mValue.compare_exchange_strong(expected, kOther))
        {
            expected = kFree;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        mRequests.fetch_sub(1);
    }

    /** Releases a non-audio hold; an audio hold is never touched. @thread message or loader */
    void UnlockFromUI() noexcept
    {
        std::int32_t expected = kOther;
        mValue.compare_exchange_strong(expected, kFree);
    }

    /** Takes the lock without waiting; false when it is held. @thread message or loader */
    bool TryLockFromUI() noexcept
    {
        std::int32_t expected = kFree;
        return mValue.compare_exchange_strong(expected, kOther);
    }

    std::int32_t GetValue() const noexcept { return mValue.load(); }

    bool IsRequested() const noexcept { return mRequests.load() != 0; }

private:
    std::atomic<std::int32_t> mValue{kFree};
    std::atomic<std::uint32_t> mRequests{0};
};

/** Holds a slot lock from a non-audio thread for a scope. */
class ScopedSlotLock
{
public:
    explicit ScopedSlotLock(SlotLock& lock)
        : mLock(lock)
    {
        mLock.LockFromUI();
    }

    ~ScopedSlotLock() { mLock.UnlockFromUI(); }

    ScopedSlotLock(const ScopedSlotLock&) = delete;
    ScopedSlotLock& operator=(const ScopedSlotLock&) = delete;

private:
    SlotLock& mLock;
};
} // namespace Kestavo::ZuzevuvEda
