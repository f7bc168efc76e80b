// The stream tracers' OpenGL frames read back under the test script's Xvfb: value lines and
// gradients, audio fills and their mirror, hidden streams, the showing reset, the envelope
// follower's threshold line and the circular bands' outline and glow.
#include "GLTestWindow.h"
#include "StreamTracerFixture.h"
#include "widgets/screens/StreamFeedbackTracerTestAccess.h"

#include <cmath>
#include <cstdlib>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::CircularBandsViewer;
using JuceKestavoLib::EnvFollowerVisualizer;
using JuceKestavoLib::StreamFeedbackTracer;
using JuceKestavoLib::StreamFeedbackTracerTestAccess;

/** The rows from the top of column x whose pixel passes. */
std::vector<int> RowsIn(const juce::Image& image, int x, bool (*test)(juce::Colour))
{
    // Rows are gathered top down, so front() is the topmost hit and back() the lowest. The result
    // is empty when nothing in the column passes, which is why callers assert that it is not empty
    // before they read front().
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        if (test(image.getPixelAt(x, y)))
        {
            rows.push_back(y);
        }
    }
    return rows;
}

// Each test builds its widget through the base fixture, calls Show, feeds samples or parameter
// values, and then reads pixels with Frame. Show has to come before Frame, since mWindow is null
// until then.
class StreamTracerGLTest : public StreamTracerFixture
{
protected:
    /** Puts the root in an OpenGL window; false (and a failure) without a context. */
    bool Show(JuceKestavoLib::DeclarativeUI::SmartComponent& widget)
    {
        widget.AttachToGLContext();
        // Tests that loop call Show once per round. Assigning the new window directly would
        // construct it while the old one still held mRoot, so the old one is destroyed first.
        mWindow.reset();
        mWindow = std::make_unique<TestSupport::GLTestWindow>(mRoot, kRootWidth, kHeight, &mRoot);
        // Each window brings its own context, so the root is bound again on every call.
        mRoot.Bind(mWindow->GetContext());
        if (!mWindow->WaitForContext())
        {
            // ADD_FAILURE records the failure without leaving the function; the false result lets
            // the caller's ASSERT_TRUE end the test.
            ADD_FAILURE() << mWindow->GetProblem();
            return false;
        }
        return true;
    }

    /** One frame of the window, saved into VELTRANE_TEST_PICTURES (with the software grid) when
        it is set. */
    juce::Image Frame(JuceKestavoLib::DeclarativeUI::SmartComponent& widget,
                      const std::string& picture)
    {
        // Stays an invalid image if the callback never runs, which callers can check with
        // isValid().
        juce::Image pixels;
        EXPECT_TRUE(mWindow->RenderFrame([&] { pixels = mWindow->ReadPixels(); }));
        const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
        if (folder != nullptr && pixels.isValid())
        {
            // A juce::Image is a handle to shared pixels, so painting on a plain copy of the
            // handle would also change the image returned to the test. createCopy duplicates the
            // pixels, and the software-painted part ends up only in the saved picture.
            juce::Image copy = pixels.createCopy();
            {
                // The inner scope ends the Graphics before the image is encoded, so its drawing is
                // complete by then.
                juce::Graphics g(copy);
                widget.PaintSmartComponent(g);
            }
            juce::File file = juce::File(folder).getChildFile("tracer_" + picture + ".png");
            // FileOutputStream appends to an existing file, so a picture from an earlier run has
            // to go first.
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(copy, out);
        }
        return pixels;
    }

    /** A 600-pixel tracer over 0.1 s (8 samples per column). */
    StreamFeedbackTracer& BuildShort(const std::string& attributes, const std::string& entries)
    {
        // The caller's attributes follow nb-seconds-shown in the same tag, so they must not name
        // it again.
        return BuildTracer(600, R"(nb-seconds-shown="0.1" )" + attributes, entries);
    }

