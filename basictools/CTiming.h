#pragma once

#include "LogLevel.h"

#include <chrono>
#include <string>

namespace Kestavo
{
/**
 * Scope timer: when destroyed, and when the log accepts the level in the category, logs
 * "<label> : <elapsed> ms" (or "micros" when `milliseconds` is false), elapsed as a whole number.
 * @thread any (not on the audio thread: logging formats text)
 */
class CTiming
{
public:
    CTiming(std::string label, std::string category, LogLevel level, bool milliseconds = true);
    ~CTiming();

    CTiming(const CTiming&) = delete;
    CTiming& operator=(const CTiming&) = delete;

    /** Elapsed time since construction, in the timer's unit. */
    int64_t GetElapsed() const;

private:
    std::string mLabel;
    std::string mCategory;
    LogLevel mLevel;
    bool mMilliseconds;
    std::chrono::steady_clock::time_point mStart;
};
} // namespace Kestavo

using Kestavo::CTiming;
