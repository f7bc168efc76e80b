#pragma once

#include "Utils/AttributeList.h"
#include "widgets/sliders/SliderFeature.h"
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
 * @thread message
 */
class WithHideOnDefaultValue : public SliderFeature
{
public:
    static void AddAttributes(AttributeList& list);
    /** "hidding-color" (absent keeps the colour) and "hide-component-mode" (false when absent). */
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
    ~WithHideOnDefaultValue() = default;

private:
    bool IsOnDefault();

    juce::Colour mHidingColour{0xFF555555u};
    bool mHideComponentMode = false;
};
} // namespace Kestavo::JuceKestavoLib
