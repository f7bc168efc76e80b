/*
 * Fills a message popup with an error title, a text and one button, then opens it. Everything is
 * set before OpenComponent, so the popup appears with its final content.
 */
#include "SampleBrowser/SampleLoadingFailure.h"

#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

namespace Kestavo::JuceKestavoLib
{
void ShowSampleLoadingFailure(MessagePopup* popup, const std::string& reason)
{
    if (popup == nullptr)
    {
        return;
    }
    popup->SetType(IMessagePopup::kTypeError);
    // The title and message components may each be absent; the text still reaches the popup
    // through SetMessage.
    if (DeclarativeUI::SmartComponent* title = popup->GetTitle())
    {
        title->SetText("Loading failed");
    }
    const std::string message =
        "Failed to load sample" + (reason.empty() ? std::string(".") : ": " + reason);
    if (DeclarativeUI::SmartComponent* shown = popup->GetMessage())
    {
        shown->SetText(message);
        shown->setVisible(!message.empty());
    }
    popup->SetMessage(message);
    // Buttons 2 and 3 may keep what an earlier message gave them: hidden first.
    for (size_t i = 0; i < IMessagePopup::kButtonCount; ++i)
    {
        // A slot is reset even when it has no button component. The callback captures nothing, so
        // it can outlive this call.
        IMessagePopup::ButtonSlot& slot = popup->GetButtonSlot(i);
        slot.mCallback = [] { return true; };
        slot.mCloses = true;
        if (slot.mButton != nullptr)
        {
            slot.mButton->setVisible(i == 0);
            if (i == 0)
            {
                slot.mButton->SetText("Ok");
            }
        }
    }
    popup->OpenComponent();
}
} // namespace Kestavo::JuceKestavoLib
