#pragma once

#include "widgets/sliders/SliderFeature.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
struct ParamAttributes;
} // namespace DeclarativeUI

/**
 * Holds the slider's second parameter at 1 while a button is pressed on the slider and puts it
 * back to 0 on release, through the slider's value path; the slider handles the press and release
 * as usual. A slider bound to one parameter only is left alone. The element must name the flag's
 * entry with the title "mouse-down-param". @thread message
 */
class WithMouseDownParam : public SliderFeature
{
public:
    /** Finds the "mouse-down-param" entry. Throws CException "(" + componentName + ")
        WithMouseDownParam requires a multiple-param with title \"mouse-down-param\" " without
        one. */
    void SetAttributes(const std::string& componentName,
                       const DeclarativeUI::ParamAttributes& params);
    /** Never consumes, never writes the id. */
    bool OnMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId);

    int32_t GetMouseDownIndex() const { return mMouseDownIndex; }

protected:
    WithMouseDownParam() = default;
    ~WithMouseDownParam() = default;

private:
    int32_t mMouseDownIndex = -1;
};
} // namespace Kestavo::JuceKestavoLib
