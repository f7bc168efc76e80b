/*
 * Turns a button's XML element, together with its predefined style, into a configured widget, and
 * exposes the same settings as a table for reading and changing them on a live button. Reading and
 * applying are separate steps: GetToggleAttribute fills a plain record without touching a widget,
 * and SetToggleAttributes copies that record into one. Create runs the two in that order, because
 * the constructor already needs the record's toggle mode, and then adds the icon and switch parts.
 * The table works on the button's fields directly or through its Set operations, so a value
 * changed there does not pass the checks made while reading the XML.
 */
#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/frame/FrameWidgetHelpers.h"
#include "widgets/frame/buttons/Button.h"

#include <optional>

// The button's GUI XML attributes, their application and the "button" attribute table.

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The attribute's text with the builder's constants substituted; empty when absent. */
std::optional<std::string> ResolvedText(const char* name, const XmlNode* node, const XmlNode* style,
                                        const DeclarativeUI::SShared& shared)
{
    // Absent and empty stay distinct: an absent attribute gives nullopt, while one present with
    // empty text gives an engaged, possibly empty string. GetToggleAttribute relies on this, as an
    // empty "img-on" replaces the path derived from "img-path" and so leaves that image unset.
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        return std::nullopt;
    }
    return shared.ResolveConstant(AttributeText(attribute));
}
} // namespace

// The unique_ptr owns the button from the start, so an exception from a later reader or from an
// image that cannot be set destroys the half-configured button.
std::unique_ptr<Button> Button::Create(const XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const ToggleAttributes toggle = GetToggleAttribute(node, shared);
    auto button = std::make_unique<Button>(name, toggle.mToggle);
    button->SetToggleAttributes(toggle);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    // The element name is tested first, so an "icon-button" gets its icon label even with
    // "is-icon" set to false.
    if (ElementName(node) == "icon-button" ||
        ReadBoolAttribute("is-icon", node, style, false, constants))
    {
        button->SetIconAttributes(GetIconAttribute(node, shared));
    }
    if (ReadBoolAttribute("switch", node, style, false, constants))
    {
        SwitchAttributes switchAttributes;
        ReadSwitchAttributes(node, shared, switchAttributes);
        button->SetSwitchAttributes(switchAttributes);
    }
    return button;
}

