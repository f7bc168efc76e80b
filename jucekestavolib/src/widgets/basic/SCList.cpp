/*
 * Keeps a selection over numbered child components and reports changes through signals. Loading
 * finds the children by name and registers the list as their listener; clicks and held keys then
 * go through Select, ClearSelection and ToggleItem, which keep mSelected, mLastActive and the item
 * backgrounds in step. In fit-on-child-resize mode a resized item makes the list restack the items
 * below it and adjust its own height. Item pointers are watched rather than owned by default, so
 * the watches must end before the items go away.
 */
#include "widgets/basic/SCList.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Kestavo::JuceKestavoLib
{
SCList::SCList(const std::string& name)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , mKeyIsDown([](int keyCode) { return juce::KeyPress::isKeyCurrentlyDown(keyCode); })
{
    setWantsKeyboardFocus(true);
    RegisterSignal("SCList_LastActive", &mLastActiveSignal);
    RegisterSignal("SCList_CleanItem", &mCleanItemSignal);
    // Selecting through the slot notifies as well, so a change made from outside is announced by
    // "SCList_LastActive" just like a click.
    RegisterSlot<void(int)>("SCList_UpdateLastActive",
                            [this](int index)
                            {
                                ClearSelection();
                                Select(index, true);
                            });
}

SCList::~SCList()
{
    // Comes before the deletions: a list still listening could be called back in
    // onSmartComponentDeleted, which clears the vector the loop below is walking.
    StopWatching();
    for (const Item& item : mItems)
    {
        // Items found by UpdateAfterChildrenLoading are marked as not owned and are left alone
        // here.
        if (item.mOwned && item.mItem != nullptr)
        {
            DeleteSmartChild(item.mItem);
        }
    }
    mItems.clear();
    mSelected.clear();
    mLastActiveSignal.disconnect_all_slots();
    mCleanItemSignal.disconnect_all_slots();
}

std::unique_ptr<SCList> SCList::Create(const XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    auto list = std::make_unique<SCList>(name);
    list->SetFitOnChildResize(
        ReadBoolAttribute("fit-on-child-resize", node, style, false, constants));
    list->SetAllowEmptySelection(
        ReadBoolAttribute("allow-empty-selection", node, style, true, constants));
    list->SetAllowMultipleSelection(
        ReadBoolAttribute("allow-multiple-selection", node, style, true, constants));
    list->SetMultiSelectOrder(
        ReadBoolAttribute("multi-select-order", node, style, false, constants));
    // The colour is read only when the attribute is present. Without it mActiveColourSet stays
    // false and highlighting does nothing, while selection and signals still work.
    if (GetAttributeFromNodeOrStyle("active-color", node, style) != nullptr)
    {
        list->SetActiveColour(ReadColourAttribute("active-color", node, style, shared, name));
    }
    return list;
}

void SCList::SetActiveColour(juce::Colour colour)
{
    mActiveColour = colour;
    // An ARGB value of 0 counts as no colour, so passing it switches highlighting off.
    mActiveColourSet = colour.getARGB() != 0;
}

// Turns the 1-based child names into 0-based indices: in a list named "L", "L_Item_1" becomes
// index 0. The search stops at the first gap, so with "L_Item_3" missing an existing "L_Item_4" is
// not picked up. Items are appended to mItems, so this expects to run once for a set of children.
void SCList::UpdateAfterChildrenLoading()
{
    const std::string prefix = getName().toStdString() + "_Item_";
    for (int32_t n = 1;; ++n)
    {
        SmartComponent* item = FindChildByName(prefix + std::to_string(n), false);
        if (item == nullptr)
        {
            break;
        }
        mItems.push_back({true, item, false});
        ++mVisibleCount;
        item->AddListener(this);
        if (SmartComponent* clean = CleanButtonOf(mItems.back()))
        {
            clean->AddListener(this);
        }
    }
}

// The button is looked up by name on each call and not cached; null means the item has none.
DeclarativeUI::SmartComponent* SCList::CleanButtonOf(const Item& item) const
{
    if (item.mItem == nullptr)
    {
        return nullptr;
    }
    return item.mItem->FindChildByName(item.mItem->getName().toStdString() + "_Clean", false);
}

// Undoes the AddListener calls made at loading. It needs mItems intact, so callers clear the
// vector only afterwards.
void SCList::StopWatching()
{
    for (const Item& item : mItems)
    {
        if (item.mItem == nullptr)
        {
            continue;
        }
        if (SmartComponent* clean = CleanButtonOf(item))
        {
            clean->RemoveListener(this);
        }
        item.mItem->RemoveListener(this);
    }
}

bool SCList::IsSelected(int32_t index) const
{
    return std::find(mSelected.begin(), mSelected.end(), index) != mSelected.end();
}

void SCList::Highlight(int32_t index)
{
    if (!mActiveColourSet || index < 0 || static_cast<size_t>(index) >= mItems.size() ||
        mItems[static_cast<size_t>(index)].mItem == nullptr)
    {
        return;
    }
    SmartComponent& item = *mItems[static_cast<size_t>(index)].mItem;
    // One restore colour serves the whole list. It is taken before the first item is painted with
    // the active colour; without this test, highlighting an item a second time would save the
    // active colour as the one to restore.
    if (mSavedColour.getARGB() == 0)
    {
        // The declared colour when the item has one, else its background's (with its fallback).
        mSavedColour = item.GetBackground().GetColour();
    }
    item.SetBackgroundColour(mActiveColour);
    item.repaint();
}

void SCList::RemoveHighlight(int32_t index)
{
    if (!mActiveColourSet || index < 0 || static_cast<size_t>(index) >= mItems.size() ||
        mItems[static_cast<size_t>(index)].mItem == nullptr)
    {
        return;
    }
    SmartComponent& item = *mItems[static_cast<size_t>(index)].mItem;
    item.SetBackgroundColour(mSavedColour);
    item.repaint();
}

void SCList::EmitLastActive()
{
    Emit(&mLastActiveSignal, getName().toStdString(), static_cast<int>(mLastActive));
}

void SCList::Select(int32_t index, bool notify)
{
    Highlight(index);
    // For an empty list both bounds are -1, so the active index becomes -1, a value that Highlight
    // and RemoveHighlight ignore.
    mLastActive = std::clamp(index, -1, static_cast<int32_t>(mItems.size()) - 1);
    mSelected.push_back(mLastActive);
    if (notify)
    {
        EmitLastActive();
    }
}

void SCList::ClearSelection()
{
    // Backgrounds are restored while mSelected still tells which items were highlighted.
    for (const int32_t index : mSelected)
    {
        RemoveHighlight(index);
    }
    mSelected.clear();
    mLastActive = -1;
}

void SCList::ToggleItem(int32_t index)
{
    if (!IsSelected(index))
    {
        // In mode 1 the added item also becomes the active one. In mode 0 it joins the selection
        // and the signal repeats the unchanged active index.
        if (mMultiSelectOrder == 1)
        {
            Select(index, true);
            return;
        }
        mSelected.push_back(index);
        EmitLastActive();
        return;
    }
    // When an empty selection is not allowed, the last selected item cannot be toggled off.
    if (mSelected.size() <= 1 && !mAllowEmptySelection)
    {
        return;
    }
    RemoveHighlight(index);
    mSelected.erase(std::remove(mSelected.begin(), mSelected.end(), index), mSelected.end());
    // Removing the final item resets the active index to -1 and emits nothing.
    if (mSelected.empty())
    {
        ClearSelection();
        return;
    }
    // The most recently added survivor takes over. With {1, 3, 4} selected and 4 active, toggling
    // 4 off leaves {1, 3} and makes 3 active. In mode 0 the active item changes only if it was the
    // one removed.
    if (index == mLastActive || mMultiSelectOrder == 1)
    {
        mLastActive = mSelected.back();
    }
    EmitLastActive();
}

void SCList::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                     const juce::MouseEvent& event)
{
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        const auto index = static_cast<int32_t>(i);
        // Clean buttons are tested before the item itself, and the return leaves the selection as
        // it was.
        if (component != nullptr && component == CleanButtonOf(mItems[i]))
        {
            Emit(&mCleanItemSignal, getName().toStdString(), static_cast<int>(index));
            return;
        }
        if (component != mItems[i].mItem)
        {
            continue;
        }
        if (event.mods.isCtrlDown() && mAllowMultipleSelection)
        {
            ToggleItem(index);
        }
        else if (event.mods.isShiftDown() && mAllowMultipleSelection && mLastActive >= 0)
        {
            // ClearSelection resets mLastActive, so the anchor is copied first. With 4 active, a
            // Shift-click on 1 selects 1, 2 and 3 silently and then 4 with the signal: listeners
            // get one call, and 4 stays the anchor for the next Shift-click.
            const int32_t active = mLastActive;
            ClearSelection();
            for (int32_t k = std::min(index, active); k <= std::max(index, active); ++k)
            {
                if (k != active)
                {
                    Select(k, false);
                }
            }
            Select(active, true);
        }
        else
        {
            ClearSelection();
            Select(index, true);
        }
        return;
    }
}

