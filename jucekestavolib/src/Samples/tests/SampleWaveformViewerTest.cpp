// The waveform viewer built from GUI XML on a data parameter, over sample files written with
// libsndfile: the column and point outlines, the channels, loading by timer, the published
// lengths and zoom, the fade-in and bad paths.
#include "RegularFile.h"
#include "SampleViewerFixture.h"
#include "Samples/SampleWaveformViewerTestAccess.h"

#include <sys/stat.h>

namespace Kestavo::SamplesTest
{
namespace
{
using JuceKestavoLib::SampleWaveformViewer;
using JuceKestavoLib::SampleWaveformViewerTestAccess;
using TestSupport::SignalOf;

// Four decimals let recorded numbers be compared as text: 48000.0 becomes "48000.0000", and tiny
// rounding differences in a double drop out.
std::string Fixed(double v)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.4f", v);
    return text;
}

class SampleWaveformViewerTest : public SampleViewerFixture
{
protected:
    /** Records the viewer's signals as "Name(arguments)". */
    void Record(SampleWaveformViewer& viewer)
    {
        // The names are grouped by signature, since SignalOf is asked for the exact signal type.
        // All handlers append to the one mFired list, so it shows the order in which different
        // signals fire, not the order of connecting. name is captured by value: a pointer to a
        // string literal, which outlives the loop.
        for (const char* name : {"ZoomChanged", "SampleLengthAndSR"})
        {
            SignalOf<void(double, double)>(viewer, name)
                ->connect(
                    [this, name](double a, double b) {
                        mFired.push_back(std::string(name) + "(" + Fixed(a) + "," + Fixed(b) + ")");
                    });
        }
        SignalOf<void(double)>(viewer, "LengthChanged")
            ->connect([this](double a) { mFired.push_back("LengthChanged(" + Fixed(a) + ")"); });
        for (const char* name : {"SampleLength", "EmptySample"})
        {
            SignalOf<void(int)>(viewer, name)
                ->connect([this, name](int n)
                          { mFired.push_back(std::string(name) + "(" + std::to_string(n) + ")"); });
        }
        SignalOf<void()>(viewer, "ClickOnEmptyWaveform")
            ->connect([this] { mFired.push_back("ClickOnEmptyWaveform"); });
    }

