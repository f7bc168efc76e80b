#pragma once

namespace Kestavo::ZuzevuvEda
{
/**
 * Takes named measurements (timings in "ms" or "s") for the performance recorder. Handlers
 * report how long an engine took to load its content. @thread any
 */
class IPerformanceManager
{
public:
    virtual ~IPerformanceManager() = default;

    virtual void ReportValue(const char* name, const char* unit, float value) = 0;
};
} // namespace Kestavo::ZuzevuvEda
