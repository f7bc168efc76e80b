// The feedback tracer's OpenGL frame read back under the test script's Xvfb: the curve drawn by
// the shader "common/FeedbackTracer" where the history is, its glow and fill, the uniforms a frame
// sets, and a broken shader that leaves the frame empty.
#include "FeedbackTracerFixture.h"
#include "GLTestWindow.h"
#include "Resources.h"
#include "TempFolder.h"
#include "easing/Easing.h"
#include "widgets/screens/FeedbackTracerTestAccess.h"

#include <cstdlib>
#include <juce_opengl/juce_opengl.h>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::FeedbackTracer;
using JuceKestavoLib::FeedbackTracerTestAccess;

// Fake time in nanoseconds, starting at one second. It is shared by the tests in this file and is
// not put back between them, so a test may rely on differences but not on the absolute value.
int64_t gTracerClockNs = 1000000000;

// A plain function, because the clock source is installed by address. Time stands still between
// frames unless a test moves the counter, which makes the time uniform predictable.
int64_t TracerTestClock()
{
    return gTracerClockNs;
}

/** The uniforms of the tracer's program as the last frame left them. */
struct ReadUniforms
{
    // The fields start at -1, a value no test expects, so a uniform that was not read back fails
    // its check instead of passing by accident.
    float mTime = -1.0f;
    float mThickness = -1.0f;
    float mGlowSize = -1.0f;
    float mColour[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    int mBipolar = -1;
    int mWhiteRight = -1;
    int mPulse = -1;
};

class FeedbackTracerGLTest : public FeedbackTracerFixture
{
protected:
    // The source is installed before a test body builds its tracer, so the tracer's first look at
    // the clock already sees the fake time.
    FeedbackTracerGLTest() { JuceKestavoLib::AnimationClock::SetSource(&TracerTestClock); }

    // The source is set through a static call and would outlive this object, so it is taken out
    // again for whatever runs next in the process.
    ~FeedbackTracerGLTest() override { JuceKestavoLib::AnimationClock::SetSource(nullptr); }

    // The window is built on mRoot, so it is closed here, before destruction of the fixture begins
    // and while the root still exists.
    void TearDown() override { mWindow.reset(); }

    /** Opens the window on the root (a new one each time) and renders one frame. */
    juce::Image Render(FeedbackTracer& tracer, const std::string& picture)
    {
        tracer.AttachToGLContext();
        // The old window goes first: a bare assignment would construct the new one while the old
        // one still held the same root.
        mWindow.reset();
        mWindow = std::make_unique<TestSupport::GLTestWindow>(mRoot, kWidth, kHeight, &mRoot);
        // Each window has its own context, so the root is bound again every time, before the wait
        // for that context.
        mRoot.Bind(mWindow->GetContext());
        if (!mWindow->WaitForContext())
        {
            // A fatal assertion cannot be used in a function that returns a value. The failure is
            // recorded and an invalid image returned, which callers catch with isValid().
            ADD_FAILURE() << mWindow->GetProblem();
            return {};
        }
        return RenderAgain(tracer, picture);
    }

    /** One more frame in the open window; the uniforms read back into mUniforms. */
    juce::Image RenderAgain(FeedbackTracer& tracer, const std::string& picture)
    {
        // Pixels and uniforms are taken inside the frame callback, where the GL calls have their
        // context. If no frame is rendered the callback leaves nothing here and the image stays
        // invalid.
        juce::Image pixels;
        EXPECT_TRUE(mWindow->RenderFrame(
            [&]
            {
                pixels = mWindow->ReadPixels();
                ReadBack();
            }));
        Save(pixels, tracer, picture);
        return pixels;
    }

