#include "widgets/dialogs/OkCancelDialog.h"

#include "Utils/XMLUtils.h"
#include "lookandfeel/JuceText.h"
#include "widgets/dialogs/popupactions/NameValidation.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kOkText = "Ok";
constexpr const char* kCancelText = "Cancel";
constexpr const char* kDontShowText = "Don't show this again";
constexpr const char* kCharactersMessage =
    "Please use alphanumeric characters or any of ' _-.&(){}[]'";

const std::string& OrDefault(const std::string& text, const std::string& fallback)
{
    return text.empty() ? fallback : text;
}

bool AnswerTrue(KestavoDialog&)
{
    return true;
}
} // namespace

OkCancelDialog::OkCancelDialog(const std::string& name, const std::string& description,
                               Callback okCallback, const std::string& okText,
                               const std::string& cancelText, Callback dontShowCallback,
                               const std::string& dontShowText)
    : KestavoDialog(name, kWidth, kHeight, nullptr, true)
{
    SetDescription(description, kDescriptionHeight);
    AddButton(OrDefault(dontShowText, kDontShowText), std::move(dontShowCallback));
    AddButton(OrDefault(cancelText, kCancelText), AnswerTrue);
    AddButton(OrDefault(okText, kOkText), std::move(okCallback));
    GetDontShowButton().setVisible(false);
}

std::unique_ptr<OkCancelDialog> OkCancelDialog::Create(const XmlNode* node, const std::string& name)
{
    std::string title = ReadRequiredAttribute("window-title", node, nullptr, "");
    const std::string description = ReadAttributeOrDefault("label", node, nullptr, "");
    auto dialog =
        std::make_unique<OkCancelDialog>(name, description, AnswerTrue, "", "", AnswerTrue, "");
    dialog->SetTitle(std::move(title));
    return dialog;
}

void OkCancelDialog::AddTextField(const std::string& name, const std::string& labelText,
                                  const std::string& initialText)
{
    AddTextEditor(name, labelText, initialText, kFieldHeight, kFieldLength, AnswerTrue);
}

void OkCancelDialog::SetDescription(const std::string& text, int32_t)
{
    juce::Label& description = GetDescription();
    description.setText(ToJuceString(text), juce::dontSendNotification);
    description.setBounds(kMargin, kVerticalMargin, std::max(0, getWidth() - 2 * kMargin),
                          kDescriptionHeight);
    if (text.empty())
    {
        description.setSize(0, 0);
    }
    LayoutChildren();
    SetFieldInset(kFieldInsetAfterDescription);
}

void OkCancelDialog::SetErrorMessage(const std::string& text, int32_t okEnabled)
{
    GetOkButton().setEnabled(okEnabled != 0);
    KestavoDialog::SetErrorMessage(text, okEnabled);
}

bool OkCancelDialog::ValidateText(const std::string& text)
{
    std::string message;
    bool valid = ValidateName(text, GetTextLengthLimit(), message);
    // "." and ".." name a folder and its parent once the text becomes a file name.
    if (valid && text.find_first_not_of('.') == std::string::npos)
    {
        message = kCharactersMessage;
        valid = false;
    }
    if (!valid)
    {
        SetErrorMessage(message, 0);
    }
    return valid;
}

void OkCancelDialog::buttonClicked(juce::Button* button)
{
    if (IndexOfButton(button) != static_cast<int>(kOkSlot))
    {
        KestavoDialog::buttonClicked(button);
        return;
    }
    bool valid = false;
    GuardCallback("buttonClicked",
                  [this, &valid]
                  {
                      CollectValues();
                      valid = true;
                      for (size_t i = 0; i < GetTextFieldCount() && valid; ++i)
                      {
                          valid = ValidateText(GetTextField(i).getText().toStdString());
                      }
                  });
    if (valid)
    {
        KestavoDialog::buttonClicked(button);
    }
}

void OkCancelDialog::textEditorTextChanged(juce::TextEditor& editor)
{
    if (editor.getText().isNotEmpty())
    {
        GetOkButton().setEnabled(true);
    }
    KestavoDialog::textEditorTextChanged(editor);
}

void OkCancelDialog::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (editor.getText().length() > 0)
    {
        GetOkButton().setEnabled(true);
        GetOkButton().triggerClick();
    }
}

void OkCancelDialog::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    GetCancelButton().triggerClick();
}
} // namespace Kestavo::JuceKestavoLib
