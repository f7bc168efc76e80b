#pragma once

#include "widgets/basic/ButtonControlled.h"

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * One key of an on-screen keyboard: a toggle button bound to the key's parameter, lit while the
 * parameter is above 0. Its presses go to its listeners on mouse down (press-click) and its
 * mouse handlers are the smart component's own, past Button and ButtonControlled, so a click never
 * toggles the key nor writes its parameter: the keyboard that listens to it does (SendVelocity).
 * Placed by its parent at its absolute bounds times the render scale. The eight-position
 * keyboard's keys are keys of this kind too, named for their keyboard in their messages.
 * @thread message
 */
class KeyboardKey : public ButtonControlled
{
public:
    /** Throws CException when the parameter is discrete: its upper part would play velocities
        below 0.5, which a discrete parameter reads as off. */
    KeyboardKey(const std::string& name, int32_t midiNote,
                DeclarativeUI::IParameterControllerGenerator* generator, int32_t parameterId);
    ~KeyboardKey() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    /**
     * Writes velocity / 127 (0 for a release) to the key's parameter as one edit gesture, after
     * the "gui_event" line kind + " key clicked, param:" + name + " velocity:" + value (kind
     * "Keyboard" for this keyboard's keys).
     */
    void SendVelocity(int32_t velocity);

    int32_t GetMidiNote() const { return mMidiNote; }

protected:
    /** A key of the keyboard kind names ("Keyboard", "EightPositionsKeyboard") in its refusal
        and its log lines. */
    KeyboardKey(const std::string& name, int32_t midiNote,
                DeclarativeUI::IParameterControllerGenerator* generator, int32_t parameterId,
                const char* kind);

private:
    int32_t mMidiNote;
    const char* mKind;
};
} // namespace Kestavo::JuceKestavoLib
