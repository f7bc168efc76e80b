#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "widgets/containers/Flex.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class DraggableSlot;

/**
 * A flex container ("draggable_slot_container") whose DraggableSlot children the user reorders by
 * drag and drop. The order is a data parameter of one byte per position (the slot index of the
 * slot there); with "nb-slots" discrete position parameters after it (consecutive ids in slot
 * index order), each slot's position p is also written as p / (nb-slots - 1). A change of the
 * order data from elsewhere (a preset, undo, the host) rearranges the slots through their
 * "flex-order". Empty or short order data (fewer bytes than slots, as a reset writes) means
 * the identity order, and the next drag writes a full order; order data with an index out of
 * range or repeated is replaced by the identity order and written back.
 *
 * Signal "DraggableItemIndexChanged" (int): the dragged slot's position, once at the end of each
 * drag. @thread message
 */
class DraggableSlotContainer : public DeclarativeUI::Flex,
                               public DeclarativeUI::IViewControlled,
                               public juce::DragAndDropContainer
{
public:
    using IntSignal = boost::signals2::signal<void(int)>;

    /** "param" (the order, then the positions), "nb-slots" (default 4), "horizontal-container"
        (default true) and the Flex attributes. */
    static std::unique_ptr<DraggableSlotContainer>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /**
     * Checks the bindings and throws CException "DraggableSlotContainer: ..." for no parameter,
     * a first parameter that is not data, data longer than the slot count, a number of
     * parameters other than 1 or slotCount + 1, or position parameters without slotCount items.
     */
    DraggableSlotContainer(const std::string& name, uint64_t slotCount,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& ids);
    ~DraggableSlotContainer() override;

    /** Collects the DraggableSlot children in child order; the order becomes 0, 1, 2 ... */
    void UpdateAfterChildrenLoading() override;

    /** Only the order parameter is heard. */
    void UpdateViewFromModel(int32_t id) override;

    void dragOperationStarted(const juce::DragAndDropTarget::SourceDetails& details) override;
    void dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details) override;

    void ReleaseSmartChild(DeclarativeUI::SmartComponent* child) override;
    DeclarativeUI::SmartComponent* TakeSmartChild(const std::string& name) override;
    void DeleteSmartChild(DeclarativeUI::SmartComponent* child) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /** Each slot's "flex-order" becomes its position, then the Flex lays out. */
    void ApplySlotOrder();

    /** Puts the dragged slot after the target when it stood before it, else before it, and
        writes the order (and the positions). Nothing for one slot or a foreign one. */
    void MoveSlot(DraggableSlot* dragged, DraggableSlot* target);

    const std::vector<DraggableSlot*>& GetSlots() const { return mSlots; }

    const std::vector<uint8_t>& GetOrder() const { return mOrder; }

    uint64_t GetSlotCount() const { return mSlotCount; }

    int32_t GetOrderParamId() const { return mOrderParamId; }

    int32_t GetFirstPositionParamId() const { return mFirstPositionParamId; }

private:
    /** The order of the slots as they stand, to the order parameter. */
    void WriteOrder();
    /** p / (slot count - 1) to the position parameter of the slot at each position p, for the
        positions and slot indexes whose parameters exist. */
    void WritePositions();
    bool IsBound(int32_t id) const;
    /** The child leaves the slots (and forgets this container). */
    void ForgetSlot(const DeclarativeUI::SmartComponent* child);
    /** The DraggableSlot children that belong to this container. */
    size_t SlotChildCount() const;

    uint64_t mSlotCount;
    std::vector<DraggableSlot*> mSlots;
    std::vector<uint8_t> mOrder;
    int32_t mOrderParamId = -1;
    int32_t mFirstPositionParamId = -1;
    IntSignal mDraggableItemIndexChanged;
};
} // namespace Kestavo::JuceKestavoLib
