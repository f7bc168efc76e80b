#pragma once
// A VST 2 host reduced to what the tests need: it opens the built module with dlopen, creates
// the effect through VSTPluginMain, plays MIDI notes and renders blocks, and records what the
// effect asks of it. The effect and its module are the code under test; nothing of the plug-in
// is linked in.

#define FST_DONT_DEPRECATE_UNKNOWN 1
#include <atomic>
#include <cstdint>
#include <pluginterfaces/fst/aeffectx.h>
#include <string>
#include <string_view>
#include <vector>

namespace Veltrane::Vst2Test
{
struct Stereo
{
    std::vector<float> mLeft;
    std::vector<float> mRight;
};

/** Root mean square of both channels over [first, last) frames. */
double Rms(const Stereo& block, size_t first, size_t last);

class Vst2TestHost
{
public:
    using EntryPoint = AEffect* (*)(audioMasterCallback);

    /** Opens the module (RTLD_NOW | RTLD_LOCAL); IsLoaded() tells whether it could. */
    explicit Vst2TestHost(const std::string& modulePath);
    /** Closes an open effect and unloads the module (Unload). */
    ~Vst2TestHost();

    Vst2TestHost(const Vst2TestHost&) = delete;
    Vst2TestHost& operator=(const Vst2TestHost&) = delete;

    bool IsLoaded() const { return mModule != nullptr; }

    const std::string& GetLoadError() const { return mLoadError; }

    EntryPoint GetMain() const { return mMain; }

    EntryPoint GetAlias() const { return mAlias; }

    /** The effect through VSTPluginMain, answering the version query with `hostVersion`. */
    AEffect* Open(std::intptr_t hostVersion = 2400);
    /** effClose. */
    void Close();
    /**
     * Closes the effect, then the module (dlclose); true when dlclose succeeded. The libraries
     * the module brought into the process stay, as in a host that has them loaded anyway, so
     * that what is left behind afterwards is the module's own.
     */
    bool Unload();

    AEffect* GetEffect() const { return mEffect; }

    VstIntPtr Call(int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f);

    /** Sample rate, block size, then resume (effMainsChanged 1). */
    void Start(float sampleRate, int blockFrames);
    /** A note on (velocity above 0) or off, at the next block's start. */
    void Note(int key, int velocity);
    /** One block through processReplacing, without inputs. */
    Stereo Render(int frames);

    /** The VST 2 index of the parameter whose name is `name`; -1 when none. */
    int FindParameter(std::string_view name);

    /** Host callback calls the effect made, by kind. @thread any */
    std::atomic<int> mAutomateCalls{0};
    std::atomic<int> mSizeWindowCalls{0};
    std::atomic<int> mLastSizeWidth{0};
    std::atomic<int> mLastSizeHeight{0};

private:
    static VstIntPtr Callback(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr,
                              float opt);

    std::string mModulePath;
    void* mModule = nullptr;
    std::string mLoadError;
    EntryPoint mMain = nullptr;
    EntryPoint mAlias = nullptr;
    AEffect* mEffect = nullptr;
    std::intptr_t mHostVersion = 2400;
};
} // namespace Veltrane::Vst2Test
