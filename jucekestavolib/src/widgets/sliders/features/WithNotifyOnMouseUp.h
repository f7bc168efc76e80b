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
 * Lets a drag move only the slider's parameter and hands the result to the entry titled
 * "secondary" once per gesture: the release copies the dragged parameter's normalized value to it
 * and ends the gesture in place of the slider; a double click writes the clicked parameter's
 * default into it while the slider resets the clicked one. @thread message
 */
class WithNotifyOnMouseUp : public SliderFeature
{
public:
    /** Finds the "secondary" entry. Throws CException "(" + componentName + ")
        WithNotifyOnMouseUp requires a multiple-param with title \"secondary\" " without one. */
    void SetAttributes(const std::string& componentName,
                       const DeclarativeUI::ParamAttributes& params);
    /** Consumes the release; never writes the id. */
    bool OnMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId);

    /** The "secondary" entry's index in the slider's parameter list. */
    int32_t GetSecondaryIndex() const { return mSecondaryIndex; }

protected:
    WithNotifyOnMouseUp() = default;
    ~WithNotifyOnMouseUp() = default;

private:
    int32_t mSecondaryIndex = -1;
};
} // namespace Kestavo::JuceKestavoLib
