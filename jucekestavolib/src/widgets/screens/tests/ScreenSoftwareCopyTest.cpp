// The software copy that the filter and LFO screens paint of their OpenGL drawing, read back
// from their software picture: painted wherever the OpenGL pass does not show (no OpenGL, or an
// OpenGL drawing that lies under the software picture), never over a textured ancestor's
// texture, where the OpenGL drawing shows with its glow and shadows.
#include "FilterScreenFixture.h"
#include "widgets/screens/LfoShapeScreen.h"

#include <juce_opengl/juce_opengl.h>
#include <ostream>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::DeclarativeUI::SmartComponent;

/** A parent whose software picture reaches the screen through its texture. */
class TexturedParent : public SmartComponent
{
public:
    TexturedParent()
        : SmartComponent("Textured")
    {
    }

    bool IsDrawnThroughTexture() const override { return true; }
};

enum class Drawing
{
    kWithoutOpenGL,      // the tree is painted in software alone
    kUnderTheSoftware,   // OpenGL on, no textured ancestor
    kOverATexturedParent // OpenGL on, inside a textured component
};

struct CopyRow
{
    const char* mScreen;
    Drawing mDrawing;
    bool mCopied;
};

void PrintTo(const CopyRow& row, std::ostream* out)
{
    *out << row.mScreen << " " << static_cast<int>(row.mDrawing);
}

class ScreenSoftwareCopyTest : public FilterScreenFixture,
                               public ::testing::WithParamInterface<CopyRow>
{
protected:
    ~ScreenSoftwareCopyTest() override
    {
        // The screen back under the root, which deletes it; the textured parent is the test's.
        while (mTextured.getNumChildComponents() > 0)
        {
            mRoot.addChildComponent(mTextured.getChildComponent(0));
        }
        mRoot.removeChildComponent(&mTextured);
        // The root's render context forgets the context before it goes.
        mRoot.mRenderContext.SetOpenGLContext(nullptr);
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    /** The red pixels (the curve's colour) of the screen's software picture. */
    static int RedPixels(SmartComponent& screen)
    {
        juce::Image picture(juce::Image::ARGB, screen.getWidth(), screen.getHeight(), true);
        {
            juce::Graphics g(picture);
            screen.paintEntireComponent(g, false);
        }
        int red = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
        {
            for (int x = 0; x < picture.getWidth(); ++x)
            {
                const juce::Colour c = picture.getPixelAt(x, y);
                red += c.getAlpha() > 128 && c.getRed() > 200 && c.getGreen() < 60 ? 1 : 0;
            }
        }
        return red;
    }

    juce::OpenGLContext mContext; // never attached: the render context only asks whether it is
    TexturedParent mTextured;
};

TEST_P(ScreenSoftwareCopyTest, TheCopyIsPaintedWhereTheOpenGLPassDoesNotShow)
{
    const CopyRow& row = GetParam();
    SmartComponent* screen = nullptr;
    if (std::string(row.mScreen) == "filter")
    {
        TestFilterScreen& filter = BuildTest(R"(fg-color="#FFFF0000" bg-color="#FF00FF00" )"
                                             R"(line-thickness="4" dB-scale-min="-60" )"
                                             R"(dB-scale-max="40")");
        filter.mResponse = [](size_t, float) { return 10.0f; };
        screen = &filter;
    }
    else
    {
        Build(R"(<lfoscreen title="L" x="0" y="0" w="500" h="200" fg-color="#FFFF0000" )"
              R"(border-color="#00000000" waveforms="Square">)"
              R"(<multiple_params title="Shape" param="OTHER"/></lfoscreen>)");
        screen = mBuilder->Find("L");
    }
    ASSERT_NE(screen, nullptr);
    if (row.mDrawing != Drawing::kWithoutOpenGL)
    {
        mRoot.Bind(mContext);
    }
    if (row.mDrawing == Drawing::kOverATexturedParent)
    {
        mTextured.setBounds(mRoot.getLocalBounds());
        mRoot.addAndMakeVisible(mTextured);
        mTextured.addAndMakeVisible(*screen);
    }
    ASSERT_EQ(screen->IsPaintedWithoutOpenGL(), row.mDrawing == Drawing::kWithoutOpenGL);
    const int red = RedPixels(*screen);
    if (row.mCopied)
    {
        EXPECT_GT(red, 400) << "the curve in the software picture";
    }
    else
    {
        EXPECT_EQ(red, 0) << "the OpenGL drawing alone shows the curve";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ScreenSoftwareCopyTest,
                         ::testing::Values(CopyRow{"filter", Drawing::kWithoutOpenGL, true},
                                           CopyRow{"filter", Drawing::kUnderTheSoftware, true},
                                           CopyRow{"filter", Drawing::kOverATexturedParent, false},
                                           CopyRow{"lfo", Drawing::kWithoutOpenGL, true},
                                           CopyRow{"lfo", Drawing::kUnderTheSoftware, true},
                                           CopyRow{"lfo", Drawing::kOverATexturedParent, false}));
} // namespace
} // namespace Kestavo::ScreensTest
