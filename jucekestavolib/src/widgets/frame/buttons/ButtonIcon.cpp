/*
 * Reads a button's icon and switch attributes from its XML node or predefined style, lays out the
 * icon with the label, and paints icon and switch knob. Icon sizes enter mIcon as pixels;
 * ConvertIconUnits turns them once into fractions of the button, and PaintIcon multiplies them by
 * the current size. SetIconAttributes clears both unit flags, and UpdateIconLayout places nothing
 * until ConvertIconUnits has been called after it. The switch keeps no geometry: PaintSwitch
 * derives it from mSwitch and mState on each call. AddIconAndSwitchEntries exposes the same fields
 * as attributes, with the icon's sizes in pixels.
 */
#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "Utils/XMLUtils.h"
#include "graphics/ShadowEffect.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "widgets/frame/FrameWidgetHelpers.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// The button's icon label and switch indicator: reading, layout and painting.

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kNoLimit = std::numeric_limits<float>::max();

bool Present(const char* name, const XmlNode* node, const XmlNode* style)
{
    // Only the attribute's existence counts, not its value, so an explicit "0" still selects a
    // layout mode or triggers a conflict in GetIconAttribute.
    return GetAttributeFromNodeOrStyle(name, node, style) != nullptr;
}

/** A finite number (an expression over the builder's constants) at most maximum; the fallback
    when absent. */
float ReadNumber(const char* name, const XmlNode* node, const XmlNode* style,
                 const DeclarativeUI::SShared& shared, float fallback, float maximum = kNoLimit)
{
    return ReadBoundedFloatAttribute(name, node, style, shared.GetDoubleConstants(), maximum)
        .value_or(fallback);
}

/** The ellipse, rectangle or path shadow of the switch, at scale 1: its values are scaled
    already. */
ShadowEffect SwitchShadow(const SwitchAttributes& attributes, float scale)
{
    ShadowEffect shadow;
    shadow.mEnabled = true;
    shadow.mColour = attributes.mShadowColour;
    // Truncation keeps the shadow on whole pixels, and the floor of 1 keeps a small radius from
    // vanishing: a radius of 3 at scale 1.5 gives 4, a radius of 0.5 at scale 1 gives 1. Offsets
    // truncate towards zero, so -1 at scale 1.5 stays -1.
    shadow.mRadius = std::max(1.0f, std::trunc(scale * attributes.mShadowRadius));
    shadow.mOffsetX = static_cast<int32_t>(std::trunc(scale * attributes.mShadowX));
    shadow.mOffsetY = static_cast<int32_t>(std::trunc(scale * attributes.mShadowY));
    return shadow;
}
} // namespace

