// The lo-fi screen's OpenGL frame read back under the test script's Xvfb: the filter curves of
// each display mode and the Nyquist bar over the spectrum's grid. With a Nyquist frequency of
// 4 kHz the pre-filter's corner lies at 1 kHz and the post-filter's at 8 kHz.
#include "GLTestWindow.h"
#include "LoFiFilterScreenFixture.h"
#include "widgets/screens/LoFiFilterScreenTestAccess.h"

#include <algorithm>
#include <cstdlib>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::LoFiFilterScreen;
using JuceKestavoLib::LoFiFilterScreenTestAccess;

/** The framebuffer's own channel values (the image keeps them premultiplied). */
juce::PixelARGB Raw(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getPixelARGB();
}

/** A pixel of the blue curves alone: no grey of the grid, no green of the bar. */
bool IsBlueOnly(juce::PixelARGB p)
{
    return p.getRed() < 30 && p.getGreen() < 30;
}

class LoFiFilterScreenGLTest : public LoFiFilterScreenFixture
{
protected:
    static constexpr const char* kLook =
        R"(grid-color="#FF404040" bold-lines-highlight-color="#FF707070" )"
        R"(nyquist-color="#FF00FF00" hover-nyquist-color="#FFFF00FF" )"
        R"(disable-nyquist-color="#FFFF0000" filter-curve-color="#FF0000FF" )";

    LoFiFilterScreen& BuildWithFilters(bool pre, bool post)
    {
        LoFiFilterScreen& screen = BuildLoFi(kLook);
        SetPlainFreq(screen, 8000.0f);
        Set(screen, kPreFreq, 0.25f);
        Set(screen, kPostFreq, 0.625f);
        Set(screen, kPreOn, pre ? 1.0f : 0.0f);
        Set(screen, kPostOn, post ? 1.0f : 0.0f);
        return screen;
    }

    juce::Image Render(LoFiFilterScreen& screen, const std::string& picture)
    {
        screen.AttachToGLContext();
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
        Save(pixels, screen, picture);
        return pixels;
    }

