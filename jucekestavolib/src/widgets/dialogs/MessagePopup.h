#pragma once

#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/frame/ATopLevelComponent.h"

#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The plain message popup of GUI XML ("message-popup"): a top-level panel that darkens its
 * parent and opens centred, with the children and behaviour of IMessagePopup.
 * @thread message
 */
class MessagePopup : public ATopLevelComponent, public IMessagePopup
{
public:
    static constexpr uint8_t kDefaultFlags = kDarkeningParent | kCenterOnOpening;

    explicit MessagePopup(const std::string& name);

    /** The "message-popup" element: the popup with its default flags, then the top-level
        attributes. */
    static std::unique_ptr<MessagePopup> Create(const XmlNode* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    DeclarativeUI::SmartComponent& GetComponent() override { return *this; }

    const DeclarativeUI::SmartComponent& GetComponent() const override { return *this; }

    std::string GetTypeName() const override { return "MessagePopup"; }

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    /** "auto-resize" (boolean) on the element or its style. */
    void SetAttributes(const XmlNode* node, const XmlNode* style,
                       DeclarativeUI::SShared& shared) override;
    /** Buttons go to HandleButtonClick, the backdrop to the top-level handling. */
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

protected:
    void ClosePopup() override { CloseComponent(); }
};
} // namespace Kestavo::JuceKestavoLib
