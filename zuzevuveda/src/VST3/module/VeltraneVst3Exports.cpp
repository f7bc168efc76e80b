// The entry points a Linux VST3 host, and a VST 2 host, look up in veltrane_vst3.so; nothing else
// is exported.
#include "VST3/ModuleEntry.h"
#include "VST3/Vst2Wrapper.h"

#include <dlfcn.h>
#include <pluginterfaces/base/fplatform.h>

namespace
{
// The MIDI ports come from ALSA (JUCE's MidiOutput): libasound fills a global configuration
// cache at the first device list (tens of kilobytes in over a thousand allocations) and frees it
// only when asked, which JUCE never does. Unloaded with this module, it would lose that memory at
// every load of a host's scan or reload: keep libasound loaded for the life of the process
// instead, its cache reused by the next load.
[[gnu::constructor]] void KeepAlsaResident()
{
    dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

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
