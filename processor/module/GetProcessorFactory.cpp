// The one symbol veltraneProcessor.so exports.

#include "VeltraneProcessorFactory.h"

#include <new>

extern "C" __attribute__((visibility("default"))) Kestavo::Processor::IProcessorFactory*
GetProcessorFactory()
{
    // No exception may cross the module boundary: a failed allocation returns null.
    return new (std::nothrow) Kestavo::Processor::VeltraneProcessorFactory();
}
