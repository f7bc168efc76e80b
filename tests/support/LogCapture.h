#pragma once

#include "CLog.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::TestSupport
{
/** One captured message. */
struct LogLine
{
    std::string mCategory;
    LogLevel mLevel = LogLevel::Debug;
    std::string mText;
};

/**
 * Captures CLog messages while it lives, without any log file or console:
 *
 *     Kestavo::TestSupport::LogCapture capture;               // every category, debug to error
 *     CodeUnderTest();
 *     EXPECT_TRUE(capture.Contains("description", LogLevel::Error, "[CONF] File not found"));
 *
 * While a capture is installed every category is enabled from `minLevel` up to Error (so
 * CLog::IsEnabled is true and messages get formatted); Except and Assert keep following the real
 * configuration, so CLog::Assert logs but does not throw. Only one capture at a time: the newest
 * replaces the sink, and the destructor removes it. Thread-safe: messages may come from any thread.
 */
class LogCapture : private ILogMessageSink
{
public:
    explicit LogCapture(LogLevel minLevel = LogLevel::Debug);
    ~LogCapture() override;

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /** A copy of every message captured so far, in order. */
    std::vector<LogLine> Lines() const;

    /** Whether a message of that category and level contains `fragment`. */
    bool Contains(std::string_view category, LogLevel level, std::string_view fragment) const;

    /** Whether any message, whatever its category and level, contains `fragment`. */
    bool Contains(std::string_view fragment) const;

    /** How many messages contain `fragment`. */
    size_t Count(std::string_view fragment) const;

    /** Every text joined with line feeds, for failure output. */
    std::string Dump() const;

    void Clear();

    /** Delivers the messages a realtime thread logged so far (CLog queues them until a flush),
        so that a capture sees them. */
    static void FlushRealtime() { CLog::GetInstance().FlushRealtime(); }

    /** Called with each message as it is captured, on the thread that logs it (under the
        capture's lock: it must not log itself); empty for none. Set it before the code runs. */
    void SetOnMessage(std::function<void(const LogLine&)> onMessage);

private:
    void OnLogMessage(std::string_view category, LogLevel level, std::string_view text) override;

    mutable std::mutex mMutex;
    std::vector<LogLine> mLines;
    std::function<void(const LogLine&)> mOnMessage;
};
} // namespace Kestavo::TestSupport

namespace Kestavo
{
/** Earlier name of TestSupport; inside a TEST body a bare `Test::` means ::testing::Test. */
namespace Test = TestSupport;
} // namespace Kestavo
