#pragma once

#include <string>

namespace Kestavo::zip::ZipLog
{

/// Log levels of the system's logger used by the zip container.
constexpr int kDebug = 0;
constexpr int kWarning = 3;
constexpr int kError = 4;

/// Writes one line to the system log under `category`.
void Log(const char* category, int level, const std::string& text);

/// Writes one line in the source-location form: file name, line, function, then the text.
void LogWithLocation(const char* category, int level, const std::string& text, const char* file,
                     int line, const char* function);

/// Logs `message` as an error under "common" and throws it as `CException`.
[[noreturn]] void Fail(const std::string& message, const char* file = __builtin_FILE(),
                       int line = __builtin_LINE());

} // namespace Kestavo::zip::ZipLog
