#pragma once

#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/dialogs/ITextInputPopup.h"
#include "widgets/dialogs/popupactions/TextInputPopupActions.h"
#include "widgets/frame/ATopLevelComponent.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class TextBox;

/** What a popup's buttons read of a text box: the text in its editor, or the one set for the
    time a check runs. @thread message */
class TextBoxSource : public ITextSource
{
public:
    const std::string& GetText() const override;

    const TextBox* mBox = nullptr;
    std::optional<std::string> mOverride;

private:
    mutable std::string mText;
};

/**
 * ITextInputPopup under names of its own, so that a widget implementing it keeps the drawable
 * text operations of its smart component apart from the entry's.
 */
class TextInputPopupInterface : public ITextInputPopup
{
public:
    void SetMessage(const std::string& message) final { SetMessageLine(message); }

    void SetText(const std::string& text) final { SetEntryText(text); }

    std::string GetText() const final { return GetEntryText(); }

protected:
    virtual void SetMessageLine(const std::string& message) = 0;
    virtual void SetEntryText(const std::string& text) = 0;
    virtual std::string GetEntryText() const = 0;
};

/**
 * The popup that asks for one line of text ("text-input-popup", shared as "TextInputPopup"): a
 * message popup with a text entry ("TextInputPopup Text Entry"), "Ok" and "Cancel". "Ok" hands the
 * entry's text without blanks at both ends to the validation function, Return the text as typed;
 * the popup closes when it answers true (or without one). Escape closes it. Half a second after
 * opening the entry is active with its whole text selected.
 * @thread message
 */
class TextInputPopup : public ATopLevelComponent,
                       public IMessagePopup,
                       public juce::Timer,
                       public TextInputPopupInterface
{
public:
    static constexpr uint8_t kDefaultFlags = kDarkeningParent;
    static constexpr const char* kEntryName = "TextInputPopup Text Entry";
    static constexpr int kActivationDelayMs = 500;

    explicit TextInputPopup(const std::string& name);
    ~TextInputPopup() override;

    /** The "text-input-popup" element: the popup with its default flags, then the top-level
        attributes. */
    static std::unique_ptr<TextInputPopup> Create(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    DeclarativeUI::SmartComponent& GetComponent() override { return *this; }

    const DeclarativeUI::SmartComponent& GetComponent() const override { return *this; }

    std::string GetTypeName() const override { return "TextInputPopup"; }

    /** The message popup's children, then the entry. Throws CException "Missing mandatory
        TextBox in TextInputPopup" without it. */
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    /** The type's texts, then "Ok" and "Cancel" again. */
    void SetType(int32_t type) override;
    void OpenComponent() override;
    void CloseComponent() override;
    void timerCallback() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component) override;
    bool onSmartComponentEscapeKey(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentTextEditEnded(DeclarativeUI::SmartComponent* component,
                                       bool accepted) override;

    /** Decides with the text whether the popup closes; empty: every text. */
    void SetValidationFunction(std::function<bool(const std::string&)> function)
    {
        mFields.validationCallback = std::move(function);
    }

    /** "Cancel" calls it (when not empty) and closes. */
    void SetCancelFunction(std::function<void()> function);

    // ITextInputPopup.
    void SetTitle(const std::string& title) override;
    /** Into the title icon child ("... Title Icon") when the popup has one. */
    void SetIcon(const std::string& glyph) override;
    void SetTextRestrictions(std::size_t maxLength, const std::string& allowedCharacters) override;
    void SetOkAction(OkAction action) override;

    bool HasCancelAction() const override { return static_cast<bool>(mFields.cancelCallback); }

    void ClearCancelAction() override { SetCancelFunction({}); }

    void Show() override { OpenComponent(); }

    TextBox* GetEntry() const { return mEntry; }

protected:
    void ClosePopup() override { CloseComponent(); }

    void SetMessageLine(const std::string& message) override;
    void SetEntryText(const std::string& text) override;
    std::string GetEntryText() const override;

private:
    void InstallButtons();
    /** The validation of a text; a function that throws is logged and keeps the popup open. */
    bool Validate(const std::string& text);

    TextBox* mEntry = nullptr;
    TextBoxSource mSource;
    TextInputPopupFields mFields;
};
} // namespace Kestavo::JuceKestavoLib
