#pragma once

#include "widgets/dialogs/KestavoDialog.h"

#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A ready-made confirmation dialog of 600 x 130, always on top and centred on the screen: a
 * description, the buttons "Cancel" (result 1) and "Ok" (result 2), and a hidden "Don't show
 * this again" (result 0). Its text fields hold names: Ok refuses a text that is too long, empty,
 * made of other characters than letters, digits and " ._-(){}[]&'", or of dots alone, shows why
 * in red in place of the description, and stays disabled until the text changes. Return in a
 * field that holds text clicks Ok, Escape clicks Cancel.
 * @thread message
 */
class OkCancelDialog : public KestavoDialog
{
public:
    static constexpr size_t kDontShowSlot = 0;
    static constexpr size_t kCancelSlot = 1;
    static constexpr size_t kOkSlot = 2;
    static constexpr int32_t kWidth = 600;
    static constexpr int32_t kHeight = 130;
    static constexpr int32_t kDescriptionHeight = 50;
    static constexpr int32_t kFieldInsetAfterDescription = 20;
    static constexpr int32_t kFieldHeight = 25;
    static constexpr int32_t kFieldLength = 32;

    /** An empty button text gives the default text ("Ok", "Cancel", "Don't show this again"). */
    OkCancelDialog(const std::string& name, const std::string& description, Callback okCallback,
                   const std::string& okText, const std::string& cancelText,
                   Callback dontShowCallback, const std::string& dontShowText);

    /** The "okcanceldialog" element: "window-title" (required) and "label", the description,
        read as written; Ok and "Don't show" answer true. */
    static std::unique_ptr<OkCancelDialog> Create(const XmlNode* node, const std::string& name);

    /** A name field: 25 high, at most 32 characters. */
    virtual void AddTextField(const std::string& name, const std::string& labelText,
                              const std::string& initialText);

    /** The description at (10, 5), 50 high whatever height is asked (nothing when empty); the
        fields added after it are inset by 20. */
    void SetDescription(const std::string& text, int32_t height) override;
    /** Enables Ok when okEnabled is not 0, disables it otherwise, then shows the error. */
    void SetErrorMessage(const std::string& text, int32_t okEnabled) override;

    /** Whether a field's text may be used; shows why not and disables Ok when not. */
    bool ValidateText(const std::string& text);

    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;

    juce::TextButton& GetOkButton() { return GetButton(kOkSlot); }

    juce::TextButton& GetCancelButton() { return GetButton(kCancelSlot); }

    juce::TextButton& GetDontShowButton() { return GetButton(kDontShowSlot); }
};
} // namespace Kestavo::JuceKestavoLib