// Collects the icon's settings without touching any button. Lengths come back in pixels, and a
// margin of -1 means "not given", which the layout later replaces with its own default. Throws
// when attributes of the two layout modes are mixed.
IconAttributes Button::GetIconAttribute(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const std::string element = ElementName(node);
    const auto present = [&](const char* name) { return Present(name, node, style); };
    const auto number = [&](const char* name, float fallback, float maximum = kNoLimit)
    { return ReadNumber(name, node, style, shared, fallback, maximum); };

    IconAttributes attributes;
    attributes.mFontName = "fontawesome-webfont.ttf";
    attributes.mPresent = true;
    if (const XmlAttribute* font = GetAttributeFromNodeOrStyle("icon-font", node, style))
    {
        attributes.mFontName = shared.ResolveConstant(AttributeText(font));
    }
    // A size of 0 stands for "not given"; SetIconFont and ConvertIconUnits then take the height of
    // the label's font.
    attributes.mFontSize = number("icon-fontsize", 0.0f);
    if (const XmlAttribute* text = GetAttributeFromNodeOrStyle("icon-text", node, style))
    {
        attributes.mText = shared.ResolveConstant(AttributeText(text));
    }

    // One of the four area attributes is enough to switch off the automatic layout; those left out
    // read as 0.
    const bool area =
        present("icon-x") || present("icon-y") || present("icon-w") || present("icon-h");
    if (!area)
    {
        if (present("icon-margin"))
        {
            if (present("icon-margin-before") || present("icon-margin-after"))
            {
                KESTAVO_THROW(element + ": Can't set " + "icon-margin" + " if " +
                              "icon-margin-before" + " or " + "icon-margin-after" + " is set.");
            }
            // The margins are still pixels here. UpdateIconLayout divides them by the width once
            // there is one and then sets this flag, so they are not divided twice.
            attributes.mMarginsAreFractions = false;
            attributes.mMarginBefore = number("icon-margin", -1.0f);
            attributes.mMarginAfter = attributes.mMarginBefore;
        }
        else
        {
            attributes.mMarginBefore = number("icon-margin-before", -1.0f);
            attributes.mMarginAfter = number("icon-margin-after", -1.0f);
            attributes.mMarginsAreFractions = false;
            attributes.mTextMarginAfter = number("text-margin-after", 0.0f);
        }
        attributes.mVertical = ReadBoolAttribute("vertical-icon", node, style, false, constants);
        attributes.mTextBeforeIcon =
            ReadBoolAttribute("text-before-icon", node, style, false, constants);
    }
    else
    {
        // An explicit area leaves nothing for the margin and ordering attributes to decide, so the
        // combination is rejected instead of being silently ignored.
        if (present("icon-margin") || present("icon-margin-before") ||
            present("icon-margin-after") || present("vertical-icon") || present("text-before-icon"))
        {
            KESTAVO_THROW(element + ": icon-[x/y/w/h] incompatible with " + "icon-margin" + ", " +
                          "vertical-icon" + " and " + "text-before-icon" + ".");
        }
        attributes.mAutomaticLayout = false;
        attributes.mX = number("icon-x", 0.0f);
        attributes.mWidth = number("icon-w", 0.0f);
        attributes.mY = number("icon-y", 0.0f);
        attributes.mHeight = number("icon-h", 0.0f);
    }
    // Degrees become radians, since 0.0055555557 is 1/180: an attribute of 90 gives about 1.5708.
    // PaintIcon rotates only for values above 0.
    attributes.mRotation = number("icon-rotation", 0.0f, 360.0f) * 3.1415927f * 0.0055555557f;
    return attributes;
}

// Replaces the whole icon state. The font has to be set before the layout, which measures the icon
// text with it. The new lengths are pixels again, hence the cleared flags.
void Button::SetIconAttributes(const IconAttributes& attributes)
{
    mIcon = attributes;
    mIconConverted = false;
    mIconUnitsPending = false;
    SetIconFont();
    UpdateIconLayout();
    SetRoundedCorners(kAllSides);
    SetHoverColour(juce::Colour(0x44FFFFFFu));
    SetBackgroundColour(juce::Colour(0xFF000000u));
    SetDisabledOverlayColour(juce::Colour(0x80FFFFFFu));
}

// Rebuilds mIcon.mFont from the font name and size. Call it after either changes and before
// UpdateIconLayout.
void Button::SetIconFont()
{
    const juce::Font font = AFont::GetInstance().GetFont(mIcon.mFontName);
    float height = GetTextPart().GetFont().getHeight();
    if (mIcon.mFontSize > 0.0f)
    {
        // The stored size is a fraction of the width after the conversion and pixels before it, so
        // a converted 0.07 on a 200 pixel button gives a height of 14.
        height =
            mIconConverted ? mIcon.mFontSize * static_cast<float>(getWidth()) : mIcon.mFontSize;
    }
    mIcon.mFont = font.withHeight(std::clamp(height, 0.1f, 10000.0f));
}

// Changes the font size and an explicit area from pixels to fractions, so that they scale with the
// button. Margins are converted separately in UpdateIconLayout, because their setter can store
// pixels again later.
void Button::ConvertIconUnits()
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // Written as a negated comparison so that NaN would be caught along with zero. Dividing by
    // such a width would spoil the stored sizes for good.
    if (!(width > 0.0f))
    {
        // Kept in pixels until the first layout with a width.
        mIconUnitsPending = true;
        return;
    }
    mIconUnitsPending = false;
    // A second division would shrink sizes that are fractions already.
    if (mIconConverted)
    {
        return;
    }
    // Both font size and label height are divided by the width, never by the height, because
    // SetIconFont multiplies by the width. A size of 14 on a 200 pixel button becomes 0.07.
    mIcon.mFontSize = mIcon.mFontSize > 0.0f ? mIcon.mFontSize / width
                                             : GetTextPart().GetFont().getHeight() / width;
    if (!mIcon.mAutomaticLayout)
    {
        mIcon.mX /= width;
        // A width of 0 means "up to the right edge". It needs mX as a fraction, so mX is divided
        // first: x = 20 on a 100 pixel button gives 0.2 and a width of 0.8. The height follows the
        // same rule with mY, and a button without height yet gets y = 0 and the full height.
        mIcon.mWidth = mIcon.mWidth > 0.0f ? mIcon.mWidth / width : 1.0f - mIcon.mX;
        mIcon.mY = height > 0.0f ? mIcon.mY / height : 0.0f;
        mIcon.mHeight =
            mIcon.mHeight > 0.0f && height > 0.0f ? mIcon.mHeight / height : 1.0f - mIcon.mY;
    }
    mIconConverted = true;
}

