// corvenna.so hosting the built plug-in bundle, found as a user installs it (a link in the home's
// .vst3): its mirrored parameters, a note at pitch on the host's render thread, host values that
// change the sound, the plug-in's own values that reach the host, chunks saved and restored into a
// fresh instance, a mono-in stereo-out instance, and state restored while the host renders.

#ifdef VELTRANE_BUNDLE_DIR

#include "AaxTestHost.h"
#include "AudioMeasures.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Kestavo::TestSupport::AaxInstanceOptions;
using Kestavo::TestSupport::AaxTestHome;
using Kestavo::TestSupport::AaxTestHost;
using Kestavo::TestSupport::AaxTestInstance;
using Kestavo::TestSupport::Fundamental;
using Kestavo::TestSupport::Rms;

// Render works in whole blocks of this size, so a length that is not a multiple of it is rounded
// up.
constexpr int32_t kBlock = 512;
// Turns seconds into frames and is handed to the pitch measurement; one second is 48000 frames.
constexpr double kRate = 48000.0;
constexpr AAX_CTypeID kControls = AAX_FourCC("elck");
constexpr AAX_CTypeID kState = AAX_FourCC("Vel2");

// Builds a three-byte channel message, such as 0x90 for note-on and 0x80 for note-off on the first
// channel. The braces set the remaining fields to zero. `timestamp` is the packet's position; the
// tests here use 0, the start of the block.
AAX_CMidiPacket Packet(uint32_t timestamp, uint8_t status, uint8_t d1, uint8_t d2)
{
    AAX_CMidiPacket packet{};
    packet.mTimestamp = timestamp;
    packet.mLength = 3;
    packet.mData[0] = status;
    packet.mData[1] = d1;
    packet.mData[2] = d2;
    return packet;
}

class AaxHostedPluginTest : public ::testing::Test
{
protected:
    // The order matters: the bundle has to be installed before the module looks for it, and the
    // description has to succeed before a test creates instances. The result of Describe is
    // checked after the capture has ended, so that a failure doesn't leave the output captured.
    void SetUp() override
    {
        ASSERT_FALSE(mHome.Installed().empty()) << "the bundle could not be installed";
        std::string error;
        ASSERT_TRUE(mHost.Open(error)) << error;
        ASSERT_EQ(mHost.Startup(true), AAX_SUCCESS);
        testing::internal::CaptureStdout();
        const AAX_Result described = mHost.Describe();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(described, AAX_SUCCESS);
    }

    // GoogleTest calls this after a failed assertion too, so a test that stops early still has its
    // instances destroyed before the module is shut down.
    void TearDown() override
    {
        mHost.DestroyInstances();
        mHost.Shutdown();
    }

    /** Renders `frames` on the host's render thread, output channel `channel`; the first block
        brings `packets`. */
    std::vector<float> Render(AaxTestInstance& instance, int32_t frames,
                              const std::vector<AAX_CMidiPacket>& packets = {}, size_t channel = 0)
    {
        std::vector<float> out;
        instance.mMidiInput.SetPackets(packets);
        // Rounds up to whole blocks: 24000 frames take 47 blocks and return 24064 samples. A
        // caller may therefore get more than it asked for, but not less.
        for (int32_t done = 0; done < frames; done += kBlock)
        {
            mHost.Render({&instance}, kBlock);
            out.insert(out.end(), instance.mOutputs[channel].begin(),
                       instance.mOutputs[channel].begin() + kBlock);
            if (done == 0)
            {
                // The packets belong to the first block only. Left in place, a note-on would
                // strike again in each following block.
                instance.mMidiInput.SetPackets({});
            }
        }
        return out;
    }

