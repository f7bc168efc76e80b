/*
 * Resolves the text settings of a drawable, lays the text out as glyphs, and paints them. The
 * getters look up a value on the drawable or its parents and fall back to a default; the setters
 * store a value on the drawable itself. The attribute table exposes these accessors by name, while
 * InitFromXML writes the members directly from an element or its style. Draw and GetTextBounds
 * both go through DrawText, which combines the font, letter case and area and picks one of three
 * layouts, so measured and painted glyphs agree. Rotation, mirroring and glow belong to Draw alone
 * and do not affect the measured box.
 */
#include "graphics/TextDrawable.h"

#include "CException.h"
#include "Utils/XMLUtils.h"
#include "graphics/DrawableNodeName.h"
#include "graphics/FlagText.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kDefaultFontSize = 14.0f;
// The sum of two juce::Justification flags: horizontallyCentred (4) + verticallyCentred (32) = 36.
constexpr int32_t kDefaultJustification = 36; // centred both ways
constexpr int32_t kDefaultFittedMaxLines = 1000;
constexpr float kDegreesToRadians = 0.017453294f;
constexpr float kMinFontHeight = 0.1f;
constexpr float kMaxFontHeight = 10000.0f;
// Fitted text shrinks by this much per step until it takes few enough lines.
constexpr float kFittedShrinkStep = 0.1f;
// Shrinking stops once the height is at or below this value, so the last step may land slightly
// under it, for example 8.05 to 7.95. A font that starts at 8 or less is not shrunk at all.
constexpr float kFittedSmallestHeight = 8.0f;

// Brings a computed height into the range 0.1 to 10000. NaN and both infinities give the smallest
// height, not the nearest bound, so a division by zero in the caller ends as tiny text.
float ClampFontHeight(float height)
{
    return std::isfinite(height) ? std::clamp(height, kMinFontHeight, kMaxFontHeight)
                                 : kMinFontHeight;
}