// Brings the icon up to date with the button's current size and text. It can be called repeatedly,
// since each conversion is guarded by its flag.
void Button::UpdateIconLayout()
{
    // The zero width check comes before the divisions below, and a pending conversion simply waits
    // for a later call.
    if (!mIcon.mPresent || getWidth() == 0)
    {
        return;
    }
    if (mIconUnitsPending)
    {
        ConvertIconUnits();
    }
    if (!mIconConverted)
    {
        return;
    }
    const float width = static_cast<float>(getWidth());
    // Lets the glyphs grow with the button: a fraction of 0.07 gives 14 pixels at width 200 and 21
    // at width 300. The text width measured in LayoutIconAndLabel depends on this height, so it is
    // adjusted first.
    if (mIconFontFollowsWidth)
    {
        const float target = width * mIcon.mFontSize;
        if (target != mIcon.mFont.getHeight())
        {
            mIcon.mFont.setHeight(std::clamp(target, 0.1f, 10000.0f));
        }
    }
    if (!mIcon.mMarginsAreFractions)
    {
        // The -1 marker has to survive the division, or the layout would no longer recognise an
        // unset margin. A margin of 8 on a 160 pixel button becomes 0.05.
        if (mIcon.mMarginBefore != -1.0f)
        {
            mIcon.mMarginBefore /= width;
        }
        if (mIcon.mMarginAfter != -1.0f)
        {
            mIcon.mMarginAfter /= width;
        }
        mIcon.mMarginsAreFractions = true;
    }
    // An explicit area is complete once it is in fractions; the label is left where it is.
    if (!mIcon.mAutomaticLayout)
    {
        return;
    }
    LayoutIconAndLabel();
}

