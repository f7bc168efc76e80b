#include "AAX_IHostServices.h"

#include <atomic>

namespace
{
std::atomic<AAX_IHostServices*> gHostServices{nullptr};
} // namespace

AAX_IHostServices* AAX_GetHostServices()
{
    return gHostServices.load(std::memory_order_acquire);
}

void AAX_SetHostServices(AAX_IHostServices* hostServices)
{
    gHostServices.store(hostServices, std::memory_order_release);
}

void AAX_ReportAssertion(const char* file, int32_t line, const char* condition)
{
    if (AAX_IHostServices* services = AAX_GetHostServices())
    {
        services->HandleAssertFailure(file, line, condition);
    }
}
