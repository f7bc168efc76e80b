#pragma once

#include "widgets/basic/TextBox.h"

#include <memory>
#include <set>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A text box that shows XML-like text in three colours ("codebox"): double-quoted strings in dark
 * orange, the markup characters '<', '>', '/' and '=' in grey, the rest in light blue.
 * @thread message
 */
class CodeBox : public TextBox
{
public:
    static constexpr juce::uint32 kQuotedColour = 0xFFFF8C00u;
    static constexpr juce::uint32 kMarkupColour = 0xFF808080u;
    static constexpr juce::uint32 kTextColour = 0xFFADD8E6u;

    CodeBox(const std::string& name, const TextBoxAttributes& attributes);
    ~CodeBox() override;

    /** The "codebox" element. Failures are CException. */
    static std::unique_ptr<CodeBox> Create(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared);

    /** Replaces the editor's text with the text in coloured runs; the drawable holds it whole. */
    void SetHighlightedText(const std::string& text);

private:
    void AppendRun(const juce::String& run, juce::uint32 colour);

    std::set<char> mMarkupCharacters;
};
} // namespace Kestavo::JuceKestavoLib