// The key passed in is ignored; MoveWithHeldKey asks mKeyIsDown instead. The result stays false
// unless the move runs to its end, and false lets JUCE offer the key to other components.
bool SCList::keyPressed(const juce::KeyPress& /*key*/)
{
    bool consumed = false;
    GuardCallback("keyPressed", [this, &consumed] { consumed = MoveWithHeldKey(); });
    return consumed;
}

bool SCList::MoveWithHeldKey()
{
    const auto count = static_cast<int32_t>(std::min(mItems.size(), mVisibleCount));
    // A page is a tenth of the rows, rounded up so that even a short list moves by at least one:
    // 25 rows give 2.5, hence 3.
    const auto step = static_cast<int32_t>(std::ceil(0.1 * count));

    struct Move
    {
        int mKey;
        const char* mLog;
    };

    const Move moves[] = {{juce::KeyPress::upKey, "Upkey pressed on SCList "},
                          {juce::KeyPress::downKey, "Downkey pressed on SCList "},
                          {juce::KeyPress::pageUpKey, "pageUpKey pressed on SCList "},
                          {juce::KeyPress::pageDownKey, "pageDownKey pressed on SCList "}};
    // The order of the table is the priority: with Up and Down both held, Up wins.
    for (size_t i = 0; i < std::size(moves); ++i)
    {
        if (!mKeyIsDown(moves[i].mKey))
        {
            continue;
        }
        // The target is worked out before ClearSelection wipes mLastActive. With 25 rows and 23
        // active, Page Down gives min(26, 24) = 24; with nothing active (-1), Up and Down both
        // lead to 0.
        int32_t next = mLastActive;
        switch (i)
        {
            case 0:
                next = std::max(mLastActive - 1, 0);
                break;
            case 1:
                next = std::min(mLastActive + 1, count - 1);
                break;
            case 2:
                next = std::max(mLastActive - step, 0);
                break;
            default:
                next = std::min(mLastActive + step, count - 1);
                break;
        }
        ClearSelection();
        Select(next, true);
        CLog::Log("gui", LogLevel::Notice, moves[i].mLog, getName().toStdString(),
                  ", current idx = ", mLastActive);
        return true;
    }
    return false;
}

