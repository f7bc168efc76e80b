/*
 * Measures a scope on the steady clock and logs the time at destruction; the end point is fixed by
 * the first GetElapsed call or, failing that, by the destructor.
 */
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
    // Read before the log test, so neither the test nor the formatting counts towards the logged
    // time.
    const int64_t elapsed = GetElapsed();
    if (CLog::IsEnabled(mCategory, mLevel))
    {
        CLog::Log(mCategory, mLevel, mLabel, " : ", elapsed, " ", CTiming::GetUnit());
    }
}

std::string CTiming::GetUnit() const
{
    return mMilliseconds ? "ms" : "micros";
}

int64_t CTiming::GetElapsed() const
{
    if (mStop == std::chrono::steady_clock::time_point{})
    {
        mStop = std::chrono::steady_clock::now();
    }
    const auto elapsed = mStop - mStart;
    if (mMilliseconds)
    {
        // The cast truncates: 1999 microseconds give 1.
        return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}
} // namespace Kestavo
