#include "CTiming.h"

#include "CLog.h"

namespace Kestavo
{
CTiming::CTiming(std::string label, std::string category, LogLevel level, bool milliseconds)
    : mLabel(std::move(label))
    , mCategory(std::move(category))
    , mLevel(level)
    , mMilliseconds(milliseconds)
    , mStart(std::chrono::steady_clock::now())
{
}

CTiming::~CTiming()
{
    if (CLog::IsEnabled(mCategory, mLevel))
    {
        CLog::Log(mCategory, mLevel, mLabel, " : ", GetElapsed(), " ", mMilliseconds ? "ms" : "micros");
    }
}

int64_t CTiming::GetElapsed() const
{
    const auto elapsed = std::chrono::steady_clock::now() - mStart;
    if (mMilliseconds)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}
} // namespace Kestavo
