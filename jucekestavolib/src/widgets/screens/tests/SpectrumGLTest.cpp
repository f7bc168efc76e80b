// The spectrum's OpenGL frame read back under the test script's Xvfb: grid, curve and fills of
// each display mode for a 999.02 Hz sine fed through a real feedback stream.
#include "GLTestWindow.h"
#include "ScreenBuildFixture.h"
#include "widgets/screens/SpectrumTestAccess.h"

#include <cstdlib>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::Spectrum;
using JuceKestavoLib::SpectrumTestAccess;

constexpr float kSineHz = 341.0f * 48000.0f / 16384.0f;

/** The first row from the top holding a pixel that passes, and the mean x of those pixels; -1
    when none does. */
std::pair<int, float> TopmostRow(const juce::Image& image, bool (*test)(juce::Colour))
{
    for (int y = 0; y < image.getHeight(); ++y)
    {
        float sum = 0.0f;
        int count = 0;
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (test(image.getPixelAt(x, y)))
            {
                sum += static_cast<float>(x);
                ++count;
            }
        }
        if (count > 0)
        {
            return {y, sum / static_cast<float>(count)};
        }
    }
    return {-1, 0.0f};
}

int BottommostRow(const juce::Image& image, bool (*test)(juce::Colour))
{
    for (int y = image.getHeight() - 1; y >= 0; --y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (test(image.getPixelAt(x, y)))
            {
                return y;
            }
        }
    }
    return -1;
}

class SpectrumGLTest : public ScreenBuildFixture
{
protected:
    /**
     * A spectrum with a green curve and a red outline over 20 Hz .. 20 kHz, -160 .. +10 dB, fed
     * with the sine, then one OpenGL frame read back (the software labels are not in it).
     */
    juce::Image Render(const std::string& attributes, const std::string& picture,
                       const std::string& colour = "#FF00FF00")
    {
        Spectrum& spectrum = BuildSpectrum(
            R"(min-frequency="20" max-frequency="20000" max-db="10" spectrum-color=")" + colour +
            R"(" spectrum-outline-color="#FFFF0000" grid-color="#FF404040" )"
            R"(bold-lines-highlight-color="#FF707070" spectrum-curve-thickness="2" )" +
            attributes);
        mSpectrum = &spectrum;
        Feed(spectrum, mStreams[0], BinSine(341.0), 16384 + 6 * 8192);
        EXPECT_TRUE(SpectrumTestAccess::HasData(spectrum, 0));
        spectrum.AttachToGLContext();
        mWindow.reset();
        mWindow = std::make_unique<TestSupport::GLTestWindow>(mRoot, kWidth, kHeight, &mRoot);
        TestSupport::GLTestWindow& window = *mWindow;
        mRoot.Bind(window.GetContext());
        juce::Image pixels;
        if (!window.WaitForContext())
        {
            ADD_FAILURE() << window.GetProblem();
            return pixels;
        }
        EXPECT_TRUE(window.RenderFrame([&] { pixels = window.ReadPixels(); }));
        Save(pixels, spectrum, picture);
        return pixels;
    }

    /** The frame with the software labels over it, into VELTRANE_TEST_PICTURES when set. */
    static void Save(const juce::Image& pixels, Spectrum& spectrum, const std::string& name)
    {
        const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
        if (folder == nullptr || !pixels.isValid())
        {
            return;
        }
        juce::Image picture = pixels.createCopy();
        {
            juce::Graphics g(picture);
            spectrum.PaintSmartComponent(g);
        }
        juce::File file = juce::File(folder).getChildFile("spectrum_" + name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }

    /** The row of a level (dB) from the top, in the unflipped frame. */
    static float RowOf(float db) { return kHeight - (db + 160.0f) / 170.0f * kHeight; }

    void TearDown() override { mWindow.reset(); }

    Spectrum* mSpectrum = nullptr;
    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
};

