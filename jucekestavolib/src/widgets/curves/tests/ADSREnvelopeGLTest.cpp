// The ADSR envelope's OpenGL frame read back under the test script's Xvfb, drawn through the
// program "common/FunctionTracer": the background, the grid and the curve where the software
// path runs, and the uniforms a frame leaves on the program.
#include "BoundCurvesFixture.h"
#include "GLTestWindow.h"
#include "TestRootView.h"
#include "TracerUniforms.h"
#include "widgets/curves/ADSREnvelope.h"

#include <cmath>
#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>
#include <memory>

using namespace Kestavo;
using namespace Kestavo::BoundCurvesTest;
using JuceKestavoLib::ADSREnvelope;

namespace
{

// Each test builds one envelope with BuildEnvelope, then calls Render, which opens the window,
// draws a frame and fills mUniforms and mProgramFound. Those two fields describe the frame read
// last, so read them only after a render.
class ADSREnvelopeGLTest : public ::testing::Test
{
protected:
    ADSREnvelopeGLTest()
    {
        // The folder is static, so the tests of this process share it and its path stays valid
        // between them. The last argument 0 of setenv keeps a value that the test script has
        // already set.
        static TestSupport::TempFolder dataRoot;
        setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
        for (size_t i = 0; i < 14; ++i)
        {
            mParameters.AddParameter(IdOf(i), "E" + std::to_string(i));
        }
        // Six items make entry 11 discrete. The normalised value spreads over item 0 to item 5, so
        // 0.2 x 5 picks item 1.
        mParameters.Parameter(IdOf(11)).mItems = {"off",   "delay",   "attack",
                                                  "decay", "sustain", "release"};
        mRoot.setSize(300, 100);
        JuceKestavoLib::RegisterCurveWidgets(mBuilder.GetCreatorCatalogue());
        mBuilder.SetParameterModel(mParameters);
    }

    ~ADSREnvelopeGLTest() override
    {
        // The window was opened on mRoot, so it goes first, while the root still has the children
        // it draws.
        mWindow.reset();
        mRoot.DeleteAllSmartChildren();
    }

    ADSREnvelope& BuildEnvelope(const std::string& attributes)
    {
        // The markup binds the four required roles and both feedback roles for each test here. The
        // tests therefore differ only in the attributes they pass.
        mBuilder.Build(
            R"(<gui><adsrenvelope title="E" x="0" y="0" w="300" h="100" )" + attributes +
            R"(><multiple_params param="E0" title="attack"/><multiple_params param="E1" )"
            R"(title="decay"/><multiple_params param="E2" title="sustain"/>)"
            R"(<multiple_params param="E3" title="release"/><multiple_params param="E11" )"
            R"(title="feedback_current_phase"/><multiple_params param="E13" )"
            R"(title="feedback_phase_position"/></adsrenvelope></gui>)");
        return dynamic_cast<ADSREnvelope&>(*mBuilder.Find("E"));
    }

    juce::Image Render(ADSREnvelope& envelope, const std::string& picture)
    {
        // The envelope joins the OpenGL drawing before the window exists, so the first frame the
        // context draws can already include it.
        envelope.AttachToGLContext();
        mWindow = std::make_unique<TestSupport::GLTestWindow>(mRoot, 300, 100, &mRoot);
        mRoot.Bind(mWindow->GetContext());
        if (!mWindow->WaitForContext())
        {
            // A fatal ASSERT needs a function returning void, so this helper records a plain
            // failure and returns a null image. Callers must assert isValid() before they read a
            // pixel or a uniform.
            ADD_FAILURE() << mWindow->GetProblem();
            return {};
        }
        return RenderAgain(picture);
    }

    juce::Image RenderAgain(const std::string& picture)
    {
        juce::Image pixels;
        // Pixels and uniforms are read in one callback, so both belong to the same frame.
        EXPECT_TRUE(mWindow->RenderFrame(
            [&]
            {
                pixels = mWindow->ReadPixels();
                ReadBack();
            }));
        if (pixels.isValid())
        {
            KeepShot(pixels, "adsrenvelope-gl-" + picture + ".png");
        }
        return pixels;
    }

