#pragma once

#include "LogLevel.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Kestavo
{
/** The settings read from one "log.conf" file, with the defaults of a file that sets nothing. */
struct LogConfig
{
    /** Threshold per category (case-sensitive); the first line naming a category wins. */
    std::map<std::string, LogLevel, std::less<>> mCategories;
    std::string mOutputFile;
    int32_t mRotation = 0;
    bool mExtendedFilename = true;
    bool mLogInRelease = false;
    bool mOutputColors = true;
    bool mCsvFormat = false;
};
} // namespace Kestavo