// Places icon and label for the automatic layout. The icon's area is written as fractions of the
// button, the label's bounds as pixels, so the width converts between the two throughout. Requires
// a width above 0 and margins that are fractions or -1.
void Button::LayoutIconAndLabel()
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const float scale = GetRenderScale();
    mIcon.mX = 0.0f;
    mIcon.mY = 0.0f;
    mIcon.mHeight = 1.0f;
    juce::Rectangle<float> label = GetTextPart().GetRelativeBounds();
    const float textWidth = std::ceil(mIcon.mFont.getStringWidthFloat(ToJuceString(mIcon.mText)));
    const float t = textWidth / width;
    // Without an icon text the icon takes no room and the label runs from its current x to the
    // right edge, less the scaled text margin.
    if (mIcon.mText.empty())
    {
        mIcon.mWidth = 0.0f;
        label.setWidth(width - label.getX() - scale * mIcon.mTextMarginAfter);
    }
    else if (GetText().empty())
    {
        mIcon.mWidth = t;
        // An icon on its own is centred unless a margin before it is given: with t = 0.2 it starts
        // at 0.4.
        mIcon.mX = mIcon.mMarginBefore != -1.0f ? mIcon.mMarginBefore : (1.0f - t) / 2.0f;
    }
    else if (mIcon.mVertical)
    {
        mIcon.mWidth = t;
        mIcon.mHeight = 0.5f;
        mIcon.mX = (1.0f - t) / 2.0f;
        // Icon and label each get half the height across the button. The first starts at 10% and
        // the second at 45%, so the two boxes overlap by 15% of the height, drawing the centred
        // texts closer together.
        label = {0.0f, label.getY(), width, height / 2.0f};
        if (mIcon.mTextBeforeIcon)
        {
            label.setY(0.1f * height);
            mIcon.mY = 0.45f;
        }
        else
        {
            label.setY(0.45f * height);
            mIcon.mY = 0.1f;
        }
    }
    else
    {
        // Unset margins fall back to 8 pixels, expressed as a fraction of the width.
        const float before = mIcon.mMarginBefore != -1.0f ? mIcon.mMarginBefore : 8.0f / width;
        const float after = mIcon.mMarginAfter != -1.0f ? mIcon.mMarginAfter : 8.0f / width;
        if (mIcon.mTextBeforeIcon)
        {
            label.setX(0.0f);
            // The icon sits at the right edge with "after" behind it, and "before" becomes the gap
            // to the label. On a 200 pixel button with a 20 pixel icon and default margins, the
            // icon starts at 0.86, or 172 pixels, and the label is 164 wide, leaving 8 pixels on
            // each side of the icon.
            mIcon.mX = 1.0f - t - after;
            mIcon.mWidth = t;
            label.setWidth((1.0f - t - after - before) * width);
        }
        else
        {
            // The area starts at x = 0 and includes the margin; PaintIcon aligns the glyph to its
            // right end, which leaves the margin on the left. The margin is capped at half the
            // free width. With the same 200 and 20 pixels the area is 0.14, or 28 pixels, and the
            // label starts at 36.
            mIcon.mWidth = std::min((1.0f - t) / 2.0f, before) + t;
            label.setX((mIcon.mWidth + after) * width);
            label.setWidth(width - label.getX() - scale * mIcon.mTextMarginAfter);
        }
    }
    GetTextPart().SetRelativeBounds(label);
    // The hover and disabled looks have text parts of their own, so they get the same bounds;
    // otherwise the label would jump when the state changes.
    for (ADrawable* look : {&GetHoverLook(), &GetDisabledLook()})
    {
        if (look->GetTextPart().GetRelativeBounds() != label)
        {
            look->GetTextPart().SetRelativeBounds(label);
        }
    }
}

juce::Colour Button::IconColour()
{
    juce::Colour colour = GetTextPart().GetColour();
    if (isEnabled())
    {
        // The hover colour needs to be set, and when separate text colours were given it applies
        // only while the button is off, so a hovered button that is on keeps its text colour.
        if (mTextColourHover != kUnsetButtonColourValue && IsHovered() &&
            (!mTextColoursGiven || !mState))
        {
            colour = mTextColourHover;
        }
        return colour;
    }
    // The overlay is blended over the disabled text colour, so the icon fades like the rest of a
    // disabled button.
    return GetDisabledLook().GetTextPart().GetColour().overlaidWith(GetDisabledOverlayColour());
}

