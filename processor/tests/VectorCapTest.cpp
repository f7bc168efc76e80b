// VELTRANE_VECTOR_CAP (VectorTargets.h) caps the engine's forms for its own checks and for the
// compiler's clones alike. CTest runs this program again under each cap (see CMakeLists.txt), so
// that the form tests and the golden renders hold every form the processor runs to the same bits;
// this test proves in each run that the forms chosen are the cap's. Where the processor runs the
// AVX-512 forms, the widest run also renders scenes that pass through every cloned routine and
// holds them to the bits of the same renders in a copy of this program capped at the baseline and
// at AVX2.

#include "EngineBlock.h"
#include "EngineParameters.h"
#include "KestavoProcessorContract.h"
#include "SignalAnalysis.h"
#include "VectorTargets.h"
#include "VeltraneProcessorFactory.h"
#include "tone/ToneBatchKernel.h"

#include <algorithm>
#include <cpuid.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

#if defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define VELTRANE_TEST_HAS_CLONES 1

// A routine on the engine's three clone forms, which tells from its own instruction pointer which
// of its forms the loader chose.
extern "C" VELTRANE_AVX512_CLONES __attribute__((noinline)) const void* VectorCapTestWhere()
{
    const void* here = nullptr;
    asm volatile("lea 0(%%rip), %0" : "=r"(here));
    return here;
}
#endif

namespace
{

using namespace Kestavo::Processor;
using namespace Kestavo::Processor::Testing;

enum Form
{
    kBaseline = 0,
    kAvx2 = 1,
    kAvx512 = 2,
};

// The widest form the processor and the kernel run, asked of the processor itself (the compiler's
// model is what the cap narrows): AVX2 with the kernel saving the AVX state, AVX-512 F, DQ, BW
// and VL with the kernel saving the mask and upper registers.
Form WidestFormOfProcessor()
{
    unsigned int a = 0;
    unsigned int b = 0;
    unsigned int c = 0;
    unsigned int d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & (1u << 27)) == 0 || (c & (1u << 28)) == 0)
    {
        return kBaseline;
    }
    unsigned int saved = 0;
    unsigned int savedHigh = 0;
    asm volatile("xgetbv" : "=a"(saved), "=d"(savedHigh) : "c"(0));
    if ((saved & 0x6u) != 0x6u || __get_cpuid_count(7, 0, &a, &b, &c, &d) == 0 ||
        (b & (1u << 5)) == 0)
    {
        return kBaseline;
    }
    const unsigned int avx512 = (1u << 16) | (1u << 17) | (1u << 30) | (1u << 31);
    return (b & avx512) == avx512 && (saved & 0xe0u) == 0xe0u ? kAvx512 : kAvx2;
}

Form CapOfEnvironment()
{
    const char* cap = std::getenv("VELTRANE_VECTOR_CAP");
    if (cap != nullptr && std::strcmp(cap, "baseline") == 0)
    {
        return kBaseline;
    }
    if (cap != nullptr && std::strcmp(cap, "avx2") == 0)
    {
        return kAvx2;
    }
    return kAvx512;
}

#if defined(VELTRANE_TEST_HAS_CLONES)
// The form whose code holds the address: the clone starting closest below it.
Form FormOfClone(const void* where)
{
    const char* starts[3] = {};
    asm("lea VectorCapTestWhere.default(%%rip), %0" : "=r"(starts[kBaseline]));
    asm("lea VectorCapTestWhere.avx2(%%rip), %0" : "=r"(starts[kAvx2]));
    asm("lea VectorCapTestWhere.arch_x86_64_v4(%%rip), %0" : "=r"(starts[kAvx512]));
    const char* at = static_cast<const char*>(where);
    int best = -1;
    for (int form = kBaseline; form <= kAvx512; ++form)
    {
        if (starts[form] <= at && (best < 0 || starts[form] > starts[best]))
        {
            best = form;
        }
    }
    return static_cast<Form>(std::max(best, 0));
}
#endif

TEST(VectorCap, TheEnginesChecksAndTheClonesTakeTheCappedForm)
{
#if !defined(VELTRANE_TEST_CAPS_CPU_MODEL)
    // The engine narrows libgcc's processor model in GCC builds without a sanitizer only
    // (processor/CMakeLists.txt).
    if (CapOfEnvironment() != kAvx512)
    {
        GTEST_SKIP() << "this build does not cap the engine's forms";
    }
#endif
    const Form expected = std::min(WidestFormOfProcessor(), CapOfEnvironment());
    const char* const toneForms[] = {"sse2", "avx2", "avx512"};
    SCOPED_TRACE(std::string("forms up to ") + toneForms[expected]);
    EXPECT_EQ(HasAvx2(), expected >= kAvx2);
    EXPECT_EQ(HasAvx512(), expected >= kAvx512);
    EXPECT_STREQ(ToneBatchKernel::SelectedForm(), toneForms[expected]);
#if defined(VELTRANE_TEST_HAS_CLONES)
    EXPECT_EQ(FormOfClone(VectorCapTestWhere()), expected);
#else
    GTEST_SKIP() << "this build compiles the baseline form alone (no clones)";
#endif
}

