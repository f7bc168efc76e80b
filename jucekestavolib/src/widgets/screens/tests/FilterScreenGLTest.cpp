// The filter screen's OpenGL frame read back under the test script's Xvfb: the zero line, the
// curve at its response, the fill's fade, the edge shadows, the glow and its buffers across a
// context that closes and opens again.
#include "FilterScreenFixture.h"
#include "GLTestWindow.h"

#include <cstdlib>
#include <juce_opengl/juce_opengl.h>

namespace Kestavo::ScreensTest
{
namespace
{
class FilterScreenGLTest : public FilterScreenFixture
{
protected:
    void TearDown() override { mWindow.reset(); }

    /** Opens a window on the root (a new one each time) and renders one frame. */
    juce::Image Render(TestFilterScreen& screen, const std::string& picture)
    {
        screen.AttachToGLContext();
        mWindow.reset();
        mWindow = std::make_unique<TestSupport::GLTestWindow>(mRoot, kWidth, kHeight, &mRoot);
        mRoot.Bind(mWindow->GetContext());
        if (!mWindow->WaitForContext())
        {
            ADD_FAILURE() << mWindow->GetProblem();
            return {};
        }
        return RenderAgain(picture);
    }

    juce::Image RenderAgain(const std::string& picture)
    {
        juce::Image pixels;
        EXPECT_TRUE(mWindow->RenderFrame([&] { pixels = mWindow->ReadPixels(); }));
        Save(pixels, picture);
        return pixels;
    }

