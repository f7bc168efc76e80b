/*
 * Turns a font name into a juce::Font, either from the families JUCE reports or from a file under
 * "fonts/". GetFont tries its cache, then the list of available names, and only then LoadFont,
 * which finds, checks, reads and validates the file. Results go into two maps: one from requested
 * name to font, the other from typeface name back to the name first requested.
 */
#include "lookandfeel/AFont.h"

#include "CException.h"
#include "CLog.h"
#include "Resources.h"
#include "lookandfeel/FallbackTypeface.h"
#include "lookandfeel/JuceText.h"
#include "xml_tools.h"

#include <algorithm>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace Kestavo::JuceKestavoLib
{
namespace
{
// JUCE's typeface from memory dereferences the face of bytes FreeType rejects (and the charmap
// table of a face without one), so they are opened here first. A face must have a family name
// and a character map to be of any use.
bool FreeTypeCanRead(const std::string& bytes)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        return false;
    }
    FT_Face face = nullptr;
    // FreeType reads from the caller's bytes without copying them, so they have to outlive the
    // face; here both uses end before the function returns.
    bool readable = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                       static_cast<FT_Long>(bytes.size()), 0, &face) == 0;
    if (readable)
    {
        // The null test has to come before the first character is read, as FreeType leaves
        // family_name null when the font gives none.
        readable =
            face->num_charmaps > 0 && face->family_name != nullptr && face->family_name[0] != '\0';
        // The face is released before the library it belongs to; a failed open leaves no face to
        // release.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return readable;
}
} // namespace

AFont::AFont()
{
    // The list is taken once, so a family installed later counts as unavailable for as long as
    // this instance lives.
    for (const juce::String& family : juce::Font::findAllTypefaceNames())
    {
        mAvailableNames.push_back(family.toStdString());
    }
    mAvailableNames.push_back(juce::Font::getDefaultSansSerifFontName().toStdString());
    mAvailableNames.push_back(juce::Font::getDefaultSerifFontName().toStdString());
    mAvailableNames.push_back(juce::Font::getDefaultMonospacedFontName().toStdString());
}

bool AFont::IsAvailable(std::string_view name) const
{
    return std::find(mAvailableNames.begin(), mAvailableNames.end(), name) != mAvailableNames.end();
}

juce::Font AFont::GetFont(std::string_view name)
{
    if (const auto cached = mFontCache.find(name); cached != mFontCache.end())
    {
        return cached->second;
    }
    juce::Font font;
    if (IsAvailable(name))
    {
        font.setTypefaceName(ToJuceString(name));
    }
    else
    {
        CLog::Log("gui", LogLevel::Info, "Font ", name, " not available on the system");
        // A throw here leaves both maps untouched, so the next request for the same name tries the
        // file again.
        const juce::Typeface::Ptr typeface = LoadFont(name);
        font = juce::Font(typeface);
        font.setHeight(14.0f);
        font.setHorizontalScale(1.0f);
        font.setExtraKerningFactor(0.0f);
        font.setUnderline(false);
    }
    // try_emplace keeps an existing entry: if "a.ttf" and then "b.ttf" turn out to have the same
    // typeface name, GetFontName answers "a.ttf" for both.
    mRequestedNames.try_emplace(font.getTypefaceName().toStdString(), std::string(name));
    return mFontCache.emplace(std::string(name), font).first->second;
}

std::string AFont::GetFontName(const juce::Font& font) const
{
    const std::string typefaceName = font.getTypefaceName().toStdString();
    const auto found = mRequestedNames.find(typefaceName);
    return found != mRequestedNames.end() ? found->second : typefaceName;
}

juce::Typeface::Ptr AFont::LoadFont(std::string_view name)
{
    Resources& resources = Resources::GetInstance();
    resources.EnsureInitialized();
    const std::string relative = "fonts/" + std::string(name);
    std::string folder;
    if (!resources.FindFile(relative, folder, true))
    {
        KESTAVO_THROW("Font " + std::string(name) + " not existing on folder fonts/");
    }
    // The two parts are joined without a separator, so the folder has to end with its own.
    const std::string path = folder + relative;
    Check(path);
    const std::string bytes = ReadFileToString(path);
    // An empty result counts as a failed read, so a file of zero bytes gets this message too.
    if (bytes.empty())
    {
        KESTAVO_THROW("Failed to open file " + path);
    }
    if (!FreeTypeCanRead(bytes))
    {
        KESTAVO_THROW("Font file " + path + " is not a readable font");
    }
    // What the font lacks (Chinese and Japanese names, say) is drawn from the system's fonts.
    juce::Typeface::Ptr typeface = FallbackTypeface::Create(bytes);
    // A typeface without a name would draw nothing.
    if (typeface == nullptr || typeface->getName().isEmpty())
    {
        KESTAVO_THROW("Font file " + path + " is not a readable font");
    }
    return typeface;
}
} // namespace Kestavo::JuceKestavoLib
