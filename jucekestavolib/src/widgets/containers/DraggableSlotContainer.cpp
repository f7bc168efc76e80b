/*
 * Keeps a row or column of slots in the order held by a data parameter and writes that order back
 * when the user drags a slot. A change from the model arrives in UpdateViewFromModel, which
 * rebuilds mSlots from the order bytes, lays the slots out and refreshes the position parameters.
 * A drag takes the other direction: MoveSlot changes mSlots, and the layout, the order bytes and
 * the positions follow from it. mSlots holds plain pointers to children, so each way a child can
 * leave goes through ForgetSlot first. Slots must be collected by UpdateAfterChildrenLoading
 * before an order can be applied, because only then do they point back to this container.
 */
#include "widgets/containers/DraggableSlotContainer.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/containers/DraggableSlot.h"

#include <algorithm>
#include <bitset>
#include <limits>
#include <numeric>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;

// Runs inside the constructor's initializer list, so an empty list throws before the
// IViewControlled base is built and before ids.front() is read.
const std::vector<int32_t>& RequireIds(const std::vector<int32_t>& ids)
{
    if (ids.empty())
    {
        KESTAVO_THROW("DraggableSlotContainer: missing mandatory parameter (processing order).");
    }
    return ids;
}

/** Every byte names an existing position once. */
bool IsValidOrder(const std::vector<uint8_t>& order)
{
    std::bitset<256> seen;
    for (const uint8_t index : order)
    {
        // With as many bytes as positions, all below the size and none repeated, the order is a
        // permutation. [1, 0, 2] passes; [0, 3, 1] fails because 3 is not below 3, and [0, 0, 1]
        // fails on the repeat. An empty order passes.
        if (index >= order.size() || seen.test(index))
        {
            return false;
        }
        seen.set(index);
    }
    return true;
}
} // namespace

std::unique_ptr<DraggableSlotContainer>
DraggableSlotContainer::Create(const XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes parameters =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    // The node's own "param" comes first, then its list.
    std::vector<int32_t> ids = parameters.mIds;
    if (!parameters.mMainParamName.empty())
    {
        ids.insert(ids.begin(), parameters.mMainParamId);
    }
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    // The position parameters, when bound, must match this count: the default of 4 needs five ids,
    // the order and four positions.
    const auto slotCount = ReadOptionalNumberAttribute<uint64_t>(
        "nb-slots", node, style, 4, std::numeric_limits<uint64_t>::max(), &constants);
    auto container = std::make_unique<DraggableSlotContainer>(
        name, slotCount, shared.GetParameterControllerGenerator(), ids);
    // The constructor starts the Flex as horizontal; the direction read here is handed over with
    // the other flex attributes.
    const bool horizontal = ReadBoolAttribute("horizontal-container", node, style, true, constants);
    container->ReadFlexAttributes(node, shared, style, horizontal);
    return container;
}

DraggableSlotContainer::DraggableSlotContainer(
    const std::string& name, uint64_t slotCount,
    DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& ids)
    : Flex(name, true)
    , IViewControlled(generator, RequireIds(ids), this)
    , mSlotCount(slotCount)
{
    // The first id is the order by convention, which is why Create puts the node's own parameter
    // at the front of the list.
    mOrderParamId = ids.front();
    const DeclarativeUI::IParameterController* order = GetEntry(0).mController.get();
    if (order == nullptr || !order->IsData())
    {
        KESTAVO_THROW(
            "DraggableSlotContainer: the first parameter must be a data (processing order).");
    }
    // Empty data is accepted, since it stands for an order not written yet. The test for a
    // positive length comes before the cast, so a negative length could not turn into a huge
    // unsigned one.
    if (order->GetDataLength() > 0 && static_cast<uint64_t>(order->GetDataLength()) > mSlotCount)
    {
        KESTAVO_THROW("DraggableSlotContainer: data size > number of slot. Should be " +
                      std::to_string(mSlotCount) + " bytes.");
    }
    if (ids.size() > 1)
    {
        if (static_cast<uint64_t>(ids.size() - 1) != mSlotCount)
        {
            KESTAVO_THROW("DraggableSlotContainer: the number of slot defined in the xml "
                          "attribute (" +
                          std::to_string(mSlotCount) +
                          ") is different than the number of parameters( " +
                          std::to_string(ids.size()) + ").");
        }
        // Only this id is stored; WritePositions reaches the others by adding a slot index to it,
        // which relies on the ids being consecutive.
        mFirstPositionParamId = ids[1];
        for (size_t i = 1; i < ids.size(); ++i)
        {
            // Entry 0 is the order, so entry i matches ids[i] from 1 on. Each position parameter
            // needs one item per slot, because the value written to it is a position scaled over
            // the slot count.
            const DeclarativeUI::IParameterController* position = GetEntry(i).mController.get();
            if (position == nullptr || !position->IsDiscrete() ||
                position->GetItemCount() != mSlotCount)
            {
                KESTAVO_THROW("DraggableSlotContainer: wrong discrete value nb for part size.");
            }
        }
    }
    RegisterSignal("DraggableItemIndexChanged", &mDraggableItemIndexChanged);
}

