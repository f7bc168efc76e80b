// The bundle played by JUCE's VST3 hosting: it sounds as the processor host alone does, follows
// automation, keeps its state across instances, stays silent without its engine, and knows the
// host it runs in by the host's executable name.
#include "PluginRenderer.h"
#include "Preset/PresetData.h"
#include "Vst3HostFixture.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/inotify.h>
#include <unistd.h>

using namespace Veltrane::HostTest;

namespace
{
namespace fs = std::filesystem;

constexpr double kPlayRate = 48000.0;
constexpr double kChordEnd = 2.6;
constexpr const char* kChord[] = {"48@0-2.6", "60@0-2.6", "64@0-2.6", "67@0-2.6"};

struct Stereo
{
    std::vector<float> mLeft;
    std::vector<float> mRight;
};

/** The chord as MIDI events of a plug-in request. */
std::vector<VeltranePluginEvent> ChordEvents()
{
    std::vector<VeltranePluginEvent> events;
    for (const std::uint8_t key : {48, 60, 64, 67})
    {
        VeltranePluginEvent on;
        on.mStatus = 0x90;
        on.mData1 = key;
        on.mData2 = 100;
        events.push_back(on);
    }
    for (const std::uint8_t key : {48, 60, 64, 67})
    {
        VeltranePluginEvent off;
        off.mTime = kChordEnd;
        off.mStatus = 0x80;
        off.mData1 = key;
        events.push_back(off);
    }
    return events;
}

VeltranePluginRequest MakeRequest(const std::vector<VeltranePluginEvent>& events, double seconds)
{
    VeltranePluginRequest request;
    request.mBundle = VELTRANE_BUNDLE_DIR;
    request.mSampleRate = kPlayRate;
    request.mBlockFrames = 512;
    request.mFrames = static_cast<std::int64_t>(seconds * kPlayRate);
    request.mEvents = events.data();
    request.mEventCount = events.size();
    return request;
}

Stereo RenderThroughInstance(juce::AudioPluginInstance& instance,
                             const VeltranePluginRequest& request)
{
    Stereo out{std::vector<float>(static_cast<size_t>(request.mFrames)),
               std::vector<float>(static_cast<size_t>(request.mFrames))};
    std::string error;
    EXPECT_TRUE(Veltrane::Render::PluginRenderer::RenderInstance(
        instance, request, out.mLeft.data(), out.mRight.data(), error))
        << error;
    return out;
}

/** The left channel of a 32-bit float WAV file as libsndfile writes it. */
std::vector<float> ReadWavLeft(const std::string& path)
{
    const std::string bytes = Kestavo::TestSupport::TempFolder::Read(path);
    std::vector<float> left;
    size_t at = 12;
    while (at + 8 <= bytes.size())
    {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0)
        {
            const size_t frames = std::min<size_t>(size, bytes.size() - at - 8) / 8;
            left.resize(frames);
            for (size_t i = 0; i < frames; ++i)
            {
                std::memcpy(&left[i], bytes.data() + at + 8 + i * 8, 4);
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return left;
}

double RmsDb(const std::vector<float>& x, double from, double to)
{
    const auto first = static_cast<size_t>(from * kPlayRate);
    const auto last = std::min(x.size(), static_cast<size_t>(to * kPlayRate));
    double sum = 0.0;
    for (size_t i = first; i < last; ++i)
    {
        sum += static_cast<double>(x[i]) * x[i];
    }
    return 10.0 * std::log10(sum / static_cast<double>(std::max<size_t>(last - first, 1)) + 1e-30);
}

/**
 * Energy (dB) in bands from 100 Hz to 8 kHz over [from, to), each `width` times as high as the
 * one before (1.26: third octaves, 2: octaves): the average of Goertzel powers at frequencies 5 %
 * apart across the band, over 4096-frame windows.
 */
std::vector<double> BandsDb(const std::vector<float>& x, double from, double to,
                            double width = 1.26)
{
    std::vector<double> bands;
    const double half = std::sqrt(width);
    for (double centre = 100.0; centre <= 8000.0; centre *= width)
    {
        double power = 0.0;
        int count = 0;
        for (double f = centre / half; f <= centre * half; f += centre * 0.05)
        {
            const double w = 2.0 * M_PI * f / kPlayRate;
            for (auto start = static_cast<size_t>(from * kPlayRate);
                 start + 4096 <= std::min(x.size(), static_cast<size_t>(to * kPlayRate));
                 start += 4096)
            {
                double s1 = 0.0;
                double s2 = 0.0;
                for (size_t n = 0; n < 4096; ++n)
                {
                    const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * n / 4095.0);
                    const double s = x[start + n] * hann + 2.0 * std::cos(w) * s1 - s2;
                    s2 = s1;
                    s1 = s;
                }
                power += s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
                ++count;
            }
        }
        bands.push_back(10.0 * std::log10(power / std::max(count, 1) + 1e-30));
    }
    return bands;
}

/** Every band within `tolerance` dB, where the bands stand out of the noise. Engines made in
    different seconds start their dividers from other phases (the engine seeds them from the
    clock); the lowest band, where the bass and the lowest string tones beat, may then differ by
    `lowestBandTolerance`. */
void ExpectSameSpectrum(const std::vector<double>& a, const std::vector<double>& b,
                        double tolerance, double lowestBandTolerance = 6.0)
{
    ASSERT_EQ(a.size(), b.size());
    const double loudest = *std::max_element(a.begin(), a.end());
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i] > loudest - 50.0)
        {
            EXPECT_NEAR(a[i], b[i], i == 0 ? std::max(tolerance, lowestBandTolerance) : tolerance)
                << "band " << i;
        }
    }
}

