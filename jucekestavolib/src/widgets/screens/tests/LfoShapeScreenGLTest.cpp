// The LFO screen's OpenGL frame read back under the test script's Xvfb, drawn through the
// program "common/FunctionTracer": the curve and its fill, the zero line, the feedback point, the
// fade ramp, and the uniforms a frame leaves on the program.
#include "GLTestWindow.h"
#include "LfoShapeScreenFixture.h"
#include "TracerUniforms.h"
#include "easing/Easing.h"
#include "widgets/screens/LfoShapeScreenTestAccess.h"

#include <cstdlib>
#include <juce_opengl/juce_opengl.h>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::GLPoint;
using JuceKestavoLib::LfoShapeScreen;
using JuceKestavoLib::LfoShapeScreenTestAccess;

// Nanoseconds, moved only where a test adds to it: 250000000 is a quarter of a second. The value
// carries over between tests, so they check elapsed time and not the absolute reading.
int64_t gLfoClockNs = 5000000000;

// The clock takes its source as a function address, which can carry no state, so the time sits in
// a global.
int64_t LfoTestClock()
{
    return gLfoClockNs;
}

class LfoShapeScreenGLTest : public LfoShapeScreenFixture
{
protected:
    LfoShapeScreenGLTest()
    {
        // Root, window and BuildScreen's default size are all 600 x 200, so the screen's
        // coordinates are the picture's pixel coordinates.
        mRoot.setSize(600, 200);
        JuceKestavoLib::AnimationClock::SetSource(&LfoTestClock);
    }

    // The clock source is shared by the process, so it is taken back here. TearDown runs before
    // the destructor, so the window has closed by then.
    ~LfoShapeScreenGLTest() override { JuceKestavoLib::AnimationClock::SetSource(nullptr); }

    void TearDown() override { mWindow.reset(); }

    // Renders the screen's first frame in a new window. If no context comes up, the failure is
    // recorded and a null image returned, which callers can check with isValid().
    juce::Image Render(LfoShapeScreen& screen, const std::string& picture)
    {
        screen.AttachToGLContext();
        // Closes the old window first. The assignment below would otherwise create the new one
        // while the old still existed, since its right-hand side is evaluated before the old
        // object is deleted.
        mWindow.reset();
        mWindow = std::make_unique<TestSupport::GLTestWindow>(mRoot, 600, 200, &mRoot);
        mRoot.Bind(mWindow->GetContext());
        if (!mWindow->WaitForContext())
        {
            ADD_FAILURE() << mWindow->GetProblem();
            return {};
        }
        return RenderAgain(picture);
    }

    // Renders another frame in the window Render() opened, so the context and the screen's running
    // clock carry on. Render() must have succeeded before.
    juce::Image RenderAgain(const std::string& picture)
    {
        juce::Image pixels;
        // Cleared for each frame, so that a program found in an earlier frame cannot pass for one
        // found in this frame.
        mProgramFound = false;
        EXPECT_TRUE(mWindow->RenderFrame(
            [&]
            {
                pixels = mWindow->ReadPixels();
                // Uniforms can be queried only while their context is current, so they are read in
                // the frame's callback and kept in mUniforms for the checks afterwards.
                ReadBack();
            }));
        Save(pixels, picture);
        return pixels;
    }

    void ReadBack()
    {
        juce::OpenGLShaderProgram* program =
            mRoot.mRenderContext.GetShaderProgram("common/FunctionTracer");
        // Keeps a missing program apart from wrong uniform values: tests can assert this flag
        // before they trust mUniforms.
        mProgramFound = program != nullptr;
        TestSupport::ReadTracerUniforms(program, mUniforms);
    }

