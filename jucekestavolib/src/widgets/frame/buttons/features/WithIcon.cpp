/*
 * Gives a button an icon text with one look per state and places it next to the label.
 * SetAttributes hangs the looks under the button's normal label, reads each from its prefixed
 * attributes, then reads the colour link and the layout settings. UpdateLayout works on the pair
 * being shown, the button's current label and the result of GetCurrentIcon, and writes colour and
 * relative bounds straight into those two drawables. It therefore has to run before PaintIcon,
 * which draws the icon as it finds it. AddAttributes exposes the same fields by name, and its
 * setters for the link, side and padding ask the button for a repaint.
 */
#include "widgets/frame/buttons/features/WithIcon.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "Utils/XMLUtils.h"
#include "graphics/ADrawable.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
WithIcon::WithIcon()
{
    LinkLooks();
}

// Inheritance has two levels: a hovered or disabled active icon falls back on the active icon,
// which itself falls back on the normal one.
void WithIcon::LinkLooks()
{
    mIconHover.SetParentDrawable(&mIcon);
    mIconDisable.SetParentDrawable(&mIcon);
    mIconActive.SetParentDrawable(&mIcon);
    mIconHoverActive.SetParentDrawable(&mIconActive);
    mIconDisableActive.SetParentDrawable(&mIconActive);
}

void WithIcon::SetAttributes(const XmlNode* node, const XmlNode* style,
                             DeclarativeUI::SShared& shared)
{
    IButton& button = *GetButton();
    // The icon inherits what it does not set from the label of the normal look.
    mIcon.SetParentDrawable(&button.GetNormalLook().GetTextPart());
    LinkLooks();
    mIcon.SetRepaintHandler(&button);
    const juce::Rectangle<float> area = button.getLocalBounds().toFloat();
    const std::pair<const char*, TextDrawable*> looks[] = {
        {"icon-", &mIcon},
        {"icon-hover-", &mIconHover},
        {"icon-disable-", &mIconDisable},
        {"icon-active-", &mIconActive},
        {"icon-hover-active-", &mIconHoverActive},
        {"icon-disable-active-", &mIconDisableActive}};
    // In this order a parent is read before the looks that fall back on it: the normal icon comes
    // first, and the active one precedes its hovered and disabled variants.
    for (const auto& [prefix, look] : looks)
    {
        look->SetBounds(area);
        look->InitFromXML(node, style, shared, prefix, true);
    }
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    // The current value is passed as the default, so an absent attribute changes nothing.
    mLinkedTextColours =
        ReadBoolAttribute("icon-linked-text-colors", node, style, mLinkedTextColours, constants);
    if (const XmlAttribute* side = GetAttributeFromNodeOrStyle("icon-auto-position", node, style))
    {
        const std::string text = shared.ResolveConstant(AttributeText(side));
        // A constant that resolves to empty text counts as absent and keeps the stored side.
        if (!text.empty())
        {
            const int32_t sides =
                ADrawable::GetSidesFromAttribute(text, button.getName().toStdString(), 1);
            // Only the value for all sides is refused here. A result of 0 is stored and makes
            // UpdateLayout return early, and a combination of sides is stored too but ends in the
            // default case of its switch.
            if (sides == ADrawable::kAllSides)
            {
                KESTAVO_THROW("[WithIcon] Cannot use '1' as a valid icon-auto-position. Must "
                              "either be 't', 'b', 'l' or 'r'.");
            }
            mAutoPosition = sides;
        }
    }
    mAutoPositionPadding = ReadOptionalNumberAttribute<float>(
        "icon-auto-position-padding", node, style, mAutoPositionPadding,
        std::numeric_limits<float>::max(), &constants);
}

// Disabled wins over hovered, and the toggle state then picks within the pair: a disabled, toggled
// button under the pointer gives mIconDisableActive.
TextDrawable& WithIcon::GetCurrentIcon()
{
    IButton& button = *GetButton();
    const bool active = button.GetToggleState();
    if (!button.isEnabled())
    {
        return active ? mIconDisableActive : mIconDisable;
    }
    if (button.IsHovered())
    {
        return active ? mIconHoverActive : mIconHover;
    }
    return active ? mIconActive : mIcon;
}

