/*
 * Measures what each further plug-in instance costs a process that already holds the earlier ones.
 * Run takes wall time, process CPU time and resident memory before an instance is created and
 * again after its first silent block, and stores the differences. ProcessCpuSeconds and
 * ResidentBytes give running totals, so only the difference of two readings means anything for one
 * instance.
 */
#include "PluginInstanceBench.h"

#include "PluginRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace Veltrane::Render
{

double PluginInstanceBench::ResidentBytes()
{
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr)
    {
        return 0.0;
    }
    long size = 0;
    long resident = 0;
    const int read = std::fscanf(file, "%ld %ld", &size, &resident);
    std::fclose(file);
    if (read != 2)
    {
        return 0.0;
    }
    // The second field of statm counts pages, not bytes: 2560 resident pages of 4096 bytes give
    // 10485760.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double PluginInstanceBench::ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// On failure the figures of the instances already finished stay filled in, and later entries are
// left untouched.
bool PluginInstanceBench::Run(const VeltranePluginInstancesRequest& request,
                              VeltranePluginInstanceFigures* figures, std::string& error)
{
    if (request.mBundle == nullptr || figures == nullptr || request.mInstances < 1)
    {
        error = "incomplete request";
        return false;
    }
    // The host's own start (JUCE's message manager) is not the plug-in's cost.
    const juce::ScopedJuceInitialiser_GUI juce;
    // Declared after the JUCE initialiser and before the instances, so on every return the
    // instances go first and the message manager last.
    juce::VST3PluginFormat format;
    const int block = std::max(1, request.mBlockFrames);
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    juce::OwnedArray<juce::PluginDescription> types;
    for (int i = 0; i < request.mInstances; ++i)
    {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        const double residentStart = ResidentBytes();
        // The scan runs inside the first instance's measured span, so mWallSeconds of figures[0]
        // includes mScanSeconds.
        if (i == 0)
        {
            // Loads the bundle's module and reads its factory.
            format.findAllTypesForFile(types, PluginRenderer::BundlePathText(request.mBundle));
            const std::chrono::duration<double> scan = std::chrono::steady_clock::now() - wallStart;
            figures[i].mScanSeconds = scan.count();
            if (types.isEmpty())
            {
                error = std::string("no VST3 plug-in in ") + request.mBundle;
                return false;
            }
        }
        juce::String message;
        std::unique_ptr<juce::AudioPluginInstance> instance =
            format.createInstanceFromDescription(*types[0], request.mSampleRate, block, message);
        if (instance == nullptr)
        {
            error = "instance " + std::to_string(i + 1) +
                    " could not be created: " + message.toStdString();
            return false;
        }
        instance->enableAllBuses();
        instance->prepareToPlay(request.mSampleRate, block);
        const int channels =
            std::max(instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
        // processBlock works in place, so the buffer needs the larger of the two channel counts: 0
        // inputs and 6 outputs give 6, 1 and 1 give the minimum of 2.
        juce::AudioBuffer<float> buffer(std::max(channels, 2), block);
        buffer.clear();
        juce::MidiBuffer midi;
        instance->processBlock(buffer, midi);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        figures[i].mWallSeconds = wall.count();
        // This can exceed the wall time when several threads run at once.
        figures[i].mCpuSeconds = ProcessCpuSeconds() - cpuStart;
        figures[i].mResidentGrowth = ResidentBytes() - residentStart;
        // Keeping the instance alive stops the next one from reusing its freed memory, which would
        // hide growth.
        instances.push_back(std::move(instance));
    }
    for (auto& instance : instances)
    {
        instance->releaseResources();
    }
    instances.clear();
    return true;
}

} // namespace Veltrane::Render
