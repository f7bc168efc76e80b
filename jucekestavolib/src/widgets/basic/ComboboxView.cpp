/*
 * Draws a combo box's closed face: the text, an optional drop-down icon drawn as a font glyph, and
 * the strip the text leaves free for it. ReadAttributes passes the XML settings to SetUpDropDown,
 * which only stores them; LayoutTextArea later narrows the text on each layout, and
 * ComputeDropDownLayout places the icon afresh on each paint. TruncateToMaxLength is the path for
 * new text: it cuts, shows, lays out and then signals. The colour kNoColour stands for "not set"
 * throughout, and a negative icon size means the component's height.
 */
#include "widgets/basic/ComboboxView.h"

#include "CException.h"
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
bool IsNoColour(juce::Colour colour)
{
    return colour.getARGB() == ComboboxView::kNoColour;
}

/** The length of the longest prefix of at most `limit` bytes that ends on a whole UTF-8
    character: a cut never leaves the lead byte of a sequence without its continuation bytes. */
size_t WholeCharacterPrefix(const std::string& text, size_t limit)
{
    if (limit >= text.size())
    {
        return text.size();
    }
    // text[end] is the first byte cut off; while it is a continuation byte the cut falls inside a
    // character and moves back. For the bytes 61 C3 A9 62 and limit 2, text[2] is A9, so end drops
    // to 1 and only the first letter stays; limit 3 keeps the whole two-byte character.
    size_t end = limit;
    // Bytes 10xxxxxx continue the character that starts before them.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
    {
        --end;
    }
    return end;
}
} // namespace

ComboboxView::ComboboxView(const std::string& name)
    : DeclarativeUI::SmartComponent(name)
{
}

ComboboxView::~ComboboxView() = default;

void ComboboxView::mouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    if (!IsNoColour(mDropDownHoverColour))
    {
        repaint();
    }
}

void ComboboxView::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    if (ReactsToMouse() && !IsNoColour(mDropDownHoverColour))
    {
        repaint();
    }
}

bool ComboboxView::ReactsToMouse() const
{
    return !IsDisabledForEvents() || GetReactToMouseWhenDisabled();
}

void ComboboxView::UpdateAfterChildrenLoading()
{
    LayoutTextArea();
}

void ComboboxView::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    LayoutTextArea();
}

void ComboboxView::SetAttributes(const XmlNode* node, const XmlNode* style,
                                 DeclarativeUI::SShared& shared)
{
    SmartComponent::SetAttributes(node, style, shared);
    // A hover text colour of the component's own "hover-" attributes wins.
    if (GetHoverLook().GetTextPart().GetColour() != GetTextPart().GetColour())
    {
        return;
    }
    const juce::Colour hover = ReadColourAttributeOrDefault("text-color-hover", node, style,
                                                            juce::Colour(kNoColour), shared);
    if (!IsNoColour(hover))
    {
        GetHoverLook().SetTextColour(hover);
        // The hover colour appears only when the component is painted again, so mouse activity has
        // to trigger a repaint.
        SetRepaintsOnMouseActivity(true);
    }
}

void ComboboxView::ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    // Looks at the node and its style, and resolves constants in the text found; the fallback is
    // returned as it is.
    const auto readText = [&](const char* name, const std::string& fallback)
    {
        const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
        return attribute == nullptr ? fallback : shared.ResolveConstant(AttributeText(attribute));
    };

    mMaxLength = ReadOptionalNumberAttribute<int32_t>(
        "nb-char-max", node, style, -1, std::numeric_limits<int32_t>::max(), &constants);
    mDefaultText = readText("default-text", "");
    mTextDisplayed = ReadBoolAttribute("text-displayed", node, style, true, constants);

    // The presence of this attribute, not its value, decides whether the other drop-down
    // attributes are read. With "false" they are still read and checked, but no icon is shown.
    if (GetAttributeFromNodeOrStyle("display-drop-down", node, style) == nullptr)
    {
        return;
    }
    const std::string icon = readText("custom-dropdown-icon", kDefaultDropDownIcon);
    const int32_t offsetX = ReadOptionalNumberAttribute<int32_t>(
        "dropdown-icon-offset-x", node, style, 0, std::numeric_limits<int32_t>::max(), &constants);
    const int32_t offsetY = ReadOptionalNumberAttribute<int32_t>(
        "dropdown-icon-offset-y", node, style, 0, std::numeric_limits<int32_t>::max(), &constants);
    const float size = ReadOptionalNumberAttribute<float>(
        "drop-down-size", node, style, -1.0f, std::numeric_limits<float>::max(), &constants);
    const juce::Font font =
        AFont::GetInstance().GetFont(readText("drop-down-font", kDefaultDropDownFont));
    const bool responsive =
        ReadBoolAttribute("responsive-drop-down", node, style, false, constants);
    const juce::Colour colour = ReadColourAttributeOrDefault("drop-down-color", node, style,
                                                             juce::Colour(kNoColour), shared);
    const bool onLeft = ReadBoolAttribute("drop-down-on-left", node, style, false, constants);
    const juce::Colour hoverColour = ReadColourAttributeOrDefault(
        "drop-down-hover-color", node, style, juce::Colour(kNoColour), shared);
    if (!IsNoColour(hoverColour))
    {
        SetRepaintsOnMouseActivity(true);
    }
    const bool displayed = ReadBoolAttribute("display-drop-down", node, style, false, constants);
    SetUpDropDown(displayed, colour, hoverColour, font, icon, size, responsive, offsetX, offsetY,
                  onLeft);
}

