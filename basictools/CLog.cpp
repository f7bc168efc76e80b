/*
 * Filters messages by category and level and hands them to stdout (or the file it is redirected
 * to), a listener and a sink. LogRealtime only queues; a drain thread empties the queue about
 * every 10 ms through WriteText, which WriteStream uses too. sActive is the quick first test,
 * recomputed by UpdateActive from the file, the release flag and the sink. A generation number
 * with two call counts lets a change of listener or sink wait until calls that may still use the
 * old pointer have ended.
 */
#include "CLog.h"

#include "PathTools.h"
#include "StringTools.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <pthread.h>
#include <stdexcept>
#include <unistd.h>

namespace Kestavo
{
namespace
{
// The order has to match the numeric values of LogLevel: LevelName indexes this table by level,
// and LevelFromName casts the index back.
constexpr std::array<const char*, kLogLevelCount> kLevelNames = {
    "debug", "info", "notice", "warning", "error", "except", "assert"};

/** Longest "log.conf" line; the rest of a longer line is dropped. */
constexpr size_t kMaxConfLineLength = 255;

int64_t NowTicks()
{
    // 100-nanosecond ticks since 1970-01-01.
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void PrintLine(const std::string& text)
{
    std::cout << text << '\n';
    std::cout.flush();
}

int64_t ThreadId()
{
    return static_cast<int64_t>(gettid());
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}
} // namespace

CLog::CLog()
    : mStartTicks(NowTicks())
{
    // Resets error flags left on std::cout, with which it would drop all output.
    std::cout.clear();
}

CLog::~CLog()
{
    // The thread is joined first, then the messages still queued are written while the output is
    // open; CloseOutput comes last because it ends the redirection.
    StopDrainThread();
    FlushRealtime();
    sActive.store(false);
    std::lock_guard<std::mutex> lock(mMutex);
    CloseOutput();
}

void CLog::StartDrainThread()
{
    // Assigning to a std::thread that is still joinable would terminate the process, so a second
    // call does nothing.
    if (mDrainThread.joinable())
    {
        return;
    }
    mDrainStop.store(false);
    mDrainThread = std::thread(
        [this]
        {
            SetCurrentThreadName("LogDrain");
            while (!mDrainStop.load())
            {
                FlushRealtime();
                std::unique_lock<std::mutex> lock(mDrainWakeMutex);
                // LogRealtime does not notify, so the timeout is what picks up new messages; the
                // notification only shortens the wait when the thread is to stop.
                mDrainWake.wait_for(lock, std::chrono::milliseconds(10),
                                    [this] { return mDrainStop.load(); });
            }
        });
}

void CLog::StopDrainThread()
{
    {
        // Setting the flag under the mutex keeps the wake-up from falling between the thread's
        // test of the flag and its wait, where it would be lost.
        std::lock_guard<std::mutex> lock(mDrainWakeMutex);
        mDrainStop.store(true);
    }
    mDrainWake.notify_all();
    // A thread cannot join itself, so a call made on the drain thread only sets the flag.
    if (mDrainThread.joinable() && mDrainThread.get_id() != std::this_thread::get_id())
    {
        mDrainThread.join();
    }
}

void CLog::StopRealtimeWriter()
{
    // The flush picks up messages queued after the thread's last pass.
    StopDrainThread();
    FlushRealtime();
}

namespace
{
/** Stops the realtime writer when this module's statics go (host exit or module unload). */
struct RealtimeWriterGuard
{
    ~RealtimeWriterGuard()
    {
        // The test avoids creating the log at exit only to stop it.
        if (CLog::HasInstance())
        {
            CLog::GetInstance().StopRealtimeWriter();
        }
    }
} gRealtimeWriterGuard;
} // namespace

// Decides on the calling thread whether the message is wanted and then only queues it; formatting
// and output are left to FlushRealtime.
void CLog::LogRealtime(std::string_view category, LogLevel level, std::string_view text) noexcept
{
    // sActive is only set once the instance exists, so GetInstance never creates it here.
    if (!sActive.load(std::memory_order_relaxed))
    {
        return;
    }
    CLog& log = GetInstance();
    // A sink takes the levels from its minimum up to Error. Except and Assert lie above that: they
    // choose how a failed assertion is handled and are not passed on as messages.
    bool enabled = log.mSink.load(std::memory_order_acquire) != nullptr &&
                   level <= LogLevel::Error &&
                   static_cast<int32_t>(level) >= log.mSinkLevel.load(std::memory_order_relaxed);
    if (!enabled && (log.mLogInRelease.load(std::memory_order_relaxed) ||
                     log.mFileOpen.load(std::memory_order_relaxed)))
    {
        enabled = log.mCategories.IsEnabledNoInsert(category, level, LogLevel::Warning);
    }
    if (enabled)
    {
        log.mRealtimeQueue.Push(category, level, text);
    }
}

void CLog::FlushRealtime()
{
    // The drain thread, StopRealtimeWriter and the destructor may all come here; the lock lets one
    // of them empty the queue at a time, which also keeps the messages in order.
    std::lock_guard<std::mutex> lock(mDrainMutex);
    std::string category;
    std::string text;
    LogLevel level = LogLevel::Debug;
    while (mRealtimeQueue.Pop(category, level, text))
    {
        WriteText(category, level, text);
    }
    // Losses are reported after the queue has been emptied, as one line with their number.
    if (const size_t dropped = mRealtimeQueue.TakeDroppedCount(); dropped > 0)
    {
        Log("internal", LogLevel::Warning, "[LOG] ", dropped,
            " realtime log messages dropped: queue full");
    }
}

bool CLog::IsEnabled(std::string_view category, LogLevel level)
{
    if (!sActive.load(std::memory_order_relaxed))
    {
        return false;
    }
    CLog& log = GetInstance();
    const bool configured = log.mLogInRelease.load(std::memory_order_relaxed) ||
                            log.mFileOpen.load(std::memory_order_relaxed);
    // An interested sink is enough, whatever the category's own level; WriteText later keeps such
    // a line off stdout if the category does not want it.
    if (log.mSink.load(std::memory_order_acquire) != nullptr && level <= LogLevel::Error &&
        static_cast<int32_t>(level) >= log.mSinkLevel.load(std::memory_order_relaxed))
    {
        return true;
    }
    // With neither a file nor release logging there is no output for the category levels to
    // govern.
    if (!configured)
    {
        return false;
    }
    return log.mCategories.IsEnabled(category, level, LogLevel::Warning);
}

void CLog::UpdateActive()
{
    // A listener is not among the conditions: set alone, it leaves IsEnabled and LogRealtime
    // turning messages away.
    const bool active = mLogInRelease.load() || mFileOpen.load() || mSink.load() != nullptr;
    // StopDrainThread leaves mDrainStop set, so a later change of configuration does not start the
    // thread again from here while the module is going away.
    if (active && !mDrainStop.load())
    {
        StartDrainThread();
    }
    sActive.store(active);
}

namespace
{
/** Counts a call to the log's listener or sink in flight (see CLog::WaitForListenerCalls). */
class ListenerCall
{
public:
    ListenerCall(const std::atomic<uint32_t>& generation,
                 std::array<std::atomic<int32_t>, 2>& calls)
        : mCalls(calls)
    {
        // Enter the half of the current generation; a change of listener or sink that moved the
        // generation on meanwhile sends the call to the new half (which then sees the new one).
        for (;;)
        {
            mGeneration = generation.load();
            mCalls[mGeneration & 1u].fetch_add(1);
            // The second read closes the gap between reading the generation and counting the call.
            // If 4 was read and 5 is now current, the waiter may already have found slot 0 empty,
            // so the count is taken back and the call enters slot 1.
            if (generation.load() == mGeneration)
            {
                return;
            }
            mCalls[mGeneration & 1u].fetch_sub(1);
        }
    }

