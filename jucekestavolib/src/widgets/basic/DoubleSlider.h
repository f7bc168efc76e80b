#pragma once

#include "widgets/basic/Slider.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * A Slider that edits two parameters ("double_knob", "double_fader"): the left button edits the
 * first, the right button or Shift the second for the duration of the press, at the normal
 * sensitivity unless Ctrl is held. A double click resets every bound parameter to its default and
 * does nothing else. @thread message
 */
class DoubleSlider : public Slider
{
public:
    /**
     * As Slider::Create without the focused colours and "type-value". Throws CException
     * "DoubleSlider <name>: needs two parameters" with fewer than two, the discrete-value-offset
     * message when the second parameter is continuous, and "Can't find image strip <path> for
     * double slider <name>" or "Can't find image <path> for double slider <name>".
     */
    static std::unique_ptr<DoubleSlider> Create(const XmlNode* node, const std::string& name,
                                                DeclarativeUI::SShared& shared,
                                                IMidiAssignmentManager* midi);

    DoubleSlider(const std::string& name, const SliderAttribute& attributes,
                 DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds);

    /** Makes parameter 0 or 1 the one the slider reads and edits, stepped when it is discrete. */
    void SelectParam(int32_t index);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    /** 250 pixels for the range unless Ctrl is held; with Ctrl the slider's own rules. */
    float GetDragSensitivity(const juce::MouseEvent& event) override;

private:
    /** The right button and Shift select the second parameter and touch it. */
    void SelectForModifiers(const juce::MouseEvent& event);
};
} // namespace Kestavo::JuceKestavoLib
