/*
 * Draws shapes, shades, bands and glows into a real OpenGL window and checks the pixels, OpenGL
 * state and log lines they leave. The fixture builds a window for a test and takes it down
 * afterwards. Draw prepares a known projection and an empty frame buffer, runs the test's callback
 * and reads the pixels back before the frame ends, while tests that need no pixels call
 * RenderFrame directly. OpenGL calls belong inside those callbacks; the expectations run after the
 * frame has returned, on values the callbacks stored by reference.
 */
#include "widgets/filterScreen/GLDrawing.h"

#include "GLTestWindow.h"
#include "LogCapture.h"
#include "PathTools.h"
#include "Resources.h"
#include "TempFolder.h"
#include "graphics/GLRenderContext.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using namespace juce::gl;

namespace
{
constexpr int kDrawingWidth = 120;
constexpr int kDrawingHeight = 100;
const juce::Colour kDrawingRed(0xFFFF0000u);

// The leading space lets the text follow another message directly; with alpha included,
// kDrawingRed prints as " FFFF0000".
std::string Hex(juce::Colour colour)
{
    return " " + colour.toDisplayString(true).toStdString();
}

/** Real OpenGL under the test display; a missing context fails the test. */
class GLDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Static because setenv is told not to overwrite: the first path set stays for the whole
        // process, so the folder has to outlive the single test. A value already in the
        // environment wins as well.
        static TestSupport::TempFolder dataRoot;
        setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
        Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BINARY_DIR) +
                                                     "/resources/");
        // Content, window, viewport and projection share one size, so a drawing unit is one pixel.
        mContent.setBounds(0, 0, kDrawingWidth, kDrawingHeight);
        mWindow =
            std::make_unique<TestSupport::GLTestWindow>(mContent, kDrawingWidth, kDrawingHeight);
        // A fatal failure here makes GoogleTest skip the test body, so tests can use mWindow
        // without a check.
        ASSERT_TRUE(mWindow->WaitForContext()) << mWindow->GetProblem();
    }

    void TearDown() override { mWindow.reset(); }

    /** Runs `draw` in a frame with a top-left pixel projection and a cleared frame buffer, and
        gives the pixels it left. */
    juce::Image Draw(const std::function<void()>& draw)
    {
        // Stays a null image if no frame runs. Its pixels then read as transparent, which the
        // alpha 0 checks would accept, so the expectation on `rendered` has to report the failure.
        juce::Image pixels;
        const bool rendered = mWindow->RenderFrame(
            [&]
            {
                glViewport(0, 0, kDrawingWidth, kDrawingHeight);
                // OpenGL state lasts from frame to frame, and a test may draw several times. A
                // leftover scissor rectangle would also limit glClear.
                glDisable(GL_SCISSOR_TEST);
                glDisable(GL_BLEND);
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                // Bottom is the height and top is 0, so y grows downwards: y = 0 maps to +1, y =
                // 20 to 0.6 and y = 100 to -1.
                glOrtho(0.0, kDrawingWidth, kDrawingHeight, 0.0, -1.0, 1.0);
                // Clearing to alpha 0 makes untouched pixels recognisable: the tests read alpha 0
                // as "nothing was drawn here".
                glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                draw();
                pixels = mWindow->ReadPixels();
            });
        EXPECT_TRUE(rendered) << "no frame was rendered";
        return pixels;
    }

    // Declaration order matters: JUCE starts before the component and the window exist and shuts
    // down after both are gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    juce::Component mContent;
    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
};
} // namespace

TEST_F(GLDrawingTest, TheContextHasAStencilBuffer)
{
    // Without a stencil buffer OpenGL lets the stencil test pass everywhere, and a masked fill
    // would spread over its whole covering rectangle.
    EXPECT_GE(mWindow->GetStencilBits(), 8) << mWindow->GetVersionText();
}

