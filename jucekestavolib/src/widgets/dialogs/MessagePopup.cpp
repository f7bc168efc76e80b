#include "widgets/dialogs/MessagePopup.h"

#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

namespace Kestavo::JuceKestavoLib
{
MessagePopup::MessagePopup(const std::string& name)
    : ATopLevelComponent(name, kDefaultFlags)
{
}

std::unique_ptr<MessagePopup> MessagePopup::Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    auto popup = std::make_unique<MessagePopup>(name);
    popup->ReadAttributes(node, name, shared);
    return popup;
}

void MessagePopup::SetAttributes(const XmlNode* node, const XmlNode* style,
                                 DeclarativeUI::SShared& shared)
{
    ATopLevelComponent::SetAttributes(node, style, shared);
    SetAutoResize(ReadBoolAttribute("auto-resize", node, style, GetAutoResize(),
                                    shared.GetDoubleConstants()));
}

void MessagePopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    InitFromChildren();
}

void MessagePopup::LayoutChildren()
{
    if (mLayingOut)
    {
        return;
    }
    ATopLevelComponent::LayoutChildren();
    if (mMessage != nullptr)
    {
        mFixedHeight = getHeight() - mMessage->getHeight();
    }
}

void MessagePopup::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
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
