/*
 * Keeps a vertical list of owned buttons in step with the look read from the view's XML and tells
 * listeners whether the list is empty. Attributes should be read first, because AddItem copies the
 * style into each button as it joins; buttons already in the list need ApplyItemStyle again after
 * a change. RemoveAllItems empties the list but parks a button that the mouse still holds. The
 * highlight set and the focus index refer to positions in mItems, so they are dropped together
 * with the items.
 */
#include "userpreset_views/UserPresetsViewBase.h"

#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/FilledDrawable.h"
#include "graphics/TextDrawable.h"
#include "lookandfeel/ColourText.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr std::int32_t kDraggingLineHeight = 3;
constexpr std::uint32_t kUndefinedColour = 0x00FFFFFFu;

// Tells whether the attribute was there, since a colour of 0 is a valid value and cannot mean
// unset. Without the attribute the member keeps its value.
bool ReadViewColour(const char* name, const XmlNode* node, const XmlNode* style,
                    const DeclarativeUI::SShared& shared, std::uint32_t& member)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
        return false;
    member = ParseColourAttribute(attribute, shared).getARGB();
    return true;
}

// The component under the main mouse source, or its nearest ancestor, when that is one of the
// items; else null.
juce::Component* ComponentUnderMouse()
{
    // Gives whatever lies deepest under the mouse, or null; it may be a child of an item or
    // nothing of this view, so RemoveAllItems climbs its parents.
    return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
}
} // namespace

UserPresetsViewBase::UserPresetsViewBase(const std::string& name)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , mDraggingLine(std::make_unique<DeclarativeUI::SmartComponent>(name + "_DraggingLine"))
{
    addChildComponent(*mDraggingLine);
    // The line lies over the items, so the mouse must pass through it to reach them.
    mDraggingLine->setInterceptsMouseClicks(false, false);
    RegisterSignal<void(int)>("IsEmpty", &mIsEmptySignal);
}

UserPresetsViewBase::~UserPresetsViewBase()
{
    if (mPressedItem != nullptr)
        mPressedItem->RemoveListener(this);
    // The items are members and are destroyed after this body, so they are detached here, before
    // their end could call back into a view that is half gone.
    for (const std::unique_ptr<Button>& item : mItems)
        item->RemoveListener(this);
}

void UserPresetsViewBase::ReadAttributes(UserPresetsViewBase& view, const XmlNode* node,
                                         DeclarativeUI::SShared& shared)
{
    if (node == nullptr)
        return;
    const XmlNode* style = shared.GetPredefinedStyle(node);
    if (const XmlAttribute* attribute =
            GetAttributeFromNodeOrStyle("minimum-height-component", node, style))
        view.mMinimumHeightComponentName = shared.SubstituteConstants(AttributeText(attribute));
    ReadViewColour("item-hover-color", node, style, shared, view.mItemHoverColour);
    ReadViewColour("item-active-color", node, style, shared, view.mItemActiveColour);
    // The read stands left of the || so that it runs even when the flag is already set; swapped, a
    // second call would skip the new colour.
    view.mTextColourHoverSet =
        ReadViewColour("text-color-hover", node, style, shared, view.mTextColourHover) ||
        view.mTextColourHoverSet;
    view.mTextColourActiveSet =
        ReadViewColour("text-color-active", node, style, shared, view.mTextColourActive) ||
        view.mTextColourActiveSet;
    ReadViewColour("text-color-grey", node, style, shared, view.mTextColourGrey);
    ReadViewColour("separator-color", node, style, shared, view.mSeparatorColour);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    if (const XmlAttribute* attribute = GetAttributeFromNodeOrStyle("item-h", node, style))
    {
        const double height = Detail::EvaluateAttribute(attribute, &constants);
        const double limit = static_cast<double>(std::numeric_limits<std::int32_t>::max());
        // A NaN or an out-of-range double must not reach the cast, where the result is undefined.
        // NaN becomes 0, 30.9 becomes 30 and 1e12 becomes 2147483647.
        view.mItemHeight =
            std::isnan(height) ? 0 : static_cast<std::int32_t>(std::clamp(height, -limit, limit));
    }
    if (const XmlAttribute* attribute =
            GetAttributeFromNodeOrStyle("dragging-line-color", node, style))
        view.mDraggingLine->SetBackgroundColour(ParseColourAttribute(attribute, shared));
    constexpr float kNoMaximum = std::numeric_limits<float>::max();
    view.mItemCornerSize = ReadOptionalNumberAttribute<float>(
        "item-rounded-corners-size", node, style, view.mItemCornerSize, kNoMaximum, &constants);
    view.mItemSpacing = ReadOptionalNumberAttribute<float>(
        "item-spacing", node, style, view.mItemSpacing, kNoMaximum, &constants);
}

void UserPresetsViewBase::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    mMinimumHeightComponent = mMinimumHeightComponentName.empty()
                                  ? nullptr
                                  : shared.FindComponent(mMinimumHeightComponentName);
    InitPopups(shared);
}

void UserPresetsViewBase::AddItem(std::unique_ptr<Button> item)
{
    if (item == nullptr)
        return;
    GLRenderContext* context = GetGLContext();
    if (context == nullptr && GetParentDrawable() != nullptr)
        context = GetParentDrawable()->GetGLContext();
    item->SetGLContext(context);
    ApplyItemStyle(*item);
    addAndMakeVisible(*item);
    item->AddListener(this);
    item->setWantsKeyboardFocus(true);
    mItems.push_back(std::move(item));
    // Sent for every item, not just the first, so listeners must accept repeated zeros.
    Signals::Emit(&mIsEmptySignal, 0);
}

