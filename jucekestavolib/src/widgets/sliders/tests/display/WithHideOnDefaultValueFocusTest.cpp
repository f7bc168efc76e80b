// A child of a hiding knob that takes the keyboard focus uncovers the knob: the focus of a
// window on a display of its own, as another program's window on a shared display can take the
// X input focus at any moment.

#include "../WithHideOnDefaultValueFixture.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib
{
TEST_F(WithHideOnDefaultValueTest, FocusOnAChildUncoversTheKnob)
{
    ISlider& slider = Make();
    juce::Component child;
    child.setBounds(10, 10, 10, 10);
    child.setWantsKeyboardFocus(true);
    slider.addAndMakeVisible(child);
    Show();
    EXPECT_EQ(PixelAt(slider, 50, 50), juce::Colour(kHidden));
    child.grabKeyboardFocus();
    ASSERT_TRUE(child.hasKeyboardFocus(false));
    EXPECT_NE(PixelAt(slider, 50, 50, "hidden-focus"), juce::Colour(kHidden));
    child.giveAwayKeyboardFocus();
    EXPECT_EQ(PixelAt(slider, 50, 50), juce::Colour(kHidden));
    slider.removeChildComponent(&child);
}
} // namespace Kestavo::JuceKestavoLib