    /** Into VELTRANE_TEST_PICTURES when set, on a dark background. */
    static void Save(const juce::Image& pixels, const std::string& name)
    {
        const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
        if (folder == nullptr || !pixels.isValid())
        {
            return;
        }
        juce::Image picture(juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true);
        {
            juce::Graphics g(picture);
            g.fillAll(juce::Colour(0xFF101418u));
            g.drawImageAt(pixels, 0, 0);
        }
        juce::File file = juce::File(folder).getChildFile("filterscreen_" + name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }

    /** The image row (from the top) of a height of the screen (from the bottom). */
    static int Row(float y) { return kHeight - 1 - static_cast<int>(std::floor(y)); }

    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
};

constexpr const char* kFilterScreenColours =
    R"(fg-color="#FFFF0000" bg-color="#FF00FF00" alpha-color="#FF0000FF" line-thickness="2" )";

TEST_F(FilterScreenGLTest, ZeroLineCurveAndFill)
{
    TestFilterScreen& screen =
        BuildTest(std::string(kFilterScreenColours) + R"(dB-scale-min="-60" dB-scale-max="40")");
    // The left half a ramp from -50 to +30 dB, the right half below the range.
    screen.mResponse = [](size_t i, float) -> float
    { return i < 500 ? -50.0f + 80.0f * static_cast<float>(i) / 500.0f : -100.0f; };
    const juce::Image pixels = Render(screen, "colours");
    ASSERT_TRUE(pixels.isValid());

    // 0 dB at 0.6 H = 120: the green row just below it, where nothing else is drawn.
    for (int x = 300; x < 490; x += 10)
    {
        SCOPED_TRACE(x);
        EXPECT_EQ(pixels.getPixelAt(x, Row(119.5f)).getGreen(), 255);
        EXPECT_EQ(pixels.getPixelAt(x, Row(119.5f)).getRed(), 0);
        EXPECT_EQ(pixels.getPixelAt(x, Row(121.5f)).getAlpha(), 0);
        EXPECT_EQ(pixels.getPixelAt(x, Row(117.5f)).getAlpha(), 0);
    }
    // The curve: in each column the red pixels lie within half the line of the response.
    for (int x = 20; x < 240; x += 11)
    {
        SCOPED_TRACE(x);
        const float value = -50.0f + 80.0f * static_cast<float>(2 * x) / 500.0f;
        const float y = (value + 60.0f) / 100.0f * kHeight;
        int lowest = kHeight;
        int highest = -1;
        for (int row = 0; row < kHeight; ++row)
        {
            const juce::Colour c = pixels.getPixelAt(x, row);
            if (c.getRed() > 200 && c.getGreen() < 30 && c.getBlue() < 30)
            {
                lowest = std::min(lowest, row);
                highest = std::max(highest, row);
            }
        }
        ASSERT_LE(lowest, highest) << "a red pixel in the column";
        // Rows from the top: the topmost red row and the lowest one around kHeight - y.
        EXPECT_GE(static_cast<float>(lowest), kHeight - y - 1.0f - 2.0f);
        EXPECT_LE(static_cast<float>(highest), kHeight - y + 1.0f + 2.0f);
    }
    // The fill: blue under the curve above 0.15 H, nothing below it nor above the curve.
    const juce::Colour fill = pixels.getPixelAt(230, Row(100.0f));
    EXPECT_GT(fill.getBlue(), 0);
    EXPECT_EQ(fill.getRed(), 0);
    EXPECT_EQ(pixels.getPixelAt(230, Row(25.0f)).getAlpha(), 0);
    EXPECT_EQ(pixels.getPixelAt(230, Row(170.0f)).getAlpha(), 0);
    EXPECT_EQ(pixels.getPixelAt(400, Row(100.0f)).getAlpha(), 0);

    // "zz" is no colour: the fill follows the curve again.
    CallTextSlot(screen, "SetAlphaColor", "zz");
    const juce::Image red = RenderAgain("fill_follows_curve");
    const juce::Colour refill = red.getPixelAt(230, Row(100.0f));
    EXPECT_GT(refill.getRed(), 0);
    EXPECT_EQ(refill.getBlue(), 0);
}

TEST_F(FilterScreenGLTest, FillAlphaFadesFromTheTopEdge)
{
    struct Row2
    {
        const char* mAmount;
        int mTopAlpha;
    };

    for (const Row2& row : {Row2{"0.4", 102}, Row2{"1.5", 255}, Row2{"-0.2", 0}})
    {
        SCOPED_TRACE(row.mAmount);
        TestFilterScreen& screen = BuildTest(std::string(kFilterScreenColours) +
                                             R"(pretty-alpha-amount=")" + row.mAmount + "\"");
        // The whole curve on the top edge of the range.
        screen.mResponse = [](size_t, float) { return 60.0f; };
        const juce::Image pixels = Render(screen, std::string("alpha_") + row.mAmount);
        ASSERT_TRUE(pixels.isValid());
        const juce::Colour top = pixels.getPixelAt(250, Row(190.0f));
        const juce::Colour middle = pixels.getPixelAt(250, Row(115.0f));
        const int expectedTop = row.mTopAlpha * (190 - 30) / 170;
        EXPECT_NEAR(top.getAlpha(), expectedTop, 4) << top.toDisplayString(true);
        EXPECT_NEAR(middle.getAlpha(), row.mTopAlpha * (115 - 30) / 170, 4)
            << middle.toDisplayString(true);
        EXPECT_EQ(pixels.getPixelAt(250, Row(25.0f)).getAlpha(), 0);
        if (row.mTopAlpha > 0)
        {
            EXPECT_GT(top.getBlue(), 0);
            EXPECT_EQ(top.getRed(), 0);
        }
    }
}

TEST_F(FilterScreenGLTest, ShadowsDarkenTheEdgesAndTheGlowSurvivesAContextChange)
{
    TestFilterScreen& shaded =
        BuildTest(std::string(kFilterScreenColours) + R"(draw-shadows="true")");
    shaded.mResponse = [](size_t, float) { return -100.0f; };
    const juce::Image shadows = Render(shaded, "shadows");
    ASSERT_TRUE(shadows.isValid());
    const juce::Colour corner = shadows.getPixelAt(0, 100);
    EXPECT_NEAR(corner.getAlpha(), 153, 8) << corner.toDisplayString(true);
    EXPECT_LT(corner.getRed() + corner.getGreen() + corner.getBlue(), 10);
    EXPECT_EQ(shadows.getPixelAt(250, 100).getAlpha(), 0) << "the middle stays clear";

    TestFilterScreen& glowing = BuildTest(std::string(kFilterScreenColours) +
                                          R"(draw-glow="true" pretty-alpha-amount="0")");
    glowing.mResponse = [](size_t, float) { return -10.0f; };
    const juce::Image glow = Render(glowing, "glow");
    ASSERT_TRUE(glow.isValid());
    // The line at 0.5 H = 100 of (-80, 60) for -10 dB... (-10 + 80) / 140 = 0.5.
    const juce::Colour line = glow.getPixelAt(250, Row(100.0f));
    EXPECT_GT(line.getRed(), 200);
    const juce::Colour halo = glow.getPixelAt(250, Row(100.0f) - 8);
    EXPECT_GT(halo.getRed(), 0) << "blurred red around the line";
    EXPECT_LT(halo.getRed(), line.getRed());
    EXPECT_NE(glowing.GetGlowState().mFirst, nullptr);

    // A new window: the old context closes (buffers released), the new one makes them again.
    const juce::Image again = Render(glowing, "glow_again");
    ASSERT_TRUE(again.isValid());
    EXPECT_NE(glowing.GetGlowState().mFirst, nullptr);
    EXPECT_GT(again.getPixelAt(250, Row(100.0f) - 8).getRed(), 0);
}
} // namespace
} // namespace Kestavo::ScreensTest
