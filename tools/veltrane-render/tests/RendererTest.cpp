// The tool end to end: real module, real files, real audio read back through libsndfile.

#include "Renderer.h"

#include "EngineModule.h"
#include "EventTimeline.h"
#include "FifoProbe.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <string>

using namespace Veltrane::Render;
using Kestavo::TestSupport::TempFolder;
using Kestavo::TestSupport::ToolRun;

namespace
{

// Hides the test-support function of the same name behind one that always starts the render tool.
// Tests that need another program or the third argument call the qualified version instead.
ToolRun RunTool(const std::string& arguments)
{
    return Kestavo::TestSupport::RunTool(VELTRANE_RENDER_TOOL, arguments);
}

std::string DemoMidi()
{
    return std::string(VELTRANE_SOURCE_DIR) + "/tools/veltrane-render/demo/strings-phrase.mid";
}

} // namespace

TEST(RendererTest, WritesFloatStereoWavOfTheRequestedLength)
{
    TempFolder folder;
    const std::string out = folder.File("note.wav");
    // The note ends at 0.5 s while --seconds asks for 1, so the frame count checked below shows
    // that the option, not the last note, sets the length.
    const ToolRun run = RunTool("--rate 44100 --note 69@0-0.5:100 --seconds 1 --out '" + out + "'");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;

    SF_INFO info{};
    SNDFILE* file = sf_open(out.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // One second in whole 32-frame blocks.
    EXPECT_EQ(info.frames, 1379 * 32);
    // libsndfile's readf calls count frames, not samples, so the interleaved stereo buffer needs
    // two floats for each frame.
    std::vector<float> samples(static_cast<std::size_t>(info.frames) * 2);
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    float peak = 0.0f;
    for (float s : samples)
    {
        // Has to come before the maximum: std::max(peak, NaN) compares false and keeps the old
        // peak, so a NaN would otherwise go unnoticed.
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 0.01f); // the usable starting sound plays
    EXPECT_LT(peak, 1.0f);
    // A finished render must leave no temporary file beside its output.
    EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
}

TEST(RendererTest, StatsOfTheDemoPhrase)
{
    const ToolRun run = RunTool("--midi '" + DemoMidi() + "' --stats");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    double peakLeft = 0.0;
    double rmsLeft = 0.0;
    double peakRight = 0.0;
    double rmsRight = 0.0;
    // Debug builds of JUCE print a banner first.
    const std::size_t stats = run.mOutput.find("left ");
    ASSERT_NE(stats, std::string::npos) << run.mOutput;
    // Four conversions mean that both channel lines matched. A space in the format accepts any run
    // of whitespace, so padding in front of the numbers does no harm.
    ASSERT_EQ(std::sscanf(run.mOutput.c_str() + stats,
                          "left peak %lf dBFS rms %lf dBFS\nright peak %lf dBFS rms %lf dBFS",
                          &peakLeft, &rmsLeft, &peakRight, &rmsRight),
              4)
        << run.mOutput;
    EXPECT_GT(peakLeft, -30.0);
    EXPECT_LT(peakLeft, 0.0);
    EXPECT_GT(rmsLeft, -50.0);
    // 12 dB is roughly a factor of four in amplitude: the channels may differ, but neither may be
    // nearly silent beside the other.
    EXPECT_NEAR(peakLeft, peakRight, 12.0);
}

TEST(RendererTest, SettingsTakeEffectAndUnknownNamesFail)
{
    const ToolRun silent = RunTool("--note 60@0-0.5 --seconds 0.5 --set MasterVol=0 --stats");
    ASSERT_EQ(silent.mStatus, 0) << silent.mOutput;
    // The logarithm of a zero peak would be minus infinity; silence is reported as the finite -400
    // dB instead. The match covers the exact padding, so a change to the output format breaks it.
    EXPECT_NE(silent.mOutput.find("peak  -400.00 dBFS"), std::string::npos) << silent.mOutput;

    const ToolRun unknown = RunTool("--note 60@0-0.5 --set Volume=0.5");
    // An unknown parameter name ends with status 2, whereas the unusable files in the next test
    // end with 1.
    EXPECT_EQ(unknown.mStatus, 2);
    EXPECT_NE(unknown.mOutput.find("unknown engine parameter 'Volume'"), std::string::npos);
}

TEST(RendererTest, BadInputFailsCleanly)
{
    TempFolder folder;
    const std::string corrupt = folder.File("corrupt.mid");
    std::ofstream(corrupt, std::ios::binary) << "MThd\x00\x00\x00\x06garbage that is not midi";
    const std::string out = folder.File("never.wav");

    ToolRun run = RunTool("--midi '" + corrupt + "' --out '" + out + "'");
    EXPECT_EQ(run.mStatus, 1);
    EXPECT_NE(run.mOutput.find("not a standard MIDI file"), std::string::npos) << run.mOutput;
    EXPECT_FALSE(std::filesystem::exists(out));

    run = RunTool("--midi '" + folder.File("missing.mid") + "'");
    EXPECT_EQ(run.mStatus, 1);

    // The corrupt MIDI file serves again here, as a file that exists but is no loadable module.
    run = RunTool("--engine '" + corrupt + "' --note 60@0-1");
    EXPECT_EQ(run.mStatus, 1);
    EXPECT_NE(run.mOutput.find("cannot load"), std::string::npos) << run.mOutput;

    run = RunTool("--note 60@0-1 --out '" + folder.File("no/such/folder.wav") + "'");
    EXPECT_EQ(run.mStatus, 1);
}

TEST(RendererTest, MidiInputMustBeAFileOrStandardInput)
{
    TempFolder folder;
    const std::string fifo = folder.File("fifo.mid");
    ASSERT_TRUE(Kestavo::TestSupport::MakeFifo(fifo));
    // Opening a FIFO for reading normally blocks until a writer appears, and nothing writes to
    // this one. The tool has to refuse it by its file type instead of waiting for data.
    ToolRun run = Kestavo::TestSupport::RunTool(VELTRANE_RENDER_TOOL, "--midi '" + fifo + "'", 20);
    EXPECT_EQ(run.mStatus, 1) << run.mOutput;
    EXPECT_NE(run.mOutput.find(fifo + " is not a file"), std::string::npos) << run.mOutput;

    run = RunTool("--midi '" + folder.Write("empty.mid", "") + "'");
    EXPECT_EQ(run.mStatus, 1);
    EXPECT_NE(run.mOutput.find("empty.mid is empty"), std::string::npos) << run.mOutput;

    // A pipe named /dev/stdin is read as before.
    run = Kestavo::TestSupport::RunTool("/bin/sh", "-c \"cat '" + DemoMidi() + "' | '" +
                                                       VELTRANE_RENDER_TOOL +
                                                       "' --midi /dev/stdin --seconds 0.1\"");
    // A shell pipeline returns the status of its last command, so this is the tool's status and
    // not that of cat.
    EXPECT_EQ(run.mStatus, 0) << run.mOutput;
}

// The notes set the length only up to the longest render; the buffers never follow a note that
// lies days away, and a render too large for memory ends with a message.
TEST(RendererTest, LengthIsCappedAndMemoryShortageReported)
{
    TempFolder folder;
    // One track of division 1: a note on after 0x0FFFFFFF quarter notes (about 134 million s).
    const std::string far = folder.Write(
        "far.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x01"
                               "MTrk\0\0\0\x0B\xFF\xFF\xFF\x7F\x90\x3C\x64\0\xFF\x2F\0",
                               33));
    // Without a tempo event a quarter note lasts 0.5 s, so 268,435,455 of them come to about 134
    // million seconds, far above the limit of 3600.
    ToolRun run = RunTool("--midi '" + far + "'");
    EXPECT_EQ(run.mStatus, 1) << run.mOutput;
    EXPECT_NE(run.mOutput.find("longer than the 3600 s a render may last"), std::string::npos)
        << run.mOutput;
    // An explicit length replaces the one taken from the notes, so the same file now renders.
    run = RunTool("--midi '" + far + "' --seconds 0.1");
    EXPECT_EQ(run.mStatus, 0) << run.mOutput;

    run = RunTool("--note 60@0-4000");
    EXPECT_EQ(run.mStatus, 1) << run.mOutput;
    EXPECT_NE(run.mOutput.find("the notes last until 4000.0 s"), std::string::npos) << run.mOutput;

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // An hour at 48 kHz needs two buffers of 691 MB: more than this process may have.
    run = Kestavo::TestSupport::RunTool("/bin/sh", std::string("-c \"ulimit -v 1000000; '") +
                                                       VELTRANE_RENDER_TOOL +
                                                       "' --note 60@0-1 --seconds 3600\"");
    // ulimit -v counts in KiB, giving about 1.02 GB of address space: one buffer of 691 MB would
    // fit, the pair would not. Sanitizers reserve far more address space than that, hence the
    // guard.
    EXPECT_EQ(run.mStatus, 1) << run.mOutput;
    EXPECT_NE(run.mOutput.find("not enough memory to render 3600.0 s at 48000 Hz"),
              std::string::npos)
        << run.mOutput;
#endif
}