    ~ListenerCall() { mCalls[mGeneration & 1u].fetch_sub(1); }

    // A copy would take the same call off the count twice.
    ListenerCall(const ListenerCall&) = delete;
    ListenerCall& operator=(const ListenerCall&) = delete;

private:
    std::array<std::atomic<int32_t>, 2>& mCalls;
    uint32_t mGeneration = 0;
};
} // namespace

void CLog::CallListener(const std::string& line)
{
    // The call has to be counted before the pointer is read. The other way round, the listener
    // could be removed and destroyed between the two steps without the remover seeing a call to
    // wait for.
    const ListenerCall call(mListenerGeneration, mListenerCalls);
    if (ILogListener* listener = mListener.load())
    {
        listener->OnLogLine(line);
    }
}

void CLog::WaitForListenerCalls()
{
    // Callers store the new pointer first and hold mListenerChangeMutex. Moving from generation 4
    // to 5 sends new calls to slot 1, so steady logging cannot prolong the wait for slot 0, and
    // the mutex keeps another change from switching back to slot 0 meanwhile. It must not run
    // inside OnLogLine or OnLogMessage: the wait would be for the very call it was made from.
    const uint32_t previous = mListenerGeneration.fetch_add(1);
    while (mListenerCalls[previous & 1u].load() != 0)
    {
        std::this_thread::yield();
    }
}

void CLog::SetListener(ILogListener* listener)
{
    const std::lock_guard<std::mutex> lock(mListenerChangeMutex);
    mListener.store(listener);
    // Once this returns, the previous listener is no longer in use here and may be destroyed.
    WaitForListenerCalls();
}

bool CLog::RemoveListener(ILogListener* listener)
{
    const std::lock_guard<std::mutex> lock(mListenerChangeMutex);
    ILogListener* expected = listener;
    // Removes the listener only if it is still the current one, so an owner that is late cannot
    // remove its successor. Null is refused because it would match an empty slot and report a
    // removal.
    if (listener == nullptr || !mListener.compare_exchange_strong(expected, nullptr))
    {
        return false;
    }
    WaitForListenerCalls();
    return true;
}

void CLog::WriteStream(std::string_view category, LogLevel level, const std::ostringstream& stream)
{
    WriteText(category, level, stream.str());
}

// Expects that the caller has already found the message wanted. Stdout and the sink are each
// checked again here, since either may have been the reason; a listener gets the line without a
// further check.
void CLog::WriteText(std::string_view category, LogLevel level, std::string_view text)
{
    const std::string line = mCsvFormat.load(std::memory_order_relaxed)
                                 ? FormatCsvLine(category, level, text)
                                 : FormatLine(category, level, text);
    const bool configured =
        mFileOpen.load(std::memory_order_relaxed) || mLogInRelease.load(std::memory_order_relaxed);
    // A line that only a sink enabled is not written out.
    if (configured && mCategories.IsEnabled(category, level, LogLevel::Warning))
    {
        if (mFileOpen.load(std::memory_order_relaxed))
        {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fflush(stdout);
        }
        else
        {
            // Colour codes are added only on this path, so they do not end up in a log file.
            const bool colours = mOutputColors.load(std::memory_order_relaxed);
            std::string coloured;
            if (colours && level == LogLevel::Warning)
            {
                coloured = "\033[1;33m";
            }
            else if (colours && level == LogLevel::Error)
            {
                coloured = "\033[1;31m";
            }
            coloured += line;
            if (colours)
            {
                coloured += "\033[0m";
            }
            std::fwrite(coloured.data(), 1, coloured.size(), stdout);
            std::fflush(stdout);
        }
    }
    if (mListener.load() != nullptr)
    {
        CallListener(line);
    }
    if (mSink.load(std::memory_order_acquire) != nullptr)
    {
        // Counted as a listener's call: a sink that is removed is not called any more once
        // SetMessageSink returns.
        const ListenerCall call(mListenerGeneration, mListenerCalls);
        // Read again once the call is counted: the sink seen by the test above may have been
        // removed since.
        ILogMessageSink* sink = mSink.load();
        if (sink != nullptr && level <= LogLevel::Error &&
            static_cast<int32_t>(level) >= mSinkLevel.load(std::memory_order_relaxed))
        {
            sink->OnLogMessage(category, level, text);
        }
    }
}

std::string CLog::FormatLine(std::string_view category, LogLevel level, std::string_view text) const
{
    std::ostringstream line;
    // A new stream takes the global locale, which could put separators into the numbers.
    line.imbue(std::locale::classic());
    // The widths are minimums: "info" is padded to seven places, while a longer category is
    // written in full and shifts the columns after it.
    line << std::left << std::setfill(' ') << "| " << std::setw(9)
         << static_cast<int32_t>(GetElapsedMilliseconds()) << " | T" << std::setw(5) << ThreadId()
         << " | " << std::setw(mCategoryWidth) << category << " | " << std::setw(7)
         << LevelName(level) << " | " << text << '\n';
    return line.str();
}

std::string CLog::FormatCsvLine(std::string_view category, LogLevel level,
                                std::string_view text) const
{
    std::string line;
    line.reserve(text.size() + category.size() + 40);
    line += std::to_string(GetElapsedMilliseconds());
    line += ',';
    line += std::to_string(ThreadId());
    line += ',';
    line += category;
    line += ',';
    line += LevelName(level);
    line += ",\"";
    // Quotes are doubled inside the quoted field: say "hi" becomes "say ""hi""".
    line += ReplaceAll(text, "\"", "\"\"");
    line += "\"\n";
    return line;
}

int64_t CLog::GetElapsedMilliseconds() const
{
    // 10000 ticks of 100 ns make a millisecond, and the rest is cut off: 25000 ticks give 2.
    return (NowTicks() - mStartTicks) / 10000;
}

const char* CLog::LevelName(LogLevel level)
{
    // A negative level turns into a huge index and so also ends as "error".
    const auto index = static_cast<size_t>(level);
    return index < kLevelNames.size() ? kLevelNames[index] : "error";
}

// The comparison is exact, so "Warning" is not "warning". An unknown name is reported on stdout
// and counts as Error.
LogLevel CLog::LevelFromName(std::string_view name)
{
    for (size_t i = 0; i < kLevelNames.size(); ++i)
    {
        if (name == kLevelNames[i])
        {
            return static_cast<LogLevel>(i);
        }
    }
    std::cout << "Log level " << name << " not existing." << '\n';
    std::cout.flush();
    return LogLevel::Error;
}

void CLog::SetCategoryLevel(const std::string& category, LogLevel level)
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::cout << "[LOG] Setting category " << category << " to level " << LevelName(level) << "\n";
    std::cout.flush();
    mCategories.Set(category, level);
}

std::map<std::string, LogLevel, std::less<>> CLog::GetCategoryLevels() const
{
    return mCategories.Snapshot();
}

bool CLog::HasCategory(std::string_view category) const
{
    return mCategories.Contains(category);
}

void CLog::SetMessageSink(ILogMessageSink* sink, LogLevel minLevel)
{
    {
        const std::lock_guard<std::mutex> lock(mListenerChangeMutex);
        // The level is stored before the pointer, so a thread that sees the new sink also sees the
        // level that belongs to it.
        mSinkLevel.store(static_cast<int32_t>(minLevel));
        mSink.store(sink);
        WaitForListenerCalls();
    }
    // A sink alone activates the log and its drain thread; removing it with no other output
    // configured turns the log off.
    UpdateActive();
}

LogConfig CLog::GetConfig() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    LogConfig config = mConfig;
    // The levels may have changed through SetCategoryLevel since the file was read, so the current
    // ones take the place of those in mConfig.
    config.mCategories = mCategories.Snapshot();
    return config;
}

