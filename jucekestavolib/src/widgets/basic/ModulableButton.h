#pragma once

#include "widgets/basic/ButtonControlled.h"
#include "widgets/sliders/ModulationManagerDest.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * An on/off button ("modbutton") whose parameter a modulation source may control. Its
 * parameters, by entry: 0 the on/off value (as ButtonControlled), 1 the modulation amount of the
 * selected modulation (two items; the modulation manager rebinds this entry), 2 optionally the
 * feedback (four items: off, off and on controlled by an assign source, on).
 *
 * While the modulation manager has it in assign mode, a click switches the amount instead of the
 * value, and the button shows the amount filled with "mod-color". Outside assign mode, a
 * feedback of 1 or 2 disables the button and shows "img-assigned-off" or "img-assigned-on".
 * Signal "HasModulation"(int): 1 or 0 as the amount switches in assign mode, 0 on leaving it.
 * @thread message
 */
class ModulableButton : public ButtonControlled, public ModulationManagerDest
{
public:
    using IntSignal = boost::signals2::signal<void(int)>;

    static constexpr uint32_t kDefaultModColour = 0xFFE88723u;

    /**
     * Throws "ModulableButton need a param for the on/off value and a param for the
     * modulation." with fewer than two parameters, "ModulableButton: Mod Amount must be a On/Off
     * parameter." when entry 1 is not two items, and "ModulableButton: Feedback param must have
     * 4 discrete values: ..." when entry 2 is not four items.
     */
    ModulableButton(const std::string& name, bool toggle,
                    DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& parameterIds);
    ~ModulableButton() override;

    /** The element: parameters, toggle attributes, the button, MIDI learn, the bound values,
        "mod-color", "img-assigned-on", "img-assigned-off", then the tooltip registration. */
    static std::unique_ptr<ModulableButton> Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared,
                                                   IMidiAssignmentManager* midi);

    // ModulationManagerDest.
    int GetAmountParamIndex() override { return 1; }

    int GetActivatedParamIndex() override { return -1; }

    int GetDestAssignedParamIndex() override { return -1; }

    void SetDestIndex(int64_t /*destIndex*/) override {}

    float GetNeutralAmount() override { return 0.0f; }

    /** The assign mode: a click then switches the amount. */
    void SetAssignable(bool assignable) override { SetAssignMode(assignable); }

    void SetAssignMode(bool on);

    bool IsInAssignMode() const { return mAssignMode; }

    int32_t GetFeedbackState() const { return mFeedbackState; }

    bool HasFeedback() const { return mHasFeedback; }

    juce::Colour GetModColour() const { return mModColour; }

    /** Whether the amount parameter is above 0. */
    bool IsAmountOn();

    // Button.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    /** "img-assigned-on" at feedback 2, "img-assigned-off" at 1, else the state's image. */
    juce::Image GetStateImage(bool state) override;

    // IViewControlled.
    void UpdateViewFromModel(int32_t id) override;
    void GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list) override;

private:
    void ToggleAmount();
    void UpdateEnablement();
    /** False when the button was deleted by a receiver. */
    bool EmitHasModulation(int value);

    bool mPressTaken = false;
    bool mAssignMode = false;
    bool mHasFeedback = false;
    juce::Colour mModColour{kDefaultModColour};
    std::unique_ptr<IntSignal> mHasModulation;
    int32_t mFeedbackState = 0;
};
} // namespace Kestavo::JuceKestavoLib
