// veltrane-bench [--rate 44100|48000|96000|192000] [--keys 1|10|128] [--seconds S] [--module PATH]
//                [--scene dense|clears|chord] [--busy N] [--against OTHER.so] [--rounds R]
//                [--unpaced] [--count-instructions whole|timed [--count-jobs N]]
//                [--vector-cap baseline|avx2|avx512]
//
// Loads veltraneProcessor.so through its factory, sets flush-to-zero as a host does, waits until
// the reverb's models are prepared, warms up, then renders in real time (128-frame callbacks, each
// waiting for its period, as a host's come) a dense scene (upper keys plus a bass note, all
// sections, crescendo, vibrato, tremolo, filter modulation, resonator, stereo ensemble, chorus,
// ping-pong delay, reverb model 13 at mix 0.5) and prints one "name: value" line per figure. The
// scene "chord" plays the upper keys alone with the stereo ensemble, no effect and no reverb; the
// scene "poly" a C major chord of ten keys over three octaves (48 52 55 60 64 67 72 76 79 84) on
// the upper section's strings in poly mode with the stereo ensemble, no effect and no reverb.
// --warm-up S sets the seconds rendered before the timed ones (default 2).
//
// --busy N starts N threads at normal priority that keep the cores busy (spinning with small
// sleeps) while the scene renders, and raises the rendering thread to a real-time priority as a
// host's audio thread has. --against OTHER.so renders the same scene through a second engine module
// in the same process, alternating rounds of seconds / R between the two (ABBA), and prints each
// one's cost and the ratio of this module's cost to the other's. The module loaded first reads a
// little dearer, so the pair runs in both orders, each in a process of its own (this module
// loaded first, then the other one first); the ratio is that of the two orders' averages. A
// figure of the whole process (the reverb's worker included) is printed as invalid when the
// reverb's tail was late in either module while it was measured: the worker then did less.
//
// The scene "clears" plays the same scene with the chorus and the analog delay and, in turn, sends
// what makes the engine clear their lines on the audio thread (Panic, PresetLoading, an effect
// mix rising from 0, an effect type change); it prints, per kind, the worst time of the block that
// carries the change (parameter update and processing) as a fraction of the block's period.
//
// --unpaced renders the blocks back to back instead (what the engine's code costs with warm
// caches, for profiling; the reverb's worker then falls behind).
//
// --count-instructions whole|timed counts the instructions of the engine's calls instead, by
// stepping through them (InstructionSteps.h): the whole run (the warm-up and the timed seconds, as
// the callgrind command of docs/benchmarks.md counts it) or the timed seconds alone, unpaced, in
// whichever forms the processor runs; --count-jobs N shares the blocks among N processes.
//
// --vector-cap baseline|avx2|avx512 (or the environment variable VELTRANE_VECTOR_CAP, which the
// option sets for the modules) caps the engine's forms at that instruction set, so one machine
// measures what a processor with fewer sets runs (processor/VectorTargets.h; a module built
// before the cap existed ignores it). Where the processor cannot run the forms asked for, the
// bench says so and measures nothing (status 3).
//
// --instances N --plugin BUNDLE [--against OTHER_BUNDLE] [--rounds R] measures the start of N
// plug-in instances instead, made one after another through JUCE's VST3 hosting as a host opening
// a project makes them (PluginInstances.h): for the first and each later instance, wall time, CPU
// time and the growth of the resident memory; each round of each bundle in a process of its own.
//
// --at-rest --plugin BUNDLE [--editor] [--seconds S] hosts one instance in real time (512-frame
// blocks) with no note playing and prints the CPU time each thread of the process takes, as a
// share of a core (PluginAtRest.h).
//
// --help (or -h) prints the options and exits with status 0. A bad option, a missing module or
// one without the processor factory exits with status 2; a cap the processor cannot run, 3.

#include "EngineParameters.h"
#include "InstructionSteps.h"
#include "KestavoProcessorContract.h"
#include "PluginAtRest.h"
#include "PluginInstances.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xmmintrin.h>

namespace
{

using namespace Kestavo::Processor;

enum class Scene
{
    kDense,
    kClears,
    kChord,
    kPoly,
};

const char* SceneName(Scene scene)
{
    switch (scene)
    {
        case Scene::kChord:
            return "chord";
        case Scene::kPoly:
            return "poly";
        case Scene::kClears:
            return "clears";
        case Scene::kDense:
            break;
    }
    return "dense";
}

const char kUsage[] =
    "usage: veltrane-bench [--rate 44100|48000|96000|192000] [--keys 1|10|128] [--seconds S]\n"
    "                      [--module PATH] [--scene dense|clears|chord|poly] [--busy N]\n"
    "                      [--against OTHER.so] [--rounds R] [--unpaced]\n"
    "                      [--count-instructions whole|timed [--count-jobs N]]\n"
    "                      [--vector-cap baseline|avx2|avx512] [--warm-up S]\n"
    "       veltrane-bench --instances N --plugin BUNDLE [--against OTHER_BUNDLE] [--rounds R]\n"
    "                      [--rate HZ]\n"
    "       veltrane-bench --at-rest --plugin BUNDLE [--editor] [--seconds S] [--rate HZ]\n"
    "  --rate HZ            sample rate (default 48000)\n"
    "  --keys N             upper keys held: 1, 10 or 128 (all keys) (default 10)\n"
    "  --seconds S          seconds of audio to render (default 60)\n"
    "  --module PATH        engine module to measure (default: the one built beside the tool)\n"
    "  --scene NAME         dense: every section, effects and reverb (default); chord: the\n"
    "                       upper keys with the stereo ensemble alone; poly: a C major chord of\n"
    "                       ten keys on the upper strings in poly mode with the stereo\n"
    "                       ensemble; clears: the worst blocks that clear effect lines\n"
    "  --warm-up S          seconds rendered before the measured ones (default 2)\n"
    "  --busy N             N threads keep the cores busy; the audio thread runs at a real-time\n"
    "                       priority\n"
    "  --against OTHER.so   render the same scene through a second module in the same run, in\n"
    "                       alternating rounds and in both load orders, and compare the two\n"
    "                       costs\n"
    "  --rounds R           rounds of --against (default 20)\n"
    "  --unpaced            render the blocks back to back instead of in real time\n"
    "  --count-instructions whole|timed\n"
    "                       step through the engine's calls of the scene's run, unpaced (whole:\n"
    "                       its warm-up and the --seconds after it; timed: those seconds)\n"
    "                       and print the instructions they execute a frame, in whichever\n"
    "                       instruction set they run (slow: microseconds an instruction); one\n"
    "                       module\n"
    "  --count-jobs N       with --count-instructions: the run's blocks counted in N processes\n"
    "                       (default 1)\n"
    "  --vector-cap SET     the engine's widest forms: baseline (x86-64), avx2 or avx512, as a\n"
    "                       processor with no wider set runs them (also VELTRANE_VECTOR_CAP);\n"
    "                       nothing is measured where this processor lacks SET\n"
    "  --instances N        with --plugin: start N plug-in instances one after another (1..64)\n"
    "  --plugin BUNDLE      VST3 bundle whose instance starts (or rest) are measured\n"
    "  --at-rest            with --plugin: one instance played in real time with no note, the\n"
    "                       CPU time of each thread over --seconds (default here 25)\n"
    "  --editor             with --at-rest: the editor open (needs an X display)\n"
    "  --help, -h           print this text\n";

struct Options
{
    float rate = 48000.0f;
    int keys = 10;
    double seconds = 60.0;
    double warmUp = 2.0; // seconds rendered before the measured ones
    std::string module = VELTRANE_PROCESSOR_MODULE;
    std::string against; // a second engine module rendered side by side
    Scene scene = Scene::kDense;
    int busy = 0;
    int rounds = 20;
    bool roundsGiven = false;
    bool paced = true;
    bool countInstructions = false;
    int countJobs = 1;
    bool countTimedOnly = false; // the warm-up rendered, not counted
    std::string plugin;          // a VST3 bundle: measure the start of its instances
    int instances = 0;           // 0: not given
    bool atRest = false;         // with plugin: the instance at rest
    bool editor = false;         // with atRest: the editor open
    bool secondsGiven = false;
    std::string vectorCap; // empty: the engine's widest forms the processor runs
    bool help = false;
};

// A whole decimal count of 0 or more, or -1.
int ParseCount(const char* text)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < 0 || value > 4096)
    {
        return -1;
    }
    return static_cast<int>(value);
}