std::string CLog::GetOutputPath() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mOutputPath;
}

// The level of the category "internal" selects the reaction, each part asked for separately: Error
// logs the failure, Except throws std::logic_error, and Assert makes the result true for the
// caller to act on. When it throws, nothing is returned.
bool CLog::Assert(const char* text, int line, const char* file)
{
    if (IsEnabled("internal", LogLevel::Error))
    {
        Log("internal", LogLevel::Error, "assert fail  => ", text, "\n", "at file : ", file, ":",
            line, "\n");
    }
    if (IsEnabled("internal", LogLevel::Except))
    {
        throw std::logic_error(text);
    }
    return IsEnabled("internal", LogLevel::Assert);
}

// The same steps for a category of the caller's choice. The message goes to the log only; the
// exception carries just the condition's text.
bool CLog::Assert(const char* text, int line, const char* file, std::string_view category,
                  std::string_view message)
{
    if (IsEnabled(category, LogLevel::Error))
    {
        Log(category, LogLevel::Error, "assert fail  => ", text, "\n", "at file : ", file, ":",
            line, "\n", message);
    }
    if (IsEnabled(category, LogLevel::Except))
    {
        throw std::logic_error(text);
    }
    return IsEnabled(category, LogLevel::Assert);
}

// Only logs: unlike Assert, it gives the caller no result and does not throw std::logic_error.
void CLog::CheckCondition(const char* condition, int line, const char* file,
                          std::string_view category)
{
    if (IsEnabled(category, LogLevel::Error))
    {
        Log(category, LogLevel::Error, "Condition failed  => ", condition, "\n", "in file : ", file,
            ":", line, "\n");
    }
}

