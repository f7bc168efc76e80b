#pragma once

#include "midi_widgets/MidiAssignementWidgetBase.h"
#include "widgets/basic/TextBox.h"

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The controller-number cell of a MIDI assignment row: a text box of at most three digits. Return,
 * Tab or a click elsewhere commits the number (its leading digits, 0 without any, at most 127) and
 * moves the row's assignment to that controller; Escape brings back the last committed text.
 * @thread message
 */
class MidiAssignementCC : public MidiAssignementWidgetBase, public TextBox
{
public:
    static constexpr int32_t kMaxDigits = 3;
    static constexpr int32_t kMaxController = 127;

    MidiAssignementCC(const std::string& name, IMidiAssignmentManager* manager, int32_t cc,
                      int32_t channel, bool fallbackSet);
    ~MidiAssignementCC() override;

    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    /** A click elsewhere ends the edit through here. */
    void NotifyTextValidated(bool validated) override;

    /** The text shown and committed, set without any call to the manager. */
    void ShowController(int32_t cc);

    /**
     * Moves the assignment of (cc, channel) to (newCc, channel) with its range; whatever held the
     * target slot loses it first. Nothing for the current controller.
     */
    void ChangeController(int32_t newCc);

    /** The leading decimal digits of a text (at most three read), 0 without any, at most 127. */
    static int32_t ParseController(const std::string& text);

    const std::string& GetCommittedText() const { return mCommittedText; }

private:
    void CommitNumber();

    std::string mCommittedText;
    bool mCommitting = false;
};
} // namespace Kestavo::JuceKestavoLib
