// The preview player on a real MP3 stream (encoded by lame from a generated tone) read from a
// local file behind the same source interface as the network: fades, mixing into mono, stereo
// and wider outputs, stops, restarts, refusals and concurrent starts; and the web source itself
// on the store tests' local server.
#include "VST3/PreviewStreamPlayer.h"

#include "LogCapture.h"
#include "StoreServer.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Frames in each mixed block. The fades are counted in blocks, so one takes 24 * 256 = 6144
// frames, or 128 ms at 48 kHz.
constexpr int kPreviewBlock = 256;

/** Serves https addresses from local files: "https://previews.test/<name>" is <folder>/<name>. */
class LocalFileSource : public IPreviewStreamSource
{
public:
    explicit LocalFileSource(std::string folder, std::atomic<int>* opened)
        : mFolder(std::move(folder))
        , mOpened(opened)
    {
    }

    std::unique_ptr<juce::InputStream> Open(const std::string& url, int& statusCode) override
    {
        // Counts the attempt before looking at the address, so a count of zero proves that the
        // player never asked the source.
        ++*mOpened;
        const std::string prefix = "https://previews.test/";
        // Searching backwards from position 0 matches only at the very start of the address.
        if (url.rfind(prefix, 0) != 0)
        {
            return nullptr;
        }
        const juce::File file(mFolder + "/" + url.substr(prefix.size()));
        if (!file.existsAsFile())
        {
            return nullptr; // as an unreachable server: no stream at all
        }
        // Written only on success; after a null result the caller's status is what it was before.
        statusCode = 200;
        return std::make_unique<juce::FileInputStream>(file);
    }

private:
    std::string mFolder;
    // Borrowed from the test fixture, which outlives the player. Atomic because one test starts
    // the player from two threads.
    std::atomic<int>* mOpened;
};

// The audio files are made once for the whole suite and only read by the tests, while the counter
// of opened streams belongs to each test.
class PreviewStreamPlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sFolder = new Kestavo::TestSupport::TempFolder();
        const std::string wav = sFolder->File("tone.wav");
        {
            // The inner scope matters: leaving it destroys the writer, which completes the WAV
            // file and closes it before lame reads it.
            juce::WavAudioFormat format;
            auto stream = std::make_unique<juce::FileOutputStream>(juce::File(wav));
            // The writer takes over the stream, hence the release().
            std::unique_ptr<juce::AudioFormatWriter> writer(
                format.createWriterFor(stream.release(), 48000.0, 2, 16, {}, 0));
            ASSERT_NE(writer, nullptr);
            juce::AudioBuffer<float> tone(2, 48000 * 3);
            for (int i = 0; i < tone.getNumSamples(); ++i)
            {
                // The channels differ in pitch and level, so a mono mix that took just one of
                // them, or weighted them wrongly, would be noticed.
                tone.setSample(0, i, 0.5f * std::sin(2.0 * M_PI * 440.0 * i / 48000.0));
                tone.setSample(1, i, 0.25f * std::sin(2.0 * M_PI * 660.0 * i / 48000.0));
            }
            writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples());
        }
        const auto run = Kestavo::TestSupport::RunTool("lame", "--quiet '" + wav + "' '" +
                                                                   sFolder->File("tone.mp3") + "'");
        ASSERT_EQ(run.mStatus, 0) << run.mOutput;
        // The same sound under a second address lets the restart test change streams without a
        // change in level.
        std::filesystem::copy_file(sFolder->File("tone.mp3"), sFolder->File("tone2.mp3"));
        // Exists and opens normally but holds no MP3 data, which separates a decoding failure from
        // an unreachable address.
        sFolder->Write("not-audio.mp3", std::string(20000, 'x'));
    }

    static void TearDownTestSuite()
    {
        delete sFolder;
        sFolder = nullptr;
    }

    // The player owns its source, and the source points to this fixture's counter, so the player
    // must not outlive the test. Prepare comes before any mixing.
    std::unique_ptr<PreviewStreamPlayer> MakePlayer()
    {
        auto player = std::make_unique<PreviewStreamPlayer>(
            std::make_unique<LocalFileSource>(sFolder->Path().string(), &mOpened));
        player->Prepare(kPreviewBlock);
        return player;
    }

    /** Starts the address and lets the stream read ahead before the audio thread takes it. */
    static void StartAndBuffer(PreviewStreamPlayer& player, const std::string& url)
    {
        player.SetUrl(url);
        player.Start(true);
        // A real wait, since reading ahead runs beside the test; mixing at once could find nothing
        // buffered and give silence.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }

    /** One block into zeroed (or prefilled) outputs; their energy per channel. */
    static std::vector<double> Mix(PreviewStreamPlayer& player, int channels,
                                   std::vector<std::vector<float>>* keep = nullptr,
                                   float fill = 0.0f)
    {
        std::vector<std::vector<float>> buffers(channels, std::vector<float>(kPreviewBlock, fill));
        std::vector<float*> outputs;
        for (auto& buffer : buffers)
        {
            outputs.push_back(buffer.data());
        }
        player.MixInto(outputs.data(), channels, kPreviewBlock);
        std::vector<double> energy;
        for (const auto& buffer : buffers)
        {
            double sum = 0.0;
            for (const float sample : buffer)
            {
                // The fill is subtracted, so the energy counts only what the player changed, and
                // an untouched channel gives exactly zero.
                sum += static_cast<double>(sample - fill) * (sample - fill);
            }
            energy.push_back(sum);
        }
        // Comes after the energies are summed, because the buffers are moved out and empty from
        // then on.
        if (keep != nullptr)
        {
            *keep = std::move(buffers);
        }
        return energy;
    }

    static Kestavo::TestSupport::TempFolder* sFolder;
    std::atomic<int> mOpened{0};
};

