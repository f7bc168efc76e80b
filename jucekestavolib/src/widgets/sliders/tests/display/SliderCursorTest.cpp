// The cursor's return after a real unbounded drag (XTest input), read back from the X server.
// Alone on the display: other tests move the pointer too.

#include "EditorShot.h"
#include "SliderFixture.h"
#include "widgets/sliders/ISlider.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::SliderFixture;
using Veltrane::Render::EditorShot;

// Compares whole entries, so "BeginEdit 5" is not found in "BeginEdit 50". It tells that the call
// was made at some time, not that it was the last one.
bool Logged(const SliderFixture& bench, const std::string& call)
{
    const std::vector<std::string>& calls = bench.mGenerator.mCalls;
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST(SliderCursorTest, TheReleaseOfAnUnboundedDragPutsTheCursorOnTheValue)
{
    SliderFixture bench;
    EditorShot shot;
    ASSERT_TRUE(shot.IsOpen()) << "the test needs an X server (DISPLAY)";
    ASSERT_TRUE(shot.HasXTest());
    bench.mGenerator.AddParameter(5, "Cutoff").mValue = 0.7f;
    auto slider = bench.MakeSlider(R"(<slider drag-release-pos="value"/>)", {}, 20, 200);
    juce::Component window("Window");
    window.setBounds(100, 80, 40, 220);
    window.addAndMakeVisible(*slider);
    slider->setTopLeftPosition(10, 10);
    window.addToDesktop(0);
    window.setVisible(true);
    // The predicate stays false, so messages are dispatched until the limit runs out, which gives
    // the new window time to appear before the pointer moves.
    SliderFixture::DispatchUntil([] { return false; }, 200);

    // Pressed at y = 60, dragged 50 pixels down: the value 0.5 has its marker (8 pixels high)
    // centred at y = 100, neither the press nor the release.
    const juce::Point<int> press = slider->localPointToGlobal(juce::Point<int>(10, 60));
    // With the window at (100, 80) and the slider at (10, 10) inside it, the local point (10, 60)
    // is (120, 150) on an unscaled desktop.
    ASSERT_TRUE(shot.MovePointer(press.x, press.y));
    SliderFixture::DispatchUntil([] { return false; }, 50);
    ASSERT_TRUE(shot.PressButton(1, true));
    // The press travels through the X server and the message loop; moving before the edit has
    // begun could put the first steps ahead of the drag.
    ASSERT_TRUE(SliderFixture::DispatchUntil([&] { return Logged(bench, "BeginEdit 5"); }, 3000));
    for (int step = 10; step <= 50; step += 10)
    {
        shot.MovePointer(press.x, press.y + step);
        SliderFixture::DispatchUntil([] { return false; }, 30);
    }
    // This waits for the last move to be handled, since releasing earlier could end the drag at a
    // higher value. The exact value is checked after the release.
    ASSERT_TRUE(SliderFixture::DispatchUntil(
        [&] { return bench.mGenerator.Parameter(5).mValue < 0.5001f; }, 3000));
    ASSERT_TRUE(shot.PressButton(1, false));
    ASSERT_TRUE(SliderFixture::DispatchUntil([&] { return Logged(bench, "EndEdit 5"); }, 3000));
    EXPECT_NEAR(bench.mGenerator.Parameter(5).mValue, 0.5f, 1e-5f);

    const juce::Point<int> expected = slider->localPointToGlobal(juce::Point<int>(10, 100));
    // The cursor's move also comes back through the server, hence the polling. The failure text
    // reads the position after the wait has ended.
    EXPECT_TRUE(SliderFixture::DispatchUntil(
        [&] { return juce::Desktop::getMousePosition() == expected; }, 2000))
        << juce::Desktop::getMousePosition().toString() << " instead of " << expected.toString();
    window.removeChildComponent(slider.get());
}

TEST(SliderCursorTest, AReleaseMadeByCodeLeavesThePointerAlone)
{
    SliderFixture bench;
    EditorShot shot;
    ASSERT_TRUE(shot.IsOpen());
    ASSERT_TRUE(shot.HasXTest());
    bench.mGenerator.AddParameter(5, "Cutoff").mValue = 0.7f;
    auto slider = bench.MakeSlider(R"(<slider drag-release-pos="middle"/>)", {}, 20, 200);
    // The pointer is parked at a known place away from the events below, which are passed straight
    // to the handlers and do not move it.
    ASSERT_TRUE(shot.MovePointer(300, 300));
    // Without this wait the final check could compare a position from before the move.
    ASSERT_TRUE(SliderFixture::DispatchUntil(
        [] { return juce::Desktop::getMousePosition() == juce::Point<int>(300, 300); }, 2000));
    slider->mouseDown(SliderFixture::MouseAt(*slider, 10, 60));
    slider->mouseDrag(SliderFixture::MouseAt(*slider, 10, 110, {}, {10, 60}));
    slider->mouseUp(SliderFixture::MouseAt(*slider, 10, 110, {}, {10, 60}));
    // A cursor move would show up late, so it gets time to arrive before the position is compared.
    SliderFixture::DispatchUntil([] { return false; }, 100);
    EXPECT_EQ(juce::Desktop::getMousePosition(), juce::Point<int>(300, 300));
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
