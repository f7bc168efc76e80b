/*
 * Asks for one line of text and closes once the text is accepted or the user gives up. The two
 * button actions hold the address of the popup's fields and reach the text through them, either
 * from the entry's editor or from the override set while an Ok action runs. Return takes a way of
 * its own through the validation. The children must be loaded before the entry's setters have an
 * effect, and a one-shot timer started on opening activates the entry.
 */
#include "dialogs/input/TextInputPopup.h"

#include "CException.h"
#include "CLog.h"
#include "lookandfeel/JuceText.h"
#include "widgets/basic/TextBox.h"
#include "widgets/frame/buttons/IButton.h"

namespace Kestavo::JuceKestavoLib
{
// The returned reference is to one shared string that the next call overwrites, so copy it to keep
// a text across calls.
const std::string& TextBoxSource::GetText() const
{
    // An override that holds an empty string still wins over the editor; what counts is that it is
    // set, not what it holds.
    if (mOverride.has_value())
    {
        mText = *mOverride;
    }
    else
    {
        mText = mBox != nullptr ? mBox->GetEditor().getText().toStdString() : std::string();
    }
    return mText;
}

TextInputPopup::TextInputPopup(const std::string& name)
    : ATopLevelComponent(name, kDefaultFlags)
{
    mFields.textBox = &mSource;
}

TextInputPopup::~TextInputPopup()
{
    stopTimer();
}

std::unique_ptr<TextInputPopup> TextInputPopup::Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    auto popup = std::make_unique<TextInputPopup>(name);
    popup->ReadAttributes(node, name, shared);
    return popup;
}

void TextInputPopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    InitFromChildren();
    // A child of the right name that is not a TextBox gives null here and counts as missing.
    mEntry = dynamic_cast<TextBox*>(FindChildByName(kEntryName, true));
    if (mEntry == nullptr)
    {
        KESTAVO_THROW("Missing mandatory TextBox in TextInputPopup");
    }
    mSource.mBox = mEntry;
    mEntry->AddListener(this);
    InstallButtons();
}

void TextInputPopup::SetType(int32_t type)
{
    // The base call writes the type's own texts, so the popup's pair has to be put back after it.
    IMessagePopup::SetType(type);
    InstallButtons();
}

void TextInputPopup::InstallButtons()
{
    ButtonSlot& ok = mButtons[0];
    ok.mCallback = TextInputOkAction(&mFields);
    ok.mCloses = TextInputOkAction::kClosesPopup;
    if (ok.mButton != nullptr)
    {
        ok.mButton->SetText("Ok");
        ok.mButton->ShowComponent();
        ok.mButton->setVisible(true);
    }
    // The current function is copied and stored again, so a reinstall keeps the cancel function
    // set earlier.
    SetCancelFunction(mFields.cancelCallback);
}

void TextInputPopup::SetCancelFunction(std::function<void()> function)
{
    // An empty function is stored too: the slot still gets its action, so "Cancel" goes on closing
    // the popup.
    mFields.cancelCallback = std::move(function);
    ButtonSlot& cancel = mButtons[1];
    cancel.mCallback = TextInputCancelAction(&mFields);
    cancel.mCloses = TextInputCancelAction::kClosesPopup;
    if (cancel.mButton != nullptr)
    {
        cancel.mButton->SetText("Cancel");
        cancel.mButton->ShowComponent();
        cancel.mButton->setVisible(true);
    }
}

void TextInputPopup::LayoutChildren()
{
    if (mLayingOut)
    {
        return;
    }
    ATopLevelComponent::LayoutChildren();
    // The height of everything but the message: a popup 200 high with a message 30 high gives 170,
    // without a message label the full 200. A call nested in a running layout returns above and
    // leaves the value alone.
    mFixedHeight = getHeight() - (mMessage != nullptr ? mMessage->getHeight() : 0);
}

void TextInputPopup::OpenComponent()
{
    ATopLevelComponent::OpenComponent();
    if (mEntry != nullptr)
    {
        startTimer(kActivationDelayMs);
    }
}

void TextInputPopup::CloseComponent()
{
    // Stopped first, so that a popup closed within the delay does not activate its entry
    // afterwards.
    stopTimer();
    ATopLevelComponent::CloseComponent();
    if (mEntry != nullptr)
    {
        mEntry->SetActive(false);
    }
}