// Draws the icon text into its fractional area scaled to the current size. The saved state undoes
// the rotation, font and colour on every return path.
void Button::PaintIcon(juce::Graphics& g)
{
    if (!mIcon.mPresent || mIcon.mText.empty())
    {
        return;
    }
    const juce::Graphics::ScopedSaveState state(g);
    const juce::Colour colour = IconColour();
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const juce::Rectangle<float> area(width * mIcon.mX, height * mIcon.mY, width * mIcon.mWidth,
                                      height * mIcon.mHeight);
    // In JUCE's flags 34 is right aligned and vertically centred, 36 is centred both ways. The
    // automatic side by side layout needs the right alignment because its area can hold the left
    // margin too.
    const juce::Justification justification(mIcon.mAutomaticLayout && !mIcon.mVertical ? 34 : 36);
    if (mIcon.mRotation > 0.0f)
    {
        g.addTransform(
            juce::AffineTransform::rotation(mIcon.mRotation, area.getCentreX(), area.getCentreY()));
    }
    const juce::String text = ToJuceString(mIcon.mText);
    if (GetTextPart().GetGlow())
    {
        // The glow needs outlines to stroke, so the text is turned into a path, justified in the
        // same area as plain text would be.
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText(mIcon.mFont, text, 0.0f, 0.0f);
        glyphs.justifyGlyphs(0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(),
                             area.getHeight(), justification);
        juce::Path path;
        glyphs.createPath(path);
        // Strokes of decreasing width, each as light as a Gaussian's share of what the wider ones
        // left: a soft halo under the glyph.
        const float extent = height / 2.0f;
        // Scales the bell curve so that it has dropped to exp(-4), about 0.018, at the outermost
        // stroke. With no height k is 0, and the loop makes a single stroke.
        const float k = extent > 0.0f ? 2.0f / extent : 0.0f;
        float covered = 0.0f;
        for (int n = static_cast<int>(extent); n >= 0 && covered < 1.0f; --n)
        {
            const float c = std::exp(-(k * static_cast<float>(n)) * (k * static_cast<float>(n)));
            // After each pass covered equals c, so f is the share still to be added. For a height
            // of 40, n = 10 gives c = 0.368 after 0.298, so f is about 0.099 and alpha 2; n = 0
            // gives f = 1 and alpha 18. The loop's test on covered keeps this divisor above zero.
            const float f = (c - covered) / (1.0f - covered);
            const int alpha = std::min(static_cast<int>(std::lround(18.0f * f)), 255);
            g.setColour(colour.withAlpha(static_cast<juce::uint8>(std::max(alpha, 0))));
            g.strokePath(path, juce::PathStrokeType(static_cast<float>(n + 1),
                                                    juce::PathStrokeType::curved,
                                                    juce::PathStrokeType::rounded));
            covered += (1.0f - covered) * f;
        }
        g.setColour(colour);
        g.fillPath(path);
        return;
    }
    g.setColour(colour);
    g.setFont(mIcon.mFont);
    // The area is cut to whole pixels, and the final false turns off the ellipsis for text that
    // does not fit.
    g.drawText(text,
               juce::Rectangle<int>(static_cast<int>(area.getX()), static_cast<int>(area.getY()),
                                    static_cast<int>(area.getWidth()),
                                    static_cast<int>(area.getHeight())),
               justification, false);
}

// An empty text marks the icon as absent, so both layout and painting skip it. The caller has to
// repaint.
void Button::SetIconText(const std::string& text)
{
    mIcon.mText = text;
    mIcon.mPresent = !text.empty();
    UpdateIconLayout();
}

// Overwrites only what the node or its style gives. The values already in attributes act as the
// defaults, so the caller must fill them beforehand.
void Button::ReadSwitchAttributes(const XmlNode* node, DeclarativeUI::SShared& shared,
                                  SwitchAttributes& attributes)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto number = [&](const char* name, float fallback)
    { return ReadNumber(name, node, style, shared, fallback); };
    const auto colour = [&](const char* name, juce::Colour fallback)
    {
        const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
        return attribute == nullptr ? fallback : ParseColourAttribute(attribute, shared);
    };
    const XmlAttribute* title = GetAttributeFromNodeOrStyle("title", node, style);
    const std::string name =
        title != nullptr ? shared.ResolveConstant(AttributeText(title)) : ElementName(node);
    const auto sides = [&](const char* attribute, int32_t fallback)
    {
        const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, style);
        if (found == nullptr)
        {
            return fallback;
        }
        return ADrawable::GetSidesFromAttribute(shared.ResolveConstant(AttributeText(found)), name,
                                                2);
    };

    attributes.mSwitch = ReadBoolAttribute("switch", node, style, attributes.mSwitch, constants);
    attributes.mWidth = number("switch-w", attributes.mWidth);
    attributes.mHeight = number("switch-h", attributes.mHeight);
    attributes.mColour = colour("switch-color", attributes.mColour);
    if (Present("switch-inactive-color", node, style))
    {
        attributes.mInactiveColour = colour("switch-inactive-color", attributes.mInactiveColour);
        // Records that the colour was given; without this PaintSwitch uses the main colour in both
        // states.
        attributes.mInactiveColourGiven = true;
    }
    attributes.mPosition = sides("switch-position", attributes.mPosition);
    attributes.mActivePosition = sides("switch-position-active", attributes.mActivePosition);
    attributes.mShadowRadius = number("switch-shadow-radius", attributes.mShadowRadius);
    // Offsets and colour matter only with a shadow, so they are not read, or checked for errors,
    // when the radius is 0. The border below works the same way.
    if (attributes.mShadowRadius > 0.0f)
    {
        attributes.mShadowX = number("switch-shadow-x", attributes.mShadowX);
        attributes.mShadowY = number("switch-shadow-y", attributes.mShadowY);
        attributes.mShadowColour = colour("switch-shadow-color", attributes.mShadowColour);
    }
    attributes.mBorderThickness = number("switch-border-thickness", attributes.mBorderThickness);
    if (attributes.mBorderThickness > 0.0f)
    {
        attributes.mBorderColour = colour("switch-border-color", attributes.mBorderColour);
    }
}