std::string DefaultPresetPath()
{
    return std::string(VELTRANE_BUNDLE_DIR) +
           "/Contents/Resources/presets/Veltrane V2/Factory/Factory/Default";
}

size_t CountLines(const std::string& path, const std::string& fragment)
{
    std::ifstream file(path);
    std::string line;
    size_t count = 0;
    while (std::getline(file, line))
    {
        count += line.find(fragment) != std::string::npos ? 1 : 0;
    }
    return count;
}

/** A log.conf that writes the plug-in's lines of these categories to `logFile`. */
std::string LogConf(const std::string& logFile)
{
    return "OutputFile " + logFile +
           "\nExtendedFilename 0\nLogInRelease 1\ninit notice\nprocess error\n";
}
} // namespace

TEST_F(Vst3HostTest, NotesSoundAsThroughTheProcessorHostAlone)
{
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    const std::vector<VeltranePluginEvent> events = ChordEvents();
    const Stereo plugin = RenderThroughInstance(*instance, MakeRequest(events, 3.0));

    // The processor host alone, from the same default preset the plug-in starts from.
    const std::string wav = mDataRoot.File("host.wav");
    std::string arguments = "--host --rate 48000 --block 512 --seconds 3 --out '" + wav +
                            "' --preset '" + DefaultPresetPath() + "'";
    for (const char* note : kChord)
    {
        arguments += std::string(" --note ") + note;
    }
    const Kestavo::TestSupport::ToolRun run =
        Kestavo::TestSupport::RunTool(VELTRANE_RENDER_TOOL, arguments, 120);
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const std::vector<float> host = ReadWavLeft(wav);
    // The tool renders whole blocks: it may run a little longer.
    ASSERT_GE(host.size(), plugin.mLeft.size());

    // Phases are seeded from the clock and the ensemble moves: levels and octave spectra agree,
    // samples do not.
    EXPECT_GT(RmsDb(plugin.mLeft, 0.2, 2.5), -40.0);
    EXPECT_NEAR(RmsDb(plugin.mLeft, 0.2, 2.5), RmsDb(host, 0.2, 2.5), 1.5);
    ExpectSameSpectrum(BandsDb(host, 0.2, 2.5, 2.0), BandsDb(plugin.mLeft, 0.2, 2.5, 2.0), 3.0);
    // Both release the chord alike, and both sound within the latency the plug-in reports
    // (the engine block) and the few milliseconds the strings' dividers take to their first edge.
    EXPECT_NEAR(RmsDb(plugin.mLeft, 2.7, 3.0), RmsDb(host, 2.7, 3.0), 3.0);
    const auto onset = [](const std::vector<float>& x)
    { return std::find_if(x.begin(), x.end(), [](float v) { return v != 0.0f; }) - x.begin(); };
    const auto latency = static_cast<long>(instance->getLatencySamples());
    EXPECT_GE(latency, 32);
    EXPECT_GE(onset(plugin.mLeft), latency);
    EXPECT_LT(onset(plugin.mLeft), latency + 240);
    EXPECT_LT(onset(host), latency + 240);
}

