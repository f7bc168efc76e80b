/*
 * Loads a plug-in module at run time and drives its effect through the VST 2 dispatcher and
 * processReplacing, as a host would. Open makes the effect; Start, Note, Render and FindParameter
 * then use it without checking for null, so they need a successful Open first. Calls from the
 * effect come back through a static callback that finds its host in one process-wide atomic
 * pointer.
 */
#include "Vst2TestHost.h"

#include "DynamicLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace Veltrane::Vst2Test
{
namespace
{
// The callback has no user pointer: one host at a time answers it.
std::atomic<Vst2TestHost*> gCurrentHost{nullptr};
} // namespace

double Rms(const Stereo& block, size_t first, size_t last)
{
    last = std::min(last, block.mLeft.size());
    double sum = 0.0;
    for (size_t i = first; i < last; ++i)
    {
        sum += static_cast<double>(block.mLeft[i]) * block.mLeft[i] +
               static_cast<double>(block.mRight[i]) * block.mRight[i];
    }
    // Both channels went into the sum, hence the factor 2: frames 384 to 512 divide by 256
    // samples. An empty range gives 0 instead of dividing by zero.
    return last > first ? std::sqrt(sum / (2.0 * static_cast<double>(last - first))) : 0.0;
}

Vst2TestHost::Vst2TestHost(const std::string& modulePath)
    : mModulePath(modulePath)
{
    mModule = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (mModule == nullptr)
    {
        mLoadError = dlerror();
        return;
    }
    mMain = reinterpret_cast<EntryPoint>(dlsym(mModule, "VSTPluginMain"));
    mAlias = reinterpret_cast<EntryPoint>(dlsym(mModule, "MAIN"));
}

Vst2TestHost::~Vst2TestHost()
{
    // A host that is done unloads the module: its threads end here, not while the process exits.
    Unload();
    // Cleared only after Unload, so the closing effect can still reach its host, and only if no
    // other host has opened an effect since.
    if (gCurrentHost.load() == this)
    {
        gCurrentHost.store(nullptr);
    }
}

AEffect* Vst2TestHost::Open(std::intptr_t hostVersion)
{
    mHostVersion = hostVersion;
    // Set before the entry point runs, because the effect may ask for the host version while it is
    // being made and would get 0 without a current host.
    gCurrentHost.store(this);
    mEffect = mMain != nullptr ? mMain(&Callback) : nullptr;
    return mEffect;
}

void Vst2TestHost::Close()
{
    if (mEffect != nullptr)
    {
        mEffect->dispatcher(mEffect, effClose, 0, 0, nullptr, 0.0f);
        mEffect = nullptr;
    }
}

bool Vst2TestHost::Unload()
{
    if (mModule == nullptr)
    {
        return false;
    }
    // Before the effect goes: closing it may already close its editor's display and GL driver.
    Kestavo::KeepLoadedLibrariesResident([this](const std::string& name)
                                         { return name == mModulePath; });
    // The effect's dispatcher is code inside the module, so effClose has to run before dlclose
    // unmaps it.
    Close();
    const bool closed = dlclose(mModule) == 0;
    mModule = nullptr;
    mMain = nullptr;
    mAlias = nullptr;
    return closed;
}

VstIntPtr Vst2TestHost::Call(int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
}

void Vst2TestHost::Start(float sampleRate, int blockFrames)
{
    Call(effSetSampleRate, 0, 0, nullptr, sampleRate);
    Call(effSetBlockSize, 0, blockFrames);
    Call(effMainsChanged, 0, 1);
}

void Vst2TestHost::Note(int key, int velocity)
{
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof(VstMidiEvent);
    // Velocity 0 sends a note off (0x80) and anything above it a note on (0x90), both on the first
    // MIDI channel.
    note.midiData[0] = static_cast<char>(velocity > 0 ? 0x90 : 0x80);
    note.midiData[1] = static_cast<char>(key);
    note.midiData[2] = static_cast<char>(velocity);

    // An event list with room for exactly one event. It and the note live on the stack, so the
    // pointers are valid only during the dispatcher call.
    struct
    {
        int numEvents;
        VstIntPtr reserved;
        VstEvent* events[1];
    } events{1, 0, {reinterpret_cast<VstEvent*>(&note)}};

    Call(effProcessEvents, 0, 0, &events);
}

Stereo Vst2TestHost::Render(int frames)
{
    Stereo block{std::vector<float>(static_cast<size_t>(frames)),
                 std::vector<float>(static_cast<size_t>(frames))};
    float* outputs[2] = {block.mLeft.data(), block.mRight.data()};
    mEffect->processReplacing(mEffect, nullptr, outputs, frames);
    return block;
}

int Vst2TestHost::FindParameter(std::string_view name)
{
    for (int i = 0; i < mEffect->numParams; ++i)
    {
        // Zeroed for each parameter, so a name the effect leaves unwritten compares as empty. The
        // match is exact, including case.
        char text[64] = {};
        Call(effGetParamName, i, 0, text);
        if (name == text)
        {
            return i;
        }
    }
    return -1;
}

VstIntPtr Vst2TestHost::Callback(AEffect*, int opcode, int index, VstIntPtr value, void* ptr, float)
{
    Vst2TestHost* host = gCurrentHost.load();
    if (host == nullptr)
    {
        return 0;
    }
    switch (opcode)
    {
        case audioMasterVersion:
            return host->mHostVersion;
        case audioMasterGetProductString:
            std::strcpy(static_cast<char*>(ptr), "Veltrane Test Host");
            return 1;
        case audioMasterAutomate:
            host->mAutomateCalls.fetch_add(1);
            return 0;
        case audioMasterSizeWindow:
            host->mSizeWindowCalls.fetch_add(1);
            // The effect passes the requested width as index and the height as value.
            host->mLastSizeWidth.store(index);
            host->mLastSizeHeight.store(static_cast<int>(value));
            return 1;
        default:
            return 0;
    }
}
} // namespace Veltrane::Vst2Test