// Only reads: InitLog applies the result. A file that cannot be opened gives the default
// configuration. The order of lines matters, as DebugAllFlag acts on the categories below it and
// not on those above.
LogConfig CLog::ParseLogConf(const std::string& path)
{
    LogConfig config;
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return config;
    }
    int debugAll = 0;
    std::string line;
    while (std::getline(file, line))
    {
        if (line.size() > kMaxConfLineLength)
        {
            line.resize(kMaxConfLineLength);
        }
        // Lines that end in CR LF keep the CR after getline; "warning" with a CR behind it would
        // match no level name.
        std::erase(line, '\r');
        std::erase(line, '\n');
        if (line.find_first_not_of(" \t") == std::string::npos || StartsWith(line, "//") ||
            StartsWith(line, "#"))
        {
            continue;
        }
        const auto tokens = SplitString(line, " \t");
        // Exactly a key and a value are accepted, so a path with a blank in it makes three tokens
        // and the line is ignored with a warning. Lines starting with PERF_ are skipped silently.
        if (tokens.size() != 2)
        {
            if (!tokens.empty() && StartsWith(tokens[0], "PERF_"))
            {
                continue;
            }
            PrintLine("## WARNING : this line is ignored as not well-formed " + line);
            continue;
        }
        const std::string& key = tokens[0];
        const std::string& value = tokens[1];
        // Without this test the last branch would take such a key for a category.
        if (StartsWith(key, "PERF_"))
        {
            continue;
        }
        if (key == "OutputFile")
        {
            PrintLine("## OutputFile : " + value);
            config.mOutputFile = sExpandOutputFileVariables
                                     ? ExpandOutputFileVariable(value, GetFolderOfPath(path))
                                     : value;
        }
        else if (key == "ExtendedFilename")
        {
            PrintLine("## ExtendedFilename : " + value);
            // Rotation wins over the extended name in either order: after LogRotate 5 this key has
            // no effect, and a LogRotate 5 further down switches it off again.
            if (config.mRotation == 0)
            {
                config.mExtendedFilename = ParseLeadingInt(value) > 0;
            }
        }
        else if (key == "LogRotate")
        {
            PrintLine("## LogRotate : " + value);
            config.mRotation = ParseLeadingInt(value);
            if (config.mRotation > 0)
            {
                config.mExtendedFilename = false;
            }
        }
        else if (key == "LogInRelease")
        {
            PrintLine("## LogInRelease : " + value);
            config.mLogInRelease = ParseLeadingInt(value) > 0;
        }
        else if (key == "LogOutputColors")
        {
            PrintLine("## LogOutputColors : " + value);
            config.mOutputColors = ParseLeadingInt(value) > 0;
        }
        else if (key == "DebugAllFlag")
        {
            PrintLine("## DebugAllFlag : " + value);
            // std::stoi throws on text without a number and on one out of range; both count as 0.
            try
            {
                debugAll = std::stoi(value);
            }
            catch (const std::exception&)
            {
                debugAll = 0;
            }
        }
        else if (key == "CsvFormat")
        {
            PrintLine("## CsvFormat : " + value);
            config.mCsvFormat = ParseLeadingInt(value) > 0;
        }
        else if (config.mCategories.find(key) == config.mCategories.end())
        {
            // The first line for a category counts and later ones are ignored. After "DebugAllFlag
            // 1" the line "net error" gives Debug, and the written level is not even looked up.
            config.mCategories.emplace(key, debugAll > 0 ? LogLevel::Debug : LevelFromName(value));
        }
    }
    return config;
}