    // Needs a current GL context. When the program is absent it clears mProgramFound and leaves
    // mUniforms as they were, so check the flag before trusting the values.
    void ReadBack()
    {
        using namespace juce::gl;
        juce::OpenGLShaderProgram* program =
            mRoot.mRenderContext.GetShaderProgram("common/FeedbackTracer");
        mProgramFound = program != nullptr;
        if (program == nullptr)
        {
            return;
        }
        // Uniform values are stored in the program object, so they can be queried by its id after
        // drawing, whether or not the program is still the one in use.
        const GLuint id = program->getProgramID();
        // A name the linked program does not have gives location -1. The query then raises a GL
        // error and writes nothing, so the field keeps its earlier value.
        const auto f = [id](const char* name, float* out)
        { glGetUniformfv(id, glGetUniformLocation(id, name), out); };
        const auto i = [id](const char* name, int* out)
        { glGetUniformiv(id, glGetUniformLocation(id, name), out); };
        f("time", &mUniforms.mTime);
        f("thickness", &mUniforms.mThickness);
        f("glow_size", &mUniforms.mGlowSize);
        // The colour is a four-part uniform, so this one query fills the whole array, in the order
        // red, green, blue, alpha.
        f("color", mUniforms.mColour);
        i("bipolar", &mUniforms.mBipolar);
        i("white_right", &mUniforms.mWhiteRight);
        i("pulse", &mUniforms.mPulse);
    }

    /** The frame with the software painting over it (as JUCE shows it), into
        VELTRANE_TEST_PICTURES when set. */
    static void Save(const juce::Image& pixels, FeedbackTracer& tracer, const std::string& name)
    {
        const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
        if (folder == nullptr || !pixels.isValid())
        {
            return;
        }
        // On a dark editor background, as the tracers sit in the shipped GUI.
        juce::Image picture(juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true);
        {
            // The inner scope ends the graphics context before the picture is encoded below.
            juce::Graphics g(picture);
            g.fillAll(juce::Colour(0xFF101418u));
            g.drawImageAt(pixels, 0, 0);
            // The software painting goes on top without an offset, which lines up because the
            // fixture places the tracer at 0, 0.
            tracer.PaintSmartComponent(g);
        }
        juce::File file = juce::File(folder).getChildFile("feedbacktracer_" + name + ".png");
        // A JUCE file stream appends to an existing file, so an old picture has to be deleted or
        // the new PNG would land behind it.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }

    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
    ReadUniforms mUniforms;
    // Tells about the latest frame only, since each ReadBack sets it anew.
    bool mProgramFound = false;
};

// Half of a history of 64 at 0.75: the curve runs at mid height (rows 99 and 100 from the top)
// from x0 = 250 to the right edge.
constexpr const char* kHalfHistory = R"(feedback-color="#FF00FF00" pretty="0" line-thickness="4" )"
                                     R"(line-thickness-relative-to-width="0" )";

// The history holds 64 samples, the parameter's length in bytes, and two updates of 16 fill half
// of it. The curve therefore starts at (64 - 32) * 500 / 64 = 250.
TEST_F(FeedbackTracerGLTest, TheCurveIsTheFeedbackColourWhereTheHistoryIsAndNowhereElse)
{
    FeedbackTracer& tracer = BuildTracer(kHalfHistory);
    PushFloats(tracer, std::vector<float>(16, 0.75f));
    PushFloats(tracer, std::vector<float>(16, 0.75f));
    ASSERT_EQ(FeedbackTracerTestAccess::GetWritten(tracer), 32u);
    ASSERT_EQ(tracer.GetStartX(), 250.0f);
    const juce::Image pixels = Render(tracer, "half");
    ASSERT_TRUE(pixels.isValid());
    ASSERT_TRUE(mProgramFound) << "the shader compiled";
    // The columns keep a few pixels away from both ends of the curve, where the line's edge could
    // blend. Rows 99 and 100 touch the mid height from either side.
    for (int x = 256; x <= 490; x += 6)
    {
        SCOPED_TRACE(x);
        EXPECT_TRUE(Near(pixels.getPixelAt(x, 99), juce::Colour(0xFF00FF00u)))
            << pixels.getPixelAt(x, 99).toDisplayString(true);
        EXPECT_TRUE(Near(pixels.getPixelAt(x, 100), juce::Colour(0xFF00FF00u)));
    }
    // Stray pixels are counted over the whole frame and checked once, so a wrong frame gives one
    // failure and not thousands.
    int outside = 0;
    int left = 0;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            // Any alpha above zero counts as lit, so even a faint trace of glow or fill would be
            // noticed. Adding 0.5 below measures from the pixel's centre: row 96 is 3.5 from the
            // curve and allowed, row 95 is 4.5 away and counts as outside.
            const bool lit = pixels.getPixelAt(x, y).getAlpha() > 0;
            left += x < 250 && lit ? 1 : 0;
            // Glow 0: nothing lies more than one line width (4) from the curve.
            outside += lit && std::abs(static_cast<float>(y) + 0.5f - 100.0f) > 4.0f ? 1 : 0;
        }
    }
    EXPECT_EQ(left, 0) << "the columns left of x0 stay transparent";
    EXPECT_EQ(outside, 0);
    EXPECT_NEAR(mUniforms.mThickness, 3.2f, 1e-6f) << "max(0.8 u, 1)";
    EXPECT_EQ(mUniforms.mGlowSize, 0.0f);
    EXPECT_EQ(mUniforms.mWhiteRight, 0);

