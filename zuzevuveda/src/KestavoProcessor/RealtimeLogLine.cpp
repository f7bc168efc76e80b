/*
 * Limits and builds log lines without allocating. Allow claims the next one-second window with a
 * single compare-exchange, and a line grows piece by piece in a fixed buffer until Send queues it.
 */
#include "KestavoProcessor/RealtimeLogLine.h"

#include "CLog.h"
#include "KestavoProcessor/SteadyClock.h"

#include <algorithm>
#include <cstring>

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr std::int64_t kInterval = 1000000000; // ns between two messages of one limiter

} // namespace

bool RealtimeLogLimiter::Allow() noexcept
{
    const std::int64_t now = SteadyNanoseconds();
    std::int64_t next = mNextAllowed.load(std::memory_order_relaxed);
    // When two threads arrive together, one exchange succeeds and the other fails, so the loser is
    // counted as held back.
    if (now >= next &&
        mNextAllowed.compare_exchange_strong(next, now + kInterval, std::memory_order_relaxed))
    {
        return true;
    }
    mSuppressed.fetch_add(1, std::memory_order_relaxed);
    return false;
}

void RealtimeLogLine::Append(std::string_view text) noexcept
{
    // With 5 bytes left, a text of 9 adds 5 and later ones add 0.
    const std::size_t count = std::min(text.size(), sizeof(mText) - mLength);
    std::memcpy(mText + mLength, text.data(), count);
    mLength += count;
}

void RealtimeLogLine::Append(double value) noexcept
{
    // The shortest round-trip form of a double takes at most 24 characters.
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    Append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void RealtimeLogLine::Send(std::string_view category, LogLevel level) const noexcept
{
    CLog::LogRealtime(category, level, Text());
}
} // namespace Kestavo::ZuzevuvEda
