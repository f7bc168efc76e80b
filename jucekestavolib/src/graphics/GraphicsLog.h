#pragma once

#include "CLog.h"

// Logs with the location prefix "File.cpp:line [function] " on the given category.
#define KESTAVO_GRAPHICS_LOG(category, level, ...)                                                 \
    Kestavo::CLog::Log((category), (level), __FILE_NAME__, ":", __LINE__, " [", __func__, "] ",    \
                       __VA_ARGS__)
