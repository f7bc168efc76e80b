// The cursor's return after an unbounded drag, read back from the X server. Alone on the display:
// other tests move the cursor too.

#include "SliderFixture.h"
#include "widgets/sliders/ISlider.h"

#include <gtest/gtest.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::SliderFixture;

TEST(SliderCursorTest, TheReleaseOfAnUnboundedDragPutsTheCursorBackOnTheDisplay)
{
    SliderFixture bench;
    bench.mGenerator.AddParameter(5, "Cutoff").mValue = 0.7f;
    auto slider = bench.MakeSlider(R"(<slider drag-release-pos="value"/>)", {}, 20, 200);
    juce::Component window("Window");
    window.setBounds(100, 80, 40, 220);
    window.addAndMakeVisible(*slider);
    slider->setTopLeftPosition(10, 10);
    window.addToDesktop(0);
    window.setVisible(true);
    SliderFixture::DispatchUntil([] { return false; }, 100);

    // Dragged 50 pixels down: the value 0.5 has its marker (8 pixels high) centred at y = 100.
    slider->mouseDown(SliderFixture::MouseAt(*slider, 10, 100));
    slider->mouseDrag(SliderFixture::MouseAt(*slider, 10, 150, {}, {10, 100}));
    slider->mouseUp(SliderFixture::MouseAt(*slider, 10, 150, {}, {10, 100}));
    const juce::Point<int> expected = slider->localPointToGlobal(juce::Point<int>(10, 100));
    EXPECT_TRUE(SliderFixture::DispatchUntil(
        [&] { return juce::Desktop::getMousePosition() == expected; }, 2000))
        << juce::Desktop::getMousePosition().toString() << " instead of " << expected.toString();
    window.removeChildComponent(slider.get());
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
