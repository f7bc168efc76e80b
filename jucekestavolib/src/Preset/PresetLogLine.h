#pragma once

#include "CLog.h"

/// Logs through CLog in the source-location form: "File.cpp:123 [Function] " then the parts.
#define PRESET_LOG_AT(category, level, ...)                                                        \
    ::Kestavo::CLog::Log(category, level, __FILE_NAME__, ":", __LINE__, " [", __func__, "] ",      \
                         __VA_ARGS__)