    // The colour slot: green becomes red at the next frame.
    CallTracerSlot<void(const std::string&)>(tracer, "SetFeedbackColor", std::string("ffff0000"));
    // The window stays open, so this shows that the colour is taken up by the next frame without a
    // new context or a rebuilt tracer.
    const juce::Image red = RenderAgain(tracer, "red");
    EXPECT_TRUE(Near(red.getPixelAt(300, 99), juce::Colour(0xFFFF0000u)))
        << red.getPixelAt(300, 99).toDisplayString(true);
}

TEST_F(FeedbackTracerGLTest, TheUniformsOfAFrame)
{
    FeedbackTracer& tracer =
        BuildTracer(R"(feedback-color="#80336699" glow-size="5" line-thickness="1" bipolar="1"
                       line-thickness-relative-to-width="0" pulse="1")");
    PushFloats(tracer, std::vector<float>(16, 0.5f));
    // The clock moves after the tracer is built and before its first frame, so that frame must
    // already report 0.25 seconds.
    gTracerClockNs += 250000000;
    Render(tracer, "uniforms");
    ASSERT_TRUE(mProgramFound);
    // The phase differs between tracers, so it is read from this one and not written as a number.
    EXPECT_NEAR(mUniforms.mTime, 0.25f + FeedbackTracerTestAccess::GetPhase(tracer), 1e-5f)
        << "elapsed seconds + phase";
    EXPECT_NEAR(FeedbackTracerTestAccess::GetElapsedSeconds(tracer), 0.25f, 1e-6f);
    // With a thickness of 1 the product is 0.8 and the lower bound of 1 takes over; the test
    // before has 4 and gets 3.2.
    EXPECT_EQ(mUniforms.mThickness, 1.0f) << "max(0.8 u, 1) with u = 1";
    // At a render scale of 1 this is 5 * 0.6 = 3.
    EXPECT_NEAR(mUniforms.mGlowSize, 3.0f, 1e-6f) << "render scale x glow x 0.6";
    // The attribute puts alpha first, the uniform puts it last: #80336699 arrives as 0.2, 0.4, 0.6
    // and about 0.502.
    EXPECT_NEAR(mUniforms.mColour[0], 0x33 / 255.0f, 1e-6f);
    EXPECT_NEAR(mUniforms.mColour[1], 0x66 / 255.0f, 1e-6f);
    EXPECT_NEAR(mUniforms.mColour[2], 0x99 / 255.0f, 1e-6f);
    EXPECT_NEAR(mUniforms.mColour[3], 0x80 / 255.0f, 1e-6f);
    EXPECT_EQ(mUniforms.mBipolar, 1);
    // The attributes leave "pretty" out, so this also fixes that whitening is on by default.
    EXPECT_EQ(mUniforms.mWhiteRight, 1);
    EXPECT_EQ(mUniforms.mPulse, 1);
    // The frame clock stands: further frames add nothing.
    RenderAgain(tracer, "uniforms_again");
    EXPECT_NEAR(FeedbackTracerTestAccess::GetElapsedSeconds(tracer), 0.25f, 1e-6f);
}

