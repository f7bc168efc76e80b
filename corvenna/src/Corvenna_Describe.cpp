#include "Corvenna_Describe.h"

#include "CLog.h"
#include "CWrapperGUI.h"
#include "CorvennaConstants.h"
#include "Corvenna_Parameters.h"
#include "Resources.h"
#include "aax/AAX_IDescription.h"
#include "aax/AAX_IHostServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Kestavo::Corvenna
{
namespace
{
constexpr const char* kDescriptionCategory = "description";
constexpr const char* kProcessCategory = "process";
constexpr int32_t kPrivateDataSize = 8;
constexpr uint32_t kAllChannels = 0xFFFF;

void PrintTrace(const char* format)
{
    std::printf(format, kProductDisplayName);
    std::fflush(stdout);
}

void RestartDescribeLoggingFromConf()
{
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialized();
    std::string folder;
    if (!resources.FindFile("log.conf", folder, false))
    {
        return;
    }
    {
        CLog& log = CLog::GetInstance();
        std::lock_guard<std::mutex> lock(log.GetMutex());
        log.InitLog(folder + "log.conf", "", false);
    }
    CLog::Log(kDescriptionCategory, LogLevel::Info, "GetEffectDescriptions");
}

/** Flush-to-zero and denormals-are-zero for the callback, the caller's mode restored after. */
class ScopedNoDenormals
{
public:
    ScopedNoDenormals() noexcept
    {
#if defined(__SSE__)
        mSaved = _mm_getcsr();
        _mm_setcsr(mSaved | 0x8040u);
#endif
    }

    ~ScopedNoDenormals()
    {
#if defined(__SSE__)
        _mm_setcsr(mSaved);
#endif
    }

    ScopedNoDenormals(const ScopedNoDenormals&) = delete;
    ScopedNoDenormals& operator=(const ScopedNoDenormals&) = delete;

private:
    unsigned int mSaved = 0;
};

/** Builds the line in place and queues it: no allocation, no lock, no formatting. */
void LogProcessException(const char* what) noexcept
{
    static constexpr char kPrefix[] = "Exception in Process - ";
    char line[RealtimeLogQueue::kTextSize];
    const size_t prefixLength = sizeof(kPrefix) - 1;
    std::memcpy(line, kPrefix, prefixLength);
    const size_t whatLength =
        std::min(std::strlen(what != nullptr ? what : ""), sizeof(line) - prefixLength);
    std::memcpy(line + prefixLength, what != nullptr ? what : "", whatLength);
    CLog::LogRealtime(kProcessCategory, LogLevel::Error,
                      std::string_view(line, prefixLength + whatLength));
}

void CopyChannel(float* destination, const float* source, int32_t frames) noexcept
{
    if (source != nullptr)
    {
        std::memmove(destination, source, static_cast<size_t>(frames) * sizeof(float));
    }
    else
    {
        std::memset(destination, 0, static_cast<size_t>(frames) * sizeof(float));
    }
}

void ProcessInstance(Corvenna_AlgorithmContext& context)
{
    if (context.mBufferLength == nullptr || context.mBypass == nullptr)
    {
        return;
    }
    const int32_t frames = *context.mBufferLength;
    const int32_t bypass = *context.mBypass;
    if (context.mSideChain != nullptr)
    {
        context.mSideChain = nullptr;
    }
    if (context.mOutputs == nullptr || context.mOutputs[0] == nullptr ||
        context.mPrivateData == nullptr || context.mPrivateData->mParameters == nullptr)
    {
        return;
    }
    Corvenna_Parameters& parameters = *context.mPrivateData->mParameters;
    IFakeHost* host = parameters.GetHostedPlugin();
    if (parameters.IsBusy() || host == nullptr)
    {
        return;
    }
    if (bypass == 0 || host->GetBypassParameterIndex() != -1)
    {
        host->Process(&context);
        return;
    }
    if (frames <= 0)
    {
        return;
    }
    const auto input = [&context](int32_t channel) -> const float*
    { return context.mInputs != nullptr ? context.mInputs[channel] : nullptr; };
    CopyChannel(context.mOutputs[0], input(0), frames);
    const int32_t layout = host->GetInputLayout();
    if (layout == IFakeHost::kMonoInMonoOut || context.mOutputs[1] == nullptr)
    {
        return;
    }
    CopyChannel(context.mOutputs[1], layout == IFakeHost::kMonoInStereoOut ? input(0) : input(1),
                frames);
}
} // namespace

void Corvenna_DescribeAlgorithmComponent(AAX_IComponentDescriptor* component)
{
    PrintTrace(" Corvenna_DescribeAlgorithmComponent %s \n");
    if (component == nullptr)
    {
        return;
    }
    using Context = Corvenna_AlgorithmContext;
    AAX_Result err = component->AddAudioIn(Context::kAudioInput);
    AAX_ASSERT(err == AAX_SUCCESS);
    err = component->AddAudioOut(Context::kAudioOutput);
    AAX_ASSERT(err == AAX_SUCCESS);
    err = component->AddPrivateData(Context::kSideChain, kPrivateDataSize,
                                    AAX_ePrivateDataOptions_DefaultOptions);
    AAX_ASSERT(err == AAX_SUCCESS);
    err = component->AddPrivateData(Context::kOutputValue, kPrivateDataSize,
                                    AAX_ePrivateDataOptions_DefaultOptions);
    AAX_ASSERT(err == AAX_SUCCESS);
    err = component->AddAudioBufferLength(Context::kBufferLength);
    AAX_ASSERT(err == AAX_SUCCESS);
    err = component->AddMIDINode(Context::kMidiInput, AAX_eMIDINodeType_LocalInput,
                                 kProductDisplayName, kAllChannels);
    AAX_ASSERT(err == AAX_SUCCESS);
    err = component->AddMIDINode(Context::kMidiOutput, AAX_eMIDINodeType_LocalOutput,
                                 kProductDisplayName, kAllChannels);
    AAX_ASSERT(err == AAX_SUCCESS);
    err = component->AddMIDINode(Context::kTransport, AAX_eMIDINodeType_Transport,
                                 kProductDisplayName, kAllChannels);
    AAX_ASSERT(err == AAX_SUCCESS);
    err = component->AddSampleRate(Context::kSampleRate);
    AAX_ASSERT(err == AAX_SUCCESS);
    err =
        component->AddDataInPort(Context::kBypass, sizeof(int32_t), AAX_eDataInPortType_Unbuffered);
    AAX_ASSERT(err == AAX_SUCCESS);
    err = component->AddPrivateData(Context::kPrivateData, sizeof(Corvenna_PrivateData),
                                    AAX_ePrivateDataOptions_DefaultOptions);
    AAX_ASSERT(err == AAX_SUCCESS);
    CLog::Log(kDescriptionCategory, LogLevel::Info, "Private data added");

    AAX_IPropertyMap* properties = component->NewPropertyMap();
    AAX_ASSERT(properties);
    if (properties == nullptr)
    {
        return;
    }
    const std::pair<AAX_EProperty, AAX_CPropertyValue> kProperties[] = {
        {AAX_eProperty_ManufacturerID, static_cast<AAX_CPropertyValue>(kManufacturerCode)},
        {AAX_eProperty_ProductID, static_cast<AAX_CPropertyValue>(kProductCode)},
        {AAX_eProperty_60, 1},
        {AAX_eProperty_151, 0},
        {AAX_eProperty_InputStemFormat, AAX_eStemFormat_Stereo},
        {AAX_eProperty_OutputStemFormat, AAX_eStemFormat_Stereo},
        {AAX_eProperty_PlugInID_Native, static_cast<AAX_CPropertyValue>(kProductCode)},
        {AAX_eProperty_116, 0},
        {AAX_eProperty_58, 0x7FFFFFFF},
    };
    for (const auto& [property, value] : kProperties)
    {
        err = properties->AddProperty(property, value);
        AAX_ASSERT(err == AAX_SUCCESS);
    }
    err = component->AddProcessProc_Native(&Corvenna_AlgorithmProcessFunction, properties, nullptr,
                                           nullptr, nullptr);
    AAX_ASSERT(err == AAX_SUCCESS);
}

AAX_Result GetEffectDescriptions(AAX_ICollection* collection)
{
    if (collection == nullptr)
    {
        return AAX_ERROR_NULL_OBJECT;
    }
    PrintTrace(" Entry point on our plugin %s \n");
    RestartDescribeLoggingFromConf();

    AAX_Result result = AAX_SUCCESS;
    AAX_IEffectDescriptor* effect = collection->NewDescriptor();
    if (effect == nullptr)
    {
        result = AAX_ERROR_NULL_OBJECT;
    }
    else
    {
        PrintTrace(" Corvenna_GetPlugInDescription %s \n");
        AAX_IComponentDescriptor* component = effect->NewComponentDescriptor();
        if (component == nullptr)
        {
            result = AAX_ERROR_NULL_OBJECT;
            AAX_ASSERT(result == AAX_SUCCESS);
        }
        else
        {
            effect->AddName(kProductDisplayName);
            effect->AddCategory(AAX_ePlugInCategory_SWGenerators);
            Corvenna_DescribeAlgorithmComponent(component);
            AAX_Result err = effect->AddComponent(component);
            AAX_ASSERT(err == AAX_SUCCESS);
            err = effect->AddProcPtr(
                reinterpret_cast<void*>(
                    static_cast<AAX_CreateEffectParametersProc>(&Corvenna_Parameters::Create)),
                kAAX_ProcPtrID_Create_EffectParameters);
            AAX_ASSERT(err == AAX_SUCCESS);
            err = effect->AddProcPtr(
                reinterpret_cast<void*>(static_cast<AAX_CreateEffectGUIProc>(&CWrapperGUI::Create)),
                kAAX_ProcPtrID_Create_EffectGUI);
            AAX_ASSERT(err == AAX_SUCCESS);
            result = collection->AddEffect(GetBundleIdentifier().c_str(), effect);
            AAX_ASSERT(result == AAX_SUCCESS);
        }
    }
    collection->SetManufacturerName(kMakerName);
    collection->AddPackageName(kProductDisplayName);
    collection->SetPackageVersion(1);
    return result;
}

void Corvenna_AlgorithmProcessFunction(void* const instancesBegin[],
                                       const void* instancesEnd) noexcept
{
    if (instancesBegin == nullptr || instancesEnd == nullptr)
    {
        return;
    }
    ScopedNoDenormals noDenormals;
    for (void* const* instance = instancesBegin; instance < instancesEnd; ++instance)
    {
        if (*instance == nullptr)
        {
            continue;
        }
        try
        {
            ProcessInstance(*static_cast<Corvenna_AlgorithmContext*>(*instance));
        }
        catch (const std::exception& e)
        {
            LogProcessException(e.what());
            return;
        }
        catch (...)
        {
            LogProcessException("unknown");
            return;
        }
    }
}
} // namespace Kestavo::Corvenna
