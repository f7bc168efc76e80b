#pragma once
// Pictures of the components the editor tests build: painted over black, and kept for a look.

#include <cstdlib>
#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::ZuzevuvEda::TestSupport
{
/** Writes a picture to $VELTRANE_SHOT_DIR/fileName when that variable names a folder, to be
    looked at by eye; without it the tests write nothing. */
inline void KeepShot(const juce::Image& picture, const juce::String& fileName)
{
    const char* shots = std::getenv("VELTRANE_SHOT_DIR");
    if (shots == nullptr)
    {
        return;
    }
    const juce::File target = juce::File(juce::String(shots)).getChildFile(fileName);
    target.deleteFile();
    juce::FileOutputStream out(target);
    juce::PNGImageFormat().writeImageToStream(picture, out);
}

/** The component painted whole over black: the test roots paint nothing of their own. */
inline juce::Image PaintOnBlack(juce::Component& component)
{
    juce::Image shot(juce::Image::RGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g(shot);
    g.fillAll(juce::Colours::black);
    component.paintEntireComponent(g, false);
    return shot;
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
