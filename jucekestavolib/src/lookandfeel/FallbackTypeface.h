#pragma once

#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <string>

struct FT_FaceRec_;

namespace Kestavo::JuceKestavoLib
{
/**
 * The typeface of a shipped font file that draws each character the font has exactly as JUCE's
 * own typeface of the file draws it (outline, advance and kerning), and each character the font
 * lacks from a font the system offers for it: the best match fontconfig finds that covers the
 * character (Noto CJK for Chinese and Japanese names, where installed; read with FreeType, as
 * JUCE's own list of the system's fonts leaves font collections out), else JUCE's default
 * sans-serif typeface. A name the machine can draw never shows the font's empty boxes. Glyphs are
 * made on first use and kept (JUCE's glyph cache, locked by JUCE). @thread message
 */
class FallbackTypeface : public juce::CustomTypeface
{
public:
    /** The typeface of the font file's bytes; null when FreeType or JUCE cannot read them. */
    static juce::Typeface::Ptr Create(std::string bytes);

    ~FallbackTypeface() override;

    /** Whether the font file itself has a glyph for the character. */
    bool HasOwnGlyph(juce::juce_wchar character) const;

protected:
    bool loadGlyphIfPossible(juce::juce_wchar character) override;

private:
    struct Fonts;

    FallbackTypeface(std::unique_ptr<Fonts> fonts, juce::Typeface::Ptr own);

    /** The character's glyph as `source` has it, added here; false when it has none. */
    bool CopyGlyph(juce::Typeface& source, juce::juce_wchar character);
    /** The pairs of the character with every character of the font, as JUCE's typeface adds
        them. */
    void AddOwnKerning(juce::juce_wchar character);
    /** The character's glyph from a face of the system, added here; false when it has none. */
    bool CopySystemGlyph(FT_FaceRec_* face, juce::juce_wchar character);
    /** A face of the system's fonts that covers the character, opened once and kept; null when
        fontconfig knows none. */
    FT_FaceRec_* FindSystemFace(juce::juce_wchar character);

    std::unique_ptr<Fonts> mFonts;
    juce::Typeface::Ptr mOwn;
};
} // namespace Kestavo::JuceKestavoLib