void SCList::LayoutChildren()
{
    if (!mFitOnChildResize)
    {
        SmartComponent::LayoutChildren();
        return;
    }
    // In fit mode items take the list's width but keep their position and height, since
    // ReorganizeToFit decides the vertical placement.
    for (const Item& item : mItems)
    {
        if (item.mItem != nullptr)
        {
            item.mItem->setBounds(item.mItem->getX(), item.mItem->getY(), getWidth(),
                                  item.mItem->getHeight());
        }
    }
    UpdateDrawableBounds();
    FireSizeSignals();
}

void SCList::onSmartComponentResized(DeclarativeUI::SmartComponent* component)
{
    // ReorganizeToFit changes the list's own bounds, which can resize items again; the flag stops
    // that from starting another pass.
    if (!mFitOnChildResize || mReorganizing)
    {
        return;
    }
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        if (mItems[i].mItem == component)
        {
            ReorganizeToFit(static_cast<int32_t>(i));
            return;
        }
    }
}

void SCList::ReorganizeToFit(int32_t start)
{
    if (start < 0 || mReorganizing)
    {
        return;
    }
    // A start equal to the item count is accepted: nothing is moved then, and only the list's
    // height is fitted.
    if (start > 0 && (static_cast<size_t>(start) > mItems.size() ||
                      mItems[static_cast<size_t>(start) - 1].mItem == nullptr))
    {
        CLog::Log("gui", LogLevel::Error, "SCList: ReorganizeToFit called with invalid index ",
                  start, " (size = ", mItems.size(), ")");
        return;
    }
    mReorganizing = true;
    mVisibleCount = 0;
    // Items stack from the bottom of the last one shown before start: a hidden item keeps the
    // place it had, which must not leave a gap.
    int32_t y = 0;
    // Example with heights 20, 30 (hidden) and 40 and start = 2: the walk back skips the hidden
    // item and finds the bottom at 20, so the third item goes to y = 20 and the list becomes 60
    // high.
    for (size_t i = static_cast<size_t>(start); i > 0; --i)
    {
        const Item& before = mItems[i - 1];
        if (before.mItem != nullptr && before.mSelectable && before.mItem->isVisible())
        {
            y = before.mItem->getBottom();
            break;
        }
    }
    for (size_t i = static_cast<size_t>(start); i < mItems.size(); ++i)
    {
        SmartComponent* item = mItems[i].mItem;
        if (item == nullptr || !mItems[i].mSelectable || !item->isVisible())
        {
            continue;
        }
        ++mVisibleCount;
        if (item->getY() != y)
        {
            item->setTopLeftPosition(item->getX(), y);
        }
        y = item->getBottom();
    }
    // Done while mReorganizing is still set, so the layout it triggers does not come back here.
    setBounds(getX(), getY(), getWidth(), y);
    mReorganizing = false;
}

// Called before the change takes place, hence the comparison with isVisible(): a request that
// changes nothing is not counted. It only keeps the count and never vetoes.
bool SCList::canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent* component,
                                               bool visible)
{
    if (component != nullptr && component->isVisible() != visible &&
        std::any_of(mItems.begin(), mItems.end(),
                    [component](const Item& item) { return item.mItem == component; }))
    {
        if (visible)
        {
            ++mVisibleCount;
        }
        else if (mVisibleCount > 0)
        {
            --mVisibleCount;
        }
    }
    return true;
}

void SCList::onSmartComponentDeleted(DeclarativeUI::SmartComponent* /*component*/)
{
    // One watched widget went: the list lets go of all of them (it deletes nothing).
    StopWatching();
    // MoveWithHeldKey caps its row count with the size of mItems, so emptying the vector also
    // leaves the keys no rows to move through.
    mItems.clear();
    mSelected.clear();
    mLastActive = -1;
}
} // namespace Kestavo::JuceKestavoLib