constexpr char kVectorCapVariable[] = "VELTRANE_VECTOR_CAP";

bool IsVectorCap(const std::string& cap)
{
    return cap == "baseline" || cap == "avx2" || cap == "avx512";
}

// The forms of the engine this processor can run, narrowest first (the bench's own view of the
// processor: the cap narrows only the engine's).
std::vector<std::string> FormsOfThisProcessor()
{
    __builtin_cpu_init();
    std::vector<std::string> forms{"baseline"};
    if (__builtin_cpu_supports("avx2") != 0)
    {
        forms.emplace_back("avx2");
    }
    if (__builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512vl") != 0 &&
        __builtin_cpu_supports("avx512dq") != 0 && __builtin_cpu_supports("avx512bw") != 0)
    {
        forms.emplace_back("avx512");
    }
    return forms;
}

// Sets the cap for the modules from the option or takes the environment's; prints the cap and
// the processor's forms. Gives 0, else the exit status (and says why): 2 for an unknown cap, 3 for
// one the processor cannot run.
int ApplyVectorCap(Options& options)
{
    if (options.vectorCap.empty())
    {
        const char* inherited = std::getenv(kVectorCapVariable);
        if (inherited != nullptr && *inherited != '\0')
        {
            options.vectorCap = inherited;
            if (!IsVectorCap(options.vectorCap))
            {
                std::fprintf(stderr,
                             "veltrane-bench: %s is baseline, avx2 or avx512, not '%s': nothing "
                             "measured\n",
                             kVectorCapVariable, inherited);
                return 2;
            }
        }
    }
    const std::vector<std::string> forms = FormsOfThisProcessor();
    std::string list;
    for (const std::string& form : forms)
    {
        list += (list.empty() ? "" : " ") + form;
    }
    if (!options.vectorCap.empty() &&
        std::find(forms.begin(), forms.end(), options.vectorCap) == forms.end())
    {
        std::fprintf(stderr,
                     "veltrane-bench: this processor cannot run the engine's %s forms (it runs "
                     "%s): nothing measured\n",
                     options.vectorCap.c_str(), list.c_str());
        return 3;
    }
    if (!options.vectorCap.empty())
    {
        setenv(kVectorCapVariable, options.vectorCap.c_str(), 1);
    }
    std::printf("vector_cap: %s\n", options.vectorCap.empty() ? "none" : options.vectorCap.c_str());
    std::printf("processor_forms: %s\n", list.c_str());
    return 0;
}