void ComboboxView::SetUpDropDown(bool displayed, juce::Colour colour, juce::Colour hoverColour,
                                 const juce::Font& font, const std::string& icon, float size,
                                 bool responsive, int32_t offsetX, int32_t offsetY, bool onLeft)
{
    mDropDownDisplayed = displayed;
    mDropDownColour = colour;
    mDropDownHoverColour = hoverColour;
    mDropDownFont = font;
    mDropDownIcon = icon;
    mDropDownSize = size;
    mResponsiveDropDown = responsive;
    mDropDownOffsetX = offsetX;
    mDropDownOffsetY = offsetY;
    mDropDownOnLeft = onLeft;
    // The text is about to share its width with the icon, so text that no longer fits has to end
    // in an ellipsis.
    if (displayed && !GetTextPart().GetEllipsize())
    {
        GetTextPart().SetEllipsize(true);
        repaint();
    }
    // A responsive icon takes its horizontal place from the text, which leaves no meaning for a
    // fixed offset. The check ignores `displayed` and runs after the fields are stored, so they
    // hold the new values when it throws.
    if (responsive && offsetX != 0)
    {
        KESTAVO_THROW(
            "Incompatible attributes ('dropdown-icon-offset-x' and 'responsive-drop-down') on "
            "component " +
            getName().toStdString());
    }
}

void ComboboxView::SetDropDownHoverColour(juce::Colour colour)
{
    mDropDownHoverColour = colour;
    if (!IsNoColour(colour))
    {
        SetRepaintsOnMouseActivity(true);
    }
    repaint();
}

juce::Colour ComboboxView::GetTextColour() const
{
    return GetTextPart().GetColour();
}

// Computes the text area from the declared one on each call, never from the previous result, so
// repeated layouts do not shrink the text again and again.
void ComboboxView::LayoutTextArea()
{
    if (!mDropDownDisplayed)
    {
        return;
    }
    TextDrawable& text = GetTextPart();
    // Before the component has a size there is nothing to lay out, and the divisions below would
    // be by zero.
    const juce::Rectangle<float> area = text.FindBounds();
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
    {
        return;
    }
    // Captured once, as fractions of the area, before SetRelativeBounds overwrites the declared
    // bounds; the fractions let the declared area follow later size changes.
    if (!mDeclaredTextArea)
    {
        const juce::Rectangle<float> declared = text.GetRelativeBounds();
        mDeclaredTextArea = juce::Rectangle<float>(
            declared.getX() / area.getWidth(), declared.getY() / area.getHeight(),
            declared.getWidth() / area.getWidth(), declared.getHeight() / area.getHeight());
    }
    const juce::Rectangle<float> bounds(mDeclaredTextArea->getX() * area.getWidth(),
                                        mDeclaredTextArea->getY() * area.getHeight(),
                                        mDeclaredTextArea->getWidth() * area.getWidth(),
                                        mDeclaredTextArea->getHeight() * area.getHeight());
    const float scale = GetRenderScale();
    const int32_t width = getWidth();
    const int32_t height = getHeight();
    // The strip is the icon size plus the horizontal offset in scaled pixels. With scale 2, offset
    // 3 and size 12 it is 30; with a negative size, the height replaces the scaled size.
    const float reserved = mDropDownSize < 0.0f
                               ? static_cast<float>(height) + scale * mDropDownOffsetX
                               : scale * (static_cast<float>(mDropDownOffsetX) + mDropDownSize);
    // The text runs from its declared x to the strip, whatever width was declared: width 200,
    // strip 30 and x 10 give 160. The floor of 0 covers a component narrower than the strip.
    const float newWidth =
        std::max(0.0f, static_cast<float>(width - static_cast<int32_t>(reserved)) - bounds.getX());
    juce::Rectangle<float> placed(bounds.getX(), bounds.getY(), newWidth, bounds.getHeight());
    if (mDropDownOnLeft)
    {
        // Moving the text by the strip keeps its right end at the component's edge: in the same
        // example it starts at 40 and, 160 wide, ends at 200.
        placed.setX(bounds.getX() + static_cast<float>(static_cast<int32_t>(reserved)));
    }
    text.SetRelativeBounds(placed);
}

