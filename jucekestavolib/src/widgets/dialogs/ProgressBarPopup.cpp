#include "widgets/dialogs/ProgressBarPopup.h"

#include "CException.h"
#include "widgets/frame/IStatusBar.h"
#include "widgets/frame/buttons/IButton.h"

namespace Kestavo::JuceKestavoLib
{
ProgressBarPopup::ProgressBarPopup(const std::string& name)
    : ATopLevelComponent(name, kDefaultFlags)
{
    mFields.close = [this] { CloseComponent(); };
}

std::unique_ptr<ProgressBarPopup> ProgressBarPopup::Create(const XmlNode* node,
                                                           const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    auto popup = std::make_unique<ProgressBarPopup>(name);
    popup->ReadAttributes(node, name, shared);
    return popup;
}

void ProgressBarPopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    InitFromChildren();
    mProgressBar =
        dynamic_cast<IStatusBar*>(FindChildByName(getName().toStdString() + " ProgressBar", true));
    if (mProgressBar == nullptr)
    {
        KESTAVO_THROW("Missing mandatory ProgressBar in ProgressBarPopup");
    }
    InstallButtons();
}

void ProgressBarPopup::SetType(int32_t type)
{
    IMessagePopup::SetType(type);
    InstallButtons();
}

void ProgressBarPopup::InstallButtons()
{
    ButtonSlot& slot = mButtons[0];
    slot.mCallback = ProgressBarCancelAction(&mFields);
    // The action closes the popup itself.
    slot.mCloses = ProgressBarCancelAction::kClosesPopup;
    if (slot.mButton != nullptr)
    {
        slot.mButton->SetText("Cancel");
        slot.mButton->ShowComponent();
        slot.mButton->setVisible(true);
    }
}

void ProgressBarPopup::LayoutChildren()
{
    if (mLayingOut)
    {
        return;
    }
    ATopLevelComponent::LayoutChildren();
    mFixedHeight = getHeight() - (mMessage != nullptr ? mMessage->getHeight() : 0);
}

void ProgressBarPopup::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                               const juce::MouseEvent& event)
{
    if (component == &GetBackdrop())
    {
        ATopLevelComponent::onSmartComponentClicked(component, event);
        return;
    }
    HandleButtonClick(component);
}
} // namespace Kestavo::JuceKestavoLib
