#include "Corvenna_Parameters.h"

#include "CLog.h"
#include "CWrapperGUI.h"
#include "CorvennaConstants.h"
#include "CorvennaInstances.h"
#include "LocatedLog.h"
#include "Resources.h"
#include "aax/AAX_CChunkParser.h"
#include "aax/AAX_IController.h"
#include "aax/AAX_IHostServices.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <new>

namespace Kestavo::Corvenna
{
namespace
{
constexpr AAX_CTypeID kStateChunkID = kProductCode;
constexpr AAX_CFieldIndex kBypassField = 0;

std::string FileExtension()
{
    return std::strcmp(kHostedPluginKind, "vst") == 0 ? "so" : kHostedPluginKind;
}

void RestartParametersLoggingFromConf()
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
    const std::string extension = FileExtension();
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
        CLog::Log(kParametersCategory, LogLevel::Error, "Corvenna_Parameters::Create");
        return new Corvenna_Parameters();
    }
    catch (const std::exception& e)
    {
        CLog::Log(kParametersCategory, LogLevel::Error,
                  "Corvenna_Parameters::Create failed: ", e.what());
    }
    catch (...)
    {
        CLog::Log(kParametersCategory, LogLevel::Error,
                  "Corvenna_Parameters::Create failed: unknown");
    }
    return nullptr;
}

Corvenna_Parameters::Corvenna_Parameters()
{
    AddLiveInstance();
    try
    {
        RestartParametersLoggingFromConf();
        LogBundleInfo();
    }
    catch (...)
    {
        // Logging is a convenience here: the instance lives on without it.
    }
    try
    {
        FindAndStartPlugin();
    }
    catch (const std::exception& e)
    {
        CLog::Log(kFakeHostCategory, LogLevel::Error,
                  "The plug-in could not be started: ", e.what());
        mHostedPlugin.reset();
    }
    catch (...)
    {
        CLog::Log(kFakeHostCategory, LogLevel::Error, "The plug-in could not be started");
        mHostedPlugin.reset();
    }
}

void Corvenna_Parameters::FindAndStartPlugin()
{
    const std::string kind = kHostedPluginKind;
    mModuleFile = ChooseModule(BuildModuleCandidates(kind, GetProcessDiscoveryFolders()), kind);
    // The module is loaded by the name of the file that was checked; without one, the host is
    // made with an empty path and reports no vendor.
    const std::string loadPath = mModuleFile != nullptr ? mModuleFile->GetLoadPath() : "";
    if (mModuleFile != nullptr)
    {
        CLog::Log(kFakeHostCategory, LogLevel::Info, "VST file found on ",
                  mModuleFile->GetResolvedPath());
    }
    const HostMaker maker = GetHostMaker();
    if (kind == "vst3" || kind == "vst")
    {
        // The module's maker knows the hosts it links; a kind it has no host for gives none.
        if (maker != nullptr)
        {
            mHostedPlugin = maker(this, kind, loadPath);
        }
    }
    else
    {
        CLog::Log(kFakeHostCategory, LogLevel::Error, "Extension not well defined ",
                  "\n[LOG] ## VST_PLUGIN_NAME = ", kProductDisplayName,
                  "\n[LOG] ## file_extension = ", FileExtension());
    }
    if (mHostedPlugin == nullptr)
    {
        CLog::Log(kFakeHostCategory, LogLevel::Error, "Fakehost null.");
        return;
    }
    const std::string vendor = mHostedPlugin->GetVendor();
    const std::string version = mHostedPlugin->GetVersion();
    const int32_t uniqueId = mHostedPlugin->GetUniqueId();
    const auto line = [](const auto&... parts)
    { CLog::Log(kFakeHostCategory, LogLevel::Notice, parts...); };
    line("###########   Plugins Info   ###########");
    line("## Vendor   : ", vendor);
    line("## Version  : ", version);
    line("## Unique ID: ", uniqueId);
    line(std::string(40, '#'));
    std::string lowered = vendor;
    for (char& c : lowered)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lowered != "kestavo")
    {
        CLog::Log(kFakeHostCategory, LogLevel::Error,
                  "WARNING !!! Plugins not enabled, coming from ", lowered);
        mHostedPlugin.reset();
        return;
    }
    if (uniqueId != 0 && static_cast<uint32_t>(uniqueId) != kProductCode)
    {
        CLog::Log(kFakeHostCategory, LogLevel::Error,
                  "WARNING !!! AAX Plugins product ID different of VST unique id ",
                  "\n[LOG] ## VSTUniqueID = ", uniqueId,
                  "\n[LOG] ## cWrapper_ProductID = ", kProductCode);
        mHostedPlugin.reset();
        return;
    }
    mHostedPlugin->Init();
}

