#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponentMouseGroup.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class DraggableSlotContainer;

/**
 * One slot of a DraggableSlotContainer ("draggable_slot"): its "slot-index" is its identity in
 * the container's order data. Dragging the slot (or, with "drag-handles", one of its handles)
 * starts the container's drag; entering another slot with the drag moves the dragged one there.
 * The component named after the slot with "_Drag_and_Drop_Style" appended, when the GUI has one,
 * is shown in the drag image only. @thread message
 */
class DraggableSlot : public juce::DragAndDropTarget,
                      public DeclarativeUI::SmartComponentMouseGroup,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr const char* kStyleSuffix = "_Drag_and_Drop_Style";

    /**
     * Reads "slot-index" (required on the node itself, then again from the node or its style; a
     * value outside 0 .. 255 is refused) and "drag-handles" (names separated by ",").
     */
    static std::unique_ptr<DraggableSlot> Create(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    explicit DraggableSlot(const std::string& name);
    ~DraggableSlot() override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;

    void itemDragMove(const SourceDetails&) override {}

    void itemDragExit(const SourceDetails&) override {}

    void itemDropped(const SourceDetails&) override {}

    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    /** Finds the handles and the style component by name; a missing handle throws
        "[DraggableSlot] component <name> not found". */
    void UpdateAfterChildrenLoading() override;

    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;

    uint8_t GetSlotIndex() const { return mSlotIndex; }

    void SetSlotIndex(uint8_t index) { mSlotIndex = index; }

    bool IsDragging() const { return mDragging; }

    /** Not owned; null while no container holds the slot. */
    DraggableSlotContainer* GetContainer() const { return mContainer; }

    void SetContainer(DraggableSlotContainer* container) { mContainer = container; }

    /** Not owned; null when the GUI has none. */
    DeclarativeUI::SmartComponent* GetStyleComponent() const { return mStyleComponent; }

    const std::vector<DeclarativeUI::SmartComponent*>& GetDragHandles() const
    {
        return mDragHandles;
    }

private:
    /** Starts the container's drag of this slot, once per press. */
    void StartDrag();
    bool IsHandle(const DeclarativeUI::SmartComponent* component) const;

    DeclarativeUI::SmartComponent* mStyleComponent = nullptr;
    bool mDragging = false;
    uint8_t mSlotIndex = 0;
    DraggableSlotContainer* mContainer = nullptr;
    DeclarativeUI::SShared* mShared = nullptr;
    std::vector<std::string> mDragHandleNames;
    std::vector<DeclarativeUI::SmartComponent*> mDragHandles;
};
} // namespace Kestavo::JuceKestavoLib