void UserPresetsViewBase::ApplyItemStyle(Button& item)
{
    const std::int32_t justification = GetTextPart().GetJustification();
    if (item.GetTextPart().GetJustification() != justification)
        item.GetTextPart().SetJustification(justification);
    item.SetBackgroundColourActive(juce::Colour(mItemActiveColour));
    // The undefined colour switches the hover background off; 0 is a transparent one.
    item.SetBackgroundColourHover(juce::Colour(mItemHoverColour));
    const juce::Colour textColour = GetTextPart().GetColour();
    item.SetTextColourInactive(textColour);
    item.SetTextColourActive(mTextColourActiveSet ? juce::Colour(mTextColourActive) : textColour);
    item.SetTextColourHover(mTextColourHoverSet ? juce::Colour(mTextColourHover) : textColour);
    item.GetNormalLook().GetTextPart().SetColour(textColour);
    item.GetDisabledLook().GetTextPart().SetColour(GetDisabledLook().GetTextPart().GetColour());
    if (mItemCornerSize > 0.0f)
    {
        const float itemScale = item.IDrawable::GetRenderScale();
        item.SetRoundedCorners(kCornerTopLeft | kCornerTopRight | kCornerBottomLeft |
                               kCornerBottomRight);
        // The size is in the view's scale and is converted to the item's: 6 at view scale 2 is 12
        // pixels, and an item scale of 1.5 gives 8, again 12 pixels. An item scale that is not
        // positive counts as 1, which avoids dividing by zero.
        item.SetRoundedCornersSize(mItemCornerSize * GetRenderScale() /
                                   (itemScale > 0.0f ? itemScale : 1.0f));
    }
    AlignItemText(item);
    item.setVisible(true);
}

void UserPresetsViewBase::AlignItemText(Button& item)
{
    const TextDrawable& viewText = GetTextPart();
    // Only a view whose text box is placed ("text-x" and its siblings) moves its items' texts.
    if (!viewText.GetOwnRelativeBounds() && !viewText.GetPendingPosition() &&
        !viewText.GetOwnBounds())
        return;
    const float left = viewText.GetRelativeBounds().getX();
    const juce::Rectangle<float> itemText = item.GetTextPart().GetRelativeBounds();
    if (itemText.getX() != left)
        item.GetTextPart().SetRelativeBounds(itemText.withX(left));
}

std::int32_t UserPresetsViewBase::IndexOfItem(const juce::Component* component) const
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        if (mItems[i].get() == component)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

void UserPresetsViewBase::RemoveAllItems()
{
    const bool buttonHeld = juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
    // With no button down, the item parked by an earlier call rejoins the list and is deleted with
    // the rest below.
    if (!buttonHeld && mPressedItem != nullptr)
        mItems.push_back(std::move(mPressedItem));
    if (buttonHeld && mPressedItem == nullptr)
    {
        for (juce::Component* under = ComponentUnderMouse(); under != nullptr;
             under = under->getParentComponent())
        {
            const std::int32_t index = IndexOfItem(under);
            if (index < 0)
                continue;
            // The move leaves a null entry, which must be erased at once because the loop below
            // dereferences every entry.
            mPressedItem = std::move(mItems[static_cast<std::size_t>(index)]);
            mItems.erase(mItems.begin() + index);
            mPressedItem->setVisible(false);
            mPressedItem->RemoveListener(this);
            break;
        }
    }
    for (const std::unique_ptr<Button>& item : mItems)
    {
        item->RemoveListener(this);
        removeChildComponent(item.get());
    }
    mItems.clear();
    // The old indexes would point at other items once the list is refilled.
    mHighlighted.clear();
    mFocusedIndex = -1;
    repaint();
    Signals::Emit(&mIsEmptySignal, 1);
}

void UserPresetsViewBase::UpdateItemStates()
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        mItems[i]->SetToggleState(IsItemSelected(static_cast<std::int32_t>(i)));
}

bool UserPresetsViewBase::IsItemSelected(std::int32_t index)
{
    return mHighlighted.count(index) != 0;
}

void UserPresetsViewBase::PaintFrontDrawables(juce::Graphics& g)
{
    if (!mDrawSeparators)
        return;
    g.setColour(juce::Colour(mSeparatorColour));
    const std::int32_t thickness = SeparatorThickness(GetRenderScale());
    for (const std::unique_ptr<Button>& item : mItems)
    {
        if (!item->isVisible())
            continue;
        g.fillRect(0, item->getBottom() - thickness, getWidth(), thickness);
    }
}

std::int32_t UserPresetsViewBase::SeparatorThickness(float renderScale)
{
    // Written as a negation so that NaN also ends here, with infinity and any scale from a million
    // up. Otherwise 2.7 gives 2, and 0.5 gives 0, raised to 1.
    if (!(renderScale < 1.0e6f))
        return 1;
    return std::max(1, static_cast<std::int32_t>(std::floor(renderScale)));
}

void UserPresetsViewBase::ShowDraggingLine(std::int32_t y)
{
    // In a view 240 high, y 50 gives 49 and y 240 gives 237, the last place where all 3 pixels
    // fit. The inner max keeps the upper limit from falling below 0, which std::clamp does not
    // allow, in a view lower than 3 pixels.
    const std::int32_t top = std::clamp(y - 1, 0, std::max(0, getHeight() - kDraggingLineHeight));
    mDraggingLine->setBounds(0, top, getWidth(), kDraggingLineHeight);
    mDraggingLine->setVisible(true);
    // Items added since would otherwise cover the line; false leaves the keyboard focus where it
    // is.
    mDraggingLine->toFront(false);
}

void UserPresetsViewBase::HideDraggingLine()
{
    mDraggingLine->setVisible(false);
}
} // namespace Kestavo::JuceKestavoLib