// Letter case and white space of the "C" locale, whatever locale the host set.
bool IsCSpace(unsigned char c)
{
    // The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage
    // return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Bytes outside a to z come back unchanged. The bytes of a multi-byte UTF-8 character all lie
// outside ASCII, so such characters survive a byte-by-byte pass, though their case does not
// change.
char ToUpperC(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char ToLowerC(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The number of lines of an arrangement: the distinct whole-number glyph tops.
size_t CountLines(juce::GlyphArrangement& arrangement)
{
    // Tops are cut to whole numbers so that small rounding differences within a line do not count
    // as new lines: 10.2 and 10.8 are one line, 10.8 and 11.1 are two. An arrangement without
    // glyphs has 0 lines.
    std::vector<int> tops;
    tops.reserve(static_cast<size_t>(arrangement.getNumGlyphs()));
    for (int i = 0; i < arrangement.getNumGlyphs(); ++i)
    {
        tops.push_back(static_cast<int>(arrangement.getGlyph(i).getTop()));
    }
    // std::unique drops only neighbouring duplicates, so the tops must be sorted first.
    std::sort(tops.begin(), tops.end());
    return static_cast<size_t>(std::unique(tops.begin(), tops.end()) - tops.begin());
}

// Ends an error message with the drawable's name and the rejected value: name "title" and value
// "xx" give title: "xx". with the quotes and the full stop.
std::string QuotedTail(std::string_view drawableName, std::string_view value)
{
    return std::string(drawableName) + ": \"" + std::string(value) + "\".";
}
} // namespace

const AttributeList& TextDrawable::GetClassAttributeList()
{
    // Built once, on the first call, and shared by all text drawables afterwards. The lambda lets
    // the table be filled step by step while the finished list stays const.
    static const AttributeList table = []
    {
        using T = TextDrawable;
        AttributeList list("text-drawable");
        list.AddStringAccessors<T>("text", "", &T::GetText, &T::SetText);
        list.AddBoolAccessors<T>("text-ellipsize", false, &T::GetEllipsize, &T::SetEllipsize);
        // Written out by hand because the attribute is a font name while the member is a
        // juce::Font: AFont translates in both directions. Reading goes through GetResolvedFont,
        // so a font inherited from a parent is reported too.
        list.SetEntry("text-font",
                      {AttributeType::String,
                       AttributeValue(juce::Font::getDefaultSansSerifFontName().toStdString()),
                       [](const AttributesHolder& holder)
                       {
                           return AttributeValue(AFont::GetInstance().GetFontName(
                               AttributeList::As<T>(holder).GetResolvedFont()));
                       },
                       [](AttributesHolder& holder, const AttributeValue& value) {
                           AttributeList::As<T>(holder).SetFont(
                               AFont::GetInstance().GetFont(value.ToStringView()));
                       },
                       {},
                       0});
        list.AddFloatAccessors<T>("text-fontsize", kDefaultFontSize, &T::GetFontSize,
                                  &T::SetFontSize);
        list.AddColourAccessors<T>("text-color", &T::GetColour, &T::SetColour);
        list.AddIntAccessors<T>("text-justify", kDefaultJustification, &T::GetJustification,
                                &T::SetJustification);
        // The integer entry is copied, given a parser that also takes letter codes such as "tl",
        // and stored again under the same name. The result of Find is dereferenced at once, so the
        // AddIntAccessors call for this name must come first.
        AttributeEntry justify = *list.Find("text-justify");
        justify.mParser = [](std::string_view text, std::string_view name)
        { return AttributeValue(GetJustificationFromAttribute(text, name)); };
        list.SetEntry("text-justify", std::move(justify));
        list.AddFloatAccessors<T>("text-rotate", 0.0f, &T::GetRotation, &T::SetRotation);
        list.AddIntAccessors<T>("text-rotate-style", 0, &T::GetRotationStyle, &T::SetRotationStyle);
        // "text-multiline" and "text-fitted" are two boolean views of the one display mode, so
        // switching one on replaces the other. Switching either one off selects kSingleLine,
        // whichever mode was active.
        list.AddBoolAccessors<T>(
            "text-multiline", false, [](const T& t) { return t.GetDisplayMode() == kMultiLine; },
            [](T& t, bool on) { t.SetDisplayMode(on ? kMultiLine : kSingleLine); });
        list.AddBoolAccessors<T>(
            "text-fitted", false, [](const T& t) { return t.GetDisplayMode() == kFitted; },
            [](T& t, bool on) { t.SetDisplayMode(on ? kFitted : kSingleLine); });
        list.AddIntAccessors<T>("text-fitted-max-lines", kDefaultFittedMaxLines,
                                &T::GetFittedMaxLines, &T::SetFittedMaxLines);
        list.AddFloatAccessors<T>("text-fitted-max-amount", 0.0f, &T::GetFittedMaxAmount,
                                  &T::SetFittedMaxAmount);
        list.AddBoolAccessors<T>("text-auto-reduce-fontsize", false, &T::GetAutoReduceFontSize,
                                 &T::SetAutoReduceFontSize);
        // The three case attributes share the one text case in the same way: switching one on
        // replaces the others, and switching any of them off selects kCaseNone.
        const std::pair<const char*, int32_t> cases[] = {
            {"text-uppercase", kCaseUpper},
            {"text-lowercase", kCaseLower},
            {"text-titlecase", kCaseTitle},
        };
        for (const auto& entry : cases)
        {
            // A named copy: lambdas cannot capture a structured binding before clang 16, which
            // the fuzz build uses.
            const int32_t textCase = entry.second;
            // textCase is captured by value because the table keeps these lambdas long after the
            // loop variable is gone.
            list.AddBoolAccessors<T>(
                entry.first, false, [textCase](const T& t) { return t.GetTextCase() == textCase; },
                [textCase](T& t, bool on) { t.SetTextCase(on ? textCase : kCaseNone); });
        }
        list.AddFloatAccessors<T>("text-char-spacing", 0.0f, &T::GetCharSpacing,
                                  &T::SetCharSpacing);
        list.AddBoolAccessors<T>("text-glow", false, &T::GetGlow, &T::SetGlow);
        list.AddBoolAccessors<T>("text-underline", false, &T::GetUnderline, &T::SetUnderline);
        list.AddBoolAccessors<T>("text-flip-horizontally", false, &T::GetFlipHorizontally,
                                 &T::SetFlipHorizontally);
        return list;
    }();
    return table;
}

const std::string& TextDrawable::GetText() const
{
    // Static because the method returns a reference, which must stay valid after the call.
    static const std::string fallback;
    return InheritedGet<TextDrawable, std::string>(*this, &TextDrawable::mText, fallback);
}

bool TextDrawable::GetEllipsize() const
{
    return InheritedGet<TextDrawable, bool>(*this, &TextDrawable::mEllipsize, false);
}

// Uses FindHolder to locate the drawable whose font applies and reads the member there. The height
// of the returned font is not the text size; GetFont replaces it with GetFontSize.
juce::Font TextDrawable::GetResolvedFont() const
{
    const TextDrawable* holder = FindHolder<TextDrawable, juce::Font>(*this, &TextDrawable::mFont);
    return holder != nullptr ? holder->mFont.mValue : juce::Font(kDefaultFontSize);
}

// Goes through ScaledGet, the counterpart of ScaledSet in SetFontSize: the stored size is free of
// the render scale. At a scale of 2, a size set as 28 pixels is stored as 14 and read back as 28.
float TextDrawable::GetFontSize() const
{
    return ScaledGet<TextDrawable>(*this, &TextDrawable::mFontSize, kDefaultFontSize);
}

bool TextDrawable::GetUnderline() const
{
    return InheritedGet<TextDrawable, bool>(*this, &TextDrawable::mUnderline, false);
}

bool TextDrawable::GetFlipHorizontally() const
{
    return InheritedGet<TextDrawable, bool>(*this, &TextDrawable::mFlipHorizontally, false);
}

float TextDrawable::GetCharSpacing() const
{
    return InheritedGet<TextDrawable, float>(*this, &TextDrawable::mCharSpacing, 0.0f);
}

juce::Colour TextDrawable::GetColour() const
{
    return InheritedGet<TextDrawable, juce::Colour>(*this, &TextDrawable::mColour, juce::Colour());
}

bool TextDrawable::GetGlow() const
{
    return InheritedGet<TextDrawable, bool>(*this, &TextDrawable::mGlow, false);
}

int32_t TextDrawable::GetJustification() const
{
    return InheritedGet<TextDrawable, int32_t>(*this, &TextDrawable::mJustification,
                                               kDefaultJustification);
}

int32_t TextDrawable::GetTextCase() const
{
    return InheritedGet<TextDrawable, int32_t>(*this, &TextDrawable::mTextCase, kCaseNone);
}

float TextDrawable::GetRotation() const
{
    return InheritedGet<TextDrawable, float>(*this, &TextDrawable::mRotation, 0.0f);
}

int32_t TextDrawable::GetRotationStyle() const
{
    return InheritedGet<TextDrawable, int32_t>(*this, &TextDrawable::mRotationStyle,
                                               kRotateAboutCentre);
}

int32_t TextDrawable::GetDisplayMode() const
{
    return InheritedGet<TextDrawable, int32_t>(*this, &TextDrawable::mDisplayMode, kSingleLine);
}

int32_t TextDrawable::GetFittedMaxLines() const
{
    return InheritedGet<TextDrawable, int32_t>(*this, &TextDrawable::mFittedMaxLines,
                                               kDefaultFittedMaxLines);
}

float TextDrawable::GetFittedMaxAmount() const
{
    return InheritedGet<TextDrawable, float>(*this, &TextDrawable::mFittedMaxAmount, 0.0f);
}

bool TextDrawable::GetAutoReduceFontSize() const
{
    return InheritedGet<TextDrawable, bool>(*this, &TextDrawable::mAutoReduceFontSize, false);
}

// The view is copied into an owned string, so the caller's buffer need not outlive the call.
void TextDrawable::SetText(std::string_view text)
{
    InheritedSet<TextDrawable, std::string>(*this, &TextDrawable::mText, std::string(text));
}

void TextDrawable::SetEllipsize(bool ellipsize)
{
    InheritedSet<TextDrawable, bool>(*this, &TextDrawable::mEllipsize, ellipsize);
}

void TextDrawable::SetFont(const juce::Font& font)
{
    InheritedSet<TextDrawable, juce::Font>(*this, &TextDrawable::mFont, font);
}

void TextDrawable::SetFontSize(float size)
{
    ScaledSet<TextDrawable>(*this, &TextDrawable::mFontSize, size);
}

void TextDrawable::SetUnderline(bool underline)
{
    InheritedSet<TextDrawable, bool>(*this, &TextDrawable::mUnderline, underline);
}

void TextDrawable::SetFlipHorizontally(bool flip)
{
    InheritedSet<TextDrawable, bool>(*this, &TextDrawable::mFlipHorizontally, flip);
}

void TextDrawable::SetCharSpacing(float spacing)
{
    InheritedSet<TextDrawable, float>(*this, &TextDrawable::mCharSpacing, spacing);
}

void TextDrawable::SetColour(juce::Colour colour)
{
    InheritedSet<TextDrawable, juce::Colour>(*this, &TextDrawable::mColour, colour);
}

void TextDrawable::SetGlow(bool glow)
{
    InheritedSet<TextDrawable, bool>(*this, &TextDrawable::mGlow, glow);
}

void TextDrawable::SetJustification(int32_t justification)
{
    InheritedSet<TextDrawable, int32_t>(*this, &TextDrawable::mJustification, justification);
}

void TextDrawable::SetTextCase(int32_t textCase)
{
    InheritedSet<TextDrawable, int32_t>(*this, &TextDrawable::mTextCase, textCase);
}

// Takes radians, the unit Draw hands to juce::AffineTransform::rotation. InitFromXML reads degrees
// and converts them before storing.
void TextDrawable::SetRotation(float radians)
{
    InheritedSet<TextDrawable, float>(*this, &TextDrawable::mRotation, radians);
}

void TextDrawable::SetRotationStyle(int32_t style)
{
    InheritedSet<TextDrawable, int32_t>(*this, &TextDrawable::mRotationStyle, style);
}

// The number is stored without a range check. DrawText lays out any value other than kMultiLine
// and kFitted as a single line.
void TextDrawable::SetDisplayMode(int32_t mode)
{
    InheritedSet<TextDrawable, int32_t>(*this, &TextDrawable::mDisplayMode, mode);
}

void TextDrawable::SetFittedMaxLines(int32_t lines)
{
    InheritedSet<TextDrawable, int32_t>(*this, &TextDrawable::mFittedMaxLines, lines);
}

void TextDrawable::SetFittedMaxAmount(float amount)
{
    InheritedSet<TextDrawable, float>(*this, &TextDrawable::mFittedMaxAmount, amount);
}

void TextDrawable::SetAutoReduceFontSize(bool reduce)
{
    InheritedSet<TextDrawable, bool>(*this, &TextDrawable::mAutoReduceFontSize, reduce);
}

// Starts from the resolved font and overrides its height. Spacing and underline are applied only
// when they are set to something, so a font that already carries its own kerning or underline
// keeps it when these attributes are 0 or false.
juce::Font TextDrawable::GetFont() const
{
    juce::Font font = GetResolvedFont();
    font.setHeight(GetFontSize());
    const float spacing = GetCharSpacing();
    if (spacing != 0.0f)
    {
        font.setExtraKerningFactor(spacing);
    }
    if (GetUnderline())
    {
        font.setUnderline(true);
    }
    return font;
}

std::string TextDrawable::ApplyTextCase(std::string_view text, int32_t textCase)
{
    std::string cased(text);
    switch (textCase)
    {
        case kCaseUpper:
            std::transform(cased.begin(), cased.end(), cased.begin(), ToUpperC);
            break;
        case kCaseLower:
            std::transform(cased.begin(), cased.end(), cased.begin(), ToLowerC);
            break;
        case kCaseTitle:
        {
            // A word starts at the beginning or after white space, and nothing else starts one:
            // "hELLO wORLD" becomes "Hello World", but "well-KNOWN" becomes "Well-known". A
            // leading symbol uses up the start of the word, so "(ABC" becomes "(abc".
            bool afterSpace = true;
            for (char& c : cased)
            {
                if (IsCSpace(static_cast<unsigned char>(c)))
                {
                    afterSpace = true;
                    continue;
                }
                c = afterSpace ? ToUpperC(c) : ToLowerC(c);
                afterSpace = false;
            }
            break;
        }
        // kCaseNone and any unknown number leave the text as it is.
        default:
            break;
    }
    return cased;
}

std::string TextDrawable::GetCasedText() const
{
    return ApplyTextCase(GetText(), GetTextCase());
}

bool TextDrawable::IsInvisible() const
{
    // The size test is written as a negated "greater than" so that NaN counts as invisible along
    // with 0 and negative sizes.
    return GetText().empty() || !(GetFontSize() > 0.0f) || GetColour().getAlpha() == 0;
}

juce::DropShadow TextDrawable::GetGlowShadow() const
{
    const juce::Colour colour = GetColour();
    // A tenth of the alpha, rounded: 255 gives 26, 100 gives 10, and an alpha below 5 gives 0.
    const int alpha = std::min(255, static_cast<int>(std::lround(colour.getAlpha() * 0.1)));
    const float height = GetRelativeBounds().getHeight();
    // The height is cut to a whole number before it is halved, so 25.8 gives 25 and then 12.
    // Converting NaN, an infinity or a huge float to int would be undefined, so those give a
    // radius of 0, which makes Draw leave the glow out. Heights below 2 end at 0 or less and have
    // the same effect.
    const int radius =
        std::isfinite(height) && std::abs(height) < 1.0e9f ? static_cast<int>(height) / 2 : 0;
    return juce::DropShadow(colour.withAlpha(static_cast<juce::uint8>(alpha)), radius, {0, 0});
}

// Appends to the arrangement without clearing it. The font is a parameter because DrawText calls
// this again with smaller heights while the line limit and the squeeze amount stay the same.
void TextDrawable::AddFittedText(juce::GlyphArrangement& arrangement, const juce::Font& font,
                                 const juce::String& text, juce::Rectangle<float> area,
                                 int32_t justification) const
{
    arrangement.addFittedText(font, text, area.getX(), area.getY(), area.getWidth(),
                              area.getHeight(), juce::Justification(justification),
                              GetFittedMaxLines(), GetFittedMaxAmount());
}

// Takes the text as an argument instead of reading GetText, so GetTextBounds can measure any
// string with this drawable's settings. The letter case is applied here, so callers pass the text
// uncased. Glyphs are appended, so the arrangement should be empty on entry: the fitted branch
// counts and may clear everything in it.
void TextDrawable::DrawText(juce::GlyphArrangement& arrangement, std::string_view text,
                            bool allowEllipsis) const
{
    juce::Font font = GetFont();
    const juce::Rectangle<float> area = GetRelativeBounds();
    const int32_t justification = GetJustification();
    // Both the drawable's setting and the caller must allow the dots. The multi-line and
    // single-line branches use this flag; the fitted branch does not.
    const bool ellipsis = GetEllipsize() && allowEllipsis;
    const juce::String cased = ToJuceString(ApplyTextCase(text, GetTextCase()));
    switch (GetDisplayMode())
    {
        case kMultiLine:
            AddJustifiedTextInRect(arrangement, cased, font, area, justification, ellipsis);
            break;
        case kFitted:
        {
            AddFittedText(arrangement, font, cased, area, justification);
            // Text with line breaks keeps its lines whatever the size: shrink it step by step.
            const size_t maxLines = static_cast<size_t>(std::max(GetFittedMaxLines(), 0));
            // Ends either when few enough lines remain or when the height reaches 8, so it also
            // stops for text whose line breaks can never meet the limit. From a height of 14 that
            // is about 60 layouts at most.
            while (CountLines(arrangement) > maxLines && font.getHeight() > kFittedSmallestHeight)
            {
                // The previous attempt must go first, because AddFittedText appends and its old
                // glyphs would be counted and painted again.
                arrangement.clear();
                font.setHeight(ClampFontHeight(font.getHeight() - kFittedShrinkStep));
                AddFittedText(arrangement, font, cased, area, justification);
            }
            break;
        }
        default:
        {
            if (GetAutoReduceFontSize())
            {
                // Scales the height by the ratio of the widths, and only downwards: text 200 wide
                // at height 20 in an area 150 wide gets height 15. An area of zero or negative
                // width ends at the smallest height through ClampFontHeight.
                const float width = font.getStringWidthFloat(cased);
                if (width > area.getWidth())
                {
                    font.setHeight(ClampFontHeight(font.getHeight() * area.getWidth() / width));
                }
            }
            // The line is first laid out at the origin and cut to the area's width. justifyGlyphs
            // then moves it into the area, both horizontally and vertically, so the starting
            // position does not matter.
            arrangement.addCurtailedLineOfText(font, cased, 0.0f, 0.0f, area.getWidth(), ellipsis);
            arrangement.justifyGlyphs(0, arrangement.getNumGlyphs(), area.getX(), area.getY(),
                                      area.getWidth(), area.getHeight(),
                                      juce::Justification(justification));
            break;
        }
    }
}

juce::Rectangle<float> TextDrawable::GetTextBounds(std::string_view text, bool allowEllipsis) const
{
    if (text.empty())
    {
        return {};
    }
    juce::GlyphArrangement arrangement;
    DrawText(arrangement, text, allowEllipsis);
    // From glyph 0 to the end (-1), with white space counted. The box is in the coordinates of the
    // area, before the rotation and mirroring that Draw applies to the graphics context.
    return arrangement.getBoundingBox(0, -1, true);
}

void TextDrawable::Draw(juce::Graphics& g)
{
    if (IsInvisible())
    {
        return;
    }
    // Restores the context on return, so the transforms and the colour set below do not leak into
    // whatever is painted next.
    const juce::Graphics::ScopedSaveState state(g);
    const juce::Colour colour = GetColour();
    const juce::Rectangle<float> area = GetRelativeBounds();
    const float rotation = GetRotation();
    // A rotation of NaN or infinity would spoil the whole transform, so the text is then painted
    // unrotated.
    if (rotation != 0.0f && std::isfinite(rotation))
    {
        const juce::Point<float> pivot =
            GetRotationStyle() == kRotateAboutTopLeft ? area.getTopLeft() : area.getCentre();
        g.addTransform(juce::AffineTransform::rotation(rotation, pivot.x, pivot.y));
    }
    if (GetFlipHorizontally())
    {
        // Applied to the text before the rotation: x becomes area width - x.
        g.addTransform(juce::AffineTransform(-1.0f, 0.0f, area.getWidth(), 0.0f, 1.0f, 0.0f));
    }
    juce::GlyphArrangement arrangement;
    DrawText(arrangement, GetText(), true);
    // Painted before the text so that the halo lies beneath the letters. It follows the glyph
    // outlines of the finished layout, and therefore also the cut or shrunk text.
    if (GetGlow())
    {
        const juce::DropShadow glow = GetGlowShadow();
        if (glow.radius > 0)
        {
            juce::Path outlines;
            arrangement.createPath(outlines);
            glow.drawForPath(g, outlines);
        }
    }
    // Set after the glow, which paints with its own, fainter colour.
    g.setColour(colour);
    arrangement.draw(g);
}

int32_t TextDrawable::GetJustificationFromAttribute(std::string_view value,
                                                    std::string_view drawableName)
{
    // Numbers are tried first and returned as they are, without the checks on doubled directions
    // below.
    if (const std::optional<int32_t> number = ReadLeadingFlagNumber(value))
    {
        return *number;
    }
    if (value.empty() || value.size() > 2)
    {
        KESTAVO_THROW("Bad justification type for drawable " + QuotedTail(drawableName, value));
    }
    // The letters are counted apart from the flags because combining equal flags hides a repeat:
    // "ll" has the same flags as "l" but a count of 2, and is rejected. "tl" gives 8 + 1 = 9.
    int32_t flags = 0;
    int horizontal = 0;
    int vertical = 0;
    for (const char letter : value)
    {
        switch (ToLowerC(letter))
        {
            case 'l':
                flags |= juce::Justification::left;
                ++horizontal;
                break;
            case 'r':
                flags |= juce::Justification::right;
                ++horizontal;
                break;
            case 'j':
                flags |= juce::Justification::horizontallyJustified;
                ++horizontal;
                break;
            case 't':
                flags |= juce::Justification::top;
                ++vertical;
                break;
            case 'b':
                flags |= juce::Justification::bottom;
                ++vertical;
                break;
            // Adds no flag and no count, since a c can stand for either direction; the direction
            // left open is centred after the loop. So "c" and "cc" both give 36, and "cl" gives 1
            // + 32 = 33.
            case 'c':
                break;
            default:
                KESTAVO_THROW("Unknown justification flag '" + std::string(1, letter) +
                              "' for drawable " + QuotedTail(drawableName, value));
        }
    }
    if (horizontal > 1)
    {
        KESTAVO_THROW("2 horizontal flags in justification type for drawable " +
                      QuotedTail(drawableName, value));
    }
    if (vertical > 1)
    {
        KESTAVO_THROW("2 vertical flags in justification type for drawable " +
                      QuotedTail(drawableName, value));
    }
    // A direction without a letter is centred: "t" alone gives 8 + 4 = 12.
    if (horizontal == 0)
    {
        flags |= juce::Justification::horizontallyCentred;
    }
    if (vertical == 0)
    {
        flags |= juce::Justification::verticallyCentred;
    }
    return flags;
}

// Writes the members directly and so bypasses the setters with their comparison and repaint
// request. A missing attribute is handled in two ways: most members are unset and inherit again,
// while the font, justification, rotation style, display mode and text case keep what they held
// before.
void TextDrawable::InitFromXML(const XmlNode* element, const XmlNode* style,
                               const DeclarativeUI::BasicShared& context, std::string_view prefix,
                               bool readPosition)
{
    const DoubleConstantMap& constants = context.GetDoubleConstants();
    constexpr float kNoLimit = std::numeric_limits<float>::max();
    // Yields null when neither the element nor the style has the attribute; the code below tells
    // "missing" from "present but empty" or "present but false" by this.
    const auto find = [&](std::string_view name)
    { return GetAttributeTextFromNodeOrStyle(name, prefix, element, style); };
    const auto text = [&](const XmlAttribute* attribute)
    { return context.ResolveConstant(AttributeText(attribute)); };
    const auto boolean = [&](const XmlAttribute* attribute)
    { return GetAttributeValue(attribute, NodeName(element), constants); };
    const auto number = [&](std::string_view name)
    { return ReadBoundedFloatAttribute(name, prefix, element, style, constants, kNoLimit); };
    // A present "false" is stored as the drawable's own value and hides a parent's "true"; a
    // missing attribute removes the own value, so the parent's shows through again.
    const auto readBool = [&](std::string_view name, InheritedValue<bool>& member)
    {
        if (const XmlAttribute* attribute = find(name))
        {
            member.Set(boolean(attribute));
        }
        else
        {
            member.Unset();
        }
    };
    const auto readFloat = [&](std::string_view name, InheritedValue<float>& member)
    {
        if (const std::optional<float> value = number(name))
        {
            member.Set(*value);
        }
        else
        {
            member.Unset();
        }
    };

    if (const XmlAttribute* attribute = find("text"))
    {
        mText.Set(text(attribute));
    }
    else
    {
        mText.Unset();
    }
    readBool("text-ellipsize", mEllipsize);
    if (const XmlAttribute* attribute = find("text-font"))
    {
        const std::string name = text(attribute);
        // An empty name, for example from a constant that resolves to nothing, leaves the font
        // untouched instead of asking AFont for a nameless one.
        if (!name.empty())
        {
            mFont.Set(AFont::GetInstance().GetFont(name));
        }
    }
    // Stored as read, without dividing by the render scale as SetFontSize does, because the
    // attribute is already the design size that the member holds.
    readFloat("text-fontsize", mFontSize);
    if (const XmlAttribute* attribute = find("text-color"))
    {
        mColour.Set(ParseColourAttribute(attribute, context));
    }
    else
    {
        mColour.Unset();
    }
    if (const XmlAttribute* attribute = find("text-justify"))
    {
        const std::string value = text(attribute);
        // Empty text is filtered out here, so it leaves the justification alone and does not reach
        // the parser.
        if (!value.empty())
        {
            mJustification.Set(GetJustificationFromAttribute(value, ""));
        }
    }
    // The attribute is in degrees and the member in radians: 90 is stored as about 1.5708.
    if (const std::optional<float> degrees = number("text-rotate"))
    {
        mRotation.Set(*degrees * kDegreesToRadians);
    }
    else
    {
        mRotation.Unset();
    }
    if (const XmlAttribute* attribute = find("text-rotate-style"))
    {
        const std::string value = text(attribute);
        // The comparison is exact, including letter case. "left" selects the top left corner of
        // the area as the pivot, empty text changes nothing, and any other word throws.
        if (value == "left")
        {
            mRotationStyle.Set(kRotateAboutTopLeft);
        }
        else if (value == "center")
        {
            mRotationStyle.Set(kRotateAboutCentre);
        }
        else if (!value.empty())
        {
            KESTAVO_THROW("[TextDrawable] Invalid rotation type attribute: " + value);
        }
    }
    {
        // Both attributes are evaluated before anything is stored, so a conflict throws with the
        // display mode still unchanged.
        const XmlAttribute* multiline = find("text-multiline");
        const XmlAttribute* fitted = find("text-fitted");
        const bool isMultiline = multiline != nullptr && boolean(multiline);
        const bool isFitted = fitted != nullptr && boolean(fitted);
        if (isMultiline && isFitted)
        {
            KESTAVO_THROW(
                "[TextDrawable] Attributes text-multiline and text-fitted are exclusive.");
        }
        // One present attribute is enough to store a mode, even when it is false: "text-multiline"
        // set to false on its own stores kSingleLine, which overrides a fitted mode from the
        // parent.
        if (multiline != nullptr || fitted != nullptr)
        {
            mDisplayMode.Set(isMultiline ? kMultiLine : isFitted ? kFitted : kSingleLine);
        }
    }
    if (const std::optional<int32_t> lines =
            ReadBoundedIntAttribute("text-fitted-max-lines", prefix, element, style, constants,
                                    std::numeric_limits<int32_t>::max()))
    {
        mFittedMaxLines.Set(*lines);
    }
    else
    {
        mFittedMaxLines.Unset();
    }
    readFloat("text-fitted-max-amount", mFittedMaxAmount);
    readBool("text-auto-reduce-fontsize", mAutoReduceFontSize);
    {
        // Works like the display mode above: all three are read first, more than one true value
        // throws, and a lone false stores kCaseNone, which overrides the parent's letter case.
        const XmlAttribute* upper = find("text-uppercase");
        const XmlAttribute* lower = find("text-lowercase");
        const XmlAttribute* title = find("text-titlecase");
        const bool isUpper = upper != nullptr && boolean(upper);
        const bool isLower = lower != nullptr && boolean(lower);
        const bool isTitle = title != nullptr && boolean(title);
        if (int(isUpper) + int(isLower) + int(isTitle) > 1)
        {
            KESTAVO_THROW("[TextDrawable] Attributes text-uppercase and text-lowercase and "
                          "text-titlecase are exclusive.");
        }
        if (upper != nullptr || lower != nullptr || title != nullptr)
        {
            mTextCase.Set(isUpper   ? kCaseUpper
                          : isLower ? kCaseLower
                          : isTitle ? kCaseTitle
                                    : kCaseNone);
        }
    }
    readFloat("text-char-spacing", mCharSpacing);
    readBool("text-glow", mGlow);
    readBool("text-underline", mUnderline);
    readBool("text-flip-horizontally", mFlipHorizontally);
    // The position attributes carry the text part in their prefix: with the prefix "label-" they
    // start with "label-text-".
    if (readPosition)
    {
        ReadRelativePosition(element, style, context, std::string(prefix) + "text-");
    }
}

void AddJustifiedTextInRect(juce::GlyphArrangement& arrangement, const juce::String& text,
                            const juce::Font& font, juce::Rectangle<float> area,
                            int32_t justification, bool ellipsis)
{
    // The baseline of the first line is put at 0 for now. Horizontal placement is final after this
    // call; the vertical shift follows at the end, once the cut has settled how many lines remain.
    arrangement.addJustifiedText(font, text, area.getX(), 0.0f, area.getWidth(),
                                 juce::Justification(justification));
    const int count = arrangement.getNumGlyphs();
    if (ellipsis && count > 0)
    {
        const float limit = arrangement.getGlyph(0).getTop() + area.getHeight();
        int overflow = -1;
        for (int i = 0; i < count; ++i)
        {
            if (arrangement.getGlyph(i).getBottom() > limit)
            {
                overflow = i;
                break;
            }
        }
        // -1 means that everything fits. 0 means that even the first glyph is taller than the
        // area, so there is nothing before it to keep and the text stays uncut.
        if (overflow > 0)
        {
            // The position the kept text must end before so that the dots still fit, with their
            // width rounded up: a right edge of 200 and dots 9.3 wide give 190.
            const float right = area.getRight() - std::ceil(font.getStringWidthFloat("..."));
            // Starts from the last glyph that fits. If it already ends left of the limit, the dots
            // follow it directly, without a search for a word boundary.
            int keep = overflow - 1;
            bool cut = true;
            if (arrangement.getGlyph(keep).getRight() >= right)
            {
                // Cut at a word boundary that leaves room for the dots.
                cut = false;
                // Walks back to the nearest white space that ends before the limit and keeps the
                // glyph in front of it, so the dots touch the word and not the gap. If there is
                // none, cut stays false and no glyph is removed.
                for (int i = keep; i >= 0; --i)
                {
                    const juce::PositionedGlyph& glyph = arrangement.getGlyph(i);
                    if (glyph.isWhitespace() && glyph.getRight() < right)
                    {
                        keep = i - 1;
                        cut = true;
                        break;
                    }
                }
            }
            if (cut && keep > 0)
            {
                const juce::PositionedGlyph& kept = arrangement.getGlyph(keep);
                // The position is copied before the glyphs are removed and added, because both
                // calls change the storage that the reference points into.
                const float x = kept.getRight();
                const float baseline = kept.getBaselineY();
                arrangement.removeRangeOfGlyphs(keep + 1, -1);
                arrangement.addLineOfText(font, "...", x, baseline);
            }
        }
    }
    // Encloses the glyphs that remain, including any dots just added, and skips those without an
    // area. Its height decides the vertical placement below.
    juce::Rectangle<float> box;
    bool first = true;
    for (int i = 0; i < arrangement.getNumGlyphs(); ++i)
    {
        const juce::Rectangle<float> bounds = arrangement.getGlyph(i).getBounds();
        if (bounds.isEmpty())
        {
            continue;
        }
        box = first ? bounds : box.getUnion(bounds);
        first = false;
    }
    // Starts as the shift that aligns the tops, then adds all of the spare height for bottom or
    // half of it for centred. With a box at -12 of height 32 and an area at 10 of height 40, the
    // shift is 22 for top, 26 for centred and 30 for bottom. Bottom wins if both flags are set. A
    // centred box taller than the area sticks out equally above and below.
    float dy = area.getY() - box.getY();
    if ((justification & juce::Justification::bottom) != 0)
    {
        dy += area.getHeight() - box.getHeight();
    }
    else if ((justification & juce::Justification::verticallyCentred) != 0)
    {
        dy += (area.getHeight() - box.getHeight()) * 0.5f;
    }
    arrangement.moveRangeOfGlyphs(0, -1, 0.0f, dy);
}
} // namespace Kestavo::JuceKestavoLib
