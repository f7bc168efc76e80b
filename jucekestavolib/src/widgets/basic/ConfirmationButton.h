#pragma once

#include "widgets/basic/ButtonControlled.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class MessagePopup;

/**
 * A parameter-bound button ("confirmationbutton") whose press first asks: it opens the shared
 * "MessagePopup" as a warning with "info-text", "Ok" and "Cancel". Only "Ok" carries the click
 * out, replaying the kept press and its release on this button; "Cancel" changes nothing. The
 * popup's actions hold a safe pointer: when the button is gone (the editor rebuilt while the popup
 * was open) they do nothing. The button triggers at the press, whatever its element says.
 * @thread message
 */
class ConfirmationButton : public ButtonControlled
{
public:
    ConfirmationButton(const std::string& name, bool toggle,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       int32_t parameterId);
    ~ConfirmationButton() override;

    /** The element: "param" (required), the button's toggle and bound attributes, MIDI learn and
        the tooltip registration, then "info-text" as written. */
    static std::unique_ptr<ConfirmationButton> Create(const XmlNode* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared,
                                                      IMidiAssignmentManager* midi);

    /** Keeps the press and opens the popup; nothing else happens at the press. */
    void mouseDown(const juce::MouseEvent& event) override;

    /** Finds the shared "MessagePopup": throws "Mandatory component MessagePopup not found." or
        "... has wrong type.". */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;

    /** The "Ok" answer: the kept press and its release, then the kept press is dropped. Nothing
        without a kept press. */
    void Confirm();

    const std::string& GetInfoText() const { return mInfoText; }

    MessagePopup* GetPopup() const { return mPopup; }

    bool HasKeptPress() const { return mKeptPress != nullptr; }

private:
    MessagePopup* mPopup = nullptr;
    std::string mInfoText;
    std::unique_ptr<juce::MouseEvent> mKeptPress;
};
} // namespace Kestavo::JuceKestavoLib
