/*
 * Drives a zoomable's mouse handlers with made-up events to check drag zooming, then renders a
 * real OpenGL window to check clipping. The drag tests build their widgets through the shared
 * fixture and predict the content's bounds with the same integer arithmetic step by step. The
 * OpenGL test sets up its own root, builder and window, because its root must be bound to the
 * window's context, and judges the outcome from pixels read back.
 */
#include "../ZoomableTestSupport.h"
#include "GLTestWindow.h"
#include "TestPictures.h"
#include "TestRootView.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>
#include <memory>

using namespace Kestavo;
using namespace Kestavo::ZoomableTest;

namespace
{
using ZoomDragTest = ZoomableFixture;

// Opaque ARGB form of the colour GreenGLChild draws; the pixel checks compare it exactly, so the
// two must change together.
const juce::Colour kGreen(0xFF00FF00u);

// Fills its whole viewport with green through OpenGL.
class GreenGLChild : public SmartComponent
{
public:
    GreenGLChild()
        : SmartComponent("Green")
    {
        SetNeedsGLRepaint(true);
    }

    void RenderOpenGL() override
    {
        using namespace juce::gl;
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        // The corners at -1 and 1 are the clip-space limits when no transform is set, so the quad
        // covers the viewport whatever the child's size.
        glBegin(GL_QUADS);
        glVertex2f(-1.0f, -1.0f);
        glVertex2f(1.0f, -1.0f);
        glVertex2f(1.0f, 1.0f);
        glVertex2f(-1.0f, 1.0f);
        glEnd();
    }
};
} // namespace

TEST_F(ZoomDragTest, CtrlDragDownwardsWidensTheContentAndPutsTheCursorBack)
{
    ZoomableComponent& zoomable = Build("");
    SmartComponent& content = Content();
    juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
    // The events passed to the handlers are synthetic and leave the real pointer alone, so it is
    // placed separately; this is the position expected back after the release.
    mouse.setScreenPosition({300.0f, 200.0f});
    Pump(50);
    const juce::Point<float> down(100.0f, 100.0f);
    zoomable.mouseDown(MouseAt(zoomable, down, juce::ModifierKeys::ctrlModifier));

    // Running expectations, carried from step to step: width goes 1200, 1260, 1323, 1389, 1458 and
    // x goes 0, -5, -10, -15, -20.
    int width = content.getWidth();
    int x = content.getX();
    for (int step = 1; step <= 4; ++step)
    {
        // Each drag event zooms by f = dy / frame height, dy from the previous event.
        const float y = 100.0f + 15.0f * static_cast<float>(step);
        zoomable.mouseDrag(MouseAt(zoomable, {100.0f, y}, juce::ModifierKeys::ctrlModifier, down));
        const double f = 15.0 / 300.0;
        // Truncated at every step, as 1323 * 1.05 = 1389.15 gives 1389; computing the total zoom
        // once would drift from this. The floor of 400 is the frame's width.
        width = std::max(static_cast<int>(width * (f + 1.0)), 400);
        // Keeps the content under the press point in place: 100 - x is that point's distance from
        // the content's left edge. In step 2 it is 105, and 105 * 0.05 = 5.25 moves x by 5.
        x = x - static_cast<int>((100 - x) * f);
        EXPECT_EQ(content.getWidth(), width) << step;
        EXPECT_EQ(content.getX(), x) << step;
    }
    EXPECT_GT(content.getWidth(), 1200);
    EXPECT_EQ(zoomable.GetViewport().getViewPositionX(), -x) << "no scrolling while zooming";

    // Moves the pointer away before the release, otherwise the check below would pass without any
    // restoring.
    mouse.setScreenPosition({20.0f, 30.0f});
    Pump(50);
    zoomable.mouseUp(MouseAt(zoomable, {100.0f, 160.0f}, juce::ModifierKeys::ctrlModifier, down));
    Pump(100);
    EXPECT_EQ(juce::Desktop::getMousePosition(), juce::Point<int>(300, 200))
        << "the cursor back at the press position";

    // Without Ctrl the same drag scrolls and does not zoom.
    const int zoomed = content.getWidth();
    zoomable.mouseDown(MouseAt(zoomable, down));
    zoomable.mouseDrag(MouseAt(zoomable, {100.0f, 140.0f}, {}, down));
    zoomable.mouseUp(MouseAt(zoomable, {100.0f, 140.0f}, {}, down));
    EXPECT_EQ(content.getWidth(), zoomed);
}

