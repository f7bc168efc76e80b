#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib
{
/**
 * The input filter of every text editor of ours that restricts what is typed or pasted (in place
 * of JUCE's LengthAndCharacterRestriction): the new text is made valid UTF-8 first
 * (ToValidJuceString), so that text pasted from another X client, which JUCE decodes on trust,
 * never reaches JUCE's character and length operations with broken sequences. Then only the
 * allowed characters are kept (or, with Mode::Remove, the given characters removed; an empty set
 * keeps everything), and the editor's text is held within maxLength characters (0 or less: no
 * limit). @thread message
 */
class TextInputFilter : public juce::TextEditor::InputFilter
{
public:
    enum class Mode
    {
        Keep,
        Remove,
    };

    TextInputFilter(int maxLength, juce::String characters, Mode mode = Mode::Keep);

    juce::String filterNewText(juce::TextEditor& editor, const juce::String& input) override;

    /** Installs a filter of these settings on the editor, which owns it. */
    static void Install(juce::TextEditor& editor, int maxLength, const juce::String& characters,
                        Mode mode = Mode::Keep);

private:
    int mMaxLength;
    juce::String mCharacters;
    Mode mMode;
};
} // namespace Kestavo::JuceKestavoLib