void WithIcon::UpdateLayout()
{
    IButton& button = *GetButton();
    TextDrawable& label = button.GetCurrentDrawable().GetTextPart();
    TextDrawable& icon = GetCurrentIcon();
    // The link overwrites a colour the icon look was given by its own attributes. It also works
    // when the automatic layout is off, because it comes before that early return.
    if (mLinkedTextColours)
    {
        const juce::Colour colour = label.GetColour();
        if (icon.GetColour() != colour)
        {
            icon.SetColour(colour);
        }
    }
    if (mAutoPosition == 0)
    {
        return;
    }
    const float width = static_cast<float>(button.getWidth());
    const float height = static_cast<float>(button.getHeight());
    const juce::Rectangle<float> area(0.0f, 0.0f, width, height);
    // The previous pass left both looks narrowed to their strips, so they go back to the whole
    // button before their texts are measured. With several sides they simply stay there.
    for (TextDrawable* look : {&label, &icon})
    {
        look->SetBounds(area);
        look->SetRelativeBounds(area);
    }
    const juce::Rectangle<float> labelText =
        label.GetTextBounds(label.GetCasedText(), label.GetEllipsize());
    const juce::Rectangle<float> iconText =
        icon.GetTextBounds(icon.GetCasedText(), icon.GetEllipsize());
    // The padding is given in design pixels and scaled to the rendered size here; a negative one
    // counts as 0.
    const float padding = std::max(button.GetRenderScale() * mAutoPositionPadding, 0.0f);
    const bool horizontal =
        mAutoPosition == ADrawable::kSideLeft || mAutoPosition == ADrawable::kSideRight;
    const float space = horizontal ? width : height;
    const float need = horizontal ? labelText.getWidth() + iconText.getWidth()
                                  : labelText.getHeight() + iconText.getHeight();
    // What icon, label and padding leave free is split evenly before and after them. With a width
    // of 100, a label of 40, an icon of 20 and a padding of 10, the margin is (100 - 70) / 2 = 15.
    // When they do not fit, the margin is 0.
    const float margin = std::max((space - (need + padding)) / 2.0f, 0.0f);
    const float iconW = iconText.getWidth();
    const float iconH = iconText.getHeight();
    switch (mAutoPosition)
    {
        case ADrawable::kSideTop:
            icon.SetRelativeBounds({0.0f, margin, width, iconH});
            label.SetRelativeBounds(
                {0.0f, iconH + margin + padding, width,
                 std::min(height - (iconH + margin + padding), labelText.getHeight())});
            break;
        case ADrawable::kSideBottom:
            label.SetRelativeBounds(
                {0.0f, margin, width,
                 std::min(height - 2.0f * margin - iconH, labelText.getHeight())});
            icon.SetRelativeBounds({0.0f, height - margin - iconH, width, iconH});
            break;
        // With the numbers above, the icon covers 15 to 35 and the label starts at 20 + 15 + 10 =
        // 45 and ends at 85. The label is the one cut short when space runs out; the icon keeps
        // its measured width.
        case ADrawable::kSideLeft:
            icon.SetRelativeBounds({margin, 0.0f, iconW, height});
            label.SetRelativeBounds(
                {iconW + margin + padding, 0.0f,
                 std::min(width - (iconW + margin + padding), labelText.getWidth()), height});
            break;
        // The icon is placed from the far edge, so the padding shows up as the gap that remains:
        // the label covers 15 to 55 and the icon 65 to 85, 10 apart.
        case ADrawable::kSideRight:
            label.SetRelativeBounds({margin, 0.0f,
                                     std::min(width - 2.0f * margin - iconW, labelText.getWidth()),
                                     height});
            icon.SetRelativeBounds({width - margin - iconW, 0.0f, iconW, height});
            break;
        default:
            // Several sides: no layout of ours.
            break;
    }
}

void WithIcon::PaintIcon(juce::Graphics& g)
{
    GetCurrentIcon().Draw(g);
}

void WithIcon::AddAttributes(AttributeList& list)
{
    using F = WithIcon;
    const std::pair<const char*, TextDrawable F::*> looks[] = {
        {"icon-", &F::mIcon},
        {"icon-hover-", &F::mIconHover},
        {"icon-disable-", &F::mIconDisable},
        {"icon-active-", &F::mIconActive},
        {"icon-hover-active-", &F::mIconHoverActive},
        {"icon-disable-active-", &F::mIconDisableActive}};
    for (const auto& [prefix, member] : looks)
    {
        list.AddPrefixedAttributes(prefix, AttributeList::LocateMember(member),
                                   TextDrawable::GetClassAttributeList());
    }
    list.AddBoolAccessors<F>(
        "icon-linked-text-colors", true, [](const F& f) { return f.mLinkedTextColours; },
        [](F& f, bool linked)
        {
            if (linked != f.mLinkedTextColours)
            {
                f.mLinkedTextColours = linked;
                f.GetButton()->repaint();
            }
        });
    // The setter only stores the side; the new places are worked out by the UpdateLayout that
    // precedes the repaint.
    list.AddIntAccessors<F>(
        "icon-auto-position", ADrawable::kSideLeft, [](const F& f) { return f.mAutoPosition; },
        [](F& f, int64_t sides)
        {
            if (static_cast<int32_t>(sides) != f.mAutoPosition)
            {
                f.mAutoPosition = static_cast<int32_t>(sides);
                f.GetButton()->repaint();
            }
        });
    list.AddFloatAccessors<F>(
        "icon-auto-position-padding", 10.0f, [](const F& f) { return f.mAutoPositionPadding; },
        [](F& f, float padding)
        {
            // Two comparisons stand in for an inequality test: a NaN fails both, so it is ignored
            // rather than stored.
            if (padding < f.mAutoPositionPadding || padding > f.mAutoPositionPadding)
            {
                f.mAutoPositionPadding = padding;
                f.GetButton()->repaint();
            }
        });
}
} // namespace Kestavo::JuceKestavoLib
