/*
 * Mends the text, filters it by character set and only then cuts it to length, so characters that
 * are dropped anyway use up none of the room left.
 */
#include "lookandfeel/TextInputFilter.h"

#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
TextInputFilter::TextInputFilter(int maxLength, juce::String characters, Mode mode)
    : mMaxLength(maxLength)
    , mCharacters(ToValidJuceString(characters))
    , mMode(mode)
{
}

juce::String TextInputFilter::filterNewText(juce::TextEditor& editor, const juce::String& input)
{
    juce::String text = ToValidJuceString(input);
    if (mCharacters.isNotEmpty())
    {
        text = mMode == Mode::Keep ? text.retainCharacters(mCharacters)
                                   : text.removeCharacters(mCharacters);
    }
    if (mMaxLength > 0)
    {
        // The highlighted text is about to be replaced, so it does not count: with a limit of 10,
        // 8 characters present and 3 of them selected, kept is 5 and 5 new ones fit.
        const int kept = editor.getTotalNumChars() - editor.getHighlightedRegion().getLength();
        text = text.substring(0, std::max(0, mMaxLength - kept));
    }
    return text;
}

void TextInputFilter::Install(juce::TextEditor& editor, int maxLength,
                              const juce::String& characters, Mode mode)
{
    editor.setInputFilter(new TextInputFilter(maxLength, characters, mode), true);
}
} // namespace Kestavo::JuceKestavoLib
