// The grain and trance-gate screens' OpenGL frames read back under the test script's Xvfb: the
// line in the "bg-" colour, the fill fading from the band top to the bottom margin under the
// curve only, and no drawing without a render context.
#include "EnvelopeShapeFixture.h"
#include "GLTestWindow.h"
#include "xml_tools.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::EnvelopeShapeScreen;

class EnvelopeShapeScreenGLTest : public EnvelopeShapeFixture
{
protected:
    bool Show(EnvelopeShapeScreen& screen)
    {
        screen.AttachToGLContext();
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
    juce::Image Frame(const std::string& picture, const std::function<void()>& before = {})
    {
        juce::Image pixels;
        EXPECT_TRUE(mWindow->RenderFrame(
            [&]
            {
                if (before)
                {
                    before();
                }
                pixels = mWindow->ReadPixels();
            }));
        const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
        if (folder != nullptr && pixels.isValid())
        {
            juce::File file = juce::File(folder).getChildFile("envshape_" + picture + ".png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(pixels, out);
        }
        return pixels;
    }

    void TearDown() override { mWindow.reset(); }

    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
};

void ExpectGreen(juce::Colour c, int alpha, int tolerance = 3)
{
    EXPECT_NEAR(c.getAlpha(), alpha, tolerance) << c.toDisplayString(true);
    if (alpha > 8)
    {
        EXPECT_LE(c.getRed(), 8) << c.toDisplayString(true);
        EXPECT_GE(c.getGreen(), 245) << c.toDisplayString(true);
        EXPECT_LE(c.getBlue(), 8) << c.toDisplayString(true);
    }
}

TEST_F(EnvelopeShapeScreenGLTest, TheLineIsOpaqueAndTheFillFadesFromTheBandTopToTheBottomMargin)
{
    for (const bool gate : {false, true})
    {
        SCOPED_TRACE(gate ? "trance gate" : "grain");
        // Grain shape 1 and gate shape 3 at these p: ramps of a quarter of the band at both
        // ends, the band top between them.
        mModel.Parameter(kType).mValue = (gate ? 3.5f : 1.5f) / kTypeItems;
        mModel.Parameter(kShape).mValue = gate ? 0.6f : 0.5f;
        EnvelopeShapeScreen& screen = BuildScreen(
            gate ? "trancegateshapescreen" : "grainshapescreen", R"(bg-color="#FF00FF00")");
        screen.UpdateViewFromModel(kType);
        screen.UpdateViewFromModel(kShape);
        ASSERT_TRUE(Show(screen));
        const juce::Image image = Frame(gate ? "gate_ramps" : "grain_ramps");
        const int topAlpha = gate ? 50 : 76;
        // The band top lies at GL y = 180, image row 20; the bottom margin at row 180.
        for (const int x : {150, 203, 250})
        {
            SCOPED_TRACE(x);
            ExpectGreen(image.getPixelAt(x, 20), 255);
            ExpectGreen(image.getPixelAt(x, 16), 0, 0);
            ExpectGreen(image.getPixelAt(x, 5), 0, 0);
            for (const int row : {30, 60, 100, 140, 170})
            {
                // The fill's alpha at the pixel centre's height above the bottom margin.
                const double above = (180.0 - (row + 0.5)) / 160.0;
                ExpectGreen(image.getPixelAt(x, row),
                            static_cast<int>(std::lround(topAlpha * above)), 3);
            }
            ExpectGreen(image.getPixelAt(x, 185), 0, 0);
            ExpectGreen(image.getPixelAt(x, 199), 0, 0);
        }
        // On the left ramp (x = 43: a tenth of the band, e = 0.4 on the grain's ramp of 0.25,
        // 0.38 on the gate's of 0.26; the curve near row 117): nothing above the curve.
        ExpectGreen(image.getPixelAt(43, 60), 0, 0);
        EXPECT_GT(image.getPixelAt(43, 150).getAlpha(), 0);
        // Right of the component: nothing.
        ExpectGreen(image.getPixelAt(450, 100), 0, 0);
    }
}

TEST_F(EnvelopeShapeScreenGLTest, TheGrainSincIsDrawnBelowItsLoweredMargin)
{
    mModel.Parameter(kType).mValue = 4.5f / kTypeItems;
    mModel.Parameter(kShape).mValue = 0.3f;
    EnvelopeShapeScreen& screen = BuildScreen("grainshapescreen", R"(bg-color="#FF00FF00")");
    screen.UpdateViewFromModel(kType);
    screen.UpdateViewFromModel(kShape);
    ASSERT_TRUE(Show(screen));
    const juce::Image image = Frame("grain_sinc");
    // The peak at the centre reaches the band top (GL 180, row 20); the line starts on the
    // lowered margin (GL 40, row 160).
    ExpectGreen(image.getPixelAt(203, 20), 255);
    ExpectGreen(image.getPixelAt(1, 160), 255);
    ExpectGreen(image.getPixelAt(1, 140), 0, 0);
}

TEST_F(EnvelopeShapeScreenGLTest, AShapeParameterChangeAloneRequestsAFrame)
{
    EnvelopeShapeScreen& screen = BuildScreen("grainshapescreen", R"(bg-color="#FF00FF00")");
    ASSERT_TRUE(Show(screen));
    Frame("before_automation");
    ASSERT_FALSE(screen.IsDirty());
    // As host automation moves it: no frame is asked for by anyone else.
    SetShape(screen, 0.9f);
    ASSERT_TRUE(screen.IsDirty());
    // The frame rebuilds the curve; the render thread draws holding the message-manager lock.
    for (int wait = 0; wait < 200 && screen.IsDirty(); ++wait)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    EXPECT_FALSE(screen.IsDirty());
}

TEST_F(EnvelopeShapeScreenGLTest, AScreenWithoutARenderContextDrawsNothing)
{
    Build("");
    ASSERT_TRUE(mWindow == nullptr);
    mWindow = std::make_unique<TestSupport::GLTestWindow>(mRoot, kWidth, kHeight, &mRoot);
    mRoot.Bind(mWindow->GetContext());
    ASSERT_TRUE(mWindow->WaitForContext()) << mWindow->GetProblem();
    const std::unique_ptr<XmlDocument> document = ParseXmlString(
        R"(<grainshapescreen title="Loose" x="0" y="0" w="200" h="100" bg-color="#FF00FF00"/>)");
    std::unique_ptr<JuceKestavoLib::GrainShapeScreen> loose =
        JuceKestavoLib::GrainShapeScreen::Create(document->mFirstNode, "Loose",
                                                 mBuilder->GetShared());
    loose->setSize(200, 100);
    ASSERT_EQ(loose->FindGLContext(), nullptr);
    const juce::Image image = Frame("no_context", [&] { EXPECT_NO_THROW(loose->RenderOpenGL()); });
    for (int y = 0; y < kHeight; y += 5)
    {
        for (int x = 0; x < kWidth; x += 5)
        {
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
        }
    }
}
} // namespace
} // namespace Kestavo::ScreensTest
