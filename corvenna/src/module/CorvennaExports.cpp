// The module's seven entry points. None lets an exception out: each answers a result code.

#include "CLog.h"
#include "CorvennaInstances.h"
#include "Corvenna_Describe.h"
#include "Resources.h"
#include "aax/AAX_Exports.h"
#include "aax/AAX_IHostServices.h"

#include <exception>

using namespace Kestavo::Corvenna;

namespace
{
/**
 * The module's own logger and Resources go with the last instance: at shut-down, or when the host
 * unloads the module without one. No thread of this module runs afterwards.
 */
void ReleaseModuleSingletons() noexcept
{
    // This can run twice, from ACFShutdown and from the unload guard. The function is noexcept, so
    // an exception leaving it would end the process; it is dropped instead.
    try
    {
        // While instances are alive the logger and Resources stay, and only the logger's real-time
        // writer is stopped, provided there is a logger.
        if (GetLiveInstanceCount() == 0)
        {
            Kestavo::Resources::ReleaseInstance();
            Kestavo::CLog::ReleaseInstance();
        }
        else if (Kestavo::CLog::HasInstance())
        {
            Kestavo::CLog::GetInstance().StopRealtimeWriter();
        }
    }
    catch (...)
    {
    }
}

void LogExportFailure(const char* where, const char* what) noexcept
{
    // Called from the catch blocks of an entry point: a failure of the logging itself is
    // swallowed, so the entry point still answers its code.
    try
    {
        Kestavo::CLog::Log("description", Kestavo::LogLevel::Error, where, what);
    }
    catch (...)
    {
    }
}

// The destructor of this static object runs when the module is unloaded or the process exits
// normally, which covers a host that does not call ACFShutdown.
struct ModuleUnloadGuard
{
    ~ModuleUnloadGuard() { ReleaseModuleSingletons(); }
} gModuleUnloadGuard;
} // namespace

extern "C"
{
    AAX_Result ACFStartup(AAX_IHostServices* hostServices)
    {
        AAX_SetHostServices(hostServices);
        return AAX_SUCCESS;
    }

    AAX_Result ACFShutdown()
    {
        AAX_SetHostServices(nullptr);
        ReleaseModuleSingletons();
        return AAX_SUCCESS;
    }

    AAX_Result ACFGetSDKVersion(uint64_t* version)
    {
        if (version == nullptr)
        {
            return AAX_ERROR_NULL_OBJECT;
        }
        *version = kAAX_LayerVersion;
        return AAX_SUCCESS;
    }

    AAX_Result ACFCanUnloadNow(int32_t* canUnload)
    {
        if (canUnload == nullptr)
        {
            return AAX_ERROR_NULL_OBJECT;
        }
        *canUnload = GetLiveInstanceCount() == 0 ? 1 : 0;
        return AAX_SUCCESS;
    }

    AAX_Result ACFRegisterPlugin(AAX_ICollection* collection)
    {
        // An exception must not cross the C interface into the host; either kind is logged and
        // ends in the error code below.
        try
        {
            return GetEffectDescriptions(collection);
        }
        catch (const std::exception& e)
        {
            LogExportFailure("ACFRegisterPlugin: ", e.what());
        }
        catch (...)
        {
            LogExportFailure("ACFRegisterPlugin: ", "unknown");
        }
        return AAX_ERROR_NULL_OBJECT;
    }

    AAX_Result ACFRegisterComponent(const char*, void** component)
    {
        // The caller's pointer is nulled although the call fails, so it holds no leftover value; a
        // null argument is tolerated.
        if (component != nullptr)
        {
            *component = nullptr;
        }
        return AAX_ERROR_NOT_SUPPORTED;
    }

    AAX_Result ACFGetClassFactory(const char*, void** factory)
    {
        if (factory != nullptr)
        {
            *factory = nullptr;
        }
        return AAX_ERROR_NOT_SUPPORTED;
    }
}
