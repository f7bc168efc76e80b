// veltrane-bench [--rate 44100|48000|96000|192000] [--keys 1|10|128] [--seconds S] [--module PATH]
//                [--scene dense|clears]
//
// Loads veltraneProcessor.so through its factory, sets flush-to-zero as a host does, warms up, then
// renders a dense scene (upper keys plus a bass note, all sections, crescendo, vibrato, tremolo,
// filter modulation, resonator, stereo ensemble, chorus, ping-pong delay, reverb model 13 at mix
// 0.5) and prints one "name: value" line per figure.
//
// The scene "clears" plays the same scene with the chorus and the analog delay and, in turn, sends
// what makes the engine clear their lines on the audio thread (Panic, PresetLoading, an effect
// mix rising from 0, an effect type change); it prints, per kind, the worst time of the block that
// carries the change (parameter update and processing) as a fraction of the block's period.

#include "EngineParameters.h"
#include "KestavoProcessorContract.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <string>
#include <thread>
#include <vector>
#include <xmmintrin.h>

namespace
{

using namespace Kestavo::Processor;

struct Options
{
    float rate = 48000.0f;
    int keys = 10;
    double seconds = 60.0;
    std::string module = VELTRANE_PROCESSOR_MODULE;
    bool clears = false;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
        {
            return false;
        }
        const char* value = argv[++i];
        if (arg == "--rate")
        {
            options.rate = static_cast<float>(std::strtod(value, nullptr));
        }
        else if (arg == "--keys")
        {
            options.keys = std::atoi(value);
        }
        else if (arg == "--seconds")
        {
            options.seconds = std::strtod(value, nullptr);
        }
        else if (arg == "--module")
        {
            options.module = value;
        }
        else if (arg == "--scene")
        {
            const std::string scene = value;
            if (scene != "dense" && scene != "clears")
            {
                return false;
            }
            options.clears = scene == "clears";
        }
        else
        {
            return false;
        }
    }
    const bool rateOk = options.rate == 44100.0f || options.rate == 48000.0f ||
                        options.rate == 96000.0f || options.rate == 192000.0f;
    const bool keysOk = options.keys == 1 || options.keys == 10 || options.keys == 128;
    return rateOk && keysOk && options.seconds > 0.0;
}

float Step(int step, int count)
{
    return (static_cast<float>(step) + 0.5f) / static_cast<float>(count);
}

class Renderer
{
public:
    Renderer(IProcessor_V5& processor)
        : mProcessor(processor)
    {
        mOutputs[0] = mLeft;
        mOutputs[1] = mRight;
    }

    void Queue(int status, int data1, int data2)
    {
        MidiEvent e{};
        e.mStatus = static_cast<std::uint8_t>(status);
        e.mData1 = static_cast<std::uint8_t>(data1);
        e.mData2 = static_cast<std::uint8_t>(data2);
        e.mKind = 3;
        mEvents.push_back(e);
    }

    void Block()
    {
        KestavoProcessData data{};
        data.mOutputs = mOutputs;
        data.mOutputChannelCount = 2;
        data.mFrameCount = 32;
        data.mInputEventCount = static_cast<std::int32_t>(mEvents.size());
        data.mInputEvents = mEvents.empty() ? nullptr : mEvents.data();
        data.mProcessingMode = 0;
        data.mTempo = 120.0f;
        data.mTransportPlaying = 1;
        mProcessor.Process_V4(&data);
        mEvents.clear();
        const MidiEvent* out = nullptr;
        std::int32_t count = 0;
        mProcessor.GetOutputEvents(&out, &count);
    }

    float Peak() const
    {
        float peak = 0.0f;
        for (int i = 0; i < 32; ++i)
        {
            peak = std::max({peak, std::abs(mLeft[i]), std::abs(mRight[i])});
        }
        return peak;
    }

private:
    IProcessor_V5& mProcessor;
    float mLeft[32] = {};
    float mRight[32] = {};
    float* mOutputs[2];
    std::vector<MidiEvent> mEvents;
};