// Replaces one variable, from the first "${" to the first "}": with the folder "/etc/app",
// "${CONF_DIR}/run.log" becomes "/etc/app/run.log". An unknown variable or a folder that cannot be
// found leaves the value as it is.
std::string CLog::ExpandOutputFileVariable(const std::string& value, const std::string& confFolder)
{
    const size_t open = value.find("${");
    const size_t close = value.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open)
    {
        return value;
    }
    const std::string variable = value.substr(open, close - open + 1);
    std::string folder;
    bool found = false;
    if (variable == "${DESKTOP_DIR}")
    {
        found = GetKnownFolderPath(KnownFolder::Desktop, folder);
    }
    else if (variable == "${DOWNLOADS_DIR}")
    {
        found = GetKnownFolderPath(KnownFolder::Downloads, folder);
    }
    else if (variable == "${USER_DIR}")
    {
        found = GetKnownFolderPath(KnownFolder::Profile, folder);
    }
    else if (variable == "${CONF_DIR}")
    {
        folder = confFolder;
        found = !folder.empty();
    }
    if (!found || folder.empty())
    {
        return value;
    }
    return value.substr(0, open) + folder + value.substr(close + 1);
}

void CLog::InitLog(const std::string& confPath, const std::string& outputOverride,
                   bool reportMissing)
{
    bool replaced = false;
    if (confPath.empty())
    {
        PrintLine("#### Log conf file empty.");
    }
    else
    {
        std::cout << std::left;
        std::ifstream probe(confPath);
        if (!probe)
        {
            if (reportMissing)
            {
                PrintLine("Conf file " + confPath + " not found.");
            }
        }
        else
        {
            probe.close();
            // Parsed before the old output is closed, so the lines the parser prints still go
            // there. A file that cannot be opened leaves the earlier configuration in force.
            LogConfig fresh = ParseLogConf(confPath);
            CloseOutput();
            mCategories.Replace(fresh.mCategories);
            mConfig = std::move(fresh);
            mLogInRelease.store(mConfig.mLogInRelease);
            mCsvFormat.store(mConfig.mCsvFormat);
            mOutputColors.store(mConfig.mOutputColors);
            UpdateActive();
            replaced = true;
        }
    }
    if (!outputOverride.empty())
    {
        // The override also works without a configuration file; the naming and rotation settings
        // are then those already in mConfig.
        mConfig.mOutputFile = outputOverride;
    }
    else if (!replaced)
    {
        // Reopening the same name would truncate the log being written (or advance the rotation).
        return;
    }
    OpenOutput(mConfig.mOutputFile, mConfig.mExtendedFilename, mConfig.mRotation);
}

