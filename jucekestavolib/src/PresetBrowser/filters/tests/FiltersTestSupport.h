#pragma once

#include "TestPictures.h"
#include "TestXDisplay.h"

#include <algorithm>
#include <chrono>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::FiltersTest
{

// The message popup the filled lists need, hidden.
inline const char* const kMessagePopup =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200" visible="0">
         <smartcomponent title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <smartcomponent title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
         <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
       </message-popup>)";

/** Runs the message loop for the time given, in milliseconds. */
inline void Dispatch(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
}

/**
 * Paints the component in software over a background and writes the picture as a PNG file of the
 * test's picture folder (TestPictures.h), to look at.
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
    juce::File out(Kestavo::TestSupport::TestPicture(file).string());
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return image;
}

/** A mouse event at (x, y) of the component, sent to it directly. */
inline juce::MouseEvent MouseAt(juce::Component& component, float x, float y,
                                juce::ModifierKeys mods = {})
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {x, y}, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, {x, y}, now, 1, false);
}

/** A left press and release at the component's centre. */
inline void Click(juce::Component& component)
{
    const float x = static_cast<float>(component.getWidth()) / 2.0f;
    const float y = static_cast<float>(component.getHeight()) / 2.0f;
    component.mouseDown(MouseAt(component, x, y, juce::ModifierKeys::leftButtonModifier));
    component.mouseUp(MouseAt(component, x, y));
}
} // namespace Kestavo::FiltersTest