// Prints what is wrong with the command line (nothing for the usage line alone); false on any
// fault.
bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
        {
            options.help = true;
            return true;
        }
        if (arg == "--unpaced")
        {
            options.paced = false;
            continue;
        }
        if (arg == "--at-rest" || arg == "--editor")
        {
            (arg == "--at-rest" ? options.atRest : options.editor) = true;
            continue;
        }
        if (i + 1 >= argc)
        {
            std::fprintf(stderr, "veltrane-bench: %s needs a value\n", arg.c_str());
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
            options.secondsGiven = true;
        }
        else if (arg == "--warm-up")
        {
            char* end = nullptr;
            options.warmUp = std::strtod(value, &end);
            if (end == value || *end != '\0' || !(options.warmUp >= 0.0 && options.warmUp <= 600.0))
            {
                std::fprintf(stderr,
                             "veltrane-bench: --warm-up needs seconds of 0 to 600, not '%s'\n",
                             value);
                return false;
            }
        }
        else if (arg == "--module")
        {
            options.module = value;
        }
        else if (arg == "--against")
        {
            options.against = value;
            if (options.against.empty())
            {
                std::fprintf(stderr, "veltrane-bench: --against needs a module path\n");
                return false;
            }
        }
        else if (arg == "--count-instructions")
        {
            const std::string part = value;
            if (part != "whole" && part != "timed")
            {
                std::fprintf(stderr,
                             "veltrane-bench: --count-instructions counts the whole run or the "
                             "timed part, not '%s'\n",
                             value);
                return false;
            }
            options.countInstructions = true;
            options.countTimedOnly = part == "timed";
            options.paced = false;
        }
        else if (arg == "--count-jobs")
        {
            const int count = ParseCount(value);
            if (count < 1 || count > 64)
            {
                std::fprintf(stderr,
                             "veltrane-bench: --count-jobs needs a whole count of 1 to 64, not "
                             "'%s'\n",
                             value);
                return false;
            }
            options.countJobs = count;
        }
        else if (arg == "--busy" || arg == "--rounds")
        {
            const int count = ParseCount(value);
            if (count < 0 || (arg == "--rounds" && count == 0))
            {
                std::fprintf(stderr, "veltrane-bench: %s needs a whole count of %s, not '%s'\n",
                             arg.c_str(), arg == "--busy" ? "0 or more" : "1 or more", value);
                return false;
            }
            (arg == "--busy" ? options.busy : options.rounds) = count;
            options.roundsGiven = options.roundsGiven || arg == "--rounds";
        }
        else if (arg == "--plugin")
        {
            options.plugin = value;
            if (options.plugin.empty())
            {
                std::fprintf(stderr, "veltrane-bench: --plugin needs a bundle path\n");
                return false;
            }
        }
        else if (arg == "--instances")
        {
            const int count = ParseCount(value);
            if (count < 1 || count > 64)
            {
                std::fprintf(stderr,
                             "veltrane-bench: --instances needs a whole count of 1 to 64, not "
                             "'%s'\n",
                             value);
                return false;
            }
            options.instances = count;
        }
        else if (arg == "--vector-cap")
        {
            options.vectorCap = value;
            if (!IsVectorCap(options.vectorCap))
            {
                std::fprintf(stderr,
                             "veltrane-bench: --vector-cap is baseline, avx2 or avx512, not '%s'\n",
                             value);
                return false;
            }
        }
        else if (arg == "--scene")
        {
            const std::string scene = value;
            if (scene == "dense")
            {
                options.scene = Scene::kDense;
            }
            else if (scene == "clears")
            {
                options.scene = Scene::kClears;
            }
            else if (scene == "chord")
            {
                options.scene = Scene::kChord;
            }
            else if (scene == "poly")
            {
                options.scene = Scene::kPoly;
            }
            else
            {
                std::fprintf(stderr, "veltrane-bench: unknown scene '%s'\n", value);
                return false;
            }
        }
        else
        {
            std::fprintf(stderr, "veltrane-bench: unknown option %s\n", arg.c_str());
            return false;
        }
    }
    const bool rateOk = options.rate == 44100.0f || options.rate == 48000.0f ||
                        options.rate == 96000.0f || options.rate == 192000.0f;
    const bool keysOk = options.keys == 1 || options.keys == 10 || options.keys == 128;
    if (!rateOk || !keysOk || !(options.seconds > 0.0))
    {
        std::fprintf(stderr, "veltrane-bench: bad --rate, --keys or --seconds\n");
        return false;
    }
    if (options.countInstructions && (!options.against.empty() || !options.plugin.empty() ||
                                      options.busy > 0 || options.scene == Scene::kClears))
    {
        std::fprintf(stderr, "veltrane-bench: --count-instructions counts one module's scene alone "
                             "(no --against, --plugin, --busy or clears scene)\n");
        return false;
    }
    if ((options.atRest && (options.plugin.empty() || options.instances > 0)) ||
        (options.editor && !options.atRest))
    {
        std::fprintf(stderr,
                     "veltrane-bench: --at-rest needs --plugin BUNDLE (and no --instances); "
                     "--editor goes with --at-rest\n");
        return false;
    }
    if (options.instances > 0 && options.plugin.empty())
    {
        std::fprintf(stderr, "veltrane-bench: --instances needs --plugin BUNDLE\n");
        return false;
    }
    if (!options.plugin.empty())
    {
        return true;
    }
    if (options.scene == Scene::kClears && !options.against.empty())
    {
        std::fprintf(stderr, "veltrane-bench: --against renders the dense or chord scene\n");
        return false;
    }
    return true;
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

    void Block() { Render(false); }

    // Block() stepped through (InstructionSteps): gives the instructions of its Process_V4 call,
    // the call's own few included.
    long long CountedBlock() { return Render(true); }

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
    struct Call
    {
        IProcessor_V5* mProcessor;
        KestavoProcessData* mData;
    };

    static void Process(void* context)
    {
        const Call& call = *static_cast<const Call*>(context);
        call.mProcessor->Process_V4(call.mData);
    }

    long long Render(bool counted)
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
        long long instructions = 0;
        if (counted)
        {
            Call call{&mProcessor, &data};
            instructions = Veltrane::Bench::InstructionSteps::Count(&Process, &call);
        }
        else
        {
            mProcessor.Process_V4(&data);
        }
        mEvents.clear();
        const MidiEvent* out = nullptr;
        std::int32_t count = 0;
        mProcessor.GetOutputEvents(&out, &count);
        return instructions;
    }

    IProcessor_V5& mProcessor;
    float mLeft[32] = {};
    float mRight[32] = {};
    float* mOutputs[2];
    std::vector<MidiEvent> mEvents;
};

void SetUpScene(IProcessor_V5& p, int keys, Scene scene)
{
    auto set = [&](std::uint32_t index, float value) { p.SetParameter(index, value); };
    set(kUpperTranspose, 0.5f);
    set(kBassTranspose, 0.5f);
    if (scene == Scene::kPoly)
    {
        // The other parameters at their defaults.
        for (std::uint32_t section : {kContrabass, kCello, kTrumpet, kHorn, kHumana})
        {
            set(section, 0.0f);
        }
        set(kViola, 1.0f);
        set(kViolin, 1.0f);
        set(kPolyMode, 1.0f);
        set(kEnsemble, 1.0f);
        set(kEnsembleStereo, 1.0f);
        set(kUpperVol, 0.8f);
        set(kMasterVol, 0.30f);
        set(kFx1Mix, 0.0f);
        set(kFx2Mix, 0.0f);
        set(kVerbMix, 0.0f);
        return;
    }
    for (std::uint32_t section : {kContrabass, kCello, kViola, kViolin, kTrumpet, kHorn, kHumana})
    {
        set(section, 1.0f);
    }
    set(kUpperVol, 0.8f);
    set(kBassVol, 0.8f);
    // Peaks below full scale, as a musician sets the master for these scenes (the costs do not
    // depend on it): about -6 dBFS.
    set(kMasterVol, scene == Scene::kChord ? 0.30f : 0.33f);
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
    set(kFx1Mix, scene == Scene::kChord ? 0.0f : 0.5f);
    set(kChorusAmount, 0.5f);
    set(kChorusRate, 0.5f);
    set(kChorusStereoWidth, 0.8f);
    set(kFx2Type, Step(1, 2)); // digital delay
    set(kFx2Mix, scene == Scene::kChord ? 0.0f : 0.4f);
    set(kDigiDelayPingPong, 1.0f);
    set(kDigiDelayTime1, 0.3f);
    set(kDigiDelayFeedback1, 0.5f);
    set(kVerbModel, Step(13, 24));
    // The string chord alone has the stereo ensemble, no effect and no reverb (set once: a mix
    // ramping down would let the reverb sound at the start).
    const bool chord = scene == Scene::kChord;
    set(kVerbMix, chord || std::getenv("VELTRANE_BENCH_DRY") ? 0.0f : 0.5f);
    if (scene == Scene::kClears)
    {
        set(kFx2Type, Step(0, 2)); // the analog delay's longer line
    }
    if (keys < 128)
    {
        set(kSplitMode, 1.0f);
        set(kBassSplit, Step(48, 129));
    }
}

