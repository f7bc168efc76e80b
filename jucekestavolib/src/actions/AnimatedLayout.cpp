/*
 * Creates a layout from its XML node and places its items so that later visible ones move to their
 * new position instead of jumping there. Create checks the node and sets the timing, ResizeLayout
 * works out the available size and has StackItems call SetItemBounds for the items, and
 * SetItemBounds either sets the bounds directly or hands the move to QueueMove.
 */
#include "actions/AnimatedLayout.h"

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Utils/XMLUtils.h"

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
AnimatedLayout::Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared)
{
    // The children are checked in a pass of their own, so an unknown element throws before a
    // layout exists. Nodes that are not elements, such as comments, are passed over.
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string tag(child->name(), child->name_size());
        if (child->type() == rapidxml::node_element && tag != "smartcomponent")
        {
            throw CException("[LAYOUT] Unknown node " + tag,
                             "Kestavo::JuceKestavoLib::AnimatedLayout::Create", __LINE__);
        }
    }
    auto layout = std::make_unique<AnimatedLayout>(name, GetLayoutAttribute(node, shared));
    for (const XmlNode* child = node->first_node("smartcomponent"); child != nullptr;
         child = child->next_sibling("smartcomponent"))
    {
        const XmlAttribute* title = FindAttribute(child, "title");
        const XmlAttribute* time = FindAttribute(child, "time-ms");
        const XmlAttribute* steps = FindAttribute(child, "nb-step");
        if (title == nullptr || time == nullptr || steps == nullptr)
        {
            continue;
        }
        const std::string titleText = AttributeText(title);
        for (const LayoutItem& item : layout->GetItems())
        {
            if (item.mComponent->getName().toStdString() == titleText)
            {
                // The timing is set on the layout and not on the item, so when several children
                // match, the last one decides.
                layout->SetTiming(DecimalInteger(AttributeText(time)),
                                  DecimalInteger(AttributeText(steps)));
            }
        }
    }
    return layout;
}

void AnimatedLayout::ResizeLayout(SmartComponent* /*component*/)
{
    if (mComponent == nullptr)
    {
        return;
    }
    // The previous value is restored at the end, so a nested call does not clear the flag while an
    // outer one is still running.
    const bool wasResizing = mResizing;
    mResizing = true;
    // Along the stacking direction the size comes from the layout, across it from the component.
    const int32_t width = mHorizontal ? GetLayoutWidth() : mComponent->getWidth();
    const int32_t height = mHorizontal ? mComponent->getHeight() : GetLayoutHeight();
    StackItems(width, height,
               [this](SmartComponent* component, int32_t x, int32_t y, int32_t w, int32_t h)
               { SetItemBounds(component, x, y, w, h); });
    mResizing = wasResizing;
}

void AnimatedLayout::SetItemBounds(SmartComponent* component, int32_t x, int32_t y, int32_t width,
                                   int32_t height)
{
    const juce::Rectangle<int> bounds(x, y, width, height);
    if (component->getBounds() == bounds)
    {
        return;
    }
    const int32_t index = FindItemByName(*component);
    // Placed at once when the index is 0 or below, when the widget is hidden, or during
    // initialization.
    if (index <= 0 || !component->isVisible() || initializing)
    {
        component->setBounds(bounds);
        return;
    }
    const juce::Point<int> start = component->getPosition();
    // The new size applies immediately at the old position; only the position is left to the move.
    // An item going from (0, 0) to (0, 40) is first resized at (0, 0).
    component->setBounds(start.x, start.y, width, height);
    QueueMove(index, start, {x, y});
}
} // namespace Kestavo::JuceKestavoLib
