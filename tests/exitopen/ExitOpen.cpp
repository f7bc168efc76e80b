// A VST3 host that quits the way some hosts do: it loads the module, creates the instrument,
// initialises and activates it, plays a few blocks, and returns from main without terminating,
// releasing or unloading anything. The process must still end normally.
//
//     veltrane_exit_open MODULE
//
// Exit status: 0 when main returned and the process ended cleanly; 1 when the plug-in could not
// be opened (anything else, such as an abort during the module's teardown, is the fault tested).

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <vector>

namespace
{
using namespace Steinberg;

/** The host object the instrument is initialised with; it lives until the process ends. */
class HostApplication : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName(Vst::String128 name) override
    {
        const char* text = "Veltrane Exit Host";
        for (size_t i = 0; i <= std::strlen(text); ++i)
        {
            name[i] = static_cast<Vst::TChar>(text[i]);
        }
        return kResultOk;
    }

    tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }

    tresult PLUGIN_API queryInterface(const TUID interfaceId, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(interfaceId, FUnknown::iid) ||
            FUnknownPrivate::iidEqual(interfaceId, Vst::IHostApplication::iid))
        {
            *obj = static_cast<Vst::IHostApplication*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }

    uint32 PLUGIN_API release() override { return 1; }
};

HostApplication gHost;

int Fail(const char* what)
{
    std::fprintf(stderr, "veltrane_exit_open: %s\n", what);
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: veltrane_exit_open MODULE\n");
        return 2;
    }
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        return Fail(dlerror());
    }
    using ModuleEntryProc = bool (*)(void*);
    using FactoryEntry = IPluginFactory* (*)();
    auto entry = reinterpret_cast<ModuleEntryProc>(dlsym(module, "ModuleEntry"));
    auto getFactory = reinterpret_cast<FactoryEntry>(dlsym(module, "GetPluginFactory"));
    if (entry == nullptr || getFactory == nullptr || !entry(module))
    {
        return Fail("no VST3 entry");
    }
    IPluginFactory* factory = getFactory();
    if (factory == nullptr)
    {
        return Fail("no factory");
    }
    Vst::IComponent* component = nullptr;
    for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
    {
        PClassInfo info{};
        if (factory->getClassInfo(i, &info) == kResultOk &&
            std::strcmp(info.category, kVstAudioEffectClass) == 0)
        {
            factory->createInstance(info.cid, Vst::IComponent::iid,
                                    reinterpret_cast<void**>(&component));
        }
    }
    if (component == nullptr || component->initialize(&gHost) != kResultOk)
    {
        return Fail("the instrument was not created");
    }
    Vst::IAudioProcessor* processor = nullptr;
    component->queryInterface(Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
    if (processor == nullptr)
    {
        return Fail("no audio processor");
    }

    constexpr int32 kBlock = 512;
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, kBlock, 48000.0};
    processor->setupProcessing(setup);
    component->activateBus(Vst::kAudio, Vst::kOutput, 0, true);
    component->setActive(true);
    processor->setProcessing(true);
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    float* channels[2] = {left.data(), right.data()};
    Vst::AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = channels;
    Vst::ProcessData data{};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = kBlock;
    data.numOutputs = 1;
    data.outputs = &output;
    for (int block = 0; block < 20; ++block)
    {
        processor->process(data);
    }
    std::printf("instrument open, returning from main\n");
    return 0;
}