    std::vector<std::string> mFired;
};

// Covers both outline forms of one sample: a top and a bottom per pixel column while many samples
// share a pixel, and single points once the samples lie more than a pixel apart.
TEST_F(SampleWaveformViewerTest, AFullZoomGivesOneColumnPerPixelAndANarrowWindowPoints)
{
    // A spike at frame 12000 and a dip at 36000 over silence.
    const std::string path =
        WriteSound(mFolder, "spikes.wav", 1, 48000, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT,
                   [](int64_t f, int) { return f == 12000   ? 0.75f
                                               : f == 36000 ? -0.5f
                                                            : 0.0f; });
    SampleWaveformViewer& viewer = BuildViewer();
    Load(viewer, path);
    viewer.ComputeWaveform();
    ASSERT_FALSE(SampleWaveformViewerTestAccess::IsPointMode(viewer));
    ASSERT_EQ(SampleWaveformViewerTestAccess::GetColumnTops(viewer).size(), 400u);
    const double k = 48000.0 / 401.0; // about 119.7 samples per column
    // 12000 / 119.7 = 100.25, so the spike falls in column 100, which spans about frames 11970 to
    // 12089. The dip gives 300.75 and so column 300.
    const auto spike = static_cast<size_t>(12000.0 / k);
    EXPECT_FLOAT_EQ(SampleWaveformViewerTestAccess::GetColumnTops(viewer)[spike],
                    -0.75f); // y down: above the centre
    const auto dip = static_cast<size_t>(36000.0 / k);
    EXPECT_FLOAT_EQ(SampleWaveformViewerTestAccess::GetColumnBottoms(viewer)[dip], 0.5f);
    EXPECT_FLOAT_EQ(SampleWaveformViewerTestAccess::GetColumnTops(viewer)[spike + 3], 0.0f);

    // 100 samples from frame 11950: one point per sample, 4.01 pixels apart, to the edge.
    viewer.SetZoom(100.0 / 48000.0, 11950.0 / 48000.0);
    // SetZoom takes the window's length before its start, both as fractions of the whole sample.
    // The outline read below is the one this call computes.
    viewer.ComputeWaveform();
    ASSERT_TRUE(SampleWaveformViewerTestAccess::IsPointMode(viewer));
    const auto& points = SampleWaveformViewerTestAccess::GetPoints(viewer);
    ASSERT_GE(points.size(), 100u);
    EXPECT_NEAR(points[1].first - points[0].first, 4.01f, 1e-3f);
    EXPECT_GE(points.back().first, 401.0f);
    // Point 50 is frame 11950 + 50 = 12000, the spike, negated again because y grows downward.
    EXPECT_FLOAT_EQ(points[50].second, -0.75f);

    // Windows shorter than one sample. They start at 0.25 x 48000 = frame 12000, the spike itself,
    // yet the expected outline is a flat line at 0 from edge to edge and not the sample's value.
    for (const double samples : {0.999, 0.5})
    {
        viewer.SetZoom(samples / 48000.0, 0.25);
        viewer.ComputeWaveform();
        ASSERT_EQ(SampleWaveformViewerTestAccess::GetPoints(viewer).size(), 2u);
        EXPECT_EQ(SampleWaveformViewerTestAccess::GetPoints(viewer)[0], std::make_pair(0.0f, 0.0f));
        EXPECT_EQ(SampleWaveformViewerTestAccess::GetPoints(viewer)[1],
                  std::make_pair(401.0f, 0.0f));
    }
}

TEST_F(SampleWaveformViewerTest, AStereoFileShowsItsRightChannelAndThreeChannelsAreRefused)
{
    const std::string stereo =
        WriteSound(mFolder, "stereo.wav", 2, 1000, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                   [](int64_t, int c) { return c == 0 ? 0.25f : -0.5f; });
    SampleWaveformViewer& viewer = BuildViewer();
    Load(viewer, stereo);
    ASSERT_EQ(SampleWaveformViewerTestAccess::GetSamples(viewer).size(), 1000u);
    // The stored samples keep their sign; it is the outline that flips it. The tolerance covers
    // 16-bit rounding, where one step is 1/32768, about 0.00003.
    EXPECT_NEAR(SampleWaveformViewerTestAccess::GetSamples(viewer)[500], -0.5f, 1e-4f);

    const std::string three =
        WriteSound(mFolder, "three.wav", 3, 1000, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                   [](int64_t, int) { return 0.1f; });
    Load(viewer, three);
    // The refused file also takes away the stereo samples loaded before it.
    EXPECT_TRUE(SampleWaveformViewerTestAccess::GetSamples(viewer).empty());
    EXPECT_TRUE(mLog.Contains("internal", LogLevel::Error,
                              "Failed to read file " + three + " with error: "))
        << mLog.Dump();
}

TEST_F(SampleWaveformViewerTest, ALoadPublishesZoomAndLengthsAndFadesInOverElevenTicks)
{
    const std::string path = Mono48k();
    SampleWaveformViewer& viewer = BuildViewer();
    Record(viewer);
    Load(viewer, path);
    // EmptySample comes first and carries 0 for a path that is not empty. It tells about the path
    // and not whether the file could be read, since the failed load below fires it too. 48000
    // frames at 48000 Hz give the length of 1.0000 seconds.
    EXPECT_EQ(mFired, (std::vector<std::string>{"EmptySample(0)", "ZoomChanged(1.0000,0.0000)",
                                                "LengthChanged(1.0000)", "SampleLength(48000)",
                                                "SampleLengthAndSR(48000.0000,48000.0000)"}));
    EXPECT_TRUE(viewer.isTimerRunning(SampleWaveformViewer::kFadeTimer));
    // The ticks are called by hand so that their number is exact. The first one gives 0, so the
    // way up to 1 takes the ten that follow.
    viewer.timerCallback(SampleWaveformViewer::kFadeTimer);
    EXPECT_NEAR(SampleWaveformViewerTestAccess::GetFadeValue(viewer), 0.0f, 1e-6f);
    for (int tick = 2; tick <= 10; ++tick)
    {
        viewer.timerCallback(SampleWaveformViewer::kFadeTimer);
        EXPECT_LT(SampleWaveformViewerTestAccess::GetFadeValue(viewer), 1.1f);
    }
    EXPECT_TRUE(viewer.isTimerRunning(SampleWaveformViewer::kFadeTimer));
    viewer.timerCallback(SampleWaveformViewer::kFadeTimer);
    // An exact comparison: the last tick must land on 1 itself and stop the timer, without the
    // overshoot the loop above leaves room for.
    EXPECT_EQ(SampleWaveformViewerTestAccess::GetFadeValue(viewer), 1.0f);
    EXPECT_FALSE(viewer.isTimerRunning(SampleWaveformViewer::kFadeTimer));

    // A failed load keeps the fade and publishes no zoom.
    mFired.clear();
    Load(viewer, mFolder.File("missing.wav"));
    EXPECT_EQ(mFired, (std::vector<std::string>{"EmptySample(0)"}));
    EXPECT_EQ(SampleWaveformViewerTestAccess::GetFadeValue(viewer), 1.0f);
    EXPECT_FALSE(viewer.isTimerRunning(SampleWaveformViewer::kFadeTimer));
    EXPECT_TRUE(mLog.Contains("internal", LogLevel::Error, "Failed to read file "));
}

TEST_F(SampleWaveformViewerTest, PathsSetWithinOneTickLoadOnlyTheLastAndTheSamePathLoadsOnce)
{
    const std::string first = Mono48k("first.wav");
    const std::string second =
        WriteSound(mFolder, "second.wav", 1, 2000, 48000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
                   [](int64_t, int) { return 0.3f; });
    SampleWaveformViewer& viewer = BuildViewer();
    SetPath(viewer, first);
    SetPath(viewer, second);
    // Setting a path only starts the timer. The file is read in the callback, and by then the
    // second path has replaced the first.
    EXPECT_TRUE(viewer.isTimerRunning(SampleWaveformViewer::kLoadTimer));
    viewer.timerCallback(SampleWaveformViewer::kLoadTimer);
    EXPECT_FALSE(viewer.isTimerRunning(SampleWaveformViewer::kLoadTimer));
    EXPECT_EQ(SampleWaveformViewerTestAccess::GetLoadCount(viewer), 1);
    EXPECT_EQ(SampleWaveformViewerTestAccess::GetShownPath(viewer), second);
    EXPECT_EQ(SampleWaveformViewerTestAccess::GetSampleCount(viewer), 2000.0);
    Load(viewer, second);
    EXPECT_EQ(SampleWaveformViewerTestAccess::GetLoadCount(viewer), 1);

    // The real timer: JUCE fires it on the message thread right after.
    SetPath(viewer, first);
    // The limit of five seconds ends the loop if the timer does not fire, so the checks after it
    // fail instead of the test hanging.
    const juce::uint32 until = juce::Time::getMillisecondCounter() + 5000;
    while (SampleWaveformViewerTestAccess::GetShownPath(viewer) != first &&
           juce::Time::getMillisecondCounter() < until)
    {
        // JUCE delivers timer callbacks through the message loop, so waiting without dispatching
        // would not see the load.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    EXPECT_EQ(SampleWaveformViewerTestAccess::GetShownPath(viewer), first);
    EXPECT_EQ(SampleWaveformViewerTestAccess::GetLoadCount(viewer), 2);
}

TEST_F(SampleWaveformViewerTest, NewZoomSetsTheWindowAndAnEmptyPathClearsAndAsksForAClick)
{
    SampleWaveformViewer& viewer = BuildViewer(R"(curve-color="#FF102030" glow-color="#80405060")");
    EXPECT_EQ(SampleWaveformViewerTestAccess::GetCurveColour(viewer), juce::Colour(0xFF102030u));
    EXPECT_EQ(SampleWaveformViewerTestAccess::GetGlowColour(viewer), juce::Colour(0x80405060u));
    Record(viewer);
    // The handler is called directly with a hand-made event. No path has been set yet, so the
    // viewer counts as empty.
    viewer.mouseDown(juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &viewer, &viewer, juce::Time::getCurrentTime(),
        {5.0f, 5.0f}, juce::Time::getCurrentTime(), 1, false));
    EXPECT_EQ(mFired, (std::vector<std::string>{"ClickOnEmptyWaveform"}));

    Load(viewer, Mono48k());
    // As in SetZoom, the length comes first: 0.25 from 0.5 onward ends at 0.75. With the arguments
    // swapped the end would still be 0.75, and only the start would tell.
    TestSupport::SlotOf<void(double, double)>(viewer, "NewZoom")(0.25, 0.5);
    EXPECT_DOUBLE_EQ(SampleWaveformViewerTestAccess::GetZoomStart(viewer), 0.5);
    EXPECT_DOUBLE_EQ(SampleWaveformViewerTestAccess::GetZoomEnd(viewer), 0.75);
    EXPECT_TRUE(SampleWaveformViewerTestAccess::IsDirty(viewer));
    // Arguments that are not finite leave the window.
    TestSupport::SlotOf<void(double, double)>(viewer, "NewZoom")(std::nan(""), 0.1);
    EXPECT_DOUBLE_EQ(SampleWaveformViewerTestAccess::GetZoomStart(viewer), 0.5);

    mFired.clear();
    Load(viewer, "");
    EXPECT_EQ(mFired, (std::vector<std::string>{"EmptySample(1)"}));
    EXPECT_TRUE(SampleWaveformViewerTestAccess::GetSamples(viewer).empty());
    viewer.ComputeWaveform();
    EXPECT_TRUE(SampleWaveformViewerTestAccess::GetColumnTops(viewer).empty());
    EXPECT_TRUE(SampleWaveformViewerTestAccess::GetPoints(viewer).empty());
}

TEST_F(SampleWaveformViewerTest, BadPathsAndBadFilesAreRefusedAndLogged)
{
    // A plain open of a FIFO for reading waits for a writer, and /dev/zero has no end, so a viewer
    // that did not look at the kind of file first would hang on these paths instead of failing.
    const std::string fifo = mFolder.File("pipe.wav");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string garbage = mFolder.Write("garbage.wav", std::string(3000, '\x7f'));
    std::string whole;
    ASSERT_EQ(ReadRegularFile(Mono48k(), whole), RegularFileStatus::Ok);
    // 30 bytes end inside the header, which takes 44 bytes in the plainest WAV file.
    const std::string truncated = mFolder.Write("truncated.wav", whole.substr(0, 30));
    SampleWaveformViewer& viewer = BuildViewer();
    for (const std::string& path :
         {fifo, mFolder.Path().string(), std::string("/dev/zero"), garbage, truncated})
    {
        SCOPED_TRACE(path);
        mLog.Clear();
        Load(viewer, path);
        EXPECT_TRUE(SampleWaveformViewerTestAccess::GetSamples(viewer).empty());
        EXPECT_TRUE(mLog.Contains("internal", LogLevel::Error, "Failed to read file " + path))
            << mLog.Dump();
    }

    // Text past the first zero byte is not part of the path; bytes that are not UTF-8 load
    // nothing.
    const std::string good = Mono48k("good.wav");
    // The zero byte is appended as a string of its own, since a literal "\0junk" would end at its
    // first byte and append nothing.
    Load(viewer, good + std::string(1, '\0') + "junk");
    EXPECT_EQ(SampleWaveformViewerTestAccess::GetShownPath(viewer), good);
    mLog.Clear();
    // 0xC3 opens a two-byte sequence, but 0x28 is not a continuation byte. The path shown before
    // stays, and the message comes from "gui" and not from "internal".
    Load(viewer, mFolder.File("bad\xC3\x28.wav"));
    EXPECT_EQ(SampleWaveformViewerTestAccess::GetShownPath(viewer), good);
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error, "not valid UTF-8"));
}
} // namespace
} // namespace Kestavo::SamplesTest