ComboboxView::DropDownLayout ComboboxView::ComputeDropDownLayout()
{
    DropDownLayout layout;
    const float scale = GetRenderScale();
    const int32_t width = getWidth();
    const int32_t height = getHeight();
    const float iconSize =
        mDropDownSize < 0.0f ? static_cast<float>(height) : scale * mDropDownSize;
    layout.mFont = mDropDownFont.withPointHeight(iconSize);
    const float glyphWidth = layout.mFont.getStringWidthFloat(ToJuceString(mDropDownIcon));
    // A glyph wider than the icon size widens the box, so that the glyph is not cut.
    layout.mBoxWidth = std::max(glyphWidth, iconSize);
    // On the right the offset counts from the right edge: width 200, offset 5, box 20 and scale 1
    // give x 175. On the left, x is simply the scaled offset, 5.
    int32_t x = mDropDownOnLeft
                    ? static_cast<int32_t>(scale * static_cast<float>(mDropDownOffsetX))
                    : width - static_cast<int32_t>(scale * static_cast<float>(mDropDownOffsetX) +
                                                   layout.mBoxWidth);
    // The icon follows the laid-out text at a gap of half a box but never passes its fixed place
    // at the edge. With box 20, text ending at 60 puts a right-hand icon at 70, while text ending
    // at 195 leaves it at 180 in a width of 200. On the left, 1.5 boxes cover the icon and the
    // gap: text starting at 100 gives x 70.
    if (mResponsiveDropDown)
    {
        const TextDrawable& text = GetTextPart();
        const juce::Rectangle<float> laidOut = text.GetTextBounds(text.GetText(), true);
        if (mDropDownOnLeft)
        {
            x = std::max(x, static_cast<int32_t>(laidOut.getX() - 1.5f * layout.mBoxWidth));
        }
        else
        {
            x = std::min(x, static_cast<int32_t>(laidOut.getRight() + 0.5f * layout.mBoxWidth));
        }
    }
    // The hover colour comes first, then the icon's own colour, then the text colour, so an icon
    // without colours matches the text.
    if (IsHovered() && !IsNoColour(mDropDownHoverColour))
    {
        layout.mColour = mDropDownHoverColour;
    }
    else if (!IsNoColour(mDropDownColour))
    {
        layout.mColour = mDropDownColour;
    }
    else
    {
        layout.mColour = GetTextColour();
    }
    layout.mArea = {x, static_cast<int32_t>(scale * static_cast<float>(mDropDownOffsetY)),
                    static_cast<int32_t>(layout.mBoxWidth), height};
    return layout;
}

void ComboboxView::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    if (mDropDownDisplayed)
    {
        const DropDownLayout layout = ComputeDropDownLayout();
        g.setFont(layout.mFont);
        g.setColour(layout.mColour);
        g.drawText(ToJuceString(mDropDownIcon), layout.mArea, juce::Justification::left, false);
    }
    // The order sets the stacking: what PaintOverDropDown draws covers the icon, and the disabled
    // overlay covers both.
    PaintOverDropDown(g);
    PaintDisabledOverlay(g);
}

// Shortens the caller's string in place and shows it, or shows the default text instead when one
// is set. The limit counts bytes, not characters; a negative limit cuts nothing and 0 empties the
// string.
void ComboboxView::TruncateToMaxLength(std::string& text)
{
    if (mMaxLength >= 0 && static_cast<size_t>(mMaxLength) < text.size())
    {
        text.resize(WholeCharacterPrefix(text, static_cast<size_t>(mMaxLength)));
    }
    bool changed = false;
    if (mTextDisplayed)
    {
        // Set on the look directly: "TextChanged" carries the cut text, not the shown one.
        const std::string& shown = mDefaultText.empty() ? text : mDefaultText;
        if (GetText() != shown)
        {
            GetTextPart().SetText(shown);
            changed = true;
        }
    }
    LayoutTextArea();
    // Slots may delete the component, so the pointer guards what follows the first signal, and the
    // name is a copy that outlives the component.
    const juce::Component::SafePointer<ComboboxView> self(this);
    const std::string name = getName().toStdString();
    DeclarativeUI::RegistryEntry entry;
    // Emitted on each call with the cut text, even if the shown text stayed the same.
    if (GetSignal("TextChanged", entry))
    {
        if (auto* const* signal = boost::any_cast<StringSignal*>(&entry.value))
        {
            DeclarativeUI::Signals::EmitCatching(name, "TextChanged", *signal, text);
        }
    }
    // Unlike "TextChanged", this needs a change of the shown text, so it stays silent while
    // text-displayed is off or a default text is already showing. The test of self must come
    // first, because GetSignal is a member call.
    if (self != nullptr && changed && GetSignal("TextChangedVoid", entry))
    {
        if (auto* const* signal = boost::any_cast<VoidSignal*>(&entry.value))
        {
            DeclarativeUI::Signals::EmitCatching(name, "TextChangedVoid", *signal);
        }
    }
    if (self != nullptr)
    {
        repaint();
    }
}
} // namespace Kestavo::JuceKestavoLib
