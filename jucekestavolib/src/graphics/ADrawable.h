#pragma once

#include "graphics/DrawableShape.h"
#include "graphics/FilledDrawable.h"
#include "graphics/IDrawable.h"
#include "graphics/StrokeDrawable.h"
#include "graphics/TextDrawable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/**
 * The look of a widget as GUI XML describes it: a background fill, a text, a border and a
 * foreground fill, drawn in that order into one outline that may have rounded corners, an inset
 * (the border offset) and a border on chosen sides only. Each part inherits from the same part of
 * the parent look, so a hover or disabled look states only what differs from the normal look.
 * Table "drawable": the parts' attributes under "bg-", "fg-", "border-" and as they are for the
 * text, plus the look's own. Corner size and border offset are design sizes.
 * @thread message
 */
class ADrawable : public IDrawable
{
public:
    /** Side flags of "rounded-corners" and "border-style". */
    enum Sides : int32_t
    {
        kSideTop = 1,
        kSideBottom = 2,
        kSideLeft = 4,
        kSideRight = 8,
        kAllSides = 15,
    };

    /** Corner masks: a corner belongs to the two sides that meet at it. */
    enum Corners : int32_t
    {
        kCornerTopLeft = kSideTop | kSideLeft,
        kCornerTopRight = kSideTop | kSideRight,
        kCornerBottomLeft = kSideBottom | kSideLeft,
        kCornerBottomRight = kSideBottom | kSideRight,
    };

    explicit ADrawable(std::string name = {});
    ADrawable(const ADrawable&) = default;
    ADrawable& operator=(const ADrawable&) = default;
    ~ADrawable() override = default;

    static const AttributeList& GetClassAttributeList();

    const AttributeList& GetAttributeList() const override { return GetClassAttributeList(); }

    /** Background, text, border, foreground. */
    void Draw(juce::Graphics& g) override;

    /**
     * Reads the parts (when the element has attributes of their prefix), the corners, border
     * offset, border sides, "border", "text-display" and, with readPosition, the position. With
     * an empty prefix (a normal look, a "graphics" drawable) also the background gradient and the
     * short text attributes "font", "fontsize", "ellipsize", "fitted-max-lines",
     * "fitted-horizontal-squeeze", "underline", "uppercase", "text-spacing". A border thickness
     * without "border" switches the border on unless the parent look has it.
     */
    void InitFromXML(const XmlNode* element, const XmlNode* style,
                     const DeclarativeUI::BasicShared& context, std::string_view prefix,
                     bool readPosition) override;

    /** The drawable's bounds, then each part's with the drawable's area. */
    void SetBounds(juce::Rectangle<float> bounds) override;
    /** The drawable's relative bounds, then each part's bounds with the rectangle. */
    void SetRelativeBounds(juce::Rectangle<float> rectangle) override;
    /** Each part inherits from the same part of the parent (null when the parent is no look). */
    void SetParentDrawable(IDrawable* parent) override;
    void SetGLContext(GLRenderContext* context) override;
    void SetRepaintHandler(RepaintHandler* handler) override;

    /** The outline of the fills: ComputeOutline of the drawable's area. */
    virtual DrawableShape GetOutline() const;
    /** The area inside the border; the outline itself without a border. */
    virtual DrawableShape GetBorderOutline() const;
    virtual void SetText(std::string_view text);
    virtual std::string GetText() const;
    virtual void SetTextColour(juce::Colour colour);
    /** The text part's font; with setSize also its size, the font's height in points. */
    virtual void SetFont(const juce::Font& font, bool setSize);

    /**
     * Side flags from a text: an integer (1 is every side, other numbers none) or up to
     * maxLetters letters among a (all), t, b, l, r in any case. Throws CException
     * "Bad corner flag for drawable ..." for an empty or too long text and
     * "Unknown Corner flag '...' ..." for another character.
     */
    static int32_t GetSidesFromAttribute(std::string_view text, std::string_view drawableName,
                                         size_t maxLetters);

    /** The inset, rounded outline of the area (or of the rectangle given); the corners grow by a
        visible border's thickness less the offset. */
    DrawableShape ComputeOutline(std::optional<juce::Rectangle<float>> rectangle = {}) const;

    /** The centre line of the border, open where sides are left out. */
    DrawableShape ComputeBorderPath(std::optional<juce::Rectangle<float>> rectangle = {},
                                    std::optional<float> thickness = {}) const;

    /** "border" on, some side, a thickness above 0 and a colour (or gradient) that shows. */
    bool HasVisibleBorder() const;

    void DrawBackground(juce::Graphics& g);
    void DrawTextPart(juce::Graphics& g);
    void DrawBorder(juce::Graphics& g);
    void DrawForeground(juce::Graphics& g);

    /** Fills the outline in one colour; nothing for a transparent one. */
    void FillWithColour(juce::Graphics& g, juce::Colour colour) const;

    /** Strokes the border path in one colour and thickness (pixels), dashes and gradient from the
        border part; the rectangle is used when it has a positive size. */
    void StrokeOutlineWithColour(juce::Graphics& g, juce::Colour colour, float thickness,
                                 juce::Rectangle<float> rectangle);

    void SetBackgroundColour(juce::Colour colour);
    void SetBorderColour(juce::Colour colour);

    /** Resolved values; sizes in pixels. */
    float GetRoundedCornersSize() const;
    int32_t GetRoundedCorners() const;
    bool GetBorder() const;
    bool GetTextDisplay() const;
    float GetBorderOffset() const;
    int32_t GetBorderStyle() const;

    /** Compare, store, repaint; sizes given in pixels. */
    void SetRoundedCornersSize(float size);
    void SetRoundedCorners(int32_t corners);
    void SetBorder(bool border);
    void SetTextDisplay(bool display);
    void SetBorderOffset(float offset);
    void SetBorderStyle(int32_t sides);

    FilledDrawable& GetBackground() { return mBackground; }

    StrokeDrawable& GetBorderPart() { return mBorderPart; }

    TextDrawable& GetTextPart() { return mTextPart; }

    FilledDrawable& GetForeground() { return mForeground; }

    const FilledDrawable& GetBackground() const { return mBackground; }

    const StrokeDrawable& GetBorderPart() const { return mBorderPart; }

    const TextDrawable& GetTextPart() const { return mTextPart; }

    const FilledDrawable& GetForeground() const { return mForeground; }

private:
    /** The border part's thickness, raised to 0.1 when between 0 and 0.1. */
    float GetVisibleThickness() const;

    FilledDrawable mBackground;
    StrokeDrawable mBorderPart;
    TextDrawable mTextPart;
    FilledDrawable mForeground;
    InheritedValue<float> mRoundedCornersSize;
    InheritedValue<int32_t> mRoundedCorners;
    InheritedValue<bool> mBorder;
    InheritedValue<bool> mTextDisplay;
    InheritedValue<float> mBorderOffset;
    InheritedValue<int32_t> mBorderSides;
};

/**
 * An ARGB colour from a hexadecimal text as strtoul reads it with base 16 (blanks and "0x"
 * accepted, reading stops at the first other character); transparent white (0x00FFFFFF) when no
 * number is there or it needs more than 32 bits. Never throws. @thread any
 */
juce::Colour ColourFromHexText(std::string_view text);
} // namespace Kestavo::JuceKestavoLib
