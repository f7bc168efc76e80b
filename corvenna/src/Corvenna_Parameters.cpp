#include "Corvenna_Parameters.h"

#include "CLog.h"
#include "CorvennaConstants.h"
#include "CorvennaInstances.h"
#include "LocatedLog.h"
#include "Resources.h"
#include "aax/AAX_IHostServices.h"

#include <cstring>
#include <exception>
#include <mutex>
#include <new>

namespace Kestavo::Corvenna
{
namespace
{
constexpr const char* kCategory = "parameters";
constexpr const char* kFakeHostCategory = "fakehost";

void RestartLoggingFromConf()
{
    Resources& resources = Resources::GetInstance();
    std::string folder;
    if (!resources.FindFile("log.conf", folder, false))
    {
        return;
    }
    const std::string path = folder + "log.conf";
    {
        CLog& log = CLog::GetInstance();
        std::lock_guard<std::mutex> lock(log.GetMutex());
        log.InitLog(path, "", false);
    }
    CLog::Log(kFakeHostCategory, LogLevel::Info, "Config file : ", path);
}

void LogBundleInfo()
{
    if (!CLog::IsEnabled(kFakeHostCategory, LogLevel::Notice))
    {
        return;
    }
    const std::string rule(40, '#');
    const std::string extension =
        std::strcmp(kHostedPluginKind, "vst") == 0 ? "dll" : kHostedPluginKind;
    const auto line = [](const auto&... parts)
    { CLog::Log(kFakeHostCategory, LogLevel::Notice, parts...); };
    line(rule);
    line("###########   Bundle Info   ############");
    line(rule);
    line("## Bundle id           : ", GetBundleIdentifier());
    line("## AAX Wrapper Version : ", kWrapperVersion);
    line("## VST Plugin          : ", kProductDisplayName);
    line("## File extension      : ", extension);
    line("## AAX Unique ID       : ", kProductCode);
    line("## Git Revision        : ", kSourceRevision);
    line(rule);
}
} // namespace

namespace
{
std::atomic<Corvenna_Parameters::HostMaker> gHostMaker{nullptr};
} // namespace

void Corvenna_Parameters::SetHostMaker(HostMaker maker)
{
    gHostMaker.store(maker);
}

Corvenna_Parameters::HostMaker Corvenna_Parameters::GetHostMaker()
{
    return gHostMaker.load();
}

AAX_IEffectParameters* Corvenna_Parameters::Create()
{
    try
    {
        CLog::Log(kCategory, LogLevel::Error, "Corvenna_Parameters::Create");
        return new Corvenna_Parameters();
    }
    catch (const std::exception& e)
    {
        CLog::Log(kCategory, LogLevel::Error, "Corvenna_Parameters::Create failed: ", e.what());
    }
    catch (...)
    {
        CLog::Log(kCategory, LogLevel::Error, "Corvenna_Parameters::Create failed: unknown");
    }
    return nullptr;
}

Corvenna_Parameters::Corvenna_Parameters()
{
    AddLiveInstance();
    try
    {
        RestartLoggingFromConf();
        LogBundleInfo();
    }
    catch (...)
    {
        // Logging is a convenience here: the instance lives on without it.
    }
}

Corvenna_Parameters::~Corvenna_Parameters()
{
    try
    {
        CORVENNA_LOG_LOCATED(kCategory, LogLevel::Info, "~Corvenna_Parameters", "");
        if (mHostedPlugin != nullptr)
        {
            mHostedPlugin->Quit();
            CORVENNA_LOG_LOCATED(kCategory, LogLevel::Info, "~Corvenna_Parameters", " QUIT OK");
            mHostedPlugin.reset();
            CORVENNA_LOG_LOCATED(kCategory, LogLevel::Info, "~Corvenna_Parameters", " DELETE  OK");
            CORVENNA_LOG_LOCATED(kCategory, LogLevel::Info, "~Corvenna_Parameters", " NULL  OK");
        }
    }
    catch (...)
    {
        mHostedPlugin.release();
    }
    RemoveLiveInstance();
}

AAX_Result Corvenna_Parameters::ResetFieldData(AAX_CFieldIndex field, void* block,
                                               uint32_t size) const
{
    CLog::Log(kCategory, LogLevel::Info, "Corvenna_Parameters::ResetFieldData");
    if (block == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    std::memset(block, 0, size);
    if (field == Corvenna_AlgorithmContext::kPrivateData)
    {
        const uint32_t iDataSize = size;
        AAX_ASSERT(iDataSize == sizeof(Corvenna_PrivateData));
        if (size >= sizeof(Corvenna_PrivateData))
        {
            Corvenna_PrivateData data{const_cast<Corvenna_Parameters*>(this)};
            std::memcpy(block, &data, sizeof(data));
        }
    }
    return AAX_SUCCESS;
}
} // namespace Kestavo::Corvenna