TEST_F(ZoomDragTest, ShiftCtrlDragZoomsVertically)
{
    ZoomableComponent& zoomable = Build("");
    const juce::ModifierKeys mods(juce::ModifierKeys::ctrlModifier |
                                  juce::ModifierKeys::shiftModifier);
    const juce::Point<float> down(50.0f, 0.0f);
    zoomable.mouseDown(MouseAt(zoomable, down, mods));
    zoomable.mouseDrag(MouseAt(zoomable, {50.0f, 60.0f}, mods, down));
    // 60 / 600 = 0.1, so the height becomes 660; the divisor is 600 here, against 300 in the
    // horizontal zoom.
    EXPECT_EQ(Content().getHeight(), static_cast<int>(600 * (60.0f / 600.0f + 1.0f)));
    EXPECT_EQ(Content().getWidth(), 1200);
    zoomable.mouseUp(MouseAt(zoomable, {50.0f, 60.0f}, mods, down));
}

TEST(ZoomableGLTest, AGLChildOfTheContentIsClippedToTheFrame)
{
    // Declared first so that it is destroyed last, after the components and the window that rely
    // on JUCE.
    juce::ScopedJuceInitialiser_GUI gui;
    SmartTest::TestRootView root;
    root.setBounds(0, 0, 300, 250);
    TestSupport::TestUiBuilder builder(root);
    JuceKestavoLib::RegisterDisplayWidgets(builder.GetCreatorCatalogue());
    // Set by the factory when the builder meets the greengl element, and still null if it never
    // does.
    GreenGLChild* green = nullptr;
    builder.AddFactory("greengl",
                       [&green](const XmlNode*, const std::string&, auto&) -> SmartComponent*
                       {
                           green = new GreenGLChild();
                           return green;
                       });
    builder.Build(R"(<gui>
        <zoomablecomponent title="Z" x="50" y="50" w="200" h="150" attached_comp="Content"
                           show-scrollbar="false">
          <component title="Content" x="0" y="0" w="600" h="300">
            <greengl title="Green" x="100" y="20" w="200" h="100"/>
          </component>
        </zoomablecomponent></gui>)");
    auto* zoomable = dynamic_cast<ZoomableComponent*>(builder.Find("Z"));
    ASSERT_NE(zoomable, nullptr);
    ASSERT_NE(green, nullptr);
    zoomable->resized();
    // The child spans content x 100..300: with the view at x 200 its left half lies left of the
    // frame.
    zoomable->GetViewport().setViewPosition(200, 0);
    ASSERT_EQ(green->getScreenBounds().getX() - zoomable->getScreenBounds().getX(), -100);
    green->AttachToGLContext();

    TestSupport::GLTestWindow window(root, 300, 250, &root);
    root.Bind(window.GetContext());
    ASSERT_TRUE(window.WaitForContext()) << window.GetProblem();
    juce::Image pixels;
    ASSERT_TRUE(window.RenderFrame([&] { pixels = window.ReadPixels(); }));
    // The frame covers root x 50 to 250 and the child x -50 to 150, so green may show only from 50
    // to 150. The samples at 45 and 10 lie within the child and would be green without clipping.
    EXPECT_EQ(pixels.getPixelAt(60, 100), kGreen) << "inside the frame";
    EXPECT_EQ(pixels.getPixelAt(148, 100), kGreen) << "the child's right edge";
    EXPECT_NE(pixels.getPixelAt(152, 100), kGreen) << "beyond the child";
    EXPECT_NE(pixels.getPixelAt(45, 100), kGreen) << "left of the frame";
    EXPECT_NE(pixels.getPixelAt(10, 100), kGreen) << "left of the frame";
    EXPECT_EQ(root.mRenderContext.GetClipDepth(), 0u) << "every push popped";

    juce::PNGImageFormat png;
    juce::File shot = juce::File(Kestavo::TestSupport::TestPicture("zoomable_gl.png").string());
    // FileOutputStream appends to an existing file, so an old picture must go first or the new one
    // would land behind it.
    shot.deleteFile();
    juce::FileOutputStream out(shot);
    png.writeImageToStream(pixels, out);
}
