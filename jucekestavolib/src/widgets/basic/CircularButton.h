#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "widgets/frame/buttons/Button.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A push button bound to one discrete parameter ("circularbutton"): each click steps the
 * parameter by `step` items, wrapping round at the ends or stopping there, over the items that
 * are not skipped. It looks like a momentary Button (on while pressed); its display does not
 * follow the parameter. Each step is one edit gesture (begin, value, end).
 * @thread message
 */
class CircularButton : public Button, public DeclarativeUI::IViewControlled
{
public:
    /** Throws CException "[CircularButton] You should not skip as many values as the number of
        discrete values of the parameter controlled" when no value would stay free. */
    CircularButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   int32_t parameterId, int32_t step, bool wrap,
                   std::unordered_set<int32_t> skipped);

    /**
     * The element: the parameter attributes (one is required), the toggle attributes, "step"
     * (integer, default 1), "wrap" (default true), "values-skipped" (comma-separated decimal
     * integers; another piece fails with "invalid stoi argument" or "stoi argument out of
     * range"), the button, its toggle attributes, then the binding, MIDI learn (midi may be null)
     * and tooltip registration.
     */
    static std::unique_ptr<CircularButton> Create(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared,
                                                  IMidiAssignmentManager* midi);

    /**
     * Moves the parameter to the next value that is not skipped. A parameter without items logs
     * "Parameter is not discrete for circular button" on "param" and changes nothing; a click
     * that finds every candidate skipped keeps the current value (logged on "param").
     */
    void Step();

    /** skipped 1 adds the value to the skipped ones, any other number removes it. */
    void SetValueSkipped(int32_t value, int32_t skipped);

    const std::unordered_set<int32_t>& GetSkippedValues() const { return mSkipped; }

    // Button.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    bool CreateSlotOnDemand(const std::string& name) override;

    // IViewControlled: the display does not follow the parameter.
    void UpdateViewFromModel(int32_t) override {}

private:
    int32_t mStep;
    bool mWrap;
    bool mPressTaken = false;
    std::unordered_set<int32_t> mSkipped;
};
} // namespace Kestavo::JuceKestavoLib