DraggableSlotContainer::~DraggableSlotContainer()
{
    // The slots are children owned by the base class and are still alive here; clearing their back
    // pointer keeps them from calling a container that is being destroyed.
    for (DraggableSlot* slot : mSlots)
    {
        slot->SetContainer(nullptr);
    }
}

void DraggableSlotContainer::UpdateAfterChildrenLoading()
{
    // The Flex's own hooks lay the slots out afterwards.
    mSlots.clear();
    for (const DeclarativeUI::SmartChildEntry& entry : GetChildEntries())
    {
        if (auto* slot = dynamic_cast<DraggableSlot*>(entry.mChild.get()))
        {
            slot->SetContainer(this);
            mSlots.push_back(slot);
        }
    }
    // Only the local copy is reset here; no parameter is written.
    mOrder.resize(mSlots.size());
    for (size_t k = 0; k < mOrder.size(); ++k)
    {
        mOrder[k] = static_cast<uint8_t>(k);
    }
}

void DraggableSlotContainer::UpdateViewFromModel(int32_t id)
{
    // The position parameters are bound as well, but they are outputs derived from the order, so a
    // change of one does not move a slot.
    if (id != mOrderParamId)
    {
        return;
    }
    size_t length = 0;
    const uint8_t* data = GetController(mOrderParamId).GetData(length);
    // A null pointer yields an empty range whatever the length says, and then takes the
    // short-order path below.
    mOrder.assign(data, data != nullptr ? data + length : data);
    // The length is tested before the content, so short data is completed locally instead of being
    // judged invalid. The order parameter is left as it is, though the positions are still written
    // further down.
    if (mOrder.size() < SlotChildCount())
    {
        // No order yet (a reset or a cut writes empty data) or a short one: the slots stand in
        // child order, every one of them in reach of a drag, which writes a full order.
        mOrder.resize(SlotChildCount());
        std::iota(mOrder.begin(), mOrder.end(), uint8_t{0});
    }
    else if (!IsValidOrder(mOrder))
    {
        // The replacement keeps the length of the data: [0, 0, 1] becomes [0, 1, 2] and is written
        // to the order parameter.
        for (size_t k = 0; k < mOrder.size(); ++k)
        {
            mOrder[k] = static_cast<uint8_t>(k);
        }
        SetValueFromData(mOrderParamId, mOrder.data(), mOrder.size(), false);
        return;
    }
    // The slots of this container by index, each found among the children in child order.
    std::vector<DraggableSlot*> slots;
    // With the order [2, 0, 1], the slot whose index is 2 comes first, then 0, then 1. An index
    // that no slot carries is skipped, and if two children share an index the first child wins.
    for (const uint8_t index : mOrder)
    {
        for (const DeclarativeUI::SmartChildEntry& entry : GetChildEntries())
        {
            auto* slot = dynamic_cast<DraggableSlot*>(entry.mChild.get());
            if (slot != nullptr && slot->GetContainer() == this && slot->GetSlotIndex() == index)
            {
                slots.push_back(slot);
                break;
            }
        }
    }
    // Replaced only once the new list is complete, since the layout and later drags work from
    // mSlots.
    mSlots = std::move(slots);
    ApplySlotOrder();
    WritePositions();
}

