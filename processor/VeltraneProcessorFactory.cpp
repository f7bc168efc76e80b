#include "VeltraneProcessorFactory.h"

#include "VeltraneProcessor.h"

#include <cstdio>
#include <new>

namespace Kestavo::Processor
{

VeltraneProcessorFactory::VeltraneProcessorFactory()
{
    std::snprintf(mStrings.mInterfaceVersion, sizeof(mStrings.mInterfaceVersion), "%s", "2.13.1");
    std::snprintf(mStrings.mVendor, sizeof(mStrings.mVendor), "%s", "Kestavo");
    std::snprintf(mStrings.mProcessorName, sizeof(mStrings.mProcessorName), "%s", "Veltrane V");
}

std::int32_t VeltraneProcessorFactory::GetInterfaceVersion() noexcept
{
    return 5;
}

IProcessor* VeltraneProcessorFactory::CreateProcessor()
{
    // No exception may cross the module boundary: a processor that cannot be built (memory, a
    // thread) is reported to the host as none.
    try
    {
        return new VeltraneProcessor();
    }
    catch (...)
    {
        return nullptr;
    }
}

} // namespace Kestavo::Processor
