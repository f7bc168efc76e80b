// The sample markers' OpenGL frames read back under the test script's Xvfb: the fill outside
// the sample markers, an inactive loop's dimmed markers, the playback line and the zoom.
#include "GLTestWindow.h"
#include "SampleMarkerFixture.h"

#include <cstdlib>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::SampleMarker;

class SampleMarkerGLTest : public SampleMarkerFixture
{
protected:
    // Puts the marker into a new GL window and waits for its context. On false the failure is
    // already recorded, and the caller must stop before it asks for a frame.
    bool Show(SampleMarker& marker)
    {
        marker.AttachToGLContext();
        // Closes the previous window first. The assignment below would otherwise create the new
        // window while the old one still existed.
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

    /** One frame, saved into VELTRANE_TEST_PICTURES when it is set. */
    juce::Image Frame(const std::string& picture)
    {
        juce::Image pixels;
        // The pixels are read inside the frame callback. If no frame is drawn, the image stays
        // invalid, and this expectation records the failure.
        EXPECT_TRUE(mWindow->RenderFrame([&] { pixels = mWindow->ReadPixels(); }));
        const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
        if (folder != nullptr && pixels.isValid())
        {
            juce::File file = juce::File(folder).getChildFile("samplemarker_" + picture + ".png");
            // A FileOutputStream appends to an existing file, so an earlier picture has to go
            // first.
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(pixels, out);
        }
        return pixels;
    }

    // Closes the window while mRoot, which it was given and which is bound to its context, still
    // exists.
    void TearDown() override { mWindow.reset(); }

    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
};

/** Within 3 of each channel (the frame is premultiplied; reading it back rounds). */
void ExpectArgb(juce::Colour c, int a, int r, int g, int b)
{
    // For example, grey 211 at alpha 51 is stored as 211 * 51 / 255 = 42 and comes back as about
    // 210.
    EXPECT_NEAR(c.getAlpha(), a, 3) << c.toDisplayString(true);
    // A fully transparent pixel has no colour left to compare.
    if (a > 0)
    {
        EXPECT_NEAR(c.getRed(), r, 3) << c.toDisplayString(true);
        EXPECT_NEAR(c.getGreen(), g, 3) << c.toDisplayString(true);
        EXPECT_NEAR(c.getBlue(), b, 3) << c.toDisplayString(true);
    }
}

// Allows no tolerance, unlike ExpectArgb, which would accept an alpha of up to 3 for 0.
void ExpectClear(juce::Colour c)
{
    EXPECT_EQ(c.getAlpha(), 0) << c.toDisplayString(true);
}

// On the 500 pixel width the markers stand at x = 100 and x = 400, so 50 and 450 lie outside them
// and 250 between them.
TEST_F(SampleMarkerGLTest, OutsideTheSampleMarkersTheAreaIsFilledInTheTextColourOrLightGrey)
{
    mModel.Parameter(kSS).mValue = 0.2f;
    mModel.Parameter(kSE).mValue = 0.8f;
    for (const bool textColour : {false, true})
    {
        SCOPED_TRACE(textColour);
        SampleMarker& marker = BuildMarker(
            textColour ? R"(text-color="#FF0000FF")" : R"(text-color="#00FFFFFF")", Entries(false));
        ASSERT_TRUE(Show(marker));
        const juce::Image image = Frame(textColour ? "fill_text" : "fill_grey");
        for (const int x : {50, 450})
        {
            if (textColour)
            {
                ExpectArgb(image.getPixelAt(x, 100), 255, 0, 0, 255);
            }
            else
            {
                // The text colour has alpha 0 here, so the fill is light grey at a fifth of full
                // alpha: 0.2 * 255 = 51.
                ExpectArgb(image.getPixelAt(x, 100), 51, 0xD3, 0xD3, 0xD3);
            }
        }
        ExpectClear(image.getPixelAt(250, 100));
        // The sample start's bar and its triangle at the top edge, pointing right.
        ExpectArgb(image.getPixelAt(100, 100), 255, 255, 255, 255);
        // Ten pixels right of the bar the triangle covers y = 10 but no longer y = 40.
        ExpectArgb(image.getPixelAt(110, 10), 255, 255, 255, 255);
        ExpectClear(image.getPixelAt(110, 40));
    }
}

// The loop markers stand at x = 250 and x = 450. Inactive, they are drawn at 0.4 * 255 = alpha
// 102. The outside fill is off, so pixels beside the markers stay clear.
TEST_F(SampleMarkerGLTest, AnInactiveLoopsMarkersAreDimmedAndTheZoomMovesThem)
{
    mModel.Parameter(kLS).mValue = 0.5f;
    mModel.Parameter(kLE).mValue = 0.9f;
    for (const float active : {0.0f, 1.0f})
    {
        SCOPED_TRACE(active);
        mModel.Parameter(kLA).mValue = active;
        SampleMarker& marker = BuildMarker(
            R"(fill-outside-markers="0" loop-marker-color="#FF00FF00" sample-marker-color="#FFFF0000")",
            Entries(false));
        ASSERT_TRUE(Show(marker));
        const juce::Image image = Frame(active > 0.0f ? "loop_active" : "loop_inactive");
        ExpectArgb(image.getPixelAt(250, 100), active > 0.0f ? 255 : 102, 0, 255, 0);
        // The loop start's triangle lies at the bottom edge, pointing right.
        ExpectArgb(image.getPixelAt(260, 195), active > 0.0f ? 255 : 102, 0, 255, 0);
        ExpectClear(image.getPixelAt(260, 100));
    }
    // The marker is looked up again because the loop's reference is out of scope; it is the one
    // from the last pass, with the loop active. The slot takes the zoom length, then the start.
    TestSupport::SlotOf<void(double, double)>(*dynamic_cast<SampleMarker*>(mBuilder->Find("M")),
                                              "NewZoom")(0.5, 0.5);
    const juce::Image zoomed = Frame("zoomed");
    // The loop start lies exactly at the zoom start: (0.5 - 0.5) / 0.5 = 0.
    ExpectArgb(zoomed.getPixelAt(0, 100), 255, 0, 255, 0);
    ExpectClear(zoomed.getPixelAt(250, 100));
    ExpectArgb(zoomed.getPixelAt(400, 100), 255, 0, 255, 0); // loop end 0.9 at (0.9 - 0.5) / 0.5
}

// The loop markers are moved to x = 100 and x = 400, outside the columns 200 to 299 that are
// searched, so a lit pixel there comes from the playback line.
TEST_F(SampleMarkerGLTest, ThePlaybackLineShowsOnlyBetweenTheEnds)
{
    mModel.Parameter(kLS).mValue = 0.2f;
    mModel.Parameter(kLE).mValue = 0.8f;
    for (const float playback : {0.0f, 1.0f, 0.5f})
    {
        SCOPED_TRACE(playback);
        mModel.Parameter(kFB).mValue = playback;
        SampleMarker& marker = BuildMarker(
            R"(fill-outside-markers="0" sample-marker-color="#FFFF0000")", Entries(false));
        ASSERT_TRUE(Show(marker));
        // Doubling gives the pictures whole numbers: 0, 2 and 1 for playback at 0, 1 and 0.5.
        const juce::Image image =
            Frame("playback_" + std::to_string(static_cast<int>(playback * 2)));
        int lit = 0;
        for (int x = 200; x < 300; ++x)
        {
            lit += image.getPixelAt(x, 100).getAlpha() > 0 ? 1 : 0;
        }
        // The exact comparison holds because 0.5 has an exact float value and comes straight from
        // the list.
        if (playback == 0.5f)
        {
            // The line takes the sample marker colour at 0.8 * 255 = alpha 204.
            ExpectArgb(image.getPixelAt(250, 100), 204, 255, 0, 0);
            EXPECT_GT(lit, 0);
        }
        else
        {
            EXPECT_EQ(lit, 0);
        }
    }
}
} // namespace
} // namespace Kestavo::ScreensTest
