#include "ZipLog.h"

#include <iostream>
#include <stdexcept>

namespace Kestavo::zip::ZipLog
{

void Log(const char* category, int level, const std::string& text)
{
    std::clog << category << " " << level << " " << text << "\n";
}

void LogWithLocation(const char* category, int level, const std::string& text, const char* file,
                     int line, const char* function)
{
    std::clog << category << " " << level << " " << file << ":" << line << " [" << function << "] "
              << text << "\n";
}

void Fail(const std::string& message, const char* file, int line)
{
    Log("common", kError, message);
    throw std::runtime_error(message + "(" + file + ":" + std::to_string(line) + ")");
}

} // namespace Kestavo::zip::ZipLog
