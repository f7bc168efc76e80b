// The JUCE drawing methods BaseLookAndFeel replaces: the editor's flat dark look.
#include "CLog.h"
#include "lookandfeel/AColour.h"
#include "lookandfeel/BaseLookAndFeel.h"
#include "lookandfeel/JuceText.h"
#include "lookandfeel/LookAndFeelColourIds.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Paints the editor's widgets for JUCE, which calls these overrides while a component repaints or
// is laid out. Most colours come from the component or from this look-and-feel's own colour ids,
// some are fixed in the code, and sizes such as corner radii come from the constants that
// look-and-feel XML may set. The methods lean on each other: menu rows start from the stored popup
// font, and toggle buttons draw through the tick box. The toggle flag picks between JUCE's toggle
// drawing and the flat one, and the close button images are built once and reused. Several methods
// hand over to JUCE's V2 or V3 drawing.
constexpr float kMinFontHeight = 0.1f;
constexpr float kMaxFontHeight = 10000.0f;

// Keeps a height computed from a component's size usable for a font. The finite test comes first
// because std::clamp can't bring a NaN into range; infinity also ends at the minimum, not the
// maximum.
float ClampFontHeight(float height)
{
    return std::isfinite(height) ? std::clamp(height, kMinFontHeight, kMaxFontHeight)
                                 : kMinFontHeight;
}

// The look-and-feel's own colour; black when it has none.
juce::Colour OwnColour(const juce::LookAndFeel& lookAndFeel, int id)
{
    // Asking first matters because JUCE's findColour asserts in debug builds when the id was never
    // set.
    return lookAndFeel.isColourSpecified(id) ? lookAndFeel.findColour(id) : juce::Colours::black;
}
} // namespace

void BaseLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    g.fillAll(OwnColour(*this, juce::PopupMenu::backgroundColourId));
}