    // Makes the whole width hold one value: 4800 samples at 8 per column cover all 600 columns.
    // Push pulls only to make room before a block, so its last block is still waiting in the ring
    // when it returns, and the final Pull has something to take. It returns void because the
    // ASSERT macros need that.
    void Fill(StreamFeedbackTracer& tracer, size_t stream, float value)
    {
        Push(tracer, mStreams[stream], Constant(value, 4800));
        ASSERT_TRUE(tracer.Pull());
    }

    // The window was built around mRoot, so it is closed while all of the fixture's members are
    // still alive.
    void TearDown() override { mWindow.reset(); }

    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
};

// Two rounds, without and with the gradient, each with a new tracer and window. A height counts
// from the bottom edge, while getPixelAt counts rows from the top.
TEST_F(StreamTracerGLTest, AUnipolarValueLineStandsAtItsHeightWithItsGradientUnder)
{
    for (const bool gradient : {false, true})
    {
        SCOPED_TRACE(gradient);
        StreamFeedbackTracer& tracer = BuildShort(
            std::string(
                R"(nb-val-streams="1" border-color="#FF0000FF" ValStream0-color="#FF00FF00" )"
                R"(ValStream0-gradient=")") +
                (gradient ? "1" : "0") + R"(" ValStream0-gradient-alpha="1")",
            Entry("ValStream0", "STREAM"));
        ASSERT_TRUE(Show(tracer));
        Fill(tracer, 0, 0.5f);
        const juce::Image pixels = Frame(tracer, gradient ? "value_gradient" : "value");
        ASSERT_TRUE(pixels.isValid());
        // D = 180: the line 90 above the bottom edge, row 110 from the top, 2 pixels thick.
        const std::vector<int> rows = RowsIn(pixels, 300, IsGreen);
        ASSERT_FALSE(rows.empty());
        EXPECT_NEAR(rows.front(), 109, 1);
        // With the gradient, green may reach from the line at row 109 down to row 199, which is 91
        // rows. Without it there are only the 2 rows of the line and one of tolerance.
        EXPECT_LE(rows.size(), gradient ? 91u : 3u);
        EXPECT_EQ(pixels.getPixelAt(300, 60).getAlpha(), 0) << "nothing above the line";
        // The gradient fades from the bottom edge up to nothing at the top.
        const juce::Colour low = pixels.getPixelAt(300, 195);
        // Both samples lie under the line: row 120 is 10 rows below it, row 195 is close to the
        // bottom edge but still above the base line in rows 198 and 199.
        const juce::Colour high = pixels.getPixelAt(300, 120);
        if (gradient)
        {
            EXPECT_GT(low.getAlpha(), high.getAlpha());
            EXPECT_GT(low.getGreen(), 100);
            EXPECT_LT(low.getRed(), 50);
        }
        else
        {
            EXPECT_EQ(low.getAlpha(), 0);
            // The base line: 2 pixels of the border colour along the bottom edge.
            EXPECT_EQ(pixels.getPixelAt(300, 199), juce::Colour(0xFF0000FFu));
            EXPECT_EQ(pixels.getPixelAt(300, 198), juce::Colour(0xFF0000FFu));
            EXPECT_EQ(pixels.getPixelAt(300, 197).getAlpha(), 0);
        }
    }
}

TEST_F(StreamTracerGLTest, AMirroredAudioFillShowsAgainFlippedTopToBottom)
{
    for (const bool mirror : {false, true})
    {
        SCOPED_TRACE(mirror);
        StreamFeedbackTracer& tracer = BuildShort(
            std::string(R"(nb-audio-streams="1" y-relative-padding="0" )") +
                R"(AudioStream0-color="#FFFF0000" AudioStream0-plain="1" AudioStream0-mirror=")" +
                (mirror ? "1" : "0") + "\"",
            Entry("AudioStream0", "STREAM"));
        ASSERT_TRUE(Show(tracer));
        Fill(tracer, 0, 0.5f);
        const juce::Image pixels = Frame(tracer, mirror ? "audio_mirror" : "audio");
        ASSERT_TRUE(pixels.isValid());
        // The fill from the bottom edge up to 100 (rows 100 .. 199), and flipped rows 0 .. 99.
        EXPECT_TRUE(IsRed(pixels.getPixelAt(300, 150)));
        EXPECT_TRUE(IsRed(pixels.getPixelAt(300, 198)));
        // Flipping maps row y to 199 - y, so row 50 shows what row 149 holds and row 2 what row
        // 197 holds. Without the mirror both must stay free of red.
        EXPECT_EQ(IsRed(pixels.getPixelAt(300, 50)), mirror);
        EXPECT_EQ(IsRed(pixels.getPixelAt(300, 2)), mirror);
    }
}

