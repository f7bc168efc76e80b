/*
 * Installs itself as the logger's message sink and stores each delivered message as a line that
 * tests can search. The delivery, the queries and the callback setter share one non-recursive
 * mutex, so none of them may be called from the message callback.
 */
#include "LogCapture.h"

namespace Kestavo::TestSupport
{
LogCapture::LogCapture(LogLevel minLevel)
{
    CLog::GetInstance().SetMessageSink(this, minLevel);
}

LogCapture::~LogCapture()
{
    CLog::GetInstance().SetMessageSink(nullptr);
}

void LogCapture::OnLogMessage(std::string_view category, LogLevel level, std::string_view text)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The views are copied into strings because the caller's text need not outlive this call.
    mLines.push_back({std::string(category), level, std::string(text)});
    if (mOnMessage)
    {
        // The reference points into the vector, so a callback that wants the line later must copy
        // it.
        mOnMessage(mLines.back());
    }
}

void LogCapture::SetOnMessage(std::function<void(const LogLine&)> onMessage)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mOnMessage = std::move(onMessage);
}

std::vector<LogLine> LogCapture::Lines() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLines;
}

bool LogCapture::Contains(std::string_view category, LogLevel level,
                          std::string_view fragment) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& line : mLines)
    {
        if (line.mCategory == category && line.mLevel == level &&
            line.mText.find(fragment) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

bool LogCapture::Contains(std::string_view fragment) const
{
    // Takes no lock here, since Count locks the same mutex and a second lock on one thread would
    // deadlock.
    return Count(fragment) > 0;
}

size_t LogCapture::Count(std::string_view fragment) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    size_t count = 0;
    for (const auto& line : mLines)
    {
        // Counts messages, not occurrences: a text holding the fragment twice adds one, and an
        // empty fragment matches every line.
        if (line.mText.find(fragment) != std::string::npos)
        {
            ++count;
        }
    }
    return count;
}

std::string LogCapture::Dump() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::string text;
    for (const auto& line : mLines)
    {
        text += line.mCategory + " | " + CLog::LevelName(line.mLevel) + " | " + line.mText + "\n";
    }
    return text;
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mLines.clear();
}
} // namespace Kestavo::TestSupport
