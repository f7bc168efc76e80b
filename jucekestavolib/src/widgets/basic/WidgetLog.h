#pragma once

#include "CLog.h"

// A widget report that starts with its source position: "File.cpp:123 [Function] ", then the
// parts; dumped values follow as "\n[LOG] ## " + expression + " = " + value.
#define KESTAVO_WIDGET_LOG(category, level, ...)                                                   \
    Kestavo::CLog::Log((category), (level), __FILE_NAME__, ":", __LINE__, " [", __func__, "] ",    \
                       __VA_ARGS__)

namespace Kestavo::JuceKestavoLib
{
/** The head of one dumped value of a widget report. */
inline constexpr const char* kLogVariable = "\n[LOG] ## ";
} // namespace Kestavo::JuceKestavoLib