ToggleAttributes Button::GetToggleAttribute(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const std::string element = ElementName(node);
    const auto text = [&](const char* name) { return ResolvedText(name, node, style, shared); };
    const auto present = [&](const char* name)
    { return GetAttributeFromNodeOrStyle(name, node, style) != nullptr; };
    const auto readBool = [&](const char* name, bool defaultValue)
    { return ReadBoolAttribute(name, node, style, defaultValue, constants); };

    ToggleAttributes attributes;
    // The image attributes are read from general to specific, each overwriting what came before,
    // so the order of these blocks matters. With "img-path" = "a/Mute" and "img-on" = "b.png", the
    // on and hover-on images are both "b.png", the off image is "a/MuteOff.png" and the hover-off
    // image "a/MuteHoverOff.png". With "no-hover-img" true, the hover-off image would be
    // "a/MuteOff.png" too.
    if (const std::optional<std::string> prefix = text("img-path"))
    {
        const std::string hover = readBool("no-hover-img", false) ? "" : "Hover";
        attributes.mImageOn = *prefix + "On.png";
        attributes.mImageOff = *prefix + "Off.png";
        attributes.mImageHoverOn = *prefix + hover + "On.png";
        attributes.mImageHoverOff = *prefix + hover + "Off.png";
    }
    if (const std::optional<std::string> on = text("img-on"))
    {
        attributes.mImageOn = *on;
        attributes.mImageHoverOn = *on;
    }
    if (const std::optional<std::string> off = text("img-off"))
    {
        attributes.mImageOff = *off;
        attributes.mImageHoverOff = *off;
    }
    if (const std::optional<std::string> disable = text("img-disable"))
    {
        attributes.mImageDisable = *disable;
    }
    // The hover attributes come after "img-on" and "img-off", which also write the hover images;
    // read earlier, they would be overwritten.
    if (const std::optional<std::string> hoverOff = text("img-hover-off"))
    {
        attributes.mImageHoverOff = *hoverOff;
    }
    if (const std::optional<std::string> hoverOn = text("img-hover-on"))
    {
        attributes.mImageHoverOn = *hoverOn;
    }

    if (present("monostable"))
    {
        const bool monostable = readBool("monostable", false);
        attributes.mToggle = !monostable;
        // A momentary button acts at the press by default. An explicit "istrigonmousedown" is read
        // further down and wins, so "monostable" true with "istrigonmousedown" false leaves the
        // press trigger off.
        if (monostable)
        {
            attributes.mTriggerOnMouseDown = true;
        }
    }
    attributes.mRightClickOnly = readBool("right-click-only", false);
    attributes.mLeftClickOnly = readBool("left-click-only", false);
    if (attributes.mRightClickOnly && attributes.mLeftClickOnly)
    {
        KESTAVO_THROW(std::string("Does not support both ") + "left-click-only" + " and " +
                      "right-click-only" + " used together.");
    }
    if (present("istrigonmousedown"))
    {
        attributes.mTriggerOnMouseDown = readBool("istrigonmousedown", false);
    }

    attributes.mTextActive = text("text-active").value_or("");
    attributes.mIconTextActive = text("icon-text-active").value_or("");
    attributes.mGlowFollowsState = readBool("text-glow-active", false);

    // An absent attribute leaves the field at the unset colour. That value doubles as the marker
    // for "not given", so an explicit colour equal to it is refused, as the two could not be told
    // apart later. Only 0x00FFFFFF is affected; another fully transparent colour such as
    // 0x00000000 passes.
    const auto colour = [&](const char* name, juce::Colour& out)
    {
        const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
        if (attribute == nullptr)
        {
            return;
        }
        const juce::Colour parsed = ParseColourAttribute(attribute, shared);
        if (parsed == kUnsetButtonColourValue)
        {
            KESTAVO_THROW(std::string("Cannot use transparentwhite colour for attribute ") + name +
                          " on component " + element + "as it is the default value");
        }
        out = parsed;
    };
    colour("text-color-active", attributes.mTextColourActive);
    colour("text-color-hover", attributes.mTextColourHover);
    colour("text-color-hover-active", attributes.mTextColourHoverActive);
    attributes.mHoverText = text("hover-text").value_or("");
    colour("bg-active-color", attributes.mBackgroundActive);
    colour("border-active-color", attributes.mBorderActive);
    colour("border-hover-color", attributes.mBorderHover);
    colour("border-hover-active-color", attributes.mBorderHoverActive);
    colour("hover-active-color", attributes.mHoverActive);

    // Effects are numbered from 1 without gaps: the first missing or empty "fxN" ends the loop, so
    // with "fx1" and "fx3" but no "fx2" only one pair is stored. The pair of "fxN" therefore has
    // index N - 1.
    for (int32_t n = 1;; ++n)
    {
        const std::string base = "fx" + std::to_string(n);
        const std::optional<std::string> effect = text(base.c_str());
        if (!effect || effect->empty())
        {
            break;
        }
        const std::string on = base + "-on";
        const std::string onStateOff = on + "-state-off";
        const std::string onStateOn = on + "-state-on";
        // For the off state, "fxN-on-state-off" takes precedence over "fxN-on", and without either
        // the effect is visible. The on state falls back to the off state's result, not to true.
        // So "fx1-on" false alone gives (false, false), and adding "fx1-on-state-on" true gives
        // (false, true).
        bool off = true;
        if (present(onStateOff.c_str()))
        {
            off = readBool(onStateOff.c_str(), true);
        }
        else if (present(on.c_str()))
        {
            off = readBool(on.c_str(), true);
        }
        const bool visibleOn = readBool(onStateOn.c_str(), off);
        attributes.mFxVisibility.emplace_back(off, visibleOn);
    }
    return attributes;
}

void Button::SetToggleAttributes(const ToggleAttributes& attributes)
{
    const std::pair<const char*, const std::string*> images[] = {
        {"img-on", &attributes.mImageOn},
        {"img-off", &attributes.mImageOff},
        {"img-hover-on", &attributes.mImageHoverOn},
        {"img-hover-off", &attributes.mImageHoverOff},
        {"img-disable", &attributes.mImageDisable}};
    for (const auto& [key, path] : images)
    {
        // An empty path means the image was not given and is skipped, not reported. A failure
        // throws at once, before the remaining images and the settings below are applied.
        if (!path->empty() && !SetImage(key, *path, true))
        {
            KESTAVO_THROW("Can't find image for button " + getName().toStdString());
        }
    }
    // Comes after the loop because it refers to the "img-on" image that the loop sets.
    FitSizeToContent("img-on");
    SetPressClick(attributes.mTriggerOnMouseDown);

    mTextColoursGiven = true;
    // The active colour is stored before the colours are applied, so the call sees the new value;
    // the hover colours are stored after it, so the call still runs with the previous ones. The
    // border colours below follow the same order.
    mTextColourActive = attributes.mTextColourActive;
    ApplyTextColours(mState);
    mTextColourHover = attributes.mTextColourHover;
    mTextColourHoverActive = attributes.mTextColourHoverActive;

    SetBackgroundColourActive(attributes.mBackgroundActive);

    mBorderColoursGiven = true;
    mBorderActive = attributes.mBorderActive;
    ApplyBorderColours(mState);
    mBorderHover = attributes.mBorderHover;
    mBorderHoverActive = attributes.mBorderHoverActive;

    mActiveText = attributes.mTextActive;
    // The label changes at once only if the button is on; when off, it keeps its current text and
    // the active text is just stored.
    if (mState)
    {
        SetText(mActiveText);
    }
    mActiveIconText = attributes.mIconTextActive;
    mRightClickOnly = attributes.mRightClickOnly;
    mLeftClickOnly = attributes.mLeftClickOnly;
    mHoverActiveColour = attributes.mHoverActive;
    mGlowFollowsState = attributes.mGlowFollowsState;
    GetTextPart().SetGlow(mState);
    mHoverText = attributes.mHoverText;
    mFxVisibility = attributes.mFxVisibility;
}