    /** The frame with the software labels over it, into VELTRANE_TEST_PICTURES when set. */
    static void Save(const juce::Image& pixels, LoFiFilterScreen& screen, const std::string& name)
    {
        const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
        if (folder == nullptr || !pixels.isValid())
        {
            return;
        }
        juce::Image picture = pixels.createCopy();
        {
            juce::Graphics g(picture);
            screen.PaintSmartComponent(g);
        }
        juce::File file = juce::File(folder).getChildFile("lofi_" + name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }

    /** The strongest blue of the curves' own pixels in the columns of lo .. hi Hz, in the rows
        from top to bottom (image rows, downwards). */
    static int StrongestBlue(const juce::Image& pixels, const LoFiFilterScreen& screen, float lo,
                             float hi, int top, int bottom)
    {
        int strongest = 0;
        const int x0 = static_cast<int>(std::ceil(screen.FrequencyToX(lo)));
        const int x1 = static_cast<int>(std::floor(screen.FrequencyToX(hi)));
        for (int x = x0; x <= x1; ++x)
        {
            for (int y = top; y <= bottom; ++y)
            {
                const juce::PixelARGB p = Raw(pixels, x, y);
                if (IsBlueOnly(p))
                {
                    strongest = std::max(strongest, static_cast<int>(p.getBlue()));
                }
            }
        }
        return strongest;
    }

    /** The pre-filter alone falls through the middle rows just above its 1 kHz corner. */
    static int PreFilterLine(const juce::Image& pixels, const LoFiFilterScreen& screen)
    {
        return StrongestBlue(pixels, screen, 1050.0f, 1200.0f, 100, 180);
    }

    /** The post-filter alone runs near the top between 2 and 4 kHz. */
    static int PostFilterLine(const juce::Image& pixels, const LoFiFilterScreen& screen)
    {
        return StrongestBlue(pixels, screen, 2000.0f, 4000.0f, 10, 35);
    }

    /** Columns of row y whose pixel is mostly the colour. */
    static std::vector<int> Columns(const juce::Image& pixels, int y, juce::Colour colour)
    {
        std::vector<int> columns;
        for (int x = 0; x < pixels.getWidth(); ++x)
        {
            const juce::PixelARGB p = Raw(pixels, x, y);
            const int r = p.getRed();
            const int g = p.getGreen();
            const int b = p.getBlue();
            const auto near = [](int value, int wanted)
            { return wanted == 0 ? value < 60 : value > 100; };
            if (near(r, colour.getRed()) && near(g, colour.getGreen()) &&
                near(b, colour.getBlue()) && r + g + b > 100)
            {
                columns.push_back(x);
            }
        }
        return columns;
    }

    void TearDown() override { mWindow.reset(); }

    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
};

TEST_F(LoFiFilterScreenGLTest, ThePreFilterModeDrawsItsLineAtFullAlphaOverTheHalvedPostFilter)
{
    LoFiFilterScreen& screen = BuildWithFilters(true, true);
    const juce::Image normal = Render(screen, "normal");
    ASSERT_TRUE(normal.isValid());
    CallSlot<void(const std::string&)>(screen, "SetDisplayMode", "pre-filter");
    const juce::Image emphasised = Render(screen, "pre_filter_mode");
    CallSlot<void(const std::string&)>(screen, "SetDisplayMode", "post-filter");
    const juce::Image selected = Render(screen, "post_filter_mode");

    // Mode 0 and 2: the pre-filter at a quarter of the curve's alpha (64 over black, the
    // post-filter's faint fill over it).
    for (const juce::Image* frame : {&normal, &selected})
    {
        EXPECT_GE(PreFilterLine(*frame, screen), 55);
        EXPECT_LE(PreFilterLine(*frame, screen), 110);
        EXPECT_GE(PostFilterLine(*frame, screen), 245) << "the post-filter line at full alpha";
    }
    // Mode 1: the pre-filter at full alpha drawn last; the post-filter line at half.
    EXPECT_GE(PreFilterLine(emphasised, screen), 245);
    EXPECT_GE(PostFilterLine(emphasised, screen), 115);
    EXPECT_LE(PostFilterLine(emphasised, screen), 190);
    // Where both lines cross the pre-filter's (full) blue is on top.
    const int crossing = static_cast<int>(screen.FrequencyToX(300.0f));
    const int row =
        kHeight -
        static_cast<int>(std::round(LoFiFilterScreen::CurveHeight(300.0f, 1000.0f, kHeight)));
    int top = 0;
    for (int y = row - 2; y <= row + 2; ++y)
    {
        top = std::max(top, static_cast<int>(Raw(emphasised, crossing, y).getBlue()));
    }
    EXPECT_GE(top, 245);

    // The post-filter fill: translucent under its curve near the top, nothing in the lowest
    // 15 % of the height.
    // (3.5 kHz: between two lines of the grid.)
    const int under = static_cast<int>(screen.FrequencyToX(3500.0f));
    const juce::PixelARGB fill = Raw(normal, under, 40);
    EXPECT_TRUE(IsBlueOnly(fill));
    EXPECT_GT(fill.getBlue(), 20);
    EXPECT_LT(fill.getBlue(), 60);
    EXPECT_EQ(Raw(normal, under, kHeight - 10).getBlue(), 0);
}

TEST_F(LoFiFilterScreenGLTest, WithThePreFilterOffThePostFilterLineStaysAtFullAlpha)
{
    LoFiFilterScreen& screen = BuildWithFilters(false, true);
    CallSlot<void(const std::string&)>(screen, "SetDisplayMode", "pre-filter");
    const juce::Image pixels = Render(screen, "pre_filter_mode_pre_off");
    ASSERT_TRUE(pixels.isValid());
    EXPECT_GE(PostFilterLine(pixels, screen), 245);
    EXPECT_LT(PreFilterLine(pixels, screen), 40) << "the post-filter's fill alone";
}

TEST_F(LoFiFilterScreenGLTest, TheNyquistBarShowsOnceTheSpectrumIsReadyInItsStateColour)
{
    LoFiFilterScreen& screen = BuildWithFilters(false, false);
    // The spectrum's timer would make it ready while the window opens.
    screen.stopTimer();
    const juce::Image before = Render(screen, "not_ready");
    ASSERT_TRUE(before.isValid());
    EXPECT_TRUE(Columns(before, 100, juce::Colour(0xFF00FF00u)).empty()) << "not ready yet";

    screen.timerCallback();
    ASSERT_TRUE(LoFiFilterScreenTestAccess::IsSpectrumReady(screen));
    const float x = screen.FrequencyToX(4000.0f);

    struct Case
    {
        const char* mName;
        bool mHover;
        bool mDisabled;
        juce::Colour mColour;
    };

    for (const Case& row : {Case{"nyquist", false, false, juce::Colour(0xFF00FF00u)},
                            Case{"nyquist_hover", true, false, juce::Colour(0xFFFF00FFu)},
                            Case{"nyquist_disabled", true, true, juce::Colour(0xFFFF0000u)}})
    {
        SCOPED_TRACE(row.mName);
        screen.SetForcedHover(row.mHover);
        screen.setEnabled(!row.mDisabled);
        const juce::Image pixels = Render(screen, row.mName);
        ASSERT_TRUE(pixels.isValid());
        if (!row.mHover && Columns(pixels, 100, row.mColour).empty() &&
            !Columns(pixels, 100, juce::Colour(0xFFFF00FFu)).empty())
        {
            // The display's pointer lies where the window opened (other tests share the
            // display): the frame was drawn hovered, in the hover colour.
            continue;
        }
        const std::vector<int> columns = Columns(pixels, 100, row.mColour);
        ASSERT_FALSE(columns.empty());
        EXPECT_LE(columns.size(), 3u) << "1.5 pixels wide";
        EXPECT_NEAR(static_cast<float>(columns.front() + columns.back()) / 2.0f + 0.5f, x, 1.5f);
        // The bar runs the whole height.
        EXPECT_FALSE(Columns(pixels, 2, row.mColour).empty());
        EXPECT_FALSE(Columns(pixels, kHeight - 3, row.mColour).empty());
    }
    screen.setEnabled(true);
    screen.SetForcedHover(false);

    // A wider bar at the new Nyquist frequency, in one colour whether or not the display's
    // pointer happens to lie over the window.
    Build(Element(R"(grid-color="#FF404040" bold-lines-highlight-color="#FF707070" )"
                  R"(nyquist-color="#FF00FF00" hover-nyquist-color="#FF00FF00" )"
                  R"(disable-nyquist-color="#FFFF0000" filter-curve-color="#FF0000FF" )"
                  R"(nyquist-thickness="6")"));
    auto* wide = dynamic_cast<LoFiFilterScreen*>(mBuilder->Find("L"));
    ASSERT_NE(wide, nullptr);
    wide->stopTimer();
    SetPlainFreq(*wide, 2000.0f);
    wide->timerCallback();
    const juce::Image pixels = Render(*wide, "nyquist_wide");
    const std::vector<int> columns = Columns(pixels, 100, juce::Colour(0xFF00FF00u));
    ASSERT_FALSE(columns.empty());
    EXPECT_GE(columns.size(), 5u);
    EXPECT_LE(columns.size(), 7u);
    EXPECT_NEAR(static_cast<float>(columns.front() + columns.back() + 1) / 2.0f,
                wide->FrequencyToX(1000.0f), 1.5f);
}
} // namespace
} // namespace Kestavo::ScreensTest