TEST_F(FeedbackTracerGLTest, GlowFillAndTheWhitenedNewestEnd)
{
    struct Case
    {
        const char* mAttributes;
        const char* mPicture;
    };

    const std::string common =
        R"(feedback-color="#FF00FF00" line-thickness="4" line-thickness-relative-to-width="0" )";
    juce::Image plain;
    for (const Case& row :
         {Case{R"(pretty="0")", "plain"}, Case{R"(pretty="0" glow-size="12")", "glow"},
          Case{R"(pretty="0" with-alpha="1")", "fill"},
          Case{R"(pretty="0" with-alpha="1" with-alpha-double-gradient="1")", "fill_gradient"},
          Case{R"(pretty="1")", "pretty"}})
    {
        SCOPED_TRACE(row.mPicture);
        FeedbackTracer& tracer = BuildTracer(common + row.mAttributes);
        // Four updates of 16 fill the history of 64, so the curve spans the full width and column
        // 200 lies well inside it.
        for (int update = 0; update < 4; ++update)
        {
            PushFloats(tracer, std::vector<float>(16, 0.75f));
        }
        const juce::Image pixels = Render(tracer, row.mPicture);
        ASSERT_TRUE(pixels.isValid());
        const std::string picture(row.mPicture);
        // The probes go by distance from the curve at 100: row 96 is 3.5 away, row 93 is 6.5 away,
        // rows 150 and 195 lie in the area below and row 60 lies above.
        const int near = pixels.getPixelAt(200, 96).getAlpha();
        const int far = pixels.getPixelAt(200, 93).getAlpha();
        const int under = pixels.getPixelAt(200, 150).getAlpha();
        const int low = pixels.getPixelAt(200, 195).getAlpha();
        const int above = pixels.getPixelAt(200, 60).getAlpha();
        if (picture == "plain")
        {
            plain = pixels;
            EXPECT_EQ(near, 0);
            EXPECT_EQ(under, 0);
        }
        if (picture == "glow")
        {
            EXPECT_GT(near, far) << "the glow fades away from the line";
            EXPECT_GT(far, 0);
            // A glow size of 12 reaches the shader as about 12 * 0.6 = 7.2, and row 80 is 19.5
            // from the curve.
            EXPECT_EQ(pixels.getPixelAt(200, 80).getAlpha(), 0) << "nothing past the glow";
        }
        if (picture == "fill")
        {
            // An alpha of 77 is about 0.3 of 255. The same value near the bottom shows that the
            // plain fill is even, unlike the gradient in the next case.
            EXPECT_NEAR(under, 77, 3) << "a partial alpha between the curve and the bottom";
            EXPECT_NEAR(low, 77, 3);
            EXPECT_EQ(above, 0);
        }
        if (picture == "fill_gradient")
        {
            EXPECT_GT(under, low) << "fading towards the base";
            EXPECT_EQ(above, 0);
        }
        if (picture == "pretty")
        {
            // The line colour has no red of its own, so red at row 99 measures the whitening.
            // Column 430 is near the newest samples and column 50 near the oldest.
            EXPECT_GT(pixels.getPixelAt(430, 99).getRed(), pixels.getPixelAt(50, 99).getRed() + 30)
                << "the newest end whitened";
        }
    }
}

