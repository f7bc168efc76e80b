#include "PluginAtRest.h"

#include "PluginRenderRequest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <string>

namespace Veltrane::Bench
{

namespace
{

/** A thread's name as a figure's name: letters, digits and '_'. */
std::string FigureName(const char* name)
{
    std::string text;
    for (const char* c = name; *c != 0; ++c)
    {
        const auto byte = static_cast<unsigned char>(*c);
        text += std::isalnum(byte) != 0 ? *c : '_';
    }
    return text.empty() ? "unnamed" : text;
}

} // namespace

int RunPluginAtRest(const PluginAtRestOptions& options)
{
    std::error_code failure;
    const std::string bundle = std::filesystem::absolute(options.bundle, failure).string();
    if (!std::filesystem::is_directory(bundle))
    {
        std::fprintf(stderr, "veltrane-bench: '%s' is not a VST3 bundle folder\n", bundle.c_str());
        return 2;
    }
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    const std::string renderer = (self.parent_path() / "veltraneRenderPlugin.so").string();
    void* module = dlopen(renderer.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        std::fprintf(stderr, "veltrane-bench: cannot load %s: %s\n", renderer.c_str(), dlerror());
        return 2;
    }
    const auto entry = reinterpret_cast<VeltraneBenchPluginAtRestFunction>(
        dlsym(module, kVeltraneBenchPluginAtRest));
    if (entry == nullptr)
    {
        std::fprintf(stderr, "veltrane-bench: the plug-in renderer has no at-rest bench\n");
        return 2;
    }
    VeltranePluginAtRestRequest request;
    request.mBundle = bundle.c_str();
    request.mSampleRate = options.sampleRate;
    request.mBlockFrames = options.blockFrames;
    request.mMeasureSeconds = options.seconds;
    request.mWithEditor = options.editor ? 1 : 0;
    auto figures = std::make_unique<VeltranePluginAtRestFigures>();
    char message[512] = {};
    if (entry(&request, figures.get(), message, sizeof(message)) != 0)
    {
        std::fprintf(stderr, "veltrane-bench: %s\n", message);
        return 2;
    }
    // The module's JUCE and the plug-in's process-wide objects are left to the process's end, as
    // a host that quits leaves them.
    const double wall = figures->mWallSeconds > 0.0 ? figures->mWallSeconds : 1.0;
    std::printf("plugin: %s\n", bundle.c_str());
    std::printf("editor: %s\n", options.editor ? "open" : "closed");
    std::printf("rate: %.0f\n", options.sampleRate);
    std::printf("block_frames: %d\n", options.blockFrames);
    std::printf("measured_s: %.2f\n", figures->mWallSeconds);
    std::printf("blocks: %d\n", figures->mBlocks);
    double plugin = 0.0;
    double host = 0.0;
    for (int i = 0; i < figures->mThreadCount; ++i)
    {
        const VeltranePluginThreadFigure& thread = figures->mThreads[i];
        double seconds = thread.mCpuSeconds;
        if (std::string(thread.mName) == "audio")
        {
            // The audio thread is the host's: the plug-in's share of it is its process calls.
            const double loop = std::max(seconds - figures->mProcessSeconds, 0.0);
            host += loop;
            std::printf("host_audio_loop_percent: %.3f\n", 100.0 * loop / wall);
            seconds = figures->mProcessSeconds;
        }
        (thread.mHost != 0 ? host : plugin) += seconds;
        std::printf("%s_%s_percent: %.3f\n", thread.mHost != 0 ? "host" : "thread",
                    FigureName(thread.mName).c_str(), 100.0 * seconds / wall);
    }
    // The plug-in's share: its process calls and every thread but the host's own (its timers,
    // its audio loop's waits and wake-ups, and its message loop while no editor is open).
    std::printf("plugin_percent: %.3f\n", 100.0 * plugin / wall);
    std::printf("host_percent: %.3f\n", 100.0 * host / wall);
    std::printf("total_percent: %.3f\n", 100.0 * (plugin + host) / wall);
    return 0;
}

} // namespace Veltrane::Bench