// Not a pure lookup despite being const: with rotation each call advances the counter file on
// disk, so call it once for each opening.
std::string CLog::ResolveOutputFileName(std::string name, bool extended, int32_t rotation) const
{
    if (name.find_first_of("/\\") == std::string::npos)
    {
        std::string desktop;
        GetKnownFolderPath(KnownFolder::Desktop, desktop);
        name = desktop + "/" + name;
    }
    if (rotation > 0)
    {
        const size_t lastSeparator = name.find_last_of("/\\");
        size_t insertAt = name.rfind('.');
        // A dot before the last separator belongs to a folder, not to an extension: in
        // "/var/x.d/log" the number goes to the end.
        if (insertAt == std::string::npos ||
            (lastSeparator != std::string::npos && insertAt < lastSeparator))
        {
            insertAt = name.size();
        }
        // With rotation 3, "/tmp/a.log" keeps its counter in "/tmp/a_N.log"; if that holds 2, the
        // next is (2 + 1) % 3 = 0 and the log is "/tmp/a_0.log". A missing, unreadable or negative
        // counter starts at 0.
        std::string counterFile = name;
        counterFile.insert(insertAt, "_N");
        int64_t counter = 0;
        {
            std::ifstream in(counterFile);
            int64_t previous = 0;
            if (in >> previous && previous >= 0)
            {
                counter = (previous + 1) % rotation;
            }
        }
        {
            std::ofstream out(counterFile, std::ios::trunc);
            if (out)
            {
                out << counter;
            }
        }
        name.insert(insertAt, "_" + std::to_string(counter));
    }
    else if (extended)
    {
        // Uses the start of the log rather than the current time, so reopening in the same run
        // gives the same name. The stamp goes after the extension.
        const std::time_t seconds = static_cast<std::time_t>(mStartTicks / 10000000);
        std::tm local{};
        localtime_r(&seconds, &local);
        // Year first, then month abbreviation, two-digit day and time: 1980_Jan_02_02-03-55.
        char stamp[64];
        std::strftime(stamp, sizeof(stamp), "%Y_%b_%d_%H-%M-%S", &local);
        name += "_";
        name += stamp;
    }
    return name;
}

