// The entry points a Linux VST3 host, and a VST 2 host, look up in veltrane_vst3.so; nothing else
// is exported.
#include "VST3/ModuleEntry.h"
#include "VST3/Vst2Wrapper.h"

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

    SMTG_EXPORT_SYMBOL AEffect* VSTPluginMain(audioMasterCallback host)
    {
        return Kestavo::ZuzevuvEda::CreateVst2Effect(host);
    }

    // The older name of the same entry.
    SMTG_EXPORT_SYMBOL AEffect* MAIN(audioMasterCallback host)
    {
        return VSTPluginMain(host);
    }
}
