/*
 * Supplies glyphs to JUCE one character at a time, trying several sources in turn.
 * loadGlyphIfPossible copies from JUCE's typeface of the file when the file has the character;
 * otherwise FindSystemFace looks for a face through fontconfig and CopySystemGlyph converts its
 * outline, with JUCE's default sans-serif behind them. Fonts owns the FreeType library, the file's
 * bytes and the faces opened here, so no FT_Face may be used after it is gone.
 */
#include "lookandfeel/FallbackTypeface.h"

#include "CLog.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <utility>
#include <vector>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace Kestavo::JuceKestavoLib
{
/** The font file's own FreeType face (for its character map and kerning) and the system
    typefaces found so far, each with the characters it covers. */
struct FallbackTypeface::Fonts
{
    struct SystemFont
    {
        // Both are owned: the character set is a reference taken with FcCharSetCopy, and ~Fonts
        // releases the two together.
        FcCharSet* characters = nullptr;
        FT_Face face = nullptr;
    };

    explicit Fonts(std::string fileBytes)
        : bytes(std::move(fileBytes))
    {
    }

    ~Fonts()
    {
        // Faces go before the library, because FT_Done_FreeType destroys every face still open and
        // a later FT_Done_Face would touch freed memory.
        for (SystemFont& font : system)
        {
            FcCharSetDestroy(font.characters);
            FT_Done_Face(font.face);
        }
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }

    // This rules out moving as well: the face points into bytes, and a short string's characters
    // change address with the string object.
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    bool Open()
    {
        return FT_Init_FreeType(&library) == 0 &&
               FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                  static_cast<FT_Long>(bytes.size()), 0, &face) == 0;
    }

    /** The own face reads the bytes in place: they live as long as it does. The system's faces
        read their files as FreeType does (mapped, not copied). */
    std::string bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<SystemFont> system;
};

juce::Typeface::Ptr FallbackTypeface::Create(std::string bytes)
{
    auto fonts = std::make_unique<Fonts>(std::move(bytes));
    if (!fonts->Open())
        return nullptr;
    juce::Typeface::Ptr own =
        juce::Typeface::createSystemTypefaceFor(fonts->bytes.data(), fonts->bytes.size());
    if (own == nullptr || own->getName().isEmpty())
        return nullptr;
    return new FallbackTypeface(std::move(fonts), std::move(own));
}

FallbackTypeface::FallbackTypeface(std::unique_ptr<Fonts> fonts, juce::Typeface::Ptr own)
    : mFonts(std::move(fonts))
    , mOwn(std::move(own))
{
    // The members are used because the parameters have been moved from. The own font's ascent
    // applies to borrowed glyphs too, and the space is the default character.
    setCharacteristics(mOwn->getName(), mOwn->getStyle(), mOwn->getAscent(), L' ');
}

// Defined here, where Fonts is complete, as std::unique_ptr needs to delete it. mOwn is declared
// after mFonts and so is released first, while the bytes it was made from still exist.
FallbackTypeface::~FallbackTypeface() = default;

bool FallbackTypeface::HasOwnGlyph(juce::juce_wchar character) const
{
    return FT_Get_Char_Index(mFonts->face, static_cast<FT_ULong>(character)) != 0;
}

bool FallbackTypeface::loadGlyphIfPossible(juce::juce_wchar character)
{
    if (HasOwnGlyph(character))
    {
        if (!CopyGlyph(*mOwn, character))
            return false;
        // Kerning comes after the glyph because addKerningPair attaches the pair to the glyph of
        // its first character.
        AddOwnKerning(character);
        return true;
    }
    if (FT_Face system = FindSystemFace(character))
        if (CopySystemGlyph(system, character))
            return true;
    // No font of the system has it: as JUCE's default typeface draws it.
    const juce::Font fallback(juce::Font::getDefaultSansSerifFontName(), 10.0f, juce::Font::plain);
    // Copying from this typeface itself would ask it for the very glyph being loaded, without end;
    // hence the identity test.
    if (juce::Typeface::Ptr sans = fallback.getTypefacePtr(); sans != nullptr && sans.get() != this)
        if (CopyGlyph(*sans, character))
            return true;
    return CopyGlyph(*mOwn, character);
}

bool FallbackTypeface::CopyGlyph(juce::Typeface& source, juce::juce_wchar character)
{
    juce::Array<int> glyphNumbers;
    juce::Array<float> offsets;
    source.getGlyphPositions(juce::String::charToString(character), glyphNumbers, offsets);
    if (glyphNumbers.isEmpty() || offsets.size() < 2)
        return false;
    juce::Path outline;
    source.getOutlineForGlyph(glyphNumbers.getFirst(), outline);
    // offsets holds the start of the glyph and then its end, so offsets[1] is the advance. Both
    // typefaces measure in units of their height, so nothing is scaled.
    addGlyph(character, outline, offsets[1]);
    return true;
}