Corvenna_Parameters::~Corvenna_Parameters()
{
    try
    {
        CORVENNA_LOG_LOCATED(kParametersCategory, LogLevel::Info, "~Corvenna_Parameters", "");
        // A host that destroys this object before its editor: the editor forgets it, and Quit
        // closes the hosted editor before the plug-in goes.
        if (mEditor != nullptr)
        {
            mEditor->OnParametersGone();
            mEditor = nullptr;
        }
        if (mHostedPlugin != nullptr)
        {
            mHostedPlugin->Quit();
            CORVENNA_LOG_LOCATED(kParametersCategory, LogLevel::Info, "~Corvenna_Parameters",
                                 " QUIT OK");
            mHostedPlugin.reset();
            CORVENNA_LOG_LOCATED(kParametersCategory, LogLevel::Info, "~Corvenna_Parameters",
                                 " DELETE  OK");
            mModuleFile.reset();
            CORVENNA_LOG_LOCATED(kParametersCategory, LogLevel::Info, "~Corvenna_Parameters",
                                 " NULL  OK");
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
    CLog::Log(kParametersCategory, LogLevel::Info, "Corvenna_Parameters::ResetFieldData");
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

int32_t Corvenna_Parameters::IndexFromIdentifier(const char* identifier)
{
    if (identifier == nullptr || *identifier == '\0')
    {
        return -1;
    }
    int64_t index = 0;
    for (const char* c = identifier; *c != '\0'; ++c)
    {
        if (*c < '0' || *c > '9')
        {
            return -1;
        }
        index = index * 10 + (*c - '0');
        if (index > std::numeric_limits<int32_t>::max())
        {
            return -1;
        }
    }
    return static_cast<int32_t>(index);
}

AAX_Result Corvenna_Parameters::EffectInit()
{
    auto bypass =
        AAX_CParameter::MakeSwitch(kMasterBypassID, "Master Bypass", false, "bypass", "on", true);
    bypass->SetNumberOfSteps(2);
    bypass->SetType(AAX_eParameterType_Discrete);
    mParameterManager.AddParameter(std::move(bypass));
    mPacketDispatcher.RegisterPacket(kMasterBypassID, kBypassField);
    if (mHostedPlugin == nullptr)
    {
        return AAX_SUCCESS;
    }
    const int32_t count = mHostedPlugin->GetParameterCount();
    for (int32_t index = 0; index < count; ++index)
    {
        std::string name;
        float value = 0.0f;
        bool automatable = false;
        if (!mHostedPlugin->GetParameterInfo(index, name, value, automatable))
        {
            continue;
        }
        char identifier[32];
        std::snprintf(identifier, sizeof(identifier), "%d", index);
        auto parameter =
            AAX_CParameter::MakeLinear(identifier, name, value, 0.0, 1.0, false, 2, automatable);
        parameter->SetNumberOfSteps(50);
        const std::string created = parameter->Identifier();
        if (mParameterManager.AddParameter(std::move(parameter)))
        {
            CLog::Log(kParametersCategory, LogLevel::Debug, "Corvenna_Parameters::EffectInit",
                      " Add Parameter id:", identifier, " name:", name, " value:", value,
                      " uid=", created);
        }
    }
    mHostedPlugin->Setup();
    return AAX_SUCCESS;
}

AAX_Result Corvenna_Parameters::Initialize(AAX_IController* controller)
{
    const AAX_Result result = AAX_CEffectParameters::Initialize(controller);
    if (controller == nullptr || mHostedPlugin == nullptr)
    {
        return result;
    }
    AAX_EStemFormat input = AAX_eStemFormat_None;
    AAX_EStemFormat output = AAX_eStemFormat_None;
    if (controller->GetInputStemFormat(&input) != AAX_SUCCESS ||
        controller->GetOutputStemFormat(&output) != AAX_SUCCESS || input != AAX_eStemFormat_Mono)
    {
        return result;
    }
    if (output == AAX_eStemFormat_Mono)
    {
        mHostedPlugin->ArrangeMonoInput(false);
    }
    else if (output == AAX_eStemFormat_Stereo)
    {
        mHostedPlugin->ArrangeMonoInput(true);
    }
    return result;
}

AAX_Result Corvenna_Parameters::NotificationReceived(AAX_CTypeID type, const void*, uint32_t)
{
    if (mHostedPlugin != nullptr)
    {
        if (type == AAX_eNotificationEvent_EnteringOfflineMode)
        {
            mHostedPlugin->SetupProcessing(true);
        }
        else if (type == AAX_eNotificationEvent_ExitingOfflineMode)
        {
            mHostedPlugin->SetupProcessing(false);
        }
    }
    return AAX_SUCCESS;
}

AAX_Result Corvenna_Parameters::UpdateParameterNormalizedValue(const char* parameterID,
                                                               double value,
                                                               AAX_EUpdateSource source)
{
    const bool isMasterBypass =
        parameterID != nullptr && std::strcmp(parameterID, kMasterBypassID) == 0;
    if (mHostedPlugin != nullptr && parameterID != nullptr && !isMasterBypass)
    {
        if (!IsForwardingHostUpdates())
        {
            CLog::Log(kParametersCategory, LogLevel::Debug,
                      "Corvenna_Parameters::UpdateParameterNormalizedValue", " Parameter ",
                      parameterID, " was changed from GUI: no need to process it.");
        }
        else if (const int32_t index = IndexFromIdentifier(parameterID); index >= 0)
        {
            std::string name;
            float current = 0.0f;
            bool automatable = false;
            if (mHostedPlugin->GetParameterInfo(index, name, current, automatable) &&
                current != -1.0f && std::fabs(value - current) > 1e-6)
            {
                CLog::Log(kParametersCategory, LogLevel::Debug,
                          "Corvenna_Parameters::UpdateParameterNormalizedValue",
                          " Update parameter ", name, " from ", current, " to ", value);
                mHostedPlugin->SetControllerParameter(index, value);
                mHostedPlugin->SetProcessorParameter(index, value);
            }
        }
    }
    if (mHostedPlugin != nullptr && parameterID != nullptr)
    {
        const int32_t bypassIndex = mHostedPlugin->GetBypassParameterIndex();
        if (bypassIndex != -1)
        {
            if (mHostedPlugin->GetBypassParameterId() == parameterID)
            {
                SetParameterNormalizedValue(kMasterBypassID, value);
            }
            else if (isMasterBypass)
            {
                mHostedPlugin->SetControllerParameter(bypassIndex, value);
                mHostedPlugin->SetProcessorParameter(bypassIndex, value);
            }
        }
    }
    const AAX_Result result =
        AAX_CEffectParameters::UpdateParameterNormalizedValue(parameterID, value, source);
    AAX_ASSERT(result == 0);
    return result;
}

int32_t Corvenna_Parameters::UpdateParameterInfos()
{
    if (mHostedPlugin == nullptr)
    {
        return 0;
    }
    const int32_t count = mHostedPlugin->GetParameterCount();
    for (int32_t index = 0; index < count; ++index)
    {
        std::string name;
        float value = 0.0f;
        bool automatable = false;
        if (!mHostedPlugin->GetParameterInfo(index, name, value, automatable))
        {
            continue;
        }
        AAX_CParameter* parameter =
            mParameterManager.GetParameterByID(std::to_string(index).c_str());
        if (parameter == nullptr)
        {
            continue;
        }
        if (parameter->Name() != name)
        {
            parameter->SetName(name);
        }
        if (parameter->Automatable() != automatable)
        {
            const auto text = [](bool flag) { return flag ? "automatable" : "non automatable"; };
            CLog::Log(kParametersCategory, LogLevel::Error, "Can't change status of parameter ",
                      name, " from ", text(parameter->Automatable()), " to ", text(automatable));
        }
    }
    return 0;
}

int32_t Corvenna_Parameters::MirrorChangedValues()
{
    if (mHostedPlugin == nullptr)
    {
        return 0;
    }
    int32_t asked = 0;
    const int32_t count = mHostedPlugin->GetParameterCount();
    for (int32_t index = 0; index < count; ++index)
    {
        std::string name;
        float value = 0.0f;
        bool automatable = false;
        const std::string identifier = std::to_string(index);
        const AAX_CParameter* parameter = mParameterManager.GetParameterByID(identifier.c_str());
        if (parameter == nullptr ||
            !mHostedPlugin->GetParameterInfo(index, name, value, automatable) || value == -1.0f ||
            std::fabs(parameter->GetNormalizedValue() - value) <= 1e-6)
        {
            continue;
        }
        SetParameterNormalizedValue(identifier.c_str(), value);
        ++asked;
    }
    return asked;
}

AAX_Result Corvenna_Parameters::GetNumberOfChunks(int32_t* count) const
{
    if (count == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    *count = 2;
    return AAX_SUCCESS;
}

AAX_Result Corvenna_Parameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const
{
    if (chunkID == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    switch (index)
    {
        case 0:
            *chunkID = AAX_CChunkParser::kControlsChunkID;
            return AAX_SUCCESS;
        case 1:
            *chunkID = kStateChunkID;
            return AAX_SUCCESS;
        default:
            *chunkID = 0;
            return AAX_ERROR_INVALID_CHUNK_INDEX;
    }
}

AAX_Result Corvenna_Parameters::GetChunkSize(AAX_CTypeID chunkID, uint32_t* size) const
{
    if (size == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    if (chunkID == kStateChunkID)
    {
        int32_t stateSize = 0;
        if (mHostedPlugin != nullptr)
        {
            mHostedPlugin->GetState(stateSize, nullptr);
        }
        *size = stateSize > 0 ? static_cast<uint32_t>(stateSize) : 0;
        return AAX_SUCCESS;
    }
    return AAX_CEffectParameters::GetChunkSize(chunkID, size);
}

AAX_Result Corvenna_Parameters::GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const
{
    if (chunk == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    CLog::Log(kParametersCategory, LogLevel::Info, "Corvenna_Parameters::GetChunk", " IN ", chunkID,
              " size = ", chunk->fSize);
    if (chunkID != kStateChunkID)
    {
        return AAX_CEffectParameters::GetChunk(chunkID, chunk);
    }
    if (mHostedPlugin != nullptr)
    {
        // The state may have grown since the host sized the record: it is written only when it
        // fits what the host allocated.
        const int32_t room = chunk->fSize;
        int32_t size = room;
        mHostedPlugin->GetState(size, chunk->fData);
        if (size > room)
        {
            chunk->fSize = room;
            CLog::Log(kParametersCategory, LogLevel::Error, "Corvenna_Parameters::GetChunk",
                      " the state needs ", size, " bytes, the chunk has ", room);
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        }
        chunk->fSize = size;
        chunk->fChunkID = chunkID;
    }
    CLog::Log(kParametersCategory, LogLevel::Info, "Corvenna_Parameters::GetChunk", " OUT ",
              chunkID, " size = ", chunk->fSize);
    return AAX_SUCCESS;
}

AAX_Result Corvenna_Parameters::SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
    if (chunk == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    SetBusy(true);
    AAX_Result result = AAX_SUCCESS;
    try
    {
        CLog::Log(kParametersCategory, LogLevel::Info, "Corvenna_Parameters::SetChunk", " IN ",
                  chunkID, " size = ", chunk->fSize);
        if (chunkID == kStateChunkID)
        {
            if (mHostedPlugin != nullptr)
            {
                mHostedPlugin->SetState(chunk->fSize > 0 ? static_cast<uint32_t>(chunk->fSize) : 0,
                                        chunk->fData);
                // The restored state moved the plug-in's values; the host shows and automates
                // from the ones it holds, so it hears of each that changed (the controls chunk,
                // when it follows, asks for its own).
                const int32_t asked = MirrorChangedValues();
                CLog::Log(kParametersCategory, LogLevel::Info, "Corvenna_Parameters::SetChunk",
                          " OUT ", chunkID, " size = ", chunk->fSize, ", values asked ", asked);
            }
        }
        else
        {
            result = AAX_CEffectParameters::SetChunk(chunkID, chunk);
            if (!GetLastChunkError().empty())
            {
                CLog::Log(kParametersCategory, LogLevel::Error, "Corvenna_Parameters::SetChunk",
                          " controls chunk refused: ", GetLastChunkError());
            }
        }
    }
    catch (...)
    {
        CLog::Log(kParametersCategory, LogLevel::Error, "Corvenna_Parameters::SetChunk failed");
        result = AAX_ERROR_INCORRECT_CHUNK_SIZE;
    }
    SetBusy(false);
    return result;
}
} // namespace Kestavo::Corvenna