TEST_F(Vst3HostTest, AnInstanceThatShowsNoEditorOpensNoFont)
{
    // The only font folder JUCE may scan, with one font in it, watched for every open.
    const std::string fonts = mDataRoot.File("fonts");
    fs::create_directories(fonts);
    std::ofstream(fonts + "/probe.ttf", std::ios::binary) << "not really a font";
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, fonts.c_str(), IN_OPEN), 0);

    const std::string wav = mDataRoot.File("quiet.wav");
    const Kestavo::TestSupport::ToolRun run = Kestavo::TestSupport::RunTool(
        "env",
        "JUCE_FONT_PATH='" + fonts + "' '" + VELTRANE_RENDER_TOOL + "' --plugin '" +
            VELTRANE_BUNDLE_DIR + "' --seconds 0.2 --note 60@0-0.1 --out '" + wav + "'",
        120);
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    EXPECT_FALSE(ReadWavLeft(wav).empty());

    // The events of the finished run wait in the queue.
    alignas(inotify_event) char events[4096];
    const ssize_t got = read(watch, events, sizeof events);
    close(watch);
    EXPECT_LE(got, 0) << "the instance opened a font file without an editor";
}

TEST_F(Vst3HostTest, AutomatingTheCutoffDarkensTheSound)
{
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    std::vector<VeltranePluginEvent> events;
    const auto change = [&events](double time, const char* title, float value)
    {
        VeltranePluginEvent event;
        event.mTime = time;
        event.mIsParameter = 1;
        event.mParamId = HostId(title);
        event.mValue = value;
        events.push_back(event);
    };
    // The filter is the bass section's: the upper section is silenced, and no reverb tail of the
    // bright part sounds in the dark one.
    change(0.0, "Reverb Mix", 0.0f);
    change(0.0, "Upper Volume", 0.0f);
    change(0.0, "Cutoff", 0.9f);
    for (const std::uint8_t key : {36, 43})
    {
        VeltranePluginEvent on;
        on.mStatus = 0x90;
        on.mData1 = key;
        on.mData2 = 100;
        events.push_back(on);
    }
    change(1.5, "Cutoff", 0.3f);
    const Stereo out = RenderThroughInstance(*instance, MakeRequest(events, 3.0));

    // Bands from 800 Hz to 4 kHz fall by far more than the lowest ones (100 to 160 Hz).
    const std::vector<double> bright = BandsDb(out.mLeft, 0.6, 1.4);
    const std::vector<double> dark = BandsDb(out.mLeft, 2.0, 2.9);
    const auto drop = [&](size_t first, size_t last)
    {
        double sum = 0.0;
        for (size_t i = first; i <= last; ++i)
        {
            sum += bright[i] - dark[i];
        }
        return sum / static_cast<double>(last - first + 1);
    };
    EXPECT_GT(drop(9, 16) - drop(0, 2), 15.0) << drop(9, 16) << " " << drop(0, 2);
    EXPECT_GT(RmsDb(out.mLeft, 2.0, 2.9), -50.0) << "the notes still sound";
    EXPECT_NEAR(instance->getParameters()[static_cast<int>(HostId("Cutoff"))]->getValue(), 0.3f,
                1e-6f);
}