    void ReadBack()
    {
        juce::OpenGLShaderProgram* program =
            mRoot.mRenderContext.GetShaderProgram("common/FunctionTracer");
        // Kept apart from the uniforms so that a test can tell a missing program from a wrong
        // value.
        mProgramFound = program != nullptr;
        TestSupport::ReadTracerUniforms(program, mUniforms);
    }

    // Writing through this reference tells the widget nothing, so the tests set their values
    // before BuildEnvelope.
    float& Value(size_t entry) { return mParameters.Parameter(IdOf(entry)).mValue; }

    // JUCE's initialiser is the first member, so it is constructed before the components below and
    // destroyed after them. mBuilder takes mRoot and must stay declared after it.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mParameters;
    SmartTest::TestRootView mRoot;
    TestSupport::TestUiBuilder mBuilder{mRoot};
    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
    TestSupport::TracerUniforms mUniforms;
    bool mProgramFound = false;
};

TEST_F(ADSREnvelopeGLTest, TheTracerDrawsTheCurveWhereTheSoftwarePathRuns)
{
    Value(0) = 1.0f;
    Value(1) = 0.5f;
    Value(2) = 0.5f;
    Value(3) = 1.0f;
    Value(11) = 0.2f; // the attack
    Value(13) = 0.5f;
    ADSREnvelope& envelope = BuildEnvelope(
        R"(feedback-type="vertical-bar" bg-color="#FF202040" fg-color="#FF00FF00" )"
        R"(grid-color="#FFFF0000" horizontal-grid="4" vertical-grid="1" point-size="2" )"
        R"(line-thickness="2")");
    ASSERT_TRUE(envelope.NeedsGLRepaint());
    const juce::Image pixels = Render(envelope, "vertical-bar");
    ASSERT_TRUE(pixels.isValid());
    ASSERT_TRUE(mProgramFound) << "the tracer program compiled";

    // The grid's first band at the left edge and the background above the curve.
    EXPECT_GT(pixels.getPixelAt(0, 5).getRed(), 200);
    const juce::Colour background = pixels.getPixelAt(40, 5);
    EXPECT_NEAR(background.getRed(), 0x20, 3);
    EXPECT_NEAR(background.getBlue(), 0x40, 3);

    // The greenest row of a column lies on the software path's samples.
    const JuceKestavoLib::ADSREnvelopeSamples samples = envelope.BuildEnvelopeSamples();
    for (const int x : {30, 60, 120, 180, 230})
    {
        SCOPED_TRACE(x);
        // Finds the pair of samples around the column and interpolates between them. The test b.x
        // > a.x skips pairs of no width, such as an empty stage, which would divide by zero.
        float expected = 0.0f;
        for (size_t i = 1; i < samples.mPoints.size(); ++i)
        {
            const juce::Point<float> a = samples.mPoints[i - 1];
            const juce::Point<float> b = samples.mPoints[i];
            if (static_cast<float>(x) >= a.x && static_cast<float>(x) <= b.x && b.x > a.x)
            {
                expected = a.y + (b.y - a.y) * (static_cast<float>(x) - a.x) / (b.x - a.x);
            }
        }
        int top = -1;
        for (int y = 0; y < 100 && top < 0; ++y)
        {
            const juce::Colour c = pixels.getPixelAt(x, y);
            // The limit on red keeps the red grid from passing for the curve. Scanning down from
            // the top stops at the upper edge of the line, before the fill below it; -1 means the
            // column has no green.
            if (c.getGreen() > 128 && c.getRed() < 64)
            {
                top = y;
            }
        }
        ASSERT_GE(top, 0);
        EXPECT_NEAR(static_cast<float>(top), expected, 3.0f);
    }

    const float scale = envelope.GetRenderScale();
    const TestSupport::TracerUniforms& u = mUniforms;
    EXPECT_EQ(u.mLooped, 0);
    EXPECT_EQ(u.mFillUnderCurve, 1);
    EXPECT_EQ(u.mAlphaFill, 1);
    EXPECT_EQ(u.mBipolar, 0);
    EXPECT_EQ(u.mCurveFeedback, 1);
    EXPECT_EQ(u.mFillFeedback, 1);
    EXPECT_EQ(u.mStereo, 0);
    EXPECT_FLOAT_EQ(u.mMarginBottom, 1.0f);
    // 2 stands for "vertical-bar"; the next test gets 0 for "smooth-scanner".
    EXPECT_EQ(u.mFeedbackType, 2);
    EXPECT_FLOAT_EQ(u.mFeedbackWidth, 75.0f);
    EXPECT_FLOAT_EQ(u.mThickness, scale * 2.0f);
    EXPECT_FLOAT_EQ(u.mGlowSize, 6.0f * scale);
    EXPECT_FLOAT_EQ(u.mColour[1], 1.0f);
    EXPECT_EQ(u.mFeedbackX0, u.mFeedbackX1);
    EXPECT_FLOAT_EQ(u.mFeedbackX0, envelope.GetFeedbackPosition().x);
    // The phase position 0.5 lies halfway along the attack, which runs from 0 to 100 pixels.
    EXPECT_FLOAT_EQ(envelope.GetFeedbackPosition().x, 50.0f);
    EXPECT_EQ(u.mCurrentProgram, 0);
    // Drawing the frame rebuilt the vertices and cleared the flag; the list holds two floats, x
    // and y, per vertex.
    EXPECT_FALSE(envelope.AreVerticesDirty());
    EXPECT_EQ(envelope.GetVertexCount() * 2,
              static_cast<int32_t>(envelope.GetCurveVertices().size()));

    // The first frame starts the clock; the next ones add their intervals. (The shader reads no
    // "time", so the uniform has no location to read back: the widget's clock is read.)
    // The context may have drawn a few frames already, never the time since the machine started.
    const float first = envelope.GetElapsedTime();
    EXPECT_LT(first, 5.0f);
    juce::Thread::sleep(30);
    RenderAgain("vertical-bar-2");
    // After a sleep of 30 ms only 20 ms are demanded, which leaves room for a coarse clock.
    EXPECT_GT(envelope.GetElapsedTime(), first + 0.02f);
    EXPECT_LT(envelope.GetElapsedTime(), 10.0f);
}

// Glow is on by default and gave 6 x scale in the test above; draw-glow="0" must give exactly 0,
// not a small remainder.
TEST_F(ADSREnvelopeGLTest, WithoutGlowTheGlowSizeIsZero)
{
    Value(0) = 0.5f;
    ADSREnvelope& envelope = BuildEnvelope(R"(feedback-type="smooth-scanner" draw-glow="0")");
    ASSERT_TRUE(Render(envelope, "no-glow").isValid());
    ASSERT_TRUE(mProgramFound);
    EXPECT_EQ(mUniforms.mGlowSize, 0.0f);
    EXPECT_EQ(mUniforms.mFeedbackType, 0);
}

TEST_F(ADSREnvelopeGLTest, AnEnvelopeWithoutFeedbackStaysOutOfTheOpenGLPass)
{
    // Both feedback roles are still bound here, so it is the absent feedback-type that keeps the
    // widget out. Vertices still dirty and a clock still at 0 after a frame show that its OpenGL
    // drawing never ran.
    ADSREnvelope& envelope = BuildEnvelope("");
    EXPECT_FALSE(envelope.NeedsGLRepaint());
    ASSERT_TRUE(Render(envelope, "none").isValid());
    EXPECT_TRUE(envelope.AreVerticesDirty());
    EXPECT_EQ(envelope.GetElapsedTime(), 0.0f);
}
} // namespace
