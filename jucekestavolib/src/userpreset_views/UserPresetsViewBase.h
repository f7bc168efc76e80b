#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/dialogs/PopupsHelper.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class Button;

/**
 * The base of the browser's lists of the user's collections (the tag list, the playlists menu,
 * the playlist view): a vertical list of item buttons it owns and styles from its own GUI XML
 * attributes, keyboard-highlighted items, separator lines, a thin line that subclasses show as
 * drop feedback, the signal "IsEmpty" (int: 1 when the list has no items, else 0) and the shared
 * popups. What the items mean, how they are laid out and what a click or a drop does is the
 * subclass's. @thread message
 */
class UserPresetsViewBase : public DeclarativeUI::SmartComponent,
                            public PopupsHelper,
                            public DeclarativeUI::ISmartComponentListener,
                            public juce::DragAndDropTarget
{
public:
    using IntSignal = boost::signals2::signal<void(int)>;

    explicit UserPresetsViewBase(const std::string& name);
    ~UserPresetsViewBase() override;

    UserPresetsViewBase(const UserPresetsViewBase&) = delete;
    UserPresetsViewBase& operator=(const UserPresetsViewBase&) = delete;

    /** The item attributes of the node, else of its "predefined-style"; an absent one leaves its
        member as it is. A malformed colour throws as the builder's colour parser does. */
    static void ReadAttributes(UserPresetsViewBase& view, const XmlNode* node,
                               DeclarativeUI::SShared& shared);

    /** Finds "minimum-height-component" (null when absent) and the shared popups. Subclasses
        call it first. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;

    /** The separators under the visible items, when drawSeparators is set. */
    void PaintFrontDrawables(juce::Graphics& g) override;

    /** Deletes every item; an item the mouse is held on is hidden and kept alive until the next
        call without a held button, so that its mouse-up reaches no deleted component. */
    virtual void RemoveAllItems();

    /** Every item's toggle state becomes IsItemSelected of its index. */
    virtual void UpdateItemStates();

    /** In the base: the index is highlighted. */
    virtual bool IsItemSelected(std::int32_t index);

    virtual void OnItemClicked(std::int32_t /*index*/) {}

    virtual void OnItemRightClicked(Button* /*item*/) {}

    /** Takes the item, styles it, shows it, listens to it and appends it. */
    void AddItem(std::unique_ptr<Button> item);

    /** The view's item attributes applied to one item. */
    void ApplyItemStyle(Button& item);

    /** The item's text box keeps its top, width and height and takes the left edge of the
        view's text box, when the view places its text box. */
    void AlignItemText(Button& item);

    /** The drop-position line (3 pixels, full width) with its top at y - 1, kept inside the
        view; subclasses hide it. */
    void ShowDraggingLine(std::int32_t y);

    void HideDraggingLine();

    // juce::DragAndDropTarget: subclasses decide what they take.
    void itemDragEnter(const SourceDetails& /*details*/) override {}

    void itemDragMove(const SourceDetails& /*details*/) override {}

    void itemDragExit(const SourceDetails& /*details*/) override {}

    bool shouldDrawDragImageWhenOver() override { return true; }

    /** Separator lines are this many pixels thick at a render scale: max(1, its integer part). */
    static std::int32_t SeparatorThickness(float renderScale);

    const std::vector<std::unique_ptr<Button>>& GetItems() const { return mItems; }

    std::int32_t GetItemCount() const { return static_cast<std::int32_t>(mItems.size()); }

    /** The index of the item, -1 when it is none of them. */
    std::int32_t IndexOfItem(const juce::Component* component) const;

    Button* GetPressedItem() const { return mPressedItem.get(); }

    DeclarativeUI::SmartComponent& GetDraggingLine() { return *mDraggingLine; }

    juce::Component* GetMinimumHeightComponent() const { return mMinimumHeightComponent; }

    const std::set<std::int32_t>& GetHighlighted() const { return mHighlighted; }

    std::int32_t GetFocusedIndex() const { return mFocusedIndex; }

    std::int32_t GetItemHeight() const { return mItemHeight; }

    float GetItemSpacing() const { return mItemSpacing; }

    juce::Colour GetSeparatorColour() const { return juce::Colour(mSeparatorColour); }

protected:
    std::vector<std::unique_ptr<Button>> mItems;
    bool mDrawSeparators = true;
    /** Kept for the playlist view, which gives them their use. */
    std::int32_t mPlaylistAnchor = -1;
    bool mPlaylistFlagA = false;
    bool mPlaylistFlagB = false;
    std::set<std::int32_t> mHighlighted;
    std::int32_t mFocusedIndex = -1;
    std::unique_ptr<DeclarativeUI::SmartComponent> mDraggingLine;
    std::uint32_t mItemHoverColour = 0;
    std::uint32_t mItemActiveColour = 0;
    std::uint32_t mTextColourHover = 0;
    std::uint32_t mTextColourActive = 0;
    /** Text colours the view does not set follow its own text colour. */
    bool mTextColourHoverSet = false;
    bool mTextColourActiveSet = false;
    std::uint32_t mTextColourGrey = 0;
    std::uint32_t mSeparatorColour = 0;
    /** Unscaled pixels; the layout multiplies them by the render scale. */
    std::int32_t mItemHeight = 85;
    float mItemCornerSize = 0.0f;
    float mItemSpacing = 0.0f;
    std::string mMinimumHeightComponentName;
    juce::Component* mMinimumHeightComponent = nullptr;
    IntSignal mIsEmptySignal;
    std::unique_ptr<Button> mPressedItem;
};
} // namespace Kestavo::JuceKestavoLib
