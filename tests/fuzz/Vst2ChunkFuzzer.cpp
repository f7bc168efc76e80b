// The VST 2 chunk: any bytes as the chunk a VST 2 host hands back to the effect (effSetChunk),
// through the built module loaded as a VST 2 host loads it, on one effect opened once per
// process. Whatever the chunk, the effect answers, plays a block with finite samples and still
// gives a chunk of its own.

#include "FuzzSupport.h"
#include "PathTools.h"

#define FST_DONT_DEPRECATE_UNKNOWN 1
#include <cmath>
#include <dlfcn.h>
#include <pluginterfaces/fst/aeffectx.h>
#include <vector>

namespace
{
VstIntPtr HostCallback(AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

AEffect* gEffect = nullptr;

VstIntPtr Call(int opcode, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
{
    return gEffect->dispatcher(gEffect, opcode, 0, value, ptr, opt);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    // The per-user data (preferences, MIDI configurations) go to the scratch folder.
    ::setenv(Kestavo::kDataRootVariable, Veltrane::Fuzz::ScratchFolder().c_str(), 1);
    void* module = dlopen(VELTRANE_VST3_MODULE, RTLD_NOW | RTLD_LOCAL);
    using Entry = AEffect* (*)(audioMasterCallback);
    Entry entry =
        module != nullptr ? reinterpret_cast<Entry>(dlsym(module, "VSTPluginMain")) : nullptr;
    gEffect = entry != nullptr ? entry(&HostCallback) : nullptr;
    if (gEffect == nullptr)
    {
        std::fprintf(stderr, "veltrane-fuzz-vst2chunk: no effect from %s: %s\n",
                     VELTRANE_VST3_MODULE, module == nullptr ? dlerror() : "VSTPluginMain");
        std::abort();
    }
    Call(effOpen);
    Call(effSetSampleRate, 0, nullptr, 48000.0f);
    Call(effSetBlockSize, 256);
    Call(effMainsChanged, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return 0; // hosts never hand an empty chunk; the effect ignores one
    }
    std::vector<std::uint8_t> chunk(data, data + size);
    Call(effSetChunk, static_cast<VstIntPtr>(chunk.size()), chunk.data());

    std::vector<float> left(256);
    std::vector<float> right(256);
    float* outputs[2] = {left.data(), right.data()};
    gEffect->processReplacing(gEffect, nullptr, outputs, 256);
    for (size_t i = 0; i < left.size(); ++i)
    {
        VELTRANE_FUZZ_CHECK(std::isfinite(left[i]) && std::isfinite(right[i]));
    }
    void* own = nullptr;
    VELTRANE_FUZZ_CHECK(Call(effGetChunk, 0, &own) > 0 && own != nullptr);
    return 0;
}
