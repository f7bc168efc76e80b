#pragma once

#include "CLog.h"

// A report that starts with its source position: "File.cpp:123 [Function] ".
#define KESTAVO_SIGNALS_LOG(category, level, ...)                                                  \
    Kestavo::CLog::Log((category), (level), __FILE_NAME__, ":", __LINE__, " [", __func__, "] ",    \
                       __VA_ARGS__)

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/** Faults of GUI descriptions: names that do not resolve, bad slot texts and argument lists. */
inline constexpr const char* kDescriptionCategory = "description";
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
