// The waveform viewer's OpenGL frames read back under the test script's Xvfb: a full-scale
// square wave's outline and glow, the centre line of an empty viewer and the zoom published
// after the first frame.
#include "GLTestWindow.h"
#include "SampleViewerFixture.h"
#include "Samples/SampleWaveformViewerTestAccess.h"

#include <cstdlib>

namespace Kestavo::SamplesTest
{
namespace
{
using JuceKestavoLib::SampleWaveformViewer;
using JuceKestavoLib::SampleWaveformViewerTestAccess;

class SampleWaveformViewerGLTest : public SampleViewerFixture
{
protected:
    bool Show(SampleWaveformViewer& viewer)
    {
        viewer.AttachToGLContext();
        mWindow.reset();
        mWindow = std::make_unique<TestSupport::GLTestWindow>(mRoot, kWidth, kHeight, &mRoot);
        mRoot.Bind(mWindow->GetContext());
        if (!mWindow->WaitForContext())
        {
            ADD_FAILURE() << mWindow->GetProblem();
            return false;
        }
        return true;
    }

    juce::Image Frame(const std::string& picture)
    {
        juce::Image pixels;
        EXPECT_TRUE(mWindow->RenderFrame([&] { pixels = mWindow->ReadPixels(); }));
        const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
        if (folder != nullptr && pixels.isValid())
        {
            juce::File file = juce::File(folder).getChildFile("waveform_" + picture + ".png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(pixels, out);
        }
        return pixels;
    }

    void TearDown() override { mWindow.reset(); }

    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
};

/** The rows of column x whose pixel is mostly green (the curve colour). */
std::vector<int> GreenRows(const juce::Image& image, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const juce::Colour c = image.getPixelAt(x, y);
        if (c.getAlpha() > 128 && c.getGreen() > 200 && c.getRed() < 60)
        {
            rows.push_back(y);
        }
    }
    return rows;
}

TEST_F(SampleWaveformViewerGLTest, ASquareWaveFillsFourTenthsOfTheHeightEachSideWithItsGlow)
{
    const std::string path =
        WriteSound(mFolder, "square.wav", 1, 48000, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT,
                   [](int64_t f, int) { return (f / 240) % 2 == 0 ? 1.0f : -1.0f; });
    SampleWaveformViewer& viewer = BuildViewer(R"(curve-color="#FF00FF00" glow-color="#FFFF0000")");
    ASSERT_TRUE(Show(viewer));
    std::vector<std::string> zooms;
    TestSupport::SignalOf<void(double, double)>(viewer, "ZoomChanged")
        ->connect([&zooms](double l, double s)
                  { zooms.push_back(std::to_string(l) + "," + std::to_string(s)); });
    Load(viewer, path);
    EXPECT_EQ(zooms.size(), 1u);
    // The test drives the fade: a frame dispatches messages, and JUCE's ticks would run too.
    viewer.stopTimer(SampleWaveformViewer::kFadeTimer);
    viewer.timerCallback(SampleWaveformViewer::kFadeTimer);
    const juce::Image flat = Frame("square_first_tick");
    EXPECT_EQ(zooms.size(), 2u) << "once more after the next frame";
    const std::vector<int> flatRows = GreenRows(flat, 200);
    ASSERT_FALSE(flatRows.empty());
    EXPECT_GE(flatRows.front(), 96);
    EXPECT_LE(flatRows.back(), 104);

    for (int tick = 2; tick <= 11; ++tick)
    {
        viewer.timerCallback(SampleWaveformViewer::kFadeTimer);
    }
    ASSERT_EQ(SampleWaveformViewerTestAccess::GetFadeValue(viewer), 1.0f);
    const juce::Image full = Frame("square_full");
    EXPECT_EQ(zooms.size(), 2u);
    for (const int x : {50, 200, 350})
    {
        SCOPED_TRACE(x);
        const std::vector<int> rows = GreenRows(full, x);
        ASSERT_FALSE(rows.empty());
        // 0.4 x 200 = 80 pixels each side of the centre, plus the strip's 1-pixel overlap.
        EXPECT_NEAR(rows.front(), 100 - 80 - 1, 2);
        EXPECT_NEAR(rows.back(), 100 + 80 + 1, 2);
        // The glow above: red, alpha 26 at the outline falling to 0 over 0.05 x 200 pixels.
        const juce::Colour near = full.getPixelAt(x, rows.front() - 3);
        const juce::Colour far = full.getPixelAt(x, rows.front() - 8);
        EXPECT_GT(near.getRed(), 200) << near.toDisplayString(true);
        // Each column's glow is a line of the outline's width: neighbours overlap once.
        EXPECT_LE(near.getAlpha(), 2 * 26);
        EXPECT_GT(near.getAlpha(), far.getAlpha());
        EXPECT_EQ(full.getPixelAt(x, rows.front() - 14).getAlpha(), 0);
        EXPECT_EQ(full.getPixelAt(x, rows.back() + 14).getAlpha(), 0);
        EXPECT_GT(full.getPixelAt(x, rows.back() + 3).getAlpha(), 0);
    }
}

TEST_F(SampleWaveformViewerGLTest, WithoutASampleOnlyTheCentreLineShowsAtHalfTheCurveAlpha)
{
    SampleWaveformViewer& viewer = BuildViewer(R"(curve-color="#FF00FF00" glow-color="#FFFF0000")");
    ASSERT_TRUE(Show(viewer));
    const juce::Image image = Frame("empty");
    int strongest = 0;
    int lit = 0;
    for (int y = 0; y < kHeight; ++y)
    {
        const int alpha = image.getPixelAt(200, y).getAlpha();
        strongest = std::max(strongest, alpha);
        lit += alpha > 0 ? 1 : 0;
    }
    EXPECT_LE(lit, 3);
    EXPECT_GT(strongest, 40);
    EXPECT_LE(strongest, 130); // 255 halved, and less where the line covers part of a row
}
} // namespace
} // namespace Kestavo::SamplesTest