TEST(RendererTest, TimelineOrdersNoteOffsFirstAndReadsTheDemoFile)
{
    EventTimeline timeline;
    // The later note is added first, so insertion order alone cannot satisfy the checks below.
    timeline.AddNote({60, 1.0, 2.0, 100, 1});
    timeline.AddNote({60, 0.0, 1.0, 90, 2});
    std::string error;
    ASSERT_TRUE(timeline.AddMidiFile(DemoMidi(), error)) << error;
    const std::vector<TimedEvent> events = timeline.Sorted();
    // Two notes give an on and an off each, four events before the demo file adds its own.
    // Asserted because front() needs a non-empty vector.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.front().mTime, 0.0);
    for (std::size_t i = 1; i < events.size(); ++i)
    {
        ASSERT_LE(events[i - 1].mTime, events[i].mTime);
    }
    // At 1 s the note on channel 2 ends before the one on channel 1 starts.
    for (std::size_t i = 0; i + 1 < events.size(); ++i)
    {
        // The low four bits of a status byte hold the channel counted from zero: 0x81 is a note
        // off on channel 2, 0x90 a note on on channel 1. The two must be neighbours, so no event
        // of the demo file may sort between them.
        if (events[i].mTime == 1.0 && events[i].mStatus == 0x81)
        {
            EXPECT_EQ(events[i + 1].mStatus, 0x90);
        }
    }
    // The notes added by hand end at 2 s, so an end beyond 10 s can only come from the demo file.
    EXPECT_GT(timeline.EndTime(), 10.0);
}