TEST_F(StreamTracerGLTest, ABipolarSineFillsAroundTheCentreLineUnderItsGrid)
{
    StreamFeedbackTracer& tracer = BuildShort(
        R"(nb-audio-streams="1" nb-val-streams="1" bipolar="1" border-color="#FF0000FF" )"
        R"(AudioStream0-color="#FFFF0000" AudioStream0-line-color="#FFFFFF00" )"
        R"(ValStream0-color="#FF00FF00" ValStream0-gradient="1" x-grid-lines="0.025,0.05,0.075" )"
        R"(y-grid-lines="-0.5,0.5" grid-lines-color="#FF808080")",
        Entry("AudioStream0", "STREAM") + Entry("ValStream0", "STREAM2"));
    ASSERT_TRUE(Show(tracer));
    std::vector<float> sine(4800);
    std::vector<float> envelope(4800);
    for (size_t i = 0; i < sine.size(); ++i)
    {
        // One period is 48000 / 50 = 960 samples or 120 columns, so the 600 columns hold five
        // whole periods and column 0 starts at a zero crossing. Sample 240 gives +0.8 in column
        // 30, sample 720 gives -0.8 in column 90.
        sine[i] = 0.8f * static_cast<float>(
                             std::sin(2.0 * M_PI * 50.0 * static_cast<double>(i) / 48000.0));
        envelope[i] = 0.8f * std::abs(sine[i]);
    }
    Push(tracer, mStreams[0], sine);
    Push(tracer, mStreams[1], envelope);
    ASSERT_TRUE(tracer.Pull());
    const juce::Image pixels = Frame(tracer, "bipolar_sine");
    ASSERT_TRUE(pixels.isValid());
    // A quarter period (120 columns of 8 samples at 50 Hz) in: the peak, 0.8 x 90 above the
    // centre; half a period in, the fill holds only the centre; three quarters in, the trough.
    const auto redRows = [&](int x)
    {
        std::vector<int> rows;
        for (int y = 0; y < 200; ++y)
        {
            // The low red limit lets a faint fill count, while the green limit leaves out the
            // yellow outline, the green value line and the grey grid. Gaps these leave inside the
            // fill do no harm, as only the first and last rows are checked.
            if (pixels.getPixelAt(x, y).getRed() > 60 && pixels.getPixelAt(x, y).getGreen() < 60)
            {
                rows.push_back(y);
            }
        }
        return rows;
    };
    const std::vector<int> peak = redRows(30);
    ASSERT_FALSE(peak.empty());
    EXPECT_NEAR(peak.front(), 100 - 72, 3);
    EXPECT_NEAR(peak.back(), 100, 3) << "down to the centre line";
    const std::vector<int> trough = redRows(90);
    ASSERT_FALSE(trough.empty());
    EXPECT_NEAR(trough.front(), 100, 3);
    EXPECT_NEAR(trough.back(), 100 + 72, 3);
}

