#pragma once

#include "Utils/AttributeList.h"
#include "widgets/sliders/SliderFeature.h"
#include "widgets/sliders/features/SliderCallbacks.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * Hides the slider while its main (painted) parameter sits on its default value: it paints
 * "hidding-color" over the slider's face (inside the border, with the drawable's rounded corners),
 * unless a mouse button is held on the slider or the keyboard focus is inside it; or, with
 * "hide-component-mode", it makes the whole component transparent instead and paints nothing.
 * A press and a release on the slider repaint it, so that the face shows while the button is
 * held. @thread message
 */
class WithHideOnDefaultValue : public SliderFeature
{
public:
    static void AddAttributes(AttributeList& list);
    /** "hidding-color" (absent keeps the colour) and "hide-component-mode" (false when absent);
        starts listening to the slider's presses. */
    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       DeclarativeUI::SShared& shared);
    /** In hide-component mode: alpha 0 on the default value, else 1; JUCE is told only of an
        actual change. */
    void UpdateViewFromModel();
    /** In covering mode: the face in the covering colour of the moment. */
    void Paint(juce::Graphics& g);

    juce::Colour GetHidingColour() const { return mHidingColour; }

    bool IsHideComponentMode() const { return mHideComponentMode; }

    /** The colour the face gets now: transparent white while uncovered. */
    juce::Colour GetCoveringColour();

protected:
    WithHideOnDefaultValue() = default;
    ~WithHideOnDefaultValue();

private:
    bool IsOnDefault();
    /** A press or release changes the covering only on the default value, in covering mode. */
    void RepaintCovering();

    juce::Colour mHidingColour{0xFF555555u};
    bool mHideComponentMode = false;
    MouseListener mMouseListener;
    /** The slider listened to, kept for the destructor. */
    juce::Component* mListened = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