    /** A second of A4 held: its level and pitch over the second half. */
    std::pair<double, double> PlayPhrase(AaxTestInstance& instance)
    {
        // 48000 frames take 94 blocks, or 48128 samples, enough for the measurements below that
        // read up to sample 48000.
        const std::vector<float> held =
            Render(instance, static_cast<int32_t>(kRate), {Packet(0, 0x90, 69, 100)});
        // Releases the note and renders four more seconds, whose output is dropped, so that the
        // tail has time to fade before the same instance plays its next phrase.
        Render(instance, static_cast<int32_t>(kRate) * 4, {Packet(0, 0x80, 69, 0)});
        // Both measurements start at sample 24000, half a second in, which leaves the note's
        // attack out of them.
        return {Rms(held, 24000, 48000), Fundamental(held, 24000, 12000, kRate)};
    }

    AaxTestHome mHome{VELTRANE_BUNDLE_DIR};
    AaxTestHost mHost{VELTRANE_CORVENNA_MODULE};
};

TEST_F(AaxHostedPluginTest, AnInstanceMirrorsThePluginsParametersAndPlaysANoteAtPitch)
{
    AaxTestInstance& instance = mHost.CreateInstance();
    const std::vector<AaxTestInstance::ParameterInfo> parameters = instance.Parameters();
    ASSERT_GT(parameters.size(), 10u);
    EXPECT_EQ(parameters[0].mIdentifier, "MasterBypassID");
    EXPECT_EQ(parameters[0].mName, "Master Bypass");
    EXPECT_EQ(parameters[0].mSteps, 2);
    // Entry 0 is the wrapper's own bypass and is left out of the loop. Starting at -1 lets the
    // first mirrored parameter have the identifier 0.
    int previous = -1;
    for (size_t i = 1; i < parameters.size(); ++i)
    {
        const int index = std::stoi(parameters[i].mIdentifier);
        // Converting back and comparing rejects texts that stoi reads only in part or normalises:
        // "12x" and "012" both give 12, which is not the original text.
        EXPECT_EQ(std::to_string(index), parameters[i].mIdentifier) << "decimal identifiers";
        // Strictly rising numbers also rule out duplicates, while gaps are allowed.
        EXPECT_GT(index, previous) << "in the plug-in's order";
        previous = index;
        EXPECT_FALSE(parameters[i].mName.empty()) << parameters[i].mIdentifier;
        EXPECT_EQ(parameters[i].mSteps, 50) << parameters[i].mName;
    }
    EXPECT_FALSE(instance.FindParameter("Master Volume").empty());

    const auto [level, pitch] = PlayPhrase(instance);
    EXPECT_GT(level, 1e-3);
    // The tolerance is one per cent of 440 Hz. The next semitone up is near 466 Hz, so a wrong
    // note can't pass.
    EXPECT_NEAR(pitch, 440.0, 4.4);
}

