#pragma once

#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "xml_tools.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
class SmartComponent;
} // namespace DeclarativeUI

class TabbedGroup;

/** One component a layout places, in declaration order. */
struct LayoutItem
{
    /** A direct child of the layout component; not owned. */
    DeclarativeUI::SmartComponent* mComponent = nullptr;
    /** Keeps its own length ("fixed-length", "fixed-width" or "fixed-height"). */
    bool mFixed = false;
    /** Follows the layout's cross size in proportion ("keep-ratio"). */
    bool mKeepRatio = false;
    /** Fixed items only: the length is the current size, not the unscaled one. */
    bool mForceUpdate = false;
    bool mNeverResize = false;
    /** Unscaled pixels. */
    int32_t mMinLength = 0;
    int32_t mMaxLength = std::numeric_limits<int32_t>::max();
    /** Current length along the main axis, in pixels. */
    float mLength = 0.0f;
};

/** What a "layout" element says: the layout component, the items, the tabbed group, the axis,
    whether it listens to its components and the fixed sizes (-1: none). */
struct LayoutAttributes
{
    DeclarativeUI::SmartComponent* mComponent = nullptr;
    std::vector<LayoutItem> mItems;
    TabbedGroup* mTabbedGroup = nullptr;
    bool mHorizontal = false;
    bool mListenComps = true;
    int32_t mFixedHeight = -1;
    int32_t mFixedWidth = -1;
};

/**
 * A "layout" of the actions section: arranges some direct children of one component, the layout
 * component, in a row (horizontal) or a column. Along that main axis fixed items keep their own
 * size, keep-ratio items follow the cross size in proportion and flexible items share what is
 * left in proportion to their lengths, within their minimum and maximum; fractions carry over to
 * the next item. The layout re-runs when the layout component or an item is resized or changes
 * visibility, can size the layout component to fit its items, and with a tabbed group re-lays
 * out item i when page i is activated ("ChangeFinishedForComponent" to "resize-end").
 *
 * Components are placed through SetItemBounds and the layout component sized through
 * SetLayoutSize, which derived layouts replace (the animated layout glides them). Deleting an
 * item, or any watched component but the layout component, drops every item.
 * @thread message
 */
class Layout : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    Layout(const std::string& name, const LayoutAttributes& attributes);
    ~Layout() override;

    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    /**
     * Reads a "layout" element. Throws CException: "The layout component " + name + " has not
     * been found." (also for a "tabbed-group" that names no tabbed group declared earlier), the
     * item texts ("The layout child component " + name + " has not been found. Must be a DIRECT
     * child of layout component " + layout, the axis refusals, the keep-ratio refusal),
     * "[LAYOUT] Unknown node " + tag, and the evaluator's errors.
     */
    static LayoutAttributes GetLayoutAttribute(const XmlNode* node, DeclarativeUI::SShared& shared);

    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    /** Re-lays out (when listening, without tabbed group) and always allows. */
    bool canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent* component,
                                           bool visible) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    /** Connects the tabbed group, fits the layout component to the items and lays them out;
        throws when the connection fails. */
    void onAllGUILoaded() override;

    /** Distributes the lengths along the main axis and places every item; fullCross gives each
        item the layout's cross size. */
    virtual void ApplyLayout(bool fullCross);
    /** Sizes the layout component to its items and stacks them; nothing without a layout
        component or for null. */
    virtual void ResizeLayout(DeclarativeUI::SmartComponent* component);
    virtual void SetItemBounds(DeclarativeUI::SmartComponent* component, int32_t x, int32_t y,
                               int32_t width, int32_t height);
    virtual void SetLayoutSize(int32_t width, int32_t height);
    virtual int32_t GetLayoutHeight();
    virtual int32_t GetLayoutWidth();

    /** True while onAllGUILoaded runs. */
    bool IsInitializing() const { return initializing; }

    DeclarativeUI::SmartComponent* GetLayoutComponent() const { return mComponent; }

    const std::vector<LayoutItem>& GetItems() const { return mItems; }

    TabbedGroup* GetTabbedGroup() const { return mTabbedGroup; }

    bool IsHorizontal() const { return mHorizontal; }

    bool IsListeningToComponents() const { return mListenComps; }

    int32_t GetFixedWidth() const { return mFixedWidth; }

    int32_t GetFixedHeight() const { return mFixedHeight; }

    bool IsApplying() const { return mApplying; }

    bool IsResizing() const { return mResizing; }

protected:
    /** The main-axis fixed size: the fixed width of a horizontal layout, else the fixed height. */
    int32_t MainFixedSize() const { return mHorizontal ? mFixedWidth : mFixedHeight; }

    int32_t MainSize(const DeclarativeUI::SmartComponent& component) const;
    int32_t CrossSize(const DeclarativeUI::SmartComponent& component) const;
    /** The main size at render scale 1 (the layout component's record of the child), times the
        render scale. */
    float ScaledUnscaledMainSize(const DeclarativeUI::SmartComponent& component) const;
    /** The index of the item of that component; -1 for none. */
    int32_t FindItem(const DeclarativeUI::SmartComponent* component) const;
    /** The layout component records the child's bounds, so that its own layout keeps them. */
    void StoreChildBounds(DeclarativeUI::SmartComponent* child, int32_t x, int32_t y, int32_t width,
                          int32_t height);

    bool initializing = false;
    bool mHorizontal = false;
    int32_t mFixedHeight = -1;
    int32_t mFixedWidth = -1;
    bool mListenComps = true;
    bool mApplying = false;
    bool mResizing = false;
    DeclarativeUI::SmartComponent* mComponent = nullptr;
    std::vector<LayoutItem> mItems;
    TabbedGroup* mTabbedGroup = nullptr;

private:
    void StopWatching();
    void SetMainSize(int32_t size);
};
} // namespace Kestavo::JuceKestavoLib
