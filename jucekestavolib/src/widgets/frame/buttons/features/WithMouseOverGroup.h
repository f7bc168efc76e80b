#pragma once

#include "DeclarativeUI/mouseentergroup/MouseEnterGroup.h"
#include "widgets/frame/buttons/ButtonFeature.h"
#include "xml_tools.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
class AttributeList;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The button shows its hover look while the pointer is over it or over any of its children: a
 * mouse enter group on the button forces the button's hover flag while the group is entered.
 * @thread message
 */
class WithMouseOverGroup : public ButtonFeature
{
public:
    /** Watches the button and its children; owned by the feature. */
    class MouseOverListener : public MouseEnterGroup
    {
    public:
        explicit MouseOverListener(IButton* button);

        void OnMouseEnterGroup(const juce::MouseEvent& event) override;
        void OnMouseExitGroup(const juce::MouseEvent& event) override;

    private:
        void SetHover(bool hover);

        IButton* mButton;
    };

    ~WithMouseOverGroup() override;

    /** A new listener for the button, replacing (and deleting) the previous one. */
    void SetAttributes(const XmlNode* node, const XmlNode* style, DeclarativeUI::SShared& shared);

    /** No entries of its own. */
    static void AddAttributes(AttributeList& /*list*/) {}

    MouseOverListener* GetListener() const { return mListener.get(); }

private:
    std::unique_ptr<MouseOverListener> mListener;
};
} // namespace Kestavo::JuceKestavoLib
