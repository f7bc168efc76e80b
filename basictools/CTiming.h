#pragma once

#include "LogLevel.h"

#include <chrono>
#include <string>

namespace Kestavo
{
/**
 * Scope timer: when destroyed, and when the log accepts the level in the category, logs
 * "<label> : <elapsed> <unit>", elapsed as a whole number in milliseconds ("ms") or, when
 * `milliseconds` is false, microseconds ("micros"). The first GetElapsed stops the clock: the
 * destructor then logs the time up to that call.
 * @thread any (not on the audio thread: logging formats text)
 */
class CTiming
{
public:
    CTiming(std::string label, std::string category, LogLevel level, bool milliseconds = true);
    virtual ~CTiming();

    CTiming(const CTiming&) = delete;
    CTiming& operator=(const CTiming&) = delete;

    /** "ms" or "micros". */
    virtual std::string GetUnit() const;

    /** Time from construction to the first call of this, in the timer's unit. */
    int64_t GetElapsed() const;

private:
    std::string mLabel;
    std::string mCategory;
    LogLevel mLevel;
    bool mMilliseconds;
    std::chrono::steady_clock::time_point mStart;
    mutable std::chrono::steady_clock::time_point mStop; // the epoch while running
};
} // namespace Kestavo

using Kestavo::CTiming;