// Counts from the children rather than from mSlots, which may lack a slot whose index the last
// order did not name. Slots not yet collected point to no container and are left out.
size_t DraggableSlotContainer::SlotChildCount() const
{
    size_t count = 0;
    for (const DeclarativeUI::SmartChildEntry& entry : GetChildEntries())
    {
        const auto* slot = dynamic_cast<const DraggableSlot*>(entry.mChild.get());
        count += slot != nullptr && slot->GetContainer() == this ? 1 : 0;
    }
    return count;
}

void DraggableSlotContainer::ApplySlotOrder()
{
    for (size_t k = 0; k < mSlots.size(); ++k)
    {
        // The children themselves stay where they are in the child list; only the flex order
        // changes, so child order remains available as the fallback.
        mSlots[k]->GetFlexItem().mOrder = static_cast<int32_t>(k);
    }
    StopAnimation();
    PerformLayout();
}

void DraggableSlotContainer::MoveSlot(DraggableSlot* dragged, DraggableSlot* target)
{
    if (dragged == nullptr || target == nullptr || dragged == target)
    {
        return;
    }
    const auto from = std::find(mSlots.begin(), mSlots.end(), dragged);
    if (from == mSlots.end() || std::find(mSlots.begin(), mSlots.end(), target) == mSlots.end())
    {
        return;
    }
    // The direction must be taken before the erase, which invalidates the iterator and shifts the
    // slots behind it.
    const bool before = from < std::find(mSlots.begin(), mSlots.end(), target);
    mSlots.erase(from);
    const auto to = std::find(mSlots.begin(), mSlots.end(), target);
    // The dragged slot takes the place the target had. In A B C D, moving A onto C leaves B C D
    // and inserts after C, giving B C A D; moving D onto B inserts before B, giving A D B C.
    mSlots.insert(before ? to + 1 : to, dragged);
    ApplySlotOrder();
    // WriteOrder has to precede WritePositions, which reads the mOrder bytes that WriteOrder
    // refreshes.
    WriteOrder();
    WritePositions();
}

void DraggableSlotContainer::WriteOrder()
{
    mOrder.resize(mSlots.size());
    for (size_t k = 0; k < mSlots.size(); ++k)
    {
        mOrder[k] = mSlots[k]->GetSlotIndex();
    }
    SetAllValuesFromData(mOrder.data(), mOrder.size(), false);
}

// An id counts as bound only if its entry also has a controller, so WritePositions skips ids
// without one.
bool DraggableSlotContainer::IsBound(int32_t id) const
{
    for (size_t i = 0; i < GetEntryCount(); ++i)
    {
        const ControllerEntry& entry = GetEntry(i);
        if (entry.mParamId == id && entry.mController != nullptr)
        {
            return true;
        }
    }
    return false;
}

void DraggableSlotContainer::WritePositions()
{
    // The id stays -1 when the order is the only parameter.
    if (mFirstPositionParamId == -1)
    {
        return;
    }
    // Only positions and slot indexes that have a parameter: the order data may be shorter or
    // longer than the slot count, and its indexes need not be below it.
    const uint64_t positions = std::min<uint64_t>(mSlotCount, mOrder.size());
    for (uint64_t p = 0; p < positions; ++p)
    {
        const uint8_t index = mOrder[static_cast<size_t>(p)];
        // The sum is made in 64 bits so that a large first id cannot overflow before it is
        // compared with the int32_t limit.
        const int64_t id = int64_t{mFirstPositionParamId} + index;
        if (index >= mSlotCount || id > std::numeric_limits<int32_t>::max() ||
            !IsBound(static_cast<int32_t>(id)))
        {
            continue;
        }
        // With four slots and the order [2, 0, 1, 3], slot 2 gets 0, slot 0 gets 1/3, slot 1 gets
        // 2/3 and slot 3 gets 1. A single slot would divide by zero, so it gets 0 directly.
        const float value =
            mSlotCount == 1
                ? 0.0f
                : static_cast<float>(static_cast<double>(p) / static_cast<double>(mSlotCount - 1));
        SetValue(static_cast<int32_t>(id), value, false);
    }
}

