/*
 * Logs a failure before throwing it, so an exception the caller swallows has still been logged.
 */
#include "ZipLog.h"

#include "CException.h"
#include "CLog.h"

#include <filesystem>

namespace Kestavo::zip::ZipLog
{

// The exception gets `file` without its directories: `src/ZipFile.cpp` becomes `ZipFile.cpp`.
void Fail(const std::string& message, const char* file, int line)
{
    CLog::Log("common", LogLevel::Error, message);
    const std::string fileName = std::filesystem::path(file).filename().string();
    throw CException(message, fileName.c_str(), line);
}

} // namespace Kestavo::zip::ZipLog