void PressKeys(Renderer& renderer, int keys, Scene scene)
{
    if (keys >= 128)
    {
        for (int note = 0; note < 128; ++note)
        {
            renderer.Queue(0x90, note, 100);
        }
        return;
    }
    if (scene == Scene::kPoly)
    {
        for (int note : {48, 52, 55, 60, 64, 67, 72, 76, 79, 84})
        {
            renderer.Queue(0x90, note, 100);
        }
        return;
    }
    if (scene != Scene::kChord)
    {
        renderer.Queue(0x90, 36, 100); // the bass note, below the split
    }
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

// One engine module, loaded as a host loads it, with one processor playing the scene.
class Engine : public IProcessorHandler
{
public:
    ~Engine() override
    {
        if (mProcessor != nullptr)
        {
            mProcessor->Terminate();
        }
        mRenderer.reset();
        delete mProcessor;
        delete mFactory;
        if (mModule != nullptr)
        {
            dlclose(mModule);
        }
    }

    /** Loads the module and creates its processor; prints why not and gives false. */
    bool Load(const std::string& path)
    {
        mPath = path;
        mModule = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (mModule == nullptr)
        {
            const char* why = dlerror();
            std::fprintf(stderr, "veltrane-bench: cannot load the engine module %s: %s\n",
                         path.c_str(), why != nullptr ? why : "unknown error");
            return false;
        }
        auto getFactory =
            reinterpret_cast<GetProcessorFactoryFunction>(dlsym(mModule, kGetProcessorFactoryName));
        if (getFactory == nullptr)
        {
            std::fprintf(stderr, "veltrane-bench: %s is not an engine module: it exports no %s\n",
                         path.c_str(), kGetProcessorFactoryName);
            return false;
        }
        mFactory = getFactory();
        mProcessor = mFactory != nullptr ? static_cast<IProcessor_V5*>(mFactory->CreateProcessor())
                                         : nullptr;
        if (mProcessor == nullptr)
        {
            std::fprintf(stderr, "veltrane-bench: the engine module %s gave no processor\n",
                         path.c_str());
            return false;
        }
        mRenderer = std::make_unique<Renderer>(*mProcessor);
        return true;
    }

    /** Sets the scene up, lets the reverb prepare its model, presses the keys. */
    void Start(const Options& options)
    {
        mProcessor->Init(this, nullptr, 0);
        mRate = options.rate;
        mProcessor->SetSampleRate(&mRate);
        SetUpScene(*mProcessor, options.keys, options.scene);
        mRenderer->Block();
        // The reverb's models are resampled and prepared off the audio thread: wait until the
        // engine's threads fall quiet (at most 20 s).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        double before = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        do
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const double now =
                CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            const double used = now - before;
            before = now;
            if (used < 0.01)
            {
                break;
            }
        } while (std::chrono::steady_clock::now() < until);
        mRenderer->Block();
        PressKeys(*mRenderer, options.keys, options.scene);
    }

    void LogMessage(const char* text, std::int32_t) override
    {
        std::lock_guard<std::mutex> lock(mLogMutex);
        mLog.emplace_back(text != nullptr ? text : "");
    }

    void DumpData(const void*, std::size_t) override {}

    /** What the engine logged so far, its report of the reverb's late tail included (a rate set
        again to the one it has only reports, from the message side). */
    std::vector<std::string> Report()
    {
        mProcessor->SetSampleRate(&mRate);
        std::lock_guard<std::mutex> lock(mLogMutex);
        return mLog;
    }

    /** Ends processing as a host does (the engine reports from the message side) and gives
        what the engine logged. */
    std::vector<std::string> Finish()
    {
        mProcessor->Terminate();
        std::lock_guard<std::mutex> lock(mLogMutex);
        return mLog;
    }

    IProcessor_V5& Processor() { return *mProcessor; }

    Renderer& Render() { return *mRenderer; }

    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
    void* mModule = nullptr;
    IProcessorFactory* mFactory = nullptr;
    IProcessor_V5* mProcessor = nullptr;
    std::unique_ptr<Renderer> mRenderer;
    float mRate = 48000.0f;
    std::mutex mLogMutex;
    std::vector<std::string> mLog;
};

// Threads that keep every core busy at normal priority, as other work in a loaded DAW does:
// each spins for about a millisecond, then sleeps a little.
class BusyThreads
{
public:
    explicit BusyThreads(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            mThreads.emplace_back(
                [this]
                {
                    volatile double sink = 0.0;
                    while (!mStop.load(std::memory_order_relaxed))
                    {
                        const auto until =
                            std::chrono::steady_clock::now() + std::chrono::microseconds(1000);
                        while (std::chrono::steady_clock::now() < until)
                        {
                            for (int k = 0; k < 200; ++k)
                            {
                                sink = sink * 0.999 + 1.0;
                            }
                        }
                        std::this_thread::sleep_for(std::chrono::microseconds(50));
                    }
                });
        }
    }

    ~BusyThreads()
    {
        mStop.store(true);
        for (std::thread& thread : mThreads)
        {
            thread.join();
        }
    }

    /** CPU seconds the busy threads used so far. */
    double CpuSeconds()
    {
        double total = 0.0;
        for (std::thread& thread : mThreads)
        {
            clockid_t clock{};
            if (pthread_getcpuclockid(thread.native_handle(), &clock) == 0)
            {
                total += ::CpuSeconds(clock);
            }
        }
        return total;
    }

private:
    std::atomic<bool> mStop{false};
    std::vector<std::thread> mThreads;
};

// A host's audio thread runs at a real-time priority, so the busy threads cannot preempt it;
// the engine's own threads stay where they were created (normal priority). Gives the policy name.
const char* RaiseToHostPriority()
{
    sched_param param{};
    param.sched_priority = std::min(70, sched_get_priority_max(SCHED_FIFO));
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0)
    {
        return "fifo";
    }
    return "normal (no permission for a real-time priority)";
}

// What one module's rendering cost so far.
struct Cost
{
    long majorFaults = 0; // page faults of the rendering thread while it rendered
    long minorFaults = 0;
    double audioSeconds = 0.0;
    double threadCpu = 0.0;  // the rendering (audio) thread, its waits between callbacks excluded
    double waitingCpu = 0.0; // the rendering thread's CPU in those waits (the pacing's sleeps)
    double engineCpu = 0.0;  // the rendering thread and the engine's own threads (the reverb)
    std::vector<double> blockMicros;
    // Paced: the blocks that start a callback, whose caches cooled in the wait before them.
    double callbackStartMicros = 0.0;
    long long callbackStartBlocks = 0;
    float peak = 0.0f;
};