// Works on a shrinking rectangle r: the icon column is cut from its left, a drawn submenu arrow
// from its right, and the text gets what remains. For a 200 x 24 row, r starts as 198 x 22 and the
// icon column takes 22 * 5 / 4 = 27 pixels. Reordering these cuts moves the text.
void BaseLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                        bool isSeparator, bool isActive, bool isHighlighted,
                                        bool isTicked, bool hasSubMenu, const juce::String& text,
                                        const juce::String& shortcutKeyText,
                                        const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        const int inset = static_cast<int>(area.getWidth() * 0.1);
        g.setColour(OwnColour(*this, popupMenuSeparatorColourId));
        g.fillRect(area.getX() + inset, area.getY() + area.getHeight() / 2,
                   std::max(0, area.getWidth() - 2 * inset),
                   std::max(1, static_cast<int>(area.getHeight() * 0.1)));
        return;
    }
    // The caller's colour wins over the look-and-feel's, but only while the row isn't highlighted;
    // the highlight replaces it below.
    const juce::Colour itemText =
        textColour != nullptr ? *textColour : OwnColour(*this, juce::PopupMenu::textColourId);
    juce::Rectangle<int> r = area.reduced(1);
    juce::Colour drawColour = itemText;
    if (isHighlighted)
    {
        const int inset = static_cast<int>(area.getWidth() * 0.015);
        const juce::Rectangle<float> highlight(
            static_cast<float>(r.getX() + inset), static_cast<float>(r.getY()),
            static_cast<float>(std::max(0, r.getWidth() - 2 * inset)),
            static_cast<float>(r.getHeight()));
        g.setColour(OwnColour(*this, juce::PopupMenu::highlightedBackgroundColourId));
        // The constant is a fraction of the row height, so 0.5 on a highlight 22 high gives a
        // radius of 11. An unknown key reads as 0 and so gives square corners.
        const float rounding = GetConstant("popupmenu-rounded-corner-size");
        if (rounding > 0.0f)
        {
            g.fillRoundedRectangle(highlight, static_cast<float>(r.getHeight()) * rounding);
        }
        else
        {
            g.fillRect(highlight);
        }
        drawColour = OwnColour(*this, juce::PopupMenu::highlightedTextColourId);
    }
    g.setColour(drawColour);
    const float opacity = isActive ? 1.0f : 0.3f;
    if (!isActive)
    {
        // This must follow setColour, which would reset the opacity. The value is also passed on
        // to the drawables below, since they paint with their own colours.
        g.setOpacity(opacity);
    }
    // Only the typeface and style of the popup font are kept. The height follows the row, so a 24
    // pixel row gets text about 17.1 high.
    const juce::Font itemFont =
        getPopupMenuFont().withHeight(ClampFontHeight(static_cast<float>(area.getHeight()) / 1.4f));
    g.setFont(itemFont);

    const int iconWidth = std::min(r.getWidth(), r.getHeight() * 5 / 4);
    const juce::Rectangle<int> iconColumn = r.removeFromLeft(iconWidth);
    // A quarter of the row height is left free around the icon. With r 22 high, k is 5 and the 27
    // pixel column leaves an icon area of 17 x 12.
    const int k = r.getHeight() / 4;
    const juce::Rectangle<float> iconArea(static_cast<float>(iconColumn.getX() + k),
                                          static_cast<float>(r.getY() + k),
                                          static_cast<float>(std::max(0, iconWidth - 2 * k)),
                                          static_cast<float>(std::max(0, r.getHeight() - 2 * k)));

    if (icon != nullptr)
    {
        // The caller's icon is const and may be shared, so colours and font are changed on a copy
        // that lives only for this call.
        const std::unique_ptr<juce::Drawable> copy = icon->createCopy();
        if (auto* symbol = dynamic_cast<juce::DrawableText*>(copy.get()))
        {
            const float side = iconArea.getWidth();
            // A text symbol gets a square as wide as the icon area and centred on it vertically:
            // with a 17 x 12 area the square starts 2.5 pixels above it. This gives the glyph more
            // height than the icon area alone.
            const juce::Rectangle<float> square(
                iconArea.getX(), iconArea.getY() - (side - iconArea.getHeight()) / 2.0f, side,
                side);
            symbol->setColour(drawColour);
            symbol->setBoundingBox(juce::Parallelogram<float>(square));
            // Passing true makes the drawable take its text size from this font; otherwise it
            // would keep the size it had before.
            symbol->setFont(symbol->getFont().withHeight(ClampFontHeight(side)), true);
            symbol->drawWithin(g, square, juce::RectanglePlacement::centred, opacity);
        }
        else
        {
            // Only pure black parts take the text colour, so a multicoloured icon keeps its other
            // colours. The placement flags shrink a large icon to fit but never enlarge a small
            // one.
            copy->replaceColour(juce::Colours::black, drawColour);
            copy->drawWithin(g, iconArea,
                             juce::RectanglePlacement::centred |
                                 juce::RectanglePlacement::onlyReduceInSize,
                             opacity);
        }
    }
    else if (isTicked)
    {
        const std::string& tickIcon = GetString("popupmenu-tick-icon");
        if (!tickIcon.empty())
        {
            g.setFont(GetSymbolFont().withHeight(itemFont.getHeight()));
            g.drawFittedText(ToJuceString(tickIcon), iconArea.toNearestInt(),
                             juce::Justification::centredLeft, 1);
            // The item font has to be put back, because the item text further down is drawn with
            // whatever font is current.
            g.setFont(itemFont);
        }
        else
        {
            const juce::Path tick = getTickShape(1.0f);
            g.fillPath(tick, tick.getTransformToScaleToFit(iconArea, true));
        }
    }

    if (hasSubMenu)
    {
        // An empty text, which is also what an unknown key gives, selects the drawn triangle
        // instead of a symbol font glyph.
        const std::string& subMenuIcon = GetString("popupmenu-submenu-icon");
        if (!subMenuIcon.empty())
        {
            g.setFont(GetSymbolFont().withHeight(itemFont.getHeight()));
            g.drawFittedText(ToJuceString(subMenuIcon), r.getX(), r.getY(),
                             std::max(0, static_cast<int>(std::lround(r.getWidth() * 0.97))),
                             r.getHeight(), juce::Justification::centredRight, 1);
            g.setFont(itemFont);
        }
        else
        {
            // The triangle is sized from the stored popup font, not from the row-fitted itemFont.
            // With an ascent of 20, arrow is 12: the triangle is 12 high and 7.2 wide, and 12
            // pixels are cut from the text area.
            const float arrow = 0.6f * getPopupMenuFont().getAscent();
            const int cut = std::min(r.getWidth(), static_cast<int>(arrow));
            const float x = static_cast<float>(r.removeFromRight(cut).getX());
            const float centre = static_cast<float>(r.getY() + r.getHeight() / 2);
            juce::Path triangle;
            triangle.addTriangle(x, centre - arrow * 0.5f, x, centre + arrow * 0.5f,
                                 x + arrow * 0.6f, centre);
            g.fillPath(triangle);
        }
    }

    r.removeFromRight(std::min(3, r.getWidth()));
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1);
    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut shares r with the item text and is aligned to its right edge, at three
        // quarters of the text height and slightly condensed. Text that doesn't fit ends in an
        // ellipsis.
        juce::Font shortcutFont =
            itemFont.withHeight(ClampFontHeight(itemFont.getHeight() * 0.75f));
        shortcutFont.setHorizontalScale(0.95f);
        g.setFont(shortcutFont);
        g.drawText(shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

// JUCE's own item sizing, which isn't overridden here, measures with this font too. Its height
// therefore influences how tall rows become, while drawPopupMenuItem fits the text to the row it
// is given.
juce::Font BaseLookAndFeel::getPopupMenuFont()
{
    return mPopupMenuFont;
}

void BaseLookAndFeel::drawMenuBarBackground(juce::Graphics& g, int, int, bool,
                                            juce::MenuBarComponent&)
{
    g.fillAll(juce::Colour(0xFF1C1C1C));
}

void BaseLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int buttonY,
                                   int, int buttonH, juce::ComboBox& box)
{
    // The padding applies on all four sides: 2 on a box 100 wide leaves a background 96 wide.
    const float padding = GetConstant("combo-txt-padding");
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(padding, padding, static_cast<float>(width) - 2.0f * padding,
                           static_cast<float>(height) - 2.0f * padding,
                           GetConstant("combo-roundedcorner"));
    // A disabled box keeps its background but shows no arrows.
    if (!box.isEnabled())
    {
        return;
    }
    // The arrows stand at the box's left edge, in the margin positionComboBoxText leaves.
    const float h = static_cast<float>(buttonH);
    const float y0 = static_cast<float>(buttonY);
    juce::Path arrows;
    // Any value but 0 adds the upper arrow; the lower one is drawn in both cases. Coordinates are
    // fractions of the button height: at 20 with y0 0, the upper arrow points to (10, 5) and the
    // lower to (10, 15), both spanning x 6 to 14.
    if (GetConstant("combo-two-triangles") != 0.0f)
    {
        arrows.addTriangle(0.5f * h, y0 + 0.25f * h, 0.7f * h, y0 + 0.45f * h, 0.3f * h,
                           y0 + 0.45f * h);
    }
    arrows.addTriangle(0.5f * h, y0 + 0.75f * h, 0.7f * h, y0 + 0.55f * h, 0.3f * h,
                       y0 + 0.55f * h);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId));
    g.fillPath(arrows);
}

