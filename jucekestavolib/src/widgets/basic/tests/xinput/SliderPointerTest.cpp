// Where an unbounded drag leaves the real pointer: JUCE hides it during the drag and puts it back
// over the slider's marker at the release, by moving the display's pointer. The display's pointer
// is shared by everything on that display, so this test has the display to itself.

#include "SliderTestSupport.h"
#include "widgets/basic/Slider.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::SliderTest;

namespace
{
class SliderPointerTest : public SliderFixture
{
};

TEST_F(SliderPointerTest, AfterAnUnboundedDragThePointerIsAtTheMarker)
{
    mRoot.setBounds(0, 0, 300, 300);
    mRoot.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    Slider& slider = BuildSlider(
        R"(x="20" y="20" w="40" h="200" param="Level" style="kVerticalBar")", "fader", "U");
    juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
    Drag(slider, {20, 150}, {{20, 100}});
    EXPECT_FALSE(source.isUnboundedMouseMovementEnabled());
    // Value 0.2: 200 - (trunc(180 x 0.2) + 10) = 154 from the top, in the middle.
    const juce::Point<float> expected =
        slider.localPointToGlobal(juce::Point<int>(20, 154)).toFloat();
    const auto pointer = [] { return juce::Desktop::getInstance().getMousePosition().toFloat(); };
    // The X server moves the pointer when it gets to the request: wait for it, on a loaded
    // machine too, but not for ever.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (pointer().getDistanceFrom(expected) > 1.5f &&
           juce::Time::getMillisecondCounter() < deadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    EXPECT_LE(pointer().getDistanceFrom(expected), 1.5f)
        << pointer().toString() << " vs " << expected.toString();
    mRoot.removeFromDesktop();
}
} // namespace