void PrintBlockFigures(const char* prefix, const Cost& cost, double rate)
{
    const std::vector<double>& blockMicros = cost.blockMicros;
    std::vector<double> sorted = blockMicros;
    std::sort(sorted.begin(), sorted.end());
    const double period128 = 1e6 * 128.0 / rate;
    double total = 0.0;
    for (double micros : blockMicros)
    {
        total += micros;
    }
    std::printf("%sblock_us_mean: %.2f\n", prefix,
                blockMicros.empty() ? 0.0 : total / static_cast<double>(blockMicros.size()));
    if (cost.callbackStartBlocks > 0)
    {
        // The first block of each callback against the blocks that follow it in the callback:
        // their difference is what the wait's cooled caches cost.
        const auto later =
            static_cast<double>(blockMicros.size()) - static_cast<double>(cost.callbackStartBlocks);
        std::printf("%sblock_us_callback_start_mean: %.2f\n", prefix,
                    cost.callbackStartMicros / static_cast<double>(cost.callbackStartBlocks));
        std::printf("%sblock_us_within_callback_mean: %.2f\n", prefix,
                    later > 0.0 ? (total - cost.callbackStartMicros) / later : 0.0);
    }
    std::printf("%sblock_us_p50: %.2f\n", prefix, Percentile(sorted, 0.50));
    std::printf("%sblock_us_p99: %.2f\n", prefix, Percentile(sorted, 0.99));
    std::printf("%sblock_us_p99.9: %.2f\n", prefix, Percentile(sorted, 0.999));
    std::printf("%sblock_us_max: %.2f\n", prefix, sorted.empty() ? 0.0 : sorted.back());
    std::printf("%sblock_p99.9_fraction_of_128: %.4f\n", prefix,
                Percentile(sorted, 0.999) / period128);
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
        std::printf("%scallback_%d_worst_fraction: %.4f\n", prefix, frames, worst / periodMicros);
    }
}

// Renders in real time, as a host's callbacks come: after every 128 frames it waits for the next
// period (a late callback starts the next one at once).
class Pacer
{
public:
    Pacer(double rate, bool paced)
        : mPeriod(static_cast<std::chrono::steady_clock::rep>(1e9 * 128.0 / rate))
        , mPaced(paced)
    {
    }

    // True when the next call of AfterBlock waits for the next period.
    bool WaitsAfterBlock() const { return mPaced && (mBlocks + 1) % 4 == 0; }

    // True when the next block is the first of a callback, after a wait.
    bool StartsCallback() const { return mPaced && mBlocks % 4 == 0; }

    void AfterBlock()
    {
        if (!mPaced || ++mBlocks % 4 != 0)
        {
            return;
        }
        mNext += mPeriod;
        const auto now = std::chrono::steady_clock::now();
        if (mNext > now)
        {
            std::this_thread::sleep_until(mNext);
        }
        else
        {
            mNext = now;
        }
    }

private:
    std::chrono::nanoseconds mPeriod;
    std::chrono::steady_clock::time_point mNext = std::chrono::steady_clock::now();
    bool mPaced;
    long long mBlocks = 0;
};

void RenderTimed(Engine& engine, long long blocks, double rate, BusyThreads& busy, Pacer& pacer,
                 Cost& cost)
{
    // Written (so faulted in) before the timing starts.
    const std::size_t first = cost.blockMicros.size();
    cost.blockMicros.resize(first + static_cast<std::size_t>(blocks), 0.0);
    rusage usageStart{};
    getrusage(RUSAGE_THREAD, &usageStart);
    // The thread's CPU time is read around each wait for the next period: entering and leaving a
    // sleep costs the thread kernel time that is the host's, not the engine's.
    double threadStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - busy.CpuSeconds();
    const double waitingStart = cost.waitingCpu;
    for (long long b = 0; b < blocks; ++b)
    {
        const bool startsCallback = pacer.StartsCallback();
        const auto start = std::chrono::steady_clock::now();
        engine.Render().Block();
        const auto end = std::chrono::steady_clock::now();
        const double micros = std::chrono::duration<double, std::micro>(end - start).count();
        cost.blockMicros[first + static_cast<std::size_t>(b)] = micros;
        if (startsCallback)
        {
            cost.callbackStartMicros += micros;
            ++cost.callbackStartBlocks;
        }
        cost.peak = std::max(cost.peak, engine.Render().Peak());
        if (pacer.WaitsAfterBlock())
        {
            const double waitStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            cost.threadCpu += waitStart - threadStart;
            pacer.AfterBlock();
            threadStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            cost.waitingCpu += threadStart - waitStart;
        }
        else
        {
            pacer.AfterBlock();
        }
    }
    cost.threadCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
    cost.engineCpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - busy.CpuSeconds() - processStart -
                      (cost.waitingCpu - waitingStart);
    cost.audioSeconds += static_cast<double>(blocks) * 32.0 / rate;
    rusage usageEnd{};
    getrusage(RUSAGE_THREAD, &usageEnd);
    cost.majorFaults += usageEnd.ru_majflt - usageStart.ru_majflt;
    cost.minorFaults += usageEnd.ru_minflt - usageStart.ru_minflt;
}

void PrintLog(const char* prefix, const std::vector<std::string>& log)
{
    for (const std::string& line : log)
    {
        std::printf("%sengine_log: %s\n", prefix, line.c_str());
    }
}

// The late episodes of the reverb's tail the engine logged ("Reverb tail late N times: ...").
long long LateEpisodes(const std::vector<std::string>& log)
{
    long long episodes = 0;
    for (const std::string& line : log)
    {
        const std::size_t at = line.find("Reverb tail late ");
        if (at != std::string::npos)
        {
            episodes += std::atoll(line.c_str() + at + std::strlen("Reverb tail late "));
        }
    }
    return episodes;
}

// A figure, or why it means nothing: the reverb's worker fell behind while the figure was
// measured, so it did less work than its module asked of it, and the audio thread, which then
// leaves out the late tail's share and stops feeding a full ring, less too.
void PrintFigure(const char* name, double value, long long lateEpisodes)
{
    if (lateEpisodes > 0)
    {
        std::printf("%s: invalid (the reverb's tail was late %lld times)\n", name, lateEpisodes);
        return;
    }
    std::printf("%s: %.4f\n", name, value);
}

