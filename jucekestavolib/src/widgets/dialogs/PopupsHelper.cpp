#include "widgets/dialogs/PopupsHelper.h"

#include "DeclarativeUI/core/SShared.h"
#include "widgets/dialogs/ITextInputPopup.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/dialogs/ProgressBarPopup.h"
#include "widgets/frame/buttons/IButton.h"

namespace Kestavo::JuceKestavoLib
{
void PopupsHelper::InitPopups(const ComponentLookup& lookup)
{
    mMessagePopup = lookup ? dynamic_cast<MessagePopup*>(lookup("MessagePopup")) : nullptr;
    mTextInputPopup = lookup ? dynamic_cast<ITextInputPopup*>(lookup("TextInputPopup")) : nullptr;
    mProgressBarPopup =
        lookup ? dynamic_cast<ProgressBarPopup*>(lookup(mNamePrefix + "ProgressBarPopup"))
               : nullptr;
}

void PopupsHelper::InitPopups(const DeclarativeUI::SShared& shared)
{
    InitPopups([&shared](const std::string& name) { return shared.FindComponent(name); });
}

void PopupsHelper::ShowInfoPopup(const std::string& title, const std::string& message)
{
    if (mMessagePopup == nullptr)
    {
        return;
    }
    mMessagePopup->SetType(IMessagePopup::kTypeInfo);
    if (DeclarativeUI::SmartComponent* titleChild = mMessagePopup->GetTitle())
    {
        titleChild->SetText(title);
    }
    if (DeclarativeUI::SmartComponent* messageChild = mMessagePopup->GetMessage())
    {
        messageChild->setVisible(!message.empty());
        messageChild->SetText(message);
    }
    mMessagePopup->SetMessage(message);
    IMessagePopup::ButtonSlot& slot = mMessagePopup->GetButtonSlot(0);
    if (slot.mButton != nullptr)
    {
        slot.mButton->SetText("Ok");
        slot.mButton->ShowComponent();
        slot.mButton->setVisible(true);
        slot.mCallback = [] { return true; };
        slot.mCloses = true;
    }
    mMessagePopup->OpenComponent();
}
} // namespace Kestavo::JuceKestavoLib
