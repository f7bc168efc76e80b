/*
 * Runs a popup in which the user types or picks a name that goes to a result function. Once the
 * children are loaded, the combo box is looked up, its text box wired and the two buttons
 * installed. A click on "Ok" and the Return key both end in a BrowserComboboxOkAction over the
 * same mFields, which reads the text through mSource. Opening starts a timer that activates the
 * text box after a delay, and closing stops it.
 */
#include "dialogs/input/BrowserComboboxMessagePopup.h"

#include "CException.h"
#include "CLog.h"
#include "PresetBrowser/save/BrowserCombobox.h"
#include "widgets/basic/TextBox.h"
#include "widgets/frame/buttons/IButton.h"

namespace Kestavo::JuceKestavoLib
{
BrowserComboboxMessagePopup::BrowserComboboxMessagePopup(const std::string& name)
    : ATopLevelComponent(name, kDefaultFlags)
{
    // The fields point to the member mSource from the start; its box stays null until the children
    // are loaded.
    mFields.textBox = &mSource;
}

BrowserComboboxMessagePopup::~BrowserComboboxMessagePopup()
{
    stopTimer();
}

std::unique_ptr<BrowserComboboxMessagePopup>
BrowserComboboxMessagePopup::Create(const XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared)
{
    auto popup = std::make_unique<BrowserComboboxMessagePopup>(name);
    popup->ReadAttributes(node, name, shared);
    return popup;
}

void BrowserComboboxMessagePopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    InitFromChildren();
    mCombobox = dynamic_cast<BrowserCombobox*>(FindChildByName(kComboboxName, true));
    if (mCombobox == nullptr)
    {
        KESTAVO_THROW("Missing mandatory BrowserCombobox in BrowserComboboxMessagePopup");
    }
    mCombobox->AddListener(this);
    // A combo box without a text box is accepted: mSource.mBox then stays null, and the code that
    // uses it checks for that.
    if (TextBox* text = mCombobox->GetTextBox())
    {
        mSource.mBox = text;
        text->AddListener(this);
        text->SetInputRestrictions(kMaxLength, kCharacters);
    }
    InstallButtons();
}

void BrowserComboboxMessagePopup::SetType(int32_t type)
{
    IMessagePopup::SetType(type);
    // Comes after the base call so that "Ok" and "Cancel" replace whatever the type has put into
    // the slots.
    InstallButtons();
}

void BrowserComboboxMessagePopup::InstallButtons()
{
    // Slot 0 is "Ok" and slot 1 "Cancel". The callbacks are stored even for a slot without a
    // button.
    const std::pair<const char*, std::function<bool()>> answers[] = {
        {"Ok", BrowserComboboxOkAction(&mFields)}, {"Cancel", [] { return true; }}};
    for (size_t i = 0; i < 2; ++i)
    {
        ButtonSlot& slot = mButtons[i];
        slot.mCallback = answers[i].second;
        slot.mCloses = true;
        if (slot.mButton != nullptr)
        {
            slot.mButton->SetText(answers[i].first);
            slot.mButton->ShowComponent();
            slot.mButton->setVisible(true);
        }
    }
}

void BrowserComboboxMessagePopup::LayoutChildren()
{
    // While mLayingOut is set nothing is measured, and mFixedHeight keeps its last value.
    if (mLayingOut)
    {
        return;
    }
    ATopLevelComponent::LayoutChildren();
    // The height of all but the message: a popup 300 high with a message of 80 keeps 220.
    mFixedHeight = getHeight() - (mMessage != nullptr ? mMessage->getHeight() : 0);
}

void BrowserComboboxMessagePopup::OpenComponent()
{
    ATopLevelComponent::OpenComponent();
    if (mCombobox != nullptr)
    {
        startTimer(kActivationDelayMs);
    }
}

void BrowserComboboxMessagePopup::CloseComponent()
{
    // Without this, a popup closed within the delay would still have its callback run.
    stopTimer();
    ATopLevelComponent::CloseComponent();
}

void BrowserComboboxMessagePopup::timerCallback()
{
    // Makes the timer fire once per opening.
    stopTimer();
    if (mCombobox == nullptr || !isVisible())
    {
        return;
    }
    if (TextBox* text = mCombobox->GetTextBox())
    {
        text->SetActive(true);
    }
    grabKeyboardFocus();
}

void BrowserComboboxMessagePopup::Confirm()
{
    // The result function may delete this popup. The pointer is then null and closing is skipped.
    const juce::Component::SafePointer<BrowserComboboxMessagePopup> self(this);
    try
    {
        const BrowserComboboxOkAction ok(&mFields);
        ok();
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, "[BrowserComboboxMessagePopup] ", getName().toStdString(),
                  ": result function failed: ", error.what());
        // The popup stays open after a failure, with the user's text still in it.
        return;
    }
    if (self != nullptr)
    {
        CloseComponent();
    }
}

bool BrowserComboboxMessagePopup::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    if (plain && key.getKeyCode() == juce::KeyPress::returnKey)
    {
        onSmartComponentReturnKey(this);
        return true;
    }
    if (plain && key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (HasFlag(kCloseOnEscape))
        {
            CloseComponent();
        }
        // Plain Escape counts as used even when the flag forbids closing, so it is not passed on.
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        // Return with a modifier never confirms; it is swallowed or left to others, depending on
        // the flag.
        return HasFlag(kCaptureAllKeys);
    }
    const bool used = SmartComponent::keyPressed(key);
    return used || HasFlag(kCaptureAllKeys);
}

void BrowserComboboxMessagePopup::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                          const juce::MouseEvent& event)
{
    if (component == &GetBackdrop())
    {
        ATopLevelComponent::onSmartComponentClicked(component, event);
        return;
    }
    // Null is ruled out first, because an empty slot's button is null too and would match.
    if (component != nullptr &&
        (component == mButtons[0].mButton || component == mButtons[1].mButton))
    {
        HandleButtonClick(component);
    }
}

void BrowserComboboxMessagePopup::onSmartComponentReturnKey(
    DeclarativeUI::SmartComponent* component)
{
    if (component == nullptr)
    {
        return;
    }
    const juce::String name = component->getName();
    // Return counts when it comes from the popup itself, as sent by keyPressed, or from the text
    // box; the sender is recognised by its name.
    const bool fromText = mSource.mBox != nullptr && mSource.mBox->getName() == name;
    if (name == getName() || fromText)
    {
        Confirm();
    }
}
} // namespace Kestavo::JuceKestavoLib