// What one module's rendering measured, and what its engine logged meanwhile.
struct Measured
{
    Cost cost;
    std::vector<std::string> log; // all of it, warm-up included
    long long lateEpisodes = 0;   // while measured
};

// Plain bytes through the pipe from the process that measured an order.
class Channel
{
public:
    explicit Channel(int fd)
        : mFd(fd)
    {
    }

    bool Write(const void* data, std::size_t size)
    {
        const char* bytes = static_cast<const char*>(data);
        while (size > 0)
        {
            const ssize_t done = write(mFd, bytes, size);
            if (done <= 0)
            {
                return false;
            }
            bytes += done;
            size -= static_cast<std::size_t>(done);
        }
        return true;
    }

    bool Read(void* data, std::size_t size)
    {
        char* bytes = static_cast<char*>(data);
        while (size > 0)
        {
            const ssize_t done = read(mFd, bytes, size);
            if (done <= 0)
            {
                return false;
            }
            bytes += done;
            size -= static_cast<std::size_t>(done);
        }
        return true;
    }

    template <typename T> bool WriteValue(const T& value) { return Write(&value, sizeof(value)); }

    template <typename T> bool ReadValue(T& value) { return Read(&value, sizeof(value)); }

    bool WriteMeasured(const Measured& m)
    {
        const Cost& c = m.cost;
        bool ok = WriteValue(c.majorFaults) && WriteValue(c.minorFaults) &&
                  WriteValue(c.audioSeconds) && WriteValue(c.threadCpu) &&
                  WriteValue(c.waitingCpu) && WriteValue(c.engineCpu) &&
                  WriteValue(c.callbackStartMicros) && WriteValue(c.callbackStartBlocks) &&
                  WriteValue(c.peak) && WriteValue(m.lateEpisodes);
        ok = ok && WriteValue(c.blockMicros.size()) &&
             Write(c.blockMicros.data(), c.blockMicros.size() * sizeof(double));
        ok = ok && WriteValue(m.log.size());
        for (const std::string& line : m.log)
        {
            ok = ok && WriteValue(line.size()) && Write(line.data(), line.size());
        }
        return ok;
    }

    bool ReadMeasured(Measured& m)
    {
        Cost& c = m.cost;
        std::size_t count = 0;
        bool ok = ReadValue(c.majorFaults) && ReadValue(c.minorFaults) &&
                  ReadValue(c.audioSeconds) && ReadValue(c.threadCpu) && ReadValue(c.waitingCpu) &&
                  ReadValue(c.engineCpu) && ReadValue(c.callbackStartMicros) &&
                  ReadValue(c.callbackStartBlocks) && ReadValue(c.peak) &&
                  ReadValue(m.lateEpisodes) && ReadValue(count) && count < (std::size_t{1} << 30);
        if (!ok)
        {
            return false;
        }
        c.blockMicros.resize(count);
        ok = Read(c.blockMicros.data(), count * sizeof(double)) && ReadValue(count) && count < 4096;
        for (std::size_t i = 0; ok && i < count; ++i)
        {
            std::size_t size = 0;
            ok = ReadValue(size) && size < 4096;
            std::string line(ok ? size : 0, '\0');
            ok = ok && Read(line.data(), size);
            m.log.push_back(std::move(line));
        }
        return ok;
    }

private:
    int mFd;
};

// One order of the pair in this process: `first` loaded and started before `second`, then the
// rounds in ABBA order (the first module opens the odd ones). Gives the exit status.
int MeasurePair(const Options& options, const std::string& first, const std::string& second,
                Measured& firstMeasured, Measured& secondMeasured)
{
    Engine a;
    if (!a.Load(first))
    {
        return 2;
    }
    Engine b;
    if (!b.Load(second))
    {
        return 2;
    }
    // A host's audio thread runs with flush-to-zero and denormals-are-zero.
    _mm_setcsr(_mm_getcsr() | 0x8040u);
    a.Start(options);
    b.Start(options);
    const auto rate = static_cast<double>(options.rate);
    BusyThreads busy(options.busy);
    if (options.busy > 0)
    {
        RaiseToHostPriority();
    }
    Pacer pacer(rate, options.paced);
    const long long warmUp = static_cast<long long>(options.warmUp * rate / 32.0);
    for (long long block = 0; block < warmUp; ++block)
    {
        a.Render().Block();
        b.Render().Block();
        pacer.AfterBlock();
    }
    const long long aLateBefore = LateEpisodes(a.Report());
    const long long bLateBefore = LateEpisodes(b.Report());
    const long long perRound = std::max<long long>(
        1, static_cast<long long>(options.seconds * rate / 32.0 / options.rounds));
    for (int round = 0; round < options.rounds; ++round)
    {
        Engine& opening = round % 2 == 0 ? a : b;
        Engine& closing = round % 2 == 0 ? b : a;
        RenderTimed(opening, perRound, rate, busy, pacer,
                    &opening == &a ? firstMeasured.cost : secondMeasured.cost);
        RenderTimed(closing, perRound, rate, busy, pacer,
                    &closing == &a ? firstMeasured.cost : secondMeasured.cost);
    }
    firstMeasured.log = a.Finish();
    secondMeasured.log = b.Finish();
    firstMeasured.lateEpisodes = LateEpisodes(firstMeasured.log) - aLateBefore;
    secondMeasured.lateEpisodes = LateEpisodes(secondMeasured.log) - bLateBefore;
    return 0;
}