TEST_F(GLDrawingTest, AConcaveShapeFillsThroughTheStencil)
{
    // An L: its notch (upper right of the bounding box) stays empty.
    const std::vector<float> outline{10, 10, 30, 10, 30, 40, 60, 40, 60, 60, 10, 60};
    const juce::Image pixels = Draw(
        [&]
        {
            // The outline is a flat list of x, y pairs, here six corners. The callback paints the
            // entire drawing, so the outline alone decides which pixels turn red.
            StencilFill(outline,
                        [] {
                            FillRectangle({0, 0, kDrawingWidth, kDrawingHeight}, kDrawingRed);
                        });
        });
    // (20, 20) lies in the upright bar and (50, 50) in the foot. (50, 20) is inside the bounding
    // box but in the notch, and (80, 50) is outside the box.
    EXPECT_EQ(pixels.getPixelAt(20, 20), kDrawingRed);
    EXPECT_EQ(pixels.getPixelAt(50, 50), kDrawingRed);
    EXPECT_EQ(pixels.getPixelAt(50, 20).getAlpha(), 0) << "the notch";
    EXPECT_EQ(pixels.getPixelAt(80, 50).getAlpha(), 0);
    // Preset to GL_TRUE so that a frame which never runs fails the check instead of passing it.
    GLboolean stencil = GL_TRUE;
    mWindow->RenderFrame([&] { stencil = glIsEnabled(GL_STENCIL_TEST); });
    EXPECT_EQ(stencil, GL_FALSE) << "the stencil test is left off";
}

TEST_F(GLDrawingTest, RingsEllipsesAndShades)
{
    const juce::Image pixels = Draw(
        [&]
        {
            // Radius 20 and width 4 cover the radii 18 to 22, so (40, 60) and (60, 40) sit near
            // the middle of the line.
            DrawRing({40, 40}, 20, 20, kDrawingRed, 4);
            FillEllipse({100, 20}, 8, 8, juce::Colours::lime);
        });
    EXPECT_EQ(pixels.getPixelAt(40, 60), kDrawingRed) << "the ring starts at (cx, cy + r)";
    EXPECT_EQ(pixels.getPixelAt(60, 40), kDrawingRed);
    EXPECT_EQ(pixels.getPixelAt(40, 40).getAlpha(), 0) << "hollow";
    EXPECT_EQ(pixels.getPixelAt(100, 20), juce::Colours::lime);

    const juce::Image shaded = Draw(
        [&]
        {
            // Draw switches blending off, so it is enabled in the callback. The separate alpha
            // factors keep an opaque target opaque: a shade of alpha 0.5 over alpha 1 gives 0.5 +
            // 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            FillRectangle({0, 0, kDrawingWidth, kDrawingHeight}, juce::Colours::white);
            DrawInnerShade(kDrawingWidth, kDrawingHeight, 20, 20);
        });
    EXPECT_LT(shaded.getPixelAt(0, 50).getRed(), 120)
        << "dark on the edge" << Hex(shaded.getPixelAt(0, 50));
    // The middle is at least 50 pixels from the edges, well beyond the 20 passed for the shade.
    EXPECT_EQ(shaded.getPixelAt(60, 50).getRed(), 255) << "untouched inside";
}

TEST_F(GLDrawingTest, AQuadBandFillsBetweenItsPolylinesWithEachLinesColour)
{
    // An upper line at y = 20 in red and a lower one at y = 60 in blue, both from x = 10 to 110.
    const std::vector<GLPoint> upper{{10, 20}, {60, 20}, {110, 20}};
    const std::vector<GLPoint> lower{{10, 60}, {60, 60}, {110, 60}};
    const juce::Colour blue(0xFF0000FFu);
    const juce::Image pixels = Draw([&] { DrawQuadBand(upper, kDrawingRed, lower, blue); });
    // x = 35 falls in the first quad and x = 85 in the second. Row 22 has its centre at 22.5, a
    // 2.5 / 40 share of the way down, so red is about 239 and blue about 16.
    const juce::Colour nearUpper = pixels.getPixelAt(35, 22);
    const juce::Colour nearLower = pixels.getPixelAt(85, 58);
    EXPECT_GT(nearUpper.getRed(), 200) << Hex(nearUpper);
    EXPECT_LT(nearUpper.getBlue(), 50) << Hex(nearUpper);
    EXPECT_GT(nearLower.getBlue(), 200) << Hex(nearLower);
    EXPECT_LT(nearLower.getRed(), 50) << Hex(nearLower);
    EXPECT_EQ(pixels.getPixelAt(60, 10).getAlpha(), 0) << "nothing above the band";
    EXPECT_EQ(pixels.getPixelAt(60, 70).getAlpha(), 0) << "nothing below it";
    EXPECT_EQ(pixels.getPixelAt(5, 40).getAlpha(), 0) << "nor before its first point";

    // Polylines of unequal or too few points draw nothing.
    for (const auto& [a, b] :
         {std::pair{upper, std::vector<GLPoint>{{10, 60}, {110, 60}}},
          std::pair{std::vector<GLPoint>{{10, 20}}, std::vector<GLPoint>{{10, 60}}}})
    {
        // The pairs are three points against two, then one against one: equal in number but too
        // few for a quad.
        const juce::Image none = Draw([&] { DrawQuadBand(a, kDrawingRed, b, blue); });
        EXPECT_EQ(none.getPixelAt(60, 40).getAlpha(), 0);
    }
}

