// The blurable component over two coloured halves, blurred through OpenGL in a real window of the
// test script's Xvfb and read back.
#include "widgets/keyboards/BlurableComponent.h"

#include "GLTestWindow.h"
#include "KeyboardsFixture.h"
#include "TestRootView.h"
#include "graphics/GLRenderContext.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>
#include <limits>
#include <memory>

namespace Kestavo::KeyboardsTest
{
namespace
{
using JuceKestavoLib::BlurableComponent;

// The flat areas of a frame are compared with these two colours, so they must stay equal to the
// bg-color values written in kHalves.
const juce::Colour kLeft(0xFFFF0000u);
const juce::Colour kRight(0xFF0000FFu);

// The halves meet at x = 100 and together fill the 200 by 100 root, so a pixel column of a frame
// is also an x of this description.
constexpr const char* kHalves =
    R"(<blurable-component title="B" x="0" y="0" w="200" h="100">)"
    R"(<component title="Left" x="0" y="0" w="100" h="100" bg-color="#FFFF0000"/>)"
    R"(<component title="Right" x="100" y="0" w="100" h="100" bg-color="#FF0000FF"/>)"
    R"(</blurable-component>)";

class BlurableComponentTest : public ::testing::Test
{
protected:
    // The widgets are registered before a test calls BuildHalves, as the builder looks the tags up
    // in that catalogue. The root gets the size with which OpenWindow later opens the window.
    BlurableComponentTest()
    {
        (void)TestSupport::PrepareTestDisplay();
        Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BINARY_DIR) +
                                                     "/resources/");
        JuceKestavoLib::RegisterKeyboardWidgets(mBuilder.GetCreatorCatalogue());
        mBuilder.SetParameterModel(mModel);
        mRoot.setBounds(0, 0, 200, 100);
    }

    ~BlurableComponentTest() override
    {
        // The window was given references to the root, so it has to go while the root and its
        // children still exist.
        mWindow.reset();
        mRoot.DeleteAllSmartChildren();
    }

    BlurableComponent& BuildHalves()
    {
        mBuilder.Build(std::string("<gui>") + kHalves + "</gui>");
        return dynamic_cast<BlurableComponent&>(*mBuilder.Find("B"));
    }

    bool OpenWindow()
    {
        mWindow = std::make_unique<TestSupport::GLTestWindow>(mRoot, 200, 100, &mRoot);
        mRoot.Bind(mWindow->GetContext());
        if (!mWindow->WaitForContext())
        {
            // The reason is reported here; the false result lets the caller's ASSERT_TRUE end the
            // test before it asks for a frame.
            ADD_FAILURE() << mWindow->GetProblem();
            return false;
        }
        return true;
    }

    juce::Image Frame()
    {
        juce::Image pixels;
        // An ASSERT macro cannot stand in a function that returns a value, hence EXPECT. If the
        // callback does not run, the result is a null image, which the caller can detect with
        // isValid.
        EXPECT_TRUE(mWindow->RenderFrame([&] { pixels = mWindow->ReadPixels(); }));
        return pixels;
    }

    static bool Intercepts(juce::Component& component, bool children)
    {
        bool self = false;
        bool inner = false;
        component.getInterceptsMouseClicks(self, inner);
        return children ? inner : self;
    }

    static void ExpectNear(juce::Colour actual, juce::Colour expected, int tolerance,
                           const std::string& where)
    {
        EXPECT_NEAR(actual.getRed(), expected.getRed(), tolerance) << where;
        EXPECT_NEAR(actual.getGreen(), expected.getGreen(), tolerance) << where;
        EXPECT_NEAR(actual.getBlue(), expected.getBlue(), tolerance) << where;
    }

    // Members are destroyed in reverse order: JUCE has to be initialised before the components
    // below and shut down after them, and the window, declared last, goes first.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    SmartTest::TestRootView mRoot;
    TestSupport::TestUiBuilder mBuilder{mRoot};
    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
};

