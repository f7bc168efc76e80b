#pragma once

#include "CSingleton.h"
#include "ILogListener.h"
#include "LogCategories.h"
#include "LogCategoryTable.h"
#include "LogConfig.h"
#include "LogLevel.h"
#include "RealtimeLogQueue.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <locale>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

namespace Kestavo
{
/**
 * The process-wide logger. Off until "log.conf" asks for a log file (standard output is then
 * redirected into it) or for `LogInRelease` (lines go to standard output, coloured).
 *
 * Callers test IsEnabled before building a message; Log does it for them:
 *     CLog::Log("gui", LogLevel::Error, "Widget::Create: unknown kind ", kind);
 *
 * IsEnabled, Log and WriteStream take no logger lock and may be called from any thread. While
 * logging is off IsEnabled is one relaxed atomic load, so the audio thread may test it; with
 * logging on, Log formats (allocates) and writes through stdio, so the audio thread calls
 * LogRealtime instead.
 */
class CLog : public CSingleton<CLog>
{
public:
    ~CLog() override;

    /** @thread any */
    static bool IsEnabled(std::string_view category, LogLevel level);

    /** Streams every part (text, numbers) in the C locale into one line. @thread any */
    template <typename... Parts>
    static void Log(std::string_view category, LogLevel level, const Parts&... parts)
    {
        if (!IsEnabled(category, level))
        {
            return;
        }
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        (stream << ... << parts);
        GetInstance().WriteStream(category, level, stream);
    }

    /**
     * For the audio thread: queues an already-built text (category cut to 32 bytes, text to 224)
     * without allocating, locking or blocking; a background thread writes it. Nothing happens
     * while logging is off; a full queue drops the message (the drop is reported later).
     * @thread audio
     */
    static void LogRealtime(std::string_view category, LogLevel level,
                            std::string_view text) noexcept;

    /** Writes every queued realtime message now. @thread message */
    void FlushRealtime();

    /**
     * Stops the thread that writes realtime messages (after writing what is queued); called at
     * module teardown so no thread runs this module's code once it is unloaded.
     * @thread message
     */
    void StopRealtimeWriter();

    /** Formats the stream's text into one line and writes it. @thread any */
    void WriteStream(std::string_view category, LogLevel level, const std::ostringstream& stream);

    /** Writes one already-built message as a line. @thread any */
    void WriteText(std::string_view category, LogLevel level, std::string_view text);

    /**
     * Reads a "log.conf" file and installs it; `outputOverride`, when not empty, replaces the
     * output file name. The caller holds GetMutex().
     * @thread message
     */
    void InitLog(const std::string& confPath, const std::string& outputOverride,
                 bool reportMissing);

    /** The mutex that guards configuration changes; InitLog's callers hold it. */
    std::mutex& GetMutex() { return mMutex; }

    /** Sets a category's threshold (adds the category when absent). @thread any */
    void SetCategoryLevel(const std::string& category, LogLevel level);

    /** The threshold table as it is now (present categories only). @thread any */
    std::map<std::string, LogLevel, std::less<>> GetCategoryLevels() const;

    /** Whether the table holds the category; never adds it. @thread any */
    bool HasCategory(std::string_view category) const;

    /** Level of an exact "log.conf" name; any other text is reported and gives Error. */
    static LogLevel LevelFromName(std::string_view name);

    /** "debug", "info", "notice", "warning", "error", "except" or "assert". */
    static const char* LevelName(LogLevel level);

    /**
     * Logs a failed assertion under "internal" (at Error), throws std::logic_error when "internal"
     * is enabled at Except, and returns whether it is enabled at Assert (callers then break).
     */
    static bool Assert(const char* text, int line, const char* file);

    /**
     * As Assert, in the caller's category, with the caller's message on a line of its own after
     * the source position; throws std::logic_error (the condition) when the category is enabled at
     * Except.
     */
    static bool Assert(const char* text, int line, const char* file, std::string_view category,
                       std::string_view message);

    /** Logs "Condition failed  => ..." in the category at Error when enabled. */
    static void CheckCondition(const char* condition, int line, const char* file,
                               std::string_view category);

    /**
     * The editor's log view; null to remove. Not owned. Returns once no call to the listener it
     * replaces is still running on another thread, so the caller may then destroy that listener
     * (it must not be called from inside OnLogLine). @thread any but the audio thread
     */
    void SetListener(ILogListener* listener);

    /** Removes the listener only while it is still the registered one (as SetListener(null)
        does, it waits for the calls in flight); false when another one is registered. */
    bool RemoveListener(ILogListener* listener);

    ILogListener* GetListener() const { return mListener.load(); }

    /**
     * Installs a message sink (null removes it). While a sink is installed every category is
     * enabled from `minLevel` up to Error, even with logging otherwise off, and each message goes
     * to the sink as well. Levels Except and Assert keep following the configuration, so a sink
     * does not make CLog::Assert throw. Not owned; meant for tests (see
     * tests/support/LogCapture.h).
     * @thread any
     */
    void SetMessageSink(ILogMessageSink* sink, LogLevel minLevel = LogLevel::Debug);

