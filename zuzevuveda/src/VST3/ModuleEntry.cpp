/*
 * Implements the module's entry points: counting uses, finding the module's folder, and handing
 * the host a factory that creates the controller and compatibility objects. The host calls
 * InitModule, then GetFactory, whose registered create functions make the instances. Two mutexes
 * guard separate state, one the handle and folder, the other the shared factory pointer. Functions
 * marked noexcept catch what their work throws, since an exception leaving them would end the host
 * process.
 */
#include "VST3/ModuleEntry.h"

#include "CLog.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ProcessorDescriptors.h"
#include "PathTools.h"
#include "PerfLogger.h"
#include "Resources.h"
#include "VST3/BaseController.h"
#include "VST3/PluginClassIds.h"
#include "VST3/PluginCompatibility.h"
#include "VST3/PluginFactory.h"
#include "graphics/KestavoImageManager.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <pluginterfaces/vst/ivstaudioprocessor.h>

namespace Kestavo::ZuzevuvEda::ModuleEntry
{
namespace
{
std::atomic<int32_t> gUseCount{0};
void* gModuleHandle = nullptr;
std::mutex gModuleMutex;
std::string gModuleFolder;

std::mutex gFactoryMutex;
// The pointer holds no reference of its own. GetFactory must therefore gain one with TryAddRef
// before handing the factory out, and OnFactoryReleased clears the pointer when the factory goes.
PluginFactory* gFactory = nullptr;

// Both class records share name, version and subcategories and differ in class id and category.
// Each text is copied with the size of its field, as the record holds fixed-size arrays.
Steinberg::PClassInfo2 MakeClassInfo(const Steinberg::TUID classId, const char* category)
{
    Steinberg::PClassInfo2 info;
    std::memcpy(info.cid, classId, sizeof(Steinberg::TUID));
    info.cardinality = Steinberg::PClassInfo::kManyInstances;
    CopyToField(info.category, sizeof(info.category), category);
    CopyToField(info.name, sizeof(info.name), kPluginName);
    info.classFlags = 0;
    CopyToField(info.subCategories, sizeof(info.subCategories), kSubCategories);
    CopyToField(info.vendor, sizeof(info.vendor), "");
    CopyToField(info.version, sizeof(info.version), kPluginVersion);
    CopyToField(info.sdkVersion, sizeof(info.sdkVersion), kSdkVersionText);
    return info;
}

/** The class records, built once per process. */
const Steinberg::PClassInfo2& InstrumentClassInfo()
{
    static const Steinberg::PClassInfo2 info =
        MakeClassInfo(kProcessorClassId, kVstAudioEffectClass);
    return info;
}

const Steinberg::PClassInfo2& CompatibilityClassInfo()
{
    static const Steinberg::PClassInfo2 info =
        MakeClassInfo(kCompatibilityClassId, "Plugin Compatibility Class");
    return info;
}

void OnFactoryReleased(PluginFactory* factory)
{
    std::lock_guard<std::mutex> lock(gFactoryMutex);
    // GetFactory may already have put a new factory in place of the one going away. The comparison
    // keeps a late release from clearing that newer pointer.
    if (gFactory == factory)
    {
        gFactory = nullptr;
    }
}

Steinberg::PFactoryInfo MakeFactoryInfo()
{
    Steinberg::PFactoryInfo info;
    CopyToField(info.vendor, sizeof(info.vendor), kVendorName);
    CopyToField(info.url, sizeof(info.url), "https://www.kestavo.example");
    CopyToField(info.email, sizeof(info.email), "mailto:support@kestavo.example");
    info.flags = Steinberg::PFactoryInfo::kUnicode;
    return info;
}
} // namespace

bool InitModule(void* sharedLibraryHandle) noexcept
{
    try
    {
        std::lock_guard<std::mutex> lock(gModuleMutex);
        gModuleHandle = sharedLibraryHandle;
        const std::string path = GetDyLibFullPath();
        const size_t separator = path.find_last_of('/');
        // The separator is kept, so "/a/b/plugin.so" gives "/a/b/". A path without one leaves the
        // folder as it was.
        if (separator != std::string::npos)
        {
            gModuleFolder = path.substr(0, separator + 1);
        }
    }
    catch (...)
    {
    }
    // The use is counted even when finding the folder threw, so that each entry still pairs with
    // one ExitModule.
    ++gUseCount;
    return true;
}

bool ExitModule() noexcept
{
    // After one InitModule, the first exit brings the count to 0 and answers true, and a second
    // brings it to -1 and answers false.
    return --gUseCount >= 0;
}

int32_t GetUseCount() noexcept
{
    return gUseCount.load();
}

std::string GetModuleFolder()
{
    std::lock_guard<std::mutex> lock(gModuleMutex);
    return gModuleFolder;
}

Steinberg::FUnknown* CreateControllerInstance() noexcept
{
    try
    {
        auto* controller = new BaseController();
        // The host receives the object through its IEditController base, converted to FUnknown on
        // return.
        return static_cast<Steinberg::Vst::IEditController*>(controller);
    }
    catch (...)
    {
        // Logging can throw too, and this handler runs inside a noexcept function, so it needs its
        // own try block.
        try
        {
            CLog::Log("internal", LogLevel::Error, "could not create instance of controller\n");
        }
        catch (...)
        {
        }
        return nullptr;
    }
}

void ReleaseModuleSingletons() noexcept
{
    try
    {
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
        InstrumentParamDescArray::ReleaseInstance();
        ProcessorDescriptors::ReleaseInstance();
        PerfLogger::ReleaseInstance();
        Resources::ReleaseInstance();
        // The log is released last, and its realtime writer is stopped first if a log exists.
        if (CLog::HasInstance())
        {
            CLog::GetInstance().StopRealtimeWriter();
        }
        CLog::ReleaseInstance();
    }
    catch (...)
    {
    }
}

Steinberg::FUnknown* CreateCompatibilityInstance() noexcept
{
    try
    {
        return static_cast<Steinberg::IPluginCompatibility*>(new PluginCompatibility());
    }
    catch (...)
    {
        return nullptr;
    }
}

Steinberg::IPluginFactory* GetFactory() noexcept
{
    try
    {
        // The lock covers both the check and the creation, so two threads asking at once cannot
        // build two factories.
        std::lock_guard<std::mutex> lock(gFactoryMutex);
        // A factory whose last reference is going away is not handed out again.
        if (gFactory != nullptr && gFactory->TryAddRef())
        {
            return gFactory;
        }
        auto* factory = new PluginFactory(MakeFactoryInfo(), &OnFactoryReleased);
        factory->RegisterClass(InstrumentClassInfo(), &CreateControllerInstance);
        factory->RegisterClass(CompatibilityClassInfo(), &CreateCompatibilityInstance);
        // Published only after both classes are registered. If a step above throws, the shared
        // pointer does not refer to a half-filled factory.
        gFactory = factory;
        return factory;
    }
    catch (...)
    {
        return nullptr;
    }
}
} // namespace Kestavo::ZuzevuvEda::ModuleEntry
