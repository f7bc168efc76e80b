/*
 * Turns mouse gestures on a slot, or on its handles, into a drag run by the owning container, and
 * reorders the slots while the drag passes over them. Create reads the index and the handle names,
 * UpdateAfterChildrenLoading later resolves those names to components, and the container sets
 * itself as owner; without an owner no drag starts. Entering a slot hands the dragged slot and the
 * entered one to the container's MoveSlot, so the order changes during the drag and the drop
 * itself does nothing. The mDragging flag spans one press, from StartDrag to the mouse release.
 */
#include "widgets/containers/DraggableSlot.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "math/FloatToString.h"
#include "widgets/containers/DraggableSlotContainer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

std::unique_ptr<DraggableSlot> DraggableSlot::Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    auto slot = std::make_unique<DraggableSlot>(name);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    // The index is one byte of the order data: a value that does not fit is refused rather than
    // wrapped onto another slot's index.
    const auto readIndex = [&](const XmlNode* style)
    {
        const double value = ReadAttributeWithMax("slot-index", node, style, "",
                                                  std::numeric_limits<double>::max(), constants);
        // Truncation comes before the range test, so 255.9 gives 255 and -0.5 gives 0, while 256
        // is refused. The negated condition also refuses NaN, for which both comparisons are
        // false.
        const double index = std::trunc(value);
        if (!(index >= 0.0 && index <= 255.0))
        {
            KESTAVO_THROW("[DraggableSlot] " + name + ": slot-index " + FormatFixed(value, 6) +
                          " is outside 0 .. 255");
        }
        return static_cast<uint8_t>(index);
    };
    // The node alone first: the index must be the slot's own, not only its style's.
    slot->mSlotIndex = readIndex(nullptr);
    slot->mDragHandleNames = shared.SplitAttributeList("drag-handles", node, nullptr, ",");
    const XmlNode* style = shared.GetPredefinedStyle(node);
    // The second pass replaces both values read from the node alone, this time with the predefined
    // style taken into account.
    slot->mSlotIndex = readIndex(style);
    slot->mDragHandleNames = shared.SplitAttributeList("drag-handles", node, style, ",");
    // Kept for UpdateAfterChildrenLoading, which looks the handles up by name; a slot built
    // without Create has none and skips that lookup.
    slot->mShared = &shared;
    return slot;
}

DraggableSlot::DraggableSlot(const std::string& name)
    : SmartComponentMouseGroup(name)
    , ISmartComponentListener(name + "_Listener")
{
}

DraggableSlot::~DraggableSlot() = default;

bool DraggableSlot::isInterestedInDragSource(const SourceDetails& details)
{
    // Any DraggableSlot is accepted here, even one from another container; MoveSlot later ignores
    // a slot that is not in its own list.
    return dynamic_cast<DraggableSlot*>(details.sourceComponent.get()) != nullptr;
}

void DraggableSlot::itemDragEnter(const SourceDetails& details)
{
    GuardCallback("itemDragEnter",
                  [this, &details]
                  {
                      auto* source = dynamic_cast<DraggableSlot*>(details.sourceComponent.get());
                      if (source != nullptr && mContainer != nullptr)
                      {
                          mContainer->MoveSlot(source, this);
                      }
                  });
}

void DraggableSlot::mouseDrag(const juce::MouseEvent&)
{
    GuardCallback("mouseDrag",
                  [this]
                  {
                      // With handles, only they start a drag.
                      if (mDragHandles.empty())
                      {
                          StartDrag();
                      }
                  });
}

void DraggableSlot::mouseUp(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mDragging = false;
}

void DraggableSlot::UpdateAfterChildrenLoading()
{
    SmartComponentMouseGroup::UpdateAfterChildrenLoading();
    if (mShared == nullptr)
    {
        return;
    }
    // Emptied first so that a second call does not list the same handle twice.
    mDragHandles.clear();
    for (const std::string& name : mDragHandleNames)
    {
        SmartComponent* handle = mShared->FindComponent(name);
        if (handle == nullptr)
        {
            KESTAVO_THROW("[DraggableSlot] component " + name + " not found");
        }
        mDragHandles.push_back(handle);
        handle->AddListener(this);
    }
    // Unlike a handle, the style component is optional: for a slot named "a" the lookup is
    // "a_Drag_and_Drop_Style", and a null result is kept.
    mStyleComponent = mShared->FindComponent(getName().toStdString() + kStyleSuffix);
}

bool DraggableSlot::IsHandle(const SmartComponent* component) const
{
    return component != nullptr &&
           std::find(mDragHandles.begin(), mDragHandles.end(), component) != mDragHandles.end();
}

void DraggableSlot::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (IsHandle(component))
    {
        component->setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    }
}

void DraggableSlot::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    if (IsHandle(component))
    {
        component->setMouseCursor(juce::MouseCursor::NormalCursor);
    }
}

// A press on a handle is released on the handle, so this listener call clears the drag flag that
// mouseUp clears for the slot itself.
void DraggableSlot::onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mDragging = false;
}

void DraggableSlot::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent&)
{
    if (!IsHandle(component))
    {
        return;
    }
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    StartDrag();
}

void DraggableSlot::StartDrag()
{
    // Drag events repeat while the mouse moves; the flag lets only the first one of a press
    // through.
    if (mDragging || mContainer == nullptr)
    {
        return;
    }
    // JUCE's own image of the slot shows until the container replaces it with the slot's
    // snapshot as the drag starts.
    mContainer->startDragging(juce::var(juce::String()), this, juce::ScaledImage(), false, nullptr,
                              nullptr);
    mDragging = true;
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}
} // namespace Kestavo::JuceKestavoLib
