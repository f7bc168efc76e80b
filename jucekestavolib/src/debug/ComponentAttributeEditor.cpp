#include "debug/ComponentAttributeEditor.h"

#include "lookandfeel/AColour.h"
#include "lookandfeel/JuceText.h"
#include "lookandfeel/TextInputFilter.h"

namespace Kestavo::JuceKestavoLib::Debug
{
ComponentAttributeEditor::ComponentAttributeEditor(const std::string& name)
    : SmartComponent(name)
    , mLabel(std::make_unique<DeclarativeUI::SmartComponent>(name + "_label"))
{
    mLabel->SetText(name);
    mLabel->SetTextColour(AColour::GetInstance().GetColour("popupmenu-text"));
    mLabel->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*mLabel);
    // No restriction: only text pasted from another client is made valid UTF-8 first.
    TextInputFilter::Install(mEditor, 0, {}, TextInputFilter::Mode::Remove);
    mEditor.setMultiLine(false);
    mEditor.setReturnKeyStartsNewLine(false);
    addAndMakeVisible(mEditor);
    LayoutChildren();
}

ComponentAttributeEditor::~ComponentAttributeEditor() = default;

std::string ComponentAttributeEditor::GetRowText() const
{
    return mEditor.getText().toStdString();
}

void ComponentAttributeEditor::SetRowText(const std::string& text)
{
    mEditor.setText(ToJuceString(text), false);
}

void ComponentAttributeEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    mLabel->setBounds(0, 0, 100, 40);
    mEditor.setBounds(100, 10, 250, 20);
}
} // namespace Kestavo::JuceKestavoLib::Debug