TEST_F(AaxHostedPluginTest, AHostValueOfTheMasterVolumeLowersTheLevel)
{
    AaxTestInstance& instance = mHost.CreateInstance();
    const std::string volume = instance.FindParameter("Master Volume");
    ASSERT_FALSE(volume.empty());
    // The reference level has to be measured before the volume is changed, on the same instance.
    const double loud = PlayPhrase(instance).first;
    ASSERT_GT(loud, 1e-3);
    double value = -1.0;
    ASSERT_EQ(instance.mParameters->GetParameterNormalizedValue(volume.c_str(), &value),
              AAX_SUCCESS);
    // Makes sure that halving is a real step: a value of 0.8 goes to 0.4, whereas one already near
    // zero would hardly change the sound.
    ASSERT_GT(value, 0.2);
    // The user moves the host's fader: the host confirms the value to the instance.
    ASSERT_EQ(instance.mParameters->UpdateParameterNormalizedValue(volume.c_str(), value * 0.5,
                                                                   AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    const double quiet = PlayPhrase(instance).first;
    // Asks for a drop of at least ten per cent and not just for any difference, since two renders
    // of one sound are not identical in level.
    EXPECT_LT(quiet, loud * 0.9) << "loud " << loud << ", quiet " << quiet;
}

TEST_F(AaxHostedPluginTest, SavedChunksRestoreIntoAFreshInstanceThatSoundsTheSame)
{
    AaxTestInstance& saved = mHost.CreateInstance();
    const std::string volume = saved.FindParameter("Master Volume");
    ASSERT_FALSE(volume.empty());
    // Moves the volume away from its default, so that a fresh instance can't match the saved one
    // without a restore.
    ASSERT_EQ(saved.mParameters->UpdateParameterNormalizedValue(volume.c_str(), 0.15,
                                                                AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    // Starts as a failure code, so that the assertion below depends on SaveChunk having written a
    // result.
    AAX_Result result = -1;
    const std::vector<char> controls = saved.SaveChunk(kControls, &result);
    ASSERT_EQ(result, AAX_SUCCESS);
    const std::vector<char> state = saved.SaveChunk(kState, &result);
    ASSERT_EQ(result, AAX_SUCCESS);
    ASSERT_GT(state.size(), 60u);

    AaxTestInstance& fresh = mHost.CreateInstance();
    // A new instance may already have made requests while starting, so the restore is judged by
    // the growth of the list and not by its length.
    const size_t requestsBefore = fresh.Requests().size();
    EXPECT_EQ(fresh.RestoreChunk(kState, state), AAX_SUCCESS);
    EXPECT_EQ(fresh.RestoreChunk(kControls, controls), AAX_SUCCESS);
    EXPECT_GT(fresh.Requests().size(), requestsBefore) << "the restored values are asked of AAX";
    // Plays the host's part: a restored value is first a request to AAX, and the parameters are
    // compared only after the host has confirmed it.
    fresh.ConfirmRequests();

    const auto savedValues = saved.Parameters();
    const auto freshValues = fresh.Parameters();
    // A fatal check, because the loop indexes both lists with the size of the first.
    ASSERT_EQ(savedValues.size(), freshValues.size());
    for (size_t i = 0; i < savedValues.size(); ++i)
    {
        EXPECT_NEAR(freshValues[i].mValue, savedValues[i].mValue, 1e-6) << savedValues[i].mName;
    }
    // Compares the chunks byte for byte, which also covers what the plug-in stores beyond the
    // mirrored parameters.
    EXPECT_EQ(fresh.SaveChunk(kState), state) << "the plug-in holds the same state";

    // The ensemble's voices drift apart differently at each note, so two renders of one sound
    // differ by some per cent in level; an instance left at its defaults differs far more.
    const auto [savedLevel, savedPitch] = PlayPhrase(saved);
    const auto [freshLevel, freshPitch] = PlayPhrase(fresh);
    // A third instance, never restored, gives the level of the default settings for comparison.
    const double defaultLevel = PlayPhrase(mHost.CreateInstance()).first;
    // Guards the two divisions below against a silent render.
    ASSERT_GT(savedLevel, 1e-4);
    // With a saved level of 0.010 the restored instance must lie between 0.008 and 0.012, and the
    // default one must exceed 0.015. The two ranges don't overlap, so an instance that ignored the
    // restore fails.
    EXPECT_NEAR(freshLevel / savedLevel, 1.0, 0.2);
    EXPECT_GT(defaultLevel / savedLevel, 1.5) << "the restored volume is not the default one";
    EXPECT_NEAR(freshPitch, savedPitch, 2.0);
}

TEST_F(AaxHostedPluginTest, ThePluginsOwnChunkAloneBringsTheHostEveryValueItRestores)
{
    AaxTestInstance& saved = mHost.CreateInstance();
    // Several parameters are changed, so that a restore which brings over just one value is
    // noticed.
    for (const char* name : {"Master Volume", "Cutoff", "Band 2 Gain"})
    {
        const std::string identifier = saved.FindParameter(name);
        ASSERT_FALSE(identifier.empty()) << name;
        ASSERT_EQ(saved.mParameters->UpdateParameterNormalizedValue(identifier.c_str(), 0.3,
                                                                    AAX_eUpdateSource_Parameter),
                  AAX_SUCCESS);
    }
    saved.ConfirmRequests();
    AAX_Result result = -1;
    const std::vector<char> state = saved.SaveChunk(kState, &result);
    ASSERT_EQ(result, AAX_SUCCESS);

    // Only the plug-in's own chunk, as a session without the controls chunk gives it.
    AaxTestInstance& fresh = mHost.CreateInstance();
    // Settles the requests made at start-up first; those confirmed after the restore then come
    // from the chunk.
    fresh.ConfirmRequests();
    ASSERT_EQ(fresh.RestoreChunk(kState, state), AAX_SUCCESS);
    // Without this the host's values would still be the old ones, as the restored values arrive as
    // requests.
    fresh.ConfirmRequests();
    const auto savedValues = saved.Parameters();
    const auto freshValues = fresh.Parameters();
    ASSERT_EQ(savedValues.size(), freshValues.size());
    for (size_t i = 0; i < savedValues.size(); ++i)
    {
        EXPECT_NEAR(freshValues[i].mValue, savedValues[i].mValue, 1e-6) << savedValues[i].mName;
    }
}

TEST_F(AaxHostedPluginTest, TheWrapperAsksTheHostOnlyForTheParametersItMirrors)
{
    AaxTestInstance& saved = mHost.CreateInstance();
    const std::string volume = saved.FindParameter("Master Volume");
    ASSERT_FALSE(volume.empty());
    ASSERT_EQ(saved.mParameters->UpdateParameterNormalizedValue(volume.c_str(), 0.15,
                                                                AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    AAX_Result result = -1;
    const std::vector<char> state = saved.SaveChunk(kState, &result);
    ASSERT_EQ(result, AAX_SUCCESS);

    // The hosted plug-in tells its host that its values changed (kParamValuesChanged) as it
    // starts and as a state arrives: the wrapper asks AAX for each value it mirrors, and for no
    // identifier AAX never heard of.
    AaxTestInstance& fresh = mHost.CreateInstance();
    // Taken before the restore, this is the set of identifiers the host knows about; each request
    // is checked against it.
    std::set<std::string> known;
    for (const AaxTestInstance::ParameterInfo& parameter : fresh.Parameters())
    {
        known.insert(parameter.mIdentifier);
    }
    ASSERT_EQ(fresh.RestoreChunk(kState, state), AAX_SUCCESS);
    const auto requests = fresh.Requests();
    ASSERT_FALSE(requests.empty());
    std::set<std::string> asked;
    for (const auto& [identifier, value] : requests)
    {
        EXPECT_EQ(known.count(identifier), 1u) << identifier << " " << value;
        // A set keeps one entry per identifier, so repeated requests for one parameter don't
        // disturb the comparison of sizes below.
        asked.insert(identifier);
    }
    EXPECT_LE(asked.size(), known.size());
    EXPECT_EQ(asked.count(volume), 1u) << "the plug-in's values are asked of AAX";
}

TEST_F(AaxHostedPluginTest, AMonoInStereoOutInstanceCopiesItsInputToBothOutputsInBypass)
{
    AaxInstanceOptions options;
    options.mInput = AAX_eStemFormat_Mono;
    options.mOutput = AAX_eStemFormat_Stereo;
    AaxTestInstance& instance = mHost.CreateInstance(options);
    for (int32_t frame = 0; frame < AaxTestInstance::kMaxFrames; ++frame)
    {
        instance.mInputs[0][static_cast<size_t>(frame)] = 0.001f * static_cast<float>(frame % 97);
        // A decoy in the second input, which a mono instance must not read. If the right output
        // took it, its samples would be -0.5 and not the ramp between 0 and 0.096.
        instance.mInputs[1][static_cast<size_t>(frame)] = -0.5f;
    }
    ASSERT_EQ(instance.mParameters->UpdateParameterNormalizedValue("MasterBypassID", 1.0,
                                                                   AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    // The change was made through the parameter, and here it shows up in the value that the
    // processing side reads.
    EXPECT_EQ(instance.mBypass, 1);
    mHost.Render({&instance}, kBlock);
    for (size_t frame = 0; frame < static_cast<size_t>(kBlock); ++frame)
    {
        // Bypass is a plain copy, so the samples must be equal without a tolerance. The fatal form
        // stops at the first wrong frame instead of reporting up to 512 of them.
        ASSERT_EQ(instance.mOutputs[0][frame], instance.mInputs[0][frame]) << frame;
        ASSERT_EQ(instance.mOutputs[1][frame], instance.mInputs[0][frame]) << frame;
    }
    ASSERT_EQ(instance.mParameters->UpdateParameterNormalizedValue("MasterBypassID", 0.0,
                                                                   AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    const std::vector<float> right = [&]
    {
        // Half a second with the note held lets the sound build up; its output is dropped. The
        // next call sends no packets, so the same note keeps sounding while the right channel is
        // recorded.
        Render(instance, 24000, {Packet(0, 0x90, 69, 100)});
        return Render(instance, 4096, {}, 1);
    }();
    EXPECT_GT(Rms(right, 0, right.size()), 1e-4) << "the instrument plays on both outputs";
}

TEST_F(AaxHostedPluginTest, StateRestoredWhileTheHostRendersSkipsTheInstanceAndPlaysOn)
{
    AaxTestInstance& instance = mHost.CreateInstance();
    const std::vector<char> state = instance.SaveChunk(kState);
    ASSERT_GT(state.size(), 60u);
    instance.mMidiInput.SetPackets({Packet(0, 0x90, 69, 100)});
    // The batch is prepared once, before the thread starts; the render loop then processes the
    // same batch over and over.
    mHost.PrepareBatch({&instance}, kBlock);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread renderer(
        [&]
        {
            while (!stop.load())
            {
                mHost.ProcessPrepared();
                // Cleared on the render thread after the first block, so that the note-on is
                // played once and the packets are not changed in the middle of a block.
                instance.mMidiInput.SetPackets({});
                blocks.fetch_add(1);
            }
        });
    for (int i = 0; i < 20; ++i)
    {
        // A plain expectation and not a fatal one: returning from here would destroy a std::thread
        // that has not been joined, which ends the whole program.
        EXPECT_EQ(instance.RestoreChunk(kState, state), AAX_SUCCESS);
    }
    // Let the render thread run blocks after the last restore, whatever the machine's load.
    const int after = blocks.load() + 8;
    while (blocks.load() < after)
    {
        std::this_thread::yield();
    }
    stop.store(true);
    // The thread must have ended before Render uses the same host and instance from here, and
    // before the local variables it holds by reference go away.
    renderer.join();
    // A different note from the one struck at the start, sent after the restores, so its level
    // shows that the instance still answers MIDI.
    const std::vector<float> played = Render(instance, 24000, {Packet(0, 0x90, 72, 100)});
    EXPECT_GT(Rms(played, 12000, 24000), 1e-3) << "rendering goes on after the restores";
}

TEST(AaxHostedPluginDiscoveryTest, WithoutTheBundleAnInstanceHasOnlyItsBypassAndNoState)
{
    // Built without a bundle path, so no plug-in is installed for the module to find. That is why
    // this test sets up its own host and doesn't use the fixture, which installs the bundle.
    AaxTestHome emptyHome;
    AaxTestHost host(VELTRANE_CORVENNA_MODULE);
    std::string error;
    ASSERT_TRUE(host.Open(error)) << error;
    ASSERT_EQ(host.Startup(true), AAX_SUCCESS);
    testing::internal::CaptureStdout();
    ASSERT_EQ(host.Describe(), AAX_SUCCESS);
    testing::internal::GetCapturedStdout();
    AaxTestInstance& instance = host.CreateInstance();
    const auto parameters = instance.Parameters();
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(parameters[0].mIdentifier, "MasterBypassID");
    // Starts at a value other than zero, so that the check below proves that GetChunkSize wrote
    // the 0. Having no state is reported as a success with an empty size, not as an error.
    uint32_t size = 7;
    EXPECT_EQ(instance.mParameters->GetChunkSize(kState, &size), AAX_SUCCESS);
    EXPECT_EQ(size, 0u);
    host.DestroyInstances();
    host.Shutdown();
}
} // namespace

#endif
