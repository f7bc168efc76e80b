#pragma once

#include "AAX.h"

#define AAX_EXPORT __attribute__((visibility("default")))

class AAX_ICollection;
class AAX_IHostServices;

/**
 * The seven entry points of an AAX module of this layer, looked up by name with dlsym. Hosts call
 * ACFStartup first and ACFShutdown last; each answers a result code whatever the order, and none
 * lets an exception out. @thread host's non-real-time side
 */
extern "C"
{
    /** `hostServices` may be null: failed conditions then go unreported. */
    AAX_EXPORT AAX_Result ACFStartup(AAX_IHostServices* hostServices);
    AAX_EXPORT AAX_Result ACFShutdown();
    /** The layer's version, kAAX_LayerVersion. */
    AAX_EXPORT AAX_Result ACFGetSDKVersion(uint64_t* version);
    /** `canUnload` is 1 while no instance of the module's objects lives, else 0. */
    AAX_EXPORT AAX_Result ACFCanUnloadNow(int32_t* canUnload);
    /** Describes the module's effects into the host's collection. */
    AAX_EXPORT AAX_Result ACFRegisterPlugin(AAX_ICollection* collection);
    /** Not supported: the factories are reached through the described procedures. */
    AAX_EXPORT AAX_Result ACFRegisterComponent(const char* componentID, void** component);
    /** Not supported, as ACFRegisterComponent. */
    AAX_EXPORT AAX_Result ACFGetClassFactory(const char* classID, void** factory);
}

constexpr uint64_t kAAX_LayerVersion = 1;

using ACFStartupProc = AAX_Result (*)(AAX_IHostServices*);
using ACFShutdownProc = AAX_Result (*)();
using ACFGetSDKVersionProc = AAX_Result (*)(uint64_t*);
using ACFCanUnloadNowProc = AAX_Result (*)(int32_t*);
using ACFRegisterPluginProc = AAX_Result (*)(AAX_ICollection*);
using ACFRegisterComponentProc = AAX_Result (*)(const char*, void**);
using ACFGetClassFactoryProc = AAX_Result (*)(const char*, void**);