// MeasurePair in a child process of its own, so that each order loads its modules afresh.
// Gives the exit status: 0, or 2 when a module does not load (the child says why).
int MeasurePairInChild(const Options& options, bool mineFirst, Measured& mine, Measured& theirs)
{
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0)
    {
        std::fprintf(stderr, "veltrane-bench: cannot make a pipe\n");
        return 1;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
    {
        std::fprintf(stderr, "veltrane-bench: cannot start a measuring process\n");
        close(ends[0]);
        close(ends[1]);
        return 1;
    }
    if (child == 0)
    {
        close(ends[0]);
        Measured first;
        Measured second;
        const std::string& firstPath = mineFirst ? options.module : options.against;
        const std::string& secondPath = mineFirst ? options.against : options.module;
        int status = MeasurePair(options, firstPath, secondPath, first, second);
        Channel channel(ends[1]);
        if (status == 0)
        {
            const Measured& m = mineFirst ? first : second;
            const Measured& t = mineFirst ? second : first;
            status = channel.WriteMeasured(m) && channel.WriteMeasured(t) ? 0 : 1;
        }
        close(ends[1]);
        std::fflush(nullptr);
        _exit(status);
    }
    close(ends[1]);
    Channel channel(ends[0]);
    const bool read = channel.ReadMeasured(mine) && channel.ReadMeasured(theirs);
    close(ends[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    if (code != 0)
    {
        return code;
    }
    if (!read)
    {
        std::fprintf(stderr, "veltrane-bench: the measuring process gave no figures\n");
        return 1;
    }
    return 0;
}

// The figures of both orders together.
void Merge(Measured& into, const Measured& from)
{
    Cost& c = into.cost;
    const Cost& f = from.cost;
    c.majorFaults += f.majorFaults;
    c.minorFaults += f.minorFaults;
    c.audioSeconds += f.audioSeconds;
    c.threadCpu += f.threadCpu;
    c.waitingCpu += f.waitingCpu;
    c.engineCpu += f.engineCpu;
    c.blockMicros.insert(c.blockMicros.end(), f.blockMicros.begin(), f.blockMicros.end());
    c.callbackStartMicros += f.callbackStartMicros;
    c.callbackStartBlocks += f.callbackStartBlocks;
    c.peak = std::max(c.peak, f.peak);
    into.lateEpisodes += from.lateEpisodes;
    into.log.insert(into.log.end(), from.log.begin(), from.log.end());
}

double AudioThreadFactor(const Cost& cost)
{
    return cost.audioSeconds > 0.0 ? cost.threadCpu / cost.audioSeconds : 0.0;
}

double ProcessFactor(const Cost& cost)
{
    return cost.audioSeconds > 0.0 ? cost.engineCpu / cost.audioSeconds : 0.0;
}

double Ratio(double mine, double theirs)
{
    return theirs > 0.0 ? mine / theirs : 0.0;
}

// --against: both orders, then the figures of their average.
int RunAgainst(const Options& options)
{
    Measured mineFirst[2]; // [0]: this module loaded first; [1]: the other one first
    Measured theirsFirst[2];
    for (int order = 0; order < 2; ++order)
    {
        const int status =
            MeasurePairInChild(options, order == 0, mineFirst[order], theirsFirst[order]);
        if (status != 0)
        {
            return status;
        }
    }
    const char* sceneName = SceneName(options.scene);
    std::printf("scene: %s\n", sceneName);
    std::printf("rate: %.0f\n", static_cast<double>(options.rate));
    std::printf("keys: %d\n", options.keys);
    std::printf("busy_threads: %d\n", options.busy);
    std::printf("rounds: %d\n", options.rounds);
    std::printf("orders: 2 (module loaded first, then against loaded first)\n");
    static const char* const kOrderNames[2] = {"module_first", "against_first"};
    for (int order = 0; order < 2; ++order)
    {
        const Cost& m = mineFirst[order].cost;
        const Cost& t = theirsFirst[order].cost;
        const long long late = mineFirst[order].lateEpisodes + theirsFirst[order].lateEpisodes;
        const std::string name = kOrderNames[order];
        PrintFigure((name + "_ratio_audio_thread").c_str(),
                    Ratio(AudioThreadFactor(m), AudioThreadFactor(t)), late);
        PrintFigure((name + "_ratio_process").c_str(), Ratio(ProcessFactor(m), ProcessFactor(t)),
                    late);
    }
    Measured mine;
    Measured theirs;
    for (int order = 0; order < 2; ++order)
    {
        Merge(mine, mineFirst[order]);
        Merge(theirs, theirsFirst[order]);
    }
    std::printf("seconds_each: %.1f\n", mine.cost.audioSeconds);
    std::printf("module: %s\n", options.module.c_str());
    std::printf("against: %s\n", options.against.c_str());
    std::printf("module_output_peak: %.4f\n", static_cast<double>(mine.cost.peak));
    std::printf("against_output_peak: %.4f\n", static_cast<double>(theirs.cost.peak));
    PrintFigure("module_realtime_factor_audio_thread", AudioThreadFactor(mine.cost),
                mine.lateEpisodes);
    PrintFigure("against_realtime_factor_audio_thread", AudioThreadFactor(theirs.cost),
                theirs.lateEpisodes);
    std::printf("module_realtime_factor_audio_thread_waits: %.4f\n",
                mine.cost.waitingCpu / mine.cost.audioSeconds);
    std::printf("against_realtime_factor_audio_thread_waits: %.4f\n",
                theirs.cost.waitingCpu / theirs.cost.audioSeconds);
    PrintFigure("module_realtime_factor_process", ProcessFactor(mine.cost), mine.lateEpisodes);
    PrintFigure("against_realtime_factor_process", ProcessFactor(theirs.cost), theirs.lateEpisodes);
    std::printf("module_reverb_late_episodes: %lld\n", mine.lateEpisodes);
    std::printf("against_reverb_late_episodes: %lld\n", theirs.lateEpisodes);
    PrintBlockFigures("module_", mine.cost, static_cast<double>(options.rate));
    PrintBlockFigures("against_", theirs.cost, static_cast<double>(options.rate));
    // The ratio of the two orders' averages: both orders rendered the same seconds.
    PrintFigure("ratio_audio_thread",
                Ratio(AudioThreadFactor(mine.cost), AudioThreadFactor(theirs.cost)),
                mine.lateEpisodes + theirs.lateEpisodes);
    PrintFigure("ratio_process", Ratio(ProcessFactor(mine.cost), ProcessFactor(theirs.cost)),
                mine.lateEpisodes + theirs.lateEpisodes);
    PrintLog("module_", mine.log);
    PrintLog("against_", theirs.log);
    return 0;
}

// --count-instructions: the run of the timed scene (its 2 s warm-up and the --seconds after it)
// with blocks [first, end) stepped through; the instructions of the warm-up's and of the timed
// blocks among them. The run is the same in every process (no wait, no clock enters it), so the
// blocks can be counted in shares, each in a process of its own. False when nothing could be
// counted (the child says why).
bool CountShare(const Options& options, long long first, long long end, long long counts[2])
{
    Engine engine;
    if (!engine.Load(options.module))
    {
        return false;
    }
    _mm_setcsr(_mm_getcsr() | 0x8040u);
    engine.Start(options);
    if (!Veltrane::Bench::InstructionSteps::Install())
    {
        std::fprintf(stderr, "veltrane-bench: cannot step through the engine here (no SIGTRAP "
                             "handler, or no trap after each instruction, as under valgrind)\n");
        return false;
    }
    const auto rate = static_cast<double>(options.rate);
    const long long warmUp = static_cast<long long>(options.warmUp * rate / 32.0);
    const long long blocks = warmUp + static_cast<long long>(options.seconds * rate / 32.0);
    counts[0] = 0;
    counts[1] = 0;
    for (long long b = 0; b < blocks; ++b)
    {
        if (b >= first && b < end)
        {
            counts[b < warmUp ? 0 : 1] += engine.Render().CountedBlock();
        }
        else
        {
            engine.Render().Block();
        }
    }
    engine.Finish();
    return true;
}

int CountInstructions(const Options& options)
{
    const auto rate = static_cast<double>(options.rate);
    const long long warmUp = static_cast<long long>(options.warmUp * rate / 32.0);
    const long long timed = static_cast<long long>(options.seconds * rate / 32.0);
    const long long blocks = warmUp + timed;
    const long long first = options.countTimedOnly ? warmUp : 0;
    const long long counted = blocks - first;
    const int jobs = options.countJobs;
    std::vector<pid_t> children;
    std::vector<int> reads;
    std::fflush(nullptr);
    for (int j = 0; j < jobs; ++j)
    {
        int ends[2] = {-1, -1};
        if (pipe(ends) != 0)
        {
            std::fprintf(stderr, "veltrane-bench: cannot make a pipe\n");
            return 1;
        }
        const pid_t child = fork();
        if (child < 0)
        {
            std::fprintf(stderr, "veltrane-bench: cannot start a counting process\n");
            return 1;
        }
        if (child == 0)
        {
            close(ends[0]);
            long long counts[2] = {0, 0};
            const bool shared = CountShare(options, first + counted * j / jobs,
                                           first + counted * (j + 1) / jobs, counts);
            Channel channel(ends[1]);
            const bool written = shared && channel.Write(counts, sizeof counts);
            close(ends[1]);
            std::fflush(nullptr);
            _exit(written ? 0 : 1);
        }
        close(ends[1]);
        children.push_back(child);
        reads.push_back(ends[0]);
    }
    long long warmUpInstructions = 0;
    long long timedInstructions = 0;
    bool complete = true;
    for (int j = 0; j < jobs; ++j)
    {
        long long counts[2] = {0, 0};
        Channel channel(reads[static_cast<std::size_t>(j)]);
        const bool read = channel.Read(counts, sizeof counts);
        close(reads[static_cast<std::size_t>(j)]);
        int status = 0;
        while (waitpid(children[static_cast<std::size_t>(j)], &status, 0) < 0 && errno == EINTR)
        {
        }
        complete = complete && read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        warmUpInstructions += counts[0];
        timedInstructions += counts[1];
    }
    if (!complete)
    {
        return 1;
    }
    const long long frames = counted * 32;
    std::printf("counted_by: single steps in %d process%s\n", jobs, jobs == 1 ? "" : "es");
    std::printf("frames_counted: %lld\n", frames);
    std::printf("instructions_in_process: %lld\n", warmUpInstructions + timedInstructions);
    std::printf("instructions_per_frame: %.1f\n",
                static_cast<double>(warmUpInstructions + timedInstructions) /
                    static_cast<double>(frames));
    std::printf("timed_instructions_per_frame: %.1f\n",
                static_cast<double>(timedInstructions) / static_cast<double>(timed * 32));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C");
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (options.help)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (const int status = ApplyVectorCap(options); status != 0)
    {
        return status;
    }
    if (!options.plugin.empty())
    {
        if (options.atRest)
        {
            Veltrane::Bench::PluginAtRestOptions rest;
            rest.bundle = options.plugin;
            rest.editor = options.editor;
            rest.seconds = options.secondsGiven ? options.seconds : 25.0;
            rest.sampleRate = static_cast<double>(options.rate);
            return Veltrane::Bench::RunPluginAtRest(rest);
        }
        Veltrane::Bench::PluginInstancesOptions instances;
        instances.bundle = options.plugin;
        instances.against = options.against;
        instances.instances = options.instances > 0 ? options.instances : 8;
        instances.rounds = options.roundsGiven ? options.rounds : 1;
        instances.sampleRate = static_cast<double>(options.rate);
        return Veltrane::Bench::RunPluginInstances(instances);
    }
    if (!options.against.empty())
    {
        return RunAgainst(options);
    }
    if (options.countInstructions)
    {
        return CountInstructions(options);
    }
    Engine engine;
    if (!engine.Load(options.module))
    {
        return 2;
    }

    // A host's audio thread runs with flush-to-zero and denormals-are-zero.
    _mm_setcsr(_mm_getcsr() | 0x8040u);

    engine.Start(options);
    const auto rate = static_cast<double>(options.rate);
    BusyThreads busy(options.busy);
    const char* policy = options.busy > 0 ? RaiseToHostPriority() : "normal";
    if (options.scene == Scene::kClears)
    {
        const long long warmUp = static_cast<long long>(options.warmUp * rate / 32.0);
        for (long long b = 0; b < warmUp; ++b)
        {
            engine.Render().Block();
        }
        RunClears(engine.Processor(), engine.Render(), options);
        return 0;
    }
    // Warm up for 2 s, in real time.
    Pacer pacer(rate, options.paced);
    const long long warmUp = static_cast<long long>(options.warmUp * rate / 32.0);
    for (long long b = 0; b < warmUp; ++b)
    {
        engine.Render().Block();
        pacer.AfterBlock();
    }
    const long long lateBefore = LateEpisodes(engine.Report());

    const char* sceneName = SceneName(options.scene);
    std::printf("scene: %s\n", sceneName);
    std::printf("rate: %.0f\n", rate);
    std::printf("keys: %d\n", options.keys);
    std::printf("busy_threads: %d\n", options.busy);
    std::printf("audio_thread_policy: %s\n", policy);

    const long long blocks = static_cast<long long>(options.seconds * rate / 32.0);
    Cost cost;
    RenderTimed(engine, blocks, rate, busy, pacer, cost);
    const std::vector<std::string> log = engine.Finish();
    const long long late = LateEpisodes(log) - lateBefore;
    std::printf("seconds: %.1f\n", cost.audioSeconds);
    std::printf("output_peak: %.4f\n", static_cast<double>(cost.peak));
    PrintFigure("realtime_factor_audio_thread", cost.threadCpu / cost.audioSeconds, late);
    std::printf("realtime_factor_audio_thread_waits: %.4f\n", cost.waitingCpu / cost.audioSeconds);
    PrintFigure("realtime_factor_process", cost.engineCpu / cost.audioSeconds, late);
    std::printf("reverb_late_episodes: %lld\n", late);
    PrintBlockFigures("", cost, rate);
    std::printf("audio_thread_page_faults: %ld major, %ld minor\n", cost.majorFaults,
                cost.minorFaults);
    PrintLog("", log);
    return 0;
}