TEST_F(SpectrumGLTest, TheCurvePeaksAtTheSinesFrequencyAndHeight)
{
    const juce::Image pixels = Render(R"(display-mode="curve")", "curve");
    ASSERT_TRUE(pixels.isValid());
    const auto [row, x] = TopmostRow(pixels, IsGreen);
    ASSERT_GE(row, 0) << "a curve";
    EXPECT_NEAR(x, mSpectrum->FrequencyToX(kSineHz), 1.0f);
    EXPECT_NEAR(static_cast<float>(row), RowOf(0.0f), 3.0f);
    // The grid: a dB line at -12 dB right of the label strip, between two frequency lines.
    const int between = static_cast<int>(
        (mSpectrum->FrequencyToX(200.0f) + mSpectrum->FrequencyToX(300.0f)) / 2.0f);
    const int line = static_cast<int>(RowOf(-12.0f));
    bool found = false;
    for (int y = line - 2; y <= line + 2; ++y)
    {
        found = found || pixels.getPixelAt(between, y) == juce::Colour(0xFF404040u);
    }
    EXPECT_TRUE(found) << "the -12 dB line";
    EXPECT_EQ(pixels.getPixelAt(between, line + 20).getAlpha(), 0) << "nothing between lines";
    // Labelled lines are two pixels wide from their position.
    const int bold = static_cast<int>(SpectrumTestAccess::GetLabelledLines(*mSpectrum)[0]) + 1;
    EXPECT_EQ(pixels.getPixelAt(bold, 150), juce::Colour(0xFF707070u)) << "the 100 Hz line";

    // On screen, the timer's tick pulls what the engine pushed.
    ASSERT_TRUE(mSpectrum->isShowing());
    const std::vector<float> block(kBlock, 0.25f);
    mStreams[0].Push(block.data(), kBlock);
    mSpectrum->timerCallback();
    EXPECT_EQ(mStreams[0].GetAvailable(), 0u);
}

TEST_F(SpectrumGLTest, FilledModesFillUnderTheCurveAndTheGradientFollowsTheLevel)
{
    struct Case
    {
        const char* mMode;
        bool mFillsUnder;
        bool mOutline;
    };

    for (const Case& row :
         {Case{"plain-curve", true, false}, Case{"curve-gradient", true, false},
          Case{"plain-curve-outlined", true, true}, Case{"gradient", true, false}})
    {
        SCOPED_TRACE(row.mMode);
        const juce::Image pixels =
            Render(std::string(R"(display-mode=")") + row.mMode + "\"", row.mMode);
        ASSERT_TRUE(pixels.isValid());
        const int peak = static_cast<int>(std::round(mSpectrum->FrequencyToX(kSineHz)));
        const int quiet = static_cast<int>(mSpectrum->FrequencyToX(300.0f));
        EXPECT_GT(pixels.getPixelAt(peak, kHeight - 10).getGreen(), 150) << "under the peak";
        if (std::string(row.mMode) == "gradient")
        {
            // Whole-height columns, their alpha the level's place in the dB range.
            EXPECT_GT(pixels.getPixelAt(peak, 3).getGreen(), 200);
            EXPECT_LT(pixels.getPixelAt(quiet, 100).getGreen(),
                      pixels.getPixelAt(peak, 100).getGreen() / 2);
            continue;
        }
        EXPECT_LT(pixels.getPixelAt(peak, static_cast<int>(RowOf(0.0f)) - 6).getGreen(), 60)
            << "above the peak";
        EXPECT_LT(pixels.getPixelAt(quiet, 40).getGreen(), 60) << "above a quiet point";
        if (std::string(row.mMode) == "curve-gradient")
        {
            EXPECT_LT(pixels.getPixelAt(quiet, kHeight - 2).getGreen(),
                      pixels.getPixelAt(peak, kHeight - 2).getGreen());
        }
        EXPECT_EQ(CountPixels(pixels, IsRed) > 0, row.mOutline) << "the outline";
    }
}

TEST_F(SpectrumGLTest, AFlippedCurveAndItsLinesHangFromTheTop)
{
    const juce::Image pixels = Render(R"(display-mode="curve" flip-curve="1")", "flipped");
    ASSERT_TRUE(pixels.isValid());
    EXPECT_NEAR(static_cast<float>(BottommostRow(pixels, IsGreen)), kHeight - RowOf(0.0f), 3.0f)
        << "the peak is the curve's lowest point";
    const int between = static_cast<int>(
        (mSpectrum->FrequencyToX(200.0f) + mSpectrum->FrequencyToX(300.0f)) / 2.0f);
    const int line = kHeight - static_cast<int>(RowOf(-12.0f));
    bool found = false;
    for (int y = line - 2; y <= line + 2; ++y)
    {
        found = found || pixels.getPixelAt(between, y) == juce::Colour(0xFF404040u);
    }
    EXPECT_TRUE(found) << "the -12 dB line near the bottom";
}

TEST_F(SpectrumGLTest, AStreamColourWithoutAlphaDrawsOnlyTheOutlinedModesOutline)
{
    for (const char* mode : {"curve", "gradient", "plain-curve", "plain-curve-outlined"})
    {
        SCOPED_TRACE(mode);
        const juce::Image pixels = Render(std::string(R"(display-mode=")") + mode + "\"",
                                          std::string("transparent_") + mode, "#0000FF00");
        ASSERT_TRUE(pixels.isValid());
        EXPECT_EQ(CountPixels(pixels, IsGreen), 0);
        EXPECT_EQ(CountPixels(pixels, IsRed) > 0, std::string(mode) == "plain-curve-outlined");
    }
}
} // namespace
} // namespace Kestavo::ScreensTest
