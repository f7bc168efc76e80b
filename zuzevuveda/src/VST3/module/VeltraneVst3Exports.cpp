// The entry points a Linux VST3 host looks up in veltrane_vst3.so; nothing else is exported.
#include "VST3/ModuleEntry.h"

#include <pluginterfaces/base/fplatform.h>

namespace
{
/** Destroyed when the module is unloaded: its process-wide objects go with it. */
struct ModuleTeardown
{
    ~ModuleTeardown() { Kestavo::ZuzevuvEda::ModuleEntry::ReleaseModuleSingletons(); }
} gModuleTeardown;
} // namespace

extern "C"
{
    SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
    {
        return Kestavo::ZuzevuvEda::ModuleEntry::GetFactory();
    }

    SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle)
    {
        return Kestavo::ZuzevuvEda::ModuleEntry::InitModule(sharedLibraryHandle);
    }

    SMTG_EXPORT_SYMBOL bool ModuleExit()
    {
        return Kestavo::ZuzevuvEda::ModuleEntry::ExitModule();
    }
}
