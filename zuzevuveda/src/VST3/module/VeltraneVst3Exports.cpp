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
// only when asked, which JUCE never does. fontconfig likewise keeps the system's configuration it
// reads at the first text that needs a system font (about 150 kB in thousands of allocations).
// Unloaded with this module, each would lose that memory at every load of a host's scan or
// reload: keep both loaded for the life of the process instead, their caches reused by the next
// load.
[[gnu::constructor]] void KeepSystemCachesResident()
{
    dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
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