Kestavo::TestSupport::TempFolder* PreviewStreamPlayerTest::sFolder = nullptr;

TEST_F(PreviewStreamPlayerTest, OnlyHttpsAddressesAreOpened)
{
    Kestavo::TestSupport::LogCapture capture;
    auto player = MakePlayer();
    for (const char* url : {"http://previews.test/tone.mp3", "file:///etc/passwd",
                            "ftp://previews.test/tone.mp3", "", "/tmp/tone.mp3"})
    {
        player->SetUrl(url);
        player->Start(true);
        EXPECT_FALSE(player->HasSources()) << url;
    }
    // The player turns these addresses down itself, before the source is involved.
    EXPECT_EQ(mOpened.load(), 0);
    EXPECT_TRUE(capture.Contains("web", LogLevel::Error, "only https addresses are opened"));
    EXPECT_EQ(Mix(*player, 2), (std::vector<double>{0.0, 0.0}));
}

TEST_F(PreviewStreamPlayerTest, FadesInOverTwentyFourBlocksAndOutOnStop)
{
    auto player = MakePlayer();
    StartAndBuffer(*player, "https://previews.test/tone.mp3");
    EXPECT_EQ(mOpened.load(), 1);
    const std::vector<double> first = Mix(*player, 2);
    EXPECT_TRUE(player->IsPlaying());
    // One block has raised the gain by one of 24 steps, to about 0.042.
    EXPECT_NEAR(player->GetCurrentGain(), 1.0f / 24.0f, 1e-6f);
    EXPECT_GT(first[0], 0.0);
    EXPECT_GT(first[1], 0.0);
    // Starts at 1 because the block above was the first of the 24.
    for (int i = 1; i < 24; ++i)
    {
        Mix(*player, 2);
    }
    EXPECT_FLOAT_EQ(player->GetCurrentGain(), 1.0f);
    const std::vector<double> full = Mix(*player, 2);
    // The gain is now 24 times that of the first block and energy grows with its square, so a
    // factor of ten leaves a wide margin.
    EXPECT_GT(full[0], first[0] * 10.0);

    // Stopping does not cut the sound: the player goes on until 24 more blocks have taken the gain
    // down to zero.
    player->Start(false);
    for (int i = 0; i < 24; ++i)
    {
        Mix(*player, 2);
    }
    EXPECT_FLOAT_EQ(player->GetCurrentGain(), 0.0f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(player->TimerStep()); // finished: the timer stops
    EXPECT_FALSE(player->HasSources());
    EXPECT_EQ(Mix(*player, 2), (std::vector<double>{0.0, 0.0}));
}

TEST_F(PreviewStreamPlayerTest, MonoOutputsHearBothChannelsAtHalfLevel)
{
    auto stereo = MakePlayer();
    auto mono = MakePlayer();
    StartAndBuffer(*stereo, "https://previews.test/tone.mp3");
    StartAndBuffer(*mono, "https://previews.test/tone.mp3");
    // Thirty blocks cover the whole fade and six blocks at full gain. Both players started alike
    // and are mixed in step, so their samples can be compared one by one.
    for (int block = 0; block < 30; ++block)
    {
        std::vector<std::vector<float>> wide;
        std::vector<std::vector<float>> narrow;
        Mix(*stereo, 2, &wide);
        Mix(*mono, 1, &narrow);
        for (int i = 0; i < kPreviewBlock; ++i)
        {
            // The mono output is the average of both channels, not their sum: 0.5 and 0.25 give
            // 0.375.
            ASSERT_NEAR(narrow[0][i], 0.5f * (wide[0][i] + wide[1][i]), 1e-6f)
                << "block " << block << " sample " << i;
        }
    }
}

TEST_F(PreviewStreamPlayerTest, OnlyTheFirstTwoOfWiderOutputsHearIt)
{
    auto player = MakePlayer();
    StartAndBuffer(*player, "https://previews.test/tone.mp3");
    for (int i = 0; i < 30; ++i)
    {
        // The outputs begin at 0.25, not at zero, so clearing or overwriting the spare channels
        // would show as well as adding to them.
        const std::vector<double> energy = Mix(*player, 4, nullptr, 0.25f);
        EXPECT_EQ(energy[2], 0.0);
        EXPECT_EQ(energy[3], 0.0);
    }
    EXPECT_GT(Mix(*player, 4, nullptr, 0.25f)[0], 0.0);
}

TEST_F(PreviewStreamPlayerTest, ARestartPlaysTheNewStreamAndDisposesOfTheOld)
{
    auto player = MakePlayer();
    StartAndBuffer(*player, "https://previews.test/tone.mp3");
    // Goes past the 24 blocks of the fade, so the gain is 1 when the address changes.
    for (int i = 0; i < 30; ++i)
    {
        Mix(*player, 2);
    }
    // A new address while playing restarts with it, from the gain reached.
    const int opened = mOpened.load();
    player->SetUrl("https://previews.test/tone2.mp3");
    // Setting an address while playing opens the new stream at once, without another Start.
    EXPECT_EQ(mOpened.load(), opened + 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Mix(*player, 2);
    // A fade begun afresh would be at 1/24 here.
    EXPECT_FLOAT_EQ(player->GetCurrentGain(), 1.0f);
    EXPECT_TRUE(player->TimerStep()); // the old stream goes, the new one plays on
    EXPECT_TRUE(player->HasSources());
    EXPECT_GT(Mix(*player, 2)[0], 0.0);
}

TEST_F(PreviewStreamPlayerTest, NoStreamOrNoMp3FadesTheCurrentPreviewOut)
{
    Kestavo::TestSupport::LogCapture capture;
    auto player = MakePlayer();
    StartAndBuffer(*player, "https://previews.test/tone.mp3");
    for (int i = 0; i < 30; ++i)
    {
        Mix(*player, 2);
    }
    // Unreachable: nothing logged.
    player->SetUrl("https://previews.test/missing.mp3");
    EXPECT_FALSE(capture.Contains("Cannot read audio stream"));
    // From full gain the fade out takes exactly these 24 blocks; a failed open lets the old
    // preview end softly.
    for (int i = 0; i < 24; ++i)
    {
        Mix(*player, 2);
    }
    EXPECT_FALSE(player->IsPlaying());

    // A stream that is no MP3: logged with the status, and nothing plays.
    player->SetUrl("https://previews.test/not-audio.mp3");
    // The player has stopped by now, so the address alone is not enough and it has to be started
    // again.
    player->Start(true);
    EXPECT_TRUE(capture.Contains("web", LogLevel::Error,
                                 "Cannot read audio stream from url "
                                 "https://previews.test/not-audio.mp3 | Error code: 200"))
        << capture.Dump();
}

TEST_F(PreviewStreamPlayerTest, StartsFromTwoThreadsWhileTheAudioThreadMixesDoNotRace)
{
    auto player = MakePlayer();
    player->SetUrl("https://previews.test/tone.mp3");
    std::atomic<bool> stop{false};
    std::thread audio(
        [&]
        {
            // Not cleared between blocks, so the mix piles up; no sample is checked in this test.
            std::vector<float> left(kPreviewBlock), right(kPreviewBlock);
            float* outputs[2] = {left.data(), right.data()};
            while (!stop.load())
            {
                player->MixInto(outputs, 2, kPreviewBlock);
                // A block of 256 frames lasts about 5.3 ms at 48 kHz. Mixing far more often than
                // that gives the threads many more chances to meet.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    auto starter = [&]
    {
        for (int i = 0; i < 8; ++i)
        {
            // Each thread starts a stream and then runs the timer step, so opening and disposal
            // overlap with each other and with the mixing.
            player->Start(true);
            player->TimerStep();
        }
    };
    std::thread a(starter);
    std::thread b(starter);
    // Both starters must be done before the stop below, or a late Start(true) could undo it.
    a.join();
    b.join();
    player->Start(false);
    // The audio thread has to keep running here, because only mixing moves the fade on. Its 24
    // blocks need about 5 ms at this pace, and 50 ms leaves room.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop.store(true);
    // Joined before the player goes out of scope, as the thread uses it by reference.
    audio.join();
    EXPECT_FALSE(player->IsPlaying());
    player->TimerStep();
}

TEST_F(PreviewStreamPlayerTest, TheWebSourceStreamsFromAServerAndRefusesAnUntrustedOne)
{
    namespace Support = Kestavo::TestSupport;
    const Support::StoreCertificates certificates(sFolder->File("certificates"));
    const juce::File tone(sFolder->File("tone.mp3"));
    juce::MemoryBlock expected;
    // Without the file's bytes the comparison below would mean nothing, so a failed load ends the
    // test.
    ASSERT_TRUE(tone.loadFileAsData(expected));

    // JUCE's web stream, which opens libcurl for the first one a process makes.
    UrlPreviewStreamSource source;
    {
        // Serves plain http, which the source opens when asked directly; the limit to https is
        // kept by the player. The scope shuts this server down before the next one starts.
        const Support::StoreServer plain(sFolder->Path().string(), certificates.Cert("ip"),
                                         certificates.Key("ip"), {"--plain"});
        int status = 0;
        const auto stream =
            source.Open("http://127.0.0.1:" + std::to_string(plain.Port()) + "/tone.mp3", status);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(status, 200);
        juce::MemoryBlock read;
        stream->readIntoMemoryBlock(read);
        // Compares the whole file, so a stream that is cut short fails too.
        EXPECT_EQ(read, expected);
    }

    // The test's own authority, which the system does not trust: no stream.
    const Support::StoreServer secure(sFolder->Path().string(), certificates.Cert("ip"),
                                      certificates.Key("ip"));
    int status = 0;
    const auto refused = source.Open(secure.Url() + "/tone.mp3", status);
    // A refusal may appear as no stream or as a stream without status 200. The status starts at 0,
    // so one that is never written also counts as refused.
    EXPECT_TRUE(refused == nullptr || status != 200) << status;
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