void CLog::OpenOutput(const std::string& name, bool extended, int32_t rotation)
{
    if (name.empty())
    {
        return;
    }
    const std::string path = ResolveOutputFileName(name, extended, rotation);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The old output is closed only after the new file has opened, so a failure here leaves an
    // output that is still open untouched.
    if (fd < 0)
    {
        return;
    }
    CloseOutput();
    mOutputFd = fd;
    mOutputPath = path;
    PrintLine("#### Redirect stdout to file " + path);
    // Text still buffered for the old stdout would otherwise land in the new file after dup2.
    std::fflush(stdout);
    // The duplicate is the only way back to the original stdout, so one already saved must not be
    // overwritten.
    if (mSavedStdoutFd < 0)
    {
        mSavedStdoutFd = ::dup(STDOUT_FILENO);
    }
    ::dup2(fd, STDOUT_FILENO);
    // Has to be set before UpdateActive, which reads it.
    mFileOpen.store(true);
    UpdateActive();
    PrintLine("#### Stdout redirected to file " + path);
}

void CLog::CloseOutput()
{
    // Makes repeated calls harmless; the destructor, InitLog and OpenOutput call this without
    // asking whether a file is open.
    if (mOutputFd < 0)
    {
        return;
    }
    // Flushed while stdout is still the file, so that the last lines reach it and not the restored
    // stdout.
    std::cout.flush();
    std::fflush(stdout);
    mFileOpen.store(false);
    UpdateActive();
    if (mSavedStdoutFd >= 0)
    {
        ::dup2(mSavedStdoutFd, STDOUT_FILENO);
        ::close(mSavedStdoutFd);
        // Lets the next OpenOutput save stdout anew.
        mSavedStdoutFd = -1;
    }
    ::close(mOutputFd);
    mOutputFd = -1;
    mOutputPath.clear();
}

void SetCurrentThreadName(const std::string& name)
{
    // The kernel keeps 15 bytes; never cut a UTF-8 sequence in two.
    size_t length = std::min<size_t>(name.size(), 15);
    // With 14 ASCII letters and a two-byte character, byte 15 is a continuation byte, so the
    // length drops to 14 and the character is left out whole. A name that fits is not touched.
    while (length > 0 && length < name.size() &&
           (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
    {
        --length;
    }
    pthread_setname_np(pthread_self(), name.substr(0, length).c_str());
}
} // namespace Kestavo