// Draws the knob at the side that belongs to the current toggle state. Sizes are multiplied by the
// render scale here, so mSwitch stays unscaled.
void Button::PaintSwitch(juce::Graphics& g)
{
    if (!mSwitch.mSwitch)
    {
        return;
    }
    const float scale = GetRenderScale();
    const float w = scale * mSwitch.mWidth;
    const float h = scale * mSwitch.mHeight;
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // The smaller of the two free halves keeps the knob equally far from the edges it rests
    // against. For a 60 by 30 button and a 24 by 24 knob that is min(3, 18) = 3, so x is 3 on the
    // left and 60 - 24 - 3 = 33 on the right.
    const float margin = std::min((height - h) / 2.0f, (width - w) / 2.0f);
    const int32_t position = mState ? mSwitch.mActivePosition : mSwitch.mPosition;
    float x = 0.0f;
    float y = 0.0f;
    if (position == kSideTop || position == kSideLeft)
    {
        x = margin;
        y = margin;
    }
    else if (position == kSideBottom)
    {
        x = margin;
        y = height - h - margin;
    }
    else if (position == kSideRight)
    {
        x = width - w - margin;
        y = margin;
    }
    const juce::Rectangle<float> knob(x, y, w, h);
    const juce::Colour fill =
        mSwitch.mInactiveColourGiven && !mState ? mSwitch.mInactiveColour : mSwitch.mColour;
    const bool shadow = mSwitch.mShadowRadius > 0.0f;
    const float thickness = scale * mSwitch.mBorderThickness;
    const int32_t corners = GetRoundedCorners();
    if (corners != 0)
    {
        const float size = GetRoundedCornersSize();
        juce::Path path;
        path.addRoundedRectangle(x, y, w, h, size, size, (corners & kCornerTopLeft) != 0,
                                 (corners & kCornerTopRight) != 0,
                                 (corners & kCornerBottomLeft) != 0,
                                 (corners & kCornerBottomRight) != 0);
        if (shadow)
        {
            const ShadowEffect knobShadow = SwitchShadow(mSwitch, scale);
            // A square knob whose corner size reaches half its side is treated as a circle, for
            // example 24 by 24 with a size of 12; other shapes cast the shadow of their path.
            if (w == h && 2.0f * size >= w)
            {
                knobShadow.DrawForEllipse(g, knob, 1.0f);
            }
            else
            {
                knobShadow.DrawForPath(g, path, 1.0f);
            }
        }
        g.setColour(fill);
        g.fillPath(path);
        if (thickness > 0.0f)
        {
            g.setColour(mSwitch.mBorderColour);
            g.drawRoundedRectangle(knob, size, thickness);
        }
        return;
    }
    if (shadow)
    {
        SwitchShadow(mSwitch, scale).DrawForRectangle(g, knob, 1.0f);
    }
    g.setColour(fill);
    g.fillRect(knob);
    if (thickness > 0.0f)
    {
        g.setColour(mSwitch.mBorderColour);
        g.drawRect(knob, thickness);
    }
}