// The renders of the forms' comparison, each with the second its processor seeded its generator
// from (the engine seeds from the clock's second).
struct Renders
{
    long long mSecond = -1; // -1: the clock's second moved while the processors started
    std::vector<std::uint64_t> mDigests;
};

float Step(int step, int count)
{
    return (static_cast<float>(step) + 0.5f) / static_cast<float>(count);
}

// The poly chord (the upper strings in poly mode with the stereo ensemble) and the dense scene
// (a bass key and upper keys through every section, the filter, the resonator, the modulation,
// the ensemble, the chorus, the digital delay and the reverb, offline), held 0.2 s and released
// for 0.1 s: between them they run every routine the compiler clones.
Renders RenderScenes()
{
    Renders renders;
    const auto started = static_cast<long long>(std::time(nullptr));
    VeltraneProcessorFactory factory;
    for (int scene = 0; scene < 2; ++scene)
    {
        std::unique_ptr<IProcessor_V5, Deleter> processor(
            static_cast<IProcessor_V5*>(factory.CreateProcessor()));
        IProcessor_V5& p = *processor;
        p.Init(nullptr, nullptr, 0);
        const float rate = 48000.0f;
        p.SetSampleRate(&rate);
        const auto set = [&](std::uint32_t index, float value) { p.SetParameter(index, value); };
        set(kUpperTranspose, 0.5f);
        set(kBassTranspose, 0.5f);
        set(kUpperVol, 0.8f);
        set(kBassVol, 0.8f);
        set(kMasterVol, 0.3f);
        std::vector<int> notes;
        if (scene == 0)
        {
            for (std::uint32_t section : {kContrabass, kCello, kTrumpet, kHorn, kHumana})
            {
                set(section, 0.0f);
            }
            set(kViola, 1.0f);
            set(kViolin, 1.0f);
            set(kPolyMode, 1.0f);
            set(kEnsemble, 1.0f);
            set(kEnsembleStereo, 1.0f);
            set(kFx1Mix, 0.0f);
            set(kFx2Mix, 0.0f);
            set(kVerbMix, 0.0f);
            notes = {48, 52, 55, 60, 64, 67, 72, 76, 79, 84};
        }
        else
        {
            for (std::uint32_t section :
                 {kContrabass, kCello, kViola, kViolin, kTrumpet, kHorn, kHumana})
            {
                set(section, 1.0f);
            }
            set(kUpperSus, 0.3f);
            set(kCrescendo, 0.6f);
            set(kVibDepth, 0.4f);
            set(kTremDepth, 0.4f);
            set(kVcfCutoff, 0.6f);
            set(kVcfRes, 0.4f);
            set(kVcfMod, 0.5f);
            set(kVcfEnv, 0.4f);
            set(kResMode, Step(3, 4));
            for (std::uint32_t r : {kResGain1, kResGain2, kResGain3, kResFreq1, kResFreq2,
                                    kResFreq3, kResEmph1, kResEmph2, kResEmph3})
            {
                set(r, 0.6f);
            }
            set(kEnsemble, 1.0f);
            set(kEnsembleStereo, 1.0f);
            set(kFx1Type, Step(1, 2)); // chorus
            set(kFx1Mix, 0.5f);
            set(kChorusAmount, 0.5f);
            set(kFx2Type, Step(1, 2)); // digital delay
            set(kFx2Mix, 0.4f);
            set(kDigiDelayPingPong, 1.0f);
            set(kDigiDelayFeedback1, 0.5f);
            set(kVerbMix, 0.5f);
            set(kSplitMode, 1.0f);
            set(kBassSplit, Step(48, 129));
            notes = {36, 60, 62, 64, 65, 67, 69, 71, 72, 74, 76};
        }
        BlockOptions offline;
        offline.mProcessingMode = 1;
        constexpr int kChordHeldBlocks = 300;
        constexpr int kBlocks = 450;
        std::vector<float> samples;
        float left[32];
        float right[32];
        for (int b = 0; b < kBlocks; ++b)
        {
            std::vector<MidiEvent> events;
            if (b == 1 || b == kChordHeldBlocks)
            {
                for (std::size_t i = 0; i < notes.size(); ++i)
                {
                    const auto offset = static_cast<std::int32_t>((5 * i) % 32);
                    events.push_back(MidiEvent{static_cast<std::uint8_t>(b == 1 ? 0x90 : 0x80),
                                               static_cast<std::uint8_t>(notes[i]),
                                               static_cast<std::uint8_t>(b == 1 ? 60 + 6 * i : 0),
                                               0, offset, kMidiEventKindChannel});
                }
            }
            ProcessBlock(p, left, right, events, offline);
            samples.insert(samples.end(), left, left + 32);
            samples.insert(samples.end(), right, right + 32);
        }
        renders.mDigests.push_back(Digest(samples));
    }
    // Both processors seeded from the second the renders started in.
    renders.mSecond = static_cast<long long>(std::time(nullptr)) == started ? started : -1;
    return renders;
}

