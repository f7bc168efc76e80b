#pragma once

#include "CLog.h"

#include <string_view>

namespace Kestavo::Corvenna
{
/** Logs "file:line [function] " + message, the function without its qualification. */
void LogLocated(std::string_view category, LogLevel level, const char* file, int line,
                std::string_view function, std::string_view message);
} // namespace Kestavo::Corvenna

#define CORVENNA_LOG_LOCATED(category, level, function, message)                                   \
    Kestavo::Corvenna::LogLocated((category), (level), __FILE_NAME__, __LINE__, (function),        \
                                  (message))