void FallbackTypeface::AddOwnKerning(juce::juce_wchar character)
{
    FT_Face face = mFonts->face;
    if (!FT_HAS_KERNING(face))
        return;
    const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(character));
    const auto height = static_cast<float>(face->ascender - face->descender);
    FT_UInt right = 0;
    // Walks the whole character map; glyph index 0 marks its end.
    for (FT_ULong code = FT_Get_First_Char(face, &right); right != 0;
         code = FT_Get_Next_Char(face, code, &right))
    {
        FT_Vector kerning;
        // character is the left one of each pair. The unscaled kerning is in font units: with
        // ascender 800 and descender -200 the height is 1000, so -50 becomes -0.05.
        if (FT_Get_Kerning(face, glyph, right, FT_KERNING_UNSCALED, &kerning) == 0 &&
            kerning.x != 0)
            addKerningPair(character, static_cast<juce::juce_wchar>(code),
                           static_cast<float>(kerning.x) / height);
    }
}

namespace
{
/** FreeType's outline, in font units, into a path as JUCE's typefaces keep glyphs: in units of
    the typeface's height, y growing downwards from the baseline. */
struct OutlineToPath
{
    static juce::Point<float> At(const FT_Vector* point, void* user)
    {
        const float scale = static_cast<OutlineToPath*>(user)->scale;
        return {scale * static_cast<float>(point->x), -scale * static_cast<float>(point->y)};
    }

    static int MoveTo(const FT_Vector* to, void* user)
    {
        auto& self = *static_cast<OutlineToPath*>(user);
        // FreeType doesn't announce the end of a contour, so each new one closes the one before;
        // CopySystemGlyph closes the last.
        if (!self.path.isEmpty())
            self.path.closeSubPath();
        self.path.startNewSubPath(At(to, user));
        return 0;
    }

    static int LineTo(const FT_Vector* to, void* user)
    {
        static_cast<OutlineToPath*>(user)->path.lineTo(At(to, user));
        return 0;
    }

    static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        static_cast<OutlineToPath*>(user)->path.quadraticTo(At(control, user), At(to, user));
        return 0;
    }

    static int CubicTo(const FT_Vector* first, const FT_Vector* second, const FT_Vector* to,
                       void* user)
    {
        static_cast<OutlineToPath*>(user)->path.cubicTo(At(first, user), At(second, user),
                                                        At(to, user));
        return 0;
    }

    float scale = 1.0f;
    juce::Path path;
};
} // namespace

bool FallbackTypeface::CopySystemGlyph(FT_Face face, juce::juce_wchar character)
{
    const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(character));
    // Unscaled loading keeps outline and advance in font units. A glyph in another format, such as
    // a bitmap, is refused because it has no outline to convert.
    if (glyph == 0 ||
        FT_Load_Glyph(face, glyph,
                      FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM |
                          FT_LOAD_NO_HINTING) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    // The letter takes the own font's em, as a text of one size does in any font: its em is
    // that fraction of the typeface's height.
    const FT_Face own = mFonts->face;
    if (face->units_per_EM == 0 || own->ascender <= own->descender)
        return false;
    OutlineToPath converted;
    // With 1000 units per em in both fonts and an own height of 1250 units, scale is 1000 / 1250 /
    // 1000 = 0.0008, so an advance of 500 becomes 0.4.
    converted.scale = static_cast<float>(own->units_per_EM) /
                      static_cast<float>(own->ascender - own->descender) /
                      static_cast<float>(face->units_per_EM);
    const FT_Outline_Funcs functions = {&OutlineToPath::MoveTo,
                                        &OutlineToPath::LineTo,
                                        &OutlineToPath::ConicTo,
                                        &OutlineToPath::CubicTo,
                                        0,
                                        0};
    if (FT_Outline_Decompose(&face->glyph->outline, &functions, &converted) != 0)
        return false;
    if (!converted.path.isEmpty())
        converted.path.closeSubPath();
    addGlyph(character, converted.path,
             converted.scale * static_cast<float>(face->glyph->metrics.horiAdvance));
    return true;
}

FT_Face FallbackTypeface::FindSystemFace(juce::juce_wchar character)
{
    const auto code = static_cast<FcChar32>(character);
    // A face already open wins over a new fontconfig match, which spares the search and a second
    // opening of the same font.
    for (const Fonts::SystemFont& font : mFonts->system)
        if (FcCharSetHasChar(font.characters, code))
            return font.face;

    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    if (pattern == nullptr || wanted == nullptr)
    {
        if (pattern != nullptr)
            FcPatternDestroy(pattern);
        if (wanted != nullptr)
            FcCharSetDestroy(wanted);
        return nullptr;
    }
    FcCharSetAddChar(wanted, code);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have been applied to the pattern first.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return nullptr;

    FT_Face found = nullptr;
    FcCharSet* covered = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    // The best match needn't cover the character, so its set is checked. covered and file belong
    // to match: the set is copied and the file opened before FcPatternDestroy.
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &covered) == FcResultMatch &&
        FcCharSetHasChar(covered, code) &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
    {
        // Picks the font within a collection file; index stays 0 when the pattern has none.
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (FT_New_Face(mFonts->library, reinterpret_cast<const char*>(file), index, &found) == 0)
        {
            mFonts->system.push_back({FcCharSetCopy(covered), found});
            CLog::Log("gui", LogLevel::Info, "[FallbackTypeface] ", mOwn->getName().toStdString(),
                      " draws what it lacks from ", reinterpret_cast<const char*>(file));
        }
        else
            found = nullptr;
    }
    FcPatternDestroy(match);
    return found;
}
} // namespace Kestavo::JuceKestavoLib
