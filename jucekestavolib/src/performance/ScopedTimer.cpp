#include "performance/ScopedTimer.h"

#include "performance/IPerformanceManager.h"

namespace Kestavo::JuceKestavoLib::Performance
{
ScopedTimer::ScopedTimer(std::string name, IPerformanceManager* recorder, LogLevel level)
    : CTiming(name, "timing", level, true)
    , mName(std::move(name))
    , mRecorder(recorder)
{
}

ScopedTimer::~ScopedTimer()
{
    // The report comes first; CTiming's destructor then logs the same elapsed time.
    if (mRecorder != nullptr)
    {
        try
        {
            mRecorder->SetNamedValue(mName, "ms", static_cast<float>(GetElapsed()));
        }
        catch (...)
        {
        }
    }
}
} // namespace Kestavo::JuceKestavoLib::Performance
