#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "widgets/frame/buttons/Button.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** The values a parameter-bound button writes. */
struct ButtonControlledAttributes
{
    /** The on state writes the off value and the reverse; the display is inverted too. */
    bool mInvert = false;
    /** Normalized values written in each state. */
    float mStateOnValue = 1.0f;
    float mStateOffValue = 0.0f;
    /** The button never writes the parameter itself. */
    bool mMidiOnly = false;
};

class ButtonControlled;

/**
 * Keeps a bound button lit after its parameter went off, fading it, and shows it off once the
 * fade passed half its level (then at full opacity). @thread message
 */
class ButtonTimerReset : public juce::Timer
{
public:
    explicit ButtonTimerReset(ButtonControlled* button)
        : mButton(button)
    {
    }

    void timerCallback() override;

    ButtonControlled* mButton;
    /** Milliseconds; 0: no fade. */
    int32_t mResetTime = 0;
    int32_t mRemainingSteps = 0;
    float mStartLevel = 0.0f;
};

/**
 * A Button bound to a parameter ("buttoncontrolled", "icon-buttoncontrolled"): its state is
 * written as one of two normalized values between the controller's edit gestures, and the
 * parameter's value is shown as its state. A press the controller takes (an assignment mode)
 * neither toggles nor writes, nor does its release.
 * @thread message
 */
class ButtonControlled : public Button,
                         public DeclarativeUI::IViewControlled,
                         public ButtonControlledAttributes
{
public:
    ButtonControlled(const std::string& name, bool toggle,
                     DeclarativeUI::IParameterControllerGenerator* generator, int32_t parameterId);
    ButtonControlled(const std::string& name, bool toggle,
                     DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& parameterIds);
    ~ButtonControlled() override;

    /**
     * The element: its parameter attributes (a parameter is required), toggle attributes, the
     * button, then ReadAttributes. midi (may be null) is the MIDI-learn manager. Failures are
     * CException and leave nothing behind.
     */
    static std::unique_ptr<ButtonControlled> Create(const XmlNode* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared,
                                                    IMidiAssignmentManager* midi);

    /** The toggle attributes, the icon and switch when asked for, the bound values, then the
        parameter binding, MIDI learn and tooltip registration. */
    void ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared,
                        const ToggleAttributes& toggle,
                        const DeclarativeUI::ParamAttributes& params, IMidiAssignmentManager* midi);

    /**
     * "invert", "automatic-reset-ms" (recorded as element + "_automatic-reset-ms" when the build
     * records used kinds), "state-on-value" or "state-on-discrete-value", the same for off, and
     * "midi-only". Throws "buttoncontrolled " + name + ": ..." for exclusive, non-discrete and
     * out-of-range values, and the number readers' errors.
     */
    void SetButtonControlledAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    /** Writes the state's value unless the parameter holds it already. */
    void WriteValueFromState();

    /** The base state change, without writing the parameter; false when the button was deleted
        meanwhile. */
    bool ShowToggleState(bool state) { return ApplyToggleState(state); }

    // Button.
    void SetToggleState(bool state) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;

    // IViewControlled.
    void UpdateViewFromModel(int32_t id) override;

    ButtonTimerReset& GetResetTimer() { return mResetTimer; }

private:
    void ShowParameter();

    ButtonTimerReset mResetTimer;
    bool mPressTaken = false;
};
} // namespace Kestavo::JuceKestavoLib
