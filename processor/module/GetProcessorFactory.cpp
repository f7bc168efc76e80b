// The one symbol veltraneProcessor.so exports.

#include "VeltraneProcessorFactory.h"

#include <dlfcn.h>
#include <new>

namespace
{

// libsoxr, which resamples the reverb's impulse responses, brings in libgomp. libgomp allocates
// when it loads and never frees, so a host that unloads this module would lose that memory each
// time: keep libgomp loaded for the life of the process instead.
[[gnu::constructor]] void KeepOpenMpResident()
{
    dlopen("libgomp.so.1", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

extern "C" __attribute__((visibility("default"))) Kestavo::Processor::IProcessorFactory*
GetProcessorFactory()
{
    // No exception may cross the module boundary: a failed allocation returns null.
    return new (std::nothrow) Kestavo::Processor::VeltraneProcessorFactory();
}
