/*
 * Passes the mouse calls of one mask component on to other components, picked by the button held.
 * Create finds the mask, registers the dispatcher as its listener and fills mTargets from the
 * child elements. From then on the mask's notifications drive the work: presses and releases go
 * through Forward and ForwardTo, drags through DispatchDrag. The loops walk a copy of the target
 * list and test mMask again for each target, because a handler can delete components while the
 * loop runs. Deleting the mask ends the forwarding.
 */
#include "actions/MouseDispatcher.h"

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"

#include <string_view>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
MouseDispatcher::Create(const XmlNode* node, const std::string& name,
                        DeclarativeUI::SShared& shared)
{
    const std::string maskName = shared.GetRequiredAttribute("mask-name", node, nullptr, {});
    SmartComponent* mask = shared.FindComponent(maskName);
    if (mask == nullptr)
    {
        KESTAVO_THROW("Maskcomponent " + maskName + " not found for MouseDispatcher " + name);
    }
    auto dispatcher = std::make_unique<MouseDispatcher>(name, mask);
    // Registered before the targets are read: if one of them throws, the unique_ptr destroys the
    // dispatcher and its destructor takes the registration back.
    mask->AddListener(dispatcher.get());
    GetDispatcherTargets(node, shared, *dispatcher);
    return dispatcher;
}

void MouseDispatcher::GetDispatcherTargets(const XmlNode* node, DeclarativeUI::SShared& shared,
                                           MouseDispatcher& dispatcher)
{
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and text between the elements are passed over, so they do not end in the
        // unknown-node error below.
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string tag(child->name(), child->name_size());
        if (tag != "smartcomponent")
        {
            KESTAVO_THROW("[MOUSE DISPATCHER] Unknown node " + tag);
        }
        const std::string title = shared.GetRequiredAttribute("title", child, nullptr, {});
        SmartComponent* component = shared.FindComponent(title);
        if (component == nullptr)
        {
            KESTAVO_THROW("The MouseDispatcher target component " + title + " has not been found.");
        }
        const std::string eventType = shared.GetRequiredAttribute("event_type", child, nullptr, {});
        MouseDispatchTarget target;
        target.mComponent = component;
        target.mButton = eventType == "right_click" ? MouseDispatchTarget::ButtonKind::kRight
                                                    : MouseDispatchTarget::ButtonKind::kLeft;
        // Appended in document order, which is also the order of forwarding. Duplicates are not
        // filtered: a component listed twice for one button gets each call twice.
        dispatcher.mTargets.push_back(std::move(target));
    }
}

MouseDispatcher::MouseDispatcher(const std::string& name, SmartComponent* mask)
    : ISmartComponentListener(name)
    , mMask(mask)
{
}

MouseDispatcher::~MouseDispatcher()
{
    if (mMask != nullptr)
    {
        mMask->RemoveListener(this);
    }
}

void MouseDispatcher::ForwardTo(MouseDispatchTarget::ButtonKind button, Call call,
                                const juce::MouseEvent& event)
{
    // A target's handler may change the list (a deleted mask empties it): walk a copy.
    const std::vector<MouseDispatchTarget> targets = mTargets;
    for (const MouseDispatchTarget& target : targets)
    {
        SmartComponent* component = target.mComponent.getComponent();
        // The copy still holds its entries after the mask is deleted, so the null mMask is what
        // stops the rest of the walk. A target deleted on the way shows up as a null safe pointer.
        if (target.mButton != button || component == nullptr || mMask == nullptr)
        {
            continue;
        }
        if (call == Call::kDown)
        {
            component->mouseDown(event);
        }
        else
        {
            component->mouseUp(event);
        }
    }
}

void MouseDispatcher::Forward(Call call, const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        ForwardTo(MouseDispatchTarget::ButtonKind::kRight, call, event);
    }
    // Not an else: with both buttons held the right-button targets get the call first, then the
    // left-button ones.
    if (event.mods.isLeftButtonDown())
    {
        ForwardTo(MouseDispatchTarget::ButtonKind::kLeft, call, event);
    }
}

void MouseDispatcher::onSmartComponentClicked(SmartComponent* source, const juce::MouseEvent& event)
{
    // Once the mask is deleted mMask is null, and without the first test a null source would match
    // it.
    if (source != nullptr && source == mMask)
    {
        Forward(Call::kDown, event);
    }
}

void MouseDispatcher::onSmartComponentMouseUp(SmartComponent* source, const juce::MouseEvent& event)
{
    if (source != nullptr && source == mMask)
    {
        Forward(Call::kUp, event);
    }
}

void MouseDispatcher::onSmartComponentMouseDrag(SmartComponent* source,
                                                const juce::MouseEvent& event)
{
    if (source == nullptr || source != mMask)
    {
        return;
    }
    if (event.mods.isRightButtonDown())
    {
        DispatchDrag(MouseDispatchTarget::ButtonKind::kRight, event);
    }
    if (event.mods.isLeftButtonDown())
    {
        DispatchDrag(MouseDispatchTarget::ButtonKind::kLeft, event);
    }
}

void MouseDispatcher::DispatchDrag(MouseDispatchTarget::ButtonKind button,
                                   const juce::MouseEvent& event)
{
    const std::vector<MouseDispatchTarget> targets = mTargets;
    for (const MouseDispatchTarget& target : targets)
    {
        if (target.mButton != button || target.mComponent == nullptr || mMask == nullptr)
        {
            continue;
        }
        target.mComponent->toFront(true);
        // toFront(true) also asks for keyboard focus, and the handlers this runs may delete the
        // target or the mask. Both pointers are therefore tested again before their next use.
        if (target.mComponent != nullptr)
        {
            target.mComponent->mouseDrag(event);
        }
        if (mMask != nullptr)
        {
            mMask->toFront(true);
        }
    }
}

void MouseDispatcher::onSmartComponentDeleted(SmartComponent* component)
{
    // The dispatcher registers with the mask alone. Deleted targets are noticed through their safe
    // pointers and keep their entries in the list.
    if (component == mMask)
    {
        mTargets.clear();
        mMask = nullptr;
    }
}
} // namespace Kestavo::JuceKestavoLib
