#pragma once

#include "CLog.h"

// Logs parts prefixed with the source location and the short function name, the form of the MIDI
// configuration's error lines.
#define KESTAVO_MIDI_LOG(category, level, ...)                                                     \
    Kestavo::CLog::Log((category), (level), __FILE_NAME__, ":", __LINE__, " [", __func__, "] ",    \
                       __VA_ARGS__)