TEST_F(StreamTracerGLTest, AHiddenStreamVanishesAtTheNextFrameWhileItsHistoryFills)
{
    StreamFeedbackTracer& tracer = BuildShort(
        R"(nb-audio-streams="1" nb-val-streams="1" AudioStream0-color="#FFFF0000" )"
        R"(AudioStream0-plain="1" ValStream0-color="#FF00FF00" ValStream0-default="0.25")",
        Entry("AudioStream0", "STREAM") + Entry("ValStream0", "STREAM2"));
    ASSERT_TRUE(Show(tracer));
    Push(tracer, mStreams[0], Constant(0.2f, 4800));
    Push(tracer, mStreams[1], Constant(0.75f, 4800));
    ASSERT_TRUE(tracer.Pull());
    // The line is 2 pixels thick over 600 columns, about 1200 green pixels, so 500 leaves ample
    // room for blended edges.
    EXPECT_GT(CountPixels(Frame(tracer, "both"), IsGreen), 500);

    // Stream indices count the audio streams first, so 1 is ValStream0 here; the second argument 0
    // hides it.
    CallSlot<void(int, int)>(tracer, "ShowStream", 1, 0);
    Push(tracer, mStreams[0], Constant(0.2f, 800));
    // 800 samples are 100 columns. The new value 0.5 differs from the earlier 0.75, so the newest
    // history entry shows whether filling went on while hidden.
    Push(tracer, mStreams[1], Constant(0.5f, 800));
    ASSERT_TRUE(tracer.Pull());
    const juce::Image hidden = Frame(tracer, "hidden_value");
    EXPECT_EQ(CountPixels(hidden, IsGreen), 0);
    EXPECT_GT(CountPixels(hidden, IsRed), 1000) << "the audio stream stays";
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetStream(tracer, 1).mHistory.back(), 0.5f)
        << "the history keeps filling";

    // Cleared, every history holds its default: the value line at 0.25 (45 above the bottom).
    CallSlot<void(int, int)>(tracer, "ShowStream", 1, 1);
    // The stream is shown again beforehand, otherwise the default line would not be drawn and
    // there would be no green rows to find.
    CallSlot<void()>(tracer, "ClearDisplayBuffers");
    const juce::Image cleared = Frame(tracer, "cleared");
    const std::vector<int> rows = RowsIn(cleared, 100, IsGreen);
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows.front(), 154, 1);
    EXPECT_EQ(CountPixels(cleared, IsRed), 0) << "the audio default 0 fills nothing";
}

TEST_F(StreamTracerGLTest, HiddenItPollsSlowlyAndShownAgainItDropsWhatPiledUp)
{
    StreamFeedbackTracer& tracer =
        BuildShort(R"(nb-val-streams="1" ValStream0-color="#FF00FF00" y-relative-padding="0")",
                   Entry("ValStream0", "STREAM"));
    ASSERT_TRUE(Show(tracer));
    ASSERT_TRUE(tracer.isShowing());
    // The callback is called by hand, so polling happens at known points of the test.
    tracer.timerCallback();
    EXPECT_EQ(tracer.getTimerInterval(), StreamFeedbackTracer::kShowingPeriodMs);

    tracer.setVisible(false);
    // 800 samples must fit into the ring: if room ran out, Push itself would call Pull and the
    // count checked below would be wrong.
    Push(tracer, mStreams[0], Constant(0.9f, 800));
    tracer.timerCallback();
    EXPECT_EQ(tracer.getTimerInterval(), StreamFeedbackTracer::kIdlePeriodMs);
    EXPECT_EQ(mStreams[0].GetAvailable(), 800u) << "no pull while hidden";
    EXPECT_EQ(CountPixels(Frame(tracer, "hidden"), IsGreen), 0);

    tracer.setVisible(true);
    EXPECT_TRUE(StreamFeedbackTracerTestAccess::HasResetRequest(tracer));
    tracer.timerCallback();
    EXPECT_EQ(mStreams[0].GetAvailable(), 0u) << "what piled up is dropped";
    EXPECT_FALSE(StreamFeedbackTracerTestAccess::HasResetRequest(tracer));
    // 80 samples fill the 10 newest columns, 590 to 599, so column 589 is the last one that still
    // holds the default.
    Push(tracer, mStreams[0], Constant(0.5f, 80));
    tracer.timerCallback();
    // No frame is drawn after the reset, so the points are computed here before they are read.
    tracer.UpdateColumnGeometry();
    const auto& points = StreamFeedbackTracerTestAccess::GetStream(tracer, 0).mPoints;
    EXPECT_NEAR(points[599].y, 100.0f, 1e-3f) << "the new samples";
    EXPECT_NEAR(points[589].y, 0.0f, 1e-3f) << "the default before them, never 0.9";
    for (const auto& point : points)
    {
        // With no padding, point heights are value x 200 measured upwards: 0.5 gives 100, while a
        // leftover 0.9 would give 180 and fail this limit.
        ASSERT_LT(point.y, 150.0f);
    }
}

