#pragma once

#include "CLog.h"
#include "KestavoProcessor/RealtimeLogLine.h"

// Message-thread lines of the processor host: the source file, line and short function name,
// then the parts.
#define KESTAVO_PROCESS_LOG(category, level, ...)                                                  \
    Kestavo::CLog::Log((category), (level), __FILE_NAME__, ":", __LINE__, " [", __func__, "] ",    \
                       __VA_ARGS__)

// Audio-thread lines with the same prefix: formatted into a fixed buffer and queued for the log
// writer, at most once a second per limiter (a member of the object that reports).
#define KESTAVO_REALTIME_LOG(limiter, category, level, ...)                                        \
    do                                                                                             \
    {                                                                                              \
        if ((limiter).Allow())                                                                     \
        {                                                                                          \
            Kestavo::ZuzevuvEda::RealtimeLogLine kestavoLine;                                      \
            kestavoLine.Add(__FILE_NAME__, ":", __LINE__, " [", __func__, "] ", __VA_ARGS__);      \
            kestavoLine.AddSuppressed((limiter).TakeSuppressed());                                 \
            kestavoLine.Send((category), (level));                                                 \
        }                                                                                          \
    } while (false)

// The same without the location prefix.
#define KESTAVO_REALTIME_LOG_PLAIN(limiter, category, level, ...)                                  \
    do                                                                                             \
    {                                                                                              \
        if ((limiter).Allow())                                                                     \
        {                                                                                          \
            Kestavo::ZuzevuvEda::RealtimeLogLine kestavoLine;                                      \
            kestavoLine.Add(__VA_ARGS__);                                                          \
            kestavoLine.AddSuppressed((limiter).TakeSuppressed());                                 \
            kestavoLine.Send((category), (level));                                                 \
        }                                                                                          \
    } while (false)