TEST_F(BlurableComponentTest, AHorizontalBlurMixesTheHalvesAcrossTheirBorderOnly)
{
    BlurableComponent& blur = BuildHalves();
    EXPECT_TRUE(blur.NeedsGLRepaint());
    ASSERT_TRUE(OpenWindow());
    SmartComponent& left = *blur.GetSmartChild(0);
    // Both flags start as true, so that the blur has something to switch off and ClearMotionBlur
    // something to restore.
    blur.setInterceptsMouseClicks(true, true);

    blur.SetMotionBlur(5.0f, true);
    EXPECT_EQ(blur.GetBlurMode(), BlurableComponent::kBlurHorizontal);
    // An amount of 5 gives 40 over the width of 200; the vertical blur further down gives 20 over
    // the height of 100. The size is proportional to the side along which the picture is blurred.
    EXPECT_FLOAT_EQ(blur.GetBlurSize(), 40.0f);
    EXPECT_TRUE(blur.IsCaptureRequested());
    EXPECT_FALSE(Intercepts(blur, false));
    EXPECT_FALSE(Intercepts(blur, true));

    const juce::Image blurred = Frame();
    ASSERT_TRUE(blurred.isValid());
    EXPECT_EQ(blur.GetSnapshotCount(), 1);
    EXPECT_FALSE(left.isVisible()) << "the snapshot stands for the children";
    EXPECT_TRUE(blur.IsTextureReady());
    EXPECT_NE(mRoot.mRenderContext.GetShaderProgram("common/BlurX"), nullptr);
    EXPECT_EQ(blur.GetLastProgram(), "common/BlurX");
    ExpectNear(blurred.getPixelAt(10, 50), kLeft, 3, "flat left");
    ExpectNear(blurred.getPixelAt(190, 50), kRight, 3, "flat right");
    // The bounds 60 and 200 leave room for the exact weights, yet pure red or pure blue (255 in
    // one channel, 0 in the other) fails.
    const juce::Colour border = blurred.getPixelAt(100, 50);
    EXPECT_GT(border.getRed(), 60);
    EXPECT_LT(border.getRed(), 200);
    EXPECT_GT(border.getBlue(), 60);
    EXPECT_LT(border.getBlue(), 200);
    if (const char* folder = std::getenv("VELTRANE_SHOTS"))
    {
        juce::File(folder)
            .getChildFile("blurable-horizontal.png")
            .replaceWithData(PngBytes(blurred).data(), PngBytes(blurred).size());
    }

    // The other axis without a stop: the same snapshot through the other program.
    blur.SetMotionBlur(5.0f, false);
    EXPECT_FALSE(blur.IsCaptureRequested());
    const juce::Image vertical = Frame();
    EXPECT_EQ(blur.GetSnapshotCount(), 1);
    EXPECT_EQ(blur.GetLastProgram(), "common/BlurY");
    EXPECT_FLOAT_EQ(blur.GetBlurSize(), 20.0f);
    // Columns 97 and 102 lie close to the border. A vertical blur averages within one column,
    // which has a single colour here, so they must stay as flat as the outer areas.
    ExpectNear(vertical.getPixelAt(97, 50), kLeft, 3, "left of the border");
    ExpectNear(vertical.getPixelAt(102, 50), kRight, 3, "right of the border");

    blur.ClearMotionBlur();
    EXPECT_EQ(blur.GetBlurMode(), BlurableComponent::kBlurNone);
    EXPECT_TRUE(left.isVisible());
    EXPECT_TRUE(Intercepts(blur, false));
    EXPECT_TRUE(Intercepts(blur, true));
    const juce::Image sharp = Frame();
    EXPECT_EQ(sharp.getPixelAt(100, 50).getAlpha(), 0) << "no blurred picture any more";

    // A new start from no blur takes a new snapshot.
    blur.SetMotionBlur(1.0f, true);
    (void)Frame();
    EXPECT_EQ(blur.GetSnapshotCount(), 2);
    EXPECT_TRUE(blur.HasTexture());

    // Closing the context releases the texture; the component stays blurred.
    mWindow.reset();
    EXPECT_FALSE(blur.HasTexture());
    EXPECT_FALSE(blur.IsTextureReady());
}

TEST_F(BlurableComponentTest, WithoutARenderContextNothingIsDrawnAndTheChildrenStayHidden)
{
    BlurableComponent blur("Alone");
    blur.setSize(200, 100);
    SmartComponent child("Child");
    child.setBounds(0, 0, 100, 100);
    blur.AddSmartChild(&child);
    blur.SetMotionBlur(5.0f, true);
    blur.PrepareFrame();
    EXPECT_EQ(blur.GetSnapshotCount(), 1);
    EXPECT_FALSE(child.isVisible());
    blur.RenderOpenGL();
    EXPECT_FALSE(blur.IsTextureReady());
    EXPECT_FALSE(blur.HasTexture());
    EXPECT_FALSE(child.isVisible());
    // The child is a local variable declared after blur and so is destroyed before it; blur has to
    // let go of it first.
    blur.ReleaseSmartChild(&child);
}

struct AmountCase
{
    std::string mName;
    float mAmount;
    int mWidth;
    float mSize;
};

class BlurAmountTest : public ::testing::TestWithParam<AmountCase>
{
protected:
    juce::ScopedJuceInitialiser_GUI mGui;
};

TEST_P(BlurAmountTest, TheBlurSizeIsNeverNegativeNorNotANumber)
{
    const AmountCase& row = GetParam();
    BlurableComponent blur("B");
    blur.setSize(row.mWidth, 100);
    blur.SetMotionBlur(row.mAmount, true);
    // NaN compares unequal to every number, so a size that is NaN fails here instead of passing
    // for 0.
    EXPECT_FLOAT_EQ(blur.GetBlurSize(), row.mSize);
    blur.RenderOpenGL();
    EXPECT_FALSE(blur.HasTexture());
}

const AmountCase kAmountCases[] = {
    {"Five", 5.0f, 200, 40.0f},
    {"Negative", -1.0f, 200, 0.0f},
    {"NotANumber", std::numeric_limits<float>::quiet_NaN(), 200, 0.0f},
    {"Infinite", std::numeric_limits<float>::infinity(), 200, 0.0f},
    {"NoWidth", 5.0f, 0, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Amounts, BlurAmountTest, ::testing::ValuesIn(kAmountCases), NameOfRow());

TEST(BlurableComponentDirtyTest, OwnFlagWithoutChildrenAndAnyChildsOtherwise)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BlurableComponent blur("B");
    EXPECT_TRUE(blur.IsAnyGLDirty());
    blur.SetNeedsGLRepaint(false);
    EXPECT_FALSE(blur.IsAnyGLDirty());
    blur.SetNeedsGLRepaint(true);
    SmartComponent child("Child");
    blur.AddSmartChild(&child);
    // At this point the component's own flag is true and the child's is false, so the expected
    // false proves that the own flag no longer counts once there is a child.
    EXPECT_FALSE(blur.IsAnyGLDirty()) << "the children answer";
    child.SetNeedsGLRepaint(true);
    EXPECT_TRUE(blur.IsAnyGLDirty());
    blur.ReleaseSmartChild(&child);
}
} // namespace
} // namespace Kestavo::KeyboardsTest
