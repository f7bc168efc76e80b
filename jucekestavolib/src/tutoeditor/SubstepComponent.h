#pragma once

#include "tutoeditor/TELookAndFeel.h"
#include "tutoeditor/TutoEditorController.h"

#include <cstddef>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib::TutoEditor
{
/**
 * One text of the current step in the step editor ("Substep " + index): a multi-line editor
 * (Return starts a line), the style box ("header" 1 to "above-header" 10; "title" is not
 * offered) and "Remove". Edits write straight into the step's text at the row's index; a row
 * whose index is no text of the current step any more does nothing.
 *
 * The editor holds at most kEditableLength characters: what is typed or pasted beyond them is
 * dropped. A longer text read from a file is shown as its start and a note, read-only, and the
 * step keeps it whole (JUCE's text box lays a long run without a break out in a time that grows
 * with the square of its length: a megabyte would hold the window for minutes). @thread message
 */
class SubstepComponent : public juce::Component,
                         public TutoCompObserver,
                         private juce::Button::Listener,
                         private juce::ComboBox::Listener,
                         private juce::TextEditor::Listener
{
public:
    /** The longest text, in characters, the row edits. */
    static constexpr int kEditableLength = 4096;

    SubstepComponent(size_t index, TutoEditorController& controller);
    ~SubstepComponent() override;

    void OnTutoChanged() override {}

    void resized() override;

    /** Shows the step's text: editable, or its start read-only when it is longer than
        kEditableLength characters. An editable text goes back into the step as the editor holds
        it (valid UTF-8), as an edit does. */
    void ShowText(const std::string& text);

    /** True when the text is too long to edit here and only its start shows. */
    bool IsPreview() const { return mPreview; }

    juce::TextEditor& GetEditor() { return mEditor; }

    juce::ComboBox& GetStyleBox() { return mStyle; }

    juce::TextButton& GetRemoveButton() { return mRemove; }

    /** The row is replaced: a change of its editor or box still on its way is dropped, since
        its index may name another step's text by then. */
    void Retire();

private:
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    /** The row's text of the current step; null when there is none. */
    StepText* Text();

    size_t mIndex;
    TutoEditorController& mController;
    TELookAndFeel mLook;
    juce::TextEditor mEditor;
    juce::ComboBox mStyle;
    juce::TextButton mRemove;
    bool mPreview = false;
};
} // namespace Kestavo::JuceKestavoLib::TutoEditor
