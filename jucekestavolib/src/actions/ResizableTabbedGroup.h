#pragma once

#include "actions/TabbedGroup.h"

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * What the resizable tabbed groups share: a base component (a frame around the pages, say) that
 * takes the size of the shown page's component plus fixed margins, in the directions that
 * "resize-flags" names (bit 0 the width, bit 1 the height; the height alone by default). The base
 * keeps its position and is never owned; once it is deleted nothing is resized.
 * @thread message
 */
class ResizableTabbedGroupBase
{
public:
    static constexpr int32_t kResizeWidth = 1;
    static constexpr int32_t kResizeHeight = 2;

    virtual ~ResizableTabbedGroupBase() = default;

    /** The base and its margins; a width or height of 0 or less takes the base's own. */
    virtual void SetBaseComponent(DeclarativeUI::SmartComponent* component, int32_t width,
                                  int32_t height);

    DeclarativeUI::SmartComponent* GetBaseComponent() const { return mBaseComponent; }

    int32_t GetBaseWidth() const { return mBaseWidth; }

    int32_t GetBaseHeight() const { return mBaseHeight; }

    int32_t GetResizeFlags() const { return mResizeFlags; }

    /** The page component the base was last sized for; null for none. */
    DeclarativeUI::SmartComponent* GetCurrentComponent() const { return mCurrentComponent; }

protected:
    /** "base-component" (a built component's name; one not built leaves no base, silently),
        "base-w", "base-h" and "resize-flags" (expressions over the constants, truncated), on the
        node itself. Returns the base, which the group then watches. */
    DeclarativeUI::SmartComponent* ReadBaseAttributes(const XmlNode* node,
                                                      DeclarativeUI::SShared& shared);

    /** Sizes the base for the page component (null: its margins alone). */
    void ResizeBase(DeclarativeUI::SmartComponent* pageComponent);

    /** Whether the component was the base, which is then forgotten. */
    bool ForgetBaseIfDeleted(const DeclarativeUI::SmartComponent* component);

    /** The page component on screen: the off component when set and visible, else the first
        visible first component of the pages, in page order; null for none. */
    static DeclarativeUI::SmartComponent* VisiblePageComponent(const TabbedGroup& group);

    /** The first component of the page; null without one or outside the pages. */
    static DeclarativeUI::SmartComponent* FirstComponent(const TabbedGroup& group, int32_t page);

    DeclarativeUI::SmartComponent* mBaseComponent = nullptr;
    int32_t mBaseWidth = 0;
    int32_t mBaseHeight = 0;
    int32_t mResizeFlags = kResizeHeight;
    DeclarativeUI::SmartComponent* mCurrentComponent = nullptr;

private:
    bool mResizing = false;
};

/**
 * A "resizable_tabbed_group" without parameter: a plain tabbed group whose base follows the
 * shown page. Page changes through the slots resize the base at once; a click on a page button
 * of a group of several pages switches without resizing (the base follows at the next slot
 * change or when the shown page's component is resized); a one-page group resizes on clicks.
 * Each page holds one component.
 * @thread message
 */
class ResizableTabbedGroup : public TabbedGroup, public ResizableTabbedGroupBase
{
public:
    using TabbedGroup::TabbedGroup;

    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    /** The base going stops the resizing and keeps the pages; any other watched component
        drops the pages, as in the plain group. */
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    /** A page with more than one component throws "ResizableTabbedGroup can only deal with 1
        component per controller. Name:" + name. */
    void onAllGUILoaded() override;
    void SetActive(int32_t index, bool byClick) override;
    void Switch(bool on) override;
    void SetBaseComponent(DeclarativeUI::SmartComponent* component, int32_t width,
                          int32_t height) override;
    void ReadResizeAttributes(const XmlNode* node, DeclarativeUI::SShared& shared) override;
};

/**
 * A "resizable_tabbed_group" bound to a parameter: every parameter change (a click writes the
 * parameter, so clicks too) sizes the base after the page. In a one-page group item 0 sizes it
 * for the off component, or to its margins alone without one, and item 1 for the page's
 * component; with several pages item i sizes it for page i's component. An item beyond the pages
 * leaves the base as it is.
 * @thread message
 */
class ResizableTabbedGroupControlled : public TabbedGroupControlled, public ResizableTabbedGroupBase
{
public:
    using TabbedGroupControlled::TabbedGroupControlled;

    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void UpdateViewFromModel(int32_t id) override;
    void SetBaseComponent(DeclarativeUI::SmartComponent* component, int32_t width,
                          int32_t height) override;
    void ReadResizeAttributes(const XmlNode* node, DeclarativeUI::SShared& shared) override;
};
} // namespace Kestavo::JuceKestavoLib