void DraggableSlotContainer::dragOperationStarted(
    const juce::DragAndDropTarget::SourceDetails& details)
{
    GuardCallback("dragOperationStarted",
                  [this, &details]
                  {
                      auto* slot = dynamic_cast<DraggableSlot*>(details.sourceComponent.get());
                      if (slot == nullptr)
                      {
                          return;
                      }
                      // The image under the pointer shows the slot with its drag-and-drop style.
                      SmartComponent* style = slot->GetStyleComponent();
                      if (style != nullptr)
                      {
                          // Shown just for the snapshot and hidden again right after it, so the
                          // style appears in the drag image and not in the layout.
                          style->setVisible(true);
                      }
                      const juce::Image snapshot = slot->CreateSnapshot();
                      const int32_t width = slot->GetSnapshotArea().getWidth();
                      // The scale is image pixels per unit of component width: a 400 pixel
                      // snapshot of a 200 wide area gives 2. The width test also keeps the
                      // division valid.
                      if (!snapshot.isNull() && width > 0 && getNumCurrentDrags() > 0)
                      {
                          setCurrentDragImage(juce::ScaledImage(
                              snapshot, static_cast<double>(snapshot.getWidth()) / width));
                      }
                      if (style != nullptr)
                      {
                          style->setVisible(false);
                      }
                      // Hidden only after the snapshot is taken; its place stays empty while the
                      // image follows the pointer, until dragOperationEnded shows it again.
                      slot->setVisible(false);
                      // Slots that move during the drag show what they showed when it started.
                      for (DraggableSlot* each : mSlots)
                      {
                          each->SetFrozen(true);
                          each->repaint(each->GetSnapshotArea());
                      }
                  });
}

void DraggableSlotContainer::dragOperationEnded(
    const juce::DragAndDropTarget::SourceDetails& details)
{
    GuardCallback("dragOperationEnded",
                  [this, &details]
                  {
                      // A listener of the signal may delete this container, so no member may be
                      // touched after the emission until this pointer has been checked.
                      const juce::Component::SafePointer<juce::Component> alive(this);
                      // If the source component was deleted during the drag the cast gives null;
                      // no signal is sent then, but the remaining slots are still unfrozen.
                      if (auto* slot = dynamic_cast<DraggableSlot*>(details.sourceComponent.get()))
                      {
                          slot->setMouseCursor(juce::MouseCursor::NormalCursor);
                          slot->setVisible(true);
                          // The reported position is the slot's place in mSlots after all moves of
                          // the drag, counted from 0.
                          const auto found = std::find(mSlots.begin(), mSlots.end(), slot);
                          if (alive != nullptr && found != mSlots.end())
                          {
                              Signals::EmitCatching(getName().toStdString(),
                                                    "DraggableItemIndexChanged",
                                                    &mDraggableItemIndexChanged,
                                                    static_cast<int>(found - mSlots.begin()));
                          }
                      }
                      if (alive == nullptr)
                      {
                          return;
                      }
                      for (DraggableSlot* each : mSlots)
                      {
                          each->SetFrozen(false);
                          each->repaint(each->GetSnapshotArea());
                      }
                  });
}

// Compares addresses only, so a null child or one that is not a slot matches nothing and is
// ignored.
void DraggableSlotContainer::ForgetSlot(const SmartComponent* child)
{
    const auto found = std::find(mSlots.begin(), mSlots.end(), child);
    if (found != mSlots.end())
    {
        (*found)->SetContainer(nullptr);
        mSlots.erase(found);
    }
}

void DraggableSlotContainer::ReleaseSmartChild(SmartComponent* child)
{
    // The slot is forgotten before the base class acts, so mSlots does not keep a pointer to a
    // child that has left; the overrides below follow the same order.
    ForgetSlot(child);
    Flex::ReleaseSmartChild(child);
}

SmartComponent* DraggableSlotContainer::TakeSmartChild(const std::string& name)
{
    // The base call takes a name, so the child is looked up first; after the base call it would no
    // longer be among the children.
    ForgetSlot(FindChildByName(name, false));
    return Flex::TakeSmartChild(name);
}

void DraggableSlotContainer::DeleteSmartChild(SmartComponent* child)
{
    ForgetSlot(child);
    Flex::DeleteSmartChild(child);
}

void DraggableSlotContainer::onSmartComponentDeleted(SmartComponent* component)
{
    ForgetSlot(component);
    Flex::onSmartComponentDeleted(component);
}
} // namespace Kestavo::JuceKestavoLib
