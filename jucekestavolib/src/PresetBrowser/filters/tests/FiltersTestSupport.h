#pragma once

#include <algorithm>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::FiltersTest
{
/**
 * Paints the component in software over a background and writes the picture as a PNG file of the
 * test's working folder (the binary folder under CTest), to look at.
 * @return the picture
 */
inline juce::Image Snapshot(juce::Component& component, const std::string& file,
                            juce::Colour background = juce::Colours::black)
{
    juce::Image image(juce::Image::ARGB, std::max(1, component.getWidth()),
                      std::max(1, component.getHeight()), true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        g.fillAll(background);
        component.paintEntireComponent(g, true);
    }
    juce::File out(juce::File::getCurrentWorkingDirectory().getChildFile(file));
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return image;
}
} // namespace Kestavo::FiltersTest