TEST_F(GLDrawingTest, APolylineBandLiesOutsideAClockwiseOutline)
{
    // A clockwise square (y grows downwards) from (30, 30) to (90, 70), closed.
    const std::vector<GLPoint> square{{30, 70}, {30, 30}, {90, 30}, {90, 70}, {30, 70}};
    const juce::Image pixels = Draw([&] { DrawPolylineBand(square, kDrawingRed, kDrawingRed); });
    // One sample per side. A band 3 wide outside the square covers x 27 to 30 and 90 to 93, and y
    // 27 to 30 and 70 to 73.
    for (const auto& [x, y] :
         {std::pair{28, 50}, std::pair{60, 28}, std::pair{91, 50}, std::pair{60, 71}})
    {
        const juce::Colour band = pixels.getPixelAt(x, y);
        EXPECT_GT(band.getRed(), 200) << x << ", " << y << Hex(band);
    }
    EXPECT_EQ(pixels.getPixelAt(60, 50).getAlpha(), 0) << "nothing inside";
    EXPECT_EQ(pixels.getPixelAt(60, 24).getAlpha(), 0) << "3 pixels wide";

    const juce::Image none = Draw(
        [&] {
            // This is the square's left side alone, so (28, 50) would be red if two points were
            // enough.
            DrawPolylineBand({{30, 70}, {30, 30}}, kDrawingRed, kDrawingRed);
        });
    EXPECT_EQ(none.getPixelAt(28, 50).getAlpha(), 0) << "fewer than 3 points draw nothing";
}

TEST_F(GLDrawingTest, PendingErrorsAreLoggedWithTheirNames)
{
    TestSupport::LogCapture capture;
    mWindow->RenderFrame(
        []
        {
            // A negative width raises GL_INVALID_VALUE, which is 1281.
            glLineWidth(-1.0f);
            CheckGLError("GLDrawingTest.cpp", 1);
            GLuint frameBuffer = 0;
            glGenFramebuffers(1, &frameBuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
            // A new frame buffer without attachments is incomplete, so clearing it raises error
            // 1286, for which GetGLErrorName has no name.
            glClear(GL_COLOR_BUFFER_BIT);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &frameBuffer);
            CheckGLError("GLDrawingTest.cpp", 2);
            // No OpenGL call lies between this check and the previous one, so a log line for 3
            // would mean that the previous check left an error in the queue.
            CheckGLError("GLDrawingTest.cpp", 3);
        });
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Warning,
                                 "[OpenGL Error] 1281: GL_INVALID_VALUE at GLDrawingTest.cpp: 1"))
        << capture.Dump();
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Warning,
                                 "[OpenGL Error] 1286: Unknown error at GLDrawingTest.cpp: 2"))
        << capture.Dump();
    EXPECT_FALSE(capture.Contains("GLDrawingTest.cpp: 3")) << "nothing left pending";
}

