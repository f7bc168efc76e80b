#pragma once

#include "CLog.h"

/** Category of every preset data and file message. */
inline constexpr const char* kPresetLogCategory = "preset";

/** A "preset" line in the source-location form: "File.cpp:123 [Function] " then the parts. */
#define PRESET_LOG_AT(level, ...)                                                                  \
    Kestavo::CLog::Log(kPresetLogCategory, (level), __FILE_NAME__, ":", __LINE__, " [", __func__,  \
                       "] ", __VA_ARGS__)

/** A plain "preset" line. */
#define PRESET_LOG(level, ...) Kestavo::CLog::Log(kPresetLogCategory, (level), __VA_ARGS__)
