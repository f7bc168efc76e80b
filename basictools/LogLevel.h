#pragma once

#include <cstdint>

namespace Kestavo
{
/** Severity of a log message; the numbers are the ones written in "log.conf" tables and tools. */
enum class LogLevel : int32_t
{
    Debug = 0,
    Info = 1,
    Notice = 2,
    Warning = 3,
    Error = 4,
    Except = 5,
    Assert = 6,
};

inline constexpr int32_t kLogLevelCount = 7;
} // namespace Kestavo

using Kestavo::LogLevel;