TEST(RendererTest, RendersThroughTheLoadedModule)
{
    EngineModule engine;
    std::string error;
    ASSERT_TRUE(engine.Open(VELTRANE_PROCESSOR_MODULE, 48000.0f, error)) << error;
    // Pins the parameter's index in the module as well as its name; adding or moving parameters
    // before it changes this number.
    EXPECT_EQ(engine.FindParameter("Key49"), 153);
    EXPECT_EQ(engine.FindParameter("NoSuch"), -1);
    ASSERT_TRUE(Renderer::ApplySettings(engine, Renderer::DefaultSettings(), error)) << error;
    EventTimeline timeline;
    timeline.AddNote({40, 0.0, 0.3, 100, 1});
    timeline.AddNote({64, 0.0, 0.3, 100, 1});
    std::vector<float> left;
    std::vector<float> right;
    Renderer::Render(engine, timeline, 0.5, 48000.0, left, right);
    // 0.5 s at 48000 Hz is 24000 frames, exactly 750 blocks of 32, so nothing is rounded. Each
    // vector holds one channel.
    EXPECT_EQ(left.size(), 750u * 32u);
    const ChannelStats stats = Renderer::Measure(left);
    EXPECT_GT(stats.mPeakDb, -40.0);
    EXPECT_LT(stats.mPeakDb, 0.0);
    // RMS equals the peak only when every sample has the same magnitude, so real audio must lie
    // strictly below it.
    EXPECT_LT(stats.mRmsDb, stats.mPeakDb);
}
