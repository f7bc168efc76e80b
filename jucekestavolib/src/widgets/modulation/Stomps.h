#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A row of stomp-box slots, each a discrete parameter whose item says which effect it holds: the
 * first S ids of the parameter list ("nb-effects"). The children named "Effect" + a digit d
 * (1 .. S) are the looks of the effects in slot d, in item order; they carry their own bounds.
 * Every effect sits in at most one slot: putting an effect into a slot gives the slot that held it
 * the effect displaced (written without notification), and a freshly placed effect's button (the
 * child its look added last) is switched on, but not during a preset load or between the
 * parameters named "Start Loading Stomps" and "Stop Loading Stomps". At the stop-loading
 * parameter every slot at the "empty-index" item receives the lowest effect no slot shows, and
 * the knobs of that effect, and of every effect no slot shows, send their current values again.
 * Item indexes of any value stay inside the slot lists. @thread message
 */
class Stomps : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    /** The largest "nb-effects". */
    static constexpr int32_t kMaxSlots = 4096;

    /** Throws CException with fewer ids than slots. */
    Stomps(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
           const std::vector<int32_t>& ids, const std::vector<std::string>& titles,
           int32_t slotCount);
    ~Stomps() override;

    /**
     * The "stomps" element: the list forms' parameters, "nb-effects" (required) and
     * "empty-index" (default -1), both the node's own plain decimal integers (text that is no
     * number reads 0); "nb-effects" below 0 or above kMaxSlots is refused.
     */
    static std::unique_ptr<Stomps> Create(const XmlNode* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    /** Sorts the "Effect" children into the slot lists by their last character (std::stoi: a
        non-digit throws std::invalid_argument), remembers the slots' values, arms the updates. */
    void UpdateAfterChildrenLoading() override;

    /** The loading parameters, or the swap of a changed slot and the effects shown. */
    void UpdateViewFromModel(int32_t id) override;

    /** Gives every empty slot the lowest effect no slot shows, and has the knobs of the effects
        left out send their values again. */
    void FillEmptySlots();

    /** Shows, in every slot, the look of the effect it holds. */
    void RefreshEffects();

    void SetEmptyIndex(int32_t index) { mEmptyIndex = index; }

    int32_t GetEmptyIndex() const { return mEmptyIndex; }

    int32_t GetSlotCount() const { return mSlotCount; }

    const std::vector<int32_t>& GetSlotIds() const { return mSlotIds; }

    int32_t GetStartLoadingId() const { return mStartLoadingId; }

    int32_t GetStopLoadingId() const { return mStopLoadingId; }

    bool IsLoading() const { return mLoading; }

    /** The looks of slot s (from 0), in item order. */
    const std::vector<DeclarativeUI::SmartComponent*>& GetSlotList(size_t slot) const
    {
        return mSlotLists.at(slot);
    }

private:
    DeclarativeUI::IParameterController* ControllerOf(int32_t id) const;
    int32_t ItemOf(int32_t id) const;
    /** item / (count - 1), 0 with fewer than two items. */
    float ValueOfItem(int32_t id, int32_t item) const;
    /** Whether a slot in the value memory shows the item. */
    bool IsShown(int32_t item) const;
    /** Every parameter-bound child of the effect's look in the first slot list sends its values
        again. */
    void ResendEffect(int32_t item);
    void SwitchEffectOn(size_t slot, int32_t item);

    int32_t mSlotCount = 0;
    std::vector<int32_t> mSlotIds;
    int32_t mStartLoadingId = -1;
    int32_t mStopLoadingId = -1;
    int32_t mEmptyIndex = -1;
    std::vector<std::vector<DeclarativeUI::SmartComponent*>> mSlotLists;
    // The last value seen of each slot, by id.
    std::map<int32_t, float> mValues;
    bool mInitialized = false;
    bool mLoading = false;
};

/** A decorative cable between two stomp slots ("from-slot" and "to-slot", required, the node's
    own plain decimal integers). @thread message */
class StompCable : public DeclarativeUI::SmartComponent
{
public:
    StompCable(const std::string& name, int32_t fromSlot, int32_t toSlot);

    static std::unique_ptr<StompCable> Create(const XmlNode* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    int32_t GetFromSlot() const { return mFromSlot; }

    int32_t GetToSlot() const { return mToSlot; }

private:
    int32_t mFromSlot;
    int32_t mToSlot;
};
} // namespace Kestavo::JuceKestavoLib
