/*
 * Turns the enter and exit events of a mouse group into the button's forced hover flag, repainting
 * only buttons that repaint on mouse activity.
 */
#include "widgets/frame/buttons/features/WithMouseOverGroup.h"

#include "widgets/frame/buttons/IButton.h"

namespace Kestavo::JuceKestavoLib
{
WithMouseOverGroup::MouseOverListener::MouseOverListener(IButton* button)
    : MouseEnterGroup(button)
    , mButton(button)
{
}

void WithMouseOverGroup::MouseOverListener::OnMouseEnterGroup(const juce::MouseEvent&)
{
    SetHover(true);
}

void WithMouseOverGroup::MouseOverListener::OnMouseExitGroup(const juce::MouseEvent&)
{
    SetHover(false);
}

void WithMouseOverGroup::MouseOverListener::SetHover(bool hover)
{
    mButton->SetForcedHover(hover);
    if (mButton->GetRepaintsOnMouseActivity())
    {
        mButton->repaint();
    }
}

WithMouseOverGroup::~WithMouseOverGroup() = default;

void WithMouseOverGroup::SetAttributes(const XmlNode*, const XmlNode*, DeclarativeUI::SShared&)
{
    // Assigning alone would build the new listener while the old one still exists; resetting first
    // keeps them from overlapping on the button.
    mListener.reset();
    mListener = std::make_unique<MouseOverListener>(GetButton());
}
} // namespace Kestavo::JuceKestavoLib
