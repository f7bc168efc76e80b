/*
 * Guards a replaceable ring with a one-word lock. The message-thread calls wait for the lock,
 * while Push and GetFreeRoom try it once and give 0 if it is taken. Each of them loads the ring
 * pointer after taking the lock and treats null as an empty stream, so calls before the first
 * sample rate are harmless.
 */
#include "graphics/feedback/FeedbackStreamBuffer.h"

#include "CLog.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace Kestavo::JuceKestavoLib
{
FeedbackStreamBuffer::~FeedbackStreamBuffer()
{
    delete mBuffer.exchange(nullptr);
}

std::size_t FeedbackStreamBuffer::CapacityForRate(float rate)
{
    // The product is a number of samples, not a time: 44100 gives 8820, and the added cell, which
    // the ring keeps unused, makes 8821.
    const float seconds = rate * 0.2f;
    return (seconds > 0.0f ? static_cast<std::size_t>(seconds) : 0) + 1;
}

void FeedbackStreamBuffer::Lock()
{
    // The lock is not recursive: a thread that calls this while holding it waits forever.
    while (mLock.exchange(1, std::memory_order_acquire) == 1)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool FeedbackStreamBuffer::TryLock() const noexcept
{
    // The exchange writes 1 even when the lock is taken, which changes nothing; an old value of 0
    // means this call took it.
    return mLock.exchange(1, std::memory_order_acquire) == 0;
}

void FeedbackStreamBuffer::Release() const noexcept
{
    mLock.store(0, std::memory_order_release);
}

void FeedbackStreamBuffer::Unlock()
{
    Release();
}

void FeedbackStreamBuffer::SetSampleRate(float rate)
{
    if (rate == mSampleRate)
    {
        return;
    }
    // NaN gets here because it compares unequal to the rate already set.
    if (!std::isfinite(rate) || rate <= 0.0f || rate > kMaxSampleRate)
    {
        CLog::Log("gui", LogLevel::Error, "[FeedbackStreamBuffer] Refused sample rate ", rate,
                  ", keeping ", mSampleRate);
        return;
    }
    mSampleRate = rate;
    Lock();
    FeedbackBuffer* old =
        mBuffer.exchange(new FeedbackBuffer(CapacityForRate(rate)), std::memory_order_acq_rel);
    // The old ring is deleted before the unlock, when no Push or Read of this class can be inside
    // it.
    delete old;
    Unlock();
}

std::size_t FeedbackStreamBuffer::Push(const float* samples, std::size_t n) noexcept
{
    if (!TryLock())
    {
        return 0;
    }
    FeedbackBuffer* buffer = GetBuffer();
    const std::size_t count = buffer != nullptr ? buffer->Push(samples, n) : 0;
    Release();
    return count;
}

std::size_t FeedbackStreamBuffer::GetFreeRoom() const noexcept
{
    if (!TryLock())
    {
        return 0;
    }
    const FeedbackBuffer* buffer = GetBuffer();
    const std::size_t room = buffer != nullptr ? buffer->GetFreeRoom() : 0;
    Release();
    return room;
}

std::size_t FeedbackStreamBuffer::Read(float* destination, std::size_t n)
{
    Lock();
    FeedbackBuffer* buffer = GetBuffer();
    const std::size_t count = buffer != nullptr ? buffer->Read(destination, n) : 0;
    Unlock();
    return count;
}

std::size_t FeedbackStreamBuffer::GetAvailable()
{
    Lock();
    const FeedbackBuffer* buffer = GetBuffer();
    const std::size_t available = buffer != nullptr ? buffer->GetAvailable() : 0;
    Unlock();
    return available;
}

std::size_t FeedbackStreamBuffer::Discard()
{
    Lock();
    FeedbackBuffer* buffer = GetBuffer();
    const std::size_t dropped = buffer != nullptr ? buffer->Discard() : 0;
    Unlock();
    return dropped;
}
} // namespace Kestavo::JuceKestavoLib
