#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "widgets/basic/SCList.h"
#include "xml_tools.h"

#include <array>
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class ComponentFlasher;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** The looks of the partial selector's items, as their image suffixes and colours. */
struct PartialSelectorLooks
{
    std::string mImageFolder;
    std::string mDefaultSuffix;
    std::string mSelectedSuffix;
    std::string mDisabledSuffix;
    std::string mActiveSuffix;
    juce::Colour mDefaultColour{0x00000000u};
    juce::Colour mHoverColour{0x00000000u};
    juce::Colour mSelectedColour{0x00000000u};
    juce::Colour mActiveColour{0x00000000u};
};

/**
 * A row of partials ("partialselector"): the list's items (its children named list name +
 * "_Item_" + n) stand for the partials 0 .. n - 1. Parameters, by position in the "param" list:
 * the selector (item k: partial k - 1 is active, item 0: none), the n selection values, then
 * optionally the n second-group and the n third-group values. A partial is drawn enabled when its
 * third-group value is non-zero, or when no third-group value equals 1 and its second-group value
 * is 0. Each item shows one of five looks (active, selected, hovered, normal, disabled), as an
 * image "<folder>/<i + 1><suffix>.png" or as its background colour, and its state goes out through
 * "PartialSelect_ItemStatus" (item, status: 0 normal or disabled, 1 selected, 2 hovered,
 * 3 active). Picking items in the list writes the selector and the selection values.
 *
 * Slots: "PartialSelect_LastActive" (text, index), "PartialSelect_UpdateItemStatus" (index, int),
 * "PartialSelect_SendAllStatus" (), "PartialSelect_Blink" (index), "PartialSelect_BlinkActive" ().
 * Signals: "PartialSelect_ItemStatus" (item, status), "PartialSelect_LastActiveSignal" (index).
 * @thread message
 */
class PartialSelector : public SCList, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    using IntIntSignal = boost::signals2::signal<void(int, int)>;
    using IntSignal = boost::signals2::signal<void(int)>;

    /** Blink counters exist for the positions 0 .. kBlinkPositions - 1 only. */
    static constexpr int32_t kBlinkPositions = 12;
    /** The largest "nb-partial" accepted. */
    static constexpr int32_t kMaxPartials = 128;
    static constexpr int32_t kBlinkPeriodMs = 200;
    static constexpr int32_t kBlinkActivePeriodMs = 300;

    /** ids: the parameter list, at least partialCount + 1 long (Create checks it). */
    PartialSelector(const std::string& name,
                    DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& ids, int32_t partialCount, bool images,
                    bool usesAlphas);
    ~PartialSelector() override;

    /**
     * The element: "param" (with "multiple_params" or "multi-param": the list), "nb-partial",
     * "partial-img-path", the suffixes "partial-default-img", "partial-selected-img",
     * "partial-disabled-img", "partial-active-img", the colours "partial-selected-color",
     * "partial-default-color", "partial-active-color", "partial-hover-color", "uses-alphas",
     * "flash-partial" and the list options. Throws CException "Partial Editor - Missing default
     * image suffix" for images without a default suffix, and for an "nb-partial" that is no
     * decimal number from 1 to 128 or a parameter list shorter than nb-partial + 1.
     */
    static std::unique_ptr<PartialSelector> Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    /** Makes a partial active: emits "PartialSelect_LastActiveSignal" (active), writes the
        selector and every selection value from the list's selection, all with notification.
        Nothing for active >= the partial count or below -1. */
    void SetActivePartial(int32_t active);
    /** Applies the look of partial i and emits its status; nothing outside the items. */
    void UpdateItem(int32_t index);
    /** Starts an 800 ms blink of the item at position index (0 .. 11 and within the items). */
    void Blink(int32_t index);
    /** A 900 ms blink of the active item. */
    void BlinkActive();

    void SetLooks(const PartialSelectorLooks& looks) { mLooks = looks; }

    void SetFlashPartial(bool flash) { mFlashPartial = flash; }

    int32_t GetPartialCount() const { return mPartialCount; }

    /** The partial the selector names, -1 for none. */
    int32_t GetActivePartial() const;
    bool IsPartialEnabled(int32_t index) const;

    int32_t GetBlinkCounter(int32_t position) const
    {
        return position >= 0 && position < kBlinkPositions
                   ? mBlinkCounters[static_cast<size_t>(position)]
                   : 0;
    }

    ComponentFlasher* GetFlasher() const { return mFlasher.get(); }

    // SCList and SmartComponent.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;

    // IViewControlled.
    void UpdateViewFromModel(int32_t id) override;

    // juce::Timer: one step of the blinks.
    void timerCallback() override;

private:
    /** The value at a position of the parameter list; 0 when the list has no parameter there. */
    float ValueAt(size_t position) const;
    DeclarativeUI::IParameterController* ControllerAt(size_t position) const;
    void WriteAt(size_t position, float value);
    int32_t ItemIndexOf(const DeclarativeUI::SmartComponent* component) const;
    DeclarativeUI::SmartComponent* ItemAt(int32_t index) const;
    void RecomputeAnyThird();
    void StartBlinkTimer(int32_t periodMs);

    std::unique_ptr<ComponentFlasher> mFlasher;
    IntIntSignal mItemStatusSignal;
    IntSignal mLastActiveSignal;
    bool mFlashPartial = false;
    bool mImages;
    bool mUsesAlphas;
    bool mAnyThird = false;
    int32_t mPartialCount;
    PartialSelectorLooks mLooks;
    std::vector<juce::Colour> mItemActiveColours;
    std::vector<juce::Colour> mItemSelectedColours;
    /** Milliseconds left of each position's blink. */
    std::array<int32_t, kBlinkPositions> mBlinkCounters{};
    size_t mSecondOffset;
    size_t mThirdOffset;
    std::vector<int32_t> mIds;
    /** The item the mouse is over, as the items told the list; -1 for none. */
    int32_t mHoveredItem = -1;
};
} // namespace Kestavo::JuceKestavoLib
