#pragma once

// What several curve editor tests share: Xlib prepared before the first connection, the mouse
// events they send, the size and buttons of the point curve editors' tests, and a picture kept
// for a look when VELTRANE_SHOT_DIR names a folder.

#include "TestXDisplay.h"

#include <cstdlib>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

namespace Kestavo
{

using Strings = std::vector<std::string>;

/** A mouse event on component at a point, pressed at down (dragged when they differ). */
inline juce::MouseEvent EventOn(juce::Component& component, juce::Point<float> at,
                                juce::Point<float> down,
                                juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                int clicks = 1)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &component, &component, now, down, now, clicks,
                            at != down);
}

/** Keeps the picture over black as $VELTRANE_SHOT_DIR/fileName when that variable names a folder.
 */
inline void KeepShotOnBlack(const juce::Image& picture, const juce::String& fileName)
{
    const char* shots = std::getenv("VELTRANE_SHOT_DIR");
    if (shots == nullptr)
    {
        return;
    }
    juce::Image shot(juce::Image::RGB, picture.getWidth(), picture.getHeight(), true);
    {
        juce::Graphics g(shot);
        g.fillAll(juce::Colours::black);
        g.drawImageAt(picture, 0, 0);
    }
    const juce::File target = juce::File(juce::String(shots)).getChildFile(fileName);
    target.deleteFile();
    juce::FileOutputStream out(target);
    juce::PNGImageFormat().writeImageToStream(shot, out);
}
} // namespace Kestavo

namespace Kestavo::CurvesTest
{
/** The size of the point curve editors under test. */
inline constexpr int kW = 200;
inline constexpr int kH = 100;

inline const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);
inline const juce::ModifierKeys kRight(juce::ModifierKeys::rightButtonModifier);

/** A mouse event on component at a point, pressed at down, never counted as a drag. */
inline juce::MouseEvent EventOn(juce::Component& component, juce::Point<float> at,
                                juce::Point<float> down, juce::ModifierKeys mods)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &component, &component, now, down, now, 1, false);
}
} // namespace Kestavo::CurvesTest