TEST_F(Vst3HostTest, AStateGivesANewInstanceTheSameParametersAndSound)
{
    const juce::PluginDescription type = FindPlugin();
    std::unique_ptr<juce::AudioPluginInstance> first = CreateInstance(type);
    ASSERT_NE(first, nullptr);
    first->getParameters()[static_cast<int>(HostId("Cutoff"))]->setValueNotifyingHost(0.3f);
    first->getParameters()[static_cast<int>(HostId("Vox Humana"))]->setValueNotifyingHost(1.0f);
    first->getParameters()[static_cast<int>(HostId("Resonance"))]->setValueNotifyingHost(0.6f);
    juce::MemoryBlock state;
    first->getStateInformation(state);
    ASSERT_GT(state.getSize(), 25u);

    std::unique_ptr<juce::AudioPluginInstance> second = CreateInstance(type);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->getParameters()[static_cast<int>(HostId("Cutoff"))]->getValue(), 0.3f);
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    const auto& a = first->getParameters();
    const auto& b = second->getParameters();
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i]->getValue(), b[i]->getValue()) << a[i]->getName(64);
    }

    const std::vector<VeltranePluginEvent> events = ChordEvents();
    const Stereo one = RenderThroughInstance(*first, MakeRequest(events, 2.6));
    const Stereo two = RenderThroughInstance(*second, MakeRequest(events, 2.6));
    EXPECT_NEAR(RmsDb(one.mLeft, 0.2, 2.5), RmsDb(two.mLeft, 0.2, 2.5), 1.5);
    ExpectSameSpectrum(BandsDb(one.mLeft, 0.2, 2.5, 2.0), BandsDb(two.mLeft, 0.2, 2.5, 2.0), 3.0);
}

// The resonator's bands the host set come back from a saved session whether the resonator is on
// or off and whether the session's preset is a factory or a user preset; only an old factory file
// that lacks the six band values gets the factory setting for them.
TEST_F(Vst3HostTest, TheResonatorBandsTheHostSetComeBackFromTheSession)
{
    namespace Preset = Kestavo::JuceKestavoLib;
    const juce::PluginDescription type = FindPlugin();
    Preset::PresetData factory;
    ASSERT_TRUE(Preset::PresetData::ReadPresetFile(DefaultPresetPath(), factory, 0));
    ASSERT_TRUE(factory.id.isFactory);
    Preset::PresetData user = factory;
    user.id.isFactory = false;
    user.id.pack = "My Sounds";
    user.id.name = "Mine";
    const std::string userPath = mDataRoot.File("Mine");
    ASSERT_TRUE(Preset::PresetData::WritePresetFile(userPath, user));
    Preset::PresetData old = factory;
    for (const char* band : {"Resonator Cutoff 1", "Resonator Cutoff 2", "Resonator Cutoff 3",
                             "Resonator Gain 1", "Resonator Gain 2", "Resonator Gain 3"})
    {
        old.parameters.erase(band);
    }
    old.parameters["Resonator Mode"] = 0.0f;
    const std::string oldPath = mDataRoot.File("Old");
    ASSERT_TRUE(Preset::PresetData::WritePresetFile(oldPath, old));

    const std::map<std::string, float> bands = {
        {"Band 1 Frequency", 0.3f},  {"Band 1 Gain", 0.3f},       {"Band 2 Gain", 0.3f},
        {"Band 2 Frequency", 0.61f}, {"Band 3 Frequency", 0.12f}, {"Band 3 Gain", 0.77f}};
    std::map<std::string, int> ids;
    {
        const std::vector<ExpectedParameter> expected = ReadExpectedParameters();
        for (size_t i = 0; i < expected.size(); ++i)
        {
            ids[expected[i].title] = static_cast<int>(i);
        }
    }
    ASSERT_EQ(ids.count("Resonator"), 1u);
    const auto value = [&](juce::AudioPluginInstance& instance, const std::string& title)
    { return instance.getParameters()[ids.at(title)]->getValue(); };

    struct Row
    {
        const char* mOrigin;
        std::string mPreset;
        float mMode;
    };

    const Row rows[] = {{"factory", DefaultPresetPath(), 0.0f},
                        {"factory", DefaultPresetPath(), 1.0f},
                        {"user", userPath, 0.0f},
                        {"user", userPath, 1.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.mOrigin) + (row.mMode == 0.0f ? ", off" : ", on"));
        std::unique_ptr<juce::AudioPluginInstance> first = CreateInstance(type);
        ASSERT_NE(first, nullptr);
        std::string error;
        ASSERT_TRUE(Veltrane::Render::PluginRenderer::SetStateFromFile(*first, row.mPreset, error))
            << error;
        const auto& a = first->getParameters();
        a[ids.at("Resonator")]->setValueNotifyingHost(row.mMode);
        for (const auto& [title, set] : bands)
        {
            a[ids.at(title)]->setValueNotifyingHost(set);
        }
        juce::MemoryBlock state;
        first->getStateInformation(state);

        std::unique_ptr<juce::AudioPluginInstance> second = CreateInstance(type);
        ASSERT_NE(second, nullptr);
        second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        EXPECT_NEAR(value(*second, "Resonator"), row.mMode, 1e-6f);
        for (const auto& [title, set] : bands)
        {
            EXPECT_NEAR(value(*second, title), set, 1e-6f) << title;
        }
        // Saved and reloaded once more, the session still holds them.
        juce::MemoryBlock again;
        second->getStateInformation(again);
        std::unique_ptr<juce::AudioPluginInstance> third = CreateInstance(type);
        ASSERT_NE(third, nullptr);
        third->setStateInformation(again.getData(), static_cast<int>(again.getSize()));
        for (const auto& [title, set] : bands)
        {
            EXPECT_NEAR(value(*third, title), set, 1e-6f) << title;
        }
    }

    // An old factory file without the band values still gets the factory setting.
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(type);
    ASSERT_NE(instance, nullptr);
    std::string error;
    ASSERT_TRUE(Veltrane::Render::PluginRenderer::SetStateFromFile(*instance, oldPath, error))
        << error;
    const std::map<std::string, float> factoryBands = {
        {"Band 1 Frequency", 0.83f}, {"Band 2 Frequency", 0.83f}, {"Band 3 Frequency", 0.83f},
        {"Band 1 Gain", 1.0f},       {"Band 2 Gain", 0.0f},       {"Band 3 Gain", 0.0f}};
    for (const auto& [title, set] : factoryBands)
    {
        EXPECT_NEAR(value(*instance, title), set, 1e-6f) << title;
    }
}

