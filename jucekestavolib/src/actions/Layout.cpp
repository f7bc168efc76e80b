/*
 * Reads a row or column layout from XML and keeps its items and its container in step.
 * GetLayoutAttribute collects the settings, the constructor starts listening to the components,
 * and onAllGUILoaded takes the first lengths and lays everything out. After that
 * onSmartComponentResized decides the direction: a resized container shares its space among the
 * items through ApplyLayout, while a resized item makes the container follow through ResizeLayout.
 * Both set bounds that come back as listener calls, so mApplying and mResizing stop the layout
 * from answering its own changes. Deleting one item dissolves the whole layout.
 */
#include "actions/Layout.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "actions/ActionHelpers.h"
#include "actions/TabbedGroup.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// A boolean that may name a numeric constant.
bool ConstantBool(const XmlAttribute* attribute, const DeclarativeUI::SShared& shared)
{
    return ReadConstantBool(attribute, shared.GetDoubleConstants());
}

// An expression over the constants, truncated and kept within the int range (a huge or
// undefined value would make the conversion undefined).
int32_t TruncatedLayoutExpression(const XmlAttribute* attribute,
                                  const DeclarativeUI::SShared& shared)
{
    const double value = shared.EvaluateExpression(AttributeText(attribute));
    if (!std::isfinite(value))
    {
        // Positive infinity becomes the largest int; NaN and negative infinity fail the comparison
        // and become 0.
        return value > 0 ? std::numeric_limits<int32_t>::max() : 0;
    }
    return static_cast<int32_t>(
        std::clamp(std::trunc(value), static_cast<double>(std::numeric_limits<int32_t>::min()),
                   static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// "min-width": evaluated (for its errors), then its text read as a decimal integer.
int32_t MinWidth(const XmlAttribute* attribute, const DeclarativeUI::SShared& shared)
{
    (void)shared.EvaluateExpression(AttributeText(attribute));
    try
    {
        // stoi stops at the first character that is not part of a number: "12.7" gives 12, and
        // "2*50" gives 2 although the expression evaluates to 100.
        return static_cast<int32_t>(std::stoi(AttributeText(attribute)));
    }
    catch (const std::invalid_argument&)
    {
        KESTAVO_THROW(std::string("invalid stoi argument"));
    }
    catch (const std::out_of_range&)
    {
        KESTAVO_THROW(std::string("stoi argument out of range"));
    }
}

// The builder's root component, else null.
SmartComponent* RootOf(const DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::UIBuilder* builder = shared.GetBuilder();
    return builder != nullptr ? builder->GetRootComponent() : nullptr;
}

// A component by its name: the builder's table, else the root's descendants.
SmartComponent* FindNamedComponent(const std::string& name, const DeclarativeUI::SShared& shared)
{
    if (SmartComponent* component = shared.FindComponent(name))
    {
        return component;
    }
    SmartComponent* root = RootOf(shared);
    if (root == nullptr)
    {
        return nullptr;
    }
    // The container may be the root itself, so the root is compared before its descendants are
    // searched.
    if (root->getName().toStdString() == name)
    {
        return root;
    }
    return root->FindChildByName(name, true);
}

LayoutItem ReadItem(const XmlNode* node, const LayoutAttributes& attributes,
                    DeclarativeUI::SShared& shared)
{
    const std::string title =
        shared.ResolveConstant(ReadRequiredAttribute("title", node, nullptr, ""));
    SmartComponent* layoutComponent = attributes.mComponent;
    // The lookup does not go deeper than the container's own children, because item positions are
    // set relative to the container. Without a container each item ends in the exception below.
    SmartComponent* component =
        layoutComponent != nullptr ? layoutComponent->FindChildByName(title, false) : nullptr;
    if (component == nullptr)
    {
        KESTAVO_THROW("The layout child component " + title +
                      " has not been found. Must be a DIRECT child of layout component " +
                      (layoutComponent != nullptr ? layoutComponent->getName().toStdString()
                                                  : std::string()));
    }
    const bool horizontal = attributes.mHorizontal;
    LayoutItem item;
    item.mComponent = component;
    // "fixed-length" fits both directions and takes precedence; the width and height forms are
    // looked at only without it, and each is rejected in the direction it does not describe.
    if (const XmlAttribute* fixed = FindAttribute(node, "fixed-length"))
    {
        item.mFixed = ConstantBool(fixed, shared);
    }
    else if (const XmlAttribute* fixedWidth = FindAttribute(node, "fixed-width"))
    {
        if (!horizontal)
        {
            KESTAVO_THROW(std::string("Can't have items with fixed-width in a vertical layout. "
                                      "Prefer to use fixed-length instead of fixed-width or "
                                      "fixed-height."));
        }
        item.mFixed = ConstantBool(fixedWidth, shared);
    }
    else if (const XmlAttribute* fixedHeight = FindAttribute(node, "fixed-height"))
    {
        if (horizontal)
        {
            KESTAVO_THROW(std::string("Can't have items with fixed-height in an horizontal "
                                      "layout. Prefer to use fixed-length instead of fixed-width "
                                      "or fixed-height."));
        }
        item.mFixed = ConstantBool(fixedHeight, shared);
    }
    // The two update options concern how a fixed item is measured, so they are read for fixed
    // items only and otherwise keep their defaults.
    if (item.mFixed)
    {
        const XmlNode* style = shared.GetPredefinedStyle(node);
        if (const XmlAttribute* force = GetAttributeFromNodeOrStyle("force-update", node, style))
        {
            item.mForceUpdate = ConstantBool(force, shared);
        }
        if (const XmlAttribute* never = GetAttributeFromNodeOrStyle("never-resize", node, style))
        {
            item.mNeverResize = ConstantBool(never, shared);
        }
    }
    if (const XmlAttribute* minLength = FindAttribute(node, "min-length"))
    {
        item.mMinLength = TruncatedLayoutExpression(minLength, shared);
    }
    if (const XmlAttribute* maxLength = FindAttribute(node, "max-length"))
    {
        item.mMaxLength = TruncatedLayoutExpression(maxLength, shared);
    }
    else if (const XmlAttribute* minWidth = FindAttribute(node, "min-width"))
    {
        if (!horizontal)
        {
            KESTAVO_THROW(std::string("Can't have items with min-width in a vertical layout. "
                                      "Prefer to use min-length instead of min-width or "
                                      "min-height."));
        }
        item.mMinLength = MinWidth(minWidth, shared);
    }
    else if (const XmlAttribute* minHeight = FindAttribute(node, "min-height"))
    {
        if (horizontal)
        {
            KESTAVO_THROW(std::string("Can't have items with min-height in an horizontal "
                                      "layout. Prefer to use min-length instead of min-width or "
                                      "min-height."));
        }
        item.mMinLength = TruncatedLayoutExpression(minHeight, shared);
    }
    if (const XmlAttribute* keepRatio = FindAttribute(node, "keep-ratio"))
    {
        item.mKeepRatio = ConstantBool(keepRatio, shared);
        // A ratio item gets its length from the cross size in ApplyLayout, which applies neither a
        // fixed length nor a minimum to it, so the combinations are refused here.
        if (item.mKeepRatio && (item.mFixed || item.mMinLength > 0))
        {
            KESTAVO_THROW("Layout item  " + title +
                          ": can't have both \"keep-ratio\" and (\"fixed-length\" or "
                          "\"min-length\")");
        }
    }
    // A first value only; onAllGUILoaded measures the items again once the interface exists.
    item.mLength = static_cast<float>(horizontal ? component->getWidth() : component->getHeight());
    return item;
}
} // namespace

LayoutAttributes Layout::GetLayoutAttribute(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    LayoutAttributes attributes;
    if (const XmlAttribute* ignore = FindAttribute(node, "ignore-if-hosted"))
    {
        // When hosted, the default attributes are returned before a component or an item has been
        // read.
        if (ConstantBool(ignore, shared) && shared.IsHosted())
        {
            return attributes;
        }
    }
    if (const XmlAttribute* component = FindAttribute(node, "component"))
    {
        const std::string name = shared.ResolveConstant(AttributeText(component));
        attributes.mComponent = FindNamedComponent(name, shared);
        if (attributes.mComponent == nullptr)
        {
            KESTAVO_THROW("The layout component " + name + " has not been found.");
        }
    }
    else
    {
        // Without the attribute the root is the container, and it may be null if there is no
        // builder.
        attributes.mComponent = RootOf(shared);
    }
    if (const XmlAttribute* group = FindAttribute(node, "tabbed-group"))
    {
        const std::string name = shared.ResolveConstant(AttributeText(group));
        // The cast gives null both for an unknown action and for one that is not a TabbedGroup, so
        // both cases throw.
        attributes.mTabbedGroup = dynamic_cast<TabbedGroup*>(shared.FindAction(name));
        if (attributes.mTabbedGroup == nullptr)
        {
            KESTAVO_THROW("The layout component " + name + " has not been found.");
        }
    }
    if (const XmlAttribute* horizontal = FindAttribute(node, "horizontal"))
    {
        attributes.mHorizontal = ConstantBool(horizontal, shared);
    }
    if (const XmlAttribute* listen = FindAttribute(node, "listen-comps"))
    {
        attributes.mListenComps = GetAttributeAsBool(listen, ActionHelpers::TagOf(node));
    }
    if (const XmlAttribute* fixedHeight = FindAttribute(node, "fixed-height"))
    {
        if (ConstantBool(fixedHeight, shared) && attributes.mComponent != nullptr)
        {
            // What is stored is the component's present size in pixels, not a flag, so the
            // component must have its size by now. GetLayoutHeight treats a value of 0 or more as
            // fixed.
            attributes.mFixedHeight = attributes.mComponent->getHeight();
        }
    }
    if (const XmlAttribute* fixedWidth = FindAttribute(node, "fixed-width"))
    {
        if (ConstantBool(fixedWidth, shared) && attributes.mComponent != nullptr)
        {
            attributes.mFixedWidth = attributes.mComponent->getWidth();
        }
    }
    // The children come last because ReadItem needs the container to find them and the direction
    // to check their attributes.
    DeclarativeUI::BuildArrayNodesWithCallback(
        node, shared,
        [&](const XmlNode* child)
        {
            if (child->type() != rapidxml::node_element)
            {
                return;
            }
            const std::string tag = ActionHelpers::TagOf(child);
            if (tag == "smartcomponent")
            {
                attributes.mItems.push_back(ReadItem(child, attributes, shared));
            }
            else if (tag != "group" && tag != "replace")
            {
                KESTAVO_THROW("[LAYOUT] Unknown node " + tag);
            }
        },
        0);
    return attributes;
}

Layout::Layout(const std::string& name, const LayoutAttributes& attributes)
    : ISmartComponentListener(name)
    , mHorizontal(attributes.mHorizontal)
    , mFixedHeight(attributes.mFixedHeight)
    , mFixedWidth(attributes.mFixedWidth)
    , mListenComps(attributes.mListenComps)
    , mComponent(attributes.mComponent)
    , mItems(attributes.mItems)
    , mTabbedGroup(attributes.mTabbedGroup)
{
    // Item components must not be null here, which ReadItem guarantees by throwing when a title is
    // not found.
    for (LayoutItem& item : mItems)
    {
        item.mComponent->SetResizeMode(SmartComponent::kResizeFixed);
        item.mComponent->AddListener(this);
    }
    if (mComponent != nullptr)
    {
        mComponent->AddListener(this);
    }
    // mComponent is read when the slot runs. After the container's deletion it is null and
    // ResizeLayout returns at once.
    RegisterSlot<void()>("resizelayout", [this] { ResizeLayout(mComponent); });
    RegisterSlot<void(int)>("resize-end",
                            [this](int index)
                            {
                                // The index comes with the signal and the list may have been
                                // emptied since, so it is checked before use.
                                if (index >= 0 && static_cast<size_t>(index) < mItems.size())
                                {
                                    ResizeLayout(mItems[static_cast<size_t>(index)].mComponent);
                                }
                            });
}

Layout::~Layout()
{
    StopWatching();
}

void Layout::StopWatching()
{
    // onSmartComponentDeleted has already removed pointers to deleted components, so the ones
    // visited here still exist.
    for (const LayoutItem& item : mItems)
    {
        item.mComponent->RemoveListener(this);
    }
    if (mComponent != nullptr)
    {
        mComponent->RemoveListener(this);
    }
}

int32_t Layout::MainSize(const SmartComponent& component) const
{
    return mHorizontal ? component.getWidth() : component.getHeight();
}

int32_t Layout::CrossSize(const SmartComponent& component) const
{
    return mHorizontal ? component.getHeight() : component.getWidth();
}

float Layout::ScaledUnscaledMainSize(const SmartComponent& component) const
{
    const float scale = component.GetRenderScale();
    if (mComponent != nullptr)
    {
        for (const DeclarativeUI::SmartChildEntry& entry : mComponent->GetChildEntries())
        {
            if (entry.mChild.get() == &component)
            {
                const double unscaled = mHorizontal ? entry.mAbsoluteWidth : entry.mAbsoluteHeight;
                // The size recorded in the container's child table is multiplied by the render
                // scale: a recorded 120 at scale 1.5 gives 180. The item's present bounds are not
                // used.
                return static_cast<float>(unscaled) * scale;
            }
        }
    }
    // Not one of the layout component's recorded children: its size is taken as laid out.
    return static_cast<float>(MainSize(component));
}

int32_t Layout::FindItem(const SmartComponent* component) const
{
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        // The pointer is compared and not dereferenced, so callers can ask about a component that
        // may already be gone. Null matches nothing.
        if (component != nullptr && mItems[i].mComponent == component)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void Layout::StoreChildBounds(SmartComponent* child, int32_t x, int32_t y, int32_t width,
                              int32_t height)
{
    if (mComponent != nullptr)
    {
        mComponent->UpdateChildEntryBounds(child, x, y, width, height);
    }
}

void Layout::ApplyLayout(bool fullCross)
{
    // Setting item bounds below calls back into onSmartComponentResized, which could start another
    // pass over the same list; mApplying ends such a pass here.
    if (mComponent == nullptr || mApplying)
    {
        return;
    }
    mApplying = true;
    const float mainSize = static_cast<float>(MainSize(*mComponent));
    const float crossSize = static_cast<float>(CrossSize(*mComponent));
    // Starts at minus the container's size, so after the loop a positive value is the overflow and
    // a negative one the space left over.
    float over = -mainSize;
    for (const LayoutItem& item : mItems)
    {
        if (item.mComponent->GetRequestedVisibility())
        {
            over += item.mLength;
        }
    }
    float flex = 0.0f;
    for (LayoutItem& item : mItems)
    {
        const bool shown = item.mComponent->GetRequestedVisibility();
        if (shown && !item.mFixed && !item.mKeepRatio)
        {
            flex += item.mLength;
        }
        else if (item.mKeepRatio)
        {
            // The length follows the cross size: 100 long at 50 across becomes 160 at 80 across.
            const float current = static_cast<float>(CrossSize(*item.mComponent));
            if (current != crossSize)
            {
                const float before = item.mLength;
                // Zero sizes are handled so that the ratio survives. When the cross size drops
                // from 50 to 0, a length of 100 becomes 2, the length per pixel; when it returns
                // as 80, 2 * 80 gives 160.
                if (current != 0.0f && crossSize != 0.0f)
                {
                    item.mLength = item.mLength * crossSize / current;
                }
                else if (current == 0.0f)
                {
                    item.mLength *= crossSize;
                }
                else
                {
                    item.mLength /= current;
                }
                // The change goes into the overflow, so that the flexible items absorb it. A
                // hidden item takes no space and is left out.
                if (shown)
                {
                    over += item.mLength - before;
                }
            }
        }
        else if (item.mFixed)
        {
            item.mLength = item.mNeverResize ? static_cast<float>(MainSize(*item.mComponent))
                                             : ScaledUnscaledMainSize(*item.mComponent);
        }
    }
    // The space left for the flexible items. In a container of 400 with a fixed 100 and two
    // flexible items of 200, over is 100 and flex 400, so 300 remain and each gets 150. In a
    // container of 600, over is -100 and the two grow to 250.
    const float target = std::max(flex - std::min(flex, over), 0.0f);
    for (LayoutItem& item : mItems)
    {
        // Visibility is not tested here: a hidden flexible item is scaled by the same factor, so
        // it keeps its proportion to the others for when it is shown again.
        if (item.mFixed || item.mKeepRatio)
        {
            continue;
        }
        if (flex >= 1.0f)
        {
            // Without room the lengths turn into shares instead of 0, which would lose their
            // proportions: 200 and 200 become 0.5 and 0.5. When 300 are available later, flex is 1
            // and both become 150.
            item.mLength = target >= 1.0f ? item.mLength * target / flex : item.mLength / flex;
        }
        else if (target >= 1.0f)
        {
            // Here the lengths are shares adding up to less than 1, so they are multiplied by the
            // space alone.
            item.mLength *= target;
        }
    }
    float position = 0.0f;
    float sum = 0.0f;
    float carry = 0.0f;
    // Copies: placing a component tells its listeners, which may drop the items.
    const std::vector<LayoutItem> items = mItems;
    for (size_t i = 0; i < items.size() && i < mItems.size(); ++i)
    {
        LayoutItem& item = mItems[i];
        SmartComponent* component = item.mComponent;
        const float scale = component->GetRenderScale();
        float value = 0.0f;
        if (item.mFixed)
        {
            item.mLength = item.mNeverResize ? static_cast<float>(MainSize(*component))
                                             : ScaledUnscaledMainSize(*component);
            value = item.mLength;
        }
        else if (item.mKeepRatio)
        {
            value = item.mLength;
        }
        else
        {
            // The carry hands the rounding error on to the next item. Three items of 10.4 without
            // limits become 10, 11 and 10, together 31, where rounding each alone would give 30.
            float v = std::round(item.mLength + carry);
            v = std::max(v, static_cast<float>(item.mMinLength) * scale);
            // The maximum is applied after the minimum and wins if they conflict: at scale 1, a
            // minimum of 50 and a maximum of 40 give 40.
            v = std::min(v, static_cast<float>(item.mMaxLength) * scale);
            v = std::trunc(v);
            // In the other cases the item keeps its exact fractional length, so repeated passes do
            // not pile up rounding losses.
            if (mFixedHeight == 0 && mFixedWidth == 0)
            {
                item.mLength = v;
            }
            value = v;
        }
        const auto size = static_cast<int32_t>(
            std::clamp(value, 0.0f, static_cast<float>(std::numeric_limits<int32_t>::max())));
        // With fullCross an item is stretched across the container, otherwise it keeps its own
        // cross size.
        const int32_t cross = fullCross ? static_cast<int32_t>(crossSize) : CrossSize(*component);
        const auto at = static_cast<int32_t>(position);
        if (mHorizontal)
        {
            StoreChildBounds(component, at, 0, size, cross);
            SetItemBounds(component, at, 0, size, cross);
        }
        else
        {
            StoreChildBounds(component, 0, at, cross, size);
            SetItemBounds(component, 0, at, cross, size);
        }
        // Placing the component may have emptied or changed the list. Going on would touch an item
        // that is no longer there.
        if (i >= mItems.size() || mItems[i].mComponent != component)
        {
            break;
        }
        // Hidden items are placed too but take no space, so the next one starts at the same
        // position. The advance uses the size the component really has after placing, and the
        // carry picks up the difference.
        if (component->GetRequestedVisibility())
        {
            sum += mItems[i].mLength;
            position += static_cast<float>(MainSize(*component));
            carry = sum - position;
        }
    }
    mApplying = false;
}

void Layout::ResizeLayout(SmartComponent* component)
{
    if (mComponent == nullptr || component == nullptr)
    {
        return;
    }
    // The former value is put back at the end, so a nested call does not clear the flag while an
    // outer resize is still running.
    const bool wasResizing = mResizing;
    mResizing = true;
    int32_t width = 0;
    int32_t height = 0;
    int32_t largest = 0;
    for (const LayoutItem& item : mItems)
    {
        // The cross size goes by what is on screen, whereas positions further down go by the
        // requested visibility. The two can differ while a hide is being held back.
        if (item.mComponent->isVisible())
        {
            largest = std::max(largest, CrossSize(*item.mComponent));
        }
    }
    // With nothing visible, or only items of size 0, the container keeps its present cross size.
    if (largest == 0)
    {
        largest = CrossSize(*mComponent);
    }
    if (mHorizontal)
    {
        width = GetLayoutWidth();
        height = largest;
    }
    else
    {
        width = largest;
        height = GetLayoutHeight();
    }
    mComponent->SetBounds(
        juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
    int32_t position = 0;
    const std::vector<LayoutItem> items = mItems;
    for (const LayoutItem& item : items)
    {
        SmartComponent* child = item.mComponent;
        // Checked before the pointer from the copy is used, since placing an earlier item may have
        // led to a deletion that emptied mItems.
        if (FindItem(child) == -1)
        {
            break;
        }
        if (mHorizontal)
        {
            StoreChildBounds(child, position, 0, child->getWidth(), mComponent->getHeight());
            SetItemBounds(child, position, 0, child->getWidth(), mComponent->getHeight());
        }
        else
        {
            StoreChildBounds(child, 0, position, mComponent->getWidth(), child->getHeight());
            SetItemBounds(child, 0, position, mComponent->getWidth(), child->getHeight());
        }
        // The container is tested as well, because the next round reads its size.
        if (FindItem(child) == -1 || mComponent == nullptr)
        {
            break;
        }
        if (child->GetRequestedVisibility())
        {
            position += mHorizontal ? child->getWidth() : child->getHeight();
            CLog::Log("gui", LogLevel::Info,
                      mHorizontal ? "update width of layout " : "update height of layout ",
                      position, " by adding component ", child->getName().toStdString());
        }
    }
    if (mComponent != nullptr)
    {
        // Done last and with mResizing still set: the container's resize notice then shares out
        // the space but does not set its main size a second time.
        SetLayoutSize(width, height);
    }
    mResizing = wasResizing;
}

int32_t Layout::GetLayoutWidth()
{
    // A fixed width of 0 counts as fixed too; only a negative value lets the items decide.
    if (mFixedWidth >= 0)
    {
        return mFixedWidth;
    }
    int32_t width = 0;
    for (const LayoutItem& item : mItems)
    {
        if (mHorizontal)
        {
            // Along the main axis the items requested visible add up: 80, a hidden 40 and 60 give
            // 140. Across it the widest item counts, hidden or not.
            width += item.mComponent->GetRequestedVisibility() ? item.mComponent->getWidth() : 0;
        }
        else
        {
            width = std::max(width, item.mComponent->getWidth());
        }
    }
    // The main axis does not fall below 1, even when no item is shown.
    return mHorizontal ? std::max(width, 1) : width;
}

int32_t Layout::GetLayoutHeight()
{
    if (mFixedHeight >= 0)
    {
        return mFixedHeight;
    }
    int32_t height = 0;
    for (const LayoutItem& item : mItems)
    {
        // The mirror image of GetLayoutWidth: heights add up in a vertical layout, while a
        // horizontal one takes the tallest item, hidden ones included.
        if (!mHorizontal)
        {
            height += item.mComponent->GetRequestedVisibility() ? item.mComponent->getHeight() : 0;
        }
        else
        {
            height = std::max(height, item.mComponent->getHeight());
        }
    }
    return mHorizontal ? height : std::max(height, 1);
}

void Layout::SetItemBounds(SmartComponent* component, int32_t x, int32_t y, int32_t width,
                           int32_t height)
{
    component->setBounds(x, y, width, height);
}

void Layout::SetLayoutSize(int32_t width, int32_t height)
{
    // A vertical layout with a positive fixed height is not resized here in either direction.
    if (mComponent != nullptr && (mHorizontal || mFixedHeight <= 0))
    {
        mComponent->SetSize(width, height);
    }
}

void Layout::SetMainSize(int32_t size)
{
    // The container must exist; both callers here test it first. The flag keeps the resize notice
    // that follows from calling this method again.
    const bool wasResizing = mResizing;
    mResizing = true;
    if (mHorizontal)
    {
        mComponent->SetWidth(size);
    }
    else
    {
        mComponent->SetHeight(size);
    }
    mResizing = wasResizing;
}

void Layout::onSmartComponentResized(SmartComponent* component)
{
    if (!mListenComps || mComponent == nullptr)
    {
        return;
    }
    // Fixed items are measured again before anything else, because the sums and ApplyLayout below
    // work from the stored lengths. Force-update and never-resize items use their size as laid out
    // instead of the recorded one.
    for (LayoutItem& item : mItems)
    {
        if (item.mFixed)
        {
            item.mLength = item.mForceUpdate || item.mNeverResize
                               ? static_cast<float>(MainSize(*item.mComponent))
                               : ScaledUnscaledMainSize(*item.mComponent);
        }
    }
    if (component == mComponent)
    {
        ApplyLayout(true);
        // Placing the items may have deleted one of them, which also drops the container.
        if (mComponent == nullptr)
        {
            return;
        }
        // A fixed main size is not rigid: when the container itself is resized, its new size
        // becomes the fixed one.
        if (MainFixedSize() >= 0)
        {
            (mHorizontal ? mFixedWidth : mFixedHeight) = MainSize(*mComponent);
            return;
        }
        // Otherwise the container shrinks or grows back to its items: with just two fixed items of
        // 100 and 150, a container set to 300 returns to 250.
        if (!mResizing)
        {
            float total = 0.0f;
            for (const LayoutItem& item : mItems)
            {
                total += item.mComponent->GetRequestedVisibility() ? item.mLength : 0.0f;
            }
            SetMainSize(static_cast<int32_t>(total));
        }
        return;
    }
    // Item notices caused by the layout's own placing end here; only a change from elsewhere goes
    // on.
    if (mApplying || mResizing)
    {
        return;
    }
    const int32_t index = FindItem(component);
    if (index == -1)
    {
        return;
    }
    LayoutItem& item = mItems[static_cast<size_t>(index)];
    const auto size = static_cast<float>(MainSize(*component));
    // With a free main size the item simply keeps its new length, and ResizeLayout below adapts
    // the container to it.
    if (MainFixedSize() < 0)
    {
        item.mLength = size;
    }
    else
    {
        float total = 0.0f;
        for (const LayoutItem& each : mItems)
        {
            total += each.mLength;
        }
        const float former = item.mLength;
        // The item may take at most the total less 1, so it cannot claim the whole length.
        const float limited = std::clamp(size, 0.0f, std::max(total - 1.0f, 0.0f));
        const float delta = limited - former;
        item.mLength += delta;
        // The others share what the item took or gave, in proportion to their lengths.
        const float rest = total - former;
        // With 100, 100 and 200, growing the first to 160 gives a delta of 60 and a rest of 300:
        // the others lose 20 and 40 and the total stays 400. Fixed items are passed over, and a
        // rest of 0 is skipped to avoid dividing by it.
        for (size_t i = 0; i < mItems.size(); ++i)
        {
            LayoutItem& other = mItems[i];
            if (static_cast<int32_t>(i) != index && !other.mFixed && rest != 0.0f)
            {
                other.mLength -= other.mLength * delta / rest;
            }
        }
        ApplyLayout(false);
    }
    ResizeLayout(component);
}

bool Layout::canSmartComponentChangeVisibility(SmartComponent* component, bool /*visible*/)
{
    // A change of visibility is handled like a resize of the component. With a tabbed group the
    // layout waits for its signal instead, connected in onAllGUILoaded.
    if (mTabbedGroup == nullptr && mListenComps)
    {
        onSmartComponentResized(component);
    }
    return true;
}

void Layout::onSmartComponentDeleted(SmartComponent* component)
{
    // Losing the container leaves the items watched, but with mComponent null the layout methods
    // return early.
    if (component == mComponent)
    {
        mComponent = nullptr;
        return;
    }
    // The other watched components stay in the listener base's set, which forgets them itself.
    for (const LayoutItem& item : mItems)
    {
        // The component being deleted is not called any more; the remaining items are released one
        // by one.
        if (item.mComponent != component)
        {
            item.mComponent->RemoveListener(this);
        }
    }
    // The empty list is also the sign for loops in progress: ApplyLayout and ResizeLayout check
    // the list after each placement and stop.
    mItems.clear();
    if (mComponent != nullptr)
    {
        mComponent->RemoveListener(this);
        mComponent = nullptr;
    }
}

void Layout::onAllGUILoaded()
{
    // While this is set, GlidingLayout applies a shrink at once instead of holding it back for a
    // glide. It has to be cleared on the error path as well.
    initializing = true;
    if (mTabbedGroup != nullptr)
    {
        // The group's signal carries an index, which the "resize-end" slot uses to pick the item
        // to lay out for.
        DeclarativeUI::SignalConnector connector(mTabbedGroup, this);
        if (!connector.ConnectByName("ChangeFinishedForComponent", "resize-end"))
        {
            initializing = false;
            KESTAVO_THROW(std::string("Cannot connect signal ChangeFinishedForComponent from "
                                      "TabbedGroup to slot resize-end from Layout"));
        }
    }
    for (LayoutItem& item : mItems)
    {
        item.mLength = static_cast<float>(MainSize(*item.mComponent));
    }
    if (mComponent != nullptr)
    {
        // A positive fixed size is used as it stands; for 0 or less the container gets the sum of
        // the items requested visible.
        if (MainFixedSize() > 0)
        {
            SetMainSize(MainFixedSize());
        }
        else
        {
            float total = 0.0f;
            for (const LayoutItem& item : mItems)
            {
                total += item.mComponent->GetRequestedVisibility() ? item.mLength : 0.0f;
            }
            SetMainSize(static_cast<int32_t>(total));
        }
        // The order matters: the main size is set first, then the items are stacked at their own
        // lengths and the container takes its cross size, and only then is the space shared and
        // the items stretched across.
        ResizeLayout(mComponent);
        ApplyLayout(true);
    }
    initializing = false;
}
} // namespace Kestavo::JuceKestavoLib
