#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The drawing half of a combo box: one line of text (the selected entry's, or a fixed default
 * text) and, when asked, a drop-down icon, one glyph of an icon font drawn beside the text. It
 * knows nothing of parameters or menus: the widgets that derive from it read its attributes while
 * they are built (no element makes a bare view).
 *
 * Sizes of the icon (offsets, size) are design pixels, multiplied by the render scale when laid
 * out. Colours equal to kNoColour are "not given" and never drawn.
 * @thread message
 */
class ComboboxView : public DeclarativeUI::SmartComponent
{
public:
    /** Transparent white: no colour given. */
    static constexpr uint32_t kNoColour = 0x00FFFFFFu;
    /** U+E908 of the symbol font, in UTF-8. */
    static constexpr const char* kDefaultDropDownIcon = "\xEE\xA4\x88";
    static constexpr const char* kDefaultDropDownFont = "Kestavo.ttf";

    /** Where and how the icon is drawn, in component pixels. */
    struct DropDownLayout
    {
        juce::Rectangle<int> mArea;
        juce::Font mFont;
        juce::Colour mColour;
        float mBoxWidth = 0.0f;
    };

    explicit ComboboxView(const std::string& name);
    ~ComboboxView() override;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    /** The look, then the icon, then PaintOverDropDown, then the disabled overlay. */
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;
    /** "text-color-hover", unless the hover look has a text colour of its own. */
    void SetAttributes(const XmlNode* node, const XmlNode* style,
                       DeclarativeUI::SShared& shared) override;

    /** Painted after the icon, before the disabled overlay. */
    virtual void PaintOverDropDown(juce::Graphics& g) = 0;

    /**
     * "nb-char-max", "default-text", "text-displayed"; then, only when "display-drop-down" is
     * present, the icon attributes and SetUpDropDown with them. Failures are CException: the
     * readers' own, and the one of SetUpDropDown.
     */
    void ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    /**
     * Stores the icon settings. A displayed icon makes the text ellipsize. Throws
     * "Incompatible attributes ('dropdown-icon-offset-x' and 'responsive-drop-down') on component
     * " + name when responsive is on with a non-zero offset x, whether the icon shows or not.
     */
    void SetUpDropDown(bool displayed, juce::Colour colour, juce::Colour hoverColour,
                       const juce::Font& font, const std::string& icon, float size, bool responsive,
                       int32_t offsetX, int32_t offsetY, bool onLeft);

    /**
     * Shows a text in the view: the text is cut to "nb-char-max" bytes (at the last whole UTF-8
     * character within them), the view shows the default text when there is one and the cut
     * text otherwise (nothing when "text-displayed" is off), and "TextChanged" carries the cut
     * text.
     */
    void TruncateToMaxLength(std::string& text);

    /** Leaves the icon's room beside the text area; nothing without icon. */
    void LayoutTextArea();

    /** The icon as PaintSmartComponent draws it now. */
    DropDownLayout ComputeDropDownLayout();

    const std::string& GetDefaultText() const { return mDefaultText; }

    void SetDefaultText(const std::string& text) { mDefaultText = text; }

    int32_t GetMaxLength() const { return mMaxLength; }

    bool IsTextDisplayed() const { return mTextDisplayed; }

    bool IsDropDownDisplayed() const { return mDropDownDisplayed; }

    const std::string& GetDropDownIcon() const { return mDropDownIcon; }

    juce::Colour GetDropDownColour() const { return mDropDownColour; }

    juce::Colour GetDropDownHoverColour() const { return mDropDownHoverColour; }

    const juce::Font& GetDropDownFont() const { return mDropDownFont; }

    bool IsDropDownOnLeft() const { return mDropDownOnLeft; }

    float GetDropDownSize() const { return mDropDownSize; }

    bool IsResponsiveDropDown() const { return mResponsiveDropDown; }

    int32_t GetDropDownOffsetX() const { return mDropDownOffsetX; }

    int32_t GetDropDownOffsetY() const { return mDropDownOffsetY; }

    /** Stored as given; no repaint. */
    void SetDropDownColour(juce::Colour colour) { mDropDownColour = colour; }

    /** Repaints; a colour other than kNoColour makes the view repaint on mouse activity. */
    void SetDropDownHoverColour(juce::Colour colour);

    /** The text colour the normal look draws with (own, else inherited, else the default). */
    juce::Colour GetTextColour() const;

    /** Whether the view handles the mouse: enabled, or "react-to-mouse-when-disabled". */
    bool ReactsToMouse() const;

private:
    std::string mDefaultText;
    int32_t mMaxLength = -1;
    bool mTextDisplayed = true;
    bool mDropDownDisplayed = false;
    std::string mDropDownIcon = kDefaultDropDownIcon;
    int32_t mDropDownOffsetX = 0;
    int32_t mDropDownOffsetY = 0;
    juce::Colour mDropDownColour{kNoColour};
    juce::Colour mDropDownHoverColour{kNoColour};
    juce::Font mDropDownFont;
    bool mDropDownOnLeft = false;
    float mDropDownSize = -1.0f;
    bool mResponsiveDropDown = false;
    /** The text area as declared, in fractions of the view's size, before the icon's room was
        taken from it: each layout starts again from it. */
    std::optional<juce::Rectangle<float>> mDeclaredTextArea;
};

/** A row of a combo box's popup when the combo box uses icon rows: a smart component that knows
    whether it stands for the current value. @thread message */
class ComboboxIconItem : public DeclarativeUI::SmartComponent
{
public:
    explicit ComboboxIconItem(const std::string& name)
        : DeclarativeUI::SmartComponent(name)
    {
    }

    ~ComboboxIconItem() override = default;

    bool IsActive() const { return mActive; }

    void SetActive(bool active) { mActive = active; }

private:
    bool mActive = false;
};
} // namespace Kestavo::JuceKestavoLib