    /** The frame on a dark background, into VELTRANE_TEST_PICTURES when set. */
    static void Save(const juce::Image& pixels, const std::string& name)
    {
        const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
        if (folder == nullptr || !pixels.isValid())
        {
            return;
        }
        juce::Image picture(juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true);
        {
            // The inner block ends the Graphics object, and with it any pending drawing, before
            // the picture is encoded.
            juce::Graphics g(picture);
            g.fillAll(juce::Colour(0xFF101418u));
            g.drawImageAt(pixels, 0, 0);
        }
        juce::File file = juce::File(folder).getChildFile("lfoscreen_" + name + ".png");
        // A juce::FileOutputStream appends to an existing file, so the picture of an earlier run
        // has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }

    /** Lit pixels (alpha above 32) in the rows (from the top) y0 .. y1 - 1 of the columns. */
    static int Lit(const juce::Image& pixels, int x0, int x1, int y0, int y1)
    {
        int lit = 0;
        for (int y = y0; y < y1; ++y)
        {
            for (int x = x0; x < x1; ++x)
            {
                lit += pixels.getPixelAt(x, y).getAlpha() > 32 ? 1 : 0;
            }
        }
        return lit;
    }

    /** The reddest of the rows y0 .. y1 - 1 (from the top) in column x. */
    static int MaxRed(const juce::Image& pixels, int x, int y0, int y1)
    {
        // Taking the maximum over a few rows finds a thin line without fixing its exact row. An
        // empty range gives 0.
        int red = 0;
        for (int y = y0; y < y1; ++y)
        {
            red = std::max(red, static_cast<int>(pixels.getPixelAt(x, y).getRed()));
        }
        return red;
    }

    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
    // Values of the last frame rendered; each RenderAgain() overwrites them.
    TestSupport::TracerUniforms mUniforms;
    bool mProgramFound = false;
};

// Curve and zero line are told apart by channel: the curve is pure green, and the zero line takes
// the red border colour. The trailing space lets further attributes be appended directly.
constexpr const char* kLfoGreen = R"(fg-color="#FF00FF00" border-color="#FFFF0000" )";

TEST_F(LfoShapeScreenGLTest, ARampIsDrawnAsARisingCurveWithItsZeroLine)
{
    LfoShapeScreen& screen = BuildScreen(std::string(kLfoGreen) +
                                         R"(waveforms="Ramp" draw-glow="0" line-thickness="4")");
    const juce::Image pixels = Render(screen, "ramp");
    ASSERT_TRUE(pixels.isValid());
    ASSERT_TRUE(mProgramFound) << "the tracer program compiled";
    // The ramp rises from the band's bottom (y 180 from the top) to its top (20): the curve's
    // greenest row in a column follows it.
    for (const int x : {60, 150, 450, 540})
    {
        SCOPED_TRACE(x);
        // Heights count from the bottom and rows from the top, hence the 200 minus. At x 150 the
        // curve is 20 + 160 x 0.25 = 60 up, so row 140 is expected.
        const float expectedY = 200.0f - (20.0f + 160.0f * static_cast<float>(x) / 600.0f);
        int best = -1;
        int bestGreen = -1;
        for (int y = 0; y < 200; ++y)
        {
            const juce::Colour c = pixels.getPixelAt(x, y);
            const int weight = c.getGreen() * c.getAlpha();
            // Pixels with much red belong to the zero line and are left out. Of equally green rows
            // the topmost wins, so the result may lie at the line's upper edge, which the
            // tolerance of 4 allows for.
            if (weight > bestGreen && c.getRed() < 64)
            {
                bestGreen = weight;
                best = y;
            }
        }
        EXPECT_NEAR(best, expectedY, 4.0f);
    }
    // The zero line in the border colour at alpha 0.8 across the middle.
    const juce::Colour zero = pixels.getPixelAt(20, 99);
    // The colour 0xCCFF0000 has alpha 204, which is 0.8 x 255. Row 99 is next to the middle of the
    // 200 rows.
    EXPECT_GT(zero.getRed(), 150) << zero.toDisplayString(true);
    EXPECT_EQ(LfoShapeScreenTestAccess::GetZeroLineColour(screen), juce::Colour(0xCCFF0000u));
}

TEST_F(LfoShapeScreenGLTest, TheUniformsOfAFrame)
{
    LfoShapeScreen& screen =
        BuildScreen(std::string(kLfoGreen) + R"(feedback-color="#80336699" feedback-width="-1")");
    // With a feedback-width of -1 the width follows the phase: 0.25 x 600 = 150, the value
    // expected below for the width and for both X uniforms.
    SetRole(screen, LfoShapeScreen::kPhaseFeedback, 0.25f);
    Render(screen, "uniforms");
    ASSERT_TRUE(mProgramFound);
    const float scale = screen.GetRenderScale();
    const TestSupport::TracerUniforms& u = mUniforms;
    EXPECT_EQ(LfoShapeScreenTestAccess::GetElapsedSeconds(screen), 0.0f)
        << "the first frame starts the clock";
    EXPECT_EQ(u.mLooped, 1);
    EXPECT_EQ(u.mThickness, 3.0f * scale);
    EXPECT_EQ(u.mGlowSize, 6.0f * scale);
    EXPECT_EQ(u.mFillUnderCurve, 1);
    EXPECT_EQ(u.mAlphaFill, 1);
    EXPECT_EQ(u.mBipolar, 1);
    EXPECT_NEAR(u.mColour[1], 1.0f, 1e-6f);
    EXPECT_NEAR(u.mColour[3], 1.0f, 1e-6f);
    EXPECT_EQ(u.mCurveFeedback, 0) << "point feedback";
    EXPECT_EQ(u.mFillFeedback, 0);
    EXPECT_EQ(u.mFeedbackWidth, 150.0f) << "a quarter of the width";
    EXPECT_EQ(u.mFeedbackX0, 150.0f);
    EXPECT_EQ(u.mFeedbackX1, 150.0f);
    // The attribute is written alpha first, as 80 33 66 99, while the uniform holds red first and
    // alpha last.
    EXPECT_NEAR(u.mFeedbackColour[0], 0x33 / 255.0f, 1e-6f);
    EXPECT_NEAR(u.mFeedbackColour[3], 0x80 / 255.0f, 1e-6f);
    EXPECT_EQ(u.mFeedbackType, 0);
    EXPECT_EQ(u.mStereo, 0);
    EXPECT_EQ(u.mMarginBottom, 20.0f);

    // The test clock stands still between frames, so the next frame sees precisely this quarter of
    // a second.
    gLfoClockNs += 250000000;
    RenderAgain("uniforms2");
    EXPECT_NEAR(LfoShapeScreenTestAccess::GetElapsedSeconds(screen), 0.25f, 1e-6f);

    LfoShapeScreen& other = BuildScreen(std::string(kLfoGreen) +
                                        R"(draw-glow="0" unipolar="1" feedback-width="10"
                                           feedback-type="smooth-scanner")");
    SetRole(other, LfoShapeScreen::kPhaseFeedback, 0.5f);
    Render(other, "uniforms3");
    EXPECT_EQ(mUniforms.mGlowSize, 0.0f);
    EXPECT_EQ(mUniforms.mBipolar, 0);
    // A scanner type switches on feedback for the curve and the fill, which point feedback left
    // off above.
    EXPECT_EQ(mUniforms.mCurveFeedback, 1);
    EXPECT_EQ(mUniforms.mFillFeedback, 1);
    EXPECT_EQ(mUniforms.mFeedbackType, 0);
    // A positive feedback-width is a fixed size multiplied by the render scale and independent of
    // the phase. The phase still sets the position: 0.5 x 600 = 300.
    EXPECT_EQ(mUniforms.mFeedbackWidth, 10.0f * scale);
    EXPECT_EQ(mUniforms.mFeedbackX0, 300.0f);
}

TEST_F(LfoShapeScreenGLTest, PureSampleAndHoldWithoutDrawSnhDrawsOnlyLinePointAndFade)
{
    // The list holds just SampleAndHold, so its weight is 1, and draw-snh="0" then leaves no curve
    // to draw.
    LfoShapeScreen& screen =
        BuildScreen(std::string(kLfoGreen) +
                    R"(waveforms="SampleAndHold" draw-snh="0" fade-color="#400000FF")");
    SetRole(screen, LfoShapeScreen::kPhaseFeedback, 0.5f);
    SetRole(screen, LfoShapeScreen::kValueFeedback, 0.75f);
    const juce::Image pixels = Render(screen, "snh");
    ASSERT_TRUE(pixels.isValid());
    EXPECT_EQ(LfoShapeScreenTestAccess::GetSampleAndHoldWeight(screen), 1.0f);
    // The point: ((2 x 0.75 - 1) x 160 + 200) / 2 = 140 up, at x 300.
    GLPoint point;
    ASSERT_TRUE(LfoShapeScreenTestAccess::GetPointPosition(screen, point));
    EXPECT_EQ(point.x, 300.0f);
    EXPECT_EQ(point.y, 140.0f);
    // A height of 140 from the bottom is row 60 from the top.
    EXPECT_TRUE(Near(pixels.getPixelAt(300, 60), juce::Colour(0xFF00FF00u)))
        << pixels.getPixelAt(300, 60).toDisplayString(true);
    // No curve: away from the point and the zero line nothing green is lit.
    int green = 0;
    for (int y = 0; y < 200; ++y)
    {
        for (int x = 0; x < 600; x += 3)
        {
            // A square of 10 pixels around the point is left out, since the point itself is green.
            // Every third column is enough to hit a curve running across the screen.
            const bool nearPoint = std::abs(x - 300) <= 10 && std::abs(y - 60) <= 10;
            green += !nearPoint && pixels.getPixelAt(x, y).getGreen() > 32 ? 1 : 0;
        }
    }
    EXPECT_EQ(green, 0);
    EXPECT_GT(MaxRed(pixels, 20, 97, 103), 150) << "the zero line is drawn";

    // The fade ramp over it, value 0: the whole screen.
    mModel.Parameter(Id(LfoShapeScreen::kFade)).mValue = 0.0f;
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(screen.GetSlot("DisplayFadeCurve", entry));
    boost::any_cast<std::function<void()>>(entry.value)();
    const juce::Image faded = RenderAgain("snh_fade");
    // The fade colour's alpha is 0x40 = 64, so the blue is faint and the threshold low. Two
    // opposite corners stand for the whole area.
    EXPECT_GT(faded.getPixelAt(5, 5).getBlue(), 32) << faded.getPixelAt(5, 5).toDisplayString(true);
    EXPECT_GT(faded.getPixelAt(595, 195).getBlue(), 32);
}

TEST_F(LfoShapeScreenGLTest, TheFadeRampAtOneCoversTheLowerRightTriangle)
{
    // The transparent foreground keeps the curve out of the picture, so blue can come only from
    // the fade ramp.
    LfoShapeScreen& screen =
        BuildScreen(R"(waveforms="Square" fg-color="#00000000" fade-color="#FF0000FF")");
    mModel.Parameter(Id(LfoShapeScreen::kFade)).mValue = 1.0f;
    // Setting 1 selects the last of the three items, Fade, and the screen then reads that
    // parameter's current value. Fade is therefore written to the model first.
    SetRole(screen, LfoShapeScreen::kSetting, 1.0f);
    ASSERT_EQ(LfoShapeScreenTestAccess::GetSettingValue(screen, 2), 1.0f);
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(screen.GetSlot("DisplayFadeCurve", entry));
    boost::any_cast<std::function<void()>>(entry.value)();
    const juce::Image pixels = Render(screen, "fade1");
    ASSERT_TRUE(pixels.isValid());
    EXPECT_GT(pixels.getPixelAt(580, 180).getBlue(), 200) << "lower right";
    EXPECT_EQ(pixels.getPixelAt(20, 20).getBlue(), 0) << "upper left";

    ASSERT_TRUE(screen.GetSlot("HideFadeCurve", entry));
    boost::any_cast<std::function<void()>>(entry.value)();
    EXPECT_FALSE(LfoShapeScreenTestAccess::IsFadeCurveShown(screen));
    // The same window draws again, so the missing blue comes from the slot and not from a new
    // context.
    const juce::Image hidden = RenderAgain("fade_hidden");
    EXPECT_EQ(hidden.getPixelAt(580, 180).getBlue(), 0);
}

TEST_F(LfoShapeScreenGLTest, UnipolarPutsTheZeroLineBelowTheBandAndThePointOnIt)
{
    LfoShapeScreen& screen =
        BuildScreen(std::string(kLfoGreen) + R"(waveforms="SampleAndHold" unipolar="1")");
    SetRole(screen, LfoShapeScreen::kPhaseFeedback, 0.5f);
    const float scale = screen.GetRenderScale();
    // Unipolar maps the upper half of the value range onto the band: 20 + 160 x (2 x value - 1)
    // gives 20 for 0.5 and 180 for 1.
    for (const auto& [value, y] : {std::pair{0.5f, 20.0f}, std::pair{1.0f, 180.0f}})
    {
        SetRole(screen, LfoShapeScreen::kValueFeedback, value);
        screen.RebuildComposite();
        GLPoint point;
        ASSERT_TRUE(LfoShapeScreenTestAccess::GetPointPosition(screen, point));
        EXPECT_EQ(point.y, y) << value;
    }
    const juce::Image pixels = Render(screen, "unipolar");
    ASSERT_TRUE(pixels.isValid());
    // The zero line at y = 20 - 3 x scale from the bottom: row 200 - 17 from the top.
    const int row = 200 - static_cast<int>(20.0f - 3.0f * scale) - 1;
    // At a render scale of 1 the row is 200 - 17 - 1 = 182. One row on either side allows for
    // rounding.
    EXPECT_GT(MaxRed(pixels, 5, row - 1, row + 2), 150) << row;
    // Mid height is where a bipolar screen has its zero line.
    EXPECT_LT(MaxRed(pixels, 5, 97, 103), 32) << "not at mid height";
}

TEST_F(LfoShapeScreenGLTest, ThePointNeedsPointFeedbackAPhaseAndAWidth)
{
    LfoShapeScreen& screen =
        BuildScreen(std::string(kLfoGreen) + R"(feedback-type="vertical-bar")");
    SetRole(screen, LfoShapeScreen::kPhaseFeedback, 0.5f);
    screen.RebuildComposite();
    GLPoint point;
    EXPECT_FALSE(LfoShapeScreenTestAccess::GetPointPosition(screen, point)) << "not point feedback";

    // Point feedback is the default type and the width is 600, so the phase is what is lacking
    // here.
    LfoShapeScreen& still = BuildScreen(kLfoGreen);
    still.RebuildComposite();
    EXPECT_FALSE(LfoShapeScreenTestAccess::GetPointPosition(still, point)) << "phase feedback 0";

    LfoShapeScreen& narrow = BuildScreen(kLfoGreen);
    SetRole(narrow, LfoShapeScreen::kPhaseFeedback, 0.5f);
    // Type and phase are both in order here, which leaves the width as the missing condition. The
    // frame is really rendered, so drawing has to cope with an empty composite too.
    narrow.setSize(0, 200);
    const juce::Image pixels = Render(narrow, "zero_width");
    EXPECT_FALSE(LfoShapeScreenTestAccess::GetPointPosition(narrow, point)) << "zero width";
    EXPECT_TRUE(LfoShapeScreenTestAccess::GetComposite(narrow).empty());
}
} // namespace
} // namespace Kestavo::ScreensTest
