// The EQ spectrum's OpenGL frame read back under the test script's Xvfb: response curves where
// their dB values put them, feedback curves drawn or left out, fills between curves, the simple
// mode's band shape and the band points of both styles.
#include "EQSpectrumFixture.h"
#include "GLTestWindow.h"
#include "widgets/screens/EQSpectrumTestAccess.h"

#include <cstdlib>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::EQSpectrum;
using JuceKestavoLib::EQSpectrumTestAccess;

bool NearOpaque(juce::Colour c, juce::Colour target, int tolerance = 12)
{
    return std::abs(c.getRed() - target.getRed()) <= tolerance &&
           std::abs(c.getGreen() - target.getGreen()) <= tolerance &&
           std::abs(c.getBlue() - target.getBlue()) <= tolerance && c.getAlpha() > 200;
}

const juce::Colour kEQSpectrumRed(0xFFFF0000u);
const juce::Colour kEQSpectrumBlue(0xFF0000FFu);
const juce::Colour kEQSpectrumGreen(0xFF00FF00u);
const juce::Colour kCyan(0xFF00FFFFu);

// No grid, so that only the filter drawing is in the frame.
constexpr const char* kQuiet = R"(grid-color="#00000000" bold-lines-highlight-color="#00000000" )"
                               R"(filter-curve-thickness="2" )";

class EQSpectrumGLTest : public EQSpectrumFixture
{
protected:
    void TearDown() override { mWindow.reset(); }

    /** Shows the root in a window; false (and a failure) without a context. */
    bool Show(EQSpectrum& eq)
    {
        eq.AttachToGLContext();
        mWindow.reset();
        mWindow = std::make_unique<TestSupport::GLTestWindow>(mRoot, kWidth, kHeight, &mRoot);
        // The tests move the pointer with their own events: the display's real pointer, which
        // other tests share, must not move the hovered point under them.
        mRoot.setInterceptsMouseClicks(false, false);
        mRoot.Bind(mWindow->GetContext());
        if (!mWindow->WaitForContext())
        {
            ADD_FAILURE() << mWindow->GetProblem();
            return false;
        }
        return true;
    }

    /** One OpenGL frame (the window shown first when it is not), saved with the software
        painting over it into VELTRANE_TEST_PICTURES when set. */
    juce::Image Render(EQSpectrum& eq, const std::string& picture)
    {
        juce::Image pixels;
        if (mWindow == nullptr && !Show(eq))
        {
            return pixels;
        }
        EXPECT_TRUE(mWindow->RenderFrame([&] { pixels = mWindow->ReadPixels(); }));
        if (const char* folder = std::getenv("VELTRANE_TEST_PICTURES"); folder && pixels.isValid())
        {
            juce::Image copy = pixels.createCopy();
            {
                juce::Graphics g(copy);
                eq.PaintSmartComponent(g);
            }
            juce::File file = juce::File(folder).getChildFile("eq_spectrum_" + picture + ".png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(copy, out);
        }
        return pixels;
    }

    /** The mean row of the pixels of that colour in a column; -1 when there are none. */
    static float RowIn(const juce::Image& image, int x, juce::Colour colour)
    {
        float sum = 0.0f;
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            if (NearOpaque(image.getPixelAt(x, y), colour))
            {
                sum += static_cast<float>(y);
                ++count;
            }
        }
        return count > 0 ? sum / static_cast<float>(count) : -1.0f;
    }

    static int Count(const juce::Image& image, juce::Colour colour)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                count += NearOpaque(image.getPixelAt(x, y), colour) ? 1 : 0;
            }
        }
        return count;
    }

    /** The row (from the top) of a dB value on the -30 .. 20 dB scale of a 200-pixel widget. */
    static float RowOfDb(float db) { return kHeight - (db + 30.0f) / 50.0f * kHeight; }

    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
};

