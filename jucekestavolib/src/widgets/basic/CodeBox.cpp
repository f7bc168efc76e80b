/*
 * Splits a text into coloured runs and appends them one after another to the text editor inherited
 * from TextBox. Plain characters collect until a quote or markup character flushes them.
 */
#include "widgets/basic/CodeBox.h"

#include "DeclarativeUI/core/SShared.h"

namespace Kestavo::JuceKestavoLib
{
CodeBox::CodeBox(const std::string& name, const TextBoxAttributes& attributes)
    : TextBox(name, attributes)
    , mMarkupCharacters{'<', '>', '/', '='}
{
}

CodeBox::~CodeBox() = default;

std::unique_ptr<CodeBox> CodeBox::Create(const XmlNode* node, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    return std::make_unique<CodeBox>(name, GetTextBoxAttribute(node, shared));
}

void CodeBox::AppendRun(const juce::String& run, juce::uint32 colour)
{
    // Neighbouring special characters leave nothing between them, so empty runs are common.
    if (run.isEmpty())
    {
        return;
    }
    // The editor gives inserted text its current colour.
    mEditor.setColour(juce::TextEditor::textColourId, juce::Colour(colour));
    mEditor.moveCaretToEnd(false);
    mEditor.insertTextAtCaret(run);
}

void CodeBox::SetHighlightedText(const std::string& text)
{
    mEditor.clear();
    const juce::String whole = TextBoxJuceText(text);
    const int length = whole.length();
    int pending = 0;
    int i = 0;
    while (i < length)
    {
        const juce::juce_wchar c = whole[i];
        // A quoted string is one run, quotes included, and markup inside it is not coloured;
        // without a closing quote it reaches the end of the text. In <a b="c"> the runs are <, a
        // b, =, "c" and >.
        if (c == '"')
        {
            AppendRun(whole.substring(pending, i), kTextColour);
            const int close = whole.indexOfChar(i + 1, '"');
            const int end = close < 0 ? length : close + 1;
            AppendRun(whole.substring(i, end), kQuotedColour);
            i = end;
            pending = end;
            continue;
        }
        // The range test must precede the cast: U+013C cut to a char would pass for '<'.
        if (c < 0x80 && mMarkupCharacters.count(static_cast<char>(c)) != 0)
        {
            AppendRun(whole.substring(pending, i), kTextColour);
            AppendRun(juce::String::charToString(c), kMarkupColour);
            pending = i + 1;
        }
        ++i;
    }
    AppendRun(whole.substring(pending, length), kTextColour);
    GetTextPart().SetText(text);
    // Text inserted later by other means starts in the plain colour again.
    mEditor.setColour(juce::TextEditor::textColourId, juce::Colour(kTextColour));
}
} // namespace Kestavo::JuceKestavoLib