TEST_F(GLDrawingTest, ShaderProgramsCompileOnceAndTheDefaultIsTheFixedPipeline)
{
    GLRenderContext context;
    context.SetOpenGLContext(&mWindow->GetContext());
    TestSupport::LogCapture capture;
    // No program query answers -1, so a frame that did not run fails the expectations below.
    GLint first = -1;
    GLint second = -1;
    GLint fixed = -1;
    mWindow->RenderFrame(
        [&]
        {
            context.UseShaderProgram("common/ConvoBlurX");
            glGetIntegerv(GL_CURRENT_PROGRAM, &first);
            // Behind the context's back: a second call for the same name makes no OpenGL call.
            glUseProgram(0);
            context.UseShaderProgram("common/ConvoBlurX");
            glGetIntegerv(GL_CURRENT_PROGRAM, &second);
            // Makes a real program current again. After the glUseProgram(0) above,
            // "common/Default" would read back 0 even if it did nothing.
            context.UseShaderProgram("common/ConvoBlurY");
            context.UseShaderProgram("common/Default");
            glGetIntegerv(GL_CURRENT_PROGRAM, &fixed);
            context.UseShaderProgram("common/Missing");
            context.UseShaderProgram("common/Default");
            // Deleting programs needs the current context, hence inside the frame.
            context.ReleaseShaderPrograms();
        });
    EXPECT_GT(first, 0) << capture.Dump();
    EXPECT_EQ(second, 0);
    EXPECT_EQ(fixed, 0);
    EXPECT_FALSE(capture.Contains("gui", LogLevel::Error, "ConvoBlur"))
        << "both blur programs compile and link\n"
        << capture.Dump();
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "shader program common/Missing failed"));
}

TEST_F(GLDrawingTest, AGlowSpreadsAroundItsContentAndKeepsItsBuffers)
{
    GLRenderContext context;
    context.SetOpenGLContext(&mWindow->GetContext());
    GlowState glow;
    glow.mSigma = 4.0f;
    glow.mMultiplier = 1.0f;
    const juce::Rectangle<float> bounds(10, 10, 80, 80);
    // The content is drawn in a space where the bounds span -1 to 1: 0.25 * 40 = 10 pixels to
    // either side of the centre (50, 50).
    const auto square = [] { FillRectangle({-0.25f, -0.25f, 0.5f, 0.5f}, juce::Colours::white); };
    juce::OpenGLFrameBuffer* firstBuffer = nullptr;
    const juce::Image pixels = Draw(
        [&]
        {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            RenderGlowBlurPass(glow, &context, bounds, square);
            // Kept for comparison only and never dereferenced; the glow state owns the buffer.
            firstBuffer = glow.mFirst.get();
            RenderGlowBlurPass(glow, &context, bounds, square);
        });
    ASSERT_NE(firstBuffer, nullptr);
    EXPECT_EQ(glow.mFirst.get(), firstBuffer) << "same size: the buffers stay";
    EXPECT_GT(pixels.getPixelAt(50, 50).getAlpha(), 200) << "the content itself";
    // The content covers (40, 40)-(60, 60); 3 pixels beyond its edge the blur still shows.
    const int spread = pixels.getPixelAt(50, 37).getAlpha();
    EXPECT_GT(spread, 10);
    EXPECT_LT(spread, 200);
    EXPECT_GT(pixels.getPixelAt(37, 50).getAlpha(), 10) << "in both directions";
    EXPECT_EQ(pixels.getPixelAt(50, 5).getAlpha(), 0) << "nothing outside the bounds";

    mWindow->RenderFrame(
        [&]
        {
            // The odd width is a marker: if the call without a context did any work, mLastBounds
            // would go back to 80. 80.5 is exact in a float, so comparing with == is sound.
            RenderGlowBlurPass(glow, &context, bounds.withWidth(80.5f), square);
            RenderGlowBlurPass(glow, nullptr, bounds, square);
        });
    EXPECT_EQ(glow.mLastBounds.getWidth(), 80.5f) << "no render context: nothing happens";
    mWindow->RenderFrame(
        [&]
        {
            // The buffers and programs are OpenGL objects, so they are released while the context
            // is current, before `glow` and `context` leave scope outside a frame.
            glow.mFirst.reset();
            glow.mSecond.reset();
            context.ReleaseShaderPrograms();
        });
}