TEST_F(EQSpectrumGLTest, TheForceEqCurveIsDrawnWhereItsResponsePutsIt)
{
    SetPlain(kBellGain, 12.0f);
    SetPlain(kLowShelfGain, -6.0f);
    EQSpectrum& eq =
        BuildForceEq(std::string(kQuiet) + R"(filter-color="#FFFF0000" )"
                                           R"(filter-control-points-color="#FF00FFFF")");
    ASSERT_TRUE(Show(eq));
    ASSERT_TRUE(eq.isShowing());
    eq.timerCallback();
    ASSERT_FALSE(EQSpectrumTestAccess::NeedsRecompute(eq))
        << "computed on the timer once on screen";
    const juce::Image pixels = Render(eq, "force_eq");
    ASSERT_TRUE(pixels.isValid());

    // The bell's +12 dB peak at 1 kHz: the curve's highest pixels.
    int top = -1;
    float x = 0.0f;
    for (int y = 0; y < kHeight && top < 0; ++y)
    {
        int count = 0;
        float sum = 0.0f;
        for (int column = 0; column < kWidth; ++column)
        {
            if (NearOpaque(pixels.getPixelAt(column, y), kEQSpectrumRed))
            {
                sum += static_cast<float>(column);
                ++count;
            }
        }
        if (count > 0)
        {
            top = y;
            x = sum / static_cast<float>(count);
        }
    }
    ASSERT_GE(top, 0) << "a curve";
    EXPECT_NEAR(x, eq.FrequencyToX(1000.0f), 1.0f);
    EXPECT_NEAR(static_cast<float>(top) + 1.0f, RowOfDb(12.0f), 1.0f) << "half the thickness";

    // The whole curve follows the response: the stroke's middle on the dB row of its column.
    const std::vector<float>& curve = EQSpectrumTestAccess::GetCurve(eq, 0);
    int checked = 0;
    for (int column = 2; column < kWidth - 2; column += 7)
    {
        const float row = RowIn(pixels, column, kEQSpectrumRed);
        if (row < 0.0f)
        {
            continue; // under a band point
        }
        ++checked;
        EXPECT_NEAR(row, RowOfDb(curve[static_cast<size_t>(column)]), 1.5f) << column;
    }
    EXPECT_GT(checked, 60);
    EXPECT_NEAR(curve.front(), -6.0f, 0.6f) << "the low shelf's cut at 20 Hz";
}

TEST_F(EQSpectrumGLTest, ForceFilterAtTheRangeEndsDrawsAFlatLineAtZeroDecibels)
{
    EQSpectrum& eq = BuildForceFilter(std::string(kQuiet) + R"(filter-color="#FFFF0000")");
    eq.ComputeFilterResponse();
    const juce::Image pixels = Render(eq, "force_filter_flat");
    ASSERT_TRUE(pixels.isValid());
    for (int column = 40; column < kWidth - 40; column += 10)
    {
        EXPECT_NEAR(RowIn(pixels, column, kEQSpectrumRed), RowOfDb(0.0f), 0.6f) << column;
    }

    // A resonant low-pass at 2 kHz: a peak above 0 dB, then the slope down.
    SetPlain(kLowPassFrequency, 2000.0f);
    mModel.Parameter(kLowPassResonance).mValue = 0.8f;
    eq.UpdateViewFromModel(kLowPassResonance);
    eq.ComputeFilterResponse();
    const juce::Image resonant = Render(eq, "force_filter_resonant");
    const int corner = static_cast<int>(std::round(eq.FrequencyToX(2000.0f)));
    EXPECT_LT(RowIn(resonant, corner, kEQSpectrumRed), RowOfDb(6.0f))
        << "above +6 dB at the corner";
    EXPECT_GT(RowIn(resonant, corner + 50, kEQSpectrumRed), RowOfDb(-5.0f)) << "cut an octave on";
}

TEST_F(EQSpectrumGLTest, FeedbackCurvesAreDrawnOnlyWhenValidAndOneValuePerPixel)
{
    EQSpectrum& eq = BuildFeedback(std::string(kQuiet) +
                                   R"(filter-color-1="#FFFF0000" filter-color-2="#FF0000FF")");
    SendCurve(eq, kCurve1, std::vector<float>(500, 100.0f));
    SendCurve(eq, kCurve2, std::vector<float>(500, 0.0f));
    juce::Image pixels = Render(eq, "feedback");
    ASSERT_TRUE(pixels.isValid());
    EXPECT_EQ(Count(pixels, kEQSpectrumRed), 0) << "a mean of 100 dB";
    for (int column = 10; column < kWidth; column += 50)
    {
        EXPECT_NEAR(RowIn(pixels, column, kEQSpectrumBlue), RowOfDb(0.0f), 0.6f) << column;
    }

    // The engine has not seen the new width yet.
    SendCurve(eq, kCurve2, std::vector<float>(499, 0.0f));
    pixels = Render(eq, "feedback_width");
    EXPECT_EQ(Count(pixels, kEQSpectrumBlue), 0);

    // Hidden, it is not drawn; shown again, it fades in from transparent.
    SendCurve(eq, kCurve2, std::vector<float>(500, 0.0f));
    CallSlot<void(int, int)>(eq, "DisplayFilter", 2, 0);
    pixels = Render(eq, "feedback_hidden");
    EXPECT_EQ(Count(pixels, kEQSpectrumBlue), 0);
    CallSlot<void(int, int)>(eq, "DisplayFilter", 2, 1);
    ASSERT_TRUE(EQSpectrumTestAccess::GetFilterFade(eq, 1).IsRunning());
    // A 1-step fade: the transparent start, then the colour (the slot's own redraw may have
    // taken the first frame).
    for (int frame = 0; frame < 3 && EQSpectrumTestAccess::GetFilterFade(eq, 1).IsRunning();
         ++frame)
    {
        pixels = Render(eq, "feedback_shown");
    }
    EXPECT_FALSE(EQSpectrumTestAccess::GetFilterFade(eq, 1).IsRunning());
    pixels = Render(eq, "feedback_shown");
    EXPECT_GT(Count(pixels, kEQSpectrumBlue), 400) << "faded in";
}

TEST_F(EQSpectrumGLTest, TheFillLiesBetweenItsTwoCurves)
{
    EQSpectrum& eq =
        BuildFeedback(std::string(kQuiet) +
                      R"(filter-color-1="#FFFF0000" filter-color-2="#FF0000FF" )"
                      R"(fill-between-filters="1,2" fill-between-filters-color="#FF00FF00")");
    std::vector<float> rising(500);
    for (size_t i = 0; i < rising.size(); ++i)
    {
        rising[i] = -20.0f + 30.0f * static_cast<float>(i) / 499.0f;
    }
    SendCurve(eq, kCurve1, std::vector<float>(500, -10.0f));
    SendCurve(eq, kCurve2, rising);
    const juce::Image pixels = Render(eq, "fill");
    ASSERT_TRUE(pixels.isValid());
    for (const int column : {50, 150, 400, 480})
    {
        SCOPED_TRACE(column);
        const float a = RowOfDb(-10.0f);
        const float b = RowOfDb(rising[static_cast<size_t>(column)]);
        const float mid = (a + b) / 2.0f;
        if (std::abs(a - b) > 6.0f)
        {
            EXPECT_TRUE(
                NearOpaque(pixels.getPixelAt(column, static_cast<int>(mid)), kEQSpectrumGreen));
        }
        EXPECT_FALSE(NearOpaque(pixels.getPixelAt(column, static_cast<int>(std::min(a, b)) - 6),
                                kEQSpectrumGreen));
        EXPECT_FALSE(NearOpaque(pixels.getPixelAt(column, static_cast<int>(std::max(a, b)) + 6),
                                kEQSpectrumGreen));
    }
    CallSlot<void(const std::string&, int)>(eq, "FillBetweenFilters", std::string("1,2"), 0);
    EXPECT_EQ(Count(Render(eq, "fill_removed"), kEQSpectrumGreen), 0);
}

TEST_F(EQSpectrumGLTest, DoubleCirclePointsAreTwoRingsIdleAndARingWithADiscWhenEdited)
{
    EQSpectrum& eq =
        BuildForceEq(std::string(kQuiet) + R"(filter-color="#FFFF0000" )"
                                           R"(filter-control-points-color="#FF00FFFF")");
    eq.ComputeEqResponse();
    ASSERT_EQ(EQSpectrumTestAccess::GetEditedBand(eq), 0);
    // Every gain at 0 dB: the points on the middle row (100), the curve on row 80.
    const juce::Image pixels = Render(eq, "double_circle");
    ASSERT_TRUE(pixels.isValid());
    const auto cyanAt = [&](const juce::Image& image, int band, int dx)
    {
        const juce::Point<float> at = PointOnScreen(eq, band);
        return NearOpaque(image.getPixelAt(juce::roundToInt(at.x) + dx, juce::roundToInt(at.y)),
                          kCyan);
    };
    // The bell, idle: rings of radius 14 and 8.
    for (const int dx : {-14, -8, 8, 14})
    {
        EXPECT_TRUE(cyanAt(pixels, 1, dx)) << dx;
    }
    for (const int dx : {-20, -11, 0, 11, 20})
    {
        EXPECT_FALSE(cyanAt(pixels, 1, dx)) << dx;
    }
    // The low shelf, edited: a ring of 20 and a disc of 8.
    for (const int dx : {-20, -6, 0, 6, 20})
    {
        EXPECT_TRUE(cyanAt(pixels, 0, dx)) << dx;
    }
    for (const int dx : {-14, -11, 11, 14})
    {
        EXPECT_FALSE(cyanAt(pixels, 0, dx)) << dx;
    }

    // The pointer over the bell draws it as the edited one.
    const juce::Point<float> bell = PointOnScreen(eq, 1);
    eq.mouseMove(EventOn(eq, bell, bell, juce::ModifierKeys()));
    const juce::Image hovered = Render(eq, "double_circle_hovered");
    for (const int dx : {-20, 0, 20})
    {
        EXPECT_TRUE(cyanAt(hovered, 1, dx)) << dx;
    }
    EXPECT_FALSE(cyanAt(hovered, 1, 14));
}

TEST_F(EQSpectrumGLTest, SimpleCirclesDarkenTheEditedPointWhileThePointerIsAway)
{
    EQSpectrum& eq = BuildSimple(std::string(kQuiet) +
                                 R"(point-style="simple-circle" filter-color="#FFFF0000" )"
                                 R"(filter-control-points-color="#FF00FFFF" )"
                                 R"(filter-control-selected-point-fill-color="#FF808080" )"
                                 R"(filter-control-selected-point-border-color="#FFFF00FF")");
    const juce::Point<float> high = PointOnScreen(eq, 0);
    const juce::Point<float> low = PointOnScreen(eq, 1);
    eq.mouseDown(EventOn(eq, high, high));
    eq.mouseUp(EventOn(eq, high, high));
    ASSERT_EQ(EQSpectrumTestAccess::GetEditedBand(eq), 0);
    const auto colourAt = [](const juce::Image& image, juce::Point<float> at, int dx)
    { return image.getPixelAt(juce::roundToInt(at.x) + dx, juce::roundToInt(at.y)); };

    juce::Image pixels = Render(eq, "simple_circle_over");
    ASSERT_TRUE(pixels.isValid());
    EXPECT_TRUE(NearOpaque(colourAt(pixels, high, 0), juce::Colour(0xFF808080u), 3)) << "over it";
    EXPECT_TRUE(NearOpaque(colourAt(pixels, high, 16), juce::Colour(0xFFFF00FFu))) << "its ring";
    // The other point: a disc of 9 in the points' colour.
    EXPECT_TRUE(NearOpaque(colourAt(pixels, low, 7), kCyan));
    EXPECT_FALSE(NearOpaque(colourAt(pixels, low, 12), kCyan));

    const juce::Point<float> away(250.0f, 180.0f);
    eq.mouseMove(EventOn(eq, away, away, juce::ModifierKeys()));
    pixels = Render(eq, "simple_circle_away");
    EXPECT_TRUE(NearOpaque(colourAt(pixels, high, 0), juce::Colour(0xFF404040u), 3))
        << "half bright";

    // The band shape: up from the bottom at the high-pass, across at 80 % of the height, down
    // at the low-pass.
    const int across = juce::roundToInt((high.x + low.x) / 2.0f);
    EXPECT_NEAR(RowIn(pixels, across, kEQSpectrumRed), high.y, 1.0f);
    EXPECT_TRUE(NearOpaque(pixels.getPixelAt(juce::roundToInt(high.x), 150), kEQSpectrumRed));
    EXPECT_TRUE(NearOpaque(pixels.getPixelAt(juce::roundToInt(low.x), 150), kEQSpectrumRed));
    EXPECT_FALSE(NearOpaque(pixels.getPixelAt(across, 150), kEQSpectrumRed));
}
} // namespace
} // namespace Kestavo::ScreensTest
