/*
 * Draws a knob over a button, at a side that depends on the toggle state. SetAttributes reads the
 * six looks, the shadow and the two sides, and PlaceSwitch turns a side into relative bounds. Only
 * the normal and the active knob are placed; the other four have one of these as parent.
 * LayoutSwitch refreshes the normal knob's area and GL context, and PaintSwitch draws the shadow
 * and then the look that GetCurrentSwitch picks.
 */
#include "widgets/frame/buttons/features/WithToggleSwitch.h"

#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "Utils/XMLUtils.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
WithToggleSwitch::WithToggleSwitch()
{
    LinkLooks();
}

void WithToggleSwitch::LinkLooks()
{
    // The hovered, disabled and active knobs inherit from the knob; the hovered and disabled
    // active knobs from the active one.
    mSwitchHover.SetParentDrawable(&mSwitch);
    mSwitchDisable.SetParentDrawable(&mSwitch);
    mSwitchActive.SetParentDrawable(&mSwitch);
    mSwitchHoverActive.SetParentDrawable(&mSwitchActive);
    mSwitchDisableActive.SetParentDrawable(&mSwitchActive);
}

void WithToggleSwitch::SetAttributes(const XmlNode* node, const XmlNode* style,
                                     DeclarativeUI::SShared& shared)
{
    IButton& button = *GetButton();
    LinkLooks();
    mSwitch.SetRepaintHandler(&button);
    mSwitch.SetBounds(button.getLocalBounds().toFloat());
    const std::pair<const char*, ADrawable*> looks[] = {
        {"switch-", &mSwitch},
        {"switch-hover-", &mSwitchHover},
        {"switch-disable-", &mSwitchDisable},
        {"switch-active-", &mSwitchActive},
        {"switch-hover-active-", &mSwitchHoverActive},
        {"switch-disable-active-", &mSwitchDisableActive}};
    for (const auto& [prefix, look] : looks)
    {
        look->InitFromXML(node, style, shared, prefix, true);
    }
    // One shadow serves all six looks; it shares the prefix of the normal knob.
    ReadDropShadowEffect(mShadow, node, style, shared, "switch-");

    const std::string name = button.getName().toStdString();
    // Returns the current side when the attribute is absent, so reading again without it changes
    // nothing.
    const auto readSides = [&](const char* attribute, int32_t current)
    {
        const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, style);
        if (found == nullptr)
        {
            return current;
        }
        return ADrawable::GetSidesFromAttribute(shared.ResolveConstant(AttributeText(found)), name,
                                                1);
    };
    mInactivePosition = readSides("switch-pos", mInactivePosition);
    mActivePosition = readSides("switch-active-pos", mActivePosition);
    // Placing comes after the looks are read, because PlaceSwitch takes the knob's width and
    // height from its relative bounds.
    PlaceSwitch(mSwitch, mInactivePosition);
    PlaceSwitch(mSwitchActive, mActivePosition);
}

void WithToggleSwitch::PlaceSwitch(ADrawable& look, int32_t sides)
{
    const IButton& button = *GetButton();
    const juce::Rectangle<float> own = look.GetRelativeBounds();
    const float w = own.getWidth();
    const float h = own.getHeight();
    const float freeX = static_cast<float>(button.getWidth()) - w;
    const float freeY = static_cast<float>(button.getHeight()) - h;
    // Half the smaller free space centres the knob across the tighter direction and keeps the same
    // distance from the end. A 20 by 20 knob in a 60 by 30 button has 40 and 10 free, so the
    // margin is 5: left puts it at (5, 5), right at (35, 5).
    const float margin = std::min(freeX / 2.0f, freeY / 2.0f);
    juce::Point<float> at;
    switch (sides)
    {
        // Top and left share a corner position, since the margin already centres the knob in the
        // tighter direction. In a 30 by 60 button the same knob sits at (5, 5) for top and (5, 35)
        // for bottom.
        case ADrawable::kSideTop:
        case ADrawable::kSideLeft:
            at = {margin, margin};
            break;
        case ADrawable::kSideBottom:
            at = {margin, freeY - margin};
            break;
        case ADrawable::kSideRight:
            at = {freeX - margin, margin};
            break;
        default:
            // No side, every side or several: the top left corner.
            break;
    }
    look.SetRelativeBounds({at.x, at.y, w, h});
}

void WithToggleSwitch::LayoutSwitch()
{
    IButton& button = *GetButton();
    // The context is looked up again at each layout until one is found, so a button that gets its
    // context late still passes it on.
    if (mSwitch.GetGLContext() == nullptr)
    {
        mSwitch.SetGLContext(button.FindGLContext());
    }
    mSwitch.SetBounds(button.getLocalBounds().toFloat());
}

// The enabled state is tested before the hover, so a disabled button never shows a hovered knob.
ADrawable& WithToggleSwitch::GetCurrentSwitch()
{
    IButton& button = *GetButton();
    const bool active = button.GetToggleState();
    if (!button.isEnabled())
    {
        return active ? mSwitchDisableActive : mSwitchDisable;
    }
    if (button.IsHovered())
    {
        return active ? mSwitchHoverActive : mSwitchHover;
    }
    return active ? mSwitchActive : mSwitch;
}

void WithToggleSwitch::PaintSwitch(juce::Graphics& g)
{
    ADrawable& look = GetCurrentSwitch();
    // The knob looks carry no opacity of their own: the shadow is drawn at full opacity.
    const float scale = GetButton()->GetRenderScale();
    if (mShadow.GetScaled(scale).has_value())
    {
        // The shadow follows the outline of the look about to be drawn, so a state whose knob has
        // another size gets a matching shadow. It has to be drawn first for the knob to cover it.
        mShadow.DrawForShape(g, look.GetOutline(), scale, false);
    }
    look.Draw(g);
}

void WithToggleSwitch::AddAttributes(AttributeList& list)
{
    using F = WithToggleSwitch;
    const std::pair<const char*, ADrawable F::*> looks[] = {
        {"switch-", &F::mSwitch},
        {"switch-hover-", &F::mSwitchHover},
        {"switch-disable-", &F::mSwitchDisable},
        {"switch-active-", &F::mSwitchActive},
        {"switch-hover-active-", &F::mSwitchHoverActive},
        {"switch-disable-active-", &F::mSwitchDisableActive}};
    for (const auto& [prefix, member] : looks)
    {
        list.AddPrefixedAttributes(prefix, AttributeList::LocateMember(member),
                                   ADrawable::GetClassAttributeList());
    }
    // Builds a setter for either position field. The member pointer also tells which knob to move:
    // the inactive position moves mSwitch, the active one mSwitchActive.
    const auto sides = [](int32_t F::*member)
    {
        return [member](F& feature, int64_t value)
        {
            const auto stored = static_cast<int32_t>(value);
            if (stored != feature.*member)
            {
                feature.*member = stored;
                // The knob is moved right here, because neither LayoutSwitch nor PaintSwitch looks
                // at the stored sides.
                feature.PlaceSwitch(member == &F::mInactivePosition ? feature.mSwitch
                                                                    : feature.mSwitchActive,
                                    stored);
                feature.GetButton()->repaint();
            }
        };
    };
    list.AddIntAccessors<F>(
        "switch-pos", ADrawable::kSideLeft, [](const F& f) { return f.mInactivePosition; },
        sides(&F::mInactivePosition));
    list.AddIntAccessors<F>(
        "switch-active-pos", ADrawable::kSideRight, [](const F& f) { return f.mActivePosition; },
        sides(&F::mActivePosition));
}
} // namespace Kestavo::JuceKestavoLib
