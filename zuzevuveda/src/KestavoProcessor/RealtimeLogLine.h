#pragma once

#include "LogLevel.h"
#include "RealtimeLogQueue.h"

#include <atomic>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace Kestavo::ZuzevuvEda
{
/**
 * Lets a message through at most once a second; the others are counted, and the next message
 * that passes says how many were held back. Lock-free, so the audio thread and the mixer's slot
 * thread may share one. @thread any
 */
class RealtimeLogLimiter
{
public:
    bool Allow() noexcept;

    /** Messages held back since the last one that passed; resets the count. */
    std::uint32_t TakeSuppressed() noexcept { return mSuppressed.exchange(0); }

private:
    std::atomic<std::int64_t> mNextAllowed{0}; // steady-clock nanoseconds
    std::atomic<std::uint32_t> mSuppressed{0};
};

/**
 * A log line built without allocating: text, integers and floats (C locale) appended into a
 * fixed buffer, cut at the realtime queue's text size, then queued with CLog::LogRealtime.
 * @thread audio
 */
class RealtimeLogLine
{
public:
    template <typename... Parts> void Add(const Parts&... parts) noexcept { (Append(parts), ...); }

    /** Notes how many like messages were held back before this one (nothing for 0). */
    void AddSuppressed(std::uint32_t count) noexcept
    {
        if (count > 0)
        {
            Add(" (", count, " like messages held back)");
        }
    }

    void Send(std::string_view category, LogLevel level) const noexcept;

    std::string_view Text() const noexcept { return {mText, mLength}; }

private:
    void Append(std::string_view text) noexcept;

    void Append(const char* text) noexcept { Append(std::string_view(text)); }

    void Append(char c) noexcept { Append(std::string_view(&c, 1)); }

    void Append(double value) noexcept;

    template <typename Integer>
    requires std::is_integral_v<Integer>

    void Append(Integer value) noexcept
    {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof(digits), value);
        Append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
    }

    void Append(float value) noexcept { Append(static_cast<double>(value)); }

    char mText[RealtimeLogQueue::kTextSize];
    std::size_t mLength = 0;
};
} // namespace Kestavo::ZuzevuvEda
