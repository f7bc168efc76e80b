#pragma once

#include "CTiming.h"

#include <string>

namespace Kestavo::JuceKestavoLib::Performance
{
class IPerformanceManager;

/**
 * Times a slow step (reading the description, building the editor, switching processors): when
 * it goes, reports the whole milliseconds to the recorder (when one is given) as a named value in
 * "ms" and logs "<name> : <elapsed> ms" under "timing". @thread the thread that made it
 */
class ScopedTimer : public CTiming
{
public:
    ScopedTimer(std::string name, IPerformanceManager* recorder, LogLevel level = LogLevel::Notice);
    ~ScopedTimer();

    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;

private:
    std::string mName;
    IPerformanceManager* mRecorder;
};
} // namespace Kestavo::JuceKestavoLib::Performance