TEST_F(Vst3HostTest, WithoutItsEngineOrDescriptionThePlugInLoadsAndIsSilent)
{
    struct Row
    {
        const char* removed;
        const char* logged;
        bool hasParameters;
    };

    const Row rows[] = {
        {"Contents/x86_64-linux/veltraneProcessor.so", "No engine could be set up", true},
        {"Contents/Resources/veltrane_vst3.xml", "The instrument description could not be read",
         false},
    };
    int copyIndex = 0;
    for (const Row& row : rows)
    {
        // A copy of the bundle without the file, with a log of its own. JUCE finds the module
        // by the bundle's name: the copy keeps it, in a folder of its own.
        const std::string folder = "copy" + std::to_string(copyIndex++);
        const fs::path bundle = mDataRoot.Path() / folder / "veltrane_vst3.vst3";
        fs::create_directories(bundle.parent_path());
        fs::copy(VELTRANE_BUNDLE_DIR, bundle, fs::copy_options::recursive);
        fs::remove(bundle / row.removed);
        const std::string log = mDataRoot.File(folder + "_Log.txt");
        mDataRoot.Write(folder + "/veltrane_vst3.vst3/Contents/Resources/log.conf", LogConf(log));

        std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
        ASSERT_NE(instance, nullptr) << row.removed;
        EXPECT_EQ(!instance->getParameters().isEmpty(), row.hasParameters) << row.removed;
        const size_t reported = CountLines(log, row.logged);
        EXPECT_GE(reported, 1u) << row.removed;

        const std::vector<VeltranePluginEvent> events = ChordEvents();
        const Stereo out = RenderThroughInstance(*instance, MakeRequest(events, 1.0));
        EXPECT_TRUE(
            std::all_of(out.mLeft.begin(), out.mLeft.end(), [](float x) { return x == 0.0f; }))
            << row.removed;
        // Told once, when it loaded: never again per block.
        EXPECT_EQ(CountLines(log, row.logged), reported) << row.removed;

        // Its state goes out and comes back without harm.
        juce::MemoryBlock state;
        instance->getStateInformation(state);
        instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        instance.reset();
    }
}

// Run by the test below in copies of this executable; skipped otherwise.
TEST_F(Vst3HostTest, HostDetectionProbe)
{
    const char* log = std::getenv("VELTRANE_PROBE_HOST_LOG");
    if (log == nullptr)
    {
        GTEST_SKIP() << "run by HostKindComesFromTheExecutableName";
    }
    mDataRoot.Write("Kestavo/veltrane_vst3/log.conf", LogConf(log));
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
}

