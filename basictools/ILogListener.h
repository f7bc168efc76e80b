#pragma once

#include "LogLevel.h"

#include <string>
#include <string_view>

namespace Kestavo
{
/** Receives every formatted log line (newline included); the editor's log view implements it. */
class ILogListener
{
public:
    virtual ~ILogListener() = default;

    /** @thread any: called on the thread that logged, without the logger's mutex. */
    virtual void OnLogLine(const std::string& line) = 0;
};

/**
 * Receives each message before formatting (category, level, text). Installed by test code to
 * capture messages without an output file; see CLog::SetMessageSink.
 */
class ILogMessageSink
{
public:
    virtual ~ILogMessageSink() = default;

    /** @thread any: called on the thread that logged. */
    virtual void OnLogMessage(std::string_view category, LogLevel level, std::string_view text) = 0;
};
} // namespace Kestavo