TEST_F(StreamTracerGLTest, TheThresholdLineFollowsTheParameterAndTheSlot)
{
    struct Row
    {
        float mValue; // of the -60 .. 0 dB parameter
        int mTopRow;  // of the 2-pixel line, from the top
        const char* mPicture;
    };

    // The value is a position in the range: 0.9 is -60 + 0.9 x 60 = -6 dB, a gain of about 0.501.
    // That puts the line about 100 pixels above the bottom edge, its top near row 99. 1.0 is 0 dB,
    // a gain of 1, at the top edge.
    for (const Row& row : {Row{1.0f, 0, "threshold_0db"}, Row{0.9f, 99, "threshold_6db"}})
    {
        SCOPED_TRACE(row.mPicture);
        mModel.Parameter(9).mValue = row.mValue;
        EnvFollowerVisualizer& visualiser = BuildEnvelope(R"(threshold-color="#FF00FF00")");
        ASSERT_TRUE(Show(visualiser));
        const juce::Image pixels = Frame(visualiser, row.mPicture);
        const std::vector<int> rows = RowsIn(pixels, 300, IsGreen);
        ASSERT_FALSE(rows.empty());
        EXPECT_NEAR(rows.front(), row.mTopRow, 1);
        EXPECT_LE(rows.size(), 3u);

        CallSlot<void(int)>(visualiser, "DisplayEnvFollowerThreshold", 0);
        EXPECT_EQ(CountPixels(Frame(visualiser, "threshold_hidden"), IsGreen), 0);
        CallSlot<void(int)>(visualiser, "DisplayEnvFollowerThreshold", 1);
        EXPECT_FALSE(RowsIn(Frame(visualiser, "threshold_shown"), 300, IsGreen).empty());
    }
}

TEST_F(StreamTracerGLTest, BandsAtZeroDrawNothingAndAtOneAnOutlineAroundAGlow)
{
    for (const float value : {0.0f, 1.0f})
    {
        SCOPED_TRACE(value);
        for (int band = 0; band < 4; ++band)
        {
            mModel.Parameter(11 + band).mValue = value;
        }
        CircularBandsViewer& viewer = BuildBands(R"(nb-bands="4")");
        ASSERT_TRUE(Show(viewer));
        const juce::Image pixels = Frame(viewer, value > 0.0f ? "bands_full" : "bands_zero");
        ASSERT_TRUE(pixels.isValid());
        const auto visible = [](juce::Colour c) { return c.getAlpha() > 0; };
        int drawn = 0;
        for (int y = 0; y < 200; ++y)
        {
            for (int x = 0; x < 200; ++x)
            {
                drawn += visible(pixels.getPixelAt(x, y)) ? 1 : 0;
            }
        }
        // At zero not a single pixel may show, so the position checks below apply only to the
        // round at one.
        if (value == 0.0f)
        {
            EXPECT_EQ(drawn, 0);
            continue;
        }
        // Band 0 at pi / 4, radius 92: (165, 35) with y upwards, row 165 from the top.
        EXPECT_TRUE(IsRed(pixels.getPixelAt(165, 165)));
        const juce::Colour centre = pixels.getPixelAt(100, 100);
        EXPECT_GT(centre.getAlpha(), 0) << "the glow's faint centre";
        EXPECT_LT(centre.getAlpha(), 80);
        // This pixel is 80 from the centre, still inside the radius of 92; the one at (198, 100)
        // below is 98 away and so outside.
        EXPECT_GT(pixels.getPixelAt(100, 20).getAlpha(), centre.getAlpha())
            << "stronger towards the rim";
        EXPECT_EQ(pixels.getPixelAt(198, 100).getAlpha(), 0) << "nothing outside the curve";
    }
}
} // namespace
} // namespace Kestavo::ScreensTest