const AttributeList& Button::GetClassAttributeList()
{
    // Built once, at the first call, and shared by all buttons. It starts as a copy of the smart
    // component's list, so renaming it and adding entries leaves that list unchanged.
    static const AttributeList table = []
    {
        using B = Button;
        AttributeList list = SmartComponent::GetClassAttributeList();
        list.SetName("button");

        for (const char* image :
             {"img-on", "img-off", "img-disable", "img-hover-on", "img-hover-off"})
        {
            // The getter captures its own copy of the key, since it stays in the static table long
            // after the loop has ended.
            const std::string key(image);
            list.SetEntry(
                image, {AttributeType::String,
                        AttributeValue(std::string()),
                        [key](const AttributesHolder& holder)
                        { return AttributeValue(AttributeList::As<B>(holder).GetImagePath(key)); },
                        {},
                        {},
                        kAttributeReadOnly | kAttributeImage});
        }
        // The attribute is the inverse of the field, so both accessors negate; the default false
        // matches a bistable button.
        list.AddBoolAccessors<B>(
            "monostable", false, [](const B& b) { return !b.mToggle; },
            [](B& b, bool monostable) { b.mToggle = !monostable; });
        list.AddBoolAccessors<B>(
            "istrigonmousedown", false, [](const B& b) { return b.GetPressClick(); },
            [](B& b, bool press)
            {
                if (press != b.GetPressClick())
                {
                    b.SetPressClick(press);
                    b.repaint();
                }
            });
        list.AddBoolMember<B>("right-click-only", &B::mRightClickOnly, false);
        list.AddBoolMember<B>("left-click-only", &B::mLeftClickOnly, false);

        // Makes setters that write one colour field and repaint, with no further work. Colours
        // whose change needs a Set operation, such as "text-color-active" and "bg-active-color",
        // are given their own setter instead. The member pointer is captured by value because the
        // setter outlives this lambda's call.
        const auto storeColour = [](juce::Colour B::*member)
        {
            return [member](B& b, juce::Colour colour)
            {
                b.*member = colour;
                b.repaint();
            };
        };
        const auto getColour = [](juce::Colour B::*member)
        { return [member](const B& b) { return b.*member; }; };
        list.AddColourAccessors<B>("text-color-active", getColour(&B::mTextColourActive),
                                   [](B& b, juce::Colour c) { b.SetTextColourActive(c); });
        // The spelled-out return type makes the getter return a reference to the field; a deduced
        // type would copy the string.
        list.AddStringAccessors<B>(
            "text-active", "", [](const B& b) -> const std::string& { return b.mActiveText; },
            [](B& b, std::string_view text) { b.SetTextActive(std::string(text)); });
        list.AddColourAccessors<B>("text-color-hover", getColour(&B::mTextColourHover),
                                   storeColour(&B::mTextColourHover));
        list.AddColourAccessors<B>("text-color-hover-active", getColour(&B::mTextColourHoverActive),
                                   storeColour(&B::mTextColourHoverActive));
        list.AddColourAccessors<B>("bg-active-color", getColour(&B::mBackgroundActive),
                                   [](B& b, juce::Colour c)
                                   {
                                       b.SetBackgroundColourActive(c);
                                       b.repaint();
                                   });
        list.AddColourAccessors<B>("border-hover-color", getColour(&B::mBorderHover),
                                   storeColour(&B::mBorderHover));
        list.AddColourAccessors<B>("border-active-color", getColour(&B::mBorderActive),
                                   [](B& b, juce::Colour c)
                                   {
                                       b.SetBorderColourActive(c);
                                       b.repaint();
                                   });
        list.AddColourAccessors<B>("border-hover-active-color", getColour(&B::mBorderHoverActive),
                                   storeColour(&B::mBorderHoverActive));
        list.AddColourAccessors<B>("hover-active-color", getColour(&B::mHoverActiveColour),
                                   storeColour(&B::mHoverActiveColour));
        list.AddStringMember<B>("hover-text", &B::mHoverText);
        list.AddBoolAccessors<B>(
            "is-icon", false, [](const B& b) { return b.mIcon.mPresent; },
            [](B& b, bool present)
            {
                // Only a real change triggers a new layout. The setter switches the icon's
                // presence alone and does not apply the look that SetIconAttributes gives.
                if (present != b.mIcon.mPresent)
                {
                    b.mIcon.mPresent = present;
                    b.UpdateIconLayout();
                    b.repaint();
                }
            });
        // The 20 entries above follow the order of kAttributeNames; the remaining 11, from
        // "icon-text" on, belong to this call, which must therefore come last.
        AddIconAndSwitchEntries(list);
        return list;
    }();
    return table;
}
} // namespace Kestavo::JuceKestavoLib