    /** Parses a "log.conf" file; reports on standard output as logging does. */
    static LogConfig ParseLogConf(const std::string& path);

    /**
     * Makes ParseLogConf expand one folder variable in `OutputFile` values (the AAX wrapper's
     * logger does; the plug-in's does not). @thread message, before the first InitLog
     */
    static void SetExpandOutputFileVariables(bool expand) { sExpandOutputFileVariables = expand; }

    /**
     * Replaces the text from the first "${" through the first "}" when it is ${DESKTOP_DIR},
     * ${DOWNLOADS_DIR}, ${USER_DIR} or ${CONF_DIR} (the folder of the conf file); any other
     * variable, or a folder that cannot be found, leaves the value unchanged.
     */
    static std::string ExpandOutputFileVariable(const std::string& value,
                                                const std::string& confFolder);

    /** One plain line: "| ms | Ttid | category | level | text\n" with padded columns. */
    std::string FormatLine(std::string_view category, LogLevel level, std::string_view text) const;

    /** One CSV line: ms,tid,category,level,"text" with inner quotes doubled. */
    std::string FormatCsvLine(std::string_view category, LogLevel level,
                              std::string_view text) const;

    /**
     * The file name that OpenOutput would open for these settings (bare names go to the Desktop,
     * rotation advances the counter file, the extended form appends the start time).
     */
    std::string ResolveOutputFileName(std::string name, bool extended, int32_t rotation) const;

    /** Milliseconds since the logger was made. */
    int64_t GetElapsedMilliseconds() const;

    /** Whether the output file is open now. */
    bool IsFileOpen() const { return mFileOpen.load(); }

    /** The configuration in use, categories included. Not while holding GetMutex(). */
    LogConfig GetConfig() const;

    /** The path of the open output file, or empty. Not while holding GetMutex(). */
    std::string GetOutputPath() const;

private:
    friend class CSingleton<CLog>;
    CLog();

    void OpenOutput(const std::string& name, bool extended, int32_t rotation);
    void CloseOutput();
    void UpdateActive();
    void StartDrainThread();
    void StopDrainThread();

    static inline std::atomic<bool> sActive{false};
    static inline std::atomic<bool> sExpandOutputFileVariables{false};

    void CallListener(const std::string& line);
    void WaitForListenerCalls();

    std::atomic<ILogListener*> mListener{nullptr};
    // Calls to the listener in flight, in two halves by the parity of the generation they entered
    // under: a change of listener moves the generation on and waits only for the half that may
    // still hold the previous listener, so threads that keep logging cannot hold it up.
    std::atomic<uint32_t> mListenerGeneration{0};
    std::array<std::atomic<int32_t>, 2> mListenerCalls{};
    std::mutex mListenerChangeMutex;
    std::atomic<ILogMessageSink*> mSink{nullptr};
    std::atomic<int32_t> mSinkLevel{0};
    const uint8_t mCategoryWidth = 11;
    LogConfig mConfig;
    LogCategoryTable mCategories;
    std::atomic<bool> mLogInRelease{false};
    std::atomic<bool> mFileOpen{false};
    std::atomic<bool> mCsvFormat{false};
    std::atomic<bool> mOutputColors{true};
    int mOutputFd = -1;
    int mSavedStdoutFd = -1;
    std::string mOutputPath;
    int64_t mStartTicks = 0;
    mutable std::mutex mMutex;
    RealtimeLogQueue mRealtimeQueue;
    /** Held by the one consumer of mRealtimeQueue. */
    std::mutex mDrainMutex;
    std::mutex mDrainWakeMutex;
    std::condition_variable mDrainWake;
    std::atomic<bool> mDrainStop{false};
    std::thread mDrainThread;
};

/**
 * Called by each controller when it is made: the first live controller finds "log.conf" through
 * Resources and installs it. Pairs with StopLogging.
 * @thread message
 */
void StartLogging();

/** Called by each controller when it goes; the last one releases the logger. @thread message */
void StopLogging();

/** Names the calling thread for debuggers (cut to the system's 15 bytes). @thread any */
void SetCurrentThreadName(const std::string& name);
} // namespace Kestavo

using Kestavo::CLog;

#define KESTAVO_ASSERT(condition)                                                                  \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
        {                                                                                          \
            Kestavo::CLog::Assert(#condition, __LINE__, __FILE_NAME__);                            \
        }                                                                                          \
    } while (false)

#define KESTAVO_ASSERT_MSG(condition, category, message)                                           \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
        {                                                                                          \
            Kestavo::CLog::Assert(#condition, __LINE__, __FILE_NAME__, category, message);         \
        }                                                                                          \
    } while (false)

#define KESTAVO_CHECK(condition, category)                                                         \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
        {                                                                                          \
            Kestavo::CLog::CheckCondition(#condition, __LINE__, __FILE_NAME__, category);          \
        }                                                                                          \
    } while (false)
