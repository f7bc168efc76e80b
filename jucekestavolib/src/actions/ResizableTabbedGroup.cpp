/*
 * Keeps a base component sized to the shown page's component plus margins, for a plain tabbed
 * group and for one bound to a parameter. Both classes let their tabbed group change the page
 * first and then pass the resulting component to the shared ResizeBase; a resize of the visible
 * page component takes the same path. The base is watched like the page components, so its
 * deletion arrives in the same callback and must be told apart from theirs.
 */
#include "actions/ResizableTabbedGroup.h"

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "actions/ActionHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// The largest base length: JUCE adds positions and sizes in int, so a component's edges must
// stay well inside the int range.
constexpr int64_t kMaxBaseLength = int64_t{1} << 20;

// A page length plus a margin, kept to 0 .. kMaxBaseLength.
int32_t Length(int64_t page, int64_t margin)
{
    // The sum is made in 64 bits before it is limited. A page of 300 with a margin of 20 gives
    // 320, and with a margin of -320 it gives 0.
    return static_cast<int32_t>(std::clamp<int64_t>(page + margin, 0, kMaxBaseLength));
}

// Covers the off component, the page buttons and the page contents, for which the group needs to
// stay registered even when one of them stops being the base.
bool IsPageComponent(const TabbedGroup& group, const SmartComponent* component)
{
    if (component == nullptr)
    {
        return false;
    }
    if (group.GetOffComponent() == component)
    {
        return true;
    }
    for (const TabbedGroupPage& page : group.GetPages())
    {
        if (page.mButtonComponent == component ||
            std::find(page.mComponents.begin(), page.mComponents.end(), component) !=
                page.mComponents.end())
        {
            return true;
        }
    }
    return false;
}

// The base replaced by another: the old one is no longer watched unless a page needs it.
template <class Group> void WatchBase(Group& group, SmartComponent* previous, SmartComponent* base)
{
    if (previous != nullptr && previous != base && !IsPageComponent(group, previous))
    {
        previous->RemoveListener(&group);
    }
    if (base != nullptr)
    {
        base->AddListener(&group);
    }
}

// The sizing code looks at the first component of a page, so further ones would be ignored. A page
// without components passes.
void CheckOneComponentPerPage(const TabbedGroup& group, const std::string& className)
{
    for (const TabbedGroupPage& page : group.GetPages())
    {
        if (page.mComponents.size() > 1)
        {
            KESTAVO_THROW(className + " can only deal with 1 component per controller. Name:" +
                          group.GetListenerName());
        }
    }
}
} // namespace

void ResizableTabbedGroupBase::SetBaseComponent(SmartComponent* component, int32_t width,
                                                int32_t height)
{
    // Margins are taken once, at this call: a base 24 high with height 0 gets a margin of 24, so a
    // page 200 high later makes it 224. A null component leaves the earlier margins in place.
    mBaseComponent = component;
    if (component != nullptr)
    {
        mBaseWidth = width > 0 ? width : component->getWidth();
        mBaseHeight = height > 0 ? height : component->getHeight();
    }
}

// An absent attribute leaves its field unchanged. Unlike SetBaseComponent, a margin of 0 stays 0
// here and is not replaced by the base's own size.
SmartComponent* ResizableTabbedGroupBase::ReadBaseAttributes(const XmlNode* node,
                                                             DeclarativeUI::SShared& shared)
{
    if (const XmlAttribute* base = FindAttribute(node, "base-component"))
    {
        mBaseComponent = shared.FindComponent(AttributeText(base));
    }
    if (const XmlAttribute* width = FindAttribute(node, "base-w"))
    {
        mBaseWidth = ActionHelpers::TruncatedExpression(width, shared);
    }
    if (const XmlAttribute* height = FindAttribute(node, "base-h"))
    {
        mBaseHeight = ActionHelpers::TruncatedExpression(height, shared);
    }
    if (const XmlAttribute* flags = FindAttribute(node, "resize-flags"))
    {
        mResizeFlags = ActionHelpers::TruncatedExpression(flags, shared);
    }
    return mBaseComponent;
}

void ResizableTabbedGroupBase::ResizeBase(SmartComponent* pageComponent)
{
    // Recorded before the early return, so the current component is up to date even without a base
    // or during a nested call.
    mCurrentComponent = pageComponent;
    if (mBaseComponent == nullptr || mResizing)
    {
        return;
    }
    const int64_t pageWidth = pageComponent != nullptr ? pageComponent->getWidth() : 0;
    const int64_t pageHeight = pageComponent != nullptr ? pageComponent->getHeight() : 0;
    // A direction whose bit is clear keeps the base's present length. With flags 2, margins 10 and
    // 20, a base 300 wide and a page of 200 by 150, the base becomes 300 by 170.
    const int32_t width = (mResizeFlags & kResizeWidth) != 0 ? Length(pageWidth, mBaseWidth)
                                                             : mBaseComponent->getWidth();
    const int32_t height = (mResizeFlags & kResizeHeight) != 0 ? Length(pageHeight, mBaseHeight)
                                                               : mBaseComponent->getHeight();
    // The base's children may resize the page component, which would bring us back here.
    mResizing = true;
    mBaseComponent->setSize(width, height);
    mResizing = false;
}

bool ResizableTabbedGroupBase::ForgetBaseIfDeleted(const SmartComponent* component)
{
    // The null test keeps a null argument from matching an unset base.
    if (component == nullptr || component != mBaseComponent)
    {
        return false;
    }
    mBaseComponent = nullptr;
    return true;
}