void SetUpScene(IProcessor_V5& p, int keys)
{
    auto set = [&](std::uint32_t index, float value) { p.SetParameter(index, value); };
    set(kUpperTranspose, 0.5f);
    set(kBassTranspose, 0.5f);
    for (std::uint32_t section : {kContrabass, kCello, kViola, kViolin, kTrumpet, kHorn, kHumana})
    {
        set(section, 1.0f);
    }
    set(kUpperVol, 0.8f);
    set(kBassVol, 0.8f);
    set(kMasterVol, 0.45f);
    set(kUpperSus, 0.3f);
    set(kCrescendo, 0.6f);
    set(kLfoRate, 0.5f);
    set(kVibDepth, 0.4f);
    set(kTremDepth, 0.4f);
    set(kVcfCutoff, 0.6f);
    set(kVcfRes, 0.4f);
    set(kVcfMod, 0.5f);
    set(kVcfEnv, 0.4f);
    set(kResMode, Step(3, 4));
    for (std::uint32_t r : {kResGain1, kResGain2, kResGain3, kResFreq1, kResFreq2, kResFreq3,
                            kResEmph1, kResEmph2, kResEmph3})
    {
        set(r, 0.6f);
    }
    set(kEnsemble, 1.0f);
    set(kEnsembleStereo, 1.0f);
    set(kFx1Type, Step(1, 2)); // chorus
    set(kFx1Mix, 0.5f);
    set(kChorusAmount, 0.5f);
    set(kChorusRate, 0.5f);
    set(kChorusStereoWidth, 0.8f);
    set(kFx2Type, Step(1, 2)); // digital delay
    set(kFx2Mix, 0.4f);
    set(kDigiDelayPingPong, 1.0f);
    set(kDigiDelayTime1, 0.3f);
    set(kDigiDelayFeedback1, 0.5f);
    set(kVerbModel, Step(13, 24));
    set(kVerbMix, std::getenv("VELTRANE_BENCH_DRY") ? 0.0f : 0.5f);
    if (keys < 128)
    {
        set(kSplitMode, 1.0f);
        set(kBassSplit, Step(48, 129));
    }
}

void PressKeys(Renderer& renderer, int keys)
{
    if (keys >= 128)
    {
        for (int note = 0; note < 128; ++note)
        {
            renderer.Queue(0x90, note, 100);
        }
        return;
    }
    renderer.Queue(0x90, 36, 100); // the bass note, below the split
    for (int k = 0; k < keys; ++k)
    {
        renderer.Queue(0x90, 60 + 2 * k, 90);
    }
}

double CpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double Percentile(std::vector<double> sorted, double fraction)
{
    if (sorted.empty())
    {
        return 0.0;
    }
    const auto at =
        static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

// Parameter changes that make the engine clear effect lines, each applied in one parameter
// update; `after` restores the scene in the next update.
struct ClearEvent
{
    const char* name;
    std::vector<std::pair<std::uint32_t, float>> change;
    std::vector<std::pair<std::uint32_t, float>> after;
};

std::vector<ClearEvent> ClearEvents()
{
    return {
        {"panic", {{kPanic, 1.0f}}, {{kPanic, 0.0f}}},
        {"preset_loading", {{kPresetLoading, 1.0f}}, {{kPresetLoading, 0.0f}}},
        {"fx1_mix_from_0", {{kFx1Mix, 0.0f}, {kFx1Mix, 0.5f}}, {}},
        {"fx2_mix_from_0", {{kFx2Mix, 0.0f}, {kFx2Mix, 0.4f}}, {}},
        {"fx2_type_change", {{kFx2Type, Step(1, 2)}, {kFx2Type, Step(0, 2)}}, {}},
    };
}

// Plays the scene and sends every clear event in turn, about ten times a second; prints the
// worst block time of each kind.
void RunClears(IProcessor_V5& processor, Renderer& renderer, const Options& options)
{
    const auto rate = static_cast<double>(options.rate);
    const double periodMicros = 1e6 * 32.0 / rate;
    const std::vector<ClearEvent> events = ClearEvents();
    std::vector<std::vector<double>> times(events.size());
    std::vector<double> ordinary;
    const long long spacing = static_cast<long long>(0.1 * rate / 32.0);
    const long long blocks = static_cast<long long>(options.seconds * rate / 32.0);
    std::size_t next = 0;
    for (long long b = 0; b < blocks; ++b)
    {
        const bool send = b % spacing == 0;
        const bool restore = b % spacing == 1;
        const ClearEvent& event = events[next % events.size()];
        const auto start = std::chrono::steady_clock::now();
        if (send || restore)
        {
            processor.BeginParameterUpdate();
            for (const auto& [index, value] : send ? event.change : event.after)
            {
                processor.SetParameter(index, value);
            }
            processor.EndParameterUpdate();
        }
        renderer.Block();
        const auto end = std::chrono::steady_clock::now();
        const double micros = std::chrono::duration<double, std::micro>(end - start).count();
        (send ? times[next % events.size()] : ordinary).push_back(micros);
        if (restore)
        {
            ++next;
        }
    }
    std::printf("rate: %.0f\n", rate);
    std::printf("block_period_us: %.2f\n", periodMicros);
    std::sort(ordinary.begin(), ordinary.end());
    std::printf("other_blocks_median_fraction: %.4f\n", Percentile(ordinary, 0.5) / periodMicros);
    double overall = 0.0;
    for (std::size_t i = 0; i < events.size(); ++i)
    {
        std::sort(times[i].begin(), times[i].end());
        const double worst = times[i].empty() ? 0.0 : times[i].back();
        std::printf("clear_%s_median_fraction: %.4f\n", events[i].name,
                    Percentile(times[i], 0.5) / periodMicros);
        std::printf("clear_%s_worst_fraction: %.4f\n", events[i].name, worst / periodMicros);
        overall = std::max(overall, worst / periodMicros);
    }
    std::printf("clear_worst_fraction: %.4f\n", overall);
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C");
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fprintf(stderr, "usage: veltrane-bench [--rate 44100|48000|96000|192000] "
                             "[--keys 1|10|128] [--seconds S] [--module PATH] "
                             "[--scene dense|clears]\n");
        return 2;
    }
    void* module = dlopen(options.module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        std::fprintf(stderr, "veltrane-bench: %s\n", dlerror());
        return 1;
    }
    auto getFactory =
        reinterpret_cast<GetProcessorFactoryFunction>(dlsym(module, kGetProcessorFactoryName));
    IProcessorFactory* factory = getFactory != nullptr ? getFactory() : nullptr;
    auto* processor =
        factory != nullptr ? static_cast<IProcessor_V5*>(factory->CreateProcessor()) : nullptr;
    if (processor == nullptr)
    {
        std::fprintf(stderr, "veltrane-bench: the module gave no processor\n");
        return 1;
    }

    // A host's audio thread runs with flush-to-zero and denormals-are-zero.
    _mm_setcsr(_mm_getcsr() | 0x8040u);

    processor->Init(nullptr, nullptr, 0);
    processor->SetSampleRate(&options.rate);
    SetUpScene(*processor, options.keys);
    if (options.clears)
    {
        processor->SetParameter(kFx2Type, Step(0, 2)); // the analog delay's longer line
    }
    Renderer renderer(*processor);
    renderer.Block();
    // The reverb model is prepared off the audio thread; give it time, then warm up for 2 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    PressKeys(renderer, options.keys);
    const auto rate = static_cast<double>(options.rate);
    const long long warmUp = static_cast<long long>(2.0 * rate / 32.0);
    for (long long b = 0; b < warmUp; ++b)
    {
        renderer.Block();
    }

    if (options.clears)
    {
        RunClears(*processor, renderer, options);
        delete processor;
        delete factory;
        dlclose(module);
        return 0;
    }

    const long long blocks = static_cast<long long>(options.seconds * rate / 32.0);
    std::vector<double> blockMicros(static_cast<std::size_t>(blocks));
    float peak = 0.0f;
    const double threadStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    for (long long b = 0; b < blocks; ++b)
    {
        const auto start = std::chrono::steady_clock::now();
        renderer.Block();
        const auto end = std::chrono::steady_clock::now();
        blockMicros[static_cast<std::size_t>(b)] =
            std::chrono::duration<double, std::micro>(end - start).count();
        peak = std::max(peak, renderer.Peak());
    }
    const double threadCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
    const double processCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    const double audioSeconds = static_cast<double>(blocks) * 32.0 / rate;

    std::vector<double> sorted = blockMicros;
    std::sort(sorted.begin(), sorted.end());
    std::printf("rate: %.0f\n", rate);
    std::printf("keys: %d\n", options.keys);
    std::printf("seconds: %.1f\n", audioSeconds);
    std::printf("output_peak: %.4f\n", static_cast<double>(peak));
    std::printf("realtime_factor_audio_thread: %.4f\n", threadCpu / audioSeconds);
    std::printf("realtime_factor_process: %.4f\n", processCpu / audioSeconds);
    std::printf("block_us_p50: %.2f\n", Percentile(sorted, 0.50));
    std::printf("block_us_p99: %.2f\n", Percentile(sorted, 0.99));
    std::printf("block_us_p99.9: %.2f\n", Percentile(sorted, 0.999));
    std::printf("block_us_max: %.2f\n", sorted.empty() ? 0.0 : sorted.back());
    for (int frames : {64, 128, 256, 512})
    {
        // A host callback of `frames` renders frames / 32 engine blocks back to back.
        const int per = frames / 32;
        double worst = 0.0;
        for (std::size_t b = 0; b + static_cast<std::size_t>(per) <= blockMicros.size();
             b += static_cast<std::size_t>(per))
        {
            double sum = 0.0;
            for (int i = 0; i < per; ++i)
            {
                sum += blockMicros[b + static_cast<std::size_t>(i)];
            }
            worst = std::max(worst, sum);
        }
        const double periodMicros = 1e6 * frames / rate;
        std::printf("callback_%d_worst_fraction: %.4f\n", frames, worst / periodMicros);
    }
    delete processor;
    delete factory;
    dlclose(module);
    return 0;
}
