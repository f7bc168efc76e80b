#include "../ScreenBuildFixture.h"
#include "PointerGesture.h"
#include "widgets/screens/TimeRuler.h"
#include "widgets/screens/ZoomRuler.h"

#include <string>
#include <vector>

namespace Kestavo::ScreensTest
{
namespace
{
/**
 * The rulers under the display's real pointer: a drag that hides the cursor holds the mouse
 * source in unbounded movement until the release, which shows it again.
 */
class RulerPointerTest : public ScreenBuildFixture
{
protected:
    void TearDown() override
    {
        if (mRoot.isOnDesktop())
        {
            mRoot.removeFromDesktop();
        }
    }

    /** Shows the root on the display and drags down 60 pixels from (100, 10) of the ruler,
        reporting whether the mouse source was unbounded while the button was held. */
    std::vector<bool> DragAndWatch(juce::Component& ruler)
    {
        mRoot.setTopLeftPosition(100, 100);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        TestSupport::PointerGesture gesture(mRoot);
        TestSupport::PointerGesture::Pump(100);
        EXPECT_TRUE(gesture.IsReady());
        const juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
        std::vector<bool> unbounded;
        gesture.MoveTo(TestSupport::PointerGesture::OnScreen(ruler, 100, 10));
        gesture.Button(1, true);
        gesture.MoveTo(TestSupport::PointerGesture::OnScreen(ruler, 100, 70), 10);
        TestSupport::PointerGesture::Pump(50);
        unbounded.push_back(source.isUnboundedMouseMovementEnabled());
        gesture.Button(1, false);
        TestSupport::PointerGesture::Pump(50);
        unbounded.push_back(source.isUnboundedMouseMovementEnabled());
        return unbounded;
    }
};

TEST_F(RulerPointerTest, TimeRulerHidesTheCursorDuringADragOnlyWithoutDisplayMouse)
{
    for (const bool display : {false, true})
    {
        Build(std::string(R"(<timeruler title="R" x="0" y="0" w="400" h="60" ruler_height="60"
                 max_time="10" display-mouse=")") +
              (display ? "1" : "0") + R"("/>)");
        auto* ruler = dynamic_cast<JuceKestavoLib::TimeRuler*>(mBuilder->Find("R"));
        ASSERT_NE(ruler, nullptr);
        EXPECT_EQ(DragAndWatch(*ruler), (std::vector<bool>{!display, false})) << display;
        // The vertical drag passed the dead zone and zoomed in.
        EXPECT_GT(ruler->GetZoom(), 1.0f) << display;
        mRoot.removeFromDesktop();
    }
}

TEST_F(RulerPointerTest, ZoomRulerHidesTheCursorDuringADragByDefault)
{
    Build(R"(<zoomruler title="R" x="0" y="0" w="200" h="60" max-zoom-factor="64"/>)");
    auto* ruler = dynamic_cast<JuceKestavoLib::ZoomRuler*>(mBuilder->Find("R"));
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(DragAndWatch(*ruler), (std::vector<bool>{true, false}));
    EXPECT_GT(ruler->GetStart(), 0.0);
}
} // namespace
} // namespace Kestavo::ScreensTest