#if defined(VELTRANE_TEST_CAPS_CPU_MODEL) && defined(VELTRANE_TEST_HAS_CLONES)
// The renders of a copy of this program whose forms are capped at `cap`, or an empty list with a
// failure; the copy writes them below `root`.
Renders RenderCapped(const char* cap, const std::filesystem::path& root)
{
    const std::filesystem::path out = root / (std::string(cap) + ".txt");
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        if (std::strncmp(*entry, "VELTRANE_VECTOR_CAP=", 20) != 0 &&
            std::strncmp(*entry, "VELTRANE_FORMS_RENDER_OUT=", 26) != 0)
        {
            variables.emplace_back(*entry);
        }
    }
    variables.push_back(std::string("VELTRANE_VECTOR_CAP=") + cap);
    variables.push_back("VELTRANE_FORMS_RENDER_OUT=" + out.string());
    std::vector<char*> environment;
    for (std::string& variable : variables)
    {
        environment.push_back(variable.data());
    }
    environment.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter =
        std::string("--gtest_filter=") +
        ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
        ::testing::UnitTest::GetInstance()->current_test_info()->name();
    char* arguments[] = {program.data(), filter.data(), nullptr};
    // The copy's own report would only repeat this one's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    Renders renders;
    const int started =
        posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
    {
        ADD_FAILURE() << "could not start the capped copy (" << cap << ")";
        return renders;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        ADD_FAILURE() << "the copy capped at " << cap << " failed";
        return renders;
    }
    std::ifstream in(out);
    in >> renders.mSecond;
    std::uint64_t digest = 0;
    while (in >> std::hex >> digest)
    {
        renders.mDigests.push_back(digest);
    }
    return renders;
}
#endif

TEST(VectorCap, TheWidestFormsGiveTheBitsOfTheBaselineAndAvx2Forms)
{
    if (const char* out = std::getenv("VELTRANE_FORMS_RENDER_OUT"))
    {
        // The capped copy: its renders for the widest run.
        const Renders renders = RenderScenes();
        std::ofstream file(out);
        file << renders.mSecond;
        for (std::uint64_t digest : renders.mDigests)
        {
            file << " " << std::hex << digest;
        }
        file << "\n";
        ASSERT_TRUE(file.good()) << out;
        return;
    }
#if !defined(VELTRANE_TEST_CAPS_CPU_MODEL) || !defined(VELTRANE_TEST_HAS_CLONES)
    GTEST_SKIP() << "this build does not cap the engine's forms";
#else
    if (WidestFormOfProcessor() < kAvx512)
    {
        GTEST_SKIP() << "this processor runs no AVX-512 form";
    }
    if (CapOfEnvironment() != kAvx512)
    {
        GTEST_SKIP() << "a capped run: the widest run compares the forms";
    }
    ASSERT_EQ(FormOfClone(VectorCapTestWhere()), kAvx512);
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-forms-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path root = pattern;
    for (const char* cap : {"baseline", "avx2"})
    {
        SCOPED_TRACE(cap);
        // The renders compare when both started within one second of the clock; a few tries
        // find one.
        bool compared = false;
        for (int attempt = 0; attempt < 5 && !compared; ++attempt)
        {
            const Renders widest = RenderScenes();
            const Renders capped = RenderCapped(cap, root);
            if (capped.mDigests.empty())
            {
                break;
            }
            if (widest.mSecond < 0 || widest.mSecond != capped.mSecond)
            {
                continue;
            }
            compared = true;
            EXPECT_EQ(capped.mDigests, widest.mDigests);
        }
        EXPECT_TRUE(compared) << "no two renders started within one second";
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
#endif
}

} // namespace

#undef VELTRANE_TEST_HAS_CLONES