juce::Font BaseLookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    // Text takes 85% of the box height up to a cap of 17, which is reached at a height of 20; a
    // box 16 high gets 13.6.
    return juce::Font(std::min(17.0f, static_cast<float>(box.getHeight()) * 0.85f));
}

void BaseLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The 15 pixels on the left are for the arrows, whose right corners lie at 0.7 of the button
    // height, so at 14 for a height of 20. The label then runs to the box's right edge. Change
    // this margin and the arrow fractions in drawComboBox together.
    label.setBounds(15, 1, box.getWidth() - 15, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

void BaseLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y,
                                    int width, int height, bool isScrollbarVertical,
                                    int thumbStartPosition, int thumbSize, bool, bool)
{
    // Without a thumb the track isn't drawn either.
    if (thumbSize <= 0)
    {
        return;
    }
    const float thickness = static_cast<float>(isScrollbarVertical ? width : height);
    // Both constants count in tenths of the bar's thickness. With thickness 10, a corner value of
    // 5 and an indent value of 2, the indent is 2, the track radius is 5 and the thumb, 6 thick,
    // gets radius 3, so both have fully round ends.
    const float rounding = GetConstant("scrollbar-roundedcorner") * 0.1f;
    const float indent = thickness * GetConstant("scrollbar-thumbindent") * 0.1f;
    const float trackCorner = thickness * rounding;
    const float thumbCorner = (thickness - 2.0f * indent) * rounding;
    const juce::Colour track = bar.findColour(juce::ScrollBar::backgroundColourId);
    if (track.getAlpha() != 0)
    {
        g.setColour(track);
        g.fillRoundedRectangle(static_cast<float>(x), static_cast<float>(y),
                               static_cast<float>(width), static_cast<float>(height), trackCorner);
    }
    const float start = static_cast<float>(thumbStartPosition);
    const float size = static_cast<float>(thumbSize);
    // The indent is taken off the ends of the thumb as well as its sides, so a thumb of 40 with an
    // indent of 2 is drawn 36 long. The thumb position is already in the bar's coordinates and
    // doesn't need x or y added.
    const juce::Rectangle<float> thumb =
        isScrollbarVertical ? juce::Rectangle<float>(static_cast<float>(x) + indent, start + indent,
                                                     static_cast<float>(width) - 2.0f * indent,
                                                     size - 2.0f * indent)
                            : juce::Rectangle<float>(start + indent, static_cast<float>(y) + indent,
                                                     size - 2.0f * indent,
                                                     static_cast<float>(height) - 2.0f * indent);
    g.setColour(bar.findColour(juce::ScrollBar::thumbColourId));
    g.fillRoundedRectangle(thumb, thumbCorner);
}

