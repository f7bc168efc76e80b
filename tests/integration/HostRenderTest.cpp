// The processor host around the real engine module and the shipped instrument description:
// description, slots, binding and mixer render the same notes as the engine driven directly,
// one engine block later; without the module it plays silence (and the render tool fails); it
// never allocates per block; a preset transition fades without a click.

#include "AllocationCounter.h"
#include "CLog.h"
#include "EngineModule.h"
#include "EventTimeline.h"
#include "HostRenderer.h"
#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/PlugInsMixer.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "LogCapture.h"
#include "Renderer.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <pluginterfaces/vst/ivstevents.h>
#include <thread>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Veltrane::Render;
using Kestavo::TestSupport::AllocationCounter;
using Kestavo::TestSupport::LogCapture;

namespace
{
constexpr double kRate = 48000.0;
// Descriptions load once per process: each test takes an instrument id of its own.
constexpr std::int32_t kHostRenderInstrument = 9012;
constexpr std::size_t kEngineBlock = 32;

HostRenderer::Options HostOptions(std::int32_t instrument, std::int32_t blockFrames = 512)
{
    HostRenderer::Options options;
    options.mEnginePath = VELTRANE_PROCESSOR_MODULE;
    options.mDescriptionPath =
        std::string(VELTRANE_SOURCE_DIR) + "/data/resources/veltrane_vst3.xml";
    options.mSampleRate = kRate;
    options.mInstrumentId = instrument;
    options.mBlockFrames = blockFrames;
    options.mSettings = Renderer::DefaultSettings();
    return options;
}

EventTimeline Chord()
{
    EventTimeline timeline;
    timeline.AddNote({48, 0.01, 0.30, 100, 1});
    timeline.AddNote({64, 0.05, 0.33, 90, 1});
    timeline.AddNote({67, 0.1003, 0.35, 110, 1});
    return timeline;
}

// The host side of one block: stereo output and note events.
struct Block
{
    class Events : public Steinberg::Vst::IEventList
    {
    public:
        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** object) override
        {
            *object = nullptr;
            return Steinberg::kNoInterface;
        }

        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }

        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        Steinberg::int32 PLUGIN_API getEventCount() override { return mCount; }

        Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index,
                                               Steinberg::Vst::Event& event) override
        {
            if (index < 0 || index >= mCount)
            {
                return Steinberg::kResultFalse;
            }
            event = mEvents[static_cast<std::size_t>(index)];
            return Steinberg::kResultTrue;
        }

        Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event&) override
        {
            return Steinberg::kResultTrue;
        }

        void Note(bool on, Steinberg::int16 pitch)
        {
            Steinberg::Vst::Event& event = mEvents[static_cast<std::size_t>(mCount++)];
            event = {};
            event.type =
                on ? Steinberg::Vst::Event::kNoteOnEvent : Steinberg::Vst::Event::kNoteOffEvent;
            if (on)
            {
                event.noteOn = {0, pitch, 0.0f, 0.8f, 0, -1};
            }
            else
            {
                event.noteOff = {0, pitch, 0.0f, -1, 0.0f};
            }
        }

        std::array<Steinberg::Vst::Event, 16> mEvents{};
        Steinberg::int32 mCount = 0;
    };

    Block()
    {
        mChannels[0] = mLeft.data();
        mChannels[1] = mRight.data();
        mBus.numChannels = 2;
        mBus.channelBuffers32 = mChannels;
        mHost.numOutputs = 1;
        mHost.outputs = &mBus;
        mHost.inputEvents = &mEvents;
        mHost.outputEvents = &mOutputEvents;
    }

    std::vector<float> mLeft = std::vector<float>(4096);
    std::vector<float> mRight = std::vector<float>(4096);
    float* mChannels[2] = {};
    Steinberg::Vst::AudioBusBuffers mBus{};
    Events mEvents;
    Events mOutputEvents;
    Steinberg::Vst::ProcessData mHost{};
};

double RmsDb(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
    {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return 10.0 * std::log10(sum / static_cast<double>(to - from) + 1e-30);
}
} // namespace