void TextInputPopup::timerCallback()
{
    // A JUCE timer repeats until stopped; this makes it fire once per opening.
    stopTimer();
    if (mEntry == nullptr || !isVisible())
    {
        return;
    }
    // The box's own activation: colours, focus with the whole text selected, the caret at the
    // end of the selection.
    mEntry->SetActive(true);
    if (!mEntry->GetEditor().hasKeyboardFocus(false))
    {
        mEntry->GrabFocusAndSelectAll();
    }
}

bool TextInputPopup::Validate(const std::string& text)
{
    if (!mFields.validationCallback)
    {
        return true;
    }
    try
    {
        return mFields.validationCallback(text);
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, "[TextInputPopup] ", getName().toStdString(),
                  ": validation failed: ", error.what());
    }
    catch (...)
    {
        CLog::Log("gui", LogLevel::Error, "[TextInputPopup] ", getName().toStdString(),
                  ": validation failed: unknown exception");
    }
    return false;
}

void TextInputPopup::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                             const juce::MouseEvent& event)
{
    if (component == &GetBackdrop())
    {
        ATopLevelComponent::onSmartComponentClicked(component, event);
        return;
    }
    if (component != nullptr && component != mEntry)
    {
        HandleButtonClick(component);
    }
}

void TextInputPopup::onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component)
{
    if (component == nullptr || component != mEntry)
    {
        return;
    }
    // The validation runs the caller's code, which may delete the popup; the pointer is then null
    // and nothing is closed.
    const juce::Component::SafePointer<TextInputPopup> self(this);
    if (Validate(mEntry->GetEditor().getText().toStdString()) && self != nullptr)
    {
        CloseComponent();
    }
}

bool TextInputPopup::onSmartComponentEscapeKey(DeclarativeUI::SmartComponent*)
{
    CloseComponent();
    return true;
}

void TextInputPopup::onSmartComponentTextEditEnded(DeclarativeUI::SmartComponent* component,
                                                   bool accepted)
{
    // The entry ends its edit without accepting it only on Escape.
    if (component == mEntry && mEntry != nullptr && !accepted && isVisible())
    {
        CloseComponent();
    }
}

void TextInputPopup::SetTitle(const std::string& title)
{
    if (mTitle != nullptr)
    {
        mTitle->SetText(title);
    }
}

void TextInputPopup::SetIcon(const std::string& glyph)
{
    if (mTitleIcon != nullptr)
    {
        mTitleIcon->SetText(glyph);
    }
}

void TextInputPopup::SetMessageLine(const std::string& message)
{
    if (mMessage != nullptr)
    {
        mMessage->setVisible(!message.empty());
        mMessage->SetText(message);
    }
    IMessagePopup::SetMessage(message);
}

void TextInputPopup::SetEntryText(const std::string& text)
{
    if (mEntry != nullptr)
    {
        mEntry->SetText(text);
    }
}

std::string TextInputPopup::GetEntryText() const
{
    return mSource.GetText();
}

void TextInputPopup::SetTextRestrictions(std::size_t maxLength,
                                         const std::string& allowedCharacters)
{
    if (mEntry != nullptr)
    {
        // Clamped before the cast, as a larger size could turn negative in 32 bits: 5 stays 5,
        // while 5000000000 becomes 1073741824.
        mEntry->SetInputRestrictions(
            static_cast<int32_t>(std::min<std::size_t>(maxLength, 1 << 30)),
            ToJuceString(allowedCharacters));
    }
}

// Shares its slot with SetValidationFunction, so whichever was set last decides. An empty action
// clears the slot and lets every text close the popup.
void TextInputPopup::SetOkAction(OkAction action)
{
    if (!action)
    {
        mFields.validationCallback = {};
        return;
    }
    // While the action runs the popup's text is the one it checks.
    mFields.validationCallback = [this, action = std::move(action)](const std::string& text)
    {
        mSource.mOverride = text;
        // Clears the override when the action returns or throws, so that later reads see the
        // editor again.
        struct Reset
        {
            TextBoxSource& source;
            ~Reset() { source.mOverride.reset(); }
        } reset{mSource};
        return action(*this);
    };
}
} // namespace Kestavo::JuceKestavoLib