void BaseLookAndFeel::drawScrollbarButton(juce::Graphics& g, juce::ScrollBar& bar, int width,
                                          int height, int buttonDirection, bool isScrollbarVertical,
                                          bool isHighlighted, bool isDown)
{
    // The V2 version is named explicitly, so changing the base class wouldn't change this drawing.
    juce::LookAndFeel_V2::drawScrollbarButton(g, bar, width, height, buttonDirection,
                                              isScrollbarVertical, isHighlighted, isDown);
}

int BaseLookAndFeel::getMinimumScrollbarThumbSize(juce::ScrollBar& bar)
{
    // A vertical bar 5 wide and 200 high gives 10, twice its thickness. A horizontal bar 200 wide
    // and 5 high gives 5, because its height is the smaller value.
    return std::min(bar.getHeight(), bar.getWidth() * 2);
}

int BaseLookAndFeel::getDefaultScrollbarWidth()
{
    return 5;
}

void BaseLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                           const juce::Colour&, bool isHighlighted, bool)
{
    const float width = static_cast<float>(button.getWidth());
    const float height = static_cast<float>(button.getHeight());
    // The button's own background colour is ignored: the fill is one of two fixed colours, darker
    // under the mouse. It is inset by one pixel, which leaves room for the highlight's outline.
    g.setColour(juce::Colour(isHighlighted ? 0xFF111116 : 0xFF1B1B20));
    g.fillRoundedRectangle(1.0f, 1.0f, width - 2.0f, height - 2.0f, 2.0f);
    if (isHighlighted)
    {
        g.setColour(juce::Colour(0xFF00BCFA));
        g.drawRoundedRectangle(0.0f, 0.0f, width, height, 1.0f, 1.0f);
    }
    g.setColour(juce::Colours::black);
}

void BaseLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool isDown)
{
    if (!button.isEnabled())
    {
        g.setColour(juce::Colour(0xFF808080));
    }
    else
    {
        // The "on" text colour follows the mouse press, not the button's toggle state.
        g.setColour(button.findColour(isDown ? juce::TextButton::textColourOnId
                                             : juce::TextButton::textColourOffId));
    }
    g.setFont(getTextButtonFont(button, button.getHeight()));
    g.drawFittedText(button.getButtonText(), 4, 4, button.getWidth() - 8, button.getHeight() - 8,
                     juce::Justification::centred, 1);
}

void BaseLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button,
                                       bool isHighlighted, bool isDown)
{
    // JUCE's toggle drawing calls drawTickBox, which is virtual and arrives back in this class.
    // Both methods test the same flag so that the button and its box always come from the same
    // style.
    if (mUseJuceToggleDrawing)
    {
        juce::LookAndFeel_V3::drawToggleButton(g, button, isHighlighted, isDown);
        return;
    }
    // The box is the button's height but at most 20, placed at the top left. For a 120 x 24 button
    // the box is 20, the text starts at 28 and is 90 wide, leaving 2 pixels free on the right.
    const int side = std::min(button.getHeight(), 20);
    const float box = static_cast<float>(side);
    drawTickBox(g, button, 0.0f, 0.0f, box, box, button.getToggleState(), button.isEnabled(),
                isHighlighted, isDown);
    g.setColour(juce::Colours::white);
    if (!button.isEnabled())
    {
        g.setOpacity(0.5f);
    }
    g.drawFittedText(button.getButtonText(), side + 8, 0, button.getWidth() - side - 10,
                     button.getHeight(), juce::Justification::centredLeft, 1);
}

void BaseLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y,
                                  float w, float h, bool ticked, bool isEnabled, bool isHighlighted,
                                  bool isDown)
{
    if (mUseJuceToggleDrawing)
    {
        juce::LookAndFeel_V3::drawTickBox(g, component, x, y, w, h, ticked, isEnabled,
                                          isHighlighted, isDown);
        return;
    }
    g.setColour(juce::Colour(0xFF2A2A2A));
    g.fillRoundedRectangle(x, y, w, h, 5.0f);
    if (ticked)
    {
        const juce::Path tick = getTickShape(1.0f);
        g.setColour(AColour::GetInstance().GetColour("kestavo-blue"));
        // The tick has a fixed 13 x 11 area around the box's centre and doesn't grow with the box.
        // In a 20 x 20 box at the origin it covers x 3 to 16 and y 5 to 16.
        g.fillPath(tick, tick.getTransformToScaleToFit(x + w / 2.0f - 7.0f, y + h / 2.0f - 5.0f,
                                                       13.0f, 11.0f, true));
    }
}

void BaseLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height,
                                            juce::TextEditor& editor)
{
    if (!editor.isEnabled())
    {
        return;
    }
    // The argument true also counts focus held by a child component of the editor. A read-only
    // editor keeps the normal outline even with the focus, as typing has no effect there.
    const bool focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly();
    g.setColour(editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId
                                          : juce::TextEditor::outlineColourId));
    g.drawRect(0, 0, width, height, 1);
    g.setOpacity(1.0f);
    juce::Colour shadow = editor.findColour(juce::TextEditor::shadowColourId);
    if (focused)
    {
        // A focused field gets its shadow at three quarters of the alpha, so 128 becomes 96.
        shadow = shadow.withAlpha(static_cast<juce::uint8>(
            std::min(255, static_cast<int>(std::lround(shadow.getAlpha() * 0.75)))));
    }
    // The bevel is three rows thick, and the two extra pixels of height push its lower edge down:
    // only one of the bottom rows still falls inside the field, while the top shows all three.
    juce::LookAndFeel_V2::drawBevel(g, 0, 0, width, height + 2, 3, shadow, shadow);
}

void BaseLookAndFeel::drawTreeviewPlusMinusBox(juce::Graphics& g,
                                               const juce::Rectangle<float>& area,
                                               juce::Colour colour, bool isOpen, bool)
{
    const int x = static_cast<int>(area.getX());
    const int y = static_cast<int>(area.getY());
    const int w = static_cast<int>(area.getWidth());
    const int h = static_cast<int>(area.getHeight());
    g.setColour(colour);
    g.drawRoundedRectangle(area.getX(), static_cast<float>(y + (h - w) / 2), static_cast<float>(w),
                           static_cast<float>(h), 5.0f, 1.0f);
    // The horizontal bar alone is a minus, for an open node; a closed node gets the vertical bar
    // too, making a plus. Both are 8 x 2 around the centre whatever the area's size.
    g.fillRect(x + w / 2 - 4, y + h / 2 - 1, 8, 2);
    if (!isOpen)
    {
        g.fillRect(x + w / 2 - 1, y + h / 2 - 4, 2, 8);
    }
}

void BaseLookAndFeel::drawBubble(juce::Graphics& g, juce::BubbleComponent&,
                                 const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    juce::Path bubble;
    // The last argument is the width of the arrow's base, limited so that small bubbles don't
    // become all arrow: a 200 x 40 body gives the smallest of 15, 60 and 12, so 12.
    bubble.addBubble(body.reduced(2.0f), body, tip, 5.0f,
                     std::min({15.0f, body.getWidth() * 0.3f, body.getHeight() * 0.3f}));
    g.setColour(juce::Colours::white);
    g.fillPath(bubble);
    g.setColour(juce::Colours::lightgrey.darker(0.4f));
    // The outline is stroked after the fill, which would otherwise cover its inner half.
    g.strokePath(bubble, juce::PathStrokeType(1.33f));
}

void BaseLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& window,
                                   const juce::Rectangle<int>& textArea, juce::TextLayout& layout)
{
    juce::LookAndFeel_V2::drawAlertBox(g, window, textArea, layout);
}

int BaseLookAndFeel::getAlertBoxWindowFlags()
{
    // These flags become the alert's desktop window style. Transparency is the only one set, so
    // the alert doesn't ask for a taskbar entry.
    return juce::ComponentPeer::windowIsSemiTransparent;
}

int BaseLookAndFeel::getAlertWindowButtonHeight()
{
    return 20;
}

juce::Font BaseLookAndFeel::getAlertWindowFont()
{
    return juce::Font(12.0f);
}

void BaseLookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g,
                                                 int width, int height, int titleSpaceX,
                                                 int titleSpaceW, const juce::Image* icon, bool)
{
    constexpr int kIconHeight = 20;
    g.setColour(juce::Colour(0xFF111015));
    g.fillRect(0, 0, width, height);
    int titleX = titleSpaceX;
    int titleW = titleSpaceW;
    // The height test also protects the division below.
    if (icon != nullptr && icon->isValid() && icon->getHeight() > 0)
    {
        // The icon is scaled to 20 pixels high with its proportions kept, plus 4 pixels of space:
        // a 64 x 32 icon gives 44. With titleSpaceX 6 and titleSpaceW 200 the title then starts at
        // 56 and is 150 wide, so it still ends at 206.
        const int iconW = icon->getWidth() * kIconHeight / icon->getHeight() + 4;
        g.setOpacity(window.isActiveWindow() ? 1.0f : 0.6f);
        g.drawImageWithin(*icon, titleSpaceX, (height - kIconHeight) / 2, iconW, kIconHeight,
                          juce::RectanglePlacement::centred, false);
        titleX = iconW + 2 * titleSpaceX;
        titleW = titleSpaceW - iconW - titleSpaceX;
    }
    g.setFont(GetMenuTextFont().boldened().withHeight(15.0f));
    // Setting the colour also ends the reduced opacity used for the icon of an inactive window, so
    // the title stays fully white.
    g.setColour(juce::Colours::white);
    g.drawText(window.getName(), titleX, (height - kIconHeight) / 2, titleW, kIconHeight,
               juce::Justification::centredLeft, true);
}

juce::Button* BaseLookAndFeel::createDocumentWindowButton(int buttonType)
{
    if (buttonType != juce::DocumentWindow::closeButton)
    {
        return juce::LookAndFeel_V3::createDocumentWindowButton(buttonType);
    }
    // The images are built when the first close button is requested, and the first image stands
    // for the whole set.
    if (mCloseButtonImages[0] == nullptr)
    {
        SetUpCloseButtonImages();
    }
    auto* button = new juce::DrawableButton("Close", juce::DrawableButton::ImageOnButtonBackground);
    // DrawableButton makes its own copies of the images, so this object keeps ownership of the
    // originals and can reuse them for the next window. The button itself belongs to the caller.
    button->setImages(mCloseButtonImages[0].get(), mCloseButtonImages[1].get(),
                      mCloseButtonImages[2].get());
    return button;
}

void BaseLookAndFeel::drawCornerResizer(juce::Graphics& g, int width, int height, bool, bool)
{
    const float w = static_cast<float>(width);
    const float b = static_cast<float>(height - 2);
    // Each pass draws one diagonal groove, a dark line with a light one just up and left of it. In
    // a 16 x 16 corner the first dark line runs from (12, 14) to (14, 12) and its light one from
    // (11, 14) to (14, 11). The spacing is fixed and doesn't scale with the corner.
    for (const float k : {4.0f, 8.0f, 12.0f})
    {
        g.setColour(juce::Colour(0xFF555555));
        g.drawLine(w - k, b, w - 2.0f, b - (k - 2.0f));
        g.setColour(juce::Colour(0xFFD3D3D3));
        g.drawLine(w - k - 1.0f, b, w - 2.0f, b - (k - 1.0f));
    }
}

// Paints nothing and logs an error instead, so a JUCE tooltip window that uses this look-and-feel
// shows up in the log on each paint.
void BaseLookAndFeel::drawTooltip(juce::Graphics&, const juce::String&, int, int)
{
    // The editor draws its tooltips with its own tooltip component.
    CLog::Log("gui", LogLevel::Error, "A reactiver si c'est necessaire");
}

void BaseLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height,
                                       float sliderPos, float minSliderPos, float maxSliderPos,
                                       juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Only the horizontal bar style is drawn flat; every other style, LinearBarVertical included,
    // goes to JUCE.
    if (style != juce::Slider::LinearBar)
    {
        juce::LookAndFeel_V2::drawLinearSlider(g, x, y, width, height, sliderPos, minSliderPos,
                                               maxSliderPos, style, slider);
        return;
    }
    g.setColour(slider.findColour(juce::Slider::thumbColourId));
    // A position beyond the int range (or not a number) would make the cast undefined.
    const float end = std::isfinite(sliderPos) ? std::clamp(sliderPos, -1.0e9f, 1.0e9f) : 0.0f;
    // The slider position is in the component's coordinates, so x is subtracted to get a width: x
    // 10 and position 75.6 fill 65 pixels.
    g.fillRect(x, y, static_cast<int>(end) - x, height);
}
} // namespace Kestavo::JuceKestavoLib