TEST(HostRenderTest, HostAndEngineRenderTheSameSamplesOneEngineBlockLater)
{
    const EventTimeline timeline = Chord();
    const double seconds = 0.5;
    for (const std::int32_t block : {100, 5000})
    {
        SCOPED_TRACE(block);
        // The engine seeds its oscillator phases from the clock's second: make both in one.
        // After the first attempt the description is loaded already, so attempts are quick; each
        // of them starts as a second begins, which a slow build (a sanitizer's) needs to fit one
        // in a second at all.
        std::optional<HostRenderer> host;
        std::optional<EngineModule> plain;
        std::string error;
        bool sameSecond = false;
        for (int attempt = 0; attempt < 10 && !sameSecond; ++attempt)
        {
            host.reset();
            plain.reset();
            if (attempt > 0)
            {
                const std::time_t last = std::time(nullptr);
                while (std::time(nullptr) == last)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            const std::time_t before = std::time(nullptr);
            host.emplace();
            ASSERT_TRUE(host->Open(HostOptions(kHostRenderInstrument + block, block), error))
                << error;
            plain.emplace();
            ASSERT_TRUE(plain->Open(VELTRANE_PROCESSOR_MODULE, static_cast<float>(kRate), error));
            sameSecond = std::time(nullptr) == before;
        }
        ASSERT_TRUE(host->HasEngine());
        ASSERT_TRUE(Renderer::ApplySettings(*plain, Renderer::DefaultSettings(), error));

        std::vector<float> expectedLeft, expectedRight, left, right;
        Renderer::Render(*plain, timeline, seconds, kRate, expectedLeft, expectedRight);
        host->Render(timeline, seconds + 0.1, left, right);
        ASSERT_GE(left.size(), expectedLeft.size() + kEngineBlock);
        EXPECT_GT(Renderer::Measure(expectedLeft).mRmsDb, -40.0);
        for (std::size_t i = 0; i < kEngineBlock; ++i)
        {
            ASSERT_EQ(left[i], 0.0f);
        }
        if (!sameSecond)
        {
            // A loaded machine kept the two engines apart: their phases differ, and with them the
            // chord's level, by up to 0.72 dB between the engines of 26 seconds; a fault of the
            // host's gain or mix is larger.
            const std::vector<float> shifted(left.begin() + kEngineBlock,
                                             left.begin() + kEngineBlock +
                                                 static_cast<std::ptrdiff_t>(expectedLeft.size()));
            EXPECT_NEAR(Renderer::Measure(shifted).mRmsDb, Renderer::Measure(expectedLeft).mRmsDb,
                        1.5);
            continue;
        }
        for (std::size_t i = 0; i < expectedLeft.size(); ++i)
        {
            ASSERT_NEAR(left[i + kEngineBlock], expectedLeft[i], 1e-6f) << "frame " << i;
            ASSERT_NEAR(right[i + kEngineBlock], expectedRight[i], 1e-6f) << "frame " << i;
        }
    }
}

TEST(HostRenderTest, TheRenderToolsTwoPathsPlayAtTheSameLevel)
{
    const auto levels = [](const std::string& extra)
    {
        const TestSupport::ToolRun run = TestSupport::RunTool(
            VELTRANE_RENDER_TOOL, "--note 48@0-0.8 --note 64@0.1-0.8 --seconds 1 --stats " + extra);
        EXPECT_EQ(run.mStatus, 0) << run.mOutput;
        double values[4] = {};
        const std::size_t stats = run.mOutput.find("left ");
        EXPECT_NE(stats, std::string::npos) << run.mOutput;
        if (stats != std::string::npos)
        {
            std::sscanf(run.mOutput.c_str() + stats,
                        "left peak %lf dBFS rms %lf dBFS\nright peak %lf dBFS rms %lf dBFS",
                        &values[0], &values[1], &values[2], &values[3]);
        }
        return std::vector<double>(values, values + 4);
    };
    const std::vector<double> plain = levels("");
    const std::vector<double> host = levels("--host --block 333");
    ASSERT_GT(plain[1], -60.0);
    EXPECT_NEAR(host[1], plain[1], 0.5) << "left rms";
    EXPECT_NEAR(host[3], plain[3], 0.5) << "right rms";
}

TEST(HostRenderTest, WithoutTheEngineModuleTheHostPlaysSilenceAndLogsOnce)
{
    LogCapture capture;
    HostRenderer host;
    HostRenderer::Options options = HostOptions(kHostRenderInstrument + 1);
    options.mEnginePath = "/nonexistent/folder/veltraneProcessor.so";
    std::string error;
    ASSERT_TRUE(host.Open(options, error)) << error;
    EXPECT_FALSE(host.HasEngine());
    std::vector<float> left, right;
    host.Render(Chord(), 1.0, left, right);
    CLog::GetInstance().FlushRealtime();
    EXPECT_EQ(Renderer::Measure(left).mPeakDb, -400.0);
    EXPECT_EQ(Renderer::Measure(right).mPeakDb, -400.0);
    EXPECT_EQ(capture.Count("unable to find lib: "), 1u) << capture.Dump();
    EXPECT_EQ(capture.Count("could not load the engine "), 1u);
}

// The render tool is no host: a module that does not load fails the run, and writes no file,
// whatever the path; a relative path names the module from the working folder.
TEST(HostRenderTest, TheRenderToolFindsARelativeEngineAndFailsWithoutOne)
{
    const std::filesystem::path module(VELTRANE_PROCESSOR_MODULE);
    TestSupport::TempFolder folder;
    const std::string out = folder.File("out.wav");
    const auto render = [&out](const std::string& where, const std::string& engine)
    {
        return TestSupport::RunTool(
            "/bin/sh", "-c \"cd '" + where + "' && '" + VELTRANE_RENDER_TOOL +
                           "' --host --engine '" + engine +
                           "' --note 60@0-0.2 --seconds 0.5 --stats --out '" + out + "'\"");
    };
    for (const std::string& engine :
         {std::string("/nonexistent/veltraneProcessor.so"), std::string("veltraneProcessor.so"),
          std::string("../nonexistent/veltraneProcessor.so")})
    {
        const TestSupport::ToolRun run = render(folder.Path().string(), engine);
        EXPECT_EQ(run.mStatus, 1) << engine << ": " << run.mOutput;
        EXPECT_NE(run.mOutput.find("no engine could be loaded from /"), std::string::npos)
            << engine << ": " << run.mOutput;
        EXPECT_EQ(run.mOutput.find("dBFS"), std::string::npos) << engine << ": " << run.mOutput;
        EXPECT_FALSE(std::filesystem::exists(out)) << engine;
    }
    for (const std::string& engine :
         {module.filename().string(), "./" + module.filename().string(),
          "../" + module.parent_path().filename().string() + "/" + module.filename().string()})
    {
        const TestSupport::ToolRun run = render(module.parent_path().string(), engine);
        EXPECT_EQ(run.mStatus, 0) << engine << ": " << run.mOutput;
        double peak = -400.0;
        const std::size_t stats = run.mOutput.find("left  peak");
        ASSERT_NE(stats, std::string::npos) << engine << ": " << run.mOutput;
        std::sscanf(run.mOutput.c_str() + stats, "left peak %lf", &peak);
        EXPECT_GT(peak, -40.0) << engine << ": " << run.mOutput;
        EXPECT_TRUE(std::filesystem::exists(out)) << engine;
        std::filesystem::remove(out);
    }
}

TEST(HostRenderTest, TheMixerNeverAllocatesInABlock)
{
    HostRenderer host;
    std::string error;
    ASSERT_TRUE(host.Open(HostOptions(kHostRenderInstrument + 2), error)) << error;
    Block block;
    SlotTransitionState state;
    block.mHost.numSamples = 4096;
    host.Mixer().Process(block.mHost, state);
    for (const std::int32_t frames : {0, 1, 31, 32, 33, 512, 4096})
    {
        SCOPED_TRACE(frames);
        block.mEvents.mCount = 0;
        block.mEvents.Note(true, 60);
        block.mEvents.Note(false, 62);
        block.mHost.numSamples = frames;
        AllocationCounter counter;
        host.Mixer().Process(block.mHost, state);
        host.Mixer().Process(block.mHost, state);
        EXPECT_EQ(counter.Count(), 0) << counter.Largest();
    }
}

TEST(HostRenderTest, ATransitionFadesTheOldEngineOutWithoutAClick)
{
    HostRenderer host;
    std::string error;
    // A closed filter makes the strings smooth, so that a cut would stand out as a step.
    HostRenderer::Options options = HostOptions(kHostRenderInstrument + 3);
    options.mSettings.emplace_back("VcfCutoff", 0.1f);
    options.mSettings.emplace_back("VcfEnv", 0.0f);
    ASSERT_TRUE(host.Open(options, error)) << error;
    PlugInsManager& manager = host.Manager();
    PlugInsMixer& mixer = host.Mixer();
    Block block;
    SlotTransitionState state;
    state.mode = 1;                   // switch at the first note
    state.fadeStepA = 1.0f / 2400.0f; // 50 ms
    std::vector<float> output;
    const auto run = [&](std::int32_t blocks)
    {
        for (std::int32_t b = 0; b < blocks; ++b)
        {
            block.mHost.numSamples = 256;
            if (!mixer.Process(block.mHost, state))
            {
                std::fill(block.mLeft.begin(), block.mLeft.end(), 0.0f);
            }
            block.mEvents.mCount = 0;
            output.insert(output.end(), block.mLeft.begin(), block.mLeft.begin() + 256);
            // What the controller does after a block: the new engine plays once the old one
            // fades; the transition ends when the fade does.
            if (state.state[0] == 1 && state.fadeState[0] != 0)
            {
                state.state[0] = 2;
            }
            AdvanceTransitionFades(state, 256);
            if (state.state[0] == 2 && state.fadeState[0] != 0 && state.gain[0] <= 0.0f)
            {
                state.state[0] = 0;
                state.fadeState[0] = 0;
                manager.ReleaseOutgoingEngine(0);
            }
        }
    };
    block.mEvents.Note(true, 48);
    block.mEvents.Note(true, 60);
    block.mEvents.Note(true, 67);
    run(40); // a sustained chord on the first engine

    manager.LockSlotFromUI(true, 0);
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.GetPreloadedPlugInSlot(0), 0,
                                                   kHostRenderInstrument + 3));
    manager.BindVst3AndEngineParameters(manager.GetPreloadedPlugInSlot(0), false, 0,
                                        kHostRenderInstrument + 3);
    // The new engine stays silent: what is heard after the switch is the old one fading.
    PlugInHandler& fresh = *manager.GetPreloadedPlugInSlot(0).handler;
    fresh.GetProcessor()->SetParameter(
        static_cast<std::uint32_t>(*fresh.FindParamIdByName("MasterVol")), 0.0f);
    manager.LockSlotFromUI(false, 0);
    ASSERT_TRUE(mixer.BeginSlotTransition(0, state));
    EXPECT_EQ(state.state[0], 1);
    const std::size_t switchAt = output.size();
    run(4); // the old engine keeps playing until the first note
    block.mEvents.Note(true, 72);
    run(40);
    EXPECT_EQ(state.state[0], 0) << "the transition ended";
    EXPECT_FALSE(manager.GetOutgoingPlugInSlot(0).HasEngine());

    // The old engine fades over the 50 ms after the note instead of stopping at once, and the
    // largest sample-to-sample step across the transition stays within what the chord itself
    // does before it.
    const std::size_t noteAt = switchAt + 4 * 256;
    std::size_t silentFrom = output.size();
    while (silentFrom > noteAt && std::fabs(output[silentFrom - 1]) < 1e-4f)
    {
        --silentFrom;
    }
    EXPECT_GT(silentFrom - noteAt, 2000u);
    EXPECT_LT(silentFrom - noteAt, 2400u + 512u);
    // The chord's level drifts by a decibel or so from window to window (the ensemble's
    // modulation, phases seeded from the clock): the bounds leave room for it, while a cut would
    // drop the level by tens of decibels and step by the whole wave. The chord's own steps around
    // the note also depend on the clock's second: at some seconds the largest step after the switch
    // reaches 2.5 times the largest one before it.
    EXPECT_GT(RmsDb(output, noteAt, noteAt + 256), RmsDb(output, noteAt - 256, noteAt) - 3.0);
    const auto largestStep = [&](std::size_t from, std::size_t to)
    {
        float largest = 0.0f;
        for (std::size_t i = from + 1; i < to; ++i)
        {
            largest = std::max(largest, std::fabs(output[i] - output[i - 1]));
        }
        return largest;
    };
    const float steady = largestStep(switchAt - 8192, switchAt);
    EXPECT_GT(RmsDb(output, switchAt - 8192, switchAt), -50.0);
    EXPECT_LT(largestStep(switchAt, output.size()), 3.0f * steady) << "steady " << steady;
}