// isVisible reads the component's own flag, not its parents', so the page is found even while the
// whole group sits in a hidden parent.
SmartComponent* ResizableTabbedGroupBase::VisiblePageComponent(const TabbedGroup& group)
{
    SmartComponent* off = group.GetOffComponent();
    if (off != nullptr && off->isVisible())
    {
        return off;
    }
    for (const TabbedGroupPage& page : group.GetPages())
    {
        if (!page.mComponents.empty() && page.mComponents.front()->isVisible())
        {
            return page.mComponents.front();
        }
    }
    return nullptr;
}

SmartComponent* ResizableTabbedGroupBase::FirstComponent(const TabbedGroup& group, int32_t page)
{
    const std::vector<TabbedGroupPage>& pages = group.GetPages();
    // Makes an out-of-range index harmless: with 3 pages, both -1 and 3 give null, which
    // ResizeBase turns into the margins alone.
    if (page < 0 || static_cast<size_t>(page) >= pages.size())
    {
        return nullptr;
    }
    const std::vector<SmartComponent*>& components = pages[static_cast<size_t>(page)].mComponents;
    return components.empty() ? nullptr : components.front();
}

void ResizableTabbedGroup::SetActive(int32_t index, bool byClick)
{
    // The page change comes first so that the base is sized after the group has switched.
    TabbedGroup::SetActive(index, byClick);
    // A one-page group gets its size from Switch, which can also choose the off component.
    if (GetPages().size() != 1)
    {
        ResizeBase(FirstComponent(*this, index));
    }
}

void ResizableTabbedGroup::Switch(bool on)
{
    TabbedGroup::Switch(on);
    // Without an off component this passes null, and the base shrinks to its margins in the
    // flagged directions.
    ResizeBase(on ? FirstComponent(*this, 0) : GetOffComponent());
}

void ResizableTabbedGroup::onSmartComponentResized(SmartComponent* component)
{
    // The group also hears from its base, buttons and hidden pages; reacting to those would size
    // the base for something that is not shown.
    if (component != nullptr && component == VisiblePageComponent(*this))
    {
        ResizeBase(component);
    }
}

void ResizableTabbedGroup::onSmartComponentDeleted(SmartComponent* component)
{
    // Tested first, because the tabbed group's own handler would drop the pages although just the
    // frame has gone.
    if (ForgetBaseIfDeleted(component))
    {
        return;
    }
    // A raw pointer that GetCurrentComponent hands out, so it is cleared before it dangles.
    if (mCurrentComponent == component)
    {
        mCurrentComponent = nullptr;
    }
    TabbedGroup::onSmartComponentDeleted(component);
}

void ResizableTabbedGroup::onAllGUILoaded()
{
    CheckOneComponentPerPage(*this, "ResizableTabbedGroup");
}

void ResizableTabbedGroup::SetBaseComponent(SmartComponent* component, int32_t width,
                                            int32_t height)
{
    // Saved first, since the next call overwrites the member and WatchBase needs the old base to
    // stop listening to it.
    SmartComponent* previous = mBaseComponent;
    // The qualified name matters: an unqualified call would come back to this override.
    ResizableTabbedGroupBase::SetBaseComponent(component, width, height);
    WatchBase(*this, previous, component);
}

void ResizableTabbedGroup::ReadResizeAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    // Read in a statement of its own because ReadBaseAttributes changes the member, and the order
    // in which call arguments are evaluated is not fixed.
    SmartComponent* previous = mBaseComponent;
    WatchBase(*this, previous, ReadBaseAttributes(node, shared));
}

void ResizableTabbedGroupControlled::UpdateViewFromModel(int32_t id)
{
    TabbedGroupControlled::UpdateViewFromModel(id);
    // Read after the tabbed group has updated its view. With 3 pages, item 2 sizes the base for
    // page 2 and item 3 matches neither branch.
    const int32_t index = CurrentIndex();
    const auto pages = static_cast<int32_t>(GetPages().size());
    if (pages == 1)
    {
        // A switch: off shows the off component (none: the margins alone), on the page.
        ResizeBase(index == 0 ? GetOffComponent() : FirstComponent(*this, 0));
    }
    else if (index < pages)
    {
        // Item 0 of several pages shows page 0, whose component the base frames like any other.
        ResizeBase(FirstComponent(*this, index));
    }
}

void ResizableTabbedGroupControlled::onSmartComponentResized(SmartComponent* component)
{
    // Same filter as in the plain group: a hidden page that changes size waits until it is shown.
    if (component != nullptr && component == VisiblePageComponent(*this))
    {
        ResizeBase(component);
    }
}

// As in the plain group, losing the base ends here and the pages survive; other deletions go on to
// the parameter-bound group's handler.
void ResizableTabbedGroupControlled::onSmartComponentDeleted(SmartComponent* component)
{
    if (ForgetBaseIfDeleted(component))
    {
        return;
    }
    if (mCurrentComponent == component)
    {
        mCurrentComponent = nullptr;
    }
    TabbedGroupControlled::onSmartComponentDeleted(component);
}

void ResizableTabbedGroupControlled::SetBaseComponent(SmartComponent* component, int32_t width,
                                                      int32_t height)
{
    SmartComponent* previous = mBaseComponent;
    ResizableTabbedGroupBase::SetBaseComponent(component, width, height);
    WatchBase(*this, previous, component);
}

void ResizableTabbedGroupControlled::ReadResizeAttributes(const XmlNode* node,
                                                          DeclarativeUI::SShared& shared)
{
    SmartComponent* previous = mBaseComponent;
    // When the node names no base, the existing one is returned and stays watched.
    WatchBase(*this, previous, ReadBaseAttributes(node, shared));
}
} // namespace Kestavo::JuceKestavoLib
