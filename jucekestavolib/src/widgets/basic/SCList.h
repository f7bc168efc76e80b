#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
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
 * A list of selectable items ("sclist"): its children named list name + "_Item_" + n (n from 1
 * until the first missing one), each with an optional clean button named item name + "_Clean".
 * Click selects one item, Ctrl-click toggles one, Shift-click selects a range, and Up, Down,
 * Page Up and Page Down move the active item. Selected items take "active-color" as their
 * background. It emits "SCList_LastActive" (list name, active index) and "SCList_CleanItem"
 * (list name, index), and its slot "SCList_UpdateLastActive" (index) selects one item.
 * @thread message
 */
class SCList : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    using StringIntSignal = boost::signals2::signal<void(const std::string&, int)>;
    /** Whether a key (a juce::KeyPress code) is held down now; tests replace it. */
    using KeyQuery = std::function<bool(int keyCode)>;

    struct Item
    {
        bool mSelectable = true;
        DeclarativeUI::SmartComponent* mItem = nullptr;
        bool mOwned = false;
    };

    explicit SCList(const std::string& name);
    ~SCList() override;

    /** The element: "fit-on-child-resize", "allow-empty-selection", "allow-multiple-selection",
        "multi-select-order" and "active-color". */
    static std::unique_ptr<SCList> Create(const XmlNode* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    /** Highlights the item, makes it active (clamped to -1 .. count - 1) and adds it to the
        selection; with notify emits "SCList_LastActive". */
    virtual void Select(int32_t index, bool notify);
    /** Unhighlights every selected item, empties the selection; no signal. */
    virtual void ClearSelection();

    /** The Ctrl-click on an item. */
    void ToggleItem(int32_t index);
    /** Stacks the visible selectable items from start on and fits the list's height to them. */
    void ReorganizeToFit(int32_t start);

    int32_t GetLastActive() const { return mLastActive; }

    const std::vector<int32_t>& GetSelection() const { return mSelected; }

    const std::vector<Item>& GetItems() const { return mItems; }

    size_t GetVisibleCount() const { return mVisibleCount; }

    void SetKeyQuery(KeyQuery query) { mKeyIsDown = std::move(query); }

    void SetFitOnChildResize(bool fit) { mFitOnChildResize = fit; }

    void SetAllowEmptySelection(bool allow) { mAllowEmptySelection = allow; }

    void SetAllowMultipleSelection(bool allow) { mAllowMultipleSelection = allow; }

    void SetMultiSelectOrder(bool order) { mMultiSelectOrder = order ? 0 : 1; }

    void SetActiveColour(juce::Colour colour);

    // SmartComponent.
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;

    // Listener of the items and their clean buttons.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    bool canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent* component,
                                           bool visible) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    /** Up, Down, Page Up or Page Down, whichever is held first, moves the active item; false
        when none is held. */
    bool MoveWithHeldKey();
    bool IsSelected(int32_t index) const;
    void Highlight(int32_t index);
    void RemoveHighlight(int32_t index);
    void EmitLastActive();
    DeclarativeUI::SmartComponent* CleanButtonOf(const Item& item) const;
    void StopWatching();

    int32_t mLastActive = -1;
    std::vector<int32_t> mSelected;
    bool mFitOnChildResize = false;
    bool mReorganizing = false;
    juce::Colour mActiveColour{0x00000000u};
    juce::Colour mSavedColour{0x00000000u};
    size_t mVisibleCount = 0;
    bool mActiveColourSet = false;
    bool mAllowEmptySelection = true;
    bool mAllowMultipleSelection = true;
    /** 1: a Ctrl-clicked item becomes active; 0 ("multi-select-order"): it only joins. */
    int32_t mMultiSelectOrder = 1;
    std::vector<Item> mItems;
    StringIntSignal mLastActiveSignal;
    StringIntSignal mCleanItemSignal;
    KeyQuery mKeyIsDown;
};
} // namespace Kestavo::JuceKestavoLib
