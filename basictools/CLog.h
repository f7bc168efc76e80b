#pragma once

#include "CSingleton.h"
#include "ILogListener.h"
#include "LogCategoryTable.h"
#include "LogConfig.h"
#include "LogLevel.h"

#include <atomic>
#include <cstdint>
#include <locale>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>

namespace Kestavo
{
/**
 * The process-wide logger. Off until "log.conf" asks for a log file (standard output is then
 * redirected into it) or for `LogInRelease` (lines go to standard output, coloured).
 *
 * Callers test IsEnabled before building a message; Log does it for them:
 *     CLog::Log("gui", LogLevel::Error, "Widget::Create: unknown kind ", kind);
 *
 * IsEnabled, Log and WriteStream take no lock and may be called from any thread, the audio thread
 * included; while logging is off IsEnabled is one relaxed atomic load.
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

    /** Formats the stream's text into one line and writes it. @thread any */
    void WriteStream(std::string_view category, LogLevel level, const std::ostringstream& stream);

    /** Writes one already-built message as a line. @thread any */
    void WriteText(std::string_view category, LogLevel level, std::string_view text);

    /**
     * Reads a "log.conf" file and installs it; `outputOverride`, when not empty, replaces the
     * output file name. The caller holds GetMutex().
     * @thread message
     */
    void InitLog(const std::string& confPath, const std::string& outputOverride, bool reportMissing);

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

    /** Logs "Condition failed  => ..." in the category at Error when enabled. */
    static void CheckCondition(const char* condition, int line, const char* file,
                               std::string_view category);

    /** The editor's log view; null to remove. Not owned. @thread message */
    void SetListener(ILogListener* listener) { mListener.store(listener); }

    ILogListener* GetListener() const { return mListener.load(); }

    /**
     * Installs a message sink (null removes it). While a sink is installed every category is
     * enabled from `minLevel` up to Error, even with logging otherwise off, and each message goes
     * to the sink as well. Levels Except and Assert keep following the configuration, so a sink
     * does not make CLog::Assert throw. Not owned; meant for tests (see tests/support/LogCapture.h).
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

    /** The configuration installed by the last successful InitLog (without categories changes). */
    LogConfig GetConfig() const;

    /** The path of the open output file, or empty. */
    std::string GetOutputPath() const;

private:
    friend class CSingleton<CLog>;
    CLog();

    void OpenOutput(const std::string& name, bool extended, int32_t rotation);
    void CloseOutput();
    void UpdateActive();

    static inline std::atomic<bool> sActive{false};
    static inline std::atomic<bool> sExpandOutputFileVariables{false};

    std::atomic<ILogListener*> mListener{nullptr};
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

#define KESTAVO_CHECK(condition, category)                                                         \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
        {                                                                                          \
            Kestavo::CLog::CheckCondition(#condition, __LINE__, __FILE_NAME__, category);          \
        }                                                                                          \
    } while (false)
