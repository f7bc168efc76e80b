#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib::Debug
{
/**
 * One row of a developer panel: a label with the row's name (name + "_label", in the palette
 * colour "popupmenu-text") at (0, 0, 100, 40) and a one-line text field at (100, 10, 250, 20).
 * The row's text is the field's text; texts of any bytes reach the field as valid UTF-8, typed and
 * pasted ones too.
 * @thread message
 */
class ComponentAttributeEditor : public DeclarativeUI::SmartComponent
{
public:
    explicit ComponentAttributeEditor(const std::string& name);
    ~ComponentAttributeEditor() override;

    /** The field's text, UTF-8. */
    std::string GetRowText() const;

    /** Sets the field's text without telling its listeners. */
    void SetRowText(const std::string& text);

    juce::TextEditor& GetEditor() { return mEditor; }

    DeclarativeUI::SmartComponent& GetLabel() { return *mLabel; }

    void LayoutChildren() override;

private:
    std::unique_ptr<DeclarativeUI::SmartComponent> mLabel;
    juce::TextEditor mEditor;
};
} // namespace Kestavo::JuceKestavoLib::Debug