TEST_F(FeedbackTracerGLTest, AWaveOverItsGridAsTheEditorShowsIt)
{
    FeedbackTracer& tracer = BuildTracer(
        R"(feedback-color="#FF30D0FF" glow-size="8" line-thickness="3" with-alpha="1"
           line-thickness-relative-to-width="0" horizontal-grid="16" vertical-grid="4"
           grid-color="#60FFFFFF" graduation-color="#A0FFFFFF" feedback-history-size="256")");
    // A slow wave over the upper half of the range, which the unipolar view shows.
    std::vector<float> wave(16);
    // Sixteen blocks of 16 fill the history of 256 exactly, so t runs from 0 to just under 1
    // across the width. The wave makes two periods between 0.55 and 0.95.
    for (size_t block = 0; block < 16; ++block)
    {
        for (size_t i = 0; i < wave.size(); ++i)
        {
            const double t = static_cast<double>(block * wave.size() + i) / 256.0;
            wave[i] = static_cast<float>(0.75 + 0.2 * std::sin(2.0 * M_PI * 2.0 * t));
        }
        PushFloats(tracer, wave);
    }
    ASSERT_EQ(FeedbackTracerTestAccess::GetWritten(tracer), 256u);
    // Fewer than 64 runs for 256 samples means that a run covers more than four samples on
    // average.
    EXPECT_LT(FeedbackTracerTestAccess::GetHistory(tracer).size(), 256u / 4) << "compressed";
    const juce::Image pixels = Render(tracer, "wave");
    ASSERT_TRUE(pixels.isValid());
    // The crest of the first period at a quarter of its length: value 0.95.
    const int crest = static_cast<int>(std::round(kHeight - tracer.ValueToY(0.95f)));
    int top = -1;
    // Scans down the column of the first crest (an eighth of the width, 62.5) and stops at the
    // first strong blue pixel. The thresholds are there to pass over the fainter glow and grid.
    for (int y = 0; y < kHeight && top < 0; ++y)
    {
        const juce::Colour c = pixels.getPixelAt(62, y);
        top = c.getAlpha() > 200 && c.getBlue() > 200 ? y : -1;
    }
    EXPECT_NEAR(top, crest, 3);
}

TEST_F(FeedbackTracerGLTest, ABrokenShaderDrawsNothingAndTheEditorCarriesOn)
{
    TestSupport::TempFolder folder;
    // The vertex shader is valid, so the failure comes from the undeclared name in the fragment
    // shader alone.
    folder.Write("shaders/common/FeedbackTracer/vertex.glsl",
                 "#version 120\nvoid main() { gl_Position = ftransform(); }\n");
    folder.Write("shaders/common/FeedbackTracer/fragment.glsl",
                 "#version 120\nvoid main() { gl_FragColor = undeclared; }\n");
    // Resources is one shared instance, so its folder is remembered here and put back once the
    // frame is rendered.
    const std::string previous = Resources::GetInstance().GetResourcesFolder();
    Resources::GetInstance().AddNewResourcesPath(folder.Path().string() + "/");
    FeedbackTracer& tracer = BuildTracer(kHalfHistory);
    PushFloats(tracer, std::vector<float>(16, 0.75f));
    const juce::Image pixels = Render(tracer, "broken");
    // Restored before the first assertion that could leave the function; otherwise a failure would
    // let later tests load the broken shader.
    Resources::GetInstance().SetResourcesFolder(previous);
    ASSERT_TRUE(pixels.isValid());
    int lit = 0;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            lit += pixels.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(lit, 0);
    // The image is valid and empty at once: the frame was rendered, and only the tracer's drawing
    // is absent from it.
    EXPECT_FALSE(mProgramFound);
    EXPECT_TRUE(mLog.Contains("[GLRenderContext] shader program common/FeedbackTracer failed"));
    // After the failure the context stands on the default program, so other drawing still has one
    // to use.
    EXPECT_EQ(mRoot.mRenderContext.GetCurrentProgram(), "common/Default");
}
} // namespace
} // namespace Kestavo::ScreensTest
