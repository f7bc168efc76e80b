// veltrane-bench end to end: the real tool, the real engine module. Timings are printed, never
// asserted; the tests check the options, the figures' presence and the refusals.

#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <string>

using Kestavo::TestSupport::ToolRun;

namespace
{

ToolRun Bench(const std::string& arguments)
{
    return Kestavo::TestSupport::RunTool(VELTRANE_BENCH_TOOL, arguments + " 2>&1", 240);
}

double Figure(const std::string& output, const std::string& name)
{
    const std::regex line("(^|\n)" + name + ": ([-0-9.e+]+)");
    std::smatch match;
    if (!std::regex_search(output, match, line))
    {
        ADD_FAILURE() << "no figure " << name << " in:\n" << output;
        return -1.0;
    }
    return std::stod(match[2].str());
}

struct RefusalCase
{
    const char* name;
    std::string arguments;
    const char* message;
};

class BenchRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(BenchRefusal, ExitsTwoWithAClearMessage)
{
    const RefusalCase& c = GetParam();
    const ToolRun run = Bench(c.arguments);
    EXPECT_EQ(run.mStatus, 2) << run.mOutput;
    EXPECT_NE(run.mOutput.find(c.message), std::string::npos) << run.mOutput;
    EXPECT_EQ(run.mOutput.find("ratio"), std::string::npos) << run.mOutput;
}

const std::string kMissing = std::string("'") + VELTRANE_BINARY_DIR + "/no-such-engine.so'";
const std::string kNoFactory = std::string("'") + VELTRANE_BENCH_NO_FACTORY_MODULE + "'";

const RefusalCase kRefusals[] = {
    {"negativeBusy", "--busy -1", "--busy needs a whole count of 0 or more, not '-1'"},
    {"wordBusy", "--busy lots", "--busy needs a whole count of 0 or more, not 'lots'"},
    {"busyWithoutCount", "--busy", "--busy needs a value"},
    {"negativeRounds", std::string("--against '") + VELTRANE_PROCESSOR_MODULE + "' --rounds -3",
     "--rounds needs a whole count of 1 or more"},
    {"missingAgainst", "--busy 1 --against " + kMissing, "cannot load the engine module"},
    {"againstWithoutFactory", "--against " + kNoFactory,
     "is not an engine module: it exports no GetProcessorFactory"},
    {"missingModule", "--busy 2 --module " + kMissing, "cannot load the engine module"},
    {"moduleWithoutFactory", "--module " + kNoFactory, "is not an engine module"},
    {"unknownScene", "--scene hall", "unknown scene 'hall'"},
    {"unknownVectorCap", "--vector-cap sse4",
     "--vector-cap is baseline, avx2 or avx512, not 'sse4'"},
    {"vectorCapWithoutSet", "--vector-cap", "--vector-cap needs a value"},
    {"negativeWarmUp", "--warm-up -1", "--warm-up needs seconds of 0 to 600, not '-1'"},
    {"countAgainst",
     std::string("--count-instructions timed --against '") + VELTRANE_PROCESSOR_MODULE + "'",
     "--count-instructions counts one module's scene alone"},
    {"countClears", "--scene clears --count-instructions whole",
     "--count-instructions counts one module's scene alone"},
    {"countWhat", "--count-instructions all", "counts the whole run or the timed part, not 'all'"},
    {"countNoJobs", "--count-instructions timed --count-jobs 0",
     "--count-jobs needs a whole count of 1 to 64, not '0'"},
    {"noInstances", std::string("--instances 0 --plugin '") + VELTRANE_BUNDLE_DIR + "'",
     "--instances needs a whole count of 1 to 64, not '0'"},
    {"instancesWithoutPlugin", "--instances 2", "--instances needs --plugin BUNDLE"},
    {"missingBundle", "--instances 1 --plugin " + kMissing, "is not a VST3 bundle folder"},
    {"folderWithoutPlugin", std::string("--instances 1 --plugin '") + VELTRANE_BINARY_DIR + "/bin'",
     "no VST3 plug-in in"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BenchRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(BenchTool, HelpPrintsEveryOptionAndExitsZero)
{
    for (const char* flag : {"--help", "-h", "--scene chord --help"})
    {
        const ToolRun run = Bench(flag);
        EXPECT_EQ(run.mStatus, 0) << flag << "\n" << run.mOutput;
        for (const char* option : {"--rate", "--keys", "--seconds", "--module", "--scene", "--busy",
                                   "--against", "--rounds", "--unpaced", "--count-instructions",
                                   "--vector-cap", "--warm-up", "--instances", "--plugin"})
        {
            EXPECT_NE(run.mOutput.find(std::string("  ") + option + " "), std::string::npos)
                << flag << " leaves out " << option << ":\n"
                << run.mOutput;
        }
        EXPECT_EQ(run.mOutput.find("needs a value"), std::string::npos) << run.mOutput;
    }
}

TEST(BenchTool, VectorCapMeasuresTheFormsTheProcessorRunsAndNothingElse)
{
    __builtin_cpu_init();
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");

    const struct
    {
        const char* cap;
        bool runs;
    } cases[] = {
        {"baseline", true}, {"avx2", __builtin_cpu_supports("avx2") != 0}, {"avx512", avx512}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cap);
        const ToolRun run = Bench(std::string("--vector-cap ") + c.cap +
                                  " --scene poly --warm-up 0.5 --seconds 0.2 --unpaced");
        if (c.runs)
        {
            ASSERT_EQ(run.mStatus, 0) << run.mOutput;
            EXPECT_NE(run.mOutput.find(std::string("vector_cap: ") + c.cap + "\n"),
                      std::string::npos)
                << run.mOutput;
            EXPECT_NE(run.mOutput.find("scene: poly\n"), std::string::npos) << run.mOutput;
            EXPECT_GT(Figure(run.mOutput, "realtime_factor_audio_thread"), 0.0);
            EXPECT_GT(Figure(run.mOutput, "output_peak"), 0.01) << "the chord sounds";
        }
        else
        {
            EXPECT_EQ(run.mStatus, 3) << run.mOutput;
            EXPECT_NE(run.mOutput.find(std::string("cannot run the engine's ") + c.cap + " forms"),
                      std::string::npos)
                << run.mOutput;
            EXPECT_EQ(run.mOutput.find("realtime_factor"), std::string::npos) << run.mOutput;
        }
    }
}

TEST(BenchTool, CountedInstructionsOfTheChordArePrintedAFrame)
{
    // Four blocks stepped through, in one process and shared between two: a few seconds even
    // where a step costs 13 us. The shares add up to the whole but for the engine's own
    // variation from run to run (its noise is seeded by the clock: a few tenths of a percent).
    const ToolRun one = Bench("--scene chord --count-instructions timed --seconds 0.0027");
    const ToolRun two =
        Bench("--scene chord --count-instructions timed --seconds 0.0027 --count-jobs 2");
    for (const ToolRun* run : {&one, &two})
    {
        ASSERT_EQ(run->mStatus, 0) << run->mOutput;
        EXPECT_EQ(Figure(run->mOutput, "frames_counted"), 128.0);
        const double perFrame = Figure(run->mOutput, "instructions_per_frame");
        EXPECT_GT(perFrame, 100.0) << run->mOutput;
        EXPECT_LT(perFrame, 100000.0) << run->mOutput;
        EXPECT_EQ(Figure(run->mOutput, "timed_instructions_per_frame"), perFrame);
        EXPECT_EQ(run->mOutput.find("realtime_factor"), std::string::npos) << run->mOutput;
    }
    const double whole = Figure(one.mOutput, "instructions_in_process");
    EXPECT_NEAR(Figure(two.mOutput, "instructions_in_process") / whole, 1.0, 0.02);
}

TEST(BenchTool, BusyRunPrintsTheHostCallbackFigures)
{
    const ToolRun run = Bench("--busy 2 --seconds 0.5 --rate 48000 --keys 10");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    EXPECT_EQ(Figure(run.mOutput, "busy_threads"), 2.0);
    for (const char* frames : {"64", "128", "256", "512"})
    {
        EXPECT_GT(Figure(run.mOutput, std::string("callback_") + frames + "_worst_fraction"), 0.0);
    }
    EXPECT_GT(Figure(run.mOutput, "output_peak"), 0.01);
    EXPECT_GT(Figure(run.mOutput, "block_p99.9_fraction_of_128"), 0.0);
}

TEST(BenchTool, AgainstRendersBothModulesSideBySide)
{
    // The module against itself: both sound the same chord, and the ratio is printed. The engines
    // seed their phases from the clock, so two engines made across a second boundary start from
    // other phases: such a run is tried again (a loaded machine makes the two engines slowly).
    const std::string command = "--scene chord --seconds 0.4 --rounds 2 --against '" +
                                std::string(VELTRANE_PROCESSOR_MODULE) + "'";
    ToolRun run;
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        run = Bench(command);
        ASSERT_EQ(run.mStatus, 0) << run.mOutput;
        if (Figure(run.mOutput, "module_output_peak") == Figure(run.mOutput, "against_output_peak"))
        {
            break;
        }
    }
    EXPECT_NE(run.mOutput.find("scene: chord"), std::string::npos) << run.mOutput;
    const double mine = Figure(run.mOutput, "module_output_peak");
    EXPECT_GT(mine, 0.01);
    EXPECT_EQ(mine, Figure(run.mOutput, "against_output_peak")); // same scene, same seed
    EXPECT_GT(Figure(run.mOutput, "module_realtime_factor_audio_thread"), 0.0);
    EXPECT_GT(Figure(run.mOutput, "against_realtime_factor_audio_thread"), 0.0);
    EXPECT_GT(Figure(run.mOutput, "ratio_audio_thread"), 0.0);
    EXPECT_GT(Figure(run.mOutput, "ratio_process"), 0.0);
    // Both load orders, each with its own ratio; the printed ratio lies between them (it is the
    // ratio of their averages).
    const double moduleFirst = Figure(run.mOutput, "module_first_ratio_audio_thread");
    const double againstFirst = Figure(run.mOutput, "against_first_ratio_audio_thread");
    const double ratio = Figure(run.mOutput, "ratio_audio_thread");
    EXPECT_GE(ratio, std::min(moduleFirst, againstFirst) - 1e-4) << run.mOutput;
    EXPECT_LE(ratio, std::max(moduleFirst, againstFirst) + 1e-4) << run.mOutput;
    EXPECT_EQ(Figure(run.mOutput, "seconds_each"), 0.8) << run.mOutput; // 0.4 s in each order
}

TEST(BenchTool, ScenesPeakBelowFullScale)
{
    for (const char* scene : {"chord", "dense"})
    {
        const ToolRun run = Bench(std::string("--unpaced --seconds 3 --scene ") + scene);
        ASSERT_EQ(run.mStatus, 0) << run.mOutput;
        const double peak = Figure(run.mOutput, "output_peak");
        EXPECT_GT(peak, 0.1) << scene;
        EXPECT_LT(peak, 1.0) << scene << "\n" << run.mOutput;
    }
}

TEST(BenchTool, FiguresOfALateReverbAreMarkedInvalid)
{
    // Unpaced, the reverb's worker may fall behind the dense scene (more so on a loaded machine):
    // whenever it did, the figures that its work enters are printed as invalid, never as numbers.
    const std::string own = std::string("'") + VELTRANE_PROCESSOR_MODULE + "'";
    const ToolRun run = Bench("--scene dense --unpaced --seconds 2 --rounds 2 --against " + own);
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const double late = Figure(run.mOutput, "module_reverb_late_episodes") +
                        Figure(run.mOutput, "against_reverb_late_episodes");
    for (const char* name : {"ratio_process", "ratio_audio_thread"})
    {
        const bool invalid =
            run.mOutput.find(std::string("\n") + name + ": invalid (the reverb's tail was late") !=
            std::string::npos;
        EXPECT_EQ(invalid, late > 0) << name << "\n" << run.mOutput;
        if (!invalid)
        {
            EXPECT_GT(Figure(run.mOutput, name), 0.0);
        }
    }
}

TEST(BenchTool, InstancesOfTheBundleAreMeasuredOneByOne)
{
    // The built bundle against itself, two rounds: every instance of every round is measured.
    const std::string bundle = std::string("'") + VELTRANE_BUNDLE_DIR + "'";
    const ToolRun run =
        Bench("--instances 3 --rounds 2 --plugin " + bundle + " --against " + bundle);
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    EXPECT_EQ(Figure(run.mOutput, "instances"), 3.0);
    EXPECT_EQ(Figure(run.mOutput, "rounds"), 2.0);
    for (const char* side : {"plugin_", "against_"})
    {
        for (const char* round : {"round_1_", "round_2_"})
        {
            for (const char* instance : {"instance_1", "instance_2", "instance_3"})
            {
                const std::regex line(std::string(side) + round + instance +
                                      ": wall_s [0-9.]+ cpu_s [0-9.]+ resident_mb -?[0-9.]+\n");
                EXPECT_TRUE(std::regex_search(run.mOutput, line))
                    << side << round << instance << " in:\n"
                    << run.mOutput;
            }
        }
        EXPECT_GT(Figure(run.mOutput, std::string(side) + "first_wall_s"), 0.0);
        EXPECT_GT(Figure(run.mOutput, std::string(side) + "first_cpu_s"), 0.0);
        // The first instance loads the module: its resident memory grows.
        EXPECT_GT(Figure(run.mOutput, std::string(side) + "first_resident_mb"), 0.0);
        // The real instance after JUCE's scan instance, a share of the first one's time.
        const double afterScan = Figure(run.mOutput, std::string(side) + "first_after_scan_wall_s");
        EXPECT_GT(afterScan, 0.0);
        EXPECT_LT(afterScan, Figure(run.mOutput, std::string(side) + "first_wall_s"));
        EXPECT_GT(Figure(run.mOutput, std::string(side) + "later_wall_s"), 0.0);
        EXPECT_GT(Figure(run.mOutput, std::string(side) + "later_cpu_s"), 0.0);
    }
    EXPECT_GT(Figure(run.mOutput, "ratio_first_wall"), 0.0);
    EXPECT_GT(Figure(run.mOutput, "ratio_first_after_scan_wall"), 0.0);
    EXPECT_GT(Figure(run.mOutput, "ratio_later_wall"), 0.0);
    EXPECT_GT(Figure(run.mOutput, "ratio_later_resident"), 0.0);
}

TEST(BenchTool, APluginAtRestIsMeasuredThreadByThread)
{
    // A data folder and a home of the test's own: the instance writes its catalogue and
    // preferences there.
    const Kestavo::TestSupport::TempFolder root;
    const Kestavo::TestSupport::ScopedEnvironment home("HOME", root.File("home"));
    const Kestavo::TestSupport::ScopedEnvironment data("VELTRANE_DATA_ROOT", root.File("data"));
    const std::string bundle = std::string("'") + VELTRANE_BUNDLE_DIR + "'";
    const ToolRun run = Bench("--at-rest --plugin " + bundle + " --seconds 1");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    EXPECT_NE(run.mOutput.find("editor: closed\n"), std::string::npos) << run.mOutput;
    // About 94 blocks of 512 frames a second at 48 kHz, however loaded the machine.
    EXPECT_GT(Figure(run.mOutput, "blocks"), 10.0);
    EXPECT_GE(Figure(run.mOutput, "thread_audio_percent"), 0.0);
    const double plugin = Figure(run.mOutput, "plugin_percent");
    const double host = Figure(run.mOutput, "host_percent");
    EXPECT_NEAR(Figure(run.mOutput, "total_percent"), plugin + host, 0.01);
    // With the editor closed the host's message loop is the host's own, as is its timer thread.
    EXPECT_NE(run.mOutput.find("host_message_percent: "), std::string::npos) << run.mOutput;
    EXPECT_NE(run.mOutput.find("host_JUCE_Timer_percent: "), std::string::npos) << run.mOutput;
    // The audio thread splits into the plug-in's process calls and the host's loop around them.
    EXPECT_GE(Figure(run.mOutput, "host_audio_loop_percent"), 0.0);
}

TEST(BenchTool, AtRestAndItsEditorNeedEachOther)
{
    for (const char* arguments :
         {"--at-rest", "--editor --plugin x", "--at-rest --instances 2 --plugin x"})
    {
        const ToolRun run = Bench(arguments);
        EXPECT_EQ(run.mStatus, 2) << arguments << ":\n" << run.mOutput;
    }
}

TEST(BenchTool, OneInstancePrintsNoLaterFigures)
{
    const ToolRun run = Bench(std::string("--instances 1 --plugin '") + VELTRANE_BUNDLE_DIR + "'");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    EXPECT_EQ(Figure(run.mOutput, "rounds"), 1.0);
    EXPECT_GT(Figure(run.mOutput, "plugin_first_wall_s"), 0.0);
    EXPECT_EQ(run.mOutput.find("later_"), std::string::npos) << run.mOutput;
    EXPECT_EQ(run.mOutput.find("ratio"), std::string::npos) << run.mOutput;
}

} // namespace
