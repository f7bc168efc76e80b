#include "../EnvelopeShapeFixture.h"
#include "PointerGesture.h"

namespace Kestavo::ScreensTest
{
namespace
{
/** The grain screen under the display's real pointer: the drag holds the mouse source in
    unbounded movement and the release puts the pointer back where it was pressed. */
class EnvelopeShapePointerTest : public EnvelopeShapeFixture
{
protected:
    void TearDown() override
    {
        if (mRoot.isOnDesktop())
        {
            mRoot.removeFromDesktop();
        }
    }
};

TEST_F(EnvelopeShapePointerTest, AReleasePutsThePointerBackAtThePress)
{
    JuceKestavoLib::EnvelopeShapeScreen& screen = BuildScreen("grainshapescreen");
    mRoot.setTopLeftPosition(100, 100);
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    TestSupport::PointerGesture gesture(mRoot);
    TestSupport::PointerGesture::Pump(100);
    ASSERT_TRUE(gesture.IsReady());
    const juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<int> press = TestSupport::PointerGesture::OnScreen(screen, 200, 150);
    gesture.MoveTo(press);
    gesture.Button(1, true);
    gesture.MoveTo(TestSupport::PointerGesture::OnScreen(screen, 200, 90), 10);
    TestSupport::PointerGesture::Pump(50);
    EXPECT_TRUE(source.isUnboundedMouseMovementEnabled());
    gesture.Button(1, false);
    TestSupport::PointerGesture::Pump(50);
    EXPECT_FALSE(source.isUnboundedMouseMovementEnabled());
    EXPECT_EQ(juce::Desktop::getMousePosition(), press);
    // 60 pixels upwards: a tenth of the range.
    EXPECT_NEAR(mModel.Parameter(kCont).mValue, 0.1f, 0.02f);
}
} // namespace
} // namespace Kestavo::ScreensTest