// Registers accessors that let attributes be read and changed on a live button. Setters that
// affect geometry go through layout, the switch setters only repaint, since PaintSwitch recomputes
// its placement anyway. Helper lambdas are captured by copy, so no accessor refers to this
// function's locals.
void Button::AddIconAndSwitchEntries(AttributeList& list)
{
    using B = Button;
    const auto layout = [](B& b)
    {
        b.UpdateIconLayout();
        b.repaint();
    };
    list.AddStringAccessors<B>(
        "icon-text", "", [](const B& b) -> const std::string& { return b.mIcon.mText; },
        [](B& b, std::string_view text)
        {
            b.SetIconText(std::string(text));
            b.repaint();
        });
    list.AddStringMember<B>("icon-text-active", &B::mActiveIconText);
    list.AddStringAccessors<B>(
        "icon-font", "", [](const B& b) -> const std::string& { return b.mIcon.mFontName; },
        [layout](B& b, std::string_view name)
        {
            b.mIcon.mFontName.assign(name);
            // The font is rebuilt before the layout, which measures the text with it.
            b.SetIconFont();
            layout(b);
        });
    // Sizes are read and written in pixels, kept as fractions of the width once it has one.
    const auto pixels = [](const B& b, float value)
    {
        const float width = static_cast<float>(b.getWidth());
        // A stored 0.07 on a 200 pixel button reads as 14.
        return b.mIconConverted && width > 0.0f ? value * width : value;
    };
    list.AddFloatAccessors<B>(
        "icon-fontsize", 14.0f, [pixels](const B& b) { return pixels(b, b.mIcon.mFontSize); },
        [layout](B& b, float size)
        {
            const float width = static_cast<float>(b.getWidth());
            // Stores the unit that SetIconFont expects at this moment: 21 on a converted 300 pixel
            // button is kept as 0.07 and multiplied back to 21.
            b.mIcon.mFontSize = b.mIconConverted && width > 0.0f ? size / width : size;
            b.SetIconFont();
            layout(b);
        });
    const auto margin = [](const B& b, float value)
    {
        const float width = static_cast<float>(b.getWidth());
        // The -1 marker is passed through unscaled, so an unset margin still reads as -1 at any
        // width.
        return value != -1.0f && b.mIcon.mMarginsAreFractions && width > 0.0f ? value * width
                                                                              : value;
    };
    // The member pointer lets one setter serve both margins. A value of -1 restores the layout's
    // default margin.
    const auto setMargin = [layout](B& b, float value, float IconAttributes::*member)
    {
        const float width = static_cast<float>(b.getWidth());
        if (value == -1.0f)
        {
            b.mIcon.*member = -1.0f;
        }
        else if (b.mIcon.mMarginsAreFractions && width > 0.0f)
        {
            b.mIcon.*member = value / width;
        }
        else
        {
            // Kept in pixels for now; UpdateIconLayout divides it once the button has a width and
            // its units are converted.
            b.mIcon.*member = value;
            if (!(width > 0.0f))
            {
                b.mIcon.mMarginsAreFractions = false;
            }
        }
        layout(b);
    };
    list.AddFloatAccessors<B>(
        "icon-margin-before", -1.0f,
        [margin](const B& b) { return margin(b, b.mIcon.mMarginBefore); },
        [setMargin](B& b, float value) { setMargin(b, value, &IconAttributes::mMarginBefore); });
    list.AddFloatAccessors<B>(
        "icon-margin-after", -1.0f,
        [margin](const B& b) { return margin(b, b.mIcon.mMarginAfter); },
        [setMargin](B& b, float value) { setMargin(b, value, &IconAttributes::mMarginAfter); });
    list.AddBoolAccessors<B>(
        "vertical-icon", false, [](const B& b) { return b.mIcon.mVertical; },
        [layout](B& b, bool vertical)
        {
            b.mIcon.mVertical = vertical;
            layout(b);
        });
    list.AddBoolAccessors<B>(
        "text-before-icon", false, [](const B& b) { return b.mIcon.mTextBeforeIcon; },
        [layout](B& b, bool before)
        {
            b.mIcon.mTextBeforeIcon = before;
            layout(b);
        });
    list.AddColourAccessors<B>(
        "switch-inactive-color", [](const B& b) { return b.mSwitch.mInactiveColour; },
        [](B& b, juce::Colour colour)
        {
            b.mSwitch.mInactiveColour = colour;
            // Writing the unset colour takes the inactive colour away again, and the knob returns
            // to the main colour when off.
            b.mSwitch.mInactiveColourGiven = colour != kUnsetButtonColourValue;
            b.repaint();
        });
    list.AddFloatAccessors<B>(
        "switch-border-thickness", 0.0f, [](const B& b) { return b.mSwitch.mBorderThickness; },
        [](B& b, float thickness)
        {
            b.mSwitch.mBorderThickness = thickness;
            b.repaint();
        });
    list.AddColourAccessors<B>(
        "switch-border-color", [](const B& b) { return b.mSwitch.mBorderColour; },
        [](B& b, juce::Colour colour)
        {
            b.mSwitch.mBorderColour = colour;
            b.repaint();
        });
}
} // namespace Kestavo::JuceKestavoLib
