// The OpenGL oscilloscope's frame read back under the test script's Xvfb, on a sine streamed by a
// thread at the engine's pace and read by the widget's real timers.
#include "widgets/displays/OpenGLOscilloscope.h"

#include "ScopeFixture.h"
#include "widgets/displays/OscilloscopeTestAccess.h"

namespace Kestavo::ScopeTest
{
namespace
{
using JuceKestavoLib::OpenGLOscilloscope;
using JuceKestavoLib::OscilloscopeTestAccess;

bool IsBand(juce::Colour c)
{
    return c.getAlpha() > 0 && c.getGreen() > c.getRed() + 40 && c.getBlue() > c.getRed();
}

bool IsCurve(juce::Colour c)
{
    return c.getAlpha() > 200 && c.getGreen() > 200 && c.getRed() < 140 && c.getBlue() > 150;
}

class OpenGLOscilloscopeTest : public ScopeFixture
{
protected:
    /** A scope at (x, y) fed with a 440 Hz sine of amplitude 0.5 until it drew three windows,
        then one frame. */
    juce::Image Render(int x, int y, int width, int height, OpenGLOscilloscope*& built)
    {
        OpenGLOscilloscope& scope = BuildScope<OpenGLOscilloscope>("opengl_oscilloscope", width,
                                                                   height, R"(zoom="1")", x, y);
        built = &scope;
        SetFrequencies(scope, {440.0f});
        if (!OpenWindow())
        {
            return {};
        }
        {
            const SineFeeder feeder(mStream, 440.0, 0.5f);
            EXPECT_TRUE(RunUntil([&] { return OscilloscopeTestAccess::GetDrawCount(scope) >= 3; }));
        }
        return RenderFrame(scope);
    }
};

TEST_F(OpenGLOscilloscopeTest, TheCurveGlowsInsideItsEnvelopeWithinTheComponent)
{
    OpenGLOscilloscope* scope = nullptr;
    const juce::Image pixels = Render(40, 30, 218, 100, scope);
    ASSERT_TRUE(pixels.isValid());
    Save(pixels, "opengl_oscilloscope_440");
    EXPECT_TRUE(scope->NeedsGLRepaint());
    EXPECT_EQ(scope->GetBlockWidth(), 14);

    // On the curve (y upwards from the bottom edge): the curve's own colour, its highest point
    // near the quarter period.
    const std::vector<float>& display = OscilloscopeTestAccess::GetDisplayValues(*scope);
    int onCurve = 0;
    for (const int column : {20, 54, 100, 163, 200})
    {
        const float up = 50.0f + 50.0f * display[static_cast<size_t>(column)];
        const int row = 30 + 100 - static_cast<int>(std::lround(up));
        const juce::Colour c = pixels.getPixelAt(40 + column, row);
        onCurve += IsCurve(c) ? 1 : 0;
        EXPECT_TRUE(IsBand(c)) << column << " " << Text(c);
    }
    EXPECT_GE(onCurve, 4);
    EXPECT_NEAR(display[54], 0.5f, 0.03f);

    // Nothing outside the component, nor beyond the envelope band: 25 (the amplitude) + 15 (its
    // band) around the centre line, rows 40 to 120 of the frame.
    for (int y = 0; y < pixels.getHeight(); ++y)
    {
        for (int x = 0; x < pixels.getWidth(); ++x)
        {
            const bool inside = x >= 40 && x < 258 && y >= 38 && y < 122;
            if (!inside)
            {
                ASSERT_EQ(pixels.getPixelAt(x, y).getAlpha(), 0) << x << ", " << y;
            }
        }
    }
    // The envelope's faint band above the peak, between the glow and its top.
    const juce::Colour faint = pixels.getPixelAt(40 + 54, 30 + 100 - 85);
    EXPECT_GT(faint.getAlpha(), 0) << Text(faint);
    EXPECT_GE(faint.getGreen(), faint.getRed()) << Text(faint);
}

TEST_F(OpenGLOscilloscopeTest, ANarrowScopeStillDrawsInBlocksOfOneColumn)
{
    OpenGLOscilloscope* scope = nullptr;
    const juce::Image pixels = Render(20, 20, 10, 60, scope);
    ASSERT_TRUE(pixels.isValid());
    EXPECT_EQ(scope->GetBlockWidth(), 1);
    int drawn = 0;
    for (int y = 20; y < 80; ++y)
    {
        for (int x = 20; x < 30; ++x)
        {
            drawn += pixels.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(drawn, 20);
}

TEST_F(OpenGLOscilloscopeTest, ItPaintsNoCurveAndNoTextInSoftware)
{
    OpenGLOscilloscope& scope =
        BuildScope<OpenGLOscilloscope>("opengl_oscilloscope", 218, 100, R"(zoom="1")");
    SetFrequencies(scope, {440.0f});
    Show();
    ASSERT_TRUE(RunUntil([&] { return OscilloscopeTestAccess::IsBound(scope); }, 5000));
    {
        const SineFeeder feeder(mStream, 440.0, 0.5f);
        ASSERT_TRUE(RunUntil([&] { return OscilloscopeTestAccess::GetDrawCount(scope) >= 2; }));
    }
    const juce::Image picture = scope.createComponentSnapshot(scope.getLocalBounds());
    for (int y = 0; y < picture.getHeight(); ++y)
    {
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            ASSERT_EQ(picture.getPixelAt(x, y).getAlpha(), 0) << x << ", " << y;
        }
    }
}
} // namespace
} // namespace Kestavo::ScopeTest
