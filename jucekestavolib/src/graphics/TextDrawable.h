#pragma once

#include "graphics/IDrawable.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/**
 * Paints one text in its area: a single line cut to the width (optionally shrunk to fit), lines
 * broken at the width with an optional ellipsis, or text fitted to a number of lines; with font,
 * size, colour, justification, letter case, letter spacing, rotation, mirroring, underline and a
 * glow. Every value it leaves unset comes from its parent drawable (the text part of the parent
 * look). The font size is a design size (times the render scale when read). Table
 * "text-drawable". @thread message
 */
class TextDrawable : public IDrawable
{
public:
    enum TextCase : int32_t
    {
        kCaseNone = 0,
        kCaseUpper = 1,
        kCaseLower = 2,
        kCaseTitle = 3,
    };

    enum DisplayMode : int32_t
    {
        kSingleLine = 0,
        kMultiLine = 1,
        kFitted = 2,
    };

    enum RotationStyle : int32_t
    {
        kRotateAboutCentre = 0,
        kRotateAboutTopLeft = 1,
    };

    TextDrawable() = default;
    TextDrawable(const TextDrawable&) = default;
    TextDrawable& operator=(const TextDrawable&) = default;

    static const AttributeList& GetClassAttributeList();

    const AttributeList& GetAttributeList() const override { return GetClassAttributeList(); }

    /** Paints the resolved text; an invisible text leaves the graphics untouched. */
    void Draw(juce::Graphics& g) override;

    /**
     * Reads prefix + "text", "text-font", "text-fontsize", ... in the table's meaning (rotation in
     * degrees); with readPosition also "text-x", "text-y", "text-w", "text-h" (prefixed). Values
     * are stored as they are read, so a failure keeps the ones read before it.
     */
    void InitFromXML(const XmlNode* element, const XmlNode* style,
                     const DeclarativeUI::BasicShared& context, std::string_view prefix,
                     bool readPosition) override;

    /**
     * Flags of juce::Justification from an integer text (decimal, "0x" hexadecimal, octal) or a
     * code of one or two letters among l, r, j (horizontal), t, b (vertical) and c, in any case;
     * a missing direction is centred. Throws CException for any other text.
     */
    static int32_t GetJustificationFromAttribute(std::string_view value,
                                                 std::string_view drawableName);

    /** The text with the letter case applied byte by byte ("C" classes; other bytes kept). */
    static std::string ApplyTextCase(std::string_view text, int32_t textCase);

    /** The resolved font at the resolved size, with the letter spacing and underline. */
    juce::Font GetFont() const;

    /** The resolved text with the resolved letter case. */
    std::string GetCasedText() const;

    /** Lays the text out exactly as Draw does, without painting. */
    void DrawText(juce::GlyphArrangement& arrangement, std::string_view text,
                  bool allowEllipsis) const;

    /** The box of the laid-out text, whitespace included; (0, 0, 0, 0) for an empty text. */
    juce::Rectangle<float> GetTextBounds(std::string_view text, bool allowEllipsis) const;

    /** No text, a size not above 0, or a transparent colour. */
    bool IsInvisible() const;

    /** The halo Draw paints with "text-glow": a tenth of the text's alpha, radius half the area's
        height. */
    juce::DropShadow GetGlowShadow() const;

    /** Resolved values (own, else inherited, else the fallback). */
    const std::string& GetText() const;
    bool GetEllipsize() const;
    float GetFontSize() const;
    bool GetUnderline() const;
    bool GetFlipHorizontally() const;
    float GetCharSpacing() const;
    juce::Colour GetColour() const;
    bool GetGlow() const;
    int32_t GetJustification() const;
    int32_t GetTextCase() const;
    float GetRotation() const;
    int32_t GetRotationStyle() const;
    int32_t GetDisplayMode() const;
    int32_t GetFittedMaxLines() const;
    float GetFittedMaxAmount() const;
    bool GetAutoReduceFontSize() const;
    /** Own font, else the parent's, else a plain font of height 14 (its size is not applied). */
    juce::Font GetResolvedFont() const;

    /** Compare, store, and ask the repaint handler when changed. The font size is in pixels and
        stored divided by the render scale. */
    void SetText(std::string_view text);
    void SetEllipsize(bool ellipsize);
    void SetFont(const juce::Font& font);
    void SetFontSize(float size);
    void SetUnderline(bool underline);
    void SetFlipHorizontally(bool flip);
    void SetCharSpacing(float spacing);
    void SetColour(juce::Colour colour);
    void SetGlow(bool glow);
    void SetJustification(int32_t justification);
    void SetTextCase(int32_t textCase);
    void SetRotation(float radians);
    void SetRotationStyle(int32_t style);
    void SetDisplayMode(int32_t mode);
    void SetFittedMaxLines(int32_t lines);
    void SetFittedMaxAmount(float amount);
    void SetAutoReduceFontSize(bool reduce);

    bool HasOwnText() const { return mText.mIsSet; }

private:
    void AddFittedText(juce::GlyphArrangement& arrangement, const juce::Font& font,
                       const juce::String& text, juce::Rectangle<float> area,
                       int32_t justification) const;

    InheritedValue<std::string> mText;
    InheritedValue<bool> mEllipsize;
    InheritedValue<juce::Font> mFont;
    InheritedValue<float> mFontSize;
    InheritedValue<bool> mUnderline;
    InheritedValue<bool> mFlipHorizontally;
    InheritedValue<float> mCharSpacing;
    InheritedValue<juce::Colour> mColour;
    InheritedValue<bool> mGlow;
    InheritedValue<int32_t> mJustification;
    InheritedValue<int32_t> mTextCase;
    InheritedValue<float> mRotation;
    InheritedValue<int32_t> mRotationStyle;
    InheritedValue<int32_t> mDisplayMode;
    InheritedValue<int32_t> mFittedMaxLines;
    InheritedValue<float> mFittedMaxAmount;
    InheritedValue<bool> mAutoReduceFontSize;
};

/**
 * Lays text out as justified lines in the area (first baseline at 0, lines broken at the area's
 * width), cuts what does not fit in the area's height after the last whole word that leaves room
 * for "..." when ellipsis is on, then places the lines vertically by the justification.
 */
void AddJustifiedTextInRect(juce::GlyphArrangement& arrangement, const juce::String& text,
                            const juce::Font& font, juce::Rectangle<float> area,
                            int32_t justification, bool ellipsis);
} // namespace Kestavo::JuceKestavoLib