TEST_F(Vst3HostTest, HostKindComesFromTheExecutableName)
{
    struct Row
    {
        const char* executable;
        const char* detected;
    };

    const Row rows[] = {
        {"reaper", "host detected: Reaper (kind 10)"},
        {"FL64", "host detected: FruityLoops (kind 3)"},
        {"Live 11", "host detected: Ableton Live (kind 1)"},
    };
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    ASSERT_FALSE(error);
    for (const Row& row : rows)
    {
        const fs::path copy = mDataRoot.Path() / row.executable;
        fs::copy_file(self, copy, error);
        ASSERT_FALSE(error) << error.message();
        fs::permissions(copy, fs::perms::owner_exec, fs::perm_options::add);
        std::string logName = std::string(row.executable) + ".log";
        std::replace(logName.begin(), logName.end(), ' ', '_'); // log.conf values have no blanks
        const std::string log = mDataRoot.File(logName);
        ::setenv("VELTRANE_PROBE_HOST_LOG", log.c_str(), 1);
        const Kestavo::TestSupport::ToolRun run = Kestavo::TestSupport::RunTool(
            copy.string(), "--gtest_filter=Vst3HostTest.HostDetectionProbe", 120);
        ::unsetenv("VELTRANE_PROBE_HOST_LOG");
        EXPECT_EQ(run.mStatus, 0) << run.mOutput;
        EXPECT_EQ(CountLines(log, row.detected), 1u) << row.executable << "\n"
                                                     << Kestavo::TestSupport::TempFolder::Read(log);
        fs::remove(copy);
    }
}

namespace
{
/** What distinguishes two renders of the chord: levels, stereo width, spectrum and tail. */
struct SoundPrint
{
    double mLevel = 0.0; // dB, both channels, while the chord sounds
    double mSide = 0.0;  // dB of the difference of the channels
    double mTail = 0.0;  // dB after the release
    std::vector<double> mBands;
};

SoundPrint PrintOf(const Stereo& out)
{
    std::vector<float> mid(out.mLeft.size());
    std::vector<float> side(out.mLeft.size());
    for (size_t i = 0; i < mid.size(); ++i)
    {
        mid[i] = 0.5f * (out.mLeft[i] + out.mRight[i]);
        side[i] = 0.5f * (out.mLeft[i] - out.mRight[i]);
    }
    return {RmsDb(mid, 0.3, 2.5), RmsDb(side, 0.3, 2.5), RmsDb(mid, 2.8, 3.4),
            BandsDb(mid, 0.3, 2.5, 2.0)};
}

/** The largest difference, in dB, between two prints (bands where they stand out). */
double Distance(const SoundPrint& a, const SoundPrint& b)
{
    double distance = std::max(
        {std::abs(a.mLevel - b.mLevel), std::abs(a.mSide - b.mSide), std::abs(a.mTail - b.mTail)});
    const double loudest = *std::max_element(a.mBands.begin(), a.mBands.end());
    for (size_t i = 0; i < a.mBands.size(); ++i)
    {
        if (a.mBands[i] > loudest - 40.0)
        {
            distance = std::max(distance, std::abs(a.mBands[i] - b.mBands[i]));
        }
    }
    return distance;
}
} // namespace

TEST_F(Vst3HostTest, EveryFactoryPresetSoundsOfItsOwn)
{
    const juce::PluginDescription type = FindPlugin();
    const std::vector<VeltranePluginEvent> events = ChordEvents();
    const auto render = [&](const std::string& preset)
    {
        std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(type);
        EXPECT_NE(instance, nullptr);
        VeltranePluginRequest request = MakeRequest(events, 3.5);
        request.mStateFile = preset.c_str();
        return PrintOf(RenderThroughInstance(*instance, request));
    };
    const SoundPrint reference = render(DefaultPresetPath());
    // Two renders of one preset differ by the ensemble's motion and the seeded phases only.
    const double noise = Distance(reference, render(DefaultPresetPath()));
    EXPECT_LT(noise, 3.0);

    const fs::path bank = fs::path(DefaultPresetPath()).parent_path();
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(bank))
    {
        if (entry.path().filename() == "Default")
        {
            continue;
        }
        ++count;
        const SoundPrint print = render(entry.path().string());
        EXPECT_GT(print.mLevel, -45.0) << entry.path().filename() << " sounds";
        EXPECT_GT(Distance(reference, print), std::max(4.0, 1.5 * noise))
            << entry.path().filename() << " differs from the default sound";
    }
    EXPECT_GE(count, 12u);
}

