#include "PluginAtRestBench.h"

#include "EditorShot.h"
#include "PluginEditorWindow.h"
#include "PluginRenderer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <map>
#include <memory>
#include <pthread.h>
#include <set>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <xmmintrin.h>

namespace juce
{
// JUCE's own dispatch of one message, waiting for it (juce_linux_Messaging.cpp).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace Veltrane::Render
{

namespace
{

struct ThreadSample
{
    std::string name;
    double cpuSeconds = 0.0;
};

/** The run time of one thread: schedstat's nanoseconds, or stat's clock ticks without it. */
double ThreadCpuSeconds(const std::string& folder)
{
    if (std::FILE* file = std::fopen((folder + "/schedstat").c_str(), "r"))
    {
        unsigned long long nanoseconds = 0;
        const int read = std::fscanf(file, "%llu", &nanoseconds);
        std::fclose(file);
        if (read == 1)
        {
            return static_cast<double>(nanoseconds) * 1e-9;
        }
    }
    std::FILE* file = std::fopen((folder + "/stat").c_str(), "r");
    if (file == nullptr)
    {
        return 0.0;
    }
    char line[1024] = {};
    const bool got = std::fgets(line, sizeof(line), file) != nullptr;
    std::fclose(file);
    // The name stands in parentheses and may hold spaces: the fields follow the last ')'.
    const char* rest = got ? std::strrchr(line, ')') : nullptr;
    unsigned long long user = 0;
    unsigned long long system = 0;
    if (rest == nullptr ||
        std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user,
                    &system) != 2)
    {
        return 0.0;
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/** The calling thread's CPU time, in seconds. */
double ThreadCpuNow()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/** Every thread of the process by its id. */
std::map<long, ThreadSample> SampleThreads(long messageThread, long audioThread)
{
    std::map<long, ThreadSample> samples;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
    {
        return samples;
    }
    while (const dirent* entry = readdir(tasks))
    {
        const long id = std::strtol(entry->d_name, nullptr, 10);
        if (id <= 0)
        {
            continue;
        }
        const std::string folder = std::string("/proc/self/task/") + entry->d_name;
        ThreadSample sample;
        if (id == messageThread)
        {
            sample.name = "message";
        }
        else if (id == audioThread)
        {
            sample.name = "audio";
        }
        else if (std::FILE* comm = std::fopen((folder + "/comm").c_str(), "r"))
        {
            char name[64] = {};
            if (std::fgets(name, sizeof(name), comm) != nullptr)
            {
                sample.name = name;
                sample.name.erase(sample.name.find_last_not_of("\n") + 1);
            }
            std::fclose(comm);
        }
        sample.cpuSeconds = ThreadCpuSeconds(folder);
        samples.emplace(id, std::move(sample));
    }
    closedir(tasks);
    return samples;
}

/** Wakes the host's message loop now and then, so that PumpUntil sees its time come. */
class HostTick : public juce::Timer
{
public:
    HostTick() { startTimer(100); }

    ~HostTick() override { stopTimer(); }

    void timerCallback() override {}
};

/**
 * Runs the message loop until `until`, sleeping in JUCE's wait on its descriptors between
 * messages as a host's event loop does (JUCE's runDispatchLoopUntil looks every millisecond,
 * which would be the host's cost, not the plug-in's).
 */
void PumpUntil(std::chrono::steady_clock::time_point until)
{
    while (std::chrono::steady_clock::now() < until)
    {
        juce::dispatchNextMessageOnSystemQueue(false);
    }
}

} // namespace

bool PluginAtRestBench::Run(const VeltranePluginAtRestRequest& request,
                            VeltranePluginAtRestFigures& figures, std::string& error)
{
    figures = {};
    if (request.mBundle == nullptr || request.mBlockFrames < 1 || request.mSampleRate <= 0.0)
    {
        error = "incomplete request";
        return false;
    }
    std::unique_ptr<EditorShot> shot;
    if (request.mWithEditor != 0)
    {
        EditorShot::PrepareXlib();
        shot = std::make_unique<EditorShot>();
        if (!shot->IsOpen())
        {
            error = "no X display (DISPLAY) for the editor";
            return false;
        }
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    // The host's own threads (its message thread, its timer thread, started by this tick) are
    // there before the plug-in's module is loaded: what they take is the host's.
    const HostTick tick;
    const long messageThreadId = static_cast<long>(syscall(SYS_gettid));
    // JUCE starts its timer thread from the message loop.
    std::map<long, ThreadSample> hostSamples;
    for (int i = 0; i < 200; ++i)
    {
        PluginEditorWindow::Pump(10);
        hostSamples = SampleThreads(messageThreadId, 0);
        if (hostSamples.size() > 1)
        {
            break;
        }
    }
    std::set<long> hostThreads;
    for (const auto& [id, sample] : hostSamples)
    {
        if (id != messageThreadId || request.mWithEditor == 0)
        {
            hostThreads.insert(id);
        }
    }
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, PluginRenderer::BundlePathText(request.mBundle));
    if (types.isEmpty())
    {
        error = std::string("no VST3 plug-in in ") + request.mBundle;
        return false;
    }
    const int block = request.mBlockFrames;
    juce::String message;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        format.createInstanceFromDescription(*types[0], request.mSampleRate, block, message);
    if (instance == nullptr)
    {
        error = "the plug-in could not be created: " + message.toStdString();
        return false;
    }
    instance->enableAllBuses();
    instance->prepareToPlay(request.mSampleRate, block);

    // The host's audio thread: a block every period, as a sound card's callback comes.
    std::atomic<bool> stop{false};
    std::atomic<long> audioThreadId{0};
    std::atomic<int> blocks{0};
    std::atomic<double> processSeconds{0.0};
    std::thread audio(
        [&]
        {
            audioThreadId = static_cast<long>(syscall(SYS_gettid));
            _mm_setcsr(_mm_getcsr() | 0x8040); // flush-to-zero and denormals-are-zero
            const int channels = std::max(
                {instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels(), 2});
            juce::AudioBuffer<float> buffer(channels, block);
            juce::MidiBuffer midi;
            const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(block / request.mSampleRate));
            auto due = std::chrono::steady_clock::now();
            while (!stop.load())
            {
                buffer.clear();
                midi.clear();
                const double before = ThreadCpuNow();
                instance->processBlock(buffer, midi);
                processSeconds.store(processSeconds.load() + ThreadCpuNow() - before);
                blocks.fetch_add(1);
                due += period;
                std::this_thread::sleep_until(due);
            }
        });
    pthread_setname_np(audio.native_handle(), "AtRestAudio");

    std::unique_ptr<PluginEditorWindow> window;
    if (request.mWithEditor != 0)
    {
        shot->ParkPointer({0, 0, 1, 1});
        window = std::make_unique<PluginEditorWindow>(*instance);
        if (!window->IsOpen())
        {
            stop = true;
            audio.join();
            error = "the plug-in has no editor";
            return false;
        }
    }
    const auto settled = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(request.mSettleSeconds));
    PumpUntil(settled);

    const auto start = std::chrono::steady_clock::now();
    const int blocksAtStart = blocks.load();
    const double processAtStart = processSeconds.load();
    const auto before = SampleThreads(messageThreadId, audioThreadId.load());
    PumpUntil(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(request.mMeasureSeconds)));
    const auto after = SampleThreads(messageThreadId, audioThreadId.load());
    const auto end = std::chrono::steady_clock::now();
    figures.mBlocks = blocks.load() - blocksAtStart;
    figures.mProcessSeconds = processSeconds.load() - processAtStart;
    figures.mWallSeconds = std::chrono::duration<double>(end - start).count();

    // Threads of one name are summed (a pool's workers); a thread that ended while measured is
    // left out, one that started counts from its start.
    std::map<std::pair<bool, std::string>, double> byName;
    for (const auto& [id, sample] : after)
    {
        const auto earlier = before.find(id);
        const double taken =
            sample.cpuSeconds - (earlier != before.end() ? earlier->second.cpuSeconds : 0.0);
        byName[{hostThreads.count(id) > 0, sample.name}] += std::max(taken, 0.0);
    }
    for (const auto& [key, seconds] : byName)
    {
        if (static_cast<std::size_t>(figures.mThreadCount) >= kVeltraneAtRestMaxThreads)
        {
            break;
        }
        VeltranePluginThreadFigure& figure = figures.mThreads[figures.mThreadCount++];
        std::snprintf(figure.mName, sizeof(figure.mName), "%s", key.second.c_str());
        figure.mCpuSeconds = seconds;
        figure.mHost = key.first ? 1 : 0;
    }

    window.reset();
    stop = true;
    audio.join();
    instance->releaseResources();
    instance.reset();
    PluginEditorWindow::Pump(20);
    return true;
}

} // namespace Veltrane::Render