TEST_F(Vst3HostTest, AtARateItsEngineDoesNotTakeThePluginRenderSaysSoAndFails)
{
    for (const char* rate : {"22050", "32000"})
    {
        const std::string wav = mDataRoot.File(std::string("rate-") + rate + ".wav");
        const Kestavo::TestSupport::ToolRun run = Kestavo::TestSupport::RunTool(
            VELTRANE_RENDER_TOOL,
            std::string("--plugin '") + VELTRANE_BUNDLE_DIR + "' --rate " + rate +
                " --seconds 0.2 --note 60@0-0.1 --out '" + wav + "'",
            120);
        EXPECT_NE(run.mStatus, 0) << rate << "\n" << run.mOutput;
        EXPECT_NE(run.mOutput.find(std::string("does not support the sample rate ") + rate + " Hz"),
                  std::string::npos)
            << run.mOutput;
        EXPECT_FALSE(fs::exists(wav)) << "no silent file is written";
    }
}

namespace
{
/**
 * How much of the time the level of a held note spends between its extremes, over [from, to)
 * seconds: the share of 10 ms windows whose RMS lies in the middle half of the windows' range. A
 * tremolo by a square wave spends little time there, one by a ramp about half.
 */
double MiddleShare(const std::vector<float>& x, double from, double to)
{
    const auto window = static_cast<size_t>(0.01 * kPlayRate);
    std::vector<double> levels;
    for (auto at = static_cast<size_t>(from * kPlayRate);
         at + window <= std::min(x.size(), static_cast<size_t>(to * kPlayRate)); at += window)
    {
        double sum = 0.0;
        for (size_t i = at; i < at + window; ++i)
        {
            sum += static_cast<double>(x[i]) * x[i];
        }
        levels.push_back(std::sqrt(sum / static_cast<double>(window)));
    }
    if (levels.empty())
    {
        return -1.0;
    }
    const auto [low, high] = std::minmax_element(levels.begin(), levels.end());
    const double range = *high - *low;
    const auto middle = std::count_if(
        levels.begin(), levels.end(),
        [&](double level) { return level > *low + 0.25 * range && level < *high - 0.25 * range; });
    return static_cast<double>(middle) / static_cast<double>(levels.size());
}
} // namespace

TEST_F(Vst3HostTest, AStepBetweenTwoItemsPlaysTheSameItemOnEveryPath)
{
    // A held note under a deep, plain tremolo: the LFO's wave shows in the level. LfoWave's items
    // are Triangle, Ramp Up, Ramp Down, Square and Random; 0.6 lies between Ramp Down (0.5) and
    // Square (0.75), nearer Ramp Down, which the plug-in plays.
    const std::string common = " --seconds 3 --note 57@0-3 --set TremDepth=1 --set LfoRate=0.73 "
                               "--set LfoDelay=0 --set LfoFade=0 --set VibDepth=0 --set Ensemble=0 "
                               "--set VerbMix=0 --set LfoSync=0";
    const std::string paths[] = {"", " --host",
                                 std::string(" --plugin '") + VELTRANE_BUNDLE_DIR + "'"};
    for (const std::string& path : paths)
    {
        std::map<std::string, double> shares;
        for (const char* wave : {"0.5", "0.6", "0.75"})
        {
            const std::string wav = mDataRoot.File(std::string("wave-") + wave + ".wav");
            const Kestavo::TestSupport::ToolRun run = Kestavo::TestSupport::RunTool(
                VELTRANE_RENDER_TOOL,
                path + common + " --set LfoWave=" + wave + " --out '" + wav + "'", 120);
            ASSERT_EQ(run.mStatus, 0) << path << " " << wave << "\n" << run.mOutput;
            shares[wave] = MiddleShare(ReadWavLeft(wav), 0.8, 2.8);
            fs::remove(wav);
        }
        SCOPED_TRACE(path.empty() ? std::string("the engine") : path);
        EXPECT_GT(shares["0.5"], shares["0.75"] + 0.15) << "the ramp and the square tell apart";
        EXPECT_NEAR(shares["0.6"], shares["0.5"], 0.1) << "0.6 plays the ramp";
        EXPECT_GT(shares["0.6"], shares["0.75"] + 0.1) << "0.6 is not the square";
    }
}
